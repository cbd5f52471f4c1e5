// Behaviour of the HICUM level 2 v2.22 transistor "hic2_full": its definition record and the
// checker's ranges, the temperature mapping with its clamp and self-heating switch, the
// hole-charge iteration running and not, the values chosen where the equations have none (one
// table), the parameters refused at set-up, the behaviours kept as specified (one table), the
// loading of the fixed conductances, splits, series elements, thermal node and noise sources,
// and runs of every analysis.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/node.h"
#include "models/hicum/hic2_full.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::hic2_full;
using M = hic2_full;

values bias(double Vbe, double Vbc, double Vt = 0, double dbp = 0) {
  return hicumL2::bias<M>(Vbe, Vbc, Vt, dbp);
}
std::unique_ptr<M> evaluated(const std::vector<prop>& given, const values& v) {
  return models_test::evaluated<M>(given, v);
}
using hicumL2::expectSameStamps;
using hicumL2::finiteStamps;

std::string device(const std::vector<std::string>& nodes, const std::vector<prop>& given = {}) {
  return line(M::definition(), "Q1", nodes, given);
}

TEST(Hic2Full, Record) {
  const define_t* def = M::definition();
  hicumL2::expectRecord(def, "hic2_full", 113, {"tunode", "flnqs", "cfbe", "flsh"});
  EXPECT_STREQ("c10", def->required[0].key);
  EXPECT_STREQ("dt", def->required[112].key);
  EXPECT_EQ(-1.0, findProperty(def->required, "cfbe")->defaultNumber);
  EXPECT_EQ(27.0, make<M>()->getPropertyDouble("Temp"));
  // after initDC: AC flags for the DC evaluations
  auto m = make<M>();
  m->initDC();
  EXPECT_EQ(1, m->acActive);
  EXPECT_EQ(0, m->trActive);
  EXPECT_EQ(0, m->hbActive);

  // the checker's ranges: closed ends accepted, open ones refused, integers only
  hicumL2::expectChecked(
      hicumL2::transistorLine<M>,
      {{{"cfbe", -2}, true},    {{"cfbe", -3}, false},    {{"tunode", 0.7}, false},
       {{"flsh", 2}, true},     {{"flsh", 3}, false},     {{"fgeo", 2}, false},
       {{"fdqr0", -0.5}, false}, {{"ajei", 1}, true},     {{"ajei", 0.99}, false},
       {{"vptci", 100}, true},  {{"vptci", 100.5}, false}, {{"Temp", -273.15}, true},
       {{"mbei", 0}, false},    {{"tnom", -40}, true},    {{"zetacx", -1.5}, true}});
}

TEST(Hic2Full, Temperature) {
  auto m = make<M>({{"tef0", 1e-12}, {"rbx", 5}, {"zetarbx", 0.4}, {"flcomp", 2.3}});
  m->initDC();
  // at Tnom the parameters come back
  tevo::hic2_fullTemperature x = m->temperature(27, 0, false);
  EXPECT_EQ(300.15, x.Tdev.value);
  EXPECT_EQ(m->values().ibeis, x.ibeis.value);
  EXPECT_EQ(m->values().c10, x.c10.value);
  EXPECT_EQ(m->values().tef0, x.tef0.value);
  EXPECT_EQ(m->values().rbx, x.rbx.value);
  EXPECT_NEAR(m->values().vdei, x.vdei.value, 1e-14);
  EXPECT_NEAR(m->values().cjei0, x.cjei0.value, 1e-32);
  EXPECT_NEAR(m->values().qp0, x.qp0.value, 1e-28);
  // the compatibility set: tef0 by (1 + sqrt(1.01)) / 2, for flcomp 0 and 2.1 exactly
  for (double flcomp : {0.0, 2.1}) {
    auto f = make<M>({{"tef0", 1e-12}, {"flcomp", flcomp}});
    f->initDC();
    EXPECT_DOUBLE_EQ(1e-12 / ((1 + std::sqrt(1.01)) * 0.5),
                     f->temperature(27, 0, false).tef0.value);
  }
  auto near21 = make<M>({{"flcomp", 2.1000000001}});
  near21->initDC();
  auto at21 = make<M>({{"flcomp", 2.1}});
  at21->initDC();
  EXPECT_NE(at21->temperature(80, 0, false).ibeis.value,
            near21->temperature(80, 0, false).ibeis.value);
  // without a zero-bias capacitance a junction is not mapped, the external one always
  auto off = make<M>({{"cjei0", 0}, {"cjcx0", 0}});
  off->initDC();
  tevo::hic2_fullTemperature z = off->temperature(90, 0, false);
  EXPECT_EQ(off->values().vdei, z.vdei.value);
  EXPECT_EQ(off->values().ajei, z.ajei.value);
  EXPECT_NE(off->values().vdcx, z.vdcx.value);

  // the clamp: no thermal slope beyond it
  auto heated = make<M>({{"flsh", 1}, {"rth", 100}});
  heated->initDC();
  tevo::hic2_fullTemperature cold = heated->temperature(-200, 0, false);
  EXPECT_EQ(173.14999999999998, cold.Tdev.value);
  for (const auto* q : {&cold.Tdev, &cold.VT, &cold.ibeis, &cold.vdei, &cold.cjci0, &cold.rbx})
    EXPECT_EQ(0.0, q->partial[0]);
  EXPECT_EQ(600.0, heated->temperature(400, 0, false).Tdev.value);
  EXPECT_EQ(0.0, heated->temperature(400, 0, false).Tdev.partial[0]);
  // self-heating: V(tnode) = 10 raises Tdev with slope 1; below rth = 1e-3 it is ignored
  tevo::hic2_fullTemperature risen = heated->temperature(27, 10, false);
  EXPECT_EQ(310.15, risen.Tdev.value);
  EXPECT_EQ(1.0, risen.Tdev.partial[0]);
  auto small = make<M>({{"flsh", 1}, {"rth", 1e-4}});
  small->initDC();
  EXPECT_EQ(300.15, small->temperature(27, 10, false).Tdev.value);
  EXPECT_EQ(0.0, small->temperature(27, 10, false).Tdev.partial[0]);
  auto thermal = evaluated({{"flsh", 1}, {"rth", 1e-4}}, bias(0.8, -1, 10));
  for (int i = 0; i < 10; i++)
    if (i != M::tnode) {
      EXPECT_EQ(0.0, thermal->staticJacobian[i][M::tnode]) << i;
    }
  EXPECT_EQ(1e3, thermal->staticJacobian[M::tnode][M::tnode]);

  // the tunnelling factors: 1 unless the chosen junction has its capacitance
  auto tunnel = make<M>({{"ibets", 1e-12}, {"cjep0", 0}, {"cjei0", 1e-14}});
  tunnel->initDC();
  EXPECT_EQ(1e-12, tunnel->temperature(80, 0, true).ibets.value);
  EXPECT_EQ(tunnel->values().abet, tunnel->temperature(80, 0, true).abet.value);
  auto inner = make<M>({{"ibets", 1e-12}, {"tunode", 0}, {"cjei0", 1e-14}});
  inner->initDC();
  EXPECT_NE(1e-12, inner->temperature(80, 0, true).ibets.value);

  // "Temp" takes effect at the next evaluation, without a new set-up
  auto warm = evaluated({}, bias(0.8, -1));
  double before = warm->it;
  warm->setProperty("Temp", 60.0);
  warm->calcDC();
  EXPECT_GT(warm->it, 2 * before);
}

// The hole-charge iteration: not at the defaults, running at high injection with ich, within
// its 101 passes; two evaluations at the same voltages stamp the same.
TEST(Hic2Full, Iteration) {
  EXPECT_FALSE(evaluated({}, bias(1.0, -1))->iterated);
  auto low = evaluated({{"ich", 1e-2}, {"t0", 1e-12}}, bias(0.3, -1));
  EXPECT_FALSE(low->iterated);
  auto high = evaluated({{"ich", 1e-2}, {"t0", 1e-12}, {"thcs", 3e-11}, {"fthc", 0.5}},
                        bias(1.0, -1));
  EXPECT_TRUE(high->iterated);
  EXPECT_GE(high->passes, 1);
  EXPECT_LE(high->passes, 101);
  EXPECT_GT(high->Qbf, 0.0);
  // a second instance at the same voltages stamps the same, bit for bit
  auto again = evaluated({{"ich", 1e-2}, {"t0", 1e-12}, {"thcs", 3e-11}, {"fthc", 0.5}},
                         bias(1.0, -1));
  expectSameStamps(*high, *again);
}

// Where the equations have no value, the value chosen, and that it is the limit of its
// neighbours.
TEST(Hic2Full, Mends) {
  hicumL2::checkMends<M>({
      {"qavl = 0 with favl > 0", {{"favl", 2}, {"cjci0", 5e-15}}, bias(0.85, -2),
       [](const M& m) {
         auto near = evaluated({{"favl", 2}, {"cjci0", 5e-15}, {"qavl", 1e-40}}, bias(0.85, -2));
         EXPECT_GT(m.iavl, 0.0);
         EXPECT_NEAR(near->iavl, m.iavl, 1e-12 * near->iavl);
       }},
      // the reverse junction charge outweighs Q_f = t0 itf: the factor is 1 to 1e-20, not fqi
      {"peripheral factor at V(bi, ei) = -0.5 V",
       {{"fqi", 0.5}, {"rbi0", 10}, {"t0", 1e-12}, {"cjei0", 1e-14}}, bias(-0.5, -1),
       [](const M& m) {
         auto one = evaluated({{"fqi", 1}, {"rbi0", 10}, {"t0", 1e-12}, {"cjei0", 1e-14}},
                              bias(-0.5, -1));
         EXPECT_GT(m.Qf, 0.0);
         EXPECT_LT(m.Qjei, -1e20 * m.Qf);
         EXPECT_NEAR(1.0, m.rbi / one->rbi, 1e-14);
         EXPECT_NEAR(12.81, m.rbi, 0.005);
       }},
      {"negative T_f0 under the first root",
       {{"t0", 1e-13}, {"tbvl", 5e-12}, {"cjci0", 1e-14}}, bias(1.0, -5),
       [](const M& m) { EXPECT_GT(m.it, 0.0); }},
      {"negative T_f0 from dt0h, iterating",
       {{"t0", 1e-13}, {"dt0h", -1e-11}, {"cjci0", 1e-14}, {"ich", 1e-3}}, bias(0.95, -5),
       [](const M& m) {
         EXPECT_TRUE(m.iterated);
         EXPECT_GT(m.it, 0.0);
       }},
      {"grading exponent 1",
       {{"zei", 1}, {"zci", 1}, {"zcx", 1}, {"zs", 1}, {"zep", 1}, {"cjs0", 1e-15}},
       bias(0.8, -1.5),
       [](const M& m) {
         const double z = 1 - 1e-9;
         auto near = evaluated({{"zei", z}, {"zci", z}, {"zcx", z}, {"zs", z}, {"zep", z},
                                {"cjs0", 1e-15}},
                               bias(0.8, -1.5));
         EXPECT_NEAR(near->Qjei, m.Qjei, 1e-7 * std::fabs(near->Qjei));
         EXPECT_NEAR(near->Qjci, m.Qjci, 1e-7 * std::fabs(near->Qjci));
       }},
      {"noise of reverse currents", {{"kf", 1e-9}, {"af", 1.5}, {"ibeps", 1e-18}},
       bias(-0.5, -0.3, 0, -0.1),
       [](const M& m) {
         EXPECT_LT(m.ibei + m.ibep, 0.0);
         EXPECT_LT(m.it, 0.0);
         EXPECT_GT(m.flickerNoise[M::bi][M::ei], 0.0);
         for (auto ab : {std::make_pair(M::bi, M::ei), std::make_pair(M::bi, M::ci),
                         std::make_pair(M::bp, M::ei), std::make_pair(M::ci, M::ei)})
           EXPECT_GT(m.whiteNoise[ab.first][ab.second], 0.0);
       }},
  });
}

TEST(Hic2Full, RefusedParameters) {
  const hicumL2::deviceLine transistor = hicumL2::transistorLine<M>;
  hicumL2::expectRefused("hic2_full", transistor, hicumL2::refusedAlike({
      {{{"vptcx", 0.5}}, "", 0,
       "vptcx = 0.5 is not above vdcx = 0.7: the punch-through depletion charge has no value"},
      {{{"vpts", 0.6}, {"cjs0", 1e-15}}, "", 0,
       "vpts = 0.6 is not above vds = 0.6: the punch-through depletion charge has no value"},
      {{}, "flsh", 3,
       "ERROR: DC1: value of `flsh' (3) is out of range `[0,2]' in `hic2_full:Q1'\n"}
  }));
  // the same values where they cannot break anything
  hicumL2::expectAccepted(transistor, {{{"vptci", 0.7}, {"cjci0", 0}}, {{"vpts", 0.6}}});
}

// What the equations fix, kept although another choice looks natural.
TEST(Hic2Full, KeptAsSpecified) {
  std::vector<hicumL2::keptRow> rows = hicumL2::sharedKept<M>();
  rows.insert(rows.end(), {
      {"alqf, alit and flnqs change nothing",
       [] {
         auto a = evaluated({{"ich", 1e-2}, {"t0", 1e-12}}, bias(0.95, -1, 1));
         auto b = evaluated({{"ich", 1e-2}, {"t0", 1e-12}, {"alqf", 0.9}, {"alit", 0.1},
                             {"flnqs", 1}},
                            bias(0.95, -1, 1));
         expectSameStamps(*a, *b);
       }},
  });
  rows.push_back(hicumL2::secondOrderKept<M>(&M::Crbi));
  hicumL2::checkKept(rows);
}

TEST(Hic2Full, Loading) {
  values v = bias(0.8, -1, 2.0);
  v[M::e] = 0.29;
  v[M::c] += 0.05;
  v[M::b] += 0.02;
  v[M::s] -= 0.01;
  // the defaults: the absent resistances' nodes merged (one net, nothing between them, no
  // noise), the thermal node tied by 1e3 S, the minimum conductances across the internal
  // junctions
  auto shorts = evaluated({{"ibeis", 0}, {"ibcis", 0}, {"c10", 0}}, v);
  for (auto ab : {std::make_pair(M::b, M::bp), std::make_pair(M::ci, M::c),
                  std::make_pair(M::ei, M::e), std::make_pair(M::si, M::s),
                  std::make_pair(M::bp, M::bi)}) {
    EXPECT_EQ(0.0, shorts->staticJacobian[ab.first][ab.second]) << ab.first;
    EXPECT_STREQ(shorts->getNode(ab.first)->getName(), shorts->getNode(ab.second)->getName());
    EXPECT_EQ(0.0, shorts->whiteNoise[ab.first][ab.second]) << ab.first;
  }
  EXPECT_EQ(1e3, shorts->staticJacobian[M::tnode][M::tnode]);
  EXPECT_EQ(0.0, shorts->capacitance(M::tnode, M::tnode, M::tnode, M::tnode));
  EXPECT_EQ(-1e-12, shorts->staticJacobian[M::bi][M::ei]);
  EXPECT_EQ(-1e-12, shorts->staticJacobian[M::bi][M::ci]);

  // the splits: fbcpar 1 puts the external junction on bp-ci, fbepar 0.25 a quarter of cbepar
  // on bp-e
  auto split = evaluated({{"fbcpar", 1}, {"cjcx0", 4e-15}, {"cbcpar", 1e-15},
                          {"fbepar", 0.25}, {"cbepar", 2e-15}},
                         v);
  EXPECT_DOUBLE_EQ(1e-15, split->dynamicJacobian[M::bp][M::bp] -
                       evaluated({{"fbcpar", 1}, {"cjcx0", 4e-15}, {"fbepar", 0.25},
                                  {"cbepar", 2e-15}},
                                 v)->dynamicJacobian[M::bp][M::bp]);
  EXPECT_DOUBLE_EQ(-0.5e-15, split->dynamicJacobian[M::bp][M::e]);
  EXPECT_DOUBLE_EQ(-1.5e-15, split->dynamicJacobian[M::b][M::e]);
  EXPECT_EQ(0.0, split->dynamicJacobian[M::b][M::ci]);

  // with self-heating row tnode holds 1/rth - dP/dV(tnode) and the power's voltage slopes
  auto heated = evaluated({{"flsh", 1}, {"rth", 100}, {"rsu", 800}}, v);
  const auto row = heated->staticJacobian[M::tnode];
  EXPECT_GT(heated->pterm, 0.0);
  EXPECT_NEAR(0.0, row[M::ci] + row[M::ei] + row[M::bi], 1e-12 * std::fabs(row[M::ci]));
  EXPECT_GT(std::fabs(row[M::ci]), 0.0);
  for (int j : {M::c, M::b, M::e, M::s, M::bp, M::si}) EXPECT_EQ(0.0, row[j]) << j;
  // the second form adds the junction and resistor powers
  auto both = evaluated({{"flsh", 2}, {"rth", 100}, {"rsu", 800}, {"re", 2}, {"rcx", 5}}, v);
  EXPECT_GT(both->pterm, heated->pterm);
  EXPECT_NE(0.0, both->staticJacobian[M::tnode][M::e]);

  // the noise matrix: real, symmetric, rows summing to zero; rsu's noise at the parameter
  tevo::matrix cy = heated->calcMatrixCy(1e6);
  for (int i = 0; i < 10; i++) {
    double sum = 0, size = 0;
    for (int j = 0; j < 10; j++) {
      EXPECT_EQ(0.0, cy(i, j).imag());
      EXPECT_EQ(cy(i, j).real(), cy(j, i).real());
      sum += cy(i, j).real();
      size += std::fabs(cy(i, j).real());
    }
    EXPECT_NEAR(0.0, sum, 1e-12 * size + 1e-300) << i;
  }
  double T = (27 + 273.15) + 2.0;
  EXPECT_NEAR(5.5226012e-23 * T / 800, heated->whiteNoise[M::si][M::s], 1e-12 * 2e-23);
  EXPECT_NEAR(3.204352924e-19 * heated->it, heated->whiteNoise[M::ci][M::ei],
              1e-12 * 3.2e-19 * heated->it);
  // flicker noise falls as 1/f on bi and ei alone
  auto flicker = evaluated({{"kf", 1e-9}}, v);
  double white = flicker->calcMatrixCy(1e15)(M::bi, M::bi).real();
  double at100 = flicker->calcMatrixCy(100)(M::bi, M::bi).real() - white;
  double at1k = flicker->calcMatrixCy(1000)(M::bi, M::bi).real() - white;
  EXPECT_NEAR(0.1, at1k / at100, 1e-6);
}

// A common-emitter stage with an open thermal node and the charge of rbi in every analysis:
// finite results, and in DC the thermal node at rth times the dissipated power.
TEST(Hic2Full, EveryAnalysis) {
  hicumL2::expectStageInEveryAnalysis(
      device({"c", "b", "gnd", "gnd", "t"},
             {{"flsh", 1}, {"rth", 200}, {"kf", 1e-10}, {"rbi0", 20}, {"fcrbi", 0.3},
              {"t0", 2e-12}, {"ich", 2e-2}, {"cjei0", 2e-14}, {"cjci0", 5e-15}, {"c10", 3e-30},
              {"qp0", 2e-14}, {"rbx", 5}, {"re", 1}, {"rcx", 5}, {"cth", 1e-11}}));
}

} // namespace
} // namespace models_test
