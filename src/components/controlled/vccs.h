// The voltage-controlled current source, netlist type "VCCS".
//
// Conventions: terminals 0 (+) and 3 (-) sense Vc = V0 - V3 and carry no current; the current
// G * Vc enters the element at terminal 1 and leaves it at terminal 2. "G" in siemens, the delay
// "T" in seconds: ignored in DC, the factor e^(-j*2*pi*f*T) in AC and S-parameters, and in the
// transient analysis the control of t - T read from the circuit's own voltage history, the
// output then a right-hand-side current. No noise, nothing under harmonic balance.
#ifndef TEVO_COMPONENTS_VCCS_H
#define TEVO_COMPONENTS_VCCS_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class vccs : public circuit {
public:
  vccs();
  static circuit* create() { return new vccs(); }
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
