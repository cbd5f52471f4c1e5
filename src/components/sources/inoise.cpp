// The noise current source's definition record and stage operations (conventions in inoise.h).
#include "components/sources/inoise.h"

#include "components/lumped/twoterminal.h"
#include "components/sources/vnoise.h"

namespace tevo {

namespace {

property_t required[] = {
    {"i", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
// With these defaults the law's divisor is 0 + 1 * f^0 = 1, so the density is "i" at every
// frequency; a positive "e" makes it fall as frequency rises.
property_t optional[] = {
    {"a", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"c", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"e", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t inoise::cirdef = {"Inoise", 2, 0, 0, 0, required, optional};

inoise::inoise() : circuit(2) { type = kind::inoise; }

void inoise::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
  setS(0, 1, 0.0);
  setS(1, 0, 0.0);
}

// The same pattern serves both noise analyses, and only the scale of n differs. For n = 3 the rows
// are 3, -3 and -3, 3, so the noise current entering one terminal leaves by the other.
void inoise::stampNoise(double n) {
  twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, n);
}

// The calculation stages use the stored "i", so a changed property takes effect at the next noise
// set-up.
void inoise::readNoise() {
  law.read(*this);
  i = getPropertyDouble("i");
}

void inoise::initNoiseSP() {
  readNoise();
  circuit::initNoiseSP();
}

void inoise::calcNoiseSP(double frequency) {
  // The normalised density is in siemens, and z0 turns it into the dimensionless form that noise
  // waves need.
  stampNoise(law.normalised(*this, i, frequency) * z0);
}

void inoise::initNoiseAC() {
  readNoise();
  circuit::initNoiseAC();
}

void inoise::calcNoiseAC(double frequency) {
  stampNoise(law.normalised(*this, i, frequency));
}

} // namespace tevo
