#include "data/vector.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "data/logging.h"
#include "util/cnumber.h"

namespace tevo {

namespace {
const int FIRST_CAPACITY = 64;

// A capacity counted wide, so that doubling at 2^30 values cannot wrap; beyond what an int can
// index there is no more room.
int capacity_of(std::size_t values) {
  if (values > (std::size_t)std::numeric_limits<int>::max()) throw std::bad_alloc();
  return (int)values;
}

// A value that real storage gives back unchanged: a -0 or NaN imaginary part must stay.
bool storable_real(std::complex<double> z) { return z.imag() == 0.0 && !std::signbit(z.imag()); }

// Storage p of n values keeping the first kept ones, zero-filled beyond them unless the values
// beyond are only room for values to come.
template <class V>
void regrow(V*& p, int kept, int n, bool fill = true) {
  void* grown = realloc(p, sizeof(V) * (size_t)n);
  if (grown == nullptr) throw std::bad_alloc();
  p = static_cast<V*>(grown);
  if (fill) std::memset(static_cast<void*>(p + kept), 0, sizeof(V) * (size_t)(n - kept));
}
} // namespace

vector::vector()
    : object(), next(nullptr), prev(nullptr), requested(0), size(0), capacity(0),
      dependencies(nullptr), data(nullptr), reals(nullptr), origin(nullptr) {}

vector::vector(int n) : vector() {
  // Callers pass a size of at least 0; a negative one makes an empty vector rather than a
  // negative size.
  assert(n >= 0);
  if (n < 0) n = 0;
  reserve(n);
  size = n;
}

vector::vector(int n, std::complex<double> v) : vector(n) {
  for (int i = 0; i < n; i++) data[i] = v;
}

vector::vector(const std::string& n) : vector() { setName(n); }

vector::vector(const std::string& n, int len) : vector(len) { setName(n); }

vector::vector(const vector& o)
    : object(o), next(o.next), prev(o.prev), requested(o.requested), size(0), capacity(0),
      dependencies(o.dependencies ? new strlist(*o.dependencies) : nullptr), data(nullptr),
      reals(nullptr), origin(o.origin ? strdup(o.origin) : nullptr) {
  *this = o;
}

vector& vector::operator=(const vector& o) {
  if (this == &o) return *this;
  free(data);
  free(reals);
  data = nullptr;
  reals = nullptr;
  capacity = 0;
  size = 0;
  allocate(o.capacity, o.reals != nullptr);
  size = o.size;
  if (size > 0 && reals) std::memcpy(reals, o.reals, sizeof(*reals) * size);
  if (size > 0 && data) std::memcpy(static_cast<void*>(data), o.data, sizeof(*data) * size);
  return *this;
}

vector::~vector() {
  free(data);
  free(reals);
  delete dependencies;
  free(origin);
}

// Storage of exactly n values (none for n = 0), zero-filled beyond what is kept; a vector without
// storage gets complex storage. Memory that cannot be had is std::bad_alloc, for the analysis
// that asked to report.
void vector::reserve(int n, bool fill) {
  if (n <= 0) {
    free(data);
    free(reals);
    data = nullptr;
    reals = nullptr;
    capacity = 0;
    return;
  }
  int kept = size < n ? size : n;
  if (reals)
    regrow(reals, kept, n, fill);
  else
    regrow(data, kept, n, fill);
  capacity = n;
}

// First storage, of n values, real or complex.
void vector::allocate(int n, bool real, bool fill) {
  if (n <= 0) return;
  if (real)
    regrow(reals, 0, n, fill);
  else
    regrow(data, 0, n, fill);
  capacity = n;
}

void vector::promote() {
  if (!reals) return;
  std::complex<double>* z = nullptr;
  regrow(z, 0, capacity);
  for (int i = 0; i < size; i++) z[i] = std::complex<double>(reals[i], 0.0);
  free(reals);
  reals = nullptr;
  data = z;
}

void vector::set(std::complex<double> z, int i) {
  if (reals && storable_real(z))
    reals[i] = z.real();
  else
    complexData()[i] = z;
}

void vector::add(std::complex<double> z) {
  bool real = storable_real(z);
  if (data == nullptr && reals == nullptr) {
    size = 0;
    allocate(expected > 0 ? expected : FIRST_CAPACITY, real, false);  // as announced, else a start
  } else if (size >= capacity) {
    growFor((std::size_t)size + 1);
  }
  if (reals && real) {
    reals[size++] = z.real();
    return;
  }
  complexData()[size++] = z;
}

void vector::expect(int n) {
  if (n <= 0) return;
  if (data == nullptr && reals == nullptr) {
    expected = n;  // the first value decides between real and complex storage
    return;
  }
  const std::size_t wanted = (std::size_t)size + (std::size_t)n;
  if (wanted > (std::size_t)capacity) growFor(wanted);
}

// Room for wanted values, at least doubled (so that many announcements still grow the storage
// geometrically) but no further than an int can index; the room stays unfilled.
void vector::growFor(std::size_t wanted) {
  std::size_t doubled = 2 * (std::size_t)capacity, most = std::numeric_limits<int>::max();
  reserve(capacity_of(std::max(wanted, std::min(doubled, most))), false);
}

void vector::add(const vector* v) {
  if (v == nullptr) return;
  int n = v->size;
  if (data == nullptr && reals == nullptr) {
    size = 0;
    allocate(n, v->reals != nullptr);
  } else if ((std::size_t)capacity < (std::size_t)size + n) {
    reserve(capacity_of((std::size_t)capacity + n));
  }
  if (n <= 0) return;
  if (reals && v->reals) {
    std::memmove(reals + size, v->reals, sizeof(*reals) * (size_t)n);
  } else if (v->reals) {
    promote();
    for (int i = 0; i < n; i++) data[size + i] = std::complex<double>(v->reals[i], 0.0);
  } else {
    promote();
    std::memmove(static_cast<void*>(data + size), v->data, sizeof(*data) * (size_t)n);
  }
  size += n;
}

void vector::setDependencies(strlist* l) {
  if (l == dependencies) return;
  delete dependencies;
  dependencies = l;
}

void vector::setOrigin(const char* s) {
  char* copy = s ? strdup(s) : nullptr;
  free(origin);
  origin = copy;
}

void vector::reverse() {
  if (reals) {
    double* fresh = nullptr;
    if (size > 0) regrow(fresh, 0, size);
    for (int i = 0; i < size; i++) fresh[i] = reals[size - 1 - i];
    free(reals);
    reals = fresh;
  } else {
    std::complex<double>* fresh = nullptr;
    if (size > 0) regrow(fresh, 0, size);
    for (int i = 0; i < size; i++) fresh[i] = data[size - 1 - i];
    free(data);
    data = fresh;
  }
  capacity = size;
}

void vector::print() const {
  util::c_locale_scope scope;
  for (int i = 0; i < size; i++) {
    std::complex<double> z = get(i);
    std::fprintf(stderr, "%+.2e%+.2ei\n", z.real(), z.imag());
  }
}

int vector::checkSizes(const vector& a, const vector& b) {
  if (a.getSize() != b.getSize()) {
    logprint(0, "vector '%s' and '%s' have different sizes\n", a.getName(), b.getName());
    return 0;
  }
  return 1;
}

} // namespace tevo

// Vector operations -----------------------------------------------------------------------------

namespace tevo {

namespace {
typedef std::complex<double> cplx;
const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// Copy of v (name, dependencies, links kept) with value i replaced by f(v[i]).
template <class F>
vector map_copy(const vector& v, F f) {
  vector r(v);
  for (int i = 0; i < r.getSize(); i++) r(i) = f(r(i));
  return r;
}

// New vector of v's size holding f(v[i]).
template <class F>
vector map_new(const vector& v, F f) {
  vector r(v.getSize());
  for (int i = 0; i < r.getSize(); i++) r(i) = f(v(i));
  return r;
}

// New vector of max(m, n) values combining element k mod m of a with element k mod n of b;
// empty when either operand is.
template <class F>
vector zip(const vector& a, const vector& b, F f) {
  int m = a.getSize(), n = b.getSize();
  if (m == 0 || n == 0) return vector();
  int len = m > n ? m : n;
  vector r(len);
  for (int k = 0, i = 0, j = 0; k < len; k++) {
    r(k) = f(a(i), b(j));
    if (++i == m) i = 0;
    if (++j == n) j = 0;
  }
  return r;
}

// New vector holding only the values of v.
vector values_of(const vector& v) {
  vector r;
  r = v;
  return r;
}

// Value i combined in place with element i mod n of v.
template <class F>
void combine(vector& self, const vector& v, F f) {
  int n = v.getSize();
  if (n == 0) return;
  for (int i = 0, j = 0; i < self.getSize(); i++) {
    self(i) = f(self(i), v(j));
    if (++j == n) j = 0;
  }
}

// Signed magnitude: |z| when |arg z| < pi/2, otherwise -|z|.
double signed_magnitude(cplx z) {
  double m = std::hypot(z.real(), z.imag());
  return std::fabs(std::atan2(z.imag(), z.real())) < 1.5707963267948966 ? m : -m;
}
} // namespace

vector vector::operator-() const {
  vector r(size);
  for (int i = 0; i < size; i++) r(i) = -get(i);
  return r;
}

vector vector::operator+=(const vector& v) {
  combine(*this, v, [](cplx a, cplx b) { return a + b; });
  return *this;
}
vector vector::operator-=(const vector& v) {
  combine(*this, v, [](cplx a, cplx b) { return a - b; });
  return *this;
}
vector vector::operator*=(const vector& v) {
  combine(*this, v, [](cplx a, cplx b) { return a * b; });
  return *this;
}
vector vector::operator/=(const vector& v) {
  combine(*this, v, [](cplx a, cplx b) { return a / b; });
  return *this;
}

vector vector::operator+=(cplx z) {
  promote();
  for (int i = 0; i < size; i++) data[i] += z;
  return *this;
}
vector vector::operator+=(double x) {
  promote();
  for (int i = 0; i < size; i++) data[i] += x;
  return *this;
}
vector vector::operator-=(cplx z) {
  promote();
  for (int i = 0; i < size; i++) data[i] -= z;
  return *this;
}
vector vector::operator-=(double x) {
  promote();
  for (int i = 0; i < size; i++) data[i] -= x;
  return *this;
}
vector vector::operator*=(cplx z) {
  promote();
  for (int i = 0; i < size; i++) data[i] *= z;
  return *this;
}
vector vector::operator*=(double x) {
  promote();
  for (int i = 0; i < size; i++) data[i] *= x;
  return *this;
}
vector vector::operator/=(cplx z) {
  promote();
  for (int i = 0; i < size; i++) data[i] /= z;
  return *this;
}
vector vector::operator/=(double x) {
  promote();
  for (int i = 0; i < size; i++) data[i] /= x;
  return *this;
}
vector vector::operator=(cplx z) {
  promote();
  for (int i = 0; i < size; i++) data[i] = z;
  return *this;
}
vector vector::operator=(double x) {
  promote();
  for (int i = 0; i < size; i++) data[i] = cplx(x, 0.0);
  return *this;
}

double vector::maximum() const {
  double best = -std::numeric_limits<double>::max();
  for (int i = 0; i < size; i++) {
    double key = signed_magnitude(get(i));
    if (key > best) best = key;
  }
  return best;
}

double vector::minimum() const {
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < size; i++) {
    double key = signed_magnitude(get(i));
    if (key < best) best = key;
  }
  return best;
}

double vector::rms() const {
  if (size == 0) return 0.0;
  return std::sqrt(integrate_n(*this) / size);
}

double vector::variance() const {
  if (size < 2) return 0.0;
  cplx mean = avg(*this);
  double s = 0.0;
  for (int i = 0; i < size; i++) s += norm(get(i) - mean);
  return s / (size - 1);
}

double vector::stddev() const { return std::sqrt(variance()); }

// N full passes, no early exit; only strict comparisons swap, so equal values keep their order.
void vector::sort(bool ascending) {
  promote();
  for (int pass = 0; pass < size; pass++) {
    for (int j = 0; j + 1 < size; j++) {
      bool swap = ascending ? data[j] > data[j + 1] : data[j] < data[j + 1];
      if (swap) std::swap(data[j], data[j + 1]);
    }
  }
}

int vector::contains(cplx z, double eps) const {
  int count = 0;
  for (int i = 0; i < size; i++)
    if (std::hypot(get(i).real() - z.real(), get(i).imag() - z.imag()) <= eps) count++;
  return count;
}

// Arithmetic -------------------------------------------------------------------------------------

vector operator+(const vector& a, const vector& b) {
  if (a.getSize() == 0 || b.getSize() == 0) return vector();
  bool aLonger = a.getSize() >= b.getSize();
  vector r = values_of(aLonger ? a : b);
  r += aLonger ? b : a;
  return r;
}

vector operator-(const vector& a, const vector& b) {
  if (a.getSize() == 0 || b.getSize() == 0) return vector();
  if (a.getSize() < b.getSize()) {
    vector r = -b;
    r += a;
    return r;
  }
  vector r = values_of(a);
  r -= b;
  return r;
}

vector operator*(const vector& a, const vector& b) {
  if (a.getSize() == 0 || b.getSize() == 0) return vector();
  bool aLonger = a.getSize() >= b.getSize();
  vector r = values_of(aLonger ? a : b);
  r *= aLonger ? b : a;
  return r;
}

vector operator/(const vector& a, const vector& b) {
  if (a.getSize() == 0 || b.getSize() == 0) return vector();
  if (a.getSize() < b.getSize()) {
    vector r = map_new(b, [](cplx z) { return 1.0 / z; });
    r *= a;
    return r;
  }
  vector r = values_of(a);
  r /= b;
  return r;
}

vector operator%(const vector& a, const vector& b) {
  return zip(a, b, [](cplx x, cplx y) { return x % y; });
}

vector operator+(const vector& v, cplx z) { return vector(v) += z; }
vector operator+(cplx z, const vector& v) { return vector(v) += z; }
vector operator+(const vector& v, double x) { return vector(v) += x; }
vector operator+(double x, const vector& v) { return vector(v) += x; }
vector operator-(const vector& v, cplx z) { return vector(v) -= z; }
vector operator-(const vector& v, double x) { return vector(v) -= x; }
vector operator*(const vector& v, cplx z) { return vector(v) *= z; }
vector operator*(cplx z, const vector& v) { return vector(v) *= z; }
vector operator*(const vector& v, double x) { return vector(v) *= x; }
vector operator*(double x, const vector& v) { return vector(v) *= x; }
vector operator/(const vector& v, cplx z) { return vector(v) /= z; }
vector operator/(const vector& v, double x) { return vector(v) /= x; }
vector operator/(double x, const vector& v) {
  return map_copy(v, [x](cplx z) { return cplx(x, 0.0) / z; });
}
vector operator/(cplx z, const vector& v) {
  return map_copy(v, [z](cplx w) { return z / w; });
}
vector operator-(cplx z, const vector& v) { return -v += z; }
vector operator-(double x, const vector& v) { return -v += x; }

vector operator%(const vector& v, cplx z) {
  return map_new(v, [z](cplx w) { return w % z; });
}
vector operator%(const vector& v, double x) {
  return map_new(v, [x](cplx w) { return w % x; });
}
vector operator%(cplx z, const vector& v) {
  return map_new(v, [z](cplx w) { return z % w; });
}
vector operator%(double x, const vector& v) {
  return map_new(v, [x](cplx w) { return x % w; });
}

// Element-wise functions -------------------------------------------------------------------------

// Each is a copy of v whose value i becomes the expression of z = v[i].
#define TEVO_VECTOR_FUNCTION(name, expr) \
  vector name(const vector& v) { return map_copy(v, [](cplx z) { return cplx(expr); }); }

TEVO_VECTOR_FUNCTION(abs, std::hypot(z.real(), z.imag()))
TEVO_VECTOR_FUNCTION(norm, norm(z))
TEVO_VECTOR_FUNCTION(arg, std::atan2(z.imag(), z.real()))
TEVO_VECTOR_FUNCTION(real, z.real())
TEVO_VECTOR_FUNCTION(imag, z.imag())
TEVO_VECTOR_FUNCTION(conj, std::conj(z))
TEVO_VECTOR_FUNCTION(dB, dB(z))
TEVO_VECTOR_FUNCTION(rad2deg, rad2deg(z))
TEVO_VECTOR_FUNCTION(deg2rad, deg2rad(z))
TEVO_VECTOR_FUNCTION(signum, signum(z))
TEVO_VECTOR_FUNCTION(sign, sign(z))
TEVO_VECTOR_FUNCTION(sinc, sinc(z))
TEVO_VECTOR_FUNCTION(sqrt, sqrt(z))
TEVO_VECTOR_FUNCTION(sqr, sqr(z))
TEVO_VECTOR_FUNCTION(exp, exp(z))
TEVO_VECTOR_FUNCTION(limexp, limexp(z))
TEVO_VECTOR_FUNCTION(log, log(z))
TEVO_VECTOR_FUNCTION(log10, log10(z))
TEVO_VECTOR_FUNCTION(log2, log2(z))
TEVO_VECTOR_FUNCTION(sin, sin(z))
TEVO_VECTOR_FUNCTION(cos, cos(z))
TEVO_VECTOR_FUNCTION(tan, tan(z))
TEVO_VECTOR_FUNCTION(cot, cot(z))
TEVO_VECTOR_FUNCTION(asin, asin(z))
TEVO_VECTOR_FUNCTION(acos, acos(z))
TEVO_VECTOR_FUNCTION(atan, atan(z))
TEVO_VECTOR_FUNCTION(acot, acot(z))
TEVO_VECTOR_FUNCTION(sinh, sinh(z))
TEVO_VECTOR_FUNCTION(cosh, cosh(z))
TEVO_VECTOR_FUNCTION(tanh, tanh(z))
TEVO_VECTOR_FUNCTION(coth, coth(z))
TEVO_VECTOR_FUNCTION(sech, sech(z))
TEVO_VECTOR_FUNCTION(cosech, cosech(z))
TEVO_VECTOR_FUNCTION(asinh, asinh(z))
TEVO_VECTOR_FUNCTION(acosh, acosh(z))
TEVO_VECTOR_FUNCTION(atanh, atanh(z))
TEVO_VECTOR_FUNCTION(acoth, acoth(z))
TEVO_VECTOR_FUNCTION(asech, asech(z))
TEVO_VECTOR_FUNCTION(ceil, ceil(z))
TEVO_VECTOR_FUNCTION(floor, floor(z))
TEVO_VECTOR_FUNCTION(fix, fix(z))
TEVO_VECTOR_FUNCTION(round, round(z))
// A real series holds its values with an imaginary part of 0, which the complex form would map
// to step(0) = 0.5: a real value steps as a real one.
TEVO_VECTOR_FUNCTION(step, z.imag() == 0.0 ? cplx(step(z.real()), 0.0) : step(z))
TEVO_VECTOR_FUNCTION(erf, erf(z))
TEVO_VECTOR_FUNCTION(erfc, erfc(z))
TEVO_VECTOR_FUNCTION(erfinv, erfinv(z))
TEVO_VECTOR_FUNCTION(erfcinv, erfcinv(z))
TEVO_VECTOR_FUNCTION(i0, i0(z))
TEVO_VECTOR_FUNCTION(w2dbm, 10.0 * log10(z / 0.001))
TEVO_VECTOR_FUNCTION(dbm2w, 0.001 * pow(10.0, z / 10.0))

#undef TEVO_VECTOR_FUNCTION

vector jn(int n, const vector& v) { return map_copy(v, [n](cplx z) { return jn(n, z); }); }
vector yn(int n, const vector& v) { return map_copy(v, [n](cplx z) { return yn(n, z); }); }

// Functions of two operands ----------------------------------------------------------------------

vector xhypot(const vector& v, cplx z) {
  return map_copy(v, [z](cplx w) { return cplx(xhypot(w, z)); });
}
vector xhypot(const vector& v, double x) {
  return map_copy(v, [x](cplx w) { return cplx(xhypot(w, x)); });
}
vector xhypot(cplx z, const vector& v) {
  return map_copy(v, [z](cplx w) { return cplx(xhypot(z, w)); });
}
vector xhypot(double x, const vector& v) {
  return map_copy(v, [x](cplx w) { return cplx(xhypot(x, w)); });
}
vector xhypot(const vector& a, const vector& b) {
  return zip(a, b, [](cplx x, cplx y) { return cplx(xhypot(x, y)); });
}

vector pow(const vector& v, cplx z) { return map_copy(v, [z](cplx w) { return pow(w, z); }); }
vector pow(const vector& v, double x) { return map_copy(v, [x](cplx w) { return pow(w, x); }); }
vector pow(cplx z, const vector& v) { return map_copy(v, [z](cplx w) { return pow(z, w); }); }
vector pow(double x, const vector& v) { return map_copy(v, [x](cplx w) { return pow(x, w); }); }
vector pow(const vector& a, const vector& b) {
  return zip(a, b, [](cplx x, cplx y) { return pow(x, y); });
}

vector polar(cplx a, const vector& v) { return map_copy(v, [a](cplx p) { return polar(a, p); }); }
vector polar(const vector& v, cplx p) { return map_copy(v, [p](cplx a) { return polar(a, p); }); }
vector polar(const vector& a, const vector& p) {
  return zip(a, p, [](cplx x, cplx y) { return polar(x, y); });
}

vector atan2(double y, const vector& v) {
  return map_copy(v, [y](cplx x) { return atan2(cplx(y, 0.0), x); });
}
vector atan2(const vector& v, double x) {
  return map_copy(v, [x](cplx y) { return atan2(y, cplx(x, 0.0)); });
}
vector atan2(const vector& y, const vector& x) {
  return zip(y, x, [](cplx a, cplx b) { return atan2(a, b); });
}

vector ztor(const vector& v, cplx z0) { return map_copy(v, [z0](cplx z) { return ztor(z, z0); }); }
vector ytor(const vector& v, cplx z0) { return map_copy(v, [z0](cplx z) { return ytor(z, z0); }); }
vector rtoz(const vector& v, cplx z0) { return map_copy(v, [z0](cplx z) { return rtoz(z, z0); }); }
vector rtoy(const vector& v, cplx z0) { return map_copy(v, [z0](cplx z) { return rtoy(z, z0); }); }

vector dbm(const vector& v, cplx z0) {
  return map_copy(v, [z0](cplx z) {
    return 10.0 * log10(cplx(norm(z), 0.0) / std::conj(z0) / 0.001);
  });
}

// Reductions -------------------------------------------------------------------------------------

cplx sum(const vector& v) {
  cplx s(0.0, 0.0);
  for (int i = 0; i < v.getSize(); i++) s += v(i);
  return s;
}

cplx prod(const vector& v) {
  cplx p(1.0, 0.0);
  for (int i = 0; i < v.getSize(); i++) p *= v(i);
  return p;
}

cplx avg(const vector& v) { return sum(v) / (double)v.getSize(); }

// Trapezoidal sum with unit step of f(v[i]); with one value both halves fall on it.
template <class T, class F>
T trapezoid(const vector& v, F f) {
  int n = v.getSize();
  if (n == 0) return T(0.0);
  T s = 0.5 * f(v(0));
  for (int i = 1; i < n - 1; i++) s += f(v(i));
  return s + 0.5 * f(v(n - 1));
}

double integrate_n(const vector& v) {
  return trapezoid<double>(v, [](cplx z) { return norm(z); });
}

double integrate(const vector& v, double h) {
  return trapezoid<double>(v, [](cplx z) { return z.real(); }) * h;
}

cplx integrate(const vector& v, cplx h) {
  return trapezoid<cplx>(v, [](cplx z) { return z; }) * h;
}

// Cumulative and sequence operations -------------------------------------------------------------

vector cumsum(const vector& v) {
  vector r(v);
  for (int i = 1; i < r.getSize(); i++) r(i) += r(i - 1);
  return r;
}

vector cumavg(const vector& v) {
  vector r(v);
  cplx a(0.0, 0.0);
  for (int i = 0; i < r.getSize(); i++) {
    a = (a * (double)i + r(i)) / (i + 1.0);
    r(i) = a;
  }
  return r;
}

vector cumprod(const vector& v) {
  vector r(v);
  for (int i = 1; i < r.getSize(); i++) r(i) *= r(i - 1);
  return r;
}

namespace {
// One derivative pass of Y over the abscissa blocks of X, into r. Each block of Y (the last one
// may be cut short) is laid over X from its start; a block of one value has no derivative.
void diff_pass(const vector& Y, const vector& X, bool invert, vector& r) {
  int ny = Y.getSize(), nx = X.getSize();
  for (int k = 0; k < ny; k++) {
    int j = k % nx;
    int last = std::min(nx, ny - (k - j)) - 1;
    cplx d;
    if (last == 0)
      d = cplx(NAN_VALUE, NAN_VALUE);
    else if (j == 0)
      d = (Y(k + 1) - Y(k)) / (X(j + 1) - X(j));
    else if (j == last)
      d = (Y(k) - Y(k - 1)) / (X(j) - X(j - 1));
    else
      d = ((Y(k) - Y(k - 1)) / (X(j) - X(j - 1)) + (Y(k + 1) - Y(k)) / (X(j + 1) - X(j))) / 2.0;
    r(k) = invert ? 1.0 / d : d;
  }
}
} // namespace

vector diff(const vector& y, const vector& x, int n) {
  bool swapped = y.getSize() < x.getSize();
  const vector& X = swapped ? y : x;
  vector r(swapped ? x : y);
  if (n <= 0) return r;
  if (X.getSize() < 2) {
    r = cplx(NAN_VALUE, NAN_VALUE);
    return r;
  }
  vector Y = values_of(r);
  for (int pass = 0; pass < n; pass++) {
    diff_pass(Y, X, swapped, r);
    Y = r;
  }
  return r;
}

vector unwrap(const vector& v, double tol, double step) {
  int n = v.getSize();
  vector r(n);
  double offset = 0.0;
  for (int k = 0; k < n; k++) {
    if (k > 0) {
      double d = (v(k) - v(k - 1)).real();
      if (d > tol)
        offset -= step;
      else if (d < -tol)
        offset += step;
    }
    r(k) = cplx(v(k).real() + offset, v(k).imag());
  }
  return r;
}

vector runavg(const vector& v, int n) {
  int len = v.getSize();
  if (n < 1 || n > len) return vector();
  vector r(len - n + 1);
  cplx s(0.0, 0.0);
  for (int i = 0; i < n; i++) s += v(i);
  r(0) = s / (double)n;
  for (int i = 1; i <= len - n; i++) r(i) = r(i - 1) + (v(i + n - 1) - v(i - 1)) / (double)n;
  return r;
}

vector runavg(cplx z, int n) { return n < 1 ? vector() : vector(n, z); }

vector linspace(double start, double stop, int n) {
  if (n < 1) return vector();
  vector r(n);
  r(0) = start;
  if (n == 1) return r;
  double step = (stop - start) / (n - 1);
  const double TINY = 2.220446049250313e-16;
  // Ends of opposite sign near the largest doubles have a difference beyond them: their points
  // are weighted sums of the ends, each term within the range.
  const bool wide = !std::isfinite(step) && std::isfinite(start) && std::isfinite(stop);
  for (int i = 1; i < n; i++) {
    double x = wide ? start * ((double)(n - 1 - i) / (n - 1)) + stop * ((double)i / (n - 1))
                    : start + i * step;
    // a range through zero holds an exact 0
    if (std::fabs(x) < std::fabs(step) / 4.0 && std::fabs(x) < TINY) x = 0.0;
    r(i) = x;
  }
  return r;
}

bool logspaceable(double start, double stop) {
  return (start > 0.0 && stop > 0.0) || (start < 0.0 && stop < 0.0);
}

vector logspace(double start, double stop, int n) {
  if (n < 1) return vector();
  vector r(n);
  if (!logspaceable(start, stop)) {
    r = NAN_VALUE;
    return r;
  }
  r(0) = start;
  if (n == 1) return r;
  double a = std::fabs(start), b = std::fabs(stop);
  double lo = std::fmin(a, b), hi = std::fmax(a, b);
  double e = (std::log(hi) - std::log(lo)) / (n - 1);
  // from the end with the smaller magnitude, which thus stays exact
  double from = a <= b ? start : stop;
  for (int i = 0; i < n; i++) {
    double x = from * std::exp(i * e);
    // Over a span wider than the doubles' range the growth factor overflows before the
    // product: the point is then the exponential of its logarithm, which stays within the span.
    if (!std::isfinite(x)) x = std::copysign(std::fmin(std::exp(std::log(lo) + i * e), hi), from);
    r(a <= b ? i : n - 1 - i) = x;
  }
  return r;
}

} // namespace tevo
