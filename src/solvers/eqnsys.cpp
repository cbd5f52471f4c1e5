// The dense linear equation system (eqnsys.h): hand-over and dispatch, the direct methods
// (inverse, Gauss, Gauss-Jordan, and Crout and Doolittle LU through denselu.h with the factors of
// the two most recent matrices kept), the iterative methods with their matrix preparation, and
// the orthogonal factorisations (Householder QR and LQ, SVD, QRH). Instantiated for double and
// std::complex<double>. Matrix elements are read row-major through raw pointers in the inner
// loops: the sizes are checked once per solve.
#include "solvers/eqnsys.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "math/complex.h"
#include "math/real.h"
#include "solvers/denselu.h"

namespace tevo {

namespace {

// Triangular diagonal entries not above this make their solution component 0.
const double tiny_diagonal = 2.220446049250313e-16;
// Singular values below this fraction of the largest, times the order, are removed: the
// rounding of the largest, which is all a value below it can be told from. Any value above it
// carries the solution (1 V over 1 uOhm has singular values 1e-12 apart).
const double svd_chop = 2.220446049250313e-16;
// Sweeps of the SVD diagonalisation per singular value before it gives up.
const int svd_iterations = 30;
// Convergence tolerances of the iterative methods.
const double iter_abs = 1e-12;
const double iter_rel = 1e-4;

inline bool is_zero(double x) { return x == 0.0; }
inline bool is_zero(const std::complex<double>& z) { return z.real() == 0.0 && z.imag() == 0.0; }

// The largest of f(row[c]) over the n elements of a row, f >= 0, a NaN being passed over as in
// a sequential scan. Four running maxima keep the comparisons apart.
template <class T, class F>
double row_max(const T* row, int n, F f) {
  double m[4] = {0.0, 0.0, 0.0, 0.0};
  int c = 0;
  for (; c + 3 < n; c += 4)
    for (int k = 0; k < 4; k++) m[k] = std::max(m[k], f(row[c + k]));
  for (; c < n; c++) m[0] = std::max(m[0], f(row[c]));
  return std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
}

// The largest magnitude of the n elements of a row. For complex elements the squared moduli are
// compared and one root is taken, unless the largest lies where squaring loses precision or
// overflows; then the moduli themselves are compared.
double row_magnitude(const double* row, int n) {
  return row_max(row, n, [](double x) { return std::fabs(x); });
}

double row_magnitude(const std::complex<double>* row, int n) {
  double m2 = row_max(row, n, [](const std::complex<double>& z) {
    return z.real() * z.real() + z.imag() * z.imag();
  });
  if (m2 == 0.0 || (m2 >= 1e-280 && m2 <= 1e280)) return std::sqrt(m2);
  return row_max(row, n, [](const std::complex<double>& z) { return (double)std::abs(z); });
}

// out (column-major, n x n) = diag(scale) * a (row-major), in tiles that stay in the cache; four
// rows at a time, so that each column of out is written four neighbouring elements at once.
template <class T>
void scaled_transpose(const T* a, const double* scale, T* out, int n) {
  const int tile = 32;
  const std::size_t ld = (std::size_t)n;
  for (int r0 = 0; r0 < n; r0 += tile) {
    const int r1 = std::min(r0 + tile, n);
    for (int c0 = 0; c0 < n; c0 += tile) {
      const int c1 = std::min(c0 + tile, n);
      int r = r0;
      for (; r + 3 < r1; r += 4) {
        const T* p0 = a + (std::size_t)r * ld;
        const T* p1 = p0 + ld;
        const T* p2 = p1 + ld;
        const T* p3 = p2 + ld;
        const double s0 = scale[r], s1 = scale[r + 1], s2 = scale[r + 2], s3 = scale[r + 3];
        for (int c = c0; c < c1; c++) {
          T* o = out + (std::size_t)c * ld + (std::size_t)r;
          o[0] = s0 * p0[c];
          o[1] = s1 * p1[c];
          o[2] = s2 * p2[c];
          o[3] = s3 * p3[c];
        }
      }
      for (; r < r1; r++) {
        const double s = scale[r];
        const T* row = a + (std::size_t)r * ld;
        for (int c = c0; c < c1; c++) out[(std::size_t)c * ld + (std::size_t)r] = s * row[c];
      }
    }
  }
}

} // namespace

void euclidian_update(double a, double& ssq, double& scale) {
  if (a == 0.0) return;
  double x = std::fabs(a);
  if (scale < x) {
    ssq = 1.0 + ssq * (scale / x) * (scale / x);
    scale = x;
  } else {
    ssq = ssq + (x / scale) * (x / scale);
  }
}

double givens(double a, double b, double& c, double& s) {
  double h = xhypot(a, b);
  c = a / h;
  s = b / h;
  return h;
}

// ---------------------------------------------------------------------------------------------
// Life cycle, hand-over and dispatch

template <class T>
eqnsys<T>::eqnsys()
    : update(1), algo(0), rowMap(nullptr), colMap(nullptr), N(0), pivotScale(nullptr), A(nullptr),
      V(nullptr), B(nullptr), X(nullptr), rightScalars(nullptr), leftScalars(nullptr), S(nullptr),
      E(nullptr), luCurrent(0) {}

template <class T>
eqnsys<T>::eqnsys(const eqnsys& e)
    : update(1), algo(e.algo), rowMap(nullptr), colMap(nullptr), N(0), pivotScale(nullptr),
      A(e.A), V(nullptr), B(e.B ? new tvector<T>(*e.B) : nullptr), X(e.X), rightScalars(nullptr),
      leftScalars(nullptr), S(nullptr), E(nullptr), luCurrent(0) {}

template <class T>
eqnsys<T>::~eqnsys() {
  delete B;
  free_work();
  delete[] rowMap;
  delete[] colMap;
  delete[] pivotScale;
}

template <class T>
void eqnsys<T>::free_work() {
  delete V;
  delete rightScalars;
  delete leftScalars;
  delete S;
  delete E;
  V = nullptr;
  rightScalars = leftScalars = nullptr;
  S = E = nullptr;
}

template <class T>
void eqnsys<T>::passEquationSys(tmatrix<T>* a, tvector<T>* x, tvector<T>* b) {
  TEVO_PRECONDITION (b != nullptr);
  if (a) {
    A = a;
    update = 1;
    if (a->getCols() != N) {
      N = a->getCols();
      delete[] rowMap;
      delete[] colMap;
      delete[] pivotScale;
      std::size_t n = N > 0 ? (std::size_t)N : 0;
      rowMap = new int[n]();
      colMap = new int[n]();
      pivotScale = new double[n]();
      lu[0].valid = lu[1].valid = false;
    }
  } else {
    update = 0;
  }
  // the copy keeps its storage from one hand-over to the next
  if (B)
    *B = *b;
  else
    B = new tvector<T>(*b);
  X = x;
}

template <class T>
void eqnsys<T>::solve() {
  // Everything below indexes A, B and X without further checks.
  TEVO_PRECONDITION (A != nullptr && B != nullptr && X != nullptr);
  TEVO_PRECONDITION (A->getRows () == N && A->getCols () == N);
  TEVO_PRECONDITION_AS(B->size() == (unsigned long)N && X->size() == (unsigned long)N,
                       "B->size () == N && X->size () == N");
  switch (algo) {
  case ALGO_INVERSE: solve_inverse(); break;
  case ALGO_GAUSS: solve_gauss(); break;
  case ALGO_GAUSS_JORDAN: solve_gauss_jordan(); break;
  case ALGO_LU_FACTORIZATION_CROUT: factorize_lu_crout(); break;
  case ALGO_LU_FACTORIZATION_DOOLITTLE: factorize_lu_doolittle(); break;
  case ALGO_LU_SUBSTITUTION_CROUT: substitute_lu_crout(); break;
  case ALGO_LU_DECOMPOSITION_CROUT: solve_lu_crout(); break;
  case ALGO_LU_SUBSTITUTION_DOOLITTLE: substitute_lu_doolittle(); break;
  case ALGO_LU_DECOMPOSITION_DOOLITTLE: solve_lu_doolittle(); break;
  case ALGO_JACOBI:
  case ALGO_GAUSS_SEIDEL: solve_iterative(); break;
  case ALGO_SOR: solve_sor(); break;
  case ALGO_QR_DECOMPOSITION: solve_qr(); break;
  case ALGO_QR_DECOMPOSITION_LS: solve_qr_ls(); break;
  case ALGO_SV_DECOMPOSITION: solve_svd(); break;
  case ALGO_QR_DECOMPOSITION_2: solve_qrh(); break;
  default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Direct methods

template <class T>
void eqnsys<T>::solve_inverse() {
  *X = inverse(*A) * *B;
}

// Row of the largest magnitude in column i from row i down; the process stops when it is 0.
template <class T>
int eqnsys<T>::gauss_pivot(int i) {
  double MaxPivot = 0.0;
  int pivot = i;
  for (int j = i; j < N; j++) {
    double m = std::abs(a(j, i));
    if (m > MaxPivot) {
      MaxPivot = m;
      pivot = j;
    }
  }
  TEVO_PRECONDITION (MaxPivot != 0);
  if (pivot != i) {
    std::swap_ranges(&a(i, 0), &a(i, 0) + N, &a(pivot, 0));
    B->exchangeRows(i, pivot);
  }
  return pivot;
}

template <class T>
void eqnsys<T>::solve_gauss() {
  T* b = B->getData();
  T* x = X->getData();
  for (int i = 0; i < N; i++) {
    gauss_pivot(i);
    const T* ri = &a(i, 0);
    for (int j = i + 1; j < N; j++) {
      T* rj = &a(j, 0);
      T f = rj[i] / ri[i];
      for (int k = i + 1; k < N; k++) rj[k] -= f * ri[k];
      b[j] -= f * b[i];
    }
  }
  for (int i = N - 1; i >= 0; i--) {
    const T* ri = &a(i, 0);
    T s = b[i];
    for (int k = i + 1; k < N; k++) s -= ri[k] * x[k];
    x[i] = s / ri[i];
  }
}

template <class T>
void eqnsys<T>::solve_gauss_jordan() {
  T* b = B->getData();
  for (int i = 0; i < N; i++) {
    gauss_pivot(i);
    T* ri = &a(i, 0);
    T f = ri[i];
    for (int k = i + 1; k < N; k++) ri[k] /= f;
    b[i] /= f;
    for (int j = 0; j < N; j++) {
      if (j == i) continue;
      T* rj = &a(j, 0);
      T g = rj[i];
      for (int k = i + 1; k < N; k++) rj[k] -= g * ri[k];
      b[j] -= g * b[i];
    }
  }
  for (int i = 0; i < N; i++) X->getData()[i] = b[i];
}

template <class T>
void eqnsys<T>::solve_lu_crout() {
  if (update) factorize_lu_crout();
  substitute_lu_crout();
}

template <class T>
void eqnsys<T>::solve_lu_doolittle() {
  if (update) factorize_lu_doolittle();
  substitute_lu_doolittle();
}

// Crout and Doolittle differ only in where the diagonal of the factors is kept, which nothing
// outside sees: both are one factorisation (denselu.h), named in the zero-pivot reports.
template <class T>
void eqnsys<T>::factorize_lu_crout() {
  factorize_lu("Crout");
}

template <class T>
void eqnsys<T>::factorize_lu_doolittle() {
  factorize_lu("Doolittle");
}

template <class T>
void eqnsys<T>::substitute_lu_crout() {
  substitute_lu("Crout");
}

template <class T>
void eqnsys<T>::substitute_lu_doolittle() {
  substitute_lu("Doolittle");
}

// The matrix handed over is, bit for bit, the one f was made from.
template <class T>
bool eqnsys<T>::lu_matches(const lu_factors& f) const {
  std::size_t n2 = (std::size_t)N * (std::size_t)N;
  return f.valid && (n2 == 0 || std::memcmp(f.source.data(), A->getData(), n2 * sizeof(T)) == 0);
}

// Takes the matrix handed over into f.source row by row and tells whether it differs from the one
// f was made from. A row that did not change keeps its scale.
template <class T>
bool eqnsys<T>::lu_take_matrix(lu_factors& f) {
  const std::size_t n = (std::size_t)N;
  const bool fresh = !f.valid;
  if (fresh) {
    f.source.resize(n * n);
    f.scale.resize(n);
  }
  bool changed = fresh;
  const T* data = A->getData();
  for (std::size_t r = 0; r < n; r++) {
    const T* row = data + r * n;
    T* kept = f.source.data() + r * n;
    if (!fresh && std::memcmp(row, kept, n * sizeof(T)) == 0) continue;
    std::memcpy(kept, row, n * sizeof(T));
    double m = row_magnitude(kept, N);
    f.scale[r] = 1.0 / (m > 0.0 ? m : zero_pivot);
    changed = true;
  }
  return changed;
}

// Every row is divided by its largest magnitude before the partial pivoting, so that the
// pivot of each column is the row with the largest candidate relative to its row: scaled partial
// pivoting. A column without a pivot above 0 leaves a zero on the diagonal and a zero column below
// it; it gets 1e-12 as its pivot (in the row's own scale), so that the factors stay usable.
template <class T>
void eqnsys<T>::lu_factorize(lu_factors& f) {
  const std::size_t n = (std::size_t)N;
  f.factors.resize(n * n);
  scaled_transpose(f.source.data(), f.scale.data(), f.factors.data(), N);
  f.pivots.resize(n);
  lu_factor(N, f.factors.data(), f.pivots.data());
  f.rows.resize(n);
  for (std::size_t r = 0; r < n; r++) f.rows[r] = (int)r;
  for (std::size_t c = 0; c < n; c++) std::swap(f.rows[c], f.rows[(std::size_t)f.pivots[c] - 1]);
  f.failed.clear();
  for (std::size_t c = 0; c < n; c++) {
    T& d = f.factors[c * n + c];
    if (!is_zero(d)) continue;
    d = T(zero_pivot * f.scale[(std::size_t)f.rows[c]]);
    f.failed.push_back((int)c);
  }
  f.valid = true;
}

template <class T>
void eqnsys<T>::lu_use(int slot) {
  luCurrent = slot;
  std::copy(lu[slot].rows.begin(), lu[slot].rows.end(), rowMap);
}

// The factors of the matrix handed over: those in use or the others when either was made from
// it, else new ones in place of the older. A zero pivot is reported every time, factorised or not.
template <class T>
void eqnsys<T>::factorize_lu(const char* method) {
  if (!lu_matches(lu[luCurrent])) {
    int other = 1 - luCurrent;
    if (lu_take_matrix(lu[other])) lu_factorize(lu[other]);
    lu_use(other);
  }
  for (int c : lu[luCurrent].failed) {
    exception* e = new exception(5);
    e->setText("no pivot != 0 found during %s LU decomposition", method);
    e->setData(rowMap[c]);
    estack.push(e);
  }
}

// B is read, never changed: any number of right-hand sides can follow one factorisation.
template <class T>
void eqnsys<T>::substitute_lu(const char* method) {
  if (!lu[luCurrent].valid) factorize_lu(method);
  const lu_factors& f = lu[luCurrent];
  const T* b = B->getData();
  T* x = X->getData();
  for (int i = 0; i < N; i++) x[i] = f.scale[(std::size_t)i] * b[i];
  lu_solve(N, f.factors.data(), f.pivots.data(), x);
  // The signs of the factors can make a zero component -0, which would be printed as "-0".
  for (int i = 0; i < N; i++) x[i] += T(0.0);
}

// ---------------------------------------------------------------------------------------------
// Iterative methods

template <class T>
void eqnsys<T>::exchange_system_rows(int r1, int r2) {
  if (r1 == r2) return;
  std::swap_ranges(&a(r1, 0), &a(r1, 0) + N, &a(r2, 0));
  B->exchangeRows(r1, r2);
}

template <class T>
void eqnsys<T>::ensure_diagonal() {
  ensure_diagonal_MNA();
}

// Single-candidate exchanges of one pass can undo each other while a row with several candidates
// is left, and the passes would then repeat for ever: they are limited to 2N + 2, which is more
// than any sequence of useful exchanges needs. A zero diagonal left over is met by preconditioner.
template <class T>
void eqnsys<T>::ensure_diagonal_MNA() {
  int start = 0;
  for (int pass = 0; pass < 2 * N + 2; pass++) {
    bool exchanged = false, several = false;
    for (int i = start; i < N; i++) {
      if (!is_zero(a(i, i))) continue;
      int r1 = -1, r2 = -1;
      int k = countPairs(i, r1, r2);
      if (k == 1) {
        exchange_system_rows(i, r1);
        exchanged = true;
      } else if (k >= 2 && !several) {
        several = true;
        start = i;
      }
    }
    if (!several) return;
    if (!exchanged) {
      int r1 = -1, r2 = -1;
      if (countPairs(start, r1, r2) > 0) exchange_system_rows(start, r1);
    }
  }
}

template <class T>
int eqnsys<T>::countPairs(int c, int& r1, int& r2) {
  int found = 0;
  for (int r = 0; r < N; r++) {
    if (std::fabs(std::real(a(r, c))) != 1.0) continue;
    if (found == 0) {
      r1 = r;
      found = 1;
    } else {
      r2 = r;
      return 2;
    }
  }
  return found;
}

template <class T>
void eqnsys<T>::preconditioner() {
  for (int i = 0; i < N; i++) {
    double best = 0.0;
    int p = i;
    for (int r = 0; r < N; r++) {
      double m = std::abs(a(r, i));
      if (m > best && std::abs(a(i, r)) >= std::abs(a(r, r))) {
        best = m;
        p = r;
      }
    }
    exchange_system_rows(i, p);
  }
}

template <class T>
double eqnsys<T>::convergence_criteria() {
  double f = 0.0;
  int cols = A->getCols();
  for (int i = 0; i < N; i++)
    for (int j = 0; j < cols; j++)
      if (j != i) f += telem::norm(a(i, j) / a(i, i));
  return std::sqrt(f);
}

// Removes zero diagonal entries, scales every row to a unit diagonal and keeps the starting point.
template <class T>
void eqnsys<T>::prepare_iteration(tvector<T>& previous) {
  ensure_diagonal();
  preconditioner();
  T* b = B->getData();
  for (int i = 0; i < N; i++) {
    T f = a(i, i);
    TEVO_PRECONDITION_AS(!is_zero(f), "f != 0");
    T* row = &a(i, 0);
    for (int j = 0; j < N; j++) row[j] /= f;
    b[i] /= f;
  }
  previous = *X;
}

// The change of every row against the previous iterate is within tolerance. A NaN change counts as
// an error and ends the scan; dsum and xsum (when given) sum the changes and magnitudes scanned.
template <class T>
bool eqnsys<T>::iteration_converged(const tvector<T>& previous, int& errors, double* dsum,
                                    double* xsum) {
  const T* x = X->getData();
  const T* p = previous.getData();
  for (int k = 0; k < N; k++) {
    double d = std::abs(x[k] - p[k]);
    if (d >= iter_abs + iter_rel * std::abs(x[k])) return false;
    if (dsum) {
      *dsum += d;
      *xsum += std::abs(x[k]);
    }
    if (!std::isfinite(d)) {
      errors++;
      return true;
    }
  }
  return true;
}

template <class T>
void eqnsys<T>::solve_iterative() {
  tvector<T> P;
  prepare_iteration(P);
  bool seidel = algo == ALGO_GAUSS_SEIDEL;
  const T* b = B->getData();
  T* x = X->getData();
  int sweeps = 0, errors = 0;
  bool converged;
  do {
    const T* p = P.getData();
    for (int k = 0; k < N; k++) {
      const T* row = &a(k, 0);
      T s = T(0);
      for (int l = 0; l < N; l++)
        if (l != k) s += row[l] * (seidel && l < k ? x[l] : p[l]);
      x[k] = b[k] - s;
    }
    converged = iteration_converged(P, errors, nullptr, nullptr);
    P = *X;
    sweeps++;
  } while (sweeps < N && !converged);
  if (!converged || errors > 0) {
    logprint(0, "WARNING: no convergence after %d %s iterations\n", sweeps,
             algo == ALGO_JACOBI ? "jacobi" : "gauss-seidel");
    solve_lu_crout();
  }
}

template <class T>
void eqnsys<T>::solve_sor() {
  tvector<T> P;
  prepare_iteration(P);
  const T* b = B->getData();
  T* x = X->getData();
  double l = 1.0;
  int sweeps = 0, errors = 0;
  bool converged;
  do {
    const T* p = P.getData();
    for (int k = 0; k < N; k++) {
      const T* row = &a(k, 0);
      T s = T(0);
      for (int m = 0; m < N; m++)
        if (m != k) s += row[m] * (m < k ? x[m] : p[m]);
      x[k] = (1.0 - l) * p[k] + l * (b[k] - s);
    }
    double dsum = 0.0, xsum = 0.0;
    converged = iteration_converged(P, errors, &dsum, &xsum);
    if (errors == 0) {
      if ((xsum == 0.0 && dsum == 0.0) || dsum >= iter_abs * N + iter_rel * xsum) {
        if (l >= 0.6) l -= 0.1;
        if (l >= 1.0) l = 1.0;
      } else {
        if (l < 1.5) l += 0.01;
        if (l < 1.0) l = 1.0;
      }
    }
    P = *X;
    sweeps++;
  } while (sweeps < N && !converged);
  if (!converged || errors > 0) {
    logprint(0, "WARNING: no convergence after %d sor iterations (l = %g)\n", sweeps, l);
    solve_lu_crout();
  }
}

// ---------------------------------------------------------------------------------------------
// Orthogonal factorisations. A left reflection of column c is I - t v v^H with v(c) = 1 and v below
// the diagonal of column c; a right reflection of row r has w(r + 1) = 1 and w right of the
// superdiagonal of row r.

template <class T>
void eqnsys<T>::solve_qr() {
  factorize_qr_householder();
  substitute_qr_householder();
}

template <class T>
void eqnsys<T>::solve_qr_ls() {
  A->transpose();
  factorize_qr_householder();
  substitute_qr_householder_ls();
}

// A graded system (a large conductance beside a source's branch) has singular values far apart
// that are all exact, and chopping at the rounding of the largest loses the solution. Equilibrated
// by powers of two (exact) its rank shows: a system of full rank has its one solution from the
// scaled form; a rank-deficient one keeps the minimum-norm solution of A itself.
template <class T>
void eqnsys<T>::solve_svd() {
  std::vector<double> rows, cols;
  equilibrate_svd(rows, cols);
  const tmatrix<T> kept(*A);
  const tvector<T> rhs(*B);
  for (int r = 0; r < N; r++) {
    for (int c = 0; c < N; c++) a(r, c) *= rows[r] * cols[c];
    (*B)(r) *= rows[r];
  }
  factorize_svd();
  if (chop_svd()) {
    substitute_svd();
    for (int c = 0; c < N; c++) (*X)(c) *= cols[c];
    *B = rhs;
    return;
  }
  *A = kept;
  *B = rhs;
  factorize_svd();
  chop_svd();
  substitute_svd();
}

// Row and column factors, powers of two, that bring the largest entry of every row and column of
// diag(rows) A diag(cols) near 1 (a few sweeps of alternating square-root scalings).
template <class T>
void eqnsys<T>::equilibrate_svd(std::vector<double>& rows, std::vector<double>& cols) {
  rows.assign(N, 1.0);
  cols.assign(N, 1.0);
  auto power_of_two = [](double m) {
    int e;
    std::frexp(m, &e);
    return std::ldexp(1.0, -(e / 2));
  };
  // One axis's factors: each line's largest scaled entry taken towards 1 by a power of two.
  auto scale = [this, &rows, &cols, &power_of_two](std::vector<double>& factors, bool byRow) {
    bool moved = false;
    for (int i = 0; i < N; i++) {
      double m = 0.0;
      for (int j = 0; j < N; j++) {
        const int r = byRow ? i : j, c = byRow ? j : i;
        m = std::max(m, std::abs(a(r, c)) * rows[r] * cols[c]);
      }
      if (m == 0.0 || !std::isfinite(m)) continue;
      const double f = power_of_two(m);
      moved = moved || f != 1.0;
      factors[i] *= f;
    }
    return moved;
  };
  for (int sweep = 0; sweep < 8; sweep++) {
    const bool moved = scale(rows, true);
    if (!(scale(cols, false) || moved)) break;
  }
}

template <class T>
void eqnsys<T>::solve_qrh() {
  factorize_qrh();
  substitute_qrh();
}

template <class T>
double eqnsys<T>::euclidian_c(int c, int r0) {
  double scale = 0.0, ssq = 1.0;
  for (int r = r0; r < N; r++) {
    euclidian_update(std::real(a(r, c)), ssq, scale);
    euclidian_update(std::imag(a(r, c)), ssq, scale);
  }
  return scale * std::sqrt(ssq);
}

template <class T>
double eqnsys<T>::euclidian_r(int r, int c0) {
  double scale = 0.0, ssq = 1.0;
  for (int c = c0; c < N; c++) {
    euclidian_update(std::real(a(r, c)), ssq, scale);
    euclidian_update(std::imag(a(r, c)), ssq, scale);
  }
  return scale * std::sqrt(ssq);
}

template <class T>
T eqnsys<T>::householder_create_left(int c) {
  double n = euclidian_c(c, c + 1);
  if (n == 0.0 && std::imag(a(c, c)) == 0.0) return T(0);
  T b = a(c, c);
  double s = (std::real(b) < 0 ? -1.0 : 1.0) * xhypot(b, n);
  T d = b + s;
  for (int r = c + 1; r < N; r++) a(r, c) /= d;
  a(c, c) = T(-s);
  return d / s;
}

template <class T>
void eqnsys<T>::householder_apply_left(int c, T t) {
  for (int j = c + 1; j < N; j++) {
    T f = a(c, j);
    for (int r = c + 1; r < N; r++) f += cond_conj(a(r, c)) * a(r, j);
    f = cond_conj(t) * f;
    a(c, j) -= f;
    for (int r = c + 1; r < N; r++) a(r, j) -= f * a(r, c);
  }
}

template <class T>
T eqnsys<T>::householder_left(int c) {
  T t = householder_create_left(c);
  if (!is_zero(t)) householder_apply_left(c, t);
  return t;
}

template <class T>
T eqnsys<T>::householder_create_right(int r) {
  double n = euclidian_r(r, r + 2);
  if (n == 0.0 && std::imag(a(r, r + 1)) == 0.0) return T(0);
  T b = a(r, r + 1);
  double s = (std::real(b) < 0 ? -1.0 : 1.0) * xhypot(b, n);
  T d = b + s;
  for (int k = r + 2; k < N; k++) a(r, k) /= d;
  a(r, r + 1) = T(-s);
  return d / s;
}

// Applies the reflector stored in row r of A from the right to the rows below r of m (A or V).
template <class T>
void eqnsys<T>::householder_apply_right_to(tmatrix<T>* m, int r, T t) {
  T* data = m->getData();
  for (int i = r + 1; i < N; i++) {
    T* row = data + (std::size_t)i * (std::size_t)N;
    const T* w = &a(r, 0);
    T f = row[r + 1];
    for (int k = r + 2; k < N; k++) f += cond_conj(w[k]) * row[k];
    f = cond_conj(t) * f;
    row[r + 1] -= f;
    for (int k = r + 2; k < N; k++) row[k] -= f * w[k];
  }
}

template <class T>
void eqnsys<T>::householder_apply_right(int r, T t) {
  householder_apply_right_to(A, r, t);
}

template <class T>
T eqnsys<T>::householder_right(int r) {
  T t = householder_create_right(r);
  if (!is_zero(t)) householder_apply_right(r, t);
  return t;
}

template <class T>
void eqnsys<T>::householder_apply_right_extern(int r, T t) {
  householder_apply_right_to(V, r, t);
}

template <class T>
void eqnsys<T>::givens_apply_u(int c1, int c2, double c, double s) {
  for (int i = 0; i < N; i++) {
    T y = a(i, c1), z = a(i, c2);
    a(i, c1) = y * c + z * s;
    a(i, c2) = z * c - y * s;
  }
}

template <class T>
void eqnsys<T>::givens_apply_v(int r1, int r2, double c, double s) {
  for (int j = 0; j < N; j++) {
    T y = v(r1, j), z = v(r2, j);
    v(r1, j) = y * c + z * s;
    v(r2, j) = z * c - y * s;
  }
}

// Column norms over rows 1 to N-1 and the identity permutation.
template <class T>
void eqnsys<T>::init_column_pivoting() {
  for (int c = 0; c < N; c++) {
    pivotScale[c] = euclidian_c(c, 1);
    colMap[c] = c;
  }
}

// Moves the column of the largest remaining norm (the lowest position on a tie) to position c.
template <class T>
void eqnsys<T>::pivot_columns(int c) {
  int p = c;
  double best = pivotScale[c];
  for (int r = c + 1; r < N; r++) {
    if (pivotScale[r] > best) {
      best = pivotScale[r];
      p = r;
    }
  }
  if (p == c) return;
  A->exchangeCols(p, c);
  std::swap(colMap[p], colMap[c]);
  std::swap(pivotScale[p], pivotScale[c]);
}

template <class T>
void eqnsys<T>::factorize_qr_householder() {
  renew(leftScalars);
  init_column_pivoting();
  for (int c = 0; c < N; c++) {
    pivot_columns(c);
    (*leftScalars)(c) = householder_left(c);
    for (int r = c + 1; r < N; r++) {
      double n = pivotScale[r];
      if (!(n > 0.0)) continue;
      double q = telem::norm(a(c, r) / n);
      double y = q < 1.0 ? n * std::sqrt(1.0 - q) : 0.0;
      pivotScale[r] = std::fabs(y / n) < 1e-12 ? euclidian_c(r, c + 1) : y;
    }
  }
}

// X(colMap[r]) from the triangle above the diagonal; the divisor is diagonal[r], or A(r, r) when no
// separate diagonal is given. A divisor not above the tiny limit makes the component 0.
template <class T>
void eqnsys<T>::back_substitute_permuted(const tvector<T>& diagonal, bool separate) {
  const T* b = B->getData();
  T* x = X->getData();
  for (int r = N - 1; r >= 0; r--) {
    const T* row = &a(r, 0);
    T f = b[r];
    for (int c = r + 1; c < N; c++) f -= row[c] * x[colMap[c]];
    T d = separate ? diagonal.getData()[r] : row[r];
    x[colMap[r]] = std::abs(d) > tiny_diagonal ? f / d : T(0);
  }
}

template <class T>
void eqnsys<T>::substitute_qr_householder() {
  T* b = B->getData();
  for (int c = 0; c < N; c++) {
    T t = (*leftScalars)(c);
    if (is_zero(t)) continue;
    T f = b[c];
    for (int r = c + 1; r < N; r++) f += cond_conj(a(r, c)) * b[r];
    f = cond_conj(t) * f;
    b[c] -= f;
    for (int r = c + 1; r < N; r++) b[r] -= f * a(r, c);
  }
  back_substitute_permuted(*leftScalars, false);
}

// The transposed factors give P^T A = R^T Q^T: reorder b, solve with R^T, multiply by conj(Q).
// X itself is the work vector.
template <class T>
void eqnsys<T>::substitute_qr_householder_ls() {
  const T* b = B->getData();
  T* y = X->getData();
  for (int k = 0; k < N; k++) y[k] = b[colMap[k]];
  for (int r = 0; r < N; r++) {
    T f = y[r];
    for (int c = 0; c < r; c++) f -= a(c, r) * y[c];
    y[r] = std::abs(a(r, r)) > tiny_diagonal ? f / a(r, r) : T(0);
  }
  for (int c = N - 1; c >= 0; c--) {
    T t = (*leftScalars)(c);
    if (is_zero(t)) continue;
    T f = y[c];
    for (int r = c + 1; r < N; r++) f += a(r, c) * y[r];
    f = cond_conj(t) * f;
    y[c] -= f;
    for (int r = c + 1; r < N; r++) y[r] -= f * cond_conj(a(r, c));
  }
}

template <class T>
void eqnsys<T>::factorize_svd() {
  renew(rightScalars);
  renew(leftScalars);
  renew(S);
  renew(E);
  delete V;
  V = new tmatrix<T>(N);
  for (int c = 0; c < N; c++) {
    (*leftScalars)(c) = householder_left(c);
    if (c < N - 1) (*rightScalars)(c) = householder_right(c);
  }
  for (int c = 0; c < N; c++) {
    (*S)(c) = std::real(a(c, c));
    (*E)(c) = c > 0 ? std::real(a(c - 1, c)) : 0.0;
  }
  build_svd_vectors();
  diagonalize_svd();
}

// Accumulates the right reflections into V and the left ones into A (which then holds U).
template <class T>
void eqnsys<T>::build_svd_vectors() {
  for (int c = N - 1; c >= 0; c--) {
    if (c < N - 1) {
      T t = (*rightScalars)(c);
      if (!is_zero(t)) {
        householder_apply_right_extern(c, cond_conj(t));
      } else {
        for (int r = c + 1; r < N; r++) v(r, c) = v(c, r) = T(0);
      }
    }
    v(c, c) = T(1);
  }
  for (int c = N - 1; c >= 0; c--) {
    for (int r = c + 1; r < N; r++) a(c, r) = T(0);
    T t = (*leftScalars)(c);
    if (!is_zero(t)) {
      householder_apply_left(c, cond_conj(t));
      for (int r = c + 1; r < N; r++) a(r, c) = -t * a(r, c);
    } else {
      for (int r = c + 1; r < N; r++) a(r, c) = T(0);
    }
    a(c, c) = T(1) - t;
  }
}

// Zeroes E(l) by rotations against the negligible S(l - 1), from column l to k.
template <class T>
void eqnsys<T>::cancel_svd(int l, int k, double anorm) {
  tvector<double>& s_ = *S;
  tvector<double>& e_ = *E;
  int nm = l - 1;
  double c = 0.0, s = 1.0;
  for (int i = l; i <= k; i++) {
    double f = s * e_(i);
    e_(i) = c * e_(i);
    if (std::fabs(f) + anorm == anorm) break;
    double g = s_(i);
    s_(i) = givens(g, -f, c, s);
    givens_apply_u(nm, i, c, s);
  }
}

// One implicit-shift QR sweep over the block l to k.
template <class T>
void eqnsys<T>::sweep_svd(int l, int k) {
  tvector<double>& s_ = *S;
  tvector<double>& e_ = *E;
  double z = s_(k), x = s_(l);
  int nm = k - 1;
  double y = s_(nm), g = e_(nm), h = e_(k);
  double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
  g = xhypot(f, 1.0);
  f = ((x - z) * (x + z) + h * (y / (f + (f < 0 ? -g : g)) - h)) / x;
  double c = 1.0, s = 1.0;
  for (int j = l; j <= nm; j++) {
    int i = j + 1;
    g = e_(i);
    y = s_(i);
    h = s * g;
    g = c * g;
    z = givens(f, h, c, s);
    e_(j) = z;
    f = x * c + g * s;
    g = g * c - x * s;
    h = y * s;
    y = y * c;
    givens_apply_v(j, i, c, s);
    z = xhypot(f, h);
    s_(j) = z;
    if (z != 0.0) {
      c = f / z;
      s = h / z;
    }
    f = c * g + s * y;
    x = c * y - s * g;
    givens_apply_u(j, i, c, s);
  }
  e_(l) = 0.0;
  e_(k) = f;
  s_(k) = x;
}

template <class T>
void eqnsys<T>::diagonalize_svd() {
  tvector<double>& s_ = *S;
  tvector<double>& e_ = *E;
  double anorm = 0.0;
  for (int i = 0; i < N; i++) anorm = std::max(anorm, std::fabs(s_(i)) + std::fabs(e_(i)));
  for (int k = N - 1; k >= 0; k--) {
    for (int its = 0; its <= svd_iterations; its++) {
      bool cancel = true;
      int l = k;
      for (; l >= 1; l--) {
        if (std::fabs(e_(l)) + anorm == anorm) {
          cancel = false;
          break;
        }
        if (std::fabs(s_(l - 1)) + anorm == anorm) break;
      }
      // At l = 0 there is nothing to cancel: E(0) is 0.
      if (cancel && l > 0) cancel_svd(l, k, anorm);
      if (l == k) {
        if (s_(k) < 0.0) {
          s_(k) = -s_(k);
          for (int j = 0; j < N; j++) v(k, j) = -v(k, j);
        }
        break;
      }
      if (its == svd_iterations)
        logprint(0, "WARNING: no convergence in %d SVD iterations\n", svd_iterations);
      sweep_svd(l, k);
    }
  }
}

template <class T>
bool eqnsys<T>::chop_svd() {
  double m = 0.0;
  for (int i = 0; i < N; i++) m = std::max(m, std::fabs((*S)(i)));
  bool kept = m > 0.0;
  for (int i = 0; i < N; i++)
    if (std::fabs((*S)(i)) < m * svd_chop * N) {
      (*S)(i) = 0.0;
      kept = false;
    }
  return kept;
}

template <class T>
void eqnsys<T>::substitute_svd() {
  const T* b = B->getData();
  T* x = X->getData();
  for (int c = 0; c < N; c++) {
    T f = T(0);
    double s = (*S)(c);
    if (s != 0.0) {
      for (int r = 0; r < N; r++) f += cond_conj(a(r, c)) * b[r];
      f /= s;
    }
    (*rightScalars)(c) = f;
  }
  for (int c = 0; c < N; c++) {
    T f = T(0);
    for (int r = 0; r < N; r++) f += cond_conj(v(r, c)) * (*rightScalars)(r);
    x[c] = f;
  }
}

// Normalised reflections I - 2 u u^H; the diagonal of R goes to rightScalars. A column that is
// zero from the diagonal down gets no reflection (u = 0) and a zero diagonal entry.
template <class T>
void eqnsys<T>::factorize_qrh() {
  renew(rightScalars);
  init_column_pivoting();
  for (int c = 0; c < N; c++) {
    pivot_columns(c);
    if (c == N - 1) {
      (*rightScalars)(c) = a(c, c);
      break;
    }
    double n0 = euclidian_c(c, c + 1);
    T b = a(c, c);
    T s = -sign(b) * xhypot(b, n0);
    double n = xhypot(n0, b - s);
    (*rightScalars)(c) = n == 0.0 ? T(0) : s;
    if (n != 0.0) {
      a(c, c) = (b - s) / n;
      for (int r = c + 1; r < N; r++) a(r, c) /= n;
      for (int j = c + 1; j < N; j++) {
        T f = T(0);
        for (int k = c; k < N; k++) f += cond_conj(a(k, c)) * a(k, j);
        for (int k = c; k < N; k++) a(k, j) -= 2.0 * f * a(k, c);
      }
    }
    for (int r = c + 1; r < N; r++) pivotScale[r] = euclidian_c(r, c + 1);
  }
}

template <class T>
void eqnsys<T>::substitute_qrh() {
  T* b = B->getData();
  for (int c = 0; c < N - 1; c++) {
    T f = T(0);
    for (int r = c; r < N; r++) f += cond_conj(a(r, c)) * b[r];
    for (int r = c; r < N; r++) b[r] -= 2.0 * f * a(r, c);
  }
  back_substitute_permuted(*rightScalars, true);
}

template class eqnsys<double>;
template class eqnsys<std::complex<double>>;
} // namespace tevo
