// The definition record of "andor4x2".
#include "models/digital/andor4x2.h"

namespace tevo {

namespace {
std::array required = requiredProperties(andor4x2::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t andor4x2::cirdef = {"andor4x2", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
