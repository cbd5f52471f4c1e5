// The noise voltage source's definition record and stage operations, and the density law of the
// noise sources (conventions in vnoise.h).
#include "components/sources/vnoise.h"

#include <cmath>

#include "components/lumped/twoterminal.h"

namespace tevo {

namespace {

property_t required[] = {
    {"u", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
// The defaults make the noise white: the divisor is 0 + 1 * f^0 = 1, so the density is "u" at
// every frequency.
property_t optional[] = {
    {"a", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"c", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"e", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

void noiselaw::law::read(const circuit& source) {
  a = source.getPropertyDouble("a");
  c = source.getPropertyDouble("c");
  e = source.getPropertyDouble("e");
}

double noiselaw::law::density(const circuit& source, double x, double f) const {
  // At 0 Hz the power is 1 for e = 0 and 0 for e > 0, so a flicker law with a = 0 has a zero
  // divisor there. With a = 0, c = 1, e = 1 and x = 1e-6, 100 Hz gives 1e-8.
  double fe = std::pow(f, e);
  double d = a + c * fe;
  if (d != 0.0) return x / d;
  if (x == 0.0) return 0.0;  // no noise, whatever the law
  source.refuse("noise source", "density law a + c*f^e is 0 at %g Hz, the noise has no finite "
                "value", f);
  return 0.0;
}

define_t vnoise::cirdef = {"Vnoise", 2, 0, 0, 0, required, optional};

vnoise::vnoise() : circuit(2) {
  type = kind::vnoise;
  setVoltageSources(1);
}

void vnoise::initSP() {
  allocMatrixS();
  setS(0, 0, 0.0);
  setS(1, 1, 0.0);
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void vnoise::readNoise() {
  law.read(*this);
  u = getPropertyDouble("u");
}

void vnoise::initNoiseSP() {
  // The law and "u" are stored before the base stage runs, and calcNoiseSP reads no property
  // itself.
  readNoise();
  circuit::initNoiseSP();
}

void vnoise::initNoiseAC() {
  readNoise();
  circuit::initNoiseAC();
}

void vnoise::calcNoiseSP(double frequency) {
  // A series voltage u drives u / (2 z0) through two matched ports, a wave of u / (2 sqrt(z0)) at
  // each, hence the density over 4 z0. A normalised density of 200 at z0 = 50 gives 1.
  double nv = law.normalised(*this, u, frequency) / 4 / z0;
  twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, nv);
}

void vnoise::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void vnoise::initAC() { initDC(); }
void vnoise::initTR() { initDC(); }

void vnoise::calcNoiseAC(double frequency) {
  // Terminals take indices 0 and 1, so the single voltage source declared in the constructor has
  // index 2.
  setN(2, 2, law.normalised(*this, u, frequency));
}

} // namespace tevo
