// The definition record of "andor4x4".
#include "models/digital/andor4x4.h"

namespace tevo {

namespace {
std::array required = requiredProperties(andor4x4::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t andor4x4::cirdef = {"andor4x4", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
