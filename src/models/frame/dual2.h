// Second-order dual numbers, for the models whose loaded quantities are themselves derivatives (a
// capacitance formed as dQ/dV and then loaded as a charge's slope needs dC/dV). A dual2<P> carries
// a value, its P partial derivatives and the P x P matrix of second derivatives, over a small probe
// set; a model runs only the path that needs them on it and takes the results back to its
// first-order type through `firstOrder` (the value with its partials) and `partialOf` (one partial
// with its own derivatives).
//
// Value and first partials are formed exactly as dual<P> forms them, so a quantity computed on
// dual2 is bit-equal to the same one computed on dual; comparisons look at the value, and the
// elementary functions keep dual.h's conventions (pow's derivatives 0 at a base of exactly 0,
// tanh's slope through 1 / cosh, limexp linear from 80 on).
#ifndef TEVO_MODELS_DUAL2_H
#define TEVO_MODELS_DUAL2_H

#include <cmath>

#include "models/frame/dual.h"

namespace tevo {
namespace autodiff {

template <int P> struct dual2 {
  static_assert(P >= 1, "a dual number has at least one partial derivative");

  double value = 0.0;
  double partial[P] = {};
  double second[P][P] = {};

  constexpr dual2() = default;
  constexpr dual2(double x) : value(x) {}  // a constant: every derivative 0
};

// Probe k of a set as a second-order variable: slope 1 against itself, no curvature.
template <int P> dual2<P> variable2(double v, int k) {
  dual2<P> r(v);
  r.partial[k] = 1;
  return r;
}

// The value with its first partials.
template <int P> dual<P> firstOrder(const dual2<P>& a) {
  dual<P> r(a.value);
  for (int k = 0; k < P; k++) r.partial[k] = a.partial[k];
  return r;
}

// The partial by probe k as a value with its own partials (row k of the second derivatives).
template <int P> dual<P> partialOf(const dual2<P>& a, int k) {
  dual<P> r(a.partial[k]);
  for (int j = 0; j < P; j++) r.partial[j] = a.second[k][j];
  return r;
}

// ---- arithmetic
// ----------------------------------------------------------------------------

template <int P> dual2<P> operator-(const dual2<P>& a) {
  dual2<P> r(-a.value);
  for (int k = 0; k < P; k++) {
    r.partial[k] = -a.partial[k];
    for (int j = 0; j < P; j++) r.second[k][j] = -a.second[k][j];
  }
  return r;
}
template <int P> const dual2<P>& operator+(const dual2<P>& a) { return a; }

template <int P> dual2<P> operator+(const dual2<P>& a, const dual2<P>& b) {
  dual2<P> r(a.value + b.value);
  for (int k = 0; k < P; k++) {
    r.partial[k] = a.partial[k] + b.partial[k];
    for (int j = 0; j < P; j++) r.second[k][j] = a.second[k][j] + b.second[k][j];
  }
  return r;
}
template <int P> dual2<P> operator+(const dual2<P>& a, double b) {
  dual2<P> r = a;
  r.value += b;
  return r;
}
template <int P> dual2<P> operator+(double a, const dual2<P>& b) { return b + a; }

template <int P> dual2<P> operator-(const dual2<P>& a, const dual2<P>& b) {
  dual2<P> r(a.value - b.value);
  for (int k = 0; k < P; k++) {
    r.partial[k] = a.partial[k] - b.partial[k];
    for (int j = 0; j < P; j++) r.second[k][j] = a.second[k][j] - b.second[k][j];
  }
  return r;
}
template <int P> dual2<P> operator-(const dual2<P>& a, double b) {
  dual2<P> r = a;
  r.value -= b;
  return r;
}
template <int P> dual2<P> operator-(double a, const dual2<P>& b) {
  dual2<P> r = -b;
  r.value = a - b.value;
  return r;
}

template <int P> dual2<P> operator*(const dual2<P>& a, const dual2<P>& b) {
  dual2<P> r(a.value * b.value);
  for (int k = 0; k < P; k++) {
    r.partial[k] = a.partial[k] * b.value + a.value * b.partial[k];
    for (int j = k; j < P; j++)
      r.second[j][k] = r.second[k][j] = a.second[k][j] * b.value + a.partial[k] * b.partial[j] +
                                        b.partial[k] * a.partial[j] + a.value * b.second[k][j];
  }
  return r;
}
template <int P> dual2<P> operator*(const dual2<P>& a, double b) {
  dual2<P> r(a.value * b);
  for (int k = 0; k < P; k++) {
    r.partial[k] = a.partial[k] * b;
    for (int j = 0; j < P; j++) r.second[k][j] = a.second[k][j] * b;
  }
  return r;
}
template <int P> dual2<P> operator*(double a, const dual2<P>& b) {
  dual2<P> r(a * b.value);
  for (int k = 0; k < P; k++) {
    r.partial[k] = a * b.partial[k];
    for (int j = 0; j < P; j++) r.second[k][j] = a * b.second[k][j];
  }
  return r;
}

// r = a / b: r' = (a' - r b') / b, r'' = (a'' - r' b'^T - b' r'^T - r b'') / b
template <int P> dual2<P> operator/(const dual2<P>& a, const dual2<P>& b) {
  dual2<P> r(a.value / b.value);
  for (int k = 0; k < P; k++) r.partial[k] = (a.partial[k] - r.value * b.partial[k]) / b.value;
  for (int k = 0; k < P; k++)
    for (int j = k; j < P; j++)
      r.second[j][k] = r.second[k][j] = (a.second[k][j] - r.partial[k] * b.partial[j] -
                                         b.partial[k] * r.partial[j] - r.value * b.second[k][j]) /
                                        b.value;
  return r;
}
template <int P> dual2<P> operator/(const dual2<P>& a, double b) {
  dual2<P> r(a.value / b);
  for (int k = 0; k < P; k++) {
    r.partial[k] = a.partial[k] / b;
    for (int j = 0; j < P; j++) r.second[k][j] = a.second[k][j] / b;
  }
  return r;
}
template <int P> dual2<P> operator/(double a, const dual2<P>& b) { return dual2<P>(a) / b; }

template <int P, class T> dual2<P>& operator+=(dual2<P>& a, const T& b) { return a = a + b; }
template <int P, class T> dual2<P>& operator-=(dual2<P>& a, const T& b) { return a = a - b; }
template <int P, class T> dual2<P>& operator*=(dual2<P>& a, const T& b) { return a = a * b; }
template <int P, class T> dual2<P>& operator/=(dual2<P>& a, const T& b) { return a = a / b; }

// ---- comparisons, on the values
// ----------------------------------------------------------

template <int P> double valueOf(const dual2<P>& x) { return x.value; }

#define TEVO_DUAL2_COMPARISON(op)                                                                  \
  template <int P> bool operator op(const dual2<P>& a, const dual2<P>& b) {                        \
    return a.value op b.value;                                                                     \
  }                                                                                                \
  template <int P> bool operator op(const dual2<P>& a, double b) { return a.value op b; }          \
  template <int P> bool operator op(double a, const dual2<P>& b) { return a op b.value; }
TEVO_DUAL2_COMPARISON(<)
TEVO_DUAL2_COMPARISON(>)
TEVO_DUAL2_COMPARISON(<=)
TEVO_DUAL2_COMPARISON(>=)
TEVO_DUAL2_COMPARISON(==)
TEVO_DUAL2_COMPARISON(!=)
#undef TEVO_DUAL2_COMPARISON

// ---- elementary functions
// ------------------------------------------------------------------

// f(a) with f'(a) = slope and f''(a) = curvature.
template <int P> dual2<P> chain(const dual2<P>& a, double value, double slope, double curvature) {
  dual2<P> r(value);
  for (int k = 0; k < P; k++) {
    r.partial[k] = slope * a.partial[k];
    for (int j = k; j < P; j++)
      r.second[j][k] = r.second[k][j] =
          slope * a.second[k][j] + curvature * a.partial[k] * a.partial[j];
  }
  return r;
}

template <int P> dual2<P> exp(const dual2<P>& a) {
  double e = std::exp(a.value);
  return chain(a, e, e, e);
}
template <int P> dual2<P> log(const dual2<P>& a) {
  double inv = 1 / a.value;
  return chain(a, std::log(a.value), inv, -inv * inv);
}
template <int P> dual2<P> sqrt(const dual2<P>& a) {
  double s = std::sqrt(a.value);
  double slope = (1 / s) / 2;
  return chain(a, s, slope, -slope / (2 * a.value));
}
template <int P> dual2<P> fabs(const dual2<P>& a) { return a.value < 0 ? -a : a; }
template <int P> dual2<P> sinh(const dual2<P>& a) {
  return chain(a, std::sinh(a.value), std::cosh(a.value), std::sinh(a.value));
}
template <int P> dual2<P> cosh(const dual2<P>& a) {
  return chain(a, std::cosh(a.value), std::sinh(a.value), std::cosh(a.value));
}
template <int P> dual2<P> tanh(const dual2<P>& a) {
  double c = std::cosh(a.value), t = std::tanh(a.value);
  double slope = (1 / c) / c;
  return chain(a, t, slope, -2 * t * slope);
}
template <int P> dual2<P> limexp(const dual2<P>& a) {
  if (a.value < 80) return exp(a);
  return chain(a, limexp(a.value), std::exp(80.0), 0.0);
}

// x^y with dual.h's convention: every derivative 0 at a base of exactly 0.
template <int P> dual2<P> pow(const dual2<P>& a, double y) {
  if (a.value == 0) return dual2<P>(std::pow(a.value, y));
  double p = std::pow(a.value, y);
  return chain(a, p, powBase(a.value, y), (y * (y - 1)) / (a.value * a.value) * p);
}
template <int P> dual2<P> pow(double x, const dual2<P>& b) {
  double p = std::pow(x, b.value);
  if (x == 0) return dual2<P>(p);
  double l = std::log(x);
  return chain(b, p, powExponent(x, b.value), l * l * p);
}
template <int P> dual2<P> pow(const dual2<P>& a, const dual2<P>& b) {
  double x = a.value, y = b.value;
  dual2<P> r(std::pow(x, y));
  if (x == 0) return r;
  double fx = powBase(x, y), fy = powExponent(x, y);
  double l = std::log(x);
  double fxx = (y * (y - 1)) / (x * x) * r.value, fyy = l * l * r.value;
  double fxy = r.value / x * (1 + y * l);
  for (int k = 0; k < P; k++) r.partial[k] = fx * a.partial[k] + fy * b.partial[k];
  for (int k = 0; k < P; k++)
    for (int j = k; j < P; j++)
      r.second[j][k] = r.second[k][j] =
          fx * a.second[k][j] + fy * b.second[k][j] + fxx * a.partial[k] * a.partial[j] +
          fyy * b.partial[k] * b.partial[j] +
          fxy * (a.partial[k] * b.partial[j] + b.partial[k] * a.partial[j]);
  return r;
}

}  // namespace autodiff
}  // namespace tevo

#endif
