// The ideal phase shifter, netlist type "PShift": a lossless, frequency-independent two-port
// that advances the phase of the transmitted wave by "phi" degrees.
//
// Conventions: terminal 0 is port 1, terminal 1 port 2, each against ground; "Zref" is the
// impedance of the line it models, in ohms. S is referred to z0. DC is a 0 V source from
// terminal 0 to terminal 1. AC puts the shifter's S-matrix at Zref into the nodal system through
// one voltage source per port, which stays finite for every phase (the admittance form grows as
// 1/phi and has no value at phi = 0). A frequency-independent phase shift has no time-domain
// form: the transient analysis uses the DC connection and warns unless phi is 0. A zero "Zref"
// has no S-matrix at z0: the S-parameter and AC analyses refuse it. Noiseless.
#ifndef TEVO_COMPONENTS_PHASESHIFTER_H
#define TEVO_COMPONENTS_PHASESHIFTER_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class phaseshifter : public circuit {
public:
  phaseshifter();
  static circuit* create() { return new phaseshifter(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

private:
  // Reads the properties; false (after the refusal) for a zero "Zref".
  bool readProperties(const char* analysis);

  double phi = 0.0;  // radians
  double zref = 50.0;
  double degrees = 0.0;  // the phase as given, for the transient warning
  bool warn = false;
  static define_t cirdef;
};

} // namespace tevo

#endif
