// Real scalar functions that are more than a forwarder to the C library.
#include "math/real.h"

namespace tevo {

double xhypot(double a, double b) {
  double A = std::fabs(a), B = std::fabs(b);
  if (A > B) return A * std::sqrt(1.0 + (B / A) * (B / A));
  if (B == 0.0) return 0.0;
  return B * std::sqrt(1.0 + (A / B) * (A / B));
}

double limexp(double x) {
  const double LIMIT = 80.0;
  if (x < LIMIT) return std::exp(x);
  return std::exp(LIMIT) * (1.0 + (x - LIMIT));
}

double signum(double x) {
  if (x == 0.0) return 0.0;
  return x < 0.0 ? -1.0 : 1.0;
}

double sign(double x) { return x < 0.0 ? -1.0 : 1.0; }

double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(x) / x; }

double fix(double x) { return x > 0.0 ? std::floor(x) : std::ceil(x); }

double step(double x) {
  if (x < 0.0) return 0.0;
  if (x > 0.0) return 1.0;
  return 0.5;
}

unsigned int factorial(unsigned int n) {
  // 13! does not fit in 32 bits; 0 says so instead of a wrapped product.
  if (n > 12) return 0;
  unsigned int f = 1;
  for (unsigned int k = 2; k <= n; k++) f *= k;
  return f;
}

} // namespace tevo
