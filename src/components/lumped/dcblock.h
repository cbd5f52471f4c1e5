// The DC block, netlist type "DCBlock": open in DC, a short (0 V source from terminal 0 to
// terminal 1) in AC, a through connection in S-parameters. Only the transient analysis uses "C"
// (farads): state 0 holds the charge C*v, state 1 its current; the companion stamps geq as an
// admittance and -ieq into I(0), +ieq into I(1), with the current-source flag set. No noise.
#ifndef TEVO_COMPONENTS_DCBLOCK_H
#define TEVO_COMPONENTS_DCBLOCK_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class dcblock : public circuit {
public:
  dcblock();
  static circuit* create() { return new dcblock(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

private:
  static define_t cirdef;
  double C = 0;  // "C", farads, as initTR reads it
};

} // namespace tevo

#endif
