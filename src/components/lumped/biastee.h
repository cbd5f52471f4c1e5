// The bias tee, netlist type "BiasT": terminal 0 the RF port, terminal 1 the combined RF and DC
// port, terminal 2 the DC port. DC: a short (0 V source) from terminal 1 to terminal 2, terminal 0
// open. AC: a short from terminal 1 to terminal 0, terminal 2 open. S-parameters: terminals 0 and
// 1 through, terminal 2 open. Transient: the inductor "L" (henries) on the branch from terminal 1
// to terminal 2 in states 0 and 1 (flux, voltage), and the capacitor "C" (farads) between
// terminals 0 and 1 in states 2 and 3 (charge, current), with the current-source flag set. No
// noise.
#ifndef TEVO_COMPONENTS_BIASTEE_H
#define TEVO_COMPONENTS_BIASTEE_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class biastee : public circuit {
public:
  biastee();
  static circuit* create() { return new biastee(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

private:
  static define_t cirdef;
  double L = 0, C = 0;  // "L" (henries) and "C" (farads), as initTR reads them
};

} // namespace tevo

#endif
