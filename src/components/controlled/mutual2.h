// Three coupled inductors, netlist type "MUT2".
//
// Conventions: inductor 1 ("L1", henries) on terminals 0 (dot) and 5, inductor 2 ("L2") on 4
// (dot) and 3, inductor 3 ("L3") on 1 (dot) and 2; couplings "k12", "k13", "k23", dot
// convention. DC and transient: voltage sources 0 (0 to 5), 1 (4 to 3), 2 (1 to 2) carry the
// inductor currents; transient state 2 * (3r + c) holds the flux term M_rc * i_c in Wb. AC: the
// terminal admittance matrix; at 0 Hz or for a singular inductance matrix it has none and the
// analysis fails there (circuit::refuse). The S matrix is formed from the impedances, finite at
// those points too; where it is not, the S-parameter analysis fails the same way. No noise.
#ifndef TEVO_COMPONENTS_MUTUAL2_H
#define TEVO_COMPONENTS_MUTUAL2_H

#include "circuit/circuit.h"
#include "data/matrix.h"
#include "circuit/module.h"

namespace tevo {

class mutual2 : public circuit {
public:
  mutual2();
  static circuit* create() { return new mutual2(); }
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
  // The inductance matrix M_rc in inductor order.
  void inductances(double M[3][3]);

  static define_t cirdef;
  // "L1", "L2", "L3" (henries), "k12", "k13" and "k23", as the init stages read them
  double L1 = 0, L2 = 0, L3 = 0, k12 = 0, k13 = 0, k23 = 0;
};

} // namespace tevo

#endif
