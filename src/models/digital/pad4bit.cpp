// The definition record of "pad4bit".
#include "models/digital/pad4bit.h"

namespace tevo {

namespace {
std::array required = requiredProperties(pad4bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t pad4bit::cirdef = {"pad4bit", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
