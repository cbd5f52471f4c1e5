// The definition record of "dmux4to16".
#include "models/digital/dmux4to16.h"

namespace tevo {

namespace {
std::array required = requiredProperties(dmux4to16::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t dmux4to16::cirdef = {"dmux4to16", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
