// The resonant tunnelling diode, netlist type "RTD": a negative differential resistance between
// its current peak and valley.
//
// Conventions: terminal 0 to terminal 1, Ud = V(0) - V(1), the current Id flowing from terminal 0
// through the device to terminal 1. Id is the difference of a forward and a reverse resonant
// tunnelling current plus a hyperbolic-sine excess current, odd in Ud; the depletion capacitance
// Area Cj0 / (1 + |Ud| / Vj)^M less the transit-time term te gd lies across it, its charge odd in
// Ud. No step limiting: every Newton iteration evaluates the present voltage. Transient state 0
// holds the charge, state 1 its current. No noise and no harmonic balance. Volts, amperes,
// farads, joules for the energies, degrees Celsius for "Temp".
#ifndef TEVO_COMPONENTS_TUNNELDIODE_H
#define TEVO_COMPONENTS_TUNNELDIODE_H

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "data/matrix.h"

namespace tevo {

class tunneldiode : public circuit {
public:
  tunneldiode();
  static circuit* create() { return new tunneldiode(); }
  static define_t* definition() { return &cirdef; }

  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void calcOperatingPoints() override;
  void saveOperatingPoints() override;

  // One resonant tunnelling term at U and its derivative.
  void calcId(double U, double& I, double& G) const;
  void loadOperatingPoints();
  matrix calcMatrixY(double frequency) const;

private:
  void readParameters();
  void calcCharge();

  double Ud = 0, gd = 0, Id = 0, Qd = 0;
  // Parameters of the present initialisation.
  double Wr = 0, eta = 1, dv = 1, dW = 1, Eth = 1, A = 0, Vn = 1, B = 0, VvN = 1;
  double Area = 1, Cj0 = 0, M = 0, Vj = 1, te = 0;
  // The operating point: its voltage and capacitance.
  double Vd = 0, Cd = 0;

  static define_t cirdef;
};

} // namespace tevo

#endif
