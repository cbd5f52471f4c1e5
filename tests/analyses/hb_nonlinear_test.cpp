// Harmonic balance over a nonlinear branch defined here: i = a*v + b*v^3 plus the charge q = c*v,
// from terminal 0 to terminal 1, flagged nonlinear and given its own harmonic balance stages. A
// source drives it through a resistor; the balanced spectrum is checked against the divider and
// RC phasors of the linear special cases and, for the cubic, against the closed-form root of the
// node equation at every time sample, also when a power source drives it, and against
// Kirchhoff's current law at every point of the grid of phases under two and three tones.
// Also: the iteration limit and a repeated solve, and, run from netlists, nodes that only
// nonlinear circuits touch against the DC solutions at the source's samples.
// Units: volts, amperes, ohms, siemens, farads, hertz.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture.h"
#include "circuit/circuit.h"
#include "components/lumped/capacitor.h"
#include "components/sources/pac.h"
#include "components/lumped/resistor.h"
#include "components/sources/vac.h"
#include "components/sources/vdc.h"
#include "data/dataset.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "analyses/hbsolver.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "data/vector.h"
#include "netlist_run.h"

namespace {

using cplx = std::complex<double>;
const double two_pi = 6.283185307179586;

class branch : public tevo::circuit {
public:
  branch(double a, double b, double c) : circuit(2), a(a), b(b), c(c) { setNonLinear(true); }

  void initHB(int) override {
    allocMatrixMNA();
    allocMatrixHB();
  }
  // The device delivers -i into terminal 0 and +i into terminal 1; Y and QV are the Jacobians
  // of the current and charge it draws.
  void calcHB(int) override {
    double v = getV(0).real() - getV(1).real();
    double i = a * v + b * v * v * v, g = a + 3 * b * v * v, q = c * v;
    const double sign[2] = {1, -1};
    for (int r = 0; r < 2; r++) {
      setI(r, -sign[r] * i);
      setQ(r, -sign[r] * q);
      setGV(r, sign[r] * g * v);
      setCV(r, sign[r] * c * v);
      for (int k = 0; k < 2; k++) {
        setY(r, k, sign[r] * sign[k] * g);
        setQV(r, k, sign[r] * sign[k] * c);
      }
    }
  }
  using circuit::calcHB;
  using circuit::initHB;

private:
  double a, b, c;
};

// i = I0 atan((v - v0) / w) from terminal 0 to terminal 1, without charge: far from v0 its slope
// vanishes, so that Newton's steps from 0 overshoot and swing ever wider. Beyond |v - v0| = bound
// it has no value (it reports so, as a device does, with a code-6 exception).
class atanBranch : public tevo::circuit {
public:
  // beyond the bound: no value, or (flat) the current held at its value there, without a slope
  atanBranch(double I0, double v0, double w, double bound, bool flat = false)
      : circuit(2), I0(I0), v0(v0), w(w), bound(bound), flat(flat) {
    setNonLinear(true);
  }
  void initHB(int) override {
    allocMatrixMNA();
    allocMatrixHB();
  }
  void calcHB(int) override {
    double v = getV(0).real() - getV(1).real(), x = (v - v0) / w;
    double i = I0 * std::atan(x), g = I0 / w / (1 + x * x);
    if (!(std::fabs(v - v0) <= bound) && flat) {
      i = I0 * std::atan(std::copysign(bound, v - v0) / w);
      g = 0;
    } else if (!(std::fabs(v - v0) <= bound)) {
      tevo::estack.push(new tevo::exception(6));
    }
    const double sign[2] = {1, -1};
    for (int r = 0; r < 2; r++) {
      setI(r, -sign[r] * i);
      setQ(r, 0.0);
      setGV(r, sign[r] * g * v);
      setCV(r, 0.0);
      for (int k = 0; k < 2; k++) {
        setY(r, k, sign[r] * sign[k] * g);
        setQV(r, k, 0.0);
      }
    }
  }
  using circuit::calcHB;
  using circuit::initHB;

private:
  double I0, v0, w, bound;
  bool flat;
};

// A net built in code: the netlist input knows nothing of the branch above.
class hb_net {
public:
  explicit hb_net(const std::vector<std::pair<const char*, double>>& analysis) {
    hb = new tevo::hbsolver("HB1");
    for (const auto& p : analysis) hb->addProperty(p.first, p.second);
    for (const property_t* p = tevo::hbsolver::definition()->optional; p->key; p++)
      hb->addProperty(p->key, p->defaultNumber, true);
    subnet.insertAnalysis(hb);
  }
  ~hb_net() {
    while (tevo::estack.top()) tevo::estack.pop();
  }

  template <class C>
  void add(const char* name, const char* n0, const char* n1,
           const std::vector<std::pair<const char*, double>>& props) {
    C* c = new C();
    c->setName(name);
    for (const auto& p : props) c->addProperty(p.first, p.second);
    for (const property_t* t : {C::definition()->required, C::definition()->optional})
      for (const property_t* p = t; p->key; p++) c->addProperty(p->key, p->defaultNumber, true);
    insert(c, n0, n1);
  }
  void insert(tevo::circuit* c, const char* n0, const char* n1) {
    c->setNode(0, n0);
    c->setNode(1, n1);
    subnet.insertCircuit(c);
  }

  void run() {
    tevo_test::log_capture log;
    status = 0;
    data.reset(subnet.runAnalysis(status));
    error = log.error();
    output = log.status();
  }
  std::vector<cplx> values(const char* name) const {
    std::vector<cplx> out;
    if (tevo::vector* v = data ? data->findVariable(name) : nullptr)
      for (int i = 0; i < v->getSize(); i++) out.push_back(v->get(i));
    return out;
  }

  tevo::net subnet{"subnet"};
  tevo::hbsolver* hb;  // owned by the net
  std::unique_ptr<tevo::dataset> data;
  int status = 0;
  std::string error, output;
};

// A cosine of amplitude u (at "in", the source's sine at Phase 90) through 1k into the branch at
// "x"; a DC source below it when dc is not 0.
void drive(hb_net& n, double u, double f, double dc) {
  if (dc != 0) {
    n.add<tevo::vdc>("V2", "in", "mid", {{"U", dc}});
    n.add<tevo::vac>("V1", "mid", "gnd", {{"U", u}, {"f", f}, {"Phase", 90}});
  } else {
    n.add<tevo::vac>("V1", "in", "gnd", {{"U", u}, {"f", f}, {"Phase", 90}});
  }
  n.add<tevo::resistor>("R1", "in", "x", {{"R", 1e3}});
}

void expectNear(cplx got, cplx want, double tol, const std::string& what) {
  EXPECT_NEAR(got.real(), want.real(), tol) << what;
  EXPECT_NEAR(got.imag(), want.imag(), tol) << what;
}

// The real root of b*v^3 + (a + G)*v = G*u (b > 0, a + G > 0), by Cardano's formula.
double nodeVoltage(double a, double b, double G, double u) {
  double p = (a + G) / b, q = -G * u / b;
  double d = std::sqrt(q * q / 4 + p * p * p / 27);
  return std::cbrt(-q / 2 + d) + std::cbrt(-q / 2 - d);
}

// The one-sided spectrum of a node driven by u cos(2 pi t / N + phase) whose samples follow the
// cubic's root at every time point: entry j = (c_j / N) * sum_t v_t exp(-j*2*pi*j*t/N), c_j = 2
// but at 0 and N/2.
std::vector<cplx> cubicSpectrum(double a, double b, double u, int N, double phase = 0) {
  std::vector<double> v;
  for (int t = 0; t < N; t++)
    v.push_back(nodeVoltage(a, b, 1e-3, u * std::cos(two_pi * t / N + phase)));
  std::vector<cplx> spectrum;
  for (int j = 0; j <= N / 2; j++) {
    cplx s = 0;
    for (int t = 0; t < N; t++) s += v[t] * std::polar(1.0, -two_pi * j * t / N);
    spectrum.push_back(s * ((j == 0 || j == N / 2) ? 1.0 : 2.0) / (double)N);
  }
  return spectrum;
}

struct branch_row {
  const char* what;
  double a, b, c;  // the branch
  double u, f, dc;  // the drive
  int n;
  std::vector<cplx> expected;  // x.Vb
};

TEST(HbNonlinear, BalancedSpectraMatchTheHandResults) {
  const double w = two_pi * 1e6, RC = 1e3 * 100e-12;
  const branch_row rows[] = {
      // 1k over 1 mS: half the source.
      {"a linear conductance", 1e-3, 0, 0, 2, 1e3, 0, 1, {0.0, 1.0, 0.0}},
      // A charge only: the RC low pass, with the DC source on the capacitor at 0 Hz.
      {"a linear charge", 0, 0, 100e-12, 1, 1e6, 3, 2, {3.0, 1.0 / (1.0 + cplx(0, w * RC)), 0.0}},
      // The cubic compresses the fundamental and adds odd harmonics, the third in antiphase.
      {"a cubic conductance", 1e-3, 2e-4, 0, 4, 1e3, 0, 4, cubicSpectrum(1e-3, 2e-4, 4, 8)},
  };
  for (const branch_row& r : rows) {
    SCOPED_TRACE(r.what);
    hb_net n({{"n", r.n}, {"reltol", 1e-9}, {"vabstol", 1e-12}});
    drive(n, r.u, r.f, r.dc);
    n.insert(new branch(r.a, r.b, r.c), "x", "gnd");
    n.run();
    EXPECT_EQ(0, n.status) << n.error;
    EXPECT_EQ("", n.error);
    EXPECT_NE(std::string::npos, n.output.find("NOTIFY: HB1: balancing at 1 nodes\n"));
    EXPECT_NE(std::string::npos, n.output.find("HB1: convergence reached after "));
    std::vector<cplx> x = n.values("x.Vb");
    ASSERT_EQ(r.expected.size(), x.size());
    for (size_t j = 0; j < x.size(); j++)
      expectNear(x[j], r.expected[j], 1e-9 * std::max(1.0, r.u), "harmonic " + std::to_string(j));
  }
  std::vector<cplx> cubic = cubicSpectrum(1e-3, 2e-4, 4, 8);
  EXPECT_LT(cubic[3].real(), -1e-3 * std::abs(cubic[1]));  // the test has a harmonic to find
}

// A node that only nonlinear circuits touch, tied to another by 1e6 S (a device's internal short):
// its balance carries about 1e-16 of the tie's conductance times the voltage, far above iabstol,
// and no Newton step removes it. It balances, at the cubic's root of every sample (the 1e-6 Ohm
// of the tie in series with the 1k).
TEST(HbNonlinear, ANodeTiedByAShortBalancesToItsRounding) {
  const double u = 4, G = 1 / (1e3 + 1e-6);
  hb_net n({{"n", 4}});
  drive(n, u, 1e3, 0);
  n.insert(new branch(1e6, 0, 0), "x", "m");
  n.insert(new branch(1e-3, 2e-4, 0), "m", "gnd");
  n.run();
  ASSERT_EQ(0, n.status) << n.error;
  EXPECT_NE(std::string::npos, n.output.find("NOTIFY: HB1: balancing at 2 nodes\n"));
  std::vector<cplx> m = n.values("m.Vb");
  ASSERT_EQ(5u, m.size());
  for (int s = 0; s < 8; s++) {
    double v = m[0].real();
    for (int j = 1; j < 5; j++) v += (m[j] * std::polar(1.0, two_pi * j * s / 8)).real();
    EXPECT_NEAR(nodeVoltage(1e-3, 2e-4, G, u * std::cos(two_pi * s / 8)), v, 1e-5) << s;
  }
}

// The atan branch balanced against 1k from the 1 mV source, its root near v0 = 2 V: Newton's steps
// from the operating point (0 V: the branch has no DC stage) swing between about +-1.6 kV for good,
// or reach voltages where the branch has no value or where the system is singular; each way the
// iteration starts again with its steps limited and balances at the root.
TEST(HbNonlinear, AWanderingIterationBalancesWithLimitedSteps) {
  const struct {
    double bound;
    bool flat;
    const char* warning;
  } rows[] = {
      {HUGE_VAL, false, "WARNING: HB1: no convergence after 150 iterations, balancing again from "
                        "the operating point with limited steps\n"},
      {100, false, "WARNING: HB1: a device without a value after 3 iterations, balancing again "
                   "from the operating point with limited steps\n"},
      {100, true, "WARNING: HB1: a singular Jacobian after 3 iterations, balancing again from "
                  "the operating point with limited steps\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.warning);
    hb_net n({{"n", 2}});
    drive(n, 1e-3, 1e3, 0);
    if (r.flat) {
      // two in series: the node between them has no other tie
      n.insert(new atanBranch(1, 1, 0.05, r.bound, true), "x", "m");
      n.insert(new atanBranch(1, 1, 0.05, r.bound, true), "m", "gnd");
    } else {
      n.insert(new atanBranch(1, 2, 0.1, r.bound), "x", "gnd");
    }
    n.run();
    ASSERT_EQ(0, n.status) << n.error;
    EXPECT_NE(std::string::npos, n.error.find(r.warning)) << n.error;
    EXPECT_NE(std::string::npos, n.output.find("HB1: convergence reached after "));
    EXPECT_EQ(nullptr, tevo::estack.top());
    std::vector<cplx> x = n.values("x.Vb");
    ASSERT_EQ(3u, x.size());
    // the DC at the root of v / 1k + atan((v - 2) / w) = 0 (w 0.1 V: the two flat branches in
    // series are one of 0.1 V), the fundamental 1 mV over 1k against the branch's slope there
    const double w = 0.1;
    double v = 2;
    for (int k = 0; k < 50; k++) {
      double x0 = (v - 2) / w;
      v -= (v / 1e3 + std::atan(x0)) / (1e-3 + 1 / w / (1 + x0 * x0));
    }
    const double g = 1 / w / (1 + (v - 2) * (v - 2) / (w * w));
    expectNear(x[0], v, 1e-9, "DC");
    expectNear(x[1], 1e-3 * 1e-3 / (1e-3 + g), 1e-12, "fundamental");
  }
}

// A power source sqrt(8 P Z) behind Z drives the cubic branch like a 4 V sine (the cosine of the
// rows above a quarter period later) behind 1k: straight across it, behind a resistor, and beside
// a port (a source of 0 V behind 1k, which loads the node like a second 1 mS branch).
TEST(HbNonlinear, PowerSourceDrivesThroughItsImpedance) {
  struct row_t {
    const char* what;
    double Z, P;
    bool resistor, port;
    double a;  // the linear part of the branch the node sees
  } rows[] = {
      {"straight across", 1e3, 2e-3, false, false, 1e-3},
      {"behind a resistor", 500, 4e-3, true, false, 1e-3},
      {"beside a port", 1e3, 2e-3, false, true, 2e-3},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    hb_net n({{"n", 4}, {"reltol", 1e-9}, {"vabstol", 1e-12}});
    n.add<tevo::pac>("P1", r.resistor ? "p" : "x", "gnd",
                     {{"Z", r.Z}, {"P", r.P}, {"f", 1e3}, {"Num", 1}});
    if (r.resistor) n.add<tevo::resistor>("R1", "p", "x", {{"R", 500}});
    if (r.port) {
      n.add<tevo::vac>("V1", "y", "gnd", {{"U", 0}, {"f", 1e3}});
      n.add<tevo::resistor>("R2", "y", "x", {{"R", 1e3}});
    }
    n.insert(new branch(1e-3, 2e-4, 0), "x", "gnd");
    n.run();
    ASSERT_EQ(0, n.status) << n.error;
    EXPECT_EQ("", n.error);
    EXPECT_NE(std::string::npos, n.output.find("NOTIFY: HB1: balancing at 1 nodes\n"));
    std::vector<cplx> x = n.values("x.Vb"), want = cubicSpectrum(r.a, 2e-4, 4, 8, -two_pi / 4);
    ASSERT_EQ(want.size(), x.size());
    for (size_t j = 0; j < x.size(); j++)
      expectNear(x[j], want[j], 1e-9 * 4, "harmonic " + std::to_string(j));
  }
}

// With charges on both sides of the node there is no closed form; instead the saved spectrum,
// read back as v(t) = Re(sum X_j exp(j*w_j*t)), must satisfy Kirchhoff's current law at every
// time sample by the branch laws: (u - v)/R = a*v + b*v^3 + (c + C2)*dv/dt. A sign slip between
// the transforms and the frequency-domain stamps breaks it at once.
TEST(HbNonlinear, CubicWithChargesMeetsKirchhoffAtEverySample) {
  const double a = 1e-3, b = 2e-4, c = 100e-9, C2 = 50e-9, u = 4, f = 1e3, G = 1e-3;
  const int H = 4, N = 2 * H;
  hb_net n({{"n", H}, {"reltol", 1e-9}, {"vabstol", 1e-12}});
  drive(n, u, f, 0);
  n.add<tevo::capacitor>("C2", "x", "gnd", {{"C", C2}});
  n.insert(new branch(a, b, c), "x", "gnd");
  n.run();
  ASSERT_EQ(0, n.status) << n.error;
  std::vector<cplx> x = n.values("x.Vb");
  ASSERT_EQ((size_t)H + 1, x.size());
  EXPECT_NEAR(0.0, std::abs(x[0]) + std::abs(x[2]) + std::abs(x[4]), 1e-9);  // odd symmetry
  EXPECT_GT(std::abs(x[3]), 1e-2 * std::abs(x[1]));
  const double w = two_pi * f;
  for (int s = 0; s < N; s++) {
    double t = s / (N * f), v = x[0].real(), dv = 0;
    for (int j = 1; j < H; j++) {
      cplx e = std::polar(1.0, j * w * t);
      v += (x[j] * e).real();
      dv += (cplx(0, j * w) * x[j] * e).real();
    }
    double lhs = G * (u * std::cos(w * t) - v), rhs = a * v + b * v * v * v + (c + C2) * dv;
    EXPECT_NEAR(lhs, rhs, 1e-12) << "sample " << s;
  }
}

TEST(HbNonlinear, IterationLimitIsReportedAndTheLastIterateSaved) {
  hb_net n({{"n", 4}, {"MaxIter", 2}});
  drive(n, 4, 1e3, 0);
  n.insert(new branch(1e-3, 2e-4, 0), "x", "gnd");
  n.run();
  EXPECT_NE(0, n.status);
  // every attempt of the start counts, and together they take eight times MaxIter
  EXPECT_NE(std::string::npos, n.error.find("HB1: no convergence after 16 iterations\n"))
      << n.error;
  EXPECT_NE(std::string::npos,
            n.error.find("exception stack\n  002: no convergence in HB1 analysis after 16 "
                         "iterations\n"));
  // the failure's last line names the analysis, as every failed analysis's does
  const std::string failed = "ERROR: HB1: harmonic balance analysis failed\n";
  EXPECT_EQ(n.error.size() - failed.size(), n.error.rfind(failed)) << n.error;
  EXPECT_EQ(nullptr, tevo::estack.top());
  EXPECT_EQ(5u, n.values("x.Vb").size());
  EXPECT_EQ(5u, n.values("in.Vb").size());
  EXPECT_NE(nullptr, n.data->findDependency("hbfrequency"));
}

// A repeated solve starts from the voltages of the one before: balanced again at once.
TEST(HbNonlinear, RepeatedSolveStartsFromThePreviousVoltages) {
  hb_net n({{"n", 4}});
  drive(n, 4, 1e3, 0);
  n.insert(new branch(1e-3, 2e-4, 0), "x", "gnd");
  n.run();
  ASSERT_EQ(0, n.status) << n.error;
  EXPECT_EQ(std::string::npos, n.output.find("convergence reached after 2 iterations"));
  std::vector<cplx> first = n.values("x.Vb");
  n.run();
  EXPECT_EQ(0, n.status) << n.error;
  EXPECT_NE(std::string::npos, n.output.find("HB1: convergence reached after 2 iterations\n"));
  std::vector<cplx> second = n.values("x.Vb");
  ASSERT_EQ(first.size(), second.size());
  for (size_t j = 0; j < first.size(); j++) expectNear(second[j], first[j], 1e-6, "second run");
}

// A source frequency that is no number, infinite or negative (a value a program sets, which no
// netlist check sees) is refused naming the source, before any grid is made of it.
TEST(HbNonlinear, FrequenciesThatAreNoFrequenciesAreRefused) {
  const struct {
    double f;
    const char* shown;
  } rows[] = {{std::nan(""), "nan"}, {HUGE_VAL, "inf"}, {-1, "-1"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.shown);
    hb_net n({{"n", 2}});
    drive(n, 1, r.f, 0);
    n.insert(new branch(1e-3, 2e-4, 0), "x", "gnd");
    n.run();
    EXPECT_NE(0, n.status);
    EXPECT_NE(std::string::npos,
              n.error.find("ERROR: HB1: the frequency of source `V1' (" + std::string(r.shown) +
                           " Hz) is not a finite positive number\n"))
        << n.error;
    EXPECT_TRUE(n.values("x.Vb").empty());
  }
}

// A nonlinear circuit on a source's own node (a cosine): that node is driven, not balanced. The
// cubic lies between the source and x, x is loaded by 1k; at every sample the branch voltage w
// solves b w^3 + (a + G) w = G u, so x carries the source's spectrum less that of w.
TEST(HbNonlinear, ANodeOfASourceIsDrivenNotBalanced) {
  hb_net n({{"n", 4}, {"reltol", 1e-9}, {"vabstol", 1e-12}});
  n.add<tevo::vac>("V1", "in", "gnd", {{"U", 4}, {"f", 1e3}, {"Phase", 90}});
  n.add<tevo::resistor>("R1", "x", "gnd", {{"R", 1e3}});
  n.insert(new branch(1e-3, 2e-4, 0), "in", "x");
  n.run();
  ASSERT_EQ(0, n.status) << n.error;
  EXPECT_EQ("", n.error);
  EXPECT_NE(std::string::npos, n.output.find("NOTIFY: HB1: balancing at 1 nodes\n"));
  std::vector<cplx> w = cubicSpectrum(1e-3, 2e-4, 4, 8), x = n.values("x.Vb");
  ASSERT_EQ(w.size(), x.size());
  for (size_t j = 0; j < x.size(); j++)
    expectNear(x[j], (j == 1 ? 4.0 : 0.0) - w[j], 4e-9, "harmonic " + std::to_string(j));
  expectNear(n.values("in.Vb")[1], 4.0, 1e-12, "the source");
}

// A source between two balanced nodes would fix a difference of two unknowns: refused.
TEST(HbNonlinear, ASourceBetweenBalancedNodesIsRefused) {
  hb_net n({{"n", 2}});
  n.add<tevo::vac>("V1", "x", "y", {{"U", 1}, {"f", 1e3}});
  n.insert(new branch(1e-3, 2e-4, 0), "x", "gnd");
  n.insert(new branch(1e-3, 2e-4, 0), "y", "gnd");
  n.run();
  EXPECT_NE(0, n.status);
  EXPECT_EQ("ERROR: HB1: source `V1' lies between nonlinear nodes only and fixes neither of "
            "them, which harmonic balance cannot balance\n",
            n.error);
}

// A branch whose current is not a number never balances.
TEST(HbNonlinear, ValuesThatAreNoNumbersNeverBalance) {
  hb_net n({{"n", 2}, {"MaxIter", 5}});
  drive(n, 1, 1e3, 0);
  n.insert(new branch(NAN, 0, 0), "x", "gnd");
  n.run();
  EXPECT_NE(0, n.status);
  // the Newton iteration, its limited steps and the first stage of the stepping, 5 each
  EXPECT_NE(std::string::npos, n.error.find("HB1: no convergence after 15 iterations\n"))
      << n.error;
  EXPECT_EQ(std::string::npos, n.output.find("convergence reached"));
}

// A start where the branch has no value, or where the system is singular (two flat branches in
// series hold the node between them by nothing), is no wandering iteration: a limited step begins
// from the same system, and stepping the excitations up from zero cannot help either, as the
// bias alone has the same fault (the branch has no value at 0 V whatever the drive, the node
// between the flat branches is held by nothing). None of it is announced. The atan branch's root
// lies 2 V from the start of 0 V, beyond its bound of 1 V.
TEST(HbNonlinear, AStartWithoutAValueIsNotBalancedAgain) {
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "singular" : "no value");
    hb_net n({{"n", 2}});
    drive(n, 1e-3, 1e3, 0);
    if (flat) {
      n.insert(new atanBranch(1, 2, 0.05, 1, true), "x", "m");
      n.insert(new atanBranch(1, 2, 0.05, 1, true), "m", "gnd");
    } else {
      n.insert(new atanBranch(1, 2, 0.1, 1), "x", "gnd");
    }
    n.run();
    EXPECT_NE(0, n.status);
    EXPECT_EQ(std::string::npos, n.error.find("balancing again")) << n.error;
    EXPECT_EQ(std::string::npos, n.error.find("stepping the excitations")) << n.error;
    EXPECT_EQ(std::string::npos, n.output.find("convergence reached"));
    EXPECT_NE(std::string::npos, n.error.find("ERROR: HB1: harmonic balance analysis failed\n"));
  }
}

struct tone {
  double U, f, phase;  // volts, hertz, degrees
};

// Tones in series, through 1k into the cubic branch with its charge. The saved spectrum, read
// back at every point of the grid of phases theta (2 * H per tone) as
// v = sum_j Re(X_j exp(j h.theta)) with the harmonics h of entry j, meets Kirchhoff's current
// law there by the branch laws: G (u - v) = a v + b v^3 + c dv/dt, with
// dv/dt = sum_j Re(j w_j X_j exp(j h.theta)). The entries are the non-negative ones of the grid
// in its order, the first tone's harmonic varying fastest; with f2 / f1 = 1.7 the edge of the
// grid holds aliases of both kinds (a twin of negative and one of positive frequency).
TEST(HbNonlinear, TonesMeetKirchhoffAtEveryPointOfTheGrid) {
  const double a = 1e-3, b = 2e-4, c = 100e-9, G = 1e-3;
  const struct {
    const char* what;
    std::vector<tone> tones;
    int H;
  } rows[] = {
      {"two tones", {{2, 1e3, 20}, {1.5, 1.7e3, -70}}, 4},
      {"three tones", {{2, 1e3, 20}, {1.5, 1.7e3, -70}, {1, 2.3e3, 110}}, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const int F = (int)r.tones.size(), L = 2 * r.H;
    hb_net n({{"n", r.H}, {"reltol", 1e-9}, {"vabstol", 1e-12}});
    for (int k = 0; k < F; k++) {
      std::string name = "V" + std::to_string(k + 1);
      std::string from = k == 0 ? "in" : "m" + std::to_string(k);
      std::string to = k == F - 1 ? "gnd" : "m" + std::to_string(k + 1);
      const tone& t = r.tones[k];
      // the cosine at the tone's phase: the source's sine 90 degrees ahead
      n.add<tevo::vac>(name.c_str(), from.c_str(), to.c_str(),
                       {{"U", t.U}, {"f", t.f}, {"Phase", t.phase + 90}});
    }
    n.add<tevo::resistor>("R1", "in", "x", {{"R", 1e3}});
    n.insert(new branch(a, b, c), "x", "gnd");
    n.run();
    ASSERT_EQ(0, n.status) << n.error;
    EXPECT_EQ("", n.error);
    EXPECT_NE(std::string::npos, n.output.find("NOTIFY: HB1: balancing at 1 nodes\n"));

    // The grid in its order: point m has the digits h_k (base L, the first tone's lowest), a
    // digit above H standing for h_k - L; its frequency summed as the analysis sums it.
    int points = 1;
    for (int k = 0; k < F; k++) points *= L;
    std::vector<std::vector<int>> harmonics;
    std::vector<double> frequencies;
    for (int m = 0; m < points; m++) {
      std::vector<int> h;
      double f = 0;
      for (int k = 0, rest = m; k < F; k++, rest /= L) {
        h.push_back(rest % L > r.H ? rest % L - L : rest % L);
        f = h.back() * r.tones[k].f + f;
      }
      if (f >= 0) {
        harmonics.push_back(h);
        frequencies.push_back(f);
      }
    }
    tevo::vector* f = n.data->findDependency("hbfrequency");
    ASSERT_NE(nullptr, f);
    std::vector<double> saved;
    for (int i = 0; i < f->getSize(); i++) saved.push_back(f->get(i).real());
    EXPECT_EQ(frequencies, saved);
    std::vector<cplx> x = n.values("x.Vb");
    ASSERT_EQ(harmonics.size(), x.size());

    double im3 = 0;
    for (int s = 0; s < points; s++) {
      std::vector<double> theta;
      double u = 0;
      for (int k = 0, rest = s; k < F; k++, rest /= L) {
        theta.push_back(two_pi * (rest % L) / L);
        const tone& t = r.tones[k];
        u += t.U * std::cos(theta.back() + t.phase * two_pi / 360);
      }
      double v = 0, dv = 0;
      for (std::size_t j = 0; j < x.size(); j++) {
        double phase = 0;
        for (int k = 0; k < F; k++) phase += harmonics[j][k] * theta[k];
        cplx e = std::polar(1.0, phase);
        v += (x[j] * e).real();
        dv += (cplx(0, two_pi * frequencies[j]) * x[j] * e).real();
        if (harmonics[j][0] == 2 && harmonics[j][1] == -1 && (F < 3 || harmonics[j][2] == 0))
          im3 = std::abs(x[j]);
      }
      EXPECT_NEAR(G * (u - v), a * v + b * v * v * v + c * dv, 1e-12) << "sample " << s;
    }
    EXPECT_GT(im3, 1e-2);  // the tones do mix
  }
}

// Nodes of nonlinear circuits that the linear part holds at some frequency: a choke from a DC
// source (the collector bias of an RF stage) holds its node at 0 Hz, an inductor between two
// diodes ties their nodes there, and an ideal amplifier holds its output at every frequency.
// Each is balanced against its twin, where 1 uOhm in series with the tie leaves every
// admittance finite (and balances to the rounding of its 1e6 S), and the held node takes the
// voltage the linear part gives it.
TEST(HbNonlinear, NodesTheLinearPartHoldsTakeItsVoltage) {
  const std::string diode = " Is=\"1e-14\" N=\"1\" M=\"0.5\" Vj=\"0.7\" Cj0=\"10p\"\n";
  const std::string drive = "Vdc:V0 s0 gnd U=\"0.6\"\nVac:V1 in s0 U=\"0.1\" f=\"1M\"\n"
                            "R:R1 in a R=\"1k\"\nDiode:D1 gnd a" + diode;
  const std::string load = "Diode:D2 gnd k" + diode + "R:R2 k gnd R=\"1k\"\n";
  const struct {
    const char* what;
    std::string tie, twin;  // from the node a to the node k
    // what the linear part gives a held node: at 0 Hz the choke's source, at every frequency
    // the amplifier's -1 times its input
    double choke, gain;
  } rows[] = {
      {"a choke from a DC source", "Vdc:VCC k gnd U=\"0.65\"\nL:L1 k a L=\"1m\"\n",
       "Vdc:VCC k gnd U=\"0.65\"\nR:RT k t R=\"1u\"\nL:L1 t a L=\"1m\"\n", 0.65, 0},
      {"an inductor between two diodes", "L:L1 a k L=\"1m\"\n" + load,
       "R:RT a t R=\"1u\"\nL:L1 t k L=\"1m\"\n" + load, 0, 0},
      {"an ideal amplifier's output", "VCVS:E1 a k gnd gnd G=\"-1\" T=\"0\"\n" + load,
       "VCVS:E1 a t gnd gnd G=\"-1\" T=\"0\"\nR:RT t k R=\"1u\"\n" + load, 0, -1},
  };
  const std::string hb = ".HB:HB1 n=\"4\" reltol=\"1e-9\" vabstol=\"1e-12\"\n";
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    tevo_test::netlist_run held, twin;
    ASSERT_TRUE(held.run(drive + r.tie + hb)) << held.error();
    ASSERT_EQ(0, held.status()) << held.error();
    EXPECT_EQ("", held.error());
    ASSERT_TRUE(twin.run(drive + r.twin + hb)) << twin.error();
    ASSERT_EQ(0, twin.status()) << twin.error();
    tevo::vector* a = held.find("a.Vb");
    tevo::vector* k = held.find("k.Vb");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, k);
    for (const char* node : {"a", "k"}) {
      SCOPED_TRACE(node);
      tevo::vector* x = held.find(std::string(node) + ".Vb");
      tevo::vector* y = twin.find(std::string(node) + ".Vb");
      ASSERT_NE(nullptr, y);
      ASSERT_EQ(5, x->getSize());
      ASSERT_EQ(5, y->getSize());
      for (int j = 0; j < 5; j++)
        expectNear(x->get(j), y->get(j), 1e-7, "harmonic " + std::to_string(j));
    }
    if (r.choke != 0) {
      EXPECT_NEAR(r.choke, a->get(0).real(), 1e-15);
    }
    if (r.gain != 0) {
      for (int j = 0; j < 5; j++)
        expectNear(k->get(j), r.gain * a->get(j), 1e-15, "harmonic " + std::to_string(j));
    }
  }
}

// Nodes that only nonlinear circuits touch have no equation in the linear network: the last
// solve must take their balanced voltages. Without charges the circuits have no memory, so every
// node's spectrum is that of the DC solutions at the source's samples. The rows: an unloaded
// logic level; a chain through two diodes into a logic level of 0 V (1 ohm to ground) with a
// third diode's cathode left open, the nodes a, b and c touched by the devices alone.
TEST(HbNonlinear, NodesOfNonlinearCircuitsAloneTakeTheirBalancedVoltages) {
  const std::string diode = " Is=\"1e-14\" N=\"1\" M=\"0.5\" Vj=\"0.7\" Cj0=\"0\"\n";
  const struct {
    const char* what;
    std::string circuit;  // driven by V1 from m to ground
    double u;             // V1's amplitude, none when 0
    std::vector<std::string> nodes;
  } rows[] = {
      {"an unloaded logic level", "logic_1:L1 out LEVEL=\"2.5\"\n", 0, {"out"}},
      {"diodes between nodes of nonlinear circuits",
       "Vdc:V2 in m U=\"0.9\"\nDiode:D0 a in" + diode + "Diode:D1 b a" + diode +
           "logic_0:L0 b LEVEL=\"0\"\nDiode:D2 c b" + diode,
       0.3, {"a", "b", "c"}},
  };
  const int H = 4, N = 2 * H;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<std::vector<double>> samples(r.nodes.size());
    for (int t = 0; t < N; t++) {
      char source[80];
      std::snprintf(source, sizeof source, "Vdc:V1 m gnd U=\"%.17g\"\n",
                    r.u * std::cos(two_pi * t / N));
      tevo_test::netlist_run dc;
      ASSERT_TRUE(dc.run(r.circuit + (r.u != 0 ? source : "") + ".DC:DC1\n")) << dc.error();
      ASSERT_EQ(0, dc.status()) << dc.error();
      for (std::size_t k = 0; k < r.nodes.size(); k++) {
        std::vector<double> v = dc.real(r.nodes[k] + ".V");
        ASSERT_EQ(1u, v.size());
        samples[k].push_back(v[0]);
      }
    }
    tevo_test::netlist_run hb;
    std::string source =
        "Vac:V1 m gnd U=\"" + std::to_string(r.u) + "\" f=\"1k\" Phase=\"90\"\n";
    ASSERT_TRUE(hb.run(r.circuit + (r.u != 0 ? source : "") + ".HB:HB1 n=\"" +
                       std::to_string(H) + "\" f=\"1k\" reltol=\"1e-9\" vabstol=\"1e-12\"\n"))
        << hb.error();
    ASSERT_EQ(0, hb.status()) << hb.error();
    EXPECT_EQ("", hb.error());
    for (std::size_t k = 0; k < r.nodes.size(); k++) {
      SCOPED_TRACE(r.nodes[k]);
      tevo::vector* x = hb.find(r.nodes[k] + ".Vb");
      ASSERT_NE(nullptr, x);
      ASSERT_EQ(H + 1, x->getSize());
      for (int j = 0; j <= H; j++) {
        cplx want = 0;
        for (int t = 0; t < N; t++) want += samples[k][t] * std::polar(1.0, -two_pi * j * t / N);
        want *= (j == 0 || j == H ? 1.0 : 2.0) / N;
        expectNear(x->get(j), want, 1e-10, "harmonic " + std::to_string(j));
      }
    }
  }
}

} // namespace
