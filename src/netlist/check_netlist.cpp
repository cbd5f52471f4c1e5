// The netlist checker: validates every scope of the parsed netlist (top level and subcircuit
// bodies) against the registry's definition records, scales property values, resolves their
// identifiers against the scope's environment, checks the analyses of the top level, and expands
// subcircuit instances into copies named "<subcircuit>.<path>.<instance>.<name>".
//
// Every failure logs one message (error level 0; notices at status level 1) and counts 1; the
// entry answers 0 only when nothing failed. Global nodes ("gnd" and names ending in "!") keep
// their names in every instance.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

#include "netlist/check_netlist.h"
#include "netlist/check_index.h"
#include "equations/checker.h"
#include "equations/environment.h"
#include "equations/equation.h"
#include "equations/regroup.h"
#include "data/logging.h"
#include "circuit/circuit.h"
#include "circuit/module.h"
#include "equations/solver.h"
#include "data/strlist.h"
#include "util/cnumber.h"
#include "data/variable.h"
#include "util/components.h"

using tevo::environment;
using tevo::strlist;

definition_t* subcircuit_root = nullptr;
tevo::environment* env_root = nullptr;
int checker_sub_cycles = 0;

namespace {

// Root environments of earlier checks: the caller's copies share their equation checkers, so
// they live until netlist_destroy_env.
std::vector<environment*> retired_roots;

// The subcircuit definitions of the current check as a graph: an edge for each distinct
// instance type of a body (-1 for a type that names no subcircuit). Built once per check, so
// that the cycle and depth checks of all instances together take linear time: each definition
// knows its strongly connected component, whether it reaches a cycle or a missing type ("bad")
// and, when not, the number of levels of its deepest nesting (1: no nested instance).
struct subcircuit_graph {
  std::unordered_map<std::string, definition_t*> byName;  // the first definition of each name
  std::unordered_map<const definition_t*, int> number;
  std::vector<definition_t*> defs;
  std::vector<std::vector<int>> edges;
  std::vector<int> component, height;
  std::vector<char> bad;
  // the searches of one check: definitions entered, cycles reported, deep types reported
  std::vector<char> visited, reported;
  std::vector<int> pathPos;
  std::unordered_set<int> deepReported;

  void build();
  void clear() { *this = subcircuit_graph(); }
};
subcircuit_graph subgraph;
// Nonlinear components per subcircuit body, nested instances included.
std::unordered_map<const definition_t*, long> nonlinear_counts;

// Subcircuit instances nested deeper than this are refused: expansion recurses per level.
const int max_subcircuit_depth = 1000;

bool is(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }
const char* str(const char* s) { return s ? s : ""; }

// The groups of same-type, same-name lines of one scope: an open-addressed table of group
// numbers, each group known by its first line, so that a scope of many lines costs no allocation
// per line.
class group_table {
public:
  explicit group_table(size_t lines) {
    size_t n = 16;
    while (n < 2 * lines) n *= 2;
    slots.assign(n, -1);
  }
  // The number of d's group; a line of a new group opens it.
  int find(definition_t* d) {
    const char* type = str(d->type);
    const char* instance = str(d->instance);
    size_t mask = slots.size() - 1;
    for (size_t i = hash(type, instance) & mask;; i = (i + 1) & mask) {
      if (slots[i] < 0) {
        slots[i] = (int)first.size();
        first.push_back(d);
        return slots[i];
      }
      definition_t* f = first[slots[i]];
      if (strcmp(str(f->type), type) == 0 && strcmp(str(f->instance), instance) == 0)
        return slots[i];
    }
  }

private:
  // FNV-1a over both texts with a separator that no name holds.
  static size_t hash(const char* type, const char* instance) {
    uint64_t h = 14695981039346656037ull;
    for (const char* c = type; *c; c++) h = (h ^ (unsigned char)*c) * 1099511628211ull;
    h = (h ^ '\n') * 1099511628211ull;
    for (const char* c = instance; *c; c++) h = (h ^ (unsigned char)*c) * 1099511628211ull;
    return (size_t)(h ^ (h >> 32));
  }
  std::vector<int> slots;
  std::vector<definition_t*> first;
};

// The lines whose identifiers other lines may name: the "Param" and "Sim" of a sweep, the "Type"
// of a subcircuit instance and the "File" of the file-driven devices.
enum ref_kind { REF_PARAM, REF_SIM, REF_TYPE, REF_SPFILE, REF_VFILE, REF_IFILE, REF_KINDS };

// Look-ups over the scope being checked, built once per scope so that checking stays linear in
// the number of lines: per identifier the first value naming it for each kind of reference, the
// size of the group of each line (in list order), the substrates by name, the node set lines,
// and the names of the scope's environment. The views point into the scope's records, which
// keep their names while it is checked.
struct scope_index {
  definition_t* list = nullptr;
  std::unordered_map<std::string, std::array<value_t*, REF_KINDS>> refs;
  std::vector<int> groupOf;     // per line: its group's index in groupSize
  std::vector<int> groupSize;
  std::unordered_map<std::string_view, int> substrates;
  std::vector<definition_t*> nodesets;  // node set lines of one node, in list order
};
scope_index scope;

// Properties of the definition records by key, and the names of the environments being checked;
// both live for one check.
tevo::record_key_cache record_tables;
tevo::name_index env_names;
// The record each subcircuit's instances are checked against, made once per check.
std::unordered_map<const definition_t*, define_t*> instance_records;
// Per line, filled while checking it: the key entry of each of its pairs, and the pairs per key.
std::vector<const tevo::record_keys::key*> pair_keys;
std::vector<int> key_counts;
// Lines whose pairs are all one shared tail (numbers only, see netlist_keep_pairs) that passed
// the property checks of their record without a message, by the tail: those checks read only the
// record and the pairs, so another line of the record holding the same tail passes them too.
std::unordered_map<const pair_t*, const define_t*> clean_tails;
} // namespace

// ---- small lookups ---------------------------------------------------------------------------

static int checker_find_property(const char* key, pair_t* pairs) {
  int count = 0;
  for (pair_t* p = pairs; p; p = p->next)
    if (is(p->key, key)) count++;
  return count;
}

// The type of the record's first property of that key (required before optional), else -1.
static int checker_is_property(define_t* record, const char* key) {
  return record_tables.of(record).type(key);
}

static value_t* checker_find_reference(definition_t* line, const char* key) {
  for (pair_t* p = line->pairs; p; p = p->next)
    if (is(p->key, key) && p->value && p->value->ident) return p->value;
  return nullptr;
}

static value_t* checker_validate_reference(definition_t* line, const char* key) {
  value_t* v = checker_find_reference(line, key);
  if (v == nullptr)
    logprint(0, "line %d: checker error, not a valid `%s' property found in `%s:%s'\n",
             line->line, key, line->type, line->instance);
  return v;
}

static value_t* checker_find_prop_value(definition_t* line, const char* key) {
  for (pair_t* p = line->pairs; p; p = p->next)
    if (is(p->key, key) && p->value && !p->value->ident) return p->value;
  return nullptr;
}

static bool names_substrate(definition_t* line) {
  return line->define && record_tables.of(line->define).namesSubstrate();
}

static value_t* checker_find_substrate(definition_t* line, const char* ident) {
  if (!names_substrate(line)) return nullptr;
  value_t* v = checker_find_reference(line, "Subst");
  return (v && is(v->ident, ident)) ? v : nullptr;
}

static definition_t* checker_find_subcircuit(const char* name) {
  auto found = subgraph.byName.find(str(name));
  return found == subgraph.byName.end() ? nullptr : found->second;
}

static int checker_count_nodes(definition_t* line) {
  int n = 0;
  for (node_t* nd = line->nodes; nd; nd = nd->next) n++;
  return n;
}

// The first values of the scope that name ident, one per kind of reference; none when no line
// of those kinds names it.
static const std::array<value_t*, REF_KINDS>* checker_find_references(const char* ident) {
  auto it = scope.refs.find(ident);
  return it == scope.refs.end() ? nullptr : &it->second;
}

// The kinds of reference a line's values make, by the line's type; at most two.
static int reference_keys(const char* type, ref_kind kinds[2], const char* keys[2]) {
  static const struct { const char* type; const char* key; ref_kind kind; } table[] = {
      {"SW", "Param", REF_PARAM}, {"SW", "Sim", REF_SIM},          {"Sub", "Type", REF_TYPE},
      {"SPfile", "File", REF_SPFILE}, {"Vfile", "File", REF_VFILE}, {"Ifile", "File", REF_IFILE}};
  int n = 0;
  for (const auto& t : table)
    if (is(type, t.type)) {
      kinds[n] = t.kind;
      keys[n++] = t.key;
    }
  return n;
}

static void index_scope(definition_t* list) {
  scope = scope_index();
  env_names.clear();
  scope.list = list;
  size_t lines = 0;
  for (definition_t* d = list; d; d = d->next) lines++;
  scope.groupOf.reserve(lines);
  group_table groups(lines);
  for (definition_t* d = list; d; d = d->next) {
    ref_kind kinds[2];
    const char* keys[2];
    for (int i = 0, n = reference_keys(d->type, kinds, keys); i < n; i++) {
      value_t* v = checker_find_reference(d, keys[i]);
      if (v == nullptr) continue;
      auto& first = scope.refs.try_emplace(v->ident).first->second;
      if (first[kinds[i]] == nullptr) first[kinds[i]] = v;
    }
    if (is(d->type, "SUBST")) scope.substrates[str(d->instance)]++;
    if (is(d->type, "NodeSet") && d->nodes && d->nodes->next == nullptr)
      scope.nodesets.push_back(d);
    int group = groups.find(d);
    if ((size_t)group == scope.groupSize.size()) scope.groupSize.push_back(0);
    scope.groupOf.push_back(group);
    if (++scope.groupSize[group] > 1) d->duplicate = 1;
  }
}

static tevo::variable* checker_add_variable(environment* env, const char* name, int kind,
                                            bool pass) {
  auto* v = new tevo::variable(name);
  auto* c = new tevo::eqn::constant(kind == 4 ? tevo::eqn::TAG_VECTOR : tevo::eqn::TAG_DOUBLE);
  if (kind == 4)
    c->value.v = new tevo::vector();
  else
    c->value.d = 0.0;
  v->setConstant(c);
  env->addVariable(v, pass);
  env_names.addedVariable(env, v);
  return v;
}

// The size of the group of the line at position index of the scope; index_scope marked the later
// lines of every group.
static int checker_count_definition(definition_t* list, size_t index) {
  if (list != scope.list || index >= scope.groupOf.size()) return 0;
  return scope.groupSize[scope.groupOf[index]];
}

// ---- values: scale, kind and range -----------------------------------------------------------

// Factor of the scale word's leading prefix; *used is the number of characters it consumes.
static double scale_factor(const char* w, double& number, size_t& used) {
  used = 1;
  switch (w[0]) {
  case 'E': return 1e18;
  case 'P': return 1e15;
  case 'T': return 1e12;
  case 'G': return 1e9;
  case 'M': return 1e6;
  case 'k': return 1e3;
  case 'n': return 1e-9;
  case 'p': return 1e-12;
  case 'u': return 1e-6;
  case 'a': return 1e-18;
  case 'm':
    if (strncmp(w, "mil", 3) == 0) { used = 3; return 2.54e-5; }
    return 1e-3;
  case 'f':
    if (strncmp(w, "ft", 2) == 0) { used = 2; return 0.3048; }
    return 1e-15;
  default: break;
  }
  if (strncmp(w, "in", 2) == 0) { used = 2; return 0.0254; }
  if (strncmp(w, "yd", 2) == 0) { used = 2; return 0.9144; }
  if (strncmp(w, "dB", 2) == 0) {
    number = std::pow(10.0, number / 10.0);
    if (strncmp(w, "dBm", 3) == 0) { used = 3; return 1e-3; }
    if (strncmp(w, "dBu", 3) == 0) { used = 3; return 1e-6; }
    used = 2;
    return 1.0;
  }
  used = 0;
  return 1.0;
}

static int checker_evaluate_scale(value_t* value) {
  if (value->scale == nullptr) return 1;
  size_t used = 0;
  double number = value->value;
  double factor = scale_factor(value->scale, number, used);
  value->value = number * factor;
  if (value->scale[used] != '\0') {
    netlist_record_free(value->unit);
    value->unit = strdup(value->scale + used);
  }
  netlist_record_free(value->scale);
  value->scale = nullptr;
  return 1;
}

static bool has_range(const property_t* p) {
  return !(p->lowerKind == '.' && p->upperKind == '.' && p->lowerBound == 0 &&
           p->upperBound == 0);
}

static bool out_of_range(const property_t* p, double v) {
  if (p->lowerKind == '[' && v < p->lowerBound) return true;
  if (p->lowerKind == ']' && !(v > p->lowerBound)) return true;
  if (p->upperKind == '[' && !(v < p->upperBound)) return true;
  if (p->upperKind == ']' && v > p->upperBound) return true;
  return false;
}

static int check_range(const char* inst, define_t* rec, const property_t* p, value_t* val) {
  if (!has_range(p)) return 0;
  if (val->ident) {
    logprint(1, "checker notice, value of `%s' (variable `%s') could be out of range "
             "`%c%g,%g%c' in `%s:%s'\n", p->key, val->ident, p->lowerKind, p->lowerBound,
             p->upperBound, p->upperKind, rec->type, inst);
    return 0;
  }
  int errors = 0;
  for (value_t* v = val; v; v = v->next) {
    if (!out_of_range(p, v->value)) continue;
    logprint(0, "checker error, value of `%s' (%g) is out of range `%c%g,%g%c' in `%s:%s'\n",
             p->key, v->value, p->lowerKind, p->lowerBound, p->upperBound, p->upperKind,
             rec->type, inst);
    errors++;
  }
  return errors;
}

static int check_string(const char* inst, define_t* rec, const property_t* p, value_t* val) {
  if (val->ident == nullptr) {
    logprint(0, "checker error, value of `%s' (%g) needs to be an identifier in `%s:%s'\n",
             p->key, val->value, rec->type, inst);
    return 1;
  }
  if (p->allowed[0] == nullptr) return 0;
  std::string words = "[";
  for (int i = 0; i < 8 && p->allowed[i]; i++) {
    if (is(p->allowed[i], val->ident)) {
      val->listed = 1;
      return 0;
    }
    words += (i ? "," : "") + std::string(p->allowed[i]);
  }
  words += "]";
  logprint(0, "checker error, value of `%s' (%s) needs to be in %s in `%s:%s'\n", p->key,
           val->ident, words.c_str(), rec->type, inst);
  return 1;
}

// A number too large for a double (1e999, or a scale that overflows it) reads as infinite; no
// component has a use for it, ranged or not.
static int check_finite(const char* inst, define_t* rec, const property_t* p, value_t* val) {
  if (val->ident) return 0;
  int errors = 0;
  for (value_t* v = val; v; v = v->next) {
    if (std::isfinite(v->value)) continue;
    logprint(0, "checker error, value of `%s' (%g) is not a finite number in `%s:%s'\n", p->key,
             v->value, rec->type, inst);
    errors++;
  }
  return errors;
}

static int checker_value_in_prop_range(const char* inst, define_t* rec, const property_t* p,
                                       value_t* val) {
  if (p->type == PROP_STR) return check_string(inst, rec, p, val);
  int errors = 0;
  if (p->type == PROP_LIST) {
    val->var = 4;
    for (value_t* v = val; v; v = v->next) checker_evaluate_scale(v);
    if (int bad = check_finite(inst, rec, p, val)) return bad;
    return check_range(inst, rec, p, val);
  }
  if (int bad = check_finite(inst, rec, p, val)) return bad;
  if (val->next) {
    logprint(0, "checker error, value of `%s' needs to be a single value in `%s:%s', "
             "no lists possible\n", p->key, rec->type, inst);
    errors++;
  }
  errors += check_range(inst, rec, p, val);
  if (p->type == PROP_INT && !val->ident && std::floor(val->value) != val->value) {
    logprint(0, "checker error, value of `%s' (%g) needs to be an integer in `%s:%s'\n",
             p->key, val->value, rec->type, inst);
    errors++;
  }
  return errors;
}

// Against every property of the pair's key (key none: the record has none of it).
static int checker_value_in_range(const char* inst, define_t* rec,
                                  const tevo::record_keys::key* key, pair_t* pair) {
  if (key == nullptr) return 1;
  int errors = 0;
  for (const property_t* p : key->props)
    errors += checker_value_in_prop_range(inst, rec, p, pair->value);
  return errors ? 0 : 1;
}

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
    if (!checker_value_in_range(line->instance, rec, k, pair)) errors++;
    if (!checker_resolve_variable(list, line, pair, kind)) errors++;
  }
  return errors;
}

// As checker_check_properties, once per record and shared tail that passes.
static int checker_validate_properties(definition_t* list, definition_t* line, define_t* rec) {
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

static int check_line(definition_t* list, definition_t* line, size_t index) {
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
static int checker_validate_strips(const std::vector<definition_t*>& lines) {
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

static const property_t end_entry = PROP_NO_PROP;

// The record an instance of subcircuit sub is checked against: parameters without value are
// required (with "Type"), the others optional with their number as default.
static define_t* netlist_create_define(definition_t* sub) {
  int nreq = 0, nopt = 0;
  for (pair_t* p = sub->pairs; p; p = p->next) (p->value ? nopt : nreq)++;
  auto* rec = static_cast<define_t*>(calloc(1, sizeof(define_t)));
  auto* req = static_cast<property_t*>(calloc(nreq + 2, sizeof(property_t)));
  auto* opt = static_cast<property_t*>(calloc(nopt + 1, sizeof(property_t)));
  int r = 0, o = 0;
  for (pair_t* p = sub->pairs; p; p = p->next) {
    property_t* e = p->value ? &opt[o++] : &req[r++];
    *e = end_entry;
    e->key = strdup(p->key);
    e->defaultNumber = p->value ? p->value->value : 0;
  }
  req[r] = end_entry;
  req[r].key = strdup("Type");
  req[r].type = PROP_STR;
  req[r + 1] = end_entry;
  opt[o] = end_entry;
  rec->type = strdup(sub->instance);
  rec->nodes = checker_count_nodes(sub);
  rec->required = req;
  rec->optional = opt;
  return rec;
}

static void netlist_free_define(define_t* rec) {
  for (property_t* p = rec->required; p->key; p++) free(const_cast<char*>(p->key));
  for (property_t* p = rec->optional; p->key; p++) free(const_cast<char*>(p->key));
  free(rec->required);
  free(rec->optional);
  free(const_cast<char*>(rec->type));
  free(rec);
}

using path_t = std::vector<std::string>;

static std::string join(const path_t& path, const char* sep) {
  std::string out;
  for (size_t i = 0; i < path.size(); i++) out += (i ? sep : "") + path[i];
  return out;
}

// ---- the subcircuit graph: cycles and nesting depth ------------------------------------------

// Distinct instance types of a body, in body order.
static std::vector<const char*> instance_types(definition_t* sub) {
  std::vector<const char*> types;
  std::unordered_set<std::string> seen;
  for (definition_t* d = sub->sub; d; d = d->next) {
    value_t* t = is(d->type, "Sub") ? checker_find_reference(d, "Type") : nullptr;
    if (t && seen.insert(t->ident).second) types.push_back(t->ident);
  }
  return types;
}

// Numbers the definitions, then finds the strongly connected components without recursion
// (Tarjan's order: a component is complete only after every component it reaches).
void subcircuit_graph::build() {
  clear();
  for (definition_t* d = subcircuit_root; d; d = d->next) {
    byName.emplace(str(d->instance), d);
    number[d] = (int)defs.size();
    defs.push_back(d);
  }
  int n = (int)defs.size();
  edges.resize(n);
  for (int v = 0; v < n; v++)
    for (const char* t : instance_types(defs[v])) {
      auto found = byName.find(t);
      edges[v].push_back(found == byName.end() ? -1 : number[found->second]);
    }
  component.assign(n, -1);
  height.assign(n, 0);
  bad.assign(n, 0);
  visited.assign(n, 0);
  reported.assign(n, 0);
  pathPos.assign(n, -1);
  int components = 0;
  tevo::util::strongComponents(n, edges, [&](const int* first, const int* last) {
    // v closes a component: its members, and every component they reach is complete
    const int c = components++;
    bool cyclic = last - first > 1, wrong = false;
    int deepest = 0;
    for (const int* m = first; m != last; m++) component[*m] = c;
    for (const int* m = first; m != last; m++)
      for (int w : edges[*m]) {
        if (w < 0) {
          wrong = true;
        } else if (component[w] == c) {
          cyclic = true;
        } else {
          wrong = wrong || bad[w];
          if (height[w] > deepest) deepest = height[w];
        }
      }
    for (const int* m = first; m != last; m++) {
      bad[*m] = cyclic || wrong;
      height[*m] = cyclic || wrong ? 0 : deepest + 1;
    }
  });
}

// Cycle search from the instance type start. Every definition is entered at most once per check
// and every cycle (strongly connected component) is reported once, by the first search that
// closes it, naming the subcircuits around it; a type that names no subcircuit counts 1 without
// a message (its own line reports it). Returns the number of findings, at least 1.
static int checker_validate_sub_cycles(int start, const char* instance) {
  subcircuit_graph& g = subgraph;
  if (g.visited[start]) return 1;
  int errors = 0;
  std::vector<std::pair<int, size_t>> stack;
  auto enter = [&](int v) {
    g.visited[v] = 1;
    g.pathPos[v] = (int)stack.size();
    stack.push_back({v, 0});
  };
  enter(start);
  while (!stack.empty()) {
    int v = stack.back().first;
    size_t& next = stack.back().second;
    if (next == g.edges[v].size()) {
      g.pathPos[v] = -1;
      stack.pop_back();
      continue;
    }
    int w = g.edges[v][next++];
    if (w < 0) {
      errors++;
    } else if (!g.bad[w]) {
      continue;
    } else if (g.pathPos[w] >= 0) {
      errors++;
      if (g.reported[g.component[w]]) continue;
      g.reported[g.component[w]] = 1;
      path_t around;
      for (size_t i = (size_t)g.pathPos[w]; i < stack.size(); i++)
        around.push_back(str(g.defs[stack[i].first]->instance));
      logprint(0, "checker error, cyclic definition of `%s:%s' detected, involves: %s\n",
               str(g.defs[w]->instance), instance, join(around, " ").c_str());
    } else if (g.visited[w]) {
      errors++;
    } else {
      enter(w);
    }
  }
  return errors ? errors : 1;
}

// Nesting deeper than max_subcircuit_depth levels below an instance of the top level, which
// expansion would follow: reported once per instance type, naming the subcircuit one level
// past the limit.
static int checker_validate_sub_depth(int start, const char* instance) {
  subcircuit_graph& g = subgraph;
  if (g.height[start] <= max_subcircuit_depth) return 0;
  if (!g.deepReported.insert(start).second) return 1;
  int v = start;
  for (int level = 1; level <= max_subcircuit_depth; level++) {
    int deepest = -1;
    for (int w : g.edges[v])
      if (w >= 0 && (deepest < 0 || g.height[w] > g.height[deepest])) deepest = w;
    v = deepest;
  }
  logprint(0, "checker error, subcircuit `%s' nested deeper than %d levels in `%s'\n",
           str(g.defs[v]->instance), max_subcircuit_depth, instance);
  return 1;
}

static int check_instance(definition_t* list, definition_t* line) {
  value_t* t = checker_validate_reference(line, "Type");
  if (t == nullptr) return 1;
  definition_t* sub = checker_find_subcircuit(t->ident);
  if (sub == nullptr) {
    logprint(0, "line %d: checker error, no such subcircuit `%s' found as referred in `%s:%s'\n",
             line->line, t->ident, line->type, line->instance);
    return 1;
  }
  int errors = 0;
  int ports = checker_count_nodes(sub), count = checker_count_nodes(line);
  if (ports != count) {
    logprint(0, "line %d: checker error, subcircuit type `%s' requires %d nodes in `%s:%s', "
             "found %d\n", line->line, t->ident, ports, line->type, line->instance, count);
    errors++;
  }
  define_t*& rec = instance_records[sub];
  if (rec == nullptr) rec = netlist_create_define(sub);
  errors += checker_validate_properties(list, line, rec);
  int v = subgraph.number.at(sub), found = 0;
  if (subgraph.bad[v])
    found = checker_validate_sub_cycles(v, line->instance);
  else if (list == definition_root)
    found = checker_validate_sub_depth(v, line->instance);
  checker_sub_cycles += found;
  return errors + found;
}

// The subcircuit instances of the scope, in list order.
static int checker_validate_subcircuits(definition_t* list,
                                        const std::vector<definition_t*>& instances) {
  int errors = 0;
  for (definition_t* d : instances) errors += check_instance(list, d);
  return errors;
}

// The records made for the instances of the check.
static void free_instance_records() {
  for (auto& r : instance_records) {
    record_tables.forget(r.second);
    netlist_free_define(r.second);
  }
  instance_records.clear();
}

static int checker_validate_nodesets(definition_t* list) {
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

// ---- sweep variables -------------------------------------------------------------------------

// The equation variables of env, gathered at the first sweep.
static std::unordered_set<std::string> equation_variables(environment* env) {
  std::unordered_set<std::string> names;
  strlist* vars = (env && env->getChecker()) ? env->getChecker()->variables() : nullptr;
  for (strlist::cell* c = vars ? vars->head() : nullptr; c; c = c->next)
    if (c->str) names.insert(c->str);
  delete vars;
  return names;
}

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
    const sweep* byParam = param == lastParam.end() ? nullptr : &seen[param->second];
    const sweep* bySim = sim == lastSim.end() ? nullptr : &seen[sim->second];
    if (byParam && !is(byParam->sim, s->ident)) {
      logprint(0, "checker error, variable `%s' in `%s:%s' already defined by `%s:%s'\n",
               p->ident, d->type, d->instance, byParam->line->type, byParam->line->instance);
      errors++;
    }
    if (bySim && !is(bySim->param, p->ident)) {
      logprint(0, "checker error, conflicting variables `%s' in `%s:%s' and `%s' in `%s:%s' "
               "for `%s'\n", p->ident, d->type, d->instance, bySim->param, bySim->line->type,
               bySim->line->instance, s->ident);
      errors++;
    }
    lastParam[p->ident] = lastSim[s->ident] = seen.size();
    seen.push_back({d, p->ident, s->ident});
  }
  return errors;
}

// ---- analyses --------------------------------------------------------------------------------

static long checker_count_nonlinearities(definition_t* list);

// The lines of the top level that the analysis checks read, gathered in one walk, each kind in
// list order, so that the checks visit only their own lines and find actions by name.
struct top_level {
  std::vector<definition_t*> actions;
  std::vector<definition_t*> ports;  // "Pac" components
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
  const std::vector<definition_t*>* named(const char* name) const {
    auto found = name ? actionsByName.find(name) : actionsByName.end();
    return found == actionsByName.end() ? nullptr : &found->second;
  }
};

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
    if (checker_sub_cycles || !is(d->type, "Sub")) continue;
    value_t* t = checker_find_reference(d, "Type");
    definition_t* sub = t ? checker_find_subcircuit(t->ident) : nullptr;
    if (sub) count += count_subcircuit_nonlinearities(sub);
    if (count > INT_MAX) count = INT_MAX;
  }
  return count;
}

// Follows the chain of swept analyses from name; 1 when it comes back to a name on the path.
static int checker_validate_para_cycles(const top_level& top, const char* name, path_t& path) {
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
    if (next == nullptr) return 0;
    name = next;
  }
}

// Truncates toward zero; values beyond the int range stick to its ends, NaN gives 0.
static int to_int(double v) {
  if (!(v == v)) return 0;
  if (v >= (double)INT_MAX) return INT_MAX;
  if (v <= (double)INT_MIN) return INT_MIN;
  return (int)v;
}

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
    if (!named || named->size() != 1) {
      logprint(0, "line %d: checker error, no such action `%s' found as referred in `%s:%s'\n",
               d->line, sim->ident, d->type, d->instance);
      errors++;
    }
    path_t path;
    errors += checker_validate_para_cycles(top, d->instance, path);
  }
  return errors;
}

// Every pair of ports of one number is reported from both sides; the ports are grouped by
// number so that each meets only its own group.
static int checker_validate_ports(const top_level& top) {
  std::vector<std::pair<definition_t*, int>> numbered;
  std::unordered_map<int, std::vector<definition_t*>> byNumber;
  for (definition_t* d : top.ports) {
    value_t* num = checker_find_prop_value(d, "Num");
    if (num == nullptr) continue;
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

static int checker_validate_actions(definition_t* list) {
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

// ---- listing and status ----------------------------------------------------------------------

// The listing is gathered into one text and written in blocks of this size: one write per line
// would cost a stream flush per line of a large netlist.
const size_t list_block = 1 << 16;

// The "%g" text of a number. A large netlist repeats its values on line after line, so the
// texts of recent numbers are kept by their bit patterns; formatting is the listing's main cost.
// A compact-model line alone writes some hundred different values: room for several lines'.
struct number_texts {
  struct entry {
    uint64_t bits = 0;
    bool used = false;
    unsigned char length = 0;
    char text[32];
  };
  static constexpr size_t count = 2048;
  std::vector<entry> slots = std::vector<entry>(count);

  void append(std::string& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    entry& e = slots[(bits ^ (bits >> 29) ^ (bits >> 52)) % count];
    if (!e.used || e.bits != bits) {
      int n = std::snprintf(e.text, sizeof(e.text), "%g", value);
      e.length = (unsigned char)(n > 0 ? std::min((size_t)n, sizeof(e.text) - 1) : 0);
      e.bits = bits;
      e.used = true;
    }
    out.append(e.text, e.length);
  }
};

static void list_value(std::string& out, number_texts& numbers, pair_t* pair) {
  value_t* v = pair->value;
  if (v == nullptr) {
    out += "[]";
  } else if (v->ident) {
    out += v->ident;
  } else if (v->next) {
    out += '[';
    for (value_t* n = v; n; n = n->next) {
      numbers.append(out, n->value);
      if (n->next) out += ';';
    }
    out += ']';
  } else {
    numbers.append(out, v->value);
    out += str(v->scale);
    out += str(v->unit);
  }
}

static void list_flush(std::string& out, size_t above) {
  if (out.size() <= above) return;
  logprint(1, "%s", out.c_str());
  out.clear();
}

// The pairs from first up to last (none: to the end of the list).
static void list_pairs(std::string& out, number_texts& numbers, pair_t* first, pair_t* last) {
  for (pair_t* p = first; p != last; p = p->next) {
    out += ' ';
    out += str(p->key);
    out += "=\"";
    list_value(out, numbers, p);
    out += '"';
  }
}

// The texts of the shared tails of pair lists (netlist_keep_pairs), which many lines list alike:
// a tail is written out once and copied for every other line that holds it. Bounded, so that
// lines that share little hold no more memory than a few listing blocks.
struct tail_texts {
  static constexpr size_t budget = size_t(1) << 22;  // bytes of text kept at most
  std::unordered_map<const pair_t*, std::string> texts;
  size_t kept = 0;

  void append(std::string& out, number_texts& numbers, pair_t* pairs) {
    pair_t* tail = pairs;
    while (tail && !netlist_shared_pair(tail)) tail = tail->next;
    list_pairs(out, numbers, pairs, tail);
    if (tail == nullptr) return;
    auto it = texts.find(tail);
    if (it != texts.end()) {
      out += it->second;
      return;
    }
    size_t start = out.size();
    list_pairs(out, numbers, tail, nullptr);
    size_t length = out.size() - start;
    if (kept + length > budget) return;
    kept += length;
    texts.emplace(tail, out.substr(start));
  }
};

static void list_lines(std::string& out, number_texts& numbers, tail_texts& tails,
                       definition_t* list) {
  for (definition_t* d = list; d; d = d->next) {
    out += "  ";
    out += str(d->type);
    out += ':';
    out += str(d->instance);
    for (node_t* n = d->nodes; n; n = n->next) {
      out += ' ';
      out += str(n->node);
    }
    tails.append(out, numbers, d->pairs);
    out += '\n';
    list_flush(out, list_block);
  }
}

void netlist_list(void) {
  // Nothing reads a listing without a status stream.
  if (file_status == nullptr) return;
  tevo::util::c_locale_scope scope;
  std::string out;
  out.reserve(list_block + 4096);
  out += "subcircuit root\n";
  number_texts numbers;
  tail_texts tails;
  list_lines(out, numbers, tails, definition_root);
  for (definition_t* s = subcircuit_root; s; s = s->next) {
    out += "subcircuit ";
    out += str(s->instance);
    out += '\n';
    list_lines(out, numbers, tails, s->sub);
  }
  list_flush(out, 0);
}

void netlist_status(void) {
  logprint(1, "netlist content\n");
  // One pass over the lines, then the registry's walk order for the listing.
  std::unordered_map<std::string_view, int> counts;
  for (definition_t* d = definition_root; d; d = d->next)
    if (d->type) counts[d->type]++;
  for (tevo::hashiterator it(tevo::module::modules); *it; ++it) {
    auto found = counts.find(*it);
    if (found != counts.end()) logprint(1, "  %5d %s instances\n", found->second, *it);
  }
}

// ---- subcircuit expansion --------------------------------------------------------------------

static bool is_global(const char* node) {
  size_t n = strlen(node);
  return strcmp(node, "gnd") == 0 || (n > 0 && node[n - 1] == '!');
}

static std::string instance_prefix(definition_t* sub, const path_t& path, definition_t* inst) {
  std::string prefix = str(sub->instance);
  if (!path.empty()) prefix += "." + join(path, ".");
  return prefix + "." + str(inst->instance);
}

// The name a node of a body line takes in the copy: an outer port when translated (filled by
// the outermost level), global names unchanged, the others prefixed by the instance.
static char* copy_node_name(node_t* node, const std::string& prefix, const path_t& path) {
  if (node->xlate) return path.empty() ? strdup(node->xlate) : nullptr;
  if (is_global(node->node)) return strdup(node->node);
  return strdup((prefix + "." + node->node).c_str());
}

// The ports of a subcircuit with the nodes of one instance line: for each port name the outer
// node and the port's number. Of two ports of one name the later one counts, as translating port
// after port would leave it.
using port_map = std::unordered_map<std::string_view, std::pair<const char*, int>>;

static port_map instance_ports(definition_t* sub, definition_t* inst) {
  port_map ports;
  node_t* outer = inst->nodes;
  int k = 1;
  for (node_t* port = sub->nodes; port && outer; port = port->next, outer = outer->next, k++)
    if (port->node) ports[port->node] = {outer->node, k};
  return ports;
}

static void checker_xlat_subcircuit_nodes(const port_map& ports, definition_t* body) {
  for (node_t* n = body->nodes; n; n = n->next) {
    auto port = n->node ? ports.find(n->node) : ports.end();
    if (port == ports.end()) continue;
    netlist_record_free(n->xlate);
    n->xlate = strdup(port->second.first);
    n->xlatenr = port->second.second;
  }
}

static void checker_cleanup_xlat_nodes(definition_t* body) {
  for (node_t* n = body->nodes; n; n = n->next) {
    netlist_record_free(n->xlate);
    n->xlate = nullptr;
    n->xlatenr = 0;
  }
}

// The copies of one instance in their order, with the nodes an outer level still has to name.
struct copies {
  definition_t* first = nullptr;
  definition_t* last = nullptr;
  std::vector<node_t*> unnamed;

  void push_front(definition_t* c) {
    c->next = first;
    first = c;
    if (last == nullptr) last = c;
  }
  // Takes the records of block, in their order, and the nodes it left unnamed.
  void push_front(copies& block) {
    if (block.first == nullptr) return;
    block.last->next = first;
    first = block.first;
    if (last == nullptr) last = block.last;
    unnamed.insert(unnamed.end(), block.unnamed.begin(), block.unnamed.end());
    block = copies();
  }
};

static definition_t* checker_copy_subcircuit(definition_t* sub, definition_t* body,
                                             const std::string& prefix, const path_t& path,
                                             environment* env, std::vector<node_t*>& unnamed) {
  auto* c = static_cast<definition_t*>(calloc(1, sizeof(definition_t)));
  c->type = strdup(body->type);
  c->instance = strdup((prefix + "." + body->instance).c_str());
  c->action = body->action;
  c->nonlinear = body->nonlinear;
  c->substrate = body->substrate;
  c->nodeset = body->nodeset;
  c->define = body->define;
  c->ncount = body->ncount;
  c->pairs = body->pairs;
  c->copy = 1;
  c->line = 0;
  c->subcircuit = strdup(sub->instance);
  c->env = env;
  node_t** tail = &c->nodes;
  for (node_t* n = body->nodes; n; n = n->next) {
    auto* cn = static_cast<node_t*>(calloc(1, sizeof(node_t)));
    cn->node = copy_node_name(n, prefix, path);
    cn->xlatenr = n->xlatenr;
    if (cn->node == nullptr) unnamed.push_back(cn);
    *tail = cn;
    tail = &cn->next;
  }
  return c;
}

static node_t* checker_get_circuit_node(const std::vector<node_t*>& nodes, int nr) {
  node_t* n = nodes.empty() ? nullptr : nr <= 1 ? nodes[0] : nr <= (int)nodes.size() ? nodes[nr - 1]
                                                                                       : nullptr;
  assert(n != nullptr && "root != NULL");
  return n;
}

// Names the nodes a nested expansion left unnamed from the nested instance line b; those that
// stand for a port of this level too stay in the list for the next level out.
static void checker_copy_circuit_nodes(std::vector<node_t*>& unnamed, definition_t* b,
                                       const std::string& prefix, const path_t& path) {
  if (unnamed.empty()) return;
  std::vector<node_t*> outer;
  for (node_t* n = b->nodes; n; n = n->next) outer.push_back(n);
  size_t kept = 0;
  for (node_t* n : unnamed) {
    assert(n->xlatenr != 0 && "ncopy->xlatenr != 0");
    node_t* o = checker_get_circuit_node(outer, n->xlatenr);
    n->xlatenr = o->xlatenr;
    n->node = copy_node_name(o, prefix, path);
    if (n->node == nullptr) unnamed[kept++] = n;
  }
  unnamed.resize(kept);
}

static void set_instance_parameters(environment* env, definition_t* inst) {
  for (pair_t* p = inst->pairs; p; p = p->next) {
    if (is(p->key, "Type") || p->value == nullptr) continue;
    if (p->value->ident) {
      env->setDoubleReference(p->key, p->value->ident);
    } else {
      env->setDoubleConstant(p->key, p->value->value);
      env->setDouble(p->key, p->value->value);
    }
  }
}

static copies checker_copy_subcircuits(definition_t* sub, definition_t* inst, path_t& path,
                                       environment* parent) {
  auto* env = new environment(*sub->env);
  parent->push_front_Child(env);
  set_instance_parameters(env, inst);
  copies result;
  std::string prefix = instance_prefix(sub, path, inst);
  const port_map ports = instance_ports(sub, inst);
  for (definition_t* b = sub->sub; b; b = b->next) {
    checker_xlat_subcircuit_nodes(ports, b);
    if (!is(b->type, "Sub")) {
      result.push_front(checker_copy_subcircuit(sub, b, prefix, path, env, result.unnamed));
    } else {
      value_t* t = checker_find_reference(b, "Type");
      definition_t* nested = t ? checker_find_subcircuit(t->ident) : nullptr;
      if (nested) {
        path.push_back(str(inst->instance));
        copies block = checker_copy_subcircuits(nested, b, path, env);
        path.pop_back();
        checker_copy_circuit_nodes(block.unnamed, b, prefix, path);
        result.push_front(block);
      }
    }
    checker_cleanup_xlat_nodes(b);
  }
  env->setName(prefix);
  return result;
}

static definition_t* checker_expand_subcircuits(definition_t* list, environment* env) {
  copies front;  // the copies, last instance first
  definition_t* kept = nullptr;
  definition_t** keptTail = &kept;
  for (definition_t* d = list, *next; d; d = next) {
    next = d->next;
    d->next = nullptr;
    value_t* t = is(d->type, "Sub") ? checker_find_reference(d, "Type") : nullptr;
    definition_t* sub = t ? checker_find_subcircuit(t->ident) : nullptr;
    if (sub == nullptr) {
      d->env = env;
      *keptTail = d;
      keptTail = &d->next;
      continue;
    }
    path_t path;
    copies block = checker_copy_subcircuits(sub, d, path, env);
    front.push_front(block);
    netlist_free_definition(d);
  }
  if (front.first == nullptr) return kept;
  front.last->next = kept;
  return front.first;
}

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
static node* checker_build_equations(definition_t*& list, int& errors) {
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

// Moves every subcircuit definition, nested ones included, from definition_root to the front of
// subcircuit_root; an explicit stack keeps deep nesting off the C stack.
static void checker_build_subcircuits(void) {
  std::vector<std::pair<definition_t**, definition_t*>> stack;
  definition_t** link = &definition_root;
  definition_t* owner = nullptr;
  for (;;) {
    while (definition_t* d = *link) {
      if (!is(d->type, "Def")) {
        link = &d->next;
        continue;
      }
      *link = d->next;
      d->next = nullptr;
      stack.push_back({link, owner});
      owner = d;
      link = &d->sub;
    }
    if (stack.empty()) return;
    owner->next = subcircuit_root;
    subcircuit_root = owner;
    link = stack.back().first;
    owner = stack.back().second;
    stack.pop_back();
  }
}

static void checker_setup_env(environment* env, node* eqns) {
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

static int run_equation_checker(environment* env, definition_t* list) {
  env->setDefinitions(list);
  int errors = env->equationChecker(0);
  env->setDefinitions(nullptr);
  // the equation checker may have reordered or dropped equations
  env_names.clear();
  return errors + checker_validate_number_variables(env, list) +
         checker_validate_result_variables(env, list);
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
