// Complex scalar functions: closed formulas against reference values, fixed values at zero, the
// magnitude ordering, modulo, conversions and the forms that use the real part only.
#include "math/complex.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math/fspecial.h"
#include "scalar_expect.h"

namespace {

typedef std::complex<double> cplx;
using tevo_test::near_rel;
const double PI = 3.141592653589793;
const double INF = std::numeric_limits<double>::infinity();
// NaN compares unequal to everything, itself included, so a result expected to be NaN is tested
// with std::isnan and never through a table row.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One row of a table-driven test. The call under test sits in the initializer of got, so all the
// calls of a table have run before the loop compares the first row. The loop has a single source
// line for every row, so what is streamed to tell which one failed.
struct value_case {
  const char* what;
  cplx got;
  cplx want;
};

// Reference values at z = 0.7 - 1.3i and w = -0.4 + 2.1i.
TEST(Complex, FunctionsMatchReferenceValues) {
  // The two points lie in different quadrants and have nonzero parts of unequal size, so a lost
  // sign or swapped parts changes the result.
  const cplx z(0.7, -1.3), w(-0.4, 2.1);
  // Rows with round arguments can be checked by hand. pow(-8, 1/3) is the principal root 2 e^(i
  // pi/3) = 1 + 1.732i, not the real root -2. log2(i) is (pi/2)i / ln 2 = 2.266i, and polar(1, i)
  // is e^(i*i) = e^-1. ztor(50, 50) is (50 - 50) / (50 + 50) = 0. The two round trips must pass
  // the same second argument, 50 + 10i, in both directions to get z and w back.
  const value_case cases[] = {
      {"cot", tevo::cot(z), {0.14933231644907048, 1.0145011371447459}},
      {"acot", tevo::acot(z), {0.43523185168304657, 0.57478271453148955}},
      {"coth", tevo::coth(z), {0.63312374278765822, 0.17138890962959428}},
      {"acoth", tevo::acoth(z), {0.23627140845552493, 0.5723742718740041}},
      {"sech", tevo::sech(z), {0.51893928710465193, 1.1297280514041335}},
      {"asech", tevo::asech(z), {0.58578208166791346, 1.2943679796022376}},
      {"cosech", tevo::cosech(z), {0.13492992482313569, 0.80419809081801822}},
      {"exp", tevo::exp(z), {0.53867649038794379, -1.9403679046892117}},
      {"limexp", tevo::limexp(z), {0.53867649038794379, -1.9403679046892117}},
      {"log", tevo::log(z), {0.38966243840049883, -1.0768549578753154}},
      {"log10", tevo::log10(z), {0.16922824680230242, -0.46767216601540819}},
      {"log2", tevo::log2(z), {0.56216406750110085, -1.5535733074834112}},
      {"pow(z, w)", tevo::pow(z, w), {2.5967895528908819, 7.7900396941100297}},
      {"pow(z, 2.5)", tevo::pow(z, 2.5), {-2.3858493782241706, -1.1508941113641429}},
      {"pow(-2, z)", tevo::pow(-2.0, z), {25.990359739492539, 92.907118399666683}},
      {"pow(-8, 1/3)", tevo::pow(-8.0, cplx(1.0 / 3.0, 0.0)), {1.0, 1.7320508075688773}},
      {"sqr", tevo::sqr(z), {-1.2000000000000002, -1.8199999999999999}},
      {"sinc", tevo::sinc(z), {1.1823309012308213, 0.34005090487946123}},
      {"atan2(w, z)", tevo::atan2(w, z), {-0.97436121720210854, 0.14464515399859901}},
      {"ztor(z, 50)", tevo::ztor(z, 50.0), {-0.97109067017082786, -0.050540786414636614}},
      {"log10(100i)", tevo::log10(cplx(0, 100)), {2.0, 0.6821881769209206}},
      {"log2(i)", tevo::log2(cplx(0, 1)), {0.0, 2.2661800709135966}},
      {"sign(3+4i)", tevo::sign(cplx(3, 4)), {0.6, 0.8}},
      {"signum(3+4i)", tevo::signum(cplx(3, 4)), {0.6, 0.8}},
      {"sinc(i)", tevo::sinc(cplx(0, 1)), {1.1752011936438015, 0.0}},
      {"polar(2, pi/2)", tevo::polar(2.0, PI / 2), {0.0, 2.0}},
      {"polar(2, pi/2) complex", tevo::polar(cplx(2, 0), cplx(PI / 2, 0)), {0.0, 2.0}},
      {"polar(1, i)", tevo::polar(cplx(1, 0), cplx(0, 1)), {std::exp(-1.0), 0.0}},
      {"ztor(50, 50)", tevo::ztor(cplx(50, 0), 50.0), {0.0, 0.0}},
      {"rtoz(0, 50)", tevo::rtoz(cplx(0, 0), 50.0), {50.0, 0.0}},
      {"ytor(0.02, 50)", tevo::ytor(cplx(0.02, 0), 50.0), {0.0, 0.0}},
      {"rtoy(0, 50)", tevo::rtoy(cplx(0, 0), 50.0), {0.02, 0.0}},
      {"rtoz(ztor(z))", tevo::rtoz(tevo::ztor(z, cplx(50, 10)), cplx(50, 10)), z},
      {"rtoy(ytor(w))", tevo::rtoy(tevo::ytor(w, cplx(50, 10)), cplx(50, 10)), w},
  };
  // Exact equality would fail here even for the round values: PI / 2 is a rounded double, so 2
  // cos(PI / 2) comes out near 1.2e-16 instead of 0.
  for (const value_case& c : cases) EXPECT_TRUE(near_rel(c.got, c.want)) << c.what;
}

// sign and signum differ only at zero, where sign gives 1 and signum 0. The step row shows that an
// imaginary part of -1 leaves the 0.5 for a zero real part unchanged. round takes halves away from
// zero, 2.5 to 3 and -2.5 to -3, not to the even neighbour.
TEST(Complex, FixedValuesAtZero) {
  const value_case cases[] = {
      {"sign(0)", tevo::sign(cplx(0, 0)), {1, 0}},
      {"signum(0)", tevo::signum(cplx(0, 0)), {0, 0}},
      {"sinc(0)", tevo::sinc(cplx(0, 0)), {1, 0}},
      {"step(0, -1)", tevo::step(cplx(0, -1)), {0.5, 0}},
      {"fix(-2.7, 2.7)", tevo::fix(cplx(-2.7, 2.7)), {-2, 2}},
      {"round(2.5, -2.5)", tevo::round(cplx(2.5, -2.5)), {3, -3}},
      {"floor(-0.5, 1.5)", tevo::floor(cplx(-0.5, 1.5)), {-1, 1}},
      {"ceil(-0.5, 1.5)", tevo::ceil(cplx(-0.5, 1.5)), {0, 2}},
      {"trunc(-0.5, 1.5)", tevo::trunc(cplx(-0.5, 1.5)), {0, 1}},
      {"log(0)", tevo::log(cplx(0, 0)), {-INF, 0}},
      {"pow(0, 2)", tevo::pow(cplx(0, 0), 2.0), {0, 0}},
  };
  for (const value_case& c : cases) {
    // The parts are compared exactly because the log row expects -INF, and the difference of two
    // equal infinities is NaN. Since -0.0 == 0.0, the sign of a zero is not checked, which matters
    // for ceil(-0.5).
    EXPECT_EQ(c.got.real(), c.want.real()) << c.what;
    EXPECT_EQ(c.got.imag(), c.want.imag()) << c.what;
  }
  EXPECT_EQ(tevo::dB(cplx(0, 0)), -INF);
  EXPECT_EQ(tevo::dB(cplx(1, 0)), 0.0);
  // |6 + 8i| = 10, and 20 log10(10) = 20.
  EXPECT_TRUE(near_rel(tevo::dB(cplx(6, 8)), 20.0));
}

TEST(Complex, NormIsInfiniteWhenAPartIs) {
  EXPECT_EQ(tevo::norm(cplx(3, 4)), 25.0);
  EXPECT_EQ(tevo::norm(cplx(-INF, 1)), INF);
  EXPECT_EQ(tevo::norm(cplx(1, -INF)), INF);
  // An infinite part wins over a NaN in the other part, in either position. The plain sum re*re +
  // im*im would give INF + NaN = NaN, so infinity has to be dealt with separately.
  EXPECT_EQ(tevo::norm(cplx(INF, NaN)), INF);
  EXPECT_EQ(tevo::norm(cplx(NaN, INF)), INF);
  EXPECT_TRUE(std::isnan(tevo::norm(cplx(NaN, 0))));
}

TEST(Complex, HypotenuseOfMagnitudes) {
  EXPECT_EQ(tevo::xhypot(cplx(3, 0), cplx(0, 4)), 5.0);
  EXPECT_EQ(tevo::xhypot(cplx(0, 0), cplx(0, 0)), 0.0);
  // The squared magnitudes are 1 + 4 = 5 and 4 + 16 = 20, and sqrt(5 + 20) = 5. The next two
  // checks cover a plain double on either side.
  EXPECT_TRUE(near_rel(tevo::xhypot(cplx(1, 2), cplx(2, 4)), 5.0));
  EXPECT_TRUE(near_rel(tevo::xhypot(3.0, cplx(0, 4)), 5.0));
  EXPECT_TRUE(near_rel(tevo::xhypot(cplx(0, 4), 3.0), 5.0));
}

// The operands are of a type from namespace std, so argument-dependent lookup does not search
// tevo. The using-directive in the body is what makes its ordering operators visible.
TEST(Complex, OrderingComparesMagnitudesEqualityComparesParts) {
  using namespace tevo;
  // one and i both have magnitude 1 but different parts. So <= and >= hold both ways while == is
  // false, and code must not infer equality from neither value being smaller.
  const cplx one(1, 0), i(0, 1), two_i(0, 2), nan(NaN, 0);
  EXPECT_TRUE(one < two_i);
  EXPECT_FALSE(two_i < one);
  EXPECT_TRUE(two_i > one);
  EXPECT_TRUE(one <= i);
  EXPECT_TRUE(one >= i);
  EXPECT_FALSE(one < i);
  EXPECT_FALSE(one > i);
  EXPECT_FALSE(one == i);
  EXPECT_TRUE(one != i);
  EXPECT_TRUE(one == cplx(1, 0));
  EXPECT_FALSE(one != cplx(1, 0));
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan == nan);
  // All four comparisons are false once a NaN is involved, so <= cannot be written as the negation
  // of >, nor >= as that of <.
  EXPECT_FALSE(nan < one || nan > one || nan <= one || nan >= one);
}

TEST(Complex, ModuloFloorsTheQuotient) {
  using namespace tevo;
  // The result is x - y floor(x / y), with the quotient floored in each part. For -7 % 3 the
  // quotient -2.33 floors to -3, giving -7 + 9 = 2, where std::fmod on doubles truncates and gives
  // -1. For (5.5 - 2.5i) % 2 the quotient 2.75 - 1.25i floors to 2 - 2i, which leaves 1.5 + 1.5i.
  const value_case cases[] = {
      {"7 % 3", cplx(7, 0) % cplx(3, 0), {1, 0}},
      {"-7 % 3", cplx(-7, 0) % cplx(3, 0), {2, 0}},
      {"-7 % 3.0", cplx(-7, 0) % 3.0, {2, 0}},
      {"7.0 % -3", 7.0 % cplx(-3, 0), {-2, 0}},
      {"(5.5, -2.5) % 2", cplx(5.5, -2.5) % 2.0, {1.5, 1.5}},
      {"fmod(-7, 3)", fmod(cplx(-7, 0), cplx(3, 0)), {2, 0}},
      // (3+4i)/(1+i) = 3.5 + 0.5i, floored to 3: 3 + 4i - (1 + i) 3
      {"(3+4i) % (1+i)", cplx(3, 4) % cplx(1, 1), {0, 1}},
  };
  for (const value_case& c : cases) EXPECT_TRUE(near_rel(c.got, c.want)) << c.what;
}

TEST(Complex, ComplexArcTangentAgreesWithTheRealOneInEveryQuadrant) {
  // Each pair is {y, x}, in the argument order of atan2. The axis points are included because y /
  // x alone cannot settle them: {0, -1} must give pi, {-1, 0} must give -pi/2 and {0, 0} must give
  // 0.
  const double pts[][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {0, -1}, {-1, 0}, {0, 0}, {2, -0.5}};
  for (const auto& p : pts) {
    cplx a = tevo::atan2(cplx(p[0], 0), cplx(p[1], 0));
    EXPECT_EQ(a.real(), std::atan2(p[0], p[1])) << p[0] << "," << p[1];
    EXPECT_EQ(a.imag(), 0.0);
  }
  // off the real line: tan of the result is y / x
  cplx y(0.3, 0.2), x(-0.7, 0.1);
  cplx a = tevo::atan2(y, x);
  // tan has period pi, so this check cannot tell a result from one in the opposite quadrant. The
  // exact comparisons on the real line above cover that.
  EXPECT_TRUE(near_rel(std::tan(a), y / x));
}

TEST(Complex, RealArgumentFormsIgnoreTheImaginaryPart) {
  // The imaginary part is large beside 0.5, so a function that let it into the result would miss
  // the expected value clearly.
  const cplx z(0.5, 7.0);
  const value_case cases[] = {
      {"erf", tevo::erf(z), {std::erf(0.5), 0}},
      {"erfc", tevo::erfc(z), {std::erfc(0.5), 0}},
      {"i0", tevo::i0(z), {tevo::fspecial::i0(0.5), 0}},
      {"erfinv", tevo::erfinv(z), {tevo::fspecial::erfinv(0.5), 0}},
      {"erfcinv", tevo::erfcinv(z), {tevo::fspecial::erfcinv(0.5), 0}},
      {"yn(1)", tevo::yn(1, z), {::yn(1, 0.5), 0}},
  };
  for (const value_case& c : cases) {
    // Equality is exact because the expected value is the real function evaluated at the same 0.5,
    // not a rounded decimal constant. An error shared with tevo::fspecial would therefore pass
    // here; the reference values for those functions are in fspecial_test.cpp.
    EXPECT_EQ(c.got.real(), c.want.real()) << c.what;
    EXPECT_EQ(c.got.imag(), 0.0) << c.what;
  }
  EXPECT_TRUE(near_rel(tevo::rad2deg(cplx(PI, 1)), 180.0));
  EXPECT_TRUE(near_rel(tevo::deg2rad(cplx(180, 1)), PI));
}

} // namespace
