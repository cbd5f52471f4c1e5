// The named thing of the engine: a name plus named, typed parameter values. Data vectors,
// datasets, sweeps, substrates, circuits and their nodes, analyses, the net and the netlist input
// derive from it. Not polymorphic: a derived class that needs a virtual destructor declares it.
//
// A value derived from property P at run time (for example a temperature-corrected resistance) is
// kept as the real property "Scaled:" + P, an ordinary entry like any other.
//
// Also here, the storage of named values that objects and circuits share. The netlist gives
// thousands of instances of a component the same property names in the same order, and a
// component sets the same operating points on each of its instances. So the names live once, in
// a keyset shared by every holder that was given the same names in the same order, and a holder
// keeps just its values, in one block in the order of the names. Walks over the names go in the
// order in which a hash map of std::string filled with the same names in the same order walks
// them: the order that net listings and the operating points of result files are written in.
#ifndef TEVO_OBJECT_H
#define TEVO_OBJECT_H

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/property.h"

namespace tevo {

// An ordered set of names with a slot each (0, 1, ... in the order they came), shared and
// reference counted. Sets form a tree: the set of no names is the root, and adding a name to a
// set leads to the same child set whoever adds it. A child holds its parent, a holder holds its
// set, and a set nobody holds any more is freed, so the tree (process-wide state beside the
// root, which stays) only ever holds the sets of living holders. The name index is shared along
// a chain of single children, which keeps a set of n names at O(n) memory however it grew.
class keyset {
public:
  keyset(const keyset&) = delete;
  keyset& operator=(const keyset&) = delete;

  static keyset* none();
  static std::size_t hash(const std::string& name) { return std::hash<std::string>()(name); }

  int size() const { return count; }
  // A number of this set that no other set has had or will have in this process.
  unsigned long long serial() const { return id; }
  const std::string& name(int slot) const;
  // The slot of a name, or -1; h is hash(name).
  int find(const std::string& name, std::size_t h) const;
  // The set of these names and an absent name more, in the slot after the last.
  keyset* with(const std::string& name, std::size_t h);
  // The child that the last with() led to when its name is name, or none: holders given the
  // same names in the same order come this way one after the other, and a child's name is
  // never among its parent's, so this needs neither a hash nor a look-up.
  keyset* lastWith(const std::string& name) const {
    return last && last->own == name ? last : nullptr;
  }
  // The largest set that has grown out of this one: the room a holder here will likely need.
  int reach() const { return widest; }
  // Whether nobody holds it yet: just made by with().
  bool isNew() const { return refs == 0; }
  // The slots in the order a std::unordered_map<std::string, ...> walks after taking the names
  // in slot order (with emplace, without removals); worked out once per set.
  const std::vector<int>& walk() const;

  void hold();
  void release();

private:
  struct index;
  keyset() = default;
  keyset(keyset* parent, const std::string& name, std::size_t h);
  ~keyset();

  keyset* parent = nullptr;
  index* names = nullptr;  // slots 0 .. count-1 of it are this set's
  std::string own;         // the name of the last slot
  int count = 0;
  int widest = 0;
  int refs = 0;
  unsigned long long id = ++made;
  static unsigned long long made;
  std::unordered_map<std::string_view, keyset*> children;  // keyed by each child's own name
  keyset* last = nullptr;                                  // of children, see lastWith
  mutable std::vector<int> order;
  mutable bool ordered = false;
};

// Values of type T by name, in one block: the keyset of the names, the room for values, the
// values in slot order. An empty table has no block. Tables may share one block (see share):
// the first change to a shared block gives the table a copy of its own.
template <class T>
class keyslots {
public:
  keyslots() = default;
  keyslots(const keyslots& o) {
    if (!o.b) return;
    b = allocate(o.b->names, o.size());
    for (int i = 0; i < o.size(); i++) new (&data()[i]) T(o.data()[i]);
    b->names->hold();
  }
  keyslots(keyslots&& o) noexcept : b(o.b) { o.b = nullptr; }
  keyslots& operator=(const keyslots& o) {
    if (this != &o) *this = keyslots(o);
    return *this;
  }
  keyslots& operator=(keyslots&& o) noexcept {
    std::swap(b, o.b);
    return *this;
  }
  ~keyslots() { clear(); }

  int size() const { return b ? b->names->size() : 0; }
  // The slot of a name, or -1; h is keyset::hash(name).
  int slot(const std::string& name, std::size_t h) const {
    return b ? b->names->find(name, h) : -1;
  }
  int slot(const std::string& name) const { return slot(name, keyset::hash(name)); }
  const T* find(const std::string& name, std::size_t h) const {
    int s = slot(name, h);
    return s < 0 ? nullptr : &data()[s];
  }
  T* find(const std::string& name) {
    int s = slot(name);
    if (s < 0) return nullptr;
    own();
    return &data()[s];
  }
  const T* find(const std::string& name) const {
    int s = slot(name);
    return s < 0 ? nullptr : &data()[s];
  }
  // The value of the name; an absent name is added first, with the value T().
  T& insert(const std::string& name, bool* added = nullptr);
  const std::string& name(int slot) const { return b->names->name(slot); }
  T& at(int slot) {
    own();
    return data()[slot];
  }
  const T& at(int slot) const { return data()[slot]; }
  const std::vector<int>& walk() const { return (b ? b->names : keyset::none())->walk(); }
  void clear();

  // Sharing: this table's block in place of its own (o not empty), and the block itself, which
  // tells tables that share one apart from tables that merely hold the same values.
  void share(const keyslots& o) {
    if (o.b == b) return;
    clear();
    b = o.b;
    b->refs++;
  }
  const void* identity() const { return b; }
  const keyset* names() const { return b ? b->names : nullptr; }

private:
  struct block {
    keyset* names;
    int capacity;
    int refs;  // the tables that hold the block
  };
  static_assert(sizeof(block) % alignof(T) == 0, "values follow the block head");

  static block* allocate(keyset* names, int capacity) {
    void* raw = ::operator new(sizeof(block) + (std::size_t)capacity * sizeof(T));
    return new (raw) block{names, capacity, 1};
  }
  T* data() const { return reinterpret_cast<T*>(b + 1); }
  void regrow(int capacity);
  // A copy of a shared block, before anything changes in it.
  void own() {
    if (b && b->refs > 1) *this = keyslots(*this);
  }


  block* b = nullptr;
};

template <class T>
T& keyslots<T>::insert(const std::string& name, bool* added) {
  own();
  keyset* from = b ? b->names : keyset::none();
  keyset* to = from->lastWith(name);
  if (!to) {
    const std::size_t h = keyset::hash(name);
    const int s = from->find(name, h);
    if (added) *added = s < 0;
    if (s >= 0) return data()[s];
    to = from->with(name, h);
  } else if (added) {
    *added = true;
  }
  const int n = to->size();
  // As much room as holders that came this way before needed, within bounds (a set shared by
  // different kinds of holder must not make the small ones large); the first holder to come
  // this way grows geometrically.
  if (!b || b->capacity < n)
    regrow(std::max(n, to->isNew() ? n + n / 2 + 2 : std::min(to->reach(), 4 * n + 16)));
  T* value = new (&data()[n - 1]) T();
  to->hold();
  from->release();
  b->names = to;
  return *value;
}

template <class T>
void keyslots<T>::regrow(int capacity) {
  block* old = b;
  b = allocate(old ? old->names : keyset::none(), capacity);
  if (!old) return;
  T* from = reinterpret_cast<T*>(old + 1);
  for (int i = 0; i < old->names->size(); i++) {
    new (&data()[i]) T(std::move(from[i]));
    from[i].~T();
  }
  ::operator delete(old);
}

template <class T>
void keyslots<T>::clear() {
  if (!b) return;
  if (b->refs > 1) {
    b->refs--;
    b = nullptr;
    return;
  }
  for (int i = 0; i < size(); i++) data()[i].~T();
  b->names->release();
  ::operator delete(b);
  b = nullptr;
}

// Named real values with the operations of a map: a circuit's operating points and its
// characteristics. Walking yields entries whose first is the name and whose second reads and
// writes the value (getName, getValue, setValue), in the order described above.
class valuetable {
public:
  class value {
  public:
    value(const std::string* name, double* v) : name(name), v(v) {}
    const char* getName() const { return name->c_str(); }
    double getValue() const { return *v; }
    void setValue(double x) { *v = x; }

  private:
    const std::string* name;
    double* v;
  };
  struct entry {
    const std::string& first;
    value second;
  };
  class iterator {
  public:
    iterator(valuetable* t, std::size_t at) : t(t), at(at) { load(); }
    entry& operator*() { return *current; }
    entry* operator->() { return &*current; }
    iterator& operator++() {
      ++at;
      load();
      return *this;
    }
    bool operator==(const iterator& o) const { return at == o.at; }
    bool operator!=(const iterator& o) const { return at != o.at; }

  private:
    void load();
    valuetable* t;
    std::size_t at;
    std::optional<entry> current;
  };

  // Adding keeps an existing value; setting overwrites or adds; a missing name reads 0.
  void add(const std::string& name, double v) {
    bool added;
    double& slot = values.insert(name, &added);
    if (added) slot = v;
  }
  void set(const std::string& name, double v) { values.insert(name) = v; }
  double get(const std::string& name) const {
    const double* v = values.find(name);
    return v ? *v : 0.0;
  }
  bool has(const std::string& name) const { return values.find(name) != nullptr; }
  std::size_t size() const { return (std::size_t)values.size(); }
  // By slot (0, 1, ... in the order the names came), for a holder that writes the same names
  // again and again: the slot of a name (-1 for none), the values in slot order to write in
  // place (valid until a name is added; a table without names has none), and the serial of the
  // set of names (keyset::serial; 0 for none), equal only for the same names in the same slots.
  int slot(const std::string& name) const { return values.slot(name); }
  double* slotValues() { return size() ? &values.at(0) : nullptr; }
  unsigned long long namesSerial() const {
    const keyset* k = values.names();
    return k ? k->serial() : 0;
  }
  // The entry of a name; std::out_of_range when there is none.
  value at(const std::string& name);
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size()); }

private:
  keyslots<double> values;
};

class object {
public:
  // A property name with its hash taken once: for a property read at every evaluation.
  struct key {
    explicit key(std::string n) : name(std::move(n)), hash(keyset::hash(name)) {}
    std::string name;
    std::size_t hash;
  };

  object() = default;
  explicit object(const std::string& name) : name(name) {}
  object(const object&) = default;
  object& operator=(const object&) = default;
  object& operator=(object&& o) noexcept;
  ~object() = default;

  const char* getName() const { return name.c_str(); }
  void setName(const std::string& n) { name = n; }

  // Adding never overwrites: a name that exists keeps its value, kind, binding and default flag.
  void addProperty(const std::string& name, const char* text, bool def = false);
  void addProperty(const std::string& name, double value, bool def = false);
  void addProperty(const std::string& name, variable* var, bool def = false);
  // Setting changes an existing entry (default flag and binding stay) or adds a given one.
  void setProperty(const std::string& name, const char* text);
  void setProperty(const std::string& name, double value);
  void setScaledProperty(const std::string& name, double value);

  double getPropertyDouble(const std::string& name) const;
  double getPropertyDouble(const key& k) const;
  // Where a name was found among an object's names: the set of names and the slot.
  struct kept {
    unsigned long long names = 0;
    int slot = -1;
  };
  // The same for a property read again and again: the slot of its name is looked up again only
  // where this object's names are no longer those of `at`.
  double getPropertyDouble(const key& k, kept& at) const;
  bool isPropertyGiven(const key& k, kept& at) const;
  // The property of a name read in a walk over names in the order they were given: it is
  // looked for first at slot next, and next becomes the slot after it, so that a walk in that
  // order takes no look-up. None where the name is absent (next then stays).
  const property* findInOrder(const char* name, int& next) const;
  // Where each name of a table (a model's parameters, each with its name) lies among the
  // properties, -1 where absent: worked out once per set of names and kept in the plan, so that
  // the objects given the same names in the same order (a model's instances) read their values
  // by slot, comparing no names. The plan keeps the last few sets; one per thread, as the
  // returned slots stay valid only until the plan makes another set's.
  struct slotPlan {
    struct entry {
      unsigned long long names = 0;  // the set's serial
      std::vector<int> slots;
      // how many leading slots are their own row's index: the names came in the table's order
      int ordered = 0;
      // per slot of the set the row that reads it (-1 for none), where no two rows read one
      // slot (else empty): an overlay's values go to their rows without a search
      std::vector<int> rowOf;
    };
    entry kept[4];
    int nextOut = 0;
  };
  template <class Table> const std::vector<int>& slotsOf(const Table& table, slotPlan& plan) const {
    return planOf(table, plan).slots;
  }
  template <class Table>
  const slotPlan::entry& planOf(const Table& table, slotPlan& plan) const;
  // The value of the property at a slot of slotsOf's; 0 for an absent one (slot -1).
  double doubleAt(int slot) const { return slot >= 0 ? entry(slot).getDouble() : 0.0; }
  // The values at every slot of a plan's entry into out, as doubleAt reads them: the leading
  // slots that are their own index in one pass over the block, the rest in one more by their
  // slots, then an overlay's values at their rows.
  void doublesAt(const slotPlan::entry& e, double* out) const {
    const int count = (int)e.slots.size();
    if (props.size() == 0 || (over && e.rowOf.empty())) {
      for (int i = 0; i < count; i++) out[i] = doubleAt(e.slots[(std::size_t)i]);
      return;
    }
    if (e.ordered > 0) property::numbers(&props.at(0), e.ordered, out, bindings);
    if (e.ordered < count)
      property::numbersAt(&props.at(0), e.slots.data() + e.ordered, count - e.ordered,
                          out + e.ordered, bindings);
    if (over) overlayNumbers(e.rowOf, out);
  }
  int integerAt(int slot) const { return slot >= 0 ? entry(slot).getInteger() : 0; }
  double getScaledProperty(const std::string& name) const;
  int getPropertyInteger(const std::string& name) const;
  const char* getPropertyString(const std::string& name) const;
  const char* getPropertyReference(const std::string& name) const;
  vector* getPropertyVector(const std::string& name) const;
  bool hasProperty(const std::string& name) const;
  bool isPropertyGiven(const std::string& name) const;
  int countProperties() const { return props.size(); }
  // Whether a property may read a netlist variable: none does where this is false.
  bool mayBeBound() const { return bindings; }
  // Takes the block of properties of an earlier object given the same names, values, kinds and
  // bindings in the same order since the last endPropertySharing, if there is one (10,000
  // instances of a component with one set of parameters keep it once); a later change gives this
  // object its own copy again. endPropertySharing forgets the blocks offered so far.
  // Where there is none, a large block that differs from the first one given the same names
  // in a few values (instances of one model that differ in their sizes) keeps that block and
  // just its own few values in front of it, until a change gives it its own copy.
  void shareProperties();
  // This object's properties become those of o, in o's block (as shareProperties would make
  // them where both were given the same).
  void shareProperties(const object& o);
  static void endPropertySharing();
  std::string propertyList() const;

private:
  // The few values of an object that stand in front of a block it shares (shareProperties):
  // by ascending slot, never changed once made; objects may share one.
  struct overlay {
    std::vector<std::pair<int, property>> entries;
  };
  using overlayRef = std::shared_ptr<const overlay>;

public:
  // A hold on the block of an object's properties. While it is held a change to the object's
  // properties gives the object a block of its own, so that an object still on the held block
  // has the very same values; only a block without bindings is held (a bound value follows its
  // variable).
  class propertyHold {
  public:
    // Holds o's block; false, holding nothing, where o has none or one with a binding.
    bool take(const object& o);
    bool holds(const object& o) const {
      return block.identity() && block.identity() == o.props.identity() &&
             over.get() == o.over.get();
    }
    // Whether some other object may stand on o's properties as they are: not where o's values
    // in front of its block are o's alone (an instance of a size of its own).
    static bool shareable(const object& o) { return !o.over || o.over.use_count() > 1; }
    void clear() {
      block.clear();
      over.reset();
    }

  private:
    keyslots<property> block;
    overlayRef over;
  };

  // What the last reading by doublesAgain left in its array: the block it read, held so that its
  // values stay as they were (only one without bindings is), and the slots of the overlay that
  // stood in front of it. A reader may watch one run of rows from runFrom on, as many as
  // runValues holds: runMatches tells whether the reading left those very values (bit for bit)
  // there, looked at again only where a reading wrote a row of the run (a model's coefficients
  // that most of its cards leave as they were).
  struct blockReading {
    keyslots<property> block;
    std::vector<int> overlaid;
    unsigned long long names = 0;  // the plan entry's set
    const double* out = nullptr;    // null where the array holds no reading to build on
    std::vector<double> runValues;
    int runFrom = 0;
    bool runMatches = false;
  };
  // doublesAt into an array that nothing but these readings writes: an object on the block that
  // the last one read, by the same plan entry, writes only the rows of the two overlays (the
  // block's values at the last one's, then its own), as instances of one model that differ in
  // their sizes are read one after the other.
  void doublesAgain(const slotPlan::entry& e, double* out, blockReading& last) const;

private:
  // The property at a slot, where an overlay may stand in front of the block.
  const property& entry(int slot) const { return over ? overlaid(slot) : props.at(slot); }
  const property& overlaid(int slot) const;
  // The overlay's values into out at the rows that read their slots (rowOf), as the block's
  // were left there.
  void overlayNumbers(const std::vector<int>& rowOf, double* out) const;
  // The block of this object's own, the overlay's values in it, before a change.
  void ownProperties();
  bool overlayOn(const keyslots<property>& b);
  // The slot of a name, looked for at next first (see findInOrder); -1 where absent.
  int slotInOrder(const char* name, int& next) const;
  const property* find(const std::string& n) const {
    const int s = props.slot(n);
    return s < 0 ? nullptr : &entry(s);
  }
  int slotOf(const key& k, kept& at) const;
  // The entry of a name, made without kind and with the given flag when absent, or null when it
  // exists already.
  property* newEntry(const std::string& n, bool def);

  std::string name;
  keyslots<property> props;
  overlayRef over;  // where props is a shared block that this object's own values stand before
  // Whether a property was ever bound to a variable here (or in the object copied or shared):
  // where none was, a hold on the block need not look for a binding.
  bool bindings = false;
};

template <class Table>
const object::slotPlan::entry& object::planOf(const Table& table, slotPlan& plan) const {
  const keyset* names = props.names();
  const unsigned long long serial = names ? names->serial() : 0;
  if (serial != 0)
    for (const slotPlan::entry& e : plan.kept)
      if (e.names == serial) return e;
  slotPlan::entry& e = plan.kept[plan.nextOut];
  plan.nextOut = (plan.nextOut + 1) % 4;
  e.names = serial;
  e.slots.clear();
  int next = 0;
  for (const auto& row : table) e.slots.push_back(slotInOrder(row.name, next));
  e.ordered = 0;
  while (e.ordered < (int)e.slots.size() && e.slots[(std::size_t)e.ordered] == e.ordered)
    e.ordered++;
  e.rowOf.assign((std::size_t)props.size(), -1);
  for (std::size_t i = 0; i < e.slots.size(); i++) {
    const int s = e.slots[i];
    if (s < 0) continue;
    if (e.rowOf[(std::size_t)s] >= 0) {
      e.rowOf.clear();  // two rows of one name
      break;
    }
    e.rowOf[(std::size_t)s] = (int)i;
  }
  return e;
}

} // namespace tevo

#endif
