// The set-up, temperature scaling, evaluation and loading of both HICUM level 0 versions
// (conventions in hicumL0.h).
#include "models/hicum/hicumL0.h"

#include <cmath>

#include "models/hicum/hic0_full.h"
#include "models/hicum/hicumL0V1p2.h"
#include "models/hicum/hicumL0V1p2g.h"
#include "models/hicum/hicumL0V1p3.h"
#include "models/hicum/hicum_functions.h"

namespace tevo {

using namespace hicum;

namespace {

using C4 = autodiff::dual<4>;  // over V(bi, ci), V(bi, ei), V(ci, ei), V(t)

} // namespace

template <class M> void hicumL0<M>::initializeModel() {
  scaled.valid = false;
  polarity = this->isPropertyGiven("npn") ? 1 : this->isPropertyGiven("pnp") ? -1 : 1;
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
  x.Is = saturation(is, zetact, vgb);
  x.Ibes = saturation(ibes, zetabet, vge);
  x.Ires = ires * exp((0.5 * mg) * L + ((0.5 * vgbe) / VT) * (r - 1));
  x.Ibcs = saturation(ibcs, bcExponent, vgc);
  x.Itss = saturation(itss, substrateExponent, vgc);
  x.Iscs = saturation(iscs, substrateExponent, vgs);
  scaleJunction(vde, u0[0], ze, cje0, vgbe, VT, r, L, mg, x.Vde, x.Cje0);
  if (!M::version112)
    scaleJunction(vdedc, u0[1], zedc, cje0, vgbe, VT, r, L, mg, x.Vdedc, x.Cje0Dc);
  x.Aje = (aje * x.Vde) / vde;
  x.AjeShare = 1 - exp(-log(x.Aje) / ze);
  if (!M::version112) {
    x.Ajedc = (ajedc * x.Vdedc) / vdedc;
    x.AjedcShare = 1 - exp(-log(x.Ajedc) / zedc);
  }
  scaleJunction(vdci, u0[2], zci, cjci0, vgbc, VT, r, L, mg, x.Vdci, x.Cjci0);
  scaleJunction(vdcx, u0[3], zcx, cjcx0, vgbc, VT, r, L, mg, x.Vdcx, x.Cjcx0);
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
  return x;
}

template <class M>
hicumL0Transfer hicumL0<M>::transfer(const hicumL0Bias& in, const hicumL0Temperature& x) const {
  constexpr bool v112 = M::version112;
  auto atCore = [](const T1& y) { return lift<4>(y, 3); };
  const C4 &branchBiCi = in.Vbici, &branchBiEi = in.Vbiei, &VT = in.VT, &Vdci = in.Vdci;
  const C4 &cjciShare = in.cjciShare, &qjciC = in.qjci, &ick = in.ick;
  // capacitance ratio and the normalised internal charge; without a share their limits
  C4 cjciBias = cjciShare > 0
                    ? hyperbolicCapacitance(cjciShare, Vdci, zci, branchBiCi, VT, shareCi)
                    : C4(0.0);
  C4 cjciRatio, qjciN;
  if (cjciShare.value == 0) {
    C4 unit(1.0);
    cjciRatio = 1 / hyperbolicCapacitance(unit, Vdci, zci, branchBiCi, VT, shareCi);
    qjciN = collectorJunctionCharge(unit, Vdci, zci, vptci, branchBiCi, VT, shareCi);
  } else {
    cjciRatio = cjciShare / cjciBias;
    qjciN = qjciC / cjciShare;
  }

  C4 normalizedQjei(0.0);
  if (!v112) {
    C4 dc(0.0);
    if (x.Cje0Dc.value > 0)
      dc = hyperbolicCharge(atCore(x.Cje0Dc), atCore(x.Vdedc), zedc, atCore(x.Ajedc),
                            atCore(x.AjedcShare), branchBiEi, VT);
    normalizedQjei = dc / atCore(x.Cje0);
  }

  // Early factor, low-current transit time, knee current, ideal transfer currents
  C4 earlyFactor = v112 ? (1 + qjciN / vef) / 2 : (1 + qjciN / vef + normalizedQjei / ver) / 2;
  C4 tf0 = atCore(x.T0) + dt0h * (cjciRatio - 1) + tbvl * (1 / cjciRatio - 1);
  C4 effectiveIqf = atCore(x.Iqf);
  if (!v112 && fiqf == 1) effectiveIqf = atCore(x.Iqf) / (1 + fiqf * (tf0 / t0 - 1));
  const C4 Is = atCore(x.Is);
  C4 iF = Is * limexp(branchBiEi / (mcf * VT));
  C4 iR = Is * limexp(branchBiCi / (mcr * VT));

  C4 qpT, iTf, iTr;
  if (v112) {
    qpT = floorAt(earlyFactor + sqrt(earlyFactor * earlyFactor + iF / effectiveIqf + iR / iqr),
                  1e-20);
    C4 lowF = floorAt(iF / qpT, 1e-20), lowR = iR / qpT;
    C4 w = 1 - ick / lowF;
    C4 width = (w + sqrt(w * w + ahc)) / (1 + std::sqrt(1 + ahc));
    C4 qhc = (width * width + tfh * lowF / ick) * lowF / iqfh;
    C4 f = 1 / (1 + qhc / qpT);
    iTf = floorAt(lowF * f, 1e-20);
    iTr = lowR * f;
  } else {
    C4 iFk = floorAt(iF, 1e-20);
    C4 s1 = iFk / effectiveIqf + iR / iqr;
    C4 s2 = s1 + iFk / iqfh;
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
    C4 s3 = iFk / effectiveIqf + iR / iqr + iFk / iqfh * width * width;
    if (tfh != 0) s3 = s3 + tfhTerm;
    qpT = floorAt(earlyFactor + sqrt(e2 + s3), 1e-20);
    iTf = floorAt(iFk / qpT, 1e-20);
    iTr = iR / qpT;
  }
  return hicumL0Transfer{cjciRatio, qjciN,   tf0,     effectiveIqf, iTf,
                         iTr,       iTf - iTr, C4(0.0), C4(0.0),     normalizedQjei};
}

template <class M> void hicumL0<M>::calcVerilog() {
  using real = typename M::real;
  constexpr bool v12 = M::version112;
  static constexpr modelframe::probeset<4> core{P::bici, P::biei, P::ciei, P::t};
  static constexpr modelframe::probeset<3> substrate{P::t, P::bci, P::sci};
  static constexpr modelframe::probeset<2> outer{P::t, P::bci}, sc{P::t, P::sci};
  const double pol = polarity;

  auto pv = [this](int k) { return this->probeVoltage(k).value; };
  double Vt = pv(P::t);
  // the scaling is a function of "Temp" and V(t) alone: kept while both stay the same
  const double Temp = this->getPropertyDouble("Temp");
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
    scaled.vcritBiEi = critical(mcf * VTv, scaled.x.Is.value);
    scaled.vcritSCi = critical(msc * VTv, scaled.x.Iscs.value);
  }
  const hicumL0Temperature& x = scaled.x;
  const double VTv = x.VT.value;

  // branch voltages; the junctions limited as pn junctions, in the model's own sign
  C4 Vbici = this->probeVoltage(core, 0), Vbiei = this->probeVoltage(core, 1);
  C4 Vciei = this->probeVoltage(core, 2);
  S3 VbciS = this->probeVoltage(substrate, 1), VsciS = this->probeVoltage(substrate, 2);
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
  C4 branchBiCi = pol * Vbici, branchBiEi = pol * Vbiei, branchCiEi = pol * Vciei;
  S3 branchBCi = pol * VbciS, branchSCi = pol * VsciS;

  // the temperature values on the core's and the substrate's probes
  auto atCore = [](const T1& y) { return lift<4>(y, 3); };
  auto atSub = [](const T1& y) { return lift<3>(y, 0); };
  const C4 VT = atCore(x.VT), Vdci = atCore(x.Vdci);
  const S3 VTs = atSub(x.VT);

  // base-collector split by fbc
  C4 cjciShare, qjcxInner(0.0);
  S3 qjcxOuter(0.0);
  if (x.Cjcx0.value == 0) {
    cjciShare = atCore(x.Cjci0) * fbc;
    qjcxOuter = collectorJunctionCharge(atSub(x.Cjci0) * (1 - fbc), atSub(x.Vdci), zci, vptci,
                                        branchBCi, VTs, shareCi);
  } else {
    cjciShare = atCore(x.Cjci0);
    qjcxInner = collectorJunctionCharge(atCore(x.Cjcx0) * fbc, atCore(x.Vdcx), zcx, vptcx,
                                        branchBiCi, VT, shareCx);
    qjcxOuter = collectorJunctionCharge(atSub(x.Cjcx0) * (1 - fbc), atSub(x.Vdcx), zcx, vptcx,
                                        branchBCi, VTs, shareCx);
  }
  C4 qjciC = collectorJunctionCharge(cjciShare, Vdci, zci, vptci, branchBiCi, VT, shareCi);
  C4 qjciTotal = qjciC + qjcxInner;
  C4 qjeiC(0.0);
  if (v12) {
    if (x.Cje0.value > 0)
      qjeiC = hyperbolicCharge(atCore(x.Cje0), atCore(x.Vde), ze, atCore(x.Aje),
                               atCore(x.AjeShare), branchBiEi, VT);
    qjei = qjeiC.value;
    cjei = qjeiC.partial[P::biei];
  }

  // critical current
  C4 u = branchCiEi - atCore(x.Vces);
  C4 xc = u / VT - 1;
  C4 vceff = VT * (1 + 0.5 * (xc + sqrt(xc * xc + smoothing)));
  C4 Vlim = atCore(x.Vlim);
  C4 y = (vceff - Vlim) / vpt;
  C4 ick = vceff * (1 + 0.5 * (y + sqrt(y * y + 0.001))) / atCore(x.Rci0) /
           sqrt(1 + vceff * vceff / Vlim / Vlim);

  // the transfer current, by the version
  hicumL0Transfer xfer = static_cast<const M&>(*this).transfer(
      hicumL0Bias{branchBiCi, branchBiEi, branchCiEi, VT, Vdci, cjciShare, qjciC, ick}, x);
  const C4 &cjciRatio = xfer.cjciRatio, &qjciN = xfer.qjciNorm, &tf0 = xfer.tf0;
  const C4 &effectiveIqf = xfer.iqf, &iTf = xfer.itf, &iTr = xfer.itr, &iT = xfer.it;
  qjci = qjciN.value;

  // transit times and minority charges; a term whose factor is exactly 0 (with its slope) adds
  // nothing and is left out
  auto zero = [](const T1& y) { return y.value == 0 && y.partial[0] == 0; };
  C4 qf = tf0 * iTf;
  if (!zero(x.Tef0)) {
    C4 tEf = atCore(x.Tef0) * exp(gte * log(iTf / ick));
    qf = qf + tEf * iTf / (1 + gte);
  }
  if (!zero(x.Thcs)) {
    C4 w = 1 - ick / iTf;
    C4 width = (w + sqrt(w * w + ahc)) / (1 + std::sqrt(1 + ahc));
    C4 tHc = atCore(x.Thcs) * width * width;
    qf = qf + tHc * iTf;
  }
  C4 qr = tr * iTr;

  // junction currents and avalanche
  C4 ijbeC = diodeCurrent(ibes, atCore(x.Ibes), mbe, branchBiEi, VT) +
             diodeCurrent(ires, atCore(x.Ires), mre, branchBiEi, VT);
  if constexpr (M::version == hicumL0Version::v1p2g) ijbeC = ijbeC + xfer.ibhrec;
  C4 ijbcC = diodeCurrent(ibcs, atCore(x.Ibcs), mbc, branchBiCi, VT);
  C4 ibi = ijbeC + ijbcC;
  C4 iavlC(0.0);
  if (branchBiCi < 0 && !zero(x.Kavl)) {
    C4 Eavl = atCore(x.Eavl), Kavl = atCore(x.Kavl);
    C4 border = Eavl * Vdci;
    C4 rv = Vdci - branchBiCi;
    if (rv > border) {
      iavlC = iTf * (Kavl / Vdci * exp(-cjciRatio)) * (border + (1 + cjciRatio) * (rv - border));
    } else {
      C4 l = log(1 / cjciRatio);
      iavlC = Kavl * iTf * exp((-1 / zci) * l - Eavl * exp((1 / zci - 1) * l));
    }
  }

  // the stored base-emitter charge, which the later versions' base resistance uses
  if constexpr (laterVersion) {
    if (x.Cje0.value > 0)
      qjeiC = hyperbolicCharge(atCore(x.Cje0), atCore(x.Vde), ze, atCore(x.Aje),
                               atCore(x.AjeShare), branchBiEi, VT);
    qjei = qjeiC.value;
  }

  // base resistance with current crowding
  C4 rbi(0.0);
  if (x.Rbi0.value > 0) {
    C4 E = v12 || laterVersion ? qjeiC / atCore(x.Cje0) : xfer.qjeiDcNorm;
    C4 fQ;
    if constexpr (M::version == hicumL0Version::v1p2g)
      fQ = 1 + E / vr0e + qjciN / vr0c + xfer.knee;
    else
      fQ = 1 + E / vr0e + qjciN / vr0c + iTf / effectiveIqf + iTr / iqr;
    C4 fs = 0.5 * (fQ + sqrt(fQ * fQ + 0.01));
    rbi = atCore(x.Rbi0) / fs;
    if (ibi > 0) {
      C4 eta = fgeo * rbi * ibi / VT;
      rbi = eta < 1e-6 ? rbi * (1 - 0.5 * eta) : rbi * (log(1 + eta) / eta);
    }
  }
  C4 rb = rbi + atCore(x.Rbx);

  // substrate transistor and diode, substrate charge
  S3 iTs(0.0);
  if (itss > 0) {
    S3 us = msf * VTs;
    iTs = atSub(x.Itss) * (limexp(branchBCi / us) - limexp(branchSCi / us));
  }
  S3 ijscS = diodeCurrent(iscs, atSub(x.Iscs), msc, branchSCi, VTs);
  S3 qjscS =
      collectorJunctionCharge(atSub(x.Cjs0), atSub(x.Vds), zs, vpts, branchSCi, VTs, shareS);

  // dissipated power, of the model's own currents: the same for both polarities
  const bool heated = flsh != 0 && rth >= smallResistance;
  const bool powered = laterVersion ? heated && (flsh == 1 || flsh == 2) &&
                                          x.Rth.value >= smallResistance
                                    : heated;
  real power(0.0);
  if (powered) {
    // the inner transistor's part on its own probes, widened once
    C4 inner = iT * branchCiEi + iavlC * (Vdci - branchBiCi);
    if (flsh == 2) {
      inner = branchCiEi * iT + (Vdci - branchBiCi) * iavlC + ijbeC * branchBiEi +
              ijbcC * branchBiCi;
      if (rb >= smallResistance) {
        double Vbbi = pv(P::bbi);
        inner = inner + Vbbi * Vbbi / rb;
      }
    }
    power = this->widen(inner, core);
    if (flsh == 2) {
      power = power + this->widen(ijscS * branchSCi, substrate);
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

  C4 ibiciC = ijbcC - iavlC;
  C4 qbci = qjciTotal + qr;
  if (!v12 && !laterVersion) {
    if (x.Cje0.value > 0)
      qjeiC = hyperbolicCharge(atCore(x.Cje0), atCore(x.Vde), ze, atCore(x.Aje),
                               atCore(x.AjeShare), branchBiEi, VT);
    else
      qjeiC = C4(0.0);
    qjei = qjeiC.value;
  }
  C4 qbe = qjeiC + qf;

  // the members; then the node-referred currents and charges
  ijbc = ijbcC.value;
  iavl = iavlC.value;
  S3 ijscN = pol * ijscS, qjscN = pol * qjscS, qjcxN = pol * qjcxOuter;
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
  this->current(b, s, iTs, substrate);
  this->current(s, ci, pick(ijscN, 2), sc);
  this->charge(s, ci, pick(qjscN, 2), sc);
  this->charge(b, ci, pick(qjcxN, 1), outer);
  this->charge(b, ci, cbcpar * pv(P::bci), {{P::bci, cbcpar}});
  this->charge(b, e, cbepar * pv(P::be), {{P::be, cbepar}});
  const double Veie = pv(P::eie), Vcic = pv(P::cic), Vbbi = pv(P::bbi);
  if (re >= smallResistance) {
    double R = x.Re.value;
    this->current(ei, e, Veie / R, {{P::t, -Veie * x.Re.partial[0] / (R * R)}, {P::eie, 1 / R}});
  } else {
    this->current(ei, e, Veie / shortResistance, {{P::eie, shortConductance}});
  }
  if (rcx >= smallResistance) {
    double R = x.Rcx.value;
    this->current(ci, c, Vcic / R, {{P::t, -Vcic * x.Rcx.partial[0] / (R * R)}, {P::cic, 1 / R}});
  } else {
    this->current(ci, c, Vcic / shortResistance, {{P::cic, shortConductance}});
  }
  const bool baseResistor = rbi0 >= smallResistance || rbx >= smallResistance;
  if (baseResistor) {
    // V(b, bi) / rb on the probes it depends on
    static constexpr modelframe::probeset<5> base{P::bici, P::biei, P::ciei, P::t, P::bbi};
    autodiff::dual<5> rb5(rb.value);
    for (int k = 0; k < 4; k++) rb5.partial[k] = rb.partial[k];
    this->current(b, bi, this->probeVoltage(base, 4) / rb5, base);
  } else {
    this->current(b, bi, Vbbi / shortResistance, {{P::bbi, shortConductance}});
  }
  this->current(bi, ci, ibiciN, core);
  this->charge(bi, ci, qbciN, core);
  this->current(bi, ei, ijbeN, core);
  this->charge(bi, ei, qbeN, core);
  this->current(ci, ei, itN, core);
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

template class hicumL0<hic0_full>;
template class hicumL0<hicumL0V1p2>;
template class hicumL0<hicumL0V1p2g>;
template class hicumL0<hicumL0V1p3>;

} // namespace tevo
