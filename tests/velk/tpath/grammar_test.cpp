// The path and text grammar with its scanner: the trees that paths and texts parse into, the
// scanner's contexts and token rules, the syntax errors and their messages, and the release of
// everything a parse makes, failed or not.
#include "tpath_test.h"

#include <string>

namespace {

using tpath_test::exactly;
using tpath_test::shape;
using tpath_test::text_shape;

// Checks the parser through its two entry points, pparse for paths and tparse for texts, by
// printing each tree with shape or text_shape and comparing strings. The helpers below record each
// tree in paths_ or texts_. Tests of refused input either let the failure end a death test's
// process, or call close_fatal first, after which the parse returns null and the test can go on to
// count live values.
class Grammar : public tpath_test::Tpath {
protected:
  // A parsed path, not bound, released with the fixture.
  p_path parsed(const char* text) {
    // postpath is not called here, so known names still show the general step callback location03
    // and not one of their own, such as location030name.
    p_path path = pparse(transform_, "select", text);
    // A refused parse gives null, which is not recorded, so tests can use this helper for input
    // that must fail as well.
    if (path != nullptr) paths_.push_back(path);
    return path;
  }
  p_text parsed_text(const char* source) {
    p_text parsed = tparse(transform_, "name", source);
    if (parsed != nullptr) texts_.push_back(parsed);
    return parsed;
  }
};

// In the printed trees "/" parts steps, "|" parts alternatives, angle brackets hold operands,
// braces hold arguments and square brackets hold conditions. So "x[y]" prints as a step x whose
// condition expression01 has the path (y) as its argument.
struct Shape {
  const char* path;
  const char* shape;
};

// Trees of paths; names stay unbound here (location03 and its siblings).
const Shape paths[] = {
    {"a/b/c|c|c|c", "(a/b/c|c|c|c)"},
    {"a,b", "(b)"},
    {"/a", "(root00/a)"},
    {"/a/", "(root00/a)"},
    {"a/", "(a)"},
    {"a:b", "(a:b)"},
    {"a : b", "(multdivtraverse<a;b>)"},
    {"a :b", "(multdivtraverse<a;b>)"},
    {"x[y]", "(x[expression01{(y)}])"},
    {"[y]", "(location00[expression01{(y)}])"},
    // a:2 is one name, so the division needs its blanks
    {"-a:2*3", "(multtimetraverse<unarymtraverse<a:2>;location10'3'>)"},
    {"-a : 2*3",
     "(multtimetraverse<multdivtraverse<unarymtraverse<a>;location10'2'>;location10'3'>)"},
    {"1+2-3", "(addmtraverse<addptraverse<location10'1';location10'2'>;location10'3'>)"},
    {"a|b+c", "(a|addptraverse<b;c>)"},
    {"$x++", "(incrptraverse<location04'x'>)"},
    {"(a|b)/c", "(groupage(a|b)/c)"},
    {"..", "(location01)"},
    {"index", "(index)"},
    {"count(a)", "(location27{(a)})"},
    {"index(a, b)", "(location19{(a),(b)})"},
    {"velkt(.)", "(location14)"},
    {"position(.)", "(location18)"},
    {"f(a)", "(location02'f'{(a)})"},
    {"1.5", "(location07'1.5')"},
    {"2.", "(location07'2.')"},
    {"past_name", "(location03dummy'past_name')"},
    {"datatypefamily", "(location03dummy'datatypefamily')"},
    {"#x/##y/#*", "(location13'x'/location12'y'/location130)"},
    {"@v", "(location05'v')"},
    {"$(a$(b))", "(location04'a$(b)')"},
    {"#(n%(name))", "(location13'n%(name)')"},
    {"'%p'", "(location200'%p')"},
    {"'it'", "(location09k'it')"},
    {"'x%(a)y'", "(location09'x%(a)y')"},
    {"''", "(location09k'')"},
    {"text('t')", "(location26't')"},
    {"returned('r')", "(location15'r')"},
    {"a[b='c' and not d!=e or (f<g)]",
     "(a[binaryor{binaryand{atomiceq{(b),(location09k'c')},unary00{atomicne{(d),(e)}}},"
     "atomicgroupage{atomiclt{(f),(g)}}}])"},
    {"[isdefault(x)]", "(location00[atomicisdefault'x'])"},
    {"[nilled(a) or exists(b) or true() or false()]",
     "(location00[binaryor{binaryor{binaryor{atomicnilled{(a)},atomicexists{(b)}},atomictrue},"
     "atomicfalse}])"},
    {"  a  /  b  ", "(a/b)"},
    {"uid(.)|id(.)|sort(.)|reverse(.)|upper-case(.)|lower-case(.)",
     "(location20{(location00)}|location21{(location00)}|location22{(location00)}|"
     "location23{(location00)}|location24{(location00)}|location25{(location00)})"},
};

// Operators of one rank group to the left: "1+2-3" becomes the difference of the sum 1+2 and 3.
// Blanks count around a colon: "a:b" stays one name, while "a : b" is a division.
TEST_F(Grammar, PathsParseIntoTheirTrees) {
  for (const Shape& c : paths) {
    EXPECT_EQ(shape(parsed(c.path)), c.shape) << c.path;
  }
}

TEST_F(Grammar, RootNodeKeepsAttributeNameAndTextAndNamesKeepTheirKind) {
  p_path path = parsed("module/yes/nothing");
  ASSERT_NE(path, nullptr);
  EXPECT_STREQ(path->_aname, "select");
  EXPECT_STREQ(path->_avalue, "module/yes/nothing");
  EXPECT_STREQ(path->_callbackname, "path");
  EXPECT_EQ(path->_callback, nullptr);
  // _bar lists the alternatives, and the data of each cell is in turn the list of steps of that
  // alternative. This path has no "|", so the first cell holds all three steps.
  p_slist steps = (p_slist)path->_bar->data;
  // "module" and "yes" are known names with their own kinds; "nothing" is not one and falls back
  // to velke__any.
  const int kinds[] = {velke_module, velke_yes, velke__any};
  for (int k : kinds) {
    p_path step = (p_path)steps->data;
    EXPECT_EQ(step->_text->_velke, k) << step->_aname;
    EXPECT_EQ(step->_callback, (velk_fn)location03);
    steps = steps->next;
  }
}

TEST_F(Grammar, LiteralsAreConstantsMadeOnce) {
  p_path path = parsed("42/'x'");
  p_slist steps = (p_slist)path->_bar->data;
  // A literal step keeps its constant as the first token of its text, and the token's data is the
  // value itself.
  p_velkt integer = (p_velkt)((p_path)steps->data)->_text->_token->data;
  EXPECT_EQ(integer->_pseudo, velke_basicinteger);
  EXPECT_EQ(integer->_item.i, 42);
  // The tree holds the constant without counting a reference, so the count reads zero straight
  // after the parse.
  EXPECT_EQ(integer->_refd, 0);
  p_velkt quoted = (p_velkt)((p_path)steps->next->data)->_text->_token->data;
  EXPECT_EQ(quoted->_refd, 0);
  EXPECT_STREQ(quoted->_item.s, "x");
  EXPECT_EQ(((p_path)steps->next->data)->_text->_velke, velke__any);
}

TEST_F(Grammar, IncrementKeepsTheListOfItsOperandsLastStep) {
  p_path path = parsed("a/$x--");
  // The whole "a/$x" is the operand, so the outer path has a single step and the operand's own
  // steps hang in the first cell of _arg.
  p_path decrement = (p_path)((p_slist)path->_bar->data)->data;
  p_slist operand = (p_slist)decrement->_arg->data;
  EXPECT_EQ(((p_path)operand->data)->_keeplist, 0);
  // Only the last operand step, "$x", is marked; the step "a" before it keeps zero.
  EXPECT_EQ(((p_path)operand->next->data)->_keeplist, 1);
}

// velke is the kind of the text as a whole. A known word such as "yes" gets its own kind, a lone
// "%p" gives velke__p, and a text made of just one path gives velke__path. Mixed or plain content
// gives velke__any, even when a path is part of it, as in " %('%p')".
struct TextCase {
  const char* source;
  const char* shape;
  int velke;
};

const TextCase texts[] = {
    {"100%", "100%", velke__any},
    {"a%%s", "a%s", velke__any},
    {"\\q\\n\\t\\r", "q\n\t\r", velke__any},
    {"$(a(b)c)", "$(a(b)c)", velke__any},
    {"$x and $(y)", "$(x) and $(y)", velke__any},
    {"%p", "%p", velke__p},
    {"%(x)", "%(x)", velke__path},
    {"yes", "yes", velke_yes},
    {"a%sb", "a%sb", velke__any},
    {"it's", "it's", velke__any},
    {"($x)", "($(x))", velke__any},
    {"end\\", "end\\", velke__any},
    {"cost $", "cost $", velke__any},
    {"%x", "%x", velke__any},
    {" %('%p')", " %(location200'%p')", velke__any},
};

TEST_F(Grammar, TextsParseIntoTheirPieces) {
  for (const TextCase& c : texts) {
    p_text text = parsed_text(c.source);
    // The checks below read through the pointer, so a null text has to end the test here.
    ASSERT_NE(text, nullptr) << c.source;
    EXPECT_EQ(text_shape(text), c.shape) << c.source;
    EXPECT_EQ(text->_velke, c.velke) << c.source;
    // _value keeps the raw source, escapes included: for "a%%s" the pieces print as "a%s", but
    // _value still reads "a%%s".
    EXPECT_STREQ(text->_value, c.source);
    EXPECT_STREQ(text->_aname, "name");
  }
}

TEST_F(Grammar, EmptyAndAbsentTexts) {
  p_text empty = parsed_text("");
  // An empty source still gives one token, an empty string, while a null source gives a text with
  // no token. Code that walks the tokens has to cope with both.
  ASSERT_NE(empty->_token, nullptr);
  EXPECT_EQ(empty->_token->next, nullptr);
  EXPECT_STREQ(((p_velkt)empty->_token->data)->_item.s, "");
  // The name passed to tparse is not stored for an empty source, and the kind stays 0, so readers
  // of _aname must expect null.
  EXPECT_EQ(empty->_aname, nullptr);
  EXPECT_EQ(empty->_velke, 0);
  p_text absent = parsed_text(nullptr);
  EXPECT_EQ(absent->_value, nullptr);
  EXPECT_EQ(absent->_token, nullptr);
}

TEST_F(Grammar, TwoParsesInARowAreIndependent) {
  close_fatal();
  EXPECT_EQ(parsed("'$(a"), nullptr);  // leaves contexts open when it fails
  EXPECT_EQ(shape(parsed("b/c")), "(b/c)");
  // A ")" outside any parenthesis is a plain character. If the "$(" of the failed parse were still
  // open, the scanner could take this one for its end.
  EXPECT_EQ(text_shape(parsed_text("x)y")), "x)y");
}

// Paths that do not parse.
const char* const refused[] = {"/", "id2", "count", "'it''s'", "isdefault(x)", "a[1][2]", "a b",
                               "$()"};

// The message is the plain "syntax error" with the whole text, then the transform's see line.
TEST_F(Grammar, SyntaxErrorsEndTheRunWithTheirMessage) {
  for (const char* path : refused) {
    std::string message = std::string("[fatal..] syntax error - invalid path \"") + path +
                          "\"\n[fatal..] see [/t/model.velkt:7]\n";
    // EXPECT_EXIT runs the parse in a child process, so the exit with code 1 does not end this
    // test, and the loop goes on with the next path.
    EXPECT_EXIT(pparse(transform_, "select", path), testing::ExitedWithCode(1), exactly(message))
        << path;
  }
}

TEST_F(Grammar, WithTheFatalGateClosedAFailedParseGivesNothing) {
  close_fatal();
  for (const char* path : refused) {
    // Counted anew for each path, so that a leaked constant is charged to the path that made it.
    int before = live_values();
    std::string err = tpath_test::stderr_output([&] { EXPECT_EQ(parsed(path), nullptr); });
    EXPECT_EQ(err, "") << path;
    // The count reads 1 for every path in turn, so it starts again with each parse and does not
    // add up over the loop.
    EXPECT_EQ(velktpathnerrs, 1) << path;
    EXPECT_EQ(live_values(), before) << path;  // the constants it made are released
  }
  // A failure in an embedded path refuses the whole text, not just that piece.
  EXPECT_EQ(parsed_text("%(a b)"), nullptr);
  EXPECT_EQ(parsed("text_x"), nullptr);  // text is a keyword, and "_" no path character
}

TEST_F(Grammar, InvalidCharacterAndEmptyPathMessages) {
  // This message puts the location first and has no separate see line, unlike the plain syntax
  // error. The empty path has a third wording, with the see line again.
  EXPECT_EXIT(pparse(transform_, "select", "text_x"), testing::ExitedWithCode(1),
              exactly("[fatal..] [/t/model.velkt:7]: invalid path - unexpected character: "
                      "text_x\n"));
  EXPECT_EXIT(pparse(transform_, "select", "a;b"), testing::ExitedWithCode(1),
              exactly("[fatal..] [/t/model.velkt:7]: invalid path - unexpected character: a;b\n"));
  EXPECT_EXIT(pparse(transform_, "select", ""), testing::ExitedWithCode(1),
              exactly("[fatal..] invalid path \"\"\n[fatal..] see [/t/model.velkt:7]\n"));
  close_fatal();
  EXPECT_EQ(pparse(transform_, "select", ""), nullptr);
}

// Deep nesting is refused by a bounded parse, never by the stack.
std::string repeated(const std::string& piece, int times) {
  // Zero times gives an empty string.
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(Grammar, DeepPathsAreRefusedWithAMessage) {
  // 200 levels parse and 300 do not, so the limit lies between the two; a change to it has to keep
  // that true or adapt these numbers.
  std::string nested = repeated("(", 200) + "a" + repeated(")", 200);
  EXPECT_NE(parsed(nested.c_str()), nullptr);
  std::string deeper = repeated("(", 300) + "a" + repeated(")", 300);
  // Only the start of the message is matched, since the 601 characters of the path follow it.
  EXPECT_EXIT(pparse(transform_, "select", deeper.c_str()), testing::ExitedWithCode(1),
              "^\\[fatal\\.\\.\\] path nested too deeply - invalid path");
  // The source has no parentheses, but sums group to the left, so 100000 additions would make a
  // tree as many levels deep. The depth limit therefore has to cover operators as well.
  std::string sum = "1" + repeated("+1", 100000);
  std::string exhausted = repeated("(", 20000);
  close_fatal();
  int before = live_values();
  EXPECT_EQ(parsed(deeper.c_str()), nullptr);
  EXPECT_EQ(parsed(sum.c_str()), nullptr);
  EXPECT_EQ(parsed(exhausted.c_str()), nullptr);
  // The limit also holds for a path embedded in a text, where the failure again makes the whole
  // text null.
  EXPECT_EQ(parsed_text(("%(" + deeper + ")").c_str()), nullptr);
  EXPECT_EQ(live_values(), before);
}

TEST_F(Grammar, ParserStackLimitReportsMemoryExhausted) {
  std::string exhausted = repeated("(", 20000);
  EXPECT_EXIT(pparse(transform_, "select", exhausted.c_str()), testing::ExitedWithCode(1),
              "^\\[fatal\\.\\.\\] memory exhausted - invalid path");
  close_fatal();
  // The context is driven by hand here because pparse gives back only the tree, and the parser's
  // own result code would be lost.
  p_pparse context = velk_pparse_new(transform_, "select", exhausted.c_str());
  // As in Bison parsers, 2 stands for exhausted memory, 1 for a syntax error and 0 for success.
  EXPECT_EQ(velktpathparse(context), 2);
  EXPECT_EQ(context->_path, nullptr);
  velk_pparse_free(context);
  p_pparse plain = velk_pparse_new(transform_, "select", "a/b");
  EXPECT_EQ(velktpathparse(plain), 0);
  EXPECT_EQ(shape(plain->_path), "(a/b)");
  // The tree is reached through the context, so it has to be released before the context is.
  free_ppath(plain->_path);
  velk_pparse_free(plain);
}

}  // namespace
