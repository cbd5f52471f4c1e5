// The power source's definition record and stage operations (conventions in pac.h).
#include "components/sources/pac.h"

#include <cmath>

#include "components/lumped/twoterminal.h"

namespace tevo {

namespace {

property_t required[] = {
    {"f", PROP_REAL, {1e9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Z", PROP_REAL, {50, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Num", PROP_INT, {1, PROP_NO_STR}, {'[', 1, 256, ']', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"P", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t pac::cirdef = {"Pac", 2, 0, 0, 0, required, optional};

pac::pac() : circuit(2) {
  type = kind::pac;
  setISource(true);
}

void pac::readProperties() {
  f = getPropertyDouble("f");
  Z = getPropertyDouble("Z");
  P = getPropertyDouble("P");
  temp = getPropertyDouble("Temp");
}

void pac::initSP() {
  readProperties();
  allocMatrixS();
}

void pac::calcSP(double) {
  double z = Z / z0;
  setS(0, 0, z / (z + 2));
  setS(1, 1, z / (z + 2));
  setS(0, 1, 2 / (z + 2));
  setS(1, 0, 2 / (z + 2));
}

void pac::calcNoiseSP(double) {
  double T = celsius2kelvin(temp);
  double n = T * 4 * Z * z0 / ((2 * z0 + Z) * (2 * z0 + Z)) / 290;
  twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, n);
}

// No analysis uses a voltage source; a former one is dropped.
void pac::initDC() {
  readProperties();
  setVoltageSources(0);
  allocMatrixMNA();
}
void pac::initAC() { initDC(); }
void pac::initTR() { initDC(); }

void pac::calcDC() {
  clearI();
  twoTerminal([this](int r, int c, double v) { setY(r, c, v); }, 1 / Z);
}

void pac::calcAC(double) {
  double a = std::sqrt(8 * P / Z);
  calcDC();
  setI(0, +a);
  setI(1, -a);
}

void pac::calcNoiseAC(double) {
  double T = celsius2kelvin(temp);
  double n = T / 290 * 4 / Z;
  twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, n);
}

// No phase and no source factor: the port drives at full power from t = 0.
void pac::calcTR(double t) {
  const double two_pi = 6.283185307179586;
  double i = std::sqrt(8 * P / Z) * std::sin(two_pi * f * t);
  calcDC();
  setI(0, +i);
  setI(1, -i);
}

// The source of the transient at exactly "f", the plain resistance at every other frequency.
void pac::initHB() {
  initDC();
  calcDC();
}

// At "f" the transient's sine current, a phasor -j times the AC analysis's.
void pac::calcHB(double frequency) {
  calcDC();
  if (frequency == f) {
    double a = std::sqrt(8 * P / Z);
    setI(0, complex(0, -a));
    setI(1, complex(0, +a));
  }
}

} // namespace tevo
