// Complex Bessel function of the first kind: reference values in each of the three regions, the
// values at zero, orders above 12, negative orders, the left half-plane, large orders and the
// seams between the regions.
#include "math/complex.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "scalar_expect.h"

namespace {

typedef std::complex<double> cplx;
using tevo_test::near_rel;

struct bessel_case {
  int n;
  cplx z;
  cplx want;
};

const bessel_case reference_cases[] = {
    // power series, |z| < 5
    {0, {1.0, 0.0}, {0.76519768655796655, 0.0}},
    {1, {1.0, 0.0}, {0.44005058574493352, 0.0}},
    {1, {0.0, 2.0}, {0.0, 1.5906368546373291}},
    {2, {0.0, 1.0}, {-0.13574766976703828, 0.0}},
    {0, {0.5, 0.5}, {0.99609417384789317, -0.12494574864703526}},
    {0, {4.999, 0.0}, {-0.177924294355311, 0.0}},
    // trapezoidal rule, 5 <= |z| <= 25
    {0, {5.0, 0.0}, {-0.1775967713143383, 0.0}},
    {2, {3.0, 4.0}, {7.0001368991307411, 1.4123775881105296}},
    {3, {10.0, 2.0}, {0.27281109228553797, 0.80305135690421393}},
    {0, {25.0, 0.0}, {0.096266783275958116, 0.0}},
    // asymptotic expansion, |z| > 25
    {0, {25.001, 0.0}, {0.096392082864963262, 0.0}},
    {0, {30.0, 0.0}, {-0.086367983581040211, 0.0}},
    // orders above 12 (beyond the 32-bit factorial) and small values far from the origin
    {13, {4.0, 0.0}, {9.8585868326475082e-7, 0.0}},
    {15, {1.0, 0.0}, {2.2975315322103444e-17, 0.0}},
    {20, {3.0, 1.0}, {3.552066193588324e-15, 2.8508016683972201e-16}},
    {30, {4.5, 0.0}, {1.1768204339432921e-22, 0.0}},
    {40, {2.0, 0.0}, {1.19607745811368e-48, 0.0}},
    {50, {10.0, 0.0}, {1.7845136078715953e-30, 0.0}},
    {200, {24.0, 0.0}, {4.2429691007210836e-160, 0.0}},
    // negative orders: J_-n = (-1)^n J_n
    {-1, {1.0, 0.0}, {-0.44005058574493352, 0.0}},
    {-2, {1.0, 0.0}, {0.11490348493190048, 0.0}},
    {-3, {2.0, 1.0}, {-0.082430798954355345, -0.17535344401066129}},
    // left half-plane of the asymptotic region
    {0, {-30.0, 0.0}, {-0.086367983581040211, 0.0}},
    {3, {-30.0, 2.0}, {-0.48882575253114671, 0.22801266508643579}},
    {1, {-26.0, -3.0}, {-0.23943617641962977, -1.5418373957611471}},
};

TEST(Bessel, ReferenceValuesInEveryRegion) {
  for (const bessel_case& c : reference_cases)
    EXPECT_TRUE(near_rel(tevo::jn(c.n, c.z), c.want)) << "J_" << c.n << c.z;
}

TEST(Bessel, RealArgumentsGiveRealValues) {
  const double xs[] = {0.3, 4.2, 7.5, 24.0, 26.0, 80.0};
  for (int n = 0; n < 6; n++)
    for (double x : xs) {
      cplx j = tevo::jn(n, cplx(x, 0.0));
      EXPECT_EQ(j.imag(), 0.0) << n << " " << x;
      EXPECT_TRUE(near_rel(j.real(), ::jn(n, x), 1e-11)) << n << " " << x;
    }
}

TEST(Bessel, ZeroArgument) {
  EXPECT_EQ(tevo::jn(0, cplx(0, 0)), cplx(1, 0));
  EXPECT_EQ(tevo::jn(0, cplx(-0.0, 0)), cplx(1, 0));
  for (int n : {1, 2, 12, 13, 500, -1}) EXPECT_EQ(tevo::jn(n, cplx(0, 0)), cplx(0, 0)) << n;
}

// Orders large compared with |z|: the expansion would diverge or cancel; the trapezoidal rule
// stands in, accurate to rounding of the integrand.
TEST(Bessel, LargeOrdersInTheAsymptoticRegion) {
  const bessel_case cases[] = {
      {100, {100.0, 0.0}, {0.09636667329586156, 0.0}},
      {60, {50.0, 0.0}, {0.0010485195995314181, 0.0}},
      {1000, {3000.0, 0.0}, {0.010944605871689402, 0.0}},
  };
  for (const bessel_case& c : cases)
    EXPECT_TRUE(near_rel(tevo::jn(c.n, c.z), c.want, 1e-11)) << "J_" << c.n << c.z;
}

TEST(Bessel, HugeOrdersUnderflowToZero) {
  EXPECT_EQ(tevo::jn(2147483647, cplx(3, 0)), cplx(0, 0));
  EXPECT_EQ(tevo::jn(-2147483647 - 1, cplx(20, 5)), cplx(0, 0));
  EXPECT_EQ(tevo::cbesselj(4000000000u, cplx(1e6, 0)), cplx(0, 0));
  EXPECT_EQ(tevo::jn(400, cplx(10, 0)), cplx(0, 0));
}

TEST(Bessel, RegionSeamsAgree) {
  const double seams[] = {5.0, 25.0};
  for (int n : {0, 1, 4})
    for (double s : seams) {
      cplx below = tevo::jn(n, cplx(s * (1 - 1e-9), 0)), above = tevo::jn(n, cplx(s * (1 + 1e-9), 0));
      EXPECT_TRUE(near_rel(below, above, 1e-7)) << n << " " << s;
    }
}

TEST(Bessel, NonFiniteArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  cplx j = tevo::jn(1, cplx(nan, 0));
  EXPECT_TRUE(std::isnan(j.real()) && std::isnan(j.imag()));
  EXPECT_TRUE(std::isnan(tevo::jn(0, cplx(inf, 0)).real()));
}

} // namespace
