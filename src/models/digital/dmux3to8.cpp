// The definition record of "dmux3to8".
#include "models/digital/dmux3to8.h"

namespace tevo {

namespace {
std::array required = requiredProperties(dmux3to8::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t dmux3to8::cirdef = {"dmux3to8", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
