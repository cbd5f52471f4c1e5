// The CITIfile reader: vector names, prefixes, dependency orders, values and format words, the
// checker's and the parser's messages, and the reader's return to its idle state between loads.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "reader_support.h"
#include "data/dataset.h"

using tevo::dataset;
using tevo::vector;
using tevo_test::log_capture;
using tevo_test::temp_file;
using cplx = std::complex<double>;

namespace {

using tevo_test::loaded;

// Both loaders wrap the same reader, dataset::load_citi. Fixture files come in by path, while
// short inputs written in a test go through load_text with the suffix .cti. Either way the result
// pairs the dataset, null after a failed load, with the text logged on the way.
loaded load_path(const std::string& path) { return tevo_test::load_with(dataset::load_citi, path); }
loaded load_text(const std::string& text) { return tevo_test::load_text_with(dataset::load_citi, text, ".cti"); }
std::vector<std::string> names(const tevo::vector* v) { return tevo_test::vector_names(v); }
std::vector<std::string> deps_of(const tevo::vector* v) { return tevo_test::dependency_names(v); }

// The closing slash matters twice: tests append a bare file name to it, and UnreadableFiles loads
// the string as it stands to get a folder.
const std::string DATA = std::string(TEVO_TEST_DATA) + "/citi/";

// The ASSERT lines return from this helper only, not from the test that called it. They keep a
// null vector or a wrong length from being dereferenced or indexed below, but the calling test
// goes on with its next statement.
void expect_near(const vector* v, const std::vector<cplx>& expected) {
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->getSize(), (int)expected.size()) << v->getName();
  for (int i = 0; i < v->getSize(); i++) {
    cplx got = v->get(i), want = expected[i];
    // The tolerance is relative for values above one and absolute below: 5e9 may be off by 5e-3,
    // while 0.1 and 0 may be off by 1e-12. Without the floor of 1.0 an expected zero would demand
    // exact equality.
    double tol = 1e-12 * std::max(1.0, std::abs(want));
    EXPECT_NEAR(got.real(), want.real(), tol) << v->getName() << " value " << i;
    EXPECT_NEAR(got.imag(), want.imag(), tol) << v->getName() << " value " << i;
  }
}

// Names the package P, the name the checker messages below quote. The head ends in a line feed, so
// a body appended to it starts on a line of its own.
const char* const ONE_PACKAGE_HEAD = "CITIFILE A.01.00\nNAME P\n";

} // namespace

TEST(CitiReader, OnePackageWithSegmentListAndComplexBlock) {
  // comments, a CONSTANT line and empty lines leave no trace
  loaded r = load_path(DATA + "mem.cti");
  ASSERT_TRUE(r.data) << r.log;
  EXPECT_EQ(r.log, "");
  EXPECT_EQ(names(r.data->getDependencies()), std::vector<std::string>{"freq"});
  EXPECT_EQ(names(r.data->getVariables()), std::vector<std::string>{"S[1,1]"});
  // Plain numbers in these lists convert to complex values with a zero imaginary part, so a stray
  // imaginary part in a frequency fails here too.
  expect_near(r.data->getDependencies(), {1, 2, 3});
  expect_near(r.data->getVariables(), {cplx(0.1, 0.2), cplx(0.3, 0.4), cplx(0.5, -0.6)});
  EXPECT_EQ(deps_of(r.data->getVariables()), std::vector<std::string>{"freq"});
  EXPECT_EQ(std::string(r.data->getFile()), DATA + "mem.cti");
}

TEST(CitiReader, SeveralPackagesPrefixTheirNames) {
  // CRLF line ends, variable lists, two empty lines between the packages
  loaded r = load_path(DATA + "two.cti");
  ASSERT_TRUE(r.data) << r.log;
  // The package read last stands first in both lists. The extra parentheses are needed because the
  // preprocessor would otherwise split the macro's arguments at the comma inside the braces.
  EXPECT_EQ(names(r.data->getDependencies()), (std::vector<std::string>{"B.freq", "A.freq"}));
  EXPECT_EQ(names(r.data->getVariables()), (std::vector<std::string>{"B.S[2,1]", "A.S[2,1]"}));
  const vector* b = r.data->getVariables();
  expect_near(r.data->getDependencies(), {5e9, 6e9});
  expect_near(r.data->getDependencies()->getNext(), {1e9, 2e9});
  expect_near(b, {cplx(5, 6), cplx(7, 8)});
  expect_near(b->getNext(), {cplx(1, 2), cplx(3, 4)});
  // The prefix has to reach the dependency lists as well as the vector names: if B.S[2,1] still
  // named plain freq, it would match neither B.freq nor A.freq.
  EXPECT_EQ(deps_of(b), std::vector<std::string>{"B.freq"});
  EXPECT_EQ(deps_of(b->getNext()), std::vector<std::string>{"A.freq"});
}

TEST(CitiReader, FormatWordsConvertTheValues) {
  loaded r = load_path(DATA + "formats.cti");
  ASSERT_TRUE(r.data) << r.log;
  EXPECT_EQ(names(r.data->getVariables()), (std::vector<std::string>{"e[3]", "d", "c", "b", "a"}));
  const vector* e = r.data->getVariables();
  const vector* d = e->getNext();
  const vector* c = d->getNext();
  expect_near(e, {7, 8});
  expect_near(d, {10, -1});                                  // DBANGLE
  // A right angle in radians is rounded in a double, so its cosine comes out near 6e-17 instead of
  // zero. That is why this needs a tolerance and not an exact comparison.
  EXPECT_NEAR(c->get(0).real(), 0.0, 1e-15);                 // MAGANGLE (1, 90): j
  EXPECT_NEAR(c->get(0).imag(), 1.0, 1e-15);
  // NaN compares unequal even to itself, so expect_near cannot check this value. Both parts are
  // tested on their own.
  EXPECT_TRUE(std::isnan(c->get(1).real()));                 // a negative magnitude
  EXPECT_TRUE(std::isnan(c->get(1).imag()));
  expect_near(c->getNext(), {cplx(1, -2), cplx(-3, 4)});     // RI
  expect_near(c->getNext()->getNext(), {-1.5, 2.5});         // MAG
}

TEST(CitiReader, EntryDependsOnEarlierVariablesLatestFirst) {
  loaded r = load_path(DATA + "grid.cti");
  ASSERT_TRUE(r.data) << r.log;
  EXPECT_EQ(names(r.data->getDependencies()), (std::vector<std::string>{"p", "f"}));
  expect_near(r.data->getDependencies(), {-1, 0, 1});
  expect_near(r.data->getDependencies()->getNext(), {1e9, 2e9});
  EXPECT_EQ(deps_of(r.data->getVariables()), (std::vector<std::string>{"p", "f"}));
  // The length is the product of both dependencies: three values of p times two of f make six.
  expect_near(r.data->getVariables(), {1, 2, 3, 4, 5, 6});
}

// A file whose last line has no line feed reads as it would with one, also where that line is
// a comment, a constant or a header line.
TEST(CitiReader, ALastLineWithoutItsLineFeedEnds) {
  const std::string whole = tevo_test::read_file(DATA + "mem.cti");
  // Guards the cut below. If the fixture lost its final line feed, substr would drop a character
  // of the last line and the test would no longer try what its name says.
  ASSERT_EQ(whole.back(), '\n');
  const std::string cut = whole.substr(0, whole.size() - 1);
  for (const std::string& text : {cut, whole + "# the end"}) {
    loaded r = load_text(text);
    ASSERT_TRUE(r.data) << text << r.log;
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(names(r.data->getVariables()), std::vector<std::string>{"S[1,1]"});
    expect_near(r.data->getVariables(), {cplx(0.1, 0.2), cplx(0.3, 0.4), cplx(0.5, -0.6)});
  }
  // Neither text declares a vector, so a successful load shows as a dataset that exists but whose
  // variable list is null.
  for (const char* text : {"CITIFILE A.01.00", "CITIFILE A.01.00\nCONSTANT K 5"}) {
    loaded header = load_text(text);
    ASSERT_TRUE(header.data) << text << header.log;
    EXPECT_EQ(header.log, "");
    EXPECT_EQ(header.data->getVariables(), nullptr);
  }
}

// An input without packages is a success, not an error: the dataset exists, its lists are null and
// the log stays empty. A failed load differs by returning no dataset at all.
TEST(CitiReader, EmptyAndCommentOnlyFilesGiveEmptyDatasets) {
  for (const char* text : {"", "\n\n", "# nothing\nCOMMENT here\n\n#", "CITIFILE A.01.00\n"}) {
    loaded r = load_text(text);
    ASSERT_TRUE(r.data) << text << r.log;
    EXPECT_EQ(r.log, "") << text;
    EXPECT_EQ(r.data->getDependencies(), nullptr);
    EXPECT_EQ(r.data->getVariables(), nullptr);
  }
}

TEST(CitiReader, SegmentListCounts) {
  struct {
    const char* seg;
    // Serves twice: its size becomes the count stated in the VAR line, and its contents are the
    // points expected from the segment.
    std::vector<cplx> values;
  } cases[] = {
      {"SEG 1 2 0", {}},
      {"SEG 4 4 1", {4}},
      {"SEG -1 1 3.9", {-1, 0, 1}},  // the count is truncated
      {"SEG 10 0 3", {10, 5, 0}},
  };
  for (auto& c : cases) {
    // The stated count must equal the number of points produced, or the checker rejects the
    // package before the values can be compared. For "SEG 10 0 3" the line reads VAR x MAG 3, and
    // the step is (0 - 10) / 2 = -5, giving 10, 5, 0.
    std::string text = std::string(ONE_PACKAGE_HEAD) + "VAR x MAG " + std::to_string(c.values.size()) +
                       "\nSEG_LIST_BEGIN\n" + c.seg + "\nSEG_LIST_END\n";
    loaded r = load_text(text);
    ASSERT_TRUE(r.data) << c.seg << r.log;
    // With a count of 0 the vector must still exist with no values, since expect_near refuses
    // null.
    expect_near(r.data->getDependencies(), c.values);
  }
}

TEST(CitiReader, CheckerMessages) {
  // In the first row P holds two value blocks for f, g and S, so 2 is compared with 3. Package Q,
  // with one value where 9 are stated, goes unmentioned: a wrong vector count ends the check.
  // Length errors do not, as the second row logs two. There T is measured against the 3 values
  // freq really holds, not the 4 stated. In the third row S precedes f, so it has no earlier
  // variable and its expected length is 0.
  struct {
    const char* body;  // after the CITIFILE and NAME lines of package P
    const char* log;
  } cases[] = {
      {"VAR f MAG 1\nVAR g MAG 1\nDATA S RI\nVAR_LIST_BEGIN\n1\nVAR_LIST_END\nBEGIN\n2\nEND\n"
       "CITIFILE A.01.00\nNAME Q\nVAR f MAG 9\nVAR_LIST_BEGIN\n1\nVAR_LIST_END\n",
       "checker error, no. of vectors (2) does not equal no. of variables (3) in package `P'\n"},
      {"VAR freq MAG 4\nDATA S RI\nDATA T RI\nSEG_LIST_BEGIN\nSEG 1 3 3\nSEG_LIST_END\n"
       "BEGIN\n1\n2\n3\nEND\nBEGIN\n1\n2\n3\n4\nEND\n",
       "checker error, vector `freq' length (3) does not equal defined length (4) in package `P'\n"
       "checker error, invalid vector `T' length (4 != 3) in package `P'\n"},
      {"DATA S RI\nVAR f MAG 1\nBEGIN\n1\nEND\nVAR_LIST_BEGIN\n1\nVAR_LIST_END\n",
       "checker error, invalid vector `S' length (1 != 0) in package `P'\n"},
      {"VAR f MAG -2\nVAR_LIST_BEGIN\nVAR_LIST_END\n",
       "checker error, vector `f' length (0) does not equal defined length (-2) in package `P'\n"},
      {"DATA S[-1,2] RI\nBEGIN\nEND\n", "checker error, negative index in vector `S[-1,2]' in package `P'\n"},
      {"DATA S[1,-2] RI\nBEGIN\nEND\n", "checker error, negative index in vector `S[1,-2]' in package `P'\n"},
  };
  for (auto& c : cases) {
    loaded r = load_text(std::string(ONE_PACKAGE_HEAD) + c.body);
    EXPECT_EQ(r.data, nullptr) << c.body;
    EXPECT_EQ(r.log, c.log) << c.body;
  }
}

TEST(CitiReader, PackageNamesInMessagesAndPrefixes) {
  // two packages: the named one prefixes, the nameless one does not
  loaded r = load_text(
      "CITIFILE A.01.00\nNAME N\nVAR f MAG 1\nVAR_LIST_BEGIN\n1\nVAR_LIST_END\n"
      "CITIFILE A.01.00\nVAR g MAG 1\nVAR_LIST_BEGIN\n2\nVAR_LIST_END\n");
  ASSERT_TRUE(r.data) << r.log;
  // The nameless package was read last and so comes first, as a bare g without even a dot before
  // it.
  EXPECT_EQ(names(r.data->getDependencies()), (std::vector<std::string>{"g", "N.f"}));
  loaded bad = load_text("CITIFILE A.01.00\nVAR g MAG 2\nVAR_LIST_BEGIN\n2\nVAR_LIST_END\n");
  EXPECT_EQ(bad.log, "checker error, vector `g' length (1) does not equal defined length (2) in package `'\n");
}

TEST(CitiReader, SyntaxMessages) {
  struct {
    const char* text;
    const char* log;
  } cases[] = {
      {"CITIFILE A.01.00\nCONSTANT c\n", "line 3: syntax error, unexpected Eol, expecting Float\n"},
      {"citifile A.01.00\n", "line 1: syntax error, unexpected Identifier, expecting $end\n"},
      {"CITIFILE A.01.00\n VAR f MAG 1\n", "line 2: syntax error, unexpected Identifier, expecting $end\n"},
      {"CITIFILE A.01.00\nCONSTANT c 1 2 x\n", "line 2: syntax error, unexpected Identifier, expecting Eol\n"},
      {"CITIFILE A.01.00\nBEGIN\n1\n", "line 4: syntax error, unexpected $end, expecting End\n"},
      {"CITIFILE A.01.00\nVAR_LIST_BEGIN\n1\nBEGIN\n",
       "line 4: syntax error, unrecognized character: `B'\n"
       "line 4: syntax error, unexpected InvalidCharacter, expecting VarListEnd\n"},
      {"CITIFILE A.01.00\nNAME A\n  \nNAME B\n", "line 4: syntax error, unexpected NAME, expecting $end\n"},
      {"CITIFILE A.01.00\nBEGIN\n# no\nEND\n",
       "line 3: syntax error, unrecognized character: `#'\n"
       "line 3: syntax error, unexpected InvalidCharacter, expecting End\n"},
      {"CITIFILE A.01.00\nSEG_LIST_BEGIN\nSEG 1 2 -1\nSEG_LIST_END\n",
       "line 5: segment point count out of range\n"},
      {"CITIFILE A.01.00\nSEG_LIST_BEGIN\nSEG 1 2 1e12\nSEG_LIST_END\n",
       "line 5: segment point count out of range\n"},
  };
  for (auto& c : cases) {
    loaded r = load_text(c.text);
    EXPECT_EQ(r.data, nullptr) << c.text;
    EXPECT_EQ(r.log, c.log) << c.text;
  }
}

// The order of the loads is the test: each one would inherit whatever the load before it left in
// the reader.
TEST(CitiReader, EveryLoadStartsIdle) {
  // ends inside a BEGIN block, after packages were built
  loaded bad = load_text("CITIFILE A.01.00\nNAME A\nVAR f MAG 1\nVAR_LIST_BEGIN\n1\nVAR_LIST_END\n"
                         "CITIFILE A.01.00\nBEGIN\n1,2\n");
  EXPECT_EQ(bad.data, nullptr);
  EXPECT_NE(bad.log, "");
  // the next file starts at line 1, at the start of a line, in the header state
  loaded next = load_text("END\n");
  EXPECT_EQ(next.log, "line 1: syntax error, unexpected Identifier, expecting $end\n");
  loaded good = load_path(DATA + "mem.cti");
  ASSERT_TRUE(good.data) << good.log;
  // a failed check leaves nothing behind either
  EXPECT_EQ(load_text("CITIFILE A.01.00\nVAR f MAG 1\n").data, nullptr);
  loaded again = load_path(DATA + "mem.cti");
  ASSERT_TRUE(again.data) << again.log;
  // Leftover packages would add vectors and bring prefixes, so a single plain freq shows that none
  // remained.
  EXPECT_EQ(names(again.data->getDependencies()), std::vector<std::string>{"freq"});
}

TEST(CitiReader, UnreadableFiles) {
  std::string missing = DATA + "no-such-file.cti";
  loaded r = load_path(missing);
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(r.log, "error loading `" + missing + "': No such file or directory\n");
  loaded dir = load_path(DATA);  // reads as an empty file
  // Unlike the missing file above, a folder yields a dataset, because this reader accepts empty
  // input.
  ASSERT_TRUE(dir.data);
  EXPECT_EQ(dir.data->getDependencies(), nullptr);
}
