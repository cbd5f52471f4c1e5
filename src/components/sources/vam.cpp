// The amplitude-modulated source's definition record and stage operations (conventions in
// vam.h).
#include "components/sources/vam.h"

#include <cmath>

#include "math/complex.h"
#include "math/real.h"

namespace tevo {

namespace {

property_t required[] = {
    {"U", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    {"f", PROP_REAL, {1e9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"m", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Phase", PROP_REAL, {0, PROP_NO_STR}, {'[', -360, 360, ']', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t vam::cirdef = {"AM_Mod", 3, 0, 0, 0, required, optional};

vam::vam() : circuit(3) {
  type = kind::vam;
  setVSource(true);
  setVoltageSources(1);
}

void vam::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
  setS(2, 2, 1.0);
}

void vam::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void vam::initAC() {
  initDC();
  setE(0, polar(getPropertyDouble("U"), deg2rad(getPropertyDouble("Phase"))));
}

void vam::initTR() {
  U = getPropertyDouble("U");
  f = getPropertyDouble("f");
  phase = getPropertyDouble("Phase");
  m = getPropertyDouble("m");
  initDC();
}

// The carrier v scales with 1 + m V(2): the row V(0) - V(1) - m v V(2) = v is linear in V(2).
void vam::calcTR(double t) {
  const double pi = 3.141592653589793;
  double v = U * std::sin(6.283185307179586 * f * t + phase * pi / 180);
  setE(0, v);
  setC(0, 2, (-v) * m);
}

} // namespace tevo
