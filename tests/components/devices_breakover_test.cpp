// The breakover switches: diac, thyristor ("SCR") and triac, from netlists and at their stages:
// the default off-state currents and breakover points, the strict switching tests, mirror
// symmetry, terminals off ground, the on/off decision once per transient time point, small-signal
// admittance, the parameters that leave the model without finite values, and a DC analysis whose
// thyristor can settle in neither state, which must fail rather than report a point that balances
// no node.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/diac.h"
#include "components/devices/thyristor.h"
#include "components/devices/triac.h"
#include "data/vector.h"
#include "devices_support.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const double pi = 3.141592653589793;
const double UtOff = 30 / std::log(5e-5 / 1e-10);  // the defaults' off-state emission voltage

// The source current of a DC sweep over u of "V1 a k" with k the given potential.
std::vector<double> sweep(const std::string& device, const std::string& values, double k = 0) {
  netlist_run n;
  std::string ground =
      k == 0 ? "Vdc:VK k gnd U=\"0\"\n" : "Vdc:VK k gnd U=\"" + std::to_string(k) + "\"\n";
  EXPECT_TRUE(n.run(ground + "Vdc:V1 a k U=\"u\"\n" + device +
                    "\n.DC:DC1\n.SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"u\" Values=\"" + values +
                    "\"\n"))
      << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  EXPECT_EQ("", n.error());
  return n.real("V1.I");
}

// Off below the breakover: 7.84 nA at 10 V, 49.99 uA at 30 V, mirrored for -10 V; the current
// through Ri passes Ibo at about 30.0005 V, where the diac switches on. The same with both
// terminals lifted 7 V off ground.
TEST(Diac, DefaultsBreakOverAt30Volts) {
  for (double k : {0.0, 7.0}) {
    SCOPED_TRACE(k);
    std::vector<double> I =
        sweep("Diac:D1 a k Ibo=\"50u\" Vbo=\"30\"", "[10; 30; -10; 30.0004; 30.0006]", k);
    ASSERT_EQ(5u, I.size());
    EXPECT_NEAR(-7.84e-9, I[0], 0.005e-9);
    EXPECT_NEAR(-1e-10 * (std::exp(10 / UtOff) - 1), I[0], 1e-6 * 7.84e-9);
    EXPECT_NEAR(-49.99e-6, I[1], 0.005e-6);
    EXPECT_NEAR(7.84e-9, I[2], 0.005e-9);
    EXPECT_NEAR(-50e-6, I[3], 0.01e-6);  // still off
    EXPECT_LT(I[4], -2.0);               // on: the junction at a few N Ut, Ri 10 Ohm
  }
}

// A current through Ri of exactly Ibo leaves the diac off; a hair more turns it on.
TEST(Diac, SwitchesOnStrictlyAboveIbo) {
  auto d = make<tevo::diac>("D1", {"a", "b"});
  d->initDC();
  const double Ut = 2 * 300 * kBoverQ;
  for (double ui : {5e-4, 5e-4 * (1 + 1e-12)}) {
    d->setV(0, ui);
    d->setV(2, 0);
    d->setV(1, -0.1);
    d->calcDC();
    double gd = d->getG(1, 1);
    bool on = ui > 5e-4;
    EXPECT_NEAR((on ? 1e-10 / Ut * std::exp(0.1 / Ut) : 1e-10 / UtOff * std::exp(0.1 / UtOff)), gd,
                1e-12 * gd)
        << ui;
  }
}

// In a transient run the decision of a time point is the one of its first evaluation.
TEST(Diac, DecidesOncePerTimePoint) {
  auto d = make<tevo::diac>("D1", {"a", "b"});
  d->initTR();
  d->initStates();
  const double Ut = 2 * 300 * kBoverQ;
  auto evaluate = [&](double t, double ui) {
    d->setV(0, ui);
    d->setV(2, 0);
    d->setV(1, -0.1);
    d->calcTR(t);
    return d->getG(1, 1);
  };
  double off = 1e-10 / UtOff * std::exp(0.1 / UtOff), on = 1e-10 / Ut * std::exp(0.1 / Ut);
  EXPECT_NEAR(off, evaluate(1e-6, 0), 1e-12 * off);
  EXPECT_NEAR(off, evaluate(1e-6, 1), 1e-12 * off);  // same time point: still off
  EXPECT_NEAR(on, evaluate(2e-6, 1), 1e-12 * on);
  EXPECT_NEAR(on, evaluate(2e-6, 0), 1e-12 * on);
}

// AC of the diac held off at 10 V: Ri in series with gd + j w Cj0.
TEST(Diac, AcAdmittanceOff) {
  netlist_run n;
  ASSERT_TRUE(
      n.run("Vdc:V1 a m U=\"10\"\nVac:V2 m gnd U=\"1\"\nDiac:D1 a gnd Ibo=\"50u\" "
            "Vbo=\"30\" Cj0=\"10p\"\n.DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[1e7]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  double gd = 1e-10 / UtOff * std::exp(10 / UtOff);
  cplx yd(gd, 2 * pi * 1e7 * 10e-12);
  cplx y = 1.0 / (10.0 + 1.0 / yd);
  cplx i = n.find("V2.i")->get(0);
  EXPECT_NEAR(std::abs(y), std::abs(i), 1e-9 * std::abs(y));
  EXPECT_NEAR(0, std::abs(i + y), 1e-9 * std::abs(y));  // the source delivers it
}

// With the gate open the breakover current fires the thyristor: 30.000 V across the breakover
// junction plus 0.678 V across the gate junction, here measured between anode and cathode with
// the cathode on ground and lifted 3 V off it.
TEST(Thyristor, FiresNear30p678Volts) {
  for (double k : {0.0, 3.0}) {
    SCOPED_TRACE(k);
    std::vector<double> I =
        sweep("SCR:T1 a k g Igt=\"50u\" Vbo=\"30\"", "[30.6; 30.675; 30.68; 31]", k);
    ASSERT_EQ(4u, I.size());
    EXPECT_GT(I[1], -60e-6);  // off: about Igt
    EXPECT_LT(I[1], -40e-6);
    EXPECT_LT(I[2], -1.0);  // on: Ri 10 Ohm
    EXPECT_LT(I[3], -1.0);
  }
}

// A gate current above Igt turns the device on at a small anode voltage; below it, with an
// anode current too small to hold the device on (4.3 uA through 1 MOhm), it stays off. Every
// terminal off ground.
TEST(Thyristor, GateCurrentTriggers) {
  for (const char* ig : {"100u", "10u"}) {
    netlist_run n;
    ASSERT_TRUE(n.run(std::string("Vdc:VK k gnd U=\"2\"\nVdc:V1 a k U=\"5\"\nR:R1 a b R=\"1M\"\n"
                                  "Idc:IG g k I=\"") +
                      ig + "\"\nSCR:T1 b k g Igt=\"50u\" Vbo=\"30\"\n.DC:DC1\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    double i = first(n, "V1.I");
    if (std::string(ig) == "100u") {
      EXPECT_NEAR(-4.3e-6, i, 0.1e-6) << "on";
    } else {
      // The gate current sets the internal node a gate-junction drop above the cathode.
      double vg = 2 * 300 * kBoverQ * std::log(10e-6 / 1e-10 + 1);
      EXPECT_NEAR(-1e-10 * (std::exp((5 - vg) / UtOff) - 1), i, 1e-12) << "off";
    }
  }
}

// In DC the signed gate-junction voltage decides: reverse bias keeps the thyristor off whatever
// its size. The transient decides by the sampled magnitude, so the same bias turns it on.
TEST(Thyristor, ReverseGateBiasIsOffInDcAndOnInTransient) {
  auto t = make<tevo::thyristor>("T1", {"a", "k", "g"});
  const double v[] = {5, 0, 0, -1};  // V(3) - V(1) = -1 V: 1 V beyond the 0.678 V threshold
  t->initDC();
  for (int i = 0; i < 4; i++) t->setV(i, v[i]);
  t->calcDC();
  double off = 1e-10 / UtOff * std::exp(6 / UtOff);  // the breakover junction, 6 V across
  EXPECT_NEAR(off, t->getG(0, 0), 1e-12 * off);
  t->initTR();
  t->initStates();
  for (int i = 0; i < 4; i++) t->setV(i, v[i]);
  t->calcTR(1e-6);
  EXPECT_NEAR(0.1, t->getG(0, 0), 1e-12);  // on: 1 / Ri
}

// The triac's junctions are odd: mirrored voltages give mirrored currents at every terminal.
TEST(Triac, MirrorsItsCurrents) {
  auto t = make<tevo::triac>("T1", {"a", "k", "g"});
  t->initDC();
  const std::vector<std::vector<double>> points = {
      {20, 0.3, 0.1, 0.5}, {31, 0, 0, 0.4}, {2, -1, 0.5, 0.2}, {0.5, 0.2, 1.5, 1.1}};
  for (const std::vector<double>& p : points) {
    std::vector<double> drawn[2];
    for (int side = 0; side < 2; side++) {
      for (int i = 0; i < 4; i++) t->setV(i, side ? -p[i] : p[i]);
      t->calcDC();
      for (int i = 0; i < 4; i++) {
        double d = -t->getI(i).real();
        for (int j = 0; j < 4; j++) d += t->getG(i, j) * (side ? -p[j] : p[j]);
        drawn[side].push_back(d);
      }
    }
    for (int i = 0; i < 4; i++)
      EXPECT_NEAR(-drawn[0][i], drawn[1][i], 1e-12 * std::fabs(drawn[0][i]) + 1e-25)
          << "terminal " << i << " at " << p[0];
  }
  // And it fires in both polarities.
  std::vector<double> I = sweep("Triac:T1 a k g Igt=\"50u\" Vbo=\"30\"", "[30.6; 31; -30.6; -31]");
  ASSERT_EQ(4u, I.size());
  EXPECT_GT(I[0], -60e-6);
  EXPECT_LT(I[1], -1.0);
  EXPECT_LT(I[2], 60e-6);
  EXPECT_GT(I[3], 1.0);
}

// S = (E + z0 Y)^-1 (E - z0 Y) at z0 = 50 Ohm by Gauss-Jordan elimination (Y symmetric, so the
// two factors commute).
std::vector<std::vector<cplx>> scatteringOf(const std::vector<std::vector<cplx>>& y) {
  const std::size_t n = y.size();
  std::vector<std::vector<cplx>> a(n, std::vector<cplx>(2 * n));
  for (std::size_t i = 0; i < n; i++)
    for (std::size_t j = 0; j < n; j++) {
      double e = i == j ? 1 : 0;
      a[i][j] = e + 50.0 * y[i][j];
      a[i][n + j] = e - 50.0 * y[i][j];
    }
  for (std::size_t c = 0; c < n; c++) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; r++)
      if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    for (std::size_t r = 0; r < n; r++) {
      if (r == c) continue;
      cplx f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < 2 * n; k++) a[r][k] -= f * a[c][k];
    }
  }
  std::vector<std::vector<cplx>> s(n, std::vector<cplx>(n));
  for (std::size_t i = 0; i < n; i++)
    for (std::size_t j = 0; j < n; j++) s[i][j] = a[i][n + j] / a[i][i];
  return s;
}

// The S matrices cover the internal node as a port: 3 x 3 and 4 x 4, at an off-state bias with
// every node off ground. The diac: Ri = 10 Ohm from a to the internal node, the junction of the
// off-state emission voltage with Cj0 across it from there to b, 1 V across it. The thyristor:
// the breakover junction (Ubo = 30 / ln(Igt / Is)) with Cj0 from the anode to the internal node,
// 2 V across it, the gate junction (N Ut) from there to the cathode, 0.3 V across it, and
// Rg = 5 Ohm from the gate.
TEST(Breakover, ScatteringMatricesIncludeTheInternalNode) {
  const double f = 1e6, wC = 2 * pi * f * 1e-11, Ubo = UtOff, UtOn = 2 * 300 * kBoverQ;
  auto d = make<tevo::diac>("D1", {"a", "b"});
  auto t = make<tevo::thyristor>("T1", {"a", "k", "g"});
  const cplx yd(1e-10 / UtOff * std::exp(1 / UtOff), wC), gi = 0.1;
  const cplx gd = 1e-10 / UtOn * std::exp(0.3 / UtOn), yi(1e-10 / Ubo * std::exp(2 / Ubo), wC);
  const cplx gg = 0.2;
  struct row {
    const char* what;
    tevo::circuit* c;
    std::vector<double> v;
    std::vector<std::vector<cplx>> y;
  } rows[] = {
      {"diac", d.get(), {1.3, 0.3 - 1e-4, 1.3 - 1e-4},
       {{gi, 0, -gi}, {0, yd, -yd}, {-gi, -yd, yd + gi}}},
      {"thyristor", t.get(), {2.7, 0.4, 0.9, 0.7},
       {{yi, 0, 0, -yi}, {0, gd, 0, -gd}, {0, 0, gg, -gg}, {-yi, -gd, -gg, yi + gd + gg}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    r.c->initDC();
    for (int i = 0; i < r.c->getSize(); i++) r.c->setV(i, r.v[i]);
    r.c->calcDC();
    r.c->saveOperatingPoints();
    r.c->calcOperatingPoints();
    r.c->initSP();
    r.c->calcSP(f);
    tevo::matrix s = r.c->getMatrixS();
    ASSERT_EQ(r.c->getSize(), s.getRows());
    std::vector<std::vector<cplx>> want = scatteringOf(r.y);
    for (int i = 0; i < s.getRows(); i++)
      for (int j = 0; j < s.getCols(); j++)
        EXPECT_NEAR(0, std::abs(s(i, j) - want[i][j]), 1e-12)
            << "S" << i << j << " " << s(i, j) << " against " << want[i][j];
  }
}

// Parameters that leave ln(Ibo / Is) or ln(Igt / Is) without a positive finite value.
TEST(Breakover, ParametersWithoutFiniteValuesFailTheAnalysis) {
  struct row {
    const char* line;
    const char* cause;
    const char* name;
  } rows[] = {
      {"Diac:D1 a gnd Ibo=\"50u\" Vbo=\"30\" Is=\"0\"",
       "ERROR: Diac `D1': ln(Ibo / Is) needs Is above 0 and below Ibo (Is = 0 A, Ibo = 5e-05 A)\n",
       "Diac `D1'"},
      {"SCR:T1 a gnd g Igt=\"50u\" Vbo=\"30\" Is=\"1m\"",
       "ERROR: SCR `T1': ln(Igt / Is) needs Is above 0 and below Igt (Is = 0.001 A, Igt = 5e-05 "
       "A)\n",
       "SCR `T1'"},
      {"Triac:T1 a gnd g Igt=\"50u\" Vbo=\"30\" Is=\"50u\"",
       "ERROR: Triac `T1': ln(Igt / Is) needs Is above 0 and below Igt (Is = 5e-05 A, Igt = 5e-05 "
       "A)\n",
       "Triac `T1'"},
      {"SCR:T1 a gnd g Igt=\"50u\" Vbo=\"30\" Temp=\"-273.15\"",
       "ERROR: SCR `T1': a temperature of 0 K leaves the thermal voltage zero\n", "SCR `T1'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    for (const char* analysis :
         {".DC:DC1\n", ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n"}) {
      netlist_run n;
      ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"1\"\n" + std::string(r.line) + "\n" + analysis))
          << n.error();
      EXPECT_NE(0, n.status());
      EXPECT_EQ(0u, n.error().find(r.cause)) << n.error();
      EXPECT_NE(std::string::npos, n.error().find("  008: " + std::string(r.name) +
                                                  " cannot work with its parameters\n"))
          << n.error();
    }
  }
}

// A thyristor fed from a source whose current grows with its voltage: off it would carry more
// than Igt, on less. Without hysteresis it can settle in neither state, so every attempt of the
// DC analysis flips it until its iterations run out; the analysis ends with the no-convergence
// report and fails.
TEST(Thyristor, DcThatCannotLatchFailsAfterBoundedIterations) {
  netlist_run n;
  ASSERT_TRUE(
      n.run("Idc:I1 b gnd I=\"10u\"\n"
            "Diode:D1 c b Is=\"1e-15\" N=\"1\" M=\"0.5\" Cj0=\"10f\" Vj=\"0.7\"\n"
            "R:Rc c gnd R=\"100M\"\n"
            "VCCS:G1 c gnd b gnd G=\"2e-6\"\n"
            "SCR:T1 b gnd g Igt=\"50u\" Vbo=\"30\"\n.DC:DC1\n"))
      << n.error();
  EXPECT_NE(0, n.status());
  const std::string& e = n.error();
  EXPECT_NE(std::string::npos, e.find("WARNING: DC1: DC analysis failed, using fallback #5 "
                                      "(RHS attenuation)\n"));
  EXPECT_NE(std::string::npos,
            e.find("exception stack\n  002: no convergence in DC analysis after "));
  const std::string closing = "ERROR: DC1: DC analysis failed\n";
  ASSERT_GE(e.size(), closing.size());
  EXPECT_EQ(closing, e.substr(e.size() - closing.size()));
  EXPECT_EQ(std::string::npos, n.output().find("convergence reached"));
}

// The same circuit over a range of values, some with a solution (the thyristor off just below
// its breakover, near 30 V), some without. Whatever the fallbacks do, a DC analysis that reports
// success has every node balanced: the currents that the device laws give at the saved voltages
// (the floating gate shows the internal node) sum to zero within 1e-3 of the largest. A result
// that balances nothing (the thyristor on at 2.4e11 V, the diode forward at 7 V carrying 1e107 A)
// must end in the no-convergence report instead, and a solvable one must not stop where only its
// node voltages are within their tolerance (13 mV off across the diode, its current 67 % off).
TEST(Thyristor, ConvergedDcBalancesEveryNode) {
  struct row {
    double igt, g, i1;
    bool solvable;
  } rows[] = {
      {40e-6, 1e-6, 5e-6, true},  {50e-6, 1e-6, 10e-6, true}, {60e-6, 1e-6, 5e-6, true},
      {40e-6, 2e-6, 5e-6, false}, {40e-6, 4e-6, 5e-6, false}, {50e-6, 4e-6, 5e-6, false},
      {60e-6, 2e-6, 5e-6, false}, {60e-6, 1e-6, 20e-6, false},
  };
  auto text = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "\"%g\"", v);
    return std::string(b);
  };
  const double Is = 1e-10, Ut = 2 * Ut300, Ri = 10;
  // A junction's current with the linear extension beyond 80 emission voltages.
  auto junction = [](double x, double is) {
    return x >= 80 ? is * (std::exp(80.0) * (1 + x - 80) - 1) : is * (std::exp(x) - 1);
  };
  for (const row& r : rows) {
    const std::string netlist = "Idc:I1 b gnd I=" + text(r.i1) + "\n" +
                                "Diode:D1 c b Is=\"1e-15\" N=\"1\" M=\"0.5\" Cj0=\"10f\" "
                                "Vj=\"0.7\"\nR:Rc c gnd R=\"100M\"\n"
                                "VCCS:G1 c gnd b gnd G=" + text(r.g) + "\n" +
                                "SCR:T1 b gnd g Igt=" + text(r.igt) + " Vbo=\"30\"\n.DC:DC1\n";
    SCOPED_TRACE(netlist);
    netlist_run n;
    ASSERT_TRUE(n.run(netlist)) << n.error();
    if (r.solvable) {
      EXPECT_EQ(0, n.status()) << n.error();
    }
    if (n.status() != 0) {
      EXPECT_NE(std::string::npos, n.error().find("no convergence in DC analysis after "));
      continue;
    }
    const double vb = first(n, "b.V"), vc = first(n, "c.V"), vi = first(n, "g.V");
    const bool on = vi / Ut > std::log(r.igt / Is + 1);
    const double ubo = 30 / std::log(r.igt / Is);
    const double anode = on ? (vb - vi) / Ri : junction((vb - vi) / ubo, Is);
    const double gate = junction(vi / Ut, Is);
    const double diode = 1e-15 * (std::exp(std::min((vb - vc) / Ut300, 709.0)) - 1);  // b to c
    // Currents into each node.
    const std::vector<std::vector<double>> nodes = {
        {r.i1, r.g * vc, -anode, -diode},  // b
        {diode, -vc / 100e6},          // c
        {anode, -gate},                // internal
    };
    for (const std::vector<double>& in : nodes) {
      double sum = 0, largest = 0;
      for (double i : in) {
        sum += i;
        largest = std::max(largest, std::fabs(i));
      }
      EXPECT_LE(std::fabs(sum), 1e-3 * largest + 1e-12) << "b " << vb << ", c " << vc;
    }
  }
}

} // namespace
} // namespace devices_test
