// The ideal line's definition record and stage operations (conventions in tline.h).
#include "components/lines/tline.h"

#include <cmath>

#include "components/lines/uniformline.h"
#include "components/rf/rfstages.h"

namespace tevo {

namespace {

// The range of "Z" admits 0, so the stages that divide by it test for it themselves.
property_t required[] = {
    {"Z", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"L", PROP_REAL, {0.001, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
// "Alpha" excludes 0, whose logarithm has no value. Values below 1 are allowed and describe gain.
property_t optional[] = {
    {"Alpha", PROP_REAL, {1.0, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t tline::cirdef = {"TLIN", 2, 0, 0, 0, required, optional};

tline::tline() : circuit(2) { type = kind::tline; }

void tline::readProperties() {
  z = getPropertyDouble("Z");
  len = getPropertyDouble("L");
  // Halving turns the power ratio into an amplitude exponent: Alpha = 2 gives 0.3466, and
  // exp(-0.3466) = 0.707 over one metre is half the power.
  alpha = std::log(getPropertyDouble("Alpha")) / 2;
  T = celsius2kelvin(getPropertyDouble("Temp"));
  delay = len / rf::c0;
}

bool tline::usable(const char* analysis) const {
  if (z != 0) return true;
  refuseAnalysis(*this, cirdef.type, analysis, "Z = 0 Ohm");
  return false;
}

std::complex<double> tline::wave(double f) const {
  return line::transmission(alpha, rf::two_pi * f / rf::c0, len);
}

void tline::initSP() {
  readProperties();
  allocMatrixS();
  usable("S-parameter");
}

void tline::calcSP(double frequency) {
  if (z != 0) setMatrixS(line::scattering(z, wave(frequency)));
}

// Works on the S matrix that calcSP stored, so calcSP has to run first at the same frequency.
void tline::calcNoiseSP(double) {
  if (z != 0 && passive()) setMatrixN(passiveNoiseS(getMatrixS(), T));
}

void tline::initDC() {
  readProperties();
  // With no loss or no length the wave factor at f = 0 is 1 and the admittances have no finite
  // value, so a 0 V source stands in. This comes before the impedance test, as a short needs no Z.
  if (alpha * len == 0) {
    setVoltageSources(1);
    setInternalVoltageSource(false);
    allocMatrixMNA();
    voltageSource(0, 0, 1, 0.0);
    return;
  }
  setVoltageSources(0);
  allocMatrixMNA();
  if (usable("DC")) setMatrixY(line::admittance(z, std::exp(-alpha * len)));
}

void tline::initAC() {
  readProperties();
  setVoltageSources(2);
  setInternalVoltageSource(true);
  allocMatrixMNA();
  usable("AC");
}

void tline::calcAC(double frequency) {
  if (z != 0) line::stampWaves(*this, z, wave(frequency));
}

void tline::calcNoiseAC(double frequency) {
  // A line without loss makes no noise, and leaving here also avoids its admittances at f = 0,
  // which have no value.
  if (z == 0 || !passive() || alpha * len == 0) return;
  setNodeNoise(*this, passiveNoiseY(line::admittance(z, wave(frequency)), T));
}

// Each end is a source with series resistance Z whose voltage is the wave that left the other
// end one delay earlier: the histories hold the terminal voltages and source currents.
void tline::initTR() {
  readProperties();
  // Drops the history of an earlier run before the length decides whether a new one is needed.
  deleteHistory();
  if (!(len > 0)) {
    setVoltageSources(1);
    setInternalVoltageSource(false);
    allocMatrixMNA();
    voltageSource(0, 0, 1, 0.0);
    return;
  }
  setVoltageSources(2);
  setInternalVoltageSource(false);
  allocMatrixMNA();
  if (!usable("transient")) return;
  setHistory(true);
  initHistory(delay);
  // These entries make row k read V(k) - z J(k) = E(k), with calcTR supplying E(k).
  for (int k = 0; k < 2; k++) {
    setB(k, k, 1.0);
    setC(k, k, 1.0);
    setD(k, k, -z);
  }
}

void tline::calcTR(double t) {
  if (!(len > 0) || z == 0) return;
  // Both ends are read one delay back, so neither depends on the present solution. With Z = 50, no
  // loss, 1 V and 0.02 A at the far end, the source is 1 + 50 * 0.02 = 2 V.
  const double a = std::exp(-alpha * len), before = t - delay;
  setE(0, a * (getV(1, before) + z * getJ(1, before)));
  setE(1, a * (getV(0, before) + z * getJ(0, before)));
}

} // namespace tevo
