// The netlist checker's subcircuits (check_state.h): the definitions moved out of the lists they
// were written in, the record their instances are checked against, the graph of their instance
// types with its cycles and nesting depth, and every instance against its definition.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "netlist/check_netlist.h"
#include "netlist/check_state.h"
#include "data/logging.h"
#include "circuit/module.h"
#include "util/components.h"

namespace netlist_checks {

// Subcircuit instances nested deeper than this are refused: expansion recurses per level.
const int max_subcircuit_depth = 1000;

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

std::string join(const path_t& path, const char* sep) {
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
int checker_validate_subcircuits(definition_t* list,
                                        const std::vector<definition_t*>& instances) {
  int errors = 0;
  for (definition_t* d : instances) errors += check_instance(list, d);
  return errors;
}

// The records made for the instances of the check.
void free_instance_records() {
  for (auto& r : instance_records) {
    record_tables.forget(r.second);
    netlist_free_define(r.second);
  }
  instance_records.clear();
}

// Moves every subcircuit definition, nested ones included, from definition_root to the front of
// subcircuit_root; an explicit stack keeps deep nesting off the C stack.
void checker_build_subcircuits(void) {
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

} // namespace netlist_checks
