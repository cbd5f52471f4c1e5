// The pieces of HICUM level 2 that version 2.23 has of its own, on any number type (double, a
// dual or a second-order dual): the lateral spreading factors of the collector minority charge,
// whose integrals carry their own series forms and whose charge-balance factor keeps the factor
// 2 / (latb - latl) in its slope. The rest of the minority charge is v2.22's.
#ifndef TEVO_MODELS_HICUM_HICUML2V2P23_FUNCTIONS_H
#define TEVO_MODELS_HICUM_HICUML2V2P23_FUNCTIONS_H

#include <cmath>

#include "models/hicum/hicumL2V2p22_functions.h"

namespace tevo::hicum::v2p23 {

using v2p22::minorityParameters;

// The integral from 0 to v of (1 + zb t)(1 + zl t) ln(1 + zb t) dt and its slope by v; a series
// from zb v = 1e-6 down, which also serves zb = 0.
template <class R> void spreadIntegral(double zb, double zl, const R& v, R& F, R& dF) {
  using std::log;
  const R z = zb * v;
  const R lz = log(1 + z);
  if (z > 1e-6) {
    const R x1 = 1 + z;
    const R a2 = 0.25 * (x1 * x1 * (2 * lz - 1) + 1);
    const R a3 = (x1 * x1 * x1 * (3 * lz - 1) + 1) / 9;
    const double r = zl / zb;
    F = ((1 - r) * a2 + r * a3) / zb;
    dF = ((1 - r) * x1 + r * (x1 * x1)) * lz;
    return;
  }
  const R z2 = z * z, z3 = z2 * z;
  const R a2 = 3 + z - 0.25 * z2 + 0.1 * z3;
  const R a3 = 2 * z + 0.75 * z2 - 0.2 * z3;
  F = (zb * a2 + zl * a3) * (v * v) / 6;
  dF = (1 + zl * v) * (1 + z) * lz;
}

// The integral from 0 to v of zb t / (1 + zb t) dt and its slope by v, with a series below
// zb v = 1e-6.
template <class R> void transitIntegral(double zb, const R& v, R& F, R& dF) {
  using std::log;
  const R z = zb * v;
  const R lz = log(1 + z);
  if (z > 1e-6) {
    F = (z - lz) / zb;
    dF = z / (1 + z);
    return;
  }
  F = 0.5 * z * v;
  dF = z;
}

// Spreading wider at the base side (latb > latl): the factor of the charge f_C and that of the
// charge balance g_C, with their slopes by v; u = 1 - w.
template <class R>
v2p22::detail::spreading<R> spreadWider(double latb, double latl, bool compatible,
                                        const injectionWidth<R>& w, const R& du) {
  using std::exp;
  using std::log;
  const double d = latb - latl, k = 2 / d;
  const R u = 1 - w.w_hc;
  R v, dv, g, dg;
  if (latb > 0.01) {
    const double L = std::log((1 + latb) / (1 + latl));
    const R e = exp(-w.w_hc * L);
    const R den = latl - e * latb;
    v = (e - 1) / den;
    dv = -d * e * L / (den * den);
    const R ub = 1 + latb * v, ul = 1 + latl * v;
    g = log(ub / ul);
    dg = latb / ub - latl / ul;
  } else {
    const R den = 1 + u * latb;
    v = (1 - u) / den;
    dv = -(1 + latb) / (den * den);
    g = d * v;
    dg = R(d);
  }
  const R v2 = v * v;
  const R p = latb * latl * (v2 * v) / 3 + (latb + latl) * v2 / 2 + v;
  const R dp = latb * latl * v2 + (latb + latl) * v + 1;
  R Fb, dFb, Fl, dFl;
  spreadIntegral(latb, latl, v, Fb, dFb);
  spreadIntegral(latl, latb, v, Fl, dFl);
  v2p22::detail::spreading<R> s;
  s.f_C = k * (g * p - Fb + Fl);
  const R df = k * (g * dp + dg * p - dFb + dFl);
  s.df_Ci = df * dv * du;
  if (!compatible) {
    s.g_C = s.f_C;
    s.dg_Ci = s.df_Ci;
    return s;
  }
  R Tb, dTb, Tl, dTl;
  transitIntegral(latb, v, Tb, dTb);
  transitIntegral(latl, v, Tl, dTl);
  s.g_C = k * (Tb - Tl);
  s.dg_Ci = k * (dTb - dTl) * dv * du;
  return s;
}

// The spreading factors of v2.23 at the injection width w (a_ck = ick / itf): along the length
// (latb <= latl, or either not a number) the forms of v2.22.
struct spreadingV2p23 {
  template <class R>
  v2p22::detail::spreading<R> operator()(const injectionWidth<R>& w, const R& a_ck, const R& itf,
                                         const minorityParameters& p) const {
    const bool compatible = compatibilityForm(p.flcomp);
    const R du = -w.w_hc * a_ck / (w.s_hc * itf);
    if (p.latb > p.latl) return spreadWider(p.latb, p.latl, compatible, w, du);
    return v2p22::detail::spreadLonger(p.latb, compatible, R(1 - w.w_hc), du);
  }
};

// The v2.23 forward minority charge (see v2p22::forwardMinorityChargeWith).
template <class R>
v2p22::forwardCharge<R> forwardMinorityCharge(const R& itf, const R& ick, const R& tef0,
                                              const R& thcs, const R& Q_f, const R& T_f, R& Q_bf,
                                              const minorityParameters& p) {
  return v2p22::forwardMinorityChargeWith(itf, ick, tef0, thcs, Q_f, T_f, Q_bf, p,
                                          spreadingV2p23{});
}

} // namespace tevo::hicum::v2p23

#endif
