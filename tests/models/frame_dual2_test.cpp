// The second-order dual numbers: on a table of expressions, value and first partials bit-equal to
// the first-order dual's, second derivatives against central differences of the first-order
// partials and symmetric; the partial taken as a value with its own derivatives; pow's zero base.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "models/frame/dual2.h"

namespace models_test {
namespace {

using tevo::autodiff::dual;
using tevo::autodiff::dual2;
using d1 = dual<2>;
using s2 = dual2<2>;

// Seeds independent variable k, 0 or 1: with x in slot 0 and y in slot 1, partial[k] of a result
// is its derivative by that variable.
d1 variable(double v, int k) {
  d1 r(v);
  r.partial[k] = 1;
  return r;
}

struct expression_row {
  const char* what;
  std::function<d1(d1, d1)> first;
  std::function<s2(s2, s2)> second;
  double x, y;
};

// Pastes one expression text into two lambdas, so both orders evaluate the very same formula. The
// lambdas capture nothing: expr may use x, y and constants, and a comma in it must stand inside
// parentheses.
#define ROW(text, expr, x0, y0)                                                                    \
  expression_row {                                                                                 \
    text, [](d1 x, d1 y) { return expr; }, [](s2 x, s2 y) { return expr; }, x0, y0                 \
  }

// The points keep clear of kinks and domain edges, which a difference step must not cross: x > 0
// for log and pow, y + 2 = 0.7 under the root, y < 0 for fabs. The limexp arguments are 40 * 0.7 *
// 1.3 = 36.4 and 100 * 0.9 = 90, one on each side of 80.
const expression_row rows[] = {
    ROW("x * y - y / x", x * y - y / x, 0.7, -1.3),
    ROW("(x + 2) / (y * y + 1)", (x + 2) / (y * y + 1), 0.7, -1.3),
    ROW("3 - 2 / x + x * 0.5 - y", 3 - 2 / x + x * 0.5 - y, 0.7, -1.3),
    ROW("exp(x y)", exp(x * y), 0.7, -1.3),
    ROW("log(x) sqrt(y + 2)", log(x) * sqrt(y + 2), 0.7, -1.3),
    ROW("tanh(x - y) + sinh(x) cosh(y)", tanh(x - y) + sinh(x) * cosh(y), 0.7, -1.3),
    ROW("fabs(y) x", fabs(y) * x, 0.7, -1.3),
    ROW("pow(x, 2.5) y", pow(x, 2.5) * y, 0.7, -1.3),
    ROW("pow(3, x y)", pow(3.0, x * y), 0.7, -1.3),
    ROW("pow(x, y)", pow(x, y), 0.7, -1.3),
    ROW("limexp(40 x y) below 80", limexp(40 * x * -y), 0.7, -1.3),
    ROW("limexp(100 x) - y above 80", limexp(100 * x) - y, 0.9, -1.3),
};

TEST(FrameDual2, ExpressionsMatchFirstOrderAndDifferences) {
  for (const expression_row& row : rows) {
    SCOPED_TRACE(row.what);
    s2 x = tevo::autodiff::variable2<2>(row.x, 0), y = tevo::autodiff::variable2<2>(row.y, 1);
    s2 r = row.second(x, y);
    d1 f = row.first(variable(row.x, 0), variable(row.y, 1));
    EXPECT_EQ(r.value, f.value);
    EXPECT_EQ(r.partial[0], f.partial[0]);
    EXPECT_EQ(r.partial[1], f.partial[1]);
    // The error of a central difference falls with h squared, its rounding grows as 1 / h. For
    // exp(52 x), the steepness of the limexp row below 80, the relative error is about (52 h)^2 /
    // 6 = 4.5e-8, inside the 1e-6 allowed.
    const double h = 1e-5;
    for (int j = 0; j < 2; j++) {
      double up[2] = {row.x, row.y}, down[2] = {row.x, row.y};
      up[j] += h;
      down[j] -= h;
      d1 fu = row.first(variable(up[0], 0), variable(up[1], 1));
      d1 fd = row.first(variable(down[0], 0), variable(down[1], 1));
      for (int k = 0; k < 2; k++) {
        // Varying input j and reading partial k gives entry [k][j], so mixed derivatives are
        // checked in both orders.
        double difference = (fu.partial[k] - fd.partial[k]) / (2 * h);
        EXPECT_NEAR(r.second[k][j], difference, 1e-6 * (1 + std::fabs(difference)))
            << "d2/d" << k << "d" << j;
      }
    }
    // Exact equality, which the tolerance above would not show.
    EXPECT_EQ(r.second[0][1], r.second[1][0]);
  }
}

TEST(FrameDual2, PartialsAsValuesWithTheirOwnDerivatives) {
  s2 x = tevo::autodiff::variable2<2>(0.7, 0), y = tevo::autodiff::variable2<2>(-1.3, 1);
  s2 q = x * x * y;  // dq/dx = 2 x y, d2q/dx2 = 2 y, d2q/dxdy = 2 x
  d1 c = tevo::autodiff::partialOf(q, 0);
  // About -1.82, with the partials -2.6 and 1.4 below.
  EXPECT_DOUBLE_EQ(c.value, 2 * 0.7 * -1.3);
  EXPECT_DOUBLE_EQ(c.partial[0], 2 * -1.3);
  EXPECT_DOUBLE_EQ(c.partial[1], 2 * 0.7);
  d1 v = tevo::autodiff::firstOrder(q);
  EXPECT_DOUBLE_EQ(v.value, 0.7 * 0.7 * -1.3);
  EXPECT_DOUBLE_EQ(v.partial[1], 0.7 * 0.7);
}

// The plain rules would divide by zero or take log(0) here. The three calls cover a dual base, a
// dual base with a dual exponent, and a constant base.
TEST(FrameDual2, PowAtAZeroBaseHasNoDerivatives) {
  s2 zero = tevo::autodiff::variable2<2>(0.0, 0), y = tevo::autodiff::variable2<2>(1.5, 1);
  for (const s2& r : {pow(zero, 0.5), pow(zero, y), pow(0.0, y)}) {
    EXPECT_EQ(r.value, 0.0);
    for (int k = 0; k < 2; k++) {
      EXPECT_EQ(r.partial[k], 0.0);
      for (int j = 0; j < 2; j++) EXPECT_EQ(r.second[k][j], 0.0);
    }
  }
}

}  // namespace
}  // namespace models_test
