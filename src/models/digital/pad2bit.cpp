// The definition record of "pad2bit".
#include "models/digital/pad2bit.h"

namespace tevo {

namespace {
std::array required = requiredProperties(pad2bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t pad2bit::cirdef = {"pad2bit", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
