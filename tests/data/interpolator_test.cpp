// The data interpolator: linear, cubic and hold interpolation of real and complex samples, with
// and without periodic repetition, the polar domain with phase unwrapping, the index searches,
// and what it does with no, one or two samples.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "data/interpolator.h"
#include "data/spline.h"
#include "data/vector.h"

using tevo::interpolator;
using cplx = std::complex<double>;
using dvec = std::vector<double>;

namespace {

const double PI = 3.141592653589793;

// The second argument is the expected value: the bound is relative to it above 1 and absolute
// below. A NaN result compares false and so fails.
bool close(double a, double b, double tol = 1e-12) {
  return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b));
}
bool close(cplx a, cplx b, double tol = 1e-12) {
  return std::abs(a - b) <= tol * std::max(1.0, std::abs(b));
}

// Loading comes before prepare(), which works on the loaded samples. The arguments end with this
// function while the interpolator is used afterwards, so the tests rely on it not pointing into
// them. The count is taken from y, so x must be at least as long.
std::unique_ptr<interpolator> real_data(dvec y, dvec x, int kind, int repeat) {
  auto ip = std::make_unique<interpolator>();
  ip->vectors(y.data(), x.data(), (int)y.size());
  ip->prepare(kind, repeat, tevo::DATA_RECTANGULAR);
  return ip;
}

// Passing complex samples selects the complex overload of vectors(); the domain then decides
// whether real and imaginary parts or magnitude and angle are interpolated.
std::unique_ptr<interpolator> complex_data(std::vector<cplx> y, dvec x, int kind, int domain) {
  auto ip = std::make_unique<interpolator>();
  ip->vectors(y.data(), x.data(), (int)y.size());
  ip->prepare(kind, tevo::REPEAT_NO, domain);
  return ip;
}

struct At {
  double x, want;
};

} // namespace

TEST(Interpolator, RealSamples) {
  using namespace tevo;
  // Linear interpolation continues the outer segments beyond the data, so 2.5 gives 25 and -1
  // gives -10. Hold takes the sample at or before the position, and the first sample ahead of the
  // data. The cubic through (0, 1, 0) has second derivative -3 in the middle, which gives 0.75 -
  // 0.0625 = 0.6875 at 0.5, and leaves the end with slope -1.5.
  struct Case {
    const char* what;
    dvec y, x;
    // With repetition the period is the last abscissa minus the first, and positions are folded
    // into it: for abscissae 0 to 2, -0.5 becomes 1.5 and 5 becomes 1. The last sample counts as a
    // copy of the first, so {0, 10, 7} gives 5 at 1.5, where the stored 7 would have given 8.5.
    int kind, repeat;
    std::vector<At> at;
  } cases[] = {
      {"linear", {0, 10, 20}, {0, 1, 2}, INTERPOL_LINEAR, REPEAT_NO,
       {{0.5, 5}, {2.5, 25}, {-1, -10}, {1, 10}, {0, 0}, {2, 20}, {1.75, 17.5}}},
      {"hold", {0, 10, 20}, {0, 1, 2}, INTERPOL_HOLD, REPEAT_NO,
       {{0.5, 0}, {1.99, 10}, {5, 20}, {-1, 0}, {1, 10}, {2, 20}}},
      {"periodic linear", {0, 10, 0}, {0, 1, 2}, INTERPOL_LINEAR, REPEAT_YES,
       {{2.5, 5}, {-0.5, 5}, {4, 0}, {5, 10}, {-3, 10}, {0.25, 2.5}}},
      {"periodic overwrites the last sample", {0, 10, 7}, {0, 1, 2}, INTERPOL_LINEAR, REPEAT_YES,
       {{1.5, 5}, {2, 0}, {2.5, 5}}},
      {"periodic hold", {1, 2, 3, 9}, {0, 1, 2, 3}, INTERPOL_HOLD, REPEAT_YES,
       {{2.5, 3}, {3.5, 1}, {-0.5, 3}}},
      {"several kind bits act as the first", {0, 10, 20}, {0, 1, 2},
       INTERPOL_LINEAR | INTERPOL_HOLD, REPEAT_NO, {{0.5, 5}}},
      {"no kind", {0, 10, 20}, {0, 1, 2}, 0, REPEAT_NO, {{0.5, 0}, {1, 0}}},
      {"one sample", {42}, {3}, INTERPOL_LINEAR, REPEAT_YES, {{-7, 42}, {3, 42}, {1e9, 42}}},
      {"one sample, cubic", {42}, {3}, INTERPOL_CUBIC, REPEAT_NO, {{0, 42}}},
      {"no samples", {}, {}, INTERPOL_LINEAR, REPEAT_NO, {{0, 0}, {1, 0}}},
      // a natural spline through two points is their straight line
      {"cubic of two samples", {1, 3}, {0, 2}, INTERPOL_CUBIC, REPEAT_NO,
       {{1, 2}, {3, 4}, {-1, 0}}},
      {"cubic of three samples", {0, 1, 0}, {0, 1, 2}, INTERPOL_CUBIC, REPEAT_NO,
       {{0.5, 0.6875}, {3, -1.5}, {1, 1}}},
      // every abscissa the same: no period to repeat over
      {"periodic without a duration", {1, 5}, {2, 2}, INTERPOL_LINEAR, REPEAT_YES,
       {{2, 1}, {7, 1}}},
  };
  for (const Case& c : cases) {
    auto ip = real_data(c.y, c.x, c.kind, c.repeat);
    for (const At& a : c.at) {
      double got = ip->rinterpolate(a.x);
      EXPECT_TRUE(close(got, a.want)) << c.what << " at " << a.x << ": " << got;
      // Real samples read through the complex call must have no imaginary part.
      EXPECT_TRUE(close(ip->cinterpolate(a.x), cplx(a.want, 0))) << c.what << " as complex";
    }
  }
}

TEST(Interpolator, CubicFollowsTheSpline) {
  dvec x = {0, 0.5, 1.5, 2, 3.5}, y = {1, -1, 2, 0.5, 3};
  for (int repeat : {tevo::REPEAT_NO, tevo::REPEAT_YES}) {
    auto ip = real_data(y, x, tevo::INTERPOL_CUBIC, repeat);
    dvec ys = y;
    // Repetition replaces the last sample by the first, here 3 by 1, so the reference spline has
    // to be closed in the same way before it is built.
    if (repeat == tevo::REPEAT_YES) ys.back() = ys.front();
    tevo::spline s(repeat == tevo::REPEAT_YES ? tevo::SPLINE_BC_PERIODIC : tevo::SPLINE_BC_NATURAL);
    dvec xs = x;
    s.vectors(ys.data(), xs.data(), (int)x.size());
    s.construct();
    for (double v : {0.0, 0.2, 0.5, 1.0, 2.7, 3.4})
      EXPECT_TRUE(close(ip->rinterpolate(v), s.evaluate(v).f0)) << v;
    if (repeat == tevo::REPEAT_YES) {
      // The abscissae span 3.5, so these positions lie one period ahead and two periods back.
      // Folding them adds rounding, hence the wider tolerance.
      EXPECT_TRUE(close(ip->rinterpolate(0.2 + 3.5), ip->rinterpolate(0.2), 1e-9));
      EXPECT_TRUE(close(ip->rinterpolate(0.2 - 7.0), ip->rinterpolate(0.2), 1e-9));
    } else {
      EXPECT_TRUE(close(ip->rinterpolate(-2.0), s.evaluate(-2.0).f0)) << "straight continuation";
    }
  }
}

TEST(Interpolator, ComplexSamples) {
  using namespace tevo;
  const cplx i(0, 1);
  const double r = std::sqrt(0.5);
  auto deg = [](double a) { return std::polar(1.0, a * PI / 180); };
  // In the polar domain, 2 at 0 degrees and 4 at 90 degrees meet halfway as 3 at 45 degrees. From
  // -170 to 170 degrees the angle takes the short way: 170 is unwrapped to -190, so the middle is
  // -180 degrees, or -1, where plain averaging of the angles would give +1. The unit circle
  // samples have constant magnitude and evenly rising angles, so their cubic is a straight line in
  // both.
  struct Case {
    const char* what;
    std::vector<cplx> y;
    dvec x;
    int kind, domain;
    double at;
    cplx want;
  } cases[] = {
      {"rectangular linear", {1, i}, {0, 1}, INTERPOL_LINEAR, DATA_RECTANGULAR, 0.5, {0.5, 0.5}},
      {"polar linear", {1, i}, {0, 1}, INTERPOL_LINEAR, DATA_POLAR, 0.5, {r, r}},
      {"polar at a sample", {1, i}, {0, 1}, INTERPOL_LINEAR, DATA_POLAR, 1, i},
      {"polar magnitude", {2, 4.0 * i}, {0, 1}, INTERPOL_LINEAR, DATA_POLAR, 0.5, 3.0 * deg(45)},
      {"polar across +-180 degrees", {deg(-170), deg(170)}, {0, 1}, INTERPOL_LINEAR, DATA_POLAR,
       0.5, -1.0},
      {"rectangular across +-180 degrees", {deg(-170), deg(170)}, {0, 1}, INTERPOL_LINEAR,
       DATA_RECTANGULAR, 0.5, -std::cos(10 * PI / 180)},
      {"polar hold", {1, i, -1.0}, {0, 1, 2}, INTERPOL_HOLD, DATA_POLAR, 1.5, i},
      {"polar beyond the last sample", {1, i}, {0, 1}, INTERPOL_LINEAR, DATA_POLAR, 2, -1.0},
      {"one sample as loaded", {cplx(3, -4)}, {1}, INTERPOL_LINEAR, DATA_POLAR, 9, cplx(3, -4)},
      {"cubic of two samples", {1, i}, {0, 1}, INTERPOL_CUBIC, DATA_RECTANGULAR, 0.5, {0.5, 0.5}},
      {"cubic of three samples", {0, cplx(1, 2), 0}, {0, 1, 2}, INTERPOL_CUBIC, DATA_RECTANGULAR,
       0.5, {0.6875, 1.375}},
      {"polar cubic of a unit circle", {1, i, -1.0}, {0, 1, 2}, INTERPOL_CUBIC, DATA_POLAR, 0.5,
       {r, r}},
  };
  for (const Case& c : cases) {
    auto ip = complex_data(c.y, c.x, c.kind, c.domain);
    cplx got = ip->cinterpolate(c.at);
    EXPECT_TRUE(close(got, c.want)) << c.what << ": " << got;
    // The real call returns the real part of the interpolated complex value, in the polar domain
    // too.
    EXPECT_TRUE(close(ip->rinterpolate(c.at), c.want.real())) << c.what << " real part";
  }
}

TEST(Interpolator, LoadsFromDataVectors) {
  tevo::vector y(3), x(4), shortx(2);
  for (int k = 0; k < 4; k++) {
    x.set(cplx(k, 9), k);  // imaginary parts of abscissae are ignored
    // y has one element fewer than x. Its imaginary parts are dropped by rvectors() but kept by
    // cvectors(), which gives 15 - 1.5i at 1.5 further down.
    if (k < 3) y.set(cplx(10.0 * k, -k), k);
  }
  shortx.set(0.0, 0);
  shortx.set(1.0, 1);
  interpolator ip;
  ip.rvectors(&y, &x);
  ip.prepare(tevo::INTERPOL_LINEAR, tevo::REPEAT_NO, tevo::DATA_RECTANGULAR);
  EXPECT_TRUE(close(ip.rinterpolate(1.5), 15.0));
  // The fourth abscissa has no sample, so the segment from 10 to 20 is continued to 30.
  EXPECT_TRUE(close(ip.rinterpolate(3), 30.0)) << "length is the size of y";

  ip.cvectors(&y, &x);
  ip.prepare(tevo::INTERPOL_LINEAR, tevo::REPEAT_NO, tevo::DATA_RECTANGULAR);
  EXPECT_TRUE(close(ip.cinterpolate(1.5), cplx(15.0, -1.5)));

  // fewer abscissae than samples: only the pairs count
  ip.rvectors(&y, &shortx);
  // Two pairs remain, (0, 0) and (1, 10), and their line reaches 20 at 2.
  ip.prepare(tevo::INTERPOL_LINEAR, tevo::REPEAT_NO, tevo::DATA_RECTANGULAR);
  EXPECT_TRUE(close(ip.rinterpolate(2), 20.0));

  // A missing sample vector also discards what was loaded before; the earlier data would have
  // given 10 here.
  ip.rvectors(nullptr, &x);
  EXPECT_EQ(ip.rinterpolate(1), 0.0);
  // Loaded again so that cleanup() has samples to discard.
  ip.rvectors(&y, &x);
  ip.cleanup();
  EXPECT_EQ(ip.rinterpolate(1), 0.0) << "cleaned up";
  EXPECT_EQ(ip.cinterpolate(1), cplx(0, 0));
}

TEST(Interpolator, IndexSearchAndLinear) {
  // Only the abscissae matter to the search, so the samples are all zero and prepare() is not
  // needed.
  dvec x = {-1, 0, 0.5, 2, 7, 7.5}, y(x.size(), 0.0);
  interpolator ip;
  ip.vectors(y.data(), x.data(), (int)x.size());
  // The index is that of the last abscissa not greater than the position: 0.49 gives 1 and 0.5
  // gives 2. It is held at 0 below the data and at 5, the last sample itself, from 7.5 on. Both
  // searches must agree.
  struct Case {
    double at;
    int index;
  } cases[] = {{-5, 0}, {-1, 0}, {-0.5, 0}, {0, 1}, {0.49, 1},
               {0.5, 2}, {6.9, 3}, {7, 4}, {7.5, 5}, {100, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(ip.findIndex(c.at), c.index) << c.at;
    EXPECT_EQ(ip.findIndex_old(c.at), c.index) << c.at;
  }
  // The arguments are the position, two abscissae and their two values: 4 + 0.25 * 4 = 5. All
  // numbers here are exact in binary, so plain equality is enough.
  EXPECT_EQ(ip.linear(0.25, 0, 1, 4, 8), 5.0);
  // With no distance between the abscissae there is no slope to divide out, and the position 123
  // has no influence.
  EXPECT_EQ(ip.linear(123, 2, 2, 4, 8), 6.0) << "equal abscissae give the mean";
  EXPECT_EQ(ip.linear(-1, 0, 2, 0, 4), -2.0);
}
