// Comparison helpers of the scalar and vector mathematics tests: relative tolerance, falling back
// to an absolute one when the expected value is 0.
#ifndef TEVO_TEST_SCALAR_EXPECT_H
#define TEVO_TEST_SCALAR_EXPECT_H

#include <cmath>
#include <complex>

#include <gtest/gtest.h>

namespace tevo_test {

const double REL = 1e-12;

inline ::testing::AssertionResult near_rel(double got, double want, double tol = REL) {
  double err = std::fabs(got - want);
  if (err <= tol * std::fabs(want) || (want == 0.0 && err <= tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " is not within " << tol << " of " << want;
}

inline ::testing::AssertionResult near_rel(std::complex<double> got, std::complex<double> want,
                                           double tol = REL) {
  double err = std::abs(got - want), mag = std::abs(want);
  if (err <= tol * mag || (mag == 0.0 && err <= tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " is not within " << tol << " of " << want;
}

} // namespace tevo_test

#endif
