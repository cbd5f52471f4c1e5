// The voltage-controlled voltage source, netlist type "VCVS".
//
// Conventions: terminals 0 (+) and 3 (-) sense Vc = V0 - V3 and carry no current; voltage source
// 0 holds V1 - V2 = G * Vc (terminal 1 positive), its current J(0) leaving the element at
// terminal 1. The delay "T" in seconds: ignored in DC, e^(-j*2*pi*f*T) in AC and S-parameters,
// and in the transient analysis the source value G * Vc(t - T) from the voltage history. No
// noise, nothing under harmonic balance.
#ifndef TEVO_COMPONENTS_VCVS_H
#define TEVO_COMPONENTS_VCVS_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class vcvs : public circuit {
public:
  vcvs();
  static circuit* create() { return new vcvs(); }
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
