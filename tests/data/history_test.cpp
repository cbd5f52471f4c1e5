// Value histories over a shared time axis: look-ups with and without interpolation, alignment,
// dropping of old values in blocks, copies, and truncation of a shared axis in any order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/history.h"
#include "data/spline.h"

using tevo::history;

namespace {

bool close(double a, double b, double tol = 1e-12) {
  return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b));
}

// A time axis (the analysis's own history) and one history sharing it.
struct Shared {
  history time;
  history value;
  Shared() {
    time.self();
    value.apply(time);
  }
  void step(double t, double v) {
    time.push_back(t);
    value.push_back(v);
  }
};

// Times 0 .. 4 with values 10 .. 14.
void fill(Shared& r, int n = 5) {
  for (int i = 0; i < n; i++) r.step(i, 10 + i);
}

std::vector<double> values_of(const history& h) {
  std::vector<double> out;
  unsigned long n = h.size() - h.leftidx() + h.unused();
  for (unsigned long i = 0; i < n; i++) out.push_back(h.getValfromidx((int)i));
  return out;
}

} // namespace

TEST(History, Lookups) {
  Shared r;
  fill(r);
  EXPECT_EQ(r.value.size(), 5u);
  EXPECT_EQ(r.value.first(), 0.0);
  EXPECT_EQ(r.value.last(), 4.0);
  EXPECT_EQ(r.value.getTfromidx(3), 3.0);
  EXPECT_EQ(r.value.getValfromidx(3), 13.0);
  struct Case {
    double t;
    bool interpolate;
    double want;
  } cases[] = {
      {2, false, 12},
      {2.2, false, 12},
      {1.6, false, 12},
      {0, false, 10},
      {-3, false, 10},
      // the search never reaches the newest time
      {4, false, 13},
      {9, false, 13},
      // the natural spline through the samples at times 0 .. 3
      {1.5, true, 11.5},
      // the four samples would have to include the newest one: the stored value at time 2
      {2.2, true, 12},
      // too near the start for two samples on the left
      {0.4, true, 10},
      // halfway between two times the later one is the closer
      {0.5, false, 11},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(close(r.value.nearest(c.t, c.interpolate), c.want))
        << "nearest(" << c.t << ", " << c.interpolate << ")";
  // the time history's own values are its times
  EXPECT_EQ(r.time.nearest(2.2, false), 2.0);
}

TEST(History, InterpolatesWithTwoSamplesOnEachSide) {
  Shared r;
  for (int i = 0; i < 8; i++) r.step(0.5 * i, std::sin(0.5 * i));
  // around t = 1.6 the samples at 1, 1.5, 2 and 2.5; the natural spline through them
  std::vector<double> x = {1, 1.5, 2, 2.5}, y;
  for (double t : x) y.push_back(std::sin(t));
  tevo::spline s(y, x);
  EXPECT_TRUE(close(r.value.nearest(1.6, true), s.evaluate(1.6).f0));
  // closest time 2.5, right of t: the samples at 1.5, 2, 2.5 and 3
  std::vector<double> x2 = {1.5, 2, 2.5, 3}, y2;
  for (double t : x2) y2.push_back(std::sin(t));
  tevo::spline s2(y2, x2);
  EXPECT_TRUE(close(r.value.nearest(2.4, true), s2.evaluate(2.4).f0));
  EXPECT_NEAR(r.value.nearest(1.6, true), std::sin(1.6), 1e-2);
}

TEST(History, TwoTimes) {
  Shared r;
  fill(r, 2);
  // the midpoint of a two-element span is its first index
  EXPECT_EQ(r.value.nearest(0.9, false), 10.0);
  history one;
  one.self();
  one.push_back(3.0);
  EXPECT_EQ(one.nearest(100, false), 3.0);
  EXPECT_EQ(one.nearest(100, true), 3.0);
}

TEST(History, EmptyAndUncomparable) {
  history h;
  EXPECT_EQ(h.size(), 0u);
  EXPECT_EQ(h.first(), 0.0);
  EXPECT_EQ(h.last(), 0.0);
  EXPECT_EQ(h.nearest(1.0, true), 0.0);
  EXPECT_EQ(h.getValfromidx(0), 0.0);
  EXPECT_EQ(h.getTfromidx(-1), 0.0);

  Shared r;
  r.time.push_back(0.0);
  EXPECT_EQ(r.value.nearest(0.0, false), 0.0) << "an axis without values here";
  EXPECT_EQ(r.value.first(), 0.0);

  Shared f;
  fill(f);
  for (double t : {NAN, INFINITY, -INFINITY}) {
    double v = f.value.nearest(t, true);
    EXPECT_TRUE(v >= 10 && v <= 14) << t << ": " << v;
  }
}

// The first value belongs to the newest time; a value appended before its time runs ahead and
// moves no other value.
TEST(History, ValuesKeepTheirTimes) {
  Shared r;
  r.time.push_back(0);
  r.time.push_back(1);
  r.step(2, 12);
  EXPECT_EQ(r.value.leftidx(), 2u);
  EXPECT_EQ(r.value.unused(), 0u);
  EXPECT_EQ(r.value.first(), 2.0);
  EXPECT_EQ(r.value.nearest(0, false), 12.0);
  r.value.push_back(13);  // ahead of its time
  r.value.push_back(14);
  EXPECT_EQ(r.value.leftidx(), 2u);
  EXPECT_EQ(r.value.unused(), 2u);
  EXPECT_EQ(r.value.first(), 2.0);
  EXPECT_EQ(r.value.nearest(1.9, false), 12.0);
  r.time.push_back(3);
  r.time.push_back(4);
  EXPECT_EQ(r.value.unused(), 0u);
  EXPECT_EQ(values_of(r.value), (std::vector<double>{12, 13, 14}));
  EXPECT_EQ(r.value.nearest(2.1, false), 12.0);
  EXPECT_EQ(r.value.nearest(3, false), 13.0);
}

// The axis drops its old times by the largest age, each history its old values by its own, all
// in blocks: with steps of varying length a history with a shorter age then holds values older
// than the axis's oldest time. Every value must still be found at its own time.
TEST(History, ValuesKeepTheirTimesWhateverTheirAge) {
  history time;
  time.self();
  time.setAge(0.2);
  history young, old;
  young.setAge(0.1);
  old.setAge(0.2);
  young.apply(time);
  old.apply(time);
  std::vector<double> times;
  int wrong = 0, checked = 0;
  double t = 0;
  for (int i = 0; i < 3000; i++) {
    times.push_back(t);
    time.push_back(t);
    young.push_back(i);
    old.push_back(1e4 + i);
    time.drop();
    for (int k = i - 1; k >= 0 && t - times[k] < 0.1; k--) {
      checked++;
      if (young.nearest(times[k], false) != k) wrong++;
      if (old.nearest(times[k], false) != 1e4 + k) wrong++;
    }
    t += 1e-3 * (1 + 0.9 * std::sin(0.05 * i));
  }
  EXPECT_GT(time.first(), 2.0) << "the axis dropped its old times";
  EXPECT_EQ(wrong, 0) << "of " << checked << " look-ups";
}

TEST(History, DropsOldValuesInBlocks) {
  const double h = 1.0 / 1024;  // exact steps, so the age comparisons are exact
  Shared r;
  r.value.setAge(1.0);
  EXPECT_EQ(r.value.getAge(), 1.0);
  int erased_at = -1;
  for (int i = 0; i < 1300 && erased_at < 0; i++) {
    r.step(i * h, i);
    if (r.value.leftidx() > 0) erased_at = i;
  }
  // at step i the times at least the age old are 0 .. i - 1024: 130 of them at i = 1153
  ASSERT_EQ(erased_at, 1153);
  EXPECT_EQ(r.value.leftidx(), 128u) << "all of them but the youngest two";
  EXPECT_EQ(r.value.first(), 128 * h);
  EXPECT_EQ(r.value.getValfromidx(0), 128.0) << "value 0 belongs to the oldest remaining time";
  EXPECT_EQ(r.value.nearest(128 * h, false), 128.0);
  EXPECT_EQ(r.value.nearest(500 * h, false), 500.0);
  EXPECT_EQ(r.time.size(), 1154u) << "the time axis keeps everything";

  // dropping the axis itself leaves the histories aligned from the newest end
  r.time.setAge(1.0);
  r.time.drop();
  EXPECT_EQ(r.time.size(), 1154u - 128u);
  EXPECT_EQ(r.time.first(), 128 * h);
  EXPECT_EQ(r.value.nearest(600 * h, false), 600.0);
}

TEST(History, AgeZeroKeepsEverything) {
  Shared r;
  for (int i = 0; i < 3000; i++) r.step(i * 1e-3, i);
  r.time.drop();
  EXPECT_EQ(r.value.leftidx(), 0u);
  EXPECT_EQ(r.time.size(), 3000u);
  EXPECT_EQ(r.value.getValfromidx(0), 0.0);
}

TEST(History, CopiesArePrivate) {
  Shared r;
  fill(r);
  r.value.setAge(2.5);
  history copy(r.value);
  EXPECT_EQ(copy.getAge(), 2.5);
  EXPECT_EQ(copy.nearest(2, false), 12.0);
  copy.push_back(99);
  EXPECT_EQ(r.value.unused(), 0u) << "the original is untouched";
  EXPECT_EQ(copy.unused(), 1u) << "nor does the copy share the axis";

  history axis(r.time);
  axis.push_back(5.0);
  EXPECT_EQ(axis.size(), 6u) << "a copy of a time axis is its own axis";
  EXPECT_EQ(r.time.size(), 5u);

  history assigned;
  assigned = r.value;
  EXPECT_EQ(assigned.nearest(3, false), 13.0);
  assigned.push_back(1);
  EXPECT_EQ(r.value.unused(), 0u);
}

TEST(History, Resize) {
  Shared r;
  fill(r, 3);
  r.value.resize(5);
  EXPECT_EQ(r.value.size(), 5u);
  EXPECT_EQ(r.value.getValfromidx(4), 0.0);
  EXPECT_EQ(r.value.getTfromidx(4), 0.0);
}

// Truncation at the last accepted time: every order gives the same aligned histories, and a
// history left out catches up when it next appends.
TEST(History, TruncateInAnyOrder) {
  enum { AXIS, A, B };
  std::vector<std::vector<int>> orders = {{AXIS, A, B}, {A, AXIS, B}, {A, B, AXIS}, {B, A}, {A}};
  for (const auto& order : orders) {
    history time;
    time.self();
    history a, b;
    a.apply(time);
    b.apply(time);
    for (int i = 0; i < 6; i++) {
      time.push_back(i);
      a.push_back(10 + i);
      b.push_back(20 + i);
    }
    history* which[] = {&time, &a, &b};
    for (int k : order) which[k]->truncate(3.0);

    const char* names[] = {"axis", "a", "b"};
    std::string what = "order";
    for (int k : order) what += std::string(" ") + names[k];
    EXPECT_EQ(time.size(), 4u) << what;
    EXPECT_EQ(time.last(), 3.0) << what;
    for (int i = 0; i < 2; i++) which[1 + i]->push_back(0);  // the next step at time 4
    time.push_back(4.0);
    time.push_back(5.0);
    a.push_back(15);
    b.push_back(25);
    EXPECT_EQ(values_of(a), (std::vector<double>{10, 11, 12, 13, 0, 15})) << what;
    EXPECT_EQ(values_of(b), (std::vector<double>{20, 21, 22, 23, 0, 25})) << what;
    EXPECT_EQ(a.nearest(3.0, false), 13.0) << what;
    EXPECT_EQ(b.nearest(4.0, false), 0.0) << what;
  }
}

TEST(History, TruncateKeepsEverythingUpToTheCut) {
  Shared r;
  fill(r);
  r.value.truncate(10.0);
  r.time.truncate(NAN);
  EXPECT_EQ(r.time.size(), 5u);
  EXPECT_EQ(r.value.nearest(3, false), 13.0);
  r.value.truncate(-1.0);
  EXPECT_EQ(r.time.size(), 0u);
  EXPECT_EQ(r.value.nearest(0, false), 0.0);
}
