// The open termination (conventions in open.h).
#include "components/internal/open.h"

namespace tevo {

open::open() : circuit(1) { type = kind::open; }

void open::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
}

} // namespace tevo
