#include "data/fourier.h"

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "math/real.h"

namespace tevo {
namespace fourier {

namespace {

const double TWO_PI = 6.283185307179586;
const double PI = 3.141592653589793;

bool power_of_two(int n) { return n >= 1 && (n & (n - 1)) == 0; }

// Values i of a line: n values spaced `stride` values apart.
struct line {
  double* data;
  long stride;
  double& re(long i) const { return data[2 * stride * i]; }
  double& im(long i) const { return data[2 * stride * i + 1]; }
};

void bit_reverse(const line& v, long n) {
  long j = 0;
  for (long i = 0; i < n; i++) {
    if (i < j) {
      std::swap(v.re(i), v.re(j));
      std::swap(v.im(i), v.im(j));
    }
    long m = n / 2;
    while (m >= 1 && j >= m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
}

// The butterflies of length L over the values [lo, hi) (whole blocks of L). They multiply by the
// conjugate of the twiddle factor, so d = +1 forms the negative exponent. The offsets q are taken
// in chunks whose factors are kept, so that each block is worked through in one go rather than
// once per offset; the factors come from the same recurrence, offset by offset.
void stage(const line& v, long L, long lo, long hi, int d) {
  const long CHUNK = 32;
  double cr[CHUNK], ci[CHUNK];
  double theta = d * TWO_PI / (double)L;
  double s = tevo::sin(0.5 * theta);
  double wpr = -2.0 * s * s, wpi = tevo::sin(theta);
  double wr = 1.0, wi = 0.0;
  long half = L / 2;
  for (long q0 = 0; q0 < half; q0 += CHUNK) {
    long m = half - q0 < CHUNK ? half - q0 : CHUNK;
    for (long k = 0; k < m; k++) {
      cr[k] = wr;
      ci[k] = wi;
      double w = wr;
      wr = w * wpr - wi * wpi + w;
      wi = wi * wpr + w * wpi + wi;
    }
    for (long block = lo; block < hi; block += L) {
      for (long k = 0; k < m; k++) {
        long a = block + q0 + k, b = a + half;
        double tr = v.re(b) * cr[k] + v.im(b) * ci[k];
        double ti = v.im(b) * cr[k] - v.re(b) * ci[k];
        v.re(b) = v.re(a) - tr;
        v.im(b) = v.im(a) - ti;
        v.re(a) += tr;
        v.im(a) += ti;
      }
    }
  }
}

// Radix-2 decimation in time, in place. A butterfly of length L only combines values of its own
// block of L, so the short lengths run block by block over pieces that stay in cache, and the
// long ones over the whole line; every butterfly sees the same values and factors either way.
void fft_line(double* data, int n, long stride, int d) {
  const long PIECE = 8192;
  line v{data, stride};
  bit_reverse(v, n);
  long piece = n < PIECE ? n : PIECE;
  for (long lo = 0; lo < n; lo += piece)
    for (long L = 2; L <= piece; L *= 2) stage(v, L, lo, lo + piece, d);
  for (long L = 2 * piece; L <= n; L *= 2) stage(v, L, 0, n, d);
}

// A line of any length: the fast transform for powers of two, the direct one otherwise.
void transform_line(double* data, int n, long stride, int d) {
  if (power_of_two(n)) return fft_line(data, n, stride, d);
  line v{data, stride};
  std::vector<double> packed(2 * (std::size_t)n);
  for (long i = 0; i < n; i++) {
    packed[2 * i] = v.re(i);
    packed[2 * i + 1] = v.im(i);
  }
  _dft_1d(packed.data(), n, d);
  for (long i = 0; i < n; i++) {
    v.re(i) = packed[2 * i];
    v.im(i) = packed[2 * i + 1];
  }
}

} // namespace

void _fft_1d(double* data, int n, int d) {
  if (data == nullptr || n < 1) return;
  if (power_of_two(n))
    fft_line(data, n, 1, d);
  else
    _dft_1d(data, n, d);
}

void _ifft_1d(double* data, int n) { _fft_1d(data, n, -1); }

void _dft_1d(double* data, int n, int d) {
  if (data == nullptr || n < 1) return;
  std::vector<double> res(2 * (std::size_t)n, 0.0);
  for (long k = 0; k < n; k++) {
    for (long j = 0; j < n; j++) {
      double phi = TWO_PI * (double)k * (double)j / (double)n;
      double c = tevo::cos(phi), s = tevo::sin(phi);
      res[2 * k] += data[2 * j] * c + data[2 * j + 1] * d * s;
      res[2 * k + 1] += data[2 * j + 1] * c - d * s * data[2 * j];
    }
  }
  for (std::size_t i = 0; i < res.size(); i++) data[i] = res[i];
}

void _idft_1d(double* data, int n) { _dft_1d(data, n, -1); }

// Dimension by dimension, the fastest-varying first; every line along dimension m holds nn[m]
// values spaced `prev` (the product of the faster dimensions) apart.
void _fft_nd(double* data, int* nn, int ndim, int d) {
  if (data == nullptr || nn == nullptr || ndim < 1) return;
  long total = 1;
  for (int m = 0; m < ndim; m++) {
    if (nn[m] < 1) return;
    total *= nn[m];
  }
  long prev = 1;
  for (int m = ndim - 1; m >= 0; m--) {
    long block = prev * nn[m];
    for (long start = 0; start < total; start += block)
      for (long k = 0; k < prev; k++) transform_line(data + 2 * (start + k), nn[m], prev, -d);
    prev = block;
  }
}

void _ifft_nd(double* data, int* nn, int ndim) { _fft_nd(data, nn, ndim, -1); }

void _fft_1d_2r(double* r1, double* r2, int n) {
  if (r1 == nullptr || r2 == nullptr || n < 1) return;
  for (long j = 0; j < n; j++) r1[2 * j + 1] = r2[2 * j];
  _fft_1d(r1, n, 1);
  double z0r = r1[0], z0i = r1[1];
  for (long k = 1; k <= n / 2; k++) {
    long m = n - k;
    double ar = r1[2 * k], ai = r1[2 * k + 1];  // Z_k
    double br = r1[2 * m], bi = -r1[2 * m + 1];  // conj(Z_(n-k))
    double xr = 0.5 * (ar + br), xi = 0.5 * (ai + bi);
    // (Z_k - conj(Z_(n-k))) / 2i
    double yr = 0.5 * (ai - bi), yi = -0.5 * (ar - br);
    r1[2 * k] = xr;
    r1[2 * k + 1] = xi;
    r1[2 * m] = xr;
    r1[2 * m + 1] = -xi;
    r2[2 * k] = yr;
    r2[2 * k + 1] = yi;
    r2[2 * m] = yr;
    r2[2 * m + 1] = -yi;
  }
  r1[0] = z0r;
  r1[1] = 0.0;
  r2[0] = z0i;
  r2[1] = 0.0;
}

void _ifft_1d_2r(double* r1, double* r2, int n) {
  if (r1 == nullptr || r2 == nullptr || n < 1) return;
  for (long j = 0; j < n; j++) {
    double zr = r1[2 * j] - r2[2 * j + 1];
    double zi = r1[2 * j + 1] + r2[2 * j];
    r1[2 * j] = zr;
    r1[2 * j + 1] = zi;
  }
  _fft_1d(r1, n, -1);
  for (long j = 0; j < n; j++) {
    r2[2 * j] = r1[2 * j + 1];
    r2[2 * j + 1] = 0.0;
    r1[2 * j + 1] = 0.0;
  }
}

vector fft_1d(vector v, int d) {
  long size = v.getSize();
  long n = 2;
  while (n < size) n *= 2;
  std::vector<double> raw(2 * (std::size_t)n, 0.0);
  for (long i = 0; i < size; i++) {
    raw[2 * i] = std::real(v.get((int)i));
    raw[2 * i + 1] = std::imag(v.get((int)i));
  }
  _fft_1d(raw.data(), (int)n, d);
  vector res((int)n);
  for (long i = 0; i < n; i++) {
    std::complex<double> z(raw[2 * i], raw[2 * i + 1]);
    res.set(d < 0 ? z / (double)n : z, (int)i);
  }
  return res;
}

vector ifft_1d(vector v) { return fft_1d(v, -1); }

vector dft_1d(vector v, int d) {
  int n = v.getSize();
  vector res(n);
  for (int k = 0; k < n; k++) {
    std::complex<double> z(0.0, 0.0);
    for (int j = 0; j < n; j++) {
      double phi = (-2.0 * d) * PI * k / n * j;
      z += v.get(j) * std::polar(1.0, phi);
    }
    res.set(d < 0 ? z / (double)n : z, k);
  }
  return res;
}

vector idft_1d(vector v) { return dft_1d(v, -1); }

vector fftshift(vector v) {
  int n = v.getSize();
  int h = n / 2;
  vector res(n);
  for (int i = 0; i < h; i++) {
    res.set(v.get(h + i), i);
    res.set(v.get(i), h + i);
  }
  if (n % 2 == 1) res.set(v.get(n - 1), n - 1);
  return res;
}

} // namespace fourier
} // namespace tevo
