// The dense linear equation system A x = b over real (double) or complex (std::complex<double>)
// elements, solved by a method chosen with an integer algorithm code: explicit inverse, Gauss and
// Gauss-Jordan elimination, Crout and Doolittle LU factorisation with scaled partial pivoting (the
// factors can be reused for further right-hand sides), Jacobi, Gauss-Seidel and successive
// over-relaxation (falling back to Crout LU), and the orthogonal methods: Householder QR with
// column pivoting, its LQ form, a singular value decomposition and a second QR form.
//
// The system borrows the caller's matrix and solution vector, and keeps its own copy of the
// right-hand side. The LU methods leave the matrix as it is: they factorise a row-scaled copy
// (denselu.h: an unblocked kernel for small orders, LAPACK for larger ones) kept with its source,
// so a matrix handed over again unchanged (or the one before it) is not factorised again. The
// other methods work on the matrix in place. A zero LU pivot is replaced by 1e-12 and reported as
// a code-5 exception on tevo::estack whose data is the row of the matrix as handed over.
#ifndef TEVO_EQNSYS_H
#define TEVO_EQNSYS_H

#include <complex>
#include <vector>

#include "math/tmatrix.h"
#include "math/tvector.h"

namespace tevo {

// Algorithm codes for setAlgo.
enum {
  ALGO_INVERSE = 1,
  ALGO_GAUSS = 2,
  ALGO_GAUSS_JORDAN = 4,
  ALGO_LU_FACTORIZATION_CROUT = 8,
  ALGO_LU_FACTORIZATION_DOOLITTLE = 16,
  ALGO_LU_SUBSTITUTION_CROUT = 32,
  ALGO_LU_DECOMPOSITION_CROUT = 40,
  ALGO_LU_SUBSTITUTION_DOOLITTLE = 64,
  ALGO_LU_DECOMPOSITION_DOOLITTLE = 80,
  ALGO_JACOBI = 128,
  ALGO_GAUSS_SEIDEL = 256,
  ALGO_SOR = 512,
  ALGO_QR_DECOMPOSITION = 1024,
  ALGO_QR_DECOMPOSITION_LS = 2048,
  ALGO_SV_DECOMPOSITION = 4096,
  ALGO_QR_DECOMPOSITION_2 = 8192,
};

// Conjugate for complex elements, identity for real ones.
inline double cond_conj(double x) { return x; }
inline std::complex<double> cond_conj(const std::complex<double>& z) { return std::conj(z); }

// Folds a into the scaled sum of squares (ssq, scale); the norm is scale * sqrt(ssq).
void euclidian_update(double a, double& ssq, double& scale);
// The rotation (c, s) that maps (a, b) onto (h, 0); returns h.
double givens(double a, double b, double& c, double& s);

template <class T>
class eqnsys {
public:
  eqnsys();
  // Shares A and X with e, copies its right-hand side; factors and work arrays start afresh.
  eqnsys(const eqnsys& e);
  eqnsys& operator=(const eqnsys&) = delete;
  ~eqnsys();

  void setAlgo(int code) { algo = code; }
  int getAlgo() const { return algo; }
  // A null matrix keeps the previous one and its factors; b is copied, x receives the solution.
  void passEquationSys(tmatrix<T>* a, tvector<T>* x, tvector<T>* b);
  void solve();

  int getN() const { return N; }
  // LU methods: the original index of the row at each position of the factors (N entries, or
  // none).
  const int* getRowMap() const { return rowMap; }

  // Preparation of the iterative methods, usable on their own.
  void ensure_diagonal();
  void ensure_diagonal_MNA();
  int countPairs(int c, int& r1, int& r2);
  void preconditioner();
  double convergence_criteria();

private:
  // LU factors: the column-major factors of diag(scale) * source in LAPACK's layout, source being
  // the matrix as handed over (row-major), with the pivot sequence, the original row at each
  // position and the positions of zero pivots. The two most recent matrices keep their factors,
  // so that a system that takes turns between two matrices (two alternating step sizes)
  // factorises neither again; `lu[luCurrent]` holds the factors in use.
  struct lu_factors {
    bool valid = false;
    std::vector<T> source;
    std::vector<T> factors;
    std::vector<double> scale;
    std::vector<int> pivots;
    std::vector<int> rows;
    std::vector<int> failed;
  };

  // direct methods
  void solve_inverse();
  void solve_gauss();
  void solve_gauss_jordan();
  void solve_lu_crout();
  void solve_lu_doolittle();
  void factorize_lu_crout();
  void factorize_lu_doolittle();
  void substitute_lu_crout();
  void substitute_lu_doolittle();
  void factorize_lu(const char* method);
  void substitute_lu(const char* method);
  bool lu_matches(const lu_factors& f) const;
  bool lu_take_matrix(lu_factors& f);
  void lu_factorize(lu_factors& f);
  void lu_use(int slot);
  int gauss_pivot(int i);

  // iterative methods
  void solve_iterative();
  void solve_sor();
  void prepare_iteration(tvector<T>& previous);
  bool iteration_converged(const tvector<T>& previous, int& errors, double* dsum, double* xsum);
  void exchange_system_rows(int r1, int r2);

  // orthogonal methods
  void solve_qr();
  void solve_qr_ls();
  void solve_svd();
  void equilibrate_svd(std::vector<double>& rows, std::vector<double>& cols);
  void solve_qrh();
  double euclidian_c(int c, int r0);
  double euclidian_r(int r, int c0);
  T householder_create_left(int c);
  void householder_apply_left(int c, T t);
  T householder_left(int c);
  T householder_create_right(int r);
  void householder_apply_right(int r, T t);
  T householder_right(int r);
  void householder_apply_right_extern(int r, T t);
  void householder_apply_right_to(tmatrix<T>* m, int r, T t);
  void givens_apply_u(int c1, int c2, double c, double s);
  void givens_apply_v(int r1, int r2, double c, double s);
  void init_column_pivoting();
  void pivot_columns(int c);
  void factorize_qr_householder();
  void substitute_qr_householder();
  void substitute_qr_householder_ls();
  void back_substitute_permuted(const tvector<T>& diagonal, bool separate);
  void factorize_svd();
  void build_svd_vectors();
  void diagonalize_svd();
  void cancel_svd(int l, int k, double anorm);
  void sweep_svd(int l, int k);
  // Drops the singular values below the rounding of the largest: true where it kept them all.
  bool chop_svd();
  void substitute_svd();
  void factorize_qrh();
  void substitute_qrh();

  // unchecked element access for the inner loops
  T& a(int r, int c) { return A->getData()[(std::size_t)r * (std::size_t)N + (std::size_t)c]; }
  T& v(int r, int c) { return V->getData()[(std::size_t)r * (std::size_t)N + (std::size_t)c]; }
  // Replaces a work vector by a zero-filled one of N elements.
  template <class U>
  void renew(tvector<U>*& vec) {
    delete vec;
    vec = new tvector<U>((unsigned long)N);
  }
  void free_work();

  int update;
  int algo;
  int* rowMap;
  int* colMap;
  int N;
  double* pivotScale;
  tmatrix<T>* A;
  tmatrix<T>* V;
  tvector<T>* B;
  tvector<T>* X;
  tvector<T>* rightScalars;
  tvector<T>* leftScalars;
  tvector<double>* S;
  tvector<double>* E;

  lu_factors lu[2];
  int luCurrent;
};

extern template class eqnsys<double>;
extern template class eqnsys<std::complex<double>>;

} // namespace tevo

#endif
