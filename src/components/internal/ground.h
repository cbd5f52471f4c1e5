// The ground termination of one terminal (no netlist type): the analyses and the simulation
// interface insert it. S = (-1), a short to the reference at z0; no nodal stamps, since its
// terminal lies on "gnd", the reference node. No properties, no noise.
#ifndef TEVO_COMPONENTS_GROUND_H
#define TEVO_COMPONENTS_GROUND_H

#include "circuit/circuit.h"

namespace tevo {

class ground : public circuit {
public:
  ground();
  void initSP() override;
};

} // namespace tevo

#endif
