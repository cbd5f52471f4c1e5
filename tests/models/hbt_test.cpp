// HBT_X as an instance and in netlists: its internal nodes, the intrinsic transistor at its
// defaults, the DC point from a zero start with the thermal and noise nodes where the equations
// put them, small-signal, harmonic-balance and transient results that agree with DC, harsh biases
// that Newton reaches from zero with its junction steps limited, the scaling by N, the
// parameters that change nothing, the noise matrix, every Jacobian against finite differences,
// and the parameters and bias points without a value, which stamp nothing.
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "circuit/node.h"
#include "data/dataset.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/vector.h"
#include "models/hbt/HBT_X.h"
#include "models/hbt/hbt_x_functions.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;
using h = tevo::HBT_X;

// Fb has no default inside its range: every instance gives it.
std::vector<prop> with(const std::vector<prop>& given) { return merged({{"Fb", 1e3}}, given); }

std::unique_ptr<h> device(const std::vector<prop>& given = {}) {
  auto m = make<h>(with(given), "Q1");
  m->initDC();
  return m;
}

// The intrinsic transistor at the node voltages v.
h::intrinsic<double> intrinsicAt(const h& m, const std::vector<double>& v) {
  return m.transistor(v[h::bii] - v[h::ei], v[h::bii] - v[h::ci], v[h::bi] - v[h::ci],
                      v[h::ci] - v[h::ei], v[h::ti]);
}

std::string hbt(const std::vector<prop>& given = {}, const std::string& thermal = "t") {
  return line(h::definition(), "Q1", {"c", "b", "e", thermal}, with(given));
}

// Every parameter part in the equations switched on: Early and high-injection terms, avalanche,
// temperature-dependent gain, breakdown diode, the three extra diodes, current spreading with the
// critical current (Rci0 < RJk), transit-time temperature, pads and noise.
const std::vector<prop> everything = {
    {"VAF", 40},      {"VAR", 8},      {"IKF", 2e-3},  {"IKR", 1e-3},   {"Mc", 3},
    {"BVceo", 6},     {"kc", 0.8},     {"kBeta", 0.3}, {"BVebo", 4},    {"Jse", 1e-21},
    {"ne", 1.6},      {"Vgb", 1.1},    {"Jsee", 1e-19}, {"nee", 2},     {"Rbbxx", 300},
    {"Rbxx", 800},    {"Jsc", 1e-18},  {"nc", 1.4},    {"Vgc", 0.9},    {"Rcxx", 2e3},
    {"Thcs", 2e-12},  {"Ahc", 0.1},    {"RJk", 4e-3},  {"Tft", 1e-14},  {"Cpb", 2e-14},
    {"Cpc", 3e-14},   {"Cq", 1e-15},   {"Kb", 1e-12},  {"Ab", 1.3},     {"Kfb", 1e-10},
    {"Afb", 2},       {"Ffeb", 1.2},   {"Kfe", 3e-11}, {"Afe", 1.7},    {"Ffee", 0.8},
    {"Rth", 300},     {"Cth", 1e-6},   {"Vgr", 0.4},   {"Jsr", 3e-18}};

TEST(Hbt, InternalNodesInOrder) {
  auto m = device();
  ASSERT_EQ(19, m->getSize());
  for (int i = 4; i < 19; i++)
    EXPECT_EQ(std::string("_Q1#") + h::internals[i - 4], m->getNode(i)->getName()) << i;
}

// With the defaults the base charge is 1, the transfer current the forward diode current and the
// inverse gain 1 / Bf.
TEST(Hbt, DefaultsLeaveTheIdealTransistor) {
  auto m = device();
  for (double Vbe : {0.9, 1.2, -0.4}) {
    auto x = m->transistor(Vbe, -2.0, -2.1, 3.0, 4.0);
    EXPECT_EQ(1.0, x.qb) << Vbe;
    EXPECT_EQ(x.Ibf, x.Itf) << Vbe;
    EXPECT_EQ(x.Ibf - x.Ibr, x.Icc) << Vbe;
    EXPECT_EQ(1 / 100.0, x.gB) << Vbe;
  }
}

// Below the knee of the soft exponential a diode of band gap Ug > 0 carries
// Js A e^(Ug/VTN - Ug/VTJ) (e^(U/(n VTJ)) - 1), one of band gap 0 Js A (e^(U/(n VT(20 C))) - 1).
double diodeByHand(double U, double Js, double Ug, double n, double A, double T, double Tn) {
  if (!(Ug > 0)) return Js * A * std::expm1(U / (n * thermalVoltage(293.15)));
  double VTJ = thermalVoltage(273.15 + T), VTN = thermalVoltage(273.15 + Tn);
  return Js * A * std::exp(Ug / VTN - Ug / VTJ) * std::expm1(U / (n * VTJ));
}

// The normalised base charge with its Early and high-injection terms, qb = (q1 + sqrt(q1^2 +
// 4 q2)) / 2, worked from the diode currents at 20 degrees (Temp = Tnom, no rise), and the
// transfer currents it divides. IKF and IKR of 1e-5 A/um^2 put q2 near 1, so that qb is far
// from both 1 and q1.
TEST(Hbt, BaseChargeWithEarlyAndHighInjectionTerms) {
  using tevo::hbt::HBT_X_charge;
  const double A = 90, VT = thermalVoltage(293.15);
  auto Qn = [](double V, double Vj, double m) {
    return HBT_X_charge(V, 1, Vj, m, 1) - HBT_X_charge(0.0, 1, Vj, m, 1);
  };
  const struct {
    const char* what;
    std::vector<prop> given;
    double Vbiei, Vbici, IKF, IKR, VAF, VAR;
  } rows[] = {
      {"forward high injection", {{"IKF", 1e-5}}, 1.2, -1.0, 1e-5, 0, 0, 0},
      {"reverse high injection", {{"IKR", 1e-5}}, 0.8, 0.7, 0, 1e-5, 0, 0},
      {"both, with the Early terms",
       {{"IKF", 1e-5}, {"IKR", 1e-5}, {"VAF", 40}, {"VAR", 8}}, 1.2, 0.7, 1e-5, 1e-5, 40, 8},
      {"the Early terms alone", {{"VAF", 40}, {"VAR", 8}}, 1.15, -2.0, 0, 0, 40, 8},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<prop> given = r.given;
    given.push_back({"Temp", 20});
    auto m = device(given);
    auto x = m->transistor(r.Vbiei, r.Vbici, r.Vbici - 0.01, r.Vbiei - r.Vbici, 0.0);
    double Ibf = 2e-23 * A * std::expm1(r.Vbiei / VT);
    double Ibr = 0.5 * 2e-17 * A * std::expm1(r.Vbici / VT);
    double q1 = 1, q2 = 0;
    if (r.VAR > 0) q1 += Qn(r.Vbiei, 1.3, 0.5) / r.VAR;
    if (r.VAF > 0) q1 += Qn(r.Vbici, 1.3, 0.5) / r.VAF;
    if (r.IKF > 0) q2 += Ibf / (A * r.IKF);
    if (r.IKR > 0) q2 += Ibr / (A * r.IKR);
    double qb = (q1 + std::sqrt(q1 * q1 + 4 * q2)) / 2;
    EXPECT_NEAR(Ibf, x.Ibf, 1e-12 * Ibf);
    EXPECT_NEAR(Ibr, x.Ibr, 1e-12 * std::fabs(Ibr));
    EXPECT_NEAR(qb, x.qb, 1e-12 * qb);
    EXPECT_NEAR(Ibf / qb, x.Itf, 1e-12 * Ibf / qb);
    EXPECT_NEAR((Ibf - Ibr) / qb, x.Icc, 1e-12 * std::fabs(Ibf - Ibr) / qb);
  }
}

// The base-emitter charge, depletion plus (Tf + Tft dT) Itf with dT = Temp + V(ti) - Tnom, at
// device temperatures above and below Tnom: the transit time follows the device temperature
// against Tnom, not the rise alone nor Temp.
TEST(Hbt, TransitTimeFollowsTheDeviceTemperature) {
  using tevo::hbt::HBT_X_charge;
  const double A = 90, Tft = 2e-13, Vbiei = 1.15;
  const struct {
    double Temp, Tnom, rise;
  } rows[] = {{25, 20, 12}, {10, 20, 2}, {40, 35, 0}, {20, 20, 8}};
  for (const auto& r : rows) {
    SCOPED_TRACE("Temp " + number(r.Temp) + ", Tnom " + number(r.Tnom) + ", rise " +
                 number(r.rise));
    auto m = device({{"Tft", Tft}, {"Temp", r.Temp}, {"Tnom", r.Tnom}});
    auto x = m->transistor(Vbiei, -2.0, -2.1, Vbiei + 2, r.rise);
    double Tj = r.Temp + r.rise, dT = Tj - r.Tnom;
    double Itf = diodeByHand(Vbiei, 2e-23, 1.3, 1, A, Tj, r.Tnom);  // qb = 1
    double Qbe = HBT_X_charge(Vbiei, 1e-15, 1.3, 0.5, A) + (1e-12 + Tft * dT) * Itf;
    EXPECT_NEAR(Itf, x.Itf, 1e-11 * Itf);
    EXPECT_NEAR(Qbe, x.Qbe, 1e-11 * std::fabs(Qbe));
    // the transit term alone, against a device without Tft
    auto y = device({{"Temp", r.Temp}, {"Tnom", r.Tnom}})
                 ->transistor(Vbiei, -2.0, -2.1, Vbiei + 2, r.rise);
    EXPECT_NEAR(Tft * dT * Itf, x.Qbe - y.Qbe, 1e-9 * (1e-12 + Tft * std::fabs(dT)) * Itf);
  }
}

std::vector<double> voltagesOf(const netlist_run& n, const std::string& name) {
  for (tevo::circuit* c = n.net()->getRoot(); c; c = c->getNext())
    if (name == c->getName()) {
      std::vector<double> v;
      for (int i = 0; i < c->getSize(); i++) v.push_back(c->getV(i).real());
      return v;
    }
  ADD_FAILURE() << name << " not found";
  return std::vector<double>(19, 0.0);
}

// Forward active with self-heating, the emitter at 0.5 V and the thermal terminal grounded: the
// DC analysis reaches the point from zero; there nothing flows into any internal node, the
// collector source carries the collector current, the thermal node is Rth Pdiss above t and the
// factor nodes carry minus the noise factors.
TEST(Hbt, BiasedDeviceReachesItsDcPoint) {
  const std::vector<prop> given = {{"Rth", 300}, {"Ab", 1.3}, {"Afb", 2}, {"Afe", 0.7},
                                   {"VAF", 40},  {"IKF", 2e-3}, {"BVebo", 4}};
  netlist_run n;
  ASSERT_TRUE(expectRun(n, "Vdc:VE e gnd U=\"0.5\"\nVdc:VB b e U=\"1.28\"\nVdc:VC c e U=\"3\"\n" +
                               hbt(given, "gnd") + ".DC:DC1\n"));
  std::vector<double> v = voltagesOf(n, "Q1");
  ASSERT_EQ(19u, v.size());
  EXPECT_EQ(0.0, v[h::t]);

  auto m = device(given);
  tevo_test::fd_model dc = tevo_test::dcCurrents(*m);
  std::vector<double> drawn = dc.f(v);
  double Ic = drawn[h::c];
  EXPECT_GT(Ic, 1e-3);
  EXPECT_NEAR(-first(n, "VC.I"), Ic, 1e-9 * Ic);
  for (int i = 4; i < 19; i++) EXPECT_NEAR(0.0, drawn[i], 1e-9 * Ic) << i;

  auto x = intrinsicAt(*m, v);
  EXPECT_GT(v[h::ti], 5.0);  // heated noticeably
  EXPECT_NEAR(300 * x.Pdiss, v[h::ti], 1e-9 * v[h::ti]);
  EXPECT_GT(x.Fburst, 0.0);
  EXPECT_NEAR(-x.Fburst, v[h::niix], 1e-9 * x.Fburst);
  EXPECT_NEAR(-x.Fbflk, v[h::niiix], 1e-9 * x.Fbflk);
  EXPECT_NEAR(-x.Feflk, v[h::nivx], 1e-9 * x.Feflk);
  for (int k : {h::ni, h::nii, h::niii, h::niv}) EXPECT_NEAR(0.0, v[k], 1e-12) << k;
}

// A common-emitter stage with every terminal off ground (the thermal terminal held at 0.25 K),
// heating itself: the AC gain far below the thermal pole (Rth Cth = 0.21 ms) is the slope of the
// DC solutions; a harmonic-balance tone gives the AC gain at its frequency, thermal phase
// included; a slow transient sine follows the DC characteristic; the output carries noise.
TEST(Hbt, SmallSignalTransientAndHarmonicBalanceAgreeWithDc) {
  const std::string bench = "Vdc:VE e gnd U=\"0.5\"\nVdc:VT t gnd U=\"0.25\"\n"
                            "Vdc:VCC c1 e U=\"5\"\nR:RL c1 c R=\"100\"\nVdc:VB0 b0 e U=\"1.05\"\n" +
                            hbt(merged(everything, {{"Rth", 300}, {"Cth", 7e-7}}));
  auto dc = [&](double dv) {
    netlist_run n;
    EXPECT_TRUE(expectRun(n, bench + "Vdc:VB b b0 U=\"" + number(dv) + "\"\n.DC:DC1\n"));
    return first(n, "c.V");
  };
  double c0 = dc(0), slope = (dc(1e-4) - dc(-1e-4)) / 2e-4, high = dc(0.01);
  EXPECT_LT(slope, -1.0);  // an amplifier

  netlist_run ac;
  ASSERT_TRUE(expectRun(ac, bench + "Vac:VB b b0 U=\"1\" f=\"1k\"\n.DC:DC1\n"
                                    ".AC:AC1 Type=\"list\" Values=\"[1; 1e3]\" Noise=\"yes\"\n"));
  tevo::vector* v = ac.find("c.v");
  ASSERT_NE(nullptr, v);
  EXPECT_NEAR(slope, v->get(0).real(), 1e-3 * std::fabs(slope));
  std::complex<double> gain = v->get(1);
  EXPECT_GT(std::fabs(gain.imag()), 1e-3 * std::abs(gain));  // the thermal pole is near
  std::vector<double> vn = ac.real("c.vn");
  ASSERT_EQ(2u, vn.size());
  EXPECT_GT(vn[1], 0.0);
  EXPECT_TRUE(std::isfinite(vn[0]));

  netlist_run hb;
  ASSERT_TRUE(expectRun(hb, bench + "Vac:VB b b0 U=\"1m\" f=\"1k\"\n.HB:HB1 n=\"3\" f=\"1k\"\n"));
  tevo::vector* vb = hb.find("c.Vb");
  ASSERT_NE(nullptr, vb);
  EXPECT_NEAR(c0, vb->get(0).real(), 1e-4);
  // the balance drives the transient's sine: the AC phasor a quarter period later
  const std::complex<double> lagged = 1e-3 * gain * std::complex<double>(0, -1);
  EXPECT_LT(std::abs(vb->get(1) - lagged), 1e-3 * std::abs(lagged));

  netlist_run tr;
  ASSERT_TRUE(expectRun(tr, bench +
                                "Vac:VB b b0 U=\"0.01\" f=\"10\"\n.TR:TR1 Type=\"lin\" Start=\"0\" "
                                "Stop=\"100m\" Points=\"5\"\n"));
  std::vector<double> c = tr.real("c.Vt");
  ASSERT_EQ(5u, c.size());
  EXPECT_NEAR(c0, c[0], 1e-6);
  EXPECT_NEAR(high, c[1], 2e-3 * std::fabs(high - c0));  // the crest at 25 ms
}

// Harsh biases, 0.3 A to 0.5 A with Rth = 300 K/W, which heat the device by hundreds of kelvin:
// Newton from a zero start, its junction steps limited, reaches the point that a sweep of the
// base voltage up to it reaches (without limiting its first steps took the device temperature
// below 0 K); there no current is left over at any internal node and the thermal node is
// Rth Pdiss above the grounded thermal terminal.
TEST(Hbt, HarshBiasConvergesFromZero) {
  const struct {
    const char* what;
    std::vector<prop> given;
    double Vbe, Vce;
  } rows[] = {{"defaults", {{"Rth", 300}}, 1.4, 3},
              {"defaults, hotter", {{"Rth", 300}}, 1.45, 5},
              {"every term", everything, 1.5, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    auto bench = [&](const std::string& Vbe) {
      return "Vdc:VE e gnd U=\"0.5\"\nVdc:VB b e U=\"" + Vbe + "\"\nVdc:VC c e U=\"" +
             number(r.Vce) + "\"\n" + hbt(r.given, "gnd") + ".DC:DC1\n";
    };
    netlist_run direct, swept;
    ASSERT_TRUE(expectRun(direct, bench(number(r.Vbe))));
    std::string steps;
    for (int k = 8; k >= 0; k--) steps += number(r.Vbe - 0.05 * k) + (k ? "; " : "");
    ASSERT_TRUE(expectRun(swept, bench("vb") +
                                     ".SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"vb\" Values=\"[" +
                                     steps + "]\"\n"));
    std::vector<double> sweptI = swept.real("VC.I");
    ASSERT_EQ(9u, sweptI.size());
    double Ic = -first(direct, "VC.I");
    EXPECT_GT(Ic, 0.1);
    EXPECT_NEAR(-sweptI.back(), Ic, 1e-9 * Ic);

    std::vector<double> v = voltagesOf(direct, "Q1"), w = voltagesOf(swept, "Q1");
    ASSERT_EQ(19u, v.size());
    ASSERT_EQ(19u, w.size());
    for (int i = 0; i < 19; i++) EXPECT_NEAR(w[i], v[i], 1e-7 * (1 + std::fabs(w[i]))) << i;
    auto m = device(r.given);
    std::vector<double> drawn = tevo_test::dcCurrents(*m).f(v);
    for (int i = 4; i < 19; i++) EXPECT_NEAR(0.0, drawn[i], 1e-9 * Ic) << i;
    EXPECT_GT(v[h::ti], 200.0);
    EXPECT_NEAR(300 * intrinsicAt(*m, v).Pdiss, v[h::ti], 1e-9 * v[h::ti]);
  }
}

// A bias point with every node off ground, forward active and heated.
std::vector<double> forward() {
  std::vector<double> v(19, 0.0);
  double E = 0.3;
  v[h::e] = E;
  v[h::ei] = E + 0.01;
  v[h::bii] = v[h::ei] + 1.15;
  v[h::bi] = v[h::bii] + 0.02;
  v[h::b] = v[h::bi] + 0.03;
  v[h::ci] = v[h::ei] + 2.5;
  v[h::c] = v[h::ci] + 0.05;
  v[h::ex] = v[h::ei] + 0.9;
  v[h::exx] = v[h::ei] + 0.7;
  v[h::cx] = v[h::ci] - 0.6;
  v[h::t] = 0.2;
  v[h::ti] = 12.0;
  for (int k = h::ni; k <= h::nivx; k++) v[k] = 0.01 * (k - 10);
  return v;
}

// A fresh evaluation at exactly v: the junction steps are not limited against an earlier one.
void evaluate(h& m, const std::vector<double>& v) {
  tevo_test::setVoltages(m, v);
  m.restartDC();
  m.calcDC();
}

// Twice the fingers, at the same voltages: the area currents and charges, the currents of the
// series resistances and their thermal noise double; the base charge, the thermal network and
// the pads do not change.
TEST(Hbt, DoublingNDoublesAreaAndResistorNoise) {
  std::vector<double> v = forward();
  auto one = device(everything), two = device(merged(everything, {{"N", 2}}));
  evaluate(*one, v);
  evaluate(*two, v);
  auto x1 = intrinsicAt(*one, v), x2 = intrinsicAt(*two, v);
  EXPECT_NEAR(x1.qb, x2.qb, 1e-14 * x1.qb);
  const struct {
    const char* name;
    double a, b;
  } doubled[] = {{"Ibf", x1.Ibf, x2.Ibf},       {"Ibr", x1.Ibr, x2.Ibr},
                 {"Icc", x1.Icc, x2.Icc},       {"Ibe", x1.Ibe, x2.Ibe},
                 {"Ibcx", x1.Ibcx, x2.Ibcx},    {"Pdiss", x1.Pdiss, x2.Pdiss},
                 {"Qbci", x1.Qbci, x2.Qbci},    {"Qbcx", x1.Qbcx, x2.Qbcx}};
  for (const auto& d : doubled) EXPECT_NEAR(2 * d.a, d.b, 1e-13 * std::fabs(d.b)) << d.name;
  for (auto r : {std::make_pair(h::b, h::bi), std::make_pair(h::bii, h::bi),
                 std::make_pair(h::e, h::ei), std::make_pair(h::c, h::ci),
                 std::make_pair(h::ex, h::bii), std::make_pair(h::exx, h::bii),
                 std::make_pair(h::cx, h::bii)}) {
    double w1 = one->whiteNoise[r.first][r.second], w2 = two->whiteNoise[r.first][r.second];
    EXPECT_GT(w1, 0.0) << r.first;
    EXPECT_NEAR(2 * w1, w2, 1e-13 * w2) << r.first;
  }
  // what every device node draws, the noise nodes at 0: twice as much, but for the thermal
  // terminal
  std::vector<double> quiet = v;
  for (int k = h::ni; k <= h::nivx; k++) quiet[k] = 0;
  std::vector<double> d1 = tevo_test::dcCurrents(*one).f(quiet),
                      d2 = tevo_test::dcCurrents(*two).f(quiet);
  for (int k : {h::c, h::b, h::e, h::ei, h::bi, h::bii, h::ci, h::ex, h::exx, h::cx}) {
    EXPECT_GT(std::fabs(d1[k]), 0.0) << k;
    EXPECT_NEAR(2 * d1[k], d2[k], 1e-12 * std::fabs(d2[k])) << k;
  }
  EXPECT_EQ(d1[h::t], d2[h::t]);
  EXPECT_EQ(one->staticJacobian[h::t][h::t], two->staticJacobian[h::t][h::t]);
  for (auto q : {std::make_pair(h::t, h::ti), std::make_pair(h::b, h::b),
                 std::make_pair(h::c, h::c)})
    EXPECT_EQ(one->dynamicJacobian[q.first][q.second], two->dynamicJacobian[q.first][q.second]);
  EXPECT_EQ(one->dynamicJacobian[h::b][h::c], two->dynamicJacobian[h::b][h::c]);
}

// Mode, Noise, Debug, DebugPlus, kjc, Lc, Le and Lb: every stamp and the noise matrix stay the
// same to the bit.
TEST(Hbt, UnusedParametersChangeNothing) {
  std::vector<double> v = forward();
  auto base = device(everything);
  auto other = device(merged(everything, {{"Mode", 3}, {"Noise", 0}, {"Debug", 2},
                                          {"DebugPlus", 5}, {"kjc", -4}, {"Lc", 1e-9},
                                          {"Le", 2e-9}, {"Lb", 3e-9}}));
  evaluate(*base, v);
  evaluate(*other, v);
  tevo::matrix y1 = base->calcMatrixY(1e9), y2 = other->calcMatrixY(1e9);
  tevo::matrix n1 = base->calcMatrixCy(1e4), n2 = other->calcMatrixCy(1e4);
  for (int i = 0; i < 19; i++) {
    EXPECT_EQ(base->getI(i), other->getI(i)) << i;
    for (int j = 0; j < 19; j++) {
      EXPECT_EQ(y1(i, j), y2(i, j)) << i << " " << j;
      EXPECT_EQ(n1(i, j), n2(i, j)) << i << " " << j;
    }
  }
}

// The noise matrix at a forward and at a reverse bias: flicker sources of exponent 0 and 1, rows
// and columns summing to 0 except at the four one-node sources, and no negative density.
TEST(Hbt, NoiseMatrix) {
  const double norm = 1.380650524e-23 * 290;
  // no breakdown diode, and little avalanche at the reverse point: the base current is negative
  auto m = device(merged(everything, {{"Ffee", 0}, {"Ffeb", 1}, {"BVebo", 0}}));
  double Adev = m->area();
  std::vector<double> reverse = forward();
  reverse[h::bii] = reverse[h::ei] - 2.5;
  reverse[h::bi] = reverse[h::bii] + 0.01;
  reverse[h::ci] = reverse[h::bii] + 1;
  for (const std::vector<double>& v : {forward(), reverse}) {
    evaluate(*m, v);
    tevo::matrix a = m->calcMatrixCy(1e3), b = m->calcMatrixCy(2e3);
    for (double f : {1.0, 1e3, 1e9})
      EXPECT_NEAR(Adev * 3e-11 / 1.380650524e-23 / 290, m->calcMatrixCy(f)(h::niv, h::niv).real(),
                  1e-14 * Adev * 3e-11 / norm)
          << f;
    EXPECT_NEAR(a(h::niii, h::niii).real() / 2, b(h::niii, h::niii).real(),
                1e-14 * a(h::niii, h::niii).real());
    for (int i = 0; i < 19; i++) {
      double row = 0, column = 0, size = 0;
      for (int j = 0; j < 19; j++) {
        row += a(i, j).real();
        column += a(j, i).real();
        size += std::fabs(a(i, j).real());
        EXPECT_EQ(0.0, a(i, j).imag());
      }
      bool oneNode = i == h::ni || i == h::nii || i == h::niii || i == h::niv;
      double expected = oneNode ? a(i, i).real() : 0.0;
      EXPECT_NEAR(expected, row, 1e-13 * size) << i;
      EXPECT_NEAR(expected, column, 1e-13 * size) << i;
      EXPECT_GE(a(i, i).real(), 0.0) << i;
      for (int j = 0; j < 19; j++) {
        EXPECT_GE(m->whiteNoise[i][j], 0.0) << i << " " << j;
        EXPECT_GE(m->flickerNoise[i][j], 0.0) << i << " " << j;
      }
    }
  }
  // in reverse bias the base and transfer currents are negative, their shot noise is not
  auto x = intrinsicAt(*m, reverse);
  ASSERT_LT(x.Ibe, 0.0);
  ASSERT_LT(x.Itf, 0.0);
  EXPECT_NEAR(3.2043836e-19 * -x.Ibe, m->whiteNoise[h::bii][h::ei], 1e-12 * 3.2043836e-19 * -x.Ibe);
  EXPECT_NEAR(3.2043836e-19 * -x.Itf, m->whiteNoise[h::ni][h::ni], 1e-12 * 3.2043836e-19 * -x.Itf);
}

// ---- derivatives ------------------------------------------------------------------------------

double awayFrom(std::mt19937& gen, double lo, double hi, const std::vector<double>& cuts,
                double margin) {
  double x = uniform(gen, lo, hi);
  for (double c : cuts)
    if (std::fabs(x - c) < margin) x = c + (x < c ? -margin : margin);
  return x;
}

// Every node off ground; the junctions forward and reverse, away from 0 V (where the reverse
// temperature limit of the diodes starts and the noise factors switch) and from the end of the
// avalanche range at -VL = -BVceo (1 - 1e-6)^(1/Mc); a temperature rise of up to 60 K.
drawer hbtBias(double VL) {
  return [VL](std::mt19937& gen) {
    std::vector<double> v(19);
    double E = uniform(gen, -2, 2);
    v[h::e] = E + uniform(gen, -0.1, 0.1);
    v[h::ei] = E;
    v[h::bii] = E + awayFrom(gen, -2, 1.3, {0}, 0.05);
    v[h::ci] = v[h::bii] - awayFrom(gen, -0.8, 5.5, {0, VL}, 0.05);
    v[h::bi] = v[h::ci] + awayFrom(gen, -5.5, 0.8, {0, -VL}, 0.05);
    v[h::b] = v[h::bi] + uniform(gen, -0.2, 0.2);
    v[h::c] = v[h::ci] + uniform(gen, -0.2, 0.2);
    v[h::ex] = E + awayFrom(gen, -1, 1.1, {0}, 0.05);
    v[h::exx] = E + awayFrom(gen, -1, 1.1, {0}, 0.05);
    v[h::cx] = v[h::ci] + awayFrom(gen, -1, 1.0, {0}, 0.05);
    v[h::t] = uniform(gen, -1, 1);
    v[h::ti] = uniform(gen, 0.5, 60);
    for (int k = h::ni; k <= h::nivx; k++) v[k] = uniform(gen, -1, 1);
    return v;
  };
}

TEST(Hbt, JacobiansAtRandomBiases) {
  // Vlim without the punch-through term
  std::vector<prop> spreadLimited = merged(everything, {{"RJk", 0}});
  // the whole junction at the inner base, the effective voltage in the spreading charge
  // (Rci0 >= RJk), the logarithmic depletion charge, the thermal branch a fixed conductance,
  // and the gain substitute of a vanishing temperature-adjusted gain
  std::vector<prop> inner = merged(everything, {{"XCjc", 0}, {"RJk", 1e-3}, {"mjc", 1},
                                                {"Rth", 0}, {"kBeta", 3}, {"Mc", 1}});
  const struct {
    const char* what;
    std::vector<prop> given;
    double VL;
  } sets[] = {{"defaults", {{"Rth", 300}}, 0},
              {"every term", everything, 6 * std::pow(1 - 1e-6, 1.0 / 3)},
              {"spreading limited at Jk Rci0 / 1.016", spreadLimited,
               6 * std::pow(1 - 1e-6, 1.0 / 3)},
              {"inner junction, fixed thermal branch", inner, 6 * (1 - 1e-6)}};
  for (const auto& s : sets) {
    SCOPED_TRACE(s.what);
    auto m = make<h>(with(s.given), "Q1");
    checkDerivatives(*m, hbtBias(s.VL), 30);
  }
}

// ---- failures -------------------------------------------------------------------------------

// Parameters an equation divides by fail the set-up, also where a variable gives them (N read
// as 0 from 0.5); one outside its range through a variable (Fb = 0) fails the range check of the
// run; a bias without a value (a device temperature of 0 K, a normalised base charge not above
// 0) fails the evaluation with the code-6 report. Each names the quantity and fails the
// analysis, and no value without a number reaches the results.
TEST(Hbt, ValuesWithoutAResultFail) {
  const std::string bias = "Vdc:VE e gnd U=\"0.5\"\nVdc:VB b e U=\"1.2\"\nVdc:VC c e U=\"3\"\n"
                           "Vdc:VT t gnd U=\"0.25\"\n";
  struct row {
    std::vector<prop> given;
    const char* variable;  // a parameter read from the variable nn
    double nn;
    const char* message;  // the model's refusal, "" where the run refuses first
    const char* report;   // the code-6 report of an evaluation without a value, or that refusal
  } rows[] = {
      {{{"Br", 0}}, "", 0, "Br = 0 leaves the base-collector currents without a value", ""},
      {{{"Bf", 0}}, "", 0, "Bf = 0 with kBeta = 0 leaves the inverse current gain without a value",
       ""},
      {{{"Vje", 0}}, "", 0, "Vje = 0 leaves the base-emitter depletion charge without a value",
       ""},
      {{{"Vjc", 0}}, "", 0, "Vjc = 0 leaves the base-collector depletion charge without a value",
       ""},
      {{{"nf", 0}}, "", 0, "nf = 0 leaves the forward transfer current without a value", ""},
      {{{"nr", 0}}, "", 0, "nr = 0 leaves the reverse transfer current without a value", ""},
      {{{"Tnom", -273.15}}, "", 0,
       "Tnom = -273.15 (0 K) leaves the diode currents without a value", ""},
      // the integer N read floored to 0 from a fraction: the run refuses the fraction first
      {{}, "N", 0.5, "", "ERROR: DC1: value of `N' (0.5) needs to be an integer in `HBT_X:Q1'\n"},
      {{}, "Fb", 0, "", "ERROR: DC1: value of `Fb' (0) is out of range `]0,0.' in `HBT_X:Q1'\n"},
      {{{"Temp", -273.15}}, "", 0, "the device temperature TjK has no value",
       "  006: the device temperature TjK of HBT_X `Q1' has no finite value"},
      {{{"VAF", 0.1}, {"Vjc", 0.5}}, "", 0, "the normalised base charge qb has no value",
       "  006: the normalised base charge qb of HBT_X `Q1' has no finite value"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(*r.message ? r.message : r.report);
    std::string text = hbt(r.given);
    if (*r.variable) {
      std::string key = std::string(" ") + r.variable + "=\"";
      std::size_t at = text.find(key) + key.size();
      text.replace(at, text.find('"', at) - at, "nn");
    }
    netlist_run n;
    std::string variable = "Eqn:E1 nn=\"" + number(r.nn) + "\" Export=\"no\"\n";
    std::vector<std::string> messages;
    if (*r.message)
      messages = {std::string("ERROR: HBT_X `Q1': ") + r.message, "ERROR: DC1: DC analysis failed"};
    if (*r.report) messages.push_back(r.report);
    ASSERT_TRUE(expectFailure(n, bias + variable + text + ".DC:DC1\n", messages));
    EXPECT_TRUE(allFinite(n));
  }
}

// An evaluation without a value stamps nothing: the device keeps the stamps of its last
// evaluation, every one a number, and says that it failed; the next bias with a value stamps
// again.
TEST(Hbt, AnEvaluationWithoutAValueStampsNothing) {
  const struct {
    const char* what;
    std::vector<prop> given;
    int node;
    double good, bad;  // V(node) of a bias with and without a value
  } rows[] = {{"device temperature", {{"Temp", -273.15}}, h::ti, 12, -3},
              {"base charge", {{"VAF", 0.1}, {"Vjc", 0.5}, {"IKF", 0}, {"IKR", 0}}, h::ci, 1.36,
               2.81}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    auto m = device(merged(everything, r.given));
    std::vector<double> v = forward();
    v[r.node] = r.good;
    evaluate(*m, v);
    ASSERT_FALSE(m->evaluationFailed());
    std::vector<double> I, Y;
    for (int i = 0; i < 19; i++) {
      I.push_back(m->getI(i).real());
      for (int j = 0; j < 19; j++) Y.push_back(m->getY(i, j).real());
    }
    v[r.node] = r.bad;
    evaluate(*m, v);
    EXPECT_TRUE(m->evaluationFailed());
    ASSERT_NE(nullptr, tevo::estack.top());
    EXPECT_EQ(6, tevo::estack.top()->getCode());
    while (tevo::estack.top()) tevo::estack.pop();
    for (int i = 0; i < 19; i++) {
      EXPECT_TRUE(std::isfinite(I[i])) << i;
      EXPECT_EQ(I[i], m->getI(i).real()) << i;
      for (int j = 0; j < 19; j++) EXPECT_EQ(Y[19 * i + j], m->getY(i, j).real()) << i << " " << j;
    }
    v[r.node] = r.good;
    evaluate(*m, v);
    EXPECT_FALSE(m->evaluationFailed());
    for (int i = 0; i < 19; i++) EXPECT_EQ(I[i], m->getI(i).real()) << i;
  }
}

} // namespace
} // namespace models_test
