// The transistors' derivatives against finite differences of their own currents and charges, at
// random bias points with every terminal off ground, n- and p-type: the DC Jacobian (Y against
// Y v - I) and the small-signal matrix at 0 Hz that equals it, the capacitances of the
// small-signal matrix against the transient charges, and the harmonic-balance current and charge
// stamps with their offsets. Points cover cut-off, linear and saturated channels in both
// directions, forward and reverse junctions, and grading coefficients of 1.
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/bjt.h"
#include "components/devices/jfet.h"
#include "components/devices/mosfet.h"
#include "devices_support.h"
#include "fdcheck.h"

namespace devices_test {
namespace {

using tevo_test::values;
using tevo_test::jacobian;

struct bias {
  std::mt19937 gen{20240923};
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(gen);
  }
};

// A branch charge: the transient state holding it and the terminals it lies between.
struct branch {
  int state, pos, neg;
};

struct transistor_row {
  const char* what;
  std::function<std::unique_ptr<tevo::circuit>()> make;
  // Normalised terminal voltages (the polarity applied by the caller) around 0.
  std::function<values(bias&)> point;
  std::vector<branch> charges;  // the charges whose derivatives the AC matrix carries
  bool hb;                      // has harmonic-balance stages
};

template <class C>
std::unique_ptr<tevo::circuit> device(const std::vector<std::string>& nodes,
                                      const std::vector<prop>& p) {
  return std::unique_ptr<tevo::circuit>(make<C>("X1", nodes, p).release());
}

const std::vector<prop> jfetParams = {{"Vt0", -2},  {"Beta", 1e-3}, {"Lambda", 0.03},
                                      {"Cgs", 2e-12}, {"Cgd", 1e-12}, {"M", 0.45},
                                      {"Isr", 1e-13}, {"N", 1.2},     {"Temp", 50}};
const std::vector<prop> bjtParams = {
    {"Is", 1e-15},  {"Nf", 1.02},   {"Nr", 1.05},  {"Ikf", 0.02},  {"Ikr", 0.005}, {"Vaf", 40},
    {"Var", 8},     {"Ise", 1e-13}, {"Ne", 1.6},   {"Isc", 1e-13}, {"Nc", 1.8},    {"Bf", 120},
    {"Br", 3},      {"Cje", 2e-12}, {"Vje", 0.8},  {"Mje", 0.35},  {"Cjc", 1e-12}, {"Vjc", 0.7},
    {"Mjc", 0.4},   {"Cjs", 3e-13}, {"Vjs", 0.6},  {"Mjs", 0.3},   {"Fc", 0.6},    {"Tf", 3e-10},
    {"Xtf", 4},     {"Vtf", 3},     {"Itf", 0.01}, {"Tr", 1e-8},   {"Temp", 40}};
const std::vector<prop> mosParams = {{"Vt0", 0.8},    {"Kp", 5e-5},   {"Gamma", 0.5},
                                     {"Lambda", 0.04}, {"Phi", 0.7},   {"W", 2e-5},
                                     {"L", 2e-6},     {"Cbd", 2e-14}, {"Cbs", 3e-14},
                                     {"Cjsw", 1e-9},  {"Pd", 1e-5},   {"Ps", 2e-5},
                                     {"Mj", 0.45},    {"Tt", 1e-9},   {"Is", 1e-13}};

// JFET: gate to source in [-3, 0.6], drain to source in [-4, 4], the gate-drain junction below
// 0.6 V too.
values jfetPoint(bias& b) {
  double s = b.uniform(-3, 3), d = s + b.uniform(-4, 4);
  double g = std::min(s, d) + b.uniform(-3, 0.6);
  return {g, d, s};
}

// BJT: base-emitter in [-3, 0.85], base-collector in [-8, 0.7], collector-substrate reverse.
values bjtPoint(bias& b) {
  double e = b.uniform(-3, 3), base = e + b.uniform(-3, 0.85);
  double c = base - b.uniform(-8, 0.7), sub = c + b.uniform(-5, 0.3);
  return {base, c, e, sub};
}

// MOSFET: gate to source in [-1, 4], drain to source in [-4, 4], both bulk junctions below 0.3 V.
values mosPoint(bias& b) {
  double s = b.uniform(-3, 3), d = s + b.uniform(-4, 4), g = s + b.uniform(-1, 4);
  double bulk = std::min(s, d) + b.uniform(-3, 0.3);
  return {g, d, s, bulk};
}

std::vector<transistor_row> rows() {
  std::vector<transistor_row> r;
  for (const char* type : {"nfet", "pfet"}) {
    std::vector<prop> j = jfetParams;
    bool p = std::string(type) == "pfet";
    r.push_back({p ? "JFET pfet" : "JFET nfet",
                 [j, p] {
                   auto c = device<tevo::jfet>({"g", "d", "s"}, j);
                   c->setProperty("Type", p ? "pfet" : "nfet");
                   return c;
                 },
                 jfetPoint, {{0, 0, 1}, {2, 0, 2}}, true});
    r.push_back({p ? "MOSFET pfet" : "MOSFET nfet",
                 [p] {
                   auto c = device<tevo::mosfet>({"g", "d", "s", "b"}, mosParams);
                   c->setProperty("Type", p ? "pfet" : "nfet");
                   if (p) c->setProperty("Vt0", -0.8);
                   return c;
                 },
                 mosPoint, {{8, 3, 1}, {10, 3, 2}}, false});
  }
  for (const char* type : {"npn", "pnp"}) {
    bool p = std::string(type) == "pnp";
    r.push_back({p ? "BJT pnp" : "BJT npn",
                 [p] {
                   auto c = device<tevo::bjt>({"b", "c", "e", "s"}, bjtParams);
                   c->setProperty("Type", p ? "pnp" : "npn");
                   return c;
                 },
                 bjtPoint, {{0, 0, 2}, {2, 0, 1}, {4, 3, 1}}, true});
  }
  // Grading coefficients of 1 (logarithmic charges) and the largest Fc.
  r.push_back({"JFET nfet, M = 1",
               [] {
                 auto c = device<tevo::jfet>({"g", "d", "s"}, jfetParams);
                 c->setProperty("M", 1);
                 c->setProperty("Fc", 0.95);
                 return c;
               },
               jfetPoint, {{0, 0, 1}, {2, 0, 2}}, true});
  r.push_back({"BJT npn, Mje = Mjc = Mjs = 1, Fc = 1",
               [] {
                 auto c = device<tevo::bjt>({"b", "c", "e", "s"}, bjtParams);
                 for (const char* m : {"Mje", "Mjc", "Mjs", "Fc"}) c->setProperty(m, 1);
                 return c;
               },
               bjtPoint, {{0, 0, 2}, {2, 0, 1}, {4, 3, 1}}, true});
  r.push_back({"MOSFET nfet, Mj = Mjsw = 1",
               [] {
                 auto c = device<tevo::mosfet>({"g", "d", "s", "b"}, mosParams);
                 c->setProperty("Mj", 1);
                 c->setProperty("Mjsw", 1);
                 return c;
               },
               mosPoint, {{8, 3, 1}, {10, 3, 2}}, false});
  return r;
}

values scaled(values v, double p) {
  for (double& x : v) x *= p;
  return v;
}

double polarityOf(const transistor_row& r) {
  std::string w = r.what;
  return w.find("pfet") != std::string::npos || w.find("pnp") != std::string::npos ? -1 : 1;
}

TEST(TransistorJacobians, DcCurrents) {
  bias b;
  for (const transistor_row& r : rows()) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<tevo::circuit> c = r.make();
    c->initDC();
    tevo_test::fd_model dc = tevo_test::dcCurrents(*c);
    for (int k = 0; k < 60; k++) {
      values v = scaled(r.point(b), polarityOf(r));
      std::string at = "point " + std::to_string(k);
      tevo_test::expectJacobian(at, dc, v);
      tevo_test::expectConservation(at, dc, v);
    }
  }
}

// The terminal charges from the transient states, as drawn from the terminals (p times each
// branch charge at its first terminal, minus at its second). Without an integration formula the
// states just hold what the device computed.
tevo_test::fd_model charges(tevo::circuit& c, const std::vector<branch>& br, double p) {
  auto eval = [&c](const values& v) {
    tevo_test::setVoltages(c, v);
    c.restartDC();
    c.calcTR(0);
  };
  tevo_test::fd_model m;
  m.f = [&c, br, p, eval](const values& v) {
    eval(v);
    values q((std::size_t)c.getSize(), 0.0);
    for (const branch& b : br) {
      q[b.pos] += p * c.getState(b.state);
      q[b.neg] -= p * c.getState(b.state);
    }
    return q;
  };
  return m;
}

// The small-signal matrix at f; at 1 rad/s its imaginary part is the capacitance matrix.
tevo::matrix acMatrix(tevo::circuit& c, double f = 1 / 6.283185307179586) {
  if (auto* j = dynamic_cast<tevo::jfet*>(&c)) return j->calcMatrixY(f);
  if (auto* t = dynamic_cast<tevo::bjt*>(&c)) return t->calcMatrixY(f);
  if (auto* m = dynamic_cast<tevo::mosfet*>(&c)) return m->calcMatrixY(f);
  ADD_FAILURE() << "no AC matrix";
  return tevo::matrix(c.getSize());
}

// At 0 Hz the small-signal matrix is the DC Jacobian at the operating point.
TEST(TransistorJacobians, AcMatrixAtZeroFrequencyIsTheDcJacobian) {
  bias b;
  for (const transistor_row& r : rows()) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<tevo::circuit> c = r.make();
    c->initDC();
    for (int k = 0; k < 40; k++) {
      values v = scaled(r.point(b), polarityOf(r));
      tevo_test::setVoltages(*c, v);
      c->restartDC();
      c->calcDC();
      c->saveOperatingPoints();
      c->calcOperatingPoints();
      tevo::matrix y = acMatrix(*c, 0);
      for (int i = 0; i < c->getSize(); i++)
        for (int j = 0; j < c->getSize(); j++) {
          double g = c->getG(i, j);
          EXPECT_NEAR(g, y.get(i, j).real(), 1e-14 * std::fabs(g) + 1e-300) << k << ": " << i << j;
          EXPECT_EQ(0.0, y.get(i, j).imag()) << k << ": " << i << j;
        }
    }
  }
}

// The BJT's and JFET's charge Jacobian is the imaginary part of their AC matrix at 1 rad/s.
TEST(TransistorJacobians, AcCapacitancesAreTheChargeDerivatives) {
  bias b;
  for (const transistor_row& r : rows()) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<tevo::circuit> c = r.make();
    c->initTR();
    c->initStates();
    double p = polarityOf(r);
    tevo_test::fd_model q = charges(*c, r.charges, p);
    bool meyer = std::string(r.what).find("MOSFET") != std::string::npos;
    q.jac = [&c, &q, meyer](const values& v) {
      q.f(v);
      jacobian J((std::size_t)c->getSize(), values((std::size_t)c->getSize(), 0.0));
      if (meyer) {
        // Only the bulk junctions carry charges: their capacitances from the operating points.
        c->calcOperatingPoints();
        double Cbd = c->getOperatingPoint("Cbd"), Cbs = c->getOperatingPoint("Cbs");
        for (auto [a, n, C] : {std::tuple<int, int, double>{3, 1, Cbd}, {3, 2, Cbs}}) {
          J[a][a] += C;
          J[n][n] += C;
          J[a][n] -= C;
          J[n][a] -= C;
        }
        return J;
      }
      tevo::matrix y = acMatrix(*c);
      for (int i = 0; i < c->getSize(); i++)
        for (int j = 0; j < c->getSize(); j++) J[i][j] = y.get(i, j).imag();
      return J;
    };
    for (int k = 0; k < 40; k++) {
      values v = scaled(r.point(b), p);
      tevo_test::expectJacobian("point " + std::to_string(k), q, v);
    }
  }
}

TEST(TransistorJacobians, HarmonicBalanceStamps) {
  bias b;
  for (const transistor_row& r : rows()) {
    if (!r.hb) continue;
    SCOPED_TRACE(r.what);
    std::unique_ptr<tevo::circuit> c = r.make();
    c->initHB(1);
    tevo_test::fd_model current = tevo_test::hbStamps(*c, 'I'),
                        charge = tevo_test::hbStamps(*c, 'Q');
    for (int k = 0; k < 40; k++) {
      values v = scaled(r.point(b), polarityOf(r));
      std::string at = "point " + std::to_string(k);
      tevo_test::expectJacobian(at + " current", current, v);
      tevo_test::expectJacobian(at + " charge", charge, v);
      tevo_test::expectConservation(at + " current", current, v);
      tevo_test::expectConservation(at + " charge", charge, v);
      current.jac(v);
      tevo_test::expectHBOffsets(at, *c, v, 1e-24, 1e-36);
    }
  }
}

} // namespace
} // namespace devices_test
