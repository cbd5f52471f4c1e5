// The relay's definition record and stage operations (conventions in relais.h).
#include "components/lumped/relais.h"

namespace tevo {

namespace {

// Switches a contact resistance with hysteresis and hands it from one analysis to the next. calcDC
// picks the state from the control voltage and stores the resistance in r; the transient stage
// does the same through calcDC. S-parameters, AC and both noise stages read r without deciding it
// anew, so a DC stage has to come first for them to see the switched value.
property_t required[] = {
    {"Vt", PROP_REAL, {0.5, PROP_NO_STR}, PROP_NO_RANGE},
    {"Vh", PROP_REAL, {0.1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Ron", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Roff", PROP_REAL, {1e12, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

constexpr double T0 = 290.0;

} // namespace

define_t relais::cirdef = {"Relais", 4, 0, 0, 1, required, optional};

relais::relais() : circuit(4) {
  type = kind::relais;
  setVoltageSources(1);
}

void relais::readProperties() {
  vt = getPropertyDouble("Vt");
  vh = getPropertyDouble("Vh");
  ron = getPropertyDouble("Ron");
  roff = getPropertyDouble("Roff");
  temp = getPropertyDouble("Temp");
}

void relais::initSP() {
  readProperties();
  double x = r / z0;
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(3, 3, 1.0);
  setS(1, 1, x / (x + 2));
  setS(2, 2, x / (x + 2));
  setS(1, 2, 2 / (x + 2));
  setS(2, 1, 2 / (x + 2));
}

void relais::initDC() {
  readProperties();
  allocMatrixMNA();
  voltageSource(0, 1, 2);
  // Every DC or transient run starts from off, so a control voltage inside the hysteresis band
  // leaves the relay off.
  state = 0;
  r = 0;
}

void relais::calcDC() {
  double v = (getV(0) - getV(3)).real();
  // With Vt = 0.5 and Vh = 0.1 it turns on at 0.6 V and off at 0.4 V; at 0.5 V it keeps its state.
  if (state == 0 && v >= vt + vh)
    state = 1;
  else if (state == 1 && v <= vt - vh)
    state = 0;
  r = state ? ron : roff;
  setD(0, 0, -r);
}

void relais::calcNoiseSP(double) {
  double T = celsius2kelvin(temp);
  // Vanishes for r = 0 and peaks at r = 2 z0, where n = T / (2 T0).
  double n = 4 * T * r * z0 / ((2 * z0 + r) * (2 * z0 + r)) / T0;
  setN(1, 1, n);
  setN(2, 2, n);
  setN(1, 2, -n);
  setN(2, 1, -n);
}

void relais::calcNoiseAC(double) {
  // An ideal short adds no noise, and the division by r below would not be finite.
  if (r == 0.0) return;
  double n = celsius2kelvin(temp) / T0 * 4 / r;
  setN(1, 1, n);
  setN(2, 2, n);
  setN(1, 2, -n);
  setN(2, 1, -n);
}

void relais::initAC() {
  readProperties();
  allocMatrixMNA();
  voltageSource(0, 1, 2);
  setD(0, 0, -r);
}

void relais::initTR() { initDC(); }
void relais::calcTR(double) { calcDC(); }

void relais::saveOperatingPoints() { setOperatingPoint("R", r); }

} // namespace tevo
