#include "data/history.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "data/spline.h"
#include "math/tvector.h"

namespace tevo {

namespace {
// Old values are erased only in blocks at least this long, so the arrays are not moved every step.
const unsigned long DROP_BLOCK = 128;
} // namespace

history::history()
    : sign(false), age(0.0), values(std::make_shared<series>()), t(std::make_shared<series>()),
      base(0), seen(0) {}

history::history(const history& o)
    : sign(false), age(o.age), values(std::make_shared<series>(*o.values)),
      t(o.timed() ? values : std::make_shared<series>(*o.t)), base(o.base), seen(o.seen) {}

history& history::operator=(const history& o) {
  if (this == &o) return *this;
  history copy(o);
  sign = false;
  age = copy.age;
  values = copy.values;
  t = copy.t;
  base = copy.base;
  seen = copy.seen;
  return *this;
}

history::~history() = default;

unsigned long history::stale() const {
  if (timed() || offset() >= 0) return 0;
  return (unsigned long)std::min<long long>(-offset(), (long long)values->data.size());
}

void history::sync() {
  if (timed()) {
    seen = t->cuts.size();
    return;
  }
  std::vector<double>& v = values->data;
  for (; seen < t->cuts.size(); seen++) {
    long long keep = std::max<long long>(t->cuts[seen] - base, 0);
    if (keep < (long long)v.size()) v.resize((unsigned long)keep);
  }
  if (unsigned long k = stale()) {
    v.erase(v.begin(), v.begin() + (long)k);
    base += (long long)k;
  }
}

void history::push_back(double value) {
  if (timed()) {
    values->data.push_back(value);
    return;
  }
  sync();
  if (values->data.empty()) base = t->front + std::max<long long>((long long)size() - 1, 0);
  values->data.push_back(value);
  drop();
}

double history::first() const {
  unsigned long l = leftidx();
  return count() > 0 && l < t->data.size() ? t->data[l] : 0.0;
}

double history::last() const { return t->data.empty() ? 0.0 : t->data.back(); }

double history::getTfromidx(int i) const {
  return i >= 0 && (unsigned long)i < t->data.size() ? t->data[i] : 0.0;
}

double history::getValfromidx(int i) const {
  return i >= 0 && (unsigned long)i < count() ? value((unsigned long)i) : 0.0;
}

// Values this history holds keep their newest one at the newest time of the new axis (or, when
// they outnumber its times, their oldest one at its oldest time).
void history::apply(const history& o) {
  t = o.t;
  seen = t->cuts.size();
  long long end = t->front + (long long)size(), n = (long long)values->data.size();
  base = std::max(t->front, end - n);
}

void history::self() {
  t = values;
  seen = t->cuts.size();
  base = t->front;
}

unsigned int history::leftidx() const {
  return timed() ? 0 : (unsigned int)std::max<long long>(offset(), 0);
}

unsigned long history::unused() const {
  if (timed()) return 0;
  long long beyond = offset() + (long long)values->data.size() - (long long)size();
  return beyond > 0 ? (unsigned long)beyond : 0;
}

void history::resize(unsigned long n) {
  values->data.resize(n, 0.0);
  t->data.resize(n, 0.0);
  base = t->front;
}

void history::truncate(double tcut) {
  sync();
  std::vector<double>& times = t->data;
  unsigned long k = 0;
  while (k < times.size() && times[times.size() - 1 - k] > tcut) k++;
  if (k == 0) return;
  times.resize(times.size() - k);
  t->cuts.push_back(t->front + (long long)times.size());
  sync();
}

void history::drop() {
  sync();
  std::vector<double>& v = values->data;
  if (v.empty()) return;
  double f = first(), l = last();
  if (!(age > 0.0 && l - f > age)) return;
  const std::vector<double>& times = t->data;
  unsigned long k = 0;
  for (unsigned long i = leftidx(); i < times.size() && l - times[i] >= age; i++) k++;
  if (k >= 2) k -= 2;
  k = std::min(k, (unsigned long)v.size() - 1);
  if (k < DROP_BLOCK) return;
  v.erase(v.begin(), v.begin() + (long)k);
  if (timed())
    t->front += (long long)k;
  else
    base += (long long)k;
}

double history::nearest(double tv, bool interpolate) {
  sync();
  unsigned long nt = t->data.size(), nv = count();
  if (nt == 0 || nv == 0) return 0.0;
  int l = (int)leftidx();
  // values ahead of the axis have no time yet
  if ((unsigned long)l >= nt) return value(0);
  int hi = (int)std::min<unsigned long>(nt - 1, (unsigned long)l + nv - 1);
  double diff = DBL_MAX;
  sign = true;
  int i = seek(tv, l, hi, diff, -1);
  // a time the search cannot compare (NaN, infinite) finds nothing: the oldest value stands in
  i = std::max(i, l) - l;
  i = std::min(i, (int)nv - 1);
  return interpolate ? interpol(tv, i, sign) : value((unsigned long)i);
}

// Bisection over the times lo .. hi that remembers the closest time met (in idx, diff and sign).
// The midpoint of a two-element span is its first index.
int history::seek(double tv, int lo, int hi, double& diff, int idx) {
  if (lo < 0 || lo > hi || (unsigned long)hi >= t->data.size()) return idx;
  for (;;) {
    int mid = (lo + hi) / 2;
    if (lo == hi) return mid;
    double d = t->data[mid] - tv;
    if (diff > std::fabs(d)) {
      diff = std::fabs(d);
      sign = d < 0;
      idx = mid;
    } else if (lo == mid) {
      return idx;
    }
    if (d < 0)
      lo = mid;
    else if (d > 0)
      hi = mid;
    else
      return idx;
  }
}

// Natural spline through the four values n - 2 .. n + 1 around t, where the history holds them.
double history::interpol(double tv, int idx, bool left) {
  const unsigned long nv = count();
  if (idx < 0 || (unsigned long)idx >= nv) return 0.0;
  int n = left ? idx + 1 : idx;
  unsigned long l = leftidx();
  if (n > 1 && (unsigned long)n + 2 < nv && (unsigned long)n + 1 + l < t->data.size()) {
    static tvector<double> x(4), y(4);
    static spline curve(SPLINE_BC_NATURAL);
    for (int k = 0; k < 4; k++) {
      x(k) = t->data[(unsigned long)(n - 2 + k) + l];
      y(k) = value((unsigned long)(n - 2 + k));
    }
    curve.vectors(y, x);
    curve.construct();
    return curve.evaluate(tv).f0;
  }
  return value((unsigned long)idx);
}

} // namespace tevo
