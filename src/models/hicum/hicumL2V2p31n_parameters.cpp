// The "hicumL2V2p31n" definition record: its 128 parameters in record order and "Temp" (conventions
// in hicumL2V2p31n.h).
#include "models/hicum/hicumL2V2p31n.h"

namespace tevo {

namespace {

using M = hicumL2V2p31n;

constexpr parameter<M> p(const char* name, double M::*member, double value, bounds range) {
  return realParameter<M>(name, member, value, range, "");
}
constexpr parameter<M> i(const char* name, int M::*member, int value, bounds range) {
  return integerParameter<M>(name, member, value, range, "");
}

} // namespace

const parameter<M> hicumL2V2p31n::parameters[128] = {
    p("c10", &M::c10, 2e-30, closed(0, 1)),
    p("qp0", &M::qp0, 2e-14, {']', 0, 1, ']'}),
    p("ich", &M::ich, 0, atLeast(0)),
    p("hf0", &M::hf0, 1, atLeast(0)),
    p("hfe", &M::hfe, 1, atLeast(0)),
    p("hfc", &M::hfc, 1, atLeast(0)),
    p("hjei", &M::hjei, 1, closed(0, 100)),
    p("ahjei", &M::ahjei, 0, closed(0, 100)),
    p("rhjei", &M::rhjei, 1, {']', 0, 10, ']'}),
    p("hjci", &M::hjci, 1, closed(0, 100)),
    p("ibeis", &M::ibeis, 1e-18, closed(0, 1)),
    p("mbei", &M::mbei, 1, {']', 0, 10, ']'}),
    p("ireis", &M::ireis, 0, closed(0, 1)),
    p("mrei", &M::mrei, 2, {']', 0, 10, ']'}),
    p("ibeps", &M::ibeps, 0, closed(0, 1)),
    p("mbep", &M::mbep, 1, {']', 0, 10, ']'}),
    p("ireps", &M::ireps, 0, closed(0, 1)),
    p("mrep", &M::mrep, 2, {']', 0, 10, ']'}),
    p("mcf", &M::mcf, 1, {']', 0, 10, ']'}),
    p("tbhrec", &M::tbhrec, 0, atLeast(0)),
    p("ibcis", &M::ibcis, 1e-16, closed(0, 1)),
    p("mbci", &M::mbci, 1, {']', 0, 10, ']'}),
    p("ibcxs", &M::ibcxs, 0, closed(0, 1)),
    p("mbcx", &M::mbcx, 1, {']', 0, 10, ']'}),
    p("ibets", &M::ibets, 0, closed(0, 1)),
    p("abet", &M::abet, 40, atLeast(0)),
    i("tunode", &M::tunode, 1, closed(0, 1)),
    p("favl", &M::favl, 0, atLeast(0)),
    p("qavl", &M::qavl, 0, atLeast(0)),
    p("alfav", &M::alfav, 0, unbounded),
    p("alqav", &M::alqav, 0, unbounded),
    p("rbi0", &M::rbi0, 0, atLeast(0)),
    p("rbx", &M::rbx, 0, atLeast(0)),
    p("fgeo", &M::fgeo, 0.6557, atLeast(0)),
    p("fdqr0", &M::fdqr0, 0, closed(-0.5, 100)),
    p("fcrbi", &M::fcrbi, 0, closed(0, 1)),
    p("fqi", &M::fqi, 1, closed(0, 1)),
    p("re", &M::re, 0, atLeast(0)),
    p("rcx", &M::rcx, 0, atLeast(0)),
    p("itss", &M::itss, 0, closed(0, 1)),
    p("msf", &M::msf, 1, {']', 0, 10, ']'}),
    p("iscs", &M::iscs, 0, closed(0, 1)),
    p("msc", &M::msc, 1, {']', 0, 10, ']'}),
    p("tsf", &M::tsf, 0, atLeast(0)),
    p("rsu", &M::rsu, 0, atLeast(0)),
    p("csu", &M::csu, 0, atLeast(0)),
    p("cjei0", &M::cjei0, 1e-20, atLeast(0)),
    p("vdei", &M::vdei, 0.9, {']', 0, 10, ']'}),
    p("zei", &M::zei, 0.5, {']', 0, 1, ']'}),
    p("ajei", &M::ajei, 2.5, atLeast(1)),
    p("cjep0", &M::cjep0, 1e-20, atLeast(0)),
    p("vdep", &M::vdep, 0.9, {']', 0, 10, ']'}),
    p("zep", &M::zep, 0.5, {']', 0, 1, ']'}),
    p("ajep", &M::ajep, 2.5, atLeast(1)),
    p("cjci0", &M::cjci0, 1e-20, atLeast(0)),
    p("vdci", &M::vdci, 0.7, {']', 0, 10, ']'}),
    p("zci", &M::zci, 0.4, {']', 0, 1, ']'}),
    p("vptci", &M::vptci, 100, {']', 0, 100, ']'}),
    p("cjcx0", &M::cjcx0, 1e-20, atLeast(0)),
    p("vdcx", &M::vdcx, 0.7, {']', 0, 10, ']'}),
    p("zcx", &M::zcx, 0.4, {']', 0, 1, ']'}),
    p("vptcx", &M::vptcx, 100, {']', 0, 100, ']'}),
    p("fbcpar", &M::fbcpar, 0, closed(0, 1)),
    p("fbepar", &M::fbepar, 1, closed(0, 1)),
    p("cjs0", &M::cjs0, 0, atLeast(0)),
    p("vds", &M::vds, 0.6, {']', 0, 10, ']'}),
    p("zs", &M::zs, 0.5, {']', 0, 1, ']'}),
    p("vpts", &M::vpts, 100, {']', 0, 100, ']'}),
    p("t0", &M::t0, 0, atLeast(0)),
    p("dt0h", &M::dt0h, 0, unbounded),
    p("tbvl", &M::tbvl, 0, unbounded),
    p("tef0", &M::tef0, 0, atLeast(0)),
    p("gtfe", &M::gtfe, 1, {']', 0, 10, ']'}),
    p("thcs", &M::thcs, 0, atLeast(0)),
    p("ahc", &M::ahc, 0.1, {']', 0, 10, ']'}),
    p("fthc", &M::fthc, 0, closed(0, 1)),
    p("rci0", &M::rci0, 150, above(0)),
    p("vlim", &M::vlim, 0.5, {']', 0, 10, ']'}),
    p("vces", &M::vces, 0.1, closed(0, 1)),
    p("vpt", &M::vpt, 100, above(0)),
    p("tr", &M::tr, 0, atLeast(0)),
    p("vcbar", &M::vcbar, 0, closed(0, 1)),
    p("icbar", &M::icbar, 0, closed(0, 1)),
    p("acbar", &M::acbar, 0.01, {']', 0, 10, ']'}),
    p("delck", &M::delck, 2, {']', 0, 10, ']'}),
    p("cbepar", &M::cbepar, 0, atLeast(0)),
    p("cbcpar", &M::cbcpar, 0, atLeast(0)),
    p("alqf", &M::alqf, 0.167, {']', 0, 1, ']'}),
    p("alit", &M::alit, 0.333, {']', 0, 1, ']'}),
    i("flnqs", &M::flnqs, 0, closed(0, 1)),
    p("kf", &M::kf, 0, atLeast(0)),
    p("af", &M::af, 2, {']', 0, 10, ']'}),
    i("cfbe", &M::cfbe, -1, closed(-2, -1)),
    i("flcono", &M::flcono, 0, closed(0, 1)),
    p("kfre", &M::kfre, 0, atLeast(0)),
    p("afre", &M::afre, 2, {']', 0, 10, ']'}),
    p("latb", &M::latb, 0, atLeast(0)),
    p("latl", &M::latl, 0, atLeast(0)),
    p("vgb", &M::vgb, 1.17, {']', 0, 10, ']'}),
    p("alt0", &M::alt0, 0, unbounded),
    p("kt0", &M::kt0, 0, unbounded),
    p("zetaci", &M::zetaci, 0, closed(-10, 10)),
    p("alvs", &M::alvs, 0, unbounded),
    p("alces", &M::alces, 0, unbounded),
    p("zetarbi", &M::zetarbi, 0, closed(-10, 10)),
    p("zetarbx", &M::zetarbx, 0, closed(-10, 10)),
    p("zetarcx", &M::zetarcx, 0, closed(-10, 10)),
    p("zetare", &M::zetare, 0, closed(-10, 10)),
    p("zetacx", &M::zetacx, 1, closed(-10, 10)),
    p("vge", &M::vge, 1.17, {']', 0, 10, ']'}),
    p("vgc", &M::vgc, 1.17, {']', 0, 10, ']'}),
    p("vgs", &M::vgs, 1.17, {']', 0, 10, ']'}),
    p("f1vg", &M::f1vg, -0.000102377, unbounded),
    p("f2vg", &M::f2vg, 0.00043215, unbounded),
    p("zetact", &M::zetact, 3, closed(-10, 10)),
    p("zetabet", &M::zetabet, 3.5, closed(-10, 10)),
    p("alb", &M::alb, 0, unbounded),
    p("dvgbe", &M::dvgbe, 0, closed(-10, 10)),
    p("zetahjei", &M::zetahjei, 1, closed(-10, 10)),
    p("zetavgbe", &M::zetavgbe, 1, closed(-10, 10)),
    i("flsh", &M::flsh, 0, closed(0, 2)),
    p("rth", &M::rth, 0, atLeast(0)),
    p("zetarth", &M::zetarth, 0, closed(-10, 10)),
    p("alrth", &M::alrth, 0, closed(-10, 10)),
    p("cth", &M::cth, 0, atLeast(0)),
    p("flcomp", &M::flcomp, 0, atLeast(0)),
    p("tnom", &M::tnom, 27, unbounded),
    p("dt", &M::dt, 0, unbounded),
};

const parameter<M> hicumL2V2p31n::options[1] = {
    readAtUse<M>("Temp", 27, atLeast(-273.15), "Celsius"),
};

namespace {
std::array required = requiredProperties(hicumL2V2p31n::parameters);
std::array optional = optionalProperties(hicumL2V2p31n::options);
} // namespace

define_t hicumL2V2p31n::cirdef = {"hicumL2V2p31n", terminals, 0, 0,
                                 1, required.data(), optional.data()};

} // namespace tevo
