// The amplitude-modulated sine voltage source, netlist type "AM_Mod": terminals 0 (+) and 1 are
// the output, driven by voltage source 0; terminal 2 is a pure voltage input (no current) that
// only enters the branch row in the transient analysis, where V(0) - V(1) =
// U sin(2 pi f t + Phase) (1 + m V(2)), V(2) against ground. DC: 0 V; AC: the phasor U at Phase
// ("f" unused); S-parameters: a through connection between terminals 0 and 1, terminal 2 open.
// The net's source factor does not apply.
#ifndef TEVO_COMPONENTS_VAM_H
#define TEVO_COMPONENTS_VAM_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class vam : public circuit {
public:
  vam();
  static circuit* create() { return new vam(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

private:
  static define_t cirdef;
  // "U", "f", "Phase" and "m", as initTR reads them
  double U = 0, f = 0, phase = 0, m = 0;
};

} // namespace tevo

#endif
