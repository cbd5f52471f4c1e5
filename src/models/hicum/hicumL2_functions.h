// Functions shared by the HICUM level 2 versions, each on any number type (double or a dual):
// the depletion charge with punch-through and its closed-form capacitance, the solution of the
// hole charge by a bounded Newton iteration over a version's minority-charge function, the
// two-branch avalanche factor, the two temperature sets that flcomp chooses, the splits of the
// parasitic capacitances and the emitter, injection-width and base parts of the forward minority
// charge. Units: volts, farads, coulombs, amperes, seconds.
#ifndef TEVO_MODELS_HICUM_HICUML2_FUNCTIONS_H
#define TEVO_MODELS_HICUM_HICUML2_FUNCTIONS_H

#include <cmath>

#include "models/frame/dual.h"

namespace tevo::hicum {

// A junction's charge Q and the capacitance C formed beside it. C is a result of its own: a
// Jacobian always comes from the derivatives of Q.
template <class R> struct chargeAndCapacitance {
  R Q, C;
};

// c0 (1 - exp((1 - z) l)) / (1 - z), the graded part of a depletion charge over vd, with
// l = ln(1 - v / vd); at z = 1 its limit -c0 l.
template <class R> R gradedPart(const R& c0, double z, const R& l) {
  using std::exp;
  if (z == 1) return c0 * -l;
  return c0 * (1 - exp((1 - z) * l)) / (1 - z);
}

// The depletion charge of a junction that reaches through at vpt (zero-bias capacitance c0,
// built-in voltage vd, grading z, junction voltage V, thermal voltage VT), limited in forward
// bias at 2.4 c0. Beyond reach-through it grows with the grading z/4 from the level
// cr = c0 (vpt / vd)^(z/4 - z). C is the closed form of the capacitance, close to but not dQ/dV.
// Needs vpt > vd (the reach-through smoothing voltage 0.1 (vpt - vd) + 4 VT must stay positive).
template <class R>
chargeAndCapacitance<R> depletionChargePt(const R& c0, const R& vd, double z, double vpt,
                                          const R& V, const R& VT) {
  using std::exp;
  using std::log;
  if (!(c0 > 0)) return {R(0.0), R(0.0)};
  const double peak = 2.4;
  double zr = z / 4;
  R vp = vpt - vd;
  R vf = vd * (1 - std::exp(-std::log(peak) / z));
  R cmax = peak * c0;
  R cr = c0 * exp(log(vpt / vd) * (zr - z));
  // forward limit at vf
  R x = (vf - V) / VT, s(1.0), v = V;
  if (x < 80) {
    R e = exp(x);
    s = e / (1 + e);
    v = vf - VT * log(1 + e);
  }
  // reach-through limit at -vp
  R VT2 = 0.1 * vp + 4 * VT;
  R x2 = (v + vp) / VT2, s2(1.0), w = v;
  if (x2 < 80) {
    R e2 = exp(x2);
    s2 = e2 / (1 + e2);
    w = VT2 * log(1 + e2) - vp;
  }
  R l1 = log(1 - v / vd), l2 = log(1 - w / vd);
  R C = c0 * exp(-z * l2) * s * s2 + cr * exp(-zr * l1) * (1 - s2) + cmax * (1 - s);
  R Q = vd * (gradedPart(c0, z, l2) + gradedPart(cr, zr, l1) - gradedPart(cr, zr, l2)) +
        cmax * (V - v);
  return {Q, C};
}

// The avalanche factor of the internal base-collector junction at the voltage vavl across its
// space-charge region (favl and qavl at the device temperature, cjci0 and cjci its zero-bias
// and present capacitances): two branches that meet at vavl = qavl / cjci0. Without qavl both
// voltages qavl / cjci and qavl / cjci0 are 0: their ratio is then cjci0 / cjci, its value for
// every qavl > 0.
template <class R>
R avalancheFactor(const R& favl, const R& qavl, const R& cjci0, const R& cjci, const R& vavl) {
  using std::exp;
  R vqavl(0.0), vqavl0(0.0), ratio;
  if (qavl > 0) {
    vqavl = qavl / cjci;
    vqavl0 = qavl / cjci0;
    ratio = vqavl / vqavl0;
  } else {
    ratio = cjci0 / cjci;
  }
  if (vavl > vqavl0) return favl * exp(-ratio) * (vqavl0 + (1 + ratio) * (vavl - vqavl0));
  return favl * vavl * exp(-vqavl / vavl);
}

// The transfer currents at a hole charge qp: itf1 = i0f / qp, ah = oich itf1 (oich = 1 / ich, or
// 0), itf = itf1 (1 + ah), itr = i0r / qp.
template <class R> struct transferCurrents {
  R itf1, ah, itf, itr;
  transferCurrents(const R& i0f, const R& i0r, double oich, const R& qp)
      : itf1(i0f / qp), ah(oich * itf1), itf(itf1 * (1 + ah)), itr(i0r / qp) {}
};

// A version's forward minority charge at a forward transfer current: the stored charge qmf,
// the charge qmfh weighted for the hole charge and its slope taufh by the current.
template <class R> struct minorityCharge {
  R qmf, qmfh, taufh;
};

// The hole charge and what it yields: the final transfer currents, the forward and reverse
// minority charges, whether the iteration ran and its passes.
template <class R> struct holeChargeSolution {
  R itf, itr, qmf, qmr;
  bool iterated = false;
  int passes = 0;
};

// Solves qp = q0 + qmfh(itf(qp)) + tr itr(qp) from the first estimate qpi (i0f, i0r the transfer
// numerators, tauf0 the low-current transit time, minority(itf) the version's minority charge).
// Where the estimate leaves neither a forward charge above 1e-5 qpi nor a high-current term ah
// above 1e-5, its currents stand. Otherwise a Newton iteration from q0 + sqrt(tauf0 itf qmfh) +
// qmr, each step bounded to 30 % of the hole charge, at most 101 passes, ending at the first step
// below 1e-5 of the hole charge; the results at its last hole charge. Every pass carries the
// derivatives of R. A start whose tauf0 itf qmfh is not positive takes 0 for the root (its slope
// has no value there).
template <class R, class Minority>
holeChargeSolution<R> solveHoleCharge(const R& i0f, const R& i0r, double oich, double tr,
                                      const R& q0, const R& tauf0, const R& qpi,
                                      Minority minority) {
  using autodiff::valueOf;
  using std::fabs;
  using std::sqrt;
  holeChargeSolution<R> out;
  transferCurrents<R> first(i0f, i0r, oich, qpi);
  minorityCharge<R> m = minority(first.itf);
  out.itf = first.itf;
  out.itr = first.itr;
  out.qmf = m.qmf;
  out.qmr = tr * first.itr;
  if (!(m.qmf > 1e-5 * qpi || first.ah > 1e-5)) return out;

  R start = tauf0 * first.itf * m.qmfh;
  R qpt = q0 + (start > 0 ? sqrt(start) : R(0.0)) + out.qmr;
  R dqpt = qpt;
  int nit = 0;
  while (fabs(valueOf(dqpt)) >= 1e-5 * fabs(valueOf(qpt)) && nit <= 100) {
    transferCurrents<R> t(i0f, i0r, oich, qpt);
    m = minority(t.itf);
    R qmr = tr * t.itr;
    R aq = 1 + (m.taufh * t.itf1 * (1 + 2 * t.ah) + qmr) / qpt;
    dqpt = -(qpt - (q0 + m.qmfh + qmr)) / aq;
    R dqlim = fabs(0.3 * qpt);
    if (fabs(valueOf(dqpt)) > valueOf(dqlim)) dqpt = dqpt >= 0 ? dqlim : -dqlim;
    qpt = qpt + dqpt;
    nit++;
  }
  transferCurrents<R> last(i0f, i0r, oich, qpt);
  m = minority(last.itf);
  out.itf = last.itf;
  out.itr = last.itr;
  out.qmf = m.qmf;
  out.qmr = tr * last.itr;
  out.iterated = true;
  out.passes = nit;
  return out;
}

// ---- temperature forms shared from v2.22 on -------------------------------------------------

// Whether flcomp selects the compatibility forms of the temperature scaling and of the collector
// charge: exactly 0 or exactly 2.1 (a flcomp that is not a number selects neither).
inline bool compatibilityForm(double flcomp) { return flcomp == 0 || flcomp == 2.1; }

// The parameters of the temperature set that flcomp chooses; mg, zetabci, zetabcxt, zetasct,
// vgbe0 and avs as the nominal quantities derive them.
struct temperatureSetParameters {
  double flcomp, ibeis, mbei, ireis, mrei, ibeps, mbep, ireps, mrep, mcf, ibcis, mbci, ibcxs,
      mbcx, itss, msf, iscs, msc, qp0, zei, vdei, vlim, alvs, zetaci, tef0, zetabet, zetact, alb,
      vgb, vge, vgc, vgs, mg, zetabci, zetabcxt, zetasct, vgbe0, avs;
};

// The saturation currents, the zero-bias hole charge, the limiting voltage and the emitter
// storage time at the device temperature.
template <class R> struct temperatureSet {
  R ibeis, ireis, ibeps, ireps, ibcis, ibcxs, itss, iscs, qp0, vlim, tef0;
};

// The set of flcomp at the thermal voltage VT, qtt0 = Tdev / Tnom, its logarithm lnq, dT = Tdev -
// Tnom and the mapped built-in voltage vdei_t: the compatibility forms (band gap vgb, mcf and alb)
// for flcomp 0 or 2.1, the zetabet forms otherwise.
template <class R>
temperatureSet<R> scaledByFlcomp(const temperatureSetParameters& p, const R& VT, const R& qtt0,
                                 const R& lnq, const R& dT, const R& vdei_t) {
  using std::exp;
  using std::log;
  using std::sqrt;
  temperatureSet<R> s;
  const R q1 = qtt0 - 1;
  if (!compatibilityForm(p.flcomp)) {
    auto zeta = [&](double is, double z, double vg) { return is * exp(z * lnq + vg / VT * q1); };
    auto half = [&](double is) { return is * exp(p.mg * 0.5 * lnq + p.vgbe0 * 0.5 / VT * q1); };
    s.ibeis = zeta(p.ibeis, p.zetabet, p.vge);
    s.ireis = half(p.ireis);
    s.ibeps = zeta(p.ibeps, p.zetabet, p.vge);
    s.ireps = half(p.ireps);
    s.ibcis = zeta(p.ibcis, p.zetabci, p.vgc);
    s.ibcxs = zeta(p.ibcxs, p.zetabcxt, p.vgc);
    s.itss = zeta(p.itss, p.zetasct, p.vgc);
    s.iscs = zeta(p.iscs, p.zetasct, p.vgs);
    s.qp0 = p.qp0 * (2 - exp(p.zei * log(vdei_t / p.vdei)));
    s.vlim = p.vlim * exp((p.zetaci - p.avs) * lnq);
    const double zetatef = p.zetabet - p.zetact - 0.5, dvg0 = p.vgb - p.vge;
    s.tef0 = p.tef0 * exp(zetatef * lnq - dvg0 / VT * q1);
    return s;
  }
  const R isat = (3 * VT * lnq + p.vgb * q1) / VT;
  auto emitter = [&](double is, double m) { return is * exp(p.mcf * isat / m - p.alb * dT); };
  s.ibeis = emitter(p.ibeis, p.mbei);
  s.ireis = emitter(p.ireis, p.mrei);
  s.ibeps = emitter(p.ibeps, p.mbep);
  s.ireps = emitter(p.ireps, p.mrep);
  s.ibcis = p.ibcis * exp(isat / p.mbci);
  s.ibcxs = p.ibcxs * exp(isat / p.mbcx);
  s.itss = p.itss * exp(isat / p.msf);
  s.iscs = p.iscs * exp(isat / p.msc);
  s.qp0 = p.qp0 * (0.5 * p.zei * (1 - vdei_t / p.vdei) + 1);
  const R a = p.vlim * (1 - p.alvs * dT) * exp(p.zetaci * lnq);
  const R x = (a - VT) / VT;
  s.vlim = x < 11 ? VT + VT * log(exp(x) + 1) : a;
  const R b = p.alb * dT + 1;
  s.tef0 = p.tef0 * qtt0 / ((b + sqrt(b * b + 0.01)) * 0.5);
  return s;
}

// The external base-collector capacitance cjcx0 + cbcpar split by fbcpar: the parasitic and
// depletion parts on the b side (cbcpar1, cjcx01) and on the bp side (cbcpar2, cjcx02).
struct baseCollectorSplit {
  double cbcpar1, cbcpar2, cjcx01, cjcx02;
};
inline baseCollectorSplit splitBaseCollector(double fbcpar, double cjcx0, double cbcpar) {
  double cbcx1 = (1 - fbcpar) * (cjcx0 + cbcpar);
  if (cbcx1 >= cbcpar) return {cbcpar, 0, cbcx1 - cbcpar, cjcx0 - (cbcx1 - cbcpar)};
  return {cbcx1, cbcpar - cbcx1, 0, cjcx0};
}

// The parasitic base-emitter capacitance split by fbepar: cbepar1 on bp-e, cbepar2 on b-e.
struct baseEmitterSplit {
  double cbepar1, cbepar2;
};
inline baseEmitterSplit splitBaseEmitter(double fbepar, double cbepar) {
  double cbepar1 = fbepar * cbepar;
  return {cbepar1, cbepar - cbepar1};
}

// ---- parts of the forward minority charge shared from v2.22 on ------------------------------

// The emitter part at the forward transfer current itf, a_ck = ick / itf: the transit time
// tef0 a_ck^(-gtfe) and the charge it stores.
template <class R> struct emitterCharge {
  R dT_fE, dQ_fE;
};
template <class R>
emitterCharge<R> emitterPart(const R& itf, const R& a_ck, const R& tef0, double gtfe) {
  using std::exp;
  using std::log;
  R dT = tef0 * exp(-gtfe * log(a_ck));
  return {dT, dT * itf / (gtfe + 1)};
}

// The normalised width of the current-induced injection zone at a_ck = ick / itf: the excess
// current i_ex = 1 - a_ck, its smoothing root s_hc and the width w_hc (smoothing constant ahc).
template <class R> struct injectionWidth {
  R i_ex, s_hc, w_hc;
};
template <class R> injectionWidth<R> injectionWidthAt(const R& a_ck, double ahc) {
  using std::sqrt;
  R i_ex = 1 - a_ck;
  R s_hc = sqrt(i_ex * i_ex + ahc);
  return {i_ex, s_hc, (i_ex + s_hc) / (std::sqrt(ahc + 1) + 1)};
}

// The base part stored in the injection zone, thcs_B itf w_hc^2, with g_w, the slope of itf
// w_hc^2 by itf, and the transit time thcs_B g_w.
template <class R> struct baseCharge {
  R dQ_fB, g_w, dT_fB;
};
template <class R>
baseCharge<R> basePart(const R& itf, const R& a_ck, const R& thcs_B,
                       const injectionWidth<R>& w) {
  R w2 = w.w_hc * w.w_hc;
  R g_w = w2 * (1 + 2 * a_ck / w.s_hc);
  return {thcs_B * itf * w2, g_w, thcs_B * g_w};
}

} // namespace tevo::hicum

#endif
