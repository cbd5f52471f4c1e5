// The operational amplifier with a soft output limit, netlist type "OpAmp".
//
// Conventions: terminal 0 the inverting input, 1 the non-inverting input, 2 the output; the
// inputs draw no current. Voltage source 0 runs from the output to ground. The output follows
// Uout = (2/pi) * Umax * atan(Vin * G * (pi/2) / Umax), Vin = V1 - V0 in volts, linearised at the
// last DC iterate with the slope gv (plus 1e-12, never zero); the small-signal stages use that
// slope. Umax = 0 clamps the output to 0 V (slope 1e-12). The S matrix transfer is 2 * gv, the
// same gain as the AC stamps. No noise, nothing under harmonic balance.
#ifndef TEVO_COMPONENTS_OPAMP_H
#define TEVO_COMPONENTS_OPAMP_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class opamp : public circuit {
public:
  opamp();
  static circuit* create() { return new opamp(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void calcDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;
  void calcOperatingPoints() override;

  double getSmallSignalGain() const { return smallSignalGain; }

private:
  // The slope the small-signal stages use: that of the last calcDC, else the slope at Vin = 0.
  double slope() const;

  static define_t cirdef;
  double smallSignalGain = 0;
  bool haveGain = false;
  double G = 0, Umax = 0;  // "G" and "Umax" (volts), as initDC reads them for calcDC
};

} // namespace tevo

#endif
