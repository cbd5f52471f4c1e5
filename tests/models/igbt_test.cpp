// The IGBT from netlists, every terminal carrying a voltage (the emitter held at 0.5 V): its
// output characteristic with a base that the doping leaves undepleted, the default base depleted
// through, small-signal, transient and harmonic-balance results that agree with the DC
// characteristic, and the parameters it refuses.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/vector.h"
#include "models/power/nigbt.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

// A base doping of 2e20 leaves the 90 um base undepleted; BVf keeps the breakdown voltage near
// 1000 V at that doping, Jsne the emitter current and Mun the electron mobility at values of
// the same units.
const std::vector<prop> undepleted = {{"Nb", 2e20}, {"BVf", 3.1e4}, {"Jsne", 6.5e-25},
                                      {"Mun", 0.15}};

std::string igbt(const std::vector<prop>& given = undepleted) {
  return line(tevo::nigbt::definition(), "Q1", {"c", "g", "e"}, given);
}

// The emitter at 0.5 V, gate and collector driven against it.
std::string drive(const std::string& vg, const std::string& vc) {
  return "Vdc:VE e gnd U=\"0.5\"\nVdc:VG g e U=\"" + vg + "\"\nVdc:VC c e U=\"" + vc + "\"\n";
}

// I_C over V_CE for gate voltages below and above the threshold of 4.7 V: off below it; above
// it nothing until the inner junction opens near 1.1 V, then a steep rise and a flat part set by
// the channel; more gate drive, more current, at every V_CE.
TEST(Igbt, OutputCharacteristic) {
  const std::vector<double> vc = {0.5, 1, 1.5, 2, 3, 5, 10, 20}, vg = {4, 6, 8, 10, 15};
  netlist_run n;
  ASSERT_TRUE(expectRun(
      n, drive("vg", "vc") + igbt() +
             ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"vc\" Values=\"[0.5; 1; "
             "1.5; 2; 3; 5; 10; 20]\"\n"
             ".SW:SW2 Sim=\"SW1\" Type=\"list\" Param=\"vg\" Values=\"[4; 6; 8; 10; 15]\"\n"));
  std::vector<double> I = n.real("VC.I");
  ASSERT_EQ(vc.size() * vg.size(), I.size());
  auto at = [&](std::size_t g, std::size_t c) { return -I[g * vc.size() + c]; };
  for (std::size_t c = 0; c < vc.size(); c++) EXPECT_LT(std::fabs(at(0, c)), 1e-9) << vc[c];
  for (std::size_t g = 1; g < vg.size(); g++) {
    SCOPED_TRACE("V_GE " + std::to_string(vg[g]));
    EXPECT_LT(at(g, 0), 1e-3);   // below the junction voltage
    EXPECT_GT(at(g, 3), 0.5);    // conducting at 2 V
    for (std::size_t c = 1; c < vc.size(); c++) EXPECT_GT(at(g, c), at(g, c - 1)) << vc[c];
    for (std::size_t c = 3; c < vc.size(); c++) EXPECT_GT(at(g, c), at(g - 1, c)) << vc[c];
  }
  // saturation: beyond the knee the current barely rises
  EXPECT_LT(at(1, 7) / at(1, 6), 1.1);
  EXPECT_GT(at(1, 3) / at(1, 1), 100);
}

// With the default doping the base is depleted through at every V(b, E) above -0.6 V: no charge
// is stored and the collector does not conduct, whatever the gate drive. C and the inner emitter
// are one node, and the collector current is what leaves it, the leakages of 1e-12 S to E and to
// the inner base b, of which they are the electrons' share Mun / (Mun + Mup). With the gate off
// b sits where its leakages to C, G and E and the generation current of the whole base, q ni
// Area Wb / Tau, balance; with it on the channel holds b at E.
TEST(Igbt, DefaultBaseIsDepletedThrough) {
  const double generation = 1.602176462e-19 * 14824351247.892445 * 1e-5 * 9e-5 / 7.1e-6;
  const struct {
    const char* vg;
    double Vbe;
  } rows[] = {{"0", (10 - generation / 1e-12) / 3}, {"15", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.vg);
    netlist_run n;
    ASSERT_TRUE(expectRun(n, drive(r.vg, "10") + igbt({}) + ".DC:DC1\n"));
    const double I = (1 + 0.045 / 0.0015) * 1e-12 * (10 + (10 - r.Vbe));
    EXPECT_NEAR(I, std::fabs(first(n, "VC.I")), 1e-4 * I);
    EXPECT_LT(std::fabs(first(n, "VC.I")), 1e-9);
  }
}

// On at V_GE = 10 V, the collector fed from 20 V through 2 ohm: the AC gain from the gate to
// the collector equals the slope of the DC solutions; a 1 kHz gate sine in a transient (Gear:
// the trapezoidal rule rings on the derivative node; a first step long enough that the rounding
// of the large gate charges does not swamp the gate current's tolerance) and in harmonic balance
// gives the DC characteristic at each instant and the AC gain; the gate port reflects almost
// all.
TEST(Igbt, SmallSignalTransientAndHarmonicBalanceAgreeWithDc) {
  const std::string bench = "Vdc:VE e gnd U=\"0.5\"\nVdc:VC c1 e U=\"20\"\nR:RL c1 c R=\"2\"\n"
                            "Vdc:VG0 g0 e U=\"10\"\n" + igbt();
  auto dc = [&](double dv) {
    netlist_run n;
    EXPECT_TRUE(expectRun(n, bench + "Vdc:VG g g0 U=\"" + number(dv) + "\"\n.DC:DC1\n"));
    return first(n, "c.V");
  };
  double c0 = dc(0), slope = (dc(1e-3) - dc(-1e-3)) / 2e-3, high = dc(0.2);
  EXPECT_LT(slope, -0.05);  // more gate drive pulls the collector down

  netlist_run ac;
  ASSERT_TRUE(expectRun(ac, bench + "Vac:VG g g0 U=\"1\" f=\"1k\"\n.DC:DC1\n"
                                    ".AC:AC1 Type=\"list\" Values=\"[1; 1e6]\" Noise=\"yes\"\n"));
  tevo::vector* v = ac.find("c.v");
  ASSERT_NE(nullptr, v);
  EXPECT_NEAR(slope, v->get(0).real(), 1e-4 * std::fabs(slope));
  EXPECT_GT(ac.real("c.vn")[0], 0.0);

  netlist_run tr;
  ASSERT_TRUE(expectRun(tr, bench +
                                "Vac:VG g g0 U=\"0.2\" f=\"1k\"\n.TR:TR1 Type=\"lin\" Start=\"0\" "
                                "Stop=\"1m\" Points=\"5\" IntegrationMethod=\"Gear\" "
                                "InitialStep=\"1e-7\"\n"));
  std::vector<double> c = tr.real("c.Vt");
  ASSERT_EQ(5u, c.size());
  EXPECT_NEAR(c0, c[0], 1e-6);
  EXPECT_NEAR(high, c[1], 1e-3 * std::fabs(high - c0));  // the crest at 0.25 ms

  netlist_run hb;
  ASSERT_TRUE(expectRun(hb, bench + "Vac:VG g g0 U=\"1m\" f=\"1k\"\n.HB:HB1 n=\"3\" f=\"1k\"\n"));
  tevo::vector* vb = hb.find("c.Vb");
  ASSERT_NE(nullptr, vb);
  EXPECT_NEAR(c0, vb->get(0).real(), 1e-6);
  EXPECT_NEAR(std::fabs(slope) * 1e-3, std::abs(vb->get(1)), 1e-3 * std::fabs(slope) * 1e-3);

  netlist_run sp;
  ASSERT_TRUE(expectRun(sp,
                        "Vdc:VE e gnd U=\"0.5\"\nVdc:VC c1 e U=\"20\"\nR:RL c1 c R=\"2\"\n"
                        "Pac:P1 g gnd Num=\"1\" Z=\"50\" f=\"1G\"\n" +
                            igbt() + ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e3]\"\n"));
  EXPECT_NEAR(1, std::abs(sp.find("S[1,1]")->get(0)), 1e-3);
}

// Parameters at the closed ends of their ranges that the equations divide by fail the analysis
// with the reason, instead of reporting a solution without a value.
TEST(Igbt, ParametersWithoutAValueFail) {
  struct row {
    prop given;
    const char* message;
  } rows[] = {
      {{"Tau", 0}, "Tau = 0 leaves the carrier equations without a value"},
      {{"Mun", 0}, "Mun = 0 leaves the carrier equations without a value"},
      {{"Mup", 0}, "Mup = 0 leaves the carrier equations without a value"},
      {{"Nb", 0}, "Nb = 0 leaves the carrier equations without a value"},
      {{"Temp", -273.15}, "a temperature of 0 K leaves the carrier density"},
      {{"Tnom", -273.15}, "a temperature of 0 K leaves the carrier density"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    netlist_run n;
    ASSERT_TRUE(expectFailure(
        n, drive("10", "10") + igbt({r.given}) + ".DC:DC1\n",
        {std::string("ERROR: nigbt `Q1': ") + r.message, "ERROR: DC1: DC analysis failed"}));
  }
}

} // namespace
} // namespace models_test
