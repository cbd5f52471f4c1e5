// The attenuator's definition record and stage operations (conventions in attenuator.h).
#include "components/rf/attenuator.h"

#include <cmath>

#include "components/rf/rfstages.h"

namespace tevo {

namespace {

property_t required[] = {
    {"L", PROP_REAL, {10.0, PROP_NO_STR}, {'[', 1, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Zref", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

// (a, b; b, a): a symmetric two-port matrix written through set.
template <class Set> void symmetric(Set set, double a, double b) {
  set(0, 0, a);
  set(1, 1, a);
  set(0, 1, b);
  set(1, 0, b);
}

} // namespace

define_t attenuator::cirdef = {"Attenuator", 2, 0, 0, 0, required, optional};

attenuator::attenuator() : circuit(2) { type = kind::attenuator; }

void attenuator::readProperties() {
  L = getPropertyDouble("L");
  zref = getPropertyDouble("Zref");
  T = celsius2kelvin(getPropertyDouble("Temp"));
}

void attenuator::initSP() {
  readProperties();
  allocMatrixS();
  auto set = [this](int r, int c, double v) { setS(r, c, v); };
  // L = 1 has to leave here: together with Zref = 0 (r = -1) it would make d zero.
  if (through()) return symmetric(set, 0.0, 1.0);
  double r = (zref - z0) / (zref + z0), d = L - r * r;
  // Zref = z0 makes r = 0 and d = L, which leaves no reflection and a transmission of 1/sqrt(L),
  // 0.5 for L = 4.
  symmetric(set, r * (L - 1) / d, std::sqrt(L) * (1 - r * r) / d);
}

void attenuator::calcNoiseSP(double) {
  auto set = [this](int r, int c, double v) { setN(r, c, v); };
  if (through()) return symmetric(set, 0.0, 0.0);
  double r = (zref - z0) / (zref + z0), d = L - r * r;
  // r * r is at most 1, so f is zero or negative and the minus sign below turns the diagonal
  // positive. For L = 4 and Zref = z0 the diagonal is 0.75 T/T0, 0.75 being the share of the
  // incident power the pad absorbs.
  double f = (L - 1) * (r * r - 1) / (d * d) * T / rf::T0;
  symmetric(set, -f * (r * r + L), 2 * f * r * std::sqrt(L));
}

void attenuator::initMNA(const char* analysis) {
  readProperties();
  if (through()) {
    // The two branches need different source counts, so each sets its own before allocating; a
    // later run with another L does not inherit the old count.
    setVoltageSources(1);
    setInternalVoltageSource(false);
    allocMatrixMNA();
    voltageSource(0, 0, 1, 0.0);
    return;
  }
  setVoltageSources(0);
  allocMatrixMNA();
  if (zref == 0) return refuseAnalysis(*this, cirdef.type, analysis, "Zref = 0 Ohm");
  // L = 1 has already returned and would divide by zero here. L = 4 at 50 ohms gives y = 1/150 S,
  // hence 0.0333 S on the diagonal and -0.0267 S off it.
  double y = 1 / (zref * (L - 1));
  symmetric([this](int r, int c, double v) { setY(r, c, v); }, y * (L + 1), -2 * y * std::sqrt(L));
}

void attenuator::calcNoiseAC(double) {
  // Neither case has a conductance stamp to scale, and both would make the divisor below zero.
  if (through() || zref == 0) return;
  double f = 4 * T / rf::T0 / (zref * (L - 1));
  symmetric([this](int r, int c, double v) { setN(r, c, v); }, f * (1 + L), -2 * f * std::sqrt(L));
}

void attenuator::initDC() { initMNA("DC"); }
void attenuator::initAC() { initMNA("AC"); }
void attenuator::initTR() { initMNA("transient"); }

} // namespace tevo
