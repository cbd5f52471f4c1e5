// The pulse current source's definition record and stage operations (conventions in ipulse.h).
#include "components/ipulse.h"

#include "components/vpulse.h"
#include "net.h"

namespace tevo {

namespace {

// Drives a pulse-shaped current between two terminals. The DC stage stamps the constant I1, which
// also serves as the transient set-up. At each time point calcTR overwrites the two current
// entries with pulseWave scaled by the source factor; in AC the entries are cleared, which leaves
// an open circuit.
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

define_t ipulse::cirdef = {"Ipulse", 2, 0, 0, 0, required, optional};

ipulse::ipulse() : circuit(2) {
  type = kind::ipulse;
  setISource(true);
}

void ipulse::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
}

void ipulse::initDC() {
  allocMatrixMNA();
  double i = getPropertyDouble("I1");
  // The signs have to match those in calcTR, or the current would reverse between the set-up and
  // the first time step.
  setI(0, +i);
  setI(1, -i);
}

void ipulse::initAC() {
  allocMatrixMNA();
  clearI();
}

void ipulse::initTR() { initDC(); }

// A circuit outside a net (no source stepping) sees the factor 1.
void ipulse::calcTR(double t) {
  // During source stepping the factor scales the whole waveform, I1 included: a value of 2 A at
  // factor 0.5 is stamped as 1 A.
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double w = pulseWave(getPropertyDouble("I1"), getPropertyDouble("I2"), getPropertyDouble("T1"),
                       getPropertyDouble("T2"), getPropertyDouble("Tr"), getPropertyDouble("Tf"), t);
  setI(0, w * sf);
  setI(1, -w * sf);
}

} // namespace tevo
