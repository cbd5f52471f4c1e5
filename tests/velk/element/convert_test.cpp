// The validating number conversions: a text is a number only when all of it converts.
#include "velk_test.h"

#include <string>

using velk_test::exactly;

namespace {

// Gives each test a transform to pass along; its file and line are what the fatal message quotes
// as [x.xml:12].
class Convert : public velk_test::Root {
protected:
  void SetUp() override {
    Root::SetUp();
    transform = velk_transform_new("x.xml", "x.xml", 12, "velkt:value-of", nullptr);
  }
  void TearDown() override {
    velk_transform_free(transform);
    // velk_NAN outlives the fixture, so the -123 that one test sets must not reach the next.
    velk_NAN = 0.0;
    Root::TearDown();
  }
  p_transform transform = nullptr;
};

// Leading blanks and a plus sign pass. 4294967297 is 2^32 + 1, and narrowing to 32 bits leaves 1.
// The lowest int is written as a difference because 2147483648 does not fit an int.
TEST_F(Convert, WholeDecimalIntegersAreAccepted) {
  struct {
    const char* text;
    int value;
  } cases[] = {{"12", 12}, {" 12", 12}, {"+7", 7}, {"-2147483648", -2147483647 - 1},
               {"4294967297", 1}, {"0", 0}};
  testing::internal::CaptureStderr();
  for (const auto& c : cases) EXPECT_EQ(velk_strtol(transform, c.text), c.value) << c.text;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A trailing blank is refused although a leading one is accepted. The last text exceeds even 64
// bits.
TEST_F(Convert, AnythingElseIsFatal) {
  for (std::string text : {"12 ", "0x10", "1.5", "abc", "99999999999999999999"}) {
    EXPECT_EXIT(velk_strtol(transform, text.c_str()), testing::ExitedWithCode(1),
                exactly("[fatal..] " + text +
                        ": cannot convert value to valid integer value\n"
                        "[fatal..] see [x.xml:12]\n"))
        << text;
  }
}

// The result is what was read before the first unusable character: "0x10" stops at the x in base
// ten and gives 0.
TEST_F(Convert, WithTheGateClosedTheConvertedValueIsReturned) {
  close_fatal();
  testing::internal::CaptureStderr();
  EXPECT_EQ(velk_strtol(transform, "12 "), 12);
  EXPECT_EQ(velk_strtol(transform, "0x10"), 0);
  EXPECT_EQ(velk_strtol(transform, "1.5"), 1);
  EXPECT_EQ(velk_strtol(transform, nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// -123 marks a refusal. An empty text gives 0 but null gives the marker, as does 1e999, which
// overflows a double.
TEST_F(Convert, RealsConvertOrGiveTheCurrentNan) {
  velk_NAN = -123.0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(velk_strtod(transform, "1.5e3"), 1500.0);
  EXPECT_EQ(velk_strtod(transform, " -0.25"), -0.25);
  EXPECT_EQ(velk_strtod(transform, "0x1p4"), 16.0);
  EXPECT_EQ(velk_strtod(transform, ""), 0.0);
  EXPECT_EQ(velk_strtod(transform, "1.5 "), -123.0);
  EXPECT_EQ(velk_strtod(transform, "1e999"), -123.0);
  EXPECT_EQ(velk_strtod(transform, "x"), -123.0);
  EXPECT_EQ(velk_strtod(transform, nullptr), -123.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
