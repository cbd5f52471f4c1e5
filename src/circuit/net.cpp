// The net: its circuit chain, node sets and analyses, the ordering of the analysis tree and the
// running of the top-level analyses.
#include "circuit/net.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "circuit/circuit.h"
#include "data/dataset.h"
#include "equations/environment.h"
#include "data/logging.h"
#include "circuit/node.h"
#include "circuit/nodelist.h"
#include "data/nodeset.h"

namespace tevo {

net::net() = default;

net::net(const std::string& name) : object(name) {}

net::net(const net& n) : object(n), actions(n.actions), env(n.env) {}

net::~net() {
  for (circuit* c = root; c;) {
    circuit* next = c->getNext();
    delete c;
    c = next;
  }
  // parked circuits belong to the net as well; none are left unless a reduction was cut short
  for (circuit* c = drop; c;) {
    circuit* next = c->getNext();
    delete c;
    c = next;
  }
  for (analysis* a : orgacts) delete a;
  delNodeset();
}

// ---------------------------------------------------------------------------------------------
// Circuits

void net::insertCircuit(circuit* c) {
  if (root) root->setPrev(c);
  c->setNext(root);
  c->setPrev(nullptr);
  root = c;
  nCircuits++;
  c->setEnabled(true);
  c->setNet(this);
  if (c->getType() == kind::pac && c->getSubcircuit().empty()) {
    nPorts++;
    if (!c->getPort()) c->setPort(c->getPropertyInteger("Num"));
  }
  if (c->getVoltageSources() > 0) {
    if (c->getVoltageSource() < 0) c->setVoltageSource(nSources);
    nSources += c->getVoltageSources();
  }
}

void net::removeCircuit(circuit* c, int dropping) {
  if (!c || c->getNet() != this) return;  // not in this chain: unlinking would break it
  if (c == root) {
    root = c->getNext();
    if (root) root->setPrev(nullptr);
  } else {
    if (c->getNext()) c->getNext()->setPrev(c->getPrev());
    if (c->getPrev()) c->getPrev()->setNext(c->getNext());
  }
  nCircuits--;
  c->setEnabled(false);
  c->setNet(nullptr);
  if (c->getPort()) nPorts--;
  if (c->getVoltageSource() >= 0) nSources -= c->getVoltageSources();
  if (!c->isOriginal()) {
    delete c;
  } else if (dropping) {
    c->setPrev(nullptr);
    c->setNext(drop);
    if (drop) drop->setPrev(c);
    drop = c;
  }
}

int net::containsCircuit(circuit* c) const {
  for (circuit* x = root; x; x = x->getNext())
    if (x == c) return 1;
  return 0;
}

void net::getDroppedCircuits(nodelist* nl) {
  for (circuit* c = drop; c;) {
    circuit* next = c->getNext();
    if (nl) nl->insert(c);
    insertCircuit(c);
    c = next;
  }
  drop = nullptr;
}

void net::deleteUnusedCircuits(nodelist* nl) {
  for (circuit* c = root; c;) {
    circuit* next = c->getNext();
    if (!c->isOriginal()) {
      if (nl) nl->remove(c);
      removeCircuit(c, 1);
    }
    c = next;
  }
}

void net::reducedCircuit(circuit* c) { c->setName("reduced" + std::to_string(reduced++)); }

void net::insertedCircuit(circuit* c) {
  c->setName("inserted" + std::to_string(inserted));
  c->setInserted(inserted);
  inserted++;
}

void net::insertedNode(node* n) { n->setName("inode" + std::to_string(insertedNodes++)); }

node* net::findConnected(node* n, bool circuitsOnly) const {
  for (circuit* c = root; c; c = c->getNext()) {
    if (circuitsOnly && c->getPort()) continue;
    for (int i = 0; i < c->getSize(); i++) {
      node* x = c->getNode(i);
      if (x != n && std::strcmp(x->getName(), n->getName()) == 0) return x;
    }
  }
  return nullptr;
}

node* net::findConnectedNode(node* n) const { return findConnected(n, false); }

node* net::findConnectedCircuitNode(node* n) const { return findConnected(n, true); }

int net::countPorts() const {
  int count = 0;
  for (circuit* c = root; c; c = c->getNext())
    if (c->getPort()) count++;
  return count;
}

int net::countNodes() const {
  int count = 0;
  for (circuit* c = root; c; c = c->getNext())
    if (!c->getPort()) count += c->getSize();
  return count;
}

int net::isNonLinear() const {
  int count = 0;
  for (circuit* c = root; c; c = c->getNext())
    if (c->isNonLinear()) count++;
  return count;
}

// Bounded by the circuit count, so that a chain broken into a loop still ends.
int net::checkCircuitChain() const {
  int errors = 0, steps = 0;
  for (circuit* c = root; c && steps <= nCircuits; c = c->getNext(), steps++) {
    if (c->getPrev() && c->getPrev()->getNext() != c) {
      logprint(0, "ERROR: prev->next != circuit '%s'\n", c->getName());
      errors++;
    }
    if (c->getNext() && c->getNext()->getPrev() != c) {
      logprint(0, "ERROR: next->prev != circuit '%s'\n", c->getName());
      errors++;
    }
  }
  return errors;
}

void net::list() const {
  logprint(1, "DEBUG: netlist `%s' (%d circuits, %d ports, %d nodes)\n", getName(), nCircuits,
           countPorts(), countNodes());
  for (circuit* c = root; c; c = c->getNext()) {
    logprint(1, "       %s[", c->getName());
    for (int i = 0; i < c->getSize(); i++)
      logprint(1, "%s%s-%d", i ? "," : "", c->getNode(i)->getName(), c->getNode(i)->getNode());
    logprint(1, "] { %s }\n", c->propertyList().c_str());
  }
}

// ---------------------------------------------------------------------------------------------
// Node sets

void net::addNodeset(nodeset* ns) {
  ns->setNext(nset);
  nset = ns;
}

void net::delNodeset() {
  for (nodeset* ns = nset; ns;) {
    nodeset* next = ns->getNext();
    delete ns;
    ns = next;
  }
  nset = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Analyses

void net::insertAnalysis(analysis* a) {
  if (!owned.insert(a).second) return;  // owned once
  orgacts.push_front(a);
  actions.push_front(a);
}

void net::removeAnalysis(analysis* a) { actions.remove(a); }

analysis* net::findAnalysis(const std::string& name) const {
  for (analysis* a : actions)
    if (name == a->getName()) return a;
  return nullptr;
}

analysis* net::findAnalysis(int type) const {
  for (analysis* a : actions)
    if (a->getType() == type) return a;
  return nullptr;
}

bool net::inActions(analysis* a) const {
  return a && std::find(actions.begin(), actions.end(), a) != actions.end();
}

const char* net::getChild(analysis* a) const {
  if (!a || a->getType() != ANALYSIS_SWEEP) return nullptr;
  return a->getPropertyString("Sim");
}

analysis* net::getChildAnalysis(analysis* a) const {
  const char* child = getChild(a);
  return child ? findAnalysis(child) : nullptr;
}

int net::containsAnalysis(analysis* a, int type) const { return containsAnalysis(a, type, 0); }

int net::containsAnalysis(analysis* a, int type, int depth) const {
  if (!a->getAnalysis() || depth > maxDepth) return 0;
  for (analysis* child : *a->getAnalysis()) {
    if (child->getType() == type) return 1;
    if (child->getType() == ANALYSIS_SWEEP) return containsAnalysis(child, type, depth + 1);
  }
  return 0;
}

bool net::smallSignalAhead() const {
  for (const analysis_list* l : {&orgacts, &actions})
    for (const analysis* a : *l)
      switch (a->getType()) {
      case ANALYSIS_AC:
      case ANALYSIS_SPARAMETER:
      case ANALYSIS_HBALANCE:
      case ANALYSIS_E_TRANSIENT: return true;
      default: break;
      }
  return false;
}

analysis* net::findSecondOrder() const {
  for (analysis* s : actions) {
    if (s->getType() != ANALYSIS_SWEEP) continue;
    analysis* c = getChildAnalysis(s);
    if (!inActions(c)) continue;
    if (c->getType() != ANALYSIS_SWEEP || !inActions(getChildAnalysis(c))) return s;
  }
  return nullptr;
}

void net::sortChildAnalyses(analysis* parent) {
  if (parent->getAnalysis()) sortChildren(*parent->getAnalysis());
}

// Moves the DC analyses and the analyses holding one to the front, each in turn, so that they
// end up in the reverse of their previous order ahead of the others.
void net::sortChildren(analysis_list& children) const {
  analysis_list walk = children;
  for (analysis* child : walk)
    if (child->getType() == ANALYSIS_DC || containsAnalysis(child, ANALYSIS_DC)) {
      children.remove(child);
      children.push_front(child);
    }
}

void net::orderAnalysis() {
  analysis* dc = findAnalysis(ANALYSIS_DC);
  int m = 0;
  while (analysis* s = findSecondOrder()) {
    analysis* child = getChildAnalysis(s);
    actions.remove(child);
    for (analysis* a : actions) {
      const char* name = getChild(a);
      if (!name || std::strcmp(name, child->getName()) != 0) continue;
      a->addAnalysis(child);
      int t = child->getType();
      if (t != ANALYSIS_DC && t != ANALYSIS_SWEEP && dc) {
        if (m == 0) actions.remove(dc);
        a->addAnalysis(dc);
        m++;
      }
    }
    for (analysis* a : actions) sortChildAnalyses(a);
  }
  sortChildren(actions);
}

analysis* net::findLastOrder(analysis* a) const {
  for (int depth = 0; depth <= maxDepth; depth++) {
    analysis_list* children = a->getAnalysis();
    analysis* child = children && !children->empty() ? children->front() : nullptr;
    if (!child) return a;
    if (child->getType() != ANALYSIS_SWEEP) return child;
    a = child;
  }
  return a;
}

analysis_list* net::findLastOrderChildren(analysis* a) const {
  for (int depth = 0; depth <= maxDepth; depth++) {
    analysis_list* children = a->getAnalysis();
    analysis* child = children && !children->empty() ? children->front() : nullptr;
    if (!child || child->getType() != ANALYSIS_SWEEP) return children;
    a = child;
  }
  return a->getAnalysis();
}

void net::setActionNetAll(net* n) {
  for (analysis* a : actions) a->setNet(n);
}

namespace {

// Memory that runs out inside an analysis (result vectors of a long sweep, histories of many
// steps) fails that analysis with a line, not the process.
template <class F> int guarded(analysis* a, const char* stage, F run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    logprint(0, "ERROR: %s: out of memory in %s, analysis failed\n", a->getName(), stage);
    return -1;
  }
}

} // namespace

// Every analysis, placed under a sweep or not, gets the new dataset before ordering; those the
// net owns get it on later runs too, when the action list holds the top level only. Each one
// counts its runs afresh, so that it writes its axis (frequencies, times, sweep points) into every
// new dataset and not only into the first.
dataset* net::runAnalysis(int& err) {
  dataset* data = new dataset();
  for (analysis_list* l : {&actions, &orgacts})
    for (analysis* a : *l)
      if (!a->isExternal()) {
        a->setNet(this);
        a->setData(data);
        a->resetRuns();
      }
  orderAnalysis();
  for (analysis* a : actions)
    if (!a->isExternal()) err |= guarded(a, "initialize", [a] { return a->initialize(); });
  // The small-signal analyses linearise the devices where their last evaluation left them,
  // which is the operating point only while no other analysis has evaluated them since the DC
  // analysis: after a transient or a harmonic balance the DC analysis is solved again first.
  analysis* dc = nullptr;
  bool atOperatingPoint = false;
  auto solve = [&err](analysis* a) {
    err |= guarded(a, "solve", [a] {
      if (a->getEnv()) a->getEnv()->runSolver();
      return a->checkBoundValues() ? a->solve() : -1;
    });
  };
  for (analysis* a : actions) {
    if (a->isExternal()) continue;
    const int type = a->getType();
    const bool smallSignal = type == ANALYSIS_AC || type == ANALYSIS_SPARAMETER;
    if (smallSignal && dc && !atOperatingPoint) {
      // its results are in the dataset already
      dataset again;
      dc->setData(&again);
      solve(dc);
      dc->setData(data);
      atOperatingPoint = true;
    }
    solve(a);
    if (type == ANALYSIS_DC) {
      dc = a;
      atOperatingPoint = true;
    } else if (!smallSignal) {
      atOperatingPoint = false;
    }
  }
  for (analysis* a : actions)
    if (!a->isExternal()) err |= guarded(a, "cleanup", [a] { return a->cleanup(); });
  return data;
}

} // namespace tevo
