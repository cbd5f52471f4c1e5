// Dense vector template over a real (double) or complex (std::complex<double>) element type, with
// its element-wise arithmetic and reductions. The vector owns its contiguous elements; copies are
// deep. Element access is bounds-tested and raises std::out_of_range.
//
// Magnitude of an element: |x| for a real, hypot(re, im) for a complex; squared magnitude: x^2, or
// re^2 + im^2. Sums start at zero and accumulate in ascending index order.
//
// Preconditions on sizes and indices (the quoted conditions below) hold for every caller; a broken
// one stops the process with an assertion message naming the operation, its file and the
// condition, in every build type.
#ifndef TEVO_TVECTOR_H
#define TEVO_TVECTOR_H

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/copy.h"

namespace tevo {

[[noreturn]] inline void precondition_failed(const char* condition, const char* file, int line,
                                             const char* operation) {
  std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, operation, condition);
  std::abort();
}

} // namespace tevo

// Always active, unlike assert(): these guard memory, not only debugging.
#define TEVO_PRECONDITION(condition)                                                              \
  ((condition) ? (void)0                                                                          \
               : ::tevo::precondition_failed(#condition, __FILE__, __LINE__, __PRETTY_FUNCTION__))
// The same with the condition's text given apart, where the tested expression needs a cast.
#define TEVO_PRECONDITION_AS(condition, text)                                                     \
  ((condition) ? (void)0                                                                          \
               : ::tevo::precondition_failed(text, __FILE__, __LINE__, __PRETTY_FUNCTION__))

namespace tevo {

// Per-element helpers that differ between the real and the complex element type.
namespace telem {
inline double conj(double x) { return x; }
inline std::complex<double> conj(const std::complex<double>& z) { return std::conj(z); }
inline double norm(double x) { return x * x; }
inline double norm(const std::complex<double>& z) {
  return z.real() * z.real() + z.imag() * z.imag();
}
inline bool finite(double x) { return std::isfinite(x); }
inline bool finite(const std::complex<double>& z) {
  return std::isfinite(z.real()) && std::isfinite(z.imag());
}
// Step of the scaled sum of squares: folds one non-zero absolute part x into scale s and sum q.
inline void scaled_square(double part, double& s, double& q) {
  if (part == 0.0) return;
  double x = std::fabs(part);
  if (s < x) {
    q = 1.0 + q * (s / x) * (s / x);
    s = x;
  } else {
    q = q + (x / s) * (x / s);
  }
}
inline void scaled_square(const std::complex<double>& z, double& s, double& q) {
  scaled_square(z.real(), s, q);
  scaled_square(z.imag(), s, q);
}
} // namespace telem

template <class T>
class tvector {
public:
  tvector() = default;
  explicit tvector(unsigned long n) : data(n, T(0)) {}
  tvector(const tvector&) = default;
  // A vector of the same size takes the values alone (by copyValues, at every Newton iteration).
  tvector& operator=(const tvector& o) {
    if constexpr (std::is_same<T, double>::value || std::is_same<T, std::complex<double>>::value) {
      if (this != &o) assignValues(data, o.data.data(), o.data.size());
    } else {
      data = o.data;
    }
    return *this;
  }
  ~tvector() = default;

  unsigned long size() const { return data.size(); }
  T get(int i) const { return data.at(at(i)); }
  void set(int i, T z) { data.at(at(i)) = z; }
  T& operator()(int i) { return data.at(at(i)); }
  const T& operator()(int i) const { return data.at(at(i)); }
  void set(T z) {
    for (T& e : data) e = z;
  }
  T* getData() { return data.data(); }
  const T* getData() const { return data.data(); }
  // False as soon as an element is NaN or infinite.
  bool isFinite() const {
    for (const T& e : data)
      if (!telem::finite(e)) return false;
    return true;
  }

  void exchangeRows(int r1, int r2) {
    TEVO_PRECONDITION (r1 >= 0 && r2 >= 0 && r1 < (int)data.size () && r2 < (int)data.size ());
    std::swap(data[r1], data[r2]);
  }

private:
  // A negative index becomes a huge one, which at() rejects like any other.
  static std::size_t at(int i) { return i < 0 ? (std::size_t)-1 : (std::size_t)i; }

  std::vector<T> data;
};

template <class T>
tvector<T> operator+(tvector<T> a, tvector<T> b) {
  TEVO_PRECONDITION (a.size () == b.size ());
  T* x = a.getData();
  const T* y = b.getData();
  for (unsigned long i = 0; i < a.size(); i++) x[i] += y[i];
  return a;
}

template <class T>
tvector<T> operator-(tvector<T> a, tvector<T> b) {
  TEVO_PRECONDITION (a.size () == b.size ());
  T* x = a.getData();
  const T* y = b.getData();
  for (unsigned long i = 0; i < a.size(); i++) x[i] -= y[i];
  return a;
}

// Element by element.
template <class T>
tvector<T> operator*(tvector<T> a, tvector<T> b) {
  TEVO_PRECONDITION (a.size () == b.size ());
  T* x = a.getData();
  const T* y = b.getData();
  for (unsigned long i = 0; i < a.size(); i++) x[i] *= y[i];
  return a;
}

template <class T>
tvector<T> operator-(tvector<T> a) {
  T* x = a.getData();
  for (unsigned long i = 0; i < a.size(); i++) x[i] = -x[i];
  return a;
}

template <class T>
tvector<T> operator*(double s, tvector<T> a) {
  T* x = a.getData();
  for (unsigned long i = 0; i < a.size(); i++) x[i] *= s;
  return a;
}

// Sum of a_i * b_i; neither operand is conjugated.
template <class T>
T scalar(tvector<T> a, tvector<T> b) {
  TEVO_PRECONDITION (a.size () == b.size ());
  T n = T(0);
  for (unsigned long i = 0; i < a.size(); i++) n += a.getData()[i] * b.getData()[i];
  return n;
}

template <class T>
tvector<T> conj(tvector<T> a) {
  T* x = a.getData();
  for (unsigned long i = 0; i < a.size(); i++) x[i] = telem::conj(x[i]);
  return a;
}

template <class T>
T sum(tvector<T> a) {
  T n = T(0);
  for (unsigned long i = 0; i < a.size(); i++) n += a.getData()[i];
  return n;
}

// Square of the Euclidean norm, as a scaled sum of squares: the running values stay bounded and
// only the final product can overflow.
template <class T>
double norm(tvector<T> a) {
  double s = 0.0, q = 1.0;
  for (unsigned long i = 0; i < a.size(); i++) telem::scaled_square(a.getData()[i], s, q);
  return s * s * q;
}

// Largest squared magnitude; 0 for an empty vector.
template <class T>
double maxnorm(tvector<T> a) {
  double m = 0.0;
  for (unsigned long i = 0; i < a.size(); i++) {
    double n = telem::norm(a.getData()[i]);
    if (n > m) m = n;
  }
  return m;
}

} // namespace tevo

#endif
