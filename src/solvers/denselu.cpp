// Dense LU factorisation and substitution (denselu.h): the unblocked right-looking kernel of the
// small orders and the LAPACK calls of the larger ones. The kernel takes LAPACK's unblocked steps
// (pivot search, exchange of whole rows, scaling by the reciprocal of the pivot unless that would
// overflow, rank-one update of the trailing block), so the two agree to rounding and choose the
// same pivots. Complex products are written out on the real and imaginary parts: std::complex's
// own multiplication tests every product for NaN, which costs more than the product.
#include "solvers/denselu.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>

#include <dlfcn.h>

// LAPACK through its Fortran interface, from the single-threaded build of the optimised BLAS
// library (the engine starts no threads). The library is loaded at the first factorisation that
// asks for it, not with the engine: loading it takes a few milliseconds, a part of every short
// run, and most runs never call it.
#ifndef TEVO_LAPACK_LIBRARY
#error "TEVO_LAPACK_LIBRARY names the LAPACK library to load"
#endif

namespace tevo {

namespace {

using cplx = std::complex<double>;

inline bool is_zero(double x) { return x == 0.0; }
inline bool is_zero(const cplx& z) { return z.real() == 0.0 && z.imag() == 0.0; }

// The magnitude that LAPACK's pivot search compares.
inline double pivot_size(double x) { return std::fabs(x); }
inline double pivot_size(const cplx& z) { return std::fabs(z.real()) + std::fabs(z.imag()); }

// Whether 1 / x is finite, so that dividing by x can be multiplying by 1 / x.
inline bool invertible(double x) { return std::fabs(x) >= DBL_MIN; }
inline bool invertible(const cplx& z) {
  return std::fabs(z.real()) >= DBL_MIN || std::fabs(z.imag()) >= DBL_MIN;
}

inline double quotient(double x, double d) { return x / d; }

// x / d by Smith's method: the ratio of the smaller to the larger part of d keeps the
// intermediate values from overflowing (also where 1 / d would), without the library's
// special-value handling.
inline cplx quotient(const cplx& x, const cplx& d) {
  const double a = d.real(), b = d.imag();
  if (std::fabs(a) >= std::fabs(b)) {
    const double r = b / a, s = a + b * r;
    return {(x.real() + x.imag() * r) / s, (x.imag() - x.real() * r) / s};
  }
  const double r = a / b, s = a * r + b;
  return {(x.real() * r + x.imag()) / s, (x.imag() * r - x.real()) / s};
}

// y(i, c) -= f[c] x[i] for i < m and c < C, column c of y starting ld elements after column
// c - 1: C columns share the loads of x, and C is a constant for the compiler to unroll over.
template <int C>
inline void update_columns(int m, const double (&f)[C], const double* __restrict x,
                           double* __restrict y, std::size_t ld) {
  for (int i = 0; i < m; i++) {
    const double v = x[i];
    for (int c = 0; c < C; c++) y[(std::size_t)c * ld + (std::size_t)i] -= f[c] * v;
  }
}

// The same on the parts, as (y - xr fr - xi (-fi), y - xi fr - xr fi): with the imaginary part
// negated beforehand each part is the same two products and differences, one vector operation.
template <int C>
inline void update_columns(int m, const cplx (&f)[C], const cplx* x, cplx* y, std::size_t ld) {
  const double* __restrict xp = reinterpret_cast<const double*>(x);
  double* __restrict yp = reinterpret_cast<double*>(y);
  double fr[C], fi[C], nfi[C];
  for (int c = 0; c < C; c++) {
    fr[c] = f[c].real();
    fi[c] = f[c].imag();
    nfi[c] = -fi[c];
  }
  for (int i = 0; i < m; i++) {
    const double xr = xp[2 * i], xi = xp[2 * i + 1];
    for (int c = 0; c < C; c++) {
      double* e = yp + 2 * ((std::size_t)c * ld + (std::size_t)i);
      e[0] = e[0] - xr * fr[c] - xi * nfi[c];
      e[1] = e[1] - xi * fr[c] - xr * fi[c];
    }
  }
}

// y[i] -= f x[i] for i < m.
template <class T>
inline void subtract_multiple(int m, const T& f, const T* x, T* y) {
  const T one[1] = {f};
  update_columns<1>(m, one, x, y, 0);
}

// x[i] *= f for i < m.
inline void multiply(int m, double f, double* x) {
  for (int i = 0; i < m; i++) x[i] *= f;
}

inline void multiply(int m, const cplx& f, cplx* x) {
  const double fr = f.real(), fi = f.imag();
  double* xp = reinterpret_cast<double*>(x);
  for (int i = 0; i < m; i++) {
    const double xr = xp[2 * i], xi = xp[2 * i + 1];
    xp[2 * i] = xr * fr - xi * fi;
    xp[2 * i + 1] = xr * fi + xi * fr;
  }
}

} // namespace

template <class T>
void small_lu_factor(int n, T* a, int* pivots) {
  const std::size_t ld = (std::size_t)n;
  for (int k = 0; k < n; k++) {
    T* column = a + (std::size_t)k * ld;
    // the first of the largest: a later candidate must be larger (and a NaN never is)
    int p = k;
    double best = pivot_size(column[k]);
    for (int i = k + 1; i < n; i++) {
      const double m = pivot_size(column[i]);
      if (m > best) {
        best = m;
        p = i;
      }
    }
    pivots[k] = p + 1;
    // a zero pivot: the column is zero from the diagonal down, nothing to eliminate
    if (is_zero(column[p])) continue;
    if (p != k)
      for (T* c = a; c < a + ld * ld; c += ld) std::swap(c[k], c[p]);
    const T pivot = column[k];
    const int below = n - k - 1;
    T* l = column + k + 1;
    // below the smallest normal number the reciprocal would overflow: divide, as LAPACK's
    // reference step does
    if (invertible(pivot)) {
      multiply(below, quotient(T(1), pivot), l);
    } else {
      for (int i = 0; i < below; i++) l[i] = quotient(l[i], pivot);
    }
    // The trailing columns four at a time; u is U(k, j), the multiplier of column j. A zero one
    // leaves its column as it is (LAPACK's rank-one update passes it over), so four of them are
    // skipped together, as the sparse rows of a circuit's matrix often allow.
    T* u = column + ld + k;
    int j = k + 1;
    for (; j + 3 < n; j += 4, u += 4 * ld) {
      const T f[4] = {u[0], u[ld], u[2 * ld], u[3 * ld]};
      if (!is_zero(f[0]) || !is_zero(f[1]) || !is_zero(f[2]) || !is_zero(f[3]))
        update_columns<4>(below, f, l, u + 1, ld);
    }
    for (; j < n; j++, u += ld)
      if (!is_zero(u[0])) subtract_multiple(below, u[0], l, u + 1);
  }
}

// Row exchanges, then the unit lower and the upper triangle column by column; a zero component
// contributes nothing and is passed over, as in LAPACK's triangular solve.
template <class T>
void small_lu_solve(int n, const T* a, const int* pivots, T* b) {
  const std::size_t ld = (std::size_t)n;
  for (int k = 0; k < n; k++)
    if (pivots[k] - 1 != k) std::swap(b[k], b[pivots[k] - 1]);
  for (int j = 0; j + 1 < n; j++)
    if (!is_zero(b[j]))
      subtract_multiple(n - j - 1, b[j], a + (std::size_t)j * ld + (std::size_t)j + 1, b + j + 1);
  for (int j = n - 1; j >= 0; j--) {
    if (is_zero(b[j])) continue;
    const T* column = a + (std::size_t)j * ld;
    b[j] = quotient(b[j], column[j]);
    subtract_multiple(j, b[j], column, b);
  }
}

namespace {

// The library's routines, or null where it cannot be loaded.
struct lapack_routines {
  void (*dgetrf)(const int* m, const int* n, double* a, const int* lda, int* pivots, int* info);
  void (*zgetrf)(const int* m, const int* n, cplx* a, const int* lda, int* pivots, int* info);
  void (*dgetrs)(const char* trans, const int* n, const int* nrhs, const double* a,
                 const int* lda, const int* pivots, double* b, const int* ldb, int* info,
                 std::size_t trans_length);
  void (*zgetrs)(const char* trans, const int* n, const int* nrhs, const cplx* a, const int* lda,
                 const int* pivots, cplx* b, const int* ldb, int* info,
                 std::size_t trans_length);
};

template <class F> bool resolve(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(library, name));
  return f != nullptr;
}

// Loaded once per process (the handle stays open to its end).
const lapack_routines* lapack() {
  static const lapack_routines* routines = []() -> const lapack_routines* {
    void* library = dlopen(TEVO_LAPACK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static lapack_routines r;
    if (!resolve(library, "dgetrf_", r.dgetrf) || !resolve(library, "zgetrf_", r.zgetrf) ||
        !resolve(library, "dgetrs_", r.dgetrs) || !resolve(library, "zgetrs_", r.zgetrs))
      return nullptr;
    return &r;
  }();
  return routines;
}

void getrf(const lapack_routines& l, int n, double* a, int* pivots, int* info) {
  l.dgetrf(&n, &n, a, &n, pivots, info);
}
void getrf(const lapack_routines& l, int n, cplx* a, int* pivots, int* info) {
  l.zgetrf(&n, &n, a, &n, pivots, info);
}

void getrs(const lapack_routines& l, int n, const double* a, const int* pivots, double* b,
           int* info) {
  const int one = 1;
  l.dgetrs("N", &n, &one, a, &n, pivots, b, &n, info, 1);
}
void getrs(const lapack_routines& l, int n, const cplx* a, const int* pivots, cplx* b,
           int* info) {
  const int one = 1;
  l.zgetrs("N", &n, &one, a, &n, pivots, b, &n, info, 1);
}

} // namespace

bool lapack_loaded() { return lapack() != nullptr; }

// A zero pivot (info > 0) is found on the diagonal afterwards. Without the library the unblocked
// kernel factorises and solves, in the same conventions.
template <class T>
void lapack_lu_factor(int n, T* a, int* pivots) {
  int info = 0;
  const lapack_routines* l = lapack();
  if (!l) return small_lu_factor(n, a, pivots);
  if (n > 0) getrf(*l, n, a, pivots, &info);
}

template <class T>
void lapack_lu_solve(int n, const T* a, const int* pivots, T* b) {
  int info = 0;
  const lapack_routines* l = lapack();
  if (!l) return small_lu_solve(n, a, pivots, b);
  if (n > 0) getrs(*l, n, a, pivots, b, &info);
}

template void small_lu_factor<double>(int, double*, int*);
template void small_lu_factor<cplx>(int, cplx*, int*);
template void small_lu_solve<double>(int, const double*, const int*, double*);
template void small_lu_solve<cplx>(int, const cplx*, const int*, cplx*);
template void lapack_lu_factor<double>(int, double*, int*);
template void lapack_lu_factor<cplx>(int, cplx*, int*);
template void lapack_lu_solve<double>(int, const double*, const int*, double*);
template void lapack_lu_solve<cplx>(int, const cplx*, const int*, cplx*);

} // namespace tevo
