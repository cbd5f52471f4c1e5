// The netlist checker: validates every scope of the parsed netlist (top level and subcircuit
// bodies) against the registry's definition records, scales property values, resolves their
// identifiers against the scope's environment, checks the analyses of the top level, and expands
// subcircuit instances into copies named "<subcircuit>.<path>.<instance>.<name>".
//
// Every failure logs one message (error level 0; notices at status level 1) and counts 1; the
// entry answers 0 only when nothing failed. Global nodes ("gnd" and names ending in "!") keep
// their names in every instance.
//
// The checks live in the files that check_state.h names; this one holds their order, the
// checker's state and the freeing of the records.
#include <string>
#include <vector>

#include "netlist/check_netlist.h"
#include "netlist/check_state.h"
#include "equations/checker.h"
#include "equations/environment.h"
#include "data/variable.h"

using tevo::environment;
using tevo::eqn::node;

definition_t* subcircuit_root = nullptr;
tevo::environment* env_root = nullptr;
int checker_sub_cycles = 0;

namespace {

// Root environments of earlier checks: the caller's copies share their equation checkers, so
// they live until netlist_destroy_env.
std::vector<environment*> retired_roots;

} // namespace

namespace netlist_checks {

// The state of a check: check_state.h says what each holds.
subcircuit_graph subgraph;
std::unordered_map<const definition_t*, long> nonlinear_counts;
scope_index scope;
tevo::record_key_cache record_tables;
tevo::name_index env_names;
std::unordered_map<const definition_t*, define_t*> instance_records;
std::vector<const tevo::record_keys::key*> pair_keys;
std::vector<int> key_counts;
std::unordered_map<const pair_t*, const define_t*> clean_tails;

static int netlist_checker_intern(definition_t* list) {
  index_scope(list);
  int errors = 0;
  size_t index = 0;
  // what the checks after the lines' own read, gathered as the lines are checked
  std::vector<definition_t*> strips, instances;
  for (definition_t* d = list; d; d = d->next) {
    errors += check_line(list, d, index++);
    if (!d->action && names_substrate(d)) strips.push_back(d);
    if (is(d->type, "Sub")) instances.push_back(d);
  }
  errors += checker_validate_strips(strips);
  errors += checker_validate_subcircuits(list, instances);
  errors += checker_validate_nodesets(list);
  return errors;
}

static void checker_subcircuit_args(definition_t* sub, environment* env) {
  for (pair_t* p = sub->pairs; p; p = p->next) {
    if (is(p->key, "Type")) continue;
    // an empty list has no number: the instances must give the parameter
    double number = (p->value && !p->value->ident) ? p->value->value : 0.0;
    env->getChecker()->addDouble("#subcircuit", p->key, number);
    tevo::variable* v = checker_add_variable(env, p->key, 1, true);
    v->getConstant()->value.d = number;
  }
}

static int check_subcircuit_scope(definition_t* sub) {
  int errors = 0;
  node* eqns = checker_build_equations(sub->sub, errors);
  auto* env = new environment(str(sub->instance));
  env_root->push_front_Child(env);
  checker_setup_env(env, eqns);
  sub->env = env;
  if (sub->sub) sub->sub->env = env;
  checker_subcircuit_args(sub, env);
  errors += netlist_checker_intern(sub->sub);
  errors += run_equation_checker(env, sub->sub);
  return errors;
}

// Drops the look-ups of a check: they point into records that the factory frees.
static void clear_check_state() {
  scope = scope_index();
  env_names.clear();
  free_instance_records();
  record_tables.clear();
  nonlinear_counts.clear();
  pair_keys = {};
  key_counts = {};
  clean_tails.clear();
}

} // namespace netlist_checks

using namespace netlist_checks;

int netlist_checker(environment* env) {
  int errors = 0;
  checker_sub_cycles = 0;
  clear_check_state();
  if (env_root) retired_roots.push_back(env_root);
  env_root = new environment(env ? env->getName() : std::string());
  checker_build_subcircuits();
  subgraph.build();
  node* eqns = checker_build_equations(definition_root, errors);
  checker_setup_env(env_root, eqns);
  if (definition_root) definition_root->env = env_root;
  errors += netlist_checker_intern(subcircuit_root);
  errors += netlist_checker_intern(definition_root);
  errors += run_equation_checker(env_root, definition_root);
  for (definition_t* s = subcircuit_root; s; s = s->next) errors += check_subcircuit_scope(s);
  errors += checker_validate_actions(definition_root);
  if (errors == 0 && env) {
    env->copy(*env_root);
    definition_root = checker_expand_subcircuits(definition_root, env);
  }
  clear_check_state();
  return errors ? -1 : 0;
}

// ---- records ---------------------------------------------------------------------------------

void netlist_destroy(void) {
  netlist_drop_definitions(definition_root);
  definition_root = nullptr;
  netlist_free_definitions(subcircuit_root);
  subcircuit_root = nullptr;
  subgraph.clear();
  clear_check_state();
  netlist_reader_finish();
  netlist_record_trim();
}

void netlist_destroy_env(void) {
  delete env_root;
  env_root = nullptr;
  for (environment* e : retired_roots) delete e;
  retired_roots.clear();
}

definition_t* netlist_unchain_definition(definition_t* list, definition_t* record) {
  for (definition_t** link = &list; *link; link = &(*link)->next) {
    if (*link != record) continue;
    *link = record->next;
    netlist_free_definition(record);
    break;
  }
  return list;
}

node_t* netlist_reverse_nodes(node_t* nodes) {
  node_t* reversed = nullptr;
  while (nodes) {
    node_t* next = nodes->next;
    nodes->next = reversed;
    reversed = nodes;
    nodes = next;
  }
  return reversed;
}
