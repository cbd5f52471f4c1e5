// The equation solver: check-in of dataset vectors and matrix-element groups, evaluation,
// check-out of exported results, generated equations and data dependencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture.h"
#include "equations/checker.h"
#include "data/dataset.h"
#include "data/matrix.h"
#include "data/matvec.h"
#include "node_support.h"
#include "equations/solver.h"

using namespace eqa_test;
using tevo::dataset;
using tevo_test::log_capture;
using vec = tevo::vector;

namespace {

// Fills element i with scale * (i + 1), so n = 3 and scale = 10 give 10, 20, 30. Counting from 1
// keeps zeros out of the data, so a zero read back later marks a filled gap and not a sample.
vec* sweep(const char* name, int n, double scale) {
  vec* v = new vec(name, n);
  for (int i = 0; i < n; i++) v->set(scale * (i + 1), i);
  return v;
}

// Builds the same values as sweep but names one vector they vary over, which makes the result fit
// for addVariable. The list is handed over and not deleted here, unlike the one in set_data.
vec* dependent(const char* name, int n, double scale, const char* on) {
  vec* v = sweep(name, n, scale);
  v->setDependencies(list_of({on}));
  return v;
}

// setDataDependencies stores a copy: the list given stays the caller's.
void set_data(node* n, std::initializer_list<const char*> names) {
  tevo::strlist* l = list_of(names);
  n->setDataDependencies(l);
  delete l;
}

// The solver is built over the fixture's checker, so a test can set equations through one and read
// them back through the other. Members are destroyed in reverse order of declaration: the dataset
// goes first, then the solver, then the checker. The destructor body runs before all of them, so
// the checker has let go of the shared list by the time the solver frees it.
class SolverTest : public ::testing::Test {
protected:
  SolverTest() : s(&c) {}
  ~SolverTest() override { c.setEquations(nullptr); }  // the solver frees the shared list

  // The data equation of that name in the solver's list.
  assignment* find(const char* name) {
    // Gives null when no equation has the name; tests rely on that to show that an equation has
    // left the list.
    return static_cast<assignment*>(checker::findEquation(s.getEquations(), name));
  }

  checker c;
  tevo::eqn::solver s;
  dataset data;
};

TEST_F(SolverTest, MatrixElementsCheckInAsOneSeries) {
  data.addDependency(sweep("frequency", 101, 1e9));
  const char* elements[] = {"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]"};
  // Each element gets its own scale, 1 to 4 in the order listed, so a value read from the series
  // tells which vector it came from.
  for (int k = 0; k < 4; k++) data.addVariable(dependent(elements[k], 101, k + 1, "frequency"));
  s.setData(&data);
  s.checkinDataset();
  EXPECT_EQ(names(s.getEquations()), (std::vector<std::string>{"frequency", "S"}));
  assignment* S = find("S");
  constant* k = static_cast<constant*>(S->body);
  ASSERT_EQ(k->valueType, TAG_MATVEC);
  // The series is put together from four vectors, so the constant owns it. The frequency constant
  // below is borrowed instead: it points at the dataset's own vector.
  EXPECT_FALSE(k->borrowed);
  EXPECT_EQ(k->value.mv->getSize(), 101);
  EXPECT_EQ(k->value.mv->getRows(), 2);
  EXPECT_EQ(k->value.mv->getCols(), 2);
  // Names count positions from 1 and the series from 0: (0, 1) is S[1,2] with scale 2, and point
  // 10 holds 2 * 11 = 22.
  EXPECT_EQ(k->value.mv->get(0, 1).get(10), std::complex<double>(2.0 * 11, 0.0));
  EXPECT_EQ(k->value.mv->get(1, 1).get(100), std::complex<double>(4.0 * 101, 0.0));
  EXPECT_EQ(S->getResult(), k);
  EXPECT_EQ(items(S->getDataDependencies()), (std::vector<std::string>{"frequency"}));
  assignment* f = find("frequency");
  EXPECT_TRUE(static_cast<constant*>(f->body)->borrowed);
  EXPECT_EQ(static_cast<constant*>(f->body)->value.v, data.findDependency("frequency"));
  // An independent vector is listed as varying over itself.
  EXPECT_EQ(items(f->getDataDependencies()), (std::vector<std::string>{"frequency"}));
}

TEST_F(SolverTest, GroupsBySeriesNameAndSize) {
  data.addDependency(sweep("f", 3, 1));
  const char* vars[] = {"S[1,1]", "Y[1,1]", "S[2,2]", "Y[2,2]", "X[0,1]", "Z[20000,20000]"};
  for (const char* n : vars) data.addVariable(dependent(n, 3, 1, "f"));
  data.addVariable(dependent("S[1,2]", 5, 1, "f"));  // another length: a series of its own
  s.setData(&data);
  s.checkinDataset();
  std::vector<std::string> list = names(s.getEquations());
  EXPECT_EQ(std::count(list.begin(), list.end(), "S"), 2);
  EXPECT_EQ(std::count(list.begin(), list.end(), "Y"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "X[0,1]"), 1);  // no valid position: single
  EXPECT_EQ(std::count(list.begin(), list.end(), "Z[20000,20000]"), 1);  // too large a series
  // The six are f, S over 3 points, S over 5 points, Y, X[0,1] and Z[20000,20000].
  EXPECT_EQ(list.size(), 6u);
  tevo::matvec* y = static_cast<constant*>(find("Y")->body)->value.mv;
  EXPECT_EQ(y->getRows(), 2);
  // Only Y[1,1] and Y[2,2] exist. The highest position sets the 2x2 shape, and the absent elements
  // read as zero at every point.
  EXPECT_EQ(y->get(0, 1).get(0), std::complex<double>(0.0));
  EXPECT_EQ(y->get(1, 0).get(2), std::complex<double>(0.0));
  EXPECT_EQ(y->get(1, 1).get(2), std::complex<double>(3.0));
}

TEST_F(SolverTest, ExportedResultsCheckOut) {
  data.addDependency(sweep("f", 101, 1));
  constant* m = new constant(TAG_MATRIX);
  m->value.m = new tevo::matrix(2, 3);
  (*m->value.m)(1, 2) = 7.0;
  // Only E1 holds an Export equation, so "hidden" in E2 is evaluated without reaching the dataset.
  node* list = chain({eq("Export", ref("yes"), "E1"), eq("d", num(2), "E1"),
                      eq("M", m, "E1"), eq("t", text("no data"), "E1"),
                      eq("hidden", num(1), "E2")});
  // Position 1 in the chain is "d", the second equation. It is given a dependency on f although
  // its result is a single value.
  set_data(static_cast<assignment*>(list->get(1)), {"f"});
  s.setEquations(list);
  log_capture log;
  EXPECT_EQ(s.solve(&data), 0);
  EXPECT_EQ(log.error(), "");
  vec* d = data.findDependency("d");
  ASSERT_NE(d, nullptr);  // one value over 101 points: an independent value
  EXPECT_EQ(d->getSize(), 1);
  EXPECT_EQ(data.findVariable("t"), nullptr);
  EXPECT_EQ(data.findDependency("t"), nullptr);
  EXPECT_EQ(data.findDependency("hidden"), nullptr);
  EXPECT_STREQ(data.getDependencies()->getName(), "M[1,1]");
  // The entry written at (1, 2), counted from 0, is exported under the name M[2,3], counted from
  // 1.
  vec* m23 = data.findDependency("M[2,3]");
  ASSERT_NE(m23, nullptr);
  EXPECT_EQ(m23->get(0), std::complex<double>(7.0));
  // f, which was there before, plus d, plus the 2 * 3 = 6 elements of M.
  EXPECT_EQ(data.countDependencies(), 1 + 1 + 6);
}

TEST_F(SolverTest, SeriesResultChecksOutElementByElement) {
  data.addDependency(sweep("frequency", 5, 1));
  const char* elements[] = {"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]"};
  for (int k = 0; k < 4; k++) data.addVariable(dependent(elements[k], 5, k + 1, "frequency"));
  s.setEquations(chain({eq("Export", ref("yes"), "E1"), eq("T", ref("S"), "E1")}));
  ASSERT_EQ(s.solve(&data), 0);
  vec* t21 = data.findVariable("T[2,1]");
  ASSERT_NE(t21, nullptr);
  ASSERT_EQ(t21->getSize(), 5);
  // T[2,1] comes from S[2,1], the third element with scale 3, so its last point is 3 * 5 = 15.
  EXPECT_EQ(t21->get(4), std::complex<double>(3.0 * 5));
  EXPECT_EQ(items(t21->getDependencies()), (std::vector<std::string>{"frequency"}));
  EXPECT_STREQ(data.getVariables()->getName(), "T[1,1]");
  // Four S elements were put in and four T elements came out.
  EXPECT_EQ(data.countVariables(), 8);
}

TEST_F(SolverTest, ComputesOverDataAndStoresWithDependencies) {
  data.addDependency(sweep("x", 3, 1));
  data.addVariable(dependent("y", 3, 10, "x"));
  s.setEquations(
      chain({eq("Export", ref("yes"), "E1"), eq("z", app("*", {ref("y"), num(2)}), "E1")}));
  EXPECT_EQ(s.solve(&data), 0);
  vec* z = data.findVariable("z");
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(z->getSize(), 3);
  // y holds 10, 20, 30, so the last point of z is 30 * 2 = 60.
  EXPECT_EQ(z->get(2), std::complex<double>(60.0));
  EXPECT_EQ(items(z->getDependencies()), (std::vector<std::string>{"x"}));
  // a pass over another dataset checks in afresh: the first one's data equations leave the list
  dataset next;
  next.addDependency(sweep("x", 3, 1));
  next.addVariable(dependent("y", 3, 1, "x"));
  log_capture log;
  EXPECT_EQ(s.solve(&next), 0);
  EXPECT_EQ(log.error(), "");
  std::vector<std::string> list = names(s.getEquations());
  // A data equation left over from the first dataset would make this count 2.
  EXPECT_EQ(std::count(list.begin(), list.end(), "y"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "x"), 1);
  // y is now 1, 2, 3, so z ends on 6; a 60 here would mean that values of the first dataset were
  // still in use.
  EXPECT_EQ(next.findVariable("z")->get(2), std::complex<double>(6.0));
}

// A result varies over what its inputs vary over, each input as it was computed: an element
// picked out of a series over (x, p) no longer varies over p, nor does a result computed from it
// alone (its dependency list names only its own inputs, not theirs in turn).
TEST_F(SolverTest, ResultsVaryOverTheirInputsOnly) {
  data.addDependency(sweep("x", 3, 1));
  data.addDependency(sweep("p", 2, 1));
  // Six points cover the 3 of x times the 2 of p, with values 1 to 6.
  vec* m = sweep("m", 6, 1);
  m->setDependencies(list_of({"x", "p"}));
  data.addVariable(m);
  s.setEquations(chain({eq("Export", ref("yes"), "E1"),
                        eq("y", app("array", {ref("m"), num(1)}), "E1"),
                        eq("z", app("*", {ref("y"), num(2)}), "E1"),
                        eq("w", app("+", {ref("z"), ref("y")}), "E1")}));
  EXPECT_EQ(s.solve(&data), 0);
  for (const char* name : {"y", "z", "w"}) {
    vec* v = data.findVariable(name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->getSize(), 3) << name;
    EXPECT_EQ(items(v->getDependencies()), (std::vector<std::string>{"x"})) << name;
  }
  // The last point of w is 2 * y + y = 18, so y ends on 6: index 1 picked the second half of m,
  // the values 4, 5, 6.
  EXPECT_EQ(data.findVariable("w")->get(2), std::complex<double>(18.0));
}

TEST_F(SolverTest, CheckErrorsStoreNothing) {
  data.addDependency(sweep("x", 3, 1));
  s.setEquations(chain({eq("Export", ref("yes"), "E1"), eq("z", ref("undefined"), "E1"),
                        eq("w", num(1), "E1")}));
  log_capture log;
  EXPECT_EQ(s.solve(&data), -1);
  EXPECT_EQ(log.error(), "checker error, undefined variable `undefined' in equation `z'\n");
  EXPECT_EQ(data.countDependencies(), 1);
  EXPECT_EQ(data.countVariables(), 0);
  // "w" is valid by itself, but one failing equation stops the pass before anything is evaluated.
  EXPECT_EQ(find("w")->evaluated, 0);
  EXPECT_EQ(find("Export"), nullptr);  // the solver's list follows the check
}

TEST_F(SolverTest, EvaluationCountsAndReportsEveryEquation) {
  s.setEquations(chain({eq("a", num(1)), eq("b", app("+", {ref("a"), num(1)}))}));
  EXPECT_EQ(s.solve(nullptr), 0);
  EXPECT_EQ(c.getDouble("b"), 2.0);
  s.evaluate();
  // solve made the first evaluation and the direct call the second.
  EXPECT_EQ(find("b")->evaluated, 2);
  find("a")->skip = 1;
  s.evaluate();
  // A skipped equation keeps its count and its result, while "b", which reads it, is still
  // evaluated.
  EXPECT_EQ(find("a")->evaluated, 2);
  EXPECT_EQ(find("b")->evaluated, 3);
}

TEST_F(SolverTest, GeneratedEquations) {
  vec axis(3, 1.0);
  node* g = s.addGeneratedEquation(&axis, "Interpolate");
  EXPECT_STREQ(static_cast<assignment*>(g)->name, "Interpolate.0001");
  EXPECT_STREQ(g->getInstance(), "#generated");
  EXPECT_EQ(g->output, 1);
  EXPECT_EQ(g->getType(), TAG_VECTOR);
  ASSERT_NE(g->getResult(), nullptr);
  // The result must be a copy: the axis lives on the test's stack, and the copy takes the
  // equation's name.
  EXPECT_NE(g->getResult()->value.v, &axis);
  EXPECT_STREQ(g->getResult()->value.v->getName(), "Interpolate.0001");
  EXPECT_EQ(g->getDependencies()->length(), 0);
  EXPECT_EQ(s.getEquations(), g);
  // The first call took number 1 and this loop takes 2 to 9999, so the call after it gets 10000,
  // the first number too wide for four digits.
  for (int i = 2; i < 10000; i++) s.addGeneratedEquation(&axis, "Interpolate");
  g = s.addGeneratedEquation(&axis, "Interpolate");
  EXPECT_STREQ(static_cast<assignment*>(g)->name, "Interpolate.10000");
  EXPECT_FALSE(checker::isGenerated(static_cast<assignment*>(g)->name));
  // the next pass computes its axes anew: the old generated equations leave the list
  s.evaluate();
  // Even the equation numbered 10000 leaves, although isGenerated does not recognise its name.
  EXPECT_EQ(s.getEquations(), nullptr);
  // The counter is not reset when the equations go, so later names do not repeat earlier ones.
  EXPECT_EQ(s.getGeneratedCount(), 10000);
}

TEST_F(SolverTest, DataVectorsAndSizes) {
  data.addDependency(sweep("x", 4, 1));
  data.addVariable(dependent("y", 4, 1, "x"));
  s.setEquations(chain({eq("v", values({1.0, 2.0, 3.0})), eq("d", num(1))}));
  // Evaluates the equations directly, since solve would also check in data; the dataset must stay
  // unknown to the solver until setData below.
  for (node* n = s.getEquations(); n; n = n->getNext()) n->evaluate();
  char x[] = "x", y[] = "y", v[] = "v", d[] = "d", none[] = "none";
  EXPECT_EQ(s.getDataVector(v), find("v")->getResult()->value.v);
  EXPECT_EQ(s.getDataVector(x), nullptr);
  EXPECT_EQ(s.getDataVector(d), nullptr);  // not a vector result
  EXPECT_EQ(s.getDataVector(none), nullptr);
  s.setData(&data);
  EXPECT_EQ(s.getDataVector(x), data.findDependency("x"));
  EXPECT_EQ(s.getDataVector(y), data.findVariable("y"));
  EXPECT_EQ(s.getDataVector(v), find("v")->getResult()->value.v);
  EXPECT_EQ(s.getDataSize(v), 3);
  EXPECT_EQ(s.getDataSize(d), 1);
  // A name that is found nowhere counts as size 1, which leaves a product of sizes unchanged.
  EXPECT_EQ(s.getDataSize(none), 1);
  tevo::strlist* names = list_of({"v", "v", "d"});
  // The repeated name counts twice and the single value as 1: 3 * 3 * 1 = 9.
  EXPECT_EQ(s.getDependencySize(names, 0), 9);
  EXPECT_EQ(s.getDependencySize(names, 2), 3);
  EXPECT_EQ(s.getDependencySize(nullptr, 0), 1);
  // dataSize looks at dataset vectors only. "v" and "d" are equation results, so the product stays
  // 1.
  EXPECT_EQ(s.dataSize(names), 1);
  delete names;
  tevo::strlist* both = list_of({"x", "y", "unknown"});
  // x and y have 4 points each, giving 4 * 4 = 16; the unknown name adds nothing.
  EXPECT_EQ(s.dataSize(both), 16);
  delete both;
}

TEST_F(SolverTest, DataDependenciesFollowInputsPreparedAndDropped) {
  assignment* a = eq("a", values({1.0, 2.0}));
  assignment* b = eq("b", ref("a"));
  s.setEquations(chain({a, b}));
  c.setEquations(s.getEquations());
  // Without solve the test has to run this itself, before collectDataDependencies can follow b's
  // reference to a.
  c.collectDependencies();
  set_data(a, {"x"});
  a->evaluate();
  // Dependencies can sit on the equation and on its result; b must see the y that only the result
  // names, and x just once.
  set_data(a->getResult(), {"x", "y"});
  b->evaluate();
  tevo::strlist* deps = s.collectDataDependencies(b);
  EXPECT_EQ(items(deps), (std::vector<std::string>{"x", "y"}));
  delete deps;
  char y[] = "y", g[] = "g.0001";
  a->getResult()->addDropDependencies(y);
  a->getResult()->addPrepDependencies(g);
  deps = s.collectDataDependencies(b);
  // Dropping y and preparing g.0001 on a's result changes what b inherits, with the prepared name
  // in front.
  EXPECT_EQ(items(deps), (std::vector<std::string>{"g.0001", "x"}));
  delete deps;
  a->getResult()->hasPrepDependencies = 1;
  deps = s.collectDataDependencies(a);  // own prepared list only, less what it drops
  EXPECT_EQ(items(deps), (std::vector<std::string>{"g.0001"}));
  delete deps;
  assignment* lone = eq("lone", num(1));
  lone->evaluate();
  // An equation without data dependencies gives null, not an empty list. "lone" was never chained
  // into the solver's list, so the test deletes it.
  EXPECT_EQ(s.collectDataDependencies(lone), nullptr);
  delete lone;
}

} // namespace
