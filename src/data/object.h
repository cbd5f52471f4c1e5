// The named thing of the engine: a name plus a hash map of named, typed parameter values. Data
// vectors, datasets, sweeps, substrates, circuits, analyses, the net and the netlist input derive
// from it. Not polymorphic: a derived class that needs a virtual destructor declares it.
//
// A value derived from property P at run time (for example a temperature-corrected resistance) is
// kept as the real property "Scaled:" + P, an ordinary entry of the map.
#ifndef TEVO_OBJECT_H
#define TEVO_OBJECT_H

#include <string>
#include <unordered_map>

#include "data/property.h"

namespace tevo {

class object {
public:
  object() = default;
  explicit object(const std::string& name) : name(name) {}
  object(const object&) = default;
  object& operator=(const object&) = default;
  object& operator=(object&& o) noexcept;
  ~object() = default;

  const char* getName() const { return name.c_str(); }
  void setName(const std::string& n) { name = n; }

  // Adding never overwrites: a name that exists keeps its value, kind, binding and default flag.
  void addProperty(const std::string& name, const char* text, bool def = false);
  void addProperty(const std::string& name, double value, bool def = false);
  void addProperty(const std::string& name, variable* var, bool def = false);
  // Setting changes an existing entry (default flag and binding stay) or adds a given one.
  void setProperty(const std::string& name, const char* text);
  void setProperty(const std::string& name, double value);
  void setScaledProperty(const std::string& name, double value);

  double getPropertyDouble(const std::string& name) const;
  double getScaledProperty(const std::string& name) const;
  int getPropertyInteger(const std::string& name) const;
  const char* getPropertyString(const std::string& name) const;
  const char* getPropertyReference(const std::string& name) const;
  vector* getPropertyVector(const std::string& name) const;
  bool hasProperty(const std::string& name) const;
  bool isPropertyGiven(const std::string& name) const;
  int countProperties() const { return (int)props.size(); }
  std::string propertyList() const;

private:
  const property* find(const std::string& name) const;

  std::string name;
  std::unordered_map<std::string, property> props;
};

} // namespace tevo

#endif
