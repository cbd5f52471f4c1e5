// The power source, netlist type "Pac", and port "Num" of the S-parameter analysis: the resistance
// "Z" ohms between its terminals with thermal noise at "Temp" degrees Celsius; in AC, transient
// and harmonic balance (at exactly "f") in parallel with a current source of amplitude
// sqrt(8*P/Z) into terminal 0, so a matched load receives "P" watts (peak); the transient's current
// is a sine, which the balance drives too (a phasor -j times the AC one). Noise matrices are
// normalised to kB * 290 K. The init stages read the properties; the calculation stages use them.
#ifndef TEVO_COMPONENTS_PAC_H
#define TEVO_COMPONENTS_PAC_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class pac : public circuit {
public:
  pac();
  static circuit* create() { return new pac(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
  void calcNoiseSP(double frequency) override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void initHB() override;
  void calcHB(double frequency) override;
  using circuit::initHB;
  using circuit::calcHB;

private:
  void readProperties();

  static define_t cirdef;
  double f = 0;     // "f", hertz
  double Z = 0;     // "Z", ohms
  double P = 0;     // "P", watts
  double temp = 0;  // "Temp", degrees Celsius
};

} // namespace tevo

#endif
