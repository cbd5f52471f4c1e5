// The one-way amplifier, netlist type "Amp": a frequency-independent two-port of voltage gain
// "G" from port 1 to port 2.
//
// Conventions: terminal 0 is port 1 (input), terminal 1 port 2 (output), each against ground;
// "Z1" and "Z2" are the port impedances in ohms, "G" the matched transmission S21 as a linear
// factor, "NF" the noise factor as a ratio. S and its noise are referred to z0. DC, AC and
// transient share one stamp: the port conductances and the transconductance
// Y21 = -2 G/sqrt(Z1 Z2); a zero port impedance has no such stamp and those analyses refuse it.
// The noise is a current at the output only and does not depend on a temperature.
#ifndef TEVO_COMPONENTS_AMPLIFIER_H
#define TEVO_COMPONENTS_AMPLIFIER_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class amplifier : public circuit {
public:
  amplifier();
  static circuit* create() { return new amplifier(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void calcNoiseSP(double frequency) override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void initTR() override;

private:
  void readProperties();
  void initMNA(const char* analysis);

  double G = 10.0;
  double z1 = 50.0, z2 = 50.0;  // ohms
  double NF = 1.0;
  static define_t cirdef;
};

} // namespace tevo

#endif
