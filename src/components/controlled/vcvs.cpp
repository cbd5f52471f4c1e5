// The voltage-controlled voltage source's definition record and stages (conventions in vcvs.h).
#include "components/controlled/vcvs.h"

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

define_t vcvs::cirdef = {"VCVS", 4, 0, 0, 0, required, optional};

vcvs::vcvs() : circuit(4) {
  type = kind::vcvs;
  setVoltageSources(1);
}

void vcvs::readProperties() {
  G = getPropertyDouble("G");
  T = getPropertyDouble("T");
}

void vcvs::initSP() {
  readProperties();
  allocMatrixS();
}

void vcvs::calcSP(double frequency) {
  double wT = two_pi * frequency * T;
  // No factor 2 here: the open sensing terminal doubles the wave, but the source voltage then
  // splits evenly over the reference impedances of the two output terminals.
  complex a = polar(G, pi - wT), b = polar(G, -wT);
  setS(0, 0, 1);
  setS(3, 3, 1);
  setS(1, 1, 0);
  setS(2, 2, 0);
  setS(1, 2, 1);
  setS(2, 1, 1);
  setS(1, 0, b);
  setS(1, 3, a);
  setS(2, 0, a);
  setS(2, 3, b);
}

void vcvs::initDC() {
  readProperties();
  allocMatrixMNA();
  // The row reads G * V0 - V1 + V2 - G * V3 = 0, which is V1 - V2 = G * (V0 - V3).
  setC(0, 0, G);
  setC(0, 1, -1);
  setC(0, 2, 1);
  setC(0, 3, -G);
  setB(0, 0, 0);
  setB(1, 0, -1);
  setB(2, 0, 1);
  setB(3, 0, 0);
  setD(0, 0, 0);
  setE(0, 0);
}

void vcvs::initAC() { initDC(); }

void vcvs::calcAC(double frequency) {
  complex y = polar(G, -two_pi * frequency * T);
  // Only the two control entries depend on frequency; the rest of the stamp stays as initAC() left
  // it.
  setC(0, 0, y);
  setC(0, 3, -y);
}

void vcvs::initTR() {
  initDC();
  deleteHistory();
  if (T > 0) {
    setHistory(true);
    initHistory(T);
    setC(0, 0, 0);
    setC(0, 3, 0);
  }
}

void vcvs::calcTR(double t) {
  if (!(T > 0)) return;
  // With the control entries zeroed the row is V2 - V1 = E, hence V3 before V0: G = 10 and a
  // delayed V0 - V3 of 0.2 give E = -2, so V1 - V2 = 2.
  setE(0, G * (getV(3, t - T) - getV(0, t - T)));
}

} // namespace tevo
