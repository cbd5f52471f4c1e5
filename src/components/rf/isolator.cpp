// The isolator's definition record and stage operations (conventions in isolator.h).
#include "components/rf/isolator.h"

#include <cmath>

#include "components/rf/rfstages.h"

namespace tevo {

namespace {

property_t required[] = {
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Z1", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Z2", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t isolator::cirdef = {"Isolator", 2, 0, 0, 0, required, optional};

isolator::isolator() : circuit(2) { type = kind::isolator; }

void isolator::readProperties() {
  z1 = getPropertyDouble("Z1");
  z2 = getPropertyDouble("Z2");
  T = celsius2kelvin(getPropertyDouble("Temp"));
}

void isolator::initSP() {
  readProperties();
  allocMatrixS();
  double r1 = (z1 - z0) / (z1 + z0), r2 = (z2 - z0) / (z2 + z0);
  setS(0, 0, r1);
  setS(1, 1, r2);
  setS(0, 1, 0.0);
  // Each root is the fraction of the wave amplitude that gets through a mismatched port: Z1 = 3 z0
  // gives r1 = 0.5 and a factor of 0.866. With both ports at z0 the product is 1.
  setS(1, 0, std::sqrt(1 - r1 * r1) * std::sqrt(1 - r2 * r2));
}

void isolator::calcNoiseSP(double) {
  // q is zero for Z1 = z0, which leaves only the port 1 entry, then T/T0. Otherwise noise also
  // leaves port 2, and the correlation takes the sign of z0 - Z1.
  double q = (z0 - z1) / (z0 + z2);
  double f = 4 * z0 / ((z1 + z0) * (z1 + z0)) * T / rf::T0;
  setN(0, 0, f * z1);
  setN(1, 1, f * z2 * q * q);
  setN(0, 1, f * std::sqrt(z1 * z2) * q);
  setN(1, 0, f * std::sqrt(z1 * z2) * q);
}

void isolator::initMNA(const char* analysis) {
  readProperties();
  setVoltageSources(0);
  allocMatrixMNA();
  if (z1 == 0 || z2 == 0)
    return refuseAnalysis(*this, cirdef.type, analysis, "Z%d = 0 Ohm", z1 == 0 ? 1 : 2);
  setY(0, 0, 1 / z1);
  setY(1, 1, 1 / z2);
  setY(0, 1, 0.0);
  // Two 50 ohm ports give -0.04 S, so a 50 ohm load at port 2 sees V2 = V1; the zero in the entry
  // above keeps port 2 from acting on port 1.
  setY(1, 0, -2 / std::sqrt(z1 * z2));
}

// The one-way stamp is not symmetric; the correlation of its noise currents is Hermitian all
// the same, with the two port currents correlated both ways.
void isolator::calcNoiseAC(double) {
  // initMNA stamps nothing for these impedances, and the divisions below would be by zero.
  if (z1 == 0 || z2 == 0) return;
  double a = 4 * T / rf::T0;
  setN(0, 0, a / z1);
  setN(1, 1, a / z2);
  // The off-diagonal product equals the diagonal one, a * a / (z1 * z2): the two currents are
  // fully correlated, so changing one entry alone breaks that.
  setN(0, 1, -a / std::sqrt(z1 * z2));
  setN(1, 0, -a / std::sqrt(z1 * z2));
}

void isolator::initDC() { initMNA("DC"); }
void isolator::initAC() { initMNA("AC"); }
void isolator::initTR() { initMNA("transient"); }

} // namespace tevo
