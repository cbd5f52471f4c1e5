// Two coupled inductors, netlist type "MUT".
//
// Conventions: inductor 1 ("L1", henries) on terminals 0 (dot) and 3, inductor 2 ("L2") on
// terminals 1 (dot) and 2; coupling "k", M = k * sqrt(L1 * L2), dot convention. DC and transient:
// voltage sources 0 (0 to 3) and 1 (1 to 2) carry the inductor currents; transient states 2n hold
// flux terms in Wb. AC: the terminal admittance matrix; at 0 Hz or with |k| = 1 it has no finite
// value and the analysis fails there (circuit::refuse). The S matrix is in closed form. No noise.
#ifndef TEVO_COMPONENTS_MUTUAL_H
#define TEVO_COMPONENTS_MUTUAL_H

#include "circuit/circuit.h"
#include "data/matrix.h"
#include "circuit/module.h"

namespace tevo {

class mutual : public circuit {
public:
  mutual();
  static circuit* create() { return new mutual(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;

  matrix calcMatrixY(double frequency);

private:
  void readProperties();

  static define_t cirdef;
  double L1 = 0, L2 = 0, k = 0;  // "L1", "L2" (henries) and "k", as the init stages read them
};

} // namespace tevo

#endif
