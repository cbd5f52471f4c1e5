// The dense vector and matrix templates: storage and copies, element access and its preconditions,
// row and column exchange, transposition, the element-wise vector arithmetic and reductions, the
// matrix-vector products and the Gauss-Jordan inverse, over real and complex elements.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "math/tmatrix.h"
#include "math/tvector.h"

using tevo::tmatrix;
using tevo::tvector;
using cplx = std::complex<double>;

namespace {

// Regular expression matching the text literally (gtest's death tests take a regex).
std::string literal(const std::string& text) {
  // Each metacharacter gets a backslash, so "size ()" becomes "size \(\)" and the parentheses
  // match themselves instead of forming an empty group.
  std::string out;
  for (char c : text) {
    if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Builds the wording glibc's assert prints. The condition must repeat the asserted source text,
// including the space before each parenthesis, and the death tests need a build in which assert is
// active.
std::string assertion(const char* condition) {
  return literal(std::string("Assertion `") + condition + "' failed.");
}

// T is deduced from a list of plain doubles, but nested braces for complex elements give nothing
// to deduce from, so those calls spell out vec<cplx>.
template <class T>
tvector<T> vec(std::initializer_list<T> values) {
  tvector<T> v((unsigned long)values.size());
  int i = 0;
  for (T x : values) v(i++) = x;
  return v;
}

template <class T>
tmatrix<T> mat(int n, std::initializer_list<T> rowmajor) {
  tmatrix<T> m(n);
  int i = 0;
  for (T x : rowmajor) {
    // Element i lands in row i / n, column i % n: with n = 3, i = 5 goes to (1, 2). A list longer
    // than n * n would run into the matrix's bounds assertion.
    m(i / n, i % n) = x;
    i++;
  }
  return m;
}

// The tolerance is absolute while |b| is at most 1 and relative to b above that, so b should be
// the expected value. A NaN on either side compares false and fails.
bool close(double a, double b, double tol = 1e-12) {
  return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b));
}
bool close(cplx a, cplx b, double tol = 1e-12) {
  return std::abs(a - b) <= tol * std::max(1.0, std::abs(b));
}

// The sizes are checked first because get() asserts its bounds. A failed ASSERT_EQ leaves only
// this helper, so the calling test carries on.
template <class T>
void expect_matrix(const tmatrix<T>& m, const tmatrix<T>& want, const char* what) {
  ASSERT_EQ(m.getRows(), want.getRows()) << what;
  ASSERT_EQ(m.getCols(), want.getCols()) << what;
  for (int r = 0; r < m.getRows(); r++)
    for (int c = 0; c < m.getCols(); c++)
      EXPECT_TRUE(close(m.get(r, c), want.get(r, c)))
          << what << " at (" << r << ", " << c << "): " << m.get(r, c) << " vs " << want.get(r, c);
}

} // namespace

TEST(TVector, StorageAndAccess) {
  tvector<double> e;
  EXPECT_EQ(e.size(), 0u);
  tvector<double> z(3);
  ASSERT_EQ(z.size(), 3u);
  for (int i = 0; i < 3; i++) EXPECT_EQ(z.get(i), 0.0);

  z.set(1, 2.5);
  z(2) = -1.0;
  EXPECT_EQ(z.getData()[1], 2.5);
  EXPECT_EQ(z(2), -1.0);

  tvector<double> copy(z);
  copy(0) = 7.0;
  EXPECT_EQ(z(0), 0.0) << "copies are deep";
  // Self-assignment has to keep the elements; an assignment that released its storage before
  // copying would lose them.
  copy = copy;
  EXPECT_EQ(copy(0), 7.0);
  z = copy;
  EXPECT_EQ(z(0), 7.0);

  z.set(4.0);
  for (int i = 0; i < 3; i++) EXPECT_EQ(z(i), 4.0);

  // The vector reports a bad index by exception, so these checks run in-process; its exchangeRows
  // and the matrix accessors assert instead and need death tests.
  EXPECT_THROW(z(3), std::out_of_range);
  EXPECT_THROW(z(-1), std::out_of_range);
  EXPECT_THROW(z.get(3), std::out_of_range);
  EXPECT_THROW(z.set(-1, 0.0), std::out_of_range);
}

TEST(TVector, ExchangeRows) {
  tvector<cplx> v = vec<cplx>({{1, 1}, {2, 0}, {0, 3}});
  v.exchangeRows(0, 2);
  EXPECT_EQ(v(0), cplx(0, 3));
  EXPECT_EQ(v(2), cplx(1, 1));
  v.exchangeRows(1, 1);
  EXPECT_EQ(v(1), cplx(2, 0));
  EXPECT_DEATH(v.exchangeRows(0, 3),
               assertion("r1 >= 0 && r2 >= 0 && r1 < (int)data.size () && r2 < (int)data.size ()"));
}

TEST(TVector, ElementWiseArithmetic) {
  tvector<double> a = vec({1.0, -2.0, 3.0});
  tvector<double> b = vec({4.0, 5.0, -6.0});
  struct Case {
    const char* what;
    tvector<double> got;
    std::vector<double> want;
  } cases[] = {
      {"a + b", a + b, {5, 3, -3}},
      {"a - b", a - b, {-3, -7, 9}},
      {"a * b", a * b, {4, -10, -18}},
      {"-a", -a, {-1, 2, -3}},
      {"2.5 * a", 2.5 * a, {2.5, -5, 7.5}},
      {"conj(a)", conj(a), {1, -2, 3}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.got.size(), c.want.size()) << c.what;
    for (int i = 0; i < (int)c.want.size(); i++)
      EXPECT_EQ(c.got(i), c.want[i]) << c.what << " at " << i;
  }
  EXPECT_EQ(sum(a), 2.0);
  // 1 * 4 + (-2) * 5 + 3 * (-6) = -24.
  EXPECT_EQ(scalar(a, b), -24.0);
}

TEST(TVector, ComplexArithmetic) {
  tvector<cplx> a = vec<cplx>({{1, 2}, {0, -1}});
  tvector<cplx> b = vec<cplx>({{3, 0}, {1, 1}});
  // Element by element: (1+2i) * 3 = 3+6i and -i * (1+i) = 1-i.
  tvector<cplx> p = a * b;
  EXPECT_EQ(p(0), cplx(3, 6));
  EXPECT_EQ(p(1), cplx(1, -1));
  tvector<cplx> s = 2.0 * a;
  EXPECT_EQ(s(0), cplx(2, 4)) << "a real factor scales both parts";
  tvector<cplx> c = conj(a);
  EXPECT_EQ(c(0), cplx(1, -2));
  EXPECT_EQ(c(1), cplx(0, 1));
  EXPECT_EQ(sum(a), cplx(1, 1));
  // i * i is -1; conjugating either factor would give +1.
  EXPECT_EQ(scalar(vec<cplx>({{0, 1}}), vec<cplx>({{0, 1}})), cplx(-1, 0)) << "no conjugation";
}

// norm is the sum of squared magnitudes with no root taken, and maxnorm the largest squared
// magnitude. For (3+4i, 1-2i) the squares are 25 and 5, so the results are 30 and 25. An empty
// vector gives 0 for both.
TEST(TVector, Norms) {
  tvector<cplx> z1 = vec<cplx>({{3, 4}, {1, -2}}), z2 = vec<cplx>({{0, 0}, {0, 5}, {0, 0}});
  tvector<double> big = vec({1e150, -1e150, 0.0});
  struct Case {
    const char* what;
    double norm, maxnorm;
    double want_norm, want_max;
  } cases[] = {
      {"(3, 4)", norm(vec({3.0, 4.0})), maxnorm(vec({3.0, 4.0})), 25, 16},
      {"(3, -4)", norm(vec({3.0, -4.0})), maxnorm(vec({3.0, -4.0})), 25, 16},
      {"empty", norm(tvector<double>()), maxnorm(tvector<double>()), 0, 0},
      {"zeros", norm(tvector<double>(4)), maxnorm(tvector<double>(4)), 0, 0},
      {"(3+4i, 1-2i)", norm(z1), maxnorm(z1), 30, 25},
      {"(0, 5i, 0)", norm(z2), maxnorm(z2), 25, 25},
      {"(1e150, -1e150, 0)", norm(big), maxnorm(big), 2e300, 1e300},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(close(c.norm, c.want_norm)) << c.what << ": " << c.norm;
    EXPECT_TRUE(close(c.maxnorm, c.want_max)) << c.what << ": " << c.maxnorm;
  }
}

TEST(TVector, SizePreconditions) {
  tvector<double> a(2), b(3);
  EXPECT_DEATH(a - b, assertion("a.size () == b.size ()"));
  EXPECT_DEATH(a + b, assertion("a.size () == b.size ()"));
  EXPECT_DEATH(a * b, assertion("a.size () == b.size ()"));
  EXPECT_DEATH(scalar(a, b), assertion("a.size () == b.size ()"));
}

TEST(TMatrix, StorageCopiesAndAssignment) {
  struct Case {
    int s;
    int rows;
    bool storage;
  } cases[] = {{0, 0, false}, {-2, -2, false}, {1, 1, true}, {3, 3, true}};
  // A negative size is kept as the row and column count but gets no storage, so getData() is null
  // just as for size 0.
  for (const Case& c : cases) {
    tmatrix<double> m(c.s);
    EXPECT_EQ(m.getRows(), c.rows) << c.s;
    EXPECT_EQ(m.getCols(), c.rows) << c.s;
    EXPECT_EQ(m.getData() != nullptr, c.storage) << c.s;
    // The storage flag must guard this loop: for s = -2 the product s * s is 4, and the body would
    // read through a null pointer.
    for (int i = 0; c.storage && i < c.s * c.s; i++) EXPECT_EQ(m.getData()[i], 0.0);
    tmatrix<double> copy(m);
    EXPECT_EQ(copy.getRows(), c.rows);
    EXPECT_EQ(copy.getData() != nullptr, c.storage);
  }
  tmatrix<double> none;
  EXPECT_EQ(none.getRows(), 0);
  EXPECT_EQ(none.getData(), nullptr);

  tmatrix<double> a = mat(2, {1.0, 2.0, 3.0, 4.0});
  tmatrix<double> b(a);
  b(0, 0) = 9.0;
  EXPECT_EQ(a(0, 0), 1.0) << "copies are deep";
  a = a;
  EXPECT_EQ(a(1, 1), 4.0);
  b = a;
  expect_matrix(b, a, "assigned");
  // Assigning an empty matrix over one with storage must leave the target with a null pointer as
  // well as zero dimensions.
  b = tmatrix<double>(0);
  EXPECT_EQ(b.getRows(), 0);
  EXPECT_EQ(b.getCols(), 0);
  EXPECT_EQ(b.getData(), nullptr);
  a = b;  // both without storage now; destruction must release nothing twice
  EXPECT_EQ(a.getData(), nullptr);
}

TEST(TMatrix, ElementAccess) {
  tmatrix<cplx> m(2);
  m.set(0, 1, cplx(1, 2));
  m(1, 0) = cplx(3, 4);
  EXPECT_EQ(m.get(0, 1), cplx(1, 2));
  EXPECT_EQ(m.getData()[1], cplx(1, 2)) << "row-major";
  EXPECT_EQ(m.getData()[2], cplx(3, 4));
  m.set(cplx(5, 0));
  for (int i = 0; i < 4; i++) EXPECT_EQ(m.getData()[i], cplx(5, 0));

  const std::string bounds = assertion("r >= 0 && r < rows && c >= 0 && c < cols");
  // With rows = 0 no index satisfies r < rows, so even (0, 0) is refused.
  tmatrix<double> empty(0);
  EXPECT_DEATH(empty.get(0, 0), bounds);
  tmatrix<double> d(2);
  EXPECT_DEATH(d.get(2, 0), bounds);
  EXPECT_DEATH(d.set(0, -1, 1.0), bounds);
  EXPECT_DEATH(d(0, 2) = 1.0, bounds);
}

TEST(TMatrix, ExchangeAndTranspose) {
  tmatrix<double> m = mat(3, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0});
  // Exchanging a row or column with itself must change nothing, which an exchange by adding and
  // subtracting in place would break by zeroing it.
  tmatrix<double> same(m);
  same.exchangeRows(1, 1);
  same.exchangeCols(2, 2);
  expect_matrix(same, m, "exchange with itself");

  tmatrix<double> r(m);
  r.exchangeRows(0, 2);
  expect_matrix(r, mat(3, {7.0, 8.0, 9.0, 4.0, 5.0, 6.0, 1.0, 2.0, 3.0}), "rows 0 and 2");
  tmatrix<double> c(m);
  c.exchangeCols(0, 1);
  expect_matrix(c, mat(3, {2.0, 1.0, 3.0, 5.0, 4.0, 6.0, 8.0, 7.0, 9.0}), "columns 0 and 1");
  tmatrix<double> t(m);
  t.transpose();
  expect_matrix(t, mat(3, {1.0, 4.0, 7.0, 2.0, 5.0, 8.0, 3.0, 6.0, 9.0}), "transposed");

  EXPECT_DEATH(r.exchangeRows(0, 3), assertion("r1 >= 0 && r2 >= 0 && r1 < rows && r2 < rows"));
  EXPECT_DEATH(c.exchangeCols(-1, 0), assertion("c1 >= 0 && c2 >= 0 && c1 < cols && c2 < cols"));
}

TEST(TMatrix, AddAndFiniteness) {
  tmatrix<double> a = mat(2, {1.0, 2.0, 3.0, 4.0});
  // The result of += is stored in a separate matrix, so both the updated operand and the returned
  // value are checked.
  tmatrix<double> copy = (a += mat(2, {0.5, 0.5, -1.0, 0.0}));
  expect_matrix(a, mat(2, {1.5, 2.5, 2.0, 4.0}), "sum");
  expect_matrix(copy, a, "returned copy");
  EXPECT_DEATH(a += tmatrix<double>(3), assertion("a.getRows () == rows && a.getCols () == cols"));

  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(a.isFinite());
  EXPECT_TRUE(tmatrix<double>(0).isFinite());
  a(1, 0) = nan;
  EXPECT_FALSE(a.isFinite());
  // Overwrites the NaN, so the infinity is the only non-finite element left to detect.
  a(1, 0) = -inf;
  EXPECT_FALSE(a.isFinite());
  tmatrix<cplx> z(2);
  EXPECT_TRUE(z.isFinite());
  z(0, 1) = cplx(0, inf);
  EXPECT_FALSE(z.isFinite()) << "an infinite imaginary part";
}

TEST(TMatrix, Products) {
  tmatrix<double> a = mat(2, {1.0, 2.0, 3.0, 4.0});
  tvector<double> x = vec({5.0, -1.0});
  tvector<double> ax = a * x;
  EXPECT_EQ(ax(0), 3.0);
  EXPECT_EQ(ax(1), 11.0);
  // With the vector on the left it acts as a row: 5 * 1 - 1 * 3 = 2 and 5 * 2 - 1 * 4 = 6, the
  // products with the columns of a.
  tvector<double> xa = x * a;
  EXPECT_EQ(xa(0), 2.0);
  EXPECT_EQ(xa(1), 6.0);

  tmatrix<cplx> b = mat<cplx>(2, {{0, 1}, {1, 0}, {2, 0}, {0, -1}});
  tvector<cplx> y = vec<cplx>({{1, 1}, {0, 2}});
  tvector<cplx> by = b * y;
  // i * (1+i) + 1 * 2i = -1+3i; the second row gives 2 * (1+i) + (-i) * 2i = 4+2i.
  EXPECT_EQ(by(0), cplx(-1, 3));
  EXPECT_EQ(by(1), cplx(4, 2));

  EXPECT_DEATH(a * tvector<double>(3), assertion("a.getCols () == b.size ()"));
  EXPECT_DEATH(tvector<double>(3) * a, assertion("a.size () == b.getRows ()"));
}

TEST(TMatrix, Inverse) {
  // Size 0 must pass through without reaching the pivot assertion; expect_matrix then compares the
  // dimensions alone.
  for (int n : {0, 1, 4})
    expect_matrix(inverse(tevo::teye<double>(n)), tevo::teye<double>(n), "identity");

  // needs a row exchange at the first column
  tmatrix<double> a = mat(3, {0.0, 2.0, 1.0, 1.0, 1.0, 0.0, 2.0, 0.0, 3.0});
  tmatrix<double> ia = inverse(a);
  // The determinant is -8, so the entries are multiples of 1/8 and the expected values are exact
  // in binary.
  expect_matrix(ia, mat(3, {-0.375, 0.75, 0.125, 0.375, 0.25, -0.125, 0.25, -0.5, 0.25}), "3x3");

  tmatrix<cplx> b = mat<cplx>(2, {{1, 1}, {2, 0}, {0, -1}, {3, 2}});
  tmatrix<cplx> ib = inverse(b);
  tvector<cplx> e0 = vec<cplx>({{1, 0}, {0, 0}});
  // ib * e0 picks the first column of the inverse, and multiplying by b must bring back e0. This
  // checks the inverse through the matrix-vector product.
  tvector<cplx> col = b * (ib * e0);
  EXPECT_TRUE(close(col(0), cplx(1, 0)));
  EXPECT_TRUE(close(col(1), cplx(0, 0)));
  // The sums below rely on a new matrix starting at zero. The product is written out by hand, so
  // the check covers every column of the inverse.
  tmatrix<cplx> prod(2);
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 2; c++)
      for (int k = 0; k < 2; k++) prod(r, c) += b(r, k) * ib(k, c);
  expect_matrix(prod, tevo::teye<cplx>(2), "complex B * inverse(B)");

  // The second row is twice the first, so eliminating the first column leaves exactly 0 as the
  // next pivot candidate and the assertion stops the program.
  EXPECT_DEATH(inverse(mat(2, {1.0, 2.0, 2.0, 4.0})), assertion("MaxPivot != 0"));
}
