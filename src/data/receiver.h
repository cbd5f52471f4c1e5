// The EMI test receiver: from a sampled time signal, the level a receiver would show at each
// frequency of a fixed scan plan, sweeping a second-order band-pass filter of the band's
// resolution bandwidth over the signal's magnitude spectrum. Frequencies and bandwidths are in
// hertz, times in seconds; the levels are in the signal's own unit. The module holds no state.
#ifndef TEVO_RECEIVER_H
#define TEVO_RECEIVER_H

namespace tevo {

class vector;

namespace emi {

// Smallest power of two not below x, at least 1 and at most 2^30.
int nearestbin32(int x);

// Filter shapes, each of centre fc and bandwidth bw evaluated at f: the ideal window
// [fc - bw/2, fc + bw/2), the power response of a second-order band-pass, and a Gaussian.
double f_ideal(double fc, double bw, double f);
double f_2ndorder(double fc, double bw, double f);
double f_gauss(double fc, double bw, double f);

// The receiver on ilength complex samples stored as (real, imaginary) pairs in ida; ilength is a
// power of two and fspan the sampled time window. ida is overwritten. Returns a new vector, owned
// by the caller, of (level, scan frequency) values.
vector* receiver(double* ida, double fspan, int ilength);

// The receiver on a sampled signal: da holds the values, dt their times (real parts); len is the
// minimum transform length (-1 leaves it to the signal). The signal is resampled by cubic spline
// at a power-of-two number of equally spaced instants. Returns a new vector as above.
vector* receiver(vector* da, vector* dt, int len);

} // namespace emi
} // namespace tevo

#endif
