// The ideal sinusoidal current source, netlist type "Iac": amplitude "I" amperes, "Phase"
// degrees, "f" hertz, damping "Theta" per period of "f"; +value into terminal 0, -value into
// terminal 1. AC: the phasor; DC and S-parameters: an open; transient: the damped sine times the
// net's source factor.
#ifndef TEVO_COMPONENTS_IAC_H
#define TEVO_COMPONENTS_IAC_H

#include "circuit/circuit.h"
#include "components/sources/vac.h"
#include "circuit/module.h"

namespace tevo {

class iac : public circuit {
public:
  iac();
  static circuit* create() { return new iac(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

private:
  static define_t cirdef;
  sineParameters wave;
};

} // namespace tevo

#endif
