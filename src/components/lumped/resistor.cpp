// The resistor's definition record and stage operations (conventions in resistor.h).
#include "components/lumped/resistor.h"

#include <cmath>

#include "components/lumped/twoterminal.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"

namespace tevo {

namespace {

property_t required[] = {
    {"R", PROP_REAL, {50, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Tc1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Tc2", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Tnom", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t resistor::cirdef = {"R", 2, 0, 0, 0, required, optional};

resistor::resistor() : circuit(2) { type = kind::resistor; }

void resistor::initModel() {
  controlled = hasProperty("Controlled");
  temp = getPropertyDouble("Temp");
  if (!controlled) {
    double dT = temp - getPropertyDouble("Tnom");
    double tc1 = getPropertyDouble("Tc1"), tc2 = getPropertyDouble("Tc2");
    setScaledProperty("R", getPropertyDouble("R") * (1 + dT * (tc1 + tc2 * dT)));
  }
  R = getScaledProperty("R");
}

void resistor::initSP() {
  initModel();
  allocMatrixS();
}

// A series element between two z0 ports. R = -2 z0 has no scattering matrix: S is left zero,
// and the analysis fails with it.
void resistor::calcSP(double) {
  double r = R / z0;
  if (r + 2 == 0) {
    refuse("resistor", "R = %g Ohm has no S-parameters at %g Ohm", R, z0);
    return;
  }
  setS(0, 0, r / (r + 2));
  setS(1, 1, r / (r + 2));
  setS(0, 1, 2 / (r + 2));
  setS(1, 0, 2 / (r + 2));
}

void resistor::calcNoiseSP(double) {
  if (R + 2 * z0 == 0) return;  // reported by calcSP
  double T = celsius2kelvin(temp);
  double n = T * 4 * R * z0 / ((2 * z0 + R) * (2 * z0 + R)) / 290;
  twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, n);
}

void resistor::initDC() {
  initModel();
  if (R != 0.0) {
    setVoltageSources(0);
    allocMatrixMNA();
    calcDC();
  } else {
    setVoltageSources(1);
    setInternalVoltageSource(true);
    allocMatrixMNA();
    voltageSource(0, 0, 1);
  }
}

void resistor::calcDC() {
  if (R == 0.0) return;
  twoTerminal([this](int r, int c, double v) { setY(r, c, v); }, 1 / R);
}

double resistor::noiseDensityAC() const {
  if (!(R > 0 || R < 0)) return 0;
  return celsius2kelvin(temp) / 290 * 4 / R;
}

// A resistance too small for its noise to be a number fails the noise analysis; the circuit that
// controls a resistor reports its own (it knows which of its parameters it is).
void resistor::initNoiseAC() {
  circuit::initNoiseAC();
  if (controlled || std::isfinite(noiseDensityAC())) return;
  logprint(0, "ERROR: resistor `%s': R = %g Ohm has no finite thermal noise at %g K\n",
           getName(), R, celsius2kelvin(temp));
  exception* e = new exception(8);
  e->setText("resistor `%s' cannot work with its parameters", getName());
  estack.push(e);
}

void resistor::calcNoiseAC(double) {
  double n = noiseDensityAC();
  if (n != 0) twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, n);
}

void resistor::initAC() { initDC(); }
void resistor::calcAC(double) { calcDC(); }
void resistor::initTR() { initDC(); }
void resistor::calcTR(double) { calcDC(); }

void resistor::initHB() {
  initModel();
  setVoltageSources(1);
  setInternalVoltageSource(true);
  allocMatrixMNA();
  voltageSource(0, 0, 1);
  setD(0, 0, -R);
}

} // namespace tevo
