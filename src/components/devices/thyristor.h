// The thyristor, netlist type "SCR", and what it shares with the triac (triac.h): a gate-triggered
// switch around one internal node.
//
// Conventions: terminal 0 the anode (first main terminal), 1 the cathode (second main terminal),
// 2 the gate, internal node 3 (_<name>#int). The gate junction lies from node 3 to terminal 1,
// the gate resistance "Rg" from terminal 2 to node 3, and from terminal 0 to node 3 either the
// breakover junction (off) or the resistance "Ri" (on), with the constant capacitance "Cj0"
// across that branch. The device is on while the gate junction's normalised voltage exceeds
// ln(Igt / Is + 1), that is while the gate-junction current exceeds "Igt"; the breakover junction's
// emission voltage Vbo / ln(Igt / Is) lets it carry about Igt at "Vbo". DC decides at every
// evaluation from the signed gate-junction voltage, the transient analysis once per time point
// from the magnitude at its first evaluation. The thyristor's junctions conduct one way, the
// triac's are odd in their voltages. Transient state 0 holds the charge across the first branch,
// state 1 its current. No noise and no harmonic balance. Volts, amperes, ohms, farads, degrees
// Celsius for "Temp".
#ifndef TEVO_COMPONENTS_THYRISTOR_H
#define TEVO_COMPONENTS_THYRISTOR_H

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "data/devstates.h"
#include "data/matrix.h"

namespace tevo {

// The stages of both devices; `symmetric` selects the triac's junctions.
class gateswitch : public circuit, public devstates {
public:
  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void calcOperatingPoints() override;
  void saveOperatingPoints() override;

  // The model at the present voltages; init: the on/off decision from the transient sample.
  void calcTheModel(bool init);
  void loadOperatingPoints();
  matrix calcMatrixY(double frequency) const;

protected:
  gateswitch(int code, bool symmetric, const char* netlistName);

private:
  void readParameters();
  void sampleOperatingPoints();
  // Normalised voltage x of a junction at u with emission voltage ut and the current at x = 0+.
  void junction(double u, double ut, double& x, double& I0) const;

  double Ud = 0, gd = 0, Id = 0, Qi = 0, gi = 0, Ui = 0, tStep = -1, VdStep = 0;
  const bool symmetric;
  const char* const netlistType;
  // Parameters of the present initialisation.
  double Cj0 = 0, Is = 0, Ri = 1, gg = 0, Ut = 0, Ubo = 0, L = 0;
  // The operating point: gate-junction voltage and voltage across the first branch.
  double Vd = 0, Vi = 0;
};

class thyristor : public gateswitch {
public:
  thyristor();
  static circuit* create() { return new thyristor(); }
  static define_t* definition() { return &cirdef; }

private:
  static define_t cirdef;
};

// The property table both devices share.
extern property_t gateswitch_required[];
extern property_t gateswitch_optional[];

} // namespace tevo

#endif
