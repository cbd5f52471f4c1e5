// The node table of a net: building, numbering, and the reduction order of network reduction.
#include "circuit/nodelist.h"

#include <algorithm>

#include "circuit/circuit.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"

namespace tevo {

// One walk over the chain: a name seen for the first time makes an entry at the front of the
// list (so the list ends up in the reverse order of first appearance), and every terminal joins
// its entry in chain order, within a circuit in terminal order.
nodelist::nodelist(net* n) {
  for (circuit* c = n ? n->getRoot() : nullptr; c; c = c->getNext()) {
    for (int i = 0; i < c->getSize(); i++) {
      node* t = c->getNode(i);
      nodelist_t* e = getNode(t->getName());
      if (!e) {
        e = new nodelist_t(t->getName(), t->getInternal() != 0);
        place(root.begin(), e);
        index(e);
      }
      addCircuitNode(e, t);
    }
  }
}

nodelist::nodelist(const nodelist& o) : sorted(o.sorted) {
  std::unordered_map<const nodelist_t*, nodelist_t*> copies;
  for (nodelist_t* e : o.root) {
    nodelist_t* c = new nodelist_t(*e);
    copies[e] = c;
    place(root.end(), c);
    index(c);
  }
  for (nodelist_t* e : o.narray) narray.push_back(e ? copies[e] : nullptr);
}

nodelist::~nodelist() {
  for (nodelist_t* e : root) delete e;
}

void nodelist::index(nodelist_t* e) {
  auto& slot = names[e->name];
  if (slot.second++ == 0) slot.first = e;
}

// After e has left the list.
void nodelist::unindex(nodelist_t* e) {
  auto it = names.find(e->name);
  if (it == names.end()) return;
  if (--it->second.second == 0) {
    names.erase(it);
    return;
  }
  if (it->second.first == e)
    for (nodelist_t* x : root)
      if (x->name == e->name) {
        it->second.first = x;
        break;
      }
}

nodelist_t* nodelist::getNode(const std::string& name) const {
  auto it = names.find(name);
  if (it == names.end()) return nullptr;
  if (it->second.second == 1) return it->second.first;
  for (nodelist_t* e : root)  // several entries of one name: the first in list order
    if (e->name == name) return e;
  return nullptr;
}

int nodelist::getNodeNr(const std::string& name) const {
  nodelist_t* e = getNode(name);
  return e ? e->number : -1;
}

nodelist_t* nodelist::getNode(int r) const {
  if (r < 0 || r + 1 >= (int)narray.size()) return nullptr;
  return narray[r + 1];
}

std::string nodelist::get(int r) const {
  nodelist_t* e = getNode(r);
  return e ? e->name : std::string();
}

bool nodelist::isInternal(int r) const {
  nodelist_t* e = getNode(r);
  return e && e->internal;
}

std::string nodelist::getNodeString(int r) const {
  nodelist_t* e = getNode(r);
  std::string txt;
  if (!e) return txt;
  for (node* t : e->terminals) {
    if (!txt.empty()) txt += ",";
    txt += t->getCircuit() ? t->getCircuit()->getName() : "";
  }
  return txt;
}

void nodelist::assignNodes() {
  narray.assign(1, nullptr);
  int counter = 1;
  for (nodelist_t* e : root) {
    if (e->name == "gnd") {
      e->number = 0;
      narray[0] = e;
    } else {
      e->number = counter++;
      narray.push_back(e);
    }
  }
}

void nodelist::addCircuitNode(nodelist_t* e, node* t) {
  e->push_back(t);
  if (t->getInternal()) e->internal = true;
}

// The number of terminals of the circuit that joining the two circuits at this node would give;
// -1 when one of them is a port.
int nodelist::sortfunc(nodelist_t* e) {
  if (e->empty()) return 0;
  circuit* c1 = e->terminals[0]->getCircuit();
  circuit* c2 = e->size() > 1 ? e->terminals[1]->getCircuit() : nullptr;
  if (!c1) return 0;
  if (c1->getPort() || (c2 && c2->getPort())) return -1;
  if (c1 == c2) return c1->getSize() - 2;
  if (c2) return c1->getSize() + c2->getSize() - 2;
  return c1->getSize();
}

// Whether an entry of cost ca goes before b.
bool nodelist::insfunc(int ca, nodelist_t* b) {
  int cb = sortfunc(b);
  return ca >= 0 && (cb < 0 || ca <= cb);
}

void nodelist::place(std::list<nodelist_t*>::iterator before, nodelist_t* e) {
  e->at = root.insert(before, e);
}

void nodelist::reinsert(nodelist_t* e) {
  if (root.empty() || !sorted) {
    place(root.begin(), e);
    return;
  }
  const int cost = sortfunc(e);
  place(std::find_if(root.begin(), root.end(), [cost](nodelist_t* x) { return insfunc(cost, x); }),
        e);
}

void nodelist::take(nodelist_t* e) { root.erase(e->at); }

void nodelist::insert(nodelist_t* e) {
  index(e);
  reinsert(e);
}

// Each pass moves to the front of the new list the first port entry, or else the first entry of
// the greatest cost: the result holds the other entries in ascending cost, then the ports.
void nodelist::sort() {
  std::list<nodelist_t*> sortedList;
  for (int pass = length(); pass > 0 && !root.empty(); pass--) {
    nodelist_t* cand = nullptr;
    int cost = -1;
    for (nodelist_t* x : root) {
      int c = sortfunc(x);
      if (c > cost || cost < 0 || c == -1) {
        cand = x;
        cost = c;
      }
      if (c == -1) break;
    }
    root.erase(cand->at);
    sortedList.push_front(cand);
    cand->at = sortedList.begin();
  }
  root.swap(sortedList);
  sorted = 1;
}

void nodelist::insert(circuit* c) {
  for (int i = 0; i < c->getSize(); i++) {
    node* t = c->getNode(i);
    nodelist_t* e = getNode(t->getName());
    if (e) {
      addCircuitNode(e, t);
      if (sorted && sortfunc(e) > 0) {
        take(e);
        reinsert(e);
      }
      continue;
    }
    e = new nodelist_t(t->getName(), t->getInternal() != 0);
    addCircuitNode(e, t);
    index(e);
    if (sorted && c->getPort())
      place(root.end(), e);
    else
      reinsert(e);
  }
}

void nodelist::remove(circuit* c) {
  for (int i = 0; i < c->getSize(); i++) {
    node* t = c->getNode(i);
    nodelist_t* e = getNode(t->getName());
    if (!e) continue;
    e->terminals.erase(std::remove(e->terminals.begin(), e->terminals.end(), t), e->terminals.end());
    if (e->empty()) {
      take(e);
      unindex(e);
      std::replace(narray.begin(), narray.end(), e, (nodelist_t*)nullptr);
      delete e;
    } else if (sorted && sortfunc(e) > 0) {
      take(e);
      reinsert(e);
    }
  }
}

void nodelist::sortedNodes(node** a, node** b) {
  *a = *b = nullptr;
  if (root.empty() || root.front()->size() != 2) {
    logprint(0, "ERROR: nodelist: the first node has not exactly two terminals\n");
    return;
  }
  *a = (*root.front())[0];
  *b = (*root.front())[1];
}

void nodelist::print() const {
  for (nodelist_t* e : root) {
    logprint(1, "DEBUG: node %s-%d [", e->name.c_str(), e->number);
    for (int i = 0; i < e->size(); i++) {
      circuit* c = e->terminals[i]->getCircuit();
      logprint(1, "%s%s", i ? "," : "", c ? c->getName() : "");
    }
    logprint(1, "]\n");
  }
}

} // namespace tevo
