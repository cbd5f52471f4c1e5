// The transient hooks of a circuit: its integration state store plus the integration formula,
// order, coefficients and mode that the transient analysis installs. A charge (or flux) in state q
// has its current, the time derivative, in state q + 1.
//
// Units: cap in farads (or henries for a flux), geq in siemens, ieq in amperes.
#ifndef TEVO_INTEGRATOR_H
#define TEVO_INTEGRATOR_H

#include "circuit/states.h"

namespace tevo {

class integrator;

// Integration formula: sets geq and ieq for state q and stores the new current at position 0 of
// state q + 1.
using integrate_func_t = void (*)(integrator* self, int q, double cap, double& geq, double& ieq);
// Conductance of a plain capacitance.
using conductor_func_t = void (*)(integrator* self, double cap, double& geq);

class integrator : public states<double> {
public:
  integrator() = default;
  // Copies the stored values; shares the coefficients and the functions.
  integrator(const integrator&) = default;
  integrator& operator=(const integrator&) = default;
  ~integrator() = default;

  void setOrder(int o) { order = o; }
  int getOrder() const { return order; }
  // 0: an ordinary step; bit 0 set: the first step of a run.
  void setMode(int m) { mode = m; }
  int getMode() const { return mode; }
  // The array stays the caller's; coefficients recomputed in place take effect at once.
  void setCoefficients(double* c) { coefficients = c; }
  double* getCoefficients() const { return coefficients; }
  // trapezoidal: f is the trapezoidal rule, which integrate() then applies inline (the formula
  // of most runs, at every charge of every Newton iteration)
  void setIntegration(integrate_func_t f, bool trapezoidal = false) {
    integrate_func = f;
    bilinear = trapezoidal && f;
  }
  // plain: f is cap times the first coefficient, which conductor() then forms inline
  void setConductance(conductor_func_t f, bool plain = false) {
    conductor_func = f;
    plainConductance = plain && f;
  }

  // Companion model of the charge in state q (on the first step its whole history is taken as
  // the present value). Without an installed formula geq and ieq are 0 and no state changes.
  // Inline: the devices call it for every charge at every Newton iteration.
  void integrate(int q, double cap, double& geq, double& ieq) {
    if (!integrate_func) {
      geq = ieq = 0.0;
      return;
    }
    bool first = (mode & 1) != 0;
    if (first) fillState(q, getState(q));
    if (bilinear)
      integrateTrapezoidal(q, cap, geq, ieq);
    else
      integrate_func(this, q, cap, geq, ieq);
    if (first) fillState(q + 1, getState(q + 1));
  }
  // The trapezoidal rule's companion model of the charge in state q, with the present
  // coefficients.
  void integrateTrapezoidal(int q, double cap, double& geq, double& ieq) {
    trapezoidalCurrent(q, getState(q), cap, geq, ieq);
  }
  // integrate() for the value charge just set in state q, with the present value of its current
  // (state q + 1) in current: at a trapezoidal step both come from registers, not from the store
  // just made.
  void integrateCharge(int q, double charge, double cap, double& geq, double& ieq,
                       double& current) {
    if (trapezoidalStep()) {
      current = trapezoidalCurrent(q, charge, cap, geq, ieq);
      return;
    }
    integrate(q, cap, geq, ieq);
    current = getState(q + 1);
  }
  // Whether integrate() applies the trapezoidal rule inline at this step (not the first one of
  // a run), as a caller integrating many charges at once can then do itself.
  bool trapezoidalStep() const { return integrate_func && bilinear && !(mode & 1); }
  // geq of a plain capacitance; 0 without an installed function. Inline, as integrate().
  void conductor(double cap, double& geq) {
    if (plainConductance)
      geq = cap * coefficients[0];
    else if (conductor_func)
      conductor_func(this, cap, geq);
    else
      geq = 0.0;
  }

private:
  // The trapezoidal rule for the present value charge of state q: the current it sets in state
  // q + 1, returned.
  double trapezoidalCurrent(int q, double charge, double cap, double& geq, double& ieq) {
    geq = cap * coefficients[0];
    ieq = coefficients[1] * getState(q, 1) - getState(q + 1, 1);
    const double current = coefficients[0] * charge + ieq;
    setState(q + 1, current);
    return current;
  }

  int order = 0;
  int mode = 0;
  double* coefficients = nullptr;
  integrate_func_t integrate_func = nullptr;
  bool bilinear = false;
  conductor_func_t conductor_func = nullptr;
  bool plainConductance = false;
};

} // namespace tevo

#endif
