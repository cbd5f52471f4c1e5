// The BSIM4v3.0 evaluation on single instances with every node off ground: the entry and the
// junctions, the joins of the smooth limits, the channel, the charges, the loading, the noise,
// the mended reverse mode and gate networks, every derivative of the evaluation's quantities and
// of its stamps against finite differences, and the quantities without a finite value; then
// both classes in every analysis, and the cards that instances with equal parameters share.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "circuit/node.h"
#include "data/exceptionstack.h"
#include "models/bsim4/bsim4v30.h"
#include "models/frame/dual.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo::bsim4v30;
using tevo::bsim4v30nMOS;
using tevo::bsim4v30pMOS;
using tevo::bsim4v30point;
namespace bsim4 = tevo::bsim4;
using d1 = tevo::autodiff::dual<1>;
enum { D = bsim4v30::drain, G = bsim4v30::gate, S = bsim4v30::source, B = bsim4v30::bulk,
       DP = bsim4v30::drainp, SP = bsim4v30::sourcep, GP = bsim4v30::gatep,
       GM = bsim4v30::gatem, DB = bsim4v30::drainb, SB = bsim4v30::sourceb,
       BP = bsim4v30::bulkp };
constexpr int nodes = 11;

// An instance of M set up by initDC.
template <class M> std::unique_ptr<M> device(const std::vector<prop>& given = {}) {
  auto m = make<M>(given, "M1");
  tevo_test::log_capture quiet;
  m->initDC();
  return m;
}

// Node voltages: every internal node on its terminal, all off ground by the offset.
values bias(double vgs, double vds, double vbs, double offset = 0.4) {
  values v(nodes);
  v[SP] = v[S] = offset;
  v[DP] = v[D] = offset + vds;
  v[GP] = v[GM] = v[G] = offset + vgs;
  v[BP] = v[DB] = v[SB] = v[B] = offset + vbs;
  return v;
}

// The quantities of each instance's last evaluation through evaluate: an instance has them
// only until its thread evaluates another.
std::map<const bsim4v30*, bsim4v30point>& kept() {
  static std::map<const bsim4v30*, bsim4v30point> points;
  return points;
}
void evaluate(bsim4v30& m, const values& v) {
  evaluateAsHB(m, v);
  if (const bsim4v30point* p = m.lastPoint()) kept()[&m] = *p;
}
const bsim4v30point& at(const bsim4v30& m) {
  if (const bsim4v30point* p = m.lastPoint()) return *p;
  return kept().at(&m);
}

// The place of probe k among the partials of a dual over P probes: the channel's three
// (drainp, gatep, bulkp), the inner nodes' six (those and gatem, sourceb, drainb); -1 outside.
int placeOf(int P, int k) {
  static const int inner[10] = {0, 1, 2, -1, 3, 4, 5, -1, -1, -1};
  if (P == 3) return k < 3 ? k : -1;
  return inner[k];
}

// ---- entry and junctions ---------------------------------------------------------------------

// vds = 0 is mode +1 with Vds = 0 and Vbs = vbs; vds < 0 exchanges, Vbs = vbd.
TEST(Bsim4Entry, Mode) {
  auto m = device<bsim4v30nMOS>();
  evaluate(*m, bias(1.2, 0, -0.3));
  EXPECT_EQ(1, at(*m).mode);
  EXPECT_EQ(0, at(*m).Vds.value);
  EXPECT_DOUBLE_EQ(-0.3, at(*m).Vbs.value);
  evaluate(*m, bias(1.2, -0.5, -0.3));
  EXPECT_EQ(-1, at(*m).mode);
  EXPECT_DOUBLE_EQ(0.5, at(*m).Vds.value);
  EXPECT_DOUBLE_EQ(0.2, at(*m).Vbs.value);
  // a p-channel device with V(drainp) below V(sourcep) runs in mode +1
  auto p = device<bsim4v30pMOS>();
  evaluate(*p, bias(-1.2, -0.5, 0.3));
  EXPECT_EQ(1, at(*p).mode);
  EXPECT_DOUBLE_EQ(0.5, at(*p).Vds.value);
}

// Vbseff stays between vbsc and 0.95 phi for every bulk bias.
TEST(Bsim4Entry, EffectiveBulkBiasWithinItsBounds) {
  for (double K2 : {-99.0, -0.2}) {
    auto m = device<bsim4v30nMOS>({{"K2", K2}, {"K1", K2 == -99.0 ? -99.0 : 0.6}});
    for (double vbs : {-60.0, -30.0, -5.0, -1.0, 0.0, 0.3, 0.8, 3.0, 20.0}) {
      evaluate(*m, bias(-1, 0.1, vbs));
      double Vbseff = at(*m).Vbseff.value;
      EXPECT_GT(Vbseff, m->values().vbsc) << vbs;
      EXPECT_LT(Vbseff, 0.95 * m->values().phi) << vbs;
    }
  }
}

// The poly-silicon depletion sets in at vgs = vfb + phi without a step in Vgs_eff or its slope.
TEST(Bsim4Entry, PolyDepletionContinuousAtItsOnset) {
  auto m = device<bsim4v30nMOS>({{"NGATE", 5e19}});
  double onset = m->values().vfb + m->values().phi, h = 1e-9, value[2], slope[2];
  for (int k = 0; k < 2; k++) {
    evaluate(*m, bias(onset + (k ? h : -h), 0.5, -0.5));
    value[k] = at(*m).Vgs_eff.value;
    slope[k] = at(*m).Vgs_eff.partial[bsim4v30::pGatep];
  }
  EXPECT_NEAR(value[0], value[1], 2.5 * h);
  EXPECT_NEAR(slope[0], slope[1], 1e-6);
  // at the onset itself the formula's correction is 0
  evaluate(*m, bias(onset, 0.5, -0.5));
  EXPECT_DOUBLE_EQ(onset, at(*m).Vgs_eff.value);
}

// Without area and perimeter (AS 0, PS at or below weffCJ, so that the perimeter less the gate
// edge is 0 or negative) the saturation current is 1e-14 A; strongly reversed, dioMod 1 gives
// (MIN_EXP - 1) Isbs + gmin V.
TEST(Bsim4Junctions, DefaultSaturationCurrentAndReverseFloor) {
  for (double PS : {6e-6, 1e-6}) {
    auto m = device<bsim4v30nMOS>({{"AS", 0}, {"PS", PS}, {"GMIN", 1e-10}});
    ASSERT_EQ(0, m->values().Aseff);
    ASSERT_LE(m->values().Pseff, 0) << PS;
    EXPECT_EQ(1e-14, m->values().Isbs);
    evaluate(*m, bias(-1, 0, -2));
    EXPECT_DOUBLE_EQ(-0.9999999999999983 * 1e-14 + 1e-10 * -2, at(*m).Ibs.value);
    EXPECT_DOUBLE_EQ(1e-10, at(*m).Ibs.partial[placeOf(6, bsim4v30::pBulkp)]);
  }
  // no saturation current at all: gmin alone
  auto z = device<bsim4v30nMOS>({{"JSS", 0}, {"JSWS", 0}, {"JSWGS", 0}, {"GMIN", 1e-10}});
  evaluate(*z, bias(-1, 0, 0.4));
  EXPECT_DOUBLE_EQ(1e-10 * 0.4, at(*z).Ibs.value);
}

// The drain junction's forward current at the device temperature, with the drain's own emission
// coefficient NJD (the source's NJS apart): Isbd (exp(vbd / (Vtm NJD)) - 1) + gmin vbd.
TEST(Bsim4Junctions, DrainEmissionCoefficientAtTemperature) {
  struct row {
    double TEMP, NJD, vbd;
  };
  for (const row& r : {row{127, 2, 0.5}, row{-13, 0.8, 0.3}, row{27, 1.5, 0.4}}) {
    SCOPED_TRACE(r.TEMP);
    auto m = device<bsim4v30nMOS>({{"TEMP", r.TEMP}, {"NJD", r.NJD}, {"NJS", 1.2},
                                   {"GMIN", 1e-10}});
    const double Vtm = (r.TEMP + 273.15) * 8.617087e-05, Isbd = 1.2e-11 * m->values().jsd_t;
    evaluate(*m, bias(-1, 0.1, r.vbd + 0.1));
    expectClose(Isbd * (std::exp(r.vbd / (Vtm * r.NJD)) - 1) + 1e-10 * r.vbd, at(*m).Ibd.value,
                1e-12, "Ibd");
  }
}

// Every diode model meets itself at its switch points, in value and slope; rbodyMod 1 takes the
// junction biases from sourceb and drainb.
TEST(Bsim4Junctions, DiodeModelsJoin) {
  for (double dio : {1.0, 2.0}) {
    SCOPED_TRACE(dio);
    auto m = device<bsim4v30nMOS>({{"DIOMOD", dio}, {"IJTHSFWD", 1e-3}, {"IJTHSREV", 1e-3},
                                   {"BVS", 3}, {"AS", 1e-9}});
    std::vector<double> joins = {m->values().vjsmFwd};
    if (dio == 2) joins.push_back(m->values().vjsmRev);
    for (double vj : joins) {
      double I[2], g[2], h = 1e-8;
      for (int k = 0; k < 2; k++) {
        evaluate(*m, bias(-1, 0, vj + (k ? h : -h)));
        I[k] = at(*m).Ibs.value;
        g[k] = at(*m).Ibs.partial[placeOf(6, bsim4v30::pBulkp)];
      }
      EXPECT_NEAR(I[0], I[1], 1e-5 * std::fabs(I[0]) + 4 * h * std::fabs(g[0])) << vj;
      EXPECT_NEAR(g[0], g[1], 1e-4 * std::fabs(g[0])) << vj;
    }
  }
  auto r = device<bsim4v30nMOS>({{"RBODYMOD", 1}});
  values v = bias(-1, 0.2, -0.5);
  v[SB] = v[SP] + 0.3;
  evaluate(*r, v);
  EXPECT_DOUBLE_EQ(0.3, at(*r).vbs_jct.value);
  EXPECT_EQ(1, at(*r).vbs_jct.partial[placeOf(6, bsim4v30::pSourceb)]);
  EXPECT_EQ(0, at(*r).vbs_jct.partial[placeOf(6, bsim4v30::pBulkp)]);
}

// ---- the smooth limits ----------------------------------------------------------------------

// Each two-sided form at its switch point from both sides: the same value and slope.
TEST(Bsim4Limits, JoinInValueAndSlope) {
  struct limit {
    const char* name;
    double at, value, slope;
    std::function<d1(const d1&)> f;
  };
  const limit limits[] = {
      {"lt1 and n", -0.5, 0.5, 1, [](const d1& x) { return bsim4::lowerLimited(x); }},
      {"DIBL coefficient", 1e-4, 1e-4, 1, [](const d1& x) { return bsim4::diblLimited(x); }},
      {"Weff", 2e-8, 2e-8, 1, [](const d1& x) { return bsim4::widthLimited(x); }},
      {"Abulk0, Abulk", 0.1, 0.1, 1, [](const d1& x) { return bsim4::bulkLimited(x); }},
      {"keta factor", -0.9, 10, -100, [](const d1& x) { return bsim4::ketaFactor(x); }},
      {"DenomMob", -0.8, 0.2, 1, [](const d1& x) { return bsim4::mobilityDenominator(x); }},
      {"PvagTerm", -0.9, 0.1, 1, [](const d1& x) { return bsim4::pvagFactor(x); }},
  };
  for (const limit& l : limits) {
    SCOPED_TRACE(l.name);
    double h = 1e-9 * std::max(1e-8, std::fabs(l.at));
    for (double x : {l.at, l.at - h, std::nextafter(l.at, -INFINITY), l.at + h}) {
      d1 a(x);
      a.partial[0] = 1;
      d1 y = l.f(a);
      EXPECT_NEAR(l.value, y.value, 1e-6 * std::fabs(l.value));
      EXPECT_NEAR(l.slope, y.partial[0], 1e-6 * std::fabs(l.slope));
    }
  }
  // the boundary -0.9 belongs to the smooth form of PvagTerm, to the plain one of the keta factor
  EXPECT_DOUBLE_EQ((0.8 - 0.9) * (1 / (17 - 20 * 0.9)), bsim4::pvagFactor(-0.9));
  EXPECT_DOUBLE_EQ(1 / (1 - 0.9), bsim4::ketaFactor(-0.9));
  // theta: E / D below 34, the constant from 34 on
  EXPECT_EQ(1.7139084316226671e-15, bsim4::theta(34.0));
  EXPECT_DOUBLE_EQ(1 / (2 * bsim4::MIN_EXP), bsim4::theta(0.0));
}

// The saturation root 2 T2 / (T1 + T3) is (T1 - T3) / T0 to rounding, and T2 / T1 at T0 = 0.
TEST(Bsim4Limits, SaturationRoot) {
  struct root {
    double T0, T1, T2;
  };
  for (const root& r : {root{1.3, 2.1, 0.7}, root{0.2, 1.9, 0.4}, root{-0.4, 1.2, 0.9}}) {
    double T3 = std::sqrt(r.T1 * r.T1 - 2 * r.T0 * r.T2);
    EXPECT_NEAR((r.T1 - T3) / r.T0, bsim4::saturationRoot(r.T1, r.T2, T3), 1e-14);
  }
  EXPECT_DOUBLE_EQ(0.7 / 2.1, bsim4::saturationRoot(2.1, 0.7, 2.1));
}

// ---- threshold and channel ---------------------------------------------------------------------

TEST(Bsim4Channel, NoShortChannelLengthGivesTheFloorOfTheta) {
  auto m = device<bsim4v30nMOS>({{"DVT1", 0}});
  evaluate(*m, bias(1, 0.5, 0));
  EXPECT_DOUBLE_EQ(1 / (2 * 1.713908431e-15), at(*m).Theta0.value);
  EXPECT_EQ(0, at(*m).Theta0.partial[0]);
}

// Rds = 0 and Lambda = 1 (rdsMod 1, A1 0, A2 1) take the closed form; the general one otherwise.
TEST(Bsim4Channel, SaturationVoltage) {
  auto m = device<bsim4v30nMOS>({{"RDSMOD", 1}});
  evaluate(*m, bias(1.5, 1, -0.2));
  const bsim4v30point& p = at(*m);
  ASSERT_EQ(0, p.Rds.value);
  ASSERT_EQ(1, p.Lambda.value);
  double closed = p.EsatL.value * p.Vgst2Vtm.value *
                  (1 / (p.Abulk.value * p.EsatL.value + p.Vgst2Vtm.value));
  EXPECT_DOUBLE_EQ(closed, p.Vdsat.value);
  auto g = device<bsim4v30nMOS>({{"A1", 0.2}, {"A2", 0.8}});
  evaluate(*g, bias(1.5, 1, -0.2));
  const bsim4v30point& q = at(*g);
  double Abulk = q.Abulk.value, V = q.Vgst2Vtm.value, EsatL = q.EsatL.value;
  double L = q.Lambda.value, W = q.WVCoxRds.value;
  double T9 = Abulk * W, T0 = 2 * Abulk * (T9 - 1 + 1 / L);
  double T1 = V * (2 / L - 1) + Abulk * EsatL + 3 * V * T9, T2 = V * (EsatL + 2 * V * W);
  double T3 = std::sqrt(T1 * T1 - 2 * T0 * T2);
  EXPECT_NEAR((T1 - T3) / T0, q.Vdsat.value, 1e-12 * q.Vdsat.value);
}

// Vds = 0: no effective drain bias, switched-off channel-length modulation, no current.
TEST(Bsim4Channel, ZeroDrainBias) {
  auto m = device<bsim4v30nMOS>({{"ALPHA0", 1e-6}, {"ALPHA1", 1e-1}});
  evaluate(*m, bias(1.5, 0, -0.2));
  const bsim4v30point& p = at(*m);
  EXPECT_EQ(0, p.Vdseff.value);
  EXPECT_EQ(5.834617425e14, p.Cclm.value);
  EXPECT_EQ(5.834617425e14, p.VACLM.value);
  EXPECT_EQ(0, p.Ids.value);
  EXPECT_EQ(0, p.Isub.value);
  // with some drain bias both are there
  evaluate(*m, bias(1.5, 2, -0.2));
  EXPECT_GT(at(*m).Ids.value, 0);
  EXPECT_GT(at(*m).Isub.value, 0);
  EXPECT_LT(at(*m).VACLM.value, 1e3);
}

// Without an effective drain bias the gate-to-channel current splits in halves; a forward (or
// zero) drain junction bias switches GIDL off.
TEST(Bsim4Channel, TunnellingPartitionAndGidl) {
  auto m = device<bsim4v30nMOS>(
      {{"IGCMOD", 1}, {"AIGC", 1.36e-2}, {"BIGC", 1.71e-3}, {"AGIDL", 1e-3}, {"BGIDL", 1e9}});
  evaluate(*m, bias(1.5, 0, -0.2));
  const bsim4v30point& p = at(*m);
  ASSERT_GT(p.Igc.value, 1e-13);
  EXPECT_EQ(p.Igc.value / 2, p.Igcs.value);
  EXPECT_EQ(p.Igc.value / 2, p.Igcd.value);
  for (double vbs : {0.0, 0.3}) {
    evaluate(*m, bias(-1, 0, vbs));  // vbd = vbs: drain junction at 0 or forward
    EXPECT_EQ(0, at(*m).Igidl.value) << vbs;
    EXPECT_EQ(0, at(*m).Igisl.value) << vbs;
  }
  evaluate(*m, bias(-1, 2, -0.5));
  EXPECT_GT(at(*m).Igidl.value, 1e3 * at(*m).Igisl.value);
}

// ---- charges -------------------------------------------------------------------------------

// Qg + Qb + Qd + Qs = 0 after the assembly, with qgmid at rgateMod 3, in every charge model,
// partition and mode.
TEST(Bsim4Charges, Neutral) {
  for (double capmod : {0, 1, 2})
    for (double xpart : {0.0, 0.4, 0.5, 0.6})
      for (double rgate : {0, 3}) {
        auto m = device<bsim4v30nMOS>({{"CAPMOD", capmod}, {"XPART", xpart},
                                       {"RGATEMOD", rgate}, {"CGDL", 1e-10}, {"CGSL", 1e-10}});
        for (const values& v : {bias(1.5, 0.3, -0.5), bias(2.5, 3, 0), bias(2, -1, -1),
                                bias(-1, 0.5, -0.2), bias(0.4, 0.1, 0)}) {
          evaluate(*m, v);
          const bsim4v30point& p = at(*m);
          double q[] = {p.Qgate.value, p.Qdrain.value, p.Qsource.value, p.Qbulk.value,
                        p.qgmid.value};
          double sum = 0, size = 0;
          for (double x : q) sum += x, size += std::fabs(x);
          EXPECT_NEAR(0, sum, 1e-14 * size) << capmod << " " << xpart << " " << rgate;
          if (rgate == 0) {
            EXPECT_EQ(0, p.qgmid.value);
          }
          // the loaded charges: gatem holds qgmid, sourcep minus the others
          EXPECT_EQ(p.qgmid.value, held(*m, GM));
          EXPECT_NEAR(-(held(*m, GP) + held(*m, DP) + held(*m, BP) + held(*m, GM)), held(*m, SP),
                      1e-14 * size);
          for (int i : {D, G, S, B, DB, SB}) EXPECT_EQ(0, held(*m, i)) << i;
        }
      }
}

// XPART 0.5 exactly is the 50/50 partition; 0.5000001 is 0/100 and 0.4999999 40/60: in
// saturation of charge model 0 the drain charge is 0.5, 0 and 0.4 times -(2/3) CoxWL VgstCV.
TEST(Bsim4Charges, PartitionSelection) {
  double Qd[3];
  const double xparts[] = {0.5, 0.5000001, 0.4999999};
  for (int k = 0; k < 3; k++) {
    auto m = device<bsim4v30nMOS>({{"CAPMOD", 0}, {"XPART", xparts[k]}});
    evaluate(*m, bias(1.5, 3, 0));
    Qd[k] = at(*m).Qd.value;
  }
  ASSERT_LT(Qd[0], 0);
  EXPECT_EQ(0, Qd[1]);
  EXPECT_NEAR(0.8 * Qd[0], Qd[2], 1e-12 * std::fabs(Qd[0]));
  // in the smooth models the three partitions differ as well
  for (double capmod : {1, 2}) {
    double q[3];
    for (int k = 0; k < 3; k++) {
      auto m = device<bsim4v30nMOS>({{"CAPMOD", capmod}, {"XPART", xparts[k]}});
      evaluate(*m, bias(1.5, 0.3, 0));
      q[k] = at(*m).Qd.value;
    }
    EXPECT_NE(q[0], q[1]);
    EXPECT_NE(q[0], q[2]);
    EXPECT_NE(q[1], q[2]);
  }
}

// Vds = 0: the intrinsic drain and source charges are equal in both smooth models and every
// partition.
TEST(Bsim4Charges, ZeroDrainBiasSplitsEvenly) {
  for (double capmod : {1, 2})
    for (double xpart : {0.0, 0.4, 0.5, 0.6}) {
      auto m = device<bsim4v30nMOS>({{"CAPMOD", capmod}, {"XPART", xpart}});
      evaluate(*m, bias(1.5, 0, -0.3));
      const bsim4v30point& p = at(*m);
      EXPECT_NEAR(p.Qd.value, p.Qs.value, 1e-12 * std::fabs(p.Qd.value))
          << capmod << " " << xpart;
    }
}

// The capacitance dQi / dVj of terminal i's charge by terminal j's voltage (D, G, S, B), summed
// over the nodes of each terminal, from the last evaluation.
double terminalCapacitance(const bsim4v30& m, int i, int j) {
  static const std::vector<int> of[] = {{D, DP}, {G, GP, GM}, {S, SP}, {B, BP, DB, SB}};
  double c = 0;
  for (int a : of[i])
    for (int b : of[j]) c += m.dynamicJacobian[a][b];
  return c;
}

// Charge model 1 in saturation (L 1 um, W 10 um, NDEP 1.7e17, vgs 0.9, vds 0.8, vbs 0, AbulkCV
// 1.40 there), each partition: the gate, drain and bulk columns of the terminal capacitances,
// overlaps and junctions included. Worked from the model's charges on the evaluation's Vgst, n
// and Abulk0: Qg = -(Qinv + Qacc + Qsub0 + dQsub), Qb = Qacc + Qsub0 + dQsub, with
// Qinv = -CoxWL (Vg - A V / 2 + (A V)^2 / D) and dQsub = CoxWL (1 - A) (V / 2 - A V^2 / D),
// D = 12 (Vg - A V / 2), Vg = VgsteffCV, A = AbulkCV, V = VdseffCV.
TEST(Bsim4Charges, OxideModelCapacitancesInSaturation) {
  struct row {
    double xpart;
    double C[3][3];  // [column g, d, b][row g, d, b]
  };
  const row rows[] = {
      {0.4,
       {{1.111004068316469e-13, -4.221446749717532e-14, -1.139117385195762e-14},
        {-1.147650835205031e-14, 2.089500482947857e-14, -9.430155932368117e-15},
        {-9.610087421732946e-15, -1.384692104127069e-14, 4.209180719460813e-14}}},
      {0.5,
       {{1.111004068316469e-13, -4.985461648984464e-14, -1.139117385195762e-14},
        {-1.147650835205031e-14, 2.087877098128589e-14, -9.430155932368117e-15},
        {-9.610087421732946e-15, -1.494797669692468e-14, 4.209180719460813e-14}}},
      {0.6,
       {{1.111004068316469e-13, -1.160249552862990e-14, -1.139117385195762e-14},
        {-1.147650835205031e-14, 2.093455759454520e-14, -9.430155932368117e-15},
        {-9.610087421732946e-15, -9.435955597188209e-15, 4.209180719460813e-14}}},
  };
  const int terminal[3] = {1, 0, 3};  // g, d, b
  const char* name = "gdb";
  for (const row& r : rows) {
    auto m = device<bsim4v30nMOS>({{"CAPMOD", 1}, {"XPART", r.xpart}, {"L", 1e-6}, {"W", 10e-6},
                                   {"NDEP", 1.7e17}, {"RGATEMOD", 0}});
    evaluate(*m, bias(0.9, 0.8, 0));
    for (int j = 0; j < 3; j++)
      for (int i = 0; i < 3; i++)
        expectClose(r.C[j][i], terminalCapacitance(*m, terminal[i], terminal[j]), 1e-12,
                    "C" + std::string{name[i], name[j]} + " at XPART " + number(r.xpart));
  }
}

// Two fingers of the width of one double the overlap charges.
TEST(Bsim4Charges, FingersScaleTheOverlap) {
  for (double capmod : {0, 2}) {
    auto one = device<bsim4v30nMOS>({{"CAPMOD", capmod}, {"CGSL", 1e-10}, {"CGDL", 1e-10}});
    auto two = device<bsim4v30nMOS>(
        {{"CAPMOD", capmod}, {"CGSL", 1e-10}, {"CGDL", 1e-10}, {"NF", 2}, {"W", 12e-6}});
    evaluate(*one, bias(1, 0.6, -0.3));
    evaluate(*two, bias(1, 0.6, -0.3));
    expectClose(2 * at(*one).Qgdo.value, at(*two).Qgdo.value, 1e-12, "Qgdo");
    expectClose(2 * at(*one).Qgso.value, at(*two).Qgso.value, 1e-12, "Qgso");
  }
}

// Without an intrinsic charge model the node charges are the junction and overlap charges.
TEST(Bsim4Charges, WithoutIntrinsicCharges) {
  auto m = device<bsim4v30nMOS>({{"XPART", -0.1}, {"CAPMOD", 0}});
  evaluate(*m, bias(1.2, 0.7, -0.4));
  const bsim4v30point& p = at(*m);
  EXPECT_EQ(0, p.Qg.value);
  EXPECT_EQ(0, p.Qinv);
  double qg = m->values().cgdo * 0.5 + m->values().cgso * 1.2 + m->values().cgbo * 1.6;
  expectClose(qg, p.Qgate.value, 1e-13, "Qgate");
}

// With rgateMod 3 the gate keeps its overlap capacitance: the mid gate holds it, as a function
// of its own bias (cgso + cgdo + cgbo in charge model 0), and the capacitance of all gate nodes
// together is rgateMod 2's, where gatep holds the overlap charges.
TEST(Bsim4Charges, MidGateHoldsTheOverlap) {
  for (double capmod : {0, 2}) {
    const std::vector<prop> base = {{"CAPMOD", capmod}, {"RSHG", 15}, {"XRCRG1", 10},
                                    {"CGDL", 1e-10},    {"CGSL", 1e-10}, {"CGBO", 1e-10}};
    auto two = device<bsim4v30nMOS>(merged(base, {{"RGATEMOD", 2}}));
    auto three = device<bsim4v30nMOS>(merged(base, {{"RGATEMOD", 3}}));
    for (const values& v : {bias(1.5, 0.8, -0.3), bias(0.2, 1.5, -0.6), bias(-0.8, 0.3, 0)}) {
      evaluate(*two, v);
      evaluate(*three, v);
      auto gateCapacitance = [](const bsim4v30& m, std::initializer_list<int> rows) {
        double c = 0;
        for (int i : rows)
          for (int j : {G, GM, GP}) c += m.dynamicJacobian[i][j];
        return c;
      };
      const double C2 = gateCapacitance(*two, {G, GM, GP});
      ASSERT_GT(C2, 0);
      expectClose(C2, gateCapacitance(*three, {G, GM, GP}), 1e-12, "gate " + number(capmod));
      if (capmod == 0) {
        // of the mid gate's own bias: a capacitance of gatem, none by gatep
        const bsim4v30& m = *three;
        expectClose(m.values().cgso + m.values().cgdo + m.values().cgbo, m.dynamicJacobian[GM][GM],
                    1e-12, "mid gate");
        EXPECT_EQ(0, m.dynamicJacobian[GM][GP]);
      }
      double sum = 0;
      for (int i = 0; i < nodes; i++) sum += held(*three, i);
      EXPECT_NEAR(0, sum, 1e-14 * std::fabs(held(*three, GP)));
    }
  }
}

// With rbodyMod 1 and large body resistances each junction capacitance lies between its inner
// node and its body node: at zero junction bias the sum of its bottom, sidewall and gate-edge
// capacitances, in drainb's row and column with drainp's counterpart, none on sourcep; the
// node charges sum to zero.
TEST(Bsim4Charges, BodyNodesHoldTheJunctions) {
  for (double rgate : {0, 3}) {
    auto m = device<bsim4v30nMOS>(
        {{"RBODYMOD", 1}, {"RBPD", 1e6}, {"RBPS", 1e6}, {"RBDB", 1e6}, {"RBSB", 1e6},
         {"RBPB", 1e6}, {"AD", 1e-12}, {"PD", 4e-6}, {"AS", 1e-12}, {"PS", 4e-6},
         {"RGATEMOD", rgate}, {"RSHG", 15}});
    values v = bias(1.2, 0.8, -0.3);
    v[DB] = v[DP];  // the drain junction at zero bias
    evaluate(*m, v);
    const bsim4v30point& p = at(*m);
    const double Cbd = m->values().cjd_t * m->values().Adeff +
                       m->values().cjswd_t * m->values().Pdeff +
                       m->values().cjswgd_t * m->values().weffCJ;
    ASSERT_GT(Cbd, 0);
    expectClose(Cbd, m->dynamicJacobian[DB][DB], 1e-12, "drainb");
    expectClose(-Cbd, m->dynamicJacobian[DP][DB], 1e-12, "drainp by drainb");
    EXPECT_EQ(0, m->dynamicJacobian[SP][DB]);
    EXPECT_EQ(p.Qbd.value, held(*m, DB));
    EXPECT_EQ(p.Qbs.value, held(*m, SB));
    EXPECT_LT(p.Qbs.value, 0);
    double sum = 0, size = 0;
    for (int i = 0; i < nodes; i++) sum += held(*m, i), size += std::fabs(held(*m, i));
    EXPECT_NEAR(0, sum, 1e-14 * size);
  }
}

// ---- loading -------------------------------------------------------------------------------

// The selectors and parameters of one configuration of the device.
struct configuration {
  const char* what;
  std::vector<prop> given;
};

// A modest series resistance everywhere (no tie of 1000 S): rdsMod 1, the gate network of
// rgateMod 3 with RSHG, the substrate network.
const std::vector<prop> untied = {{"RDSMOD", 1}, {"RSH", 10}, {"NRS", 1}, {"NRD", 1},
                                  {"RGATEMOD", 3}, {"RSHG", 15}, {"RBODYMOD", 1}};
// Gate tunnelling with the coefficients of later BSIM4 versions (the defaults, 0.43 and the like,
// leave the exponent near -900 and the currents below 1e-20 A), GIDL, substrate current, poly
// depletion, overlap charges, and the optional terms of the channel current.
const std::vector<prop> leaky = {{"IGCMOD", 1}, {"IGBMOD", 1}, {"AIGC", 1.36e-2},
                                 {"BIGC", 1.71e-3}, {"CIGC", 0.075}, {"AIGSD", 1.36e-2},
                                 {"BIGSD", 1.71e-3}, {"CIGSD", 0.075}, {"AIGBACC", 1.36e-2},
                                 {"BIGBACC", 1.71e-3}, {"CIGBACC", 0.075}, {"AIGBINV", 1.11e-2},
                                 {"BIGBINV", 9.49e-4}, {"CIGBINV", 6e-3}, {"AGIDL", 1e-3},
                                 {"BGIDL", 1e9},
                                 {"ALPHA0", 1e-6}, {"ALPHA1", 0.1}, {"NGATE", 5e19},
                                 {"CGDL", 1e-10}, {"CGSL", 1e-10}, {"PVAG", 0.5},
                                 {"A1", 0.2}, {"A2", 0.8}, {"PDITS", 0.1}, {"PDITSD", 0.2},
                                 {"FPROUT", 0.1}, {"DVTP0", 1e-8}, {"DVTP1", 0.1}};

std::vector<configuration> configurations() {
  std::vector<configuration> c = {
      {"defaults", {}},
      {"untied, leaky", merged(untied, leaky)},
      {"untied, leaky, capMod 0", merged(merged(untied, leaky), {{"CAPMOD", 0}, {"XPART", 0.6}})},
      {"untied, leaky, capMod 1", merged(merged(untied, leaky), {{"CAPMOD", 1}, {"XPART", 0.5}})},
      {"rgateMod 1, mobMod 1, dioMod 2", {{"RGATEMOD", 1}, {"RSHG", 15}, {"MOBMOD", 1},
                                           {"DIOMOD", 2}, {"IGBMOD", 1}}},
      {"rgateMod 0, mobMod 2, dioMod 0", {{"RGATEMOD", 0}, {"MOBMOD", 2}, {"DIOMOD", 0},
                                           {"IGCMOD", 1}, {"NF", 3}}},
      {"rgateMod 0.5, LAMBDA, VTL", merged(untied, {{"RGATEMOD", 0.5}, {"LAMBDA", 1e-10},
                                                  {"VTL", 2e5}, {"XPART", 0}})},
  };
  return c;
}

// Bias points of both modes around a source 0.2 to 0.6 V off ground, for a device of the given
// channel type, the gate from lowest to 3 V above the source; every other node a few millivolts
// off the node it is tied to.
drawer mosBias(double type, double lowest = -1) {
  return [type, lowest](std::mt19937& gen) {
    values v(nodes);
    double s = uniform(gen, 0.2, 0.6);
    v[SP] = s;
    v[DP] = s + type * uniform(gen, -2.5, 2.5);
    v[GP] = s + type * uniform(gen, lowest, 3);
    v[BP] = s + type * uniform(gen, -2, 0.3);
    auto near = [&gen](double x) { return x + uniform(gen, -0.01, 0.01); };
    v[D] = near(v[DP]);
    v[S] = near(v[SP]);
    v[GM] = near(v[GP]);
    v[G] = near(v[GM]);
    v[DB] = near(v[BP]);
    v[SB] = near(v[BP]);
    v[B] = near(v[BP]);
    return v;
  };
}

// The quantities of point as functions of the node voltages: values and partials by probe.
// A charge, a sum of terms that may cancel, takes the size of those terms as its scale.
struct quantity {
  const char* name;
  std::function<double(const bsim4v30point&)> value;
  std::function<double(const bsim4v30point&, int)> partial;  // by probe k
  bool charge;
};

// the partials of a quantity's number type (a vector of them may hold a spare lane)
template <class X> struct partialCount;
template <int P> struct partialCount<tevo::autodiff::dual<P>> {
  static constexpr int value = P;
};
template <int P> struct partialCount<tevo::packed::vdual<P>> {
  static constexpr int value = P;
};

template <class X> quantity of(const char* name, X bsim4v30point::*x, bool charge = false) {
  constexpr int P = partialCount<X>::value;
  return {name, [x](const bsim4v30point& p) { return (p.*x).value; },
          [x](const bsim4v30point& p, int k) {
            int i = placeOf(P, k);
            return i < 0 ? 0.0 : (p.*x).partial[i];
          },
          charge};
}

double chargeScale(const bsim4v30point& p) {
  return std::fabs(p.Qg.value) + std::fabs(p.Qb.value) + std::fabs(p.Qd.value) +
         std::fabs(p.Qs.value) + std::fabs(p.Qgate.value) + std::fabs(p.Qdrain.value) +
         std::fabs(p.Qbulk.value) + std::fabs(p.Qgdo.value) + std::fabs(p.Qgso.value);
}

const std::vector<quantity>& quantities() {
  using P = bsim4v30point;
  static const std::vector<quantity> q = {
      of("Ibs", &P::Ibs),       of("Ibd", &P::Ibd),         of("Vbseff", &P::Vbseff),
      of("Vgs_eff", &P::Vgs_eff), of("Vth", &P::Vth),       of("n", &P::n),
      of("Vgsteff", &P::Vgsteff), of("Abulk", &P::Abulk),   of("ueff", &P::ueff),
      of("Vdsat", &P::Vdsat),   of("Vdseff", &P::Vdseff),   of("Idl", &P::Idl),
      of("VACLM", &P::VACLM),   of("VADIBL", &P::VADIBL),   of("Ids", &P::Ids),
      of("Isub", &P::Isub),     of("gcrg", &P::gcrg),       of("gstot", &P::gstot),
      of("gdtot", &P::gdtot),   of("Igidl", &P::Igidl),     of("Igisl", &P::Igisl),
      of("Igcs", &P::Igcs),     of("Igcd", &P::Igcd),       of("Igs", &P::Igs),
      of("Igd", &P::Igd),       of("Igb", &P::Igb),         of("Qg", &P::Qg, true),
      of("Qb", &P::Qb, true),   of("Qd", &P::Qd, true),     of("Qbs", &P::Qbs),
      of("Qbd", &P::Qbd),       of("Qgate", &P::Qgate, true), of("Qdrain", &P::Qdrain, true),
      of("Qbulk", &P::Qbulk, true)};
  return q;
}

// Each quantity's partials against central differences of its value by the probes' nodes, at
// the steps h and 2h. Where the two differences disagree the value is not smooth enough there to
// judge (the rounding of ln(1 + exp(x)) deep below threshold, a region boundary, a sum that
// cancels): the entry is left out and counted, and the caller sees how many were judged.
struct tally {
  int judged = 0, skipped = 0;
};

void checkQuantities(bsim4v30& m, const values& v, tally& t, double rel = 1e-5) {
  std::string where = "at";
  for (double x : v) where += " " + number(x);
  SCOPED_TRACE(where);
  evaluate(m, v);
  const bsim4v30point p0 = at(m);
  for (int k = 0; k < 10; k++) {
    int x = bsim4v30::probes[k].x;
    double h = 1e-6 * std::max(1.0, std::fabs(v[x]));
    bsim4v30point p[4];  // at -2h, -h, h, 2h
    bool sameMode = true;
    const double steps[4] = {-2 * h, -h, h, 2 * h};
    for (int s = 0; s < 4; s++) {
      values w = v;
      w[x] += steps[s];
      evaluate(m, w);
      p[s] = at(m);
      sameMode = sameMode && p[s].mode == p0.mode;
    }
    if (!sameMode) continue;
    for (const quantity& q : quantities()) {
      double fd1 = (q.value(p[2]) - q.value(p[1])) / (2 * h);
      double fd2 = (q.value(p[3]) - q.value(p[0])) / (4 * h);
      double d = q.partial(p0, k), size = std::max(std::fabs(fd1), std::fabs(d));
      // the rounding of the value itself, over the step
      // below threshold ln(1 + exp(x)) gives Vgsteff to some eps Vtm only, and what follows
      // from it to that share of its value
      double scale = std::max(std::fabs(q.value(p[0])), std::fabs(q.value(p[3])));
      if (q.charge) scale = std::max(scale, chargeScale(p0));
      scale *= std::max(1.0, m.values().Vtm / p0.Vgsteff.value);
      double noise = 1e3 * 2.2e-16 * scale / h;
      if (std::fabs(fd1 - fd2) > 1e-6 * size + noise + 1e-300) {
        t.skipped++;
        continue;
      }
      t.judged++;
      EXPECT_NEAR(d, fd1, rel * size + noise + 1e-300) << q.name << " by probe " << k;
    }
  }
}

TEST(Bsim4Derivatives, EveryQuantityAgainstFiniteDifferences) {
  for (const configuration& c : configurations()) {
    SCOPED_TRACE(c.what);
    for (double type : {1.0, -1.0}) {
      std::vector<prop> given = c.given;
      if (type < 0) given.push_back({"VTH0", -0.6});
      std::unique_ptr<bsim4v30> m;
      if (type > 0)
        m = device<bsim4v30nMOS>(given);
      else
        m = device<bsim4v30pMOS>(given);
      std::mt19937 gen(11);
      drawer draw = mosBias(type, -0.3);
      tally t;
      for (int i = 0; i < 20; i++) checkQuantities(*m, draw(gen), t);
      EXPECT_GT(t.judged, 3 * t.skipped) << t.judged << " judged, " << t.skipped << " not";
    }
  }
}

TEST(Bsim4Derivatives, EveryStampAgainstFiniteDifferences) {
  for (const configuration& c : configurations()) {
    SCOPED_TRACE(c.what);
    tevo_test::log_capture quiet;
    // Steps of 1e-6: the gate-bulk tunnelling current, some 1e-21 A, rounds in its sums beyond
    // what a step of 1e-7 can resolve, and with the ties of the switched-off networks merged no
    // large entry shares its rows (bulk, gatep).
    auto n = make<bsim4v30nMOS>(c.given);
    checkDerivatives(*n, mosBias(1), 8, 1e-5, 1e-6);
    auto p = make<bsim4v30pMOS>(merged(c.given, {{"VTH0", -0.6}}));
    checkDerivatives(*p, mosBias(-1), 8, 1e-5, 1e-6);
  }
}

// The gate network's inner nodes are tied to the gate (gMin stepping leaves them unloaded) where
// they are nodes of their own; no other inner node is, and with rgateMod 0 they are the gate.
TEST(Bsim4Loading, GateNetworkNodesTiedToTheGate) {
  const struct {
    double rgateMod;
    bool gatep, gatem;
  } rows[] = {{0, false, false}, {1, true, true}, {2, true, true}, {3, true, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.rgateMod);
    auto m = device<bsim4v30nMOS>({{"RGATEMOD", r.rgateMod}, {"RSHG", 10}, {"RDSMOD", 1},
                                   {"RBODYMOD", 1}});
    EXPECT_EQ(r.gatep, m->getNode(GP)->getTied());
    EXPECT_EQ(r.gatem, m->getNode(GM)->getTied());
    for (int i : {D, G, S, B, DP, SP, DB, SB, BP}) EXPECT_FALSE(m->getNode(i)->getTied()) << i;
  }
}

// Every row of both Jacobians sums to 0, and so do the right-hand side and the node vectors,
// for every configuration, both modes and both types.
TEST(Bsim4Loading, RowsAndVectorsSumToZero) {
  for (const configuration& c : configurations())
    for (double type : {1.0, -1.0}) {
      SCOPED_TRACE(std::string(c.what) + (type > 0 ? " n" : " p"));
      std::unique_ptr<bsim4v30> m;
      if (type > 0)
        m = device<bsim4v30nMOS>(c.given);
      else
        m = device<bsim4v30pMOS>(merged(c.given, {{"VTH0", -0.6}}));
      std::mt19937 gen(5);
      drawer draw = mosBias(type);
      for (int k = 0; k < 10; k++) {
        values v = draw(gen);
        for (int hb : {0, 1}) {
          tevo_test::setVoltages(*m, v);
          m->restartDC();
          m->hbActive = hb;
          m->acActive = 1;
          m->trActive = 1 - hb;
          m->calcDC();
          // floor: the rounding of the terms summed into an entry (1000 S ties over volts; charges
          // of some 1e-13 C)
          auto expectSum = [](auto x, double floor, const char* what) {
            double sum = 0, size = 0;
            for (int i = 0; i < nodes; i++) sum += x[i], size += std::fabs(x[i]);
            EXPECT_NEAR(0, sum, 1e-13 * size + floor) << what;
          };
          for (int i = 0; i < nodes; i++) {
            expectSum(m->staticJacobian[i], 0, "a static Jacobian row");
            expectSum(m->dynamicJacobian[i], 0, "a dynamic Jacobian row");
          }
          expectSum(m->nodeCurrent, 1e-11, "the right-hand side");
          expectSum(m->currentProduct, 1e-11, "the conductance-voltage vector");
          expectSum(m->nodeCharge, 1e-26, "the node charges");
          expectSum(m->chargeProduct, 1e-26, "the capacitance-voltage vector");
        }
      }
    }
}

// rdsMod 0 merges drain and source with their inner nodes, rgateMod 0 the gate with gatem and
// gatem with gatep, rbodyMod 0 bulk, sourceb and drainb with bulkp: each on its terminal's net,
// with nothing stamped between merged nodes (no current across a millivolt between them) and no
// noise.
TEST(Bsim4Loading, SwitchedOffNetworksMergeTheirNodes) {
  auto m = device<bsim4v30nMOS>({{"RGATEMOD", 0}});
  const struct {
    int terminal, inner;
  } merged[] = {{D, DP}, {S, SP}, {G, GM}, {G, GP}, {B, BP}, {B, SB}, {B, DB}};
  for (const auto& k : merged)
    EXPECT_STREQ(m->getNode(k.terminal)->getName(), m->getNode(k.inner)->getName()) << k.inner;
  values v = bias(1, 0.5, -0.3);
  v[D] += 1e-3;
  evaluate(*m, v);
  for (const auto& k : merged) {
    EXPECT_EQ(0, m->staticJacobian[k.terminal][k.inner]) << k.inner;
    EXPECT_EQ(0, m->staticJacobian[k.inner][k.terminal]) << k.inner;
  }
  EXPECT_EQ(0, m->staticJacobian[D][D]);
  EXPECT_EQ(0, m->staticJacobian[GM][GM]);
  EXPECT_EQ(0, drawn(*m, D));
  EXPECT_EQ(0, m->whiteNoise[D][DP]);
  EXPECT_EQ(0, m->whiteNoise[SP][S]);
}

// With the networks on, an absent resistance merges its nodes too: the electrode without RSHG
// (rgateMod 1: gate, gatem and gatep one node), body resistances below 1 mOhm (RBPS and RBSB:
// sourceb, bulkp and bulk one node); RBPB between bulk and bulkp, merged by those two, loads
// nothing, while RBPD and RBDB keep drainb apart.
TEST(Bsim4Loading, AbsentResistancesOfNetworksMergeTheirNodes) {
  tevo_test::log_capture quiet;  // the electrode's reset is reported
  auto m = device<bsim4v30nMOS>(
      {{"RGATEMOD", 1}, {"RSHG", 0}, {"RBODYMOD", 1}, {"RBPS", 0}, {"RBSB", 5e-4}});
  const struct {
    int a, b;
    bool one;
  } pairs[] = {{G, GM, true},  {G, GP, true},  {B, SB, true},
               {B, BP, true},  {B, DB, false}, {DB, BP, false}};
  for (const auto& k : pairs)
    EXPECT_EQ(k.one, std::string(m->getNode(k.a)->getName()) == m->getNode(k.b)->getName())
        << k.a << " " << k.b;
  values v = bias(1, 0.5, -0.3);
  v[G] += 1e-3;
  v[B] += 1e-3;
  evaluate(*m, v);
  for (const auto& k : pairs)
    if (k.one) {
      EXPECT_EQ(0, m->staticJacobian[k.a][k.b]) << k.a << " " << k.b;
    }
  EXPECT_EQ(0, drawn(*m, G));
  EXPECT_LT(m->staticJacobian[B][DB], 0);  // RBDB, present
}

// ---- modes and channel types ---------------------------------------------------------------

// Exchanging drain and source of a symmetric device with substrate current and GIDL mirrors
// every terminal current and node charge (the mended reverse mode), in every charge model,
// without networks, with the diffusion resistances and the gate resistance of rgateMod 2, and
// with the mid gate of rgateMod 3, the substrate network and gate tunnelling (the split of Igc
// between source and drain, the mid-gate and junction charges on their own nodes).
TEST(Bsim4Modes, ExchangeMirrors) {
  const std::vector<prop> base = {{"ALPHA0", 1e-6}, {"ALPHA1", 0.1}, {"AGIDL", 1e-3},
                                  {"BGIDL", 1e9},   {"CGDL", 1e-10}, {"CGSL", 1e-10}};
  const configuration sets[] = {
      {"no networks", {}},
      {"rdsMod 1, rgateMod 2", merged(untied, {{"RGATEMOD", 2}, {"XRCRG1", 10}, {"RBODYMOD", 0}})},
      {"rgateMod 3, rbodyMod 1, tunnelling",
       merged(merged(untied, leaky), {{"AIGC", 8e-3}, {"AIGSD", 8e-3}, {"DLCIG", 1e-8},
                                  {"RBPS", 500}, {"RBPD", 500}, {"RBSB", 2000}, {"RBDB", 2000}})},
  };
  for (double capmod : {0, 1, 2})
    for (const configuration& set : sets) {
      SCOPED_TRACE(std::string(set.what) + ", capMod " + number(capmod));
      const std::vector<prop> given = merged(merged(base, set.given), {{"CAPMOD", capmod}});
      auto a = device<bsim4v30nMOS>(given), b = device<bsim4v30nMOS>(given);
      for (const values& va : {bias(2.4, 1.2, -0.3), bias(0.3, 2.5, -0.8), bias(-1, 2.5, -0.5)}) {
        values vb = va;
        std::swap(vb[DP], vb[SP]);
        std::swap(vb[D], vb[S]);
        std::swap(vb[DB], vb[SB]);
        evaluate(*a, va);
        evaluate(*b, vb);
        ASSERT_EQ(1, at(*a).mode);
        ASSERT_EQ(-1, at(*b).mode);
        const int mirror[nodes] = {S, G, D, B, SP, DP, GP, GM, SB, DB, BP};
        for (int i = 0; i < nodes; i++) {
          double x = drawn(*a, i), y = drawn(*b, mirror[i]);
          EXPECT_NEAR(x, y, 1e-12 * std::fabs(x) + 1e-24) << "current at " << i;
          double q = held(*a, i), r = held(*b, mirror[i]);
          EXPECT_NEAR(q, r, 1e-12 * std::fabs(q) + 1e-30) << "charge at " << i;
        }
        if (va[G] - va[S] > 0) {
          EXPECT_GT(at(*a).Isub.value, 0);
        } else {
          EXPECT_GT(at(*a).Igidl.value, 0);
          EXPECT_EQ(at(*a).Igidl.value, at(*b).Igisl.value);
        }
        if (va[G] - va[S] < 2) continue;
        if (a->values().igcMod == 1) {
          // a gate current of microamperes, split unevenly between source and drain, and edge
          // currents as large, the source's far above the drain's
          const bsim4v30point& p = at(*a);
          EXPECT_GT(p.Igc.value, 1e-7);
          EXPECT_GT(std::fabs(p.Igcs.value - p.Igcd.value), 0.05 * p.Igc.value);
          EXPECT_GT(p.Igs.value, 1e2 * p.Igd.value);
        }
        if (a->values().rgateMod == 3) {
          EXPECT_NE(0, held(*a, GM));
        }
        if (a->values().rbodyMod == 1) {
          EXPECT_NE(0, held(*a, DB));
        }
      }
    }
}

// The p class with the n class's mobility and negated threshold, at negated voltages: negated
// currents and charges, the same Jacobians.
TEST(Bsim4Modes, PChannelNegates) {
  // the mobility, EU and tunnelling defaults differ by type: both take the given ones
  std::vector<prop> n = merged(merged(untied, leaky), {{"U0", 0.067}, {"EU", 1.67}});
  std::vector<prop> p = merged(n, {{"VTH0", -0.6}});
  auto mn = device<bsim4v30nMOS>(n);
  auto mp = device<bsim4v30pMOS>(p);
  // the gate tunnelling prefactors of the p-channel device are its own (3.42537e-07, ...)
  const double Aratio = 4.97232e-07 / 3.42537e-07;
  ASSERT_NEAR(Aratio * mp->values().Aechvb, mn->values().Aechvb, 1e-12 * mn->values().Aechvb);
  bsim4v30::card& k = mp->changeValues();
  k.Aechvb = mn->values().Aechvb, k.Bechvb = mn->values().Bechvb;
  k.AechvbEdge = mn->values().AechvbEdge, k.BechvbEdge = mn->values().BechvbEdge;
  for (const values& v : {bias(2, 1.5, -0.5), bias(1, -2, -1), bias(0.5, 0.1, 0.2)}) {
    values w = v;
    for (double& x : w) x = -x;
    evaluate(*mn, v);
    evaluate(*mp, w);
    for (int i = 0; i < nodes; i++) {
      EXPECT_NEAR(-drawn(*mn, i), drawn(*mp, i), 1e-12 * std::fabs(drawn(*mn, i)) + 1e-30) << i;
      EXPECT_NEAR(-held(*mn, i), held(*mp, i), 1e-12 * std::fabs(held(*mn, i)) + 1e-30) << i;
      for (int j = 0; j < nodes; j++) {
        EXPECT_NEAR(mn->staticJacobian[i][j], mp->staticJacobian[i][j],
                    1e-12 * std::fabs(mn->staticJacobian[i][j]) + 1e-30);
        EXPECT_NEAR(mn->dynamicJacobian[i][j], mp->dynamicJacobian[i][j],
                    1e-12 * std::fabs(mn->dynamicJacobian[i][j]) + 1e-40);
      }
    }
  }
}

// rgateMod 0.5 and 4 load the gate network of rgateMod 3, its gcrg included; the charges of
// every value other than 3 put the overlap charges on gatep.
TEST(Bsim4Modes, OtherGateModelsActAsThree) {
  const std::vector<prop> base = {{"RSHG", 15}, {"XRCRG1", 10}, {"CGDL", 1e-10}};
  auto three = device<bsim4v30nMOS>(merged(base, {{"RGATEMOD", 3}}));
  auto half = device<bsim4v30nMOS>(merged(base, {{"RGATEMOD", 0.5}}));
  auto four = device<bsim4v30nMOS>(merged(base, {{"RGATEMOD", 4}}));
  values v = bias(1.5, 1, -0.3);
  v[G] += 0.02;
  v[GM] += 0.01;
  evaluate(*three, v);
  evaluate(*half, v);
  evaluate(*four, v);
  ASSERT_GT(at(*three).gcrg.value, 0);
  EXPECT_EQ(at(*three).gcrg.value, at(*half).gcrg.value);
  for (int i = 0; i < nodes; i++) {
    EXPECT_EQ(drawn(*three, i), drawn(*half, i)) << i;
    EXPECT_EQ(drawn(*four, i), drawn(*half, i)) << i;
    EXPECT_EQ(held(*four, i), held(*half, i)) << i;
    for (int j = 0; j < nodes; j++) {
      EXPECT_EQ(three->staticJacobian[i][j], half->staticJacobian[i][j]) << i << " " << j;
      EXPECT_EQ(four->dynamicJacobian[i][j], half->dynamicJacobian[i][j]) << i << " " << j;
    }
  }
  EXPECT_NE(held(*three, GP), held(*half, GP));
}

// ---- noise -------------------------------------------------------------------------------------

// 4kT from TEMP; the drain diffusion resistance of 1 kOhm; no noise of the 1000 S ties.
TEST(Bsim4Noise, ThermalFactorAndDiffusionResistance) {
  auto m = device<bsim4v30nMOS>({{"RDSMOD", 1}, {"RSH", 1000}, {"NRD", 1}, {"RDW", 0},
                                 {"RDWMIN", 0}});
  evaluate(*m, bias(1.5, 1, 0));
  EXPECT_NEAR(1.65760875018e-20, at(*m).fourkT, 1e-11 * 1.65760875018e-20);
  EXPECT_EQ(1e-3, at(*m).gdtot.value);
  EXPECT_NEAR(1.65760875018e-23, m->whiteNoise[D][DP], 1e-11 * 1.65760875018e-23);
  EXPECT_GT(m->whiteNoise[SP][S], 0);
  auto tied = device<bsim4v30nMOS>();
  evaluate(*tied, bias(1.5, 1, 0));
  EXPECT_EQ(0, tied->whiteNoise[D][DP]);
  EXPECT_EQ(0, tied->whiteNoise[SP][S]);
  EXPECT_GT(tied->whiteNoise[DP][SP], 0);
  // defaults: KF 0, the exponent EF nevertheless
  EXPECT_EQ(0, tied->flickerNoise[DP][SP]);
  EXPECT_EQ(1, tied->flickerExponent[DP][SP]);
}

// The correlation matrix has entries in rows and columns 0, 2, 4 and 5 only; the flicker noise
// falls as 1/f at EF = 1; TNOIMOD and FNOIMOD other than exactly 0 switch their parts off.
TEST(Bsim4Noise, CorrelationMatrix) {
  auto m = device<bsim4v30nMOS>({{"RDSMOD", 1}, {"RSH", 10}, {"NRD", 1}, {"NRS", 1},
                                 {"KF", 1e-26}, {"AF", 1.2}});
  evaluate(*m, bias(1.5, 1, 0));
  tevo::matrix cy = m->calcMatrixCy(1e3);
  for (int i = 0; i < nodes; i++)
    for (int j = 0; j < nodes; j++) {
      bool used = (i == 0 || i == 2 || i == 4 || i == 5) && (j == 0 || j == 2 || j == 4 || j == 5);
      if (!used) {
        EXPECT_EQ(0, std::abs(cy(i, j))) << i << " " << j;
      }
    }
  EXPECT_GT(cy(0, 0).real(), 0);
  EXPECT_GT(cy(2, 2).real(), 0);
  EXPECT_NEAR(1e-26 * std::pow(at(*m).Ids.value, 1.2) /
                  (m->values().cox * m->values().leff * m->values().leff),
              m->flickerNoise[DP][SP], 1e-12 * m->flickerNoise[DP][SP]);

  auto f = device<bsim4v30nMOS>({{"TNOIMOD", 1e-300}, {"KF", 1e-26}});
  evaluate(*f, bias(1.5, 1, 0));
  EXPECT_EQ(0, f->whiteNoise[DP][SP]);
  double low = f->calcMatrixCy(100)(4, 4).real(), high = f->calcMatrixCy(1e3)(4, 4).real();
  ASSERT_GT(low, 0);
  EXPECT_NEAR(low / 10, high, 1e-12 * low);
  auto off = device<bsim4v30nMOS>({{"FNOIMOD", -1e-300}, {"KF", 1e-26}});
  evaluate(*off, bias(1.5, 1, 0));
  EXPECT_EQ(0, off->flickerNoise[DP][SP]);
  EXPECT_EQ(0, off->flickerExponent[DP][SP]);
}

// The channel thermal noise follows the inversion charge: none in an off device with 1 V on the
// drain (the overlap and junction charges there make no noise).
TEST(Bsim4Noise, NoChannelNoiseOff) {
  for (double capmod : {0, 1, 2}) {
    auto m = device<bsim4v30nMOS>({{"CAPMOD", capmod}, {"CGDL", 1e-10}});
    evaluate(*m, bias(-1, 1, 0));
    double off = m->whiteNoise[DP][SP];
    evaluate(*m, bias(1.5, 1, 0));
    double on = m->whiteNoise[DP][SP];
    ASSERT_GT(on, 0);
    if (capmod == 0)
      EXPECT_EQ(0, off);
    else
      EXPECT_LT(off, 1e-12 * on) << capmod;
  }
}

// ---- quantities without a value -------------------------------------------------------------

// A forward junction bias beyond the exponential of dioMod 0 (the next evaluation in reverse
// runs again); a mobility exponent that overflows the degradation term.
TEST(Bsim4Failures, QuantitiesWithoutAValueAreNamed) {
  struct row {
    std::vector<prop> given;
    values v;
    const char* quantity;
    bool recovers;
  } rows[] = {
      {{{"DIOMOD", 0}}, bias(-1, 0, 40), "Ibs", true},
      {{{"MOBMOD", 2}, {"EU", 1e4}}, bias(1.5, 1, 0), "Vdsat", false},
  };
  for (const row& r : rows) {
    auto m = device<bsim4v30nMOS>(r.given);
    tevo_test::log_capture log;
    evaluate(*m, r.v);
    EXPECT_TRUE(m->evaluationFailed()) << r.quantity;
    tevo::estack.print();  // where the failure would end the analysis
    EXPECT_NE(std::string::npos,
              log.error().find(std::string("bsim4v30nMOS `M1': ") + r.quantity + " has no value"))
        << log.error();
    evaluate(*m, bias(1, 0.5, 0));
    EXPECT_EQ(!r.recovers, m->evaluationFailed());
  }
}

// ---- couplings ----------------------------------------------------------------------------

// The mode selectors of one device, and its properties with them: series resistances that are
// not ties, the tunnelling and leakage of `leaky`, and diffusion resistances of both the gate and
// the body bias, so that every term a mode switches on has non-zero derivatives.
struct modes {
  double rds, rgate, rbody, igc, igb;
};

std::vector<prop> withModes(const modes& m) {
  return merged(leaky, {{"RDSMOD", m.rds}, {"RGATEMOD", m.rgate}, {"RBODYMOD", m.rbody},
                      {"IGCMOD", m.igc}, {"IGBMOD", m.igb}, {"RSH", 10}, {"NRS", 1},
                      {"NRD", 1}, {"RSHG", 15}, {"PRWB", 0.1}});
}

std::string describe(const modes& m) {
  return "rdsMod " + number(m.rds) + ", rgateMod " + number(m.rgate) + ", rbodyMod " +
         number(m.rbody) + ", igcMod " + number(m.igc) + ", igbMod " + number(m.igb);
}

using pairset = std::vector<std::vector<bool>>;

// The pairs an evaluation writes: both ways for a non-zero Jacobian entry; for a non-zero
// capacitance of a branch charge by a probe, each node of the branch with each of the probe.
void markJacobian(const tevo::modelframe::slotted& J, pairset& used) {
  for (int i = 0; i < nodes; i++)
    for (int j = 0; j < nodes; j++)
      if (J[i][j] != 0) used[i][j] = used[j][i] = true;
}

void markCapacitances(const bsim4v30& m, pairset& used) {
  for (const auto& q : bsim4v30::charges)
    for (const auto& p : bsim4v30::probes)
      if (m.capacitance(q.a, q.b, p.x, p.y) != 0)
        for (int a : {q.a, q.b})
          for (int x : {p.x, p.y}) used[a][x] = used[x][a] = true;
}

// In every combination of the modes (rgateMod 0.5 and 4 as other values), both channel types
// and both modes of operation: DC, small-signal and transient evaluations succeed, each pair of
// nodes they write is coupled and each coupled pair is written by one of them, and the pairs that
// no quantity ties are left out: the terminals with one another, the nodes of switched-off
// networks with what lies behind their ties.
TEST(Bsim4Couplings, EveryModeWritesWithinItsGroups) {
  struct expectation {
    int a, b;
    std::function<bool(const modes&)> coupled;
  };
  auto never = [](const modes&) { return false; };
  const expectation expected[] = {
      {D, G, never},
      {D, S, never},
      {D, B, never},
      {G, S, never},
      {G, B, never},
      {S, B, never},
      {SB, DB, never},
      {SB, DP, never},
      {D, GP, [](const modes& m) { return m.rds == 1 || m.igc == 1; }},
      {S, GP, [](const modes& m) { return m.rds == 1 || m.igc == 1; }},
      {S, DP, [](const modes& m) { return m.igc == 1; }},
      {G, GP, [](const modes& m) { return m.rgate == 1 || m.rgate == 2; }},
      {G, SP, [](const modes& m) { return m.rgate == 2; }},
      {GM, DP, [](const modes& m) { return m.rgate != 0 && m.rgate != 1; }},
      {B, GP, [](const modes& m) { return m.igb == 1; }},
      {B, SB, [](const modes& m) { return m.rbody == 1; }},
      {DB, SP, [](const modes& m) { return m.rbody == 1; }},
      {DB, BP, [](const modes&) { return true; }},
      {D, SP, [](const modes& m) { return m.rds == 1 || m.igc == 1; }},
  };
  for (double rds : {0, 1})
    for (double rgate : {0.0, 0.5, 1.0, 2.0, 3.0, 4.0})
      for (double rbody : {0, 1})
        for (double igc : {0, 1})
          for (double igb : {0, 1})
            for (double type : {1.0, -1.0}) {
              const modes md{rds, rgate, rbody, igc, igb};
              SCOPED_TRACE(describe(md) + (type > 0 ? ", n" : ", p"));
              std::unique_ptr<bsim4v30> m;
              if (type > 0)
                m = device<bsim4v30nMOS>(withModes(md));
              else
                m = device<bsim4v30pMOS>(merged(withModes(md), {{"VTH0", -0.6}}));
              pairset used(nodes, std::vector<bool>(nodes, false));
              std::mt19937 gen(3);
              drawer draw = mosBias(type);
              for (int k = 0; k < 6; k++) {
                values v = draw(gen);
                for (int t : {D, S, G, B}) v[t] += uniform(gen, -0.1, 0.1);
                for (int tr : {0, 1}) {
                  tevo_test::setVoltages(*m, v);
                  m->restartDC();
                  m->hbActive = 0;
                  m->acActive = 1;
                  m->trActive = tr;
                  m->calcDC();
                  ASSERT_FALSE(m->evaluationFailed()) << "point " << k << ", tr " << tr;
                  markJacobian(m->staticJacobian, used);
                  if (tr)
                    markCapacitances(*m, used);
                  else
                    markJacobian(m->dynamicJacobian, used);
                }
              }
              // drain with sourcep is coupled but seldom written: its entry sums slopes that
              // cancel but for rounding (the drain resistance's conductance is of vgd and vbd),
              // or adds the drain's tunnelling share to the 1000 S of its tie
              if (m->coupled(D, SP)) used[D][SP] = used[SP][D] = true;
              for (int i = 0; i < nodes; i++)
                for (int j = 0; j < nodes; j++)
                  if (i != j) {
                    EXPECT_EQ(used[i][j], m->coupled(i, j)) << i << " " << j;
                  }
              for (const expectation& e : expected)
                EXPECT_EQ(e.coupled(md), m->coupled(e.a, e.b)) << e.a << " " << e.b;
            }
}

// A CMOS inverter of both classes with the given properties (the p-channel one of negated
// threshold and wider), driven by input, 10 fF at its output.
std::string inverter(const std::string& input, const std::vector<prop>& given) {
  return "Vdc:VDD vdd gnd U=\"2\"\n" + input +
         line(bsim4v30nMOS::definition(), "MN", {"out", "in", "gnd", "gnd"}, given) +
         line(bsim4v30pMOS::definition(), "MP", {"out", "in", "vdd", "vdd"},
              merged(given, {{"VTH0", -0.6}, {"W", 18e-6}})) +
         "C:CL out gnd C=\"10f\"\n";
}

// Its DC output at the input vin.
double inverterOutput(double vin, const std::vector<prop>& given) {
  tevo_test::netlist_run n;
  EXPECT_TRUE(
      expectRun(n, inverter("Vdc:VIN in gnd U=\"" + number(vin) + "\"\n", given) + ".DC:DC1\n"));
  return first(n, "out.V");
}

// The slope of its DC transfer at 1 V, which its AC gain there must equal, with noise at the
// output; the slope.
double expectGainIsTheSlope(const std::vector<prop>& given) {
  const double vin = 1.0;
  const double slope =
      (inverterOutput(vin + 1e-5, given) - inverterOutput(vin - 1e-5, given)) / 2e-5;
  EXPECT_LT(slope, -1);
  tevo_test::netlist_run ac;
  const ::testing::AssertionResult ran =
      expectRun(ac, inverter("Vdc:V0 i0 gnd U=\"1\"\nVac:VIN in i0 U=\"1\" f=\"1k\"\n", given) +
                        ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1; 1e3]\" Noise=\"yes\"\n");
  EXPECT_TRUE(ran);
  if (!ran) return NAN;  // no results to read
  EXPECT_NEAR(slope, ac.find("out.v")->get(0).real(), 2e-3 * std::fabs(slope));
  EXPECT_GT(ac.real("out.vn")[0], 0.0);
  EXPECT_TRUE(allFinite(ac));
  return slope;
}

// The inverter's transient from a step of its input at 1 ns, with the given integration options.
std::vector<double> inverterTransient(const std::vector<prop>& given, const std::string& options) {
  tevo_test::netlist_run tr;
  EXPECT_TRUE(expectRun(
      tr, inverter("Vpulse:VIN in gnd U1=\"0\" U2=\"2\" T1=\"1n\" T2=\"6n\" Tr=\"0.5n\" "
                   "Tf=\"0.5n\"\n",
                   given) +
              ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"10n\" Points=\"21\"" + options + "\n"));
  EXPECT_TRUE(allFinite(tr));
  return tr.real("out.Vt");
}

// Inverters of a few mode combinations that together take every mode value, through the solver
// that leaves the uncoupled pairs out: DC, AC with noise (its gain the slope of the DC
// transfer), and a transient.
TEST(Bsim4Couplings, ModesInTheAnalyses) {
  const modes combinations[] = {{1, 3, 1, 1, 1}, {0, 0, 0, 0, 0}, {1, 1, 0, 1, 0},
                                {0, 2, 1, 0, 1}, {1, 4, 0, 0, 1}};
  for (const modes& md : combinations) {
    SCOPED_TRACE(describe(md));
    const std::vector<prop> given = merged(withModes(md), {{"KF", 1e-26}});
    expectGainIsTheSlope(given);
    std::vector<double> out = inverterTransient(given, " IntegrationMethod=\"Gear\"");
    ASSERT_EQ(21u, out.size());
    EXPECT_NEAR(inverterOutput(0, given), out[0], 1e-6);
    EXPECT_NEAR(inverterOutput(2, given), out[10], 1e-3);  // 5 ns: the input high
  }
}

// A DC analysis that no small-signal one follows spares the charges, but not the scaling of the
// currents by the fingers: an n-channel transistor of two fingers under a resistor load has the
// same DC solution, to the bit, alone and before an AC analysis, in each mode combination.
TEST(Bsim4Couplings, DcAloneSparesTheChargesAndKeepsItsSolution) {
  const modes combinations[] = {{1, 3, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 2, 1, 0, 1}};
  for (const modes& md : combinations) {
    SCOPED_TRACE(describe(md));
    const std::string circuit =
        "Vdc:VDD vdd gnd U=\"2\"\nVdc:V0 i0 gnd U=\"0.9\"\nVac:VIN in i0 U=\"1\" f=\"1k\"\n"
        "R:RL vdd out R=\"20k\"\n" +
        line(bsim4v30nMOS::definition(), "MN", {"out", "in", "gnd", "gnd"},
             merged(withModes(md), {{"NF", 2}}));
    tevo_test::netlist_run alone, before;
    ASSERT_TRUE(expectRun(alone, circuit + ".DC:DC1\n"));
    ASSERT_TRUE(expectRun(before, circuit + ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1e3]\"\n"));
    const double out = first(alone, "out.V");
    EXPECT_GT(out, 0.1);
    EXPECT_LT(out, 1.9);
    EXPECT_EQ(out, first(before, "out.V"));
  }
}

// ---- both classes in every analysis --------------------------------------------------------

// A CMOS inverter near its switching point: DC, AC with noise, transient, S-parameters with noise
// and harmonic balance run and give numbers; the AC gain is the slope of the DC transfer. The
// transient of the resistive networks integrates with Gear's method: their internal nodes have
// time constants of some 1e-13 s, on which the trapezoidal rule rings.
TEST(Bsim4Analyses, InverterInEveryAnalysis) {
  for (const std::vector<prop>& extra :
       {std::vector<prop>{}, merged(untied, {{"KF", 1e-26}, {"IGCMOD", 1}})}) {
    SCOPED_TRACE(extra.empty() ? "defaults" : "untied");
    const double vin = 1.0, slope = expectGainIsTheSlope(extra);
    std::vector<double> out =
        inverterTransient(extra, extra.empty() ? "" : " IntegrationMethod=\"Gear\"");
    ASSERT_EQ(21u, out.size());
    EXPECT_NEAR(2, out[0], 1e-3);
    EXPECT_LT(out[12], 0.1);  // 6 ns: the input high
    tevo_test::netlist_run sp;
    ASSERT_TRUE(
        expectRun(sp, inverter("Vdc:V0 i0 gnd U=\"1\"\nPac:P1 in i0 Num=\"1\" Z=\"50\" f=\"1G\"\n"
                               "Pac:P2 out gnd Num=\"2\" Z=\"50\" f=\"1G\"\n",
                               extra) +
                          ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e6; 1e9]\" Noise=\"yes\"\n"));
    EXPECT_TRUE(allFinite(sp));
    EXPECT_LT(std::abs(sp.find("S[2,1]")->get(0)), 1);
    tevo_test::netlist_run hb;
    ASSERT_TRUE(
        expectRun(hb, inverter("Vdc:V0 i0 gnd U=\"1\"\nVac:VIN in i0 U=\"1m\" f=\"1M\"\n", extra) +
                          ".HB:HB1 n=\"3\" f=\"1M\"\n"));
    tevo::vector* vb = hb.find("out.Vb");
    ASSERT_NE(nullptr, vb);
    EXPECT_NEAR(inverterOutput(vin, extra), vb->get(0).real(), 1e-4);
    EXPECT_NEAR(std::fabs(slope) * 1e-3, std::abs(vb->get(1)), 2e-2 * std::fabs(slope) * 1e-3);
  }
}

// ---- shared cards ----------------------------------------------------------------------------

// The currents an evaluation at v draws from the eleven nodes, then the charges it holds there.
values drawnAndHeld(bsim4v30& m, const values& v) {
  evaluate(m, v);
  values r;
  for (int i = 0; i < nodes; i++) r.push_back(drawn(m, i));
  for (int i = 0; i < nodes; i++) r.push_back(held(m, i));
  return r;
}

// Equal parameters, one card (models_support.h, expectCardsShared); a card changed by hand is
// its instance's alone until its next initDC.
TEST(Bsim4Cards, EqualParametersShareOneCard) {
  const values v = bias(1.3, 0.9, -0.4);
  auto draw = [&v](bsim4v30& m) { return drawnAndHeld(m, v); };
  auto [a, b] = expectCardsShared<bsim4v30>(
      merged(untied, {{"L", 1.2e-6}, {"W", 8e-6}, {"RBODYMOD", 1}, {"RGATEMOD", 3}}),
      [](const std::vector<prop>& given) { return device<bsim4v30nMOS>(given); },
      [](const std::vector<prop>& given) { return device<bsim4v30pMOS>(given); }, draw, DP);
  const values alone = draw(*b);

  // a lower threshold by hand on one of the twins, then its own card again from its initDC
  a->changeValues().vth0 -= 0.1;
  EXPECT_NE(&a->values(), &b->values());
  EXPECT_EQ(alone, drawnAndHeld(*b, v));
  EXPECT_GT(drawnAndHeld(*a, v)[DP], alone[DP]);
  a->initDC();
  EXPECT_EQ(&a->values(), &b->values());
  EXPECT_EQ(alone, drawnAndHeld(*a, v));
}

// An instance on the very block of properties of an earlier one, whose set-up logged nothing,
// takes that set-up's card: its merged nodes, evaluations and Newton limiting are those of an
// instance with a block of its own. A set-up within a transient's is not taken outside one,
// where XRCRG1 = 0 is refused, and a set-up that warns warns for every instance.
TEST(Bsim4SetUp, AnInstanceOnAnEarlierOnesPropertiesTakesItsCard) {
  const values v = bias(1.3, 0.9, -0.4), w = bias(0.9, 1.4, -0.2);
  // a body resistance below 1 mOhm: its nodes merged
  const std::vector<prop> given = merged(untied, {{"L", 1.2e-6}, {"W", 8e-6}, {"RBPS", 0}});
  for (int type : {1, -1}) {
    SCOPED_TRACE(type > 0 ? "n" : "p");
    auto made = ofType<bsim4v30, bsim4v30nMOS, bsim4v30pMOS>(type);
    auto [first, own, taken, logged] =
        setUpAlike([&](const char* name) { return made(given, name); });
    EXPECT_EQ("", logged);
    EXPECT_EQ(&first->values(), &taken->values());
    EXPECT_EQ(mergedPairs(*own), mergedPairs(*taken));
    EXPECT_TRUE(mergedPairs(*taken)[SB][BP]);
    EXPECT_FALSE(mergedPairs(*taken)[D][DP]);
    EXPECT_EQ(drawnAndHeld(*own, v), drawnAndHeld(*taken, v));
    for (int i = 0; i < nodes; i++)
      for (int j = 0; j < nodes; j++) {
        EXPECT_EQ(own->staticJacobian[i][j], taken->staticJacobian[i][j]) << i << j;
        EXPECT_EQ(own->dynamicJacobian[i][j], taken->dynamicJacobian[i][j]) << i << j;
      }
    // the limited steps after the set-up start from where a fresh one's start
    auto fresh = made(given, "M4");
    fresh->initDC();
    tevo_test::setVoltages(*taken, bias(2.5, 0.1, 0.3));
    taken->calcDC();
    taken->calcDC();
    taken->initDC();
    for (bsim4v30* m : {fresh.get(), taken.get()})
      for (const values& at : {v, w}) {
        tevo_test::setVoltages(*m, at);
        m->calcDC();
      }
    for (int i = 0; i < nodes; i++) EXPECT_EQ(fresh->nodeCurrent[i], taken->nodeCurrent[i]) << i;
  }

  // layout from the functions, no conductance reset; the network of RGATEMOD 3
  const std::vector<prop> openGate = {{"PS", 0},       {"PD", 0},         {"AS", 0},
                                      {"AD", 0},       {"RGEOMOD", 1},    {"RSH", 10},
                                      {"DMCG", 2e-7},  {"DMCI", 3e-7},    {"DMDG", 4e-7},
                                      {"RGATEMOD", -1}, {"RSHG", 10},     {"XRCRG1", 0}};
  tevo_test::log_capture log;
  auto transient = make<bsim4v30nMOS>(openGate, "M5");
  transient->initTR();
  EXPECT_EQ("", log.error() + log.status());
  auto dc = make<bsim4v30nMOS>(openGate, "M6");
  dc->shareProperties(*transient);
  dc->initDC();
  EXPECT_NE(std::string::npos, log.error().find("`M6': XRCRG1 = 0 with RGATEMOD -1"))
      << log.error();

  auto warned = make<bsim4v30nMOS>({}, "M7"), alike = make<bsim4v30nMOS>({}, "M8");
  warned->initDC();
  alike->shareProperties(*warned);
  alike->initDC();
  const std::string text = log.error() + log.status();
  const std::string warning = "Warning: RSHG <= 0.0 for rgateMod = 2.";
  const std::size_t at = text.find(warning);
  ASSERT_NE(std::string::npos, at) << text;
  EXPECT_NE(std::string::npos, text.find(warning, at + 1)) << text;
}

} // namespace
} // namespace models_test
