// The four-way junction (conventions in cross.h).
#include "components/internal/cross.h"

namespace tevo {

// Joins four terminals without loss: each row of S has squares summing to 4 * 0.25 = 1, and three
// 0 V sources tie the nodes.
cross::cross() : circuit(4) {
  type = kind::cross;
  setVoltageSources(3);
}

void cross::initSP() {
  allocMatrixS();
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) setS(i, j, i == j ? -0.5 : 0.5);
}

void cross::initDC() {
  allocMatrixMNA();
  for (int k = 0; k < 3; k++) voltageSource(k, 0, k + 1);
}

void cross::initAC() { initDC(); }
void cross::initTR() { initDC(); }

} // namespace tevo
