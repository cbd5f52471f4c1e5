// The DC analysis on nets built in code: a linear divider under every solver name, an exponential
// diode under every convergence aid, the fallback list when nothing converges or when an aid's
// runs converge too slowly, the saving flags and the failure result of a singular system.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "dcac_bench.h"
#include "dcac_circuits.h"
#include "dcac_fallbacks.h"
#include "paced_circuit.h"
#include "analyses/dcsolver.h"
#include "data/exceptionstack.h"

namespace dcac_test {
namespace {

using tevo::dcsolver;
using tevo_test::log_capture;

void buildDivider(bench<dcsolver>& b) {
  b.add(new vsource("V1", "in", "gnd", 10, 0));
  b.add(new resistor("R1", "in", "out", 1e3));
  b.add(new resistor("R2", "out", "gnd", 1e3));
}

diode* buildDiode(bench<dcsolver>& b) {
  b.add(new vsource("V1", "in", "gnd", 5, 0));
  b.add(new resistor("R1", "in", "out", 1e3));
  return b.add(new diode("D1", "out", "gnd", 1e-14));
}

// The diode voltage of the 5 V / 1 kOhm / Is = 1e-14 circuit, by bisection.
double diodeReference() {
  double lo = 0, hi = 1;
  for (int i = 0; i < 200; i++) {
    double v = 0.5 * (lo + hi);
    double excess = 1e-14 * std::expm1(v / diode::Vt) - (5 - v) / 1e3;
    (excess > 0 ? hi : lo) = v;
  }
  return 0.5 * (lo + hi);
}

// The diode circuit's solution, to the accuracy the iteration's tolerances (vntol + reltol * |v|)
// promise.
void expectConverged(bench<dcsolver>& b, double vd) {
  const double tol = 1e-6 + 1e-3 * vd;
  EXPECT_NEAR(vd, b.value("out.V").real(), tol);
  EXPECT_NEAR(5.0, b.value("in.V").real(), 1e-12);
  EXPECT_NEAR(-(5 - vd) / 1e3, b.value("V1.I").real(), tol / 1e3);
}

TEST(DcacDcLinear, DividerUnderEverySolver) {
  struct row {
    const char* solver;
    int code;
  };
  const row rows[] = {{"CroutLU", 40},       {"DoolittleLU", 80},  {"HouseholderQR", 1024},
                      {"HouseholderLQ", 2048}, {"GolubSVD", 4096}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.solver);
    bench<dcsolver> b;
    buildDivider(b);
    b.analysis->setProperty("Solver", r.solver);
    b.analysis->setProperty("convHelper", "LineSearch");
    log_capture log;
    EXPECT_EQ(0, b.run());
    EXPECT_EQ(r.code, b.analysis->getSolverCode());
    // A linear net is solved once, without aid and without a convergence notice.
    EXPECT_EQ(0, b.analysis->getConvHelper());
    EXPECT_EQ(std::string::npos, log.status().find("convergence reached"));
    EXPECT_EQ("", log.error());
    expectNear(10, b.value("in.V").real(), "in.V");
    expectNear(5, b.value("out.V").real(), "out.V");
    expectNear(-0.005, b.value("V1.I").real(), "V1.I");
    EXPECT_EQ(nullptr, b.result("out.V").getDependencies());
    EXPECT_STREQ("A1", b.result("out.V").getOrigin());
    EXPECT_EQ(nullptr, tevo::estack.top());
  }
}

TEST(DcacDcLinear, UnknownSolverKeepsThePreviousCode) {
  bench<dcsolver> b;
  buildDivider(b);
  EXPECT_EQ(40, b.analysis->getSolverCode());
  b.analysis->setProperty("Solver", "DoolittleLU");
  EXPECT_EQ(0, b.run());
  b.analysis->setProperty("Solver", "NoSuchSolver");
  EXPECT_EQ(0, b.run());
  EXPECT_EQ(80, b.analysis->getSolverCode());
  // Every run appends one point.
  ASSERT_EQ(2, b.result("out.V").getSize());
  expectNear(5, b.value("out.V", 1).real(), "out.V, second run");
}

TEST(DcacDcLinear, SingularSystemFailsButSavesTheResults) {
  bench<dcsolver> b;
  b.add(new vsource("V1", "a", "gnd", 1, 0));
  b.add(new singular_reporter("S1", "a", "gnd", 0));
  log_capture log;
  EXPECT_EQ(-1, b.run());
  EXPECT_TRUE(b.has("a.V"));
  EXPECT_TRUE(b.has("V1.I"));
  // The analysis reports the singular system and its failure itself.
  EXPECT_EQ(nullptr, tevo::estack.top());
  EXPECT_NE(log.error().find("  001: circuit admittance matrix in DC solver is singular at node `a'"),
            std::string::npos) << log.error();
  EXPECT_NE(log.error().find("ERROR: A1: DC analysis failed\n"), std::string::npos)
      << log.error();
}

// The chosen aid runs first. (The search aids are left to the fallback test: on this diode their
// outcome is a matter of the aids' numerics, not of the analysis.)
TEST(DcacDcNonlinear, DiodeConvergesWithTheChosenAid) {
  struct row {
    const char* helper;
    int code;
  };
  const row rows[] = {{"none", 0},         {"Attenuation", 1},    {"gMinStepping", 4},
                      {"SourceStepping", 5}, {"linesearch", 0}};
  const double vd = diodeReference();
  for (const row& r : rows) {
    SCOPED_TRACE(r.helper);
    bench<dcsolver> b;
    buildDiode(b);
    b.analysis->setProperty("convHelper", r.helper);
    log_capture log;
    EXPECT_EQ(0, b.run());
    EXPECT_EQ(r.code, b.analysis->getConvHelper());
    EXPECT_EQ("", log.error());
    std::string notice = "NOTIFY: A1: convergence reached after " +
                         std::to_string(b.analysis->getIterations()) + " iterations\n";
    EXPECT_NE(std::string::npos, log.status().find(notice)) << log.status();
    expectConverged(b, vd);
    EXPECT_EQ(nullptr, tevo::estack.top());
  }
}

// A first attempt that fails is followed by the first fallback, which converges.
TEST(DcacDcNonlinear, FallbackThatConverges) {
  bench<dcsolver> b;
  b.add(new vsource("V1", "in", "gnd", 5, 0));
  b.add(new resistor("R1", "in", "out", 1e3));
  b.add(new stubborn_diode("D1", "out", "gnd", 1e-14, 1));
  log_capture log;
  EXPECT_EQ(0, b.run());
  EXPECT_EQ("WARNING: A1: DC analysis failed, using fallback #1 (source stepping)\n", log.error());
  EXPECT_NE(std::string::npos, log.status().find("NOTIFY: A1: convergence reached after "));
  EXPECT_EQ(5, b.analysis->getConvHelper());
  expectConverged(b, diodeReference());
  ASSERT_EQ(1, b.result("out.V").getSize());
  EXPECT_EQ(nullptr, tevo::estack.top());
}

// With MaxIter 2 no attempt can converge: the warnings show which aids were tried, numbered by
// their position in the fallback list, the chosen aid never tried twice.
TEST(DcacDcNonlinear, FallbackWarningsWhenNothingConverges) {
  for (const fallback_row& r : fallbackRows()) {
    SCOPED_TRACE(r.helper);
    bench<dcsolver> b;
    diode* d = buildDiode(b);
    b.analysis->setProperty("convHelper", r.helper);
    b.analysis->setProperty("MaxIter", 2);
    const std::string expected = fallbackWarnings("A1", r);
    log_capture log;
    EXPECT_EQ(-1, b.run());
    const std::string error = log.error(), closing = "\nERROR: A1: DC analysis failed\n";
    EXPECT_EQ(0u, error.find(expected)) << error;
    ASSERT_GE(error.size(), closing.size());
    EXPECT_EQ(closing, error.substr(error.size() - closing.size()));
    EXPECT_EQ(std::string::npos, log.status().find("convergence reached"));
    EXPECT_EQ(-1, b.analysis->getConvHelper());
    // The last iterate is saved as after a success, and the operating points were offered.
    EXPECT_TRUE(b.has("out.V"));
    EXPECT_TRUE(b.has("V1.I"));
    EXPECT_EQ(1, d->opsSaved);
    EXPECT_EQ(1.0, b.subnet.getSrcFactor());
    EXPECT_EQ(nullptr, tevo::estack.top());
  }
}

// A current into a that toggles between 0 and 1 mA at every evaluation where `fails` says so,
// and is none elsewhere. The rule sees the analysis's aid, the net's source factor, the voltage
// the attempt started from (its first evaluation after initDC or restartDC) and the restarts
// since initDC. It keeps each attempt's start and each new source factor of source stepping.
class ruledCurrent : public twoport {
public:
  struct state {
    int aid;
    double factor, start;
    int restarts;
  };
  using rule = std::function<bool(const state&)>;
  ruledCurrent(const std::string& a, const dcsolver& dc, rule fails)
      : twoport("S1", a, "gnd"), dc(dc), fails(std::move(fails)) {
    setNonLinear(true);
  }
  void initDC() override {
    allocMatrixMNA();
    restarts = 0;
    fresh = true;
  }
  void restartDC() override {
    restarts++;
    fresh = true;
  }
  void calcDC() override {
    if (fresh) {
      start = getV(0).real();
      starts.push_back(start);
      fresh = false;
    }
    const state now{dc.getConvHelper(), getNet()->getSrcFactor(), start, restarts};
    if (now.aid == 5 && (factors.empty() || factors.back() != now.factor))
      factors.push_back(now.factor);
    level = fails(now) ? 1e-3 - level : 0;
    setI(0, -level);
    setI(1, level);
  }
  std::vector<double> starts, factors;

private:
  const dcsolver& dc;
  rule fails;
  int restarts = 0;
  bool fresh = true;
  double start = 0, level = 0;
};

// Source stepping, the first aid, hands over to gMin stepping after three failed passes; where
// gMin stepping fails too, source stepping goes on from its last converged factor, without
// another warning. Here the plain iteration and gMin stepping never converge, and source stepping
// fails its first four passes between the factors 0.3 and 0.35.
TEST(DcacDcNonlinear, SourceSteppingHandsOverToGMinSteppingAndGoesOn) {
  bench<dcsolver> b;
  buildDivider(b);
  int inBand = 0;
  double lastInBand = -1;
  auto* s = b.add(new ruledCurrent("out", *b.analysis, [&](const ruledCurrent::state& now) {
    const double f = now.factor;
    if (now.aid != 5) return true;
    if (f <= 0.3 || f >= 0.35) return false;
    if (f != lastInBand) inBand++;
    lastInBand = f;
    return inBand <= 4;
  }));
  log_capture log;
  EXPECT_EQ(0, b.run());
  EXPECT_EQ("WARNING: A1: DC analysis failed, using fallback #1 (source stepping)\n"
            "WARNING: A1: DC analysis failed, using fallback #2 (gMin stepping)\n",
            log.error());
  EXPECT_EQ(5, b.analysis->getConvHelper());
  EXPECT_NEAR(5.0, b.value("out.V").real(), 1e-9);
  EXPECT_GT(inBand, 4);  // the band's fourth failure came after the hand-over
  // the first factor after the hand-over lies beyond the last converged one, below the band
  std::size_t third = 0;
  for (int failed = 0; third < s->factors.size(); third++)
    if (s->factors[third] > 0.3 && s->factors[third] < 0.35 && ++failed == 3) break;
  ASSERT_LT(third + 1, s->factors.size());
  EXPECT_GT(s->factors[third + 1], 0.25);
  EXPECT_EQ(1.0, s->factors.back());
}

// Under a sweep, where a point's start from zero fails, the next points start from the last
// point's solution first. Where that start fails (from 4 V the device fails), the start from
// zero follows; where that converges, the next point starts from zero again, and from the last
// point's solution before the aids where it fails. Only the first point takes an aid.
TEST(DcacDcNonlinear, SweepPointsStartWhereTheLastConverged) {
  bench<dcsolver> b;
  auto* v = b.add(new vsource("V1", "in", "gnd", 2, 0));
  b.add(new resistor("R1", "in", "out", 1e3));
  b.add(new resistor("R2", "out", "gnd", 1e3));
  // the first attempt after the set-up fails, and one that starts above 2 V
  auto* s = b.add(new ruledCurrent("out", *b.analysis, [](const ruledCurrent::state& now) {
    return now.restarts == 0 || now.start > 2;
  }));
  b.analysis->setSwept(true);
  log_capture log;
  const double points[] = {2, 3, 8, 2, 3};
  for (double u : points) {
    v->setDc(u);
    EXPECT_EQ(0, b.run()) << u;
  }
  EXPECT_EQ("WARNING: A1: DC analysis failed, using fallback #1 (source stepping)\n", log.error());
  const tevo::vector& out = b.result("out.V");
  ASSERT_EQ(5, out.getSize());
  for (int k = 0; k < 5; k++) EXPECT_NEAR(points[k] / 2, out.get(k).real(), 1e-9) << k;
  // zero, then the aid's zero; the last point; the last point; the last point (failed), then
  // zero; zero (failed), then the last point
  const std::vector<double> starts = {0, 0, 1, 1.5, 4, 0, 0, 1};
  ASSERT_EQ(starts.size(), s->starts.size());
  for (std::size_t k = 0; k < starts.size(); k++)
    EXPECT_NEAR(starts[k], s->starts[k], 1e-6) << k;
}

// Source stepping whose every inner run converges, but slowly (10 of the 38 iterations the
// default MaxIter gives a run), goes on from each run by a step that does not grow and converges
// at full source value, without another aid.
TEST(DcacDcNonlinear, SlowSourceSteppingConverges) {
  bench<dcsolver> b;
  buildDivider(b);
  b.add(new resistor("R3", "p", "gnd", 1));
  auto* pace = b.add(new tevo_test::paced("P1", "p", "gnd", 38, [](int) { return 10; }));
  b.analysis->setProperty("convHelper", "SourceStepping");
  log_capture log;
  EXPECT_EQ(0, b.run());
  EXPECT_EQ("", log.error());
  EXPECT_EQ(5, b.analysis->getConvHelper());
  EXPECT_EQ(pace->calls, b.analysis->getIterations());
  EXPECT_GE(pace->calls, 100 * 10);  // a pass for each 0.01 of the sources
  EXPECT_NE(std::string::npos, log.status().find("NOTIFY: A1: convergence reached after " +
                                                 std::to_string(pace->calls) + " iterations\n"))
      << log.status();
  expectNear(5, b.value("out.V").real(), "out.V");
  EXPECT_EQ(1.0, b.subnet.getSrcFactor());
  EXPECT_EQ(nullptr, tevo::estack.top());
}

TEST(DcacDcNonlinear, SaveFlagsAccumulateAcrossRuns) {
  bench<dcsolver> b;
  diode* d = buildDiode(b);
  EXPECT_EQ(0, b.run());
  EXPECT_EQ(0, b.analysis->getSaveFlags());
  EXPECT_FALSE(b.has("D1.Vd"));
  EXPECT_EQ(1, d->opsSaved);

  b.analysis->setProperty("saveOPs", "yes");
  b.analysis->setProperty("saveAll", "yes");
  EXPECT_EQ(0, b.run());
  EXPECT_EQ(3, b.analysis->getSaveFlags());
  ASSERT_TRUE(b.has("D1.Vd"));
  EXPECT_NEAR(diodeReference(), b.value("D1.Vd").real(), 1e-6);
  EXPECT_TRUE(b.has("D1.Id"));

  b.analysis->setProperty("saveOPs", "no");
  b.analysis->setProperty("saveAll", "no");
  EXPECT_EQ(0, b.run());
  EXPECT_EQ(3, b.analysis->getSaveFlags());
  EXPECT_EQ(2, b.result("D1.Vd").getSize());
}

TEST(DcacDcNonlinear, ConstructionAndCopy) {
  dcsolver a("DC1");
  EXPECT_EQ(tevo::ANALYSIS_DC, a.getType());
  EXPECT_EQ("DC", a.getDescription());
  EXPECT_STREQ("DC1", a.getName());
  EXPECT_EQ(&dcsolver::anadef, dcsolver::definition());
  EXPECT_STREQ("DC", dcsolver::definition()->type);
  std::unique_ptr<tevo::analysis> made(dcsolver::create());
  EXPECT_EQ(tevo::ANALYSIS_DC, made->getType());

  bench<dcsolver> b;
  buildDiode(b);
  b.analysis->setProperty("saveOPs", "yes");
  EXPECT_EQ(0, b.run());
  dcsolver copy(*b.analysis);
  EXPECT_EQ(1, copy.getSaveFlags());
  EXPECT_EQ("DC", copy.getDescription());
}

} // namespace
} // namespace dcac_test
