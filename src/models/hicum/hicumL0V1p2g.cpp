// The "hicumL0V1p2g" definition record, temperature scaling and transfer current (conventions
// in hicumL0.h and hicumL0V1p2g.h).
#include "models/hicum/hicumL0V1p2g.h"

#include <cmath>

#include "models/hicum/hicum_functions.h"

namespace tevo {

using namespace hicum;

// Makes a transistor model known to the netlist and computes, for a given temperature and bias,
// the current it carries between collector and emitter. The tables tie each netlist name to a
// member with its default and range, and the definition record refers to them. scaleVersion works
// on a temperature record whose shared values, among them Vdedc, Vdci and Cjci0, must already be
// set, and adds this version's own. transfer then reads that record with the junction biases,
// builds a normalised hole charge and divides the ideal forward and reverse currents by it.
// Neither method changes the model's members.
const parameter<hicumL0V1p2g> hicumL0V1p2g::parameters[97] = {
  realParameter<hicumL0V1p2g>("is", &hicumL0V1p2g::is, 1e-16, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("mcf", &hicumL0V1p2g::mcf, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("mcr", &hicumL0V1p2g::mcr, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("vef", &hicumL0V1p2g::vef, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("ver", &hicumL0V1p2g::ver, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("iqf", &hicumL0V1p2g::iqf, 1e6, {']', 0, 1e6, ']'}, ""),
  integerParameter<hicumL0V1p2g>("fiqf", &hicumL0V1p2g::fiqf, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("iqr", &hicumL0V1p2g::iqr, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("iqfh", &hicumL0V1p2g::iqfh, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("iqfe", &hicumL0V1p2g::iqfe, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("ahq", &hicumL0V1p2g::ahq, 0, {'[', -0.9, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("ibes", &hicumL0V1p2g::ibes, 1e-18, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("mbe", &hicumL0V1p2g::mbe, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("ires", &hicumL0V1p2g::ires, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("mre", &hicumL0V1p2g::mre, 2, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("ibcs", &hicumL0V1p2g::ibcs, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("mbc", &hicumL0V1p2g::mbc, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("cje0", &hicumL0V1p2g::cje0, 1e-20, {']', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("vde", &hicumL0V1p2g::vde, 0.9, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("ze", &hicumL0V1p2g::ze, 0.5, {']', 0, 1, '['}, ""),
  realParameter<hicumL0V1p2g>("aje", &hicumL0V1p2g::aje, 2.5, {'[', 1, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("vdedc", &hicumL0V1p2g::vdedc, 0.9, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("zedc", &hicumL0V1p2g::zedc, 0.5, {']', 0, 1, '['}, ""),
  realParameter<hicumL0V1p2g>("ajedc", &hicumL0V1p2g::ajedc, 2.5, {'[', 1, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("t0", &hicumL0V1p2g::t0, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("dt0h", &hicumL0V1p2g::dt0h, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("tbvl", &hicumL0V1p2g::tbvl, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("tef0", &hicumL0V1p2g::tef0, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("gte", &hicumL0V1p2g::gte, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("thcs", &hicumL0V1p2g::thcs, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("ahc", &hicumL0V1p2g::ahc, 0.1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("tr", &hicumL0V1p2g::tr, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("rci0", &hicumL0V1p2g::rci0, 150, {']', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("vlim", &hicumL0V1p2g::vlim, 0.5, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("vpt", &hicumL0V1p2g::vpt, 100, {']', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p2g>("vces", &hicumL0V1p2g::vces, 0.1, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("cjci0", &hicumL0V1p2g::cjci0, 1e-20, {']', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("vdci", &hicumL0V1p2g::vdci, 0.7, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("zci", &hicumL0V1p2g::zci, 0.333, {']', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("vptci", &hicumL0V1p2g::vptci, 100, {']', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p2g>("cjcx0", &hicumL0V1p2g::cjcx0, 1e-20, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("vdcx", &hicumL0V1p2g::vdcx, 0.7, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("zcx", &hicumL0V1p2g::zcx, 0.333, {']', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("vptcx", &hicumL0V1p2g::vptcx, 100, {']', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p2g>("fbc", &hicumL0V1p2g::fbc, 1, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("rbi0", &hicumL0V1p2g::rbi0, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("vr0e", &hicumL0V1p2g::vr0e, 2.5, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("vr0c", &hicumL0V1p2g::vr0c, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("fgeo", &hicumL0V1p2g::fgeo, 0.656, {'[', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("rbx", &hicumL0V1p2g::rbx, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("rcx", &hicumL0V1p2g::rcx, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("re", &hicumL0V1p2g::re, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("itss", &hicumL0V1p2g::itss, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("msf", &hicumL0V1p2g::msf, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("iscs", &hicumL0V1p2g::iscs, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("msc", &hicumL0V1p2g::msc, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("cjs0", &hicumL0V1p2g::cjs0, 1e-20, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("vds", &hicumL0V1p2g::vds, 0.3, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("zs", &hicumL0V1p2g::zs, 0.3, {']', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p2g>("vpts", &hicumL0V1p2g::vpts, 100, {']', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p2g>("cbcpar", &hicumL0V1p2g::cbcpar, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("cbepar", &hicumL0V1p2g::cbepar, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("eavl", &hicumL0V1p2g::eavl, 0, {'[', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("kavl", &hicumL0V1p2g::kavl, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("kf", &hicumL0V1p2g::kf, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("af", &hicumL0V1p2g::af, 2, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("vgb", &hicumL0V1p2g::vgb, 1.2, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("vge", &hicumL0V1p2g::vge, 1.17, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("vgc", &hicumL0V1p2g::vgc, 1.17, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("vgs", &hicumL0V1p2g::vgs, 1.17, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p2g>("f1vg", &hicumL0V1p2g::f1vg, -0.000102377, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("f2vg", &hicumL0V1p2g::f2vg, 0.00043215, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("alt0", &hicumL0V1p2g::alt0, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("kt0", &hicumL0V1p2g::kt0, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetact", &hicumL0V1p2g::zetact, 3, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetabet", &hicumL0V1p2g::zetabet, 3.5, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetaci", &hicumL0V1p2g::zetaci, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("alvs", &hicumL0V1p2g::alvs, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("alces", &hicumL0V1p2g::alces, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetarbi", &hicumL0V1p2g::zetarbi, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetarbx", &hicumL0V1p2g::zetarbx, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetarcx", &hicumL0V1p2g::zetarcx, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetare", &hicumL0V1p2g::zetare, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetaiqf", &hicumL0V1p2g::zetaiqf, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("alkav", &hicumL0V1p2g::alkav, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("aleav", &hicumL0V1p2g::aleav, 0, {'.', 0, 0, '.'}, ""),
  integerParameter<hicumL0V1p2g>("flsh", &hicumL0V1p2g::flsh, 0, {'[', 0, 2, ']'}, ""),
  realParameter<hicumL0V1p2g>("rth", &hicumL0V1p2g::rth, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("zetarth", &hicumL0V1p2g::zetarth, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("cth", &hicumL0V1p2g::cth, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p2g>("tnom", &hicumL0V1p2g::tnom, 27, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("dt", &hicumL0V1p2g::dt, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("delte", &hicumL0V1p2g::delte, 0, {'[', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("deltc", &hicumL0V1p2g::deltc, 0, {'[', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p2g>("zetaver", &hicumL0V1p2g::zetaver, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("zetavef", &hicumL0V1p2g::zetavef, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p2g>("ibhrec", &hicumL0V1p2g::ibhrec, 0, {'[', 0, 1, ']'}, ""),};

// npn and pnp are bound to members, while Temp has none. Its lower bound of -273.15 Celsius is
// absolute zero, and '.' leaves the upper side open.
const parameter<hicumL0V1p2g> hicumL0V1p2g::options[3] = {
  integerParameter<hicumL0V1p2g>("npn", &hicumL0V1p2g::npn, 1, {'[', 0, 1, ']'}, ""),
  integerParameter<hicumL0V1p2g>("pnp", &hicumL0V1p2g::pnp, 0, {'[', 0, 1, ']'}, ""),
  readAtUse<hicumL0V1p2g>("Temp", 27, {'[', -273.15, 0, '.'}, "Celsius"),
};

namespace {
// Objects in one source file are initialised in the order of their definitions, so these arrays
// must stay below the tables they are built from.
std::array required = requiredProperties(hicumL0V1p2g::parameters);
std::array optional = optionalProperties(hicumL0V1p2g::options);

using namespace hicumL0Core;
} // namespace

// The record is given bare pointers into the two arrays, which therefore have static storage and
// must not become locals.
define_t hicumL0V1p2g::cirdef = {"hicumL0V1p2g", terminals, 0, 0, 1, required.data(),
                                  optional.data()};

void hicumL0V1p2g::scaleVersion(hicumL0Temperature& x, const hicumL0Scaling& s) const {
  // u is 0 at the nominal temperature, so each factor exp(u * ...) below is 1 there and the
  // nominal value comes back. At T = 400 K with Tnom = 300.15 K, u is about 0.25.
  T1 u = 1 - s.Tnom / s.T;
  // zetaiqf enters here with the opposite sign to F below, so the product of Is and Iqf does not
  // depend on it.
  x.Is = is * exp(zetact * s.L + (vgb / s.VT0 - zetaiqf) * u);
  T1 F = exp(u * zetaiqf);
  x.Iqf = iqf * F;
  x.Iqr = iqr * F;
  x.Iqfh = iqfh * F;
  x.Iqfe = iqfe * F;
  x.Ver = ver * exp(u * zetaver);
  x.Vef = vef * exp(u * zetavef);
  // the DC base-emitter set scales a unit zero-bias capacitance
  x.Cje0Dc = exp(zedc * log(vdedc / x.Vdedc));
  // Needs x.Vdci at the new temperature: kavl grows in proportion to Vdci over its nominal value,
  // besides its own exponential in dT.
  x.Kavl = ((kavl / vdci) * exp(alkav * s.dT)) * x.Vdci;
  // eavl scales with the inverse of the product of zero-bias capacitance and built-in voltage. The
  // range of cjci0 excludes 0, which the divisor relies on.
  x.Eavl = ((eavl * (cjci0 * vdci)) * exp(aleav * s.dT)) / (x.Cjci0 * x.Vdci);
}

// Also built for AVX2 (TEVO_FORMS), as the evaluation that calls it is.
TEVO_FORMS hicumL0Transfer hicumL0V1p2g::transfer(const hicumL0Bias& in,
                                                  const hicumL0Temperature& x) const {
  const J2 &VT = in.VT, &Vdci = in.Vdci, &Vbiei = in.Vbiei;
  // spread carries the slopes of a value known at one junction into the wider C4 type under the
  // named branch. Values that depend on different branches can then be combined without mixing up
  // their derivatives.
  const C4 ick = spread(in.ick, hicumL0Bias::ciei);
  hicumL0Transfer r;

  // capacitances relative to a unit zero-bias capacitance
  J2 cjciBiasNorm = in.ci->capacitance(J2(1.0));
  // Zero-bias capacitance over the capacitance at bias, the inverse of the normalised value: 0.8
  // gives 1.25. Both are kept because the transit time below uses each of them.
  r.cjciRatio = 1 / cjciBiasNorm;
  // A transistor without an internal share has no charge to normalise; the test avoids dividing by
  // 0.
  r.qjciNorm = in.cjciShare > 0 ? in.qjci / in.cjciShare : J2(0.0);

  // the DC base-emitter voltage, floored below the nominal temperature
  const J2 Vdedc = atJunction(x.Vdedc), Ver = atJunction(x.Ver);
  J2 vbe = Vbiei;
  // tnom is in Celsius and x.T in kelvin, hence the 273.15. At or above the nominal temperature
  // vbe stays the plain junction voltage.
  if (x.T.value < tnom + 273.15) {
    J2 ratio = exp((1 - zedc) * log(vdedc / Vdedc));
    // u comes from solving qjeiE / Ver = -0.95 for the junction voltage, with the usual depletion
    // charge. The factor 1 - 0.05 is that 0.95, so the emitter side can take away at most about
    // 0.95 of the Early factor's leading 1. This must stay in step with the expression for qjeiE
    // below.
    J2 u = 1 - delte * (1 - ratio) + (1 - 0.05) * (1 - zedc) * Ver * ratio;
    // This is |u| to the power 1 / (1 - zedc); fabs keeps the logarithm's argument from being
    // negative. With zedc = 0.5, delte = 0, ratio near 1 and Ver = 2, u is 1.95, w is 3.80 and the
    // lowest voltage is about -2.8 times Vdedc.
    J2 w = exp(log(fabs(u)) / (1 - zedc));
    J2 lowest = Vdedc * (1 - w);
    // A soft maximum of Vbiei and lowest, with a transition about 0.05 V wide. A hard switch would
    // make the slopes jump, which hurts the convergence of a Newton iteration.
    vbe = lowest + 0.05 * smoothMax((Vbiei - lowest) / 0.05, smoothing);
  }
  // Takes the floored vbe, not Vbiei, so that the floor reaches the Early factor.
  J2 qjeiDC = x.beDc.charge(zedc, vbe, VT, 1);
  // The delte part vanishes where Vdedc equals its nominal value. Dividing by 1 - zedc is possible
  // because the range of zedc excludes 1; zci may be 1 and so has a separate case below.
  J2 qjeiE = delte * (1 - exp((1 - zedc) * log(Vdedc / vdedc))) / (1 - zedc) + qjeiDC / vdedc;
  // The first argument is (vdci / Vdci) to the power zci, the temperature-scaled form of a unit
  // zero-bias capacitance, as Cje0Dc is on the emitter side.
  J2 qjciE = in.ci->charge(exp(-zci * log(Vdci / vdci)), vptci);

  // Early factor, transit time at low current, knee current, ideal transfer currents
  J2 shift = zci == 1 ? deltc * log(vdci / Vdci)
                      : deltc * (1 - exp((1 - zci) * log(Vdci / vdci))) / (1 - zci);
  // The Early factor is 1 plus a collector part and an emitter part. Each is spread under its own
  // branch before they are added.
  C4 qe = spread(1 + (shift + qjciE / vdci) / atJunction(x.Vef), hicumL0Bias::bici) +
          spread(qjeiE / Ver, hicumL0Bias::biei);
  // q1h is half the Early factor, with a soft lower limit of 0.025. For qe = 1 the soft maximum is
  // about 19 and q1h about 0.5; for a strongly negative qe it tends to 0.025, so qp below stays
  // positive.
  C4 q1h = 0.025 * (1 + smoothMax(20 * qe - 1, smoothing));
  const J2 T0 = atJunction(x.T0);
  // With a normalised capacitance of 0.8 this is T0 + 0.25 * dt0h - 0.2 * tbvl.
  r.tf0 = T0 + dt0h * (r.cjciRatio - 1) + tbvl * (cjciBiasNorm - 1);
  r.iqf = atJunction(x.Iqf);
  // With fiqf = 1 the divisor is tf0 / T0, so the knee current falls as the transit time rises and
  // their product stays Iqf * T0. Otherwise the division by T0 is not made at all.
  if (fiqf == 1) r.iqf = atJunction(x.Iqf) / (1 + fiqf * (r.tf0 / T0 - 1));
  const J2 Is = atJunction(x.Is);
  J2 iF = Is * in.expF;
  J2 iR = Is * in.expR;
  const J2 iFh = iF / atJunction(x.Iqfh);
  const C4 iFC = spread(iF, hicumL0Bias::biei), iFhC = spread(iFh, hicumL0Bias::biei);

  // hole charge
  C4 q2p(0.0);
  // Both tests protect the expression: iqfe = 0 would divide by 0 and iF = 0 would take the
  // logarithm of 0. With iF = 2 mA, ick = 1 mA and Iqfe = 0.5 mA the argument is 8 and q2p about
  // 4.
  if (iqfe != 0 && iF.value != 0) q2p = exp(0.6666 * log((iFC * (iFC / ick)) / atCore(x.Iqfe)));
  C4 low = iFC / spread(r.iqf, hicumL0Bias::bici) +
           spread(iR / atJunction(x.Iqr), hicumL0Bias::bici);
  C4 q2lo = low + q2p;
  // qp0 is the hole charge without the high-current part and qp1 the charge with all of it. They
  // are the two ends from which the weight is estimated without iteration.
  C4 qp0 = q1h + sqrt(q1h * q1h + q2lo), qp1 = q1h + sqrt(q1h * q1h + (q2lo + iFhC));
  C4 whq(0.0);
  if (iFh.value != 0) {
    // g * qp0 is ick / (1 + ahq) over the forward current iFC / qp0, so the weight's argument
    // turns positive once that current exceeds the limit. For g = 0.5, qp0 = 1 and qp1 = 1.2 it is
    // 0.5 / 1.1, about 0.45; for g = 2 it is negative.
    C4 g = (ick / (1 + ahq)) / iFC;
    whq = highCurrentWeight((1 - g * qp0) / (1 + g * (qp1 - qp0)));
    // a forward current so small that g or its slopes overflow: the weight's limit there, 0
    if (!allFinite(whq)) whq = C4(0.0);
  }
  C4 q2fh = (iFhC * whq) * whq;
  // The positive root of qp * qp = 2 * q1h * qp + q2. With q1h = 0.5 and a charge of 0.75, qp is
  // 1.5.
  C4 qp = q1h + sqrt(q1h * q1h + (q2lo + q2fh));

  // Only the forward current has a floor; the reverse current may be 0.
  r.itf = floorAt(iFC / qp, 1e-20);
  r.itr = spread(iR, hicumL0Bias::bici) / qp;
  r.it = r.itf - r.itr;
  r.knee = low;
  // The recombination current follows the weighted high-current charge, so it is 0 wherever the
  // weight is.
  r.ibhrec = ibhrec * q2fh;
  return r;
}

} // namespace tevo
