// Robustness of the preprocessor: a malformed directive costs its own line only, macros that
// refer to themselves or grow without end stop with a message, and runs leave no state behind.
#include "pp_test.h"

namespace {

using pp_test::Preprocessor;
using pp_test::Result;

class MalformedDirective : public Preprocessor {};

// Each bad line is one error token with one message; the text around it keeps its lines.
TEST_F(MalformedDirective, CostsOneLineAndOneMessage) {
  Result r = run_text(
      "a\n"
      "`include foo.va\n"
      "b\n"
      "`ifdef A\n"
      "`else junk\n"
      "c\n"
      "`endif\n"
      "d\n"
      "`undef A B\n"
      "e\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.text, "a\n\nb\n# 6 \"top.va\"\nc\n\nd\n\ne\n");
  EXPECT_EQ(r.errors, 3);
  EXPECT_EQ(r.out,
            "[info...] [top.va:2]: macro at character foo.va\n - unknown error badly formed\n"
            "[info...] [top.va:5]: macro at character junk\n - unknown error badly formed\n"
            "[info...] [top.va:9]: macro at character B\n - unknown error badly formed\n");
}

// After a bad line in an included file the including file is read as usual, and its line
// numbers still agree with the source.
TEST_F(MalformedDirective, InAnIncludedFileLeavesTheIncluderAlone) {
  write("lib/bad.vams", "`include <>\n`define OK 1\n");
  Result r = run_text("`include \"bad.vams\"\n`OK\n`ifdef OK\ny\n`endif\n", {"lib"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.text, "# 1 \"bad.vams\"\n\n\n\n# 2 \"top.va\"\n 1\n\ny\n\n");
}

class SelfReference : public Preprocessor {};

TEST_F(SelfReference, ExpandsOnceAndStops) {
  struct {
    const char* source;
    const char* text;
    int errors;
  } cases[] = {
      {"`define A `A\nx=`A;\n", "\nx= ;\n", 1},
      {"`define A 1\n`define A `A+1\n`define A `A*2\nx=`A;\n", "\n\n\nx=   1+1*2;\n", 0},
      {"`define F(a) (a)\nx=`F(`F(`F(1)));\n", "\nx= ( ( (1)));\n", 0},
      {"`define F(a) `F(a)\nx=`F(1);\n", "\nx= (1);\n", 1},
  };
  for (const auto& c : cases) {
    Result r = run_text(c.source);
    EXPECT_EQ(r.status, 0) << c.source;
    EXPECT_EQ(r.text, c.text) << c.source;
    EXPECT_EQ(r.errors, c.errors) << c.source;
  }
}

// How often text occurs in where.
size_t occurrences(const std::string& where, const std::string& text) {
  size_t count = 0;
  for (size_t at = where.find(text); at != std::string::npos; at = where.find(text, at + 1)) {
    ++count;
  }
  return count;
}

// A chain of macros that each use the one before twice doubles the text with every link, a
// macro that uses its parameter many times multiplies a long argument. One expansion is bounded,
// and so is what a whole run may make beyond its input; either is reported once, and the text
// stays small however many uses are refused.
TEST_F(SelfReference, GrowingExpansionsStopAtTheBoundWithOneReport) {
  std::string chain = "`define A0 x\n";
  for (int k = 1; k <= 30; ++k) {
    chain += "`define A" + std::to_string(k) + " `A" + std::to_string(k - 1) + " `A" +
             std::to_string(k - 1) + "\n";
  }
  for (int use = 0; use < 1000; ++use) chain += "y=`A30;\n";
  std::string many = "`define M(a)";
  for (int i = 0; i < 64; ++i) many += " a";
  std::string argument;  // 40000 pieces, which the run's allowance grows with
  for (int i = 0; i < 20000; ++i) argument += "x ";
  for (int use = 0; use < 3; ++use) many += "\ny=`M(" + argument + ");";
  many += "\n";
  struct {
    const char* name;
    std::string source;
    const char* message;
  } cases[] = {
      {"a chain passes what the run may make", chain,
       ": the expansions of the text make more than "},
      {"one use passes the bound of one expansion", many,
       " expands to more than 2097152 pieces\n"},
  };
  for (const auto& c : cases) {
    Result r = run_text(c.source);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.errors, 1) << c.name;
    EXPECT_EQ(occurrences(r.out, c.message), 1u) << c.name;
    EXPECT_EQ(occurrences(r.out, "[info...]"), 1u) << c.name;
    EXPECT_LT(r.text.size(), 8u << 20) << c.name;
  }
}

// Many small expansions are no hostile input: however many pieces they make in all, each is
// made and the text is whole.
TEST_F(SelfReference, ManySmallExpansionsAreAllMade) {
  std::string body;
  for (int i = 0; i < 15; ++i) body += "p" + std::to_string(i) + " ";
  body += "q";
  std::string source = "`define R " + body + "\n", text = "\n";
  for (int line = 0; line < 70000; ++line) {  // some 2.2 million pieces
    source += "x = `R;\n";
    text += "x =  " + body + ";\n";
  }
  Result r = run_text(source);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.text == text);
}

class Runs : public Preprocessor {};

TEST_F(Runs, TwoRunsInOneProcessGiveTheSameResult) {
  write("lib/a.vams", "`define A(x) [x]\na\n");
  const std::string source = "`include \"a.vams\"\n`ifdef B\n`A(1)\n`else\n`A(2)\n`endif\n";
  Result first = run_text(source, {"lib"});
  Result second = run_text(source, {"lib"});
  EXPECT_EQ(first.text, "# 1 \"a.vams\"\n\na\n\n# 2 \"top.va\"\n# 5 \"top.va\"\n [2]\n\n");
  EXPECT_EQ(second.text, first.text);
  EXPECT_EQ(second.out + second.err, first.out + first.err);
}

// Runs that stop inside an included file, inside a define and inside a conditional leave the
// scanner and the grammar idle: the next run reads as if it were the first.
TEST_F(Runs, AFailedRunLeavesNothingBehind) {
  write("lib/broken.vams", "`ifdef X\n`define D 1 /* open\n");
  write("lib/open.vams", "`ifndef X\n`define F(a, b\n");
  close_gate_fatal();
  const std::string good = "`define B 2\nx=`B;\n`ifdef B\ny\n`endif\n";
  Result fresh = run_text(good);
  for (const char* failing : {"`include \"broken.vams\"\n", "`include \"open.vams\"\n",
                              "`define G(a) a\n`G(1\n", "`ifndef Q\n`define Z 1 \"x\n"}) {
    EXPECT_NE(run_text(failing, {"lib"}).status, 0) << failing;
    Result again = run_text(good);
    EXPECT_EQ(again.status, 0) << failing;
    EXPECT_EQ(again.text, fresh.text) << failing;
    EXPECT_EQ(again.errors, 0) << failing;
  }
}

}  // namespace
