// The ideal DC voltage source, netlist type "Vdc": V(terminal 0) - V(terminal 1) = "U" volts
// through voltage source 0, whose current counts positive entering terminal 0. In DC the value
// follows the net's source factor (source stepping); transient keeps the full value, AC shorts it,
// S-parameters see a through connection, harmonic balance an excitation at 0 Hz only.
#ifndef TEVO_COMPONENTS_VDC_H
#define TEVO_COMPONENTS_VDC_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class vdc : public circuit {
public:
  vdc();
  static circuit* create() { return new vdc(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void calcDC() override;
  void initAC() override;
  void initTR() override;
  void initHB() override;
  void calcHB(double frequency) override;
  using circuit::initHB;
  using circuit::calcHB;

private:
  static define_t cirdef;
  double U = 0;  // "U", volts, as the init stages read it
};

} // namespace tevo

#endif
