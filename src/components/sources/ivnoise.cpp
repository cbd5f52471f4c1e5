// The correlated current and voltage noise sources' definition record and stage operations
// (conventions in ivnoise.h).
#include "components/sources/ivnoise.h"

#include <cmath>

#include "components/sources/iinoise.h"
#include "components/sources/vnoise.h"

namespace tevo {

namespace {

// The closed range -1 to 1 of "C" keeps the cross term from exceeding sqrt(s1 * s2), the most that
// two sources of densities s1 and s2 can share.
property_t required[] = {
    {"i1", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"v2", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"C", PROP_REAL, {0.5, PROP_NO_STR}, {'[', -1, 1, ']', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"a", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"c", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"e", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t ivnoise::cirdef = {"IVnoise", 4, 0, 0, 0, required, optional};

ivnoise::ivnoise() : circuit(4) {
  type = kind::ivnoise;
  // With four terminals, this one source gives the nodal matrices row and column 4, which
  // calcNoiseAC writes.
  setVoltageSources(1);
}

void ivnoise::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(3, 3, 1.0);
  setS(1, 2, 1.0);
  setS(2, 1, 1.0);
}

void ivnoise::readNoise() {
  law.read(*this);
  x1 = getPropertyDouble("i1");
  x2 = getPropertyDouble("v2");
  C = getPropertyDouble("C");
}

void ivnoise::initNoiseSP() {
  // The calculation stages use only the stored values, so both noise init stages read them first.
  readNoise();
  circuit::initNoiseSP();
}

void ivnoise::initNoiseAC() {
  readNoise();
  circuit::initNoiseAC();
}

void ivnoise::calcNoiseSP(double frequency) {
  double s1 = law.normalised(*this, x1, frequency);
  double s2 = law.normalised(*this, x2, frequency);
  // The wave densities are s1 * z0 and s2 / (4 z0). The root of their product is sqrt(s1 * s2) /
  // 2, so z0 cancels in the cross term. With s1 = 4, s2 = 9 and C = 0.5 it is 1.5.
  correlationPattern([this](int r, int c, double v) { setN(r, c, v); }, s1 * z0, s2 / 4 / z0,
                     C * std::sqrt(s1 * s2) / 2);
}

void ivnoise::initDC() {
  allocMatrixMNA();
  voltageSource(0, 1, 2);
}

void ivnoise::initAC() { initDC(); }
void ivnoise::initTR() { initDC(); }

void ivnoise::calcNoiseAC(double frequency) {
  double s1 = law.normalised(*this, x1, frequency);
  double s2 = law.normalised(*this, x2, frequency);
  // With s1 = 4, s2 = 9 and C = 0.5 this gives 3.
  double qc = C * std::sqrt(s1 * s2);
  setN(0, 0, s1);
  setN(3, 3, s1);
  setN(0, 3, -s1);
  setN(3, 0, -s1);
  setN(4, 4, s2);
  // "C" is real, so each cross term equals its mirror entry; the minus sign at terminal 3 follows
  // the current, which enters one terminal and leaves the other.
  setN(0, 4, qc);
  setN(4, 0, qc);
  setN(3, 4, -qc);
  setN(4, 3, -qc);
}

} // namespace tevo
