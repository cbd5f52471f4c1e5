// The resonant tunnelling diode: its peak and valley with the default values, odd symmetry of
// current and charge, the excess current at Vv, the supply term above e = 15, the depletion
// capacitance and its transit-time term, small-signal admittance in AC, a transient that
// settles on the DC point, and the parameters that leave a denominator of its current zero.
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/tunneldiode.h"
#include "data/vector.h"
#include "devices_support.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const std::string rtd =
    "RTD:X1 a gnd Ip=\"4m\" Iv=\"0.6m\" Vv=\"0.8\" Cj0=\"80f\" M=\"0.5\" Vj=\"0.5\"";

// The current rises to about 4.208 mA near 0.318 V, falls to a valley of about 1.913 mA near
// 0.671 V and rises again, 1.98 mA at Vv = 0.8 V: a DC sweep of a source across it in 1 mV steps.
TEST(Rtd, PeakAndValleyWithTheDefaults) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"u\"\n" + rtd +
                    "\n.DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"lin\" Param=\"u\" Start=\"0\" "
                    "Stop=\"1\" Points=\"1001\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> I = n.real("V1.I");
  ASSERT_EQ(1001u, I.size());
  for (double& i : I) i = -i;
  auto peak = std::max_element(I.begin() + 200, I.begin() + 450);
  auto valley = std::min_element(I.begin() + 500, I.begin() + 800);
  EXPECT_NEAR(0.318, (peak - I.begin()) * 1e-3, 1.5e-3);
  EXPECT_NEAR(4.208e-3, *peak, 0.5e-6);
  EXPECT_NEAR(0.671, (valley - I.begin()) * 1e-3, 1.5e-3);
  EXPECT_NEAR(1.913e-3, *valley, 0.5e-6);
  EXPECT_NEAR(1.98e-3, I[800], 0.005e-3);
  EXPECT_EQ(0, I[0]);
}

struct point {
  double Id, gd, Cd, Qd;
};

point evaluate(tevo::tunneldiode& d, double U) {
  d.setV(0, U);
  d.setV(1, 0);
  d.calcDC();
  d.saveOperatingPoints();
  d.calcOperatingPoints();
  d.initStates();
  d.calcTR(0);
  return {d.getOperatingPoint("Id"), d.getOperatingPoint("gd"), d.getOperatingPoint("Cd"),
          d.getState(0)};
}

// Odd in the voltage: current and charge change sign, conductance and capacitance do not.
TEST(Rtd, OddInTheVoltage) {
  for (double te : {0.0, 6e-13}) {
    auto d = make<tevo::tunneldiode>("X1", {"a", "b"}, {{"te", te}});
    d->initTR();
    EXPECT_EQ(0, evaluate(*d, 0).Id);
    EXPECT_EQ(0, evaluate(*d, 0).Qd);
    for (double U : {0.1, 0.318, 0.5, 0.9, 1.4}) {
      point p = evaluate(*d, U), m = evaluate(*d, -U);
      EXPECT_NEAR(-p.Id, m.Id, 1e-14 * std::fabs(p.Id)) << U;
      EXPECT_NEAR(p.gd, m.gd, 1e-12 * std::fabs(p.gd)) << U;
      EXPECT_NEAR(p.Cd, m.Cd, 1e-12 * std::fabs(p.Cd)) << U;
      EXPECT_NEAR(-p.Qd, m.Qd, 1e-12 * std::fabs(p.Qd)) << U;
      if (te == 0) {
        EXPECT_NEAR(80e-15 / std::sqrt(1 + U / 0.5), p.Cd, 1e-12 * p.Cd) << U;
        EXPECT_NEAR(80e-15 * 0.5 * 2 * (std::sqrt(1 + U / 0.5) - 1), p.Qd, 1e-12 * p.Qd) << U;
      }
    }
  }
  // te lowers the capacitance by te gd: raises it where gd is negative, past the peak.
  auto plain = make<tevo::tunneldiode>("X1", {"a", "b"}, {{"te", 0}});
  auto transit = make<tevo::tunneldiode>("X2", {"a", "b"}, {{"te", 1e-12}});
  plain->initTR();
  transit->initTR();
  for (double U : {0.2, 0.5}) {
    point p = evaluate(*plain, U), t = evaluate(*transit, U);
    EXPECT_NEAR(p.Cd - 1e-12 * p.gd, t.Cd, 1e-9 * p.Cd) << U;
    EXPECT_NEAR(p.Qd - 1e-12 * p.Id, t.Qd, 1e-9 * std::fabs(p.Qd)) << U;
  }
  EXPECT_GT(evaluate(*transit, 0.5).Cd, evaluate(*plain, 0.5).Cd);
  // M = 1: the charge is the logarithm, finite.
  auto log = make<tevo::tunneldiode>("X3", {"a", "b"}, {{"M", 1}, {"te", 0}});
  log->initTR();
  EXPECT_NEAR(80e-15 * 0.5 * std::log(1 + 0.3 / 0.5), evaluate(*log, 0.3).Qd, 1e-27);
}

// Without the tunnelling current the excess current at Vv is Area Iv; with e at or above 15 the
// supply term is e itself.
TEST(Rtd, ExcessCurrentAndSupplyTerm) {
  auto d = make<tevo::tunneldiode>("X1", {"a", "b"}, {{"Ip", 0}, {"Area", 2}});
  d->initTR();
  EXPECT_NEAR(2 * 0.6e-3, evaluate(*d, 0.8).Id, 1e-15);
  EXPECT_NEAR(-2 * 0.6e-3, evaluate(*d, -0.8).Id, 1e-15);
  const double q = 1.6021765314e-19, kT = 1.380650524e-23 * 300, Eth = 0.9 * kT;
  auto high = make<tevo::tunneldiode>("X2", {"a", "b"}, {{"eta", 1e-19}});
  high->initDC();
  for (double U : {0.0, 0.3}) {
    double I, G, E = 2.7e-20 - q * U / 2, e = (1e-19 - E) / Eth;
    ASSERT_GE(e, 15);
    high->calcId(U, I, G);
    EXPECT_DOUBLE_EQ(e * (1.5707963267948966 + std::atan(E / 4.5e-21)), I);
  }
}

// The slope of one resonant tunnelling term s(e) a(E) at U with the defaults at 300 K:
// E = Wr - q U / dv, e = (eta - E) / Eth, s = ln(1 + e^e), a = pi/2 + atan(E / dW).
double tunnellingSlope(double U) {
  const double q = 1.6021765314e-19, Eth = 0.9 * 1.380650524e-23 * 300, dW = 4.5e-21;
  double E = 2.7e-20 - q * U / 2, e = (1e-20 - E) / Eth;
  double a = 1.5707963267948966 + std::atan(E / dW), s = std::log1p(std::exp(e));
  return q / 2 / Eth / (1 + std::exp(-e)) * a - q * s / 2 / dW / (1 + (E / dW) * (E / dW));
}

// AC at 0.2 V: gd + j w Cd, the source delivering the current. gd is the slope of both
// tunnelling terms and of the excess current, Cd the depletion capacitance less te gd, all
// written out here from the parameters.
TEST(Rtd, AcAdmittance) {
  netlist_run n;
  ASSERT_TRUE(
      n.run("Vdc:V1 a m U=\"0.2\"\nVac:V2 m gnd U=\"1\"\n" + rtd +
            " Temp=\"26.85\"\n.DC:DC1 saveOPs=\"yes\"\n.AC:AC1 Type=\"const\" Values=\"[1e10]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const double kT = 1.380650524e-23 * 300, q = 1.6021765314e-19, U = 0.2;
  const double A = 4e-3 * 0.95 * 0.9 * kT / 1e-20 / 1.5707963267948966;
  const double Vn = kT / q * 16, B = 0.6e-3 / std::sinh(0.8 / Vn);
  const double gd = A * (tunnellingSlope(U) + tunnellingSlope(-U)) + B * std::cosh(U / Vn) / Vn;
  const double Cd = 80e-15 / std::sqrt(1 + U / 0.5) - 6e-13 * gd;
  EXPECT_NEAR(gd, first(n, "X1.gd"), 1e-12 * gd);
  EXPECT_NEAR(Cd, first(n, "X1.Cd"), 1e-12 * Cd);
  cplx i = n.find("V2.i")->get(0), y(gd, 2 * 3.141592653589793 * 1e10 * Cd);
  EXPECT_NEAR(0, std::abs(i + y), 1e-12 * std::abs(y));
}

// A step through 100 Ohm charges the diode's capacitance and ends where DC puts it.
TEST(Rtd, TransientSettlesOnTheDcPoint) {
  std::string drive = "R:R1 in a R=\"100\"\n" + rtd + "\n";
  netlist_run tr, dc;
  ASSERT_TRUE(tr.run("Vpulse:V1 in gnd U1=\"0\" U2=\"1\" T1=\"1n\" T2=\"1\" Tr=\"1n\"\n" + drive +
                     ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"50n\" Points=\"51\"\n"))
      << tr.error();
  ASSERT_EQ(0, tr.status()) << tr.error();
  ASSERT_TRUE(dc.run("Vdc:V1 in gnd U=\"1\"\n" + drive + ".DC:DC1\n")) << dc.error();
  ASSERT_EQ(0, dc.status()) << dc.error();
  std::vector<double> a = tr.real("a.Vt");
  ASSERT_EQ(51u, a.size());
  EXPECT_NEAR(0, a[0], 1e-12);
  EXPECT_NEAR(first(dc, "a.V"), a.back(), 1e-6);
}

TEST(Rtd, DenominatorsThatVanishFailTheAnalysis) {
  struct row {
    const char* params;
    const char* cause;
  } rows[] = {
      {"eta=\"0\"", "ERROR: RTD `X1': eta = 0 leaves a denominator of its current zero\n"},
      {"dW=\"0\"", "ERROR: RTD `X1': dW = 0 leaves a denominator of its current zero\n"},
      {"dv=\"0\"", "ERROR: RTD `X1': dv = 0 leaves a denominator of its current zero\n"},
      {"de=\"0\"", "ERROR: RTD `X1': de = 0 leaves a denominator of its current zero\n"},
      {"nv=\"0\"", "ERROR: RTD `X1': nv = 0 leaves a denominator of its current zero\n"},
      {"Temp=\"-273.15\"", "ERROR: RTD `X1': a temperature of 0 K leaves kT zero\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.params);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"0.3\"\n" + rtd + " " + r.params + "\n.DC:DC1\n"))
        << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_EQ(std::string(r.cause) +
                  "exception stack\n  008: RTD `X1' cannot work with its "
                  "parameters\nERROR: DC1: DC analysis failed\n",
              n.error());
  }
  netlist_run v;
  ASSERT_TRUE(
      v.run("Vdc:V1 a gnd U=\"0.3\"\nRTD:X1 a gnd Ip=\"4m\" Iv=\"0.6m\" Vv=\"0\" "
            "Cj0=\"80f\" M=\"0.5\" Vj=\"0.5\"\n.AC:AC1 Type=\"const\" Values=\"[1]\"\n"
            ".DC:DC1\n"))
      << v.error();
  EXPECT_NE(0, v.status());
  EXPECT_EQ(0u,
            v.error().find("ERROR: RTD `X1': Vv = 0 leaves a denominator of its current zero\n"))
      << v.error();
}

} // namespace
} // namespace devices_test
