// The noise voltage source, netlist type "Vnoise": an ideal 0 V source from terminal 0 to
// terminal 1 in DC, AC and transient (internal voltage source 0), a through connection in
// S-parameters. Its noise density "u" (V^2/Hz) follows the law u / (a + c * f^e), f in Hz.
// Noise matrices are normalised to kB * 290 K: the AC matrix carries the density on the row of
// the voltage source (index 2), the S-parameter matrix u / (4 z0) times the two-terminal pattern.
//
// Also holds the density law shared by every noise source of this family.
#ifndef TEVO_COMPONENTS_VNOISE_H
#define TEVO_COMPONENTS_VNOISE_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

namespace noiselaw {
constexpr double kB = 1.380650524e-23;  // J/K
constexpr double T0 = 290.0;            // K
// The law's "a", "c" and "e" of a noise source, read by its noise init stages.
struct law {
  double a = 0, c = 0, e = 0;
  void read(const circuit& source);
  // The density x / (a + c * f^e) at f (Hz). A divisor of 0 leaves the density without a
  // finite value: the source refuses (circuit::refuse) and 0 is returned; a density of no
  // noise (x = 0) is 0 whatever the law.
  double density(const circuit& source, double x, double f) const;
  // The density in the unit of every noise matrix of the family, kB * T0 (divided in that order).
  double normalised(const circuit& source, double x, double f) const {
    return density(source, x, f) / kB / T0;
  }
};
} // namespace noiselaw

class vnoise : public circuit {
public:
  vnoise();
  static circuit* create() { return new vnoise(); }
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
  double u = 0;  // "u", V^2/Hz
};

} // namespace tevo

#endif
