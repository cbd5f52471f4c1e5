// The ideal DC current source, netlist type "Idc": injects +"I" amperes into terminal 0 and -"I"
// into terminal 1. In DC the value follows the net's source factor; transient keeps the full
// value, AC and S-parameters see an open; harmonic balance drives "I" at 0 Hz only.
#ifndef TEVO_COMPONENTS_IDC_H
#define TEVO_COMPONENTS_IDC_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class idc : public circuit {
public:
  idc();
  static circuit* create() { return new idc(); }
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
  double I = 0;  // "I", amperes, as the init stages read it
};

} // namespace tevo

#endif
