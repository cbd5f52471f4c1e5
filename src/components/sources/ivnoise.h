// A noise current source and a noise voltage source, correlated, netlist type "IVnoise": source
// 1 ("i1") a current between terminals 0 and 3 (open), source 2 ("v2") a 0 V source from
// terminal 1 to terminal 2 (internal source 0), correlated with the real coefficient "C"; both
// follow the density law of vnoise.h with the shared "a", "c", "e". S-parameters: terminals 0 and
// 3 open, 1 joined to 2. Noise matrices are normalised to kB * 290 K; in the AC matrix the
// voltage source is index 4, and the cross term stands in its row and column at terminal 0 (+)
// and terminal 3 (-).
#ifndef TEVO_COMPONENTS_IVNOISE_H
#define TEVO_COMPONENTS_IVNOISE_H

#include "circuit/circuit.h"
#include "components/sources/vnoise.h"
#include "circuit/module.h"

namespace tevo {

class ivnoise : public circuit {
public:
  ivnoise();
  static circuit* create() { return new ivnoise(); }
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
  double x1 = 0, x2 = 0, C = 0;  // "i1", "v2" and their correlation "C"
};

} // namespace tevo

#endif
