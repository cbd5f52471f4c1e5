// The stepping interface over the externally stepped transient analysis: set-up modes, the
// synchronous and asynchronous steps with rejection, the reading and setting operations and a
// netlist without the analysis. Units: seconds, volts, amperes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "analyses/e_trsolver.h"
#include "etr_driver.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "interface/trsolver_interface.h"
#include "solver_path.h"

namespace {

using etr_test::driver;

// A source behind 1 kOhm charging 1 uF (tau = 1 ms).
const std::string rc_netlist =
    "ECVS:E1 in gnd U=\"0\"\n"
    "R:R1 in out R=\"1k\"\n"
    "C:C1 out gnd C=\"1u\"\n"
    ".ETR:ETR1 InitialStep=\"0\"\n";

// A series RLC circuit, with a voltage probe and a current probe.
const std::string rlc_netlist =
    "ECVS:E1 in gnd U=\"0\"\n"
    "IProbe:Pr1 in a\n"
    "R:R1 a mid R=\"10\"\n"
    "L:L1 mid out L=\"1m\"\n"
    "C:C1 out gnd C=\"1u\"\n"
    "VProbe:Pv1 out gnd\n"
    ".ETR:ETR1 IntegrationMethod=\"Gear\" Order=\"3\"\n";

TEST(EtrInit, ModesSetTheStepAndItsLimits) {
  struct row_t {
    int mode;
    int result;
    double step, minStep, maxStep;
  } rows[] = {
      {0, 0, 1e-7, 1e-16, 1e-6},  // InitialStep 0: the first step, divided by 10
      {1, 0, 1e-6, 1e-11, DBL_MAX / 10},
      {2, -2, 0, 0, 0},
      {-1, -2, 0, 0, 0},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    driver d(rc_netlist);
    ASSERT_TRUE(d->hasETR());
    ASSERT_EQ(r.result, d->init(0, 1e-6, r.mode));
    tevo::e_trsolver* a = d->getAnalysis();
    if (r.result == 0) {
      EXPECT_DOUBLE_EQ(r.step, a->getStep());
      EXPECT_DOUBLE_EQ(r.minStep, a->getMinStep());
      EXPECT_DOUBLE_EQ(r.maxStep, a->getMaxStep());
      EXPECT_EQ(nullptr, tevo::estack.top());
      continue;
    }
    tevo::exception* e = tevo::estack.top();
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(7, e->getCode());
    EXPECT_STREQ("Unknown ETR mode.", e->getText());
    // Refused: nothing steps and nothing reads until an init succeeds.
    double v = 42;
    EXPECT_EQ(-1, d->stepsolve_sync(1e-6));
    EXPECT_EQ(-1, d->stepsolve_async(1e-6));
    EXPECT_EQ(-1, d->getNodeV("out", v));
    EXPECT_EQ(42, v);
    EXPECT_NE(std::string::npos,
              d.errors().find("ERROR: ETR1: stepsolve_sync before a successful init\n"));
    EXPECT_EQ(0, d->init(0, 1e-6, 1));
  }
}

// init honours its start time: the first synchronous step runs from there.
TEST(EtrInit, StartTime) {
  driver d(rc_netlist);
  ASSERT_EQ(0, d->init(1e-3, 1e-6, 1));
  tevo::e_trsolver* a = d->getAnalysis();
  EXPECT_EQ(1e-3, a->getSyncTime());
  ASSERT_EQ(0, d->stepsolve_sync(1.002e-3));
  EXPECT_NEAR(2e-6, a->getStep(), 1e-18);
  d->acceptstep_sync();
  EXPECT_EQ(1.002e-3, a->getAcceptedTime());
  EXPECT_EQ(-1, d->stepsolve_sync(1.002e-3)) << "a step that does not advance";
}

// A step to a time, or a voltage, that is no finite number is refused with its line, and the
// stepping goes on from where it was with the voltage set before.
TEST(EtrSync, ValuesThatAreNoNumbersAreRefused) {
  const double bads[] = {NAN, HUGE_VAL, -HUGE_VAL};
  for (double bad : bads) {
    SCOPED_TRACE(bad);
    driver d(rc_netlist);
    ASSERT_EQ(0, d->init(0, 1e-6, 1));
    ASSERT_EQ(0, d->setECVSVoltage("E1", 2));
    EXPECT_EQ(-1, d->setECVSVoltage("E1", bad));
    EXPECT_EQ(-1, d->stepsolve_sync(bad));
    EXPECT_EQ(-1, d->stepsolve_async(bad));
    const std::string shown = std::isnan(bad) ? "nan" : bad > 0 ? "inf" : "-inf";
    const std::string errors = d.errors();
    for (const std::string& line :
         {"ERROR: ETR1: voltage " + shown + " of `E1' is not a finite number\n",
          "ERROR: ETR1: stepsolve_sync to t = " + shown + ", which is no finite time\n",
          "ERROR: ETR1: stepsolve_async to t = " + shown + ", which is no finite time\n"})
      EXPECT_NE(std::string::npos, errors.find(line)) << errors;
    ASSERT_EQ(0, d->stepsolve_sync(1e-6));
    d->acceptstep_sync();
    EXPECT_EQ(2, d.node("in"));
    EXPECT_EQ(1e-6, d->getAnalysis()->getAcceptedTime());
  }
}

// Every synchronous step reaches the voltage set before it, whatever came before.
TEST(EtrSync, EachStepReachesTheSetVoltage) {
  driver d(rc_netlist);
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  const double volts[] = {5, 2, -3, 7, 7, 0.25};
  double t = 0;
  std::string printed;  // by the last step
  for (double u : volts) {
    t += 1e-6;
    ASSERT_EQ(0, d->setECVSVoltage("E1", u));
    testing::internal::CaptureStdout();
    int result = d->stepsolve_sync(t);
    std::fflush(stdout);
    printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, result);
    EXPECT_EQ(u, d.node("in")) << "t = " << t;
    EXPECT_EQ(t, d->getAnalysis()->getTargetTime());
    d->acceptstep_sync();
  }
  tevo::circuit* e = d.circuit("E1");
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(t, e->getPropertyDouble("Tnext"));
  EXPECT_EQ(0.25, e->getPropertyDouble("U"));
  EXPECT_EQ(t, d->getAnalysis()->getSyncTime());
  EXPECT_NE(std::string::npos, printed.find("ECVS -- t: 6.000000e-06, V: 2.500000e-01\n"));
}

TEST(EtrSync, StepRunsFromTheSynchronisedTime) {
  driver d(rc_netlist);
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  tevo::e_trsolver* a = d->getAnalysis();
  ASSERT_EQ(0, d->stepsolve_sync(1e-6));
  EXPECT_EQ(1e-6, a->getStep());
  d->acceptstep_sync();
  EXPECT_EQ(1e-6, a->getSyncTime());
  ASSERT_EQ(0, d->stepsolve_sync(3e-6));
  EXPECT_DOUBLE_EQ(2e-6, a->getStep());
}

// A step whose Newton iteration fails twice is a failure: its accept records nothing, and a
// later step starts where the failed one did.
TEST(EtrSync, FailedStepIsAFailure) {
  driver d("ECVS:E1 in gnd U=\"5\"\nOpAmp:OP1 in out out G=\"1e6\" Umax=\"1\"\n"
           "R:R1 out gnd R=\"1k\"\n.ETR:ETR1 initialDC=\"no\" MaxIter=\"3\"\n");
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  tevo::e_trsolver* a = d->getAnalysis();
  EXPECT_EQ(-1, d->stepsolve_sync(1e-6));
  EXPECT_NE(std::string::npos,
            d.errors().find("WARNING: delta rejected at t = 0.000e+00, h = 1.000e-06 (no "
                            "convergence)\nERROR: ETR1: no convergence at t = 1.000e-06, h = "
                            "1.000e-06\n"))
      << d.errors();
  EXPECT_EQ(nullptr, tevo::estack.top());
  EXPECT_NE(0, a->getOwnRejected());
  d->acceptstep_sync();
  EXPECT_EQ(0, a->getSyncTime());
  EXPECT_EQ(0, a->getAcceptedTime());

  ASSERT_EQ(0, d->stepsolve_sync(2e-6));
  EXPECT_NEAR(2e-6, a->getStep(), 1e-18);
  d->acceptstep_sync();
  EXPECT_EQ(2e-6, a->getSyncTime());
}

// One step of a co-simulation by either mode, as a script for the outside program.
struct action_t {
  enum { set, sync, async, accept, reject } kind;
  double value;  // volts for set, the target time for sync (solved and accepted) and async
};

// The solution, the probes and the accepted time at the end of the script; said receives what the
// analysis logged.
std::vector<double> play(const std::vector<action_t>& script, std::string* said = nullptr) {
  driver d(rlc_netlist);
  EXPECT_EQ(0, d->init(0, 1e-7, 1));
  for (const action_t& a : script) {
    switch (a.kind) {
    case action_t::set: EXPECT_EQ(0, d->setECVSVoltage("E1", a.value)); break;
    case action_t::sync:
      EXPECT_EQ(0, d->stepsolve_sync(a.value));
      d->acceptstep_sync();
      break;
    case action_t::async: EXPECT_EQ(0, d->stepsolve_async(a.value)); break;
    case action_t::accept: d->acceptstep_async(); break;
    case action_t::reject: d->rejectstep_async(); break;
    }
  }
  if (said) *said = d.errors();
  std::vector<double> s = d.solution();
  double v = NAN, i = NAN;
  EXPECT_EQ(0, d->getVProbeV("Pv1", v));
  EXPECT_EQ(0, d->getIProbeI("Pr1", i));
  s.push_back(v);
  s.push_back(i);
  s.push_back(d->getAnalysis()->getAcceptedTime());
  return s;
}

// A rejected step leaves no trace: rejecting and stepping again equals never having taken it. A
// rejection with no asynchronous step to reject changes nothing and says so.
TEST(EtrAsync, RejectedStepLeavesNoTrace) {
  using A = action_t;
  const std::vector<A> tail = {{A::set, 2}, {A::async, 3e-6}, {A::accept, 0},
                               {A::async, 4e-6}, {A::accept, 0}};
  const std::string refused =
      "ERROR: ETR1: rejectstep_async without an asynchronous step since the last acceptance\n";
  struct row_t {
    const char* what;
    std::vector<A> rejected, direct;
    bool refusal;
  } rows[] = {
      {"after an accepted step",
       {{A::set, 1}, {A::async, 2e-6}, {A::accept, 0}, {A::set, 9}, {A::async, 5e-6},
        {A::reject, 0}},
       {{A::set, 1}, {A::async, 2e-6}, {A::accept, 0}},
       false},
      {"before any accepted step", {{A::set, -4}, {A::async, 2.5e-6}, {A::reject, 0}}, {}, false},
      {"twice in a row",
       {{A::set, 1}, {A::async, 1e-6}, {A::accept, 0}, {A::async, 2e-6}, {A::reject, 0},
        {A::async, 6e-6}, {A::reject, 0}},
       {{A::set, 1}, {A::async, 1e-6}, {A::accept, 0}},
       false},
      {"after a synchronous acceptance",
       {{A::set, 1}, {A::sync, 1e-6}, {A::set, 9}, {A::async, 2.5e-6}, {A::reject, 0}},
       {{A::set, 1}, {A::sync, 1e-6}},
       false},
      {"of a synchronous acceptance",
       {{A::set, 1}, {A::async, 0.5e-6}, {A::accept, 0}, {A::sync, 1e-6}, {A::reject, 0}},
       {{A::set, 1}, {A::async, 0.5e-6}, {A::accept, 0}, {A::sync, 1e-6}},
       true},
  };
  for (row_t& r : rows) {
    SCOPED_TRACE(r.what);
    r.rejected.insert(r.rejected.end(), tail.begin(), tail.end());
    r.direct.insert(r.direct.end(), tail.begin(), tail.end());
    std::string said;
    std::vector<double> a = play(r.rejected, &said), b = play(r.direct);
    EXPECT_EQ(b, a);
    EXPECT_EQ(4e-6, b.back());
    EXPECT_EQ(r.refusal, said.find(refused) != std::string::npos) << said;
  }
}

TEST(EtrAsync, StepEndsOnTheTarget) {
  driver d(rlc_netlist);
  ASSERT_EQ(0, d->init(0, 1e-7, 1));
  ASSERT_EQ(0, d->setECVSVoltage("E1", 5));
  ASSERT_EQ(0, d->stepsolve_async(1e-6));
  EXPECT_EQ(1e-6, d->getAnalysis()->getAcceptedTime());
  EXPECT_EQ(5, d.node("in"));
  d->acceptstep_async();
  ASSERT_EQ(0, d->stepsolve_async(2.5e-6));
  EXPECT_EQ(2.5e-6, d->getAnalysis()->getAcceptedTime());
}

// The matrix reads as a dense one whether the system is held densely or sparsely: every entry the
// same (entries outside the sparse pattern 0), and so the steps.
TEST(EtrRead, MatrixIsTheSameOnEitherPath) {
  std::vector<std::vector<double>> matrix[2], solution[2];
  for (int sparse = 0; sparse < 2; sparse++) {
    tevo_test::solver_path path(sparse != 0);
    driver d(rlc_netlist);
    ASSERT_EQ(0, d->init(0, 1e-6, 1));
    ASSERT_EQ(sparse != 0, d->getAnalysis()->isSparse());
    for (int step = 1; step <= 5; step++) {
      ASSERT_EQ(0, d->setECVSVoltage("E1", step));
      ASSERT_EQ(0, d->stepsolve_sync(step * 1e-6));
      d->acceptstep_sync();
      solution[sparse].push_back(d.solution());
    }
    const int n = d->getJacRows();
    ASSERT_EQ(d->getN() + d->getM(), n);
    ASSERT_EQ(n, d->getJacCols());
    matrix[sparse].assign(n, std::vector<double>(n, NAN));
    for (int r = 0; r < n; r++)
      for (int c = 0; c < n; c++) ASSERT_EQ(0, d->getJacData(r, c, matrix[sparse][r][c]));
    double v = 42;
    EXPECT_EQ(-1, d->getJacData(n, 0, v));
    EXPECT_EQ(42, v);
  }
  EXPECT_EQ(matrix[0], matrix[1]);
  ASSERT_EQ(solution[0].size(), solution[1].size());
  for (std::size_t step = 0; step < solution[0].size(); step++)
    for (std::size_t i = 0; i < solution[0][step].size(); i++)
      EXPECT_NEAR(solution[0][step][i], solution[1][step][i], 1e-12) << "step " << step;
}

TEST(EtrRead, NamesSolutionAndMatrix) {
  driver d(rlc_netlist);
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  ASSERT_EQ(0, d->setECVSVoltage("E1", 5));
  ASSERT_EQ(0, d->stepsolve_sync(1e-6));

  double v = 42;
  EXPECT_EQ(0, d->getNodeV("gnd", v));
  EXPECT_EQ(0, v);
  struct miss_t {
    const char* what;
    std::function<int(double&)> op;
  } misses[] = {
      {"no such node", [&](double& x) { return d->getNodeV("nowhere", x); }},
      {"null node", [&](double& x) { return d->getNodeV(nullptr, x); }},
      {"no such voltage probe", [&](double& x) { return d->getVProbeV("Pr1", x); }},
      {"no such current probe", [&](double& x) { return d->getIProbeI("Pv1", x); }},
      {"row outside the matrix", [&](double& x) { return d->getJacData(-1, 0, x); }},
      {"column outside the matrix",
       [&](double& x) { return d->getJacData(0, d->getJacCols(), x); }},
  };
  for (const miss_t& m : misses) {
    double x = 42;
    EXPECT_EQ(-1, m.op(x)) << m.what;
    EXPECT_EQ(42, x) << m.what;
  }
  EXPECT_EQ(-1, d->setECVSVoltage("R1", 1));
  EXPECT_EQ(-1, d->setECVSVoltage(nullptr, 1));

  const int n = d->getN() + d->getM();
  EXPECT_EQ(n, d->getJacRows());
  EXPECT_EQ(n, d->getJacCols());
  EXPECT_EQ(0, d->getJacData(n - 1, n - 1, v));
  std::vector<double> s(n + 1, 42.0);
  EXPECT_EQ(-1, d->getsolution(s.data(), n - 1)) << "a buffer too small";
  EXPECT_EQ(std::vector<double>(n + 1, 42.0), s);
  EXPECT_EQ(-1, d->getsolution(nullptr, n));
  EXPECT_EQ(0, d->getsolution(s.data(), n + 1));
  EXPECT_EQ(42.0, s[n]);

  // The probes read the solved values: the node behind the voltage probe and the series current.
  double out = d.node("out"), probe = NAN, current = NAN;
  EXPECT_EQ(0, d->getVProbeV("Pv1", probe));
  EXPECT_EQ(out, probe);
  EXPECT_EQ(0, d->getIProbeI("Pr1", current));
  EXPECT_NEAR((5 - d.node("mid")) / 10, current, 1e-12);
}

// A probe inside a subcircuit is found by its name without the subcircuit's prefix.
TEST(EtrRead, ProbeInsideASubcircuit) {
  driver d(".Def:half a\nR:R1 a m R=\"1k\"\nR:R2 m gnd R=\"1k\"\nVProbe:P1 m gnd\n.Def:End\n"
           "ECVS:E1 in gnd U=\"0\"\nSub:X1 in Type=\"half\"\n.ETR:ETR1\n");
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  ASSERT_EQ(0, d->setECVSVoltage("E1", 4));
  ASSERT_EQ(0, d->stepsolve_sync(1e-6));
  double v = NAN;
  EXPECT_EQ(-1, d->getVProbeV("half.X1.P1", v)) << "the subcircuit's prefix is added";
  EXPECT_EQ(0, d->getVProbeV("X1.P1", v));
  EXPECT_NEAR(2, v, 1e-12);
}

std::vector<std::string> received;  // what hook() was handed: the level and the format

void hook(int level, const char* format, ...) {
  received.push_back(std::to_string(level) + " " + format);
}

TEST(EtrHook, StepMessagesGoToTheHook) {
  received.clear();
  driver d("ECVS:E1 in gnd U=\"5\"\nOpAmp:OP1 in out out G=\"1e6\" Umax=\"1\"\n"
           "R:R1 out gnd R=\"1k\"\n.ETR:ETR1 initialDC=\"no\" MaxIter=\"3\"\n");
  d->setMessageFcn(hook);
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  EXPECT_EQ(-1, d->stepsolve_sync(1e-6));
  ASSERT_FALSE(received.empty());
  EXPECT_EQ("0 WARNING: delta rejected at t = %.3e, h = %.3e (no convergence)\n", received[0]);
  EXPECT_EQ(std::string::npos, d.errors().find("delta rejected"));

  // The debugging listing hands every circuit name over as data, never as a format.
  received.clear();
  d->getAnalysis()->debug();
  ASSERT_FALSE(received.empty());
  for (const std::string& r : received) EXPECT_EQ("0 %s", r);
}

// Without an external analysis every operation answers -2 or does nothing.
TEST(EtrInterface, WithoutExternalAnalysis) {
  const std::string tr_only =
      "Vdc:V1 in gnd U=\"1\"\nR:R1 in gnd R=\"1k\"\n.TR:TR1 Type=\"lin\" Start=\"0\" "
      "Stop=\"1m\" Points=\"11\"\n";
  struct row_t {
    const char* what;
    std::function<std::unique_ptr<tevo::trsolver_interface>()> make;
  } rows[] = {
      {"no ETR in the netlist",
       [&] {
         std::string path = tevo_test::temp_file(tr_only, ".net");
         std::unique_ptr<tevo::trsolver_interface> s(new tevo::trsolver_interface(path.c_str()));
         std::remove(path.c_str());
         return s;
       }},
      {"unreadable path",
       [] {
         return std::unique_ptr<tevo::trsolver_interface>(
             new tevo::trsolver_interface("/nonexistent/etr.net"));
       }},
      {"nothing prepared",
       [] { return std::unique_ptr<tevo::trsolver_interface>(new tevo::trsolver_interface()); }},
      {"prepared again since the look-up",
       [&] {
         std::string path = tevo_test::temp_file(rc_netlist, ".net");
         std::unique_ptr<tevo::trsolver_interface> s(new tevo::trsolver_interface(path.c_str()));
         EXPECT_EQ(0, s->init(0, 1e-6, 1));
         EXPECT_EQ(0, s->getSimulation().prepare_netlist(&path[0]));
         std::remove(path.c_str());
         return s;
       }},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<tevo::trsolver_interface> s = r.make();
    tevo_test::log_capture log;
    EXPECT_FALSE(s->hasETR());
    double v = 42, buffer[4] = {42, 42, 42, 42};
    char name[] = "in";
    EXPECT_EQ(-2, s->getN());
    EXPECT_EQ(-2, s->getM());
    EXPECT_EQ(-2, s->init(0, 1e-6, 1));
    EXPECT_EQ(-2, s->stepsolve_sync(1e-6));
    EXPECT_EQ(-2, s->stepsolve_async(1e-6));
    EXPECT_EQ(-2, s->getsolution(buffer, 4));
    EXPECT_EQ(-2, s->setECVSVoltage(name, 1));
    EXPECT_EQ(-2, s->getJacRows());
    EXPECT_EQ(-2, s->getJacCols());
    EXPECT_EQ(-2, s->getJacData(0, 0, v));
    EXPECT_EQ(-2, s->getNodeV(name, v));
    EXPECT_EQ(-2, s->getVProbeV(name, v));
    EXPECT_EQ(-2, s->getIProbeI(name, v));
    s->acceptstep_sync();
    s->acceptstep_async();
    s->rejectstep_async();
    s->printSolution();
    s->setMessageFcn(nullptr);
    EXPECT_EQ(42, v);
    EXPECT_EQ(42, buffer[0]);
    EXPECT_EQ("", log.error());
    EXPECT_EQ("", log.status());
  }
}

// A new preparation hides the analysis of the former net until getETR finds the new net's, which
// steps once it is set up.
TEST(EtrInterface, NewPreparationIsLookedUpAgain) {
  driver d(rc_netlist);
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  std::string path = tevo_test::temp_file(rlc_netlist, ".net");
  ASSERT_EQ(0, d->getSimulation().prepare_netlist(&path[0]));
  std::remove(path.c_str());
  EXPECT_FALSE(d->hasETR());
  EXPECT_EQ(nullptr, d->getAnalysis());
  d->getETR();
  ASSERT_TRUE(d->hasETR());
  EXPECT_EQ(-1, d->stepsolve_sync(1e-6)) << "before its init";
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  ASSERT_EQ(0, d->setECVSVoltage("E1", 5));
  ASSERT_EQ(0, d->stepsolve_sync(1e-6));
  double i = NAN;
  EXPECT_EQ(0, d->getIProbeI("Pr1", i)) << "a probe of the new netlist";
}

} // namespace
