// The node table of a net: building, numbering, and the reduction order of network reduction.
#include "circuit/nodelist.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "circuit/circuit.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"

namespace tevo {

terminalList::terminalList(const terminalList& o) {
  for (node* t : o) push_back(t);
}

void terminalList::push_back(node* t) {
  if (count == room) {
    node** grown = new node*[(std::size_t)room * 2];
    std::copy(begin(), end(), grown);
    if (room > inPlace) delete[] block;
    block = grown;
    room *= 2;
  }
  data()[count++] = t;
}

void terminalList::erase(node** first, node** last) {
  truncate(std::move(last, end(), first));
}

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
        place(head, e);
        index(e);
      }
      addCircuitNode(e, t);
    }
  }
}

nodelist::nodelist(const nodelist& o) {
  std::unordered_map<const nodelist_t*, nodelist_t*> copies;
  for (nodelist_t* e : o) {
    nodelist_t* c = new nodelist_t(*e);
    copies[e] = c;
    place(nullptr, c);
    index(c);
  }
  for (nodelist_t* e : o.narray) narray.push_back(e ? copies[e] : nullptr);
  sorted = o.sorted;
  if (sorted) indexOrder();
}

nodelist::~nodelist() {
  for (nodelist_t* e = head; e;) {
    nodelist_t* next = e->next;
    delete e;
    e = next;
  }
}

namespace {
std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>()(name); }
} // namespace

std::size_t nodelist::slotOf(std::string_view name) const {
  const std::size_t mask = named.size() - 1;
  std::size_t k = hashOf(name) & mask;
  while (named[k] && named[k]->name != name) k = (k + 1) & mask;
  return k;
}

void nodelist::index(nodelist_t* e) {
  if (2 * (namesTaken + 1) > named.size()) {  // twice the room, every name in its new slot
    std::vector<nodelist_t*> old(std::max<std::size_t>(16, 2 * named.size()), nullptr);
    std::vector<int> oldCount(old.size(), 0);
    old.swap(named);
    oldCount.swap(namedCount);
    for (std::size_t k = 0; k < old.size(); k++)
      if (old[k]) {
        const std::size_t slot = slotOf(old[k]->name);
        named[slot] = old[k];
        namedCount[slot] = oldCount[k];
      }
  }
  const std::size_t slot = slotOf(e->name);
  if (!named[slot]) {
    named[slot] = e;
    namesTaken++;
  }
  namedCount[slot]++;
}

// The slot emptied, and the names after it that probed past it moved up, so that every name
// stays reachable from its own slot without a gap.
void nodelist::vacate(std::size_t slot) {
  const std::size_t mask = named.size() - 1;
  std::size_t gap = slot;
  for (std::size_t k = (slot + 1) & mask; named[k]; k = (k + 1) & mask) {
    const std::size_t home = hashOf(named[k]->name) & mask;
    // whether home lies cyclically in (gap, k]: then the name stays where it is
    const bool stays = gap <= k ? (gap < home && home <= k) : (gap < home || home <= k);
    if (stays) continue;
    named[gap] = named[k];
    namedCount[gap] = namedCount[k];
    gap = k;
  }
  named[gap] = nullptr;
  namedCount[gap] = 0;
  namesTaken--;
}

// After e has left the list.
void nodelist::unindex(nodelist_t* e) {
  if (named.empty()) return;
  const std::size_t slot = slotOf(e->name);
  if (!named[slot]) return;
  if (--namedCount[slot] > 0) {
    if (named[slot] != e) return;
    for (nodelist_t* x : *this)  // another entry of the name stands for it
      if (x->name == e->name) {
        named[slot] = x;
        return;
      }
  }
  vacate(slot);
}

nodelist_t* nodelist::getNode(const std::string& name) const {
  if (named.empty()) return nullptr;
  const std::size_t slot = slotOf(name);
  if (!named[slot]) return nullptr;
  if (namedCount[slot] == 1) return named[slot];
  for (nodelist_t* e : *this)  // several entries of one name: the first in list order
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

bool nodelist::isTied(int r) const {
  nodelist_t* e = getNode(r);
  return e && e->tied;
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
  for (nodelist_t* e : *this) {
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
  e->tied = (e->size() == 1 || e->tied) && t->getTied();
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

// Whether an entry of cost ca goes before one of cost cb.
bool nodelist::insfunc(int ca, int cb) { return ca >= 0 && (cb < 0 || ca <= cb); }

void nodelist::place(nodelist_t* before, nodelist_t* e) {
  e->next = before;
  e->prev = before ? before->prev : tail;
  (e->prev ? e->prev->next : head) = e;
  (before ? before->prev : tail) = e;
  count++;
  if (!sorted) return;
  if (!e->order) e->order = new nodeorder;
  label(e);
  group(e);
}

void nodelist::unlink(nodelist_t* e) {
  (e->prev ? e->prev->next : head) = e->next;
  (e->next ? e->next->prev : tail) = e->prev;
  e->prev = e->next = nullptr;
  count--;
}

// In front of the first entry x of the list for which insfunc(cost of e, cost of x) holds: the
// first of each group of costs that qualify, the one of the smallest label. e thus becomes the
// first of its own group.
void nodelist::reinsert(nodelist_t* e) {
  if (!head || !sorted) {
    place(head, e);
    return;
  }
  const int cost = sortfunc(e);
  nodelist_t* first = nullptr;
  for (std::size_t slot = 0; slot < groups.size(); slot++) {
    nodelist_t* x = groups[slot].first;
    if (x && insfunc(cost, (int)slot - 1) && (!first || x->order->label < first->order->label))
      first = x;
  }
  place(first, e);
}

void nodelist::insert(nodelist_t* e) {
  index(e);
  reinsert(e);
}

// Each pass of the reduction order moves to the front of a new list the first port entry, or
// else the first entry of the greatest cost: the result holds the other entries in ascending
// cost, equal costs in the reverse of their order, then the ports, also reversed. That is a
// stable sort of the reversed list.
void nodelist::sort() {
  std::vector<std::pair<int, nodelist_t*>> byCost;  // the list reversed, each with its cost
  byCost.reserve(count);
  for (nodelist_t* e = tail; e; e = e->prev) {
    const int cost = sortfunc(e);
    byCost.emplace_back(cost < 0 ? INT_MAX : cost, e);
  }
  std::stable_sort(byCost.begin(), byCost.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  head = tail = nullptr;
  count = 0;
  sorted = 0;  // relinked as a plain list, then labelled and grouped afresh
  for (const auto& c : byCost) place(nullptr, c.second);
  sorted = 1;
  indexOrder();
}

// ---- the order of a sorted table ---------------------------------------------------------------
//
// Labels lie in 1 .. labels - 1. A new entry takes the middle of its neighbours' labels; when they
// leave no room, the smallest aligned range of labels around it that its entries fill thinly
// enough is spread out evenly, which costs O(log n) label changes per insertion on average.

namespace {
const int labelBits = 62;
const std::uint64_t labels = std::uint64_t(1) << labelBits;
const double sparse = 4.0 / 3.0;  // a range of 2^j labels may hold at most sparse^j entries
} // namespace

// Entries join their group at its front (placed by reinsert) or its end (the ports, and the
// whole list in order); only an entry that keeps its place under a new cost of 0 or -1 is
// looked for a place among the others, of which there are few: such entries are joined first.
void nodelist::group(nodelist_t* e) {
  nodeorder& o = *e->order;
  o.cost = sortfunc(e);
  std::size_t slot = (std::size_t)(o.cost + 1);
  if (slot >= groups.size()) groups.resize(slot + 1);
  costGroup& g = groups[slot];
  nodelist_t* next = g.first;
  if (g.last && g.last->order->label < o.label) next = nullptr;
  while (next && next->order->label < o.label) next = next->order->costNext;
  nodelist_t* prev = next ? next->order->costPrev : g.last;
  o.costPrev = prev;
  o.costNext = next;
  (prev ? prev->order->costNext : g.first) = e;
  (next ? next->order->costPrev : g.last) = e;
}

void nodelist::ungroup(nodelist_t* e) {
  nodeorder& o = *e->order;
  costGroup& g = groups[(std::size_t)(o.cost + 1)];
  (o.costPrev ? o.costPrev->order->costNext : g.first) = o.costNext;
  (o.costNext ? o.costNext->order->costPrev : g.last) = o.costPrev;
  o.costPrev = o.costNext = nullptr;
}

void nodelist::label(nodelist_t* e) {
  std::uint64_t lo = e->prev ? e->prev->order->label : 0;
  std::uint64_t hi = e->next ? e->next->order->label : labels;
  if (hi - lo >= 2)
    e->order->label = lo + (hi - lo) / 2;
  else
    spread(e);
}

// e is in the list without a label of its own; its neighbours' labels leave no room for one.
void nodelist::spread(nodelist_t* e) {
  nodelist_t *first = e, *last = e;
  std::uint64_t base = first->prev ? first->prev->order->label : last->next->order->label;
  int n = 1;
  double limit = 1;
  for (int j = 1; j <= labelBits; j++) {
    limit *= sparse;
    std::uint64_t size = std::uint64_t(1) << j, lo = base & ~(size - 1), hi = lo + size;
    for (; first->prev && first->prev->order->label >= lo; first = first->prev) n++;
    for (; last->next && last->next->order->label < hi; last = last->next) n++;
    if (j < labelBits && (n > limit || (std::uint64_t)n + 1 > size)) continue;
    std::uint64_t step = size / ((std::uint64_t)n + 1), next = lo + step;
    for (nodelist_t* it = first;; it = it->next) {
      it->order->label = next;
      next += step;
      if (it == last) break;
    }
    return;
  }
}

// Labels spread evenly along the whole list, and the grouping by cost built afresh.
void nodelist::indexOrder() {
  groups.clear();
  std::uint64_t step = labels / ((std::uint64_t)count + 1), next = step;
  for (nodelist_t* e : *this) {
    if (!e->order) e->order = new nodeorder;
    e->order->label = next;
    next += step;
    group(e);
  }
}

// In a sorted table a changed entry of a cost above 0 takes its place again; any other keeps
// its place under its new cost.
void nodelist::insert(circuit* c) {
  for (int i = 0; i < c->getSize(); i++) {
    node* t = c->getNode(i);
    nodelist_t* e = getNode(t->getName());
    if (e) {
      if (sorted) ungroup(e);
      addCircuitNode(e, t);
      if (!sorted) continue;
      if (sortfunc(e) > 0) {
        unlink(e);
        reinsert(e);
      } else {
        group(e);
      }
      continue;
    }
    e = new nodelist_t(t->getName(), t->getInternal() != 0);
    addCircuitNode(e, t);
    index(e);
    if (sorted && c->getPort())
      place(nullptr, e);
    else
      reinsert(e);
  }
}

void nodelist::remove(circuit* c) {
  for (int i = 0; i < c->getSize(); i++) {
    node* t = c->getNode(i);
    nodelist_t* e = getNode(t->getName());
    if (!e) continue;
    if (sorted) ungroup(e);
    e->terminals.erase(std::remove(e->terminals.begin(), e->terminals.end(), t), e->terminals.end());
    if (e->empty()) {
      unlink(e);
      unindex(e);
      std::replace(narray.begin(), narray.end(), e, (nodelist_t*)nullptr);
      delete e;
    } else if (sorted && sortfunc(e) > 0) {
      unlink(e);
      reinsert(e);
    } else if (sorted) {
      group(e);
    }
  }
}

void nodelist::sortedNodes(node** a, node** b) {
  *a = *b = nullptr;
  if (!head || head->size() != 2) {
    logprint(0, "ERROR: nodelist: the first node has not exactly two terminals\n");
    return;
  }
  *a = (*head)[0];
  *b = (*head)[1];
}

void nodelist::print() const {
  for (nodelist_t* e : *this) {
    logprint(1, "DEBUG: node %s-%d [", e->name.c_str(), e->number);
    for (int i = 0; i < e->size(); i++) {
      circuit* c = e->terminals[i]->getCircuit();
      logprint(1, "%s%s", i ? "," : "", c ? c->getName() : "");
    }
    logprint(1, "]\n");
  }
}

} // namespace tevo
