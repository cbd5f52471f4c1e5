// The "hicumL2V2p1" definition record: its 100 parameters in record order and "Temp"
// (conventions in hicumL2V2p1.h). fdqr0's default of 200 lies outside its range [0, 1] as the
// record has it: a netlist line must give fdqr0 a value of its own.
#include "models/hicum/hicumL2V2p1.h"

namespace tevo {

namespace {

using M = hicumL2V2p1::card;

// Ties a record name to a double field of the card through a pointer to member, so a field of
// another type fails to compile. The name and the member are separate arguments: a row that pairs
// one parameter's name with another's field still compiles and sends the value to the wrong place.
constexpr parameter<M> p(const char* name, double M::*member, double value, bounds range) {
  return realParameter<M>(name, member, value, range, "");
}

} // namespace

const parameter<M> hicumL2V2p1::parameters[100] = {
    p("c10", &M::c10, 1.516e-31, closed(0, 1)),
    p("qp0", &M::qp0, 5.939e-15, {']', 0, 1, ']'}),
    p("ich", &M::ich, 1e11, atLeast(0)),
    p("hfe", &M::hfe, 1, atLeast(0)),
    p("hfc", &M::hfc, 0.03999, atLeast(0)),
    p("hjei", &M::hjei, 0.435, closed(0, 100)),
    p("hjci", &M::hjci, 0.09477, closed(0, 100)),
    p("ibeis", &M::ibeis, 3.47e-20, closed(0, 1)),
    p("mbei", &M::mbei, 1.025, {']', 0, 10, ']'}),
    p("ireis", &M::ireis, 3.9e-10, closed(0, 1)),
    p("mrei", &M::mrei, 3, {']', 0, 10, ']'}),
    p("ibeps", &M::ibeps, 4.18321e-21, closed(0, 1)),
    p("mbep", &M::mbep, 1.045, {']', 0, 10, ']'}),
    p("ireps", &M::ireps, 1.02846e-14, closed(0, 1)),
    p("mrep", &M::mrep, 3, {']', 0, 10, ']'}),
    p("mcf", &M::mcf, 1, {']', 0, 10, ']'}),
    p("ibcis", &M::ibcis, 3.02613e-18, closed(0, 1)),
    p("mbci", &M::mbci, 1, {']', 0, 10, ']'}),
    p("ibcxs", &M::ibcxs, 4.576e-29, closed(0, 1)),
    p("mbcx", &M::mbcx, 1, {']', 0, 10, ']'}),
    p("ibets", &M::ibets, 0, closed(0, 1)),
    p("abet", &M::abet, 36.74, atLeast(0)),
    p("favl", &M::favl, 14.97, atLeast(0)),
    p("qavl", &M::qavl, 7.2407e-14, atLeast(0)),
    p("alfav", &M::alfav, 0, unbounded),
    p("alqav", &M::alqav, 0, unbounded),
    p("rbi0", &M::rbi0, 7.9, atLeast(0)),
    p("rbx", &M::rbx, 13.15, atLeast(0)),
    p("fgeo", &M::fgeo, 0.724, closed(0, 1)),
    p("fdqr0", &M::fdqr0, 200, closed(0, 1)),
    p("fcrbi", &M::fcrbi, 0, closed(0, 1)),
    p("fqi", &M::fqi, 1, closed(0, 1)),
    p("re", &M::re, 9.77, atLeast(0)),
    p("rcx", &M::rcx, 10, atLeast(0)),
    p("itss", &M::itss, 2.81242e-19, closed(0, 1)),
    p("msf", &M::msf, 1, {']', 0, 10, ']'}),
    p("iscs", &M::iscs, 7.6376e-17, closed(0, 1)),
    p("msc", &M::msc, 1, {']', 0, 10, ']'}),
    p("tsf", &M::tsf, 1.733e-08, atLeast(0)),
    p("rsu", &M::rsu, 800, atLeast(0)),
    p("csu", &M::csu, 1.778e-14, atLeast(0)),
    p("cjei0", &M::cjei0, 5.24382e-14, atLeast(0)),
    p("vdei", &M::vdei, 0.9956, {']', 0, 10, ']'}),
    p("zei", &M::zei, 0.4, {']', 0, 1, ']'}),
    p("aljei", &M::aljei, 2.5, atLeast(1)),
    p("cjep0", &M::cjep0, 0, atLeast(0)),
    p("vdep", &M::vdep, 1, {']', 0, 10, ']'}),
    p("zep", &M::zep, 0.01, {']', 0, 1, ']'}),
    p("aljep", &M::aljep, 2.5, atLeast(1)),
    p("cjci0", &M::cjci0, 4.46887e-15, atLeast(0)),
    p("vdci", &M::vdci, 0.7, {']', 0, 10, ']'}),
    p("zci", &M::zci, 0.38, {']', 0, 1, ']'}),
    p("vptci", &M::vptci, 100, {']', 0, 100, ']'}),
    p("cjcx0", &M::cjcx0, 1.55709e-14, atLeast(0)),
    p("vdcx", &M::vdcx, 0.733, {']', 0, 10, ']'}),
    p("zcx", &M::zcx, 0.34, {']', 0, 1, ']'}),
    p("vptcx", &M::vptcx, 100, {']', 0, 100, ']'}),
    p("fbc", &M::fbc, 0.3487, closed(0, 1)),
    p("cjs0", &M::cjs0, 1.768e-14, atLeast(0)),
    p("vds", &M::vds, 0.621625, {']', 0, 10, ']'}),
    p("zs", &M::zs, 0.122136, {']', 0, 1, ']'}),
    p("vpts", &M::vpts, 1000, {']', 0, 1000, ']'}),
    p("t0", &M::t0, 1.28e-12, atLeast(0)),
    p("dt0h", &M::dt0h, 2.6e-13, atLeast(0)),
    p("tbvl", &M::tbvl, 2e-13, atLeast(0)),
    p("tef0", &M::tef0, 0, atLeast(0)),
    p("gtfe", &M::gtfe, 1, {']', 0, 10, ']'}),
    p("thcs", &M::thcs, 4.6e-14, atLeast(0)),
    p("alhc", &M::alhc, 0.08913, {']', 0, 10, ']'}),
    p("fthc", &M::fthc, 0.8778, closed(0, 1)),
    p("rci0", &M::rci0, 50.4277, above(0)),
    p("vlim", &M::vlim, 0.9, {']', 0, 10, ']'}),
    p("vces", &M::vces, 0.01, closed(0, 1)),
    p("vpt", &M::vpt, 10, closed(0, 100)),
    p("tr", &M::tr, 1e-11, atLeast(0)),
    p("ceox", &M::ceox, 1.71992e-15, atLeast(0)),
    p("ccox", &M::ccox, 4.9e-15, atLeast(0)),
    p("alqf", &M::alqf, 0.1288, closed(0, 1)),
    p("alit", &M::alit, 1, closed(0, 1)),
    p("kf", &M::kf, 2.83667e-09, atLeast(0)),
    p("af", &M::af, 2, {']', 0, 10, ']'}),
    p("krbi", &M::krbi, 1, above(0)),
    p("latb", &M::latb, 10.479, atLeast(0)),
    p("latl", &M::latl, 0.300012, atLeast(0)),
    p("vgb", &M::vgb, 1.112, {']', 0, 10, ']'}),
    p("alt0", &M::alt0, 0.001758, unbounded),
    p("kt0", &M::kt0, 4.07e-06, unbounded),
    p("zetaci", &M::zetaci, 0.7, unbounded),
    p("zetacx", &M::zetacx, 1, unbounded),
    p("alvs", &M::alvs, 0.001, unbounded),
    p("alces", &M::alces, 0.000125, unbounded),
    p("zetarbi", &M::zetarbi, 0, unbounded),
    p("zetarbx", &M::zetarbx, 0.2, unbounded),
    p("zetarcx", &M::zetarcx, 0.21, unbounded),
    p("zetare", &M::zetare, 0.7, unbounded),
    p("alb", &M::alb, 0.007, unbounded),
    p("rth", &M::rth, 1293.95, atLeast(0)),
    p("cth", &M::cth, 7.22203e-11, atLeast(0)),
    p("tnom", &M::tnom, 27, unbounded),
    p("dt", &M::dt, 0, unbounded),
};

// Unlike the rows above, this entry belongs to the model class and not to its card, and it names
// no member to store into. The lower bound is absolute zero in Celsius; the default of 27 is
// 300.15 K and equals the default of tnom.
const parameter<hicumL2V2p1> hicumL2V2p1::options[1] = {
    readAtUse<hicumL2V2p1>("Temp", 27, atLeast(-273.15), "Celsius"),
};

namespace {
// Built from the parameter table, so a row added or moved there carries over without a second list
// to keep in step. It has to stay below the table: within one source file, objects initialized at
// run time are set up in the order of their definitions.
std::array required = requiredProperties(hicumL2V2p1::parameters);
// Follows the options table for the same reason. Neither array is const, so data() gives pointers
// to elements that may be written.
std::array optional = optionalProperties(hicumL2V2p1::options);
} // namespace

// The record holds bare pointers into the two arrays above, so these must live as long as it does;
// at namespace scope they last for the whole program. Made local to a function, they would leave
// the pointers dangling. Defining the record after them also means that their contents are in
// place before it is filled.
define_t hicumL2V2p1::cirdef = {"hicumL2V2p1", terminals, 0, 0, 1, required.data(),
                                 optional.data()};

} // namespace tevo
