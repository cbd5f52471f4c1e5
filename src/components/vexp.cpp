// The exponential voltage source's definition record and stage operations (conventions in
// vexp.h).
#include "components/vexp.h"

#include <cmath>

#include "net.h"

namespace tevo {

namespace {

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

define_t vexp::cirdef = {"Vexp", 2, 0, 0, 0, required, optional};

// A zero time constant turns its exponential into a step: the exponent is -inf for every t past
// its start, which the first two tests guarantee.
double expWave(double a1, double a2, double t1, double t2, double tr, double tf, double t) {
  if (t <= t1) return a1;
  double w = a1 + (a2 - a1) * (1 - std::exp(-(t - t1) / tr));
  if (t <= t2) return w;
  return w - (a2 - a1) * (1 - std::exp(-(t - t2) / tf));
}

vexp::vexp() : circuit(2) {
  type = kind::vexp;
  setVSource(true);
  setVoltageSources(1);
}

void vexp::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void vexp::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
  setE(0, getPropertyDouble("U1"));
}

void vexp::initAC() {
  initDC();
  setE(0, 0.0);
}

void vexp::initTR() { initDC(); }

// A circuit outside a net (no source stepping) sees the factor 1.
void vexp::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double w = expWave(getPropertyDouble("U1"), getPropertyDouble("U2"), getPropertyDouble("T1"),
                     getPropertyDouble("T2"), getPropertyDouble("Tr"), getPropertyDouble("Tf"), t);
  setE(0, w * sf);
}

} // namespace tevo
