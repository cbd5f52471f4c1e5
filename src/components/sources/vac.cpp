// The AC voltage source's definition record and stage operations (conventions in vac.h).
#include "components/sources/vac.h"

#include <cmath>

#include "math/complex.h"
#include "math/real.h"
#include "circuit/net.h"

namespace tevo {

namespace {

property_t required[] = {
    {"U", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Phase", PROP_REAL, {0, PROP_NO_STR}, {'[', -360, 360, ']', {nullptr}}},
    {"Theta", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"f", PROP_REAL, {1e9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t vac::cirdef = {"Vac", 2, 0, 0, 0, required, optional};

// At f = 0 the phase delay Phase/f/360 has no value; the envelope exponent (t + td) * Theta * f
// then takes its limit Phase/360 * Theta, so the source holds the constant
// a * exp(-Theta * Phase/360) * sin(Phase) instead of a NaN.
double sineWave(double a, double phase, double theta, double f, double t) {
  const double pi = 3.141592653589793;
  double w0 = 2 * pi * f;
  double exponent = f != 0.0 ? (t + phase / f / 360) * theta * f : phase / 360 * theta;
  return a * std::exp(-exponent) * std::sin(w0 * t + phase * pi / 180);
}

void sineParameters::read(const circuit& c, const char* amplitudeName) {
  amplitude = c.getPropertyDouble(amplitudeName);
  phase = c.getPropertyDouble("Phase");
  theta = c.getPropertyDouble("Theta");
  f = c.getPropertyDouble("f");
}

vac::vac() : circuit(2) {
  type = kind::vac;
  setVSource(true);
  setVoltageSources(1);
}

void vac::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void vac::initDC() {
  wave.read(*this, "U");
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void vac::initAC() {
  initDC();
  setE(0, polar(wave.amplitude, deg2rad(wave.phase)));
}

void vac::initTR() { initDC(); }

void vac::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  setE(0, wave.at(sf, t));
}

void vac::initHB() {
  wave.read(*this, "U");
  setVoltageSources(1);
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

// The balance drives the waveform of the transient, U sin(2 pi f t + Phase): its phasor lags the
// AC analysis's by a quarter period, so that tones in a ratio of whole numbers meet in the phase
// a transient gives them.
void vac::calcHB(double frequency) {
  if (frequency == wave.f)
    setE(0, polar(wave.amplitude, deg2rad(wave.phase - 90)));
  else
    setE(0, 0.0);
}

} // namespace tevo
