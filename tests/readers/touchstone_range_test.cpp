// The Touchstone reader against values no network can have: a reference resistance that is
// zero, negative or too large to read, numbers that overflow when read, and values that
// overflow in the conversion to absolute units and 50 ohm. Each is refused with the file and
// line it stands in, never loaded as infinities or NaNs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "capture.h"
#include "reader_support.h"
#include "readers/check_touchstone.h"
#include "data/dataset.h"
#include "data/vector.h"

using tevo::dataset;
using tevo_test::loaded;

namespace {

// Loads text from a file of its own; "FILE" in the log stands for that file's path.
struct load_result {
  loaded l;
  std::string path;
};

load_result load(const std::string& text, const char* suffix) {
  load_result r;
  r.path = tevo_test::temp_file(text, suffix);
  r.l = tevo_test::load_with(dataset::load_touchstone, r.path);
  std::remove(r.path.c_str());
  return r;
}

std::string withPath(std::string log, const std::string& path) {
  for (std::string::size_type at; (at = log.find("FILE")) != std::string::npos;) log.replace(at, 4, path);
  return log;
}

TEST(TouchstoneRange, RefusedValuesNameTheirFileAndLine) {
  struct {
    const char* what;
    const char* suffix;
    const char* text;
    const char* log;
  } cases[] = {
      {"zero reference", ".s1p", "# GHz S MA R 0\n1 0.5 0\n",
       "checker error, non-positive reference resistance 0 in line 1 of `FILE'\n"},
      {"negative reference below a comment", ".s1p", "! measured\n# R -50 RI\n1 0.5 0\n",
       "checker error, non-positive reference resistance -50 in line 2 of `FILE'\n"},
      {"reference too large to read", ".s1p", "# R 1e999\n1 0.5 0\n",
       "checker error, number out of range in line 1 of `FILE'\n"},
      {"overflow in a continuation line and a negative one", ".s2p",
       "# RI\n1 0.1 0 0.2 0\n0.3 0 1e999 0\n2 0.1 0 0.2 0\n0.3 0 0.4 -1e400\n",
       "checker error, number out of range in line 3 of `FILE'\n"
       "checker error, number out of range in line 5 of `FILE'\n"},
      {"dB magnitude overflows", ".s1p", "# dB\n1 0 0\n\n2 1e300 45\n",
       "checker error, data point in line 4 of `FILE' converts to a value out of range\n"},
      {"frequency overflows in its unit", ".s1p", "# GHz RI\n1e300 0.5 0\n",
       "checker error, data point in line 2 of `FILE' converts to a value out of range\n"},
      {"a tiny reference overflows the admittance", ".s1p", "# Y RI R 1e-310\n1 1e10 0\n",
       "checker error, data point in line 2 of `FILE' converts to a value out of range\n"},
      {"noise figure overflows", ".s2p",
       "# dB\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n1 1e300 0.5 45 0.2\n2 3 0.5 45 0.2\n",
       "checker error, noise point in line 4 of `FILE' converts to a value out of range\n"},
      {"with the other checker errors", ".s1p", "# R 0 foo\n1 1e999 0\n",
       "checker error, invalid option `foo'\n"
       "checker error, non-positive reference resistance 0 in line 1 of `FILE'\n"
       "checker error, number out of range in line 2 of `FILE'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load_result r = load(c.text, c.suffix);
    EXPECT_EQ(r.l.data, nullptr);
    EXPECT_EQ(r.l.log, withPath(c.log, r.path));
    EXPECT_EQ(r.l.status, "");
  }
}

TEST(TouchstoneRange, LargeButFiniteValuesLoad) {
  struct {
    const char* what;
    const char* text;
    std::complex<double> s11;
  } cases[] = {
      {"large real part", "# RI\n1 1e300 0\n", {1e300, 0}},
      {"dB magnitude that underflows to zero", "# dB\n1 -1e300 0\n", {0, 0}},
      {"number that underflows to zero", "# RI\n1 1e-400 0.5\n", {0, 0.5}},
      {"small positive reference", "# Z RI R 1e-3\n1 2 0\n", {2e-3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load_result r = load(c.text, ".s1p");
    ASSERT_NE(r.l.data, nullptr) << r.l.log;
    EXPECT_EQ(r.l.log, "");
    tevo::vector* v = r.l.data->getVariables();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->get(0), c.s11);
  }
}

// The file name is the loader's: a check run without it names the line alone, and no name of
// an earlier load is left behind.
TEST(TouchstoneRange, WithoutTheLoaderOnlyTheLineIsNamed) {
  load_result first = load("# R 0\n1 0.5 0\n", ".s1p");
  ASSERT_EQ(first.l.data, nullptr);
  std::string path = tevo_test::temp_file("\n# R -1\n1 0.5 0\n", ".s1p");
  FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  tevo_test::log_capture cap;
  touchstone_reader_start(f);
  ASSERT_EQ(touchstone_parse(), 0);
  EXPECT_EQ(touchstone_check(), -1);
  EXPECT_EQ(touchstone_result, nullptr);
  EXPECT_EQ(cap.error(), "checker error, non-positive reference resistance -1 in line 2\n");
  std::fclose(f);
  std::remove(path.c_str());
}

} // namespace
