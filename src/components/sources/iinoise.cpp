// The correlated noise current sources' definition record and stage operations (conventions in
// iinoise.h).
#include "components/sources/iinoise.h"

#include <cmath>

#include "components/sources/vnoise.h"

namespace tevo {

namespace {

property_t required[] = {
    {"i1", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"i2", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"C", PROP_REAL, {0.5, PROP_NO_STR}, {'[', -1, 1, ']', {nullptr}}},
    PROP_NO_PROP,
};
// Lower-case "c" belongs to the density law and is a different property from the correlation "C"
// above, so the two names differ by case alone.
property_t optional[] = {
    {"a", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"c", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"e", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t iinoise::cirdef = {"IInoise", 4, 0, 0, 0, required, optional};

iinoise::iinoise() : circuit(4) { type = kind::iinoise; }

// The unit diagonal is the open at all four terminals. calcNoiseSP() reads this matrix back, so it
// must be set up first.
void iinoise::initSP() {
  allocMatrixS();
  for (int k = 0; k < 4; k++) setS(k, k, 1.0);
}

// The cross term scales with the geometric mean of the densities: s1 = 4, s2 = 9 and C = 0.5 give
// 0.5 * 6 = 3, and row 0 becomes 4, 3, -3, -4. Each row sums to zero because the current entering
// one terminal of a source leaves by the other.
matrix iinoise::calcMatrixCy(double frequency) {
  double s1 = law.normalised(*this, x1, frequency);
  double s2 = law.normalised(*this, x2, frequency);
  matrix cy(4);
  correlationPattern([&cy](int r, int c, double v) { cy.set(r, c, v); }, s1, s2,
                     C * std::sqrt(s1 * s2));
  return cy;
}

// Both noise set-ups read the values through here, so the calculation at each frequency uses the
// stored densities and correlation.
void iinoise::readNoise() {
  law.read(*this);
  x1 = getPropertyDouble("i1");
  x2 = getPropertyDouble("i2");
  C = getPropertyDouble("C");
}

void iinoise::initNoiseSP() {
  readNoise();
  circuit::initNoiseSP();
}

void iinoise::initNoiseAC() {
  readNoise();
  circuit::initNoiseAC();
}

void iinoise::calcNoiseSP(double frequency) {
  // Multiplying by z0 makes the admittance correlation dimensionless before its conversion to
  // noise waves.
  setMatrixN(cytocs(calcMatrixCy(frequency) * z0, getMatrixS()));
}

void iinoise::calcNoiseAC(double frequency) { setMatrixN(calcMatrixCy(frequency)); }

} // namespace tevo
