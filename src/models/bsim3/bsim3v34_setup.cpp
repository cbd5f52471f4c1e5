// The BSIM3v3.4 initial step: defaults of the parameters not given, temperature, junctions,
// effective geometry, binning, the parameter checks, doping, body effect, threshold and the
// source and drain set-up (conventions in bsim3v34.h). Every message is written as two calls,
// its text and then the line feed.
#include <cmath>
#include <cstring>

#include "data/logging.h"
#include "models/bsim3/bsim3v34.h"
#include "util/terminate.h"

namespace tevo {

namespace {

// -99 marks a parameter as not given; anything else, -99.0000001 included, is given.
bool given(double x) { return x != -99; }

} // namespace

void bsim3v34::fatal(const char* text) {
  message(text);
  fatalSeen = true;
}

void bsim3v34::fatal(const char* format, double value) {
  message(format, value);
  fatalSeen = true;
}

// The device's own name stands where the text of the message format has it.
void bsim3v34::geometryFailure(const char* what) {
  logprint(0, "BSIM3: device %s: %s", getName(), what);
  logprint(0, "\n");
  terminate(1);
}

void bsim3v34::initialStep() {
  // the channel ties its four nodes; each series resistance only its own two
  couple({gate, bulk, drainp, sourcep});
  couple({drain, drainp});
  couple({source, sourcep});

  // nothing of an earlier step survives in a field that a branch below leaves unwritten
  for (const field& f : fields) this->*f.value = 0;

  // oxide
  tox = TOX;
  cox = 3.453133e-11 / tox;
  TYPE = channel;

  // defaults of the parameters not given
  const bool nsubGiven = given(NSUB), xtGiven = given(XT), npeakGiven = given(NCH);
  const bool gamma1Given = given(GAMMA1), gamma2Given = given(GAMMA2), vbxGiven = given(VBX);
  double nsub = nsubGiven ? NSUB : 6e16;
  double xt = xtGiven ? XT : 1.55e-7;
  double npeak = npeakGiven ? NCH : 1.7e17;
  double gamma1 = gamma1Given ? GAMMA1 : 0;
  double gamma2 = gamma2Given ? GAMMA2 : 0;
  double vbx = vbxGiven ? VBX : 0;
  auto coefficient = [](double x) { return given(x) ? x : 0.0; };
  const double lgamma1 = coefficient(LGAMMA1), wgamma1 = coefficient(WGAMMA1),
               pgamma1 = coefficient(PGAMMA1), lgamma2 = coefficient(LGAMMA2),
               wgamma2 = coefficient(WGAMMA2), pgamma2 = coefficient(PGAMMA2),
               lvbx = coefficient(LVBX), wvbx = coefficient(WVBX), pvbx = coefficient(PVBX),
               lk1 = coefficient(LK1), wk1 = coefficient(WK1), pk1 = coefficient(PK1),
               lk2 = coefficient(LK2), wk2 = coefficient(WK2), pk2 = coefficient(PK2);
  const bool vfbGiven = given(VFB), k1Given = given(K1), k2Given = given(K2);
  vfb = vfbGiven ? VFB : 0;
  k1 = k1Given ? K1 : 0;
  double k2 = k2Given ? K2 : 0;
  if (NCH > 1e20) npeak = 1e-6 * npeak;
  ngate = NGATE > 1e23 ? 1e-6 * NGATE : NGATE;
  // VTH0 counts when it is given, else VTHO when that is given: the pair names one parameter
  const bool vth0Given = given(VTHO) || given(VTH0);
  if (given(VTH0))
    vth0 = VTH0;
  else if (given(VTHO))
    vth0 = VTHO;
  else
    vth0 = TYPE > 0 ? 0.7 : -0.7;
  uc = given(UC) ? UC : MOBMOD == 3 ? -0.0465 : -4.65e-11;
  double uc1 = given(UC1) ? UC1 : MOBMOD == 3 ? -0.056 : -5.6e-11;
  double u0 = given(U0) ? U0 : TYPE == 1 ? 0.067 : 0.025;
  tnom = given(TNOM) ? TNOM + 273.15 : 300.15;
  const bool dlcGiven = given(DLC);
  double dlc = dlcGiven ? DLC : LINT;
  cgso_param = given(CGSO) ? CGSO : dlcGiven && dlc > 0 ? dlc * cox - CGSL : 0.6 * XJ * cox;
  cgdo_param = given(CGDO) ? CGDO : dlcGiven && dlc > 0 ? dlc * cox - CGDL : 0.6 * XJ * cox;
  cgbo_param = given(CGBO) ? CGBO : 2 * DWC * cox;
  double pdibl1 = PDIBLC1, pdibl2 = PDIBLC2;
  pdiblb = PDIBLCB;
  double js = JS, jsw = JSW, pb = PB, nj = NJ, xti = XTI, pbsw = PBSW, pbswg = PBSWG, rsh = RSH,
         nrd = NRD, nrs = NRS;
  bulkJctBotGradingCoeff = MJ;
  bulkJctSideGradingCoeff = MJSW;
  bulkJctGateSideGradingCoeff = MJSWG;
  unitAreaJctCap = CJ;
  unitLengthSidewallJctCap = CJSW;
  unitLengthGateSidewallJctCap = CJSWG;
  drainArea = AD;
  sourceArea = AS;
  drainPerimeter = PD;
  sourcePerimeter = PS;
  double cf = given(CF) ? CF : 2.1983327441279408e-11 * std::log(1 + 4e-7 / tox);
  auto perCm3 = [](double x, double limit) { return x > limit ? 1e-6 * x : x; };
  const double lnpeak = perCm3(LNCH, 1e20), wnpeak = perCm3(WNCH, 1e20),
               pnpeak = perCm3(PNCH, 1e20);
  const double lngate = perCm3(LNGATE, 1e23), wngate = perCm3(WNGATE, 1e23),
               pngate = perCm3(PNGATE, 1e20);
  const double lvth0 = LVTHO != 0 ? LVTHO : LVTH0, wvth0 = WVTHO != 0 ? WVTHO : WVTH0,
               pvth0 = PVTHO != 0 ? PVTHO : PVTH0;
  const double lpdibl1 = LPDIBLC1, lpdibl2 = LPDIBLC2, lpdiblb = LPDIBLCB, wpdibl1 = WPDIBLC1,
               wpdibl2 = WPDIBLC2, wpdiblb = WPDIBLCB, ppdibl1 = PPDIBLC1, ppdibl2 = PPDIBLC2,
               ppdiblb = PPDIBLCB;

  // junction potentials below 0.1
  if (pb < 0.1) {
    pb = 0.1;
    message("Given pb is less than 0.1. Pb is set to 0.1.");
  }
  if (pbsw < 0.1) {
    pbsw = 0.1;
    message("Given pbsw is less than 0.1. Pbsw is set to 0.1.");
  }
  if (pbswg < 0.1) {
    pbswg = 0.1;
    message("Given pbswg is less than 0.1. Pbswg is set to 0.1.");
  }

  // temperatures
  Temp = getPropertyDouble("Temp") + 273.15;
  const double Tnom = tnom, TRatio = Temp / Tnom;
  factor1 = std::sqrt(3.000000289592089 * tox);
  const double Vtm0 = 8.617087e-5 * Tnom;
  const double Eg0 = 1.16 - 7.02e-4 * Tnom * Tnom / (Tnom + 1108);
  const double ni = 1.45e10 * (Tnom / 300.15) * std::sqrt(Tnom / 300.15) *
                    std::exp(21.5565981 - Eg0 / (2 * Vtm0));
  vtm = 8.617087e-5 * Temp;
  const double Eg = 1.16 - 7.02e-4 * Temp * Temp / (Temp + 1108);

  // junction saturation current densities
  double JStemp = js, JSWtemp = jsw;
  if (Temp != Tnom) {
    T_0 = Eg0 / Vtm0 - Eg / vtm + xti * std::log(Temp / Tnom);
    T1 = std::exp(T_0 / nj);
    JStemp = js * T1;
    JSWtemp = jsw * T1;
  }
  if (JStemp < 0) JStemp = 0;
  if (JSWtemp < 0) JSWtemp = 0;

  const double delTemp = (getPropertyDouble("Temp") + 273.15) - tnom;

  // junction capacitances at temperature: VERSION 3.24 keeps the base value beside the
  // temperature one, the others scale the base value in place
  struct capacitance {
    double TC;
    double& base;
    double& atTemp;
    const char* clamped;
  } caps[] = {
      {TCJ, unitAreaJctCap, unitAreaTempJctCap,
       "Temperature effect has caused cj to be negative. Cj is clamped to zero."},
      {TCJSW, unitLengthSidewallJctCap, unitLengthSidewallTempJctCap,
       "Temperature effect has caused cjsw to be negative. Cjsw is clamped to zero."},
      {TCJSWG, unitLengthGateSidewallJctCap, unitLengthGateSidewallTempJctCap,
       "Temperature effect has caused cjswg to be negative. Cjswg is clamped to zero."},
  };
  for (capacitance& c : caps) {
    T_0 = c.TC * delTemp;
    if (T_0 >= -1) {
      if (VERSION == 3.24)
        c.atTemp = c.base * (1 + T_0);
      else
        c.base *= 1 + T_0;
    } else if (c.base > 0) {
      (VERSION == 3.24 ? c.atTemp : c.base) = 0;
      message(c.clamped);
    }
  }

  // built-in potentials at temperature
  PhiB = pb - TPB * delTemp;
  if (PhiB < 0.01) {
    PhiB = 0.01;
    message("Temperature effect has caused pb to be less than 0.01. Pb is clamped to 0.01.");
  }
  PhiBSW = pbsw - TPBSW * delTemp;
  if (PhiBSW <= 0.01) {
    PhiBSW = 0.01;
    message("Temperature effect has caused pbsw to be less than 0.01. Pbsw is clamped to 0.01.");
  }
  PhiBSWG = pbswg - TPBSWG * delTemp;
  if (PhiBSWG <= 0.01) {
    PhiBSWG = 0.01;
    message(
        "Temperature effect has caused pbswg to be less than 0.01. Pbswg is clamped to 0.01.");
  }

  // effective geometry; a length that is not positive (a NaN neither) ends the process
  T_0 = std::pow(L, LLN);
  T1 = std::pow(W, LWN);
  tmp1 = LL / T_0 + LW / T1 + LWL / (T_0 * T1);
  const double dl = LINT + tmp1;
  tmp2 = LLC / T_0 + LWC / T1 + LWLC / (T_0 * T1);
  dlc = dlc + tmp2;
  T2 = std::pow(L, WLN);
  T3 = std::pow(W, WWN);
  tmp1 = WL / T2 + WW / T3 + WWL / (T2 * T3);
  const double dw = WINT + tmp1;
  tmp2 = WLC / T2 + WWC / T3 + WWLC / (T2 * T3);
  const double dwc = DWC + tmp2;
  leff = L - 2 * dl;
  if (!(leff > 0)) geometryFailure("Effective channel length <= 0");
  weff = W - 2 * dw;
  if (!(weff > 0)) geometryFailure("Effective channel width <= 0");
  leffCV = L - 2 * dlc;
  if (!(leffCV > 0)) geometryFailure("Effective channel length for C-V <= 0");
  weffCV = W - 2 * dwc;
  if (!(weffCV > 0)) geometryFailure("Effective channel width for C-V <= 0");

  // binning: base value plus its coefficients over leff, weff and their product
  double Inv_L, Inv_W, Inv_LW;
  if (BINUNIT == 1) {
    Inv_L = 1e-6 / leff;
    Inv_W = 1e-6 / weff;
    Inv_LW = 1e-12 / (leff * weff);
  } else {
    Inv_L = 1 / leff;
    Inv_W = 1 / weff;
    Inv_LW = 1 / (leff * weff);
  }
  auto bin = [=](double x, double lx, double wx, double px) {
    return x + lx * Inv_L + wx * Inv_W + px * Inv_LW;
  };
  cdsc = bin(CDSC, LCDSC, WCDSC, PCDSC);
  cdscb = bin(CDSCB, LCDSCB, WCDSCB, PCDSCB);
  cdscd = bin(CDSCD, LCDSCD, WCDSCD, PCDSCD);
  cit = bin(CIT, LCIT, WCIT, PCIT);
  nfactor = bin(NFACTOR, LNFACTOR, WNFACTOR, PNFACTOR);
  xj = bin(XJ, LXJ, WXJ, PXJ);
  const double vsat = bin(VSAT, LVSAT, WVSAT, PVSAT);
  const double at = bin(AT, LAT, WAT, PAT);
  a0 = bin(A0, LA0, WA0, PA0);
  ags = bin(AGS, LAGS, WAGS, PAGS);
  a1 = bin(A1, LA1, WA1, PA1);
  a2 = bin(A2, LA2, WA2, PA2);
  keta = bin(KETA, LKETA, WKETA, PKETA);
  nsub = bin(nsub, LNSUB, WNSUB, PNSUB);
  npeak = bin(npeak, lnpeak, wnpeak, pnpeak);
  ngate = bin(ngate, lngate, wngate, pngate);
  gamma1 = bin(gamma1, lgamma1, wgamma1, pgamma1);
  gamma2 = bin(gamma2, lgamma2, wgamma2, pgamma2);
  vbx = bin(vbx, lvbx, wvbx, pvbx);
  double vbm = bin(VBM, LVBM, WVBM, PVBM);
  xt = bin(xt, LXT, WXT, PXT);
  vfb = bin(vfb, LVFB, WVFB, PVFB);
  k1 = bin(k1, lk1, wk1, pk1);
  kt1 = bin(KT1, LKT1, WKT1, PKT1);
  kt1l = bin(KT1L, LKT1L, WKT1L, PKT1L);
  k2 = bin(k2, lk2, wk2, pk2);
  kt2 = bin(KT2, LKT2, WKT2, PKT2);
  k3 = bin(K3, LK3, WK3, PK3);
  k3b = bin(K3B, LK3B, WK3B, PK3B);
  w0 = bin(W0, LW0, WW0, PW0);
  nlx = bin(NLX, LNLX, WNLX, PNLX);
  dvt0 = bin(DVT0, LDVT0, WDVT0, PDVT0);
  dvt1 = bin(DVT1, LDVT1, WDVT1, PDVT1);
  dvt2 = bin(DVT2, LDVT2, WDVT2, PDVT2);
  dvt0w = bin(DVT0W, LDVT0W, WDVT0W, PDVT0W);
  dvt1w = bin(DVT1W, LDVT1W, WDVT1W, PDVT1W);
  dvt2w = bin(DVT2W, LDVT2W, WDVT2W, PDVT2W);
  const double drout = bin(DROUT, LDROUT, WDROUT, PDROUT);
  const double dsub = bin(DSUB, LDSUB, WDSUB, PDSUB);
  vth0 = bin(vth0, lvth0, wvth0, pvth0);
  ua = bin(UA, LUA, WUA, PUA);
  const double ua1 = bin(UA1, LUA1, WUA1, PUA1);
  ub = bin(UB, LUB, WUB, PUB);
  const double ub1 = bin(UB1, LUB1, WUB1, PUB1);
  uc = bin(uc, LUC, WUC, PUC);
  uc1 = bin(uc1, LUC1, WUC1, PUC1);
  u0 = bin(u0, LU0, WU0, PU0);
  const double ute = bin(UTE, LUTE, WUTE, PUTE);
  voff = bin(VOFF, LVOFF, WVOFF, PVOFF);
  delta = bin(DELTA, LDELTA, WDELTA, PDELTA);
  double rdsw = bin(RDSW, LRDSW, WRDSW, PRDSW);
  prwg = bin(PRWG, LPRWG, WPRWG, PPRWG);
  prwb = bin(PRWB, LPRWB, WPRWB, PPRWB);
  const double prt = bin(PRT, LPRT, WPRT, PPRT);
  eta0 = bin(ETA0, LETA0, WETA0, PETA0);
  etab = bin(ETAB, LETAB, WETAB, PETAB);
  pclm = bin(PCLM, LPCLM, WPCLM, PPCLM);
  pdibl1 = bin(pdibl1, lpdibl1, wpdibl1, ppdibl1);
  pdibl2 = bin(pdibl2, lpdibl2, wpdibl2, ppdibl2);
  pdiblb = bin(pdiblb, lpdiblb, wpdiblb, ppdiblb);
  pscbe1 = bin(PSCBE1, LPSCBE1, WPSCBE1, PPSCBE1);
  pscbe2 = bin(PSCBE2, LPSCBE2, WPSCBE2, PPSCBE2);
  pvag = bin(PVAG, LPVAG, WPVAG, PPVAG);
  const double wr = bin(WR, LWR, WWR, PWR);
  dwg = bin(DWG, LDWG, WDWG, PDWG);
  dwb = bin(DWB, LDWB, WDWB, PDWB);
  b0 = bin(B0, LB0, WB0, PB0);
  b1 = bin(B1, LB1, WB1, PB1);
  alpha0 = bin(ALPHA0, LALPHA0, WALPHA0, PALPHA0);
  alpha1 = bin(ALPHA1, LALPHA1, WALPHA1, PALPHA1);
  beta0 = bin(BETA0, LBETA0, WBETA0, PBETA0);
  cgsl = bin(CGSL, LCGSL, WCGSL, PCGSL);
  cgdl = bin(CGDL, LCGDL, WCGDL, PCGDL);
  ckappa = bin(CKAPPA, LCKAPPA, WCKAPPA, PCKAPPA);
  cf = bin(cf, LCF, WCF, PCF);
  const double clc = bin(CLC, LCLC, WCLC, PCLC);
  const double cle = bin(CLE, LCLE, WCLE, PCLE);
  vfbcv = bin(VFBCV, LVFBCV, WVFBCV, PVFBCV);
  acde = bin(ACDE, LACDE, WACDE, PACDE);
  moin = bin(MOIN, LMOIN, WMOIN, PMOIN);
  noff_param = bin(NOFF, LNOFF, WNOFF, PNOFF);
  voffcv_param = bin(VOFFCV, LVOFFCV, WVOFFCV, PVOFFCV);

  abulkCVfactor = 1 + std::pow(clc / leffCV, cle);

  // temperature dependence of mobility, saturation velocity and series resistance
  T_0 = TRatio - 1;
  ua = ua + ua1 * T_0;
  ub = ub + ub1 * T_0;
  uc = uc + uc1 * T_0;
  if (u0 > 1) u0 = u0 / 10000;  // given in cm^2/Vs
  u0temp = u0 * std::pow(TRatio, ute);
  vsattemp = vsat - at * T_0;
  rds0 = (rdsw + prt * T_0) / std::pow(1000000 * weff, wr);

  checkParameters(npeak, nsub, dsub, drout, clc, rdsw, pdibl1, pdibl2);

  // overlap capacitances of the device
  cgdo_param = (cgdo_param + cf) * weffCV;
  cgso_param = (cgso_param + cf) * weffCV;
  cgbo_param = cgbo_param * leffCV;

  // channel doping from gamma1
  if (!npeakGiven && gamma1Given) {
    T_0 = gamma1 * cox;
    npeak = 3.021e22 * T_0 * T_0;
  }

  // doping-derived quantities
  phi = 2 * Vtm0 * std::log(npeak / ni);
  sqrtPhi = std::sqrt(phi);
  phis3 = sqrtPhi * phi;
  Xdep0 = std::sqrt(2.07188e-10 / (1.60219e-19 * npeak * 1000000)) * sqrtPhi;
  litl = std::sqrt(3 * xj * tox);
  vbi = Vtm0 * std::log(1e20 * npeak / (ni * ni));
  cdep0 = std::sqrt(1.6597727085999998e-29 * npeak * 1000000 / 2 / phi);
  ldeb = std::sqrt(1.03594e-10 * Vtm0 / (1.60219e-19 * npeak * 1000000)) / 3;
  acde = acde * std::pow(npeak / 2e16, -0.25);

  // body-effect coefficients: given ones, or derived from the doping profile
  if (k1Given || k2Given) {
    if (!k1Given) {
      message("Warning: k1 should be specified with k2.");
      k1 = 0.53;
    }
    if (!k2Given) {
      message("Warning: k2 should be specified with k1.");
      k2 = -0.0186;
    }
    if (nsubGiven) message("Warning: nsub is ignored because k1 or k2 is given.");
    if (xtGiven) message("Warning: xt is ignored because k1 or k2 is given.");
    if (vbxGiven) message("Warning: vbx is ignored because k1 or k2 is given.");
    if (gamma1Given) message("Warning: gamma1 is ignored because k1 or k2 is given.");
    if (gamma2Given) message("Warning: gamma2 is ignored because k1 or k2 is given.");
  } else {
    if (!vbxGiven) vbx = phi - 7.7348e-4 * npeak * xt * xt;
    if (vbx > 0) vbx = -vbx;
    if (vbm > 0) vbm = -vbm;
    if (!gamma1Given) gamma1 = 5.753e-12 * std::sqrt(npeak) / cox;
    if (!gamma2Given) gamma2 = 5.753e-12 * std::sqrt(nsub) / cox;
    T_0 = gamma1 - gamma2;
    T1 = std::sqrt(phi - vbx) - sqrtPhi;
    T2 = std::sqrt(phi * (phi - vbm)) - phi;
    k2 = T_0 * T1 / (2 * T2 + vbm);
    k1 = gamma2 - 2 * k2 * std::sqrt(phi - vbm);
  }

  if (k2 < 0) {
    T_0 = 0.5 * k1 / k2;
    vbsc = 0.9 * (phi - T_0 * T_0);
    if (vbsc > -3)
      vbsc = -3;
    else if (vbsc < -30)
      vbsc = -30;
  } else {
    vbsc = -30;
  }
  if (vbsc > vbm) vbsc = vbm;

  // flat-band and threshold voltage
  if (!vfbGiven) vfb = vth0Given ? TYPE * vth0 - phi - k1 * sqrtPhi : -1;
  if (!vth0Given) vth0 = TYPE * (vfb + phi + k1 * sqrtPhi);

  k1ox = k1 * tox / TOXM;
  k2ox = k2 * tox / TOXM;

  // short-channel constants
  T1 = std::sqrt(3.000000289592089 * tox * Xdep0);
  T_0 = std::exp(-0.5 * dsub * leff / T1);
  theta0vb0 = T_0 + 2 * T_0 * T_0;
  T_0 = std::exp(-0.5 * drout * leff / T1);
  T2 = T_0 + 2 * T_0 * T_0;
  thetaRout = pdibl1 * T2 + pdibl2;

  // zero-bias flat band; the exponentials are cut at exp(-34)
  tmp = std::sqrt(Xdep0);
  tmp1 = vbi - phi;
  tmp2 = factor1 * tmp;
  T_0 = -0.5 * dvt1w * weff * leff / tmp2;
  T1 = T_0 > -34 ? std::exp(T_0) : 1.713908431e-15;
  T2 = T1 * (1 + 2 * T1);
  T_0 = dvt0w * T2;
  T2 = T_0 * tmp1;
  T_0 = -0.5 * dvt1 * leff / tmp2;
  T1 = T_0 > -34 ? std::exp(T_0) : 1.713908431e-15;
  T3 = T1 * (1 + 2 * T1);
  T3 = dvt0 * T3 * tmp1;
  T4 = tox * phi / (weff + w0);
  T_0 = std::sqrt(1 + nlx / leff);
  T5 = k1ox * (T_0 - 1) * sqrtPhi + (kt1 + kt1l / leff) * (TRatio - 1);
  tmp3 = TYPE * vth0 - T2 - T3 + k3 * T4 + T5;
  vfbzb = tmp3 - phi - k1 * sqrtPhi;

  // series conductances
  drainConductance = rsh * nrd;
  drainConductance = drainConductance > 0 ? 1 / drainConductance : 0;
  sourceConductance = rsh * nrs;
  sourceConductance = sourceConductance > 0 ? 1 / sourceConductance : 0;
  // without a positive RSH * NRD (NRS) the series resistance is absent: its two nodes are one,
  // and the evaluation stamps nothing across them
  if (!(drainConductance > 0)) merge(drain, drainp);
  if (!(sourceConductance > 0)) merge(source, sourcep);

  // source and drain junctions
  Nvtm = vtm * nj;
  if (sourceArea <= 0 && sourcePerimeter <= 0)
    SourceSatCurrent = 1e-14;
  else
    SourceSatCurrent = sourceArea * JStemp + sourcePerimeter * JSWtemp;
  if (SourceSatCurrent > 0 && IJTH > 0) {
    vjsm = Nvtm * std::log(IJTH / SourceSatCurrent + 1);
    if (VERSION == 3.24) IsEvjsm = SourceSatCurrent * std::exp(vjsm / Nvtm);
  }
  if (drainArea <= 0 && drainPerimeter <= 0)
    DrainSatCurrent = 1e-14;
  else
    DrainSatCurrent = drainArea * JStemp + drainPerimeter * JSWtemp;
  if (DrainSatCurrent > 0 && IJTH > 0) {
    vjdm = Nvtm * std::log(IJTH / DrainSatCurrent + 1);
    if (VERSION == 3.24) IsEvjdm = DrainSatCurrent * std::exp(vjdm / Nvtm);
  }

  reportStale = true;
  // The evaluation cannot work from a field without a finite value. The one named is the first
  // model quantity that has none; the scratch values (T_0 to T5, tmp to tmp3) only carry it.
  auto scratch = [](const char* name) {
    return (name[0] == 'T' && (name[1] == '_' || (name[1] >= '1' && name[1] <= '5'))) ||
           std::strncmp(name, "tmp", 3) == 0;
  };
  const field* none = nullptr;
  for (const field& f : fields)
    if (!std::isfinite(this->*f.value) && (!none || (scratch(none->name) && !scratch(f.name))))
      none = &f;
  if (none)
    cannotWork("the initial step leaves %s = %g without a finite value", none->name,
               this->*none->value);
  junctionCapacitances();
  refuseUnworkable();
  evaluationConstants();
}

// Each product as the evaluation writes it, so that its value is the one the evaluation would
// form itself.
void bsim3v34::evaluationConstants() {
  k.tempRatio = Temp / tnom - 1;
  k.sqrtNlx = std::sqrt(1 + nlx / leff);
  k.lateralShift = k1ox * (k.sqrtNlx - 1) * sqrtPhi;
  k.kt1Leff = kt1 + kt1l / leff;
  k.narrowFactor = tox * phi / (weff + w0);
  k.dvt1Leff = -0.5 * dvt1 * leff;
  k.dvt1wWeffLeff = -0.5 * dvt1w * weff * leff;
  k.V0 = vbi - phi;
  k.vth0Shift = TYPE * vth0 - k1 * sqrtPhi;
  k.nfactorEps = nfactor * 1.03594e-10;
  k.subthresholdScale = vtm * cdep0 / cox;
  k.overdriveScale = -cox / (vtm * cdep0);
  k.depletion = 1.6597727086e-23 * ngate / (cox * cox);
  k.bWidth = weff + b1;
  k.b0Width = b0 / k.bWidth;
  k.agsA0 = ags * a0;
  k.pscbeLitl = pscbe1 * litl;
  k.pscbeOnset = pscbe1 * litl / 34;
  k.isubFactor = alpha0 + alpha1 * leff;
  k.isubLeff = k.isubFactor / leff;
  k.isubOnset = beta0 / 34;
  k.CoxWL = cox * weffCV * leffCV;
  k.flickerScale = cox * leff * leff;
  k.thermalScale = leff * leff;
  k.twoVoff = 2 * voff;
  k.halfK1ox = 0.5 * k1ox;
  k.twoVsat = 2 * vsattemp;
  k.fourDelta = 4 * delta;
  // the charge centroid of CAPMOD 3
  k.vfbzbTerm = 0.08 * vfbzb;
  k.Tox = 100000000 * tox;
  k.Tox2 = k.Tox + k.Tox;
  k.milliTox = 0.001 * tox;
  k.centroidTerm = 4 * k.milliTox * ldeb;
  k.DenomiCV = k1ox <= 0 ? 0.25 * moin * vtm : moin * vtm * k1ox * k1ox;
  k.deltaPhiShift = k1ox <= 0 ? 0.5 * sqrtPhi : k1ox * sqrtPhi;
  // the thermal noise densities
  k.fourKBT = fourKB * Temp;
  k.sourceNoise = std::fabs(k.fourKBT * sourceConductance);
  k.drainNoise = std::fabs(k.fourKBT * drainConductance);
  // DVT0W = 0 with a factor of at most 1 (-0.5 DVT1W weff leff / ltw <= 0) and a finite V0
  k.noNarrowWidthShift = dvt0w == 0 && k.dvt1wWeffLeff <= 0 && std::isfinite(k.V0);
}

// Zero-bias capacitances of the bottom, sidewall and gate-edge parts of both junctions (the
// temperature-scaled ones for VERSION 3.24), and the critical voltages of their Newton limiting.
void bsim3v34::junctionCapacitances() {
  const bool v324 = VERSION == 3.24;
  const double CA = v324 ? unitAreaTempJctCap : unitAreaJctCap;
  const double CS = v324 ? unitLengthSidewallTempJctCap : unitLengthSidewallJctCap;
  const double CG = v324 ? unitLengthGateSidewallTempJctCap : unitLengthGateSidewallJctCap;
  czbd = CA * drainArea;
  czbs = CA * sourceArea;
  if (drainPerimeter < weff) {
    czbdswg = CG * drainPerimeter;
    czbdsw = 0;
  } else {
    czbdsw = CS * (drainPerimeter - weff);
    czbdswg = CG * weff;
  }
  if (sourcePerimeter < weff) {
    czbsswg = CG * sourcePerimeter;
    czbssw = 0;
  } else {
    czbssw = CS * (sourcePerimeter - weff);
    czbsswg = CG * weff;
  }
  auto critical = [this](double Is) {
    return Is > 0 ? Nvtm * std::log(Nvtm / (std::sqrt(2.0) * Is)) : 0.0;
  };
  junctionParts(sourceCaps, czbs, czbssw, czbsswg);
  junctionParts(drainCaps, czbd, czbdsw, czbdswg);
  vcritS = critical(SourceSatCurrent);
  vcritD = critical(DrainSatCurrent);
  lastVon = TYPE * vth0;
  lastVbd = lastVgs = lastVds = 0;
}

void bsim3v34::junctionParts(junctionCaps& j, double cz, double czsw, double czswg) const {
  j.sum = cz + czsw + czswg;
  j.slope = cz * bulkJctBotGradingCoeff / PhiB + czsw * bulkJctSideGradingCoeff / PhiBSW +
            czswg * bulkJctGateSideGradingCoeff / PhiBSWG;
  const junctionPart all[] = {{cz, PhiB, bulkJctBotGradingCoeff, 0, 0, false},
                              {czsw, PhiBSW, bulkJctSideGradingCoeff, 0, 0, false},
                              {czswg, PhiBSWG, bulkJctGateSideGradingCoeff, 0, 0, false}};
  j.parts = 0;
  const junctionPart* last = nullptr;
  for (const junctionPart& p : all) {
    if (!(p.cz > 0)) continue;
    junctionPart& q = j.part[j.parts++];
    q = p;
    q.PhiCz = p.Phi * p.cz;
    q.oneMinusM = 1 - p.M;
    q.shared = last && p.Phi == last->Phi && p.M == last->M;
    if (!q.shared) last = &p;
  }
}

// Parameters with which an equation of the evaluation has no value at any bias: the overlap
// charges divide by CKAPPA, a reverse-biased junction part by 1 - its grading coefficient, the
// gate overdrive of the charges by NOFF.
void bsim3v34::refuseUnworkable() {
  if (CAPMOD != 0 && ckappa <= 0)
    cannotWork("CKAPPA = %g is not positive: the gate overlap charges of CAPMOD %g have no value",
               ckappa, CAPMOD);
  struct part {
    const char* name;
    double M, cs, cd;
  };
  const part parts[] = {{"MJ", bulkJctBotGradingCoeff, czbs, czbd},
                        {"MJSW", bulkJctSideGradingCoeff, czbssw, czbdsw},
                        {"MJSWG", bulkJctGateSideGradingCoeff, czbsswg, czbdswg}};
  for (const part& j : parts)
    if (j.M == 1 && (j.cs > 0 || j.cd > 0))
      cannotWork("%s = 1 with a positive junction capacitance: the reverse-biased junction "
                 "charge has no value",
                 j.name);
  if (noff_param == 0 && XPART >= 0 && (CAPMOD == 1 || CAPMOD == 2 || CAPMOD == 3))
    cannotWork("NOFF = 0: the gate overdrive of the charges of CAPMOD %g has no value", CAPMOD);
}

// The checks after binning and the temperature dependence, and with PARAMCHK = 1 the warnings
// that follow them; some clamp. A failed fatal check ends the process after all of them.
void bsim3v34::checkParameters(double npeak, double nsub, double dsub, double drout, double clc,
                               double rdsw, double pdibl1, double pdibl2) {
  fatalSeen = false;
  if (nlx < -leff) fatal("Fatal: Nlx = %g is less than -Leff.", nlx);
  if (tox <= 0) fatal("Fatal: Tox = %g is not positive.", tox);
  if (TOXM <= 0) fatal("Fatal: Toxm = %g is not positive.", TOXM);
  if (npeak <= 0) fatal("Fatal: Nch = %g is not positive.", npeak);
  if (nsub <= 0) fatal("Fatal: Nsub = %g is not positive.", nsub);
  if (ngate < 0) fatal("Fatal: Ngate = %g Ngate is not positive.", ngate);
  if (ngate > 1e25) fatal("Fatal: Ngate = %g Ngate is too high", ngate);
  if (xj <= 0) fatal("Fatal: Xj = %g is not positive.", xj);
  if (dvt1 < 0) fatal("Fatal: Dvt1 = %g is negative.", dvt1);
  if (dvt1w < 0) fatal("Fatal: Dvt1w = %g is negative.", dvt1w);
  if (w0 == -weff) fatal("Fatal: (W0 + Weff) = 0 causing divided-by-zero.");
  if (dsub < 0) fatal("Fatal: Dsub = %g is negative.", dsub);
  if (b1 == -weff) fatal("Fatal: (B1 + Weff) = 0 causing divided-by-zero.");
  if (u0temp <= 0) fatal("Fatal: u0 at current temperature = %g is not positive.", u0temp);
  if (delta < 0) fatal("Fatal: Delta = %g is less than zero.", delta);
  if (vsattemp <= 0) fatal("Fatal: Vsat at current temperature = %g is not positive.", vsattemp);
  if (pclm <= 0) fatal("Fatal: Pclm = %g is not positive.", pclm);
  if (drout < 0) fatal("Fatal: Drout = %g is negative.", drout);
  if (pscbe2 <= 0) message("Warning: Pscbe2 = %g is not positive.", pscbe2);
  if (unitLengthSidewallJctCap > 0 || unitLengthGateSidewallJctCap > 0) {
    if (drainPerimeter < weff) message("Warning: Pd = %g is less than W.", drainPerimeter);
    if (sourcePerimeter < weff) message("Warning: Ps = %g is less than W.", sourcePerimeter);
  }
  if (noff_param < 0.1) message("Warning: Noff = %g is too small.", noff_param);
  if (noff_param > 4) message("Warning: Noff = %g is too large.", noff_param);
  if (voffcv_param < -0.5) message("Warning: Voffcv = %g is too small.", voffcv_param);
  if (voffcv_param > 0.5) message("Warning: Voffcv = %g is too large.", voffcv_param);
  if (IJTH < 0) fatal("Fatal: Ijth = %g cannot be negative.", IJTH);
  if (clc < 0) fatal("Fatal: Clc = %g is negative.", clc);
  if (moin < 5) message("Warning: Moin = %g is too small.", moin);
  if (moin > 25) message("Warning: Moin = %g is too large.", moin);
  if (VERSION != 3.24 || CAPMOD == 3) {
    if (acde < 0.4) message("Warning: Acde = %g is too small.", acde);
    if (acde > 1.6) message("Warning: Acde = %g is too large.", acde);
  }

  if (PARAMCHK == 1) {
    if (leff <= 5e-8) message("Warning: Leff = %g may be too small.", leff);
    if (leffCV <= 5e-8) message("Warning: Leff for CV = %g may be too small.", leffCV);
    if (weff <= 1e-7) message("Warning: Weff = %g may be too small.", weff);
    if (weffCV <= 1e-7) message("Warning: Weff for CV = %g may be too small.", weffCV);
    if (nlx < 0) message("Warning: Nlx = %g is negative.", nlx);
    if (tox < 1e-9) message("Warning: Tox = %g is less than 10A.", tox);
    if (npeak <= 1e15)
      message("Warning: Nch = %g may be too small.", npeak);
    else if (npeak >= 1e21)
      message("Warning: Nch = %g may be too large.", npeak);
    if (nsub <= 1e14)
      message("Warning: Nsub = %g may be too small.", nsub);
    else if (nsub >= 1e21)
      message("Warning: Nsub = %g may be too large.", nsub);
    if (ngate > 0 && ngate <= 1e18)
      message("Warning: Ngate = %g is less than 1.E18cm^-3.", ngate);
    if (dvt0 < 0) message("Warning: Dvt0 = %g is negative.", dvt0);
    if (std::fabs(1e-6 / (w0 + weff)) > 10) message("Warning: (W0 + Weff) may be too small.");
    if (nfactor < 0) message("Warning: Nfactor = %g is negative.", nfactor);
    if (cdsc < 0) message("Warning: Cdsc = %g is negative.", cdsc);
    if (cdscd < 0) message("Warning: Cdscd = %g is negative.", cdscd);
    if (eta0 < 0) message("Warning: Eta0 = %g is negative.", eta0);
    if (std::fabs(1e-6 / (b1 + weff)) > 10) message("Warning: (B1 + Weff) may be too small.");
    if (a2 < 0.01) {
      message("Warning: A2 = %g is too small. Set to 0.01.", a2);
      a2 = 0.01;
    } else if (a2 > 1) {
      message("Warning: A2 = %g is larger than 1. A2 is set to 1 and A1 is set to 0.", a2);
      a2 = 1;
      a1 = 0;
    }
    if (rdsw < 0) {
      message("Warning: Rdsw = %g is negative. Set to zero.", rdsw);
      rdsw = 0;
      rds0 = 0;
    } else if (rds0 > 0 && rds0 < 0.001) {
      message("Warning: Rds at current temperature = %g is less than 0.001 ohm. Set to zero.",
              rds0);
      rds0 = 0;
    }
    if (vsattemp < 1000)
      message("Warning: Vsat at current temperature = %g may be too small.", vsattemp);
    if (pdibl1 < 0) message("Warning: Pdibl1 = %g is negative.", pdibl1);
    if (pdibl2 < 0) message("Warning: Pdibl2 = %g is negative.", pdibl2);
    if (cgdo_param < 0) {
      message("Warning: cgdo = %g is negative. Set to zero.", cgdo_param);
      cgdo_param = 0;
    }
    if (cgso_param < 0) {
      message("Warning: cgso = %g is negative. Set to zero.", cgso_param);
      cgso_param = 0;
    }
    if (cgbo_param < 0) {
      message("Warning: cgbo = %g is negative. Set to zero.", cgbo_param);
      cgbo_param = 0;
    }
  }
  if (fatalSeen) terminate(1);
}

} // namespace tevo
