// The substrate description (netlist type "SUBST") that microstrip and coplanar components refer
// to by name. Its parameters are ordinary named properties.
#ifndef TEVO_SUBSTRATE_H
#define TEVO_SUBSTRATE_H

#include "data/object.h"

namespace tevo {

class substrate : public object {
public:
  substrate() = default;
  explicit substrate(const std::string& name) : object(name) {}
  substrate(const substrate&) = default;
  ~substrate() = default;
};

} // namespace tevo

#endif
