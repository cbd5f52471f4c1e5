// The lumped components and the AC sources in AC analyses of nets built in code: RC and LC
// dividers, the phasors of Vac, Iac and Pac, the power source over a sweep of its values (from
// netlists), the DC sources switched off, probes, and the inductor at 0 Hz.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyses/acsolver.h"
#include "capture.h"
#include "components/lumped/capacitor.h"
#include "components/sources/iac.h"
#include "components/sources/idc.h"
#include "components/lumped/inductor.h"
#include "components/lumped/iprobe.h"
#include "components/sources/pac.h"
#include "components/lumped/resistor.h"
#include "components/sources/vac.h"
#include "components/sources/vdc.h"
#include "components/lumped/vprobe.h"
#include "data/dataset.h"
#include "lumped_support.h"
#include "netlist_run.h"

namespace lumped_test {
namespace {

using bench = dcac_test::bench<tevo::acsolver>;

void sweep(bench& b, double start, double stop, int points) {
  b.analysis->setProperty("Type", "lin");
  b.analysis->setProperty("Start", start);
  b.analysis->setProperty("Stop", stop);
  b.analysis->setProperty("Points", points);
}

// Runs the analysis and checks the result vector name against expected(f) at every point.
template <class F>
void expectOverSweep(bench& b, const std::string& name, F expected, double floor = 1e-15) {
  const tevo::vector* f = b.data.findDependency("acfrequency");
  ASSERT_NE(nullptr, f);
  ASSERT_EQ(f->getSize(), b.result(name).getSize()) << name;
  for (int i = 0; i < f->getSize(); i++) {
    double fi = f->get(i).real();
    expectNearC(expected(fi), b.value(name, i), name + " at " + std::to_string(fi), floor);
  }
}

TEST(LumpedAC, RCLowPass) {
  const double R = 1e3, C = 1e-7;
  bench b;
  sweep(b, 100, 1e5, 5);
  b.add(make<tevo::vac>("V1", "in", "gnd"));
  b.add(make<tevo::resistor>("R1", "in", "out", {{"R", R}}));
  b.add(make<tevo::capacitor>("C1", "out", "gnd", {{"C", C}}));
  ASSERT_EQ(0, b.run());
  expectOverSweep(b, "out.v", [&](double f) { return 1.0 / complex(1, two_pi * f * R * C); });
  expectOverSweep(b, "V1.i", [&](double f) {
    return -complex(0, two_pi * f * C) / complex(1, two_pi * f * R * C);
  });
}

// Series L, shunt C: out = 1 / (1 - w^2 L C), away from the resonance at 5.03 MHz.
TEST(LumpedAC, LCDivider) {
  const double L = 1e-6, C = 1e-9;
  bench b;
  sweep(b, 1e5, 2e6, 4);
  b.add(make<tevo::vac>("V1", "in", "gnd"));
  b.add(make<tevo::inductor>("L1", "in", "out", {{"L", L}}));
  b.add(make<tevo::capacitor>("C1", "out", "gnd", {{"C", C}}));
  b.add(make<tevo::vprobe>("Pv", "out", "gnd"));
  ASSERT_EQ(0, b.run());
  auto h = [&](double f) { double w = two_pi * f; return complex(1 / (1 - w * w * L * C)); };
  expectOverSweep(b, "out.v", h);
  expectOverSweep(b, "Pv.v", h);
}

// Vac at 90 degrees is j volts at every frequency; f and Theta do not matter in AC.
TEST(LumpedAC, SourcePhasors) {
  bench b;
  sweep(b, 1e3, 1e4, 3);
  b.add(make<tevo::vac>("V1", "a", "gnd", {{"U", 2}, {"Phase", 90}, {"Theta", 3}, {"f", 0}}));
  b.add(make<tevo::resistor>("R1", "a", "gnd", {{"R", 1e3}}));
  b.add(make<tevo::iac>("I1", "gnd", "b", {{"I", 1e-3}, {"Phase", -60}}));  // into b: -value
  b.add(make<tevo::resistor>("R2", "b", "gnd", {{"R", 2e3}}));
  b.add(make<tevo::vdc>("V3", "c", "gnd", {{"U", 7}}));
  b.add(make<tevo::idc>("I3", "c", "gnd", {{"I", 1}}));
  b.add(make<tevo::resistor>("R3", "c", "gnd", {{"R", 1e3}}));
  ASSERT_EQ(0, b.run());
  expectOverSweep(b, "a.v", [](double) { return complex(0, 2); }, 1e-15);
  expectOverSweep(b, "b.v", [](double) { return -2.0 * complex(0.5, -std::sqrt(0.75)); });
  expectOverSweep(b, "c.v", [](double) { return complex(0); });
}

// P = 1 mW into a matched 50 ohm load through a current probe: 0.316228 V peak across the load.
TEST(LumpedAC, PowerSourceIntoMatchedLoad) {
  bench b;
  sweep(b, 1e6, 1e9, 2);
  b.add(make<tevo::pac>("P1", "a", "gnd", {{"P", 1e-3}}));
  b.add(make<tevo::iprobe>("Pi", "a", "b"));
  b.add(make<tevo::resistor>("R1", "b", "gnd", {{"R", 50}}));
  ASSERT_EQ(0, b.run());
  expectOverSweep(b, "a.v", [](double) { return complex(std::sqrt(0.1)); });
  expectOverSweep(b, "b.v", [](double) { return complex(std::sqrt(0.1)); });
  expectOverSweep(b, "Pi.i", [](double) { return complex(std::sqrt(0.1) / 50); });
}

// Every run of a sweep reads the power source's values anew: in AC its current sqrt(8 P / Z)
// into Z parallel to the load, and the thermal noise 4 kB T / Z of Z at its own 200 K (the load
// at 0 K adds none); in S-parameters Z is the port's reference, seen through 50 Ohm in series
// with the other port's 50 Ohm.
TEST(LumpedAC, PowerSourceFollowsASweepOfItsValues) {
  const double kB = 1.380650524e-23, RL = 50;
  tevo_test::netlist_run ac;
  ASSERT_TRUE(ac.run("Pac:P1 a gnd Num=\"1\" Z=\"z\" P=\"p\" f=\"1k\" Temp=\"-73.15\"\n"
                     "R:RL a gnd R=\"50\" Temp=\"-273.15\"\n.DC:DC1\n"
                     ".AC:AC1 Type=\"const\" Values=\"[1k]\" Noise=\"yes\"\n"
                     ".SW:SW1 Sim=\"SW2\" Type=\"list\" Param=\"z\" Values=\"[25; 75]\"\n"
                     ".SW:SW2 Sim=\"AC1\" Type=\"list\" Param=\"p\" Values=\"[1; 4]\"\n"))
      << ac.error();
  ASSERT_EQ(0, ac.status()) << ac.error();
  std::vector<std::complex<double>> v = ac.values("a.v");
  std::vector<double> vn = ac.real("a.vn");
  ASSERT_EQ(4u, v.size());
  ASSERT_EQ(4u, vn.size());
  const struct {
    double Z, P;
  } runs[] = {{25, 1}, {25, 4}, {75, 1}, {75, 4}};  // p varies fastest
  for (int i = 0; i < 4; i++) {
    const double Z = runs[i].Z, P = runs[i].P, Zl = Z * RL / (Z + RL);
    const std::string what = "Z = " + std::to_string(Z) + ", P = " + std::to_string(P);
    expectNearC(std::sqrt(8 * P / Z) * Zl, v[i], what);
    EXPECT_NEAR(std::sqrt(4 * kB * 200 / Z) * Zl, vn[i], 1e-9 * vn[i]) << what;
  }

  tevo_test::netlist_run sp;
  ASSERT_TRUE(sp.run("Pac:P1 p1 gnd Num=\"1\" Z=\"z\" f=\"1G\"\n"
                     "Pac:P2 p2 gnd Num=\"2\" Z=\"50\" f=\"1G\"\nR:R1 p1 p2 R=\"50\"\n"
                     ".SP:SP1 Type=\"const\" Values=\"[1G]\"\n"
                     ".SW:SW1 Sim=\"SP1\" Type=\"list\" Param=\"z\" Values=\"[25; 75]\"\n"))
      << sp.error();
  ASSERT_EQ(0, sp.status()) << sp.error();
  std::vector<std::complex<double>> s11 = sp.values("S[1,1]");
  ASSERT_EQ(2u, s11.size());
  expectNearC((100.0 - 25) / (100 + 25), s11[0], "S11 at Z = 25");
  expectNearC((100.0 - 75) / (100 + 75), s11[1], "S11 at Z = 75");
}

// At 0 Hz the inductor is a short that its AC admittance cannot give, and an open there would be
// another circuit: the analysis fails at that point, naming the inductor, and saves nothing of
// it. From 1 kHz on it runs.
TEST(LumpedAC, InductorAtZeroHertz) {
  for (double start : {0.0, 1e3}) {
    tevo_test::log_capture log;
    bench b;
    sweep(b, start, 2e3, 2);
    b.add(make<tevo::vac>("V1", "in", "gnd"));
    b.add(make<tevo::resistor>("R1", "in", "out", {{"R", 1e3}}));
    b.add(make<tevo::inductor>("L1", "out", "gnd", {{"L", 1e-3}}));
    b.add(make<tevo::resistor>("R2", "out", "gnd", {{"R", 1e3}}));
    if (start == 0) {
      EXPECT_EQ(-1, b.run());
      EXPECT_NE(std::string::npos, log.error().find("ERROR: inductor `L1': no AC admittance at "
                                                    "0 Hz"));
      EXPECT_NE(std::string::npos,
                log.error().find("  008: inductor `L1' cannot work with its parameters\n"
                                 "ERROR: A1: AC analysis failed\n"))
          << log.error();
      EXPECT_FALSE(b.has("out.v"));
      continue;
    }
    ASSERT_EQ(0, b.run()) << log.error();
    EXPECT_EQ("", log.error());
    complex zl(0, two_pi * 1e3 * 1e-3), zp = zl * 1e3 / (zl + 1e3);
    expectNearC(zp / (zp + 1e3), b.value("out.v", 0), "out.v at 1 kHz");
  }
}

// L = 0 in AC is the short of DC, with its own voltage source.
TEST(LumpedAC, ZeroInductanceIsAShort) {
  bench b;
  sweep(b, 1e3, 1e6, 2);
  b.add(make<tevo::vac>("V1", "in", "gnd"));
  b.add(make<tevo::resistor>("R1", "in", "out", {{"R", 1e3}}));
  tevo::inductor* l = b.add(make<tevo::inductor>("L1", "out", "gnd", {{"L", 0}}));
  ASSERT_EQ(0, b.run());
  EXPECT_EQ(1, l->getVoltageSources());
  expectOverSweep(b, "out.v", [](double) { return complex(0); });
}

} // namespace
} // namespace lumped_test
