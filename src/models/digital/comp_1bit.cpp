// The definition record of "comp_1bit".
#include "models/digital/comp_1bit.h"

namespace tevo {

namespace {
std::array required = requiredProperties(comp_1bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t comp_1bit::cirdef = {"comp_1bit", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
