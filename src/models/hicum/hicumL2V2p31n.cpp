// The set-up, evaluation and loading of "hicumL2V2p31n" (conventions in hicumL2V2p31n.h).
#include "models/hicum/hicumL2V2p31n.h"

#include <algorithm>
#include <cmath>

#include "models/hicum/hicumL2V2p22_functions.h"
#include "models/hicum/hicumL2V2p23_functions.h"
#include "models/hicum/hicumL2V2p31n_functions.h"
#include "models/hicum/hicumL2_functions.h"
#include "models/hicum/hicumL2_shared.h"
#include "models/hicum/hicum_functions.h"

namespace tevo {

using hicum::C4;
using hicum::coreSlope;
using hicum::extended;
using hicum::extraProbe;
using hicum::lift;
using hicum::withoutSlopes;
using hicum::v2p31n::coreResult;
using hicum::v2p31n::transferCore;

namespace {

using T1 = autodiff::dual<1>;
using S2 = autodiff::dual<2>;
using Mapped = hicum::v2p31n::mapped<T1>;

using shared = hicum::level2<hicumL2V2p31n>;

} // namespace

void hicumL2V2p31n::initializeModel() {
  shared::mergeAbsentResistances(*this);
  shared::refuseAtSetUp(*this);
  shared::refuseDelayWithoutT0(*this);
  shared::declareCouplings(*this);
  if (values().flnqs != 0) {
    shared::coupleToCore(*this, xf1, xf2);
    shared::coupleToCore(*this, xf);
  }
  if (values().flcono == 1) {
    shared::coupleToCore(*this, n1);
    shared::coupleToCore(*this, n2);
  }
  if (cardTaken()) return;
  card& p = ownCard();
  p.Temp = tempCelsius();
  if (selfHeating()) {
    // a thermal resistance that is not positive carries no heat away; the device is at its
    // base temperature within the clamp of the device temperature, never outside it
    const double T = std::min(std::max(p.Temp + 273.15 + p.dt, hicum::lowestTemperature),
                              hicum::highestTemperature);
    const double tDiff = T - (p.tnom + 273.15);
    if (!(1 + p.alrth * tDiff > 0))
      cannotWork("alrth = %g makes the thermal resistance %g at %g K, not positive", p.alrth,
                 p.rth * (1 + p.alrth * tDiff), T);
    return;
  }
  p.fixed = hicum::v2p31n::mapTemperature<double>(p, p.Temp, 0, false, true);
  p.fixedDual = hicum::v2p31n::withoutSlopes(p.fixed);
}

void hicumL2V2p31n::calcVerilog() {
  static constexpr probeset<4> core{P::biei, P::bici, P::ciei, P::t};
  static constexpr probeset<2> bpeiSet{P::t, P::bpei};
  static constexpr probeset<5> withXf{P::biei, P::bici, P::ciei, P::t, P::vxf},
      withN1{P::biei, P::bici, P::ciei, P::t, P::vn1},
      withN2{P::biei, P::bici, P::ciei, P::t, P::vn2};
  auto pv = [this](int k) { return probeVoltage(k).value; };
  const card& p = values();
  const auto [heated, tunnelling] = shared::startEvaluation(*this, p.Temp);
  Mapped moving;
  if (heated) {
    moving = temperature(p.Temp, pv(P::t), tunnelling);
    if (!(moving.rth.value > 0)) {
      noValue("the thermal resistance at 1 + alrth (T - tnom) <= 0");
      return;
    }
  }
  const Mapped& y = heated ? moving : p.fixedDual;
  const hicum::mappedTemperature<T1>& x = y.base;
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
  const C4 VT = atCore(x.VT);
  const C4 hjeiB = hicum::v2p31n::hjeiBias(p.hjei, p.ahjei, p.rhjei, p.zei, atCore(y.hjei),
                                           atCore(y.ahjei), atCore(x.vdei), Vbiei, VT);
  const coreResult<C4> tc =
      transferCore<C4>(p, y, Vbiei, Vbici, Vciei, qjeiC, qjciC, coreSlope(cjcit, 1), hjeiB);
  const C4 itC = tc.itf - tc.itr;
  const auto [ibeiC, ireiC, ibciC, iavlC, ibhrecC, rbiC, vdcit] = shared::baseCurrents(
      *this, x, Vbiei, Vbici, VT, tc.itf, coreSlope(jci.C, 1), qjeiC, qjciC, tc.qFwd, tc.qbf);

  // the charge across rbi
  const C4 crbiC = p.fcrbi * (coreSlope(jei.C, 0) + coreSlope(jci.C, 1) +
                             tc.tf0 * tc.itf / VT + p.tr * tc.itr / VT);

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
  const auto [network, itStamp, qdeiStamp] = shared::delayed(*this, tc.Tf, tc.itf, tc.qFwd);

  // ---- loading: the intrinsic and base branches ----
  const double Vbpbi = pv(P::bpbi);
  shared::minimumConductances(*this, Vbiei, Vbici);
  current(ci, ei, 1e-12 * Vciei.value, {{P::ciei, 1e-12}});
  shared::baseCollectorParasitics(*this, qjcxA, Vbci, Vbpci);
  shared::resistor(*this, b, bp, P::bbp, shared::present(p.rbx), x.rbx);
  shared::baseResistance(*this, rbiC, &crbiC);
  shared::loadBranches(*this, {ibetS, ibepS, irepS, jep.Q, ibeiC, ireiC, ibhrecC, qdeiStamp,
                               withXf, qjeiC, itsuS, ijbcxS, qjcxB, qdsuS, ibciC, iavlC, tc.qr,
                               qjciC, ijscS, qjsS, itStamp, tc.itr});

  // ---- series resistances, thermal node, delay network ----
  shared::seriesResistances(*this, x);
  // the thermal resistance with its slope by V(t)
  shared::thermalNode(*this, heated, pd, [this, &y](double Vtn) {
    const real rthT = linear(y.rth.value, {{P::t, y.rth.partial[0]}});
    return linear(Vtn, {{P::t, 1.0}}) / rthT;
  });
  shared::delayNetwork(*this, network, tc.Tf, tc.itf, tc.qFwd);

  // ---- noise: the resistances at the device temperature, shot and flicker noise of the
  // magnitudes of the currents, with flcono 1 the correlation network on n1 and n2 ----
  shared::resistanceAndFlickerNoise(*this, x, rbiC.value, ibeiC.value, ibepS.value);
  if (shared::present(p.re))
    flickerNoiseSource(ei, e, p.kfre * std::pow(std::fabs(pv(P::eie) / x.re.value), p.afre),
                       1.0);
  shared::shotNoise(*this, iavlC.value, ibciC.value, ibepS.value, ijbcxS.value, ijscS.value);
  const double Vn1 = pv(P::vn1), Vn2 = pv(P::vn2);
  if (p.flcono != 1) {
    whiteNoiseSource(ci, ei, twoQ * std::fabs(itC.value));
    whiteNoiseSource(bi, ei, twoQ * std::fabs(ibeiC.value));
    current(n1, gnd, Vn1, {{P::vn1, 1.0}});
    current(n2, gnd, Vn2, {{P::vn2, 1.0}});
  } else {
    const C4 tauN2 = p.alit * tc.Tf;
    const C4 r = betadcC * (2 * p.alqf - p.alit * p.alit);
    const C4 tauN1 = r > 0 ? tc.Tf * sqrt(r) : C4(0.0);
    whiteNoiseSource(n1, gnd, twoQ * std::fabs(ibeiC.value));
    current(n1, gnd, -Vn1, {{P::vn1, -1.0}});
    // The network matters where n1 and n2 carry noise: small-signal and harmonic balance. A
    // transient holds n1 and n2 at 0 V, its terms at 0, but their slopes in the transient
    // matrix would pull V(n1) off 0 by rounding and the step control after it. The base
    // carries the base current's shot noise itself, V(n1); the charges only delay it and
    // correlate it with the collector noise. (Carried as a charge V(n1), its whole density
    // would grow with the frequency from 0 at DC.)
    if (!trActive) {
      current(bi, ei, Vn1, {{P::vn1, 1.0}});
      charge(bi, ei, extended<5>(tauN1) * extraProbe<5>(Vn1, 0), withN1);
      charge(bi, ei, extended<5>(tauN2) * extraProbe<5>(Vn2, 0), withN2);
    }
    whiteNoiseSource(n2, gnd, twoQ * std::fabs(itC.value));
    current(n2, gnd, -Vn2, {{P::vn2, -1.0}});
    current(ci, ei, Vn2, {{P::vn2, 1.0}});
  }

  shared::record(*this, tc, tc.qFwd, tc.qbf,
                 {itC, ibeiC, ibciC, ibepS, iavlC, ijbcxS, ijscS, rbiC, betadcC, qjeiC, qjciC,
                  ibetS, pd});
  qrbi = crbiC.value * Vbpbi;
  crbi = crbiC.value;
  hjeiBias = hjeiB.value;
  ick = tc.ick.value;
  qp0Bias = tc.qp0Bias.value;
  cjei = jei.C.value;
  cjci = jci.C.value;
  cjep = jep.C.value;
  delayed = network;
}

void hicumL2V2p31n::saveOperatingPoints() {
  shared::publishOperatingPoints(*this);
}

} // namespace tevo
