// Test-only circuits for the nodal solver tests (a resistor, a DC voltage source, a DC current
// source, an exponential diode, one that records its evaluations, a current that spoils a run of
// gMin stepping, a conductor that stamps a wrong slope, one that turns its slope at the same
// voltage, a gate whose inputs only sense), a small DC-style solver
// around tevo::nasolver<double> that exposes its members, and a capture of the error stream.
// Units: ohms, volts, amperes.
#ifndef TEVO_TESTS_NASOLVER_CIRCUITS_H
#define TEVO_TESTS_NASOLVER_CIRCUITS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuit.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "solvers/nasolver.h"
#include "circuit/net.h"

namespace tevo {
namespace natest {

class resistor : public circuit {
public:
  resistor(const std::string& name, const std::string& a, const std::string& b, double r)
      : circuit(2), g(1.0 / r) {
    setName(name);
    setNode(0, a);
    setNode(1, b);
  }
  void initDC() override {
    allocMatrixMNA();
    stamp();
  }
  void initAC() override { initDC(); }
  void stamp() {
    setY(0, 0, +g);
    setY(1, 1, +g);
    setY(0, 1, -g);
    setY(1, 0, -g);
  }
  double g;
};

// u volts from port 0 (+) to port 1 (-), scaled by the net's source factor.
class vsource : public circuit {
public:
  vsource(const std::string& name, const std::string& p, const std::string& n, double u)
      : circuit(2), u(u) {
    setName(name);
    setNode(0, p);
    setNode(1, n);
    setVoltageSources(1);
    setVSource(true);
  }
  void initDC() override {
    allocMatrixMNA();
    voltageSource(0, 0, 1, u);
  }
  void initAC() override { initDC(); }
  void calcDC() override { setE(0, u * getNet()->getSrcFactor()); }
  double u;
};

// i amperes driven out of port 1 through the external circuit into port 0.
class isource : public circuit {
public:
  isource(const std::string& name, const std::string& p, const std::string& n, double i)
      : circuit(2), i(i) {
    setName(name);
    setNode(0, p);
    setNode(1, n);
    setISource(true);
  }
  void initDC() override { allocMatrixMNA(); }
  void calcDC() override {
    double f = getNet()->getSrcFactor();
    setI(0, -i * f);
    setI(1, +i * f);
  }
  double i;
};

// A two-terminal branch's stamp: the current leaving port 0 has the slopes byA and byB by the
// voltages of ports 0 and 1, and the rest ieq; port 1 takes the opposite.
class branch : public circuit {
public:
  using circuit::circuit;
  // A nonlinear two-terminal branch from a to b.
  branch(const std::string& name, const std::string& a, const std::string& b) : circuit(2) {
    setName(name);
    setNode(0, a);
    setNode(1, b);
    setNonLinear(true);
  }
  void initDC() override { allocMatrixMNA(); }

protected:
  void stampBranch(double byA, double byB, double ieq) {
    setY(0, 0, +byA);
    setY(0, 1, +byB);
    setY(1, 0, -byA);
    setY(1, 1, -byB);
    setI(0, -ieq);
    setI(1, +ieq);
  }
};

// Is (exp(V/Vt) - 1) from anode (port 0) to cathode (port 1), at 300 K, with the usual junction
// voltage limiting (a first large step lands on the critical voltage) so that plain Newton steps
// converge from 0 V.
class diode : public branch {
public:
  static constexpr double Is = 1e-14;
  static constexpr double Vt = 1.380649e-23 * 300.0 / 1.602176634e-19;

  diode(const std::string& name, const std::string& a, const std::string& c) : branch(2) {
    setName(name);
    setNode(0, a);
    setNode(1, c);
    setNonLinear(true);
  }
  void initDC() override {
    allocMatrixMNA();
    vold = NAN;
  }
  void restartDC() override { vold = NAN; }
  void calcDC() override {
    double vd = limit(getV(0).real() - getV(1).real());
    vold = vd;
    double e = std::exp(vd / Vt);
    double id = Is * (e - 1.0), gd = Is / Vt * e;
    stampBranch(gd, -gd, id - gd * vd);
  }
  double limit(double vnew) const {
    double vcrit = Vt * std::log(Vt / (std::sqrt(2.0) * Is));
    if (vnew > vcrit && std::fabs(vnew - vold) > 2 * Vt) {
      if (vold > 0) {
        double arg = 1 + (vnew - vold) / Vt;
        return arg > 0 ? vold + Vt * std::log(arg) : vcrit;
      }
      return vcrit;
    }
    return vnew;
  }
  double vold = NAN;  // none yet: the first evaluation is not limited
};

// The diode, keeping the voltage at each evaluation and the voltage its limiting took there.
class recordingDiode : public diode {
public:
  using diode::diode;
  struct evaluation {
    double at, taken;
  };
  void calcDC() override {
    const double at = getV(0).real() - getV(1).real();
    diode::calcDC();
    seen.push_back({at, vold});
  }
  static double vcrit() { return Vt * std::log(Vt / (std::sqrt(2.0) * Is)); }
  std::vector<evaluation> seen;
};

// A current out of port 0 to ground that, through its first `pulls` evaluations where `when`
// holds (gMin 0, say), toggles between `amps` and 2 `amps`, as a Newton run that jumps onto a
// hard stretch of a continuation's path wanders; 0 otherwise.
class jolt : public circuit {
public:
  jolt(const std::string& name, const std::string& a, std::function<bool()> when, double amps,
       int pulls)
      : circuit(2), pulls(pulls), when(std::move(when)), amps(amps) {
    setName(name);
    setNode(0, a);
    setNode(1, "gnd");
    setISource(true);
  }
  void initDC() override { allocMatrixMNA(); }
  void calcDC() override {
    double i = 0;
    if (done < pulls && when()) {
      if (first < 0) first = calls;
      i = done++ % 2 ? 2 * amps : amps;
    }
    setI(0, -i);
    setI(1, +i);
    calls++;
  }
  const int pulls;
  int first = -1;  // the evaluation at which the pulls began

private:
  std::function<bool()> when;
  double amps;
  int calls = 0, done = 0;
};

// A conductor of 1/r siemens from port 0 to port 1 that stamps `claimed` siemens instead, with
// the equivalent current that keeps its stamp true at the present voltage, as a device does whose
// linearisation misses its neighbourhood: each Newton step goes only a sliver of the way, and the
// steps pass the step test long before the node balances. Its current is zero at `balance` volts.
class overclaim : public branch {
public:
  overclaim(const std::string& name, const std::string& a, const std::string& b, double r,
            double claimed, double balance = 0)
      : branch(name, a, b), g(1.0 / r), claimed(claimed), balance(balance) {}
  void calcDC() override {
    double v = getV(0).real() - getV(1).real();
    stampBranch(claimed, -claimed, g * (v - balance) - claimed * v);
  }
  double g, claimed, balance;
};

// A conductor of g siemens from port 0 to port 1 that stamps its slope g and twice that in turn,
// each with the equivalent current that keeps its stamp true at the present voltage, as a
// channel about vds = 0 takes its drain and source in turn; where `reports`, it says so
// (circuit::setTurned). At the balance the Newton step is 0 whichever it stamps, while its
// equivalent current moves from 0 to -g v and back.
class turncoat : public branch {
public:
  turncoat(const std::string& name, const std::string& a, const std::string& b, double g,
           bool reports)
      : branch(name, a, b), g(g), reports(reports) {}
  void calcDC() override {
    const double v = getV(0).real() - getV(1).real(), slope = turns++ % 2 ? 2 * g : g;
    stampBranch(slope, -slope, g * v - slope * v);
    setTurned(reports && turns > 1);
  }
  double g;
  bool reports;
  int turns = 0;
};

// A conductor of g siemens from port 0 to port 1, its current zero at 0 volts across it, as a
// channel at vds = 0 between two nodes at one voltage. Away from the balance it stamps 1.1 g, as
// a device that overestimates its slope; within a microvolt of it, as a channel that takes its
// drain and source in turn, it stamps g / 2 and says that it turned (where `reports`): on a node
// that nothing else holds, each step then overshoots the balance as far as it started from,
// and the iterates circle it, from -e to +e and back, while the node misses by g e.
class circler : public branch {
public:
  circler(const std::string& name, const std::string& a, const std::string& b, double g,
          bool reports)
      : branch(name, a, b), g(g), reports(reports) {}
  void calcDC() override {
    const double v = getV(0).real() - getV(1).real();
    const bool near = std::abs(v) < 1e-6;
    const double slope = near ? g / 2 : 1.1 * g;
    stampBranch(slope, -slope, g * v - slope * v);
    setTurned(reports && near);
    if (near) circled++;
  }
  double g;
  bool reports;
  int circled = 0;  // evaluations within the microvolt
};

// A gate's output at port 0, a voltage source to ground of tanh(sum of the voltages at the
// other ports) volts, linearised about the latest input voltages: its inputs only sense, and a
// node that reaches nothing else has no equation of its own.
class sensingGate : public circuit {
public:
  sensingGate(const std::string& name, const std::string& out, int inputs) : circuit(inputs + 1) {
    setName(name);
    setNode(0, out);
    for (int i = 1; i <= inputs; i++) setNode(i, "in" + std::to_string(i));
    setVoltageSources(1);
    setNonLinear(true);
  }
  void initDC() override {
    allocMatrixMNA();
    setB(0, 0, 1);
    setC(0, 0, -1);
  }
  void calcDC() override {
    double u = 0;
    for (int i = 1; i < getSize(); i++) u += getV(i).real();
    const double v = std::tanh(u - 1), slope = 1 - v * v;
    for (int i = 1; i < getSize(); i++) setC(0, i, slope);
    setE(0, slope * u - v);
  }
};

// A device whose terminal a reaches its internal node n through a conductance that grows with
// V(n), as a bias-dependent gate resistance does: from a into n it passes
// g (V(a) - V(n)) (1 + k V(n)^2), and nothing else reaches n, which balances at V(a). Loaded by G
// to ground, n balances where G = g (1 - v)(1 + k v^2) / v for V(a) = 1 V: with k = 1000 that
// curve turns back at v = 0.033, G = 61 g, and the balance leaps from there to about 0.9 V.
// n is marked as tied to its terminal (node::setTied) where the device says so.
class foldingInternal : public branch {
public:
  foldingInternal(const std::string& name, const std::string& a, double g, double k, bool tied)
      : branch(2), g(g), k(k), tied(tied) {
    setName(name);
    setNode(0, a);
    setNonLinear(true);
  }
  void initDC() override {
    allocMatrixMNA();
    setInternalNode(1, "n");
    getNode(1)->setTied(tied);
  }
  void calcDC() override {
    const double va = getV(0).real(), vn = getV(1).real(), u = va - vn, f = 1 + k * vn * vn;
    const double i = g * u * f, byA = g * f, byN = -g * f + 2 * g * k * u * vn;
    stampBranch(byA, byN, i - (byA * va + byN * vn));
    if (evaluations++ > 1) lowest = std::min(lowest, vn);
  }
  double g, k;
  bool tied;  // n marked as tied to a
  int evaluations = 0;
  double lowest = HUGE_VAL;  // V(n) from the third evaluation on, when a has its voltage
};

// The voltage across the diode in series with r ohms from u volts, by bisection.
inline double diodeVoltage(double u, double r) {
  double lo = 0, hi = u;
  for (int i = 0; i < 200; i++) {
    double m = (lo + hi) / 2;
    double f = (u - m) / r - diode::Is * (std::exp(m / diode::Vt) - 1);
    (f > 0 ? lo : hi) = m;
  }
  return lo;
}

// A real nodal solver with the DC analysis's tolerances and a calculation step of calcDC.
class solver : public nasolver<double> {
public:
  explicit solver(net* n, int maxIter = 150) : nasolver<double>("DC1") {
    setNet(n);
    setDescription("DC");
    addProperty("MaxIter", (double)maxIter);
    addProperty("reltol", 1e-3);
    addProperty("abstol", 1e-12);
    addProperty("vntol", 1e-6);
    residualTest = true;  // as the DC analysis
  }
  static void calc(solver* s) {
    for (circuit* c = s->getNet()->getRoot(); c; c = c->getNext()) c->calcDC();
  }
  // solve_pre with every circuit set up for DC and the step set.
  void prepare() {
    for (circuit* c = getNet()->getRoot(); c; c = c->getNext()) c->initDC();
    setCalculation(calc);
    solve_pre();
  }
  // One Newton run from zero with the given aid, as a DC analysis runs it.
  int newton(int aid) {
    prepare();
    convHelper = aid;
    applyNodeset(true);
    return solve_nonlinear();
  }
  double v(int r) const { return (*x)(r); }

  using nasolver<double>::x;
  using nasolver<double>::z;
  using nasolver<double>::A;
  using nasolver<double>::previousX;
  using nasolver<double>::previousZ;
  using nasolver<double>::convHelper;
  using nasolver<double>::gMin;
  using nasolver<double>::sourceFactor;
  using nasolver<double>::rebuildMatrix;
  using nasolver<double>::reltol;
  using nasolver<double>::abstol;
  using nasolver<double>::vntol;
  using nasolver<double>::stepFraction;
};

// Points the error stream at a temporary file for the lifetime of the object.
class capture {
public:
  capture() : file(std::tmpfile()), saved(file_error) { file_error = file; }
  ~capture() {
    file_error = saved;
    std::fclose(file);
  }
  std::string text() const {
    std::fflush(file);
    std::rewind(file);
    std::string s;
    for (int ch; (ch = std::fgetc(file)) != EOF;) s += (char)ch;
    return s;
  }

private:
  FILE* file;
  FILE* saved;
};

inline void clearStack() {
  while (estack.top()) estack.pop();
}

} // namespace natest
} // namespace tevo

#endif
