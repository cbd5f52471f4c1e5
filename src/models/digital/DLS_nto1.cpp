// The definition record and the evaluation of "DLS_nto1".
#include "models/digital/DLS_nto1.h"

namespace tevo {

namespace {
std::array required = requiredProperties(DLS_nto1::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t DLS_nto1::cirdef = {"DLS_nto1", terminals, 0, 0, 1, required.data(), optional.data()};

void DLS_nto1::calcVerilog() { output(OUT, n1, n2, voltage(IN) >= LEVEL / 2 ? 1.0 : 0.0); }

} // namespace tevo
