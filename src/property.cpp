#include "property.h"

#include <cmath>

#include "equation.h"
#include "util/cnumber.h"
#include "variable.h"

namespace tevo {

namespace {

// The equation constant a bound property reads: the variable's constant, or the latest result of
// its reference. None for an unbound property, another kind of variable, or a reference that has
// no result yet; the getters then answer from the property's own fields.
eqn::constant* source_of(variable* var) {
  if (var == nullptr) return nullptr;
  switch (var->getType()) {
  case VAR_CONSTANT:
    return var->getConstant();
  case VAR_REFERENCE: {
    eqn::reference* r = var->getReference();
    return r ? r->getResult() : nullptr;
  }
  default:
    return nullptr;
  }
}

} // namespace

void property::set(int i) {
  type = PROPERTY_INT;
  value = i;
}

void property::set(double d) {
  type = PROPERTY_DOUBLE;
  value = d;
}

void property::set(const std::string& s) {
  type = PROPERTY_STR;
  str = s;
}

void property::set(variable* v) {
  type = PROPERTY_VAR;
  var = v;
}

double property::getDouble() const {
  eqn::constant* c = source_of(var);
  if (c == nullptr) return value;
  switch (c->getValueType()) {
  case eqn::TAG_DOUBLE:
    return c->value.d;
  case eqn::TAG_COMPLEX:
    return c->value.c ? c->value.c->real() : 0.0;
  case eqn::TAG_BOOLEAN:
    return c->value.b ? 1.0 : 0.0;
  default:
    return value;
  }
}

int property::getInteger() const { return (int)std::floor(getDouble()); }

const char* property::getString() const {
  eqn::constant* c = source_of(var);
  if (c != nullptr && c->getValueType() == eqn::TAG_STRING && c->value.s != nullptr)
    return c->value.s;
  return str.c_str();
}

const char* property::getReference() const { return var ? var->getName() : str.c_str(); }

vector* property::getVector() const {
  eqn::constant* c = source_of(var);
  if (c != nullptr && c->getValueType() == eqn::TAG_VECTOR) return c->value.v;
  return nullptr;
}

std::string property::toString() const {
  switch (type) {
  case PROPERTY_INT:
    return util::sformat("%f", std::floor(value));
  case PROPERTY_DOUBLE:
    return util::sformat("%f", value);
  case PROPERTY_STR:
    return str;
  case PROPERTY_VAR:
    return var ? var->getName() : "";
  default:
    return "(no such type)";
  }
}

} // namespace tevo
