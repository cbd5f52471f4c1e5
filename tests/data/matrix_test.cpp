// The dense complex matrix: storage and shape, arithmetic, element-wise functions, determinant,
// cofactor, inverse and powers, and what broken size requirements give.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "matrix_support.h"
#include "data/matrix.h"
#include "data/vector.h"

using tevo::matrix;
using tevo_test::log_capture;
using cplx = std::complex<double>;
using matrix_test::expectEqual;
using matrix_test::expectNear;
using matrix_test::failed;
using matrix_test::make;
using matrix_test::same;

namespace {

const double PI = 3.141592653589793;

// The same seed repeats the same matrix on one build. C++ does not fix which of the two draws in
// cplx(u(gen), u(gen)) comes first, so tests should relate results to each other and not to stored
// numbers.
matrix random(int rows, int cols, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  matrix m(rows, cols);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) m.set(r, c, cplx(u(gen), u(gen)));
  return m;
}

// Both parts of an element have to be NaN; a NaN real part with a finite imaginary part fails.
void expectAllNaN(const matrix& m) {
  for (int r = 0; r < m.getRows(); r++)
    for (int c = 0; c < m.getCols(); c++) EXPECT_TRUE(std::isnan(m(r, c).real()) && std::isnan(m(r, c).imag()));
}


} // namespace

TEST(Matrix, ShapeAndStorage) {
  // A zero or negative dimension is kept as given, but no storage goes with it: 0x5 still reports
  // 5 columns and a null data pointer.
  struct {
    int rows, cols;
    bool storage;
  } cases[] = {{0, 0, false}, {0, 5, false}, {5, 0, false}, {-2, 3, false}, {1, 1, true}, {2, 3, true}};
  for (auto& k : cases) {
    matrix m(k.rows, k.cols);
    matrix copy(m);
    // The target starts as a 4x4 matrix with storage, so assigning an empty one has to give that
    // storage up, and assigning 2x3 has to change the size.
    matrix assigned(4);
    assigned = m;
    for (const matrix* x : {&m, &copy, &assigned}) {
      EXPECT_EQ(x->getRows(), k.rows);
      EXPECT_EQ(x->getCols(), k.cols);
      EXPECT_EQ(x->getData() != nullptr, k.storage) << k.rows << "x" << k.cols;
    }
    for (int i = 0; k.storage && i < k.rows * k.cols; i++) EXPECT_TRUE(same(m.getData()[i], 0.0));
  }
  EXPECT_EQ(matrix().getData(), nullptr);
  EXPECT_EQ(matrix(3).getRows(), 3);
  EXPECT_EQ(matrix(3).getCols(), 3);
}

TEST(Matrix, RowMajorAccessAndCopies) {
  matrix m(2, 3);
  m.set(1, 2, cplx(4, -1));
  m(0, 1) = cplx(2, 0);
  // Element (r, c) lies at r * cols + c, here 1 * 3 + 2 = 5, the last of the six.
  EXPECT_TRUE(same(m.getData()[1 * 3 + 2], cplx(4, -1)));
  EXPECT_TRUE(same(m.getData()[1], cplx(2, 0)));
  EXPECT_TRUE(same(m.get(1, 2), cplx(4, -1)));

  // Copies own their elements: writing 9 into the copy must leave the 4-1i of m in place.
  matrix copy(m);
  copy(1, 2) = 9.0;
  EXPECT_TRUE(same(m(1, 2), cplx(4, -1)));
  matrix assigned;
  assigned = m;
  // Self-assignment must keep the elements, so the old storage cannot be released before it has
  // been read.
  assigned = assigned;
  expectEqual(assigned, m);
  EXPECT_NE(assigned.getData(), m.getData());
}

TEST(Matrix, PrintWritesRowsToStandardError) {
  matrix m = make({{cplx(1, -2), cplx(0.5, 0)}, {cplx(-300, 1e-3), cplx(0, 0)}});
  // The matrix is printed to the process's standard error and not through the log streams, hence
  // the capture from the test framework. Each element is a signed real and imaginary part joined
  // by a comma and followed by a blank, also at the end of a row.
  testing::internal::CaptureStderr();
  m.print();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "+1.00e+00,-2.00e+00 +5.00e-01,+0.00e+00 \n-3.00e+02,+1.00e-03 +0.00e+00,+0.00e+00 \n");
}

TEST(Matrix, ExchangeRowsAndColumns) {
  matrix m = make({{1, 2, 3}, {4, 5, 6}});
  matrix rows = m;
  rows.exchangeRows(0, 1);
  expectEqual(rows, make({{4, 5, 6}, {1, 2, 3}}));
  matrix cols = m;
  cols.exchangeCols(0, 2);
  expectEqual(cols, make({{3, 2, 1}, {6, 5, 4}}));
  // Exchanging a row or column with itself is valid and changes nothing.
  matrix self = m;
  self.exchangeRows(1, 1);
  self.exchangeCols(2, 2);
  expectEqual(self, m);

  log_capture log;
  matrix bad = m;
  // Row 2 is one past the end of a 2x3 matrix and column -1 lies before the start. Either call
  // logs its condition word for word and leaves the matrix as it was.
  bad.exchangeRows(0, 2);
  bad.exchangeCols(-1, 0);
  expectEqual(bad, m);
  EXPECT_EQ(log.error(), failed("exchangeRows", "r1 >= 0 && r2 >= 0 && r1 < rows && r2 < rows") +
                             failed("exchangeCols", "c1 >= 0 && c2 >= 0 && c1 < cols && c2 < cols"));
}

// A scalar is added to or subtracted from every element, not just the diagonal: with z = 1+2i the
// off-diagonal 2+1i of a becomes 3+3i. The product is the matrix product, so its element (0,0) is
// 1 * 1i + (2+1i) * 2 = 4+3i.
TEST(Matrix, Arithmetic) {
  const matrix a = make({{1, cplx(2, 1)}, {-1, 5}});
  const matrix b = make({{cplx(0, 1), 3}, {2, -2}});
  const cplx z(1, 2);
  struct {
    const char* name;
    std::function<matrix()> op;
    matrix expected;
  } cases[] = {
      {"a + b", [&] { return a + b; }, make({{cplx(1, 1), cplx(5, 1)}, {1, 3}})},
      {"a - b", [&] { return a - b; }, make({{cplx(1, -1), cplx(-1, 1)}, {-3, 7}})},
      {"a * b", [&] { return a * b; }, make({{cplx(4, 3), cplx(-1, -2)}, {cplx(10, -1), -13}})},
      {"-a", [&] { return -a; }, make({{-1, cplx(-2, -1)}, {1, -5}})},
      {"a * z", [&] { return a * z; }, make({{z, cplx(0, 5)}, {-z, cplx(5, 10)}})},
      {"z * a", [&] { return z * a; }, make({{z, cplx(0, 5)}, {-z, cplx(5, 10)}})},
      {"a * 2", [&] { return a * 2.0; }, make({{2, cplx(4, 2)}, {-2, 10}})},
      {"2 * a", [&] { return 2.0 * a; }, make({{2, cplx(4, 2)}, {-2, 10}})},
      {"a / z", [&] { return a / z; }, make({{cplx(0.2, -0.4), cplx(0.8, -0.6)}, {cplx(-0.2, 0.4), cplx(1, -2)}})},
      {"a / 2", [&] { return a / 2.0; }, make({{0.5, cplx(1, 0.5)}, {-0.5, 2.5}})},
      {"a + z", [&] { return a + z; }, make({{cplx(2, 2), cplx(3, 3)}, {cplx(0, 2), cplx(6, 2)}})},
      {"z + a", [&] { return z + a; }, make({{cplx(2, 2), cplx(3, 3)}, {cplx(0, 2), cplx(6, 2)}})},
      {"a + 1", [&] { return a + 1.0; }, make({{2, cplx(3, 1)}, {0, 6}})},
      {"1 + a", [&] { return 1.0 + a; }, make({{2, cplx(3, 1)}, {0, 6}})},
      {"a - z", [&] { return a - z; }, make({{cplx(0, -2), cplx(1, -1)}, {cplx(-2, -2), cplx(4, -2)}})},
      {"a - 1", [&] { return a - 1.0; }, make({{0, cplx(1, 1)}, {-2, 4}})},
      {"z - a", [&] { return z - a; }, make({{cplx(0, 2), cplx(-1, 1)}, {cplx(2, 2), cplx(-4, 2)}})},
      {"1 - a", [&] { return 1.0 - a; }, make({{0, cplx(-1, -1)}, {2, -4}})},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Complex division may round, so the comparison allows an error of 1e-15 relative to the
    // largest expected element.
    expectNear(k.op(), k.expected, 1e-15);
  }
  // The product of non-square operands has a's rows and b's columns.
  matrix p = make({{1, 2, 3}}) * make({{1}, {cplx(0, 1)}, {-1}});
  // 1x3 times 3x1 leaves one element: 1 * 1 + 2 * 1i + 3 * -1 = -2+2i.
  expectEqual(p, make({{cplx(-2, 2)}}));
}

TEST(Matrix, CompoundAssignmentReturnsSeparateCopy) {
  matrix a = make({{1, 2}, {3, 4}});
  matrix b = make({{10, 20}, {30, 40}});
  matrix r = (a += b);
  expectEqual(a, make({{11, 22}, {33, 44}}));
  expectEqual(r, a);
  // Writing to the result must not reach back into a, whose element (0,0) stays 1 + 10 = 11.
  r(0, 0) = 0.0;
  EXPECT_TRUE(same(a(0, 0), 11.0));
  // Small integers add and subtract without rounding, so the starting values come back exactly.
  a -= b;
  expectEqual(a, make({{1, 2}, {3, 4}}));
}

TEST(Matrix, BrokenSizeRequirementsAreReported) {
  const matrix a = make({{1, 2}, {3, 4}});
  const matrix c = make({{1, 2, 3}, {4, 5, 6}});
  // The capture has to be in place before the first broken call, because the messages are compared
  // in call order at the end.
  log_capture log;
  // A failed sum or difference gives zeros in the shape of its left operand; a failed product
  // takes the rows of the left and the columns of the right, here 2x2.
  expectEqual(a + c, matrix(2, 2));
  expectEqual(c - a, matrix(2, 3));
  expectEqual(a * make({{1, 2}}), matrix(2, 2));
  matrix in = a;
  // Compound assignment has a valid left side already, so a mismatch leaves it untouched instead
  // of zeroing it.
  expectEqual(in += c, a);
  in -= c;
  expectEqual(in, a);
  EXPECT_TRUE(same(tevo::det(c), 0.0));
  EXPECT_TRUE(same(tevo::detLaplace(c), 0.0));
  expectEqual(tevo::inverse(c), matrix(2, 3));
  expectEqual(tevo::pow(c, 2), matrix(2, 3));
  const char* square = "a.getRows () == a.getCols ()";
  // The messages name the function that checks: det reports as detGauss and inverse as
  // inverseGaussJordan. A failed power is reported once and under its own name, not as a failed
  // product.
  EXPECT_EQ(log.error(), failed("operator+", "a.getRows () == b.getRows () && a.getCols () == b.getCols ()") +
                             failed("operator-", "a.getRows () == b.getRows () && a.getCols () == b.getCols ()") +
                             failed("operator*", "a.getCols () == b.getRows ()") +
                             failed("operator+=", "a.getRows () == rows && a.getCols () == cols") +
                             failed("operator-=", "a.getRows () == rows && a.getCols () == cols") +
                             failed("detGauss", square) + failed("detLaplace", square) +
                             failed("inverseGaussJordan", square) + failed("pow", "a.getCols () == b.getRows ()"));
}

TEST(Matrix, ElementWiseFunctions) {
  const matrix a = make({{cplx(-1, 0), cplx(3, 4)}, {cplx(PI, 1), cplx(0, -10)}});
  struct {
    const char* name;
    // The pointer's type picks the overload that takes a matrix when a function of that name
    // exists for other arguments too.
    matrix (*f)(const matrix&);
    matrix expected;
  } cases[] = {
      {"conj", tevo::conj, make({{cplx(-1, 0), cplx(3, -4)}, {cplx(PI, -1), cplx(0, 10)}})},
      {"real", tevo::real, make({{-1, 3}, {PI, 0}})},
      {"imag", tevo::imag, make({{0, 4}, {1, -10}})},
      {"abs", tevo::abs, make({{1, 5}, {std::hypot(PI, 1.0), 10}})},
      {"arg", tevo::arg, make({{PI, std::atan2(4.0, 3.0)}, {std::atan2(1.0, PI), -PI / 2}})},
      {"dB", tevo::dB, make({{0, 10 * std::log10(25.0)}, {10 * std::log10(PI * PI + 1), 20}})},
      {"rad2deg", tevo::rad2deg, make({{-180 / PI, 540 / PI}, {180, 0}})},
      {"deg2rad", tevo::deg2rad, make({{-PI / 180, PI / 60}, {PI * PI / 180, 0}})},
  };
  for (auto& k : cases) {
    // The angle conversions use the real part and drop the imaginary one: 3+4i in radians becomes
    // 540/pi degrees with no imaginary part.
    SCOPED_TRACE(k.name);
    expectNear(k.f(a), k.expected);
  }
  EXPECT_TRUE(std::isinf(tevo::dB(matrix(1))(0, 0).real()));
}

TEST(Matrix, StructuralOperations) {
  const matrix a = make({{1, cplx(2, 1), 3}, {4, 5, cplx(0, -6)}});
  // The transpose moves 2+1i as it is, while the adjoint also conjugates it to 2-1i.
  expectEqual(tevo::transpose(a), make({{1, 4}, {cplx(2, 1), 5}, {3, cplx(0, -6)}}));
  expectEqual(tevo::adjoint(a), make({{1, 4}, {cplx(2, -1), 5}, {3, cplx(0, 6)}}));
  expectEqual(tevo::eye(2, 3), make({{1, 0, 0}, {0, 1, 0}}));
  expectEqual(tevo::eye(3, 2), make({{1, 0}, {0, 1}, {0, 0}}));
  expectEqual(tevo::eye(2), make({{1, 0}, {0, 1}}));
  tevo::vector v(3);
  v.set(cplx(1, 1), 0);
  v.set(2.0, 1);
  v.set(cplx(0, -3), 2);
  expectEqual(tevo::diagonal(v), make({{cplx(1, 1), 0, 0}, {0, 2, 0}, {0, 0, cplx(0, -3)}}));
  const matrix s = make({{1, 2}, {3, 4}});
  // The square is a matrix product and not element-wise: (0,0) is 1 * 1 + 2 * 3 = 7.
  expectEqual(tevo::sqr(s), make({{7, 10}, {15, 22}}));
}

TEST(Matrix, Determinants) {
  const cplx a(1, 2), b(-3, 0.5), c(0.25, -1), d(2, 2);
  // The small cases steer the elimination. An empty matrix gives the empty product 1; the exchange
  // matrix has a zero first pivot, so rows must be swapped and the sign turned, giving -1; the tie
  // has two candidates of magnitude 1 and 1 * 5 - 2 * -1 = 7.
  struct {
    const char* name;
    matrix m;
    cplx expected;
  } cases[] = {
      {"empty", matrix(0), 1.0},
      {"1x1", make({{cplx(3, -4)}}), cplx(3, -4)},
      {"exchange", make({{0, 1}, {1, 0}}), -1.0},
      {"tie keeps row 0", make({{1, 2}, {-1, 5}}), 7.0},
      {"symbolic 2x2", make({{a, b}, {c, d}}), a * d - b * c},
      {"tridiagonal", make({{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}), 4.0},
      {"singular", make({{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}), 0.0},
      {"zero column", make({{0, 1}, {0, 2}}), 0.0},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    cplx g = tevo::det(k.m), l = tevo::detLaplace(k.m);
    EXPECT_NEAR(std::abs(g - k.expected), 0.0, 1e-14);
    EXPECT_NEAR(std::abs(l - k.expected), 0.0, 1e-14);
    // det has to agree with detGauss exactly, with no tolerance, whereas the expansion in
    // detLaplace may round differently.
    EXPECT_TRUE(same(g, tevo::detGauss(k.m)));
  }
  // A singular matrix has the exact determinant 0, a NaN column a NaN one.
  EXPECT_TRUE(same(tevo::det(make({{1, 2}, {2, 4}})), 0.0));
  // Comparisons with NaN are false, so a search for the largest pivot can pass over it; the column
  // must still not be taken for a zero column, which would give 0.
  EXPECT_TRUE(std::isnan(tevo::det(make({{std::nan(""), 1}, {0, 1}})).real()));

  // No determinant is known for random matrices, so elimination and expansion check each other,
  // relative to the size of the result.
  for (unsigned seed : {1u, 2u, 3u}) {
    matrix m = random(5, 5, seed);
    cplx g = tevo::det(m), l = tevo::detLaplace(m);
    EXPECT_LE(std::abs(g - l), 1e-12 * std::abs(l)) << seed;
  }
}

TEST(Matrix, Cofactors) {
  const cplx a(1, 2), b(-3, 0.5), c(0.25, -1), d(2, 2);
  const matrix m = make({{a, b}, {c, d}});
  EXPECT_TRUE(same(tevo::cofactor(m, 0, 0), d));
  // The sign is negative where row plus column is odd: removing row 0 and column 1 leaves c, and
  // the cofactor is -c.
  EXPECT_TRUE(same(tevo::cofactor(m, 0, 1), -c));
  EXPECT_TRUE(same(tevo::cofactor(m, 1, 0), -b));
  EXPECT_TRUE(same(tevo::cofactor(m, 1, 1), a));
  // Removing the only row and column leaves an empty minor, whose determinant is 1.
  EXPECT_TRUE(same(tevo::cofactor(make({{cplx(7, 7)}}), 0, 0), 1.0));
  // The minor keeps the order of the remaining rows and columns.
  const matrix t = make({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  // Without row 1 and column 1 the minor is {1, 3}, {7, 10}, so the value is 10 - 21 = -11.
  EXPECT_TRUE(same(tevo::cofactor(t, 1, 1), 1.0 * 10 - 3.0 * 7));
  EXPECT_TRUE(same(tevo::cofactor(t, 0, 1), -(4.0 * 10 - 6.0 * 7)));

  log_capture log;
  EXPECT_TRUE(same(tevo::cofactor(t, 3, 0), 0.0));
  EXPECT_TRUE(same(tevo::cofactor(matrix(0), 0, 0), 0.0));
  EXPECT_EQ(log.error(), failed("cofactor", "u >= 0 && u < a.getRows () && v >= 0 && v < a.getCols ()") +
                             failed("cofactor", "u >= 0 && u < a.getRows () && v >= 0 && v < a.getCols ()"));
}

TEST(Matrix, Inverses) {
  // The zero in the first pivot position can only be passed by exchanging rows, and this matrix is
  // its own inverse.
  const matrix swap = make({{0, 1}, {1, 0}});
  expectEqual(tevo::inverse(swap), swap);
  expectEqual(tevo::inverse(make({{2, 0}, {0, cplx(0, 4)}})), make({{0.5, 0}, {0, cplx(0, -0.25)}}));
  expectEqual(tevo::inverse(matrix(0)), matrix(0));
  for (unsigned seed : {4u, 5u, 6u}) {
    matrix m = random(4, 4, seed);
    matrix gj = tevo::inverse(m);
    // The inverse is checked from both sides, since matrix products do not commute.
    expectNear(m * gj, tevo::eye(4), 1e-12);
    expectNear(gj * m, tevo::eye(4), 1e-12);
    expectNear(tevo::inverseLaplace(m), gj, 1e-12);
    expectEqual(tevo::inverseGaussJordan(m), gj);
  }
  // Singular: every element NaN, by either method, and nothing is logged.
  log_capture log;
  // The second row is twice the first and the numbers are exact in binary, so elimination leaves a
  // pivot of exactly 0 and not a tiny remainder.
  const matrix singular = make({{1, 2}, {2, 4}});
  expectAllNaN(tevo::inverse(singular));
  expectAllNaN(tevo::inverseLaplace(singular));
  expectAllNaN(tevo::inverse(matrix(3)));
  EXPECT_EQ(log.error(), "");
}

TEST(Matrix, IntegerPowers) {
  const matrix a = make({{1, cplx(0, 1)}, {2, -1}});
  const matrix wide = make({{1, 2, 3}, {4, 5, 6}});
  // Exponents 0 and 1 need no multiplication, so they also work for a 2x3 matrix; 0 gives ones on
  // the diagonal in the same shape.
  expectEqual(tevo::pow(wide, 0), tevo::eye(2, 3));
  expectEqual(tevo::pow(wide, 1), wide);
  expectEqual(tevo::pow(a, 1), a);
  expectEqual(tevo::pow(a, 3), (a * a) * a);
  expectEqual(tevo::pow(a, -1), tevo::inverse(a));
  // A negative power multiplies the inverse by itself. The comparison is exact, so inverting a * a
  // instead could fail through different rounding.
  expectEqual(tevo::pow(a, -2), tevo::inverse(a) * tevo::inverse(a));
  matrix up = a;
  for (int i = 1; i < 64; i++) up = up * a;
  // Here a * a is 1+2i times the identity, so the 64th power is (1+2i)^32 times it, with magnitude
  // 5^16, about 1.5e11. Integers of that size are exact in a double, so repeated squaring and 63
  // single products agree exactly.
  expectEqual(tevo::pow(a, 64), up);

  // Huge exponents are computed by squaring, so they finish; the extreme ints do not overflow.
  const matrix sign = make({{1, 0}, {0, -1}});
  // INT_MAX is odd and keeps the -1, while INT_MIN is even and turns it into 1. INT_MIN has no
  // positive counterpart in int, so its sign cannot simply be flipped in that type.
  expectEqual(tevo::pow(sign, INT_MAX), sign);
  expectEqual(tevo::pow(sign, INT_MIN), tevo::eye(2));
  const matrix shrink = make({{0.5, 0}, {0, 1}});
  // 0.5 to the power 2^30 underflows to exactly 0, while the element 1 stays 1.
  expectEqual(tevo::pow(shrink, 1 << 30), make({{0, 0}, {0, 1}}));
  expectNear(tevo::pow(shrink, 100), make({{std::ldexp(1.0, -100), 0}, {0, 1}}), 1e-15);
}
