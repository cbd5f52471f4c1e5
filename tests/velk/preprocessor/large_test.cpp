// Large input, made here at run time: comments, names, strings, define bodies and lines of
// megabytes are read whole.
#include "pp_test.h"

namespace {

using pp_test::Preprocessor;
using pp_test::Result;

class Large : public Preprocessor {};

TEST_F(Large, LongTokensAndLinesAreReadWhole) {
  const std::string name(2 << 20, 'n');
  const std::string text = "\"" + std::string(2 << 20, 's') + "\"";
  const std::string body(2 << 20, 'b');
  std::string comment = "/*";
  for (int line = 0; line < 4; ++line) comment += std::string(1 << 19, 'c') + "\n";
  comment += "*/";
  std::string many;  // a quarter of a million tokens on one line
  for (int i = 0; i < 125000; ++i) many += "a ";
  struct {
    const char* name;
    std::string source;
    std::string text;
  } cases[] = {
      {"a block comment", comment + "x\n", "\n\n\n\nx\n"},
      {"a line comment", "//" + body + "\ny\n", "\ny\n"},
      {"a name", name + "\n", name + "\n"},
      {"a string", text + "\n", text + "\n"},
      {"a define body", "`define LONG " + body + "\nx = `LONG;\n", "\nx =  " + body + ";\n"},
      {"a line of many tokens", many + "\n", many + "\n"},
  };
  for (const auto& c : cases) {
    Result r = run_text(c.source);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.errors, 0) << c.name;
    EXPECT_TRUE(r.text == c.text) << c.name << ": " << r.text.size() << " characters";
  }
}

// Conditionals nested thousands deep, their taken text in the first branch at even depths and
// in the second at odd ones: every taken line comes once and in order, no skipped one comes.
TEST_F(Large, DeeplyNestedConditionalsKeepTheirText) {
  const int depth = 2000;
  std::string source = "`define A\n", closing;
  for (int k = 0; k < depth; ++k) {
    const std::string n = std::to_string(k);
    source += k % 2 == 0 ? "`ifdef A\nt" + n + "\n" : "`ifndef A\ns" + n + "\n`else\nt" + n + "\n";
    closing = (k % 2 == 0 ? "`else\ns" + n + "\n`endif\nu" + n + "\n" : "`endif\nu" + n + "\n") +
              closing;
  }
  Result r = run_text(source + closing);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.text.find('s'), std::string::npos);
  size_t at = 0;
  bool in_order = true;
  for (int k = 0; k < depth && in_order; ++k) {
    at = r.text.find("\nt" + std::to_string(k) + "\n", at);
    in_order = at != std::string::npos;
  }
  for (int k = depth - 1; k >= 0 && in_order; --k) {
    at = r.text.find("\nu" + std::to_string(k) + "\n", at);
    in_order = at != std::string::npos;
  }
  EXPECT_TRUE(in_order);
}

}  // namespace
