// Harmonic balance of a diode under two fundamentals, run from netlists: in the small-signal
// limit the fundamentals are the AC analysis at the bias point and the mixing products the
// closed form of the diode's Taylor expansion; a diode mixer, and a diode and an amplifier under
// tones whose products meet on the grid (in the ratio 1:2, 10:11), agree with a long transient of
// the same circuit analysed over a whole common period.
// Units: volts, amperes, ohms, siemens, farads, seconds, hertz.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "data/vector.h"
#include "netlist_run.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::netlist_run;

const double pi = 3.141592653589793, two_pi = 2 * pi;
const double Ut = 300 * 8.617343326041431e-5;  // the diode's thermal voltage at 26.85 Celsius

// A node's voltage at frequency f, which the results hold once.
cplx at(const netlist_run& n, const std::string& node, double f) {
  std::vector<double> freq = n.real("hbfrequency");
  std::vector<cplx> v = n.values(node + ".Vb");
  EXPECT_EQ(freq.size(), v.size());
  cplx value = 0;
  int found = 0;
  for (std::size_t j = 0; j < freq.size() && j < v.size(); j++)
    if (std::fabs(freq[j] - f) <= 1e-9 * (f + 1)) {
      value = v[j];
      found++;
    }
  EXPECT_EQ(1, found) << f << " Hz is on the grid once";
  return value;
}

void expectNear(cplx got, cplx want, double tol, const std::string& what) {
  EXPECT_NEAR(got.real(), want.real(), tol) << what;
  EXPECT_NEAR(got.imag(), want.imag(), tol) << what;
}

std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

std::string replace(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t p; (p = text.find(key)) != std::string::npos;)
    text.replace(p, key.size(), value);
  return text;
}

// 1 mV at 10 MHz (phase 30) and 1 mV at 13 MHz (phase -50) on a bias of 0.45 V, through 1k into
// a diode at x, which draws 0.36 uA there: gd is far below the 1 mS of the resistor, so the
// third-order terms do not cancel.
const std::string tones = "Vdc:VB in m1 U=\"0.45\"\n"
                          "Vac:V1 m1 m2 U=\"U1\" f=\"10e6\" Phase=\"30\"\n"
                          "Vac:V2 m2 gnd U=\"U2\" f=\"13e6\" Phase=\"-50\"\n"
                          "R:R1 in x R=\"1k\"\n";

struct small_row {
  const char* what;
  const char* diode;     // the parameters after Is, N, M and Vj
  double C;              // a linear capacitor at x, 0 for none
  bool products;         // whether the closed form applies (no charges of the diode)
};

// The node voltage u = v - V0 follows (G + g1 + jwC) u = G s - g2 u^2 - g3 u^3 - ..., with
// gk = i^(k)(V0) / k!. Order by order, with Z(f) = 1 / (G + g1 + j 2 pi f C) and the
// fundamentals a = G Z(f1) A1, b = G Z(f2) A2 (one-sided phasors of the sources' sines, U at
// Phase - 90 degrees: -j times the AC phasors):
//   f2 - f1: -g2 Z a* b;   f1 + f2: -g2 Z a b;   2 f1: -g2 Z a^2 / 2;
//   2 f1 - f2: -Z a^2 b* (3/4 g3 - g2^2 (Z(2 f1) / 2 + Z(f1 - f2))).
TEST(HbTones, SmallSignalTonesFollowTheTaylorExpansion) {
  const double G = 1e-3, f1 = 10e6, f2 = 13e6;
  const cplx lag(0, -1), A1 = lag * std::polar(1e-3, pi / 6),
             A2 = lag * std::polar(1e-3, -5 * pi / 18);
  const small_row rows[] = {
      {"a conductance only", "Cj0=\"0\"", 0, true},
      {"a linear capacitor at the node", "Cj0=\"0\"", 10e-12, true},
      {"the diode's own charges", "Cj0=\"10p\" Tt=\"10n\"", 0, false},
  };
  for (const small_row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string circuit = tones + "Diode:D1 gnd x Is=\"1e-14\" N=\"1\" M=\"0.5\" Vj=\"0.7\" " +
                          r.diode + "\n";
    if (r.C > 0) circuit += "C:C1 x gnd C=\"" + number(r.C) + "\"\n";
    netlist_run hb;
    ASSERT_TRUE(hb.run(replace(replace(circuit, "U1", "1m"), "U2", "1m") +
                       ".DC:DC1\n.HB:HB1 n=\"4\" reltol=\"1e-12\" vabstol=\"1e-15\" "
                       "iabstol=\"1e-18\"\n"))
        << hb.error();
    ASSERT_EQ(0, hb.status()) << hb.error();
    EXPECT_NE(std::string::npos, hb.output().find("NOTIFY: HB1: balancing at 1 nodes\n"));

    // Superposition: each fundamental is the AC response to its own source alone, a quarter
    // period later.
    for (int k = 0; k < 2; k++) {
      SCOPED_TRACE(k == 0 ? "f1" : "f2");
      double f = k == 0 ? f1 : f2;
      netlist_run ac;
      ASSERT_TRUE(ac.run(replace(replace(circuit, "U1", k == 0 ? "1m" : "0"), "U2",
                                 k == 0 ? "0" : "1m") +
                         ".DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[" + number(f) +
                         "]\"\n"))
          << ac.error();
      ASSERT_EQ(0, ac.status()) << ac.error();
      std::vector<cplx> want = ac.values("x.v");
      ASSERT_EQ(1u, want.size());
      expectNear(at(hb, "x", f), lag * want[0], 5e-5 * std::abs(want[0]),
                 "against the AC analysis");
    }
    if (!r.products) continue;

    std::vector<double> dc = hb.real("x.V");
    ASSERT_EQ(1u, dc.size());
    const double g1 = 1e-14 * std::exp(dc[0] / Ut) / Ut, g2 = g1 / (2 * Ut),
                 g3 = g1 / (6 * Ut * Ut);
    auto Z = [&](double f) { return 1.0 / cplx(G + g1, two_pi * f * r.C); };
    const cplx a = G * Z(f1) * A1, b = G * Z(f2) * A2;
    const struct {
      const char* what;
      double f;
      cplx want;
    } products[] = {
        {"f2 - f1", f2 - f1, -g2 * Z(f2 - f1) * std::conj(a) * b},
        {"f1 + f2", f1 + f2, -g2 * Z(f1 + f2) * a * b},
        {"2 f1", 2 * f1, -g2 * Z(2 * f1) * a * a / 2.0},
        {"2 f1 - f2", 2 * f1 - f2,
         -Z(2 * f1 - f2) * a * a * std::conj(b) *
             (0.75 * g3 - g2 * g2 * (Z(2 * f1) / 2.0 + Z(f1 - f2)))},
    };
    for (const auto& p : products) {
      SCOPED_TRACE(p.what);
      expectNear(at(hb, "x", p.f), p.want, 2e-3 * std::abs(p.want), "the closed form");
    }
  }
}

struct transient_row {
  const char* what;
  std::string circuit;
  std::string hb;       // the HB line
  const char* node;
  int entries;          // of "hbfrequency"
  double start, period, step;  // of the transient's analysed stretch
  std::vector<std::pair<double, double>> lines;  // frequency, relative tolerance
};

// The balance and the transient run the same netlist, the balance driving the transient's sines
// (for tones in a ratio of whole numbers the relative phase of the tones shapes the waveform);
// after `start' the transient is analysed over one common period of the tones.
void expectTransientLines(const transient_row& r) {
  netlist_run hb, tr;
  ASSERT_TRUE(hb.run(r.circuit + r.hb)) << hb.error();
  ASSERT_EQ(0, hb.status()) << hb.error();
  std::vector<double> freq = hb.real("hbfrequency");
  EXPECT_EQ((std::size_t)r.entries, freq.size());
  const int points = (int)std::lround((r.start + r.period) / r.step) + 1;
  ASSERT_TRUE(tr.run(r.circuit + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"" +
                     number(r.start + r.period) + "\" Points=\"" + std::to_string(points) +
                     "\" MaxStep=\"" + number(r.step) + "\" reltol=\"1e-6\" LTEreltol=\"1e-4\"\n"))
      << tr.error();
  ASSERT_EQ(0, tr.status()) << tr.error();
  std::vector<double> t = tr.real("time"), v = tr.real(std::string(r.node) + ".Vt");
  ASSERT_EQ((std::size_t)points, v.size());

  for (const auto& line : r.lines) {
    const double f = line.first;
    SCOPED_TRACE(f);
    cplx want = 0;
    const int from = (int)std::lround(r.start / r.step), to = points - 1;
    for (int i = from; i < to; i++) want += v[i] * std::polar(1.0, -two_pi * f * t[i]);
    want *= (f == 0 ? 1.0 : 2.0) / (double)(to - from);
    cplx got = at(hb, r.node, f);
    EXPECT_LT(std::abs(got - want), line.second * std::abs(want)) << got << " " << want;
  }
}

// LO and RF in series, through 50 Ohm into the diode, the IF across 1k || 100p.
const std::string mixer = "Vac:VLO lo gnd U=\"1\" f=\"10e6\"\n"
                          "Vac:VRF rf lo U=\"10m\" f=\"10.7e6\"\n"
                          "R:RS rf a R=\"50\"\n"
                          "Diode:D1 out a Is=\"1e-14\" N=\"1\" Cj0=\"1p\" Vj=\"0.7\" M=\"0.5\"\n"
                          "R:RL out gnd R=\"1k\"\n"
                          "C:CL out gnd C=\"100p\"\n";

// LO 1 V at 10 MHz, RF 10 mV at 10.7 MHz, the IF at 0.7 MHz: products that meet only beyond the
// grid (107 f1 = 100 f2) leave the tones two axes of 16 entries. The grid of 8 harmonics per tone
// leaves about 1.5 % on the IF and 0.4 % on the DC line (16 harmonics: 0.02 %).
TEST(HbTones, MixerAgreesWithALongTransient) {
  expectTransientLines({"mixer", mixer, ".HB:HB1 n=\"8\"\n", "out", 144, 1e-6, 10e-6, 1e-9,
                        {{0.0, 1e-2}, {0.7e6, 3e-2}}});
}

// Two tones of 0.5 V at 1 and 2 GHz in series, through 50 Ohm into a diode to ground.
const std::string diode = "Vac:V1 s1 gnd U=\"0.5\" f=\"1e9\"\n"
                          "Vac:V2 s s1 U=\"0.5\" f=\"F2\"\n"
                          "R:RS s a R=\"50\"\n"
                          "Diode:D1 gnd a Is=\"1e-12\" N=\"1.05\" M=\"0.5\" Cj0=\"0.2p\" Vj=\"0.6\" "
                          "Rs=\"5\"\n";

// A choke-fed common-emitter stage between 50 Ohm ports under 0.2 V at 1 and 2 GHz.
const std::string amplifier =
    "Vdc:VCC vcc gnd U=\"5\"\nL:L1 vcc c L=\"100n\"\nC:C2 c out C=\"10p\"\nR:RL out gnd R=\"50\"\n"
    "Vdc:VBB bb gnd U=\"1\"\nVac:V1 s1 bb U=\"0.2\" f=\"1e9\"\n"
    "Vac:V2 s s1 U=\"0.2\" f=\"2e9\"\nR:RS s b R=\"50\"\nR:RE e gnd R=\"20\"\n"
    "BJT:Q1 b c e gnd Type=\"npn\" Is=\"1e-16\" Nf=\"1\" Nr=\"1\" Ikf=\"0.1\" Ikr=\"0\" Vaf=\"50\" "
    "Var=\"0\" Ise=\"0\" Ne=\"1.5\" Isc=\"0\" Nc=\"2\" Bf=\"100\" Br=\"1\" Rbm=\"0\" Irb=\"0\" "
    "Cje=\"1p\" Vje=\"0.75\" Mje=\"0.33\" Cjc=\"0.5p\" Vjc=\"0.75\" Mjc=\"0.33\" Xcjc=\"1\" "
    "Cjs=\"0\" Vjs=\"0.75\" Mjs=\"0\" Fc=\"0.5\" Vtf=\"0\" Tf=\"10p\" Xtf=\"0\" Itf=\"0\" Tr=\"0\"\n";

// Tones whose products meet inside the grid balance as one periodic problem on their common
// frequency, each frequency one entry: 1 and 2 GHz at n = 16 on 16 + 32 harmonics of 1 GHz (64
// with the power of two), at n = 8 on 32; 1 and 1.1 GHz at n = 8 on 8 x (10 + 11) harmonics of
// 100 MHz (256). Each agrees with the transient's periodic state to 1.2 % at the fundamentals
// and second harmonics, 5 % above.
TEST(HbTones, TonesWhoseProductsMeetAgreeWithALongTransient) {
  const double loose = 5e-2, close = 1.2e-2;
  const transient_row rows[] = {
      {"the diode under 1 and 2 GHz", replace(diode, "F2", "2e9"), ".HB:HB1 n=\"16\"\n", "a", 65,
       19e-9, 1e-9, 1e-12, {{0.0, close}, {1e9, close}, {2e9, close}, {3e9, loose}, {4e9, loose}}},
      {"the amplifier under 1 and 2 GHz", amplifier, ".HB:HB1 n=\"8\"\n", "out", 33, 59e-9, 1e-9,
       1e-12, {{1e9, close}, {2e9, close}, {3e9, loose}, {4e9, loose}}},
      {"the diode under 1 and 1.1 GHz", replace(diode, "F2", "1.1e9"), ".HB:HB1 n=\"8\"\n", "a",
       257, 20e-9, 10e-9, 1e-12,
       {{0.1e9, close}, {1e9, close}, {1.1e9, close}, {2.1e9, close}, {0.9e9, loose}}},
  };
  for (const transient_row& r : rows) {
    SCOPED_TRACE(r.what);
    expectTransientLines(r);
  }
}

} // namespace
