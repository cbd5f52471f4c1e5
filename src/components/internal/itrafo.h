// The port transformer (no netlist type) that the S-parameter analysis puts behind every port:
// terminal 0 is the single-ended side facing the port source, terminals 1 and 2 the positive and
// negative side of the node pair the port was connected to. The real property "Z" (ohms, > 0,
// added by the analysis from the port's source) sets the S matrix, relative to z0; it is read
// again at every initSP. No nodal stamps, no noise.
#ifndef TEVO_COMPONENTS_ITRAFO_H
#define TEVO_COMPONENTS_ITRAFO_H

#include "circuit/circuit.h"

namespace tevo {

class itrafo : public circuit {
public:
  itrafo();
  void initSP() override;
};

} // namespace tevo

#endif
