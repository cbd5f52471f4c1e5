// The definition record of "dmux2to4".
#include "models/digital/dmux2to4.h"

namespace tevo {

namespace {
std::array required = requiredProperties(dmux2to4::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t dmux2to4::cirdef = {"dmux2to4", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
