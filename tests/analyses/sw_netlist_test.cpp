// Parameter sweeps run from netlists: the four kinds of points over a DC divider, nested sweeps
// over an AC analysis with the dependency order of their results, the DC analysis placed under a
// sweep, the progress bar of the top-level sweep only, and the checks of the "SW" record.
// Units: volts, ohms, farads, hertz.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "circuit/analysis.h"
#include "data/dataset.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "netlist_run.h"
#include "data/strlist.h"
#include "data/vector.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::netlist_run;

// 1 V over R1 = 1k and R2 = Rx: out.V = Rx / (1k + Rx).
const std::string divider = "Vdc:V1 in gnd U=\"1\"\n"
                            "R:R1 in out R=\"1k\"\n"
                            "R:R2 out gnd R=\"Rx\"\n"
                            ".DC:DC1\n";

std::vector<std::string> dependencies(const tevo::vector* v) {
  std::vector<std::string> out;
  if (tevo::strlist* d = v ? v->getDependencies() : nullptr)
    for (int i = 0; i < d->length(); i++) out.push_back(d->get(i));
  return out;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); i++)
    EXPECT_NEAR(got[i], want[i], 1e-12 * std::fabs(want[i])) << "index " << i;
}

// The lines of text that start with prefix, newlines kept.
std::string linesOf(const std::string& text, const std::string& prefix) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(at, prefix.size(), prefix) == 0) out += text.substr(at, end - at);
    at = end;
  }
  return out;
}

struct kind_row {
  const char* sweep;  // the properties after `.SW:SW1 Sim="DC1" Param="Rx" '
  std::vector<double> points;
};

TEST(SweepNetlist, EveryKindRunsTheDividerOncePerPoint) {
  const kind_row rows[] = {
      {"Type=\"list\" Values=\"[1k; 2k; 3k]\"", {1000, 2000, 3000}},
      {"Type=\"lin\" Start=\"5\" Stop=\"50\" Points=\"5\"", {5, 16.25, 27.5, 38.75, 50}},
      {"Type=\"log\" Start=\"10\" Stop=\"10k\" Points=\"4\"", {10, 100, 1000, 10000}},
      {"Type=\"const\" Values=\"[2k]\"", {2000}},
      // ends and counts that equations give are their numbers, not the 0 of a variable unsolved
      {"Type=\"lin\" Start=\"S0\" Stop=\"2k\" Points=\"PP\"\nEqn:E1 S0=\"1k\" PP=\"3\"",
       {1000, 1500, 2000}},
      {"Type=\"log\" Start=\"10\" Stop=\"S1\" Points=\"PP\"\nEqn:E1 S1=\"10^3\" PP=\"2+1\"",
       {10, 100, 1000}},
  };
  for (const kind_row& r : rows) {
    SCOPED_TRACE(r.sweep);
    netlist_run n;
    ASSERT_TRUE(n.run(divider + ".SW:SW1 Sim=\"DC1\" Param=\"Rx\" " + r.sweep + "\n")) << n.error();
    EXPECT_EQ(n.status(), 0);
    EXPECT_EQ(n.error(), "");

    expectNear(n.real("Rx"), r.points);
    ASSERT_NE(n.find("Rx"), nullptr);
    EXPECT_STREQ(n.find("Rx")->getOrigin(), "SW1");
    std::vector<double> out;
    std::string notes;
    for (double p : r.points) {
      out.push_back(p / (1000 + p));
      char line[128];
      std::snprintf(line, sizeof line, "NOTIFY: SW1: running netlist for Rx = %g\n", p);
      notes += line;
    }
    expectNear(n.real("out.V"), out);
    EXPECT_EQ(dependencies(n.find("out.V")), std::vector<std::string>{"Rx"});
    EXPECT_EQ(linesOf(n.output(), "NOTIFY: SW1:"), notes);
  }
}

TEST(SweepNetlist, PropertiesSeeTheVariableThroughEquations) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 in gnd U=\"1\"\n"
                    "R:R1 in out R=\"1k\"\n"
                    "R:R2 out gnd R=\"Rh\"\n"
                    "Eqn:E1 Rh=\"Rx*2+1000\"\n"
                    ".DC:DC1\n"
                    ".SW:SW1 Sim=\"DC1\" Param=\"Rx\" Type=\"list\" Values=\"[1k; 2k]\"\n"))
      << n.error();
  EXPECT_EQ(n.status(), 0);
  expectNear(n.real("out.V"), {3000.0 / 4000, 5000.0 / 6000});
}

// The components read their values in the init stages, which every run of a swept analysis
// repeats: each kind of swept value still reaches the results, at each sweep point.
TEST(SweepNetlist, SweptComponentValuesTakeEffect) {
  const double w = 2 * 3.141592653589793 * 1e3;  // the AC and transient sources' 1 kHz
  struct row {
    const char* what;
    std::string netlist;  // over the variable X, analysis A1
    const char* result;
    double x1, x2;
    std::function<double(double)> magnitude;  // of the run's last value, at X
    double tolerance;                         // relative
  } rows[] = {
      {"Vdc U", "Vdc:V1 in gnd U=\"X\"\nR:R1 in gnd R=\"1k\"\n.DC:A1\n", "in.V", 1, 3,
       [](double x) { return x; }, 1e-12},
      {"Idc I", "Idc:I1 gnd out I=\"X\"\nR:R1 out gnd R=\"1k\"\n.DC:A1\n", "out.V", 1e-3, 2e-3,
       [](double x) { return 1e3 * x; }, 1e-12},
      {"VCVS G",
       "Vdc:V1 in gnd U=\"1\"\nVCVS:E1 in out gnd gnd G=\"X\"\nR:RL out gnd R=\"1k\"\n.DC:A1\n",
       "out.V", 2, 5, [](double x) { return x; }, 1e-12},
      {"C in AC",
       "Vac:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"X\"\n"
       ".AC:A1 Type=\"const\" Values=\"[1k]\"\n",
       "out.v", 1e-7, 3e-7, [w](double x) { return 1 / std::hypot(1.0, w * 1e3 * x); }, 1e-12},
      {"L in AC",
       "Vac:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nL:L1 out gnd L=\"X\"\n"
       ".AC:A1 Type=\"const\" Values=\"[1k]\"\n",
       "out.v", 0.1, 0.3, [w](double x) { return w * x / std::hypot(1e3, w * x); }, 1e-12},
      {"Vac U in TR",
       "Vac:V1 in gnd U=\"X\" f=\"1k\"\nR:R1 in gnd R=\"1k\"\n"
       ".TR:A1 Type=\"lin\" Start=\"0\" Stop=\"0.25m\" Points=\"2\"\n",
       "in.Vt", 1, 2, [](double x) { return x; }, 1e-9},
      {"Vpulse U2 in TR",
       "Vpulse:V1 in gnd U1=\"0\" U2=\"X\" T1=\"0\" T2=\"1\" Tr=\"1n\" Tf=\"1n\"\n"
       "R:R1 in gnd R=\"1k\"\n.TR:A1 Type=\"lin\" Start=\"0\" Stop=\"0.25m\" Points=\"2\"\n",
       "in.Vt", 1, 2, [](double x) { return x; }, 1e-9},
      {"C in TR",
       "C:C1 out gnd C=\"X\" V=\"1\"\nR:R1 out gnd R=\"1k\"\n"
       ".TR:A1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"2\"\n",
       "out.Vt", 1e-6, 2e-6, [](double x) { return std::exp(-1e-3 / (1e3 * x)); }, 1e-3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    char sweep[128];
    std::snprintf(sweep, sizeof sweep,
                  ".SW:SW1 Sim=\"A1\" Param=\"X\" Type=\"list\" Values=\"[%g; %g]\"\n", r.x1,
                  r.x2);
    ASSERT_TRUE(n.run(r.netlist + sweep)) << n.error();
    EXPECT_EQ(n.status(), 0) << n.error();
    tevo::vector* v = n.find(r.result);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->getSize() % 2, 0);
    int perRun = v->getSize() / 2;
    for (int run = 0; run < 2; run++) {
      double want = r.magnitude(run ? r.x2 : r.x1);
      EXPECT_NEAR(std::abs(v->get(run * perRun + perRun - 1)), want, r.tolerance * want) << run;
    }
  }
}

// V1 (AC, 1 V) - R1 = Ry - out - (R2 = Rx parallel to C1 = 1u) - gnd, and a DC divider 1k / Rx
// beside it; SW2 sweeps SW1 over Ry, SW1 sweeps AC1 over Rx.
const std::string nested = "Vac:V1 in gnd U=\"1\"\n"
                           "R:R1 in out R=\"Ry\"\n"
                           "R:R2 out gnd R=\"Rx\"\n"
                           "C:C1 out gnd C=\"1u\"\n"
                           "Vdc:V2 a gnd U=\"1\"\n"
                           "R:R3 a b R=\"1k\"\n"
                           "R:R4 b gnd R=\"Rx\"\n"
                           ".DC:DC1\n"
                           ".AC:AC1 Type=\"list\" Values=\"[100; 1k]\"\n"
                           ".SW:SW1 Sim=\"AC1\" Param=\"Rx\" Type=\"list\" Values=\"[1k; 2k]\"\n"
                           ".SW:SW2 Sim=\"SW1\" Param=\"Ry\" Type=\"lin\" Start=\"100\" "
                           "Stop=\"300\" Points=\"3\"\n";

TEST(SweepNetlist, NestedSweepsOverAcGiveEveryResultAllItsVariables) {
  const double freqs[] = {100, 1000}, rx[] = {1000, 2000}, ry[] = {100, 200, 300};
  netlist_run n;
  ASSERT_TRUE(n.run(nested)) << n.error();
  EXPECT_EQ(n.status(), 0);
  EXPECT_EQ(n.error(), "");

  // Each axis is recorded once, although the inner analyses run once per outer point.
  expectNear(n.real("acfrequency"), {100, 1000});
  expectNear(n.real("Rx"), {1000, 2000});
  expectNear(n.real("Ry"), {100, 200, 300});

  tevo::vector* v = n.find("out.v");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(dependencies(v), (std::vector<std::string>{"acfrequency", "Rx", "Ry"}));
  ASSERT_EQ(v->getSize(), 12);
  int i = 0;
  for (double y : ry)
    for (double x : rx)
      for (double f : freqs) {
        cplx z = 1.0 / (1.0 / x + cplx(0, 2 * M_PI * f * 1e-6));
        cplx want = z / (y + z);
        EXPECT_NEAR(std::abs(v->get(i) - want), 0, 1e-12) << "point " << i;
        i++;
      }

  // The DC analysis runs under the inner sweep, so its results follow both variables too.
  tevo::vector* dc = n.find("b.V");
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dependencies(dc), (std::vector<std::string>{"Rx", "Ry"}));
  std::vector<double> want;
  for (int k = 0; k < 3; k++)
    for (double x : rx) want.push_back(x / (1000 + x));
  expectNear(n.real("b.V"), want);
}

TEST(SweepNetlist, DcAnalysisRunsFirstUnderTheSweepOfAnotherAnalysis) {
  netlist_run n;
  ASSERT_TRUE(n.run(nested)) << n.error();
  tevo::net* net = n.net();
  ASSERT_EQ(net->getActions()->size(), 1u);
  tevo::analysis* sw2 = net->getActions()->front();
  EXPECT_STREQ(sw2->getName(), "SW2");
  ASSERT_NE(sw2->getAnalysis(), nullptr);
  ASSERT_EQ(sw2->getAnalysis()->size(), 1u);
  tevo::analysis* sw1 = sw2->getAnalysis()->front();
  EXPECT_STREQ(sw1->getName(), "SW1");
  ASSERT_NE(sw1->getAnalysis(), nullptr);
  std::vector<std::string> children;
  for (tevo::analysis* a : *sw1->getAnalysis()) children.push_back(a->getName());
  EXPECT_EQ(children, (std::vector<std::string>{"DC1", "AC1"}));
}

// The percentages of every progress bar drawn in the status text.
std::vector<std::string> bars(const std::string& text) {
  std::vector<std::string> out;
  std::regex bar("\\] ([0-9.]+)%");
  for (auto m = std::sregex_iterator(text.begin(), text.end(), bar); m != std::sregex_iterator();
       ++m)
    out.push_back((*m)[1]);
  return out;
}

TEST(SweepNetlist, OnlyTheTopLevelSweepDrawsAProgressBar) {
  progressbar_enable = 1;
  netlist_run n;
  bool ran = n.run(nested);
  progressbar_enable = 0;
  ASSERT_TRUE(ran) << n.error();
  // SW2 has three points, and the full bar once they are done; SW1 (two points) and AC1 (two
  // frequencies) would draw 50.00 as well.
  EXPECT_EQ(bars(n.output()), (std::vector<std::string>{"0.00", "33.33", "66.67", "100.00"}));
  tevo::analysis* sw2 = n.net()->getActions()->front();
  EXPECT_TRUE(sw2->getProgress());
  for (tevo::analysis* a : *sw2->getAnalysis()) EXPECT_FALSE(a->getProgress()) << a->getName();
}

struct check_row {
  const char* sweep;    // the properties after `.SW:SW1 Sim="DC1" '
  const char* message;  // part of what the checker reports
};

TEST(SweepNetlist, TheCheckerRefusesBadSweeps) {
  const check_row rows[] = {
      {"Param=\"Rx\" Type=\"cubic\" Start=\"1\" Stop=\"2\" Points=\"2\"",
       "value of `Type' (cubic) needs to be in"},
      {"Param=\"Rx\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"1\"",
       "value of `Points' (1) is out of range"},
      {"Param=\"Rx\" Type=\"lin\" Start=\"1\" Stop=\"2\"",
       "required property `Points' not found in `SW:SW1'"},
      {"Param=\"Rx\" Type=\"list\"", "required property `Values' not found in `SW:SW1'"},
      {"Param=\"Rx\" Type=\"const\" Values=\"[1k; 2k]\"",
       "value of `Values' needs to be a single constant value in `SW:SW1', no lists possible"},
      {"Type=\"list\" Values=\"[1k; 2k]\"", "required property `Param'"},
  };
  for (const check_row& r : rows) {
    SCOPED_TRACE(r.sweep);
    netlist_run n;
    EXPECT_FALSE(n.run(divider + ".SW:SW1 Sim=\"DC1\" " + r.sweep + "\n"));
    EXPECT_NE(n.error().find(r.message), std::string::npos) << n.error();
  }
}

} // namespace
