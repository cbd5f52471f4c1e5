// First-order dual numbers: the value type in which the generated device models compute. A
// dual<P> carries a value and its partial derivatives against the P probes of a model (P fixed
// per model class), so that an equation written once yields the quantity and its exact
// chain-rule derivatives, and a contribution's conductances and capacitances need no code of
// their own.
//
// Arithmetic mixes duals with plain doubles (constants, parameters); comparisons look at the
// value alone, so a branch of a model takes the same path as on plain numbers. The elementary
// functions keep the conventions the models are written against: pow's partials are 0 at a base
// of exactly 0, tanh's derivative is (1 / cosh) / cosh so that it falls to 0 instead of NaN where
// cosh overflows, limexp continues exp linearly from 80 on.
//
// The functions live in tevo::autodiff and are found by argument-dependent lookup, so that exp(x)
// in a model takes this exp for a dual and the C library's for a double.
#ifndef TEVO_MODELS_DUAL_H
#define TEVO_MODELS_DUAL_H

#include <cmath>

namespace tevo {
namespace autodiff {

template <int P> struct dual {
  static_assert(P >= 1, "a dual number has at least one partial derivative");

  double value = 0.0;
  double partial[P] = {};

  constexpr dual() = default;
  constexpr dual(double x) : value(x) {}  // a constant: every partial 0
};

// ---- arithmetic ----------------------------------------------------------------------------

template <int P> dual<P> operator-(const dual<P>& a) {
  dual<P> r(-a.value);
  for (int k = 0; k < P; k++) r.partial[k] = -a.partial[k];
  return r;
}
template <int P> const dual<P>& operator+(const dual<P>& a) { return a; }

template <int P> dual<P> operator+(const dual<P>& a, const dual<P>& b) {
  dual<P> r(a.value + b.value);
  for (int k = 0; k < P; k++) r.partial[k] = a.partial[k] + b.partial[k];
  return r;
}
template <int P> dual<P> operator+(const dual<P>& a, double b) {
  dual<P> r = a;
  r.value += b;
  return r;
}
template <int P> dual<P> operator+(double a, const dual<P>& b) { return b + a; }

template <int P> dual<P> operator-(const dual<P>& a, const dual<P>& b) {
  dual<P> r(a.value - b.value);
  for (int k = 0; k < P; k++) r.partial[k] = a.partial[k] - b.partial[k];
  return r;
}
template <int P> dual<P> operator-(const dual<P>& a, double b) {
  dual<P> r = a;
  r.value -= b;
  return r;
}
template <int P> dual<P> operator-(double a, const dual<P>& b) {
  dual<P> r(a - b.value);
  for (int k = 0; k < P; k++) r.partial[k] = -b.partial[k];
  return r;
}

template <int P> dual<P> operator*(const dual<P>& a, const dual<P>& b) {
  dual<P> r(a.value * b.value);
  for (int k = 0; k < P; k++) r.partial[k] = a.partial[k] * b.value + a.value * b.partial[k];
  return r;
}
template <int P> dual<P> operator*(const dual<P>& a, double b) {
  dual<P> r(a.value * b);
  for (int k = 0; k < P; k++) r.partial[k] = a.partial[k] * b;
  return r;
}
template <int P> dual<P> operator*(double a, const dual<P>& b) {
  dual<P> r(a * b.value);
  for (int k = 0; k < P; k++) r.partial[k] = a * b.partial[k];
  return r;
}

// d(a / b) = (da - (a / b) db) / b
template <int P> dual<P> operator/(const dual<P>& a, const dual<P>& b) {
  dual<P> r(a.value / b.value);
  for (int k = 0; k < P; k++) r.partial[k] = (a.partial[k] - r.value * b.partial[k]) / b.value;
  return r;
}
template <int P> dual<P> operator/(const dual<P>& a, double b) {
  dual<P> r(a.value / b);
  for (int k = 0; k < P; k++) r.partial[k] = a.partial[k] / b;
  return r;
}
template <int P> dual<P> operator/(double a, const dual<P>& b) {
  dual<P> r(a / b.value);
  for (int k = 0; k < P; k++) r.partial[k] = -r.value * b.partial[k] / b.value;
  return r;
}

template <int P, class T> dual<P>& operator+=(dual<P>& a, const T& b) { return a = a + b; }
template <int P, class T> dual<P>& operator-=(dual<P>& a, const T& b) { return a = a - b; }
template <int P, class T> dual<P>& operator*=(dual<P>& a, const T& b) { return a = a * b; }
template <int P, class T> dual<P>& operator/=(dual<P>& a, const T& b) { return a = a / b; }

// ---- comparisons, on the values ----------------------------------------------------------

inline double valueOf(double x) { return x; }
template <int P> double valueOf(const dual<P>& x) { return x.value; }

#define TEVO_DUAL_COMPARISON(op)                                                                  \
  template <int P> bool operator op(const dual<P>& a, const dual<P>& b) {                         \
    return a.value op b.value;                                                                    \
  }                                                                                               \
  template <int P> bool operator op(const dual<P>& a, double b) { return a.value op b; }          \
  template <int P> bool operator op(double a, const dual<P>& b) { return a op b.value; }
TEVO_DUAL_COMPARISON(<)
TEVO_DUAL_COMPARISON(>)
TEVO_DUAL_COMPARISON(<=)
TEVO_DUAL_COMPARISON(>=)
TEVO_DUAL_COMPARISON(==)
TEVO_DUAL_COMPARISON(!=)
#undef TEVO_DUAL_COMPARISON

// Whether the value and every partial compare equal to 0 (a NaN does not): a product with such a
// dual is 0 with slopes 0 (up to the sign of a 0), and a sum that takes one adds nothing.
template <int P> bool allZero(const dual<P>& a) {
  bool zero = a.value == 0;
  for (int k = 0; k < P; k++) zero = zero && a.partial[k] == 0;
  return zero;
}

// ---- elementary functions ------------------------------------------------------------------

// f(a) with f'(a) = slope: the chain rule for every function of one argument.
template <int P> dual<P> chain(const dual<P>& a, double value, double slope) {
  dual<P> r(value);
  for (int k = 0; k < P; k++) r.partial[k] = slope * a.partial[k];
  return r;
}

template <int P> dual<P> exp(const dual<P>& a) {
  double e = std::exp(a.value);
  return chain(a, e, e);
}
template <int P> dual<P> log(const dual<P>& a) {
  return chain(a, std::log(a.value), 1 / a.value);
}
template <int P> dual<P> sqrt(const dual<P>& a) {
  double s = std::sqrt(a.value);
  return chain(a, s, (1 / s) / 2);
}
template <int P> dual<P> fabs(const dual<P>& a) {
  return chain(a, std::fabs(a.value), a.value < 0 ? -1.0 : 1.0);
}
template <int P> dual<P> sinh(const dual<P>& a) {
  return chain(a, std::sinh(a.value), std::cosh(a.value));
}
template <int P> dual<P> cosh(const dual<P>& a) {
  return chain(a, std::cosh(a.value), std::sinh(a.value));
}
template <int P> dual<P> tanh(const dual<P>& a) {
  double c = std::cosh(a.value);
  return chain(a, std::tanh(a.value), (1 / c) / c);
}

// exp(x) below 80, exp(80) (x - 79) from there on: an argument that does not compare below 80
// (NaN included) takes the linear form.
inline double limexp(double x) {
  return x < 80 ? std::exp(x) : std::exp(80.0) * (x - 79);
}
template <int P> dual<P> limexp(const dual<P>& a) {
  return chain(a, limexp(a.value), a.value < 80 ? std::exp(a.value) : std::exp(80.0));
}

// x^y. The partials by the base, (y / x) x^y, and by the exponent, ln(x) x^y, are 0 at a base of
// exactly 0 whatever the exponent.
inline double powBase(double x, double y) { return x == 0 ? 0.0 : (y / x) * std::pow(x, y); }
inline double powExponent(double x, double y) {
  return x == 0 ? 0.0 : std::log(x) * std::pow(x, y);
}
template <int P> dual<P> pow(const dual<P>& a, double y) {
  return chain(a, std::pow(a.value, y), powBase(a.value, y));
}
template <int P> dual<P> pow(double x, const dual<P>& b) {
  return chain(b, std::pow(x, b.value), powExponent(x, b.value));
}
template <int P> dual<P> pow(const dual<P>& a, const dual<P>& b) {
  dual<P> r(std::pow(a.value, b.value));
  double da = powBase(a.value, b.value), db = powExponent(a.value, b.value);
  for (int k = 0; k < P; k++) r.partial[k] = da * a.partial[k] + db * b.partial[k];
  return r;
}

} // namespace autodiff
} // namespace tevo

#endif
