// The expansion of subcircuit instances (check_state.h), once the check found nothing: every
// instance of the top level becomes copies of its body, nested instances included, named
// "<subcircuit>.<path>.<instance>.<name>", each with an environment of its own under the
// caller's; ports take the outer nodes and global nodes keep their names.
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "netlist/check_netlist.h"
#include "netlist/check_state.h"
#include "equations/environment.h"

using tevo::environment;

namespace netlist_checks {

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

definition_t* checker_expand_subcircuits(definition_t* list, environment* env) {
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

} // namespace netlist_checks
