// Input the parser must survive: unresolved nodes, instances with too many connections, broken
// and hostile text (truncated modules, unbalanced blocks, deep nesting, NUL bytes, unknown
// natures); and parses that start clean whatever an earlier one left behind.
#include "va_test.h"

namespace {

using va_test::exactly;
using va_test::in_order;
using va_test::Parser;
using va_test::Result;

class Robust : public Parser {};
using RobustDeathTest = Robust;

std::string data(const std::string& name) { return std::string(VELK_VA_DATA) + "/" + name; }

// The fixtures of the mends: each gets a message with its position and stops the parse, whether
// the fatal gate is open (the process ends) or closed (the parse returns 1); nothing goes on with
// a missing node or past the instantiated module's ports.
const struct {
  const char* file;
  const char* position;
  const char* message;
} kMends[] = {
    {"mend_unknown_node.va", ":8:10]: at 'q':\n", "node never declared\n"},
    {"mend_branch_node.va", ":7:14]: at 'q':\n", "node never declared\n"},
    {"mend_instance_ports.va", ":13:16]: at 'r1':\n",
     "instance 'r1' connects 3 nodes but module 'res' has 2 ports\n"},
};

TEST_F(RobustDeathTest, MendsReportWithPosition) {
  uncaptured();
  for (const auto& mend : kMends) {
    std::string expected = "[fatal..] [" + data(mend.file) + mend.position + "[fatal..] " +
                           mend.message;
    EXPECT_EXIT(parse_file(mend.file), testing::ExitedWithCode(1), exactly(expected))
        << mend.file;
  }
}

TEST_F(Robust, MendsFailTheParseWithTheGateClosed) {
  close_gate_fatal();
  for (const auto& mend : kMends) {
    Result r = parse_file(mend.file);
    EXPECT_EQ(r.status, 1) << mend.file;
    EXPECT_EQ(r.err, "") << mend.file;
    velk_veriloga_release();
  }
  // the branch and instance left behind by the failed parses name no missing node
  ASSERT_EQ(parse_file("mend_instance_ports.va").status, 1);
  EXPECT_EQ(module("top")->_instance, nullptr);
}

// A block variable declared as the analog statement itself has no block to join.
TEST_F(RobustDeathTest, BlockVariableOutsideABlock) {
  uncaptured();
  EXPECT_EXIT(parse("module m(); analog real x; endmodule"), testing::ExitedWithCode(1),
              exactly("[fatal..] [top.va:1:25]: at 'x':\n"
                      "[fatal..] variable declared outside a begin-end block\n"));
}

// Broken and hostile text: the message names file and line; with the gate closed the parse
// returns 1 (2 for a stack that would overflow) and builds nothing that is not freed.
const struct {
  const char* name;
  std::string text;
  int status;
  const char* message;
} kBadInput[] = {
    {"truncated module", "module m(a); real x;\nanalog begin x = 1;", 1,
     "top.va: during lexical analysis syntax error at line 2 -- see ''\n"},
    {"no endmodule", "module m(a);\n", 1,
     "top.va: during lexical analysis syntax error at line 2 -- see ''\n"},
    {"begin without end", "module m();\nanalog begin begin end\nendmodule\n", 1,
     "top.va: during lexical analysis syntax error at line 3 -- see 'endmodule'\n"},
    {"end without begin", "module m();\nanalog begin end end\nendmodule\n", 1,
     "top.va: during lexical analysis syntax error at line 2 -- see 'end'\n"},
    {"NUL byte", std::string("module m();\n\0 endmodule\n", 24), 1,
     "top.va: during lexical analysis syntax error at line 2 -- see ''\n"},
    {"nested parentheses",
     "module m(); real x;\nanalog x = " + std::string(100000, '(') + "1" +
         std::string(100000, ')') + ";\nendmodule\n",
     2, "top.va: during lexical analysis memory exhausted at line 2 -- see '('\n"},
    {"discipline of an unknown nature",
     "discipline d\n  potential Voltage;\nenddiscipline\n", 1, nullptr},
    {"contribution without natures",
     "module m(a);\nelectrical a;\nanalog I(a) <+ 1;\nendmodule\n", 1, nullptr},
    {"unterminated attribute", "(* desc = \"x\"\nmodule m(); endmodule\n", 1, nullptr},
    {"attribute text to the end", "(* open\nmodule m(); endmodule\n", 1, nullptr},
};

TEST_F(Robust, BadInputFailsWithTheGateClosed) {
  close_gate_fatal();
  for (const auto& c : kBadInput) {
    Result r = parse(c.text);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    velk_veriloga_release();
  }
}

TEST_F(RobustDeathTest, BadInputReportsFileAndLine) {
  uncaptured();
  for (const auto& c : kBadInput) {
    if (c.message == nullptr) continue;
    EXPECT_EXIT(parse(c.text), testing::ExitedWithCode(1),
                exactly(std::string("[fatal..] ") + c.message))
        << c.name;
  }
  EXPECT_EXIT(parse("discipline d\n  potential Voltage;\nenddiscipline\n"),
              testing::ExitedWithCode(1),
              exactly("[fatal..] [top.va:2:13]: at 'Voltage':\n"
                      "[fatal..] can't find nature definition\n"));
}

// A second declaration of one name is reported by the list that refuses it; with the fatal gate
// closed it stops the parse as every other error does.
TEST_F(Robust, DuplicatesFailTheParseWithTheGateClosed) {
  const char* cases[] = {
      "module m(); endmodule module m(); endmodule",
      "module m(a, a); endmodule",
      "module m(); real x; integer x; endmodule",
      "module m(); branch (GND) b, b; endmodule",
      "module m(); real x; aliasparam y = x; aliasparam y = x; endmodule",
      "module m(); analog function real f; input u; input u; begin f = u; end endfunction "
      "endmodule",
      "module m(); analog begin real t, t; end endmodule",
      "module r(p); parameter real v = 1; endmodule "
      "module m(); r #(.v(1)) x (a); r #(.v(2)) x (b); endmodule",
      "module r(p); parameter real v = 1; endmodule module m(); r #(.v(1), .v(2)) x (a); endmodule",
      "nature A access = X; endnature nature B access = X; endnature",
      "nature A access = X; endnature discipline d potential A; enddiscipline "
      "discipline d potential A; enddiscipline",
  };
  close_gate_fatal();
  for (const char* text : cases) {
    EXPECT_EQ(parse(text).status, 1) << text;
    velk_veriloga_release();
  }
  EXPECT_EQ(parse("module m(); endmodule module n(); endmodule").status, 0);
}

TEST_F(RobustDeathTest, DuplicateMessage) {
  uncaptured();
  EXPECT_EXIT(parse("module m(); real x; integer x; endmodule"), testing::ExitedWithCode(1),
              exactly("[fatal..] module=[m] variable=[x] already defined\n"));
}

// Deep trees come from long flat expressions too; nothing walks them recursively.
TEST_F(Robust, LongExpressions) {
  std::string sum = "1";
  for (int i = 0; i < 100000; ++i) sum += "+1";
  ASSERT_EQ(parse("module m(); real x;\nanalog x = " + sum + ";\nendmodule\n").status, 0);
  EXPECT_EQ(velk_slist_length(module("m")->_assignment), 1);
}

// A parse starts from a clean state: the type of an untyped parameter, the module, the open
// scopes and waiting attributes, the scanner's mode and column are not those that an earlier
// parse (finished or failed) left.
TEST_F(Robust, EveryParseStartsClean) {
  const std::string second = "module b(); parameter w = 2; real y; endmodule\n";
  ASSERT_EQ(parse(second).status, 0);
  p_variableprototype fresh = in_order<s_variableprototype>(module("b")->_variable)[0];
  const int type = fresh->_type, line = fresh->_lexval->_l, column = fresh->_lexval->_c;
  EXPECT_EQ(type, velke_real);
  velk_veriloga_release();

  close_gate_fatal();
  const char* firsts[] = {
      "module a(); integer k; endmodule\n",
      "module a(p); integer k;\n analog begin : blk integer j; (* x = \"1\", y = \"2\"",
      "module a(p); integer k; (* free",
      "module a(p); integer k; analog function integer f; input u; begin f = u + 1",
  };
  for (const char* first : firsts) {
    parse(first);
    ASSERT_EQ(parse(second).status, 0) << first;
    p_variableprototype w = in_order<s_variableprototype>(module("b")->_variable)[0];
    EXPECT_EQ(w->_type, type) << first;
    EXPECT_EQ(w->_lexval->_l, line) << first;
    EXPECT_EQ(w->_lexval->_c, column) << first;
    EXPECT_EQ(w->_attribute, nullptr) << first;
    EXPECT_EQ(reinterpret_cast<p_variableprototype>(module("b")->_variable->data)->_block,
              reinterpret_cast<p_block>(module("b")))
        << first;
    velk_veriloga_release();
  }
}

// The parser's trace goes to the standard error stream while the switch is on.
TEST_F(Robust, Trace) {
  velk_veriloga_setint_yydebug(1);
  Result r = parse("module m(); endmodule");
  velk_veriloga_setint_yydebug(0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.rfind("Starting parse\nEntering state 0\n", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("Reading a token: Next token is token tk_module ()\n"), std::string::npos);
  EXPECT_NE(r.err.find("Now at end of input.\n"), std::string::npos);
}

}  // namespace
