// The port transformer (conventions in itrafo.h).
#include "components/internal/itrafo.h"

#include <cmath>

namespace tevo {

// Builds a lossless three-port S matrix from Z.
itrafo::itrafo() : circuit(3) { type = kind::itrafo; }

void itrafo::initSP() {
  double Z = getPropertyDouble("Z");
  double d = 2 * z0 + Z;
  // For Z = z0, d is 3 z0 and t is 2/3, so row 0 has squares 1/9 + 4/9 + 4/9 = 1.
  double t = 2 * std::sqrt(z0 * Z) / d;
  allocMatrixS();
  setS(0, 0, (2 * z0 - Z) / d);
  setS(0, 1, t);
  setS(1, 0, t);
  setS(0, 2, -t);
  setS(2, 0, -t);
  setS(1, 1, Z / d);
  setS(2, 2, Z / d);
  setS(1, 2, 2 * z0 / d);
  setS(2, 1, 2 * z0 / d);
}

} // namespace tevo
