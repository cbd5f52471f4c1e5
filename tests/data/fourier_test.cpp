// Fourier transforms: the worked values of the data-vector forms, the raw one- and
// multi-dimensional transforms against direct summation, the two-real-sequence transform, round
// trips, and lengths the fast transform cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "data/fourier.h"
#include "data/vector.h"

namespace f = tevo::fourier;
using cplx = std::complex<double>;
using cvec = std::vector<cplx>;

namespace {

const double TWO_PI = 6.283185307179586;

// Within tol relative to the largest value (at least 1): transforms spread rounding evenly over
// all their values, so the error of each one scales with the whole vector.
void expect_values(const cvec& got, const cvec& want, const std::string& what, double tol = 1e-12) {
  // ASSERT_EQ leaves only this helper, which keeps the loop below from indexing past a shorter
  // result; the calling test goes on with its next check.
  ASSERT_EQ(got.size(), want.size()) << what;
  // The floor of 1 keeps the bound usable when everything expected is zero. For {3, 0, 0} the
  // scale is 3, so even the two zeros may be off by 3e-12.
  double scale = 1.0;
  for (cplx z : want) scale = std::max(scale, std::abs(z));
  for (size_t i = 0; i < want.size(); i++)
    EXPECT_LE(std::abs(got[i] - want[i]), tol * scale)
        << what << " at " << i << ": " << got[i] << " vs " << want[i];
}

tevo::vector to_vector(const cvec& values) {
  // The vector is sized up front and then filled by index; set() takes the value first and the
  // index second. Empty input gives a vector of size 0.
  tevo::vector v((int)values.size());
  for (size_t i = 0; i < values.size(); i++) v.set(values[i], (int)i);
  return v;
}

cvec from_vector(const tevo::vector& v) {
  cvec out;
  for (int i = 0; i < v.getSize(); i++) out.push_back(v.get(i));
  return out;
}

// Lays the values out as the raw transforms take them: real and imaginary parts alternate, so
// value k sits at 2k and 2k + 1, and n values need 2n doubles. {1, -i} becomes {1, 0, 0, -1}.
std::vector<double> raw(const cvec& values) {
  std::vector<double> out;
  for (cplx z : values) {
    out.push_back(z.real());
    out.push_back(z.imag());
  }
  return out;
}

cvec from_raw(const std::vector<double>& r) {
  cvec out;
  // Testing i + 1 against the size, rather than i against size - 1, avoids unsigned wrap-around
  // when r is empty.
  for (size_t i = 0; i + 1 < r.size(); i += 2) out.push_back(cplx(r[i], r[i + 1]));
  return out;
}

// Deterministic, irregular test data.
cvec sample(int n, int seed = 1) {
  // The seed shifts the phase of the sine and multiplies the frequency of the cosine, while the
  // ramp of 0.25 per index keeps the real part from repeating.
  cvec out;
  for (int i = 0; i < n; i++)
    out.push_back(cplx(std::sin(0.7 * i + seed) + 0.25 * i, std::cos(1.3 * i * seed) - 0.5));
  return out;
}

// Reference: X_k = sum_j x_j exp(sign * i 2 pi k j / n).
cvec direct(const cvec& x, int sign) {
  // Quadratic in n and unscaled in both directions. The angle is computed from left to right in
  // double, so k * j is never formed as an int. For n = 4 and k = j = 1, sign -1 gives the factor
  // -i.
  int n = (int)x.size();
  cvec out(n);
  for (int k = 0; k < n; k++)
    for (int j = 0; j < n; j++) out[k] += x[j] * std::polar(1.0, sign * TWO_PI * k * j / n);
  return out;
}

} // namespace

TEST(Fourier, VectorFormsWorkedValues) {
  const cplx i(0, 1);
  using op = std::function<tevo::vector(tevo::vector)>;
  // The forward transforms take a direction as second argument; fixing it at 1 gives them the same
  // one-argument shape as the inverses and fftshift, so one table can hold them all.
  op fft = [](tevo::vector v) { return f::fft_1d(v, 1); };
  op dft = [](tevo::vector v) { return f::dft_1d(v, 1); };
  // The fast form pads with zeros to a power of two, at least 2: (1,1,1) becomes (1,1,1,0), whose
  // second value is 1 - i - 1 = -i, and an empty input gives two zeros. The direct form keeps the
  // length. The inverses divide by the length used, so one value 2 - 4i is padded to two and comes
  // back as 1 - 2i twice.
  struct Case {
    const char* what;
    op fn;
    cvec in, want;
  } cases[] = {
      {"fft (0,1,0,0)", fft, {0, 1, 0, 0}, {1, -i, -1.0, i}},
      {"ifft (1,-i,-1,i)", f::ifft_1d, {1, -i, -1.0, i}, {0, 1, 0, 0}},
      {"fft pads (1,1,1)", fft, {1, 1, 1}, {3, -i, 1, i}},
      {"fft of one value", fft, {cplx(2, -3)}, {cplx(2, -3), cplx(2, -3)}},
      {"fft of nothing", fft, {}, {0, 0}},
      {"ifft of one value", f::ifft_1d, {cplx(2, -4)}, {cplx(1, -2), cplx(1, -2)}},
      {"dft (1,1,1)", dft, {1, 1, 1}, {3, 0, 0}},
      {"idft (3,0,0)", f::idft_1d, {3, 0, 0}, {1, 1, 1}},
      {"dft of nothing", dft, {}, {}},
      {"fftshift (0,1,2,3)", f::fftshift, {0, 1, 2, 3}, {2, 3, 0, 1}},
      {"fftshift of two", f::fftshift, {cplx(1, 1), 5}, {5, cplx(1, 1)}},
      {"fftshift odd keeps the last", f::fftshift, {0, 1, 2, 3, 4}, {2, 3, 0, 1, 4}},
      {"fftshift of one", f::fftshift, {7}, {7}},
      {"fftshift of nothing", f::fftshift, {}, {}},
  };
  for (const Case& c : cases) expect_values(from_vector(c.fn(to_vector(c.in))), c.want, c.what);
}

TEST(Fourier, VectorFormsAgreeAndRoundTrip) {
  // Powers of two only, because any other length would be padded by fft_1d but not by dft_1d, and
  // the two results would differ in size.
  for (int n : {2, 4, 16, 128}) {
    cvec x = sample(n);
    std::string at = ", n = " + std::to_string(n);
    cvec fast = from_vector(f::fft_1d(to_vector(x), 1));
    expect_values(fast, from_vector(f::dft_1d(to_vector(x), 1)), "fft = dft" + at, 1e-11);
    expect_values(fast, direct(x, -1), "fft = direct sum" + at, 1e-11);
    expect_values(from_vector(f::ifft_1d(to_vector(fast))), x, "ifft(fft)" + at);
    expect_values(from_vector(f::idft_1d(f::dft_1d(to_vector(x), 1))), x, "idft(dft)" + at);
  }
  // padding: the round trip returns the values followed by the zeros added
  cvec x = sample(5);
  cvec padded = x;
  // Five values are padded to eight, the next power of two; resize() appends complex zeros in the
  // same way.
  padded.resize(8);
  expect_values(from_vector(f::ifft_1d(f::fft_1d(to_vector(x), 1))), padded, "padded round trip");
  expect_values(from_vector(f::idft_1d(f::dft_1d(to_vector(x), 1))), x, "odd-length round trip");
}

TEST(Fourier, RawOneDimension) {
  for (int n : {1, 2, 8, 64, 1024}) {
    cvec x = sample(n, 3);
    // The raw transforms overwrite their argument, so each one gets its own copy of the input.
    std::vector<double> a = raw(x), b = raw(x);
    f::_fft_1d(a.data(), n, 1);
    f::_dft_1d(b.data(), n, 1);
    expect_values(from_raw(a), from_raw(b), "fast = direct, n = " + std::to_string(n), 1e-10);
    expect_values(from_raw(a), direct(x, -1), "forward sign, n = " + std::to_string(n), 1e-10);
    // Works on the spectrum that the forward transform left in a. The raw inverses do not divide
    // by n, unlike the vector forms: for n = 1024 every value returns 1024 times as large.
    f::_ifft_1d(a.data(), n);
    cvec scaled;
    for (cplx z : x) scaled.push_back(z * (double)n);
    expect_values(from_raw(a), scaled, "unscaled round trip, n = " + std::to_string(n), 1e-12);
    f::_idft_1d(b.data(), n);
    expect_values(from_raw(b), scaled, "direct round trip, n = " + std::to_string(n), 1e-10);
  }
}

// Lengths that are not powers of two go to direct summation; lengths below 1 change nothing.
TEST(Fourier, RawLengthsOutsideTheFastTransform) {
  for (int n : {3, 6, 12, 100}) {
    cvec x = sample(n, 2);
    std::vector<double> a = raw(x);
    // Direction -1 stands for the positive exponent, hence the sign +1 in the reference.
    f::_fft_1d(a.data(), n, -1);
    expect_values(from_raw(a), direct(x, +1), "n = " + std::to_string(n), 1e-11);
  }
  std::vector<double> a = raw(sample(4));
  const std::vector<double> before = a;
  f::_fft_1d(a.data(), 0, 1);
  f::_fft_1d(a.data(), -4, 1);
  f::_dft_1d(a.data(), 0, 1);
  f::_fft_1d_2r(a.data(), a.data(), 0);
  // One size of zero makes the whole array empty; the second call below passes the same sizes but
  // a dimension count of zero.
  int nn[2] = {2, 0};
  f::_fft_nd(a.data(), nn, 2, 1);
  f::_fft_nd(a.data(), nn, 0, 1);
  EXPECT_EQ(a, before);
}

TEST(Fourier, RawMultiDimensional) {
  const cplx i(0, 1);
  std::vector<double> a = raw({0, 1, 0, 0});
  int four[1] = {4};
  // For direction 1 the multi-dimensional transform uses the positive exponent, the reverse of
  // _fft_1d: the single 1 at index 1 gives exp(+i 2 pi k / 4), that is 1, i, -1, -i.
  f::_fft_nd(a.data(), four, 1, 1);
  expect_values(from_raw(a), {1, i, -1.0, -i}, "one dimension, opposite sign");

  struct Case {
    std::vector<int> shape;
    int d;
  } cases[] = {{{4, 2}, 1}, {{2, 8}, -1}, {{2, 4, 2}, 1}, {{3, 4}, 1}, {{1, 5}, -1}, {{8}, -1}};
  for (const Case& c : cases) {
    int total = 1;
    for (int s : c.shape) total *= s;
    cvec x = sample(total, 5);
    // reference: the sum over all indices with exponent +i d 2 pi sum_m k_m j_m / n_m
    cvec want(total);
    int dims = (int)c.shape.size();
    for (int k = 0; k < total; k++) {
      for (int j = 0; j < total; j++) {
        double phase = 0.0;
        // Splits the flat indices into one index per dimension, the last dimension varying
        // fastest. In shape {4, 2}, k = 5 gives 5 % 2 = 1 and then 2 % 4 = 2, which is position
        // (2, 1). The phase is summed in whole turns.
        for (int m = dims - 1, kk = k, jj = j; m >= 0; m--) {
          phase += (double)(kk % c.shape[m]) * (jj % c.shape[m]) / c.shape[m];
          kk /= c.shape[m];
          jj /= c.shape[m];
        }
        want[k] += x[j] * std::polar(1.0, c.d * TWO_PI * phase);
      }
    }
    std::vector<double> got = raw(x);
    std::vector<int> nn = c.shape;
    f::_fft_nd(got.data(), nn.data(), dims, c.d);
    std::string what = "shape of " + std::to_string(dims) + " dims, total " + std::to_string(total);
    expect_values(from_raw(got), want, what, 1e-11);
    f::_ifft_nd(got.data(), nn.data(), dims);
    // Only the results that started from d = 1 are compared with the input. They come back
    // multiplied by the product of all sizes, 16 for shape {2, 4, 2}.
    if (c.d == 1) {
      cvec scaled;
      for (cplx z : x) scaled.push_back(z * (double)total);
      expect_values(from_raw(got), scaled, what + " round trip", 1e-11);
    }
  }
}

TEST(Fourier, TwoRealSequences) {
  const cplx i(0, 1);
  std::vector<double> r1 = raw({1, 2, 3, 4}), r2 = raw({1, 0, 0, 0});
  r1[1] = 99.0;  // imaginary parts are ignored
  // Each buffer goes in as a real sequence and comes out holding its own full complex spectrum.
  // The second value of X is 1 - 2i - 3 + 4i = -2 + 2i, and the single 1 in y gives a flat
  // spectrum.
  f::_fft_1d_2r(r1.data(), r2.data(), 4);
  expect_values(from_raw(r1), {10, -2.0 + 2.0 * i, -2, -2.0 - 2.0 * i}, "X");
  expect_values(from_raw(r2), {1, 1, 1, 1}, "Y");
  f::_ifft_1d_2r(r1.data(), r2.data(), 4);
  expect_values(from_raw(r1), {4, 8, 12, 16}, "4x");
  expect_values(from_raw(r2), {4, 0, 0, 0}, "4y");

  for (int n : {1, 2, 16, 5}) {
    cvec x, y;
    // One complex sample supplies two unrelated real sequences, stored with zero imaginary parts.
    for (cplx z : sample(n, 7)) {
      x.push_back(z.real());
      y.push_back(z.imag());
    }
    std::vector<double> a = raw(x), b = raw(y);
    f::_fft_1d_2r(a.data(), b.data(), n);
    expect_values(from_raw(a), direct(x, -1), "X, n = " + std::to_string(n), 1e-11);
    expect_values(from_raw(b), direct(y, -1), "Y, n = " + std::to_string(n), 1e-11);
    f::_ifft_1d_2r(a.data(), b.data(), n);
    // The inputs may be scaled only now, since the forward checks above still needed them as they
    // were.
    for (int k = 0; k < n; k++) {
      x[k] *= (double)n;
      y[k] *= (double)n;
    }
    expect_values(from_raw(a), x, "n x, n = " + std::to_string(n), 1e-11);
    expect_values(from_raw(b), y, "n y, n = " + std::to_string(n), 1e-11);
  }
}
