// Cubic interpolating spline through points with strictly increasing abscissae, with a natural,
// a given-end-slope or a periodic boundary. On [x[i], x[i+1]] the spline is
// y[i] + b[i] t + c[i] t^2 + d[i] t^3 with t = x - x[i]; entry n holds the continuation beyond the
// last point, so outside the points the spline goes on as a straight line (periodic: it repeats).
//
// A spline needs at least three points. A load that offers fewer (or two vectors of different
// lengths) leaves the spline without points, and a spline without points, or not constructed since
// its last load, evaluates to 0 with zero derivatives.
#ifndef TEVO_SPLINE_H
#define TEVO_SPLINE_H

#include <vector>

#include "math/tvector.h"
#include "data/vector.h"

namespace tevo {

enum {
  SPLINE_BC_NATURAL = 0,   // second derivative 0 at both ends
  SPLINE_BC_SLOPE = 1,     // given first derivatives at both ends
  SPLINE_BC_PERIODIC = 2   // the last value repeats the first
};

// Result of an evaluation: the abscissa, the value and the first and second derivatives.
class poly {
public:
  poly(double x, double value, double slope) : x(x), f0(value), f1(slope), f2(0.0) {}
  poly(double x, double value, double slope, double curvature)
      : x(x), f0(value), f1(slope), f2(curvature) {}
  ~poly() {}

  double x;
  double f0;
  double f1;
  double f2;
};

class spline {
public:
  spline();
  explicit spline(int boundary);
  spline(tevo::vector y, tevo::vector x);
  spline(std::vector<double> y, std::vector<double> x);
  spline(tvector<double> y, tvector<double> x);
  spline(const spline&) = delete;
  spline& operator=(const spline&) = delete;
  ~spline();

  // Load the points (the real parts of data vectors); construct() must follow before evaluate().
  void vectors(tevo::vector y, tevo::vector x);
  void vectors(std::vector<double> y, std::vector<double> x);
  void vectors(tvector<double> y, tvector<double> x);
  void vectors(double* y, double* x, int count);

  // Resizes the point arrays when count changes (n = count - 1); always drops the coefficients.
  void realloc(int count);
  void setBoundary(int b) { boundary = b; }
  void construct();
  poly evaluate(double x);
  static double* upper_bound(double* first, double* last, double value);

private:
  bool usable() const { return x != nullptr && f1 != nullptr && n >= 0; }
  void clear();
  void natural_or_slope(const double* h);
  void periodic(const double* h);
  void periodic_coefficients(const double* h);
  double map_period(double t) const;

  double* x;   // abscissae x[0] .. x[n]
  double* f0;  // values y[0] .. y[n]
  double* f1;  // b coefficients
  double* f2;  // c coefficients
  double* f3;  // d coefficients
  double d0;   // start slope (given-slope boundary)
  double dn;   // end slope (given-slope boundary)
  int n;       // number of intervals
  int boundary;
};

} // namespace tevo

#endif
