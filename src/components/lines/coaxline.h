// The coaxial line, netlist type "COAX": a lossy line computed from its geometry and materials.
//
// Conventions: terminal 0 is the first end and terminal 1 the second end of the inner
// conductor, both against the shield (ground). "d" is the inner conductor's diameter and "D"
// the shield's inner diameter, "L" the length, all in metres; "er", "mur" and "tand" describe
// the dielectric, "rho" (ohm metres) the conductors, "Temp" (degrees Celsius) the noise. Per
// frequency the line has the impedance Zl = Z0/(2 pi) sqrt(mur/er) ln(D/d), the phase constant
// sqrt(er mur) 2 pi f / c0 and the attenuation of its dielectric plus that of the conductors'
// surface resistance; above the cut-off of the first higher mode it warns. DC sees the inner
// conductor's resistance (or a 0 V source where it has none). AC puts the line into the nodal
// system through one voltage source per end, finite at f = 0 too. The transient analysis uses
// the DC model and says so. Noise: Bosma's form from S, 4 T/T0 Re(Y) in AC, none for a negative
// length. d >= D has no line: the S-parameter and AC analyses refuse it.
#ifndef TEVO_COMPONENTS_COAXLINE_H
#define TEVO_COMPONENTS_COAXLINE_H

#include <complex>

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class coaxline : public circuit {
public:
  coaxline();
  static circuit* create() { return new coaxline(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcNoiseSP(double frequency) override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void saveCharacteristics(double frequency) override;
  using circuit::saveCharacteristics;

  // Reads the properties, checks the diameters (false after the refusal) and computes fc.
  bool initCheck(const char* analysis);
  // Sets alpha, beta and zl at f, warning above fc.
  void calcPropagation(double f);

private:
  std::complex<double> wave() const;

  double D = 0.00295, d = 0.0009, len = 1.5;  // metres
  double er = 2.29, mur = 1.0, tand = 0.0004;
  double rho = 2.2e-08;  // ohm metres
  double T = 300.0;      // kelvin
  bool usable = false;   // the diameters describe a line
  bool warn = false;     // the transient warning is due
  double alpha = 0, beta = 0, zl = 0, fc = 0;
  static define_t cirdef;
};

} // namespace tevo

#endif
