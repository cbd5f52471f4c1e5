// The thyristor's definition record and the stage operations it shares with the triac
// (conventions in thyristor.h).
#include "components/devices/thyristor.h"

#include <cmath>

#include "components/devices/device.h"

namespace tevo {

using namespace device;

// triac.cpp builds its own definition record from these same two tables, so a changed default or
// range applies to both devices.
property_t gateswitch_required[] = {
    {"Igt", PROP_REAL, {5e-05, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Vbo", PROP_REAL, {30, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
// Ri and Rg exclude 0 because the model takes their reciprocals. Is may be 0 here and is reported
// only by readParameters, as are values at or above Igt.
property_t gateswitch_optional[] = {
    {"Cj0", PROP_REAL, {1e-11, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Is", PROP_REAL, {1e-10, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"N", PROP_REAL, {2, PROP_NO_STR}, {'[', 0.1, 100, ']', {nullptr}}},
    {"Ri", PROP_REAL, {10, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Rg", PROP_REAL, {5, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

define_t thyristor::cirdef = {"SCR", 3, 0, 0, 1, gateswitch_required, gateswitch_optional};

thyristor::thyristor() : gateswitch(kind::thyristor, false, cirdef.type) {}

// Size 4 is the three terminals plus internal node 3. netlistName is kept as a pointer, so the
// string has to outlive the device; both subclasses pass the type of their static record.
gateswitch::gateswitch(int code, bool symmetric, const char* netlistName)
    : circuit(4), symmetric(symmetric), netlistType(netlistName) {
  type = code;
  setNonLinear(true);
}

void gateswitch::readParameters() {
  double igt = getPropertyDouble("Igt");
  Cj0 = getPropertyDouble("Cj0");
  Is = getPropertyDouble("Is");
  Ri = getPropertyDouble("Ri");
  gg = 1 / getPropertyDouble("Rg");
  double T = celsius2kelvin(getPropertyDouble("Temp"));
  Ut = getPropertyDouble("N") * T * kBoverQ;
  // With the defaults Igt / Is is 5e5, so L is about 13.12 and Ubo about 30 / 13.12 = 2.29 V. At
  // 300 K with N = 2, Ut is about 0.0517 V, which puts the switching threshold L * Ut near 0.68 V.
  L = std::log(igt / Is + 1);
  Ubo = getPropertyDouble("Vbo") / std::log(igt / Is);
  if (!(Is > 0 && Is < igt))
    cannotWork(this, netlistType,
               "ln(Igt / Is) needs Is above 0 and below Igt (Is = %g A, Igt = %g A)", Is, igt);
  else if (!(T > 0))
    cannotWork(this, netlistType, "a temperature of 0 K leaves the thermal voltage zero");
}

void gateswitch::initDC() {
  VdStep = 0;
  allocMatrixMNA();
  setInternalNode(3, "int");
  readParameters();
}

void gateswitch::calcDC() { calcTheModel(false); }

// For the triac x is a magnitude and the sign moves into I0, so the current changes sign with u
// while a conductance built on exp(x) does not. The thyristor keeps the signed x.
void gateswitch::junction(double u, double ut, double& x, double& I0) const {
  if (symmetric) {
    x = std::fabs(u) / ut;
    I0 = u < 0 ? -Is : Is;
  } else {
    x = u / ut;
    I0 = Is;
  }
}

void gateswitch::calcTheModel(bool init) {
  // This is the on-state value: a plain resistor needs no companion current. The off state
  // replaces it below, before the matrix is written.
  gi = 1 / Ri;
  double x, I0;
  Ud = (getV(3) - getV(1)).real();
  junction(Ud, Ut, x, I0);
  bool on = init ? VdStep / Ut > L : x > L;
  Id = breakoverCurrent(x, I0);
  gd = Is / Ut * std::exp(x);
  double Ieq = Id - Ud * gd;
  // setI gives all four entries their starting values, so it has to precede the addI calls of the
  // off state.
  setI(0, 0);
  setI(1, +Ieq);
  setI(2, 0);
  setI(3, -Ieq);
  if (!on) {
    double Ud2 = (getV(0) - getV(3)).real();
    junction(Ud2, Ubo, x, I0);
    Id = breakoverCurrent(x, I0);
    gi = Is / Ubo * std::exp(x);
    double Ieq2 = Id - Ud2 * gi;
    addI(0, -Ieq2);
    addI(3, +Ieq2);
  }
  setY(1, 1, gd);
  setY(1, 3, -gd);
  setY(3, 1, -gd);
  setY(0, 0, gi);
  setY(0, 3, -gi);
  setY(3, 0, -gi);
  setY(2, 2, gg);
  setY(2, 3, -gg);
  setY(3, 2, -gg);
  setY(3, 3, gd + gi + gg);
}

// ---- operating points -------------------------------------------------------------------------

void gateswitch::saveOperatingPoints() {
  Vd = (getV(3) - getV(1)).real();
  Vi = (getV(0) - getV(3)).real();
  setOperatingPoint("Vd", Vd);
  setOperatingPoint("Vi", Vi);
}

void gateswitch::loadOperatingPoints() {
  Ud = Vd;
  Ui = Vi;
}

// Needs the voltages stored by saveOperatingPoints; gi, gd and Id are still those of the last
// calcTheModel.
void gateswitch::calcOperatingPoints() {
  loadOperatingPoints();
  Qi = Cj0 * Ui;
  setOperatingPoint("gi", gi);
  setOperatingPoint("gd", gd);
  setOperatingPoint("Id", Id);
  setOperatingPoint("Ci", Cj0);
}

// ---- small signal -----------------------------------------------------------------------------

matrix gateswitch::calcMatrixY(double frequency) const {
  complex yi(gi, 2 * pi * frequency * Cj0);
  matrix y(4);
  y.set(1, 1, gd);
  y.set(3, 3, yi + gd + gg);
  y.set(1, 3, -gd);
  y.set(3, 1, -gd);
  y.set(0, 0, yi);
  y.set(0, 3, -yi);
  y.set(3, 0, -yi);
  y.set(2, 2, gg);
  y.set(2, 3, -gg);
  y.set(3, 2, -gg);
  return y;
}

// initDC leaves gi and gd untouched, so calcMatrixY still uses the conductances of the bias
// solution.
void gateswitch::initAC() { initDC(); }

void gateswitch::calcAC(double frequency) { setMatrixY(calcMatrixY(frequency)); }

void gateswitch::calcSP(double frequency) { setMatrixS(ytos(calcMatrixY(frequency), complex(z0))); }

// ---- transient --------------------------------------------------------------------------------

void gateswitch::initTR() {
  setStates(2);
  initDC();
  // Lies below a start time of 0, so the first calcTR of a new run takes a fresh sample.
  tStep = -1;
}

// The on/off decision is taken once per time point, from the first evaluation there.
void gateswitch::calcTR(double t) {
  if (t > tStep) {
    tStep = t;
    VdStep = std::fabs((getV(3) - getV(1)).real());
  }
  // The model sets its matrix entries outright, so the capacitance has to follow it, and Ui and Qi
  // must be refreshed in between.
  calcTheModel(true);
  sampleOperatingPoints();
  transientCapacitance(0, 0, 3, Cj0, Ui, Qi);
}

void gateswitch::sampleOperatingPoints() {
  Vd = (getV(3) - getV(1)).real();
  Vi = (getV(0) - getV(3)).real();
  loadOperatingPoints();
  Qi = Cj0 * Ui;
}

} // namespace tevo
