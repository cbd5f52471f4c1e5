// The netlist input: parse, check, list and the three-pass factory (analyses; substrates and
// node sets; circuits). Every property the factory adds is marked as given (not a default); the
// defaults of the definition records come after, flagged as defaults.
#include "netlist/input.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "circuit/analysis.h"
#include "netlist/check_netlist.h"
#include "circuit/circuit.h"
#include "equations/environment.h"
#include "equations/equation.h"
#include "data/logging.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "data/nodeset.h"
#include "data/substrate.h"
#include "math/tvector.h"
#include "data/variable.h"
#include "data/vector.h"

namespace tevo {

input::input() : file(stdin) {}

input::input(char* path) : object(path ? path : "") {
  file = path ? std::fopen(path, "r") : nullptr;
  if (file) {
    opened = true;
  } else if (path) {
    // Reading the standard input stream here would stall a caller that named a file.
    logprint(0, "cannot open file `%s': %s\n", path, std::strerror(errno));
    failed = true;
  } else {
    file = stdin;
  }
}

input::~input() {
  if (opened) std::fclose(file);
  for (variable* v : owned) {
    delete v->getConstant();
    delete v;
  }
}

int input::netlist(net* n) {
  if (failed) return 1;
  netlist_in = file;
  subnet = n;
  logprint(1, "parsing netlist...\n");
  int parsed = netlist_parse();
  // A read error ends the input early: what was read is no netlist (a folder reads as nothing).
  if (int err = netlist_read_error()) {
    logprint(0, "cannot read file `%s': %s\n", getName(), std::strerror(err));
    if (parsed == 0)
      netlist_destroy();
    else
      netlist_reader_finish();
    return 1;
  }
  if (parsed != 0) {
    netlist_reader_finish();
    return -1;
  }
  logprint(1, "checking netlist...\n");
  if (netlist_checker(env) != 0 || netlist_checker_variables(env) != 0) {
    // The next load starts from a clean state.
    netlist_destroy();
    return -1;
  }
  netlist_list();
  netlist_status();
  logprint(1, "creating netlist...\n");
  factory();
  netlist_destroy();
  return 0;
}

// ---- factory ----

void input::factory() {
  if (subnet == nullptr) return;
  factoryAnalyses();
  factorySubstrates();
  factoryCircuits();
  plainMade.clear();
  object::endPropertySharing();
  scopes.clear();
}

// Unlinks def, whose predecessor is prev (none at the head), frees it and returns the record
// that now follows prev. Handing the checker's unchaining the list from prev on keeps every pass
// linear in the length of the list.
definition_t* input::unchain(definition_t* prev, definition_t* def) {
  if (prev == nullptr) {
    definition_root = netlist_unchain_definition(definition_root, def);
    return definition_root;
  }
  netlist_unchain_definition(prev, def);
  return prev->next;
}

void input::factoryAnalyses() {
  definition_t* prev = nullptr;
  for (definition_t* def = definition_root; def;) {
    if (!def->action) {
      prev = def;
      def = def->next;
      continue;
    }
    makeAnalysis(def);
    def = unchain(prev, def);
  }
}

void input::factorySubstrates() {
  definition_t* prev = nullptr;
  for (definition_t* def = definition_root; def;) {
    if (def->action || (!def->substrate && !def->nodeset)) {
      prev = def;
      def = def->next;
      continue;
    }
    if (def->substrate)
      makeSubstrate(def);
    else
      makeNodeset(def);
    def = unchain(prev, def);
  }
}

void input::factoryCircuits() {
  plainMade.clear();
  definition_t* prev = nullptr;
  for (definition_t* def = definition_root; def;) {
    if (def->action || def->substrate || def->nodeset) {
      prev = def;
      def = def->next;
      continue;
    }
    makeCircuit(def);
    def = unchain(prev, def);
  }
}

void input::makeAnalysis(definition_t* def) {
  analysis* a = createAnalysis(def->type);
  if (a == nullptr) return;
  a->setName(def->instance);
  a->setDefinition(def->define);
  for (pair_t* p = def->pairs; p; p = p->next) analysisProperty(a, def, p);
  assignDefaultProperties(a, def->define);
  a->setEnv(def->env);
  subnet->insertAnalysis(a);
}

void input::makeSubstrate(definition_t* def) {
  substrate* s = createSubstrate(def->type);
  if (s == nullptr) return;
  s->setName(def->instance);
  for (pair_t* p = def->pairs; p; p = p->next) substrateProperty(s, def, p);
  assignDefaultProperties(s, def->define);
  // An expanded substrate is known in its instance's scope by its own last name.
  const char* dot = std::strrchr(def->instance, '.');
  variable* v = new variable(dot ? dot + 1 : def->instance);
  v->setSubstrate(s);
  if (def->env) {
    def->env->addVariable(v, true);
    scopes.addedVariable(def->env, v);
  } else {
    delete s;
    delete v;
  }
}

void input::makeNodeset(definition_t* def) {
  // The checker let through only lines with one node; a value is what the line gives.
  if (def->nodes == nullptr || def->nodes->node == nullptr) return;
  value_t* val = def->pairs ? def->pairs->value : nullptr;
  subnet->addNodeset(new nodeset(def->nodes->node, val ? val->value : 0.0));
}

void input::makeCircuit(definition_t* def) {
  circuit* c = createCircuit(def->type);
  TEVO_PRECONDITION(c != NULL);
  c->setName(def->instance);
  c->setDefinition(def->define);
  c->setNonLinear(def->nonlinear != 0);
  c->setSubcircuit(def->subcircuit ? def->subcircuit : "");
  if (c->isVariableSized()) c->setSize(def->ncount);
  int i = 0;
  for (node_t* n = def->nodes; n && i < c->getSize(); n = n->next, i++)
    c->setNode(i, n->node ? n->node : "", 0);
  auto made = def->pairs ? plainMade.find(def->pairs) : plainMade.end();
  if (made != plainMade.end() && made->second.define == def->define) {
    // the properties of the one made of these pairs before: each would be set alike
    c->setEnv(def->env);
    c->shareProperties(*made->second.made);
  } else {
    for (pair_t* p = def->pairs; p; p = p->next) circuitProperty(c, def, p);
    c->setEnv(def->env);
    assignDefaultProperties(c, def->define);
    c->shareProperties();
    if (def->pairs && plainNumbers(def->pairs)) plainMade[def->pairs] = {def->define, c};
  }
  subnet->insertCircuit(c);
}

// Pairs whose properties are their numbers alone: none names a variable or is made a vector.
bool input::plainNumbers(const pair_t* pairs) {
  for (const pair_t* p = pairs; p; p = p->next)
    if (p->value == nullptr || p->value->ident || p->value->var) return false;
  return true;
}

// ---- property rules ----

variable* input::scopeVariable(definition_t* def, const char* name) {
  return scopes.findVariable(def->env, name);
}

variable* input::vectorVariable(const char* name, vector* v) {
  eqn::constant* k = new eqn::constant(eqn::TAG_VECTOR);
  k->value.v = v;
  variable* var = new variable(name);
  var->setConstant(k);
  owned.push_back(var);
  return var;
}

void input::analysisProperty(object* o, definition_t* def, pair_t* pair) {
  value_t* v = pair->value;
  if (v == nullptr) {
    o->addProperty(pair->key, vectorVariable(pair->key, new vector()), false);
  } else if (v->ident) {
    variable* var = (v->var && std::strcmp(pair->key, "Param") != 0)
                        ? scopeVariable(def, v->ident) : nullptr;
    if (var)
      o->addProperty(pair->key, var, false);
    else
      o->addProperty(pair->key, v->ident, false);
  } else if (v->var) {
    o->addProperty(pair->key, vectorVariable(pair->key, createVector(v)), false);
  } else {
    o->addProperty(pair->key, v->value, false);
  }
}

void input::substrateProperty(object* o, definition_t* def, pair_t* pair) {
  value_t* v = pair->value;
  if (v == nullptr) {
    o->addProperty(pair->key, vectorVariable(pair->key, new vector()), false);
  } else if (v->ident) {
    variable* var = v->var ? scopeVariable(def, v->ident) : nullptr;
    if (var)
      o->addProperty(pair->key, var, false);
    else
      o->addProperty(pair->key, v->ident, false);
  } else {
    o->addProperty(pair->key, v->value, false);
  }
}

void input::circuitProperty(circuit* c, definition_t* def, pair_t* pair) {
  value_t* v = pair->value;
  if (v && v->ident && !v->var && v->subst) {
    variable* var = scopeVariable(def, v->ident);
    if (var && var->getType() == VAR_SUBSTRATE) c->setSubstrate(var->getSubstrate());
  }
  if (v && !v->ident && v->var)
    c->addProperty(pair->key, vectorVariable(pair->key, createVector(v)), false);
  else
    substrateProperty(c, def, pair);
}

// ---- creation ----

vector* input::createVector(value_t* values) {
  vector* v = new vector();
  for (value_t* val = values; val; val = val->next) v->add(std::complex<double>(val->value, 0.0));
  return v;
}

analysis* input::createAnalysis(char* type) {
  module* m = module::find(type);
  if (m == nullptr || m->makeAnalysis == nullptr) {
    logprint(0, "no such analysis type `%s'\n", type);
    return nullptr;
  }
  return m->makeAnalysis();
}

circuit* input::createCircuit(char* type) {
  module* m = module::find(type);
  if (m == nullptr || m->makeCircuit == nullptr) {
    logprint(0, "no such circuit type `%s'\n", type);
    return nullptr;
  }
  return m->makeCircuit();
}

substrate* input::createSubstrate(char* type) {
  if (std::strcmp(type, "SUBST") != 0) {
    logprint(0, "no such substrate type `%s'\n", type);
    return nullptr;
  }
  return new substrate();
}

void input::assignDefaultProperties(object* o, define_t* d) {
  if (d == nullptr || d->optional == nullptr) return;
  for (property_t* p = d->optional; p->key; p++) {
    const std::string key(p->key);
    if (o->hasProperty(key)) continue;
    if (p->type == PROP_STR)
      o->addProperty(key, p->defaultString == PROP_NO_STR ? nullptr : p->defaultString, true);
    else
      o->addProperty(key, p->defaultNumber, true);
  }
}

} // namespace tevo
