// Arithmetic evaluators: scalar rules, the division and conformance reports, remainders, powers,
// hypotenuses, concatenation and which results keep their vector operand's name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "equations/evaluate.h"
#include "evaluate_support.h"

using namespace tevo::eqn;
using namespace eqb_test;
namespace ev = tevo::eqn::evaluate;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan_ = std::numeric_limits<double>::quiet_NaN();

// Compares the real and imaginary parts separately, as a quotient may have an infinite part beside
// one that is not a number.
void expectNear(cplx got, cplx want, const std::string& what) {
  auto close = [](double a, double b) {
    // NaN is unequal even to itself, and inf - inf is NaN, so neither would pass the difference
    // test below. Infinities are compared directly, which also checks their sign.
    if (std::isnan(b)) return std::isnan(a);
    if (std::isinf(b)) return a == b;
    // The tolerance is 1e-12 up to a magnitude of 1 and grows with larger values: for 1024 it is
    // about 1e-9.
    return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
  };
  EXPECT_TRUE(close(got.real(), want.real()) && close(got.imag(), want.imag()))
      << what << ": got " << got << " want " << want;
}

} // namespace

// The remainder depends on the operand types. For doubles the quotient 7/-2 = -3.5 is cut to -3,
// leaving 7-6 = 1. For a complex operand it is rounded down to -4, leaving 7-8 = -1. The
// hypotenuse of 3+4j and 0 is the magnitude 5, a real number.
TEST(EvaluateArith, ScalarRows) {
  struct row {
    const char* what;
    evaluator_t f;
    constant* (*a)();
    constant* (*b)();
    cplx want;
  } rows[] = {
      {"2+3", ev::plus_d_d, [] { return dbl(2); }, [] { return dbl(3); }, 5.0},
      {"(1+2j)-3", ev::minus_c_d, [] { return cpx(1, 2); }, [] { return dbl(3); }, cplx(-2, 2)},
      {"3-(1+2j)", ev::minus_d_c, [] { return dbl(3); }, [] { return cpx(1, 2); }, cplx(2, -2)},
      {"(1+2j)*2", ev::times_c_d, [] { return cpx(1, 2); }, [] { return dbl(2); }, cplx(2, 4)},
      {"(1+2j)*(3-1j)", ev::times_c_c, [] { return cpx(1, 2); }, [] { return cpx(3, -1); }, cplx(5, 5)},
      {"2/(1+1j)", ev::over_d_c, [] { return dbl(2); }, [] { return cpx(1, 1); }, cplx(1, -1)},
      {"7%-2", ev::modulo_d_d, [] { return dbl(7); }, [] { return dbl(-2); }, 1.0},
      {"-7%2", ev::modulo_d_d, [] { return dbl(-7); }, [] { return dbl(2); }, -1.0},
      {"(7+0j)%-2", ev::modulo_c_d, [] { return cpx(7, 0); }, [] { return dbl(-2); }, -1.0},
      {"2^10", ev::power_d_d, [] { return dbl(2); }, [] { return dbl(10); }, 1024.0},
      {"(0+1j)^2", ev::power_c_c, [] { return cpx(0, 1); }, [] { return cpx(2, 0); }, cplx(-1, 0)},
      {"hypot(3,4)", ev::xhypot_d_d, [] { return dbl(3); }, [] { return dbl(4); }, 5.0},
      {"hypot(0,0)", ev::xhypot_d_d, [] { return dbl(0); }, [] { return dbl(0); }, 0.0},
      {"hypot(3+4j,0)", ev::xhypot_c_d, [] { return cpx(3, 4); }, [] { return dbl(0); }, 5.0},
  };
  for (const row& r : rows) {
    arglist args{r.a(), r.b()};
    result_ptr res = call(r.f, args);
    // Double results are widened to complex, so one expected type serves all rows.
    cplx got = res->getType() == TAG_DOUBLE ? cplx(res->value.d, 0) : *res->value.c;
    expectNear(got, r.want, r.what);
  }
  // Checked once after the loop, because none of the rows may report anything.
  EXPECT_TRUE(takeReports().empty());
}

// The zero test goes by value: -0.0 counts as zero, so -1/-0 is reported and gives plus infinity,
// while NaN and a divisor with a tiny imaginary part pass without a report. A vector divided by a
// scalar zero is reported once, not once per element, and a vector as divisor is not tested at
// all.
TEST(EvaluateArith, DivisionByZeroIsReportedOnceAndStillDivides) {
  struct row {
    const char* what;
    evaluator_t f;
    constant* (*a)();
    constant* (*b)();
    size_t reports;
    cplx first;   // the quotient, or the first element of a vector quotient
  } rows[] = {
      {"1/0", ev::over_d_d, [] { return dbl(1); }, [] { return dbl(0); }, 1, inf},
      {"-1/-0", ev::over_d_d, [] { return dbl(-1); }, [] { return dbl(-0.0); }, 1, inf},
      {"0/0", ev::over_d_d, [] { return dbl(0); }, [] { return dbl(0); }, 1, nan_},
      {"1/NaN", ev::over_d_d, [] { return dbl(1); }, [] { return dbl(nan_); }, 0, nan_},
      {"(1+1j)/0", ev::over_c_d, [] { return cpx(1, 1); }, [] { return dbl(0); }, 1, cplx(inf, inf)},
      {"(1+1j)/(0+tiny j)", ev::over_c_c, [] { return cpx(1, 1); }, [] { return cpx(0, 1e-300); }, 0,
       cplx(1e300, -1e300)},
      {"2/(0+0j)", ev::over_d_c, [] { return dbl(2); }, [] { return cpx(0, 0); }, 1, cplx(inf, nan_)},
      {"[1,2,3]/0", ev::over_v_d, [] { return vec({1, 2, 3}); }, [] { return dbl(0); }, 1, cplx(inf, nan_)},
      {"[1,2]/(0+0j)", ev::over_v_c, [] { return vec({1, 2}); }, [] { return cpx(0, 0); }, 1, cplx(inf, nan_)},
      {"1/[0,2]", ev::over_d_v, [] { return dbl(1); }, [] { return vec({0, 2}); }, 0, cplx(inf, nan_)},
  };
  for (const row& r : rows) {
    arglist args{r.a(), r.b()};
    result_ptr res = call(r.f, args);
    // Fetching the reports also clears them, so each row counts just its own.
    std::vector<std::string> reports = takeReports();
    EXPECT_EQ(reports.size(), r.reports) << r.what;
    for (const std::string& t : reports) EXPECT_EQ(t, "6:division by zero") << r.what;
    // Vector elements are complex, so [1,2,3]/0 starts with 1/0 in the real part and 0/0 in the
    // imaginary part: infinity and NaN.
    cplx got = res->getType() == TAG_DOUBLE ? cplx(res->value.d, 0)
               : res->getType() == TAG_COMPLEX ? *res->value.c : res->value.v->get(0);
    if (r.what == std::string("2/(0+0j)") || r.what == std::string("[1,2]/(0+0j)") ||
        r.what == std::string("1/[0,2]"))
      EXPECT_TRUE(std::isinf(got.real())) << r.what << " " << got;   // the quotient's other part is the library's
    else
      expectNear(got, r.first, r.what);
  }
}

TEST(EvaluateArith, MatrixDivisionIsNotTested) {
  arglist args{mat(2, 2, {1, 0, 0, 1}), dbl(0)};
  result_ptr res = call(ev::over_m_d, args);
  EXPECT_TRUE(takeReports().empty());
  // The identity matrix shows both outcomes: 1/0 on the diagonal is infinite, and 0/0 beside it is
  // NaN.
  EXPECT_TRUE(std::isinf(res->value.m->get(0, 0).real()));
  EXPECT_TRUE(std::isnan(res->value.m->get(0, 1).real()));
}

// A product needs as many columns on the left as rows on the right. If they differ, the result
// still has the rows of the left and the columns of the right operand, filled with zeros: 2x3
// times 2x3 reports an error and gives 2x3.
TEST(EvaluateArith, NonconformantProductsGiveZerosOfTheProductShape) {
  struct row {
    const char* what;
    evaluator_t f;
    constant* (*a)();
    constant* (*b)();
    bool reported;
    // The size is the number of matrices in a series, so 0 tells the checks below to read a plain
    // matrix instead.
    int size, rows, cols;   // size 0: a matrix result
  } rows[] = {
      {"M2x3*M2x3", ev::times_m_m, [] { return mat(2, 3, {}); }, [] { return mat(2, 3, {}); }, true, 0, 2, 3},
      {"M3x2*M2x4", ev::times_m_m, [] { return mat(3, 2, {}); }, [] { return mat(2, 4, {}); }, false, 0, 3, 4},
      {"MV5(2x3)*M2x2", ev::times_mv_m, [] { return series(5, 2, 3); }, [] { return mat(2, 2, {}); }, true, 5, 2, 2},
      {"M2x2*MV4(3x3)", ev::times_m_mv, [] { return mat(2, 2, {}); }, [] { return series(4, 3, 3); }, true, 4, 2, 3},
      {"MV3(2x2)*MV3(3x1)", ev::times_mv_mv, [] { return series(3, 2, 2); }, [] { return series(3, 3, 1); }, true, 3, 2, 1},
  };
  for (const row& r : rows) {
    arglist args{r.a(), r.b()};
    result_ptr res = call(r.f, args);
    std::vector<std::string> reports = takeReports();
    if (r.reported) {
      ASSERT_EQ(reports.size(), 1u) << r.what;
      EXPECT_EQ(reports[0], "6:nonconformant arguments in matrix multiplication");
    } else {
      EXPECT_TRUE(reports.empty()) << r.what;
    }
    if (r.size == 0) {
      EXPECT_EQ(res->value.m->getRows(), r.rows) << r.what;
      EXPECT_EQ(res->value.m->getCols(), r.cols) << r.what;
    } else {
      EXPECT_EQ(res->value.mv->getSize(), r.size) << r.what;
      EXPECT_EQ(res->value.mv->getRows(), r.rows) << r.what;
      EXPECT_EQ(res->value.mv->getCols(), r.cols) << r.what;
    }
    if (r.reported && r.size == 0) {
      EXPECT_EQ(res->value.m->get(1, 2), cplx(0, 0));
    }
    if (r.reported && r.size > 0) {
      // Looks at the last element of the last matrix, which shows that the series is filled to its
      // end.
      EXPECT_EQ(res->value.mv->get(r.size - 1).get(r.rows - 1, r.cols - 1), cplx(0, 0));
    }
  }
}

TEST(EvaluateArith, MatrixProductAndPowers) {
  arglist prod{mat(1, 2, {1, 2}), mat(2, 1, {3, 4})};
  // One row times one column: 1*3 + 2*4 = 11.
  EXPECT_EQ(call(ev::times_m_m, prod)->value.m->get(0, 0), cplx(11, 0));

  // The n-th power of [[1,1],[0,1]] is [[1,n],[0,1]], so the element e01 shows directly which
  // whole exponent was used. 2.9 becomes 2 and -2.9 becomes -2, both cut towards zero; 2+5j counts
  // with its real part; an exponent of 0 gives the identity.
  struct row {
    constant* (*exponent)();
    evaluator_t f;
    cplx e00, e01;   // first row of [[1,1],[0,1]] to that power
  } rows[] = {
      {[] { return dbl(0); }, ev::power_m_d, 1.0, 0.0},
      {[] { return dbl(-1); }, ev::power_m_d, 1.0, -1.0},
      {[] { return dbl(2.9); }, ev::power_m_d, 1.0, 2.0},
      {[] { return dbl(-2.9); }, ev::power_m_d, 1.0, -2.0},
      {[] { return cpx(2, 5); }, ev::power_m_c, 1.0, 2.0},
      {[] { return dbl(nan_); }, ev::power_m_d, 1.0, 0.0},   // NaN counts as 0
  };
  for (const row& r : rows) {
    arglist args{mat(2, 2, {1, 1, 0, 1}), r.exponent()};
    result_ptr res = call(r.f, args);
    expectNear(res->value.m->get(0, 0), r.e00, "power (0,0)");
    expectNear(res->value.m->get(0, 1), r.e01, "power (0,1)");
  }
  // A matrix holding just 1 keeps its value under any power, so the result can be checked without
  // knowing the limit.
  arglist huge{mat(1, 1, {1}), dbl(1e300)};   // the exponent is held in the int range
  EXPECT_EQ(call(ev::power_m_d, huge)->value.m->get(0, 0), cplx(1, 0));
  EXPECT_TRUE(takeReports().empty());
}

TEST(EvaluateArith, VectorsRepeatTheShorterOperand) {
  arglist ab{vec({1, 2, 3, 4}), vec({10, 20})};
  arglist ba{vec({10, 20}), vec({1, 2, 3, 4})};
  // The shorter vector starts over when it ends: 1+10, 2+20, 3+10, 4+20. The result has the longer
  // length whichever operand comes first.
  std::vector<cplx> want = {11, 22, 13, 24};
  EXPECT_EQ(elements(*call(ev::plus_v_v, ab)->value.v), want);
  EXPECT_EQ(elements(*call(ev::plus_v_v, ba)->value.v), want);

  arglist h{vec({3, 6}), dbl(4)};
  result_ptr hyp = call(ev::xhypot_v_d, h);
  expectNear(hyp->value.v->get(0), 5.0, "hypot element 0");
  // The second element is sqrt(6*6 + 4*4) = sqrt(52), with the scalar used for each element.
  expectNear(hyp->value.v->get(1), std::sqrt(52.0), "hypot element 1");
}

// The name and the dependencies go together: a result has both or neither. They survive x+1 and
// 2*x but not 1-x, -x or x%2, and a sum of two vectors keeps neither operand's name.
TEST(EvaluateArith, NamesFollowTheVectorOperand) {
  // Builds a fresh operand for each row, with the two properties that an evaluator may pass on.
  auto named = [] {
    constant* c = vec({1, 2});
    c->value.v->setName("x");
    tevo::strlist* deps = new tevo::strlist();
    deps->add("time");
    c->value.v->setDependencies(deps);
    return c;
  };
  struct row {
    const char* what;
    evaluator_t f;
    bool vectorFirst;
    // Null marks a unary function, which gets the vector as its single argument.
    constant* (*other)();
    bool keepsName;
  } rows[] = {
      {"+x", ev::plus_v, true, nullptr, true},
      {"-x", ev::minus_v, true, nullptr, false},
      {"x+1", ev::plus_v_d, true, [] { return dbl(1); }, true},
      {"2*x", ev::times_d_v, false, [] { return dbl(2); }, true},
      {"1-x", ev::minus_d_v, false, [] { return dbl(1); }, false},
      {"x%2", ev::modulo_v_d, true, [] { return dbl(2); }, false},
      {"x^(1+1j)", ev::power_v_c, true, [] { return cpx(1, 1); }, true},
      {"x+x", ev::plus_v_v, true, [] { return vec({1}); }, false},
  };
  for (const row& r : rows) {
    arglist args{};
    // The order matters because each evaluator expects its operand types in fixed places:
    // times_d_v needs the scalar first.
    if (!r.other) args.add(named());
    else if (r.vectorFirst) { args.add(named()); args.add(r.other()); }
    else { args.add(r.other()); args.add(named()); }
    result_ptr res = call(r.f, args);
    const tevo::vector& v = *res->value.v;
    if (r.keepsName) {
      EXPECT_STREQ(v.getName(), "x") << r.what;
      ASSERT_NE(v.getDependencies(), nullptr) << r.what;
      EXPECT_STREQ(v.getDependencies()->get(0), "time") << r.what;
    } else {
      // A missing name may be a null pointer or an empty string; both are accepted.
      EXPECT_TRUE(v.getName() == nullptr || *v.getName() == '\0') << r.what;
      EXPECT_EQ(v.getDependencies(), nullptr) << r.what;
    }
  }
}

// Since -0.0 equals 0.0, a plain comparison could not tell them apart. The sign bit shows a true
// negation, where computing 0 - x would give +0.
TEST(EvaluateArith, UnaryMinusFlipsTheSignBit) {
  arglist z{dbl(0.0)};
  EXPECT_TRUE(std::signbit(call(ev::minus_d, z)->value.d));
  arglist c{cpx(0.0, 0.0)};
  result_ptr nc = call(ev::minus_c, c);
  EXPECT_TRUE(std::signbit(nc->value.c->real()));
  EXPECT_TRUE(std::signbit(nc->value.c->imag()));
}

// Covers both orders of string and character. Two empty strings must still give a valid empty
// string.
TEST(EvaluateArith, Concatenation) {
  struct row {
    evaluator_t f;
    constant* (*a)();
    constant* (*b)();
    const char* want;
  } rows[] = {
      {ev::plus_s_s, [] { return str(""); }, [] { return str(""); }, ""},
      {ev::plus_s_s, [] { return str("ab"); }, [] { return str("cd"); }, "abcd"},
      {ev::plus_s_c, [] { return str("ab"); }, [] { return chr('x'); }, "abx"},
      {ev::plus_c_s, [] { return chr('x'); }, [] { return str("ab"); }, "xab"},
  };
  for (const row& r : rows) {
    arglist args{r.a(), r.b()};
    result_ptr res = call(r.f, args);
    EXPECT_STREQ(res->value.s, r.want);
    // The type is a string in each case, also when one operand is a single character.
    EXPECT_EQ(res->getType(), TAG_STRING);
  }
}
