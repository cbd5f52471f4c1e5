// Discrete Fourier transforms: in-place radix-2 fast transforms over raw arrays of complex values
// in one and in several dimensions, the direct O(N^2) transform, the transform of two real
// sequences at once, and the forms over data vectors used by the equation language.
//
// Raw array: n complex values as 2n doubles, real part first (re_0, im_0, re_1, im_1, ...); a
// multi-dimensional array is row-major (the last index varies fastest). Direction d: +1 forward,
// -1 inverse. The one-dimensional transforms compute X_k = sum_j x_j exp(-i d 2 pi k j / n); the
// multi-dimensional one has the opposite sign, exp(+i d 2 pi sum_m k_m j_m / nn[m]). The raw
// transforms never scale; the data-vector inverses divide by the length.
//
// The fast transforms take power-of-two lengths; any other positive length is transformed by
// direct summation instead, with the same result. Lengths below 1 change nothing.
#ifndef TEVO_FOURIER_H
#define TEVO_FOURIER_H

#include "data/vector.h"

namespace tevo {
namespace fourier {

void _fft_1d(double* data, int n, int d = 1);
void _ifft_1d(double* data, int n);
void _dft_1d(double* data, int n, int d = 1);
void _idft_1d(double* data, int n);
void _fft_nd(double* data, int* nn, int ndim, int d = 1);
void _ifft_nd(double* data, int* nn, int ndim);
// Forward transforms of the real parts of r1 and r2 (n values each) by one complex transform:
// the spectra come back in r1 and r2 as full raw arrays.
void _fft_1d_2r(double* r1, double* r2, int n);
// The inverse of _fft_1d_2r, unscaled: the sequences come back multiplied by n, as real parts.
void _ifft_1d_2r(double* r1, double* r2, int n);

// New vector: the transform of v zero-padded to the smallest power of two not below its size
// (at least 2); divided by that length when d < 0.
vector fft_1d(vector v, int d = 1);
vector ifft_1d(vector v);
// New vector of v's length: the direct transform; divided by the length when d < 0.
vector dft_1d(vector v, int d = 1);
vector idft_1d(vector v);
// New vector: the two halves of v exchanged, result[i] = v[h + i] and result[h + i] = v[i] for
// i < h = n/2. Of an odd length the last value v[2h] stays last, so the result is a permutation.
vector fftshift(vector v);

} // namespace fourier
} // namespace tevo

#endif
