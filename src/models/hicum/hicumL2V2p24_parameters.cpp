// The "hicumL2V2p24" definition record: its 113 parameters in record order and "Temp" (conventions
// in hicumL2V2p24.h).
#include "models/hicum/hicumL2V2p24.h"
#include "models/hicum/hicumL2_record.h"

namespace tevo {

namespace {

using M = hicumL2V2p24::card;

constexpr parameter<M> p(const char* name, double M::*member, double value, bounds range) {
  return realParameter<M>(name, member, value, range, "");
}

} // namespace

// v2.23's record but for vpt, 100 and above 0 here
const std::array<parameter<M>, 113> hicumL2V2p24::parameters =
    hicum::edited(hicum::level2Record<M>(closed(-10, 10)),
                  std::array{p("vpt", &M::vpt, 100, above(0))},
                  std::array<hicum::insertion<M>, 0>{});

const parameter<hicumL2V2p24> hicumL2V2p24::options[1] = {
    readAtUse<hicumL2V2p24>("Temp", 27, atLeast(-273.15), "Celsius"),
};

namespace {
std::array required = requiredProperties(hicumL2V2p24::parameters);
std::array optional = optionalProperties(hicumL2V2p24::options);
} // namespace

define_t hicumL2V2p24::cirdef = {"hicumL2V2p24", terminals, 0, 0,
                                 1, required.data(), optional.data()};

} // namespace tevo
