// The integration hooks of a circuit: forwards to the formula the transient analysis installed,
// seeding the whole history of a state on the first step of a run.
#include "circuit/integrator.h"

namespace tevo {

void integrator::integrate(int q, double cap, double& geq, double& ieq) {
  if (!integrate_func) {
    geq = ieq = 0.0;
    return;
  }
  bool first = (mode & 1) != 0;
  if (first) fillState(q, getState(q));
  integrate_func(this, q, cap, geq, ieq);
  if (first) fillState(q + 1, getState(q + 1));
}

void integrator::conductor(double cap, double& geq) {
  if (!conductor_func) {
    geq = 0.0;
    return;
  }
  conductor_func(this, cap, geq);
}

} // namespace tevo
