// A named handle on one value that the netlist makes available by name: a constant (subcircuit
// argument, sweep variable), a reference to an equation, a substrate or a saved equation value.
// The variable only names, classifies and points; it never owns its value or its next link.
#ifndef TEVO_VARIABLE_H
#define TEVO_VARIABLE_H

#include <string>

namespace tevo {

class substrate;
namespace eqn {
class constant;
class reference;
} // namespace eqn

enum variable_type {
  VAR_UNKNOWN = -1,
  VAR_CONSTANT = 0,
  VAR_REFERENCE = 1,
  VAR_SUBSTRATE = 2,
  VAR_VALUE = 3,
};

class variable {
public:
  variable();
  explicit variable(const char* name);
  variable(const variable&);
  variable& operator=(const variable&) = delete;
  virtual ~variable() = default;

  const char* getName() const { return name.c_str(); }
  int getType() const { return type; }
  void setConstant(eqn::constant* c);
  eqn::constant* getConstant() const { return static_cast<eqn::constant*>(value); }
  void setReference(eqn::reference* r);
  eqn::reference* getReference() const { return static_cast<eqn::reference*>(value); }
  void setSubstrate(substrate* s);
  substrate* getSubstrate() const { return static_cast<substrate*>(value); }
  void setValue(eqn::constant* c);
  eqn::constant* getValue() const { return static_cast<eqn::constant*>(value); }
  void setNext(variable* v) { next = v; }
  variable* getNext() const { return next; }
  void setPassing(bool p) { pass = p; }
  bool getPassing() const { return pass; }
  std::string toString() const;

private:
  std::string name;
  bool pass;
  int type;
  void* value;  // all kinds share the one pointer
  variable* next;
};

} // namespace tevo

#endif
