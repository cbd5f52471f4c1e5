// The BSIM3v3.4 evaluation on single instances with every node off ground: the joins of its
// smooth limits, the defaults' branches, the threshold's short-channel, narrow-width and DIBL
// terms, the junctions, the charges, the modes and channel types, the noise, every stamped
// derivative against finite differences, the parameters the initial step refuses, and the cards
// that instances with equal parameters share.
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "circuit/node.h"
#include "data/exceptionstack.h"
#include "models/bsim3/bsim3v34.h"
#include "models/frame/dual.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo::bsim3v34;
using tevo::bsim3v34nMOS;
using tevo::bsim3v34pMOS;
using d1 = tevo::autodiff::dual<1>;
enum { D = bsim3v34::drain, G = bsim3v34::gate, S = bsim3v34::source, B = bsim3v34::bulk,
       DP = bsim3v34::drainp, SP = bsim3v34::sourcep };

// An instance of M set up by initDC.
template <class M> std::unique_ptr<M> device(const std::vector<prop>& given = {}) {
  auto m = make<M>(given, "M1");
  m->initDC();
  return m;
}

// Node voltages: the external drain and source on their internal nodes, all off ground by 0.4 V.
values bias(double vgs, double vds, double vbs, double offset = 0.4) {
  values v(6);
  v[SP] = v[S] = offset;
  v[DP] = v[D] = offset + vds;
  v[G] = offset + vgs;
  v[B] = offset + vbs;
  return v;
}

void evaluate(bsim3v34& m, const values& v) { evaluateAsHB(m, v); }

// ---- the smooth limits ----------------------------------------------------------------------

// Each limit at its join from both sides: the same value and slope; and where it tends below.
TEST(Bsim3Limits, JoinInValueAndSlope) {
  double scratch = 0;
  struct limit {
    const char* name;
    double at, value, slope, far, tends;  // join, value and slope there, a far argument, limit
    std::function<d1(const d1&)> f;
  };
  const limit limits[] = {
      {"lt1 and n", -0.5, 0.5, 1, -1e9, 0.375,
       [&](const d1& x) { return bsim3v34::lowerLimited(x, scratch); }},
      {"DIBL coefficient", 1e-4, 1e-4, 1, -1e9, 5e-5,
       [&](const d1& x) { return bsim3v34::diblLimited(x, scratch); }},
      {"Weff", 2e-8, 2e-8, 1, -1e3, 1e-8,
       [&](const d1& x) { return bsim3v34::widthLimited(x, scratch); }},
      {"Rds / rds0", -0.9, 0.1, 1, -1e9, 0.05,
       [&](const d1& x) { return bsim3v34::resistanceFactor(x, scratch); }},
      {"Abulk0, Abulk", 0.1, 0.1, 1, -1e9, 0.05, [](const d1& x) { return bsim3v34::bulkLimited(x); }},
      {"KETA factor", -0.9, 10, -100, -1e9, 20,
       [&](const d1& x) { return bsim3v34::ketaFactor(x, scratch); }},
      {"Denomi", -0.8, 0.2, 1, -1e9, 0.1,
       [](const d1& x) { return bsim3v34::mobilityDenominator(x); }},
  };
  for (const limit& l : limits) {
    SCOPED_TRACE(l.name);
    double h = 1e-9 * std::max(1e-8, std::fabs(l.at));
    for (double x : {l.at, l.at - h, std::nextafter(l.at, -INFINITY)}) {
      d1 a(x);
      a.partial[0] = 1;
      d1 y = l.f(a);
      EXPECT_NEAR(l.value, y.value, 1e-6 * std::fabs(l.value));
      EXPECT_NEAR(l.slope, y.partial[0], 1e-6 * std::fabs(l.slope));
    }
    EXPECT_NEAR(l.tends, l.f(d1(l.far)).value, 1e-6 * l.tends);
  }
  // the bulk limit keeps 0.05 away, the KETA factor positive below its join
  EXPECT_GT(bsim3v34::bulkLimited(-1e3), 0.05);
  EXPECT_GT(bsim3v34::ketaFactor(-0.95, scratch), 0);
}

// The saturation voltage of the general branch: the root (T1 - T3) / T_0 where that keeps its
// digits, T2 / T1 where T_0 = 0.
TEST(Bsim3Limits, SaturationRootKeepsItsDigits) {
  struct root {
    double T0, T1, T2;
  };
  for (const root& r : {root{1.3, 2.1, 0.7}, root{0.2, 1.9, 0.4}, root{-0.4, 1.2, 0.9}}) {
    double T3 = std::sqrt(r.T1 * r.T1 - 2 * r.T0 * r.T2);
    EXPECT_NEAR((r.T1 - T3) / r.T0, bsim3v34::saturationRoot(r.T1, r.T2, T3), 1e-14);
  }
  EXPECT_DOUBLE_EQ(0.7 / 2.1, bsim3v34::saturationRoot(2.1, 0.7, 2.1));
  // T_0 of 1e-12: the difference form has lost most of its digits
  double T0 = 1e-12, T3 = std::sqrt(2.1 * 2.1 - 2 * T0 * 0.7);
  EXPECT_NEAR(0.7 / 2.1, bsim3v34::saturationRoot(2.1, 0.7, T3), 1e-12);
}

// ---- the evaluation on its defaults ------------------------------------------------------------

// Rds = 0 and Lambda = 1 take the first saturation branch at every bias (it sets tmp1 to 0);
// RDSW or A1 leave it.
TEST(Bsim3Evaluation, DefaultsTakeTheFirstSaturationBranch) {
  auto m = device<bsim3v34nMOS>();
  auto r = device<bsim3v34nMOS>({{"RDSW", 200}});
  auto a = device<bsim3v34nMOS>({{"A1", 0.2}, {"A2", 0.8}});
  for (const values& v : {bias(1.5, 0.1, 0), bias(3, 3, -1), bias(0.2, 1, -2), bias(2, -1, 0)}) {
    evaluate(*m, v);
    EXPECT_EQ(0, m->tmp1);
    evaluate(*r, v);
    EXPECT_GT(r->tmp1, 0);
    evaluate(*a, v);
    EXPECT_GT(a->tmp1, 0);
  }
}

// Vds = 0 with VERSION 3.24: no channel or substrate current at all, and none through the
// junctions at vbs = vbd = 0.
TEST(Bsim3Evaluation, NoCurrentAtZeroDrainVoltage) {
  auto m = device<bsim3v34nMOS>({{"ALPHA0", 1e-6}});
  evaluate(*m, bias(2, 0, 0));
  for (int i : {D, G, S, B, DP, SP}) EXPECT_EQ(0, drawn(*m, i)) << i;
}

// Without channel-length modulation and DIBL terms T1 of the Early voltage is half exp(34).
TEST(Bsim3Evaluation, SwitchedOffEarlyVoltageTerms) {
  auto m = device<bsim3v34nMOS>({{"PDIBLC1", 0}, {"PDIBLC2", 0}, {"CAPMOD", 0}});
  EXPECT_EQ(0, m->values().thetaRout);
  evaluate(*m, bias(-2, 0, -0.5));  // accumulation: no charge stage writes T1 again
  EXPECT_DOUBLE_EQ(2.9173087125e14, m->T1);
}

// ALPHA0 = ALPHA1 = 0: the bulk current has no part that the gate controls.
TEST(Bsim3Evaluation, SubstrateCurrentOnlyWithAlpha) {
  auto off = device<bsim3v34nMOS>();
  auto on = device<bsim3v34nMOS>({{"ALPHA0", 1e-6}});
  evaluate(*off, bias(2, 3, 0));
  evaluate(*on, bias(2, 3, 0));
  EXPECT_EQ(0, off->staticJacobian[B][G]);
  EXPECT_NE(0, on->staticJacobian[B][G]);
  EXPECT_LT(drawn(*on, B), drawn(*off, B));  // the substrate current leaves through the bulk
}

// The poly-gate depletion sets in at Vgs = vfb + phi without a step in the gate charge or its
// capacitance.
TEST(Bsim3Evaluation, PolyDepletionJoinsAtItsOnset) {
  auto m = device<bsim3v34nMOS>({{"NGATE", 5e19}});
  double onset = m->values().vfb + m->values().phi, h = 1e-9;
  double q[2], c[2];
  for (int k = 0; k < 2; k++) {
    evaluate(*m, bias(onset + (k ? h : -h), 0.5, -0.5));
    q[k] = held(*m, G);
    c[k] = m->dynamicJacobian[G][G];
  }
  EXPECT_NEAR(q[0], q[1], 2.5 * h * c[0]);
  EXPECT_NEAR(c[0], c[1], 1e-6 * c[0]);
}

// ---- threshold ---------------------------------------------------------------------------------

// The effective bulk bias of Vbs, and the depletion terms there, from the initial step's values.
struct depletion {
  double Vbseff, Phis, sqrtPhis, Xdep;
};
depletion depletionAt(const bsim3v34::card& k, double Vbs) {
  const double T0 = Vbs - k.vbsc - 0.001, T1 = std::sqrt(T0 * T0 - 0.004 * k.vbsc);
  const double Vbseff = std::max(Vbs, k.vbsc + 0.5 * (T0 + T1));
  const double Phis = Vbseff > 0 ? k.phi * (k.phi / (k.phi + Vbseff)) : k.phi - Vbseff;
  const double sqrtPhis =
      Vbseff > 0 ? k.phis3 / (k.phi + 0.5 * Vbseff) : std::sqrt(k.phi - Vbseff);
  return {Vbseff, Phis, sqrtPhis, k.Xdep0 * sqrtPhis / k.sqrtPhi};
}

// e (1 + 2 e) of e = exp(x), its floor below -34
double theta(double x) {
  const double e = x > -34 ? std::exp(x) : 1.713908431e-15;
  return e * (1 + 2 * e);
}

// The characteristic length of the short-channel (dvt2) or narrow-width (dvt2w) effect.
double lengthAt(const bsim3v34::card& k, const depletion& d, double dvt2x) {
  const double x = dvt2x * d.Vbseff;
  return k.factor1 * std::sqrt(d.Xdep) * (x >= -0.5 ? 1 + x : (1 + 3 * x) / (3 + 8 * x));
}

double Theta0At(const bsim3v34::card& k, const depletion& d) {
  return theta(-0.5 * k.dvt1 * k.leff / lengthAt(k, d, k.dvt2));
}

// The threshold of short and narrow devices, worked from the initial step's values: the short-
// channel shift dvt0 Theta0 (vbi - phi) with Theta0 = e (1 + 2 e), e = exp(-dvt1 Leff / (2 lt1)),
// its narrow-width twin, the temperature term and the DIBL shift of theta0vb0 (itself
// T0 + 2 T0^2 of DSUB), at bulk biases either side of 0 and in both branches of lt1.
TEST(Bsim3Threshold, ShortChannelNarrowWidthAndDibl) {
  struct row {
    const char* what;
    std::vector<prop> given;
    double vbs, vds;
  };
  const row rows[] = {
      {"short", {{"L", 3.5e-7}, {"DVT0", 3.1}, {"DVT1", 0.4}, {"DVT2", -0.05}}, -1, 0.5},
      {"short, lt1 clamped", {{"L", 2.5e-7}, {"DVT2", 0.3}, {"DSUB", 0.3}}, -2.5, 1.2},
      {"short, forward bulk", {{"L", 3e-7}, {"ETA0", 0.2}, {"ETAB", -0.1}}, 0.3, 0.8},
      {"narrow and hot, DIBL clamped",
       {{"L", 4e-7}, {"W", 6e-7}, {"DVT0W", 0.5}, {"DVT1W", 2e6}, {"DVT2W", -0.04},
        {"Temp", 86.85}, {"ETA0", 5e-5}, {"ETAB", 0}},
       -0.7, 1.5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto m = device<bsim3v34nMOS>(r.given);
    const bsim3v34::card& k = m->values();
    const double DSUB = m->getPropertyDouble("DSUB");  // unbinned
    const double T0 =
        std::exp(-0.5 * DSUB * k.leff / std::sqrt(3.000000289592089 * k.tox * k.Xdep0));
    expectClose(T0 + 2 * T0 * T0, k.theta0vb0, 1e-12, "theta0vb0");

    evaluate(*m, bias(1.5, r.vds, r.vbs));
    const depletion d = depletionAt(k, r.vbs);
    const double V0 = k.vbi - k.phi, shift = k.dvt0 * Theta0At(k, d) * V0;
    const double narrow =
        k.dvt0w * theta(-0.5 * k.dvt1w * k.weff * k.leff / lengthAt(k, d, k.dvt2w)) * V0;
    const double temperature =
        k.k1ox * (std::sqrt(1 + k.nlx / k.leff) - 1) * k.sqrtPhi +
        (k.kt1 + k.kt1l / k.leff + k.kt2 * d.Vbseff) * (k.Temp / k.tnom - 1);
    double eta = k.eta0 + k.etab * d.Vbseff;
    if (eta < 1e-4) eta = (2e-4 - eta) / (3 - 2e4 * eta);
    const double Vth = k.vth0 - k.k1 * k.sqrtPhi + k.k1ox * d.sqrtPhis - k.k2ox * d.Vbseff -
                       shift - narrow +
                       (k.k3 + k.k3b * d.Vbseff) * k.tox * k.phi / (k.weff + k.w0) +
                       temperature - eta * k.theta0vb0 * r.vds;
    ASSERT_GT(shift, 1e-3);  // a shift that the tolerance sees
    expectClose(Vth, m->limitThreshold(), 1e-12, "Vth");
  }
}

// The swing takes CDSC (with CDSCD Vds) times Theta0 beside CIT, which enter it alone: a device
// whose CIT is that product, without CDSC and CDSCD, draws the same currents, below and above
// the threshold.
TEST(Bsim3Threshold, SwingTakesTheShortChannelTermBesideCit) {
  struct row {
    double CDSCD, vgs, vds, vbs;
  };
  const row rows[] = {{0, 0.3, 0.8, -0.5}, {0, 1.4, 0.2, 0}, {5e-4, 0.25, 1.1, -1.5},
                      {5e-4, 1.8, 2, 0.2}};
  for (const row& r : rows) {
    SCOPED_TRACE("CDSCD " + std::to_string(r.CDSCD) + ", vgs " + std::to_string(r.vgs));
    const std::vector<prop> shortDevice = {{"L", 3e-7}, {"CDSC", 3e-3}, {"CDSCD", r.CDSCD}};
    auto a = device<bsim3v34nMOS>(shortDevice);
    const double Theta0 = Theta0At(a->values(), depletionAt(a->values(), r.vbs));
    ASSERT_GT(Theta0, 0.1);
    auto b = device<bsim3v34nMOS>(
        merged(shortDevice, {{"CDSC", 0}, {"CDSCD", 0}, {"CIT", (3e-3 + r.CDSCD * r.vds) * Theta0}}));
    const values v = bias(r.vgs, r.vds, r.vbs);
    evaluate(*a, v);
    evaluate(*b, v);
    ASSERT_GT(std::fabs(drawn(*a, DP)), 1e-12);
    expectClose(drawn(*a, DP), drawn(*b, DP), 1e-10, "drain current");
  }
}

// ---- junctions ---------------------------------------------------------------------------------

// No saturation current: both junctions are GMIN alone.
TEST(Bsim3Junctions, LinearWithoutSaturationCurrent) {
  auto m = device<bsim3v34nMOS>({{"JS", 0}, {"JSW", 0}, {"GMIN", 1e-9}});
  EXPECT_EQ(0, m->values().SourceSatCurrent);
  for (double vbs : {-1.0, 0.5}) {
    evaluate(*m, bias(-2, 0, vbs));
    EXPECT_NEAR(2e-9 * vbs, drawn(*m, B), 1e-12 * std::fabs(vbs) * 2e-9);
  }
}

// With IJTH the linear extension meets the exponential at vjsm in value and slope, in both
// forms of VERSION.
TEST(Bsim3Junctions, ExtensionMeetsTheExponential) {
  for (double version : {3.24, 3.2}) {
    SCOPED_TRACE(version);
    auto m = device<bsim3v34nMOS>({{"IJTH", 1e-3}, {"VERSION", version}, {"AD", 0}, {"PD", 0}});
    double vj = m->values().vjsm, h = 1e-9;
    ASSERT_GT(vj, 0.3);
    double I[2], g[2];
    for (int k = 0; k < 2; k++) {
      evaluate(*m, bias(-2, -0.0, vj + (k ? h : -h)));
      // the drain junction (no area: 1e-14 A) at the same voltage is taken off
      I[k] = drawn(*m, B);
      g[k] = m->staticJacobian[B][B];
    }
    EXPECT_NEAR(I[0], I[1], 1e-6 * std::fabs(I[0]));
    EXPECT_NEAR(g[0], g[1], 1e-5 * g[0]);
  }
}

// At vbs = vbd = 0 the junction charges are 0 with their zero-bias capacitances.
TEST(Bsim3Junctions, ZeroBiasCharge) {
  auto m = device<bsim3v34nMOS>({{"XPART", -0.1}, {"CGBO", 0}, {"PS", 6e-6}, {"PD", 4e-6}});
  evaluate(*m, bias(0, 0, 0));
  EXPECT_EQ(0, held(*m, B));
  const bsim3v34::card& k = m->values();
  double CA = k.unitAreaTempJctCap, CS = k.unitLengthSidewallTempJctCap,
         CG = k.unitLengthGateSidewallTempJctCap, w = k.weff;
  double capbs = CA * k.sourceArea + CS * (k.sourcePerimeter - w) + CG * w;
  double capbd = CA * k.drainArea + CG * k.drainPerimeter;  // PD below weff: gate edge only
  EXPECT_NEAR(capbs + capbd, m->dynamicJacobian[B][B], 1e-12 * (capbs + capbd));
  EXPECT_NEAR(-capbd, m->dynamicJacobian[B][DP], 1e-12 * capbd);
}

// ---- charges -------------------------------------------------------------------------------

// The four node charges sum to 0 in every charge model, both modes.
TEST(Bsim3Charges, NodeChargesSumToZero) {
  for (double capmod : {0, 1, 2, 3, 4})
    for (double xpart : {0.0, 0.4, 0.5, 0.6}) {
      auto m = device<bsim3v34nMOS>({{"CAPMOD", capmod}, {"XPART", xpart}});
      for (const values& v : {bias(1.5, 0.3, -0.5), bias(2.5, 3, 0), bias(2, -1, -1)}) {
        evaluate(*m, v);
        double size = 0, sum = 0;
        for (int i : {G, DP, B, SP}) {
          sum += held(*m, i);
          size += std::fabs(held(*m, i));
        }
        EXPECT_NEAR(0, sum, 1e-14 * size) << capmod << " " << xpart;
        EXPECT_EQ(0, held(*m, D));
        EXPECT_EQ(0, held(*m, S));
      }
    }
}

// CAPMOD 0 shares the inversion charge between the acting drain and source by XPART: in
// saturation 0.4 (XPART below 0.5), 0.5 or 0 (above) of T2 = -2/3 CoxWL VgstCV to the drain,
// in the linear region by the three forms of Vds and VdsatCV. Without overlap and junction
// charges the drain and source nodes hold these alone (exchanged in reverse mode); VdsatCV
// comes from the scratch T1 (VdsatCV / 3 saturated, 2 VdsatCV - Vds linear), checked against
// the gate charge.
TEST(Bsim3Charges, Capmod0PartitionOfDrainAndSource) {
  struct row {
    double XPART, vgs, vds, vbs;
    bool saturated;
  };
  const row rows[] = {{0, 3, 2.5, -0.5, true},    {0.5, 3, 2.5, -0.5, true},
                      {1, 3, 2.5, -0.5, true},    {0, 3, 0.3, -0.5, false},
                      {0.5, 3, 0.3, -0.5, false}, {1, 3, 0.3, -0.5, false},
                      {0.4, 2.7, -0.4, -0.2, false}, {0.7, 3.2, -2.6, -0.1, true}};
  for (const row& r : rows) {
    SCOPED_TRACE("XPART " + std::to_string(r.XPART) + ", vds " + std::to_string(r.vds));
    auto m = device<bsim3v34nMOS>({{"CAPMOD", 0}, {"XPART", r.XPART}, {"CGDO", 0}, {"CGSO", 0},
                                   {"CGBO", 0}, {"CF", 0}, {"CJ", 0}, {"CJSW", 0},
                                   {"CJSWG", 0}});
    const bsim3v34::card& k = m->values();
    evaluate(*m, bias(r.vgs, r.vds, r.vbs));
    const bool reverse = r.vds < 0;
    const double Vds = std::fabs(r.vds), Vgs = reverse ? r.vgs - r.vds : r.vgs,
                 Vbs = reverse ? r.vbs - r.vds : r.vbs;
    const depletion d = depletionAt(k, Vbs);
    const double VbseffCV = d.Vbseff < 0 ? Vbs : k.phi - d.Phis;
    const double VgstCV = Vgs - (k.vfbcv + k.phi + k.k1ox * d.sqrtPhis);
    const double CoxWL = k.cox * k.weffCV * k.leffCV;
    ASSERT_GT(Vgs - VbseffCV - k.vfbcv, 0);
    ASSERT_GT(VgstCV, 0);
    double qgate, qdrn, qsrc;
    if (r.saturated) {
      const double VdsatCV = 3 * m->T1, T2 = -2 * (CoxWL / 3) * VgstCV;
      ASSERT_GE(Vds, VdsatCV);
      expectClose(T2, m->T2, 1e-12, "T2");
      qgate = CoxWL * (Vgs - k.vfbcv - k.phi - VdsatCV / 3);
      qdrn = (r.XPART > 0.5 ? 0 : r.XPART < 0.5 ? 0.4 : 0.5) * T2;
      qsrc = T2 - qdrn;
    } else {
      const double VdsatCV = 0.5 * (m->T1 + Vds);
      ASSERT_LT(Vds, VdsatCV);
      const double T1 = 2 * VdsatCV - Vds, T2 = Vds / (3 * T1), T3 = T2 * Vds,
                   T4 = 0.25 * CoxWL * (VgstCV / VdsatCV);
      qgate = CoxWL * (Vgs - k.vfbcv - k.phi - 0.5 * (Vds - T3));
      if (r.XPART > 0.5) {
        qdrn = T4 * (2 * Vds - T1 - 3 * T3);
        qsrc = T4 * (T3 - T1 - 2 * Vds);
      } else if (r.XPART < 0.5) {
        const double T6 = 8 * VdsatCV * VdsatCV - 6 * VdsatCV * Vds + 1.2 * Vds * Vds;
        qdrn = T4 * (Vds - T1 - T2 / T1 * T6);
        qsrc = -2 * T4 * (T1 + T3) - qdrn;
      } else {
        qdrn = qsrc = -T4 * (T1 + T3);
      }
    }
    expectClose(qgate, held(*m, G), 1e-12, "gate");
    expectClose(qdrn, held(*m, reverse ? SP : DP), 1e-11, "acting drain");
    expectClose(qsrc, held(*m, reverse ? DP : SP), 1e-11, "acting source");
  }
}

// Without intrinsic charges (XPART < 0, CAPMOD 4, NQSMOD 1) the gate holds the overlap charges.
TEST(Bsim3Charges, OverlapChargesAlone) {
  const values v = bias(1.7, 0.8, -0.6);
  double vgs = 1.7, vgd = 0.9, vgb = 2.3;
  for (const std::vector<prop>& given :
       {std::vector<prop>{{"CAPMOD", 0}, {"XPART", -0.1}}, {{"CAPMOD", 0}, {"NQSMOD", 1}}}) {
    auto m = device<bsim3v34nMOS>(given);
    evaluate(*m, v);
    const bsim3v34::card& k = m->values();
    double qg = k.cgdo_param * vgd + k.cgso_param * vgs + k.cgbo_param * vgb;
    EXPECT_NEAR(qg, held(*m, G), 1e-14 * qg);
  }
  // CAPMOD 4 keeps the smooth overlap of CAPMOD 2 and 3 without their intrinsic charges
  auto four = device<bsim3v34nMOS>({{"CAPMOD", 4}, {"CGDL", 1e-10}, {"CGSL", 1e-10}});
  auto nqs = device<bsim3v34nMOS>({{"CAPMOD", 2}, {"NQSMOD", 1}, {"CGDL", 1e-10}, {"CGSL", 1e-10}});
  evaluate(*four, v);
  evaluate(*nqs, v);
  EXPECT_NE(0, held(*four, G));
  for (int i : {G, DP, B, SP}) EXPECT_DOUBLE_EQ(held(*nqs, i), held(*four, i)) << i;
}

// ---- modes and channel types ---------------------------------------------------------------

const std::vector<prop> symmetric = {{"ALPHA0", 1e-6}, {"RSH", 10}, {"CGDL", 1e-10},
                                     {"CGSL", 1e-10}, {"CGSO", 2e-10}, {"CGDO", 2e-10}};

// vds < 0 carries the channel current from sourcep to drainp.
TEST(Bsim3Modes, ReverseCurrentDirection) {
  auto m = device<bsim3v34nMOS>();
  evaluate(*m, bias(2.5, -1.5, 0));
  EXPECT_LT(drawn(*m, DP), -1e-5);
  EXPECT_GT(drawn(*m, SP), 1e-5);
}

// Exchanging drain and source of a symmetric device mirrors its currents (substrate current
// included) and charges, in every charge model.
TEST(Bsim3Modes, ExchangeMirrors) {
  for (double capmod : {0, 1, 2, 3})
    for (double xpart : {0.0, 0.5, 0.6}) {
      std::vector<prop> given = symmetric;
      given.push_back({"CAPMOD", capmod});
      given.push_back({"XPART", xpart});
      auto a = device<bsim3v34nMOS>(given), b = device<bsim3v34nMOS>(given);
      // gate 2.4, bulk -0.3, drain 1.2 above the source, and exchanged
      values va = bias(2.4, 1.2, -0.3), vb = va;
      std::swap(vb[DP], vb[SP]);
      std::swap(vb[D], vb[S]);
      evaluate(*a, va);
      evaluate(*b, vb);
      auto expectMirror = [&](double x, double y, const char* what) {
        EXPECT_NEAR(x, y, 1e-12 * std::fabs(x) + 1e-30) << what << " " << capmod << " " << xpart;
      };
      expectMirror(drawn(*a, DP), drawn(*b, SP), "drain current");
      expectMirror(drawn(*a, B), drawn(*b, B), "bulk current");
      expectMirror(drawn(*a, G), drawn(*b, G), "gate current");
      expectMirror(held(*a, DP), held(*b, SP), "drain charge");
      expectMirror(held(*a, SP), held(*b, DP), "source charge");
      expectMirror(held(*a, G), held(*b, G), "gate charge");
      expectMirror(held(*a, B), held(*b, B), "bulk charge");
    }
}

// The p class with the n class's mobility and negated threshold, at negated voltages: negated
// currents and charges.
TEST(Bsim3Modes, PChannelNegates) {
  std::vector<prop> n = symmetric, p = symmetric;
  p.push_back({"U0", 0.067});
  p.push_back({"VTH0", -0.7});
  p.push_back({"VTHO", -0.7});
  auto mn = device<bsim3v34nMOS>(n);
  auto mp = device<bsim3v34pMOS>(p);
  for (const values& v : {bias(2, 1.5, -0.5), bias(1, -2, -1), bias(0.5, 0.1, 0.2)}) {
    values w = v;
    for (double& x : w) x = -x;
    evaluate(*mn, v);
    evaluate(*mp, w);
    for (int i : {D, G, S, B, DP, SP}) {
      EXPECT_NEAR(-drawn(*mn, i), drawn(*mp, i), 1e-12 * std::fabs(drawn(*mn, i)) + 1e-30) << i;
      EXPECT_NEAR(-held(*mn, i), held(*mp, i), 1e-12 * std::fabs(held(*mn, i)) + 1e-30) << i;
    }
  }
}

// ---- noise -------------------------------------------------------------------------------------

double noiseSum(const bsim3v34& m) {
  double s = 0;
  for (int i = 0; i < 6; i++)
    for (int j = 0; j < 6; j++) s += std::fabs(m.whiteNoise[i][j]) + std::fabs(m.flickerNoise[i][j]);
  return s;
}

TEST(Bsim3Noise, OnlyWithNoimod4) {
  for (double noimod : {1, 2, 3}) {
    auto m = device<bsim3v34nMOS>({{"NOIMOD", noimod}, {"KF", 1e-26}, {"RSH", 10}});
    evaluate(*m, bias(2, 1, 0));
    EXPECT_EQ(0, noiseSum(*m)) << noimod;
  }
}

// No series resistance (its nodes merged) and no noise where RSH * NRD is not positive; the
// thermal noise 4kT G of a given one; the flicker power KF Ids^AF / (cox leff^2).
TEST(Bsim3Noise, SeriesResistancesAndFlicker) {
  auto m = device<bsim3v34nMOS>({{"KF", 1e-26}, {"AF", 1.3}, {"RSH", 10}, {"NRD", 0}});
  evaluate(*m, bias(2, 1, 0));
  EXPECT_EQ(0, m->staticJacobian[D][D]);
  EXPECT_EQ(0, m->staticJacobian[D][DP]);
  EXPECT_EQ(0, m->whiteNoise[D][DP]);
  EXPECT_DOUBLE_EQ(5.5226012e-23 * m->values().Temp * 0.01, m->whiteNoise[SP][S]);
  double Ids = drawn(*m, DP);  // the drain junction (vbd = -1) draws some picoamperes
  ASSERT_GT(Ids, 1e-5);
  const bsim3v34::card& k = m->values();
  EXPECT_NEAR(1e-26 * std::pow(Ids, 1.3) / (k.cox * k.leff * k.leff), m->flickerNoise[DP][SP],
              1e-6 * m->flickerNoise[DP][SP]);
  EXPECT_EQ(1, m->flickerExponent[DP][SP]);
  EXPECT_GT(m->whiteNoise[DP][SP], 0);
  // no channel current: no flicker noise, and a number
  evaluate(*m, bias(2, 0, 0));
  EXPECT_EQ(0, m->flickerNoise[DP][SP]);
  // no charge model: no channel thermal noise
  auto q = device<bsim3v34nMOS>({{"XPART", -0.1}});
  evaluate(*q, bias(2, 1, 0));
  EXPECT_EQ(0, q->whiteNoise[DP][SP]);
}

// ---- derivatives ---------------------------------------------------------------------------

// Bias points of both modes around a source 0.2 to 0.6 V off ground, for a device of the given
// channel type; the external nodes a few millivolts off their internal ones.
drawer mosBias(double type) {
  return [type](std::mt19937& gen) {
    values v(6);
    double s = uniform(gen, 0.2, 0.6);
    v[SP] = s;
    v[DP] = s + type * uniform(gen, -2.5, 2.5);
    v[G] = s + type * uniform(gen, -1, 3);
    v[B] = s + type * uniform(gen, -2, 0.3);
    v[D] = v[DP] + uniform(gen, -0.01, 0.01);
    v[S] = v[SP] + uniform(gen, -0.01, 0.01);
    return v;
  };
}

TEST(Bsim3Derivatives, EveryStampAgainstFiniteDifferences) {
  const std::vector<prop> rich = {{"RDSW", 200}, {"A1", 0.2}, {"A2", 0.8}, {"PRWG", 0.1},
                                  {"ALPHA0", 1e-6}, {"NGATE", 5e19}, {"PVAG", 0.5},
                                  {"CGDL", 1e-10}, {"CGSL", 1e-10}, {"RSH", 10},
                                  {"DVT0W", 0.5}};
  for (double capmod : {0, 1, 2, 3})
    for (double mobmod : {1, 2, 3}) {
      std::vector<prop> given = rich;
      given.push_back({"CAPMOD", capmod});
      given.push_back({"MOBMOD", mobmod});
      SCOPED_TRACE("CAPMOD " + std::to_string(capmod) + " MOBMOD " + std::to_string(mobmod));
      auto n = make<bsim3v34nMOS>(given);
      checkDerivatives(*n, mosBias(1), 12, 1e-5);
      std::vector<prop> pg = given;
      pg.push_back({"VTH0", -0.7});
      pg.push_back({"VTHO", -0.7});
      auto p = make<bsim3v34pMOS>(pg);
      checkDerivatives(*p, mosBias(-1), 12, 1e-5);
    }
}

// ---- refusals ----------------------------------------------------------------------------------

TEST(Bsim3Refusals, ParametersWithoutAValue) {
  struct refusal {
    std::vector<prop> given;
    const char* message;  // nullptr: the device runs
  };
  const refusal cases[] = {
      {{{"CKAPPA", 0}}, "CKAPPA = 0 is not positive"},
      {{{"CKAPPA", -0.5}, {"CAPMOD", 1}}, "CKAPPA = -0.5 is not positive"},
      {{{"CKAPPA", 0}, {"CAPMOD", 0}}, nullptr},
      {{{"MJ", 1}}, "MJ = 1 with a positive junction capacitance"},
      {{{"MJ", 1}, {"CJ", 0}}, nullptr},
      {{{"MJSW", 1}}, "MJSW = 1 with a positive junction capacitance"},
      {{{"MJSWG", 1}}, "MJSWG = 1 with a positive junction capacitance"},
      {{{"MJSWG", 1}, {"CJSWG", 0}}, nullptr},
      {{{"NOFF", 0}}, "NOFF = 0: the gate overdrive"},
      {{{"NOFF", 0}, {"CAPMOD", 2}}, "NOFF = 0: the gate overdrive"},
      {{{"NOFF", 0}, {"CAPMOD", 0}}, nullptr},
      {{{"NOFF", 0}, {"XPART", -0.1}}, nullptr},
  };
  for (const refusal& c : cases) {
    tevo_test::netlist_run run;
    std::string text = "Vdc:VD d gnd U=\"1\"\nVdc:VG g gnd U=\"1.5\"\nVdc:VB b gnd U=\"-0.5\"\n" +
                       line(bsim3v34nMOS::definition(), "M1", {"d", "g", "s", "b"}, c.given) +
                       "Vdc:VS s gnd U=\"0.2\"\n.DC:DC1\n";
    SCOPED_TRACE(text.substr(text.size() - 8));
    if (c.message)
      ASSERT_TRUE(expectFailure(run, text, {"bsim3v34nMOS", "M1", c.message}));
    else
      ASSERT_TRUE(expectRun(run, text));
  }
}

// A current without a finite value at the present voltages fails the evaluation, naming it.
TEST(Bsim3Refusals, CurrentWithoutAValue) {
  auto m = device<bsim3v34nMOS>({{"IJTH", 0}});
  tevo_test::log_capture log;
  evaluate(*m, bias(-2, 0, 40));  // exp(40 V / Nvtm) overflows
  EXPECT_TRUE(m->evaluationFailed());
  tevo::estack.print();  // where the failure would end the analysis
  EXPECT_NE(std::string::npos, log.error().find("bsim3v34nMOS `M1': cbs has no value"))
      << log.error();
  evaluate(*m, bias(-2, 0, 0.5));
  EXPECT_FALSE(m->evaluationFailed());
}

// ---- shared cards ----------------------------------------------------------------------------

// The currents an evaluation at v draws from the six nodes, then the charges it holds there.
values drawnAndHeld(bsim3v34& m, const values& v) {
  evaluate(m, v);
  values r;
  for (int i = 0; i < 6; i++) r.push_back(drawn(m, i));
  for (int i = 0; i < 6; i++) r.push_back(held(m, i));
  return r;
}

// Equal parameters, one card (models_support.h, expectCardsShared).
TEST(Bsim3Cards, EqualParametersShareOneCard) {
  const values v = bias(1.3, 0.9, -0.4);
  expectCardsShared<bsim3v34>(
      {{"L", 1.2e-6}, {"W", 8e-6}, {"RSH", 5}, {"CAPMOD", 2}},
      [](const std::vector<prop>& given) { return device<bsim3v34nMOS>(given); },
      [](const std::vector<prop>& given) { return device<bsim3v34pMOS>(given); },
      [&v](bsim3v34& m) { return drawnAndHeld(m, v); }, DP);
}

// An instance on the very block of properties of an earlier one, whose set-up logged nothing,
// takes that set-up's result: its report fields, merged nodes and evaluations are those of an
// instance with a block of its own. A changed property gives it a set-up of its own again, and
// a set-up that warns warns for every instance.
TEST(Bsim3SetUp, AnInstanceOnAnEarlierOnesPropertiesTakesItsResult) {
  const values v = bias(1.3, 0.9, -0.4);
  // no drain resistance: its nodes merged
  const std::vector<prop> given = {{"L", 1.2e-6}, {"W", 8e-6}, {"RSH", 5}, {"NRD", 0}};
  for (int type : {1, -1}) {
    SCOPED_TRACE(type > 0 ? "n" : "p");
    auto made = ofType<bsim3v34, bsim3v34nMOS, bsim3v34pMOS>(type);
    // the set-up of taken follows that of first, on its block
    auto [first, own, taken, logged] =
        setUpAlike([&](const char* name) { return made(given, name); });
    for (const bsim3v34::field& f : bsim3v34::fields)
      EXPECT_EQ(f.of(*own), f.of(*taken)) << f.name;
    auto net = [](const bsim3v34& m, int x) { return std::string(m.getNode(x)->getName()); };
    EXPECT_EQ(net(*own, D), net(*own, DP));
    EXPECT_EQ(net(*taken, D), net(*taken, DP));
    EXPECT_NE(net(*taken, S), net(*taken, SP));
    EXPECT_EQ(drawnAndHeld(*own, v), drawnAndHeld(*taken, v));
    for (int i = 0; i < 6; i++)
      for (int j = 0; j < 6; j++) {
        EXPECT_EQ(own->staticJacobian[i][j], taken->staticJacobian[i][j]) << i << j;
        EXPECT_EQ(own->dynamicJacobian[i][j], taken->dynamicJacobian[i][j]) << i << j;
      }

    taken->setProperty("W", 4e-6);
    taken->initDC();
    auto narrow = made({{"L", 1.2e-6}, {"W", 4e-6}, {"RSH", 5}, {"NRD", 0}}, "M5");
    narrow->initDC();
    for (const bsim3v34::field& f : bsim3v34::fields)
      EXPECT_EQ(f.of(*narrow), f.of(*taken)) << f.name;
    for (const bsim3v34::field& f : bsim3v34::fields)
      if (std::string(f.name) == "weff") {
        EXPECT_NE(f.of(*first), f.of(*taken));
      }
  }

  tevo_test::log_capture log;
  auto warned = make<bsim3v34nMOS>({{"NOFF", 5}}, "M6");
  warned->initDC();
  auto alike = make<bsim3v34nMOS>({{"NOFF", 5}}, "M7");
  alike->shareProperties(*warned);
  alike->initDC();
  const std::string text = log.error() + log.status();
  const std::string warning = "Warning: Noff = 5 is too large.";
  const std::size_t at = text.find(warning);
  ASSERT_NE(std::string::npos, at) << text;
  EXPECT_NE(std::string::npos, text.find(warning, at + 1)) << text;
}

} // namespace
} // namespace models_test
