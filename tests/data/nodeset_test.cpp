// Node-set entries: names, values, links, copies and the look-up along a chain.
#include <gtest/gtest.h>

#include <cstring>

#include "data/nodeset.h"

using tevo::nodeset;

TEST(Nodeset, Construction) {
  nodeset plain;
  EXPECT_EQ(plain.getName(), nullptr);
  EXPECT_EQ(plain.getValue(), 0);
  EXPECT_EQ(plain.getNext(), nullptr);

  // A writable array lets the source change after construction. Had the entry stored the pointer,
  // its name would now read "Xut".
  char name[] = "out";
  nodeset named(name);
  name[0] = 'X';  // the entry keeps its own copy
  EXPECT_STREQ(named.getName(), "out");
  EXPECT_EQ(named.getValue(), 0);

  nodeset valued("in", 1.5);
  EXPECT_STREQ(valued.getName(), "in");
  EXPECT_EQ(valued.getValue(), 1.5);
  EXPECT_EQ(valued.getNext(), nullptr);

  // A null name is accepted and stays null, and the value given with it is still stored.
  nodeset none(nullptr, 2);
  EXPECT_EQ(none.getName(), nullptr);
  EXPECT_EQ(none.getValue(), 2);
}

TEST(Nodeset, SetNameReplacesOrClears) {
  nodeset n("a");
  n.setName("bb");
  EXPECT_STREQ(n.getName(), "bb");
  // An empty name and no name are different states: "" reads back as an empty text, while null
  // makes getName return null again.
  n.setName("");
  EXPECT_STREQ(n.getName(), "");
  n.setName(nullptr);
  EXPECT_EQ(n.getName(), nullptr);
  n.setValue(-0.7);
  EXPECT_EQ(n.getValue(), -0.7);
}

TEST(Nodeset, FindAlongTheChain) {
  nodeset in("in", 1), mid("mid", 2), out("out", 3);
  // Links run one way, in to mid to out, and a search begins at the entry it is called on. From
  // out, "mid" is therefore not found, although it is in the chain. Names must match whole and in
  // case, so "mi" and "MID" fail too.
  in.setNext(&mid);
  mid.setNext(&out);
  struct {
    nodeset* start;
    const char* name;
    nodeset* found;
  } cases[] = {
      {&in, "mid", &mid},  {&in, "in", &in},     {&in, "out", &out},  {&out, "mid", nullptr},
      {&mid, "in", nullptr}, {&in, "MID", nullptr}, {&in, "mi", nullptr}, {&in, "", nullptr},
      {&in, nullptr, nullptr},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.start->findNodeset(c.name), c.found) << (c.name ? c.name : "(null)");
}

TEST(Nodeset, FindSkipsUnnamedEntriesAndTakesTheFirstMatch) {
  nodeset anon, first("n1", 1), second("n1", 2);
  // The search starts on an entry whose name is null and must pass over it before it compares any
  // text. The two "n1" entries are told apart by address.
  anon.setNext(&first);
  first.setNext(&second);
  EXPECT_EQ(anon.findNodeset("n1"), &first);
  EXPECT_EQ(second.findNodeset("n1"), &second);
}

TEST(Nodeset, CopySharesTheLinkNotTheName) {
  nodeset next("b");
  nodeset a("a", 4);
  a.setNext(&next);
  nodeset copy(a);
  EXPECT_EQ(copy.getNext(), &next);
  EXPECT_STREQ(copy.getName(), "a");
  EXPECT_EQ(copy.getValue(), 4);
  copy.setName("renamed");
  EXPECT_STREQ(a.getName(), "a");
  EXPECT_NE(copy.getName(), a.getName());

  // Deleting the copy ends its life while a and next are still in use. Both names must stay
  // readable, as the link is shared but not owned.
  nodeset* heap = new nodeset(a);
  delete heap;  // frees only its own name
  EXPECT_STREQ(a.getName(), "a");
  EXPECT_STREQ(next.getName(), "b");
}
