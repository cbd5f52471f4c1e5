// The checker's and the factory's look-up tables (check_index.h).
#include "netlist/check_index.h"

#include <cstring>

#include "data/variable.h"
#include "equations/checker.h"
#include "equations/environment.h"
#include "equations/equation.h"

namespace tevo {

// ---- properties of a record ----------------------------------------------------------------

record_keys::record_keys(const define_t* record) {
  // emplace leaves an existing entry alone, so a repeated key reuses its first slot and keeps its
  // first type, while slots still gets one entry per property. With required A, B and optional A,
  // C, the keys are A, B, C, required becomes 0, 1 and optional becomes 0, 2.
  auto add = [this](const property_t* props, std::vector<int>& slots) {
    for (const property_t* p = props; p && p->key; p++) {
      auto found = byName.emplace(p->key, (int)keys.size());
      if (found.second) keys.push_back({p->key, (int)keys.size(), p->type, {}});
      key& k = keys[found.first->second];
      k.props.push_back(p);
      slots.push_back(k.slot);
    }
  };
  add(record->required, required);
  add(record->optional, optional);
  // Reads the finished key table, so both lists must have been added by now.
  substrate = type("Subst") == PROP_STR;
}

const record_keys::key* record_keys::find(const char* name) const {
  if (name == nullptr) return nullptr;
  auto found = byName.find(name);
  return found == byName.end() ? nullptr : &keys[found->second];
}

const record_keys::key* record_keys::find(const char* name, int guess) const {
  // A caller passing the last slot plus one may point past the end; the range test sends that case
  // to the hashed look-up.
  if (name && guess >= 0 && guess < (int)keys.size() && std::strcmp(keys[guess].name, name) == 0)
    return &keys[guess];
  return find(name);
}

int record_keys::type(const char* name) const {
  const key* k = find(name);
  return k ? k->type : -1;
}

const record_keys& record_key_cache::of(const define_t* record) {
  // The map holds pointers, so a returned reference stays valid while tables for other records are
  // added, until forget or clear.
  std::unique_ptr<record_keys>& t = tables[record];
  if (!t) t = std::make_unique<record_keys>(record);
  return *t;
}

// ---- names of environments -----------------------------------------------------------------

namespace {

// Lists up to this length are walked: a table would cost more than it saves.
const int walk_limit = 16;

const char* equation_name(eqn::node* n) {
  return n->getTag() == eqn::ASSIGNMENT ? static_cast<eqn::assignment*>(n)->name : nullptr;
}

} // namespace

// Counts the whole list first: 15 entries are walked, 16 get a table. VAR_VALUE variables count
// towards the length but are not entered, and emplace keeps the first of several equal names.
void name_index::buildVariables(environment* env, table& t) {
  t = table();
  t.built = true;
  for (variable* v = env->getVariables(); v; v = v->getNext()) t.length++;
  t.walk = t.length < walk_limit;
  if (t.walk) return;
  for (variable* v = env->getVariables(); v; v = v->getNext())
    if (v->getType() != VAR_VALUE) t.first.emplace(v->getName(), v);
}

void name_index::buildEquations(environment* env, table& t) {
  t = table();
  t.built = true;
  eqn::checker* c = env->getChecker();
  for (eqn::node* e = c ? c->getEquations() : nullptr; e; e = e->getNext()) t.length++;
  t.walk = t.length < walk_limit;
  // Without a checker the length is 0, so this return also keeps the loop below from dereferencing
  // a null c.
  if (t.walk) return;
  for (eqn::node* e = c->getEquations(); e; e = e->getNext())
    if (const char* name = equation_name(e)) t.first.emplace(name, e);
}

// True means the list is walked and the caller has nothing to insert. Growing from 15 to 16 clears
// built, so the next look-up builds the table from the list.
bool name_index::grown(table& t) {
  if (!t.walk) return false;
  if (++t.length >= walk_limit) t.built = false;
  return true;
}

variable* name_index::findVariable(environment* env, const char* name) {
  if (env == nullptr || name == nullptr) return nullptr;
  table& t = envs[env].variables;
  if (!t.built) buildVariables(env, t);
  if (t.walk) return env->getVariable(name);
  auto found = t.first.find(name);
  return found == t.first.end() ? nullptr : static_cast<variable*>(found->second);
}

eqn::node* name_index::findEquation(environment* env, const char* name) {
  if (env == nullptr || name == nullptr || env->getChecker() == nullptr) return nullptr;
  table& t = envs[env].equations;
  if (!t.built) buildEquations(env, t);
  if (t.walk) return env->getChecker()->findEquation(name);
  auto found = t.first.find(name);
  return found == t.first.end() ? nullptr : static_cast<eqn::node*>(found->second);
}

void name_index::addedVariable(environment* env, variable* v) {
  auto e = envs.find(env);
  // A table not built yet needs no update, since building it later reads the list with v already
  // in it.
  if (e == envs.end() || !e->second.variables.built) return;
  table& t = e->second.variables;
  // grown runs first so that every added variable is counted, whatever its type. Assignment
  // replaces an older entry here, unlike emplace in the build, because the newcomer now comes
  // first.
  if (!grown(t) && v->getType() != VAR_VALUE) t.first[v->getName()] = v;
}

void name_index::addedEquation(environment* env, eqn::node* eqn) {
  auto e = envs.find(env);
  if (e == envs.end() || !e->second.equations.built) return;
  table& t = e->second.equations;
  const char* name = equation_name(eqn);
  if (!grown(t) && name) t.first[name] = eqn;
}

void name_index::forgetEquations(environment* env) {
  auto e = envs.find(env);
  // An empty table has built false, so the next look-up rebuilds it; the variables table is kept.
  if (e != envs.end()) e->second.equations = table();
}

} // namespace tevo
