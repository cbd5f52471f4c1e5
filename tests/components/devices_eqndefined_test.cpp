// The equation-defined device from netlists: a diode written as equations against the "Diode"
// in DC, AC, transient and harmonic balance, a gyrator written as two branches against the
// "Gyrator" with every terminal off ground, the user's own derivatives in place of the generated
// ones, the generated derivatives against finite differences, subcircuit instances that share
// one set of equations, and the failures of missing equations and of equations without a value.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "components/devices/eqndefined.h"
#include "data/vector.h"
#include "devices_support.h"
#include "fdcheck.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using tevo_test::values;
using cplx = std::complex<double>;

cplx at(const netlist_run& n, const std::string& name, int i = 0) {
  tevo::vector* v = n.find(name);
  if (!v || v->getSize() <= i) {
    ADD_FAILURE() << "no value " << i << " of " << name;
    return NAN;
  }
  return v->get(i);
}

// A diode biased at 0.6 V through 100 ohms and driven by 0.2 V at 10 MHz, once as the "Diode"
// (node c) and once as its equations (node b): the current law with the thermal voltage the
// device writes, the depletion charge with M = 0 (Cj0 V).
const std::string diodePair =
    "Vdc:V0 a m U=\"0.6\"\nVac:V1 m gnd U=\"0.2\" f=\"10M\"\n"
    "R:R1 a b R=\"100\"\nR:R2 a c R=\"100\"\n"
    "EDD:D1 b gnd I1=\"D1.I1\" Q1=\"D1.Q1\"\n"
    "Diode:D2 gnd c Is=\"1e-14\" N=\"1\" M=\"0\" Cj0=\"100p\" Vj=\"0.7\"\n"
    "Eqn:Eqn1 Ut=\"(26.85+273.15)*8.617343326041431e-5\" D1.I1=\"1e-14*(exp(V1/Ut)-1)\" "
    "D1.Q1=\"100p*V1\" Export=\"no\"\n";

TEST(EquationDefined, DiodeAsEquationsEqualsTheDiode) {
  netlist_run n;
  ASSERT_TRUE(n.run(diodePair + ".DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[10M]\"\n"
                                ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"200n\" Points=\"201\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  EXPECT_EQ("", n.error());
  double vb = first(n, "b.V"), vc = first(n, "c.V");
  EXPECT_NEAR(0.59139, vb, 1e-5);
  EXPECT_NEAR(vc, vb, 1e-14);
  cplx ab = at(n, "b.v"), ac = at(n, "c.v");
  EXPECT_GT(std::fabs(ab.imag()), 0.1 * std::abs(ab)) << "the charge shows in AC";
  // AC linearises each device where its last DC evaluation was, which the two reach by Newton
  // paths of their own (the diode limits its steps): they agree to within the last correction.
  EXPECT_NEAR(0, std::abs(ab - ac), 1e-10 * std::abs(ab));
  std::vector<double> tb = n.real("b.Vt"), tc = n.real("c.Vt");
  ASSERT_EQ(201u, tb.size());
  ASSERT_EQ(tc.size(), tb.size());
  double swing = 0;
  for (size_t i = 0; i < tb.size(); i++) {
    EXPECT_NEAR(tc[i], tb[i], 1e-13) << "point " << i;
    swing = std::max(swing, std::fabs(tb[i] - vb));
  }
  EXPECT_GT(swing, 0.02);

  // Harmonic balance meets its own tolerance on either: the spectra agree to well within it.
  netlist_run hb;
  ASSERT_TRUE(hb.run(diodePair + ".DC:DC1\n.HB:HB1 n=\"8\" f=\"10M\"\n")) << hb.error();
  ASSERT_EQ(0, hb.status()) << hb.error();
  tevo::vector* b = hb.find("b.Vb");
  tevo::vector* c = hb.find("c.Vb");
  ASSERT_TRUE(b && c);
  ASSERT_EQ(b->getSize(), c->getSize());
  EXPECT_GT(std::abs(b->get(2)), 1e-3) << "a second harmonic";
  for (int k = 0; k < b->getSize(); k++)
    EXPECT_NEAR(0, std::abs(b->get(k) - c->get(k)), 1e-9) << "harmonic " << k;
}

// The debug lines show what the device built; the user's own G11 and C11 are used as they are.
TEST(EquationDefined, UserDerivativesReplaceTheGeneratedOnes) {
  struct row {
    const char* extra;   // equations besides the current and charge
    const char* debug;   // the status lines of the device
    cplx y;              // the admittance at 1 MHz
  } rows[] = {
      {"", "DEBUG: D1.G11 = 0.001\nDEBUG: D1.C11 = 1e-09\n", cplx(1e-3, 2 * M_PI * 1e6 * 1e-9)},
      {"D1.G11=\"4m\" ", "DEBUG: D1.G11 = 0.004\nDEBUG: D1.C11 = 1e-09\n",
       cplx(4e-3, 2 * M_PI * 1e6 * 1e-9)},
      {"D1.C11=\"3n\" ", "DEBUG: D1.G11 = 0.001\nDEBUG: D1.C11 = 3e-09\n",
       cplx(1e-3, 2 * M_PI * 1e6 * 3e-9)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.extra);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:V0 a m U=\"2\"\nVac:V1 m gnd U=\"1\" f=\"1M\"\n"
                      "EDD:D1 a gnd I1=\"D1.I1\" Q1=\"D1.Q1\"\n"
                      "Eqn:E1 D1.I1=\"V1/1k\" D1.Q1=\"1n*V1\" " +
                      std::string(r.extra) +
                      "Export=\"no\"\n.DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[1M]\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    std::string out = n.output();
    EXPECT_NE(std::string::npos, out.find(r.debug)) << out;
    // DC follows the current equation whatever the Jacobian says.
    EXPECT_NEAR(-2e-3, first(n, "V1.I"), 1e-12);
    cplx i = at(n, "V1.i");
    EXPECT_NEAR(0, std::abs(-i - r.y), 1e-12 * std::abs(r.y));
  }
}

// The "Gyrator" and two branches I1 = V2 / R, I2 = -V1 / R, each in its own copy of a network
// that drives all four terminals through resistors: the node voltages agree in DC and AC, and the
// S-parameters with a port at every terminal agree too.
std::string gyratorNetwork(const std::string& s, const std::string& device) {
  return "Vdc:VA" + s + " sa" + s + " gnd U=\"1\"\nVdc:VB" + s + " sb" + s + " gnd U=\"-2\"\n" +
         "Vac:VC" + s + " sc" + s + " gnd U=\"1\" f=\"1k\"\n" + "R:RA" + s + " sa" + s + " t0" + s +
         " R=\"100\"\nR:RB" + s + " sb" + s + " t1" + s + " R=\"220\"\nR:RC" + s + " sc" + s +
         " t2" + s + " R=\"330\"\nR:RD" + s + " t3" + s + " gnd R=\"470\"\n" + "R:RE" + s + " t0" +
         s + " t2" + s + " R=\"1k\"\n" + device + "\n";
}

TEST(EquationDefined, TwoBranchGyratorEqualsTheGyrator) {
  netlist_run n;
  ASSERT_TRUE(n.run(gyratorNetwork("g", "Gyrator:G1 t0g t1g t2g t3g R=\"75\"") +
                    gyratorNetwork("e", "EDD:G2 t0e t3e t1e t2e I1=\"G2.I1\" Q1=\"G2.Q1\" "
                                        "I2=\"G2.I2\" Q2=\"G2.Q2\"") +
                    "Eqn:E1 G2.I1=\"V2/75\" G2.I2=\"-V1/75\" G2.Q1=\"0\" G2.Q2=\"0\" "
                    "Export=\"no\"\n.DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[1k]\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  for (const char* t : {"t0", "t1", "t2", "t3"}) {
    SCOPED_TRACE(t);
    double g = first(n, std::string(t) + "g.V"), e = first(n, std::string(t) + "e.V");
    EXPECT_GT(std::fabs(g), 1e-3);
    EXPECT_NEAR(g, e, 1e-12);
    cplx ga = at(n, std::string(t) + "g.v"), ea = at(n, std::string(t) + "e.v");
    EXPECT_NEAR(0, std::abs(ga - ea), 1e-12);
  }

  netlist_run sg, se;
  std::string ports;
  for (int p = 1; p <= 4; p++)
    ports += "Pac:P" + std::to_string(p) + " " + "abcd"[p - 1] + " gnd Num=\"" +
             std::to_string(p) + "\" Z=\"50\" f=\"1M\"\n";
  for (const char* device : {"Gyrator:G1 a b c d R=\"75\"",
                             "EDD:G1 a d b c I1=\"G1.I1\" Q1=\"G1.Q1\" I2=\"G1.I2\" Q2=\"G1.Q2\"\n"
                             "Eqn:E1 G1.I1=\"V2/75\" G1.I2=\"-V1/75\" G1.Q1=\"0\" G1.Q2=\"0\" "
                             "Export=\"no\""}) {
    netlist_run& run = device[0] == 'G' ? sg : se;
    ASSERT_TRUE(run.run(ports + device + "\n.DC:DC1\n.SP:SP1 Type=\"const\" Values=\"[1M]\"\n"))
        << run.error();
    ASSERT_EQ(0, run.status()) << run.error();
  }
  for (int r = 1; r <= 4; r++)
    for (int c = 1; c <= 4; c++) {
      std::string name = "S[" + std::to_string(r) + "," + std::to_string(c) + "]";
      EXPECT_NEAR(0, std::abs(at(sg, name) - at(se, name)), 1e-12) << name;
    }
}

// Backward Euler with a step of 1 ns as the transient analysis installs it: the charge's current
// (Q - Q of the last time point) / h, the companion conductance C / h.
const double stepTR = 1e-9;
void eulerStep(tevo::integrator* c, int q, double cap, double& geq, double& ieq) {
  geq = cap / stepTR;
  c->setState(q + 1, (c->getState(q) - c->getState(q, 1)) / stepTR);
  ieq = c->getState(q + 1) - geq * c->getState(q);
}
void eulerConductance(tevo::integrator*, double cap, double& geq) { geq = cap / stepTR; }

// What the device draws in a transient step, Y v - I, is its branch currents plus the charges'
// currents; its Jacobian Y is G + C / h, the capacitances of the cross terms included.
tevo_test::fd_model trCurrents(tevo::circuit& c) {
  auto eval = [&c](const values& v) {
    tevo_test::setVoltages(c, v);
    c.restartDC();
    c.calcTR(0);
  };
  tevo_test::fd_model m;
  m.f = [&c, eval](const values& v) {
    eval(v);
    values drawn((std::size_t)c.getSize(), 0.0);
    for (int i = 0; i < c.getSize(); i++) {
      for (int j = 0; j < c.getSize(); j++) drawn[i] += c.getY(i, j).real() * v[j];
      drawn[i] -= c.getI(i).real();
    }
    return drawn;
  };
  m.jac = [&c, eval](const values& v) {
    eval(v);
    tevo_test::jacobian J((std::size_t)c.getSize(), values((std::size_t)c.getSize(), 0.0));
    for (int i = 0; i < c.getSize(); i++)
      for (int j = 0; j < c.getSize(); j++) J[i][j] = c.getY(i, j).real();
    return J;
  };
  return m;
}

// Two coupled branches with a charge that also depends on a current: the DC Jacobian, the
// transient one (whose capacitance matrix is not symmetric: dQ1/dV2 differs from dQ2/dV1), and
// the harmonic-balance current and charge Jacobians, against differences of what the device
// draws, every terminal off ground.
TEST(EquationDefined, GeneratedDerivativesMatchDifferences) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"0.3\"\nR:R1 a b R=\"1k\"\nR:R2 b c R=\"1k\"\n"
                    "R:R3 c d R=\"1k\"\nR:R4 d gnd R=\"1k\"\n"
                    "EDD:D1 a b c d I1=\"D1.I1\" Q1=\"D1.Q1\" I2=\"D1.I2\" Q2=\"D1.Q2\"\n"
                    "Eqn:E1 D1.I1=\"1e-3*tanh(2*V1*V2)+1e-4*V2^2\" "
                    "D1.I2=\"1e-4*exp(V1-0.5*V2)*sin(V2)\" "
                    "D1.Q1=\"1e-12*V1^2*V2+1e-9*I1\" D1.Q2=\"1e-12*sqrt(1+V1^2+V2^2)\" "
                    "Export=\"no\"\n.DC:DC1\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  tevo::circuit* d = circuitNamed(n, "D1");
  ASSERT_NE(nullptr, d);
  const values points[] = {{1.2, 0.7, -0.4, 0.9}, {-2.0, -1.1, 2.5, 3.3}, {0.4, 1.6, -1.7, -2.2}};
  for (const values& v : points) {
    SCOPED_TRACE(v[0]);
    tevo_test::expectJacobian("DC", tevo_test::dcCurrents(*d), v);
    tevo_test::expectConservation("DC", tevo_test::dcCurrents(*d), v);
  }
  d->initHB(1);
  for (const values& v : points) {
    SCOPED_TRACE(v[0]);
    tevo_test::expectJacobian("HB current", tevo_test::hbStamps(*d, 'I'), v);
    tevo_test::expectJacobian("HB charge", tevo_test::hbStamps(*d, 'Q'), v);
  }
  d->initTR();
  d->initStates();
  d->setIntegration(eulerStep);
  d->setConductance(eulerConductance);
  // The charges of the last time point, which the step's currents start from.
  for (int s = 0; s < d->getStates(); s++) d->setState(s, 1e-13 * (s + 1), 1);
  for (const values& v : points) {
    SCOPED_TRACE(v[0]);
    tevo_test::expectJacobian("TR", trCurrents(*d), v);
    tevo_test::expectConservation("TR", trCurrents(*d), v);
  }
}

// Instances of one subcircuit share its equations but not their values: each evaluates with its
// own parameter (a number or a reference to an outer equation), and the top-level D1 keeps its
// own equations.
TEST(EquationDefined, SubcircuitInstancesKeepTheirOwnValues) {
  netlist_run n;
  ASSERT_TRUE(n.run(".Def:S p R=\"1k\"\nEDD:D1 p gnd I1=\"D1.I1\" Q1=\"D1.Q1\"\n"
                    "Eqn:E1 G=\"1/R\" D1.I1=\"V1*G\" D1.Q1=\"1p*V1\" Export=\"no\"\n.Def:End\n"
                    "Vdc:V1 a gnd U=\"1\"\nVdc:V2 b gnd U=\"3\"\nVdc:V3 c gnd U=\"5\"\n"
                    "Vdc:V4 d gnd U=\"1\"\n"
                    "Sub:X1 a Type=\"S\" R=\"1k\"\nSub:X2 b Type=\"S\" R=\"2k\"\n"
                    "Sub:X3 c Type=\"S\" R=\"r3\"\n"
                    "EDD:D1 d gnd I1=\"D1.I1\" Q1=\"D1.Q1\"\n"
                    "Eqn:E0 r3=\"4k\" D1.I1=\"V1/500\" D1.Q1=\"0\" Export=\"no\"\n.DC:DC1\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"3\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const struct {
    const char* source;
    double current;
  } rows[] = {{"V1", 1e-3}, {"V2", 1.5e-3}, {"V3", 1.25e-3}, {"V4", 2e-3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.source);
    EXPECT_NEAR(-r.current, first(n, std::string(r.source) + ".I"), 1e-15);
    std::vector<double> tr = n.real(std::string(r.source) + ".It");
    ASSERT_EQ(3u, tr.size());
    EXPECT_NEAR(-r.current, tr.back(), 1e-12);
  }
}

std::string analysisLine(const char* which) {
  std::string w = which;
  if (w == "DC") return ".DC:DC1\n";
  if (w == "TR") return ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"3\"\n";
  if (w == "HB") return ".HB:HB1 n=\"4\" f=\"1M\"\n";
  if (w == "AC") return ".AC:AC1 Type=\"const\" Values=\"[1M]\"\n";
  return ".SP:SP1 Type=\"const\" Values=\"[1M]\"\n";
}

// A missing equation fails every analysis at its set-up, once reported by name; a charge that
// depends on a missing current is no different. (The checker refuses a property naming a missing
// equation, so these lines give numbers.)
TEST(EquationDefined, MissingEquationsFailEveryAnalysis) {
  struct row {
    const char* equations;
    const char* message;
  } rows[] = {
      {"D1.Q1=\"0\" D1.I2=\"V2/1k\" D1.Q2=\"0\"",
       "ERROR: current equation `D1.I1' not found for EDD `D1'\n"},
      {"D1.I1=\"V1/1k\" D1.I2=\"V2/1k\" D1.Q2=\"0\"",
       "ERROR: charge equation `D1.Q1' not found for EDD `D1'\n"},
      {"D1.I1=\"V1/1k\" D1.Q1=\"1e-9*I2\" D1.Q2=\"1p*V2\"",
       "ERROR: current equation `D1.I2' not found for EDD `D1'\n"},
  };
  for (const row& r : rows)
    for (const char* analysis : {"DC", "TR", "HB", "AC", "SP"}) {
      SCOPED_TRACE(std::string(r.equations) + " " + analysis);
      std::string second = std::string(analysis) == "DC" ? "" : analysisLine(analysis);
      netlist_run n;
      ASSERT_TRUE(n.run("Vac:V1 a gnd U=\"1\" f=\"1M\"\nR:R1 a b R=\"100\"\n"
                        "Pac:P1 c gnd Num=\"1\" Z=\"50\" f=\"1M\"\n"
                        "EDD:D1 b gnd c gnd I1=\"0\" Q1=\"0\"\nEqn:E1 " +
                        std::string(r.equations) + " Export=\"no\"\n.DC:DC1\n" + second))
          << n.error();
      EXPECT_NE(0, n.status());
      const std::string& e = n.error();
      EXPECT_EQ(0u, e.find(r.message)) << e;
      EXPECT_EQ(e.find(r.message), e.rfind(r.message)) << "reported once: " << e;
      EXPECT_NE(std::string::npos,
                e.find("  008: EDD `D1' cannot work without its current and charge equations\n"))
          << e;
      EXPECT_NE(std::string::npos, e.find("ERROR: DC1: DC analysis failed\n")) << e;
      if (second.empty()) continue;
      std::string failed = std::string(analysis) == "TR"   ? "TR1: initial DC analysis failed"
                           : std::string(analysis) == "HB" ? "HB1: harmonic balance analysis failed"
                           : std::string(analysis) == "AC" ? "AC1: AC analysis failed"
                                                           : "SP1: S-parameter analysis failed";
      EXPECT_NE(std::string::npos, e.find("ERROR: " + failed + "\n")) << e;
    }
}

// Equations under names of their own, which the line names (I1="myI"), are not the device's:
// its message says which names see the branch voltages.
TEST(EquationDefined, EquationsUnderOtherNamesAreNamedInTheMessage) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"1\"\nR:R1 a b R=\"1k\"\n"
                    "EDD:D1 b gnd I1=\"myI\" Q1=\"D1.Q1\"\n"
                    "Eqn:E1 myI=\"V1/1k\" D1.Q1=\"0\" Export=\"no\"\n.DC:DC1\n"))
      << n.error();
  EXPECT_NE(0, n.status());
  EXPECT_EQ(0u, n.error().find("ERROR: current equation `D1.I1' not found for EDD `D1' (`I1' "
                               "names `myI', but the branch voltages are known only to "
                               "equations named after the instance, as `D1.I1')\n"))
      << n.error();
  EXPECT_EQ(std::string::npos, n.error().find("ERROR: charge equation")) << n.error();
}

// An equation without a value fails the analysis, naming the equation, with what the equation
// language reported beneath, once the aids have found no way past it; the small-signal analyses
// refuse the operating point. One that overflows only where a step overshoots is got past.
TEST(EquationDefined, EquationWithoutValueFailsTheAnalysis) {
  struct row {
    const char* analysis;
    const char* current;
    const char* message;
    const char* failed;  // the failure line of the analysis
  } rows[] = {
      {"DC", "1e-3*V1*(V1-V1)/(V1-V1)", "ERROR: EDD `D1': equation `D1.I1' evaluates to nan at "
                                        "V1 = 0 V\n", "ERROR: DC1: DC analysis failed\n"},
      {"TR", "1e-3*V1 + 1e-3*V1*(V1-V1)/(V1-V1)", "ERROR: EDD `D1': equation `D1.I1' evaluates to "
                                                  "nan at V1 = 0 V\n",
       "ERROR: TR1: transient analysis failed\n"},
      {"HB", "1e-3*V1 + 1e-3*V1*(V1-V1)/(V1-V1)", "ERROR: EDD `D1': equation `D1.I1' evaluates to "
                                                  "nan at V1 = 0 V\n",
       "ERROR: HB1: harmonic balance analysis failed\n"},
      {"AC", "1e-3*V1 + 1e-3*V1*(V1-V1)/(V1-V1)", "ERROR: EDD `D1': equation `D1.I1' evaluates to "
                                                  "nan at V1 = 0 V\n",
       "ERROR: AC1: AC analysis failed\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.analysis) + " " + r.current);
    std::string a = r.analysis;
    // The transient and HB rows skip their own DC, which would fail first.
    std::string lines = a == "DC"   ? ".DC:DC1\n"
                        : a == "TR" ? ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" "
                                      "Points=\"3\" initialDC=\"no\"\n"
                        : a == "HB" ? ".HB:HB1 n=\"4\" f=\"1M\"\n"
                                    : ".DC:DC1\n" + analysisLine("AC");
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:V1 a m U=\"2\"\nVac:V2 m gnd U=\"1\" f=\"1M\"\nR:R1 a b R=\"100\"\n"
                      "EDD:D1 b gnd I1=\"D1.I1\" Q1=\"D1.Q1\"\nEqn:E1 D1.I1=\"" +
                      std::string(r.current) + "\" D1.Q1=\"1p*V1\" Export=\"no\"\n" + lines))
        << n.error();
    EXPECT_NE(0, n.status());
    const std::string& e = n.error();
    size_t found = e.rfind(r.message);
    EXPECT_NE(std::string::npos, found) << e;
    EXPECT_NE(std::string::npos,
              e.find("  006: equation `D1.I1' of EDD `D1' has no finite value\n", found))
        << e;
    EXPECT_NE(std::string::npos, e.find(r.failed, found)) << e;
  }
  // 10 mA into I = 1 mA exp(1e5 (V - 1)): the first step overflows the exponential
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:V1 a gnd U=\"2\"\nR:R1 a b R=\"100\"\n"
                    "EDD:D1 b gnd I1=\"D1.I1\" Q1=\"D1.Q1\"\n"
                    "Eqn:E1 D1.I1=\"1e-3*exp(1e5*(V1-1))\" D1.Q1=\"1p*V1\" Export=\"no\"\n"
                    ".DC:DC1\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const double V = n.real("b.V").at(0);
  EXPECT_NEAR(1e-3 * std::exp(1e5 * (V - 1)), (2 - V) / 100, 1e-5);  // within reltol
}

} // namespace
} // namespace devices_test
