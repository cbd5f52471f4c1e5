// The time functions of the pulse, square-wave and exponential sources, and the transient rows
// of all time-driven sources (pulse, square, exponential, modulated) called directly: the
// waveform times the source factor, the modulating terminal's entry in the branch row.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/sources/iexp.h"
#include "components/sources/ipulse.h"
#include "components/sources/irect.h"
#include "components/sources/vam.h"
#include "components/sources/vexp.h"
#include "components/sources/vpm.h"
#include "components/sources/vpulse.h"
#include "components/sources/vrect.h"
#include "lumped_support.h"
#include "circuit/net.h"

namespace lumped_test {
namespace {

using dcac_test::expectNear;

struct pulseCase {
  double t1, t2, tr, tf, t, expected;  // base level 2, pulse level 6
};

TEST(SourcesWave, Pulse) {
  const pulseCase cases[] = {
      {0, 1e-3, 1e-9, 1e-9, -1, 2},
      {0, 1e-3, 1e-9, 1e-9, 0, 2},            // the rising edge starts at T1
      {0, 1e-3, 1e-9, 1e-9, 0.5e-9, 4},       // halfway up
      {0, 1e-3, 1e-9, 1e-9, 0.5e-3, 6},
      {0, 1, 0.25, 0.5, 0.75, 4},             // halfway down
      {0, 1e-3, 1e-9, 1e-9, 1e-3, 2},
      {0, 1e-3, 1e-9, 1e-9, 5, 2},            // once only
      {1, 2, 0, 0, 1, 6},                     // Tr = 0: a jump at T1
      {1, 2, 0, 0, 2 - 1e-12, 6},             // Tf = 0: the level up to T2
      {1, 2, 0, 0, 2, 2},
      {0, 1, 0.8, 0.4, 0.7, 2 + 4 * 0.7 / 0.8},  // overlapping edges: the rise up to T1 + Tr
      {0, 1, 0.8, 0.4, 0.9, 6 - 4 * 0.3 / 0.4},  // then the falling formula
      {2, 1, 1, 0, 2.5, 4},                   // T2 <= T1: the rising edge alone
      {2, 1, 1, 0, 3, 2},
  };
  for (const pulseCase& c : cases)
    expectNear(c.expected, tevo::pulseWave(2, 6, c.t1, c.t2, c.tr, c.tf, c.t),
               "t " + std::to_string(c.t) + " T1 " + std::to_string(c.t1), 1e-12);
}

struct rectCase {
  double th, tl, tr, tf, td, t, expected;  // amplitude 4
};

TEST(SourcesWave, Square) {
  const rectCase cases[] = {
      {1e-3, 1e-3, 1e-9, 1e-9, 0, 0, 0},            // t must exceed Td
      {1e-3, 1e-3, 1e-9, 1e-9, 0, 0.25e-9, 1},
      {1e-3, 1e-3, 1e-9, 1e-9, 0, 0.5e-3, 4},
      {1, 1, 0.5, 0.5, 0, 1.25, 2},                 // halfway down
      {1e-3, 1e-3, 1e-9, 1e-9, 0, 1.5e-3, 0},
      {1e-3, 1e-3, 1e-9, 1e-9, 0, 2.5e-3, 4},       // the next period
      {1, 3, 2, 0, 0, 0.5, 2},                      // Tr clipped to TH: the rise takes TH
      {1, 3, 2, 0, 0, 1, 0},                        // Tf = 0: a drop at TH
      {1, 1, 0, 4, 0, 1.5, 2},                      // Tf clipped to TL
      {1, 1, 0.5, 0.5, 3, 3, 0},                    // before the delay
      {1, 1, 0.5, 0.5, 3, 3.25, 2},
      {1, 1, 0.5, 0.5, -0.75, 0, 4},                // negative Td: tau = 0.75, the high level
      {1, 1, 0.5, 0.5, -0.25, 0, 2},                // tau = 0.25, halfway up
      {1, 1, 0.5, 0.5, -1.25, 0, 2},                // tau = 1.25, halfway down
      {0, 0, 0, 0, 0, 1, 0},                        // no period: no high time
  };
  for (const rectCase& c : cases) {
    double w = tevo::rectWave(4, c.th, c.tl, c.tr, c.tf, c.td, c.t);
    EXPECT_FALSE(std::isnan(w));
    expectNear(c.expected, w, "t " + std::to_string(c.t) + " TH " + std::to_string(c.th), 1e-12);
  }
}

TEST(SourcesWave, SquareMean) {
  expectNear(0.5e-3, tevo::rectMean(1e-3, 1e-3, 1e-3, 1e-9, 1e-9), "default edges");
  expectNear(0.25, tevo::rectMean(1, 1, 2, 3, 0.5), "clipped rise");
  expectNear(0, tevo::rectMean(1, 0, 0, 1e-9, 1e-9), "zero period");
}

struct expCase {
  double t1, t2, tr, tf, t, expected;  // base level 1, pulse level 3
};

TEST(SourcesWave, Exponential) {
  const double e1 = std::exp(-1.0);
  const expCase cases[] = {
      {0, 1e-3, 1e-9, 1e-9, 0, 1},
      {0, 1e-3, 1e-9, 1e-9, 1e-9, 1 + 2 * (1 - e1)},
      {0, 1e-3, 1e-9, 1e-9, 1e-3, 3},                          // at T2 the rise still applies
      {0, 1, 0.5, 0.25, 0.5, 1 + 2 * (1 - e1)},
      {0, 1, 0.5, 0.25, 1.25, 1 + 2 * (1 - std::exp(-2.5)) - 2 * (1 - e1)},  // the decay subtracted
      {1, 2, 0, 1, 1, 1},                                      // Tr = 0: a step after T1
      {1, 2, 0, 1, 1.5, 3},
      {1, 2, 1, 0, 3, 1 - 2 * std::exp(-2.0)},                 // Tf = 0: a step at T2
      {2, 1, 1, 1, 2.5, 1 + 2 * (std::exp(-1.5) - std::exp(-0.5))},  // T2 <= T1
  };
  for (const expCase& c : cases)
    expectNear(c.expected, tevo::expWave(1, 3, c.t1, c.t2, c.tr, c.tf, c.t),
               "t " + std::to_string(c.t) + " T1 " + std::to_string(c.t1), 1e-12);
}

// Every voltage source carries w(t) x s in E(0); every current source +w s into I(0), -w s into I(1).
TEST(SourcesTransient, RowsFollowTheSourceFactor) {
  tevo::net n;
  n.setSrcFactor(0.5);
  std::unique_ptr<tevo::circuit> vs[] = {
      std::unique_ptr<tevo::circuit>(make<tevo::vpulse>("V1", "a", "gnd", {{"U1", 1}, {"U2", 5}})),
      std::unique_ptr<tevo::circuit>(make<tevo::vrect>("V2", "a", "gnd", {{"U", 5}})),
      std::unique_ptr<tevo::circuit>(make<tevo::vexp>("V3", "a", "gnd", {{"U1", 1}, {"U2", 5}}))};
  const double vt[] = {0.5e-3, 0.5e-3, 0.5e-3};
  for (auto& v : vs) {
    v->setNet(&n);
    v->setVoltageSource(0);
    v->initTR();
    expectNearC(1, v->getB(0, 0), std::string(v->getName()) + " B");
    expectNearC(-1, v->getC(0, 1), std::string(v->getName()) + " C");
  }
  vs[0]->calcTR(vt[0]);
  vs[1]->calcTR(vt[1]);
  vs[2]->calcTR(vt[2]);
  expectNearC(2.5, vs[0]->getE(0), "vpulse E");
  expectNearC(2.5, vs[1]->getE(0), "vrect E");
  expectNearC(2.5, vs[2]->getE(0), "vexp E");

  std::unique_ptr<tevo::circuit> is[] = {
      std::unique_ptr<tevo::circuit>(make<tevo::ipulse>("I1", "a", "gnd", {{"I2", 4}})),
      std::unique_ptr<tevo::circuit>(make<tevo::irect>("I2", "a", "gnd", {{"I", 4}})),
      std::unique_ptr<tevo::circuit>(make<tevo::iexp>("I3", "a", "gnd", {{"I2", 4}}))};
  for (auto& i : is) {
    i->setNet(&n);
    i->initTR();
    i->calcTR(0.5e-3);
    expectNearC(2, i->getI(0), std::string(i->getName()) + " I(0)");
    expectNearC(-2, i->getI(1), std::string(i->getName()) + " I(1)");
  }
  n.setSrcFactor(1.0);
  for (auto& c : vs) c->setNet(nullptr);
  for (auto& c : is) c->setNet(nullptr);
}

template <class C>
C* makeModulated(const char* name, std::initializer_list<prop> props) {
  C* c = make<C>(name, "out", "gnd", props);
  c->setNode(2, "mod");
  c->setVoltageSource(0);
  return c;
}

// Branch row V(0) - V(1) + C(0,2) V(2) = E(0), solved for the output at the given V(2).
double output(const tevo::circuit& c, double vm) {
  return (c.getE(0) - c.getC(0, 2) * vm).real();
}

TEST(SourcesTransient, AmplitudeModulation) {
  const double f = 1e3, t = 0.3e-3, phase = 30;
  const double carrier = 2 * std::sin(two_pi * f * t + phase * M_PI / 180);
  std::unique_ptr<tevo::vam> v(
      makeModulated<tevo::vam>("V1", {{"U", 2}, {"f", f}, {"m", 1}, {"Phase", phase}}));
  v->initTR();
  v->calcTR(t);
  expectNearC(carrier, v->getE(0), "E");
  expectNearC(-carrier, v->getC(0, 2), "C(0,2)");
  expectNear(carrier, output(*v, 0), "Vm = 0");
  expectNear(2 * carrier, output(*v, 1), "Vm = 1 doubles");
  expectNear(0, output(*v, -1), "Vm = -1 silences", 1e-15);
  expectNearC(0, v->getB(2, 0), "no current at the modulating terminal");
}

struct pmCase {
  double M, vm;
  double shift;  // of the converged output, radians
};

TEST(SourcesTransient, PhaseModulationLinearisation) {
  const double f = 1e3, t = 0.1e-3;
  const pmCase cases[] = {{0, 0.7, 0}, {0.5, 1, M_PI}, {1, 1, 2 * M_PI}, {0.25, -0.4, -0.2 * M_PI}};
  for (const pmCase& c : cases) {
    std::unique_ptr<tevo::vpm> v(makeModulated<tevo::vpm>("V1", {{"U", 3}, {"f", f}, {"M", c.M}}));
    v->initTR();
    v->setV(2, c.vm);  // the latest solution
    v->calcTR(t);
    std::string what = "M " + std::to_string(c.M);
    double arg = two_pi * f * t + c.shift;
    expectNear(3 * std::sin(arg), output(*v, c.vm), what + " at the latest Vm", 1e-14);
    // The slope with respect to V(2) is the derivative of the sine.
    expectNear(-3 * std::cos(arg) * 2 * M_PI * c.M, v->getC(0, 2).real(), what + " slope", 1e-14);
  }
}

} // namespace
} // namespace lumped_test
