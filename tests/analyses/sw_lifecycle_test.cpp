// The parameter sweep driven directly: what it does to the environment (the variable, the "#sweep"
// equation, an equation of the netlist that defines the name), what its children see at every
// point, failing children, repeated runs, copies, and sweeps that cannot run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "equations/checker.h"
#include "data/dataset.h"
#include "equations/environment.h"
#include "equations/equation.h"
#include "analyses/parasweep.h"
#include "equations/solver.h"
#include "data/sweep.h"
#include "data/variable.h"
#include "data/vector.h"

namespace {

using tevo::environment;
using tevo::parasweep;

// A child analysis that notes the value of "p" it finds and fails at one point.
class probe : public tevo::analysis {
public:
  explicit probe(double failAt = -1) : tevo::analysis("probe"), failAt(failAt) {}
  int initialize() override {
    initialized.push_back(env->getDoubleConstant("p"));
    return 0;
  }
  int solve() override {
    constants.push_back(env->getDoubleConstant("p"));
    equations.push_back(env->getDouble("p"));
    return constants.back() == failAt ? -1 : 0;
  }
  int cleanup() override {
    cleanups++;
    return 0;
  }

  double failAt;
  std::vector<double> initialized, constants, equations;
  int cleanups = 0;
};

class SweepLifecycle : public ::testing::Test {
protected:
  void SetUp() override {
    env = std::make_unique<environment>("root");
    chk = new tevo::eqn::checker();
    env->setChecker(chk);
    env->setSolver(new tevo::eqn::solver(chk));
    sw.setEnv(env.get());
    sw.setData(&data);
    sw.addProperty("Type", "lin");
    sw.addProperty("Param", "p");
    sw.addProperty("Start", 1.0);
    sw.addProperty("Stop", 3.0);
    sw.addProperty("Points", 3.0);
    child.setEnv(env.get());
    sw.addAnalysis(&child);
  }

  std::vector<double> recorded() const {
    std::vector<double> out;
    if (tevo::vector* v = data.findDependency("p"))
      for (int i = 0; i < v->getSize(); i++) out.push_back(v->get(i).real());
    return out;
  }

  std::unique_ptr<environment> env;
  tevo::eqn::checker* chk = nullptr;  // the environment's
  tevo::dataset data;
  probe child{2.0};
  parasweep sw{"SW1"};
};

TEST_F(SweepLifecycle, NewVariableAndSweepEquationLiveForOneEvaluation) {
  ASSERT_EQ(env->getVariable("p"), nullptr);
  EXPECT_EQ(sw.initialize(), 0);
  tevo::variable* var = env->getVariable("p");
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(sw.getVariable(), var);
  ASSERT_NE(sw.getEquation(), nullptr);
  EXPECT_STREQ(sw.getEquation()->getInstance(), "#sweep");
  EXPECT_TRUE(chk->containsVariable("p"));
  EXPECT_EQ(child.initialized, std::vector<double>{1.0});
  EXPECT_FALSE(child.getProgress());
  EXPECT_TRUE(child.isSwept());  // each run may start from the last one's solution

  // The child fails at the second point; the third runs all the same.
  EXPECT_NE(sw.solve(), 0);
  EXPECT_EQ(child.constants, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(child.equations, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(recorded(), (std::vector<double>{1, 2, 3}));
  ASSERT_NE(data.findDependency("p"), nullptr);
  EXPECT_STREQ(data.findDependency("p")->getOrigin(), "SW1");

  // A second run (as under an outer sweep) repeats the points but records nothing more.
  EXPECT_NE(sw.solve(), 0);
  EXPECT_EQ(child.constants.size(), 6u);
  EXPECT_EQ(recorded(), (std::vector<double>{1, 2, 3}));

  EXPECT_EQ(sw.cleanup(), 0);
  EXPECT_EQ(sw.getEquation(), nullptr);
  EXPECT_FALSE(chk->containsVariable("p"));
  EXPECT_EQ(env->getVariable("p"), var);
  EXPECT_EQ(env->getDoubleConstant("p"), 3.0);
  EXPECT_EQ(child.cleanups, 1);
  EXPECT_EQ(env->runSolver(), 0);  // the equation list holds nothing freed

  // A later evaluation keeps the points made by the first.
  tevo::sweep* points = sw.getSweep();
  sw.setProperty("Points", 5.0);
  EXPECT_EQ(sw.initialize(), 0);
  EXPECT_EQ(sw.getSweep(), points);
  EXPECT_EQ(points->getSize(), 3);
  EXPECT_EQ(env->getVariable("p"), var);
  EXPECT_EQ(sw.cleanup(), 0);
}

TEST_F(SweepLifecycle, AnEquationDefiningTheNameTakesEveryPoint) {
  tevo::eqn::node* own = chk->addDouble("E1", "p", 7.0);
  child.failAt = -1;
  EXPECT_EQ(sw.initialize(), 0);
  EXPECT_EQ(sw.getEquation(), nullptr);
  EXPECT_EQ(sw.solve(), 0);
  EXPECT_EQ(child.equations, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(child.constants, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(sw.cleanup(), 0);
  EXPECT_EQ(chk->findEquation("p"), own);
  EXPECT_EQ(env->getDouble("p"), 3.0);
}

TEST_F(SweepLifecycle, CopyOwnsItsPoints) {
  sw.initialize();
  auto* copy = new parasweep(sw);
  EXPECT_EQ(copy->getEquation(), nullptr);
  ASSERT_NE(copy->getSweep(), nullptr);
  EXPECT_NE(copy->getSweep(), sw.getSweep());
  EXPECT_EQ(copy->getSweep()->getSize(), 3);
  EXPECT_EQ(copy->getSweep()->get(2), 3.0);
  ASSERT_NE(copy->getVariable(), nullptr);
  EXPECT_STREQ(copy->getVariable()->getName(), "p");
  delete copy;
  EXPECT_EQ(sw.getSweep()->get(2), 3.0);
  sw.cleanup();
}

// Setups that only a netlist past the checker rules out: nothing runs and the sweep fails.
TEST_F(SweepLifecycle, SweepThatCannotRunFailsWithoutRunningItsChildren) {
  const struct {
    const char* what;
    const char* type;
    bool withEnv;
  } rows[] = {{"unknown kind", "cubic", true}, {"no environment", "lin", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    parasweep bad("SW2");
    bad.addProperty("Type", r.type);
    bad.addProperty("Param", "p");
    bad.addProperty("Start", 1.0);
    bad.addProperty("Stop", 3.0);
    bad.addProperty("Points", 3.0);
    bad.setEnv(r.withEnv ? env.get() : nullptr);
    bad.setData(&data);
    probe c;
    c.setEnv(env.get());
    bad.addAnalysis(&c);
    EXPECT_EQ(bad.initialize(), 0);
    EXPECT_EQ(bad.solve(), -1);
    EXPECT_TRUE(c.constants.empty());
    EXPECT_EQ(bad.cleanup(), 0);
  }
  parasweep nameless("SW3");
  nameless.setEnv(env.get());
  nameless.addProperty("Type", "lin");
  EXPECT_EQ(nameless.initialize(), 0);
  EXPECT_EQ(nameless.solve(), -1);
}

} // namespace
