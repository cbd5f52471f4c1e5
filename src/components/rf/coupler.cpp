// The coupler's definition record and stage operations (conventions in coupler.h).
#include "components/rf/coupler.h"

#include <cmath>

#include "components/rf/rfstages.h"
#include "math/complex.h"
#include "math/real.h"

namespace tevo {

namespace {

property_t required[] = {
    {"k", PROP_REAL, {0.7071067811865476, PROP_NO_STR}, PROP_NO_RANGE},
    {"phi", PROP_REAL, {0.0, PROP_NO_STR}, {'[', -180, 180, ']', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Z", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t coupler::cirdef = {"Coupler", 4, 0, 0, 0, required, optional};

coupler::coupler() : circuit(4) { type = kind::coupler; }

bool coupler::readProperties(const char* analysis) {
  k = getPropertyDouble("k");
  phi = deg2rad(getPropertyDouble("phi"));
  z = getPropertyDouble("Z");
  if (std::fabs(k) > 1) {
    refuseAnalysis(*this, cirdef.type, analysis, "|k| = %g is above 1", std::fabs(k));
    return false;
  }
  if (z == 0) {
    refuseAnalysis(*this, cirdef.type, analysis, "Z = 0 Ohm");
    return false;
  }
  return true;
}

// Port a meets port a ^ 1 on a through path, a ^ 2 on a coupled one and a ^ 3 on an isolated
// one. The two coupled paths' phases add up to 180 degrees, or the matrix would not be unitary.
matrix coupler::matched() const {
  matrix s(4);
  const std::complex<double> through = std::sqrt(1 - k * k);
  for (int a = 0; a < 4; a++) s(a, a ^ 1) = through;
  s(0, 2) = s(2, 0) = polar(k, phi);
  s(1, 3) = s(3, 1) = -polar(k, -phi);
  return s;
}

void coupler::initSP() {
  allocMatrixS();
  if (readProperties("S-parameter")) setMatrixS(stos(matched(), z, z0));
}

void coupler::initDC() {
  setVoltageSources(2);
  setInternalVoltageSource(true);
  allocMatrixMNA();
  voltageSource(0, 0, 1, 0.0);
  voltageSource(1, 2, 3, 0.0);
}

void coupler::initTR() { initDC(); }

void coupler::initAC() {
  setVoltageSources(4);
  setInternalVoltageSource(true);
  allocMatrixMNA();
  if (readProperties("AC")) stampScattering(*this, matched(), z);
}

} // namespace tevo
