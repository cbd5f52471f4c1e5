// Test-only circuits for the DC and AC analysis tests: a resistor (with thermal noise at 290 K), a
// capacitor, a DC voltage source that follows the net's source factor, an AC voltage source and an
// exponential diode with junction-voltage limiting. They stamp through the circuit's helpers only.
// Ports: 0 positive (anode), 1 negative (cathode). Units: ohms, farads, volts, amperes, hertz.
#ifndef TEVO_TEST_DCAC_CIRCUITS_H
#define TEVO_TEST_DCAC_CIRCUITS_H

#include <cmath>
#include <complex>
#include <string>

#include "circuit/circuit.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "circuit/net.h"

namespace dcac_test {

using tevo::circuit;

// Two-terminal base: named, with its two nodes.
class twoport : public circuit {
public:
  twoport(const std::string& name, const std::string& pos, const std::string& neg) : circuit(2) {
    setName(name);
    setNode(0, pos);
    setNode(1, neg);
  }
};

// The four-entry pattern of a two-terminal admittance or noise matrix.
template <class Set> void stampPattern(Set set, std::complex<double> y) {
  set(0, 0, y);
  set(1, 1, y);
  set(0, 1, -y);
  set(1, 0, -y);
}

class resistor : public twoport {
public:
  resistor(const std::string& name, const std::string& a, const std::string& b, double r)
      : twoport(name, a, b), r(r) {}
  void initDC() override { stamp(); }
  void initAC() override { stamp(); }
  // Thermal noise current density normalised to kB * 290 K: 4 / R at 290 K.
  void calcNoiseAC(double) override {
    if (!noisy) return;
    stampPattern([this](int i, int j, std::complex<double> z) { setN(i, j, z); }, 4.0 / r);
  }
  bool noisy = true;

private:
  void stamp() {
    allocMatrixMNA();
    stampPattern([this](int i, int j, std::complex<double> z) { setY(i, j, z); }, 1.0 / r);
  }
  double r;
};

class capacitor : public twoport {
public:
  capacitor(const std::string& name, const std::string& a, const std::string& b, double c)
      : twoport(name, a, b), c(c) {}
  void calcAC(double f) override {
    std::complex<double> y(0.0, 6.283185307179586 * f * c);
    stampPattern([this](int i, int j, std::complex<double> z) { setY(i, j, z); }, y);
  }

private:
  double c;
};

// An ideal voltage source of dc volts in DC (scaled by the net's source factor) and ac volts in
// AC; its current flows from port 0 through the source to port 1. Its voltage noise density sv
// (normalised to kB * 290 K) sits in the noise matrix's source row.
class vsource : public twoport {
public:
  vsource(const std::string& name, const std::string& a, const std::string& b, double dc,
          double ac)
      : twoport(name, a, b), dc(dc), ac(ac) {
    setVSource(true);
    setISource(false);
    setVoltageSources(1);
  }
  void initDC() override {
    allocMatrixMNA();
    voltageSource(0, 0, 1, dc);
  }
  void calcDC() override { setE(getVoltageSource(), dc * getNet()->getSrcFactor()); }
  void initAC() override {
    allocMatrixMNA();
    voltageSource(0, 0, 1, ac);
  }
  void calcNoiseAC(double) override { setN(2, 2, sv); }
  void setDc(double u) { dc = u; }
  double sv = 0;

private:
  double dc;
  double ac;
};

// Is * (exp(V / Vt) - 1) with Vt at 300.15 K (27 degrees Celsius); in AC its small-signal conductance at
// the operating point. Operating points "Vd" and "Id".
class diode : public twoport {
public:
  static constexpr double Vt = 300.15 * 8.617343326041431e-5;
  diode(const std::string& name, const std::string& a, const std::string& k, double is)
      : twoport(name, a, k), is(is) {
    setNonLinear(true);
  }
  void initDC() override { allocMatrixMNA(); }
  void restartDC() override { vlast = 0; }
  void calcDC() override {
    double v = limit(std::real(getV(0) - getV(1)));
    vlast = v;
    double e = std::exp(v / Vt);
    double id = is * (e - 1.0), gd = is / Vt * e;
    double ieq = id - gd * v;
    stampPattern([this](int i, int j, std::complex<double> z) { setY(i, j, z); }, gd);
    setI(0, -ieq);
    setI(1, +ieq);
  }
  void initAC() override {
    allocMatrixMNA();
    double gd = is / Vt * std::exp(getOperatingPoint("Vd") / Vt);
    stampPattern([this](int i, int j, std::complex<double> z) { setY(i, j, z); }, gd);
  }
  void calcOperatingPoints() override {
    double v = std::real(getV(0) - getV(1));
    setOperatingPoint("Vd", v);
    setOperatingPoint("Id", is * (std::exp(v / Vt) - 1.0));
  }
  void saveOperatingPoints() override { opsSaved++; }
  int opsSaved = 0;

private:
  // Keeps a forward step to the logarithm of its size, so exp() stays finite.
  double limit(double v) const {
    if (v > vlast + 2 * Vt && v > 0.5) return vlast + Vt * std::log1p((v - vlast) / Vt);
    return v;
  }
  double is;
  double vlast = 0;
};

// A diode that keeps its DC iteration from settling (a current injection of alternating sign)
// until it has been restarted `stubborn` times.
class stubborn_diode : public diode {
public:
  stubborn_diode(const std::string& name, const std::string& a, const std::string& k, double is,
                 int stubborn)
      : diode(name, a, k, is), stubborn(stubborn) {}
  void calcDC() override {
    diode::calcDC();
    if (stubborn <= 0) return;
    sign = -sign;
    addI(0, sign * 1e-3);
  }
  void restartDC() override {
    diode::restartDC();
    stubborn--;
  }

private:
  int stubborn;
  double sign = 1;
};

// A conductance that reports the system singular at row `row` while it is armed, as an equation
// solver would (code 4, the row in the data field).
class singular_reporter : public resistor {
public:
  singular_reporter(const std::string& name, const std::string& a, const std::string& b, int row)
      : resistor(name, a, b, 1e3), row(row) {}
  void calcDC() override { report(); }
  void calcAC(double) override { report(); }
  bool armed = true;

private:
  void report() {
    if (!armed) return;
    tevo::exception* e = new tevo::exception(4);
    e->setData(row);
    tevo::estack.push(e);
  }
  int row;
};

} // namespace dcac_test

#endif
