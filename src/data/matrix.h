// The dense complex matrix of the engine (row-major, 0-based indices) with its arithmetic,
// element-wise functions, determinant and inverse, and the network-parameter conversions written
// on it: N-port S, Z and Y parameters with per-port reference impedances (ohms), two-port
// conversions between the kinds A, G, H, S, T, Y and Z with the stability measures K and B1, and
// the conversions between the admittance, impedance and wave forms of a noise-correlation matrix
// (normalised parameters; scaling by the reference is the caller's task).
//
// Free operations take their operands by constant reference, never change them and return a new
// matrix. get, set and operator() check no bounds.
//
// Size requirements: each operation that states one tests it first. When it is broken (user
// equations can do that) the operation logs "ERROR: <operation>: requirement `<condition>'
// failed" and returns a zero result of the shape it would have given (a zero complex value for
// the determinant and the cofactor, 0 for K and B1); in-place operations change nothing.
//
// Singular matrices: the determinant is exactly 0; the inverse (also inside the conversions) has
// every element NaN. A NaN entry never wins a pivot search, so a column without a pivot that holds
// NaN gives a NaN determinant.
#ifndef TEVO_MATH_MATRIX_H
#define TEVO_MATH_MATRIX_H

#include <complex>

namespace tevo {

class vector;

class matrix {
public:
  matrix();
  explicit matrix(int n);
  matrix(int rows, int cols);
  matrix(const matrix&);
  matrix& operator=(const matrix&);
  ~matrix();

  int getRows() const { return rows; }
  int getCols() const { return cols; }
  std::complex<double>* getData() { return data; }
  const std::complex<double>* getData() const { return data; }
  std::complex<double> get(int r, int c) const { return data[r * cols + c]; }
  void set(int r, int c, std::complex<double> z) { data[r * cols + c] = z; }
  std::complex<double>& operator()(int r, int c) { return data[r * cols + c]; }
  const std::complex<double>& operator()(int r, int c) const { return data[r * cols + c]; }

  // Every row as "%+.2e,%+.2e " per element and a newline, on the standard error stream.
  void print() const;
  void exchangeRows(int r1, int r2);
  void exchangeCols(int c1, int c2);

  // Add or subtract a into this matrix; each returns a copy of the updated matrix.
  matrix operator+=(const matrix& a);
  matrix operator-=(const matrix& a);
  matrix operator-() const;

private:
  int cols;
  int rows;
  std::complex<double>* data;
};

// Logs a broken requirement of a matrix or matrix-series operation and returns ok.
bool matrixRequire(bool ok, const char* operation, const char* condition);

matrix operator+(const matrix& a, const matrix& b);
matrix operator-(const matrix& a, const matrix& b);
// Matrix product, a's rows by b's columns.
matrix operator*(const matrix& a, const matrix& b);
matrix operator*(const matrix& a, std::complex<double> z);
matrix operator*(std::complex<double> z, const matrix& a);
matrix operator*(const matrix& a, double d);
matrix operator*(double d, const matrix& a);
matrix operator/(const matrix& a, std::complex<double> z);
matrix operator/(const matrix& a, double d);
// A scalar is added to every element, off-diagonal ones included; a real one to the real parts.
matrix operator+(const matrix& a, std::complex<double> z);
matrix operator+(std::complex<double> z, const matrix& a);
matrix operator+(const matrix& a, double d);
matrix operator+(double d, const matrix& a);
matrix operator-(const matrix& a, std::complex<double> z);
matrix operator-(const matrix& a, double d);
matrix operator-(std::complex<double> z, const matrix& a);
matrix operator-(double d, const matrix& a);

// Element-wise; all but conj store real values.
matrix conj(const matrix& a);
matrix real(const matrix& a);
matrix imag(const matrix& a);
matrix abs(const matrix& a);
matrix arg(const matrix& a);
matrix dB(const matrix& a);
matrix rad2deg(const matrix& a);
matrix deg2rad(const matrix& a);

matrix transpose(const matrix& a);
matrix adjoint(const matrix& a);
matrix sqr(const matrix& a);
matrix eye(int rows, int cols);
matrix eye(int n);
matrix diagonal(const vector& v);
// Repeated multiplication from the right (n < 0: of the inverse); n = 0 gives eye(rows, cols).
matrix pow(const matrix& a, int n);

std::complex<double> det(const matrix& a);
std::complex<double> detGauss(const matrix& a);
std::complex<double> detLaplace(const matrix& a);
// Signed minor of element (u, v).
std::complex<double> cofactor(const matrix& a, int u, int v);
matrix inverse(const matrix& a);
matrix inverseGaussJordan(const matrix& a);
matrix inverseLaplace(const matrix& a);

// N-port conversions; a vector holds one reference impedance per port. Z to S is
// G (z - Z0) inv(z + Z0) inv(G) with Z0 = diag(z0), G = diag(sqrt(Re(1 / z0))), and the others
// follow from it. stos renormalises s from the references zref to z0; with real references it
// equals ztos(stoz(s, zref), z0), and with zref equal to z0 it returns s.
matrix stos(const matrix& s, const vector& zref, const vector& z0);
matrix stos(const matrix& s, std::complex<double> zref, std::complex<double> z0);
matrix stos(const matrix& s, double zref, double z0);
matrix stos(const matrix& s, const vector& zref, std::complex<double> z0);
matrix stos(const matrix& s, std::complex<double> zref, const vector& z0);
matrix stoz(const matrix& s, const vector& z0);
matrix stoz(const matrix& s, std::complex<double> z0);
matrix ztos(const matrix& z, const vector& z0);
matrix ztos(const matrix& z, std::complex<double> z0);
matrix stoy(const matrix& s, const vector& z0);
matrix stoy(const matrix& s, std::complex<double> z0);
matrix ytos(const matrix& y, const vector& z0);
matrix ytos(const matrix& y, std::complex<double> z0);
matrix ztoy(const matrix& z);
matrix ytoz(const matrix& y);

// Two-port conversions with the references z1 and z2 at ports 1 and 2; they read the leading 2x2
// block and give a 2x2 matrix.
matrix stoa(const matrix& s, std::complex<double> z1, std::complex<double> z2);
matrix atos(const matrix& a, std::complex<double> z1, std::complex<double> z2);
matrix stoh(const matrix& s, std::complex<double> z1, std::complex<double> z2);
matrix htos(const matrix& h, std::complex<double> z1, std::complex<double> z2);
matrix stog(const matrix& s, std::complex<double> z1, std::complex<double> z2);
matrix gtos(const matrix& g, std::complex<double> z1, std::complex<double> z2);
// From the kind `from` to the kind `to` (upper-case letters A G H S T Y Z), 50 ohm wherever S
// takes part. Identical letters copy the whole input; the pairs with S and Y or Z give the N-port
// conversion of the whole input; unknown letters and the pairs without a formula give the zero
// 2x2 matrix.
matrix twoport(const matrix& m, char from, char to);
// Stability factor K and measure B1 of the S-parameters m.
double rollet(const matrix& m);
double b1(const matrix& m);

// Noise-correlation conversions: correlation matrix first, parameter matrix second.
matrix cytocs(const matrix& cy, const matrix& s);
matrix cstocy(const matrix& cs, const matrix& y);
matrix cztocs(const matrix& cz, const matrix& s);
matrix cstocz(const matrix& cs, const matrix& z);
matrix cztocy(const matrix& cz, const matrix& y);
matrix cytocz(const matrix& cy, const matrix& z);

} // namespace tevo

#endif
