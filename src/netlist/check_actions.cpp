// The netlist checker's analyses (check_state.h): the sweep variables of the top level, and the
// actions against each other (a DC action where nonlinear components need one, ports for an
// S-parameter analysis, the chains of parameter sweeps, sweep types with their properties and
// logarithmic bounds).
#include <climits>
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
#include "data/strlist.h"

using tevo::environment;
using tevo::strlist;

namespace netlist_checks {

// ---- sweep variables -------------------------------------------------------------------------

// The equation variables of env, gathered at the first sweep.
static std::unordered_set<std::string> equation_variables(environment* env) {
  // Without an environment or its checker the set stays empty, so no sweep can clash with an
  // equation variable. The list that variables() returns is deleted here once its names are
  // copied; entries without text are skipped.
  std::unordered_set<std::string> names;
  strlist* vars = (env && env->getChecker()) ? env->getChecker()->variables() : nullptr;
  for (strlist::cell* c = vars ? vars->head() : nullptr; c; c = c->next)
    if (c->str) names.insert(c->str);
  delete vars;
  return names;
}

} // namespace netlist_checks

using namespace netlist_checks;

// Compares each "SW" line that has both a Param and a Sim with the latest earlier sweep of the
// same Param and with the latest of the same Sim. One line can raise several errors, and the
// return value is their total. A line lacking either reference is passed over here;
// checker_validate_para is the one that reports a missing Sim.
int netlist_checker_variables(environment* env) {
  int errors = 0;
  struct sweep { definition_t* line; const char* param; const char* sim; };
  std::vector<sweep> seen;
  // the latest sweep of each Param and of each Sim, by position in seen
  std::unordered_map<std::string_view, size_t> lastParam, lastSim;
  std::unordered_set<std::string> vars;
  bool gathered = false;
  for (definition_t* d = definition_root; d; d = d->next) {
    if (!d->action || !is(d->type, "SW")) continue;
    value_t* p = checker_find_reference(d, "Param");
    value_t* s = checker_find_reference(d, "Sim");
    if (!p || !s) continue;
    // The flag, not an empty set, tells whether the variables were fetched, since a netlist with
    // no equation variables is a valid result. A netlist without sweeps never asks for them.
    if (!gathered) {
      vars = equation_variables(env);
      gathered = true;
    }
    if (vars.count(p->ident)) {
      logprint(0, "checker error, equation variable `%s' already defined by `%s:%s'\n",
               p->ident, d->type, d->instance);
      errors++;
    }
    auto param = lastParam.find(p->ident), sim = lastSim.find(s->ident);
    // These pointers lead into seen, whose push_back may move its elements, so they serve only
    // until the end of this pass. The maps hold positions for the same reason.
    const sweep* byParam = param == lastParam.end() ? nullptr : &seen[param->second];
    const sweep* bySim = sim == lastSim.end() ? nullptr : &seen[sim->second];
    // One variable may not drive two different analyses: Param=R with Sim=DC1 and then Param=R
    // with Sim=AC1 gives an error on the second line. Repeating the same Param and Sim pair passes
    // both this test and the next.
    if (byParam && !is(byParam->sim, s->ident)) {
      logprint(0, "checker error, variable `%s' in `%s:%s' already defined by `%s:%s'\n",
               p->ident, d->type, d->instance, byParam->line->type, byParam->line->instance);
      errors++;
    }
    // The mirror case, one analysis swept by two variables: R1 over TR1, then R2 over TR1.
    if (bySim && !is(bySim->param, p->ident)) {
      logprint(0, "checker error, conflicting variables `%s' in `%s:%s' and `%s' in `%s:%s' "
               "for `%s'\n", p->ident, d->type, d->instance, bySim->param, bySim->line->type,
               bySim->line->instance, s->ident);
      errors++;
    }
    // The size before the push_back is the position the new entry gets, so the two lines must stay
    // in this order. The assignment replaces older positions, which makes later sweeps compare
    // with the nearest one before them.
    lastParam[p->ident] = lastSim[s->ident] = seen.size();
    seen.push_back({d, p->ident, s->ident});
  }
  return errors;
}

namespace netlist_checks {

// ---- analyses --------------------------------------------------------------------------------

static long checker_count_nonlinearities(definition_t* list);

// The lines of the top level that the analysis checks read, gathered in one walk, each kind in
// list order, so that the checks visit only their own lines and find actions by name.
struct top_level {
  std::vector<definition_t*> actions;
  std::vector<definition_t*> ports;  // "Pac" components
  // The keys are views of the instance names held by the netlist lines, so the lines must outlive
  // this struct and keep their names. Actions without a name appear in actions alone.
  std::unordered_map<std::string_view, std::vector<definition_t*>> actionsByName;
  int sp = 0, ac = 0, dc = 0;

  explicit top_level(definition_t* list) {
    for (definition_t* d = list; d; d = d->next) {
      if (!d->action) {
        if (is(d->type, "Pac")) ports.push_back(d);
        continue;
      }
      actions.push_back(d);
      if (d->instance) actionsByName[d->instance].push_back(d);
      if (is(d->type, "SP")) sp++;
      if (is(d->type, "AC")) ac++;
      if (is(d->type, "DC")) dc++;
    }
  }
  // Gives null, not an empty list, for an unknown name. A null name is sorted out before the
  // lookup because a string_view cannot be made from a null pointer.
  const std::vector<definition_t*>* named(const char* name) const {
    auto found = name ? actionsByName.find(name) : actionsByName.end();
    return found == actionsByName.end() ? nullptr : &found->second;
  }
};

// Recurses through checker_count_nonlinearities and keeps the result by definition, so a
// subcircuit body with 3 nonlinear components used 1000 times is walked once and still adds 3000.
// The count is stored only after the body's walk, so it cannot stop a recursion that comes back to
// the same subcircuit.
static long count_subcircuit_nonlinearities(definition_t* sub) {
  auto known = nonlinear_counts.find(sub);
  if (known != nonlinear_counts.end()) return known->second;
  long n = checker_count_nonlinearities(sub->sub);
  nonlinear_counts[sub] = n;
  return n;
}

static long checker_count_nonlinearities(definition_t* list) {
  long count = 0;
  for (definition_t* d = list; d; d = d->next) {
    if (d->nonlinear) count++;
    // With checker_sub_cycles set no subcircuit is entered, since a subcircuit that contains
    // itself would recurse without end. Only the list's own lines count then.
    if (checker_sub_cycles || !is(d->type, "Sub")) continue;
    value_t* t = checker_find_reference(d, "Type");
    definition_t* sub = t ? checker_find_subcircuit(t->ident) : nullptr;
    if (sub) count += count_subcircuit_nonlinearities(sub);
    // Counts multiply through nesting: ten instances per level over ten levels turn one component
    // into 10^10. Clamping after each expansion keeps such products from compounding; the DC check
    // only asks whether the count is above 0.
    if (count > INT_MAX) count = INT_MAX;
  }
  return count;
}

// Follows the chain of swept analyses from name; 1 when it comes back to a name on the path.
static int checker_validate_para_cycles(const top_level& top, const char* name, path_t& path) {
  // The set answers the lookup, while path keeps the order for the message; both must grow
  // together. With SW1 sweeping SW2 and SW2 sweeping SW1, the path becomes SW1, SW2, and the
  // return to SW1 is found.
  std::unordered_set<std::string> onPath(path.begin(), path.end());
  for (;;) {
    const char* next = nullptr;
    const std::vector<definition_t*>* same = top.named(name);
    for (size_t i = 0; same && i < same->size() && !next; i++) {
      definition_t* d = (*same)[i];
      if (onPath.count(name)) {
        logprint(0, "checker error, cyclic definition of `%s' detected, involves: %s\n", name,
                 join(path, " ").c_str());
        return 1;
      }
      path.push_back(name);
      onPath.insert(name);
      value_t* sim = is(d->type, "SW") ? checker_find_reference(d, "Sim") : nullptr;
      if (sim) next = sim->ident;
    }
    // The chain ends at an unknown name, at an action that is no sweep or at a sweep without Sim.
    // Otherwise the walk must end too, because each step adds a new name to the path or reports a
    // cycle.
    if (next == nullptr) return 0;
    name = next;
  }
}

// Truncates toward zero; values beyond the int range stick to its ends, NaN gives 0.
static int to_int(double v) {
  // NaN is the one value that differs from itself. All three tests must precede the cast, as
  // converting a double outside the range of int is undefined.
  if (!(v == v)) return 0;
  if (v >= (double)INT_MAX) return INT_MAX;
  if (v <= (double)INT_MIN) return INT_MIN;
  return (int)v;
}

// Takes each sweep by itself: its Sim must be there, must not be the sweep's own name, must name
// exactly one action and must not lead into a cycle. Only a missing Sim skips the other tests, so
// a sweep naming itself counts twice, here and as a cycle.
static int checker_validate_para(const top_level& top) {
  int errors = 0;
  for (definition_t* d : top.actions) {
    if (!is(d->type, "SW")) continue;
    value_t* sim = checker_validate_reference(d, "Sim");
    if (sim == nullptr) {
      errors++;
      continue;
    }
    if (is(sim->ident, d->instance)) {
      logprint(0, "line %d: checker error, definition `%s:%s' refers to itself\n", d->line,
               d->type, d->instance);
      errors++;
    }
    const std::vector<definition_t*>* named = top.named(sim->ident);
    // No match and several matches get the same message, since the reference must be unambiguous.
    if (!named || named->size() != 1) {
      logprint(0, "line %d: checker error, no such action `%s' found as referred in `%s:%s'\n",
               d->line, sim->ident, d->type, d->instance);
      errors++;
    }
    // The path starts empty for each sweep, so a cycle of two sweeps is reported from both, as 2
    // errors.
    path_t path;
    errors += checker_validate_para_cycles(top, d->instance, path);
  }
  return errors;
}

// Every pair of ports of one number is reported from both sides; the ports are grouped by
// number so that each meets only its own group.
static int checker_validate_ports(const top_level& top) {
  // Keeps the ports in netlist order for the messages, which the unordered map would not.
  std::vector<std::pair<definition_t*, int>> numbered;
  std::unordered_map<int, std::vector<definition_t*>> byNumber;
  for (definition_t* d : top.ports) {
    value_t* num = checker_find_prop_value(d, "Num");
    if (num == nullptr) continue;
    // Numbers are compared after truncation, so Num values of 1.2 and 1.9 both count as port 1.
    numbered.push_back({d, to_int(num->value)});
    byNumber[numbered.back().second].push_back(d);
  }
  int errors = 0;
  for (const auto& [d, n] : numbered) {
    for (definition_t* o : byNumber[n]) {
      if (o == d) continue;
      logprint(0, "line %d: checker error, `%s' definitions with duplicate `%s=%d' property "
               "found: `%s:%s' and `%s:%s'\n", d->line, "Pac", "Num", n, d->type, d->instance,
               o->type, o->instance);
      errors++;
    }
  }
  return errors;
}

static int report_extraneous(definition_t* d, const char* key) {
  if (checker_find_property(key, d->pairs) == 0) return 0;
  logprint(0, "line %d: checker error, extraneous property `%s' is invalid in `%s:%s'\n",
           d->line, key, d->type, d->instance);
  return 1;
}

// For "lin" and "log" sweeps. A line with Values and none of the three range properties gives 4
// errors.
static int check_sweep_range(definition_t* d) {
  int errors = 0;
  for (const char* key : {"Start", "Stop", "Points"}) {
    if (checker_find_property(key, d->pairs) != 0) continue;
    logprint(0, "line %d: checker error, required property `%s' not found in `%s:%s'\n",
             d->line, key, d->type, d->instance);
    errors++;
  }
  return errors + report_extraneous(d, "Values");
}

// Not a pure check: it also sets var on the first value and applies the scale to each value in the
// chain, even after the error for a list in a "const" sweep. Without a value, a "const" sweep may
// still refer to a name, but a "list" sweep may not.
static int check_sweep_values(definition_t* d, bool constant) {
  int errors = 0;
  value_t* v = checker_find_prop_value(d, "Values");
  if (v) {
    if (constant && v->next) {
      logprint(0, "line %d: checker error, value of `%s' needs to be a single constant value "
               "in `%s:%s', no lists possible\n", d->line, "Values", d->type, d->instance);
      errors++;
    }
    v->var = constant ? 0 : 4;
    for (value_t* n = v; n; n = n->next) checker_evaluate_scale(n);
  } else if (!constant) {
    logprint(0, "line %d: checker error, required property `%s' not found in `%s:%s'\n",
             d->line, "Values", d->type, d->instance);
    errors++;
  } else if (checker_validate_reference(d, "Values") == nullptr) {
    errors++;
  }
  for (const char* key : {"Start", "Stop", "Points"}) errors += report_extraneous(d, key);
  return errors;
}

static int checker_validate_lists(const top_level& top) {
  int errors = 0;
  for (definition_t* d : top.actions) {
    if (!(is(d->type, "SW") || is(d->type, "AC") || is(d->type, "SP"))) continue;
    value_t* type = checker_find_reference(d, "Type");
    if (type == nullptr) {
      logprint(0, "line %d: checker error, required property `%s' is invalid in `%s:%s'\n",
               d->line, "Type", d->type, d->instance);
      errors++;
      continue;
    }
    // A Type other than these four raises no error here.
    if (is(type->ident, "lin") || is(type->ident, "log"))
      errors += check_sweep_range(d);
    else if (is(type->ident, "const") || is(type->ident, "list"))
      errors += check_sweep_values(d, is(type->ident, "const"));
  }
  return errors;
}

// The number a sweep bound has before the analysis runs: its written number, else the record's
// default; false for a variable, which only the analysis can test.
static bool sweep_bound(definition_t* d, const char* key, double& bound) {
  // The first pair with the key decides; the record's default counts only when the line does not
  // give the property at all.
  for (pair_t* p = d->pairs; p; p = p->next) {
    if (!is(p->key, key)) continue;
    if (!p->value || p->value->ident) return false;
    bound = p->value->value;
    return true;
  }
  const tevo::record_keys::key* k = d->define ? record_tables.of(d->define).find(key) : nullptr;
  if (k == nullptr) return false;
  bound = k->props.front()->defaultNumber;
  return true;
}

// A logarithmic sweep of any analysis needs a Start and a Stop of one sign, neither of them 0.
static int checker_validate_log_sweeps(const top_level& top) {
  int errors = 0;
  for (definition_t* d : top.actions) {
    value_t* type = checker_find_reference(d, "Type");
    // The product is positive only for two nonzero bounds of one sign: -10 to -1 gives 10 and
    // passes, 0 to 100 gives 0 and is reported. Logarithmic steps multiply by a fixed ratio, so
    // they can neither leave 0 nor change sign.
    double start = 0, stop = 0;
    if (!type || !is(type->ident, "log") || !sweep_bound(d, "Start", start) ||
        !sweep_bound(d, "Stop", stop) || start * stop > 0)
      continue;
    logprint(0, "line %d: checker error, logarithmic sweep from %g to %g in `%s:%s': Start and "
             "Stop must have the same sign and not be 0\n", d->line, start, stop, d->type,
             d->instance);
    errors++;
  }
  return errors;
}

// Gathers the top level once and hands it to the checks, adding up their errors. The four checks
// at the end run even without actions, so duplicate port numbers are still reported then.
int checker_validate_actions(definition_t* list) {
  const top_level top(list);
  int errors = 0;
  if (top.actions.empty()) {
    logprint(0, "checker error, no actions defined: nothing to do\n");
    errors++;
  } else {
    int pacs = (int)top.ports.size();
    int sp = top.sp, ac = top.ac, dc = top.dc;
    if (sp > 0 && pacs == 0) {
      logprint(0, "checker error, %d `Pac' definitions found, at least 1 required\n", pacs);
      errors++;
    }
    long nonlinear = checker_count_nonlinearities(list);
    if (dc >= 2) {
      logprint(0, "checker error, the .DC action is defined %dx, single or none required\n", dc);
      errors++;
    }
    // Nonlinear components inside subcircuits count too, but the DC action must stand in this list
    // itself. Other analyses than "SP" and "AC" do not call for one here.
    if ((sp + ac) > 0 && nonlinear > 0 && dc == 0) {
      logprint(0, "checker error, a .DC action is required for this circuit definition "
               "(accounted %d non-linearities)\n", (int)nonlinear);
      errors++;
    }
  }
  errors += checker_validate_para(top);
  errors += checker_validate_ports(top);
  errors += checker_validate_lists(top);
  errors += checker_validate_log_sweeps(top);
  return errors;
}

} // namespace netlist_checks
