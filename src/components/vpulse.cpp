// The pulse voltage source's definition record and stage operations (conventions in vpulse.h).
#include "components/vpulse.h"

#include "net.h"

namespace tevo {

namespace {

// Drives one voltage source with a single trapezoidal pulse. initDC builds the matrix and sets the
// base level, and the AC and transient stages both start from it. calcTR then replaces only the
// source value, reading the properties by name at each call, so initTR has nothing to cache.
property_t required[] = {
    {"U1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"U2", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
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

define_t vpulse::cirdef = {"Vpulse", 2, 0, 0, 0, required, optional};

double pulseWave(double a1, double a2, double t1, double t2, double tr, double tf, double t) {
  if (t < t1) return a1;
  // When tr is 0 this test repeats the one above and fails, so the division is not reached.
  // Otherwise a1 = 0, a2 = 4, t1 = 1, tr = 2 and t = 2 give 4 / 2 * 1 = 2.
  if (t < t1 + tr) return a1 + (a2 - a1) / tr * (t - t1);
  if (t < t2 - tf) return a2;
  if (t < t2) return a2 + (a1 - a2) / tf * (t - (t2 - tf));
  return a1;
}

vpulse::vpulse() : circuit(2) {
  type = kind::vpulse;
  setVSource(true);
  setVoltageSources(1);
}

void vpulse::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void vpulse::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
  setE(0, getPropertyDouble("U1"));
}

// initDC leaves U1 in the source, so the zero must be set after it.
void vpulse::initAC() {
  initDC();
  setE(0, 0.0);
}

void vpulse::initTR() { initDC(); }

// A circuit outside a net (no source stepping) sees the factor 1.
void vpulse::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double w = pulseWave(getPropertyDouble("U1"), getPropertyDouble("U2"), getPropertyDouble("T1"),
                       getPropertyDouble("T2"), getPropertyDouble("Tr"), getPropertyDouble("Tf"), t);
  setE(0, w * sf);
}

} // namespace tevo
