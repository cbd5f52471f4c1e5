// The BSIM4v3.0 preparation: polarity, modes, defaults of the parameters not given, oxide and
// temperature values, junctions at temperature, effective dimensions, temperature dependence,
// doping, body effect and threshold, layout stress, body, gate and diffusion resistances,
// diffusion layout, tunnelling prefactors and junction diode limits, with the parameter checks at
// their places (conventions in bsim4v30.h). The check numbers of the comments are the model's own
// list, in the order in which the preparation performs them.
#include <cmath>

#include "data/logging.h"
#include "models/bsim4/bsim4v30.h"
#include "util/terminate.h"

namespace tevo {

namespace {

// -99 marks a parameter as not given; anything else, -99.0000001 included, is given.
bool given(double x) { return x != -99.0; }

// The short-channel exponential of the threshold and output-resistance terms, of the exponent
// T0 (a coefficient times leff over a length scale).
double theta(double T0) {
  if (T0 < 34) {
    const double T1 = std::exp(T0), T2 = T1 - 1;
    const double T4 = T2 * T2 + 2 * T1 * 1.713908431e-15;
    return T1 / T4;
  }
  return 1.7139084316226671e-15;
}

} // namespace

struct bsim4v30::working {
  double TEMPMOD, PERMOD, EPSROX, TOXM, XN, WLOD, KVSAT;
  double PBS, PBSWS, PBSWGS, PBD, PBSWD, PBSWGD;
  double IJTHDFWD, IJTHSFWD, IJTHDREV, IJTHSREV;
  double U0, UC1, NDEP, GAMMA1, GAMMA2, K2, VBX, VBM, CF, LC;
  double Vtm0, Eg0, ni, Eg, delTemp;
  double Ldrn, Wdrn, dl, dw, dlc, dlcig, dwj, ToxRatioEdge;
  bool stress;  // the layout-stress inputs are active
};

void bsim4v30::fatal(const char* text) {
  message(text);
  terminate(1);
}

void bsim4v30::fatal(const char* format, double value) {
  message(format, value);
  terminate(1);
}

void bsim4v30::initializeModel() {
  static_cast<bsim4v30values&>(*this) = bsim4v30values{};
  working w{};
  if (!modesAndOxide(w)) return;
  if (!temperaturesAndGeometryChecks(w)) return;
  channelChecks(w);
  junctionChecks(w);
  if (!junctionsAtTemperature(w)) return;
  if (!effectiveDimensions(w)) return;
  temperatureDependence(w);
  dopingAndThreshold(w);
  layoutStress(w);
  resistancesAndLayout(w);
  junctionLimits(w);
  refuseUnworkable(w);
  evaluationFactors();
}

// The factors of the evaluation that no bias changes.
void bsim4v30::evaluationFactors() {
  lpeVth = k1ox * (std::sqrt(1 + lpe0 / leff) - 1) * sqrtPhi;
  kt1Leff = kt1 + kt1l / leff;
  TempRatio = T / Tnom - 1;
  toxPhiW = toxe * phi / (weff + w0);
  lpe_vb = std::sqrt(1 + lpeb / leff);
  dvt1Leff = dvt1 * leff;
  dvt1wWeffLeff = dvt1w * weff * leff;
  vbiPhi = vbi - phi;
  k1SqrtPhi = k1 * sqrtPhi;
  k1oxLpe = 0.5 * k1ox * lpe_vb;
  k3bToxPhiW = k3b * toxPhiW;
  b0Weff = b0 / (weff + b1);
  coxeCdep0 = coxe / cdep0;
  fproutSqrtLeff = fprout * std::sqrt(leff);
  centroidScale = 1 / (2.0e8 * toxp);
  pscbe1Litl = pscbe1 * litl;
  pditslLeff = 1 + pditsl * leff;
  isubScale = (alpha0 + alpha1 * leff) / leff;
  flickerDenominator = cox * leff * leff;
  sourceJunction = {Nvtms,    Isbs,    XExpBVS, xjbvs,    bvs,    vjsmFwd,
                    IVjsmFwd, SslpFwd, vjsmRev, IVjsmRev, SslpRev};
  drainJunction = {Nvtmd,    Isbd,    XExpBVD, xjbvd,    bvd,    vjdmFwd,
                   IVjdmFwd, DslpFwd, vjdmRev, IVjdmRev, DslpRev};
  const double gateEdge = weffCJ * nf;
  sourceDepletion = {{cjs_t * Aseff, cjsws_t * Pseff, cjswgs_t * gateEdge},
                     {PhiBS, PhiBSWS, PhiBSWGS},
                     {mjs, mjsws, mjswgs}};
  drainDepletion = {{cjd_t * Adeff, cjswd_t * Pdeff, cjswgd_t * gateEdge},
                    {PhiBD, PhiBSWD, PhiBSWGD},
                    {mjd, mjswd, mjswgd}};
}

// Working values and copies, polarity, mode selectors (checks 1 to 9), TOXREF
// (check 10), oxide thicknesses (checks 11 to 15) and EPSROX (check 16).
bool bsim4v30::modesAndOxide(working& w) {
  w.EPSROX = EPSROX, w.TOXM = TOXM, w.XN = XN, w.WLOD = WLOD, w.KVSAT = KVSAT;
  w.PBS = PBS, w.PBSWS = PBSWS, w.PBSWGS = PBSWGS, w.PBD = PBD, w.PBSWD = PBSWD;
  w.PBSWGD = PBSWGD;
  w.IJTHDFWD = IJTHDFWD, w.IJTHSFWD = IJTHSFWD, w.IJTHDREV = IJTHDREV, w.IJTHSREV = IJTHSREV;
  w.U0 = U0, w.UC1 = UC1, w.NDEP = NDEP, w.GAMMA1 = GAMMA1, w.GAMMA2 = GAMMA2, w.K2 = K2;
  w.VBX = VBX, w.VBM = VBM, w.CF = CF, w.LC = LC;
  gmin = GMIN, k3 = K3, k3b = K3B, w0 = W0, xj = XJ, ngate = NGATE, dvt0 = DVT0, dvt0w = DVT0W;
  dvt1 = DVT1, dvt1w = DVT1W, dvt2 = DVT2, dvt2w = DVT2W, dvtp0 = DVTP0, dvtp1 = DVTP1;
  lpe0 = LPE0, lpeb = LPEB, kt1 = KT1, kt1l = KT1L, kt2 = KT2, etab = ETAB, cit = CIT;
  nfactor = NFACTOR, cdsc = CDSC, cdscb = CDSCB, cdscd = CDSCD, dwg = DWG, dwb = DWB;
  prwb = PRWB, a0 = A0, ags = AGS, b0 = B0, b1 = B1, keta = KETA, delta = DELTA;
  lambda = LAMBDA, fprout = FPROUT, pvag = PVAG, pclm = PCLM, pdiblb = PDIBLB, pdits = PDITS;
  pditsl = PDITSL, pditsd = PDITSD, pscbe1 = PSCBE1, pscbe2 = PSCBE2, alpha0 = ALPHA0;
  alpha1 = ALPHA1, beta0 = BETA0, vtl = VTL, xrcrg1 = XRCRG1, xrcrg2 = XRCRG2, agidl = AGIDL;
  bgidl = BGIDL, cgidl = CGIDL, egidl = EGIDL, aigbacc = AIGBACC, bigbacc = BIGBACC;
  cigbacc = CIGBACC, nigbacc = NIGBACC, aigbinv = AIGBINV, bigbinv = BIGBINV;
  cigbinv = CIGBINV, nigbinv = NIGBINV, eigbinv = EIGBINV, nigc = NIGC, pigcd = PIGCD;
  njs = NJS, njd = NJD, cgdl = CGDL, cgsl = CGSL, xpart = XPART, vfbcv = VFBCV, noff = NOFF;
  voffcv = VOFFCV, moin = MOIN, mjs = MJS, mjd = MJD, mjsws = MJSWS, mjswd = MJSWD;
  mjswgs = MJSWGS, mjswgd = MJSWGD;
  a1 = A1, a2 = A2, prwg = PRWG, ub = UB, eta0 = ETA0, ckappas = CKAPPAS, ckappad = CKAPPAD;
  TYPE = channel;
  T = TEMP + 273.15;
  if (!(TEMP > -273.15)) {
    cannotWork("TEMP = %g is not above -273.15: the device has no temperature", TEMP);
    return false;
  }

  // only these three take -99 as "not given"; the others test their legal values alone
  mobMod = MOBMOD == -99.0 ? 0 : MOBMOD;
  if (MOBMOD != -99.0 && MOBMOD != 0 && MOBMOD != 1 && MOBMOD != 2) {
    mobMod = 0;
    message("Warning: MOBMOD has been set to its default value: 0.");
  }
  rdsMod = RDSMOD == -99.0 ? 0 : RDSMOD;
  if (RDSMOD != -99.0 && RDSMOD != 0 && RDSMOD != 1) {
    rdsMod = 0;
    message("Warning: RDSMOD has been set to its default value: 0.");
  }
  w.TEMPMOD = TEMPMOD == -99.0 ? 0 : TEMPMOD;
  if (TEMPMOD != -99.0 && TEMPMOD != 0 && TEMPMOD != 1) {
    w.TEMPMOD = 0;
    message("Warning: TEMPMOD has been set to its default value: 0.");
  }
  dioMod = DIOMOD;
  if (DIOMOD != 0 && DIOMOD != 1 && DIOMOD != 2) {
    dioMod = 1;
    message("Warning: DIOMOD has been set to its default value: 1.");
  }
  capMod = CAPMOD;
  if (CAPMOD != 0 && CAPMOD != 1 && CAPMOD != 2) {
    capMod = 2;
    message("Warning: CAPMOD has been set to its default value: 2.");
  }
  w.PERMOD = PERMOD;
  if (PERMOD != 0 && PERMOD != 1) {
    w.PERMOD = 1;
    message("Warning: PERMOD has been set to its default value: 1.");
  }
  igcMod = IGCMOD;
  if (IGCMOD != 0 && IGCMOD != 1) {
    igcMod = 0;
    message("Warning: IGCMOD has been set to its default value: 0.");
  }
  igbMod = IGBMOD;
  if (IGBMOD != 0 && IGBMOD != 1) {
    igbMod = 0;
    message("Warning: IGBMOD has been set to its default value: 0.");
  }
  rbodyMod = RBODYMOD;
  if (RBODYMOD != 0 && RBODYMOD != 1) {
    rbodyMod = 0;
    message("Warning: RBODYMOD has been set to its default value: 0.");
  }
  rgateMod = RGATEMOD;

  if (TOXREF <= 0) fatal("Fatal: TOXREF = %e is not positive.", TOXREF);

  const bool toxeGiven = given(TOXE), toxpGiven = given(TOXP);
  toxe = TOXE, toxp = TOXP;
  if (toxeGiven && toxpGiven && DTOX != 0 && TOXE != TOXP + DTOX)
    message("Warning: TOXE, TOXP and DTOX all given and TOXE != TOXP + DTOX. DTOX ignored.");
  else if (toxeGiven && !toxpGiven)
    toxp = TOXE - DTOX;
  else if (!toxeGiven && toxpGiven)
    toxe = TOXP + DTOX;
  else if (!toxeGiven && !toxpGiven)
    toxe = 3e-9, toxp = toxe;

  cox = 3.45311e-11 / toxe;
  if (toxe < 1e-10) message("Warning: TOXE = %e is less than 1A. Recommended TOXE >= 5A", toxe);
  if (toxp < 1e-10) message("Warning: TOXP = %e is less than 1A. Recommended TOXP >= 5A", toxp);
  if (!given(TOXM)) w.TOXM = toxe;
  if (w.TOXM <= 0) fatal("Fatal: TOXM = %e is not positive.", w.TOXM);
  if (w.TOXM < 1e-10)
    message("Warning: TOXM = %e is less than 1A. Recommended TOXM >= 5A", w.TOXM);

  if (EPSROX <= 0) {
    message("Warning: EPSROX is not positive. Default value taken.");
    w.EPSROX = 3.9;
  }
  return true;
}

// Tnom (check 17) and checks 18 to 44; the effective dimensions are formed before
// check 37, which needs them.
bool bsim4v30::temperaturesAndGeometryChecks(working& w) {
  if (TNOM < -273.15) {
    Tnom = 300.15;
    message("Warning: TNOM is not physically possible. Default value taken.");
  } else {
    Tnom = TNOM + 273.15;
  }
  if (Tnom == 0) {
    cannotWork("TNOM = %g: the nominal temperature is 0 K, which the temperature scaling "
               "divides by",
               TNOM);
    return false;
  }
  if (L <= 0) fatal("FATAL : L is not positive.");
  if (W <= 0) fatal("FATAL : W is not positive.");
  nf = NF;
  if (NF < 1) {
    message("Warning : NF must be at least equal to 1.Default value taken");
    nf = 1;
  }
  if (PHIN < -0.4) fatal("Fatal: phin = %e is less than -0.4.", PHIN);
  if (NSUB <= 0) fatal("Fatal: NSUB = %e is not positive.", NSUB);
  if (NSUB <= 1e14)
    message("Warning: NSUB = %e may be too small.", NSUB);
  else if (NSUB >= 1e21)
    message("Warning: NSUB = %e may be too large.", NSUB);
  if (XJ <= 0) fatal("Fatal: XJ = %e is not positive.", XJ);
  if (NGATE < 0) fatal("Fatal: NGATE = %e is not positive.", NGATE);
  if (NGATE > 1e25) fatal("Fatal: NGATE = %e is too high.", NGATE);
  if (NGATE > 0 && NGATE <= 1e18) message("Warning: NGATE = %e is less than 1.E18cm^-3.", NGATE);
  if (POXEDGE <= 0) fatal("Fatal: POXEDGE = %e is non-positive.", POXEDGE);
  if (DSUB < 0) fatal("Fatal: DSUB = %e is negative.", DSUB);
  if (DROUT < 0) fatal("Fatal: DROUT = %e is negative.", DROUT);
  if (PDIBL1 < 0) message("Warning: PDIBL1 = %e is negative.", PDIBL1);
  if (PDIBL2 < 0) message("Warning: PDIBL2 = %e is negative.", PDIBL2);
  if (DVT1W < 0) fatal("Fatal: DVT1W = %e is negative.", DVT1W);
  if (DVT1 < 0) fatal("Fatal: DVT1 = %e is negative.", DVT1);
  if (DVT0 < 0) message("Warning: DVT0 = %e is negative.", DVT0);

  // the effective dimensions (their checks run in their own step)
  w.Ldrn = L + XL;
  w.Wdrn = W / nf + XW;
  double T0 = std::pow(w.Ldrn, LLN), T1 = std::pow(w.Wdrn, LWN);
  w.dl = LINT + LL / T0 + LW / T1 + LWL / (T0 * T1);
  const double Tc = LLC / T0 + LWC / T1 + LWLC / (T0 * T1);
  w.dlc = DLC + Tc;
  w.dlcig = DLCIG + Tc;
  const double T2 = std::pow(w.Ldrn, WLN), T3 = std::pow(w.Wdrn, WWN);
  w.dw = WINT + WL / T2 + WW / T3 + WWL / (T2 * T3);
  w.dwj = DWJ + WLC / T2 + WWC / T3 + WWLC / (T2 * T3);
  leff = w.Ldrn - 2 * w.dl;
  weff = w.Wdrn - 2 * w.dw;

  if (LPE0 < -leff) fatal("Fatal: LPE0 = %e is less than -leff.", LPE0);
  if (W0 == -weff) fatal("Fatal: (W0 + Weff) = 0 causing divided-by-zero.");
  if (std::fabs(1e-6 / (W0 + weff)) > 10) message("Warning: (W0 + Weff) may be too small.");
  if (ETA0 < 0) message("Warning: ETA0 = %e is negative.", ETA0);
  if (LPEB < -leff) fatal("Fatal: LPEB = %e is less than -leff.", LPEB);
  if (NFACTOR < 0) message("Warning: NFACTOR = %e is negative.", NFACTOR);
  if (CDSC < 0) message("Warning: CDSC = %e is negative.", CDSC);
  if (CDSCD < 0) message("Warning: CDSCD = %e is negative.", CDSCD);
  return true;
}

// Mobility defaults and checks 45 to 70.
void bsim4v30::channelChecks(working& w) {
  if (!given(U0)) w.U0 = TYPE == 1 ? 0.067 : 0.025;
  ua = given(UA) ? UA : mobMod == 2 ? 1e-15 : 1e-9;
  uc = given(UC) ? UC : mobMod == 1 ? -0.0465 : -4.65e-11;
  if (!given(UC1)) w.UC1 = mobMod == 1 ? -0.056 : -5.6e-11;
  eu = given(EU) ? EU : TYPE == 1 ? 1.67 : 1.0;

  if (PRWG < 0) {
    message("Warning: PRWG = %e is negative. Set to zero.", PRWG);
    prwg = 0;
  }
  if (A2 < 0.01) {
    message("Warning: A2 = %e is too small. Set to 0.01.", A2);
    a2 = 0.01;
  } else if (A2 > 1) {
    message("Warning: A2 = %e is larger than 1. A2 is set to 1 and A1 is set to 0.", A2);
    a2 = 1;
    a1 = 0;
  }
  if (DELTA < 0) fatal("Fatal: DELTA = %e is less than zero.", DELTA);
  if (given(LAMBDA) && LAMBDA > 1e-9) message("Warning: LAMBDA = %e may be too large.", LAMBDA);
  if (FPROUT < 0) fatal("Fatal: FPROUT = %e is negative.", FPROUT);
  if (PCLM <= 0) fatal("Fatal: PCLM = %e is not positive.", PCLM);
  if (PDITS < 0) fatal("Fatal: PDITS = %e is negative.", PDITS);
  if (PDITSL < 0) fatal("Fatal: PDITSL = %e is negative.", PDITSL);
  if (PSCBE2 <= 0) message("Warning: PSCBE2 = %e is not positive.", PSCBE2);
  if (given(VTL) && VTL > 0 && VTL < 6e4)
    message("Warning: Thermal velocity VTL = %e may be too small.", VTL);
  if (XN < 3) {
    message("Warning: back scattering coeff XN = %e is too small. Reset to 3.0", XN);
    w.XN = 3;
  }
  if (RGATEMOD == 1 && RSHG <= 0) message("Warning: RSHG should be positive for RGATEMOD = 1.");
  if (RGATEMOD == 2 && RSHG <= 0) message("Warning: RSHG <= 0.0 for rgateMod = 2.");
  if (RGATEMOD == 2 && RSHG > 0 && XRCRG1 <= 0)
    message("Warning: XRCRG1 <= 0.0 for rgateMod = 2.");
  if (RGATEMOD == 3 && RSHG <= 0) message("Warning: RSHG should be positive for RGATEMOD = 3.");
  if (RGATEMOD == 3 && RSHG > 0 && XRCRG1 <= 0)
    message("Warning: XRCRG1 should be positive for RGATEMOD = 3.");
  if (NGCON < 1) fatal("Fatal: The parameter NGCON cannot be smaller than one.");
  if (XGL >= L + XL) fatal("Fatal: The parameter XGL must be smaller than Ldrawn+XL.");

  w.stress = SA > 0 && SB > 0 && (nf == 1 || (nf > 1 && SD > 0));
  if (w.stress) {
    if (SAREF <= 0) fatal("Fatal: SAREF = %e is not positive.", SAREF);
    if (SBREF <= 0) fatal("Fatal: SBREF = %e is not positive.", SBREF);
    if (WLOD < 0) {
      message("Warning: WLOD = %e is less than 0.", WLOD);
      w.WLOD = 0;
    }
    if (KVSAT < -1) {
      message("Warning: KVSAT = %e is is too small; Reset to -1.0.", KVSAT);
      w.KVSAT = -1;
    }
    if (KVSAT > 1) {
      message("Warning: KVSAT = %e is too big; Reset to 1.0.", KVSAT);
      w.KVSAT = 1;
    }
    if (LODK2 <= 0) message("Warning: LODK2 = %e is not positive.", LODK2);
    if (LODETA0 <= 0) message("Warning: LODETA0 = %e ih not positive.", LODETA0);
  }
}

// Tunnelling defaults and checks 71 to 96.
void bsim4v30::junctionChecks(working& w) {
  const bool n = TYPE == 1;
  aigc = given(AIGC) ? AIGC : n ? 0.43 : 0.31;
  bigc = given(BIGC) ? BIGC : n ? 0.054 : 0.024;
  cigc = given(CIGC) ? CIGC : n ? 0.075 : 0.03;
  aigsd = given(AIGSD) ? AIGSD : n ? 0.43 : 0.31;
  bigsd = given(BIGSD) ? BIGSD : n ? 0.054 : 0.024;
  cigsd = given(CIGSD) ? CIGSD : n ? 0.075 : 0.03;

  if (NIGBINV <= 0) fatal("Fatal: NIGBINV = %e is non-positive.", NIGBINV);
  if (NIGBACC <= 0) fatal("Fatal: NIGBACC = %e is non-positive.", NIGBACC);
  if (NIGC <= 0) fatal("Fatal: NIGC = %e is non-positive.", NIGC);
  if (PIGCD <= 0) fatal("Fatal: PIGCD = %e is non-positive.", PIGCD);
  struct potential {
    double given;
    double& working;
    const char* text;
  };
  const potential potentials[] = {
      {PBS, w.PBS, "Given PBS is less than 0.1. PBS is set to 0.1."},
      {PBSWS, w.PBSWS, "Given PBSWS is less than 0.1. PBSWS is set to 0.1."},
      {PBSWGS, w.PBSWGS, "Given PBSWGS is less than 0.1. PBSWGS is set to 0.1."},
      {PBD, w.PBD, "Given PBD is less than 0.1. PBD is set to 0.1."},
      {PBSWD, w.PBSWD, "Given PBSWD is less than 0.1. PBSWD is set to 0.1."},
      {PBSWGD, w.PBSWGD, "Given PBSWGD is less than 0.1. PBSWGD is set to 0.1."}};
  for (const potential& p : potentials)
    if (p.given < 0.1) {
      message(p.text);
      p.working = 0.1;
    }
  if (IJTHDFWD <= 0) w.IJTHDFWD = 0.1;
  if (IJTHSFWD <= 0) w.IJTHSFWD = 0.1;
  if (IJTHDREV <= 0) {
    w.IJTHDREV = 0.1;
    message("IJTHDREV reset to %e.", w.IJTHDREV);
  }
  if (IJTHSREV <= 0) {
    w.IJTHSREV = 0.1;
    message("IJTHSREV reset to %e.", w.IJTHSREV);
  }
  xjbvd = XJBVD, bvd = BVD, xjbvs = XJBVS, bvs = BVS;
  if ((XJBVD <= 0 && dioMod == 2) || (XJBVD < 0 && dioMod == 0)) {
    xjbvd = 1;
    message("XJBVD reset to %e.", xjbvd);
  }
  if (BVD <= 0) {
    bvd = 10;
    message("BVD reset to %e.\n", bvd);
  }
  if ((XJBVS <= 0 && dioMod == 2) || (XJBVS < 0 && dioMod == 0)) {
    xjbvs = 1;
    message("XJBVS reset to %e.\n", xjbvs);
  }
  if (BVS <= 0) {
    bvs = 10;
    message("BVS reset to %g.\n", bvs);
  }
  if (GBMIN < 1e-20) message("Warning: GBMIN = %e is too small.", GBMIN);
  if (CLC < 0) fatal("Fatal: CLC = %e is negative.", CLC);
  if (NOFF < 0.1) message("Warning: NOFF = %e is too small.", NOFF);
  if (VOFFCV < -0.5) message("Warning: VOFFCV = %e is too small.", VOFFCV);
  if (MOIN < 5) message("Warning: MOIN = %e is too small.", MOIN);
  if (MOIN > 25) message("Warning: MOIN = %e is too large.", MOIN);
  if (CKAPPAS < 0.02) {
    message("Warning: CKAPPAS = %e is too small.", CKAPPAS);
    ckappas = 0.02;
  }
  if (CKAPPAD < 0.02) {
    message("Warning: CKAPPAD = %e is too small.", CKAPPAD);
    ckappad = 0.02;
  }
}

// Oxide capacitances and overlap defaults, temperatures and silicon values,
// saturation current densities, junction capacitances and potentials (checks 97 to 108).
bool bsim4v30::junctionsAtTemperature(working& w) {
  coxe = 8.85418e-12 * w.EPSROX / toxe;
  coxp = 8.85418e-12 * w.EPSROX / toxp;
  cgdo = given(CGDO) ? CGDO : DLC > 0 ? DLC * coxe - cgdl : 0.6 * XJ * coxe;
  cgso = given(CGSO) ? CGSO : DLC > 0 ? DLC * coxe - cgsl : 0.6 * XJ * coxe;
  cgbo = given(CGBO) ? CGBO : 2 * DWC * coxe;

  TRatio = T / Tnom;
  factor1 = std::sqrt(1.03594e-10 / (w.EPSROX * 8.85418e-12) * toxe);
  w.Vtm0 = Tnom * 8.617087e-05;
  w.Eg0 = 1.16 - 0.000702 * Tnom * Tnom / (Tnom + 1108);
  w.ni = 1.45e10 * (Tnom / 300.15) * std::sqrt(Tnom / 300.15) *
         std::exp(21.5565981 - w.Eg0 / (2 * w.Vtm0));
  Vtm = T * 8.617087e-05;
  w.Eg = 1.16 - 0.000702 * T * T / (T + 1108);

  if (NJS == 0 || NJD == 0) {
    cannotWork("%s = 0: the junction emission coefficient divides the junction voltages",
               NJS == 0 ? "NJS" : "NJD");
    return false;
  }
  if (T != Tnom) {
    const double T0 = w.Eg0 / w.Vtm0 - w.Eg / Vtm, T1 = std::log(T / Tnom);
    double T3 = std::exp((T0 + XTIS * T1) / njs);
    jss_t = JSS * T3, jsws_t = JSWS * T3, jswgs_t = JSWGS * T3;
    T3 = std::exp((T0 + XTID * T1) / njd);
    jsd_t = JSD * T3, jswd_t = JSWD * T3, jswgd_t = JSWGD * T3;
  } else {
    jss_t = JSS, jsws_t = JSWS, jswgs_t = JSWGS;
    jsd_t = JSD, jswd_t = JSWD, jswgd_t = JSWGD;
  }
  for (double* j : {&jss_t, &jsws_t, &jswgs_t, &jsd_t, &jswd_t, &jswgd_t})
    if (*j < 0) *j = 0;

  // a coefficient that takes a capacitance below zero clamps it; one that is not positive at
  // all keeps the cleared 0
  w.delTemp = T - Tnom;
  const double delTemp = w.delTemp;
  struct capacitance {
    double tc, c;
    double& atT;
    const char* text;
  };
  const capacitance capacitances[] = {
      {TCJ, CJS, cjs_t,
       "Temperature effect has caused CJS to be negative. CJS is clamped to zero."},
      {TCJ, CJD, cjd_t,
       "Temperature effect has caused CJD to be negative. CJD is clamped to zero.\n"},
      {TCJSW, CJSWS, cjsws_t,
       "Temperature effect has caused CJSWS to be negative. CJSWS is clamped to zero."},
      {TCJSW, CJSWD, cjswd_t,
       "Temperature effect has caused CJSWD to be negative. CJSWD is clamped to zero."},
      {TCJSWG, CJSWGS, cjswgs_t,
       "Temperature effect has caused CJSWGS to be negative. CJSWGS is clamped to zero."},
      {TCJSWG, CJSWGD, cjswgd_t,
       "Temperature effect has caused CJSWGD to be negative. CJSWGD is clamped to zero."}};
  for (const capacitance& c : capacitances) {
    const double T0 = c.tc * delTemp;
    if (T0 >= -1) {
      c.atT = c.c * (1 + T0);
    } else if (c.c > 0) {
      c.atT = 0;
      message(c.text);
    }
  }
  PhiBS = w.PBS - TPB * delTemp;
  if (PhiBS < 0.01) {
    PhiBS = 0.01;
    message("Temperature effect has caused PBS to be less than 0.01. PBS is clamped to 0.01.");
  }
  PhiBD = w.PBD - TPB * delTemp;
  if (PhiBD < 0.01) {
    PhiBD = 0.01;
    message("Temperature effect has caused PBD to be less than 0.01. PBD is clamped to 0.01.");
  }
  PhiBSWS = w.PBSWS - TPBSW * delTemp;
  if (PhiBSWS <= 0.01) {
    PhiBSWS = 0.01;
    message("Temperature effect has caused PBSWS to be less than 0.01. PBSWS is clamped to "
            "0.01.");
  }
  PhiBSWD = w.PBSWD - TPBSW * delTemp;
  if (PhiBSWD <= 0.01) {
    PhiBSWD = 0.01;
    message("Temperature effect has caused PBSWD to be less than 0.01. PBSWD is clamped to "
            "0.01.");
  }
  PhiBSWGS = w.PBSWGS - TPBSWG * delTemp;
  if (PhiBSWGS <= 0.01) {
    PhiBSWGS = 0.01;
    message("Temperature effect has caused PBSWGS to be less than 0.01. PBSWGS is clamped to "
            "0.01.");
  }
  PhiBSWGD = w.PBSWGD - TPBSWG * delTemp;
  if (PhiBSWGD <= 0.01) {
    PhiBSWGD = 0.01;
    message("Temperature effect has caused PBSWGD to be less than 0.01. PBSWGD is clamped to "
            "0.01.");
  }
  return true;
}

// The checks of the effective dimensions (109 to 115); a length or width that is not
// positive has no channel at all and is refused.
bool bsim4v30::effectiveDimensions(working& w) {
  leffCV = w.Ldrn - 2 * w.dlc;
  if (!(leffCV > 0)) fatal("Fatal: Effective channel length for C-V <= 0");
  weffCV = w.Wdrn - 2 * DWC;
  if (!(weffCV > 0)) fatal("Fatal: Effective channel width for C-V <= 0");
  if (leff <= 1e-9) message("Warning: leff = %e <= 1.0e-9. Recommended leff >= 1e-8.", leff);
  if (weff <= 1e-9) message("Warning: weff = %e <= 1.0e-9. Recommended weff >= 1e-7.", weff);
  if (leffCV <= 1e-9)
    message("warning: leff for CV = %e <= 1.0e-9. recommended leffcv >=1e-8 ", leffCV);
  if (weffCV <= 1e-9)
    message("warning: weff for CV = %e <= 1.0e-9. recommended weffcv >= 1e-7 ", weffCV);
  weffCJ = w.Wdrn - 2 * w.dwj;
  if (!(weffCJ > 0)) fatal("Fatal: Effective channel width for S/D junctions <= 0.");
  if (!(leff > 0) || !(weff > 0)) {
    cannotWork("the effective channel %s = %g is not positive (L, XL, LINT, LL, LW, LWL; W, NF, "
               "XW, WINT, WL, WW, WWL)",
               !(leff > 0) ? "length leff" : "width weff", !(leff > 0) ? leff : weff);
    return false;
  }
  abulkCVfactor = 1 + std::pow(CLC / leffCV, CLE);
  return true;
}

// Temperature dependence of mobility, velocity and resistances (checks 116 to
// 126), B1 (checks 127, 128), the thermal-velocity factor and the overlap capacitances.
void bsim4v30::temperatureDependence(working& w) {
  const double T0 = TRatio - 1, delTemp = w.delTemp;
  const double PowWeffWr = std::pow(1e6 * weffCJ, WR) * nf;
  double T1 = 0, T2 = 0, T3 = 0, T4 = 0;
  if (w.TEMPMOD == 0) {
    ua = ua + UA1 * T0;
    ub = ub + UB1 * T0;
    uc = uc + w.UC1 * T0;
    vsattemp = VSAT - AT * T0;
    const double T8 = PRT * T0;
    if (rdsMod == 1) T1 = RDW + T8, T2 = RDWMIN + T8, T3 = RSW + T8, T4 = RSWMIN + T8;
    rds0 = (RDSW + T8) * nf / PowWeffWr;
    rdswmin = (RDSWMIN + T8) * nf / PowWeffWr;
  } else {
    ua = ua * (1 + UA1 * delTemp);
    ub = ub * (1 + UB1 * delTemp);
    uc = uc * (1 + w.UC1 * delTemp);
    vsattemp = VSAT * (1 - AT * delTemp);
    const double T8 = 1 + PRT * delTemp;
    if (rdsMod == 1) T1 = RDW * T8, T2 = RDWMIN * T8, T3 = RSW * T8, T4 = RSWMIN * T8;
    rds0 = RDSW * T8 * nf / PowWeffWr;
    rdswmin = RDSWMIN * T8 * nf / PowWeffWr;
  }
  if (T1 < 0) {
    T1 = 0;
    message("Warning: rdw at current temperature is negative; set to 0.");
  }
  if (T2 < 0) {
    T2 = 0;
    message("Warning: rdwmin at current temperature is negative; set to 0.");
  }
  rdw = T1 / PowWeffWr;
  rdwmin = T2 / PowWeffWr;
  if (T3 < 0) {
    T3 = 0;
    message("Warning: rsw at current temperature is negative; set to 0.");
  }
  if (T4 < 0) {
    T4 = 0;
    message("Warning: rswmin at current temperature is negative; set to 0.");
  }
  rsw = T3 / PowWeffWr;
  rswmin = T4 / PowWeffWr;

  if (w.U0 > 1) w.U0 = w.U0 / 10000;
  u0temp = w.U0 * std::pow(TRatio, UTE);
  if (u0temp <= 0) fatal("Fatal: U0 at current temperature = %e is not positive.", u0temp);
  if (eu < 0) {
    eu = 0;
    message("Warning: EU has been negative; reset to 0.0.");
  }
  if (vsattemp <= 0) fatal("Fatal: VSAT at current temperature = %e is not positive.", vsattemp);
  if (vsattemp < 1000)
    message("Warning: VSAT at current temperature = %e may be too small.", vsattemp);
  if (rds0 < 0) {
    message("Warning: Rds at current temperature = %e is negative. Set to zero.", rds0);
    rds0 = 0;
  }
  if (RDSW < 0) {
    message("Warning: rdsw = %e is negative. Set to zero.", RDSW);
    rds0 = 0;
  }
  if (rdswmin < 0) {
    message("Warning: rdswmin at current temperature = %e is negative. Set to zero.", rdswmin);
    rdswmin = 0;
  }

  if (B1 == -weff) fatal("Fatal: (B1 + weff) = 0 causing divided-by-zero.");
  if (std::fabs(1e-6 / (B1 + weff)) > 10) message("Warning: (B1 + weff) may be too small.");

  if (given(VTL) && VTL > 0) {
    if (w.LC < 0) w.LC = 0;
    const double t = leff / (w.XN * leff + w.LC);
    tconst = (1 - t) / (1 + t);
  }

  if (!given(CF))
    w.CF = 2 * w.EPSROX * 8.85418e-12 / 3.141592654 * std::log(1 + 4e-07 / toxe);
  cgdo = (cgdo + w.CF) * weffCV;
  cgso = (cgso + w.CF) * weffCV;
  cgbo = cgbo * leffCV * nf;
}

// The lower limit of the body bias, from k1 and K2 (never above VBM).
void bsim4v30::bodyBiasLimit(double K2, double VBM) {
  if (K2 < 0) {
    const double T0 = 0.5 * k1 / K2;
    vbsc = 0.9 * (phi - T0 * T0);
    if (vbsc > -3)
      vbsc = -3;
    else if (vbsc < -30)
      vbsc = -30;
  } else {
    vbsc = -30;
  }
  if (vbsc > VBM) vbsc = VBM;
}

// Doping (checks 129 to 133), body effect (checks 134, 135), flat band,
// threshold and its precomputed short-channel terms.
void bsim4v30::dopingAndThreshold(working& w) {
  const bool ndepGiven = given(NDEP), gamma1Given = given(GAMMA1);
  if (!ndepGiven && gamma1Given) {
    const double T0 = w.GAMMA1 * coxe;
    w.NDEP = 3.01248e22 * T0 * T0;
  } else if (ndepGiven && !gamma1Given) {
    w.GAMMA1 = 5.753e-12 * std::sqrt(w.NDEP) / coxe;
  } else if (!ndepGiven && !gamma1Given) {
    w.NDEP = 1e17;
    w.GAMMA1 = 5.753e-12 * std::sqrt(w.NDEP) / coxe;
  }
  if (w.NDEP <= 0) fatal("Fatal: NDEP = %e is not positive.", w.NDEP);
  if (w.NDEP <= 1e12)
    message("Warning: NDEP = %e may be too small.", w.NDEP);
  else if (w.NDEP >= 1e21)
    message("Warning: NDEP = %e may be too large.", w.NDEP);
  if (!given(GAMMA2)) w.GAMMA2 = 5.753e-12 * std::sqrt(NSUB) / coxe;

  const double Vtm0 = w.Vtm0, ni = w.ni, NDEPw = w.NDEP;
  phi = Vtm0 * std::log(NDEPw / ni) + PHIN + 0.4;
  sqrtPhi = std::sqrt(phi);
  Xdep0 = std::sqrt(2.07188e-10 / (1.60219e-19 * NDEPw * 1e6)) * sqrtPhi;
  litl = std::sqrt(3 * XJ * toxe);
  vbi = Vtm0 * std::log(NSD * NDEPw / (ni * ni));
  vfbsd = NGATE > 0 ? Vtm0 * std::log(NGATE / NSD) : 0;
  cdep0 = std::sqrt(1.6597727085999998e-29 * NDEPw * 1e6 / 2 / phi);
  ToxRatio = std::exp(NTOX * std::log(TOXREF / toxe)) / toxe / toxe;
  w.ToxRatioEdge = std::exp(NTOX * std::log(TOXREF / (toxe * POXEDGE))) / toxe / toxe / POXEDGE /
                 POXEDGE;
  mstar = 0.5 + std::atan(MINV) / 3.141592654;
  voffcbn = VOFF + VOFFL / leff;
  ldeb = std::sqrt(1.03594e-10 * Vtm0 / (1.60219e-19 * NDEPw * 1e6)) / 3;
  acde = ACDE * std::pow(NDEPw / 2e16, -0.25);
  if (capMod == 2) {
    if (acde < 0.1) message("Warning: ACDE = %e is too small.", acde);
    if (acde > 1.6) message("Warning: ACDE = %e is too large.", acde);
  }

  const bool k1Given = given(K1), k2Given = given(K2);
  if (k1Given || k2Given) {
    k1 = K1;
    if (!k1Given) {
      message("Warning: K1 should be specified with K2.");
      k1 = 0.53;
    }
    if (!k2Given) {
      message("Warning: K2 should be specified with K1.");
      w.K2 = -0.0186;
    }
  } else {
    if (!given(VBX)) w.VBX = phi - 0.00077348 * NDEPw * XT * XT;
    if (w.VBX > 0) w.VBX = -w.VBX;
    if (w.VBM > 0) w.VBM = -w.VBM;
    const double T0 = w.GAMMA1 - w.GAMMA2;
    const double T1 = std::sqrt(phi - w.VBX) - sqrtPhi;
    const double T2 = std::sqrt(phi * (phi - w.VBM)) - phi;
    w.K2 = T0 * T1 / (2 * T2 + w.VBM);
    k1 = w.GAMMA2 - 2 * w.K2 * std::sqrt(phi - w.VBM);
  }
  bodyBiasLimit(w.K2, w.VBM);
  if (!given(VFB))
    vfb = given(VTH0) ? TYPE * VTH0 - phi - k1 * sqrtPhi : -1.0;
  else
    vfb = VFB;
  vth0 = given(VTH0) ? VTH0 : TYPE * (vfb + phi + k1 * sqrtPhi);

  k1ox = k1 * toxe / w.TOXM;
  k2ox = w.K2 * toxe / w.TOXM;
  thresholdTerms();
  const double s1 = std::sqrt(1.03594e-10 / (8.85418e-12 * w.EPSROX) * toxe * Xdep0);
  theta0vb0 = theta(DSUB * leff / s1);
  thetaRout = PDIBL1 * theta(DROUT * leff / s1) + PDIBL2;
  const double tmp1 = vbi - phi, s2 = factor1 * std::sqrt(Xdep0);
  const double T6 = dvt0w * tmp1 * theta(DVT1W * weff * leff / s2);
  const double T7 = dvt0 * tmp1 * theta(DVT1 * leff / s2);
  const double T4 = toxe * phi / (weff + w0);
  const double T5 =
      k1ox * (std::sqrt(1 + lpe0 / leff) - 1) * sqrtPhi + (kt1 + kt1l / leff) * (TRatio - 1);
  const double tmp3 = TYPE * vth0 - T6 - T7 + k3 * T4 + T5;
  vfbzb = tmp3 - phi - k1 * sqrtPhi;
}

// The threshold-minus-flat-band terms, never negative.
void bsim4v30::thresholdTerms() {
  const double T3 = TYPE * vth0 - vfb - phi;
  vtfbphi1 = TYPE == 1 ? 2 * T3 : 2.5 * T3;
  vtfbphi2 = 4 * T3;
  if (vtfbphi1 < 0) vtfbphi1 = 0;
  if (vtfbphi2 < 0) vtfbphi2 = 0;
}

// The layout stress effect on mobility, velocity, threshold, K2 and eta0.
void bsim4v30::layoutStress(working& w) {
  const double Lf = L, Wt = w.Wdrn + w.WLOD;
  double T0 = std::pow(w.Ldrn, LLODKU0), T1 = std::pow(Wt, WLODKU0);
  const double ku0 = 1 + LKU0 / T0 + WKU0 / T1 + PKU0 / (T0 * T1);
  T0 = std::pow(w.Ldrn, LLODVTH);
  T1 = std::pow(Wt, WLODVTH);
  double kvth0 = 1 + LKVTH0 / T0 + WKVTH0 / T1 + PKVTH0 / (T0 * T1);
  kvth0 = std::sqrt(kvth0 * kvth0 + 1e-9);
  const double ku0temp = ku0 * (1 + TKU0 * (TRatio - 1)) + 1e-9;
  const double Inv_saref = 1 / (SAREF + 0.5 * Lf), Inv_sbref = 1 / (SBREF + 0.5 * Lf);
  const double rho_ref = KU0 / ku0temp * (Inv_saref + Inv_sbref);
  if (!w.stress) return;

  // every finger, a real count summing over i < nf
  double Inv_sa = 0, Inv_sb = 0;
  for (double i = 0; i < nf; i++) {
    Inv_sa += 1 / nf / (SA + 0.5 * Lf + i * (SD + Lf));
    Inv_sb += 1 / nf / (SB + 0.5 * Lf + i * (SD + Lf));
  }
  const double Inv_odeff = Inv_sa + Inv_sb;
  const double rho = KU0 / ku0temp * Inv_odeff;
  u0temp = u0temp * (1 + rho) / (1 + rho_ref);
  vsattemp = vsattemp * (1 + w.KVSAT * rho) / (1 + w.KVSAT * rho_ref);
  const double OD_offset = Inv_odeff - (Inv_saref + Inv_sbref);
  const double dvth0_lod = KVTH0 / kvth0 * OD_offset;
  const double dk2_lod = STK2 / std::pow(kvth0, LODK2) * OD_offset;
  const double deta0_lod = STETA0 / std::pow(kvth0, LODETA0) * OD_offset;
  vth0 = vth0 + dvth0_lod;
  vfb = (VFB == -99.0 && VTH0 == -99.0) ? -1.0 : vfb + TYPE * dvth0_lod;
  vfbzb = vfbzb + TYPE * dvth0_lod;
  thresholdTerms();
  w.K2 = w.K2 + dk2_lod;
  bodyBiasLimit(w.K2, w.VBM);
  k2ox = w.K2 * toxe / w.TOXM;
  eta0 = eta0 + deta0_lod;
}

// Body network, gate electrode (check 136), diffusion perimeters and areas,
// diffusion conductances (checks 137, 138) and gate tunnelling prefactors.
void bsim4v30::resistancesAndLayout(working& w) {
  if (rbodyMod == 1) {
    auto g = [&](double R) { return R < 0.001 ? 1000 : GBMIN + 1 / R; };
    grbdb = g(RBDB), grbpb = g(RBPB), grbps = g(RBPS), grbsb = g(RBSB), grbpd = g(RBPD);
  }
  const double R = RSHG * (XGW + weffCJ / 3 / NGCON) / (NGCON * nf * (w.Ldrn - XGL));
  noElectrode = !(R > 0);
  if (R > 0) {
    grgeltd = 1 / R;
  } else {
    grgeltd = 1000;
    if (rgateMod != 0) message("Warning: The gate conductance reset to 1.0e3 ohms.");
  }

  const double dmcg = DMCG - DMCGT, dmci = DMCI, dmdg = DMDG - DMCGT;
  Pseff = PS > 0 ? (w.PERMOD == 0 ? PS : PS - weffCJ * nf)
                 : functions.ps(nf, GEOMOD, MIN, weffCJ, dmcg, dmci, dmdg);
  Pdeff = PD > 0 ? (w.PERMOD == 0 ? PD : PD - weffCJ * nf)
                 : functions.pd(nf, GEOMOD, MIN, weffCJ, dmcg, dmci, dmdg);
  Aseff = AS > 0 ? AS : functions.as(nf, GEOMOD, MIN, weffCJ, dmcg, dmci, dmdg);
  Adeff = AD > 0 ? AD : functions.ad(nf, GEOMOD, MIN, weffCJ, dmcg, dmci, dmdg);

  auto resistance = [&](double NR, double sourceFlag) {
    if (given(NR)) return RSH * NR;
    if (RGEOMOD > 0)
      return functions.rtot(nf, GEOMOD, RGEOMOD, MIN, weffCJ, RSH, dmcg, dmci, dmdg, sourceFlag);
    return 0.0;
  };
  const double Rs = resistance(NRS, 1);
  if (Rs > 0) {
    sourceConductance = 1 / Rs;
  } else {
    sourceConductance = 1000;
    message("Warning: source conductance reset to 1.0e3 mho.");
  }
  const double Rd = resistance(NRD, 0);
  if (Rd > 0) {
    drainConductance = 1 / Rd;
  } else {
    drainConductance = 1000;
    message("Warning: drain conductance reset to 1.0e3 mho.");
  }

  const double A = TYPE == 1 ? 4.97232e-07 : 3.42537e-07;
  const double B = TYPE == 1 ? 745669000000.0 : 1166450000000.0;
  AechvbEdge = A * weff * w.dlcig * w.ToxRatioEdge;
  BechvbEdge = -B * toxe * POXEDGE;
  Aechvb = A * weff * leff * ToxRatio;
  Bechvb = -B * toxe;
}

// Saturation currents and the limits of the junction diode model, source then drain
// (checks 139, 140).
void bsim4v30::junctionLimits(working& w) {
  struct junction {
    double &Nvtm, &Isb, &XExpBV, &vjmFwd, &IVjmFwd, &slpFwd, &vjmRev, &IVjmRev, &slpRev;
    double n, area, perimeter, js, jsw, jswg, bv, xjbv, ijthFwd, ijthRev;
    const char* tooSmall;
  };
  const junction sides[] = {
      {Nvtms, Isbs, XExpBVS, vjsmFwd, IVjsmFwd, SslpFwd, vjsmRev, IVjsmRev, SslpRev, njs, Aseff,
       Pseff, jss_t, jsws_t, jswgs_t, bvs, xjbvs, w.IJTHSFWD, w.IJTHSREV,
       "Warning: ijthsrev too small and set to 10 times isbsat.\n"},
      {Nvtmd, Isbd, XExpBVD, vjdmFwd, IVjdmFwd, DslpFwd, vjdmRev, IVjdmRev, DslpRev, njd, Adeff,
       Pdeff, jsd_t, jswd_t, jswgd_t, bvd, xjbvd, w.IJTHDFWD, w.IJTHDREV,
       "Warning: ijthdrev too small and set to 10 times idbsat.\n"}};
  for (const junction& j : sides) {
    j.Nvtm = Vtm * j.n;
    if (!(j.area > 0) && !(j.perimeter > 0))
      j.Isb = 1e-14;
    else
      j.Isb = j.area * j.js + j.perimeter * j.jsw + weffCJ * nf * j.jswg;
    if (!(j.Isb > 0)) continue;
    auto breakdown = [&] {
      j.XExpBV = j.bv / j.Nvtm > 34 ? j.xjbv * 1.713908431e-15 : j.xjbv * std::exp(-j.bv / j.Nvtm);
    };
    if (dioMod == 0) {
      breakdown();
    } else if (dioMod == 1) {
      j.vjmFwd = functions.vjm(j.Nvtm, j.ijthFwd, j.Isb, 0);
      j.IVjmFwd = j.Isb * std::exp(j.vjmFwd / j.Nvtm);
    } else if (dioMod == 2) {
      breakdown();
      j.vjmFwd = functions.vjm(j.Nvtm, j.ijthFwd, j.Isb, j.XExpBV);
      const double E = std::exp(j.vjmFwd / j.Nvtm);
      j.IVjmFwd = j.Isb * (E - j.XExpBV / E + j.XExpBV - 1);
      j.slpFwd = j.Isb * (E + j.XExpBV / E) / j.Nvtm;
      double R = j.ijthRev / j.Isb;
      if (R < 1) {
        R = 10;
        message(j.tooSmall);
      }
      j.vjmRev = -j.bv - j.Nvtm * std::log((R - 1) / j.xjbv);
      const double T1 = j.xjbv * std::exp(-(j.bv + j.vjmRev) / j.Nvtm);
      j.IVjmRev = j.Isb * (1 + T1);
      j.slpRev = -j.Isb * T1 / j.Nvtm;
    }
  }
}

// The parameters that leave a junction or intrinsic charge without a value at every bias, or
// the inner gate without a DC path.
bool bsim4v30::refuseUnworkable(const working&) {
  struct grading {
    const char* name;
    double M, c;
  };
  const double gateEdge = weffCJ * nf;
  const grading gradings[] = {{"MJS", MJS, cjs_t * Aseff},     {"MJD", MJD, cjd_t * Adeff},
                              {"MJSWS", MJSWS, cjsws_t * Pseff}, {"MJSWD", MJSWD, cjswd_t * Pdeff},
                              {"MJSWGS", MJSWGS, cjswgs_t * gateEdge},
                              {"MJSWGD", MJSWGD, cjswgd_t * gateEdge}};
  for (const grading& g : gradings)
    if (g.M == 1 && g.c > 0) {
      cannotWork("%s = 1 with a positive junction capacitance: the reverse-biased junction "
                 "charge has no value",
                 g.name);
      return false;
    }
  if (XPART >= 0 && NOFF == 0 && (capMod == 1 || capMod == 2)) {
    cannotWork("NOFF = 0 with CAPMOD %g: the intrinsic charges have no value", capMod);
    return false;
  }
  if (XPART >= 0 && MOIN == 0 && capMod == 2) {
    cannotWork("MOIN = 0 with CAPMOD 2: the intrinsic charges have no value");
    return false;
  }
  // XRCRG1 = 0 makes gcrg 0 at every bias: the intrinsic gate resistance is infinite, and
  // gatep, tied only by its charges, has no DC voltage. A transient's own steps hold it by
  // those charges.
  if (rgateMod != 0 && rgateMod != 1 && XRCRG1 == 0 && !transientSetup) {
    cannotWork("XRCRG1 = 0 with RGATEMOD %g: the intrinsic gate resistance is infinite and "
               "leaves the inner gate without a DC path",
               rgateMod);
    return false;
  }
  return true;
}

} // namespace tevo
