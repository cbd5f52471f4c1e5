// A model's couplings: the node pairs an instance reports coupled for each declaration, results
// on the sparse path that do not change when the uncoupled entries leave the system, and the
// failure of an evaluation that writes outside its couplings, in DC and in the transient.
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/vector.h"
#include "frame_testmodel.h"
#include "models_support.h"
#include "netlist_run.h"
#include "solver_path.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

// a (0), b (1), i (2); the noise sources between i and b and from i to ground couple i and b
// whatever the declaration. A new instance for each declaration, and one instance set up again
// after each change of its declaration (in both orders), which must not keep the couplings of
// its set-up before.
TEST(FrameCouplings, PairsOfEachDeclaration) {
  struct declaration {
    int couple;
    bool ab, ai, ib;
  };
  const std::vector<declaration> rows = {
      {0, true, true, true},     // none declared: every pair
      {1, false, true, true},    // {a, i}
      {2, false, false, true},   // {i, b}
      {3, true, false, true},    // {a, b}
  };
  auto expectPairs = [](frametest& m, const declaration& r) {
    const bool want[3][3] = {{true, r.ab, r.ai}, {r.ab, true, r.ib}, {r.ai, r.ib, true}};
    for (int x = 0; x < 3; x++)
      for (int y = 0; y < 3; y++) EXPECT_EQ(want[x][y], m.coupled(x, y)) << x << ", " << y;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("Couple " + std::to_string(r.couple));
    auto m = make<frametest>({{"Couple", r.couple}});
    m->initDC();
    expectPairs(*m, r);
  }
  auto again = make<frametest>({{"Couple", 0}});
  for (const auto& order : {rows, std::vector<declaration>(rows.rbegin(), rows.rend())})
    for (const auto& r : order) {
      SCOPED_TRACE("again, Couple " + std::to_string(r.couple));
      again->setProperty("Couple", (double)r.couple);
      again->initDC();
      expectPairs(*again, r);
    }
}

// A chain of instances, each with both terminals off ground, on the sparse path: with the
// couplings {a, i} the entries between a and b leave the system, and DC, AC with noise and the
// transient give the results of the full blocks.
TEST(FrameCouplings, ResultsOfTheFullBlocksOnTheSparsePath) {
  tevo_test::solver_path sparse(true);
  const int stages = 6;
  auto netlist = [&](int couple, const std::string& drive, const std::string& analyses) {
    std::string text = drive + "R:Rin in n0 R=\"100\"\nR:Rout n" + std::to_string(stages) +
                       " gnd R=\"200\"\n";
    for (int k = 0; k < stages; k++)
      text += line(frametest::definition(), "X" + std::to_string(k),
                   {"n" + std::to_string(k), "n" + std::to_string(k + 1)},
                   {{"Gs", 2e-3}, {"G", 1e-3}, {"G3", 4e-4}, {"C", 1e-9}, {"C3", 2e-10},
                    {"Is", 1e-14}, {"Pw", 3e-22}, {"Kf", 1e-18}, {"Couple", couple}});
    return text + analyses;
  };
  const struct {
    const char* what;
    std::string drive, analyses;
    std::vector<std::string> results;
  } rows[] = {
      {"DC and AC with noise", "Vdc:V2 in m U=\"1\"\nVac:V1 m gnd U=\"1\" f=\"1k\"\n",
       ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[10; 1e4; 1e6]\" Noise=\"yes\"\n",
       {"n3.V", "n3.v", "n3.vn", "n5.vn"}},
      {"transient",
       "Vpulse:V1 in gnd U1=\"0\" U2=\"2\" T1=\"1u\" T2=\"1\" Tr=\"100n\" Tf=\"100n\"\n",
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"5u\" Points=\"51\"\n", {"n2.Vt", "n6.Vt"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run full(registerWithFrameTest), coupled(registerWithFrameTest);
    ASSERT_TRUE(full.run(netlist(0, r.drive, r.analyses))) << full.error();
    ASSERT_EQ(0, full.status()) << full.error();
    ASSERT_TRUE(coupled.run(netlist(1, r.drive, r.analyses))) << coupled.error();
    ASSERT_EQ(0, coupled.status()) << coupled.error();
    for (const std::string& name : r.results) {
      auto want = full.values(name), got = coupled.values(name);
      ASSERT_FALSE(want.empty()) << name;
      ASSERT_EQ(want.size(), got.size()) << name;
      double size = 0;
      for (const auto& v : want) size = std::max(size, std::abs(v));
      ASSERT_GT(size, 0.0) << name;
      for (std::size_t k = 0; k < want.size(); k++)
        EXPECT_NEAR(0.0, std::abs(want[k] - got[k]), 1e-12 * size) << name << "[" << k << "]";
    }
  }
}

// Couplings narrower than what an evaluation writes: the current from a to i under {i, b}
// (static Jacobian, in DC); the capacitance of form 5 between b and a under {a, i}, in DC at
// V(a, i) != 0 (dynamic Jacobian) and in a transient from 0, where it appears only once the
// step has moved V(a, i). The DC evaluations form the dynamic Jacobian only where a small-signal
// analysis follows: alone, the DC analysis never writes the capacitance's entry.
TEST(FrameCouplings, AnEntryOutsideTheCouplingsFailsTheAnalysis) {
  const struct {
    const char* what;
    int couple, form;
    std::string drive, analysis, entry;
  } rows[] = {
      {"static, DC", 2, 0, "Vdc:V1 a gnd U=\"1\"\n", ".DC:DC1\n", "of `a' by `_X1#i'"},
      {"dynamic, DC before AC", 1, 5, "Vdc:V1 a gnd U=\"1\"\n",
       ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1e3]\"\n", "of `b' by `a'"},
      {"dynamic, DC alone", 1, 5, "Vdc:V1 a gnd U=\"1\"\n", ".DC:DC1\n", ""},
      {"capacitance, transient", 1, 5,
       "Vpulse:V1 a gnd U1=\"0\" U2=\"1\" T1=\"1u\" T2=\"1\" Tr=\"100n\" Tf=\"100n\"\n",
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"3u\" Points=\"31\"\n", "of `b' by `a'"},
  };
  for (bool onSparse : {false, true})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (onSparse ? ", sparse" : ", dense"));
      tevo_test::solver_path path(onSparse);
      netlist_run run(registerWithFrameTest);
      const std::string text =
          r.drive + "R:R1 b gnd R=\"1k\"\n" +
          line(frametest::definition(), "X1", {"a", "b"},
               {{"C", 0}, {"C3", 1e-9}, {"Form", r.form}, {"Couple", r.couple}}) +
          r.analysis;
      ASSERT_TRUE(run.run(text)) << run.error();
      if (r.entry.empty()) {
        EXPECT_EQ(0, run.status()) << run.error();
        EXPECT_EQ(std::string::npos, run.error().find("lies outside")) << run.error();
        continue;
      }
      EXPECT_NE(0, run.status());
      EXPECT_NE(std::string::npos,
                run.error().find("ERROR: FrameTest `X1': the Jacobian entry " + r.entry +
                                 " lies outside the couplings of its model"))
          << run.error();
    }
}

} // namespace
} // namespace models_test
