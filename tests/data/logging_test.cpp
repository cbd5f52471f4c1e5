// Log output and the progress bar, compared byte for byte on captured streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "capture.h"
#include "data/logging.h"

using tevo_test::log_capture;

namespace {

// Progress-bar switches as a test sets them; the former values come back afterwards.
class LoggingProgress : public ::testing::Test {
protected:
  // The switches are globals, so their values are read before they are overwritten. The tests then
  // start with the bar enabled, in text mode, and with 0 as the last percentage drawn.
  void SetUp() override {
    saved_enable = progressbar_enable;
    saved_gui = progressbar_gui;
    saved_last = progressbar_last;
    progressbar_enable = 1;
    progressbar_gui = 0;
    progressbar_last = 0;
  }
  void TearDown() override {
    progressbar_enable = saved_enable;
    progressbar_gui = saved_gui;
    progressbar_last = saved_last;
  }

private:
  int saved_enable = 0, saved_gui = 0, saved_last = 0;
};

// A bar of width 40 at 50.00 takes 1 + 40 + 2 + 5 + 1 + 6 = 55 characters before the carriage
// return, the same number of blanks that ClearBlanksTheLine expects for that width.
std::string bar(int stars, int spaces, const char* percent) {
  return "[" + std::string(stars, '*') + std::string(spaces, ' ') + "] " + percent + "%      \r";
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

} // namespace

TEST(Logging, LevelChoosesTheStream) {
  struct {
    int level;
    bool to_status;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {3, false}};
  for (const auto& c : cases) {
    // A new capture per level keeps the texts apart. Level 1 alone goes to the status stream; 2, 3
    // and -1 go with 0 to the error stream.
    log_capture cap;
    logprint(c.level, "level %d: %s %.3f\n", c.level, "text", 1.5);
    std::string text = "level " + std::to_string(c.level) + ": text 1.500\n";
    EXPECT_EQ(cap.status(), c.to_status ? text : "") << c.level;
    EXPECT_EQ(cap.error(), c.to_status ? "" : text) << c.level;
  }
}

TEST(Logging, AddsNothingAndFlushesAtOnce) {
  log_capture cap;
  logprint(0, "a");
  logprint(0, "%s", "");
  logprint(0, "b%c", 'c');
  // read straight from the file, without a flush of our own
  EXPECT_EQ(cap.error(), "abc");
  EXPECT_EQ(cap.status(), "");
}

TEST(Logging, NoStreamDropsTheOutput) {
  log_capture cap;
  // Only the status stream is taken away first, so the level 1 text must be dropped and not
  // diverted to the error stream, which is still there.
  file_status = nullptr;
  logprint(1, "dropped %d\n", 1);
  EXPECT_EQ(cap.status(), "");
  EXPECT_EQ(cap.error(), "");
  file_error = nullptr;
  logprint(0, "dropped %d\n", 0);
  logprint(2, "dropped %d\n", 2);
  EXPECT_EQ(cap.error(), "");
}

TEST(Logging, LoginitPointsBothStreamsAtStandardError) {
  log_capture cap;
  file_status = nullptr;
  file_error = nullptr;
  // Both pointers are null beforehand, so the values checked next can only come from this call.
  loginit();
  EXPECT_EQ(file_status, stderr);
  EXPECT_EQ(file_error, stderr);
}

TEST_F(LoggingProgress, BarTexts) {
  // Star counts round up: 40 * 1/3 = 13.33 gives 14 and 40 * 1/1000 = 0.04 gives 1, but 40 * 1/4
  // is exactly 10 and stays 10. The count is held between 0 and the width while the printed
  // percentage is not. An infinite or NaN quotient leaves 0 as the last percentage, so those rows
  // start from -1; starting from 0 would look like no change and draw nothing.
  struct {
    const char* what;
    int width;
    double value, max;
    int last_before;
    std::string text;
    int last_after;
  } cases[] = {
      {"half", 40, 10, 20, 0, bar(20, 20, "50.00"), 50},
      {"a third", 40, 1, 3, 0, bar(14, 26, "33.33"), 33},
      {"stars reach the quotient exactly", 40, 1, 4, 0, bar(10, 30, "25.00"), 25},
      {"narrow", 10, 1, 3, 0, bar(4, 6, "33.33"), 33},
      {"first point", 40, 0, 20, 0, bar(0, 40, "0.00"), 0},
      {"full", 40, 20, 20, 0, bar(40, 0, "100.00"), 100},
      {"no width", 0, 10, 20, 0, bar(0, 0, "50.00"), 50},
      {"negative width", -5, 10, 20, 0, bar(0, 0, "50.00"), 50},
      {"negative value", 40, -5, 20, 0, bar(0, 40, "-25.00"), -25},
      {"small fraction", 40, 1, 1000, 5, bar(1, 39, "0.10"), 0},
      // the bar never grows past its width, whatever value and max say
      {"beyond max", 40, 30, 20, 0, bar(40, 0, "150.00"), 150},
      {"zero max", 40, 5, 0, -1, bar(40, 0, "inf"), 0},
      {"nan max", 40, 5, NaN, -1, bar(0, 40, "nan"), 0},
      {"infinite value", 40, INF, 20, -1, bar(40, 0, "inf"), 0},
  };
  for (const auto& c : cases) {
    log_capture cap;
    progressbar_last = c.last_before;
    logprogressbar(c.width, c.value, c.max);
    EXPECT_EQ(cap.status(), c.text) << c.what;
    EXPECT_EQ(cap.error(), "") << c.what;
    EXPECT_EQ(progressbar_last, c.last_after) << c.what;
  }
}

TEST_F(LoggingProgress, RedrawsOnlyWhenTheWholePercentageChanges) {
  // One capture spans the whole sweep, so expected grows by a bar for a call that draws and stays
  // as it is for one that does not.
  log_capture cap;
  logprogressbar(40, 0, 200);
  std::string expected = bar(0, 40, "0.00");
  EXPECT_EQ(cap.status(), expected);
  logprogressbar(40, 1, 200);  // 0.5 % is still whole 0
  EXPECT_EQ(cap.status(), expected);
  logprogressbar(40, 0, 200);  // value 0 always draws
  expected += bar(0, 40, "0.00");
  EXPECT_EQ(cap.status(), expected);
  logprogressbar(40, 2, 200);
  expected += bar(1, 39, "1.00");
  EXPECT_EQ(cap.status(), expected);
  logprogressbar(40, 3, 200);  // 1.5 %
  EXPECT_EQ(cap.status(), expected);
  EXPECT_EQ(progressbar_last, 1);
}

TEST_F(LoggingProgress, DisabledDrawsNothing) {
  progressbar_enable = 0;
  // The 7 shows that a disabled bar leaves the stored percentage alone: the calls below would
  // otherwise store 50 and then 0.
  progressbar_last = 7;
  log_capture cap;
  logprogressbar(40, 10, 20);
  logprogressbar(40, 0, 20);
  EXPECT_EQ(cap.status(), "");
  EXPECT_EQ(progressbar_last, 7);
}

TEST_F(LoggingProgress, GraphicalModeWritesTheBarePercentage) {
  progressbar_gui = 1;
  // The percentage is padded to two digits, so 1 of 20 gives 05 while 100 keeps three. A zero or
  // NaN max is written as 00, and those rows start from -1 so that 0 counts as a change.
  struct {
    double value, max;
    int last_before;
    const char* text;
  } cases[] = {
      {5, 10, 0, "\t50\r"}, {1, 20, 0, "\t05\r"}, {10, 10, 0, "\t100\r"},
      {0, 10, 0, "\t00\r"}, {5, 0, -1, "\t00\r"}, {5, NaN, -1, "\t00\r"},
  };
  for (const auto& c : cases) {
    log_capture cap;
    progressbar_last = c.last_before;
    logprogressbar(40, c.value, c.max);
    EXPECT_EQ(cap.status(), c.text) << c.value << " of " << c.max;
  }
}

TEST_F(LoggingProgress, ClearBlanksTheLine) {
  // The line is blanked with width + 15 spaces, never fewer than none: -14 leaves one, -15 and
  // -100 leave just the carriage return.
  struct {
    int width;
    int enable, gui;
    std::string text;
  } cases[] = {
      {40, 1, 0, std::string(55, ' ') + "\r"},
      {0, 1, 0, std::string(15, ' ') + "\r"},
      {-14, 1, 0, " \r"},
      {-15, 1, 0, "\r"},
      {-100, 1, 0, "\r"},
      {40, 1, 1, ""},
      {40, 0, 0, ""},
  };
  for (const auto& c : cases) {
    progressbar_enable = c.enable;
    progressbar_gui = c.gui;
    // The stored percentage must go back to 0 in every row, also where the bar is disabled or
    // graphical and nothing is written.
    progressbar_last = 42;
    log_capture cap;
    logprogressclear(c.width);
    EXPECT_EQ(cap.status(), c.text) << c.width;
    EXPECT_EQ(cap.error(), "") << c.width;
    EXPECT_EQ(progressbar_last, 0) << c.width;
  }
}

TEST_F(LoggingProgress, ClearLetsTheNextSweepDrawAgain) {
  log_capture cap;
  logprogressbar(40, 10, 20);
  // Without the reset made here the second call would find 50 already stored and draw nothing.
  logprogressclear(40);
  logprogressbar(40, 10, 20);
  std::string half = bar(20, 20, "50.00");
  EXPECT_EQ(cap.status(), half + std::string(55, ' ') + "\r" + half);
}
