// The definitions printout: the printed form of string slots, the exact layout of records and
// property arrays, and a header that compiles whatever the records hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "capture.h"
#include "circuit/module.h"

namespace {

using tevo::module;

// print writes to a FILE, so the text takes a detour through a temporary file, which has to be
// rewound before it is read back.
std::string printout() {
  FILE* f = std::tmpfile();
  module::print(f);
  std::string text;
  std::rewind(f);
  char buf[4096];
  // fread returns 0 at the end of the file, and appending n characters keeps a last, partly filled
  // block exact.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// The search goes on one character after a hit, so overlapping hits count too: "aa" is found twice
// in "aaa".
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

class ModulePrint : public ::testing::Test {
protected:
  void SetUp() override { module::resetModules(); }
  void TearDown() override { module::resetModules(); }
};

// Null and PROP_NO_STR are marker pointers, not texts, and print as casts. Other special
// characters become octal escapes of three digits, so a digit that follows is not swallowed: a tab
// before "1" prints as \0111. Question marks are escaped so that no trigraph can form.
TEST(ModulePrintString, Slots) {
  struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {nullptr, "((char *) 0)"},
      {PROP_NO_STR, "((char *) -1)"},
      {"R", "\"R\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"?\?=", "\"\\?\\?=\""},
      {"line\nnext\t1", "\"line\\012next\\0111\""},
      {"\xe4", "\"\\344\""},
  };
  for (const auto& c : cases) EXPECT_EQ(tevo::printstr(c.text), c.printed);
}

TEST_F(ModulePrint, RecordLayout) {
  module::registerModules();
  std::string text = printout();
  // Sub has no required property, so req_Sub holds the closing slot alone. An empty list of
  // allowed values still prints one null.
  const char* sub =
      "\nstatic struct property_t req_Sub[] = {\n"
      "  { ((char *) 0), 1, { 0, ((char *) -1) }, { '.', 0, 0, '.',\n"
      "    { ((char *) 0) } } }\n"
      "};\n"
      "\nstatic struct property_t opt_Sub[] = {\n"
      "  { \"Type\", 2, { 0, \"DEF1\" }, { '.', 0, 0, '.',\n"
      "    { ((char *) 0) } } },\n"
      "  { ((char *) 0), 1, { 0, ((char *) -1) }, { '.', 0, 0, '.',\n"
      "    { ((char *) 0) } } }\n"
      "};\n"
      "\nstatic struct define_t def_Sub = {\n"
      "  \"Sub\", -1, 0, 0, 0, req_Sub, opt_Sub };\n";
  EXPECT_NE(text.find(sub), std::string::npos) << text;
  // Numbers print in their short form, without trailing zeros, and a range may have different
  // marks at its two ends.
  EXPECT_NE(text.find("  { \"er\", 1, { 9.8, ((char *) -1) }, { '[', 1, 100, ']',\n"),
            std::string::npos);
  EXPECT_NE(text.find("  { \"t\", 1, { 3.5e-05, ((char *) -1) }, { '[', 0, 0, '.',\n"),
            std::string::npos);
}

TEST_F(ModulePrint, WholeHeaderFollowsTheWalkOrder) {
  module::registerModules();
  std::string text = printout();
  // rfind from position 0 can match at the start only, which makes this a "starts with" test.
  EXPECT_EQ(text.rfind("/*\n", 0), 0u);
  EXPECT_NE(text.find(" */\n\n#ifndef __TEVODEFS_H__\n#define __TEVODEFS_H__\n\nstatic struct "),
            std::string::npos);
  int entries = module::modules.count();
  // One more than the entries, for the closing def_End.
  EXPECT_EQ(occurrences(text, "static struct define_t def_"), entries + 1);

  std::string list = "{\n";
  std::string firstRecord;
  // The order comes from the hash table, so the expected list is built from the same walk and not
  // written out.
  for (tevo::hashiterator it(module::modules); *it; ++it) {
    list += std::string("  def_") + *it + ",\n";
    if (firstRecord.empty()) firstRecord = *it;
  }
  list += "  def_End\n};\n";
  std::string tail =
      "\nstatic struct define_t def_End = {\n  ((char *) 0), -1, 1, 0, 0, req_Def, opt_Def };\n"
      "\n// List of available components.\nstruct define_t tevo_definition_available[] =\n" +
      list + "\n#endif /* __TEVODEFS_H__ */\n";
  // Without this check a text shorter than the tail would make the subtraction below wrap around,
  // and substr would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("#define __TEVODEFS_H__\n\nstatic struct property_t req_" + firstRecord + "[]"),
            std::string::npos);
}

// Two of the allowed slots are given; aggregate initialisation sets the rest to null, which is
// where printing has to stop.
property_t choiceProps[] = {
    {"Mode", PROP_STR, {0, "yes"}, {'.', 0, 0, '.', {"yes", "no"}}},
    PROP_NO_PROP,
};
define_t choiceDef = {"Choice", 2, 0, 0, 0, choiceProps, choiceProps};

TEST_F(ModulePrint, AllowedValuesEndAtTheFirstNullSlot) {
  module::registerModule(&choiceDef);
  std::string text = printout();
  EXPECT_NE(text.find("  { \"Mode\", 2, { 0, \"yes\" }, { '.', 0, 0, '.',\n"
                      "    { \"yes\", \"no\", ((char *) 0) } } },\n"),
            std::string::npos)
      << text;
}

// Records a plug-in might bring: texts needing escapes, types that are no identifier tail, a
// type named like the closing record, unbounded numbers, odd range marks, eight allowed values.
const double inf = std::numeric_limits<double>::infinity();
// Quotes, backslashes and control characters serve as range marks here, NaN and infinity have no
// literal in C++, and the eight values of "k" leave no null among those given.
property_t oddProps[] = {
    {"a\"b\\c\n?\?=", PROP_STR, {0, "x\"y"}, {'\'', 0, 0, '\\', {"\"", "\n"}}},
    {"k", PROP_REAL, {std::nan(""), PROP_NO_STR}, {'\0', -inf, inf, '\x7f', {"1", "2", "3", "4", "5", "6", "7", "8"}}},
    PROP_NO_PROP,
};
// "End" would give a second def_End if the type were taken as it is, and two records have a null
// list in place of an empty one.
define_t oddDefs[] = {
    {"my-model \"v2\"", 2, 0, 0, 1, oddProps, nullptr},
    {"End", 1, 0, 0, 0, nullptr, oddProps},
    {"a-", 1, 0, 0, 0, oddProps, oddProps},
    {"_612d", 1, 0, 0, 0, oddProps, oddProps},
    {"", 1, 0, 0, 0, oddProps, oddProps},
    {"9lives", 1, 0, 0, 0, oddProps, oddProps},
};

// Compiles the printout (with the record declarations of module.h) as C++.
void expectCompiles(const std::string& header) {
#if defined(TEVO_TEST_CXX) && defined(TEVO_TEST_SRC)
  std::string file = tevo_test::temp_file("#include \"circuit/module.h\"\n" + header, ".cpp");
  // Checks the syntax and writes no object file. The quotes keep paths with spaces together, and
  // 2>&1 sends the compiler's messages into the pipe.
  std::string cmd = std::string("'") + TEVO_TEST_CXX + "' -std=c++17 -fsyntax-only -I'" +
                    TEVO_TEST_SRC + "' '" + file + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  // ASSERT returns from the function it stands in, which therefore has to return void.
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[1024];
  // Reads until the compiler closes its end, so it cannot block on a full pipe before pclose waits
  // for it.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int status = pclose(p);
  std::remove(file.c_str());
  EXPECT_EQ(status, 0) << out << "\n--- header:\n" << header;
#else
  (void)header;
  GTEST_SKIP() << "no compiler known to the tests";
#endif
}

TEST_F(ModulePrint, HeaderCompilesWithOddRecords) {
  module::registerModules();
  // By reference, because the address is what gets registered; a loop copy would be gone after its
  // round.
  for (define_t& d : oddDefs) module::registerModule(&d);
  std::string text = printout();
  // Counts the records; two that end up with the same identifier would show as a redefinition in
  // the compilation below.
  EXPECT_EQ(occurrences(text, "static struct define_t def_"), module::modules.count() + 1);
  expectCompiles(text);
}

// def_End refers to req_Def and opt_Def, yet no Def entry is registered here: first there is one
// odd record, then an empty registry.
TEST_F(ModulePrint, HeaderCompilesWithoutTheSubcircuitRecord) {
  module::registerModule(&oddDefs[0]);
  expectCompiles(printout());
  module::resetModules();
  expectCompiles(printout());
}

TEST_F(ModulePrint, EachIdentifierOnce) {
  module* alias = new module;
  // Two keys now lead to one record. Printed once per key, def_Choice would be defined twice.
  alias->definition = &choiceDef;
  module::registerModule(&choiceDef);
  module::registerModule("OtherName", alias);
  std::string text = printout();
  EXPECT_EQ(occurrences(text, "static struct define_t def_Choice"), 1);
  EXPECT_EQ(occurrences(text, "  def_Choice,\n"), 1);
}

} // namespace
