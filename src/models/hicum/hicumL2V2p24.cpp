// The set-up, evaluation and loading of "hicumL2V2p24" (conventions in hicumL2V2p24.h).
#include "models/hicum/hicumL2V2p24.h"

#include <cmath>

#include "models/hicum/hicumL2V2p22_functions.h"
#include "models/hicum/hicumL2V2p23_functions.h"
#include "models/hicum/hicumL2V2p24_functions.h"
#include "models/hicum/hicumL2_functions.h"
#include "models/hicum/hicumL2_shared.h"
#include "models/hicum/hicum_functions.h"

namespace tevo {

using hicum::C4;
using hicum::coreSlope;
using hicum::lift;
using hicum::v2p23::coreResult;
using hicum::v2p23::transferCore;

namespace {

using T1 = autodiff::dual<1>;
using S2 = autodiff::dual<2>;
using Mapped = hicum::mappedTemperature<T1>;

using shared = hicum::level2<hicumL2V2p24>;

} // namespace

void hicumL2V2p24::initializeModel() {
  shared::setUpFixedMapping(*this, true);
  shared::declareCouplings(*this);
  const card& p = values();
  if (p.flnqs != 0) {
    shared::coupleToCore(*this, xf1, xf2);
    shared::coupleToCore(*this, xf);
  }
  shared::coupleToCore(*this, n1);
  shared::coupleToCore(*this, n2);
}

void hicumL2V2p24::calcVerilog() {
  static constexpr probeset<4> core{P::biei, P::bici, P::ciei, P::t};
  static constexpr probeset<2> bpeiSet{P::t, P::bpei};
  static constexpr probeset<5> withXf{P::biei, P::bici, P::ciei, P::t, P::vxf};
  auto pv = [this](int k) { return probeVoltage(k).value; };
  const card& p = values();
  const auto [heated, tunnelling] = shared::startEvaluation(*this, p.Temp);
  Mapped moving;
  if (heated) moving = temperature(p.Temp, pv(P::t), tunnelling);
  const Mapped& x = heated ? moving : p.fixedDual;
  limitJunctions(x);
  const double Vbiei0 = pv(P::biei);
  auto atCore = [](const T1& y) { return lift<4>(y, 3); };
  auto atSide = [](const T1& y) { return lift<2>(y, 0); };

  // ---- the internal junctions: charges and the closed capacitances ----
  const auto [jei, jci, cjcit] = shared::internalJunctions(*this, x, Vbiei0, pv(P::bici));

  // ---- the transistor core ----
  const C4 Vbiei = probeVoltage(core, 0), Vbici = probeVoltage(core, 1);
  const C4 Vciei = probeVoltage(core, 2);
  const C4 qjeiC = coreSlope(jei.Q, 0), qjciC = coreSlope(jci.Q, 1);
  const coreResult<C4> tc = transferCore<C4>(p, x, Vbiei, Vbici, Vciei, qjeiC, qjciC,
                                             coreSlope(cjcit, 1), hicum::v2p24::forwardV2p24{});
  const C4 itC = tc.itf - tc.itr;
  const C4 VT = atCore(x.VT);
  const auto [ibeiC, ireiC, ibciC, iavlC, ibhrecC, rbiC, vdcit] = shared::baseCurrents(
      *this, x, Vbiei, Vbici, VT, tc.itf, coreSlope(jci.C, 1), qjeiC, qjciC, tc.qdf, tc.qhcb);

  // the charge across rbi
  const C4 qrbiC = p.fcrbi * (qjeiC + qjciC + tc.qdf + tc.qr);

  // ---- peripheral base-emitter junction, on V(t) and V(bp, ei) ----
  const S2 VTs = atSide(x.VT);
  const S2 Vbpei = probeVoltage(bpeiSet, 1);
  // with tunnelling, on V(bi, ei), V(t), V(bp, ei)
  const auto [ibepS, irepS, jep, ibetS] =
      shared::peripheral(*this, x, VTs, Vbpei, jei.C, tunnelling);

  // ---- external base-collector junction, substrate branches, current gain ----
  const auto [Vbpci, Vbci, Vsici, qjcxB, ijbcxS, qjcxA, qjsS, itsuS, qdsuS, ijscS] =
      shared::outer(*this, x, VTs);
  const C4 betadcC = ibeiC > 0 ? itC / ibeiC : C4(0.0);

  // ---- the dissipated power (none without self-heating) ----
  const real pd = shared::dissipatedPower(*this, x, heated,
                                          {itC, Vciei, iavlC, vdcit, Vbici, ibeiC, Vbiei, ibciC,
                                           rbiC, ibepS, Vbpei, ijbcxS, Vbpci, ijscS, Vsici});

  // ---- the delay network: in use with flnqs on and a transit time other than 0 ----
  const auto [network, itStamp, qdeiStamp] = shared::delayed(*this, tc.Tf, tc.itf, tc.qdf);

  // ---- loading: the intrinsic and base branches ----
  shared::minimumConductances(*this, Vbiei, Vbici);
  shared::baseCollectorParasitics(*this, qjcxA, Vbci, Vbpci);
  shared::resistor(*this, b, bp, P::bbp, shared::present(p.rbx), x.rbx);
  shared::baseResistance(*this, rbiC, nullptr);
  if (shared::present(p.rbi0)) charge(bp, bi, qrbiC, core);
  shared::loadBranches(*this, {ibetS, ibepS, irepS, jep.Q, ibeiC, ireiC, ibhrecC, qdeiStamp,
                               withXf, qjeiC, itsuS, ijbcxS, qjcxB, qdsuS, ibciC, iavlC, tc.qr,
                               qjciC, ijscS, qjsS, itStamp, tc.itr});

  // ---- series resistances, thermal node, delay network ----
  shared::seriesResistances(*this, x);
  shared::thermalNode(*this, heated, pd,
                      [this, &p](double Vtn) { return linear(Vtn / p.rth, {{P::t, 1 / p.rth}}); });
  shared::delayNetwork(*this, network, tc.Tf, tc.itf, tc.qdf);

  // ---- noise: the resistances at the device temperature, shot and flicker noise of the
  // magnitudes of the currents, the correlation network on n1 and n2 ----
  shared::resistanceAndFlickerNoise(*this, x, rbiC.value, ibeiC.value, ibepS.value);
  shared::shotNoise(*this, iavlC.value, ibciC.value, ibepS.value, ijbcxS.value, ijscS.value);
  shared::correlationNetworkByAlit(*this, betadcC, tc.Tf, ibeiC.value, itC.value);

  shared::record(*this, tc, tc.qdf, tc.qhcb,
                 {itC, ibeiC, ibciC, ibepS, iavlC, ijbcxS, ijscS, rbiC, betadcC, qjeiC, qjciC,
                  ibetS, pd});
  qrbi = qrbiC.value;
  cjei = jei.C.value;
  cjci = jci.C.value;
  cjep = jep.C.value;
  delayed = network;
}

void hicumL2V2p24::saveOperatingPoints() {
  shared::publishOperatingPoints(*this);
}

} // namespace tevo
