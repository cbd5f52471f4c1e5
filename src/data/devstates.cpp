// Sizing of the device state table.
#include "data/devstates.h"

namespace tevo {

void devstates::deviceStates(int vars, int states) {
  nvars = vars > 0 ? vars : 0;
  nstates = states > 0 ? states : 0;
  // A fresh table: nothing of the old states survives a resize.
  table.assign((std::size_t)nvars * (std::size_t)nstates, 0.0);
  cstate = 0;
  row = 0;
}

} // namespace tevo
