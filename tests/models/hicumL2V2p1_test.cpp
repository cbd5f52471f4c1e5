// Behaviour of the HICUM level 2 v2.1 transistor: its definition record and the checker's
// ranges, the temperature mapping with its clamp, the junction currents at their reference
// values, the values chosen where the equations have none (one table), the parameters refused at
// set-up, the loading of the series elements, the thermal node and the noise sources, and runs
// of every analysis.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/node.h"
#include "models/hicum/hicumL2V2p1.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::hicumL2V2p1;
using M = hicumL2V2p1;

values bias(double Vbe, double Vbc, double Vt = 0, double dbp = 0) {
  return hicumL2::bias<M>(Vbe, Vbc, Vt, dbp);
}
std::unique_ptr<M> evaluated(const std::vector<prop>& given, const values& v) {
  return models_test::evaluated<M>(given, v);
}
using hicumL2::expectSameStamps;
using hicumL2::finiteStamps;

std::string device(const std::vector<std::string>& nodes, std::vector<prop> given = {}) {
  given.insert(given.begin(), {"fdqr0", 0.5});
  return line(M::definition(), "Q1", nodes, given);
}

TEST(HicumL2V2p1, Record) {
  const define_t* def = M::definition();
  hicumL2::expectRecord(def, "hicumL2V2p1", 100, {});
  EXPECT_STREQ("c10", def->required[0].key);
  EXPECT_STREQ("dt", def->required[99].key);
  // fdqr0's default lies outside its own range, as the record has it
  const property_t* fdqr0 = findProperty(def->required, "fdqr0");
  EXPECT_EQ(200.0, fdqr0->defaultNumber);
  EXPECT_EQ(1.0, fdqr0->upperBound);
  EXPECT_EQ(27.0, make<M>()->getPropertyDouble("Temp"));

  // the checker's ranges: closed ends accepted, open ones refused, no range at all
  struct row {
    std::vector<prop> given;
    bool accepted;
  } rows[] = {
      {{{"c10", 0}}, true},       {{{"c10", 1}}, true},       {{{"aljei", 1}}, true},
      {{{"Temp", -273.15}}, true}, {{{"mbei", 0}}, false},    {{{"rci0", 0}}, false},
      {{{"krbi", 0}}, false},     {{{"fdqr0", 200}}, false},  {{{"alb", -3}}, true},
      {{{"tnom", -40}}, true},    {{{"zetacx", -1.5}}, true}, {{{"vpts", 1000}}, true},
      {{{"vpts", 1001}}, false},  {{{"vptci", 100.5}}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.given[0].first + " = " + number(r.given[0].second));
    tevo_test::netlist_run n;
    std::vector<prop> given = r.given;
    if (given[0].first != "fdqr0") given.push_back({"fdqr0", 0.5});
    std::string text = "Vdc:V1 c gnd U=\"1\"\nVdc:V2 b gnd U=\"0.7\"\n" +
                       line(M::definition(), "Q1", {"c", "b", "gnd", "gnd", "gnd"}, given) +
                       ".DC:DC1\n";
    EXPECT_EQ(r.accepted, n.run(text)) << n.error();
    if (!r.accepted) {
      EXPECT_NE(std::string::npos, n.error().find("out of range")) << n.error();
    }
  }
}

TEST(HicumL2V2p1, Temperature) {
  auto m = make<M>({{"tef0", 1e-12}});
  m->initDC();
  tevo::hicumL2V2p1Temperature x = m->temperature(77, 0);
  struct row {
    const char* what;
    double got, want;
  } rows[] = {
      {"VT", x.VT.value, 0.0301736277},       {"ibeis", x.ibeis.value, 1.53232621e-17},
      {"c10", x.c10.value, 1.11596262e-28},   {"vdei", x.vdei.value, 0.962262302},
      {"cjei0", x.cjei0.value, 5.31574748e-14}, {"aljei", x.aljei.value, 2.41628742},
      {"qp0", x.qp0.value, 5.97877352e-15},   {"vlim", x.vlim.value, 0.952373194},
      {"vdci", x.vdci.value, 0.617420257},    {"cjci0", x.cjci0.value, 4.68720819e-15},
      {"iscs", x.iscs.value, 5.62221377e-14}, {"tef0", x.tef0.value, 0.862953703e-12},
  };
  for (const row& r : rows) EXPECT_NEAR(r.want, r.got, 1e-8 * r.want) << r.what;
  EXPECT_EQ(350.15, x.Tdev.value);
  EXPECT_EQ(1.0, x.Tdev.partial[0]);

  // at Tnom the parameters come back, but tef0 by kalb = 0.5 (1 + sqrt(1.01)), and a small vd
  // or vlim through the floor
  auto n = make<M>({{"tef0", 1e-12}, {"vdep", 0.2}, {"cjep0", 1e-15}, {"vlim", 0.1},
                    {"rbx", 5}, {"zetarbx", 0.4}});
  n->initDC();
  tevo::hicumL2V2p1Temperature y = n->temperature(27, 0);
  EXPECT_EQ(n->values().rbx, y.rbx.value);
  EXPECT_EQ(n->values().ibeis, y.ibeis.value);
  EXPECT_EQ(n->values().c10, y.c10.value);
  EXPECT_EQ(n->values().vdei, y.vdei.value);
  EXPECT_NEAR(1e-12 / 1.0024937810560446, y.tef0.value, 1e-24);
  EXPECT_NEAR(0.20002455575931222, y.vdep.value, 1e-15);
  EXPECT_NEAR(0.10143168227782598, y.vlim.value, 1e-15);
  EXPECT_EQ(1.0, n->temperature(27, 0).fcjcx.value);
  // without a zero-bias capacitance a junction is not mapped
  auto off = make<M>({{"cjei0", 0}});
  off->initDC();
  tevo::hicumL2V2p1Temperature z = off->temperature(90, 0);
  EXPECT_EQ(off->values().vdei, z.vdei.value);
  EXPECT_EQ(0.0, z.vdei.partial[0]);
  EXPECT_EQ(off->values().qp0, z.qp0.value);

  // the clamp, strict at both ends: no thermal slope beyond it
  tevo::hicumL2V2p1Temperature cold = m->temperature(-200, 0);
  EXPECT_EQ(173.14999999999998, cold.Tdev.value);
  for (const auto* q : {&cold.Tdev, &cold.VT, &cold.ibeis, &cold.vdei, &cold.cjci0, &cold.rbx})
    EXPECT_EQ(0.0, q->partial[0]);
  double rise = 600 - (27 + 273.15);
  while ((27 + 273.15) + rise < 600) rise = std::nextafter(rise, 1e3);
  while ((27 + 273.15) + rise > 600) rise = std::nextafter(rise, 0.0);
  EXPECT_EQ(1.0, m->temperature(27, rise).Tdev.partial[0]);
  EXPECT_EQ(600.0, m->temperature(27, rise + 0.001).Tdev.value);
  EXPECT_EQ(0.0, m->temperature(27, rise + 0.001).Tdev.partial[0]);
  // "Temp" takes effect at the next evaluation, without a new set-up
  auto warm = evaluated({}, bias(0.8, -1));
  double before = warm->it;
  warm->setProperty("Temp", 60.0);
  warm->calcDC();
  EXPECT_GT(warm->it, 2 * before);
  // a clamped device has no thermal slope anywhere in its stamps
  auto hot = evaluated({{"Temp", 400}}, bias(0.8, -1, 3));
  for (int i = 0; i < 10; i++)
    if (i != M::t) {
      EXPECT_EQ(0.0, hot->staticJacobian[i][M::t]) << i;
    }
}

TEST(HicumL2V2p1, JunctionCurrents) {
  // defaults at 300.15 K
  auto m = evaluated({}, bias(0.8, -1));
  EXPECT_NEAR(4.41956657e-07, m->ijbei, 1e-8 * 4.42e-7);
  auto forward = evaluated({}, bias(2.5, -1));
  EXPECT_NEAR(2.94126737e+16, forward->ijbei, 1e-8 * 2.94e16);
  // the base-emitter conductance: the static Jacobian of bi -> ei without the recombination
  auto noRecombination = evaluated({{"ireis", 0}}, bias(0.8, -1));
  EXPECT_NEAR(-1.66703252e-05, noRecombination->staticJacobian[M::ei][M::bi] -
                                  evaluated({{"ireis", 0}, {"ibeis", 0}}, bias(0.8, -1))
                                      ->staticJacobian[M::ei][M::bi],
              1e-8 * 1.667e-5);
  // the transfer numerators over a hole charge held at qp0 (no transit times, no weights)
  auto held = evaluated({{"t0", 0}, {"dt0h", 0}, {"tbvl", 0}, {"tr", 0}, {"ich", 0}, {"hjei", 0},
                         {"hjci", 0}},
                        bias(0.8, -1));
  EXPECT_FALSE(held->iterated);
  EXPECT_NEAR(4.1055908e-18, held->itf * held->values().qp0, 1e-7 * 4.1e-18);
  EXPECT_NEAR(2.45388172e-48, held->itr * held->values().qp0, 1e-8 * 2.45e-48);
  // below the floor at -14: -ibcis exactly
  double VT = 8.617343326041431e-5 * 300.15;
  auto floor = evaluated({{"favl", 0}}, bias(0.5, -14.5 * VT));
  EXPECT_EQ(-floor->values().ibcis, floor->ijbci);
  // no avalanche at V(bi, ci) = 0, a jump to itf gavl just below
  EXPECT_EQ(0.0, evaluated({}, bias(0.8, 0))->iavl);
  EXPECT_GT(evaluated({}, bias(0.8, -1e-9))->iavl, 0.0);
}

// Where the equations have no value, the value chosen, and that it is the limit of its
// neighbours.
TEST(HicumL2V2p1, ChosenValues) {
  hicumL2::checkMends<M>({
      {"default device at reverse V(bp, ei)", {}, bias(-0.4, -1, 0, -0.2),
       [](const M& m) { EXPECT_EQ(0.0, m.ibet); }},
      {"ibets without cjep0", {{"ibets", 1e-12}}, bias(-0.4, -1, 0, -0.2),
       [](const M& m) { EXPECT_EQ(0.0, m.ibet); }},
      {"tunnelling with cjep0", {{"ibets", 1e-12}, {"cjep0", 1e-14}}, bias(-0.4, -1, 0, -0.2),
       [](const M& m) { EXPECT_GT(m.ibet, 0.0); }},
      {"qavl = 0", {{"qavl", 0}}, bias(0.85, -2),
       [](const M& m) {
         auto near = evaluated({{"qavl", 1e-40}}, bias(0.85, -2));
         EXPECT_NEAR(near->iavl, m.iavl, 1e-12 * near->iavl);
         EXPECT_GT(m.iavl, 0.0);
       }},
      // the reverse junction charge outweighs qmf = t0 itf: the factor is 1 to 1e-20, not fqi
      {"peripheral factor at V(bi, ei) = -0.5 V", {{"fqi", 0.5}}, bias(-0.5, -1),
       [](const M& m) {
         auto one = evaluated({{"fqi", 1}}, bias(-0.5, -1));
         EXPECT_LT(m.qjei, 0.0);
         EXPECT_NEAR(1.0, m.rbi / one->rbi, 1e-14);
       }},
      {"negative root of the first hole charge", {{"t0", 0}, {"dt0h", 0}, {"tbvl", 1e-12}},
       bias(1.0, -5),
       [](const M& m) {
         EXPECT_GT(m.it, 0.0);
         EXPECT_FALSE(m.iterated);
       }},
      {"iteration from a start without root", {{"t0", 0}, {"dt0h", 0}, {"tbvl", 0}, {"ich", 1e-3}},
       bias(0.9, -1),
       [](const M& m) {
         EXPECT_TRUE(m.iterated);
         EXPECT_GT(m.it, 0.0);
       }},
      {"grading exponent 1",
       {{"zei", 1}, {"zci", 1}, {"zcx", 1}, {"zs", 1}, {"zep", 1}, {"cjep0", 1e-14}},
       bias(0.8, -1.5),
       [](const M& m) {
         auto near = evaluated({{"zei", 1 - 1e-9}, {"zci", 1 - 1e-9}, {"zcx", 1 - 1e-9},
                                {"zs", 1 - 1e-9}, {"zep", 1 - 1e-9}, {"cjep0", 1e-14}},
                               bias(0.8, -1.5));
         EXPECT_NEAR(near->qjei, m.qjei, 1e-7 * std::fabs(near->qjei));
         EXPECT_NEAR(near->qjci, m.qjci, 1e-7 * std::fabs(near->qjci));
       }},
      {"noise of reverse currents", {{"kf", 1e-9}, {"af", 1.5}}, bias(-0.5, -2, 0, -0.1),
       [](const M& m) {
         EXPECT_GT(m.flickerNoise[M::bi][M::ei], 0.0);
         for (auto ab : {std::make_pair(M::bi, M::ei), std::make_pair(M::bi, M::ci),
                         std::make_pair(M::bp, M::ei), std::make_pair(M::ci, M::ei)})
           EXPECT_GT(m.whiteNoise[ab.first][ab.second], 0.0);
       }},
  });
}

TEST(HicumL2V2p1, RefusedParameters) {
  const hicumL2::deviceLine transistor = [](const std::vector<prop>& given) {
    return device({"c", "b", "gnd", "gnd", "gnd"}, given);
  };
  hicumL2::expectRefused("hicumL2V2p1", transistor, hicumL2::refusedAlike({
      {{{"vptcx", 0.5}}, "", 0,
       "vptcx = 0.5 is not above vdcx = 0.733: the punch-through depletion charge has no value"},
      {{{"vpts", 0.6}}, "", 0,
       "vpts = 0.6 is not above vds = 0.621625: the punch-through depletion charge has no value"},
      {{{"ibets", 1e-12}, {"cjep0", 1e-14}, {"vgb", 0.15}}, "", 0,
       "vgb = 0.15 is not above 0.000255 * 600 K: the tunnelling current has no value"}
  }));
  // the same values where they cannot break anything
  hicumL2::expectAccepted(transistor, {{{"vptci", 0.7}, {"cjci0", 0}},
                                       {{"vpts", 0.6}, {"cjs0", 0}},
                                       {{"ibets", 0}, {"cjep0", 1e-14}, {"vgb", 0.15}}});
}

TEST(HicumL2V2p1, Loading) {
  values v = bias(0.8, -1, 2.0);
  v[M::e] = 0.29;
  v[M::c] += 0.05;
  v[M::b] += 0.02;
  v[M::s] -= 0.01;
  // missing resistances merge their nodes (one net, nothing between them, no noise); the
  // thermal node is tied to ground by 1e6 S
  auto shorts = evaluated({{"rbx", 0}, {"rcx", 0}, {"re", 0}, {"rsu", 0}, {"rth", 0}, {"rbi0", 0}},
                          v);
  for (auto ab : {std::make_pair(M::b, M::bp), std::make_pair(M::ci, M::c),
                  std::make_pair(M::ei, M::e), std::make_pair(M::si, M::s),
                  std::make_pair(M::bp, M::bi)}) {
    EXPECT_EQ(0.0, shorts->staticJacobian[ab.first][ab.second]) << ab.first;
    EXPECT_STREQ(shorts->getNode(ab.first)->getName(), shorts->getNode(ab.second)->getName());
    EXPECT_EQ(0.0, shorts->whiteNoise[ab.first][ab.second]) << ab.first;
  }
  EXPECT_EQ(1e6, shorts->staticJacobian[M::t][M::t]);
  EXPECT_EQ(0.0, shorts->dissipatedPower);
  EXPECT_EQ(0.0, shorts->capacitance(M::t, M::t, M::t, M::t));

  // with self-heating row t holds 1/rth - dP/dV(t) and the power's voltage slopes alone
  auto heated = evaluated({{"rth", 100}}, v);
  const auto row = heated->staticJacobian[M::t];
  EXPECT_GT(heated->dissipatedPower, 0.0);
  EXPECT_NEAR(0.0, row[M::ci] + row[M::ei] + row[M::bi], 1e-12 * std::fabs(row[M::ci]));
  EXPECT_GT(std::fabs(row[M::ci]), 0.0);
  EXPECT_NE(0.01, row[M::t]);
  for (int j : {M::c, M::b, M::e, M::s, M::bp, M::si}) EXPECT_EQ(0.0, row[j]) << j;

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
  EXPECT_NEAR(5.5226012e-23 * T / heated->rbi, heated->whiteNoise[M::bp][M::bi], 1e-12 * 1e-21);
  EXPECT_EQ(1.0, heated->flickerExponent[M::bi][M::ei]);
  // flicker noise falls as 1/f on bi and ei alone
  double white = heated->calcMatrixCy(1e15)(M::bi, M::bi).real();
  double at100 = heated->calcMatrixCy(100)(M::bi, M::bi).real() - white;
  double at1k = heated->calcMatrixCy(1000)(M::bi, M::bi).real() - white;
  EXPECT_NEAR(0.1, at1k / at100, 1e-6);
}

// alqf and alit are read and used by no equation.
TEST(HicumL2V2p1, UnusedDelayFactors) {
  auto a = evaluated({}, bias(0.9, -1, 1));
  auto b = evaluated({{"alqf", 0.9}, {"alit", 0.1}}, bias(0.9, -1, 1));
  EXPECT_EQ(0.9, b->values().alqf);
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(a->nodeCurrent[i], b->nodeCurrent[i]);
    for (int j = 0; j < 10; j++) EXPECT_EQ(a->dynamicJacobian[i][j], b->dynamicJacobian[i][j]);
  }
}

// A common-emitter stage with an open thermal node in every analysis: finite results, and in
// DC the thermal node at rth times the dissipated power.
TEST(HicumL2V2p1, EveryAnalysis) {
  hicumL2::expectStageInEveryAnalysis(
      device({"c", "b", "gnd", "gnd", "t"}, {{"rth", 200}, {"kf", 1e-10}}));
}

} // namespace
} // namespace models_test
