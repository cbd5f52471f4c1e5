// The logarithmic amplifier, the op-amp macro-model and the potentiometer from netlists in every
// analysis, every terminal carrying a voltage: hand values of their transfer, limits, poles,
// section laws and noise, and the settings they refuse.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/vector.h"
#include "models/behavioural/log_amp.h"
#include "models/behavioural/mod_amp.h"
#include "models/behavioural/potentiometer.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

const double pi = 3.141592653589793, kB = 1.380650524e-23;

// ---- logarithmic amplifier --------------------------------------------------------------

std::string logAmp(const std::vector<prop>& given = {}) {
  return line(tevo::log_amp::definition(), "L1", {"in", "ref", "out"}, given);
}

// The output the log_amp's description gives for input currents I1 and Iref at dT kelvin above
// Tnom, with the default parameters.
double logOutput(double I1, double Iref, double dT) {
  double Rin = 1e6 + 1e-6;
  double x = I1 * Rin / Rin - (5e-12 + 5e-13 * dT);
  double y = (Iref * Rin + 1e-20) / Rin - (5e-12 + 5e-13 * dT);
  double G = 1 * (1 + (0.3 + 0.03 * dT) / 100);
  return G * std::log10(x / y) + 2 * 1 * ((0.1 + 0.002 * dT) / 100) * 5 + (0.003 + 8e-5 * dT);
}

TEST(LogAmp, DcOutputFollowsTheCurrentRatio) {
  struct row {
    const char* what;
    double I1, Iref, temp, load, expected;
  } rows[] = {
      {"1 uA over 1 nA", 1e-6, 1e-9, 26.85, 0, logOutput(1e-6, 1e-9, 0)},
      {"10 uA over 10 nA, 10 K above Tnom", 1e-5, 1e-8, 36.85, 0, logOutput(1e-5, 1e-8, 10)},
      {"a 1 ohm load divides by Ro", 1e-6, 1e-9, 26.85, 1, logOutput(1e-6, 1e-9, 0) / 1.001},
      {"signal below the reference: exactly 0, offsets included", 1e-9, 1e-6, 26.85, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    std::string load = r.load > 0 ? "R:RL out gnd R=\"" + number(r.load) + "\"\n" : "";
    ASSERT_TRUE(expectRun(n, "Idc:I1 in gnd I=\"" + number(r.I1) + "\"\nIdc:I2 ref gnd I=\"" +
                                 number(r.Iref) + "\"\n" + load + logAmp({{"Temp", r.temp}}) +
                                 ".DC:DC1\n"));
    EXPECT_NEAR(r.expected, first(n, "out.V"), 1e-12 * (1 + std::fabs(r.expected)));
    EXPECT_NEAR(r.I1 * (1e6 + 1e-6), first(n, "in.V"), 1e-9);
  }
}

// The single pole at Fc: in AC the output falls to 1 / sqrt(2) at Fc, in a transient a step of
// the input current reaches the output with 1 / (2 pi Fc), and harmonic balance of a small
// modulation gives the AC result. The model is noiseless.
TEST(LogAmp, PoleInAcTransientAndHarmonicBalance) {
  const std::string bias = "Idc:I2 ref gnd I=\"1n\"\nIdc:I1 in gnd I=\"1u\"\n";
  netlist_run ac;
  ASSERT_TRUE(
      expectRun(ac, bias + "Iac:I3 in gnd I=\"1n\" f=\"1k\"\n" + logAmp() +
                        ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1; 1000]\" Noise=\"yes\"\n"));
  tevo::vector* out = ac.find("out.v");
  ASSERT_NE(nullptr, out);
  // d Vlog / d I1 = G / ((I1 - Ib1) ln 10), times the pole
  double g = 1.003 / ((1e-6 - 5e-12) * std::log(10.0)) * 1e-9;
  for (int k = 0; k < 2; k++) {
    double f = k == 0 ? 1 : 1000;
    std::complex<double> want = g / std::complex<double>(1, f / 1000);
    EXPECT_NEAR(0, std::abs(out->get(k) - want), 1e-9 * g) << f;
  }
  EXPECT_EQ(0.0, ac.real("out.vn")[1]);

  netlist_run tr;
  ASSERT_TRUE(expectRun(
      tr,
      "Idc:I2 ref gnd I=\"1n\"\nIpulse:I1 in gnd I1=\"1u\" I2=\"10u\" T1=\"0\" "
      "T2=\"1\" Tr=\"1e-12\"\n" +
          logAmp() +
          ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\" MaxStep=\"1e-6\"\n"));
  std::vector<double> t = tr.real("time"), v = tr.real("out.Vt");
  ASSERT_EQ(11u, v.size());
  double low = logOutput(1e-6, 1e-9, 0), high = logOutput(1e-5, 1e-9, 0);
  for (std::size_t i = 1; i < v.size(); i++)
    EXPECT_NEAR(high + (low - high) * std::exp(-t[i] * 2 * pi * 1000), v[i], 2e-4) << t[i];

  // harmonic balance leaves current sources out: the inputs at the voltages the currents give,
  // and the output loaded, so that it is a node of the linear part
  netlist_run hb;
  ASSERT_TRUE(expectRun(hb,
                        "Vdc:V2 ref gnd U=\"1m\"\nVdc:V1 in0 gnd U=\"1\"\nVac:V3 in in0 U=\"1m\" "
                        "f=\"1k\" Phase=\"90\"\nR:RL out gnd R=\"1k\"\n" +
                            logAmp() + ".HB:HB1 n=\"3\" f=\"1k\"\n"));
  tevo::vector* vb = hb.find("out.Vb");
  ASSERT_NE(nullptr, vb);
  // the average of the logarithm over the 0.1 % swing: ln((1 + sqrt(1 - e^2)) / 2) with e = 1e-3
  double Rin = 1e6 + 1e-6, swing = 1.003 / std::log(10.0) * std::log((1 + std::sqrt(1 - 1e-6)) / 2);
  EXPECT_NEAR((logOutput(1 / Rin, 1e-3 / Rin, 0) + swing) / 1.000001, vb->get(0).real(), 1e-9);
  double gain = 1.003 / ((1 / Rin - 5e-12) * std::log(10.0)) * 1e-3 / Rin / 1.000001;
  EXPECT_NEAR(0, std::abs(vb->get(1) - gain / std::complex<double>(1, 1)), 1e-3 * gain);
}

// Looking into the output there is Ro alone: S11 = (Ro - 50) / (Ro + 50).
TEST(LogAmp, OutputPortIsTheOutputResistance) {
  netlist_run n;
  ASSERT_TRUE(expectRun(n,
                        "Idc:I2 ref gnd I=\"1n\"\nIdc:I1 in gnd I=\"1u\"\n"
                        "Pac:P1 out gnd Num=\"1\" Z=\"50\" f=\"1G\"\n" +
                            logAmp({{"Ro", 10}}) +
                            ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e3; 1e6]\"\n"));
  for (int k = 0; k < 2; k++) {
    EXPECT_NEAR(-40.0 / 60, n.find("S[1,1]")->get(k).real(), 1e-12);
    EXPECT_NEAR(0.0, n.find("S[1,1]")->get(k).imag(), 1e-12);
  }
}

// ---- op-amp macro-model -------------------------------------------------------------------

std::string modAmp(const std::vector<std::string>& nodes, const std::vector<prop>& given = {}) {
  return line(tevo::mod_amp::definition(), "A1", nodes, given);
}

// An inverting amplifier of gain -R2 / R1 = -4 around 2 V of common mode (the non-inverting
// input at 2 V): DC, the small-signal gain well below GBP / 5 and its fall towards the
// gain-bandwidth, and in a transient the slew-rate limit of 0.5 V/us on a large step.
TEST(ModAmp, InvertingAmplifierInEveryAnalysis) {
  const std::string circuit =
      "Vdc:V0 inp gnd U=\"2\"\nR:R1 in inn R=\"1k\"\nR:R2 inn out R=\"4k\"\n" +
      modAmp({"inp", "inn", "out"});
  netlist_run dc;
  ASSERT_TRUE(expectRun(dc, "Vdc:V1 in gnd U=\"1.5\"\n" + circuit + ".DC:DC1\n"));
  // 2 + 4 (2 - 1.5), plus the offset voltage and the common mode at the noise gain 5, the
  // inverting input's bias current through R2, less the error of the finite open-loop gain
  double A = std::pow(10, 106.0 / 20), K = std::pow(10, 90.0 / 20);
  double want = 4 + 5 * 7e-4 + 4e3 * (8e-8 - 1e-8) + 5 * 2 / K - 5 * 4 / A;
  EXPECT_NEAR(want, first(dc, "out.V"), 2e-5);

  netlist_run ac;
  ASSERT_TRUE(
      expectRun(ac, "Vdc:V1 in2 gnd U=\"1.5\"\nVac:V2 in in2 U=\"1\" f=\"1k\"\n" + circuit +
                        ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[100; 1e6]\" Noise=\"yes\"\n"));
  tevo::vector* out = ac.find("out.v");
  ASSERT_NE(nullptr, out);
  EXPECT_NEAR(-4, out->get(0).real(), 2e-3);
  EXPECT_LT(std::abs(out->get(1)), 1.0);  // loop gain runs out at GBP / (1 + 4)
  EXPECT_GT(ac.real("out.vn")[0], 0.0);    // the resistors' noise, amplified

  netlist_run tr;
  ASSERT_TRUE(expectRun(
      tr, "Vpulse:V1 in gnd U1=\"1.5\" U2=\"2.5\" T1=\"1u\" T2=\"1\" Tr=\"1n\"\n" + circuit +
              ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"25u\" Points=\"251\" MaxStep=\"20n\" "
              "IntegrationMethod=\"Gear\"\n"));
  std::vector<double> t = tr.real("time"), v = tr.real("out.Vt");
  ASSERT_EQ(251u, v.size());
  // from 4 V down by 4 V: the slope in between is the negative slew rate 0.5 V/us
  double slope = (v[60] - v[30]) / (t[60] - t[30]);
  EXPECT_NEAR(-5e5, slope, 1e4);
  EXPECT_NEAR(want - 4 + 5 * 4 / A, v[250], 2e-6);  // the output at 0 V: no gain error

  netlist_run hb;
  ASSERT_TRUE(expectRun(hb, "Vdc:V1 in2 gnd U=\"1.5\"\nVac:V2 in in2 U=\"0.1\" f=\"1k\"\n" +
                                circuit + ".HB:HB1 n=\"3\" f=\"1k\"\n"));
  tevo::vector* vb = hb.find("out.Vb");
  ASSERT_NE(nullptr, vb);
  EXPECT_NEAR(first(dc, "out.V"), vb->get(0).real(), 1e-9);
  EXPECT_NEAR(0.4, std::abs(vb->get(1)), 1e-4);
}

// A follower between two 50 ohm ports: the input draws almost nothing (S11 = 1), the output
// follows it (S21 = 2) through an output resistance the loop takes almost to 0 (S22 = -1); the
// model itself is noiseless (F = 1, and a zero correlation matrix).
TEST(ModAmp, FollowerTwoPortAndNoiselessModel) {
  netlist_run n;
  ASSERT_TRUE(
      expectRun(n,
                "Pac:P1 inp gnd Num=\"1\" Z=\"50\" f=\"1G\"\nPac:P2 out gnd Num=\"2\" Z=\"50\" "
                "f=\"1G\"\n" +
                    modAmp({"inp", "out", "out"}) +
                    ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e3]\" Noise=\"yes\"\n"));
  EXPECT_NEAR(1, n.find("S[1,1]")->get(0).real(), 1e-3);
  EXPECT_NEAR(2, n.find("S[2,1]")->get(0).real(), 1e-3);
  EXPECT_NEAR(-1, n.find("S[2,2]")->get(0).real(), 1e-3);
  EXPECT_NEAR(1.0, n.real("F")[0], 1e-9);

  auto m = make<tevo::mod_amp>();
  m->initDC();
  for (int i = 0; i < m->getSize(); i++) m->setV(i, 0.1 * i);
  m->calcDC();
  tevo::matrix cy = m->calcMatrixCy(1e3);
  for (int i = 0; i < m->getSize(); i++)
    for (int j = 0; j < m->getSize(); j++) EXPECT_EQ(0.0, std::abs(cy(i, j)));
}

// RO = 1 ohm leaves the series resistance RO - 1 without a value; RO below 1 ohm still gives the
// output resistance RO.
TEST(ModAmp, OutputResistanceOfOneOhmFails) {
  netlist_run n;
  ASSERT_TRUE(expectFailure(
      n, "Vdc:V1 inp gnd U=\"1\"\n" + modAmp({"inp", "out", "out"}, {{"RO", 1}}) + ".DC:DC1\n",
      {"ERROR: mod_amp `A1': RO = 1 Ohm leaves no series resistance",
       "ERROR: DC1: DC analysis failed"}));

  netlist_run low;
  ASSERT_TRUE(expectRun(low, "Vdc:V1 inp gnd U=\"1\"\n" +
                                 modAmp({"inp", "out", "out"}, {{"RO", 0.5}}) + ".DC:DC1\n"));
  EXPECT_NEAR(1.0007, first(low, "out.V"), 1e-3);
}

// ---- potentiometer ------------------------------------------------------------------------

std::string pot(const std::vector<prop>& given = {}) {
  return line(tevo::potentiometer::definition(), "P1", {"a", "w", "b"}, given);
}

// The track between 3 V at terminal 1 and 1 V at terminal 3, the wiper loaded by 10 kohm to
// 0.5 V; the wiper voltage from the section and shunt resistances of each law, by hand.
TEST(Potentiometer, DividerOfEveryLaw) {
  struct row {
    const char* what;
    std::vector<prop> given;
    double lower, upper, shuntLower, shuntUpper;
  } rows[] = {
      {"defaults, linear law", {}, 5018.6703, 5018.6703, 1e15, 1e15},
      {"LEVEL 2 with Taper_Coeff 0 is the linear law", {{"LEVEL", 2}}, 5018.6703, 5018.6703,
       1e15, 1e15},
      {"LEVEL 2, shunt across the section at terminal 1",
       {{"LEVEL", 2}, {"Taper_Coeff", 0.1}}, 5000.0100005, 5000.0100005, 1037.3205, 1e15},
      {"LEVEL 3, shunt across the section at terminal 3",
       {{"LEVEL", 3}, {"Taper_Coeff", 0.1}}, 5000.0100005, 5000.0100005, 1e15, 1037.3205},
      {"Rotation 0", {{"Rotation", 0}}, 0.01002, 10020.010021, 1e15, 1e15},
      {"10 degrees above Tnom", {{"Temp", 36.85}}, 5018.6703 * 1.001, 5018.6703 * 1.001, 1e15,
       1e15},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(expectRun(n,
                          "Vdc:V1 a gnd U=\"3\"\nVdc:V2 b gnd U=\"1\"\nVdc:V3 l gnd U=\"0.5\"\n"
                          "R:RL w l R=\"10k\"\n" +
                              pot(r.given) + ".DC:DC1\n"));
    double gl = 1 / r.lower + 1 / r.shuntLower, gu = 1 / r.upper + 1 / r.shuntUpper;
    double gw = 1 / (1.000001 + 10000);
    double n1 = (3 * gl + 1 * gu + 0.5 * gw) / (gl + gu + gw);
    double w = n1 - (n1 - 0.5) * gw * 1.000001;
    EXPECT_NEAR(w, first(n, "w.V"), 2e-8);
  }
}

// Each branch carries 4kT / R: at the wiper, open, the noise of the two sections in parallel and
// the contact resistance in series; S-parameters and the noise correlation matrix of the
// instance, whose rows sum to zero.
TEST(Potentiometer, ThermalNoiseOfEveryBranch) {
  netlist_run n;
  ASSERT_TRUE(
      expectRun(n, "Vdc:V1 a gnd U=\"3\"\nVdc:V2 b gnd U=\"1\"\nIac:I1 w gnd I=\"1n\" f=\"1k\"\n" +
                       pot() + ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1k]\" Noise=\"yes\"\n"));
  double R = 5018.6703 / 2 + 1.000001;
  EXPECT_NEAR(std::sqrt(4 * kB * 300 * R), n.real("w.vn")[0], 1e-5 * n.real("w.vn")[0]);

  auto m = make<tevo::potentiometer>();
  m->initDC();
  for (int i = 0; i < 4; i++) m->setV(i, 1.0 + i);
  m->calcDC();
  tevo::matrix cy = m->calcMatrixCy(1e3);
  double fourkT = 5.5226012e-23 * 300, norm = 1.380650524e-23 * 290;
  tevo::potentiometer::sections r = m->resistances(26.85);
  EXPECT_NEAR((fourkT / r.lower + fourkT / 1e15) / norm, cy(0, 0).real(), 1e-12 * cy(0, 0).real());
  EXPECT_NEAR(fourkT / 1.000001 / norm, cy(1, 1).real(), 1e-12 * cy(1, 1).real());
  EXPECT_NEAR(8.2451e-4, cy(0, 0).real(), 1e-8);
  for (int i = 0; i < 4; i++) {
    double sum = 0;
    for (int j = 0; j < 4; j++) sum += cy(i, j).real();
    EXPECT_NEAR(0, sum, 1e-12 * cy(1, 1).real()) << i;
  }
}

// Between 50 ohm ports at terminals 1 and 3 (the wiper open) the track is a series resistance:
// S21 = 100 / (100 + R) with R = 2 * 5018.6703; the transient of a sine and harmonic balance
// both divide as DC does.
TEST(Potentiometer, SParametersTransientAndHarmonicBalance) {
  netlist_run sp;
  ASSERT_TRUE(expectRun(sp,
                        "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1G\"\nPac:P2 b gnd Num=\"2\" Z=\"50\" "
                        "f=\"1G\"\n" +
                            pot() +
                            ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e3]\" Noise=\"yes\"\n"));
  double R = 2 * 5018.6703;
  EXPECT_NEAR(100 / (100 + R), sp.find("S[2,1]")->get(0).real(), 1e-8);

  // 2 V of sine across the track around 1 V, the wiper loaded by 10 kohm to 1 V: w = 1 + k (a - 1)
  const std::string divider =
      "Vdc:V2 b gnd U=\"1\"\nVac:V1 a b U=\"2\" f=\"1k\"\nR:RL w b R=\"10k\"\n" + pot();
  double Rs = 5018.6703, Rcon = 1.000001, gw = 1 / (Rcon + 1e4);
  double k = (1 / Rs) / (2 / Rs + gw) * (1 - gw * Rcon);
  netlist_run tr;
  ASSERT_TRUE(
      expectRun(tr, divider + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"21\"\n"));
  std::vector<double> a = tr.real("a.Vt"), w = tr.real("w.Vt");
  ASSERT_EQ(21u, w.size());
  for (std::size_t i = 0; i < w.size(); i++) EXPECT_NEAR(1 + k * (a[i] - 1), w[i], 1e-8);

  netlist_run hb;
  ASSERT_TRUE(expectRun(hb, divider + ".HB:HB1 n=\"3\" f=\"1k\"\n"));
  tevo::vector* vb = hb.find("w.Vb");
  ASSERT_NE(nullptr, vb);
  EXPECT_NEAR(1, vb->get(0).real(), 1e-9);
  EXPECT_NEAR(2 * k, std::abs(vb->get(1)), 1e-8);
}

// Settings that leave a branch without a positive resistance fail the analysis instead of
// dividing by zero.
TEST(Potentiometer, SettingsWithoutAPositiveBranchFail) {
  struct row {
    std::vector<prop> given;
    const char* message;
  } rows[] = {
      {{{"Rotation", 300}}, "ERROR: potentiometer `P1': the section at terminal 3 comes to"},
      {{{"Max_Rotation", 0}, {"Rotation", 10}},
       "ERROR: potentiometer `P1': the section at terminal 3 comes to"},
      {{{"LEVEL", 2}, {"Taper_Coeff", 0.001}, {"Conformity", -5}},
       "ERROR: potentiometer `P1': the shunt at terminal 1 comes to"},
      {{{"Conformity", -150}}, "ERROR: potentiometer `P1': the section at terminal 1 comes to"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    netlist_run n;
    ASSERT_TRUE(expectFailure(
        n, "Vdc:V1 a gnd U=\"3\"\nVdc:V2 b gnd U=\"1\"\n" + pot(r.given) + ".DC:DC1\n",
        {r.message, "ERROR: DC1: DC analysis failed"}));
  }
}

} // namespace
} // namespace models_test
