// The AC current source's definition record and stage operations (conventions in iac.h).
#include "components/sources/iac.h"

#include "components/sources/vac.h"

#include "math/complex.h"
#include "math/real.h"
#include "circuit/net.h"

namespace tevo {

namespace {

property_t required[] = {
    {"I", PROP_REAL, {0.001, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Phase", PROP_REAL, {0, PROP_NO_STR}, {'[', -360, 360, ']', {nullptr}}},
    {"Theta", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"f", PROP_REAL, {1e9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t iac::cirdef = {"Iac", 2, 0, 0, 0, required, optional};

iac::iac() : circuit(2) {
  type = kind::iac;
  setISource(true);
}

// Full reflection at both terminals with no transmission set is the scattering form of an open.
void iac::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
}

void iac::initDC() {
  allocMatrixMNA();
  // Zero current in both rows leaves the source open; the amplitude plays no part in the operating
  // point.
  clearI();
}

void iac::initAC() {
  allocMatrixMNA();
  complex p = polar(getPropertyDouble("I"), deg2rad(getPropertyDouble("Phase")));
  setI(0, +p);
  setI(1, -p);
}

void iac::initTR() {
  // The parameters are read once per run, so calcTR only evaluates them and a later property
  // change waits for the next initTR.
  wave.read(*this, "I");
  allocMatrixMNA();
}

void iac::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double i = wave.at(sf, t);
  setI(0, +i);
  setI(1, -i);
}

} // namespace tevo
