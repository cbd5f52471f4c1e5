// The "hicumL2V2p31n" definition record: its 128 parameters in record order and "Temp" (conventions
// in hicumL2V2p31n.h).
#include "models/hicum/hicumL2V2p31n.h"
#include "models/hicum/hicumL2_record.h"

namespace tevo {

namespace {

using M = hicumL2V2p31n::card;

// Builds a real entry with no unit text. The member pointer is to a double, so an int field of the
// card, such as flcono, cannot go through here and needs the integer form below.
constexpr parameter<M> p(const char* name, double M::*member, double value, bounds range) {
  return realParameter<M>(name, member, value, range, "");
}
// The int counterpart, used for flcono: on an int the closed range 0 to 1 leaves just the two
// values that the evaluation tells apart.
constexpr parameter<M> i(const char* name, int M::*member, int value, bounds range) {
  return integerParameter<M>(name, member, value, range, "");
}

} // namespace

// v2.24's record (the temperature exponents in [-10, 10], vpt 100 and above 0) with tbvl
// unbounded, alqf 0.167 and alit 0.333 in ]0, 1], and v2.31n's fifteen parameters more
const std::array<parameter<M>, 128> hicumL2V2p31n::parameters = hicum::edited(
    hicum::level2Record<M>(closed(-10, 10)),
    std::array{p("vpt", &M::vpt, 100, above(0)), p("tbvl", &M::tbvl, 0, unbounded),
               p("alqf", &M::alqf, 0.167, {']', 0, 1, ']'}),
               p("alit", &M::alit, 0.333, {']', 0, 1, ']'})},
    std::array<hicum::insertion<M>, 15>{{
        {"ich", p("hf0", &M::hf0, 1, atLeast(0))},
        {"hjei", p("ahjei", &M::ahjei, 0, closed(0, 100))},
        {"hjei", p("rhjei", &M::rhjei, 1, {']', 0, 10, ']'})},
        {"tr", p("vcbar", &M::vcbar, 0, closed(0, 1))},
        {"tr", p("icbar", &M::icbar, 0, closed(0, 1))},
        {"tr", p("acbar", &M::acbar, 0.01, {']', 0, 10, ']'})},
        {"tr", p("delck", &M::delck, 2, {']', 0, 10, ']'})},
        {"cfbe", i("flcono", &M::flcono, 0, closed(0, 1))},
        {"cfbe", p("kfre", &M::kfre, 0, atLeast(0))},
        {"cfbe", p("afre", &M::afre, 2, {']', 0, 10, ']'})},
        {"alb", p("dvgbe", &M::dvgbe, 0, closed(-10, 10))},
        {"alb", p("zetahjei", &M::zetahjei, 1, closed(-10, 10))},
        {"alb", p("zetavgbe", &M::zetavgbe, 1, closed(-10, 10))},
        {"rth", p("zetarth", &M::zetarth, 0, closed(-10, 10))},
        {"rth", p("alrth", &M::alrth, 0, closed(-10, 10))},
    }});

// Kept out of the 128 card parameters: set-up copies the temperature into the card's own Temp
// before it forms the mapping. The lower bound is 0 K.
const parameter<hicumL2V2p31n> hicumL2V2p31n::options[1] = {
    readAtUse<hicumL2V2p31n>("Temp", 27, atLeast(-273.15), "Celsius"),
};

namespace {
// Built from the two tables above, so it must stay below them: objects in one source file are
// initialized in the order of their definitions.
std::array required = requiredProperties(hicumL2V2p31n::parameters);
std::array optional = optionalProperties(hicumL2V2p31n::options);
} // namespace

// Takes bare pointers into both property arrays, which therefore need static storage and must be
// defined before this record.
define_t hicumL2V2p31n::cirdef = {"hicumL2V2p31n", terminals, 0, 0,
                                 1, required.data(), optional.data()};

} // namespace tevo
