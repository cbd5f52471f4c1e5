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
      seen(0) {}

history::history(const history& o)
    : sign(false), age(o.age), values(std::make_shared<series>(*o.values)),
      t(o.t == o.values ? values : std::make_shared<series>(*o.t)), seen(o.seen) {}

history& history::operator=(const history& o) {
  if (this == &o) return *this;
  history copy(o);
  sign = false;
  age = copy.age;
  values = copy.values;
  t = copy.t;
  seen = copy.seen;
  return *this;
}

history::~history() = default;

void history::push_back(double value) {
  sync();
  values->data.push_back(value);
  if (values != t) drop();
}

double history::first() const {
  unsigned long l = leftidx();
  return l < t->data.size() ? t->data[l] : 0.0;
}

double history::last() const { return t->data.empty() ? 0.0 : t->data.back(); }

double history::getTfromidx(int i) const {
  return i >= 0 && (unsigned long)i < t->data.size() ? t->data[i] : 0.0;
}

double history::getValfromidx(int i) const {
  return i >= 0 && (unsigned long)i < values->data.size() ? values->data[i] : 0.0;
}

void history::apply(const history& o) {
  t = o.t;
  seen = t->cut;
}

void history::self() {
  t = values;
  seen = t->cut;
}

unsigned int history::leftidx() const {
  unsigned long nt = t->data.size(), nv = values->data.size();
  return nt > nv ? (unsigned int)(nt - nv) : 0;
}

unsigned long history::unused() const {
  unsigned long nt = t->data.size(), nv = values->data.size();
  return nv > nt ? nv - nt : 0;
}

void history::resize(unsigned long n) {
  values->data.resize(n, 0.0);
  t->data.resize(n, 0.0);
}

void history::erase_newest(unsigned long k) {
  std::vector<double>& v = values->data;
  v.resize(v.size() - std::min(k, (unsigned long)v.size()));
}

// Catches up with cuts of the shared axis made by other histories: the values of the times cut
// off are the newest ones.
void history::sync() {
  if (values != t && t->cut != seen) erase_newest(t->cut - seen);
  seen = t->cut;
}

void history::truncate(double tcut) {
  sync();
  std::vector<double>& times = t->data;
  unsigned long k = 0;
  while (k < times.size() && times[times.size() - 1 - k] > tcut) k++;
  if (values != t) erase_newest(k);
  times.resize(times.size() - k);
  t->cut += k;
  seen = t->cut;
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
  k += unused();
  if (k >= 2) k -= 2;
  k = std::min(k, (unsigned long)v.size() - 1);
  if (k >= DROP_BLOCK) v.erase(v.begin(), v.begin() + (long)k);
}

double history::nearest(double tv, bool interpolate) {
  sync();
  unsigned long nt = t->data.size(), nv = values->data.size();
  if (nt == 0 || nv == 0) return 0.0;
  int l = (int)leftidx();
  double diff = DBL_MAX;
  sign = true;
  int i = seek(tv, l, (int)nt - 1, diff, -1);
  // a time the search cannot compare (NaN, infinite) finds nothing: the oldest value stands in
  i = std::max(i, l) - l;
  i = std::min(i, (int)nv - 1);
  return interpolate ? interpol(tv, i, sign) : values->data[i];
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
  const std::vector<double>& v = values->data;
  if (idx < 0 || (unsigned long)idx >= v.size()) return 0.0;
  int n = left ? idx + 1 : idx;
  unsigned long l = leftidx();
  if (n > 1 && (unsigned long)n + 2 < v.size() && (unsigned long)n + 1 + l < t->data.size()) {
    static tvector<double> x(4), y(4);
    static spline curve(SPLINE_BC_NATURAL);
    for (int k = 0; k < 4; k++) {
      x(k) = t->data[(unsigned long)(n - 2 + k) + l];
      y(k) = v[(unsigned long)(n - 2 + k)];
    }
    curve.vectors(y, x);
    curve.construct();
    return curve.evaluate(tv).f0;
  }
  return v[idx];
}

} // namespace tevo
