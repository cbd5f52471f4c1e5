// The phase-modulated sine voltage source, netlist type "PM_Mod": terminals 0 (+) and 1 are the
// output, driven by voltage source 0; terminal 2 is a pure voltage input (no current) that only
// enters the branch row in the transient analysis, where V(0) - V(1) =
// U sin(2 pi f t + Phase + 2 pi M V(2)), V(2) against ground, linearised around the latest
// solution at every call. DC: 0 V; AC: the phasor U at Phase ("f" unused); S-parameters: a through
// connection between terminals 0 and 1, terminal 2 open. The net's source factor does not apply.
#ifndef TEVO_COMPONENTS_VPM_H
#define TEVO_COMPONENTS_VPM_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class vpm : public circuit {
public:
  vpm();
  static circuit* create() { return new vpm(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;
  bool followsSolution() const override { return true; }  // linearised around the solution

private:
  static define_t cirdef;
  // "U", "f", "Phase" and "M", as initTR reads them
  double U = 0, f = 0, phase = 0, M = 0;
};

} // namespace tevo

#endif
