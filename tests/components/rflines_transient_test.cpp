// The lines and RF parts in the transient analysis: the ideal line as a delay line (delay L / c0,
// the loss of its AC model, no reflection when matched, the DC solution once the reflections
// have died away), chains of lines of different delays, and the parts without a time-domain
// model. Times in seconds, lengths in metres.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "netlist_run.h"

namespace {

const double c0 = 299792458.0;

// A 1 V step at 1 ns (rise 0.1 ns) from a 50 ohm source into node a; the lines between a and b,
// 50 ohms from b to ground.
std::string stepInto(const std::string& lines, double stop, double maxStep = 0.02e-9) {
  char tr[160];
  std::snprintf(tr, sizeof tr,
                ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"%g\" Points=\"%d\" MaxStep=\"%g\"\n", stop,
                (int)std::lround(stop / 0.05e-9) + 1, maxStep);
  return "Vpulse:V1 s gnd U1=\"0\" U2=\"1\" T1=\"1n\" T2=\"1\" Tr=\"0.1n\" Tf=\"0.1n\"\n"
         "R:R1 s a R=\"50\"\n" +
         lines + "R:R2 b gnd R=\"50\"\n" + tr;
}

// The value of a result at the output time nearest to t.
double at(const tevo_test::netlist_run& n, const std::string& name, double t) {
  std::vector<double> time = n.real("time"), v = n.real(name);
  size_t best = 0;
  for (size_t i = 0; i < time.size(); i++)
    if (std::fabs(time[i] - t) < std::fabs(time[best] - t)) best = i;
  return v.at(best);
}

// The matched line passes the step after L / c0 with the loss exp(-ln(Alpha) L / 2) of its AC
// and S-parameter models; nothing returns to the input.
TEST(LinesTransient, MatchedLineDelaysTheStep) {
  struct row {
    const char* lines;
    double length, gain;
  } rows[] = {
      {"TLIN:T1 a b Z=\"50\" L=\"0.3\"\n", 0.3, 1.0},
      {"TLIN:T1 a b Z=\"50\" L=\"0.3\" Alpha=\"4\"\n", 0.3, std::exp(-std::log(4.0) / 2 * 0.3)},
      // segments of different delays share the histories' time axis
      {"TLIN:T1 a m1 Z=\"50\" L=\"0.1\" Alpha=\"2\"\nTLIN:T2 m1 m2 Z=\"50\" L=\"0.25\"\n"
       "TLIN:T3 m2 m3 Z=\"50\" L=\"0.05\" Alpha=\"3\"\nTLIN:T4 m3 b Z=\"50\" L=\"0.4\"\n",
       0.8, std::exp(-std::log(2.0) / 2 * 0.1 - std::log(3.0) / 2 * 0.05)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.lines);
    tevo_test::netlist_run n;
    const double tau = r.length / c0;
    ASSERT_TRUE(n.run(stepInto(r.lines, 1.6e-9 + tau))) << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    EXPECT_EQ("", n.error());
    for (double t : {0.5e-9, 0.95e-9 + tau})
      EXPECT_NEAR(0.0, at(n, "b.Vt", t), 1e-12) << "before the wave arrives, t = " << t;
    for (double t : {1.15e-9 + tau, 1.6e-9 + tau})
      EXPECT_NEAR(0.5 * r.gain, at(n, "b.Vt", t), 1e-9) << "after the wave arrived, t = " << t;
    for (double t : {1.15e-9, 1.6e-9 + tau}) EXPECT_NEAR(0.5, at(n, "a.Vt", t), 1e-9);
  }
}

// A mismatched lossy line settles, after its reflections, where the DC analysis puts it.
TEST(LinesTransient, MismatchedLineSettlesAtTheDcSolution) {
  const std::string line = "TLIN:T1 a b Z=\"75\" L=\"0.3\" Alpha=\"5\"\n";
  tevo_test::netlist_run tr, dc;
  ASSERT_TRUE(tr.run(stepInto(line, 40e-9, 0.05e-9))) << tr.error();
  ASSERT_EQ(0, tr.status()) << tr.error();
  ASSERT_TRUE(dc.run("Vdc:V1 s gnd U=\"1\"\nR:R1 s a R=\"50\"\n" + line +
                     "R:R2 b gnd R=\"50\"\n.DC:DC1\n"))
      << dc.error();
  ASSERT_EQ(0, dc.status()) << dc.error();
  for (const char* node : {"a", "b"}) {
    double settled = at(tr, std::string(node) + ".Vt", 40e-9);
    EXPECT_NEAR(dc.real(std::string(node) + ".V").at(0), settled, 1e-9) << node;
  }
  // and the first arrival is the transmitted part of the step only
  const double t = 1.5e-9 + 0.3 / c0, gamma = 0.2, loss = std::exp(-std::log(5.0) / 2 * 0.3);
  EXPECT_NEAR(0.6 * loss * (1 - gamma), at(tr, "b.Vt", t), 1e-9);
}

// Parts without a time-domain form: the phase shifter and the coax say so and use their DC
// connection; the twisted pair is its two wire resistances, without delay.
TEST(LinesTransient, PartsWithoutATimeDomainModel) {
  struct row {
    const char* part;
    std::string warning;
    double gain;  // b / a once the step has passed
  } rows[] = {
      {"COAX:C1 a b D=\"0.00295\" d=\"0.0009\" L=\"1.5\" er=\"2.29\" mur=\"1\" tand=\"0\" "
       "rho=\"0\"\n",
       "WARNING: COAX `C1': no transient model, simulated by its DC model\n", 1.0},
      {"PShift:P1 a b phi=\"-30\"\n",
       "WARNING: PShift `P1': a phase shift of -30 degrees has no transient model, simulated as "
       "a through connection\n",
       1.0},
      {"TWIST:W1 a b gnd gnd d=\"0.0005\" D=\"0.0008\" L=\"1.5\" T=\"100\" er=\"4\" mur=\"1\" "
       "tand=\"0.0004\" rho=\"2.2e-08\"\n",
       "", 50 / (50 + 1 / 5.770527553496889)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.part);
    tevo_test::netlist_run n;
    ASSERT_TRUE(n.run(stepInto(r.part, 2e-9))) << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    EXPECT_EQ(r.warning, n.error());
    EXPECT_NEAR(r.gain, at(n, "b.Vt", 1.2e-9) / at(n, "a.Vt", 1.2e-9), 1e-12);
  }
}

} // namespace
