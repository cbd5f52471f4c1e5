// The netlist checker's equations (check_state.h): the equation lines of a scope gathered into
// its environment, with equations nested too deeply for the equation walkers refused (after long
// sums and products are regrouped), the equation checker run over the scope, and the numeric
// properties bound to an equation that gives no number or depends on an analysis's result.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "netlist/check_netlist.h"
#include "netlist/check_state.h"
#include "equations/checker.h"
#include "equations/environment.h"
#include "equations/equation.h"
#include "equations/regroup.h"
#include "data/logging.h"
#include "equations/solver.h"
#include "data/strlist.h"

using tevo::environment;
using tevo::strlist;

namespace netlist_checks {

// ---- equations -------------------------------------------------------------------------------

using tevo::eqn::node;

// Children of an equation node, each pushed with its depth.
static void push_children(node* n, int depth, std::vector<std::pair<node*, int>>& todo) {
  if (n->getTag() == tevo::eqn::ASSIGNMENT) {
    if (auto* body = static_cast<tevo::eqn::assignment*>(n)->body) todo.push_back({body, depth});
  } else if (n->getTag() == tevo::eqn::APPLICATION) {
    auto* app = static_cast<tevo::eqn::application*>(n);
    for (node* a = app->args; a; a = a->getNext()) todo.push_back({a, depth});
    if (app->derivative) todo.push_back({app->derivative, depth});
  }
}

// Nesting depth of one equation, counted without recursion.
static int equation_depth(node* eqn) {
  std::vector<std::pair<node*, int>> todo{{eqn, 1}};
  int deepest = 0;
  while (!todo.empty()) {
    auto [n, depth] = todo.back();
    todo.pop_back();
    if (depth > deepest) deepest = depth;
    if (deepest > NETLIST_MAX_EQUATION_DEPTH) break;
    push_children(n, depth + 1, todo);
  }
  return deepest;
}

// Deletes one equation tree node by node: the nodes' own destructors would recurse.
static void delete_equation(node* eqn) {
  std::vector<node*> todo{eqn}, all;
  while (!todo.empty()) {
    node* n = todo.back();
    todo.pop_back();
    all.push_back(n);
    if (n->getTag() == tevo::eqn::ASSIGNMENT) {
      auto* a = static_cast<tevo::eqn::assignment*>(n);
      if (a->body) todo.push_back(a->body);
      a->body = nullptr;
    } else if (n->getTag() == tevo::eqn::APPLICATION) {
      auto* app = static_cast<tevo::eqn::application*>(n);
      for (node* a = app->args; a; a = a->getNext()) todo.push_back(a);
      if (app->derivative) todo.push_back(app->derivative);
      app->args = nullptr;
      app->derivative = nullptr;
    }
  }
  for (node* n : all) {
    n->setNext(nullptr);
    delete n;
  }
}

// Whether an equation is within the depth the equation walkers take. One nested deeper has its
// chains of "+" and "*" regrouped first: a long sum is as deep as its number of terms, where
// regrouped it takes a few levels more than its deepest term.
static bool shallow_equation(node* eqn) {
  if (equation_depth(eqn) <= NETLIST_MAX_EQUATION_DEPTH) return true;
  tevo::eqn::regroupChains(eqn);
  return equation_depth(eqn) <= NETLIST_MAX_EQUATION_DEPTH;
}

// Drops the equations of one line nested too deeply for the equation walkers; returns the rest.
static node* refuse_deep_equations(definition_t* line, int& errors) {
  node* kept = nullptr;
  node* last = nullptr;
  for (node* e = line->eqns, *next; e; e = next) {
    next = e->getNext();
    e->setNext(nullptr);
    if (shallow_equation(e)) {
      if (last)
        last->setNext(e);
      else
        kept = e;
      last = e;
      continue;
    }
    const char* name = e->getTag() == tevo::eqn::ASSIGNMENT
                           ? static_cast<tevo::eqn::assignment*>(e)->name : nullptr;
    logprint(0, "line %d: checker error, equation `%s' nested too deeply\n", line->line,
             str(name));
    errors++;
    delete_equation(e);
  }
  return kept;
}

// Unlinks the equation lines of list and frees them; returns their equations, those of the last
// line first.
node* checker_build_equations(definition_t*& list, int& errors) {
  node* collected = nullptr;
  definition_t** link = &list;
  while (definition_t* d = *link) {
    if (!is(d->type, "Eqn")) {
      link = &d->next;
      continue;
    }
    *link = d->next;
    node* eqns = refuse_deep_equations(d, errors);
    d->eqns = nullptr;
    if (eqns) {
      tevo::eqn::checker::lastEquation(eqns)->setNext(collected);
      collected = eqns;
    }
    netlist_free_definition(d);
  }
  return collected;
}

void checker_setup_env(environment* env, node* eqns) {
  auto* c = new tevo::eqn::checker();
  c->setEquations(eqns);
  c->constants();
  env->setChecker(c);
  env->setSolver(new tevo::eqn::solver(c));
}

// What an equation gives that a real or integer property cannot read (it would read 0); null
// for a number, a complex number (read by its real part), a truth value or a type not yet known.
static const char* not_a_number(int type) {
  if (type & tevo::eqn::TAG_RANGE) return "range";
  switch (type) {
  case tevo::eqn::TAG_VECTOR: return "vector";
  case tevo::eqn::TAG_MATRIX: return "matrix";
  case tevo::eqn::TAG_MATVEC: return "matrix vector";
  case tevo::eqn::TAG_CHAR: return "character";
  case tevo::eqn::TAG_STRING: return "string";
  default: return nullptr;
  }
}

// Real and integer properties bound to an equation of the scope, once the equations have types.
static int checker_validate_number_variables(environment* env, definition_t* list) {
  tevo::eqn::checker* chk = env ? env->getChecker() : nullptr;
  if (chk == nullptr) return 0;
  int errors = 0;
  for (definition_t* d = list; d; d = d->next) {
    bool instance = is(d->type, "Sub");
    if (!instance && d->define == nullptr) continue;
    for (pair_t* p = d->pairs; p; p = p->next) {
      if (!p->value || !p->value->ident || p->value->var != 1) continue;
      int kind = instance ? (is(p->key, "Type") ? PROP_STR : PROP_REAL)
                          : checker_is_property(d->define, p->key);
      if (kind != PROP_REAL && kind != PROP_INT) continue;
      node* eqn = env_names.findEquation(env, p->value->ident);
      const char* gives = eqn ? not_a_number(eqn->getType()) : nullptr;
      if (gives == nullptr) continue;
      logprint(0, "line %d: checker error, property `%s' in `%s:%s' needs a number, but equation "
               "`%s' gives a %s\n", d->line, p->key, d->type, d->instance, p->value->ident,
               gives);
      errors++;
    }
  }
  return errors;
}

// Devices that never read these properties: they look their equations up by name and evaluate
// them themselves, over branch quantities of their own.
static bool reads_own_equations(const char* type) { return is(type, "EDD") || is(type, "RFEDD"); }

// The first name an equation depends on, itself or through the equations it names, that is
// neither an equation nor a variable of the scope: the checker knows every name that exists
// before an analysis (equations, component properties, subcircuit and sweep parameters,
// constants), so such a name is a result of an analysis (a node voltage, a branch current, a
// frequency, an S-parameter) or nothing at all. Null when there is none. Each equation is
// searched once per scope.
class result_search {
public:
  explicit result_search(environment* e) : env(e), chk(e->getChecker()) {}

  const char* of(node* start) {
    auto known = done.find(start);
    if (known != done.end()) return known->second;
    std::vector<std::pair<node*, strlist::cell*>> stack;
    auto enter = [&](node* n) {
      done[n] = nullptr;  // also what a cycle back to it reads
      strlist* deps = n->getDependencies();
      stack.push_back({n, deps ? deps->head() : nullptr});
    };
    enter(start);
    const char* found = nullptr;
    while (!stack.empty() && !found) {
      strlist::cell*& cell = stack.back().second;
      if (cell == nullptr) {
        stack.pop_back();
        continue;
      }
      const char* name = cell->str;
      cell = cell->next;
      if (name == nullptr) continue;
      node* eqn = chk->findEquation(name);
      if (eqn == nullptr) {
        if (env_names.findVariable(env, name) == nullptr) found = name;
        continue;
      }
      auto seen = done.find(eqn);
      if (seen == done.end())
        enter(eqn);
      else
        found = seen->second;
    }
    for (auto& frame : stack) done[frame.first] = found;
    return found;
  }

private:
  environment* env;
  tevo::eqn::checker* chk;
  std::unordered_map<node*, const char*> done;
};

// Numeric properties bound to an equation that depends on a result: the value is read before the
// analyses, where the result does not exist yet, and would silently be 0.
static int checker_validate_result_variables(environment* env, definition_t* list) {
  if (env == nullptr || env->getChecker() == nullptr) return 0;
  result_search search(env);
  int errors = 0;
  for (definition_t* d = list; d; d = d->next) {
    bool instance = is(d->type, "Sub");
    if ((!instance && d->define == nullptr) || reads_own_equations(d->type)) continue;
    for (pair_t* p = d->pairs; p; p = p->next) {
      if (!p->value || !p->value->ident || (p->value->var != 1 && p->value->var != 4)) continue;
      int kind = instance ? (is(p->key, "Type") ? PROP_STR : PROP_REAL)
                          : checker_is_property(d->define, p->key);
      if (kind != PROP_REAL && kind != PROP_INT && kind != PROP_LIST) continue;
      node* eqn = env_names.findEquation(env, p->value->ident);
      const char* result = eqn ? search.of(eqn) : nullptr;
      if (result == nullptr) continue;
      logprint(0, "line %d: checker error, property `%s' in `%s:%s' depends on the result `%s' "
               "through equation `%s': a result exists only after the analysis\n", d->line,
               p->key, d->type, d->instance, result, p->value->ident);
      errors++;
    }
  }
  return errors;
}

int run_equation_checker(environment* env, definition_t* list) {
  env->setDefinitions(list);
  int errors = env->equationChecker(0);
  env->setDefinitions(nullptr);
  // the equation checker may have reordered or dropped equations
  env_names.clear();
  return errors + checker_validate_number_variables(env, list) +
         checker_validate_result_variables(env, list);
}

} // namespace netlist_checks
