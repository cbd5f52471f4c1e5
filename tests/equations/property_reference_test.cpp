// A component property bound to a variable that refers to a parent's equation reads the value
// that the latest solve of the environment tree fetched.
#include <gtest/gtest.h>

#include "equations/checker.h"
#include "equations/environment.h"
#include "node_support.h"
#include "data/property.h"
#include "equations/solver.h"
#include "data/variable.h"

using namespace eqa_test;

namespace {

tevo::environment* level(const char* name, node* eqs) {
  tevo::environment* e = new tevo::environment(name);
  checker* c = new checker();
  c->setEquations(eqs);
  e->setChecker(c);
  e->setSolver(new tevo::eqn::solver(c));
  return e;
}

TEST(PropertyReference, ReadsTheCurrentValueOfTheReference) {
  tevo::environment* root = level("root", chain({eq("Rload", app("*", {ref("k"), num(25)})),
                                                 eq("k", num(2))}));
  tevo::environment* child = level("X1", chain({eq("R", num(1), "#subcircuit")}));
  tevo::variable* v = new tevo::variable("R");
  v->setConstant(num(1));
  child->addVariable(v, true);
  char target[] = "Rload";
  child->setDoubleReference("R", target);
  root->push_front_Child(child);

  tevo::property p;
  p.set(1.0);
  p.set(child->getVariable("R"));
  EXPECT_EQ(p.getDouble(), 0.0);  // bound to a reference that has fetched nothing yet

  ASSERT_EQ(root->runSolver(), 0);
  EXPECT_EQ(p.getDouble(), 50.0);
  root->setDouble("k", 4.0);
  ASSERT_EQ(root->runSolver(), 0);
  EXPECT_EQ(p.getDouble(), 100.0);
  EXPECT_EQ(child->getDouble("R"), 100.0);
  delete root;
}

} // namespace
