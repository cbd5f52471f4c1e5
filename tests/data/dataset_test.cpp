// The dataset's two lists, their look-ups and the dependency bookkeeping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "data/dataset.h"

using tevo::dataset;
using tevo::strlist;
using tevo::vector;

namespace {

// Follows the next links alone, so it proves the order but says nothing about the prev links;
// expect_linked covers those. A null head gives an empty result.
std::vector<std::string> names(vector* head) {
  std::vector<std::string> out;
  for (vector* v = head; v; v = v->getNext()) out.push_back(v->getName());
  return out;
}

// Every link must agree with its neighbour in both directions.
void expect_linked(vector* head) {
  // A null head is an empty list and has no links to compare.
  if (!head) return;
  EXPECT_EQ(head->getPrev(), nullptr);
  for (vector* v = head; v->getNext(); v = v->getNext()) EXPECT_EQ(v->getNext()->getPrev(), v);
}

// Builds the nodes with new and joins them through setNext, in the order given; an empty list of
// names gives null. The tests hand the head to a dataset, which takes over the whole chain.
vector* chain(std::initializer_list<const char*> ns) {
  vector* first = nullptr;
  vector* last = nullptr;
  for (const char* n : ns) {
    vector* v = new vector(std::string(n));
    if (last)
      last->setNext(v);
    else
      first = v;
    last = v;
  }
  return first;
}

// The result is a raw pointer that the tests pass on to setDependencies.
strlist* list_of(std::initializer_list<const char*> ns) {
  strlist* l = new strlist();
  for (const char* n : ns) l->append(n);
  return l;
}

// A null list and an empty one both come out as an empty result, so tests that need a vector to
// have no list at all compare getDependencies() with nullptr instead.
std::vector<std::string> strings(strlist* l) {
  std::vector<std::string> out;
  for (int i = 0; l && i < l->length(); i++) out.push_back(l->get(i));
  return out;
}

} // namespace

// Both lists receive a and then b. Adding puts b in front of a, while appending keeps the order of
// the calls.
TEST(Dataset, AddPrependsAndAppendAppends) {
  dataset d;
  d.addDependency(new vector(std::string("a")));
  d.addDependency(new vector(std::string("b")));
  d.appendVariable(new vector(std::string("a")));
  d.appendVariable(new vector(std::string("b")));
  EXPECT_EQ(names(d.getDependencies()), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(names(d.getVariables()), (std::vector<std::string>{"a", "b"}));
  expect_linked(d.getDependencies());
  expect_linked(d.getVariables());
  EXPECT_EQ(d.countDependencies(), 2);
}

TEST(Dataset, ChainsGoInReverseAtTheHeadAndInOrderAtTheEnd) {
  dataset d;
  d.appendVariable(new vector(std::string("x")));
  // The chain ends up as if its nodes were prepended one by one: a goes before x, b before a and c
  // before b, which gives c, b, a, x.
  d.addVariables(chain({"a", "b", "c"}));
  EXPECT_EQ(names(d.getVariables()), (std::vector<std::string>{"c", "b", "a", "x"}));
  d.appendVariables(chain({"p", "q"}));
  EXPECT_EQ(names(d.getVariables()), (std::vector<std::string>{"c", "b", "a", "x", "p", "q"}));
  // Appending to a list that is still empty has to set its head. The single node h then goes in
  // front, where a chain of one has no order to reverse.
  d.appendDependencies(chain({"f", "g"}));
  d.addDependencies(chain({"h"}));
  EXPECT_EQ(names(d.getDependencies()), (std::vector<std::string>{"h", "f", "g"}));
  expect_linked(d.getVariables());
  expect_linked(d.getDependencies());
}

TEST(Dataset, DeleteUnlinksHeadMiddleAndLast) {
  dataset d;
  d.appendVariables(chain({"a", "b", "c", "d"}));
  // The deletions cover each position in turn: b has two neighbours, a is the head, d is the last,
  // and c is finally the only node, after which the head has to be null.
  d.delVariable(d.findVariable("b"));
  EXPECT_EQ(names(d.getVariables()), (std::vector<std::string>{"a", "c", "d"}));
  d.delVariable(d.findVariable("a"));
  d.delVariable(d.findVariable("d"));
  EXPECT_EQ(names(d.getVariables()), (std::vector<std::string>{"c"}));
  expect_linked(d.getVariables());
  d.delVariable(d.findVariable("c"));
  EXPECT_EQ(d.getVariables(), nullptr);
  EXPECT_EQ(d.countVariables(), 0);
}

TEST(Dataset, LookupsByIdentityNameAndOrigin) {
  dataset d;
  vector* dep = new vector(std::string("frequency"));
  dep->setOrigin("AC1");
  vector* var = new vector(std::string("out.v"));
  var->setOrigin("AC1");
  d.addDependency(dep);
  d.addVariable(var);
  // Shares its name with dep but is another object that was never added, so isDependency has to go
  // by address and not by name.
  vector stranger(std::string("frequency"));
  EXPECT_EQ(d.isDependency(dep), 1);
  EXPECT_EQ(d.isDependency(&stranger), 0);
  // The lists are kept apart: a vector in one is not reported by the identity or name look-up of
  // the other.
  EXPECT_EQ(d.isVariable(dep), 0);
  EXPECT_EQ(d.findDependency("frequency"), dep);
  EXPECT_EQ(d.findDependency("out.v"), nullptr);
  EXPECT_EQ(d.findVariable("out.v"), var);
  EXPECT_EQ(d.findOrigin("AC1"), var);  // variables are searched first
  EXPECT_EQ(d.findOrigin("DC1"), nullptr);
  // A null origin matches nothing and gives null.
  EXPECT_EQ(d.findOrigin(nullptr), nullptr);
}

TEST(Dataset, AssignDependencyAddsTheNameOnceToVariablesOfThatOrigin) {
  dataset d;
  vector* plain = new vector(std::string("a"));
  plain->setOrigin("SW1");
  vector* listed = new vector(std::string("b"));
  listed->setOrigin("SW1");
  // This vector starts with a list and plain starts with none, so the test covers both extending a
  // list at its end and creating one.
  listed->setDependencies(list_of({"frequency"}));
  vector* other = new vector(std::string("c"));
  other->setOrigin("TR1");
  vector* dep = new vector(std::string("time"));
  dep->setOrigin("SW1");
  d.appendVariable(plain);
  d.appendVariable(listed);
  d.appendVariable(other);
  d.appendDependency(dep);
  // The second round repeats the same call and must find R1 already present; without that check
  // the lists would end in R1, R1.
  for (int i = 0; i < 2; i++) d.assignDependency("SW1", "R1");
  EXPECT_EQ(strings(plain->getDependencies()), (std::vector<std::string>{"R1"}));
  EXPECT_EQ(strings(listed->getDependencies()), (std::vector<std::string>{"frequency", "R1"}));
  // The origin TR1 does not match, so this vector still has no list.
  EXPECT_EQ(other->getDependencies(), nullptr);
  // The origin matches here, but dep is in the dependency list, and only variables are given the
  // name.
  EXPECT_EQ(dep->getDependencies(), nullptr);
}

TEST(Dataset, ApplyDependenciesFillsOnlyVectorsWithoutAList) {
  vector* entries = chain({"S[1,1]", "S[1,2]", "S[2,1]"});
  // The head's list is the one handed on. The second entry has none and receives frequency, while
  // the third keeps its own time.
  entries->setDependencies(list_of({"frequency"}));
  entries->getNext()->getNext()->setDependencies(list_of({"time"}));
  dataset d;
  d.applyDependencies(entries);
  EXPECT_EQ(strings(entries->getNext()->getDependencies()), (std::vector<std::string>{"frequency"}));
  EXPECT_EQ(strings(entries->getNext()->getNext()->getDependencies()), (std::vector<std::string>{"time"}));
  EXPECT_NE(entries->getNext()->getDependencies(), entries->getDependencies());  // a copy, not shared
  d.addVariables(entries);

  // With no list on the head there is nothing to hand on, so y stays without one.
  vector* bare = chain({"x", "y"});
  d.applyDependencies(bare);
  EXPECT_EQ(bare->getNext()->getDependencies(), nullptr);
  d.addDependencies(bare);
}

TEST(Dataset, CopyReversesBothListsAndKeepsTheFileName) {
  dataset d;
  d.appendDependencies(chain({"a", "b"}));
  d.appendVariables(chain({"c", "d"}));
  // The value is read back from the copy, which shows that a vector's data is copied along with
  // its name.
  d.findVariable("c")->add(std::complex<double>(1, 2));
  d.setFile("out.dat");
  // The copy comes out as if each vector were prepended in turn, so a, b becomes b, a. Code that
  // depends on the order of a list has to allow for this after copying a dataset.
  dataset copy(d);
  EXPECT_EQ(names(copy.getDependencies()), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(names(copy.getVariables()), (std::vector<std::string>{"d", "c"}));
  EXPECT_STREQ(copy.getFile(), "out.dat");
  EXPECT_NE(copy.findVariable("c"), d.findVariable("c"));
  EXPECT_EQ(copy.findVariable("c")->get(0), std::complex<double>(1, 2));
  expect_linked(copy.getVariables());
}

TEST(Dataset, SetFileCopiesAndNullClears) {
  dataset d;
  std::string name = "result.dat";
  d.setFile(name.c_str());
  // Changes the caller's buffer after the call; a dataset that kept only the pointer would now
  // return Xesult.dat.
  name[0] = 'X';
  EXPECT_STREQ(d.getFile(), "result.dat");
  d.setFile(nullptr);
  // A cleared name reads back as null, not as an empty string.
  EXPECT_EQ(d.getFile(), nullptr);
}
