// The Touchstone reader: vector names, orders and values of 1- to 4-port files, option words,
// reference renormalisation, the noise block, every checker and syntax message, and the return to
// the idle state between loads.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "reader_support.h"
#include "readers/check_touchstone.h"
#include "data/dataset.h"
#include "data/strlist.h"

using tevo::dataset;
using tevo::vector;
using tevo_test::log_capture;
using tevo_test::temp_file;
using cplx = std::complex<double>;

namespace {

using tevo_test::loaded;

// The suffix given for texts, ".snp", holds no port digit, yet these texts are expected to load as
// 1-ports with that count in the status line. The port count therefore has to come from the
// numbers on the first data line, not from the file name.
loaded load_path(const std::string& path) { return tevo_test::load_with(dataset::load_touchstone, path); }
loaded load_text(const std::string& text) { return tevo_test::load_text_with(dataset::load_touchstone, text, ".snp"); }
std::vector<std::string> names(const tevo::vector* v) { return tevo_test::vector_names(v); }

const double PI = 3.141592653589793;

std::string fixture(const char* name) { return std::string(TEVO_TEST_DATA) + "/touchstone/" + name; }

loaded load_fixture(const char* name) { return load_path(fixture(name)); }

::testing::AssertionResult near(cplx actual, cplx expected) {
  // The tolerance is relative: 1e-12 of the expected magnitude. The floor of 1e-300 only keeps it
  // above zero; for an expected 0 it shrinks to 1e-312, which is as good as exact equality. A
  // result that should be 0 after rounding needs an absolute bound instead, as NoiseBlock uses for
  // the S[1,1] of its second file.
  double tol = 1e-12 * std::max(std::abs(expected), 1e-300);
  // A NaN makes this comparison false, so the NaN that value() returns for a missing vector or
  // index counts as a failure here.
  if (std::abs(actual - expected) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.real() << "," << actual.imag() << "), expected ("
                                       << expected.real() << "," << expected.imag() << ")";
}

// A null vector and a vector without a dependency list both give "(none)", so a failed lookup
// shows up as a text mismatch and not as a crash.
std::string deps(const vector* v) {
  return v && v->getDependencies() ? v->getDependencies()->toString(" ") : "(none)";
}

// Row by row, the order in which the dataset is expected to list its variables: n = 2 gives [1,1],
// [1,2], [2,1], [2,2]. The numbers of a 2-port file come in another order, 11 21 12 22, so this
// list says nothing about the file layout.
std::vector<std::string> matrix_names(char letter, int n) {
  std::vector<std::string> out;
  for (int r = 1; r <= n; r++)
    for (int c = 1; c <= n; c++)
      out.push_back(std::string(1, letter) + "[" + std::to_string(r) + "," + std::to_string(c) + "]");
  return out;
}

// Looks among the variables first and then among the dependencies, so one helper serves both
// matrix entries and frequencies.
cplx value(const loaded& l, const char* name, int i = 0) {
  vector* v = l.data->findVariable(name);
  if (!v) v = l.data->findDependency(name);
  EXPECT_NE(v, nullptr) << name;
  // The expectation above records the failure but does not leave the function, so the null pointer
  // has to be caught here. NaN equals nothing, itself included, so the caller's comparison fails
  // as well.
  if (!v) return cplx(NAN, NAN);
  EXPECT_LT(i, v->getSize()) << name;
  return i < v->getSize() ? v->get(i) : cplx(NAN, NAN);
}

// Converts from degrees because std::polar takes radians.
cplx polar_deg(double m, double deg) { return std::polar(m, deg * PI / 180.0); }

} // namespace

TEST(Touchstone, OnePortToFourPortNamesOrdersAndValues) {
  struct {
    const char* file;
    int ports;
    double freq0;  // first frequency in hertz
    int points;
  } cases[] = {
      {"port1.s1p", 1, 1e8, 2}, {"port2.s2p", 2, 1e9, 2}, {"port3.s3p", 3, 1, 2}, {"port4.s4p", 4, 5e3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    loaded l = load_fixture(c.file);
    ASSERT_NE(l.data, nullptr) << l.log;
    // An empty log matters as much as the data: warnings land there too, for instance the one for
    // a missing last line end, and they do not stop a load.
    EXPECT_EQ(l.log, "");
    EXPECT_EQ(l.status, "NOTIFY: touchstone " + std::to_string(c.ports) + "-port S-data loaded\n");
    EXPECT_EQ(names(l.data->getDependencies()), std::vector<std::string>{"frequency"});
    EXPECT_EQ(names(l.data->getVariables()), matrix_names('S', c.ports));
    for (vector* v = l.data->getVariables(); v; v = v->getNext()) {
      EXPECT_EQ(deps(v), "frequency") << v->getName();
      EXPECT_EQ(v->getSize(), c.points) << v->getName();
    }
    // Compared exactly, in hertz and with a zero imaginary part. The unit factor of the option
    // line has already been applied by then.
    EXPECT_EQ(value(l, "frequency"), cplx(c.freq0, 0));
    EXPECT_EQ(l.data->findDependency("frequency")->getSize(), c.points);
    EXPECT_STREQ(l.data->getFile(), fixture(c.file).c_str());
  }
}

TEST(Touchstone, ValuesOfEachPortCount) {
  loaded one = load_fixture("port1.s1p");
  ASSERT_NE(one.data, nullptr);
  EXPECT_EQ(value(one, "frequency", 1), cplx(2e8, 0));
  // The polar values go through a sine and cosine, so they need near(). The 2-port values below
  // are compared exactly, which requires the reader to pass them on without any rounding.
  EXPECT_TRUE(near(value(one, "S[1,1]", 0), polar_deg(0.5, 90)));
  EXPECT_TRUE(near(value(one, "S[1,1]", 1), polar_deg(0.25, -180)));

  // 11 21 12 22
  loaded two = load_fixture("port2.s2p");
  ASSERT_NE(two.data, nullptr);
  EXPECT_EQ(value(two, "S[1,1]"), cplx(0.11, 0.011));
  EXPECT_EQ(value(two, "S[2,1]"), cplx(0.21, 0.021));
  EXPECT_EQ(value(two, "S[1,2]"), cplx(0.12, 0.012));
  EXPECT_EQ(value(two, "S[2,2]"), cplx(0.22, 0.022));
  // The second point has the opposite imaginary sign to the first, 0.12 - 0.012i against 0.12 +
  // 0.012i, so mixing up the two points would show.
  EXPECT_EQ(value(two, "S[1,2]", 1), cplx(0.12, -0.012));

  // larger port counts row by row, continuation lines joined into one point
  for (const char* file : {"port3.s3p", "port4.s4p"}) {
    loaded l = load_fixture(file);
    ASSERT_NE(l.data, nullptr) << file;
    // The port count is read from the file name: character 4 of "port3.s3p" is '3', giving 3.
    // Another fixture in this list must keep a single digit at that place.
    int n = file[4] - '0';
    for (int r = 1; r <= n; r++)
      for (int c = 1; c <= n; c++) {
        std::string name = "S[" + std::to_string(r) + "," + std::to_string(c) + "]";
        // Each element encodes its own position: row 3, column 2 is 32 - 32i. A transposed matrix
        // or a continuation line joined in the wrong place would therefore put a recognisably
        // wrong number here.
        EXPECT_EQ(value(l, name.c_str()), cplx(10 * r + c, -(10 * r + c))) << file << " " << name;
      }
  }
  loaded three = load_fixture("port3.s3p");
  EXPECT_EQ(value(three, "frequency", 1), cplx(2, 0));
  EXPECT_EQ(value(three, "S[3,2]", 1), cplx(32, 32));
}

TEST(Touchstone, OptionWords) {
  // The four unit files share the expected number 2 and differ only in its factor: 2, 2e3, 2e6 and
  // 2e9 hertz. The dB case uses 20 decibels per decade, so -6 dB becomes 10^(-6/20), about 0.501,
  // at 60 degrees.
  struct {
    const char* file;
    const char* name;
    cplx freq;
    cplx element;
  } cases[] = {
      {"defaults.s1p", "S[1,1]", 1e9, 0.5},  // GHz, S, MA, 50 ohm
      {"unit_hz.s1p", "S[1,1]", 2, 0.5},
      {"unit_khz.s1p", "S[1,1]", 2e3, 0.5},
      {"unit_mhz.s1p", "S[1,1]", 2e6, 0.5},
      {"unit_ghz.s1p", "S[1,1]", 2e9, 0.5},
      {"format_ma.s1p", "S[1,1]", 1e9, polar_deg(0.5, 60)},
      {"format_db.s1p", "S[1,1]", 1e9, polar_deg(std::pow(10.0, -6.0 / 20.0), 60)},
      {"format_ri.s1p", "S[1,1]", 1e9, cplx(0.3, -0.4)},
      {"param_y.s1p", "Y[1,1]", 1e9, cplx(0.02, 0.01)},
      {"param_z_r75.s1p", "Z[1,1]", 1e9, cplx(75, -75)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    loaded l = load_fixture(c.file);
    ASSERT_NE(l.data, nullptr) << l.log;
    EXPECT_EQ(l.log, "");
    EXPECT_EQ(value(l, "frequency"), c.freq);
    // The name comes from the table because the parameter letter of the option line becomes the
    // letter of the vector, as in Y[1,1] and Z[1,1].
    EXPECT_TRUE(near(value(l, c.name), c.element));
  }
}

TEST(Touchstone, LaterOptionWordsWinAndTheReferenceTakesEitherCase) {
  // With "# MHz GHz" the last word wins, so frequency 1 is 1e9 Hz. With "# MHz R 50 GHz" the word
  // after the value is taken first, MHz then overrides it, and the result is 1e6 Hz. "# S Y"
  // selects Y, and the normalised 2 is divided by 50 ohm to give 0.04. The lower-case "r 75" turns
  // a reflection of 0 into (75 - 50) / (75 + 50) = 0.2.
  struct {
    const char* text;
    double freq;
    cplx s11;
  } cases[] = {
      {"# MHz GHz\n1 0.5 90\n", 1e9, polar_deg(0.5, 90)},
      {"# MHz R 50 GHz\n1 0.5 90\n", 1e6, polar_deg(0.5, 90)},  // the words after the value come first
      {"# RI MA\n1 0.5 90\n", 1e9, polar_deg(0.5, 90)},
      {"# MA RI\n1 0.5 90\n", 1e9, cplx(0.5, 90)},
      {"# S Y\n1 2 0\n", 1e9, cplx(0.04, 0)},
      {"# r 75 RI\n1 0 0\n", 1e9, cplx(0.2, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    loaded l = load_text(c.text);
    ASSERT_NE(l.data, nullptr) << l.log;
    EXPECT_EQ(value(l, "frequency"), cplx(c.freq, 0));
    // Takes the first variable instead of looking up a name, because the "# S Y" case yields
    // Y[1,1] while the others yield S[1,1].
    EXPECT_TRUE(near(l.data->getVariables()->get(0), c.s11));
  }
}

TEST(Touchstone, ReferenceRenormalisation) {
  // a matched 75 ohm port seen from 50 ohm: (75 - 50) / (75 + 50)
  loaded matched = load_fixture("param_s_r75.s1p");
  ASSERT_NE(matched.data, nullptr) << matched.log;
  EXPECT_TRUE(near(value(matched, "S[1,1]"), cplx(0.2, 0)));

  // a series 50 ohm resistor: S11 = 50 / 150 and S21 = 100 / 150 at 50 ohm
  loaded series = load_fixture("series_r75.s2p");
  ASSERT_NE(series.data, nullptr) << series.log;
  // At 75 ohm the same resistor has S11 = 50 / 200 = 0.25 and S21 = 150 / 200 = 0.75, so values
  // passed on without renormalisation would fail. A 2-port also exercises the conversion with a
  // full matrix, where the 1-port above only needs a scalar.
  EXPECT_TRUE(near(value(series, "S[1,1]"), cplx(1.0 / 3, 0)));
  EXPECT_TRUE(near(value(series, "S[2,2]"), cplx(1.0 / 3, 0)));
  EXPECT_TRUE(near(value(series, "S[1,2]"), cplx(2.0 / 3, 0)));
  EXPECT_TRUE(near(value(series, "S[2,1]"), cplx(2.0 / 3, 0)));
}

TEST(Touchstone, GAndHParametersScaleTheirDiagonal) {
  // The two diagonal elements scale in opposite directions. For G, element 11 is an admittance and
  // is divided by 50 ohm, (2 + 0.5i) / 50 = 0.04 + 0.01i, while element 22 is an impedance and is
  // multiplied, (5 + 0.5i) * 50 = 250 + 25i. For H the roles are swapped.
  struct {
    const char* file;
    char letter;
    cplx e11, e22;
  } cases[] = {
      {"param_g.s2p", 'G', cplx(2, 0.5) / 50.0, cplx(5, 0.5) * 50.0},
      {"param_h.s2p", 'H', cplx(2, 0.5) * 50.0, cplx(5, 0.5) / 50.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    loaded l = load_fixture(c.file);
    ASSERT_NE(l.data, nullptr) << l.log;
    EXPECT_EQ(l.status, std::string("NOTIFY: touchstone 2-port ") + c.letter + "-data loaded\n");
    EXPECT_EQ(names(l.data->getVariables()), matrix_names(c.letter, 2));
    std::string p(1, c.letter);
    EXPECT_TRUE(near(value(l, (p + "[1,1]").c_str()), c.e11));
    // The off-diagonal elements are ratios without a unit. They are not scaled at all, hence the
    // exact comparison.
    EXPECT_EQ(value(l, (p + "[2,1]").c_str()), cplx(3, 0));
    EXPECT_EQ(value(l, (p + "[1,2]").c_str()), cplx(4, 0));
    EXPECT_TRUE(near(value(l, (p + "[2,2]").c_str()), c.e22));
  }
}

TEST(Touchstone, NoiseBlock) {
  loaded l = load_fixture("noise.s2p");
  ASSERT_NE(l.data, nullptr) << l.log;
  EXPECT_EQ(l.log, "");
  EXPECT_EQ(l.status, "NOTIFY: touchstone 2-port S-data including noise loaded\n");
  // Noise points have a frequency vector of their own, so their number and positions need not
  // match those of the matrix data.
  EXPECT_EQ(names(l.data->getDependencies()), (std::vector<std::string>{"frequency", "nfreq"}));
  EXPECT_EQ(names(l.data->getVariables()),
            (std::vector<std::string>{"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]", "Fmin", "Sopt", "Rn"}));
  for (const char* n : {"Fmin", "Sopt", "Rn"}) EXPECT_EQ(deps(l.data->findVariable(n)), "nfreq") << n;
  EXPECT_EQ(l.data->findDependency("frequency")->getSize(), 2);
  EXPECT_EQ(l.data->findDependency("nfreq")->getSize(), 2);
  EXPECT_EQ(value(l, "nfreq", 1), cplx(2e9, 0));
  EXPECT_TRUE(near(value(l, "S[2,1]", 1), polar_deg(0.9, 21)));
  // The noise figure arrives in decibels of power and is stored as a plain factor, with 10 and not
  // 20 as divisor: 3 dB gives 10^0.3, about 1.995.
  EXPECT_TRUE(near(value(l, "Fmin", 0), cplx(std::pow(10.0, 0.3), 0)));
  EXPECT_TRUE(near(value(l, "Fmin", 1), cplx(std::pow(10.0, 0.35), 0)));
  EXPECT_TRUE(near(value(l, "Sopt", 0), polar_deg(0.5, 45)));
  EXPECT_TRUE(near(value(l, "Sopt", 1), polar_deg(0.4, 90)));
  EXPECT_TRUE(near(value(l, "Rn", 0), cplx(10, 0)));
  EXPECT_TRUE(near(value(l, "Rn", 1), cplx(15, 0)));

  // Sopt follows the reference to 50 ohm like the matrix; Rn is scaled by the file's reference
  loaded r75 = load_fixture("noise_r75.s2p");
  ASSERT_NE(r75.data, nullptr) << r75.log;
  EXPECT_TRUE(near(value(r75, "Sopt"), cplx(0.2, 0)));
  // The reference of the file is the factor here: a normalised 0.2 times 75 ohm is 15, whereas 50
  // ohm would give 10.
  EXPECT_TRUE(near(value(r75, "Rn"), cplx(15, 0)));
  // a direct connection does not depend on the reference
  EXPECT_LT(std::abs(value(r75, "S[1,1]")), 1e-12);
  EXPECT_TRUE(near(value(r75, "S[2,1]"), cplx(1, 0)));
}

TEST(Touchstone, CheckerMessages) {
  // The whole log is compared, so a fixture must contain exactly the one problem it is named
  // after. A repeated option is reported once per occurrence, which is why `ghz' has two lines.
  // Option words appear in lower case in the messages.
  struct {
    const char* file;
    const char* log;
  } cases[] = {
      {"err_no_data.s1p", "checker error, no data in touchstone file\n"},
      {"err_twice.s1p", "checker error, option `ghz' occurred 2x\nchecker error, option `ghz' occurred 2x\n"},
      {"err_four.s1p", "checker error, found 4 options\n"},
      {"err_invalid.s1p", "checker error, invalid option `foo'\n"},
      {"err_even.s1p", "checker error, first data line has 4 (even) values\n"},
      {"err_negative_data.s1p", "checker error, negative data frequency value -1\n"},
      {"err_negative_noise.s2p", "checker error, negative noise frequency value -1\n"},
      {"err_decreasing.s2p", "checker error, noise line (f = 0.5) has decreasing frequency value\n"},
      {"err_data_count.s1p", "checker error, data line (f = 2) has 5 values, 3 required\n"},
      {"err_noise_count.s2p", "checker error, noise line (f = 0.5) has 3 values, 5 required\n"},
      {"err_g_1port.s1p", "checker error, G-parameters for 1-ports not defined\n"},
      {"err_noise_1port.s1p", "checker error, noise parameters for 1-ports not defined\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    loaded l = load_fixture(c.file);
    // Checker errors hand over no dataset and leave the status empty, so a caller cannot take a
    // rejected file for a loaded one.
    EXPECT_EQ(l.data, nullptr);
    EXPECT_EQ(l.log, c.log);
    EXPECT_EQ(l.status, "");
  }
}

TEST(Touchstone, CheckerReportsEveryProblemOfOneFile) {
  // The frequency drops from -1 to -2, and that drop is what makes the second data line a noise
  // line. The first line has 8 numbers, although a frequency followed by value pairs always makes
  // an odd count. Of the two parameter words the later one, H, is the one that is checked against
  // the port count.
  loaded l = load_text("# Hz Hz Y foo H\n-1 1 2 3 4 5 6 7\n-2 0 0\n");
  EXPECT_EQ(l.data, nullptr);
  // The checker does not stop at its first finding, and the order of the messages is part of the
  // expectation. The frequencies are printed as they stand in the file.
  EXPECT_EQ(l.log,
            "checker error, found 5 options\n"
            "checker error, option `hz' occurred 2x\n"
            "checker error, option `hz' occurred 2x\n"
            "checker error, invalid option `foo'\n"
            "checker error, first data line has 8 (even) values\n"
            "checker error, negative data frequency value -1\n"
            "checker error, negative noise frequency value -2\n"
            "checker error, H-parameters for 1-ports not defined\n"
            "checker error, noise parameters for 1-ports not defined\n");
}

TEST(Touchstone, SyntaxMessages) {
  struct {
    const char* name;
    std::string text;
    std::string log;
  } cases[] = {
      {"empty file", "", "line 1: syntax error, unexpected $end, expecting Eol or '#'\n"},
      {"only comments", "! one\n! two\n", "line 3: syntax error, unexpected $end, expecting Eol or '#'\n"},
      {"indented option line", " # GHz\n1 0.5 0\n",
       "line 1: syntax error, unrecognized character: `#'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting Eol or '#'\n"},
      // the parser reduces the nine numbers as the last data line before it finds the tenth, so the
      // warning of a missing line end comes first
      {"ten numbers", "# GHz\n1 2 3 4 5 6 7 8 9 10\n",
       "line 2: no trailing end-of-line found, continuing...\n"
       "line 2: syntax error, unexpected Float, expecting $end\n"},
      {"one number", "# GHz\n1\n2 0.5 0\n", "line 3: syntax error, unexpected Eol, expecting Float\n"},
      {"point without digits", "# GHz\n1. 0.5 0\n",
       "line 2: syntax error, unrecognized character: `.'\n"
       "line 2: syntax error, unexpected InvalidCharacter, expecting Float\n"},
      {"lone carriage return", "# GHz\r 1\n",
       "line 1: syntax error, unrecognized character: `\r'\n"
       "line 1: syntax error, unexpected InvalidCharacter, expecting Eol or 'R'\n"},
      {"second option line", "# GHz\n# MHz\n",
       "line 2: syntax error, unexpected '#', expecting $end\n"},
      {"word in the data", "# GHz\n1 0.5 x\n",
       "line 2: no trailing end-of-line found, continuing...\n"
       "line 2: syntax error, unexpected Option, expecting $end\n"},
      {"word after a number", "# GHz\n1 x\n", "line 2: syntax error, unexpected Option, expecting Float\n"},
      {"R without a value", "# GHz R\n", "line 2: syntax error, unexpected Eol, expecting Float\n"},
      {"two R values", "# R 50 R 75\n", "line 1: syntax error, unexpected 'R', expecting Eol\n"},
      {"data before options", "1 0.5 0\n", "line 1: syntax error, unexpected Float, expecting Eol or '#'\n"},
  };
  for (const auto& c : cases) {
    // Traces the short name and not the text, since the texts contain line breaks and a bare
    // carriage return.
    SCOPED_TRACE(c.name);
    loaded l = load_text(c.text);
    EXPECT_EQ(l.data, nullptr);
    EXPECT_EQ(l.log, c.log);
    EXPECT_EQ(l.status, "");
  }
}

TEST(Touchstone, NumbersAndWords) {
  // Covers signs, a missing leading zero, exponents in either case and tabs as separators;
  // ".25e+1" must read as 2.5. The "-0" passes because negative and positive zero compare equal.
  struct {
    const char* line;
    cplx s11;
  } cases[] = {
      {"1 +.5 -0", cplx(0.5, 0)},      {"1 5e-1 0", cplx(0.5, 0)},   {"1 5E-1 0.0", cplx(0.5, 0)},
      {"+1e0 .25e+1 0", cplx(2.5, 0)}, {"1\t0.5\t0", cplx(0.5, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    loaded l = load_text(std::string("# RI\n") + c.line + "\n");
    ASSERT_NE(l.data, nullptr) << l.log;
    EXPECT_EQ(value(l, "frequency"), cplx(1e9, 0));
    // Exact equality is possible because RI data at the default 50 ohm is neither converted nor
    // renormalised.
    EXPECT_EQ(value(l, "S[1,1]"), c.s11);
  }
  // a number followed by letters is a number and an option word: "1e" is 1 and the word e
  loaded l = load_text("# RI\n1e 0.5 0\n");
  EXPECT_EQ(l.log, "line 2: syntax error, unexpected Option, expecting Float\n");
  // R50 is one word, not the reference
  loaded r50 = load_text("# R50\n1 0.5 0\n");
  // The word reaches the checker in lower case. This is a checker message and not a syntax error:
  // the scanner accepts any word, and only the checker knows the valid ones.
  EXPECT_EQ(r50.log, "checker error, invalid option `r50'\n");
}

TEST(Touchstone, CommentsLineEndsAndTheMissingLastLineEnd) {
  for (const char* file : {"comments.s1p", "crlf.s1p"}) {
    loaded l = load_fixture(file);
    ASSERT_NE(l.data, nullptr) << file << ": " << l.log;
    // A carriage return in front of a line feed belongs to the line end and causes no message. On
    // its own it is an unrecognised character, as SyntaxMessages shows.
    EXPECT_EQ(l.log, "") << file;
    EXPECT_EQ(value(l, "S[1,1]"), cplx(0.5, 0)) << file;
  }
  loaded l = load_fixture("no_eol.s1p");
  ASSERT_NE(l.data, nullptr) << l.log;
  // Only a warning: the reader supplies the end of the line itself and the load goes on. The last
  // expectation of this test makes sure that the point on the unfinished line is kept.
  EXPECT_EQ(l.log, "line 3: no trailing end-of-line found, continuing...\n");
  EXPECT_EQ(l.status, "NOTIFY: touchstone 1-port S-data loaded\n");
  EXPECT_EQ(value(l, "S[1,1]", 1), cplx(0.25, 0));
}

TEST(Touchstone, OpenFailures) {
  std::string missing = std::string(TEVO_TEST_DATA) + "/touchstone/no_such_file.s2p";
  loaded l = load_path(missing);
  EXPECT_EQ(l.data, nullptr);
  // The second half of the message is the system's text for a file that does not exist, so this
  // expectation depends on the platform's wording.
  EXPECT_EQ(l.log, "error loading `" + missing + "': No such file or directory\n");
  // a folder opens but cannot be read: an empty input, not the end of the process
  loaded folder = load_path(std::string(TEVO_TEST_DATA) + "/touchstone");
  EXPECT_EQ(folder.data, nullptr);
  // The same message as for the "empty file" case of SyntaxMessages, with the line count still at
  // 1.
  EXPECT_EQ(folder.log, "line 1: syntax error, unexpected $end, expecting Eol or '#'\n");
}

TEST(Touchstone, EveryLoadStartsIdle) {
  // each earlier load leaves options, a reference, words, lines or a start condition behind; none
  // of it reaches the next file
  struct {
    const char* name;
    std::string text;
    bool loads;
  } earlier[] = {
      {"syntax error in the data", "\n\n# MHz Y R 75\n1 0.5 0\n2 x\n", false},
      {"ends inside a comment", "# MHz Y R 75\n1 0.5 ! open comment", false},
      {"checker error", "# MHz Y R 75 foo\n1 0.5 0\n", false},
      {"unrecognized character", "# kHz Z\n1 0.5 0\n$\n", false},
      {"successful load", "# MHz Y R 75\n1 0.5 0\n", true},
  };
  for (const auto& e : earlier) {
    SCOPED_TRACE(e.name);
    loaded first = load_text(e.text);
    EXPECT_EQ(first.data != nullptr, e.loads) << first.log;
    loaded next = load_text("\n1 2\n");
    EXPECT_EQ(next.log, "line 2: syntax error, unexpected Float, expecting Eol or '#'\n");
    // Loads the earlier text again, because the failing load in between could already have cleared
    // what it left behind.
    load_text(e.text);
    // A bare "#" sets nothing, so the result shows the defaults alone. A leftover "MHz Y R 75"
    // would appear as 1e6 Hz, as Y-data in the status, or as a value other than 0.5.
    loaded good = load_text("#\n1 0.5 0\n");
    ASSERT_NE(good.data, nullptr) << good.log;
    EXPECT_EQ(good.status, "NOTIFY: touchstone 1-port S-data loaded\n");
    EXPECT_EQ(value(good, "frequency"), cplx(1e9, 0));
    EXPECT_EQ(value(good, "S[1,1]"), cplx(0.5, 0));
  }
}

TEST(Touchstone, DestroyDropsWhatNoLoadHandedOver) {
  // This test calls the reader's stages directly instead of going through the dataset loader,
  // since a complete load never leaves its intermediate state visible.
  std::string path = temp_file("# MHz Y R 75 RI\n1 0.5 0\n", ".s1p");
  FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  log_capture cap;

  // parsed but not checked: the words and the line chain are left
  touchstone_reader_start(f);
  ASSERT_EQ(touchstone_parse(), 0);
  EXPECT_NE(touchstone_vector, nullptr);
  EXPECT_NE(touchstone_idents, nullptr);
  // The reference is stored during parsing, while the option words wait in their own list for the
  // checker.
  EXPECT_EQ(touchstone_options.resistance, 75.0);
  touchstone_destroy();
  EXPECT_EQ(touchstone_vector, nullptr);
  EXPECT_EQ(touchstone_idents, nullptr);
  EXPECT_EQ(touchstone_options.resistance, 50.0);

  // checked: the result stays with the reader until destroyed
  std::rewind(f);
  // The first parse has read the stream to its end, so it had to be rewound before the reader is
  // started on it again.
  touchstone_reader_start(f);
  ASSERT_EQ(touchstone_parse(), 0);
  ASSERT_EQ(touchstone_check(), 0);
  ASSERT_NE(touchstone_result, nullptr);
  // The check resets the options to S although the result it just built holds Y data. Anything
  // that needs the options must therefore read them before or during the check.
  EXPECT_EQ(touchstone_options.parameter, 'S');  // defaults are back after the check
  EXPECT_STREQ(touchstone_result->getVariables()->getName(), "Y[1,1]");
  touchstone_destroy();
  EXPECT_EQ(touchstone_result, nullptr);
  std::fclose(f);
  std::remove(path.c_str());
}
