// Complex scalar functions of the engine over std::complex<double>, the magnitude ordering of
// complex numbers and the complex Bessel function of the first kind. Angles are in radians; pi is
// the double 3.141592653589793. Nothing is reported: infinities and NaN pass through.
//
// Ordering: <, <=, >, >= compare squared magnitudes (so two numbers of equal magnitude are
// neither less nor greater, while <= and >= both hold); == and != compare both parts exactly.
// The forms of functions of a real argument (erf, erfc, i0, erfinv, erfcinv, yn, rad2deg,
// deg2rad) use the real part only.
#ifndef TEVO_MATH_COMPLEX_H
#define TEVO_MATH_COMPLEX_H

#include <complex>

#include "math/real.h"

namespace tevo {

// Principal branches of the standard library.
inline std::complex<double> cos(std::complex<double> z) { return std::cos(z); }
inline std::complex<double> sin(std::complex<double> z) { return std::sin(z); }
inline std::complex<double> tan(std::complex<double> z) { return std::tan(z); }
inline std::complex<double> acos(std::complex<double> z) { return std::acos(z); }
inline std::complex<double> asin(std::complex<double> z) { return std::asin(z); }
inline std::complex<double> atan(std::complex<double> z) { return std::atan(z); }
inline std::complex<double> cosh(std::complex<double> z) { return std::cosh(z); }
inline std::complex<double> sinh(std::complex<double> z) { return std::sinh(z); }
inline std::complex<double> tanh(std::complex<double> z) { return std::tanh(z); }
inline std::complex<double> acosh(std::complex<double> z) { return std::acosh(z); }
inline std::complex<double> asinh(std::complex<double> z) { return std::asinh(z); }
inline std::complex<double> atanh(std::complex<double> z) { return std::atanh(z); }
inline std::complex<double> sqrt(std::complex<double> z) { return std::sqrt(z); }

// re^2 + im^2; +infinity when a part is infinite.
double norm(std::complex<double> z);

// e^re (cos im + i sin im).
std::complex<double> exp(std::complex<double> z);
// (ln |z|, arg z) with |z| = hypot(re, im), arg z = atan2(im, re).
std::complex<double> log(std::complex<double> z);
std::complex<double> log10(std::complex<double> z);
std::complex<double> log2(std::complex<double> z);
// exp(y log x) with the principal logarithm of the base; a real base d enters as (d, 0).
std::complex<double> pow(std::complex<double> z, double d);
std::complex<double> pow(double d, std::complex<double> z);
std::complex<double> pow(std::complex<double> x, std::complex<double> y);

std::complex<double> cot(std::complex<double> z);
std::complex<double> acot(std::complex<double> z);
std::complex<double> coth(std::complex<double> z);
std::complex<double> acoth(std::complex<double> z);
std::complex<double> sech(std::complex<double> z);
std::complex<double> asech(std::complex<double> z);
std::complex<double> cosech(std::complex<double> z);

// a = atan(y / x); a when Re x > 0, otherwise -a (not shifted by pi).
std::complex<double> atan2(std::complex<double> y, std::complex<double> x);

// z / |z|, and (0, 0) at 0.
std::complex<double> signum(std::complex<double> z);
// z / |z|, and (1, 0) at 0.
std::complex<double> sign(std::complex<double> z);
// sin(z) / z, and (1, 0) at 0.
std::complex<double> sinc(std::complex<double> z);

// sqrt(|a|^2 + |b|^2) without overflow in the squares; a real operand enters as (d, 0).
double xhypot(std::complex<double> a, std::complex<double> b);
double xhypot(double d, std::complex<double> z);
double xhypot(std::complex<double> z, double d);

// The real functions applied to the real and the imaginary part separately.
std::complex<double> floor(std::complex<double> z);
std::complex<double> ceil(std::complex<double> z);
std::complex<double> fix(std::complex<double> z);
std::complex<double> round(std::complex<double> z);
std::complex<double> trunc(std::complex<double> z);
std::complex<double> step(std::complex<double> z);

// (re^2 - im^2, 2 re im).
std::complex<double> sqr(std::complex<double> z);
// 10 log10(norm(z)): -infinity at 0.
double dB(std::complex<double> z);
// limexp(re) (cos im + i sin im).
std::complex<double> limexp(std::complex<double> z);

// (m cos a, m sin a).
std::complex<double> polar(double m, double a);
// a exp(i p).
std::complex<double> polar(std::complex<double> a, std::complex<double> p);

// Impedance or admittance to reflection coefficient and back, for the reference impedance zref.
std::complex<double> ztor(std::complex<double> z, std::complex<double> zref);
std::complex<double> rtoz(std::complex<double> r, std::complex<double> zref);
std::complex<double> ytor(std::complex<double> y, std::complex<double> zref);
std::complex<double> rtoy(std::complex<double> r, std::complex<double> zref);

// x - y floor(x / y) with the complex floor (both parts floored).
std::complex<double> fmod(std::complex<double> x, std::complex<double> y);
std::complex<double> operator%(std::complex<double> x, std::complex<double> y);
std::complex<double> operator%(std::complex<double> z, double d);
std::complex<double> operator%(double d, std::complex<double> z);

bool operator==(std::complex<double> a, std::complex<double> b);
bool operator!=(std::complex<double> a, std::complex<double> b);
bool operator<(std::complex<double> a, std::complex<double> b);
bool operator<=(std::complex<double> a, std::complex<double> b);
bool operator>(std::complex<double> a, std::complex<double> b);
bool operator>=(std::complex<double> a, std::complex<double> b);

// Of the real part; the imaginary part is ignored.
double rad2deg(std::complex<double> z);
double deg2rad(std::complex<double> z);

// (f(Re z), 0) for the real function f; the imaginary part is ignored.
std::complex<double> yn(int n, std::complex<double> z);
std::complex<double> erf(std::complex<double> z);
std::complex<double> erfc(std::complex<double> z);
std::complex<double> i0(std::complex<double> z);
std::complex<double> erfinv(std::complex<double> z);
std::complex<double> erfcinv(std::complex<double> z);

// Bessel function of the first kind J_n(z) of integer order n and complex argument z; a negative
// order gives J_n(z) = (-1)^n J_-n(z).
std::complex<double> jn(int n, std::complex<double> z);
// J_n(z): power series for |z| < 5, trapezoidal rule on Bessel's integral for 5 <= |z| <= 25,
// Hankel's asymptotic expansion above. Orders large compared with |z| keep their precision: the
// power series serves whenever |z|^2 <= 4 (n + 1), the trapezoidal rule stands in for an expansion
// that would not settle or would cancel, and 0 is returned where |J_n(z)| is below the smallest
// double. NaN when even the trapezoidal rule would take more than about 4 million points.
std::complex<double> cbesselj(unsigned int n, std::complex<double> z);

} // namespace tevo

#endif
