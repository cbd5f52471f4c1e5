// Newton iteration, convergence check, node sets and convergence aids of the nodal solver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/exception.h"
#include "nasolver_circuits.h"
#include "paced_circuit.h"
#include "solver_path.h"
#include "data/nodeset.h"

namespace tevo {
namespace {

using namespace natest;

// 5 V through 1 kOhm into a diode to ground.
struct diodeNet {
  diodeNet() {
    n.insertCircuit(new diode("D1", "a", "gnd"));
    n.insertCircuit(new resistor("R1", "in", "a", 1e3));
    n.insertCircuit(new vsource("V1", "in", "gnd", 5.0));
  }
  net n;
};

struct dividerNet {
  dividerNet() {
    n.insertCircuit(new resistor("R2", "out", "gnd", 1e3));
    n.insertCircuit(new resistor("R1", "in", "out", 1e3));
    n.insertCircuit(new vsource("V1", "in", "gnd", 10.0));
  }
  net n;
};

TEST(NasolverNewton, DiodeConvergesWithEveryAid) {
  const double want = diodeVoltage(5.0, 1e3);
  EXPECT_NEAR(want, 0.69254, 5e-6);
  struct row {
    int aid;
    double start;  // node set of the anode; 0: none
  };
  // Steepest descent only accepts steps that lower the norm of the right-hand side, which grows
  // while the diode turns on: it is started above the solution.
  const row rows[] = {
      {CONV_None, 0},           {CONV_Attenuation, 0},  {CONV_LineSearch, 0},
      {CONV_SteepestDescent, 0.9}, {CONV_GMinStepping, 0}, {CONV_SourceStepping, 0},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.aid);
    diodeNet d;
    if (t.start) d.n.addNodeset(new nodeset("a", t.start));
    solver s(&d.n, 400);
    s.setProperty("reltol", 1e-9);
    s.setProperty("vntol", 1e-12);
    // a first run creates the previous iterate, so that the per-step aids act from the first
    // step of the second
    for (int pass = 0; pass < 2; pass++) {
      EXPECT_EQ(s.newton(t.aid), 0);
      EXPECT_EQ(estack.top(), nullptr);
      EXPECT_GE(s.getIterations(), 2);
      EXPECT_NEAR(s.v(s.getNodeNr("a") - 1), want, 1e-9);
      EXPECT_NEAR(s.v(s.getNodeNr("in") - 1), 5.0, 1e-12);
      EXPECT_NEAR(s.v(2), -(5.0 - want) / 1e3, 1e-12);
      EXPECT_EQ(d.n.getSrcFactor(), 1.0);
      EXPECT_EQ(s.getGMin(), 0.0);
      s.solve_post();
      d.n.getRoot()->restartDC();
    }
    clearStack();
  }
}

// In fixed-point mode a solution found with a reused matrix is confirmed with a fresh one.
TEST(NasolverNewton, FixedPointConfirmsWithFreshMatrix) {
  for (int fixedPoint : {0, 1}) {
    dividerNet d;
    solver s(&d.n);
    s.setFixedPoint(fixedPoint);
    EXPECT_EQ(s.newton(CONV_None), 0);
    EXPECT_EQ(s.getIterations(), fixedPoint ? 3 : 2);
    EXPECT_NEAR(s.v(s.getNodeNr("out") - 1), 5.0, 1e-9);
    s.solve_post();
  }
}

TEST(NasolverNewton, IterationLimit) {
  struct row {
    int maxIter;
    int result;
    int iterations;
    const char* text;
  };
  const row rows[] = {
      {1, 1, 1, "no convergence in DC analysis after 1 iterations"},
      {2, 1, 2, "no convergence in DC analysis after 2 iterations"},  // converged at the limit
      {3, 0, 2, nullptr},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.maxIter);
    dividerNet d;
    solver s(&d.n, t.maxIter);
    EXPECT_EQ(s.newton(CONV_None), t.result);
    EXPECT_EQ(s.getIterations(), t.iterations);
    if (t.text) {
      ASSERT_NE(estack.top(), nullptr);
      EXPECT_EQ(estack.top()->getCode(), 2);
      EXPECT_STREQ(estack.top()->getText(), t.text);
    } else {
      EXPECT_EQ(estack.top(), nullptr);
    }
    // the last iterate is kept either way
    EXPECT_NEAR(s.v(s.getNodeNr("out") - 1), 5.0, 1e-9);
    s.solve_post();
    clearStack();
  }
}

struct singular : solver {
  explicit singular(net* n) : solver(n) {}
  static void calc(singular* s) {
    solver::calc(s);
    exception* e = new exception(4);
    e->setData(0);
    estack.push(e);
  }
};

TEST(NasolverNewton, SingularSystemStopsAtOnce) {
  dividerNet d;
  singular s(&d.n);
  s.prepare();
  s.setCalculation(singular::calc);
  s.applyNodeset(true);
  EXPECT_EQ(s.solve_nonlinear(), 2);
  EXPECT_EQ(s.getIterations(), 0);
  ASSERT_NE(estack.top(), nullptr);
  EXPECT_EQ(estack.top()->getCode(), 2);
  EXPECT_STREQ(estack.top()->getText(), "no convergence in DC analysis after 0 iterations");
  ASSERT_NE(estack.top()->getNext(), nullptr);
  EXPECT_EQ(estack.top()->getNext()->getCode(), 1);
  s.solve_post();
  clearStack();
}

// 10 V over a ladder of nine resistors: nine node rows and a source row, so that the rows of
// the convergence check fall both in its groups of four and after them.
struct ladderNet {
  ladderNet() {
    n.insertCircuit(new vsource("V1", "n0", "gnd", 10.0));
    for (int k = 0; k < 9; k++)
      n.insertCircuit(new resistor("R" + std::to_string(k), "n" + std::to_string(k),
                                   k == 8 ? "gnd" : "n" + std::to_string(k + 1), 1e3));
  }
  net n;
};

TEST(NasolverNewton, ConvergenceCheck) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    const char* what;
    int aid;
    bool source;   // the source row, else each of several node rows
    double x, dx;  // solution and its change
    double dz;     // change of the right-hand side
    int converged;
  };
  // vntol 1e-6, abstol 1e-12, reltol 1e-3; the other rows do not change
  const row rows[] = {
      {"node within vntol + reltol |v|", CONV_None, false, 1.0, 1.0009e-3, 0.0, 1},
      {"node over vntol", CONV_None, false, 0.0, 2e-6, 0.0, 0},
      {"node current over abstol", CONV_None, false, 1.0, 0.0, 1e-9, 0},
      {"node current ignored under an aid", CONV_Attenuation, false, 1.0, 0.0, 1e-9, 1},
      {"source current against abstol", CONV_None, true, 0.0, 1e-11, 0.0, 0},
      {"source value against vntol", CONV_None, true, 0.0, 0.0, 1e-7, 1},
      {"not a number", CONV_None, false, nan, 0.0, 0.0, 0},
      {"infinite", CONV_LineSearch, true, inf, 0.0, 0.0, 0},
  };
  ladderNet d;
  solver s(&d.n);
  s.prepare();
  s.reltol = 1e-3;
  s.abstol = 1e-12;
  s.vntol = 1e-6;
  const int N = s.countNodes();
  ASSERT_EQ(9, N);
  for (const row& t : rows) {
    SCOPED_TRACE(t.what);
    for (int at : t.source ? std::vector<int>{N} : std::vector<int>{0, 3, 6, N - 1}) {
      SCOPED_TRACE(at);
      s.x->set(0.5);
      s.z->set(0.0);
      (*s.x)(at) = t.x;
      s.savePreviousIteration();
      (*s.x)(at) += t.dx;
      (*s.z)(at) += t.dz;
      s.convHelper = t.aid;
      EXPECT_EQ(s.checkConvergence(), t.converged);
    }
  }
  // one of the two iterates not finite, the other finite
  for (int at : {1, 4, N - 1, N})
    for (const std::pair<double, double>& pair :
         {std::pair<double, double>{nan, 0.5}, {0.5, nan}, {-inf, 0.5}, {0.5, inf}}) {
      SCOPED_TRACE(at);
      s.x->set(0.5);
      (*s.x)(at) = pair.first;
      s.savePreviousIteration();
      (*s.x)(at) = pair.second;
      s.convHelper = CONV_None;
      EXPECT_EQ(s.checkConvergence(), 0) << pair.first << " to " << pair.second;
    }
  s.solve_post();
}

// A node on which a thousand 1 mOhm resistors end at 1,000 V sums currents of a million amperes
// each way: its current may move by a few rounding errors of those terms (about 7e-6 A here)
// from one iterate to the next, and no more.
TEST(NasolverNewton, NodeCurrentMayMissByTheRoundingOfItsTerms) {
  net n;
  n.insertCircuit(new vsource("V1", "b", "gnd", 1e3));
  for (int k = 0; k < 1000; k++)
    n.insertCircuit(new resistor("R" + std::to_string(k), "a", "b", 1e-3));
  n.insertCircuit(new resistor("RL", "a", "gnd", 1e3));
  solver s(&n);
  s.prepare();
  ASSERT_EQ(2, s.countNodes());
  s.reltol = 1e-3;
  s.abstol = 1e-12;
  s.vntol = 1e-6;
  const struct {
    double dz;
    int converged;
  } rows[] = {{5e-13, 1}, {5e-6, 1}, {-5e-6, 1}, {1e-5, 0}, {-1e-5, 0}, {1e-3, 0}};
  for (int at = 0; at < 2; at++)
    for (const auto& t : rows) {
      SCOPED_TRACE(std::to_string(at) + " " + std::to_string(t.dz));
      s.x->set(1e3);
      s.z->set(0.0);
      s.savePreviousIteration();
      (*s.z)(at) += t.dz;
      EXPECT_EQ(s.checkConvergence(), t.converged);
    }
  s.solve_post();
}

// Two nodes that 1e8 S ties and 1e-3 S to ground each holds, kept 7 V apart by a current source
// across the tie, as a coupling capacitor's companion at a small step: b sits at 0 V, where its
// tolerance is vntol, while the pair's common voltage moves by the rounding of the tie's 7e8 A
// over what holds the pair, about 1e-4 V. A device on a whose slope (1e-7 S) turns by a rounding
// of the tie's conductance, with the current that keeps its stamp true, changes the equations
// from one iteration to the next, and with them that rounding. The run converges within what the
// solve resolves of b, dense or sparse, and the solution is the circuit's to that resolution.
TEST(NasolverNewton, PairTiedFarHarderThanItIsHeldConvergesWithinItsRounding) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    tevo_test::solver_path path(sparse);
    net n;
    n.insertCircuit(new resistor("T", "a", "b", 1e-8));
    n.insertCircuit(new isource("J", "b", "a", 7e8));
    n.insertCircuit(new resistor("RA", "a", "gnd", 1e3));
    n.insertCircuit(new resistor("RB", "b", "gnd", 1e3));
    n.insertCircuit(new isource("I1", "gnd", "a", 7e-3));
    n.insertCircuit(new turncoat("D", "a", "gnd", 1e-7, false));
    solver s(&n, 50);
    ASSERT_EQ(0, s.newton(CONV_None)) << "after " << s.getIterations() << " iterations";
    EXPECT_LT(s.getIterations(), 10);
    const int a = s.getNodeNr("a") - 1, b = s.getNodeNr("b") - 1;
    const std::vector<double>& e = s.resolution();
    ASSERT_EQ(2u, e.size());
    EXPECT_GT(e[(std::size_t)b], 1e-5);  // far beyond vntol
    EXPECT_NEAR(7.0, s.v(a), e[(std::size_t)a]);
    EXPECT_NEAR(0.0, s.v(b), e[(std::size_t)b]);
    clearStack();
    s.solve_post();
  }
}

// A gate's inputs that reach nothing else have no equation: each holds at ground through its
// virtual resistance, whatever the gate reads of it, and the gate's output is its value there,
// tanh(-1). Met as zero pivots of the factorisation one by one, the inputs took their virtual
// entries where the elimination stopped, off the diagonal, with the pattern analysed and the
// matrix factorised again for each of them at every iteration, and the gate's equation solved
// for one of its inputs: the iterates jumped between inputs at volts and no aid converged.
TEST(NasolverNewton, InputsThatOnlyAGateReadsHoldAtGround) {
  tevo_test::solver_path path(true);
  for (const int inputs : {16, 40}) {
    SCOPED_TRACE(inputs);
    net n;
    n.insertCircuit(new sensingGate("G", "out", inputs));
    solver s(&n);
    ASSERT_EQ(0, s.newton(CONV_None)) << "after " << s.getIterations() << " iterations";
    EXPECT_LE(s.getIterations(), 3);
    ASSERT_TRUE(s.isSparse());
    for (int i = 1; i <= inputs; i++) EXPECT_EQ(0.0, s.v(s.getNodeNr("in" + std::to_string(i)) - 1));
    EXPECT_NEAR(std::tanh(-1.0), s.v(s.getNodeNr("out") - 1), 1e-12);
    clearStack();
    s.solve_post();
  }
}

// Two things keep an iterate that repeats from passing: a device that limited its step (it was
// stamped at another voltage than the iterate shows) and an aid that took only part of the
// Newton step (the change is held to as much of the tolerance). The divider's first circuit
// stands for the device: nonlinear, as only a nonlinear circuit limits its step.
TEST(NasolverNewton, ConvergenceWaitsForLimitedDevicesAndDampedSteps) {
  dividerNet d;
  d.n.getRoot()->setNonLinear(true);
  solver s(&d.n);
  s.prepare();
  s.reltol = 1e-3;
  s.abstol = 1e-12;
  s.vntol = 1e-6;
  s.x->set(0.5);
  s.z->set(0.0);
  s.savePreviousIteration();
  (*s.x)(0) += 3e-4;  // within 1e-6 + 1e-3 * 0.5, not within half of it
  EXPECT_EQ(1, s.checkConvergence());
  d.n.getRoot()->setLimited(true);
  EXPECT_EQ(0, s.checkConvergence());
  d.n.getRoot()->setLimited(false);
  s.stepFraction = 0.5;
  EXPECT_EQ(0, s.checkConvergence());
  s.stepFraction = 1;
  s.solve_post();
}

// 2 mA into two 1 kOhm conductors, one of which stamps a slope 1e7 times its own: each Newton
// step moves the node by about 2e-7 V, well within the step test's tolerance, while the node,
// whose balance lies at 1 V, still misses almost all of its 2 mA. Whatever the aid, the iteration
// must not end there but run out of iterations (every aid did end there when only the steps and,
// without an aid, the right-hand side were compared). The honest stamp converges at once.
TEST(NasolverNewton, SmallStepsAtAnUnbalancedNodeDoNotConverge) {
  struct row {
    int aid;
    double claimed;  // siemens
    int result;
  };
  const row rows[] = {
      {CONV_None, 1e-3, 0},        {CONV_None, 1e4, 1},           {CONV_Attenuation, 1e4, 1},
      {CONV_LineSearch, 1e4, 1},   {CONV_SteepestDescent, 1e4, 1}, {CONV_GMinStepping, 1e4, 1},
      {CONV_SourceStepping, 1e4, 1},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(std::to_string(t.aid) + " " + std::to_string(t.claimed));
    net n;
    n.insertCircuit(new overclaim("X1", "a", "gnd", 1e3, t.claimed));
    n.insertCircuit(new resistor("R1", "a", "gnd", 1e3));
    n.insertCircuit(new isource("I1", "gnd", "a", 2e-3));
    solver s(&n);
    EXPECT_EQ(s.newton(t.aid), t.result);
    if (t.result == 0) {
      EXPECT_NEAR(s.v(0), 1.0, 1e-9);
    } else {
      EXPECT_TRUE(estack.top() && estack.top()->getCode() == 2);
      EXPECT_LT(s.v(0), 0.1);  // still far from the balance
    }
    s.solve_post();
    clearStack();
  }
}

// A conductor of 1 S that stamps half its slope sends its node from one side of its balance to
// the other and back, as far as it started off it, and its miss of 1 S times that changes its
// sign at every step. Where the step stays within its tolerance, the balance lies within it too:
// gMin stepping's last pass (gMin 0, which compares only the steps and the miss) ends there,
// however far the miss exceeds the current's allowance. A wider bounce does not.
TEST(NasolverNewton, NodeBouncingAboutItsBalanceWithinTheToleranceConverges) {
  const double balance = 1e-4;  // a step tolerance of 1.1e-6 V
  const struct {
    double off;
    int converged;
  } rows[] = {{3.7e-7, 1}, {-5e-7, 1}, {3e-6, 0}};
  for (const auto& t : rows) {
    SCOPED_TRACE(t.off);
    net n;
    n.insertCircuit(new overclaim("X1", "a", "gnd", 1.0, 0.5, balance));
    n.addNodeset(new nodeset("a", balance + t.off));
    solver s(&n);
    s.prepare();
    s.reltol = 1e-3;
    s.abstol = 1e-12;
    s.vntol = 1e-6;
    s.convHelper = CONV_GMinStepping;
    s.gMin = 0;
    s.applyNodeset(true);
    int converged = 0, run = 0;
    for (; run < 20 && !converged; run++) {
      ASSERT_EQ(0, s.solve_once());
      converged = run > 0 ? s.checkConvergence() : 0;
      s.savePreviousIteration();
    }
    EXPECT_EQ(converged, t.converged);
    if (converged) {
      EXPECT_LE(run, 4);
    }
    EXPECT_NEAR(std::abs(s.v(0) - balance), std::abs(t.off), 1e-12);  // a bounce throughout
    s.solve_post();
  }
}

// Plain Newton tests the change of the right-hand side too. A device that turns its
// linearisation to another branch at the same voltage moves its equivalent current at the
// balance, where the solution stands still and the node's equation holds: the run converges
// where the device says it turned. Where it does not, the moving current counts as one that has
// not settled, and the run ends at its limit.
TEST(NasolverNewton, EquivalentCurrentsOfATurnedBranchAtTheBalanceConverge) {
  for (bool reports : {true, false}) {
    SCOPED_TRACE(reports);
    net n;
    auto* x = new turncoat("X1", "a", "gnd", 1e-3, reports);
    n.insertCircuit(x);
    n.insertCircuit(new resistor("R1", "in", "a", 1e3));
    n.insertCircuit(new vsource("V1", "in", "gnd", 1.0));
    solver s(&n);
    EXPECT_EQ(s.newton(CONV_None), reports ? 0 : 1);
    EXPECT_NEAR(s.v(s.getNodeNr("a") - 1), 0.5, 1e-12);  // the balance throughout
    if (reports) {
      EXPECT_EQ(estack.top(), nullptr);
      EXPECT_LE(s.getIterations(), 3);
    }
    EXPECT_GE(x->turns, 2);  // both branches stamped at the balance
    s.solve_post();
    clearStack();
  }
}

// Where a device turned its linearisation, the iterates may circle the solution within its
// tolerance for good: the circler's node swings by 0.2 uV about its balance, missing its
// equation by 1 nA (abstol and reltol allow 3 pA) and moving its equivalent current as much.
// A node that misses by no more than its conductances carry over vntol has settled as far as
// vntol tells: the run converges within a microvolt of the balance. Where no device says it
// turned, the same swing counts as a node that has not settled, and the run ends at its limit.
TEST(NasolverNewton, IteratesCirclingTheSolutionWhereADeviceTurnedConverge) {
  for (bool reports : {true, false}) {
    SCOPED_TRACE(reports);
    net n;
    auto* x = new circler("X1", "a", "in", 1e-2, reports);
    n.insertCircuit(x);
    n.insertCircuit(new vsource("V1", "in", "gnd", 1.0));
    n.insertCircuit(new resistor("R1", "a", "gnd", 1e9));  // the balance 0.1 uV off 0 V across
    solver s(&n);
    EXPECT_EQ(s.newton(CONV_None), reports ? 0 : 1);
    EXPECT_NEAR(s.v(s.getNodeNr("a") - 1), 1.0, 1e-6);
    EXPECT_GE(x->circled, reports ? 1 : 100);
    if (reports) {
      EXPECT_EQ(estack.top(), nullptr);
      EXPECT_LE(s.getIterations(), 12);
    }
    s.solve_post();
    clearStack();
  }
}

// gMin stepping gives the circuit's nodes a path to ground, not the internal nodes that their
// devices tie to a terminal: loaded by gMin, the internal node of foldingInternal starts near
// 0 V on a path that turns back at gMin = 61 g, where smaller steps of the method only creep
// along it. Left unloaded, it sits at its terminal's voltage throughout.
TEST(NasolverNewton, GMinSteppingLeavesTiedInternalNodesUnloaded) {
  for (bool tied : {true, false}) {
    SCOPED_TRACE(tied);
    net n;
    auto* f = new foldingInternal("X1", "a", 1e-4, 1000, tied);
    n.insertCircuit(f);
    n.insertCircuit(new vsource("V1", "a", "gnd", 1.0));
    solver s(&n);
    EXPECT_EQ(s.newton(CONV_GMinStepping), 0);
    EXPECT_EQ(estack.top(), nullptr);
    const int internal = s.getNodeNr("_X1#n") - 1;
    ASSERT_GE(internal, 0);
    EXPECT_NEAR(s.v(internal), 1.0, 1e-9);
    if (tied) {
      EXPECT_GT(f->lowest, 1.0 - 1e-9);
    } else {
      EXPECT_LT(f->lowest, 0.02);  // 99 g at the first pass
    }
    s.solve_post();
    clearStack();
  }
}

// After a failed pass a continuation goes on from the last converged solution, and the devices'
// step limiting with it: a pass that wandered (the jolt pulls the diode's node to -5 V and
// -15 V in turn through a whole run: the first at gMin 0, the first past half the sources)
// leaves no trace in the diode's limiting, which would otherwise take the converged
// voltage, above the critical voltage, for a step from far below and evaluate the diode at the
// critical voltage instead.
TEST(NasolverNewton, ContinuationResumesWithTheLimitingAtTheGoodPoint) {
  struct method {
    int aid;
    std::function<bool(const solver&)> spoiled;
  };
  const method methods[] = {
      {CONV_GMinStepping, [](const solver& s) { return s.gMin == 0; }},
      {CONV_SourceStepping, [](const solver& s) { return s.sourceFactor > 0.5; }},
  };
  for (const method& m : methods) {
    SCOPED_TRACE(m.aid);
    net n;
    auto* d = new recordingDiode("D1", "a", "gnd");
    n.insertCircuit(d);
    n.insertCircuit(new resistor("R1", "in", "a", 10.0));
    n.insertCircuit(new vsource("V1", "in", "gnd", 5.0));
    solver s(&n);
    // as many pulls as the inner limit of "MaxIter" 150
    auto* j = new jolt("J1", "a", [&s, &m] { return m.spoiled(s); }, 1.0, 38);
    n.insertCircuit(j);
    ASSERT_EQ(s.newton(m.aid), 0);
    EXPECT_EQ(estack.top(), nullptr);
    EXPECT_NEAR(s.v(s.getNodeNr("a") - 1), diodeVoltage(5.0, 10.0), 1e-9);
    // the run that the jolt spoiled, and the first evaluation after it
    ASSERT_GE(j->first, 0);
    const std::size_t failed = (std::size_t)j->first, next = failed + (std::size_t)j->pulls;
    ASSERT_LT(next, d->seen.size());
    EXPECT_LT(d->seen[next - 1].at, -4.0);  // the failed pass ended far off
    EXPECT_EQ(d->seen[next].at, d->seen[failed].at);  // back at the good point
    EXPECT_GT(d->seen[next].at, d->vcrit());
    EXPECT_EQ(d->seen[next].taken, d->seen[next].at);  // and evaluated there
    s.solve_post();
    clearStack();
  }
}

// On a linear net the right-hand side does not change with the step: steepest descent takes the
// whole Newton step instead of stalling at its smallest one.
TEST(NasolverNewton, SteepestDescentTakesAStepThatKeepsTheNorm) {
  dividerNet d;
  solver s(&d.n);
  for (int pass = 0; pass < 2; pass++) {
    EXPECT_EQ(0, s.newton(CONV_SteepestDescent));
    EXPECT_NEAR(5.0, s.v(s.getNodeNr("out") - 1), 1e-12);
    EXPECT_EQ(1.0, s.stepFraction);
    s.solve_post();
  }
  clearStack();
}

TEST(NasolverNewton, NodeSets) {
  dividerNet d;
  d.n.addNodeset(new nodeset("gnd", 3.0));
  d.n.addNodeset(new nodeset("in", 2.0));   // met last in the chain: decides
  d.n.addNodeset(new nodeset("nowhere", 1.0));
  d.n.addNodeset(new nodeset("in", 7.0));
  solver s(&d.n);
  s.prepare();
  int in = s.getNodeNr("in") - 1, out = s.getNodeNr("out") - 1;
  (*s.x)(out) = 4.0;
  (*s.x)(2) = 0.125;
  capture log;
  s.applyNodeset(false);
  EXPECT_EQ(log.text(), "WARNING: DC1: no such node `nowhere' found, cannot initialize node\n");
  EXPECT_EQ(s.v(in), 2.0);
  EXPECT_EQ(s.v(out), 4.0);
  EXPECT_EQ(s.v(2), 0.125);
  s.applyNodeset(true);
  EXPECT_EQ(s.v(in), 2.0);
  EXPECT_EQ(s.v(out), 0.0);
  EXPECT_EQ(s.v(2), 0.0);
  // the circuits see the starting point, ground at 0
  circuit* v1 = d.n.getRoot();
  EXPECT_EQ(v1->getV(0).real(), 2.0);
  EXPECT_EQ(v1->getV(1).real(), 0.0);
  EXPECT_EQ(s.previousX, nullptr);
  s.savePreviousIteration();
  s.x->set(9.0);
  s.applyNodeset(true);
  EXPECT_EQ((*s.previousX)(in), 2.0);
  EXPECT_EQ((*s.previousX)(out), 0.0);
  s.solve_post();
}

TEST(NasolverNewton, AttenuationScalesTheStep) {
  struct row {
    double d;
    double alpha;
  };
  const row rows[] = {{0.0, 1.0}, {0.5, 0.9}, {2.0, 0.25}, {10.0, 0.1}, {-3.0, 1.0 / 9.0}};
  dividerNet d;
  solver s(&d.n);
  s.prepare();
  for (const row& t : rows) {
    SCOPED_TRACE(t.d);
    s.x->set(1.0);
    s.savePreviousIteration();
    (*s.x)(0) += t.d;
    (*s.x)(1) += t.d / 2;
    s.applyAttenuation();
    EXPECT_DOUBLE_EQ(s.v(0), 1.0 + t.alpha * t.d);
    EXPECT_DOUBLE_EQ(s.v(1), 1.0 + t.alpha * t.d / 2);
    EXPECT_EQ(s.v(2), 1.0);
  }
  s.solve_post();
}

// A current from a to ground that toggles between 0 and 1 A at every evaluation where `fails`
// says so of its solver's gMin (given the gMin values so far), and holds elsewhere; it keeps
// each new gMin it is evaluated at.
class gMinRecorder : public circuit {
public:
  using rule = std::function<bool(double, const std::vector<double>&)>;
  gMinRecorder(const solver& s, rule fails) : circuit(2), s(s), fails(std::move(fails)) {
    setName("G1");
    setNode(0, "a");
    setNode(1, "gnd");
    setNonLinear(true);
  }
  void initDC() override { allocMatrixMNA(); }
  void calcDC() override {
    if (seen.empty() || seen.back() != s.gMin) seen.push_back(s.gMin);
    if (fails(s.gMin, seen)) level = 1 - level;
    setI(0, level);
    setI(1, -level);
  }
  std::vector<double> seen;

private:
  const solver& s;
  rule fails;
  double level = 0;
};

// How many of the values lie in (low, high).
int countIn(const std::vector<double>& values, double low, double high) {
  return (int)std::count_if(values.begin(), values.end(),
                            [=](double v) { return v > low && v < high; });
}

// gMin stepping lowers the conductance from 0.01 by differences that double and soon tries none.
// After its first failure it goes by decades from the last converged value: a decade a pass
// while the runs converge quickly, down to 1e-12 and then none; each failure halves the step in
// decades, and each quick run lets it grow by half, up to a decade again.
TEST(NasolverNewton, GMinSteppingTurnsToDecadesAfterAFailure) {
  // from 0.01 by differences that double, then none
  const std::vector<double> untroubled = {0.0099, 0.0098, 0.0096, 0.0092,
                                          0.0084, 0.0068, 0.0036, 0};
  // those passes, none failed; then each pass's decades below 0.0036, and none
  auto after = [&](const std::vector<double>& decades) {
    std::vector<double> v(untroubled.size() + decades.size() + 1, 0.0);
    std::copy(untroubled.begin(), untroubled.end(), v.begin());
    for (std::size_t k = 0; k < decades.size(); k++)
      v[untroubled.size() + k] = 0.0036 * std::pow(10.0, -decades[k]);
    return v;
  };
  struct row {
    const char* name;
    gMinRecorder::rule fails;
    std::vector<double> passes;
  };
  const auto firstAtNone = [](double g, const std::vector<double>& seen) {
    return g == 0 && countIn(seen, 0, 0.003) == 0;
  };
  const row rows[] = {
      {"no failure", [](double, const std::vector<double>&) { return false; }, untroubled},
      {"the first run at none fails", firstAtNone,
       after({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"and the first between 1e-6 and 1e-5",
       [=](double g, const std::vector<double>& seen) {
         return firstAtNone(g, seen) || (g > 1e-6 && g < 1e-5 && countIn(seen, 1e-6, 1e-5) == 1);
       },
       after({1, 2, 3, 2.5, 3.25, 4.25, 5.25, 6.25, 7.25, 8.25, 9.25, 10.25})},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    net n;
    n.insertCircuit(new resistor("R1", "a", "gnd", 1.0));
    solver s(&n);
    auto* g = new gMinRecorder(s, r.fails);
    n.insertCircuit(g);
    EXPECT_EQ(s.newton(CONV_GMinStepping), 0);
    EXPECT_EQ(estack.top(), nullptr);
    ASSERT_EQ(g->seen.size(), r.passes.size());
    for (std::size_t k = 0; k < g->seen.size(); k++)
      EXPECT_NEAR(g->seen[k], r.passes[k], 1e-12 * r.passes[k]) << k;
    EXPECT_EQ(s.getGMin(), 0.0);
    s.solve_post();
    clearStack();
  }
}

// A singular system at one iterate (a device that reports row 0 as singular at its third
// conductance) ends that pass of gMin stepping, not the method, which retreats and converges:
// nothing of the failed pass is left or logged.
TEST(NasolverNewton, AFailedPassLeavesNoReport) {
  struct singularOnce : gMinRecorder {
    explicit singularOnce(const solver& s)
        : gMinRecorder(s, [](double, const std::vector<double>&) { return false; }) {}
    void calcDC() override {
      gMinRecorder::calcDC();
      if (seen.size() == 3 && !reported) {
        reported = true;
        exception* e = new exception(4);
        e->setData(0);
        estack.push(e);
      }
    }
    bool reported = false;
  };
  net n;
  n.insertCircuit(new resistor("R1", "a", "gnd", 1.0));
  solver s(&n);
  auto* d = new singularOnce(s);
  n.insertCircuit(d);
  capture log;
  EXPECT_EQ(s.newton(CONV_GMinStepping), 0);
  EXPECT_TRUE(d->reported);
  EXPECT_EQ(estack.top(), nullptr);
  EXPECT_EQ(log.text(), "");
  // the pass at the third conductance failed: the next one lies between it and the second
  ASSERT_GE(d->seen.size(), 4u);
  EXPECT_GT(d->seen[3], d->seen[2]);
  EXPECT_LT(d->seen[3], d->seen[1]);
  s.solve_post();
  clearStack();
}

// A ring of 400 cells tied to a hub node (the supply of a ring of inverters), each cell's node
// to ground through its diagonal. At the second source factor of source stepping the cells'
// currents toggle at every evaluation and their diagonals fall far below the hub's entries: the
// fresh pivots of that pass fill the factors to half the square (the first pass's are sparse),
// and the pass ends after its first step, not at its iteration limit. Elsewhere the diagonals are
// strong and the currents hold.
TEST(NasolverNewton, APassWhosePivotsFillTheFactorsEnds) {
  constexpr int m = 400;
  struct ring {
    std::vector<double> factors;  // the source factors the first cell was evaluated at
    int troubledRuns = 0;         // the first cell's evaluations at the second
  };
  struct cell : circuit {
    cell(const solver& s, ring& r, int k) : circuit(3), s(s), r(r), first(k == 0) {
      setName("H" + std::to_string(k));
      setNode(0, "r" + std::to_string(k));
      setNode(1, "r" + std::to_string((k + 1) % m));
      setNode(2, "hub");
      setNonLinear(true);
    }
    void initDC() override { allocMatrixMNA(); }
    void calcDC() override {
      const double f = s.sourceFactor;
      if (first && (r.factors.empty() || r.factors.back() != f)) r.factors.push_back(f);
      const bool troubled = r.factors.size() == 2;
      if (troubled) {
        if (first) r.troubledRuns++;
        level = 1 - level;
      }
      setY(0, 0, troubled ? 1e-4 : 10);
      setY(1, 0, -1);
      setY(2, 0, 30);
      setY(0, 2, 30);
      setY(2, 2, 0.5);
      setI(0, troubled ? level : 0);
    }
    const solver& s;
    ring& r;
    const bool first;
    double level = 0;
  };
  net n;
  solver s(&n);
  ring r;
  for (int k = 0; k < m; k++) n.insertCircuit(new cell(s, r, k));
  EXPECT_EQ(s.newton(CONV_SourceStepping), 0);
  ASSERT_GE(r.factors.size(), 3u);
  EXPECT_EQ(1, r.troubledRuns);
  // the failed pass retreated: the next factor lies below the troubled one
  EXPECT_LT(r.factors[2], r.factors[1]);
  EXPECT_EQ(estack.top(), nullptr);
  s.solve_post();
  clearStack();
}

TEST(NasolverNewton, ContinuationGivesUp) {
  struct row {
    int aid;
    const char* text;
  };
  // an inner limit of 1 never converges: after the first pass the gMin step in decades (half
  // the failed one's, 0.0022) halves below a thousandth of a decade after two more; the step of
  // the sources halves below 1e-7 (from 0.01, after 17 halvings)
  const row rows[] = {
      {CONV_GMinStepping, "no convergence in DC analysis after 3 gMinStepping iterations"},
      {CONV_SourceStepping, "no convergence in DC analysis after 17 sourceStepping iterations"},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.aid);
    diodeNet d;
    solver s(&d.n, 3);
    EXPECT_EQ(s.newton(t.aid), 1);
    ASSERT_NE(estack.top(), nullptr);
    EXPECT_EQ(estack.top()->getCode(), 2);
    EXPECT_STREQ(estack.top()->getText(), t.text);
    EXPECT_EQ(estack.top()->getNext(), nullptr);
    EXPECT_EQ(d.n.getSrcFactor(), 1.0);
    s.solve_post();
    clearStack();
  }
}

// With an iteration limit below 44 no inner run of source stepping counts as quick; the method
// still ends, at full source value.
TEST(NasolverNewton, SourceSteppingEndsWithoutQuickRuns) {
  for (int maxIter : {20, 30, 43}) {
    SCOPED_TRACE(maxIter);
    diodeNet d;
    solver s(&d.n, maxIter);
    s.setProperty("reltol", 1e-9);
    s.setProperty("vntol", 1e-12);
    EXPECT_EQ(s.newton(CONV_SourceStepping), 0);
    EXPECT_EQ(estack.top(), nullptr);
    EXPECT_NEAR(s.v(s.getNodeNr("a") - 1), diodeVoltage(5.0, 1e3), 1e-9);
    EXPECT_EQ(d.n.getSrcFactor(), 1.0);
    s.solve_post();
    clearStack();
  }
}

// Runs that converge after n iterations each.
tevo_test::paced::schedule slowRuns(int n) {
  return [n](int) { return n; };
}

// The pace kept over a whole continuation method: gMin stepping restarts the circuits after each
// failed pass, which would start paced's schedule and counts afresh.
class methodPace : public tevo_test::paced {
public:
  methodPace(const std::string& name, const std::string& a, const std::string& b, int limit,
             schedule settle)
      : paced(name, a, b, limit, [this, settle](int r) { return settle(runsBefore + r); }) {}
  void restartDC() override {
    runsBefore += runs;
    callsBefore += calls;
    paced::restartDC();
  }
  int allRuns() const { return runsBefore + runs; }
  int allCalls() const { return callsBefore + calls; }

private:
  int runsBefore = 0, callsBefore = 0;
};

// Every pass of a continuation method counts against its budget, whatever its inner run did:
// after gMin stepping's first failure, at none, nine more leave its step at a five-hundredth of
// a decade, and with an inner limit of 3 no converged run counts as quick and lets it grow
// again. The nine decades left would take 4,800 passes; the method gives up at its budget, with
// its report counting every iteration of every pass.
TEST(NasolverNewton, ContinuationEndsWithinItsPasses) {
  net n;
  n.insertCircuit(new resistor("R1", "a", "gnd", 1.0));
  auto* pace = new methodPace("S1", "a", "gnd", 8 / 4 + 1,
                              [](int r) { return r >= 7 && r < 17 ? 0 : 2; });
  n.insertCircuit(pace);
  solver s(&n, 8);
  EXPECT_EQ(s.newton(CONV_GMinStepping), 1);
  ASSERT_NE(estack.top(), nullptr);
  EXPECT_EQ(estack.top()->getCode(), 2);
  EXPECT_EQ(std::string(estack.top()->getText()),
            "no convergence in DC analysis after " + std::to_string(pace->allCalls()) +
                " gMinStepping iterations");
  EXPECT_EQ(estack.top()->getNext(), nullptr);
  EXPECT_EQ(pace->allRuns(), 1000);  // the method's budget of passes
  EXPECT_GT(s.getGMin(), 0.0);       // left at its last value
  s.solve_post();
  clearStack();
}

// Source stepping goes on from every converged run: runs that converge slowly (in L / 4
// iterations or more, for an inner limit L of 38) advance the factor by a step that does not
// grow, 0.01 a pass, and the method ends with the run at full source value.
TEST(NasolverNewton, SourceSteppingGoesOnFromSlowRuns) {
  for (int slow : {9, 37}) {
    SCOPED_TRACE(slow);
    net n;
    n.insertCircuit(new resistor("R1", "a", "gnd", 1.0));
    auto* pace = new methodPace("S1", "a", "gnd", 150 / 4 + 1, slowRuns(slow));
    n.insertCircuit(pace);
    solver s(&n, 150);
    EXPECT_EQ(s.newton(CONV_SourceStepping), 0);
    EXPECT_EQ(estack.top(), nullptr);
    EXPECT_GE(pace->allRuns(), 100);
    EXPECT_LE(pace->allRuns(), 101);
    EXPECT_EQ(s.getIterations(), pace->allCalls());
    EXPECT_EQ(n.getSrcFactor(), 1.0);
    s.solve_post();
    clearStack();
  }
}

// A change that travels down a chain of stages, as a step of the source factor does down a long
// chain of gain stages: a current into each of the rows w0, w1, ... (each with 1 Ohm to ground)
// that toggles between 0 and 1 A at every evaluation until the change reaches it, two
// evaluations a row, and is the source factor's share of 1 A from then on. The change starts
// anew at every new source factor below `hard`; from there on every row takes its current at
// once. Rows from `stall` on never settle below `hard`.
class travellingChange : public circuit {
public:
  travellingChange(int rows, int stall, double hard) : circuit(rows + 1), stall(stall), hard(hard) {
    setName("W1");
    for (int k = 0; k < rows; k++) setNode(k, "w" + std::to_string(k));
    setNode(rows, "gnd");
    setNonLinear(true);
  }
  void initDC() override { allocMatrixMNA(); }
  void restartDC() override { calls = 0; }
  void calcDC() override {
    const double factor = getNet()->getSrcFactor();
    if (factor != seen) {
      seen = factor;
      calls = 0;
      passes++;
    }
    const int rows = getSize() - 1;
    double sum = 0;
    for (int k = 0; k < rows; k++) {
      const bool reached = factor >= hard || (k < stall && calls >= 2 * (k + 1));
      const double i = reached ? factor : calls % 2;
      setI(k, i);
      sum += i;
    }
    setI(rows, -sum);
    calls++;
  }

  int passes = 0;  // source factors met

private:
  int stall;
  double hard;
  int calls = 0;
  double seen = -1;
};

// Source stepping over a chain whose every step below a factor of 0.05 sends a change down 30
// rows, which settle behind it in some 60 iterations, more than the inner limit of 38 but within
// "MaxIter": a smaller step would not shorten the way, only a run that goes on while rows settle
// gets there. A change that stops halfway ends each run soon after its last row settled, and the
// method gives up.
TEST(NasolverNewton, ContinuationRunsOnWhileRowsSettle) {
  struct row {
    const char* name;
    int stall;
    int result;
  };
  const int rows = 30;
  const row cases[] = {
      {"every row settles", rows, 0},
      {"half the rows settle", rows / 2, 1},
  };
  for (const row& t : cases) {
    SCOPED_TRACE(t.name);
    net n;
    for (int k = 0; k < rows; k++)
      n.insertCircuit(new resistor("R" + std::to_string(k), "w" + std::to_string(k), "gnd", 1.0));
    auto* change = new travellingChange(rows, t.stall, 0.05);
    n.insertCircuit(change);
    solver s(&n, 150);
    EXPECT_EQ(s.newton(CONV_SourceStepping), t.result);
    if (t.result == 0) {
      EXPECT_EQ(estack.top(), nullptr);
      for (int k = 0; k < rows; k++)
        EXPECT_NEAR(s.v(s.getNodeNr("w" + std::to_string(k)) - 1), 1.0, 1e-12);
    } else {
      ASSERT_NE(estack.top(), nullptr);
      EXPECT_EQ(estack.top()->getCode(), 2);
      // the runs end soon after their last row settled, not at "MaxIter"
      EXPECT_LT(s.getIterations(), 150 * change->passes);
    }
    EXPECT_EQ(n.getSrcFactor(), 1.0);
    s.solve_post();
    clearStack();
  }
}

TEST(NasolverNewton, HelperDescriptions) {
  const char* names[] = {"none", "RHS attenuation", "line search", "steepest descent",
                         "gMin stepping", "source stepping"};
  net n;
  solver s(&n);
  for (int h = -1; h <= 6; h++) {
    s.setConvHelper(h);
    EXPECT_STREQ(s.getHelperDescription(), h >= 0 && h <= 5 ? names[h] : "none");
  }
}

} // namespace
} // namespace tevo
