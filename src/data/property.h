// One typed parameter value of an object: an integer, a real, a text, or a binding to a netlist
// variable. A bound property reads the variable's current value on every access, so a sweep that
// changes the variable changes what every bound parameter reads.
#ifndef TEVO_PROPERTY_H
#define TEVO_PROPERTY_H

#include <string>

namespace tevo {

class variable;
class vector;

enum property_type {
  PROPERTY_UNKNOWN = -1,
  PROPERTY_INT = 0,
  PROPERTY_DOUBLE = 1,
  PROPERTY_STR = 2,
  PROPERTY_VAR = 3,
};

class property {
public:
  property() = default;
  property(const property&) = default;
  property& operator=(const property&) = default;
  virtual ~property() = default;

  // Each setter changes the kind and its own field only; an existing binding stays.
  void set(int i);
  void set(double d);
  void set(const std::string& s);
  void set(variable* v);
  void setDefault(bool d) { def = d; }
  bool isDefault() const { return def; }

  double getDouble() const;
  int getInteger() const;
  const char* getString() const;
  const char* getReference() const;
  vector* getVector() const;
  std::string toString() const;

private:
  bool def = false;
  int type = PROPERTY_UNKNOWN;
  std::string str;
  double value = 0.0;
  variable* var = nullptr;
};

} // namespace tevo

#endif
