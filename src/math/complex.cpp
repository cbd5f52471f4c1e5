// Complex scalar functions, the magnitude ordering of complex numbers and the complex Bessel
// function of the first kind J_n(z).
#include "math/complex.h"

#include <cmath>
#include <limits>

#include "math/fspecial.h"

namespace tevo {

namespace {
typedef std::complex<double> cplx;
const double PI = 3.141592653589793;
const cplx I(0.0, 1.0);
} // namespace

double norm(cplx z) {
  if (std::isinf(z.real())) return std::fabs(z.real());
  if (std::isinf(z.imag())) return std::fabs(z.imag());
  return z.real() * z.real() + z.imag() * z.imag();
}

cplx exp(cplx z) {
  double m = std::exp(z.real());
  return cplx(m * std::cos(z.imag()), m * std::sin(z.imag()));
}

cplx log(cplx z) {
  return cplx(std::log(std::hypot(z.real(), z.imag())), std::atan2(z.imag(), z.real()));
}

cplx log10(cplx z) {
  const double LOG10_E = 0.4342944819032518;
  return cplx(std::log10(std::hypot(z.real(), z.imag())), std::atan2(z.imag(), z.real()) * LOG10_E);
}

cplx log2(cplx z) {
  const double LOG2_E = 1.4426950408889634;
  return cplx(std::log(std::hypot(z.real(), z.imag())) * LOG2_E,
              std::atan2(z.imag(), z.real()) * LOG2_E);
}

cplx pow(cplx z, double d) { return std::exp(d * log(z)); }
cplx pow(double d, cplx z) { return std::exp(z * log(cplx(d, 0.0))); }
cplx pow(cplx x, cplx y) { return std::exp(y * log(x)); }

cplx cot(cplx z) {
  cplx e2iz = polar(std::exp(-2.0 * z.imag()), 2.0 * z.real());
  return I + 2.0 * I / (e2iz - 1.0);
}

cplx acot(cplx z) { return -(I / 2.0) * log(1.0 + 2.0 * I / (z - I)); }

cplx coth(cplx z) {
  cplx e2z = polar(std::exp(2.0 * z.real()), 2.0 * z.imag());
  return 1.0 + 2.0 / (e2z - 1.0);
}

cplx acoth(cplx z) { return 0.5 * log(1.0 + 2.0 / (z - 1.0)); }
cplx sech(cplx z) { return 1.0 / std::cosh(z); }
cplx cosech(cplx z) { return 1.0 / std::sinh(z); }
cplx asech(cplx z) { return log((1.0 + std::sqrt(1.0 - sqr(z))) / z); }

// Real operands give exactly the real atan2 in all four quadrants (atan2(0, 0) = 0); otherwise
// -i ln((x + iy) / sqrt(x^2 + y^2)), the continuation that agrees with it on the real line.
// (atan(y / x), negated for x <= 0, put the second and third quadrants in the wrong place.)
cplx atan2(cplx y, cplx x) {
  if (y.imag() == 0.0 && x.imag() == 0.0) return cplx(std::atan2(y.real(), x.real()), 0.0);
  const cplx I(0.0, 1.0);
  return -I * std::log((x + I * y) / std::sqrt(x * x + y * y));
}

cplx signum(cplx z) {
  if (z == 0.0) return cplx(0.0, 0.0);
  return z / std::hypot(z.real(), z.imag());
}

cplx sign(cplx z) {
  if (z == 0.0) return cplx(1.0, 0.0);
  return z / std::hypot(z.real(), z.imag());
}

cplx sinc(cplx z) {
  if (z == 0.0) return cplx(1.0, 0.0);
  return std::sin(z) / z;
}

double xhypot(cplx a, cplx b) {
  double P = norm(a), Q = norm(b);
  if (P > Q) return std::hypot(a.real(), a.imag()) * std::sqrt(1.0 + Q / P);
  if (Q != 0.0) return std::hypot(b.real(), b.imag()) * std::sqrt(1.0 + P / Q);
  return 0.0;
}

double xhypot(double d, cplx z) { return xhypot(cplx(d, 0.0), z); }
double xhypot(cplx z, double d) { return xhypot(z, cplx(d, 0.0)); }

cplx floor(cplx z) { return cplx(std::floor(z.real()), std::floor(z.imag())); }
cplx ceil(cplx z) { return cplx(std::ceil(z.real()), std::ceil(z.imag())); }
cplx fix(cplx z) { return cplx(fix(z.real()), fix(z.imag())); }
cplx round(cplx z) { return cplx(std::round(z.real()), std::round(z.imag())); }
cplx trunc(cplx z) { return cplx(std::trunc(z.real()), std::trunc(z.imag())); }
cplx step(cplx z) { return cplx(step(z.real()), step(z.imag())); }

cplx sqr(cplx z) {
  return cplx(z.real() * z.real() - z.imag() * z.imag(), 2.0 * z.real() * z.imag());
}

double dB(cplx z) { return 10.0 * std::log10(norm(z)); }

cplx limexp(cplx z) {
  return limexp(z.real()) * cplx(std::cos(z.imag()), std::sin(z.imag()));
}

cplx polar(double m, double a) { return cplx(m * std::cos(a), m * std::sin(a)); }
cplx polar(cplx a, cplx p) { return a * exp(cplx(-p.imag(), p.real())); }

cplx ztor(cplx z, cplx zref) { return (z - zref) / (z + zref); }
cplx rtoz(cplx r, cplx zref) { return zref * (1.0 + r) / (1.0 - r); }
cplx ytor(cplx y, cplx zref) { return (1.0 - y * zref) / (1.0 + y * zref); }
cplx rtoy(cplx r, cplx zref) { return ((1.0 - r) / (1.0 + r)) / zref; }

cplx fmod(cplx x, cplx y) { return x - floor(x / y) * y; }
cplx operator%(cplx x, cplx y) { return x - y * floor(x / y); }
cplx operator%(cplx z, double d) { return z - cplx(d, 0.0) * floor(z / d); }
cplx operator%(double d, cplx z) { return cplx(d, 0.0) % z; }

bool operator==(cplx a, cplx b) { return a.real() == b.real() && a.imag() == b.imag(); }
bool operator!=(cplx a, cplx b) { return !(a == b); }
bool operator<(cplx a, cplx b) { return norm(a) < norm(b); }
bool operator<=(cplx a, cplx b) { return norm(a) <= norm(b); }
bool operator>(cplx a, cplx b) { return norm(a) > norm(b); }
bool operator>=(cplx a, cplx b) { return norm(a) >= norm(b); }

double rad2deg(cplx z) { return rad2deg(z.real()); }
double deg2rad(cplx z) { return deg2rad(z.real()); }

cplx yn(int n, cplx z) { return cplx(::yn(n, z.real()), 0.0); }
cplx erf(cplx z) { return cplx(std::erf(z.real()), 0.0); }
cplx erfc(cplx z) { return cplx(std::erfc(z.real()), 0.0); }
cplx i0(cplx z) { return cplx(fspecial::i0(z.real()), 0.0); }
cplx erfinv(cplx z) { return cplx(fspecial::erfinv(z.real()), 0.0); }
cplx erfcinv(cplx z) { return cplx(fspecial::erfcinv(z.real()), 0.0); }

// Bessel function of the first kind ------------------------------------------------------------

namespace {
const double SMALL_ARG = 5.0;
const double LARGE_ARG = 25.0;
const unsigned int MAX_SMALL_ITERATION = 2048;
const unsigned int MAX_LARGE_ITERATION = 430;
const double EPS = 2.220446049250313e-16;
// ln of a value that rounds to 0 in double (the smallest subnormal is e^-744.4).
const double LN_NEGLIGIBLE = -746.0;
// Most points the trapezoidal rule may take when it stands in for an unsettled expansion.
const double MAX_FALLBACK_POINTS = 4194304.0;
// Largest term of the expansion (whose P series starts at 1) that still leaves 13 correct digits.
const double MAX_CANCELLATION = 256.0;

// A term no longer counts when each part is within EPS of the sum's part.
bool settled(cplx term, cplx sum) {
  return std::fabs(term.real()) <= EPS * std::fabs(sum.real()) &&
         std::fabs(term.imag()) <= EPS * std::fabs(sum.imag());
}

// |J_n(z)| <= |z/2|^n e^|Im z| / n!: true when that bound rounds to 0, so J_n(z) is 0 in double.
// Keeps the cost of every method bounded for huge orders.
bool negligible(unsigned int n, cplx z, double r) {
  if (n == 0) return false;
  double nn = n;
  return nn * std::log(r / 2.0) + std::fabs(z.imag()) - std::lgamma(nn + 1.0) < LN_NEGLIGIBLE;
}

// Power series sum_k (-1)^k (z/2)^(2k+n) / (k! (n+k)!).
cplx cbesselj_smallarg(unsigned int n, cplx z) {
  if (z == 0.0) return cplx(n == 0 ? 1.0 : 0.0, 0.0);
  cplx t = exp(double(n) * log(z / 2.0));
  // Orders above 12 go on dividing, as n! no longer fits the integer factorial.
  t = t / double(factorial(n < 12 ? n : 12));
  for (unsigned int k = 13; k <= n; k++) t = t / double(k);
  cplx sum = t;
  cplx mz2 = -(z * z);
  for (unsigned int k = 1; k < MAX_SMALL_ITERATION; k++) {
    t = t * mz2 / (4.0 * k * (double(n) + k));
    if (settled(t, sum)) break;
    sum += t;
  }
  return sum;
}

double trapezoid_points(unsigned int n, cplx z, double r) {
  return std::floor(2.0 * r + (double(n) + std::fabs(z.imag())) * 0.25);
}

// Trapezoidal rule on Bessel's integral over [0, pi/2], end points with weight 1/2.
cplx cbesselj_mediumarg(unsigned int n, cplx z) {
  const double SIGNS[2] = {-1.0, 1.0};
  double r = std::hypot(z.real(), z.imag());
  int N = (int)trapezoid_points(n, z, r);
  bool even = (n & 1) == 0;
  double s = SIGNS[((even ? n : n - 1) & 2) ? 0 : 1];
  cplx sum(0.0, 0.0);
  for (int i = 1; i < N; i++) {
    double theta = i * PI / (2.0 * N);
    if (even)
      sum += cos(z * std::sin(theta)) * std::cos(n * theta);
    else
      sum += sin(z * std::sin(theta)) * std::sin(n * theta);
  }
  cplx ends = even ? 1.0 + s * cos(z) : s * sin(z);
  return ends / (2.0 * N) + sum / double(N);
}

// Sums one asymptotic series from its first term; false when it has not settled. big keeps the
// largest term magnitude met: what cancellation costs.
template <class Term>
bool asymptotic_series(cplx first, Term next, cplx& sum, double& big) {
  cplx term = first;
  sum = first;
  big = std::fmax(big, std::abs(first));
  for (unsigned int k = 1; k <= MAX_LARGE_ITERATION; k++) {
    term = next(term, k);
    if (settled(term, sum)) return true;
    sum += term;
    big = std::fmax(big, std::abs(term));
  }
  return false;
}

// Hankel's asymptotic expansion, taken in the right half-plane (J_n(-z) = (-1)^n J_n(z)): towards
// the negative real axis it no longer describes J_n. Orders large compared with |z| make the
// series diverge or cancel; the trapezoidal rule, which holds for every order, then stands in
// while its cost is bounded.
cplx cbesselj_largearg(unsigned int n, cplx z) {
  if (z.real() < 0.0) {
    cplx j = cbesselj_largearg(n, -z);
    return (n & 1) ? -j : j;
  }
  double mu = 4.0 * double(n) * double(n);
  cplx z2 = z * z;
  cplx P, Q;
  double big = 0.0;
  bool ok = asymptotic_series(cplx(1.0, 0.0), [&](cplx p, unsigned int k) {
    double a = mu - sqr(4.0 * k - 3.0), b = mu - sqr(4.0 * k - 1.0);
    return -p * (a * b) / ((2.0 * k - 1.0) * 2.0 * k * 64.0 * z2);
  }, P, big);
  ok = asymptotic_series((mu - 1.0) / (8.0 * z), [&](cplx q, unsigned int k) {
    double a = mu - sqr(4.0 * k - 1.0), b = mu - sqr(4.0 * k + 1.0);
    return -q * (a * b) / (2.0 * k * (2.0 * k + 1.0) * 64.0 * z2);
  }, Q, big) && ok;
  unsigned int m = n % 4;
  double s1 = (m == 0 || m == 3) ? 1.0 : -1.0;
  double s2 = (m == 0 || m == 1) ? 1.0 : -1.0;
  cplx c = cos(z), s = sin(z);
  cplx sum = (s1 * P + s2 * Q) * c + (s2 * P - s1 * Q) * s;
  if (ok && big <= MAX_CANCELLATION) return sum / sqrt(PI * z);
  double r = std::hypot(z.real(), z.imag());
  if (trapezoid_points(n, z, r) <= MAX_FALLBACK_POINTS) return cbesselj_mediumarg(n, z);
  double nan = std::numeric_limits<double>::quiet_NaN();
  return cplx(nan, nan);
}
} // namespace

// The power series also serves orders with |z|^2 <= 4 (n + 1), whatever |z|: its terms then only
// shrink, so it keeps the full relative precision of J_n(z), which is small there and which the
// integral and the expansion would lose in rounding.
cplx cbesselj(unsigned int n, cplx z) {
  double r = std::hypot(z.real(), z.imag());
  if (std::isnan(r)) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    return cplx(nan, nan);
  }
  if (negligible(n, z, r)) return cplx(0.0, 0.0);
  if (r < SMALL_ARG || r * r <= 4.0 * (double(n) + 1.0)) return cbesselj_smallarg(n, z);
  if (r > LARGE_ARG) return cbesselj_largearg(n, z);
  return cbesselj_mediumarg(n, z);
}

cplx jn(int n, cplx z) {
  if (n >= 0) return cbesselj((unsigned int)n, z);
  // J_-n = (-1)^n J_n; the unsigned negation also serves the most negative int.
  unsigned int m = 0u - (unsigned int)n;
  cplx j = cbesselj(m, z);
  return (m & 1) ? -j : j;
}

} // namespace tevo
