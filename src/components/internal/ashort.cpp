// The ideal short (conventions in ashort.h).
#include "components/internal/ashort.h"

namespace tevo {

// Ties two nodes together with a 0 V source, whose count is set in the constructor because initDC
// allocates the matrices before stamping source 0.
ashort::ashort() : circuit(2) {
  type = kind::ashort;
  setVoltageSources(1);
}

void ashort::initSP() {
  allocMatrixS();
  setS(0, 0, 0.0);
  setS(1, 1, 0.0);
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void ashort::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void ashort::initAC() { initDC(); }
void ashort::initTR() { initDC(); }
void ashort::initHB() { initDC(); }

} // namespace tevo
