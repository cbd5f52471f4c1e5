// The netlist checker's lines (check_state.h): each line's type against the registry, its node
// count, its name, its properties against its record (counts, values, identifiers resolved in
// the scope or made references to the line's own properties), the duplicates of a scope, and the
// substrates and node sets that lines name.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "netlist/check_netlist.h"
#include "netlist/check_state.h"
#include "equations/checker.h"
#include "equations/environment.h"
#include "data/logging.h"
#include "circuit/circuit.h"
#include "circuit/module.h"

using tevo::environment;

namespace netlist_checks {

// ---- identifiers -----------------------------------------------------------------------------

// Looks the identifier up in every way it may be known; returns the number of matches.
static int count_matches(definition_t* list, definition_t* line, pair_t* pair, int kind,
                         environment* env) {
  value_t* val = pair->value;
  const char* id = val->ident;
  const std::array<value_t*, REF_KINDS>* refs = list == scope.list ? checker_find_references(id)
                                                                   : nullptr;
  auto named = [refs](ref_kind k) { return refs ? (*refs)[k] : nullptr; };
  int found = 0;
  if (value_t* v = named(REF_PARAM)) {
    if (env && is(line->type, "SW") && is(pair->key, "Param"))
      checker_add_variable(env, id, 1, true);
    v->var = val->var = 1;
    found++;
  }
  if (named(REF_SIM)) found++;
  if (checker_find_substrate(line, id)) {
    val->subst = 1;
    found++;
  }
  if (named(REF_TYPE)) found++;
  if (val->listed) found++;
  if (named(REF_SPFILE)) found++;
  if (env_names.findEquation(env, id)) {
    val->var = (kind == PROP_LIST) ? 4 : 1;
    if (env_names.findVariable(env, id) == nullptr)
      checker_add_variable(env, id, val->var, false);
    found++;
  }
  if (named(REF_VFILE)) found++;
  if (named(REF_IFILE)) found++;
  return found;
}

// A value naming another property of the same line becomes a reference to that property.
static bool make_property_reference(definition_t* line, value_t* val, environment* env) {
  if (env == nullptr || line->define == nullptr ||
      checker_is_property(line->define, val->ident) < 0)
    return false;
  std::string target = std::string(str(line->instance)) + "." + val->ident;
  std::string ref = target + ".ref";
  netlist_record_free(val->ident);
  val->ident = strdup(ref.c_str());
  val->var = 1;
  if (env_names.findVariable(env, ref.c_str()) == nullptr) {
    checker_add_variable(env, ref.c_str(), 1, false);
    if (env->getChecker())
      env_names.addedEquation(env, env->getChecker()->addReference(
                                       "#propref", ref.c_str(), const_cast<char*>(target.c_str())));
  }
  return true;
}

static int checker_resolve_variable(definition_t* list, definition_t* line, pair_t* pair,
                                    int kind) {
  if (pair->value == nullptr || pair->value->ident == nullptr) return 1;
  environment* env = list ? list->env : nullptr;
  if (count_matches(list, line, pair, kind, env) > 0) return 1;
  if (make_property_reference(line, pair->value, env)) return 1;
  logprint(0, "line %d: checker error, no such variable `%s' used in a `%s:%s' property\n",
           line->line, pair->value->ident, line->type, line->instance);
  return 0;
}

// ---- one line --------------------------------------------------------------------------------

// One look-up per pair: the pairs are counted per key of the record, then the record's
// properties read their counts.
static int checker_check_properties(definition_t* list, definition_t* line, define_t* rec) {
  const tevo::record_keys& keys = record_tables.of(rec);
  pair_keys.clear();
  key_counts.assign(keys.slots(), 0);
  int guess = 0;
  for (pair_t* pair = line->pairs; pair; pair = pair->next) {
    const tevo::record_keys::key* k = keys.find(pair->key, guess);
    pair_keys.push_back(k);
    if (k) {
      key_counts[k->slot]++;
      guess = k->slot + 1;
    }
  }
  int errors = 0;
  int i = 0;
  for (property_t* p = rec->required; p && p->key; p++, i++) {
    int n = key_counts[keys.requiredSlot(i)];
    if (n == 1) continue;
    logprint(0, "line %d: checker error, required property `%s' occurred %dx in `%s:%s'\n",
             line->line, p->key, n, line->type, line->instance);
    errors++;
  }
  i = 0;
  for (property_t* p = rec->optional; p && p->key; p++, i++) {
    int n = key_counts[keys.optionalSlot(i)];
    if (n <= 1) continue;
    logprint(0, "line %d: checker error, optional property `%s' occurred %dx in `%s:%s'\n",
             line->line, p->key, n, line->type, line->instance);
    errors++;
  }
  i = 0;
  for (pair_t* pair = line->pairs; pair; pair = pair->next, i++) {
    // the look-up above; resolving a value adds no pair, so the positions still match
    const tevo::record_keys::key* k = pair_keys[i];
    int kind = k ? k->type : -1;
    if (kind < 0 && !is(line->type, "Def")) {
      logprint(0, "line %d: checker error, extraneous property `%s' is invalid in `%s:%s'\n",
               line->line, pair->key, line->type, line->instance);
      errors++;
    }
    if (pair->value == nullptr) continue;
    checker_evaluate_scale(pair->value);
    // A value refused for its kind or range names nothing more to look up.
    if (!checker_value_in_range(line, rec, k, pair)) {
      errors++;
      continue;
    }
    if (!checker_resolve_variable(list, line, pair, kind)) errors++;
  }
  return errors;
}

// As checker_check_properties, once per record and shared tail that passes.
int checker_validate_properties(definition_t* list, definition_t* line, define_t* rec) {
  const bool shared = line->pairs && netlist_shared_pair(line->pairs);
  if (shared) {
    auto it = clean_tails.find(line->pairs);
    if (it != clean_tails.end() && it->second == rec) return 0;
  }
  const int errors = checker_check_properties(list, line, rec);
  if (shared && errors == 0) clean_tails[line->pairs] = rec;
  return errors;
}

static define_t* checker_find_definition(const char* type, int action) {
  define_t* d = tevo::module::getModule(type);
  return (d && d->action == action) ? d : nullptr;
}

// "_" name "#" suffix is the form of the circuits and nodes that devices split off (a series
// resistor _Rs#D1 and its node _anode#D1): a netlist name of that form could meet one of them.
static bool is_internal_name(const char* name) {
  return name && name[0] == '_' && std::strchr(name, '#') != nullptr;
}

static int checker_validate_names(definition_t* line) {
  int errors = 0;
  auto refuse = [&](const char* name) {
    logprint(0, "line %d: checker error, `%s' in `%s:%s' has the form of an internal name "
             "(_name#suffix)\n", line->line, name, line->type, line->instance);
    errors++;
  };
  if (is_internal_name(line->instance)) refuse(line->instance);
  for (node_t* n = line->nodes; n; n = n->next)
    if (is_internal_name(n->node)) refuse(n->node);
  return errors;
}

int check_line(definition_t* list, definition_t* line, size_t index) {
  int errors = checker_validate_names(line);
  define_t* rec = checker_find_definition(line->type, line->action);
  if (rec == nullptr) {
    logprint(0, "line %d: checker error, invalid definition type `%s'\n", line->line,
             line->type);
    errors++;
  } else if (rec->nodes == MODEL_UNSPECIFIED) {
    // nothing tells its terminals or properties: one message, no cascade
    logprint(0, "line %d: checker error, component type `%s' (instance `%s') is not supported\n",
             line->line, line->type, line->instance);
    errors++;
  } else {
    line->nodeset = is(line->type, "NodeSet") ? 1 : 0;
    line->nonlinear = rec->nonlinear;
    line->substrate = rec->substrate;
    line->define = rec;
    line->ncount = checker_count_nodes(line);
    if (rec->nodes == -1 && line->ncount == 0) {
      logprint(0, "line %d: checker error, at least 1 node required in `%s:%s', found %d\n",
               line->line, line->type, line->instance, line->ncount);
      errors++;
    } else if (rec->nodes == -1 && line->ncount > tevo::circuit::maxSize &&
               !is(line->type, "Sub")) {
      logprint(0, "line %d: checker error, %d nodes in `%s:%s' exceed the limit of %d\n",
               line->line, line->ncount, line->type, line->instance, tevo::circuit::maxSize);
      errors++;
    } else if (rec->nodes != -1 && rec->nodes != line->ncount) {
      logprint(0, "line %d: checker error, %d node(s) required in `%s:%s', found %d\n",
               line->line, rec->nodes, line->type, line->instance, line->ncount);
      errors++;
    }
    if (!is(line->type, "Sub")) errors += checker_validate_properties(list, line, rec);
  }
  int n = checker_count_definition(list, index);
  if (n != 1 && !line->duplicate) {
    logprint(0, "checker error, found %d definitions of `%s:%s'\n", n, line->type,
             line->instance);
    errors++;
  }
  return errors;
}

// ---- substrates, subcircuit instances, node sets ---------------------------------------------

// The lines of the scope that are no action and whose record names a substrate, in list order.
int checker_validate_strips(const std::vector<definition_t*>& lines) {
  int errors = 0;
  for (definition_t* d : lines) {
    value_t* v = checker_validate_reference(d, "Subst");
    if (v == nullptr) {
      errors++;
      continue;
    }
    auto found = scope.substrates.find(v->ident);
    if (found != scope.substrates.end() && found->second == 1) continue;
    logprint(0, "line %d: checker error, no such substrate `%s' found as specified in `%s:%s'\n",
             d->line, v->ident, d->type, d->instance);
    errors++;
  }
  return errors;
}

int checker_validate_nodesets(definition_t* list) {
  if (scope.nodesets.empty()) return 0;
  // the node sets naming each node that are not duplicates yet, in list order
  std::unordered_map<std::string_view, std::vector<definition_t*>> sets;
  for (definition_t* d : scope.nodesets)
    if (!d->duplicate) sets[str(d->nodes->node)].push_back(d);
  // the nodes of the scope's components, gathered only for a scope that has node sets
  std::unordered_set<std::string_view> nodes;
  for (definition_t* d = list; d; d = d->next)
    if (!d->action && !is(d->type, "NodeSet"))
      for (node_t* n = d->nodes; n; n = n->next) nodes.insert(str(n->node));
  int errors = 0;
  for (definition_t* d : scope.nodesets) {
    const char* n = d->nodes->node;
    if (!nodes.count(str(n))) {
      logprint(0, "line %d: checker error, no such node `%s' found as referenced by `%s:%s'\n",
               d->line, n, d->type, d->instance);
      errors++;
    }
    if (d->duplicate) continue;
    std::vector<definition_t*>& group = sets[str(n)];
    for (size_t i = 1; i < group.size(); i++) group[i]->duplicate = 1;
    if (group.size() <= 1) continue;
    logprint(0, "line %d: checker error, the node `%s' is not uniquely defined by `%s:%s'\n",
             d->line, n, d->type, d->instance);
    errors++;
  }
  return errors;
}

} // namespace netlist_checks
