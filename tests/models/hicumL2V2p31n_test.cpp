// Behaviour of the HICUM level 2 v2.31n transistor "hicumL2V2p31n": its definition record and
// nodes, the checker's ranges, the parameters refused at set-up, the operating points, self-heating
// with the thermal resistance's coefficients, the delay network in DC and AC, the noise sources
// with and without the correlation network, the values chosen where the equations have none (one
// table), and runs of every analysis.
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p24.h"
#include "models/hicum/hicumL2V2p31n.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hicumL2V2p31n;
using cplx = std::complex<double>;

values bias(double Vbe, double Vbc, double Vt = 0, double dbp = 0) {
  return hicumL2::bias<M>(Vbe, Vbc, Vt, dbp);
}
std::unique_ptr<M> evaluated(const std::vector<prop>& given, const values& v) {
  return models_test::evaluated<M>(given, v);
}
using hicumL2::finiteStamps;

std::string device(const std::vector<std::string>& nodes, const std::vector<prop>& given = {}) {
  return line(M::definition(), "Q1", nodes, given);
}

TEST(HicumL2V2p31n, RecordAndNodes) {
  const define_t* def = M::definition();
  hicumL2::expectRecord(def, "hicumL2V2p31n", 128, {"tunode", "flnqs", "cfbe", "flcono", "flsh"});
  // v2.24's names in v2.24's order, and the fifteen of its own
  const char* added[] = {"hf0",    "ahjei", "rhjei", "vcbar", "icbar",    "acbar",    "delck",
                         "flcono", "kfre",  "afre",  "dvgbe", "zetahjei", "zetavgbe", "zetarth",
                         "alrth"};
  std::vector<std::string> own;
  int k = 0;
  for (const property_t* p = def->required; p->key; p++) {
    if (k < 113 && std::string(tevo::hicumL2V2p24::definition()->required[k].key) == p->key)
      k++;
    else
      own.push_back(p->key);
  }
  EXPECT_EQ(113, k);
  EXPECT_EQ(std::vector<std::string>(std::begin(added), std::end(added)), own);
  EXPECT_EQ(0.167, findProperty(def->required, "alqf")->defaultNumber);
  EXPECT_EQ(0.333, findProperty(def->required, "alit")->defaultNumber);

  hicumL2::expectInternalNodes<M>(
      "T1", {"ci", "ei", "bp", "bi", "si", "xf1", "xf2", "xf", "n1", "n2"});
}

TEST(HicumL2V2p31n, Checker) {
  hicumL2::expectChecked(
      hicumL2::transistorLine<M>,
      {{{"c10", 1.5}, false}, {{"qp0", 0}, false}, {{"vpt", 0}, false},
       {{"alqf", 0}, false}, {{"fdqr0", -0.6}, false}, {{"fdqr0", -0.5}, true},
       {{"rci0", 1e30}, true}, {{"tbvl", -1}, true}, {{"alit", 1}, true}});
}

// The ten operating points, published under their names.
TEST(HicumL2V2p31n, OperatingPoints) { hicumL2::expectOperatingPoints<M>(); }

TEST(HicumL2V2p31n, RefusedParameters) {
  const hicumL2::deviceLine transistor = hicumL2::transistorLine<M>;
  hicumL2::expectRefused("hicumL2V2p31n", transistor, hicumL2::refusedAlike({
      {{{"flnqs", 1}, {"t0", 0}}, "", 0, "flnqs ≠ 0 needs t0 > 0"},
      {{{"flsh", 1}, {"rth", 100}, {"alrth", -5e-3}, {"dt", 250}}, "", 0,
       "alrth = -0.005 makes the thermal resistance -25 at 550.15 K, not positive"},
      // flsh outside 0 to 2 through a variable
      {{}, "flsh", 3,
       "ERROR: DC1: value of `flsh' (3) is out of range `[0,2]' in `hicumL2V2p31n:Q1'\n"},
      {{}, "flsh", -1,
       "ERROR: DC1: value of `flsh' (-1) is out of range `[0,2]' in `hicumL2V2p31n:Q1'\n"}
  }));
  // a punch-through junction of very small grading leaves its charge without a value in
  // forward bias: the evaluation fails
  auto flat = evaluated({{"zci", 1e-3}, {"vptci", 5}, {"cjci0", 5e-15}}, bias(0.5, 1.2));
  EXPECT_TRUE(flat->evaluationFailed());
  EXPECT_FALSE(evaluated({{"zci", 0.4}, {"vptci", 5}, {"cjci0", 5e-15}}, bias(0.5, 1.2))
                   ->evaluationFailed());
  // the same alrth without self-heating is no thermal resistance at all
  hicumL2::expectAccepted(transistor, {{{"alrth", -5e-3}, {"dt", 250}}});
  // 700 K asked for, where the device temperature stops at 600 K: rth is positive there
  hicumL2::expectAccepted(transistor,
                          {{{"flsh", 1}, {"rth", 100}, {"alrth", -3e-3}, {"dt", 400}}});
}

// Where the equations have no value, the value chosen; and what the equations fix although
// another choice looks natural.
TEST(HicumL2V2p31n, Mends) {
  std::vector<hicumL2::mendRow<M>> rows = hicumL2::sharedMends<M>();
  rows.insert(rows.end(), {
      {"the weight of qjei past vdei_t + 0.9 V",
       {{"ahjei", 2}, {"rhjei", 1}, {"cjei0", 1e-14}, {"vdei", 0.5}}, bias(1.6, -1),
       [](const M& m) {
         EXPECT_DOUBLE_EQ(m.fixedTemperature().hjei * std::expm1(2.0) / 2, m.hjeiBias);
       }},
      {"noise of reversed currents", {{"kf", 1e-9}, {"af", 1.5}, {"ibeps", 1e-18}},
       bias(-0.5, -0.3, 0, -0.1),
       [](const M& m) {
         EXPECT_LT(m.ibei + m.ibep, 0.0);
         EXPECT_LT(m.it, 0.0);
         EXPECT_GT(m.flickerNoise[M::bi][M::ei], 0.0);
         EXPECT_EQ(3.204352924e-19 * -m.ibep, m.whiteNoise[M::bp][M::ei]);
         EXPECT_EQ(3.204352924e-19 * -m.ibei, m.whiteNoise[M::bi][M::ei]);
         EXPECT_EQ(3.204352924e-19 * -m.it, m.whiteNoise[M::ci][M::ei]);
       }},
      {"the avalanche current and the charge of rbi take the closed capacitance of vptci < 100",
       {{"favl", 2}, {"qavl", 1e-14}, {"cjci0", 5e-15}, {"vptci", 3}, {"rbi0", 20},
        {"fcrbi", 0.4}, {"t0", 1e-12}, {"tr", 1e-10}},
       bias(0.85, -2),
       [](const M& m) {
         const tevo::hicum::mappedTemperature<double>& x = m.fixedTemperature().base;
         const double F =
             tevo::hicum::avalancheFactor(x.favl, x.qavl, x.cjci0, m.cjci, x.vdci + 2);
         EXPECT_NEAR(m.itf * F, m.iavl, 1e-12 * m.iavl);
         // first order: tf0 = t0 here, and the transit terms over VT
         EXPECT_NEAR(0.4 * (m.cjei + m.cjci + 1e-12 * m.itf / x.VT + 1e-10 * m.itr / x.VT),
                     m.crbi, 1e-12 * m.crbi);
       }},
  });
  rows.push_back(hicumL2::gradingOne<M>({{"vptci", 5}}));
  hicumL2::checkMends(rows);
}

// An evaluation whose thermal node's rise makes 1 + alrth (T - tnom) not positive fails,
// naming the thermal resistance; at a smaller rise it runs.
TEST(HicumL2V2p31n, ThermalResistanceNotPositive) {
  const std::vector<prop> p = {{"flsh", 1}, {"rth", 100}, {"alrth", -5e-3}};
  auto ok = evaluated(p, bias(0.8, -1, 150));
  EXPECT_FALSE(ok->evaluationFailed());
  auto m = make<M>(p, "Q1");
  m->initDC();
  tevo_test::setVoltages(*m, bias(0.8, -1, 250));
  m->calcDC();
  EXPECT_TRUE(m->evaluationFailed());
}

// Self-heating: at a static point V(t) = rth_t pterm, rth_t with zetarth and alrth at the raised
// temperature; the thermal row is 1 / rth_t less the slopes of rth_t and the power.
TEST(HicumL2V2p31n, Thermal) {
  const std::vector<prop> p = {{"flsh", 1},     {"rth", 100},   {"zetarth", 0.8},
                               {"alrth", 3e-3}, {"rbi0", 10},   {"t0", 1e-12},
                               {"favl", 2},     {"qavl", 1e-14}, {"cjci0", 5e-15}};
  values v = bias(0.85, -1.5, 0);
  for (int k = 0; k < 60; k++) {
    auto m = evaluated(p, v);
    v[4] = m->temperature(27, v[4], false).rth.value * m->pdiss;
  }
  // harmonic balance leaves the plain currents in nodeCurrent: the thermal row's residual
  auto plain = [&](const values& at) {
    auto d = make<M>(p);
    d->initDC();
    evaluateAsHB(*d, at);
    return d;
  };
  auto m = plain(v);
  const double rthT = m->temperature(27, v[4], false).rth.value;
  EXPECT_GT(v[4], 1.0);
  EXPECT_NE(100.0, rthT);
  EXPECT_NEAR(rthT * m->pdiss, v[4], 1e-9 * v[4]);
  EXPECT_NEAR(0.0, m->nodeCurrent[M::t], 1e-9 * m->pdiss);
  const double h = 1e-4;
  values up = v, down = v;
  up[4] += h;
  down[4] -= h;
  EXPECT_NEAR(-(plain(up)->nodeCurrent[M::t] - plain(down)->nodeCurrent[M::t]) / (2 * h),
              m->staticJacobian[M::t][M::t], 1e-6 * std::fabs(m->staticJacobian[M::t][M::t]));
  // flsh 1 leaves the base and resistive terms out of the power: no slope by V(bp, bi)
  EXPECT_EQ(0.0, m->staticJacobian[M::t][M::bp]);
}

// The delay network: a DC point with flnqs 1 is that of flnqs 0.
TEST(HicumL2V2p31n, DelayNetworkAtDC) {
  const std::vector<prop> common = {{"t0", 2e-12},    {"ich", 2e-2},    {"rbi0", 20},
                                    {"rbx", 5},       {"re", 1},        {"rcx", 5},
                                    {"cjei0", 2e-14}, {"cjci0", 5e-15}, {"c10", 3e-30},
                                    {"thcs", 3e-11},  {"fthc", 0.5},    {"icbar", 1e-2},
                                    {"vcbar", 0.03},  {"fcrbi", 0.3}};
  hicumL2::expectDelayAtRest(hicumL2::transistorLine<M>, common);
}

TEST(HicumL2V2p31n, DelayNetworkAtFemtosecondSteps) {
  hicumL2::expectDelayBalancedAtFemtoseconds<M>();
}

// The noise sources, and the correlation network of flcono 1 in the static and dynamic
// Jacobians.
TEST(HicumL2V2p31n, NoiseAndCorrelationNetwork) {
  const std::vector<prop> p = {{"t0", 1e-12},   {"rbi0", 10},    {"re", 1},
                               {"rcx", 5},      {"rbx", 5},      {"rsu", 30},
                               {"kf", 1e-9},    {"ibeps", 1e-19}, {"favl", 2},
                               {"cjci0", 5e-15}, {"ibcxs", 1e-17}, {"iscs", 1e-16},
                               {"kfre", 1e-11}, {"afre", 1.5}};
  values v = bias(0.85, -1);
  v[M::e] -= 1e-3;
  std::vector<prop> on = p;
  on.push_back({"flcono", 1});
  auto a = evaluated(p, v), b = evaluated(on, v);
  EXPECT_EQ(1.0, a->staticJacobian[M::n1][M::n1]);
  EXPECT_EQ(1.0, a->staticJacobian[M::n2][M::n2]);
  EXPECT_EQ(0.0, a->staticJacobian[M::ci][M::n2]);
  EXPECT_EQ(0.0, a->dynamicJacobian[M::bi][M::n1]);
  EXPECT_EQ(3.204352924e-19 * a->it, a->whiteNoise[M::ci][M::ei]);
  EXPECT_EQ(3.204352924e-19 * a->ibei, a->whiteNoise[M::bi][M::ei]);
  EXPECT_EQ(0.0, a->whiteNoise[M::n1][M::n1]);

  const double tauN2 = 0.333 * b->Tf;
  const double tauN1 = b->Tf * std::sqrt(b->betadc * (2 * 0.167 - 0.333 * 0.333));
  EXPECT_EQ(-1.0, b->staticJacobian[M::n1][M::n1]);
  EXPECT_EQ(-1.0, b->staticJacobian[M::n2][M::n2]);
  EXPECT_EQ(1.0, b->staticJacobian[M::ci][M::n2]);
  EXPECT_EQ(-1.0, b->staticJacobian[M::ei][M::n2]);
  EXPECT_EQ(1.0, b->staticJacobian[M::bi][M::n1]);
  EXPECT_EQ(-1.0, b->staticJacobian[M::ei][M::n1]);
  EXPECT_DOUBLE_EQ(tauN1, b->dynamicJacobian[M::bi][M::n1]);
  EXPECT_DOUBLE_EQ(-tauN1, b->dynamicJacobian[M::ei][M::n1]);
  EXPECT_DOUBLE_EQ(tauN2, b->dynamicJacobian[M::bi][M::n2]);
  EXPECT_DOUBLE_EQ(-tauN2, b->dynamicJacobian[M::ei][M::n2]);
  EXPECT_EQ(0.0, b->whiteNoise[M::ci][M::ei]);
  EXPECT_EQ(0.0, b->whiteNoise[M::bi][M::ei]);
  EXPECT_EQ(3.204352924e-19 * b->ibei, b->whiteNoise[M::n1][M::n1]);
  EXPECT_EQ(3.204352924e-19 * b->it, b->whiteNoise[M::n2][M::n2]);

  // the emitter resistance's flicker noise, and the rest at the device temperature
  const double re = a->fixedTemperature().base.re;
  EXPECT_NEAR(1e-11 * std::pow(1e-3 / re, 1.5), a->flickerNoise[M::ei][M::e], 1e-12 * 3.2e-16);
  EXPECT_DOUBLE_EQ(5.5226012e-23 * a->fixedTemperature().base.Tdev / a->rbi,
                   a->whiteNoise[M::bp][M::bi]);
  tevo::matrix cy = b->calcMatrixCy(1e6);
  const double norm = 1.380650524e-23 * 290;
  EXPECT_DOUBLE_EQ(3.204352924e-19 * b->ibei / norm, cy(M::n1, M::n1).real());
  for (int i = 0; i < 15; i++)
    for (int k : {4, 10, 11, 12}) EXPECT_EQ(0.0, std::abs(cy(i, k))) << i << " " << k;

  // a transient evaluation leaves the network's charges out: n1 and n2 stay at 0 V there
  b->trActive = 1;
  b->calcDC();
  EXPECT_EQ(0.0, b->capacitance(M::bi, M::ei, M::n1, M::n1));
  EXPECT_EQ(0.0, b->capacitance(M::bi, M::ei, M::n2, M::n2));
}

// A common-emitter stage with an open thermal node, the charge of rbi, the barrier charge, the
// weight of qjei, the delay network and the correlation network in every analysis.
TEST(HicumL2V2p31n, EveryAnalysis) {
  for (double flnqs : {0.0, 1.0}) {
    for (double flcono : {0.0, 1.0}) {
      SCOPED_TRACE("flnqs " + number(flnqs) + ", flcono " + number(flcono));
      hicumL2::expectStageInEveryAnalysis(device(
          {"c", "b", "gnd", "gnd", "t"},
          {{"flsh", 1},     {"rth", 200},    {"kf", 1e-10},   {"rbi0", 20},    {"fcrbi", 0.3},
           {"t0", 2e-12},   {"ich", 2e-2},   {"cjei0", 2e-14}, {"cjci0", 5e-15}, {"c10", 3e-30},
           {"qp0", 2e-14},  {"rbx", 5},      {"re", 1},       {"rcx", 5},      {"cth", 1e-11},
           {"flnqs", flnqs}, {"flcono", flcono}, {"ahjei", 1.2}, {"icbar", 1e-2}, {"vcbar", 0.05},
           {"thcs", 3e-11}, {"fthc", 0.6},   {"hf0", 1.2},    {"kfre", 1e-12}, {"alrth", 1e-3}}));
    }
  }
}

// The correlation network delays and correlates the shot noise of the base and transfer
// currents; the noise itself is there at every frequency.
TEST(HicumL2V2p31n, ShotNoiseOfAStageIsFlat) {
  hicumL2::expectFlatShotNoise<M>({{"c10", 2e-30}, {"qp0", 2e-14}, {"alit", 0.4}, {"t0", 1e-12}, {"flcono", 1}}, 0.8);
}

} // namespace
} // namespace models_test
