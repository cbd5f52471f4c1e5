// The "hicumL2V2p23" definition record: its 113 parameters in record order and "Temp" (conventions
// in hicumL2V2p23.h).
#include "models/hicum/hicumL2V2p23.h"
#include "models/hicum/hicumL2_record.h"

namespace tevo {

namespace {
using M = hicumL2V2p23::card;
} // namespace

// the record's temperature exponents unbounded here
const std::array<parameter<M>, 113> hicumL2V2p23::parameters = hicum::level2Record<M>(unbounded);

const parameter<hicumL2V2p23> hicumL2V2p23::options[1] = {
    readAtUse<hicumL2V2p23>("Temp", 27, atLeast(-273.15), "Celsius"),
};

namespace {
std::array required = requiredProperties(hicumL2V2p23::parameters);
std::array optional = optionalProperties(hicumL2V2p23::options);
} // namespace

define_t hicumL2V2p23::cirdef = {"hicumL2V2p23", terminals, 0, 0,
                                 1, required.data(), optional.data()};

} // namespace tevo
