// String lists and their iterator: order of prepending and appending, look-ups, removal, joining
// and the walk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/strlist.h"

using tevo::strlist;
using tevo::strlistiterator;

namespace {

// Exercises a list of copied strings, in which a cell may also hold no string, and the iterator
// that walks it. Most tests build a list with make, change it, and compare the whole content
// through strings, which gives such a cell a visible name. Several tests pass a list to itself or
// change it after a copy, join or iterator was made, where shared cells or stale state would show.
// The constant has the type const char* because add and append also accept a list pointer, and a
// bare nullptr would be ambiguous.
const char* const NONE = nullptr;

// The strings of a list in order; a cell holding none reads as "<none>".
std::vector<std::string> strings(const strlist& l) {
  std::vector<std::string> out;
  // A std::string must not be built from a null pointer, hence the test before the conversion.
  for (int i = 0; i < l.length(); i++) out.push_back(l.get(i) ? l.get(i) : "<none>");
  return out;
}

using names = std::vector<std::string>;

// Uses append, so the list has the order written in the braces; add would reverse it.
strlist make(std::initializer_list<const char*> ns) {
  strlist l;
  for (const char* n : ns) l.append(n);
  return l;
}

} // namespace

TEST(Strlist, AddPrependsAndAppendAppends) {
  strlist l;
  EXPECT_EQ(l.length(), 0);
  l.add("a");
  l.add("b");
  EXPECT_EQ(strings(l), (names{"b", "a"}));
  strlist m;
  m.append("a");
  m.append("b");
  m.append(NONE);
  EXPECT_EQ(strings(m), (names{"a", "b", "<none>"}));
  // A cell without a string takes a place and counts towards the length like any other.
  m.add(NONE);
  EXPECT_EQ(strings(m), (names{"<none>", "a", "b", "<none>"}));
  EXPECT_EQ(m.length(), 4);
}

TEST(Strlist, StringsAreCopiedIn) {
  char buf[] = "node";
  strlist l;
  l.add(buf);
  l.append(buf);
  // Changing the buffer after both insertions shows whether the cells still point to it. The
  // pointer checks below add that the two cells do not share one copy either.
  buf[0] = 'X';
  EXPECT_EQ(strings(l), (names{"node", "node"}));
  EXPECT_NE(l.get(0), buf);
  EXPECT_NE(l.get(0), l.get(1));
}

TEST(Strlist, AddAndAppendOtherLists) {
  const strlist xy = make({"x", "y"});
  const strlist empty;
  struct {
    const char* what;
    // Lambdas without captures convert to this plain function pointer. The typed parameter also
    // selects the list overload when the argument is null.
    void (*op)(strlist&, const strlist*);
    const strlist* other;
    names expected;
  } cases[] = {
      {"add list", [](strlist& l, const strlist* o) { l.add(o); }, &xy, {"x", "y", "a", "b"}},
      {"append list", [](strlist& l, const strlist* o) { l.append(o); }, &xy, {"a", "b", "x", "y"}},
      {"add empty", [](strlist& l, const strlist* o) { l.add(o); }, &empty, {"a", "b"}},
      {"append empty", [](strlist& l, const strlist* o) { l.append(o); }, &empty, {"a", "b"}},
      {"add null", [](strlist& l, const strlist* o) { l.add(o); }, nullptr, {"a", "b"}},
      {"append null", [](strlist& l, const strlist* o) { l.append(o); }, nullptr, {"a", "b"}},
  };
  for (const auto& c : cases) {
    // A fresh list for each case, since op changes it. Prepending {x, y} must give x, y, a, b: the
    // other list keeps its order, although single adds in turn would reverse it.
    strlist l = make({"a", "b"});
    c.op(l, c.other);
    EXPECT_EQ(strings(l), c.expected) << c.what;
  }
  EXPECT_EQ(strings(xy), (names{"x", "y"}));
}

TEST(Strlist, AddingAListToItselfDoublesIt) {
  strlist l = make({"a", "b", "c"});
  // Source and target are the same list, so a walk that follows the growing list might never reach
  // its end.
  l.add(&l);
  EXPECT_EQ(strings(l), (names{"a", "b", "c", "a", "b", "c"}));
  strlist m = make({"a", "b"});
  m.append(&m);
  EXPECT_EQ(strings(m), (names{"a", "b", "a", "b"}));
}

TEST(Strlist, PositionalAccess) {
  strlist l = make({"a", "b", "c"});
  struct {
    int pos;
    const char* expected;
  } cases[] = {{0, "a"}, {1, "b"}, {2, "c"}, {3, NONE}, {5, NONE}, {-1, "a"}, {-100, "a"}};
  // Positions past the end give null, but negative ones give the first string; on an empty list
  // that is null as well.
  for (const auto& c : cases) {
    if (c.expected)
      EXPECT_STREQ(l.get(c.pos), c.expected) << c.pos;
    else
      EXPECT_EQ(l.get(c.pos), nullptr) << c.pos;
  }
  EXPECT_STREQ(l.first(), "a");
  EXPECT_STREQ(l.last(), "c");
  strlist empty;
  EXPECT_EQ(empty.get(0), nullptr);
  EXPECT_EQ(empty.get(-1), nullptr);
  EXPECT_EQ(empty.first(), nullptr);
  EXPECT_EQ(empty.last(), nullptr);
}

TEST(Strlist, ContainsCountsAndIndexFindsTheFirst) {
  // contains returns a count rather than a yes or no, and matching respects case. The cell without
  // a string is never found, not even by a null look-up, which yields 0 and -1.
  strlist l = make({"a", "b", "a", NONE, "A"});
  struct {
    const char* s;
    int count;
    int index;
  } cases[] = {{"a", 2, 0}, {"b", 1, 1}, {"A", 1, 4}, {"c", 0, -1},
               {"", 0, -1}, {"ab", 0, -1}, {NONE, 0, -1}};
  for (const auto& c : cases) {
    const char* label = c.s ? c.s : "<null>";
    EXPECT_EQ(l.contains(c.s), c.count) << label;
    EXPECT_EQ(l.index(c.s), c.index) << label;
  }
}

TEST(Strlist, DelRemovesEveryMatchingCell) {
  const strlist b = make({"b"});
  const strlist ax = make({"a", "x", "c"});
  const strlist empty;
  struct {
    const char* what;
    const strlist* other;
    names expected;
  } cases[] = {
      {"b twice", &b, {"a", "c", "<none>"}},
      {"several", &ax, {"b", "b", "<none>"}},
      {"empty other", &empty, {"a", "b", "c", "b", "<none>"}},
      {"null other", nullptr, {"a", "b", "c", "b", "<none>"}},
  };
  for (const auto& c : cases) {
    // The final cell must survive each removal, because a cell without a string matches nothing.
    // The "x" in one of the removal lists has no partner here and is simply ignored.
    strlist l = make({"a", "b", "c", "b", NONE});
    l.del(c.other);
    EXPECT_EQ(strings(l), c.expected) << c.what;
  }
  strlist all = make({"a", "b", "a"});
  // The list shrinks while it also names what to remove. Losing "a" early must not stop the later
  // "a" from going.
  all.del(&all);
  EXPECT_EQ(all.length(), 0);
  EXPECT_STREQ(all.toString(" "), "");
}

TEST(Strlist, DelDiscardsTheJoinedText) {
  strlist l = make({"a", "b", "c"});
  // This call leaves a joined text behind in the list. Were it kept across del, the next call
  // could still return a.b.c.
  EXPECT_STREQ(l.toString("."), "a.b.c");
  const strlist b = make({"b"});
  l.del(&b);
  EXPECT_STREQ(l.toString("."), "a.c");
}

TEST(Strlist, ToStringJoins) {
  struct {
    std::vector<const char*> cells;
    const char* sep;
    const char* expected;
  } cases[] = {
      {{"a", "b", "c"}, " ", "a b c"},
      {{"a", "b", "c"}, ".", "a.b.c"},
      {{"a", "b"}, ", ", "a, b"},
      {{"a", "b"}, "", "ab"},
      {{"only"}, " ", "only"},
      {{"a", NONE, "c"}, " ", "a (null) c"},
      {{NONE}, ".", "(null)"},
      {{"", ""}, ".", "."},
      {{}, " ", ""},
  };
  for (const auto& c : cases) {
    // Separators go only between cells, so two empty strings joined with "." give "." and an empty
    // list gives an empty string, not null.
    strlist l;
    for (const char* s : c.cells) l.append(s);
    const char* joined = l.toString(c.sep);
    ASSERT_NE(joined, nullptr);
    EXPECT_STREQ(joined, c.expected);
  }
  strlist l = make({"x", "y"});
  EXPECT_STREQ(l.toString(" "), "x y");
  l.append("z");
  // Both the content and the separator changed since the last call, so the text has to be built
  // again.
  EXPECT_STREQ(l.toString("."), "x.y.z");
}

TEST(Strlist, CopyAndJoinMakeIndependentLists) {
  strlist a = make({"a", NONE});
  strlist b = make({"b", "c"});
  strlist copy(a);
  // Comes after the copy was made, so "later" may appear in a but not in copy.
  a.append("later");
  EXPECT_EQ(strings(copy), (names{"a", "<none>"}));
  EXPECT_STREQ(copy.toString(" "), "a (null)");

  struct {
    const strlist* x;
    const strlist* y;
    names expected;
  } cases[] = {
      {&b, &a, {"b", "c", "a", "<none>", "later"}},
      {nullptr, &b, {"b", "c"}},
      {&b, nullptr, {"b", "c"}},
      {nullptr, nullptr, {}},
      {&b, &b, {"b", "c", "b", "c"}},
  };
  for (const auto& c : cases) {
    // The caller deletes the result, which is a new list even when both arguments are null; a null
    // argument counts as empty.
    std::unique_ptr<strlist> j(strlist::join(c.x, c.y));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(strings(*j), c.expected);
    EXPECT_NE(j.get(), c.x);
    EXPECT_NE(j.get(), c.y);
  }
  std::unique_ptr<strlist> j(strlist::join(&b, nullptr));
  // With one side null, join could have handed back b itself; growing b afterwards shows that the
  // result is separate.
  b.append("d");
  EXPECT_EQ(strings(*j), (names{"b", "c"}));
}

TEST(Strlist, IteratorWalk) {
  strlist empty;
  strlistiterator none(empty);
  EXPECT_EQ(*none, nullptr);
  EXPECT_EQ(none.current(), nullptr);
  // Stepping on from the end stays at null, so further increments do no harm.
  EXPECT_EQ(++none, nullptr);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.first(), nullptr);
  EXPECT_EQ(none.last(), nullptr);

  strlist l = make({"a", "b"});
  strlistiterator it(&l);
  EXPECT_EQ(it.count(), 2);
  EXPECT_STREQ(*it, "a");
  EXPECT_STREQ(++it, "b");
  EXPECT_STREQ(it.current(), "b");
  EXPECT_EQ(++it, nullptr);
  EXPECT_EQ(++it, nullptr);
  EXPECT_EQ(*it, nullptr);
  // first and last only look and work even after the walk has run off the end, while toFirst and
  // toLast also move the current position.
  EXPECT_STREQ(it.first(), "a");
  EXPECT_STREQ(it.last(), "b");
  EXPECT_STREQ(it.toFirst(), "a");
  EXPECT_STREQ(*it, "a");
  EXPECT_STREQ(it.toLast(), "b");
  EXPECT_STREQ(*it, "b");

  std::vector<std::string> walked;
  // The loop ends at the first null, so it suits lists whose cells all hold strings.
  for (strlistiterator w(l); *w; ++w) walked.push_back(*w);
  EXPECT_EQ(walked, (names{"a", "b"}));
}

TEST(Strlist, IteratorRemembersCellsButCountsAfresh) {
  strlist l = make({"a", "b"});
  strlistiterator it(l);
  // The list becomes z, a, b, c, but the iterator still has the end cells from its creation, a and
  // b. count looks at the list anew and gives 4; toLast and toFirst look up the present ends and
  // remember them, so last changes from b to c and first from a to z.
  l.append("c");
  l.add("z");
  EXPECT_EQ(it.count(), 4);
  EXPECT_STREQ(it.last(), "b");
  EXPECT_STREQ(it.first(), "a");
  EXPECT_STREQ(it.toLast(), "c");
  EXPECT_STREQ(it.last(), "c");
  EXPECT_STREQ(it.toFirst(), "z");
  EXPECT_STREQ(it.first(), "z");
}

TEST(Strlist, IteratorOverACellHoldingNone) {
  strlist l = make({NONE, "b"});
  strlistiterator it(l);
  EXPECT_EQ(*it, nullptr);  // the usual walk stops at once, as over an empty list
  EXPECT_STREQ(++it, "b");
  strlistiterator unset;
  EXPECT_EQ(unset.current(), nullptr);
  EXPECT_EQ(++unset, nullptr);
  EXPECT_EQ(unset.count(), 0);
  EXPECT_EQ(unset.toFirst(), nullptr);
  EXPECT_EQ(unset.toLast(), nullptr);
  // Assignment binds the unset iterator to a list, after which it counts and finds the ends as
  // usual.
  unset = strlistiterator(l);
  EXPECT_EQ(unset.count(), 2);
  EXPECT_STREQ(unset.last(), "b");
}
