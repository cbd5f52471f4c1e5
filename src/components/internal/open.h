// The open termination of one terminal (no netlist type), inserted by the S-parameter analysis on
// unconnected terminals. S = (+1); no nodal stamps. No properties, no noise.
#ifndef TEVO_COMPONENTS_OPEN_H
#define TEVO_COMPONENTS_OPEN_H

#include "circuit/circuit.h"

namespace tevo {

class open : public circuit {
public:
  open();
  void initSP() override;
};

} // namespace tevo

#endif
