// The ideal directional coupler, netlist type "Coupler": a lossless, frequency-independent,
// reciprocal four-port.
//
// Conventions: terminal i is port i + 1 against ground. Ports 1-2 and 3-4 are the through
// paths (sqrt(1 - k^2), real), 1-3 and 2-4 the coupled paths, 1-4 and 2-3 the isolated ones;
// "k" is the linear coupling, "phi" (degrees) the phase of the coupled path from port 1 to
// port 3, "Z" the impedance of all four ports in ohms. Losslessness fixes the other coupled
// path to k e^{j(180 - phi)}, so S24 = -k e^{-j phi} (both paths agree in quadrature, phi = 90).
// S is the matched S-matrix renormalised from Z to z0. DC and transient see the two through
// paths as internal 0 V sources; AC puts the matched S-matrix at Z into the nodal system through
// one voltage source per port, finite also where the coupler has no admittance form (k = 0,
// |k| = 1). |k| > 1 is not passive and a zero "Z" has no S-matrix at z0: the S-parameter and AC
// analyses refuse them. Noiseless.
#ifndef TEVO_COMPONENTS_COUPLER_H
#define TEVO_COMPONENTS_COUPLER_H

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "data/matrix.h"

namespace tevo {

class coupler : public circuit {
public:
  coupler();
  static circuit* create() { return new coupler(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;

private:
  // Reads the properties; false (after the refusal) when the analysis cannot use them.
  bool readProperties(const char* analysis);
  // The S-matrix of the coupler with all four ports matched at Z.
  matrix matched() const;

  double k = 0.7071067811865476;
  double phi = 0.0;  // radians
  double z = 50.0;   // ohms
  static define_t cirdef;
};

} // namespace tevo

#endif
