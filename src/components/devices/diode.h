// The pn-junction diode, netlist type "Diode".
//
// Conventions: terminal 0 is the cathode, terminal 1 the anode; the junction voltage Ud is
// V(anode) - V(cathode) and the junction current Id flows from the anode through the junction to
// the cathode. A series resistance "Rs" is the split-off resistor _Rs#<name> from the anode node
// to the internal node _anode#<name>, which then is the diode's anode. Currents in amperes,
// charges in coulombs, temperatures "Temp" and "Tnom" in degrees Celsius.
//
// The parameters are read and temperature-scaled once per initialisation (initDC, initTR,
// initHB), so the Newton stages only evaluate. Each state of the device-state table (one for DC
// and transient, one per time sample in harmonic balance) keeps the limited junction voltage of
// its previous iteration. Transient state 0 holds the charge, state 1 its current. Noise
// matrices are normalised to kB * 290 K; flicker noise is left out at f = 0, where it would be
// infinite.
#ifndef TEVO_COMPONENTS_DIODE_H
#define TEVO_COMPONENTS_DIODE_H

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "components/devices/device.h"
#include "data/devstates.h"
#include "data/matrix.h"

namespace tevo {

class diode : public circuit, public devstates {
public:
  diode();
  static circuit* create() { return new diode(); }
  static define_t* definition() { return &cirdef; }

  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
  void restartDC() override;
  void calcNoiseSP(double frequency) override;
  void initNoiseAC() override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void initHB(int n) override;
  void calcHB(int k) override;
  void calcOperatingPoints() override;
  void saveOperatingPoints() override;
  using circuit::calcHB;
  using circuit::initHB;

  // Temperature scaling of the parameters (each arrow a scaled property).
  void initModel();
  // What every initialisation does: matrices, scaling, series resistor, breakdown fit.
  void prepareDC();
  void loadOperatingPoints();
  // The 2 x 2 noise current correlation matrix at f.
  matrix calcMatrixCy(double f) const;

private:
  void readParameters();
  void fitBreakdown(double Ibv);
  // Depletion, diffusion and parallel capacitance and charge at Ud.
  void calcCharge();
  // The current and conductance at the present voltage, and their stamps in s.
  void formDC(stamps<2>& s);
  double noiseDensity(double f) const;

  double Ud = 0, gd = 0, Id = 0, Qd = 0, Bv = 0;
  device::splitoff rs;
  bool doHB = false;

  // Parameters of the present initialisation (scaled where the model scales them).
  double Is = 0, Isr = 0, N = 1, Nr = 2, Ikf = 0, Ut = 0, Ute = 0, UteR = 0, Ucrit = 0;
  double M = 0, Cj0 = 0, Vj = 1, Tt = 0, Fc = 0, Cp = 0;
  device::depletionLaw junction;
  double Iss = 0, Kf = 0, Af = 1, Ffe = 1;
  // The operating point: the unlimited junction voltage and the capacitance there.
  double Vd = 0, Cd = 0;

  static define_t cirdef;
};

} // namespace tevo

#endif
