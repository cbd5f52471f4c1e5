// Objects and their properties, and the shared keysets that hold the names of properties and of
// circuits' named values (conventions in object.h).
#include "data/object.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "math/tvector.h"

namespace tevo {

// ---------------------------------------------------------------- keysets

// The names of a chain of keysets, by slot, with an open-addressing index (linear probing, at
// most half full). The keysets that share one form a chain of single children: its slots are
// exactly the names of the deepest of them, which alone may add a slot or, when it goes, remove
// its own. Removing the slot added last undoes that addition exactly, so no tombstones.
struct keyset::index {
  struct entry {
    const std::string* name;  // the own name of the keyset of slot + 1 names
    std::size_t hash;
  };
  std::vector<entry> slots;
  std::vector<int> buckets;  // a slot, or -1 for an empty bucket
  int refs = 0;

  std::size_t mask() const { return buckets.size() - 1; }

  int find(const std::string& name, std::size_t h, int limit) const {
    for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
      const int s = buckets[i];
      if (s < 0) return -1;
      // Slots from limit on belong to longer sets of the chain.
      if (s < limit && slots[s].hash == h && *slots[s].name == name) return s;
    }
  }

  void place(int s) {
    std::size_t i = slots[s].hash & mask();
    while (buckets[i] >= 0) i = (i + 1) & mask();
    buckets[i] = s;
  }

  void push(const std::string* name, std::size_t h) {
    slots.push_back({name, h});
    if (slots.size() * 2 <= buckets.size()) {
      place((int)slots.size() - 1);
      return;
    }
    buckets.assign(std::max<std::size_t>(8, 2 * buckets.size()), -1);
    for (int s = 0; s < (int)slots.size(); s++) place(s);
  }

  void pop() {
    const int s = (int)slots.size() - 1;
    std::size_t i = slots[s].hash & mask();
    while (buckets[i] != s) i = (i + 1) & mask();
    buckets[i] = -1;
    slots.pop_back();
  }
};

// Never freed: holders may outlive every other static object.
unsigned long long keyset::made = 0;

keyset* keyset::none() {
  static keyset* const root = new keyset();
  return root;
}

keyset::keyset(keyset* p, const std::string& name, std::size_t h)
    : parent(p), own(name), count(p->count + 1), widest(p->count + 1) {
  parent->hold();
  index* chain = parent->names;
  if (chain && (int)chain->slots.size() == parent->count) {
    names = chain;
  } else {
    // The parent's index goes on with another child already, or the parent has none.
    names = new index();
    for (int s = 0; s < parent->count; s++) names->push(chain->slots[s].name, chain->slots[s].hash);
  }
  names->refs++;
  names->push(&own, h);
  for (keyset* k = parent; k && k->widest < count; k = k->parent) k->widest = count;
}

keyset::~keyset() {
  TEVO_PRECONDITION((int)names->slots.size() == count);
  if (--names->refs == 0)
    delete names;
  else
    names->pop();
}

const std::string& keyset::name(int slot) const { return *names->slots[slot].name; }

int keyset::find(const std::string& name, std::size_t h) const {
  return count == 0 ? -1 : names->find(name, h, count);
}

keyset* keyset::with(const std::string& name, std::size_t h) {
  auto known = children.find(std::string_view(name));
  if (known != children.end()) return last = known->second;
  keyset* k = new keyset(this, name, h);
  children.emplace(std::string_view(k->own), k);
  return last = k;
}

// A set nobody holds takes its hold on its parent with it; the root is never freed. A loop,
// not a recursion: a chain is as long as its longest set.
void keyset::release() {
  keyset* k = this;
  while (k->parent && --k->refs == 0) {
    keyset* p = k->parent;
    p->children.erase(std::string_view(k->own));
    if (p->last == k) p->last = nullptr;
    delete k;
    k = p;
  }
}

void keyset::hold() {
  if (parent) refs++;
}

const std::vector<int>& keyset::walk() const {
  if (!ordered) {
    std::unordered_map<std::string, int> map;
    for (int s = 0; s < count; s++) map.emplace(name(s), s);
    order.reserve((std::size_t)count);
    for (const auto& entry : map) order.push_back(entry.second);
    ordered = true;
  }
  return order;
}

// ---------------------------------------------------------------- value tables

void valuetable::iterator::load() {
  if (at < t->size()) {
    const int s = t->values.walk()[at];
    current.emplace(entry{t->values.name(s), value(&t->values.name(s), &t->values.at(s))});
  } else {
    current.reset();
  }
}

valuetable::value valuetable::at(const std::string& name) {
  const int s = values.slot(name);
  if (s < 0) throw std::out_of_range("valuetable::at: " + name);
  return value(&values.name(s), &values.at(s));
}

// ---------------------------------------------------------------- objects

namespace {
const char* const SCALED = "Scaled:";

// The blocks of properties offered for sharing, by a hash of their names and values; each entry
// holds its block.
using share_register = std::unordered_multimap<std::size_t, keyslots<property>>;

share_register& shared_blocks() {
  static share_register* r = new share_register();  // outlives every object that may go late
  return *r;
}

std::size_t content_hash(const keyslots<property>& p) {
  std::size_t h = std::hash<const void*>()(p.names());
  for (int s = 0; s < p.size(); s++) h = h * 1000003u ^ p.at(s).hashCode();
  return h;
}

// The same names (one keyset: the same names in the same order) and the same values.
bool same_content(const keyslots<property>& a, const keyslots<property>& b) {
  if (a.names() != b.names()) return false;
  for (int s = a.size() - 1; s >= 0; s--)
    if (!a.at(s).same(b.at(s))) return false;
  return true;
}

// The first few blocks offered for sharing with each set of names that differ from those before
// them in more than a few values (the model cards of one type), in their order, for the blocks
// of those names that differ from one of them in a few values; each entry holds its block.
std::unordered_map<const keyset*, std::vector<keyslots<property>>>& base_blocks() {
  static auto* r = new std::unordered_map<const keyset*, std::vector<keyslots<property>>>();
  return *r;
}

// A block stands behind others from this many properties on, for those that differ from it in
// at most an eighth of them: below that an overlay saves little of a block's size.
constexpr int smallestBase = 32;
// The blocks of one set of names that others may stand on: a netlist names a handful of model
// cards of a type, and a block is tried against each in turn.
constexpr std::size_t mostBases = 8;
} // namespace

void object::shareProperties() {
  ownProperties();
  const keyslots<property>& mine = props;
  const int count = mine.size();
  if (count == 0) return;
  share_register& r = shared_blocks();
  const std::size_t h = content_hash(mine);
  auto range = r.equal_range(h);
  for (auto it = range.first; it != range.second; ++it)
    if (same_content(it->second, mine)) {
      props.share(it->second);
      return;
    }
  if (count >= smallestBase) {
    std::vector<keyslots<property>>& bases = base_blocks()[mine.names()];
    for (const keyslots<property>& base : bases)
      if (overlayOn(base)) return;
    if (bases.size() < mostBases) {
      bases.emplace_back();
      bases.back().share(props);
    }
  }
  r.emplace(h, keyslots<property>())->second.share(props);
}

// This object's block made b (of the same names) with an overlay of the values in which they
// differ, where those are few; false, changing nothing, where they are not.
bool object::overlayOn(const keyslots<property>& b) {
  const keyslots<property>& mine = props;
  const int count = mine.size();
  std::vector<std::pair<int, property>> own;
  for (int s = 0; s < count; s++) {
    if (b.at(s).same(mine.at(s))) continue;
    if ((int)own.size() == count / 8) return false;
    own.emplace_back(s, mine.at(s));
  }
  props.share(b);
  over = std::make_shared<const overlay>(overlay{std::move(own)});
  return true;
}

void object::shareProperties(const object& o) {
  if (o.props.size() == 0)
    props.clear();
  else
    props.share(o.props);
  over = o.over;
  bindings = bindings || o.bindings;
}

const property& object::overlaid(int slot) const {
  const auto& e = over->entries;
  auto it = std::lower_bound(e.begin(), e.end(), slot,
                             [](const std::pair<int, property>& a, int s) { return a.first < s; });
  return it != e.end() && it->first == slot ? it->second : props.at(slot);
}

void object::overlayNumbers(const std::vector<int>& rowOf, double* out) const {
  for (const auto& [slot, p] : over->entries) {
    const int row = rowOf[(std::size_t)slot];
    if (row >= 0) out[row] = p.getDouble();
  }
}

void object::ownProperties() {
  if (!over) return;
  keyslots<property> full(props);
  for (const auto& [slot, p] : over->entries) full.at(slot) = p;
  props = std::move(full);
  over.reset();
}

void object::endPropertySharing() {
  shared_blocks().clear();
  base_blocks().clear();
}

void object::doublesAgain(const slotPlan::entry& e, double* out, blockReading& last) const {
  const int runTo = last.runFrom + (int)last.runValues.size();
  const auto watched = [&last, runTo](int row) { return row >= last.runFrom && row < runTo; };
  bool runWritten = true;
  if (last.out == out && e.names != 0 && last.names == e.names && last.block.identity() &&
      last.block.identity() == props.identity() && !e.rowOf.empty()) {
    runWritten = false;
    for (const int slot : last.overlaid) {
      const int row = e.rowOf[(std::size_t)slot];
      if (row < 0) continue;
      out[row] = props.at(slot).getDouble();
      runWritten |= watched(row);
    }
    if (over) overlayNumbers(e.rowOf, out);
  } else {
    doublesAt(e, out);
    last.names = e.names;
    const int count = props.size();
    const bool held = count > 0 && !(bindings && property::anyBound(&props.at(0), count));
    if (held)
      last.block.share(props);
    else
      last.block.clear();
    last.out = held ? out : nullptr;
  }
  last.overlaid.clear();
  if (over)
    for (const auto& x : over->entries) {
      last.overlaid.push_back(x.first);
      if (!runWritten) runWritten = watched(e.rowOf[(std::size_t)x.first]);
    }
  if (runWritten && !last.runValues.empty())
    last.runMatches = std::memcmp(out + last.runFrom, last.runValues.data(),
                                  last.runValues.size() * sizeof(double)) == 0;
}

bool object::propertyHold::take(const object& o) {
  clear();
  const int count = o.props.size();
  if (count == 0 || (o.bindings && property::anyBound(&o.props.at(0), count))) return false;
  if (o.over && o.bindings)
    for (const auto& e : o.over->entries)
      if (e.second.bound()) return false;
  block.share(o.props);
  over = o.over;
  return true;
}

object& object::operator=(object&& o) noexcept {
  if (this != &o) {
    name = std::move(o.name);
    props = std::move(o.props);
    over = std::move(o.over);
    bindings = o.bindings;
    o.name.clear();
    o.props.clear();
    o.over.reset();
  }
  return *this;
}

property* object::newEntry(const std::string& n, bool def) {
  ownProperties();
  bool added;
  property& p = props.insert(n, &added);
  if (!added) return nullptr;
  p.setDefault(def);
  return &p;
}

void object::addProperty(const std::string& n, const char* text, bool def) {
  if (property* p = newEntry(n, def)) p->set(std::string(text ? text : ""));
}

void object::addProperty(const std::string& n, double value, bool def) {
  if (property* p = newEntry(n, def)) p->set(value);
}

void object::addProperty(const std::string& n, variable* var, bool def) {
  if (property* p = newEntry(n, def)) {
    p->set(var);
    bindings = true;
  }
}

// A name that is new is added with its default flag clear: it counts as given.
void object::setProperty(const std::string& n, const char* text) {
  ownProperties();
  props.insert(n).set(std::string(text ? text : ""));
}

void object::setProperty(const std::string& n, double value) {
  ownProperties();
  props.insert(n).set(value);
}

void object::setScaledProperty(const std::string& n, double value) { setProperty(SCALED + n, value); }

double object::getPropertyDouble(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getDouble() : 0.0;
}

double object::getPropertyDouble(const key& k) const {
  const int s = props.slot(k.name, k.hash);
  return s < 0 ? 0.0 : entry(s).getDouble();
}

// The slot of k among o's properties, kept in at for o's set of names; -1 where absent.
int object::slotOf(const key& k, kept& at) const {
  const keyset* names = props.names();
  if (!names) return -1;
  if (names->serial() != at.names) {
    at.names = names->serial();
    at.slot = props.slot(k.name, k.hash);
  }
  return at.slot;
}

double object::getPropertyDouble(const key& k, kept& at) const {
  const int slot = slotOf(k, at);
  return slot < 0 ? 0.0 : entry(slot).getDouble();
}

bool object::isPropertyGiven(const key& k, kept& at) const {
  const int slot = slotOf(k, at);
  return slot >= 0 && !entry(slot).isDefault();
}

int object::slotInOrder(const char* name, int& next) const {
  if (next >= 0 && next < props.size() && props.name(next) == name) return next++;
  const int s = props.slot(std::string(name));
  if (s >= 0) next = s + 1;
  return s;
}

const property* object::findInOrder(const char* name, int& next) const {
  const int s = slotInOrder(name, next);
  return s < 0 ? nullptr : &entry(s);
}

double object::getScaledProperty(const std::string& n) const {
  const property* p = find(SCALED + n);
  return p ? p->getDouble() : getPropertyDouble(n);
}

int object::getPropertyInteger(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getInteger() : 0;
}

const char* object::getPropertyString(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getString() : nullptr;
}

const char* object::getPropertyReference(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getReference() : nullptr;
}

vector* object::getPropertyVector(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getVector() : nullptr;
}

bool object::hasProperty(const std::string& n) const { return find(n) != nullptr; }

bool object::isPropertyGiven(const std::string& n) const {
  const property* p = find(n);
  return p != nullptr && !p->isDefault();
}

std::string object::propertyList() const {
  std::string out;
  for (int s : props.walk()) {
    out += props.name(s);
    out += "=\"";
    out += entry(s).toString();
    out += "\"";
  }
  return out;
}

} // namespace tevo
