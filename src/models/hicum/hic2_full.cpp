// The set-up, temperature mapping, evaluation and loading of "hic2_full" (conventions in
// hic2_full.h).
#include "models/hicum/hic2_full.h"

#include <cmath>
#include <utility>

#include "models/frame/dual2.h"
#include "models/hicum/hicumL2V2p22_functions.h"
#include "models/hicum/hicumL2V2p23_functions.h"
#include "models/hicum/hicumL2_functions.h"
#include "models/hicum/hicumL2_shared.h"
#include "models/hicum/hicum_functions.h"

namespace tevo {

using namespace hicum::v2p22;
using hicum::lift;

namespace {

using T1 = autodiff::dual<1>;
using hicum::C4;
using hicum::Q4;
using S2 = autodiff::dual<2>;
using hicum::coreJunction;
using hicum::coreSlope;
using hicum::firstOrderOf;

using hicum::v2p23::coreResult;

using shared = hicum::level2<hic2_full>;

} // namespace

// Clearing mapped.valid matters here: the stored mapping is keyed on Temp, the thermal rise and
// the tunnelling flag alone, so changed parameters would otherwise go unnoticed and old values be
// reused.
void hic2_full::initializeModel() {
  shared::mergeAbsentResistances(*this);
  mapped.valid = false;
  shared::refuseAtSetUp(*this);
  shared::declareCouplings(*this);
}

// Maps the card on first-order duals, so each result carries its slope by the thermal node's
// voltage. The method stores nothing; calcVerilog() keeps the result in mapped.
hic2_fullTemperature hic2_full::temperature(double Temp, double Vt, bool tunnelling) const {
  return hicum::mapTemperature<T1>(values(), Temp, Vt, selfHeating(), tunnelling);
}

// Runs as a chain: mapping, limiting, internal junctions, core, base currents, outer branches,
// power, then loading and noise. The stages hand their duals on to the later ones, so none can
// move ahead of its inputs.
void hic2_full::calcVerilog() {
  // The position in a probe set is the index of the partial: V(tnode) is partial 3 here and
  // partial 0 in the two-probe sets. A dual must be stamped with the set it was built on, or its
  // slopes go to the wrong probes.
  static constexpr probeset<4> core{P::biei, P::bici, P::ciei, P::t};
  static constexpr probeset<3> tunnel{P::biei, P::t, P::bpei};
  static constexpr probeset<2> bpeiSet{P::t, P::bpei}, bpciSet{P::t, P::bpci},
      siciSet{P::t, P::sici};
  static constexpr probeset<3> substrate{P::t, P::bpci, P::sici};
  auto pv = [this](int k) { return probeVoltage(k).value; };
  const card& p = values();
  const double Temp = presentTemperature();
  const auto [heated, tunnelling] = shared::startEvaluation(*this, Temp);
  // Without self-heating the rise counts as 0, so a leftover voltage on the thermal node neither
  // shifts the temperature nor makes the mapping stale.
  const double Vt = heated ? pv(P::t) : 0.0;
  if (!mapped.valid || Temp != mapped.Temp || Vt != mapped.Vt || tunnelling != mapped.tunnelling)
    mapped = {true, Temp, Vt, tunnelling, temperature(Temp, Vt, tunnelling)};
  const hic2_fullTemperature& x = mapped.x;
  // The limits depend on the device temperature, so the mapping comes first; the junction voltages
  // used below are read only after this call.
  limitJunctions(x);
  const double Vbpei0 = pv(P::bpei), Vbiei0 = pv(P::biei);
  auto atCore = [](const T1& y) { return lift<4>(y, 3); };
  auto atSide = [](const T1& y) { return lift<2>(y, 0); };

  // ---- the internal junctions, with their slopes' derivatives ----
  const auto [qjei2, qjci2, cjcit2] =
      shared::secondOrderInternalJunctions(*this, x, Vbiei0, pv(P::bici));

  // ---- the transistor core: second order where the charge of rbi is loaded ----
  const C4 Vbiei = probeVoltage(core, 0), Vbici = probeVoltage(core, 1);
  const C4 Vciei = probeVoltage(core, 2);
  const C4 qjeiC = coreJunction<C4>(qjei2, 0), qjciC = coreJunction<C4>(qjci2, 1);
  // Cdei, Cdci: the slopes of the diffusion charges by V(bi)
  const auto [tc, crbi] = shared::coreWithCrbi(
      *this, x, Vbiei, Vbici, Vciei, qjei2, qjci2, cjcit2, forwardV2p22{},
      [](const coreResult<Q4>& k2) {
        // Raising V(bi) by itself raises V(bi, ei) and V(bi, ci) equally and leaves V(ci, ei)
        // alone, hence the sum of partials 0 and 1.
        return std::pair{autodiff::partialOf(k2.qdf, 0) + autodiff::partialOf(k2.qdf, 1),
                         autodiff::partialOf(k2.qr, 0) + autodiff::partialOf(k2.qr, 1)};
      });
  const C4 itC = tc.itf - tc.itr;
  const C4 VT = atCore(x.VT);
  // the base currents and resistance, the avalanche current with cjci the slope of qjci
  const C4 cjciSlope = coreSlope(autodiff::partialOf(qjci2, 0), 1);
  const auto [ibeiC, ireiC, ibciC, iavlC, ibhrecC, rbiC, vdcit] = shared::baseCurrents(
      *this, x, Vbiei, Vbici, VT, tc.itf, cjciSlope, qjeiC, qjciC, tc.qdf, tc.qhcb);

  // ---- peripheral base-emitter junction, on V(tnode) and V(bp, ei) ----
  const S2 VTs = atSide(x.VT);
  const S2 Vbpei = probeVoltage(bpeiSet, 1);
  // with tunnelling, on V(bi, ei), V(tnode), V(bp, ei)
  const auto [ibepS, irepS, qjepS, ibetS] =
      shared::secondOrderPeripheralBranches(*this, x, VTs, Vbpei, Vbpei0, qjei2, tunnelling);

  // ---- external base-collector and substrate junctions, substrate transistor ----
  const auto [Vbpci, Vbci, Vsici, qjcxBp, ibcxS, qjcxB, qjsS, itsuS, qdsuS, ijscS] =
      shared::outer(*this, x, VTs);

  // ---- the dissipated power ----
  real pt(0.0);
  if (heated) {
    pt = widen(Vciei * itC + (vdcit - Vbici) * iavlC, core);
    if (p.flsh == 2) {
      pt = pt + widen(ibeiC * Vbiei + ibciC * Vbici, core) + widen(ibepS * Vbpei, bpeiSet) +
           widen(ibcxS * Vbpci, bpciSet) + widen(ijscS * Vsici, siciSet);
      // The test keeps an absent rbi out of the divisor.
      if (shared::present(rbiC.value)) {
        const real Vbpbi = probeVoltage(P::bpbi);
        pt = pt + Vbpbi * Vbpbi / widen(rbiC, core);
      }
      auto joule = [&](int probe, const T1& R) {
        if (R.value < 1e-3) return;
        const real u = probeVoltage(probe);
        // With u = 0.1 V, R = 10 ohm and a slope of 0.02 ohm/K this adds 1 mW, and -2 uW/K to the
        // slope by V(tnode).
        pt = pt + u * u / linear(R.value, {{P::t, R.partial[0]}});
      };
      joule(P::eie, x.re);
      joule(P::cic, x.rcx);
      joule(P::bbp, x.rbx);
    }
  }

  // ---- loading ----
  shared::minimumConductances(*this, Vbiei, Vbici);
  shared::baseCollectorParasitics(*this, qjcxB, Vbci, Vbpci);
  shared::resistor(*this, b, bp, P::bbp, shared::present(p.rbx), x.rbx);
  shared::baseResistance(*this, rbiC, &crbi);
  // The minus sign makes a positive tunnelling current run from ei into the base node, which is bp
  // for tunode 1 and bi for any other value.
  current(p.tunode == 1 ? bp : bi, ei, -ibetS, tunnel);
  current(bp, ei, ibepS + irepS, bpeiSet);
  charge(bp, ei, qjepS, bpeiSet);
  current(bi, ei, ibeiC + ireiC + ibhrecC, core);
  charge(bi, ei, tc.qdf + qjeiC, core);
  current(bp, si, itsuS, substrate);
  current(bp, ci, ibcxS, bpciSet);
  charge(bp, ci, qjcxBp + qdsuS, bpciSet);
  shared::baseEmitterParasitics(*this);
  // The avalanche current is subtracted because it runs from ci to bi, against the junction
  // current.
  current(bi, ci, ibciC - iavlC, core);
  charge(bi, ci, tc.qr + qjciC, core);
  current(si, ci, ijscS, siciSet);
  charge(si, ci, qjsS, siciSet);
  current(ci, ei, itC, core);
  shared::seriesResistances(*this, x);
  const double Vtn = pv(P::t);
  if (heated) {
    // The power flows into the node, so in the steady state the rise is rth * pt: 10 mW at 500 K/W
    // gives 5 K.
    current(tnode, gnd, linear(Vtn / p.rth, {{P::t, 1 / p.rth}}) - pt);
    charge(tnode, gnd, p.cth * Vtn, {{P::t, p.cth}});
  } else {
    // A conductance of 1e3 ties the unused node to ground, so it still has an equation and its
    // rise stays at 0 when no current is fed in.
    current(tnode, gnd, Vtn / 1e-3, {{P::t, 1e3}});
  }

  // ---- noise: the resistances at the device temperature, shot and flicker noise of the
  // magnitudes of the currents ----
  shared::resistanceAndFlickerNoise(*this, x, rbiC.value, ibeiC.value, ibepS.value);
  whiteNoiseSource(ci, ei, twoQ * std::fabs(itC.value));
  whiteNoiseSource(bi, ei, twoQ * std::fabs(ibeiC.value));
  shared::shotNoise(*this, iavlC.value, ibciC.value, ibepS.value, ibcxS.value, ijscS.value);

  it = itC.value;
  itf = tc.itf.value;
  itr = tc.itr.value;
  Qf = tc.qdf.value;
  Qr = tc.qr.value;
  Qbf = tc.qhcb.value;
  ibei = ibeiC.value;
  ibci = ibciC.value;
  iavl = iavlC.value;
  ibep = ibepS.value;
  ibet = ibetS.value;
  ibcx = ibcxS.value;
  ijsc = ijscS.value;
  itsu = itsuS.value;
  Qjei = qjeiC.value;
  Qjci = qjciC.value;
  rbi = rbiC.value;
  Crbi = crbi.value;
  pterm = pt.value;
  iterated = tc.iterated;
  passes = tc.passes;
}

} // namespace tevo
