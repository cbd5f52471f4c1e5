// The set-up, evaluation and loading of "hicumL2V2p23" (conventions in hicumL2V2p23.h).
#include "models/hicum/hicumL2V2p23.h"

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
using hicum::C4;
using hicum::coreJunction;
using hicum::coreLift;
using hicum::coreSlope;
using hicum::firstOrderOf;
using hicum::extended;
using hicum::extraProbe;
using hicum::lift;
using hicum::v2p23::coreResult;
using hicum::v2p23::transferCore;
using hicum::Q4;

namespace {

using T1 = autodiff::dual<1>;
using S2 = autodiff::dual<2>;
using X5 = autodiff::dual<5>;  // the core and one more probe
using X6 = autodiff::dual<6>;  // the core and two more
using Mapped = hicum::mappedTemperature<T1>;

template <class R> C4 first(const R& x) { return firstOrderOf(x); }

using shared = hicum::level2<hicumL2V2p23>;

} // namespace

void hicumL2V2p23::initializeModel() {
  shared::setUpFixedMapping(*this, false);
  shared::declareCouplings(*this);
  const card& p = values();
  if (p.flnqs != 0) {
    shared::coupleToCore(*this, xf1, xf2);
    shared::coupleToCore(*this, xf3, xf4);
  }
  shared::coupleToCore(*this, n1);
  shared::coupleToCore(*this, n2);
}

void hicumL2V2p23::calcVerilog() {
  static constexpr probeset<4> core{P::biei, P::bici, P::ciei, P::t};
  static constexpr probeset<2> bpeiSet{P::t, P::bpei};
  static constexpr probeset<5> withXf2{P::biei, P::bici, P::ciei, P::t, P::vxf2},
      withXf4{P::biei, P::bici, P::ciei, P::t, P::vxf4};
  static constexpr probeset<6> xf12{P::biei, P::bici, P::ciei, P::t, P::vxf1, P::vxf2},
      xf34{P::biei, P::bici, P::ciei, P::t, P::vxf3, P::vxf4};
  auto pv = [this](int k) { return probeVoltage(k).value; };
  const card& p = values();
  const auto [heated, tunnelling] = shared::startEvaluation(*this, p.Temp);
  Mapped moving;
  if (heated) moving = temperature(p.Temp, pv(P::t), tunnelling);
  const Mapped& x = heated ? moving : p.fixedDual;
  limitJunctions(x);
  const double Vbpei0 = pv(P::bpei), Vbiei0 = pv(P::biei);
  auto atCore = [](const T1& y) { return lift<4>(y, 3); };
  auto atSide = [](const T1& y) { return lift<2>(y, 0); };

  // ---- the internal junctions, with their slopes' derivatives ----
  const auto [qjei2, qjci2, cjcv2] =
      shared::secondOrderInternalJunctions(*this, x, Vbiei0, pv(P::bici));

  // ---- the transistor core: second order where the charge of rbi is loaded ----
  const C4 Vbiei = probeVoltage(core, 0), Vbici = probeVoltage(core, 1);
  const C4 Vciei = probeVoltage(core, 2);
  const C4 qjeiC = coreJunction<C4>(qjei2, 0), qjciC = coreJunction<C4>(qjci2, 1);
  // the slopes by the potentials of ei and ci: cdei by V(bi, ei) and V(ci, ei), cdci by
  // V(bi, ci) less V(ci, ei)
  const auto [tc, crbiC] = shared::coreWithCrbi(
      *this, x, Vbiei, Vbici, Vciei, qjei2, qjci2, cjcv2, hicum::v2p23::forwardV2p23{},
      [](const coreResult<Q4>& k2) {
        return std::pair{autodiff::partialOf(k2.qdf, 0) + autodiff::partialOf(k2.qdf, 2),
                         autodiff::partialOf(k2.qr, 1) - autodiff::partialOf(k2.qr, 2)};
      });
  const C4 itC = tc.itf - tc.itr;
  const C4 VT = atCore(x.VT);
  // the base currents and resistance, the avalanche current with cjci the slope of qjci
  const C4 cjciSlope = coreSlope(autodiff::partialOf(qjci2, 0), 1);
  const auto [ibeiC, ireiC, ibciC, iavlC, ibhrecC, rbiC, vdcit] = shared::baseCurrents(
      *this, x, Vbiei, Vbici, VT, tc.itf, cjciSlope, qjeiC, qjciC, tc.qdf, tc.qhcb);

  // ---- peripheral base-emitter junction, on V(t) and V(bp, ei) ----
  const S2 VTs = atSide(x.VT);
  const S2 Vbpei = probeVoltage(bpeiSet, 1);
  // with tunnelling, on V(bi, ei), V(t), V(bp, ei)
  const auto [ibepS, irepS, qjepS, ibetS] =
      shared::secondOrderPeripheralBranches(*this, x, VTs, Vbpei, Vbpei0, qjei2, tunnelling);

  // ---- external base-collector junction, substrate branches, current gain ----
  const auto [Vbpci, Vbci, Vsici, qjcxB, ijbcxS, qjcxA, qjsS, itsuS, qdsuS, ijscS] =
      shared::outer(*this, x, VTs);
  const C4 betadcC = ibeiC > 0 ? itC / ibeiC : C4(0.0);

  // ---- the dissipated power (none without self-heating) ----
  const real pd = shared::dissipatedPower(*this, x, heated,
                                          {itC, Vciei, iavlC, vdcit, Vbici, ibeiC, Vbiei, ibciC,
                                           rbiC, ibepS, Vbpei, ijbcxS, Vbpci, ijscS, Vsici});

  // ---- the excess-phase selection: the delayed transfer current and minority charge ----
  const double vxf1 = pv(P::vxf1), vxf2 = pv(P::vxf2), vxf3 = pv(P::vxf3), vxf4 = pv(P::vxf4);
  const X5 itStamp = p.flnqs != 0 ? extraProbe<5>(vxf2, 0) : extended<5>(tc.itf);
  // xf3 and xf4 carry the charge over t0, currents like xf1 and xf2 (see hicumL2_shared.h)
  const X5 qdfStamp = p.flnqs != 0 ? p.t0 * extraProbe<5>(vxf4, 0) : extended<5>(tc.qdf);

  // ---- loading: the intrinsic and base branches ----
  shared::minimumConductances(*this, Vbiei, Vbici);
  shared::baseCollectorParasitics(*this, qjcxA, Vbci, Vbpci);
  shared::resistor(*this, b, bp, P::bbp, shared::present(p.rbx), x.rbx);
  shared::baseResistance(*this, rbiC, &crbiC);
  shared::loadBranches(*this, {ibetS, ibepS, irepS, qjepS, ibeiC, ireiC, ibhrecC, qdfStamp,
                               withXf4, qjeiC, itsuS, ijbcxS, qjcxB, qdsuS, ibciC, iavlC, tc.qr,
                               qjciC, ijscS, qjsS, itStamp, tc.itr});

  // ---- series resistances, thermal node, delay networks ----
  shared::seriesResistances(*this, x);
  shared::thermalNode(*this, heated, pd,
                      [this, &p](double Vtn) { return linear(Vtn / p.rth, {{P::t, 1 / p.rth}}); });
  if (p.flnqs != 0) {
    // each pair a second-order low-pass of time constant alit Tf (alqf Tf); t0 scales the rows
    const X5 Tf5 = extended<5>(tc.Tf);
    const X6 Tf6 = extended<6>(tc.Tf);
    current(xf1, gnd, (extraProbe<5>(vxf2, 0) - extended<5>(tc.itf)) / Tf5 * p.t0, withXf2);
    charge(xf1, gnd, p.alit * vxf1 * p.t0, {{P::vxf1, p.alit * p.t0}});
    current(xf2, gnd, (extraProbe<6>(vxf2, 1) - extraProbe<6>(vxf1, 0)) / Tf6 * p.t0, xf12);
    charge(xf2, gnd, p.alit * vxf2 / 3 * p.t0, {{P::vxf2, p.alit / 3 * p.t0}});
    current(xf3, gnd, (p.t0 * extraProbe<5>(vxf4, 0) - extended<5>(tc.qdf)) / Tf5, withXf4);
    charge(xf3, gnd, p.alqf * vxf3 * p.t0, {{P::vxf3, p.alqf * p.t0}});
    current(xf4, gnd, (extraProbe<6>(vxf4, 1) - extraProbe<6>(vxf3, 0)) / Tf6 * p.t0, xf34);
    charge(xf4, gnd, p.alqf * vxf4 / 3 * p.t0, {{P::vxf4, p.alqf / 3 * p.t0}});
  } else {
    current(xf1, gnd, vxf1, {{P::vxf1, 1.0}});
    current(xf2, gnd, vxf2, {{P::vxf2, 1.0}});
    current(xf3, gnd, vxf3, {{P::vxf3, 1.0}});
    current(xf4, gnd, vxf4, {{P::vxf4, 1.0}});
  }

  // ---- noise: the resistances at the device temperature, shot and flicker noise of the
  // magnitudes of the currents, the correlation network on n1 and n2 ----
  shared::resistanceAndFlickerNoise(*this, x, rbiC.value, ibeiC.value, ibepS.value);
  shared::shotNoise(*this, iavlC.value, ibciC.value, ibepS.value, ijbcxS.value, ijscS.value);
  shared::correlationNetworkByAlit(*this, betadcC, tc.Tf, ibeiC.value, itC.value);

  shared::record(*this, tc, tc.qdf, tc.qhcb,
                 {itC, ibeiC, ibciC, ibepS, iavlC, ijbcxS, ijscS, rbiC, betadcC, qjeiC, qjciC,
                  ibetS, pd});
  crbi = crbiC.value;
}

void hicumL2V2p23::saveOperatingPoints() {
  shared::publishOperatingPoints(*this);
}

} // namespace tevo
