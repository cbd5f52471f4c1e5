// The definition record and the evaluation of "DLS_1ton".
#include "models/digital/DLS_1ton.h"

namespace tevo {

namespace {
std::array required = requiredProperties(DLS_1ton::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t DLS_1ton::cirdef = {"DLS_1ton", terminals, 0, 0, 1, required.data(), optional.data()};

void DLS_1ton::calcVerilog() {
  drive(n1, voltage(IN) >= 0.5 ? LEVEL : 0.0);
  delay(n1, n2);
  current(OUT, gnd, voltage(Vout), {{Vout, 1}});
  current(Vout, gnd, voltage(OUT) - voltage(n2), {{OUT, 1}, {n2, -1}});
}

} // namespace tevo
