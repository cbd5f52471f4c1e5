// The Newton steps of the HICUM level 2 versions, one code path for all: the base class between
// a version M and its level2Model<M, Card> (hicumL2_card.h). The versions share the first seven
// probes (V(bi, ei), V(bi, ci), V(ci, ei), V(t), V(bp, ei), V(bp, ci), V(si, ci)); each lists in
// its limited array the six that it may limit, all but V(ci, ei).
//
// An evaluation limits the thermal node's rise first (limitRise, before the temperature mapping
// reads it), then, with the mapping at hand, the junctions it exponentiates (limitJunctions):
// V(bi, ei), V(bi, ci), V(bp, ei), V(bp, ci) and V(si, ci), each as a pn junction whose critical
// voltage is the lowest of its exponential currents at the mapped temperature. From then on every
// read of a limited probe through probeVoltage takes its limited value, so that the whole
// evaluation runs at one point; the frame hands the contributions over at the true values, and
// the result of a converged iteration (where nothing is limited) is the same as without limiting.
// Only the sign of V(bp, ei) and V(bi, ei), which limiting keeps, is read before the junctions
// are limited.
#ifndef TEVO_MODELS_HICUM_HICUML2_LIMITING_H
#define TEVO_MODELS_HICUM_HICUML2_LIMITING_H

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "models/frame/model.h"
#include "models/hicum/hicumL2_card.h"

namespace tevo::hicum {

template <class M, class Card> class limitedLevel2 : public level2Model<M, Card> {
public:
  // The largest change of the thermal node's rise in one Newton step, in kelvin. Near room
  // temperature the mapped saturation currents grow by some 15 % per kelvin (the band gap over
  // k T^2), so a step of 10 K changes them by a factor of about 5, less than the e^2 of the two
  // thermal voltages a junction steps unlimited. Without such a bound a Newton step that
  // overshoots the power heats the device by orders of magnitude, and the self-heating loop runs
  // away.
  static constexpr double riseStep = 10;

  // The rise U a Newton step from Uold may take at the base temperature Tbase (kelvin, the
  // ambient temperature with dt): at most riseStep up or down, and down by at most half the
  // device temperature, which so stays above absolute zero.
  static double limitedRise(double U, double Uold, double Tbase) {
    const double Told = Tbase + Uold;
    const double down = Told > 0 ? std::min(riseStep, 0.5 * Told) : 0.0;
    return std::min(std::max(U, Uold - down), Uold + riseStep);
  }

protected:
  // Probe k of this evaluation: a limited one at its limited value.
  auto probeVoltage(int k) const {
    auto p = level2Model<M, Card>::probeVoltage(k);
    p.value = taken(k, p.value);
    return p;
  }
  template <int L>
  autodiff::dual<L> probeVoltage(const modelframe::probeset<L>& over, int i) const {
    autodiff::dual<L> p = modelframe::probeVoltage(over, i);
    p.value = taken(over.index[i], p.value);
    return p;
  }

  // The first step of every evaluation: forgets the last one's limited values and limits the
  // rise V(t) where the device heats itself (heated), at the base temperature Tbase (kelvin).
  void limitRise(bool heated, double Tbase) {
    std::fill(held, held + slots, false);
    const int k = M::P::t;
    autodiff::dual<1> p(trueValue(k));
    if (heated)
      this->limitProbe(p, k,
                       [Tbase](double U, double Uold) { return limitedRise(U, Uold, Tbase); });
    else
      this->rememberProbe(k, p.value);
    hold(k, p.value);
  }

  // The junctions, with the mapping x of this evaluation (after limitRise).
  template <class X> void limitJunctions(const X& x) {
    using Pm = typename M::P;
    const Card& m = static_cast<const M&>(*this).values();
    const double VT = x.VT.value;
    const double transfer = x.qp0.value > 0 ? x.c10.value / x.qp0.value : 0.0;
    limitExponentials(Pm::biei, VT, {{transfer, m.mcf}, {x.ibeis.value, m.mbei},
                                 {x.ireis.value, m.mrei}});
    limitExponentials(Pm::bici, VT, {{transfer, 1.0}, {x.ibcis.value, m.mbci}});
    limitExponentials(Pm::bpei, VT, {{x.ibeps.value, m.mbep}, {x.ireps.value, m.mrep}});
    limitExponentials(Pm::bpci, VT, {{x.ibcxs.value, m.mbcx}, {x.itss.value, m.msf}});
    limitExponentials(Pm::sici, VT, {{x.iscs.value, m.msc}, {x.itss.value, m.msf}});
  }

private:
  // the probes 0 to 6 hold every limited one
  static constexpr int slots = 7;

  // An exponential current Is exp(V / (n VT)) of a junction.
  struct exponential {
    double Is, n;
  };

  // Probe k limited as a pn junction at the critical voltage n VT ln(n VT / (sqrt(2) Is)) of
  // the exponential whose voltage is the lowest, with its n VT; one without a current that
  // grows is not limited.
  void limitExponentials(int k, double VT, std::initializer_list<exponential> terms) {
    double nVT = 0, Vcrit = std::numeric_limits<double>::infinity();
    for (const exponential& e : terms) {
      if (!(e.Is > 0) || !(e.n > 0)) continue;
      const double v = e.n * VT * std::log(e.n * VT / (std::sqrt(2.0) * e.Is));
      if (std::isfinite(v) && v < Vcrit) {
        Vcrit = v;
        nVT = e.n * VT;
      }
    }
    autodiff::dual<1> p(trueValue(k));
    if (nVT > 0 && std::isfinite(nVT))
      this->limitJunction(p, k, nVT, Vcrit);
    else
      this->rememberProbe(k, p.value);
    hold(k, p.value);
  }

  double trueValue(int k) const { return level2Model<M, Card>::probeVoltage(k).value; }
  void hold(int k, double v) {
    at[k] = v;
    held[k] = true;
  }
  double taken(int k, double v) const { return k < slots && held[k] ? at[k] : v; }

  double at[slots] = {};
  bool held[slots] = {};
};

} // namespace tevo::hicum

#endif
