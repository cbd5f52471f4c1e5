// The preprocessed text of source snippets: conditionals, macros with and without arguments,
// eager expansion, the grammar's macro messages, comments, strings, continuations.
#include "pp_test.h"

namespace {

using pp_test::Preprocessor;
using pp_test::Result;

// One row of a test table. The text and messages are compared whole, so each blank and line feed
// in them counts; name is printed when a check fails.
struct Snippet {
  const char* name;
  const char* source;
  const char* text;      // the preprocessed text
  int errors;            // macro errors counted
  const char* messages;  // what the info channel wrote
};

class Grammar : public Preprocessor {
protected:
  // Runs the rows one after another with EXPECT checks, so a failing row does not hide the ones
  // after it. Status 0 is required even where macro errors are counted, because those errors do
  // not stop the parse. The rows define the same names again and again and rely on each run
  // starting with an empty macro table. The err channel is not compared: the row on eager
  // expansion redefines A, which puts a warning there.
  void expect(const Snippet* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const Snippet& c = cases[i];
      Result r = run_text(c.source);
      EXPECT_EQ(r.status, 0) << c.name;
      EXPECT_EQ(r.text, c.text) << c.name;
      EXPECT_EQ(r.errors, c.errors) << c.name;
      EXPECT_EQ(r.out, c.messages) << c.name;
    }
  }
};

TEST_F(Grammar, NestedConditionals) {
  const Snippet cases[] = {
      {"taken without else keeps the branch, drops the endif marker",
       "`define A\n`ifdef A\nx\n`endif\ny\n", "\n\nx\n\ny\n", 0, ""},
      {"not taken without else leaves the endif marker",
       "`ifdef A\nx\n`endif\ny\n", "# 4 \"top.va\"\ny\n", 0, ""},
      {"taken with else ends with the endif marker",
       "`define A\n`ifdef A\nx\n`else\ny\n`endif\nz\n", "\n\nx\n# 7 \"top.va\"\nz\n", 0, ""},
      {"ifndef of an undefined name takes its first branch",
       "`ifndef A\nx\n`else\ny\n`endif\n", "\nx\n# 6 \"top.va\"\n", 0, ""},
      {"inner else taken inside an outer branch taken",
       "`define A\n`ifdef A\n`ifdef B\nx\n`else\ny\n`endif\n`endif\nz\n",
       "\n\n# 6 \"top.va\"\ny\n\n\nz\n", 0, ""},
      {"a conditional in skipped text is skipped whatever its condition",
       "`define B\n`ifdef A\n`ifdef B\nx\n`else\ny\n`endif\nw\n`endif\nz\n",
       "\n# 10 \"top.va\"\nz\n", 0, ""},
      {"an ifndef in skipped text skips both its branches",
       "`ifdef A\n`ifndef B\nx\n`else\ny\n`endif\n`else\nq\n`endif\n",
       "# 8 \"top.va\"\nq\n\n", 0, ""},
      {"a define in skipped text leaves the macro table unchanged",
       "`ifdef A\n`define B\n`endif\n`ifdef B\nyes\n`endif\n",
       "# 4 \"top.va\"\n# 7 \"top.va\"\n", 0, ""},
      {"undef makes ifdef false and ifndef true",
       "`define A\n`undef A\n`ifdef A\nx\n`endif\n`ifndef A\ny\n`endif\n",
       "\n\n# 6 \"top.va\"\n\ny\n\n", 0, ""},
      {"blanks before a directive and comments after it",
       "  `ifdef A // why\nx\n  `else /* two\nlines */\ny\n`endif\n",
       "# 4 \"top.va\"\n\ny\n\n", 0, ""},
  };
  // The division gives the number of rows, so a new row needs no count changed. It works because
  // cases is an array here; inside expect() it is a pointer and its length is lost.
  expect(cases, sizeof cases / sizeof *cases);
}

// Each use of a defined macro puts one blank before its expansion, and nested uses add up. In
// z=`G(`F(1),2) the argument `F(1) becomes a blank and [1], then G adds its own blank, which gives
// two blanks before [1]-2. A name removed by undef gives its bare name without that blank, and no
// message.
TEST_F(Grammar, MacroExpansion) {
  const Snippet cases[] = {
      {"a use writes a blank, then the expansion's own blank", "`define A 1\nx = `A;\n",
       "\nx =  1;\n", 0, ""},
      {"arguments replace parameters", "`define F(a,b) a+b\ny=`F(1,2);\n", "\ny= 1+2;\n", 0,
       ""},
      {"a blank after the comma belongs to the second argument",
       "`define F(a,b) a+b\ny=`F(1, 2);\n", "\ny= 1+ 2;\n", 0, ""},
      {"a parameter used twice takes its argument twice", "`define SQ(x) x*x\ny=`SQ(a+1);\n",
       "\ny= a+1*a+1;\n", 0, ""},
      {"macros with arguments expand inside arguments",
       "`define F(a) [a]\n`define G(x,y) x-y\nz=`G(`F(1),2);\n", "\n\nz=  [1]-2;\n", 0, ""},
      {"commas inside parentheses belong to the argument", "`define F(a,b) b\nx=`F((1,2),3);\n",
       "\nx= 3;\n", 0, ""},
      {"expansion is eager: the body keeps the value of the moment",
       "`define A 1\n`define B `A+1\n`define A 2\nb=`B;\n", "\n\n\nb=  1+1;\n", 0, ""},
      {"expanded pieces are never taken for parameters",
       "`define X x\n`define F(x) `X+x\nf=`F(2);\n", "\n\nf=  x+2;\n", 0, ""},
      {"an empty parameter list, used bare or with ()", "`define N() n\na=`N;b=`N();\n",
       "\na= n;b= n;\n", 0, ""},
      {"a macro without parameters keeps the parenthesised text", "`define A 1\nx=`A(2);\n",
       "\nx= 1(2);\n", 0, ""},
      {"an undefined macro gives its bare name", "`define A 1\n`undef A\nx=`A;\n", "\n\nx=A;\n",
       0, ""},
      {"blanks between name and parenthesis are dropped", "`define F(a) <a>\nx=`F  (1);\n",
       "\nx= <1>;\n", 0, ""},
      {"parameters need no commas", "`define F(a b) b.a\nx=`F(1,2);\n", "\nx= 2.1;\n", 0, ""},
      {"a name given twice takes both arguments", "`define F(a,a) [a]\nx=`F(1,2);\n",
       "\nx= [12];\n", 0, ""},
      {"a continued define is one logical line",
       "`define A 1 \\\n+2\nx=`A;\n", "\n\nx= 1 +2;\n", 0, ""},
      {"blanks before the end of a body are dropped", "`define A 1  \nx=`A;\n", "\nx= 1;\n", 0,
       ""},
      {"a define on the last line needs no line feed", "x\n`define A 1", "x\n", 0, ""},
  };
  expect(cases, sizeof cases / sizeof *cases);
}

// A wrong argument count is counted and reported, yet the body is still written. A parameter
// without an argument keeps its own name, so `F(1) with the body a+b gives 1+b; surplus arguments
// are dropped. A name that was never defined gives no text and an error, unlike one removed by
// undef, which gives its name silently.
TEST_F(Grammar, MacroMessages) {
  const Snippet cases[] = {
      {"one argument for two", "`define F(a,b) a+b\ny=`F(1);\n", "\ny= 1+b;\n", 1,
       "[info...] [top.va:2]: macro `F has one argument [2 expected]\n"},
      {"too many", "`define F(a) a\ny=`F(1,2);\n", "\ny= 1;\n", 1,
       "[info...] [top.va:2]: macro `F has too many (2) arguments\n"},
      {"too few", "`define F(a,b,c) c\ny=`F(1,2);\n", "\ny= c;\n", 1,
       "[info...] [top.va:2]: macro `F has too few (2) arguments\n"},
      {"no parentheses for parameters", "`define F(a) a\nx=`F;\n", "\nx= a;\n", 1,
       "[info...] [top.va:2]: macro `F has no argument [1 expected]\n"},
      {"empty parentheses for parameters", "`define F(a) a\nx=`F();\n", "\nx= a;\n", 1,
       "[info...] [top.va:2]: macro `F has no argument [1 expected]\n"},
      {"a tab before the parenthesis is no call", "`define F(a) a\nx=`F\t(1);\n",
       "\nx= a\t(1);\n", 1, "[info...] [top.va:2]: macro `F has no argument [1 expected]\n"},
      {"arguments for an empty parameter list", "`define N() n\nc=`N (x);\n", "\nc= n;\n", 1,
       "[info...] [top.va:2]: arguments given to macro `N\n"},
      {"a name without record", "x=`NOPE;\n", "x=;\n", 1,
       "[info...] [top.va:1]: macro `NOPE is undefined\n"},
      {"a define after other text is a use of a macro named define", "x `define A\n", "x  A\n",
       1, "[info...] [top.va:1]: macro `define is undefined\n"},
      {"messages name the line where a continued line began",
       "`define F(a) a\nx = 1 + \\\n`F;\n", "\nx = 1 +  a;\n\n", 1,
       "[info...] [top.va:2]: macro `F has no argument [1 expected]\n"},
  };
  expect(cases, sizeof cases / sizeof *cases);
}

TEST_F(Grammar, OrdinaryText) {
  const Snippet cases[] = {
      {"comments leave their line feeds", "a /* 1\n2\n3 */ b // c\nd\n", "a \n\n b \nd\n", 0,
       ""},
      {"strings are kept whole, back-quotes and all", "s = \"`A \\\" x\";\n",
       "s = \"`A \\\" x\";\n", 0, ""},
      {"a continuation owes its line feed to the end of the line", "a \\\nb\nc\n",
       "a b\n\nc\n", 0, ""},
      {"CR LF ends a line as LF does", "a\r\nb\r\n", "a\nb\n", 0, ""},
      {"a port access is written in full", "I(<b>) <+ 1;\n", "I(b,b) <+ 1;\n", 0, ""},
      {"not inside a define body", "`define X I(<b>)\n`X\n", "\n I(<b>)\n", 0, ""},
      {"a line marker in the input is dropped", "# 12 \"f.va\" \nx\n", "x\n", 0, ""},
      {"without a blank before its line end it is text", "# 12 \"f.va\"\nx\n",
       "# 12 \"f.va\"\nx\n", 0, ""},
  };
  expect(cases, sizeof cases / sizeof *cases);
}

// Tests the macro table and argument matching with 500 entries each. Names such as p1, p10 and
// p100 share beginnings, so parameters have to match as whole names.
TEST_F(Grammar, ManyMacrosAndManyParameters) {
  std::string source, params, args;
  for (int i = 0; i < 500; ++i) {
    source += "`define M" + std::to_string(i) + " " + std::to_string(i) + "\n";
    // The parentheses around the right side make it a std::string first; without them the code
    // would add two character pointers, which does not compile.
    params += (i > 0 ? "," : "") + ("p" + std::to_string(i));
    args += (i > 0 ? "," : "") + std::to_string(i);
  }
  source += "`define M7 seven\n`undef M8\n`define P(" + params + ") p499-p0\n";
  source += "y=`M7 `M8 `M499 `P(" + args + ");\n";
  Result r = run_text(source);
  // The 503 line feeds are the 500 defines plus the second define of M7, the undef of M8 and the
  // define of P. P then picks its last and first arguments, 499 and 0.
  EXPECT_EQ(r.text, std::string(503, '\n') + "y= seven M8  499  499-0;\n");
  EXPECT_EQ(r.errors, 0);
}

// Four directives leave four line feeds. The second define warns because A still has a value; the
// third comes after the undef and is silent, so err holds exactly one warning.
TEST_F(Grammar, RedefinitionWarnsOnceAndReplaces) {
  Result r = run_text("`define A 1\n`define A 2\n`undef A\n`define A 3\nx=`A;\n");
  EXPECT_EQ(r.text, "\n\n\n\nx= 3;\n");
  EXPECT_EQ(r.err, "[warning] pragma redefined ... 'A'\n");
}

// The macro table of the caller's main record keeps what the run defined.
TEST_F(Grammar, TheTableOutlivesTheRun) {
  write("top.va", "`define F(a, b) a b\n");
  FILE* input = std::fopen("top.va", "r");
  // The records are built by hand so that the test still holds the macro table after the parse.
  // Both are locals of the test and have to outlive the parse and the release below.
  s_preprocessor top = {nullptr, const_cast<char*>("top.va"), input, 1, 1, nullptr, nullptr};
  s_preprocessor_main main = {&top, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  // The list starts with one null entry before the parse. The test frees this list itself, after
  // velk_preprocessor_release().
  velk_slist_push(&main.skipp_text, nullptr);
  // The main record and the input file are both handed over before the parser is called, since
  // preprocessorparse() takes no arguments.
  velk_preprocessor_valueto_main(&main);
  velk_preprocessor_setfile_input(input);
  ASSERT_EQ(preprocessorparse(), 0);
  p_preprocessor_pragma_define f = velk_preprocessor_pragma_define_exists(const_cast<char*>("F"));
  ASSERT_NE(f, nullptr);
  // Both lists run from last to first: for the parameters (a, b) entry 0 is b, and the body a b is
  // stored as b, blank, a.
  EXPECT_EQ(velk_slist_length(f->arg), 2);
  EXPECT_STREQ(static_cast<const char*>(velk_slist_nth_data(f->arg, 0)), "b");
  // The length is asserted, not just expected, because piece() is called for 0, 1 and 2 and its
  // results are dereferenced.
  ASSERT_EQ(velk_slist_length(f->text), 3);
  auto piece = [&](int n) {
    return static_cast<p_preprocessor_text>(velk_slist_nth_data(f->text, n));
  };
  EXPECT_EQ(piece(0)->_isarg, 1);  // b
  EXPECT_EQ(piece(1)->_isarg, 0);  // the blank
  EXPECT_EQ(piece(2)->_isarg, 1);  // a
  // The checks on f come before this call, which empties the table; f must not be used after it.
  velk_preprocessor_release();
  EXPECT_EQ(main.Defined, nullptr);
  velk_slist_free(main.skipp_text);
  std::fclose(input);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the child processes
// are started early. That is why these tests have a fixture of their own.
class GrammarDeathTest : public Preprocessor {};

// There is no error recovery: a syntax error is fatal, with the plain "syntax error" and the
// pending message.
TEST_F(GrammarDeathTest, SyntaxErrorsAreFatal) {
  struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"`define 1x\n", "[fatal..] [top.va:1]:syntax error: at character 1x\n - unknown error\n"},
      {"x\n`endif\n", "[fatal..] [top.va:2]:syntax error: (unknown)\n"},
      {"a\n`else\n", "[fatal..] [top.va:2]:syntax error: (unknown)\n"},
      {"`define F(a) a\n`F(1\\\n)\n", "[fatal..] [top.va:2]:syntax error: (unknown)\n"},
  };
  // EXPECT_EXIT matches what the child process writes to standard error, so the capture of the
  // fixture has to be off before the first case.
  uncaptured();
  for (const auto& c : cases) {
    // The run happens in a child process, so the exit ends that child and the loop goes on with
    // the next case.
    EXPECT_EXIT(run_text(c.source), testing::ExitedWithCode(1), pp_test::exactly(c.message))
        << c.source;
  }
}

// With the gate closed the same kind of error comes back as status 1 instead of ending the
// process. The text is empty although x stood before the error, and err stays silent.
TEST_F(Grammar, WithTheFatalGateClosedASyntaxErrorReturnsOne) {
  close_gate_fatal();
  Result r = run_text("x\n`else\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.err, "");
}

// Parsers generated by Bison return 1 for a syntax error and 2 when the stack cannot grow. The
// 12000 parentheses are balanced, so depth is the reason for the failure, and the number has to
// stay above the parser's depth limit.
TEST_F(Grammar, TooDeepAParseStackReturnsTwo) {
  close_gate_fatal();
  std::string source = "`define F(a) a\nx=`F(";
  source += std::string(12000, '(') + std::string(12000, ')') + ");\n";
  EXPECT_EQ(run_text(source).status, 2);
}

}  // namespace
