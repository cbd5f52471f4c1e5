// The library exports exactly its interface: the operations and data of the scanner and the
// grammar, and none of its helpers or working variables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../support/exports.h"
#include "velk/veriloga.h"

namespace {

using velk_exports::expect_exactly_exported;

// The names listed here are compared with the symbols the built library exports, and a second test
// checks a few of them by use. The list is the contract for users of the library, so adding,
// renaming or hiding an exported symbol calls for the same change here. Being a set, it may be
// written in any order.
std::set<std::string> interface_names() {
  return {
      // scanner
      "verilogain", "verilogaout", "verilogatext", "verilogaleng", "verilogalineno",
      "verilogalval", "verilogalex", "verilogaerror", "velk_veriloga_setfile_input",
      "verilogawrap", "verilogarestart", "veriloga_create_buffer", "veriloga_switch_to_buffer",
      "veriloga_delete_buffer", "veriloga_flush_buffer", "verilogapush_buffer_state",
      "verilogapop_buffer_state", "veriloga_scan_buffer", "veriloga_scan_string",
      "veriloga_scan_bytes", "verilogalex_destroy", "verilogaget_lineno", "verilogaset_lineno",
      "verilogaget_in", "verilogaset_in", "verilogaget_out", "verilogaset_out",
      "verilogaget_leng", "verilogaget_text", "verilogaget_debug", "verilogaset_debug",
      "verilogaalloc", "verilogarealloc", "verilogafree",
      // grammar
      "verilogadebug", "veriloganerrs", "verilogachar", "uid", "verilogaparse",
      "velk_veriloga_setint_yydebug", "variable_recursive_lookup_by_id", "velk_veriloga_release"};
}

TEST(Exports, ExactlyTheInterface) {
  expect_exactly_exported(VELK_LIBRARY_FILE, interface_names());
}

TEST(Exports, TheParserTraceSwitch) {
  // The setter and the exported variable must be one and the same state, so the switch is read
  // back both on and off.
  velk_veriloga_setint_yydebug(1);
  EXPECT_EQ(verilogadebug, 1);
  velk_veriloga_setint_yydebug(0);
  EXPECT_EQ(verilogadebug, 0);
  // By the lex convention, 1 means that no further input follows.
  EXPECT_EQ(verilogawrap(), 1);
  EXPECT_EQ(verilogalineno, 1);
}

}  // namespace
