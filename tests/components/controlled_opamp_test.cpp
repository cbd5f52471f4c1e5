// The operational amplifier: the limiter step against hand values, the unity-gain follower and
// its saturation in DC, the zero output limit, and S-parameters consistent with the AC gain.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analyses/acsolver.h"
#include "components/controlled/opamp.h"
#include "components/lumped/resistor.h"
#include "components/sources/vac.h"
#include "components/sources/vdc.h"
#include "controlled_support.h"
#include "analyses/dcsolver.h"

namespace controlled_test {
namespace {

using dcac_test::expectNear;
using lumped_test::make;
using dcbench = dcac_test::bench<tevo::dcsolver>;
using acbench = dcac_test::bench<tevo::acsolver>;

const double half_pi = 1.5707963267948966;

struct limiterCase {
  double G, Umax, Vin;
  double Uout, gv;
};

TEST(ControlledOpAmp, LimiterStep) {
  const double x = 1e-3 * 1e6 * half_pi / 15;
  const limiterCase cases[] = {
      {1e6, 15, 0, 0, 1e6 + 1e-12},
      {1e6, 15, 1e-3, 15 / half_pi * std::atan(x), 1e6 / (1 + x * x) + 1e-12},
      {1e6, 15, -1e-3, -15 / half_pi * std::atan(x), 1e6 / (1 + x * x) + 1e-12},
      {1e6, 0, 1e-3, 0, 1e-12},  // no output range: clamped at 0 V
      {1e6, 0, 0, 0, 1e-12},
  };
  for (const limiterCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Umax) + " " + std::to_string(c.Vin));
    std::unique_ptr<tevo::opamp> op(
        makeN<tevo::opamp>("OP1", {"m", "p", "o"}, {{"G", c.G}, {"Umax", c.Umax}}));
    op->setVoltageSource(0);
    op->initDC();
    op->setV(0, 0.25);
    op->setV(1, 0.25 + c.Vin);
    op->calcDC();
    expectNear(c.gv, op->getSmallSignalGain(), "gv");
    expectNearC(c.gv, op->getC(0, 1), "C(0,1)");
    expectNearC(-c.gv, op->getC(0, 0), "C(0,0)");
    expectNearC(-1.0, op->getC(0, 2), "C(0,2)");
    expectNearC(c.Vin * c.gv - c.Uout, op->getE(0), "E(0)", 1e-13);
    EXPECT_TRUE(std::isfinite(op->getE(0).real()));
  }
  EXPECT_NEAR(14.909, 15 / half_pi * std::atan(x), 5e-4);
}

// The output tied to the inverting input: V2 = Uout(Vin - V2) at convergence.
TEST(ControlledOpAmp, FollowerAndSaturation) {
  struct followerCase {
    double Vin, Umax;
  };
  const followerCase cases[] = {{1, 15}, {-2, 15}, {1, 0.5}, {-1, 0.5}};
  for (const followerCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Vin) + " " + std::to_string(c.Umax));
    dcbench b;
    b.add(make<tevo::vdc>("V1", "p", "gnd", {{"U", c.Vin}}));
    b.add(makeN<tevo::opamp>("OP1", {"o", "p", "o"}, {{"Umax", c.Umax}}))->setNonLinear(true);
    b.add(make<tevo::resistor>("RL", "o", "gnd", {{"R", 1e3}}));
    ASSERT_EQ(0, b.run());
    double out = b.value("o.V").real();
    double law = 2 / M_PI * c.Umax * std::atan((c.Vin - out) * 1e6 * half_pi / c.Umax);
    EXPECT_NEAR(law, out, 1e-9);
    if (std::fabs(c.Vin) < c.Umax) {
      EXPECT_NEAR(c.Vin * (1 - 1e-6), out, 3e-8 * std::fabs(c.Vin));  // about 1 uV short
    } else {  // saturated just short of the limit
      EXPECT_LT(std::fabs(out), c.Umax);
      EXPECT_GT(std::fabs(out), 0.99 * c.Umax);
    }
  }
}

// The AC gain is gv; an S-parameter port at an open input carries 2a, so S(2,1) = 2 gv.
TEST(ControlledOpAmp, SmallSignalGainInACAndSP) {
  std::unique_ptr<tevo::opamp> op(makeN<tevo::opamp>("OP1", {"m", "p", "o"}, {{"G", 50}}));
  tevo::matrix s = sparams(*op, 1e6);  // before any DC: the slope at Vin = 0
  expectMatrix(fromRows({{1, 0, 0}, {0, 1, 0}, {-100, 100, -1}}), s, "S", 1e-12);
  op->initDC();
  op->setV(1, 0.2);  // x = 0.2 * 50 * pi/2 / 15: gv = 50 / (1 + x^2)
  op->calcDC();
  double gv = op->getSmallSignalGain();
  s = sparams(*op, 1e9);
  expectNearC(2 * gv, s(2, 1), "S(2,1)");
  expectNearC(-2 * gv, s(2, 0), "S(2,0)");
  op->calcOperatingPoints();
  expectNear(gv, op->getOperatingPoint("g"), "g");
  // The same amplifier in an AC net: output = gv * input at every frequency.
  acbench b;
  b.analysis->setProperty("Type", "lin");
  b.analysis->setProperty("Start", 1);
  b.analysis->setProperty("Stop", 1e9);
  b.analysis->setProperty("Points", 3);
  b.add(make<tevo::vac>("V1", "p", "gnd", {{"U", 1}}));
  tevo::opamp* amp = b.add(makeN<tevo::opamp>("OP1", {"gnd", "p", "o"}, {{"G", 50}}));
  amp->setNonLinear(true);
  b.add(make<tevo::resistor>("RL", "o", "gnd", {{"R", 50}}));
  amp->initDC();
  amp->setV(1, 0.2);
  amp->calcDC();
  ASSERT_EQ(0, b.run());
  for (int i = 0; i < 3; i++) expectNearC(gv, b.value("o.v", i), "o.v");
}

} // namespace
} // namespace controlled_test
