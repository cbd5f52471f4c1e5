// The phase shifter's definition record and stage operations (conventions in phaseshifter.h).
#include "components/rf/phaseshifter.h"

#include "components/rf/rfstages.h"
#include "data/logging.h"
#include "data/matrix.h"
#include "math/complex.h"
#include "math/real.h"

namespace tevo {

namespace {

property_t required[] = {
    {"phi", PROP_REAL, {1e-90, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Zref", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

using complex = std::complex<double>;

} // namespace

define_t phaseshifter::cirdef = {"PShift", 2, 0, 0, 0, required, optional};

phaseshifter::phaseshifter() : circuit(2) { type = kind::phaseshifter; }

// Both fields are overwritten before Zref is tested, so they hold the new values even after a
// refusal. Callers must return on false.
bool phaseshifter::readProperties(const char* analysis) {
  phi = deg2rad(getPropertyDouble("phi"));
  zref = getPropertyDouble("Zref");
  if (zref != 0) return true;
  refuseAnalysis(*this, cirdef.type, analysis, "Zref = 0 Ohm");
  return false;
}

void phaseshifter::initSP() {
  allocMatrixS();
  if (!readProperties("S-parameter")) return;
  // r is the mismatch between z0 and Zref and e2 the phase of a double pass. With z0 = 50, Zref =
  // 100 and phi = 90 degrees, r = -1/3, e2 = -1 and d = 10/9, so S11 = 0.6 and S21 = 0.8j, which
  // conserves power.
  double r = (z0 - zref) / (z0 + zref);
  complex e2 = polar(1.0, 2 * phi), d = 1.0 - r * r * e2;
  setS(0, 0, r * (e2 - 1.0) / d);
  setS(1, 1, r * (e2 - 1.0) / d);
  setS(0, 1, (1 - r * r) * polar(1.0, phi) / d);
  setS(1, 0, (1 - r * r) * polar(1.0, phi) / d);
}

// Neither property is read here, so a zero Zref is not refused in DC or in the transient set-up
// that reuses this stamp.
void phaseshifter::initDC() {
  setVoltageSources(1);
  setInternalVoltageSource(false);
  allocMatrixMNA();
  voltageSource(0, 0, 1, 0.0);
}

void phaseshifter::initAC() {
  // The count must be set before the allocation: DC uses one source, while stampScattering needs
  // one for each port.
  setVoltageSources(2);
  setInternalVoltageSource(true);
  allocMatrixMNA();
  if (!readProperties("AC")) return;
  matrix s(2);
  // At Zref the shifter is matched, so only transmission is set. For phi = 0 the two stamped rows
  // reduce to V1 = V2 and J1 = -J2, a plain through.
  s(0, 1) = s(1, 0) = polar(1.0, phi);
  stampScattering(*this, s, zref);
}

// The warning waits for the first time step: a set-up that runs twice warns once.
void phaseshifter::initTR() {
  degrees = getPropertyDouble("phi");
  initDC();
  warn = degrees != 0;
}

// No stamp is touched here; the connection from initTR holds for the whole run.
void phaseshifter::calcTR(double) {
  if (!warn) return;
  warn = false;
  logprint(0, "WARNING: PShift `%s': a phase shift of %g degrees has no transient model, "
           "simulated as a through connection\n", getName(), degrees);
}

} // namespace tevo
