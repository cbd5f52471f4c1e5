// The ideal junction of three terminals (no netlist type), inserted by the S-parameter analysis
// where three connections meet. Terminal 0 is the common terminal. S: -1/3 on the diagonal, 2/3
// elsewhere. Nodal analyses: 0 V sources from terminal 0 to terminals 1 and 2; the source count
// is set by initDC, so the tee reports 0 voltage sources before it. No properties, no noise.
#ifndef TEVO_COMPONENTS_TEE_H
#define TEVO_COMPONENTS_TEE_H

#include "circuit/circuit.h"

namespace tevo {

class tee : public circuit {
public:
  tee();
  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
};

} // namespace tevo

#endif
