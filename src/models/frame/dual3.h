// A first-order dual number over three probes held in one vector of four doubles: lane 0 the
// value, lanes 1 to 3 the partials. It forms every value and partial with the operations, in the
// order, that autodiff::dual<3> uses (dual.h), so a quantity computed on it is bit-equal to the
// same one on dual<3>; the lanes only let the partials share instructions. Comparisons look at the
// value.
//
// Without AVX the compiler splits the vector into halves, with the same results. A vector of one
// value and three zeros built from a register compiles to a move (vmovq between registers) that
// instruction-level profilers of this generation cannot run: where the evaluation makes a
// constant of a computed double it multiplies a constant dual3 instead.
#ifndef TEVO_MODELS_DUAL3_H
#define TEVO_MODELS_DUAL3_H

#include <cmath>

#include "models/frame/dual.h"
#include "util/forms.h"

namespace tevo {
namespace packed {

#define TEVO_DUAL3 inline __attribute__((always_inline))

// An evaluation on these duals is built for AVX2 as well as for every x86-64 (TEVO_FORMS).

typedef double lanes __attribute__((vector_size(32)));

union dual3 {
  lanes v;
  struct {
    double value;
    double partial[3];
  };

  dual3() : v{0.0, 0.0, 0.0, 0.0} {}
  dual3(double x) : v{x, 0.0, 0.0, 0.0} {}  // a constant: every partial 0
  explicit dual3(const autodiff::dual<3>& x)
      : v{x.value, x.partial[0], x.partial[1], x.partial[2]} {}
  autodiff::dual<3> unpacked() const {
    autodiff::dual<3> r(v[0]);
    for (int k = 0; k < 3; k++) r.partial[k] = v[k + 1];
    return r;
  }
};

// The operations write their lanes in place (a vector in a signature would depend on the
// instruction set); a scalar operand stands for all four lanes.
TEVO_DUAL3 dual3 operator-(const dual3& a) {
  dual3 r;
  r.v = -a.v;
  return r;
}
TEVO_DUAL3 const dual3& operator+(const dual3& a) { return a; }

TEVO_DUAL3 dual3 operator+(const dual3& a, const dual3& b) {
  dual3 r;
  r.v = a.v + b.v;
  return r;
}
TEVO_DUAL3 dual3 operator+(const dual3& a, double b) {
  dual3 r(a);
  r.v[0] = a.v[0] + b;
  return r;
}
TEVO_DUAL3 dual3 operator+(double a, const dual3& b) { return b + a; }

TEVO_DUAL3 dual3 operator-(const dual3& a, const dual3& b) {
  dual3 r;
  r.v = a.v - b.v;
  return r;
}
// a.value - b as a.value + (-b), each partial + (-0): itself, -0 included. The two differ only in
// the sign of a NaN b, and the evaluation subtracts no NaN: its doubles come from the set-up's
// finite fields.
TEVO_DUAL3 dual3 operator-(const dual3& a, double b) {
  dual3 r;
  r.v = a.v + lanes{-b, -0.0, -0.0, -0.0};
  return r;
}
TEVO_DUAL3 dual3 operator-(double a, const dual3& b) {
  dual3 r;
  r.v = -b.v;
  r.v[0] = a - b.v[0];
  return r;
}

TEVO_DUAL3 dual3 operator*(const dual3& a, const dual3& b) {
  dual3 r;
  const lanes first = a.v * b.v[0];
  r.v = first + a.v[0] * b.v;
  r.v[0] = first[0];
  return r;
}
TEVO_DUAL3 dual3 operator*(const dual3& a, double b) {
  dual3 r;
  r.v = a.v * b;
  return r;
}
TEVO_DUAL3 dual3 operator*(double a, const dual3& b) {
  dual3 r;
  r.v = a * b.v;
  return r;
}

// d(a / b) = (da - (a / b) db) / b
TEVO_DUAL3 dual3 operator/(const dual3& a, const dual3& b) {
  dual3 r;
  const double q = a.v[0] / b.v[0];
  r.v = (a.v - q * b.v) / b.v[0];
  r.v[0] = q;
  return r;
}
TEVO_DUAL3 dual3 operator/(const dual3& a, double b) {
  dual3 r;
  r.v = a.v / b;
  return r;
}
TEVO_DUAL3 dual3 operator/(double a, const dual3& b) {
  dual3 r;
  const double q = a / b.v[0];
  r.v = -q * b.v / b.v[0];
  r.v[0] = q;
  return r;
}

#define TEVO_DUAL3_COMPARISON(op)                                                                 \
  TEVO_DUAL3 bool operator op(const dual3& a, const dual3& b) { return a.v[0] op b.v[0]; }        \
  TEVO_DUAL3 bool operator op(const dual3& a, double b) { return a.v[0] op b; }                   \
  TEVO_DUAL3 bool operator op(double a, const dual3& b) { return a op b.v[0]; }
TEVO_DUAL3_COMPARISON(<)
TEVO_DUAL3_COMPARISON(>)
TEVO_DUAL3_COMPARISON(<=)
TEVO_DUAL3_COMPARISON(>=)
TEVO_DUAL3_COMPARISON(==)
TEVO_DUAL3_COMPARISON(!=)
#undef TEVO_DUAL3_COMPARISON

// Whether the value and every partial compare equal to 0 (a NaN does not).
TEVO_DUAL3 bool allZero(const dual3& a) {
  typedef long long flags __attribute__((vector_size(32)));
  const flags zero = a.v == 0.0;
  return (zero[0] & zero[1] & zero[2] & zero[3]) != 0;
}

// f(a) with f'(a) = slope
TEVO_DUAL3 dual3 chain(const dual3& a, double value, double slope) {
  dual3 r;
  r.v = slope * a.v;
  r.v[0] = value;
  return r;
}

// A quantity of one other quantity alone, computed on a dual with one slope (seeded by seed, its
// slope by that quantity), taken onto the probes of that quantity x by the chain rule.
TEVO_DUAL3 autodiff::dual<1> seed(double x) {
  autodiff::dual<1> r(x);
  r.partial[0] = 1;
  return r;
}
TEVO_DUAL3 dual3 along(const autodiff::dual<1>& f, const dual3& x) {
  return chain(x, f.value, f.partial[0]);
}
TEVO_DUAL3 dual3 exp(const dual3& a) {
  const double e = std::exp(a.v[0]);
  return chain(a, e, e);
}
TEVO_DUAL3 dual3 log(const dual3& a) { return chain(a, std::log(a.v[0]), 1 / a.v[0]); }
TEVO_DUAL3 dual3 sqrt(const dual3& a) {
  const double s = std::sqrt(a.v[0]);
  return chain(a, s, (1 / s) / 2);
}
TEVO_DUAL3 dual3 fabs(const dual3& a) {
  return chain(a, std::fabs(a.v[0]), a.v[0] < 0 ? -1.0 : 1.0);
}

#undef TEVO_DUAL3

} // namespace packed
} // namespace tevo

#endif
