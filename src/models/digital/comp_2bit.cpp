// The definition record of "comp_2bit".
#include "models/digital/comp_2bit.h"

namespace tevo {

namespace {
std::array required = requiredProperties(comp_2bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t comp_2bit::cirdef = {"comp_2bit", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
