// The EMI test receiver: the signal's one-sided magnitude spectrum, weighted by a second-order
// band-pass per scan frequency of a fixed plan. Frequencies in hertz, times in seconds.
//
// A signal the receiver cannot measure (fewer than two samples with times, a time window that is
// not a positive finite length, a record too large to allocate) gives an empty result.
#include "data/receiver.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>

#include "data/fourier.h"
#include "data/interpolator.h"
#include "math/complex.h"
#include "data/vector.h"

namespace tevo {
namespace emi {

namespace {

struct band {
  double start;   // first scan frequency
  double stop;    // last scan frequency, included
  double step;
  double bandwidth;   // resolution bandwidth; 0 ends the plan
};

constexpr band plan[] = {
    {200.0, 150e3, 200.0, 200.0},
    {150e3, 30e6, 9e3, 9e3},
    {30e6, 1e9, 120e3, 120e3},
    {0.0, 0.0, 0.0, 0.0},
};

// 10^-2.5 * 10^-6, weighted by the square root of the bandwidth
constexpr double kNoiseFloor = 3.162277660168379e-9;

constexpr int kMaxBins = 1 << 30;

// The level at scan frequency f, or false when the filter lies outside the nb magnitudes.
bool level(const double* mag, int nb, double fres, double f, double bw, double& out) {
  double fl = f - bw / 2, fh = f + bw / 2;
  if (fh < fres) return false;
  // compared as reals first: a tiny resolution must not overflow the bin index
  double il = std::floor(fl / fres), ih = std::floor(fh / fres);
  if (!(ih >= 0 && il < nb - 1)) return false;
  int lo = il < 0 ? 0 : static_cast<int>(il);
  int hi = ih > nb - 1 ? nb - 1 : static_cast<int>(ih);
  double sum = 0.0;
  for (int k = lo; k < hi; k++) sum += f_2ndorder(f, bw, k * fres) * mag[k];
  out = sum + kNoiseFloor * std::sqrt(bw);
  return true;
}

} // namespace

int nearestbin32(int x) {
  if (x >= kMaxBins) return kMaxBins;
  int n = 1;
  while (n < x) n <<= 1;
  return n;
}

double f_ideal(double fc, double bw, double f) {
  return (f >= fc - bw / 2 && f < fc + bw / 2) ? 1.0 : 0.0;
}

double f_2ndorder(double fc, double bw, double f) {
  double q = fc / bw, x = f / fc;
  std::complex<double> jxq(0.0, x / q);
  return tevo::norm(jxq / (1.0 - x * x + jxq));
}

double f_gauss(double fc, double bw, double f) {
  return std::exp(std::log(0.5) * (f - fc) * (f - fc) / (bw * bw));
}

vector* receiver(double* ida, double fspan, int ilength) {
  vector* result = new vector();
  if (!ida || ilength < 1 || !(fspan > 0) || !std::isfinite(fspan)) return result;
  fourier::_fft_1d(ida, ilength, 1);
  // one-sided amplitudes: bins 1 to ilength/2 - 1 carry half of each sine's amplitude
  double half = static_cast<double>(ilength / 2);
  for (int i = 2; i < ilength; i++) ida[i] /= half;

  double fres = 1.0 / fspan;
  int nb = ilength / 2;
  for (int k = 0; k < nb; k++) ida[k] = std::hypot(ida[2 * k], ida[2 * k + 1]);

  for (const band* b = plan; b->bandwidth != 0.0; b++) {
    for (double f = b->start; f <= b->stop; f += b->step) {
      double l;
      if (level(ida, nb, fres, f, b->bandwidth, l)) result->add(std::complex<double>(l, f));
    }
  }
  return result;
}

vector* receiver(vector* da, vector* dt, int len) {
  // the time vector is read at the signal's positions only as far as it reaches
  int n = (da && dt) ? std::min(da->getSize(), dt->getSize()) : 0;
  if (n < 2) return new vector();
  if (len < n) len = n;
  int N = nearestbin32(len);
  double t0 = std::real(dt->get(0)), t1 = std::real(dt->get(n - 1));

  double* ida = new (std::nothrow) double[2 * static_cast<size_t>(N)];
  if (!ida) return new vector();
  {
    interpolator inter;
    inter.rvectors(da, dt);
    inter.prepare(INTERPOL_CUBIC, REPEAT_NO, DATA_RECTANGULAR);
    for (int i = 0; i < N; i++) {
      ida[2 * i] = inter.rinterpolate(t0 + i * (t1 - t0) / (N - 1));
      ida[2 * i + 1] = 0.0;
    }
  }
  vector* result = receiver(ida, t1 - t0, N);
  delete[] ida;
  return result;
}

} // namespace emi
} // namespace tevo
