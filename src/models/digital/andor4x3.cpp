// The definition record of "andor4x3".
#include "models/digital/andor4x3.h"

namespace tevo {

namespace {
std::array required = requiredProperties(andor4x3::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t andor4x3::cirdef = {"andor4x3", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
