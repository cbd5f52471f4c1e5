// The AC noise analysis on hostile nets, run from netlists on the dense and on the sparse path: a
// node that only a current source touches (the noise solve goes on with the virtual resistance
// the AC solve inserted, and the run ends as it does without noise), a node that a huge
// resistance all but isolates (finite noise, that of its one resistor), and values whose noise
// is no number (refused, naming the parameter).
// Units: volts, amperes, ohms, hertz; noise in V/sqrt(Hz) and A/sqrt(Hz).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "data/exceptionstack.h"
#include "netlist_run.h"
#include "solver_path.h"

namespace {

using tevo_test::netlist_run;
using tevo_test::solver_path;

const double kB = 1.380650524e-23, T = 300.0;  // the resistors' default 26.85 degrees Celsius

// The thermal noise of a resistance R: its voltage across an open, its current into a short.
double thermalVoltage(double R) { return std::sqrt(4 * kB * T * R); }
double thermalCurrent(double R) { return std::sqrt(4 * kB * T / R); }

std::vector<double> noiseOf(const netlist_run& n, const std::string& name) {
  std::vector<double> v = n.real(name);
  EXPECT_FALSE(v.empty()) << name;
  return v;
}

const std::string floating = "Vac:V1 a gnd U=\"1\" f=\"1k\"\n"
                             "R:R1 a gnd R=\"1k\"\n"
                             "Idc:I1 b gnd I=\"1m\"\n";

// Without noise the AC solve warns of b at each frequency and succeeds; with noise the transposed
// system is as singular, and its zero pivots are the same report: the run ends alike, nothing
// left on the exception stack, and R1's noise is that of the net without I1.
TEST(AcNoise, ANodeOnlyACurrentSourceTouchesEndsAsWithoutNoise) {
  const std::string ac = ".AC:AC1 Type=\"lin\" Start=\"1k\" Stop=\"2k\" Points=\"2\"";
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    solver_path path(sparse);
    netlist_run plain, noisy;
    ASSERT_TRUE(plain.run(floating + ac + "\n")) << plain.error();
    ASSERT_TRUE(noisy.run(floating + ac + " Noise=\"yes\"\n")) << noisy.error();
    EXPECT_EQ(nullptr, tevo::estack.top());
    EXPECT_EQ(0, plain.status());
    EXPECT_EQ(0, noisy.status()) << noisy.error();
    EXPECT_NE(std::string::npos,
              plain.error().find("WARNING: AC1: inserted virtual resistance at node `b' "
                                 "connected to [I1]\n"));
    EXPECT_EQ(plain.error(), noisy.error());
    EXPECT_EQ(plain.values("a.v"), noisy.values("a.v"));
    EXPECT_EQ(plain.values("b.v"), noisy.values("b.v"));
    for (double i : noiseOf(noisy, "V1.in")) EXPECT_NEAR(thermalCurrent(1e3), i, 1e-9 * i);
    for (double v : noiseOf(noisy, "a.vn")) EXPECT_EQ(0.0, v);
    for (double v : noiseOf(noisy, "b.vn")) EXPECT_EQ(0.0, v);
  }
}

struct isolated_row {
  const char* what;
  const char* device;  // its huge resistance at terminal a, the other terminals at ground
};

// a hangs on R1 from the driven in2 and, through the huge resistance, on the device: R1's whole
// thermal voltage appears at a, and next to no noise current flows through the sources.
TEST(AcNoise, AHugeSeriesResistanceGivesFiniteNoise) {
  const isolated_row rows[] = {
      {"diode, Rs = 1e20", "Diode:D1 a gnd Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"1p\" Vj=\"0.7\" "
                           "Rs=\"1e20\""},
      {"diode, Rs = 1e30", "Diode:D1 a gnd Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"1p\" Vj=\"0.7\" "
                           "Rs=\"1e30\""},
      {"diode, Rs = 1e308", "Diode:D1 a gnd Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"1p\" Vj=\"0.7\" "
                            "Rs=\"1e308\""},
      {"BJT, Rb = 1e30", "BJT:Q1 a gnd gnd gnd Is=\"1e-16\" Nf=\"1\" Nr=\"1\" Ikf=\"0\" Ikr=\"0\" "
                         "Vaf=\"0\" Var=\"0\" Ise=\"0\" Ne=\"1.5\" Isc=\"0\" Nc=\"2\" Bf=\"100\" "
                         "Br=\"1\" Rbm=\"0\" Irb=\"0\" Cje=\"1p\" Vje=\"0.75\" Mje=\"0.33\" "
                         "Cjc=\"0\" Vjc=\"0.75\" Mjc=\"0.33\" Xcjc=\"1\" Cjs=\"0\" Vjs=\"0.75\" "
                         "Mjs=\"0\" Fc=\"0.5\" Vtf=\"0\" Tf=\"0\" Xtf=\"0\" Itf=\"0\" Tr=\"0\" "
                         "Rb=\"1e30\""},
      {"MOSFET, Rg = 1e30", "MOSFET:M1 a gnd gnd gnd Is=\"1e-14\" N=\"1\" Vt0=\"0\" Lambda=\"0\" "
                            "Kp=\"2e-5\" Gamma=\"0\" Phi=\"0.6\" Cgso=\"1p\" Rg=\"1e30\""},
      {"MOSFET, Rd = 1e30", "MOSFET:M1 gnd a gnd gnd Is=\"1e-14\" N=\"1\" Vt0=\"0\" Lambda=\"0\" "
                            "Kp=\"2e-5\" Gamma=\"0\" Phi=\"0.6\" Rd=\"1e30\""},
      {"JFET, Rd = 1e30", "JFET:J1 gnd a gnd Is=\"1e-14\" N=\"1\" Vt0=\"-2\" Lambda=\"0\" "
                          "Beta=\"1e-4\" M=\"0.5\" Pb=\"1\" Fc=\"0.5\" Cgs=\"0\" Cgd=\"1p\" "
                          "Rd=\"1e30\""},
  };
  for (const isolated_row& r : rows)
    for (bool sparse : {false, true}) {
      SCOPED_TRACE(std::string(r.what) + (sparse ? ", sparse" : ", dense"));
      solver_path path(sparse);
      netlist_run n;
      ASSERT_TRUE(n.run("Vdc:V2 in gnd U=\"0.7\"\nVac:V1 in2 in U=\"1\" f=\"1k\"\n"
                        "R:R1 in2 a R=\"1k\"\n" + std::string(r.device) + "\n.DC:DC1\n"
                        ".AC:AC1 Type=\"log\" Start=\"10\" Stop=\"1e6\" Points=\"6\" "
                        "Noise=\"yes\"\n"))
          << n.error();
      EXPECT_EQ(0, n.status()) << n.error();
      for (double v : noiseOf(n, "a.vn")) EXPECT_NEAR(thermalVoltage(1e3), v, 1e-6 * v);
      for (const char* source : {"V1.in", "V2.in"})
        for (double i : noiseOf(n, source)) {
          EXPECT_TRUE(std::isfinite(i)) << source;
          EXPECT_LT(i, 1e-6 * thermalCurrent(1e3)) << source;
        }
      for (double v : noiseOf(n, "in.vn")) EXPECT_EQ(0.0, v);
    }
}

struct refused_row {
  const char* what;
  std::string netlist;  // the circuits around node c, fed through R1 from 0.7 V
  const char* error;    // the first line of the error stream
};

// A noise that is no number fails the analysis at the first frequency, naming the part and the
// parameter, and nothing of it is saved.
TEST(AcNoise, NoiseBeyondTheRangeOfNumbersFailsNamingTheParameter) {
  const std::string bjt = "BJT:Q1 c gnd gnd gnd Is=\"1e-16\" Nf=\"1\" Nr=\"1\" Ikf=\"0\" "
                          "Ikr=\"0\" Vaf=\"0\" Var=\"0\" Ise=\"0\" Ne=\"1.5\" Isc=\"0\" Nc=\"2\" "
                          "Bf=\"100\" Br=\"1\" Rbm=\"0\" Irb=\"0\" Cje=\"0\" Vje=\"0.75\" "
                          "Mje=\"0.33\" Cjc=\"0\" Vjc=\"0.75\" Mjc=\"0.33\" Xcjc=\"1\" Cjs=\"0\" "
                          "Vjs=\"0.75\" Mjs=\"0\" Fc=\"0.5\" Vtf=\"0\" Tf=\"0\" Xtf=\"0\" "
                          "Itf=\"0\" Tr=\"0\"";
  const std::string diode = "Diode:D1 c gnd Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"0\" Vj=\"0.7\"";
  const std::string mosfet = "MOSFET:M1 c c gnd gnd Is=\"1e-14\" N=\"1\" Vt0=\"0\" Lambda=\"0\" "
                             "Kp=\"2e-5\" Gamma=\"0\" Phi=\"0.6\"";
  const std::string jfet = "JFET:J1 gnd c gnd Is=\"1e-14\" N=\"1\" Vt0=\"-2\" Lambda=\"0\" "
                           "Beta=\"1e-4\" M=\"0.5\" Pb=\"1\" Fc=\"0.5\" Cgs=\"0\" Cgd=\"0\"";
  const refused_row rows[] = {
      {"a resistor of 1e-308 Ohm", "R:R2 c gnd R=\"1e-308\"",
       "ERROR: resistor `R2': R = 1e-308 Ohm has no finite thermal noise at 300 K\n"},
      {"a diode's Rs of 1e-308 Ohm", diode + " Rs=\"1e-308\"",
       "ERROR: Diode `D1': Rs = 1e-308 Ohm is too small for its thermal noise to have a finite "
       "value\n"},
      {"a BJT's Rc of 1e-308 Ohm", bjt + " Rc=\"1e-308\"",
       "ERROR: BJT `Q1': Rc = 1e-308 Ohm is too small for its thermal noise to have a finite "
       "value\n"},
      {"a MOSFET's Rs of 1e-308 Ohm", mosfet + " Rs=\"1e-308\"",
       "ERROR: MOSFET `M1': Rs = 1e-308 Ohm is too small for its thermal noise to have a finite "
       "value\n"},
      {"a diode's Kf of 1e308", diode + " Kf=\"1e308\"",
       "ERROR: Diode `D1': the flicker noise of Kf = 1e+308 has no finite value at 1000 Hz\n"},
      {"a BJT's Kf of 1e308", bjt + " Kf=\"1e308\"",
       "ERROR: BJT `Q1': the flicker noise of Kf = 1e+308 has no finite value at 1000 Hz\n"},
      {"a BJT's Kb of 1e308", bjt + " Kb=\"1e308\"",
       "ERROR: BJT `Q1': the burst noise of Kb = 1e+308 has no finite value at 1000 Hz\n"},
      {"a MOSFET's Kf of 1e308", mosfet + " Kf=\"1e308\"",
       "ERROR: MOSFET `M1': the flicker noise of Kf = 1e+308 has no finite value at 1000 Hz\n"},
      {"a JFET's Kf of 1e308", jfet + " Kf=\"1e308\"",
       "ERROR: JFET `J1': the flicker noise of Kf = 1e+308 has no finite value at 1000 Hz\n"},
  };
  const std::string end = "ERROR: AC1: AC analysis failed\n";
  for (const refused_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:V2 vcc gnd U=\"0.7\"\nVac:V1 in vcc U=\"1\" f=\"1k\"\n"
                      "R:R1 in c R=\"1k\"\n" + r.netlist + "\n.DC:DC1\n"
                      ".AC:AC1 Type=\"lin\" Start=\"1k\" Stop=\"2k\" Points=\"2\" Noise=\"yes\"\n"))
        << n.error();
    EXPECT_NE(0, n.status());
    const std::string& e = n.error();
    EXPECT_EQ(0u, e.find(r.error)) << e;
    EXPECT_EQ(e.size() - end.size(), e.rfind(end)) << e;
    EXPECT_TRUE(n.values("c.vn").empty());
    EXPECT_EQ(nullptr, tevo::estack.top());
  }
}

} // namespace
