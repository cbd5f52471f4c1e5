// Behaviour of the HICUM level 2 v2.23 transistor "hicumL2V2p23": its definition record, nodes
// and operating points, the parameters refused at set-up, the values chosen where the equations
// have none (one table), the behaviours kept as specified (one table), the delay networks in DC
// and AC, the noise sources and the correlation network, and runs of every analysis.
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p23.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hicumL2V2p23;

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

TEST(HicumL2V2p23, RecordAndNodes) {
  const define_t* def = M::definition();
  hicumL2::expectRecord(def, "hicumL2V2p23", 113, {"tunode", "flnqs", "cfbe", "flsh"});
  EXPECT_STREQ("c10", def->required[0].key);
  EXPECT_STREQ("dt", def->required[112].key);

  hicumL2::expectInternalNodes<M>(
      "Q7", {"ci", "ei", "bp", "bi", "si", "xf1", "xf2", "xf3", "xf4", "n1", "n2"});

  // the checker's ranges where they differ from v2.22's
  hicumL2::expectChecked(
      hicumL2::transistorLine<M>,
      {{{"fgeo", 2}, true}, {{"fdqr0", -0.5}, true}, {{"fdqr0", -0.6}, false},
       {{"fdqr0", 100}, true}, {{"flnqs", 2}, false}, {{"cfbe", -2}, true},
       {{"flsh", 1.5}, false}, {{"rci0", 0}, false}});
}

// The ten operating points, published under their names.
TEST(HicumL2V2p23, OperatingPoints) { hicumL2::expectOperatingPoints<M>(); }

// "Temp" and the parameters are read at set-up: a change takes effect at the next initDC.
TEST(HicumL2V2p23, ReadAtSetUp) {
  auto m = evaluated({}, bias(0.8, -1));
  const double before = m->it;
  m->setProperty("Temp", 60.0);
  m->setProperty("c10", 4e-30);
  m->calcDC();
  EXPECT_EQ(before, m->it);
  m->initDC();
  tevo_test::setVoltages(*m, bias(0.8, -1));
  m->calcDC();
  EXPECT_GT(m->it, 2 * before);
  EXPECT_EQ(4e-30, m->values().c10);
}

TEST(HicumL2V2p23, RefusedParameters) {
  const hicumL2::deviceLine transistor = hicumL2::transistorLine<M>;
  hicumL2::expectRefused("hicumL2V2p23", transistor, hicumL2::refusedAlike({
      {{{"flnqs", 1}}, "", 0, "flnqs ≠ 0 needs t0 > 0"},
      {{{"vptcx", 0.5}}, "", 0,
       "vptcx = 0.5 is not above vdcx = 0.7: the punch-through depletion charge has no value"},
      {{}, "flsh", 3,
       "ERROR: DC1: value of `flsh' (3) is out of range `[0,2]' in `hicumL2V2p23:Q1'\n"},
      {{}, "flsh", -1,
       "ERROR: DC1: value of `flsh' (-1) is out of range `[0,2]' in `hicumL2V2p23:Q1'\n"}
  }));
  hicumL2::expectAccepted(transistor, {{{"flnqs", 1}, {"t0", 1e-12}}});
}

// Where the equations have no value, the value chosen, and that it is the limit of its
// neighbours.
TEST(HicumL2V2p23, Mends) {
  std::vector<hicumL2::mendRow<M>> rows = hicumL2::sharedMends<M>();
  for (const hicumL2::mendRow<M>& r : hicumL2::delayMends<M>()) rows.push_back(r);
  rows.push_back(hicumL2::gradingOne<M>({}));
  hicumL2::checkMends(rows);
  // Tf = 0 with the delay networks on divides by zero: the evaluation fails. t0_t is exactly 0
  // 4 K above tnom with alt0 = -0.25.
  tevo_test::log_capture log;
  auto zero = evaluated({{"flnqs", 1}, {"t0", 1e-12}, {"alt0", -0.25}, {"dt", 4}},
                        bias(0.7, -1));
  EXPECT_EQ(0.0, zero->Tf);
  EXPECT_TRUE(zero->evaluationFailed());
}

// What the equations fix, kept although another choice looks natural.
TEST(HicumL2V2p23, KeptAsSpecified) {
  std::vector<hicumL2::keptRow> rows = hicumL2::sharedKept<M>();
  for (const hicumL2::keptRow& r : hicumL2::delayKept<M>()) rows.push_back(r);
  rows.insert(rows.end(), {
      {"flnqs stamps V(xf2) for itf and t0 V(xf4) for qdf",
       [] {
         auto m = evaluated({{"flnqs", 1}, {"t0", 1e-12}, {"alit", 0.3}, {"alqf", 0.2}},
                            bias(0.8, -1));
         EXPECT_EQ(1.0, m->staticJacobian[M::ci][M::xf2]);
         EXPECT_EQ(-1.0, m->staticJacobian[M::ei][M::xf2]);
         EXPECT_EQ(1e-12, m->dynamicJacobian[M::bi][M::xf4]);  // the charge t0 V(xf4)
         EXPECT_NEAR(0.3e-12, m->dynamicJacobian[M::xf1][M::xf1], 1e-27);
         EXPECT_NEAR(0.1e-12, m->dynamicJacobian[M::xf2][M::xf2], 1e-27);
         auto off = evaluated({{"t0", 1e-12}}, bias(0.8, -1));
         for (int k : {M::xf1, M::xf2, M::xf3, M::xf4}) {
           EXPECT_EQ(1.0, off->staticJacobian[k][k]);
           EXPECT_EQ(0.0, off->staticJacobian[M::ci][k]);
         }
       }},
  });
  rows.push_back(hicumL2::secondOrderKept<M>(&M::crbi));
  hicumL2::checkKept(rows);
}

TEST(HicumL2V2p23, ExcessPhase) { hicumL2::expectExcessPhase<M>(); }

TEST(HicumL2V2p23, DelayNetworkAtFemtosecondSteps) {
  hicumL2::expectDelayBalancedAtFemtoseconds<M>();
}

TEST(HicumL2V2p23, Noise) {
  // ibci of either sign: the same density
  const double VT = 1.3806503e-23 / 1.602176462e-19 * 300.15;
  auto reverse = evaluated({{"ibcis", 2e-3}}, bias(0.7, -1));
  auto forward = evaluated({{"ibcis", 2e-3}}, bias(0.7, VT * std::log(2.0)));
  EXPECT_EQ(-2e-3, reverse->ibci);
  EXPECT_NEAR(2e-3, forward->ibci, 1e-15);
  EXPECT_EQ(3.204352924e-19 * 2e-3, reverse->whiteNoise[M::bi][M::ci]);
  EXPECT_NEAR(reverse->whiteNoise[M::bi][M::ci], forward->whiteNoise[M::bi][M::ci], 1e-30);

  // the correlation network: ibei's shot noise at n1 and into bi-ei, it's at n2 and into ci-ei,
  // the charges delaying and correlating them
  values v = bias(0.85, -1);
  auto m = evaluated({{"alit", 0.4}, {"t0", 1e-12}}, v);
  tevo::matrix cy = m->calcMatrixCy(1e6);
  const double norm = 1.380650524e-23 * 290;
  EXPECT_DOUBLE_EQ(3.204352924e-19 * m->ibei / norm, cy(M::n1, M::n1).real());
  EXPECT_DOUBLE_EQ(3.204352924e-19 * m->it / norm, cy(M::n2, M::n2).real());
  EXPECT_EQ(-1.0, m->staticJacobian[M::ei][M::n1]);
  EXPECT_EQ(1.0, m->staticJacobian[M::bi][M::n1]);
  EXPECT_EQ(1.0, m->staticJacobian[M::ci][M::n2]);
  const double K = m->betadc / 2 * 0.4 * m->Tf * 0.4 * m->Tf;
  EXPECT_DOUBLE_EQ(K, m->dynamicJacobian[M::ci][M::n2]);
  EXPECT_DOUBLE_EQ(-m->betadc * 0.4 * m->Tf, m->dynamicJacobian[M::ci][M::n1]);

  // a transient evaluation leaves the network's charges out: n1 and n2 stay at 0 V there
  m->trActive = 1;
  m->calcDC();
  EXPECT_EQ(0.0, m->capacitance(M::ci, M::ei, M::n2, M::n2));
  EXPECT_EQ(0.0, m->capacitance(M::ci, M::ei, M::n1, M::n1));
  EXPECT_NE(0.0, m->capacitance(M::bi, M::ei, M::bi, M::ei));

  // n1 and n2 change no DC or transient result
  auto runTR = [](double alit) {
    tevo_test::netlist_run n;
    EXPECT_TRUE(
        expectRun(n,
                  "Vdc:V1 vcc gnd U=\"3\"\nVpulse:V2 bb gnd U1=\"0.8\" U2=\"0.9\" T1=\"0.2 ns\" "
                  "T2=\"1 ns\"\nR:RC vcc c R=\"500\"\n"
                  "R:RB bb b R=\"2k\"\n" +
                      device({"c", "b", "gnd", "gnd", "gnd"},
                             {{"alit", alit}, {"t0", 2e-12}, {"cjei0", 2e-14}, {"kf", 1e-9}}) +
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2 ns\" Points=\"41\"\n"));
    return n.real("c.Vt");
  };
  EXPECT_EQ(runTR(0), runTR(0.5));
}

// A common-emitter stage with an open thermal node, the charge of rbi and the delay networks in
// every analysis.
TEST(HicumL2V2p23, EveryAnalysis) {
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
TEST(HicumL2V2p23, ShotNoiseOfAStageIsFlat) {
  hicumL2::expectFlatShotNoise<M>({{"c10", 2e-30}, {"qp0", 2e-14}, {"alit", 0.4}, {"t0", 1e-12}}, 0.8);
}

} // namespace
} // namespace models_test
