// First-order dual numbers over two to four probes: the value as a double of its own and the
// partials in one vector (vdual<P>; three partials take a vector of four, whose last lane no
// operation reads back). Every value and partial is formed with the operations, in the order,
// that autodiff::dual<P> uses (dual.h), so a quantity computed on it is bit-equal to the same one
// on dual<P>; the vector only lets the partials share instructions. The value, apart from them,
// runs its own chain: a square root or a division of the value does not wait for the partials
// of the step before, whose slope takes a division of its own. Comparisons look at the value.
//
// The layout is dual<P>'s (value, then partials; the vector aligned as a double), a spare lane
// after them for three, so that the way back is a copy, and a partial read alone after the vector
// was written is forwarded from that store. An evaluation on these duals is built for AVX2 as well
// as for every x86-64 (TEVO_FORMS); without AVX the compiler splits a vector of four into halves,
// with the same results.
#ifndef TEVO_MODELS_VDUAL_H
#define TEVO_MODELS_VDUAL_H

#include <cmath>
#include <cstring>

#include "models/frame/dual.h"
#include "util/forms.h"

namespace tevo {
namespace packed {

#define TEVO_VDUAL inline __attribute__((always_inline))

template <int P> struct vdual {
  static_assert(P >= 2 && P <= 4, "two to four partials fill one vector");
  static constexpr int W = P == 3 ? 4 : P;  // the vector's lanes
  typedef double partials __attribute__((vector_size(8 * W), aligned(8)));
  typedef long long mask __attribute__((vector_size(8 * W), aligned(8)));

  double value;
  union {
    partials d;
    double partial[W];
  };

  vdual() : value(0.0), d{} {}
  vdual(double x) : value(x), d{} {}  // a constant: every partial 0
  vdual(double x, const partials& slopes) : value(x), d(slopes) {}
  // from the plain dual: exact, so implicit (an operation does not mix the two types)
  vdual(const autodiff::dual<P>& x) : value(x.value), d{} {
    std::memcpy(static_cast<void*>(&d), x.partial, sizeof x.partial);
  }
  autodiff::dual<P> unpacked() const {
    autodiff::dual<P> r;
    static_assert(sizeof r <= sizeof(vdual), "dual<P>'s layout, with its partials first");
    std::memcpy(static_cast<void*>(&r), this, sizeof r);
    return r;
  }
};

// The value with the partials x, the lanes that `keep` does not set at +0 and the others to the
// bit. Partials of a few doubles and zeros are formed so, from a vector of those doubles: built
// lane by lane, they compile to moves (vmovq between registers) that instruction-level profilers
// of this generation cannot run.
template <int P>
TEVO_VDUAL vdual<P> masked(double value, const typename vdual<P>::partials& x,
                           const typename vdual<P>::mask& keep) {
  typedef typename vdual<P>::partials partials;
  typedef typename vdual<P>::mask mask;
  return vdual<P>(value, (partials)((mask)x & keep));
}

// The operations take their vectors by reference (a vector in a signature would depend on the
// instruction set); a scalar operand stands for all partials.
template <int P> TEVO_VDUAL vdual<P> operator-(const vdual<P>& a) {
  return vdual<P>(-a.value, -a.d);
}
template <int P> TEVO_VDUAL const vdual<P>& operator+(const vdual<P>& a) { return a; }

template <int P> TEVO_VDUAL vdual<P> operator+(const vdual<P>& a, const vdual<P>& b) {
  return vdual<P>(a.value + b.value, a.d + b.d);
}
template <int P> TEVO_VDUAL vdual<P> operator+(const vdual<P>& a, double b) {
  return vdual<P>(a.value + b, a.d);
}
template <int P> TEVO_VDUAL vdual<P> operator+(double a, const vdual<P>& b) { return b + a; }

template <int P> TEVO_VDUAL vdual<P> operator-(const vdual<P>& a, const vdual<P>& b) {
  return vdual<P>(a.value - b.value, a.d - b.d);
}
template <int P> TEVO_VDUAL vdual<P> operator-(const vdual<P>& a, double b) {
  return vdual<P>(a.value - b, a.d);
}
template <int P> TEVO_VDUAL vdual<P> operator-(double a, const vdual<P>& b) {
  return vdual<P>(a - b.value, -b.d);
}

template <int P> TEVO_VDUAL vdual<P> operator*(const vdual<P>& a, const vdual<P>& b) {
  return vdual<P>(a.value * b.value, a.d * b.value + a.value * b.d);
}
template <int P> TEVO_VDUAL vdual<P> operator*(const vdual<P>& a, double b) {
  return vdual<P>(a.value * b, a.d * b);
}
template <int P> TEVO_VDUAL vdual<P> operator*(double a, const vdual<P>& b) {
  return vdual<P>(a * b.value, a * b.d);
}

// d(a / b) = (da - (a / b) db) / b
template <int P> TEVO_VDUAL vdual<P> operator/(const vdual<P>& a, const vdual<P>& b) {
  const double q = a.value / b.value;
  return vdual<P>(q, (a.d - q * b.d) / b.value);
}
template <int P> TEVO_VDUAL vdual<P> operator/(const vdual<P>& a, double b) {
  return vdual<P>(a.value / b, a.d / b);
}
template <int P> TEVO_VDUAL vdual<P> operator/(double a, const vdual<P>& b) {
  const double q = a / b.value;
  return vdual<P>(q, -q * b.d / b.value);
}

template <int P, class T> TEVO_VDUAL vdual<P>& operator+=(vdual<P>& a, const T& b) {
  return a = a + b;
}
template <int P, class T> TEVO_VDUAL vdual<P>& operator-=(vdual<P>& a, const T& b) {
  return a = a - b;
}
template <int P, class T> TEVO_VDUAL vdual<P>& operator*=(vdual<P>& a, const T& b) {
  return a = a * b;
}
template <int P, class T> TEVO_VDUAL vdual<P>& operator/=(vdual<P>& a, const T& b) {
  return a = a / b;
}

#define TEVO_VDUAL_COMPARISON(op)                                                                 \
  template <int P> TEVO_VDUAL bool operator op(const vdual<P>& a, const vdual<P>& b) {            \
    return a.value op b.value;                                                                    \
  }                                                                                               \
  template <int P> TEVO_VDUAL bool operator op(const vdual<P>& a, double b) {                     \
    return a.value op b;                                                                          \
  }                                                                                               \
  template <int P> TEVO_VDUAL bool operator op(double a, const vdual<P>& b) {                     \
    return a op b.value;                                                                          \
  }
TEVO_VDUAL_COMPARISON(<)
TEVO_VDUAL_COMPARISON(>)
TEVO_VDUAL_COMPARISON(<=)
TEVO_VDUAL_COMPARISON(>=)
TEVO_VDUAL_COMPARISON(==)
TEVO_VDUAL_COMPARISON(!=)
#undef TEVO_VDUAL_COMPARISON

// Whether the value and every partial compare equal to 0 (a NaN does not).
template <int P> TEVO_VDUAL bool allZero(const vdual<P>& a) {  // not the spare lane of three
  const typename vdual<P>::mask zero = a.d == 0.0;
  long long all = zero[0];
  for (int k = 1; k < P; k++) all &= zero[k];
  return a.value == 0 && all != 0;
}
// Whether the value and every partial are finite (the spare lane of three is none of them).
template <int P> TEVO_VDUAL bool allFinite(const vdual<P>& a) {
  bool finite = std::isfinite(a.value);
  for (int k = 0; k < P; k++) finite = finite && std::isfinite(a.partial[k]);
  return finite;
}

// f(a) with f'(a) = slope
template <int P> TEVO_VDUAL vdual<P> chain(const vdual<P>& a, double value, double slope) {
  return vdual<P>(value, slope * a.d);
}

// A quantity of one other quantity alone, computed on a dual with one slope (seeded by seed, its
// slope by that quantity), taken onto the probes of that quantity x by the chain rule.
TEVO_VDUAL autodiff::dual<1> seed(double x) {
  autodiff::dual<1> r(x);
  r.partial[0] = 1;
  return r;
}
template <int P> TEVO_VDUAL vdual<P> along(const autodiff::dual<1>& f, const vdual<P>& x) {
  return chain(x, f.value, f.partial[0]);
}

template <int P> TEVO_VDUAL vdual<P> exp(const vdual<P>& a) {
  const double e = std::exp(a.value);
  return chain(a, e, e);
}
template <int P> TEVO_VDUAL vdual<P> log(const vdual<P>& a) {
  return chain(a, std::log(a.value), 1 / a.value);
}
template <int P> TEVO_VDUAL vdual<P> sqrt(const vdual<P>& a) {
  const double s = std::sqrt(a.value);
  return chain(a, s, (1 / s) / 2);
}
template <int P> TEVO_VDUAL vdual<P> fabs(const vdual<P>& a) {
  return chain(a, std::fabs(a.value), a.value < 0 ? -1.0 : 1.0);
}
template <int P> TEVO_VDUAL vdual<P> limexp(const vdual<P>& a) {
  return chain(a, autodiff::limexp(a.value), a.value < 80 ? std::exp(a.value) : std::exp(80.0));
}

#undef TEVO_VDUAL

} // namespace packed
} // namespace tevo

#endif
