// The current-controlled current source, netlist type "CCCS".
//
// Conventions: terminals 0 and 3 are shorted by voltage source 0; the controlling current Ic
// enters at terminal 0 and leaves at terminal 3; the output current G * Ic enters the element at
// terminal 1 and leaves it at terminal 2. In DC and AC J(0) is the output current (the sensing
// entries carry 1/G); with a delay "T" > 0 in transient J(0) is Ic and the output G * Ic(t - T)
// is a right-hand-side current. G = 0 stamps the sensing short alone (no output). No noise.
#ifndef TEVO_COMPONENTS_CCCS_H
#define TEVO_COMPONENTS_CCCS_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class cccs : public circuit {
public:
  cccs();
  static circuit* create() { return new cccs(); }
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
