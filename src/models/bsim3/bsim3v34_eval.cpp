// The BSIM3v3.4 evaluation (conventions in bsim3v34.h): bias and junctions, threshold, gate
// overdrive, bulk charge factor, mobility and saturation, drain and substrate currents, junction
// and intrinsic charges, overlap and terminal charges, then the contributions and the noise. All
// voltages inside are polarity-oriented (times TYPE); every quantity of the channel is a dual over
// V(gate, sourcep), V(drainp, sourcep), V(bulk, sourcep), so its derivatives are those of the
// branch taken.
#include <cmath>

#include "components/devices/device.h"
#include "models/bsim3/bsim3v34.h"

namespace tevo {

namespace {

// exp(34) and exp(-34) to ten digits: the voltages and factors of switched-off terms
constexpr double expMax = 5.834617425e14, expMin = 1.713908431e-15;

} // namespace

// Gate and drain voltages as a FET's in its own orientation (device.h), against the threshold of
// the last evaluation; the forward-biased one of the two junctions (bulk-source where vds >= 0,
// bulk-drain otherwise) as a pn junction, through V(bulk, sourcep). The junction at the acting
// source keeps the voltage the step gave it and the other one follows a limited drain: with
// vds < 0 that is the bulk-drain junction, so that V(bulk, sourcep) moves with the drain.
inline __attribute__((always_inline)) void bsim3v34::limitSteps(core& Pg, core& Pd, core& Pb) {
  const card& c = held->values;
  const double t = c.TYPE, pdStep = Pd.value;
  double vgs = t * Pg.value, vds = t * Pd.value;
  if (limitingActive()) device::fetChannelStep(vgs, vds, lastVgs, lastVds, lastVon);
  // (times TYPE, +1 or -1, is exact both ways)
  limitProbe(Pg, 0, [t, vgs](double, double) { return t * vgs; });
  limitProbe(Pd, 1, [t, vds](double, double) { return t * vds; });
  setTurned((vds >= 0) != (lastVds >= 0));  // drain and source changed places
  lastVgs = vgs;
  lastVds = vds;
  const double Nvt = c.Nvtm, pd = Pd.value;
  if (vds >= 0) {
    const double Vcrit = c.vcritS;
    const bool exponential = c.SourceSatCurrent > 0;
    limitProbe(Pb, 2, [t, Nvt, Vcrit, exponential](double U, double Uold) {
      return exponential ? t * device::pnVoltage(t * U, t * Uold, Nvt, Vcrit) : U;
    });
  } else {
    const double Vcrit = c.vcritD, vbdOld = lastVbd;
    const bool exponential = c.DrainSatCurrent > 0;
    // The drain junction as the step gave it, not as seen from a limited drain: a reversed
    // channel whose drain-source step is held (a stack node thrown far past the rails) would
    // otherwise forward-bias that junction and shift the threshold at its acting source, and
    // the next step throws the node out again.
    limitProbe(Pb, 2, [t, Nvt, Vcrit, exponential, pd, pdStep, vbdOld](double U, double) {
      const bool held = pd != pdStep;
      if (!exponential) return held ? U + (pd - pdStep) : U;
      // U itself where the step stands, not U through a rounding round trip
      double vbd = t * (U - pdStep), taken = device::pnVoltage(vbd, vbdOld, Nvt, Vcrit);
      return taken == vbd && !held ? U : pd + t * taken;
    });
  }
}

// A bulk junction's current at the oriented voltage v, linear above vjm where IJTH is given.
// (This and the junction charge are inlined into both forms of the evaluation, which takes each
// twice.)
inline __attribute__((always_inline)) bsim3v34::one
bsim3v34::junctionCurrent(const one& v, double Is, double vjm, double IsEvjm) {
  const card& c = held->values;
  if (Is <= 0) return c.GMIN * v;
  if (c.IJTH == 0 || v < vjm) return Is * (exp(v / c.Nvtm) - 1) + c.GMIN * v;
  if (c.VERSION == 3.24) {
    put(T_0, IsEvjm / c.Nvtm);
    return IsEvjm - Is + c.GMIN * v + T_0 * (v - vjm);
  }
  put(T_0, (Is + c.IJTH) / c.Nvtm);
  return c.IJTH + c.GMIN * v + T_0 * (v - vjm);
}

// A bulk junction's depletion charge at the oriented voltage v from the zero-bias capacitances
// of its bottom, sidewall and gate-edge parts.
inline __attribute__((always_inline)) bsim3v34::one
bsim3v34::junctionCharge(const one& v, const junctionCaps& j) {
  if (v == 0) return j.sum * v;
  if (v < 0) {
    // each part's charge Phi cz (1 - arg^(1 - M)) / (1 - M) with arg = 1 - v / Phi, and its
    // capacitance cz arg^-M = cz sarg; a shared part takes the power of the part before it
    double q = 0.0, C = 0.0, arg = 0, sarg = 0;
    for (int i = 0; i < j.parts; i++) {
      const junctionPart& p = j.part[i];
      if (!j.shared[i]) {
        arg = 1 - v.value / p.Phi;
        sarg = p.M == 0.5 ? 1 / std::sqrt(arg) : std::exp(-p.M * std::log(arg));
      }
      q += p.PhiCz * (1 - arg * sarg) / p.oneMinusM;
      C += p.cz * sarg;
    }
    return autodiff::chain(v, q, C);
  }
  put(T_0, j.sum);
  one t1 = put(T1, v * j.slope);
  return v * (T_0 + 0.5 * t1);
}

// Whether x and its derivatives are finite; if not, the evaluation fails naming the quantity.
bool bsim3v34::finite(const core& x, const char* quantity) {
  const bool ok = allFinite(x);
  if (!ok) noValue(quantity);
  return ok;
}

// Also built for AVX2 (TEVO_FORMS): that form spends fewer instructions on moving the duals'
// parts between registers.
TEVO_FORMS void bsim3v34::evaluate() {
  using std::fabs;
  const card& c = held->values;
  const products& k = c.k;
  core Pg(probeVoltage(channelProbes, 0)), Pd(probeVoltage(channelProbes, 1)),
      Pb(probeVoltage(channelProbes, 2));
  limitSteps(Pg, Pd, Pb);

  // ---- bias, junction currents, mode, effective bulk voltage ----
  const core vbs = c.TYPE * Pb, vgs = c.TYPE * Pg, vds = c.TYPE * Pd;
  const core vbd = vbs - vds, vgd = vgs - vds, vgb = vgs - vbs;
  lastVbd = vbd.value;
  const one cbsOf = junctionCurrent(seed(vbs.value), c.SourceSatCurrent, c.vjsm, c.IsEvjsm);
  const one cbdOf = junctionCurrent(seed(vbd.value), c.DrainSatCurrent, c.vjdm, c.IsEvjdm);
  const core cbs = along(cbsOf, vbs), cbd = along(cbdOf, vbd);
  const int mode = vds >= 0 ? 1 : -1;
  const core Vds = mode > 0 ? vds : -vds, Vgs = mode > 0 ? vgs : vgd, Vbs = mode > 0 ? vbs : vbd;

  // the stages of Vbs alone: effective bulk voltage, depletion, threshold terms but DIBL
  const one Vb = seed(Vbs.value);
  one u0 = put(T_0, Vb - c.vbsc - 0.001);
  one u1 = put(T1, sqrt(u0 * u0 - 0.004 * c.vbsc));
  one Vbseff = c.vbsc + 0.5 * (u0 + u1);
  if (Vb > Vbseff) Vbseff = Vb;
  one Phis, sqrtPhis;
  if (Vbseff > 0) {
    u0 = put(T_0, c.phi / (c.phi + Vbseff));
    Phis = c.phi * u0;
    sqrtPhis = c.phis3 / (c.phi + 0.5 * Vbseff);
  } else {
    Phis = c.phi - Vbseff;
    sqrtPhis = sqrt(Phis);
  }
  const one Xdep = c.Xdep0 * sqrtPhis / c.sqrtPhi;

  // ---- threshold voltage ----
  one u2, u3;
  u3 = put(T3, sqrt(Xdep));
  const double V0 = k.V0;
  // characteristic lengths of the short-channel and narrow-width effects
  auto length = [&](double dvt2x) {
    u0 = put(T_0, dvt2x * Vbseff);
    u1 = put(T1, lowerLimited(u0, T4));
    return c.factor1 * u3 * u1;
  };
  const one lt1 = length(c.dvt2);
  u0 = put(T_0, k.dvt1Leff / lt1);
  u1 = put(T1, u0 > -34 ? exp(u0) : one(expMin));
  const one Theta0 = u1 * (1 + 2 * u1);
  const one thetavth = c.dvt0 * Theta0;
  const one Delt_vth = thetavth * V0;
  // the narrow-width shift: 0 where DVT0W is, with a factor of at most 1 (-0.5 DVT1W weff leff /
  // ltw <= 0) and a finite V0 (the scratch fields it passes are written again below)
  if (c.dvt0w == 0 && k.dvt1wWeffLeff <= 0 && std::isfinite(V0)) {
    u2 = one(0.0);
  } else {
    const one ltw = length(c.dvt2w);
    u0 = put(T_0, k.dvt1wWeffLeff / ltw);
    u1 = put(T1, u0 > -34 ? exp(u0) : one(expMin));
    u2 = put(T2, u1 * (1 + 2 * u1));
    u0 = put(T_0, c.dvt0w * u2);
    u2 = put(T2, u0 * V0);
  }
  put(T_0, k.sqrtNlx);
  u1 = put(T1, k.lateralShift + (k.kt1Leff + c.kt2 * Vbseff) * k.tempRatio);
  put(tmp2, k.narrowFactor);
  u3 = put(T3, c.eta0 + c.etab * Vbseff);
  double T9d = 1;
  u3 = put(T3, diblLimited(u3, T9d));
  put(T4, T9d * T9d);
  const one dDIBL_Sft_dVd = u3 * c.theta0vb0;
  const core DIBL_Sft = along(dDIBL_Sft_dVd, Vbs) * Vds;
  const core Vth = along(k.vth0Shift + c.k1ox * sqrtPhis - c.k2ox * Vbseff - Delt_vth -
                             u2 + (c.k3 + c.k3b * Vbseff) * tmp2 + u1,
                         Vbs) -
                   DIBL_Sft;
  lastVon = Vth.value;

  // ---- subthreshold swing, poly depletion, effective gate overdrive ----
  const double Vtm = c.vtm;
  const one ctmp2 = put(tmp2, k.nfactorEps / Xdep);
  core n;
  if (c.cdscd == 0) {
    // without CDSCD the swing is of Vbs alone
    const one ctmp3 = put(tmp3, c.cdsc + c.cdscb * Vbseff);
    n = along(lowerLimited((ctmp2 + ctmp3 * Theta0 + c.cit) / c.cox, T_0), Vbs);
  } else {
    const core ctmp3 = put(tmp3, along(c.cdsc + c.cdscb * Vbseff, Vbs) + c.cdscd * Vds);
    const core tmp4 = (along(ctmp2, Vbs) + ctmp3 * along(Theta0, Vbs) + c.cit) / c.cox;
    n = lowerLimited(tmp4, T_0);
  }
  core t0, t1, t2, t3, t4, t5;
  const double vfbPhi = put(T_0, c.vfb + c.phi);
  core Vgs_eff = Vgs;
  if (c.ngate > 1e18 && c.ngate < 1e25 && Vgs > vfbPhi) {
    const double depletion = put(T1, k.depletion);
    t4 = put(T4, sqrt(1 + 2 * (Vgs - vfbPhi) / depletion));
    t2 = put(T2, depletion * (t4 - 1));
    t3 = put(T3, 0.5 * t2 * t2 / depletion);
    const core T7 = 1.12 - t3 - 0.05;
    const core T6 = sqrt(T7 * T7 + 0.224);
    t5 = put(T5, 1.12 - 0.5 * (T7 + T6));
    Vgs_eff = Vgs - t5;
  }
  const core Vgst = Vgs_eff - Vth;
  const core T10 = 2 * n * Vtm;
  const core VgstNVt = Vgst / T10;
  const core ExpArg = (k.twoVoff - Vgst) / T10;
  core Vgsteff;
  if (VgstNVt > 34) {
    Vgsteff = Vgst;
  } else if (ExpArg > 34) {
    t0 = put(T_0, (Vgst - c.voff) / (n * Vtm));
    Vgsteff = k.subthresholdScale * exp(t0);
  } else {
    t1 = put(T1, T10 * along(log(1 + exp(seed(VgstNVt.value))), VgstNVt));
    t2 = put(T2, 1 - T10 * k.overdriveScale * exp(ExpArg));
    Vgsteff = t1 / t2;
  }

  // ---- effective width, series resistance, bulk charge factor ----
  const one T9b = sqrtPhis - c.sqrtPhi;
  // without DWG and DWB the width does not depend on the bias
  const bool fixedWidth = c.dwg == 0 && c.dwb == 0;
  const core Weff =
      fixedWidth ? core(widthLimited(c.weff, T_0))
                 : widthLimited(c.weff - 2 * (c.dwg * Vgsteff + along(c.dwb * T9b, Vbs)), T_0);
  t0 = put(T_0, c.prwg * Vgsteff + along(c.prwb * T9b, Vbs));
  const core Rds = c.rds0 * resistanceFactor(t0, T1);
  // Rds 0 with slopes 0 (rds0 = 0): the terms it scales are 0 and left out
  const bool noRds = allZero(Rds);
  u1 = put(T1, k.halfK1ox / sqrtPhis);
  const one T9x = sqrt(c.xj * Xdep);
  const one ctmp1 = put(tmp1, c.leff + 2 * T9x);
  const one u5 = put(T5, c.leff / ctmp1);
  const one atmp2 = put(tmp2, c.a0 * u5);
  put(tmp3, k.bWidth);
  u2 = put(T2, atmp2 + k.b0Width);
  const one T6 = u5 * u5;
  const one T7 = u5 * T6;
  one Abulk0 = 1 + u1 * u2;
  const one T8 = k.agsA0 * T7;
  // the gate's part is 0 with slopes 0 where AGS A0 is 0
  const one T8u1 = u1 * T8;
  core Abulk = along(Abulk0, Vbs);
  if (!allZero(T8u1)) Abulk = Abulk - along(T8u1, Vbs) * Vgsteff;
  Abulk0 = bulkLimited(Abulk0);
  Abulk = bulkLimited(Abulk);
  u2 = put(T2, c.keta * Vbseff);
  u0 = put(T_0, ketaFactor(u2, T1));
  Abulk = along(u0, Vbs) * Abulk;
  Abulk0 = u0 * Abulk0;
  core T9;

  // ---- mobility, saturation voltage, effective drain voltage ----
  if (c.MOBMOD == 1) {
    t0 = put(T_0, Vgsteff + Vth + Vth);
    u2 = put(T2, c.ua + c.uc * Vbseff);
    t3 = put(T3, t0 / c.tox);
    t5 = put(T5, t3 * (along(u2, Vbs) + c.ub * t3));
  } else if (c.MOBMOD == 2) {
    t5 = put(T5, (Vgsteff / c.tox) * (along(c.ua + c.uc * Vbseff, Vbs) + c.ub * Vgsteff / c.tox));
  } else {
    t0 = put(T_0, Vgsteff + Vth + Vth);
    u2 = put(T2, 1 + c.uc * Vbseff);
    t3 = put(T3, t0 / c.tox);
    t4 = put(T4, t3 * (c.ua + c.ub * t3));
    t5 = put(T5, t4 * along(u2, Vbs));
  }
  const core Denomi = mobilityDenominator(t5);
  const core ueff = c.u0temp / Denomi;
  core WVCoxRds = 0.0;
  if (!noRds) WVCoxRds = (Weff * c.vsattemp) * c.cox * Rds;
  const core Esat = k.twoVsat / ueff;
  const core EsatL = Esat * c.leff;
  core Lambda;
  if (c.a1 == 0) {
    Lambda = c.a2;
  } else if (c.a1 > 0) {
    put(T_0, 1 - c.a2);
    t1 = put(T1, T_0 - c.a1 * Vgsteff - 1e-4);
    t2 = put(T2, sqrt(t1 * t1 + 4e-4 * T_0));
    Lambda = c.a2 + T_0 - 0.5 * (t1 + t2);
  } else {
    t1 = put(T1, c.a2 + c.a1 * Vgsteff - 1e-4);
    t2 = put(T2, sqrt(t1 * t1 + 4e-4 * c.a2));
    Lambda = 0.5 * (t1 + t2);
  }
  // x / Lambda: a constant for a constant Lambda (A1 = 0)
  auto overLambda = [&](double x) { return c.a1 == 0 ? core(x / Lambda.value) : x / Lambda; };
  const core Vgst2Vtm = Vgsteff + 2 * Vtm;
  core Vdsat;
  if (Rds == 0 && Lambda == 1) {
    t0 = put(T_0, 1 / (Abulk * EsatL + Vgst2Vtm));
    put(tmp1, 0.0);
    // T1 and T2 are scratch values alone here
    put(T1, t0.value * t0.value);
    put(T2, Vgst2Vtm.value * t0.value);
    t3 = put(T3, EsatL * Vgst2Vtm);
    Vdsat = t3 * t0;
  } else {
    if (noRds) {
      t0 = put(T_0, 2 * Abulk * (overLambda(1) - 1));
      t1 = put(T1, Vgst2Vtm * (overLambda(2) - 1) + Abulk * EsatL);
      t2 = put(T2, Vgst2Vtm * EsatL);
    } else {
      T9 = Abulk * WVCoxRds;
      const core T7s = Vgst2Vtm * T9;
      const core T6s = Vgst2Vtm * WVCoxRds;
      t0 = put(T_0, 2 * Abulk * (T9 - 1 + overLambda(1)));
      t1 = put(T1, Vgst2Vtm * (overLambda(2) - 1) + Abulk * EsatL + 3 * T7s);
      t2 = put(T2, Vgst2Vtm * (EsatL + 2 * T6s));
    }
    t3 = put(T3, sqrt(t1 * t1 - 2 * t0 * t2));
    Vdsat = saturationRoot(t1, t2, t3);
  }
  t1 = put(T1, Vdsat - Vds - c.delta);
  t2 = put(T2, sqrt(t1 * t1 + k.fourDelta * Vdsat));
  core Vdseff = Vdsat - 0.5 * (t1 + t2);
  if (Vds == 0 && c.VERSION == 3.24) Vdseff = 0.0;

  // ---- Early voltage, drain current, substrate current ----
  core Vasat;
  if (noRds) {
    t0 = put(T_0, EsatL + Vdsat);
    t1 = put(T1, overLambda(2) - 1);
    Vasat = c.a1 == 0 ? t0 / t1.value : t0 / t1;
  } else {
    const core satFactor = 1 - 0.5 * Abulk * Vdsat / Vgst2Vtm;
    T9 = WVCoxRds * Vgsteff;
    t0 = put(T_0, EsatL + Vdsat + 2 * T9 * satFactor);
    T9 = WVCoxRds * Abulk;
    t1 = put(T1, overLambda(2) - 1 + T9);
    Vasat = t0 / t1;
  }
  if (Vdseff > Vds) Vdseff = Vds;
  const core diffVds = Vds - Vdseff;
  core VACLM = expMax;
  if (c.pclm > 0 && diffVds > 1e-10) {
    t0 = put(T_0, 1 / (c.pclm * Abulk * c.litl));
    t2 = put(T2, Vgsteff / EsatL);
    t1 = put(T1, c.leff * (Abulk + t2));
    T9 = t0 * t1;
    VACLM = T9 * diffVds;
  }
  core VADIBL = expMax;
  if (c.thetaRout > 0) {
    t0 = put(T_0, Vgst2Vtm * Abulk * Vdsat);
    t1 = put(T1, Vgst2Vtm + Abulk * Vdsat);
    VADIBL = (Vgst2Vtm - t0 / t1) / c.thetaRout;
    const one T7d = c.pdiblb * Vbseff;
    if (T7d >= -0.9) {
      u3 = put(T3, 1 / (1 + T7d));
    } else {
      const one u4 = put(T4, 1 / (0.8 + T7d));
      u3 = put(T3, (17 + 20 * T7d) * u4);
    }
    VADIBL = along(u3, Vbs) * VADIBL;
  }
  // without PVAG the factor is 1
  core Va;
  if (c.pvag == 0) {
    put(T_0, 1.0);
    t1 = put(T1, VACLM * VADIBL / (VACLM + VADIBL));
    Va = Vasat + t1;
  } else {
    T9 = (c.pvag / EsatL) * Vgsteff;
    t0 = put(T_0, T9 > -0.9 ? 1 + T9 : (0.8 + T9) / (17 + 20 * T9));
    t1 = put(T1, VACLM * VADIBL / (VACLM + VADIBL));
    Va = Vasat + t0 * t1;
  }
  core VASCBE = expMax;
  if (c.pscbe2 > 0) {
    if (diffVds > k.pscbeOnset)
      VASCBE = c.leff * exp(k.pscbeLitl / diffVds) / c.pscbe2;
    else  // formed on core: a double would be widened by a move the profilers cannot run
      VASCBE = core(expMax) * c.leff / c.pscbe2;
  }
  const core beta =
      fixedWidth ? ueff * (c.cox * Weff.value / c.leff) : ueff * (c.cox * Weff / c.leff);
  const core fgche1 = Vgsteff * (1 - 0.5 * Abulk * Vdseff / Vgst2Vtm);
  const core fgche2 = 1 + Vdseff / EsatL;
  const core gche = beta * fgche1 / fgche2;
  const core Idl = noRds ? gche * Vdseff : gche * Vdseff / (1 + gche * Rds);
  const core Idsa = Idl * (1 + diffVds / Va);
  const core Ids = Idsa * (1 + diffVds / VASCBE);
  put(tmp, k.isubFactor);
  core Isub = 0.0;
  if (!(tmp <= 0 || c.beta0 <= 0)) {
    put(T2, k.isubLeff);
    if (diffVds > k.isubOnset)
      t1 = put(T1, T2 * diffVds * exp(-c.beta0 / diffVds));
    else
      t1 = put(T1, expMin * T2 * diffVds);
    Isub = t1 * Idsa;
  }

  // ---- junction charges, on the physical sides ----
  const core qbs = along(junctionCharge(seed(vbs.value), c.sourceCaps), vbs);
  const core qbd = along(junctionCharge(seed(vbd.value), c.drainCaps), vbd);

  // ---- intrinsic charges ----
  core qgate = 0.0, qbulk = 0.0, qdrn = 0.0, qsrc = 0.0;
  // without a charge model the channel has no inversion charge, and no thermal noise
  double Qinv = 0;
  if (!(c.XPART < 0)) {
    const double CoxWL = k.CoxWL;
    if (c.CAPMOD == 0) {
      const core VbseffCV = along(Vbseff < 0 ? Vb : c.phi - Phis, Vbs);
      const double Vfb = c.vfbcv;
      const core VthCV = along(Vfb + c.phi + c.k1ox * sqrtPhis, Vbs);
      const core VgstCV = Vgs_eff - VthCV;
      const core Arg1 = Vgs_eff - VbseffCV - Vfb;
      if (Arg1 <= 0) {
        qgate = CoxWL * Arg1;
        qbulk = -qgate;
      } else if (VgstCV <= 0) {
        put(T1, k.halfK1ox);
        t2 = put(T2, sqrt(T1 * T1 + Arg1));
        qgate = CoxWL * c.k1ox * (t2 - T1);
        qbulk = -qgate;
      } else {
        const double OneThirdCoxWL = CoxWL / 3, TwoThirdCoxWL = 2 * OneThirdCoxWL;
        const core AbulkCV = along(Abulk0 * c.abulkCVfactor, Vbs);
        const core VdsatCV = VgstCV / AbulkCV;
        if (Vds >= VdsatCV) {
          t1 = put(T1, VdsatCV / 3);
          qgate = CoxWL * (Vgs_eff - Vfb - c.phi - t1);
          t2 = put(T2, -TwoThirdCoxWL * VgstCV);
          qbulk = -(qgate + t2);
          if (c.XPART > 0.5)
            qdrn = 0.0;
          else if (c.XPART < 0.5)
            qdrn = 0.4 * t2;
          else
            qdrn = 0.5 * t2;
        } else {
          const core Alphaz = VgstCV / VdsatCV;
          t1 = put(T1, 2 * VdsatCV - Vds);
          t2 = put(T2, Vds / (3 * t1));
          t3 = put(T3, t2 * Vds);
          const double T9c = 0.25 * CoxWL;
          t4 = put(T4, T9c * Alphaz);
          qgate = CoxWL * (Vgs_eff - Vfb - c.phi - 0.5 * (Vds - t3));
          if (c.XPART > 0.5) {
            const core T7c = 2 * Vds - t1 - 3 * t3;
            const core T8c = t3 - t1 - 2 * Vds;
            qsrc = t4 * T8c;
            qdrn = t4 * T7c;
            qbulk = -(qgate + qdrn + qsrc);
          } else if (c.XPART < 0.5) {
            const core T6c = 8 * VdsatCV * VdsatCV - 6 * VdsatCV * Vds + 1.2 * Vds * Vds;
            const core T8c = t2 / t1;
            core T7c = Vds - t1 - T8c * T6c;
            qdrn = t4 * T7c;
            T7c = 2 * (t1 + t3);
            qbulk = -(qgate - t4 * T7c);
          } else {
            const core T7c = t1 + t3;
            qdrn = -t4 * T7c;
            qbulk = -(qgate + qdrn + qdrn);
          }
        }
        Qinv = -(qgate + qbulk).value;
      }
    } else {
      const core VbseffCV = along(Vbseff < 0 ? Vbseff : c.phi - Phis, Vbs);
      const core noff = n * c.noff_param;
      t0 = put(T_0, Vtm * noff);
      const core VgstNVtCV = (Vgst - c.voffcv_param) / t0;
      core VgsteffCV;
      if (VgstNVtCV > 34)
        VgsteffCV = Vgst - c.voffcv_param;
      else if (VgstNVtCV < -34)
        VgsteffCV = t0 * std::log(1.0000000000000018);
      else
        VgsteffCV = t0 * along(log(1 + exp(seed(VgstNVtCV.value))), VgstNVtCV);

      // the source charge of the smooth models by XPART, from T_0 = AbulkCV VdseffCV, T1
      auto sourceCharge = [&](const core& Vgt, const core& a, const core& b) -> core {
        if (c.XPART > 0.5) return -CoxWL * (0.5 * Vgt + 0.25 * a - a * a / (b + b));
        if (c.XPART < 0.5) {
          t2 = put(T2, 0.5 * CoxWL / (((b / 12) * b) / 12));
          t3 = put(T3, Vgt * (2 * a * a / 3 + Vgt * (Vgt - 4 * a / 3)) - 2 * a * a * a / 15);
          return -t2 * t3;
        }
        return -0.5 * (qgate + qbulk);
      };

      if (c.CAPMOD == 1 || c.CAPMOD == 2) {
        const core Vfb =
            c.VERSION < 3.2 ? Vth - c.phi - along(c.k1ox * sqrtPhis, Vbs) : core(c.vfbzb);
        if (c.CAPMOD == 1) {
          const core Arg1 = Vgs_eff - VbseffCV - Vfb - VgsteffCV;
          if (Arg1 <= 0) {
            qgate = CoxWL * Arg1;
          } else {
            put(T_0, k.halfK1ox);
            t1 = put(T1, sqrt(T_0 * T_0 + Arg1));
            qgate = CoxWL * c.k1ox * (t1 - T_0);
          }
          qbulk = -qgate;
          const double OneThirdCoxWL = CoxWL / 3, TwoThirdCoxWL = 2 * OneThirdCoxWL;
          const core AbulkCV = along(Abulk0 * c.abulkCVfactor, Vbs);
          const core VdsatCV = VgsteffCV / AbulkCV;
          if (Vds > VdsatCV) {
            t0 = put(T_0, VgsteffCV - VdsatCV / 3);
            qgate = qgate + CoxWL * t0;
            t0 = put(T_0, VdsatCV - VgsteffCV);
            qbulk = qbulk + OneThirdCoxWL * t0;
            put(T_0, c.XPART > 0.5   ? -TwoThirdCoxWL
                     : c.XPART < 0.5 ? -0.4 * CoxWL
                                   : -OneThirdCoxWL);
            qsrc = T_0 * VgsteffCV;
          } else {
            t0 = put(T_0, AbulkCV * Vds);
            t1 = put(T1, 12 * (VgsteffCV - 0.5 * t0 + 1e-20));
            t2 = put(T2, Vds / t1);
            t3 = put(T3, t0 * t2);
            qgate = qgate + CoxWL * (VgsteffCV - 0.5 * Vds + t3);
            qbulk = qbulk + CoxWL * (1 - AbulkCV) * (0.5 * Vds - t3);
            qsrc = sourceCharge(VgsteffCV, t0, t1);
          }
          qdrn = -(qgate + qbulk + qsrc);
          Qinv = -(qgate + qbulk).value;
        } else {
          const core V3 = Vfb - Vgs_eff + VbseffCV - 0.02;
          t0 = put(T_0, Vfb <= 0 ? sqrt(V3 * V3 - 0.08 * Vfb) : sqrt(V3 * V3 + 0.08 * Vfb));
          const core Vfbeff = Vfb - 0.5 * (V3 + t0);
          const core Qac0 = CoxWL * (Vfbeff - Vfb);
          put(T_0, k.halfK1ox);
          t3 = put(T3, Vgs_eff - Vfbeff - VbseffCV - VgsteffCV);
          if (c.k1ox == 0)
            t1 = put(T1, core(0.0));
          else if (t3 < 0)
            t1 = put(T1, T_0 + t3 / c.k1ox);
          else
            t1 = put(T1, sqrt(T_0 * T_0 + t3));
          const core Qsub0 = CoxWL * c.k1ox * (t1 - T_0);
          const core AbulkCV = along(Abulk0 * c.abulkCVfactor, Vbs);
          const core VdsatCV = VgsteffCV / AbulkCV;
          const core V4 = VdsatCV - Vds - 0.02;
          t0 = put(T_0, sqrt(V4 * V4 + 0.08 * VdsatCV));
          core VdseffCV = VdsatCV - 0.5 * (V4 + t0);
          if (Vds == 0 && c.VERSION == 3.24) VdseffCV = 0.0;
          t0 = put(T_0, AbulkCV * VdseffCV);
          t1 = put(T1, 12 * (VgsteffCV - 0.5 * t0 + 1e-20));
          t2 = put(T2, VdseffCV / t1);
          t3 = put(T3, t0 * t2);
          // T5 is a scratch value alone
          const double a = t0.value, b = t1.value;
          put(T5, 6 * a * (4 * VgsteffCV.value - a) / (b * b) - 0.5);
          const core qinoi = -CoxWL * (VgsteffCV - 0.5 * t0 + AbulkCV * t3);
          qgate = CoxWL * (VgsteffCV - 0.5 * VdseffCV + t3);
          const core T7q = 1 - AbulkCV;
          qbulk = CoxWL * T7q * (0.5 * VdseffCV - t3);
          qsrc = sourceCharge(VgsteffCV, t0, t1);
          qgate = qgate + Qac0 + Qsub0;
          qbulk = qbulk - (Qac0 + Qsub0);
          qdrn = -(qgate + qbulk + qsrc);
          Qinv = qinoi.value;
        }
      } else if (c.CAPMOD == 3) {
        core V3 = c.vfbzb - Vgs_eff + VbseffCV - 0.02;
        t0 = put(T_0, c.vfbzb <= 0 ? sqrt(V3 * V3 - k.vfbzbTerm) : sqrt(V3 * V3 + k.vfbzbTerm));
        const core Vfbeff = c.vfbzb - 0.5 * (V3 + t0);
        const double Cox = c.cox, Tox = k.Tox;
        t0 = put(T_0, (Vgs_eff - VbseffCV - c.vfbzb) / Tox);
        // the charge centroid and its capacitance, of T_0 alone
        const one tc = seed(t0.value);
        const one ctmp = put(tmp, tc * c.acde);
        one Tcen;
        if (-34 < ctmp && ctmp < 34)
          Tcen = c.ldeb * exp(ctmp);
        else if (ctmp <= -34)
          Tcen = c.ldeb * expMin;
        else
          Tcen = c.ldeb * expMax;
        const one V3c = c.ldeb - Tcen - k.milliTox;
        const one V4a = sqrt(V3c * V3c + k.centroidTerm);
        Tcen = c.ldeb - 0.5 * (V3c + V4a);
        one Ccen = 1.03594e-10 / Tcen;
        const one c2 = put(T2, Cox / (Cox + Ccen));
        one Coxeff = c2 * Ccen;
        core CoxWLcen = along(CoxWL * Coxeff / Cox, t0);
        const core Qac0 = CoxWLcen * (Vfbeff - c.vfbzb);
        put(T_0, k.halfK1ox);
        t3 = put(T3, Vgs_eff - Vfbeff - VbseffCV - VgsteffCV);
        if (c.k1ox == 0)
          t1 = put(T1, core(0.0));
        else if (t3 < 0)
          t1 = put(T1, T_0 + t3 / c.k1ox);
        else
          t1 = put(T1, sqrt(T_0 * T_0 + t3));
        const core Qsub0 = CoxWLcen * c.k1ox * (t1 - T_0);
        const double DenomiCV = k.DenomiCV;
        put(T_0, k.deltaPhiShift);
        const one vg = seed(VgsteffCV.value);
        const one d1 = put(T1, 2 * T_0 + vg);
        const core DeltaPhi = along(Vtm * log(1 + d1 * vg / DenomiCV), VgsteffCV);
        t3 = put(T3, 4 * (Vth - c.vfbzb - c.phi));
        const double Tox2 = k.Tox2;
        t0 = put(T_0, t3 >= 0 ? (VgsteffCV + t3) / Tox2 : (1e-20 + VgsteffCV) / Tox2);
        // the centroid again, of this T_0 alone
        const one ti = seed(t0.value);
        const one ctmpi = put(tmp, exp(0.7 * log(ti)));
        const one c1 = put(T1, 1 + ctmpi);
        Tcen = 1.9e-9 / c1;
        Ccen = 1.03594e-10 / Tcen;
        const one c0 = put(T_0, Cox / (Cox + Ccen));
        Coxeff = c0 * Ccen;
        CoxWLcen = along(CoxWL * Coxeff / Cox, t0);
        const core AbulkCV = along(Abulk0 * c.abulkCVfactor, Vbs);
        const core VdsatCV = (VgsteffCV - DeltaPhi) / AbulkCV;
        const core V4 = VdsatCV - Vds - 0.02;
        t0 = put(T_0, sqrt(V4 * V4 + 0.08 * VdsatCV));
        core VdseffCV = VdsatCV - 0.5 * (V4 + t0);
        if (Vds == 0 && c.VERSION == 3.24) VdseffCV = 0.0;
        t0 = put(T_0, AbulkCV * VdseffCV);
        t1 = put(T1, VgsteffCV - DeltaPhi);
        t2 = put(T2, 12 * (t1 - 0.5 * t0 + 1e-20));
        t3 = put(T3, t0 / t2);
        // T5 is a scratch value alone
        const double a = t0.value, b = t1.value, d = t2.value;
        put(T5, AbulkCV.value * (6 * a * (4 * b - a) / (d * d) - 0.5));
        const core qinoi = CoxWLcen * (t1 - t0 * (0.5 - t3));
        qgate = qinoi;
        const core T7q = 1 - AbulkCV;
        qbulk = CoxWLcen * T7q * (0.5 * VdseffCV - t0 * VdseffCV / t2);
        if (c.XPART > 0.5) {
          qsrc = -CoxWLcen * (t1 / 2 + t0 / 4 - 0.5 * t0 * t0 / t2);
        } else if (c.XPART < 0.5) {
          t2 = put(T2, t2 / 12);
          t3 = put(T3, 0.5 * CoxWLcen / (t2 * t2));
          t4 = put(T4, t1 * (2 * t0 * t0 / 3 + t1 * (t1 - 4 * t0 / 3)) - 2 * t0 * t0 * t0 / 15);
          qsrc = -t3 * t4;
        } else {
          qsrc = -0.5 * qgate;
        }
        qgate = qgate + Qac0 + Qsub0 - qbulk;
        qbulk = qbulk - (Qac0 + Qsub0);
        qdrn = -(qgate + qbulk + qsrc);
        Qinv = -qinoi.value;
      }
    }
  }

  // ---- overlap charges and terminal charges ----
  core qgdo, qgso;
  if (c.CAPMOD == 0) {
    qgdo = c.cgdo_param * vgd;
    qgso = c.cgso_param * vgs;
  } else if (c.CAPMOD == 1) {
    auto overlap = [&](const core& vc, double cgxl, double cgxo) -> core {
      const one v = seed(vc.value);
      if (v < 0) {
        const one s1 = put(T1, sqrt(1 - 4 * v / c.ckappa));
        return along(cgxo * v - 0.5 * c.weffCV * cgxl * c.ckappa * (s1 - 1), vc);
      }
      return along((c.weffCV * cgxl + cgxo) * v, vc);
    };
    qgdo = overlap(vgd, c.cgdl, c.cgdo_param);
    qgso = overlap(vgs, c.cgsl, c.cgso_param);
  } else {
    // the source side writes T_0 to T4 again, so the drain side's scratch values are not kept
    auto overlap = [&](const core& vc, double cgxl, double cgxo, bool kept) -> core {
      // without CGDL or CGSL (T3 = 0) the charge is cgxo v: the smooth part is scratch alone
      if (c.weffCV * cgxl == 0) {
        const double v = vc.value;
        if (kept) {
          put(T_0, v + 0.02);
          put(T1, std::sqrt(T_0 * T_0 + 0.08));
          put(T2, 0.5 * (T_0 - T1));
          put(T3, c.weffCV * cgxl);
          put(T4, std::sqrt(1 - 4 * T2 / c.ckappa));
        }
        return packed::chain(vc, cgxo * v, cgxo);
      }
      const one v = seed(vc.value);
      const one s0 = put(T_0, v + 0.02);
      const one s1 = put(T1, sqrt(s0 * s0 + 0.08));
      const one s2 = put(T2, 0.5 * (s0 - s1));
      put(T3, c.weffCV * cgxl);
      const one s4 = put(T4, sqrt(1 - 4 * s2 / c.ckappa));
      return along((cgxo + T3) * v - T3 * (s2 + 0.5 * c.ckappa * (s4 - 1)), vc);
    };
    qgdo = overlap(vgd, c.cgdl, c.cgdo_param, false);
    qgso = overlap(vgs, c.cgsl, c.cgso_param, true);
  }
  const core qgb = c.cgbo_param * vgb;
  const bool quasiStatic = c.NQSMOD == 0;
  qgate = quasiStatic ? qgate + qgdo + qgso + qgb : qgdo + qgso + qgb;
  qbulk = quasiStatic ? qbulk - qgb : -qgb;
  if (mode > 0) {
    qdrn = quasiStatic ? qdrn - qgdo : -qgdo;
  } else {
    qsrc = quasiStatic ? qdrn - qgso : -qgso;
    qdrn = -(qgate + qbulk + qsrc);
  }
  const core qg = qgate, qd = qdrn - qbd, qb = qbulk + qbd + qbs;

  // ---- contributions ----
  // x * 0 is 0 for every finite x and NaN else: one sum tells whether all are finite (in any
  // order of its terms), and only then are they looked at one by one for the first without a
  // value
  double zero = 0;
  core::partials zeros = {};
  const core* const checked[] = {&Ids, &Isub, &cbs, &cbd, &qg, &qd, &qb};
  for (const core* x : checked) {
    zero += x->value * 0.0;
    zeros += x->d * 0.0;
  }
  if (!(zero + zeros[0] + zeros[1] + zeros[2] == 0) &&
      (!finite(Ids, "Ids") || !finite(Isub, "Isub") || !finite(cbs, "cbs") ||
       !finite(cbd, "cbd") || !finite(qg, "qg") || !finite(qd, "qd") || !finite(qb, "qb")))
    return;
  if (mode > 0) {
    current(drainp, sourcep, (c.TYPE * Ids).unpacked(), channelProbes);
    current(bulk, drainp, (c.TYPE * (cbd - Isub)).unpacked(), channelProbes);
    current(bulk, sourcep, (c.TYPE * cbs).unpacked(), channelProbes);
  } else {
    current(drainp, sourcep, (-c.TYPE * Ids).unpacked(), channelProbes);
    current(bulk, drainp, (c.TYPE * cbd).unpacked(), channelProbes);
    current(bulk, sourcep, (c.TYPE * (cbs - Isub)).unpacked(), channelProbes);
  }
  // an absent series resistance has merged its nodes (initialStep)
  if (c.drainConductance > 0) {
    const double GD = c.drainConductance, Vdd = voltage(drain) - voltage(drainp);
    current(drain, drainp, GD * Vdd, {{3, GD}});
  }
  if (c.sourceConductance > 0) {
    const double GS = c.sourceConductance, Vss = voltage(source) - voltage(sourcep);
    current(source, sourcep, GS * Vss, {{4, GS}});
  }
  const core Qg = c.TYPE * qg, Qd = c.TYPE * qd, Qb = c.TYPE * qb;
  charge(gate, gnd, Qg.unpacked(), channelProbes);
  charge(drainp, gnd, Qd.unpacked(), channelProbes);
  charge(bulk, gnd, Qb.unpacked(), channelProbes);
  charge(sourcep, gnd, (-(Qg + Qd + Qb)).unpacked(), channelProbes);

  if (c.NOIMOD == 4 && noiseActive()) {
    // |Ids|^AF: the same where Ids >= 0, and a value where rounding leaves Ids below 0
    // x^1 is x itself: no power for the usual AF = 1
    const double absIds = fabs(Ids.value), powIds = c.AF == 1 ? absIds : std::pow(absIds, c.AF);
    flickerNoiseSource(drainp, sourcep, c.KF * powIds / k.flickerScale, c.EF);
    if (c.sourceConductance > 0) whiteNoiseSource(sourcep, source, k.sourceNoise);
    if (c.drainConductance > 0) whiteNoiseSource(drain, drainp, k.drainNoise);
    whiteNoiseSource(drainp, sourcep, k.fourKBT * ueff.value * fabs(Qinv) / k.thermalScale);
  }
}

void bsim3v34::calcVerilog() { evaluate(); }

} // namespace tevo
