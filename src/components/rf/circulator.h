// The ideal three-port circulator, netlist type "Circulator": lossless, frequency independent,
// circulating from port 1 to 2, 2 to 3 and 3 to 1.
//
// Conventions: terminal i is port i + 1 against ground; "Z1", "Z2", "Z3" are the port
// impedances in ohms. The S-matrix is referred to z0. It has no admittance form: DC, AC and
// transient put the S-matrix itself into the nodal system through one voltage source per port
// (C = S - E, D = z0 (S + E)). A zero port impedance has no S-matrix at z0; every analysis
// refuses it. Noiseless.
#ifndef TEVO_COMPONENTS_CIRCULATOR_H
#define TEVO_COMPONENTS_CIRCULATOR_H

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "data/matrix.h"

namespace tevo {

class circulator : public circuit {
public:
  circulator();
  static circuit* create() { return new circulator(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void initAC() override;
  void initTR() override;

private:
  // Reads the impedances and computes s; false (after the refusal) for a zero impedance.
  bool prepare(const char* analysis);
  void initMNA(const char* analysis);

  matrix s{3};
  static define_t cirdef;
};

} // namespace tevo

#endif
