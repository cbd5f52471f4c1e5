// The DC current source's definition record and stage operations (conventions in idc.h).
#include "components/sources/idc.h"

#include "circuit/net.h"

namespace tevo {

namespace {

property_t required[] = {
    {"I", PROP_REAL, {0.001, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {PROP_NO_PROP};

} // namespace

define_t idc::cirdef = {"Idc", 2, 0, 0, 0, required, optional};

idc::idc() : circuit(2) {
  type = kind::idc;
  setISource(true);
}

void idc::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
}

void idc::initDC() {
  allocMatrixMNA();
  I = getPropertyDouble("I");
  setI(0, +I);
  setI(1, -I);
}

// A circuit outside a net (no source stepping) sees the factor 1.
void idc::calcDC() {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double i = sf * I;
  setI(0, +i);
  setI(1, -i);
}

void idc::initAC() {
  allocMatrixMNA();
  clearI();
}

void idc::initTR() { initDC(); }

void idc::initHB() {
  allocMatrixMNA();
  I = getPropertyDouble("I");
}

void idc::calcHB(double frequency) {
  double i = frequency == 0.0 ? I : 0.0;
  setI(0, +i);
  setI(1, -i);
}

} // namespace tevo
