// The ideal gyrator, netlist type "Gyrator".
//
// Conventions: port 1 is the terminal pair 0/3, port 2 the pair 1/2; with currents entering the
// element, I0 = -I3 = (V1 - V2) / R and I1 = -I2 = -(V0 - V3) / R ("R" in ohms). The S matrix
// describes the same rotation, referred to "Zref" at every terminal. R = 0 has no admittance
// form, and with Zref = 0 no S matrix: the analysis fails (circuit::refuse); Zref = 0 with R not
// 0 gives the limit of an infinite R / Zref. No noise.
#ifndef TEVO_COMPONENTS_GYRATOR_H
#define TEVO_COMPONENTS_GYRATOR_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class gyrator : public circuit {
public:
  gyrator();
  static circuit* create() { return new gyrator(); }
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
