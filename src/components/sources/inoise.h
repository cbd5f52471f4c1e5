// The noise current source, netlist type "Inoise": open in DC, AC, transient and S-parameters.
// Its noise density "i" (A^2/Hz) follows the law i / (a + c * f^e) of vnoise.h. Noise matrices
// are normalised to kB * 290 K: the AC matrix carries the density in the two-terminal pattern
// (+ on the diagonal, - off it), the S-parameter matrix the density times z0 in the same pattern.
#ifndef TEVO_COMPONENTS_INOISE_H
#define TEVO_COMPONENTS_INOISE_H

#include "circuit/circuit.h"
#include "components/sources/vnoise.h"
#include "circuit/module.h"

namespace tevo {

class inoise : public circuit {
public:
  inoise();
  static circuit* create() { return new inoise(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initNoiseSP() override;
  void calcNoiseSP(double frequency) override;
  void initNoiseAC() override;
  void calcNoiseAC(double frequency) override;

private:
  void readNoise();
  void stampNoise(double n);
  static define_t cirdef;
  noiselaw::law law;
  double i = 0;  // "i", A^2/Hz
};

} // namespace tevo

#endif
