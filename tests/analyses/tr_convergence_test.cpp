// Transient runs whose Newton iterations and step control once failed, looped or crawled where
// the circuit has a solution: long amplifier chains coupled by large capacitors, a source current
// that a coupling capacitor sets at tiny steps, an IGBT at rest and one switched on against a
// resistive load, a first step that does not
// converge and an operating point that only the DC analysis's aids find. Each must run, with
// results that agree with the circuit's physics or with another analysis of it.
// Units: seconds, volts, amperes, ohms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "netlist_run.h"
#include "solver_path.h"

namespace {

using tevo_test::netlist_run;

const double pi = 3.141592653589793;

// Gummel-Poon npn of every stage: every required parameter written out.
const std::string npn =
    "Is=\"1e-14\" Nf=\"1\" Nr=\"1\" Ikf=\"0.05\" Ikr=\"0\" Vaf=\"100\" Var=\"0\" Ise=\"0\" "
    "Ne=\"1.5\" Isc=\"0\" Nc=\"2\" Bf=\"200\" Br=\"1\" Irb=\"0\" Cje=\"10p\" Vje=\"0.75\" "
    "Mje=\"0.33\" Cjc=\"5p\" Vjc=\"0.75\" Mjc=\"0.33\" Xcjc=\"1\" Cjs=\"0\" Vjs=\"0.75\" Mjs=\"0\" "
    "Fc=\"0.5\" Vtf=\"0\" Tf=\"0.3n\" Xtf=\"0\" Itf=\"0\" Tr=\"10n\"";

// Common-emitter stages, each biased by 47k / 10k from 12 V, with 2.2k and 1k at collector and
// emitter, coupled by 1 uF; 10 mV at 1 kHz into the first. Every stage gains about 2.2, so
// from the tenth on they switch hard within the first microseconds.
std::string amplifierChain(int stages, const std::string& base, const std::string& analysis) {
  std::string t = "Vdc:VCC vcc gnd U=\"12\"\nVac:VIN c0 gnd U=\"10m\" f=\"1k\"\n";
  for (int i = 1; i <= stages; i++) {
    const std::string n = std::to_string(i);
    t += "C:CC" + n + " c" + std::to_string(i - 1) + " b" + n + " C=\"1u\"\n";
    t += "R:RB" + n + " vcc b" + n + " R=\"47k\"\nR:RG" + n + " b" + n + " gnd R=\"10k\"\n";
    t += "R:RC" + n + " vcc c" + n + " R=\"2.2k\"\nR:RE" + n + " e" + n + " gnd R=\"1k\"\n";
    t += "BJT:Q" + n + " b" + n + " c" + n + " e" + n + " gnd " + npn + " " + base + "\n";
  }
  return t + analysis;
}

// The first stage's collector moves by its small-signal gain against the input: the coupling
// capacitors hold their charge over microseconds, so the base follows the input at once and the
// next stage loads the collector; an AC analysis at 100 kHz, where the coupling capacitors are
// shorts and the junction capacitances still open, gives that gain.
const char* const gainAnalysis = ".DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[100 kHz]\"\n";

void expectFirstStageGain(const netlist_run& n) {
  std::vector<double> t = n.real("time"), vin = n.real("c0.Vt"), c1 = n.real("c1.Vt");
  std::vector<std::complex<double>> in = n.values("c0.v"), out = n.values("c1.v");
  ASSERT_GT(t.size(), 2u);
  ASSERT_EQ(t.size(), c1.size());
  ASSERT_EQ(1u, in.size());
  ASSERT_EQ(1u, out.size());
  const std::complex<double> ac = out[0] / in[0];
  EXPECT_NEAR(0, std::arg(-ac), 0.05);  // an inverting stage
  const double gain = std::abs(ac);
  EXPECT_GT(gain, 1.5);
  // Changes from the first step on: the operating points of the two analyses agree only to the
  // Newton iteration's tolerance.
  for (std::size_t k = 2; k < t.size(); k++) {
    EXPECT_NEAR(1e-2 * std::sin(2 * pi * 1e3 * t[k]), vin[k], 1e-9);
    const double dv = vin[k] - vin[1];
    EXPECT_NEAR(-gain * dv, c1[k] - c1[1], 0.01 * gain * std::fabs(dv)) << "at t = " << t[k];
  }
}

// The steps double from 0.1 ns until Newton's first step no longer fits the switching stages;
// the retries must find their way back, whatever the base resistance does.
TEST(TrConvergence, LongAmplifierChainsRun) {
  const char* bases[] = {"Rbm=\"0\"", "Rb=\"100\" Rbm=\"10\"", "Rb=\"100\" Rbm=\"100\""};
  for (const char* base : bases) {
    SCOPED_TRACE(base);
    netlist_run n;
    ASSERT_TRUE(n.run(amplifierChain(
        100, base,
        std::string(gainAnalysis) +
            ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"5u\" Points=\"11\" MaxStep=\"10u\"\n")))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error().substr(0, 2000);
    expectFirstStageGain(n);
  }
}

// At 0.1 ns steps the coupling capacitor's companion conductance is 2e4 S: the input source's
// current is what is left of currents of amperes, and the rounding of those is all that moves
// it from one iteration to the next. Over nanoseconds the capacitor keeps its charge, and the
// first base follows the input.
TEST(TrConvergence, SourceCurrentThroughACouplingCapacitorAtTinySteps) {
  netlist_run n;
  ASSERT_TRUE(n.run(amplifierChain(
      3, "Rbm=\"0\"",
      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"10n\" Points=\"11\" MaxStep=\"0.1n\"\n")))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error().substr(0, 2000);
  EXPECT_EQ(std::string::npos, n.error().find("delta rejected")) << n.error().substr(0, 2000);
  std::vector<double> vin = n.real("c0.Vt"), b1 = n.real("b1.Vt");
  ASSERT_EQ(11u, b1.size());
  for (std::size_t k = 1; k < b1.size(); k++)
    EXPECT_NEAR(vin[k] - vin[0], b1[k] - b1[0], 1e-9) << "at t = " << 1e-9 * k;
}

// At 0.1 ps steps a 1 uF capacitor that holds 7 V ties its nodes by 1e7 S through a companion
// current of 7e7 A, and 1 kOhm on either side holds the pair: the rounding of those currents
// moves the node at 0 V by microvolts from one step to the next, more than the truncation-error
// tolerance there. Taken for an error it would shrink the step, and so grow, down to the minimum
// step. Nothing moves: the steps stay at the largest, on either path, and the nodes where they
// are to that rounding.
TEST(TrConvergence, RoundingOfACapacitorsTieAtTinyStepsIsNoTruncationError) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    tevo_test::solver_path path(sparse);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:V1 in gnd U=\"7\"\nR:R1 in a R=\"1k\"\nC:C1 a b C=\"1u\"\n"
                      "R:R2 b gnd R=\"1k\"\n"
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1n\" Points=\"11\" "
                      "MaxStep=\"0.1p\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error().substr(0, 2000);
    EXPECT_NE(std::string::npos, n.output().find(", 0 rejections")) << n.output();
    std::vector<double> a = n.real("a.Vt"), b = n.real("b.Vt");
    ASSERT_EQ(11u, b.size());
    for (std::size_t k = 0; k < b.size(); k++) {
      EXPECT_NEAR(7, a[k], 1e-3);
      EXPECT_NEAR(0, b[k], 1e-3);
    }
  }
}

// A transient is the same to the last bit whether or not complex analyses of the circuit ran
// before and after it: what they leave in the circuits' blocks (the imaginary parts of the
// entries and voltages) must not reach a real analysis. A BJT stage, a CMOS inverter switched
// by a sine about its threshold, and a diode with its junction capacitance on the stage's input.
TEST(TrConvergence, ComplexAnalysesAroundATransientLeaveItAsAlone) {
  const std::string mos =
      "Is=\"1e-14\" N=\"1\" Kp=\"6e-5\" Gamma=\"0.4\" Phi=\"0.6\" Lambda=\"0.03\" Tox=\"20n\" "
      "Cgso=\"0.2n\" Cgdo=\"0.2n\" Cbd=\"5f\" Cbs=\"5f\" W=\"10u\" L=\"1u\"";
  const std::string circuit =
      amplifierChain(1, "Rbm=\"0\"", "") + "Vdc:VB gb gnd U=\"1.65\"\n" +
      "Vac:VG g gb U=\"2\" f=\"1k\"\n" +
      "Vdc:VDD vdd gnd U=\"3.3\"\nMOSFET:MN g y gnd gnd Vt0=\"0.7\" Type=\"nfet\" " + mos +
      "\nMOSFET:MP g y vdd vdd Vt0=\"-0.7\" Type=\"pfet\" " + mos + "\nC:CL y gnd C=\"20f\"\n" +
      "Diode:D1 gnd c0 Is=\"1e-14\" N=\"1\" Cj0=\"10p\" Vj=\"0.7\" M=\"0.5\"\n.DC:DC1\n";
  const std::string tr = ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"41\"\n";
  const std::string ac = "Type=\"log\" Start=\"10\" Stop=\"1G\" Points=\"9\"\n";
  netlist_run alone, around;
  ASSERT_TRUE(alone.run(circuit + tr)) << alone.error();
  ASSERT_TRUE(around.run(circuit + ".AC:AC1 " + ac + tr + ".AC:AC2 " + ac)) << around.error();
  ASSERT_EQ(0, alone.status()) << alone.error();
  ASSERT_EQ(0, around.status()) << around.error();
  for (const char* node : {"c0.Vt", "b1.Vt", "c1.Vt", "e1.Vt", "g.Vt", "y.Vt"}) {
    SCOPED_TRACE(node);
    const std::vector<double> a = alone.real(node), b = around.real(node);
    ASSERT_EQ(41u, a.size());
    EXPECT_EQ(a, b);
  }
  // the inverter switches: the transient has something to lose
  const std::vector<double> y = alone.real("y.Vt");
  EXPECT_LT(*std::min_element(y.begin(), y.end()), 0.5);
  EXPECT_GT(*std::max_element(y.begin(), y.end()), 2.8);
}

// Every parameter of the IGBT at its default.
const std::string igbtDefaults =
    "Agd=\"5e-06\" Area=\"1e-05\" Kp=\"0.38\" Tau=\"7.1e-06\" Wb=\"9e-05\" BVf=\"1.0\" "
    "BVn=\"4.0\" Cgs=\"1.24e-08\" Coxd=\"3.5e-08\" Jsne=\"6.5e-13\" Kf=\"1.0\" Mun=\"0.0015\" "
    "Mup=\"0.045\" Nb=\"2e14\" Theta=\"0.02\" Vt=\"4.7\" Vtd=\"0.001\" Tnom=\"26.85\"";

// An IGBT (every parameter at its default) held off by its gate and emitter resistors, with 1 V
// on the collector through 1 kOhm: nothing moves, under every integration method, and the
// transient keeps the operating point it starts from.
TEST(TrConvergence, AnIgbtAtRestStaysAtRest) {
  const std::string circuit =
      "Vdc:V1 in gnd U=\"1\"\nR:R1 in C R=\"1k\"\nR:R2 G gnd R=\"1k\"\nR:R3 E gnd R=\"1k\"\n"
      "nigbt:Z1 C G E " + igbtDefaults + "\n.DC:DC1\n";
  for (const char* method : {"Euler", "Trapezoidal", "Gear", "AdamsMoulton"}) {
    SCOPED_TRACE(method);
    netlist_run n;
    ASSERT_TRUE(n.run(circuit + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\" " +
                      "IntegrationMethod=\"" + method + "\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error().substr(0, 2000);
    for (const char* node : {"C", "G", "E"}) {
      const double dc = n.real(std::string(node) + ".V").at(0);
      std::vector<double> v = n.real(std::string(node) + ".Vt");
      ASSERT_EQ(11u, v.size());
      for (double x : v) EXPECT_NEAR(dc, x, 1e-9 + 1e-9 * std::fabs(dc)) << node;
    }
  }
}

// The IGBT at its defaults switching 100 V through 10 Ohm, the gate driven from 0 to 15 V in
// 100 ns, under the default method: the operating point and the run through the gate's rise and
// the on-state converge. With the default doping the base is depleted through at every voltage
// the circuit reaches, so C and the inner emitter e are one node, and the collector current is
// what leaves e: its leakages of 1e-12 S to E and to the inner base b, of which they are the
// electrons' share Mun / (Mun + Mup). At rest b sits where its leakages to e, G and E and the
// generation current of the whole base, q ni Area Wb / Tau, balance; once the channel is on it
// holds b at E. (The avalanche multiplication at V(b, E) = 33 V adds about 1e-5 of the current at
// rest.)
TEST(TrConvergence, AnIgbtSwitchedOnAgainstAResistiveLoad) {
  const std::string circuit =
      "Vdc:V1 vcc gnd U=\"100\"\nR:RL vcc C R=\"10\"\n"
      "Vpulse:VG G gnd U1=\"0\" U2=\"15\" T1=\"10u\" T2=\"60u\" Tr=\"100n\" Tf=\"100n\"\n"
      "nigbt:Z1 C G gnd " + igbtDefaults + "\n";
  const double q = 1.602176462e-19, ni = 14824351247.892445;
  const double generation = q * ni * 1e-5 * 9e-5 / 7.1e-6, gain = 1 + 0.045 / 0.0015;
  // the collector current at V(C) with the inner base at Vb
  auto leakage = [&](double VC, double Vb) { return gain * 1e-12 * (VC + (VC - Vb)); };
  auto atRest = [&](double VC) { return leakage(VC, (VC - generation / 1e-12) / 3); };

  netlist_run dc;
  ASSERT_TRUE(dc.run(circuit + ".DC:DC1\n")) << dc.error();
  ASSERT_EQ(0, dc.status()) << dc.error().substr(0, 2000);
  const double C0 = dc.real("C.V").at(0);
  EXPECT_NEAR(atRest(C0), -dc.real("V1.I").at(0), 1e-4 * atRest(C0));
  EXPECT_NEAR(100 - 10 * atRest(C0), C0, 1e-12);

  netlist_run tr;
  ASSERT_TRUE(tr.run(circuit + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"58u\" Points=\"59\"\n"))
      << tr.error();
  ASSERT_EQ(0, tr.status()) << tr.error().substr(0, 2000);
  std::vector<double> t = tr.real("time"), G = tr.real("G.Vt"), C = tr.real("C.Vt"),
                      I = tr.real("V1.It");
  ASSERT_EQ(59u, t.size());
  ASSERT_EQ(t.size(), C.size());
  for (std::size_t k = 0; k < t.size(); k++) {
    SCOPED_TRACE(t[k]);
    if (t[k] < 9.99e-6) {
      EXPECT_NEAR(C0, C[k], 1e-12);
      EXPECT_NEAR(atRest(C[k]), -I[k], 1e-4 * atRest(C[k]));
    } else if (t[k] > 19.99e-6) {
      EXPECT_NEAR(15, G[k], 1e-12);
      EXPECT_NEAR(leakage(C[k], 0), -I[k], 1e-6 * leakage(C[k], 0));
      EXPECT_NEAR(100 - 10 * leakage(C[k], 0), C[k], 1e-12);
    }
  }
}

// The first step after t = 0 fails with four iterations at most; its retry solves half a step
// after the start, and the run goes on rather than repeating the start.
TEST(TrConvergence, ARetriedFirstStepDoesNotReturnToTheStart) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vpulse:V1 a gnd U1=\"0\" U2=\"5\" T1=\"0\" T2=\"1\" Tr=\"1n\" Tf=\"1n\"\n"
                    "R:R1 a k R=\"1k\"\n"
                    "Diode:D1 k gnd Is=\"1e-15\" N=\"1\" M=\"0.5\" Cj0=\"1e-14\" Vj=\"0.7\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"11\" MaxIter=\"4\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error().substr(0, 2000);
  std::size_t retries = 0;
  for (std::size_t at = n.error().find("delta rejected"); at != std::string::npos;
       at = n.error().find("delta rejected", at + 1))
    retries++;
  EXPECT_LT(retries, 40u);
  // The diode blocks: the whole 5 V lies across it once the edge has passed (to the truncation
  // error the steps allow).
  std::vector<double> k = n.real("k.Vt");
  ASSERT_EQ(11u, k.size());
  for (std::size_t i = 1; i < k.size(); i++) EXPECT_NEAR(5.0, k[i], 5e-5);
}

// A ring of 71 CMOS inverters held by a 5 mA source: with 20 iterations neither the plain
// iteration nor the line search reaches its operating point, the DC analysis's aids do. The
// transient starts from the same point as the DC analysis.
TEST(TrConvergence, TheInitialOperatingPointTakesTheDcAnalysisAids) {
  auto mos = [](bool p) {
    return std::string("Is=\"1e-14\" N=\"1\" Vt0=\"") + (p ? "-0.7" : "0.7") +
           "\" Lambda=\"0.03\" Kp=\"" + (p ? "2.5e-5" : "6e-5") +
           "\" Gamma=\"0.4\" Phi=\"0.6\" W=\"10u\" L=\"1u\" Tox=\"20n\" Cgso=\"0.2n\" "
           "Cgdo=\"0.2n\" Cbd=\"5f\" Cbs=\"5f\" Type=\"" + (p ? "pfet" : "nfet") + "\"";
  };
  const int stages = 71;
  std::string t = "Vdc:VDD vdd gnd U=\"3.3\"\nIdc:IK gnd n0 I=\"5m\"\n";
  for (int i = 0; i < stages; i++) {
    const std::string in = "n" + std::to_string(i), out = "n" + std::to_string((i + 1) % stages);
    t += "MOSFET:MN" + std::to_string(i) + " " + in + " " + out + " gnd gnd " + mos(false) + "\n";
    t += "MOSFET:MP" + std::to_string(i) + " " + in + " " + out + " vdd vdd " + mos(true) + "\n";
    t += "C:CL" + std::to_string(i) + " " + out + " gnd C=\"20f\"\n";
  }
  netlist_run n;
  ASSERT_TRUE(n.run(t + ".DC:DC1 MaxIter=\"20\"\n" +
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1n\" Points=\"2\" MaxIter=\"20\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error().substr(0, 2000);
  EXPECT_NE(std::string::npos,
            n.error().find("WARNING: TR1: initial DC analysis failed, using fallback #1 (source "
                           "stepping)\n"))
      << n.error().substr(0, 2000);
  for (int i = 0; i < stages; i++) {
    const std::string node = "n" + std::to_string(i);
    const double dc = n.real(node + ".V").at(0), tr = n.real(node + ".Vt").at(0);
    EXPECT_NEAR(dc, tr, 1e-6 + 1e-6 * std::fabs(dc)) << node;
  }
}

// Without an operating point the run starts from rest: a diode from 0.8 V charges 1 nF from 0 V.
// The first step solves a step from that state, which converges like any other, and the
// capacitor follows C dv/dt = Is exp((0.8 V - v) / Vt), whose solution from v = 0 is
// v = 0.8 V + Vt ln(exp(-0.8 V / Vt) + t Is / (C Vt)).
TEST(TrConvergence, AStartWithoutOperatingPointConverges) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"0.8\"\n"
                    "Diode:D1 b a Is=\"1e-14\" N=\"1\" Cj0=\"0\" M=\"0.5\" Vj=\"0.7\"\n"
                    "C:C1 b gnd C=\"1n\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"11\" "
                    "initialDC=\"no\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error().substr(0, 2000);
  EXPECT_EQ(std::string::npos, n.error().find("no convergence")) << n.error().substr(0, 2000);
  const double Vt = 1.380649e-23 * 300.0 / 1.602176634e-19, Is = 1e-14, C = 1e-9;
  std::vector<double> t = n.real("time"), b = n.real("b.Vt");
  ASSERT_EQ(11u, b.size());
  EXPECT_LT(b[0], 0.05);  // one first step away from rest
  for (std::size_t i = 1; i < b.size(); i++)
    EXPECT_NEAR(0.8 + Vt * std::log(std::exp(-0.8 / Vt) + t[i] * Is / (C * Vt)), b[i], 2e-3)
        << t[i];
}

} // namespace
