// The triac, netlist type "Triac": the thyristor's model (thyristor.h) with both junctions odd
// in their voltages, so that it switches in both polarities. Terminal 0 is the first main
// terminal, 1 the second, 2 the gate.
#ifndef TEVO_COMPONENTS_TRIAC_H
#define TEVO_COMPONENTS_TRIAC_H

#include "components/devices/thyristor.h"

namespace tevo {

class triac : public gateswitch {
public:
  triac();
  static circuit* create() { return new triac(); }
  static define_t* definition() { return &cirdef; }

private:
  static define_t cirdef;
};

} // namespace tevo

#endif
