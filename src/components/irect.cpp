// The square-wave current source's definition record and stage operations (conventions in
// irect.h).
#include "components/irect.h"

#include "components/vrect.h"
#include "net.h"

namespace tevo {

namespace {

// Drives a square-wave current between two terminals. DC uses the mean of the wave, and the
// transient set-up starts from those stamps. calcTR then writes the momentary value from rectWave,
// scaled by the source factor, and AC clears the currents.
property_t required[] = {
    {"I", PROP_REAL, {1e-3, PROP_NO_STR}, PROP_NO_RANGE},
    {"TH", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"TL", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Tr", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tf", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Td", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

} // namespace

define_t irect::cirdef = {"Irect", 2, 0, 0, 0, required, optional};

irect::irect() : circuit(2) {
  type = kind::irect;
  setISource(true);
}

void irect::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
}

void irect::initDC() {
  allocMatrixMNA();
  // Td is not passed on, as a shift in time leaves the mean of a periodic wave unchanged. TH, TL
  // and the edge times do weigh in, so a change to the wave shape must reach both rectMean and
  // rectWave.
  double i = rectMean(getPropertyDouble("I"), getPropertyDouble("TH"), getPropertyDouble("TL"),
                      getPropertyDouble("Tr"), getPropertyDouble("Tf"));
  setI(0, +i);
  setI(1, -i);
}

void irect::initAC() {
  allocMatrixMNA();
  clearI();
}

void irect::initTR() { initDC(); }

// A circuit outside a net (no source stepping) sees the factor 1.
void irect::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double w = rectWave(getPropertyDouble("I"), getPropertyDouble("TH"), getPropertyDouble("TL"),
                      getPropertyDouble("Tr"), getPropertyDouble("Tf"), getPropertyDouble("Td"), t);
  setI(0, w * sf);
  setI(1, -w * sf);
}

} // namespace tevo
