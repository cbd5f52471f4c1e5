// Files of any length: the lists of every reader's grammar (lines, values, blank lines) are read
// in a few parser stack entries, so files far longer than the stack load, in file order; a file
// larger than the memory ends its load with std::bad_alloc.
#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <functional>
#include <string>

#include "capture.h"
#include "memory_limit.h"
#include "reader_support.h"
#include "data/dataset.h"

using tevo::dataset;
using tevo::vector;
using tevo_test::temp_file;

namespace {

using cplx = std::complex<double>;

// n lines made by line(k) for k from 0.
std::string lines(int n, const std::function<std::string(int)>& line) {
  std::string text;
  for (int k = 0; k < n; k++) text += line(k);
  return text;
}

std::string number(int k) { return std::to_string(k); }

// The size of the vector and its first and last values.
void expect_ends(const vector* v, int size, cplx first, cplx last) {
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->getSize(), size) << v->getName();
  EXPECT_EQ(v->get(0), first) << v->getName();
  EXPECT_EQ(v->get(size - 1), last) << v->getName();
}

std::string mdl_sweep(int points) {
  return "LINK MODEL \"m\" {\nLINK DUT \"d\" {\n"
         "LINK SWEEP \"vb\" {\ndata {\n"
         "HYPTABLE \"Edit Sweep Info\" {\nelement 0 \"Sweep Type\" \"LIN\"\n}\n"
         "HYPTABLE \"Edit Sweep Def\" {\nelement 0 \"Sweep Order\" \"1\"\nelement 1 \"Start\" \"0\"\n"
         "element 2 \"Stop\" \"1\"\nelement 3 \"# of Points\" \"" + number(points) + "\"\n}\n}\n}\n"
         "LINK OUT \"ib\" {\ndata {\ndataset {\ndatasize COMPLEX " + number(points) +
         " 1 1\ntype MEAS\n" +
         lines(points, [](int k) { return "point " + number(k) + " 1 1 " + number(k) + " 0\n"; }) +
         "}\n}\n}\n}\n}\n";
}

std::string zvr_block(const std::string& lines) {
  return "ZVR,1.20\naa;bb;cc;dd;ee;ff\n1e9;2e9;Hz;3;S;0\naa;bb;cc;dd;ee;ff\nS21;xx;RI;none;yy;zz\n"
         "gg;hh\nii;jj\nfreq;S21\n" + lines;
}

struct large_file {
  const char* what;
  tevo_test::loader load;
  const char* suffix;
  std::string text;
  std::function<void(const dataset&)> check;
};

TEST(LargeFiles, ListsLongerThanTheParserStackLoadInFileOrder) {
  const int many = 1000001;  // more than the stack holds, one entry each
  const large_file files[] = {
      {"csv lines", dataset::load_csv, ".csv",
       lines(500000, [](int k) { return number(k) + "," + number(2 * k) + "\n"; }),
       [](const dataset& d) {
         expect_ends(d.findDependency("x"), 500000, 0.0, 499999.0);
         expect_ends(d.findVariable("y1"), 500000, 0.0, 999998.0);
       }},
      {"csv blank lines before the header", dataset::load_csv, ".csv",
       std::string(many, '\n') + "t,v\n1,2\n\n3,4",
       [](const dataset& d) {
         expect_ends(d.findDependency("t"), 2, 1.0, 3.0);
         expect_ends(d.findVariable("v"), 2, 2.0, 4.0);
       }},
      {"touchstone lines", dataset::load_touchstone, ".s1p",
       "# Hz RI\n" + lines(500000, [](int k) { return number(k + 1) + " " + number(k) + " 1\n"; }),
       [](const dataset& d) {
         expect_ends(d.findDependency("frequency"), 500000, 1.0, 500000.0);
         expect_ends(d.findVariable("S[1,1]"), 500000, cplx(0, 1), cplx(499999, 1));
       }},
      {"touchstone blank lines before the options", dataset::load_touchstone, ".s1p",
       std::string(many, '\n') + "# Hz RI\n1 0.5 0\n",
       [](const dataset& d) { expect_ends(d.findDependency("frequency"), 1, 1.0, 1.0); }},
      {"citi values", dataset::load_citi, ".cti",
       "CITIFILE A.01.00\nNAME n\nVAR f MAG 300000\nDATA S RI\nVAR_LIST_BEGIN\n" +
           lines(300000, [](int k) { return number(k) + "\n"; }) + "VAR_LIST_END\nBEGIN\n" +
           lines(300000, [](int k) { return number(k) + "," + number(-k) + "\n"; }) + "END\n",
       [](const dataset& d) {
         expect_ends(d.findDependency("f"), 300000, 0.0, 299999.0);
         expect_ends(d.findVariable("S"), 300000, 0.0, cplx(299999, -299999));
       }},
      {"zvr lines", dataset::load_zvr, ".zvr",
       zvr_block(lines(many, [](int k) { return number(k) + ";" + number(2 * k) + ";1\n"; })),
       [many](const dataset& d) {
         expect_ends(d.findDependency("freq"), many, 0.0, many - 1.0);
         expect_ends(d.findVariable("S[2,1]"), many, cplx(0, 1), cplx(2 * (many - 1.0), 1));
       }},
      // the dataset reader's stack holds ten times as many entries
      {"dataset values", dataset::load, ".dat",
       "<Tevo Dataset 0.0.19>\n<indep x 5000001>\n0\n" + lines(4999999, [](int) { return "1\n"; }) +
           "2\n</indep>\n",
       [](const dataset& d) { expect_ends(d.findDependency("x"), 5000001, 0.0, 2.0); }},
      {"mdl points", dataset::load_mdl, ".mdl", mdl_sweep(many),
       [many](const dataset& d) {
         expect_ends(d.findVariable("m.d.ib.M"), many, 0.0, many - 1.0);
       }},
  };
  for (const large_file& f : files) {
    SCOPED_TRACE(f.what);
    tevo_test::loaded r = tevo_test::load_text_with(f.load, f.text, f.suffix);
    EXPECT_NE(r.data, nullptr) << r.log.substr(0, 200) << r.stderr_text.substr(0, 200);
    if (r.data) f.check(*r.data);
  }
}

struct oversized_file {
  const char* what;
  tevo_test::loader load;
  const char* suffix;
  std::string text;
};

// The scanners' buffers and texts and the parsers' records throw std::bad_alloc when memory runs
// out, which the callers report: no read through a null pointer, no end of the process.
TEST(LargeFiles, MemoryThatRunsOutIsBadAlloc) {
  if (!tevo_test::memory_limits_work) GTEST_SKIP() << "no address-space limits with the sanitizer";
  const std::size_t room = std::size_t(16) << 20;
  const oversized_file files[] = {
      {"csv name longer than the memory", dataset::load_csv, ".csv", std::string(32 << 20, 'a')},
      {"mdl points", dataset::load_mdl, ".mdl", mdl_sweep(1000000)},
  };
  for (const oversized_file& f : files) {
    SCOPED_TRACE(f.what);
    std::string path = temp_file(f.text, f.suffix);
    EXPECT_EQ(tevo_test::run_short_of_memory(room, [&] { delete f.load(path.c_str()); }),
              "bad_alloc");
    std::remove(path.c_str());
  }
}

} // namespace
