// An evaluation without a value fails the analysis with the code-6 report of an equation without
// a value, naming model, instance and quantity: a current, a charge or one of their derivatives
// that is not finite, found by the frame, and a quantity the model itself finds without a value.
// The analysis ends there (no retries, but for a transient step whose iteration overshot), and
// no value without a number reaches the results.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "data/dataset.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/vector.h"
#include "frame_testmodel.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

TEST(FrameFailure, AnEvaluationWithoutAValueFailsTheAnalysis) {
  const std::string current = "the current from `_X1#i' to `b'", charge =
                                  "the charge from `_X1#i' to `b'";
  struct row {
    int fail;
    const char* analysis;
    std::string log;     // the cause, after "ERROR: FrameTest `X1': "
    std::string report;  // the code-6 report, before " of FrameTest `X1' has no finite value"
  } rows[] = {
      {1, "DC", current + " evaluates to nan", current},
      {2, "DC", current + " has a derivative of inf by V(_X1#i, b)", current},
      {3, "DC", charge + " evaluates to nan", charge},
      {4, "TR", charge + " has a derivative of inf by V(_X1#i, b)", charge},
      {5, "DC", "Rx has no value", "Rx"},
      {1, "TR", current + " evaluates to nan", current},
      {5, "HB", "Rx has no value", "Rx"},
      {3, "HB", charge + " evaluates to nan", charge},
  };
  const std::string failed[] = {"ERROR: DC1: DC analysis failed\n",
                                "ERROR: TR1: transient analysis failed\n",
                                "ERROR: HB1: harmonic balance analysis failed\n"};
  for (const row& r : rows) {
    std::string a = r.analysis;
    SCOPED_TRACE(a + " Fail " + std::to_string(r.fail));
    // the transient and HB rows skip their own DC, which would fail first
    std::string lines = a == "DC"   ? ".DC:DC1\n"
                        : a == "TR" ? ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" "
                                      "Points=\"3\" initialDC=\"no\"\n"
                                    : ".HB:HB1 n=\"4\" f=\"1M\"\n";
    netlist_run n(registerWithFrameTest);
    ASSERT_TRUE(n.run("Vdc:V1 in gnd U=\"1\"\nVac:V2 a in U=\"0.1\" f=\"1M\"\nR:R1 b gnd "
                      "R=\"100\"\n" +
                      line(frametest::definition(), "X1", {"a", "b"}, {{"Fail", r.fail}}) + lines))
        << n.error();
    EXPECT_NE(0, n.status());
    const std::string& e = n.error();
    std::size_t found = e.find("ERROR: FrameTest `X1': " + r.log + "\n");
    ASSERT_NE(std::string::npos, found) << e;
    EXPECT_NE(std::string::npos,
              e.find("  006: " + r.report + " of FrameTest `X1' has no finite value\n", found))
        << e;
    const std::string& end = failed[a == "DC" ? 0 : a == "TR" ? 1 : 2];
    EXPECT_NE(std::string::npos, e.find(end, found)) << e;
    EXPECT_EQ(std::string::npos, e.find("no convergence")) << "no retries: " << e;
    EXPECT_EQ(std::string::npos, e.find("virtual resistance")) << e;
    EXPECT_TRUE(allFinite(n));
  }
}

// The failure is logged where it ends the analysis, once however often it was raised (at each
// time sample of a harmonic balance); a failure the analysis recovers from leaves no ERROR line,
// only the analysis's notice that it starts again. Fail 6 has no value above 0.8 V alone: under
// a drive of 30 V the first harmonic balance step from the operating point takes some sample
// beyond it, while the limited steps of the second start keep below.
TEST(FrameFailure, AFailureIsLoggedOnlyWhereItEndsTheAnalysis) {
  const std::string message = "ERROR: FrameTest `X1': Rx has no value\n";
  const std::string transient = ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"3\"";
  const struct {
    const char* what;
    int fail;
    std::string analysis;
    std::string end;  // the line of an analysis that ends with the failure; none for a recovery
    const char* drive = "0.1";
  } rows[] = {
      {"DC", 5, ".DC:DC1\n", "ERROR: DC1: DC analysis failed\n"},
      {"transient", 5, transient + " initialDC=\"no\"\n",
       "ERROR: TR1: transient analysis failed\n"},
      {"initial DC", 5, transient + "\n", "ERROR: TR1: initial DC analysis failed\n"},
      {"harmonic balance", 5, ".HB:HB1 n=\"4\" f=\"1M\"\n",
       "ERROR: HB1: harmonic balance analysis failed\n"},
      {"harmonic balance, again with limited steps", 6, ".HB:HB1 n=\"4\" f=\"1M\"\n", "", "30"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n(registerWithFrameTest);
    ASSERT_TRUE(n.run("Vdc:V1 in gnd U=\"1\"\nVac:V2 a in U=\"" + std::string(r.drive) +
                      "\" f=\"1M\"\nR:R1 b gnd R=\"100\"\n" +
                      line(frametest::definition(), "X1", {"a", "b"},
                           {{"Fail", r.fail}, {"Is", 1e-6}}) +
                      r.analysis))
        << n.error();
    const std::string& e = n.error();
    if (r.end.empty()) {
      EXPECT_EQ(0, n.status());
      EXPECT_EQ(std::string::npos, (e + n.output()).find("ERROR")) << e;
      EXPECT_NE(std::string::npos, e.find("WARNING: HB1: a device without a value")) << e;
      continue;
    }
    EXPECT_NE(0, n.status());
    std::size_t at = e.find(message);
    ASSERT_NE(std::string::npos, at) << e;
    EXPECT_EQ(std::string::npos, e.find(message, at + 1)) << "logged once: " << e;
    EXPECT_EQ(at + message.size(), e.find("exception stack\n", at)) << "before the stack: " << e;
    EXPECT_NE(std::string::npos, e.find(r.end, at)) << e;
  }
}

// A transient step whose iteration overshoots to where a device has no value is tried again
// with half the step, as one that does not converge: Fail 6 has no value above 0.8 V, the junction
// (1e-14 A, 25 mV) sits near 0.67 V at the top of a 5 V exponential rise of 1 ps through 1 kOhm,
// and the first iterate of the step that starts on the rise's corner, far longer than the rise,
// sees the junction off and puts volts across it. The run
// ends with the junction's own current at the top: I = (5 V - a) / 1 kOhm through the junction,
// its 1 mS and the 1 S to a.
TEST(FrameFailure, ATransientStepThatOvershootsPastTheValuesIsShortened) {
  netlist_run n(registerWithFrameTest);
  ASSERT_TRUE(n.run("Vexp:V1 in gnd U1=\"0\" U2=\"5\" T1=\"10n\" T2=\"1\" Tr=\"1p\" "
                    "Tf=\"1p\"\nR:R1 in a R=\"1k\"\n" +
                    line(frametest::definition(), "X1", {"a", "gnd"},
                         {{"C", 0}, {"Fail", 6}, {"Is", 1e-14}}) +
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"40n\" Points=\"5\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  EXPECT_NE(std::string::npos, n.error().find("WARNING: delta rejected")) << n.error();
  EXPECT_EQ(std::string::npos, (n.error() + n.output()).find("ERROR")) << n.error();
  const std::vector<double> a = n.real("a.Vt");
  ASSERT_EQ(5u, a.size());
  const double i = (5 - a.back()) / 1e3, u = a.back() - i;
  EXPECT_LT(u, 0.8);
  EXPECT_NEAR(i, 1e-14 * (std::exp(u / 0.025) - 1) + 1e-3 * u, 1e-3 * i);
}

// A failed evaluation leaves the circuit's matrix and current vector as they were.
TEST(FrameFailure, NothingWithoutANumberIsStamped) {
  for (int fail = 1; fail <= 5; fail++) {
    SCOPED_TRACE("Fail " + std::to_string(fail));
    auto m = make<frametest>({{"Fail", fail}});
    m->initDC();
    tevo_test::setVoltages(*m, {1.0, 0.2, 0.6});
    m->calcDC();
    EXPECT_TRUE(m->evaluationFailed());
    for (int i = 0; i < m->getSize(); i++) {
      EXPECT_EQ(0.0, m->getI(i).real()) << i;
      for (int j = 0; j < m->getSize(); j++) EXPECT_EQ(0.0, m->getY(i, j).real()) << i << j;
    }
    EXPECT_EQ(6, tevo::estack.top() ? tevo::estack.top()->getCode() : 0);
    while (tevo::estack.top()) tevo::estack.pop();
  }
}

} // namespace
} // namespace models_test
