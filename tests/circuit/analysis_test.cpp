// The analysis base: children, sweeps from the analysis's own properties, result vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "circuit/analysis.h"
#include "data/dataset.h"
#include "equations/equation.h"
#include "data/strlist.h"
#include "data/sweep.h"
#include "data/variable.h"
#include "data/vector.h"

namespace {

using tevo::analysis;

// Flattens the child list into a vector in list order, so one comparison checks both content and
// order. A null list and an empty list both come back empty, so tests that need to tell them apart
// look at getAnalysis() directly.
std::vector<analysis*> children(const analysis& a) {
  if (!a.getAnalysis()) return {};
  return std::vector<analysis*>(a.getAnalysis()->begin(), a.getAnalysis()->end());
}

TEST(Analysis, Defaults) {
  analysis a("DC1");
  EXPECT_STREQ(a.getName(), "DC1");
  EXPECT_EQ(a.getType(), tevo::ANALYSIS_UNKNOWN);
  EXPECT_EQ(a.getNet(), nullptr);
  EXPECT_EQ(a.getData(), nullptr);
  EXPECT_EQ(a.getEnv(), nullptr);
  EXPECT_EQ(a.getAnalysis(), nullptr);
  EXPECT_TRUE(a.getProgress());
  EXPECT_FALSE(a.isExternal());
  // The three base steps return 0 even though net, data and environment are all still null.
  EXPECT_EQ(a.initialize(), 0);
  EXPECT_EQ(a.solve(), 0);
  EXPECT_EQ(a.cleanup(), 0);
}

TEST(Analysis, ChildrenAreAddedAtTheFrontAndRemovedEverywhere) {
  analysis parent, a("a"), b("b");
  parent.delAnalysis(&a);  // no list yet: nothing happens
  EXPECT_EQ(parent.getAnalysis(), nullptr);
  parent.addAnalysis(&a);
  parent.addAnalysis(&b);
  EXPECT_EQ(children(parent), (std::vector<analysis*>{&b, &a}));
  // The list is now a, b, a. The single delAnalysis call has to remove both entries for a, which
  // leaves only b.
  parent.addAnalysis(&a);
  parent.delAnalysis(&a);
  EXPECT_EQ(children(parent), (std::vector<analysis*>{&b}));
}

TEST(Analysis, CopiesHaveTheirOwnListAndNobodyDeletesChildren) {
  auto child = std::make_unique<analysis>("child");
  auto parent = std::make_unique<analysis>("parent");
  parent->addAnalysis(child.get());
  parent->setProgress(false);
  // The copy gets its own list object holding the same child pointer, so removing the child from
  // the copy must leave the parent's list as it was.
  analysis copy(*parent);
  EXPECT_STREQ(copy.getName(), "parent");
  EXPECT_FALSE(copy.getProgress());
  EXPECT_NE(copy.getAnalysis(), parent->getAnalysis());
  copy.delAnalysis(child.get());
  EXPECT_EQ(children(*parent), (std::vector<analysis*>{child.get()}));
  // The child is still owned by its unique_ptr here. A parent that deleted its children would make
  // the next read a use after free and the child would later be freed twice.
  parent.reset();
  EXPECT_STREQ(child->getName(), "child");  // still alive

  // setAnalysis hands the old list back to the caller.
  analysis a;
  a.addAnalysis(child.get());
  // Takes ownership of the first list before it is replaced. This holds only while setAnalysis
  // leaves the old list undeleted; otherwise the size check below would read freed memory.
  std::unique_ptr<tevo::analysis_list> old(a.getAnalysis());
  a.setAnalysis(new tevo::analysis_list{child.get(), child.get()});
  EXPECT_EQ(children(a).size(), 2u);
  EXPECT_EQ(old->size(), 1u);
}

// An analysis with the given sweep properties; Values given as a vector when list is not empty.
struct sweep_case {
  // Null leaves the Type property unset.
  const char* type;
  double start, stop, points, value;
  std::vector<std::complex<double>> list;
  std::vector<double> expected;  // empty: no sweep
};

class SweepOf : public ::testing::TestWithParam<sweep_case> {};

TEST_P(SweepOf, Properties) {
  const sweep_case& p = GetParam();
  analysis a("SW1");
  if (p.type) a.addProperty("Type", p.type);
  a.addProperty("Start", p.start);
  a.addProperty("Stop", p.stop);
  a.addProperty("Points", p.points);
  tevo::eqn::constant values(tevo::eqn::TAG_VECTOR);
  // The property gets a pointer to var, and var a pointer to values, so both are locals of the
  // test body and last through createSweep and next().
  values.value.v = new tevo::vector();
  for (auto z : p.list) values.value.v->add(z);
  tevo::variable var("values");
  var.setConstant(&values);
  if (p.list.empty())
    a.addProperty("Values", p.value);
  else
    a.addProperty("Values", &var);

  std::unique_ptr<tevo::sweep> s(a.createSweep("frequency"));
  if (p.expected.empty()) {
    EXPECT_EQ(s, nullptr);
    return;
  }
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->getName(), "frequency");
  ASSERT_EQ(s->getSize(), (int)p.expected.size());
  // The tolerance is relative, so an expected 0 must be hit exactly, as in the middle of the sweep
  // from -1e308 to 1e308.
  for (int i = 0; i < s->getSize(); i++)
    EXPECT_NEAR(s->get(i), p.expected[i], 1e-12 * std::abs(p.expected[i])) << i;
  // A one-point sweep reads its parent's "Values": the parent is this analysis.
  if (s->getSize() == 1) {
    EXPECT_EQ(s->next(), a.getPropertyDouble("Values"));
  }
}

// Log points are evenly spaced in the exponent: 1e-300 to 1e30 in 5 points is 330 decades over 4
// steps, 82.5 each, so the second point is 10^-217.5. The ratio of those ends, 1e330, and the
// linear span 2e308 both exceed the range of a double, so neither can be formed directly. Complex
// list entries contribute their real part: {1, 2} gives 1. Type names match exactly, so "Lin" and
// "linear" give no sweep.
INSTANTIATE_TEST_SUITE_P(
    Analysis, SweepOf,
    ::testing::Values(
        sweep_case{"lin", 1, 10, 10, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        sweep_case{"log", 1, 1000, 4, 0, {}, {1, 10, 100, 1000}},
        // finite ends give finite points, whatever the span or the magnitude of the ends
        sweep_case{"log", 1e-300, 1e30, 5, 0, {},
                   {1e-300, std::pow(10.0, -217.5), 1e-135, std::pow(10.0, -52.5), 1e30}},
        sweep_case{"log", -1e30, -1e-300, 3, 0, {}, {-1e30, -1e-135, -1e-300}},
        sweep_case{"log", 1e-200, 1e-199, 2, 0, {}, {1e-200, 1e-199}},
        sweep_case{"lin", -1e308, 1e308, 3, 0, {}, {-1e308, 0, 1e308}},
        // a point that is no number (a list given as a variable) makes no sweep
        sweep_case{"list", 0, 0, 0, 0, {{1, 0}, {NAN, 0}}, {}},
        sweep_case{"const", 0, 0, 0, 5, {}, {5}},
        sweep_case{"list", 0, 0, 0, 0, {{1, 2}, {-3, 4}, {0.5, 0}}, {1, -3, 0.5}},
        sweep_case{"Lin", 1, 10, 10, 0, {}, {}},
        sweep_case{"linear", 1, 10, 10, 0, {}, {}},
        sweep_case{nullptr, 1, 10, 10, 0, {}, {}}));

TEST(Analysis, ListSweepWithoutAVectorIsEmpty) {
  analysis a;
  a.addProperty("Type", "list");
  // A scalar where a list is expected still yields a sweep object, with no points, unlike an
  // unknown type, which yields null.
  a.addProperty("Values", 3.0);
  std::unique_ptr<tevo::sweep> s(a.createSweep("x"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getSize(), 0);
}

TEST(Analysis, SaveVariableBuildsOneVectorPerName) {
  tevo::dataset data;
  analysis a("AC1");
  a.setData(&data);
  tevo::vector frequency("frequency"), time("time");
  for (int i = 0; i < 3; i++) a.saveVariable("out.v", std::complex<double>(i, -i), &frequency);
  // Same name, so the value is appended as the fourth element. The dependency was fixed by the
  // first call, and "time" is not added to it.
  a.saveVariable("out.v", 7.0, &time);
  a.saveVariable("in.v", 1.0, nullptr);

  tevo::vector* v = data.findVariable("out.v");
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->getSize(), 4);
  for (int i = 0; i < 3; i++) EXPECT_EQ(v->get(i), std::complex<double>(i, -i));
  EXPECT_EQ(v->get(3), 7.0);
  ASSERT_NE(v->getDependencies(), nullptr);
  EXPECT_EQ(v->getDependencies()->length(), 1);
  EXPECT_STREQ(v->getDependencies()->get(0), "frequency");
  EXPECT_STREQ(v->getOrigin(), "AC1");
  EXPECT_EQ(data.findDependency("frequency"), nullptr);  // the dependency is not stored

  tevo::vector* w = data.findVariable("in.v");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getSize(), 1);
  // Either form of having no dependencies is accepted.
  EXPECT_TRUE(w->getDependencies() == nullptr || w->getDependencies()->length() == 0);

  analysis none;
  none.saveVariable("x", 1.0, nullptr);  // without a dataset: nothing to store into
}

} // namespace
