// Shared keysets and the value blocks on them: lookups across holders that share, branch off and
// go away, values through growth and copies, and the walking order, which must be the one of a
// std::unordered_map<std::string, ...> filled with the same names in the same order.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/object.h"

using tevo::keyset;
using tevo::keyslots;

namespace {

using table = keyslots<double>;

// The names of a table in walking order.
std::vector<std::string> walked(const table& t) {
  std::vector<std::string> names;
  for (int s : t.walk()) names.push_back(t.name(s));
  return names;
}

// What a hash map filled in the same order walks.
std::vector<std::string> mapOrder(const std::vector<std::string>& added) {
  std::unordered_map<std::string, double> map;
  for (const auto& n : added) map.emplace(n, 0.0);
  std::vector<std::string> names;
  for (const auto& e : map) names.push_back(e.first);
  return names;
}

std::vector<std::string> numbered(const std::string& stem, int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back(stem + std::to_string(i));
  return names;
}

} // namespace

TEST(Keyslots, HoldersOfTheSameNamesShareOneKeyset) {
  table a, b;
  for (const char* n : {"R", "Temp", "Tc1"}) {
    a.insert(n) = 1.0;
    b.insert(n) = 2.0;
  }
  EXPECT_EQ(&a.name(0), &b.name(0));  // one copy of each name
  EXPECT_EQ(&a.name(2), &b.name(2));
  EXPECT_EQ(*a.find("Tc1"), 1.0);
  EXPECT_EQ(*b.find("Tc1"), 2.0);
  EXPECT_EQ(a.find("Tnom"), nullptr);
}

TEST(Keyslots, AddingAnExistingNameKeepsItsSlot) {
  table t;
  bool added = false;
  t.insert("a", &added) = 1.0;
  EXPECT_TRUE(added);
  t.insert("b") = 2.0;
  double& again = t.insert("a", &added);
  EXPECT_FALSE(added);
  EXPECT_EQ(again, 1.0);
  EXPECT_EQ(t.size(), 2);
  EXPECT_EQ(t.slot("a"), 0);
  EXPECT_EQ(t.slot("b"), 1);
  EXPECT_EQ(t.slot("c"), -1);
}

// Holders that part ways after a common start must each see their own names only, however the
// shared index was extended and whichever of them goes first.
TEST(Keyslots, BranchesSeeOnlyTheirOwnNames) {
  for (int order = 0; order < 2; order++) {
    SCOPED_TRACE(order);
    auto longer = std::make_unique<table>();
    auto other = std::make_unique<table>();
    table stem;
    for (const char* n : {"a", "b"}) {
      longer->insert(n) = 1.0;
      other->insert(n) = 2.0;
      stem.insert(n) = 3.0;
    }
    longer->insert("c") = 4.0;
    other->insert("d") = 5.0;
    EXPECT_EQ(longer->find("d"), nullptr);
    EXPECT_EQ(other->find("c"), nullptr);
    EXPECT_EQ(stem.find("c"), nullptr);
    EXPECT_EQ(stem.find("d"), nullptr);
    EXPECT_EQ(*other->find("d"), 5.0);
    if (order == 0)
      longer.reset();
    else
      other.reset();
    // The stem grows again, by a name another branch had.
    stem.insert("d") = 6.0;
    stem.insert("e") = 7.0;
    EXPECT_EQ(*stem.find("d"), 6.0);
    EXPECT_EQ(stem.find("c"), nullptr);
    table& rest = order == 0 ? *other : *longer;
    EXPECT_EQ(rest.find("e"), nullptr);
    EXPECT_EQ(rest.size(), 3);
    EXPECT_EQ(*rest.find(order == 0 ? "d" : "c"), order == 0 ? 5.0 : 4.0);
  }
}

TEST(Keyslots, NamesOfGoneHoldersAreForgotten) {
  {
    table gone;
    for (const auto& n : numbered("x", 40)) gone.insert(n) = 1.0;
  }
  table t;
  for (const auto& n : numbered("x", 10)) t.insert(n) = 2.0;
  EXPECT_EQ(t.find("x10"), nullptr);
  EXPECT_EQ(t.find("x39"), nullptr);
  t.insert("y") = 3.0;
  EXPECT_EQ(t.slot("y"), 10);
  EXPECT_EQ(t.find("x11"), nullptr);
  EXPECT_EQ(walked(t), mapOrder([&] {
              auto names = numbered("x", 10);
              names.push_back("y");
              return names;
            }()));
}

// Holders that take turns at one set of names, each on to another next name, and the next set
// of one of them gone before another comes that way: each holder meets the set of its own names
// (the same set where the names are the same), never one that is gone.
TEST(Keyslots, HoldersTakingTurnsFindTheSetOfTheirOwnNames) {
  table a, b, c;
  a.insert("R") = 1.0;
  a.insert("Temp") = 2.0;
  b.insert("R") = 3.0;
  b.insert("Tc1") = 4.0;
  c.insert("R") = 5.0;
  bool added = false;
  c.insert("Temp", &added) = 6.0;
  EXPECT_TRUE(added);
  EXPECT_EQ(&a.name(1), &c.name(1));  // the set of R, Temp, shared
  EXPECT_EQ(c.find("Tc1"), nullptr);
  EXPECT_EQ(*c.find("Temp"), 6.0);
  EXPECT_EQ(*b.find("Tc1"), 4.0);
  b = table();  // R, Tc1 gone
  table d;
  d.insert("R") = 7.0;
  d.insert("Tc1") = 8.0;
  EXPECT_EQ(d.size(), 2);
  EXPECT_EQ(d.slot("Tc1"), 1);
  EXPECT_EQ(d.find("Temp"), nullptr);
  EXPECT_EQ(*d.find("Tc1"), 8.0);
  d.insert("R", &added) = 9.0;  // a name it has, not a new slot
  EXPECT_FALSE(added);
  EXPECT_EQ(d.size(), 2);
  EXPECT_EQ(*a.find("Temp"), 2.0);
}

TEST(Keyslots, ManyNamesAllFoundAfterGrowth) {
  const auto names = numbered("p", 1000);
  table t;
  for (int i = 0; i < (int)names.size(); i++) t.insert(names[i]) = i;
  ASSERT_EQ(t.size(), 1000);
  for (int i = 0; i < (int)names.size(); i++) {
    ASSERT_NE(t.find(names[i]), nullptr) << names[i];
    EXPECT_EQ(*t.find(names[i]), i);
    EXPECT_EQ(t.slot(names[i]), i);
  }
  EXPECT_EQ(t.find("p1000"), nullptr);
  EXPECT_EQ(t.find(""), nullptr);
}

TEST(Keyslots, CopiesAndMovesKeepTheValues) {
  table t;
  for (const auto& n : numbered("v", 30)) t.insert(n) = (double)n.size();
  table copy(t);
  t.insert("v3") = -1.0;
  t.insert("extra") = 9.0;
  EXPECT_EQ(*copy.find("v3"), 2.0);
  EXPECT_EQ(copy.find("extra"), nullptr);
  EXPECT_EQ(copy.size(), 30);
  copy.insert("later") = 8.0;  // the copy grows on its own
  EXPECT_EQ(t.find("later"), nullptr);
  table moved(std::move(copy));
  EXPECT_EQ(copy.size(), 0);
  EXPECT_EQ(*moved.find("later"), 8.0);
  moved = t;
  EXPECT_EQ(*moved.find("extra"), 9.0);
  EXPECT_EQ(moved.find("later"), nullptr);
  moved.clear();
  EXPECT_EQ(moved.size(), 0);
  EXPECT_EQ(moved.find("v3"), nullptr);
  EXPECT_TRUE(moved.walk().empty());
}

TEST(Keyslots, WalkFollowsTheHashMapOrder) {
  std::mt19937 random(45);
  const auto pool = numbered("n", 300);
  for (int round = 0; round < 40; round++) {
    // Sizes across several rehashes of the map; repeated names included.
    std::uniform_int_distribution<int> size(0, round < 20 ? 30 : 400);
    std::uniform_int_distribution<int> pick(0, (int)pool.size() - 1);
    std::vector<std::string> added;
    table t;
    for (int i = size(random); i > 0; i--) {
      added.push_back(pool[pick(random)]);
      t.insert(added.back());
    }
    EXPECT_EQ(walked(t), mapOrder(added)) << "round " << round;
  }
}

// A copy goes on where its original was: grown further, it walks as a copied hash map that was
// added to does.
TEST(Keyslots, WalkOfACopyThatGrewOn) {
  const std::vector<std::string> first = {"Vbe", "Vbc", "Vce", "Vcs", "Vbx", "gm", "go"};
  const std::vector<std::string> then = {"Cbe", "Cbci", "Cbcx", "Ccs", "gmf", "gmr",
                                         "gmu", "gpi",  "Rbb",  "Ibe", "Ice"};
  table t;
  std::unordered_map<std::string, double> map;
  for (const auto& n : first) {
    t.insert(n);
    map.emplace(n, 0.0);
  }
  table copy(t);
  std::unordered_map<std::string, double> mapCopy(map);
  for (const auto& n : then) {
    copy.insert(n);
    mapCopy.emplace(n, 0.0);
  }
  std::vector<std::string> expected;
  for (const auto& e : mapCopy) expected.push_back(e.first);
  EXPECT_EQ(walked(copy), expected);
  EXPECT_EQ(walked(t), mapOrder(first));
}
