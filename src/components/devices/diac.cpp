// The diac's definition record and stage operations (conventions in diac.h).
#include "components/devices/diac.h"

#include <cmath>

#include "components/devices/device.h"

namespace tevo {

using namespace device;

namespace {

property_t required[] = {
    {"Ibo", PROP_REAL, {5e-05, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Vbo", PROP_REAL, {30, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
// Is and Temp admit their lower limits, 0 A and 0 K, where an emission voltage would become zero;
// readParameters tests for both.
property_t optional[] = {
    {"Cj0", PROP_REAL, {1e-11, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Is", PROP_REAL, {1e-10, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"N", PROP_REAL, {2, PROP_NO_STR}, {'[', 0.1, 100, ']', {nullptr}}},
    {"Ri", PROP_REAL, {10, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t diac::cirdef = {"Diac", 2, 0, 0, 1, required, optional};

diac::diac() : circuit(3) {
  type = kind::diac;
  setNonLinear(true);
}

void diac::readParameters() {
  Ibo = getPropertyDouble("Ibo");
  Vbo = getPropertyDouble("Vbo");
  Cj0 = getPropertyDouble("Cj0");
  Is = getPropertyDouble("Is");
  Ri = getPropertyDouble("Ri");
  double T = celsius2kelvin(getPropertyDouble("Temp"));
  UtOn = getPropertyDouble("N") * T * kBoverQ;
  // Chosen so that the off branch carries about Ibo at Vbo. With the defaults ln(5e-5 / 1e-10) =
  // 13.12 and UtOff = 30 / 13.12 = 2.29 V, while UtOn is only 2 * 300 K * kBoverQ = 0.052 V.
  UtOff = Vbo / std::log(Ibo / Is);
  // Written as a negated condition so that a value that is not a number is reported as well.
  if (!(Is > 0 && Is < Ibo))
    cannotWork(this, cirdef.type,
               "ln(Ibo / Is) needs Is above 0 and below Ibo (Is = %g A, Ibo = %g A)", Is, Ibo);
  else if (!(T > 0))
    cannotWork(this, cirdef.type, "a temperature of 0 K leaves the thermal voltage zero");
}

void diac::initDC() {
  UiStep = 0;
  allocMatrixMNA();
  setInternalNode(2, "int");
  readParameters();
}

void diac::calcDC() { calcTheModel(false); }

void diac::calcTheModel(bool init) {
  gi = 1 / Ri;
  double ui = std::fabs(init ? UiStep : (getV(0) - getV(2)).real());
  // Ibo / gi is the voltage Ibo drops across Ri: 5e-5 A * 10 Ohm = 0.5 mV with the defaults.
  bool on = ui > Ibo / gi;
  double Ut = on ? UtOn : UtOff;
  Ud = (getV(2) - getV(1)).real();
  double x = std::fabs(Ud) / Ut;
  // The exponential is taken of |Ud| and the sign is carried by Is, which makes the current odd in
  // Ud. The call also limits x to 80, so the conductance must be computed after it.
  Id = breakoverCurrent(x, Ud < 0 ? -Is : Is);
  gd = Is / Ut * std::exp(x);
  // The junction is stamped as the line I = gd U + Ieq through the present point. Its current
  // leaves node 2 and enters node 1, hence the signs below; Ri is linear and needs no source.
  double Ieq = Id - Ud * gd;
  setI(0, 0);
  setI(1, +Ieq);
  setI(2, -Ieq);
  setY(1, 1, gd);
  setY(2, 2, gd + gi);
  setY(1, 2, -gd);
  setY(2, 1, -gd);
  setY(0, 0, gi);
  setY(0, 2, -gi);
  setY(2, 0, -gi);
}

// ---- operating points -------------------------------------------------------------------------

void diac::saveOperatingPoints() {
  Vd = (getV(2) - getV(1)).real();
  Vi = (getV(0) - getV(2)).real();
  setOperatingPoint("Vd", Vd);
  setOperatingPoint("Vi", Vi);
}

void diac::loadOperatingPoints() {
  Ud = Vd;
  Ui = Vi;
}

void diac::calcOperatingPoints() {
  // Takes Ud from the saved Vd, so saveOperatingPoints must have run before. gi, gd and Id are
  // those of the last model evaluation.
  loadOperatingPoints();
  Qi = Cj0 * Ud;
  setOperatingPoint("gi", gi);
  setOperatingPoint("gd", gd);
  setOperatingPoint("Id", Id);
  setOperatingPoint("Ci", Cj0);
}

// ---- small signal -----------------------------------------------------------------------------

matrix diac::calcMatrixY(double frequency) const {
  // Uses gd and gi as the last calcTheModel left them; only the capacitance depends on frequency.
  complex yd(gd, 2 * pi * frequency * Cj0);
  matrix y(3);
  y.set(1, 1, yd);
  y.set(2, 2, yd + gi);
  y.set(1, 2, -yd);
  y.set(2, 1, -yd);
  y.set(0, 0, gi);
  y.set(0, 2, -gi);
  y.set(2, 0, -gi);
  return y;
}

// Re-reads the parameters but leaves gd and gi alone, so the linearisation of the operating point
// survives for calcAC.
void diac::initAC() { initDC(); }

void diac::calcAC(double frequency) { setMatrixY(calcMatrixY(frequency)); }

void diac::calcSP(double frequency) { setMatrixS(ytos(calcMatrixY(frequency), complex(z0))); }

// ---- transient --------------------------------------------------------------------------------

void diac::initTR() {
  setStates(2);
  initDC();
  // Below any time from 0 on, so that the first evaluation at t = 0 takes a sample.
  tStep = -1;
}

// The on/off decision is taken once per time point, from the first evaluation there.
void diac::calcTR(double t) {
  // Further evaluations at the same t keep the sample, so the device cannot switch between on and
  // off within one time point's iterations.
  if (t > tStep) {
    tStep = t;
    UiStep = (getV(0) - getV(2)).real();
  }
  calcTheModel(true);
  // Refreshes Ud and Qi before the capacitance call, which takes both.
  sampleOperatingPoints();
  transientCapacitance(0, 2, 1, Cj0, Ud, Qi);
}

// What the operating-point stages give at every transient evaluation, kept in members only.
void diac::sampleOperatingPoints() {
  Vd = (getV(2) - getV(1)).real();
  Vi = (getV(0) - getV(2)).real();
  loadOperatingPoints();
  Qi = Cj0 * Ud;
}

} // namespace tevo
