// The set-up, temperature mapping, evaluation and loading of "hicumL2V2p1" (conventions in
// hicumL2V2p1.h).
#include "models/hicum/hicumL2V2p1.h"

#include <algorithm>
#include <cmath>

#include "models/hicum/hicumL2V2p1_functions.h"
#include "models/hicum/hicum_functions.h"

namespace tevo {

using namespace hicum::v2p1;
using hicum::avalancheFactor;
using hicum::chargeAndCapacitance;
using hicum::diodeCurrent;
using hicum::holeChargeSolution;
using hicum::lift;

namespace {

using C4 = autodiff::dual<4>;  // over V(bi, ei), V(bi, ci), V(ci, ei), V(t)

// the thermal voltage per kelvin, and 1 / 1e6 Ohm, the short that stands for a missing element
constexpr double kBoverQ = 8.617343326041431e-5, shortResistance = 1e-6, shortConductance = 1e6;

} // namespace

// Prepares one instance once its parameters are known: it merges the nodes of absent resistances,
// declares the node couplings and refuses cards for which a later formula has no value. The tests
// on rbx, rbi0, rcx, re and rsu must stay the same as those in calcVerilog, which skips the
// current, charge and noise of the same elements.
void hicumL2V2p1::initializeModel() {
  const card& p = values();
  // The stored mapping is looked up by Temp and V(t) alone although it also depends on the card,
  // so it has to be dropped here; otherwise changed parameters at an unchanged temperature would
  // keep the old values.
  mapped.valid = false;
  // an absent series resistance (not positive) makes its two nodes one; the loading below
  // stamps nothing across them
  if (!(p.rbx > 0)) merge(b, bp);
  if (!(p.rbi0 > 0)) merge(bp, bi);
  if (!(p.rcx > 0)) merge(ci, c);
  if (!(p.re > 0)) merge(ei, e);
  if (!(p.rsu > 0)) merge(si, s);
  // The node couplings of the loading below: each current or charge ties its two nodes to the
  // nodes of the probes it reads; every group holds t, which the temperature slopes and the
  // power on the thermal node read. The core with rbi (bp, bi); the peripheral base-emitter,
  // external base-collector and substrate branches; the external base-collector charge and the
  // parasitic capacitance on V(b, ci); that on V(bp, e); the series resistances.
  couple({bi, ei, ci, t, bp});
  couple({bp, ei, ci, si, t});
  couple({b, ci, t});
  couple({bp, e});
  couple({b, bp, t});
  couple({ci, c, t});
  couple({ei, e, t});
  couple({si, s});
  // The mapping divides by tnom in kelvin and takes the logarithm of the ratio, so it must be
  // above 0 K.
  if (p.tnom <= -273.15)
    cannotWork("tnom = %g Celsius (%g K) leaves the temperature mapping without a value", p.tnom,
               p.tnom + 273.15);
  // A vpt of 100 or more means no punch-through and passes whatever vd is, as does a junction
  // without capacitance.
  auto punch = [this](double c0, const char* vptName, double vptValue, const char* vdName,
                      double vd) {
    if (c0 > 0 && vptValue < 100 && vptValue <= vd)
      cannotWork("%s = %g is not above %s = %g: the punch-through depletion charge has no value",
                 vptName, vptValue, vdName, vd);
  };
  punch(p.cjci0, "vptci", p.vptci, "vdci", p.vdci);
  punch(p.cjcx0, "vptcx", p.vptcx, "vdcx", p.vdcx);
  punch(p.cjs0, "vpts", p.vpts, "vds", p.vds);
  // The root in the tunnelling current has vgb - 0.000255 T both above and below the fraction
  // line, at Tnom and at the device temperature; testing at the larger of Tnom and 600 K covers
  // both. With tnom = 27 the bound is 0.000255 * 600 = 0.153, so vgb = 1.17 passes.
  double hottest = std::max(p.tnom + 273.15, 600.0);
  if (p.ibets > 0 && p.cjep0 > 0 && p.vgb <= 0.000255 * hottest)
    cannotWork("vgb = %g is not above 0.000255 * %g K: the tunnelling current has no value", p.vgb,
               hottest);
}

// The share (1 - fbc) of the total goes to b-ci, filled with oxide capacitance first and depletion
// capacitance after; bp-ci gets the rest, so each kind still sums to its parameter. With cjcx0 = 3
// and ccox = 1, fbc = 0.5 gives a share of 2: oxide 1 and 0, depletion 1 and 2. With fbc = 0.9 the
// share is 0.4: oxide 0.4 and 0.6, depletion 0 and 3.
hicumL2V2p1::externalSplit hicumL2V2p1::splitExternal() const {
  const card& p = values();
  double share = (1 - p.fbc) * (p.cjcx0 + p.ccox);
  if (share >= p.ccox) return {p.ccox, 0, share - p.ccox, p.cjcx0 - (share - p.ccox)};
  return {share, p.ccox - share, 0, p.cjcx0};
}

// Maps the card to the device temperature, ambient plus dt plus the rise Vt. The slope by V(t) is
// seeded once, on Tdev, and the dual arithmetic carries it into each value derived from it.
hicumL2V2p1Temperature hicumL2V2p1::temperature(double Temp, double Vt) const {
  const card& p = values();
  using T1 = hicumL2V2p1Temperature::T1;
  hicumL2V2p1Temperature x;
  const double Tnom = p.tnom + 273.15, Tamb = Temp + 273.15;
  x.Tnom = Tnom;
  T1 Tdev((Tamb + p.dt) + Vt);
  Tdev.partial[0] = 1;
  // A clamped temperature is a fresh constant with slope 0, so outside the range the mapped values
  // no longer react to V(t).
  if (Tdev.value < hicum::lowestTemperature)
    Tdev = T1(hicum::lowestTemperature);
  else if (Tdev.value > hicum::highestTemperature)
    Tdev = T1(hicum::highestTemperature);
  x.Tdev = Tdev;
  const T1 VT = kBoverQ * Tdev;
  x.VT = VT;
  const T1 dT = Tdev - Tnom, tratio = Tdev / Tnom, lnT = log(tratio);
  // Both terms vanish at Tdev = Tnom, so the exponentials of kgt below are then 1 and the
  // saturation currents equal their card values.
  const T1 vgt = 3 * VT * lnT + p.vgb * (tratio - 1);
  const T1 kgt = vgt / VT;
  // Scales a built-in voltage and, by (vd / vdT)^z, its zero-bias capacitance. The floor of 0.1 vd
  // keeps vdT positive for the logarithm when vgt outgrows vd * tratio. A junction without
  // capacitance keeps its card values and never divides by vd.
  auto junction = [&](double c0, double vd, double z, double aj, T1& vdT, T1& c0T, T1* ajT) {
    if (c0 > 0) {
      vdT = softFloor(vd * tratio - vgt, T1(0.1 * vd), VT);
      c0T = c0 * exp(z * log(vd / vdT));
      if (ajT) *ajT = aj * vdT / vd;
    } else {
      vdT = T1(vd);
      c0T = T1(c0);
      if (ajT) *ajT = T1(aj);
    }
  };
  auto emitterSaturation = [&](double is, double m) {
    return is * exp((p.mcf * kgt) / m - p.alb * dT);
  };
  auto power = [&](double value, double zeta) { return value * exp(zeta * lnT); };
  x.ibeis = emitterSaturation(p.ibeis, p.mbei);
  x.ireis = emitterSaturation(p.ireis, p.mrei);
  junction(p.cjei0, p.vdei, p.zei, p.aljei, x.vdei, x.cjei0, &x.aljei);
  x.c10 = p.c10 * exp(kgt);
  // Uses the mapped vdei, so it has to follow the junction call for cjei0. With zei = 0.5 and vdei
  // fallen to 0.9 of its card value, qp0 grows by 1 + 0.25 * 0.1 = 1.025.
  x.qp0 = p.qp0 * (1 + 0.5 * p.zei * (1 - x.vdei / p.vdei));
  const T1 fzetaci = exp(p.zetaci * lnT);
  x.grci0 = 1 / (p.rci0 * fzetaci);
  x.vlim = softFloor(p.vlim * fzetaci * (1 - p.alvs * dT), VT, VT);
  x.vces = p.vces * (1 + p.alces * dT);
  x.ibcis = p.ibcis * exp(kgt / p.mbci);
  junction(p.cjci0, p.vdci, p.zci, 0, x.vdci, x.cjci0, nullptr);
  x.t0 = p.t0 * (1 + p.alt0 * dT + p.kt0 * dT * dT);
  const T1 a = 1 + p.alb * dT;
  x.kalb = 0.5 * (a + sqrt(a * a + 0.01));
  x.tef0 = p.tef0 * tratio / x.kalb;
  x.thcs = p.thcs * fzetaci / tratio;
  x.favl = p.favl * exp(p.alfav * dT);
  x.qavl = p.qavl * exp(p.alqav * dT);
  x.rbi0 = power(p.rbi0, p.zetarbi);
  x.ibeps = emitterSaturation(p.ibeps, p.mbep);
  x.ireps = emitterSaturation(p.ireps, p.mrep);
  junction(p.cjep0, p.vdep, p.zep, p.aljep, x.vdep, x.cjep0, &x.aljep);
  // Mapped for a unit capacitance: the result is a pure factor, which calcVerilog applies to both
  // parts of the split cjcx0.
  junction(1.0, p.vdcx, p.zcx, 0, x.vdcx, x.fcjcx, nullptr);
  x.ibcxs = p.ibcxs * exp(kgt / p.mbcx);
  x.rcx = power(p.rcx, p.zetarcx);
  x.rbx = power(p.rbx, p.zetarbx);
  x.re = power(p.re, p.zetare);
  x.tsf = power(p.tsf, p.zetacx - 1);
  x.itss = p.itss * exp(kgt / p.msf);
  x.iscs = p.iscs * exp(kgt * p.msc);
  junction(p.cjs0, p.vds, p.zs, 0, x.vds, x.cjs0, nullptr);
  return x;
}

// One evaluation: limit the voltages, map the temperature, compute the core and then the outer
// junctions, and finally load currents, charges and noise. The order at the start is forced: the
// mapping needs the thermal voltage, and the junction limits need the mapping.
void hicumL2V2p1::calcVerilog() {
  const card& p = values();
  using T1 = hicumL2V2p1Temperature::T1;
  // V(t) is last in the core set and first in the others. The lifts below place the temperature
  // slope by that position (3 for the core, 0 elsewhere), so reordering a set means changing its
  // lift too.
  static constexpr probeset<4> core{P::biei, P::bici, P::ciei, P::t};
  static constexpr probeset<2> bpeiSet{P::t, P::bpei}, bpciSet{P::t, P::bpci},
      siciSet{P::t, P::sici}, bciSet{P::t, P::bci};
  static constexpr probeset<3> substrate{P::t, P::bpci, P::sici};
  auto pv = [this](int k) { return probeVoltage(k).value; };
  const double Temp = presentTemperature();
  limitRise(p.rth > 0, Temp + 273.15 + p.dt);
  const double Vt = pv(P::t);
  // Exact comparison is enough, as the mapping is reused only for identical inputs; without
  // self-heating this spares most of the exponentials on repeated evaluations.
  if (!mapped.valid || Temp != mapped.Temp || Vt != mapped.Vt)
    mapped = {true, Temp, Vt, temperature(Temp, Vt)};
  const hicumL2V2p1Temperature& x = mapped.x;
  limitJunctions(x);
  auto atCore = [](const T1& y) { return lift<4>(y, 3); };
  auto atSide = [](const T1& y) { return lift<2>(y, 0); };

  // ---- the transistor core ----
  const C4 Vbiei = probeVoltage(core, 0), Vbici = probeVoltage(core, 1);
  const C4 Vciei = probeVoltage(core, 2);
  const C4 VT = atCore(x.VT);
  const C4 ijbeiC = diodeCurrent(p.ibeis, atCore(x.ibeis), p.mbei, Vbiei, VT);
  const C4 ireiC = diodeCurrent(p.ireis, atCore(x.ireis), p.mrei, Vbiei, VT);
  const C4 c10t = atCore(x.c10);
  const C4 i0f = c10t * limexp(Vbiei / (p.mcf * VT));
  const C4 i0r = c10t * limexp(Vbici / VT);
  // A parameter that is not positive stands for an infinite one: its reciprocal is 0 and its
  // effect drops out.
  const double oich = p.ich > 0 ? 1 / p.ich : 0, ovpt = p.vpt > 0 ? 1 / p.vpt : 0;
  const C4 qjeiC =
      depletionCharge(atCore(x.cjei0), atCore(x.vdei), p.zei, atCore(x.aljei), Vbiei, VT).Q;
  const C4 cjci0t = atCore(x.cjci0), vdcit = atCore(x.vdci);
  const chargeAndCapacitance<C4> jci = junctionCharge(cjci0t, vdcit, p.zci, p.vptci, Vbici, VT);

  // low-current hole charge, transit time, critical current, first hole charge
  const C4 qp0t = atCore(x.qp0);
  C4 q0 = qp0t + p.hjei * qjeiC + p.hjci * jci.Q;
  // Keeps the hole charge positive under strong reverse bias. Far below 0 it levels off at qb =
  // 0.05 qp0; at the switch point q0 / qb = 12 and the formula gives 1 + ln(1 + e^11), about
  // 12.00002, so the two pieces meet almost without a step.
  if (q0 < 0.6 * qp0t) {
    C4 qb = 0.05 * qp0t;
    q0 = qb * (1 + log(1 + exp(q0 / qb - 1)));
  }
  // the transit time's capacitance is that of the limited charge, the junction's own without
  // punch-through
  const C4 cjcit = p.vptci >= 100 ? jci.C : depletionCharge(cjci0t, vdcit, p.zci, 2.4, Vbici, VT).C;
  // Without a capacitance the ratio is 1, which cancels both bias terms and leaves tauf0 = t0.
  const C4 cratio = cjcit > 0 ? cjci0t / cjcit : C4(1.0);
  const C4 tauf0 = atCore(x.t0) + p.dt0h * (cratio - 1) + p.tbvl * (1 / cratio - 1);
  const C4 ick = criticalCurrent(Vciei, atCore(x.vces), VT, atCore(x.vlim), atCore(x.grci0), ovpt);
  // The larger root of qp^2 = q0 qp + tauf0 i0f + tr i0r, the start for the solution below. With
  // q0 = 2 and a current part of 3: hq = 1, root = 4, qpi = 3, and indeed 9 = 6 + 3. Without
  // transit times it is q0 itself.
  C4 qpi = q0;
  if (tauf0 > 0 || p.tr > 0) {
    C4 hq = 0.5 * q0;
    C4 root = hq * hq + tauf0 * i0f + p.tr * i0r;
    qpi = hq + (root > 0 ? sqrt(root) : C4(0.0));
  }

  // the hole charge, the transfer current and the minority charges
  const highCurrentParameters hc{p.gtfe, p.fthc, p.alhc, p.latb, p.latl, p.hfe, p.hfc};
  const C4 tef0t = atCore(x.tef0), thcst = atCore(x.thcs);
  // Handed to the solver as a function, because the minority charge depends on the forward current
  // being solved for; ick and the transit times stay fixed meanwhile.
  auto minority = [&](const C4& i) { return highCurrentCharge(i, ick, tauf0, tef0t, thcst, hc); };
  const holeChargeSolution<C4> h =
      hicum::solveHoleCharge(i0f, i0r, oich, p.tr, q0, tauf0, qpi, minority);
  const C4 itC = h.itf - h.itr;

  // internal base-collector current and avalanche
  const C4 ijbciC = diodeCurrent(p.ibcis, atCore(x.ibcis), p.mbci, Vbici, VT);
  C4 iavlC(0.0);
  const C4 favlt = atCore(x.favl);
  // Only a reverse-biased junction multiplies carriers; at or above 0 V the current and its slopes
  // stay 0.
  if (Vbici < 0 && favlt > 0 && cjci0t > 0)
    iavlC = h.itf * avalancheFactor(favlt, atCore(x.qavl), cjci0t, jci.C, vdcit - Vbici);

  // internal base resistance and its charge
  const C4 qrbi = p.fcrbi * (((qjeiC + h.qmf) + jci.Q) + h.qmr);
  C4 rbiC(0.0);
  if (x.rbi0.value > 0)
    rbiC = internalBaseResistance(atCore(x.rbi0), qp0t, qjeiC, h.qmf, ijbeiC, VT,
                                  {p.fdqr0, p.fqi, p.fgeo});

  // ---- peripheral base-emitter junction, on V(t) and V(bp, ei) ----
  using S2 = autodiff::dual<2>;
  const S2 VTs = atSide(x.VT);
  const S2 Vbpei = probeVoltage(bpeiSet, 1);
  const S2 ijbepS = diodeCurrent(p.ibeps, atSide(x.ibeps), p.mbep, Vbpei, VTs);
  const S2 irepS = diodeCurrent(p.ireps, atSide(x.ireps), p.mrep, Vbpei, VTs);
  const S2 cjep0t = atSide(x.cjep0), vdept = atSide(x.vdep);
  const chargeAndCapacitance<S2> jep =
      depletionCharge(cjep0t, vdept, p.zep, atSide(x.aljep), Vbpei, VTs);
  S2 ibetS(0.0);
  if (Vbpei < 0 && p.ibets > 0 && cjep0t > 0) {
    // This factor is 1 at Tdev = Tnom. initializeModel has refused a vgb that would make the
    // numerator zero or negative.
    S2 scale = sqrt((p.vgb - 0.000255 * x.Tnom) / (p.vgb - 0.000255 * atSide(x.Tdev)));
    S2 ibetst = p.ibets * (cjep0t / p.cjep0) * scale * vdept * vdept / (p.vdep * p.vdep);
    ibetS = tunnellingCurrent(ibetst, vdept, p.zep, p.abet, jep.C, cjep0t, Vbpei);
  }

  // ---- external base-collector region, on V(t) and V(bp, ci) or V(b, ci) ----
  const externalSplit split = splitExternal();
  const S2 fcjcx = atSide(x.fcjcx), vdcxt = atSide(x.vdcx);
  const S2 Vbpci = probeVoltage(bpciSet, 1), Vbci = probeVoltage(bciSet, 1);
  const S2 qjcxBp = junctionCharge(fcjcx * split.cjcx0Bp, vdcxt, p.zcx, p.vptcx, Vbpci, VTs).Q;
  const S2 ijbcxS = diodeCurrent(p.ibcxs, atSide(x.ibcxs), p.mbcx, Vbpci, VTs);
  const S2 qjcxB = junctionCharge(fcjcx * split.cjcx0B, vdcxt, p.zcx, p.vptcx, Vbci, VTs).Q;

  // ---- substrate network ----
  const S2 Vsici = probeVoltage(siciSet, 1);
  const S2 qjsS = junctionCharge(atSide(x.cjs0), atSide(x.vds), p.zs, p.vpts, Vsici, VTs).Q;
  autodiff::dual<3> itsubS(0.0);
  S2 qtsubS(0.0);
  if (p.itss > 0) {
    const auto VT3 = lift<3>(x.VT, 0);
    const auto uf = probeVoltage(substrate, 1) / (p.msf * VT3);
    const auto ur = probeVoltage(substrate, 2) / (p.msf * VT3);
    // The difference vanishes when V(bp, ci) equals V(si, ci), while the charge below follows the
    // forward part alone and so needs only V(bp, ci).
    itsubS = lift<3>(x.itss, 0) * (limexp(uf) - limexp(ur));
    if (p.tsf > 0) qtsubS = (atSide(x.tsf) * atSide(x.itss)) * limexp(Vbpci / (p.msf * VTs));
  }
  const S2 ijscS = diodeCurrent(p.iscs, atSide(x.iscs), p.msc, Vsici, VTs);
  C4 pdiss(0.0);
  // Heat comes from the transfer current and the avalanche current only, and is formed only when
  // there is a thermal resistance to carry it.
  if (p.rth > 0) pdiss = itC * Vciei + (vdcit - Vbici) * iavlC;

  // ---- static branches ----
  current(bp, ei, ijbepS - ibetS + irepS, bpeiSet);
  current(bi, ei, ijbeiC + ireiC, core);
  current(bp, si, itsubS, substrate);
  current(bp, ci, ijbcxS, bpciSet);
  // The avalanche current enters with a minus sign: it flows from ci to bi, against the diode
  // current.
  current(bi, ci, ijbciC - iavlC, core);
  current(si, ci, ijscS, siciSet);
  current(ci, ei, itC, core);

  // ---- charges ----
  charge(b, ci, split.ccoxB * Vbci.value, {{P::bci, split.ccoxB}});
  charge(bp, ci, split.ccoxBp * Vbpci.value, {{P::bpci, split.ccoxBp}});
  charge(bp, e, p.ceox * pv(P::bpe), {{P::bpe, p.ceox}});
  charge(si, ci, qjsS, siciSet);
  charge(bp, ei, jep.Q, bpeiSet);
  charge(bi, ei, qjeiC + h.qmf, core);
  charge(bp, ci, qjcxBp + qtsubS, bpciSet);
  charge(bi, ci, jci.Q + h.qmr, core);
  charge(b, ci, qjcxB, bciSet);

  // ---- series elements and the thermal network ----
  // an absent resistance has merged its nodes (initializeModel) and loads nothing
  auto resistor = [&](int from, int to, int k, double present, const T1& R) {
    if (!(present > 0)) return;
    double u = pv(k);
    current(from, to, u / R.value,
            {{P::t, ((-u) * R.partial[0]) / R.value / R.value}, {k, 1 / R.value}});
  };
  resistor(b, bp, P::bbp, p.rbx, x.rbx);
  if (p.rbi0 > 0) {
    // The resistance varies with the core voltages, so the quotient carries their slopes besides
    // that of V(bp, bi); widen puts them on the full probe set.
    current(bp, bi, probeVoltage(P::bpbi) / widen(rbiC, core));
    charge(bp, bi, qrbi, core);
  }
  resistor(ci, c, P::cic, p.rcx, x.rcx);
  resistor(ei, e, P::eie, p.re, x.re);
  if (p.rsu > 0) {
    const double Vsis = pv(P::sis);
    current(si, s, Vsis / p.rsu, {{P::sis, 1 / p.rsu}});
    charge(si, s, p.csu * Vsis, {{P::sis, p.csu}});
  }
  if (p.rth > 0) {
    current(t, gnd, Vt / p.rth, {{P::t, 1 / p.rth}});
    // The minus sign feeds the power into the thermal node. At rest Vt / rth = pdiss, so 0.02 W
    // through 1000 K/W gives a rise of 20 K.
    current(t, gnd, -pdiss, core);
    charge(t, gnd, p.cth * Vt, {{P::t, p.cth}});
  } else {
    // Without self-heating the node still needs an equation; the large conductance holds its rise
    // near 0.
    current(t, gnd, Vt / shortResistance, {{P::t, shortConductance}});
  }

  // ---- noise: the resistances at the device temperature, shot and flicker noise of the
  // magnitudes of the currents ----
  const double fourkT = fourKB * x.Tdev.value;
  // The same presence tests as above also keep these divisions away from a resistance of 0.
  if (p.rbx > 0) whiteNoiseSource(b, bp, fourkT / x.rbx.value);
  if (p.rbi0 > 0) whiteNoiseSource(bp, bi, fourkT / (p.krbi * rbiC.value));
  if (p.rcx > 0) whiteNoiseSource(ci, c, fourkT / x.rcx.value);
  if (p.re > 0) whiteNoiseSource(ei, e, fourkT / x.re.value);
  if (p.rsu > 0) whiteNoiseSource(si, s, fourkT / p.rsu);
  flickerNoiseSource(bi, ei, p.kf * std::pow(std::fabs(ijbeiC.value + ijbepS.value), p.af), 1.0);
  whiteNoiseSource(ci, ei, twoQ * std::fabs(itC.value));
  whiteNoiseSource(ci, bi, twoQ * std::fabs(iavlC.value));
  whiteNoiseSource(bi, ei, twoQ * std::fabs(ijbeiC.value));
  whiteNoiseSource(bi, ci, twoQ * std::fabs(ijbciC.value));
  whiteNoiseSource(bp, ei, twoQ * std::fabs(ijbepS.value));
  whiteNoiseSource(bp, ci, twoQ * std::fabs(ijbcxS.value));
  whiteNoiseSource(si, ci, twoQ * std::fabs(ijscS.value));

  // Only values are kept here, without slopes; an element that was skipped reports the 0 it was
  // initialised with.
  it = itC.value;
  itf = h.itf.value;
  itr = h.itr.value;
  qmf = h.qmf.value;
  qmr = h.qmr.value;
  ijbei = ijbeiC.value;
  ijbci = ijbciC.value;
  iavl = iavlC.value;
  ijbep = ijbepS.value;
  ibet = ibetS.value;
  ijbcx = ijbcxS.value;
  ijsc = ijscS.value;
  itsub = itsubS.value;
  qjei = qjeiC.value;
  qjci = jci.Q.value;
  rbi = rbiC.value;
  dissipatedPower = pdiss.value;
  iterated = h.iterated;
  passes = h.passes;
}

} // namespace tevo
