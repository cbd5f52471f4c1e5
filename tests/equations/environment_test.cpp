// Environments: variables, the solve of a tree of levels, subcircuit parameters passed down,
// references to parent names, copies sharing a checker and solver, saved results and printing.
#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "equations/checker.h"
#include "equations/environment.h"
#include "node_support.h"
#include "equations/solver.h"
#include "data/variable.h"

using namespace eqa_test;
using tevo::environment;
using tevo::variable;
using tevo_test::log_capture;

namespace {

// A level that owns a checker and solver over the given equations.
environment* level(const char* name, node* eqs) {
  // The checker receives the equations before the solver is built on it, and the environment then
  // holds both, so the tests release a whole level by deleting the environment.
  environment* e = new environment(name);
  checker* c = new checker();
  c->setEquations(eqs);
  e->setChecker(c);
  e->setSolver(new tevo::eqn::solver(c));
  return e;
}

// The variable holds the constant passed in, not a copy: tests that keep their pointer see later
// changes through it.
variable* constant_variable(const char* name, constant* value) {
  variable* v = new variable(name);
  v->setConstant(value);
  return v;
}

TEST(Environment, RunSolverWithoutChildren) {
  environment* ok = level("ok", chain({eq("a", num(2)), eq("b", app("*", {ref("a"), num(3)}))}));
  EXPECT_EQ(ok->runSolver(), 0);
  EXPECT_EQ(ok->getDouble("b"), 6.0);
  // A name without an equation reads as 0 and is no error.
  EXPECT_EQ(ok->getDouble("none"), 0.0);
  delete ok;

  // Two equations for the same name fail the check, which runSolver reports as -1.
  environment* bad = level("bad", chain({eq("a", num(1)), eq("a", num(2))}));
  log_capture log;
  EXPECT_EQ(bad->runSolver(), -1);
  delete bad;
}

TEST(Environment, FailingChildDoesNotStopTheWalk) {
  environment* root = level("root", chain({eq("g", num(1))}));
  environment* good = level("good", chain({eq("x", num(4))}));
  // An equation that refers to itself cannot be solved, which makes this level fail.
  environment* bad = level("bad", chain({eq("c", ref("c"))}));
  root->push_front_Child(good);
  // Pushed last, the failing child stands first in the list. The good one is reached after it and
  // must still be solved, while the failure shows in the root's return value.
  root->push_front_Child(bad);
  log_capture log;
  EXPECT_NE(root->runSolver(), 0);
  EXPECT_EQ(good->getDouble("x"), 4.0);
  delete root;
}

// Two instances of one definition share its checker and solver; each sees its own parameter.
TEST(Environment, SubcircuitParametersPassDown) {
  // The equation for R is a placeholder that each instance overwrites before solving; I = R*2 then
  // gives that instance's own result.
  environment* def = level("sub", chain({eq("R", num(1), "#subcircuit"),
                                         eq("I", app("*", {ref("R"), num(2)}), "sub")}));
  def->addVariable(constant_variable("R", num(1)), true);
  def->addVariable(constant_variable("I", num(0)), false);
  environment* root = level("root", chain({eq("top", num(0))}));
  double params[] = {50, 100};
  environment* inst[2];
  for (int i = 0; i < 2; i++) {
    // A copy has its own variables but uses the definition's checker and solver, so the parameter
    // is stored twice: in the instance's constant, and in the shared equation, where the second
    // instance overwrites the first.
    inst[i] = new environment(*def);
    inst[i]->setName("X" + std::to_string(i + 1));
    inst[i]->setDoubleConstant("R", params[i]);
    inst[i]->setDouble("R", params[i]);
    EXPECT_TRUE(inst[i]->getIsCopy());
  }
  // Adding in reverse puts X1 before X2, so X2 has the last turn and leaves R = 100 in the shared
  // equations.
  root->push_front_Child(inst[1]);
  root->push_front_Child(inst[0]);
  EXPECT_EQ(root->runSolver(), 0);
  // With 50 and 100 for R the results are 100 and 200. Each is stored in its own instance before
  // the next turn replaces the shared value.
  EXPECT_EQ(inst[0]->getDoubleConstant("I"), 100.0);
  EXPECT_EQ(inst[1]->getDoubleConstant("I"), 200.0);
  EXPECT_EQ(def->getDoubleConstant("R"), 1.0);   // the definition's own variables stay
  EXPECT_EQ(def->getDouble("R"), 100.0);         // the shared equations hold the last turn
  delete root;                                  // the copies leave checker and solver alone
  EXPECT_EQ(def->runSolver(), 0);
  EXPECT_EQ(def->getDouble("I"), 200.0);
  delete def;
}

TEST(Environment, ReferenceToParentName) {
  environment* root = level("root", chain({eq("G", num(7))}));
  environment* child = level("child", chain({eq("P", num(0), "#subcircuit"),
                                             eq("Q", app("+", {ref("P"), num(1)}), "sub"),
                                             eq("U", num(3), "#subcircuit")}));
  child->addVariable(constant_variable("P", num(0)), true);
  child->addVariable(constant_variable("U", num(3)), true);
  char g[] = "G", missing[] = "missing";
  // P takes the value of the parent's G on each run: 7+1 gives Q = 8. The reference for a variable
  // that does not exist is ignored.
  child->setDoubleReference("P", g);
  child->setDoubleReference("U", missing);
  child->setDoubleReference("nothing", g);
  EXPECT_STREQ(child->getDoubleReference("P"), "G");
  EXPECT_EQ(child->getDoubleReference("Q"), nullptr);
  root->push_front_Child(child);
  EXPECT_EQ(root->runSolver(), 0);
  EXPECT_EQ(child->getDouble("Q"), 8.0);
  EXPECT_EQ(child->getDouble("U"), 0.0);  // a parent name without equation gives 0
  root->setDouble("G", 9.0);
  // References are resolved anew on each run, so the changed G reaches the child and Q becomes 9+1
  // = 10.
  EXPECT_EQ(root->runSolver(), 0);
  EXPECT_EQ(child->getDouble("Q"), 10.0);
  EXPECT_EQ(child->getVariable("P")->getReference()->getResult()->value.d, 9.0);
  delete root;
}

// A constant and a saved value may share a name. Here findValue sees the saved value, while
// getVariable still returns the constant x.
TEST(Environment, VariablesByKind) {
  environment e("e");
  e.addVariable(constant_variable("x", num(1)), true);
  char x[] = "x", y[] = "y";
  constant* saved = num(5);
  e.setValue(x, saved);
  delete saved;  // the environment keeps its own copy
  ASSERT_NE(e.findValue(x), nullptr);
  EXPECT_EQ(e.findValue(x)->getValue()->value.d, 5.0);
  EXPECT_EQ(e.getVariable("x")->getType(), tevo::VAR_CONSTANT);
  EXPECT_EQ(e.findValue(y), nullptr);
  constant* again = num(6);
  e.setValue(x, again);
  delete again;
  // Setting a value under a name that already has one replaces it, so the list must hold a single
  // saved value after two calls.
  int saved_count = 0;
  for (variable* v = e.getVariables(); v; v = v->getNext())
    saved_count += v->getType() == tevo::VAR_VALUE;
  EXPECT_EQ(saved_count, 1);
  EXPECT_EQ(e.findValue(x)->getValue()->value.d, 6.0);

  constant* vec = values({1.0});
  e.addVariable(constant_variable("v", vec), false);
  e.setDoubleConstant("v", 3.0);  // a vector constant keeps its vector
  EXPECT_EQ(vec->valueType, TAG_VECTOR);
  EXPECT_EQ(e.getDoubleConstant("v"), 0.0);
  EXPECT_EQ(e.getDoubleConstant("none"), 0.0);
}

// After solving, each constant is refreshed from the equation of its name: d goes from 0 to 2, the
// vector grows from one element to three, and a constant without an equation becomes 0.
TEST(Environment, FetchConstantsByType) {
  environment* e = level("e", chain({eq("d", num(2)), eq("v", values({1.0, 2.0, 3.0}))}));
  constant* v = values({9.0});
  v->value.v->setName("keep");
  e->addVariable(constant_variable("v", v), false);
  e->addVariable(constant_variable("d", num(0)), false);
  e->addVariable(constant_variable("absent", num(4)), false);
  EXPECT_EQ(e->runSolver(), 0);
  EXPECT_EQ(e->getDoubleConstant("d"), 2.0);
  EXPECT_EQ(e->getDoubleConstant("absent"), 0.0);
  ASSERT_EQ(v->value.v->getSize(), 3);
  EXPECT_EQ(v->value.v->get(2), std::complex<double>(3.0));
  // The vector's content is replaced, but the name it had in the variable stays.
  EXPECT_STREQ(v->value.v->getName(), "keep");
  delete e;
}

TEST(Environment, CopiesOwnTheirVariables) {
  environment e("src");
  variable* r = new variable("r");
  reference* target = ref("up");
  // Gives the reference a result, so that the copy can be checked for having one too.
  target->setResult(num(1));
  r->setReference(target);
  e.addVariable(r, true);
  e.addVariable(constant_variable("c", num(2)), false);
  environment copy(e);
  variable* first = copy.getVariables();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->getName(), "r");  // copies stand in reverse order
  EXPECT_TRUE(first->getPassing());
  // The reference node is duplicated together with its name and result. A shared node would tie
  // the copy to the life of the source.
  EXPECT_NE(first->getReference(), target);
  EXPECT_STREQ(first->getReference()->name, "up");
  ASSERT_NE(first->getReference()->getResult(), nullptr);
  variable* second = first->getNext();
  EXPECT_NE(second->getConstant(), e.getVariable("c")->getConstant());
  EXPECT_EQ(second->getConstant()->value.d, 2.0);
  EXPECT_FALSE(second->getPassing());

  environment other("other");
  other.push_front_Child(new environment("child"));
  // Copying replaces the list of children without deleting them, so the test remembers the old
  // ones and deletes them itself.
  std::list<environment*> former = other.getChildren();
  other.copy(e);
  EXPECT_EQ(other.getName(), "src");
  EXPECT_TRUE(other.getIsCopy());
  EXPECT_TRUE(other.getChildren().empty());
  for (environment* c : former) delete c;
}

// The third argument of eq decides what is saved: results of a named block and of subcircuit
// parameters are kept, while predefined equations, equations without an instance and names
// containing a dot are left out.
TEST(Environment, SaveResultsOfUserEquations) {
  environment* e = level("e", chain({eq("x", num(1), "blk"), eq("p.q", num(2), "blk"),
                                     eq("s", num(3), "#subcircuit"), eq("k", num(4), "#predefined"),
                                     eq("n", num(5), nullptr)}));
  // Called before any evaluation, it finds no results and must store nothing.
  e->saveResults();
  char x[] = "x", s[] = "s", k[] = "k", pq[] = "p.q", n[] = "n";
  EXPECT_EQ(e->findValue(x), nullptr);  // nothing evaluated yet
  EXPECT_EQ(e->runSolver(), 0);
  e->saveResults();
  ASSERT_NE(e->findValue(x), nullptr);
  EXPECT_EQ(e->findValue(x)->getValue()->value.d, 1.0);
  ASSERT_NE(e->findValue(s), nullptr);
  EXPECT_EQ(e->findValue(k), nullptr);
  EXPECT_EQ(e->findValue(pq), nullptr);
  EXPECT_EQ(e->findValue(n), nullptr);
  delete e;
}

// Expects the root and its child with their variables, each followed by the names of its children.
// The grandchild is thus listed as g1, but its variable z does not appear.
TEST(Environment, PrintGoesOneLevelDown) {
  environment root("root");
  root.addVariable(constant_variable("a", num(1)), true);
  environment* child = new environment("c1");
  child->addVariable(constant_variable("b", num(2)), true);
  environment* grand = new environment("g1");
  grand->addVariable(constant_variable("z", num(3)), true);
  child->push_front_Child(grand);
  root.push_front_Child(child);
  log_capture log;
  root.print(true);
  EXPECT_EQ(log.status(),
            "environment root\n  a [constant: 1]\n  c1\n"
            "environment c1\n  b [constant: 2]\n  g1\n");
}

TEST(Environment, EquationSolverWithoutCheck) {
  environment* e = level("e", chain({eq("a", num(2)), eq("b", app("+", {ref("a"), ref("a")}))}));
  // Checks the equations once. The later equationSolver call only evaluates, so the value set for
  // a in between is used and b becomes 5+5.
  EXPECT_EQ(e->equationChecker(0), 0);
  e->setDouble("a", 5.0);
  EXPECT_EQ(e->equationSolver(), 0);
  EXPECT_EQ(e->getDouble("b"), 10.0);
  // A double read as a vector gives a vector of one element.
  EXPECT_EQ(e->getVector("b").getSize(), 1);
  delete e;
}

} // namespace
