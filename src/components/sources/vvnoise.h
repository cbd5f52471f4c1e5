// Two correlated noise voltage sources, netlist type "VVnoise": source 1 ("v1") a 0 V source from
// terminal 0 to terminal 3 (internal source 0), source 2 ("v2") from terminal 1 to terminal 2
// (internal source 1), correlated with the real coefficient "C"; both follow the density law of
// vnoise.h with the shared "a", "c", "e". S-parameters: terminal 0 joined to 3, 1 to 2. Noise
// matrices are normalised to kB * 290 K; the AC matrix carries the densities on the rows of the
// voltage sources (indices 4 and 5).
#ifndef TEVO_COMPONENTS_VVNOISE_H
#define TEVO_COMPONENTS_VVNOISE_H

#include "circuit/circuit.h"
#include "components/sources/vnoise.h"
#include "circuit/module.h"

namespace tevo {

class vvnoise : public circuit {
public:
  vvnoise();
  static circuit* create() { return new vvnoise(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initNoiseSP() override;
  void calcNoiseSP(double frequency) override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void initNoiseAC() override;
  void calcNoiseAC(double frequency) override;

private:
  void readNoise();

  static define_t cirdef;
  noiselaw::law law;
  double x1 = 0, x2 = 0, C = 0;  // "v1", "v2" and their correlation "C"
};

} // namespace tevo

#endif
