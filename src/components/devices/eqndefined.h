// The equation-defined device, netlist type "EDD": branch currents and charges written as
// equations of the netlist.
//
// Conventions: the terminals pair up into branches; branch i (from 1) runs from terminal 2(i-1),
// its positive terminal, to terminal 2(i-1)+1. Its voltage is Vi = V(pos) - V(neg), its current
// Ii flows from the positive terminal through the device to the negative one, and its charge Qi
// sits on the positive terminal. Volts, amperes, coulombs; conductances and capacitances are the
// derivatives with respect to the branch voltages.
//
// Equations, found by name in the checker of the device's environment, with P the instance name
// after its last ".": P.Ii and P.Qi (the user's, required), P.Vi (the branch voltage the device
// writes before each evaluation), P.Gij = dIi/dVj and P.Cij = dQi/dVj (through the currents as
// well). P.Vi, P.Gij and P.Cij are created when the user gave none, the derivatives symbolically;
// inside the current and charge equations Vj and Ij stand for P.Vj and P.Ij. The device owns none
// of them (the checker does) and marks the ones it evaluates itself to be skipped by the solver.
//
// Instances of one subcircuit share its equations (their environments share the checker), so
// every evaluation first writes what belongs to this instance: its branch voltages and its
// instance's parameters. Values are evaluated currents first, so that a charge that depends on a
// current reads this device's current, and kept in the device's own members.
//
// Failures: a missing current or charge equation fails every analysis at its set-up; an
// equation without a finite value fails the iteration that met it (exception code 6), and
// nothing that is not finite is stamped.
#ifndef TEVO_COMPONENTS_EQNDEFINED_H
#define TEVO_COMPONENTS_EQNDEFINED_H

#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "data/matrix.h"

namespace tevo {

namespace eqn {
class node;
class checker;
} // namespace eqn

class eqndefined : public circuit {
public:
  eqndefined();
  static circuit* create() { return new eqndefined(); }
  static define_t* definition() { return &cirdef; }

  // "I1", "Q1", ... stand for the equations of those names, which the device evaluates itself
  bool numericProperties() const override { return false; }
  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void initHB(int n) override;
  void calcHB(int k) override;
  void saveOperatingPoints() override;
  using circuit::calcHB;
  using circuit::initHB;

  // The 2k x 2k admittance at f from the values of the last operating point.
  matrix calcMatrixY(double f) const;

  // "P.base<i>" with prefix, else "base<i>"; the two-index form appends j as well.
  std::string createVariable(const char* base, int i, bool prefix) const;
  std::string createVariable(const char* base, int i, int j, bool prefix) const;

private:
  // Finds or builds the equations, once.
  void initModel();
  void findVoltages(eqn::checker* c);
  bool findEquations(eqn::checker* c);
  // The error line of the missing what ("current", "charge") equation name of branch i.
  void reportMissing(const char* what, const char* base, int i, const std::string& name) const;
  void buildConductances(eqn::checker* c);
  void buildCapacitances(eqn::checker* c);
  eqn::node* prepare(eqn::node* e, eqn::checker* c, bool skip);
  // What each set-up does: the equations, and the reasons the analysis cannot run.
  void setup();

  // Evaluation. updateLocals writes this instance's inputs (false: nothing may be evaluated);
  // value leaves 0 (and false) for an equation without a finite value and remembers the first
  // such equation. evalBranches gives the quantities e of the branches that have one, and their
  // derivatives d, into v and dv.
  bool updateLocals();
  void evalBranches(const std::vector<eqn::node*>& e, const std::vector<eqn::node*>& d,
                    std::vector<double>& v, std::vector<double>& dv);
  void evalOperatingPoints();
  bool value(eqn::node* e, double& v);
  void reportFailure();
  // One evaluation of a Newton stage, reported when it failed; false: nothing new to stamp.
  bool newtonStep(bool charges);

  void stampCurrents();

  int branch = 0;  // the branch count k
  std::string prefix;
  bool built = false, missing = false, doHB = false;
  std::vector<eqn::node*> veqn, ieqn, geqn, qeqn, ceqn;  // k, k, k*k, k, k*k
  std::vector<double> vval, ival, gval, qval, cval;       // alike
  // The first equation of an evaluation without a finite value, and what it gave.
  eqn::node* failed = nullptr;
  double failedValue = 0;
  bool failedNumber = true;
  bool operatingPointFailed = false;

  static define_t cirdef;
};

} // namespace tevo

#endif
