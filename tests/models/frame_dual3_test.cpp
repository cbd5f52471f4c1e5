// The packed dual number of the three-probe evaluations against autodiff::dual<3>: every operation,
// on operands with signed zeros, tiny and huge magnitudes and infinities among their parts, gives
// the same value and partials bit for bit (two NaNs count as equal); and the test of a dual that is
// 0 in all its parts.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/frame/dual3.h"
#include "models/frame/dual.h"
#include "packed_support.h"

namespace models_test {
namespace {

using plain = tevo::autodiff::dual<3>;
using tevo::packed::dual3;

const std::vector<operation<3, dual3>> operations = sharedOperations<3, dual3>();

TEST(FrameDual3, EveryOperationAsOnDual3) {
  std::mt19937 gen(20261228);
  const double special[] = {0.0, -0.0, 1e-310, -1e-300, 1e300, -1e300, INFINITY, -INFINITY, 1.0};
  const int specials = (int)(sizeof special / sizeof *special);
  // one part in four a special value
  auto part = [&]() {
    int s = std::uniform_int_distribution<int>(0, 4 * specials - 1)(gen);
    return s < specials ? special[s] : std::uniform_real_distribution<double>(-3, 3)(gen);
  };
  for (int n = 0; n < 4000; n++) {
    plain x(part()), y(part());
    for (int k = 0; k < 3; k++) {
      x.partial[k] = part();
      y.partial[k] = part();
    }
    // the evaluation subtracts only numbers from its parameters, never a NaN
    const double c = part();
    const dual3 px(x), py(y);
    for (const operation<3, dual3>& op : operations)
      expectSame(op.onPlain(x, y, c), op.onPacked(px, py, c),
                 std::string(op.name) + " at case " + std::to_string(n));
    // comparisons on the value
    EXPECT_EQ(x < y, px < py);
    EXPECT_EQ(x.value >= c, px >= c);
    EXPECT_EQ(c == x.value, c == px);
    const bool zero = x.value == 0 && x.partial[0] == 0 && x.partial[1] == 0 && x.partial[2] == 0;
    EXPECT_EQ(zero, allZero(px));
  }
  // all four parts 0, of either sign, and one of them not
  plain z(-0.0);
  z.partial[1] = -0.0;
  EXPECT_TRUE(allZero(dual3(z)));
  for (int k = 0; k < 3; k++) {
    plain w = z;
    w.partial[k] = 1e-300;
    EXPECT_FALSE(allZero(dual3(w))) << k;
  }
  EXPECT_FALSE(allZero(dual3(NAN)));
}

// A constant has every partial +0, and the way back keeps all four parts.
TEST(FrameDual3, ConstantsAndTheWayBack) {
  expectSame(plain(-2.5), dual3(-2.5), "constant");
  plain x(1.25);
  x.partial[0] = -0.0;
  x.partial[1] = 3;
  x.partial[2] = INFINITY;
  const plain back = dual3(x).unpacked();
  EXPECT_TRUE(sameBits(x.value, back.value));
  for (int k = 0; k < 3; k++) EXPECT_TRUE(sameBits(x.partial[k], back.partial[k])) << k;
  // a quantity of x alone, on one slope, taken onto x's probes: the chain rule of the dual
  const tevo::autodiff::dual<1> f = sqrt(tevo::packed::seed(x.value) + 2.0);
  expectSame(tevo::autodiff::chain(x, f.value, f.partial[0]), tevo::packed::along(f, dual3(x)),
             "along");
}

} // namespace
} // namespace models_test
