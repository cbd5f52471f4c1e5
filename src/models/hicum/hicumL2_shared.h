// The code that the HICUM level 2 versions share where their equations agree, on the model class
// M: the set-up and its refusals; the start of an evaluation; the transfer core of v2.22 and
// v2.23 with the capacitance across rbi; the junctions, currents and charges outside the
// transistor core; the loading of the branches, resistances, thermal node and delay network;
// the noise sources; the records and operating points of an evaluation. Each version's class names
// hicum::level2<itself> a friend, so these reach the frame's loading and reporting as the
// version's own members do; each version's own equations stay in its file. Floating-point
// operations run in the order each version had them.
#ifndef TEVO_MODELS_HICUM_HICUML2_SHARED_H
#define TEVO_MODELS_HICUM_HICUML2_SHARED_H

#include <cmath>

#include "models/frame/model.h"
#include "models/hicum/hicumL2V2p22_functions.h"
#include "models/hicum/hicumL2V2p23_functions.h"
#include "models/hicum/hicumL2V2p24_functions.h"
#include "models/hicum/hicumL2_functions.h"

namespace tevo::hicum {

template <class M> struct level2 {
  using S2 = autodiff::dual<2>;
  using S3 = autodiff::dual<3>;

  // A mapping at or below 0 K, a punch-through junction (vpt below 100 with a zero-bias
  // capacitance) whose vpt is not above its built-in voltage, a power form outside 0 to 2.
  static void refuseAtSetUp(M& m) {
    const typename M::card& card = m.values();
    if (card.tnom <= -273.15)
      m.cannotWork("tnom = %g Celsius (%g K) leaves the temperature mapping without a value",
                   card.tnom, card.tnom + 273.15);
    auto punch = [&m](double c0, const char* vptName, double vptValue, const char* vdName,
                      double vd) {
      if (c0 > 0 && vptValue < 100 && vptValue <= vd)
        m.cannotWork(
            "%s = %g is not above %s = %g: the punch-through depletion charge has no value",
            vptName, vptValue, vdName, vd);
    };
    punch(card.cjci0, "vptci", card.vptci, "vdci", card.vdci);
    punch(card.cjcx0, "vptcx", card.vptcx, "vdcx", card.vdcx);
    punch(card.cjs0, "vpts", card.vpts, "vds", card.vds);
    if (card.flsh < 0 || card.flsh > 2)
      m.cannotWork("flsh = %d is not 0, 1 or 2: the dissipated power has no form", card.flsh);
  }

  // The start of every evaluation: whether the device heats itself, its thermal node's rise
  // limited at the base temperature Temp + dt (Temp in Celsius), and whether the tunnelling
  // current is wanted (either base-emitter junction reversed).
  struct start {
    bool heated, tunnelling;
  };
  static start startEvaluation(M& m, double Temp) {
    using P = typename M::P;
    const bool heated = m.selfHeating();
    m.limitRise(heated, Temp + 273.15 + m.values().dt);
    return {heated, m.probeVoltage(P::bpei).value < 0 || m.probeVoltage(P::biei).value < 0};
  }

  // Every row of a delay network carries t0: without it the network's matrix is singular.
  // offWithoutTf: the network is off where the transit time Tf is 0 (v2.24 on), which it is at
  // every bias when none of its terms is given; then flnqs changes nothing and needs no t0.
  static void refuseDelayWithoutT0(M& m, bool offWithoutTf = false) {
    const typename M::card& card = m.values();
    const bool noTf = card.t0 == 0 && card.dt0h == 0 && card.tbvl == 0 && card.tef0 == 0 &&
                      card.thcs == 0;
    if (offWithoutTf && noTf) return;
    if (card.flnqs != 0 && !(card.t0 > 0)) m.cannotWork("flnqs ≠ 0 needs t0 > 0");
  }

  // The internal junctions of v2.22 and v2.23, each over its voltage (place 0) and V(t) (place 1)
  // with the second derivatives: their charges and the closed capacitance of the base-collector
  // junction.
  struct secondOrderJunctions {
    J2 qjei, qjci, cjci;
  };
  template <class X>
  static secondOrderJunctions secondOrderInternalJunctions(const M& m, const X& x, double Vbiei0,
                                                           double Vbici0) {
    using v2p22::depletionChargeAj;
    using v2p22::depletionChargeByVpt;
    const typename M::card& card = m.values();
    const J2 VTj = junctionLift(x.VT, 1);
    const J2 Vbiej = autodiff::variable2<2>(Vbiei0, 0);
    const J2 Vbicj = autodiff::variable2<2>(Vbici0, 0);
    const J2 qjei2 = depletionChargeAj(junctionLift(x.cjei0, 1), junctionLift(x.vdei, 1), card.zei,
                                       junctionLift(x.ajei, 1), Vbiej, VTj);
    const J2 cjci0j = junctionLift(x.cjci0, 1), vdcij = junctionLift(x.vdci, 1);
    const J2 qjci2 = depletionChargeByVpt(cjci0j, vdcij, card.zci, card.vptci, Vbicj, VTj);
    const J2 cjcv2 =
        cjci0j > 0 ? hyperbolicCapacitance(cjci0j, vdcij, card.zci, Vbicj, VTj) : J2(0.0);
    return {qjei2, qjci2, cjcv2};
  }

  // The core's inputs of v2.22 and v2.23 on second-order duals, where the charge of rbi is
  // loaded: the core voltages at their values, the internal junction charges and the closed
  // base-collector capacitance (of secondOrderInternalJunctions).
  struct secondOrderCoreInputs {
    Q4 Vbiei, Vbici, Vciei, qjei, qjci, cjci;
  };
  static secondOrderCoreInputs secondOrderInputs(const C4& Vbiei, const C4& Vbici,
                                                 const C4& Vciei, const J2& qjei2,
                                                 const J2& qjci2, const J2& cjci2) {
    return {coreVariable<Q4>(Vbiei.value, 0), coreVariable<Q4>(Vbici.value, 1),
            coreVariable<Q4>(Vciei.value, 2), coreJunction<Q4>(qjei2, 0),
            coreJunction<Q4>(qjci2, 1),       coreJunction<Q4>(cjci2, 1)};
  }

  // The transfer core of v2.22 and v2.23 over the core probes, with the version's forward
  // minority charge, and the capacitance across rbi. Where the charge of rbi is loaded (rbi0
  // present, fcrbi > 0) the core runs on second-order duals and crbi is fcrbi times the internal
  // junction capacitances and the diffusion capacitances {cdei, cdci} that diffusion(result)
  // gives; otherwise crbi is 0.
  struct coreAndCrbi {
    v2p23::coreResult<C4> tc;
    C4 crbi;
  };
  template <class X, class Forward, class Diffusion>
  static coreAndCrbi coreWithCrbi(const M& m, const X& x, const C4& Vbiei, const C4& Vbici,
                                  const C4& Vciei, const J2& qjei2, const J2& qjci2,
                                  const J2& cjci2, Forward forward, Diffusion diffusion) {
    const typename M::card& card = m.values();
    if (!(present(card.rbi0) && card.fcrbi > 0))
      return {v2p23::transferCore<C4>(card, x, Vbiei, Vbici, Vciei, coreJunction<C4>(qjei2, 0),
                                      coreJunction<C4>(qjci2, 1), coreJunction<C4>(cjci2, 1),
                                      forward),
              C4(0.0)};
    const secondOrderCoreInputs in = secondOrderInputs(Vbiei, Vbici, Vciei, qjei2, qjci2, cjci2);
    const v2p23::coreResult<Q4> k2 = v2p23::transferCore<Q4>(
        card, x, in.Vbiei, in.Vbici, in.Vciei, in.qjei, in.qjci, in.cjci, forward);
    const C4 cjei = autodiff::partialOf(in.qjei, 0), cjci = autodiff::partialOf(in.qjci, 1);
    const auto [cdei, cdci] = diffusion(k2);
    return {{firstOrderOf(k2.itf), firstOrderOf(k2.itr), firstOrderOf(k2.qdf),
             firstOrderOf(k2.qr), firstOrderOf(k2.Tf), k2.qhcb, k2.iterated, k2.passes},
            card.fcrbi * (cjei + cjci + cdei + cdci)};
  }

  // The peripheral base-emitter junction of v2.22 and v2.23, over V(t) and V(bp, ei) (Vbpei0 its
  // value): its currents and charge; and the tunnelling current, over V(bi, ei), V(t) and
  // V(bp, ei), across the junction tunode names (with the slopes of its charge: of qjei2 for the
  // internal one).
  struct secondOrderPeripheral {
    S2 ibep, irep, qjep;
    S3 ibet;
  };
  template <class X>
  static secondOrderPeripheral secondOrderPeripheralBranches(const M& m, const X& x,
                                                             const S2& VTs, const S2& Vbpei,
                                                             double Vbpei0, const J2& qjei2,
                                                             bool tunnelling) {
    using P = typename M::P;
    using v2p22::depletionChargeAj;
    const typename M::card& card = m.values();
    static constexpr modelframe::probeset<3> tunnel{P::biei, P::t, P::bpei};
    auto atSide = [](const T1& y) { return lift<2>(y, 0); };
    const S2 ibepS = diodeCurrent(card.ibeps, atSide(x.ibeps), card.mbep, Vbpei, VTs);
    const S2 irepS = diodeCurrent(card.ireps, atSide(x.ireps), card.mrep, Vbpei, VTs);
    const J2 qjep2 = depletionChargeAj(junctionLift(x.cjep0, 0), junctionLift(x.vdep, 0), card.zep,
                                       junctionLift(x.ajep, 0), autodiff::variable2<2>(Vbpei0, 1),
                                       junctionLift(x.VT, 0));
    const S2 qjepS = autodiff::firstOrder(qjep2);
    S3 ibetS(0.0);
    if (tunnelling) {
      auto at3 = [](const T1& y) { return lift<3>(y, 1); };
      auto widen3 = [](const S2& y, int v, int t) {
        S3 r(y.value);
        r.partial[v] = y.partial[0];
        r.partial[t] = y.partial[1];
        return r;
      };
      if (card.tunode == 1 && x.cjep0 > 0 && x.vdep > 0) {
        const S2 cjep = autodiff::partialOf(qjep2, 1);
        S3 C(cjep.value);
        C.partial[1] = cjep.partial[0];
        C.partial[2] = cjep.partial[1];
        ibetS = v2p22::tunnellingCurrent(C, at3(x.cjep0), card.zep, m.probeVoltage(tunnel, 2),
                                         at3(x.vdep), at3(x.ibets), at3(x.abet));
      } else if (card.tunode == 0 && x.cjei0 > 0 && x.vdei > 0) {
        ibetS = v2p22::tunnellingCurrent(widen3(autodiff::partialOf(qjei2, 0), 0, 1),
                                         at3(x.cjei0), card.zei, m.probeVoltage(tunnel, 0),
                                         at3(x.vdei), at3(x.ibets), at3(x.abet));
      }
    }
    return {ibepS, irepS, qjepS, ibetS};
  }

  // The internal junctions of v2.24 on, each over its voltage (place 0) and V(t) (place 1): their
  // charges and capacitances, and the closed capacitance of the base-collector junction.
  struct firstOrderJunctions {
    chargeAndCapacitance<S2> jei, jci;
    S2 cjcit;
  };
  template <class X>
  static firstOrderJunctions internalJunctions(const M& m, const X& x, double Vbiei0,
                                               double Vbici0) {
    using v2p24::depletionCharge;
    using v2p24::punchThroughOrLimited;
    const typename M::card& card = m.values();
    auto atJunction = [](const T1& y) { return lift<2>(y, 1); };
    auto junctionVoltage = [](double v) {
      S2 r(v);
      r.partial[0] = 1;
      return r;
    };
    const S2 VTj = atJunction(x.VT);
    const S2 Vbiej = junctionVoltage(Vbiei0), Vbicj = junctionVoltage(Vbici0);
    const chargeAndCapacitance<S2> jei = depletionCharge(
        atJunction(x.cjei0), atJunction(x.vdei), card.zei, atJunction(x.ajei), Vbiej, VTj);
    const S2 cjci0j = atJunction(x.cjci0), vdcij = atJunction(x.vdci);
    const chargeAndCapacitance<S2> jci =
        punchThroughOrLimited(cjci0j, vdcij, card.zci, card.vptci, Vbicj, VTj);
    const S2 cjcit =
        cjci0j > 0 ? hyperbolicCapacitance(cjci0j, vdcij, card.zci, Vbicj, VTj) : S2(0.0);
    return {jei, jci, cjcit};
  }

  // The core's base currents: the internal base-emitter and base-collector diodes, the avalanche
  // current of itf (cjci the internal base-collector capacitance), the recombination current of
  // the hole charge qhb in the base-collector region, and the internal base resistance under the
  // forward minority charge qf; vdci the mapped built-in voltage over the core.
  struct baseCurrentSet {
    C4 ibei, irei, ibci, iavl, ibhrec, rbi, vdci;
  };
  template <class X>
  static baseCurrentSet baseCurrents(const M& m, const X& x, const C4& Vbiei, const C4& Vbici,
                                     const C4& VT, const C4& itf, const C4& cjci, const C4& qjei,
                                     const C4& qjci, const C4& qf, const C4& qhb) {
    const typename M::card& card = m.values();
    auto atCore = [](const T1& y) { return lift<4>(y, 3); };
    const C4 ibeiC = diodeCurrent(card.ibeis, atCore(x.ibeis), card.mbei, Vbiei, VT);
    const C4 ireiC = diodeCurrent(card.ireis, atCore(x.ireis), card.mrei, Vbiei, VT);
    const C4 ibciC = diodeCurrent(card.ibcis, atCore(x.ibcis), card.mbci, Vbici, VT);
    C4 iavlC(0.0);
    const C4 favlt = atCore(x.favl), cjci0t = atCore(x.cjci0), vdcit = atCore(x.vdci);
    if (Vbici < 0 && favlt > 0 && cjci0t > 0)
      iavlC = itf * avalancheFactor(favlt, atCore(x.qavl), cjci0t, cjci, vdcit - Vbici);
    const double tbhrecInv = card.tbhrec != 0 ? 1 / card.tbhrec : 0;
    const C4 ibhrecC = qhb * tbhrecInv;
    C4 rbiC(0.0);
    if (x.rbi0 > 0)
      rbiC = v2p22::internalBaseResistance(atCore(x.rbi0), atCore(x.qp0), qjei, qjci, qf, ibeiC,
                                           VT, {card.fdqr0, card.fgeo, card.fqi});
    return {ibeiC, ireiC, ibciC, iavlC, ibhrecC, rbiC, vdcit};
  }

  // The peripheral base-emitter junction of v2.24 on, over V(t) and V(bp, ei): its currents, its
  // charge with the closed capacitance; and the tunnelling current, over V(bi, ei), V(t) and
  // V(bp, ei), across the junction tunode names (cjei, the internal one's closed capacitance).
  struct peripheralBranches {
    S2 ibep, irep;
    chargeAndCapacitance<S2> jep;
    S3 ibet;
  };
  template <class X>
  static peripheralBranches peripheral(const M& m, const X& x, const S2& VTs, const S2& Vbpei,
                                       const S2& cjei, bool tunnelling) {
    using P = typename M::P;
    using v2p24::depletionCharge;
    const typename M::card& card = m.values();
    static constexpr modelframe::probeset<3> tunnel{P::biei, P::t, P::bpei};
    auto atSide = [](const T1& y) { return lift<2>(y, 0); };
    const S2 ibepS = diodeCurrent(card.ibeps, atSide(x.ibeps), card.mbep, Vbpei, VTs);
    const S2 irepS = diodeCurrent(card.ireps, atSide(x.ireps), card.mrep, Vbpei, VTs);
    const chargeAndCapacitance<S2> jep =
        depletionCharge(atSide(x.cjep0), atSide(x.vdep), card.zep, atSide(x.ajep), Vbpei, VTs);
    S3 ibetS(0.0);
    if (tunnelling) {
      auto at3 = [](const T1& y) { return lift<3>(y, 1); };
      // a slope over (V, V(t)) with V at place v and V(t) at place 1
      auto widen3 = [](const S2& y, int v, int tAt, int vAt) {
        S3 r(y.value);
        r.partial[v] = y.partial[vAt];
        r.partial[1] = y.partial[tAt];
        return r;
      };
      if (card.tunode == 1 && x.cjep0 > 0 && x.vdep > 0)
        ibetS = v2p22::tunnellingCurrent(widen3(jep.C, 2, 0, 1), at3(x.cjep0), card.zep,
                                         m.probeVoltage(tunnel, 2), at3(x.vdep), at3(x.ibets),
                                         at3(x.abet));
      else if (card.tunode == 0 && x.cjei0 > 0 && x.vdei > 0)
        ibetS = v2p22::tunnellingCurrent(widen3(cjei, 0, 1, 0), at3(x.cjei0), card.zei,
                                         m.probeVoltage(tunnel, 0), at3(x.vdei), at3(x.ibets),
                                         at3(x.abet));
    }
    return {ibepS, irepS, jep, ibetS};
  }

  // The branches outside the core, each on V(t) and its own voltages: the two parts of the
  // external base-collector junction, the substrate junction, the substrate transistor and its
  // charge.
  struct outerBranches {
    S2 Vbpci, Vbci, Vsici, qjcxB, ijbcx, qjcxA, qjs;
    S3 itsu;
    S2 qdsu, ijsc;
  };
  template <class X> static outerBranches outer(const M& m, const X& x, const S2& VTs) {
    using P = typename M::P;
    using v2p22::depletionChargeByVpt;
    const typename M::card& card = m.values();
    static constexpr modelframe::probeset<2> bpciSet{P::t, P::bpci}, siciSet{P::t, P::sici},
        bciSet{P::t, P::bci};
    static constexpr modelframe::probeset<3> substrate{P::t, P::bpci, P::sici};
    auto atSide = [](const T1& y) { return lift<2>(y, 0); };
    const S2 Vbpci = m.probeVoltage(bpciSet, 1), Vbci = m.probeVoltage(bciSet, 1);
    const S2 Vsici = m.probeVoltage(siciSet, 1);
    const S2 vdcxt = atSide(x.vdcx);
    const S2 qjcxB =
        depletionChargeByVpt(atSide(x.cjcx02), vdcxt, card.zcx, card.vptcx, Vbpci, VTs);
    const S2 ijbcxS = diodeCurrent(card.ibcxs, atSide(x.ibcxs), card.mbcx, Vbpci, VTs);
    const S2 qjcxA =
        depletionChargeByVpt(atSide(x.cjcx01), vdcxt, card.zcx, card.vptcx, Vbci, VTs);
    const S2 qjsS =
        depletionChargeByVpt(atSide(x.cjs0), atSide(x.vds), card.zs, card.vpts, Vsici, VTs);
    S3 itsuS(0.0);
    S2 qdsuS(0.0);
    if (card.itss > 0) {
      const S3 VTsf = card.msf * lift<3>(x.VT, 0);
      const S3 ef = limexp(m.probeVoltage(substrate, 1) / VTsf);
      const S3 er = limexp(m.probeVoltage(substrate, 2) / VTsf);
      itsuS = lift<3>(x.itss, 0) * (ef - er);
      if (card.tsf > 0) qdsuS = atSide(x.tsf) * atSide(x.itss) * limexp(Vbpci / (card.msf * VTs));
    }
    const S2 ijscS = diodeCurrent(card.iscs, atSide(x.iscs), card.msc, Vsici, VTs);
    return {Vbpci, Vbci, Vsici, qjcxB, ijbcxS, qjcxA, qjsS, itsuS, qdsuS, ijscS};
  }

  // The minimum conductances across the internal junctions.
  static void minimumConductances(M& m, const C4& Vbiei, const C4& Vbici) {
    using P = typename M::P;
    m.current(M::bi, M::ei, 1e-12 * Vbiei.value, {{P::biei, 1e-12}});
    m.current(M::bi, M::ci, 1e-12 * Vbici.value, {{P::bici, 1e-12}});
  }

  // The external base-collector charge qjcxA (on V(b, ci)) and the parasitic capacitances
  // between b and ci and between bp and ci.
  static void baseCollectorParasitics(M& m, const S2& qjcxA, const S2& Vbci, const S2& Vbpci) {
    using P = typename M::P;
    const typename M::card& card = m.values();
    static constexpr modelframe::probeset<2> bciSet{P::t, P::bci};
    const baseCollectorSplit split = splitBaseCollector(card.fbcpar, card.cjcx0, card.cbcpar);
    m.charge(M::b, M::ci, qjcxA, bciSet);
    m.charge(M::b, M::ci, split.cbcpar1 * Vbci.value, {{P::bci, split.cbcpar1}});
    m.charge(M::bp, M::ci, split.cbcpar2 * Vbpci.value, {{P::bpci, split.cbcpar2}});
  }

  // The parasitic base-emitter capacitance, split between b-e and bp-e.
  static void baseEmitterParasitics(M& m) {
    using P = typename M::P;
    const typename M::card& card = m.values();
    const baseEmitterSplit bepar = splitBaseEmitter(card.fbepar, card.cbepar);
    m.charge(M::b, M::e, bepar.cbepar2 * m.probeVoltage(P::be).value, {{P::be, bepar.cbepar2}});
    m.charge(M::bp, M::e, bepar.cbepar1 * m.probeVoltage(P::bpe).value, {{P::bpe, bepar.cbepar1}});
  }

  // What the branches around the core carry, in the order they load: the tunnelling current,
  // the peripheral base-emitter branches, the internal base-emitter currents and charge (qdei
  // the delayed or the present forward minority charge, over qdeiOver), the substrate
  // transistor, the external base-collector branches, the internal base-collector branches, the
  // substrate junction and the transfer current (it the delayed or present forward part).
  struct branchLoads {
    const S3& ibet;
    const S2 &ibep, &irep, &qjep;
    const C4 &ibei, &irei, &ibhrec;
    const autodiff::dual<5>& qdei;
    const modelframe::probeset<5>& qdeiOver;
    const C4& qjei;
    const S3& itsu;
    const S2 &ijbcx, &qjcxB, &qdsu;
    const C4 &ibci, &iavl, &qr, &qjci;
    const S2 &ijsc, &qjs;
    const autodiff::dual<5>& it;
    const C4& itr;
  };
  static void loadBranches(M& m, const branchLoads& l) {
    using P = typename M::P;
    static constexpr modelframe::probeset<4> core{P::biei, P::bici, P::ciei, P::t};
    static constexpr modelframe::probeset<3> tunnel{P::biei, P::t, P::bpei},
        substrate{P::t, P::bpci, P::sici};
    static constexpr modelframe::probeset<2> bpeiSet{P::t, P::bpei}, bpciSet{P::t, P::bpci},
        siciSet{P::t, P::sici};
    static constexpr modelframe::probeset<5> withXf2{P::biei, P::bici, P::ciei, P::t, P::vxf2};
    m.current(m.values().tunode == 1 ? M::bp : M::bi, M::ei, -l.ibet, tunnel);
    m.current(M::bp, M::ei, l.ibep, bpeiSet);
    m.current(M::bp, M::ei, l.irep, bpeiSet);
    m.charge(M::bp, M::ei, l.qjep, bpeiSet);
    m.current(M::bi, M::ei, l.ibei, core);
    m.current(M::bi, M::ei, l.irei, core);
    m.current(M::bi, M::ei, l.ibhrec, core);
    m.charge(M::bi, M::ei, l.qdei + extended<5>(l.qjei), l.qdeiOver);
    m.current(M::bp, M::si, l.itsu, substrate);
    m.current(M::bp, M::ci, l.ijbcx, bpciSet);
    m.charge(M::bp, M::ci, l.qjcxB + l.qdsu, bpciSet);
    baseEmitterParasitics(m);
    m.current(M::bi, M::ci, l.ibci - l.iavl, core);
    m.charge(M::bi, M::ci, l.qr + l.qjci, core);
    m.current(M::si, M::ci, l.ijsc, siciSet);
    m.charge(M::si, M::ci, l.qjs, siciSet);
    m.current(M::ci, M::ei, l.it, withXf2);
    m.current(M::ei, M::ci, l.itr, core);
  }

  // A series resistance below 1 mOhm is absent.
  static bool present(double R) { return R >= hicum::smallResistance; }

  // Where a series resistance is absent its two nodes are one (set-up):
  // rbx (b, bp), rbi0 (bp, bi), rcx (ci, c), re (ei, e), rsu (si, s). The loading below tests
  // the same values and stamps nothing across a merged pair.
  static void mergeAbsentResistances(M& m) {
    const typename M::card& card = m.values();
    if (!present(card.rbx)) m.merge(M::b, M::bp);
    if (!present(card.rbi0)) m.merge(M::bp, M::bi);
    if (!present(card.rcx)) m.merge(M::ci, M::c);
    if (!present(card.re)) m.merge(M::ei, M::e);
    if (!present(card.rsu)) m.merge(M::si, M::s);
  }

  // The node couplings of what every version loads here (the core, the base and series
  // resistances, the peripheral, external and substrate branches, the parasitic capacitances):
  // each current or charge ties its two nodes to the nodes of the probes it reads. Every group
  // holds t, which the temperature slopes read, so the power on the thermal node (its terms
  // are these branches') lies within them too. A version adds its delay and noise networks
  // (coupleToCore).
  static void declareCouplings(M& m) {
    constexpr int t = level2Layout::t;  // every version's thermal node
    static_assert(int(M::c) == int(level2Layout::c) && int(M::si) == int(level2Layout::si),
                  "the level-2 numbering");
    // the core on V(bi, ei), V(bi, ci), V(ci, ei) and V(t); rbi on V(bp, bi) and the core; the
    // tunnelling current from bp or bi on V(bi, ei), V(bp, ei) and V(t)
    m.couple({M::bi, M::ei, M::ci, t, M::bp});
    // the peripheral base-emitter branches on V(bp, ei), the external base-collector branches
    // on V(bp, ci), the substrate transistor on V(bp, ci) and V(si, ci), the substrate junction
    // on V(si, ci)
    m.couple({M::bp, M::ei, M::ci, M::si, t});
    // the external base-collector charge on V(b, ci), the parasitic capacitances
    m.couple({M::b, M::ci, t});
    m.couple({M::b, M::e});
    m.couple({M::bp, M::e});
    // rbx, rcx and re with their temperature slopes, rsu with csu (absent ones merged)
    m.couple({M::b, M::bp, t});
    m.couple({M::ci, M::c, t});
    m.couple({M::ei, M::e, t});
    m.couple({M::si, M::s});
  }
  // Network nodes whose rows read the core's probes and whose voltages the core's branches
  // read: the delay networks' and the noise correlation networks'.
  static void coupleToCore(M& m, int x, int y = modelframe::gnd) {
    m.couple({x, y, M::bi, M::ei, M::ci, level2Layout::t});
  }

  // The internal base resistance rbi (over the core) as a current on V(bp, bi) and, where crbi
  // is given, the charge crbi V(bp, bi) across it; without rbi0 bp and bi are one node.
  static void baseResistance(M& m, const C4& rbi, const C4* crbi) {
    using P = typename M::P;
    static constexpr modelframe::probeset<5> base{P::biei, P::bici, P::ciei, P::t, P::bpbi};
    if (!present(m.values().rbi0)) return;
    const double Vbpbi = m.probeVoltage(P::bpbi).value;
    autodiff::dual<5> rb(rbi.value), u(Vbpbi);
    for (int i = 0; i < 4; i++) rb.partial[i] = rbi.partial[i];
    u.partial[4] = 1;
    m.current(M::bp, M::bi, u / rb, base);
    if (crbi) {
      autodiff::dual<5> cr(crbi->value);
      for (int i = 0; i < 4; i++) cr.partial[i] = crbi->partial[i];
      m.charge(M::bp, M::bi, cr * u, base);
    }
  }

  // A resistance R of the mapping (with its slope by V(t)) on probe k from one node to another;
  // one that is not present has merged its nodes and loads nothing.
  static void resistor(M& m, int from, int to, int k, bool present, const T1& R) {
    using P = typename M::P;
    if (!present) return;
    double u = m.probeVoltage(k).value;
    m.current(from, to, u / R.value,
              {{P::t, ((-u) * R.partial[0]) / R.value / R.value}, {k, 1 / R.value}});
  }

  // The collector and emitter series resistances, the substrate resistance with csu across it.
  template <class X> static void seriesResistances(M& m, const X& x) {
    using P = typename M::P;
    const typename M::card& card = m.values();
    resistor(m, M::ci, M::c, P::cic, present(card.rcx), x.rcx);
    resistor(m, M::ei, M::e, P::eie, present(card.re), x.re);
    if (present(card.rsu)) {
      const double Vsis = m.probeVoltage(P::sis).value;
      m.current(M::si, M::s, Vsis / card.rsu, {{P::sis, 1 / card.rsu}});
      m.charge(M::si, M::s, card.csu * Vsis, {{P::sis, card.csu}});
    }
  }

  // Whether the delay network of v2.24 on is in use (flnqs on and a transit time Tf other than
  // 0), and what the transfer current itf and the forward minority charge qf load as: the
  // network's outputs V(xf2) and t0 V(xf), or themselves.
  struct delayStamps {
    bool network;
    autodiff::dual<5> it, qf;
  };
  static delayStamps delayed(const M& m, const C4& Tf, const C4& itf, const C4& qf) {
    using P = typename M::P;
    const bool network = m.values().flnqs != 0 && Tf.value != 0;
    const double vxf2 = m.probeVoltage(P::vxf2).value, vxf = m.probeVoltage(P::vxf).value;
    const autodiff::dual<5> itStamp = network ? extraProbe<5>(vxf2, 0) : extended<5>(itf);
    const autodiff::dual<5> qdeiStamp =
        network ? m.values().t0 * extraProbe<5>(vxf, 0) : extended<5>(qf);
    return {network, itStamp, qdeiStamp};
  }

  // The rows of the delay network of v2.24 on: a second-order low-pass of time constant alit Tf
  // on the transfer current itf (xf1, xf2), a first-order one of alqf Tf on the forward minority
  // charge qf (xf); t0 scales the rows. Out of use, each node tied to ground by 1 S.
  // xf carries the charge over t0, a current like xf1 and xf2: as coulombs (1e-15) its column
  // would hold 2 / h, 1e15 S at femtosecond steps, in the rows of bi and ei, and the solve of
  // such a matrix with a reused pivot order left the nodes around bi a microvolt of noise that
  // no Newton iteration got below.
  static void delayNetwork(M& m, bool network, const C4& Tf, const C4& itf, const C4& qf) {
    using P = typename M::P;
    const typename M::card& card = m.values();
    static constexpr modelframe::probeset<5> withXf2{P::biei, P::bici, P::ciei, P::t, P::vxf2},
        withXf{P::biei, P::bici, P::ciei, P::t, P::vxf};
    static constexpr modelframe::probeset<6> xf12{P::biei, P::bici, P::ciei,
                                                  P::t,    P::vxf1, P::vxf2};
    const double vxf1 = m.probeVoltage(P::vxf1).value, vxf2 = m.probeVoltage(P::vxf2).value,
                 vxf = m.probeVoltage(P::vxf).value;
    const double t0 = card.t0, alit = card.alit, alqf = card.alqf;
    if (network) {
      const autodiff::dual<5> Tf5 = extended<5>(Tf);
      const autodiff::dual<6> Tf6 = extended<6>(Tf);
      m.current(M::xf1, M::gnd, t0 * (extraProbe<5>(vxf2, 0) - extended<5>(itf)) / Tf5, withXf2);
      m.charge(M::xf1, M::gnd, alit * t0 * vxf1, {{P::vxf1, alit * t0}});
      m.current(M::xf2, M::gnd, t0 * (extraProbe<6>(vxf2, 1) - extraProbe<6>(vxf1, 0)) / Tf6, xf12);
      m.charge(M::xf2, M::gnd, alit * t0 * vxf2 / 3, {{P::vxf2, alit * t0 / 3}});
      m.current(M::xf, M::gnd, (t0 * extraProbe<5>(vxf, 0) - extended<5>(qf)) / Tf5, withXf);
      m.charge(M::xf, M::gnd, alqf * t0 * vxf, {{P::vxf, alqf * t0}});
    } else {
      m.current(M::xf1, M::gnd, vxf1, {{P::vxf1, 1.0}});
      m.current(M::xf2, M::gnd, vxf2, {{P::vxf2, 1.0}});
      m.current(M::xf, M::gnd, vxf, {{P::vxf, 1.0}});
    }
  }

  // The thermal node: with self-heating the heat flow through the thermal resistance, which
  // flow(V(t)) gives, less the dissipated power pd, and cth across it; else tied to ground by
  // 1 mOhm.
  template <class Flow>
  static void thermalNode(M& m, bool heated, const typename M::real& pd, Flow flow) {
    using P = typename M::P;
    const typename M::card& card = m.values();
    const double Vtn = m.probeVoltage(P::t).value;
    if (heated) {
      m.current(M::t, M::gnd, flow(Vtn) - pd);
      m.charge(M::t, M::gnd, card.cth * Vtn, {{P::t, card.cth}});
    } else {
      m.current(M::t, M::gnd, Vtn / 1e-3, {{P::t, 1e3}});
    }
  }

  // The currents and voltages whose products make up the dissipated power.
  struct powerTerms {
    const C4 &it, &Vciei, &iavl, &vdci, &Vbici, &ibei, &Vbiei, &ibci, &rbi;
    const S2 &ibep, &Vbpei, &ijbcx, &Vbpci, &ijsc, &Vsici;
  };
  // The power that heats the device (heated; else 0): that of the transfer and avalanche
  // currents, with flsh = 2 also that of the junction currents and of the resistances of the
  // mapping x.
  template <class X>
  static typename M::real dissipatedPower(const M& m, const X& x, bool heated,
                                          const powerTerms& w) {
    using P = typename M::P;
    using real = typename M::real;
    if (!heated) return real(0.0);
    static constexpr modelframe::probeset<4> core{P::biei, P::bici, P::ciei, P::t};
    static constexpr modelframe::probeset<2> bpeiSet{P::t, P::bpei}, bpciSet{P::t, P::bpci},
        siciSet{P::t, P::sici};
    real pd = m.widen(w.it * w.Vciei + w.iavl * (w.vdci - w.Vbici), core);
    if (m.values().flsh == 2) {
      pd = pd + m.widen(w.ibei * w.Vbiei + w.ibci * w.Vbici, core) +
           m.widen(w.ibep * w.Vbpei, bpeiSet) + m.widen(w.ijbcx * w.Vbpci, bpciSet) +
           m.widen(w.ijsc * w.Vsici, siciSet);
      if (present(w.rbi.value)) {
        const real Vbpbi = m.probeVoltage(P::bpbi);
        pd = pd + Vbpbi * Vbpbi / m.widen(w.rbi, core);
      }
      auto joule = [&](int probe, const T1& R) {
        if (!present(R.value)) return;
        const real u = m.probeVoltage(probe);
        pd = pd + u * u / m.linear(R.value, {{P::t, R.partial[0]}});
      };
      joule(P::eie, x.re);
      joule(P::cic, x.rcx);
      joule(P::bbp, x.rbx);
    }
    return pd;
  }

  // The thermal noise of the resistances at the device temperature of the mapping x, then the
  // flicker noise of the magnitude of ibei + ibep: across bi-ei with cfbe = -1, else bp-ei.
  template <class X>
  static void resistanceAndFlickerNoise(M& m, const X& x, double rbi, double ibei, double ibep) {
    const typename M::card& card = m.values();
    const double fourkT = M::fourKB * x.Tdev.value;
    if (present(card.rbx)) m.whiteNoiseSource(M::b, M::bp, fourkT / x.rbx.value);
    if (present(card.rbi0)) m.whiteNoiseSource(M::bp, M::bi, fourkT / rbi);
    if (present(card.rcx)) m.whiteNoiseSource(M::ci, M::c, fourkT / x.rcx.value);
    if (present(card.re)) m.whiteNoiseSource(M::ei, M::e, fourkT / x.re.value);
    if (present(card.rsu)) m.whiteNoiseSource(M::si, M::s, fourkT / card.rsu);
    const double flicker = card.kf * std::pow(std::fabs(ibei + ibep), card.af);
    if (card.cfbe == -1)
      m.flickerNoiseSource(M::bi, M::ei, flicker, 1.0);
    else
      m.flickerNoiseSource(M::bp, M::ei, flicker, 1.0);
  }

  // The shot noise of the magnitudes of the currents outside the transfer current and ibei: a
  // reversed current is no negative source.
  static void shotNoise(M& m, double iavl, double ibci, double ibep, double ijbcx, double ijsc) {
    m.whiteNoiseSource(M::ci, M::bi, M::twoQ * std::fabs(iavl));
    m.whiteNoiseSource(M::bi, M::ci, M::twoQ * std::fabs(ibci));
    m.whiteNoiseSource(M::bp, M::ei, M::twoQ * std::fabs(ibep));
    m.whiteNoiseSource(M::bp, M::ci, M::twoQ * std::fabs(ijbcx));
    m.whiteNoiseSource(M::si, M::ci, M::twoQ * std::fabs(ijsc));
  }

  // The network on n1 and n2 that carries the shot noise of ibei and it and correlates base and
  // collector noise through alit Tf, with the current gain betadc.
  static void correlationNetworkByAlit(M& m, const C4& betadc, const C4& Tf, double ibei,
                                       double it) {
    using P = typename M::P;
    const typename M::card& card = m.values();
    static constexpr modelframe::probeset<5> withN1{P::biei, P::bici, P::ciei, P::t, P::vn1},
        withN2{P::biei, P::bici, P::ciei, P::t, P::vn2};
    m.whiteNoiseSource(M::n1, M::gnd, M::twoQ * std::fabs(ibei));
    const double Vn1 = m.probeVoltage(P::vn1).value, Vn2 = m.probeVoltage(P::vn2).value;
    m.current(M::n1, M::gnd, Vn1, {{P::vn1, 1.0}});
    m.whiteNoiseSource(M::n2, M::gnd, M::twoQ * std::fabs(it));
    m.current(M::n2, M::gnd, Vn2, {{P::vn2, 1.0}});
    m.current(M::bi, M::ei, Vn1, {{P::vn1, 1.0}});
    const C4 K = betadc / 2 * card.alit * Tf * card.alit * Tf;
    // The network matters where n1 and n2 carry noise: small-signal and harmonic balance. A
    // transient holds n1 and n2 at 0 V, its terms at 0, but their slopes by V(n2) in the
    // transient matrix would pull V(n2) off 0 by rounding and the step control after it.
    // The collector carries the transfer current's shot noise itself, V(n2); the charges only
    // delay it and correlate it with the base noise. (Carried as a charge V(n2), its whole
    // density would grow with the frequency from 0 at DC.)
    if (!m.trActive) {
      m.current(M::ci, M::ei, Vn2, {{P::vn2, 1.0}});
      m.charge(M::ci, M::ei, extended<5>(K) * extraProbe<5>(Vn2, 0), withN2);
      m.charge(M::ci, M::ei, -extended<5>(betadc * card.alit * Tf) * extraProbe<5>(Vn1, 0), withN1);
    }
  }

  // What every version from v2.23 on keeps of an evaluation: the operating points, the core's
  // currents and charges (qf the forward minority charge, qhb the hole charge in the
  // base-collector region), the junction charges, the tunnelling current and the power.
  struct recordTerms {
    const C4 &it, &ibei, &ibci;
    const S2& ibep;
    const C4& iavl;
    const S2 &ijbcx, &ijsc;
    const C4 &rbi, &betadc, &qjei, &qjci;
    const S3& ibet;
    const typename M::real& pd;
  };
  template <class Core>
  static void record(M& m, const Core& tc, const C4& qf, const C4& qhb, const recordTerms& r) {
    m.it = r.it.value;
    m.ibei = r.ibei.value;
    m.ibci = r.ibci.value;
    m.ibep = r.ibep.value;
    m.iavl = r.iavl.value;
    m.ijbcx = r.ijbcx.value;
    m.ijsc = r.ijsc.value;
    m.rbi = r.rbi.value;
    m.Tf = tc.Tf.value;
    m.betadc = r.betadc.value;
    m.itf = tc.itf.value;
    m.itr = tc.itr.value;
    m.qdf = qf.value;
    m.qr = tc.qr.value;
    m.qhcb = qhb.value;
    m.qjei = r.qjei.value;
    m.qjci = r.qjci.value;
    m.ibet = r.ibet.value;
    m.pdiss = r.pd.value;
    m.iterated = tc.iterated;
    m.passes = tc.passes;
  }

  // The set-up of v2.23 and v2.24: the refusals, and into the card "Temp" and without
  // self-heating the mapping at Temp that every evaluation takes, with its copy of zero slopes.
  static void setUpFixedMapping(M& m, bool delayOffWithoutTf) {
    mergeAbsentResistances(m);
    refuseAtSetUp(m);
    refuseDelayWithoutT0(m, delayOffWithoutTf);
    if (m.cardTaken()) return;
    auto& card = m.ownCard();
    card.Temp = m.tempCelsius();
    if (m.selfHeating()) return;
    card.fixed = mapTemperature<double>(card, card.Temp, 0, false, true);
    card.fixedDual = withoutSlopes(card.fixed);
  }

  static void publishOperatingPoints(M& m) {
    m.setOperatingPoints({{"it", m.it},
                          {"ibei", m.ibei},
                          {"ibci", m.ibci},
                          {"ibep", m.ibep},
                          {"iavl", m.iavl},
                          {"ijbcx", m.ijbcx},
                          {"ijsc", m.ijsc},
                          {"rbi", m.rbi},
                          {"Tf", m.Tf},
                          {"betadc", m.betadc}});
  }
};

} // namespace tevo::hicum

#endif
