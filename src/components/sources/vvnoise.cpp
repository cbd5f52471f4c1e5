// The correlated noise voltage sources' definition record and stage operations (conventions in
// vvnoise.h).
#include "components/sources/vvnoise.h"

#include <cmath>

#include "components/sources/iinoise.h"
#include "components/sources/vnoise.h"

namespace tevo {

namespace {

// Models two noisy connections that carry no signal voltage of their own. The DC, AC and transient
// stages share one matrix setup, while the noise stages first cache the properties through
// readNoise and then compute densities at each frequency. Both noise calculations use the same law
// and coefficient but fill different matrices.
property_t required[] = {
    {"v1", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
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

define_t vvnoise::cirdef = {"VVnoise", 4, 0, 0, 0, required, optional};

vvnoise::vvnoise() : circuit(4) {
  type = kind::vvnoise;
  setVoltageSources(2);
}

void vvnoise::initSP() {
  allocMatrixS();
  setS(0, 3, 1.0);
  setS(3, 0, 1.0);
  setS(1, 2, 1.0);
  setS(2, 1, 1.0);
}

// Both calcNoise methods use these members without reading the properties again, so this must run
// before them.
void vvnoise::readNoise() {
  law.read(*this);
  x1 = getPropertyDouble("v1");
  x2 = getPropertyDouble("v2");
  C = getPropertyDouble("C");
}

void vvnoise::initNoiseSP() {
  readNoise();
  circuit::initNoiseSP();
}

void vvnoise::initNoiseAC() {
  readNoise();
  circuit::initNoiseAC();
}

void vvnoise::calcNoiseSP(double frequency) {
  // Dividing by 4 z0 turns a squared voltage into a squared wave amplitude, as a series source
  // between two z0 ports puts half its voltage on each.
  double q1 = law.normalised(*this, x1, frequency) / 4 / z0;
  double q2 = law.normalised(*this, x2, frequency) / 4 / z0;
  correlationPattern([this](int r, int c, double v) { setN(r, c, v); }, q1, q2,
                     C * std::sqrt(q1 * q2));
}

void vvnoise::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 3);
  voltageSource(1, 1, 2);
}

void vvnoise::initAC() { initDC(); }
void vvnoise::initTR() { initDC(); }

void vvnoise::calcNoiseAC(double frequency) {
  double s1 = law.normalised(*this, x1, frequency);
  double s2 = law.normalised(*this, x2, frequency);
  double qc = C * std::sqrt(s1 * s2);
  // Terminals take indices 0 to 3, so the sources' rows start at 4. A real C makes the
  // off-diagonal entries equal: s1 = 4, s2 = 9 and C = 0.5 give 0.5 * 6 = 3.
  setN(4, 4, s1);
  setN(5, 5, s2);
  setN(4, 5, qc);
  setN(5, 4, qc);
}

} // namespace tevo
