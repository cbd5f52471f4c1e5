// The path engine exports exactly its interface: the operations and data its header marks, and
// none of its helpers (the attribute accessors among them).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../support/exports.h"
#include "velk/tpath.h"

namespace {

using velk_exports::exported_names;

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
  std::set<std::string> exported = exported_names(VELK_LIBRARY_FILE);
  ASSERT_FALSE(exported.empty()) << VELK_LIBRARY_FILE;
  for (const std::string& name : expected) EXPECT_TRUE(exported.count(name)) << "missing " << name;
  for (const std::string& name : exported) EXPECT_TRUE(expected.count(name)) << "extra " << name;
}

}  // namespace
