// The path engine exports exactly its interface: the operations and data its header marks, and
// none of its helpers (the attribute accessors among them).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../support/exports.h"
#include "velk/tpath.h"

namespace {

using velk_exports::expect_exactly_exported;

#define NAME(name) #name,

TEST(Exports, ExactlyTheInterface) {
  std::set<std::string> expected = {
      VELK_TPATH_STEPS(NAME) VELK_TPATH_CONDITIONS(NAME)
      // parsing
      "pparse", "tparse", "velktpathparse", "velktpathnerrs", "velktpathchar", "velktpathlval",
      "free_ppath", "free_ptext",
      // evaluation
      "slash", "bar", "free_ptraverse", "velk_slist_sort", "retdollar", "retaroba", "xtraverse",
      "Xassert", "break_found",
      // rendering
      "globalfileoutputlist", "tsprintf", "tprintf", "OUT", "lookup_dollar", "velk_pull_velkt",
      "velk_fatal_on_obsolete_syntax",
      // services
      "is_velkt", "postxx", "posttext", "postpath", "lookfortemplates", "sanityxx", "dbxx",
      "dbtext", "dbpath", "apath_main", "attributecallback"};
  expect_exactly_exported(VELK_LIBRARY_FILE, expected);
}

}  // namespace
