// The data vector: a named series of complex values with the names of the vectors it depends on
// (its dependency list), the name of the analysis that made it (its origin), a bookkeeping mark and
// the two links through which a dataset chains its vectors. Values live in one contiguous array;
// appending reserves 64 values at first and doubles the storage when it is full.
//
// A vector filled by add() with values whose imaginary part is +0 (the results of the real
// analyses, frequencies, times, real data files) keeps only their real parts, at half the memory.
// The first other value, and any access that may write in place (operator(), getData(), the
// in-place operators), turns the storage complex for good. Either way get() gives back exactly
// the complex values that went in.
//
// The mathematics over vectors (operators, element-wise functions, statistics, sequences) follows
// the class. A result is either a copy of the vector operand (it keeps name, properties,
// dependencies, origin, mark and links) or a new unnamed vector; each declaration says which.
// Two vector operands follow the length rule: the result has max(m, n) values and value k combines
// element k mod m of the first with element k mod n of the second. A longer length that is not a
// whole multiple of the shorter one still wraps cyclically; an empty operand gives an empty result.
#ifndef TEVO_VECTOR_H
#define TEVO_VECTOR_H

#include <complex>
#include <cstddef>
#include <string>

#include "math/complex.h"
#include "data/object.h"
#include "data/strlist.h"

namespace tevo {

class vector : public object {
public:
  vector();
  explicit vector(int n);
  vector(int n, std::complex<double> v);
  explicit vector(const std::string& name);
  vector(const std::string& name, int n);
  vector(const vector&);
  // Takes over the values only; name, properties, dependencies, origin, mark and links stay.
  vector& operator=(const vector&);
  ~vector();

  int getSize() const { return size; }
  int getCapacity() const { return capacity; }
  std::complex<double> get(int i) const {
    return reals ? std::complex<double>(reals[i], 0.0) : data[i];
  }
  std::complex<double>& operator()(int i) { return complexData()[i]; }
  std::complex<double> operator()(int i) const { return get(i); }
  void set(double x, int i) {
    if (reals)
      reals[i] = x;
    else
      data[i] = std::complex<double>(x, 0.0);
  }
  void set(std::complex<double> z, int i);
  std::complex<double>* getData() { return complexData(); }
  // The real parts when the storage is real (all imaginary parts +0), otherwise none.
  const double* getReals() const { return reals; }

  void add(std::complex<double> z);
  // Room for n more values to come, so that appending them does not regrow the storage.
  void expect(int n);
  void add(const vector* v);

  strlist* getDependencies() const { return dependencies; }
  void setDependencies(strlist* l);
  const char* getOrigin() const { return origin; }
  void setOrigin(const char* s);
  int getRequested() const { return requested; }
  void setRequested(int r) { requested = r; }
  vector* getNext() const { return next; }
  void setNext(vector* v) { next = v; }
  vector* getPrev() const { return prev; }
  void setPrev(vector* v) { prev = v; }

  void reverse();
  void print() const;
  static int checkSizes(const vector& a, const vector& b);

  // New vector of the negated values.
  vector operator-() const;
  // In place: value i combined with element i mod n of v (n its length); an empty v changes
  // nothing. Each returns a copy of this vector.
  vector operator+=(const vector& v);
  vector operator-=(const vector& v);
  vector operator*=(const vector& v);
  vector operator/=(const vector& v);
  // In place with a scalar: a real x changes the real parts for + and -, both parts for * and /.
  vector operator+=(std::complex<double> z);
  vector operator+=(double x);
  vector operator-=(std::complex<double> z);
  vector operator-=(double x);
  vector operator*=(std::complex<double> z);
  vector operator*=(double x);
  vector operator/=(std::complex<double> z);
  vector operator/=(double x);
  // Every value becomes z, or (x, 0); returns a copy.
  vector operator=(std::complex<double> z);
  vector operator=(double x);

  // Largest and smallest signed magnitude: |z| when |arg z| < pi/2 (real part positive, or z = 0),
  // otherwise -|z|. An empty vector gives -DBL_MAX and +DBL_MAX.
  double maximum() const;
  double minimum() const;
  // sqrt(integrate_n(v) / N); 0 for an empty vector.
  double rms() const;
  // Sum of norm(v[i] - avg(v)) divided by N - 1; 0 for fewer than 2 values.
  double variance() const;
  double stddev() const;
  // Bubble sort by the magnitude ordering; equal values keep their order.
  void sort(bool ascending);
  // Number of values within distance eps of z.
  int contains(std::complex<double> z, double eps) const;

private:
  // Storage of n values; fill false leaves what lies beyond the values unset.
  void reserve(int n, bool fill = true);
  void allocate(int n, bool real, bool fill = true);
  void growFor(std::size_t wanted);
  void promote();
  std::complex<double>* complexData() {
    if (reals) promote();
    return data;
  }

  vector* next;
  vector* prev;
  int requested;
  int size;
  int capacity;
  int expected = 0;  // the first storage's size, when values were announced before it
  strlist* dependencies;
  std::complex<double>* data;
  double* reals;  // the storage instead of data while every value is real
  char* origin;
};

// Arithmetic. Vector with vector: new, by the length rule (the result is always first op second).
vector operator+(const vector& a, const vector& b);
vector operator-(const vector& a, const vector& b);
vector operator*(const vector& a, const vector& b);
vector operator/(const vector& a, const vector& b);
vector operator%(const vector& a, const vector& b);
// Copies of v; a real x changes the real parts for + and -, both parts for * and /.
vector operator+(const vector& v, std::complex<double> z);
vector operator+(std::complex<double> z, const vector& v);
vector operator+(const vector& v, double x);
vector operator+(double x, const vector& v);
vector operator-(const vector& v, std::complex<double> z);
vector operator-(const vector& v, double x);
vector operator*(const vector& v, std::complex<double> z);
vector operator*(std::complex<double> z, const vector& v);
vector operator*(const vector& v, double x);
vector operator*(double x, const vector& v);
vector operator/(const vector& v, std::complex<double> z);
vector operator/(const vector& v, double x);
vector operator/(double x, const vector& v);
vector operator/(std::complex<double> z, const vector& v);
// New: the negated values of v with the scalar added.
vector operator-(std::complex<double> z, const vector& v);
vector operator-(double x, const vector& v);
// New, of v's size: x - y floor(x / y) with the scalar on its side.
vector operator%(const vector& v, std::complex<double> z);
vector operator%(const vector& v, double x);
vector operator%(std::complex<double> z, const vector& v);
vector operator%(double x, const vector& v);

// Element-wise functions: copies of v whose value i becomes f(v[i]).
vector abs(const vector& v);
vector norm(const vector& v);
vector arg(const vector& v);
vector real(const vector& v);
vector imag(const vector& v);
vector conj(const vector& v);
vector dB(const vector& v);
vector rad2deg(const vector& v);
vector deg2rad(const vector& v);
vector signum(const vector& v);
vector sign(const vector& v);
vector sinc(const vector& v);
vector sqrt(const vector& v);
vector sqr(const vector& v);
vector exp(const vector& v);
vector limexp(const vector& v);
vector log(const vector& v);
vector log10(const vector& v);
vector log2(const vector& v);
vector sin(const vector& v);
vector cos(const vector& v);
vector tan(const vector& v);
vector cot(const vector& v);
vector asin(const vector& v);
vector acos(const vector& v);
vector atan(const vector& v);
vector acot(const vector& v);
vector sinh(const vector& v);
vector cosh(const vector& v);
vector tanh(const vector& v);
vector coth(const vector& v);
vector sech(const vector& v);
vector cosech(const vector& v);
vector asinh(const vector& v);
vector acosh(const vector& v);
vector atanh(const vector& v);
vector acoth(const vector& v);
vector asech(const vector& v);
vector ceil(const vector& v);
vector floor(const vector& v);
vector fix(const vector& v);
vector round(const vector& v);
vector step(const vector& v);
vector erf(const vector& v);
vector erfc(const vector& v);
vector erfinv(const vector& v);
vector erfcinv(const vector& v);
vector i0(const vector& v);
vector jn(int n, const vector& v);
vector yn(int n, const vector& v);
// Watts to dBm and back: 10 log10(v / 0.001), 0.001 * 10^(v / 10).
vector w2dbm(const vector& v);
vector dbm2w(const vector& v);

// Functions of two operands: copies of the vector operand, or new by the length rule for two
// vectors. xhypot stores real values.
vector xhypot(const vector& v, std::complex<double> z);
vector xhypot(const vector& v, double x);
vector xhypot(std::complex<double> z, const vector& v);
vector xhypot(double x, const vector& v);
vector xhypot(const vector& a, const vector& b);
vector pow(const vector& v, std::complex<double> z);
vector pow(const vector& v, double x);
vector pow(std::complex<double> z, const vector& v);
vector pow(double x, const vector& v);
vector pow(const vector& a, const vector& b);
// Magnitude first, angle second.
vector polar(std::complex<double> a, const vector& v);
vector polar(const vector& v, std::complex<double> p);
vector polar(const vector& a, const vector& p);
// y first, x second.
vector atan2(double y, const vector& v);
vector atan2(const vector& v, double x);
vector atan2(const vector& y, const vector& x);
// Reflection conversions for the reference impedance z0.
vector ztor(const vector& v, std::complex<double> z0);
vector ytor(const vector& v, std::complex<double> z0);
vector rtoz(const vector& v, std::complex<double> z0);
vector rtoy(const vector& v, std::complex<double> z0);
// Level in dBm of a voltage v[i] across z0: 10 log10(norm(v[i]) / conj(z0) / 0.001).
vector dbm(const vector& v, std::complex<double> z0);

// Reductions.
std::complex<double> sum(const vector& v);
std::complex<double> prod(const vector& v);
// Sum divided by N (NaN parts for an empty vector).
std::complex<double> avg(const vector& v);
// Trapezoidal sum of the squared magnitudes with unit step; 0 for an empty vector.
double integrate_n(const vector& v);
// Trapezoidal integral with step h: of the real parts, or of the values; 0 for an empty vector.
double integrate(const vector& v, double h);
std::complex<double> integrate(const vector& v, std::complex<double> h);

// Cumulative sum, mean and product: copies of v.
vector cumsum(const vector& v);
vector cumavg(const vector& v);
vector cumprod(const vector& v);
// n-th numerical derivative of y over x: forward difference at the first point of each block of
// the shorter operand, backward at its last, central between. A copy of the longer operand; n <= 0
// returns it unchanged. A shorter operand of fewer than 2 values gives the copy with every value
// NaN (there is nothing to differentiate over).
vector diff(const vector& y, const vector& x, int n);
// Phase unwrapping: the real part jumps back by step wherever it changes by more than tol. New.
vector unwrap(const vector& v, double tol, double step);
// Moving average over windows of n values: new, N - n + 1 values (empty unless 1 <= n <= N).
vector runavg(const vector& v, int n);
// n copies of z (none for n < 1).
vector runavg(std::complex<double> z, int n);
// n equally spaced real values from start to stop; a value that should be 0 is exactly 0.
// Fewer than 2 points: start alone for n = 1, an empty vector for n < 1.
vector linspace(double start, double stop, int n);
// Whether start and stop bound a logarithmic range: both positive or both negative.
bool logspaceable(double start, double stop);
// n logarithmically spaced real values from start to stop; the ends must be logspaceable (NaN
// values otherwise). Finite ends give finite points, whatever the span. Fewer than 2 points as
// in linspace.
vector logspace(double start, double stop, int n);

} // namespace tevo

#endif
