// The matched resistive attenuator, netlist type "Attenuator": a frequency-independent two-port.
//
// Conventions: terminal 0 is port 1, terminal 1 port 2, each against ground. "L" is the power
// attenuation as a ratio (>= 1), "Zref" the impedance in ohms the pad is matched to, "Temp" its
// temperature in degrees Celsius (noise only). S and its noise are referred to z0 at both ports;
// the S-matrix and the admittance stamp describe the same pad (a pad matched to more than z0
// reflects with a positive S11). DC, AC and transient share one stamp: the pad's conductances,
// or a 0 V source from terminal 0 to terminal 1 for L = 1 (lossless). A pad matched to 0 ohms
// has no admittance form: those analyses refuse it. Noise is thermal at "Temp": Bosma's form
// in S, 4 T/T0 times the stamp in admittance form.
#ifndef TEVO_COMPONENTS_ATTENUATOR_H
#define TEVO_COMPONENTS_ATTENUATOR_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class attenuator : public circuit {
public:
  attenuator();
  static circuit* create() { return new attenuator(); }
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
  bool through() const { return L == 1.0; }

  double L = 10.0;     // power ratio
  double zref = 50.0;  // ohms
  double T = 300.0;    // kelvin
  static define_t cirdef;
};

} // namespace tevo

#endif
