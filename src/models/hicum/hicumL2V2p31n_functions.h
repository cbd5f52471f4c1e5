// The pieces of HICUM level 2 that version 2.31n has of its own, on any number type (double or a
// dual): the temperature mapping with its bias-weight, transit-time weight and thermal-resistance
// terms, the bias-dependent weight of the emitter depletion charge in the hole charge, the
// critical current with its smoothing exponent delck, the forward minority charge with the
// barrier charge and the transfer core around it. The junction charges, the hole-charge
// iteration, the base resistance and tunnelling are v2.24's, the spreading factors v2.23's. Units: volts,
// farads, coulombs, amperes, seconds, kelvin.
#ifndef TEVO_MODELS_HICUM_HICUML2V2P31N_FUNCTIONS_H
#define TEVO_MODELS_HICUM_HICUML2V2P31N_FUNCTIONS_H

#include <cmath>

#include "models/hicum/hicumL2V2p22_functions.h"
#include "models/hicum/hicumL2V2p23_functions.h"
#include "models/hicum/hicumL2V2p24_functions.h"
#include "models/hicum/hicumL2_functions.h"
#include "models/hicum/hicum_functions.h"

namespace tevo::hicum::v2p31n {

// The mapping of v2.24 and what v2.31n adds to it.
template <class R> struct mapped {
  mappedTemperature<R> base;
  R hjei, ahjei, hf0, hfe, hfc, rth;
};

// The one temperature mapping of v2.31n, at set-up on doubles and with self-heating on a dual
// by V(t): v2.24's, with the recombination currents and tef0 of flcomp >= 2.3 in their own forms.
template <class R, class M>
mapped<R> mapTemperature(const M& m, double Temp, double Vt, bool heated, bool tunnelling) {
  using std::exp;
  using std::log;
  mapped<R> y;
  y.base = hicum::mapTemperature<R>(m, Temp, Vt, heated, tunnelling);
  mappedTemperature<R>& x = y.base;
  const R VT = x.VT, qtt0 = x.Tdev / x.Tnom, lnq = log(qtt0), dT = x.Tdev - x.Tnom;
  const R q1 = qtt0 - 1;
  if (m.flcomp >= 2.3) {
    const double mg = 3 - m.f1vg * qe / kB, vgbe0 = (m.vgb + m.vge) * 0.5;
    x.ireis = m.ireis * exp(mg / m.mrei * lnq + vgbe0 / (m.mrei * VT) * q1);
    x.ireps = m.ireps * exp(mg / m.mrep * lnq + vgbe0 / (m.mrep * VT) * q1);
    x.tef0 = R(m.tef0);
    y.hfe = m.hfe * exp((m.vgb - m.vge) / VT * q1);
    y.hfc = m.hfc * exp((m.vgb - m.vgc) / VT * q1);
  } else {
    y.hfe = R(m.hfe);
    y.hfc = R(m.hfc);
  }
  y.ahjei = m.ahjei * exp(m.zetahjei * lnq);
  y.hjei = m.hjei * exp(m.dvgbe / VT * (exp(m.zetavgbe * lnq) - 1));
  y.hf0 = m.hf0 * exp(m.dvgbe / VT * q1);
  y.rth = m.rth * exp(m.zetarth * lnq) * (1 + m.alrth * dT);
  return y;
}

// That mapping for setUpMapping.
struct mapping {
  template <class R> using type = mapped<R>;
  template <class R, class M>
  static type<R> map(const M& m, double Temp, double Vt, bool heated, bool tunnelling) {
    return v2p31n::mapTemperature<R>(m, Temp, Vt, heated, tunnelling);
  }
};

// A mapping formed on doubles as duals with zero slopes.
inline mapped<T1> withoutSlopes(const mapped<double>& d) {
  return {hicum::withoutSlopes(d.base), T1(d.hjei), T1(d.ahjei), T1(d.hf0),
          T1(d.hfe),                     T1(d.hfc),  T1(d.rth)};
}

// The weight of qjei in the hole charge at V(bi, ei) = V: hjei itself without ahjei; otherwise
// with the junction voltage held smoothly between VT and vdei_t. Far enough in forward bias the
// smoothing lets vj pass vdei_t: the graded term has no value there and takes 0.
template <class R>
R hjeiBias(double hjei, double ahjei, double rhjei, double zei, const R& hjei_t, const R& ahjei_t,
           const R& vdei_t, const R& V, const R& VT) {
  using std::exp;
  using std::log;
  using std::sqrt;
  if (ahjei == 0) return R(hjei);
  const R x1 = (vdei_t - V) / (rhjei * VT);
  const R vx = vdei_t - rhjei * VT * (x1 + sqrt(x1 * x1 + smoothing)) / 2;
  const R x2 = (vx - VT) / VT;
  const R vj = VT * (1 + (x2 + sqrt(x2 * x2 + smoothing)) / 2);
  const R r = 1 - vj / vdei_t;
  const R a = r > 0 ? ahjei_t * (1 - exp(zei * log(r))) : ahjei_t;
  return hjei_t * (exp(a) - 1) / a;
}

// The low-injection hole charge qp0 + hjeiBias qjei + hjci qjci, held smoothly above 0.05 qp0.
template <class R>
R lowInjectionHoleCharge(const R& qp0, const R& hjeiBias, const R& qjei, double hjci,
                         const R& qjci) {
  using std::sqrt;
  const R q = qp0 + hjeiBias * qjei + hjci * qjci;
  const R b = 0.05 * qp0;
  const R a = q / b - 1;
  return b * (1 + (a + sqrt(a * a + smoothing)) / 2);
}

// V(ci, ei) - vces held smoothly above VT.
template <class R> R effectiveVce(const R& Vciei, const R& vces, const R& VT) {
  using std::sqrt;
  const R u = (Vciei - vces) / VT - 1;
  return VT * (1 + (u + sqrt(u * u + smoothing)) / 2);
}

// The critical current at V(ci, ei): the ohmic current of rci0 limited at vlim with the
// sharpness delck, raised beyond punch-through at vpt.
template <class R>
R criticalCurrent(const R& Vciei, const R& vces, const R& VT, const R& vlim, const R& rci0,
                  double delck, double vpt) {
  using std::exp;
  using std::log;
  using std::sqrt;
  const R vceff = effectiveVce(Vciei, vces, VT);
  const R p = exp(delck * log(vceff / vlim));
  const R w = exp(log(1 + p) / delck);
  const R y = (vceff - vlim) / vpt;
  return vceff / rci0 / w * (1 + (y + sqrt(y * y + 0.001)) / 2);
}

// The parameters of the forward minority charge.
struct forwardParameters {
  double gtfe, ahc, fthc, latb, latl, flcomp, icbar, vcbar, acbar;
};
// Its values at the device temperature.
template <class R> struct forwardTemperature {
  R tef0, thcs, hf0, hfe, hfc, VT;
};
// The plain charge qFwd with its transit time Tf, and the charge qFwdW that the hole charge
// weights, with its transit time tFwdW (transit times: slopes by itf).
template <class R> struct forwardCharge {
  R qFwd, Tf, qFwdW, tFwdW;
};

// The barrier voltage vBar at itf and its slope dvBar by itf (0 without icbar, or where the
// smoothed excess yBar is 0 or so small that vBar is 0).
template <class R> void barrierVoltage(const R& itf, const R& ick, const forwardParameters& p,
                                       R& vBar, R& dvBar) {
  using std::exp;
  using std::sqrt;
  vBar = R(0.0);
  dvBar = R(0.0);
  if (p.icbar < 1e-10) return;
  R xBar = (itf - ick) / p.icbar;
  if (xBar < -1e10) xBar = R(-1e10);
  const R sBar = sqrt(xBar * xBar + p.acbar);
  const R yBar = (xBar + sBar) / 2;
  // where exp(-1 / yBar) underflows (yBar = 0 among them) its slopes would be 0 times infinity
  if (!(std::exp(-1 / autodiff::valueOf(yBar)) > 0)) return;
  vBar = p.vcbar * exp(-1 / yBar);
  dvBar = vBar / (yBar * yBar) * yBar / (sBar * p.icbar);
}

// The forward minority charge at itf (ick, tf0 at this bias). qbf, the base share of the
// excess charge with the barrier charge, is written only past the low-current exit.
template <class R>
forwardCharge<R> forwardMinorityCharge(const R& itf, const R& ick, const R& tf0, R& qbf,
                                       const forwardTemperature<R>& t,
                                       const forwardParameters& p) {
  using std::exp;
  using std::log;
  const R q0 = tf0 * itf;
  if (itf < 1e-6 * ick) return {q0, tf0, q0, tf0};
  const R itfRatio = itf / ick;
  const R tEmit = t.tef0 * exp(p.gtfe * log(itfRatio));
  const R qEmit = tEmit * itf / (1 + p.gtfe);
  R vBar, dvBar;
  barrierVoltage(itf, ick, p, vBar, dvBar);
  const R eV = exp(vBar / t.VT);
  const R thcsB = (1 - p.fthc) * t.thcs;
  const R qBar = thcsB * itf * (eV - 1);
  const R tBar = qBar / itf + thcsB * itf * eV * dvBar / t.VT;
  const R a_ck = ick / itf;
  const injectionWidth<R> w = injectionWidthAt(a_ck, p.ahc);
  const R eBar = exp((vBar - p.vcbar) / t.VT);
  const R w2 = w.w_hc * w.w_hc;
  const R qHc = t.thcs * itf * w2 * eBar;
  const R tHc = qHc * ((1 + 2 / (itfRatio * w.s_hc)) / itf + dvBar / t.VT);
  // the collector share, laterally spread where latb or latl asks for it: v2.23's factors, whose
  // slopes are those of the factors (v2.24 keeps two slopes of its own)
  R fLat = w2, dfLat = 2 * w2 * ick / (w.s_hc * itf * itf), fSel = fLat, dfSel = dfLat;
  if (p.latb > 0 || p.latl > 0) {
    const v2p22::minorityParameters mp{p.gtfe, p.ahc, p.fthc, 1, 1, p.latb, p.latl, p.flcomp};
    const v2p22::detail::spreading<R> s = v2p23::spreadingV2p23{}(w, a_ck, itf, mp);
    fLat = s.f_C;
    dfLat = s.df_Ci;
    fSel = s.g_C;
    dfSel = s.dg_Ci;
  }
  const R thcsC = p.fthc * t.thcs;
  const R qColRef = thcsC * itf * fLat * eBar;
  const R tColRef = thcsC * eBar * (fLat + itf * dfLat) + qColRef * dvBar / t.VT;
  const R qCol = thcsC * itf * fSel * eBar;
  const R tCol = thcsC * eBar * (fSel + itf * dfSel) + qCol * dvBar / t.VT;
  qbf = qBar + (1 - p.fthc) * qHc;
  const R tb = tBar + (1 - p.fthc) * tHc;
  return {q0 + qbf + qEmit + qColRef, tf0 + tb + tEmit + tColRef,
          t.hf0 * q0 + qbf + t.hfe * qEmit + t.hfc * qCol,
          t.hf0 * tf0 + tb + t.hfe * tEmit + t.hfc * tCol};
}

// What the transfer core leaves: the final currents and charges, the low-current transit time,
// the critical current and the low-injection hole charge.
template <class R> struct coreResult {
  R itf, itr, qFwd, Tf, qr, qbf, tf0, ick, qp0Bias;
  bool iterated;
  int passes;
};

// The transfer current with the hole-charge iteration of a v2.31n model m at its mapping x,
// from the internal junction charges, the weight hjeiB of qjei and the base-collector
// capacitance cjciNoPt of the transit time.
template <class R, class M>
coreResult<R> transferCore(const M& m, const mapped<T1>& y, const R& Vbiei, const R& Vbici,
                           const R& Vciei, const R& qjei, const R& qjci, const R& cjciNoPt,
                           const R& hjeiB) {
  using std::sqrt;
  const mappedTemperature<T1>& x = y.base;
  const R VT = coreLift<R>(x.VT), c10t = coreLift<R>(x.c10);
  const R i0f = c10t * limexp(Vbiei / (m.mcf * VT));
  const R i0r = c10t * limexp(Vbici / VT);
  const R qp0Bias = lowInjectionHoleCharge(coreLift<R>(x.qp0), hjeiB, qjei, m.hjci, qjci);
  const R cjciRatio = cjciNoPt > 0 ? coreLift<R>(x.cjci0) / cjciNoPt : R(1.0);
  const R tf0 = coreLift<R>(x.t0) + m.dt0h * (cjciRatio - 1) + m.tbvl * (1 / cjciRatio - 1);
  const R ick = criticalCurrent(Vciei, coreLift<R>(x.vces), VT, coreLift<R>(x.vlim),
                                coreLift<R>(x.rci0), m.delck, m.vpt);
  R qpInit = qp0Bias;
  if (tf0 > 0 || m.tr > 0) {
    const R A = qp0Bias / 2;
    const R root = A * A + tf0 * i0f + m.tr * i0r;
    qpInit = A + (root > 0 ? sqrt(root) : R(0.0));
  }
  const forwardParameters fp{m.gtfe,   m.ahc,   m.fthc,  m.latb, m.latl,
                             m.flcomp, m.icbar, m.vcbar, m.acbar};
  const forwardTemperature<R> ft{coreLift<R>(x.tef0), coreLift<R>(x.thcs), coreLift<R>(y.hf0),
                                 coreLift<R>(y.hfe),  coreLift<R>(y.hfc),  VT};
  const double ichInv = m.ich != 0 ? 1 / m.ich : 0;
  // reset once: a low-current run keeps what an earlier run of this evaluation left
  R qbf(0.0), Tf = tf0;
  auto minority = [&](const R& itf) {
    const forwardCharge<R> f = forwardMinorityCharge(itf, ick, tf0, qbf, ft, fp);
    Tf = f.Tf;
    return minorityCharge<R>{f.qFwd, f.qFwdW, f.tFwdW};
  };
  const holeChargeSolution<R> h =
      solveHoleCharge(i0f, i0r, ichInv, m.tr, qp0Bias, tf0, qpInit, minority);
  return {h.itf, h.itr, h.qmf, Tf, h.qmr, qbf, tf0, ick, qp0Bias, h.iterated, h.passes};
}

} // namespace tevo::hicum::v2p31n

#endif
