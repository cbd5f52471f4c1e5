// The integration state store (an eight-slot ring per state) and the integrator's hooks.
#include <gtest/gtest.h>

#include "circuit/integrator.h"

namespace {

using tevo::integrator;

// Backward Euler as the transient analysis installs it.
void euler(integrator* c, int q, double cap, double& geq, double& ieq) {
  const double* k = c->getCoefficients();
  geq = cap * k[0];
  ieq = c->getState(q, 1) * k[1];
  c->setState(q + 1, c->getState(q) * k[0] + ieq);
}

void conductance(integrator* c, double cap, double& geq) { geq = cap * c->getCoefficients()[0]; }

TEST(States, InitStatesZeroesEveryPosition) {
  tevo::states<double> s;
  EXPECT_EQ(s.getStates(), 0);
  s.setStates(3);
  EXPECT_FALSE(s.hasStateValues());  // counting allocates nothing
  s.initStates();
  ASSERT_TRUE(s.hasStateValues());
  for (int k = 0; k < 3; k++)
    for (int n = 0; n < 8; n++) EXPECT_EQ(s.getState(k, n), 0.0);
  s.setState(1, 4.0, 3);
  s.nextState();
  s.initStates();  // back to slot 0, all zero
  EXPECT_EQ(s.getState(1, 3), 0.0);
  EXPECT_EQ(s.getState(1, 4), 0.0);
  s.setStates(0);
  s.initStates();
  EXPECT_FALSE(s.hasStateValues());
}

TEST(States, NextStateMovesEveryValueOnePositionBack) {
  tevo::states<double> s;
  s.setStates(2);
  s.initStates();
  s.setState(0, 1.0);
  s.setState(1, -1.0);
  s.nextState();
  s.setState(0, 2.0);
  EXPECT_EQ(s.getState(0, 0), 2.0);
  EXPECT_EQ(s.getState(0, 1), 1.0);
  EXPECT_EQ(s.getState(1, 1), -1.0);  // all states turn at once
  EXPECT_EQ(s.getState(1, 0), 0.0);

  // Position 7 (the oldest) becomes the new present slot, which still holds the oldest value.
  for (int n = 0; n < 8; n++) s.setState(0, n, n);
  s.nextState();
  EXPECT_EQ(s.getState(0, 0), 7.0);
  for (int n = 1; n < 8; n++) EXPECT_EQ(s.getState(0, n), n - 1);
  // Eight turns bring the ring back.
  for (int i = 0; i < 7; i++) s.nextState();
  for (int n = 0; n < 8; n++) EXPECT_EQ(s.getState(0, n), n);
}

TEST(States, FillSaveAndInput) {
  tevo::states<double> s;
  s.setStates(2);
  s.initStates();
  s.nextState();
  s.nextState();
  for (int n = 0; n < 8; n++) s.setState(1, 10.0 + n, n);
  double saved[8];
  s.saveState(1, saved);
  for (int n = 0; n < 8; n++) EXPECT_EQ(saved[n], 10.0 + n);
  s.fillState(1, -1.0);
  for (int n = 0; n < 8; n++) EXPECT_EQ(s.getState(1, n), -1.0);
  EXPECT_EQ(s.getState(0, 0), 0.0);
  s.inputState(1, saved);
  for (int n = 0; n < 8; n++) EXPECT_EQ(s.getState(1, n), 10.0 + n);
}

TEST(States, CopiesOwnTheirValues) {
  tevo::states<double> s;
  s.setStates(1);
  s.initStates();
  s.nextState();
  s.setState(0, 5.0, 2);
  tevo::states<double> t(s);
  EXPECT_EQ(t.getStates(), 1);
  EXPECT_EQ(t.getState(0, 2), 5.0);  // same current slot
  t.setState(0, 6.0, 2);
  EXPECT_EQ(s.getState(0, 2), 5.0);
  tevo::states<double> u;
  u = s;
  EXPECT_EQ(u.getState(0, 2), 5.0);
  // Declared but never initialised: the copy has no values either.
  tevo::states<double> v;
  v.setStates(4);
  tevo::states<double> w(v);
  EXPECT_EQ(w.getStates(), 4);
  EXPECT_FALSE(w.hasStateValues());
}

TEST(Integrator, FirstStepSeedsTheHistoryOfChargeAndCurrent) {
  double k[2] = {2.0, -2.0};
  integrator c;
  c.setStates(2);
  c.initStates();
  c.setCoefficients(k);
  c.setIntegration(euler);
  c.setMode(1);
  c.setState(0, 3.0);
  double geq = -1, ieq = -1;
  c.integrate(0, 1.5, geq, ieq);
  EXPECT_EQ(geq, 3.0);
  EXPECT_EQ(ieq, -6.0);
  for (int n = 0; n < 8; n++) {
    EXPECT_EQ(c.getState(0, n), 3.0);
    EXPECT_EQ(c.getState(1, n), 0.0);  // 3 * 2 - 6
  }

  // An ordinary step leaves the older positions alone.
  c.setMode(0);
  c.nextState();
  c.setState(0, 4.0);
  c.integrate(0, 1.5, geq, ieq);
  EXPECT_EQ(ieq, -6.0);
  EXPECT_EQ(c.getState(1, 0), 2.0);
  EXPECT_EQ(c.getState(1, 1), 0.0);
  EXPECT_EQ(c.getState(0, 7), 3.0);
}

TEST(Integrator, ConductorAndMissingFunctions) {
  double k[1] = {4.0};
  integrator c;
  c.setStates(2);
  c.initStates();
  c.setState(1, 9.0);
  double geq = -1, ieq = -1;
  c.integrate(0, 1.0, geq, ieq);  // nothing installed: no companion, no state change
  EXPECT_EQ(geq, 0.0);
  EXPECT_EQ(ieq, 0.0);
  EXPECT_EQ(c.getState(1), 9.0);
  c.conductor(1.0, geq = -1);
  EXPECT_EQ(geq, 0.0);
  c.setCoefficients(k);
  c.setConductance(conductance);
  c.conductor(0.5, geq);
  EXPECT_EQ(geq, 2.0);
}

TEST(Integrator, CopyOwnsStatesAndSharesCoefficients) {
  double k[2] = {1.0, -1.0};
  integrator c;
  c.setStates(2);
  c.initStates();
  c.setCoefficients(k);
  c.setOrder(2);
  c.setMode(1);
  c.setIntegration(euler);
  c.setConductance(conductance);
  c.setState(0, 1.0);
  integrator d(c);
  EXPECT_EQ(d.getCoefficients(), k);
  EXPECT_EQ(d.getOrder(), 2);
  EXPECT_EQ(d.getMode(), 1);
  d.setState(0, 2.0);
  EXPECT_EQ(c.getState(0), 1.0);
  k[0] = 3.0;  // coefficients recomputed in place reach both
  double geq;
  d.conductor(1.0, geq);
  EXPECT_EQ(geq, 3.0);
  double ieq;
  d.integrate(0, 1.0, geq, ieq);
  EXPECT_EQ(d.getState(1), 4.0);  // 2 * 3 + 2 * -1
  EXPECT_EQ(c.getState(1), 0.0);
}

} // namespace
