// First-order dual numbers over two or four probes: the value as a double of its own and the
// partials in one vector (vdual<P>; dual4 = vdual<4>). Every value and partial is formed with
// the operations, in the order, that autodiff::dual<P> uses (dual.h), so a quantity computed on
// it is bit-equal to the same one on dual<P>; the vector only lets the partials share
// instructions, and the value, apart from them, runs its own chain. Comparisons look at the
// value.
//
// The layout is dual<P>'s (value, then partials; the vector aligned as a double), so that the
// way back is a copy, and a partial read alone after the vector was written is forwarded from
// that store. The evaluation builds in the forms of dual3.h (TEVO_FORMS).
#ifndef TEVO_MODELS_DUAL4_H
#define TEVO_MODELS_DUAL4_H

#include <cmath>
#include <cstring>

#include "models/frame/dual.h"
#include "models/frame/dual3.h"

namespace tevo {
namespace packed {

#define TEVO_DUAL4 inline __attribute__((always_inline))

template <int P> struct vdual {
  static_assert(P == 2 || P == 4, "the partials fill one vector of two or four doubles");
  typedef double partials __attribute__((vector_size(8 * P), aligned(8)));
  typedef long long mask __attribute__((vector_size(8 * P), aligned(8)));

  double value;
  union {
    partials d;
    double partial[P];
  };

  vdual() : value(0.0), d{} {}
  vdual(double x) : value(x), d{} {}  // a constant: every partial 0
  vdual(double x, const partials& slopes) : value(x), d(slopes) {}
  // from the plain dual: exact, so implicit (an operation does not mix the two types)
  vdual(const autodiff::dual<P>& x) : value(x.value) {
    std::memcpy(static_cast<void*>(&d), x.partial, sizeof d);
  }
  autodiff::dual<P> unpacked() const {
    autodiff::dual<P> r;
    static_assert(sizeof r == sizeof(vdual), "the same layout as dual<P>");
    std::memcpy(static_cast<void*>(&r), this, sizeof r);
    return r;
  }
};
using dual4 = vdual<4>;

// The value with the partials x, the lanes that `keep` does not set at +0 and the others to the
// bit. Partials of a few doubles and zeros are formed so, from a vector of those doubles: built
// lane by lane, they compile to moves (vmovq between registers) that instruction-level profilers
// of this generation cannot run.
template <int P>
TEVO_DUAL4 vdual<P> masked(double value, const typename vdual<P>::partials& x,
                           const typename vdual<P>::mask& keep) {
  typedef typename vdual<P>::partials partials;
  typedef typename vdual<P>::mask mask;
  return vdual<P>(value, (partials)((mask)x & keep));
}

// The operations take their vectors by reference (a vector in a signature would depend on the
// instruction set); a scalar operand stands for all partials.
template <int P> TEVO_DUAL4 vdual<P> operator-(const vdual<P>& a) {
  return vdual<P>(-a.value, -a.d);
}
template <int P> TEVO_DUAL4 const vdual<P>& operator+(const vdual<P>& a) { return a; }

template <int P> TEVO_DUAL4 vdual<P> operator+(const vdual<P>& a, const vdual<P>& b) {
  return vdual<P>(a.value + b.value, a.d + b.d);
}
template <int P> TEVO_DUAL4 vdual<P> operator+(const vdual<P>& a, double b) {
  return vdual<P>(a.value + b, a.d);
}
template <int P> TEVO_DUAL4 vdual<P> operator+(double a, const vdual<P>& b) { return b + a; }

template <int P> TEVO_DUAL4 vdual<P> operator-(const vdual<P>& a, const vdual<P>& b) {
  return vdual<P>(a.value - b.value, a.d - b.d);
}
template <int P> TEVO_DUAL4 vdual<P> operator-(const vdual<P>& a, double b) {
  return vdual<P>(a.value - b, a.d);
}
template <int P> TEVO_DUAL4 vdual<P> operator-(double a, const vdual<P>& b) {
  return vdual<P>(a - b.value, -b.d);
}

template <int P> TEVO_DUAL4 vdual<P> operator*(const vdual<P>& a, const vdual<P>& b) {
  return vdual<P>(a.value * b.value, a.d * b.value + a.value * b.d);
}
template <int P> TEVO_DUAL4 vdual<P> operator*(const vdual<P>& a, double b) {
  return vdual<P>(a.value * b, a.d * b);
}
template <int P> TEVO_DUAL4 vdual<P> operator*(double a, const vdual<P>& b) {
  return vdual<P>(a * b.value, a * b.d);
}

// d(a / b) = (da - (a / b) db) / b
template <int P> TEVO_DUAL4 vdual<P> operator/(const vdual<P>& a, const vdual<P>& b) {
  const double q = a.value / b.value;
  return vdual<P>(q, (a.d - q * b.d) / b.value);
}
template <int P> TEVO_DUAL4 vdual<P> operator/(const vdual<P>& a, double b) {
  return vdual<P>(a.value / b, a.d / b);
}
template <int P> TEVO_DUAL4 vdual<P> operator/(double a, const vdual<P>& b) {
  const double q = a / b.value;
  return vdual<P>(q, -q * b.d / b.value);
}

template <int P, class T> TEVO_DUAL4 vdual<P>& operator+=(vdual<P>& a, const T& b) {
  return a = a + b;
}
template <int P, class T> TEVO_DUAL4 vdual<P>& operator-=(vdual<P>& a, const T& b) {
  return a = a - b;
}
template <int P, class T> TEVO_DUAL4 vdual<P>& operator*=(vdual<P>& a, const T& b) {
  return a = a * b;
}
template <int P, class T> TEVO_DUAL4 vdual<P>& operator/=(vdual<P>& a, const T& b) {
  return a = a / b;
}

#define TEVO_DUAL4_COMPARISON(op)                                                                 \
  template <int P> TEVO_DUAL4 bool operator op(const vdual<P>& a, const vdual<P>& b) {            \
    return a.value op b.value;                                                                    \
  }                                                                                               \
  template <int P> TEVO_DUAL4 bool operator op(const vdual<P>& a, double b) {                     \
    return a.value op b;                                                                          \
  }                                                                                               \
  template <int P> TEVO_DUAL4 bool operator op(double a, const vdual<P>& b) {                     \
    return a op b.value;                                                                          \
  }
TEVO_DUAL4_COMPARISON(<)
TEVO_DUAL4_COMPARISON(>)
TEVO_DUAL4_COMPARISON(<=)
TEVO_DUAL4_COMPARISON(>=)
TEVO_DUAL4_COMPARISON(==)
TEVO_DUAL4_COMPARISON(!=)
#undef TEVO_DUAL4_COMPARISON

// Whether the value and every partial compare equal to 0 (a NaN does not).
template <int P> TEVO_DUAL4 bool allZero(const vdual<P>& a) {
  const typename vdual<P>::mask zero = a.d == 0.0;
  long long all = zero[0];
  for (int k = 1; k < P; k++) all &= zero[k];
  return a.value == 0 && all != 0;
}

// f(a) with f'(a) = slope
template <int P> TEVO_DUAL4 vdual<P> chain(const vdual<P>& a, double value, double slope) {
  return vdual<P>(value, slope * a.d);
}
template <int P> TEVO_DUAL4 vdual<P> exp(const vdual<P>& a) {
  const double e = std::exp(a.value);
  return chain(a, e, e);
}
template <int P> TEVO_DUAL4 vdual<P> log(const vdual<P>& a) {
  return chain(a, std::log(a.value), 1 / a.value);
}
template <int P> TEVO_DUAL4 vdual<P> sqrt(const vdual<P>& a) {
  const double s = std::sqrt(a.value);
  return chain(a, s, (1 / s) / 2);
}
template <int P> TEVO_DUAL4 vdual<P> fabs(const vdual<P>& a) {
  return chain(a, std::fabs(a.value), a.value < 0 ? -1.0 : 1.0);
}
template <int P> TEVO_DUAL4 vdual<P> limexp(const vdual<P>& a) {
  return chain(a, autodiff::limexp(a.value), a.value < 80 ? std::exp(a.value) : std::exp(80.0));
}

#undef TEVO_DUAL4

} // namespace packed
} // namespace tevo

#endif
