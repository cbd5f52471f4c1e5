// The scanner on its own: token codes (fixed numbers), token texts and positions, line markers,
// attributes in their list and free forms, and what it does with input it does not expect.
#include "va_test.h"

#include <cstdio>

namespace {

using va_test::exactly;
using va_test::Parser;

// The token codes as the grammar numbers them.
enum : int {
  tk_else = 259, tk_endmodule, tk_and, tk_endattribute, tk_inout, tk_aliasparam, tk_while,
  tk_domain, tk_integer, tk_from, tk_aliasparameter, tk_analog, tk_or, tk_inf, tk_end, tk_flow,
  tk_case, tk_potential, tk_parameter, tk_default, tk_op_shr, tk_exclude, tk_char,
  tk_beginattribute, tk_real, tk_output, tk_endfunction, tk_ident, tk_for, tk_ground, tk_op_shl,
  tk_endcase, tk_if, tk_number, tk_discipline, tk_enddiscipline, tk_endnature, tk_string,
  tk_branch, tk_dollar_ident, tk_bitwise_equr, tk_input, tk_anytext, tk_module, tk_anystring,
  tk_begin, tk_nature, tk_function
};

// One token: its code and, for the named tokens, the text, line and column of its lexval.
struct Token {
  int code;
  std::string text;
  int line = 0;
  int column = 0;
  bool operator==(const Token& o) const {
    return code == o.code && text == o.text && (line == 0 || o.line == 0 || line == o.line) &&
           (column == 0 || o.column == 0 || column == o.column);
  }
};

std::ostream& operator<<(std::ostream& out, const Token& t) {
  return out << "{" << t.code << " '" << t.text << "' " << t.line << ":" << t.column << "}";
}

class Scanner : public Parser {
protected:
  // The tokens of text, up to the end (code 0, not listed).
  std::vector<Token> lex(const std::string& text) {
    FILE* input = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), input);
    std::rewind(input);
    velk_velkmain_valueto_curfilename(root_, "top.va");
    velk_velkmain_valueto_curline(root_, 1);
    velk_velkmain_valueto_fpos(root_, 0);
    verilogalex_destroy();
    velk_veriloga_setfile_input(input);
    std::vector<Token> tokens;
    for (int code = verilogalex(); code != 0 && tokens.size() < 1000; code = verilogalex()) {
      Token token{code, ""};
      if (code >= 258) {
        p_lexval value = reinterpret_cast<p_lexval>(verilogalval);
        token = Token{code, value->_string, value->_l, value->_c};
      }
      tokens.push_back(token);
    }
    verilogalex_destroy();
    std::fclose(input);
    return tokens;
  }
  static Token t(int code, const std::string& text = "", int line = 0, int column = 0) {
    return Token{code, text, line, column};
  }
};

TEST_F(Scanner, KeywordsHaveTheirFixedCodes) {
  const struct {
    const char* text;
    int code;
  } keywords[] = {
      {"parameter", 277}, {"aliasparameter", 269}, {"aliasparam", 264}, {"module", 302},
      {"endmodule", 260}, {"function", 306}, {"endfunction", 285}, {"discipline", 293},
      {"potential", 276}, {"flow", 274}, {"domain", 266}, {"ground", 288},
      {"enddiscipline", 294}, {"nature", 305}, {"endnature", 295}, {"input", 300},
      {"output", 284}, {"inout", 263}, {"branch", 297}, {"analog", 270}, {"begin", 304},
      {"end", 273}, {"if", 291}, {"while", 265}, {"case", 275}, {"endcase", 290},
      {"default", 278}, {"for", 287}, {"else", 259}, {"integer", 267}, {"real", 283},
      {"string", 296}, {"from", 268}, {"exclude", 280}, {"inf", 272}, {"INF", 272},
      {">>", 279}, {"<<", 289}, {"&&", 261}, {"||", 271}, {"^~", 299}, {"name", 286},
  };
  for (const auto& k : keywords) {
    EXPECT_EQ(lex(k.text), (std::vector<Token>{t(k.code, k.text, 1, 1)})) << k.text;
  }
}

TEST_F(Scanner, NamesNumbersAndOperators) {
  const struct {
    const char* text;
    std::vector<Token> tokens;
  } cases[] = {
      {"modulex Inf end1", {t(tk_ident, "modulex"), t(tk_ident, "Inf"), t(tk_ident, "end1")}},
      {"007 0x1F 08", {t(tk_integer, "007"), t(tk_integer, "0x1F"), t(tk_integer, "08")}},
      {"0x", {t(tk_integer, "0"), t(tk_ident, "x")}},
      {"1.5e-3k", {t(tk_number, "1.5e-3"), t(tk_ident, "k")}},
      {"1e3.5", {t(tk_number, "1e3"), t(tk_number, ".5")}},
      {"1e 5. .5 1E+2", {t(tk_integer, "1"), t(tk_ident, "e"), t(tk_number, "5."),
                         t(tk_number, ".5"), t(tk_number, "1E+2")}},
      {"a.b", {t(tk_ident, "a"), t('.'), t(tk_ident, "b")}},
      {"$strobe $1", {t(tk_dollar_ident, "$strobe"), t('$'), t(tk_integer, "1")}},
      {"<= <+ == ~^ **", {t('<'), t('='), t('<'), t('+'), t('='), t('='), t('~'), t('^'),
                          t('*'), t('*')}},
      {"/* x */", {t('/'), t('*'), t(tk_ident, "x"), t('*'), t('/')}},
      {"'ab' -2", {t(tk_char, "ab"), t('-'), t(tk_integer, "2")}},
      {"a\rb", {t(tk_ident, "a"), t('\r'), t(tk_ident, "b")}},
      {"\"a\\\"b\" \"c\\\"", {t(tk_anystring, "a\\\"b"), t(tk_anystring, "c\\")}},
  };
  for (const auto& c : cases) EXPECT_EQ(lex(c.text), c.tokens) << c.text;
}

TEST_F(Scanner, Positions) {
  // a stripped token takes the column of its closing quote, an ordinary one its first
  EXPECT_EQ(lex("    \"abc\""), (std::vector<Token>{t(tk_anystring, "abc", 1, 9)}));
  EXPECT_EQ(lex("    abc"), (std::vector<Token>{t(tk_ident, "abc", 1, 5)}));
  // line feeds and CR-LF advance the line; one inside a string does not
  EXPECT_EQ(lex("a\r\n  b\n\"x\ny\" c"),
            (std::vector<Token>{t(tk_ident, "a", 1, 1), t(tk_ident, "b", 2, 3),
                                t(tk_anystring, "x\ny", 3, 5), t(tk_ident, "c", 3, 7)}));
}

TEST_F(Scanner, LineMarkersSetFileAndLine) {
  std::vector<Token> tokens = lex("a\n# 12 \"inc.va\"\nb\nc # 3 \"x\"");
  EXPECT_EQ(tokens, (std::vector<Token>{t(tk_ident, "a", 1, 1), t(tk_ident, "b", 12, 1),
                                        t(tk_ident, "c", 13, 1), t('#'), t(tk_integer, "3"),
                                        t(tk_anystring, "x")}));
  EXPECT_STREQ(root_->_curfilename, "inc.va");
  // the lexvals keep the file they were read in
  lex("x\n# 2 \"other.va\"\ny");
  EXPECT_STREQ(reinterpret_cast<p_lexval>(verilogalval)->_f, "other.va");
}

TEST_F(Scanner, Attributes) {
  const struct {
    const char* text;
    std::vector<Token> tokens;
  } cases[] = {
      {"(* desc = \"x\", units = \"V\" *)",
       {t(tk_beginattribute, "(* "), t(tk_ident, "desc"), t('='), t(tk_anystring, "x"),
        t(tk_ident, "units"), t('='), t(tk_anystring, "V"), t(tk_endattribute, " *)")}},
      {"(*desc?=?\"x\"?b.c:d=\"y\"*)",
       {t(tk_beginattribute, "(*"), t(tk_ident, "desc"), t('='), t(tk_anystring, "x"),
        t(tk_ident, "b.c:d"), t('='), t(tk_anystring, "y"), t(tk_endattribute, "*)")}},
      // a free text advances the column by its first character only
      {"(* a b *) x",
       {t(tk_beginattribute, "(* "), t(tk_anytext, "a b", 1, 4), t(tk_ident, "x", 1, 6)}},
      {"(*a b**)", {t(tk_beginattribute, "(*"), t(tk_anytext, "a b*", 1, 3)}},
      {"(* n = 5 *)", {t(tk_beginattribute, "(* "), t(tk_anytext, "n = 5")}},
      {"(**)", {t(tk_beginattribute, "(*"), t(tk_endattribute, "*)")}},
      {"(* a = \"x\",",
       {t(tk_beginattribute, "(* "), t(tk_ident, "a"), t('='), t(tk_anystring, "x")}},
  };
  for (const auto& c : cases) EXPECT_EQ(lex(c.text), c.tokens) << c.text;
}

// The free text of an attribute has no fixed size: a long one comes whole.
TEST_F(Scanner, LongFreeAttributeGrows) {
  std::string body(5000, 'w');
  body[2500] = ' ';
  std::vector<Token> tokens = lex("(* " + body + " *) x");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1].code, tk_anytext);
  EXPECT_TRUE(tokens[1].text == body) << tokens[1].text.size();
  EXPECT_EQ(tokens[2], t(tk_ident, "x"));
}

// A NUL byte is a token no rule accepts; it never reads as the end of the input.
TEST_F(Scanner, NulIsNoEndOfInput) {
  for (const std::string& text : {std::string("a\0b", 3), std::string("\"a\0\" b", 6),
                                 std::string("(* a\0 *) b", 10)}) {
    std::vector<Token> tokens = lex(text);
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens.back(), t(tk_ident, "b"));
    bool invalid = false;
    for (const Token& token : tokens) invalid = invalid || token.code > tk_function;
    EXPECT_TRUE(invalid);
  }
}

TEST_F(Scanner, PositionsOnTheDebugChannel) {
  velk_velkmain_valueto_dbg_vla(root_, velke_yes);
  testing::internal::CaptureStdout();
  lex("module \"ab\"");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[dbg_vla] top.va:1:1-6 read token 'module'\n"
            "[dbg_vla] top.va:1:7-7 read token ' '\n"
            "[dbg_vla] top.va:1:8-11 read token '\"ab\"'\n");
}

// With the fatal gate closed the scanner goes on: an unexpected character is dropped, and the
// end of the input inside a free attribute text is the end.
TEST_F(Scanner, GateClosedGoesOn) {
  close_gate_fatal();
  EXPECT_EQ(lex("# 4 x \"f\"\ny"), (std::vector<Token>{t(tk_ident, "y", 4, 1)}));
  EXPECT_EQ(lex("(* a = \"x\" 5*)"),
            (std::vector<Token>{t(tk_beginattribute, "(* "), t(tk_ident, "a"), t('='),
                                t(tk_anystring, "x")}));
  EXPECT_EQ(lex("(* open"), (std::vector<Token>{t(tk_beginattribute, "(* ")}));
}

using ScannerDeathTest = Scanner;

TEST_F(ScannerDeathTest, FatalMessages) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"# 4 x", "[fatal..] [top.va:4]: inside pragma declaration unexpected character at [x]\n"},
      {"# 99999999999 \"f\"", "[fatal..] 99999999999: strtoint conversion failed\n"},
      {"(* a = \"x\" 5*)", "[fatal..] [top.va:1]: inside Verilog-ams attribute declaration "
                           "unexpected character at [5]\n"},
      {"\n(* open\n text",
       "[fatal..] [top.va:2]: inside Verilog-ams EOF found in attribute declaration [open\n "
       "text]\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(lex(c.text), testing::ExitedWithCode(1), exactly(c.message)) << c.text;
  }
}

}  // namespace
