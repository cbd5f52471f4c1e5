// The macro table, its predicates, the command-line and start defines, and the line of a
// position in a continued line.
#include "pp_test.h"

namespace {

using pp_test::Preprocessor;
using pp_test::Result;

// A main record installed for the operations that work on its macro table.
class Table : public Preprocessor {
protected:
  // The base fixture goes first because it makes the temporary folder and installs the root
  // element; only then is the macro table's record put in place.
  void SetUp() override {
    Preprocessor::SetUp();
    velk_preprocessor_valueto_main(&main_);
  }
  void TearDown() override {
    // The release runs while main_ is still installed. The base TearDown releases once more before
    // it uninstalls the record, so the call has to bear being made twice in a row. The body lists
    // are freed by the test after the table has let go of its macros.
    velk_preprocessor_release();
    for (p_slist list : lists_) velk_slist_free(list);
    Preprocessor::TearDown();
  }
  static char* name(const char* text) { return const_cast<char*>(text); }
  // A text list of plain pieces, written in reading order; its cells are the test's.
  p_slist text(std::initializer_list<const char*> pieces) {
    // Each push goes to the front, so pieces given in reading order end up last first, the order
    // in which the preprocessor keeps its texts.
    p_slist list = nullptr;
    for (const char* piece : pieces) {
      velk_slist_push(&list, velk_preprocessor_new_text_as_string(const_cast<char*>(piece)));
    }
    // Only the present head is remembered. A test that pushes another piece afterwards must store
    // the new head here, or the added cell is never freed.
    lists_.push_back(list);
    return list;
  }

  // The first member, the current scanner, is null: these tests work on the table with no file
  // being read.
  s_preprocessor_main main_ = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  std::vector<p_slist> lists_;
};

TEST_F(Table, PredicatesOfEachKindOfMacro) {
  // One parameter list serves both macros that have parameters. It stays the test's and is freed
  // once, at the end.
  p_slist params = nullptr;
  velk_slist_push(&params, name("x"));
  p_slist body = text({"x"});
  struct {
    const char* what;
    p_preprocessor_pragma_define define;
    const char* truths;  // is_def ... has_arg_and_notext as 0/1
  } cases[] = {
      {"no parameters, no body", velk_preprocessor_define_add(name("a")), "1001001010000"},
      {"no parameters, a body", velk_preprocessor_define_add_with_text(name("b"), text({"1"})),
       "1001010100000"},
      {"empty parameter list", velk_preprocessor_define_add_with_arg(name("c"), nullptr),
       "1010101000101"},
      {"empty parameter list and a body",
       velk_preprocessor_define_add_with_arg_and_text(name("d"), nullptr, text({"1"})),
       "1010110001010"},
      {"parameters and a body",
       velk_preprocessor_define_add_with_arg_and_text(name("e"), params, body), "1010010000010"},
      {"parameters, no body", velk_preprocessor_define_add_with_arg(name("f"), params),
       "1010001000001"},
      {"undefined", velk_preprocessor_undefine_add(name("g")), "0101001010000"},
  };
  using Predicate = int (*)(p_preprocessor_pragma_define);
// The predicate list applies this macro to each of its names, and the trailing comma turns the
// result into an initializer list. The digits of truths therefore follow the order of that list,
// and adding or moving a predicate changes every expected string.
#define PREDICATE_ADDRESS(which) velk_preprocessor_pragma_define_##which,
  const Predicate predicates[] = {VELK_PREPROCESSOR_PREDICATES(PREDICATE_ADDRESS)};
#undef PREDICATE_ADDRESS
  for (const auto& c : cases) {
    std::string truths;
    for (Predicate predicate : predicates) truths += predicate(c.define) ? '1' : '0';
    EXPECT_EQ(truths, c.truths) << c.what;
  }
  velk_slist_free(params);
}

TEST_F(Table, OneRecordPerNameAndTheWarningOfARedefinition) {
  testing::internal::CaptureStderr();
  p_preprocessor_pragma_define first = velk_preprocessor_define_add(name("foo"));
  p_preprocessor_pragma_define second =
      velk_preprocessor_define_add_with_text(name("foo"), text({"1"}));
  velk_preprocessor_undefine_add(name("foo"));
  velk_preprocessor_define_add(name("foo"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] pragma redefined ... 'foo'\n");
  // Both calls return the same record, so second shows its state after all four operations. Of
  // these only the define over a live define warns; the one after the undefine is silent.
  EXPECT_EQ(first, second);
  EXPECT_EQ(velk_slist_length(main_.Defined), 1);
  EXPECT_EQ(second->text, nullptr) << "a define replaces the body";
}

TEST_F(Table, AnUndefinedNameKeepsItsRecord) {
  velk_preprocessor_identifer_set_undef(name("never"));
  p_preprocessor_pragma_define record = velk_preprocessor_pragma_define_exists(name("never"));
  // A record that is found does not mean a defined macro: undefining a name that was never defined
  // creates one with isDefined 0.
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->isDefined, 0);
  EXPECT_EQ(velk_preprocessor_identifier_is_ndef(name("never")), 1);
  EXPECT_EQ(velk_preprocessor_identifier_is_def(name("never")), 0);
  // A name without a record counts as undefined too, and asking about it adds none, as the next
  // check shows.
  EXPECT_EQ(velk_preprocessor_identifier_is_ndef(name("unknown")), 1);
  EXPECT_EQ(velk_preprocessor_pragma_define_exists(name("unknown")), nullptr);
}

TEST_F(Table, ParametersAreMarkedInTheBody) {
  p_slist params = nullptr;
  velk_slist_push(&params, name("x"));
  p_slist body = text({"x", "+", "y"});
  p_preprocessor_text made = velk_preprocessor_new_text_as_string(name("x"));
  // The mark is set before the define is made, to show that it survives even though the piece's
  // text equals the parameter's name.
  made->_isarg = -1;
  velk_slist_push(&body, made);  // an expanded x at the end
  // The push gave the list a new head, which replaces the one that text() stored.
  lists_.back() = body;
  // The pieces are marked in place, so the test reads the result from its own list: the plain x
  // becomes 1, + and y stay 0, and the made x keeps -1.
  velk_preprocessor_define_add_with_arg_and_text(name("F"), params, body);
  std::string marks;
  for (p_slist cell = body; cell != nullptr; cell = cell->next) {
    marks += std::to_string(reinterpret_cast<p_preprocessor_text>(cell->data)->_isarg) + " ";
  }
  EXPECT_EQ(marks, "-1 0 0 1 ");  // last piece first
  velk_slist_free(params);
}

TEST_F(Table, CommandLineDefines) {
  struct {
    const char* argument;
    const char* name;
    const char* body;  // none: no body; "-": nothing defined
    const char* verbose;
  } cases[] = {
      {"-Dfoo", "foo", nullptr,
       "[verbose] define macro ... 'foo'\n[verbose] set pragma ... 'foo'\n"},
      {"-Dbar=", "bar", nullptr,
       "[verbose] define macro ... 'bar'\n[verbose] set pragma ... 'bar'\n"},
      {"-Dbaz=1=2", "baz", "1=2",
       "[verbose] define macro with value ... 'baz=1=2'\n[verbose] set pragma ... 'baz'\n"},
      {"-D=1", "", "-", "[verbose] at command line argument, bad syntax ... '-D=1'\n"},
      {"-D", "D", "-", ""},
      {"-Ifoo", "Ifoo", "-", ""},
      {"x-Dq", "q", "-", ""},
  };
  // The expected messages belong to the verbose channel, so its gate must be open before the loop.
  open_gate_verbose();
  for (const auto& c : cases) {
    // The cases share one table, so each looks up a name of its own; a repeated one would find the
    // record of an earlier case.
    const char* argv[] = {"velktest", c.argument};
    testing::internal::CaptureStdout();
    velk_preprocessor_get_define_from_argv(2, argv);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.verbose) << c.argument;
    p_preprocessor_pragma_define define = velk_preprocessor_pragma_define_exists(name(c.name));
    // A null body means "defined without a body" and is turned into an empty string first, since a
    // std::string cannot be built from null.
    if (std::string(c.body != nullptr ? c.body : "") == "-") {
      EXPECT_EQ(define, nullptr) << c.argument;
      continue;
    }
    ASSERT_NE(define, nullptr) << c.argument;
    EXPECT_EQ(define->hasArg, 0);
    if (c.body == nullptr) {
      EXPECT_EQ(define->text, nullptr) << c.argument;
    } else {
      // The value is split off at the first equals sign and kept as a single piece: -Dbaz=1=2
      // gives baz the one piece "1=2".
      ASSERT_EQ(velk_slist_length(define->text), 1) << c.argument;
      EXPECT_STREQ(reinterpret_cast<p_preprocessor_text>(define->text->data)->_str, c.body);
    }
  }
}

TEST_F(Table, ArgumentOneIsTheFirstRead) {
  const char* argv[] = {"-Dzero", "-Done"};
  // With a count of 1 there is only argument 0, the program's name by convention, so nothing is
  // defined although it looks like a define.
  velk_preprocessor_get_define_from_argv(1, argv);
  EXPECT_EQ(main_.Defined, nullptr);
  velk_preprocessor_get_define_from_argv(2, argv);
  EXPECT_EQ(velk_preprocessor_identifier_is_def(name("one")), 1);
  EXPECT_EQ(velk_preprocessor_identifier_is_def(name("zero")), 0);
}

TEST_F(Table, StartDefines) {
  open_gate_verbose();
  testing::internal::CaptureStdout();
  EXPECT_EQ(velk_preprocessor_define_add_default(name("A")), 0);
  EXPECT_EQ(velk_preprocessor_define_add_default_with_text(name("B"), name("2")), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[verbose] define macro ... 'A'\n[verbose] define macro with value ... 'B=2'\n");
  p_slist body = velk_preprocessor_pragma_define_exists(name("B"))->text;
  ASSERT_EQ(velk_slist_length(body), 1);
  EXPECT_STREQ(reinterpret_cast<p_preprocessor_text>(body->data)->_str, "2");
}

TEST_F(Table, LineOfAPositionInAContinuedLine) {
  s_preprocessor scanner = {nullptr, name("f.va"), nullptr, 9, 1, nullptr, nullptr};
  // Without continuation records any position lies on the scanner's current line, here 9.
  EXPECT_EQ(velk_preprocessor_get_line_position(&scanner, 0), 9);
  EXPECT_EQ(velk_preprocessor_get_line_position(&scanner, 40), 9);
  // continued at line 7 (position 10) and at line 8 (position 20), newest first
  s_continuator older = {7, 10};
  s_continuator newer = {8, 20};
  velk_slist_push(&scanner.cur_continuator_position, &older);
  velk_slist_push(&scanner.cur_continuator_position, &newer);
  const int expected[][2] = {{0, 7}, {10, 7}, {11, 8}, {20, 8}, {21, 9}};
  for (const auto& e : expected) {
    EXPECT_EQ(velk_preprocessor_get_line_position(&scanner, e[0]), e[1]) << e[0];
  }
  // The lookup only walks the records; the newest is still at the front afterwards.
  EXPECT_EQ(scanner.cur_continuator_position->data, reinterpret_cast<p_velk>(&newer));
  // This frees the list's cells only, as the records themselves are local variables.
  velk_slist_free(scanner.cur_continuator_position);
}

// Every message is gated: with the gates closed nothing is written, and a macro error still
// counts.
TEST_F(Preprocessor, ClosedGatesWriteNothing) {
  for (auto gate : {velk_velkmain_valueto_info, velk_velkmain_valueto_warning,
                    velk_velkmain_valueto_verbose}) {
    gate(root_, velke_no);
  }
  // The input has something for each channel: -DC for verbose, the second define of A for the
  // warning, and the unknown B for info. Only the last counts as an error.
  Result r = run_text("`define A\n`define A\nx=`B;\n", {}, {"-DC"});
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(r.errors, 1);
}

}  // namespace
