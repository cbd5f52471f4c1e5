// The net's analyses: look-ups, the ordering of the analysis tree around parameter sweeps and the
// DC analysis, and running the top-level analyses.
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <vector>

#include "circuit/analysis.h"
#include "capture.h"
#include "data/dataset.h"
#include "circuit/net.h"

namespace {

using tevo::analysis;
using tevo::net;

class task : public analysis {
public:
  task(const std::string& name, int kind, std::string* log = nullptr, int result = 0,
       bool external = false)
      : analysis(name), log(log), result(result), external(external) {
    // Set in the body, as a member of the base class cannot stand in this initialiser list.
    type = kind;
  }
  int initialize() override { return note("init"); }
  int solve() override {
    // Throws before the note, so a failed solve leaves no line in the log.
    if (exhausts) throw std::bad_alloc();
    return note("solve");
  }
  int cleanup() override { return note("cleanup"); }
  bool isExternal() override { return external; }

private:
  int note(const char* stage) {
    if (log) *log += std::string(stage) + " " + getName() + "\n";
    return result;
  }
  std::string* log;
  int result;
  bool external;

public:
  bool exhausts = false;  // its solve runs out of memory
};

struct spec {
  const char* name;
  int type;
  const char* sim;  // swept analysis of a sweep
};

// Inserts the analyses in the given order (the net puts each at the front).
void fill(net& n, const std::vector<spec>& specs) {
  // As the net inserts at the front, the last one given comes first: DC1, AC1, SW1 makes the list
  // SW1 AC1 DC1.
  for (const spec& s : specs) {
    task* a = new task(s.name, s.type);
    // The sweep names its analysis by text, so that analysis may be missing or may be the sweep
    // itself.
    if (s.sim) a->addProperty("Sim", s.sim);
    n.insertAnalysis(a);
  }
}

// "A B(C D(E))": the analyses in order, each followed by its children in brackets.
std::string tree(const tevo::analysis_list* l, int depth = 0) {
  std::string out;
  // The depth limit ends the recursion if sweeps should ever contain each other, so a wrong order
  // fails the comparison and does not hang the test.
  if (!l || depth > 8) return out;
  for (analysis* a : *l) {
    if (!out.empty()) out += " ";
    out += a->getName();
    if (a->getAnalysis() && !a->getAnalysis()->empty())
      out += "(" + tree(a->getAnalysis(), depth + 1) + ")";
  }
  return out;
}

const int SW = tevo::ANALYSIS_SWEEP, DC = tevo::ANALYSIS_DC, AC = tevo::ANALYSIS_AC,
          TR = tevo::ANALYSIS_TRANSIENT;

// In the first case the list starts as SW1 AC1 DC1. AC1 moves under the sweep that names it and
// DC1 goes in front of it, giving SW1(DC1 AC1). Sweeps that name each other or themselves are not
// nested.
TEST(NetAnalysis, OrderingBuildsTheSweepTree) {
  struct {
    const char* what;
    std::vector<spec> inserted;
    const char* ordered;
  } cases[] = {
      {"sweep over AC takes the DC analysis",
       {{"DC1", DC, nullptr}, {"AC1", AC, nullptr}, {"SW1", SW, "AC1"}}, "SW1(DC1 AC1)"},
      {"inner sweep first, DC only once",
       {{"DC1", DC, nullptr}, {"SW1", SW, "DC1"}, {"SW2", SW, "SW1"}}, "SW2(SW1(DC1))"},
      {"sweeps naming each other stay",
       {{"SWA", SW, "SWB"}, {"SWB", SW, "SWA"}}, "SWB SWA"},
      {"no DC analysis", {{"AC1", AC, nullptr}, {"SW1", SW, "AC1"}}, "SW1(AC1)"},
      {"DC first at the top level",
       {{"DC1", DC, nullptr}, {"AC1", AC, nullptr}, {"TR1", TR, nullptr}}, "DC1 TR1 AC1"},
      {"one DC analysis under two sweeps",
       {{"DC1", DC, nullptr}, {"AC1", AC, nullptr}, {"TR1", TR, nullptr}, {"SW1", SW, "AC1"},
        {"SW2", SW, "TR1"}},
       "SW1(DC1 AC1) SW2(DC1 TR1)"},
      {"sweep of nothing stays without child",
       {{"DC1", DC, nullptr}, {"SW1", SW, "nothing"}}, "DC1 SW1"},
      {"sweep over a sweep over AC",
       {{"DC1", DC, nullptr}, {"AC1", AC, nullptr}, {"SW1", SW, "AC1"}, {"SW2", SW, "SW1"}},
       "SW2(SW1(DC1 AC1))"},
      {"sweep naming itself", {{"SW1", SW, "SW1"}, {"DC1", DC, nullptr}}, "DC1 SW1"},
  };
  for (const auto& c : cases) {
    // A new net for each case, since ordering rearranges the list for good.
    net n;
    fill(n, c.inserted);
    n.orderAnalysis();
    EXPECT_EQ(tree(n.getActions()), c.ordered) << c.what;
  }
}

TEST(NetAnalysis, Lookups) {
  net n;
  fill(n, {{"DC1", DC, nullptr}, {"AC1", AC, nullptr}, {"SW1", SW, "AC1"}, {"SW2", SW, "SW1"}});
  // Looked up before ordering, while the analyses are still at the top level. Ordering moves the
  // objects and does not copy them, so the pointers stay good for the checks further down.
  analysis* sw1 = n.findAnalysis("SW1");
  analysis* sw2 = n.findAnalysis("SW2");
  ASSERT_NE(sw1, nullptr);
  EXPECT_EQ(n.findAnalysis("sw1"), nullptr);
  EXPECT_EQ(n.findAnalysis(AC), n.findAnalysis("AC1"));
  EXPECT_EQ(n.findAnalysis(TR), nullptr);
  // Before ordering a child is known just by the name in "Sim"; getChildAnalysis turns that name
  // into the analysis.
  EXPECT_STREQ(n.getChild(sw1), "AC1");
  EXPECT_EQ(n.getChild(n.findAnalysis("DC1")), nullptr);
  EXPECT_EQ(n.getChild(nullptr), nullptr);
  EXPECT_EQ(n.getChildAnalysis(sw2), sw1);
  // SW1 sweeps a plain analysis, whereas SW2 sweeps another sweep.
  EXPECT_EQ(n.findSecondOrder(), sw1);

  analysis* ac = n.findAnalysis("AC1");
  analysis* dc = n.findAnalysis("DC1");
  n.orderAnalysis();
  // The tree is now SW2(SW1(DC1 AC1)), so DC1 is found two levels down.
  EXPECT_EQ(n.containsAnalysis(sw2, DC), 1);
  EXPECT_EQ(n.containsAnalysis(sw2, TR), 0);
  // The search covers what lies below an analysis, not the analysis itself.
  EXPECT_EQ(n.containsAnalysis(dc, DC), 0);
  EXPECT_EQ(n.findLastOrder(sw2), dc);  // through SW1 to its first child
  EXPECT_EQ(n.findLastOrder(ac), ac);
  EXPECT_EQ(tree(n.findLastOrderChildren(sw2)), "DC1 AC1");
  EXPECT_EQ(n.findLastOrderChildren(ac), nullptr);
}

TEST(NetAnalysis, RemovedAnalysesStayOwned) {
  net n;
  task* a = new task("AC1", AC);
  n.insertAnalysis(a);
  // The second insertion adds no entry, so one removal empties the list. The test does not delete
  // the analysis, as the net still owns it.
  n.insertAnalysis(a);  // once only
  n.removeAnalysis(a);
  EXPECT_EQ(n.findAnalysis("AC1"), nullptr);
  EXPECT_TRUE(n.getActions()->empty());
  n.setActionNetAll(&n);
}

TEST(NetAnalysis, CopySharesTheAnalysesToRun) {
  net n("top");
  fill(n, {{"DC1", DC, nullptr}});
  net copy(n);
  EXPECT_STREQ(copy.getName(), "top");
  // Both nets hold the same object, so it may be freed just once when the copy and then the
  // original go out of scope.
  EXPECT_EQ(copy.findAnalysis("DC1"), n.findAnalysis("DC1"));
  EXPECT_EQ(copy.getRoot(), nullptr);
}

TEST(NetAnalysis, RunInitialisesSolvesAndCleansUpTheTopLevel) {
  std::string log;
  net n;
  // The results are different powers of two, so the final error value shows whose results went
  // into it.
  task* dc = new task("DC1", DC, &log, 2);
  task* ac = new task("AC1", AC, &log, 1);
  task* sw = new task("SW1", SW, &log, 0);
  sw->addProperty("Sim", "TR1");
  task* tr = new task("TR1", TR, &log, 2);
  task* ext = new task("ETR1", tevo::ANALYSIS_E_TRANSIENT, &log, 8, true);
  // DC1 ends up under the sweep along with TR1, so the top level keeps SW1, ETR1 and AC1.
  for (task* a : {dc, ac, sw, tr, ext}) n.insertAnalysis(a);
  // Starts at 4 to show that the run adds to an earlier error: AC1 brings 1, which gives 5. The 2
  // of DC1 and TR1 and the 8 of ETR1 do not show up.
  int err = 4;
  tevo::dataset* data = n.runAnalysis(err);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(err, 5);  // the sweep's children are run by the sweep, not by the net
  // Each stage goes through the top level before the next stage begins. The external ETR1 keeps
  // its place in the tree but is not run.
  EXPECT_EQ(log, "init SW1\ninit AC1\n"
                 "solve SW1\nsolve AC1\n"
                 "cleanup SW1\ncleanup AC1\n");
  EXPECT_EQ(tree(n.getActions()), "SW1(DC1 TR1) ETR1 AC1");
  for (task* a : {dc, ac, sw, tr}) {
    EXPECT_EQ(a->getData(), data) << a->getName();
    EXPECT_EQ(a->getNet(), &n) << a->getName();
  }
  // The external analysis is not handed the dataset either.
  EXPECT_EQ(ext->getData(), nullptr);

  // a second run hands every analysis, placed under a sweep or not, the new dataset
  int again = 0;
  tevo::dataset* second = n.runAnalysis(again);
  EXPECT_EQ(again, 1);
  for (task* a : {dc, ac, sw, tr}) EXPECT_EQ(a->getData(), second) << a->getName();
  // Each run returns a dataset of its own, which the caller has to delete.
  delete data;
  delete second;
}

// Memory that runs out inside an analysis fails that analysis with a line; the others still run.
TEST(NetAnalysis, AnAnalysisOutOfMemoryFailsAlone) {
  std::string log;
  net n;
  task* ac = new task("AC1", AC, &log, 0);
  task* dc = new task("DC1", DC, &log, 0);
  ac->exhausts = true;
  // Front insertion makes DC1 run first, so the log shows its stages around the failing solve of
  // AC1.
  for (task* a : {ac, dc}) n.insertAnalysis(a);
  int err = 0;
  tevo_test::log_capture capture;
  tevo::dataset* data = n.runAnalysis(err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(capture.error(), "ERROR: AC1: out of memory in solve, analysis failed\n");
  // AC1 has no solve line but is still cleaned up after its failure.
  EXPECT_EQ(log, "init DC1\ninit AC1\nsolve DC1\ncleanup DC1\ncleanup AC1\n");
  delete data;
}

} // namespace
