// The transient stages of the DC block, DC feed, bias tee, time-controlled switch and relay,
// called directly with a stand-in integration formula.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/lumped/biastee.h"
#include "components/lumped/dcblock.h"
#include "components/lumped/dcfeed.h"
#include "components/lumped/relais.h"
#include "components/lumped/tswitch.h"
#include "rfparts_support.h"

namespace rfparts_test {
namespace {

using dcac_test::expectNear;
using lumped_test::expectNearC;
using lumped_test::make;

// Stand-in formula: geq = 2 * cap, ieq = 3 * present value of state q; the derivative into q + 1.
void standIn(tevo::integrator* self, int q, double cap, double& geq, double& ieq) {
  // The unequal factors 2 and 3 keep geq and ieq apart, so a stage that mixed them up would fail.
  // A state takes two slots, the value at q and its derivative at q + 1, which is why the parts
  // report two states per reactance.
  geq = 2 * cap;
  ieq = 3 * self->getState(q);
  self->setState(q + 1, geq + ieq);
}

// Brings a part to the point where calcTR can run without a solver. The tests set their node
// voltages and branch currents after this call, and then compare the stamps with what standIn
// returns.
template <class C> void startTR(C& c) {
  c.initTR();
  c.initStates();
  c.setIntegration(standIn);
}

TEST(RfpartsTransient, DCBlockCompanion) {
  // Zero capacitance is a case of its own: charge, conductance and current must all come out as 0.
  for (double C : {1e-6, 0.0}) {
    std::unique_ptr<tevo::dcblock> x(make<tevo::dcblock>("C1", "a", "b", {{"C", C}}));
    startTR(*x);
    EXPECT_EQ(2, x->getStates());
    EXPECT_EQ(0, x->getVoltageSources());
    EXPECT_TRUE(x->isISource());
    x->setV(0, 1.5);
    x->setV(1, 0.5);
    // One volt across the block gives a charge of C. standIn turns it into geq = 2C and ieq = 3C,
    // so for 1e-6 F the conductance is 2e-6 and the currents are -3e-6 at terminal 0 and +3e-6 at
    // terminal 1.
    x->calcTR(0);
    expectNear(C, x->getState(0), "charge");
    lumped_test::expectPattern([&](int r, int k) { return x->getY(r, k); }, 2 * C, -2 * C, "Y");
    expectNearC(-3 * C, x->getI(0), "I(0)");
    expectNearC(3 * C, x->getI(1), "I(1)");
    // A following AC or DC analysis takes the flag back and sets its own source count.
    x->initAC();
    EXPECT_FALSE(x->isISource());
    EXPECT_EQ(1, x->getVoltageSources());
    // Run again so that the current-source flag is set once more and initDC has something to take
    // back.
    x->initTR();
    x->initDC();
    EXPECT_FALSE(x->isISource());
    EXPECT_EQ(0, x->getVoltageSources());
  }
}

TEST(RfpartsTransient, DCFeedCompanion) {
  for (double L : {1e-3, 0.0}) {
    std::unique_ptr<tevo::dcfeed> x(make<tevo::dcfeed>("L1", "a", "b", {{"L", L}}));
    startTR(*x);
    EXPECT_EQ(2, x->getStates());
    EXPECT_EQ(1, x->getVoltageSources());
    EXPECT_FALSE(x->isISource());
    // No net numbers the branches here, so the test assigns row 0 itself before J, C, D and E are
    // used.
    x->setVoltageSource(0);
    x->setJ(0, 0.25);
    // With J = 0.25 the flux is 0.25 L and ieq is 0.75 L. Together the stamps read V0 - V1 - 2L *
    // J = 0.75 L, the companion equation of the inductor.
    x->calcTR(0);
    expectNear(0.25 * L, x->getState(0), "flux");
    expectNearC(1.0, x->getC(0, 0), "C(0,0)");
    expectNearC(-1.0, x->getC(0, 1), "C(0,1)");
    expectNearC(-2 * L, x->getD(0, 0), "D");
    expectNearC(0.75 * L, x->getE(0), "E");
  }
}

TEST(RfpartsTransient, BiasTeeCompanions) {
  const double L = 1e-3, C = 1e-6;
  std::unique_ptr<tevo::biastee> x(
      nodes(make<tevo::biastee>("X1", "rf", "both", {{"L", L}, {"C", C}}), {"dc"}));
  startTR(*x);
  // The inductor uses slots 0 and 1 and the capacitor slots 2 and 3, hence the flux at state 0 and
  // the charge at state 2 below.
  EXPECT_EQ(4, x->getStates());
  EXPECT_TRUE(x->isISource());
  x->setVoltageSource(0);
  x->setJ(0, 0.5);
  x->setV(0, 2.0);
  x->setV(1, 1.0);
  x->calcTR(0);
  expectNear(0.5 * L, x->getState(0), "flux");
  expectNear(C, x->getState(2), "charge");
  // The inductor on the branch from terminal 1 to terminal 2.
  expectNearC(0.0, x->getC(0, 0), "C(0,0)");
  expectNearC(1.0, x->getC(0, 1), "C(0,1)");
  expectNearC(-1.0, x->getC(0, 2), "C(0,2)");
  expectNearC(-2 * L, x->getD(0, 0), "D");
  expectNearC(1.5 * L, x->getE(0), "E");
  // The capacitor between terminals 0 and 1.
  lumped_test::expectPattern([&](int r, int k) { return x->getY(r, k); }, 2 * C, -2 * C, "Y");
  expectNearC(0.0, x->getY(2, 2), "Y(2,2)");
  expectNearC(-3 * C, x->getI(0), "I(0)");
  expectNearC(3 * C, x->getI(1), "I(1)");
  // The same branch row changes its role. In the transient it is the inductor from terminal 1 to
  // 2; for AC it ties terminal 1 to terminal 0. The old entry at (0,2) must therefore be cleared,
  // or terminal 2 would stay coupled.
  x->initAC();
  EXPECT_FALSE(x->isISource());
  expectNearC(1.0, x->getC(0, 1), "AC C(0,1)");
  expectNearC(-1.0, x->getC(0, 0), "AC C(0,0)");
  expectNearC(0.0, x->getC(0, 2), "AC C(0,2)");
}

// The entries of times are intervals that follow one another, not absolute instants: {1e-3, 1e-3}
// toggles at 1 ms and 2 ms. The array behind the list lives as long as the table only because the
// rows are initialised in place with braces.
struct switchCase {
  const char* what;
  const char* init;
  std::initializer_list<double> times;
  const char* transition;
  double maxDuration;
  double t;
  double expected;  // Ron = 10, Roff = 1010
};

// r0 + dr * x (linear) or r0 + dr * (3x^2 - 2x^3) (spline) within a transition.
TEST(RfpartsTransient, SwitchResistance) {
  // dr is -1000. In the single-entry rows a transition lasts a hundredth of the interval: 1e-7 s
  // gives 1e-9 s, and a quarter of the spline is 3/16 - 2/64 = 0.15625, so r = 853.75. After 64 s
  // the hundredth would be 0.64 s, and MaxDuration cuts it to 0.25 s.
  const double on = 10, off = 1010, dr = on - off;
  const switchCase cases[] = {
      {"before the instant", "off", {1e-9}, "spline", 1e-6, 0.5e-9, off},
      {"at the instant", "off", {1e-9}, "abrupt", 1e-6, 1e-9, on},
      {"half a spline", "off", {1e-9}, "spline", 1e-6, 1e-9 + 0.5e-11, off + dr / 2},
      {"half linear", "off", {1e-9}, "linear", 1e-6, 1e-9 + 0.5e-11, off + dr / 2},
      {"quarter spline", "off", {1e-7}, "spline", 1e-6, 1e-7 + 0.25e-9, off + 0.15625 * dr},
      {"quarter linear", "off", {1e-7}, "linear", 1e-6, 1e-7 + 0.25e-9, off + 0.25 * dr},
      {"settled", "off", {1e-9}, "spline", 1e-6, 2e-9, on},
      {"MaxDuration caps", "on", {64}, "linear", 0.25, 64.125, on - dr / 2},
      {"first entry 0", "off", {0, 1}, "abrupt", 1e-6, 0, on},
      {"cycle on", "off", {1e-3, 1e-3}, "abrupt", 1e-6, 1.5e-3, on},
      {"cycle off again", "off", {1e-3, 1e-3}, "abrupt", 1e-6, 2.5e-3, off},
      {"cycle on again", "off", {1e-3, 1e-3}, "abrupt", 1e-6, 3.5e-3, on},
      {"fold is abrupt", "off", {1e-3, 1e-3}, "linear", 1e-6, 2e-3, off},
      {"odd list stays", "off", {1e-3, 1e-3, 1e-3}, "abrupt", 1e-6, 10e-3, on},
      {"no instants", "on", {}, "spline", 1e-6, 1, on},
      {"zero cycle", "off", {0, 0}, "linear", 1e-6, 1, off},
  };
  for (const switchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<tevo::tswitch> s(make<tevo::tswitch>(
        "S1", "a", "b", {{"Ron", on}, {"Roff", off}, {"MaxDuration", c.maxDuration}}));
    s->setProperty("init", c.init);
    s->setProperty("Transition", c.transition);
    // Must stay in scope through calcTR, since the property is given the address of the variable
    // inside it.
    listValue times(c.times);
    s->addProperty("time", times.get());
    s->initTR();
    s->setVoltageSource(0);
    EXPECT_EQ(1, s->getVoltageSources());
    s->calcTR(c.t);
    // The branch equation is V0 - V1 - r * J = 0, so D holds the negated resistance. The finite
    // check below matters for the list {0, 0}, whose cycle has length 0.
    expectNear(c.expected, -s->getD(0, 0).real(), "r", 1e-9);
    EXPECT_TRUE(std::isfinite(s->getD(0, 0).real()));
  }
}

// The relay's state follows the control voltage with hysteresis, one change per call.
TEST(RfpartsTransient, RelaisHysteresis) {
  struct step {
    double v;
    double r;
  };
  // The contact closes at Vt + Vh and opens at Vt - Vh. By default that is 0.6 and 0.4, so 0.5 and
  // 0.41 keep the last state. With Vh = 0 both limits meet at 0.5 and every call there flips the
  // contact. The steps therefore depend on their order.
  struct row {
    const char* what;
    double vt, vh;
    std::initializer_list<step> steps;
  } rows[] = {
      {"defaults", 0.5, 0.1, {{0, 1e12}, {0.5, 1e12}, {0.6, 5}, {0.5, 5}, {0.41, 5}, {0.4, 1e12}}},
      {"no hysteresis", 0.5, 0, {{0.5, 5}, {0.5, 1e12}, {0.5, 5}}},
      {"negative Vt", -1, 0.5, {{-0.5, 5}, {-1.4, 5}, {-1.5, 1e12}}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<tevo::relais> k(nodes(
        make<tevo::relais>("K1", "c", "p", {{"Vt", c.vt}, {"Vh", c.vh}, {"Ron", 5}}), {"n", "r"}));
    k->initTR();
    k->setVoltageSource(0);
    for (const step& s : c.steps) {
      // Both control terminals are raised by 1 V, so the relay passes only if it uses the
      // difference between terminals 0 and 3 and not the voltage of terminal 0 alone.
      k->setV(0, s.v + 1);
      k->setV(3, 1);
      k->calcTR(0);
      expectNear(s.r, -k->getD(0, 0).real(), "r at " + std::to_string(s.v));
      k->saveOperatingPoints();
      expectNear(s.r, k->getOperatingPoint("R"), "R");
    }
  }
}

} // namespace
} // namespace rfparts_test
