// The file-driven sources over data files written to a temporary directory: the reader chosen by
// the path's ending, interpolation, delay, gain and repetition, files of the wrong shape,
// missing files and directories; and the externally controlled voltage source's ramp and line.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "components/sources/ecvs.h"
#include "components/sources/ifile.h"
#include "components/sources/vfile.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "lumped_support.h"

namespace lumped_test {
namespace {

using dcac_test::expectNear;

// Gives each test its own directory and points the global file_error at a log inside it, so that
// messages() can read back what the sources report. TearDown undoes both.
class SourcesFile : public ::testing::Test {
protected:
  void SetUp() override {
    // An array and not a pointer to the literal, because mkdtemp writes the final name over the X
    // characters.
    char tmpl[] = "/tmp/tevo_sources_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir = tmpl;
    log = dir + "/log.txt";
    saved = file_error;
    file_error = std::fopen(log.c_str(), "w");
  }
  void TearDown() override {
    // The log is closed before the old stream is put back, while file_error still refers to it.
    std::fclose(file_error);
    file_error = saved;
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, std::system(cmd.c_str()));
  }
  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned.
    std::ofstream(path) << text;
    return path;
  }
  std::string messages() {
    // The log is read through a second stream, which would miss text still held in the buffer of
    // file_error. The log is never emptied, so the result covers everything since the start of the
    // test.
    std::fflush(file_error);
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  template <class C>
  std::unique_ptr<C> source(const std::string& path, const char* interp = "linear",
                            const char* repeat = "no", double g = 1, double t = 0) {
    std::unique_ptr<C> c(make<C>("S1", "a", "gnd", {{"G", g}, {"T", t}}));
    c->setProperty("File", path.c_str());
    c->setProperty("Interpolator", interp);
    c->setProperty("Repeat", repeat);
    c->setVoltageSource(0);
    return c;
  }

  // The set-up's report that the source has no samples, taken off the stack.
  static void expectNoSamples(const std::string& what, const std::string& path) {
    // Takes off one record and requires the stack to be empty afterwards. It must therefore be
    // called after each set-up that fails, before the next one pushes its own record.
    tevo::exception* e = tevo::estack.top();
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(8, e->getCode());
    EXPECT_EQ(what + " source `S1' has no samples from `" + path + "'", e->getText());
    tevo::estack.pop();
    EXPECT_EQ(nullptr, tevo::estack.top());
  }

  std::string dir, log;
  FILE* saved = nullptr;
};

const char* const SAMPLES_DAT =
    "<Tevo Dataset 0.0.19>\n<indep time 3>\n  0\n  1\n  2\n</indep>\n"
    "<dep v time>\n  0\n  1\n  0\n</dep>\n";

struct sampleCase {
  const char* interp;
  const char* repeat;
  double g, delay, t, expected;
};

// Samples 0, 1, 0 at 0, 1, 2 s.
TEST_F(SourcesFile, InterpolatesDelaysAndRepeats) {
  // The delay is subtracted first: t = 1.25 with delay 1 reads 0.25, and gain 2 makes it 0.5.
  // Repetition folds time by the last sample's time, so 2.5 becomes 0.5 and 5 becomes 1. Without
  // it, t = 3 follows the slope of -1 from 0 at 2 s down to -1.
  const sampleCase cases[] = {
      {"linear", "no", 1, 0, 0.5, 0.5},
      {"linear", "no", 1, 0, 3, -1},        // the last segment extended
      {"linear", "no", 2, 1, 1.25, 0.5},    // twice the value at 0.25 s
      {"linear", "no", 1, 1, 0, -1},        // negative time: the first segment extended
      {"hold", "no", 1, 0, 1.5, 1},
      {"hold", "no", 1, 1, 0.5, 0},         // before the first sample: the first value
      {"linear", "yes", 1, 0, 2.5, 0.5},    // period 2 s
      {"linear", "yes", 1, 0, 5, 1},
  };
  // The mixed-case ending shows that the choice of reader ignores case, since this text is a
  // dataset and not CSV.
  std::string path = write("samples.Dat", SAMPLES_DAT);
  for (const sampleCase& c : cases) {
    auto v = source<tevo::vfile>(path, c.interp, c.repeat, c.g, c.delay);
    v->initTR();
    // Checked before calcTR, which overwrites the entry with the sample value.
    expectNearC(0, v->getE(0), "DC value before the transient");
    v->calcTR(c.t);
    std::string what = std::string(c.interp) + " " + c.repeat + " t " + std::to_string(c.t);
    expectNearC(c.expected, v->getE(0), "vfile " + what);
    auto i = source<tevo::ifile>(path, c.interp, c.repeat, c.g, c.delay);
    i->initTR();
    i->calcTR(c.t);
    expectNearC(c.expected, i->getI(0), "ifile I(0) " + what);
    expectNearC(-c.expected, i->getI(1), "ifile I(1) " + what);
  }
  EXPECT_EQ("", messages());
}

// A CSV file: the first column is the time; paths not ending in .dat (and ".dat" itself) are CSV.
TEST_F(SourcesFile, CsvFilesAndTheLoadOnce) {
  std::string csv = write("wave.txt", "time,v\n0,2\n1,4\n");
  auto v = source<tevo::vfile>(csv);
  // The first set-up loads the file. Pointing File elsewhere afterwards has no effect: at 0.5 s
  // the result is the mean of 2 and 4, while the second file would give 7.
  v->initAC();
  expectNearC(0, v->getE(0), "AC short");
  v->setProperty("File", write("other.csv", "time,v\n0,7\n1,7\n").c_str());
  v->initTR();
  v->calcTR(0.5);
  expectNearC(3, v->getE(0), "the first file stays");
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  // The path has to be exactly ".dat", which works only relative to the working directory. That
  // directory belongs to the whole process, so it is restored below, before TearDown deletes this
  // one.
  ASSERT_EQ(0, chdir(dir.c_str()));
  write(".dat", "time,v\n0,5\n");
  auto w = source<tevo::vfile>(".dat");
  w->initTR();
  w->calcTR(9);
  expectNearC(5, w->getE(0), "four-character path read as CSV, one sample");
  ASSERT_EQ(0, chdir(cwd));
  EXPECT_EQ("", messages());
}

TEST_F(SourcesFile, WrongShapeIsReportedOnce) {
  // Two dependent columns are one too many. Both set-ups push a record, but the message about the
  // shape appears once, unlike the load error of a missing file, which is logged at each attempt.
  std::string path = write("three.csv", "time,a,b\n0,1,2\n1,3,4\n");
  auto i = source<tevo::ifile>(path);
  i->initDC();
  expectNoSamples("current", path);
  i->initTR();
  expectNoSamples("current", path);
  i->calcTR(0.5);
  expectNearC(0, i->getI(0), "no samples: no current");
  EXPECT_EQ("ERROR: file `" + path +
                "' must have time as an independent and the current source samples as dependents\n",
            messages());
}

TEST_F(SourcesFile, MissingFilesAndDirectories) {
  std::string missing = dir + "/none.dat";
  auto v = source<tevo::vfile>(missing);
  v->initDC();
  expectNoSamples("voltage", missing);
  v->initTR();  // tried again, reported again
  expectNoSamples("voltage", missing);
  v->calcTR(1);
  expectNearC(0, v->getE(0), "no samples");
  std::string once = "error loading `" + missing + "': No such file or directory\n";
  EXPECT_EQ(once + once, messages());

  // A directory can be a valid path and still hold no samples. The log already contains the two
  // lines from above, so the expected text repeats them.
  auto d = source<tevo::vfile>(dir);
  d->initDC();
  expectNoSamples("voltage", dir);
  EXPECT_EQ(once + once + "error loading `" + dir + "': Is a directory\n", messages());
}

TEST(SourcesEcvs, Ramp) {
  // The arguments are the time, the last time and value, the target and the time at which it is
  // reached. Half of the way from 0 to 5 is 2.5. At or before the last time the last value holds,
  // and a ramp of length 0 gives the target instead of a division by 0.
  expectNear(2.5, tevo::ecvs::ramp(0.5e-6, 0, 0, 5, 1e-6), "halfway");
  expectNear(5, tevo::ecvs::ramp(1e-6, 0, 0, 5, 1e-6), "at Tnext");
  expectNear(1, tevo::ecvs::ramp(1e-6, 1e-6, 1, 5, 2e-6), "re-solving the last time");
  expectNear(1, tevo::ecvs::ramp(0.5e-6, 1e-6, 1, 5, 2e-6), "before the last time");
  expectNear(5, tevo::ecvs::ramp(2e-6, 1e-6, 1, 5, 1e-6), "a ramp of no length");
}

TEST(SourcesEcvs, EmptyHistoryGivesTheTargetAndPrints) {
  std::unique_ptr<tevo::ecvs> e(make<tevo::ecvs>("E1", "a", "gnd", {{"U", 5}, {"Tnext", 2e-6}}));
  e->setVoltageSource(0);
  e->initDC();
  expectNearC(0, e->getE(0), "DC");
  e->initTR();
  EXPECT_TRUE(e->hasHistory());
  testing::internal::CaptureStdout();
  // A ramp from 0 V at 0 s would give 2.5 V halfway to Tnext. With no earlier point in the history
  // the target of 5 V is taken at once.
  e->calcTR(1e-6);
  // Pushes out the buffered text before the capture is read.
  std::fflush(stdout);
  EXPECT_EQ("ECVS -- t: 1.000000e-06, V: 5.000000e+00\n", testing::internal::GetCapturedStdout());
  expectNearC(5, e->getE(0), "E");
  e->initTR();  // a second run starts afresh
  EXPECT_EQ(0, e->getHistorySize());
}

} // namespace
} // namespace lumped_test
