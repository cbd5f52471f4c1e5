// The dense equation system: every algorithm code on small hand-made systems (regular, permuted,
// singular, zero), the zero-pivot reports on the exception stack, factor reuse, the iterative
// methods' fallback and matrix preparation, agreement of the orthogonal methods with LU on random
// real and complex systems, the LU's pivot choice, zero pivots and reuse, and the unblocked LU
// kernel of the small orders against LAPACK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "capture.h"
#include "solvers/denselu.h"
#include "solvers/eqnsys.h"
#include "data/exceptionstack.h"

using tevo::eqnsys;
using tevo::tmatrix;
using tevo::tvector;
using cplx = std::complex<double>;

namespace {

void clear_estack() {
  while (tevo::estack.top()) tevo::estack.pop();
}

struct popped {
  int code;
  int data;
  std::string text;
};

// The stack's records from the top down; empties the stack.
std::vector<popped> drain_estack() {
  std::vector<popped> out;
  for (tevo::exception* e = tevo::estack.top(); e; e = tevo::estack.pop())
    out.push_back({e->getCode(), e->getData(), e->getText() ? e->getText() : ""});
  return out;
}

std::string literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

template <class T>
tmatrix<T> make_matrix(int n, const std::vector<double>& rows) {
  tmatrix<T> m(n);
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) m(r, c) = T(rows[(size_t)(r * n + c)]);
  return m;
}

template <class T>
tvector<T> make_vector(const std::vector<double>& v) {
  tvector<T> x((unsigned long)v.size());
  for (size_t i = 0; i < v.size(); i++) x((int)i) = T(v[i]);
  return x;
}

// Solves with code, then with follow (when not 0) against the same hand-over.
template <class T>
tvector<T> run(int code, int follow, tmatrix<T>& a, const tvector<T>& b) {
  eqnsys<T> e;
  tvector<T> x((unsigned long)b.size());
  e.passEquationSys(&a, &x, const_cast<tvector<T>*>(&b));
  e.setAlgo(code);
  e.solve();
  if (follow) {
    e.setAlgo(follow);
    e.solve();
  }
  return x;
}

enum family { direct, lu, iterative, orthogonal };

struct code_case {
  int code;
  int follow;
  family kind;
};

const code_case codes[] = {
    {1, 0, direct},      {2, 0, direct},       {4, 0, direct},       {8, 32, lu},
    {16, 64, lu},        {40, 0, lu},          {80, 0, lu},          {128, 0, iterative},
    {256, 0, iterative}, {512, 0, iterative},  {1024, 0, orthogonal}, {2048, 0, orthogonal},
    {4096, 0, orthogonal}, {8192, 0, orthogonal},
};

std::string label(const code_case& c) {
  return "code " + std::to_string(c.code) + (c.follow ? "+" + std::to_string(c.follow) : "");
}

template <class T>
void expect_vector(const tvector<T>& x, const std::vector<double>& want, double tol,
                   const std::string& what) {
  ASSERT_EQ(x.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); i++)
    EXPECT_NEAR(std::abs(x((int)i) - T(want[i])), 0.0, tol * (1.0 + std::fabs(want[i])))
        << what << ", element " << i;
}

template <class T>
class EqnsysHand : public ::testing::Test {
protected:
  void SetUp() override { clear_estack(); }
  void TearDown() override { clear_estack(); }
};
using element_types = ::testing::Types<double, cplx>;
TYPED_TEST_SUITE(EqnsysHand, element_types);

TYPED_TEST(EqnsysHand, RegularSystemsUnderEveryCode) {
  using T = TypeParam;
  for (const code_case& c : codes) {
    tevo_test::log_capture log;
    tmatrix<T> one = make_matrix<T>(1, {2});
    expect_vector(run(c.code, c.follow, one, make_vector<T>({4})), {2}, 1e-12, label(c));
    tmatrix<T> swap = make_matrix<T>(2, {0, 1, 1, 0});
    expect_vector(run(c.code, c.follow, swap, make_vector<T>({3, 5})), {5, 3}, 1e-12, label(c));
    // One sweep (N = 1) never confirms convergence: the iterations fall back to LU there.
    std::string warned = c.kind == iterative ? "WARNING: no convergence after 1 " : "";
    EXPECT_EQ(log.error().substr(0, warned.size()), warned) << label(c);
    if (c.kind != iterative) {
      EXPECT_EQ(log.error(), "") << label(c);
    }
    EXPECT_EQ(tevo::estack.top(), nullptr) << label(c);
  }
}

TYPED_TEST(EqnsysHand, UnknownCodesLeaveTheSolution) {
  using T = TypeParam;
  for (int code : {0, 3, 41, 16384}) {
    tmatrix<T> a = make_matrix<T>(1, {2});
    tvector<T> b = make_vector<T>({4}), x = make_vector<T>({7});
    eqnsys<T> e;
    e.passEquationSys(&a, &x, &b);
    e.setAlgo(code);
    e.solve();
    EXPECT_EQ(x(0), T(7)) << code;
    EXPECT_EQ(a(0, 0), T(2)) << code;
  }
}

TYPED_TEST(EqnsysHand, SingularSystemUnderEveryCode) {
  using T = TypeParam;
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  for (const code_case& c : codes) {
    tmatrix<T> a = make_matrix<T>(2, {1, 1, 1, 1});
    tvector<T> b = make_vector<T>({2, 2});
    if (c.kind == direct) {
      EXPECT_DEATH(run(c.code, c.follow, a, b), literal("`MaxPivot != 0' failed")) << label(c);
      continue;
    }
    tevo_test::log_capture log;
    tmatrix<T> keep(a);
    tvector<T> x = run(c.code, c.follow, a, b);
    std::vector<popped> raised = drain_estack();
    // Gauss-Seidel and SOR find the solution (2, 0) in two sweeps; Jacobi falls back to LU.
    if (c.kind == orthogonal || c.code == 256 || c.code == 512) {
      EXPECT_TRUE(raised.empty()) << label(c);
      EXPECT_EQ(log.error(), "") << label(c);
      // consistent right-hand side: any solution reproduces it
      tvector<T> ax = keep * x;
      expect_vector(ax, {2, 2}, 1e-12, label(c));
      if (c.code == 4096) expect_vector(x, {1, 1}, 1e-12, label(c) + " minimum norm");
      continue;
    }
    ASSERT_EQ(raised.size(), 1u) << label(c);
    EXPECT_EQ(raised[0].code, 5);
    EXPECT_EQ(raised[0].data, 1);
    bool doolittle = c.code == 16 || c.code == 80;
    EXPECT_EQ(raised[0].text, doolittle ? "no pivot != 0 found during Doolittle LU decomposition"
                                        : "no pivot != 0 found during Crout LU decomposition");
    EXPECT_TRUE(std::isfinite(std::abs(x(0))) && std::isfinite(std::abs(x(1)))) << label(c);
    if (c.kind == iterative) {
      EXPECT_EQ(log.error().rfind("WARNING: no convergence after 2 ", 0), 0u) << log.error();
    }
  }
}

TYPED_TEST(EqnsysHand, ZeroMatrixUnderEveryCode) {
  using T = TypeParam;
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  for (const code_case& c : codes) {
    tmatrix<T> a(2);
    tvector<T> b = make_vector<T>({1, 2});
    if (c.kind == direct) {
      EXPECT_DEATH(run(c.code, c.follow, a, b), literal("`MaxPivot != 0' failed")) << label(c);
    } else if (c.kind == iterative) {
      EXPECT_DEATH(run(c.code, c.follow, a, b), literal("`f != 0' failed")) << label(c);
    } else if (c.kind == orthogonal) {
      expect_vector(run(c.code, c.follow, a, b), {0, 0}, 0.0, label(c));
      EXPECT_EQ(tevo::estack.top(), nullptr) << label(c);
    } else {
      run(c.code, c.follow, a, b);
      std::vector<popped> raised = drain_estack();
      ASSERT_EQ(raised.size(), 2u) << label(c);
      EXPECT_EQ(raised[0].data, 1) << label(c);  // the later failure is on top
      EXPECT_EQ(raised[1].data, 0) << label(c);
      EXPECT_EQ(raised[0].code, 5);
      EXPECT_EQ(raised[1].code, 5);
    }
  }
}

TYPED_TEST(EqnsysHand, ZeroColumnGivesZeroComponent) {
  using T = TypeParam;
  for (int code : {1024, 2048, 4096, 8192}) {
    tmatrix<T> a = make_matrix<T>(2, {1, 0, 2, 0});
    expect_vector(run(code, 0, a, make_vector<T>({1, 2})), {1, 0}, 1e-12, std::to_string(code));
  }
}

TEST(EqnsysSvd, RankDeficientGivesMinimumNormSolution) {
  tmatrix<double> a = make_matrix<double>(2, {1, 2, 2, 4});
  expect_vector(run(4096, 0, a, make_vector<double>({1, 2})), {0.2, 0.4}, 1e-12, "svd");
}

// The nodal systems of 1 V across a small resistance, [[g, 1], [1, 0]] (x = V, I): their singular
// values lie 1/g^2 apart, at g = 1e10 below the rounding of the largest, and both carry the
// solution; a third row on the source's branch keeps them graded in a larger system.
TEST(EqnsysSvd, GradedSystemKeepsItsSmallSingularValue) {
  for (double g : {1e6, 1e10, 1e150}) {
    tmatrix<double> a = make_matrix<double>(2, {g, 1, 1, 0});
    tvector<double> x = run(4096, 0, a, make_vector<double>({0, 1}));
    EXPECT_NEAR(x(0), 1, 1e-12) << g;
    EXPECT_NEAR(x(1) / -g, 1, 1e-12) << g;
  }
  tmatrix<double> a = make_matrix<double>(3, {1e10, -1e10, 0, -1e10, 1e10 + 1, 1, 0, 1, 0});
  tvector<double> x = run(4096, 0, a, make_vector<double>({1, 0, 2}));
  EXPECT_NEAR(x(1), 2, 1e-9);
  EXPECT_NEAR(x(0), 2 + 1e-10, 1e-9);
  EXPECT_NEAR(x(2), -1, 1e-4);  // from a difference of 1e-10 between voltages of 2
}

TEST(EqnsysLu, PermutationAndFactorReuse) {
  for (int code : {40, 80}) {
    tmatrix<double> a = make_matrix<double>(2, {0, 1, 1, 0});
    tvector<double> b = make_vector<double>({3, 5}), x(2);
    eqnsys<double> e;
    e.setAlgo(code);
    e.passEquationSys(&a, &x, &b);
    e.solve();
    ASSERT_EQ(e.getN(), 2);
    EXPECT_EQ(e.getRowMap()[0], 1);
    EXPECT_EQ(e.getRowMap()[1], 0);
    tmatrix<double> factors(a);
    tvector<double> b2 = make_vector<double>({-1, 4});
    e.passEquationSys(nullptr, &x, &b2);
    e.solve();
    expect_vector(x, {4, -1}, 0.0, "reuse " + std::to_string(code));
    for (int i = 0; i < 4; i++) EXPECT_EQ(a.getData()[i], factors.getData()[i]);
  }
}

TEST(EqnsysLu, FactoriseOnceThenSubstituteUnitVectorsGivesInverse) {
  tmatrix<cplx> a(3);
  const double re[9] = {4, 1, -2, 1, 0, 3, 2, 5, 1};
  for (int i = 0; i < 9; i++) a.getData()[i] = cplx(re[i], 0.5 * (i % 4) - 0.7);
  tmatrix<cplx> inv = tevo::inverse(a);
  for (int pair : {0, 1}) {
    tmatrix<cplx> work(a);
    eqnsys<cplx> e;
    tvector<cplx> x(3), unit(3);
    e.passEquationSys(&work, &x, &unit);
    e.setAlgo(pair ? 16 : 8);
    e.solve();
    e.setAlgo(pair ? 64 : 32);
    for (int c = 0; c < 3; c++) {
      unit.set(cplx(0));
      unit(c) = 1;
      e.passEquationSys(nullptr, &x, &unit);
      e.solve();
      for (int r = 0; r < 3; r++) EXPECT_NEAR(std::abs(x(r) - inv(r, c)), 0.0, 1e-12);
    }
  }
}

TEST(EqnsysLu, ArraysFollowTheOrder) {
  eqnsys<double> e;
  tmatrix<double> a3 = tevo::teye<double>(3), a5 = tevo::teye<double>(5), b5 = tevo::teye<double>(5);
  tvector<double> x3(3), x5(5);
  e.passEquationSys(&a3, &x3, &x3);
  EXPECT_EQ(e.getN(), 3);
  e.passEquationSys(&a5, &x5, &x5);
  EXPECT_EQ(e.getN(), 5);
  const int* map = e.getRowMap();
  e.passEquationSys(&b5, &x5, &x5);
  EXPECT_EQ(e.getRowMap(), map);
  e.passEquationSys(nullptr, &x5, &x5);
  EXPECT_EQ(e.getN(), 5);
}

// A copy starts without arrays (order 0) and leaves its source intact.
TEST(EqnsysLu, CopyStartsAfresh) {
  tmatrix<double> a = make_matrix<double>(2, {2, 1, 1, 3}), a2(a);
  tvector<double> b = make_vector<double>({3, 4}), x(2), x2(2);
  eqnsys<double> e;
  e.setAlgo(40);
  e.passEquationSys(&a, &x, &b);
  b(0) = 100;  // the system holds its own copy
  eqnsys<double> copy(e);
  EXPECT_EQ(copy.getN(), 0);
  EXPECT_EQ(copy.getRowMap(), nullptr);
  e.solve();
  expect_vector(x, {1, 1}, 1e-12, "source");
  copy.setAlgo(80);
  copy.passEquationSys(&a2, &x2, &b);
  copy.solve();
  expect_vector(x2, {59.2, -18.4}, 1e-12, "copy");
}

TEST(EqnsysIterative, ConvergenceCriteria) {
  tmatrix<double> a = make_matrix<double>(2, {4, 1, 2, -8});
  tvector<double> x(2);
  eqnsys<double> e;
  e.passEquationSys(&a, &x, &x);
  EXPECT_NEAR(e.convergence_criteria(), std::sqrt(1.0 / 16 + 1.0 / 16), 1e-15);
}

struct iteration_case {
  int code;
  std::vector<double> start;
  const char* log;
};

TEST(EqnsysIterative, FallbackAndConvergence) {
  const iteration_case cases[] = {
      {128, {0, 0}, "WARNING: no convergence after 2 jacobi iterations\n"},
      {256, {0, 0}, "WARNING: no convergence after 2 gauss-seidel iterations\n"},
      {512, {0, 0}, "WARNING: no convergence after 2 sor iterations (l = 0.8)\n"},
      {128, {1.0 / 11, 7.0 / 11}, ""},
      {256, {1.0 / 11, 7.0 / 11}, ""},
      {512, {1.0 / 11, 7.0 / 11}, ""},
  };
  for (const iteration_case& c : cases) {
    tevo_test::log_capture log;
    tmatrix<double> a = make_matrix<double>(2, {4, 1, 1, 3});
    tvector<double> b = make_vector<double>({1, 2}), x = make_vector<double>(c.start);
    eqnsys<double> e;
    e.passEquationSys(&a, &x, &b);
    e.setAlgo(c.code);
    e.solve();
    EXPECT_EQ(log.error(), c.log) << c.code;
    expect_vector(x, {1.0 / 11, 7.0 / 11}, 1e-12, std::to_string(c.code));
  }
}

TEST(EqnsysIterative, CountPairs) {
  tmatrix<cplx> a(4);
  a(0, 1) = cplx(1, 3);
  a(2, 1) = -1;
  a(3, 1) = 1;
  a(0, 2) = 0.5;
  a(1, 2) = 2;
  a(1, 3) = cplx(0, 1);
  tvector<cplx> x(4);
  eqnsys<cplx> e;
  e.passEquationSys(&a, &x, &x);
  int r1 = -7, r2 = -7;
  EXPECT_EQ(e.countPairs(1, r1, r2), 2);
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(r2, 2);
  r1 = r2 = -7;
  EXPECT_EQ(e.countPairs(2, r1, r2), 0);
  EXPECT_EQ(e.countPairs(3, r1, r2), 0);  // the imaginary part does not count
  EXPECT_EQ(r1, -7);
  EXPECT_EQ(r2, -7);
}

TEST(EqnsysIterative, EnsureDiagonalExchangesMnaRows) {
  tmatrix<double> a = make_matrix<double>(2, {0.25, 1, 1, 0});
  tvector<double> b = make_vector<double>({3, 5}), x(2);
  eqnsys<double> e;
  e.passEquationSys(&a, &x, &b);
  e.ensure_diagonal_MNA();
  EXPECT_EQ(a(0, 0), 1);
  EXPECT_EQ(a(0, 1), 0);
  EXPECT_EQ(a(1, 0), 0.25);
  e.setAlgo(1);
  e.solve();  // solving with the exchanged rows shows that b was exchanged with them
  expect_vector(x, {5, 1.75}, 1e-12, "mna");
}

// Rows 1 and 2 exchange and exchange back in every pass while row 0 keeps two candidates: the
// repair must end all the same, with the rows only permuted.
TEST(EqnsysIterative, EnsureDiagonalEndsOnUndoingExchanges) {
  const std::vector<double> rows = {0, 0.5, 0.5, 1, 0, 0, 1, 1, 1};
  tmatrix<double> a = make_matrix<double>(3, rows);
  tvector<double> x(3);
  eqnsys<double> e;
  e.passEquationSys(&a, &x, &x);
  e.ensure_diagonal_MNA();
  std::vector<std::vector<double>> have, want;
  for (int r = 0; r < 3; r++) {
    have.push_back({a(r, 0), a(r, 1), a(r, 2)});
    want.push_back({rows[r * 3], rows[r * 3 + 1], rows[r * 3 + 2]});
  }
  std::sort(have.begin(), have.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(have, want);
}

// Random systems with a dominant diagonal: well conditioned, and the column pivoting (whose
// initial norms leave out row 0) still exchanges columns.
template <class T>
T random_element(std::mt19937& gen);
template <>
double random_element<double>(std::mt19937& gen) {
  return std::uniform_real_distribution<double>(-1, 1)(gen);
}
template <>
cplx random_element<cplx>(std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1, 1);
  double re = u(gen);
  return cplx(re, u(gen));
}

template <class T>
double relative_distance(const tvector<T>& x, const tvector<T>& y) {
  return std::sqrt(tevo::norm(x - y) / tevo::norm(y));
}

template <class T>
void agree_with_lu(unsigned seed) {
  std::mt19937 gen(seed);
  for (int n = 1; n <= 50; n++) {
    tmatrix<T> a(n);
    tvector<T> b((unsigned long)n);
    for (int r = 0; r < n; r++) {
      for (int c = 0; c < n; c++) a(r, c) = random_element<T>(gen);
      a(r, r) += T(n);
      b(r) = random_element<T>(gen);
    }
    tmatrix<T> lu_matrix(a);
    tvector<T> ref = run(40, 0, lu_matrix, b);
    ASSERT_LT(std::sqrt(tevo::norm(a * ref - b) / tevo::norm(b)), 1e-12) << n;
    for (int code : {1, 2, 4, 80, 1024, 2048, 4096, 8192}) {
      tmatrix<T> work(a);
      tvector<T> x = run(code, 0, work, b);
      EXPECT_LT(std::sqrt(tevo::norm(a * x - b) / tevo::norm(b)), 1e-10) << code << " n " << n;
      EXPECT_LT(relative_distance(x, ref), 1e-10) << code << " n " << n;
    }
  }
}

TEST(EqnsysRandom, DirectAndOrthogonalAgreeWithLuReal) { agree_with_lu<double>(20261221u); }
TEST(EqnsysRandom, DirectAndOrthogonalAgreeWithLuComplex) { agree_with_lu<cplx>(4711u); }

// A general (not diagonally dominant) random matrix: heavier pivoting in every method.
TEST(EqnsysRandom, GeneralMatrixAgreesWithLu) {
  std::mt19937 gen(99u);
  const int n = 12;
  tmatrix<cplx> a(n);
  tvector<cplx> b((unsigned long)n);
  for (int r = 0; r < n; r++) {
    for (int c = 0; c < n; c++) a(r, c) = random_element<cplx>(gen);
    b(r) = random_element<cplx>(gen);
  }
  tmatrix<cplx> lu_matrix(a);
  tvector<cplx> ref = run(80, 0, lu_matrix, b);
  for (int code : {40, 1024, 2048, 4096, 8192}) {
    tmatrix<cplx> work(a);
    EXPECT_LT(relative_distance(run(code, 0, work, b), ref), 1e-10) << code;
  }
}

// ---- LU: pivot choice, zero pivots of large systems, factor reuse -------------------------------

struct pivot_case {
  int n;
  std::vector<double> rows;
  std::vector<int> map;
  const char* why;
};

// The pivot is the largest candidate relative to the largest magnitude of its own row.
TYPED_TEST(EqnsysHand, PivotsOnTheLargestRowScaledCandidate) {
  using T = TypeParam;
  const pivot_case cases[] = {
      {2, {3, 1000, 2, 1}, {1, 0}, "the smaller entry of a small row wins"},
      {2, {2, 1, 3, 1000}, {0, 1}, "the larger entry of a large row loses"},
      {2, {1, 0.5, 2, 1.5}, {0, 1}, "a tie keeps the earlier row"},
      {3, {1, 0, 0, 1, 1, 100, 1, 0.5, 0.6}, {0, 2, 1}, "later columns keep the rows' scales"},
  };
  for (const pivot_case& c : cases) {
    for (int code : {40, 80}) {
      tmatrix<T> a = make_matrix<T>(c.n, c.rows), keep(a);
      tvector<T> b((unsigned long)c.n), x((unsigned long)c.n);
      for (int i = 0; i < c.n; i++) b(i) = T(i + 1.0);
      eqnsys<T> e;
      e.setAlgo(code);
      e.passEquationSys(&a, &x, &b);
      e.solve();
      EXPECT_EQ(std::vector<int>(e.getRowMap(), e.getRowMap() + c.n), c.map) << c.why;
      tvector<T> ax = keep * x;
      for (int i = 0; i < c.n; i++) EXPECT_NEAR(std::abs(ax(i) - b(i)), 0.0, 1e-12) << c.why;
      for (int i = 0; i < c.n * c.n; i++) EXPECT_EQ(a.getData()[i], keep.getData()[i]) << c.why;
    }
  }
}

// A random matrix of order n whose rows span seven decades, so that the row scaling matters.
template <class T>
tmatrix<T> graded_matrix(int n, unsigned seed) {
  std::mt19937 gen(seed);
  tmatrix<T> a(n);
  for (int r = 0; r < n; r++) {
    double scale = std::pow(10.0, r % 7 - 3);
    for (int c = 0; c < n; c++) a(r, c) = scale * random_element<T>(gen);
  }
  return a;
}

template <class T>
tvector<T> random_vector(int n, unsigned seed) {
  std::mt19937 gen(seed);
  tvector<T> b((unsigned long)n);
  for (int i = 0; i < n; i++) b(i) = random_element<T>(gen);
  return b;
}

// The largest componentwise backward error of x for a x = b, rows in skip left out.
template <class T>
double backward_error(const tmatrix<T>& a, const tvector<T>& x, const tvector<T>& b,
                      const std::vector<int>& skip = {}) {
  double worst = 0.0;
  int n = a.getRows();
  for (int r = 0; r < n; r++) {
    if (std::find(skip.begin(), skip.end(), r) != skip.end()) continue;
    T s = -b(r);
    double size = std::abs(b(r));
    for (int c = 0; c < n; c++) {
      s += a(r, c) * x(c);
      size += std::abs(a(r, c)) * std::abs(x(c));
    }
    worst = std::max(worst, std::abs(s) / size);
  }
  return worst;
}

// A zero column k stops the elimination at position k and a zero row at the last position, in
// the small kernel's orders (up to its limit) as in LAPACK's (just above it, and 300: the blocked
// factorisation). Each is reported with the row of the matrix as handed over, and the solution is
// that of the matrix with 1e-12 at that row in the failing column: the factorisation goes on as
// if that were the pivot.
template <class T>
void zero_pivots_act_as_tiny_pivots(int n, int column, int row) {
  struct zero_case {
    bool column, row;
  };
  for (zero_case z : {zero_case{true, false}, zero_case{false, true}, zero_case{true, true}}) {
    SCOPED_TRACE("order " + std::to_string(n) + (z.column ? ", zero column" : "") +
                 (z.row ? ", zero row" : ""));
    tmatrix<T> a = graded_matrix<T>(n, 7u);
    for (int i = 0; i < n; i++) {
      if (z.column) a(i, column) = T(0);
      if (z.row) a(row, i) = T(0);
    }
    tmatrix<T> keep(a);
    tvector<T> b = random_vector<T>(n, 8u), x((unsigned long)n);
    for (int code : {40, 80}) {
      eqnsys<T> e;
      e.setAlgo(code);
      e.passEquationSys(&a, &x, &b);
      e.solve();
      std::vector<popped> raised = drain_estack();
      std::vector<int> positions;
      if (z.column) positions.push_back(column);
      if (z.row) positions.push_back(n - 1);
      ASSERT_EQ(raised.size(), positions.size());
      tmatrix<T> tiny(keep);
      for (std::size_t i = 0; i < positions.size(); i++) {
        const popped& p = raised[raised.size() - 1 - i];  // the last failure is on top
        EXPECT_EQ(p.code, 5);
        EXPECT_EQ(p.data, e.getRowMap()[positions[i]]);
        tiny(p.data, positions[i]) += T(1e-12);
      }
      if (z.row) {
        EXPECT_EQ(raised[0].data, row);
        // the zero row's equation holds through the tiny pivot alone
        EXPECT_NEAR(std::abs(T(1e-12) * x(n - 1) - b(row)), 0.0, 1e-9 * std::abs(b(row)));
      }
      // With both, the zero row's huge component swamps the other tiny pivot's row.
      std::vector<int> skip;
      if (z.row) skip.push_back(row);
      EXPECT_LT(backward_error(tiny, x, b, skip), 1e-12) << code;
    }
  }
}

TYPED_TEST(EqnsysHand, ZeroPivotsActAsTinyPivots) {
  using T = TypeParam;
  for (int n : {12, tevo::small_lu_order<T>, tevo::small_lu_order<T> + 1, 300}) {
    zero_pivots_act_as_tiny_pivots<T>(n, n / 3, 2 * n / 3);
  }
}

// A matrix handed over again is compared with the ones that were factorised: unchanged, the held
// factors give the identical solution and the same zero-pivot reports; one element changed
// anywhere, the new matrix is factorised. The LU methods leave the matrix as it was handed over.
TYPED_TEST(EqnsysHand, UnchangedMatricesReuseTheirFactors) {
  using T = TypeParam;
  const int n = 300;
  tmatrix<T> a = graded_matrix<T>(n, 11u), original(a);
  tvector<T> b = random_vector<T>(n, 12u), x((unsigned long)n), first((unsigned long)n);
  eqnsys<T> e;
  e.setAlgo(40);
  e.passEquationSys(&a, &first, &b);
  e.solve();
  ASSERT_LT(backward_error(original, first, b), 1e-13);
  e.passEquationSys(&a, &x, &b);
  e.solve();
  for (int i = 0; i < n; i++) EXPECT_EQ(x(i), first(i)) << i;
  for (int i = 0; i < n * n; i++) ASSERT_EQ(a.getData()[i], original.getData()[i]) << i;

  const int places[][2] = {{0, 0}, {n - 1, n - 1}, {150, 3}, {7, 299}};
  for (const auto& at : places) {
    a(at[0], at[1]) *= T(1.0 + 1e-9);  // a change in the last digits is a change
    tmatrix<T> changed(a);
    e.passEquationSys(&a, &x, &b);
    e.solve();
    EXPECT_LT(backward_error(changed, x, b), 1e-13) << at[0] << "," << at[1];
    a = original;
  }
  e.passEquationSys(&a, &x, &b);
  e.solve();
  for (int i = 0; i < n; i++) EXPECT_EQ(x(i), first(i)) << i;

  // Taking turns between two matrices: each keeps its solution and its reports.
  tmatrix<T> zero_column(original);
  for (int i = 0; i < n; i++) zero_column(i, 40) = T(0);
  tvector<T> second((unsigned long)n);
  for (int turn = 0; turn < 4; turn++) {
    bool odd = turn % 2 == 1;
    tmatrix<T> handed(odd ? zero_column : original);
    e.passEquationSys(&handed, &x, &b);
    e.solve();
    std::vector<popped> raised = drain_estack();
    EXPECT_EQ(raised.size(), odd ? 1u : 0u) << turn;
    if (turn == 1) second = x;
    const tvector<T>& want = odd ? second : first;
    for (int i = 0; i < n; i++) ASSERT_EQ(x(i), want(i)) << turn << ", " << i;
  }

  tmatrix<T> singular = make_matrix<T>(2, {1, 1, 1, 1});
  tvector<T> b2 = make_vector<T>({2, 2}), x2(2);
  for (int code : {40, 40, 80}) {
    e.setAlgo(code);
    e.passEquationSys(&singular, &x2, &b2);
    e.solve();
    std::vector<popped> raised = drain_estack();
    ASSERT_EQ(raised.size(), 1u) << code;
    EXPECT_EQ(raised[0].data, 1);
    EXPECT_EQ(raised[0].text, code == 80 ? "no pivot != 0 found during Doolittle LU decomposition"
                                         : "no pivot != 0 found during Crout LU decomposition");
  }
}

// ---- the unblocked kernel of the small orders against LAPACK ------------------------------------

template <class T>
struct dense_lu {
  std::vector<T> factors;
  std::vector<int> pivots;
  std::vector<T> solution;
};

enum lu_path { own_kernel, lapack, by_order };

// Factorises a column-major matrix and solves for b on one path. A zero pivot gets 1e-12 before
// the solution, as the equation system gives it.
template <class T>
dense_lu<T> factor_and_solve(lu_path path, const std::vector<T>& a, const std::vector<T>& b) {
  const int n = (int)b.size();
  dense_lu<T> lu{a, std::vector<int>((std::size_t)n), b};
  T* f = lu.factors.data();
  int* p = lu.pivots.data();
  if (path == own_kernel) tevo::small_lu_factor(n, f, p);
  if (path == lapack) tevo::lapack_lu_factor(n, f, p);
  if (path == by_order) tevo::lu_factor(n, f, p);
  for (int k = 0; k < n; k++)
    if (f[(std::size_t)k * n + k] == T(0)) f[(std::size_t)k * n + k] = T(1e-12);
  T* x = lu.solution.data();
  if (path == own_kernel) tevo::small_lu_solve(n, f, p, x);
  if (path == lapack) tevo::lapack_lu_solve(n, f, p, x);
  if (path == by_order) tevo::lu_solve(n, f, p, x);
  return lu;
}

// max |x - y| / max |y|
template <class T>
double max_distance(const std::vector<T>& x, const std::vector<T>& y) {
  double d = 0.0, m = 0.0;
  for (std::size_t i = 0; i < y.size(); i++) {
    d = std::max(d, std::abs(x[i] - y[i]));
    m = std::max(m, std::abs(y[i]));
  }
  return m > 0.0 ? d / m : d;
}

// The kernel chooses LAPACK's pivots and its factors and solution agree with LAPACK's to
// rounding.
template <class T>
void expect_like_lapack(const std::vector<T>& a, const std::vector<T>& b) {
  dense_lu<T> own = factor_and_solve(own_kernel, a, b), ref = factor_and_solve(lapack, a, b);
  EXPECT_EQ(own.pivots, ref.pivots);
  EXPECT_LT(max_distance(own.factors, ref.factors), 1e-12);
  EXPECT_LT(max_distance(own.solution, ref.solution), 1e-12);
}

template <class T>
std::vector<T> random_entries(std::size_t count, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<T> v(count);
  for (T& e : v) e = random_element<T>(gen);
  return v;
}

// The element of type T: the real part for real elements.
template <class T>
T element(cplx z) {
  if constexpr (std::is_same_v<T, double>)
    return z.real();
  else
    return z;
}

template <class T>
class SmallLu : public ::testing::Test {};
TYPED_TEST_SUITE(SmallLu, element_types);

// General matrices (no dominant diagonal: nearly every step exchanges rows) of every order the
// kernel takes and two beyond, against the library loaded at its first use (without it the
// comparison would be the kernel's with itself).
TYPED_TEST(SmallLu, AgreesWithLapackOnRandomMatrices) {
  using T = TypeParam;
  ASSERT_TRUE(tevo::lapack_loaded());
  for (int n = 1; n <= tevo::small_lu_order<T> + 2; n++) {
    SCOPED_TRACE("order " + std::to_string(n));
    expect_like_lapack(random_entries<T>((std::size_t)n * n, 100u + n),
                       random_entries<T>((std::size_t)n, 200u + n));
  }
}

struct pivot_choice {
  int n;
  std::vector<cplx> rows;  // row-major
  std::vector<int> pivots;
  const char* why;
};

TYPED_TEST(SmallLu, ChoosesLapacksPivots) {
  using T = TypeParam;
  const cplx i(0, 1);
  const pivot_choice cases[] = {
      {2, {1, 2, 3, 4}, {2, 2}, "the larger entry below the diagonal"},
      {2, {-2, 1, 2, 3}, {1, 2}, "a tie keeps the upper row"},
      {3, {0, 1, 0, 0, 0, 1, 1, 0, 0}, {3, 3, 3}, "a cyclic permutation: an exchange at each step"},
      {3, {4, 6, 8, 2, 4, 5, 1, 3, 1}, {1, 3, 3}, "the updated column decides, not the original"},
      {3, {0, 1, 2, 0, 3, 4, 0, 5, 7}, {1, 3, 3}, "a zero column is passed over, the rest goes on"},
      {2, {3, 1, 2.0 + 2.0 * i, 1}, {2, 2}, "|Re| + |Im| decides (4 > 3), not the modulus"},
      {2, {3.0 * i, 1, -2, 1}, {1, 2}, "an imaginary pivot"},
  };
  for (const pivot_choice& c : cases) {
    SCOPED_TRACE(c.why);
    bool real = std::all_of(c.rows.begin(), c.rows.end(), [](cplx e) { return e.imag() == 0; });
    if (!real && std::is_same_v<T, double>) continue;
    std::vector<T> a((std::size_t)c.n * c.n);
    for (int r = 0; r < c.n; r++)
      for (int k = 0; k < c.n; k++)
        a[(std::size_t)(k * c.n + r)] = element<T>(c.rows[(std::size_t)(r * c.n + k)]);
    std::vector<T> b = random_entries<T>((std::size_t)c.n, 5u);
    EXPECT_EQ(factor_and_solve(own_kernel, a, b).pivots, c.pivots);
    expect_like_lapack(a, b);
  }
}

// A pivot below the smallest normal number has no finite reciprocal: the column is divided by
// it. (The optimised BLAS library's own unblocked step multiplies, and its factor is infinite.)
TYPED_TEST(SmallLu, DividesByASubnormalPivot) {
  using T = TypeParam;
  const double tiny = std::ldexp(1.0, -1030);
  // column-major; the complex pivot is tiny (1 + i)
  std::vector<T> a = {element<T>({tiny, tiny}), T(tiny / 2), T(1), T(2)}, b = {T(1), T(2)};
  dense_lu<T> lu = factor_and_solve(own_kernel, a, b);
  const T l = std::is_same_v<T, double> ? T(0.5) : element<T>({0.25, -0.25});
  EXPECT_EQ(lu.pivots, (std::vector<int>{1, 2}));
  EXPECT_EQ(lu.factors[1], l);
  EXPECT_EQ(lu.factors[3], T(2) - l);
}

// lu_factor and lu_solve take the kernel up to its limit and LAPACK beyond: each gives its
// path's result bit for bit.
TYPED_TEST(SmallLu, OrderLimitChoosesThePath) {
  using T = TypeParam;
  for (int n : {tevo::small_lu_order<T>, tevo::small_lu_order<T> + 1}) {
    SCOPED_TRACE("order " + std::to_string(n));
    std::vector<T> a = random_entries<T>((std::size_t)n * n, 31u);
    std::vector<T> b = random_entries<T>((std::size_t)n, 32u);
    dense_lu<T> chosen = factor_and_solve(by_order, a, b);
    dense_lu<T> path = factor_and_solve(n <= tevo::small_lu_order<T> ? own_kernel : lapack, a, b);
    EXPECT_EQ(chosen.pivots, path.pivots);
    EXPECT_TRUE(chosen.factors == path.factors);
    EXPECT_TRUE(chosen.solution == path.solution);
  }
}

} // namespace
