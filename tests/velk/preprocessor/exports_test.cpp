// The library exports exactly its interface: the operations and data of the preprocessor's
// state, scanner and grammar, and none of its helpers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../support/exports.h"
#include "velk/preprocessor.h"

namespace {

using velk_exports::expect_exactly_exported;

// Gathers the expected names in a set, so their order here is free and a name listed twice counts
// once. The fixed names stand in the literal; the predicates come from the list macro below, so a
// predicate added to that list needs no second entry here.
std::set<std::string> interface_names() {
  std::set<std::string> names = {
      // state, macro table, defines
      "velk_preprocessor_main", "velk_preprocessor_valueto_main", "pproot",
      "velk_preprocessor_define_add", "velk_preprocessor_define_add_with_text",
      "velk_preprocessor_define_add_with_arg", "velk_preprocessor_define_add_with_arg_and_text",
      "velk_preprocessor_undefine_add", "velk_preprocessor_identifer_set_undef",
      "velk_preprocessor_pragma_define_exists", "velk_preprocessor_identifier_is_def",
      "velk_preprocessor_identifier_is_ndef", "velk_preprocessor_define_add_default",
      "velk_preprocessor_define_add_default_with_text", "velk_preprocessor_get_define_from_argv",
      "velk_preprocessor_new_text_as_string", "velk_preprocessor_add_message",
      "velk_preprocessor_get_line_position", "velk_preprocessor_release",
      // scanner
      "preprocessorin", "preprocessorout", "preprocessortext", "preprocessorleng",
      "preprocessorlval", "constants_vams", "disciplines_vams", "preprocessorlex",
      "preprocessorerror", "velk_preprocessor_setfile_input", "velk_preprocessor_getfile_input",
      "velk_preprocessor_setfile_output", "velk_preprocessor_getfile_output",
      "preprocessorrestart", "preprocessor_create_buffer", "preprocessor_switch_to_buffer",
      "preprocessor_delete_buffer", "preprocessor_flush_buffer", "preprocessorpush_buffer_state",
      "preprocessorpop_buffer_state", "preprocessor_scan_buffer", "preprocessor_scan_string",
      "preprocessor_scan_bytes", "preprocessorlex_destroy", "preprocessorget_lineno",
      "preprocessorget_in", "preprocessorget_out", "preprocessorget_leng",
      "preprocessorget_text", "preprocessorset_lineno", "preprocessorset_in",
      "preprocessorset_out", "preprocessorget_debug", "preprocessorset_debug",
      // grammar
      "preprocessorchar", "preprocessornerrs", "preprocessordebug", "preprocessorparse",
      "velk_preprocessor_setint_yydebug", "velk_preprocessor_getint_yydebug",
      "velk_preprocessor_new_text_as_substitutor"};
// The # operator turns the argument into a string literal, which joins the prefix before it: an
// argument abc would insert velk_preprocessor_pragma_define_abc. The semicolon belongs to the
// macro because the line that applies it has none of its own.
#define PREDICATE_NAME(which) names.insert("velk_preprocessor_pragma_define_" #which);
  VELK_PREPROCESSOR_PREDICATES(PREDICATE_NAME)
#undef PREDICATE_NAME
  return names;
}

// The comparison is meant to be exact, so a function or variable that joins or leaves the
// interface needs the same change in interface_names().
TEST(Exports, ExactlyTheInterface) {
  expect_exactly_exported(VELK_LIBRARY_FILE, interface_names());
}

// The value set through the function is read back both from the variable preprocessordebug and
// through the getter, which shows that the two share one state.
TEST(Exports, TheParserTraceSwitch) {
  velk_preprocessor_setint_yydebug(1);
  EXPECT_EQ(preprocessordebug, 1);
  EXPECT_EQ(velk_preprocessor_getint_yydebug(), 1);
  // The switch is a global of the library, so it is put back to 0 or the trace would stay on for
  // later parses in this process.
  velk_preprocessor_setint_yydebug(0);
  EXPECT_EQ(velk_preprocessor_getint_yydebug(), 0);
}

}  // namespace
