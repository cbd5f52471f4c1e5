#include "data/object.h"

namespace tevo {

namespace {
const char* const SCALED = "Scaled:";
}

object& object::operator=(object&& o) noexcept {
  if (this != &o) {
    name = std::move(o.name);
    props = std::move(o.props);
    o.name.clear();
    o.props.clear();
  }
  return *this;
}

const property* object::find(const std::string& n) const {
  auto it = props.find(n);
  return it == props.end() ? nullptr : &it->second;
}

void object::addProperty(const std::string& n, const char* text, bool def) {
  property p;
  p.set(std::string(text ? text : ""));
  p.setDefault(def);
  props.emplace(n, p);
}

void object::addProperty(const std::string& n, double value, bool def) {
  property p;
  p.set(value);
  p.setDefault(def);
  props.emplace(n, p);
}

void object::addProperty(const std::string& n, variable* var, bool def) {
  property p;
  p.set(var);
  p.setDefault(def);
  props.emplace(n, p);
}

void object::setProperty(const std::string& n, const char* text) {
  auto it = props.find(n);
  if (it == props.end())
    addProperty(n, text, false);
  else
    it->second.set(std::string(text ? text : ""));
}

void object::setProperty(const std::string& n, double value) {
  auto it = props.find(n);
  if (it == props.end())
    addProperty(n, value, false);
  else
    it->second.set(value);
}

void object::setScaledProperty(const std::string& n, double value) { setProperty(SCALED + n, value); }

double object::getPropertyDouble(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getDouble() : 0.0;
}

double object::getScaledProperty(const std::string& n) const {
  const property* p = find(SCALED + n);
  return p ? p->getDouble() : getPropertyDouble(n);
}

int object::getPropertyInteger(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getInteger() : 0;
}

const char* object::getPropertyString(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getString() : nullptr;
}

const char* object::getPropertyReference(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getReference() : nullptr;
}

vector* object::getPropertyVector(const std::string& n) const {
  const property* p = find(n);
  return p ? p->getVector() : nullptr;
}

bool object::hasProperty(const std::string& n) const { return find(n) != nullptr; }

bool object::isPropertyGiven(const std::string& n) const {
  const property* p = find(n);
  return p != nullptr && !p->isDefault();
}

std::string object::propertyList() const {
  std::string out;
  for (const auto& entry : props) {
    out += entry.first;
    out += "=\"";
    out += entry.second.toString();
    out += "\"";
  }
  return out;
}

} // namespace tevo
