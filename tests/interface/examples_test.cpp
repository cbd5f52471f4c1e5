// The compact-model examples of examples/, each run through the simulation interface the way a
// host program would, and held to the figure that its comments promise: an example that stops
// simulating, logs an error or drifts from what it tells its reader fails here. (The RC sample of
// `make run` has its own test through the driver.) Volts, amperes, seconds, hertz, decibels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "data/dataset.h"
#include "data/exceptionstack.h"
#include "data/vector.h"
#include "interface/tevo_interface.h"

namespace {

using cplx = std::complex<double>;

class Example : public ::testing::Test {
protected:
  void TearDown() override {
    sim.reset();  // its destruction empties the registry and the checker's environment
    while (tevo::estack.top()) tevo::estack.pop();
  }

  // Prepares, evaluates and outputs examples/<file>; every stage succeeds, and nothing is logged
  // as an error or a warning.
  void run(const char* file) {
    std::string path = std::string(TEVO_EXAMPLES) + "/" + file;
    sim = std::make_unique<tevo::tevoint>();
    tevo_test::log_capture log;
    ASSERT_EQ(0, sim->prepare_netlist(&path[0])) << log.error();
    EXPECT_EQ(0, sim->evaluate()) << log.error();
    EXPECT_EQ(0, sim->output(nullptr)) << log.error();
    const std::string errors = log.error();
    for (const char* word : {"ERROR: ", "WARNING: ", "Warning: ", "Fatal: "})
      EXPECT_EQ(std::string::npos, errors.find(word)) << errors;
    ASSERT_NE(nullptr, sim->getDataset());
  }

  // A result vector's values; none when it is missing.
  std::vector<cplx> values(const char* name) const {
    tevo::dataset* d = sim->getDataset();
    tevo::vector* v = d->findVariable(name);
    if (!v) v = d->findDependency(name);
    EXPECT_NE(nullptr, v) << name;
    std::vector<cplx> out;
    for (int i = 0; v && i < v->getSize(); i++) out.push_back(v->get(i));
    return out;
  }
  std::vector<double> real(const char* name) const {
    std::vector<double> out;
    for (cplx c : values(name)) out.push_back(c.real());
    return out;
  }

  std::unique_ptr<tevo::tevoint> sim;
};

// Where y passes level in the given direction (+1 rising, -1 falling) after x = from, linear
// between the points; NaN when it does not.
double crossing(const std::vector<double>& x, const std::vector<double>& y, double level,
                int direction, double from = -INFINITY) {
  for (size_t i = 1; i < x.size() && i < y.size(); i++) {
    double a = y[i - 1] - level, b = y[i] - level;
    if (x[i] <= from || a == b || a * b > 0 || (b > a) != (direction > 0)) continue;
    return x[i - 1] + (x[i] - x[i - 1]) * a / (a - b);
  }
  return NAN;
}

double dB(double ratio) { return 20 * std::log10(ratio); }

// A DC sweep: the output at both rails, falling through VDD/2 near VDD/2; the switching in time:
// each edge passes VDD/2 within a nanosecond of the input's, and the output settles at the rails.
TEST_F(Example, Bsim3InverterSwitchesNearHalfTheSupply) {
  run("bsim3_inverter.net");
  const double vdd = 3.3;
  std::vector<double> vin = real("Vin"), out = real("out.V");
  ASSERT_EQ(34u, out.size());
  EXPECT_NEAR(vdd, out.front(), 1e-3);
  EXPECT_NEAR(0.0, out.back(), 1e-3);
  EXPECT_NEAR(vdd / 2, crossing(vin, out, vdd / 2, -1), 0.25);

  std::vector<double> t = real("time"), in = real("pin.Vt"), pout = real("pout.Vt");
  ASSERT_EQ(101u, pout.size());
  const double up = crossing(t, in, vdd / 2, +1), fall = crossing(t, pout, vdd / 2, -1, up);
  const double down = crossing(t, in, vdd / 2, -1, fall), rise = crossing(t, pout, vdd / 2, +1, down);
  for (double delay : {fall - up, rise - down}) {
    EXPECT_GT(delay, 0.1e-9);
    EXPECT_LT(delay, 1e-9);
  }
  EXPECT_NEAR(0.0, pout[50], 1e-3);  // 5 ns, the input high
  EXPECT_NEAR(vdd, pout.back(), 1e-3);
}

// Both transistors conduct only around the threshold: there the supply current peaks, at the
// rails it is the off transistor's leakage.
TEST_F(Example, Bsim4InverterDrawsItsCurrentAtTheThreshold) {
  run("bsim4_inverter.net");
  const double vdd = 1.8;
  std::vector<double> vin = real("Vin"), out = real("out.V"), supply = real("VDD.I");
  ASSERT_EQ(37u, out.size());
  ASSERT_EQ(out.size(), supply.size());
  EXPECT_NEAR(vdd, out.front(), 1e-3);
  EXPECT_NEAR(0.0, out.back(), 1e-3);
  const double threshold = crossing(vin, out, vdd / 2, -1);
  EXPECT_NEAR(vdd / 2, threshold, 0.15);

  std::vector<double> drawn;
  for (double i : supply) drawn.push_back(std::fabs(i));
  const size_t peak = std::max_element(drawn.begin(), drawn.end()) - drawn.begin();
  EXPECT_NEAR(threshold, vin[peak], 0.05);
  EXPECT_GT(drawn[peak], 5e-6);
  EXPECT_LT(drawn[peak], 2e-4);
  EXPECT_LT(drawn.front(), 1e-9);
  EXPECT_LT(drawn.back(), 1e-9);
}

// The bias of a few milliamperes, and at 1 GHz the voltage gain, S21, the noise figure and the
// output noise of a small-signal stage between 50 Ohm ports.
TEST_F(Example, HicumAmplifierGainAndNoiseFigure) {
  run("hicum_amplifier.net");
  const double divider = (3 - real("b.V")[0]) / 3.3e3;
  const double collector = -real("VCC.I")[0] - divider;
  EXPECT_GT(collector, 3e-3);
  EXPECT_LT(collector, 8e-3);

  std::vector<double> fac = real("acfrequency"), fsp = real("frequency");
  ASSERT_EQ(3u, fac.size());
  ASSERT_EQ(3u, fsp.size());
  EXPECT_NEAR(1e9, fac[1], 1e-3);
  EXPECT_NEAR(1e9, fsp[1], 1e-3);
  const struct {
    const char* name;
    double low, high;
  } figures[] = {{"Gain", 12, 18}, {"S21dB", 16, 23}, {"NF", 1.5, 4.5}, {"out.vn", 2e-9, 2e-8}};
  for (const auto& f : figures) {
    std::vector<cplx> v = values(f.name);
    ASSERT_EQ(3u, v.size()) << f.name;
    EXPECT_GT(std::abs(v[1]), f.low) << f.name;
    EXPECT_LT(std::abs(v[1]), f.high) << f.name;
  }
}

// The third-order products 2 f1 - f2 and 2 f2 - f1 lie far below the tones and grow three times
// as fast: from 5 mV to 10 mV the tones gain 6 dB, the products 18 dB.
TEST_F(Example, HbtIntermodulationGrowsThreeTimesAsFastAsTheTones) {
  run("hbt_intermodulation.net");
  const double f1 = 1e9, f2 = 1.01e9, amplitude[] = {5e-3, 10e-3};
  std::vector<double> f = real("hbfrequency");
  std::vector<cplx> out = values("out.Vb");
  ASSERT_EQ(2 * f.size(), out.size());
  // The magnitude at frequency x in the run of the sweep's k-th amplitude.
  auto at = [&](double x, int k) -> double {
    for (size_t j = 0; j < f.size(); j++)
      if (std::fabs(f[j] - x) < 1) return std::abs(out[k * f.size() + j]);
    ADD_FAILURE() << x << " Hz is not on the grid";
    return NAN;
  };
  for (double tone : {f1, f2}) {
    for (double product : {2 * f1 - f2, 2 * f2 - f1}) {
      SCOPED_TRACE(std::to_string(tone) + " Hz against " + std::to_string(product) + " Hz");
      for (int k = 0; k < 2; k++) {
        EXPECT_NEAR(17, dB(at(tone, k) / amplitude[k]), 3) << k;
        EXPECT_GT(dB(at(tone, k) / at(product, k)), 45) << k;
        EXPECT_LT(dB(at(tone, k) / at(product, k)), 85) << k;
      }
      EXPECT_NEAR(6.02, dB(at(tone, 1) / at(tone, 0)), 0.5);
      EXPECT_NEAR(18.06, dB(at(product, 1) / at(product, 0)), 1.5);
    }
  }
}

} // namespace
