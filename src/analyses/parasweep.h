// The parameter sweep, netlist type "SW": runs its child analyses (the one its "Sim" names, placed
// under it by the net, and the DC analysis the net adds when that one needs an operating point)
// once for every point of its own sweep, with the netlist variable its "Param" names set to the
// point. Records the points in a dependency vector named like the variable and makes the variable
// a dependency of the results of the innermost swept analyses.
//
// Ownership: the sweep object is owned; the swept variable belongs to the environment; the "#sweep"
// equation this analysis may add lives in the environment's checker until `cleanup` frees it.
#ifndef TEVO_PARASWEEP_H
#define TEVO_PARASWEEP_H

#include <string>

#include "circuit/analysis.h"
#include "circuit/module.h"

namespace tevo {

class variable;
class sweep;

namespace eqn {
class node;
} // namespace eqn

class parasweep : public analysis {
public:
  parasweep();
  explicit parasweep(const std::string& name);
  // Copies of the other's variable handle and sweep points; no sweep equation.
  parasweep(const parasweep& o);
  parasweep& operator=(const parasweep&) = delete;
  ~parasweep() override;

  // Always 0: makes the sweep and the variable, puts the first point in place, initialises the
  // children with their progress bars off.
  int initialize() override;
  // The bitwise or of the children's results over every point; -1 when the sweep cannot run
  // (no "Param", no environment, or a "Type" that gives no sweep).
  int solve() override;
  // Always 0: removes the sweep equation, cleans up the children.
  int cleanup() override;
  // Appends the variable's current value to the dependency vector named after it.
  void saveResults();

  static define_t* definition() { return &anadef; }
  static analysis* create() { return new parasweep(); }

  variable* getVariable() const { return var; }
  sweep* getSweep() const { return swp; }
  eqn::node* getEquation() const { return eqn; }

  static define_t anadef;

private:
  void setPoint(const char* n, double v);

  variable* var = nullptr;   // the environment's, except a copy's own handle (see ownVar)
  sweep* swp = nullptr;      // owned
  eqn::node* eqn = nullptr;  // owned while it sits in the checker
  double point = 0;          // the point in place; recorded when the variable holds no real value
  bool ownVar = false;       // the copy constructor's handle is this analysis's to free
};

} // namespace tevo

#endif
