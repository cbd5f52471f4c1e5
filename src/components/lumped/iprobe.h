// The current probe, netlist type "IProbe": a zero-volt voltage source from terminal 0 to
// terminal 1 whose branch current (amperes, positive entering terminal 0) the analyses save.
#ifndef TEVO_COMPONENTS_IPROBE_H
#define TEVO_COMPONENTS_IPROBE_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class iprobe : public circuit {
public:
  iprobe();
  static circuit* create() { return new iprobe(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void initHB() override;
  using circuit::initHB;
  using circuit::calcHB;

private:
  static define_t cirdef;
};

} // namespace tevo

#endif
