// The transient analysis run from netlists: RC and LC circuits against their closed-form
// responses, every time-dependent voltage source against its waveform at the output times,
// controlled sources with a delay against their own undelayed twins, and the refused or failing
// runs. Units: seconds, volts, amperes, ohms, farads, henries, hertz.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/exceptionstack.h"
#include "netlist_run.h"
#include "data/strlist.h"
#include "data/vector.h"

namespace {

using tevo_test::netlist_run;

const double pi = 3.141592653589793;

struct wave_row {
  const char* what;
  std::string netlist;  // an analysis named TR1 included
  const char* vector;
  std::function<double(double)> expected;
  double tol;  // absolute, volts
};

void checkWave(const wave_row& r) {
  SCOPED_TRACE(r.what);
  netlist_run n;
  ASSERT_TRUE(n.run(r.netlist)) << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> t = n.real("time"), v = n.real(r.vector);
  ASSERT_FALSE(t.empty());
  ASSERT_EQ(t.size(), v.size());
  for (std::size_t i = 0; i < t.size(); i++)
    EXPECT_NEAR(r.expected(t[i]), v[i], r.tol) << "at t = " << t[i];
}

// RC = 1 ms everywhere below.
TEST(TrNetlist, RcCircuitsFollowTheirExponentials) {
  const wave_row rows[] = {
      {"discharge from the capacitor's initial voltage",
       "C:C1 out gnd C=\"1u\" V=\"1\"\nR:R1 out gnd R=\"1k\"\n"
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"5m\" Points=\"21\"\n",
       "out.Vt", [](double t) { return std::exp(-t / 1e-3); }, 1e-3},
      {"charge by a pulse edge at 0.1 ms",
       "Vpulse:V1 in gnd U1=\"0\" U2=\"1\" T1=\"0.1m\" T2=\"1\"\nR:R1 in out R=\"1k\"\n"
       "C:C1 out gnd C=\"1u\"\n.TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"4.1m\" Points=\"42\"\n",
       "out.Vt", [](double t) { return t <= 1e-4 ? 0.0 : 1 - std::exp(-(t - 1e-4) / 1e-3); }, 2e-3},
      // Without a DC solution the first step's histories follow the Newton iterates, which
      // rarely converge; after the retry the steps land on output times only from the 65th
      // step on, the values before are interpolated.
      {"charge from 0 V without an initial DC solution",
       "Vdc:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"3m\" Points=\"16\" initialDC=\"no\" "
       "MaxStep=\"1u\"\n",
       "out.Vt", [](double t) { return 1 - std::exp(-t / 1e-3); }, 2e-3},
      {"the same circuit from its DC solution stays charged",
       "Vdc:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"3m\" Points=\"16\"\n",
       "out.Vt", [](double) { return 1.0; }, 1e-9},
      {"node set applied without an initial DC solution",
       "Vdc:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
       "NodeSet:NS1 out U=\"0.5\"\n"
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"3m\" Points=\"16\" initialDC=\"no\" "
       "MaxStep=\"1u\"\n",
       "out.Vt", [](double t) { return 1 - 0.5 * std::exp(-t / 1e-3); }, 2e-3},
  };
  for (const wave_row& r : rows) checkWave(r);
}

// Output times that are not landed on are interpolated: a probe reads the interpolated solution
// there, the node's own value, not that of the step after it.
TEST(TrNetlist, ProbesReadTheInterpolatedSolution) {
  netlist_run n;
  ASSERT_TRUE(n.run("C:C1 out gnd C=\"1u\" V=\"1\"\nR:R1 out gnd R=\"1k\"\nVProbe:Pr1 out gnd\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"5m\" Points=\"23\" relaxTSR=\"yes\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> node = n.real("out.Vt"), probe = n.real("Pr1.Vt");
  ASSERT_EQ(23u, node.size());
  ASSERT_EQ(node.size(), probe.size());
  for (std::size_t i = 0; i < node.size(); i++) EXPECT_NEAR(node[i], probe[i], 1e-12) << i;
}

// A source straight across a resistor: the node follows the waveform exactly at every output
// time, because the steps end on the output times.
std::string across(const std::string& source) {
  return source + "\nR:R1 out gnd R=\"1k\"\n";
}

double rect(double t, double th, double tl) {
  double p = th + tl, tau = t - p * std::floor(t / p);
  return tau < th ? 1.0 : 0.0;  // the output times avoid the 1 ns edges
}

// Samples 0, 1, 0 V at 0, 1 and 2 ms, repeated: a triangle of period 2 ms.
double triangle(double t) {
  double tau = t - 2e-3 * std::floor(t / 2e-3);
  return tau < 1e-3 ? tau / 1e-3 : 2 - tau / 1e-3;
}

TEST(TrNetlist, TimeDependentSourcesGiveTheirWaveforms) {
  const char* samples = "tr_netlist_samples.csv";
  FILE* f = std::fopen(samples, "w");
  ASSERT_NE(nullptr, f);
  std::fputs("time,v\n0,0\n1e-3,1\n2e-3,0\n", f);
  std::fclose(f);

  const double w = 2 * pi * 1e3;
  const wave_row rows[] = {
      {"Vac with phase and damping",
       across("Vac:V1 out gnd U=\"2\" f=\"1k\" Phase=\"90\" Theta=\"0.5\"") +
           ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"3m\" Points=\"61\"\n",
       "out.Vt",
       [w](double t) { return 2 * std::exp(-(t + 0.25e-3) * 0.5e3) * std::sin(w * t + pi / 2); },
       1e-9},
      {"Vexp rising and falling",
       across("Vexp:V1 out gnd U1=\"0.5\" U2=\"1.5\" T1=\"0.1m\" T2=\"0.5m\" Tr=\"0.1m\" "
              "Tf=\"0.2m\"") +
           ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"41\"\n",
       "out.Vt",
       [](double t) {
         if (t <= 1e-4) return 0.5;
         double v = 0.5 + (1 - std::exp(-(t - 1e-4) / 1e-4));
         return t <= 5e-4 ? v : v - (1 - std::exp(-(t - 5e-4) / 2e-4));
       },
       1e-9},
      {"Vrect repeats its period",
       across("Vrect:V1 out gnd U=\"1\" TH=\"0.3m\" TL=\"0.2m\"") +
           ".TR:TR1 Type=\"lin\" Start=\"0.025m\" Stop=\"2.975m\" Points=\"60\"\n",
       "out.Vt", [](double t) { return rect(t, 3e-4, 2e-4); }, 1e-9},
      {"AM_Mod scales its carrier by the modulating voltage",
       "AM_Mod:V1 out gnd mod U=\"1\" f=\"1k\" m=\"0.5\"\nR:R1 out gnd R=\"1k\"\n"
       "Vac:V2 mod gnd U=\"0.8\" f=\"100\"\n"
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"10m\" Points=\"101\"\n",
       "out.Vt",
       [w](double t) { return std::sin(w * t) * (1 + 0.5 * 0.8 * std::sin(2 * pi * 100 * t)); },
       1e-9},
      {"Vfile repeats its samples",
       across(std::string("Vfile:V1 out gnd File=\"") + samples + "\" Repeat=\"yes\"") +
           ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"5m\" Points=\"21\"\n",
       "out.Vt", triangle, 1e-9},
  };
  for (const wave_row& r : rows) checkWave(r);
  std::remove(samples);
}

// L = 1 mH, C = 1 uF, C charged to 1 V: v = cos(t / sqrt(LC)) over about ten periods. The
// trapezoidal rule (and Adams-Moulton of order 2, the same formula) keeps the amplitude, backward
// Euler damps it strongly, the higher orders keep it at a tighter error tolerance. The initial
// voltage clashes with the inductor's DC short, so the first step is retried once and the first
// 64 steps do not land on output times: the values there are interpolated to the output times.
TEST(TrNetlist, LcRingByMethodAndOrder) {
  const double w0 = 1 / std::sqrt(1e-3 * 1e-6);
  struct row_t {
    const char* method;
    int order;
    const char* lteReltol;
    double tol;  // against the cosine; 0 for no comparison
    double peakMin, peakMax;  // the largest |v| over the last period
  } rows[] = {
      {"Trapezoidal", 2, "1e-3", 0.03, 0.98, 1.02},
      {"AdamsMoulton", 2, "1e-3", 0.03, 0.98, 1.02},
      {"Euler", 1, "1e-3", 0, 0.0, 0.6},
      {"Gear", 1, "1e-3", 0, 0.0, 0.6},
      {"AdamsMoulton", 1, "1e-3", 0, 0.0, 0.6},
      {"Gear", 2, "1e-3", 0, 0.95, 1.02},
      {"Gear", 4, "1e-4", 0.01, 0.98, 1.02},
      {"Gear", 6, "1e-4", 0.01, 0.98, 1.02},
      {"AdamsMoulton", 4, "1e-4", 0.01, 0.98, 1.02},
      {"AdamsMoulton", 6, "1e-4", 0.01, 0.98, 1.02},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(std::string(r.method) + " order " + std::to_string(r.order));
    netlist_run n;
    ASSERT_TRUE(n.run("C:C1 out gnd C=\"1u\" V=\"1\"\nL:L1 out gnd L=\"1m\"\n"
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"401\" "
                      "IntegrationMethod=\"" + std::string(r.method) +
                      "\" Order=\"" + std::to_string(r.order) + "\" LTEreltol=\"" + r.lteReltol +
                      "\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    std::vector<double> t = n.real("time"), v = n.real("out.Vt");
    ASSERT_EQ(401u, v.size());
    double peak = 0, worst = 0;
    for (std::size_t i = 0; i < t.size(); i++) {
      worst = std::fmax(worst, std::fabs(v[i] - std::cos(w0 * t[i])));
      if (t[i] > 2e-3 - 2 * pi / w0) peak = std::fmax(peak, std::fabs(v[i]));
    }
    if (r.tol > 0) {
      EXPECT_LE(worst, r.tol);
    }
    EXPECT_GE(peak, r.peakMin);
    EXPECT_LE(peak, r.peakMax);
  }
}

// Each delayed source drives its own load next to an undelayed twin; the output times are
// 25 us apart and the delay is ten of them, so the delayed output at output time k is the
// undelayed one at k - 10, and before the delay the value of time 0.
TEST(TrNetlist, DelayedControlledSourcesRepeatTheirPast) {
  const std::string netlist =
      "Vac:V1 in gnd U=\"1\" f=\"1k\"\n"
      "R:R1 in a R=\"1k\"\n"
      "VCVS:E1 in e0 gnd gnd G=\"2\"\nR:RE0 e0 gnd R=\"1k\"\n"
      "VCVS:E2 in e1 gnd gnd G=\"2\" T=\"0.25m\"\nR:RE1 e1 gnd R=\"1k\"\n"
      "VCCS:G1 in g0 gnd gnd G=\"1m\"\nR:RG0 g0 gnd R=\"1k\"\n"
      "VCCS:G2 in g1 gnd gnd G=\"1m\" T=\"0.25m\"\nR:RG1 g1 gnd R=\"1k\"\n"
      // the current through R1 passes the four sensing branches in turn
      "CCVS:H1 a h0 gnd b G=\"500\"\nR:RH0 h0 gnd R=\"1k\"\n"
      "CCVS:H2 b h1 gnd c G=\"500\" T=\"0.25m\"\nR:RH1 h1 gnd R=\"1k\"\n"
      "CCCS:F1 c f0 gnd d G=\"2\"\nR:RF0 f0 gnd R=\"1k\"\n"
      "CCCS:F2 d f1 gnd gnd G=\"2\" T=\"0.25m\"\nR:RF1 f1 gnd R=\"1k\"\n"
      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"81\"\n";
  netlist_run n;
  ASSERT_TRUE(n.run(netlist)) << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  for (const char* pair : {"e", "g", "h", "f"}) {
    SCOPED_TRACE(pair);
    std::vector<double> now = n.real(std::string(pair) + "0.Vt");
    std::vector<double> late = n.real(std::string(pair) + "1.Vt");
    ASSERT_EQ(81u, now.size());
    ASSERT_EQ(81u, late.size());
    double amplitude = 0;
    for (double x : now) amplitude = std::fmax(amplitude, std::fabs(x));
    EXPECT_GT(amplitude, 0.4);  // the twins carry a signal worth comparing
    for (std::size_t k = 0; k < now.size(); k++)
      EXPECT_NEAR(k < 10 ? now[0] : now[k - 10], late[k], 2e-3 * amplitude) << "k = " << k;
  }
}

// Two delays of different lengths in a chain: the sources keep different spans of the past on
// the one time axis, yet c is exactly a delayed by 3 us + 2 us, 100 output steps.
TEST(TrNetlist, DelaysOfDifferentLengthsReadTheirOwnPast) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vpulse:V1 in gnd U1=\"0\" U2=\"1\" T1=\"1 us\" T2=\"12 us\" Tr=\"1 us\" "
                    "Tf=\"1 us\"\n"
                    "R:R1 in a R=\"1 kOhm\"\nC:C1 a gnd C=\"1 nF\"\n"
                    "VCVS:E1 a b gnd gnd G=\"1\" T=\"3 us\"\nR:R2 b gnd R=\"1 kOhm\"\n"
                    "VCVS:E2 b c gnd gnd G=\"1\" T=\"2 us\"\nR:R3 c gnd R=\"1 kOhm\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"40 us\" Points=\"801\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> a = n.real("a.Vt"), c = n.real("c.Vt");
  ASSERT_EQ(801u, a.size());
  ASSERT_EQ(801u, c.size());
  EXPECT_GT(a[200], 0.99);  // the capacitor follows the pulse
  for (std::size_t k = 100; k < a.size(); k++) EXPECT_NEAR(a[k - 100], c[k], 1e-9) << "k = " << k;
}

// A pulse edge (1 V to 0 over 1 us) that ends on the output time 1 ms, into RC = 1 ms: a step
// shortened to land there spans the edge and must pass the truncation-error check like any
// other. Compared is the change over the 10 us up to the edge's end, where the accumulated
// error of the method cancels; stepping over the edge got it 0.6 to 1.7 mV wrong (Euler 4.6 mV).
TEST(TrNetlist, StepsEndingOnAnOutputTimePassTheErrorCheck) {
  const double tau = 1e-3, Tr = 1e-6, Tf = 1e-6, T2 = 1e-3;
  auto ramp = [tau](double s) { return s <= 0 ? 0.0 : s - tau * (1 - std::exp(-s / tau)); };
  auto exact = [&](double t) {
    return (ramp(t) - ramp(t - Tr)) / Tr - (ramp(t - (T2 - Tf)) - ramp(t - T2)) / Tf;
  };
  struct row_t {
    const char* method;
    const char* lteReltol;
    double tol;  // volts
  } rows[] = {
      {"IntegrationMethod=\"Gear\" Order=\"2\"", "1e-3", 1e-4},
      {"IntegrationMethod=\"Trapezoidal\"", "1e-3", 1e-4},
      {"IntegrationMethod=\"AdamsMoulton\" Order=\"3\"", "1e-3", 1e-4},
      {"IntegrationMethod=\"Gear\" Order=\"4\"", "1e-3", 1e-4},
      {"IntegrationMethod=\"Euler\"", "1e-4", 3e-4},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.method);
    netlist_run n;
    ASSERT_TRUE(n.run("Vpulse:V1 in gnd U1=\"0\" U2=\"1 V\" T1=\"0\" T2=\"1 ms\" Tr=\"1 us\" "
                      "Tf=\"1 us\"\nR:R1 in out R=\"1 kOhm\"\nC:C1 out gnd C=\"1 uF\"\n"
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2 ms\" Points=\"201\" " +
                      std::string(r.method) + " LTEreltol=\"" + r.lteReltol + "\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    std::vector<double> t = n.real("time"), v = n.real("out.Vt");
    ASSERT_EQ(201u, v.size());
    ASSERT_EQ(1e-3, t[100]);
    EXPECT_NEAR(exact(t[100]) - exact(t[99]), v[100] - v[99], r.tol);
  }
  // The circuit as found, at its own tolerance: 0.631437 V, not 0.629888 V.
  netlist_run n;
  ASSERT_TRUE(n.run("Vpulse:V1 in gnd U1=\"0\" U2=\"1 V\" T1=\"0\" T2=\"1 ms\" Tr=\"1 us\" "
                    "Tf=\"1 us\"\nR:R1 in out R=\"1 kOhm\"\nC:C1 out gnd C=\"1 uF\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2 ms\" Points=\"201\" "
                    "IntegrationMethod=\"Gear\" Order=\"2\"\n"))
      << n.error();
  std::vector<double> v = n.real("out.Vt");
  ASSERT_EQ(201u, v.size());
  EXPECT_NEAR(0.631437, exact(1e-3), 1e-6);
  EXPECT_NEAR(exact(1e-3), v[100], 1e-4);
}

// Output times that the time axis reaches only up to a rounding (0.1 us steps summed 10,000
// times) are no steps of their own: a smooth circuit whose step is capped at the output spacing
// keeps that step all the way, and its values stay those of the exact solution.
TEST(TrNetlist, OutputTimesReachedUpToARoundingCostNoSteps) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vac:V1 in gnd U=\"1\" f=\"10 kHz\"\nR:R1 in out R=\"1k\"\n"
                    "C:C1 out gnd C=\"1n\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1 ms\" Points=\"10001\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const std::string notice = "NOTIFY: TR1: average time-step ";
  size_t at = n.output().find(notice);
  ASSERT_NE(std::string::npos, at) << n.output();
  const double average = std::atof(n.output().c_str() + at + notice.size());
  EXPECT_GT(average, 0.95e-7);  // 0.1 us: every step the output spacing
  // the steady state of the RC low-pass: |H| sin(wt + arg H), RC = 1 us
  const double w = 2 * M_PI * 1e4, rc = 1e-6;
  const double mag = 1 / std::sqrt(1 + w * w * rc * rc), phase = -std::atan(w * rc);
  std::vector<double> t = n.real("time"), v = n.real("out.Vt");
  ASSERT_EQ(10001u, v.size());
  for (size_t k = 5000; k < v.size(); k += 97)
    EXPECT_NEAR(mag * std::sin(w * t[k] + phase), v[k], 1e-4) << "at t = " << t[k];
}

// A source whose value at t = 0 is not its DC value: the transient starts from the operating
// point with every source at its start value, so an RC fed with a cosine (a sine of phase 90)
// starts charged to 1 V and the first step converges. RC = 0.1 ms, 1 kHz.
TEST(TrNetlist, SourcesStartTheTransientAtTheirStartValues) {
  const double w = 2 * pi * 1e3, tau = 1e-4;
  const double a = 1 / std::sqrt(1 + w * tau * w * tau), phi = std::atan(w * tau);
  auto exact = [&](double t) {
    return a * std::cos(w * t - phi) + (1 - a * std::cos(phi)) * std::exp(-t / tau);
  };
  const char* analysis = ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2 ms\" Points=\"201\"\n";
  struct row_t {
    const char* what;
    std::string netlist;
  } rows[] = {
      {"a voltage source",
       "Vac:V1 in gnd U=\"1 V\" f=\"1 kHz\" Phase=\"90\"\nR:R1 in out R=\"1 kOhm\"\n"
       "C:C1 out gnd C=\"100 nF\"\n"},
      {"a current source", "Iac:I1 out gnd I=\"1 mA\" f=\"1 kHz\" Phase=\"90\"\n"
                           "R:R1 out gnd R=\"1 kOhm\"\nC:C1 out gnd C=\"100 nF\"\n"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist + analysis)) << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    EXPECT_EQ(std::string::npos, n.error().find("no convergence")) << n.error();
    std::vector<double> t = n.real("time"), v = n.real("out.Vt");
    ASSERT_EQ(201u, v.size());
    EXPECT_NEAR(1.0, v[0], 1e-9);
    for (std::size_t k = 0; k < t.size(); k++)
      EXPECT_NEAR(exact(t[k]), v[k], 5e-4) << "at t = " << t[k];
  }
}

TEST(TrNetlist, RunsThatCannotStartAreRefused) {
  const std::string rc = "Vdc:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n";
  struct row_t {
    const char* analysis;
    const char* message;
  } rows[] = {
      {".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"0\" Points=\"10\"\n",
       "ERROR: TR1: cannot run transient analysis: its Stop time must be above 0\n"},
      // a written 0 is the checker's to refuse; one through a variable reaches the analysis
      {"Eqn:E1 t0=\"0\"\n.TR:TR1 Type=\"log\" Start=\"t0\" Stop=\"1m\" Points=\"10\"\n",
       "ERROR: TR1: cannot run transient analysis: a logarithmic time sweep cannot start at 0\n"},
      {".TR:TR1 Type=\"lin\" Start=\"2m\" Stop=\"1m\" Points=\"10\"\n",
       "ERROR: TR1: cannot run transient analysis: its Start time lies after its Stop time\n"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.analysis);
    netlist_run n;
    ASSERT_TRUE(n.run(rc + r.analysis)) << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_NE(std::string::npos, n.error().find(r.message)) << n.error();
    EXPECT_EQ(nullptr, n.find("time"));
  }
}

TEST(TrNetlist, LogarithmicOutputTimes) {
  netlist_run n;
  ASSERT_TRUE(n.run("C:C1 out gnd C=\"1u\" V=\"1\"\nR:R1 out gnd R=\"1k\"\n"
                    ".TR:TR1 Type=\"log\" Start=\"1u\" Stop=\"1m\" Points=\"4\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> t = n.real("time"), v = n.real("out.Vt");
  const double want[] = {1e-6, 1e-5, 1e-4, 1e-3};
  ASSERT_EQ(4u, t.size());
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(want[i], t[i], 1e-12 * want[i]);
    EXPECT_NEAR(std::exp(-t[i] / 1e-3), v[i], 1e-3);
  }
}

TEST(TrNetlist, SourceWithoutSamplesFailsTheSetUp) {
  for (const char* dc : {"yes", "no"}) {
    SCOPED_TRACE(dc);
    netlist_run n;
    ASSERT_TRUE(n.run(std::string("Vfile:V1 out gnd File=\"tr_no_such_samples.csv\"\n"
                                  "R:R1 out gnd R=\"1k\"\n"
                                  ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"5\" "
                                  "initialDC=\"") + dc + "\"\n"))
        << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_EQ(nullptr, tevo::estack.top());
    std::string failed = std::string("ERROR: TR1: ") +
                         (dc[0] == 'y' ? "initial DC" : "transient") + " analysis failed\n";
    EXPECT_NE(std::string::npos, n.error().find("has no samples from `tr_no_such_samples.csv'\n" +
                                                failed))
        << n.error();
    EXPECT_TRUE(n.real("out.Vt").empty());
  }
}

std::vector<std::string> dependencies(const tevo::vector* v) {
  std::vector<std::string> out;
  if (tevo::strlist* d = v ? v->getDependencies() : nullptr)
    for (int i = 0; i < d->length(); i++) out.push_back(d->get(i));
  return out;
}

// Two transient analyses of one netlist: the second keeps its own time axis and result names,
// so every result has as many values as its time axis.
TEST(TrNetlist, TwoAnalysesKeepTheirOwnTimeAxes) {
  netlist_run n;
  ASSERT_TRUE(n.run("C:C1 out gnd C=\"1u\" V=\"1\"\nR:R1 out gnd R=\"1k\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"5\"\n"
                    ".TR:TR2 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"3\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  // Whichever ran first owns "time"; the other one appends its name.
  const bool firstIsOne = n.real("time").size() == 5;
  const std::string one = firstIsOne ? "" : ".TR1", two = firstIsOne ? ".TR2" : "";
  struct {
    std::string time, out;
    std::vector<double> times;
  } axes[] = {{"time" + one, "out.Vt" + one, {0, 0.25e-3, 0.5e-3, 0.75e-3, 1e-3}},
              {"time" + two, "out.Vt" + two, {0, 1e-3, 2e-3}}};
  for (const auto& a : axes) {
    SCOPED_TRACE(a.time);
    std::vector<double> t = n.real(a.time), v = n.real(a.out);
    ASSERT_EQ(a.times.size(), t.size());
    ASSERT_EQ(t.size(), v.size());
    EXPECT_EQ(std::vector<std::string>{a.time}, dependencies(n.find(a.out)));
    for (std::size_t i = 0; i < t.size(); i++) {
      EXPECT_NEAR(a.times[i], t[i], 1e-15);
      EXPECT_NEAR(std::exp(-t[i] / 1e-3), v[i], 1e-3);
    }
  }
}

// Under a parameter sweep the time axis is filled once and every run appends its results.
TEST(TrNetlist, SweptRunsShareOneTimeAxis) {
  netlist_run n;
  ASSERT_TRUE(n.run("C:C1 out gnd C=\"1u\" V=\"1\"\nR:R1 out gnd R=\"Rx\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"5\"\n"
                    ".SW:SW1 Sim=\"TR1\" Param=\"Rx\" Type=\"list\" Values=\"[1k; 2k]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> t = n.real("time"), v = n.real("out.Vt");
  ASSERT_EQ(5u, t.size());
  ASSERT_EQ(10u, v.size());
  EXPECT_EQ((std::vector<std::string>{"time", "Rx"}), dependencies(n.find("out.Vt")));
  for (int run = 0; run < 2; run++)
    for (int i = 0; i < 5; i++)
      EXPECT_NEAR(std::exp(-t[i] / (1e-3 * (run + 1))), v[run * 5 + i], 1e-3);
}

} // namespace
