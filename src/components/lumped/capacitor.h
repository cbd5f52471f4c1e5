// The linear two-terminal capacitance, netlist type "C": the reference component for charge
// storage.
//
// Conventions: terminal 0 is the first node, terminal 1 the second; "C" in farads, the optional
// initial voltage "V" in volts from terminal 0 to terminal 1 (it counts only when given). Open in
// DC; the admittance +j*2*pi*f*C in AC and harmonic balance; a series element in S-parameters. In
// the transient analysis state 0 holds the charge C*v and state 1 its current; the companion model
// stamps geq as an admittance and the history current ieq as -ieq into I(0), +ieq into I(1). A
// "Controlled" capacitor leaves its transient stamps to the circuit that created it. No noise.
// As for the resistor, the init stages read the properties and the calculation stages use them;
// a circuit that controls the capacitor sets "C" and then runs an init stage.
#ifndef TEVO_COMPONENTS_CAPACITOR_H
#define TEVO_COMPONENTS_CAPACITOR_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class capacitor : public circuit {
public:
  capacitor();
  static circuit* create() { return new capacitor(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void initHB() override;
  void calcHB(double frequency) override;
  using circuit::initHB;
  using circuit::calcHB;

private:
  void readProperties();

  static define_t cirdef;
  bool controlled = false;
  double C = 0;           // "C", farads
  bool vGiven = false;    // "V" given: the initial voltage of a transient run
  double V = 0;           // "V", volts
};

} // namespace tevo

#endif
