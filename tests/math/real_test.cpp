// Real scalar functions: fixed values at zero and for NaN, limits, overflow safety.
#include "math/real.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "scalar_expect.h"

namespace {

using tevo_test::near_rel;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double PI = 3.141592653589793;

// The rows hold finished results: the calls run while the table is built, so the shared loop needs
// the label to say which one failed.
struct exact_case {
  const char* what;
  double got;
  double want;
};

TEST(Real, FixedValuesAreExact) {
  const exact_case cases[] = {
      {"signum(0)", tevo::signum(0.0), 0.0},     {"signum(-0.3)", tevo::signum(-0.3), -1.0},
      {"signum(2)", tevo::signum(2.0), 1.0},     {"signum(NaN)", tevo::signum(NaN), 1.0},
      {"sign(0)", tevo::sign(0.0), 1.0},         {"sign(-0.3)", tevo::sign(-0.3), -1.0},
      {"sign(NaN)", tevo::sign(NaN), 1.0},       {"step(0)", tevo::step(0.0), 0.5},
      {"step(-0)", tevo::step(-0.0), 0.5},       {"step(NaN)", tevo::step(NaN), 0.5},
      {"step(-1e-300)", tevo::step(-1e-300), 0.0}, {"step(1e-300)", tevo::step(1e-300), 1.0},
      {"sinc(0)", tevo::sinc(0.0), 1.0},         {"fix(-2.7)", tevo::fix(-2.7), -2.0},
      {"fix(2.7)", tevo::fix(2.7), 2.0},         {"round(2.5)", tevo::round(2.5), 3.0},
      {"round(-2.5)", tevo::round(-2.5), -3.0},  {"trunc(-2.7)", tevo::trunc(-2.7), -2.0},
      {"xhypot(3, 4)", tevo::xhypot(3.0, 4.0), 5.0}, {"xhypot(-4, 3)", tevo::xhypot(-4.0, 3.0), 5.0},
      {"xhypot(0, 0)", tevo::xhypot(0.0, 0.0), 0.0}, {"imag(5)", tevo::imag(5.0), 0.0},
      {"norm(-3)", tevo::norm(-3.0), 9.0},       {"abs(-3)", tevo::abs(-3.0), 3.0},
      {"quadr(-2)", tevo::quadr(-2.0), 16.0},    {"sqr(-1.5)", tevo::sqr(-1.5), 2.25},
  };
  // Equality is exact, with no tolerance. Since -0.0 == 0.0, a zero result of either sign passes.
  for (const exact_case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Past 80 the expected value is e80 * (1 + x - 80): 81 gives 2 * e80 and 1080 gives 1001 * e80,
// where a true exponential would overflow.
TEST(Real, LimitedExponentialContinuesLinearlyAbove80) {
  const double e80 = 5.5406223843935101e+34;
  const exact_case cases[] = {
      {"limexp(79)", tevo::limexp(79.0), 2.0382810665126688e+34},
      {"limexp(80)", tevo::limexp(80.0), e80},
      {"limexp(81)", tevo::limexp(81.0), 2.0 * e80},
      {"limexp(1080)", tevo::limexp(1080.0), 1001.0 * e80},
      {"limexp(-1)", tevo::limexp(-1.0), std::exp(-1.0)},
  };
  for (const exact_case& c : cases) EXPECT_TRUE(near_rel(c.got, c.want)) << c.what;
  // value and slope meet at 80: the slope on either side is e^80
  double above = 80.0 + 1e-6, below = 80.0 - 1e-6;
  // Dividing by above - 80.0 rather than 1e-6 cancels the rounding of 80 + 1e-6, which alone could
  // exceed the 1e-9 tolerance.
  EXPECT_TRUE(near_rel((tevo::limexp(above) - tevo::limexp(80.0)) / (above - 80.0), e80, 1e-9));
  // Below 80 the curve bends, so a quotient over 1e-6 falls short of e80 by about 5e-7 relative;
  // hence the looser tolerance.
  EXPECT_TRUE(near_rel((tevo::limexp(80.0) - tevo::limexp(below)) / (80.0 - below), e80, 1e-6));
  EXPECT_TRUE(std::isnan(tevo::limexp(NaN)));
}

TEST(Real, HypotenuseNeitherOverflowsNorUnderflows) {
  // Squaring 1e200 directly would overflow to infinity, and squaring 1e-200 would underflow to 0.
  EXPECT_TRUE(near_rel(tevo::xhypot(1e200, 1e200), 1.414213562373095e+200));
  EXPECT_TRUE(near_rel(tevo::xhypot(1e-200, -1e-200), 1.414213562373095e-200));
  EXPECT_TRUE(near_rel(tevo::xhypot(1e300, 1.0), 1e300));
}

TEST(Real, ReciprocalHyperbolicsAndAngles) {
  EXPECT_TRUE(near_rel(tevo::coth(0.5), 1.0 / std::tanh(0.5)));
  EXPECT_TRUE(near_rel(tevo::sech(0.5), 1.0 / std::cosh(0.5)));
  EXPECT_TRUE(near_rel(tevo::cosech(0.5), 1.0 / std::sinh(0.5)));
  EXPECT_EQ(tevo::coth(0.0), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(near_rel(tevo::rad2deg(PI), 180.0));
  EXPECT_TRUE(near_rel(tevo::deg2rad(180.0), PI));
  EXPECT_TRUE(near_rel(tevo::sinc(0.5), std::sin(0.5) / 0.5));
}

TEST(Real, FactorialUpToTwelveAndZeroBeyond) {
  unsigned int f = 1;
  for (unsigned int n = 0; n <= 12; n++) {
    // Skipping the product at n = 0 keeps f at 1, which is 0!.
    if (n > 0) f *= n;
    EXPECT_EQ(tevo::factorial(n), f) << n;
  }
  EXPECT_EQ(tevo::factorial(12), 479001600u);
  // 13! is 6227020800, more than 32 bits hold, so the function returns 0, a value no factorial
  // has.
  EXPECT_EQ(tevo::factorial(13), 0u);
  EXPECT_EQ(tevo::factorial(4000000000u), 0u);
}

TEST(Real, UnsignedSquareWrapsIn32Bits) {
  EXPECT_EQ(tevo::sqr(3u), 9u);
  // 65535 squared still fits below 2^32; 65536 squared is exactly 2^32 and leaves 0.
  EXPECT_EQ(tevo::sqr(65535u), 4294836225u);
  EXPECT_EQ(tevo::sqr(65536u), 0u);
}

} // namespace
