// The list operations on lists long enough to be searched through an index: the order, the
// answers and the duplicate reports are those of a walk from the head, also after the caller
// changed a list by hand, and an owner's index goes with the owner.
#include "velk_test.h"

#include <string>
#include <vector>

using velk_test::Arena;
using velk_test::exactly;

namespace {

class LongLists : public velk_test::Root {
protected:
  Arena arena_;
  // Modules m0 .. m(count-1) added to the root's list, oldest first.
  std::vector<p_module> add_modules(int count, const std::string& prefix = "m") {
    std::vector<p_module> made;
    for (int i = 0; i < count; ++i) {
      std::string name = prefix + std::to_string(i);
      made.push_back(arena_.keep(
          velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, name.c_str())));
    }
    return made;
  }
  p_module module(const std::string& name) {
    return velk_velkmain_list_module_lookup_by_id(main_, name.c_str());
  }
};

TEST_F(LongLists, ManyModulesKeepTheirOrderAndAreFoundByName) {
  const int count = 100000;
  std::vector<p_module> made = add_modules(count);
  ASSERT_EQ(velk_slist_length(main_->_module), count);
  int position = count - 1;
  bool in_order = true;
  for (p_slist cell = main_->_module; cell != nullptr; cell = cell->next, --position) {
    in_order = in_order && cell->data == reinterpret_cast<p_velk>(made[position]);
  }
  EXPECT_TRUE(in_order);
  for (int i = 0; i < count; i += 997) EXPECT_EQ(module("m" + std::to_string(i)), made[i]) << i;
  EXPECT_EQ(module("m" + std::to_string(count)), nullptr);
  EXPECT_EQ(module("m"), nullptr);
}

TEST_F(LongLists, ADuplicateInALongListIsReportedAsInAShortOne) {
  add_modules(1000);
  EXPECT_EXIT(velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, "m17"),
              testing::ExitedWithCode(1),
              exactly("[fatal..] velkmain=[velktest] module=[m17] already defined\n"));
  close_fatal();
  p_module listed = module("m17");
  EXPECT_EQ(velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, "m17"), listed);
  EXPECT_EQ(velk_slist_length(main_->_module), 1000);
}

// Whatever the caller did to the list, the answers are those of a walk over it as it is now.
TEST_F(LongLists, ListsChangedByHandAreSearchedAsTheyAre) {
  std::vector<p_module> made = add_modules(200);
  ASSERT_EQ(module("m199"), made[199]);

  velk_slist_pull(&main_->_module);  // the newest cell taken out
  EXPECT_EQ(module("m199"), nullptr);
  EXPECT_EQ(module("m198"), made[198]);

  velk_slist_inreverse(&main_->_module);  // the oldest now first
  EXPECT_EQ(module("m0"), made[0]);
  EXPECT_EQ(module("m150"), made[150]);
  p_module again =
      arena_.keep(velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, "m199"));
  EXPECT_EQ(velk_slist_nth_data(main_->_module, 0), reinterpret_cast<p_velk>(again));
  EXPECT_EQ(module("m199"), again);

  // an equal module pushed by hand in front: the first one listed is the answer
  p_module twin = arena_.keep(velk_module_new("m5"));
  velk_slist_push(&main_->_module, twin);
  EXPECT_EQ(module("m5"), twin);

  // emptied, and filled with other modules
  velk_slist_free(main_->_module);
  main_->_module = nullptr;
  EXPECT_EQ(module("m5"), nullptr);
  std::vector<p_module> other = add_modules(100, "n");
  EXPECT_EQ(module("m5"), nullptr);
  EXPECT_EQ(module("n5"), other[5]);

  // replaced by a list of its own
  p_slist own = nullptr;
  for (int i = 0; i < 50; ++i) velk_slist_push(&own, made[i]);
  velk_slist_free(main_->_module);
  velk_velkmain_valueto_module(main_, own);
  EXPECT_EQ(module("n5"), nullptr);
  EXPECT_EQ(module("m5"), made[5]);
}

// Nodes, branches, variables and aliases: the keys of their rules, in long lists.
TEST_F(LongLists, KeysOfEveryRuleInLongLists) {
  const int count = 2000;
  p_module m = arena_.keep(velk_module_new("m"));
  p_module other = arena_.keep(velk_module_new("other"));
  std::vector<p_node> nodes;
  for (int i = 0; i < count; ++i) {
    std::string name = "n" + std::to_string(i);
    nodes.push_back(
        arena_.keep(velk_module_list_node_prepend_by_id_once_or_abort(m, m, name.c_str())));
  }
  EXPECT_EQ(velk_module_list_node_lookup_by_id(m, m, "n1234"), nodes[1234]);
  EXPECT_EQ(velk_module_list_node_lookup_by_id(m, other, "n1234"), nullptr);
  EXPECT_EQ(velk_module_list_node_prepend_by_id_once_or_ignore(m, m, "n7"), nodes[7]);
  p_node foreign = arena_.keep(velk_module_list_node_prepend_by_id_once_or_ignore(m, other, "n7"));
  EXPECT_NE(foreign, nodes[7]);
  EXPECT_EQ(velk_slist_length(m->_node), count + 1);

  std::vector<p_branch> branches;
  for (int i = 1; i < count; ++i) {
    branches.push_back(arena_.keep(
        velk_module_list_branch_prepend_by_id_once_or_ignore(m, m, nodes[i], nodes[i - 1])));
  }
  EXPECT_EQ(velk_module_list_branch_prepend_by_id_once_or_ignore(m, m, nodes[500], nodes[499]),
            branches[499]);
  p_branch reversed = arena_.keep(
      velk_module_list_branch_prepend_by_id_once_or_ignore(m, m, nodes[499], nodes[500]));
  EXPECT_NE(reversed, branches[499]);

  p_block block = arena_.keep(velk_block_new(m, arena_.keep(velk_lexval_new("b", "f", 1, 1)),
                                             nullptr, nullptr));
  std::vector<p_variableprototype> variables;
  for (int i = 0; i < count; ++i) {
    std::string name = "v" + std::to_string(i);
    p_lexval lexval = arena_.keep(velk_lexval_new(name.c_str(), "f.va", i, 1));
    variables.push_back(arena_.keep(velk_variableprototype_new(m, lexval, nullptr)));
    velk_module_list_variable_prepend_once_or_abort(m, variables.back());
  }
  p_lexval v42 = arena_.keep(velk_lexval_new("v42", "elsewhere.va", 9, 9));
  EXPECT_EQ(velk_module_list_variable_lookup_by_id(m, m, v42, nullptr), variables[42]);
  EXPECT_EQ(velk_module_list_variable_lookup_by_id(m, m, v42, block), nullptr);
  EXPECT_EQ(velk_module_list_variable_lookup_by_id(m, other, v42, nullptr), nullptr);

  p_variableprototype v = variables[0];
  std::vector<std::string> aliases;
  for (int i = 0; i < count; ++i) aliases.push_back("a" + std::to_string(i));
  for (std::string& alias : aliases) {
    velk_variableprototype_list_alias_prepend_once_or_abort(v, &alias[0]);
  }
  std::string repeated = "a1999";
  EXPECT_EXIT(velk_variableprototype_list_alias_prepend_once_or_abort(v, &repeated[0]),
              testing::ExitedWithCode(1),
              exactly("[fatal..] variableprototype=[v0] alias=[a1999] already defined\n"));
  EXPECT_EQ(velk_slist_length(v->_alias), count);
}

// An owner's index goes when the owner is freed: a new owner, wherever it lies, starts afresh.
TEST_F(LongLists, AFreedOwnerTakesItsIndexAlong) {
  for (int round = 0; round < 3; ++round) {
    p_module m = velk_module_new("m");
    std::vector<p_node> nodes;
    for (int i = 0; i < 100; ++i) {
      std::string name = "n" + std::to_string(round) + "_" + std::to_string(i);
      nodes.push_back(velk_module_list_node_prepend_by_id_once_or_abort(m, m, name.c_str()));
    }
    std::string first = "n" + std::to_string(round) + "_0";
    EXPECT_EQ(velk_module_list_node_lookup_by_id(m, m, first.c_str()), nodes[0]);
    std::string earlier = "n" + std::to_string(round - 1) + "_0";
    EXPECT_EQ(velk_module_list_node_lookup_by_id(m, m, earlier.c_str()), nullptr);
    for (p_node node : nodes) velk_node_free(node);
    velk_module_free(m);
  }
}

}  // namespace
