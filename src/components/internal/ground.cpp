// The ground termination (conventions in ground.h).
#include "components/internal/ground.h"

namespace tevo {

ground::ground() : circuit(1) { type = kind::ground; }

void ground::initSP() {
  allocMatrixS();
  setS(0, 0, -1.0);
}

} // namespace tevo
