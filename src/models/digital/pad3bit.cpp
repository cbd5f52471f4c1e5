// The definition record of "pad3bit".
#include "models/digital/pad3bit.h"

namespace tevo {

namespace {
std::array required = requiredProperties(pad3bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t pad3bit::cirdef = {"pad3bit", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
