// Interpolation of sampled data: real or complex samples over increasing real abscissae turned
// into a function of the abscissa, by straight lines, a cubic spline or holding the last sample,
// optionally repeated periodically, and for complex data optionally in magnitude and unwrapped
// phase (polar domain) instead of real and imaginary part (rectangular domain).
//
// Kinds are bits tested in the order linear, cubic, hold: a kind with several bits acts as the
// first of them. Outside the samples linear and cubic interpolation continue the end segments as
// straight lines; hold gives the first sample below the samples. Cubic interpolation needs three
// samples: with two it is linear, which is what a natural spline through two points is.
#ifndef TEVO_INTERPOLATOR_H
#define TEVO_INTERPOLATOR_H

#include <complex>

#include "data/spline.h"
#include "data/vector.h"

namespace tevo {

enum {
  INTERPOL_LINEAR = 1,
  INTERPOL_CUBIC = 2,
  INTERPOL_HOLD = 4,

  REPEAT_NO = 1,
  REPEAT_YES = 2,

  DATA_COMPLEX = 0x001,
  DATA_REAL = 0x002,
  DATA_MASK_TYPE = 0x00ff,
  DATA_RECTANGULAR = 0x100,
  DATA_POLAR = 0x200,
  DATA_MASK_DOMAIN = 0xff00
};

class interpolator {
public:
  interpolator();
  interpolator(const interpolator&) = delete;
  interpolator& operator=(const interpolator&) = delete;
  ~interpolator();

  // Loaders: each first drops the samples held. The vector forms take as many samples as both
  // vectors have (the real parts of x are the abscissae); a count of 0 or less keeps nothing.
  void rvectors(vector* y, vector* x);
  void cvectors(vector* y, vector* x);
  void vectors(double* y, double* x, int count);
  void vectors(std::complex<double>* y, double* x, int count);
  // Frees the samples and abscissae (the splines stay).
  void cleanup();

  void prepare(int kind, int repetition, int domain);
  // Real data gives its value; complex data the real part of cinterpolate.
  double rinterpolate(double x);
  // Complex data gives its value; real data the real value with a zero imaginary part.
  std::complex<double> cinterpolate(double x);

  // The first abscissa after x where the samples repeat, the end of the period a wrap-around
  // included; infinity after the last one, and without samples.
  double nextAbscissa(double x) const;
  // Index of the last abscissa <= x (0 below the first), by bisection and by a linear scan.
  int findIndex(double x);
  int findIndex_old(double x);
  // ((x2 - x) y1 + (x - x1) y2) / (x2 - x1); the mean of y1 and y2 when x1 = x2.
  double linear(double x, double x1, double x2, double y1, double y2);
  double rlinear(double x, int i);
  std::complex<double> clinear(double x, int i);

private:
  void load(int count, int type);
  double periodic(double x) const;
  int segment(int i) const;
  void to_polar();
  void make_splines();
  double real_value(double x);
  std::complex<double> complex_value(double x);

  int dataType;
  int interpolType;
  int repeat;
  int length;
  double* rx;
  double* ry;
  double duration;
  spline* rsp;
  spline* isp;
  std::complex<double>* cy;
};

} // namespace tevo

#endif
