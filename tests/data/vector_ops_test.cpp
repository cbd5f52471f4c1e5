// Operations over data vectors: cyclic arithmetic, which results keep the operand's name, the
// element-wise functions, statistics, derivatives, sequences and sorting.
#include "data/vector.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "scalar_expect.h"

namespace {

typedef std::complex<double> cplx;
using tevo::vector;
using tevo_test::near_rel;
const double PI = 3.141592653589793;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Passing a name also attaches a dependency list holding "frequency". These two marks are what
// is_named_copy and is_new look for in a result. The vector takes ownership of the list, so it is
// not deleted here.
vector make(const std::vector<cplx>& values, const char* name = nullptr) {
  vector v((int)values.size());
  // Writing through v(i) needs a complex reference, so operands built here are in complex storage
  // even when their numbers are real.
  for (size_t i = 0; i < values.size(); i++) v((int)i) = values[i];
  if (name) {
    v.setName(name);
    tevo::strlist* deps = new tevo::strlist();
    deps->append("frequency");
    v.setDependencies(deps);
  }
  return v;
}

// A failed ASSERT leaves this helper alone, not the calling test. It has to stop here because the
// loop would otherwise read want past its end. The tolerance is relative by default.
void expect_values(const vector& v, const std::vector<cplx>& want, double tol = tevo_test::REL) {
  ASSERT_EQ(v.getSize(), (int)want.size());
  for (int i = 0; i < v.getSize(); i++) EXPECT_TRUE(near_rel(v(i), want[i], tol)) << "value " << i;
}

// This recognises only vectors made with the name "v". The null check must come before the list is
// read, as new vectors carry none.
bool is_named_copy(const vector& v) {
  return std::string(v.getName()) == "v" && v.getDependencies() != nullptr &&
         std::string(v.getDependencies()->get(0)) == "frequency";
}

// Not the opposite of is_named_copy: a vector that kept its name but lost its dependencies is
// neither, so tests that care check both.
bool is_new(const vector& v) {
  return std::string(v.getName()).empty() && v.getDependencies() == nullptr;
}

// The result has the length of the longer operand, and position i takes each operand at i modulo
// that operand's length. In b3 - a6, position 3 wraps b3 to its first value: 10 - 4 = 6. Both
// orders are tried, because a non-commutative operation could swap its operands when the shorter
// one stands on the left.
TEST(VectorOps, TwoVectorArithmeticRepeatsTheShorterOperand) {
  vector a6 = make({1, 2, 3, 4, 5, 6}, "v"), b3 = make({10, 20, 40}, "v");
  vector sum = a6 + b3;
  expect_values(sum, {11, 22, 43, 14, 25, 46});
  EXPECT_TRUE(is_new(sum));
  expect_values(b3 + a6, {11, 22, 43, 14, 25, 46});
  expect_values(b3 - a6, {9, 18, 37, 6, 15, 34});
  expect_values(a6 - b3, {-9, -18, -37, -6, -15, -34});
  expect_values(a6 * b3, {10, 40, 120, 40, 100, 240});
  expect_values(b3 / a6, {10, 10, 40.0 / 3, 2.5, 4, 40.0 / 6});
  expect_values(a6 / b3, {0.1, 0.1, 3.0 / 40, 0.4, 0.25, 6.0 / 40});
  // The remainder takes the sign of the divisor: -7 / 3 rounds down to -3, and -7 + 9 = 2, where
  // the C operator would give -1.
  expect_values(make({7, -7, 5}) % make({3}), {1, 2, 2});
  EXPECT_TRUE(is_new(b3 - a6));
  EXPECT_TRUE(is_new(b3 / a6));
  EXPECT_TRUE(is_new(a6 % b3));
}

// Here the longer length is no multiple of the shorter, so the last cycle breaks off: b3 is read
// as 10, 20, 30, 10, 20.
TEST(VectorOps, MismatchedAndEmptyOperandsStayInBounds) {
  vector a5 = make({1, 2, 3, 4, 5}), b3 = make({10, 20, 30}), empty;
  expect_values(a5 + b3, {11, 22, 33, 14, 25});
  expect_values(b3 - a5, {9, 18, 27, 6, 15});
  expect_values(tevo::pow(b3, a5), {10, 400, 27000, 1e4, 20.0 * 20 * 20 * 20 * 20}, 1e-12);
  // An empty operand on either side gives an empty result. There is nothing to repeat, and an
  // index modulo a length of zero must not be computed.
  EXPECT_EQ((a5 + empty).getSize(), 0);
  EXPECT_EQ((empty * a5).getSize(), 0);
  EXPECT_EQ((empty / a5).getSize(), 0);
  EXPECT_EQ((a5 % empty).getSize(), 0);
  EXPECT_EQ(tevo::xhypot(a5, empty).getSize(), 0);
  vector c = a5;
  // Unlike a5 + empty, which is empty, compound assignment with an empty operand leaves the target
  // unchanged.
  c += empty;
  expect_values(c, {1, 2, 3, 4, 5});
  c *= b3;
  expect_values(c, {10, 40, 90, 40, 100});
}

// Checks both the values and whether the result keeps the operand's name and dependencies. The
// order of operands does not settle the latter: 2 / v keeps them, while 1 - v does not.
TEST(VectorOps, ScalarArithmeticKeepsTheOperandOrMakesANewVector) {
  vector v = make({cplx(1, 1), cplx(2, -1)}, "v");
  struct form {
    const char* what;
    vector got;
    bool copy;
    std::vector<cplx> want;
  };
  const cplx z(0, 1);
  // The complex remainder is a - b * floor(a / b), with the two parts of the quotient rounded down
  // separately. For i % (2 - i) the quotient is -0.2 + 0.4i, rounded to -1, which leaves i + (2 -
  // i) = 2. Remainders and negation are expected to be new vectors.
  const form forms[] = {
      {"v + 1", v + 1.0, true, {cplx(2, 1), cplx(3, -1)}},
      {"1 + v", 1.0 + v, true, {cplx(2, 1), cplx(3, -1)}},
      {"v + i", v + z, true, {cplx(1, 2), cplx(2, 0)}},
      {"i + v", z + v, true, {cplx(1, 2), cplx(2, 0)}},
      {"v - 1", v - 1.0, true, {cplx(0, 1), cplx(1, -1)}},
      {"v - i", v - z, true, {cplx(1, 0), cplx(2, -2)}},
      {"1 - v", 1.0 - v, false, {cplx(0, -1), cplx(-1, 1)}},
      {"i - v", z - v, false, {cplx(-1, 0), cplx(-2, 2)}},
      {"v * 2", v * 2.0, true, {cplx(2, 2), cplx(4, -2)}},
      {"2 * v", 2.0 * v, true, {cplx(2, 2), cplx(4, -2)}},
      {"v * i", v * z, true, {cplx(-1, 1), cplx(1, 2)}},
      {"i * v", z * v, true, {cplx(-1, 1), cplx(1, 2)}},
      {"v / 2", v / 2.0, true, {cplx(0.5, 0.5), cplx(1, -0.5)}},
      {"v / i", v / z, true, {cplx(1, -1), cplx(-1, -2)}},
      {"2 / v", 2.0 / v, true, {cplx(1, -1), cplx(0.8, 0.4)}},
      {"i / v", z / v, true, {cplx(0.5, 0.5), cplx(-0.2, 0.4)}},
      {"v % 2", v % 2.0, false, {cplx(1, 1), cplx(0, 1)}},
      {"v % i", v % z, false, {cplx(0, 0), cplx(0, 0)}},
      {"3 % v", 3.0 % v, false, {cplx(0, 1), cplx(1, 1)}},
      {"i % v", z % v, false, {cplx(0, 1), cplx(2, 0)}},
      {"-v", -v, false, {cplx(-1, -1), cplx(-2, 1)}},
  };
  for (const form& f : forms) {
    // expect_values reports just an index, so the trace supplies the expression that failed.
    SCOPED_TRACE(f.what);
    expect_values(f.got, f.want);
    // Both predicates are checked, since a result that kept one of the two marks would fail both
    // of them.
    EXPECT_EQ(is_named_copy(f.got), f.copy);
    EXPECT_EQ(is_new(f.got), !f.copy);
  }
}

TEST(VectorOps, CompoundAssignmentsChangeInPlaceAndReturnCopies) {
  vector v = make({1, 2, 3, 4}, "v");
  // The shorter operand repeats here too: 3 + 10 = 13 and 4 + 20 = 24. The returned vector is a
  // separate object that carries the name and dependencies along.
  vector r = (v += make({10, 20}));
  expect_values(v, {11, 22, 13, 24});
  expect_values(r, {11, 22, 13, 24});
  EXPECT_TRUE(is_named_copy(r));
  // A vector of one value acts like a scalar, as it is repeated for all positions.
  v -= make({1});
  expect_values(v, {10, 21, 12, 23});
  v /= make({2, 1, 4, 1});
  expect_values(v, {5, 21, 3, 23});
  v *= cplx(0, 1);
  expect_values(v, {cplx(0, 5), cplx(0, 21), cplx(0, 3), cplx(0, 23)});
  // For the first value, 5i, the chain runs: plus 1 is 1 + 5i, minus i is 1 + 4i, divided by 2i is
  // 2 - 0.5i, times 4 is 8 - 2i, halved is 4 - i, minus 3 is 1 - i.
  v += 1.0;
  v -= cplx(0, 1);
  v /= cplx(0, 2);
  v *= 4.0;
  v /= 2.0;
  v -= 3.0;
  expect_values(v, {cplx(1, -1), cplx(17, -1), cplx(-1, -1), cplx(19, -1)});
  // Assigning a scalar overwrites the values but keeps the length, the name and the dependencies.
  vector w = (v = cplx(2, 3));
  expect_values(v, {cplx(2, 3), cplx(2, 3), cplx(2, 3), cplx(2, 3)});
  EXPECT_EQ(w.getSize(), 4);
  v = 7.5;
  expect_values(v, {7.5, 7.5, 7.5, 7.5});
  EXPECT_TRUE(is_named_copy(v));
}

// Equal, or NaN both.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Pairs the vector form of a function with the scalar form that supplies the expected values.
struct unary_form {
  const char* name;
  vector (*vec)(const vector&);
  cplx (*scalar)(cplx);
};

// The parameter types of the lambdas select the vector or the scalar overload of the same name.
// The outer cplx conversion admits scalar functions that return a real number. The stringized name
// becomes the trace text.
#define UNARY(f) {#f, [](const vector& v) { return tevo::f(v); }, [](cplx z) { return cplx(tevo::f(z)); }}

// The rows written out by hand do not fit the macro: five of them use std functions on the scalar
// side, and jn and yn take an order as their first argument.
const unary_form unary_forms[] = {
    UNARY(norm),  UNARY(dB),    UNARY(rad2deg), UNARY(deg2rad), UNARY(signum), UNARY(sign),
    UNARY(sinc),  UNARY(sqrt),  UNARY(sqr),     UNARY(exp),     UNARY(limexp), UNARY(log),
    UNARY(log10), UNARY(log2),  UNARY(sin),     UNARY(cos),     UNARY(tan),    UNARY(cot),
    UNARY(asin),  UNARY(acos),  UNARY(atan),    UNARY(acot),    UNARY(sinh),   UNARY(cosh),
    UNARY(tanh),  UNARY(coth),  UNARY(sech),    UNARY(cosech),  UNARY(asinh),  UNARY(acosh),
    UNARY(atanh), UNARY(acoth), UNARY(asech),   UNARY(ceil),    UNARY(floor),  UNARY(fix),
    UNARY(round), UNARY(erf),   UNARY(erfc),    UNARY(erfinv),  UNARY(erfcinv),
    UNARY(i0),
    {"abs", [](const vector& v) { return tevo::abs(v); }, [](cplx z) { return cplx(std::abs(z)); }},
    {"arg", [](const vector& v) { return tevo::arg(v); }, [](cplx z) { return cplx(std::arg(z)); }},
    {"real", [](const vector& v) { return tevo::real(v); }, [](cplx z) { return cplx(z.real()); }},
    {"imag", [](const vector& v) { return tevo::imag(v); }, [](cplx z) { return cplx(z.imag()); }},
    {"conj", [](const vector& v) { return tevo::conj(v); }, [](cplx z) { return std::conj(z); }},
    {"jn(3)", [](const vector& v) { return tevo::jn(3, v); }, [](cplx z) { return tevo::jn(3, z); }},
    {"yn(1)", [](const vector& v) { return tevo::yn(1, v); }, [](cplx z) { return tevo::yn(1, z); }},
};
#undef UNARY

// The sample values cover both signs of the real part, a real value above 1 and a purely imaginary
// one, so functions with limited real domains are also evaluated outside them.
TEST(VectorOps, ElementWiseFunctionsAreCopiesOfTheScalarFunction) {
  vector v = make({cplx(0.3, -0.2), cplx(-1.5, 0.7), cplx(2.5, 0), cplx(0, 0.4)}, "v");
  for (const unary_form& f : unary_forms) {
    SCOPED_TRACE(f.name);
    vector r = f.vec(v);
    EXPECT_TRUE(is_named_copy(r));
    ASSERT_EQ(r.getSize(), v.getSize());
    for (int i = 0; i < v.getSize(); i++) {
      cplx want = f.scalar(v(i));
      // The comparison is exact, without a tolerance, because the vector form has to give the very
      // value of the scalar form. Two NaNs count as equal, which EXPECT_EQ would reject.
      EXPECT_TRUE(same(r(i).real(), want.real())) << i;
      EXPECT_TRUE(same(r(i).imag(), want.imag())) << i;
    }
  }
}

// step of a value without an imaginary part (every value of a real series) is the real step, 0.5
// at 0 alone; a complex value steps its two parts.
TEST(VectorOps, StepOfARealValueIsReal) {
  vector r = tevo::step(make({-2, 0, 3, cplx(1, -1), cplx(-1, 0.5), cplx(0, 0)}, "v"));
  EXPECT_TRUE(is_named_copy(r));
  // For 1 - i the parts step separately to 1 and 0, and for -1 + 0.5i to 0 and 1. A plain 0 gives
  // 0.5 with no imaginary part, not 0.5 + 0.5i.
  const cplx want[] = {0, 0.5, 1, cplx(1, 0), cplx(0, 1), 0.5};
  ASSERT_EQ(r.getSize(), 6);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(r(i).real(), want[i].real()) << i;
    EXPECT_EQ(r(i).imag(), want[i].imag()) << i;
  }
}

TEST(VectorOps, PowerLevelConversions) {
  // The magnitude of 6 + 8i is 10, and 20 log10(10) is 20.
  expect_values(tevo::dB(make({cplx(6, 8)})), {20});
  // The reference is one milliwatt: 1 W is 10 log10(1000) = 30, and 0.001 W is 0. The next check
  // runs the same pairs backwards.
  expect_values(tevo::w2dbm(make({1, 0.001})), {30, 0});
  expect_values(tevo::dbm2w(make({30, 0})), {1, 0.001});
  // 1 V across 50 ohm is 20 mW: 10 log10(20) dBm
  expect_values(tevo::dbm(make({1, cplx(0, 1)}), 50.0), {13.010299956639813, 13.010299956639813});
}

TEST(VectorOps, TwoOperandFunctions) {
  vector v = make({cplx(3, 0), cplx(0, 1)}, "v");
  // xhypot works on magnitudes, so i contributes 1 and gives sqrt(1 + 16).
  expect_values(tevo::xhypot(v, 4.0), {5, std::sqrt(17.0)});
  expect_values(tevo::xhypot(cplx(0, 4), v), {5, std::sqrt(17.0)});
  EXPECT_TRUE(is_named_copy(tevo::xhypot(4.0, v)));
  // The two values of v repeat over the four of the other operand: 3 with 4, i with 1, 3 with 0, i
  // with 2.
  expect_values(tevo::xhypot(v, make({4, 1, 0, 2})), {5, std::sqrt(2.0), 3, std::sqrt(5.0)});
  expect_values(tevo::pow(v, 2.0), {9, -1});
  expect_values(tevo::pow(2.0, make({3, 0.5})), {8, std::sqrt(2.0)});
  expect_values(tevo::pow(v, cplx(2, 0)), {9, -1});
  expect_values(tevo::pow(cplx(0, 1), make({2})), {-1});
  expect_values(tevo::polar(cplx(2, 0), make({0, PI / 2})), {2, cplx(0, 2)});
  expect_values(tevo::polar(make({2, 3}), cplx(PI, 0)), {-2, -3});
  expect_values(tevo::polar(make({1, 2}), make({0, PI / 2, PI, 0})), {1, cplx(0, 2), -1, 2});
  expect_values(tevo::atan2(1.0, make({1})), {PI / 4});
  expect_values(tevo::atan2(make({1}), -1.0), {3 * PI / 4});  // second quadrant, as the real atan2
  expect_values(tevo::atan2(make({1, 1}), make({1, 1})), {PI / 4, PI / 4});
  // The reflection is (z - z0) / (z + z0): a matched 50 gives 0, and 150 gives 100 / 200 = 0.5.
  // The call to rtoz inverts the same pairs.
  expect_values(tevo::ztor(make({50, 150}), 50.0), {0, 0.5});
  expect_values(tevo::rtoz(make({0, 0.5}), 50.0), {50, 150});
  // The admittance is measured against 1 / 50 = 0.02, which is the matched case and reflects
  // nothing.
  expect_values(tevo::ytor(make({0.02}), 50.0), {0});
  expect_values(tevo::rtoy(make({0}), 50.0), {0.02});
  EXPECT_TRUE(is_named_copy(tevo::ztor(v, 50.0)));
  // With two vector operands polar gives a new vector, although the first operand carries a name.
  EXPECT_TRUE(is_new(tevo::polar(v, make({1, 2}))));
}

// The extremes are taken over signed magnitudes. A value on the imaginary axis counts as negative:
// 2i ranks as -2, so among -3, 2i and 1 the maximum is 1. This also makes -2 the maximum of 2i and
// -5i.
TEST(VectorOps, SignedMagnitudeExtremes) {
  vector v = make({cplx(-3, 0), cplx(0, 2), cplx(1, 0)});
  EXPECT_EQ(v.maximum(), 1.0);
  EXPECT_EQ(v.minimum(), -3.0);
  EXPECT_EQ(make({cplx(0, 2), cplx(0, -5)}).maximum(), -2.0);
  EXPECT_EQ(make({cplx(0, 0)}).minimum(), 0.0);
  // With no values to compare, the results are the lowest and the highest finite double, so either
  // can be carried into a further comparison.
  EXPECT_EQ(vector().maximum(), -1.7976931348623157e308);
  EXPECT_EQ(vector().minimum(), 1.7976931348623157e308);
}

TEST(VectorOps, Statistics) {
  EXPECT_EQ(make({5}).variance(), 0.0);
  // The sum of squared deviations is divided by n - 1: around the mean 2 it is (1 + 1) / 1 = 2. A
  // single value gives 0 instead of a division by zero.
  EXPECT_EQ(make({1, 3}).variance(), 2.0);
  EXPECT_TRUE(near_rel(make({1, 3}).stddev(), std::sqrt(2.0)));
  EXPECT_TRUE(near_rel(make({1, 2, 3}).variance(), 1.0));
  // Complex deviations enter by their squared magnitudes, so i and -i add up to 2 and do not
  // cancel.
  EXPECT_TRUE(near_rel(make({cplx(0, 1), cplx(0, -1)}).variance(), 2.0));
  EXPECT_EQ(make({3}).rms(), 3.0);
  EXPECT_EQ(make({cplx(3, 4)}).rms(), 5.0);
  // The squares are summed with the first and last at half weight, then divided by n: (0.5 + 1 + 1
  // + 0.5) / 4 = 0.75, whose root is 0.866. A plain mean would give 1.
  EXPECT_TRUE(near_rel(make({1, 1, 1, 1}).rms(), 0.8660254037844386));
  EXPECT_EQ(vector().rms(), 0.0);
  // The trapezoidal rule over squared magnitudes 1, 4 and 9 with a step of one: 0.5 + 4 + 4.5 = 9.
  EXPECT_TRUE(near_rel(tevo::integrate_n(make({1, cplx(0, 2), 3})), 9.0));
  EXPECT_EQ(tevo::integrate(make({1, 2, 3}), 1.0), 4.0);
  // One value spans no interval, so the result is that value times the step.
  EXPECT_EQ(tevo::integrate(make({5}), 2.0), 10.0);
  // With a real step the imaginary 9 is dropped: (0.5 + 2 + 1.5) * 0.5 = 2. The complex step below
  // keeps both parts: (2 + 2i) * i = -2 + 2i.
  EXPECT_EQ(tevo::integrate(make({cplx(1, 9), 2, 3}), 0.5), 2.0);
  EXPECT_TRUE(near_rel(tevo::integrate(make({1, cplx(0, 2), 3}), cplx(0, 1)), cplx(-2, 2)));
  EXPECT_EQ(tevo::integrate(vector(), 1.0), 0.0);
  EXPECT_TRUE(near_rel(tevo::sum(make({1, cplx(0, 2), 3})), cplx(4, 2)));
  EXPECT_EQ(tevo::sum(vector()), cplx(0, 0));
  EXPECT_TRUE(near_rel(tevo::prod(make({2, cplx(0, 1), 3})), cplx(0, 6)));
  // An empty product is 1 and an empty sum is 0, but an empty average has no value and is NaN.
  EXPECT_EQ(tevo::prod(vector()), cplx(1, 0));
  EXPECT_TRUE(near_rel(tevo::avg(make({1, cplx(0, 2), 5})), cplx(2, 2.0 / 3)));
  EXPECT_TRUE(std::isnan(tevo::avg(vector()).real()));
  // Counts the values within the given distance: 1 and 1.2 lie within 0.5 of 1. The bound is
  // inclusive, as the next line shows with a distance of exactly 5.
  EXPECT_EQ(make({1, 1.2, 2}).contains(cplx(1, 0), 0.5), 2);
  EXPECT_EQ(make({cplx(3, 4)}).contains(cplx(0, 0), 5.0), 1);
}

TEST(VectorOps, CumulativeOperationsAreCopies) {
  vector v = make({1, 2, 3, cplx(0, 4)}, "v");
  vector s = tevo::cumsum(v), a = tevo::cumavg(v), p = tevo::cumprod(v);
  expect_values(s, {1, 3, 6, cplx(6, 4)});
  // Position i holds the mean of the first i + 1 values; the last is (6 + 4i) / 4 = 1.5 + i.
  expect_values(a, {1, 1.5, 2, cplx(1.5, 1)});
  expect_values(p, {1, 2, 6, cplx(0, 24)});
  EXPECT_TRUE(is_named_copy(s) && is_named_copy(a) && is_named_copy(p));
}

TEST(VectorOps, DerivativeOverBlocksOfTheAbscissa) {
  vector x = make({0, 1, 2, 3}), y = make({0, 1, 4, 9}, "v");
  vector d = tevo::diff(y, x, 1);
  // The ends take the slope of their one neighbouring interval, the inner points the mean of the
  // slopes on both sides. The slopes 1, 3, 5 give 1, (1 + 3) / 2 = 2, (3 + 5) / 2 = 4 and 5.
  expect_values(d, {1, 2, 4, 5});
  EXPECT_TRUE(is_named_copy(d));
  // A higher order repeats the step on the previous result: 1, 2, 4, 5 has the slopes 1, 2, 1,
  // hence 1, 1.5, 1.5, 1. Order 0 returns the values untouched.
  expect_values(tevo::diff(y, x, 2), {1, 1.5, 1.5, 1});
  expect_values(tevo::diff(y, x, 0), {0, 1, 4, 9});
  vector y8 = make({0, 1, 4, 9, 0, 2, 4, 6});
  // A longer y is cut into blocks of the abscissa's length. No slope is taken across the drop from
  // 9 to 0, which would spoil the values on both sides of it.
  expect_values(tevo::diff(y8, x, 1), {1, 2, 4, 5, 2, 2, 2, 2});
  // y shorter: it serves as the abscissa, and dx/dy is inverted back into dy/dx
  expect_values(tevo::diff(make({0, 2, 4}), make({0, 1, 2, 3, 4, 5}), 1), {2, 2, 2, 2, 2, 2});
  // a trailing partial block is differentiated on its own; a block of one value has none
  vector cut = tevo::diff(make({0, 1, 4, 9, 0, 3}), x, 1);
  expect_values(cut, {1, 2, 4, 5, 3, 3});
  vector single = tevo::diff(make({0, 1, 4, 9, 7}), x, 1);
  EXPECT_TRUE(std::isnan(single(4).real()));
  // An abscissa of one value makes four blocks of one, none of which has a slope.
  vector flat = tevo::diff(y, make({2}), 1);
  ASSERT_EQ(flat.getSize(), 4);
  for (int i = 0; i < 4; i++) EXPECT_TRUE(std::isnan(flat(i).real()));
  EXPECT_EQ(tevo::diff(vector(), vector(), 1).getSize(), 0);
}

TEST(VectorOps, UnwrapAndRunningAverage) {
  // The second argument is the largest jump accepted, the third the step that corrects a larger
  // one. From 3 to -3 the jump is -6, below -PI, so a full turn is added.
  expect_values(tevo::unwrap(make({3.0, -3.0}), PI, 2 * PI), {3.0, -3.0 + 2 * PI});
  // Jumps are measured from the corrected predecessor, so corrections add up: 3.5 loses one turn,
  // and 7 has to lose two to stay within PI of it.
  expect_values(tevo::unwrap(make({0, 3.5, 7}), PI, 2 * PI), {0, 3.5 - 2 * PI, 7 - 4 * PI});
  // The real part alone is unwrapped: 4 jumps by more than 1 and becomes 4 - 3 = 1, while the
  // imaginary part 2 stays.
  expect_values(tevo::unwrap(make({cplx(0, 1), cplx(4, 2)}), 1.0, 3.0), {cplx(0, 1), cplx(1, 2)});
  EXPECT_TRUE(is_new(tevo::unwrap(make({1}, "v"), PI, 2 * PI)));
  EXPECT_EQ(tevo::unwrap(vector(), PI, 2 * PI).getSize(), 0);
  vector r = tevo::runavg(make({1, 2, 3, 4}, "v"), 2);
  // A window of m over n values has n - m + 1 full positions, here 3. A window longer than the
  // vector or below 1 has none and gives an empty result.
  expect_values(r, {1.5, 2.5, 3.5});
  EXPECT_TRUE(is_new(r));
  expect_values(tevo::runavg(make({1, 2, 3, 4}), 4), {2.5});
  EXPECT_EQ(tevo::runavg(make({1, 2, 3}), 4).getSize(), 0);
  EXPECT_EQ(tevo::runavg(make({1, 2, 3}), 0).getSize(), 0);
  // The scalar form repeats the value as often as the second argument says, and a negative count
  // gives an empty vector.
  expect_values(tevo::runavg(cplx(3, 1), 3), {cplx(3, 1), cplx(3, 1), cplx(3, 1)});
  EXPECT_EQ(tevo::runavg(cplx(3, 1), -2).getSize(), 0);
}

TEST(VectorOps, LinearAndLogarithmicSpacing) {
  vector through_zero = tevo::linspace(-1, 1, 3);
  expect_values(through_zero, {-1, 0, 1});
  // Compared exactly: a midpoint computed as start plus a multiple of the step can leave a
  // rounding residue instead of zero.
  EXPECT_EQ(through_zero(1), cplx(0, 0));
  EXPECT_EQ(tevo::linspace(-0.3, 0.3, 7)(3), cplx(0, 0));
  expect_values(tevo::linspace(0, 1, 5), {0, 0.25, 0.5, 0.75, 1});
  EXPECT_TRUE(is_new(tevo::linspace(0, 1, 5)));
  // A single point is the start value, and the division by n - 1 = 0 must not reach it.
  expect_values(tevo::linspace(4, 9, 1), {4});
  EXPECT_EQ(tevo::linspace(0, 1, 0).getSize(), 0);
  vector up = tevo::logspace(1, 100, 3), down = tevo::logspace(100, 1, 3);
  expect_values(up, {1, 10, 100});
  // The bound of 1 has to be hit exactly, whichever end it stands at, although the points between
  // pass through a logarithm.
  EXPECT_EQ(up(0), cplx(1, 0));
  expect_values(down, {100, 10, 1});
  EXPECT_EQ(down(2), cplx(1, 0));
  // Two negative bounds are spaced by their magnitudes and keep the sign.
  expect_values(tevo::logspace(-1000, -1, 4), {-1000, -100, -10, -1});
  expect_values(tevo::logspace(5, 9, 1), {5});
  // Zero has no logarithm. The vector keeps the requested length and is filled with NaN, so
  // callers that index it stay in bounds.
  vector bad = tevo::logspace(0, 10, 3);
  ASSERT_EQ(bad.getSize(), 3);
  for (int i = 0; i < 3; i++) EXPECT_TRUE(std::isnan(bad(i).real()));
  EXPECT_EQ(tevo::logspace(-1, 1, 2).getSize(), 2);
  EXPECT_EQ(tevo::logspace(1, 2, -1).getSize(), 0);
}

TEST(VectorOps, SortByMagnitudeKeepsEqualValuesInOrder) {
  vector v = make({cplx(0, 3), -1, cplx(0, 1), 2, 1, cplx(-2, 0)});
  v.sort(true);
  // The values -1, i and 1 share the magnitude 1 and stay in their input order, as do 2 and -2.
  expect_values(v, {-1, cplx(0, 1), 1, 2, cplx(-2, 0), cplx(0, 3)});
  v.sort(false);
  // Descending order is not the ascending result reversed: 2 still precedes -2, and -1, i, 1 keep
  // their order, so the sort must be stable both ways.
  expect_values(v, {cplx(0, 3), 2, cplx(-2, 0), -1, cplx(0, 1), 1});
  vector empty;
  empty.sort(true);
  EXPECT_EQ(empty.getSize(), 0);
}

} // namespace
