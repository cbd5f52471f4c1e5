// The node table of a net: one entry per distinct node name with the circuit terminals that carry
// it. The nodal solvers number it ("gnd" is node 0, the others 1 .. in list order) and address
// the non-ground nodes by a row r standing for node r + 1. Network reduction sorts it by the
// cost of joining the two circuits at each node and keeps that order while circuits come and go.
//
// The table owns its entries, never the terminals or circuits; the entries link the list
// themselves. A table by name stands beside the list, so look-ups by name do not walk it. A
// sorted table also keeps every entry's cost and a
// label that grows along the list, with the entries grouped by cost, so that finding an entry's
// place is a look-up per cost rather than a walk. The costs read the sizes and port numbers of
// the circuits at each node: those must not change while their terminals are in a sorted table.
#ifndef TEVO_NODELIST_H
#define TEVO_NODELIST_H

#include <cstdint>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tevo {

class net;
class node;
class circuit;
struct nodelist_t;

// The terminals at one node, in the order they were added: up to two in place (most nodes of a
// large net have one or two, and a table of many nodes would hold a block for each), more in a
// block of their own.
class terminalList {
public:
  terminalList() = default;
  terminalList(const terminalList& o);
  terminalList& operator=(const terminalList&) = delete;
  ~terminalList() {
    if (room > inPlace) delete[] block;
  }

  int size() const { return (int)count; }
  bool empty() const { return count == 0; }
  node** begin() { return data(); }
  node** end() { return data() + count; }
  node* const* begin() const { return data(); }
  node* const* end() const { return data() + count; }
  node*& operator[](int i) { return data()[i]; }
  node* operator[](int i) const { return data()[i]; }
  void push_back(node* t);
  // The terminals from first to the end go.
  void truncate(node** first) { count = (std::uint32_t)(first - data()); }
  void erase(node** first, node** last);

private:
  static constexpr std::uint32_t inPlace = 2;
  node** data() { return room > inPlace ? block : local; }
  node* const* data() const { return room > inPlace ? block : local; }
  union {
    node* local[inPlace];
    node** block;
  };
  std::uint32_t count = 0, room = inPlace;
};

// Where an entry of a sorted table stands: a label that grows along the list, its cost (sortfunc
// when it was placed or last changed) and the entries of the same cost before and after it, in
// list order. Only the entries of a sorted table have one.
struct nodeorder {
  std::uint64_t label = 0;
  int cost = 0;
  nodelist_t* costPrev = nullptr;
  nodelist_t* costNext = nullptr;
};

struct nodelist_t {
  nodelist_t(const std::string& name, bool internal) : name(name), internal(internal) {}
  // A copy outside any list, with the terminals of the original.
  nodelist_t(const nodelist_t& o)
      : name(o.name), terminals(o.terminals), number(o.number), internal(o.internal),
        tied(o.tied) {}
  nodelist_t& operator=(const nodelist_t&) = delete;
  ~nodelist_t() { delete order; }

  int size() const { return terminals.size(); }
  bool empty() const { return terminals.empty(); }
  node*& operator[](int i) { return terminals[i]; }
  void push_back(node* t) { terminals.push_back(t); }
  using iterator = node**;
  void erase(iterator first, iterator last) { terminals.erase(first, last); }
  iterator begin() { return terminals.begin(); }
  iterator end() { return terminals.end(); }

  // (a large net has an entry for each of its nodes: the list's links are the entry's own, and
  // what only a sorted table needs lies apart)
  std::string name;
  terminalList terminals;  // in the order they were added
  nodelist_t* prev = nullptr;  // the neighbours in the owning list
  nodelist_t* next = nullptr;
  nodeorder* order = nullptr;  // owned; in a sorted table
  int number = 0;  // set by assignNodes
  bool internal;   // raised, never cleared, as internal terminals join
  bool tied = false;  // every terminal on it a tied internal node (node::getTied)
};

class nodelist {
public:
  nodelist() = default;
  explicit nodelist(net* n);
  // A deep copy: entries of its own, in the same order, numbered alike.
  nodelist(const nodelist& o);
  nodelist& operator=(const nodelist&) = delete;
  ~nodelist();

  int length() const { return (int)count; }
  bool contains(const std::string& name) const { return getNode(name) != nullptr; }
  nodelist_t* getNode(const std::string& name) const;  // first in list order, or none
  int getNodeNr(const std::string& name) const;        // -1 for none

  // Row r stands for the entry numbered r + 1; rows outside the numbering give empty results.
  std::string get(int r) const;
  bool isInternal(int r) const;
  bool isTied(int r) const;
  nodelist_t* getNode(int r) const;
  std::string getNodeString(int r) const;  // circuit names at the node, joined by ","

  void assignNodes();
  void addCircuitNode(nodelist_t* e, node* t);
  void insert(nodelist_t* e);  // takes the entry
  void insert(circuit* c);
  void remove(circuit* c);
  void sort();
  bool isSorted() const { return sorted != 0; }
  // The two terminals of the first entry; both none unless it has exactly two.
  void sortedNodes(node** a, node** b);
  void print() const;

  // The entries in list order.
  class iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = nodelist_t*;
    using difference_type = std::ptrdiff_t;
    using pointer = nodelist_t* const*;
    using reference = nodelist_t* const&;
    explicit iterator(nodelist_t* e = nullptr) : e(e) {}
    reference operator*() const { return e; }
    iterator& operator++() {
      e = e->next;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      e = e->next;
      return was;
    }
    bool operator==(const iterator& o) const { return e == o.e; }
    bool operator!=(const iterator& o) const { return e != o.e; }

  private:
    nodelist_t* e;
  };
  iterator begin() const { return iterator(head); }
  iterator end() const { return iterator(); }

private:
  // The entries of one cost, in list order.
  struct costGroup {
    nodelist_t* first = nullptr;
    nodelist_t* last = nullptr;
  };

  static int sortfunc(nodelist_t* e);
  static bool insfunc(int ca, int cb);
  void index(nodelist_t* e);
  void unindex(nodelist_t* e);
  void reinsert(nodelist_t* e);
  void place(nodelist_t* before, nodelist_t* e);  // before none: at the end
  void unlink(nodelist_t* e);
  // Sorted table: the grouping by cost and the labels.
  void group(nodelist_t* e);
  void ungroup(nodelist_t* e);
  void label(nodelist_t* e);
  void spread(nodelist_t* e);
  void indexOrder();

  std::vector<nodelist_t*> narray;  // slot k: the entry numbered k
  nodelist_t *head = nullptr, *tail = nullptr;
  std::size_t count = 0;
  int sorted = 0;
  // The entries by name: an open table of slots, a power of two of them and at most half taken,
  // each an entry of its name (the first indexed, then another as entries leave) and the count
  // of the name's entries in the list, found by probing on from the slot of the name's hash.
  // Three machine words an entry, where a map would take a node of its own for each.
  std::size_t slotOf(std::string_view name) const;  // its slot, or the empty one it would take
  void vacate(std::size_t slot);
  std::vector<nodelist_t*> named;
  std::vector<int> namedCount;
  std::size_t namesTaken = 0;
  std::vector<costGroup> groups;  // sorted table: the group of cost c in slot c + 1
};

} // namespace tevo

#endif
