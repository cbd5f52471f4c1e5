// The node list: building from a net, numbering with ground 0, look-ups, the reduction order and
// keeping it while circuits are inserted and removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "capture.h"
#include "circuit/circuit.h"
#include "circuit/net.h"
#include "circuit/nodelist.h"

namespace {

using tevo::circuit;
using tevo::net;
using tevo::nodelist;
using tevo::nodelist_t;

class part : public circuit {
public:
  part(const std::string& name, std::vector<std::string> nodes, int port = 0)
      : circuit((int)nodes.size()) {
    setName(name);
    setPort(port);
    for (size_t i = 0; i < nodes.size(); i++) setNode((int)i, nodes[i]);
  }
};

std::string order(const nodelist& nl) {
  std::string names;
  for (nodelist_t* e : nl) names += e->name + " ";
  return names;
}

// A net whose chain holds, from the head, the given circuits.
void fill(net& n, std::vector<circuit*> fromHead) {
  for (auto it = fromHead.rbegin(); it != fromHead.rend(); ++it) n.insertCircuit(*it);
}

TEST(Nodelist, BuildAndNumber) {
  net n;
  part* r1 = new part("R1", {"out", "gnd"});
  part* v1 = new part("V1", {"out", "gnd"});
  fill(n, {r1, v1});
  nodelist nl(&n);
  EXPECT_EQ(nl.length(), 2);
  EXPECT_EQ(order(nl), "gnd out ");  // the reverse of first appearance
  nl.assignNodes();
  EXPECT_EQ(nl.getNodeNr("gnd"), 0);
  EXPECT_EQ(nl.getNodeNr("out"), 1);
  EXPECT_EQ(nl.getNodeNr("x"), -1);
  EXPECT_EQ(nl.get(0), "out");
  EXPECT_EQ(nl.getNode(0), nl.getNode("out"));
  EXPECT_EQ(nl.getNode(1), nullptr);
  EXPECT_EQ(nl.getNode(-1), nullptr);
  nodelist_t* out = nl.getNode("out");
  ASSERT_EQ(out->size(), 2);
  EXPECT_EQ((*out)[0], r1->getNode(0));
  EXPECT_EQ((*out)[1], v1->getNode(0));
  EXPECT_TRUE(nl.contains("gnd"));
  EXPECT_FALSE(nl.contains("GND"));
  EXPECT_FALSE(nl.isInternal(0));
  EXPECT_EQ(nl.getNodeString(0), "R1,V1");
}

// A copy keeps entries and terminals of its own (from one to five at a node) once the table it
// was made from is gone, and changes as the original would.
TEST(Nodelist, ACopyOutlivesItsOriginal) {
  net n;
  std::vector<circuit*> parts;
  for (int k = 1; k <= 5; k++)
    parts.push_back(new part("P" + std::to_string(k), {"a", "n" + std::to_string(k)}));
  fill(n, parts);
  auto original = std::make_unique<nodelist>(&n);
  original->assignNodes();
  nodelist copy(*original);
  original.reset();
  EXPECT_EQ(order(copy), "n5 n4 n3 n2 n1 a ");
  using terminals = std::vector<tevo::node*>;
  auto at = [&](const std::string& name) {
    nodelist_t* e = copy.getNode(name);
    return e ? terminals(e->begin(), e->end()) : terminals();
  };
  terminals all;
  for (circuit* c : parts) all.push_back(c->getNode(0));
  EXPECT_EQ(at("a"), all);
  EXPECT_EQ(at("n4"), terminals{parts[3]->getNode(1)});
  EXPECT_EQ(copy.getNodeNr("n1"), 5);
  copy.remove(parts[2]);
  all.erase(all.begin() + 2);
  EXPECT_EQ(at("a"), all);
  EXPECT_FALSE(copy.contains("n3"));
  EXPECT_EQ(order(copy), "n5 n4 n2 n1 a ");
}

// Names come and go in any order among hundreds (names of one slot and runs of slots taken
// alike): every name of the list is found, each in its own entry, and no other name.
TEST(Nodelist, EveryNameIsFoundWhileOthersLeave) {
  for (unsigned seed : {7u, 8u, 9u, 10u, 11u, 12u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    net n;
    std::vector<part*> parts;
    const int count = 500;
    for (int k = 0; k < count; k++) {
      const int other = (int)(random() % count);
      parts.push_back(new part("P" + std::to_string(k),
                               {"n" + std::to_string(k), "n" + std::to_string(other)}));
    }
    fill(n, std::vector<circuit*>(parts.begin(), parts.end()));
    nodelist nl(&n);
    std::shuffle(parts.begin(), parts.end(), random);
    for (std::size_t gone = 0; gone <= parts.size(); gone++) {
      std::vector<int> at(count, 0);  // the terminals left at each name
      for (std::size_t k = gone; k < parts.size(); k++)
        for (int i = 0; i < 2; i++) at[std::stoi(parts[k]->getNode(i)->getName() + 1)]++;
      for (int k = 0; k < count; k++) {
        const std::string name = "n" + std::to_string(k);
        nodelist_t* e = nl.getNode(name);
        ASSERT_EQ(e != nullptr, at[k] > 0) << name << " after " << gone << " left";
        if (e) {
          EXPECT_EQ(e->name, name);
          EXPECT_EQ(e->size(), at[k]) << name;
        }
      }
      if (gone < parts.size()) nl.remove(parts[gone]);
    }
    EXPECT_EQ(nl.length(), 0);
  }
}

TEST(Nodelist, NumbersWithoutGroundStartAtOne) {
  net n;
  fill(n, {new part("A", {"a", "b"}), new part("B", {"b", "c"})});
  nodelist nl(&n);
  nl.assignNodes();
  EXPECT_EQ(order(nl), "c b a ");
  EXPECT_EQ(nl.getNodeNr("c"), 1);
  EXPECT_EQ(nl.getNodeNr("a"), 3);
  EXPECT_EQ(nl.get(2), "a");
  EXPECT_EQ(nl.get(3), "");
}

TEST(Nodelist, InternalFlagIsRaisedByALaterTerminal) {
  net n;
  part* a = new part("A", {"n1", "gnd"});
  part* b = new part("B", {"n1", "gnd"});
  b->setNode(0, "n1", 1);
  fill(n, {a, b});
  nodelist nl(&n);
  nl.assignNodes();
  EXPECT_TRUE(nl.getNode("n1")->internal);
  EXPECT_TRUE(nl.isInternal(nl.getNodeNr("n1") - 1));
  EXPECT_FALSE(nl.getNode("gnd")->internal);
}

TEST(Nodelist, NodeStringAndPrint) {
  net n;
  fill(n, {new part("R1", {"x", "gnd"}), new part("C2", {"x", "gnd"}), new part("L3", {"gnd", "x"})});
  nodelist nl(&n);
  nl.assignNodes();
  EXPECT_EQ(nl.getNodeString(nl.getNodeNr("x") - 1), "R1,C2,L3");
  tevo_test::log_capture log;
  nl.print();
  EXPECT_EQ(log.status(), "DEBUG: node gnd-0 [R1,C2,L3]\nDEBUG: node x-1 [R1,C2,L3]\n");
}

// Entries made by hand: cost 0 (both terminals on one two-terminal circuit), 2 (two two-terminal
// circuits), 5 (a three- and a four-terminal circuit), -1 (a port).
struct costs {
  part two1{"t1", {"p", "q"}}, two2{"t2", {"p", "q"}}, three{"t3", {"p", "q", "r"}},
      four{"t4", {"p", "q", "r", "s"}}, port{"P1", {"p", "gnd"}, 1};
  nodelist_t* entry(const std::string& name, std::vector<circuit*> at) {
    nodelist_t* e = new nodelist_t(name, false);
    for (circuit* c : at) e->push_back(c->getNode(e->size() % c->getSize()));
    return e;
  }
  nodelist_t* cost0(const std::string& n) { return entry(n, {&two1, &two1}); }
  nodelist_t* cost2(const std::string& n) { return entry(n, {&two1, &two2}); }
  nodelist_t* cost5(const std::string& n) { return entry(n, {&three, &four}); }
  nodelist_t* costPort(const std::string& n) { return entry(n, {&port, &two1}); }
};

TEST(Nodelist, SortPutsCheapestFirstAndPortsLast) {
  costs k;
  nodelist nl;
  // unsorted inserts go to the front: the list reads a(2) b(0) p(-1) c(2)
  for (nodelist_t* e : {k.cost2("c"), k.costPort("p"), k.cost0("b"), k.cost2("a")}) nl.insert(e);
  EXPECT_EQ(order(nl), "a b p c ");
  nl.sort();
  EXPECT_TRUE(nl.isSorted());
  EXPECT_EQ(order(nl), "b c a p ");
}

TEST(Nodelist, InsertKeepsTheReductionOrder) {
  costs k;
  nodelist nl;
  for (nodelist_t* e : {k.costPort("p"), k.cost2("x"), k.cost0("b")}) nl.insert(e);
  nl.sort();
  EXPECT_EQ(order(nl), "b x p ");
  nl.insert(k.cost2("y"));
  EXPECT_EQ(order(nl), "b y x p ");
  nl.insert(k.cost5("z"));
  EXPECT_EQ(order(nl), "b y x z p ");
  nl.insert(k.costPort("q"));
  EXPECT_EQ(order(nl), "b y x z p q ");
  EXPECT_EQ(nl.getNode("z")->name, "z");
}

TEST(Nodelist, CircuitsJoinAndLeaveASortedList) {
  net n;
  part* a = new part("A", {"n1", "n2"});
  part* b = new part("B", {"n2", "n3"});
  fill(n, {a, b});
  nodelist nl(&n);
  nl.sort();
  EXPECT_EQ(order(nl), "n1 n2 n3 ");  // equal costs: the reverse of the order before

  part p("P1", {"n3", "gnd"}, 1);  // a port: its new node goes to the end
  nl.insert(&p);
  EXPECT_EQ(order(nl), "n1 n2 n3 gnd ");  // n3 now costs -1: such entries are not moved
  tevo::node *x = nullptr, *y = nullptr;
  nl.sortedNodes(&x, &y);
  EXPECT_EQ(x, nullptr);  // n1 has a single terminal
  EXPECT_EQ(y, nullptr);
  nl.remove(&p);  // n3 costs 2 again and moves to the front
  EXPECT_EQ(order(nl), "n3 n1 n2 ");
  EXPECT_FALSE(nl.contains("gnd"));  // the only circuit at that node
  EXPECT_EQ(nl.getNode("n3")->size(), 1);
  nl.remove(a);
  EXPECT_FALSE(nl.contains("n1"));
  EXPECT_EQ(order(nl), "n2 n3 ");
  EXPECT_EQ(nl.getNode("n2")->size(), 1);
  EXPECT_EQ((*nl.getNode("n2"))[0], b->getNode(0));
}

// The node list's rules written out plainly, with a walk for every look-up and placement.
struct plainList {
  using entry = std::pair<std::string, std::vector<tevo::node*>>;
  std::list<entry> entries;
  bool sorted = false;

  static int cost(const entry& e) {
    if (e.second.empty()) return 0;
    circuit* c1 = e.second[0]->getCircuit();
    circuit* c2 = e.second.size() > 1 ? e.second[1]->getCircuit() : nullptr;
    if (c1->getPort() || (c2 && c2->getPort())) return -1;
    if (c1 == c2) return c1->getSize() - 2;
    return c2 ? c1->getSize() + c2->getSize() - 2 : c1->getSize();
  }
  std::list<entry>::iterator find(const std::string& name) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const entry& e) { return e.first == name; });
  }
  void place(entry e) {
    if (!sorted) {
      entries.push_front(e);
      return;
    }
    int ca = cost(e);
    auto at = std::find_if(entries.begin(), entries.end(), [&](const entry& x) {
      int cb = cost(x);
      return ca >= 0 && (cb < 0 || ca <= cb);
    });
    entries.insert(at, e);
  }
  void movedIfCostly(std::list<entry>::iterator it) {
    if (!sorted || cost(*it) <= 0) return;
    entry e = *it;
    entries.erase(it);
    place(e);
  }
  void insert(circuit* c) {
    for (int i = 0; i < c->getSize(); i++) {
      tevo::node* t = c->getNode(i);
      auto it = find(t->getName());
      if (it != entries.end()) {
        it->second.push_back(t);
        movedIfCostly(it);
      } else if (sorted && c->getPort()) {
        entries.push_back({t->getName(), {t}});
      } else {
        place({t->getName(), {t}});
      }
    }
  }
  void remove(circuit* c) {
    for (int i = 0; i < c->getSize(); i++) {
      tevo::node* t = c->getNode(i);
      auto it = find(t->getName());
      if (it == entries.end()) continue;
      auto& ts = it->second;
      ts.erase(std::remove(ts.begin(), ts.end(), t), ts.end());
      if (ts.empty())
        entries.erase(it);
      else
        movedIfCostly(it);
    }
  }
  // Pass by pass: the first port entry, else the first entry of the greatest cost, to the front.
  void sort() {
    std::list<entry> out;
    while (!entries.empty()) {
      auto cand = entries.end();
      int best = -1;
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        int c = cost(*it);
        if (c > best || best < 0 || c == -1) {
          cand = it;
          best = c;
        }
        if (c == -1) break;
      }
      out.push_front(*cand);
      entries.erase(cand);
    }
    entries.swap(out);
    sorted = true;
  }
};

void expectSame(const nodelist& nl, const plainList& plain, const std::string& when) {
  std::vector<plainList::entry> ours;
  for (nodelist_t* e : nl) ours.push_back({e->name, {e->begin(), e->end()}});
  std::vector<plainList::entry> want(plain.entries.begin(), plain.entries.end());
  ASSERT_EQ(ours, want) << when;
}

// Random circuits of one to four terminals over a few node names, some of them ports, sorted
// from a net and then joining and leaving the list at random; and long runs of entries of one
// cost placed at one spot, which use up the room between labels again and again.
TEST(Nodelist, SortedOrderFollowsThePlainRulesUnderChange) {
  std::mt19937 random(22);
  std::vector<std::unique_ptr<part>> parts;
  for (int i = 0; i < 60; i++) {
    std::vector<std::string> nodes;
    int size = 1 + (int)(random() % 4);
    for (int k = 0; k < size; k++) nodes.push_back("n" + std::to_string(random() % 25));
    parts.push_back(std::make_unique<part>("X" + std::to_string(i), nodes, i % 9 == 0 ? i : 0));
  }
  net n;
  std::vector<bool> in(parts.size(), false);
  for (size_t i = 0; i < parts.size(); i += 2) in[i] = true;
  for (size_t i = parts.size(); i-- > 0;)
    if (in[i]) n.insertCircuit(parts[i].get());
  nodelist nl(&n);
  plainList plain;
  for (circuit* c = n.getRoot(); c; c = c->getNext()) plain.insert(c);
  expectSame(nl, plain, "built");
  nl.sort();
  plain.sort();
  expectSame(nl, plain, "sorted");
  for (int step = 0; step < 3000; step++) {
    size_t i = random() % parts.size();
    if (in[i]) {
      nl.remove(parts[i].get());
      plain.remove(parts[i].get());
    } else {
      nl.insert(parts[i].get());
      plain.insert(parts[i].get());
    }
    in[i] = !in[i];
    expectSame(nl, plain, "step " + std::to_string(step));
  }
  for (int round = 0; round < 3; round++) {
    std::vector<std::unique_ptr<part>> pairs;
    for (int k = 0; k < 300; k++) {
      std::string tag = std::to_string(round) + "_" + std::to_string(k);
      std::vector<std::string> nodes = {"a" + tag, "b" + tag};
      pairs.push_back(std::make_unique<part>("Y" + tag, nodes));
      nl.insert(pairs.back().get());
      plain.insert(pairs.back().get());
    }
    expectSame(nl, plain, "round " + std::to_string(round));
    for (auto& p : pairs) {
      nl.remove(p.get());
      plain.remove(p.get());
    }
    expectSame(nl, plain, "round " + std::to_string(round) + " undone");
  }
  nodelist copy(nl);
  expectSame(copy, plain, "copy");
  for (size_t i = 0; i < parts.size(); i++)
    if (in[i]) {
      copy.remove(parts[i].get());
      plain.remove(parts[i].get());
      expectSame(copy, plain, "copy, without " + std::to_string(i));
    }
  for (circuit* c = n.getRoot(); c;) {
    circuit* next = c->getNext();
    n.removeCircuit(c, 0);
    c = next;
  }
}

TEST(Nodelist, SortedNodesOfTheFirstEntry) {
  costs k;
  nodelist nl;
  nodelist_t* e = k.cost2("a");
  nl.insert(e);
  tevo::node *x = nullptr, *y = nullptr;
  nl.sortedNodes(&x, &y);
  EXPECT_EQ(x, (*e)[0]);
  EXPECT_EQ(y, (*e)[1]);
}

TEST(Nodelist, CopyHasEntriesOfItsOwn) {
  net n;
  fill(n, {new part("R1", {"out", "gnd"}), new part("R2", {"out", "mid"})});
  nodelist* nl = new nodelist(&n);
  nl->assignNodes();
  nodelist copy(*nl);
  delete nl;
  EXPECT_EQ(order(copy), "mid gnd out ");
  EXPECT_EQ(copy.getNodeNr("gnd"), 0);
  EXPECT_EQ(copy.get(0), "mid");
  EXPECT_EQ(copy.getNodeString(copy.getNodeNr("out") - 1), "R1,R2");
}

} // namespace
