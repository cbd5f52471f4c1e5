// Netlists through the netlist input and the net into the DC and AC analyses: a divider under
// every solver, a floating node, an exponential diode, the fallback warnings of a DC run that
// cannot converge, an RC low-pass over a log sweep and the thermal noise of a resistor.
//
// The circuits are built from the registry's own resistor, capacitor and DC and AC voltage
// sources; the diode ("TD", a name apart from the built-in ones) is test-only, made by the
// registry from netlist lines. Diode ports: 0 anode, 1 cathode. Units: ohms, farads, volts,
// amperes, hertz, degrees Celsius for "Temp".
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "data/dataset.h"
#include "analyses/dcsolver.h"
#include "data/exceptionstack.h"
#include "dcac_fallbacks.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "netlist_run.h"
#include "data/vector.h"

namespace e2e_test {

#define E2E_REAL(key, def) { key, PROP_REAL, { def, PROP_NO_STR }, PROP_NO_RANGE }
inline property_t noProps[] = {PROP_NO_PROP};
inline property_t dOpt[] = {E2E_REAL("Is", 1e-15), PROP_NO_PROP};
#undef E2E_REAL

inline define_t dDef = {"TD", 2, 0, 0, 1, noProps, dOpt};

// Stamps y into the four entries of a two-terminal admittance or noise matrix.
template <class Set> void stampPattern(Set set, std::complex<double> y) {
  set(0, 0, y);
  set(1, 1, y);
  set(0, 1, -y);
  set(1, 0, -y);
}

// Is * (exp(V / Vt) - 1) with Vt at 26.85 degrees Celsius; a forward step beyond 2 Vt is cut to
// the logarithm of its size, so exp() stays finite.
class diode : public tevo::circuit {
public:
  static constexpr double Vt = (26.85 + 273.15) * 8.617343326041431e-5;
  diode() : circuit(2) {}
  void restartDC() override { vlast = 0; }
  void calcDC() override {
    double v = std::real(getV(0) - getV(1));
    if (v > vlast + 2 * Vt && v > 0.5) v = vlast + Vt * std::log1p((v - vlast) / Vt);
    vlast = v;
    double is = getPropertyDouble("Is");
    double e = std::exp(v / Vt);
    double gd = is / Vt * e, ieq = is * (e - 1.0) - gd * v;
    stampPattern([this](int i, int j, std::complex<double> z) { setY(i, j, z); }, gd);
    setI(0, -ieq);
    setI(1, +ieq);
  }

private:
  double vlast = 0;
};

inline define_t* dDefinition() { return &dDef; }
inline tevo::circuit* createDiode() { return new diode; }

// The built-in records (components and analyses) and the test diode beside them.
inline void registerTestModules() {
  tevo::module::registerModules();
  tevo::module::registerModule(dDefinition, createDiode);
}

} // namespace e2e_test

namespace {

using namespace e2e_test;

// Every case: the registry with the test records, a net and a root environment; the netlist is
// read into the net and its analyses are run; everything is freed after.
class E2eDcac : public ::testing::Test {
protected:
  // Reads text into a new net and registry and runs its analyses; false (with the messages) when
  // the netlist is refused.
  bool run(const std::string& text) {
    bool read = sim.run(text);
    error = sim.error();
    status = sim.output();
    subnet = sim.net();
    return read;
  }

  std::complex<double> value(const std::string& name, int i = 0) const {
    tevo::vector* v = sim.find(name);
    if (!v) ADD_FAILURE() << "no result vector " << name;
    return v && i < v->getSize() ? v->get(i) : std::complex<double>(NAN, NAN);
  }
  int size(const std::string& name) const {
    tevo::vector* v = sim.find(name);
    return v ? v->getSize() : -1;
  }

  tevo_test::netlist_run sim{registerTestModules};
  tevo::net* subnet = nullptr;
  std::string status, error;
};

void expectNear(double expected, double actual, const std::string& what) {
  EXPECT_NEAR(expected, actual, std::abs(expected) * 1e-12 + 1e-15) << what;
}

const char* divider = "Vdc:V1 in gnd U=\"10 V\"\n"
                      "R:R1 in out R=\"1 kOhm\"\n"
                      "R:R2 out gnd R=\"1 kOhm\"\n";

const char* diodeCircuit = "Vdc:V1 in gnd U=\"5 V\"\n"
                           "R:R1 in out R=\"1 kOhm\"\n"
                           "TD:D1 out gnd Is=\"1e-14\"\n";

// The diode voltage of the 5 V / 1 kOhm / Is = 1e-14 circuit, by bisection.
double diodeReference() {
  double lo = 0, hi = 1;
  for (int i = 0; i < 200; i++) {
    double v = 0.5 * (lo + hi);
    (1e-14 * std::expm1(v / diode::Vt) > (5 - v) / 1e3 ? hi : lo) = v;
  }
  return 0.5 * (lo + hi);
}

TEST_F(E2eDcac, DividerUnderEverySolver) {
  struct row {
    const char* solver;
    int code;
  };
  const row rows[] = {{"CroutLU", 40},         {"DoolittleLU", 80}, {"HouseholderQR", 1024},
                      {"HouseholderLQ", 2048}, {"GolubSVD", 4096}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.solver);
    ASSERT_TRUE(run(std::string(divider) + ".DC:DC1 Solver=\"" + r.solver + "\"\n")) << error;
    EXPECT_EQ("", error);
    auto* dc = dynamic_cast<tevo::dcsolver*>(subnet->findAnalysis("DC1"));
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(r.code, dc->getSolverCode());
    expectNear(10, value("in.V").real(), "in.V");
    expectNear(5, value("out.V").real(), "out.V");
    expectNear(-0.005, value("V1.I").real(), "V1.I");
    EXPECT_EQ(0.0, value("out.V").imag());
    EXPECT_EQ(std::string::npos, status.find("convergence reached"));
  }
}

TEST_F(E2eDcac, FloatingNodeGetsVirtualResistance) {
  ASSERT_TRUE(run(std::string(divider) + "R:R3 fl fl R=\"1 kOhm\"\n.DC:DC1\n")) << error;
  EXPECT_EQ("WARNING: DC1: inserted virtual resistance at node `fl' connected to [R3,R3]\n",
            error);
  expectNear(5, value("out.V").real(), "out.V");
}

TEST_F(E2eDcac, ExponentialDiodeConverges) {
  ASSERT_TRUE(run(std::string(diodeCircuit) + ".DC:DC1\n")) << error;
  EXPECT_EQ("", error);
  EXPECT_NE(std::string::npos, status.find("NOTIFY: DC1: convergence reached after ")) << status;
  const double vd = diodeReference();
  EXPECT_NEAR(0.69254, vd, 5e-6);
  // As close as the iteration's tolerances (vntol + reltol * |v|) promise.
  const double tol = 1e-6 + 1e-3 * vd;
  EXPECT_NEAR(vd, value("out.V").real(), tol);
  expectNear(5, value("in.V").real(), "in.V");
  EXPECT_NEAR(-(5 - vd) / 1e3, value("V1.I").real(), tol / 1e3);
}

// MaxIter 2 lets no attempt converge: the warnings name the aids tried, numbered by their
// position in the fallback list; the chosen aid is never tried twice.
TEST_F(E2eDcac, FallbackWarningsWhenNothingConverges) {
  for (const dcac_test::fallback_row& r : dcac_test::fallbackRows()) {
    SCOPED_TRACE(r.helper);
    ASSERT_TRUE(run(std::string(diodeCircuit) + ".DC:DC1 MaxIter=\"2\" convHelper=\"" +
                    r.helper + "\"\n"))
        << error;
    const std::string expected = dcac_test::fallbackWarnings("DC1", r);
    const std::string closing = "\nERROR: DC1: DC analysis failed\n";
    EXPECT_EQ(0u, error.find(expected)) << error;
    ASSERT_GE(error.size(), closing.size());
    EXPECT_EQ(closing, error.substr(error.size() - closing.size()));
    EXPECT_EQ(std::string::npos, status.find("convergence reached"));
    // The list is exhausted, and the last iterate is saved all the same.
    auto* dc = dynamic_cast<tevo::dcsolver*>(subnet->findAnalysis("DC1"));
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(-1, dc->getConvHelper());
    EXPECT_EQ(1, size("out.V"));
  }
}

// R = 1 kOhm, C = 1 uF: the corner at 1 / (2 pi R C) = 159.155 Hz sits in the middle of a log
// sweep over four decades.
TEST_F(E2eDcac, RcLowPassOverALogSweep) {
  ASSERT_TRUE(run("Vac:V1 in gnd U=\"1 V\"\n"
                  "R:R1 in out R=\"1 kOhm\"\n"
                  "C:C1 out gnd C=\"1 uF\"\n"
                  ".AC:AC1 Type=\"log\" Start=\"1.59155 Hz\" Stop=\"15915.5 Hz\" Points=\"5\"\n"))
      << error;
  EXPECT_EQ("", error);
  ASSERT_EQ(5, size("acfrequency"));
  ASSERT_EQ(5, size("out.v"));
  const double fc = 1 / (2 * M_PI * 1e3 * 1e-6);
  for (int i = 0; i < 5; i++) {
    double f = value("acfrequency", i).real();
    expectNear(1.59155 * std::pow(10.0, i), f, "frequency");
    std::complex<double> h = 1.0 / std::complex<double>(1, f / fc);
    std::complex<double> out = value("out.v", i);
    expectNear(h.real(), out.real(), "Re out.v");
    expectNear(h.imag(), out.imag(), "Im out.v");
    expectNear(1, std::abs(value("in.v", i)), "in.v");
  }
  EXPECT_NEAR(0.70711, std::abs(value("out.v", 2)), 1e-5);
  EXPECT_NEAR(-M_PI / 4, std::arg(value("out.v", 2)), 1e-5);
}

// A resistor alone at its node: the node's noise voltage is sqrt(4 kB T R), at every frequency.
TEST_F(E2eDcac, ResistorThermalNoise) {
  ASSERT_TRUE(run("R:R1 n gnd R=\"10 kOhm\" Temp=\"16.85\"\n"
                  "R:R2 m gnd R=\"2 kOhm\"\n"
                  ".AC:AC1 Type=\"lin\" Start=\"1 kHz\" Stop=\"1 MHz\" Points=\"3\" "
                  "Noise=\"yes\"\n"))
      << error;
  EXPECT_EQ("", error);
  const double kB = 1.380650524e-23;
  ASSERT_EQ(3, size("n.vn"));
  for (int i = 0; i < 3; i++) {
    expectNear(std::sqrt(4 * kB * 290.0 * 1e4), value("n.vn", i).real(), "n.vn");
    expectNear(std::sqrt(4 * kB * 300.0 * 2e3), value("m.vn", i).real(), "m.vn");
    EXPECT_EQ(0.0, value("n.vn", i).imag());
  }
}

} // namespace
