// The definition record of "comp_4bit".
#include "models/digital/comp_4bit.h"

namespace tevo {

namespace {
std::array required = requiredProperties(comp_4bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t comp_4bit::cirdef = {"comp_4bit", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
