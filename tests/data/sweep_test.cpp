// Sweeps: sizing, the value generators, the cyclic counter, the parent's value of a one-point
// sweep, reversal, copies and the text form.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "data/object.h"
#include "data/sweep.h"

using tevo::consweep;
using tevo::linsweep;
using tevo::logsweep;
using tevo::lstsweep;
using tevo::sweep;

namespace {

// Checks the sweep classes by filling them with create or set and reading the points back in index
// order, as this helper does. A sweep also carries a counter for next and prev, an optional parent
// and a text form, and the tests follow what resizing, reversing and copying do to each. get
// leaves the counter alone, so values can be compared in the middle of a walk. Numbers are
// compared with a relative tolerance except where a point must be hit exactly.
std::vector<double> values(const sweep& s) {
  std::vector<double> out;
  for (int i = 0; i < s.getSize(); i++) out.push_back(s.get(i));
  return out;
}

// create sets the size first, because set ignores an index beyond it.
lstsweep list_of(std::initializer_list<double> vs) {
  lstsweep s("list");
  s.create((int)vs.size());
  int i = 0;
  for (double v : vs) s.set(i++, v);
  return s;
}

// ASSERT_EQ leaves only this helper, so the calling test goes on, and it needs a void function.
// The tolerance scales with the wanted value: a wanted 0 must be met exactly.
void expect_near_all(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); i++)
    EXPECT_NEAR(got[i], want[i], 1e-12 * std::fabs(want[i])) << "value " << i;
}

} // namespace

TEST(Sweep, FreshSweepsAreEmptyAndCarryTheirKind) {
  struct {
    // The derived objects are cut down to the base class here, so the type has to be stored in the
    // base to survive.
    sweep s;
    int type;
  } cases[] = {{sweep(), -1},          {sweep("x"), -1},        {consweep(), 0},
               {consweep("c"), 0},     {linsweep(), 1},         {linsweep("f"), 1},
               {logsweep(), 2},        {logsweep("f"), 2},      {lstsweep(), 3},
               {lstsweep("l"), 3}};
  for (auto& c : cases) {
    EXPECT_EQ(c.s.getType(), c.type);
    EXPECT_EQ(c.s.getSize(), 0);
    EXPECT_STREQ(c.s.toString(), "");
    EXPECT_EQ(c.s.next(), 0.0);
    EXPECT_EQ(c.s.prev(), 0.0);
  }
  EXPECT_STREQ(linsweep("acfrequency").getName(), "acfrequency");
}

TEST(Sweep, LinearValues) {
  struct {
    double start, stop;
    int points;
    std::vector<double> want;
  } cases[] = {
      {0, 1, 5, {0, 0.25, 0.5, 0.75, 1}},
      {1, 0, 3, {1, 0.5, 0}},
      {-1, 1, 3, {-1, 0, 1}},
      {2, 2, 3, {2, 2, 2}},
      // tiny values far from the step are real values, not rounding residue
      {1e-20, 2e-20, 2, {1e-20, 2e-20}},
      {4.5, 9, 1, {4.5}},
  };
  for (auto& c : cases) {
    linsweep s("f");
    // With a single point there is no step to compute, as a division by points - 1 would be by
    // zero; the sweep then holds just its start.
    s.create(c.start, c.stop, c.points);
    SCOPED_TRACE(s.toString());
    EXPECT_EQ(s.getSize(), c.points);
    expect_near_all(values(s), c.want);
    EXPECT_EQ(s.get(0), c.start);
  }
}

TEST(Sweep, LinearSweepThroughZeroHoldsExactZero) {
  // In plain arithmetic start + i * step leaves a rounding residue at the zero crossing.
  struct {
    // For -0.9 to 0.3 in 5 points the step is 0.3, so index 3 is the crossing. Its neighbour is
    // checked too, so that rounding to zero does not swallow real values.
    double start, stop;
    int points, zero;
  } cases[] = {{-0.1, 0.2, 4, 1}, {-0.9, 0.3, 5, 3}, {-1, 1, 3, 1}};
  for (auto& c : cases) {
    linsweep s;
    s.create(c.start, c.stop, c.points);
    EXPECT_EQ(s.get(c.zero), 0.0) << s.toString();
    EXPECT_NE(s.get(c.zero + 1), 0.0);
  }
  // Confirms that the first case really leaves a residue in plain arithmetic; otherwise the test
  // above would prove nothing. volatile makes the step pass through a stored double.
  volatile double step = (0.2 - -0.1) / 3;
  ASSERT_NE(-0.1 + 1 * step, 0.0);
}

TEST(Sweep, LogarithmicValues) {
  struct {
    double start, stop;
    int points;
    std::vector<double> want;
    // In the cases with differing ends this is the one nearer zero: index 0 for 1 to 1000, index 3
    // for 1000 to 1.
    int exact;  // index of the value that must equal its end exactly
  } cases[] = {
      {1, 1000, 4, {1, 10, 100, 1000}, 0},
      {1000, 1, 4, {1000, 100, 10, 1}, 3},
      {1, 100, 3, {1, 10, 100}, 0},
      {-1, -100, 3, {-1, -10, -100}, 0},
      {-1e9, -1e3, 4, {-1e9, -1e7, -1e5, -1e3}, 3},
      {5, 5, 2, {5, 5}, 0},
      {7, 70, 1, {7}, 0},
      // a span wider than the doubles' range: its growth factor overflows, its points do not
      {1e-100, DBL_MAX, 3, {1e-100, std::sqrt(1e-100) * std::sqrt(DBL_MAX), DBL_MAX}, 0},
  };
  for (auto& c : cases) {
    logsweep s("f");
    s.create(c.start, c.stop, c.points);
    SCOPED_TRACE(s.toString());
    expect_near_all(values(s), c.want);
    EXPECT_EQ(s.get(c.exact), c.want[c.exact]);
  }
}

TEST(Sweep, LogarithmicSweepWithoutCommonSignGivesZeros) {
  // No constant growth factor leads from zero, across a sign change or from NaN, yet the sweep
  // still has its three points.
  const double ends[][2] = {{0, 10}, {10, 0}, {-1, 1}, {1, -1}, {NAN, 1}};
  for (auto& e : ends) {
    logsweep s;
    s.create(e[0], e[1], 3);
    EXPECT_EQ(values(s), (std::vector<double>{0, 0, 0})) << e[0] << " " << e[1];
  }
}

TEST(Sweep, ConstantAndListSweeps) {
  consweep c("c");
  c.create(3.5);
  EXPECT_EQ(values(c), std::vector<double>{3.5});
  lstsweep l("l");
  l.create(3);
  EXPECT_EQ(values(l), (std::vector<double>{0, 0, 0}));
  l.set(1, -2);
  EXPECT_EQ(values(l), (std::vector<double>{0, -2, 0}));
}

TEST(Sweep, NextAndPrevCycle) {
  lstsweep s = list_of({10, 20, 30});
  s.reset();
  EXPECT_EQ(s.next(), 10);
  EXPECT_EQ(s.next(), 20);
  EXPECT_EQ(s.next(), 30);
  EXPECT_EQ(s.next(), 10);
  // After the reset prev wraps to the last value. prev steps back and then reads, next reads and
  // then steps, so a next after prev repeats the same value: 20, then 20 again.
  s.reset();
  EXPECT_EQ(s.prev(), 30);
  EXPECT_EQ(s.prev(), 20);
  EXPECT_EQ(s.next(), 20);
  EXPECT_EQ(s.next(), 30);
}

TEST(Sweep, OnePointConstantSweepReportsItsParentsValues) {
  tevo::object parent("SW1");
  parent.addProperty("Values", 7.0);
  consweep s("p");
  s.create(3);
  EXPECT_EQ(s.next(), 3);  // no parent: the stored point
  s.setParent(&parent);
  EXPECT_EQ(s.next(), 7);
  EXPECT_EQ(s.next(), 7);
  // A value remembered from the earlier steps would still be 7.
  parent.setProperty("Values", 8.0);  // read anew at every step
  EXPECT_EQ(s.next(), 8);

  // This parent has no "Values" property, and the answer is 0, not the stored 3.
  tevo::object bare("DC1");
  s.setParent(&bare);
  EXPECT_EQ(s.next(), 0);

  lstsweep two = list_of({1, 2});
  two.setParent(&parent);
  EXPECT_EQ(two.next(), 1);  // only a one-point sweep asks its parent

  // a list of one value holds it: its parent's "Values" is the list itself
  lstsweep one = list_of({1000});
  one.setParent(&parent);
  EXPECT_EQ(one.next(), 1000);
  EXPECT_EQ(one.next(), 1000);
}

TEST(Sweep, SetSizeKeepsLeadingValuesAndResetsTheCounter) {
  struct {
    int points;
    std::vector<double> want;
  } cases[] = {
      {5, {1, 2, 3, 0, 0}},
      {2, {1, 2}},
      {3, {1, 2, 3}},
      {0, {}},
      {-4, {}},
  };
  for (auto& c : cases) {
    lstsweep s = list_of({1, 2, 3});
    // Moves the counter off the start, so that next giving 1 after the resize shows it was reset.
    s.next();
    s.setSize(c.points);
    EXPECT_EQ(values(s), c.want) << c.points;
    EXPECT_EQ(s.getSize(), (int)c.want.size());
    if (!c.want.empty()) {
      EXPECT_EQ(s.next(), 1);
    }
  }
}

TEST(Sweep, OutOfRangeAccessIsHarmless) {
  lstsweep s = list_of({1, 2});
  // 2 is the first index past the end; writes there are dropped and reads give 0.
  for (int idx : {-1, 2, 1000}) {
    s.set(idx, 9);
    EXPECT_EQ(s.get(idx), 0.0);
  }
  EXPECT_EQ(values(s), (std::vector<double>{1, 2}));
}

TEST(Sweep, ReverseKeepsTheCounter) {
  lstsweep s = list_of({1, 2, 3, 4});
  s.next();
  s.reverse();
  EXPECT_STREQ(s.toString(), "[4;3;2;1]");
  // The counter keeps its position, not its value: it stood at index 1, which held 2 and now holds
  // 3.
  EXPECT_EQ(s.next(), 3);
  sweep empty;
  empty.reverse();
  EXPECT_EQ(empty.getSize(), 0);
}

TEST(Sweep, TextForm) {
  struct {
    std::vector<double> vs;
    const char* text;
  } cases[] = {
      {{1, 2.5, 0.001}, "[1;2.5;0.001]"},
      {{-7}, "[-7]"},
      {{1e-300, -1.5e300, 123456789, 0.1 + 0.2}, "[1e-300;-1.5e+300;1.23457e+08;0.3]"},
      {{-1.23456e-300, INFINITY, -NAN}, "[-1.23456e-300;inf;-nan]"},
  };
  // The text has six significant digits, so 0.1 + 0.2 reads 0.3 and 123456789 is shortened.
  for (auto& c : cases) {
    lstsweep s;
    s.create((int)c.vs.size());
    for (size_t i = 0; i < c.vs.size(); i++) s.set((int)i, c.vs[i]);
    EXPECT_STREQ(s.toString(), c.text);
  }

  // A thousand values of about 13 characters each give a text of roughly 14000, far more than a
  // small fixed buffer could hold.
  linsweep big;
  big.create(-1.23456e-300, -9.87654e-300, 1000);
  std::string text = big.toString();
  EXPECT_EQ(text.front(), '[');
  EXPECT_EQ(text.back(), ']');
  EXPECT_EQ(text.substr(0, 16), "[-1.23456e-300;-");
}

TEST(Sweep, TextIsRebuiltOnEveryCall) {
  lstsweep s = list_of({1, 2});
  // Copied into a string because the next toString may replace the buffer behind the returned
  // pointer.
  std::string first = s.toString();
  s.set(1, 5);
  EXPECT_EQ(first, "[1;2]");
  EXPECT_STREQ(s.toString(), "[1;5]");
  s.setSize(0);
  EXPECT_STREQ(s.toString(), "");
}

TEST(Sweep, CopyIsIndependent) {
  tevo::object parent("SW1");
  parent.addProperty("Values", 7.0);
  lstsweep s = list_of({1, 2, 3});
  s.setName("Rval");
  s.addProperty("Points", 3.0);
  s.next();
  // The bare pointer is kept on purpose: building the copy's text below must not disturb the
  // original's.
  const char* original_text = s.toString();

  sweep copy(s);
  EXPECT_STREQ(copy.getName(), "Rval");
  EXPECT_EQ(copy.getType(), 3);
  EXPECT_EQ(copy.getPropertyDouble("Points"), 3.0);
  EXPECT_EQ(values(copy), values(s));
  EXPECT_EQ(copy.next(), 2);  // counter copied
  copy.set(0, 100);
  EXPECT_STREQ(copy.toString(), "[100;2;3]");
  EXPECT_STREQ(original_text, "[1;2;3]");
  EXPECT_EQ(s.get(0), 1);

  consweep one("c");
  one.create(3);
  one.setParent(&parent);
  // Had the parent been copied along, next would give 7 instead of the stored 3.
  sweep orphan(one);
  EXPECT_EQ(orphan.next(), 3);  // the copy has no parent
}
