// The ideal sinusoidal voltage source, netlist type "Vac": amplitude "U" volts, "Phase" degrees,
// "f" hertz, damping "Theta" per period of "f". Voltage source 0 drives V(terminal 0) -
// V(terminal 1). AC: the phasor U at Phase; DC: 0 V (a short); transient: the damped sine times
// the net's source factor; S-parameters: a through connection; harmonic balance: at exactly "f"
// the phasor of the transient's sine, U at Phase - 90 degrees.
#ifndef TEVO_COMPONENTS_VAC_H
#define TEVO_COMPONENTS_VAC_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

// The transient waveform of the AC sources at time t (seconds): a * exp(-(t + td) * Theta * f) *
// sin(2*pi*f*t + Phase), td = Phase / f / 360; at f = 0 the exponent takes its limit.
double sineWave(double a, double phase, double theta, double f, double t);

// The parameters of sineWave as the init stages of an AC source read them: the amplitude (the
// property named by the source), "Phase", "Theta" and "f".
struct sineParameters {
  double amplitude = 0, phase = 0, theta = 0, f = 0;
  void read(const circuit& c, const char* amplitudeName);
  // The wave of amplitude times scale at t.
  double at(double scale, double t) const {
    return sineWave(scale * amplitude, phase, theta, f, t);
  }
};

class vac : public circuit {
public:
  vac();
  static circuit* create() { return new vac(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;
  void initHB() override;
  void calcHB(double frequency) override;
  using circuit::initHB;
  using circuit::calcHB;

private:
  static define_t cirdef;
  sineParameters wave;
};

} // namespace tevo

#endif
