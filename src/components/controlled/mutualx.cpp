// The coupled inductor array's definition record and stages (conventions in mutualx.h).
#include "components/controlled/mutualx.h"

#include <cmath>
#include <vector>

#include "data/vector.h"

namespace tevo {

namespace {

// Handles an array of coupled inductors whose number follows from the terminal count, as half of
// it rounded down. The init stages copy the two lists into members and check their lengths, and
// the calc stages test listsFit() again before they index them. DC, AC and transient share one
// layout of a voltage source per inductor: AC and transient only add coupling terms to the D and E
// entries. The static helpers for S-parameters, finiteness and transient stamps also serve the
// fixed-size coupled inductors.
property_t required[] = {
    {"L", PROP_LIST, {1e-09, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"k", PROP_LIST, {0.9, PROP_NO_STR}, {'[', -1, 1, ']', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    PROP_NO_PROP,
};

const double two_pi = 6.283185307179586;

// A missing list becomes an empty one, which the length checks then treat as too short.
std::vector<double> listOf(const vector* v) {
  std::vector<double> values(v ? (std::size_t)v->getSize() : 0);
  for (std::size_t i = 0; i < values.size(); i++) values[i] = v->get((int)i).real();
  return values;
}

} // namespace

bool mutualx::isFinite(const matrix& m) {
  for (int i = 0; i < m.getRows() * m.getCols(); i++)
    if (!std::isfinite(m.getData()[i].real()) || !std::isfinite(m.getData()[i].imag()))
      return false;
  return true;
}

namespace {

} // namespace

define_t mutualx::cirdef = {"MUTX", -1, 0, 0, 0, required, optional};

mutualx::mutualx() : circuit() {
  type = kind::mutualx;
  setVariableSized(true);
}

void mutualx::readLists() {
  Ls = listOf(getPropertyVector("L"));
  ks = listOf(getPropertyVector("k"));
}

// Lists too short leave inductors without values: no circuit to stamp, and the analysis fails.
void mutualx::refuseShortLists() const {
  const int n = getSize() / 2, haveL = (int)Ls.size(), haveK = (int)ks.size();
  if (haveL < n) refuse("MUTX", "list `L' holds %d values, %d inductors need %d", haveL, n, n);
  if (haveK < n * n)
    refuse("MUTX", "list `k' holds %d values, %d inductors need %d", haveK, n, n * n);
}

bool mutualx::listsFit() const {
  const int n = getSize() / 2;
  return (int)Ls.size() >= n && (int)ks.size() >= n * n;
}

// The diagonal is scaled by its list entry too, so the self-inductance is L_r only if k_rr is 1.
// With two inductors, (1, 0) reads ks[2]; for 4 nH, 1 nH and k = 0.5 it gives 1 nH. The caller
// must have checked listsFit().
double mutualx::inductance(int r, int s) {
  int n = getSize() / 2;
  return ks[(std::size_t)(r * n + s)] * std::sqrt(Ls[(std::size_t)r] * Ls[(std::size_t)s]);
}

matrix mutualx::calcMatrixZ(double frequency) {
  int n = getSize() / 2;
  matrix z(n);
  if (!listsFit()) return z;
  double omega = two_pi * frequency;
  for (int r = 0; r < n; r++)
    for (int s = 0; s < n; s++) z.set(r, s, std::complex<double>(0, omega * inductance(r, s)));
  return z;
}

matrix mutualx::calcMatrixY(double frequency) {
  int n = getSize() / 2;
  // Goes from Z to Y by way of S; the 50 ohms is only an intermediate reference and has to be the
  // same in both calls.
  matrix y1 = stoy(ztos(calcMatrixZ(frequency), 50.0), 50.0);
  matrix y(2 * n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      y.set(2 * i, 2 * j, y1(i, j));
      y.set(2 * i + 1, 2 * j + 1, y1(i, j));
      y.set(2 * i, 2 * j + 1, -y1(i, j));
      y.set(2 * i + 1, 2 * j, -y1(i, j));
    }
  return y;
}

matrix mutualx::coupledS(const matrix& z, const int* dotted, const int* other, int terminals) {
  int n = z.getRows();
  // Each inductor sees the port resistances at both its ends in series, hence 2 * z0. This term
  // keeps the sum invertible when z is zero.
  matrix w = z + eye(n) * (2 * z0);
  w = inverse(w);
  // Starting from the identity leaves a terminal without an inductor fully reflecting, as an open
  // end. For a single inductor with z = 0, v is -1, so its two terminals get 0 on the diagonal and
  // 1 between them.
  matrix s = eye(terminals);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      std::complex<double> v = -2 * z0 * w(i, j);
      s(dotted[i], dotted[j]) += v;
      s(other[i], other[j]) += v;
      s(dotted[i], other[j]) -= v;
      s(other[i], dotted[j]) -= v;
    }
  return s;
}

void mutualx::initSP() {
  readLists();
  refuseShortLists();
  allocMatrixS();
}

void mutualx::calcSP(double frequency) {
  if (!listsFit()) return;
  int n = getSize() / 2;
  std::vector<int> dotted(n), other(n);
  for (int i = 0; i < n; i++) dotted[i] = 2 * i, other[i] = 2 * i + 1;
  matrix s = coupledS(calcMatrixZ(frequency), dotted.data(), other.data(), getSize());
  if (!isFinite(s)) {
    refuse("MUTX", "no S-parameters at %g Hz", frequency);
    return;
  }
  setMatrixS(s);
}

void mutualx::initDC() {
  readLists();
  int n = getSize() / 2;
  setVoltageSources(n);
  allocMatrixMNA();
  for (int i = 0; i < n; i++) voltageSource(i, 2 * i, 2 * i + 1, 0);
}

// The DC analysis needs no inductance: its inductors are shorts whatever the lists hold.
void mutualx::initAC() {
  initDC();
  refuseShortLists();
}

void mutualx::calcAC(double frequency) {
  if (!listsFit()) return;
  int n = getSize() / 2;
  double omega = two_pi * frequency;
  // Completes row r to V(2r) - V(2r+1) - sum of j * omega * M_rs * J_s = 0. At 0 Hz the terms
  // vanish and the inductors are shorts again, so no frequency has to be excluded.
  for (int r = 0; r < n; r++)
    for (int s = 0; s < n; s++) setD(r, s, complex(0, -(omega * inductance(r, s))));
}

void mutualx::initTR() {
  initDC();
  refuseShortLists();
  int n = getSize() / 2;
  setStates(2 * n * n);
}

void mutualx::coupledTransient(circuit& c, int n, const double* m, const double* i,
                               const int* flux) {
  for (int r = 0; r < n; r++) {
    double phi = 0;
    // With self-inductances of 1 mH, a mutual one of 0.9 mH and currents of 2 A and 1 A, the first
    // flux is 2.9 mWb and the second 2.8 mWb.
    for (int k = 0; k < n; k++) phi += m[r * n + k] * i[k];
    c.setState(flux[r], phi, 0);
    double g, e;
    c.integrate(flux[r], m[r * n + r], g, e);
    c.setD(r, r, -g);
    for (int k = 0; k < n; k++) {
      if (k == r) continue;
      // Overwrites g, so the diagonal entry has to be stamped before this loop. The value e
      // belongs to the whole flux and is left alone.
      c.conductor(m[r * n + k], g);
      c.setD(r, k, -g);
    }
    c.setE(r, e);
  }
}

void mutualx::calcTR(double) {
  if (!listsFit()) return;
  int n = getSize() / 2;
  std::vector<double> m(n * n), i(n);
  std::vector<int> flux(n);
  for (int r = 0; r < n; r++) {
    i[r] = getJ(r).real();
    // The diagonal slot of an n x n grid of state pairs: 0, 8 and 16 for three inductors, within
    // the 2 * n * n states set by initTR.
    flux[r] = 2 * (n * r + r);
    for (int k = 0; k < n; k++) m[r * n + k] = inductance(r, k);
  }
  coupledTransient(*this, n, m.data(), i.data(), flux.data());
}

} // namespace tevo
