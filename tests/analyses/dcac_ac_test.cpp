// The AC analysis on nets built in code: an RC low-pass over a logarithmic sweep, repeated runs,
// the thermal noise of resistors through the adjoint solve, and the failure result of a singular
// system.
#include <cmath>
#include <complex>
#include <string>

#include <gtest/gtest.h>

#include "analyses/acsolver.h"
#include "capture.h"
#include "dcac_bench.h"
#include "dcac_circuits.h"
#include "data/exceptionstack.h"
#include "data/strlist.h"

namespace dcac_test {
namespace {

using tevo::acsolver;
using complex = std::complex<double>;

const double kT0 = 1.380650524e-23 * 290.0;  // J, the noise reference
const double R = 1e3, C = 1e-6;
const double fc = 1.0 / (6.283185307179586 * R * C);  // 159.155 Hz

// Reports its node voltage as its value, like a voltage probe.
class probe : public twoport {
public:
  probe(const std::string& name, const std::string& a, const std::string& b) : twoport(name, a, b) {
    setProbe(true);
  }
  void saveOperatingPoints() override {
    complex v = getV(0) - getV(1);
    setOperatingPoint("Vr", v.real());
    setOperatingPoint("Vi", v.imag());
  }
};

void buildLowPass(bench<acsolver>& b) {
  b.add(new vsource("V1", "in", "gnd", 0, 1));
  b.add(new resistor("R1", "in", "out", R));
  b.add(new capacitor("C1", "out", "gnd", C));
}

void logSweep(bench<acsolver>& b, int points) {
  b.analysis->setProperty("Type", "log");
  b.analysis->setProperty("Start", fc / 100);
  b.analysis->setProperty("Stop", fc * 100);
  b.analysis->setProperty("Points", points);
}

void expectNearC(complex expected, complex actual, const std::string& what) {
  EXPECT_NEAR(0.0, std::abs(actual - expected), std::abs(expected) * 1e-12 + 1e-18) << what;
}

// Runs the low-pass with noise off or on: the AC values are the same either way.
TEST(DcacAc, LowPassOverLogSweep) {
  for (const char* noise : {"no", "yes"}) {
    SCOPED_TRACE(noise);
    bench<acsolver> b;
    buildLowPass(b);
    logSweep(b, 5);
    b.analysis->setProperty("Noise", noise);
    EXPECT_EQ(0, b.run());
    EXPECT_EQ(std::string(noise) == "yes", b.analysis->isNoiseEnabled());

    const tevo::vector* f = b.data.findDependency("acfrequency");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(5, f->getSize());
    expectNear(fc, f->get(2).real(), "centre frequency");
    ASSERT_EQ(5, b.result("out.v").getSize());
    ASSERT_NE(nullptr, b.result("out.v").getDependencies());
    EXPECT_STREQ("acfrequency", b.result("out.v").getDependencies()->get(0));
    for (int i = 0; i < 5; i++) {
      double fi = f->get(i).real();
      complex h = 1.0 / complex(1.0, fi / fc);
      expectNearC(h, b.value("out.v", i), "out.v at " + std::to_string(fi));
      expectNearC(1.0, b.value("in.v", i), "in.v");
      expectNearC(-(1.0 - h) / R, b.value("V1.i", i), "V1.i");
    }
    expectNear(std::sqrt(0.5), std::abs(b.value("out.v", 2)), "|H(fc)|");
    EXPECT_EQ(std::string(noise) == "yes", b.has("out.vn"));
    if (b.has("out.vn"))
      for (int i = 0; i < 5; i++) {
        // The resistor's noise current sees R parallel to C from node out.
        double hf = std::abs(1.0 / complex(1.0, f->get(i).real() / fc));
        expectNear(std::sqrt(4 * kT0 * R) * hf, b.value("out.vn", i).real(), "out.vn");
        EXPECT_NEAR(0.0, std::abs(b.value("in.vn", i)), 1e-20);
      }
  }
}

TEST(DcacAc, FrequenciesAreSavedByTheFirstRunOnly) {
  bench<acsolver> b;
  buildLowPass(b);
  logSweep(b, 3);
  EXPECT_EQ(0, b.run());
  EXPECT_EQ(0, b.run());
  EXPECT_EQ(3, b.data.findDependency("acfrequency")->getSize());
  ASSERT_EQ(6, b.result("out.v").getSize());
  expectNearC(b.value("out.v", 1), b.value("out.v", 4), "second run");
}

TEST(DcacAc, NoiseOnlyForExactlyYes) {
  for (const char* value : {"Yes", "YES", "no", ""}) {
    bench<acsolver> b;
    b.add(new resistor("R1", "n", "gnd", R));
    b.analysis->setProperty("Type", "const");
    b.analysis->setProperty("Values", 1e3);
    b.analysis->setProperty("Noise", value);
    EXPECT_EQ(0, b.run());
    EXPECT_TRUE(b.has("n.v")) << value;
    EXPECT_FALSE(b.has("n.vn")) << value;
  }
}

// sqrt(4 kB T R) at a node, sqrt(4 kB T / R) through a source that holds the node.
TEST(DcacAc, ResistorThermalNoise) {
  struct row {
    const char* what;
    double r1, r2;  // r2 0: absent
    bool source;
  } rows[] = {
      {"one resistor", 1e3, 0, false},
      {"two in parallel", 1e3, 4e3, false},
      {"held by a source", 50, 0, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    bench<acsolver> b;
    b.add(new resistor("R1", "n", "gnd", r.r1));
    if (r.r2 > 0) b.add(new resistor("R2", "gnd", "n", r.r2));
    if (r.source) b.add(new vsource("V1", "n", "gnd", 0, 1));
    b.add(new probe("P1", "n", "gnd"));
    b.analysis->setProperty("Type", "lin");
    b.analysis->setProperty("Start", 1e3);
    b.analysis->setProperty("Stop", 1e6);
    b.analysis->setProperty("Points", 2);
    b.analysis->setProperty("Noise", "yes");
    EXPECT_EQ(0, b.run());
    double rp = r.r2 > 0 ? r.r1 * r.r2 / (r.r1 + r.r2) : r.r1;
    for (int i = 0; i < 2; i++) {
      if (r.source) {
        EXPECT_NEAR(0.0, b.value("n.vn", i).real(), 1e-25);
        expectNear(std::sqrt(4 * kT0 / r.r1), b.value("V1.in", i).real(), "V1.in");
      } else {
        expectNear(std::sqrt(4 * kT0 * rp), b.value("n.vn", i).real(), "n.vn");
        EXPECT_FALSE(b.has("V1.in"));
      }
      EXPECT_EQ(0.0, b.value("n.vn", i).imag());
      // The probe's noise is its node's, and its AC value the node voltage.
      expectNear(b.value("n.vn", i).real(), b.value("P1.vn", i).real(), "P1.vn");
      expectNearC(b.value("n.v", i), b.value("P1.v", i), "P1.v");
    }
  }
}

// A source's voltage noise appears whole at the node it holds and as current noise sv / R^2 in
// the resistor it drives; the second source of the net checks the source rows' numbering.
TEST(DcacAc, VoltageSourceNoise) {
  const double sv = 2.5;
  bench<acsolver> b;
  vsource* vn = b.add(new vsource("Vn", "a", "gnd", 0, 0));
  vn->sv = sv;
  b.add(new resistor("R1", "a", "gnd", R))->noisy = false;
  b.add(new resistor("R2", "b", "gnd", R))->noisy = false;
  b.add(new vsource("V2", "b", "gnd", 0, 1));
  b.analysis->setProperty("Type", "const");
  b.analysis->setProperty("Values", 1e3);
  b.analysis->setProperty("Noise", "yes");
  EXPECT_EQ(0, b.run());
  expectNear(std::sqrt(sv * kT0), b.value("a.vn").real(), "a.vn");
  expectNear(std::sqrt(sv * kT0) / R, b.value("Vn.in").real(), "Vn.in");
  EXPECT_NEAR(0.0, b.value("b.vn").real(), 1e-25);
  EXPECT_NEAR(0.0, b.value("V2.in").real(), 1e-25);
}

TEST(DcacAc, SingularSystemFailsButEveryPointIsSaved) {
  bench<acsolver> b;
  b.add(new vsource("V1", "a", "gnd", 0, 1));
  b.add(new singular_reporter("S1", "a", "gnd", 0));
  b.analysis->setProperty("Type", "lin");
  b.analysis->setProperty("Start", 1);
  b.analysis->setProperty("Stop", 3);
  b.analysis->setProperty("Points", 3);
  tevo_test::log_capture log;
  EXPECT_EQ(-1, b.run());
  EXPECT_EQ(3, b.result("a.v").getSize());
  // reported once, for the first point, and not left on the stack
  EXPECT_EQ(nullptr, tevo::estack.top());
  const std::string text = "circuit admittance matrix in AC solver is singular at node `a'";
  size_t at = log.error().find(text);
  EXPECT_NE(at, std::string::npos) << log.error();
  EXPECT_EQ(log.error().rfind(text), at) << log.error();
}

TEST(DcacAc, ConstructionAndCopy) {
  acsolver a("AC1");
  EXPECT_EQ(tevo::ANALYSIS_AC, a.getType());
  EXPECT_EQ("AC", a.getDescription());
  EXPECT_FALSE(a.isNoiseEnabled());
  EXPECT_EQ(nullptr, a.getNoiseLevels());
  std::unique_ptr<tevo::analysis> made(acsolver::create());
  EXPECT_EQ(tevo::ANALYSIS_AC, made->getType());
  EXPECT_STREQ("AC", acsolver::definition()->type);

  bench<acsolver> b;
  b.add(new resistor("R1", "n", "gnd", R));
  b.analysis->setProperty("Type", "const");
  b.analysis->setProperty("Values", 1e3);
  b.analysis->setProperty("Noise", "yes");
  EXPECT_EQ(0, b.run());
  acsolver copy(*b.analysis);
  EXPECT_TRUE(copy.isNoiseEnabled());
  ASSERT_NE(nullptr, copy.getNoiseLevels());
  EXPECT_NE(b.analysis->getNoiseLevels(), copy.getNoiseLevels());
  EXPECT_EQ(b.analysis->getNoiseLevels()->get(0), copy.getNoiseLevels()->get(0));
}

} // namespace
} // namespace dcac_test
