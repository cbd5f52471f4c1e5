// The square-wave voltage source's definition record and stage operations (conventions in
// vrect.h).
#include "components/vrect.h"

#include "math/real.h"
#include "net.h"

namespace tevo {

namespace {

// Drives one voltage source with a periodic trapezoid that starts after a delay. initDC builds the
// matrix for the DC, AC and transient stages, and calcTR evaluates rectWave from the properties
// and updates only the source value. rectMean averages one period using the same edge limits as
// the wave.
property_t required[] = {
    {"U", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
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

define_t vrect::cirdef = {"Vrect", 2, 0, 0, 0, required, optional};

double rectWave(double a, double th, double tl, double tr, double tf, double td, double t) {
  double p = th + tl;
  // This exit also protects the phase computation below from dividing by a zero period.
  if (t <= td || p == 0.0) return 0.0;
  if (tr > th) tr = th;
  if (tf > tl) tf = tl;
  double tau = (t - td) - p * floor((t - td) / p);
  if (tau < tr) return a / tr * tau;
  if (tau < th) return a;
  // The line falls to 0 at th + tf: a = 2, th = 3, tf = 1 and tau = 3.25 give -2 * (3.25 - 4) =
  // 1.5. With tf = 0 the test cannot pass once tau has reached th.
  if (tau < th + tf) return -a / tf * (tau - (th + tf));
  return 0.0;
}

double rectMean(double a, double th, double tl, double tr, double tf) {
  double p = th + tl;
  if (p == 0.0) return 0.0;
  tr = tr < th ? tr : th;
  tf = tf < tl ? tf : tl;
  // Both edges are straight, so each contributes half its duration times a; equal edges cancel and
  // leave a * th / p.
  return a * ((th + (tf - tr) / 2) / p);
}

vrect::vrect() : circuit(2) {
  type = kind::vrect;
  setVSource(true);
  setVoltageSources(1);
}

void vrect::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void vrect::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void vrect::initAC() {
  initDC();
  setE(0, 0.0);
}

void vrect::initTR() { initDC(); }

// A circuit outside a net (no source stepping) sees the factor 1.
void vrect::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double w = rectWave(getPropertyDouble("U"), getPropertyDouble("TH"), getPropertyDouble("TL"),
                      getPropertyDouble("Tr"), getPropertyDouble("Tf"), getPropertyDouble("Td"), t);
  setE(0, w * sf);
}

} // namespace tevo
