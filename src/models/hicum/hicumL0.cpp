// The set-up, temperature scaling, evaluation and loading of both HICUM level 0 versions
// (conventions in hicumL0.h).
#include "models/hicum/hicumL0.h"

#include <cmath>
#include <cstring>
#include <string>

#include "models/hicum/hic0_full.h"
#include "models/hicum/hicumL0V1p2.h"
#include "models/hicum/hicumL0V1p2g.h"
#include "models/hicum/hicumL0V1p3.h"
#include "models/hicum/hicum_functions.h"

namespace tevo {

using namespace hicum;

namespace {

using namespace hicumL0Core;
// over V(t) (partial 0) and V(b, ci) or V(s, ci) (partial 1), packed as J2 is
using Side2 = packed::vdual<2>;

} // namespace

template <class M> void hicumL0<M>::initializeModel() {
  scaled.valid = false;
  polarity = this->polarityOf("npn", "pnp");
  if (tnom <= -273.15)
    this->cannotWork("tnom = %g Celsius (%g K) leaves the temperature scaling without a value",
                     tnom, tnom + 273.15);
  // version 1.2g holds fiqf as an integer of its own
  if (!M::version112 && static_cast<const M&>(*this).fiqf == 1 && t0 == 0)
    this->cannotWork("fiqf = 1 with t0 = 0 leaves the knee current iqf without a value");
  auto punch = [this](const char* vptName, double vptValue, const char* vdName, double vd) {
    if (vptValue < 100 && vptValue <= vd)
      this->cannotWork("%s = %g is not above %s = %g: the punch-through depletion charge has "
                       "no value", vptName, vptValue, vdName, vd);
  };
  double VT0 = (kB * (tnom + 273.15)) / qe;
  const double vd[5] = {vde, vdedc, vdci, vdcx, vds};
  for (int j = 0; j < 5; j++) u0[j] = vd[j] > 0 ? nominalPotential(vd[j], VT0) : 0.0;
  shareCi = peakFactor(peak, zci);
  shareCx = peakFactor(peak, zcx);
  shareS = peakFactor(peak, zs);
  punch("vptci", vptci, "vdci", vdci);
  if (cjcx0 > 0) punch("vptcx", vptcx, "vdcx", vdcx);
  if (cjs0 > 0) punch("vpts", vpts, "vds", vds);
  mergeAbsentResistances();
  declareCouplings();
}

// A series resistance below 1 mOhm is absent and its two nodes are one: re (ei, e), rcx (ci, c),
// and the base resistance (b, bi) where neither rbi0 nor rbx is present. The loading tests the
// same values and stamps nothing across a merged pair.
template <class M> void hicumL0<M>::mergeAbsentResistances() {
  if (!(re >= smallResistance)) this->merge(ei, e);
  if (!(rcx >= smallResistance)) this->merge(ci, c);
  if (!(rbi0 >= smallResistance || rbx >= smallResistance)) this->merge(b, bi);
}

// The groups follow the loading in equations(): each current or charge ties its two nodes to
// the nodes of the probes it depends on. V(t) is read as the temperature rise whether or not
// the thermal branch is on, so every branch whose value scales with the temperature has t in
// its group; the power heats t only with the thermal branch (flsh and rth), by flsh 1 from the
// core alone, by flsh 2 also from the resistors.
template <class M> void hicumL0<M>::declareCouplings() {
  // the core: transfer current, junction currents and charges on V(bi, ci), V(bi, ei),
  // V(ci, ei) and V(t)
  this->couple({ci, bi, ei, t});
  // the base resistance: with rbi0 its conductivity modulation reads the core's probes; rbx
  // alone scales with the temperature by zetarbx
  const bool baseResistor = rbi0 >= smallResistance || rbx >= smallResistance;
  if (baseResistor && rbi0 > 0)
    this->couple({b, bi, ci, ei, t});
  else if (baseResistor && zetarbx != 0)
    this->couple({b, bi, t});
  else if (baseResistor)
    this->couple({b, bi});
  // the collector and emitter resistors (absent ones have merged their nodes)
  if (rcx >= smallResistance) this->couple({ci, c});
  if (re >= smallResistance) this->couple({ei, e});
  if (rcx >= smallResistance && zetarcx != 0) this->couple({ci, c, t});
  if (re >= smallResistance && zetare != 0) this->couple({ei, e, t});
  // the substrate transistor on V(b, ci) and V(s, ci); the substrate diode and charge
  if (itss > 0) this->couple({b, s, ci, t});
  if (iscs > 0 || cjs0 > 0) this->couple({s, ci, t});
  // the external base-collector charge beyond the share fbc, and the parasitic capacitances
  if (fbc < 1) this->couple({b, ci, t});
  if (cbcpar != 0) this->couple({b, ci});
  if (cbepar != 0) this->couple({b, e});
  // flsh 2: the power of the resistors heats t too (at their scaled values, which a parameter
  // above 0 may bring above 0.001); that of the substrate diode lies in the diode's group
  if (flsh == 2 && rth >= smallResistance) {
    if (rbi0 > 0 || rbx > 0) this->couple({t, b, bi});
    if (rcx > 0) this->couple({t, ci, c});
    if (re > 0) this->couple({t, ei, e});
  }
}

template <class M> void hicumL0<M>::saveOperatingPoints() {
  this->setOperatingPoints({{"qjci", qjci}, {"qjei", qjei}, {"cjei", cjei}, {"it", it},
                            {"ijbc", ijbc}, {"iavl", iavl}, {"ijsc", ijsc}, {"Ieei", Ieei},
                            {"Icci", Icci}, {"Ibbi", Ibbi}, {"Ibici", Ibici}, {"ijbe", ijbe}});
}

template <class M> hicumL0Temperature hicumL0<M>::temperature(double Temp, double Vt) const {
  hicumL0Temperature x;
  double Tnom = tnom + 273.15;
  double ambient = Temp + 273.15;
  T1 T = (ambient + dt) + Vt;
  T.partial[0] = 1;
  if (T.value < lowestTemperature)
    T = T1(lowestTemperature);
  else if (T.value > highestTemperature)
    T = T1(highestTemperature);
  x.T = T;
  T1 VT = (kB * T) / qe;
  x.VT = VT;
  T1 dT = T - Tnom;
  T1 r = T / Tnom;
  T1 L = log(r);
  double vgbe = (vgb + vge) / 2, vgbc = (vgb + vgc) / 2, vgsc = (vgs + vgc) / 2;
  double mg = 3 - (qe * f1vg) / kB;
  double bcExponent = (1 + mg) - zetaci, substrateExponent = mg - 1.5;
  // p exp(zeta L); a zero exponent leaves p, and no slope, exactly as the exponential would
  auto power = [&L](double p, double zeta) { return zeta == 0 ? T1(p) : p * exp(zeta * L); };
  auto linear = [&dT](double p, double alpha) {
    return alpha == 0 ? T1(p) : p * exp(alpha * dT);
  };
  auto saturation = [&](double i, double zeta, double vg) {
    return i * exp(zeta * L + (vg / VT) * (r - 1));
  };
  // the diode and substrate currents are used only where their parameter is above 0: one of 0
  // is left at 0 without its exponential
  auto diodeSaturation = [&](double i, double zeta, double vg) {
    return i == 0 ? T1(0.0) : saturation(i, zeta, vg);
  };
  x.Is = saturation(is, zetact, vgb);
  x.Ibes = diodeSaturation(ibes, zetabet, vge);
  if (ires != 0) x.Ires = ires * exp((0.5 * mg) * L + ((0.5 * vgbe) / VT) * (r - 1));
  x.Ibcs = diodeSaturation(ibcs, bcExponent, vgc);
  // a scaled value whose parameters are those of one formed before is that one to the bit:
  // taken over (the substrate currents of equal gap voltages, the DC base-emitter set equal to
  // the base-emitter one, an external base-collector junction like the internal one)
  if (itss != 0 || (iscs != 0 && vgs == vgc)) {
    const T1 substrateFactor = exp(substrateExponent * L + (vgc / VT) * (r - 1));
    x.Itss = itss * substrateFactor;
    if (vgs == vgc) x.Iscs = iscs * substrateFactor;
  }
  if (vgs != vgc) x.Iscs = diodeSaturation(iscs, substrateExponent, vgs);
  scaleJunction(vde, u0[0], ze, cje0, vgbe, VT, r, L, mg, x.Vde, x.Cje0);
  const bool dcLikeCharge = vdedc == vde && zedc == ze;
  if constexpr (!M::version112) {
    if (dcLikeCharge) {
      x.Vdedc = x.Vde;
      x.Cje0Dc = x.Cje0;
    } else {
      scaleJunction(vdedc, u0[1], zedc, cje0, vgbe, VT, r, L, mg, x.Vdedc, x.Cje0Dc);
    }
  }
  x.Aje = (aje * x.Vde) / vde;
  x.AjeShare = 1 - exp(-log(x.Aje) / ze);
  if (!M::version112) {
    x.Ajedc = (ajedc * x.Vdedc) / vdedc;
    x.AjedcShare = dcLikeCharge && ajedc == aje ? x.AjeShare : 1 - exp(-log(x.Ajedc) / zedc);
  }
  x.Vdci = scaledPotential(u0[2], vgbc, VT, r, L, mg);
  const T1 ciFactor = capacitanceFactor(vdci, zci, x.Vdci);
  x.Cjci0 = cjci0 * ciFactor;
  if (vdcx == vdci && zcx == zci) {
    x.Vdcx = x.Vdci;
    x.Cjcx0 = cjcx0 * ciFactor;
  } else {
    scaleJunction(vdcx, u0[3], zcx, cjcx0, vgbc, VT, r, L, mg, x.Vdcx, x.Cjcx0);
  }
  scaleJunction(vds, u0[4], zs, cjs0, vgsc, VT, r, L, mg, x.Vds, x.Cjs0);
  x.Iqf = M::version112 ? T1(iqf) : power(iqf, zetaiqf);
  x.Rci0 = power(rci0, zetaci);
  x.Vlim = power(vlim, zetaci - alvs * Tnom);
  x.Vces = vces * (1 + alces * dT);
  x.T0 = t0 * ((1 + alt0 * dT) + (kt0 * dT) * dT);
  x.Thcs = power(thcs, zetaci - 1);
  x.Tef0 = tef0 * exp(((zetabet - zetact) - 0.5) * L - ((vgb - vge) / VT) * (r - 1));
  x.Rbx = power(rbx, zetarbx);
  x.Rcx = power(rcx, zetarcx);
  x.Rbi0 = power(rbi0, zetarbi);
  x.Re = power(re, zetare);
  x.Eavl = linear(eavl, aleav);
  x.Kavl = linear(kavl, alkav);
  if (M::version112 || zetarth == 0)
    x.Rth = T1(rth);
  else
    x.Rth = rth * exp(zetarth * log(T / Tnom));
  if constexpr (laterVersion)
    static_cast<const M&>(*this).scaleVersion(x, hicumL0Scaling{T, VT, r, L, dT, Tnom,
                                                                (kB * Tnom) / qe});
  // the charges' parts of temperature alone, after the version's own scaling
  x.be = {x.Vde, x.Vde * x.AjeShare, x.Cje0 * x.Vde, x.Aje * x.Cje0};
  if (!M::version112)
    x.beDc = {x.Vdedc, x.Vdedc * x.AjedcShare, x.Cje0Dc * x.Vdedc, x.Ajedc * x.Cje0Dc};
  x.sub = {x.Vds, x.Vds * T1(shareS), x.Cjs0 * x.Vds, peak * x.Cjs0};
  return x;
}

template <class M>
hicumL0Transfer hicumL0<M>::transfer(const hicumL0Bias& in, const hicumL0Temperature& x) const {
  constexpr bool v112 = M::version112;
  const J2 &branchBiEi = in.Vbiei, &VT = in.VT;
  const J2 &cjciShare = in.cjciShare, &qjciC = in.qjci;
  const C4 ick = spread(in.ick, hicumL0Bias::ciei);
  // capacitance ratio and the normalised internal charge; without a share their limits
  J2 cjciBias = cjciShare > 0 ? in.ci->capacitance(cjciShare) : J2(0.0);
  J2 cjciRatio, qjciN;
  if (cjciShare.value == 0) {
    J2 unit(1.0);
    cjciRatio = 1 / in.ci->capacitance(unit);
    qjciN = in.ci->charge(unit, vptci);
  } else {
    cjciRatio = cjciShare / cjciBias;
    qjciN = qjciC / cjciShare;
  }

  J2 normalizedQjei(0.0), qjeiDc(0.0);
  if (!v112) {
    if (x.Cje0Dc.value > 0)
      qjeiDc = x.beDc.charge(zedc, branchBiEi, VT, 1);
    normalizedQjei = qjeiDc / atJunction(x.Cje0);
  }

  // Early factor, low-current transit time, knee current, ideal transfer currents
  C4 earlyFactor = v112 ? spread((1 + qjciN / vef) / 2, hicumL0Bias::bici)
                        : (spread(1 + qjciN / vef, hicumL0Bias::bici) +
                           spread(normalizedQjei / ver, hicumL0Bias::biei)) /
                              2;
  J2 tf0 = atJunction(x.T0) + dt0h * (cjciRatio - 1) + tbvl * (1 / cjciRatio - 1);
  J2 effectiveIqf = atJunction(x.Iqf);
  if (!v112 && fiqf == 1) effectiveIqf = atJunction(x.Iqf) / (1 + fiqf * (tf0 / t0 - 1));
  const J2 Is = atJunction(x.Is);
  J2 iF = Is * in.expF;
  J2 iR = Is * in.expR;
  const C4 iqfC = spread(effectiveIqf, hicumL0Bias::bici);
  const C4 iRC = spread(iR, hicumL0Bias::bici), iRq = spread(iR / iqr, hicumL0Bias::bici);

  C4 qpT, iTf, iTr;
  if (v112) {
    const C4 iFC = spread(iF, hicumL0Bias::biei);
    qpT = floorAt(earlyFactor + sqrt(earlyFactor * earlyFactor + iFC / iqfC + iRq), 1e-20);
    C4 lowF = floorAt(iFC / qpT, 1e-20), lowR = iRC / qpT;
    C4 w = 1 - ick / lowF;
    C4 width = (w + sqrt(w * w + ahc)) / (1 + std::sqrt(1 + ahc));
    // The tfh term of the high-current charge grows as lowF^2, so lowF / (1 + qhc / qpT) would
    // fall again beyond lowF = sqrt(ick qpT iqfh / tfh) (within reach at the defaults tfh =
    // iqfh) and one current would belong to two base-emitter voltages. From the knee 1/sqrt(2)
    // of that turning point on, the term's current continues as knee (2 - knee / lowF), equal
    // in value and slope at the knee, so the transfer current keeps rising.
    C4 tfhCurrent = lowF;
    const C4 knee = sqrt(ick * qpT * (iqfh / (2 * tfh)));
    if (lowF > knee) tfhCurrent = knee * (2 - knee / lowF);
    C4 qhc = (width * width + tfh * tfhCurrent / ick) * lowF / iqfh;
    C4 f = 1 / (1 + qhc / qpT);
    iTf = floorAt(lowF * f, 1e-20);
    iTr = lowR * f;
  } else {
    const J2 iFk2 = floorAt(iF, 1e-20);
    const C4 iFk = spread(iFk2, hicumL0Bias::biei);
    const C4 iFh = spread(iFk2 / iqfh, hicumL0Bias::biei);
    C4 s1 = iFk / iqfC + iRq;
    C4 s2 = s1 + iFh;
    C4 tfhTerm(0.0);
    if (tfh != 0) {
      tfhTerm = exp(0.6666 * log(iFk * (iFk / ick) * (tfh / iqfh)));
      s1 = s1 + tfhTerm;
      s2 = s2 + tfhTerm;
    }
    C4 e2 = earlyFactor * earlyFactor;
    C4 qLow = earlyFactor + sqrt(e2 + s1), qHigh = earlyFactor + sqrt(e2 + s2);
    C4 k = ick / (1 + ahq) / iFk;
    C4 r = (1 - k * qLow) / (1 + k * (qHigh - qLow));
    C4 width = (sqrt(r * r + 0.01) + r) / (1 + std::sqrt(1.01));
    C4 s3 = iFk / iqfC + iRq + iFh * width * width;
    if (tfh != 0) s3 = s3 + tfhTerm;
    qpT = floorAt(earlyFactor + sqrt(e2 + s3), 1e-20);
    iTf = floorAt(iFk / qpT, 1e-20);
    iTr = iRC / qpT;
  }
  return hicumL0Transfer{cjciRatio, qjciN,   tf0,     effectiveIqf,   iTf,
                         iTr,       iTf - iTr, C4(0.0), C4(0.0),        normalizedQjei,
                         qjeiDc};
}

template <class M> inline void hicumL0<M>::equations() {
  using real = typename M::real;
  constexpr bool v12 = M::version112;
  static constexpr modelframe::probeset<4> core{P::bici, P::biei, P::ciei, P::t};
  static constexpr modelframe::probeset<2> atBiCi{P::bici, P::t}, atBiEi{P::biei, P::t},
      atCiEi{P::ciei, P::t};
  static constexpr modelframe::probeset<3> substrate{P::t, P::bci, P::sci};
  static constexpr modelframe::probeset<2> outer{P::t, P::bci}, sc{P::t, P::sci};
  constexpr auto bici = hicumL0Bias::bici, biei = hicumL0Bias::biei, ciei = hicumL0Bias::ciei;
  const double pol = polarity;

  auto pv = [this](int k) { return this->probeVoltage(k).value; };
  double Vt = pv(P::t);
  // the scaling is a function of "Temp" and V(t) alone: kept while both stay the same
  const double Temp = this->presentTemperature();
  if (!scaled.valid || Temp != scaled.Temp || Vt != scaled.Vt) {
    scaled.x = temperature(Temp, Vt);
    scaled.valid = true;
    scaled.Temp = Temp;
    scaled.Vt = Vt;
    const double VTv = scaled.x.VT.value;
    auto critical = [](double nVt, double Is) {
      return nVt * std::log(nVt / (std::sqrt(2.0) * Is));
    };
    scaled.vcritBiCi = critical(mcr * VTv, scaled.x.Is.value);
    scaled.vcritBiEi = mcf == mcr ? scaled.vcritBiCi : critical(mcf * VTv, scaled.x.Is.value);
    scaled.vcritSCi = critical(msc * VTv, scaled.x.Iscs.value);
    const hicumL0Temperature& y = scaled.x;
    auto same = [](const T1& a, const T1& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    scaled.dcChargeIsCharge =
        (M::version == hicumL0Version::v1p2 || M::version == hicumL0Version::v1p3) &&
        zedc == ze && same(y.Cje0Dc, y.Cje0) && same(y.Vdedc, y.Vde) && same(y.Ajedc, y.Aje) &&
        same(y.AjedcShare, y.AjeShare);
  }
  const hicumL0Temperature& x = scaled.x;
  const double VTv = x.VT.value;

  // branch voltages; the junctions limited as pn junctions, in the model's own sign
  J2 Vbici(this->probeVoltage(atBiCi, 0)), Vbiei(this->probeVoltage(atBiEi, 0));
  J2 Vciei(this->probeVoltage(atCiEi, 0));
  Side2 VbciS(this->probeVoltage(outer, 1)), VsciS(this->probeVoltage(sc, 1));
  auto limitAs = [this, pol](auto& p, int k, double nVt, double Is, double Vcrit) {
    if (!(Is > 0)) {
      this->rememberProbe(k, p.value);
      return;
    }
    this->limitProbe(p, k, [pol, nVt, Vcrit](double U, double Uold) {
      return pol * junctionLimit(pol * U, pol * Uold, nVt, Vcrit);
    });
  };
  limitAs(Vbici, P::bici, mcr * VTv, x.Is.value, scaled.vcritBiCi);
  limitAs(Vbiei, P::biei, mcf * VTv, x.Is.value, scaled.vcritBiEi);
  limitAs(VsciS, P::sci, msc * VTv, iscs > 0 ? x.Iscs.value : 0.0, scaled.vcritSCi);
  J2 branchBiCi = pol * Vbici, branchBiEi = pol * Vbiei, branchCiEi = pol * Vciei;
  Side2 branchBCi = pol * VbciS, branchSCi = pol * VsciS;

  // the temperature values on the core's and the substrate's probes
  auto atSide = [](const T1& y) { return onTwo(Side2(), y, 0); };
  const J2 VT = atJunction(x.VT), Vdci = atJunction(x.Vdci);
  const C4 VTC = atCore(x.VT);
  const Side2 VTs = atSide(x.VT);

  // base-collector split by fbc; the external junction at V(bi, ci) shares the internal one's
  // smoothed voltage where it is the same junction
  const hicumL0Junction ciJunction(Vdci, zci, shareCi, branchBiCi, VT);
  J2 cjciShare, qjcxInner(0.0);
  Side2 qjcxOuter(0.0);
  if (x.Cjcx0.value == 0) {
    cjciShare = atJunction(x.Cjci0) * fbc;
    qjcxOuter = collectorJunctionCharge(atSide(x.Cjci0) * (1 - fbc), atSide(x.Vdci), zci, vptci,
                                        branchBCi, VTs, shareCi);
  } else {
    cjciShare = atJunction(x.Cjci0);
    const J2 Vdcx = atJunction(x.Vdcx), cjcxShare = atJunction(x.Cjcx0) * fbc;
    qjcxInner = ciJunction.is(Vdcx, zcx)
                    ? ciJunction.charge(cjcxShare, vptcx)
                    : collectorJunctionCharge(cjcxShare, Vdcx, zcx, vptcx, branchBiCi, VT, shareCx);
    qjcxOuter = collectorJunctionCharge(atSide(x.Cjcx0) * (1 - fbc), atSide(x.Vdcx), zcx, vptcx,
                                        branchBCi, VTs, shareCx);
  }
  J2 qjciC = ciJunction.charge(cjciShare, vptci);
  J2 qjciTotal = qjciC + qjcxInner;
  // the base-emitter depletion charge, over V(bi, ei)
  auto baseEmitterCharge = [&] {
    return x.be.charge(ze, branchBiEi, VT, 1);
  };
  J2 qjeiC(0.0);
  if (v12) {
    if (x.Cje0.value > 0) qjeiC = baseEmitterCharge();
    qjei = qjeiC.value;
    cjei = qjeiC.partial[0];
  }

  // critical current
  J2 u = branchCiEi - atJunction(x.Vces);
  J2 xc = u / VT - 1;
  J2 vceff = VT * (1 + 0.5 * (xc + sqrt(xc * xc + smoothing)));
  J2 Vlim = atJunction(x.Vlim);
  J2 y = (vceff - Vlim) / vpt;
  J2 ick = vceff * (1 + 0.5 * (y + sqrt(y * y + 0.001))) / atJunction(x.Rci0) /
           sqrt(1 + vceff * vceff / Vlim / Vlim);

  // the exponentials of the ideal transfer currents
  const J2 argF = branchBiEi / (mcf * VT), argR = branchBiCi / (mcr * VT);
  const J2 expF = limexp(argF), expR = limexp(argR);

  // the transfer current, by the version
  hicumL0Transfer xfer = static_cast<const M&>(*this).transfer(
      hicumL0Bias{branchBiCi, branchBiEi, branchCiEi, VT, Vdci, cjciShare, qjciC, ick, expF,
                  expR, &ciJunction},
      x);
  const J2 &cjciRatio = xfer.cjciRatio, &qjciN = xfer.qjciNorm;
  const C4 &iTf = xfer.itf, &iTr = xfer.itr, &iT = xfer.it;
  qjci = qjciN.value;

  // transit times and minority charges; a term whose factor is exactly 0 (with its slope) adds
  // nothing and is left out
  const C4 ickC = spread(ick, ciei);
  C4 qf = spread(xfer.tf0, bici) * iTf;
  if (!allZero(x.Tef0)) {
    C4 tEf = atCore(x.Tef0) * exp(gte * log(iTf / ickC));
    qf = qf + tEf * iTf / (1 + gte);
  }
  if (!allZero(x.Thcs)) {
    C4 w = 1 - ickC / iTf;
    C4 width = (w + sqrt(w * w + ahc)) / (1 + std::sqrt(1 + ahc));
    C4 tHc = atCore(x.Thcs) * width * width;
    qf = qf + tHc * iTf;
  }

  // junction currents and avalanche
  // diodeCurrent(i0, is, m, v, VT); where m is the transfer current's factor mt, on its
  // exponential
  auto diode = [&](double i0, const T1& is, double m, double mt, const J2& v, const J2& arg,
                   const J2& ex) {
    if (i0 <= 0) return J2(0.0);
    if (m != mt) return diodeCurrent(i0, atJunction(is), m, v, VT);
    if (arg <= -14) return J2(-atJunction(is));
    return atJunction(is) * (ex - 1);
  };
  J2 ijbeJ = diode(ibes, x.Ibes, mbe, mcf, branchBiEi, argF, expF) +
             diode(ires, x.Ires, mre, mcf, branchBiEi, argF, expF);
  C4 ijbeC = spread(ijbeJ, biei);
  if constexpr (M::version == hicumL0Version::v1p2g) ijbeC = ijbeC + xfer.ibhrec;
  J2 ijbcJ = diode(ibcs, x.Ibcs, mbc, mcr, branchBiCi, argR, expR);
  C4 ijbcC = spread(ijbcJ, bici);
  C4 ibi = ijbeC + ijbcC;
  C4 iavlC(0.0);
  const bool avalanche = branchBiCi < 0 && !allZero(x.Kavl);
  if (avalanche) {
    J2 Eavl = atJunction(x.Eavl), Kavl = atJunction(x.Kavl);
    J2 border = Eavl * Vdci;
    J2 rv = Vdci - branchBiCi;
    if (rv > border) {
      iavlC = iTf * spread(Kavl / Vdci * exp(-cjciRatio), bici) *
              spread(border + (1 + cjciRatio) * (rv - border), bici);
    } else {
      J2 l = log(1 / cjciRatio);
      iavlC = atCore(x.Kavl) * iTf *
              spread(exp((-1 / zci) * l - Eavl * exp((1 / zci - 1) * l)), bici);
    }
  }

  // the stored base-emitter charge, which the later versions' base resistance uses
  if constexpr (laterVersion) {
    if (scaled.dcChargeIsCharge)
      qjeiC = xfer.qjeiDc;
    else if (x.Cje0.value > 0)
      qjeiC = baseEmitterCharge();
    qjei = qjeiC.value;
  }

  // base resistance with current crowding
  C4 rbi(0.0);
  if (x.Rbi0.value > 0) {
    J2 E = v12 || laterVersion ? qjeiC / atJunction(x.Cje0) : xfer.qjeiDcNorm;
    C4 fQ = spread(1 + E / vr0e, biei) + spread(qjciN / vr0c, bici);
    if constexpr (M::version == hicumL0Version::v1p2g)
      fQ = fQ + xfer.knee;
    else
      fQ = fQ + iTf / spread(xfer.iqf, bici) + iTr / iqr;
    // 0.5 (fQ + sqrt(fQ^2 + 0.01)); below 0 the equal 0.005 / (sqrt(fQ^2 + 0.01) - fQ), as the
    // sum cancels to an exact 0 once fQ lies some 1e7 below 0 (a strongly reversed junction)
    // and rbi would have no value
    C4 fs;
    if (fQ >= 0) {
      fs = 0.5 * (fQ + sqrt(fQ * fQ + 0.01));
    } else {
      const double root = std::hypot(fQ.value, 0.1), smoothed = 0.005 / (root - fQ.value);
      fs = chain(fQ, smoothed, smoothed / root);
    }
    rbi = atCore(x.Rbi0) / fs;
    if (ibi > 0) {
      C4 eta = fgeo * rbi * ibi / VTC;
      rbi = eta < 1e-6 ? rbi * (1 - 0.5 * eta) : rbi * (log(1 + eta) / eta);
    }
  }
  // without rbi0 the inner part is an exact 0
  C4 rb = x.Rbi0.value > 0 ? rbi + atCore(x.Rbx) : atCore(x.Rbx);

  // substrate transistor and diode, substrate charge
  auto atSubstrate = [](const Side2& y, int k) {
    S3 r(y.value);
    r.partial[0] = y.partial[0];
    r.partial[k] = y.partial[1];
    return r;
  };
  S3 iTs(0.0);
  if (itss > 0) {
    Side2 us = msf * VTs;
    iTs = lift<3>(x.Itss, 0) *
          (atSubstrate(limexp(branchBCi / us), 1) - atSubstrate(limexp(branchSCi / us), 2));
  }
  Side2 ijscS = iscs > 0 ? diodeCurrent(iscs, atSide(x.Iscs), msc, branchSCi, VTs) : Side2(0.0);
  // collectorJunctionCharge, its hyperbolic form from the parts of temperature alone
  Side2 qjscS(0.0);
  if (x.Cjs0.value > 0)
    qjscS = vpts >= 100 ? x.sub.charge(zs, branchSCi, VTs, 0)
                        : depletionChargePT(atSide(x.Cjs0), atSide(x.Vds), zs, vpts, branchSCi,
                                            VTs, shareS);

  // dissipated power, of the model's own currents: the same for both polarities
  const bool heated = flsh != 0 && rth >= smallResistance;
  const bool powered = laterVersion ? heated && (flsh == 1 || flsh == 2) &&
                                          x.Rth.value >= smallResistance
                                    : heated;
  real power(0.0);
  if (powered) {
    // the inner transistor's part on its own probes, widened once
    const C4 uCiEi = spread(branchCiEi, ciei), uReverse = spread(Vdci - branchBiCi, bici);
    C4 inner = iT * uCiEi + iavlC * uReverse;
    if (flsh == 2) {
      inner = uCiEi * iT + uReverse * iavlC + ijbeC * spread(branchBiEi, biei) +
              spread(ijbcJ * branchBiCi, bici);
      if (rb >= smallResistance) {
        double Vbbi = pv(P::bbi);
        inner = inner + Vbbi * Vbbi / rb;
      }
    }
    power = this->widen(inner.unpacked(), core);
    if (flsh == 2) {
      power = power + this->widen((ijscS * branchSCi).unpacked(), sc);
      if (rb >= smallResistance) power.partial[P::bbi] += 2 * pv(P::bbi) / rb.value;
      auto resistor = [&](int k, const T1& R) {
        if (R.value < smallResistance) return;
        double u = pv(k);
        power.value += u * u / R.value;
        power.partial[k] += 2 * u / R.value;
        power.partial[P::t] -= u * u * R.partial[0] / (R.value * R.value);
      };
      resistor(P::eie, x.Re);
      resistor(P::cic, x.Rcx);
    }
  }
  dissipatedPower = power.value;

  // an avalanche current or a reverse charge that is left out would add an exact 0
  C4 ibiciC = avalanche ? ijbcC - iavlC : ijbcC;
  C4 qbci = spread(qjciTotal, bici);
  if (tr != 0) qbci = qbci + tr * iTr;
  if (!v12 && !laterVersion) {
    if (scaled.dcChargeIsCharge)
      qjeiC = xfer.qjeiDc;
    else if (x.Cje0.value > 0)
      qjeiC = baseEmitterCharge();
    else
      qjeiC = J2(0.0);
    qjei = qjeiC.value;
  }
  C4 qbe = spread(qjeiC, biei) + qf;

  // the members; then the node-referred currents and charges
  ijbc = ijbcC.value;
  iavl = iavlC.value;
  Side2 ijscN = pol * ijscS, qjscN = pol * qjscS, qjcxN = pol * qjcxOuter;
  C4 ibiciN = pol * ibiciC, qbciN = pol * qbci, ijbeN = pol * ijbeC, qbeN = pol * qbe,
     itN = pol * iT;
  ijsc = ijscN.value;
  Ibici = ibiciN.value;
  ijbe = ijbeN.value;
  it = itN.value;

  // loading
  this->current(bi, ei, junctionLeak * pv(P::biei), {{P::biei, junctionLeak}});
  this->current(bi, ci, junctionLeak * pv(P::bici), {{P::bici, junctionLeak}});
  if constexpr (M::version == hicumL0Version::v1p3)
    this->current(ci, ei, junctionLeak * pv(P::ciei), {{P::ciei, junctionLeak}});
  // a contribution that is 0 with all its slopes would add nothing: left out
  if (itss > 0) this->current(b, s, pol * iTs, substrate);
  if (iscs > 0) this->current(s, ci, ijscN.unpacked(), sc);
  if (!allZero(qjscN)) this->charge(s, ci, qjscN.unpacked(), sc);
  if (!allZero(qjcxN)) this->charge(b, ci, qjcxN.unpacked(), outer);
  if (cbcpar != 0) this->charge(b, ci, cbcpar * pv(P::bci), {{P::bci, cbcpar}});
  if (cbepar != 0) this->charge(b, e, cbepar * pv(P::be), {{P::be, cbepar}});
  const double Veie = pv(P::eie), Vcic = pv(P::cic);
  // the series resistors on their two probes, V(t) first as the probe order has it
  static constexpr modelframe::probeset<2> atEiE{P::t, P::eie}, atCiC{P::t, P::cic};
  auto resistorCurrent = [](double u, const T1& R) {
    autodiff::dual<2> i(u / R.value);
    i.partial[0] = -u * R.partial[0] / (R.value * R.value);
    i.partial[1] = 1 / R.value;
    return i;
  };
  // an absent resistance has merged its nodes (mergeAbsentResistances) and loads nothing
  if (re >= smallResistance) this->current(ei, e, resistorCurrent(Veie, x.Re), atEiE);
  if (rcx >= smallResistance) this->current(ci, c, resistorCurrent(Vcic, x.Rcx), atCiC);
  const bool baseResistor = rbi0 >= smallResistance || rbx >= smallResistance;
  if (baseResistor && x.Rbi0.value > 0) {
    // V(b, bi) / rb on the probes it depends on
    static constexpr modelframe::probeset<5> base{P::bici, P::biei, P::ciei, P::t, P::bbi};
    autodiff::dual<5> rb5(rb.value);
    for (int k = 0; k < 4; k++) rb5.partial[k] = rb.partial[k];
    this->current(b, bi, this->probeVoltage(base, 4) / rb5, base);
  } else if (baseResistor) {
    // without the inner part rb is rbx_t, of V(t) alone
    static constexpr modelframe::probeset<2> base{P::t, P::bbi};
    autodiff::dual<2> rb2(rb.value);
    rb2.partial[0] = rb.partial[3];
    this->current(b, bi, this->probeVoltage(base, 1) / rb2, base);
  }
  // a junction's diode current and charge, where they have no other terms, depend on its own
  // voltage and V(t) alone: stamped on those two probes
  static constexpr modelframe::probeset<2> ownBiCi{P::bici, P::t}, ownBiEi{P::biei, P::t};
  auto own = [](const C4& y, hicumL0Bias::slot at) {
    autodiff::dual<2> r(y.value);
    r.partial[0] = y.partial[at];
    r.partial[1] = y.partial[3];
    return r;
  };
  if (avalanche)
    this->current(bi, ci, ibiciN.unpacked(), core);
  else
    this->current(bi, ci, own(ibiciN, bici), ownBiCi);
  if (tr != 0)
    this->charge(bi, ci, qbciN.unpacked(), core);
  else
    this->charge(bi, ci, own(qbciN, bici), ownBiCi);
  if (M::version == hicumL0Version::v1p2g)
    this->current(bi, ei, ijbeN.unpacked(), core);
  else
    this->current(bi, ei, own(ijbeN, biei), ownBiEi);
  this->charge(bi, ei, qbeN.unpacked(), core);
  this->current(ci, ei, itN.unpacked(), core);
  if (heated) {
    real Vtp = this->probeVoltage(P::t);
    real toGround = v12 ? Vtp / rth : Vtp / lift<10>(x.Rth, P::t);
    this->current(t, gnd, toGround - power);
    this->charge(t, gnd, cth * Vt, {{P::t, cth}});
  } else {
    this->current(t, gnd, Vt / 0.001, {{P::t, 1 / 0.001}});
  }

  // noise: the resistances at the device temperature, shot and flicker noise of the magnitudes
  // of the base-emitter and transfer currents
  if (!this->noiseActive()) return;
  const double T = x.T.value;
  if (baseResistor) this->whiteNoiseSource(b, bi, modelframe::fourKB * T / rb.value);
  if (rcx >= smallResistance) this->whiteNoiseSource(ci, c, modelframe::fourKB * T / x.Rcx.value);
  if (re >= smallResistance) this->whiteNoiseSource(ei, e, modelframe::fourKB * T / x.Re.value);
  this->whiteNoiseSource(bi, ei, modelframe::twoQ * std::fabs(ijbeC.value));
  this->whiteNoiseSource(ci, ei, modelframe::twoQ * std::fabs(iT.value));
  // kf |ijbe|^af; with kf = 0 the power is left out where it cannot overflow
  const double ibe = std::fabs(ijbeC.value);
  this->flickerNoiseSource(bi, ei, kf == 0 && ibe <= 1 ? 0.0 : kf * std::pow(ibe, af), 1.0);
}

// Also built for AVX2 (TEVO_FORMS): that form moves the duals' partials in whole vectors.
template <> TEVO_FORMS void hicumL0<hic0_full>::evaluate() { equations(); }
template <> TEVO_FORMS void hicumL0<hicumL0V1p2>::evaluate() { equations(); }
template <> TEVO_FORMS void hicumL0<hicumL0V1p2g>::evaluate() { equations(); }
template <> TEVO_FORMS void hicumL0<hicumL0V1p3>::evaluate() { equations(); }

template class hicumL0<hic0_full>;
template class hicumL0<hicumL0V1p2>;
template class hicumL0<hicumL0V1p2g>;
template class hicumL0<hicumL0V1p3>;

} // namespace tevo
