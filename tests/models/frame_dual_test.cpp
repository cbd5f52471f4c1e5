// The dual numbers of the generated models: each operation's value against the plain double
// computation and its two partials against central differences, on a two-variable point; and the
// conventions that differ from the textbook derivative (pow at a zero base, tanh where cosh
// overflows, limexp from 80 on).
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "models/frame/dual.h"

namespace models_test {
namespace {

using d2 = tevo::autodiff::dual<2>;

d2 variable(double x, int k) {
  d2 v(x);
  v.partial[k] = 1;
  return v;
}

struct op_row {
  const char* what;
  std::function<d2(d2, d2)> dual;
  std::function<double(double, double)> plain;
  double x, y;
};

const op_row ops[] = {
    {"x + y", [](d2 x, d2 y) { return x + y; }, [](double x, double y) { return x + y; }, 0.7,
     -1.3},
    {"x - y", [](d2 x, d2 y) { return x - y; }, [](double x, double y) { return x - y; }, 0.7,
     -1.3},
    {"x * y", [](d2 x, d2 y) { return x * y; }, [](double x, double y) { return x * y; }, 0.7,
     -1.3},
    {"x / y", [](d2 x, d2 y) { return x / y; }, [](double x, double y) { return x / y; }, 0.7,
     -1.3},
    {"2.5 - x * 3 + y / 4",
     [](d2 x, d2 y) { return 2.5 - x * 3.0 + y / 4.0; },
     [](double x, double y) { return 2.5 - x * 3.0 + y / 4.0; }, 0.7, -1.3},
    {"3 / x - 1.5 * -y + (x + 2)",
     [](d2 x, d2 y) { return 3.0 / x - 1.5 * -y + (x + 2.0); },
     [](double x, double y) { return 3.0 / x - 1.5 * -y + (x + 2.0); }, 0.7, -1.3},
    {"compound assignments",
     [](d2 x, d2 y) {
       d2 r = x;
       r += y;
       r *= x;
       r -= 2.0;
       r /= y;
       return r;
     },
     [](double x, double y) { return ((x + y) * x - 2.0) / y; }, 0.7, -1.3},
    {"exp(x y)", [](d2 x, d2 y) { return exp(x * y); },
     [](double x, double y) { return std::exp(x * y); }, 0.7, -1.3},
    {"log(x / y)", [](d2 x, d2 y) { return log(x / y); },
     [](double x, double y) { return std::log(x / y); }, -0.7, -1.3},
    {"sqrt(x^2 + y^2)", [](d2 x, d2 y) { return sqrt(x * x + y * y); },
     [](double x, double y) { return std::sqrt(x * x + y * y); }, 0.7, -1.3},
    {"fabs(x y)", [](d2 x, d2 y) { return fabs(x * y); },
     [](double x, double y) { return std::fabs(x * y); }, 0.7, -1.3},
    {"sinh, cosh, tanh", [](d2 x, d2 y) { return sinh(x) * cosh(y) + tanh(x - y); },
     [](double x, double y) { return std::sinh(x) * std::cosh(y) + std::tanh(x - y); }, 0.7,
     -1.3},
    {"limexp below 80", [](d2 x, d2 y) { return limexp(40 * x - y); },
     [](double x, double y) { return tevo::autodiff::limexp(40 * x - y); }, 0.7, -1.3},
    {"limexp above 80", [](d2 x, d2 y) { return limexp(120 * x - y); },
     [](double x, double y) { return tevo::autodiff::limexp(120 * x - y); }, 0.7, -1.3},
    {"pow(x, 2.5)", [](d2 x, d2) { return pow(x, 2.5); },
     [](double x, double) { return std::pow(x, 2.5); }, 0.7, -1.3},
    {"pow(2, y)", [](d2, d2 y) { return pow(2.0, y); },
     [](double, double y) { return std::pow(2.0, y); }, 0.7, -1.3},
    {"pow(x, y)", [](d2 x, d2 y) { return pow(x, y); },
     [](double x, double y) { return std::pow(x, y); }, 0.7, -1.3},
};

TEST(FrameDual, ValuesAndPartialsOfEveryOperation) {
  for (const op_row& r : ops) {
    SCOPED_TRACE(r.what);
    d2 f = r.dual(variable(r.x, 0), variable(r.y, 1));
    EXPECT_DOUBLE_EQ(r.plain(r.x, r.y), f.value);
    const double h = 1e-6;
    double fx = (r.plain(r.x + h, r.y) - r.plain(r.x - h, r.y)) / (2 * h);
    double fy = (r.plain(r.x, r.y + h) - r.plain(r.x, r.y - h)) / (2 * h);
    EXPECT_NEAR(fx, f.partial[0], 1e-7 * (1 + std::fabs(fx)));
    EXPECT_NEAR(fy, f.partial[1], 1e-7 * (1 + std::fabs(fy)));
  }
}

TEST(FrameDual, ConstantsCarryNoPartialsAndComparisonsReadValues) {
  d2 c = 3.0, x = variable(2.0, 0);
  EXPECT_EQ(0.0, c.partial[0]);
  EXPECT_EQ(0.0, c.partial[1]);
  EXPECT_TRUE(x < c && c > x && x <= 2.0 && 2.0 >= x && x == 2.0 && x != c);
  EXPECT_FALSE(x > 2.0 || 2.0 < x || x == c);
  EXPECT_EQ(2.0, tevo::autodiff::valueOf(x));
  d2 nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(nan > 0 || nan <= 0);  // a NaN takes the else branch of either test
}

TEST(FrameDual, ConventionsOfTheGeneratedModels) {
  // pow: partials 0 at a base of exactly 0, where the textbook ones are infinite or undefined
  for (double y : {0.5, 1.0, 3.0}) {
    d2 p = pow(variable(0.0, 0), variable(y, 1));
    EXPECT_EQ(0.0, p.partial[0]) << y;
    EXPECT_EQ(0.0, p.partial[1]) << y;
  }
  EXPECT_EQ(12.0, pow(variable(-2.0, 0), 3.0).partial[0]);  // (y / x) x^y of a negative base
  // tanh far out: cosh overflows, the derivative is 0, not NaN
  d2 t = tanh(variable(800.0, 0));
  EXPECT_EQ(1.0, t.value);
  EXPECT_EQ(0.0, t.partial[0]);
  // limexp: exp(80) (x - 79) from 80 on, with the slope exp(80)
  d2 at80 = limexp(variable(80.0, 1));
  EXPECT_DOUBLE_EQ(std::exp(80.0), at80.value);
  EXPECT_DOUBLE_EQ(std::exp(80.0), at80.partial[1]);
  EXPECT_DOUBLE_EQ(std::exp(80.0) * 21, tevo::autodiff::limexp(100.0));
  EXPECT_TRUE(std::isnan(tevo::autodiff::limexp(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
} // namespace models_test
