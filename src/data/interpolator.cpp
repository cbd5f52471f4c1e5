/*
 * Turns samples into a function that can be evaluated at any abscissa. A loader copies the samples
 * into arrays the object owns, prepare fixes the kind, repetition and domain, and rinterpolate or
 * cinterpolate evaluates. Period, polar form and splines are derived from the samples in prepare,
 * so it has to run after a load and before evaluation. Which of ry and cy is non-null tells the
 * evaluation whether the data is real or complex.
 */
#include "data/interpolator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tevo {

namespace {
const double PI = 3.141592653589793;
const double TWO_PI = 6.283185307179586;
} // namespace

interpolator::interpolator()
    : dataType(0), interpolType(0), repeat(0), length(0), rx(nullptr), ry(nullptr), duration(0.0),
      rsp(nullptr), isp(nullptr), cy(nullptr) {}

interpolator::~interpolator() {
  delete rsp;
  delete isp;
  cleanup();
}

// Without samples nothing is left to interpolate, so the length goes with the arrays.
void interpolator::cleanup() {
  delete[] rx;
  delete[] ry;
  delete[] cy;
  rx = ry = nullptr;
  cy = nullptr;
  length = 0;
}

void interpolator::load(int count, int type) {
  cleanup();
  dataType = type;
  length = count > 0 ? count : 0;
  // From here on exactly one of ry and cy gets allocated. rinterpolate and cinterpolate hand over
  // to each other when their own array is missing, and that hand-over ends because the other array
  // exists.
  if (length == 0) return;
  rx = new double[length];
  if (type == DATA_REAL)
    ry = new double[length];
  else
    cy = new std::complex<double>[length];
}

void interpolator::rvectors(vector* y, vector* x) {
  int count = (y && x) ? std::min(y->getSize(), x->getSize()) : 0;
  load(count, DATA_REAL);
  // A null vector made the count 0, so this loop does not run and neither pointer is read.
  for (int i = 0; i < length; i++) {
    ry[i] = std::real(y->get(i));
    rx[i] = std::real(x->get(i));
  }
}

void interpolator::cvectors(vector* y, vector* x) {
  int count = (y && x) ? std::min(y->getSize(), x->getSize()) : 0;
  load(count, DATA_COMPLEX);
  for (int i = 0; i < length; i++) {
    cy[i] = y->get(i);
    rx[i] = std::real(x->get(i));
  }
}

void interpolator::vectors(double* y, double* x, int count) {
  load((y && x) ? count : 0, DATA_REAL);
  for (int i = 0; i < length; i++) {
    ry[i] = y[i];
    rx[i] = x[i];
  }
}

void interpolator::vectors(std::complex<double>* y, double* x, int count) {
  load((y && x) ? count : 0, DATA_COMPLEX);
  for (int i = 0; i < length; i++) {
    cy[i] = y[i];
    rx[i] = x[i];
  }
}

void interpolator::prepare(int kind, int repetition, int domain) {
  interpolType = kind;
  repeat = repetition;
  // The domain bits join the type that load stored and last until the next load overwrites
  // dataType.
  dataType |= (domain & DATA_MASK_DOMAIN);

  if ((repeat & REPEAT_YES) && length > 0) {
    // the samples cover one period; the last one stands for the start of the next
    duration = rx[length - 1] - rx[0];
    if (ry) ry[length - 1] = ry[0];
    if (cy) cy[length - 1] = cy[0];
  }

  // A single sample stays rectangular, because cinterpolate returns it before the step that
  // converts polar values back.
  if ((dataType & DATA_POLAR) && cy && length > 1) to_polar();
  if (kind & INTERPOL_CUBIC) make_splines();
}

// Every complex sample becomes (magnitude, unwrapped phase): where the phase jumps by more than
// pi from one sample to the next, it is taken back by 2 pi.
void interpolator::to_polar() {
  // previous holds the raw phase and offset gathers the turns. Phases 3.0 and -3.0 differ by -6.0,
  // below -pi, so offset becomes 2 pi and the second is stored as about 3.283.
  double offset = 0.0, previous = std::atan2(cy[0].imag(), cy[0].real());
  for (int i = 0; i < length; i++) {
    double phase = std::atan2(cy[i].imag(), cy[i].real());
    if (i > 0) {
      double d = phase - previous;
      if (d > PI)
        offset -= TWO_PI;
      else if (d < -PI)
        offset += TWO_PI;
    }
    previous = phase;
    cy[i] = std::complex<double>(std::hypot(cy[i].real(), cy[i].imag()), phase + offset);
  }
}

void interpolator::make_splines() {
  delete rsp;
  delete isp;
  // Cleared before the early return, since the evaluation takes a null spline as the sign to
  // interpolate linearly.
  rsp = isp = nullptr;
  if (length < 3) return;  // linear stands in
  int boundary = (repeat & REPEAT_YES) ? SPLINE_BC_PERIODIC : SPLINE_BC_NATURAL;
  rsp = new spline(boundary);
  if (cy) {
    std::vector<double> re((std::size_t)length), im((std::size_t)length);
    for (int i = 0; i < length; i++) {
      re[i] = cy[i].real();
      im[i] = cy[i].imag();
    }
    isp = new spline(boundary);
    rsp->vectors(re.data(), rx, length);
    isp->vectors(im.data(), rx, length);
    isp->construct();
  } else {
    rsp->vectors(ry, rx, length);
  }
  rsp->construct();
}

// Maps x into [0, duration) under periodic repetition.
double interpolator::periodic(double x) const {
  // The second test also keeps a zero period out of the division. With duration 3, x = -1 gives
  // floor(-1/3) = -1 and so 2.
  if (!(repeat & REPEAT_YES) || !(duration > 0.0)) return x;
  return x - std::floor(x / duration) * duration;
}

// The segment that starts at sample i, or the last one when i is the last sample.
int interpolator::segment(int i) const { return i == length - 1 ? i - 1 : i; }

double interpolator::real_value(double x) {
  bool linear_kind = (interpolType & INTERPOL_LINEAR) || ((interpolType & INTERPOL_CUBIC) && !rsp);
  if (linear_kind) {
    int i = findIndex(x);
    // A hit returns the stored sample without rounding; where abscissae repeat, findIndex has
    // picked the last of them.
    if (x == rx[i]) return ry[i];
    return rlinear(x, segment(i));
  }
  if (interpolType & INTERPOL_CUBIC) return rsp->evaluate(x).f0;
  if (interpolType & INTERPOL_HOLD) return ry[findIndex(x)];
  return 0.0;
}

std::complex<double> interpolator::complex_value(double x) {
  bool linear_kind =
      (interpolType & INTERPOL_LINEAR) || ((interpolType & INTERPOL_CUBIC) && !(rsp && isp));
  if (linear_kind) {
    int i = findIndex(x);
    if (x == rx[i]) return cy[i];
    return clinear(x, segment(i));
  }
  if (interpolType & INTERPOL_CUBIC)
    return std::complex<double>(rsp->evaluate(x).f0, isp->evaluate(x).f0);
  if (interpolType & INTERPOL_HOLD) return cy[findIndex(x)];
  return 0.0;
}

double interpolator::rinterpolate(double x) {
  if (length <= 0) return 0.0;
  if (!ry) return std::real(cinterpolate(x));
  if (length == 1) return ry[0];
  return real_value(periodic(x));
}

std::complex<double> interpolator::cinterpolate(double x) {
  if (length <= 0) return 0.0;
  if (!cy) return rinterpolate(x);
  if (length == 1) return cy[0];
  std::complex<double> z = complex_value(periodic(x));
  // Magnitude and phase were interpolated separately; this turns the pair back into real and
  // imaginary part.
  if (dataType & DATA_POLAR)
    z = z.real() * std::complex<double>(std::cos(z.imag()), std::sin(z.imag()));
  return z;
}

double interpolator::nextAbscissa(double x) const {
  if (length <= 0) return INFINITY;
  const bool periodical = (repeat & REPEAT_YES) && duration > 0.0;
  const double base = periodical ? std::floor(x / duration) * duration : 0.0;
  const double folded = periodical ? x - base : x;
  const double* after = std::upper_bound(rx, rx + length, folded);
  if (after == rx + length) return periodical ? base + duration : INFINITY;
  // The last sample is the first of the next period, so the period's end is reported instead. With
  // abscissae 0, 1, 2, 3, x = 4.5 folds to 1.5 and gives 3 + 2 = 5, while x = 5.5 gives 6.
  if (periodical && !(*after < duration)) return base + duration;
  return base + *after;
}

int interpolator::findIndex(double x) {
  // Written as a negated >= so that NaN also yields index 0.
  if (length <= 0 || !(x >= rx[0])) return 0;
  int lo = 0, hi = length - 1;
  while (lo < hi) {
    // Keeps rx[lo] <= x. The midpoint rounds up because lo = mid must make progress: with lo = 0
    // and hi = 1, rounding down would repeat mid = 0 forever.
    int mid = lo + (hi - lo + 1) / 2;
    if (rx[mid] <= x)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// Agrees with findIndex for ascending abscissae, but visits all samples since it does not stop at
// the first larger one.
int interpolator::findIndex_old(double x) {
  int idx = 0;
  for (int i = 0; i < length; i++)
    if (x >= rx[i]) idx = i;
  return idx;
}

double interpolator::linear(double x, double x1, double x2, double y1, double y2) {
  if (x1 == x2) return (y1 + y2) / 2.0;
  return ((x2 - x) * y1 + (x - x1) * y2) / (x2 - x1);
}

// Segments outside [0, length - 2] are clamped to the nearest one.
double interpolator::rlinear(double x, int i) {
  if (!ry || length < 1) return 0.0;
  // With one sample the clamp below would give segment 0, whose right end rx[1] does not exist.
  if (length == 1) return ry[0];
  i = std::max(0, std::min(i, length - 2));
  return linear(x, rx[i], rx[i + 1], ry[i], ry[i + 1]);
}

std::complex<double> interpolator::clinear(double x, int i) {
  if (!cy || length < 1) return 0.0;
  if (length == 1) return cy[0];
  i = std::max(0, std::min(i, length - 2));
  // The two parts are interpolated independently; in the polar domain they are magnitude and
  // phase.
  double re = linear(x, rx[i], rx[i + 1], cy[i].real(), cy[i + 1].real());
  double im = linear(x, rx[i], rx[i + 1], cy[i].imag(), cy[i + 1].imag());
  return std::complex<double>(re, im);
}

} // namespace tevo
