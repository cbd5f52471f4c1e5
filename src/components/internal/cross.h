// The ideal junction of four terminals (no netlist type), inserted by the S-parameter analysis
// where four connections meet. Terminal 0 is the common terminal. S: -1/2 on the diagonal, 1/2
// elsewhere. Nodal analyses: 0 V source k from terminal 0 to terminal k + 1, k = 0, 1, 2. No
// properties, no noise.
#ifndef TEVO_COMPONENTS_CROSS_H
#define TEVO_COMPONENTS_CROSS_H

#include "circuit/circuit.h"

namespace tevo {

class cross : public circuit {
public:
  cross();
  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
};

} // namespace tevo

#endif
