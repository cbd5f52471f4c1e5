// The twisted pair, netlist type "TWIST": two solid round wires twisted around each other,
// computed from their geometry and materials.
//
// Conventions: terminal 0 is the first wire at the first end, 1 the first wire at the second
// end, 2 the second wire at the second end, 3 the second wire at the first end; the line is
// driven by V0 - V3 at the first end and V1 - V2 at the second. "d" is the wire diameter, "D"
// the distance between the wire centres, "L" the cable length (metres), "T" the twists per
// metre; "er" and "tand" describe the insulation, "mur" and "rho" (ohm metres) the wires, "Temp"
// (degrees Celsius) the noise. Each wire is L sqrt(1 + (pi T D)^2) long. The effective
// permittivity follows the empirical fit 1 + q (er - 1), q = 0.25 + 0.0004 theta^2 with the
// pitch angle theta = atan(pi T D) in degrees (the fit's unit), q kept at most 1 so that the
// effective permittivity never exceeds er. Impedance Z0/pi / sqrt(ereff) acosh(D/d); loss from
// the skin-effect ring of each wire and from the insulation. DC and transient see the two wire
// resistances (or two 0 V sources where they have none); AC puts the differential line into the
// nodal system through one voltage source per end. Noise: Bosma's form from S, 4 T/T0 Re(Y) in
// AC, none for a negative length. D <= d has no line: the S-parameter and AC analyses refuse it.
#ifndef TEVO_COMPONENTS_TWISTEDPAIR_H
#define TEVO_COMPONENTS_TWISTEDPAIR_H

#include <complex>

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class twistedpair : public circuit {
public:
  twistedpair();
  static circuit* create() { return new twistedpair(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcNoiseSP(double frequency) override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void saveCharacteristics(double frequency) override;
  using circuit::saveCharacteristics;

  // Reads the properties and returns the wire length.
  double calcLength();
  // Sets ereff, zl, beta, angle and, through calcLoss, alpha at f.
  void calcPropagation(double f);
  double calcLoss(double f);

private:
  // False (after the refusal) when the geometry describes no line.
  bool check(const char* analysis);
  std::complex<double> wave() const;

  double d = 0.0005, D = 0.0008, L = 1.5;  // metres
  double twists = 100.0;                   // per metre
  double er = 4.0, mur = 1.0, tand = 0.0004;
  double rho = 2.2e-08;  // ohm metres
  double T = 300.0;      // kelvin
  bool usable = false;
  double zl = 0, ereff = 0, alpha = 0, beta = 0, len = 0, angle = 0;
  static define_t cirdef;
};

} // namespace tevo

#endif
