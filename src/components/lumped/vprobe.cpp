// The voltage probe's definition record and stage operations (conventions in vprobe.h).
#include "components/lumped/vprobe.h"

namespace tevo {

namespace {

property_t none[] = {PROP_NO_PROP};

} // namespace

define_t vprobe::cirdef = {"VProbe", 2, 0, 0, 0, none, none};

vprobe::vprobe() : circuit(2) {
  type = kind::vprobe;
  setProbe(true);
}

void vprobe::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
}

void vprobe::initDC() { allocMatrixMNA(); }
void vprobe::initAC() { initDC(); }
void vprobe::initTR() { initDC(); }

void vprobe::saveOperatingPoints() {
  complex v = getV(0) - getV(1);
  setOperatingPoint("Vr", v.real());
  setOperatingPoint("Vi", v.imag());
}

} // namespace tevo
