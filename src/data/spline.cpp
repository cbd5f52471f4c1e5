/*
 * Fits a piecewise cubic in two steps: a load copies the points into arrays the object owns, then
 * construct solves a linear system for the quadratic coefficients f2 and derives f1 and f3 from
 * them. The boundary setting picks the solver; evaluate finds the interval by binary search and
 * sums its polynomial. A load drops the old coefficients, and a null f1 is how evaluate knows that
 * construct has not run since.
 */
#include "data/spline.h"

#include <cmath>
#include <vector>

#include "data/logging.h"
#include "math/tridiag.h"

namespace tevo {

spline::spline()
    : x(nullptr), f0(nullptr), f1(nullptr), f2(nullptr), f3(nullptr), d0(0.0), dn(0.0), n(0),
      boundary(SPLINE_BC_NATURAL) {}

spline::spline(int b) : spline() { boundary = b; }

spline::spline(tevo::vector y, tevo::vector xs) : spline() {
  vectors(y, xs);
  construct();
}

spline::spline(std::vector<double> y, std::vector<double> xs) : spline() {
  vectors(y, xs);
  construct();
}

spline::spline(tvector<double> y, tvector<double> xs) : spline() {
  vectors(y, xs);
  construct();
}

spline::~spline() { clear(); }

void spline::clear() {
  delete[] x;
  delete[] f0;
  delete[] f1;
  delete[] f2;
  delete[] f3;
  x = f0 = f1 = f2 = f3 = nullptr;
  n = 0;
}

void spline::realloc(int count) {
  // clear leaves n at 0, which would read as one point, so a null x has to count as none.
  int points = x ? n + 1 : 0;
  if (count != points) {
    delete[] x;
    delete[] f0;
    x = count > 0 ? new double[count] : nullptr;
    f0 = count > 0 ? new double[count] : nullptr;
  }
  n = count - 1;
  delete[] f1;
  delete[] f2;
  delete[] f3;
  f1 = f2 = f3 = nullptr;
}

void spline::vectors(tevo::vector y, tevo::vector xs) {
  int i = xs.getSize();
  // A rejected load also discards the points of an earlier one.
  if (!(y.getSize() == i && i >= 3)) return clear();
  realloc(i);
  for (int k = 0; k < i; k++) {
    x[k] = std::real(xs.get(k));
    f0[k] = std::real(y.get(k));
  }
}

void spline::vectors(std::vector<double> y, std::vector<double> xs) {
  int i = (int)xs.size();
  if (!((int)y.size() == i && i >= 3)) return clear();
  vectors(y.data(), xs.data(), i);
}

void spline::vectors(tvector<double> y, tvector<double> xs) {
  unsigned long i = xs.size();
  if (!(y.size() == i && i >= 3)) return clear();
  vectors(y.getData(), xs.getData(), (int)i);
}

void spline::vectors(double* y, double* xs, int i) {
  if (!(i >= 3) || y == nullptr || xs == nullptr) return clear();
  realloc(i);
  for (int k = 0; k < i; k++) {
    x[k] = xs[k];
    f0[k] = y[k];
  }
}

void spline::construct() {
  if (x == nullptr || n < 0) return;
  delete[] f1;
  delete[] f2;
  delete[] f3;
  // The zero fill is relied on: a single point gets no further coefficients, and a periodic spline
  // of one interval never writes c.
  f1 = new double[n + 1]();
  f2 = new double[n + 1]();
  f3 = new double[n + 1]();
  if (n == 0) return;  // a single point: a constant

  std::vector<double> h((std::size_t)n);
  for (int i = 0; i < n; i++) {
    h[i] = x[i + 1] - x[i];
    if (h[i] == 0.0) logprint(0, "ERROR: Duplicate points in spline: %g, %g\n", x[i], x[i + 1]);
  }
  if (boundary == SPLINE_BC_PERIODIC)
    periodic(h.data());
  else
    natural_or_slope(h.data());
}

// Solves for c by forward elimination and back substitution. For points (0,0), (1,1), (2,0) with
// the natural boundary, alpha[1] = -6, l = 4 and z[1] = -1.5, so c[1] = -1.5, b = 1.5, 0 and d =
// -0.5, 0.5 over the two intervals, and the end slope b[2] is -1.5.
void spline::natural_or_slope(const double* h) {
  const double* y = f0;
  double *b = f1, *c = f2, *d = f3;
  bool natural = boundary != SPLINE_BC_SLOPE;
  std::vector<double> alpha((std::size_t)n + 1), mu((std::size_t)n + 1), z((std::size_t)n + 1);

  for (int i = 1; i < n; i++)
    alpha[i] = 3.0 * (y[i + 1] * h[i - 1] - y[i] * (h[i] + h[i - 1]) + y[i - 1] * h[i]) /
               (h[i - 1] * h[i]);
  if (natural) {
    alpha[0] = alpha[n] = 0.0;
    mu[0] = 0.0;
    z[0] = 0.0;
  } else {
    alpha[0] = 3.0 * ((y[1] - y[0]) / h[0] - d0);
    alpha[n] = 3.0 * (dn - (y[n] - y[n - 1]) / h[n - 1]);
    mu[0] = h[0] / (2.0 * h[0]);
    z[0] = alpha[0] / (2.0 * h[0]);
  }
  for (int i = 1; i < n; i++) {
    double l = 2.0 * (h[i] + h[i - 1]) - h[i - 1] * mu[i - 1];
    mu[i] = h[i] / l;
    z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l;
  }
  z[n] = natural ? 0.0 : (alpha[n] - h[n - 1] * z[n - 1]) / (h[n - 1] * (2.0 - mu[n - 1]));

  c[n] = z[n];
  d[n] = 0.0;
  // Runs downwards because c[i] needs c[i + 1]; b and d then follow from the two neighbouring c
  // values.
  for (int i = n - 1; i >= 0; i--) {
    c[i] = z[i] - mu[i] * c[i + 1];
    b[i] = (y[i + 1] - y[i]) / h[i] - h[i] * (c[i + 1] + 2.0 * c[i]) / 3.0;
    d[i] = (c[i + 1] - c[i]) / (3.0 * h[i]);
  }
  // With c[n] = 0 the last cubic's end slope b + 2hc + 3h²d reduces to b + hc.
  b[n] = natural ? b[n - 1] + h[n - 1] * c[n - 1] : dn;
  // Cleared only now, since the loop above needed the solved c[n]; from here entry n describes a
  // straight line.
  c[n] = d[n] = 0.0;
}

void spline::periodic(const double* h) {
  const double* y = f0;
  double* c = f2;
  // With two intervals both neighbours of an unknown are the same one, so the cyclic matrix
  // shrinks to 2a c1 + a c2 = F and a c1 + 2a c2 = G, solved directly.
  if (n == 2) {
    double a = h[0] + h[1];
    double F = 3.0 * ((y[2] - y[1]) / h[1] - (y[1] - y[0]) / h[0]);
    double G = 3.0 * ((y[1] - y[2]) / h[0] - (y[2] - y[1]) / h[1]);
    c[1] = (2.0 * a * F - a * G) / (3.0 * a * a);
    c[2] = (2.0 * a * G - a * F) / (3.0 * a * a);
    c[0] = c[2];
  } else if (n >= 3) {
    std::vector<double> diag((std::size_t)n), off((std::size_t)n), rhs((std::size_t)n);
    // Row r belongs to the unknown c[r + 1]; c[0] is not an unknown because it equals c[n].
    for (int r = 0; r < n - 1; r++) {
      diag[r] = 2.0 * (h[r] + h[r + 1]);
      off[r] = h[r + 1];
      rhs[r] = 3.0 * ((y[r + 2] - y[r + 1]) / h[r + 1] - (y[r + 1] - y[r]) / h[r]);
    }
    diag[n - 1] = 2.0 * (h[0] + h[n - 1]);
    // The corner element, which couples c[n] back to c[1] across the period's end.
    off[n - 1] = h[0];
    rhs[n - 1] = 3.0 * ((y[1] - y[n]) / h[0] - (y[n] - y[n - 1]) / h[n - 1]);
    tridiag<double> sys;
    sys.setDiagonal(&diag);
    sys.setOffDiagonal(&off);
    sys.setRHS(&rhs);
    sys.setType(TRIDIAG_SYM_CYCLIC);
    sys.solve();
    // The solver leaves its solution in rhs.
    for (int r = 0; r < n; r++) c[r + 1] = rhs[r];
    c[0] = c[n];
  }  // one interval: c stays 0, the spline is the straight line through the two points
  periodic_coefficients(h);
}

void spline::periodic_coefficients(const double* h) {
  const double* y = f0;
  double *b = f1, *c = f2, *d = f3;
  for (int i = n - 1; i >= 0; i--) {
    b[i] = (y[i + 1] - y[i]) / h[i] - h[i] * (c[i + 1] + 2.0 * c[i]) / 3.0;
    d[i] = (c[i + 1] - c[i]) / (3.0 * h[i]);
  }
  // An abscissa exactly at x[n] is not mapped back and reads entry n, so it needs the start's
  // derivatives.
  b[n] = b[0];
  c[n] = c[0];
  d[n] = d[0];
}

// Moves t into [x[0], x[n]] by whole periods. A period that is not positive, or a t that is not
// finite, has no such mapping: t stays. Abscissae more than a period away are brought near by the
// remainder first, so that the stepping loops run at most a step or two.
double spline::map_period(double t) const {
  double period = x[n] - x[0];
  if (!(period > 0.0) || !std::isfinite(t)) return t;
  if (t > x[n] + period || t < x[0] - period) {
    // fmod keeps the sign of its dividend: with x from 0 to 2, t = -5 gives -1, which the next
    // line lifts to 1.
    double r = std::fmod(t - x[0], period);
    if (r < 0.0) r += period;
    t = x[0] + r;
  }
  while (t > x[n]) t -= period;
  while (t < x[0]) t += period;
  return t;
}

poly spline::evaluate(double t) {
  if (!usable()) return poly(t, 0.0, 0.0);
  // The boundary is read here as well as in construct, so changing it takes a new construct to
  // keep the mapping and coefficients in step.
  if (boundary == SPLINE_BC_PERIODIC) t = map_period(t);
  // The first abscissa above t ends the interval, so t equal to x[i] belongs to the interval
  // starting there. If none is above, i becomes n and the continuation entry is used.
  double* xp = upper_bound(x, x + n + 1, t);
  if (xp == x) return poly(t, f0[0] + (t - x[0]) * f1[0], f1[0]);
  int i = (int)(xp - x) - 1;
  double dx = t - x[i];
  double value = f0[i] + dx * (f1[i] + dx * (f2[i] + dx * f3[i]));
  double slope = f1[i] + dx * (2.0 * f2[i] + 3.0 * dx * f3[i]);
  double curvature = 2.0 * f2[i] + 6.0 * dx * f3[i];
  return poly(t, value, slope, curvature);
}

// Binary search in ascending values for the first one greater than value, or last if there is
// none. Among 0, 1, 2 the value 1 yields the position of 2.
double* spline::upper_bound(double* first, double* last, double value) {
  long count = last - first;
  while (count > 0) {
    long step = count / 2;
    double* it = first + step;
    if (!(value < *it)) {
      first = it + 1;
      count -= step + 1;
    } else {
      count = step;
    }
  }
  return first;
}

} // namespace tevo
