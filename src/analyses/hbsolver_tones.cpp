// Which tones of the harmonic balance share an axis of its grid. Every distinct excitation
// frequency starts on an axis of its own; where the mixing products of some axes meet inside the
// grid (two entries of one frequency, such as 2 x 1 GHz and 1 x 2 GHz), those axes are harmonics
// of one common frequency and become a single axis of it, so that the balance solves one
// periodic problem there and every frequency is one unknown. The merged axis reaches every
// product the separate axes reached. Tones whose products meet without a common frequency that
// a grid can hold are refused by name.
//
// A grid entry of axis a runs over harmonics -(H_a - 1) to H_a, so two entries differ by up to
// 2 H_a - 1 harmonics along it; frequencies count as equal to within rounding of the sums.
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "analyses/hbsolver.h"
#include "data/logging.h"

namespace tevo {

namespace {

// Rounding share below which two sums of tones are one frequency.
constexpr double relationShare = 1e-12;
// The most difference vectors tried: beyond this the separate grid is too large to be made.
constexpr double searchLimit = 1 << 24;
// The largest denominator of a ratio of tones, and of their common frequency to the first.
constexpr long long ratioLimit = 1LL << 30;
// How many times the points of the separate axes a merged axis may hold.
constexpr double mergeGrowth = 4;

// The ratio x > 0 as p / q to within rounding, by continued fractions; false where no fraction
// with a denominator up to ratioLimit is that close.
bool wholeRatio(double x, long long& p, long long& q) {
  long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  double y = x;
  for (int i = 0; i < 64; i++) {
    const double a = std::floor(y);
    if (!(a < (double)ratioLimit)) return false;
    const long long whole = (long long)a, p2 = whole * p1 + p0, q2 = whole * q1 + q0;
    if (p2 > ratioLimit || q2 > ratioLimit) return false;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
    if (std::fabs(x - (double)p1 / (double)q1) <= relationShare * x) {
      p = p1, q = q1;
      return true;
    }
    const double rest = y - a;
    if (!(rest > 0)) return false;
    y = 1 / rest;
  }
  return false;
}

} // namespace

bool hbsolver::combineTones() {
  axisfreqs.clear();
  axisorders.clear();
  for (std::size_t t = 0; t < tones.size(); t++) {
    axisfreqs.push_back(tones[t].f);
    axisorders.push_back(order);
    tones[t].axis = (int)t;
    tones[t].harmonic = 1;
  }
  std::vector<long long> d;
  while (findRelation(d))
    if (!mergeAxes(d)) {
      refuseTones(d);
      return false;
    }
  return true;
}

// The differences along every axis but the last are tried in turn; the last one follows from
// them as the nearest whole number.
bool hbsolver::findRelation(std::vector<long long>& d) const {
  const int F = (int)axisfreqs.size();
  if (F < 2) return false;
  std::vector<long long> reach((std::size_t)F);
  double count = 1;
  for (int a = 0; a < F; a++) {
    reach[a] = 2LL * ((long long)axisorders[a] + 1) - 1;
    if (a + 1 < F) count *= 2.0 * reach[a] + 1;
  }
  if (count > searchLimit) return false;
  d.assign((std::size_t)F, 0);
  for (int a = 0; a + 1 < F; a++) d[a] = -reach[a];
  const double last = axisfreqs[F - 1];
  for (;;) {
    double sum = 0, scale = 0;
    bool zero = true;
    for (int a = 0; a + 1 < F; a++) {
      sum += (double)d[a] * axisfreqs[a];
      scale += std::fabs((double)d[a]) * axisfreqs[a];
      zero = zero && d[a] == 0;
    }
    const double r = std::nearbyint(-sum / last);
    if (std::fabs(r) <= (double)reach[F - 1] && !(zero && r == 0)) {
      scale += std::fabs(r) * last;
      if (std::fabs(sum + r * last) <= relationShare * scale) {
        d[F - 1] = (long long)r;
        return true;
      }
    }
    int a = 0;
    while (a + 1 < F && d[a] == reach[a]) d[a] = -reach[a], a++;
    if (a + 1 >= F) return false;
    d[a]++;
  }
}

// The axes of relation d are multiples m_a of one frequency g. The merged axis keeps
// sum_a H_a m_a harmonics of g (rounded up to a power of two) and takes the place of the first of
// them; false where no such g is found, the merged axis would hold more than mergeGrowth times
// the points of the axes it replaces, or two tones would fall on one entry.
bool hbsolver::mergeAxes(const std::vector<long long>& d) {
  const int F = (int)axisfreqs.size();
  int ref = -1;
  long long common = 1;
  std::vector<long long> m((std::size_t)F, 0), num((std::size_t)F, 1), den((std::size_t)F, 1);
  for (int a = 0; a < F; a++) {
    if (d[a] == 0) continue;
    if (ref < 0) ref = a;
    if (!wholeRatio(axisfreqs[a] / axisfreqs[ref], num[a], den[a])) return false;
    common = std::lcm(common, den[a]);
    if (common > ratioLimit) return false;
  }
  long long divisor = 0;
  for (int a = 0; a < F; a++)
    if (d[a] != 0) divisor = std::gcd(divisor, m[a] = num[a] * (common / den[a]));
  double harmonics = 0, points = 1;
  for (int a = 0; a < F; a++) {
    if (d[a] == 0) continue;
    m[a] /= divisor;
    harmonics += (axisorders[a] + 1.0) * (double)m[a];
    points *= 2.0 * (axisorders[a] + 1.0);
  }
  if (harmonics > (double)(1 << 29)) return false;
  const int merged = calcOrder((int)harmonics);
  if (2.0 * (merged + 1) > mergeGrowth * points) return false;

  std::vector<int> place((std::size_t)F);
  std::vector<double> freqs;
  std::vector<int> orders;
  for (int a = 0; a < F; a++) {
    if (d[a] != 0 && a != ref) continue;
    place[a] = (int)freqs.size();
    freqs.push_back(a == ref ? axisfreqs[ref] / (double)m[ref] : axisfreqs[a]);
    orders.push_back(a == ref ? merged : axisorders[a]);
  }
  for (int a = 0; a < F; a++)
    if (d[a] != 0) place[a] = place[ref];
  std::vector<tone> moved = tones;
  for (tone& t : moved) {
    if (d[t.axis] != 0) t.harmonic *= (int)m[t.axis];
    t.axis = place[t.axis];
  }
  for (std::size_t i = 0; i < moved.size(); i++)
    for (std::size_t k = 0; k < i; k++)
      if (moved[i].axis == moved[k].axis && moved[i].harmonic == moved[k].harmonic) return false;
  tones.swap(moved);
  axisfreqs.swap(freqs);
  axisorders.swap(orders);
  return true;
}

void hbsolver::refuseTones(const std::vector<long long>& d) const {
  std::vector<std::string> named;
  for (const tone& t : tones) {
    if (d[t.axis] == 0) continue;
    char text[64];
    std::snprintf(text, sizeof text, " (%.12g Hz)", t.f);
    named.push_back("`" + t.source + "'" + text);
  }
  std::string list;
  for (std::size_t i = 0; i < named.size(); i++)
    list += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
  logprint(0, "ERROR: %s: the mixing products of the tones of %s coincide inside the harmonic "
           "balance grid, but the tones are no harmonics of a common frequency that a grid can "
           "hold\n", getName(), list.c_str());
}

} // namespace tevo
