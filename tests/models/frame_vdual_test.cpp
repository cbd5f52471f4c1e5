// The dual numbers of the two-, three- and four-probe evaluations, their partials in one vector,
// against autodiff::dual<P>: every operation, on operands with signed zeros, tiny and huge
// magnitudes and infinities among their parts, gives the same value and partials bit for bit (two
// NaNs count as equal); the test of a dual that is 0 in all its parts; constants, partials placed
// by a mask, the way back, and a quantity of one slope taken onto the probes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/frame/dual.h"
#include "models/frame/vdual.h"
#include "packed_support.h"

namespace models_test {
namespace {

using tevo::packed::vdual;

// the compound assignments on a copy of x
#define TEVO_ASSIGNMENT(name, op, operand)                                                         \
  TEVO_OPERATION(name, [&] {                                                                       \
    auto z = x;                                                                                    \
    z op operand;                                                                                  \
    return z;                                                                                      \
  }())

// The shared operations and those of these types alone.
template <int P> std::vector<operation<P, vdual<P>>> operations() {
  using Packed = vdual<P>;
  std::vector<operation<P, Packed>> all = sharedOperations<P, Packed>();
  const operation<P, Packed> more[] = {
      TEVO_ASSIGNMENT("x += y", +=, y),
      TEVO_ASSIGNMENT("x -= c", -=, c),
      TEVO_ASSIGNMENT("x *= y", *=, y),
      TEVO_ASSIGNMENT("x /= c", /=, c),
      TEVO_OPERATION("limexp(x)", limexp(x)),
      TEVO_OPERATION("limexp(c + x)", limexp(c + x)),
  };
  all.insert(all.end(), std::begin(more), std::end(more));
  return all;
}
#undef TEVO_ASSIGNMENT
#undef TEVO_OPERATION

template <int P> void expectEveryOperationAsOnDual(unsigned seed) {
  using plain = tevo::autodiff::dual<P>;
  std::mt19937 gen(seed);
  const double special[] = {0.0,  -0.0,     1e-310,    -1e-300, 1e300, -1e300,
                            80.0, INFINITY, -INFINITY, 1.0,     NAN};
  const int specials = (int)(sizeof special / sizeof *special);
  // one part in four a special value
  auto part = [&]() {
    int s = std::uniform_int_distribution<int>(0, 4 * specials - 1)(gen);
    return s < specials ? special[s] : std::uniform_real_distribution<double>(-3, 90)(gen);
  };
  const std::vector<operation<P, vdual<P>>> all = operations<P>();
  for (int n = 0; n < 4000; n++) {
    plain x(part()), y(part());
    for (int k = 0; k < P; k++) {
      x.partial[k] = part();
      y.partial[k] = part();
    }
    const double c = part();
    const vdual<P> px(x), py(y);
    for (const operation<P, vdual<P>>& op : all)
      expectSame(op.onPlain(x, y, c), op.onPacked(px, py, c),
                 std::string(op.name) + " over " + std::to_string(P) + " at case " +
                     std::to_string(n));
    // comparisons on the value
    EXPECT_EQ(x < y, px < py);
    EXPECT_EQ(x > c, px > c);
    EXPECT_EQ(x.value >= c, px >= c);
    EXPECT_EQ(c <= x.value, c <= px);
    EXPECT_EQ(c == x.value, c == px);
    EXPECT_EQ(x != y, px != py);
    EXPECT_EQ(tevo::autodiff::allZero(x), allZero(px));
  }
  // all parts 0, of either sign, and one of them not
  plain z(-0.0);
  z.partial[1] = -0.0;
  EXPECT_TRUE(allZero(vdual<P>(z)));
  for (int k = -1; k < P; k++) {
    plain w = z;
    (k < 0 ? w.value : w.partial[k]) = 1e-300;
    EXPECT_FALSE(allZero(vdual<P>(w))) << P << " " << k;
  }
  EXPECT_FALSE(allZero(vdual<P>(NAN)));
}

TEST(FrameVdual, EveryOperationAsOnDual) {
  expectEveryOperationAsOnDual<4>(20270104);
  expectEveryOperationAsOnDual<3>(20261228);
  expectEveryOperationAsOnDual<2>(20270105);
}

// A constant has every partial +0; a mask keeps its lanes to the bit (an infinity, a -0) and sets
// the others at +0, not at a product's signed zero or NaN; the way back keeps every part, and
// over three probes nothing of the fourth lane, even where an operation left a NaN there.
TEST(FrameVdual, ConstantsMasksAndTheWayBack) {
  using plain = tevo::autodiff::dual<4>;
  expectSame(plain(-2.5), vdual<4>(-2.5), "constant");
  expectSame(plain(), vdual<4>(), "zero");
  expectSame(tevo::autodiff::dual<2>(3.0), vdual<2>(3.0), "constant over 2");
  plain x(1.25);
  x.partial[0] = -0.0;
  x.partial[1] = 3;
  x.partial[2] = INFINITY;
  x.partial[3] = -1e-310;
  const plain back = vdual<4>(x).unpacked();
  EXPECT_TRUE(sameBits(x.value, back.value));
  for (int k = 0; k < 4; k++) EXPECT_TRUE(sameBits(x.partial[k], back.partial[k])) << k;

  plain kept(7.0);
  kept.partial[0] = -0.0;
  kept.partial[3] = INFINITY;
  expectSame(kept,
             tevo::packed::masked<4>(7.0, vdual<4>::partials{-0.0, -INFINITY, NAN, INFINITY},
                                     vdual<4>::mask{-1, 0, 0, -1}),
             "masked");
  tevo::autodiff::dual<3> three(-0.5);
  three.partial[0] = 2;
  three.partial[2] = -0.0;
  const vdual<3> spare = vdual<3>(three) / 0.0;  // 0 / 0 in the fourth lane
  expectSame(three / 0.0, spare.unpacked(), "over 3, its fourth lane NaN");
  // the spare lane is no partial: the tests of all parts leave it out
  const vdual<3> spareNaN(0.0, vdual<3>::partials{-0.0, 0.0, 0.0, NAN});
  EXPECT_TRUE(allFinite(spareNaN));
  EXPECT_TRUE(allZero(spareNaN));
  EXPECT_FALSE(allFinite(spare));  // its partials are infinite
  tevo::autodiff::dual<3> one(1.0);
  for (int k = 0; k < 3; k++) {
    tevo::autodiff::dual<3> w = one;
    w.partial[k] = NAN;
    EXPECT_FALSE(allFinite(vdual<3>(w))) << k;
  }
  EXPECT_FALSE(allFinite(vdual<3>(INFINITY)));
  expectSame(three, vdual<3>(three).unpacked(), "over 3");

  tevo::autodiff::dual<2> pair(-1.0);
  pair.partial[1] = -5e-324;
  expectSame(pair,
             tevo::packed::masked<2>(-1.0, vdual<2>::partials{-INFINITY, -5e-324},
                                     vdual<2>::mask{0, -1}),
             "masked over 2");
}

// A quantity of x alone, on one slope, taken onto x's probes: the chain rule of the dual.
TEST(FrameVdual, AlongTheChainRule) {
  tevo::autodiff::dual<3> x(1.25);
  x.partial[0] = -0.0;
  x.partial[1] = 3;
  x.partial[2] = INFINITY;
  const tevo::autodiff::dual<1> f = sqrt(tevo::packed::seed(x.value) + 2.0);
  expectSame(tevo::autodiff::chain(x, f.value, f.partial[0]), tevo::packed::along(f, vdual<3>(x)),
             "along");
}

} // namespace
} // namespace models_test
