/*
 * Each setter stores a pointer together with the tag of its kind, and toString goes by that tag to
 * pick the getter that casts the untyped pointer back.
 */
#include "data/variable.h"

#include "equations/equation.h"
#include "data/substrate.h"

namespace tevo {

variable::variable() : pass(true), type(VAR_UNKNOWN), value(nullptr), next(nullptr) {}

// A null name leaves the name empty.
variable::variable(const char* n) : variable() {
  if (n) name = n;
}

// The copy shares the value and also keeps the next link, so it leads into the same chain as the
// original.
variable::variable(const variable& o)
    : name(o.name), pass(o.pass), type(o.type), value(o.value), next(o.next) {}

void variable::setConstant(eqn::constant* c) {
  type = VAR_CONSTANT;
  value = c;
}

void variable::setReference(eqn::reference* r) {
  type = VAR_REFERENCE;
  value = r;
}

void variable::setSubstrate(substrate* s) {
  type = VAR_SUBSTRATE;
  value = s;
}

// Same pointer type as setConstant; only the tag makes toString print "value: " instead of
// "constant: ".
void variable::setValue(eqn::constant* c) {
  type = VAR_VALUE;
  value = c;
}

std::string variable::toString() const {
  switch (type) {
  case VAR_CONSTANT: {
    eqn::constant* c = getConstant();
    return std::string("constant: ") + (c ? c->toString() : "");
  }
  case VAR_REFERENCE: {
    eqn::reference* r = getReference();
    std::string text = "reference: ";
    if (r == nullptr) return text;
    text += r->toString();
    text += " = ";
    eqn::constant* res = r->getResult();
    // A reference not yet evaluated has no result to show.
    text += res ? res->toString() : "(no result)";
    return text;
  }
  case VAR_SUBSTRATE:
    return std::string("substrate: ") + (value ? getSubstrate()->getName() : "");
  case VAR_VALUE: {
    eqn::constant* c = getValue();
    return std::string("value: ") + (c ? c->toString() : "");
  }
  // Reached while no setter has run, as the type is then still VAR_UNKNOWN.
  default:
    return "variable";
  }
}

} // namespace tevo
