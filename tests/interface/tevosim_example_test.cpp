// The sample netlist that `make run` simulates (examples/rc_lowpass.net), run through the driver
// and compared with the closed-form response of the RC low-pass: R = 1 kOhm, C = 1 uF,
// tau = RC = 1 ms, H(f) = 1 / (1 + j 2 pi f tau). Volts, seconds, hertz, degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "capture.h"
#include "data/dataset.h"
#include "data/vector.h"

namespace {

const double pi = 3.141592653589793;
const double tau = 1e-3;

std::complex<double> lowpass(double f) { return 1.0 / std::complex<double>(1.0, 2 * pi * f * tau); }

class SampleNetlist : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    result = new std::string(tevo_test::temp_file("", ".dat"));
    std::string log = tevo_test::temp_file("", ".log");
    std::string command = std::string("'") + TEVO_TEVOSIM + "' '" + TEVO_EXAMPLES +
                          "/rc_lowpass.net' -o '" + *result + "' >'" + log + "' 2>&1";
    int ws = std::system(command.c_str());
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    output = new std::string(tevo_test::read_file(log));
    std::remove(log.c_str());
    data = tevo::dataset::load(result->c_str());
  }
  static void TearDownTestSuite() {
    delete data;
    std::remove(result->c_str());
    delete result;
    delete output;
  }
  static tevo::vector* find(const char* name) {
    tevo::vector* v = data ? data->findVariable(name) : nullptr;
    return v ? v : (data ? data->findDependency(name) : nullptr);
  }

  static std::string* result;
  static std::string* output;
  static int status;
  static tevo::dataset* data;
};

std::string* SampleNetlist::result = nullptr;
std::string* SampleNetlist::output = nullptr;
int SampleNetlist::status = -1;
tevo::dataset* SampleNetlist::data = nullptr;

TEST_F(SampleNetlist, RunsAndNamesItsResultFile) {
  EXPECT_EQ(status, 0) << *output;
  EXPECT_NE(output->find("tevosim: results written to " + *result + "\n"), std::string::npos);
  ASSERT_NE(data, nullptr);
}

TEST_F(SampleNetlist, OperatingPoint) {
  struct {
    const char* name;
    double volts;
  } rows[] = {{"in.V", 1.0}, {"out.V", 1.0}, {"mid.V", 0.0}};
  for (const auto& r : rows) {
    tevo::vector* v = find(r.name);
    ASSERT_NE(v, nullptr) << r.name;
    EXPECT_NEAR(v->get(0).real(), r.volts, 1e-12) << r.name;
  }
}

TEST_F(SampleNetlist, FrequencyResponseAndItsEquations) {
  tevo::vector* f = find("acfrequency");
  tevo::vector* out = find("out.v");
  tevo::vector* gain = find("gain");
  tevo::vector* phase = find("phase");
  ASSERT_TRUE(f && out && gain && phase);
  ASSERT_EQ(f->getSize(), 31);
  EXPECT_NEAR(f->get(0).real(), 10.0, 1e-9);
  EXPECT_NEAR(f->get(30).real(), 1e5, 1e-6);
  for (int i = 0; i < f->getSize(); i++) {
    std::complex<double> h = lowpass(f->get(i).real());
    EXPECT_NEAR(std::abs(out->get(i) - h), 0.0, 1e-12 * std::abs(h)) << i;
    EXPECT_NEAR(gain->get(i).real(), 20 * std::log10(std::abs(h)), 1e-9) << i;
    EXPECT_NEAR(phase->get(i).real(), std::arg(h) * 180 / pi, 1e-9) << i;
  }
}

// The transient starts from the operating point (out = 1 V) and follows
// 1 + A sin(w t + phi) - A sin(phi) exp(-t / tau), A and phi those of H at 1 kHz.
TEST_F(SampleNetlist, TimeResponse) {
  tevo::vector* t = find("time");
  tevo::vector* out = find("out.Vt");
  tevo::vector* in = find("in.Vt");
  ASSERT_TRUE(t && out && in);
  ASSERT_EQ(t->getSize(), 501);
  EXPECT_NEAR(t->get(500).real(), 5e-3, 1e-15);
  std::complex<double> h = lowpass(1e3);
  double a = std::abs(h), phi = std::arg(h), w = 2 * pi * 1e3;
  double worst = 0;
  for (int i = 0; i < t->getSize(); i++) {
    double s = t->get(i).real();
    EXPECT_NEAR(in->get(i).real(), 1 + std::sin(w * s), 1e-9) << s;
    double expected = 1 + a * std::sin(w * s + phi) - a * std::sin(phi) * std::exp(-s / tau);
    worst = std::fmax(worst, std::fabs(out->get(i).real() - expected));
  }
  // The step control keeps the error well below 1e-3 of the 0.16 V swing.
  EXPECT_LT(worst, 2e-4);
}

} // namespace
