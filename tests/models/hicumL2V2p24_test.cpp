// Behaviour of the HICUM level 2 v2.24 transistor "hicumL2V2p24": its definition record and nodes,
// the checker's ranges against v2.22 and v2.23, the parameters refused at set-up, the operating
// points, the values chosen where the equations have none (one table), the behaviours kept as
// specified (one table), self-heating and the delay network in DC and AC, a self-heating sweep
// of every version, the noise sources and the correlation network, and runs of every analysis.
#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hic2_full.h"
#include "models/hicum/hicumL2V2p1.h"
#include "models/hicum/hicumL2V2p23.h"
#include "models/hicum/hicumL2V2p24.h"
#include "models/hicum/hicumL2V2p31n.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hicumL2V2p24;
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

TEST(HicumL2V2p24, RecordAndNodes) {
  const define_t* def = M::definition();
  hicumL2::expectRecord(def, "hicumL2V2p24", 113, {"tunode", "flnqs", "cfbe", "flsh"});
  // v2.23's names in v2.23's order
  for (int i = 0; i < 113; i++)
    EXPECT_STREQ(tevo::hicumL2V2p23::definition()->required[i].key, def->required[i].key) << i;
  EXPECT_EQ(100.0, findProperty(def->required, "vpt")->defaultNumber);

  hicumL2::expectInternalNodes<M>(
      "T1", {"ci", "ei", "bp", "bi", "si", "xf1", "xf2", "xf", "n1", "n2"});
}

// The ranges where the three records differ: v2.22 ("hic2_full"), v2.23 and v2.24.
TEST(HicumL2V2p24, CheckerAcrossVersions) {
  struct row {
    prop given;
    bool accepted[3];  // by v2.22, v2.23, v2.24
  } rows[] = {
      {{"fdqr0", -0.5}, {false, true, true}}, {{"fgeo", 2}, {false, true, true}},
      {{"vpt", 0}, {true, true, false}},      {{"zetaci", 11}, {true, true, false}},
      {{"zetabet", -10}, {true, true, true}}, {{"zetare", -10.5}, {true, true, false}},
      {{"vpt", 1e-3}, {true, true, true}},
  };
  const define_t* defs[] = {tevo::hic2_full::definition(), tevo::hicumL2V2p23::definition(),
                            M::definition()};
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE(defs[k]->type);
    std::vector<hicumL2::checkedRow> each;
    for (const row& r : rows) each.push_back({r.given, r.accepted[k]});
    hicumL2::expectChecked(
        [def = defs[k]](const std::vector<prop>& given) {
          return line(def, "Q1", {"c", "b", "gnd", "gnd", "gnd"}, given);
        },
        each);
  }
}

TEST(HicumL2V2p24, RefusedParameters) {
  const hicumL2::deviceLine transistor = hicumL2::transistorLine<M>;
  hicumL2::expectRefused("hicumL2V2p24", transistor, hicumL2::refusedAlike({
      {{{"flnqs", 1}, {"t0", 0}, {"thcs", 1e-11}}, "", 0, "flnqs ≠ 0 needs t0 > 0"},
      {{{"flnqs", 1}, {"t0", 0}, {"tbvl", 1e-12}}, "", 0, "flnqs ≠ 0 needs t0 > 0"},
      {{{"vpts", 0.3}, {"cjs0", 1e-15}}, "", 0,
       "vpts = 0.3 is not above vds = 0.6: the punch-through depletion charge has no value"},
      {{}, "flsh", 3,
       "ERROR: DC1: value of `flsh' (3) is out of range `[0,2]' in `hicumL2V2p24:Q1'\n"},
      {{}, "flsh", -1,
       "ERROR: DC1: value of `flsh' (-1) is out of range `[0,2]' in `hicumL2V2p24:Q1'\n"},
      // the flags too are held to their ranges where a variable gives them
      {{{"t0", 1e-12}}, "tunode", 5,
       "ERROR: DC1: value of `tunode' (5) is out of range `[0,1]' in `hicumL2V2p24:Q1'\n"},
      {{{"t0", 1e-12}}, "cfbe", 5,
       "ERROR: DC1: value of `cfbe' (5) is out of range `[-2,-1]' in `hicumL2V2p24:Q1'\n"},
      {{{"t0", 1e-12}}, "flnqs", 5,
       "ERROR: DC1: value of `flnqs' (5) is out of range `[0,1]' in `hicumL2V2p24:Q1'\n"}
  }));
}

// The ten operating points, published under their names.
TEST(HicumL2V2p24, OperatingPoints) { hicumL2::expectOperatingPoints<M>(); }

// Where the equations have no value, the value chosen, and that it is the limit of its
// neighbours.
TEST(HicumL2V2p24, Mends) {
  std::vector<hicumL2::mendRow<M>> rows = hicumL2::sharedMends<M>();
  for (const hicumL2::mendRow<M>& r : hicumL2::delayMends<M>()) rows.push_back(r);
  rows.push_back(hicumL2::gradingOne<M>({{"vptci", 5}}, [](const M& m, const M& near) {
    EXPECT_NEAR(near.cjei, m.cjei, 1e-7 * near.cjei);
  }));
  hicumL2::checkMends(rows);
}

// What the equations fix, kept although another choice looks natural.
TEST(HicumL2V2p24, KeptAsSpecified) {
  std::vector<hicumL2::keptRow> rows = hicumL2::sharedKept<M>();
  for (const hicumL2::keptRow& r : hicumL2::delayKept<M>()) rows.push_back(r);
  rows.insert(rows.end(), {
      {"Tf exactly 0 switches the delay network off",
       [] {
         // t0_t is exactly 0 4 K above tnom with alt0 = -0.25
         auto zero = evaluated({{"flnqs", 1}, {"t0", 1e-12}, {"alt0", -0.25}, {"dt", 4},
                                {"alit", 0.3}, {"alqf", 0.2}},
                               bias(0.7, -1));
         ASSERT_FALSE(zero->evaluationFailed());
         EXPECT_EQ(0.0, zero->Tf);
         EXPECT_FALSE(zero->delayed);
         for (int k : {M::xf1, M::xf2, M::xf}) EXPECT_EQ(1.0, zero->staticJacobian[k][k]);
         EXPECT_EQ(0.0, zero->staticJacobian[M::ci][M::xf2]);
         auto on = evaluated({{"flnqs", 1}, {"t0", 1e-12}}, bias(0.7, -1));
         EXPECT_TRUE(on->delayed);
         EXPECT_EQ(1.0, on->staticJacobian[M::ci][M::xf2]);
         EXPECT_EQ(1e-12, on->dynamicJacobian[M::bi][M::xf]);  // the charge t0 V(xf)
       }},
      {"the avalanche current takes the punch-through charge's closed capacitance",
       [] {
         const std::vector<prop> p = {{"favl", 2}, {"qavl", 1e-14}, {"cjci0", 5e-15},
                                      {"vptci", 3}};
         const values v = bias(0.85, -2);
         auto m = evaluated(p, v);
         const tevo::hicum::mappedTemperature<double>& x = m->fixedTemperature();
         const double F =
             tevo::hicum::avalancheFactor(x.favl, x.qavl, x.cjci0, m->cjci, x.vdci + 2);
         EXPECT_NEAR(m->itf * F, m->iavl, 1e-12 * m->iavl);
         // which is not the slope of the charge, the slope the matrices take
         const double h = 1e-5;
         values up = v, down = v;
         up[M::ci] -= h;
         down[M::ci] += h;
         const double slope = (evaluated(p, up)->qjci - evaluated(p, down)->qjci) / (2 * h);
         EXPECT_NEAR(slope, m->cjci, 0.05 * slope);
         EXPECT_GT(std::fabs(slope - m->cjci), 1e-4 * slope);
       }},
      {"the charge of rbi is fcrbi times the sum of the four charges, loaded with rbi0",
       [] {
         const std::vector<prop> p = {{"rbi0", 20}, {"fcrbi", 0.4}, {"t0", 1e-12},
                                      {"tr", 1e-10}, {"cjci0", 5e-15}};
         values v = bias(0.85, -1);
         auto m = evaluated(p, v);
         EXPECT_DOUBLE_EQ(0.4 * (m->qjei + m->qjci + m->qdf + m->qr), m->qrbi);
         m->trActive = 1;
         m->calcDC();
         EXPECT_NE(0.0, m->capacitance(M::bp, M::bi, M::bi, M::ei));
         EXPECT_EQ(0.0, m->capacitance(M::bp, M::bi, M::bp, M::bi));
         auto shorted = make<M>({{"fcrbi", 0.4}, {"t0", 1e-12}});
         shorted->initDC();
         shorted->trActive = 1;
         tevo_test::setVoltages(*shorted, v);
         shorted->calcDC();
         EXPECT_EQ(0.0, shorted->capacitance(M::bp, M::bi, M::bi, M::ei));
       }},
  });
  hicumL2::checkKept(rows);
}

// Self-heating: the thermal row is 1 / rth less the power's slope by V(t).
TEST(HicumL2V2p24, Thermal) {
  const std::vector<prop> p = {{"flsh", 1}, {"rth", 100}, {"rbi0", 10}, {"t0", 1e-12},
                               {"favl", 2}, {"qavl", 1e-14}, {"cjci0", 5e-15}};
  const values v = bias(0.85, -1.5, 2);
  auto m = evaluated(p, v);
  const double h = 1e-4;
  values up = v, down = v;
  up[M::t] += h;
  down[M::t] -= h;
  const double dP = (evaluated(p, up)->pdiss - evaluated(p, down)->pdiss) / (2 * h);
  EXPECT_NEAR(0.01 - dP, m->staticJacobian[M::t][M::t], 1e-6 * std::fabs(dP) + 1e-15);
  EXPECT_NEAR(m->it * (v[M::ci] - v[M::ei]) + m->iavl * (m->temperature(27, 2, false).vdci.value + 1.5),
              m->pdiss, 1e-12 * m->pdiss);
  // flsh 1 leaves the base and resistive terms out of the power: no slope by V(bp, bi)
  EXPECT_EQ(0.0, m->staticJacobian[M::t][M::bp]);
}

// Every version with self-heating through a DC sweep of the base that drives the transistor into
// saturation: each point converges (unlimited, Newton steps overshoot into exponentials and the
// self-heating loop runs away, the thermal node's rise to some 1e20 K), the collector current
// rises with the base voltage, and the rise is rth times the dissipated power. Without
// base-collector and avalanche currents, with shorted collector and emitter resistances and the
// substrate diode reverse-biased, that power is the transfer current's: the collector's current
// times V(c, e).
TEST(HicumL2V2p24, SelfHeatingSweepAcrossVersions) {
  const std::vector<prop> transistor = {
      {"Temp", 40},      {"rbi0", 7.9},      {"cjci0", 4.47e-15}, {"tbvl", 2e-13},
      {"alb", 0.007},    {"itss", 2.81e-19}, {"iscs", 7.64e-17},  {"ibcis", 0},
      {"ibcxs", 0},      {"favl", 0},        {"re", 0},           {"rcx", 0},
      {"rth", 300}};
  struct row {
    const define_t* def;
    std::vector<prop> extra;
  } rows[] = {
      {tevo::hicumL2V2p1::definition(), {{"fdqr0", 0}}},
      {tevo::hic2_full::definition(), {{"flsh", 1}, {"vpt", 10}}},
      {tevo::hicumL2V2p23::definition(), {{"flsh", 1}, {"vpt", 10}}},
      {M::definition(), {{"flsh", 1}, {"vpt", 10}}},
      {tevo::hicumL2V2p31n::definition(), {{"flsh", 1}, {"vpt", 10}}},
  };
  const double rth = 300, RC = 300, RE = 5;
  for (const row& r : rows) {
    SCOPED_TRACE(r.def->type);
    std::vector<prop> given = transistor;
    given.insert(given.end(), r.extra.begin(), r.extra.end());
    tevo_test::netlist_run n;
    ASSERT_TRUE(
        expectRun(n,
                  "Vdc:V1 vcc gnd U=\"3\"\nVdc:V2 bb gnd U=\"Vb\"\nR:RC vcc c R=\"300\"\n"
                  "R:RB bb b2 R=\"1k\"\nR:RX b2 b R=\"1\"\nR:RE e gnd R=\"5\"\n" +
                      line(r.def, "Q1", {"c", "b", "e", "gnd", "t"}, given) +
                      ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"lin\" Param=\"Vb\" Start=\"0.5\" "
                      "Stop=\"1.3\" Points=\"41\"\n"));
    const std::vector<double> Vb = n.real("Vb"), Vc = n.real("c.V"), Ve = n.real("e.V"),
                              Vt = n.real("t.V");
    ASSERT_EQ(41u, Vb.size());
    ASSERT_EQ(41u, Vt.size());
    double lastIc = 0, hottest = 0;
    for (std::size_t i = 0; i < Vb.size(); i++) {
      SCOPED_TRACE(Vb[i]);
      const double Ic = (3 - Vc[i]) / RC;
      EXPECT_GE(Ic, lastIc);
      lastIc = Ic;
      EXPECT_NEAR(rth * Ic * (Vc[i] - Ve[i]), Vt[i], 1e-5 * Vt[i] + 1e-6);
      hottest = std::max(hottest, Vt[i]);
    }
    // the rise peaks where V(c, e) is about half the supply, at nearly rth 3^2 / (4 (RC + RE))
    const double peak = rth * 9 / (4 * (RC + RE));
    EXPECT_GT(hottest, 0.98 * peak);
    EXPECT_LT(hottest, peak);
  }
}

TEST(HicumL2V2p24, ExcessPhase) { hicumL2::expectExcessPhase<M>(); }

TEST(HicumL2V2p24, Noise) {
  // the internal base resistance at its bias-dependent value and the device temperature
  auto r = evaluated({{"rbi0", 10}, {"t0", 1e-12}, {"Temp", 60}}, bias(0.85, -1));
  EXPECT_LT(r->rbi, 10.0);
  EXPECT_DOUBLE_EQ(5.5226012e-23 * r->fixedTemperature().Tdev / r->rbi,
                   r->whiteNoise[M::bp][M::bi]);
  // ibci at its floor -ibcis: the density of its magnitude
  auto reverse = evaluated({{"ibcis", 3e-4}}, bias(0.7, -1));
  EXPECT_EQ(-3e-4, reverse->ibci);
  EXPECT_EQ(3.204352924e-19 * 3e-4, reverse->whiteNoise[M::bi][M::ci]);

  // the correlation network: ibei's shot noise at n1 and into bi-ei, it's at n2 and into ci-ei,
  // the charges delaying and correlating them
  auto m = evaluated({{"alit", 0.4}, {"t0", 1e-12}, {"rbi0", 10}, {"re", 1}, {"rcx", 5},
                      {"rbx", 5}, {"rsu", 30}, {"kf", 1e-9}, {"ibeps", 1e-19}, {"favl", 2},
                      {"cjci0", 5e-15}, {"ibcxs", 1e-17}, {"iscs", 1e-16}},
                     bias(0.85, -1));
  EXPECT_EQ(1.0, m->staticJacobian[M::bi][M::n1]);
  EXPECT_EQ(-1.0, m->staticJacobian[M::ei][M::n1]);
  EXPECT_EQ(1.0, m->staticJacobian[M::ci][M::n2]);
  EXPECT_DOUBLE_EQ(m->betadc * 0.4 * 0.4 * m->Tf * m->Tf / 2, m->dynamicJacobian[M::ci][M::n2]);
  EXPECT_DOUBLE_EQ(-m->betadc * 0.4 * m->Tf, m->dynamicJacobian[M::ci][M::n1]);
  // the noise matrix: nothing on t and the delay nodes, every source between two nodes but the
  // two to ground at n1 and n2
  tevo::matrix cy = m->calcMatrixCy(1e6);
  const double norm = 1.380650524e-23 * 290;
  EXPECT_DOUBLE_EQ(3.204352924e-19 * m->ibei / norm, cy(M::n1, M::n1).real());
  EXPECT_DOUBLE_EQ(3.204352924e-19 * m->it / norm, cy(M::n2, M::n2).real());
  for (int i = 0; i < 15; i++) {
    for (int k : {4, 10, 11, 12}) {
      EXPECT_EQ(0.0, std::abs(cy(i, k))) << i << " " << k;
      EXPECT_EQ(0.0, std::abs(cy(k, i))) << k << " " << i;
    }
    cplx sum = 0;
    double scale = 0;
    for (int j = 0; j < 15; j++) {
      sum += cy(i, j);
      scale += std::abs(cy(i, j));
    }
    if (i == M::n1 || i == M::n2)
      EXPECT_GT(std::abs(sum), 0.5 * scale) << i;
    else
      EXPECT_LE(std::abs(sum), 1e-12 * scale) << i;
  }

  // a transient evaluation leaves the network's charges out: n1 and n2 stay at 0 V there
  m->trActive = 1;
  m->calcDC();
  EXPECT_EQ(0.0, m->capacitance(M::ci, M::ei, M::n2, M::n2));
  EXPECT_EQ(0.0, m->capacitance(M::ci, M::ei, M::n1, M::n1));
  EXPECT_NE(0.0, m->capacitance(M::bi, M::ei, M::bi, M::ei));
}

// A common-emitter stage with an open thermal node, the charge of rbi and the delay network in
// every analysis.
TEST(HicumL2V2p24, EveryAnalysis) {
  for (double flnqs : {0.0, 1.0}) {
    SCOPED_TRACE(flnqs);
    hicumL2::expectStageInEveryAnalysis(
        device({"c", "b", "gnd", "gnd", "t"},
               {{"flsh", 1}, {"rth", 200}, {"kf", 1e-10}, {"rbi0", 20}, {"fcrbi", 0.3},
                {"t0", 2e-12}, {"ich", 2e-2}, {"cjei0", 2e-14}, {"cjci0", 5e-15},
                {"c10", 3e-30}, {"qp0", 2e-14}, {"rbx", 5}, {"re", 1}, {"rcx", 5},
                {"cth", 1e-11}, {"flnqs", flnqs}, {"alit", 0.3}, {"alqf", 0.2}}));
  }
}

// The correlation network delays and correlates the shot noise of the base and transfer
// currents; the noise itself is there at every frequency.
TEST(HicumL2V2p24, ShotNoiseOfAStageIsFlat) {
  hicumL2::expectFlatShotNoise<M>({{"c10", 2e-30}, {"qp0", 2e-14}, {"alit", 0.4}, {"t0", 1e-12}}, 0.8);
}

// Without any transit-time term Tf is 0 at every bias, where the delay network is off: flnqs 1
// needs no t0 then, and changes nothing.
TEST(HicumL2V2p24, DelayWithoutTransitTimeIsOff) {
  auto run = [](double flnqs) {
    tevo_test::netlist_run n;
    EXPECT_TRUE(expectRun(
        n,
        "Vdc:V1 vcc gnd U=\"3\"\nVdc:V2 bb gnd U=\"0.9\"\nR:RC vcc c R=\"500\"\n"
        "R:RB bb b R=\"2k\"\nVac:V3 in gnd U=\"10m\" f=\"1 MHz\"\nC:C1 in b C=\"1n\"\n" +
            device(
                {"c", "b", "gnd", "gnd", "gnd"},
                {{"flnqs", flnqs}, {"t0", 0}, {"cjei0", 2e-14}, {"c10", 2e-30}, {"qp0", 2e-14}}) +
            ".DC:DC1\n.AC:AC1 Type=\"log\" Start=\"1 MHz\" Stop=\"1 GHz\" "
            "Points=\"4\"\n"));
    return n.values("c.v");
  };
  const auto off = run(0), on = run(1);
  ASSERT_EQ(4u, on.size());
  for (std::size_t i = 0; i < on.size(); i++) EXPECT_EQ(off[i], on[i]) << i;
}

} // namespace
} // namespace models_test
