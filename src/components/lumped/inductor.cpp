// The inductor's definition record and stage operations (conventions in inductor.h).
#include "components/lumped/inductor.h"

#include "components/lumped/twoterminal.h"

namespace tevo {

namespace {

property_t required[] = {
    {"L", PROP_REAL, {1e-09, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"I", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

const double two_pi = 6.283185307179586;

} // namespace

define_t inductor::cirdef = {"L", 2, 0, 0, 0, required, optional};

inductor::inductor() : circuit(2) {
  type = kind::inductor;
  setISource(true);
}

void inductor::readProperties() {
  L = getPropertyDouble("L");
  iGiven = isPropertyGiven("I");
  I = getPropertyDouble("I");
}

void inductor::initSP() {
  readProperties();
  allocMatrixS();
}

void inductor::calcSP(double frequency) {
  complex z(0, two_pi * frequency * L / z0);
  setS(0, 0, z / (z + 2.0));
  setS(1, 1, z / (z + 2.0));
  setS(0, 1, 2.0 / (z + 2.0));
  setS(1, 0, 2.0 / (z + 2.0));
}

// Its equations go through its branch (DC, transient) or its admittance (AC): the solver need
// not read currents from it.
void inductor::initDC() {
  readProperties();
  setISource(false);
  setVoltageSources(1);
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void inductor::calcDC() { clearY(); }

void inductor::initAC() {
  readProperties();
  setISource(false);
  if (L != 0.0) {
    setVoltageSources(0);
    allocMatrixMNA();
  } else {
    initDC();
    calcDC();
  }
}

// At f = 0 the susceptance has no finite value and the AC system has no row to make the short:
// an open there would be another circuit, so the analysis fails at that point.
void inductor::calcAC(double frequency) {
  if (L == 0.0) return;
  if (frequency == 0.0) {
    clearY();
    refuse("inductor", "no AC admittance at 0 Hz, where it is a short without a row of its own");
    return;
  }
  complex y(0, -1 / (two_pi * frequency * L));
  twoTerminal([this](int r, int c, complex v) { setY(r, c, v); }, y);
}

void inductor::initTR() {
  initDC();
  clearY();
  setStates(2);
}

void inductor::calcTR(double) {
  double i = getJ(0).real();
  if ((getMode() & 1) && iGiven) i = I;
  setState(0, L * i);
  double req, veq;
  integrate(0, L, req, veq);
  setD(0, 0, -req);
  setE(0, veq);
}

void inductor::initHB() {
  readProperties();
  setVoltageSources(1);
  setInternalVoltageSource(true);
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void inductor::calcHB(double frequency) {
  setD(0, 0, complex(0, -two_pi * frequency * L));
}

} // namespace tevo
