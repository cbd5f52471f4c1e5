// Evaluators of the element-wise mathematical functions, the trigonometric and hyperbolic
// functions, rounding, the special functions, the running and statistical functions, "polar",
// the two-argument "arctan", the power levels, "integrate", "runavg", "vt" and "kbd".
//
// Conventions: angles in radians except "phase" and "rad2deg" (degrees out) and the angle of
// "polar" and "deg2rad" (degrees in); power levels in dBm referred to 1 mW, reference impedance
// 50 ohms unless given; temperatures in kelvin. A real argument whose function can leave the real
// line gives a complex value where the row says so. Vector forms work on copies of the argument
// (keeping its name and dependencies) except where a new vector is built (two vector operands,
// runavg, vt, kbd, unwrap). Integer arguments are truncated toward zero.
//
// Requests whose work or memory has no sensible bound (window and average lengths, Bessel orders)
// are bounded; past the bound the evaluator reports and returns an empty or NaN value.
#include "equations/evaluate_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "equations/equation.h"
#include "equations/evaluate_frame.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "math/complex.h"
#include "math/fspecial.h"
#include "data/matrix.h"
#include "math/real.h"
#include "data/matvec.h"
#include "data/vector.h"

namespace tevo {
namespace eqn {
namespace evaluate {
namespace {

using namespace frame;

using cplx = std::complex<double>;

// These values are rounded to double. Changing one shifts each result built on it, including the
// imaginary parts of ln_d and the angles of arg_d and arccot_d.
const double PI = 3.141592653589793;
const double HALF_PI = 1.5707963267948966;
// This is 1 / ln 2, so multiplying a natural logarithm by it gives the base-2 logarithm: ln 8 =
// 2.0794 becomes 3.
const double INV_LN2 = 1.4426950408889634;
const double LN10 = 2.302585092994046;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double MILLIWATT = 0.001;
const double Z0 = 50.0;                       // default reference impedance (ohms)
const double VT_PER_KELVIN = 8.617343326041431e-5;  // kB / q (volts per kelvin)
// Passed to kbd() as a double and turned back by toInt, which is exact for 64.
const int KBD_DEFAULT = 64;
// 16777216 elements. kbd and the scalar forms of runavg take their length from an expression
// value, so kbd(2, 1e9) would otherwise ask for a billion elements.
const int MAX_POINTS = 1 << 24;               // values built from one count argument
// 1048576, accepted with either sign by orderOrReport.
const int MAX_ORDER = 1 << 20;                // Bessel orders (the real recurrences run |n| steps)

// The union member is read without looking at the type tag, so an evaluator must only be called
// for the argument types its name suffix states. With another type the bits of a different member
// would be read.
double D(constant* a, int i = 0) { return arg(a, i)->value.d; }
cplx C(constant* a, int i = 0) { return *arg(a, i)->value.c; }
// A reference to the vector held by the argument's current result, not a copy. It must not be kept
// beyond the evaluator call, and the const keeps the evaluators from writing into their arguments.
const vector& V(constant* a, int i = 0) { return *arg(a, i)->value.v; }
const matrix& M(constant* a) { return *arg(a, 0)->value.m; }
const matvec& MV(constant* a) { return *arg(a, 0)->value.mv; }




// A copy of v with every value replaced by f of it.
template <class F> vector mapped(const vector& v, F f) {
  // The copy comes first so that the argument stays untouched. Replacing in place is fine because
  // f sees one element at a time and never a neighbour. An empty vector passes through without a
  // call of f.
  vector r(v);
  for (int i = 0; i < r.getSize(); i++) r(i) = f(r(i));
  return r;
}

// ln of a complex value with the magnitude taken as hypot of the parts.
cplx lnc(cplx z) { return cplx(std::log(std::hypot(z.real(), z.imag())), std::atan2(z.imag(), z.real())); }

// The square of a matrix needs a square one; otherwise the zero value of the product's shape.
bool squareOrReport(int rows, int cols) {
  // A false return means the report is already pushed, so the caller returns its substitute value
  // without calling tevo::sqr and without reporting again.
  if (rows == cols) return true;
  report("nonconformant arguments in matrix multiplication");
  return false;
}

// A Bessel order within the bound, or false after the report.
bool orderOrReport(const char* name, int n) {
  // Comparing against both ends avoids negating n, which would overflow for INT_MIN, a value toInt
  // does produce for a hugely negative order. An infinite order arrives as INT_MAX or INT_MIN and
  // is refused, while a NaN order arrives as 0 and passes.
  if (n >= -MAX_ORDER && n <= MAX_ORDER) return true;
  report("%s: order must not exceed %d in magnitude", name, MAX_ORDER);
  return false;
}

// polar(m, a) of two doubles, a in degrees, with the special values of the real form.
cplx polarReal(double m, double degrees) {
  double theta = tevo::deg2rad(degrees);
  // A magnitude must not be negative. signbit also catches -0.0, which a comparison with zero
  // would let through.
  if (std::isnan(m) || std::signbit(m)) return cplx(NaN, NaN);
  // With an infinite or NaN angle the direction is unknown. An infinite magnitude is still kept in
  // the real part, anything else becomes NaN in both parts.
  if (!std::isfinite(theta)) return cplx(std::isinf(m) ? m : NaN, NaN);
  double re = m * std::cos(theta), im = m * std::sin(theta);
  // At this point a NaN can only come from infinity times zero, and it is replaced by 0. An
  // infinite magnitude at 0 degrees therefore gives (inf, 0) and not (inf, NaN).
  return cplx(std::isnan(re) ? 0.0 : re, std::isnan(im) ? 0.0 : im);
}

// Kaiser-Bessel-derived window of length n > 0 with shape alpha.
vector kbdWindow(double alpha, int n) {
  // The window is symmetric, so only the first half is computed from running sums of the Kaiser
  // terms and the second half is mirrored from it.
  int h = n / 2;
  vector w(n);
  auto term = [alpha, n](int i) {
    // For i from 0 to h, t runs from -1 to at most 1, so the square root below never gets a
    // negative argument. With n = 4 the values of t are -1, 0 and 1.
    double t = 4.0 * i / n - 1.0;
    return fspecial::i0(PI * alpha * std::sqrt(1.0 - t * t));
  };
  // The unnormalised running sums are parked in w first, because the total they are divided by is
  // known only after the last term.
  double s = 0.0;
  for (int i = 0; i < h; i++) {
    s += term(i);
    w(i) = s;
  }
  // The sum has h + 1 terms but only h window values, so the last term enters the total alone. For
  // n = 4 and X = i0(PI * alpha) the terms are 1, X, 1, the stored sums 1 and 1 + X, and the total
  // 2 + X.
  s += term(h);
  for (int i = 0; i < h; i++) {
    // Continuing with n = 4, w(0) = sqrt(1 / (2 + X)) and w(1) = sqrt((1 + X) / (2 + X)), mirrored
    // into w(3) and w(2). The squares of w(0) and w(2), half a window apart, add up to 1, which is
    // the property this window exists for.
    w(i) = std::sqrt(w(i) / s);
    w(n - 1 - i) = w(i);
  }
  return w;
}

// Shared by the one- and two-argument forms. The length is checked after truncation, so 0.9 counts
// as 0 and is reported, as is NaN, which toInt turns into 0. Plus infinity becomes INT_MAX and
// meets the upper bound.
constant* kbd(double alpha, double length) {
  int n = toInt(length);
  if (n <= 0) {
    report("kbd: vector length must be greater than zero");
    return make(vector());
  }
  if (n > MAX_POINTS) {
    report("kbd: vector length must not exceed %d", MAX_POINTS);
    return make(vector());
  }
  return make(kbdWindow(alpha, n));
}

// runavg of one value: n copies of it.
constant* runavgScalar(cplx z, double length) {
  // Averaging a constant gives the constant again, so n sets only the length of the result. There
  // is no vector size to limit n here, which is why MAX_POINTS does.
  int n = toInt(length);
  if (n < 1) {
    report("runavg: number n to be averaged over must be larger or equal 1");
    return make(vector());
  }
  if (n > MAX_POINTS) {
    report("runavg: number n to be averaged over must not exceed %d", MAX_POINTS);
    return make(vector());
  }
  return make(tevo::runavg(z, n));
}

// Level in dBm of a voltage across a complex reference, as a complex value.
cplx dbmComplex(double power, cplx z) { return 10.0 * tevo::log10(cplx(power, 0.0) / std::conj(z) / MILLIWATT); }

} // namespace

// ---- parts, magnitudes, angles ----------------------------------------------------------------

constant* real_d(constant* a) { return make(D(a)); }
constant* real_c(constant* a) { return make(C(a).real()); }
constant* real_v(constant* a) { return make(tevo::real(V(a))); }
constant* real_m(constant* a) { return make(tevo::real(M(a))); }
constant* real_mv(constant* a) { return make(tevo::real(MV(a))); }
// The argument is not read at all. The result is still a fresh constant because the caller takes
// ownership of whatever an evaluator returns.
constant* imag_d(constant*) { return make(0.0); }
constant* imag_c(constant* a) { return make(C(a).imag()); }
constant* imag_v(constant* a) { return make(tevo::imag(V(a))); }
constant* imag_m(constant* a) { return make(tevo::imag(M(a))); }
constant* imag_mv(constant* a) { return make(tevo::imag(MV(a))); }
constant* abs_d(constant* a) { return make(std::fabs(D(a))); }
// hypot does not overflow in between as a sum of squares would: 3e200 + 4e200j gives 5e200,
// although the squares are beyond the double range.
constant* abs_c(constant* a) { return make(std::hypot(C(a).real(), C(a).imag())); }
constant* abs_v(constant* a) { return make(tevo::abs(V(a))); }
constant* abs_m(constant* a) { return make(tevo::abs(M(a))); }
constant* abs_mv(constant* a) { return make(tevo::abs(MV(a))); }
// A real value is its own conjugate, but it is returned as a new constant and not as the argument,
// since the caller owns the result and the argument belongs to its node.
constant* conj_d(constant* a) { return make(D(a)); }
constant* conj_c(constant* a) { return make(std::conj(C(a))); }
constant* conj_v(constant* a) { return make(tevo::conj(V(a))); }
constant* conj_m(constant* a) { return make(tevo::conj(M(a))); }
constant* conj_mv(constant* a) { return make(tevo::conj(MV(a))); }
// The squared magnitude, not the magnitude: -3 gives 9, where abs_d gives 3.
constant* norm_d(constant* a) { return make(D(a) * D(a)); }
constant* norm_c(constant* a) { return make(tevo::norm(C(a))); }
constant* norm_v(constant* a) { return make(tevo::norm(V(a))); }
// A real number has only two possible angles. Zero, -0.0 and NaN all fail the comparison and give
// 0.
constant* phase_d(constant* a) { return make(D(a) < 0.0 ? 180.0 : 0.0); }
// atan2 takes the imaginary part first and picks the quadrant from both signs: -1 + 0j gives 180
// degrees and 0 - 1j gives -90.
constant* phase_c(constant* a) { return make(tevo::rad2deg(std::atan2(C(a).imag(), C(a).real()))); }
// tevo::arg is the angle of the elements. The unqualified arg used by D, C and V is the frame's
// reader of the argument list, so the qualifier should stay.
constant* phase_v(constant* a) { return make(tevo::rad2deg(tevo::arg(V(a)))); }
constant* phase_m(constant* a) { return make(tevo::rad2deg(tevo::arg(M(a)))); }
constant* phase_mv(constant* a) { return make(tevo::rad2deg(tevo::arg(MV(a)))); }
constant* arg_d(constant* a) { return make(D(a) < 0.0 ? PI : 0.0); }
constant* arg_c(constant* a) { return make(std::atan2(C(a).imag(), C(a).real())); }
constant* arg_v(constant* a) { return make(tevo::arg(V(a))); }
constant* arg_m(constant* a) { return make(tevo::arg(M(a))); }
constant* arg_mv(constant* a) { return make(tevo::arg(MV(a))); }

// tolerance and period act by their magnitudes
constant* unwrap_v_1(constant* a) { return make(tevo::unwrap(V(a), PI, 2.0 * PI)); }
// The period keeps its default of 2 pi here. Because of fabs, a tolerance of -3 acts exactly like
// 3.
constant* unwrap_v_2(constant* a) { return make(tevo::unwrap(V(a), std::fabs(D(a, 1)), 2.0 * PI)); }
constant* unwrap_v_3(constant* a) {
  return make(tevo::unwrap(V(a), std::fabs(D(a, 1)), std::fabs(D(a, 2))));
}

constant* deg2rad_d(constant* a) { return make(tevo::deg2rad(D(a))); }
constant* deg2rad_c(constant* a) { return make(tevo::deg2rad(C(a))); }
constant* deg2rad_v(constant* a) { return make(tevo::deg2rad(V(a))); }
constant* rad2deg_d(constant* a) { return make(tevo::rad2deg(D(a))); }
constant* rad2deg_c(constant* a) { return make(tevo::rad2deg(C(a))); }
constant* rad2deg_v(constant* a) { return make(tevo::rad2deg(V(a))); }
// of a real value 10 log10 |x|; of complex values 10 log10 of the squared magnitude
constant* dB_d(constant* a) { return make(10.0 * std::log10(std::fabs(D(a)))); }
// The same number gives different levels as a real and as a complex value: 100 gives 20 in dB_d
// but 40 here.
constant* dB_c(constant* a) { return make(tevo::dB(C(a))); }
constant* dB_v(constant* a) { return make(tevo::dB(V(a))); }
constant* dB_m(constant* a) { return make(tevo::dB(M(a))); }
constant* dB_mv(constant* a) { return make(tevo::dB(MV(a))); }

// ---- roots, exponentials, logarithms, signs ---------------------------------------------------

constant* sqrt_d(constant* a) {
  double x = D(a);
  // Both branches are complex, so the result type does not depend on the sign: 4 gives 2 + 0j and
  // -4 gives 0 + 2j. Calling the real std::sqrt on a negative value would give NaN.
  return make(x < 0.0 ? cplx(0.0, std::sqrt(-x)) : cplx(std::sqrt(x), 0.0));
}
constant* sqrt_c(constant* a) { return make(std::sqrt(C(a))); }
constant* sqrt_v(constant* a) { return make(tevo::sqrt(V(a))); }
constant* exp_d(constant* a) { return make(tevo::exp(D(a))); }
constant* exp_c(constant* a) { return make(tevo::exp(C(a))); }
constant* exp_v(constant* a) { return make(tevo::exp(V(a))); }
constant* limexp_d(constant* a) { return make(tevo::limexp(D(a))); }
constant* limexp_c(constant* a) { return make(tevo::limexp(C(a))); }
constant* limexp_v(constant* a) { return make(tevo::limexp(V(a))); }
constant* ln_d(constant* a) {
  double x = D(a);
  // ln(x) = ln|x| + j pi for negative x. The result stays complex for positive x too, with
  // imaginary part 0. Zero gives minus infinity in the real part.
  return make(cplx(std::log(std::fabs(x)), x < 0.0 ? PI : 0.0));
}
constant* ln_c(constant* a) { return make(lnc(C(a))); }
constant* ln_v(constant* a) { return make(tevo::log(V(a))); }
constant* log10_d(constant* a) {
  double x = D(a);
  // The constant is pi / ln 10, the imaginary part pi of the natural logarithm rescaled to base
  // 10. So -100 gives 2 + 1.3644j.
  return make(cplx(std::log10(std::fabs(x)), x < 0.0 ? 1.3643763538418412 : 0.0));
}
// Dividing by ln 10 rescales the magnitude part and the angle part alike, which matches the
// constant in log10_d for negative real values.
constant* log10_c(constant* a) { return make(lnc(C(a)) / LN10); }
constant* log10_v(constant* a) { return make(tevo::log10(V(a))); }
// scaled natural logarithm, not a library base-2 logarithm
constant* log2_d(constant* a) {
  double x = D(a);
  // The constant is pi / ln 2, for the same reason as in log10_d: -8 gives about 3 + 4.5324j.
  return make(cplx(std::log(std::fabs(x)) * INV_LN2, x < 0.0 ? 4.532360141827193 : 0.0));
}
constant* log2_c(constant* a) { return make(tevo::log2(C(a))); }
constant* log2_v(constant* a) { return make(tevo::log2(V(a))); }
constant* signum_d(constant* a) { return make(tevo::signum(D(a))); }
constant* signum_c(constant* a) { return make(tevo::signum(C(a))); }
constant* signum_v(constant* a) { return make(tevo::signum(V(a))); }
constant* sign_d(constant* a) { return make(tevo::sign(D(a))); }
constant* sign_c(constant* a) { return make(tevo::sign(C(a))); }
constant* sign_v(constant* a) { return make(tevo::sign(V(a))); }
constant* sinc_d(constant* a) { return make(tevo::sinc(D(a))); }
constant* sinc_c(constant* a) { return make(tevo::sinc(C(a))); }
constant* sinc_v(constant* a) { return make(tevo::sinc(V(a))); }
constant* sqr_d(constant* a) { return make(tevo::sqr(D(a))); }
constant* sqr_c(constant* a) { return make(tevo::sqr(C(a))); }
constant* sqr_v(constant* a) { return make(tevo::sqr(V(a))); }
constant* sqr_m(constant* a) {
  const matrix& m = M(a);
  // The test has to come before the multiplication. The substitute keeps the row and column counts
  // of the operand, so the row still yields a matrix.
  if (!squareOrReport(m.getRows(), m.getCols())) return make(matrix(m.getRows(), m.getCols()));
  return make(tevo::sqr(m));
}
constant* sqr_mv(constant* a) {
  const matvec& m = MV(a);
  // The matrices of a series share one shape, so one test and one report cover the whole series.
  // The constructor takes the number of matrices before rows and columns.
  if (!squareOrReport(m.getRows(), m.getCols())) return make(matvec(m.getSize(), m.getRows(), m.getCols()));
  return make(tevo::sqr(m));
}

// ---- trigonometric functions ------------------------------------------------------------------

constant* sin_d(constant* a) { return make(tevo::sin(D(a))); }
constant* sin_c(constant* a) { return make(tevo::sin(C(a))); }
constant* sin_v(constant* a) { return make(tevo::sin(V(a))); }
// This row stays real: an argument outside -1 to 1 gives NaN, not a complex value. The same holds
// for arccos_d.
constant* arcsin_d(constant* a) { return make(std::asin(D(a))); }
constant* arcsin_c(constant* a) { return make(tevo::asin(C(a))); }
constant* arcsin_v(constant* a) { return make(tevo::asin(V(a))); }
constant* cos_d(constant* a) { return make(tevo::cos(D(a))); }
constant* cos_c(constant* a) { return make(tevo::cos(C(a))); }
constant* cos_v(constant* a) { return make(tevo::cos(V(a))); }
constant* arccos_d(constant* a) { return make(std::acos(D(a))); }
constant* arccos_c(constant* a) { return make(tevo::acos(C(a))); }
constant* arccos_v(constant* a) { return make(tevo::acos(V(a))); }
constant* tan_d(constant* a) { return make(tevo::tan(D(a))); }
constant* tan_c(constant* a) { return make(tevo::tan(C(a))); }
constant* tan_v(constant* a) { return make(tevo::tan(V(a))); }
constant* arctan_d(constant* a) { return make(std::atan(D(a))); }
constant* arctan_c(constant* a) { return make(tevo::atan(C(a))); }
constant* arctan_v(constant* a) { return make(tevo::atan(V(a))); }
// At 0 this divides by zero and gives an infinity with the sign of the zero, without a report.
constant* cot_d(constant* a) { return make(1.0 / std::tan(D(a))); }
constant* cot_c(constant* a) { return make(tevo::cot(C(a))); }
constant* cot_v(constant* a) { return make(tevo::cot(V(a))); }
// the real form lies in (0, pi), the complex one is the principal branch
constant* arccot_d(constant* a) { return make(HALF_PI - std::atan(D(a))); }
constant* arccot_c(constant* a) { return make(tevo::acot(C(a))); }
constant* arccot_v(constant* a) { return make(tevo::acot(V(a))); }
// Also used by definition as the reciprocal: sec(0) = 1. Near odd multiples of pi / 2 the cosine
// is tiny and the result becomes very large.
constant* sec_d(constant* a) { return make(1.0 / std::cos(D(a))); }
constant* sec_c(constant* a) { return make(1.0 / std::cos(C(a))); }
constant* sec_v(constant* a) { return make(1.0 / tevo::cos(V(a))); }
// Real only for |x| of at least 1. For 2 it is acos(0.5) = 1.0472, for 0.5 it is acos(2), which is
// NaN. arccosec_d has the same domain.
constant* arcsec_d(constant* a) { return make(std::acos(1.0 / D(a))); }
constant* arcsec_c(constant* a) { return make(tevo::acos(1.0 / C(a))); }
constant* arcsec_v(constant* a) { return make(tevo::acos(1.0 / V(a))); }
constant* cosec_d(constant* a) { return make(1.0 / tevo::sin(D(a))); }
constant* cosec_c(constant* a) { return make(1.0 / tevo::sin(C(a))); }
constant* cosec_v(constant* a) { return make(1.0 / tevo::sin(V(a))); }
constant* arccosec_d(constant* a) { return make(std::asin(1.0 / D(a))); }
constant* arccosec_c(constant* a) { return make(tevo::asin(1.0 / C(a))); }
constant* arccosec_v(constant* a) { return make(tevo::asin(1.0 / V(a))); }

// ---- hyperbolic functions (the real inverses by their logarithm formulas) ----------------------

constant* sinh_d(constant* a) { return make(tevo::sinh(D(a))); }
constant* sinh_c(constant* a) { return make(tevo::sinh(C(a))); }
constant* sinh_v(constant* a) { return make(tevo::sinh(V(a))); }
constant* arsinh_d(constant* a) {
  double x = D(a);
  // The formula is ln(x + sqrt(x^2 + 1)). For x = 0.75 the root is 1.25 and the sum 2, so the
  // result is ln 2 = 0.6931.
  return make(tevo::log(x + tevo::sqrt(x * x + 1.0)));
}
constant* arsinh_c(constant* a) { return make(tevo::asinh(C(a))); }
constant* arsinh_v(constant* a) { return make(tevo::asinh(V(a))); }
constant* cosh_d(constant* a) { return make(tevo::cosh(D(a))); }
constant* cosh_c(constant* a) { return make(tevo::cosh(C(a))); }
constant* cosh_v(constant* a) { return make(tevo::cosh(V(a))); }
// The argument is widened to complex first because arcosh is real only from 1 upward. A real
// computation would give NaN for 0.5, where the complex value is about 1.0472j.
constant* arcosh_d(constant* a) { return make(tevo::acosh(cplx(D(a), 0.0))); }
constant* arcosh_c(constant* a) { return make(tevo::acosh(C(a))); }
constant* arcosh_v(constant* a) { return make(tevo::acosh(V(a))); }
constant* tanh_d(constant* a) { return make(tevo::tanh(D(a))); }
constant* tanh_c(constant* a) { return make(tevo::tanh(C(a))); }
constant* tanh_v(constant* a) { return make(tevo::tanh(V(a))); }
constant* artanh_d(constant* a) {
  double x = D(a);
  // For x = 0.5 the quotient is 1.5 / 0.5 = 3 and the result 0.5 ln 3 = 0.5493. At x = 1 the
  // divisor is zero.
  return make(0.5 * tevo::log((1.0 + x) / (1.0 - x)));
}
constant* artanh_c(constant* a) { return make(tevo::atanh(C(a))); }
constant* artanh_v(constant* a) { return make(tevo::atanh(V(a))); }
constant* coth_d(constant* a) { return make(tevo::coth(D(a))); }
constant* coth_c(constant* a) { return make(tevo::coth(C(a))); }
constant* coth_v(constant* a) { return make(tevo::coth(V(a))); }
constant* arcoth_d(constant* a) {
  double x = D(a);
  // The mirror image of artanh_d, with the divisor x - 1 so that the quotient is positive for |x|
  // > 1: x = 2 gives 3 / 1 and again 0.5493. Between -1 and 1 the quotient is negative and the
  // real logarithm gives NaN.
  return make(0.5 * std::log((1.0 + x) / (x - 1.0)));
}
constant* arcoth_c(constant* a) { return make(tevo::acoth(C(a))); }
constant* arcoth_v(constant* a) { return make(tevo::acoth(V(a))); }
constant* sech_d(constant* a) { return make(tevo::sech(D(a))); }
constant* sech_c(constant* a) { return make(tevo::sech(C(a))); }
constant* sech_v(constant* a) { return make(tevo::sech(V(a))); }
// Widened to complex like arcosh_d, since arsech is real only for arguments above 0 and up to 1.
constant* arsech_d(constant* a) { return make(tevo::asech(cplx(D(a), 0.0))); }
constant* arsech_c(constant* a) { return make(tevo::asech(C(a))); }
constant* arsech_v(constant* a) { return make(tevo::asech(V(a))); }
constant* cosech_d(constant* a) { return make(tevo::cosech(D(a))); }
constant* cosech_c(constant* a) { return make(tevo::cosech(C(a))); }
constant* cosech_v(constant* a) { return make(tevo::cosech(V(a))); }
constant* arcosech_d(constant* a) {
  // arcosech(x) is arsinh(1 / x), so the formula of arsinh_d is applied to the reciprocal.
  double r = 1.0 / D(a);
  return make(tevo::log(r + tevo::sqrt(r * r + 1.0)));
}
constant* arcosech_c(constant* a) { return make(tevo::asinh(1.0 / C(a))); }
constant* arcosech_v(constant* a) { return make(tevo::asinh(1.0 / V(a))); }

// ---- rounding ---------------------------------------------------------------------------------

constant* ceil_d(constant* a) { return make(std::ceil(D(a))); }
constant* ceil_c(constant* a) { return make(tevo::ceil(C(a))); }
constant* ceil_v(constant* a) { return make(tevo::ceil(V(a))); }
constant* fix_d(constant* a) { return make(tevo::fix(D(a))); }
constant* fix_c(constant* a) { return make(tevo::fix(C(a))); }
constant* fix_v(constant* a) { return make(tevo::fix(V(a))); }
constant* step_d(constant* a) { return make(tevo::step(D(a))); }
constant* step_c(constant* a) { return make(tevo::step(C(a))); }
constant* step_v(constant* a) { return make(tevo::step(V(a))); }
constant* floor_d(constant* a) { return make(std::floor(D(a))); }
constant* floor_c(constant* a) { return make(tevo::floor(C(a))); }
constant* floor_v(constant* a) { return make(tevo::floor(V(a))); }
constant* round_d(constant* a) { return make(tevo::round(D(a))); }
constant* round_c(constant* a) { return make(tevo::round(C(a))); }
constant* round_v(constant* a) { return make(tevo::round(V(a))); }

// ---- error and Bessel functions (complex forms of the real-argument ones use the real part) ---

constant* erf_d(constant* a) { return make(fspecial::erf(D(a))); }
constant* erf_c(constant* a) { return make(tevo::erf(C(a))); }
constant* erf_v(constant* a) { return make(tevo::erf(V(a))); }
constant* erfc_d(constant* a) { return make(fspecial::erfc(D(a))); }
constant* erfc_c(constant* a) { return make(tevo::erfc(C(a))); }
constant* erfc_v(constant* a) { return make(tevo::erfc(V(a))); }
constant* erfinv_d(constant* a) { return make(fspecial::erfinv(D(a))); }
constant* erfinv_c(constant* a) { return make(tevo::erfinv(C(a))); }
constant* erfinv_v(constant* a) { return make(tevo::erfinv(V(a))); }
constant* erfcinv_d(constant* a) { return make(fspecial::erfcinv(D(a))); }
constant* erfcinv_c(constant* a) { return make(tevo::erfcinv(C(a))); }
constant* erfcinv_v(constant* a) { return make(tevo::erfcinv(V(a))); }
constant* i0_d(constant* a) { return make(fspecial::i0(D(a))); }
constant* i0_c(constant* a) { return make(tevo::i0(C(a))); }
constant* i0_v(constant* a) { return make(tevo::i0(V(a))); }

// order first; an order beyond the bound gives NaN values
constant* jn_d_d(constant* a) {
  // The order is truncated, so 2.9 selects order 2.
  int n = toInt(D(a));
  // The conditional evaluates ::jn only after the order has passed, so an oversized order never
  // starts the recurrence. The leading :: selects the C library's real function, not the complex
  // tevo::jn.
  return make(orderOrReport("besselj", n) ? ::jn(n, D(a, 1)) : NaN);
}
constant* jn_d_c(constant* a) {
  int n = toInt(D(a));
  // The fallback is a complex NaN so that both branches, and with them the result type of the row,
  // stay complex.
  return make(orderOrReport("besselj", n) ? tevo::jn(n, C(a, 1)) : cplx(NaN, NaN));
}
constant* jn_d_v(constant* a) {
  int n = toInt(D(a));
  // The elements are ignored and only the copy matters: the NaN result keeps the length of the
  // argument, so later element-wise operations still match.
  if (!orderOrReport("besselj", n)) return make(mapped(V(a, 1), [](cplx) { return cplx(NaN, NaN); }));
  return make(tevo::jn(n, V(a, 1)));
}
constant* yn_d_d(constant* a) {
  int n = toInt(D(a));
  return make(orderOrReport("bessely", n) ? ::yn(n, D(a, 1)) : NaN);
}
constant* yn_d_c(constant* a) {
  int n = toInt(D(a));
  return make(orderOrReport("bessely", n) ? tevo::yn(n, C(a, 1)) : cplx(NaN, NaN));
}
constant* yn_d_v(constant* a) {
  int n = toInt(D(a));
  if (!orderOrReport("bessely", n)) return make(mapped(V(a, 1), [](cplx) { return cplx(NaN, NaN); }));
  return make(tevo::yn(n, V(a, 1)));
}

// ---- running functions and statistics (rms by the trapezoid rule) ------------------------------

constant* cumsum_d(constant* a) { return make(D(a)); }
// A single value is a sequence of length one, whose running sum is the value itself. The same
// reasoning gives the scalar forms of cumavg and cumprod.
constant* cumsum_c(constant* a) { return make(C(a)); }
constant* cumsum_v(constant* a) { return make(tevo::cumsum(V(a))); }
constant* cumavg_d(constant* a) { return make(D(a)); }
constant* cumavg_c(constant* a) { return make(C(a)); }
constant* cumavg_v(constant* a) { return make(tevo::cumavg(V(a))); }
constant* cumprod_d(constant* a) { return make(D(a)); }
constant* cumprod_c(constant* a) { return make(C(a)); }
constant* cumprod_v(constant* a) { return make(tevo::cumprod(V(a))); }
constant* rms_d(constant* a) { return make(std::fabs(D(a))); }
constant* rms_c(constant* a) { return make(std::hypot(C(a).real(), C(a).imag())); }
constant* rms_v(constant* a) { return make(V(a).rms()); }
// A single value does not deviate from its own mean, so the argument is not needed.
constant* variance_d(constant*) { return make(0.0); }
constant* variance_c(constant*) { return make(0.0); }
constant* variance_v(constant* a) { return make(V(a).variance()); }
constant* stddev_d(constant*) { return make(0.0); }
constant* stddev_c(constant*) { return make(0.0); }
constant* stddev_v(constant* a) { return make(V(a).stddev()); }

// ---- polar form: magnitude first, angle in degrees (of a complex angle the real part) ---------

constant* polar_d_d(constant* a) { return make(polarReal(D(a), D(a, 1))); }
// deg2rad of a complex angle is already real, so it is wrapped with a zero imaginary part to fit
// the complex tevo::polar.
constant* polar_d_c(constant* a) { return make(tevo::polar(cplx(D(a), 0.0), cplx(tevo::deg2rad(C(a, 1)), 0.0))); }
constant* polar_c_d(constant* a) { return make(tevo::polar(C(a), cplx(tevo::deg2rad(D(a, 1)), 0.0))); }
constant* polar_c_c(constant* a) { return make(tevo::polar(C(a), cplx(tevo::deg2rad(C(a, 1)), 0.0))); }
// The whole angle vector is converted to radians first, and the one magnitude is then applied to
// each angle.
constant* polar_d_v(constant* a) { return make(tevo::polar(cplx(D(a), 0.0), tevo::deg2rad(V(a, 1)))); }
constant* polar_c_v(constant* a) { return make(tevo::polar(C(a), tevo::deg2rad(V(a, 1)))); }
constant* polar_v_d(constant* a) { return make(tevo::polar(V(a), cplx(tevo::deg2rad(D(a, 1)), 0.0))); }
constant* polar_v_c(constant* a) { return make(tevo::polar(V(a), cplx(tevo::deg2rad(C(a, 1)), 0.0))); }
constant* polar_v_v(constant* a) { return make(tevo::polar(V(a), tevo::deg2rad(V(a, 1)))); }

// ---- two-argument arctangent: y first, x second -------------------------------------------------

constant* arctan2_d_d(constant* a) {
  double y = D(a), x = D(a, 1);
  // -0.0 compares equal to 0.0, so all four combinations of signed zeros are caught. std::atan2
  // itself would quietly return 0 or pi in size for them.
  if (y == 0.0 && x == 0.0) {
    report("arctan2: not defined for (0,0)");
    return make(-HALF_PI);
  }
  // Both signs select the quadrant: (1, -1) gives 2.3562, three quarters of pi, where the
  // arctangent of the quotient would give -0.7854.
  return make(std::atan2(y, x));
}
constant* arctan2_d_v(constant* a) {
  cplx y(D(a), 0.0);
  // The copy is made from x, the second argument, so the result carries that vector's name and
  // dependencies. In arctan2_v_d they come from y.
  return make(mapped(V(a, 1), [y](cplx x) { return tevo::atan2(y, x); }));
}
constant* arctan2_v_d(constant* a) {
  cplx x(D(a, 1), 0.0);
  return make(mapped(V(a), [x](cplx y) { return tevo::atan2(y, x); }));
}
// a new vector of the longer length, the shorter operand repeated; empty if either is empty
constant* arctan2_v_v(constant* a) {
  const vector& y = V(a);
  const vector& x = V(a, 1);
  int m = y.getSize(), n = x.getSize();
  // This must stay ahead of the loop: with one empty operand the index k % 0 would be a division
  // by zero.
  if (m == 0 || n == 0) return make(vector());
  vector r(std::max(m, n));
  // The index of the shorter operand wraps around. With 2 values of y and 3 of x, the pairs are y0
  // x0, y1 x1 and y0 x2, so the lengths need not divide each other.
  for (int k = 0; k < r.getSize(); k++) r(k) = tevo::atan2(y(k % m), x(k % n));
  return make(r);
}

// ---- power levels, integration, running average, thermal voltage, window -----------------------

constant* dbm2w_d(constant* a) { return make(MILLIWATT * std::pow(10.0, D(a) / 10.0)); }
// 30 dBm gives 0.001 * 10^3 = 1 W. The complex exponent keeps its imaginary part, which turns the
// angle of the result.
constant* dbm2w_c(constant* a) { return make(MILLIWATT * tevo::pow(10.0, C(a) / 10.0)); }
constant* dbm2w_v(constant* a) { return make(tevo::dbm2w(V(a))); }
// The inverse of dbm2w_d: 1 W gives 30. Zero power gives minus infinity, and a negative power
// gives NaN because the logarithm is the real one.
constant* w2dbm_d(constant* a) { return make(10.0 * std::log10(D(a) / MILLIWATT)); }
constant* w2dbm_c(constant* a) { return make(10.0 * tevo::log10(C(a) / MILLIWATT)); }
constant* w2dbm_v(constant* a) { return make(tevo::w2dbm(V(a))); }

// A single value counts as constant over the step given second, so the integral is a plain
// product: 3 over a step of 0.5 gives 1.5.
constant* integrate_d_d(constant* a) { return make(D(a) * D(a, 1)); }
constant* integrate_c_c(constant* a) { return make(C(a) * C(a, 1)); }
constant* integrate_v_d(constant* a) { return make(tevo::integrate(V(a), D(a, 1))); }
constant* integrate_v_c(constant* a) { return make(tevo::integrate(V(a), C(a, 1))); }

// The argument is a voltage: its square over the impedance is a power in watts, which is then
// referred to 1 mW. For 1 V that is 1 / 50 / 0.001 = 20, or 13.01 dBm. Zero volts give minus
// infinity.
constant* dbm_d(constant* a) { return make(10.0 * std::log10(tevo::norm(D(a)) / Z0 / MILLIWATT)); }
constant* dbm_d_d(constant* a) { return make(10.0 * std::log10(tevo::norm(D(a)) / D(a, 1) / MILLIWATT)); }
// The level itself is real, but this row's result type is complex, so it is wrapped with a zero
// imaginary part.
constant* dbm_c(constant* a) { return make(cplx(10.0 * std::log10(tevo::norm(C(a)) / Z0 / MILLIWATT), 0.0)); }
constant* dbm_c_d(constant* a) {
  return make(cplx(10.0 * std::log10(tevo::norm(C(a)) / D(a, 1) / MILLIWATT), 0.0));
}
constant* dbm_v(constant* a) { return make(tevo::dbm(V(a), cplx(Z0, 0.0))); }
constant* dbm_v_d(constant* a) { return make(tevo::dbm(V(a), cplx(D(a, 1), 0.0))); }
// With a complex reference the squared magnitude is divided by the conjugate impedance, as for
// complex power, and the complex logarithm keeps the angle. A reference of 50 + 0j gives the same
// level as dbm_d.
constant* dbm_d_c(constant* a) { return make(dbmComplex(tevo::norm(D(a)), C(a, 1))); }
constant* dbm_c_c(constant* a) { return make(dbmComplex(tevo::norm(C(a)), C(a, 1))); }
constant* dbm_v_c(constant* a) { return make(tevo::dbm(V(a), C(a, 1))); }

constant* runavg_d_d(constant* a) { return runavgScalar(cplx(D(a), 0.0), D(a, 1)); }
constant* runavg_c_d(constant* a) { return runavgScalar(C(a), D(a, 1)); }
constant* runavg_v_d(constant* a) {
  const vector& v = V(a);
  int n = toInt(D(a, 1));
  // Here the vector's own size is the upper bound, so MAX_POINTS is not needed. For an empty
  // vector no n can pass both tests, so it always ends in the report.
  if (n < 1 || n > v.getSize()) {
    report("runavg: number n to be averaged over must be larger or equal 1 and less or equal than the "
           "number of vector elements");
    return make(vector());
  }
  return make(tevo::runavg(v, n));
}

// 300 K gives about 0.02585 V.
constant* vt_d(constant* a) { return make(D(a) * VT_PER_KELVIN); }
constant* vt_c(constant* a) { return make(C(a) * VT_PER_KELVIN); }
constant* vt_v(constant* a) {
  const vector& t = V(a);
  // Built fresh with the same length, so the voltages do not inherit the name or dependencies of
  // the temperature vector.
  vector r(t.getSize());
  for (int i = 0; i < t.getSize(); i++) r(i) = t(i) * VT_PER_KELVIN;
  return make(r);
}

// the one-argument form uses the default length without touching the argument list
constant* kbd_d_d(constant* a) { return kbd(D(a), D(a, 1)); }
constant* kbd_d(constant* a) { return kbd(D(a), KBD_DEFAULT); }

} // namespace evaluate
} // namespace eqn
} // namespace tevo
