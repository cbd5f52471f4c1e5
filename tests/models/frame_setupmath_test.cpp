// The set-ups' transcendental functions with their last results kept: each result is the C
// library's for the very argument bits, whatever was asked before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "models/frame/setupmath.h"

namespace models_test {
namespace {

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Arguments that compare equal but give other results (the zeros), NaNs, the exact cases and
// ordinary ones, each asked twice and after all the others, so that kept results are read.
TEST(SetUpMath, GivesTheLibrarysResultForEveryArgument) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
  const double bases[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 3.5e-6, 1e300, -8.0, inf, -inf, nan};
  const double exponents[] = {1.0, -1.0, 3.0, -0.25, 0.6, 2.0, 0.0, -0.0, nan, 1e10};
  for (int pass = 0; pass < 3; pass++)
    for (double x : bases) {
      EXPECT_EQ(bits(std::log(x)), bits(tevo::setupmath::log(x))) << x;
      EXPECT_EQ(bits(std::exp(x)), bits(tevo::setupmath::exp(x))) << x;
      for (double y : exponents)
        EXPECT_EQ(bits(std::pow(x, y)), bits(tevo::setupmath::pow(x, y))) << x << " " << y;
    }
  // many more arguments than places: every place taken over, then the first ones again
  for (int i = 0; i < 2000; i++) {
    const double x = 1 + i * 1e-3;
    ASSERT_EQ(bits(std::pow(x, 0.6)), bits(tevo::setupmath::pow(x, 0.6))) << x;
    ASSERT_EQ(bits(std::log(x)), bits(tevo::setupmath::log(x))) << x;
  }
  // the zeros stay apart in the table: -0 to the -1 is -infinity, +0 to the -1 +infinity
  EXPECT_EQ(bits(-HUGE_VAL), bits(tevo::setupmath::pow(-0.0, -1.0)));
  EXPECT_EQ(bits(HUGE_VAL), bits(tevo::setupmath::pow(0.0, -1.0)));
}

} // namespace
} // namespace models_test
