// The photodiode and the phototransistor from netlists in every analysis, every terminal carrying
// a voltage: terminal currents against the junction and photocurrent laws written out here,
// evaluated at the solved inner voltages; noise densities against their formulas; operating
// points; and the settings the photodiode refuses.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "data/vector.h"
#include "models/opto/photodiode.h"
#include "models/opto/phototransistor.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

const double pi = 3.141592653589793, norm = 1.380650524e-23 * 290, twoQ = 3.204352924e-19;

// The node voltages that circuit name holds after the run.
std::vector<double> solved(const netlist_run& n, const std::string& name) {
  for (tevo::circuit* c = n.net()->getRoot(); c; c = c->getNext())
    if (name == c->getName()) {
      std::vector<double> v;
      for (int i = 0; i < c->getSize(); i++) v.push_back(c->getV(i).real());
      return v;
    }
  ADD_FAILURE() << name;
  return {};
}

// ---- photodiode -----------------------------------------------------------------------------

std::string diode(const std::vector<prop>& given = {}) {
  return line(tevo::photodiode::definition(), "D1", {"an", "ca", "li"}, given);
}

// The junction current at V = V(n1, cathode) with the default parameters at 300 K.
double junction(double V) {
  const double Vt = 300 * 1.3806503e-23 / 1.602176462e-19, con1 = -5 * 1.35 * 0.025852026903638286;
  double I = 0;
  if (V > con1) I += 3.4e-13 * (std::exp(V / (1.35 * Vt)) - 1) + 1e-12 * V;
  if (V <= con1) I += 1e-12 * V - 3.4e-13;
  if (V < -60) I += -3.4e-13 * (std::exp(-(60 + V) / Vt) - 1 + 60 / Vt);
  return I;
}

// The anode at 1 V, the cathode at 3 V or 0.55 V, the light input at the optical power: the
// anode draws the junction and shunt currents less the photocurrent Res P, the light input
// 1e-10 S.
TEST(Photodiode, DcCurrentsOfJunctionAndLight) {
  struct row {
    const char* what;
    double cathode, light;
    std::vector<prop> given;
    double Res;
  } rows[] = {
      {"reverse, 1 mW, Res from QEpercent", 3, 1e-3, {}, 80 * 900 / 123980.0},
      {"reverse, dark", 3, 0, {}, 0},
      {"forward, 1 mW", 0.45, 1e-3, {}, 80 * 900 / 123980.0},
      {"LEVEL 1 with QEpercent 0 takes Responsivity", 3, 1e-3, {{"QEpercent", 0}}, 0.5},
      {"LEVEL 2 with QEpercent 0: no photocurrent", 3, 1e-3, {{"QEpercent", 0}, {"LEVEL", 2}},
       0},
      {"breakdown", 65, 0, {}, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(expectRun(n, "Vdc:V1 an gnd U=\"1\"\nVdc:V2 ca gnd U=\"" + number(r.cathode) +
                                 "\"\nVdc:V3 li gnd U=\"" + number(r.light) + "\"\n" +
                                 diode(r.given) + ".DC:DC1\n"));
    std::vector<double> v = solved(n, "D1");
    ASSERT_EQ(4u, v.size());
    double V = v[3] - v[1];
    double I = junction(V) + V / 5e8 - r.Res * r.light;
    // within the solver's current tolerance; the series drop within its rounding
    EXPECT_NEAR(-I, first(n, "V1.I"), 1e-9 * std::fabs(I) + 1e-12);
    EXPECT_NEAR(I, (v[0] - v[3]) / 0.0010000001, 1e-9 * std::fabs(I) + 1e-12);
    EXPECT_NEAR(-r.light / 1e10, first(n, "V3.I"), 1e-25);
  }
}

// Away from Tnom the junction carries the scaled saturation current
// Is (T2/T1)^(Xti/N) exp(Eg(T1) / (kB/q T2) (T2/T1 - 1)), Eg(T1) = Eg - 7.02e-4 T1^2 / (1108 + T1),
// times Area, with the thermal voltage T2 kB/q; values worked out by hand. Every node off ground,
// a little light on: the currents drawn from the nodes against the junction, shunt, series and
// photocurrent laws at exactly these voltages.
TEST(Photodiode, JunctionCurrentFollowsTheScaledSaturationCurrent) {
  struct row {
    const char* what;
    std::vector<prop> given;
    double T2, IsT2, area, V;  // V = V(n1, cathode)
  } rows[] = {
      {"reverse at 76.85 degrees Celsius", {{"Temp", 76.85}}, 350, 2.2721419858525186e-10, 1, -2},
      {"forward at 76.85 degrees Celsius", {{"Temp", 76.85}}, 350, 2.2721419858525186e-10, 1,
       0.45},
      {"forward, measured at 50 degrees Celsius, Area 2",
       {{"Tnom", 50}, {"Area", 2}}, 300, 1.3346113978099455e-14, 2, 0.55},
  };
  const double light = 2e-6, Res = 80 * 900 / 123980.0, N = 1.35, GMIN = 1e-12;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto m = make<tevo::photodiode>(r.given);
    m->initDC();
    const double Vt = r.T2 * 1.3806503e-23 / 1.602176462e-19, Rs = (0.001 + 1e-10) / r.area;
    const double cathode = 1.1, n1 = cathode + r.V, anode = n1 + 1e-7;
    double Id = r.V > -5 * N * 0.025852026903638286
                    ? r.area * r.IsT2 * std::expm1(r.V / (N * Vt)) + GMIN * r.V
                    : GMIN * r.V - r.area * r.IsT2;
    double inner = Id + r.V / 5e8 - Res * light, series = (anode - n1) / Rs;
    std::vector<double> drawn = tevo_test::dcCurrents(*m).f({anode, cathode, light, n1});
    const double tol = 1e-12 * (std::fabs(Id) + std::fabs(r.V) / 5e8 + Res * light);
    EXPECT_NEAR(-inner, drawn[1], tol) << "cathode";
    EXPECT_NEAR(light / 1e10, drawn[2], 1e-12 * light / 1e10) << "light input";
    // 1 / Rs is 1000 S: the rounding of a node voltage alone shows as 1e-13 A.
    EXPECT_NEAR(series, drawn[0], 1e-12 * series + 1e-12) << "anode";
    EXPECT_NEAR(inner - series, drawn[3], 1e-12 * series + 1e-12) << "inner anode";
  }
}

// Reverse-biased by 2 V: the small-signal capacitance is the depletion capacitance Cj0 (1 -
// V / Vj)^-M; a light modulation reaches a 1 kohm load as Res v R; the fourteen operating points
// are saved; S11 at the anode port sees the junction alone; a transient light pulse settles to
// the DC photocurrent and harmonic balance of a light sine to its amplitude.
TEST(Photodiode, SmallSignalTransientAndHarmonicBalance) {
  auto m = make<tevo::photodiode>();
  m->initDC();
  const double v[] = {1.0, 3.0, 0.0, 1.0};
  for (int i = 0; i < 4; i++) m->setV(i, v[i]);
  m->calcDC();
  tevo::matrix y = m->calcMatrixY(1e6);
  EXPECT_NEAR(6e-11 * std::pow(1 + 2 / 0.7, -0.5), y(3, 3).imag() / (2 * pi * 1e6), 1e-22);
  EXPECT_NEAR(-0.17450118159955844, m->getOperatingPoint("con1"), 1e-15);
  EXPECT_NEAR(0.25, m->getOperatingPoint("F3"), 1e-15);
  EXPECT_NEAR(0.0010000001, m->getOperatingPoint("Rseries_Area"), 1e-16);
  EXPECT_NEAR(0.7, m->getOperatingPoint("Vj_T2"), 1e-15);
  EXPECT_NEAR(0.35, m->getOperatingPoint("con5"), 1e-15);

  const double Res = 80 * 900 / 123980.0;
  const std::string load = "Vdc:V1 an0 gnd U=\"1\"\nR:RL an0 an R=\"1k\"\nVdc:V2 ca gnd U=\"3\"\n" +
                           diode();
  netlist_run ac;
  ASSERT_TRUE(expectRun(ac, load +
                                "Vdc:V3 li0 gnd U=\"1m\"\nVac:V4 li li0 U=\"1u\" f=\"1k\"\n"
                                ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[10]\" Noise=\"yes\"\n"));
  double RL = 1 / (1e-3 + 1 / 5e8 + 1e-12);  // the load beside the shunt and GMIN
  EXPECT_NEAR(Res * 1e-6 * RL, std::abs(ac.find("an.v")->get(0)), 1e-9 * Res * 1e-6 * RL);
  EXPECT_GT(ac.real("an.vn")[0], std::sqrt(4 * 1.380650524e-23 * 300 * 1e3));

  netlist_run sp;
  ASSERT_TRUE(
      expectRun(sp,
                "Vdc:V2 ca gnd U=\"3\"\nVdc:V3 li gnd U=\"0\"\nPac:P1 an gnd Num=\"1\" Z=\"50\" "
                "f=\"1G\"\n" +
                    diode() + ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e6]\"\n"));
  std::complex<double> Y(1 / 5e8, 2 * pi * 1e6 * 6e-11 * std::pow(1 + 3 / 0.7, -0.5));
  std::complex<double> s11 = (1.0 - 50.0 * Y) / (1.0 + 50.0 * Y);
  EXPECT_NEAR(0, std::abs(sp.find("S[1,1]")->get(0) - s11), 1e-6);

  netlist_run tr;
  ASSERT_TRUE(expectRun(tr, load +
                                "Vpulse:V3 li gnd U1=\"0\" U2=\"1m\" T1=\"1u\" T2=\"1\" Tr=\"1n\"\n"
                                ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"3u\" Points=\"31\"\n"));
  std::vector<double> an = tr.real("an.Vt");
  ASSERT_EQ(31u, an.size());
  // the current out of the anode raises it above 1 V: dark, the reverse current of the shunt
  // and the junction; lit, the photocurrent besides, well past R Cj
  auto anode = [](double photo) {
    double a = 1;
    for (int i = 0; i < 50; i++) a = 1 + 1e3 * (photo - junction(a - 3) - (a - 3) / 5e8);
    return a;
  };
  EXPECT_NEAR(anode(0), an[5], 1e-9);
  EXPECT_NEAR(anode(Res * 1e-3), an[30], 1e-7);

  netlist_run hb;
  ASSERT_TRUE(expectRun(hb, load + "Vdc:V3 li0 gnd U=\"1m\"\nVac:V4 li li0 U=\"0.5m\" f=\"1k\"\n"
                                   ".HB:HB1 n=\"3\" f=\"1k\"\n"));
  tevo::vector* vb = hb.find("an.Vb");
  ASSERT_NE(nullptr, vb);
  EXPECT_NEAR(anode(Res * 1e-3), vb->get(0).real(), 1e-9);
  EXPECT_NEAR(Res * 0.5e-3 * RL, std::abs(vb->get(1)), 1e-7 * Res * 0.5e-3 * RL);
}

// At a forward bias with light and non-integer Af: 4kT / Rseries between anode and n1; 4kT /
// Rsh with the shot noise of the junction current and of the photocurrent, and the flicker noise
// Kf |Id|^Af / f^Ffe, between n1 and the cathode.
TEST(Photodiode, NoiseDensities) {
  auto m = make<tevo::photodiode>({{"Af", 1.5}, {"Ffe", 1.2}, {"Kf", 1e-9}});
  m->initDC();
  const double v[] = {2.5, 2.0, 0.002, 2.44};
  for (int i = 0; i < 4; i++) m->setV(i, v[i]);
  m->calcDC();
  double V = 0.44, Id = junction(V), Iph = 80 * 900 / 123980.0 * 0.002;
  double fourkT = 5.5226012e-23 * 300;
  for (double f : {10.0, 1e4}) {
    tevo::matrix cy = m->calcMatrixCy(f);
    double white = fourkT / 5e8 + twoQ * Id + twoQ * Iph;
    double flicker = 1e-9 * std::pow(Id, 1.5) * std::pow(f, -1.2);
    EXPECT_NEAR(fourkT / 0.0010000001 / norm, cy(0, 0).real(), 1e-12 * cy(0, 0).real()) << f;
    EXPECT_NEAR((white + flicker) / norm, cy(1, 1).real(), 1e-12 * cy(1, 1).real()) << f;
    EXPECT_NEAR(-(white + flicker) / norm, cy(3, 1).real(), 1e-12 * cy(1, 1).real()) << f;
    EXPECT_EQ(0.0, std::abs(cy(2, 2)));
  }
  // reverse bias: the densities of the negative junction current are those of its magnitude
  const double r[] = {0.5, 2.0, 0.0, 0.5};
  for (int i = 0; i < 4; i++) m->setV(i, r[i]);
  m->calcDC();
  double Ir = std::fabs(junction(-1.5));
  tevo::matrix cy = m->calcMatrixCy(100);
  double want = fourkT / 5e8 + twoQ * Ir + 1e-9 * std::pow(Ir, 1.5) * std::pow(100, -1.2);
  EXPECT_NEAR(want / norm, cy(1, 1).real(), 1e-12 * want / norm);
}

// Settings the junction formulas cannot take fail the analysis with the reason.
TEST(Photodiode, SettingsWithoutAValueFail) {
  struct row {
    std::vector<prop> given;
    const char* message;
  } rows[] = {
      {{{"M", 1}}, "M = 1 leaves the depletion charge without a value"},
      {{{"Fc", 1}}, "Fc = 1 leaves the forward depletion capacitance without a value"},
      {{{"Temp", -273.15}}, "a temperature of 0 K leaves the thermal voltage zero"},
      {{{"Temp", 300}},
       "at 573.15 K the junction potential 0.133805 V is below Fc Vj = 0.35 V: the depletion "
       "charge has no value between the two"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    netlist_run n;
    ASSERT_TRUE(expectFailure(
        n,
        "Vdc:V1 an gnd U=\"1\"\nVdc:V2 ca gnd U=\"3\"\nVdc:V3 li gnd U=\"0\"\n" + diode(r.given) +
            ".DC:DC1\n",
        {std::string("ERROR: photodiode `D1': ") + r.message, "ERROR: DC1: DC analysis failed"}));
  }
  netlist_run hot;  // just below the limit the junction still works
  ASSERT_TRUE(
      expectRun(hot, "Vdc:V1 an gnd U=\"1\"\nVdc:V2 ca gnd U=\"3\"\nVdc:V3 li gnd U=\"0\"\n" +
                         diode({{"Temp", 150}}) + ".DC:DC1\n"));
}

// ---- phototransistor ------------------------------------------------------------------------

std::string transistor(const std::vector<prop>& given = {}) {
  return line(tevo::phototransistor::definition(), "T1", {"c", "b", "e", "l", "w"}, given);
}

double spectrum(double lambda) {
  return 2612.2 - 14.89 * lambda + 0.030332 * lambda * lambda - 2.5708e-05 * std::pow(lambda, 3) +
         7.6923e-09 * std::pow(lambda, 4);
}

// The terminal currents into the collector and into the base at solved inner voltages: the
// transport current (If - Ir) / D and the photocurrent leave CI, the base-collector current
// enters it; the base network takes both junction currents and gives the photocurrent.
struct terminals {
  double collector, base;
};
terminals currents(const std::vector<double>& v, double P, double lambda) {
  using p = tevo::phototransistor;
  const double Vt = 0.025852026903638286, Is = 1e-10;
  double Vbe = v[p::BI] - v[p::EI], Vbc = v[p::BI] - v[p::CI];
  double If = Is * (std::exp(Vbe / Vt) - 1), Ir = Is * (std::exp(Vbc / Vt) - 1);
  double q1 = 1 + Vbc / 100 + Vbe / 100, q2 = If / 10 + Ir / 10;
  double D = 1e-20 + q1 / 2 * (1 + std::sqrt(1 + 4 * q2));
  double Iph = 1.5 * spectrum(lambda) / (100 * 100) * P;
  double Ibc = Ir / 0.1 + 1e-12 * Vbc, Ibe = If / 100 + 1e-12 * Vbe;
  return {(If - Ir) / D + Iph - Ibc, Ibc + Ibe - Iph};
}

// Collector at 5.5 V, emitter at 0.5 V, the light and the wavelength set by sources: with the
// base open the transistor's gain multiplies the photocurrent; with the base held at the
// collector and emitter voltage the base source takes the photocurrent, positive at 800 nm and
// of the other sign at 1100 nm, where the spectral sensitivity is negative.
TEST(Phototransistor, DcGainAndSpectrum) {
  struct row {
    const char* what;
    std::string base;
    double P, lambda;
  } rows[] = {
      {"base open, 1 mW at 800 nm", "", 1e-3, 800},
      {"base open, 0.2 mW at 1000 nm", "", 2e-4, 1000},
      {"base open, dark", "", 0, 800},
      {"base held at 0.5 V, 1 mW at 800 nm", "Vdc:VB b gnd U=\"0.5\"\n", 1e-3, 800},
      {"base held at 0.5 V, 1 mW at 1100 nm", "Vdc:VB b gnd U=\"0.5\"\n", 1e-3, 1100},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(expectRun(n, "Vdc:VC c gnd U=\"5.5\"\nVdc:VE e gnd U=\"0.5\"\nVdc:VL l gnd U=\"" +
                                 number(r.P) + "\"\nVdc:VW w gnd U=\"" + number(r.lambda) + "\"\n" +
                                 r.base + transistor() + ".DC:DC1\n"));
    std::vector<double> v = solved(n, "T1");
    ASSERT_EQ(9u, v.size());
    terminals I = currents(v, r.P, r.lambda);
    EXPECT_NEAR(-I.collector, first(n, "VC.I"), 1e-7 * std::fabs(I.collector) + 1e-12);
    EXPECT_EQ(0.0, first(n, "VL.I"));  // the inputs only sense
    EXPECT_EQ(0.0, first(n, "VW.I"));
    double Iph = 1.5 * spectrum(r.lambda) / 1e4 * r.P;
    if (r.base.empty() && r.P > 0) {
      EXPECT_NEAR(0, I.base, 1e-12);
      EXPECT_NEAR(100, (I.collector - Iph) / Iph, 5);  // the gain, lowered by the base charge
    }
    if (!r.base.empty()) {
      EXPECT_NEAR(-I.base, first(n, "VB.I"), 1e-7 * std::fabs(I.base) + 1e-12);
      EXPECT_NEAR(-Iph - 1e-9, I.base, 1e-11);  // the photocurrent and Is / Br in reverse
    }
  }
}

// The seven noise sources at a bias with every node apart, against their formulas: 4kT / R of
// the four resistive branches, 2q |Ic| and 2q |Ib| across the transport and base-emitter
// branches, Kf |Ib|^Af / f^Ffe; the operating points; AC, S-parameters, transient and harmonic
// balance of a modulated light.
TEST(Phototransistor, NoiseOperatingPointsAndAnalyses) {
  using p = tevo::phototransistor;
  auto m = make<p>({{"Af", 1.3}, {"Kf", 1e-10}});
  m->initDC();
  const double v[] = {5.0, 1.3, 0.5, 1e-3, 800, 4.99, 1.26, 1.28, 0.52};
  for (int i = 0; i < 9; i++) m->setV(i, v[i]);
  m->calcDC();
  double fourkT = 5.5226012e-23 * 300, Ic = 0.01 / 10, Ib = 0.02 * 0.02;
  for (double f : {10.0, 1e5}) {
    tevo::matrix cy = m->calcMatrixCy(f);
    EXPECT_NEAR(fourkT / 10 / norm, cy(p::C, p::C).real(), 1e-12 * cy(p::C, p::C).real());
    EXPECT_NEAR(fourkT / 50 / norm, cy(p::B, p::B).real(), 1e-12 * cy(p::B, p::B).real());
    EXPECT_NEAR(fourkT / 1 / norm, cy(p::E, p::E).real(), 1e-12 * cy(p::E, p::E).real());
    double be = twoQ * Ib + 1e-10 * std::pow(Ib, 1.3) * std::pow(f, -1);
    EXPECT_NEAR(-be / norm, cy(p::BI, p::EI).real(), 1e-12 * be / norm);
    EXPECT_NEAR(-twoQ * Ic / norm, cy(p::CI, p::EI).real(), 1e-12 * twoQ * Ic / norm);
    EXPECT_EQ(0.0, std::abs(cy(p::L, p::L)));
  }
  m->saveOperatingPoints();
  EXPECT_NEAR(38.68168649705625, m->getOperatingPoint("con1"), 1e-12);
  EXPECT_NEAR(1.2570133745218284, m->getOperatingPoint("con6"), 1e-15);
  EXPECT_NEAR(0.02, m->getOperatingPoint("con8"), 1e-17);
  EXPECT_NEAR(1.65678036e-20, m->getOperatingPoint("FourKT"), 1e-32);

  // the light modulated around 1 mW, the collector into 1 kohm
  const std::string bench = "Vdc:VC c0 gnd U=\"5.5\"\nR:RL c0 c R=\"1k\"\nVdc:VE e gnd U=\"0.5\"\n"
                            "Vdc:VW w gnd U=\"800\"\nVdc:VL l0 gnd U=\"1m\"\n" + transistor();
  netlist_run dc;
  ASSERT_TRUE(expectRun(dc, bench + "Vdc:VM l l0 U=\"0\"\n.DC:DC1\n"));
  double c0 = first(dc, "c.V");
  netlist_run dc2;
  ASSERT_TRUE(expectRun(dc2, bench + "Vdc:VM l l0 U=\"1u\"\n.DC:DC1\n"));
  double slope = (first(dc2, "c.V") - c0) / 1e-6;

  netlist_run ac;
  ASSERT_TRUE(expectRun(ac, bench + "Vac:VM l l0 U=\"1u\" f=\"1k\"\n.DC:DC1\n"
                                    ".AC:AC1 Type=\"list\" Values=\"[10]\" Noise=\"yes\"\n"));
  double gain = std::fabs(slope) * 1e-6;
  EXPECT_NEAR(gain, std::abs(ac.find("c.v")->get(0)), 1e-3 * gain);
  EXPECT_GT(ac.real("c.vn")[0], 0.0);

  netlist_run sp;
  ASSERT_TRUE(
      expectRun(sp,
                "Vdc:VC c0 gnd U=\"5.5\"\nR:RL c0 c R=\"1k\"\nVdc:VE e gnd U=\"0.5\"\n"
                "Vdc:VW w gnd U=\"800\"\nVdc:VL l gnd U=\"1m\"\nPac:P1 b gnd Num=\"1\" Z=\"50\" "
                "f=\"1G\"\n" +
                    transistor() + ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e3]\"\n"));
  EXPECT_LT(std::abs(sp.find("S[1,1]")->get(0)), 1.0);

  netlist_run tr;
  ASSERT_TRUE(expectRun(tr, bench + "Vac:VM l l0 U=\"0.2m\" f=\"1k\"\n"
                                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"5\"\n"));
  std::vector<double> c = tr.real("c.Vt");
  ASSERT_EQ(5u, c.size());
  EXPECT_NEAR(c0, c[0], 1e-6);  // at t = 0 the sine is 0
  EXPECT_NEAR(c0, c[2], 2e-3 * std::fabs(c0));

  netlist_run hb;
  ASSERT_TRUE(expectRun(hb, bench + "Vac:VM l l0 U=\"1u\" f=\"1k\"\n.HB:HB1 n=\"3\" f=\"1k\"\n"));
  tevo::vector* vb = hb.find("c.Vb");
  ASSERT_NE(nullptr, vb);
  EXPECT_NEAR(c0, vb->get(0).real(), 1e-6);
  EXPECT_NEAR(gain, std::abs(vb->get(1)), 1e-3 * gain);
}

// A grading coefficient of 1 leaves the lower-region depletion charge dividing by zero.
TEST(Phototransistor, GradingOfOneFails) {
  netlist_run n;
  ASSERT_TRUE(
      expectFailure(n,
                    "Vdc:VC c gnd U=\"5\"\nVdc:VE e gnd U=\"0.5\"\nVdc:VL l gnd U=\"1m\"\n"
                    "Vdc:VW w gnd U=\"800\"\n" +
                        transistor({{"Mjc", 1}}) + ".DC:DC1\n",
                    {"ERROR: phototransistor `T1': Mjc = 1 leaves the depletion charge without a "
                     "value"}));
}

} // namespace
} // namespace models_test
