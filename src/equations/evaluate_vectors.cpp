// Evaluators of the series functions (reductions, indexing, resampling, transforms), the
// reflection-coefficient and network-parameter conversions, the matrix functions and stability
// measures, the point series and circles, the plotting, look-up and range functions, and the
// receiver, random numbers and assertions.
//
// Conventions: reference impedances in ohms (50 when absent), circle angles in degrees, matrix and
// series indices from 1, vector and string indices from 0, integer arguments truncated toward
// zero. Evaluators whose result runs over an axis of their own register the axis as a generated
// equation of the evaluating solver and name it in the result's prepared dependencies; without a
// solver (an evaluator called on its own) the axis is simply not registered.
//
// Requests that could claim memory or time without bound (point counts, identity sizes, circle
// sizes, derivative orders, receiver records) are bounded; past the bound the evaluator reports
// and returns an empty or zero value, like every other bad operand.
#include "equations/evaluate_vectors.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "equations/equation.h"
#include "equations/evaluate_frame.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/fourier.h"
#include "math/complex.h"
#include "data/matrix.h"
#include "data/matvec.h"
#include "data/range.h"
#include "data/receiver.h"
#include "equations/solver.h"
#include "data/spline.h"
#include "data/strlist.h"
#include "data/vector.h"

namespace tevo {
namespace eqn {
namespace evaluate {
namespace {

using namespace frame;

using cplx = std::complex<double>;

const int MAX_POINTS = 1 << 24;          // values built from one count argument
const int MAX_EYE = 4096;                // rows of an identity matrix (MAX_POINTS elements)
const long long MAX_DIFF_WORK = 1LL << 28;   // derivative order times length
const double Z0 = 50.0;                  // reference impedance of the circuit model (ohms)



double D(constant* a, int i) { return arg(a, i)->value.d; }
cplx C(constant* a, int i) { return *arg(a, i)->value.c; }
const vector& V(constant* a, int i) { return *arg(a, i)->value.v; }

template <class X> const X& get(constant* a, int i);
template <> const matrix& get<matrix>(constant* a, int i) { return *arg(a, i)->value.m; }
template <> const matvec& get<matvec>(constant* a, int i) { return *arg(a, i)->value.mv; }

constant* makeRange(char il, double lo, double hi, char ih) {
  constant* r = new constant(TAG_RANGE);
  r->value.r = new range(il, lo, hi, ih);
  return r;
}


int clampInt(long long x) { return x > INT_MAX ? INT_MAX : (x < INT_MIN ? INT_MIN : (int)x); }

// |z|, negated when |arg z| is pi/2 or more: the ordering key of maxima and minima.
double signedMag(cplx z) {
  double m = std::hypot(z.real(), z.imag());
  return std::fabs(std::atan2(z.imag(), z.real())) < 1.5707963267948966 ? m : -m;
}

// Registers v as a generated equation of the solver of argument node i (else of the first) and
// returns the equation's name; none without a solver.
const char* generate(constant* a, int i, const vector& v, const char* base) {
  node* n = head(a)->get(i);
  eqn::solver* s = n && n->solver ? n->solver : head(a)->solver;
  if (!s) return nullptr;
  node* g = s->addGeneratedEquation(const_cast<vector*>(&v), base);
  return static_cast<assignment*>(g)->name;
}

void prepare(constant* r, const char* name) {
  if (name) r->addPrepDependencies(const_cast<char*>(name));
}

} // namespace

// ---- reflection coefficient, impedance and admittance ------------------------------------------

namespace {

struct Ztor {
  static cplx f(cplx x, cplx z) { return tevo::ztor(x, z); }
  static vector f(const vector& v, cplx z) { return tevo::ztor(v, z); }
};
struct Rtoz {
  static cplx f(cplx x, cplx z) { return tevo::rtoz(x, z); }
  static vector f(const vector& v, cplx z) { return tevo::rtoz(v, z); }
};
struct Ytor {
  static cplx f(cplx x, cplx z) { return tevo::ytor(x, z); }
  static vector f(const vector& v, cplx z) { return tevo::ytor(v, z); }
};
struct Rtoy {
  static cplx f(cplx x, cplx z) { return tevo::rtoy(x, z); }
  static vector f(const vector& v, cplx z) { return tevo::rtoy(v, z); }
};

// A double converts to a double unless the reference is complex.
template <class F> constant* fromDouble(constant* a, cplx z0, bool complexResult) {
  cplx r = F::f(cplx(D(a, 0), 0.0), z0);
  return complexResult ? make(r) : make(r.real());
}
template <class F> constant* fromComplex(constant* a, cplx z0) { return make(F::f(C(a, 0), z0)); }
template <class F> constant* fromVector(constant* a, cplx z0) { return make(F::f(V(a, 0), z0)); }
cplx refD(constant* a) { return cplx(D(a, 1), 0.0); }

double swr(double r) { return (1.0 + r) / (1.0 - r); }

} // namespace

constant* ztor_d(constant* a) { return fromDouble<Ztor>(a, Z0, false); }
constant* ztor_d_d(constant* a) { return fromDouble<Ztor>(a, refD(a), false); }
constant* ztor_d_c(constant* a) { return fromDouble<Ztor>(a, C(a, 1), true); }
constant* ztor_c(constant* a) { return fromComplex<Ztor>(a, Z0); }
constant* ztor_c_d(constant* a) { return fromComplex<Ztor>(a, refD(a)); }
constant* ztor_c_c(constant* a) { return fromComplex<Ztor>(a, C(a, 1)); }
constant* ztor_v(constant* a) { return fromVector<Ztor>(a, Z0); }
constant* ztor_v_d(constant* a) { return fromVector<Ztor>(a, refD(a)); }
constant* ztor_v_c(constant* a) { return fromVector<Ztor>(a, C(a, 1)); }
constant* rtoz_d(constant* a) { return fromDouble<Rtoz>(a, Z0, false); }
constant* rtoz_d_d(constant* a) { return fromDouble<Rtoz>(a, refD(a), false); }
constant* rtoz_d_c(constant* a) { return fromDouble<Rtoz>(a, C(a, 1), true); }
constant* rtoz_c(constant* a) { return fromComplex<Rtoz>(a, Z0); }
constant* rtoz_c_d(constant* a) { return fromComplex<Rtoz>(a, refD(a)); }
constant* rtoz_c_c(constant* a) { return fromComplex<Rtoz>(a, C(a, 1)); }
constant* rtoz_v(constant* a) { return fromVector<Rtoz>(a, Z0); }
constant* rtoz_v_d(constant* a) { return fromVector<Rtoz>(a, refD(a)); }
constant* rtoz_v_c(constant* a) { return fromVector<Rtoz>(a, C(a, 1)); }
constant* ytor_d(constant* a) { return fromDouble<Ytor>(a, Z0, false); }
constant* ytor_d_d(constant* a) { return fromDouble<Ytor>(a, refD(a), false); }
constant* ytor_d_c(constant* a) { return fromDouble<Ytor>(a, C(a, 1), true); }
constant* ytor_c(constant* a) { return fromComplex<Ytor>(a, Z0); }
constant* ytor_c_d(constant* a) { return fromComplex<Ytor>(a, refD(a)); }
constant* ytor_c_c(constant* a) { return fromComplex<Ytor>(a, C(a, 1)); }
constant* ytor_v(constant* a) { return fromVector<Ytor>(a, Z0); }
constant* ytor_v_d(constant* a) { return fromVector<Ytor>(a, refD(a)); }
constant* ytor_v_c(constant* a) { return fromVector<Ytor>(a, C(a, 1)); }
constant* rtoy_d(constant* a) { return fromDouble<Rtoy>(a, Z0, false); }
constant* rtoy_d_d(constant* a) { return fromDouble<Rtoy>(a, refD(a), false); }
constant* rtoy_d_c(constant* a) { return fromDouble<Rtoy>(a, C(a, 1), true); }
constant* rtoy_c(constant* a) { return fromComplex<Rtoy>(a, Z0); }
constant* rtoy_c_d(constant* a) { return fromComplex<Rtoy>(a, refD(a)); }
constant* rtoy_c_c(constant* a) { return fromComplex<Rtoy>(a, C(a, 1)); }
constant* rtoy_v(constant* a) { return fromVector<Rtoy>(a, Z0); }
constant* rtoy_v_d(constant* a) { return fromVector<Rtoy>(a, refD(a)); }
constant* rtoy_v_c(constant* a) { return fromVector<Rtoy>(a, C(a, 1)); }

constant* rtoswr_d(constant* a) { return make(swr(std::fabs(D(a, 0)))); }
constant* rtoswr_c(constant* a) { return make(swr(std::hypot(C(a, 0).real(), C(a, 0).imag()))); }
constant* rtoswr_v(constant* a) {
  const vector& v = V(a, 0);
  vector r(v.getSize());
  for (int i = 0; i < v.getSize(); i++) r.set(swr(std::hypot(v.get(i).real(), v.get(i).imag())), i);
  return make(r);
}

// ---- derivative, reductions and length ---------------------------------------------------------

namespace {

// The n-th derivative of y over x; an order whose work has no sensible bound is reported and
// gives zeros of the longer operand.
constant* derivative(constant* a, int n) {
  const vector& y = V(a, 0);
  const vector& x = V(a, 1);
  int longer = std::max(y.getSize(), x.getSize());
  if (n > 0 && (long long)n * std::max(longer, 1) > MAX_DIFF_WORK) {
    report("diff: derivative order %d too large", n);
    vector r(y.getSize() >= x.getSize() ? y : x);
    r = 0.0;
    return make(r);
  }
  return make(tevo::diff(y, x, n));
}

double key(double d) { return d; }
double key(cplx z) { return signedMag(z); }
cplx asComplex(double d) { return cplx(d, 0.0); }
cplx asComplex(cplx z) { return z; }

// With a complex operand: the first when its key is strictly larger (smaller), else the second.
template <class X, class Y> constant* larger(X x, Y y) {
  return make(key(x) > key(y) ? asComplex(x) : asComplex(y));
}
template <class X, class Y> constant* smaller(X x, Y y) {
  return make(key(x) < key(y) ? asComplex(x) : asComplex(y));
}

} // namespace

constant* diff_v_2(constant* a) { return derivative(a, 1); }
constant* diff_v_3(constant* a) { return derivative(a, toInt(D(a, 2))); }

constant* max_d(constant* a) { return make(D(a, 0)); }
constant* max_c(constant* a) { return make(signedMag(C(a, 0))); }
constant* max_v(constant* a) { return make(V(a, 0).maximum()); }
constant* max_d_d(constant* a) { return make(D(a, 0) < D(a, 1) ? D(a, 1) : D(a, 0)); }
constant* max_c_d(constant* a) { return larger(C(a, 0), D(a, 1)); }
constant* max_d_c(constant* a) { return larger(D(a, 0), C(a, 1)); }
constant* max_c_c(constant* a) { return larger(C(a, 0), C(a, 1)); }
constant* min_d(constant* a) { return make(D(a, 0)); }
constant* min_c(constant* a) { return make(signedMag(C(a, 0))); }
constant* min_v(constant* a) { return make(V(a, 0).minimum()); }
constant* min_d_d(constant* a) { return make(D(a, 1) < D(a, 0) ? D(a, 1) : D(a, 0)); }
constant* min_c_d(constant* a) { return smaller(C(a, 0), D(a, 1)); }
constant* min_d_c(constant* a) { return smaller(D(a, 0), C(a, 1)); }
constant* min_c_c(constant* a) { return smaller(C(a, 0), C(a, 1)); }

constant* sum_d(constant* a) { return make(D(a, 0)); }
constant* sum_c(constant* a) { return make(C(a, 0)); }
constant* sum_v(constant* a) { return make(tevo::sum(V(a, 0))); }
constant* prod_d(constant* a) { return make(D(a, 0)); }
constant* prod_c(constant* a) { return make(C(a, 0)); }
constant* prod_v(constant* a) { return make(tevo::prod(V(a, 0))); }
constant* avg_d(constant* a) { return make(D(a, 0)); }
constant* avg_c(constant* a) { return make(C(a, 0)); }
constant* avg_v(constant* a) { return make(tevo::avg(V(a, 0))); }

constant* length_d(constant*) { return make(1.0); }
constant* length_c(constant*) { return make(1.0); }
constant* length_v(constant* a) { return make((double)V(a, 0).getSize()); }
constant* length_m(constant*) { return make(1.0); }
constant* length_mv(constant* a) { return make((double)get<matvec>(a, 0).getSize()); }

// ---- indexing ----------------------------------------------------------------------------------

constant* index_m_2(constant* a) {
  const matrix& m = get<matrix>(a, 0);
  int r = toInt(D(a, 1)), c = toInt(D(a, 2));
  if (r < 1 || r > m.getRows() || c < 1 || c > m.getCols()) {
    report("matrix indices [%d,%d] out of bounds [1-%d,1-%d]", r, c, m.getRows(), m.getCols());
    return make(cplx(0.0, 0.0));
  }
  return make(m.get(r - 1, c - 1));
}

constant* index_mv_2(constant* a) {
  const matvec& mv = get<matvec>(a, 0);
  int r = toInt(D(a, 1)), c = toInt(D(a, 2));
  if (r < 1 || r > mv.getRows() || c < 1 || c > mv.getCols()) {
    report("matvec indices [%d,%d] out of bounds [1-%d,1-%d]", r, c, mv.getRows(), mv.getCols());
    return make(vector(mv.getSize()));
  }
  return make(mv.get(r - 1, c - 1));
}

constant* index_mv_1(constant* a) {
  const matvec& mv = get<matvec>(a, 0);
  int i = toInt(D(a, 1));
  if (i < 1 || i > mv.getSize()) {
    report("matvec index [%d] out of bounds [1-%d]", i, mv.getSize());
    return make(matrix(mv.getRows(), mv.getCols()));
  }
  return make(mv.get(i - 1));
}

constant* index_s_1(constant* a) {
  const char* s = arg(a, 0)->value.s;
  int i = toInt(D(a, 1));
  bool inside = s && i >= 0 && (size_t)i < std::strlen(s);
  return makeChar(inside ? s[i] : ' ');
}

namespace {

int dataSize(eqn::solver* s, const char* name) {
  return s && name ? s->getDataSize(const_cast<char*>(name)) : 1;
}

// One double index i into the blocks of cur: inner × count values, read stride apart from block
// i. The valid positions are those the dependency promises (len) and the vector really holds.
vector* pickIndex(const vector& cur, int idx, int i, int inner, int stride, int count, int len) {
  long long want = inner > 0 && count > 0 ? (long long)inner * count : 0;
  int valid = len;
  if (want > 0) {
    long long span = (want - 1) * (long long)std::max(stride, 1);
    long long fit = cur.getSize() > span ? (cur.getSize() - 1 - span) / inner + 1 : 0;
    valid = (int)std::min<long long>(valid, fit);
  }
  vector* next = new vector((int)std::min<long long>(want, cur.getSize()));
  if (i < 0 || i >= valid) {
    report("vector index %d (%d) out of bounds [%d,%d]", idx, i, 0, valid - 1);
    return next;
  }
  long long o = 0;
  for (int j = 0; j < next->getSize(); j++, o += stride) next->set(cur.get((int)(inner * (long long)i + o)), j);
  return next;
}

// A range index over the fastest-varying positions: the elements whose positions lie inside.
vector* pickRange(const vector& cur, const range& r, int& count) {
  int len = cur.getSize();
  int lo = toInt(r.lo()), hi = toInt(r.hi());
  if (lo < 0 || lo >= len) report("vector index %d out of bounds [%d,%d]", lo, 0, len - 1);
  if (hi < 0 || hi >= len) report("vector index %d out of bounds [%d,%d]", hi, 0, len - 1);
  vector* next = new vector();
  for (int p = 0; p < len; p++)
    if (r.inside(p)) next->add(cur.get(p));
  count = next->getSize();
  return next;
}

const range& rangeOf(const constant* c) {
  static const range everything;
  return c->value.r ? *c->value.r : everything;
}

} // namespace

void extract_vector(constant* args, int idx, int& stride, int& count, constant* res) {
  eqn::solver* s = head(args)->solver;
  strlist* deps = arg(args, 0)->getDataDependencies();
  int m = deps ? deps->length() : 0;
  int k = m - idx;
  int inner = s ? s->getDependencySize(deps, idx) : 1;
  constant* index = arg(args, idx);
  const vector& cur = *res->value.v;
  vector* next;
  if (index->getValueType() != TAG_RANGE) {
    int len = m > 0 ? dataSize(s, deps->get(k)) : V(args, 0).getSize();
    next = pickIndex(cur, idx, toInt(index->value.d), inner, stride, count, len);
    if (m > 0) res->addDropDependencies(deps->get(k));
  } else if (inner <= 1) {
    next = pickRange(cur, rangeOf(index), count);
  } else {
    // the whole dependency stays; a following index picks one value out of every block
    next = new vector(cur);
    stride = clampInt((long long)stride * dataSize(s, deps->get(k - 1)));
    count = clampInt((long long)count * dataSize(s, deps->get(k)));
  }
  delete res->value.v;
  res->value.v = next;
}

constant* index_v_1(constant* a) {
  constant* r = make(V(a, 0));
  int stride = 1, count = 1;
  extract_vector(a, 1, stride, count, r);
  return r;
}

constant* index_v_2(constant* a) {
  constant* r = make(V(a, 0));
  strlist* deps = arg(a, 0)->getDataDependencies();
  if (!deps || deps->length() < 2) {
    report("invalid number of vector indices (%d > %d)", 2, deps ? deps->length() : 1);
    return r;
  }
  int stride = 1, count = 1;
  extract_vector(a, 1, stride, count, r);
  extract_vector(a, 2, stride, count, r);
  return r;
}

// ---- spline resampling, spectra and transforms -------------------------------------------------

namespace {

constant* emptyVector() { return make(vector()); }

constant* interpolate(constant* a, int n) {
  const vector& y = V(a, 0);
  const vector& x = V(a, 1);
  if (y.getSize() < 3) {
    report("interpolate: number of datapoints must be greater than 2");
    return emptyVector();
  }
  if (x.getSize() != y.getSize()) {
    report("nonconformant vector lengths");
    return emptyVector();
  }
  if (n > MAX_POINTS) {
    report("interpolate: number of points must not exceed %d", MAX_POINTS);
    return emptyVector();
  }
  vector X = tevo::linspace(x.get(0).real(), x.get(x.getSize() - 1).real(), n);
  spline sp(SPLINE_BC_NATURAL);
  sp.vectors(y, x);
  sp.construct();
  vector values(X.getSize());
  for (int p = 0; p < X.getSize(); p++) values.set(sp.evaluate(X.get(p).real()).f0, p);
  constant* r = make(values);
  prepare(r, generate(a, 0, X, "Interpolate"));
  r->hasPrepDependencies = 1;
  return r;
}

// Spectrum of samples over their times (forward) or samples of a spectrum over its frequencies,
// over a new axis from 0 to the reciprocal of the step of the given one.
constant* spectrum(constant* a, bool forward) {
  const vector& v = V(a, 0);
  const vector& t = V(a, 1);
  int n = v.getSize();
  constant* r = forward ? make(tevo::fourier::dft_1d(v, 1) / (double)n)
                        : make(tevo::fourier::idft_1d(v) * (double)n);
  if (t.getSize() != n) {
    report("nonconformant vector lengths");
    return r;
  }
  if (n == 0) {
    report(forward ? "Time2Freq: number of datapoints must be greater than 0"
                   : "Freq2Time: number of datapoints must be greater than 0");
    return r;
  }
  double step = (t.get(n - 1).real() - t.get(0).real()) / (n - 1);
  vector axis = tevo::linspace(0.0, 1.0 / step, n);
  prepare(r, generate(a, 0, axis, forward ? "Frequency" : "Time"));
  r->hasPrepDependencies = 1;
  return r;
}

// Transforms over their own index: the result carries no data dependencies.
constant* transformed(const vector& v) {
  constant* r = make(v);
  r->hasPrepDependencies = 1;
  return r;
}

} // namespace

constant* interpolate_v_v_d(constant* a) { return interpolate(a, toInt(D(a, 2))); }

// 64 points; the argument list stays as it is.
constant* interpolate_v_v(constant* a) { return interpolate(a, 64); }

constant* fft_v(constant* a) { return transformed(tevo::fourier::fft_1d(V(a, 0), 1)); }
constant* ifft_v(constant* a) { return transformed(tevo::fourier::ifft_1d(V(a, 0))); }
constant* dft_v(constant* a) { return transformed(tevo::fourier::dft_1d(V(a, 0), 1)); }
constant* idft_v(constant* a) { return transformed(tevo::fourier::idft_1d(V(a, 0))); }
constant* time2freq_v_v(constant* a) { return spectrum(a, true); }
constant* freq2time_v_v(constant* a) { return spectrum(a, false); }
constant* fftshift_v(constant* a) { return make(tevo::fourier::fftshift(V(a, 0))); }

// ---- network parameters ------------------------------------------------------------------------

namespace {

template <class X> bool square(const X& x) { return x.getRows() == x.getCols(); }
matrix zeroLike(const matrix& m) { return matrix(m.getRows(), m.getCols()); }
matvec zeroLike(const matvec& m) { return matvec(m.getSize(), m.getRows(), m.getCols()); }

// Whether a reference has a value for every port: scalars always do.
template <class X> bool perPort(double, const X&) { return true; }
template <class X> bool perPort(cplx, const X&) { return true; }
template <class X> bool perPort(const vector& z, const X& x) { return z.getSize() == x.getRows(); }

struct Stoy { template <class X, class Z> auto operator()(const X& x, const Z& z) const { return tevo::stoy(x, z); } };
struct Ytos { template <class X, class Z> auto operator()(const X& x, const Z& z) const { return tevo::ytos(x, z); } };
struct Stoz { template <class X, class Z> auto operator()(const X& x, const Z& z) const { return tevo::stoz(x, z); } };
struct Ztos { template <class X, class Z> auto operator()(const X& x, const Z& z) const { return tevo::ztos(x, z); } };

// A conversion with one reference (a complex value for every port, or one value per port); a
// matrix that is not square or a reference of the wrong length gives zeros of the input's shape.
template <class Op, class X, class Z> constant* convert(constant* a, const char* name, const Z& z0) {
  const X& x = get<X>(a, 0);
  if (!square(x)) {
    report("%s: not a square matrix", name);
    return make(zeroLike(x));
  }
  if (!perPort(z0, x)) {
    report("%s: nonconformant arguments", name);
    return make(zeroLike(x));
  }
  return make(Op()(x, z0));
}

template <class X> constant* inverted(constant* a, const char* name, bool toZ) {
  const X& x = get<X>(a, 0);
  if (!square(x)) {
    report("%s: not a square matrix", name);
    return make(zeroLike(x));
  }
  return make(toZ ? tevo::ytoz(x) : tevo::ztoy(x));
}

// Renormalisation from zref to z0; z0 is tested before zref.
template <class X, class ZR, class Z> constant* renormalise(constant* a, const ZR& zref, const Z& z0) {
  const X& s = get<X>(a, 0);
  if (!square(s)) {
    report("stos: not a square matrix");
    return make(zeroLike(s));
  }
  if (!perPort(z0, s) || !perPort(zref, s)) {
    report("stos: nonconformant arguments");
    return make(zeroLike(s));
  }
  return make(tevo::stos(s, zref, z0));
}

template <class X> constant* twoportOf(constant* a) {
  const X& m = get<X>(a, 0);
  if (m.getRows() < 2 || m.getCols() < 2) {
    report("invalid matrix dimensions for twoport transformation");
    return make(m);
  }
  char from = (char)std::toupper((unsigned char)arg(a, 1)->value.chr);
  char to = (char)std::toupper((unsigned char)arg(a, 2)->value.chr);
  return make(tevo::twoport(m, from, to));
}

const cplx Z50(Z0, 0.0);

} // namespace

constant* stoy_m(constant* a) { return convert<Stoy, matrix>(a, "stoy", Z50); }
constant* stoy_m_d(constant* a) { return convert<Stoy, matrix>(a, "stoy", refD(a)); }
constant* stoy_m_c(constant* a) { return convert<Stoy, matrix>(a, "stoy", C(a, 1)); }
constant* stoy_m_v(constant* a) { return convert<Stoy, matrix>(a, "stoy", V(a, 1)); }
constant* stoy_mv(constant* a) { return convert<Stoy, matvec>(a, "stoy", Z50); }
constant* stoy_mv_d(constant* a) { return convert<Stoy, matvec>(a, "stoy", refD(a)); }
constant* stoy_mv_c(constant* a) { return convert<Stoy, matvec>(a, "stoy", C(a, 1)); }
constant* stoy_mv_v(constant* a) { return convert<Stoy, matvec>(a, "stoy", V(a, 1)); }
constant* ytos_m(constant* a) { return convert<Ytos, matrix>(a, "ytos", Z50); }
constant* ytos_m_d(constant* a) { return convert<Ytos, matrix>(a, "ytos", refD(a)); }
constant* ytos_m_c(constant* a) { return convert<Ytos, matrix>(a, "ytos", C(a, 1)); }
constant* ytos_m_v(constant* a) { return convert<Ytos, matrix>(a, "ytos", V(a, 1)); }
constant* ytos_mv(constant* a) { return convert<Ytos, matvec>(a, "ytos", Z50); }
constant* ytos_mv_d(constant* a) { return convert<Ytos, matvec>(a, "ytos", refD(a)); }
constant* ytos_mv_c(constant* a) { return convert<Ytos, matvec>(a, "ytos", C(a, 1)); }
constant* ytos_mv_v(constant* a) { return convert<Ytos, matvec>(a, "ytos", V(a, 1)); }
constant* stoz_m(constant* a) { return convert<Stoz, matrix>(a, "stoz", Z50); }
constant* stoz_m_d(constant* a) { return convert<Stoz, matrix>(a, "stoz", refD(a)); }
constant* stoz_m_c(constant* a) { return convert<Stoz, matrix>(a, "stoz", C(a, 1)); }
constant* stoz_m_v(constant* a) { return convert<Stoz, matrix>(a, "stoz", V(a, 1)); }
constant* stoz_mv(constant* a) { return convert<Stoz, matvec>(a, "stoz", Z50); }
constant* stoz_mv_d(constant* a) { return convert<Stoz, matvec>(a, "stoz", refD(a)); }
constant* stoz_mv_c(constant* a) { return convert<Stoz, matvec>(a, "stoz", C(a, 1)); }
constant* stoz_mv_v(constant* a) { return convert<Stoz, matvec>(a, "stoz", V(a, 1)); }
constant* ztos_m(constant* a) { return convert<Ztos, matrix>(a, "ztos", Z50); }
constant* ztos_m_d(constant* a) { return convert<Ztos, matrix>(a, "ztos", refD(a)); }
constant* ztos_m_c(constant* a) { return convert<Ztos, matrix>(a, "ztos", C(a, 1)); }
constant* ztos_m_v(constant* a) { return convert<Ztos, matrix>(a, "ztos", V(a, 1)); }
constant* ztos_mv(constant* a) { return convert<Ztos, matvec>(a, "ztos", Z50); }
constant* ztos_mv_d(constant* a) { return convert<Ztos, matvec>(a, "ztos", refD(a)); }
constant* ztos_mv_c(constant* a) { return convert<Ztos, matvec>(a, "ztos", C(a, 1)); }
constant* ztos_mv_v(constant* a) { return convert<Ztos, matvec>(a, "ztos", V(a, 1)); }
constant* ytoz_m(constant* a) { return inverted<matrix>(a, "ytoz", true); }
constant* ytoz_mv(constant* a) { return inverted<matvec>(a, "ytoz", true); }
constant* ztoy_m(constant* a) { return inverted<matrix>(a, "ztoy", false); }
constant* ztoy_mv(constant* a) { return inverted<matvec>(a, "ztoy", false); }

namespace {
cplx cD(constant* a, int i) { return cplx(D(a, i), 0.0); }
} // namespace

// Two doubles renormalise as doubles; a double beside a complex value or a vector widens to complex.
constant* stos_m_d(constant* a) { return renormalise<matrix>(a, D(a, 1), Z0); }
constant* stos_m_d_d(constant* a) { return renormalise<matrix>(a, D(a, 1), D(a, 2)); }
constant* stos_m_d_c(constant* a) { return renormalise<matrix>(a, cD(a, 1), C(a, 2)); }
constant* stos_m_d_v(constant* a) { return renormalise<matrix>(a, cD(a, 1), V(a, 2)); }
constant* stos_m_c(constant* a) { return renormalise<matrix>(a, C(a, 1), Z50); }
constant* stos_m_c_d(constant* a) { return renormalise<matrix>(a, C(a, 1), cD(a, 2)); }
constant* stos_m_c_c(constant* a) { return renormalise<matrix>(a, C(a, 1), C(a, 2)); }
constant* stos_m_c_v(constant* a) { return renormalise<matrix>(a, C(a, 1), V(a, 2)); }
constant* stos_m_v(constant* a) { return renormalise<matrix>(a, V(a, 1), Z50); }
constant* stos_m_v_d(constant* a) { return renormalise<matrix>(a, V(a, 1), cD(a, 2)); }
constant* stos_m_v_c(constant* a) { return renormalise<matrix>(a, V(a, 1), C(a, 2)); }
constant* stos_m_v_v(constant* a) { return renormalise<matrix>(a, V(a, 1), V(a, 2)); }
constant* stos_mv_d(constant* a) { return renormalise<matvec>(a, D(a, 1), Z0); }
constant* stos_mv_d_d(constant* a) { return renormalise<matvec>(a, D(a, 1), D(a, 2)); }
constant* stos_mv_d_c(constant* a) { return renormalise<matvec>(a, cD(a, 1), C(a, 2)); }
constant* stos_mv_d_v(constant* a) { return renormalise<matvec>(a, cD(a, 1), V(a, 2)); }
constant* stos_mv_c(constant* a) { return renormalise<matvec>(a, C(a, 1), Z50); }
constant* stos_mv_c_d(constant* a) { return renormalise<matvec>(a, C(a, 1), cD(a, 2)); }
constant* stos_mv_c_c(constant* a) { return renormalise<matvec>(a, C(a, 1), C(a, 2)); }
constant* stos_mv_c_v(constant* a) { return renormalise<matvec>(a, C(a, 1), V(a, 2)); }
constant* stos_mv_v(constant* a) { return renormalise<matvec>(a, V(a, 1), Z50); }
constant* stos_mv_v_d(constant* a) { return renormalise<matvec>(a, V(a, 1), cD(a, 2)); }
constant* stos_mv_v_c(constant* a) { return renormalise<matvec>(a, V(a, 1), C(a, 2)); }
constant* stos_mv_v_v(constant* a) { return renormalise<matvec>(a, V(a, 1), V(a, 2)); }

constant* twoport_m(constant* a) { return twoportOf<matrix>(a); }
constant* twoport_mv(constant* a) { return twoportOf<matvec>(a); }

// ---- matrix functions and stability measures ---------------------------------------------------

namespace {

template <class X> constant* squareOnly(constant* a, const char* name, X (*f)(const X&)) {
  const X& x = get<X>(a, 0);
  if (!square(x)) {
    report("%s: not a square matrix", name);
    return make(zeroLike(x));
  }
  return make(f(x));
}

// S-parameters that the stability measures can read: square, at least two ports.
template <class X> bool twoPort(const X& s) { return s.getRows() >= 2 && square(s); }

const char* const BAD_FACTOR = "invalid matrix dimensions for stability factor";
const char* const BAD_MEASURE = "invalid matrix dimensions for stability measure";

double mu(const matrix& s, bool first) {
  cplx s11 = s.get(0, 0), s12 = s.get(0, 1), s21 = s.get(1, 0), s22 = s.get(1, 1);
  cplx dlt = tevo::det(s);
  cplx p = first ? s11 : s22, q = first ? s22 : s11;
  double num = 1.0 - tevo::norm(p);
  double b = std::abs(q - std::conj(p) * dlt);
  double c = std::abs(s12 * s21);
  return num / (b + c);
}

vector mu(const matvec& s, bool first) {
  vector s11 = s.get(0, 0), s12 = s.get(0, 1), s21 = s.get(1, 0), s22 = s.get(1, 1);
  vector dlt = tevo::det(s);
  const vector& p = first ? s11 : s22;
  const vector& q = first ? s22 : s11;
  vector num = 1.0 - tevo::norm(p);
  vector b = tevo::abs(q - tevo::conj(p) * dlt);
  vector c = tevo::abs(s12 * s21);
  return num / (b + c);
}

constant* muOf(constant* a, bool first) {
  const matrix& s = get<matrix>(a, 0);
  if (!twoPort(s)) {
    report("%s", BAD_MEASURE);
    return make(0.0);
  }
  return make(mu(s, first));
}

constant* muOfSeries(constant* a, bool first) {
  const matvec& s = get<matvec>(a, 0);
  if (!twoPort(s)) {
    report("%s", BAD_MEASURE);
    return make(vector(s.getSize()));
  }
  return make(mu(s, first));
}

constant* measure(constant* a, const char* message, double (*f)(const matrix&)) {
  const matrix& s = get<matrix>(a, 0);
  if (!twoPort(s)) {
    report("%s", message);
    return make(0.0);
  }
  return make(f(s));
}

constant* measures(constant* a, const char* message, vector (*f)(const matvec&)) {
  const matvec& s = get<matvec>(a, 0);
  if (!twoPort(s)) {
    report("%s", message);
    return make(vector(s.getSize()));
  }
  return make(f(s));
}

matrix inverseOf(const matrix& m) { return tevo::inverse(m); }
matvec inverseOf(const matvec& m) { return tevo::inverse(m); }
double rolletOf(const matrix& m) { return tevo::rollet(m); }
vector rolletOf(const matvec& m) { return tevo::rollet(m); }
double b1Of(const matrix& m) { return tevo::b1(m); }
vector b1Of(const matvec& m) { return tevo::b1(m); }

} // namespace

constant* inverse_m(constant* a) { return squareOnly<matrix>(a, "inverse", inverseOf); }
constant* inverse_mv(constant* a) { return squareOnly<matvec>(a, "inverse", inverseOf); }
constant* transpose_m(constant* a) { return make(tevo::transpose(get<matrix>(a, 0))); }
constant* transpose_mv(constant* a) { return make(tevo::transpose(get<matvec>(a, 0))); }
constant* adjoint_m(constant* a) { return make(tevo::adjoint(get<matrix>(a, 0))); }
constant* adjoint_mv(constant* a) { return make(tevo::adjoint(get<matvec>(a, 0))); }

constant* det_m(constant* a) {
  const matrix& m = get<matrix>(a, 0);
  if (!square(m)) {
    report("det: not a square matrix");
    return make(cplx(0.0, 0.0));
  }
  return make(tevo::det(m));
}

constant* det_mv(constant* a) {
  const matvec& m = get<matvec>(a, 0);
  if (!square(m)) {
    report("det: not a square matrix");
    return make(vector(m.getSize()));
  }
  return make(tevo::det(m));
}

constant* eye_m(constant* a) {
  int n = toInt(D(a, 0));
  if (n > MAX_EYE) {
    report("eye: matrix size must not exceed %d", MAX_EYE);
    return make(matrix());
  }
  return make(n > 0 ? tevo::eye(n) : matrix());
}

constant* rollet_m(constant* a) { return measure(a, BAD_FACTOR, rolletOf); }
constant* rollet_mv(constant* a) { return measures(a, BAD_FACTOR, rolletOf); }
constant* b1_m(constant* a) { return measure(a, BAD_MEASURE, b1Of); }
constant* b1_mv(constant* a) { return measures(a, BAD_MEASURE, b1Of); }
constant* mu1_m(constant* a) { return muOf(a, true); }
constant* mu1_mv(constant* a) { return muOfSeries(a, true); }
constant* mu2_m(constant* a) { return muOf(a, false); }
constant* mu2_mv(constant* a) { return muOfSeries(a, false); }

// ---- point series ------------------------------------------------------------------------------

namespace {

// The number of points of a series, or -1 after the report.
int pointCount(const char* name, double count) {
  int n = toInt(count);
  if (n < 2) {
    report("%s: number of points must be greater than 1", name);
    return -1;
  }
  if (n > MAX_POINTS) {
    report("%s: number of points must not exceed %d", name, MAX_POINTS);
    return -1;
  }
  return n;
}

} // namespace

constant* linspace(constant* a) {
  int n = pointCount("linspace", D(a, 2));
  return n < 0 ? emptyVector() : make(tevo::linspace(D(a, 0), D(a, 1), n));
}

constant* logspace(constant* a) {
  int n = pointCount("logspace", D(a, 2));
  if (n < 0) return emptyVector();
  double start = D(a, 0), stop = D(a, 1);
  if (!tevo::logspaceable(start, stop)) {
    report("logspace: invalid start/stop values");
    return make(vector(n));
  }
  return make(tevo::logspace(start, stop, n));
}

// ---- circles -----------------------------------------------------------------------------------

namespace {

enum circle_kind { NOISE, STAB_L, STAB_S, GAIN_A, GAIN_P };

// Centres and radii of one circle per frequency point.
struct discs {
  vector C;
  vector R;
};

// Noise figure F over Sopt, Fmin and Rn (ohms).
discs noiseDiscs(const vector& sopt, const vector& fmin, const vector& rn, cplx F) {
  vector N = ((Z0 / 4.0) / rn) * (F - fmin) * tevo::norm(1.0 + sopt);
  vector R = tevo::sqrt(N * N + N * (1.0 - tevo::norm(sopt))) / (1.0 + N);
  return {sopt / (1.0 + N), R};
}

// Load or source stability circles; the radius keeps the sign of D.
discs stabilityDiscs(const matvec& S, bool source) {
  vector s11 = S.get(0, 0), s12 = S.get(0, 1), s21 = S.get(1, 0), s22 = S.get(1, 1);
  vector dlt = tevo::det(S);
  const vector& own = source ? s11 : s22;
  const vector& other = source ? s22 : s11;
  vector d = tevo::norm(own) - tevo::norm(dlt);
  return {(tevo::conj(own) - other * tevo::conj(dlt)) / d, tevo::abs(s12) * tevo::abs(s21) / d};
}

// Available (input side) or operating (output side) power gain G.
discs gainDiscs(const matvec& S, cplx G, bool available) {
  vector s11 = S.get(0, 0), s12 = S.get(0, 1), s21 = S.get(1, 0), s22 = S.get(1, 1);
  vector dlt = tevo::det(S), K = tevo::rollet(S);
  const vector& own = available ? s11 : s22;
  const vector& other = available ? s22 : s11;
  vector g = G / tevo::norm(s21);
  vector c = own - tevo::conj(other) * dlt;
  vector d = 1.0 + g * (tevo::norm(own) - tevo::norm(dlt));
  vector p = s12 * s21;
  vector R = tevo::sqrt(1.0 - 2.0 * K * g * tevo::abs(p) + g * g * tevo::norm(p)) / tevo::abs(d);
  return {g * tevo::conj(c) / d, R};
}

struct circle_form {
  circle_kind kind;
  int angles;          // position of the angle argument
  int level;           // position of the level argument, -1 without
  const char* levelText;
};

const circle_form NOISE_FORM = {NOISE, 4, 3, "NF"};
const circle_form STAB_L_FORM = {STAB_L, 1, -1, nullptr};
const circle_form STAB_S_FORM = {STAB_S, 1, -1, nullptr};
const circle_form GAIN_A_FORM = {GAIN_A, 2, 1, "Ga"};
const circle_form GAIN_P_FORM = {GAIN_P, 2, 1, "Gp"};

discs discsFor(constant* a, const circle_form& f, cplx level) {
  switch (f.kind) {
  case NOISE: return noiseDiscs(V(a, 0), V(a, 1), V(a, 2), level);
  case STAB_L: return stabilityDiscs(get<matvec>(a, 0), false);
  case STAB_S: return stabilityDiscs(get<matvec>(a, 0), true);
  case GAIN_A: return gainDiscs(get<matvec>(a, 0), level, true);
  default: return gainDiscs(get<matvec>(a, 0), level, false);
  }
}

// The levels of the level argument: one value for a double, every element of a vector.
std::vector<cplx> levelsOf(constant* a, const circle_form& f) {
  if (f.level < 0) return {cplx(0.0, 0.0)};
  constant* l = arg(a, f.level);
  if (l->getValueType() != TAG_VECTOR) return {cplx(l->value.d, 0.0)};
  std::vector<cplx> out;
  for (int i = 0; i < l->value.v->getSize(); i++) out.push_back(l->value.v->get(i));
  return out;
}

// Points of every circle over the arc angles, angle fastest, then level, then frequency point;
// the level vector and the arcs become generated variables, the arc variable first in the
// prepared dependencies.
constant* circles(constant* a, const circle_form& f, const vector& arc) {
  if (f.kind != NOISE && !twoPort(get<matvec>(a, 0))) {
    report("Circle: invalid matrix dimensions");
    return emptyVector();
  }
  std::vector<cplx> levels = levelsOf(a, f);
  int L = (int)levels.size(), A = arc.getSize();
  vector out;
  for (int l = 0; l < L; l++) {
    discs d = discsFor(a, f, levels[l]);
    int n = d.C.getSize();
    if (l == 0) {
      if ((long long)n * L * A > MAX_POINTS) {
        report("Circle: number of points must not exceed %d", MAX_POINTS);
        return emptyVector();
      }
      out = vector(n * L * A);
    }
    for (int i = 0; i < n && i < d.R.getSize(); i++)
      for (int k = 0; k < A; k++) {
        double theta = tevo::deg2rad(arc.get(k));
        out.set(d.C.get(i) + d.R.get(i) * tevo::exp(cplx(0.0, theta)), (i * L + l) * A + k);
      }
  }
  constant* r = make(out);
  if (f.level >= 0 && arg(a, f.level)->getValueType() == TAG_VECTOR)
    prepare(r, generate(a, f.level, V(a, f.level), f.levelText));
  prepare(r, generate(a, f.angles, arc, "Arcs"));
  return r;
}

constant* arcForm(constant* a, const circle_form& f) { return circles(a, f, V(a, f.angles)); }

// The count form: n angles from 0 to 360 degrees, both ends included. The argument list stays as
// it is, so a count that changes between evaluations is honoured.
constant* countForm(constant* a, const circle_form& f) {
  constant* count = arg(a, f.angles);
  if (count->getValueType() == TAG_VECTOR) return arcForm(a, f);
  int n = toInt(count->value.d);
  if (n < 2) {
    report("Circle: number of points must be greater than 1");
    return emptyVector();
  }
  if (n > MAX_POINTS) {
    report("Circle: number of points must not exceed %d", MAX_POINTS);
    return emptyVector();
  }
  return circles(a, f, tevo::linspace(0.0, 360.0, n));
}

constant* defaultForm(constant* a, const circle_form& f) {
  return circles(a, f, tevo::linspace(0.0, 360.0, 64));
}

} // namespace

constant* noise_circle_d_v(constant* a) { return arcForm(a, NOISE_FORM); }
constant* noise_circle_d_d(constant* a) { return countForm(a, NOISE_FORM); }
constant* noise_circle_d(constant* a) { return defaultForm(a, NOISE_FORM); }
constant* noise_circle_v_v(constant* a) { return arcForm(a, NOISE_FORM); }
constant* noise_circle_v_d(constant* a) { return countForm(a, NOISE_FORM); }
constant* noise_circle_v(constant* a) { return defaultForm(a, NOISE_FORM); }
constant* stab_circle_l_v(constant* a) { return arcForm(a, STAB_L_FORM); }
constant* stab_circle_l_d(constant* a) { return countForm(a, STAB_L_FORM); }
constant* stab_circle_l(constant* a) { return defaultForm(a, STAB_L_FORM); }
constant* stab_circle_s_v(constant* a) { return arcForm(a, STAB_S_FORM); }
constant* stab_circle_s_d(constant* a) { return countForm(a, STAB_S_FORM); }
constant* stab_circle_s(constant* a) { return defaultForm(a, STAB_S_FORM); }
constant* ga_circle_d_v(constant* a) { return arcForm(a, GAIN_A_FORM); }
constant* ga_circle_d_d(constant* a) { return countForm(a, GAIN_A_FORM); }
constant* ga_circle_d(constant* a) { return defaultForm(a, GAIN_A_FORM); }
constant* ga_circle_v_v(constant* a) { return arcForm(a, GAIN_A_FORM); }
constant* ga_circle_v_d(constant* a) { return countForm(a, GAIN_A_FORM); }
constant* ga_circle_v(constant* a) { return defaultForm(a, GAIN_A_FORM); }
constant* gp_circle_d_v(constant* a) { return arcForm(a, GAIN_P_FORM); }
constant* gp_circle_d_d(constant* a) { return countForm(a, GAIN_P_FORM); }
constant* gp_circle_d(constant* a) { return defaultForm(a, GAIN_P_FORM); }
constant* gp_circle_v_v(constant* a) { return arcForm(a, GAIN_P_FORM); }
constant* gp_circle_v_d(constant* a) { return countForm(a, GAIN_P_FORM); }
constant* gp_circle_v(constant* a) { return defaultForm(a, GAIN_P_FORM); }

// ---- plotting, look-ups and ranges -------------------------------------------------------------

namespace {

// Every further argument becomes a generated axis; the names stand in reverse argument order.
constant* plotVersus(constant* a, constant* r) {
  for (int i = 1; head(a)->get(i); i++)
    if (arg(a, i) && arg(a, i)->getValueType() == TAG_VECTOR) prepare(r, generate(a, i, V(a, i), "Versus"));
  r->hasPrepDependencies = 1;
  return r;
}

// The independent vector of the dependent vector in argument 0, or none after the report.
const vector* independent(constant* a) {
  node* n = head(a);
  strlist* deps = n->collectDataDependencies();
  vector* x = nullptr;
  if (deps && deps->length() == 1 && n->solver) x = n->solver->getDataVector(deps->get(0));
  if (!x) report("not an appropriate dependent data vector");
  return x;
}

// The first of the first n positions of v nearest to t.
int nearest(const vector& v, int n, cplx t) {
  double best = DBL_MAX;
  int pos = 0;
  for (int i = 0; i < n; i++) {
    double d = std::hypot(v.get(i).real() - t.real(), v.get(i).imag() - t.imag());
    if (d < best) {
      best = d;
      pos = i;
    }
  }
  return pos;
}

// Positions beyond the shorter of the dependent and the independent vector are not read.
int common(const vector& v, const vector& x) { return std::min(v.getSize(), x.getSize()); }
cplx at(const vector& v, int i) { return i < v.getSize() ? v.get(i) : cplx(0.0, 0.0); }

constant* xvalue(constant* a, cplx y) {
  const vector* x = independent(a);
  if (!x) return make(cplx(0.0, 0.0));
  const vector& v = V(a, 0);
  return make(at(*x, nearest(v, common(v, *x), y)));
}

constant* yvalue(constant* a, cplx x0) {
  const vector* x = independent(a);
  if (!x) return make(cplx(0.0, 0.0));
  const vector& v = V(a, 0);
  return make(at(v, nearest(*x, common(v, *x), x0)));
}

constant* extremeWithin(constant* a, bool largest) {
  const vector* x = independent(a);
  if (!x) return make(0.0);
  const vector& v = V(a, 0);
  const range& r = rangeOf(arg(a, 1));
  double best = largest ? -DBL_MAX : DBL_MAX;
  for (int i = 0; i < common(v, *x); i++) {
    if (!r.inside(x->get(i).real())) continue;
    double k = signedMag(v.get(i));
    if (largest ? k > best : k < best) best = k;
  }
  return make(best);
}

} // namespace

constant* plot_vs_v(constant* a) { return plotVersus(a, make(V(a, 0))); }
constant* plot_vs_mv(constant* a) { return plotVersus(a, make(get<matvec>(a, 0))); }
constant* xvalue_d(constant* a) { return xvalue(a, cD(a, 1)); }
constant* xvalue_c(constant* a) { return xvalue(a, C(a, 1)); }
constant* yvalue_d(constant* a) { return yvalue(a, cD(a, 1)); }
constant* yvalue_c(constant* a) { return yvalue(a, C(a, 1)); }
constant* max_r(constant* a) { return extremeWithin(a, true); }
constant* min_r(constant* a) { return extremeWithin(a, false); }

// No position inside gives 0 / 0 in both parts.
constant* avg_r(constant* a) {
  const vector* x = independent(a);
  if (!x) return make(cplx(0.0, 0.0));
  const vector& v = V(a, 0);
  const range& r = rangeOf(arg(a, 1));
  cplx sum(0.0, 0.0);
  double count = 0.0;
  for (int i = 0; i < common(v, *x); i++) {
    if (!r.inside(x->get(i).real())) continue;
    sum += v.get(i);
    count += 1.0;
  }
  return make(cplx(sum.real() / count, sum.imag() / count));
}

// An end given as a character is open; the bound stored beside it only shows in the text.
constant* range_d_d(constant* a) { return makeRange('[', D(a, 0), D(a, 1), ']'); }
constant* range_c_d(constant* a) { return makeRange('.', D(a, 1) - 1.0, D(a, 1), ']'); }
constant* range_d_c(constant* a) { return makeRange('[', D(a, 0), D(a, 0) + 1.0, '.'); }
constant* range_c_c(constant*) { return makeRange('.', 0.0, 0.0, '.'); }

// ---- receiver, random numbers and assertions ---------------------------------------------------

// Levels of the receiver over the frequencies of its scan, which become a generated axis.
constant* receiver_v_v(constant* a) {
  bool given = head(a)->get(2) && arg(a, 2)->getValueType() == TAG_DOUBLE;
  int len = given ? toInt(D(a, 2)) : -1;
  if (len > MAX_POINTS) {
    report("receiver: record length must not exceed %d", MAX_POINTS);
    return emptyVector();
  }
  vector signal(V(a, 0)), times(V(a, 1));
  vector* measured = tevo::emi::receiver(&signal, &times, len);
  int n = measured ? measured->getSize() : 0;
  vector levels(n), frequencies(n);
  for (int i = 0; i < n; i++) {
    levels.set(measured->get(i).real(), i);
    frequencies.set(measured->get(i).imag(), i);
  }
  delete measured;
  constant* r = make(levels);
  prepare(r, generate(a, 0, frequencies, "Frequency"));
  r->hasPrepDependencies = 1;
  return r;
}

constant* rand(constant*) { return make(std::rand() / 2147483647.0); }

namespace {

bool seeded = false;   // "srandom" has seeded the generator in this process

// Truncation toward zero into the 64-bit range: NaN gives 0, values beyond the range its end.
int64_t truncInt64(double x) {
  double t = std::trunc(x);
  if (std::isnan(t)) return 0;
  if (t >= 9223372036854775807.0) return INT64_MAX;
  if (t <= -9223372036854775808.0) return INT64_MIN;
  return (int64_t)t;
}

bool isZero(cplx z) { return z.real() == 0.0 && z.imag() == 0.0; }

// The check's truth; a failed check is reported once.
constant* verdict(bool holds, const char* message) {
  if (!holds) report("%s", message);
  return makeBool(holds);
}

bool noneZero(const vector& v) {
  for (int i = 0; i < v.getSize(); i++)
    if (isZero(v.get(i))) return false;
  return true;
}

bool allZero(const vector& v) {
  for (int i = 0; i < v.getSize(); i++)
    if (!isZero(v.get(i))) return false;
  return true;
}

} // namespace

// Only the first "srandom" of the process seeds, with the low 32 bits of its truncated argument.
constant* srand_d(constant* a) {
  if (seeded) return make(0.0);
  std::srand((unsigned)(uint32_t)(uint64_t)truncInt64(D(a, 0)));
  seeded = true;
  return make(1.0);
}

void srand_reset() { seeded = false; }

constant* assert_b(constant* a) { return verdict(arg(a, 0)->value.b, "assert failled"); }
constant* assert_d(constant* a) { return verdict(D(a, 0) != 0.0, "assert failled"); }
constant* assert_v(constant* a) { return verdict(noneZero(V(a, 0)), "assert failled"); }
constant* bugon_b(constant* a) { return verdict(!arg(a, 0)->value.b, "bugon failled"); }
constant* bugon_d(constant* a) { return verdict(D(a, 0) == 0.0, "bugon failled"); }
constant* bugon_v(constant* a) { return verdict(allZero(V(a, 0)), "bugon failled"); }

} // namespace evaluate
} // namespace eqn
} // namespace tevo
