// Matrix series: a named sequence of complex matrices of one shape, one per point of a sweep. In a
// dataset each element (r, c), 0-based, of the series N is a data vector of its own named
// N[r+1,c+1]; this class names, reads and gathers such vectors and applies the matrix operations
// and network conversions of math/matrix.h point by point (reference impedances in ohms, one per
// port, the same at every point).
//
// Every arithmetic result and function result is a new series without a name. A broken size or
// index requirement (user equations can cause one) is logged as by matrixRequire and gives a
// series of zero matrices of the result's shape at every point of the first operand, an empty
// vector, or a zero matrix; set and the compound assignments then change nothing.
//
// Process-wide state: each createMatrixString form writes into its own 256-byte buffer, valid until
// the next call of that form; nothing else is kept between calls.
#ifndef TEVO_MATVEC_H
#define TEVO_MATVEC_H

#include <complex>

#include "data/matrix.h"
#include "data/vector.h"

namespace tevo {

class matvec {
public:
  matvec();
  matvec(int size, int rows, int cols);
  matvec(const matvec&);
  matvec& operator=(const matvec&);
  ~matvec();

  // Stores a copy of n; null clears the name.
  void setName(const char* n);
  const char* getName() const { return name; }
  int getSize() const { return size; }
  int getRows() const { return rows; }
  int getCols() const { return cols; }

  // Element (r, c) of matrix i becomes entry i of v, for every point i.
  void set(const vector& v, int r, int c);
  // Element (r, c) of every matrix, named createMatrixString(name, r, c) when the series is named.
  vector get(int r, int c) const;
  void set(const matrix& m, int idx);
  matrix get(int idx) const;

  // "%s[%d,%d]" and "%c[%d,%d]" with 1-based indices. A series name too long for the buffer is cut
  // so that the bracketed indices always fit.
  static const char* createMatrixString(const char* n, int r, int c);
  static const char* createMatrixString(char letter, int r, int c);
  // Reads an element name N[r+1,c+1]: the series name N as a new text to release with free, or
  // null when n is no element name. r and c are written as far as the name was read.
  static char* isMatrixVector(const char* n, int& r, int& c);
  // The largest row index, column index and length among the element vectors of the series n in
  // the list from first (linked by getNext); -1 each when there are none.
  static void getMatrixVectorSize(vector* first, const char* n, int& rows, int& cols, int& size);
  // A new series n gathered from the element vectors of the list; positions without a vector stay
  // 0 and a later vector overwrites an earlier one at the same position. Vectors named after
  // another series, shorter vectors and positions below 1 in a name (N[0,1]) are skipped. Null when
  // nothing remains, or when the matrices would hold more than 2^28 elements in all.
  static matvec* getMatrixVector(vector* first, const char* n);

  matvec operator+=(const matvec& a);
  matvec operator-=(const matvec& a);
  matvec operator-() const;

private:
  int size;
  int rows;
  int cols;
  char* name;
  matrix* data;
};

matvec operator+(const matvec& a, const matvec& b);
matvec operator-(const matvec& a, const matvec& b);
matvec operator*(const matvec& a, const matvec& b);
matvec operator+(const matvec& a, const matrix& m);
matvec operator+(const matrix& m, const matvec& a);
matvec operator-(const matvec& a, const matrix& m);
matvec operator-(const matrix& m, const matvec& a);
matvec operator*(const matvec& a, const matrix& m);
matvec operator*(const matrix& m, const matvec& a);
// With a data vector: entry i is the scalar for point i.
matvec operator+(const matvec& a, const vector& v);
matvec operator+(const vector& v, const matvec& a);
matvec operator-(const matvec& a, const vector& v);
matvec operator-(const vector& v, const matvec& a);
matvec operator*(const matvec& a, const vector& v);
matvec operator*(const vector& v, const matvec& a);
matvec operator/(const matvec& a, const vector& v);
matvec operator+(const matvec& a, std::complex<double> z);
matvec operator+(std::complex<double> z, const matvec& a);
matvec operator+(const matvec& a, double d);
matvec operator+(double d, const matvec& a);
matvec operator-(const matvec& a, std::complex<double> z);
matvec operator-(std::complex<double> z, const matvec& a);
matvec operator-(const matvec& a, double d);
matvec operator-(double d, const matvec& a);
matvec operator*(const matvec& a, std::complex<double> z);
matvec operator*(std::complex<double> z, const matvec& a);
matvec operator*(const matvec& a, double d);
matvec operator*(double d, const matvec& a);
matvec operator/(const matvec& a, std::complex<double> z);
matvec operator/(const matvec& a, double d);

// Entry i is det of matrix i; unnamed.
vector det(const matvec& a);
matvec inverse(const matvec& a);
matvec sqr(const matvec& a);
matvec pow(const matvec& a, int n);
// Point i is raised to the real part of v[i] truncated toward zero (NaN counts as 0, values
// beyond the int range as the largest int of their sign).
matvec pow(const matvec& a, const vector& v);
matvec conj(const matvec& a);
matvec abs(const matvec& a);
matvec dB(const matvec& a);
matvec arg(const matvec& a);
matvec real(const matvec& a);
matvec imag(const matvec& a);
matvec rad2deg(const matvec& a);
matvec deg2rad(const matvec& a);
matvec transpose(const matvec& a);
matvec adjoint(const matvec& a);

matvec stos(const matvec& s, const vector& zref, const vector& z0);
matvec stos(const matvec& s, std::complex<double> zref, std::complex<double> z0);
matvec stos(const matvec& s, double zref, double z0);
matvec stos(const matvec& s, const vector& zref, std::complex<double> z0);
matvec stos(const matvec& s, std::complex<double> zref, const vector& z0);
matvec stoy(const matvec& s, const vector& z0);
matvec stoy(const matvec& s, std::complex<double> z0);
matvec ytos(const matvec& y, const vector& z0);
matvec ytos(const matvec& y, std::complex<double> z0);
matvec stoz(const matvec& s, const vector& z0);
matvec stoz(const matvec& s, std::complex<double> z0);
matvec ztos(const matvec& z, const vector& z0);
matvec ztos(const matvec& z, std::complex<double> z0);
matvec ztoy(const matvec& z);
matvec ytoz(const matvec& y);
// Point by point; the series takes the shape of the per-point result (2x2, except for identical
// letters and the N-port pairs, which keep the input's shape).
matvec twoport(const matvec& m, char from, char to);
// Entry i is K or B1 of matrix i; unnamed.
vector rollet(const matvec& m);
vector b1(const matvec& m);

} // namespace tevo

#endif
