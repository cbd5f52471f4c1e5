// Helpers for the matrix, network and matrix-series tests: a matrix from rows of values, exact and
// relative element-wise comparisons, and the text of a broken size requirement.
#ifndef TEVO_TEST_MATRIX_SUPPORT_H
#define TEVO_TEST_MATRIX_SUPPORT_H

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "data/matrix.h"

namespace matrix_test {

using cplx = std::complex<double>;

inline tevo::matrix make(std::initializer_list<std::initializer_list<cplx>> rows) {
  tevo::matrix m((int)rows.size(), (int)rows.begin()->size());
  int r = 0;
  for (auto& row : rows) {
    int c = 0;
    for (cplx z : row) m.set(r, c++, z);
    r++;
  }
  return m;
}

// Equal in both parts as doubles compare (NaN never matches).
inline bool same(cplx a, cplx b) { return a.real() == b.real() && a.imag() == b.imag(); }

inline void expectEqual(const tevo::matrix& a, const tevo::matrix& b) {
  ASSERT_EQ(a.getRows(), b.getRows());
  ASSERT_EQ(a.getCols(), b.getCols());
  for (int r = 0; r < a.getRows(); r++)
    for (int c = 0; c < a.getCols(); c++)
      EXPECT_TRUE(same(a(r, c), b(r, c))) << "(" << r << "," << c << "): " << a(r, c) << " vs " << b(r, c);
}

// Element-wise closeness relative to the largest element of b.
inline void expectNear(const tevo::matrix& a, const tevo::matrix& b, double tol = 1e-12) {
  ASSERT_EQ(a.getRows(), b.getRows());
  ASSERT_EQ(a.getCols(), b.getCols());
  double scale = 1e-300;
  for (int r = 0; r < b.getRows(); r++)
    for (int c = 0; c < b.getCols(); c++) scale = std::max(scale, std::abs(b(r, c)));
  for (int r = 0; r < a.getRows(); r++)
    for (int c = 0; c < a.getCols(); c++)
      EXPECT_LE(std::abs(a(r, c) - b(r, c)), tol * scale)
          << "(" << r << "," << c << "): " << a(r, c) << " vs " << b(r, c);
}

// The message of a size requirement that does not hold.
inline std::string failed(const char* operation, const char* condition) {
  return std::string("ERROR: ") + operation + ": requirement `" + condition + "' failed\n";
}

} // namespace matrix_test

#endif
