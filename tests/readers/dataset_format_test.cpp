// The dataset text format: the writer's exact text, the reader's tokens, grammar and checks, and
// the reader's return to its idle state between loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "capture.h"
#include "reader_support.h"
#include "data/dataset.h"
#include "util/cnumber.h"

using tevo::dataset;
using tevo::strlist;
using tevo::vector;
using tevo_test::log_capture;
using tevo_test::read_file;
using tevo_test::temp_file;

namespace {

const char* const EXAMPLE =
    "<Tevo Dataset 0.0.19>\n"
    "<indep frequency 2>\n"
    "  +1.00000000000000000000e+00\n"
    "  +2.00000000000000000000e+00\n"
    "</indep>\n"
    "<dep S[1,1] frequency>\n"
    "  +5.00000000000000000000e-01\n"
    "  +2.50000000000000000000e-01-j1.00000000000000005551e-01\n"
    "</dep>\n";

std::unique_ptr<dataset> example() {
  auto d = std::make_unique<dataset>();
  vector* f = new vector(std::string("frequency"));
  f->add(1.0);
  f->add(2.0);
  vector* s = new vector(std::string("S[1,1]"));
  s->add(0.5);
  s->add(std::complex<double>(0.25, -0.1));
  strlist* deps = new strlist();
  deps->add("frequency");
  s->setDependencies(deps);
  d->appendDependency(f);
  d->appendVariable(s);
  return d;
}

std::string written(dataset& d) {
  std::string path = temp_file("");
  d.setFile(path.c_str());
  EXPECT_EQ(d.print(), 0);
  std::string text = read_file(path);
  std::remove(path.c_str());
  return text;
}

using tevo_test::loaded;

loaded load_text(const std::string& text) { return tevo_test::load_text_with(dataset::load, text, ".dat"); }

} // namespace

TEST(DatasetFormat, WritesTheExampleByteForByteAndReadsItBack) {
  auto d = example();
  EXPECT_EQ(written(*d), EXAMPLE);

  loaded back = load_text(EXAMPLE);
  ASSERT_NE(back.data, nullptr) << back.log;
  EXPECT_EQ(back.log, "");
  vector* f = back.data->findDependency("frequency");
  vector* s = back.data->findVariable("S[1,1]");
  ASSERT_TRUE(f && s);
  EXPECT_EQ(back.data->countDependencies(), 1);
  EXPECT_EQ(back.data->countVariables(), 1);
  EXPECT_EQ(f->getSize(), 2);
  EXPECT_EQ(f->get(1), std::complex<double>(2.0, 0.0));
  EXPECT_EQ(s->get(0), std::complex<double>(0.5, 0.0));
  EXPECT_EQ(s->get(1), std::complex<double>(0.25, -0.1));
  ASSERT_NE(s->getDependencies(), nullptr);
  EXPECT_STREQ(s->getDependencies()->toString(" "), "frequency");
  EXPECT_EQ(written(*back.data), EXAMPLE);
}

TEST(DatasetFormat, VectorsWithoutADependencyListAreWrittenAsIndependentBlocks) {
  dataset d;
  vector* v = new vector(std::string("x"));
  v->add(3.0);
  d.appendVariable(v);
  vector* empty = new vector(std::string("y"));
  empty->setDependencies(new strlist());
  d.appendVariable(empty);
  EXPECT_EQ(written(d),
            "<Tevo Dataset 0.0.19>\n<indep x 1>\n  +3.00000000000000000000e+00\n</indep>\n"
            "<dep y>\n</dep>\n");
}

TEST(DatasetFormat, InfiniteAndUndefinedValuesReadBack) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  dataset d;
  vector* v = new vector(std::string("x"));
  v->add(inf);
  v->add(-inf);
  v->add(nan);
  v->add(std::complex<double>(1.0, nan));
  v->add(std::complex<double>(inf, -inf));
  v->add(std::complex<double>(-nan, 2.0));
  d.appendDependency(v);
  d.findDependency("x")->setRequested(6);
  std::string text = written(d);
  EXPECT_NE(text.find("  +inf\n"), std::string::npos);
  EXPECT_NE(text.find("  +1.00000000000000000000e+00-jnan\n"), std::string::npos);

  loaded back = load_text(text);
  ASSERT_NE(back.data, nullptr) << back.log;
  vector* r = back.data->findDependency("x");
  ASSERT_EQ(r->getSize(), 6);
  EXPECT_EQ(r->get(0).real(), inf);
  EXPECT_EQ(r->get(1).real(), -inf);
  EXPECT_TRUE(std::isnan(r->get(2).real()));
  EXPECT_EQ(r->get(3).real(), 1.0);
  EXPECT_TRUE(std::isnan(r->get(3).imag()));
  EXPECT_EQ(r->get(4), std::complex<double>(inf, -inf));
  EXPECT_TRUE(std::isnan(r->get(5).real()));
  EXPECT_EQ(r->get(5).imag(), 2.0);
  EXPECT_EQ(written(*back.data), text);
}

TEST(DatasetFormat, NumberTexts) {
  struct {
    const char* text;
    std::complex<double> value;
  } cases[] = {
      {"1.5", {1.5, 0}},       {"-.5e1", {-5, 0}},     {"+j1.5", {0, 1.5}},    {"-j2", {0, -2}},
      {"1.5+j2.5", {1.5, 2.5}}, {"-.5-j.5", {-0.5, -0.5}}, {"1e5j2", {1e5, 2}}, {"1j5", {1, 5}},
      {"2-i3", {2, -3}},       {"7E-1", {0.7, 0}},
  };
  for (const auto& c : cases) {
    loaded r = load_text(std::string("<Tevo Dataset 0.0.19>\n<indep x 1>\n ") + c.text + "\n</indep>\n");
    ASSERT_NE(r.data, nullptr) << c.text << ": " << r.log;
    EXPECT_EQ(r.data->findDependency("x")->get(0), c.value) << c.text;
  }
}

namespace {

// Doubles of every kind: the special values, random bit patterns (every exponent, subnormals,
// NaNs of both signs) and short binary fractions, whose exact decimal expansion often ends on a
// tie at the 21st digit.
std::vector<double> manyDoubles() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> xs = {0.0, -0.0, inf, -inf, nan, -nan, 1.0, -1.5, 0.1, 1e21, 1e-21,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(), 9.999999999999999e22,
                            1.0 + std::ldexp(1.0, -21), 0.5 + std::ldexp(1.0, -40)};
  std::mt19937_64 random(22);
  for (int i = 0; i < 250000; i++) {
    std::uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    xs.push_back(x);
  }
  for (int i = 0; i < 100000; i++) {
    double m = (double)(random() >> (random() % 64));
    xs.push_back(std::ldexp(random() & 1 ? -m : m, (int)(random() % 160) - 80));
  }
  return xs;
}

std::string printfText(const char* format, double x) {
  tevo::util::c_locale_scope c_numbers;
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, format, x);
  return std::string(buf, (std::size_t)n);
}

// How many of the values' texts, with and without the plus, differ from printf's; the first few
// are reported, after the prefix.
int printfMismatches(const std::vector<double>& xs, const std::string& prefix) {
  int mismatches = 0;
  for (double x : xs) {
    char buf[tevo::util::scientific20_size];
    for (bool plus : {true, false}) {
      std::string ours(buf, tevo::util::scientific20(buf, x, plus));
      std::string theirs = printfText(plus ? "%+.20e" : "%.20e", x);
      if (ours != theirs && ++mismatches <= 5)
        ADD_FAILURE() << prefix << theirs << " written as " << ours;
    }
  }
  return mismatches;
}

} // namespace

TEST(DatasetFormat, ValueTextsAreThoseOfPrintf) {
  EXPECT_EQ(printfMismatches(manyDoubles(), ""), 0);
}

namespace {

double fromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

void withNeighbours(std::vector<double>& xs, double x) {
  xs.push_back(std::nextafter(x, 0.0));
  xs.push_back(x);
  xs.push_back(std::nextafter(x, std::numeric_limits<double>::infinity()));
}

// Every power of ten a double reaches and its neighbours: the decimal exponent changes there
// (and no double below one comes close enough to round up to it at 21 digits).
std::vector<double> nearPowersOfTen() {
  std::vector<double> xs;
  for (int k = -323; k <= 308; k++)
    withNeighbours(xs, std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
  return xs;
}

// Every power of two and its neighbours: the first guess of the decimal exponent, taken from the
// binary one, changes there.
std::vector<double> nearPowersOfTwo() {
  std::vector<double> xs;
  for (int j = -1074; j <= 1023; j++) withNeighbours(xs, std::ldexp(1.0, j));
  return xs;
}

// Subnormals of every length of mantissa, from the smallest up to the largest, and the smallest
// normal number next to them.
std::vector<double> subnormals() {
  const double tiny = std::numeric_limits<double>::denorm_min();
  std::vector<double> xs = {std::numeric_limits<double>::min()};
  for (int i = 1; i <= 1000; i++) xs.push_back(i * tiny);
  for (int b = 1; b <= 52; b++) {
    std::uint64_t ones = (std::uint64_t{1} << b) - 1;
    xs.push_back(fromBits(ones));
    xs.push_back(fromBits(ones ^ (ones >> 1)));          // only the top bit
    xs.push_back(fromBits(ones & 0x5555555555555555u));  // alternating bits
  }
  return xs;
}

std::vector<double> largest() {
  const double max = std::numeric_limits<double>::max();
  std::vector<double> xs = {max, max / 2, max / 10, 1e308, 9.99999999999999e307};
  for (double x = max; xs.size() < 105;) xs.push_back(x = std::nextafter(x, 0.0));
  return xs;
}

// The doubles whose exact value is a half at the 21st digit: j * 2^-(q+1) with j odd and
// j * 5^q between 2e20 and 2e21 (21 digits and a 5 after them), which takes 7 <= q <= 30 for
// j below 2^53. Some of each q, ending on even and on odd digits. And the one double whose scaled
// value lies above a half by less than 2^-57 (found by an exact search), where only the lowest
// bits of the product tell it from a tie.
std::vector<double> exactTies() {
  using u128 = unsigned __int128;
  const u128 low = (u128)20000000000u * 10000000000u, high = low * 10;
  std::vector<double> xs = {fromBits(0x3b32366f389a7975u)};
  for (int q = 7; q <= 30; q++) {
    u128 five = 1;
    for (int i = 0; i < q; i++) five *= 5;
    std::uint64_t first = (std::uint64_t)(low / five + 1) | 1;
    std::uint64_t last = (std::uint64_t)std::min((high - 1) / five, ((u128)1 << 53) - 1);
    if (last % 2 == 0) last--;
    std::uint64_t middle = (first + last) / 2 | 1;
    for (std::uint64_t j : {first, first + 2, first + 4, middle, last - 4, last - 2, last})
      if (j >= first && j <= last) xs.push_back(std::ldexp((double)j, -(q + 1)));
  }
  return xs;
}

// Integers and halves, which print exactly with trailing zeros.
std::vector<double> integersAndHalves() {
  std::vector<double> xs = {0.5, 1.5, 2.5, 9.5, 12345.5, 4503599627370495.5, 1e15 + 0.5,
                            10.0, 99.0, 1e20, 1e21, 1e22, 123456789012345678.0};
  for (int j = 52; j <= 70; j++) withNeighbours(xs, std::ldexp(1.0, j));
  return xs;
}

// Doubles whose scaled 21-digit value lies within 2^-57 of a half, above or below, at a power of
// ten that is not exact in 128 bits (found by an exact search over every binary exponent): the
// truncated power can leave such a rounding undecided.
std::vector<double> nearHalves() {
  const std::uint64_t bits[] = {
      0x0000ee1d2233abf5, 0x00094d235604b792, 0x003740d8570bcaed, 0x05a7136037aa1e24,
      0x05dcd8384594a5ad, 0x06728bb05c90ed41, 0x076e485c7184acce, 0x07f329e32641305a,
      0x080cbed4b961c887, 0x0967748aa432d838, 0x099d51ad4d3f8e46, 0x0cd48be7ee4cfe8a,
      0x0d33c3d85218f087, 0x0f5ab223efcee35a, 0x113d695502c95a63, 0x130272b3dd58be40,
      0x13370f60d4aeedd0, 0x136cd33909daa944, 0x14a337c0927850dc, 0x14d805b0b7166513,
      0x1788db2c84dc2812, 0x190bf475ee76a480, 0x194178c9b50a26d0, 0x1975d6fc224cb084,
      0x19ab4cbb2adfdca5, 0x1aec799732b466ed, 0x1b2fbe0c8ecc200d, 0x1ba91afe2bbbf004,
      0x1bdf61bdb6aaec05, 0x20b91bc2a0292656, 0x21f1e681c1f151e1, 0x25d44cf6729c54c4,
      0x260960340f4369f5, 0x27e0355dfefbe7cc, 0x281442b57ebae1bf, 0x286102892ff04714,
      0x2895432b7bec58d9, 0x28e913eef328509d, 0x29a0a3dcf08c4e82, 0x2c8cb09f1e6eed45,
      0x2d8dd54c40a2f25f, 0x2fe69c7655d753d2, 0x313d4340be6c865c, 0x32c59c3276b3fde3,
      0x33984ed761411194, 0x33ce628d399155f9, 0x37e43261531e4cb2, 0x3887c3e26603d086,
      0x4af160f3ec3e2f1a, 0x4cb11c6832c4a639, 0x4dad8f2cfc20d6e8, 0x4de2797c1d948651,
      0x4de9dd475c9cbc0b, 0x4fd7ec0ba61194cf, 0x507281ec6b7bad47, 0x5328573873304ea6,
      0x543a28e81a50d339, 0x54e440489f4b8861, 0x5865c6f7e2f74bb7, 0x592cd970a1fef376,
      0x5a59fdfe18e3fdbf, 0x5b1ed2c4f7cbb85d, 0x5bed91d33aaa41c1, 0x5bfd91d33aaa41c1,
      0x5d46c3f59ada8e7d, 0x5fbe5d315958dc98, 0x5ff2fa3ed7d789df, 0x604524f5c78f1bff,
      0x6142e509dc15e91f, 0x62b547d9c96401c5, 0x62f68bace5bc9901, 0x67ef41596ae0562f,
      0x6adeb00dd7c3a08f, 0x6f5fded0adc7a608, 0x6f93eb426c9cc7c5, 0x70e20f76a14469ad,
      0x718192baded0c352, 0x719192baded0c352, 0x71aa5c184e3924fb, 0x72e5aa88382b8454,
      0x731b152a46366569, 0x75428c0d2e016f7b, 0x76ebde0cf899a246, 0x7964b6d4d352b046,
      0x7adf686e9efbe48d, 0x7aef686e9efbe48d, 0x7be4bc43619b7e9a, 0x7c58b1849f3be44d,
      0x7cad4ff8b49b7947, 0x7fe54080a312a70d,
  };
  std::vector<double> xs;
  for (std::uint64_t b : bits) xs.push_back(fromBits(b));
  return xs;
}

} // namespace

// Each family in both signs, with and without the plus.
TEST(DatasetFormat, ValueTextsAtTheEdgesAreThoseOfPrintf) {
  struct {
    const char* what;
    std::vector<double> xs;
  } families[] = {
      {"next to powers of ten", nearPowersOfTen()}, {"next to powers of two", nearPowersOfTwo()},
      {"subnormals", subnormals()},                  {"largest finite values", largest()},
      {"exact ties", exactTies()},                   {"integers and halves", integersAndHalves()},
      {"near halves", nearHalves()},                 {"zero", {0.0}},
  };
  for (const auto& f : families) {
    std::vector<double> signed_xs;
    for (double x : f.xs) {
      signed_xs.push_back(x);
      signed_xs.push_back(-x);
    }
    EXPECT_EQ(printfMismatches(signed_xs, std::string(f.what) + ": "), 0) << f.what;
  }
}

// The writer's value lines over random complex values, against the lines printf makes.
TEST(DatasetFormat, ValueLinesAreThoseOfPrintf) {
  std::vector<double> xs = manyDoubles();
  xs.resize(20000);
  dataset d;
  vector* v = new vector(std::string("x"));
  std::string expected = "<Tevo Dataset 0.0.19>\n<indep x " + std::to_string(xs.size()) + ">\n";
  for (std::size_t i = 0; i < xs.size(); i++) {
    double re = xs[i], im = i % 3 == 0 ? 0.0 : xs[xs.size() - 1 - i];
    v->add(std::complex<double>(re, im));
    expected += "  " + printfText("%+.20e", re);
    if (im != 0.0) expected += (im >= 0.0 ? "+j" : "-j") + printfText("%.20e", std::fabs(im));
    expected += "\n";
  }
  d.appendDependency(v);
  EXPECT_EQ(written(d), expected + "</indep>\n");
}

TEST(DatasetFormat, LayoutFreedom) {
  // several values per line, numbers joined by their sign, blank lines, comments, backslash joins,
  // carriage returns, any version numbers, blocks interleaved
  const char* text =
      "# leading comment \\\n"
      "continued comment\n"
      "<Tevo Dataset 1.2.3>\r\n"
      "\n"
      "<dep v t>\n"
      "  1 2 3-4\r\n"
      "</dep>\n"
      "# between blocks\n"
      "<indep t 2>\n"
      " 1.5-2.5 \\\n"
      "</indep>\n"
      "<dep w\n"
      " t>\n"
      " 0\n 0\n"
      "</dep>\n";
  loaded r = load_text(text);
  ASSERT_NE(r.data, nullptr) << r.log;
  vector* v = r.data->findVariable("v");
  ASSERT_EQ(v->getSize(), 4);
  EXPECT_EQ(v->get(2), std::complex<double>(3, 0));
  EXPECT_EQ(v->get(3), std::complex<double>(-4, 0));
  EXPECT_EQ(r.data->findDependency("t")->get(1), std::complex<double>(-2.5, 0));
  EXPECT_STREQ(r.data->findVariable("w")->getDependencies()->toString(" "), "t");
  EXPECT_STREQ(r.data->getVariables()->getName(), "v");  // file order
}

TEST(DatasetFormat, BadFilesGiveTheReadersMessages) {
  const char* V = "<Tevo Dataset 0.0.19>\n";
  struct {
    const char* name;
    std::string text;
    std::string log;
  } cases[] = {
      {"empty first line", std::string("\n") + V,
       "line 2: syntax error, unexpected Eol, expecting Version\n"},  // the line end is counted when read
      {"empty file", "", "line 1: syntax error, unexpected $end, expecting Version\n"},
      {"comment after the version", "<Tevo Dataset 0.0.19> # note\n<indep x 0>\n</indep>\n",
       "line 2: syntax error, unexpected '<', expecting Eol\n"},
      {"identifier as a value", std::string(V) + "<indep x 1>\n j5\n</indep>\n",
       "line 3: syntax error, unexpected Identifier, expecting '<'\n"},
      {"identifier as a value of a dependent block",
       std::string(V) + "<indep x 1>\n 1\n</indep>\n<dep y x>\n 1 j5\n</dep>\n",
       "line 6: syntax error, unexpected Identifier, expecting '<'\n"},
      {"lone carriage return", std::string(V) + "<indep x 1>\n 1\r</indep>\n",
       "line 3: syntax error, unrecognized character: `\r'\n"
       "line 3: syntax error, unexpected InvalidCharacter, expecting '<'\n"},
      {"trailing dot", std::string(V) + "<indep x 1>\n 5.\n</indep>\n",
       "line 3: syntax error, unrecognized character: `.'\n"
       "line 3: syntax error, unexpected InvalidCharacter, expecting '<'\n"},
      {"bare inf", std::string(V) + "<indep x 1>\n inf\n</indep>\n",
       "line 3: syntax error, unexpected Identifier, expecting '<'\n"},
      {"unclosed block", std::string(V) + "<indep x 1>\n 1\n",
       "line 4: syntax error, unexpected $end, expecting '<'\n"},
      {"stated count 3, held 2", std::string(V) + "<indep x 3>\n 1 2\n</indep>\n",
       "checker error, vector `x' contains 2 values, 3 have been stated\n"},
      {"no dependencies", std::string(V) + "<dep y>\n 1\n</dep>\n",
       "checker error, vector `y' contains no dependencies\n"},
      {"unknown dependency", std::string(V) + "<indep x 1>\n 1\n</indep>\n<dep y x z>\n 1\n</dep>\n",
       "checker error, no such dependency `z' as stated in `y'\n"},
      {"dependency that is a variable", std::string(V) + "<indep x 2>\n 1 2\n</indep>\n<dep y x>\n 1 2\n</dep>\n<dep z y>\n 1\n</dep>\n",
       "checker error, no such dependency `y' as stated in `z'\n"},
      {"size not a multiple", std::string(V) + "<indep x 2>\n 1 2\n</indep>\n<dep y x>\n 1 2 3\n</dep>\n",
       "checker error, size of vector `y' 3 should be dividable by 2\n"},
  };
  for (const auto& c : cases) {
    loaded r = load_text(c.text);
    EXPECT_EQ(r.data, nullptr) << c.name;
    EXPECT_EQ(r.log, c.log) << c.name;
  }
}

TEST(DatasetFormat, WrittenNamesOutsideTheAlphabetDoNotReadBack) {
  dataset d;
  vector* v = new vector(std::string("a b"));
  v->add(1.0);
  strlist* deps = new strlist();
  deps->add("t");
  v->setDependencies(deps);
  vector* t = new vector(std::string("t"));
  t->add(0.0);
  d.appendDependency(t);
  d.appendVariable(v);
  loaded r = load_text(written(d));
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(r.log, "checker error, no such dependency `b' as stated in `a'\n");
}

TEST(DatasetFormat, EveryLoadStartsAtLineOneInTheInitialCondition) {
  // The first load stops inside a tag and inside a comment-free block on line 3.
  loaded bad = load_text("<Tevo Dataset 0.0.19>\n\n<indep x 1");
  EXPECT_EQ(bad.data, nullptr);
  EXPECT_EQ(bad.log, "line 3: syntax error, unexpected $end, expecting '>'\n");
  loaded again = load_text("\r");
  EXPECT_EQ(again.log, "line 1: syntax error, unrecognized character: `\r'\n"
                       "line 1: syntax error, unexpected InvalidCharacter, expecting Version\n");
  loaded good = load_text(EXAMPLE);
  EXPECT_NE(good.data, nullptr);
}

TEST(DatasetFormat, MissingFileAndUnwritableFile) {
  {
    log_capture cap;
    EXPECT_EQ(dataset::load("/nonexistent/dir/x.dat"), nullptr);
    EXPECT_EQ(cap.error(), "error loading `/nonexistent/dir/x.dat': No such file or directory\n");
  }
  {
    log_capture cap;
    auto d = example();
    d->setFile("/nonexistent/dir/x.dat");
    EXPECT_EQ(d->print(), -1);
    EXPECT_EQ(cap.error(), "cannot create file `/nonexistent/dir/x.dat': No such file or directory\n");
  }
}

TEST(DatasetFormat, AFolderReadsAsAnEmptyFile) {
  log_capture cap;
  EXPECT_EQ(dataset::load("/"), nullptr);
  EXPECT_EQ(cap.error(), "line 1: syntax error, unexpected $end, expecting Version\n");
}

TEST(DatasetFormat, AFullDiskIsAFailedWrite) {
  log_capture cap;
  auto d = example();
  d->setFile("/dev/full");
  EXPECT_EQ(d->print(), -1);
  EXPECT_EQ(cap.error(), "cannot write file `/dev/full': No space left on device\n");
}

TEST(DatasetFormat, WithoutAFileNameItWritesToStandardOutput) {
  auto d = example();
  testing::internal::CaptureStdout();
  EXPECT_EQ(d->print(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), EXAMPLE);
}

TEST(DatasetFormat, LoadSetsTheFileName) {
  std::string path = temp_file(EXAMPLE);
  std::unique_ptr<dataset> d(dataset::load(path.c_str()));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(path, d->getFile());
  std::remove(path.c_str());
}

// Printing a dataset read from a file (to look at it) goes to the standard output stream: the
// file it came from is never written over. A name given for writing is written.
TEST(DatasetFormat, ALoadedDatasetIsNeverWrittenOverItsFile) {
  struct row_t {
    const char* what;
    dataset* (*load)(const char*);
    std::string text;
    const char* suffix;
  } rows[] = {
      {"dataset", dataset::load, EXAMPLE, ".dat"},
      {"touchstone", dataset::load_touchstone, read_file(TEVO_TEST_DATA "/touchstone/defaults.s1p"),
       ".s1p"},
      {"csv", dataset::load_csv, read_file(TEVO_TEST_DATA "/csv/header.csv"), ".csv"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_NE(r.text, "");
    std::string path = temp_file(r.text, r.suffix);
    std::unique_ptr<dataset> d(r.load(path.c_str()));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(path, d->getFile());
    dataset copy(*d);
    testing::internal::CaptureStdout();
    EXPECT_EQ(d->print(), 0);
    EXPECT_EQ(copy.print(), 0);
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.rfind("<Tevo Dataset 0.0.19>\n", 0), 0u);
    EXPECT_EQ(read_file(path), r.text);

    std::string other = temp_file("");
    d->setFile(other.c_str());
    EXPECT_EQ(d->print(), 0);
    EXPECT_EQ(read_file(other), shown.substr(0, shown.size() / 2));
    std::remove(other.c_str());
    std::remove(path.c_str());
  }
}

// The result replaces the file only when whole: the file keeps its permissions, a symbolic link
// stays a link to the replaced file, and no temporary file is left beside it.
TEST(DatasetFormat, PrintReplacesTheFileBehindItsName) {
  char folder[] = "/tmp/tevo-print-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string target = std::string(folder) + "/result.dat", link = std::string(folder) + "/link";
  {
    FILE* f = std::fopen(target.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("old\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  auto d = example();
  d->setFile(link.c_str());
  EXPECT_EQ(d->print(), 0);
  EXPECT_EQ(read_file(target), EXAMPLE);
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int entries = 0;
  if (DIR* dir = opendir(folder)) {
    while (dirent* e = readdir(dir)) entries += e->d_name[0] != '.';
    closedir(dir);
  }
  EXPECT_EQ(entries, 2);
  std::remove(link.c_str());
  std::remove(target.c_str());
  rmdir(folder);
}
