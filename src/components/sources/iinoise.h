// Two correlated noise current sources, netlist type "IInoise": source 1 ("i1") between
// terminals 0 and 3, source 2 ("i2") between terminals 1 and 2, correlated with the real
// coefficient "C"; both follow the density law of vnoise.h with the shared "a", "c", "e". Open at
// every terminal in every analysis. Noise matrices are normalised to kB * 290 K; the
// S-parameter matrix is the noise-wave form of z0 times the admittance correlation matrix.
#ifndef TEVO_COMPONENTS_IINOISE_H
#define TEVO_COMPONENTS_IINOISE_H

#include "circuit/circuit.h"
#include "components/sources/vnoise.h"
#include "data/matrix.h"
#include "circuit/module.h"

namespace tevo {

class iinoise : public circuit {
public:
  iinoise();
  static circuit* create() { return new iinoise(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initNoiseSP() override;
  void calcNoiseSP(double frequency) override;
  void initNoiseAC() override;
  void calcNoiseAC(double frequency) override;

  // The 4 x 4 admittance correlation matrix of the two sources at f (Hz), normalised; after a
  // noise init stage.
  matrix calcMatrixCy(double frequency);

private:
  void readNoise();

  static define_t cirdef;
  noiselaw::law law;
  double x1 = 0, x2 = 0, C = 0;  // "i1", "i2" and their correlation "C"
};

// The correlation pattern of two sources across terminals (0, 3) and (1, 2): q1 and q2 on their
// own terminal pairs, the cross term qc between them, positive at terminals 0 and 1.
template <class Set> void correlationPattern(Set set, double q1, double q2, double qc) {
  const double p[4][4] = {
      {q1, qc, -qc, -q1}, {qc, q2, -q2, -qc}, {-qc, -q2, q2, qc}, {-q1, -qc, qc, q1}};
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) set(r, c, p[r][c]);
}

} // namespace tevo

#endif
