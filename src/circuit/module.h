// Definition records and the component registry.
//
// define_t and property_t describe what a netlist line of one component, analysis or construct may
// hold; they are plain C-compatible records so that a definitions header printed by
// tevo::module::print compiles against these very declarations. The registry
// (tevo::module::modules) maps a netlist type name (case-sensitive) to its record and creation
// function. It is a chained hash table whose growth rule fixes the walk order, which the
// definitions printout and the checker's instance listing show: keep it as it is.
//
// Process-wide state (reset with tevo::module::resetModules):
//   tevo::module::modules  the registry; 4 empty buckets when the library is loaded
//   registration count     registerModules/unregisterModules pairs: the registry is emptied when
//                          the last user unregisters, so a living engine instance never sees its
//                          entries freed under it by another one
//   factorycreate, factorydef, the list of opened plug-in libraries (module.cpp)
#ifndef TEVO_MODULE_H
#define TEVO_MODULE_H

#include <cstdio>
#include <list>
#include <map>
#include <string>

// Property type codes.
#define PROP_INT 0
#define PROP_REAL 1
#define PROP_STR 2
#define PROP_LIST 3

// defaultString of every non-string property: all bits set, distinct from null.
#define PROP_NO_STR ((const char*)-1)
// A range that bounds nothing; the checker skips it.
#define PROP_NO_RANGE { '.', 0, 0, '.', { nullptr } }
// The entry that ends every property array.
#define PROP_NO_PROP { nullptr, PROP_REAL, { 0, PROP_NO_STR }, PROP_NO_RANGE }
// The node count of a registered type that has no model: the checker refuses its lines.
#define MODEL_UNSPECIFIED (-2)

// One property description. The two inner groups are unnamed so that the fields read flat
// (p.lowerKind) while an initialiser may brace them as the printout does.
struct property_t {
  const char* key;  // null ends an array
  int type;         // PROP_INT, PROP_REAL, PROP_STR or PROP_LIST
  struct {
    double defaultNumber;       // also the default of an integer property
    const char* defaultString;  // PROP_NO_STR for non-string properties
  };
  struct {
    char lowerKind;     // '[' closed, ']' open, '.' unbounded
    double lowerBound;  // 0 when unbounded
    double upperBound;  // 0 when unbounded
    char upperKind;     // ']' closed, '[' open, '.' unbounded
    const char* allowed[8];  // enumerated values, ended by a null slot; all null: anything
  };
};

// One definition record: static, never freed; its address identifies the definition.
struct define_t {
  const char* type;  // netlist type name, the registry key
  int nodes;         // node count; -1 variable, 0 for analyses and the substrate,
                     // MODEL_UNSPECIFIED for a type without a model
  int action;        // 1 for analyses and the subcircuit definition "Def"
  int substrate;     // 1 only for "SUBST"
  int nonlinear;     // 1 for nonlinear components
  property_t* required;
  property_t* optional;
};

namespace tevo {

class circuit;
class analysis;
class module;

using circuit_creator_t = circuit* (*)();
using analysis_creator_t = analysis* (*)();
using definer_t = define_t* (*)();

int hash_code(const char* key);
int hash_key_equals(const char* a, const char* b);  // 0 when equal, -1 otherwise
int hash_key_length(const char* key);              // characters plus terminator

struct hashentry {
  int code;
  char* key;      // own copy
  module* value;  // not owned
};

struct hashbucket {
  int capacity = 0;
  int size = 0;
  hashentry** entry = nullptr;
};

// Chained hash table from C strings to registry entries; never shrinks except by clear().
class hash {
public:
  explicit hash(int size = 4);  // bucket count: largest power of two not above size, at least 4
  hash(const hash&) = delete;
  hash& operator=(const hash&) = delete;
  ~hash();  // frees buckets, entries and key copies, not the values

  module* put(const char* key, module* value);  // the replaced value, or null
  module* get(const char* key) const;
  void clear();  // back to 4 empty buckets; values are not freed

  int count() const { return entryCount; }
  int getBucketCount() const { return bucketCount; }
  int getUsedBuckets() const { return usedBuckets; }

private:
  friend class hashiterator;
  void rehash();
  void init(int buckets);
  void freeBuckets();
  static void append(hashbucket* b, hashentry* e);

  int bucketCount;
  int usedBuckets;
  int entryCount;
  int (*equals)(const char*, const char*);
  int (*code)(const char*);
  int (*keylen)(const char*);
  hashbucket** table;
};

// Walks a table: buckets in index order, entries in position order. Do not change the table
// while walking it.
class hashiterator {
public:
  explicit hashiterator(hash& h);
  int count() const { return table->count(); }
  char* toFirst();
  char* current() const { return entry ? entry->key : nullptr; }
  char* operator*() const { return current(); }
  module* currentVal() const { return entry ? entry->value : nullptr; }
  char* operator++();
  char* first() const { return firstEntry ? firstEntry->key : nullptr; }
  char* last() const { return lastEntry ? lastEntry->key : nullptr; }

private:
  void seek(int bucket, int pos);

  hash* table;
  hashentry* firstEntry;
  hashentry* lastEntry;
  hashentry* entry;
  int bucket;
  int pos;
};

// One registry entry. Components set makeCircuit, analyses makeAnalysis; "Def", "Sub",
// "NodeSet" and "SUBST" have neither.
class module {
public:
  define_t* definition = nullptr;
  circuit_creator_t makeCircuit = nullptr;
  analysis_creator_t makeAnalysis = nullptr;

  // Analysis form: replaces an entry of the same type without a message.
  static void registerModule(definer_t definition, analysis_creator_t create);
  // Component form.
  static void registerModule(definer_t definition, circuit_creator_t create);
  // Takes the entry; a name registered already logs "module already registered: %s\n" and the
  // new entry is deleted.
  static void registerModule(const char* name, module* entry);
  static void registerModule(definer_t definition);
  static void registerModule(define_t* record);

  static define_t* getModule(const char* type);
  // The whole entry (creation functions included), or null.
  static module* find(const char* type);

  static void registerModules();
  static void unregisterModules();
  // Deletes every entry and forgets every registration, whoever registered.
  static void resetModules();

  // Loads location/NAME.so for every name in order and registers the components the libraries
  // put into factorycreate/factorydef. A refused name or a library that cannot be opened ends
  // the process (tevo::terminate(-1)) after the message on the standard error stream.
  static void registerDynamicModules(const char* location, std::list<std::string> names);
  // Closes every opened library once; a second call does nothing. Empty the registry first.
  static void closeDynamicLibs();

  // The definitions header of the current registry on the standard output stream (or out).
  static void print();
  static void print(FILE* out);

  static hash modules;
  static int registrations;  // registerModules calls not yet matched by unregisterModules
};

// Whether v lies within the range of p, the ends open or closed as it says; any number lies
// within a range that bounds nothing.
bool inRange(const property_t& p, double v);

// The printed form of a string slot of a record: "((char *) 0)", "((char *) -1)" or a quoted,
// escaped C string literal.
std::string printstr(const char* text);

} // namespace tevo

// Filled by plug-in libraries while they are opened; the engine only reads them.
extern std::map<std::string, tevo::circuit_creator_t> factorycreate;
extern std::map<std::string, tevo::definer_t> factorydef;

#endif
