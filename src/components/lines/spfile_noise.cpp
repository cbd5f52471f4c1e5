// The noise of the S-parameter file device: the noise-wave correlation of a two-port from its
// noise parameters, its expansion to the three terminals and its reduction, the noise
// parameters of a two-port, and the two noise stages (conventions in spfile.h). Correlation
// matrices are in units of kB T0, T0 = 290 K.
#include <cmath>

#include "components/lines/spfile.h"
#include "components/rf/rfstages.h"
#include "math/complex.h"

namespace tevo {

namespace {

using complex = std::complex<double>;

const double r = -1;  // as in the expansion of the S-parameters

} // namespace

bool spfile::hasNoise() const {
  return hasTable() && noiseFrequencies && rnSeries && fminSeries && soptSeries && ports() == 2;
}

void spfile::calcNoiseSP(double frequency) {
  if (hasNoise()) setMatrixN(calcMatrixCs(frequency));
}

// The AC stage states the terminals' waves on voltage-source rows: a noise wave bn of a row
// enters it as the voltage -2 sqrt(z0) bn, so the rows correlate as 4 z0 Cs.
void spfile::calcNoiseAC(double frequency) {
  if (!hasNoise()) return;
  matrix cs = calcMatrixCs(frequency);
  const int N = getSize();
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++) setN(N + i, N + j, 4 * z0 * cs(i, j));
}

matrix spfile::calcMatrixCs(double frequency) {
  double Rn = rnSeries->interpolate(frequency).real();
  double Fmin = fminSeries->interpolate(frequency).real();
  complex Sopt = soptSeries->interpolate(frequency);
  matrix s = getInterpolMatrixS(frequency);
  return expandNoiseMatrix(correlationMatrix(Fmin, Sopt, Rn, s), expandSParaMatrix(s));
}

// c(0,1) is written as s(0,0) s(1,0)* (...) rather than (s(0,0) / s(1,0)) c(1,1): the same
// value, and finite for a two-port without transmission.
matrix spfile::correlationMatrix(double Fmin, complex Sopt, double Rn, const matrix& s) {
  const double K = 4 * Rn / z0 / norm(1.0 + Sopt);
  const complex s11 = s(0, 0), s21 = s(1, 0);
  const double excess = (Fmin - 1) + K * norm(Sopt);
  matrix c(2);
  c(0, 0) = (Fmin - 1) * (norm(s11) - 1) + K * norm(1.0 - s11 * Sopt);
  c(1, 1) = norm(s21) * excess;
  c(0, 1) = s11 * std::conj(s21) * excess - std::conj(s21) * std::conj(Sopt) * K;
  c(1, 0) = std::conj(c(0, 1));
  return c;
}

matrix spfile::expandNoiseMatrix(const matrix& n, const matrix& s) const {
  const int N = s.getRows(), last = N - 1;
  matrix M(N, last), g(N, 1);
  for (int i = 0; i < last; i++) {
    for (int j = 0; j < last; j++) M(i, j) = i == j ? 1.0 + r * (s(i, last) - 1.0) : r * s(i, last);
    g(i, 0) = s(i, last);
  }
  for (int j = 0; j < last; j++) M(last, j) = r * s(last, last) - 1.0;
  g(last, 0) = s(last, last) - 1.0;
  return (M * n * adjoint(M) - g * adjoint(g) * (T / rf::T0 * std::fabs(1 - r * r))) *
         norm(1.0 / (1 - r));
}

matrix spfile::shrinkNoiseMatrix(const matrix& n, const matrix& s) const {
  const int N = s.getRows(), last = N - 1;
  const complex close = 1.0 - r * s(last, last);
  matrix M(last, N), g(last, 1);
  for (int i = 0; i < last; i++) {
    M(i, i) = 1.0;
    M(i, last) = r * s(i, last) / close;
    g(i, 0) = s(i, last);
  }
  return M * n * adjoint(M) + g * adjoint(g) * (T / rf::T0 * std::fabs(1 - r * r) / norm(close));
}

double spfile::noiseFigure(const matrix& s, const matrix& c, double& Fmin, complex& Sopt,
                           double& Rn) {
  const complex s11 = s(0, 0), s21 = s(1, 0);
  const complex c11 = c(0, 0), c12 = c(0, 1), c22 = c(1, 1);
  complex a = c11 * norm(s21) - 2.0 * (c12 * s21 * std::conj(s11)).real() + c22 * norm(s11);
  complex b = 2.0 * (c22 * s11 - c12 * s21) / (c22 + a);
  double u = 1 - norm(b);
  Sopt = u >= 0 ? (1.0 - std::sqrt(u)) / b : (1.0 + std::sqrt(complex(u))) / b;
  Fmin = 1 + ((c22 - a * norm(Sopt)) / (norm(s21) * (1 + norm(Sopt)))).real();
  complex k = (1.0 + s11) / s21;
  Rn = z0 / 4 * (c11 - 2 * (c12 * std::conj(k)).real() + c22 * norm(k)).real();
  return 1 + c22.real() / norm(s21);
}

} // namespace tevo
