// The transient and harmonic-balance stages of the lumped components and sources, called
// directly: the damped sine of the AC sources, the companion stamps of the capacitor and the
// inductor under a stand-in integration formula, and each excitation's harmonic-balance value.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/lumped/capacitor.h"
#include "components/sources/iac.h"
#include "components/lumped/inductor.h"
#include "components/lumped/iprobe.h"
#include "components/sources/pac.h"
#include "components/lumped/resistor.h"
#include "components/sources/vac.h"
#include "components/sources/vdc.h"
#include "lumped_support.h"
#include "circuit/net.h"

namespace lumped_test {
namespace {

using dcac_test::expectNear;

struct waveCase {
  double phase, theta, f, t;
  double expected;  // for amplitude 1 and source factor 1
};

TEST(LumpedTransient, DampedSine) {
  const waveCase cases[] = {
      {0, 0, 1e3, 0.25e-3, 1},
      {0, 0, 1e3, 0, 0},
      {90, 0, 1e3, 0, 1},
      {90, 2, 1e3, 0, std::exp(-0.5)},           // td is a quarter period
      {0, 1, 1e3, 1.25e-3, std::exp(-1.25)},     // a crest 1.25 periods on
      {30, 1, 1e3, 1e-3, std::exp(-1 - 1.0 / 12) * 0.5},
      {90, 2, 0, 5, std::exp(-0.5)},             // f = 0: the limit, a constant
      {0, 0, 0, 1, 0},
  };
  for (const waveCase& c : cases) {
    std::string what = "phase " + std::to_string(c.phase) + " theta " + std::to_string(c.theta) +
                       " f " + std::to_string(c.f) + " t " + std::to_string(c.t);
    expectNear(c.expected, tevo::sineWave(1, c.phase, c.theta, c.f, c.t), what, 1e-15);
  }
}

// The voltage source row and the current vector carry the waveform times the source factor.
TEST(LumpedTransient, ACSourcesFollowTheSourceFactor) {
  tevo::net n;
  tevo::vac* v = make<tevo::vac>("V1", "a", "gnd", {{"U", 4}, {"f", 1e3}});
  tevo::iac* i = make<tevo::iac>("I1", "a", "gnd", {{"I", 2}, {"f", 1e3}});
  n.insertCircuit(v);
  n.insertCircuit(i);
  n.setSrcFactor(0.5);
  v->setVoltageSource(0);
  v->initTR();
  i->initTR();
  v->calcTR(0.25e-3);
  i->calcTR(0.25e-3);
  expectNearC(2, v->getE(0), "vac E");
  expectNearC(1, i->getI(0), "iac I(0)");
  expectNearC(-1, i->getI(1), "iac I(1)");
}

// Stand-in formula: geq = 2 * cap, ieq = 3 * present value of state q; the current into q + 1.
void standIn(tevo::integrator* self, int q, double cap, double& geq, double& ieq) {
  geq = 2 * cap;
  ieq = 3 * self->getState(q);
  self->setState(q + 1, geq + ieq);
}

struct companionCase {
  bool given;
  int mode;
  double expectedV;
};

TEST(LumpedTransient, CapacitorCompanion) {
  const double C = 1e-6;
  const companionCase cases[] = {{false, 0, 1}, {false, 1, 1}, {true, 0, 1}, {true, 1, 5}};
  for (const companionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.given) + " mode " + std::to_string(c.mode));
    std::unique_ptr<tevo::capacitor> cap(
        c.given ? make<tevo::capacitor>("C1", "a", "b", {{"C", C}, {"V", 5}})
                : make<tevo::capacitor>("C1", "a", "b", {{"C", C}}));
    cap->initTR();
    ASSERT_EQ(2, cap->getStates());
    cap->initStates();
    cap->setIntegration(standIn);
    cap->setMode(c.mode);
    cap->setV(0, 1.5);
    cap->setV(1, 0.5);
    cap->calcTR(0);
    expectNear(C * c.expectedV, cap->getState(0), "charge");
    expectPattern([&](int r, int k) { return cap->getY(r, k); }, 2 * C, -2 * C, "Y");
    expectNearC(-3 * C * c.expectedV, cap->getI(0), "I(0)");
    expectNearC(3 * C * c.expectedV, cap->getI(1), "I(1)");
  }
}

// A controlled capacitor leaves its transient matrices alone.
TEST(LumpedTransient, ControlledCapacitorStampsNothing) {
  std::unique_ptr<tevo::capacitor> cap(make<tevo::capacitor>("C1", "a", "b"));
  cap->setProperty("Controlled", "D1");  // by its creator, before any stage
  cap->initTR();
  cap->initStates();
  cap->setIntegration(standIn);
  cap->setV(0, 1.0);
  cap->calcTR(0);
  expectPattern([&](int r, int k) { return cap->getY(r, k); }, 0, 0, "Y");
  EXPECT_EQ(complex(0), cap->getI(0));
}

TEST(LumpedTransient, InductorCompanion) {
  const double L = 1e-3;
  const companionCase cases[] = {
      {false, 0, 0.25}, {false, 1, 0.25}, {true, 0, 0.25}, {true, 1, 1e-3}};
  for (const companionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.given) + " mode " + std::to_string(c.mode));
    std::unique_ptr<tevo::inductor> ind(
        c.given ? make<tevo::inductor>("L1", "a", "b", {{"L", L}, {"I", 1e-3}})
                : make<tevo::inductor>("L1", "a", "b", {{"L", L}}));
    ind->setVoltageSource(0);
    ind->initTR();
    ASSERT_EQ(1, ind->getVoltageSources());
    ind->initStates();
    ind->setIntegration(standIn);
    ind->setMode(c.mode);
    ind->setJ(0, 0.25);
    ind->calcTR(0);
    expectNear(L * c.expectedV, ind->getState(0), "flux");
    expectNearC(-2 * L, ind->getD(0, 0), "D");
    expectNearC(3 * L * c.expectedV, ind->getE(0), "E");
    expectNearC(1, ind->getB(0, 0), "B(0,0)");
    expectNearC(-1, ind->getC(0, 1), "C(0,1)");
    expectPattern([&](int r, int k) { return ind->getY(r, k); }, 0, 0, "Y");
  }
}

// No phase and no source factor: sqrt(8 P / Z) * sin(2 pi f t) beside the conductance 1 / Z.
TEST(LumpedTransient, PowerSource) {
  tevo::net n;
  tevo::pac* p = make<tevo::pac>("P1", "a", "gnd", {{"P", 1e-3}, {"f", 1e3}});
  n.insertCircuit(p);
  n.setSrcFactor(0.5);
  p->initTR();
  p->calcTR(0.25e-3);
  expectNearC(std::sqrt(1.6e-4), p->getI(0), "I(0)");
  expectNearC(-std::sqrt(1.6e-4), p->getI(1), "I(1)");
  expectPattern([&](int r, int k) { return p->getY(r, k); }, 0.02, -0.02, "Y");
}

// Excitations carry their value only at the exactly matching frequency; the AC source's phasor is
// its transient's sine, so Phase 90 (a cosine) is real.
TEST(LumpedHB, Excitations) {
  const double f = 1e9, near = f * (1 + 2.3e-16);
  std::unique_ptr<tevo::vdc> v(make<tevo::vdc>("V1", "a", "gnd", {{"U", 3}}));
  std::unique_ptr<tevo::vac> a(make<tevo::vac>("V2", "a", "gnd", {{"U", 2}, {"Phase", 90}}));
  for (tevo::circuit* c : std::initializer_list<tevo::circuit*>{v.get(), a.get()}) {
    c->setVoltageSource(0);
    c->initHB();
    ASSERT_EQ(1, c->getVoltageSources());
  }
  const struct {
    tevo::circuit* c;
    double freq;
    complex expected;
  } cases[] = {
      {v.get(), 0, 3}, {v.get(), f, 0}, {a.get(), f, complex(2, 0)}, {a.get(), near, 0},
      {a.get(), 0, 0},
  };
  for (const auto& c : cases) {
    c.c->calcHB(c.freq);
    std::string what = std::string(c.c->getName()) + " at " + std::to_string(c.freq);
    expectNearC(c.expected, c.c->getE(0), what, 1e-15);
  }
}

// The power source in harmonic balance is its transient self at exactly its frequency, a sine
// current sqrt(8 P / Z) beside Z (the phasor -j times the AC one), and the plain resistance
// elsewhere; it has no voltage source.
TEST(LumpedHB, PowerSourceIsItsTransientSineAtItsFrequency) {
  const double f = 1e9, near = f * (1 + 2.3e-16);
  std::unique_ptr<tevo::pac> p(make<tevo::pac>("P1", "a", "gnd", {{"P", 1e-3}}));
  p->initHB();
  EXPECT_EQ(0, p->getVoltageSources());
  expectPattern([&](int r, int k) { return p->getY(r, k); }, 0.02, -0.02, "Y");
  const struct {
    double freq;
    complex current;
  } cases[] = {{f, complex(0, -std::sqrt(1.6e-4))}, {near, 0}, {0, 0}, {2 * f, 0}};
  for (const auto& c : cases) {
    p->calcHB(c.freq);
    std::string what = "at " + std::to_string(c.freq);
    expectNearC(c.current, p->getI(0), "I(0) " + what, 1e-15);
    expectNearC(-c.current, p->getI(1), "I(1) " + what, 1e-15);
    expectPattern([&](int r, int k) { return p->getY(r, k); }, 0.02, -0.02, "Y " + what);
  }
}

// After harmonic balance a DC analysis sees the plain resistance.
TEST(LumpedHB, PowerSourceIsAResistanceAfterwards) {
  std::unique_ptr<tevo::pac> p(make<tevo::pac>("P1", "a", "gnd", {{"Z", 25}, {"P", 1e-3}}));
  p->initHB();
  p->calcHB(1e9);
  p->initDC();
  EXPECT_EQ(0, p->getVoltageSources());
  p->calcDC();
  expectNearC(0.0, p->getI(0), "I(0)");
  expectPattern([&](int r, int k) { return p->getY(r, k); }, 0.04, -0.04, "Y");
}

// Impedance forms: the resistor's D = -R, the inductor's D = -j w L; the capacitor's admittance.
TEST(LumpedHB, LinearElements) {
  const double f = 1e6;
  std::unique_ptr<tevo::resistor> r(make<tevo::resistor>("R1", "a", "b", {{"R", 75}}));
  std::unique_ptr<tevo::inductor> l(make<tevo::inductor>("L1", "a", "b", {{"L", 1e-6}}));
  std::unique_ptr<tevo::capacitor> c(make<tevo::capacitor>("C1", "a", "b", {{"C", 1e-9}}));
  r->setVoltageSource(0);
  l->setVoltageSource(0);
  r->initHB();
  l->initHB();
  c->initHB();
  l->calcHB(f);
  c->calcHB(f);
  EXPECT_TRUE(r->isInternalVoltageSource());
  EXPECT_TRUE(l->isInternalVoltageSource());
  expectNearC(-75, r->getD(0, 0), "R D");
  expectNearC(complex(0, -two_pi * f * 1e-6), l->getD(0, 0), "L D");
  complex y(0, two_pi * f * 1e-9);
  expectPattern([&](int i, int k) { return c->getY(i, k); }, y, -y, "C Y");
  l->calcHB(0.0);
  expectNearC(0, l->getD(0, 0), "L D at 0 Hz");
}

} // namespace
} // namespace lumped_test
