// The ideal two-winding transformer, netlist type "Tr".
//
// Conventions: winding 1 on terminals 0 (dot) and 3, winding 2 on terminals 1 (dot) and 2;
// V0 - V3 = T * (V1 - V2), and the current into terminal 1 is -T times the current into
// terminal 0. DC: both windings are 0 V sources (shorts); AC and transient: one voltage source
// enforcing the ratio. Constant, real S-parameters; no noise.
#ifndef TEVO_COMPONENTS_TRAFO_H
#define TEVO_COMPONENTS_TRAFO_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class trafo : public circuit {
public:
  trafo();
  static circuit* create() { return new trafo(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;

private:
  static define_t cirdef;
};

} // namespace tevo

#endif
