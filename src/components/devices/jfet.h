// The junction field-effect transistor, netlist type "JFET".
//
// Conventions: terminal 0 the gate, 1 the drain, 2 the source. "Type" "pfet" sets the polarity to
// -1: the model works on the polarity-normalised voltages Ugs = p (V(gate) - V(source)) and
// Ugd = p (V(gate) - V(drain)), multiplies the currents and charges it writes by p and writes its
// Jacobians unchanged, so a "pfet" is the mirror of the "nfet" at negated voltages. Ids flows from
// drain to source. Series resistances "Rs" and "Rd" are the split-off resistors _Rs#<name> and
// _Rd#<name> between the outer nodes and the internal nodes _source#<name> and _drain#<name>.
//
// The parameters are read and temperature-scaled once per initialisation (initDC, initTR, initHB)
// into members, so the Newton stages only evaluate. Each state of the device-state table (one for
// DC and transient, one per harmonic-balance sample) keeps the limited Ugs and Ugd of its
// previous iteration. Transient states: 0 the gate-drain charge, 1 its current, 2 the
// gate-source charge, 3 its current. Noise matrices are normalised to kB * 290 K; flicker noise
// is left out at f = 0. Currents in amperes, charges in coulombs, "Temp" and "Tnom" in degrees
// Celsius.
#ifndef TEVO_COMPONENTS_JFET_H
#define TEVO_COMPONENTS_JFET_H

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "components/devices/device.h"
#include "data/devstates.h"
#include "data/matrix.h"

namespace tevo {

class jfet : public circuit, public devstates {
public:
  jfet();
  static circuit* create() { return new jfet(); }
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

  // Temperature and area scaling (each result a scaled property).
  void initModel();
  void loadOperatingPoints();
  matrix calcMatrixY(double f) const;
  matrix calcMatrixCy(double f) const;

private:
  void prepareDC();
  void readParameters();
  // The polarity-normalised junction voltages of the present solution, not limited, into the
  // operating point (Vgs, Vgd) that is saved and loaded.
  void presentVoltages();
  void calcCharges();
  void drainCurrent();

  // Bias and small signal (polarity-normalised).
  double Ugs = 0, Ugd = 0, Uds = 0, ggs = 0, ggd = 0, gm = 0, gds = 0, Ids = 0;
  double Igs = 0, Igd = 0, Qgs = 0, Qgd = 0, Cgs = 0, Cgd = 0;
  // The operating point of the last solution.
  double Vgs = 0, Vgd = 0;
  device::splitoff rs, rd;
  bool doHB = false;

  // Parameters of the present initialisation.
  double Is = 0, Isr = 0, N = 1, Nr = 2, Vt0 = 0, Beta = 0, Lambda = 0, Ut = 0, Ucrit = 0;
  double Ute = 0, UteR = 0;  // Ut N and Ut Nr
  double M = 0, Fc = 0, Pb = 1, Cgs0 = 0, Cgd0 = 0, T = 0, Kf = 0, Af = 1, Ffe = 1;
  device::depletionLaw gateSource, gateDrain;

  static define_t cirdef;
};

} // namespace tevo

#endif
