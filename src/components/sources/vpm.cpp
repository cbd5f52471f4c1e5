// The phase-modulated source's definition record and stage operations (conventions in vpm.h).
#include "components/sources/vpm.h"

#include <cmath>

#include "math/complex.h"
#include "math/real.h"

namespace tevo {

namespace {

property_t required[] = {
    {"U", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    {"f", PROP_REAL, {1e9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"M", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Phase", PROP_REAL, {0, PROP_NO_STR}, {'[', -360, 360, ']', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t vpm::cirdef = {"PM_Mod", 3, 0, 0, 0, required, optional};

vpm::vpm() : circuit(3) {
  type = kind::vpm;
  setVSource(true);
  setVoltageSources(1);
}

void vpm::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
  setS(2, 2, 1.0);
}

void vpm::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void vpm::initAC() {
  initDC();
  setE(0, polar(getPropertyDouble("U"), deg2rad(getPropertyDouble("Phase"))));
}

void vpm::initTR() {
  U = getPropertyDouble("U");
  f = getPropertyDouble("f");
  phase = getPropertyDouble("Phase");
  M = getPropertyDouble("M");
  initDC();
}

// Newton linearisation of the sine around the latest modulating voltage vm: the row reads
// V(0) - V(1) - g V(2) = s - g vm with s the sine at vm and g its slope.
void vpm::calcTR(double t) {
  const double pi = 3.141592653589793;
  double a = U;
  double p = (M + M) * pi;
  double vm = real(getV(2));
  double arg = 6.283185307179586 * f * t + phase * pi / 180 + vm * p;
  double s = a * std::sin(arg);
  double g = a * std::cos(arg) * p;
  setE(0, s - g * vm);
  setC(0, 2, -g);
}

} // namespace tevo
