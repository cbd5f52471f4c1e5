// Look-up tables that keep reading a netlist linear in its size: the properties of a definition
// record by key, and the equations and variables of an environment by name. Each one answers
// exactly what the walk it replaces would answer (the first match in list order), built once
// instead of walking a list for every line or every identifier.
//
// A table refers to the names it was built from and does not own them: the records, equations
// and variables must outlive it, and a list that changes other than through the `added` calls
// needs `forget` (or `clear`) before the next look-up.
#ifndef TEVO_CHECK_INDEX_H
#define TEVO_CHECK_INDEX_H

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "circuit/module.h"

namespace tevo {

class environment;
class variable;
namespace eqn {
class node;
}

// The properties of one definition record grouped by key. Every distinct key has a slot; a
// property's slot is that of its key, so counting the pairs of a line per slot counts them per
// key, as a walk over the pairs would for each property.
class record_keys {
public:
  struct key {
    const char* name;
    int slot;
    int type;  // type of the first property of the key, required ones before optional ones
    std::vector<const property_t*> props;  // every property of the key, in that same order
  };

  explicit record_keys(const define_t* record);

  const key* find(const char* name) const;
  // As find, trying the key of slot `guess` first: lines tend to give their properties in the
  // record's order, so the slot after the last one found is usually the next one asked for.
  const key* find(const char* name, int guess) const;
  // -1 when the record has no property of that key.
  int type(const char* name) const;
  int slots() const { return (int)keys.size(); }
  int requiredSlot(int i) const { return required[i]; }
  int optionalSlot(int i) const { return optional[i]; }
  // The record has a string property "Subst": its lines name a substrate.
  bool namesSubstrate() const { return substrate; }

private:
  std::vector<key> keys;
  std::unordered_map<std::string_view, int> byName;
  std::vector<int> required, optional;  // slot of each property, in array order
  bool substrate = false;
};

// record_keys per record, built on first use.
class record_key_cache {
public:
  const record_keys& of(const define_t* record);
  // Forgets one table or all of them; needed before a record is freed or the registry changes.
  void forget(const define_t* record) { tables.erase(record); }
  void clear() { tables.clear(); }

private:
  std::unordered_map<const define_t*, std::unique_ptr<record_keys>> tables;
};

// The names of environments: the variables that environment::getVariable finds and the
// equations of the environment's checker that eqn::checker::findEquation finds. Short lists are
// still walked; only long ones get a table.
class name_index {
public:
  variable* findVariable(environment* env, const char* name);
  eqn::node* findEquation(environment* env, const char* name);
  // env->addVariable(v) happened: v is now the first of its name.
  void addedVariable(environment* env, variable* v);
  // An equation was put at the front of the list of env's checker (addDouble, addReference).
  void addedEquation(environment* env, eqn::node* eqn);
  // env's equation list changed in another way.
  void forgetEquations(environment* env);
  void clear() { envs.clear(); }

private:
  struct table {
    bool built = false;
    bool walk = false;  // few entries: the list itself is walked
    int length = 0;     // of the list while it is walked
    std::unordered_map<std::string_view, void*> first;
  };
  struct entry {
    table variables, equations;
  };
  void buildVariables(environment* env, table& t);
  void buildEquations(environment* env, table& t);
  // One more entry in a list: a walked one that grew long gets its table at the next look-up.
  static bool grown(table& t);

  std::unordered_map<const environment*, entry> envs;
};

} // namespace tevo

#endif
