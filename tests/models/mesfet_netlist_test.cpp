// The MESFET from netlists, every terminal carrying a voltage (the source held at 0.5 V): DC
// solutions that are the model's drain current behind the series resistances at every LEVEL,
// forward-biased gates reached from a cold start as by a gentle sweep, small-signal, transient,
// harmonic-balance and S-parameter results that agree with the DC characteristic, S-parameters
// that are those of the AC solution, the Newton limiting of the gate junctions, and the settings
// it refuses.
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/device.h"
#include "data/vector.h"
#include "models/mesfet/MESFET.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo::MESFET;
using tevo_test::netlist_run;

std::string fet(const std::vector<prop>& given = {}) {
  return line(MESFET::definition(), "T1", {"d", "g", "s"}, given);
}

// The source at 0.5 V, gate and drain driven against it.
std::string drive(const std::string& vg, const std::string& vd) {
  return "Vdc:VS s gnd U=\"0.5\"\nVdc:VG g s U=\"" + vg + "\"\nVdc:VD d s U=\"" + vd + "\"\n";
}

// With the gate reverse biased (no gate current to speak of) the drain current I is the
// model's current at V(n2, n4) = -I Rs and V(n3, n4) = Vd - I (Rd + Rs).
TEST(MesfetNetlist, DcSolutionIsTheModelsCurrentBehindTheSeriesResistances) {
  struct {
    double vg, vd;
  } points[] = {{0, 4}, {-1, 0.5}, {-0.3, 1.2}};
  for (int level = 1; level <= 5; level++)
    for (const auto& p : points) {
      SCOPED_TRACE("LEVEL " + std::to_string(level) + " at " + number(p.vg) + ", " +
                   number(p.vd));
      netlist_run n;
      ASSERT_TRUE(
          expectRun(n, drive(number(p.vg), number(p.vd)) + fet({{"LEVEL", level}}) + ".DC:DC1\n"));
      double I = -first(n, "VD.I");
      auto m = make<MESFET>({{"LEVEL", level}});
      m->initDC();
      MESFET::real Vgs(p.vg - I * 1.3), Vds(p.vd - I * 2.6);
      double expected = m->drainCurrent(Vgs, Vds, m->sc).value;
      EXPECT_GT(expected, 1e-4);
      EXPECT_NEAR(expected, I, 1e-7 * expected);
    }
}

// The drain current rises with the gate drive at every LEVEL; below threshold only the gate
// leakage is left (LEVEL 2 falls off exponentially, the others are cut off).
TEST(MesfetNetlist, OutputCharacteristics) {
  for (int level = 1; level <= 5; level++) {
    SCOPED_TRACE("LEVEL " + std::to_string(level));
    netlist_run n;
    ASSERT_TRUE(
        expectRun(n, drive("vg", "3") + fet({{"LEVEL", level}}) +
                         ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"vg\" Values=\"[-2.5; "
                         "-1.5; -1; -0.5; 0]\"\n"));
    std::vector<double> I = n.real("VD.I");
    ASSERT_EQ(5u, I.size());
    for (std::size_t i = 2; i < I.size(); i++) EXPECT_GT(-I[i], -I[i - 1] * 1.05) << i;
    EXPECT_LT(std::fabs(I[0]), 1e-10);
  }
}

// A gate driven 1.5 V forward from a cold start (the junctions' exponentials limited in the
// Newton steps) reaches the solution that a sweep in steps of 50 mV reaches.
TEST(MesfetNetlist, ForwardGateFromAColdStartAsFromASweep) {
  for (int level : {3, 4}) {
    SCOPED_TRACE("junction level " + std::to_string(level));
    std::vector<prop> given = {{"ILEVELS", level}, {"ILEVELD", level}, {"Rg", 100}};
    netlist_run cold, swept;
    ASSERT_TRUE(expectRun(cold, drive("1.5", "1") + fet(given) + ".DC:DC1\n"));
    ASSERT_TRUE(
        expectRun(swept, drive("vg", "1") + fet(given) +
                             ".DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"lin\" Param=\"vg\" Start=\"0\" "
                             "Stop=\"1.5\" Points=\"31\"\n"));
    double Ig = -first(cold, "VG.I");
    std::vector<double> path = swept.real("VG.I");
    ASSERT_EQ(31u, path.size());
    EXPECT_GT(Ig, 1e-3);
    EXPECT_NEAR(-path.back(), Ig, 1e-6 * Ig);
  }
}

// A forward step of the gate junction is limited: the stamp is the tangent of the junction at
// the limited voltage u, extended to the true voltage; the first step after a restart and every
// harmonic-balance step are taken as they are.
TEST(MesfetNetlist, GateJunctionStepsAreLimited) {
  auto m = make<MESFET>({{"Vto", 100}, {"ILEVELD", 0}, {"QLEVELS", 0}, {"QLEVELD", 0}});
  m->initDC();
  auto at = [&m](double Vgs) {
    for (int i = 0; i < 7; i++) m->setV(i, 0.25);
    m->setV(MESFET::n2, 0.25 + Vgs);
    m->setV(MESFET::gate, 0.25 + Vgs);
    m->calcDC();
  };
  at(1.5);  // the first step after initDC
  EXPECT_FALSE(m->isLimited());
  at(0);
  EXPECT_FALSE(m->isLimited());
  at(1.5);
  EXPECT_TRUE(m->isLimited());

  double NVt = m->sc.Vt, Is = m->sc.Is_T;
  double u = tevo::device::pnVoltage(1.5, 0, NVt, tevo::device::pnCriticalVoltage(Is, NVt));
  ASSERT_LT(u, 1.4);
  MESFET::real p(u);
  p.partial[MESFET::pVgs] = 1;
  MESFET::real I = m->junctionCurrent(3, p, Is, m->sc);
  double G = I.partial[MESFET::pVgs];
  // drawn at n4: Y v - I
  double drawn = -m->getI(MESFET::n4).real();
  for (int j = 0; j < 7; j++) drawn += m->getY(MESFET::n4, j).real() * m->getV(j).real();
  EXPECT_NEAR(-(I.value + G * (1.5 - u)), drawn, 1e-12 * std::fabs(I.value + G * (1.5 - u)));
  EXPECT_NEAR(-G, m->getY(MESFET::n4, MESFET::n2).real(), 1e-12 * G);

  m->restartDC();
  at(0);
  EXPECT_FALSE(m->isLimited());

  // harmonic balance: each time sample limited against its own last evaluation alone
  m->initHB(2);
  const struct {
    int sample;
    double Vgs;
    bool limited;
  } steps[] = {{0, 0.0, false}, {1, 1.5, false}, {1, 1.5, false}, {0, 1.5, true},
               {0, 1.5, true}, {1, 0.0, false}};
  for (const auto& s : steps) {
    for (int i = 0; i < 7; i++) m->setV(i, 0.25);
    m->setV(MESFET::n2, 0.25 + s.Vgs);
    m->setV(MESFET::gate, 0.25 + s.Vgs);
    m->calcHB(s.sample);
    EXPECT_EQ(s.limited, m->isLimited()) << s.sample << " at " << s.Vgs;
  }
}

// Each gate junction is limited at its exponential levels (3 and 4) alone, as a junction of
// N Vt against its own critical voltage: that of Is_T for the gate-source junction of level 3,
// of Area Is_T otherwise. Two steps of 1.5 V forward on both junctions from 0 (the second
// limited against where the first was limited to) hand over at n4 and n3 the tangent of each
// junction at its limited voltage, extended to 1.5 V.
TEST(MesfetNetlist, EachGateJunctionIsLimitedAtItsExponentialLevels) {
  struct {
    int ILEVELS, ILEVELD;
  } rows[] = {{3, 0}, {4, 1}, {0, 3}, {2, 4}, {3, 4}, {4, 3}, {3, 3}, {1, 2}, {0, 1}, {2, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE("ILEVELS " + std::to_string(r.ILEVELS) + ", ILEVELD " +
                 std::to_string(r.ILEVELD));
    auto m = make<MESFET>({{"Vto", 100}, {"Area", 2}, {"N", 1.2}, {"ILEVELS", r.ILEVELS},
                           {"ILEVELD", r.ILEVELD}, {"QLEVELS", 0}, {"QLEVELD", 0}});
    m->initDC();
    // V(n2, n4) = V(n2, n3) = Vj, every other branch at 0 V; the nodes around the junctions
    // at 0 V, where the stamps of the 2000 S input conductance draw nothing to round
    auto at = [&m](double Vj) {
      for (int i = 0; i < 7; i++) m->setV(i, 0);
      m->setV(MESFET::n2, Vj);
      m->setV(MESFET::gate, Vj);
      m->calcDC();
    };
    at(0);
    at(0);
    auto exponential = [](int level) { return level == 3 || level == 4; };
    const MESFET::scaled& s = m->sc;
    double NVt = 1.2 * s.Vt;
    struct junction {
      const char* name;
      int level, node;
      double IsX, IsCrit;  // the saturation currents of the current and of the critical voltage
      double u;            // the voltage of the last step
    } junctions[] = {
        {"gate-source", r.ILEVELS, MESFET::n4, s.Is_T, r.ILEVELS == 3 ? s.Is_T : 2 * s.Is_T, 0},
        {"gate-drain", r.ILEVELD, MESFET::n3, 2 * s.Is_T, 2 * s.Is_T, 0}};
    for (int step = 1; step <= 2; step++) {
      SCOPED_TRACE("step " + std::to_string(step));
      at(1.5);
      EXPECT_EQ(exponential(r.ILEVELS) || exponential(r.ILEVELD), m->isLimited());
      for (junction& j : junctions) {
        SCOPED_TRACE(j.name);
        double u = 1.5;
        if (exponential(j.level)) {
          double crit = tevo::device::pnCriticalVoltage(j.IsCrit, NVt);
          u = tevo::device::pnVoltage(1.5, j.u, NVt, crit);
          ASSERT_LT(u, 1.4);
        }
        j.u = u;
        MESFET::real p(u);
        p.partial[MESFET::pVgs] = 1;
        MESFET::real I = m->junctionCurrent(j.level, p, j.IsX, s);
        double G = I.partial[MESFET::pVgs], tangent = I.value + G * (1.5 - u);
        // drawn at the node: Y v - I
        double drawn = -m->getI(j.node).real();
        for (int k = 0; k < 7; k++) drawn += m->getY(j.node, k).real() * m->getV(k).real();
        EXPECT_NEAR(-tangent, drawn, 1e-12 * std::fabs(tangent) + 1e-18);
        EXPECT_NEAR(-G, m->getY(j.node, MESFET::n2).real(), 1e-12 * std::fabs(G));
      }
    }
  }
}

// In saturation (LEVEL 3, V_GS = -0.5 V) with the drain fed from 5 V through 500 ohm: the AC
// gain from the gate to the drain is the slope of the DC solutions, a 1 kHz gate sine in a
// transient and in harmonic balance follows it, the output noise is positive, and the gate
// port reflects almost all at 1 kHz.
TEST(MesfetNetlist, SmallSignalTransientAndHarmonicBalanceAgreeWithDc) {
  const std::string bench = "Vdc:VS s gnd U=\"0.5\"\nVdc:VDD dd s U=\"5\"\nR:RL dd d R=\"500\"\n"
                            "Vdc:VG0 g0 s U=\"-0.5\"\n" + fet({{"LEVEL", 3}});
  auto dc = [&](double dv) {
    netlist_run n;
    EXPECT_TRUE(expectRun(n, bench + "Vdc:VG g g0 U=\"" + number(dv) + "\"\n.DC:DC1\n"));
    return first(n, "d.V");
  };
  double d0 = dc(0), slope = (dc(1e-4) - dc(-1e-4)) / 2e-4, high = dc(0.01);
  EXPECT_LT(slope, -1);  // an inverting amplifier

  netlist_run ac;
  ASSERT_TRUE(expectRun(ac, bench + "Vac:VG g g0 U=\"1\" f=\"1k\"\n.DC:DC1\n"
                                    ".AC:AC1 Type=\"list\" Values=\"[1; 1e3]\" Noise=\"yes\"\n"));
  tevo::vector* v = ac.find("d.v");
  ASSERT_NE(nullptr, v);
  EXPECT_NEAR(slope, v->get(0).real(), 1e-4 * std::fabs(slope));
  EXPECT_GT(ac.real("d.vn")[0], 0.0);

  netlist_run tr;
  ASSERT_TRUE(expectRun(tr, bench +
                                "Vac:VG g g0 U=\"0.01\" f=\"1k\"\n.TR:TR1 Type=\"lin\" Start=\"0\" "
                                "Stop=\"1m\" Points=\"5\"\n"));
  std::vector<double> d = tr.real("d.Vt");
  ASSERT_EQ(5u, d.size());
  EXPECT_NEAR(d0, d[0], 1e-6);
  EXPECT_NEAR(high, d[1], 1e-3 * std::fabs(high - d0));  // the crest at 0.25 ms

  netlist_run hb;
  ASSERT_TRUE(expectRun(hb, bench + "Vac:VG g g0 U=\"1m\" f=\"1k\"\n.HB:HB1 n=\"3\" f=\"1k\"\n"));
  tevo::vector* vb = hb.find("d.Vb");
  ASSERT_NE(nullptr, vb);
  EXPECT_NEAR(d0, vb->get(0).real(), 1e-6);
  EXPECT_NEAR(std::fabs(slope) * 1e-3, std::abs(vb->get(1)), 1e-3 * std::fabs(slope) * 1e-3);

  netlist_run sp;
  ASSERT_TRUE(expectRun(sp,
                        "Vdc:VS s gnd U=\"0.5\"\nVdc:VDD dd s U=\"5\"\nR:RL dd d R=\"500\"\n"
                        "Pac:P1 g gnd Num=\"1\" Z=\"50\" f=\"1G\"\n" +
                            fet({{"LEVEL", 3}}) +
                            ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e3]\"\n"));
  EXPECT_NEAR(1, std::abs(sp.find("S[1,1]")->get(0)), 1e-3);
}

// Source grounded, gate and drain on 50 ohm ports, no bias: the channel at V_DS = 0 conducts
// Beta (V_GS - Vto)^2 Alpha from the inner drain to the inner source. The S-parameters are those
// of the AC solution driven from 1 V behind 50 ohm, S11 = 2 V(g) - 1 and S21 = 2 V(d), also where
// that conductance is eight orders above the series conductances. At Beta = 1e30 (7e30 S) the
// matrices cannot hold the series conductances beside it, and at some frequencies the conversion
// to S-parameters meets a pivot that rounding has made 0: the analysis fails there, naming the
// device, instead of saving NaN.
TEST(MesfetNetlist, SParametersAreThoseOfTheAcSolution) {
  const std::string ports = "Pac:P1 g gnd Num=\"1\" Z=\"50\" f=\"1G\"\n"
                            "Pac:P2 d gnd Num=\"2\" Z=\"50\" f=\"1G\"\n";
  const std::string sweep = " Type=\"list\" Values=\"[1e6; 1e8; 1e10]\"\n";
  auto device = [](double beta) {
    return line(MESFET::definition(), "T1", {"d", "g", "gnd"}, {{"LEVEL", 1}, {"Beta", beta}});
  };
  // Each entry to the rounding of the inner conductances, which grows with their size.
  const struct {
    double beta, tol;
  } rows[] = {{0.003, 1e-12}, {1e8, 1e-5}};
  for (const auto& r : rows) {
    SCOPED_TRACE("Beta " + number(r.beta));
    netlist_run sp, ac;
    ASSERT_TRUE(expectRun(sp, ports + device(r.beta) + ".DC:DC1\n.SP:SP1" + sweep));
    ASSERT_TRUE(
        expectRun(ac, "Vac:V1 in gnd U=\"1\" f=\"1G\"\nR:R1 in g R=\"50\"\nR:R2 d gnd R=\"50\"\n" +
                          device(r.beta) + ".DC:DC1\n.AC:AC1" + sweep));
    std::vector<std::complex<double>> s11 = sp.values("S[1,1]"), s21 = sp.values("S[2,1]");
    std::vector<std::complex<double>> g = ac.values("g.v"), d = ac.values("d.v");
    ASSERT_EQ(3u, s11.size());
    ASSERT_EQ(3u, s21.size());
    ASSERT_EQ(3u, g.size());
    ASSERT_EQ(3u, d.size());
    for (int k = 0; k < 3; k++) {
      EXPECT_NEAR(0, std::abs(s11[k] - (2.0 * g[k] - 1.0)), r.tol) << k;
      EXPECT_NEAR(0, std::abs(s21[k] - 2.0 * d[k]), r.tol) << k;
    }
  }
  netlist_run n;
  ASSERT_TRUE(expectFailure(n,
                            ports + device(1e30) +
                                ".DC:DC1\n.SP:SP1 Type=\"log\" Start=\"1e6\" "
                                "Stop=\"1e9\" Points=\"5\" Noise=\"yes\"\n",
                            {"ERROR: SP1: the S-parameters of `T1' have no finite value at ",
                             "ERROR: SP1: S-parameter analysis failed"}));
  EXPECT_TRUE(allFinite(n));
}

// Settings the equations cannot take fail the analysis, naming model, instance and parameter;
// the same values where no equation needs them run.
TEST(MesfetNetlist, SettingsWithoutAValueFail) {
  struct row {
    std::vector<prop> given;
    const char* message;  // nullptr: the analysis runs
  } rows[] = {
      {{{"M", 1}}, "M = 1 leaves the depletion charge of QLEVELS = 2 without a value"},
      {{{"M", 1}, {"QLEVELS", 1}}, "M = 1 leaves the depletion charge of QLEVELD = 2 without"},
      {{{"M", 1}, {"QLEVELS", 1}, {"QLEVELD", 3}}, nullptr},
      {{{"Fc", 1}}, "Fc = 1 leaves the depletion charge of QLEVELS = 2 without a value"},
      {{{"Fc", 1.5}, {"QLEVELS", 0}, {"QLEVELD", 0}}, nullptr},
      {{{"Fc", 1.2}, {"Vmax", 1.1}, {"QLEVELS", 3}, {"QLEVELD", 1}},
       "Vmax = 1.1 V (at most Fc Vbi) must lie below Vbi = 1 V"},
      {{{"Vmax", 0.5}, {"QLEVELS", 3}, {"Temp", 560}},
       "Vmax = 0.5 V (at most Fc Vbi) must lie below Vbi = 1 V and not above the built-in "
       "potential 0.458098 V at 833.15 K"},
      {{{"Vmax", 0.4}, {"QLEVELS", 3}, {"Temp", 560}}, nullptr},
      {{{"Temp", -273.15}}, "Temp = -273.15 Celsius is 0 K, where the thermal voltage is zero"},
      {{{"QLEVELDS", 3}}, nullptr},  // admitted: no drain-source charge
      {{{"Rgtc", -0.2}, {"Temp", 36.85}}, "Rg = 5.1 Ohm with Rgtc = -0.2 1/K is"},
      {{{"Rdtc", -0.2}, {"Temp", 36.85}}, "Rd = 1.3 Ohm with Rdtc = -0.2 1/K is"},
      {{{"Rstc", 0.2}, {"Temp", 16.85}}, "Rs = 1.3 Ohm with Rstc = 0.2 1/K is"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message ? r.message : "runs");
    netlist_run n;
    std::string text = drive("-0.5", "2") + fet(r.given) + ".DC:DC1\n";
    if (r.message)
      ASSERT_TRUE(expectFailure(
          n, text,
          {std::string("ERROR: MESFET `T1': ") + r.message, "ERROR: DC1: DC analysis failed"}));
    else
      ASSERT_TRUE(expectRun(n, text));
  }
}

} // namespace
} // namespace models_test
