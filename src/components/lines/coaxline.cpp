// The coaxial line's definition record and stage operations (conventions in coaxline.h).
#include "components/lines/coaxline.h"

#include <cmath>

#include "components/lines/uniformline.h"
#include "components/rf/rfstages.h"
#include "data/logging.h"

namespace tevo {

namespace {

// Models a lossy coaxial line by its impedance zl, attenuation alpha and phase constant beta.
// initCheck loads the properties for calcPropagation, which derives the three values at each
// frequency for the S and AC matrices. The noise stages reuse the latest results, so they have to
// follow the calc stage of the same frequency. DC and transient see only the resistance of the
// inner conductor.
property_t required[] = {
    {"D", PROP_REAL, {0.00295, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"d", PROP_REAL, {0.0009, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"L", PROP_REAL, {1.5, PROP_NO_STR}, PROP_NO_RANGE},
    {"er", PROP_REAL, {2.29, PROP_NO_STR}, {'[', 1, 100, ']', {nullptr}}},
    {"mur", PROP_REAL, {1.0, PROP_NO_STR}, {'[', 1, 100, ']', {nullptr}}},
    {"tand", PROP_REAL, {0.0004, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"rho", PROP_REAL, {2.2e-08, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t coaxline::cirdef = {"COAX", 2, 0, 0, 0, required, optional};

coaxline::coaxline() : circuit(2) { type = kind::coaxline; }

bool coaxline::initCheck(const char* analysis) {
  D = getPropertyDouble("D");
  d = getPropertyDouble("d");
  len = getPropertyDouble("L");
  er = getPropertyDouble("er");
  mur = getPropertyDouble("mur");
  tand = getPropertyDouble("tand");
  rho = getPropertyDouble("rho");
  T = celsius2kelvin(getPropertyDouble("Temp"));
  // With d = D the logarithm in calcPropagation, and with it zl, would be 0, and the conductor
  // loss divides by zl. The calc stages return early when this is false.
  usable = d < D;
  if (!usable) {
    logprint(0, "ERROR: Inner diameter larger than outer diameter.\n");
    refuseAnalysis(*this, cirdef.type, analysis, "d = %g m is not below D = %g m", d, D);
  }
  double v = rf::c0 / std::sqrt(mur * er);
  // Cutoffs of the first two higher modes, of which the lower counts. The default dimensions and
  // materials give about 32.8 GHz and 96.6 GHz.
  double fc1 = v / (rf::pi / 2 * (D + d)), fc2 = v / (1.0 * (D - d));
  fc = fc1 > fc2 ? fc2 : fc1;
  return usable;
}

// The conductor loss is the resistance per metre of both conductors' surfaces over 2 Zl.
void coaxline::calcPropagation(double f) {
  if (f > fc)
    logprint(0, "WARNING: Operating frequency (%g) beyond cutoff frequency (%g).\n", f, fc);
  double ad = rf::pi / rf::c0 * f * std::sqrt(er) * tand;
  // Skin-effect surface resistance, growing with the square root of f, whereas the dielectric loss
  // ad grows linearly.
  double rs = std::sqrt(rf::pi * f * mur * rf::mu0 * rho);
  // Computed ahead of ac, which divides by it; the default values give about 47 ohms.
  zl = rf::Z0 / rf::two_pi * std::sqrt(mur / er) * std::log(D / d);
  double ac = rs * (1 / d + 1 / D) / (rf::two_pi * zl);
  alpha = ac + ad;
  beta = std::sqrt(er * mur) * rf::two_pi * f / rf::c0;
}

std::complex<double> coaxline::wave() const {
  return line::transmission(alpha, beta, len);
}

void coaxline::initSP() {
  allocMatrixS();
  initCheck("S-parameter");
}

void coaxline::calcSP(double frequency) {
  if (!usable) return;
  calcPropagation(frequency);
  setMatrixS(line::scattering(zl, wave()));
}

void coaxline::calcNoiseSP(double) {
  // L has no range limit, and a negative length turns the attenuation into gain, for which passive
  // thermal noise does not hold.
  if (usable && len >= 0) setMatrixN(passiveNoiseS(getMatrixS(), T));
}

void coaxline::initDC() {
  len = getPropertyDouble("L");
  d = getPropertyDouble("d");
  rho = getPropertyDouble("rho");
  // A zero here would divide by zero or leave no conductance, so such a line becomes a 0 V source
  // instead. The defaults give about 0.052 ohms, or g = 19.3 S.
  if (d != 0 && rho != 0 && len != 0) {
    // Resets the count before allocation, since an earlier AC set-up leaves it at 2.
    setVoltageSources(0);
    allocMatrixMNA();
    double g = rf::pi * (d / 2) * (d / 2) / rho / len;
    setY(0, 0, g);
    setY(1, 1, g);
    setY(0, 1, -g);
    setY(1, 0, -g);
  } else {
    setVoltageSources(1);
    setInternalVoltageSource(true);
    allocMatrixMNA();
    voltageSource(0, 0, 1, 0.0);
  }
}

void coaxline::initAC() {
  setVoltageSources(2);
  setInternalVoltageSource(true);
  allocMatrixMNA();
  initCheck("AC");
}

void coaxline::calcAC(double frequency) {
  if (!usable) return;
  calcPropagation(frequency);
  line::stampWaves(*this, zl, wave());
}

// A line without loss at this frequency (at f = 0 every coax) is noiseless.
void coaxline::calcNoiseAC(double) {
  if (!usable || len < 0 || alpha * len == 0) return;
  setNodeNoise(*this, passiveNoiseY(line::admittance(zl, wave()), T));
}

// The warning waits for the first time step: a set-up that runs twice warns once.
void coaxline::initTR() {
  initDC();
  warn = true;
}

void coaxline::calcTR(double) {
  if (!warn) return;
  warn = false;
  logprint(0, "WARNING: COAX `%s': no transient model, simulated by its DC model\n", getName());
}

void coaxline::saveCharacteristics(double) { setCharacteristic("Zl", zl); }

} // namespace tevo
