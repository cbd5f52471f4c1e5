// The ZVR reader: vector names (the matrix-entry rule), the merging or numbering of independent
// vectors, the conversions of the data formats, the syntax messages on the standard error stream,
// and the reader's return to its idle state between loads.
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

// Two message channels matter in this file: the log, which receives open failures, and
// stderr_text, which receives the syntax messages.
loaded load_path(const std::string& path) { return tevo_test::load_with(dataset::load_zvr, path); }
loaded load_text(const std::string& text) { return tevo_test::load_text_with(dataset::load_zvr, text, ".zvr"); }
std::vector<std::string> names(const tevo::vector* v) { return tevo_test::vector_names(v); }
std::vector<std::string> deps_of(const tevo::vector* v) { return tevo_test::dependency_names(v); }

// Ends with a slash, so file names are appended directly. UnreadableFiles also passes it unchanged
// as the folder to open.
const std::string DATA = std::string(TEVO_TEST_DATA) + "/zvr/";

// One data block: the six lines of the start section, the data header and the data lines.
std::string block(const std::string& format, const std::string& unit, const std::string& header,
                  const std::string& lines) {
  return "aa;bb;cc;dd;ee;ff\n1e9;2e9;Hz;3;S;0\naa;bb;cc;dd;ee;ff\nS21;xx;" + format + ";" + unit +
         ";yy;zz\ngg;hh\nii;jj\n" + header + "\n" + lines;
}

void expect_near(const vector* v, const std::vector<cplx>& expected) {
  // A failed ASSERT leaves only this helper. The calling test goes on, so it must not rely on the
  // vector being valid afterwards.
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->getSize(), (int)expected.size()) << v->getName();
  for (int i = 0; i < v->getSize(); i++) {
    cplx got = v->get(i), want = expected[i];
    // Relative above a magnitude of 1 and absolute below it: 1e9 allows 1e-3, while an expected 0
    // still allows 1e-12.
    double tol = 1e-12 * std::max(1.0, std::abs(want));
    EXPECT_NEAR(got.real(), want.real(), tol) << v->getName() << " value " << i;
    EXPECT_NEAR(got.imag(), want.imag(), tol) << v->getName() << " value " << i;
  }
}

} // namespace

TEST(ZvrReader, ExampleFile) {
  loaded r = load_path(DATA + "example.zvr");
  ASSERT_TRUE(r.data) << r.stderr_text;
  EXPECT_EQ(r.stderr_text, "");
  EXPECT_EQ(names(r.data->getDependencies()), std::vector<std::string>{"freq"});
  EXPECT_EQ(names(r.data->getVariables()), std::vector<std::string>{"S[2,1]"});
  expect_near(r.data->getDependencies(), {1e9, 1.5e9, 2e9});
  expect_near(r.data->getVariables(),
              {std::pow(10.0, -3.0 / 20), std::pow(10.0, -2.0 / 20), std::pow(10.0, -1.0 / 20)});
  // Stricter than expect_near, which would accept an imaginary part of up to 1e-12: a magnitude
  // must come out exactly real.
  EXPECT_EQ(r.data->getVariables()->get(0).imag(), 0.0);
  EXPECT_EQ(deps_of(r.data->getVariables()), std::vector<std::string>{"freq"});
  EXPECT_EQ(std::string(r.data->getFile()), DATA + "example.zvr");
}

TEST(ZvrReader, BlocksWithEqualSweepsShareOneIndependentVector) {
  // CRLF, "ZVR, 1.20" with a space, MA and DB blocks of three numbers per line
  loaded r = load_path(DATA + "two-blocks.zvr");
  ASSERT_TRUE(r.data) << r.stderr_text;
  EXPECT_EQ(names(r.data->getDependencies()), std::vector<std::string>{"freq"});
  EXPECT_EQ(names(r.data->getVariables()), (std::vector<std::string>{"S[1,1]", "S[2,1]"}));
  expect_near(r.data->getDependencies(), {1, 2});
  const vector* s11 = r.data->getVariables();
  // Magnitude and angle in degrees: 2 at 90 degrees is 2i, and 1 at 180 degrees is -1. In the DB
  // block that follows, 20 dB at 0 degrees is 10 and 0 dB at -90 degrees is -i.
  expect_near(s11, {cplx(0, 2), cplx(-1, 0)});
  expect_near(s11->getNext(), {cplx(10, 0), cplx(0, -1)});
  EXPECT_EQ(deps_of(s11), std::vector<std::string>{"freq"});
  EXPECT_EQ(deps_of(s11->getNext()), std::vector<std::string>{"freq"});
}

TEST(ZvrReader, BlocksWithDifferentSweepsAreNumbered) {
  // The first two sweeps have the same length and start but differ in their second point, 2
  // against 3. The third is merely a shorter beginning of the others. None of them may be merged,
  // and since all three are called freq they need numbers to stay distinct.
  loaded r = load_text("ZVR,1.20\n" + block("RI", "none", "freq;reS11", "1;2;3\n2;4;5\n") +
                       block("RI", "none", "freq;reS12", "1;6;7\n3;8;9\n") +
                       block("RI", "none", "freq;reS22", "1;0\n"));
  ASSERT_TRUE(r.data) << r.stderr_text;
  EXPECT_EQ(names(r.data->getDependencies()), (std::vector<std::string>{"freq.1", "freq.2", "freq.3"}));
  const vector* v = r.data->getVariables();
  EXPECT_EQ(names(v), (std::vector<std::string>{"S[1,1]", "S[1,2]", "S[2,2]"}));
  // The renaming has to reach the dependency lists of the variables too, or they would refer to a
  // name that no longer exists.
  EXPECT_EQ(deps_of(v), std::vector<std::string>{"freq.1"});
  EXPECT_EQ(deps_of(v->getNext()), std::vector<std::string>{"freq.2"});
  EXPECT_EQ(deps_of(v->getNext()->getNext()), std::vector<std::string>{"freq.3"});
  expect_near(v, {cplx(2, 3), cplx(4, 5)});  // RI: unchanged
  expect_near(r.data->getDependencies()->getNext(), {1, 3});
}

TEST(ZvrReader, MergedBlocksDependOnTheVectorThatIsKept) {
  // The points decide, not the names: freq and time both hold the single value 1, so the second
  // vector is dropped and S[2,1] has to be pointed at freq.
  loaded r = load_text("ZVR,1.20\n" + block("RI", "none", "freq;reS11", "1;2;3\n") +
                       block("RI", "none", "time;reS21", "1;4;5\n"));
  ASSERT_TRUE(r.data) << r.stderr_text;
  EXPECT_EQ(names(r.data->getDependencies()), std::vector<std::string>{"freq"});
  EXPECT_EQ(deps_of(r.data->getVariables()->getNext()), std::vector<std::string>{"freq"});
}

TEST(ZvrReader, Conversions) {
  const double db = std::pow(10.0, 6.0 / 20);
  // The same numbers 6 and 90 are read in four ways: as 6 dB at 90 degrees, as 6 dB with the angle
  // ignored, as magnitude 6 at 90 degrees, or unchanged as 6 + 90i. In these cases the unit
  // matters only for COMPLEX and MAGNITUDE, which convert with dB and stay unchanged otherwise;
  // MA, DB and RI give their result whatever unit stands beside them.
  struct {
    const char* format;
    const char* unit;
    cplx value;  // of the data line 1;6;90
  } cases[] = {
      {"COMPLEX", "dB", cplx(0, db)},
      {"MAGNITUDE", "dB", cplx(db, 0)},
      {"MA", "none", cplx(0, 6)},
      {"MA", "dB", cplx(0, 6)},
      {"DB", "Hz", cplx(0, db)},
      {"RI", "dB", cplx(6, 90)},
      {"PHASE", "dB", cplx(6, 90)},
      {"COMPLEX", "none", cplx(6, 90)},
      {"MAGNITUDE", "Hz", cplx(6, 90)},
  };
  for (auto& c : cases) {
    loaded r = load_text("ZVR,1.20\n" + block(c.format, c.unit, "freq;S21", "1;6;90\n"));
    ASSERT_TRUE(r.data) << c.format << " " << c.unit << r.stderr_text;
    SCOPED_TRACE(std::string(c.format) + " " + c.unit);
    expect_near(r.data->getVariables(), {c.value});
  }
}

TEST(ZvrReader, NameRule) {
  // The lower-case prefix is dropped and the digits behind the capital letter become indices:
  // "magZ22" gives Z[2,2] and "angY1" gives Y[1]. Without digits the name stays as it is.
  struct {
    const char* ident;
    const char* name;
  } cases[] = {
      {"reS21", "S[2,1]"}, {"imS12", "S[1,2]"}, {"dbS11", "S[1,1]"}, {"magZ22", "Z[2,2]"}, {"angY1", "Y[1]"},
      {"S21", "S[2,1]"},   {"S1", "S[1]"},      {"S", "S"},           {"H12", "H[1,2]"},
  };
  for (auto& c : cases) {
    loaded r = load_text("ZVR,1.20\n" + block("RI", "none", std::string("freq;") + c.ident, "1;2\n"));
    ASSERT_TRUE(r.data) << c.ident << r.stderr_text;
    EXPECT_EQ(names(r.data->getVariables()), std::vector<std::string>{c.name}) << c.ident;
  }
}

TEST(ZvrReader, SyntaxMessagesGoToStandardError) {
  struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "line 1: syntax error, unexpected $end, expecting ZVR\n"},
      {"ZVR,1\n",
       "line 1: syntax error, unrecognized character: `1'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting Version\n"},
      {"ZVR 1.20\n", "line 1: syntax error, unexpected Identifier, expecting ZVR\n"},
      {"ZVR,1.20\nA;bb;cc;dd;ee;ff\n", "line 2: syntax error, unexpected DataTYP, expecting Identifier\n"},
      {"ZVR,1.20\n" + block("RI", "none", "freq;S21", "1;2\n1;_\n"),
       "line 10: syntax error, unrecognized character: `_'\n"
       "line 10: syntax error, unexpected InvalidCharacter, expecting Real\n"},
      {"ZVR,1.20\n" + block("RI", "none", "freq;S21", "1;2\n1\n"),
       "line 11: syntax error, unexpected $end, expecting ';'\n"},
  };
  for (auto& c : cases) {
    loaded r = load_text(c.text);
    EXPECT_EQ(r.data, nullptr) << c.text;
    EXPECT_EQ(r.stderr_text, c.message) << c.text;
    // Syntax messages must not appear in the log as well.
    EXPECT_EQ(r.log, "");
  }
}

TEST(ZvrReader, EveryLoadStartsIdle) {
  // fails in the version state, line 3
  loaded bad = load_text("\n\nZVR,");
  // The text breaks off right after the comma, where the scanner is waiting for a version, so both
  // a special scanner state and a line count of 3 are left behind.
  EXPECT_EQ(bad.data, nullptr);
  EXPECT_EQ(bad.stderr_text, "line 3: syntax error, unexpected $end, expecting Version\n");
  // the next file is scanned from the normal state at line 1: "1.20" is a number there
  loaded next = load_text("1.20");
  EXPECT_EQ(next.stderr_text, "line 1: syntax error, unexpected Real, expecting ZVR\n");
  loaded good = load_path(DATA + "example.zvr");
  ASSERT_TRUE(good.data) << good.stderr_text;
  EXPECT_EQ(names(good.data->getVariables()), std::vector<std::string>{"S[2,1]"});
}

TEST(ZvrReader, UnreadableFiles) {
  std::string missing = DATA + "no-such-file.zvr";
  loaded r = load_path(missing);
  EXPECT_EQ(r.data, nullptr);
  // A file that cannot be opened is reported in the log, not on the standard error stream, because
  // the parser never starts.
  EXPECT_EQ(r.log, "error loading `" + missing + "': No such file or directory\n");
  loaded dir = load_path(DATA);  // reads as an empty file
  EXPECT_EQ(dir.data, nullptr);
  EXPECT_EQ(dir.stderr_text, "line 1: syntax error, unexpected $end, expecting ZVR\n");
}
