// Ranges: ordering of the bounds, membership at closed, open and absent ends, the text form and
// copies of the cached text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/range.h"

using tevo::range;

// Builds ranges from tables of cases and compares membership, bounds and text with fixed answers.
// In the bracket cases '[' on the left and ']' on the right include the bound and the turned
// brackets exclude it, while '.', 'x' and '\0' leave their end unbounded. Membership is asked
// through inside and outside, which must disagree for each value, NaN too. The last test deletes
// the sources of copies to show that a copy does not lean on them.
TEST(Range, Membership) {
  struct {
    char il;
    double lo, hi;
    char ih;
    double value;
    bool inside;
  } cases[] = {
      {'[', 1, 2, ']', 1, true},        {'[', 1, 2, ']', 2, true},
      {'[', 1, 2, ']', 1.5, true},      {'[', 1, 2, ']', 0.999, false},
      {'[', 1, 2, ']', 2.001, false},   {']', 1, 2, '[', 1, false},
      {']', 1, 2, '[', 2, false},       {']', 1, 2, '[', 1.5, true},
      {'[', 1, 2, '[', 2, false},       {']', 1, 2, ']', 2, true},
      {'.', 9, 10, ']', -1e300, true},  {'.', 9, 10, ']', 10.5, false},
      {'[', 9, 10, '.', 1e300, true},   {'[', 9, 10, '.', 8, false},
      {'x', 9, 10, '\0', 1e300, true},  {'.', 0, 0, '.', -INFINITY, true},
      {'[', 5, 3, ']', 4, true},        {'[', 5, 3, ']', 5.5, false},
      // a NaN passes closed and absent ends and fails open ones
      {'[', 1, 2, ']', NAN, true},      {']', 1, 2, ']', NAN, false},
      {'[', 1, 2, '[', NAN, false},     {'.', 1, 2, '.', NAN, true},
  };
  for (auto& c : cases) {
    range r(c.il, c.lo, c.hi, c.ih);
    EXPECT_EQ(r.inside(c.value), c.inside) << r.toString() << " " << c.value;
    EXPECT_EQ(r.outside(c.value), !c.inside) << r.toString() << " " << c.value;
  }
}

TEST(Range, BoundsAreOrderedAndKindsStayWithTheirEnds) {
  range r('[', 5, 3, ']');
  EXPECT_EQ(r.lo(), 3);
  EXPECT_EQ(r.hi(), 5);
  EXPECT_STREQ(r.toString(), "[3,5]");
  // The bounds swap to 3 and 5 but ']' stays on the lower end and '.' on the upper, so 3 is
  // excluded and 1e300 lies inside.
  range open(']', 5, 3, '.');
  EXPECT_STREQ(open.toString(), "]3,5.");
  EXPECT_FALSE(open.inside(3));
  EXPECT_TRUE(open.inside(1e300));
}

TEST(Range, TextForm) {
  struct {
    range r;
    const char* text;
  } cases[] = {
      {range('[', 1, 2, ']'), "[1,2]"},
      {range(']', 1, 2, '['), "]1,2["},
      {range('.', 9, 10, ']'), ".9,10]"},
      {range(), ".0,0."},
      {range('[', -1.5e-300, 123456789, ']'), "[-1.5e-300,1.23457e+08]"},
      {range('[', -INFINITY, INFINITY, ']'), "[-inf,inf]"},
  };
  for (auto& c : cases) EXPECT_STREQ(c.r.toString(), c.text);
}

TEST(Range, DefaultRangeHoldsEverything) {
  range r;
  EXPECT_EQ(r.lo(), 0);
  EXPECT_EQ(r.hi(), 0);
  // NAN is a float; without the cast the braced list would mix types and not compile.
  for (double v : {-1e300, 0.0, 1e300, (double)NAN}) EXPECT_TRUE(r.inside(v));
}

TEST(Range, CopiesOwnTheirText) {
  range* a = new range('[', 1, 2, ']');
  char* text_a = a->toString();
  range* b = new range(*a);
  // Taken before the delete, because text_a may dangle afterwards.
  std::string kept = text_a;
  delete a;
  EXPECT_EQ(kept, "[1,2]");
  char* text_b = b->toString();
  EXPECT_STREQ(text_b, "[1,2]");
  // Here the source has already built its text, so a buffer shared by both would be read after b
  // is gone.
  range c(*b);
  delete b;
  EXPECT_STREQ(c.toString(), "[1,2]");
  EXPECT_EQ(c.lo(), 1);
  EXPECT_EQ(c.hi(), 2);
  EXPECT_TRUE(c.inside(2));
  EXPECT_FALSE(c.inside(2.5));
}
