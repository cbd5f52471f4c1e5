// Derivatives of power chains x^x^...^x (nested to the right, as the parser builds them): the
// value against the closed recurrence and a central difference, and the size of the tree, which
// holds each partial tower once rather than twice.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "capture.h"
#include "equations/applications.h"
#include "equations/checker.h"
#include "equations/solver.h"
#include "node_support.h"

using namespace eqa_test;
using tevo_test::log_capture;

namespace {

// x^(x^(...^x)) with n terms.
node* chain(int n) {
  node* t = ref("x");
  for (int i = 1; i < n; i++) t = app("^", {ref("x"), t});
  return t;
}

// Gives every application its rule, as typing does.
void attachRules(node* n) {
  if (!n || n->getTag() != APPLICATION) return;
  application* a = static_cast<application*>(n);
  a->findDifferentiator();
  for (node* arg = a->args; arg; arg = arg->getNext()) attachRules(arg);
}

void collect(node* n, std::set<node*>& out, long& references) {
  if (!n) return;
  out.insert(n);
  if (n->getTag() == REFERENCE) references++;
  if (n->getTag() == APPLICATION)
    for (node* arg = static_cast<application*>(n)->args; arg; arg = arg->getNext())
      collect(arg, out, references);
}

// T1 = x, Tk = x^T(k-1); D1 = 1, Dk = Tk (D(k-1) ln x + T(k-1) / x).
double closedForm(int n, double x) {
  double t = x, d = 1;
  for (int k = 2; k <= n; k++) {
    double next = std::pow(x, t);
    d = next * (d * std::log(x) + t / x);
    t = next;
  }
  return d;
}

double tower(int n, double x) {
  double t = x;
  for (int k = 2; k <= n; k++) t = std::pow(x, t);
  return t;
}

// ddx of the n-term chain at x, through the checker and the solver.
double solved(int n, double x) {
  checker c;
  tevo::eqn::solver s(&c);
  s.setEquations(eqa_test::chain({eq("x", num(x)), eq("d", app("ddx", {chain(n), ref("x")}))}));
  log_capture log;
  EXPECT_EQ(s.solve(nullptr), 0);
  EXPECT_EQ(log.error(), "");
  double d = c.getDouble("d");
  c.setEquations(nullptr);  // the solver frees the shared list
  return d;
}

TEST(DdxChain, TwoHundredTermsEvaluateToTheirDerivative) {
  for (double x : {0.5, 1.1, 1.3}) {
    SCOPED_TRACE(x);
    for (int n : {2, 3, 7, 200}) {
      SCOPED_TRACE(n);
      double d = solved(n, x);
      double expected = closedForm(n, x);
      EXPECT_NEAR(d, expected, 1e-12 * std::fabs(expected));
      const double h = 1e-6;
      double central = (tower(n, x + h) - tower(n, x - h)) / (2 * h);
      EXPECT_NEAR(d, central, 1e-6 * std::fabs(expected));
    }
  }
}

// Every partial tower T1 ... Tn is a factor of the derivative, so a tree of it has at least
// n (n + 1) / 2 references; it holds them once and two more per level, where copying the
// exponent again on every level gave about n^2. None of its nodes is one of the chain's.
TEST(DdxChain, DerivativeHoldsEachPartialTowerOnce) {
  for (int n : {3, 50, 200}) {
    SCOPED_TRACE(n);
    node* t = chain(n);
    attachRules(t);
    node* d = t->differentiate(const_cast<char*>("x"));
    std::set<node*> original, derived;
    long chainReferences = 0, references = 0;
    collect(t, original, chainReferences);
    collect(d, derived, references);
    EXPECT_EQ(chainReferences, n);
    EXPECT_LE(references, (long)n * (n + 5) / 2);
    for (node* p : derived) EXPECT_EQ(original.count(p), 0u);
    delete d;
    delete t;
  }
}

} // namespace
