// The netlist checker's state and helpers (check_netlist.h), shared by its files and private to
// them: check_netlist.cpp (the entry, the order of the checks, the state and the records),
// check_scope.cpp (the scope's index and small look-ups), check_ranges.cpp (values: scale, kind
// and range), check_definitions.cpp (a line's type, nodes, properties and identifiers; substrates
// and node sets), check_subcircuits.cpp (the subcircuit definitions, their graph and instances),
// check_equations.cpp (the equations and what the properties bound to them depend on),
// check_actions.cpp (sweep variables and analyses), expand_subcircuits.cpp (the copies of the
// instances) and netlist_listing.cpp (listing and status). The state lives for one check:
// netlist_checker clears it before and after, netlist_destroy also drops the subcircuit graph.
#ifndef TEVO_CHECK_STATE_H
#define TEVO_CHECK_STATE_H

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "equations/netdefs.h"
#include "netlist/check_index.h"

namespace tevo {
class variable;
} // namespace tevo

namespace netlist_checks {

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
extern subcircuit_graph subgraph;
// Nonlinear components per subcircuit body, nested instances included.
extern std::unordered_map<const definition_t*, long> nonlinear_counts;

inline bool is(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }
inline const char* str(const char* s) { return s ? s : ""; }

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
extern scope_index scope;

// Properties of the definition records by key, and the names of the environments being checked;
// both live for one check.
extern tevo::record_key_cache record_tables;
extern tevo::name_index env_names;
// The record each subcircuit's instances are checked against, made once per check.
extern std::unordered_map<const definition_t*, define_t*> instance_records;
// Per line, filled while checking it: the key entry of each of its pairs, and the pairs per key.
extern std::vector<const tevo::record_keys::key*> pair_keys;
extern std::vector<int> key_counts;
// Lines whose pairs are all one shared tail (numbers only, see netlist_keep_pairs) that passed
// the property checks of their record without a message, by the tail: those checks read only the
// record and the pairs, so another line of the record holding the same tail passes them too.
extern std::unordered_map<const pair_t*, const define_t*> clean_tails;

using path_t = std::vector<std::string>;
std::string join(const path_t& path, const char* sep);

// check_scope.cpp
int checker_find_property(const char* key, pair_t* pairs);
int checker_is_property(define_t* record, const char* key);
value_t* checker_find_reference(definition_t* line, const char* key);
value_t* checker_validate_reference(definition_t* line, const char* key);
value_t* checker_find_prop_value(definition_t* line, const char* key);
bool names_substrate(definition_t* line);
value_t* checker_find_substrate(definition_t* line, const char* ident);
definition_t* checker_find_subcircuit(const char* name);
int checker_count_nodes(definition_t* line);
const std::array<value_t*, REF_KINDS>* checker_find_references(const char* ident);
void index_scope(definition_t* list);
tevo::variable* checker_add_variable(tevo::environment* env, const char* name, int kind,
                                     bool pass);
int checker_count_definition(definition_t* list, size_t index);

// check_ranges.cpp
int checker_evaluate_scale(value_t* value);
int checker_value_in_range(const definition_t* at, define_t* rec,
                           const tevo::record_keys::key* key, pair_t* pair);

// check_definitions.cpp
int checker_validate_properties(definition_t* list, definition_t* line, define_t* rec);
int check_line(definition_t* list, definition_t* line, size_t index);
int checker_validate_strips(const std::vector<definition_t*>& lines);
int checker_validate_nodesets(definition_t* list);

// check_subcircuits.cpp
int checker_validate_subcircuits(definition_t* list, const std::vector<definition_t*>& instances);
void free_instance_records();
void checker_build_subcircuits(void);

// check_equations.cpp
tevo::eqn::node* checker_build_equations(definition_t*& list, int& errors);
void checker_setup_env(tevo::environment* env, tevo::eqn::node* eqns);
int run_equation_checker(tevo::environment* env, definition_t* list);

// check_actions.cpp
int checker_validate_actions(definition_t* list);

// expand_subcircuits.cpp
definition_t* checker_expand_subcircuits(definition_t* list, tevo::environment* env);

} // namespace netlist_checks

#endif
