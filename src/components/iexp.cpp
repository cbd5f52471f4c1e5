// The exponential current source's definition record and stage operations (conventions in
// iexp.h).
#include "components/iexp.h"

#include "components/vexp.h"
#include "net.h"

namespace tevo {

namespace {

// Drives a current with an exponential time course between two terminals. DC holds I1, and the
// transient set-up starts from the same stamps. calcTR then replaces both current entries with the
// value of expWave at time t, while AC clears them so that the source acts as an open circuit.
property_t required[] = {
    {"I1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"I2", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    {"T1", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"T2", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Tr", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tf", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t iexp::cirdef = {"Iexp", 2, 0, 0, 0, required, optional};

iexp::iexp() : circuit(2) {
  type = kind::iexp;
  setISource(true);
}

void iexp::initSP() {
  allocMatrixS();
  // Full reflection at both terminals, without transmission entries: an open circuit.
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
}

void iexp::initDC() {
  allocMatrixMNA();
  double i = getPropertyDouble("I1");
  // Equal and opposite entries keep the total current into the circuit at zero; calcTR keeps the
  // same signs.
  setI(0, +i);
  setI(1, -i);
}

void iexp::initAC() {
  allocMatrixMNA();
  clearI();
}

void iexp::initTR() { initDC(); }

// A circuit outside a net (no source stepping) sees the factor 1.
void iexp::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double w = expWave(getPropertyDouble("I1"), getPropertyDouble("I2"), getPropertyDouble("T1"),
                       getPropertyDouble("T2"), getPropertyDouble("Tr"), getPropertyDouble("Tf"), t);
  setI(0, w * sf);
  setI(1, -w * sf);
}

} // namespace tevo
