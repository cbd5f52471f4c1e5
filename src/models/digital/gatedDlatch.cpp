// The definition record and the evaluation of "gatedDlatch".
#include "models/digital/gatedDlatch.h"

namespace tevo {

namespace {
// Contributes two cross-coupled gates and the delay that closes their loop.
std::array required = requiredProperties(gatedDlatch::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t gatedDlatch::cirdef = {"gatedDlatch", terminals, 0, 0, 1, required.data(),
                                optional.data()};

void gatedDlatch::calcVerilog() {
  auto in = inputs<4>({D, E, QB, QA});
  auto d = in[0], e = in[1];
  // E = D = 1 makes the factor 0, driving Q high whatever QB is; E = 0 makes both gates' factors
  // 1, leaving two inverters in a loop.
  drive(Q, notStep(TR_H, (1 - d * e) * in[2]), in);
  drive(QB, notStep(TR_L, (1 - e * (1 - d)) * in[3]), in);
  delay(Q, QA);
}

} // namespace tevo
