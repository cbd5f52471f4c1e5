// Functions shared by the HICUM level 2 versions, each on any number type (double or a dual):
// the depletion charge with punch-through and its closed-form capacitance, the solution of the
// hole charge by a bounded Newton iteration over a version's minority-charge function, the
// two-branch avalanche factor, the peripheral factor of the internal base resistance, the two
// temperature sets that flcomp chooses, the splits of the parasitic capacitances and the
// emitter, injection-width and base parts of the forward minority charge. Units: volts, farads,
// coulombs, amperes, seconds.
#ifndef TEVO_MODELS_HICUM_HICUML2_FUNCTIONS_H
#define TEVO_MODELS_HICUM_HICUML2_FUNCTIONS_H

#include <cmath>
#include <type_traits>

#include "models/frame/dual.h"
#include "models/frame/dual2.h"
#include "models/hicum/hicum_functions.h"

namespace tevo::hicum {

// The code paths the versions share on their model classes (hicumL2_shared.h).
template <class M> struct level2;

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

// The peripheral factor of the internal base resistance, (qjei + fqi qf) / (qjei + qf), for a
// forward minority charge qf > 0. It is 1 - (1 - fqi) / u with u = (qjei + qf) / qf, whose pole
// at u = 0 (a reverse junction charge that cancels qf) has no value. Within |u| < w = 1e-3 it
// takes the odd cubic 1 + (1 - fqi) (s^3 - 2 s) / w, s = u / w, which meets the ratio's value
// and slope at both ends: finite, with a continuous slope, 1 at the pole; elsewhere the ratio.
template <class R> R peripheralFactor(const R& qjei, const R& qf, double fqi) {
  constexpr double w = 1e-3;
  const R u = (qjei + qf) / qf;
  if (u >= w || u <= -w) return (qjei + fqi * qf) / (qjei + qf);
  const R s = u / w;
  return 1 + (1 - fqi) / w * s * (s * s - 2);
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

// ---- the number types of the level-2 evaluations from v2.22 on -----------------------------

// The transistor core over V(bi, ei), V(bi, ci), V(ci, ei), V(t); the same with second
// derivatives; a junction over its voltage and V(t).
using C4 = autodiff::dual<4>;
using Q4 = autodiff::dual2<4>;
using J2 = autodiff::dual2<2>;

// A temperature value as a junction quantity (its slope by V(tnode) at place at).
inline J2 junctionLift(const T1& x, int at) {
  J2 r(x.value);
  r.partial[at] = x.partial[0];
  return r;
}

// A temperature value in the core: its slope at V(tnode).
template <class R> R coreLift(const T1& x);
template <> inline C4 coreLift<C4>(const T1& x) { return lift<4>(x, 3); }
template <> inline Q4 coreLift<Q4>(const T1& x) {
  Q4 r(x.value);
  r.partial[3] = x.partial[0];
  return r;
}

// A junction quantity over (V, V(tnode)) in the core, V at place at.
template <class R> R coreJunction(const J2& x, int at);
template <> inline C4 coreJunction<C4>(const J2& x, int at) {
  C4 r(x.value);
  r.partial[at] = x.partial[0];
  r.partial[3] = x.partial[1];
  return r;
}
template <> inline Q4 coreJunction<Q4>(const J2& x, int at) {
  const int k[2] = {at, 3};
  Q4 r(x.value);
  for (int i = 0; i < 2; i++) {
    r.partial[k[i]] = x.partial[i];
    for (int j = 0; j < 2; j++) r.second[k[i]][k[j]] = x.second[i][j];
  }
  return r;
}

template <class R> R coreVariable(double v, int k) {
  R r(v);
  r.partial[k] = 1;
  return r;
}

// A junction slope over (V, V(tnode)) as a core quantity, V at place at.
inline C4 coreSlope(const S2& x, int at) {
  C4 r(x.value);
  r.partial[at] = x.partial[0];
  r.partial[3] = x.partial[1];
  return r;
}

inline C4 firstOrderOf(const C4& x) { return x; }
inline C4 firstOrderOf(const Q4& x) { return autodiff::firstOrder(x); }

// ---- the temperature mapping shared from v2.22 on --------------------------------------------

// The temperature-mapped values of a level-2 device on R: a double where the device temperature
// is fixed for an analysis, a dual by V(t) where self-heating moves it.
template <class R> struct mappedTemperature {
  double Tnom = 0;
  R Tdev, VT, vdei, cjei0, ajei, ibeis, ireis, ibeps, ireps, ibcis, ibcxs, itss, iscs, qp0, vlim,
      tef0, c10, rci0, vces, vdci, cjci0, t0, thcs, favl, qavl, rbi0, vdep, cjep0, ajep, ibets,
      abet, vdcx, cjcx01, cjcx02, rcx, rbx, re, tsf, vds, cjs0;
};

// v as a device temperature that follows V(t) with slope 1 (a double has no slope).
template <class R> R risingTemperature(double v) {
  R r(v);
  if constexpr (!std::is_same<R, double>::value) r.partial[0] = 1;
  return r;
}

// The mapping of m's parameters (the level-2 parameter names) at the ambient temperature Temp
// (Celsius) plus dt, and with self-heating (heated) the rise Vt of the thermal node. The
// tunnelling factors only where wanted; otherwise ibets and abet stay as given.
template <class R, class M>
mappedTemperature<R> mapTemperature(const M& m, double Temp, double Vt, bool heated,
                                    bool tunnelling) {
  using std::exp;
  using std::log;
  using std::pow;
  using std::sqrt;
  mappedTemperature<R> x;
  const double Tnom = m.tnom + 273.15, Tamb = Temp + 273.15;
  x.Tnom = Tnom;
  const double VT0 = Tnom * kB / qe;
  const double dvg1_0 = m.f1vg * Tnom * std::log(Tnom), dvg2_0 = m.f2vg * Tnom;
  const double avs = m.alvs * Tnom;
  const double vgb_t0 = m.vgb + dvg1_0 + dvg2_0, vge_t0 = m.vge + dvg1_0 + dvg2_0;
  const double vgbe_t0 = (vgb_t0 + vge_t0) * 0.5;
  const double vgbe0 = (m.vgb + m.vge) * 0.5, vgbc0 = (m.vgb + m.vgc) * 0.5;
  const double vgsc0 = (m.vgs + m.vgc) * 0.5;
  const double mg = 3 - m.f1vg * qe / kB;
  const double zetabci = mg + 1 - m.zetaci, zetabcxt = mg + 1 - m.zetacx, zetasct = mg - 1.5;

  R Tdev(Tamb + m.dt);
  if (heated) Tdev = risingTemperature<R>((Tamb + m.dt) + Vt);
  if (autodiff::valueOf(Tdev) < lowestTemperature)
    Tdev = R(lowestTemperature);
  else if (autodiff::valueOf(Tdev) > highestTemperature)
    Tdev = R(highestTemperature);
  x.Tdev = Tdev;
  const R VT = Tdev * kB / qe;
  x.VT = VT;
  const R dT = Tdev - Tnom, qtt0 = Tdev / Tnom, lnq = log(qtt0);
  const R dvg1 = m.f1vg * Tdev * log(Tdev), dvg2 = m.f2vg * Tdev;
  const R vgb_t = m.vgb + dvg1 + dvg2, vge_t = m.vge + dvg1 + dvg2;
  const R vgbe_t = (vgb_t + vge_t) * 0.5;
  auto junction = [&](double c0, double vd, double z, double vg, R& vdT, R& c0T) {
    if (c0 > 0) {
      scaleJunction(vd, nominalPotential(vd, VT0), z, c0, vg, VT, qtt0, lnq, mg, vdT, c0T);
    } else {
      vdT = R(vd);
      c0T = R(c0);
    }
  };
  junction(m.cjei0, m.vdei, m.zei, vgbe0, x.vdei, x.cjei0);
  x.ajei = m.cjei0 > 0 ? m.ajei * x.vdei / m.vdei : R(m.ajei);

  const temperatureSetParameters sp{
      m.flcomp, m.ibeis, m.mbei,  m.ireis, m.mrei, m.ibeps, m.mbep,   m.ireps,  m.mrep,  m.mcf,
      m.ibcis,  m.mbci,  m.ibcxs, m.mbcx,  m.itss, m.msf,   m.iscs,   m.msc,    m.qp0,   m.zei,
      m.vdei,   m.vlim,  m.alvs,  m.zetaci, m.tef0, m.zetabet, m.zetact, m.alb,   m.vgb,   m.vge,
      m.vgc,    m.vgs,   mg,      zetabci, zetabcxt, zetasct, vgbe0,   avs};
  const temperatureSet<R> set = scaledByFlcomp(sp, VT, qtt0, lnq, dT, x.vdei);
  x.ibeis = set.ibeis;
  x.ireis = set.ireis;
  x.ibeps = set.ibeps;
  x.ireps = set.ireps;
  x.ibcis = set.ibcis;
  x.ibcxs = set.ibcxs;
  x.itss = set.itss;
  x.iscs = set.iscs;
  x.qp0 = set.qp0;
  x.vlim = set.vlim;
  x.tef0 = set.tef0;

  x.c10 = m.c10 * exp(m.zetact * lnq + m.vgb / VT * (qtt0 - 1));
  x.rci0 = m.rci0 * exp(m.zetaci * lnq);
  x.vces = m.vces * (m.alces * dT + 1);
  junction(m.cjci0, m.vdci, m.zci, vgbc0, x.vdci, x.cjci0);
  x.t0 = m.t0 * (m.alt0 * dT + 1 + m.kt0 * dT * dT);
  x.thcs = m.thcs * exp((m.zetaci - 1) * lnq);
  x.favl = m.favl * exp(m.alfav * dT);
  x.qavl = m.qavl * exp(m.alqav * dT);
  x.rbi0 = m.rbi0 * exp(m.zetarbi * lnq);
  junction(m.cjep0, m.vdep, m.zep, vgbe0, x.vdep, x.cjep0);
  x.ajep = m.cjep0 > 0 ? m.ajep * x.vdep / m.vdep : R(m.ajep);

  x.ibets = R(m.ibets);
  x.abet = R(m.abet);
  if (tunnelling) {
    const R a_eg = vgbe_t0 / vgbe_t;
    auto factors = [&](const R& c0T, double c0, const R& vdT, double vd) {
      x.ibets = m.ibets * (c0T / c0 * sqrt(a_eg) * vdT * vdT / (vd * vd));
      x.abet = m.abet * (vd / vdT * (c0 / c0T) * pow(a_eg, -1.5));
    };
    if (m.tunode == 1 && m.cjep0 > 0 && m.vdep > 0)
      factors(x.cjep0, m.cjep0, x.vdep, m.vdep);
    else if (m.tunode == 0 && m.cjei0 > 0 && m.vdei > 0)
      factors(x.cjei0, m.cjei0, x.vdei, m.vdei);
  }

  // the external base-collector junction is always mapped: its ratio scales both parts
  R vdcxT, fcjcx;
  scaleJunction(m.vdcx, nominalPotential(m.vdcx, VT0), m.zcx, 1.0, vgbc0, VT, qtt0, lnq, mg,
                vdcxT, fcjcx);
  x.vdcx = vdcxT;
  const baseCollectorSplit split = splitBaseCollector(m.fbcpar, m.cjcx0, m.cbcpar);
  x.cjcx01 = fcjcx * split.cjcx01;
  x.cjcx02 = fcjcx * split.cjcx02;

  x.rcx = m.rcx * exp(m.zetarcx * lnq);
  x.rbx = m.rbx * exp(m.zetarbx * lnq);
  x.re = m.re * exp(m.zetare * lnq);
  x.tsf = m.tsf * exp((m.zetacx - 1) * lnq);
  junction(m.cjs0, m.vds, m.zs, vgsc0, x.vds, x.cjs0);
  return x;
}

// That mapping for the versions that read it at set-up (setUpMapping).
struct recordMapping {
  template <class R> using type = mappedTemperature<R>;
  template <class R, class M>
  static type<R> map(const M& m, double Temp, double Vt, bool heated, bool tunnelling) {
    return hicum::mapTemperature<R>(m, Temp, Vt, heated, tunnelling);
  }
};

// A core quantity over the core and n more probes, the extra slopes 0.
template <int L> autodiff::dual<L> extended(const C4& x) {
  autodiff::dual<L> r(x.value);
  for (int i = 0; i < 4; i++) r.partial[i] = x.partial[i];
  return r;
}
// A probe voltage placed after the core, at place 4 + k.
template <int L> autodiff::dual<L> extraProbe(double v, int k) {
  autodiff::dual<L> r(v);
  r.partial[4 + k] = 1;
  return r;
}

// A mapping formed on doubles as duals with zero slopes.
inline mappedTemperature<T1> withoutSlopes(const mappedTemperature<double>& d) {
  mappedTemperature<T1> x;
  x.Tnom = d.Tnom;
  const double* from[] = {
      &d.Tdev,  &d.VT,    &d.vdei,  &d.cjei0, &d.ajei,   &d.ibeis,  &d.ireis, &d.ibeps,
      &d.ireps, &d.ibcis, &d.ibcxs, &d.itss,  &d.iscs,   &d.qp0,    &d.vlim,  &d.tef0,
      &d.c10,   &d.rci0,  &d.vces,  &d.vdci,  &d.cjci0,  &d.t0,     &d.thcs,  &d.favl,
      &d.qavl,  &d.rbi0,  &d.vdep,  &d.cjep0, &d.ajep,   &d.ibets,  &d.abet,  &d.vdcx,
      &d.cjcx01, &d.cjcx02, &d.rcx, &d.rbx,   &d.re,     &d.tsf,    &d.vds,   &d.cjs0};
  T1* to[] = {&x.Tdev,  &x.VT,    &x.vdei,  &x.cjei0, &x.ajei,   &x.ibeis,  &x.ireis, &x.ibeps,
              &x.ireps, &x.ibcis, &x.ibcxs, &x.itss,  &x.iscs,   &x.qp0,    &x.vlim,  &x.tef0,
              &x.c10,   &x.rci0,  &x.vces,  &x.vdci,  &x.cjci0,  &x.t0,     &x.thcs,  &x.favl,
              &x.qavl,  &x.rbi0,  &x.vdep,  &x.cjep0, &x.ajep,   &x.ibets,  &x.abet,  &x.vdcx,
              &x.cjcx01, &x.cjcx02, &x.rcx, &x.rbx,   &x.re,     &x.tsf,    &x.vds,   &x.cjs0};
  static_assert(sizeof from / sizeof *from == sizeof to / sizeof *to, "every value once");
  for (std::size_t i = 0; i < sizeof to / sizeof *to; i++) *to[i] = T1(*from[i]);
  return x;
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
