// The integration hooks of a circuit: forwards to the formula the transient analysis installed,
// seeding the whole history of a state on the first step of a run.
#include "circuit/integrator.h"

namespace tevo {

void integrator::conductor(double cap, double& geq) {
  if (!conductor_func) {
    geq = 0.0;
    return;
  }
  conductor_func(this, cap, geq);
}

} // namespace tevo
