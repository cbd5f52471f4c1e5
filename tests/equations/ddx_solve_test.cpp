// The function "ddx" in equations: checked and evaluated through the checker and the solver, its
// derivative built once from the rules and evaluated with the other equations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "equations/applications.h"
#include "capture.h"
#include "equations/checker.h"
#include "node_support.h"
#include "equations/solver.h"

using namespace eqa_test;
using tevo_test::log_capture;

namespace {

// The second argument is a reference, used for its name: it says by which variable to
// differentiate.
node* ddx(node* e, const char* var) { return app("ddx", {e, ref(var)}); }
node* x() { return ref("x"); }

// One equation d = body, solved together with x = at and y = 5. The needs list names functions
// that must be in the function table for the case to run.
struct solve_case {
  const char* name;
  double at;   // value of x
  std::function<node*()> body;
  double expected;
  std::vector<const char*> needs;   // functions of the derivative besides the arithmetic
};

// Cube gives 3*2^2 = 12 and SecondDerivative 6*2 = 12, both at x = 2. The limexp cases lie on
// either side of 80: at 2 the slope is exp(2), at 100 it stays at exp(80). Without a rule floor
// counts as its own derivative, so 3.5 gives 3.
const solve_case solve_cases[] = {
    {"TimesSelf", 3.0, [] { return ddx(app("*", {x(), x()}), "x"); }, 6.0, {}},
    {"Cube", 2.0, [] { return ddx(app("^", {x(), num(3)}), "x"); }, 12.0, {}},
    {"SecondDerivative", 2.0, [] { return ddx(ddx(app("^", {x(), num(3)}), "x"), "x"); }, 12.0, {}},
    {"ByOtherVariable", 3.0, [] { return ddx(app("*", {x(), ref("y")}), "y"); }, 3.0, {}},
    {"Reciprocal", 4.0, [] { return ddx(app("/", {num(1), x()}), "x"); }, -1.0 / 16.0, {"sqr"}},
    {"Exponential", 3.0, [] { return ddx(app("^", {num(2), x()}), "x"); }, 8.0 * std::log(2.0),
     {"ln"}},
    {"Sine", 0.3, [] { return ddx(app("sin", {app("*", {num(2), x()})}), "x"); },
     2.0 * std::cos(0.6), {"sin", "cos"}},
    {"LimexpBelow", 2.0, [] { return ddx(app("limexp", {x()}), "x"); }, std::exp(2.0),
     {"limexp", "exp", "<", "?:"}},
    {"LimexpBeyond", 100.0, [] { return ddx(app("limexp", {x()}), "x"); }, std::exp(80.0),
     {"limexp", "exp", "<", "?:"}},
    {"NoRuleGivesTheFunction", 3.5, [] { return ddx(app("floor", {x()}), "x"); }, 3.0, {"floor"}},
};

// Looks for the name alone; the argument count is not compared.
bool hasRows(const char* name) {
  for (int i = 0; applications[i].name; i++)
    if (!strcmp(applications[i].name, name)) return true;
  return false;
}

class DdxSolve : public ::testing::TestWithParam<solve_case> {};

TEST_P(DdxSolve, EvaluatesTheDerivative) {
  const solve_case& k = GetParam();
  // Skipping before the checker and solver exist leaves nothing to release.
  for (const char* f : k.needs)
    if (!hasRows(f)) GTEST_SKIP() << "the function table has no rows for " << f << " yet";
  checker c;
  tevo::eqn::solver s(&c);
  s.setEquations(chain({eq("x", num(k.at)), eq("y", num(5)), eq("d", k.body())}));
  log_capture log;
  EXPECT_EQ(s.solve(nullptr), 0);
  EXPECT_EQ(log.error(), "");
  // The tolerance is relative, and fabs keeps it positive for the negative slope -1/16.
  EXPECT_NEAR(c.getDouble("d"), k.expected, 1e-12 * std::fabs(k.expected));
  c.setEquations(nullptr);   // the solver frees the shared list
}

INSTANTIATE_TEST_SUITE_P(Cases, DdxSolve, ::testing::ValuesIn(solve_cases),
                         [](const ::testing::TestParamInfo<solve_case>& i) { return i.param.name; });

TEST(DdxSolveOnce, DerivativeIsBuiltOnceAndFollowsNewValues) {
  checker c;
  tevo::eqn::solver s(&c);
  node* body = ddx(app("*", {x(), x()}), "x");
  s.setEquations(chain({eq("x", num(3)), eq("d", body)}));
  ASSERT_EQ(s.solve(nullptr), 0);
  // The equation holds this very node, so the pointer shows what solving did to it.
  application* d = static_cast<application*>(body);
  ASSERT_NE(d->derivative, nullptr);
  node* built = d->derivative;
  EXPECT_STREQ(built->toString(), "(x+x)");
  EXPECT_EQ(d->getType(), TAG_DOUBLE);
  c.setDouble("x", 10.0);
  // Evaluates again without a new check. The derivative (x+x) must be the same node as before and
  // yield 10+10 = 20 from the new x.
  s.evaluate();
  EXPECT_EQ(d->derivative, built);
  EXPECT_EQ(c.getDouble("d"), 20.0);
  // The checker lets go of the list first, since the solver releases it.
  c.setEquations(nullptr);
}

} // namespace
