// The EKV 2.6 model, piece by piece: the channel type and the set-up constants, the channel
// equations at both levels (reference point, the p-channel mirror, the edge cases), the
// junction diodes, the interchange of drain and source with the loads it moves, deep cut-off at
// level 2, and the parameters the set-up refuses. Whole evaluations drive every node off ground.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/ekv/EKV26MOS.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::EKV26MOS;
using C = EKV26MOS::channelReal;
using J = EKV26MOS::junctionReal;

std::unique_ptr<EKV26MOS> device(const std::vector<prop>& given = {}) {
  auto m = make<EKV26MOS>(given);
  m->initDC();
  return m;
}

// A type-signed channel voltage x with derivative t by channel probe k (0 source, 1 drain,
// 2 gate).
C probe(int k, double x, double t = 1) {
  C r(t * x);
  r.partial[k] = t;
  return r;
}

double roomVt() { return 8.617343326041431e-05 * (26.85 + 273.15); }

// The channel of m at the physical V(Source_int, bulk), V(Drain_int, bulk), V(gate, bulk), with
// the interchange of the evaluation.
EKV26MOS::channel channelAt(const EKV26MOS& m, double Vs, double Vd, double Vg) {
  double t = m.type;
  C VS = probe(0, Vs, t), VD = probe(1, Vd, t), VG = probe(2, Vg, t);
  if (!(VD - VS >= 0)) std::swap(VS, VD);
  return m.evaluateChannel(VS, VD, VG, roomVt());
}

void expectRel(double expected, double actual, double rel, const std::string& what) {
  EXPECT_NEAR(expected, actual, rel * std::fabs(expected)) << what;
}

// Every node voltage of a bias: bulk at b, the channel probes, the terminals beside their
// internal nodes.
values bias(double b, double Vs, double Vd, double Vg, double dd = 0.01, double ds = -0.02) {
  values v(6);
  v[EKV26MOS::bulk] = b;
  v[EKV26MOS::Source_int] = b + Vs;
  v[EKV26MOS::Drain_int] = b + Vd;
  v[EKV26MOS::gate] = b + Vg;
  v[EKV26MOS::drain] = v[EKV26MOS::Drain_int] + dd;
  v[EKV26MOS::source] = v[EKV26MOS::Source_int] + ds;
  return v;
}

void evaluate(EKV26MOS& m, const values& v) {
  tevo_test::setVoltages(m, v);
  m.restartDC();
  m.calcDC();
  ASSERT_FALSE(m.evaluationFailed());
}

// ---- set-up ---------------------------------------------------------------------------------

TEST(Ekv, SetUp) {
  const double FOURKT = (26.85 + 273.15) * 5.5226012e-23;
  struct row {
    const char* what;
    std::vector<prop> given;
    std::vector<std::pair<double EKV26MOS::*, double>> exact;
  } rows[] = {
      {"neither nmos nor pmos", {}, {{&EKV26MOS::type, 1}}},
      {"nmos = 0", {{"nmos", 0}}, {{&EKV26MOS::type, 1}}},
      {"nmos = 1", {{"nmos", 1}}, {{&EKV26MOS::type, 1}}},
      {"pmos = 0 alone", {{"pmos", 0}}, {{&EKV26MOS::type, -1}}},
      {"pmos = 1 alone", {{"pmos", 1}}, {{&EKV26MOS::type, -1}}},
      {"both", {{"nmos", 0}, {"pmos", 1}}, {{&EKV26MOS::type, 1}}},
      {"Temp = Tnom",
       {{"Temp", 60}, {"Tnom", 60}, {"LEVEL", 2}, {"Ibbt", 0.01}},
       {{&EKV26MOS::VJ_T, 1}, {&EKV26MOS::CJ0_T, 3e-13}, {&EKV26MOS::IS_T, 1e-14},
        {&EKV26MOS::IBB_T, 3.5e8}, {&EKV26MOS::UCRIT_T, 4.5e6}}},
      {"no series resistance",
       {{"Hdif", 0}, {"Rdc", 0}, {"Rsc", 0}},
       {{&EKV26MOS::RDs, 1e-9}, {&EKV26MOS::RSs, 1e-9}, {&EKV26MOS::FOURKT_RD, FOURKT / 1e-9},
        {&EKV26MOS::FOURKT_RS, FOURKT / 1e-9}}},
      {"level 2, p-channel", {{"LEVEL", 2}, {"pmos", 1}}, {{&EKV26MOS::ETA, 0}}},
      {"level 2, n-channel", {{"LEVEL", 2}}, {{&EKV26MOS::ETA, 0.5},
                                              {&EKV26MOS::ONE_64, 0.015625}}},
      // LEVEL 1.5 is level 1: the level-2 constants stay 0
      {"LEVEL = 1.5", {{"LEVEL", 1.5}}, {{&EKV26MOS::ETA, 0}, {&EKV26MOS::Vc, 0},
                                         {&EKV26MOS::KP_T, 0}, {&EKV26MOS::ONE_64, 0}}},
  };
  for (const row& r : rows) {
    auto m = device(r.given);
    for (const auto& e : r.exact) EXPECT_EQ(e.second, (*m).*e.first) << r.what;
  }
  // the reverse short-channel shift vanishes with Lk or with Q0
  for (const char* zero : {"Lk", "Q0"}) {
    auto m = device({{"LEVEL", 2}, {zero, 0}});
    EXPECT_EQ(m->PHImVTO, m->PHImVTOmRSCE) << zero;
    EXPECT_NE(device({{"LEVEL", 2}})->PHImVTOmRSCE, m->PHImVTOmRSCE) << zero;
  }
  auto m = device();
  EXPECT_EQ(1.3333333333333333, m->FOUR3);
  expectRel(0.97, m->PHI_T, 1e-14, "PHI_T at Tnom");
  // two thermal voltages: the diode exponent's from k / q, the others' from the fixed quotient
  expectRel(1 / (1.3806503e-23 * 300 / 1.602176462e-19), m->INV_NVT, 1e-15, "INV_NVT");
  expectRel(5 * roomVt(), m->FIVE_NVT, 1e-15, "FIVE_NVT");
  EXPECT_NE(1 / m->INV_NVT, m->FIVE_NVT / 5);
}

// A Temp changed after the set-up takes effect at the next evaluation: the channel takes the
// thermal voltage of the new Temp, the model constants (FOURKT here) keep the set-up's. Its
// thermal noise density FOURKT beta |qI| shows both.
TEST(Ekv, ChangedTempTakesEffectWithoutANewSetUp) {
  for (double level : {1.0, 2.0}) {
    std::string at = "level " + std::to_string((int)level);
    auto m = device({{"LEVEL", level}});
    const values v = bias(0.3, 0.1, 1.2, 1.5);
    evaluate(*m, v);
    const double before = m->whiteNoise[EKV26MOS::Drain_int][EKV26MOS::Source_int];
    m->setProperty("Temp", 80.0);
    evaluate(*m, v);
    const double after = m->whiteNoise[EKV26MOS::Drain_int][EKV26MOS::Source_int];
    C VS = probe(0, 0.1), VD = probe(1, 1.2), VG = probe(2, 1.5);
    EKV26MOS::channel hot = m->evaluateChannel(VS, VD, VG, 8.617343326041431e-05 * 353.15);
    expectRel(m->FOURKT * hot.beta.value * std::fabs(hot.qI.value), after, 1e-14, at);
    EXPECT_EQ((26.85 + 273.15) * 5.5226012e-23, m->FOURKT) << at;
    EXPECT_NE(before, after) << at;
    // and back: the evaluation keeps nothing of the temperature before
    m->setProperty("Temp", 26.85);
    evaluate(*m, v);
    EXPECT_EQ(before, m->whiteNoise[EKV26MOS::Drain_int][EKV26MOS::Source_int]) << at;
  }
}

// A new set-up at an unchanged Temp takes the new parameters into the channel: after Ucrit (and
// with it the critical voltage Vc of level 2) changes and the set-up runs again, an evaluation
// stamps what a device set up with the new value from the start stamps.
TEST(Ekv, NewSetUpAtTheSameTempTakesTheNewParameters) {
  auto m = device({{"LEVEL", 2}});
  const values v = bias(0.3, 0.1, 1.2, 1.5);
  evaluate(*m, v);
  m->setProperty("Ucrit", 9e6);
  m->initDC();
  evaluate(*m, v);
  auto fresh = device({{"LEVEL", 2}, {"Ucrit", 9e6}});
  evaluate(*fresh, v);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(fresh->nodeCurrent[i], m->nodeCurrent[i]) << i;
    for (int j = 0; j < 6; j++) EXPECT_EQ(fresh->staticJacobian[i][j], m->staticJacobian[i][j]);
  }
}

// ---- the channel ----------------------------------------------------------------------------

TEST(Ekv, ReferencePoint) {
  struct row {
    double level, VP, IF, Ids, Iib;
  } rows[] = {{1, 0.2993, 23.33, 1.332e-4, 0}, {2, 0.2546, 15.81, 8.357e-5, 4.609e-17}};
  for (const row& r : rows) {
    auto n = device({{"LEVEL", r.level}});
    EKV26MOS::channel c = channelAt(*n, 0.05, 1.1, 1);
    std::string at = "level " + std::to_string((int)r.level);
    expectRel(r.VP, c.VP.value, 5e-4, "VP " + at);
    expectRel(r.IF, c.IF.value, 5e-4, "IF " + at);
    expectRel(r.Ids, c.Ids.value, 5e-4, "Ids " + at);
    if (r.level == 2)
      expectRel(r.Iib, c.Iib.value, 5e-4, "Iib " + at);
    else
      EXPECT_EQ(0.0, c.Iib.value) << at;
    // the p mirror: Vto and Tcv negated, every voltage negated
    auto p = device({{"LEVEL", r.level}, {"pmos", 1}, {"Vto", -0.6}, {"Tcv", -0.0015}});
    EKV26MOS::channel q = channelAt(*p, -0.05, -1.1, -1);
    expectRel(c.VP.value, q.VP.value, 1e-12, "mirrored VP " + at);
    expectRel(c.IF.value, q.IF.value, 1e-12, "mirrored IF " + at);
    expectRel(c.IR.value, q.IR.value, 1e-12, "mirrored IR " + at);
    // at level 2 the mobility reduction takes ETA by type: 0.5 for n, 0 for p
    expectRel(r.level == 1 ? c.Ids.value : 8.5425e-5, q.Ids.value, r.level == 1 ? 1e-12 : 1e-4,
              "mirrored Ids " + at);
  }
}

TEST(Ekv, ChannelEdgeCases) {
  for (double level : {1.0, 2.0}) {
    std::string at = "level " + std::to_string((int)level);
    auto m = device({{"LEVEL", level}});
    // VD = VS: no current
    EXPECT_EQ(0.0, channelAt(*m, 0.3, 0.3, 1.2).Ids.value) << at;
    // VG' = 0: VP = -PHI_T with no slope
    double Vg = -(level == 2 ? m->PHImVTOmRSCE + m->GAMMAa * std::sqrt(m->PHI_T)
                             : m->PHImVTO + m->Gamma * std::sqrt(m->PHI_T));
    EKV26MOS::channel c = m->evaluateChannel(C(0.1), C(0.4), probe(2, Vg), roomVt());
    EXPECT_EQ(0.0, c.VGp.value) << at;
    EXPECT_EQ(-m->PHI_T, c.VP.value) << at;
    for (int k = 0; k < 3; k++) EXPECT_EQ(0.0, c.VP.partial[k]) << at;
    // IF = IR: qI = -nq (2 xf - 1)
    c = channelAt(*m, 0.2, 0.2, 1.3);
    double gamma = level == 2 ? m->GAMMAa : m->Gamma;
    double nq = 1 + gamma / (2 * std::sqrt(c.VP.value + m->PHI_T + 1e-06));
    double xf = std::sqrt(0.25 + c.IF.value);
    expectRel(-nq * (2 * xf - 1), c.qI.value, 1e-14, "qI at IF = IR, " + at);
  }
  // Vib <= 0: no substrate current (a large Ibn puts Vib below 0 in saturation)
  auto m = device({{"LEVEL", 2}, {"Ibn", 50}});
  EKV26MOS::channel c = channelAt(*m, 0.05, 1.1, 1);
  EXPECT_GT(c.Ids.value, 0);
  EXPECT_EQ(0.0, c.Iib.value);
  for (int k = 0; k < 3; k++) EXPECT_EQ(0.0, c.Iib.partial[k]);
}

// The smoothing voltage: 0.015625 V itself where sqrt(IF) is not above VDSS / Vt, VT4
// sqrt(Lambda (sqrt(IF) - VDSS / Vt) + 1/64) above, which tends to VT4 / 8 at the switch. In
// weak inversion VDSS / Vt rounds to sqrt(IF) or above at some biases: both sides show there.
TEST(Ekv, SmoothingVoltageSwitch) {
  auto m = device({{"LEVEL", 2}});
  int at = 0, above = 0;
  for (double Vs = 0.5; Vs < 2.5; Vs += 1e-3) {
    EKV26MOS::channel c = channelAt(*m, Vs, Vs + 0.5, 0.5);
    double rootIF = std::sqrt(c.IF.value), ratio = c.VDSS.value / roomVt();
    if (!(rootIF > ratio)) {
      at++;
      EXPECT_EQ(0.015625, c.dV.value) << Vs;
      for (int k = 0; k < 3; k++) EXPECT_EQ(0.0, c.dV.partial[k]) << Vs;
    } else if (rootIF < 1e-12) {
      above++;
      expectRel(m->VT4 * 0.125, c.dV.value, 1e-9, "just above the switch");
    }
  }
  EXPECT_GT(at, 0);
  EXPECT_GT(above, 0);
  // in strong inversion the smoothing voltage lies well above VT4 / 8
  EXPECT_GT(channelAt(*m, 0.05, 1.1, 1.5).dV.value, 1.5 * m->VT4 * 0.125);
}

// Level 2 far into cut-off, where 1 + e^x rounds to 1: the currents stay finite and vanish.
TEST(Ekv, LevelTwoDeepCutOff) {
  auto m = device({{"LEVEL", 2}});
  double last = INFINITY;
  for (double Vs : {1.0, 3.0, 10.0, 60.0}) {
    // VS at Vs above VP (VP - VS / Vt / 2 far below -36.7 from 3 V on)
    EKV26MOS::channel c = channelAt(*m, 0.5 + Vs, 0.5 + Vs + 0.5, 0.5);
    std::string at = "VS - VP about " + std::to_string(Vs);
    for (const C* x : {&c.Ids, &c.Iib, &c.IRp, &c.VDSS}) {
      EXPECT_TRUE(std::isfinite(x->value)) << at;
      for (int k = 0; k < 3; k++) EXPECT_TRUE(std::isfinite(x->partial[k])) << at;
    }
    EXPECT_GE(c.Ids.value, 0) << at;
    EXPECT_LT(c.Ids.value, last) << at;
    last = c.Ids.value;
    if (Vs >= 3) {
      EXPECT_LT(c.Ids.value, 1e-30) << at;
      for (int k = 0; k < 3; k++) EXPECT_LT(std::fabs(c.Ids.partial[k]), 1e-28) << at;
    }
  }
  auto e = device({{"LEVEL", 2}});
  values v = bias(1.5, 3.5, 4, 0.5);
  evaluate(*e, v);
}

// Newton steps can reach voltages far off any bias: the smoothed potentials of level 2 keep
// their slopes there (no cancellation to 0 under their square roots).
TEST(Ekv, FarOffVoltagesKeepFiniteSlopes) {
  for (bool p : {false, true}) {
    auto m = p ? device({{"LEVEL", 2}, {"pmos", 1}}) : device({{"LEVEL", 2}});
    const double far[][3] = {{-4.1e8, -0.04, 1.65}, {-0.04, 3e7, -2e6}, {-1e9, -1e9, 1e9}};
    for (const auto& v : far) {
      EKV26MOS::channel c = channelAt(*m, v[0], v[1], v[2]);
      for (const C* x : {&c.Ids, &c.Iib, &c.QG, &c.QB})
        for (int k = 0; k < 3; k++)
          EXPECT_TRUE(std::isfinite(x->partial[k])) << v[0] << " " << v[1] << " " << v[2];
    }
  }
}

// ---- the junctions --------------------------------------------------------------------------

TEST(Ekv, Diodes) {
  auto m = device({{"Tt", 2e-10}});
  J I, Q;
  // at -FIVE_NVT the reverse piece, without diffusion charge
  J U(-m->FIVE_NVT);
  U.partial[0] = 1;
  m->diode(U, I, Q);
  EXPECT_EQ(-m->AreaIsT - m->GMIN12 * m->FIVE_NVT, I.value);
  double depletion = m->AreaCj0VjT_1mM * (1 - std::pow(1 + m->FIVE_NVT / m->VJ_T, 1 - m->M));
  expectRel(depletion, Q.value, 1e-13, "charge at -FIVE_NVT");
  // just above it the forward piece: a step of e^-5 AreaIsT
  J above(std::nextafter(-m->FIVE_NVT, 0.0));
  J Ia, Qa;
  m->diode(above, Ia, Qa);
  expectRel(std::exp(-5.0) * m->AreaIsT, Ia.value - I.value, 1e-6, "current step");
  // at the defaults below FC_VJ: the depletion charge of Cj0 = 0.3 pF, Vj = 1 V, M = 0.5 and
  // the diffusion charge of Tt = 0.1 ns over the current, Is = 1e-14 A and GMIN 1e-12 S
  auto d = device();
  {
    const double Vt = thermalVoltage(300), u = 0.45;
    J x(u), Ix, Qx;
    d->diode(x, Ix, Qx);
    const double i1 = 1e-14 * std::expm1(u / Vt) + 1e-12 * u;
    const double depletion = 3e-13 / 0.5 * (1 - std::sqrt(1 - u));
    expectRel(i1, Ix.value, 1e-12, "current at 0.45 V");
    expectRel(1e-10 * i1, Qx.value - depletion, 1e-9, "diffusion charge at 0.45 V");
  }
  // at FC_VJ the continuation: Tt i1 alone at Temp = Tnom, a drop of 1.757e-13 C at the defaults
  J at(d->FC_VJ), below(std::nextafter(d->FC_VJ, 0.0)), Ib, Qb;
  d->diode(at, I, Q);
  d->diode(below, Ib, Qb);
  expectRel(d->Tt * (d->AreaIsT * (std::exp(d->FC_VJ * d->INV_NVT) - 1) + d->GMIN12 * d->FC_VJ),
            Q.value, 1e-12, "charge at FC_VJ");
  expectRel(1.757e-13, Qb.value - Q.value, 5e-4, "charge drop at FC_VJ");
  expectRel(d->AreaCj0VjT_1mM * (1 - std::pow(1 - d->Fc, 1 - d->M)), Qb.value - Q.value, 1e-9,
            "charge drop");
  // VJ_T below Fc Vj (a high temperature): where 1 - U / VJ_T is not positive the continuation
  // holds, finite with its slope
  auto hot = device({{"Temp", 400}, {"Fc", 0.95}});
  ASSERT_LT(hot->VJ_T, hot->FC_VJ);
  J u((hot->VJ_T + hot->FC_VJ) / 2);
  u.partial[0] = 1;
  hot->diode(u, I, Q);
  double x = u.value;
  double line = hot->Tt * (hot->AreaIsT * (std::exp(x * hot->INV_NVT) - 1) + hot->GMIN12 * x) +
                hot->AreaCj0T * hot->F2x * (hot->F3 * (x - hot->FcVjT) +
                                            hot->M_2VjT * (x * x - hot->FcVjT_sq));
  expectRel(line, Q.value, 1e-12, "continuation below FC_VJ");
  EXPECT_TRUE(std::isfinite(Q.partial[0]));
}

// ---- loads and the interchange --------------------------------------------------------------

double conductance(const EKV26MOS& m, int a, int b) { return m.staticJacobian[a][b]; }

TEST(Ekv, InterchangeMovesTheSeriesResistancesAndTheirNoise) {
  for (double level : {1.0, 2.0})
    for (bool p : {false, true}) {
      std::vector<prop> given = {{"LEVEL", level}, {"Rdc", 10}, {"Rsc", 30}};
      if (p) given.push_back({"pmos", 1});
      auto m = device(given);
      double t = m->type;
      std::string at = "level " + std::to_string((int)level) + (p ? ", p" : ", n");
      for (int mode : {1, -1}) {
        // V(Drain_int) - V(Source_int) of the sign of mode, type-signed
        evaluate(*m, bias(0.7, t * (mode > 0 ? 0.1 : 1.0), t * (mode > 0 ? 1.0 : 0.1), t * 1.2));
        double Rd = mode > 0 ? m->RDs : m->RSs, Rs = mode > 0 ? m->RSs : m->RDs;
        expectRel(1 / Rd, conductance(*m, EKV26MOS::drain, EKV26MOS::drain), 1e-14, at);
        expectRel(1 / Rs, conductance(*m, EKV26MOS::source, EKV26MOS::source), 1e-14, at);
        tevo::matrix cy = m->calcMatrixCy(1e12);
        // the drain's own noise is that of its series resistance alone
        expectRel(4 * 1.3806503e-23 * 300 / Rd / 1.380650524e-23 / 290,
                  cy(EKV26MOS::drain, EKV26MOS::drain).real(), 1e-6, at + " drain noise");
        expectRel(4 * 1.3806503e-23 * 300 / Rs / 1.380650524e-23 / 290,
                  cy(EKV26MOS::source, EKV26MOS::source).real(), 1e-6, at + " source noise");
        EXPECT_EQ(m->Af, m->flickerExponent[mode > 0 ? EKV26MOS::Drain_int : EKV26MOS::Source_int]
                                           [mode > 0 ? EKV26MOS::Source_int : EKV26MOS::Drain_int]);
      }
    }
}

// With symmetric sides every current and charge is continuous across VD = VS; with Cgso !=
// Cgdo or Xpart != 0.5 the charges jump there.
TEST(Ekv, ContinuityAtTheInterchange) {
  struct row {
    std::vector<prop> given;
    bool continuous;
  } rows[] = {{{{"Rdc", 20}, {"Rsc", 20}, {"Cgso", 2e-10}, {"Cgdo", 2e-10}, {"Xpart", 0.5}}, true},
              {{{"LEVEL", 2}, {"Xpart", 0.5}}, true},
              {{{"Cgso", 1e-10}, {"Cgdo", 3e-10}, {"Xpart", 0.5}}, false},
              {{{"Xpart", 0.2}}, false}};
  for (const row& r : rows) {
    auto m = device(r.given);
    auto state = [&m](double dv) {
      tevo_test::setVoltages(*m, bias(0.4, 0.3, 0.3 + dv, 1.5, 0.05, -0.03));
      m->restartDC();
      m->hbActive = 0;
      m->acActive = 1;
      m->trActive = 1;
      m->calcDC();
      std::vector<double> x;
      for (int i = 0; i < 6; i++) x.push_back(m->nodeCurrent[i]);
      for (const auto& b : EKV26MOS::charges) x.push_back(m->branchCharge[b.a][b.b]);
      return x;
    };
    std::vector<double> lo = state(-1e-9), hi = state(1e-9);
    double jump = 0;
    for (std::size_t i = 6; i < lo.size(); i++) jump = std::max(jump, std::fabs(lo[i] - hi[i]));
    double current = 0;
    for (std::size_t i = 0; i < 6; i++) current = std::max(current, std::fabs(lo[i] - hi[i]));
    EXPECT_LT(current, 1e-10);
    if (r.continuous)
      EXPECT_LT(jump, 1e-20);
    else
      EXPECT_GT(jump, 1e-17);
  }
}

// The evaluation takes the channel as its loads, the overlap charges from their voltages: every
// channel charge it stamps in transient, value and capacitances, is exactly that of the whole
// channel record at the same probes, at both levels, both types and both sides.
TEST(Ekv, EvaluationStampsTheChannelRecordsCharges) {
  using M = EKV26MOS;
  for (double level : {1.0, 2.0})
    for (bool p : {false, true})
      for (int mode : {1, -1}) {
        std::vector<prop> given = {{"LEVEL", level}, {"Cgso", 1e-10}, {"Cgdo", 3e-10},
                                   {"Cgbo", 5e-10}, {"Xpart", 0.3}};
        if (p) given.push_back({"pmos", 1});
        auto m = device(given);
        const double t = m->type;
        std::string at = "level " + std::to_string((int)level) + (p ? ", p" : ", n") +
                         (mode > 0 ? "" : ", interchanged");
        const values v = bias(0.4, t * (mode > 0 ? 0.1 : 1.0), t * (mode > 0 ? 1.0 : 0.1), t * 1.3);
        tevo_test::setVoltages(*m, v);
        m->restartDC();
        m->hbActive = 0;
        m->acActive = 1;
        m->trActive = 1;
        m->calcDC();
        ASSERT_FALSE(m->evaluationFailed()) << at;
        EKV26MOS::channel c = channelAt(*m, v[M::Source_int] - v[M::bulk],
                                        v[M::Drain_int] - v[M::bulk], v[M::gate] - v[M::bulk]);
        const int D = mode > 0 ? M::Drain_int : M::Source_int;
        const int S = mode > 0 ? M::Source_int : M::Drain_int;
        const double tX = t * m->Xpart, tO = t * m->ONEmXPART;
        struct stamp {
          int a, b;
          C Q;
        } stamps[] = {{M::gate, D, tX * c.QG + t * c.Qgdo}, {M::gate, S, tO * c.QG + t * c.Qgso},
                      {D, M::bulk, tX * c.QB},              {S, M::bulk, tO * c.QB},
                      {M::gate, M::bulk, t * c.Qgbo}};
        for (const stamp& s : stamps) {
          EXPECT_EQ(s.Q.value, m->branchCharge[s.a][s.b]) << at << " " << s.a << s.b;
          for (int i = 0; i < 3; i++) {
            const auto& pr = M::probes[M::channelProbes.index[i]];
            EXPECT_EQ(s.Q.partial[i], m->capacitance(s.a, s.b, pr.x, pr.y))
                << at << " " << s.a << s.b << " by " << i;
          }
        }
      }
}

// The flicker noise power of the channel is Kf / CoxArea times the square of the
// transconductance beta Vt (sqrt(4 IF / Is + 1) - sqrt(4 IR / Is + 1)), CoxArea = Cox Ns Np Weff
// Leff, with IF and IR of the channel, in saturation and in the linear region, at both levels,
// for both types and on both sides of the interchange; its exponent is Af.
TEST(Ekv, FlickerNoiseIsTheSquaredTransconductance) {
  using M = EKV26MOS;
  const double Kf = 2e-26, Np = 2, Ns = 3;
  const double CoxArea = 0.00345 * Ns * Np * (1e-5 - 2e-8) * (5e-7 - 5e-8);
  struct row {
    double level;
    bool p;
    double Vs, Vd, Vg;
  } rows[] = {{1, false, 0.1, 1.5, 1.3}, {1, false, 0.1, 0.3, 1.6}, {2, false, 0.2, 1.8, 1.4},
              {2, true, 0.3, 0.05, 1.5},  {1, true, 1.2, 0.1, 1.4},  {2, false, 0.9, 0.2, 1.7}};
  for (const row& r : rows) {
    std::string at = "level " + std::to_string((int)r.level) + (r.p ? ", p" : ", n") + " at " +
                     std::to_string(r.Vs) + ", " + std::to_string(r.Vd) + ", " +
                     std::to_string(r.Vg);
    std::vector<prop> given = {{"LEVEL", r.level}, {"Kf", Kf}, {"Af", 1.3}, {"Np", Np},
                               {"Ns", Ns}};
    if (r.p) given.push_back({"pmos", 1});
    auto m = device(given);
    const double t = m->type;
    evaluate(*m, bias(0.4, t * r.Vs, t * r.Vd, t * r.Vg));
    EKV26MOS::channel c = channelAt(*m, t * r.Vs, t * r.Vd, t * r.Vg);
    const double Is = c.Is.value;
    const double gm = c.beta.value * roomVt() *
                      (std::sqrt(4 * c.IF.value / Is + 1) - std::sqrt(4 * c.IR.value / Is + 1));
    const int D = r.Vd > r.Vs ? M::Drain_int : M::Source_int;
    const int S = r.Vd > r.Vs ? M::Source_int : M::Drain_int;
    expectRel(Kf / CoxArea * gm * gm, m->flickerNoise[D][S], 1e-12, at);
    EXPECT_GT(gm, 0.0) << at;
    EXPECT_EQ(1.3, m->flickerExponent[D][S]) << at;
  }
}

// ---- refused parameters ---------------------------------------------------------------------

TEST(Ekv, RefusedParameters) {
  struct row {
    std::vector<prop> given;
    const char* message;
  } rows[] = {
      {{{"M", 1}}, "M = 1 leaves the junction depletion charge without a value"},
      {{{"Cox", 0}}, "Cox = 0 leaves the charges and the body effect without a value"},
      {{{"W", 1e-8}, {"Dw", -2e-8}},
       "W = 1e-08 m with Dw = -2e-08 m gives an effective width of -1e-08 m: it must be positive"},
      {{{"L", 5e-8}, {"Dl", -5e-8}},
       "L = 5e-08 m with Dl = -5e-08 m gives an effective length of 0 m: it must be positive"},
      {{{"Fc", 1}},
       "Fc = 1 leaves the junction depletion charge without a value: it must lie below 1"},
      {{{"Tnom", -273.15}},
       "Tnom = -273.15 Celsius (0 K) leaves the temperature scaling without a value"},
      {{{"Temp", -273.15}}, "Temp = -273.15 Celsius is 0 K, where the thermal voltage is zero"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    tevo_test::netlist_run n;
    std::string text = "Vdc:V1 d gnd U=\"1\"\nVdc:V2 g gnd U=\"1\"\n" +
                       line(EKV26MOS::definition(), "M1", {"d", "g", "gnd", "gnd"}, r.given) +
                       ".DC:DC1\n";
    ASSERT_TRUE(expectFailure(
        n, text,
        {std::string("ERROR: EKV26MOS `M1': ") + r.message, "ERROR: DC1: DC analysis failed"}));
  }
}

// A netlist that runs: an n-channel device in saturation draws its drain current.
TEST(Ekv, RunsFromANetlist) {
  for (double level : {1.0, 2.0}) {
    tevo_test::netlist_run n;
    std::string text = "Vdc:V1 d gnd U=\"1.1\"\nVdc:V2 g gnd U=\"1\"\n" +
                       line(EKV26MOS::definition(), "M1", {"d", "g", "gnd", "gnd"},
                            {{"LEVEL", level}}) +
                       ".DC:DC1\n";
    ASSERT_TRUE(expectRun(n, text));
    double I = first(n, "V1.I");
    EXPECT_LT(I, -1e-5) << level;
    EXPECT_GT(I, -3e-4) << level;
  }
}

// A common-source stage (source and bulk off ground) in every analysis: the AC gain is the DC
// slope, the output noise is positive, the transient and harmonic balance start from the
// operating point.
TEST(Ekv, EveryAnalysisAgreesWithDc) {
  for (double level : {1.0, 2.0}) {
    SCOPED_TRACE("level " + std::to_string((int)level));
    const std::string bench =
        "Vdc:VS s gnd U=\"0.5\"\nVdc:VDD dd s U=\"3.3\"\nR:RL dd d R=\"10k\"\n"
        "Vdc:VG0 g0 s U=\"0.9\"\n" +
        line(EKV26MOS::definition(), "M1", {"d", "g", "s", "s"}, {{"LEVEL", level}});
    auto dc = [&](double dv) {
      tevo_test::netlist_run n;
      EXPECT_TRUE(expectRun(n, bench + "Vdc:VG g g0 U=\"" + number(dv) + "\"\n.DC:DC1\n"));
      return first(n, "d.V");
    };
    double d0 = dc(0), slope = (dc(1e-5) - dc(-1e-5)) / 2e-5;
    EXPECT_LT(slope, -1);
    tevo_test::netlist_run ac;
    ASSERT_TRUE(expectRun(ac, bench + "Vac:VG g g0 U=\"1\" f=\"1k\"\n.DC:DC1\n"
                                      ".AC:AC1 Type=\"list\" Values=\"[1; 1e3]\" Noise=\"yes\"\n"));
    tevo::vector* v = ac.find("d.v");
    ASSERT_NE(nullptr, v);
    EXPECT_NEAR(slope, v->get(0).real(), 1e-4 * std::fabs(slope));
    EXPECT_GT(ac.real("d.vn")[0], ac.real("d.vn")[1]);  // flicker noise at 1 Hz
    tevo_test::netlist_run tr;
    ASSERT_TRUE(
        expectRun(tr, bench + "Vac:VG g g0 U=\"0.01\" f=\"1k\"\n.TR:TR1 Type=\"lin\" Start=\"0\" "
                              "Stop=\"1m\" Points=\"5\"\n"));
    std::vector<double> d = tr.real("d.Vt");
    ASSERT_EQ(5u, d.size());
    EXPECT_NEAR(d0, d[0], 1e-6);
    tevo_test::netlist_run hb;
    ASSERT_TRUE(expectRun(hb, bench + "Vac:VG g g0 U=\"1m\" f=\"1k\"\n.HB:HB1 n=\"3\" f=\"1k\"\n"));
    tevo::vector* vb = hb.find("d.Vb");
    ASSERT_NE(nullptr, vb);
    EXPECT_NEAR(d0, vb->get(0).real(), 2e-5);  // with the rectified part of the 1 mV drive
    EXPECT_NEAR(std::fabs(slope) * 1e-3, std::abs(vb->get(1)), 2e-3 * std::fabs(slope) * 1e-3);
  }
}

// Rings of EKV inverters (3.3 V, 20 fF loads) with a 3 mA kick into n0: the kick holds the last
// stages, and the stages ahead of them sit at the inverter's trip point, n0 among them. The ring
// of 101 failed every aid (the factors of its fresh pivots grew by 1e160); it rests as the ring
// of 51 does, the same last stages on the same trip point.
TEST(Ekv, RingsOfInvertersWithAKickRestOnTheTripPoint) {
  const std::vector<prop> size = {{"W", 10e-6}, {"L", 0.5e-6}, {"LEVEL", 2}, {"Xpart", 0.5}};
  std::vector<prop> n = size, p = size;
  n.push_back({"nmos", 1});
  p.insert(p.end(), {{"Vto", -0.6}, {"Tcv", -0.0015}, {"pmos", 1}});
  auto ring = [&](int stages, tevo_test::netlist_run& run) {
    std::string text = "Vdc:VDD vdd gnd U=\"3.3\"\nIdc:IK n0 gnd I=\"3m\"\n";
    for (int i = 0; i < stages; i++) {
      const std::string a = "n" + std::to_string(i), y = "n" + std::to_string((i + 1) % stages);
      text += line(EKV26MOS::definition(), "MN" + std::to_string(i), {y, a, "gnd", "gnd"}, n) +
              line(EKV26MOS::definition(), "MP" + std::to_string(i), {y, a, "vdd", "vdd"}, p) +
              "C:CL" + std::to_string(i) + " " + y + " gnd C=\"20f\"\n";
    }
    return expectRun(run, text + ".DC:DC1\n");
  };
  tevo_test::netlist_run small, large;
  ASSERT_TRUE(ring(51, small));
  ASSERT_TRUE(ring(101, large));
  const double trip = first(small, "n0.V");
  EXPECT_GT(trip, 1.5);
  EXPECT_LT(trip, 1.8);
  for (int i : {0, 1, 50, 90}) {
    const std::string node = "n" + std::to_string(i);
    expectRel(trip, first(large, node + ".V"), 1e-9, node);
  }
  for (int back = 1; back <= 3; back++)
    expectRel(first(small, "n" + std::to_string(51 - back) + ".V"),
              first(large, "n" + std::to_string(101 - back) + ".V"), 1e-9,
              std::to_string(back) + " stages before n0");
}

} // namespace
} // namespace models_test
