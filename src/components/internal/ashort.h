// The ideal short between terminals 0 and 1 (no netlist type). S-parameters: a through
// connection. Nodal analyses: one 0 V voltage source from terminal 0 to terminal 1, so both
// terminals share a voltage and the source current is the current through the short (positive
// entering terminal 0). No properties, no noise.
#ifndef TEVO_COMPONENTS_ASHORT_H
#define TEVO_COMPONENTS_ASHORT_H

#include "circuit/circuit.h"

namespace tevo {

class ashort : public circuit {
public:
  ashort();
  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void initHB() override;
  using circuit::initHB;
};

} // namespace tevo

#endif
