// Registered component types that have no model: their netlist names stand in the registry, in
// its fixed order and in the definitions printout, but nothing describes their terminals,
// properties or equations. Their definition records carry MODEL_UNSPECIFIED as node count, which
// the netlist checker reads to refuse a line of such a type with one message, so a netlist that
// uses one never simulates with the part left open.
//
// TEVO_UNMODELLED(cls) declares one such class in a family's header and
// TEVO_UNMODELLED_RECORD(cls, "TYPE") defines its record in the family's source file.
#ifndef TEVO_COMPONENTS_UNMODELLED_H
#define TEVO_COMPONENTS_UNMODELLED_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

// A circuit without terminals or stages: what create() of a type without a model returns.
class unmodelled : public circuit {
public:
  unmodelled() : circuit(0) {}
};

// The empty property list of every record without a model.
extern property_t unmodelled_props[];

} // namespace tevo

#define TEVO_UNMODELLED(cls)                                    \
  class cls : public unmodelled {                               \
  public:                                                       \
    static circuit* create() { return new cls(); }              \
    static define_t* definition() { return &cirdef; }           \
                                                                \
  private:                                                      \
    static define_t cirdef;                                     \
  };

#define TEVO_UNMODELLED_RECORD(cls, type) \
  define_t cls::cirdef = {type, MODEL_UNSPECIFIED, 0, 0, 0, unmodelled_props, unmodelled_props};

#endif
