// The voltage probe, netlist type "VProbe": an open circuit that reports V(terminal 0) -
// V(terminal 1) as the operating points "Vr" and "Vi" (real and imaginary part, volts).
#ifndef TEVO_COMPONENTS_VPROBE_H
#define TEVO_COMPONENTS_VPROBE_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class vprobe : public circuit {
public:
  vprobe();
  static circuit* create() { return new vprobe(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void saveOperatingPoints() override;

private:
  static define_t cirdef;
};

} // namespace tevo

#endif
