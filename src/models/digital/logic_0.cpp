// The definition record of "logic_0".
#include "models/digital/logic_0.h"

namespace tevo {

namespace {
std::array required = requiredProperties(logic_0::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t logic_0::cirdef = {"logic_0", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
