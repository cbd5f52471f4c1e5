// The operational amplifier's definition record and stages (conventions in opamp.h).
#include "components/controlled/opamp.h"

#include <cmath>

namespace tevo {

namespace {

property_t required[] = {
    {"G", PROP_REAL, {1e6, PROP_NO_STR}, {'[', 1, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Umax", PROP_REAL, {15, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

const double half_pi = 1.5707963267948966;
const double two_over_pi = 0.6366197723675814;
const double minimum_gain = 1e-12;

} // namespace

define_t opamp::cirdef = {"OpAmp", 3, 0, 0, 1, required, optional};

opamp::opamp() : circuit(3) {
  type = kind::opamp;
  setVoltageSources(1);
}

double opamp::slope() const {
  return haveGain ? smallSignalGain : getPropertyDouble("G") + minimum_gain;
}

// S-parameters of an ideal voltage source to ground driven by open inputs: an incident wave a
// at an input sets 2a there, so the output wave is 2 * gv * a.
void opamp::initSP() {
  allocMatrixS();
  double gv = slope();
  setS(0, 0, 1);
  setS(1, 1, 1);
  setS(2, 2, -1);
  setS(2, 1, 2 * gv);
  setS(2, 0, -2 * gv);
}

void opamp::initDC() {
  G = getPropertyDouble("G");
  Umax = getPropertyDouble("Umax");
  allocMatrixMNA();
  setB(0, 0, 0);
  setB(1, 0, 0);
  setB(2, 0, 1);
  setC(0, 2, -1);
  setD(0, 0, 0);
  setE(0, 0);
}

void opamp::calcDC() {
  double Vin = (getV(1) - getV(0)).real();
  double Uout = 0, gv = minimum_gain;
  if (Umax != 0) {
    Uout = two_over_pi * Umax * std::atan(Vin * G * half_pi / Umax);
    double x = half_pi / Umax * G * Vin;
    gv = G / (1 + x * x) + minimum_gain;
  }
  smallSignalGain = gv;
  haveGain = true;
  setC(0, 1, gv);
  setC(0, 0, -gv);
  setE(0, Vin * gv - Uout);
}

void opamp::calcOperatingPoints() { setOperatingPoint("g", slope()); }

void opamp::initAC() {
  initDC();
  double gv = slope();
  setC(0, 1, gv);
  setC(0, 0, -gv);
}

void opamp::initTR() { initDC(); }

void opamp::calcTR(double) { calcDC(); }

} // namespace tevo
