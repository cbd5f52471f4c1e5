// The one-way isolator, netlist type "Isolator": a frequency-independent two-port that passes
// waves from port 1 to port 2 only.
//
// Conventions: terminal 0 is port 1, terminal 1 port 2, each against ground; "Z1" and "Z2" are
// the port impedances in ohms, "Temp" the temperature in degrees Celsius (noise only). S and its
// noise are referred to z0. DC, AC and transient share one stamp: the port conductances 1/Z1 and
// 1/Z2 and the one-way transconductance Y21 = -2/sqrt(Z1 Z2); a zero port impedance has no such
// stamp and those analyses refuse it. Noise is thermal at "Temp": Bosma's form in S, Twiss's
// Hermitian form 2 T/T0 (Y + Y^H) in admittance form.
#ifndef TEVO_COMPONENTS_ISOLATOR_H
#define TEVO_COMPONENTS_ISOLATOR_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class isolator : public circuit {
public:
  isolator();
  static circuit* create() { return new isolator(); }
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

  double z1 = 50.0, z2 = 50.0;  // ohms
  double T = 300.0;             // kelvin
  static define_t cirdef;
};

} // namespace tevo

#endif
