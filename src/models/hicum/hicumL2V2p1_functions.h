// The pieces of HICUM level 2 version 2.1 that no later version takes over, each on any number
// type: the smoothed lower bound of the temperature mapping, the junction charge with its
// logistic forward limit, the choice between it and the punch-through charge, the critical
// current, the high-current minority charge with lateral spreading, the tunnelling current and
// the internal base resistance with its current crowding. Units: volts, farads, coulombs,
// amperes, seconds, ohms.
#ifndef TEVO_MODELS_HICUM_HICUML2V2P1_FUNCTIONS_H
#define TEVO_MODELS_HICUM_HICUML2V2P1_FUNCTIONS_H

#include <cmath>

#include "models/hicum/hicumL2_functions.h"

namespace tevo::hicum::v2p1 {

// u bounded smoothly from below by u0: u0 + VT ln(1 + exp((u - u0) / VT)), and u itself from an
// argument of 11 on (a step of about 1.67e-5 VT there).
template <class R> R softFloor(const R& u, const R& u0, const R& VT) {
  using std::exp;
  using std::log;
  R a = (u - u0) / VT;
  if (a < 11) return u0 + VT * log(1 + exp(a));
  return u;
}

// The depletion charge whose capacitance is limited at aj c0 in forward bias (the junction
// voltage smoothed towards vf = vd (1 - aj^(-1/z)) by a logistic step); C = dQ/dV.
template <class R, class A>
chargeAndCapacitance<R> depletionCharge(const R& c0, const R& vd, double z, const A& aj,
                                        const R& V, const R& VT) {
  using std::exp;
  using std::log;
  if (!(c0 > 0)) return {R(0.0), R(0.0)};
  R vf = vd * (1 - exp(-log(aj) / z));
  R cmax = aj * c0;
  R x = (vf - V) / VT, s(1.0), v = V;
  if (x < 80) {
    R e = exp(x);
    v = vf - VT * log(1 + e);
    s = e / (1 + e);
  }
  R l = log(1 - v / vd);
  R C = c0 * exp(-z * l) * s + cmax * (1 - s);
  R Q = vd * gradedPart(c0, z, l) + cmax * (V - v);
  return {Q, C};
}

// A junction with a punch-through voltage: the punch-through charge below vpt = 100, the
// limited one with aj = 2.4 from there on.
template <class R>
chargeAndCapacitance<R> junctionCharge(const R& c0, const R& vd, double z, double vpt,
                                       const R& V, const R& VT) {
  if (vpt < 100) return depletionChargePt(c0, vd, z, vpt, V, VT);
  return depletionCharge(c0, vd, z, 2.4, V, VT);
}

// The critical current at V(ci, ei) = Vciei (vces, vlim at the device temperature, grci0 the
// inverse of rci0 there, ovpt = 1 / vpt or 0).
template <class R>
R criticalCurrent(const R& Vciei, const R& vces, const R& VT, const R& vlim, const R& grci0,
                  double ovpt) {
  using std::exp;
  using std::log;
  using std::sqrt;
  R vc = Vciei - vces;
  R vceff = vc / VT < 30 ? VT * (1 + log(1 + exp(vc / VT - 1))) : vc;
  R r = vceff / vlim;
  R ick0 = vceff * grci0 / sqrt(1 + r * r);
  R xpt = (vceff - vlim) * ovpt;
  return ick0 * (1 + 0.5 * (xpt + sqrt(xpt * xpt + 0.001)));
}

// The parameters of the high-current minority charge.
struct highCurrentParameters {
  double gtfe, fthc, alhc, latb, latl, hfe, hfc;
};

namespace detail {

// The collector factors with lateral spreading: fc for the stored charge, fch for the hole
// charge and its slope sfch by the current, from the collector width wc, its slope dwc.
template <class R> struct collectorFactors {
  R fc, fch, sfch;
};

template <class R>
collectorFactors<R> spreadWider(double latb, double latl, const R& wc, const R& dwc) {
  using std::exp;
  using std::log;
  double dlat = latb - latl, klat = 2 / dlat;
  R zlat, dzlat, lnr, lnb, lnl;
  if (latb > 0.01) {
    double lr = std::log((1 + latb) / (1 + latl));
    R ez = exp((wc - 1) * lr);
    R gz = 1 / (latl - ez * latb);
    zlat = (ez - 1) * gz;
    dzlat = -dlat * ez * lr * gz * gz;
    lnr = log((1 + latb * zlat) / (1 + latl * zlat));
    lnb = log(1 + latb * zlat);
    lnl = log(1 + latl * zlat);
  } else {
    R gz = 1 / (1 - (1 - wc) * latb);
    zlat = (1 - wc) * gz;
    dzlat = -(gz * gz);
    lnr = dlat * zlat;
    lnb = latb * zlat;
    lnl = latl * zlat;
  }
  R z2 = zlat * zlat;
  R p3 = latb * latl * z2 * zlat / 3 + (latb + latl) * z2 / 2 + zlat;
  auto g = [&](double m, double n, const R& L) {
    R K = m * zlat;
    if (K > 1e-6) {
      R u = 1 + K;
      R ta = 0.25 * (u * u * (2 * L - 1) + 1);
      R tc = (u * u * u * (3 * L - 1) + 1) / 9;
      return ((1 - n / m) * ta + (n / m) * tc) / m;
    }
    R ta = 3 + K - 0.5 * K * K + K * K * K;
    R tc = -2 * K + 1.5 * K * K + 2 * K * K * K * K / 3;
    return (m * ta + n * tc) * z2 / 6;
  };
  R fc = klat * (lnr * p3 - g(latb, latl, lnb) + g(latl, latb, lnl));
  // the hole-charge terms and their slopes
  R hb, dhb, hl, dhl;
  auto h = [&](double m, const R& L, R& term, R& slope) {
    R K = m * zlat;
    if (K > 1e-6) {
      term = (K - L) / m;
      slope = K / (1 + K);
    } else {
      term = 0.5 * K * zlat;
      slope = K;
    }
  };
  h(latb, lnb, hb, dhb);
  h(latl, lnl, hl, dhl);
  R fch = klat * (hb - hl);
  R sfch = fch * (dhb - dhl) * dzlat * dwc;
  return {fc, fch, sfch};
}

template <class R>
collectorFactors<R> spreadLonger(double latb, const R& wc, const R& dwc) {
  using std::log;
  R zlat, dzlat;
  if (latb > 0.01) {
    R gz = 1 / (1 + wc * latb);
    zlat = (1 - wc) * gz;
    dzlat = -(1 + latb) * gz * gz;
  } else {
    zlat = 1 - wc - wc * latb;
    dzlat = R(-(1 + latb));
  }
  R uz = latb * zlat, eu = 1 + uz;
  R fc = zlat * zlat * (1 + uz / 3) / eu;
  if (uz > 0.001) {
    R fch = 2 * (eu * log(eu) - uz) / (latb * latb * eu);
    R sfch = 2 * zlat / (eu * eu) * dzlat * dwc;
    return {fc, fch, sfch};
  }
  R fch = zlat * zlat * (1 - uz / 3) / eu;
  R sfch = 2 * zlat * (1 - uz * uz / 3) / (eu * eu) * dzlat * dwc;
  return {fc, fch, sfch};
}

} // namespace detail

// The forward minority charge at the forward transfer current itf (ick the critical current,
// tauf0 the low-current transit time, tef0 and thcs at the device temperature): the neutral
// emitter, the widened base and the collector with or without lateral spreading. The stored
// qmf weighs every part by 1; qmfh and its slope taufh weigh the emitter by hfe and the
// collector by hfc.
template <class R>
minorityCharge<R> highCurrentCharge(const R& itf, const R& ick, const R& tauf0, const R& tef0,
                                    const R& thcs, const highCurrentParameters& p) {
  using std::exp;
  using std::log;
  using std::sqrt;
  R qmf = tauf0 * itf;
  if (itf < 1e-6 * ick) return {qmf, qmf, tauf0};
  // emitter
  R aick = ick / itf;
  R dtaue = tef0 * exp(-p.gtfe * log(aick));
  R dqme = dtaue * itf / (1 + p.gtfe);
  // base
  R tbs = (1 - p.fthc) * thcs;
  R xw = 1 - aick;
  R sw = sqrt(xw * xw + p.alhc);
  R wi = (xw + sw) / (1 + std::sqrt(1 + p.alhc));
  R wi2 = wi * wi;
  R dqmb = tbs * itf * wi2;
  R awi = wi2 * (1 + 2 * aick / sw);
  R dtaub = tbs * awi;
  // collector
  R tcs = p.fthc * thcs;
  R dqmc, dqmch, dtauch;
  if (p.latb <= 0 && p.latl <= 0) {
    dqmc = tcs * itf * wi2;
    dqmch = dqmc;
    dtauch = tcs * awi;
  } else {
    R wc = 1 - wi;
    R dwc = (wc - 1) * (1 - xw) / (sw * itf);
    detail::collectorFactors<R> f = p.latb > p.latl ? detail::spreadWider(p.latb, p.latl, wc, dwc)
                                                    : detail::spreadLonger(p.latb, wc, dwc);
    dqmc = tcs * itf * f.fc;
    dqmch = tcs * itf * f.fch;
    dtauch = tcs * (f.fch + itf * f.sfch);
  }
  qmf = qmf + dqmb;
  R qmfh = qmf + p.hfe * dqme + p.hfc * dqmch;
  R taufh = (tauf0 + dtaub) + p.hfe * dtaue + p.hfc * dtauch;
  qmf = qmf + dqme + dqmc;
  return {qmf, qmfh, taufh};
}

// The base-emitter tunnelling current at a reverse V(bp, ei) = Vbpei < 0 (ibets and vdep at the
// device temperature, cjep and cjep0 the peripheral capacitances).
template <class R>
R tunnellingCurrent(const R& ibets, const R& vdep, double zep, double abet, const R& cjep,
                    const R& cjep0, const R& Vbpei) {
  using std::exp;
  using std::log;
  R ftun = exp((1 - 1 / zep) * log(cjep / cjep0));
  return ibets * (-Vbpei / vdep) * ftun * exp(-abet / ftun);
}

// The parameters of the internal base resistance.
struct baseResistanceParameters {
  double fdqr0, fqi, fgeo;
};

// The internal base resistance (rbi0 > 0 and qp0 at the device temperature), modulated by the
// charges qjei and qmf, crowded by the internal base-emitter current ijbei, and corrected for
// the peripheral share of the charge, (qjei + fqi qmf) / (qjei + qmf), bridged across its pole
// at qjei = -qmf (peripheralFactor).
template <class R>
R internalBaseResistance(const R& rbi0, const R& qp0, const R& qjei, const R& qmf,
                         const R& ijbei, const R& VT, const baseResistanceParameters& p) {
  using std::log;
  R fqr = (1 + p.fdqr0) * qp0;
  R qz = qjei + qmf;
  R fperi(1.0);
  if (qmf > 0) fperi = peripheralFactor(qjei, qmf, p.fqi);
  R rbi = rbi0 * fqr / (fqr + qz);
  if (ijbei >= 1e-20) {
    R xcrowd = rbi * ijbei * p.fgeo / VT;
    if (xcrowd >= 0.02)
      rbi = rbi * log(1 + xcrowd) / xcrowd;
    else if (xcrowd >= 0.001)
      rbi = rbi * (1 - 0.5 * xcrowd);
  }
  return rbi * fperi;
}

} // namespace tevo::hicum::v2p1

#endif
