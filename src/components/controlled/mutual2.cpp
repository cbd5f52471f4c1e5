// The coupled inductor triple's definition record and stages (conventions in mutual2.h).
#include "components/controlled/mutual2.h"

#include <cmath>

#include "components/controlled/mutualx.h"

namespace tevo {

namespace {

property_t required[] = {
    {"L1", PROP_REAL, {0.001, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"L2", PROP_REAL, {0.001, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"L3", PROP_REAL, {0.001, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"k12", PROP_REAL, {0.9, PROP_NO_STR}, {']', -1, 1, '[', {nullptr}}},
    {"k13", PROP_REAL, {0.9, PROP_NO_STR}, {']', -1, 1, '[', {nullptr}}},
    {"k23", PROP_REAL, {0.9, PROP_NO_STR}, {']', -1, 1, '[', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    PROP_NO_PROP,
};

const double two_pi = 6.283185307179586;
// Dotted and second terminal of inductors 1, 2, 3.
const int dotted[3] = {0, 4, 1};
const int other[3] = {5, 3, 2};

} // namespace

define_t mutual2::cirdef = {"MUT2", 6, 0, 0, 0, required, optional};

mutual2::mutual2() : circuit(6) { type = kind::mutual2; }

void mutual2::readProperties() {
  L1 = getPropertyDouble("L1");
  L2 = getPropertyDouble("L2");
  L3 = getPropertyDouble("L3");
  k12 = getPropertyDouble("k12");
  k13 = getPropertyDouble("k13");
  k23 = getPropertyDouble("k23");
}

void mutual2::inductances(double M[3][3]) {
  double L[3] = {L1, L2, L3};
  const double k[3][3] = {{1, k12, k13}, {k12, 1, k23}, {k13, k23, 1}};
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) M[r][c] = r == c ? L[r] : k[r][c] * std::sqrt(L[r] * L[c]);
}

matrix mutual2::calcMatrixY(double frequency) {
  double omega = two_pi * frequency;
  double delta = 1 - k12 * k12 - k13 * k13 - k23 * k23 + 2 * k12 * k13 * k23;
  double y[3][3];
  y[0][0] = (k23 * k23 - 1) / L1 / delta / omega;
  y[1][1] = (k13 * k13 - 1) / L2 / delta / omega;
  y[2][2] = (k12 * k12 - 1) / L3 / delta / omega;
  y[0][1] = y[1][0] = (k12 - k13 * k23) / std::sqrt(L1 * L2) / delta / omega;
  y[0][2] = y[2][0] = (k13 - k12 * k23) / std::sqrt(L1 * L3) / delta / omega;
  y[1][2] = y[2][1] = (k23 - k12 * k13) / std::sqrt(L2 * L3) / delta / omega;
  matrix m(6);
  for (int p = 0; p < 3; p++)
    for (int q = 0; q < 3; q++) {
      complex v(0, y[p][q]);
      m.set(dotted[p], dotted[q], v);
      m.set(other[p], other[q], v);
      m.set(dotted[p], other[q], -v);
      m.set(other[p], dotted[q], -v);
    }
  return m;
}

// Formed from the impedance matrix (no inverse of it), so 0 Hz and singular couplings have
// their S-parameters as well; equal to ytos(calcMatrixY(f), 50) wherever that exists.
void mutual2::initSP() {
  readProperties();
  allocMatrixS();
}

void mutual2::calcSP(double frequency) {
  double M[3][3];
  inductances(M);
  matrix z(3);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) z.set(r, c, complex(0, two_pi * frequency * M[r][c]));
  matrix s = mutualx::coupledS(z, dotted, other, 6);
  if (!mutualx::isFinite(s)) {
    refuse("MUT2", "no S-parameters at %g Hz", frequency);
    return;
  }
  setMatrixS(s);
}

void mutual2::initDC() {
  readProperties();
  setVoltageSources(3);
  allocMatrixMNA();
  voltageSource(0, 0, 5, 0);
  voltageSource(1, 4, 3, 0);
  voltageSource(2, 1, 2, 0);
}

void mutual2::initAC() {
  readProperties();
  setVoltageSources(0);
  allocMatrixMNA();
}

// The admittance form needs 1/f and the inverse of the inductance matrix; where either is
// missing (or overflows: inductances of 1e-300 H) the analysis fails at that point, as for the
// plain inductor at 0 Hz: an open would be another circuit.
void mutual2::calcAC(double frequency) {
  matrix y = calcMatrixY(frequency);
  if (frequency == 0 || !mutualx::isFinite(y)) {
    clearY();
    refuse("MUT2", "singular inductance matrix or 0 Hz (%g Hz), no AC admittance", frequency);
    return;
  }
  setMatrixY(y);
}

void mutual2::initTR() {
  initDC();
  setStates(18);
}

void mutual2::calcTR(double) {
  double M[3][3];
  inductances(M);
  const double i[3] = {getJ(0).real(), getJ(1).real(), getJ(2).real()};
  const int flux[3] = {0, 8, 16};
  mutualx::coupledTransient(*this, 3, &M[0][0], i, flux);
}

} // namespace tevo
