// The dense equation system: every algorithm code on small hand-made systems (regular, permuted,
// singular, zero), the zero-pivot reports on the exception stack, factor reuse, the iterative
// methods' fallback and matrix preparation, and agreement of the orthogonal methods with LU on
// random real and complex systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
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

} // namespace
