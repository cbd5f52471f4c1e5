// The folding reducers of the derivative builder: constants fold, ones and zeros vanish, and
// everything else becomes an application of the operator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "equations/differentiate.h"
#include "node_support.h"

using namespace eqa_test;
using namespace tevo::eqn::differentiate;

namespace {

// One row of the table: a call of a reducer and what must come out of it. The call is wrapped in a
// function so that its operands are built when the test runs the row, not when the table is set
// up.
struct reduce_case {
  const char* what;
  std::function<node*()> reduce;
  // False also when a reducer hands back one of its operands: 1*x gives the reference x, which is
  // simpler but no constant.
  bool folded;        // the result is a double constant
  const char* text;   // its text
};

// NaN equals no number, itself included, so it matches none of the tests for 0, 1 or -1. NaN + 0
// still folds because both operands are constants, while NaN * x stays a product.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Folding works on constants, not on algebra: x-x and x^0 stay as they are, while 5^0 folds to 1.
// 1/0 stays an application instead of becoming infinity. Square roots fold for 0 and 1 only, so
// hypot(0,-3) squares to 9 and ends as sqrt(9), whereas hypot(3,4), with two nonzero constants,
// folds to 5. In the app rows the second argument is a factor of the function call: 1 leaves
// exp(x), 0 removes it, -1 negates it and y multiplies it.
const reduce_case reduce_cases[] = {
    {"0+0", [] { return plus_reduce(num(0), num(0)); }, true, "0"},
    {"0+x", [] { return plus_reduce(num(0), ref("x")); }, false, "x"},
    {"x+0", [] { return plus_reduce(ref("x"), num(0)); }, false, "x"},
    {"2+3", [] { return plus_reduce(num(2), num(3)); }, true, "5"},
    {"x+1", [] { return plus_reduce(ref("x"), num(1)); }, false, "(x+1)"},
    {"nan+0", [] { return plus_reduce(num(nan), num(0)); }, true, "nan"},
    {"0-0", [] { return minus_reduce(num(0), num(0)); }, true, "0"},
    {"0-x", [] { return minus_reduce(num(0), ref("x")); }, false, "-(x)"},
    {"0-4", [] { return minus_reduce(num(0), num(4)); }, true, "-4"},
    {"x-0", [] { return minus_reduce(ref("x"), num(0)); }, false, "x"},
    {"2-3", [] { return minus_reduce(num(2), num(3)); }, true, "-1"},
    {"x-x", [] { return minus_reduce(ref("x"), ref("x")); }, false, "(x-x)"},
    {"-0", [] { return minus_reduce(num(0)); }, true, "0"},
    {"-3", [] { return minus_reduce(num(3)); }, true, "-3"},
    {"-x", [] { return minus_reduce(ref("x")); }, false, "-(x)"},
    {"0*x", [] { return times_reduce(num(0), ref("x")); }, true, "0"},
    {"x*0", [] { return times_reduce(ref("x"), num(0)); }, true, "0"},
    {"1*x", [] { return times_reduce(num(1), ref("x")); }, false, "x"},
    {"-1*x", [] { return times_reduce(num(-1), ref("x")); }, false, "-(x)"},
    {"x*1", [] { return times_reduce(ref("x"), num(1)); }, false, "x"},
    {"x*-1", [] { return times_reduce(ref("x"), num(-1)); }, false, "-(x)"},
    {"-1*5", [] { return times_reduce(num(-1), num(5)); }, true, "-5"},
    {"2*3", [] { return times_reduce(num(2), num(3)); }, true, "6"},
    {"nan*x", [] { return times_reduce(num(nan), ref("x")); }, false, "(nan*x)"},
    {"1/1", [] { return over_reduce(num(1), num(1)); }, true, "1"},
    {"0/0", [] { return over_reduce(num(0), num(0)); }, true, "0"},
    {"0/x", [] { return over_reduce(num(0), ref("x")); }, true, "0"},
    {"1/0", [] { return over_reduce(num(1), num(0)); }, false, "(1/0)"},
    {"6/4", [] { return over_reduce(num(6), num(4)); }, true, "1.5"},
    {"x/1", [] { return over_reduce(ref("x"), num(1)); }, false, "x"},
    {"x/-1", [] { return over_reduce(ref("x"), num(-1)); }, false, "-(x)"},
    {"x/sqr(x)", [] { return over_reduce(ref("x"), app("sqr", {ref("x")})); }, false, "(1/x)"},
    {"y/sqr(x)", [] { return over_reduce(ref("y"), app("sqr", {ref("x")})); }, false, "(y/sqr(x))"},
    {"x/sqrt(x)", [] { return over_reduce(ref("x"), app("sqrt", {ref("x")})); }, false, "(x/sqrt(x))"},
    {"2/x", [] { return over_reduce(num(2), ref("x")); }, false, "(2/x)"},
    {"1^x", [] { return power_reduce(num(1), ref("x")); }, true, "1"},
    {"0^x", [] { return power_reduce(num(0), ref("x")); }, true, "0"},
    {"x^1", [] { return power_reduce(ref("x"), num(1)); }, false, "x"},
    {"x^0", [] { return power_reduce(ref("x"), num(0)); }, false, "(x^0)"},
    {"5^0", [] { return power_reduce(num(5), num(0)); }, true, "1"},
    {"2^10", [] { return power_reduce(num(2), num(10)); }, true, "1024"},
    {"sqr 1", [] { return sqr_reduce(num(1)); }, true, "1"},
    {"sqr 0", [] { return sqr_reduce(num(0)); }, true, "0"},
    {"sqr -3", [] { return sqr_reduce(num(-3)); }, true, "9"},
    {"sqr x", [] { return sqr_reduce(ref("x")); }, false, "sqr(x)"},
    {"sqrt 1", [] { return sqrt_reduce(num(1)); }, true, "1"},
    {"sqrt 0", [] { return sqrt_reduce(num(0)); }, true, "0"},
    {"sqrt 4", [] { return sqrt_reduce(num(4)); }, false, "sqrt(4)"},
    {"ln 1", [] { return ln_reduce(num(1)); }, true, "0"},
    {"ln e", [] { return ln_reduce(num(2.718281828459045)); }, true, "1"},
    {"ln ref e", [] { return ln_reduce(ref("e")); }, true, "1"},
    {"ln 2", [] { return ln_reduce(num(2)); }, false, "ln(2)"},
    {"ln x", [] { return ln_reduce(ref("x")); }, false, "ln(x)"},
    {"hypot 0 0", [] { return hypot_reduce(num(0), num(0)); }, true, "0"},
    {"hypot 0 x", [] { return hypot_reduce(num(0), ref("x")); }, false, "sqrt(sqr(x))"},
    {"hypot x 0", [] { return hypot_reduce(ref("x"), num(0)); }, false, "sqrt(sqr(x))"},
    {"hypot 0 -3", [] { return hypot_reduce(num(0), num(-3)); }, false, "sqrt(9)"},
    {"hypot 1 0", [] { return hypot_reduce(num(1), num(0)); }, true, "1"},
    {"hypot 3 4", [] { return hypot_reduce(num(3), num(4)); }, true, "5"},
    {"hypot x y", [] { return hypot_reduce(ref("x"), ref("y")); }, false, "hypot(x,y)"},
    {"app 1", [] { return app_reduce("exp", num(1), ref("x")); }, false, "exp(x)"},
    {"app 0", [] { return app_reduce("exp", num(0), ref("x")); }, true, "0"},
    {"app -1", [] { return app_reduce("exp", num(-1), ref("x")); }, false, "-(exp(x))"},
    {"app y", [] { return app_reduce("exp", ref("y"), ref("x")); }, false, "(y*exp(x))"},
};

// Checks both the kind of the result and its text, since the text alone cannot tell a constant 5
// from another node that prints the same.
TEST(DdxReduce, FoldingAndBuilding) {
  for (const reduce_case& k : reduce_cases) {
    node* r = k.reduce();
    // An assertion rather than an expectation, because the lines below use the node.
    ASSERT_NE(r, nullptr) << k.what;
    // The tag says that the node is a constant and the type that it holds a double; a constant of
    // another type would not count as folded.
    bool folded = r->getTag() == CONSTANT && r->getType() == TAG_DOUBLE;
    EXPECT_EQ(folded, k.folded) << k.what;
    EXPECT_STREQ(r->toString(), k.text) << k.what;
    // The test keeps no pointer to the operands, so the result is all it has to free.
    delete r;
  }
}

// The reducers only build the tree. Evaluator, differentiator and type are still unset, so a new
// application has to be typed before it can be evaluated.
TEST(DdxReduce, BuiltApplicationsAreUntypedAndLinked) {
  node* r = plus_reduce(ref("x"), times_reduce(ref("y"), ref("z")));
  ASSERT_EQ(r->getTag(), APPLICATION);
  application* a = static_cast<application*>(r);
  EXPECT_EQ(a->nargs, 2);
  EXPECT_EQ(a->evaluator, nullptr);
  EXPECT_EQ(a->differentiator, nullptr);
  EXPECT_EQ(a->getType(), TAG_UNKNOWN);
  ASSERT_NE(a->args, nullptr);
  // The count follows the links between arguments and must agree with nargs. The inner product y*z
  // is one argument here; its own two hang below it and are not counted.
  EXPECT_EQ(a->args->count(), 2);
  EXPECT_STREQ(r->toString(), "(x+(y*z))");
  delete r;
}

// Both pointers are passed by reference and may be replaced: x / sqr(x) becomes 1 / x, so f
// changes from a reference to a constant and g from an application to a reference. The deletes
// below therefore free the new nodes.
TEST(DdxReduce, QuotientRewriteInPlace) {
  node* f = ref("x");
  node* g = app("sqr", {ref("x")});
  over_reduce_adv(f, g);
  EXPECT_EQ(f->getTag(), CONSTANT);
  EXPECT_STREQ(f->toString(), "1");
  EXPECT_EQ(g->getTag(), REFERENCE);
  EXPECT_STREQ(g->toString(), "x");
  delete f;
  delete g;
  // a reference without a name, or sqr without an argument, stays as it is
  node* nameless = new reference();
  // It claims one argument, but none is linked, so its argument list is null and the rewrite has
  // to look before it compares names.
  node* bare = new application("sqr", 1);
  // Copies of the pointers, needed because the call can change the variables themselves. Comparing
  // them afterwards shows that the same nodes are still there, not equal ones built anew.
  node* before[] = {nameless, bare};
  over_reduce_adv(nameless, bare);
  EXPECT_EQ(nameless, before[0]);
  EXPECT_EQ(bare, before[1]);
  delete nameless;
  delete bare;
}

// Compares the stored doubles with the same C++ operation, without a tolerance. The texts in the
// table would not show a difference in the last digits if printing rounds them, as with 1/3.
TEST(DdxReduce, FoldedValuesAreExact) {
  node* r = over_reduce(num(1), num(3));
  EXPECT_EQ(static_cast<constant*>(r)->value.d, 1.0 / 3.0);
  delete r;
  r = power_reduce(num(1.1), num(2.5));
  EXPECT_EQ(static_cast<constant*>(r)->value.d, std::pow(1.1, 2.5));
  delete r;
}

} // namespace
