// The small-signal AC analysis, netlist type "AC", with its optional noise analysis. At every
// frequency of the sweep "acfrequency" it solves the complex nodal system once and saves node
// voltages ("<node>.v") and source currents ("<source>.i"); with "Noise" "yes" it also solves the
// transposed system for every solution entry against the circuits' noise correlation matrices and
// saves noise voltages ("<node>.vn") and currents ("<source>.in").
//
// Units: frequencies in hertz; noise as spectral densities in V/sqrt(Hz) and A/sqrt(Hz). The
// circuits' noise matrices are normalised to kB * 290 K; the saved noise is scaled back by it.
#ifndef TEVO_ACSOLVER_H
#define TEVO_ACSOLVER_H

#include <complex>
#include <string>

#include "circuit/module.h"
#include "solvers/nasolver.h"
#include "math/tvector.h"

namespace tevo {

class exception;
class sweep;
class vector;

class acsolver : public nasolver<std::complex<double> > {
public:
  acsolver();
  explicit acsolver(const std::string& name);
  // Own copies of the other's sweep and noise levels; the frequency is not copied.
  acsolver(const acsolver& o);
  acsolver& operator=(const acsolver&) = delete;
  ~acsolver() override;

  // 0 when every frequency was solved; -1 when a singular system left a frequency unsolved
  // (the run goes on with the next frequency and its results are saved all the same), and -1
  // when a noise has no finite value (the run ends before that frequency is saved).
  int solve() override;

  void init();
  static void calc(acsolver* self);
  // False (with the error logged) when the noise of some solution entry has no finite value.
  bool solve_noise();
  void saveAllResults(double freq);
  void saveNoiseResults(vector* f);

  static define_t* definition() { return &anadef; }
  static analysis* create() { return new acsolver(); }

  bool isNoiseEnabled() const { return noiseEnabled != 0; }
  const tvector<double>* getNoiseLevels() const { return noiseLevels; }

  static define_t anadef;

private:
  double nodeNoise(const std::string& name) const;
  // Drops the zero-pivot records that the noise solve added above before.
  static void takeZeroPivots(const exception* before);
  // The node or voltage source of solution entry i.
  std::string entryName(int i) const;

  sweep* frequencySweep = nullptr;
  double frequency = 0;
  int noiseEnabled = 0;
  tvector<double>* noiseLevels = nullptr;  // unscaled noise magnitude of every solution entry
  bool refused = false;  // a circuit's AC or noise stage reported a failure at this frequency
};

} // namespace tevo

#endif
