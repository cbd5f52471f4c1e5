// What the tests of the packed dual numbers share: the bit-for-bit comparison with the plain
// dual and the table of operations that every packed type has, written once for both types.
#ifndef TEVO_TEST_PACKED_SUPPORT_H
#define TEVO_TEST_PACKED_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/frame/dual.h"

namespace models_test {

// Equal to the bit, two NaNs counting as equal.
inline bool sameBits(double x, double y) {
  // NaN is settled first because its sign and payload bits may differ between two correct
  // computations. Everything else must match exactly: 0.0 and -0.0 compare equal with ==, yet
  // differ here in the sign bit, so a lost sign of zero shows up.
  if (std::isnan(x) && std::isnan(y)) return true;
  std::uint64_t a, b;
  // Copying the bytes reads the representation without breaking the aliasing rules, as a pointer
  // cast would.
  std::memcpy(&a, &x, sizeof a);
  std::memcpy(&b, &y, sizeof b);
  return a == b;
}

// P is deduced from want; Packed needs only a value member and a partial that can be indexed from
// 0 to P - 1. The checks are EXPECTs, so one call reports the value and each partial that differs.
template <int P, class Packed>
void expectSame(const tevo::autodiff::dual<P>& want, const Packed& got, const std::string& what) {
  EXPECT_TRUE(sameBits(want.value, got.value)) << what << ": value " << want.value << " and "
                                                << got.value;
  for (int k = 0; k < P; k++)
    EXPECT_TRUE(sameBits(want.partial[k], got.partial[k]))
        << what << ": partial " << k << " " << want.partial[k] << " and " << got.partial[k];
}

// An operation on both types, written once for each: x, y duals, c a double.
template <int P, class Packed> struct operation {
  using plain = tevo::autodiff::dual<P>;
  const char* name;
  // The double stays a plain argument, so rows with c exercise the mixed overloads rather than a
  // dual with zero partials.
  std::function<plain(const plain&, const plain&, double)> onPlain;
  std::function<Packed(const Packed&, const Packed&, double)> onPacked;
};

// The expression is pasted into two lambdas, and the using-directive in each decides which exp,
// sqrt or chain it finds. P and Packed must be in scope under these names where the macro is used.
// Commas in the expression must sit inside parentheses, as in chain(x, c, y.value), or the
// preprocessor splits the argument. The void casts quiet warnings in rows that leave an operand
// unused.
#define TEVO_OPERATION(name, expression)                                                           \
  operation<P, Packed> {                                                                           \
    name, [](const auto& x, const auto& y, double c) -> tevo::autodiff::dual<P> {                 \
      using namespace tevo::autodiff;                                                              \
      (void)x, (void)y, (void)c;                                                                   \
      return expression;                                                                           \
    },                                                                                             \
        [](const auto& x, const auto& y, double c) -> Packed {                                     \
          using namespace tevo::packed;                                                            \
          (void)x, (void)y, (void)c;                                                               \
          return expression;                                                                       \
        }                                                                                          \
  }

// The operations of every packed type.
template <int P, class Packed> std::vector<operation<P, Packed>> sharedOperations() {
  // Operands outside a function's domain are usable too: at x = -1, log(x) is NaN on both sides,
  // which sameBits accepts. The last row feeds results into further operations; x = 2, y = 3, c =
  // 1 gives 5 / -3 + sqrt(10) * exp(-2), about -1.239.
  return {
      TEVO_OPERATION("-x", -x),
      TEVO_OPERATION("+x", +x),
      TEVO_OPERATION("x + y", x + y),
      TEVO_OPERATION("x + c", x + c),
      TEVO_OPERATION("c + x", c + x),
      TEVO_OPERATION("x - y", x - y),
      TEVO_OPERATION("x - c", x - c),
      TEVO_OPERATION("c - x", c - x),
      TEVO_OPERATION("x * y", x * y),
      TEVO_OPERATION("x * c", x * c),
      TEVO_OPERATION("c * x", c * x),
      TEVO_OPERATION("x / y", x / y),
      TEVO_OPERATION("x / c", x / c),
      TEVO_OPERATION("c / x", c / x),
      TEVO_OPERATION("exp(x)", exp(x)),
      TEVO_OPERATION("log(x)", log(x)),
      TEVO_OPERATION("sqrt(x)", sqrt(x)),
      TEVO_OPERATION("fabs(x)", fabs(x)),
      TEVO_OPERATION("chain(x, c, y.value)", chain(x, c, y.value)),
      TEVO_OPERATION("a chain of them",
                     (x * y - c) / (c - x * x) + sqrt(y * y + c * c) * exp(-x)),
  };
}

} // namespace models_test

#endif
