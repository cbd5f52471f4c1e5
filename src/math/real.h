// Real scalar functions of the engine. Angles are in radians except in rad2deg and deg2rad; pi is
// the double 3.141592653589793. Nothing here reports an error: infinities and NaN pass through.
//
// The one-line forwarders to the C library are inline so that device models pay no call for them.
// Real Bessel functions are not here: callers use the C library's ::jn and ::yn for real
// arguments (tevo::jn and tevo::yn take a complex argument).
#ifndef TEVO_MATH_REAL_H
#define TEVO_MATH_REAL_H

#include <cmath>

namespace tevo {

inline double cos(double x) { return std::cos(x); }
inline double sin(double x) { return std::sin(x); }
inline double tan(double x) { return std::tan(x); }
inline double acos(double x) { return std::acos(x); }
inline double asin(double x) { return std::asin(x); }
inline double atan(double x) { return std::atan(x); }
inline double atan2(double y, double x) { return std::atan2(y, x); }
inline double cosh(double x) { return std::cosh(x); }
inline double sinh(double x) { return std::sinh(x); }
inline double tanh(double x) { return std::tanh(x); }
inline double acosh(double x) { return std::acosh(x); }
inline double asinh(double x) { return std::asinh(x); }
inline double atanh(double x) { return std::atanh(x); }
inline double exp(double x) { return std::exp(x); }
inline double log(double x) { return std::log(x); }
inline double log10(double x) { return std::log10(x); }
inline double pow(double x, double y) { return std::pow(x, y); }
inline double erf(double x) { return std::erf(x); }

// Halves away from zero.
inline double round(double x) { return std::round(x); }
inline double sqrt(double x) { return std::sqrt(x); }
inline double ceil(double x) { return std::ceil(x); }
inline double floor(double x) { return std::floor(x); }
inline double trunc(double x) { return std::trunc(x); }

inline double coth(double x) { return 1.0 / std::tanh(x); }
inline double sech(double x) { return 1.0 / std::cosh(x); }
inline double cosech(double x) { return 1.0 / std::sinh(x); }

inline double sqr(double x) { return x * x; }
// 32-bit unsigned arithmetic: wraps like any unsigned product.
inline unsigned int sqr(unsigned int n) { return n * n; }
inline double quadr(double x) { return x * x * x * x; }

// sqrt(a^2 + b^2) without overflow in the squares.
double xhypot(double a, double b);

// e^x below 80; above, the tangent at 80, so value and slope stay continuous and grow linearly.
double limexp(double x);

// 0 at 0, -1 for negative x, 1 otherwise (also NaN).
double signum(double x);
// -1 for negative x, 1 otherwise (so 1 at 0 and for NaN).
double sign(double x);
// 1 at 0, otherwise sin(x) / x.
double sinc(double x);
// Rounds toward zero: floor for positive x, ceil otherwise.
double fix(double x);
// 0 for negative x, 1 for positive x, 0.5 at 0 and for NaN.
double step(double x);

// n! for n = 0 .. 12 (the largest that fits in 32 bits); 0 for every larger n.
unsigned int factorial(unsigned int n);

inline double real(double x) { return x; }
inline double imag(double) { return 0.0; }
inline double conj(double x) { return x; }
inline double norm(double x) { return x * x; }
inline double abs(double x) { return std::fabs(x); }

inline double rad2deg(double x) { return (180.0 * x) / 3.141592653589793; }
inline double deg2rad(double x) { return (3.141592653589793 * x) / 180.0; }

} // namespace tevo

#endif
