// The MESFET's equations, piece by piece: the temperature scaling, the drain current of each
// LEVEL, the gate junctions (through whole evaluations, every node off ground), the charges, the
// series and input resistances, the noise densities, and the settings decided where the
// equations leave a choice.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/mesfet/MESFET.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::MESFET;
using real = MESFET::real;

std::unique_ptr<MESFET> device(const std::vector<prop>& given = {}) {
  auto m = make<MESFET>(given);
  m->initDC();
  return m;
}

// A probe value x with derivative 1 by probe k.
real probe(int k, double x) {
  real r(x);
  r.partial[k] = 1;
  return r;
}

void expectRel(double expected, double actual, double rel, const std::string& what) {
  EXPECT_NEAR(expected, actual, rel * std::fabs(expected)) << what;
}

// ---- preparation ------------------------------------------------------------------------------

// At Temp = Tnom every scaled value is its parameter (with Area where it carries it), whatever
// the temperature coefficients.
TEST(Mesfet, AtTheNominalTemperatureEveryScaledValueIsItsParameter) {
  auto m = device({{"Temp", 60}, {"Tnom", 60}, {"Area", 2}, {"Rgtc", 0.01}, {"Rdtc", 0.02},
                   {"Rstc", 0.03}, {"Betatc", 1}, {"Alphatc", 2}, {"Gammatc", 0.1},
                   {"Vtotc", 0.01}});
  const MESFET::scaled& s = m->sc;
  struct row {
    const char* name;
    double scaled, parameter;
  } rows[] = {
      {"Rg_T", s.Rg_T, 5.1},        {"Rd_T", s.Rd_T, 1.3},          {"Rs_T", s.Rs_T, 1.3},
      {"Beta_T", s.Beta_T, 0.006},  {"Vbi_T", s.Vbi_T, 1},          {"Is_T", s.Is_T, 2e-14},
      {"Cgs_T", s.Cgs_T, 2e-12},    {"Cgd_T", s.Cgd_T, 4e-13},      {"Vto_T", s.Vto_T, -1.8},
      {"Gamma_T", s.Gamma_T, 0.015}, {"Alpha_T", s.Alpha_T, 2.25},
  };
  for (const row& r : rows) EXPECT_EQ(r.parameter, r.scaled) << r.name;
}

TEST(Mesfet, ScaledValues) {
  auto defaults = device();
  EXPECT_EQ(300.0, defaults->sc.T);
  EXPECT_NEAR(0.0258520, defaults->sc.Vt, 5e-8);
  EXPECT_EQ(8.617343326041431e-5 * 300, defaults->sc.Vt);

  // Temp is read at every evaluation, not only at the set-up
  defaults->setProperty("Temp", 80.0);
  defaults->calcDC();
  EXPECT_EQ(80 + 273.15, defaults->sc.T);
  EXPECT_EQ(device({{"Temp", 80}})->sc.Vbi_T, defaults->sc.Vbi_T);

  // Vmax is limited to Fc Vbi, the parameter itself kept; a Vmax of Fc Vbi stays
  auto high = device({{"Vmax", 0.8}});
  EXPECT_EQ(0.5, high->VmaxLimited);
  EXPECT_EQ(0.8, high->Vmax);
  EXPECT_EQ(0.5, device({{"Vmax", 0.5}})->VmaxLimited);
  EXPECT_EQ(0.3, device({{"Vmax", 0.3}})->VmaxLimited);

  // a compounded 1 % per kelvin
  auto warm = device({{"Betatc", 1}, {"Temp", 36.85}, {"Area", 3}});
  expectRel(1.104622125411204, warm->sc.Beta_T / (3 * 0.003), 1e-12, "Beta_T");

  // the saturation current's exponent continues linearly from 80: at 81 twice exp(80)
  double T = 400, TnomK = 300.15, Tnom = TnomK - 273.15;
  double Egnom = 7.02e-4 * TnomK * TnomK / (1108 + TnomK);
  double Eg = 81 * 1.3806503e-23 * T / (1.602176462e-19 * (T / TnomK - 1)) + Egnom;
  auto hot = device({{"Temp", T - 273.15}, {"Tnom", Tnom}, {"Eg", Eg}});
  double ratio = T / TnomK;
  expectRel(2 * std::exp(80.0), hot->sc.Is_T / (1e-14 * std::pow(ratio, 3.0)), 1e-11, "Is_T");
}

// ---- drain current ----------------------------------------------------------------------------

struct current {
  double I, dVgs, dVds;
};
current ids(const MESFET& m, double Vgs, double Vds) {
  real I = m.drainCurrent(probe(MESFET::pVgs, Vgs), probe(MESFET::pVds, Vds), m.sc);
  return {I.value, I.partial[MESFET::pVgs], I.partial[MESFET::pVds]};
}

TEST(Mesfet, DrainCurrentAtItsBoundaries) {
  // defaults, LEVEL 1: Vgt = 1.8 and no drain voltage: only the output conductance
  current c = ids(*device(), 0, 0);
  EXPECT_EQ(0, c.I);
  EXPECT_EQ(0, c.dVgs);
  EXPECT_NEAR(0.02187, c.dVds, 1e-14);

  // cut off at Vgt = 0 exactly
  c = ids(*device(), -1.8, 1);
  EXPECT_EQ(0, c.I);
  EXPECT_EQ(0, c.dVgs);
  EXPECT_EQ(0, c.dVds);

  // LEVEL 3: the two forms meet at the knee Vds = 3 / Alpha with value and slopes
  auto statz = device({{"LEVEL", 3}});
  double knee = 3 / 2.25;
  current lin = ids(*statz, 0.5, std::nextafter(knee, 0.0)), sat = ids(*statz, 0.5, knee);
  double Vgt = 2.3;
  expectRel(0.003 * (1 + 0.05 * knee) * Vgt * Vgt / (1 + 0.3 * Vgt), sat.I, 1e-14, "saturated");
  expectRel(sat.I, lin.I, 1e-12, "Ids at the knee");
  expectRel(sat.dVgs, lin.dVgs, 1e-12, "dIds/dVgs at the knee");
  expectRel(sat.dVds, lin.dVds, 1e-6, "dIds/dVds at the knee");

  // LEVEL 5: beyond Vds = 1.65 / 0.19 the slope factor stays 1, as if Ng were 1 and Nd 0
  auto tom = device({{"LEVEL", 5}}), flat = device({{"LEVEL", 5}, {"Ng", 1}, {"Nd", 0}});
  for (double Vds : {1.65 / 0.19 + 1e-3, 9.5, 12.0}) {
    current a = ids(*tom, -1.75, Vds), b = ids(*flat, -1.75, Vds);
    EXPECT_EQ(b.I, a.I) << Vds;
    EXPECT_EQ(b.dVgs, a.dVgs) << Vds;
    EXPECT_EQ(b.dVds, a.dVds) << Vds;
  }
  EXPECT_GT(ids(*tom, -1.75, 8.0).I, ids(*flat, -1.75, 8.0).I * 1.001);  // below it n > 1

  // Alphatc: only LEVEL 5 takes Alpha_T
  for (int level = 1; level <= 5; level++) {
    auto cold = device({{"LEVEL", level}, {"Temp", 80}});
    auto tc = device({{"LEVEL", level}, {"Temp", 80}, {"Alphatc", 0.5}});
    double a = ids(*cold, 0.2, 0.4).I, b = ids(*tc, 0.2, 0.4).I;
    if (level == 5)
      EXPECT_GT(std::fabs(b - a), 1e-3 * std::fabs(a)) << level;
    else
      EXPECT_EQ(a, b) << level;
  }
}

// LEVEL 1 away from Vds = 0: Beta Vgt^2 (1 + Lambda Vds) tanh(Alpha Vds) with its two slopes,
// worked by hand at the default Beta = 0.003, Alpha = 2.25 and Vto = -1.8, at Lambdas whose
// factor 1 + Lambda Vds lies far from 1, in the linear region, in saturation and reversed.
TEST(Mesfet, LevelOneOutputConductanceAtADrainVoltage) {
  const struct {
    double Lambda, Vgs, Vds;
  } rows[] = {{0.4, 0.2, 0.3}, {0.4, 0.2, 2.5}, {0.4, -0.6, -0.5}, {0.05, -1.0, 1.2},
              {1.5, 0.1, 0.8}};
  for (const auto& r : rows) {
    std::string at = "Lambda " + std::to_string(r.Lambda) + " at " + std::to_string(r.Vgs) +
                     ", " + std::to_string(r.Vds);
    current c = ids(*device({{"Lambda", r.Lambda}}), r.Vgs, r.Vds);
    const double Vgt = r.Vgs + 1.8, th = std::tanh(2.25 * r.Vds), g = 1 + r.Lambda * r.Vds;
    expectRel(0.003 * Vgt * Vgt * g * th, c.I, 1e-14, at + ": Ids");
    expectRel(2 * 0.003 * Vgt * g * th, c.dVgs, 1e-14, at + ": dIds/dVgs");
    expectRel(0.003 * Vgt * Vgt * (r.Lambda * th + g * 2.25 * (1 - th * th)), c.dVds, 1e-12,
              at + ": dIds/dVds");
  }
}

// The signs of the current at a reverse drain voltage, and LEVEL 3 and 4 at Vds = 0 exactly.
TEST(Mesfet, DrainCurrentAtReverseAndZeroDrainVoltage) {
  for (int level = 1; level <= 5; level++) {
    current c = ids(*device({{"LEVEL", level}}), 0.2, -0.5);
    if (level == 3 || level == 4) {
      EXPECT_EQ(0, c.I) << level;
      EXPECT_EQ(0, c.dVds) << level;
    } else {
      EXPECT_LT(c.I, 0) << level;
    }
  }
  // Vds = 0: no current and no transconductance, the forward side's output conductance
  double Vgt = 2.0;
  current c3 = ids(*device({{"LEVEL", 3}}), 0.2, 0), c4 = ids(*device({{"LEVEL", 4}}), 0.2, 0);
  EXPECT_EQ(0, c3.I);
  EXPECT_EQ(0, c3.dVgs);
  expectRel(0.003 * 2.25 * Vgt * Vgt / (1 + 0.3 * Vgt), c3.dVds, 1e-14, "LEVEL 3");
  EXPECT_EQ(0, c4.I);
  EXPECT_EQ(0, c4.dVgs);
  expectRel(0.003 * 2.25 * std::pow(Vgt, 2.1), c4.dVds, 1e-14, "LEVEL 4");
}

// LEVEL 2 and 5 at gate drives whose exponential overflows: finite, the limits x and 1 of ln(1 +
// e^x) and of its slope; below that the plain formula.
TEST(Mesfet, SmoothedGateDriveBeyondTheExponentialsRange) {
  auto sq = device({{"LEVEL", 2}});
  double w = 2 * sq->sc.Vt;
  current near = ids(*sq, -1.8, 1), big = ids(*sq, 40, 1);
  double Vgte = w * std::log(2.0);
  expectRel(0.003 * Vgte * Vgte * 1.05 * std::tanh(2.25), near.I, 1e-14, "Vgt = 0");
  expectRel(0.003 * 41.8 * 41.8 * 1.05 * std::tanh(2.25), big.I, 1e-14, "Vgt = 41.8");
  expectRel(2 * 0.003 * 41.8 * 1.05 * std::tanh(2.25), big.dVgs, 1e-14, "dIds/dVgs");
  current tom = ids(*device({{"LEVEL", 5}}), 150, 2);
  EXPECT_TRUE(std::isfinite(tom.I) && std::isfinite(tom.dVgs) && std::isfinite(tom.dVds));
}

// ---- gate junctions ---------------------------------------------------------------------------

// Igs and Igd with their conductances from one evaluation with V(n2, n4) = V(n2, n3) = V, every
// node off ground (at 0.25 V, from which V is reached without rounding), the channel cut off
// (Vto = 100) and the linear branches without voltage: the currents drawn at n4 and at n3.
struct junctions {
  double Igs, Ggs, Igd, Ggd;
};
junctions gate(std::vector<prop> given, double V) {
  given.push_back({"Vto", 100});
  auto m = device(given);
  const double base = 0.25;
  EXPECT_EQ(V, (base + V) - base);
  for (int i = 0; i < 7; i++) m->setV(i, base);
  m->setV(MESFET::n2, base + V);
  m->setV(MESFET::gate, base + V);
  m->hbActive = 1;  // the bare currents
  m->calcDC();
  return {m->nodeCurrent[MESFET::n4], -m->staticJacobian[MESFET::n4][MESFET::n2],
          m->nodeCurrent[MESFET::n3], -m->staticJacobian[MESFET::n3][MESFET::n2]};
}

TEST(Mesfet, GateJunctions) {
  double Vt = 8.617343326041431e-5 * 300, edge = -5 * (1.0 * Vt);
  struct row {
    const char* what;
    std::vector<prop> given;
    double V, I, G;
  } rows[] = {
      {"level 1 at Vbi", {{"ILEVELS", 1}, {"Area", 2}}, 1.0, -2e-14 + 1e-12, 1e-12},
      {"level 1 forward", {{"ILEVELS", 1}}, 1.5, 0.05, 0.1},
      {"level 2 below -Bv", {{"ILEVELS", 2}, {"Bv", 5}}, -6, -1e-14 - 6e-12 - 0.1, 0.1 + 1e-12},
      {"level 2 at -Bv", {{"ILEVELS", 2}, {"Bv", 5}}, -5, -1e-14 - 5e-12, 1e-12},
      {"level 4 at -Bv", {{"ILEVELS", 4}}, -60, -0.001, 0},
      {"level 4 at -5 N Vt", {{"ILEVELS", 4}}, edge, 0, 0},
      {"level 4 reverse", {{"ILEVELS", 4}, {"Area", 2}}, -1, -4e-14 - 1e-12, 1e-12},
      {"level 3 at -5 N Vt", {{"ILEVELS", 3}, {"Area", 2}}, edge, -2e-14 + edge * 1e-12, 1e-12},
      {"level 3 at x = 81", {{"ILEVELS", 3}}, 81 * Vt,
       1e-14 * (2 * std::exp(80.0) - 1) + 81 * Vt * 1e-12, 1e-14 / Vt * std::exp(80.0) + 1e-12},
      {"level 0", {{"ILEVELS", 0}}, 0.7, 0, 0},
  };
  for (const row& r : rows) {
    junctions j = gate(r.given, r.V);
    EXPECT_NEAR(r.I, j.Igs, 1e-12 * std::fabs(r.I) + 1e-27) << r.what;
    EXPECT_NEAR(r.G, j.Ggs, 1e-12 * std::fabs(r.G) + 1e-27) << r.what;
  }
  // level 4 below -Bv: the breakdown exponential on Vt without N
  junctions b = gate({{"ILEVELS", 4}, {"N", 2}, {"Bv", 5}}, -5.2);
  double x = 0.2 / Vt;
  expectRel(-1e-14 * (std::exp(x) - 1 + 5 / Vt), b.Igs, 1e-12, "breakdown current");
  expectRel(1e-14 / Vt * std::exp(x), b.Ggs, 1e-12, "breakdown conductance");
}

// Level 3 with Area 2: forward, the gate-drain exponential part is twice the gate-source one
// (Area Is_T against Is_T, which holds Area already); in the lower branch both are -Is_T.
TEST(Mesfet, GateDrainJunctionOfLevel3CarriesAreaTwice) {
  junctions f = gate({{"Area", 2}}, 0.6), r = gate({{"Area", 2}}, -1);
  expectRel(2 * (f.Igs - 0.6e-12), f.Igd - 0.6e-12, 1e-12, "forward current");
  expectRel(2 * (f.Ggs - 1e-12), f.Ggd - 1e-12, 1e-12, "forward conductance");
  EXPECT_EQ(r.Igs, r.Igd);
  EXPECT_NEAR(-2e-14 - 1e-12, r.Igs, 1e-26);
}

// ---- charges and resistances ------------------------------------------------------------------

TEST(Mesfet, DepletionChargeAtFcVbi) {
  auto m = device();
  const MESFET::scaled& s = m->sc;
  real at = m->gateSourceCharge(probe(MESFET::pVgsc, 0.5), probe(MESFET::pVgd, 0), s);
  real below = m->gateSourceCharge(probe(MESFET::pVgsc, std::nextafter(0.5, 0.0)),
                                   probe(MESFET::pVgd, 0), s);
  EXPECT_EQ(s.Cgs_T * s.F1, at.value);
  expectRel(at.value, below.value, 1e-12, "charge");
  expectRel(at.partial[MESFET::pVgsc], below.partial[MESFET::pVgsc], 1e-12, "capacitance");
  expectRel(1e-12 * std::pow(0.5, -0.5), at.partial[MESFET::pVgsc], 1e-12, "capacitance");
  EXPECT_EQ(0, at.partial[MESFET::pVgd]);

  // at 600 Celsius Vbi_T is below Fc Vbi: the continuation from Vbi_T on, finite and smooth
  // across Fc Vbi
  auto hot = device({{"Temp", 600}});
  ASSERT_LT(hot->sc.Vbi_T, 0.5);
  for (double V = hot->sc.Vbi_T - 0.1; V < 0.6; V += 0.01) {
    real q = hot->gateDrainCharge(probe(MESFET::pVgd, V), probe(MESFET::pVgsc, 0), hot->sc);
    EXPECT_TRUE(std::isfinite(q.value) && std::isfinite(q.partial[MESFET::pVgd])) << V;
  }
  auto cap = [&hot](double V) {
    return hot->gateDrainCharge(probe(MESFET::pVgd, V), probe(MESFET::pVgsc, 0), hot->sc)
        .partial[MESFET::pVgd];
  };
  expectRel(cap(0.5), cap(std::nextafter(0.5, 0.0)), 1e-12, "capacitance across Fc Vbi");
}

TEST(Mesfet, SmoothedChargesAtEqualVoltages) {
  auto m = device({{"QLEVELS", 3}, {"QLEVELD", 3}});
  const MESFET::scaled& s = m->sc;
  double V = -0.4;
  real gs = m->gateSourceCharge(probe(MESFET::pVgsc, V), probe(MESFET::pVgd, V), s);
  real gd = m->gateDrainCharge(probe(MESFET::pVgd, V), probe(MESFET::pVgsc, V), s);
  expectRel(s.Cgd_T * (V - 0.3 / 2), gd.value, 1e-14, "Qgd");  // Veff2 = V - Vdelta1 / 2
  EXPECT_EQ(s.Cgd_T * 0.5, gd.partial[MESFET::pVgd]);
  EXPECT_EQ(s.Cgd_T * 0.5, gd.partial[MESFET::pVgsc]);
  // Veff1 = V + Vdelta1 / 2, and both of its factors 1/2
  double Veff1 = V + 0.3 / 2, e = Veff1 + 1.8;
  double Vnew = 0.5 * (Veff1 - 1.8 + std::sqrt(e * e + 0.04));
  expectRel(2 * s.Cgs_T * (1 - std::sqrt(1 - Vnew)), gs.value, 1e-13, "Qgs");
  expectRel(gs.partial[MESFET::pVgsc], gs.partial[MESFET::pVgd], 1e-14, "dQgs");
}

// Area 2 halves the drain, source and input resistances and leaves the gate resistance.
TEST(Mesfet, AreaScalesTheResistancesButTheGates) {
  auto one = device(), two = device({{"Area", 2}});
  struct {
    const char* what;
    int node;
    double factor;
  } rows[] = {{"Rd", MESFET::drain, 2}, {"Rg", MESFET::gate, 1}, {"Rs", MESFET::source, 2},
              {"Rin", MESFET::n1, 2}};
  for (auto* m : {one.get(), two.get()}) {
    for (int i = 0; i < 7; i++) m->setV(i, 0.2 + 0.1 * i);
    m->calcDC();
  }
  for (const auto& r : rows)
    expectRel(r.factor * one->getY(r.node, r.node).real(), two->getY(r.node, r.node).real(),
              1e-14, r.what);
  expectRel(1 / 1.3, one->getY(MESFET::drain, MESFET::drain).real(), 1e-14, "Rd");
  expectRel(1 / 5.1, one->getY(MESFET::gate, MESFET::gate).real(), 1e-14, "Rg");
  expectRel(1 / 0.001, one->getY(MESFET::n1, MESFET::n1).real(), 1e-14, "Rin");
}

// ---- noise ------------------------------------------------------------------------------------

// The densities of an evaluation at a bias with every node off ground (V(n2, n4) = 0.2 V, V(n3,
// n4) = vds).
std::unique_ptr<MESFET> noisy(const std::vector<prop>& given, double vds = 1) {
  auto m = device(given);
  double v[7] = {1.5 + vds, 0.7, 0.5, 0.7, 0.7, 0.5 + vds, 0.5};
  for (int i = 0; i < 7; i++) m->setV(i, v[i]);
  m->calcDC();
  return m;
}

TEST(Mesfet, ResistorAndFlickerNoise) {
  double fourkT = 5.5226012e-23 * 300;
  auto m = noisy({});
  expectRel(fourkT / 1.3, m->whiteNoise[MESFET::drain][MESFET::n3], 1e-15, "drain");
  expectRel(fourkT / 1.3, m->whiteNoise[MESFET::n4][MESFET::source], 1e-15, "source");
  expectRel(fourkT / 5.1, m->whiteNoise[MESFET::gate][MESFET::n2], 1e-15, "gate");
  EXPECT_EQ(0, m->flickerNoise[MESFET::n3][MESFET::n4]);
  EXPECT_EQ(1, m->flickerExponent[MESFET::n3][MESFET::n4]);

  // each resistor's noise is 4kT times the conductance it is loaded with
  auto area = noisy({{"Area", 2}});
  expectRel(fourkT / 5.1, area->whiteNoise[MESFET::gate][MESFET::n2], 1e-15, "gate at Area 2");
  expectRel(2 * fourkT / 1.3, area->whiteNoise[MESFET::drain][MESFET::n3], 1e-15, "drain");

  // flicker noise of the magnitude of the current, also at a reverse drain voltage
  auto reverse = noisy({{"Kf", 1e-12}, {"Af", 1.5}}, -0.5);
  real Ids = reverse->drainCurrent(probe(MESFET::pVgs, 0.2), probe(MESFET::pVds, -0.5),
                                   reverse->sc);
  ASSERT_LT(Ids.value, 0);
  expectRel(1e-12 * std::pow(-Ids.value, 1.5), reverse->flickerNoise[MESFET::n3][MESFET::n4],
            1e-14, "flicker");
}

// Channel noise: the transconductance expression where it is a density (above threshold, eta >=
// 0, gm >= 0); non-negative and finite on a grid of both signs at every LEVEL, beyond Vds = 2 Vgt
// and up to a gate drive whose exponential overflows; 0 at and below threshold and with Gdsnoi
// = 0.
TEST(Mesfet, ChannelNoise) {
  auto m = device();
  const MESFET::scaled& s = m->sc;
  double Vgt = 1.8 + 0.2, Vds = 1, eta = 1 - Vds / Vgt;
  double gm = 2 * 0.003 * Vgt * (1 + 0.05 * Vds) * std::tanh(2.25 * Vds);
  expectRel(1.10452024e-22 * 300 / 3 * gm * (1 + eta + eta * eta) / (1 + eta),
            m->channelNoise(0.2, Vds, s), 1e-14, "LEVEL 1, linear");
  expectRel(1.10452024e-22 * 300 / 3 * 2 * 0.003 * Vgt * 1.1 * std::tanh(4.5),
            m->channelNoise(0.2, 2, s), 1e-14, "LEVEL 1, saturated");
  EXPECT_EQ(0, m->channelNoise(-1.8, 1, s));
  EXPECT_EQ(0, device({{"Gdsnoi", 0}})->channelNoise(0.2, 1, s));

  for (int level = 1; level <= 5; level++) {
    auto d = device({{"LEVEL", level}});
    for (double Vgs : {-3.0, -1.8, -1.5, -1.0, 0.0, 0.3, 1.0, 150.0})
      for (double Vds : {-5.0, -1.0, -0.1, 0.0, 0.1, 1.0, 4.0 / 3, 3.0, 3.9, 10.0}) {
        double S = d->channelNoise(Vgs, Vds, d->sc);
        EXPECT_TRUE(std::isfinite(S) && S >= 0)
            << "LEVEL " << level << " at " << Vgs << ", " << Vds << ": " << S;
      }
  }
}

// ---- decided cases ----------------------------------------------------------------------------

// QLEVELDS 3 has no charge; QLEVELDS 2 in cut-off is QLEVELDS 1.
TEST(Mesfet, DrainSourceCharge) {
  real Vds = probe(MESFET::pVds, 0.8), Ids = probe(MESFET::pVgs, 1e-3);
  Ids.partial[MESFET::pVds] = 2e-3;
  real q3 = device({{"QLEVELDS", 3}})->drainSourceCharge(Vds, Ids);
  EXPECT_EQ(0, q3.value);
  for (double p : q3.partial) EXPECT_EQ(0, p);
  real q1 = device({{"QLEVELDS", 1}})->drainSourceCharge(Vds, 0.0);
  real q2 = device({{"QLEVELDS", 2}})->drainSourceCharge(Vds, 0.0);
  EXPECT_EQ(q1.value, q2.value);
  EXPECT_EQ(q1.partial[MESFET::pVds], q2.partial[MESFET::pVds]);
  real t = device({{"QLEVELDS", 2}})->drainSourceCharge(Vds, Ids);
  EXPECT_EQ(1e-12 * 0.8 + 1e-9 * 1e-3, t.value);
  EXPECT_EQ(1e-12 + 1e-9 * 2e-3, t.partial[MESFET::pVds]);
  EXPECT_EQ(1e-9, t.partial[MESFET::pVgs]);
}

} // namespace
} // namespace models_test
