#include "data/property.h"

#include <climits>
#include <cmath>

#include "equations/equation.h"
#include "util/cnumber.h"
#include "data/variable.h"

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

// A bound constant of another type than real leaves the property's own number in charge.
double property::getDouble() const {
  eqn::constant* c = source_of(var);
  if (c != nullptr && c->getValueType() == eqn::TAG_DOUBLE) return c->value.d;
  return value;
}

// Floored; a value outside the int range saturates and NaN reads as 0, rather than converting
// an unrepresentable double.
int property::getInteger() const {
  double d = std::floor(getDouble());
  if (std::isnan(d)) return 0;
  if (d <= (double)INT_MIN) return INT_MIN;
  if (d >= (double)INT_MAX) return INT_MAX;
  return (int)d;
}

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
