// Dense LU factorisation with partial pivoting of a column-major n x n matrix, and the solution
// of one right-hand side from its factors, for real (double) and complex (std::complex<double>)
// elements, in LAPACK's conventions: the factors overwrite the matrix (L unit lower below the
// diagonal, U on and above it), pivots[k] is the 1-based row exchanged with row k at step k, the
// pivot is the first row of the largest |a| (|Re a| + |Im a| for complex elements), and a column
// without a pivot above 0 is left with its zero on the diagonal while the elimination goes on.
//
// Small orders go to an unblocked kernel, larger ones to LAPACK, whose call and blocking cost
// more than the arithmetic below the limit (bench/bench_eqnsys.cpp). Both are exposed so that
// they can be compared with each other.
#ifndef TEVO_DENSELU_H
#define TEVO_DENSELU_H

#include <complex>

namespace tevo {

// The largest order that the unblocked kernel handles: about where LAPACK's vector kernels begin
// to win. The complex kernel's products need more shuffling, so LAPACK wins earlier there.
template <class T>
inline constexpr int small_lu_order = 48;
template <>
inline constexpr int small_lu_order<std::complex<double>> = 24;

// What stands in for a zero pivot once the factors are made: on the dense path (eqnsys.h) in
// the row's scale on the diagonal, on the sparse one (sparsesys.h) added in the pivot's row.
inline constexpr double zero_pivot = 1e-12;

// The two paths, each instantiated for double and std::complex<double>: the factors overwrite
// a, the solution overwrites b. The solution divides by the diagonal of U as it stands.
template <class T>
void small_lu_factor(int n, T* a, int* pivots);
template <class T>
void small_lu_solve(int n, const T* a, const int* pivots, T* b);
// Whether the LAPACK library could be loaded (the first call loads it); where it cannot, the
// lapack_ functions take the unblocked kernel.
bool lapack_loaded();
template <class T>
void lapack_lu_factor(int n, T* a, int* pivots);
template <class T>
void lapack_lu_solve(int n, const T* a, const int* pivots, T* b);

// The path of the order.
template <class T>
void lu_factor(int n, T* a, int* pivots) {
  if (n <= small_lu_order<T>)
    small_lu_factor(n, a, pivots);
  else
    lapack_lu_factor(n, a, pivots);
}

template <class T>
void lu_solve(int n, const T* a, const int* pivots, T* b) {
  if (n <= small_lu_order<T>)
    small_lu_solve(n, a, pivots, b);
  else
    lapack_lu_solve(n, a, pivots, b);
}

} // namespace tevo

#endif
