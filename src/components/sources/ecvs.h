// The externally controlled voltage source, netlist type "ECVS": voltage source 0 drives
// V(terminal 0) - V(terminal 1). An outside program sets the target "U" (volts) and the external
// transient analysis the time "Tnext" (seconds) at which it is reached; in the transient analysis
// the voltage ramps linearly from the last recorded voltage to "U" at "Tnext" and every
// evaluation writes "ECVS -- t: %e, V: %e\n" to standard output. DC and AC: 0 V (a short);
// S-parameters: a through connection. The net's source factor does not apply.
#ifndef TEVO_COMPONENTS_ECVS_H
#define TEVO_COMPONENTS_ECVS_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class ecvs : public circuit {
public:
  ecvs();
  static circuit* create() { return new ecvs(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

  // The ramp's value at t from v_last at t_last to u at tnext; the last voltage at or before
  // t_last. A ramp of no length (tnext = t_last < t) has reached its target already.
  static double ramp(double t, double t_last, double v_last, double u, double tnext);

private:
  static define_t cirdef;
};

} // namespace tevo

#endif
