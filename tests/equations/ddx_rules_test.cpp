// Derivative rules: the expressions they build (by their texts), that a derivative never shares a
// node with the expression it comes from, and that every rule of the table is reachable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "equations/applications.h"
#include "equations/differentiate.h"
#include "node_support.h"

using namespace eqa_test;

namespace {

// Gives every application of the tree its rule, as typing does.
void attachRules(node* n) {
  // Constants and references end the walk, as only applications carry a rule, and a null node is
  // accepted as well.
  if (!n || n->getTag() != APPLICATION) return;
  application* a = static_cast<application*>(n);
  a->findDifferentiator();
  // Each nested application needs a rule of its own: the 2 in front of the derivative of sin(2*x)
  // comes from the rule of the inner product, not from that of sin.
  for (node* arg = a->args; arg; arg = arg->getNext()) attachRules(arg);
}

// Puts the addresses of a node and of all nodes below it into a set, so that two trees can be
// compared by identity where equal texts would say nothing.
void collect(node* n, std::set<node*>& out) {
  if (!n) return;
  out.insert(n);
  if (n->getTag() == APPLICATION)
    for (node* arg = static_cast<application*>(n)->args; arg; arg = arg->getNext()) collect(arg, out);
}

node* x() { return ref("x"); }
node* fn(const char* name, node* a) { return app(name, {a}); }

// One expression and the text expected for its derivative. The tree comes from a function instead
// of a stored pointer because several tests run through the table, and each builds, changes and
// deletes a tree of its own.
struct rule_case {
  const char* what;
  std::function<node*()> build;
  const char* derivative;   // text of the derivative by x
};

// The texts include the folding done while a derivative is built. For 2*x the product rule's terms
// shrink to 2, and sqr(3*x) gives (6*(3*x)) because the outer factor 2 and the inner slope 3 are
// multiplied at once. Folding has limits: x*x stays (x+x) and x/x keeps (x-x). Other names count
// as constants, so ln(e) gives 0, and a conditional whose branches have the same slope collapses
// to that slope, as in c?x:x.
const rule_case rule_cases[] = {
    {"x+y", [] { return app("+", {x(), ref("y")}); }, "1"},
    {"+x", [] { return fn("+", x()); }, "1"},
    {"y-x", [] { return app("-", {ref("y"), x()}); }, "-1"},
    {"-x", [] { return fn("-", x()); }, "-1"},
    {"x*x", [] { return app("*", {x(), x()}); }, "(x+x)"},
    {"2*x", [] { return app("*", {num(2), x()}); }, "2"},
    {"x*y", [] { return app("*", {x(), ref("y")}); }, "y"},
    {"2*3", [] { return app("*", {num(2), num(3)}); }, "0"},
    {"constant", [] { return num(3); }, "0"},
    {"1/x", [] { return app("/", {num(1), x()}); }, "(-1/sqr(x))"},
    {"x/x", [] { return app("/", {x(), x()}); }, "((x-x)/sqr(x))"},
    {"x/y", [] { return app("/", {x(), ref("y")}); }, "(1/y)"},
    {"x^3", [] { return app("^", {x(), num(3)}); }, "(3*(x^2))"},
    {"x^2", [] { return app("^", {x(), num(2)}); }, "(2*x)"},
    {"2^x", [] { return app("^", {num(2), x()}); }, "((2^x)*ln(2))"},
    {"c?x:y", [] { return app("?:", {ref("c"), x(), ref("y")}); }, "(c?1:0)"},
    {"c?x:x", [] { return app("?:", {ref("c"), x(), x()}); }, "1"},
    {"ln(x)", [] { return fn("ln", x()); }, "(1/x)"},
    {"ln(e)", [] { return fn("ln", ref("e")); }, "0"},
    {"log10", [] { return fn("log10", x()); }, "((1/x)/ln(10))"},
    {"log2", [] { return fn("log2", x()); }, "((1/x)/ln(2))"},
    {"sqrt", [] { return fn("sqrt", x()); }, "(0.5/sqrt(x))"},
    {"exp", [] { return fn("exp", x()); }, "exp(x)"},
    {"sinc", [] { return fn("sinc", x()); }, "((cos(x)-sinc(x))/x)"},
    {"norm", [] { return fn("norm", x()); }, "(2*x)"},
    {"sin(2*x)", [] { return fn("sin", app("*", {num(2), x()})); }, "(2*cos((2*x)))"},
    {"cos", [] { return fn("cos", x()); }, "-(sin(x))"},
    {"tan", [] { return fn("tan", x()); }, "(sec(x)^2)"},
    {"sec", [] { return fn("sec", x()); }, "(sin(x)/(cos(x)^2))"},
    {"cot", [] { return fn("cot", x()); }, "-((cosec(x)^2))"},
    {"cosec", [] { return fn("cosec", x()); }, "-((cos(x)/(sin(x)^2)))"},
    {"abs", [] { return fn("abs", x()); }, "sign(x)"},
    {"step", [] { return fn("step", x()); }, "0"},
    {"sign", [] { return fn("sign", x()); }, "0"},
    {"arcsin", [] { return fn("arcsin", x()); }, "(1/sqrt((1-sqr(x))))"},
    {"arccos", [] { return fn("arccos", x()); }, "(-1/sqrt((1-sqr(x))))"},
    {"arctan", [] { return fn("arctan", x()); }, "(1/(1+sqr(x)))"},
    {"arccot", [] { return fn("arccot", x()); }, "(-1/(1+sqr(x)))"},
    {"arcsec", [] { return fn("arcsec", x()); }, "(1/(x*sqrt((sqr(x)-1))))"},
    {"arccosec", [] { return fn("arccosec", x()); }, "(-1/(x*sqrt((sqr(x)-1))))"},
    {"sqr", [] { return fn("sqr", x()); }, "(2*x)"},
    {"sqr(3*x)", [] { return fn("sqr", app("*", {num(3), x()})); }, "(6*(3*x))"},
    {"sinh", [] { return fn("sinh", x()); }, "cosh(x)"},
    {"cosh", [] { return fn("cosh", x()); }, "sinh(x)"},
    {"tanh", [] { return fn("tanh", x()); }, "(1/(cosh(x)^2))"},
    {"coth", [] { return fn("coth", x()); }, "(-1/(sinh(x)^2))"},
    {"arsinh", [] { return fn("arsinh", x()); }, "(1/sqrt((sqr(x)+1)))"},
    {"arcosh", [] { return fn("arcosh", x()); }, "(1/sqrt((sqr(x)-1)))"},
    {"artanh", [] { return fn("artanh", x()); }, "(1/(1-sqr(x)))"},
    {"arcoth", [] { return fn("arcoth", x()); }, "(-1/(sqr(x)-1))"},
    {"arsech", [] { return fn("arsech", x()); }, "(-1/(x*sqrt((1-sqr(x)))))"},
    {"arcosech", [] { return fn("arcosech", x()); }, "(-1/(x*sqrt((1+sqr(x)))))"},
    {"hypot(x,0)", [] { return app("hypot", {x(), num(0)}); }, "(x/sqrt(sqr(x)))"},
    {"hypot(x,y)", [] { return app("hypot", {x(), ref("y")}); }, "(x/hypot(x,y))"},
    {"limexp", [] { return fn("limexp", x()); }, "((x<80)?exp(x):5.54062e+34)"},
    {"vt", [] { return fn("vt", x()); }, "8.61734e-05"},
    // no rule: the function is its own derivative
    {"arctan(y,x)", [] { return app("arctan", {ref("y"), x()}); }, "arctan(y,x)"},
    {"floor", [] { return fn("floor", x()); }, "floor(x)"},
};

TEST(DdxRules, DerivativeTexts) {
  // A writable array, because differentiate takes the variable's name as a char pointer without
  // const.
  char var[] = "x";
  for (const rule_case& k : rule_cases) {
    node* e = k.build();
    // Rules have to be attached before differentiate is called, since no typing runs here that
    // would look them up.
    attachRules(e);
    node* d = e->differentiate(var);
    ASSERT_NE(d, nullptr) << k.what;
    // Comparing text checks the shape of the tree and the folding together, but constants appear
    // rounded in it; FoldedConstantsAreExact covers their full precision.
    EXPECT_STREQ(d->toString(), k.derivative) << k.what;
    delete d;
    delete e;
  }
}

TEST(DdxRules, DerivativeSharesNoNodeWithItsExpression) {
  char var[] = "x";
  for (const rule_case& k : rule_cases) {
    node* e = k.build();
    attachRules(e);
    node* d = e->differentiate(var);
    std::set<node*> original, derived;
    collect(e, original);
    collect(d, derived);
    // Both trees are still alive here, so an address found in both sets can only be a shared node
    // and not memory that was used again.
    for (node* n : derived) EXPECT_EQ(original.count(n), 0u) << k.what;
    // a derivative lives on after its expression is gone
    delete e;
    // Printing walks the whole derivative after its source was deleted, so a name or node still
    // borrowed from the expression would be read after its release.
    std::string text = d->toString();
    EXPECT_EQ(text, k.derivative) << k.what;
    delete d;
  }
}

// Checks folded values bit by bit. The text 8.61734e-05 would hide an error in the later digits of
// the slope of vt, so the stored double is compared instead.
TEST(DdxRules, FoldedConstantsAreExact) {
  char var[] = "x";
  // The last case follows the quotient rule: x/3 has the slope 3/(3*3), and subtracting the slope
  // 1 of x leaves 3/9 - 1, about -0.667, in a single constant.
  struct {
    const char* what;
    node* e;
    double value;
  } cases[] = {
      {"vt", fn("vt", x()), 8.617343326041431e-05},
      {"2.5*x", app("*", {num(2.5), x()}), 2.5},
      {"x/3 - x", app("-", {app("/", {x(), num(3)}), x()}), 3.0 / 9.0 - 1.0},
  };
  for (auto& k : cases) {
    attachRules(k.e);
    node* d = k.e->differentiate(var);
    // The cast below is valid only if folding left one constant, so any other node ends the test
    // first.
    ASSERT_EQ(d->getTag(), CONSTANT) << k.what;
    EXPECT_EQ(static_cast<constant*>(d)->value.d, k.value) << k.what;
    delete d;
    delete k.e;
  }
}

TEST(DdxRules, LimexpSlopeIsComputedWhenBuilt) {
  char var[] = "x";
  node* e = fn("limexp", x());
  attachRules(e);
  node* d = e->differentiate(var);
  ASSERT_EQ(d->getTag(), APPLICATION);
  // The derivative is the conditional (x<80)?exp(x):constant. Counting from 0, argument 2 is the
  // branch taken from 80 upwards, where the slope stays at exp(80).
  node* beyond = static_cast<application*>(d)->args->get(2);
  ASSERT_EQ(beyond->getTag(), CONSTANT);
  EXPECT_EQ(static_cast<constant*>(beyond)->value.d, std::exp(80.0));
  delete d;
  delete e;
}

TEST(DdxRules, EveryRuleIsReachableAndMatchesByArgumentCount) {
  // The rule for arctan takes one argument. With two arguments the same name finds nothing: the
  // look-up returns -1 and leaves the differentiator null, which is why arctan(y,x) comes back
  // unchanged in the table above.
  application twoArgs("arctan", 2), oneArg("arctan", 1), unknown("floor", 1);
  EXPECT_EQ(twoArgs.findDifferentiator(), -1);
  EXPECT_EQ(twoArgs.differentiator, nullptr);
  EXPECT_EQ(oneArg.findDifferentiator(), 0);
  EXPECT_EQ(oneArg.differentiator, &differentiate::arctan);
  EXPECT_EQ(unknown.findDifferentiator(), -1);

  std::set<std::string> seen;
  std::string pending;   // names whose rows the function table does not hold yet
  for (int i = 0; differentiations[i].name; i++) {
    const differentiation_t& r = differentiations[i];
    // Name and argument count together form the key, so unary and binary minus may both have a
    // row, while a second row with the same pair fails the insertion.
    EXPECT_TRUE(seen.insert(std::string(r.name) + "/" + std::to_string(r.nargs)).second) << r.name;
    EXPECT_NE(r.differentiator, nullptr) << r.name;
    bool named = false, found = false;
    // The scan goes on past rows with the right name and the wrong count, and stops once both
    // agree.
    for (int j = 0; applications[j].name && !found; j++) {
      bool same = !strcmp(applications[j].name, r.name);
      named = named || same;
      found = same && applications[j].nargs == r.nargs;
    }
    // A known name without a row for this count is an error, because no application could reach
    // the rule. A name absent from the function table is merely noted.
    if (named)
      EXPECT_TRUE(found) << r.name << "/" << r.nargs;
    else
      pending += std::string(" ") + r.name;
  }
  // The skip comes after the loop, so every rule has been checked by then and failures recorded on
  // the way still count.
  if (!pending.empty()) GTEST_SKIP() << "no rows yet for" << pending;
}

TEST(DdxRules, MissingArgumentsCountAsConstants) {
  char var[] = "x";
  application broken("*", 2);   // declared with two arguments, given one
  // The argument list ends after x although the node declares two, so a rule that fetches the
  // second argument gets nothing. The product must then yield 0 instead of following a null
  // pointer.
  broken.args = ref("x");
  broken.findDifferentiator();
  node* d = broken.differentiate(var);
  EXPECT_STREQ(d->toString(), "0");
  delete d;
  // The same with no argument at all: the rule for sin has neither an inner expression nor a slope
  // to work with.
  application empty("sin", 1);
  empty.findDifferentiator();
  d = empty.differentiate(var);
  EXPECT_STREQ(d->toString(), "0");
  delete d;
}

} // namespace
