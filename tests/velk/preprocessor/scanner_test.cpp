// The scanner's tokens and their values, read without the grammar: the choice between the kinds
// of macro use, directives at a line start only, comments, port accesses, line markers, and the
// line feed that a malformed directive gives back.
#include "pp_test.h"

#include <utility>

namespace {

using pp_test::Preprocessor;

using Token = std::pair<int, std::string>;

// Token numbers of the scanner.
enum {
  PRAGMA_NAME = 258, IDENT, STRING, NOT_IDENT, ARG, ARG_NULL, SUBSTITUTOR_NOARG,
  SUBSTITUTOR_NULLARG, SUBSTITUTOR_NULLARG_ALONE, SUBSTITUTOR_WITHARG,
  SUBSTITUTOR_WITHARG_ALONE, CONTINUATOR, NOPRAGMA_CONTINUATOR, EOL, END_OF_FILE, COMMENT,
  INCLUDE, SPACE, ERROR_PRAGMA_DEFINITION, ERROR_PRAGMA_NOT_FOUND, ERROR_UNEXPECTED_CHAR,
  ERROR_FILE_OPEN, DEFINE, DEFINE_END, UNDEF, IFDEF, IFNDEF, ELSE, ENDIF
};

class Scanner : public Preprocessor {
protected:
  void SetUp() override {
    Preprocessor::SetUp();
    velk_preprocessor_valueto_main(&main_);
    velk_slist_push(&main_.skipp_text, nullptr);
    velk_preprocessor_define_add(const_cast<char*>("A"));
    velk_preprocessor_define_add_with_arg(const_cast<char*>("N"), nullptr);
    p_slist params = nullptr;
    velk_slist_push(&params, const_cast<char*>("a"));
    velk_preprocessor_define_add_with_arg(const_cast<char*>("F"), params);
    params_ = params;
  }
  void TearDown() override {
    forget();
    velk_preprocessor_release();
    velk_slist_free(main_.skipp_text);
    velk_slist_free(params_);
    Preprocessor::TearDown();
  }

  // Every token of text up to the end of the input, with its value.
  std::vector<Token> tokens(const std::string& text) {
    forget();
    write("t.va", text);
    FILE* input = std::fopen("t.va", "r");
    top_ = {nullptr, const_cast<char*>("t.va"), input, 1, 1, nullptr, nullptr};
    main_.cr_scanner = &top_;
    velk_preprocessor_setfile_input(input);
    std::vector<Token> found;
    for (int token = preprocessorlex(); token != 0; token = preprocessorlex()) {
      found.emplace_back(token, preprocessorlval.mystr != nullptr ? preprocessorlval.mystr : "");
      if (found.size() > 100) break;
    }
    preprocessorlex_destroy();
    std::fclose(input);
    return found;
  }
  std::string message() const { return top_.cur_message != nullptr ? top_.cur_message : ""; }
  // What the scanner left in the file's record; without the grammar nothing ends a line.
  void forget() {
    std::free(top_.cur_message);
    top_.cur_message = nullptr;
    while (top_.cur_continuator_position != nullptr) {
      std::free(velk_slist_pull(&top_.cur_continuator_position));
    }
  }

  s_preprocessor_main main_ = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  s_preprocessor top_{};
  p_slist params_ = nullptr;
};

TEST_F(Scanner, TokensAndValues) {
  struct {
    const char* text;
    std::vector<Token> tokens;
  } cases[] = {
      {"`A(`N`N (`F`F (", {{SUBSTITUTOR_NOARG, "A"}, {'(', "("}, {SUBSTITUTOR_NULLARG_ALONE, "N"},
                          {SUBSTITUTOR_NULLARG, "N"}, {SPACE, " "}, {'(', "("},
                          {SUBSTITUTOR_WITHARG_ALONE, "F"}, {SUBSTITUTOR_WITHARG, "F"},
                          {SPACE, " "}, {'(', "("}}},
      {"`F\t(1)", {{SUBSTITUTOR_WITHARG_ALONE, "F"}, {SPACE, "\t"}, {'(', "("}, {NOT_IDENT, "1"},
                   {')', ")"}}},
      {"x `define y\n", {{IDENT, "x"}, {SPACE, " "}, {ERROR_PRAGMA_NOT_FOUND, "`define"},
                         {SPACE, " "}, {IDENT, "y"}, {EOL, "\n"}}},
      {"  `ifdef X // c\n", {{IFDEF, ""}, {PRAGMA_NAME, "X"}, {COMMENT, ""}, {EOL, "\n"}}},
      {"`else\r\n", {{ELSE, "# 2 \"t.va\""}, {EOL, "\r\n"}}},
      {"`define M(a b) a$x\n", {{DEFINE, "`define"}, {PRAGMA_NAME, "M"}, {ARG, "a"}, {ARG, "b"},
                                {IDENT, "a"}, {IDENT, "$x"}, {DEFINE_END, ""},
                                {EOL, "\n"}}},
      {"`define E() \\\n\"s\"\n", {{DEFINE, "`define"}, {PRAGMA_NAME, "E"}, {ARG_NULL, "()"},
                                   {CONTINUATOR, "\\\n"}, {SPACE, "\"s\""}, {DEFINE_END, ""},
                                   {EOL, "\n"}}},
      {"I(<b>) I(<1>)", {{IDENT, "I(b,b)"}, {SPACE, " "}, {IDENT, "I"}, {'(', "("},
                         {NOT_IDENT, "<"}, {NOT_IDENT, "1"}, {NOT_IDENT, ">"}, {')', ")"}}},
      {"# 12 \"f.va\" \nx", {{IDENT, "x"}}},
      {"s\"a\\\"b\"$v", {{IDENT, "s"}, {STRING, "\"a\\\"b\""}, {IDENT, "$v"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
  }
}

TEST_F(Scanner, ABlockCommentGivesItsLineFeedsAndCountsThem) {
  EXPECT_EQ(tokens("/* a\nb\nc */"), (std::vector<Token>{{COMMENT, "\n\n"}}));
  EXPECT_EQ(top_.cur_line_position, 3);
}

// The rest of the bad line is one error token with its message; its line feed is read again as
// the end of the line, and the next line is ordinary text.
TEST_F(Scanner, AMalformedDirectiveGivesBackItsLineFeed) {
  EXPECT_EQ(tokens("`define 1x\nnext\n"),
            (std::vector<Token>{{DEFINE, "`define"}, {ERROR_PRAGMA_DEFINITION, "1x\n"},
                                {EOL, "\n"}, {IDENT, "next"}, {EOL, "\n"}}));
  EXPECT_EQ(message(), "at character 1x\n - unknown error");
}

TEST_F(Scanner, InSkippedTextMacroUsesAreText) {
  main_.skipp_text->data = reinterpret_cast<p_velk>(1);
  EXPECT_EQ(tokens("`define X\n`A `nope\n"),
            (std::vector<Token>{{EOL, "\n"}, {IDENT, "A"}, {SPACE, " "}, {IDENT, "nope"},
                                {EOL, "\n"}}));
}

}  // namespace
