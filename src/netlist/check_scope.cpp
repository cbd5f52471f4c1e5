// The netlist checker's view of the scope being checked (check_state.h): the index built once per
// scope (references by identifier, groups of same-named lines, substrates, node sets) and the
// small look-ups of a line's properties, references and nodes that every check uses.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "netlist/check_state.h"
#include "equations/environment.h"
#include "equations/equation.h"
#include "data/logging.h"
#include "data/variable.h"
#include "data/vector.h"

using tevo::environment;

namespace netlist_checks {

namespace {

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

} // namespace

// ---- small lookups ---------------------------------------------------------------------------

int checker_find_property(const char* key, pair_t* pairs) {
  int count = 0;
  for (pair_t* p = pairs; p; p = p->next)
    if (is(p->key, key)) count++;
  return count;
}

// The type of the record's first property of that key (required before optional), else -1.
int checker_is_property(define_t* record, const char* key) {
  return record_tables.of(record).type(key);
}

value_t* checker_find_reference(definition_t* line, const char* key) {
  for (pair_t* p = line->pairs; p; p = p->next)
    if (is(p->key, key) && p->value && p->value->ident) return p->value;
  return nullptr;
}

value_t* checker_validate_reference(definition_t* line, const char* key) {
  value_t* v = checker_find_reference(line, key);
  if (v == nullptr)
    logprint(0, "line %d: checker error, not a valid `%s' property found in `%s:%s'\n",
             line->line, key, line->type, line->instance);
  return v;
}

value_t* checker_find_prop_value(definition_t* line, const char* key) {
  for (pair_t* p = line->pairs; p; p = p->next)
    if (is(p->key, key) && p->value && !p->value->ident) return p->value;
  return nullptr;
}

bool names_substrate(definition_t* line) {
  return line->define && record_tables.of(line->define).namesSubstrate();
}

value_t* checker_find_substrate(definition_t* line, const char* ident) {
  if (!names_substrate(line)) return nullptr;
  value_t* v = checker_find_reference(line, "Subst");
  return (v && is(v->ident, ident)) ? v : nullptr;
}

definition_t* checker_find_subcircuit(const char* name) {
  auto found = subgraph.byName.find(str(name));
  return found == subgraph.byName.end() ? nullptr : found->second;
}

int checker_count_nodes(definition_t* line) {
  int n = 0;
  for (node_t* nd = line->nodes; nd; nd = nd->next) n++;
  return n;
}

// The first values of the scope that name ident, one per kind of reference; none when no line
// of those kinds names it.
const std::array<value_t*, REF_KINDS>* checker_find_references(const char* ident) {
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

void index_scope(definition_t* list) {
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

tevo::variable* checker_add_variable(environment* env, const char* name, int kind,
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
int checker_count_definition(definition_t* list, size_t index) {
  if (list != scope.list || index >= scope.groupOf.size()) return 0;
  return scope.groupSize[scope.groupOf[index]];
}

} // namespace netlist_checks
