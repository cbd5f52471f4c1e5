// Numbers written by objects, logging, exceptions and vectors keep the C locale's decimal point
// when the host program has switched to a locale with a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "capture.h"
#include "data/exception.h"
#include "data/logging.h"
#include "data/property.h"
#include "data/vector.h"

namespace {

// Switches the process to the first installed locale that writes a decimal comma, and back to
// "C" afterwards.
class ObjectLocale : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') return;
    }
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

} // namespace

TEST_F(ObjectLocale, NumbersKeepTheDecimalPoint) {
  tevo::property p;
  p.set(2.5);
  EXPECT_EQ(p.toString(), "2.500000");

  tevo::exception e(2);
  e.setText("h = %.3e", 1.5e-9);
  EXPECT_STREQ(e.getText(), "h = 1.500e-09");

  tevo_test::log_capture cap;
  logprint(0, "%.2f|%g\n", 0.25, 1.5);
  EXPECT_EQ(cap.error(), "0.25|1.5\n");

  int saved_enable = progressbar_enable, saved_gui = progressbar_gui;
  progressbar_enable = 1;
  progressbar_gui = 0;
  progressbar_last = 0;
  logprogressbar(4, 1, 3);
  progressbar_enable = saved_enable;
  progressbar_gui = saved_gui;
  progressbar_last = 0;
  EXPECT_EQ(cap.status(), "[**  ] 33.33%      \r");

  tevo::vector v;
  v.add(std::complex<double>(1.5, -0.25));
  ::testing::internal::CaptureStderr();
  v.print();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "+1.50e+00-2.50e-01i\n");
}
