// Dense complex matrix: storage, arithmetic, element-wise functions, determinant, inverse and
// powers; the network-parameter conversions follow in the second half. Conventions in matrix.h.
#include "data/matrix.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "data/logging.h"
#include "math/real.h"
#include "util/cnumber.h"
#include "data/vector.h"

namespace tevo {

using cplx = std::complex<double>;

namespace {

// Marks a result that does not exist, such as the inverse of a singular matrix, so that it spreads
// through later arithmetic instead of passing for a number.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Above this exponent pow squares and multiplies instead of multiplying |n| - 1 times, so that a
// huge exponent from an equation cannot keep the engine busy for hours.
const long long DIRECT_POWER_LIMIT = 64;

// Both factors are widened before multiplying, since 50000 x 50000 already exceeds a 32-bit int. A
// zero or negative dimension counts as no elements, which matches the null data pointer of such a
// matrix and keeps the element loops from running.
std::size_t count(int rows, int cols) {
  return rows > 0 && cols > 0 ? (std::size_t)rows * (std::size_t)cols : 0;
}

// Squared magnitude, +infinity when a part is infinite.
double sqmag(cplx z) {
  // Tested first because an infinite part next to a NaN part would otherwise sum to NaN.
  if (std::isinf(z.real()) || std::isinf(z.imag())) return std::numeric_limits<double>::infinity();
  return z.real() * z.real() + z.imag() * z.imag();
}

// hypot avoids squaring the parts directly: an element of 1e-200 would square to 0, and pivotRow
// would then take it for a missing pivot.
double magnitude(cplx z) { return std::hypot(z.real(), z.imag()); }

bool isZero(cplx z) { return z.real() == 0.0 && z.imag() == 0.0; }

matrix filled(int rows, int cols, cplx z) {
  matrix m(rows, cols);
  cplx* d = m.getData();
  for (std::size_t k = 0; k < count(rows, cols); k++) d[k] = z;
  return m;
}

// Element k of the result is f(element k of a).
template <typename F> matrix map(const matrix& a, F f) {
  matrix m(a.getRows(), a.getCols());
  const cplx* s = a.getData();
  cplx* d = m.getData();
  for (std::size_t k = 0; k < count(a.getRows(), a.getCols()); k++) d[k] = f(s[k]);
  return m;
}

// Element k of the result is f(element k of a, element k of b); b has a's shape.
template <typename F> matrix zip(const matrix& a, const matrix& b, F f) {
  // The loop length comes from a alone, so callers have to compare the shapes before calling.
  matrix m(a.getRows(), a.getCols());
  const cplx* s = a.getData();
  const cplx* t = b.getData();
  cplx* d = m.getData();
  for (std::size_t k = 0; k < count(a.getRows(), a.getCols()); k++) d[k] = f(s[k], t[k]);
  return m;
}

// The row from i on whose element in column i has the strictly largest magnitude (the first of
// equal ones); -1 when there is none above 0.
int pivotRow(const matrix& b, int i) {
  // NaN fails the comparison below and is therefore not chosen. A column of zeros and NaNs returns
  // -1 just like a column of zeros; detGauss tells the two apart with nanBelow.
  double maxPivot = 0.0;
  int pivot = -1;
  for (int r = i; r < b.getRows(); r++) {
    double m = magnitude(b(r, i));
    if (m > maxPivot) {
      maxPivot = m;
      pivot = r;
    }
  }
  return pivot;
}

bool nanBelow(const matrix& b, int i) {
  for (int r = i; r < b.getRows(); r++)
    if (std::isnan(b(r, i).real()) || std::isnan(b(r, i).imag())) return true;
  return false;
}

// The matrix without row u and column v.
matrix minorOf(const matrix& a, int u, int v) {
  // mr and mc advance only past entries that are kept. Dropping row 0 and column 1 of a 3x3 matrix
  // moves (1, 0) and (1, 2) to (0, 0) and (0, 1). A 1x1 matrix leaves an empty one, whose
  // determinant detLaplace takes as 1.
  matrix m(a.getRows() - 1, a.getCols() - 1);
  for (int r = 0, mr = 0; r < a.getRows(); r++) {
    if (r == u) continue;
    for (int c = 0, mc = 0; c < a.getCols(); c++)
      if (c != v) m(mr, mc++) = a(r, c);
    mr++;
  }
  return m;
}

} // namespace

// Reports a failed condition and returns it; nothing is thrown or aborted. The caller must branch
// on the result and supply its own fallback, in this code mostly a zero matrix. The message goes
// to the error stream and is dropped when none is set.
bool matrixRequire(bool ok, const char* operation, const char* condition) {
  if (!ok) logprint(0, "ERROR: %s: requirement `%s' failed\n", operation, condition);
  return ok;
}

matrix::matrix() : cols(0), rows(0), data(nullptr) {}

matrix::matrix(int n) : matrix(n, n) {}

matrix::matrix(int r, int c) : cols(c), rows(r), data(nullptr) {
  // The trailing () zeroes the elements. eye, diagonal and the fallback results fill in only part
  // of a matrix or nothing, and rely on this.
  if (count(r, c) > 0) data = new cplx[count(r, c)]();
}

// Allocates an array of its own through the sized constructor, then copies the elements, so the
// two matrices share no storage.
matrix::matrix(const matrix& o) : matrix(o.rows, o.cols) {
  for (std::size_t k = 0; k < count(rows, cols); k++) data[k] = o.data[k];
}

matrix& matrix::operator=(const matrix& o) {
  // Without this test a self-assignment would free the elements before copying them.
  if (this == &o) return *this;
  delete[] data;
  // Cleared before the allocation: if new throws, the destructor then does not free the old array
  // a second time.
  data = nullptr;
  rows = o.rows;
  cols = o.cols;
  if (count(rows, cols) > 0) data = new cplx[count(rows, cols)];
  for (std::size_t k = 0; k < count(rows, cols); k++) data[k] = o.data[k];
  return *this;
}

matrix::~matrix() { delete[] data; }

void matrix::print() const {
  util::c_locale_scope scope;
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < cols; c++) std::fprintf(stderr, "%+.2e,%+.2e ", get(r, c).real(), get(r, c).imag());
    std::fprintf(stderr, "\n");
  }
}

void matrix::exchangeRows(int r1, int r2) {
  if (!matrixRequire(r1 >= 0 && r2 >= 0 && r1 < rows && r2 < rows, "exchangeRows",
                     "r1 >= 0 && r2 >= 0 && r1 < rows && r2 < rows"))
    return;
  for (int c = 0; c < cols; c++) std::swap((*this)(r1, c), (*this)(r2, c));
}

void matrix::exchangeCols(int c1, int c2) {
  if (!matrixRequire(c1 >= 0 && c2 >= 0 && c1 < cols && c2 < cols, "exchangeCols",
                     "c1 >= 0 && c2 >= 0 && c1 < cols && c2 < cols"))
    return;
  for (int r = 0; r < rows; r++) std::swap((*this)(r, c1), (*this)(r, c2));
}

// Changes this matrix in place but returns a copy of it, so a further operation chained onto the
// result acts on the copy. With a shape mismatch the matrix stays as it was.
matrix matrix::operator+=(const matrix& a) {
  if (matrixRequire(a.getRows() == rows && a.getCols() == cols, "operator+=",
                    "a.getRows () == rows && a.getCols () == cols"))
    for (std::size_t k = 0; k < count(rows, cols); k++) data[k] += a.data[k];
  return *this;
}

matrix matrix::operator-=(const matrix& a) {
  if (matrixRequire(a.getRows() == rows && a.getCols() == cols, "operator-=",
                    "a.getRows () == rows && a.getCols () == cols"))
    for (std::size_t k = 0; k < count(rows, cols); k++) data[k] -= a.data[k];
  return *this;
}

matrix matrix::operator-() const {
  return map(*this, [](cplx z) { return -z; });
}

matrix operator+(const matrix& a, const matrix& b) {
  // A mismatch is logged and gives zeros in the shape of a, so the caller goes on with a valid
  // matrix that holds no sum.
  if (!matrixRequire(a.getRows() == b.getRows() && a.getCols() == b.getCols(), "operator+",
                     "a.getRows () == b.getRows () && a.getCols () == b.getCols ()"))
    return matrix(a.getRows(), a.getCols());
  return zip(a, b, [](cplx x, cplx y) { return x + y; });
}

matrix operator-(const matrix& a, const matrix& b) {
  if (!matrixRequire(a.getRows() == b.getRows() && a.getCols() == b.getCols(), "operator-",
                     "a.getRows () == b.getRows () && a.getCols () == b.getCols ()"))
    return matrix(a.getRows(), a.getCols());
  return zip(a, b, [](cplx x, cplx y) { return x - y; });
}

matrix operator*(const matrix& a, const matrix& b) {
  // The product is built in a separate matrix, which makes statements such as res = res * b work.
  // The result has the rows of a and the columns of b even when the inner sizes disagree; it is
  // then zero.
  matrix res(a.getRows(), b.getCols());
  if (!matrixRequire(a.getCols() == b.getRows(), "operator*", "a.getCols () == b.getRows ()")) return res;
  for (int i = 0; i < a.getRows(); i++)
    for (int j = 0; j < b.getCols(); j++) {
      cplx z = 0.0;
      for (int k = 0; k < a.getCols(); k++) z += a(i, k) * b(k, j);
      res(i, j) = z;
    }
  return res;
}

matrix operator*(const matrix& a, cplx z) {
  return map(a, [z](cplx x) { return x * z; });
}
matrix operator*(cplx z, const matrix& a) { return a * z; }
// A real factor scales the two parts separately, without the cross terms of a complex product.
matrix operator*(const matrix& a, double d) {
  return map(a, [d](cplx x) { return cplx(x.real() * d, x.imag() * d); });
}
matrix operator*(double d, const matrix& a) { return a * d; }

matrix operator/(const matrix& a, cplx z) {
  return map(a, [z](cplx x) { return x / z; });
}
matrix operator/(const matrix& a, double d) {
  return map(a, [d](cplx x) { return cplx(x.real() / d, x.imag() / d); });
}

// Adds the scalar to every element, not just to the diagonal. Formulas that mean the identity
// therefore have to write eye(n) + a, as the noise conversions below do.
matrix operator+(const matrix& a, cplx z) {
  return map(a, [z](cplx x) { return x + z; });
}
matrix operator+(cplx z, const matrix& a) { return a + z; }
matrix operator+(const matrix& a, double d) {
  return map(a, [d](cplx x) { return cplx(x.real() + d, x.imag()); });
}
matrix operator+(double d, const matrix& a) { return a + d; }
matrix operator-(const matrix& a, cplx z) { return a + (-z); }
matrix operator-(const matrix& a, double d) { return a + (-d); }
// Written as a negation plus a sum, since the scalar is again applied to each element.
matrix operator-(cplx z, const matrix& a) { return -a + z; }
matrix operator-(double d, const matrix& a) { return -a + d; }

matrix conj(const matrix& a) {
  return map(a, [](cplx z) { return std::conj(z); });
}
matrix real(const matrix& a) {
  return map(a, [](cplx z) { return cplx(z.real(), 0.0); });
}
// The imaginary part moves into the real part of the result, whose own imaginary part is 0.
matrix imag(const matrix& a) {
  return map(a, [](cplx z) { return cplx(z.imag(), 0.0); });
}
matrix abs(const matrix& a) {
  return map(a, [](cplx z) { return cplx(magnitude(z), 0.0); });
}
// Angles are in radians between -pi and pi; rad2deg converts them.
matrix arg(const matrix& a) {
  return map(a, [](cplx z) { return cplx(std::atan2(z.imag(), z.real()), 0.0); });
}
matrix dB(const matrix& a) {
  return map(a, [](cplx z) { return cplx(10.0 * std::log10(sqmag(z)), 0.0); });
}
// Works on the real part, where arg puts its angles; an imaginary part is discarded.
matrix rad2deg(const matrix& a) {
  return map(a, [](cplx z) { return cplx(rad2deg(z.real()), 0.0); });
}
matrix deg2rad(const matrix& a) {
  return map(a, [](cplx z) { return cplx(deg2rad(z.real()), 0.0); });
}

matrix transpose(const matrix& a) {
  matrix res(a.getCols(), a.getRows());
  for (int r = 0; r < a.getRows(); r++)
    for (int c = 0; c < a.getCols(); c++) res(c, r) = a(r, c);
  return res;
}

matrix adjoint(const matrix& a) { return transpose(conj(a)); }

// This is the matrix product of a with itself, not the square of each element, so a must be
// square.
matrix sqr(const matrix& a) { return a * a; }

// A rectangular result has ones from (0, 0) down to the end of the shorter side.
matrix eye(int rows, int cols) {
  matrix res(rows, cols);
  for (int i = 0; i < rows && i < cols; i++) res(i, i) = 1.0;
  return res;
}

matrix eye(int n) { return eye(n, n); }

matrix diagonal(const vector& v) {
  matrix res(v.getSize());
  for (int i = 0; i < v.getSize(); i++) res(i, i) = v.get(i);
  return res;
}

matrix pow(const matrix& a, int n) {
  // Exponent 0 returns before the other tests, so it gives the identity even for a singular or
  // rectangular matrix.
  if (n == 0) return eye(a.getRows(), a.getCols());
  // Widened before negating, because the negative of the smallest int does not fit in an int.
  long long k = n < 0 ? -(long long)n : (long long)n;
  // Exponent 1 needs no product and so accepts any shape; for -1 the size check is left to
  // inverse.
  if (k >= 2 && !matrixRequire(a.getRows() == a.getCols(), "pow", "a.getCols () == b.getRows ()"))
    return matrix(a.getRows(), a.getCols());
  matrix b = n < 0 ? inverse(a) : a;
  if (k <= DIRECT_POWER_LIMIT) {
    matrix res = b;
    for (long long i = 1; i < k; i++) res = res * b;
    return res;
  }
  // Square and multiply: b runs through the powers 1, 2, 4, ... of the base, and res collects
  // those whose bit is set in k. Exponent 100 = 64 + 32 + 4 takes 6 squarings and 3 products into
  // res instead of 99 products.
  matrix res = eye(b.getRows());
  for (; k > 0; k >>= 1) {
    if (k & 1) res = res * b;
    // Skipped on the last bit, where the squared matrix would no longer be used.
    if (k > 1) b = b * b;
  }
  return res;
}

cplx det(const matrix& a) { return detGauss(a); }

// Reduces a copy to upper triangular form with row pivoting and multiplies the diagonal. For rows
// (0, 2) and (3, 4) the rows are swapped, d becomes -1, and the result is -1 * 3 * 2 = -6.
cplx detGauss(const matrix& a) {
  if (!matrixRequire(a.getRows() == a.getCols(), "detGauss", "a.getRows () == a.getCols ()")) return 0.0;
  int n = a.getCols();
  // The empty product: an empty matrix has determinant 1.
  if (n <= 0) return 1.0;
  if (n == 1) return a(0, 0);
  matrix b = a;
  cplx d = 1.0;
  for (int i = 0; i < n; i++) {
    int p = pivotRow(b, i);
    // Without a pivot the column is zero from row i down and the determinant is 0, unless a NaN
    // was passed over, which has to show in the result.
    if (p < 0) return nanBelow(b, i) ? cplx(NaN, NaN) : cplx(0.0);
    if (p != i) {
      b.exchangeRows(i, p);
      // Exchanging two rows reverses the sign of the determinant.
      d = -d;
    }
    for (int j = i + 1; j < n; j++) {
      cplx f = b(j, i) / b(i, i);
      // Starts right of the pivot column. The entries below the pivot keep their old values, which
      // is harmless since neither later pivot searches nor the final product read them.
      for (int k = i + 1; k < n; k++) b(j, k) = b(j, k) - f * b(i, k);
    }
  }
  for (int i = 0; i < n; i++) d = d * b(i, i);
  return d;
}

// Expands along row 0, with cofactor calling back here on a matrix one smaller until size 1 or 0
// is reached. The work grows with the factorial of n, so it suits small matrices.
cplx detLaplace(const matrix& a) {
  if (!matrixRequire(a.getRows() == a.getCols(), "detLaplace", "a.getRows () == a.getCols ()")) return 0.0;
  int n = a.getRows();
  if (n == 1) return a(0, 0);
  if (n <= 0) return 1.0;
  cplx res = 0.0;
  for (int i = 0; i < n; i++) res += a(0, i) * cofactor(a, 0, i);
  return res;
}

cplx cofactor(const matrix& a, int u, int v) {
  if (!matrixRequire(a.getRows() == a.getCols(), "cofactor", "a.getRows () == a.getCols ()") ||
      !matrixRequire(u >= 0 && u < a.getRows() && v >= 0 && v < a.getCols(), "cofactor",
                     "u >= 0 && u < a.getRows () && v >= 0 && v < a.getCols ()"))
    return 0.0;
  cplx d = detLaplace(minorOf(a, u, v));
  // Signs alternate like a chessboard: positions with an odd index sum are negated.
  return (u + v) % 2 ? -d : d;
}

matrix inverse(const matrix& a) { return inverseGaussJordan(a); }

// Applies the same row operations to b and to an identity matrix e; once b has become the
// identity, e is the inverse. A wrong shape gives zeros and a logged message, whereas a column
// without a usable pivot gives a matrix full of NaN and no message.
matrix inverseGaussJordan(const matrix& a) {
  if (!matrixRequire(a.getRows() == a.getCols(), "inverseGaussJordan", "a.getRows () == a.getCols ()"))
    return matrix(a.getRows(), a.getCols());
  int n = a.getCols();
  matrix b = a;
  matrix e = eye(n);
  for (int i = 0; i < n; i++) {
    int p = pivotRow(b, i);
    if (p < 0) return filled(n, n, cplx(NaN, NaN));
    if (p != i) {
      b.exchangeRows(i, p);
      e.exchangeRows(i, p);
    }
    // Held in a copy because the loop overwrites b(i, i) with 1 when k reaches i.
    cplx f = b(i, i);
    for (int k = 0; k < n; k++) {
      b(i, k) /= f;
      e(i, k) /= f;
    }
    // Clears the column above the pivot as well as below, unlike detGauss, so no back substitution
    // is needed afterwards.
    for (int j = 0; j < n; j++) {
      if (j == i) continue;
      // Copied for the same reason: the loop changes b(j, i) itself before the row is finished.
      f = b(j, i);
      for (int k = 0; k < n; k++) {
        b(j, k) -= f * b(i, k);
        e(j, k) -= f * e(i, k);
      }
    }
  }
  return e;
}

matrix inverseLaplace(const matrix& a) {
  if (!matrixRequire(a.getRows() == a.getCols(), "inverseLaplace", "a.getRows () == a.getCols ()"))
    return matrix(a.getRows(), a.getCols());
  cplx d = detLaplace(a);
  int n = a.getRows();
  // Catches an exactly zero determinant; a merely tiny one is still divided by.
  if (isZero(d)) return filled(n, n, cplx(NaN, NaN));
  matrix res(n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) res(i, j) = cofactor(a, j, i) / d;
  return res;
}

// ---- N-port conversions. Port i is row and column i; references are in ohms. ----

namespace {

// The square matrix with f(i) at (i, i).
template <typename F> matrix diagonalOf(int n, F f) {
  matrix m(n);
  for (int i = 0; i < n; i++) m(i, i) = f(i);
  return m;
}

// G: sqrt(Re(1 / z0[i])) on the diagonal, as a complex root (imaginary for a negative real part).
matrix rootConductance(const vector& z0) {
  // For 50 ohm this is sqrt(0.02), about 0.141. A purely imaginary reference gives 0 on the
  // diagonal, and the inverse of G in the conversions is then all NaN.
  return diagonalOf(z0.getSize(), [&z0](int i) { return std::sqrt(cplx((1.0 / z0.get(i)).real(), 0.0)); });
}

// n copies of z; a matrix with a negative count gets none (its size test then fails).
vector repeated(int n, cplx z) { return vector(n > 0 ? n : 0, z); }

} // namespace

// Re-expresses s, measured against zref, for the references z0. A one-port with s = 0, zref = 50
// and z0 = 100 has r = 50 / 150 = 1/3 and gives -1/3, the reflection of 50 ohm seen from 100 ohm.
matrix stos(const matrix& s, const vector& zref, const vector& z0) {
  int d = s.getRows();
  if (!matrixRequire(d == s.getCols() && d == z0.getSize() && d == zref.getSize(), "stos",
                     "d == s.getCols () && d == z0.getSize () && d == zref.getSize ()"))
    return matrix(s.getRows(), s.getCols());
  matrix e = eye(d);
  matrix r = diagonalOf(d, [&](int i) { return (z0.get(i) - zref.get(i)) / (z0.get(i) + zref.get(i)); });
  // The factor 2 zref makes the wave scaling right when the references differ from port to port
  // (renormalising to the same references then returns s); for equal references it cancels.
  matrix a = diagonalOf(d, [&](int i) {
    return 2.0 * zref.get(i) * std::sqrt(z0.get(i) / zref.get(i)) / (z0.get(i) + zref.get(i));
  });
  // Matrix products do not commute, so the order of factors has to stay as it is. With equal
  // references r is 0 and a is the identity, leaving s.
  matrix p = inverse(a) * (s - r);
  matrix q = inverse(e - r * s);
  return (p * q) * a;
}

// The vectors take their length from s, so for the scalar forms the size test can fail only on a
// matrix that is not square.
matrix stos(const matrix& s, cplx zref, cplx z0) {
  return stos(s, repeated(s.getRows(), zref), repeated(s.getRows(), z0));
}

matrix stos(const matrix& s, double zref, double z0) { return stos(s, cplx(zref, 0.0), cplx(z0, 0.0)); }

matrix stos(const matrix& s, const vector& zref, cplx z0) { return stos(s, zref, repeated(zref.getSize(), z0)); }

matrix stos(const matrix& s, cplx zref, const vector& z0) { return stos(s, repeated(z0.getSize(), zref), z0); }

matrix stoz(const matrix& s, const vector& z0) {
  int d = s.getRows();
  if (!matrixRequire(d == s.getCols() && d == z0.getSize(), "stoz", "d == s.getCols () && d == z0.getSize ()"))
    return matrix(s.getRows(), s.getCols());
  matrix e = eye(d);
  matrix zd = diagonal(z0);
  matrix g = rootConductance(z0);
  // For one port with s = 1/3 and z0 = 50 this is 66.7 / (2/3) = 100 ohm. When e - s is singular,
  // as for an open port with s = 1, no impedance matrix exists and the result is NaN throughout.
  return ((inverse(g) * inverse(e - s)) * (s * zd + zd)) * g;
}

matrix stoz(const matrix& s, cplx z0) { return stoz(s, repeated(s.getRows(), z0)); }

matrix ztos(const matrix& z, const vector& z0) {
  int d = z.getRows();
  if (!matrixRequire(d == z.getCols() && d == z0.getSize(), "ztos", "d == z.getCols () && d == z0.getSize ()"))
    return matrix(z.getRows(), z.getCols());
  matrix zd = diagonal(z0);
  matrix g = rootConductance(z0);
  // Undoes stoz with the same references: 100 ohm against 50 gives 50 / 150 = 1/3.
  return ((g * (z - zd)) * inverse(z + zd)) * inverse(g);
}

matrix ztos(const matrix& z, cplx z0) { return ztos(z, repeated(z.getRows(), z0)); }

matrix stoy(const matrix& s, const vector& z0) {
  int d = s.getRows();
  if (!matrixRequire(d == s.getCols() && d == z0.getSize(), "stoy", "d == s.getCols () && d == z0.getSize ()"))
    return matrix(s.getRows(), s.getCols());
  matrix e = eye(d);
  matrix zd = diagonal(z0);
  matrix g = rootConductance(z0);
  // Computed straight from s rather than by inverting stoz, so an open port, s = 1, gives
  // admittance 0 although it has no impedance.
  return ((inverse(g) * inverse(s * zd + zd)) * (e - s)) * g;
}

matrix stoy(const matrix& s, cplx z0) { return stoy(s, repeated(s.getRows(), z0)); }

matrix ytos(const matrix& y, const vector& z0) {
  int d = y.getRows();
  if (!matrixRequire(d == y.getCols() && d == z0.getSize(), "ytos", "d == y.getCols () && d == z0.getSize ()"))
    return matrix(y.getRows(), y.getCols());
  matrix e = eye(d);
  matrix zd = diagonal(z0);
  matrix g = rootConductance(z0);
  // Needs no impedance matrix either: y = 0 gives s = 1, and y = 0.01 at 50 ohm gives 0.5 / 1.5 =
  // 1/3.
  return ((g * (e - zd * y)) * inverse(e + zd * y)) * inverse(g);
}

matrix ytos(const matrix& y, cplx z0) { return ytos(y, repeated(y.getRows(), z0)); }

matrix ztoy(const matrix& z) {
  if (!matrixRequire(z.getRows() == z.getCols(), "ztoy", "z.getRows () == z.getCols ()"))
    return matrix(z.getRows(), z.getCols());
  // A singular matrix comes back as NaN throughout, from inverseGaussJordan.
  return inverse(z);
}

matrix ytoz(const matrix& y) {
  if (!matrixRequire(y.getRows() == y.getCols(), "ytoz", "y.getRows () == y.getCols ()"))
    return matrix(y.getRows(), y.getCols());
  return inverse(y);
}

// ---- Two-port conversions: only the leading 2x2 block is read. ----

namespace {

// The four entries of a two-port matrix, numbered from 1 as in the usual formulas; delta is their
// determinant.
struct block {
  cplx x11, x12, x21, x22;
  cplx delta() const { return x11 * x22 - x12 * x21; }
};

// Reads up to (1, 1) without a check, so the size has to be tested before.
block leading(const matrix& m) { return {m(0, 0), m(0, 1), m(1, 0), m(1, 1)}; }

matrix two(cplx x11, cplx x12, cplx x21, cplx x22) {
  matrix m(2);
  m.set(0, 0, x11);
  m.set(0, 1, x12);
  m.set(1, 0, x21);
  m.set(1, 1, x22);
  return m;
}

// Larger matrices pass too; what lies outside the leading block is then ignored by the functions
// that read it through leading.
bool twoPortSize(const matrix& m, const char* operation, const char* condition) {
  return matrixRequire(m.getRows() >= 2 && m.getCols() >= 2, operation, condition);
}

// sqrt(|Re z1 Re z2|).
double rootResistance(cplx z1, cplx z2) { return std::sqrt(std::fabs(z1.real() * z2.real())); }

} // namespace

matrix stoa(const matrix& m, cplx z1, cplx z2) {
  if (!twoPortSize(m, "stoa", "s.getRows () >= 2 && s.getCols () >= 2")) return matrix(2);
  block s = leading(m);
  cplx ds = s.delta(), c1 = std::conj(z1), c2 = std::conj(z2);
  // s.x21 is a factor of the common divisor: a network without forward transmission has no chain
  // form, and its entries come out non-finite. A matched through connection at 50 ohm has ds = -1
  // and n = 100, and yields the identity.
  cplx n = s.x21 * 2.0 * rootResistance(z1, z2);
  return two((c1 + z1 * s.x11 - c1 * s.x22 - z1 * ds) / n,
             (c1 * c2 + z1 * c2 * s.x11 + c1 * z2 * s.x22 + z1 * z2 * ds) / n,
             (1.0 - s.x11 - s.x22 + ds) / n,
             (c2 - c2 * s.x11 + z2 * s.x22 - z2 * ds) / n);
}

matrix atos(const matrix& m, cplx z1, cplx z2) {
  if (!twoPortSize(m, "atos", "a.getRows () >= 2 && a.getCols () >= 2")) return matrix(2);
  block a = leading(m);
  cplx c1 = std::conj(z1), c2 = std::conj(z2);
  double r = rootResistance(z1, z2);
  cplx n = a.x11 * z2 + a.x12 + a.x21 * z1 * z2 + a.x22 * z1;
  // The two transmission entries differ only by the factor delta, so a chain matrix with
  // determinant 1 gives s12 = s21.
  return two((a.x11 * z2 + a.x12 - a.x21 * c1 * z2 - a.x22 * c1) / n,
             a.delta() * 2.0 * r / n,
             2.0 * r / n,
             (a.x22 * z1 - a.x11 * c2 + a.x12 - a.x21 * z1 * c2) / n);
}

matrix stoh(const matrix& m, cplx z1, cplx z2) {
  if (!twoPortSize(m, "stoh", "s.getRows () >= 2 && s.getCols () >= 2")) return matrix(2);
  block s = leading(m);
  // For a matched through connection n = 1 + 1 = 2, giving h11 = h22 = 0, h12 = 1 and h21 = -1.
  // The minus sign comes from counting both port currents as flowing into the network.
  cplx n = (1.0 - s.x11) * (1.0 + s.x22) + s.x12 * s.x21;
  return two(((1.0 + s.x11) * (1.0 + s.x22) - s.x12 * s.x21) * z1 / n,
             2.0 * s.x12 / n,
             -2.0 * s.x21 / n,
             ((1.0 - s.x11) * (1.0 - s.x22) - s.x12 * s.x21) / z2 / n);
}

matrix htos(const matrix& m, cplx z1, cplx z2) {
  if (!twoPortSize(m, "htos", "h.getRows () >= 2 && h.getCols () >= 2")) return matrix(2);
  block h = leading(m);
  // Each port is normalised by its own reference: h11 is an impedance and is divided by z1, h22 is
  // an admittance and is multiplied by z2.
  cplx n = (h.x11 / z1 + 1.0) * (1.0 + z2 * h.x22) - h.x12 * h.x21;
  return two(((h.x11 / z1 - 1.0) * (1.0 + z2 * h.x22) - h.x12 * h.x21) / n,
             2.0 * h.x12 / n,
             -2.0 * h.x21 / n,
             ((h.x11 / z1 + 1.0) * (1.0 - z2 * h.x22) + h.x12 * h.x21) / n);
}

matrix stog(const matrix& m, cplx z1, cplx z2) {
  if (!twoPortSize(m, "stog", "s.getRows () >= 2 && s.getCols () >= 2")) return matrix(2);
  block s = leading(m);
  // Mirrors stoh with the roles of the ports exchanged: the signs of s11 and s22 swap in the
  // divisor, and the minus sign moves to the entry built from s12.
  cplx n = (1.0 + s.x11) * (1.0 - s.x22) + s.x12 * s.x21;
  return two(((1.0 - s.x11) * (1.0 - s.x22) - s.x12 * s.x21) / z1 / n,
             -2.0 * s.x12 / n,
             2.0 * s.x21 / n,
             ((1.0 + s.x11) * (1.0 + s.x22) - s.x12 * s.x21) * z2 / n);
}

matrix gtos(const matrix& m, cplx z1, cplx z2) {
  if (!twoPortSize(m, "gtos", "g.getRows () >= 2 && g.getCols () >= 2")) return matrix(2);
  block g = leading(m);
  cplx n = (1.0 + g.x11 * z1) * (1.0 + g.x22 / z2) - g.x12 * g.x21;
  return two(((1.0 - g.x11 * z1) * (1.0 + g.x22 / z2) + g.x12 * g.x21) / n,
             -2.0 * g.x12 / n,
             2.0 * g.x21 / n,
             ((1.0 + g.x11 * z1) * (g.x22 / z2 - 1.0) - g.x12 * g.x21) / n);
}

namespace {

const cplx Z50(50.0, 0.0);

// The formula pairs, one function per source kind; a target without a formula gives the zero
// matrix. Each divisor (a delta or a single entry) is computed once.
matrix fromY(const block& y, char to) {
  // d is the quantity that must not vanish for the target form to exist. A zero d is not tested,
  // and the divisions then give infinities or NaN.
  cplx d;
  switch (to) {
  case 'Z': d = y.delta(); return two(y.x22 / d, -y.x12 / d, -y.x21 / d, y.x11 / d);
  case 'H': d = y.x11; return two(1.0 / d, -y.x12 / d, y.x21 / d, y.x22 - y.x12 * y.x21 / d);
  case 'G': d = y.x22; return two(y.x11 - y.x12 * y.x21 / d, y.x12 / d, -y.x21 / d, 1.0 / d);
  case 'A': d = y.x21; return two(-y.x22 / d, -1.0 / d, y.x12 - y.x22 * y.x11 / d, -y.x11 / d);
  }
  return matrix(2);
}

matrix fromZ(const block& z, char to) {
  cplx d;
  switch (to) {
  // Y and Z are inverses of each other, so this is the 2x2 inverse written out, as is the case 'Z'
  // in fromY.
  case 'Y': d = z.delta(); return two(z.x22 / d, -z.x12 / d, -z.x21 / d, z.x11 / d);
  case 'H': d = z.x22; return two(z.x11 - z.x12 * z.x21 / d, z.x12 / d, -z.x21 / d, 1.0 / d);
  case 'G': d = z.x11; return two(1.0 / d, -z.x12 / d, z.x21 / d, z.x22 - z.x12 * z.x21 / d);
  case 'A': d = z.x21; return two(z.x11 / d, z.x11 * z.x22 / d - z.x12, 1.0 / d, z.x22 / d);
  }
  return matrix(2);
}

matrix fromH(const block& h, char to) {
  cplx d;
  switch (to) {
  case 'Y': d = h.x11; return two(1.0 / d, -h.x12 / d, h.x21 / d, h.x22 - h.x12 * h.x21 / d);
  case 'Z': d = h.x22; return two(h.x11 - h.x12 * h.x21 / d, h.x12 / d, -h.x21 / d, 1.0 / d);
  // H and G are also inverses of one another, hence the division by the determinant here and in
  // fromG.
  case 'G': d = h.delta(); return two(h.x22 / d, -h.x12 / d, -h.x21 / d, h.x11 / d);
  case 'A': d = h.x21; return two(h.x12 - h.x11 * h.x22 / d, -h.x11 / d, -h.x22 / d, -1.0 / d);
  }
  return matrix(2);
}

matrix fromG(const block& g, char to) {
  cplx d;
  switch (to) {
  case 'Y': d = g.x22; return two(g.x11 - g.x12 * g.x21 / d, g.x12 / d, -g.x21 / d, 1.0 / d);
  case 'Z': d = g.x11; return two(1.0 / d, -g.x12 / d, g.x21 / d, g.x22 - g.x12 * g.x21 / d);
  case 'H': d = g.delta(); return two(g.x22 / d, -g.x12 / d, -g.x21 / d, g.x11 / d);
  case 'A': d = g.x21; return two(1.0 / d, g.x22 / d, g.x11 / d, g.x11 * g.x22 / d - g.x12);
  }
  return matrix(2);
}

matrix fromA(const block& a, char to) {
  cplx d;
  switch (to) {
  // A series resistor of 100 ohm has the chain entries 1, 100, 0, 1 and gives 0.01, -0.01, -0.01,
  // 0.01. Asked for 'Z' it divides by x21 = 0, as such a network has no impedance matrix.
  case 'Y': d = a.x12; return two(a.x22 / d, a.x21 - a.x11 * a.x22 / d, -1.0 / d, a.x11 / d);
  case 'Z': d = a.x21; return two(a.x11 / d, a.x11 * a.x22 / d - a.x12, 1.0 / d, a.x22 / d);
  case 'H': d = a.x22; return two(a.x12 / d, a.x11 - a.x12 * a.x21 / d, -1.0 / d, a.x21 / d);
  case 'G': d = a.x11; return two(a.x21 / d, a.x21 * a.x12 / d - a.x22, 1.0 / d, a.x12 / d);
  }
  return matrix(2);
}

// The entries are ordered so that (b1, a1) = T (a2, b2), with a the incoming and b the outgoing
// waves. The T matrices of cascaded networks can thus be multiplied from left to right.
matrix sToT(const block& s) {
  cplx d = s.x21;
  return two(s.x12 - s.x11 * s.x22 / d, s.x11 / d, -s.x22 / d, 1.0 / d);
}

matrix tToS(const block& t) {
  cplx d = t.x22;
  return two(t.x12 / d, t.x11 - t.x12 * t.x21 / d, 1.0 / d, -t.x21 / d);
}

// Only these capital letters count; a lower-case letter is rejected.
bool isKind(char k) {
  switch (k) {
  case 'A': case 'G': case 'H': case 'S': case 'T': case 'Y': case 'Z': return true;
  }
  return false;
}

// The pairs with S as target go through the S-parameter conversions at 50 ohm.
matrix toS(const matrix& m, char from) {
  switch (from) {
  case 'A': return atos(m, Z50, Z50);
  case 'G': return gtos(m, Z50, Z50);
  case 'H': return htos(m, Z50, Z50);
  case 'T': return tToS(leading(m));
  // Y and Z take the N-port path over the whole matrix, so it must be square and a 3x3 input gives
  // a 3x3 result, whereas the other cases read the leading block. The same holds for 'Y' and 'Z'
  // in fromS.
  case 'Y': return ytos(m, Z50);
  case 'Z': return ztos(m, Z50);
  }
  return matrix(2);
}

matrix fromS(const matrix& m, char to) {
  switch (to) {
  case 'A': return stoa(m, Z50, Z50);
  case 'G': return stog(m, Z50, Z50);
  case 'H': return stoh(m, Z50, Z50);
  case 'T': return sToT(leading(m));
  case 'Y': return stoy(m, Z50);
  case 'Z': return stoz(m, Z50);
  }
  return matrix(2);
}

} // namespace

matrix twoport(const matrix& m, char from, char to) {
  if (!twoPortSize(m, "twoport", "m.getRows () >= 2 && m.getCols () >= 2")) return matrix(2);
  // An unknown letter gives the zero 2x2 matrix without a message, unlike a matrix that is too
  // small.
  if (!isKind(from) || !isKind(to)) return matrix(2);
  // Returns m at its full size, not cut down to 2x2.
  if (from == to) return m;
  // Handled before the switch because S is the one other kind that T converts to. In the opposite
  // direction T is reached from S alone: the formula functions have no case for it.
  if (to == 'S') return toS(m, from);
  switch (from) {
  case 'S': return fromS(m, to);
  case 'Y': return fromY(leading(m), to);
  case 'Z': return fromZ(leading(m), to);
  case 'H': return fromH(leading(m), to);
  case 'G': return fromG(leading(m), to);
  case 'A': return fromA(leading(m), to);
  }
  return matrix(2);  // T to anything but S and T
}

double rollet(const matrix& m) {
  if (!twoPortSize(m, "rollet", "m.getRows () >= 2 && m.getCols () >= 2") ||
      !matrixRequire(m.getRows() == m.getCols(), "rollet", "a.getRows () == a.getCols ()"))
    return 0.0;
  block s = leading(m);
  // For s11 = s22 = 0, s12 = 0.1 and s21 = 2 the determinant is -0.2, so this is 1.04 / 2 / 0.2 =
  // 2.6. If s12 or s21 is 0 the divisor vanishes, and a positive numerator gives infinity.
  return (1.0 - sqmag(s.x11) - sqmag(s.x22) + sqmag(det(m))) / 2.0 / magnitude(s.x12 * s.x21);
}

double b1(const matrix& m) {
  if (!twoPortSize(m, "b1", "m.getRows () >= 2 && m.getCols () >= 2") ||
      !matrixRequire(m.getRows() == m.getCols(), "b1", "a.getRows () == a.getCols ()"))
    return 0.0;
  block s = leading(m);
  // Not symmetric in the ports: s11 adds and s22 subtracts. The values of the rollet example give
  // 1 - 0.04 = 0.96.
  return sqmag(s.x11) + 1.0 - sqmag(s.x22) - sqmag(det(m));
}

// ---- Noise-correlation conversions: every result is P C P^H, the wave forms scaled by 1/4. ----

namespace {

bool correlationSizes(const matrix& c, const matrix& p, const char* operation, const char* condition) {
  // Both matrices have to be square and of equal size, otherwise the products in congruence would
  // not fit.
  return matrixRequire(c.getRows() == c.getCols() && p.getRows() == p.getCols() && c.getRows() == p.getRows(),
                       operation, condition);
}

// Multiplying by p on one side and its conjugate transpose on the other keeps a Hermitian
// correlation matrix Hermitian, up to rounding.
matrix congruence(const matrix& p, const matrix& c) { return (p * c) * adjoint(p); }

} // namespace

matrix cytocs(const matrix& cy, const matrix& s) {
  if (!correlationSizes(cy, s, "cytocs",
                        "cy.getRows () == cy.getCols () && s.getRows () == s.getCols () && cy.getRows () == s.getRows ()"))
    return matrix(cy.getRows(), cy.getCols());
  // One port with s = 1/3 and cy = 1 gives (4/3)^2 / 4 = 0.444.
  return congruence(eye(s.getRows()) + s, cy) / 4.0;
}

matrix cstocy(const matrix& cs, const matrix& y) {
  if (!correlationSizes(cs, y, "cstocy",
                        "cs.getRows () == cs.getCols () && y.getRows () == y.getCols () && cs.getRows () == y.getRows ()"))
    return matrix(cs.getRows(), cs.getCols());
  // Undoes cytocs when y is normalised to the reference, because (E + Y)(E + S) = 2E cancels the
  // 1/4: s = 1/3 means y = 0.5, and 1.5^2 * 0.444 = 1.
  return congruence(eye(y.getRows()) + y, cs);
}

matrix cztocs(const matrix& cz, const matrix& s) {
  if (!correlationSizes(cz, s, "cztocs",
                        "cz.getRows () == cz.getCols () && s.getRows () == s.getCols () && cz.getRows () == s.getRows ()"))
    return matrix(cz.getRows(), cz.getCols());
  // The sign of s differs from cytocs. With s = 1/3, cz = 1 becomes (2/3)^2 / 4 = 0.111.
  return congruence(eye(s.getRows()) - s, cz) / 4.0;
}

matrix cstocz(const matrix& cs, const matrix& z) {
  if (!correlationSizes(cs, z, "cstocz",
                        "cs.getRows () == cs.getCols () && z.getRows () == z.getCols () && cs.getRows () == z.getRows ()"))
    return matrix(cs.getRows(), cs.getCols());
  // Takes z normalised to the reference to reverse cztocs: s = 1/3 means z = 2, and 3^2 * 0.111 =
  // 1.
  return congruence(eye(z.getRows()) + z, cs);
}

matrix cztocy(const matrix& cz, const matrix& y) {
  if (!correlationSizes(cz, y, "cztocy",
                        "cz.getRows () == cz.getCols () && y.getRows () == y.getCols () && cz.getRows () == y.getRows ()"))
    return matrix(cz.getRows(), cz.getCols());
  // Needs no factor, and cytocz with the inverse of y leads back: y = 0.5 turns 1 into 0.25, and z
  // = 2 turns 0.25 into 1.
  return congruence(y, cz);
}

matrix cytocz(const matrix& cy, const matrix& z) {
  if (!correlationSizes(cy, z, "cytocz",
                        "cy.getRows () == cy.getCols () && z.getRows () == z.getCols () && cy.getRows () == z.getRows ()"))
    return matrix(cy.getRows(), cy.getCols());
  return congruence(z, cy);
}

} // namespace tevo
