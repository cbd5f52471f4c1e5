// The parse records of a netlist: one definition_t per line, with its node names (node_t), its
// properties (pair_t) and their values (value_t). The netlist parser makes them, the netlist
// checker completes them, the factory and the equation checker's property look-ups read them.
// All records are allocated zero-filled and every text they hold is an owned copy: the parser's
// from the record storage (netlist_record_alloc), the checker's copies from calloc and strdup;
// check_netlist.h has the functions that free both. Lines of one type may share the tail of
// their pair lists where it holds numbers only (the parser keeps such a tail once).
#ifndef TEVO_NETDEFS_H
#define TEVO_NETDEFS_H

namespace tevo {
class environment;
namespace eqn {
class node;
}
} // namespace tevo

struct define_t;

struct value_t {
  char* ident;    // an identifier or text value; none for numbers
  char* unit;     // a unit word following the number
  char* scale;    // the first scale-or-unit word following the number, before it is applied
  double value;   // the number (scaled by the checker)
  int var;        // 0 plain value, 1 names a real variable, 4 a list
  short subst;    // 1 when the identifier names the line's substrate
  short listed;   // 1 when the identifier is one of the property's allowed words
  value_t* next;  // next number of a list
};

struct pair_t {
  char* key;
  value_t* value;  // none for an empty list
  pair_t* next;
};

struct node_t {
  char* node;     // none while a subcircuit expansion still has to fill it
  char* xlate;    // the outer node name a subcircuit port is translated to
  int xlatenr;    // 1-based number of the subcircuit port the node stands for, 0 for none
  node_t* next;
};

struct definition_t {
  char* type;       // netlist type name; "Eqn" for equation lines, "Def" for subcircuit definitions
  char* instance;   // instance name
  node_t* nodes;
  pair_t* pairs;
  definition_t* next;
  definition_t* sub;            // body of a subcircuit definition
  tevo::environment* env;       // environment of the record's scope; not owned
  tevo::eqn::node* eqns;        // equations of an equation line, linked through their next
  int duplicate;  // 1 on the later records of a group of same-type, same-name records
  int action;     // 1 for action lines, equation lines and subcircuit definitions
  int substrate;  // copied from the matched definition record
  int nonlinear;  // copied from the matched definition record
  int nodeset;    // 1 when the type is "NodeSet"
  int line;       // line counter when the record was made: one past the line's last line
  int copy;       // pairs belong to the record this one was copied from
  int ncount;     // number of nodes
  char* subcircuit;  // the subcircuit definition the record was copied from; none at top level
  define_t* define;  // the matched definition record; not owned
};

#endif
