// The definition record of "logic_1".
#include "models/digital/logic_1.h"

namespace tevo {

namespace {
std::array required = requiredProperties(logic_1::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t logic_1::cirdef = {"logic_1", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
