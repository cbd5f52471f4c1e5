// The pieces of HICUM level 2 that version 2.24 has of its own, on any number type (double or a
// dual): the hyperbolic depletion charge together with its closed-form capacitance, the junction
// rule between it and the punch-through charge, and the lateral spreading factors of its forward
// minority charge. Everything else of the transfer core is v2.23's. Units: volts, farads,
// coulombs, amperes, seconds.
#ifndef TEVO_MODELS_HICUM_HICUML2V2P24_FUNCTIONS_H
#define TEVO_MODELS_HICUM_HICUML2V2P24_FUNCTIONS_H

#include <cmath>

#include "models/hicum/hicumL2V2p23_functions.h"
#include "models/hicum/hicumL2_functions.h"
#include "models/hicum/hicum_functions.h"

namespace tevo::hicum::v2p24 {

using v2p22::minorityParameters;

// The depletion charge limited smoothly in forward bias at aj c0 (hyperbolic smoothing), and its
// capacitance by the closed formula (equal to dQ/dV); 0 without a positive c0.
template <class R, class A>
chargeAndCapacitance<R> depletionCharge(const R& c0, const R& vd, double z, const A& aj,
                                        const R& V, const R& VT) {
  if (!(c0 > 0)) return {R(0.0), R(0.0)};
  return {hyperbolicCharge(c0, vd, z, aj, R(1 - exp(-log(aj) / z)), V, VT),
          hyperbolicCapacitance(c0, vd, z, aj, V, VT)};
}

// A junction with a punch-through voltage vpt: the punch-through charge with its own closed C
// below 100, the limited charge of peak 2.4 from 100 on (or vpt not a number).
template <class R>
chargeAndCapacitance<R> punchThroughOrLimited(const R& c0, const R& vd, double z, double vpt,
                                              const R& V, const R& VT) {
  if (vpt < 100) return depletionChargePt(c0, vd, z, vpt, V, VT);
  return depletionCharge(c0, vd, z, peak, V, VT);
}

// Spreading wider at the base side (latb > latl): v2.23's integrals, with the cube of the
// denominator in the slope of the linear form and the charge-balance slope formed with g_C.
template <class R>
v2p22::detail::spreading<R> spreadWider(double latb, double latl, bool compatible, const R& u,
                                        const R& du) {
  using std::exp;
  using std::log;
  const double d = latb - latl, k = 2 / d;
  R v, dv, g, dg;
  if (latb > 0.01) {
    const double L = std::log((1 + latb) / (1 + latl));
    const R e = exp((u - 1) * L);
    const R den = 1 / (latl - e * latb);
    v = (e - 1) * den;
    dv = -d * e * L * den * den;
    const R ub = 1 + latb * v, ul = 1 + latl * v;
    g = log(ub / ul);
    dg = latb / ub - latl / ul;
  } else {
    const R den = 1 / (1 + u * latb);
    v = (1 - u) * den;
    dv = -den * den * (1 + latb) * den;
    g = d * v;
    dg = R(d);
  }
  const R v2 = v * v;
  const R p = latb * latl * v * v2 / 3 + (latb + latl) * v2 / 2 + v;
  const R dp = latb * latl * v2 + (latb + latl) * v + 1;
  R Fb, dFb, Fl, dFl;
  v2p23::spreadIntegral(latb, latl, v, Fb, dFb);
  v2p23::spreadIntegral(latl, latb, v, Fl, dFl);
  v2p22::detail::spreading<R> s;
  s.f_C = k * (g * p - Fb + Fl);
  const R df = k * (g * dp + dg * p - dFb + dFl);
  const R dvi = dv * du;
  s.df_Ci = df * dvi;
  if (!compatible) {
    s.g_C = s.f_C;
    s.dg_Ci = s.df_Ci;
    return s;
  }
  R Tb, dTb, Tl, dTl;
  v2p23::transitIntegral(latb, v, Tb, dTb);
  v2p23::transitIntegral(latl, v, Tl, dTl);
  s.g_C = k * (Tb - Tl);
  s.dg_Ci = s.g_C * (dTb - dTl) * dvi;
  return s;
}

// The spreading factors of v2.24 at the injection width w (a_ck = ick / itf): along the length
// (latb <= latl) the forms of v2.22.
struct spreadingV2p24 {
  template <class R>
  v2p22::detail::spreading<R> operator()(const injectionWidth<R>& w, const R& a_ck, const R& itf,
                                         const minorityParameters& p) const {
    (void)a_ck;
    const bool compatible = compatibilityForm(p.flcomp);
    const R u = 1 - w.w_hc;
    const R du = (u - 1) * (1 - w.i_ex) / (w.s_hc * itf);
    if (p.latb > p.latl) return spreadWider(p.latb, p.latl, compatible, u, du);
    return v2p22::detail::spreadLonger(p.latb, compatible, u, du);
  }
};

// The v2.24 forward minority charge as the transfer core takes it.
using forwardV2p24 = v2p22::forwardBy<spreadingV2p24>;

} // namespace tevo::hicum::v2p24

#endif
