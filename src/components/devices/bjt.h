// The bipolar junction transistor, netlist type "BJT": Gummel-Poon with excess phase.
//
// Conventions: terminal 0 the base, 1 the collector, 2 the emitter, 3 the substrate. "Type"
// "pnp" sets the polarity to -1: the model works on the polarity-normalised voltages
// Ube = p (V(base) - V(emitter)), Ubc = p (V(base) - V(collector)), Ucs = p (V(substrate) -
// V(collector)), multiplies the currents and charges it writes by p and writes its Jacobians
// unchanged. It is the transfer current from collector to emitter.
//
// Split-off parts (owned as tevo::device::splitoff): "Re", "Rc" and the base resistance are the
// resistors _Re#<name>, _Rc#<name> and _Rbb#<name> to the internal nodes _emitter#<name>,
// _collector#<name> and _base#<name>. The base resistance Rbb falls with the base current from
// "Rb" towards "Rbm"; the transistor updates its resistor's conductance at every DC evaluation.
// With a base resistance, the fraction 1 - "Xcjc" of "Cjc" is the capacitor _Cbcx#<name> from the
// outer base node to the collector terminal, in the net only for the AC, S-parameter, transient
// and harmonic-balance stages; its voltage Ubx is saved with the operating point. Without a base
// resistance the whole of "Cjc" acts at the base ("Xcjc" itself is left as given).
//
// The parameters are read and scaled once per initialisation (initDC, initTR, initHB) into a
// parameter set and its junctions' depletion laws, each shared by the transistors that have the
// same, so the Newton stages only evaluate. Each state of the device-state table (one for DC
// and transient, one per harmonic-balance sample) keeps the limited Ube and Ubc of its previous
// iteration. Transient states: 0 Qbe, 1 its current, 2 Qbci, 3 its current, 4 Qcs, 5 its
// current, 6 the excess-phase history of the forward current. Noise matrices are normalised to
// kB * 290 K; flicker noise is left out at f = 0. Amperes, coulombs, farads, seconds; "Temp",
// "Tnom" in degrees Celsius, "Ptf" in degrees.
#ifndef TEVO_COMPONENTS_BJT_H
#define TEVO_COMPONENTS_BJT_H

#include <memory>

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "components/devices/device.h"
#include "data/devstates.h"
#include "data/matrix.h"

namespace tevo {

class bjt : public circuit, public devstates {
public:
  bjt();
  static circuit* create() { return new bjt(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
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

  void loadOperatingPoints() {
    Ube = Vbe;
    Ubc = Vbc;
    Uce = Vbe - Vbc;
  }
  // Links the split-off capacitor sized at the operating point, or unlinks it.
  void processCbcx();
  // Delays current (and scales its conductance) by the excess phase, history in state.
  void excessPhase(int state, double& current, double& conductance);
  matrix calcMatrixY(double f) const;
  matrix calcMatrixCy(double f) const;

private:
  struct parameters;
  void prepareDC();
  // Temperature and area scaling into p, and the parameter warnings.
  void initModel(parameters& p);
  void readParameters(parameters& p);
  void junctions();
  void baseResistance(double Ib);
  // The currents and conductances at the present voltages, and their stamps in s.
  void formDC(stamps<4>& s);
  void transientStage();
  // The voltages of the present solution, not limited: Vbe, Vbc of the operating point that is
  // saved and loaded, and Ucs, Ubx.
  void presentVoltages();
  double outerBaseVoltage() const;
  void calcCharges();
  // calcCharges' body and the transit time it takes, inline in it and in the transient stage
  void charges();
  void transitTime();

  // Bias (polarity-normalised): voltages, currents, conductances, base charge.
  double Ucs = 0, Ubx = 0, Ube = 0, Ubc = 0, Uce = 0;
  double dQbedUbc = 0, dQbdUbe = 0, dQbdUbc = 0, If = 0, Qb = 1, Ir = 0, It = 0;
  double gbei = 0, gben = 0, gbci = 0, gbcn = 0, gitf = 0, gitr = 0, gif = 0, gir = 0;
  double gm = 0, go = 0, Rbb = 0, Ibe = 0, Ibc = 0;
  double Qbe = 0, Qbci = 0, Qbcx = 0, Qcs = 0, Cbe = 0, Cbci = 0, Cbcx = 0, Ccs = 0;
  // The voltages of the last solution.
  double Vbe = 0, Vbc = 0;
  device::splitoff re, rc, rb, cbcx;
  bool doTR = false, doHB = false;

  // Parameters of the present initialisation (scaled where the model scales them), shared by
  // the transistors that have the same (they change only by being made anew).
  struct parameters {
    double Is = 0, Nf = 1, Nr = 1, IKF = 0, IKR = 0, VAF = 0, VAR = 0, Ise = 0, Ne = 1.5;
    double Isc = 0, Nc = 2, Bf = 100, Br = 1, Rb = 0, Rbm = 0, Irb = 0, T = 0, Ut = 0;
    double Re = 0, Rc = 0;
    double VcritBE = 0, VcritBC = 0;
    double Cje = 0, Vje = 0.75, Mje = 0, Cjc = 0, Vjc = 0.75, Mjc = 0, Xcjc = 1, Cjs = 0;
    double Vjs = 0.75, Mjs = 0, Fc = 0, VTF = 0, Tf = 0, Xtf = 0, Itf = 0, Tr = 0, td = 0;
    double Kf = 0, Af = 1, Ffe = 1, Kb = 0, Ab = 1, Fb = 1;
  };
  std::shared_ptr<const parameters> par;
  static std::shared_ptr<const parameters> shared(const parameters& p);
  // The junctions' depletion laws; the base-collector one split by Xcjc at the base resistor.
  // Transistors whose junctions have the same parameters share one set (they never change after
  // the initialisation that made them).
  struct junctionLaws {
    device::depletionLaw baseEmitter, baseCollector, outerBaseCollector, collectorSubstrate;
  };
  std::shared_ptr<const junctionLaws> laws;
  static std::shared_ptr<const junctionLaws> lawsFor(double cje, double vje, double mje,
                                                     double cjci, double cjcx, double vjc,
                                                     double mjc, double fc, double cjs,
                                                     double vjs, double mjs);

  static define_t cirdef;
};

} // namespace tevo

#endif
