// The ideal transmission line, netlist type "TLIN": a line of real impedance "Z" (ohms) and
// length "L" (metres) with free-space propagation and the frequency-independent loss "Alpha"
// (a power ratio per metre, 1 lossless); "Temp" in degrees Celsius (noise only).
//
// Conventions: terminal 0 is the first end, terminal 1 the second, both against ground (the
// return conductor). With alpha = ln(Alpha)/2 nepers per metre and beta = 2 pi f / c0, the wave
// reaching the far end is p = exp(-(alpha + j beta) L), and every analysis loses the same:
// the S-matrix and AC stamp from p, DC the limit f -> 0 of the AC admittances (a 0 V source
// from terminal 0 to terminal 1 for a lossless line), and the transient delay line (one
// source with series resistance Z per end, fed from the far end's wave L / c0 earlier, scaled
// by exp(-alpha L)). AC puts the line into the nodal system through one voltage source per end,
// which stays finite where the admittances have no value (a lossless line at f = 0). Noise,
// only for a passive line (Alpha >= 1, L >= 0): Bosma's form from S, 4 T/T0 Re(Y) in AC.
// A zero "Z" has no such line: every analysis that needs it refuses it.
#ifndef TEVO_COMPONENTS_TLINE_H
#define TEVO_COMPONENTS_TLINE_H

#include <complex>

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class tline : public circuit {
public:
  tline();
  static circuit* create() { return new tline(); }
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

private:
  void readProperties();
  // False (after the refusal) when the impedance is 0.
  bool usable(const char* analysis) const;
  // The wave factor exp(-(alpha + j beta) L) at f.
  std::complex<double> wave(double f) const;
  bool passive() const { return alpha >= 0 && len >= 0; }

  double z = 50.0;      // ohms
  double len = 0.001;   // metres
  double alpha = 0.0;   // nepers per metre
  double T = 300.0;     // kelvin
  double delay = 0.0;   // seconds
  static define_t cirdef;
};

} // namespace tevo

#endif
