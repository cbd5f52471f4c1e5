// The voltage-controlled current source's definition record and stages (conventions in vccs.h).
#include "components/controlled/vccs.h"

#include "math/complex.h"

namespace tevo {

namespace {

property_t required[] = {
    {"G", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"T", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

const double pi = 3.141592653589793;
const double two_pi = 6.283185307179586;

} // namespace

define_t vccs::cirdef = {"VCCS", 4, 0, 0, 0, required, optional};

vccs::vccs() : circuit(4) { type = kind::vccs; }

void vccs::readProperties() {
  G = getPropertyDouble("G");
  T = getPropertyDouble("T");
}

void vccs::initSP() {
  readProperties();
  allocMatrixS();
}

void vccs::calcSP(double frequency) {
  double g = G * z0;
  double wT = two_pi * frequency * T;
  // The extra pi in the phase is a minus sign, so a = -b. The factor 2 comes from the open sensing
  // terminals, where the voltage is twice the incident wave. With z0 = 50, G = 0.01 and T = 0, g
  // is 0.5, a is -1 and b is 1.
  complex a = polar(2 * g, pi - wT), b = polar(2 * g, -wT);
  for (int i = 0; i < 4; i++) setS(i, i, 1);
  setS(1, 0, a);
  setS(1, 3, b);
  setS(2, 0, b);
  setS(2, 3, a);
}

void vccs::initDC() {
  readProperties();
  setISource(false);
  allocMatrixMNA();
  setY(1, 0, G);
  setY(2, 3, G);
  setY(2, 0, -G);
  setY(1, 3, -G);
}

void vccs::initAC() { initDC(); }

void vccs::calcAC(double frequency) {
  complex y = polar(G, -two_pi * frequency * T);
  setY(1, 0, y);
  setY(2, 3, y);
  setY(2, 0, -y);
  setY(1, 3, -y);
}

void vccs::initTR() {
  initDC();
  deleteHistory();
  if (T > 0) {
    setISource(true);
    setHistory(true);
    initHistory(T);
    // Drops the undelayed conductances that initDC() stamped; left in, the control would act at t
    // as well as at t - T.
    clearY();
  }
}

void vccs::calcTR(double t) {
  // Without a delay the stamps of initDC() carry the whole element, and initTR() has set up no
  // history to read.
  if (!(T > 0)) return;
  double Vd = getV(0, t - T) - getV(3, t - T);
  setI(1, -G * Vd);
  setI(2, +G * Vd);
}

} // namespace tevo
