// One entry of the chain of initial node guesses ("NodeSet" netlist lines): a node name and the
// value the solvers start that node from. The net chains, owns and deletes the entries; an entry
// frees only its own name, never the entry it links to.
#ifndef TEVO_NODESET_H
#define TEVO_NODESET_H

#include <optional>
#include <string>

namespace tevo {

class nodeset {
public:
  nodeset() = default;
  explicit nodeset(const char* name) { setName(name); }
  nodeset(const char* name, double value) : value(value) { setName(name); }
  // Copies name and value and shares the next link; the chain itself is not copied.
  nodeset(const nodeset&) = default;
  nodeset& operator=(const nodeset&) = default;
  virtual ~nodeset() = default;

  // A null name means none.
  void setName(const char* name);
  const char* getName() const { return name ? name->c_str() : nullptr; }
  void setValue(double v) { value = v; }
  double getValue() const { return value; }
  void setNext(nodeset* n) { next = n; }
  nodeset* getNext() const { return next; }
  // The first entry from this one along the links whose name equals `name`, or null. Entries
  // without a name never match.
  nodeset* findNodeset(const char* name);

private:
  std::optional<std::string> name;
  double value = 0.0;
  nodeset* next = nullptr;  // not owned
};

} // namespace tevo

#endif
