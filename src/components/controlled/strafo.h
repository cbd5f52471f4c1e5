// The ideal symmetric three-winding transformer, netlist type "sTr".
//
// Conventions: reference winding on terminals 1 (dot) and 2, winding 1 on 0 (dot) and 5, winding
// 2 on 4 (dot) and 3; V0 - V5 = T1 * (V1 - V2) and V4 - V3 = T2 * (V1 - V2). DC: three 0 V
// sources (shorts); AC and transient: two voltage sources enforcing the ratios. Constant, real
// S-parameters; no noise.
#ifndef TEVO_COMPONENTS_STRAFO_H
#define TEVO_COMPONENTS_STRAFO_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class strafo : public circuit {
public:
  strafo();
  static circuit* create() { return new strafo(); }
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
