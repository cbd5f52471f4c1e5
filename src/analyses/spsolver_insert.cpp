// The preparation of a net for the S-parameter reduction and its exact undo. Joins take two
// terminals at a time, so every node name must end up shared by exactly two terminals: lonely
// terminals get an open, nodes of three or more terminals get a tee or a chain of crosses, every
// terminal on "gnd" gets a ground termination of its own, and every port source gets a port
// transformer, whose negative side faces the common node "PacGround". The ground circuit of the
// simulation interface leaves the net meanwhile.
//
// Every inserted circuit carries an inserted index (the net's counter, never reset), so the undo
// can take them out newest first, which unwinds chained junctions and renamed port terminals.
#include "analyses/spsolver.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "components/internal/cross.h"
#include "components/internal/ground.h"
#include "components/internal/itrafo.h"
#include "components/internal/open.h"
#include "components/internal/tee.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"

namespace tevo {

namespace {

const char* const groundName = "gnd";
const char* const portGroundName = "PacGround";

const int levelStatus = 1;

bool onNode(const node* t, const char* name) { return std::strcmp(t->getName(), name) == 0; }

// Puts an inserted circuit into the net with its fixed S matrix (and empty noise matrix).
void insertPrepared(net* subnet, circuit* c, bool noise) {
  subnet->insertCircuit(c);
  c->initSP();
  if (noise) c->initNoiseSP();
}

// A junction of n terminals: terminal 0 stays on the node, terminals 1 .. n-1 take over the
// places of L[1] .. L[n-1] on new node names; L[1] then holds terminal 0, for a further junction.
void insertJunction(net* subnet, circuit* c, node** L, const char* name, bool noise) {
  subnet->insertedCircuit(c);
  c->setNode(0, name);
  const int n = c->getSize();
  for (int i = 1; i < n; i++) subnet->insertedNode(c->getNode(i));
  for (int i = 1; i < n; i++) L[i]->setName(c->getNode(i)->getName());
  for (int i = 1; i < n; i++) {
    c->getNode(i)->setCircuit(c);
    c->getNode(i)->setPort(i);
  }
  insertPrepared(subnet, c, noise);
  L[1] = c->getNode(0);
}

// Takes an inserted circuit out of the net for good: without its mark the net deletes it.
void deletePrepared(net* subnet, circuit* c) {
  c->setOriginal(false);
  subnet->removeCircuit(c, 1);
}

// The terminals on the new names of a junction's terminals 1 .. n-1 go back to its node.
void dropJunction(net* subnet, circuit* c) {
  for (int i = 1; i < c->getSize(); i++) {
    node* t = subnet->findConnectedNode(c->getNode(i));
    if (t) t->setName(c->getNode(0)->getName());
  }
  deletePrepared(subnet, c);
}

} // namespace

void spsolver::insertConnections() {
  logprint(levelStatus, "NOTIFY: %s: preparing circuit for analysis\n", getName());

  // Only the first ground leaves; it is handed back to us, neither parked nor deleted.
  gnd = nullptr;
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (c->getType() == kind::ground) {
      gnd = c;
      subnet->removeCircuit(c, 0);
      break;
    }
  }

  tees = crosses = opens = grounds = 0;

  // New circuits go to the front of the chain, so walking on from the old front skips them.
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    for (int i = 0; i < c->getSize(); i++) {
      insertConnectors(c->getNode(i));
      insertOpen(c->getNode(i));
    }
  }
  insertDifferentialPorts();
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    for (int i = 0; i < c->getSize(); i++) insertGround(c->getNode(i));

  logprint(levelStatus, "NOTIFY: %s: inserted %d tees, %d crosses, %d opens and %d grounds\n",
           getName(), tees, crosses, opens, grounds);
}

void spsolver::insertConnectors(node* t) {
  if (onNode(t, groundName)) return;
  const std::string name = t->getName();
  node* L[4] = {t, nullptr, nullptr, nullptr};
  int k = 0;
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    for (int i = 0; i < c->getSize(); i++) {
      node* u = c->getNode(i);
      if (u == t || !onNode(u, name.c_str())) continue;
      L[++k] = u;
      if (k == 3) {
        insertCross(L, name.c_str());  // leaves the cross's common terminal in L[1]
        k = 1;
      }
    }
  }
  if (k == 2) insertTee(L, name.c_str());
}

void spsolver::insertCross(node** L, const char* name) {
  insertJunction(subnet, new cross(), L, name, noise != 0);
  crosses++;
}

void spsolver::insertTee(node** L, const char* name) {
  insertJunction(subnet, new tee(), L, name, noise != 0);
  tees++;
}

void spsolver::insertOpen(node* t) {
  if (onNode(t, groundName)) return;
  if (subnet->findConnectedNode(t)) return;
  circuit* c = new open();
  subnet->insertedCircuit(c);
  c->setNode(0, t->getName());
  insertPrepared(subnet, c, noise != 0);
  opens++;
}

void spsolver::insertGround(node* t) {
  if (!onNode(t, groundName)) return;
  circuit* owner = t->getCircuit();
  if (owner && (owner->getPort() || owner->getType() == kind::ground)) return;
  circuit* c = new ground();
  subnet->insertedCircuit(c);
  node* g = c->getNode(0);
  subnet->insertedNode(g);
  g->setCircuit(c);
  g->setPort(0);
  t->setName(g->getName());
  insertPrepared(subnet, c, noise != 0);
  grounds++;
}

void spsolver::insertDifferentialPorts() {
  for (circuit* p = subnet->getRoot(); p; p = p->getNext()) {
    if (!p->getPort() || p->getSize() < 2) continue;
    circuit* c = new itrafo();
    subnet->insertedCircuit(c);
    node* single = c->getNode(0);
    subnet->insertedNode(single);
    c->setNode(1, p->getNode(0)->getName());
    c->setNode(2, p->getNode(1)->getName());
    p->getNode(0)->setName(single->getName());
    p->getNode(1)->setName(portGroundName);
    single->setCircuit(c);
    single->setPort(0);
    c->addProperty("Z", p->getPropertyDouble("Z"));
    insertPrepared(subnet, c, noise != 0);
  }
}

void spsolver::dropConnections() {
  // Newest first. The drops only remove the circuit they are given, so collecting the inserted
  // circuits once and sorting them is the same as searching for the newest again and again.
  std::vector<circuit*> inserted;
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    if (c->getInserted() >= 0) inserted.push_back(c);
  std::stable_sort(inserted.begin(), inserted.end(), [](const circuit* a, const circuit* b) {
    return a->getInserted() > b->getInserted();
  });
  for (circuit* c : inserted) {
    switch (c->getType()) {
    case kind::ground: dropGround(c); break;
    case kind::open: dropOpen(c); break;
    case kind::tee: dropTee(c); break;
    case kind::cross: dropCross(c); break;
    case kind::itrafo: dropDifferentialPort(c); break;
    default: break;
    }
  }
  // The reference stays for the next run; a ground already back in the net is not linked twice.
  if (gnd && gnd->getNet() != subnet) subnet->insertCircuit(gnd);
}

void spsolver::dropGround(circuit* c) {
  if (c->getType() != kind::ground) return;
  node* t = subnet->findConnectedNode(c->getNode(0));
  if (t) t->setName(groundName);
  deletePrepared(subnet, c);
}

void spsolver::dropOpen(circuit* c) {
  if (c->getType() != kind::open) return;
  deletePrepared(subnet, c);
}

void spsolver::dropTee(circuit* c) {
  if (c->getType() == kind::tee) dropJunction(subnet, c);
}

void spsolver::dropCross(circuit* c) {
  if (c->getType() == kind::cross) dropJunction(subnet, c);
}

void spsolver::dropDifferentialPort(circuit* c) {
  if (c->getType() != kind::itrafo) return;
  node* t = subnet->findConnectedNode(c->getNode(0));
  circuit* p = t ? t->getCircuit() : nullptr;
  if (p && p->getSize() >= 2) {
    p->getNode(0)->setName(c->getNode(1)->getName());
    p->getNode(1)->setName(c->getNode(2)->getName());
  }
  deletePrepared(subnet, c);
}

} // namespace tevo
