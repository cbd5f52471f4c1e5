// Functions shared by the HICUM level 2 versions, each on any number type (double or a dual):
// the depletion charge with punch-through and its closed-form capacitance, the solution of the
// hole charge by a bounded Newton iteration over a version's minority-charge function, and the
// two-branch avalanche factor. Units: volts, farads, coulombs, amperes, seconds.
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

} // namespace tevo::hicum

#endif
