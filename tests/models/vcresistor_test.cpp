// The voltage-controlled resistor from netlists, every terminal off ground: a control voltage
// V(c, m) set by sources at 5 and 3 V, the resistor from a to b fed from 1.7 V through 1 ohm with
// b held at 0.7 V. DC, AC (with noise), S-parameters (with noise), transient and harmonic balance
// against hand values.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/vector.h"
#include "models/behavioural/vcresistor.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const double kB = 1.380650524e-23;

std::string vcr(const std::vector<prop>& given = {}) {
  return line(tevo::vcresistor::definition(), "X1", {"c", "m", "a", "b"}, given);
}

// Sources of the control voltage (u volts) and the resistor's feed; V3 is a place for an AC
// source in the control loop.
std::string bench(double u, const std::string& feed = "1.7") {
  return "Vdc:V1 m gnd U=\"3\"\nVdc:V2 c2 m U=\"" + number(u) + "\"\nVdc:V3 c c2 U=\"0\"\n" +
         "Vdc:V4 a1 gnd U=\"" + feed + "\"\nR:R1 a1 a R=\"1\"\nVdc:V5 b gnd U=\"0.7\"\n";
}

// 1 V across R1 and the resistor in series: V(a) = 0.7 + R / (R + 1), the control loop idle.
TEST(Vcresistor, DcResistanceFollowsTheControlVoltage) {
  struct row {
    const char* what;
    double u, gain, temp, R;
  } rows[] = {
      {"2 V, gain 1: 2 ohms", 2, 1, 26.85, 2},
      {"2 V, gain 0.25: 0.5 ohms", 2, 0.25, 26.85, 0.5},
      {"another Temp changes nothing", 2, 1, 150, 2},
      {"0 V at the lowest gain: 1 micro-ohm", 0, 1e-06, 26.85, 1e-6},
      {"-2 V: 1 micro-ohm", -2, 1, 26.85, 1e-6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(bench(r.u) + vcr({{"gain", r.gain}, {"Temp", r.temp}}) + ".DC:DC1\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    // a conductance of 1e6 S beside 1 S costs the solve six digits
    double I = 1 / (r.R + 1), tol = r.R < 1e-3 ? 1e-9 : 1e-12;
    EXPECT_NEAR(0.7 + r.R * I, first(n, "a.V"), tol);
    EXPECT_NEAR(-I, first(n, "V4.I"), tol);
    EXPECT_NEAR(I, first(n, "V5.I"), tol);
    EXPECT_EQ(0.0, first(n, "V2.I"));  // the control terminals draw nothing
  }
}

// Linearised at 2 ohms with 1/3 A flowing: i = (v(a) - v(b)) / R + d v(c, m), d = -(2/3) / 4,
// so 1 V of control swing gives v(a) = -d / (1 + 1/2) = 1/9, real at every frequency; with no
// current flowing (feed at 0.7 V) d = 0 and the control has no small-signal effect. The only
// noise at a is R1's, across R1 parallel to the noiseless 2 ohms.
TEST(Vcresistor, AcControlGainAndNoise) {
  const std::string ac =
      ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1000; 1e6]\" Noise=\"yes\"\n";
  for (const char* feed : {"1.7", "0.7"}) {
    SCOPED_TRACE(feed);
    std::string text = bench(2, feed);
    text.replace(text.find("Vdc:V3 c c2 U=\"0\""), 17, "Vac:V3 c c2 U=\"1\" f=\"1k\"");
    netlist_run n;
    ASSERT_TRUE(n.run(text + vcr() + ac)) << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    tevo::vector* va = n.find("a.v");
    ASSERT_NE(nullptr, va);
    ASSERT_EQ(2, va->getSize());
    double expected = std::string(feed) == "1.7" ? 1.0 / 9 : 0.0;
    std::vector<double> vn = n.real("a.vn");
    ASSERT_EQ(2u, vn.size());
    for (int k = 0; k < 2; k++) {
      EXPECT_NEAR(expected, va->get(k).real(), 1e-12) << k;
      EXPECT_EQ(0.0, va->get(k).imag()) << k;
      EXPECT_NEAR(2.0 / 3 * std::sqrt(4 * kB * 300), vn[k], 1e-9 * vn[k]) << k;
    }
  }
}

// Between two 50 ohm ports a series 2 ohms: S11 = 2 / 102, S21 = 100 / 102; noiseless, so the
// noise figure is 1.
TEST(Vcresistor, SParametersOfTheSeriesResistance) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 m gnd U=\"3\"\nVdc:V2 c m U=\"2\"\n"
                    "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1G\"\n"
                    "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1G\"\n" +
                    vcr() + ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e6; 1e9]\" Noise=\"yes\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  for (int k = 0; k < 2; k++) {
    EXPECT_NEAR(2.0 / 102, n.find("S[1,1]")->get(k).real(), 1e-12);
    EXPECT_NEAR(100.0 / 102, n.find("S[2,1]")->get(k).real(), 1e-12);
    EXPECT_NEAR(100.0 / 102, n.find("S[1,2]")->get(k).real(), 1e-12);
    EXPECT_NEAR(2.0 / 102, n.find("S[2,2]")->get(k).real(), 1e-12);
    EXPECT_NEAR(0.0, std::abs(n.find("S[1,1]")->get(k).imag()), 1e-15);
    EXPECT_NEAR(1.0, n.real("F")[k], 1e-12);
  }
}

// No charges: every time point is the DC solution at the control voltage of that moment.
TEST(Vcresistor, TransientFollowsTheControlVoltageWithoutDelay) {
  std::string text = bench(2);
  text.replace(text.find("Vdc:V3 c c2 U=\"0\""), 17, "Vac:V3 c c2 U=\"1.5\" f=\"1k\"");
  netlist_run n;
  ASSERT_TRUE(n.run(text + vcr({{"gain", 0.5}}) +
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"81\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> c = n.real("c.Vt"), m = n.real("m.Vt"), a = n.real("a.Vt");
  ASSERT_EQ(81u, a.size());
  double low = 1, high = 0;
  for (std::size_t i = 0; i < a.size(); i++) {
    double R = 0.5 * (c[i] - m[i]);
    EXPECT_NEAR(0.7 + R / (R + 1), a[i], 1e-9) << i;
    low = std::min(low, R);
    high = std::max(high, R);
  }
  EXPECT_LT(low, 0.3);  // the swing was sampled
  EXPECT_GT(high, 1.6);
}

// Harmonic balance of the linear case: 1 V at 1 kHz on top of 0.7 V, divided by 1 ohm and 2 ohms.
TEST(Vcresistor, HarmonicBalanceOfTheDivider) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 m gnd U=\"3\"\nVdc:V2 c m U=\"2\"\nVdc:V5 b gnd U=\"0.7\"\n"
                    "Vac:V4 a1 b U=\"1\" f=\"1k\"\nR:R1 a1 a R=\"1\"\n" +
                    vcr() + ".HB:HB1 n=\"7\" f=\"1k\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  tevo::vector* va = n.find("a.Vb");
  ASSERT_NE(nullptr, va);
  ASSERT_GE(va->getSize(), 3);
  EXPECT_NEAR(0.7, va->get(0).real(), 1e-9);
  EXPECT_NEAR(2.0 / 3, std::abs(va->get(1)), 1e-9);
  EXPECT_NEAR(0.0, std::abs(va->get(2)), 1e-9);
}

} // namespace
} // namespace models_test
