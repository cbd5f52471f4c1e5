// Solver for tridiagonal linear systems, plain and cyclic, non-symmetric and symmetric, over
// caller-owned arrays. n is the length of the diagonal d; b is the right-hand side (n entries).
//
// Non-symmetric forms: row j holds l[j] at column j-1, d[j] on the diagonal and u[j] at column
// j+1; cyclic, l[0] sits at column n-1 and u[n-1] at column 0. Symmetric forms: o[j] couples rows
// j and j+1; cyclic, o[n-1] couples rows n-1 and 0. setOffDiagonal makes l, u and o one array,
// so the non-symmetric forms see a[j][j-1] = a[j][j+1] = o[j] (cyclic also a[0][n-1] = o[0] and
// a[n-1][0] = o[n-1]).
//
// Every variant works in place: the diagonal array receives the pivots, the off-diagonal array
// the elimination factors and the right-hand-side array the solution. The original off-diagonal
// values are kept in a work array while the factors overwrite them. No pivot is tested: a zero
// pivot gives non-finite entries. Arrays shorter than the system needs (off-diagonal: n - 1
// entries for the symmetric form, n for the others; right-hand side: n), fewer than 3 rows for a
// cyclic form, or an unknown type leave everything untouched.
#ifndef TEVO_TRIDIAG_H
#define TEVO_TRIDIAG_H

#include <cstddef>
#include <vector>

namespace tevo {

enum {
  TRIDIAG_UNKNOWN = -1,
  TRIDIAG_NONSYM = 0,
  TRIDIAG_SYM = 1,
  TRIDIAG_NONSYM_CYCLIC = 2,
  TRIDIAG_SYM_CYCLIC = 3
};

template <class T>
class tridiag {
public:
  tridiag() = default;
  ~tridiag() = default;

  void setDiagonal(std::vector<T>* d) { diag = d; }
  void setOffDiagonal(std::vector<T>* o) { lower = upper = offdiag = o; }
  void setRHS(std::vector<T>* b) { rhs = b; }
  void setType(int t) { type = t; }

  void solve() {
    switch (type) {
    case TRIDIAG_NONSYM: solve_ns(); break;
    case TRIDIAG_SYM: solve_s(); break;
    case TRIDIAG_NONSYM_CYCLIC: solve_ns_cyc(); break;
    case TRIDIAG_SYM_CYCLIC: solve_s_cyc(); break;
    default: break;
    }
  }

private:
  // Binds the working references (pivots in the diagonal, factors in the off-diagonal array
  // off, solution in the right-hand side) and keeps the first `need` original off-diagonal
  // values; false when the arrays cannot hold a system of this kind.
  bool bind(std::vector<T>* off, std::size_t need, int minrows) {
    if (!diag || !off || !rhs) return false;
    n = (int)diag->size();
    if (n < minrows || off->size() < need || rhs->size() < (std::size_t)n) return false;
    orig.assign(off->begin(), off->begin() + (long)need);
    alpha = diag->data();
    gamma = off->data();
    x = rhs->data();
    return true;
  }
  std::size_t rows() const { return diag ? diag->size() : 0; }

  void solve_ns() {
    std::size_t m = rows();
    if (!bind(upper, m >= 2 ? m : 0, 1)) return;
    if (n == 1) {
      x[0] /= alpha[0];
      return;
    }
    const T* l = orig.data();
    const T* u = orig.data();
    gamma[0] = u[0] / alpha[0];
    for (int j = 1; j < n - 1; j++) {
      alpha[j] -= l[j] * gamma[j - 1];
      gamma[j] = u[j] / alpha[j];
    }
    alpha[n - 1] -= l[n - 1] * gamma[n - 2];
    x[0] /= alpha[0];
    for (int j = 1; j < n; j++) x[j] = (x[j] - l[j] * x[j - 1]) / alpha[j];
    for (int j = n - 2; j >= 0; j--) x[j] -= gamma[j] * x[j + 1];
  }

  void solve_s() {
    std::size_t m = rows();
    if (!bind(offdiag, m >= 1 ? m - 1 : 0, 1)) return;
    if (n == 1) {
      x[0] /= alpha[0];
      return;
    }
    const T* o = orig.data();
    gamma[0] = o[0] / alpha[0];
    for (int j = 1; j < n - 1; j++) {
      alpha[j] -= o[j - 1] * gamma[j - 1];
      gamma[j] = o[j] / alpha[j];
    }
    alpha[n - 1] -= o[n - 2] * gamma[n - 2];
    for (int j = 1; j < n; j++) x[j] -= gamma[j - 1] * x[j - 1];
    for (int j = 0; j < n; j++) x[j] /= alpha[j];
    for (int j = n - 2; j >= 0; j--) x[j] -= gamma[j] * x[j + 1];
  }

  void solve_ns_cyc() {
    if (!bind(upper, rows(), 3)) return;
    const T* l = orig.data();
    const T* u = orig.data();
    std::vector<T> delta((std::size_t)n, T(0));
    std::vector<T> epsilon((std::size_t)n, T(0));
    gamma[0] = u[0] / alpha[0];
    delta[0] = l[0] / alpha[0];
    for (int j = 1; j < n - 2; j++) {
      alpha[j] -= l[j] * gamma[j - 1];
      gamma[j] = u[j] / alpha[j];
      delta[j] = -l[j] * delta[j - 1] / alpha[j];
    }
    alpha[n - 2] -= l[n - 2] * gamma[n - 3];
    epsilon[2] = u[n - 1];
    for (int j = 3; j < n; j++) epsilon[j] = -epsilon[j - 1] * gamma[j - 3];
    gamma[n - 2] = (u[n - 2] - l[n - 2] * delta[n - 3]) / alpha[n - 2];
    T beta = l[n - 1] - epsilon[n - 1] * gamma[n - 3];
    T last = T(0);
    for (int j = 2; j < n; j++) last += epsilon[j] * delta[j - 2];
    alpha[n - 1] = alpha[n - 1] - beta * gamma[n - 2] - last;

    x[0] /= alpha[0];
    for (int j = 1; j < n - 1; j++) x[j] = (x[j] - l[j] * x[j - 1]) / alpha[j];
    last = T(0);
    for (int j = 2; j < n; j++) last += epsilon[j] * x[j - 2];
    x[n - 1] = (x[n - 1] - beta * x[n - 2] - last) / alpha[n - 1];
    x[n - 2] -= gamma[n - 2] * x[n - 1];
    for (int i = n - 3; i >= 0; i--) x[i] = x[i] - gamma[i] * x[i + 1] - delta[i] * x[n - 1];
  }

  void solve_s_cyc() {
    if (!bind(offdiag, rows(), 3)) return;
    const T* o = orig.data();
    std::vector<T> delta((std::size_t)n, T(0));
    gamma[0] = o[0] / alpha[0];
    delta[0] = o[n - 1] / alpha[0];
    for (int j = 1; j < n - 2; j++) {
      alpha[j] -= o[j - 1] * gamma[j - 1];
      delta[j] = -delta[j - 1] * o[j - 1] / alpha[j];
      gamma[j] = o[j] / alpha[j];
    }
    alpha[n - 2] -= o[n - 3] * gamma[n - 3];
    gamma[n - 2] = (o[n - 2] - o[n - 3] * delta[n - 3]) / alpha[n - 2];
    T last = T(0);
    for (int j = 0; j < n - 2; j++) last += alpha[j] * delta[j] * delta[j];
    alpha[n - 1] = alpha[n - 1] - alpha[n - 2] * gamma[n - 2] * gamma[n - 2] - last;

    for (int j = 1; j < n - 1; j++) x[j] -= gamma[j - 1] * x[j - 1];
    last = T(0);
    for (int j = 0; j < n - 2; j++) last += delta[j] * x[j];
    x[n - 1] = x[n - 1] - gamma[n - 2] * x[n - 2] - last;
    for (int j = 0; j < n; j++) x[j] /= alpha[j];
    x[n - 2] -= gamma[n - 2] * x[n - 1];
    for (int i = n - 3; i >= 0; i--) x[i] = x[i] - gamma[i] * x[i + 1] - delta[i] * x[n - 1];
  }

  std::vector<T>* upper = nullptr;
  std::vector<T>* lower = nullptr;
  std::vector<T>* diag = nullptr;
  std::vector<T>* offdiag = nullptr;
  std::vector<T>* rhs = nullptr;
  // working references of the elimination
  T* alpha = nullptr;
  T* gamma = nullptr;
  T* x = nullptr;
  int n = 0;
  std::vector<T> orig;
  int type = TRIDIAG_UNKNOWN;
};

} // namespace tevo

#endif
