// The twisted pair's definition record and stage operations (conventions in twistedpair.h).
#include "components/lines/twistedpair.h"

#include <algorithm>
#include <cmath>

#include "components/lines/uniformline.h"
#include "components/rf/rfstages.h"
#include "math/real.h"

namespace tevo {

namespace {

// The property "T" is the number of twists per metre and goes to the member twists; the member T
// holds the temperature from "Temp".
property_t required[] = {
    {"d", PROP_REAL, {0.0005, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"D", PROP_REAL, {0.0008, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"L", PROP_REAL, {1.5, PROP_NO_STR}, PROP_NO_RANGE},
    {"T", PROP_REAL, {100.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"er", PROP_REAL, {4.0, PROP_NO_STR}, {'[', 1, 100, ']', {nullptr}}},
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

define_t twistedpair::cirdef = {"TWIST", 4, 0, 0, 0, required, optional};

twistedpair::twistedpair() : circuit(4) { type = kind::twistedpair; }

// sqrt(1 + x^2) also where there is no twist (x = 0): the wire is as long as the cable.
double twistedpair::calcLength() {
  d = getPropertyDouble("d");
  D = getPropertyDouble("D");
  L = getPropertyDouble("L");
  twists = getPropertyDouble("T");
  er = getPropertyDouble("er");
  mur = getPropertyDouble("mur");
  tand = getPropertyDouble("tand");
  rho = getPropertyDouble("rho");
  T = celsius2kelvin(getPropertyDouble("Temp"));
  // x is the circumference of a turn times the turns per metre. The defaults give pi * 100 *
  // 0.0008 = 0.251, so 1.5 m of cable holds about 1.547 m of wire.
  double x = rf::pi * twists * D;
  len = L * std::sqrt(1 + x * x);
  return len;
}

bool twistedpair::check(const char* analysis) {
  // acosh(D / d) is 0 at D = d and has no real value below, and calcLoss divides by the impedance
  // made from it.
  usable = D > d;
  if (!usable)
    refuseAnalysis(*this, cirdef.type, analysis, "D = %g m is not above d = %g m", D, d);
  return usable;
}

void twistedpair::calcPropagation(double f) {
  angle = rad2deg(std::atan(rf::pi * twists * D));
  // The twist angle sets how much of the field counts as inside the dielectric; the share reaches
  // its cap of 1 near 43.3 degrees. The defaults give 14.1 degrees, q = 0.33, ereff = 1.99 and an
  // impedance of about 89 ohms.
  double q = std::min(1.0, 0.25 + 0.0004 * angle * angle);
  ereff = 1 + q * (er - 1);
  zl = rf::Z0 / rf::pi / std::sqrt(ereff) * std::acosh(D / d);
  beta = rf::two_pi * f / rf::c0 * std::sqrt(ereff);
  // Comes last because calcLoss uses ereff and zl.
  alpha = calcLoss(f);
}

// Above f = 0 the current flows in a ring one skin depth deep (the whole wire where that is
// deeper than the radius); wires without resistance lose nothing, at any frequency.
double twistedpair::calcLoss(double f) {
  double ac = 0, r = d / 2;
  if (rho > 0) {
    double ri = 0;
    // ri is the radius of the core without current. At 1 MHz the default wire has a skin depth of
    // 75 um in a radius of 250 um, so ri is 175 um. At f = 0 it stays 0, which avoids a division
    // by zero.
    if (f > 0) ri = std::max(0.0, r - std::sqrt(rho / (rf::pi * f * rf::mu0 * mur)));
    // The loss is the resistance of both wires over 2 zl, hence that of one wire over zl.
    ac = 1 / rf::pi * rho / (r * r - ri * ri) / zl;
  }
  // Half the phase constant times the loss tangent.
  double ad = rf::pi * tand * std::sqrt(ereff) * f / rf::c0;
  alpha = ac + ad;
  return alpha;
}

std::complex<double> twistedpair::wave() const {
  return line::transmission(alpha, beta, len);
}

void twistedpair::initSP() {
  allocMatrixS();
  calcLength();
  check("S-parameter");
}

void twistedpair::calcSP(double frequency) {
  if (!usable) return;
  // Has to precede wave(), which reads alpha and beta from the members.
  calcPropagation(frequency);
  setMatrixS(line::floatingScattering(zl, wave()));
}

void twistedpair::calcNoiseSP(double) {
  if (usable && len >= 0) setMatrixN(passiveNoiseS(getMatrixS(), T));
}

void twistedpair::initDC() {
  calcLength();
  // Each of these at zero would leave the conductance zero or without a finite value; the wires
  // then become two 0 V sources.
  if (d != 0 && rho != 0 && len != 0) {
    setVoltageSources(0);
    allocMatrixMNA();
    // One wire's conductance, about 5.8 S with the defaults. The loop stamps it between terminals
    // 0 and 1 and between 2 and 3, with no coupling between the wires.
    double g = rf::pi * (d / 2) * (d / 2) / rho / len;
    for (int w = 0; w < 4; w += 2) {
      setY(w, w, g);
      setY(w + 1, w + 1, g);
      setY(w, w + 1, -g);
      setY(w + 1, w, -g);
    }
  } else {
    setVoltageSources(2);
    setInternalVoltageSource(false);
    allocMatrixMNA();
    voltageSource(0, 0, 1, 0.0);
    voltageSource(1, 2, 3, 0.0);
  }
}

// Without length the wires are two shorts; otherwise one source per end carries the waves.
void twistedpair::initAC() {
  calcLength();
  setVoltageSources(2);
  setInternalVoltageSource(len != 0);
  allocMatrixMNA();
  if (len == 0) {
    voltageSource(0, 0, 1, 0.0);
    voltageSource(1, 2, 3, 0.0);
    return;
  }
  check("AC");
}

void twistedpair::calcAC(double frequency) {
  // The length is tested first because initAC returns before check() when it is 0, so usable may
  // be left from an earlier analysis.
  if (len == 0 || !usable) return;
  calcPropagation(frequency);
  line::stampFloatingWaves(*this, zl, wave());
}

void twistedpair::calcNoiseAC(double) {
  // Takes zl, alpha and beta as calcAC left them, so calcAC has to run first at the same
  // frequency. Without loss there is no noise to set.
  if (len <= 0 || !usable || alpha == 0) return;
  setNodeNoise(*this, passiveNoiseY(line::floatingAdmittance(zl, wave()), T));
}

void twistedpair::initTR() { initDC(); }

// Reports the values of the last calcPropagation, except for the length, which calcLength sets.
void twistedpair::saveCharacteristics(double) {
  setCharacteristic("Zl", zl);
  setCharacteristic("Er", ereff);
  setCharacteristic("Length", len);
  setCharacteristic("Angle", angle);
}

} // namespace tevo
