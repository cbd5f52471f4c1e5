// The current-controlled voltage source, netlist type "CCVS".
//
// Conventions: terminals 0 and 3 are shorted; the controlling current Ic enters at terminal 0 and
// leaves at terminal 3; V1 - V2 = G * Ic ("G" in ohms, terminal 1 positive). DC and AC: J(0) is
// Ic and its row states the output law, J(1) the output current and its row the short; with a
// delay "T" > 0 in transient the rows swap and E(1) carries G * Ic(t - T). No noise.
#ifndef TEVO_COMPONENTS_CCVS_H
#define TEVO_COMPONENTS_CCVS_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class ccvs : public circuit {
public:
  ccvs();
  static circuit* create() { return new ccvs(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;

private:
  void readProperties();

  static define_t cirdef;
  double G = 0, T = 0;  // gain "G" and delay "T" (seconds), as the init stages read them
};

} // namespace tevo

#endif
