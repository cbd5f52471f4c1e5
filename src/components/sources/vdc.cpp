// The DC voltage source's definition record and stage operations (conventions in vdc.h).
#include "components/sources/vdc.h"

#include "circuit/net.h"

namespace tevo {

namespace {

property_t required[] = {
    {"U", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {PROP_NO_PROP};

} // namespace

define_t vdc::cirdef = {"Vdc", 2, 0, 0, 0, required, optional};

vdc::vdc() : circuit(2) {
  type = kind::vdc;
  setVSource(true);
  setVoltageSources(1);
}

void vdc::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void vdc::initDC() {
  U = getPropertyDouble("U");
  allocMatrixMNA();
  voltageSource(0, 0, 1, U);
}

// A circuit outside a net (no source stepping) sees the factor 1.
void vdc::calcDC() {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  setE(0, sf * U);
}

void vdc::initAC() {
  initDC();
  setE(0, 0.0);
}

void vdc::initTR() { initDC(); }

void vdc::initHB() {
  U = getPropertyDouble("U");
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void vdc::calcHB(double frequency) { setE(0, frequency == 0.0 ? U : 0.0); }

} // namespace tevo
