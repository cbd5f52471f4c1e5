// Special functions of a real argument: inverse error functions, the inverse normal distribution,
// I0 from Chebyshev series, complete elliptic integrals, Carlson's R_F and the Jacobian elliptic
// functions.
#include "math/fspecial.h"

#include <cmath>
#include <limits>

namespace tevo {
namespace fspecial {

namespace {
// Spacing of doubles just above 1. It sets the cutoff below which i0 returns 1 and the relative
// gap at which ellip_ke stops.
const double EPS = 2.220446049250313e-16;
const double SQRT2 = 1.4142135623730951;
const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
const double INF_VALUE = std::numeric_limits<double>::infinity();
const double PI_2 = 1.5707963267948966;

// A Chebyshev series c[0 .. order] on [a, b].
struct cheb_series_t {
  const double* c;
  // Highest index in c, not a count, so c must hold order + 1 entries; the series only points at
  // them.
  int order;
  double a, b;
};

// Clenshaw's recurrence; c[0] enters halved.
double cheb_eval(const cheb_series_t* s, double x) {
  // Maps x from [a, b] to t in [-1, 1], so a and b must differ. The series defined below use [-1,
  // 1], where t is simply x and callers do the scaling.
  double t = (2.0 * x - s->a - s->b) / (s->b - s->a);
  double d = 0.0, dd = 0.0;
  for (int j = s->order; j >= 1; j--) {
    double keep = d;
    d = 2.0 * t * d - dd + s->c[j];
    dd = keep;
  }
  return t * d - dd + 0.5 * s->c[0];
}

// Published Chebyshev series of I0: BI0CS for |x| <= 3, AI0CS and AI02CS for the scaled function
// e^-|x| sqrt|x| I0(x) on 3 < |x| <= 8 and above 8.
const double bi0_data[12] = {
    -0.07660547252839144951, 1.927337953993808270,    0.2282644586920301339,
    0.01304891466707290428,  0.00043442709008164874,  0.0000094226576860019336,
    0.00000014340062895106,  0.0000000016138490696617, 0.000000000013966500445,
    0.000000000000095794517, 0.00000000000000053339,  0.00000000000000000245};
const double ai0_data[21] = {
    0.07575994494023796,  0.00759138081082334,  0.00041531313389237,  0.00001070076463439,
    -0.00000790117997921, -0.00000078261435014, 0.00000027838499429,  0.00000000825247260,
    -0.00000001204463945, 0.00000000155964859,  0.00000000022925563,  -0.00000000011916228,
    0.00000000001757854,  0.00000000000112822,  -0.00000000000114684, 0.00000000000027155,
    -0.00000000000002415, -0.00000000000000608, 0.00000000000000314,  -0.00000000000000071,
    0.00000000000000007};
const double ai02_data[22] = {
    0.05449041101410882,  0.00336911647825569,  0.00006889758346918,  0.00000289137052082,
    0.00000020489185893,  0.00000002266668991,  0.00000000339623203,  0.00000000049406022,
    0.00000000001188914,  -0.00000000003149915, -0.00000000001321580, -0.00000000000179419,
    0.00000000000071801,  0.00000000000038529,  0.00000000000001539,  -0.00000000000004151,
    -0.00000000000000954, 0.00000000000000382,  0.00000000000000176,  -0.00000000000000034,
    -0.00000000000000027, 0.00000000000000003};
const cheb_series_t bi0_cs = {bi0_data, 11, -1.0, 1.0};
const cheb_series_t ai0_cs = {ai0_data, 20, -1.0, 1.0};
const cheb_series_t ai02_cs = {ai02_data, 21, -1.0, 1.0};
} // namespace

double erf(double x) { return std::erf(x); }
double erfc(double x) { return std::erfc(x); }

double erfinv(double y) {
  static const double A[4] = {0.886226899, -1.645349621, 0.914624893, -0.140543331};
  static const double B[4] = {-2.118377725, 1.442710462, -0.329097515, 0.012229801};
  static const double C[4] = {-1.970840454, -1.624906493, 3.429567803, 1.641345311};
  static const double D[2] = {3.5438892, 1.6370678};
  if (y < -1.0 || y > 1.0) return NAN_VALUE;
  // log(0) is -infinity, so y = 1 gives +infinity and y = -1 gives -infinity.
  if (y == -1.0 || y == 1.0) return -y * std::log(0.0);
  double x, z;
  if (y < -0.7) {
    // Tail form: erfinv is odd, so this branch mirrors the one above 0.7, with 1 + y in the place
    // of 1 - y and the result negated.
    z = std::sqrt(-std::log((1.0 + y) / 2.0));
    x = -(((C[3] * z + C[2]) * z + C[1]) * z + C[0]) / ((D[1] * z + D[0]) * z + 1.0);
  } else if (y <= 0.7) {
    z = y * y;
    x = y * (((A[3] * z + A[2]) * z + A[1]) * z + A[0]) /
        ((((B[3] * z + B[2]) * z + B[1]) * z + B[0]) * z + 1.0);
  } else {
    z = std::sqrt(-std::log((1.0 - y) / 2.0));
    x = (((C[3] * z + C[2]) * z + C[1]) * z + C[0]) / ((D[1] * z + D[0]) * z + 1.0);
  }
  // Two Newton steps; 1.1283791670955126 is 2 / sqrt(pi).
  for (int i = 0; i < 2; i++) x = x - (erf(x) - y) / (1.1283791670955126 * std::exp(-x * x));
  return x;
}

// erfc(x) = 2 Phi(-x sqrt(2)), so Phi is inverted at y / 2 and the result negated and rescaled. y
// = 0 gives +infinity, y = 2 gives -infinity, and values outside [0, 2] give NaN.
double erfcinv(double y) { return -ltqnorm(y / 2.0) / SQRT2; }

// Rational approximation of the inverse normal distribution with one refinement step.
double ltqnorm(double p) {
  static const double a[6] = {-39.69683028665376, 220.9460984245205,  -275.9285104469687,
                              138.357751867269,   -30.66479806614716, 2.506628277459239};
  static const double b[5] = {-54.47609879822406, 161.5858368580409, -155.6989798598866,
                              66.80131188771972,  -13.28068155288572};
  static const double c[6] = {-0.007784894002430293, -0.3223964580411365, -2.400758277161838,
                              -2.549732539343734,    4.374664141464968,   2.938163982698783};
  static const double d[4] = {0.007784695709041462, 0.3224671290700398, 2.445134137142996,
                              3.754408661907416};
  const double LOW = 0.02425, HIGH = 1.0 - LOW;
  if (p == 0.0) return -INF_VALUE;
  if (p == 1.0) return INF_VALUE;
  // Written as a negation so that NaN, which fails both comparisons, is caught as well.
  if (!(p > 0.0 && p < 1.0)) return NAN_VALUE;
  double x, q, r;
  if (p < LOW) {
    q = std::sqrt(-2.0 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  } else if (p > HIGH) {
    // Upper tail by symmetry: the lower-tail formula applied to 1 - p, with the sign flipped.
    q = std::sqrt(-2.0 * std::log(1.0 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  } else {
    // Central region, odd in q: p = 0.5 gives q = 0 and so x = 0.
    q = p - 0.5;
    r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
  }
  // Residual Phi(x) - p, using Phi(x) = erfc(-x / sqrt(2)) / 2.
  double e = 0.5 * erfc(-x / SQRT2) - p;
  // Residual divided by the normal density at x, which is the plain Newton step; 1.772453850905516
  // is sqrt(pi).
  double u = e * SQRT2 * 1.772453850905516 * std::exp(x * x / 2.0);
  // Halley's correction: the density's derivative is -x times the density, which adds the x u / 2
  // term to the Newton step.
  return x - u / (1.0 + x * u / 2.0);
}

double i0(double x) {
  double y = std::fabs(x);
  // I0(x) is 1 + x^2 / 4 + ..., and below this cutoff x^2 / 4 is smaller than EPS.
  if (y < 2.0 * std::sqrt(EPS)) return 1.0;
  // Each branch maps its range onto [-1, 1] for the series: here y = 0 gives -1 and y = 3 gives 1.
  // In the next, y = 3 gives 1 and y = 8 gives -1; in the last, y = 8 gives 1 and the argument
  // tends to -1 as y grows.
  if (y <= 3.0) return 2.75 + cheb_eval(&bi0_cs, y * y / 4.5 - 1.0);
  if (y <= 8.0) return std::exp(y) * (0.375 + cheb_eval(&ai0_cs, (48.0 / y - 11.0) / 5.0)) / std::sqrt(y);
  return std::exp(y) * (0.375 + cheb_eval(&ai02_cs, 16.0 / y - 1.0)) / std::sqrt(y);
}

// Arithmetic-geometric mean; negative parameters are mapped into [0, 1) first.
void ellip_ke(double m, double& K, double& E) {
  // Handled apart because b would start at 0: a and c would then halve together and c / a would
  // never fall.
  if (m == 1.0) {
    K = INF_VALUE;
    E = 1.0;
    return;
  }
  if (m == -INF_VALUE) {
    K = 0.0;
    E = INF_VALUE;
    return;
  }
  double fk = 1.0, fe = 1.0;
  if (m < 0.0) {
    // For m = -3 the factors are fk = 0.5 and fe = 2 and the new m is 0.75, so K(-3) = K(0.75) / 2
    // and E(-3) = 2 E(0.75).
    fk = 1.0 / std::sqrt(1.0 - m);
    fe = std::sqrt(1.0 - m);
    m = -m / (1.0 - m);
  }
  // s accumulates w c^2 with w doubling each round, starting at m / 2; at the end E = K (1 - s).
  double a = 1.0, b = std::sqrt(1.0 - m), c = std::sqrt(m), w = 0.5, s = w * c * c;
  for (int i = 0; i < 16; i++) {
    // The new mean waits in an because c and b both still need the old a.
    double an = (a + b) / 2.0;
    c = (a - b) / 2.0;
    b = std::sqrt(a * b);
    a = an;
    w = 2.0 * w;
    s = s + w * c * c;
    if (c / a < EPS) {
      K = PI_2 / a * fk;
      E = PI_2 * (1.0 - s) / a * fe;
      return;
    }
  }
  // Reached when c / a never drops below EPS; for m > 1 the square root makes b NaN, which fails
  // every comparison.
  K = 0.0;
  E = 0.0;
}

// Carlson's duplication until the relative spread is within 1e-8.
double ellip_rf(double x, double y, double z) {
  double mu, X, Y, Z;
  for (;;) {
    // Replacing each argument by (argument + lambda) / 4 leaves R_F unchanged while drawing the
    // three together.
    double lambda = std::sqrt(x) * (std::sqrt(y) + std::sqrt(z)) + std::sqrt(y) * std::sqrt(z);
    x = (x + lambda) / 4.0;
    y = (y + lambda) / 4.0;
    z = (z + lambda) / 4.0;
    mu = (x + y + z) / 3.0;
    X = (mu - x) / mu;
    Y = (mu - y) / mu;
    Z = (mu - z) / mu;
    double spread = std::fmax(std::fabs(X), std::fmax(std::fabs(Y), std::fabs(Z)));
    // The negated test also leaves the loop when the spread is NaN.
    if (!(spread > 1e-8)) break;
  }
  // X + Y + Z = 0 by construction, so the Taylor series about equal arguments needs only E2 and
  // E3. With x = y = z = 4, both are 0 and the result is 1 / sqrt(4) = 0.5.
  double E2 = X * Y - Z * Z, E3 = X * Y * Z;
  return (1.0 + (E2 * 0.041666666666666664 - 0.1 - E3 * 0.06818181818181818) * E2 +
          E3 * 0.07142857142857142) / std::sqrt(mu);
}

// Descending Landen transformation.
void ellip_sncndn(double u, double mc, double& sn, double& cn, double& dn) {
  // mc = 0 means m = 1, where the functions become hyperbolic.
  if (mc == 0.0) {
    cn = dn = 1.0 / std::cosh(u);
    sn = std::tanh(u);
    return;
  }
  // Levels are numbered from 1 to 13, so index 0 stays unused.
  double em[14], en[14], d = 1.0;
  bool neg = mc < 0.0;
  if (neg) {
    // m > 1: sn(u|m) = sn(u sqrt(m) | 1/m) / sqrt(m), with cn and dn exchanged
    d = 1.0 - mc;
    // For m = 4, mc = -3: d is 4, the new mc is 0.75 = 1 - 1/4, and d then becomes 2, the factor
    // for u and sn.
    mc = mc / -d;
    d = std::sqrt(d);
    u = u * d;
  }
  double a = 1.0, c = 0.0;
  int l = 1;
  dn = 1.0;
  for (int i = 1; i <= 13; i++) {
    // Remembers the last level stored, where the backward recurrence starts.
    l = i;
    em[i] = a;
    mc = std::sqrt(mc);
    en[i] = mc;
    c = (a + mc) / 2.0;
    if (std::fabs(a - mc) <= 1e-5 * a) break;
    // The square root of this product, taken at the top of the next round, is the geometric mean
    // of the two values.
    mc = a * mc;
    a = c;
  }
  u = u * c;
  sn = std::sin(u);
  cn = std::cos(u);
  // The recurrence divides by sn; at u = 0 it is skipped, leaving sn = 0, cn = 1 and dn = 1.
  if (sn != 0.0) {
    a = cn / sn;
    c = c * a;
    // Must run from the last level back to the first, as each step refines dn and a from the level
    // after it.
    for (int j = l; j >= 1; j--) {
      double b = em[j];
      a = a * c;
      c = c * dn;
      dn = (en[j] + a) / (b + a);
      a = c / b;
    }
    // c now holds cn / sn, so sn^2 + cn^2 = 1 gives the magnitude of sn; its sign comes from the
    // sine taken above.
    a = 1.0 / std::sqrt(c * c + 1.0);
    sn = sn >= 0.0 ? a : -a;
    cn = c * sn;
  }
  if (neg) {
    double t = cn;
    cn = dn;
    dn = t;
    sn = sn / d;
  }
}

} // namespace fspecial
} // namespace tevo
