// Conditional, comparison and boolean evaluators, and the bracketed vector and matrix literals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "equations/evaluate.h"
#include "evaluate_support.h"

using namespace tevo::eqn;
using namespace eqb_test;
namespace ev = tevo::eqn::evaluate;

namespace {
// Makes an operand unordered: rows below expect <, >= and == on it to be false, != to be true, and
// a condition element holding it to count as true.
const double nan_ = std::numeric_limits<double>::quiet_NaN();
}

// Pins how mixed real and complex operands compare. With a complex operand the ordering goes by
// magnitude, the double's included: -2<(1+0j) is 2<1, so false, and -5>=(3+4j) is 5>=5, so true.
// Equality looks at both parts instead, so 2 differs from 2+1j.
TEST(EvaluateCompare, ScalarComparisons) {
  struct row {
    const char* what;
    evaluator_t f;
    // Plain function pointers, so the lambdas must capture nothing. The constants are built when
    // the loop calls them, which gives the arglist fresh objects to own.
    constant* (*a)();
    constant* (*b)();
    bool want;
  } rows[] = {
      {"1<2", ev::less_d_d, [] { return dbl(1); }, [] { return dbl(2); }, true},
      {"-2<1", ev::less_d_d, [] { return dbl(-2); }, [] { return dbl(1); }, true},
      {"-2<(1+0j)", ev::less_d_c, [] { return dbl(-2); }, [] { return cpx(1, 0); }, false},
      {"(3+4j)<5", ev::less_c_d, [] { return cpx(3, 4); }, [] { return dbl(5); }, false},
      {"(3+4j)<=5", ev::lessorequal_c_d, [] { return cpx(3, 4); }, [] { return dbl(5); }, true},
      {"-5>=(3+4j)", ev::greaterorequal_d_c, [] { return dbl(-5); }, [] { return cpx(3, 4); }, true},
      {"2==(2+0j)", ev::equal_d_c, [] { return dbl(2); }, [] { return cpx(2, 0); }, true},
      {"2==(2+1j)", ev::equal_d_c, [] { return dbl(2); }, [] { return cpx(2, 1); }, false},
      {"2!=(2+1j)", ev::notequal_d_c, [] { return dbl(2); }, [] { return cpx(2, 1); }, true},
      {"(1+1j)==(1+1j)", ev::equal_c_c, [] { return cpx(1, 1); }, [] { return cpx(1, 1); }, true},
      {"(1+1j)>(0+2j)", ev::greater_c_c, [] { return cpx(1, 1); }, [] { return cpx(0, 2); }, false},
      {"NaN<1", ev::less_d_d, [] { return dbl(nan_); }, [] { return dbl(1); }, false},
      {"NaN==NaN", ev::equal_d_d, [] { return dbl(nan_); }, [] { return dbl(nan_); }, false},
      {"NaN!=NaN", ev::notequal_d_d, [] { return dbl(nan_); }, [] { return dbl(nan_); }, true},
      {"(NaN+0j)>=0", ev::greaterorequal_c_d, [] { return cpx(nan_, 0); }, [] { return dbl(0); }, false},
      {"true==true", ev::equal_b_b, [] { return boolean(true); }, [] { return boolean(true); }, true},
      {"true!=false", ev::notequal_b_b, [] { return boolean(true); }, [] { return boolean(false); }, true},
      {"true||false", ev::or_b_b, [] { return boolean(true); }, [] { return boolean(false); }, true},
      {"true&&false", ev::and_b_b, [] { return boolean(true); }, [] { return boolean(false); }, false},
  };
  for (const row& r : rows) {
    arglist args{r.a(), r.b()};
    result_ptr res = call(r.f, args);
    ASSERT_EQ(res->getType(), TAG_BOOLEAN) << r.what;
    EXPECT_EQ(res->value.b, r.want) << r.what;
  }
  arglist no{boolean(false)};
  EXPECT_TRUE(call(ev::not_b, no)->value.b);
}

// The result holds ones and zeros. A double equals an element when the real parts match, so
// 2==[2,2+1j,3] gives 1,1,0, while the complex scalar 2+0j also needs equal imaginary parts and
// gives 1,0,0. Complex elements are ordered by magnitude: [3+4j,1]<(4+0j) is 5<4 and 1<4, giving
// 0,1.
TEST(EvaluateCompare, VectorComparisons) {
  struct row {
    const char* what;
    evaluator_t f;
    constant* (*a)();
    constant* (*b)();
    std::vector<cplx> want;
  } rows[] = {
      {"2==[2,2+1j,3]", ev::equal_d_v, [] { return dbl(2); }, [] { return vec({2, cplx(2, 1), 3}); }, {1, 1, 0}},
      {"(2+0j)==[2,2+1j,3]", ev::equal_c_v, [] { return cpx(2, 0); }, [] { return vec({2, cplx(2, 1), 3}); }, {1, 0, 0}},
      {"-3<[1,2]", ev::less_d_v, [] { return dbl(-3); }, [] { return vec({1, 2}); }, {0, 0}},
      {"[1,2]>-3", ev::greater_v_d, [] { return vec({1, 2}); }, [] { return dbl(-3); }, {1, 1}},
      {"-3>[1,2]", ev::greater_d_v, [] { return dbl(-3); }, [] { return vec({1, 2}); }, {0, 0}},
      {"[1,5,3]<[2,4,3]", ev::less_v_v, [] { return vec({1, 5, 3}); }, [] { return vec({2, 4, 3}); }, {1, 0, 0}},
      {"[1,2]<[5,0,0]", ev::less_v_v, [] { return vec({1, 2}); }, [] { return vec({5, 0, 0}); }, {1, 0}},
      {"[3+4j,1]<=5", ev::lessorequal_v_d, [] { return vec({cplx(3, 4), 1}); }, [] { return dbl(5); }, {1, 1}},
      {"[3+4j,1]<(4+0j)", ev::less_v_c, [] { return vec({cplx(3, 4), 1}); }, [] { return cpx(4, 0); }, {0, 1}},
      {"[]!=1", ev::notequal_v_d, [] { return vec({}); }, [] { return dbl(1); }, {}},
  };
  for (const row& r : rows) {
    arglist args{r.a(), r.b()};
    result_ptr res = call(r.f, args);
    ASSERT_EQ(res->getType(), TAG_VECTOR) << r.what;
    EXPECT_EQ(elements(*res->value.v), r.want) << r.what;
    EXPECT_EQ(res->value.v->getDependencies(), nullptr) << r.what;
  }
  // No row may leave a report, so a second vector longer than the first counts as valid input and
  // its extra elements are ignored.
  EXPECT_TRUE(takeReports().empty());
}

// Positions past the end of the second vector give 0, and the call reports once rather than once
// per missing element: [1,2,3]<[5] yields 1 from 1<5, then two zeros and a single entry.
TEST(EvaluateCompare, ShorterSecondVectorIsReportedNotOverread) {
  arglist args{vec({1, 2, 3}), vec({5})};
  result_ptr res = call(ev::less_v_v, args);
  EXPECT_EQ(elements(*res->value.v), (std::vector<cplx>{1, 0, 0}));
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:nonconformant vector lengths"});
  arglist empty{vec({1}), vec({})};
  EXPECT_EQ(elements(*call(ev::equal_v_v, empty)->value.v), std::vector<cplx>{0});
  EXPECT_EQ(takeReports().size(), 1u);
}

TEST(EvaluateCompare, ConditionalWithBooleanCondition) {
  auto cond = [](bool c, constant* yes, constant* no) { return arglist{boolean(c), yes, no}; };
  {
    arglist a = cond(true, dbl(1), boolean(false));
    EXPECT_EQ(call(ev::ifthenelse_d_b, a)->value.d, 1.0);
    arglist b = cond(false, dbl(1), boolean(false));
    // The result type follows from both branches, not from the selected one: beside a double
    // branch, the boolean false comes back as the double 0.0.
    EXPECT_EQ(call(ev::ifthenelse_d_b, b)->value.d, 0.0);
    arglist c = cond(false, boolean(true), dbl(7));
    EXPECT_EQ(call(ev::ifthenelse_b_d, c)->value.d, 7.0);
    arglist d = cond(false, boolean(true), boolean(false));
    result_ptr bb = call(ev::ifthenelse_b_b, d);
    EXPECT_EQ(bb->getType(), TAG_BOOLEAN);
    EXPECT_FALSE(bb->value.b);
  }
  {
    // A branch of a narrower type is widened to the result type: the double 2 becomes 2+0j here,
    // and the double 3 below becomes the one-element vector [3].
    arglist a = cond(true, dbl(2), cpx(1, 1));
    EXPECT_EQ(*call(ev::ifthenelse_c_c, a)->value.c, cplx(2, 0));
    arglist b = cond(true, vec({1, 2}), dbl(3));
    EXPECT_EQ(elements(*call(ev::ifthenelse_v_v, b)->value.v), (std::vector<cplx>{1, 2}));
    arglist c = cond(false, vec({1, 2}), dbl(3));
    EXPECT_EQ(elements(*call(ev::ifthenelse_v_v, c)->value.v), std::vector<cplx>{3});
  }
  // Both passes select dbl(5), first as the no branch and then as the yes branch, so the widening
  // to a 1 x 1 matrix is checked on either side.
  for (bool c : {false, true}) {
    arglist a = c ? cond(true, dbl(5), mat(2, 2, {1, 2, 3, 4})) : cond(false, mat(2, 2, {1, 2, 3, 4}), dbl(5));
    result_ptr m = call(ev::ifthenelse_m_m, a);
    ASSERT_EQ(m->value.m->getRows(), 1);
    ASSERT_EQ(m->value.m->getCols(), 1);
    EXPECT_EQ(m->value.m->get(0, 0), cplx(5, 0));
  }
}

// The condition sets the result's length, and each of its elements picks a branch. A branch
// repeats when too short, element i being read at i modulo its length: in the second row,
// condition element 3 reads index 3 % 2 = 1 of [7,8], which is 8. A nonzero imaginary part alone
// makes an element true, as 0+1j shows.
TEST(EvaluateCompare, ConditionalWithVectorCondition) {
  struct row {
    const char* what;
    std::vector<cplx> cond;
    constant* (*yes)();
    constant* (*no)();
    std::vector<cplx> want;
  } rows[] = {
      {"[1,0,2,0]?[10,20]:5", {1, 0, 2, 0}, [] { return vec({10, 20}); }, [] { return dbl(5); }, {10, 5, 10, 5}},
      {"[1,0,2,0]?[10,20,30]:[7,8]", {1, 0, 2, 0}, [] { return vec({10, 20, 30}); }, [] { return vec({7, 8}); },
       {10, 8, 30, 8}},
      {"truth of parts", {cplx(0, 1), 0.0, -0.0, nan_}, [] { return dbl(1); }, [] { return boolean(false); },
       {1, 0, 0, 1}},
      {"empty condition", {}, [] { return dbl(1); }, [] { return dbl(2); }, {}},
  };
  for (const row& r : rows) {
    constant* c = vec({});
    for (cplx z : r.cond) c->value.v->add(z);
    arglist args{c, r.yes(), r.no()};
    result_ptr res = call(ev::ifthenelse_v_v_v, args);
    EXPECT_EQ(elements(*res->value.v), r.want) << r.what;
  }
  EXPECT_TRUE(takeReports().empty());
}

// Elements 0 and 2 both select the empty branch, where no index is valid. They become 0 and share
// one report, while element 1 still gets 4.
TEST(EvaluateCompare, EmptySelectedBranchGivesZeroAndOneReport) {
  arglist args{vec({1, 0, 1}), vec({}), dbl(4)};
  result_ptr res = call(ev::ifthenelse_v_v_v, args);
  EXPECT_EQ(elements(*res->value.v), (std::vector<cplx>{0, 4, 0}));
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:nonconformant vector lengths"});
  arglist unused{vec({1, 1}), dbl(3), vec({})};   // the empty branch is never selected
  EXPECT_EQ(elements(*call(ev::ifthenelse_v_v_v, unused)->value.v), (std::vector<cplx>{3, 3}));
  EXPECT_TRUE(takeReports().empty());
}

// A scalar adds one element, a vector adds its own elements, and a string or character adds 0, so
// the six arguments give 1+1+1+2+1+1 = 7 elements. The ';' does not start a row here.
TEST(EvaluateLiterals, VectorConcatenatesItsArguments) {
  arglist args{dbl(1), cpx(2, 3), boolean(true), vec({4, 5}), str("x"), chr(';')};
  result_ptr res = call(ev::vector_x, args);
  EXPECT_EQ(elements(*res->value.v), (std::vector<cplx>{1, cplx(2, 3), 1, 4, 5, 0, 0}));
  // An empty arglist has a null head, so the evaluator must accept a null argument list.
  EXPECT_EQ(call(ev::vector_x, arglist{})->value.v->getSize(), 0);
}

// The ';' character closes a row, and the widest row sets the column count, shorter ones being
// filled with zeros: 1,2,3;4 becomes 2 x 3 with 4,0,0 below. An empty row between two separators
// still counts, so 1;;2 is 3 x 1. The character x is an element of value 0, and a vector spreads
// along its row.
TEST(EvaluateLiterals, MatrixRowsEndAtSeparators) {
  struct row {
    const char* what;
    std::vector<constant* (*)()> args;
    int rows, cols;
    std::vector<cplx> want;   // row order
  } rows[] = {
      {"1,2;3,4", {[] { return dbl(1); }, [] { return dbl(2); }, [] { return chr(';'); }, [] { return dbl(3); },
                   [] { return dbl(4); }}, 2, 2, {1, 2, 3, 4}},
      {"1,2,3;4", {[] { return dbl(1); }, [] { return dbl(2); }, [] { return dbl(3); }, [] { return chr(';'); },
                   [] { return dbl(4); }}, 2, 3, {1, 2, 3, 4, 0, 0}},
      {"1;2,3", {[] { return dbl(1); }, [] { return chr(';'); }, [] { return dbl(2); }, [] { return dbl(3); }},
       2, 2, {1, 0, 2, 3}},
      {"1;;2", {[] { return dbl(1); }, [] { return chr(';'); }, [] { return chr(';'); }, [] { return dbl(2); }},
       3, 1, {1, 0, 2}},
      {"x,[1,2,3]", {[] { return chr('x'); }, [] { return vec({1, 2, 3}); }}, 1, 4, {0, 1, 2, 3}},
  };
  for (const row& r : rows) {
    arglist args{};
    for (auto make : r.args) args.add(make());
    result_ptr res = call(ev::matrix_x, args);
    const tevo::matrix& m = *res->value.m;
    ASSERT_EQ(m.getRows(), r.rows) << r.what;
    ASSERT_EQ(m.getCols(), r.cols) << r.what;
    for (int k = 0; k < r.rows * r.cols; k++) EXPECT_EQ(m.get(k / r.cols, k % r.cols), r.want[k]) << r.what << " " << k;
  }
}
