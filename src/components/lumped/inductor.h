// The linear two-terminal inductance, netlist type "L".
//
// Conventions: terminal 0 is the first node, terminal 1 the second; "L" in henries, the optional
// initial current "I" in amperes from terminal 0 through the inductor to terminal 1 (it counts
// only when given). Voltage source 0 runs from terminal 0 to terminal 1 and its current J(0) is
// the inductor current. DC: a short (that source at 0 V); AC: the admittance -j/(2*pi*f*L), or
// the short when L is exactly 0 (an AC point at 0 Hz with L not 0 fails); transient: state 0
// holds the flux L*i, state 1 the voltage, and the source row reads V0 - V1 = req*J + veq;
// harmonic balance: D = -j*2*pi*f*L. No noise.
// The init stages read the properties for the calculation stages.
#ifndef TEVO_COMPONENTS_INDUCTOR_H
#define TEVO_COMPONENTS_INDUCTOR_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class inductor : public circuit {
public:
  inductor();
  static circuit* create() { return new inductor(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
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
  double L = 0;         // "L", henries
  bool iGiven = false;  // "I" given: the initial current of a transient run
  double I = 0;         // "I", amperes
};

} // namespace tevo

#endif
