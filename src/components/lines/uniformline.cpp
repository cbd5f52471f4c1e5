// The network forms of a uniform line (see uniformline.h).
#include "components/lines/uniformline.h"

#include "components/rf/rfstages.h"

namespace tevo {

namespace line {

namespace {

const double z0 = circuit::z0;

// The floating pattern: a on the diagonal, e between the two terminals of one end, b along a
// conductor, -b across the conductors from one end to the other.
matrix floating(complex a, complex e, complex b) {
  matrix m(4);
  for (int i = 0; i < 4; i++) {
    m(i, i) = a;
    m(i, 3 - i) = e;
  }
  m(0, 1) = m(1, 0) = m(2, 3) = m(3, 2) = b;
  m(0, 2) = m(2, 0) = m(1, 3) = m(3, 1) = -b;
  return m;
}

matrix waves(complex p) {
  matrix s(2);
  s(0, 1) = s(1, 0) = p;
  return s;
}

} // namespace

matrix scattering(double zc, complex p) {
  double r = (zc - z0) / (zc + z0);
  complex d = 1.0 - r * r * p * p;
  matrix s(2);
  s(0, 0) = s(1, 1) = r * (1.0 - p * p) / d;
  s(0, 1) = s(1, 0) = p * (1 - r * r) / d;
  return s;
}

matrix floatingScattering(double zc, complex p) {
  double zp = 2 * z0 + zc, zm = 2 * z0 - zc;
  complex den = zp * zp - zm * zm * p * p;
  complex s11 = zc * (zp + zm * p * p) / den;
  return floating(s11, 1.0 - s11, 4 * zc * z0 * p / den);
}

matrix admittance(double zc, complex p) {
  complex d = zc * (1.0 - p * p);
  matrix y(2);
  y(0, 0) = y(1, 1) = (1.0 + p * p) / d;
  y(0, 1) = y(1, 0) = -2.0 * p / d;
  return y;
}

matrix floatingAdmittance(double zc, complex p) {
  matrix y = admittance(zc, p);
  return floating(y(0, 0), -y(0, 0), y(0, 1));
}

void stampWaves(circuit& c, double zc, complex p) { stampScattering(c, waves(p), zc); }

void stampFloatingWaves(circuit& c, double zc, complex p) {
  const int pos[2] = {0, 1}, neg[2] = {3, 2};
  stampScattering(c, waves(p), zc, pos, neg);
}

} // namespace line

} // namespace tevo
