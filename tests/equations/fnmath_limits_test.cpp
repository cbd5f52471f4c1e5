// The mended and bounded cases of the mathematical functions: the two-argument arctangent of
// vectors agrees with the real one in every quadrant, squares of non-square matrices, requests for
// unbounded work or memory, the names that vector results keep, and the one-argument window that
// leaves its argument list alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "equations/applications.h"
#include "equations/equation.h"
#include "equations/evaluate_math.h"
#include "fnmath_support.h"
#include "data/strlist.h"

using namespace tevo::eqn;
using namespace fnmath_test;
namespace ev = tevo::eqn::evaluate;
using eqb_test::arglist;
using eqb_test::call;
using eqb_test::result_ptr;

namespace {

struct Point {
  double y, x;
};
// Besides the four quadrants this covers the axes, the origin and signed zero: (0, -1) has the
// angle pi but (-0.0, -1) has -pi, so a form that loses the sign of zero fails.
const Point QUADRANTS[] = {{1, 1},  {1, -1}, {-1, -1}, {-1, 1},   {0, -1}, {-0.0, -1}, {1, 0},
                           {-1, 0}, {0, 1},  {0, 0},   {2, -0.5}, {-3, -7}, {0.5, -1e-300}};

// Gives the vector a name and a dependency, so that a test can see whether an evaluator carries
// them over to its result.
constant* named(std::initializer_list<cplx> values, const char* name) {
  constant* c = eqb_test::vec(values);
  c->value.v->setName(name);
  tevo::strlist* deps = new tevo::strlist();
  deps->add("freq");
  c->value.v->setDependencies(deps);
  return c;
}

} // namespace

// The comparison is exact, with an imaginary part of 0. A form working from the quotient y / x
// alone would fail at (-1, -1), where the quotient is 1 but the angle is -3 pi / 4, not pi / 4.
TEST(FnmathLimits, VectorArctangentAgreesWithTheRealOneInEveryQuadrant) {
  for (const Point& p : QUADRANTS) {
    double expect = std::atan2(p.y, p.x);
    std::string what = show(cplx(p.y, p.x));
    arglist vd{eqb_test::vec({p.y}), eqb_test::dbl(p.x)}, dv{eqb_test::dbl(p.y), eqb_test::vec({p.x})},
        vv{eqb_test::vec({p.y}), eqb_test::vec({p.x})};
    std::vector<result_ptr> results;
    results.push_back(call(ev::arctan2_v_d, vd));
    results.push_back(call(ev::arctan2_d_v, dv));
    results.push_back(call(ev::arctan2_v_v, vv));
    for (const result_ptr& r : results) {
      ASSERT_EQ(r->value.v->getSize(), 1) << what;
      EXPECT_EQ(r->value.v->get(0), cplx(expect, 0.0)) << what << " " << show(r->value.v->get(0));
    }
  }
  EXPECT_TRUE(eqb_test::takeReports().empty());  // the vector forms make no (0,0) test
}

TEST(FnmathLimits, ComplexArctangentIsContinuousWithTheRealOne) {
  // a small imaginary part moves the value a little, never by pi (off the cut y = 0, x <= 0)
  for (const Point& p : QUADRANTS) {
    // On the cut the angle jumps between pi and -pi, so a tiny imaginary part could land on either
    // side. This also skips the origin and -0.0, which compares equal to 0.0.
    if (p.y == 0.0 && p.x <= 0.0) continue;
    arglist vv{eqb_test::vec({cplx(p.y, 1e-9)}), eqb_test::vec({cplx(p.x, -1e-9)})};
    result_ptr r = call(ev::arctan2_v_v, vv);
    cplx a = r->value.v->get(0);
    EXPECT_NEAR(a.real(), std::atan2(p.y, p.x), 1e-6) << show(cplx(p.y, p.x));
    EXPECT_NEAR(a.imag(), 0.0, 1e-6);
  }
  // and it is an arctangent of y / x
  cplx y(1.0, 0.5), x(-2.0, 0.25);
  arglist vv{eqb_test::vec({y}), eqb_test::vec({x})};
  result_ptr r = call(ev::arctan2_v_v, vv);
  EXPECT_TRUE(close(std::tan(r->value.v->get(0)), y / x)) << show(r->value.v->get(0));
  // The tangent has period pi and so cannot tell the branches apart. Here y / x is about -0.46 -
  // 0.31j, whose principal arctangent has a negative real part, so a value above pi / 2 shows that
  // the quadrant was respected.
  EXPECT_GT(r->value.v->get(0).real(), PI / 2);
}

TEST(FnmathLimits, TwoVectorFormsRepeatTheShorterOperand) {
  // The shorter vector is read at i modulo its length: element 2 pairs y = 1 with x[0] = 1 for pi
  // / 4, and element 3 pairs -1 with x[1] = -1 for -3 pi / 4.
  arglist four{eqb_test::vec({1.0, -1.0, 1.0, -1.0}), eqb_test::vec({1.0, -1.0})};
  result_ptr r = call(ev::arctan2_v_v, four);
  EXPECT_TRUE(close(values(r.get()), {PI / 4, -3 * PI / 4, PI / 4, -3 * PI / 4})) << show(values(r.get()));
  arglist empty{eqb_test::vec({}), eqb_test::vec({1.0, 2.0})};
  EXPECT_EQ(call(ev::arctan2_v_v, empty)->value.v->getSize(), 0);
  // Angles are in degrees, and element 2 reuses the angle 0, giving 3. The real part at 90 degrees
  // is written with cos(PI / 2) because that is tiny but not zero in floating point.
  arglist odd{eqb_test::vec({1.0, 2.0, 3.0}), eqb_test::vec({0.0, 90.0})};
  EXPECT_TRUE(close(values(call(ev::polar_v_v, odd).get()), {1.0, cplx(2 * std::cos(PI / 2), 2), 3.0}));
}

TEST(FnmathLimits, VectorResultsKeepTheOperandsNameWhereTheyCopyIt) {
  struct Case {
    const char* what;
    evaluator_t f;
    bool vectorFirst;  // the vector is the first of two arguments, else the second or alone
    int nargs;
    bool keeps;
  } cases[] = {
      {"exp", ev::exp_v, true, 1, true},          {"phase", ev::phase_v, true, 1, true},
      {"sec", ev::sec_v, true, 1, true},          {"arcosech", ev::arcosech_v, true, 1, true},
      {"cumavg", ev::cumavg_v, true, 1, true},    {"polar(v, d)", ev::polar_v_d, true, 2, true},
      {"polar(d, v)", ev::polar_d_v, false, 2, true}, {"arctan(v, d)", ev::arctan2_v_d, true, 2, true},
      {"arctan(d, v)", ev::arctan2_d_v, false, 2, true}, {"dbm(v, d)", ev::dbm_v_d, true, 2, true},
      {"besselj(d, v)", ev::jn_d_v, false, 2, true}, {"unwrap", ev::unwrap_v_1, true, 1, false},
      {"vt", ev::vt_v, true, 1, false},           {"runavg", ev::runavg_v_d, true, 2, false},
      {"arctan(v, v)", ev::arctan2_v_v, true, 2, false},
  };
  for (const Case& k : cases) {
    arglist args{};
    if (k.nargs == 2 && !k.vectorFirst) args.add(eqb_test::dbl(1.0));
    args.add(named({1.0, 2.0}, "S21"));
    // arctan2_v_v needs a vector as its second operand; the other two-argument evaluators that
    // take the vector first get a double.
    if (k.nargs == 2 && k.vectorFirst) args.add(k.f == ev::arctan2_v_v ? eqb_test::vec({1.0}) : eqb_test::dbl(1.0));
    result_ptr r = call(k.f, args);
    ASSERT_EQ(r->getValueType(), TAG_VECTOR) << k.what;
    tevo::strlist* deps = r->value.v->getDependencies();
    if (k.keeps) {
      EXPECT_STREQ(r->value.v->getName(), "S21") << k.what;
      ASSERT_NE(deps, nullptr) << k.what;
      EXPECT_STREQ(deps->get(0), "freq") << k.what;
    } else {
      EXPECT_STREQ(r->value.v->getName(), "") << k.what;
      EXPECT_TRUE(!deps || deps->length() == 0) << k.what;
    }
  }
}

// Squaring is a matrix product, so rows must equal columns. The 2 x 3 operand gives one report and
// zeros in its own shape, while [1,2;3,4] starts with 1*1 + 2*3 = 7, not the elementwise 1.
TEST(FnmathLimits, SquareOfANonSquareMatrixIsReportedAndZero) {
  arglist m{eqb_test::mat(2, 3, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})};
  result_ptr r = call(ev::sqr_m, m);
  EXPECT_EQ(eqb_test::takeReports(), std::vector<std::string>{"6:nonconformant arguments in matrix multiplication"});
  ASSERT_EQ(r->value.m->getRows(), 2);
  ASSERT_EQ(r->value.m->getCols(), 3);
  for (int i = 0; i < 6; i++) EXPECT_EQ((*r->value.m)(i / 3, i % 3), cplx(0, 0));

  arglist s{eqb_test::series(3, 2, 3)};
  result_ptr q = call(ev::sqr_mv, s);
  // One report covers the whole series, though its three members are all nonconformant.
  EXPECT_EQ(eqb_test::takeReports(), std::vector<std::string>{"6:nonconformant arguments in matrix multiplication"});
  EXPECT_EQ(q->value.mv->getSize(), 3);
  EXPECT_EQ(q->value.mv->getRows(), 2);
  EXPECT_EQ(q->value.mv->getCols(), 3);

  arglist sq{eqb_test::mat(2, 2, {1.0, 2.0, 3.0, 4.0})};
  result_ptr p = call(ev::sqr_m, sq);
  EXPECT_TRUE(eqb_test::takeReports().empty());
  const cplx expect[] = {7.0, 10.0, 15.0, 22.0};
  for (int i = 0; i < 4; i++) EXPECT_EQ((*p->value.m)(i / 2, i % 2), expect[i]);
}

// A refused request still returns a vector, of length 0, along with one report. Counts such as 3e9
// do not fit a 32-bit int, so the limit has to be tested on the double before any conversion. NaN
// fails every ordered comparison and must end in the greater-than-zero message.
TEST(FnmathLimits, UnboundedRequestsAreReported) {
  struct Case {
    const char* what;
    evaluator_t f;
    constant* (*first)();
    double count;
    const char* report;
  } cases[] = {
      {"runavg of a double", ev::runavg_d_d, [] { return eqb_test::dbl(1); }, 1e12,
       "runavg: number n to be averaged over must not exceed 16777216"},
      {"runavg of a complex", ev::runavg_c_d, [] { return eqb_test::cpx(1, 1); }, 3e9,
       "runavg: number n to be averaged over must not exceed 16777216"},
      {"kbd", ev::kbd_d_d, [] { return eqb_test::dbl(2); }, 1e300, "kbd: vector length must not exceed 16777216"},
      {"kbd with NaN length", ev::kbd_d_d, [] { return eqb_test::dbl(2); }, NaN,
       "kbd: vector length must be greater than zero"},
  };
  for (const Case& k : cases) {
    arglist args{k.first(), eqb_test::dbl(k.count)};
    result_ptr r = call(k.f, args);
    EXPECT_EQ(r->getValueType(), TAG_VECTOR) << k.what;
    EXPECT_EQ(r->value.v->getSize(), 0) << k.what;
    EXPECT_EQ(eqb_test::takeReports(), std::vector<std::string>{std::string("6:") + k.report}) << k.what;
  }
}

// The orders are the largest 32-bit int, a negative one below that type's range, and 2e6, which
// fits easily but exceeds the bound. The vector form gives NaN for both elements yet reports once
// per call.
TEST(FnmathLimits, BesselOrdersAreBounded) {
  const char* J = "6:besselj: order must not exceed 1048576 in magnitude";
  const char* Y = "6:bessely: order must not exceed 1048576 in magnitude";
  for (double order : {2147483647.0, -4e9, 2e6}) {
    arglist dd{eqb_test::dbl(order), eqb_test::dbl(1.0)}, dc{eqb_test::dbl(order), eqb_test::cpx(1, 1)},
        dv{eqb_test::dbl(order), eqb_test::vec({1.0, 2.0})};
    EXPECT_TRUE(std::isnan(call(ev::jn_d_d, dd)->value.d));
    EXPECT_TRUE(close(*call(ev::jn_d_c, dc)->value.c, cplx(NaN, NaN)));
    EXPECT_TRUE(close(values(call(ev::jn_d_v, dv).get()), {cplx(NaN, NaN), cplx(NaN, NaN)}));
    EXPECT_EQ(eqb_test::takeReports(), (std::vector<std::string>{J, J, J})) << order;
    // The argument lists can serve again because call passes just the head and ownership stays
    // with the arglist.
    call(ev::yn_d_d, dd);
    call(ev::yn_d_c, dc);
    call(ev::yn_d_v, dv);
    EXPECT_EQ(eqb_test::takeReports(), (std::vector<std::string>{Y, Y, Y})) << order;
  }
  // within the bound the orders compute
  arglist big{eqb_test::dbl(1048576), eqb_test::dbl(1.0)};
  // The bound itself is allowed. At this order the function of 1.0 is far too small for a double
  // and underflows to exactly 0.
  EXPECT_EQ(call(ev::jn_d_d, big)->value.d, 0.0);
  EXPECT_TRUE(eqb_test::takeReports().empty());
}

TEST(FnmathLimits, WindowOfDefaultLengthLeavesItsArgumentListAlone) {
  std::unique_ptr<application> app(new application("kbd", 1));
  app->args = eqb_test::dbl(2.0);
  ASSERT_EQ(app->evalType(), TAG_VECTOR);
  // Repeating the evaluation shows that the default length of 64 is not appended to the arguments:
  // if it were, count would be 2 after the first round, and later rounds would no longer see a
  // one-argument call.
  for (int round = 0; round < 3; round++) {
    constant* r = app->evaluate();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value.v->getSize(), 64);
    EXPECT_EQ(app->args->count(), 1) << round;
  }
  EXPECT_TRUE(eqb_test::takeReports().empty());
}
