// The "hic2_full" definition record: its 113 parameters in record order and "Temp" (conventions
// in hic2_full.h).
#include "models/hicum/hic2_full.h"
#include "models/hicum/hicumL2_record.h"

namespace tevo {

namespace {

using M = hic2_full::card;

constexpr parameter<M> p(const char* name, double M::*member, double value, bounds range) {
  return realParameter<M>(name, member, value, range, "");
}

} // namespace

// the record's temperature exponents unbounded, fgeo and fdqr0 in [0, 1] here
const std::array<parameter<M>, 113> hic2_full::parameters =
    hicum::edited(hicum::level2Record<M>(unbounded),
                  std::array{p("fgeo", &M::fgeo, 0.6557, closed(0, 1)),
                             p("fdqr0", &M::fdqr0, 0, closed(0, 1))},
                  std::array<hicum::insertion<M>, 0>{});

const parameter<hic2_full> hic2_full::options[1] = {
    readAtUse<hic2_full>("Temp", 27, atLeast(-273.15), "Celsius"),
};

namespace {
std::array required = requiredProperties(hic2_full::parameters);
std::array optional = optionalProperties(hic2_full::options);
} // namespace

define_t hic2_full::cirdef = {"hic2_full", terminals, 0, 0, 1, required.data(), optional.data()};

} // namespace tevo
