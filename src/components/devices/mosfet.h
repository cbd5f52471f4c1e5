// The MOSFET, netlist type "MOSFET": level 1 (square law, channel-length modulation, body
// effect) with Meyer's gate capacitances, parameters given directly or derived from process data.
//
// Conventions: terminal 0 the gate, 1 the drain, 2 the source, 3 the bulk. "Type" "pfet" sets
// the polarity to -1: the model works on the polarity-normalised voltages Ugs = p (V(gate) -
// V(source)), Ugd, Ubs = p (V(bulk) - V(source)), Ubd, Uds = Ugs - Ugd, multiplies the currents
// it writes by p and writes its Jacobians unchanged, so a "pfet" is the mirror of the "nfet" at
// negated voltages. "direction" is -1 while Uds < 0: drain and source exchange roles, and Ids
// (from drain to source) is negative. The reported "Vth" and "Vdsat" carry the polarity's sign.
// Series resistances (with "Rsh" times "Nrd" and "Nrs") are the split-off resistors _Rs#<name>,
// _Rg#<name>, _Rd#<name> to the internal nodes _source#, _gate#, _drain#<name>.
//
// The parameters are derived, scaled and read once per initialisation (initDC, initTR) into
// members; the derivation logs its warnings and the "NOTIFY: Cox=..." line each time. Each
// device state keeps the limited voltages of the previous iteration. Transient states (16):
// 0-3 gate-drain (charge, current, voltage, Meyer capacitance), 4-7 gate-source, 8-9 bulk-drain,
// 10-11 bulk-source, 12-15 gate-bulk; "capModel" 1 averages the Meyer capacitance over the step
// by the trapezoidal rule, 2 by Simpson's. Noise matrices are normalised to kB * 290 K; flicker
// noise is left out at f = 0. No harmonic-balance stage: Meyer's capacitances are not the
// derivatives of any charge. Metres, farads, amperes; "Temp", "Tnom" in degrees Celsius.
#ifndef TEVO_COMPONENTS_MOSFET_H
#define TEVO_COMPONENTS_MOSFET_H

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "components/devices/device.h"
#include "data/devstates.h"
#include "data/matrix.h"

namespace tevo {

class mosfet : public circuit, public devstates {
public:
  mosfet();
  static circuit* create() { return new mosfet(); }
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
  void calcOperatingPoints() override;
  void saveOperatingPoints() override;

  // Derivation and temperature scaling of the model parameters, with its messages.
  void initModel();
  void loadOperatingPoints();
  matrix calcMatrixY(double f) const;
  matrix calcMatrixCy(double f) const;
  // The charge of the gate capacitance whose states start at qstate; cap becomes its average
  // over the step (by chargeMode) plus overlapCap.
  double transientCharge(int qstate, double& cap, double voltage, double overlapCap);

private:
  void readParameters();
  void limit();
  void channel();
  // The voltages of the present solution, not limited, into the operating point (Vgs, Vgd, Vbs,
  // Vbd) that is saved and loaded.
  void presentVoltages();
  void calcCapacitances();
  // The currents and conductances at the present voltages, and their stamps in s.
  void formDC(stamps<4>& s);

  // Bias (polarity-normalised unless said otherwise).
  double Udsat = 0, Uon = 0;    // with the polarity's sign, as reported
  double UdsatN = 0, UonN = 0;  // normalised, for the capacitances
  double gbs = 0, gbd = 0, gm = 0, gds = 0, gmb = 0, Ids = 0, gmReverse = 0, gmForward = 0;
  double Leff = 0, direction = 1, Beta = 0, Cox = 0, Phi = 0, Ga = 0, Vto = 0;
  double RsTotal = 0, RdTotal = 0;
  double Qgd = 0, Qgs = 0, Qbd = 0, Qbs = 0, Qgb = 0, Ibs = 0, Ibd = 0;
  double Ugd = 0, Ugs = 0, Ubs = 0, Ubd = 0, Uds = 0, Ugb = 0;
  double Cgs = 0, Cgd = 0, Cgb = 0, CbdOp = 0, CbsOp = 0;
  // The voltages of the last solution.
  double Vgs = 0, Vgd = 0, Vbs = 0, Vbd = 0;
  int chargeMode = 0;
  device::splitoff sourceResistor, drainResistor, gateResistor;

  // Parameters of the present initialisation.
  double Isd = 0, Iss = 0, N = 1, Lambda = 0, T = 0, Ute = 0, VcritS = 0, VcritD = 0;
  double Cbd0 = 0, Cbs0 = 0, Cbds = 0, Cbss = 0, Pb = 0.8, Cgso = 0, Cgdo = 0, Cgbo = 0;
  double Mj = 0.5, Mjsw = 0.33, Fc = 0.5, Tt = 0, W = 0, Kf = 0, Af = 1, Ffe = 1;
  double Sphi = 0;  // the square root of Phi
  device::depletionLaw bulkDrain, sidewallDrain, bulkSource, sidewallSource;
  int capModel = 2;

  static define_t cirdef;
};

} // namespace tevo

#endif
