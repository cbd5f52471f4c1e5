// The diac, netlist type "Diac": a bidirectional breakover switch.
//
// Conventions: terminals 0 and 1, internal node 2 (_<name>#int). The internal resistance "Ri"
// lies from terminal 0 to node 2, the junction from node 2 to terminal 1 with the constant
// capacitance "Cj0" across it. The junction current is odd in its voltage V(2) - V(1); its
// emission voltage is N Ut while the current through Ri exceeds "Ibo" (on) and
// Vbo / ln(Ibo / Is) otherwise (off), so that it carries about Ibo at "Vbo". DC decides on or off
// at every evaluation, the transient analysis once per time point from the voltage across Ri at
// its first evaluation. Transient state 0 holds the junction charge, state 1 its current. No
// noise and no harmonic balance. Volts, amperes, ohms, farads, degrees Celsius for "Temp".
#ifndef TEVO_COMPONENTS_DIAC_H
#define TEVO_COMPONENTS_DIAC_H

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "data/devstates.h"
#include "data/matrix.h"

namespace tevo {

class diac : public circuit, public devstates {
public:
  diac();
  static circuit* create() { return new diac(); }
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

  // The model at the present voltages; init: the on/off decision from the transient sample.
  void calcTheModel(bool init);
  void loadOperatingPoints();
  matrix calcMatrixY(double frequency) const;

private:
  void readParameters();
  void sampleOperatingPoints();

  double Ud = 0, gd = 0, Id = 0, Qi = 0, gi = 0, Ui = 0, UiStep = 0, tStep = -1;
  // Parameters of the present initialisation.
  double Ibo = 0, Vbo = 0, Cj0 = 0, Is = 0, Ri = 1, UtOn = 0, UtOff = 0;
  // The operating point: junction voltage and voltage across Ri.
  double Vd = 0, Vi = 0;

  static define_t cirdef;
};

} // namespace tevo

#endif
