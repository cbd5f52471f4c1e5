// The BSIM4v3.0 channel (conventions in bsim4v30.h): depletion, threshold voltage and swing factor,
// the gate's poly-silicon depletion, gate overdrive, width, series resistance, bulk charge factor,
// mobility, saturation field and Lambda, and the channel and substrate currents of one finger.
// Every quantity is a dual over the channel's probes V(drainp), V(gatep), V(bulkp), in the frame
// of the mode.
#include <cmath>

#include "models/bsim4/bsim4v30.h"

namespace tevo {

using bsim4::MAX_EXP;
using bsim4::MIN_EXP;

// Depletion, threshold voltage and swing factor. The depletion, the short-channel and
// narrow-width terms and, without CDSCD, the swing factor depend on Vbs alone: they are formed
// over it.
inline __attribute__((always_inline)) void bsim4v30::threshold() {
  bsim4v30point& p = *point;
  auto wide = [&p](const body& x) { return bsim4::byVbs(x, p.mode); };
  const body& Vbseff = p.ofVbs.Vbseff;
  const body Phis = cd->phi - Vbseff;
  const body sqrtPhis = sqrt(Phis);
  const body Xdep = cd->Xdep0 * sqrtPhis / cd->sqrtPhi;
  p.ofVbs.sqrtPhis = sqrtPhis;
  p.ofVbs.Xdep = Xdep;
  p.Phis = wide(Phis);
  p.sqrtPhis = wide(sqrtPhis);
  p.Xdep = wide(Xdep);
  const body sqrtXdep = sqrt(Xdep);

  // characteristic lengths of the short-channel and narrow-width effects
  const body lt1 = cd->factor1 * sqrtXdep * bsim4::lowerLimited(cd->dvt2 * Vbseff);
  const body Theta0 = bsim4::theta(cd->dvt1Leff / lt1);
  p.Theta0 = wide(Theta0);
  const body thetavth = cd->dvt0 * Theta0;
  const body Delt_vth = thetavth * cd->vbiPhi;
  // without DVT0W the narrow-width shift is 0 (its exponential is finite): not formed
  body Delt_vthw = 0.0;
  if (cd->dvt0w != 0) {
    const body ltw = cd->factor1 * sqrtXdep * bsim4::lowerLimited(cd->dvt2w * Vbseff);
    Delt_vthw = cd->dvt0w * bsim4::theta(cd->dvt1wWeffLeff / ltw) * cd->vbiPhi;
  }

  const body dVthTemp = cd->lpeVth + (cd->kt1Leff + cd->kt2 * Vbseff) * cd->TempRatio;
  const core DIBL_Sft =
      wide(bsim4::diblLimited(cd->eta0 + cd->etab * Vbseff) * cd->theta0vb0) * p.Vds;

  // without K3B the width term is a constant
  const body k3Term =
      cd->k3b == 0 ? body(cd->k3 * cd->toxPhiW) : (cd->k3 + cd->k3b * Vbseff) * cd->toxPhiW;
  p.Vth = wide(cd->TYPE * cd->vth0 + (cd->k1ox * sqrtPhis - cd->k1SqrtPhi) * cd->lpe_vb -
               cd->k2ox * Vbseff - Delt_vth - Delt_vthw + k3Term + dVthTemp) -
          DIBL_Sft;

  const body tmp1 = 1.03594e-10 / Xdep;
  const body tmp2 = cd->nfactor * tmp1;
  if (cd->cdscd == 0) {
    // without CDSCB the coupling factor is the constant CDSC
    const body tmp3Theta0 =
        cd->cdscb == 0 ? cd->cdsc * Theta0 : (cd->cdsc + cd->cdscb * Vbseff) * Theta0;
    p.n = wide(bsim4::lowerLimited((tmp2 + tmp3Theta0 + cd->cit) / cd->coxe));
  } else {
    const core tmp3 = wide(cd->cdsc + cd->cdscb * Vbseff) + cd->cdscd * p.Vds;
    p.n = bsim4::lowerLimited((wide(tmp2) + tmp3 * p.Theta0 + cd->cit) / cd->coxe);
  }

  // the pocket implant
  if (cd->dvtp0 > 0) {
    const core T0 = -cd->dvtp1 * p.Vds;
    const core T2 = T0 < -34 ? core(MIN_EXP) : exp(T0);
    const core T3 = cd->leff + cd->dvtp0 * (1 + T2);
    p.Vth = p.Vth - p.n * cd->Vtm * log(cd->leff / T3);
  }
  lastVon = p.Vth.value;
}

// The poly-silicon depletion of vgs and vgd, and the one the mode selects.
inline __attribute__((always_inline)) void bsim4v30::polyDepletion() {
  bsim4v30point& p = *point;
  auto depleted = [this](const core& x) __attribute__((always_inline)) -> core {
    if (!(cd->ngate > 1e18 && cd->ngate < 1e25 && x > cd->vfb + cd->phi)) return x;
    const double T1 = 1.6597745732920003e-23 * cd->ngate / (cd->coxe * cd->coxe);
    core T8 = x - (cd->vfb + cd->phi);
    core T4 = sqrt(1 + 2 * T8 / T1);
    core T2 = 2 * T8 / (T4 + 1);
    core T3 = 0.5 * T2 * T2 / T1;
    core T7 = 1.12 - T3 - 0.05;
    core T6 = sqrt(T7 * T7 + 0.224);
    core T5 = 1.12 - 0.5 * (T7 + T6);
    return x - T5;
  };
  p.vgs_eff = depleted(p.vgs);
  p.vgd_eff = depleted(p.vgd);
  p.Vgs_eff = p.mode > 0 ? p.vgs_eff : p.vgd_eff;
}

// Gate overdrive, width, series resistance, bulk charge factor, mobility, saturation field and
// Lambda.
inline __attribute__((always_inline)) void bsim4v30::overdrive() {
  bsim4v30point& p = *point;
  auto wide = [&p](const body& x) { return bsim4::byVbs(x, p.mode); };
  const body &Vbseff = p.ofVbs.Vbseff, &sqrtPhis = p.ofVbs.sqrtPhis;
  p.Vgst = p.Vgs_eff - p.Vth;
  const core T10 = p.n * cd->Vtm;
  const core T11 = cd->mstar * p.Vgst / T10;
  core Tnum;
  if (T11 > 34)
    Tnum = cd->mstar * p.Vgst;
  else if (T11 < -34)
    Tnum = p.n * (cd->Vtm * std::log(1 + MIN_EXP));
  else
    Tnum = p.n * (cd->Vtm * log(1 + exp(T11)));
  const core ExpArg = (cd->voffcbn - (1 - cd->mstar) * p.Vgst) / T10;
  core Tden;
  if (ExpArg < -34)
    Tden = cd->mstar + (MIN_EXP * cd->coxe / cd->cdep0) * p.n;
  else if (ExpArg > 34)
    Tden = cd->mstar + (MAX_EXP * cd->coxe / cd->cdep0) * p.n;
  else
    Tden = cd->mstar + p.n * (cd->coxeCdep0 * exp(ExpArg));
  p.Vgsteff = Tnum / Tden;

  // effective width and series resistance
  const core T9 = wide(sqrtPhis - cd->sqrtPhi);
  // without DWG and DWB, at finite biases, the width is weff's limit, a constant
  if (cd->dwg == 0 && cd->dwb == 0 && std::isfinite(p.Vgsteff.value) && std::isfinite(T9.value))
    p.Weff = bsim4::widthLimited(cd->weff);
  else
    p.Weff = bsim4::widthLimited(cd->weff - 2 * (cd->dwg * p.Vgsteff + cd->dwb * T9));
  if (cd->rdsMod == 1) {
    p.Rds = 0.0;
  } else {
    const core T0 = 1 + cd->prwg * p.Vgsteff;
    // PRWB = 0 adds nothing to 1 / T0
    const core T2 = cd->prwb == 0 ? 1 / T0 : 1 / T0 + cd->prwb * T9;
    const core T3 = T2 + sqrt(T2 * T2 + 0.01);
    p.Rds = cd->rdswmin + T3 * (0.5 * cd->rds0);
  }

  // bulk charge factor: Abulk0 of Vbs alone
  const body T9b = cd->k1oxLpe / sqrtPhis;
  const body T1 = T9b + cd->k2ox - cd->k3bToxPhiW;
  const body T5 = cd->leff / (cd->leff + 2 * sqrt(cd->xj * p.ofVbs.Xdep));
  const body T2 = cd->a0 * T5 + cd->b0Weff;
  const body Abulk0 = 1 + T1 * T2;
  const body Kfac = bsim4::ketaFactor(cd->keta * Vbseff);
  p.Abulk0 = wide(bsim4::bulkLimited(Abulk0) * Kfac);
  if (cd->ags == 0) {
    // the gate-bias term is 0 and Abulk is Abulk0
    p.Abulk = p.Abulk0;
  } else {
    const body T7 = T5 * (T5 * T5);
    const core Abulk = wide(Abulk0) - wide(T1 * (cd->ags * cd->a0 * T7)) * p.Vgsteff;
    p.Abulk = bsim4::bulkLimited(Abulk) * wide(Kfac);
  }

  // effective mobility
  core T5m;
  if (cd->mobMod == 0) {
    const core T3 = (p.Vgsteff + p.Vth + p.Vth) / cd->toxe;
    T5m = T3 * (wide(cd->ua + cd->uc * Vbseff) + cd->ub * T3);
  } else if (cd->mobMod == 1) {
    const core T3 = (p.Vgsteff + p.Vth + p.Vth) / cd->toxe;
    T5m = (T3 * (cd->ua + cd->ub * T3)) * wide(1 + cd->uc * Vbseff);
  } else {
    const core T0 = (p.Vgsteff + cd->vtfbphi1) / cd->toxe;
    T5m = exp(cd->eu * log(T0)) * wide(cd->ua + cd->uc * Vbseff);
  }
  p.ueff = cd->u0temp / bsim4::mobilityDenominator(T5m);

  // saturation field and Lambda
  if (cd->dwg == 0 && cd->dwb == 0) {
    // without DWG and DWB the width is a constant: so is WVCox
    p.WVCox = p.Weff.value * cd->vsattemp * cd->coxe;
    p.WVCoxRds = p.WVCox.value * p.Rds;
  } else {
    p.WVCox = p.Weff * cd->vsattemp * cd->coxe;
    p.WVCoxRds = p.WVCox * p.Rds;
  }
  p.Esat = 2 * cd->vsattemp / p.ueff;
  p.EsatL = p.Esat * cd->leff;
  if (cd->a1 == 0) {
    p.Lambda = cd->a2;
  } else if (cd->a1 > 0) {
    const double T0 = 1 - cd->a2;
    const core T1l = T0 - cd->a1 * p.Vgsteff - 0.0001;
    const core T2l = sqrt(T1l * T1l + 0.0004 * T0);
    p.Lambda = cd->a2 + T0 - 0.5 * (T1l + T2l);
  } else {
    const core T1l = cd->a2 + cd->a1 * p.Vgsteff - 0.0001;
    const core T2l = sqrt(T1l * T1l + 0.0004 * cd->a2);
    p.Lambda = 0.5 * (T1l + T2l);
  }
  p.Vgst2Vtm = p.Vgsteff + 2 * cd->Vtm;
}

// The saturation voltage, the effective drain bias, velocity overshoot, the linear
// current, the four Early voltages, the substrate current and the source-end velocity limit.
// Without A1, Lambda is the constant A2: the equations take it as a plain number.
template <class Number>
inline __attribute__((always_inline)) bool bsim4v30::channelCurrent(const Number& Lambda) {
  bsim4v30point& p = *point;
  const core &Vds = p.Vds, &Abulk = p.Abulk, &Vgst2Vtm = p.Vgst2Vtm, &Vgsteff = p.Vgsteff;
  const core &Rds = p.Rds, &WVCoxRds = p.WVCoxRds, &Esat = p.Esat;
  core EsatL = p.EsatL;

  // 1: the saturation voltage
  if (Rds == 0 && Lambda == 1) {
    const core T0 = 1 / (Abulk * EsatL + Vgst2Vtm);
    p.Vdsat = EsatL * Vgst2Vtm * T0;
  } else {
    const core T9 = Abulk * WVCoxRds;
    const core T7 = Vgst2Vtm * T9;
    const core T6 = Vgst2Vtm * WVCoxRds;
    const core T0 = 2 * Abulk * (T9 - 1 + 1 / Lambda);
    const core T1 = Vgst2Vtm * (2 / Lambda - 1) + Abulk * EsatL + 3 * T7;
    const core T2 = Vgst2Vtm * (EsatL + 2 * T6);
    const core T3 = sqrt(T1 * T1 - 2 * T0 * T2);
    p.Vdsat = bsim4::saturationRoot(T1, T2, T3);
  }
  const core& Vdsat = p.Vdsat;

  // 2: the effective drain bias
  {
    const core T1 = Vdsat - Vds - cd->delta;
    const core T2 = sqrt(T1 * T1 + 4 * cd->delta * Vdsat);
    if (T1 >= 0) {
      p.Vdseff = Vdsat - 0.5 * (T1 + T2);
    } else {
      const core T4 = 2 * cd->delta / (T2 - T1);
      p.Vdseff = Vdsat * (1 - T4);
    }
    if (Vds == 0) p.Vdseff = Vds;
    if (p.Vdseff > Vds) p.Vdseff = Vds;
  }
  const core& Vdseff = p.Vdseff;
  p.diffVds = Vds - Vdseff;
  const core& diffVds = p.diffVds;

  // 3: velocity overshoot
  if (cd->lambda != -99.0 && cd->lambda > 0) {
    const core T1 = cd->leff * p.ueff;
    const core T2 = cd->lambda / T1;
    const core T5 = 1 / (Esat * cd->litl);
    const core T6 = 1 + diffVds * T5;
    const core T7 = 2 / (T6 * T6 + 1);
    const core T8 = 1 - T7;
    const core T10 = 1 + T2 * T8;
    EsatL = EsatL * T10;
  }

  // 4: the Early voltage at saturation
  {
    const core tmp4 = 1 - 0.5 * Abulk * Vdsat / Vgst2Vtm;
    const core T9 = WVCoxRds * Vgsteff;
    const core T0 = EsatL + Vdsat + 2 * T9 * tmp4;
    const core T1 = 2 / Lambda - 1 + WVCoxRds * Abulk;
    p.Vasat = T0 / T1;
  }

  // 5: the linear current with the centroid correction of the oxide capacitance
  {
    const core T0 = (Vgsteff + cd->vtfbphi2) * cd->centroidScale;
    const core T3 = exp(0.7 * log(T0));
    const core Tcen = 1.9e-9 / (1 + T3);
    const core Coxeff = 1.03594e-10 * cd->coxp / (1.03594e-10 + cd->coxp * Tcen);
    p.CoxeffWovL = cd->dwg == 0 && cd->dwb == 0 ? Coxeff * p.Weff.value / cd->leff
                                                : Coxeff * p.Weff / cd->leff;
    p.beta = p.ueff * p.CoxeffWovL;
    const core T0l = 1 - 0.5 * Vdseff * (Abulk / Vgst2Vtm);
    const core fgche1 = Vgsteff * T0l;
    const core fgche2 = 1 + Vdseff / EsatL;
    const core gche = p.beta * fgche1 / fgche2;
    p.Idl = gche / (1 + gche * Rds);
  }

  // 6, 7: the pocket-implant factor and the gate-bias factor of the Early voltages
  p.FP = cd->fprout > 0 ? 1 / (1 + cd->fproutSqrtLeff / Vgst2Vtm) : bsim4::unit;
  p.PvagTerm = cd->pvag == 0 ? bsim4::unit : bsim4::pvagFactor((cd->pvag / EsatL) * Vgsteff);
  // without FPROUT and PVAG both factors are 1 and are not multiplied in
  const bool unitFactors = !(cd->fprout > 0) && cd->pvag == 0;

  // 8: channel-length modulation
  if (cd->pclm > 0 && diffVds > 1e-10) {
    const core T0 = 1 + Rds * p.Idl;
    const core T1 = cd->leff + Vdsat / Esat;
    const core T2 = unitFactors ? T0 : p.FP * p.PvagTerm * T0;
    p.Cclm = T2 * T1 / (cd->pclm * cd->litl);
    p.VACLM = p.Cclm * diffVds;
  } else {
    p.Cclm = MAX_EXP;
    p.VACLM = MAX_EXP;
  }

  // 9: drain-induced barrier lowering
  if (cd->thetaRout > 0) {
    const core T8 = Abulk * Vdsat;
    const core T0 = Vgst2Vtm * T8;
    const core T1 = Vgst2Vtm + T8;
    p.VADIBL = (Vgst2Vtm - T0 / T1) / cd->thetaRout;
    p.VADIBL = p.VADIBL * bsim4::byVbs(bsim4::ketaFactor(cd->pdiblb * p.ofVbs.Vbseff), p.mode);
    if (cd->pvag != 0) p.VADIBL = p.VADIBL * p.PvagTerm;
  } else {
    p.VADIBL = MAX_EXP;
  }

  // 10: drain-induced threshold shift (T1 only where PDITS uses it)
  if (cd->pdits > 0) {
    const core T0 = cd->pditsd * Vds;
    const core T1 = T0 > 34 ? core(MAX_EXP) : exp(T0);
    p.VADITS = ((1 + cd->pditslLeff * T1) / cd->pdits) * p.FP;
  } else {
    p.VADITS = MAX_EXP;
  }

  // 11: substrate current induced body effect
  const bool scbe = cd->pscbe2 > 0 && diffVds > cd->pscbe1Litl / 34;
  if (scbe)
    p.VASCBE = cd->leff * exp(cd->pscbe1Litl / diffVds) / cd->pscbe2;
  else if (cd->pscbe2 > 0)
    p.VASCBE = MAX_EXP * cd->leff / cd->pscbe2;
  else
    p.VASCBE = MAX_EXP;

  // 12: DIBL, DITS and channel-length modulation on the linear current; an Early voltage
  // that is a constant divides as a plain number
  p.Idsa = p.Idl * (1 + diffVds / p.VADIBL);
  p.Idsa = p.Idsa * (1 + (cd->pdits > 0 ? diffVds / p.VADITS : diffVds / MAX_EXP));
  p.Idsa = p.Idsa * (1 + log((p.Vasat + p.VACLM) / p.Vasat) / p.Cclm);

  // 13: the substrate current
  const double tmp = cd->alpha0 + cd->alpha1 * cd->leff;
  const bool substrate = !(tmp <= 0 || cd->beta0 <= 0);
  if (!substrate) {
    p.Isub = 0.0;
  } else {
    const double T2 = cd->isubScale;
    const core T1 = diffVds > cd->beta0 / 34 ? T2 * diffVds * exp(-cd->beta0 / diffVds)
                                             : (T2 * MIN_EXP) * diffVds;
    p.Isub = T1 * (p.Idsa * Vdseff);
  }

  // 14, 15: the body effect of the substrate current, the source-end velocity limit
  p.IdovVds = p.Idsa * (1 + diffVds / p.VASCBE);
  p.Ids = p.IdovVds * Vdseff;
  if (cd->vtl != -99.0 && cd->vtl > 0) {
    const core T12 = (1 / cd->leff) / p.CoxeffWovL;
    const core T11 = T12 / Vgsteff;
    const core vs = p.Ids * T11;
    const core T1 = vs / (cd->vtl * cd->tconst);
    const core T2 = T1 > 0 ? 1 + exp(6 * log(T1)) : bsim4::unit;
    const core Fsevl = 1 / exp(log(T2) / 6);
    p.Ids = p.Ids * Fsevl;
  }
  p.EsatL = EsatL;

  // the constants among the Early voltages are finite but for VASCBE's MAX_EXP leff / PSCBE2
  return finite(check(p.Vdsat, "Vdsat"), check(p.Vdseff, "Vdseff"), check(p.Vasat, "Vasat"),
                check(p.Idl, "Idl"), check(p.VACLM, "VACLM"),
                check(cd->thetaRout > 0, p.VADIBL, "VADIBL"),
                check(cd->pdits > 0, p.VADITS, "VADITS"), check(cd->pscbe2 > 0, p.VASCBE, "VASCBE"),
                check(p.Idsa, "Idsa"), check(substrate, p.Isub, "Isub"), check(p.Ids, "Ids"));
}

inline __attribute__((always_inline)) bool bsim4v30::channelCurrent() {
  return cd->a1 == 0 ? channelCurrent(cd->a2) : channelCurrent(point->Lambda);
}

// The junction currents, formed before these stages, are checked before the channel current.
TEVO_FORMS bool bsim4v30::channelStages() {
  threshold();
  polyDepletion();
  overdrive();
  return finite(check(point->Ibs, "Ibs"), check(point->Ibd, "Ibd")) && channelCurrent();
}

} // namespace tevo
