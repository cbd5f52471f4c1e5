// The pieces of HICUM level 2 that version 2.23 has of its own, on any number type (double, a
// dual or a second-order dual): the lateral spreading factors of the collector minority charge,
// whose integrals carry their own series forms and whose charge-balance factor keeps the factor
// 2 / (latb - latl) in its slope (the rest of the minority charge is v2.22's), and the transfer
// core around a version's minority charge, which v2.24 shares.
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

// What the transfer core leaves: the final currents and charges, the base charge qhcb and the
// transit time of the last run of the minority charge.
template <class R> struct coreResult {
  R itf, itr, qdf, qr, Tf;
  C4 qhcb;
  bool iterated;
  int passes;
};

// The transfer current with the hole-charge iteration and the minority charges of a model m of
// v2.22 on at its mapping x, from the internal junction charges and the capacitance cjcv of the
// transit time; forward(itf, ick, tef0, thcs, Q_f, T_f, Q_bf, p) is the version's forward
// minority charge.
template <class R, class M, class Forward>
coreResult<R> transferCore(const M& m, const mappedTemperature<T1>& x, const R& Vbiei,
                           const R& Vbici, const R& Vciei, const R& qjei, const R& qjci,
                           const R& cjcv, Forward forward) {
  using v2p22::criticalCurrent;
  using v2p22::zeroBiasHoleCharge;
  const R VT = coreLift<R>(x.VT), c10t = coreLift<R>(x.c10);
  const R itfnum = c10t * limexp(Vbiei / (m.mcf * VT));
  const R itrnum = c10t * limexp(Vbici / VT);
  const R q0 = zeroBiasHoleCharge(coreLift<R>(x.qp0), m.hjei, qjei, m.hjci, qjci);
  const R cjratio = cjcv > 0 ? coreLift<R>(x.cjci0) / cjcv : R(1.0);
  const R tf0 = coreLift<R>(x.t0) + m.dt0h * (cjratio - 1) + m.tbvl * (1 / cjratio - 1);
  const double vptInv = m.vpt != 0 ? 1 / m.vpt : 0, ichInv = m.ich != 0 ? 1 / m.ich : 0;
  const R ick = criticalCurrent(Vciei, coreLift<R>(x.vces), VT, coreLift<R>(x.vlim),
                                1 / coreLift<R>(x.rci0), vptInv);
  R qpt = q0;
  if (tf0 > 0 || m.tr > 0) {
    const R a = 0.5 * q0;
    const R root = a * a + tf0 * itfnum + m.tr * itrnum;
    qpt = a + (root > 0 ? sqrt(root) : R(0.0));
  }
  const minorityParameters mp{m.gtfe, m.ahc, m.fthc, m.hfe, m.hfc, m.latb, m.latl, m.flcomp};
  const R tef0t = coreLift<R>(x.tef0), thcst = coreLift<R>(x.thcs);
  // reset once: a low-current run keeps what an earlier run of this evaluation left
  R qhcb(0.0), Tf = tf0;
  auto minority = [&](const R& itf) {
    v2p22::forwardCharge<R> f = forward(itf, ick, tef0t, thcst, R(tf0 * itf), tf0, qhcb, mp);
    Tf = f.T_f;
    return minorityCharge<R>{f.Q_f, f.Q_fT, f.T_fT};
  };
  const holeChargeSolution<R> h = solveHoleCharge(itfnum, itrnum, ichInv, m.tr, q0, tf0, qpt,
                                                  minority);
  return {h.itf, h.itr, h.qmf, h.qmr, Tf, firstOrderOf(qhcb), h.iterated, h.passes};
}

// The v2.23 forward minority charge as transferCore takes it.
using forwardV2p23 = v2p22::forwardBy<spreadingV2p23>;

} // namespace tevo::hicum::v2p23

#endif
