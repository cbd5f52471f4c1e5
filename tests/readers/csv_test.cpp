// The CSV reader: vector names and order, values, separators, header names, the checker's and the
// parser's messages, and the reader's return to its idle state between loads.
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

namespace {

using tevo_test::loaded;

// Same pair as for the other readers: fixtures load by path, inline texts through load_text with
// the suffix .csv, both ending in dataset::load_csv.
loaded load_path(const std::string& path) { return tevo_test::load_with(dataset::load_csv, path); }
loaded load_text(const std::string& text) { return tevo_test::load_text_with(dataset::load_csv, text, ".csv"); }
std::vector<std::string> names(const tevo::vector* v) { return tevo_test::vector_names(v); }
std::vector<std::string> deps_of(const tevo::vector* v) { return tevo_test::dependency_names(v); }

const std::string DATA = std::string(TEVO_TEST_DATA) + "/csv/";

// Exact: the values are the numbers of the file, only converted.
void expect_values(const vector* v, const std::vector<double>& expected) {
  // The vector must not be null, as nothing here tests for it. A length mismatch leaves this
  // helper before expected is read past its end, but the calling test continues.
  ASSERT_EQ(v->getSize(), (int)expected.size()) << v->getName();
  for (int i = 0; i < v->getSize(); i++) {
    // Comparing with a zero imaginary part also checks that the column stayed real. Exact equality
    // works for infinity, which the overflow case relies on, but would fail for NaN.
    EXPECT_EQ(v->get(i), std::complex<double>(expected[i], 0.0)) << v->getName() << " value " << i;
  }
}

} // namespace

TEST(CsvReader, HeaderNamesTheVectors) {
  loaded r = load_path(DATA + "header.csv");
  ASSERT_TRUE(r.data) << r.log;
  EXPECT_EQ(r.log, "");
  EXPECT_EQ(names(r.data->getDependencies()), std::vector<std::string>{"time"});
  EXPECT_EQ(names(r.data->getVariables()), std::vector<std::string>{"volt"});
  expect_values(r.data->getDependencies(), {0, 1e-3, 2e-3});
  expect_values(r.data->getVariables(), {1.5, -2, 25});
  EXPECT_EQ(deps_of(r.data->getVariables()), std::vector<std::string>{"time"});
  // An independent vector has a null dependency list, not an empty one.
  EXPECT_EQ(r.data->getDependencies()->getDependencies(), nullptr);
  EXPECT_EQ(std::string(r.data->getFile()), DATA + "header.csv");
}

TEST(CsvReader, WithoutHeaderColumnsAreXAndYnFromTheLastColumn) {
  // separators mixed; an empty line; the last line has no line end
  loaded r = load_path(DATA + "noheader.csv");
  ASSERT_TRUE(r.data) << r.log;
  EXPECT_EQ(r.log, "");
  EXPECT_EQ(names(r.data->getDependencies()), std::vector<std::string>{"x"});
  // The numbers count columns from left to right after x, while the list runs from the last column
  // back. A first row of 1, 2, 3 gives x = 1, y1 = 2 and y2 = 3, and y2 heads the list.
  EXPECT_EQ(names(r.data->getVariables()), (std::vector<std::string>{"y2", "y1"}));
  expect_values(r.data->getDependencies(), {1, 4, 7});
  const vector* y2 = r.data->getVariables();
  expect_values(y2, {3, 6, 9});
  expect_values(y2->getNext(), {2, 5, 8});
  EXPECT_EQ(deps_of(y2), std::vector<std::string>{"x"});
  EXPECT_EQ(deps_of(y2->getNext()), std::vector<std::string>{"x"});
}

TEST(CsvReader, QuotedNamesAreCleanedAndEmptyLinesSkipped) {
  // CRLF line ends, empty lines before and after the header, a line of one space
  loaded r = load_path(DATA + "quoted.csv");
  ASSERT_TRUE(r.data) << r.log;
  EXPECT_EQ(r.log, "");
  EXPECT_EQ(names(r.data->getDependencies()), std::vector<std::string>{"Time__s_"});
  // The comma in S[1,1] belongs to the name and does not split the column, and brackets survive
  // the cleaning.
  EXPECT_EQ(names(r.data->getVariables()), (std::vector<std::string>{"S[1,1]", "_st_value"}));
  expect_values(r.data->getDependencies(), {0, 1});
  expect_values(r.data->getVariables(), {2, 4});
  expect_values(r.data->getVariables()->getNext(), {1, 3});
  EXPECT_EQ(deps_of(r.data->getVariables()), std::vector<std::string>{"Time__s_"});
}

TEST(CsvReader, SingleColumnGivesOnlyTheIndependentVector) {
  loaded r = load_path(DATA + "single.csv");
  ASSERT_TRUE(r.data) << r.log;
  EXPECT_EQ(names(r.data->getDependencies()), std::vector<std::string>{"x"});
  // With no second column the variable list is null, yet the load succeeds.
  EXPECT_EQ(r.data->getVariables(), nullptr);
  expect_values(r.data->getDependencies(), {0.5, 1.5});
}

TEST(CsvReader, SeparatorsAndNumberForms) {
  // A run of separators counts as one, so "1,,2" has two columns and no empty cell between them.
  // Numbers may start with a point or a sign: .5e-1 is 0.05 and -3E+2 is -300. A number too large
  // for a double, such as 1e999, is accepted and becomes infinity.
  struct {
    const char* text;
    std::vector<double> x, y1;
  } cases[] = {
      {"1,,2\n3;;;4\n", {1, 3}, {2, 4}},
      {"1 \t 2\n3\t,;4", {1, 3}, {2, 4}},
      {".5e-1 -3E+2\n+7 1e0\n", {0.05, 7}, {-300, 1}},
      {"1e999 0\n", {HUGE_VAL}, {0}},
  };
  for (auto& c : cases) {
    loaded r = load_text(c.text);
    ASSERT_TRUE(r.data) << c.text << r.log;
    expect_values(r.data->getDependencies(), c.x);
    expect_values(r.data->getVariables(), c.y1);
  }
}

TEST(CsvReader, CheckerMessages) {
  // The first data line sets the width. After "1 2", the lines "3" and "4 5 6" are each reported
  // against 2, so one bad line does not end the check. The header is compared once for the whole
  // file and not per line, and in the last row that message follows the data line's own. A header
  // without numbers counts as no data.
  struct {
    const char* text;
    const char* log;
  } cases[] = {
      {"", "checker error, no data in csv file\n"},
      {"\n\n\r\n", "checker error, no data in csv file\n"},
      {"time volt\n", "checker error, no data in csv file\n"},
      {"1 2\n3\n4 5 6\n",
       "checker error, different cols (1 != 2) in csv data line\n"
       "checker error, different cols (3 != 2) in csv data line\n"},
      {"a b c\n1 2\n3 4\n", "checker error, different cols (3 != 2) in data and header lines\n"},
      {"a\n1 2\n3\n",
       "checker error, different cols (1 != 2) in csv data line\n"
       "checker error, different cols (1 != 2) in data and header lines\n"},
  };
  for (auto& c : cases) {
    loaded r = load_text(c.text);
    EXPECT_EQ(r.data, nullptr) << c.text;
    EXPECT_EQ(r.log, c.log) << c.text;
  }
}

TEST(CsvReader, SyntaxMessages) {
  struct {
    const char* text;
    const char* log;
  } cases[] = {
      {"time volt", "line 1: syntax error, unexpected $end, expecting Eol\n"},
      {"1 2\n3 x\n", "line 2: syntax error, unexpected Identifier, expecting $end\n"},
      {"a b\nc d\n1 2\n", "line 2: syntax error, unexpected Identifier, expecting $end\n"},
      {"a 1\n", "line 1: syntax error, unexpected Float, expecting Eol\n"},
      {"\n\"abc\n1\n", "line 3: syntax error, unexpected Eol, expecting '\"'\n"},
      {"\"\" a\n", "line 1: syntax error, unexpected '\"', expecting Identifier\n"},
      {"1 2\n3 @\n",
       "line 2: syntax error, unrecognized character: `@'\n"
       "line 2: syntax error, unexpected InvalidCharacter, expecting $end\n"},
      {"1\r2\n",
       "line 1: syntax error, unrecognized character: `\r'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting $end\n"},
      {"\"a\rb\"\n",
       "line 1: syntax error, unrecognized character: `\r'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting '\"'\n"},
      {"-.5 +2.\n",
       "line 1: syntax error, unrecognized character: `.'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting $end\n"},
      {"1 - 2\n",
       "line 1: syntax error, unrecognized character: `-'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting $end\n"},
  };
  for (auto& c : cases) {
    loaded r = load_text(c.text);
    EXPECT_EQ(r.data, nullptr) << c.text;
    EXPECT_EQ(r.log, c.log) << c.text;
  }
}

TEST(CsvReader, EveryLoadStartsIdle) {
  // a failed parse inside quotes, with a header read, at line 3
  loaded bad = load_text("a b\n1 2\n\"open");
  EXPECT_EQ(bad.data, nullptr);
  // Only some message is required here, since this load merely has to leave the reader in a
  // disturbed state for the next one.
  EXPECT_NE(bad.log, "");
  // the next file starts at line 1 in the normal state, without the old header
  loaded next = load_text("1 @\n");
  EXPECT_EQ(next.log,
            "line 1: syntax error, unrecognized character: `@'\n"
            "line 1: syntax error, unexpected InvalidCharacter, expecting $end\n");
  loaded good = load_text("1 2\n");
  ASSERT_TRUE(good.data) << good.log;
  // Had the header "a b" survived the failed load, the column would be called a instead of x.
  EXPECT_EQ(names(good.data->getDependencies()), std::vector<std::string>{"x"});
  // a failed check leaves nothing behind either
  EXPECT_EQ(load_text("1 2\n3\n").data, nullptr);
  loaded again = load_text("4 5\n");
  ASSERT_TRUE(again.data) << again.log;
  // A single 4 also rules out rows kept from the rejected "1 2" and "3" lines.
  expect_values(again.data->getDependencies(), {4});
}

TEST(CsvReader, UnreadableFiles) {
  std::string missing = DATA + "no-such-file.csv";
  loaded r = load_path(missing);
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(r.log, "error loading `" + missing + "': No such file or directory\n");
  // a folder opens but cannot be read: it reads as an empty file
  loaded dir = load_path(DATA);
  EXPECT_EQ(dir.data, nullptr);
  // The file error is absent because opening succeeded. The failure comes from the checker, which
  // treats empty input as an error.
  EXPECT_EQ(dir.log, "checker error, no data in csv file\n");
}
