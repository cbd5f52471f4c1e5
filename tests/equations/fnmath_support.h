// Helpers of the mathematical-function tests: comparisons with a relative tolerance that treat
// NaN as equal to NaN and infinities as exact, and the value of a result as complex numbers.
#ifndef TEVO_TEST_FNMATH_SUPPORT_H
#define TEVO_TEST_FNMATH_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "evaluate_support.h"

namespace fnmath_test {

using cplx = std::complex<double>;
using tevo::eqn::constant;

const double PI = 3.141592653589793;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

inline bool close(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}
inline bool close(cplx a, cplx b) { return close(a.real(), b.real()) && close(a.imag(), b.imag()); }
inline bool close(const std::vector<cplx>& a, const std::vector<cplx>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!close(a[i], b[i])) return false;
  return true;
}

inline std::string show(cplx z) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.17g, %.17g)", z.real(), z.imag());
  return text;
}
inline std::string show(const std::vector<cplx>& v) {
  std::string s = "[";
  for (cplx z : v) s += show(z) + " ";
  return s + "]";
}

// The values of a double, complex or vector result, as complex numbers.
inline std::vector<cplx> values(const constant* r) {
  switch (r->getValueType()) {
  case tevo::eqn::TAG_DOUBLE: return {cplx(r->value.d, 0.0)};
  case tevo::eqn::TAG_COMPLEX: return {*r->value.c};
  case tevo::eqn::TAG_VECTOR: return eqb_test::elements(*r->value.v);
  default: return {};
  }
}

} // namespace fnmath_test

#endif
