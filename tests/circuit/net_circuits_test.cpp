// The net's circuit chain: insertion and removal, ports and voltage-source numbering, parking and
// restoring, renaming, connected nodes, counts, the chain check, the listing and node sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "circuit/circuit.h"
#include "circuit/net.h"
#include "circuit/nodelist.h"
#include "data/nodeset.h"

namespace {

using tevo::circuit;
using tevo::net;

// A circuit with one terminal per node name, where terminal i gets the i-th name.
class part : public circuit {
public:
  part(const std::string& name, std::vector<std::string> nodes, int kind = tevo::kind::resistor)
      : circuit((int)nodes.size()) {
    setName(name);
    type = kind;
    for (size_t i = 0; i < nodes.size(); i++) setNode((int)i, nodes[i]);
  }
};

// Follows the next links alone, with a space after each name, so the prev links need checks of
// their own.
std::string chain(const net& n) {
  std::string names;
  for (circuit* c = n.getRoot(); c; c = c->getNext()) names += std::string(c->getName()) + " ";
  return names;
}

TEST(NetCircuits, InsertAtTheHeadAndUnlink) {
  net n("top");
  part *a = new part("A", {"1", "2"}), *b = new part("B", {"2", "3"}), *c = new part("C", {"3", "1"});
  for (circuit* x : {(circuit*)a, (circuit*)b, (circuit*)c}) n.insertCircuit(x);
  EXPECT_EQ(chain(n), "C B A ");
  EXPECT_EQ(c->getPrev(), nullptr);
  EXPECT_EQ(b->getPrev(), c);
  EXPECT_EQ(a->getPrev(), b);
  EXPECT_EQ(n.getCircuits(), 3);
  EXPECT_TRUE(a->isEnabled());
  EXPECT_EQ(a->getNet(), &n);
  EXPECT_EQ(n.containsCircuit(b), 1);

  // With B gone from C B A, both neighbours must be joined: C leads on to A, and A leads back to
  // C.
  n.removeCircuit(b, 0);  // original, not dropped: the caller's again
  EXPECT_EQ(chain(n), "C A ");
  EXPECT_EQ(a->getPrev(), c);
  EXPECT_EQ(c->getNext(), a);
  EXPECT_FALSE(b->isEnabled());
  EXPECT_EQ(b->getNet(), nullptr);
  EXPECT_EQ(n.containsCircuit(b), 0);
  n.removeCircuit(b, 0);  // not in the chain any more: nothing happens
  // Still 2, so the second removal did not count down again.
  EXPECT_EQ(n.getCircuits(), 2);
  delete b;

  // Removing the head has to move the root on to A and clear A's link back.
  n.removeCircuit(c, 0);
  EXPECT_EQ(chain(n), "A ");
  EXPECT_EQ(n.getRoot(), a);
  EXPECT_EQ(a->getPrev(), nullptr);
  delete c;
  EXPECT_EQ(n.checkCircuitChain(), 0);
}

// A power source becomes a port under its "Num" at the top level. Inside a subcircuit it gets port
// 0 and is not counted.
TEST(NetCircuits, PowerSourcesArePorts) {
  struct {
    const char* subcircuit;
    int port, ports;
  } cases[] = {{"", 2, 1}, {"sub1", 0, 0}};
  for (const auto& c : cases) {
    net n;
    part* p = new part("P1", {"1", "gnd"}, tevo::kind::pac);
    p->addProperty("Num", 2.0);
    // Set before the insertion, which is when the net counts its ports.
    p->setSubcircuit(c.subcircuit);
    n.insertCircuit(p);
    EXPECT_EQ(p->getPort(), c.port) << c.subcircuit;
    EXPECT_EQ(n.getPorts(), c.ports) << c.subcircuit;
    EXPECT_EQ(n.countPorts(), c.ports) << c.subcircuit;
    n.removeCircuit(p, 0);
    EXPECT_EQ(n.getPorts(), 0);
    delete p;
  }
}

TEST(NetCircuits, VoltageSourcesAreNumberedOnInsertion) {
  net n;
  n.setVoltageSources(3);
  part* v = new part("V1", {"1", "gnd"});
  v->setVoltageSources(2);
  n.insertCircuit(v);
  // The net already has three sources, so V1 gets the next number, 3, and its two sources raise
  // the total to 5.
  EXPECT_EQ(v->getVoltageSource(), 3);
  EXPECT_EQ(n.getVoltageSources(), 5);
  part* w = new part("V2", {"1", "gnd"});
  w->setVoltageSources(1);
  w->setVoltageSource(0);  // numbered already: kept
  n.insertCircuit(w);
  EXPECT_EQ(w->getVoltageSource(), 0);
  // V2 keeps its number 0, yet its source is still counted: 5 + 1 = 6. Removing V1 then takes off
  // its two.
  EXPECT_EQ(n.getVoltageSources(), 6);
  n.removeCircuit(v, 0);
  EXPECT_EQ(n.getVoltageSources(), 4);
  delete v;
}

TEST(NetCircuits, ParkingRestoringAndDeletingCreatedCircuits) {
  net n;
  part *orig = new part("R1", {"a", "b"}), *made = new part("X", {"b", "c"});
  made->setOriginal(false);
  n.insertCircuit(orig);
  n.insertCircuit(made);
  // The 1 parks an original circuit outside the chain, and the net keeps hold of it.
  n.removeCircuit(orig, 1);
  EXPECT_EQ(n.getDropped(), orig);
  EXPECT_EQ(chain(n), "X ");
  // The pointer must not be used after this call, since the circuit is gone.
  n.removeCircuit(made, 0);  // not original: deleted whatever dropping says
  EXPECT_EQ(n.getRoot(), nullptr);
  EXPECT_EQ(n.getCircuits(), 0);

  tevo::nodelist nl;
  // Puts the parked circuit back into the chain and enters its nodes in the node list, which was
  // empty until now.
  n.getDroppedCircuits(&nl);
  EXPECT_EQ(n.getDropped(), nullptr);
  EXPECT_EQ(n.getRoot(), orig);
  EXPECT_TRUE(nl.contains("a"));
  EXPECT_TRUE(nl.contains("b"));

  // Y shares node a with R1 and is alone on z.
  part* again = new part("Y", {"a", "z"});
  again->setOriginal(false);
  n.insertCircuit(again);
  nl.insert(again);
  // Deletes Y, as it is not original, and takes its terminals out of the node list: z disappears,
  // while a keeps the one terminal of R1.
  n.deleteUnusedCircuits(&nl);
  EXPECT_EQ(chain(n), "R1 ");
  EXPECT_FALSE(nl.contains("z"));
  EXPECT_EQ(nl.getNode("a")->size(), 1);
}

TEST(NetCircuits, RenamingCounters) {
  net n;
  // On the stack, because it is renamed but not inserted, so the net does not take it over.
  part c("c", {"1"});
  n.reducedCircuit(&c);
  EXPECT_STREQ(c.getName(), "reduced0");
  n.reducedCircuit(&c);
  EXPECT_STREQ(c.getName(), "reduced1");
  // Sets the number the next reduced circuit gets. Inserted circuits and inserted nodes have
  // counters of their own, which start at 0.
  n.setReduced(7);
  n.reducedCircuit(&c);
  EXPECT_STREQ(c.getName(), "reduced7");
  n.insertedCircuit(&c);
  EXPECT_STREQ(c.getName(), "inserted0");
  EXPECT_EQ(c.getInserted(), 0);
  n.insertedCircuit(&c);
  EXPECT_EQ(c.getInserted(), 1);
  n.insertedNode(c.getNode(0));
  n.insertedNode(c.getNode(0));
  // The second call gives number 1; the first one had named the node inode0.
  EXPECT_STREQ(c.getNode(0)->getName(), "inode1");
}

TEST(NetCircuits, ConnectedNodesAndCounts) {
  net n;
  part* r = new part("R1", {"in", "out"});
  part* p = new part("P1", {"in", "gnd"}, tevo::kind::pac);
  p->addProperty("Num", 1.0);
  part* d = new part("D1", {"out", "gnd"});
  d->setNonLinear(true);
  n.insertCircuit(r);
  n.insertCircuit(p);
  n.insertCircuit(d);
  // The port P1 is the other circuit on "in". The next look-up passes over ports and so finds
  // nothing there.
  EXPECT_EQ(n.findConnectedNode(r->getNode(0)), p->getNode(0));
  EXPECT_EQ(n.findConnectedCircuitNode(r->getNode(0)), nullptr);  // only the port is there
  EXPECT_EQ(n.findConnectedNode(r->getNode(1)), d->getNode(0));
  EXPECT_EQ(n.findConnectedNode(d->getNode(0)), r->getNode(1));
  EXPECT_EQ(n.countPorts(), 1);
  // Counts terminals, not different names: two of R1 and two of D1, with those of the port left
  // out.
  EXPECT_EQ(n.countNodes(), 4);
  // One nonlinear circuit, D1, is enough.
  EXPECT_EQ(n.isNonLinear(), 1);
}

TEST(NetCircuits, ChainCheckReportsBrokenLinks) {
  net n;
  part *a = new part("A", {"1"}), *b = new part("B", {"1"}), *c = new part("C", {"1"});
  n.insertCircuit(a);
  n.insertCircuit(b);
  n.insertCircuit(c);  // C B A
  tevo_test::log_capture log;
  // A now points back to C, not to B. Seen from B, its next does not point back; seen from A, its
  // prev does not lead to it. One wrong link is therefore reported twice.
  a->setPrev(c);
  EXPECT_EQ(n.checkCircuitChain(), 2);
  EXPECT_EQ(log.error(), "ERROR: next->prev != circuit 'B'\nERROR: prev->next != circuit 'A'\n");
  // Repairs the chain before the net is destroyed with its circuits.
  a->setPrev(b);
  EXPECT_EQ(n.checkCircuitChain(), 0);
}

TEST(NetCircuits, Listing) {
  net n("amp");
  part* r = new part("R1", {"in", "out"});
  r->addProperty("R", 50.0);
  part* p = new part("P1", {"in", "gnd"}, tevo::kind::pac);
  p->addProperty("Num", 1.0);
  n.insertCircuit(r);
  n.insertCircuit(p);
  // The listing prints this number after the node name, so "out" appears as out-3 while the others
  // stay at 0.
  r->getNode(1)->setNode(3);
  tevo_test::log_capture log;
  n.list();
  // P1 was inserted last and is listed first. The two nodes are the terminals of R1, as the port's
  // are not counted.
  EXPECT_EQ(log.status(), "DEBUG: netlist `amp' (2 circuits, 1 ports, 2 nodes)\n"
                          "       P1[in-0,gnd-0] { " + p->propertyList() + " }\n"
                          "       R1[in-0,out-3] { " + r->propertyList() + " }\n");
}

TEST(NetCircuits, NodeSetsNewestFirst) {
  net n;
  n.addNodeset(new tevo::nodeset("a", 1.0));
  n.addNodeset(new tevo::nodeset("b", 2.0));
  ASSERT_NE(n.getNodeset(), nullptr);
  EXPECT_STREQ(n.getNodeset()->getName(), "b");
  EXPECT_STREQ(n.getNodeset()->getNext()->getName(), "a");
  // Drops the whole list, not just the newest node set, and the test deletes neither of them
  // itself.
  n.delNodeset();
  EXPECT_EQ(n.getNodeset(), nullptr);
  n.addNodeset(new tevo::nodeset("c", 0.5));  // freed with the net
}

TEST(NetCircuits, SourceFactor) {
  net n;
  EXPECT_EQ(n.getSrcFactor(), 1.0);
  n.setSrcFactor(0.25);
  EXPECT_EQ(n.getSrcFactor(), 0.25);
  net copy(n);
  // The factor is not copied: a copy starts again at the default of 1.
  EXPECT_EQ(copy.getSrcFactor(), 1.0);
}

} // namespace
