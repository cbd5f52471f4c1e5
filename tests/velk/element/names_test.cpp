// The enumeration's name table, the root element and the exported constants.
#include "velk_test.h"

#include <cstring>
#include <string>

namespace {

TEST(Names, EveryValueHasItsTextAndTheEndValueNone) {
  // A sample across the table, with its first and last entries. A text need not be an identifier:
  // 335 reads "1".
  struct {
    int value;
    const char* text;
  } cases[] = {{0, "_zero"},         {1, "_any"},        {10, "_lvelkt"},     {11, "velk"},
               {13, "velkmain"},     {59, "velkt"},      {66, "yaccval"},     {67, "datatypename"},
               {89, "info"},         {100, "dbg_mem"},   {152, "TemperatureDependent"},
               {268, "usrdata"},     {269, "yes"},       {270, "no"},         {335, "1"},
               {352, "absolute"},    {353, "basicenumeration"},                {358, "empty"}};
  for (const auto& c : cases) {
    ASSERT_NE(ns_etostr(c.value), nullptr) << c.value;
    EXPECT_STREQ(ns_etostr(c.value), c.text) << c.value;
  }
  // 359 is the end value, one past the last text. The smallest int is written as a subtraction
  // because 2147483648 does not fit an int literal.
  for (int outside : {359, -1, 100000, -2147483647 - 1}) {
    EXPECT_EQ(ns_etostr(outside), nullptr) << outside;
  }
}

TEST(Names, EnumeratorsCarryTheirValues) {
  EXPECT_EQ(velke__zero, 0);
  EXPECT_EQ(velke__croix, 7);
  EXPECT_EQ(velke_velk, 11);
  EXPECT_EQ(velke_module, 17);
  EXPECT_EQ(velke_velkt, 59);
  EXPECT_EQ(velke_datatypename, 67);
  EXPECT_EQ(velke_dbg_mem, 100);
  EXPECT_EQ(velke_usrdata, 268);
  EXPECT_EQ(velke_yes, 269);
  EXPECT_EQ(velke_constant, 279);
  EXPECT_EQ(velke_p, 340);
  EXPECT_EQ(velke_basicstring, 356);
  EXPECT_EQ(velke__, 359);
}

// Two equal texts would make the way back from text to value ambiguous, so all pairs are compared.
TEST(Names, TextsAreUniqueAndShort) {
  for (int a = 0; a < velke__; ++a) {
    EXPECT_LE(std::strlen(ns_etostr(a)), 29u) << a;
    for (int b = a + 1; b < velke__; ++b) {
      EXPECT_STRNE(ns_etostr(a), ns_etostr(b)) << a << " " << b;
    }
  }
}

TEST(Names, RoundTripOfEveryValue) {
  for (int value = 0; value < velke__; ++value) {
    // Values below velke_velk have a text that cannot be looked up: 10 gives "_lvelkt", which
    // reads back as velke__any, while 17 gives "module" and reads back as 17.
    int expected = value >= velke_velk ? value : velke__any;
    EXPECT_EQ(ns_strtoe(ns_etostr(value)), expected) << ns_etostr(value);
  }
}

TEST(Names, TextsThatNameNothingGiveAny) {
  EXPECT_EQ(ns_strtoe("module"), 17);
  EXPECT_EQ(ns_strtoe("yes"), 269);
  EXPECT_EQ(ns_strtoe("empty"), 358);
  EXPECT_EQ(ns_strtoe("velk"), 11);
  // Matching is exact in case, spaces and prefix. velke__any doubles as the answer for a text that
  // was not found.
  for (const char* text : {"Module", "", "_any", "_path", "_zero", "module ", "velke_module"}) {
    EXPECT_EQ(ns_strtoe(text), velke__any) << "[" << text << "]";
  }
}

TEST(Names, RootIsWhatRootnewInstalled) {
  EXPECT_EQ(root(), nullptr);
  p_velkmain first = velk_velkmain_new("first");
  rootnew(first);
  EXPECT_EQ(root(), first);
  EXPECT_EQ(globalvelkmain, first);
  p_velkmain second = velk_velkmain_new("second");
  rootnew(second);
  EXPECT_EQ(root(), second);
  // Installing a second root neither frees nor changes the first, so both are freed below.
  EXPECT_STREQ(first->_name, "first");  // the first stays its creator's
  rootnew(nullptr);
  EXPECT_EQ(root(), nullptr);
  velk_velkmain_free(first);
  velk_velkmain_free(second);
}

TEST(Names, Constants) {
  EXPECT_EQ(minusone, -1);
  EXPECT_EQ(velk_dzero, 0.0);
  // It compares equal to zero, which a real NaN never would. Tests that change this global have to
  // put it back.
  EXPECT_EQ(velk_NAN, 0.0);
}

} // namespace
