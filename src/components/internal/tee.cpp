// The three-way junction (conventions in tee.h).
#include "components/internal/tee.h"

namespace tevo {

// Joins three terminals without loss.
tee::tee() : circuit(3) { type = kind::tee; }

void tee::initSP() {
  allocMatrixS();
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) setS(i, j, i == j ? -1.0 / 3 : 2.0 / 3);
}

void tee::initDC() {
  // Has to precede allocMatrixMNA, so that the matrices have room for both sources stamped below.
  setVoltageSources(2);
  allocMatrixMNA();
  voltageSource(0, 0, 1);
  voltageSource(1, 0, 2);
}

void tee::initAC() { initDC(); }
void tee::initTR() { initDC(); }

} // namespace tevo
