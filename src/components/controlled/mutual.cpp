// The coupled inductor pair's definition record and stages (conventions in mutual.h).
#include "components/controlled/mutual.h"

#include <cmath>

#include "components/controlled/mutualx.h"

namespace tevo {

namespace {

// Models the pair in three ways: closed-form S-parameters, a terminal admittance matrix for AC,
// and branch currents of two voltage sources for DC and transient. Each init stage rereads the
// properties into the members, and the calc stages work from those stored values, so an init stage
// has to run first. The transient arithmetic is shared with the larger arrays through
// mutualx::coupledTransient.
property_t required[] = {
    {"L1", PROP_REAL, {0.001, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"L2", PROP_REAL, {0.001, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"k", PROP_REAL, {0.9, PROP_NO_STR}, {']', -1, 1, '[', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    PROP_NO_PROP,
};

const double two_pi = 6.283185307179586;

} // namespace

define_t mutual::cirdef = {"MUT", 4, 0, 0, 0, required, optional};

mutual::mutual() : circuit(4) { type = kind::mutual; }

void mutual::readProperties() {
  L1 = getPropertyDouble("L1");
  L2 = getPropertyDouble("L2");
  k = getPropertyDouble("k");
}

// Inverts the 2 x 2 impedance matrix in closed form and spreads it over the terminals, negated
// where a dotted terminal meets an undotted one. The divisor a is 0.19 for k = 0.9 and 0 for |k| =
// 1, which calcAC rules out beforehand, as it does 0 Hz.
matrix mutual::calcMatrixY(double frequency) {
  double omega = two_pi * frequency, a = 1 - k * k;
  complex z1(0, omega * L1 * a), z2(0, omega * L2 * a);
  complex y(0, k / (omega * std::sqrt(L1 * L2) * a));
  complex y1 = 1.0 / z1, y2 = 1.0 / z2;
  const complex Y[4][4] = {
      {y1, y, -y, -y1}, {y, y2, -y2, -y}, {-y, -y2, y2, y}, {-y1, -y, y, y1}};
  matrix m(4);
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) m.set(r, c, Y[r][c]);
  return m;
}

void mutual::initSP() {
  readProperties();
  allocMatrixS();
}

void mutual::calcSP(double frequency) {
  double omega = two_pi * frequency;
  // D is the determinant of (z + 2 * z0) divided by 2 * z0. Nothing divides by the frequency or by
  // 1 - k * k: at 0 Hz, D = 2 * z0, A = B = 1 and C = 0, a plain through for each inductor.
  complex D(omega * omega * L1 * L2 * (k * k - 1) / 2 / z0 + 2 * z0, omega * (L1 + L2));
  complex A = complex(2 * z0, omega * L2) / D;
  complex B = complex(2 * z0, omega * L1) / D;
  complex C = complex(0, omega * k * std::sqrt(L1 * L2)) / D;
  setS(0, 3, A);
  setS(3, 0, A);
  setS(0, 0, 1.0 - A);
  setS(3, 3, 1.0 - A);
  setS(1, 2, B);
  setS(2, 1, B);
  setS(1, 1, 1.0 - B);
  setS(2, 2, 1.0 - B);
  setS(0, 1, C);
  setS(1, 0, C);
  setS(2, 3, C);
  setS(3, 2, C);
  setS(0, 2, -C);
  setS(2, 0, -C);
  setS(1, 3, -C);
  setS(3, 1, -C);
}

void mutual::initDC() {
  readProperties();
  setVoltageSources(2);
  allocMatrixMNA();
  voltageSource(0, 0, 3, 0);
  voltageSource(1, 1, 2, 0);
}

void mutual::initAC() {
  readProperties();
  // The admittances carry the inductors here, so the two sources of a preceding DC stage must go.
  setVoltageSources(0);
  allocMatrixMNA();
}

// The admittance form needs 1/f and 1/(1 - k^2); where it has no finite value the analysis
// fails at that point, as for the plain inductor at 0 Hz: an open would be another circuit.
void mutual::calcAC(double frequency) {
  if (frequency == 0 || 1 - k * k == 0) {
    clearY();
    refuse("MUT", "no AC admittance at %g Hz with k = %g", frequency, k);
    return;
  }
  setMatrixY(calcMatrixY(frequency));
}

void mutual::initTR() {
  initDC();
  setStates(8);
}

void mutual::calcTR(double) {
  const double M = k * std::sqrt(L1 * L2);
  const double m[4] = {L1, M, M, L2};
  const double i[2] = {getJ(0).real(), getJ(1).real()};
  const int flux[2] = {0, 2};
  mutualx::coupledTransient(*this, 2, m, i, flux);
}

} // namespace tevo
