// The BSIM4v3.0 preparation: polarity, modes, defaults of the parameters not given, oxide and
// temperature values, junctions at temperature, effective dimensions, temperature dependence,
// doping, body effect and threshold, layout stress, body, gate and diffusion resistances,
// diffusion layout, tunnelling prefactors and junction diode limits, with the parameter checks at
// their places (conventions in bsim4v30.h). The check numbers of the comments are the model's own
// list, in the order in which the preparation performs them.
#include <cmath>

#include "data/logging.h"
#include "models/bsim4/bsim4v30.h"
#include "models/frame/setupmath.h"
#include "util/terminate.h"

namespace tevo {

namespace {

// -99 marks a parameter as not given; anything else, -99.0000001 included, is given.
bool given(double x) { return x != -99.0; }

// The short-channel exponential of the threshold and output-resistance terms, of the exponent
// T0 (a coefficient times leff over a length scale).
double theta(double T0) {
  if (T0 < 34) {
    const double T1 = setupmath::exp(T0), T2 = T1 - 1;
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
  if (reused) return;
  ownCard();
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
  own->lpeVth = own->k1ox * (std::sqrt(1 + own->lpe0 / own->leff) - 1) * own->sqrtPhi;
  own->kt1Leff = own->kt1 + own->kt1l / own->leff;
  own->TempRatio = own->T / own->Tnom - 1;
  own->toxPhiW = own->toxe * own->phi / (own->weff + own->w0);
  own->lpe_vb = std::sqrt(1 + own->lpeb / own->leff);
  own->dvt1Leff = own->dvt1 * own->leff;
  own->dvt1wWeffLeff = own->dvt1w * own->weff * own->leff;
  own->vbiPhi = own->vbi - own->phi;
  own->k1SqrtPhi = own->k1 * own->sqrtPhi;
  own->k1oxLpe = 0.5 * own->k1ox * own->lpe_vb;
  own->k3bToxPhiW = own->k3b * own->toxPhiW;
  own->b0Weff = own->b0 / (own->weff + own->b1);
  own->coxeCdep0 = own->coxe / own->cdep0;
  own->fproutSqrtLeff = own->fprout * std::sqrt(own->leff);
  own->centroidScale = 1 / (2.0e8 * own->toxp);
  own->pscbe1Litl = own->pscbe1 * own->litl;
  own->pditslLeff = 1 + own->pditsl * own->leff;
  own->isubScale = (own->alpha0 + own->alpha1 * own->leff) / own->leff;
  own->flickerDenominator = own->cox * own->leff * own->leff;
  own->sourceJunction = {own->Nvtms,   own->Isbs,     own->XExpBVS,  own->xjbvs,
                         own->bvs,     own->vjsmFwd,  own->IVjsmFwd, own->SslpFwd,
                         own->vjsmRev, own->IVjsmRev, own->SslpRev};
  own->drainJunction = {own->Nvtmd,   own->Isbd,     own->XExpBVD,  own->xjbvd,
                        own->bvd,     own->vjdmFwd,  own->IVjdmFwd, own->DslpFwd,
                        own->vjdmRev, own->IVjdmRev, own->DslpRev};
  const double gateEdge = own->weffCJ * own->nf;
  own->sourceDepletion = {
      {own->cjs_t * own->Aseff, own->cjsws_t * own->Pseff, own->cjswgs_t * gateEdge},
      {own->PhiBS, own->PhiBSWS, own->PhiBSWGS},
      {own->mjs, own->mjsws, own->mjswgs}};
  own->drainDepletion = {
      {own->cjd_t * own->Adeff, own->cjswd_t * own->Pdeff, own->cjswgd_t * gateEdge},
      {own->PhiBD, own->PhiBSWD, own->PhiBSWGD},
      {own->mjd, own->mjswd, own->mjswgd}};
}

// Working values and copies, polarity, mode selectors (checks 1 to 9), TOXREF
// (check 10), oxide thicknesses (checks 11 to 15) and EPSROX (check 16).
bool bsim4v30::modesAndOxide(working& w) {
  w.EPSROX = own->EPSROX, w.TOXM = own->TOXM, w.XN = own->XN, w.WLOD = own->WLOD,
  w.KVSAT = own->KVSAT;
  w.PBS = own->PBS, w.PBSWS = own->PBSWS, w.PBSWGS = own->PBSWGS, w.PBD = own->PBD,
  w.PBSWD = own->PBSWD;
  w.PBSWGD = own->PBSWGD;
  w.IJTHDFWD = own->IJTHDFWD, w.IJTHSFWD = own->IJTHSFWD, w.IJTHDREV = own->IJTHDREV,
  w.IJTHSREV = own->IJTHSREV;
  w.U0 = own->U0, w.UC1 = own->UC1, w.NDEP = own->NDEP, w.GAMMA1 = own->GAMMA1,
  w.GAMMA2 = own->GAMMA2, w.K2 = own->K2;
  w.VBX = own->VBX, w.VBM = own->VBM, w.CF = own->CF, w.LC = own->LC;
  own->gmin = own->GMIN, own->k3 = own->K3, own->k3b = own->K3B, own->w0 = own->W0,
  own->xj = own->XJ, own->ngate = own->NGATE, own->dvt0 = own->DVT0, own->dvt0w = own->DVT0W;
  own->dvt1 = own->DVT1, own->dvt1w = own->DVT1W, own->dvt2 = own->DVT2, own->dvt2w = own->DVT2W,
  own->dvtp0 = own->DVTP0, own->dvtp1 = own->DVTP1;
  own->lpe0 = own->LPE0, own->lpeb = own->LPEB, own->kt1 = own->KT1, own->kt1l = own->KT1L,
  own->kt2 = own->KT2, own->etab = own->ETAB, own->cit = own->CIT;
  own->nfactor = own->NFACTOR, own->cdsc = own->CDSC, own->cdscb = own->CDSCB,
  own->cdscd = own->CDSCD, own->dwg = own->DWG, own->dwb = own->DWB;
  own->prwb = own->PRWB, own->a0 = own->A0, own->ags = own->AGS, own->b0 = own->B0,
  own->b1 = own->B1, own->keta = own->KETA, own->delta = own->DELTA;
  own->lambda = own->LAMBDA, own->fprout = own->FPROUT, own->pvag = own->PVAG,
  own->pclm = own->PCLM, own->pdiblb = own->PDIBLB, own->pdits = own->PDITS;
  own->pditsl = own->PDITSL, own->pditsd = own->PDITSD, own->pscbe1 = own->PSCBE1,
  own->pscbe2 = own->PSCBE2, own->alpha0 = own->ALPHA0;
  own->alpha1 = own->ALPHA1, own->beta0 = own->BETA0, own->vtl = own->VTL,
  own->xrcrg1 = own->XRCRG1, own->xrcrg2 = own->XRCRG2, own->agidl = own->AGIDL;
  own->bgidl = own->BGIDL, own->cgidl = own->CGIDL, own->egidl = own->EGIDL,
  own->aigbacc = own->AIGBACC, own->bigbacc = own->BIGBACC;
  own->cigbacc = own->CIGBACC, own->nigbacc = own->NIGBACC, own->aigbinv = own->AIGBINV,
  own->bigbinv = own->BIGBINV;
  own->cigbinv = own->CIGBINV, own->nigbinv = own->NIGBINV, own->eigbinv = own->EIGBINV,
  own->nigc = own->NIGC, own->pigcd = own->PIGCD;
  own->njs = own->NJS, own->njd = own->NJD, own->cgdl = own->CGDL, own->cgsl = own->CGSL,
  own->xpart = own->XPART, own->vfbcv = own->VFBCV, own->noff = own->NOFF;
  own->voffcv = own->VOFFCV, own->moin = own->MOIN, own->mjs = own->MJS, own->mjd = own->MJD,
  own->mjsws = own->MJSWS, own->mjswd = own->MJSWD;
  own->mjswgs = own->MJSWGS, own->mjswgd = own->MJSWGD;
  own->a1 = own->A1, own->a2 = own->A2, own->prwg = own->PRWG, own->ub = own->UB,
  own->eta0 = own->ETA0, own->ckappas = own->CKAPPAS, own->ckappad = own->CKAPPAD;
  own->TYPE = channel;
  own->T = own->TEMP + 273.15;
  if (!(own->TEMP > -273.15)) {
    cannotWork("TEMP = %g is not above -273.15: the device has no temperature", own->TEMP);
    return false;
  }

  // only these three take -99 as "not given"; the others test their legal values alone
  own->mobMod = own->MOBMOD == -99.0 ? 0 : own->MOBMOD;
  if (own->MOBMOD != -99.0 && own->MOBMOD != 0 && own->MOBMOD != 1 && own->MOBMOD != 2) {
    own->mobMod = 0;
    message("Warning: MOBMOD has been set to its default value: 0.");
  }
  own->rdsMod = own->RDSMOD == -99.0 ? 0 : own->RDSMOD;
  if (own->RDSMOD != -99.0 && own->RDSMOD != 0 && own->RDSMOD != 1) {
    own->rdsMod = 0;
    message("Warning: RDSMOD has been set to its default value: 0.");
  }
  w.TEMPMOD = own->TEMPMOD == -99.0 ? 0 : own->TEMPMOD;
  if (own->TEMPMOD != -99.0 && own->TEMPMOD != 0 && own->TEMPMOD != 1) {
    w.TEMPMOD = 0;
    message("Warning: TEMPMOD has been set to its default value: 0.");
  }
  own->dioMod = own->DIOMOD;
  if (own->DIOMOD != 0 && own->DIOMOD != 1 && own->DIOMOD != 2) {
    own->dioMod = 1;
    message("Warning: DIOMOD has been set to its default value: 1.");
  }
  own->capMod = own->CAPMOD;
  if (own->CAPMOD != 0 && own->CAPMOD != 1 && own->CAPMOD != 2) {
    own->capMod = 2;
    message("Warning: CAPMOD has been set to its default value: 2.");
  }
  w.PERMOD = own->PERMOD;
  if (own->PERMOD != 0 && own->PERMOD != 1) {
    w.PERMOD = 1;
    message("Warning: PERMOD has been set to its default value: 1.");
  }
  own->igcMod = own->IGCMOD;
  if (own->IGCMOD != 0 && own->IGCMOD != 1) {
    own->igcMod = 0;
    message("Warning: IGCMOD has been set to its default value: 0.");
  }
  own->igbMod = own->IGBMOD;
  if (own->IGBMOD != 0 && own->IGBMOD != 1) {
    own->igbMod = 0;
    message("Warning: IGBMOD has been set to its default value: 0.");
  }
  own->rbodyMod = own->RBODYMOD;
  if (own->RBODYMOD != 0 && own->RBODYMOD != 1) {
    own->rbodyMod = 0;
    message("Warning: RBODYMOD has been set to its default value: 0.");
  }
  own->rgateMod = own->RGATEMOD;

  if (own->TOXREF <= 0) fatal("Fatal: TOXREF = %e is not positive.", own->TOXREF);

  const bool toxeGiven = given(own->TOXE), toxpGiven = given(own->TOXP);
  own->toxe = own->TOXE, own->toxp = own->TOXP;
  if (toxeGiven && toxpGiven && own->DTOX != 0 && own->TOXE != own->TOXP + own->DTOX)
    message("Warning: TOXE, TOXP and DTOX all given and TOXE != TOXP + DTOX. DTOX ignored.");
  else if (toxeGiven && !toxpGiven)
    own->toxp = own->TOXE - own->DTOX;
  else if (!toxeGiven && toxpGiven)
    own->toxe = own->TOXP + own->DTOX;
  else if (!toxeGiven && !toxpGiven)
    own->toxe = 3e-9, own->toxp = own->toxe;

  own->cox = 3.45311e-11 / own->toxe;
  if (own->toxe < 1e-10)
    message("Warning: TOXE = %e is less than 1A. Recommended TOXE >= 5A", own->toxe);
  if (own->toxp < 1e-10)
    message("Warning: TOXP = %e is less than 1A. Recommended TOXP >= 5A", own->toxp);
  if (!given(own->TOXM)) w.TOXM = own->toxe;
  if (w.TOXM <= 0) fatal("Fatal: TOXM = %e is not positive.", w.TOXM);
  if (w.TOXM < 1e-10)
    message("Warning: TOXM = %e is less than 1A. Recommended TOXM >= 5A", w.TOXM);

  if (own->EPSROX <= 0) {
    message("Warning: EPSROX is not positive. Default value taken.");
    w.EPSROX = 3.9;
  }
  return true;
}

// Tnom (check 17) and checks 18 to 44; the effective dimensions are formed before
// check 37, which needs them.
bool bsim4v30::temperaturesAndGeometryChecks(working& w) {
  if (own->TNOM < -273.15) {
    own->Tnom = 300.15;
    message("Warning: TNOM is not physically possible. Default value taken.");
  } else {
    own->Tnom = own->TNOM + 273.15;
  }
  if (own->Tnom == 0) {
    cannotWork(
        "TNOM = %g: the nominal temperature is 0 K, which the temperature scaling "
        "divides by",
        own->TNOM);
    return false;
  }
  if (own->L <= 0) fatal("FATAL : L is not positive.");
  if (own->W <= 0) fatal("FATAL : W is not positive.");
  own->nf = own->NF;
  if (own->NF < 1) {
    message("Warning : NF must be at least equal to 1.Default value taken");
    own->nf = 1;
  }
  if (own->PHIN < -0.4) fatal("Fatal: phin = %e is less than -0.4.", own->PHIN);
  if (own->NSUB <= 0) fatal("Fatal: NSUB = %e is not positive.", own->NSUB);
  if (own->NSUB <= 1e14)
    message("Warning: NSUB = %e may be too small.", own->NSUB);
  else if (own->NSUB >= 1e21)
    message("Warning: NSUB = %e may be too large.", own->NSUB);
  if (own->XJ <= 0) fatal("Fatal: XJ = %e is not positive.", own->XJ);
  if (own->NGATE < 0) fatal("Fatal: NGATE = %e is not positive.", own->NGATE);
  if (own->NGATE > 1e25) fatal("Fatal: NGATE = %e is too high.", own->NGATE);
  if (own->NGATE > 0 && own->NGATE <= 1e18)
    message("Warning: NGATE = %e is less than 1.E18cm^-3.", own->NGATE);
  if (own->POXEDGE <= 0) fatal("Fatal: POXEDGE = %e is non-positive.", own->POXEDGE);
  if (own->DSUB < 0) fatal("Fatal: DSUB = %e is negative.", own->DSUB);
  if (own->DROUT < 0) fatal("Fatal: DROUT = %e is negative.", own->DROUT);
  if (own->PDIBL1 < 0) message("Warning: PDIBL1 = %e is negative.", own->PDIBL1);
  if (own->PDIBL2 < 0) message("Warning: PDIBL2 = %e is negative.", own->PDIBL2);
  if (own->DVT1W < 0) fatal("Fatal: DVT1W = %e is negative.", own->DVT1W);
  if (own->DVT1 < 0) fatal("Fatal: DVT1 = %e is negative.", own->DVT1);
  if (own->DVT0 < 0) message("Warning: DVT0 = %e is negative.", own->DVT0);

  // the effective dimensions (their checks run in their own step)
  w.Ldrn = own->L + own->XL;
  w.Wdrn = own->W / own->nf + own->XW;
  double T0 = setupmath::pow(w.Ldrn, own->LLN), T1 = setupmath::pow(w.Wdrn, own->LWN);
  w.dl = own->LINT + own->LL / T0 + own->LW / T1 + own->LWL / (T0 * T1);
  const double Tc = own->LLC / T0 + own->LWC / T1 + own->LWLC / (T0 * T1);
  w.dlc = own->DLC + Tc;
  w.dlcig = own->DLCIG + Tc;
  const double T2 = setupmath::pow(w.Ldrn, own->WLN), T3 = setupmath::pow(w.Wdrn, own->WWN);
  w.dw = own->WINT + own->WL / T2 + own->WW / T3 + own->WWL / (T2 * T3);
  w.dwj = own->DWJ + own->WLC / T2 + own->WWC / T3 + own->WWLC / (T2 * T3);
  own->leff = w.Ldrn - 2 * w.dl;
  own->weff = w.Wdrn - 2 * w.dw;

  if (own->LPE0 < -own->leff) fatal("Fatal: LPE0 = %e is less than -leff.", own->LPE0);
  if (own->W0 == -own->weff) fatal("Fatal: (W0 + Weff) = 0 causing divided-by-zero.");
  if (std::fabs(1e-6 / (own->W0 + own->weff)) > 10)
    message("Warning: (W0 + Weff) may be too small.");
  if (own->ETA0 < 0) message("Warning: ETA0 = %e is negative.", own->ETA0);
  if (own->LPEB < -own->leff) fatal("Fatal: LPEB = %e is less than -leff.", own->LPEB);
  if (own->NFACTOR < 0) message("Warning: NFACTOR = %e is negative.", own->NFACTOR);
  if (own->CDSC < 0) message("Warning: CDSC = %e is negative.", own->CDSC);
  if (own->CDSCD < 0) message("Warning: CDSCD = %e is negative.", own->CDSCD);
  return true;
}

// Mobility defaults and checks 45 to 70.
void bsim4v30::channelChecks(working& w) {
  if (!given(own->U0)) w.U0 = own->TYPE == 1 ? 0.067 : 0.025;
  own->ua = given(own->UA) ? own->UA : own->mobMod == 2 ? 1e-15 : 1e-9;
  own->uc = given(own->UC) ? own->UC : own->mobMod == 1 ? -0.0465 : -4.65e-11;
  if (!given(own->UC1)) w.UC1 = own->mobMod == 1 ? -0.056 : -5.6e-11;
  own->eu = given(own->EU) ? own->EU : own->TYPE == 1 ? 1.67 : 1.0;

  if (own->PRWG < 0) {
    message("Warning: PRWG = %e is negative. Set to zero.", own->PRWG);
    own->prwg = 0;
  }
  if (own->A2 < 0.01) {
    message("Warning: A2 = %e is too small. Set to 0.01.", own->A2);
    own->a2 = 0.01;
  } else if (own->A2 > 1) {
    message("Warning: A2 = %e is larger than 1. A2 is set to 1 and A1 is set to 0.", own->A2);
    own->a2 = 1;
    own->a1 = 0;
  }
  if (own->DELTA < 0) fatal("Fatal: DELTA = %e is less than zero.", own->DELTA);
  if (given(own->LAMBDA) && own->LAMBDA > 1e-9)
    message("Warning: LAMBDA = %e may be too large.", own->LAMBDA);
  if (own->FPROUT < 0) fatal("Fatal: FPROUT = %e is negative.", own->FPROUT);
  if (own->PCLM <= 0) fatal("Fatal: PCLM = %e is not positive.", own->PCLM);
  if (own->PDITS < 0) fatal("Fatal: PDITS = %e is negative.", own->PDITS);
  if (own->PDITSL < 0) fatal("Fatal: PDITSL = %e is negative.", own->PDITSL);
  if (own->PSCBE2 <= 0) message("Warning: PSCBE2 = %e is not positive.", own->PSCBE2);
  if (given(own->VTL) && own->VTL > 0 && own->VTL < 6e4)
    message("Warning: Thermal velocity VTL = %e may be too small.", own->VTL);
  if (own->XN < 3) {
    message("Warning: back scattering coeff XN = %e is too small. Reset to 3.0", own->XN);
    w.XN = 3;
  }
  if (own->RGATEMOD == 1 && own->RSHG <= 0)
    message("Warning: RSHG should be positive for RGATEMOD = 1.");
  if (own->RGATEMOD == 2 && own->RSHG <= 0) message("Warning: RSHG <= 0.0 for rgateMod = 2.");
  if (own->RGATEMOD == 2 && own->RSHG > 0 && own->XRCRG1 <= 0)
    message("Warning: XRCRG1 <= 0.0 for rgateMod = 2.");
  if (own->RGATEMOD == 3 && own->RSHG <= 0)
    message("Warning: RSHG should be positive for RGATEMOD = 3.");
  if (own->RGATEMOD == 3 && own->RSHG > 0 && own->XRCRG1 <= 0)
    message("Warning: XRCRG1 should be positive for RGATEMOD = 3.");
  if (own->NGCON < 1) fatal("Fatal: The parameter NGCON cannot be smaller than one.");
  if (own->XGL >= own->L + own->XL)
    fatal("Fatal: The parameter XGL must be smaller than Ldrawn+XL.");

  w.stress = own->SA > 0 && own->SB > 0 && (own->nf == 1 || (own->nf > 1 && own->SD > 0));
  if (w.stress) {
    if (own->SAREF <= 0) fatal("Fatal: SAREF = %e is not positive.", own->SAREF);
    if (own->SBREF <= 0) fatal("Fatal: SBREF = %e is not positive.", own->SBREF);
    if (own->WLOD < 0) {
      message("Warning: WLOD = %e is less than 0.", own->WLOD);
      w.WLOD = 0;
    }
    if (own->KVSAT < -1) {
      message("Warning: KVSAT = %e is is too small; Reset to -1.0.", own->KVSAT);
      w.KVSAT = -1;
    }
    if (own->KVSAT > 1) {
      message("Warning: KVSAT = %e is too big; Reset to 1.0.", own->KVSAT);
      w.KVSAT = 1;
    }
    if (own->LODK2 <= 0) message("Warning: LODK2 = %e is not positive.", own->LODK2);
    if (own->LODETA0 <= 0) message("Warning: LODETA0 = %e ih not positive.", own->LODETA0);
  }
}

// Tunnelling defaults and checks 71 to 96.
void bsim4v30::junctionChecks(working& w) {
  const bool n = own->TYPE == 1;
  own->aigc = given(own->AIGC) ? own->AIGC : n ? 0.43 : 0.31;
  own->bigc = given(own->BIGC) ? own->BIGC : n ? 0.054 : 0.024;
  own->cigc = given(own->CIGC) ? own->CIGC : n ? 0.075 : 0.03;
  own->aigsd = given(own->AIGSD) ? own->AIGSD : n ? 0.43 : 0.31;
  own->bigsd = given(own->BIGSD) ? own->BIGSD : n ? 0.054 : 0.024;
  own->cigsd = given(own->CIGSD) ? own->CIGSD : n ? 0.075 : 0.03;

  if (own->NIGBINV <= 0) fatal("Fatal: NIGBINV = %e is non-positive.", own->NIGBINV);
  if (own->NIGBACC <= 0) fatal("Fatal: NIGBACC = %e is non-positive.", own->NIGBACC);
  if (own->NIGC <= 0) fatal("Fatal: NIGC = %e is non-positive.", own->NIGC);
  if (own->PIGCD <= 0) fatal("Fatal: PIGCD = %e is non-positive.", own->PIGCD);
  struct potential {
    double given;
    double& working;
    const char* text;
  };
  const potential potentials[] = {
      {own->PBS, w.PBS, "Given PBS is less than 0.1. PBS is set to 0.1."},
      {own->PBSWS, w.PBSWS, "Given PBSWS is less than 0.1. PBSWS is set to 0.1."},
      {own->PBSWGS, w.PBSWGS, "Given PBSWGS is less than 0.1. PBSWGS is set to 0.1."},
      {own->PBD, w.PBD, "Given PBD is less than 0.1. PBD is set to 0.1."},
      {own->PBSWD, w.PBSWD, "Given PBSWD is less than 0.1. PBSWD is set to 0.1."},
      {own->PBSWGD, w.PBSWGD, "Given PBSWGD is less than 0.1. PBSWGD is set to 0.1."}};
  for (const potential& p : potentials)
    if (p.given < 0.1) {
      message(p.text);
      p.working = 0.1;
    }
  if (own->IJTHDFWD <= 0) w.IJTHDFWD = 0.1;
  if (own->IJTHSFWD <= 0) w.IJTHSFWD = 0.1;
  if (own->IJTHDREV <= 0) {
    w.IJTHDREV = 0.1;
    message("IJTHDREV reset to %e.", w.IJTHDREV);
  }
  if (own->IJTHSREV <= 0) {
    w.IJTHSREV = 0.1;
    message("IJTHSREV reset to %e.", w.IJTHSREV);
  }
  own->xjbvd = own->XJBVD, own->bvd = own->BVD, own->xjbvs = own->XJBVS, own->bvs = own->BVS;
  if ((own->XJBVD <= 0 && own->dioMod == 2) || (own->XJBVD < 0 && own->dioMod == 0)) {
    own->xjbvd = 1;
    message("XJBVD reset to %e.", own->xjbvd);
  }
  if (own->BVD <= 0) {
    own->bvd = 10;
    message("BVD reset to %e.\n", own->bvd);
  }
  if ((own->XJBVS <= 0 && own->dioMod == 2) || (own->XJBVS < 0 && own->dioMod == 0)) {
    own->xjbvs = 1;
    message("XJBVS reset to %e.\n", own->xjbvs);
  }
  if (own->BVS <= 0) {
    own->bvs = 10;
    message("BVS reset to %g.\n", own->bvs);
  }
  if (own->GBMIN < 1e-20) message("Warning: GBMIN = %e is too small.", own->GBMIN);
  if (own->CLC < 0) fatal("Fatal: CLC = %e is negative.", own->CLC);
  if (own->NOFF < 0.1) message("Warning: NOFF = %e is too small.", own->NOFF);
  if (own->VOFFCV < -0.5) message("Warning: VOFFCV = %e is too small.", own->VOFFCV);
  if (own->MOIN < 5) message("Warning: MOIN = %e is too small.", own->MOIN);
  if (own->MOIN > 25) message("Warning: MOIN = %e is too large.", own->MOIN);
  if (own->CKAPPAS < 0.02) {
    message("Warning: CKAPPAS = %e is too small.", own->CKAPPAS);
    own->ckappas = 0.02;
  }
  if (own->CKAPPAD < 0.02) {
    message("Warning: CKAPPAD = %e is too small.", own->CKAPPAD);
    own->ckappad = 0.02;
  }
}

// Oxide capacitances and overlap defaults, temperatures and silicon values,
// saturation current densities, junction capacitances and potentials (checks 97 to 108).
bool bsim4v30::junctionsAtTemperature(working& w) {
  own->coxe = 8.85418e-12 * w.EPSROX / own->toxe;
  own->coxp = 8.85418e-12 * w.EPSROX / own->toxp;
  own->cgdo = given(own->CGDO) ? own->CGDO
              : own->DLC > 0   ? own->DLC * own->coxe - own->cgdl
                               : 0.6 * own->XJ * own->coxe;
  own->cgso = given(own->CGSO) ? own->CGSO
              : own->DLC > 0   ? own->DLC * own->coxe - own->cgsl
                               : 0.6 * own->XJ * own->coxe;
  own->cgbo = given(own->CGBO) ? own->CGBO : 2 * own->DWC * own->coxe;

  own->TRatio = own->T / own->Tnom;
  own->factor1 = std::sqrt(1.03594e-10 / (w.EPSROX * 8.85418e-12) * own->toxe);
  w.Vtm0 = own->Tnom * 8.617087e-05;
  w.Eg0 = 1.16 - 0.000702 * own->Tnom * own->Tnom / (own->Tnom + 1108);
  w.ni = 1.45e10 * (own->Tnom / 300.15) * std::sqrt(own->Tnom / 300.15) *
         setupmath::exp(21.5565981 - w.Eg0 / (2 * w.Vtm0));
  own->Vtm = own->T * 8.617087e-05;
  w.Eg = 1.16 - 0.000702 * own->T * own->T / (own->T + 1108);

  if (own->NJS == 0 || own->NJD == 0) {
    cannotWork("%s = 0: the junction emission coefficient divides the junction voltages",
               own->NJS == 0 ? "NJS" : "NJD");
    return false;
  }
  if (own->T != own->Tnom) {
    const double T0 = w.Eg0 / w.Vtm0 - w.Eg / own->Vtm, T1 = setupmath::log(own->T / own->Tnom);
    double T3 = setupmath::exp((T0 + own->XTIS * T1) / own->njs);
    own->jss_t = own->JSS * T3, own->jsws_t = own->JSWS * T3, own->jswgs_t = own->JSWGS * T3;
    T3 = setupmath::exp((T0 + own->XTID * T1) / own->njd);
    own->jsd_t = own->JSD * T3, own->jswd_t = own->JSWD * T3, own->jswgd_t = own->JSWGD * T3;
  } else {
    own->jss_t = own->JSS, own->jsws_t = own->JSWS, own->jswgs_t = own->JSWGS;
    own->jsd_t = own->JSD, own->jswd_t = own->JSWD, own->jswgd_t = own->JSWGD;
  }
  for (double* j :
       {&own->jss_t, &own->jsws_t, &own->jswgs_t, &own->jsd_t, &own->jswd_t, &own->jswgd_t})
    if (*j < 0) *j = 0;

  // a coefficient that takes a capacitance below zero clamps it; one that is not positive at
  // all keeps the cleared 0
  w.delTemp = own->T - own->Tnom;
  const double delTemp = w.delTemp;
  struct capacitance {
    double tc, c;
    double& atT;
    const char* text;
  };
  const capacitance capacitances[] = {
      {own->TCJ, own->CJS, own->cjs_t,
       "Temperature effect has caused CJS to be negative. CJS is clamped to zero."},
      {own->TCJ, own->CJD, own->cjd_t,
       "Temperature effect has caused CJD to be negative. CJD is clamped to zero.\n"},
      {own->TCJSW, own->CJSWS, own->cjsws_t,
       "Temperature effect has caused CJSWS to be negative. CJSWS is clamped to zero."},
      {own->TCJSW, own->CJSWD, own->cjswd_t,
       "Temperature effect has caused CJSWD to be negative. CJSWD is clamped to zero."},
      {own->TCJSWG, own->CJSWGS, own->cjswgs_t,
       "Temperature effect has caused CJSWGS to be negative. CJSWGS is clamped to zero."},
      {own->TCJSWG, own->CJSWGD, own->cjswgd_t,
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
  own->PhiBS = w.PBS - own->TPB * delTemp;
  if (own->PhiBS < 0.01) {
    own->PhiBS = 0.01;
    message("Temperature effect has caused PBS to be less than 0.01. PBS is clamped to 0.01.");
  }
  own->PhiBD = w.PBD - own->TPB * delTemp;
  if (own->PhiBD < 0.01) {
    own->PhiBD = 0.01;
    message("Temperature effect has caused PBD to be less than 0.01. PBD is clamped to 0.01.");
  }
  own->PhiBSWS = w.PBSWS - own->TPBSW * delTemp;
  if (own->PhiBSWS <= 0.01) {
    own->PhiBSWS = 0.01;
    message("Temperature effect has caused PBSWS to be less than 0.01. PBSWS is clamped to "
            "0.01.");
  }
  own->PhiBSWD = w.PBSWD - own->TPBSW * delTemp;
  if (own->PhiBSWD <= 0.01) {
    own->PhiBSWD = 0.01;
    message("Temperature effect has caused PBSWD to be less than 0.01. PBSWD is clamped to "
            "0.01.");
  }
  own->PhiBSWGS = w.PBSWGS - own->TPBSWG * delTemp;
  if (own->PhiBSWGS <= 0.01) {
    own->PhiBSWGS = 0.01;
    message("Temperature effect has caused PBSWGS to be less than 0.01. PBSWGS is clamped to "
            "0.01.");
  }
  own->PhiBSWGD = w.PBSWGD - own->TPBSWG * delTemp;
  if (own->PhiBSWGD <= 0.01) {
    own->PhiBSWGD = 0.01;
    message("Temperature effect has caused PBSWGD to be less than 0.01. PBSWGD is clamped to "
            "0.01.");
  }
  return true;
}

// The checks of the effective dimensions (109 to 115); a length or width that is not
// positive has no channel at all and is refused.
bool bsim4v30::effectiveDimensions(working& w) {
  own->leffCV = w.Ldrn - 2 * w.dlc;
  if (!(own->leffCV > 0)) fatal("Fatal: Effective channel length for C-V <= 0");
  own->weffCV = w.Wdrn - 2 * own->DWC;
  if (!(own->weffCV > 0)) fatal("Fatal: Effective channel width for C-V <= 0");
  if (own->leff <= 1e-9)
    message("Warning: leff = %e <= 1.0e-9. Recommended leff >= 1e-8.", own->leff);
  if (own->weff <= 1e-9)
    message("Warning: weff = %e <= 1.0e-9. Recommended weff >= 1e-7.", own->weff);
  if (own->leffCV <= 1e-9)
    message("warning: leff for CV = %e <= 1.0e-9. recommended leffcv >=1e-8 ", own->leffCV);
  if (own->weffCV <= 1e-9)
    message("warning: weff for CV = %e <= 1.0e-9. recommended weffcv >= 1e-7 ", own->weffCV);
  own->weffCJ = w.Wdrn - 2 * w.dwj;
  if (!(own->weffCJ > 0)) fatal("Fatal: Effective channel width for S/D junctions <= 0.");
  if (!(own->leff > 0) || !(own->weff > 0)) {
    cannotWork(
        "the effective channel %s = %g is not positive (L, XL, LINT, LL, LW, LWL; W, NF, "
        "XW, WINT, WL, WW, WWL)",
        !(own->leff > 0) ? "length leff" : "width weff", !(own->leff > 0) ? own->leff : own->weff);
    return false;
  }
  own->abulkCVfactor = 1 + setupmath::pow(own->CLC / own->leffCV, own->CLE);
  return true;
}

// Temperature dependence of mobility, velocity and resistances (checks 116 to
// 126), B1 (checks 127, 128), the thermal-velocity factor and the overlap capacitances.
void bsim4v30::temperatureDependence(working& w) {
  const double T0 = own->TRatio - 1, delTemp = w.delTemp;
  const double PowWeffWr = setupmath::pow(1e6 * own->weffCJ, own->WR) * own->nf;
  double T1 = 0, T2 = 0, T3 = 0, T4 = 0;
  if (w.TEMPMOD == 0) {
    own->ua = own->ua + own->UA1 * T0;
    own->ub = own->ub + own->UB1 * T0;
    own->uc = own->uc + w.UC1 * T0;
    own->vsattemp = own->VSAT - own->AT * T0;
    const double T8 = own->PRT * T0;
    if (own->rdsMod == 1)
      T1 = own->RDW + T8, T2 = own->RDWMIN + T8, T3 = own->RSW + T8, T4 = own->RSWMIN + T8;
    own->rds0 = (own->RDSW + T8) * own->nf / PowWeffWr;
    own->rdswmin = (own->RDSWMIN + T8) * own->nf / PowWeffWr;
  } else {
    own->ua = own->ua * (1 + own->UA1 * delTemp);
    own->ub = own->ub * (1 + own->UB1 * delTemp);
    own->uc = own->uc * (1 + w.UC1 * delTemp);
    own->vsattemp = own->VSAT * (1 - own->AT * delTemp);
    const double T8 = 1 + own->PRT * delTemp;
    if (own->rdsMod == 1)
      T1 = own->RDW * T8, T2 = own->RDWMIN * T8, T3 = own->RSW * T8, T4 = own->RSWMIN * T8;
    own->rds0 = own->RDSW * T8 * own->nf / PowWeffWr;
    own->rdswmin = own->RDSWMIN * T8 * own->nf / PowWeffWr;
  }
  if (T1 < 0) {
    T1 = 0;
    message("Warning: rdw at current temperature is negative; set to 0.");
  }
  if (T2 < 0) {
    T2 = 0;
    message("Warning: rdwmin at current temperature is negative; set to 0.");
  }
  own->rdw = T1 / PowWeffWr;
  own->rdwmin = T2 / PowWeffWr;
  if (T3 < 0) {
    T3 = 0;
    message("Warning: rsw at current temperature is negative; set to 0.");
  }
  if (T4 < 0) {
    T4 = 0;
    message("Warning: rswmin at current temperature is negative; set to 0.");
  }
  own->rsw = T3 / PowWeffWr;
  own->rswmin = T4 / PowWeffWr;

  if (w.U0 > 1) w.U0 = w.U0 / 10000;
  own->u0temp = w.U0 * setupmath::pow(own->TRatio, own->UTE);
  if (own->u0temp <= 0)
    fatal("Fatal: U0 at current temperature = %e is not positive.", own->u0temp);
  if (own->eu < 0) {
    own->eu = 0;
    message("Warning: EU has been negative; reset to 0.0.");
  }
  if (own->vsattemp <= 0)
    fatal("Fatal: VSAT at current temperature = %e is not positive.", own->vsattemp);
  if (own->vsattemp < 1000)
    message("Warning: VSAT at current temperature = %e may be too small.", own->vsattemp);
  if (own->rds0 < 0) {
    message("Warning: Rds at current temperature = %e is negative. Set to zero.", own->rds0);
    own->rds0 = 0;
  }
  if (own->RDSW < 0) {
    message("Warning: rdsw = %e is negative. Set to zero.", own->RDSW);
    own->rds0 = 0;
  }
  if (own->rdswmin < 0) {
    message("Warning: rdswmin at current temperature = %e is negative. Set to zero.", own->rdswmin);
    own->rdswmin = 0;
  }

  if (own->B1 == -own->weff) fatal("Fatal: (B1 + weff) = 0 causing divided-by-zero.");
  if (std::fabs(1e-6 / (own->B1 + own->weff)) > 10)
    message("Warning: (B1 + weff) may be too small.");

  if (given(own->VTL) && own->VTL > 0) {
    if (w.LC < 0) w.LC = 0;
    const double t = own->leff / (w.XN * own->leff + w.LC);
    own->tconst = (1 - t) / (1 + t);
  }

  if (!given(own->CF))
    w.CF = 2 * w.EPSROX * 8.85418e-12 / 3.141592654 * setupmath::log(1 + 4e-07 / own->toxe);
  own->cgdo = (own->cgdo + w.CF) * own->weffCV;
  own->cgso = (own->cgso + w.CF) * own->weffCV;
  own->cgbo = own->cgbo * own->leffCV * own->nf;
}

// The lower limit of the body bias, from k1 and K2 (never above VBM).
void bsim4v30::bodyBiasLimit(double K2, double VBM) {
  if (K2 < 0) {
    const double T0 = 0.5 * own->k1 / K2;
    own->vbsc = 0.9 * (own->phi - T0 * T0);
    if (own->vbsc > -3)
      own->vbsc = -3;
    else if (own->vbsc < -30)
      own->vbsc = -30;
  } else {
    own->vbsc = -30;
  }
  if (own->vbsc > VBM) own->vbsc = VBM;
}

// Doping (checks 129 to 133), body effect (checks 134, 135), flat band,
// threshold and its precomputed short-channel terms.
void bsim4v30::dopingAndThreshold(working& w) {
  const bool ndepGiven = given(own->NDEP), gamma1Given = given(own->GAMMA1);
  if (!ndepGiven && gamma1Given) {
    const double T0 = w.GAMMA1 * own->coxe;
    w.NDEP = 3.01248e22 * T0 * T0;
  } else if (ndepGiven && !gamma1Given) {
    w.GAMMA1 = 5.753e-12 * std::sqrt(w.NDEP) / own->coxe;
  } else if (!ndepGiven && !gamma1Given) {
    w.NDEP = 1e17;
    w.GAMMA1 = 5.753e-12 * std::sqrt(w.NDEP) / own->coxe;
  }
  if (w.NDEP <= 0) fatal("Fatal: NDEP = %e is not positive.", w.NDEP);
  if (w.NDEP <= 1e12)
    message("Warning: NDEP = %e may be too small.", w.NDEP);
  else if (w.NDEP >= 1e21)
    message("Warning: NDEP = %e may be too large.", w.NDEP);
  if (!given(own->GAMMA2)) w.GAMMA2 = 5.753e-12 * std::sqrt(own->NSUB) / own->coxe;

  const double Vtm0 = w.Vtm0, ni = w.ni, NDEPw = w.NDEP;
  own->phi = Vtm0 * setupmath::log(NDEPw / ni) + own->PHIN + 0.4;
  own->sqrtPhi = std::sqrt(own->phi);
  own->Xdep0 = std::sqrt(2.07188e-10 / (1.60219e-19 * NDEPw * 1e6)) * own->sqrtPhi;
  own->litl = std::sqrt(3 * own->XJ * own->toxe);
  own->vbi = Vtm0 * setupmath::log(own->NSD * NDEPw / (ni * ni));
  own->vfbsd = own->NGATE > 0 ? Vtm0 * setupmath::log(own->NGATE / own->NSD) : 0;
  own->cdep0 = std::sqrt(1.6597727085999998e-29 * NDEPw * 1e6 / 2 / own->phi);
  own->ToxRatio =
      setupmath::exp(own->NTOX * setupmath::log(own->TOXREF / own->toxe)) / own->toxe / own->toxe;
  w.ToxRatioEdge =
      setupmath::exp(own->NTOX * setupmath::log(own->TOXREF / (own->toxe * own->POXEDGE))) /
      own->toxe / own->toxe / own->POXEDGE / own->POXEDGE;
  own->mstar = 0.5 + std::atan(own->MINV) / 3.141592654;
  own->voffcbn = own->VOFF + own->VOFFL / own->leff;
  own->ldeb = std::sqrt(1.03594e-10 * Vtm0 / (1.60219e-19 * NDEPw * 1e6)) / 3;
  own->acde = own->ACDE * setupmath::pow(NDEPw / 2e16, -0.25);
  if (own->capMod == 2) {
    if (own->acde < 0.1) message("Warning: ACDE = %e is too small.", own->acde);
    if (own->acde > 1.6) message("Warning: ACDE = %e is too large.", own->acde);
  }

  const bool k1Given = given(own->K1), k2Given = given(own->K2);
  if (k1Given || k2Given) {
    own->k1 = own->K1;
    if (!k1Given) {
      message("Warning: K1 should be specified with K2.");
      own->k1 = 0.53;
    }
    if (!k2Given) {
      message("Warning: K2 should be specified with K1.");
      w.K2 = -0.0186;
    }
  } else {
    if (!given(own->VBX)) w.VBX = own->phi - 0.00077348 * NDEPw * own->XT * own->XT;
    if (w.VBX > 0) w.VBX = -w.VBX;
    if (w.VBM > 0) w.VBM = -w.VBM;
    const double T0 = w.GAMMA1 - w.GAMMA2;
    const double T1 = std::sqrt(own->phi - w.VBX) - own->sqrtPhi;
    const double T2 = std::sqrt(own->phi * (own->phi - w.VBM)) - own->phi;
    w.K2 = T0 * T1 / (2 * T2 + w.VBM);
    own->k1 = w.GAMMA2 - 2 * w.K2 * std::sqrt(own->phi - w.VBM);
  }
  bodyBiasLimit(w.K2, w.VBM);
  if (!given(own->VFB))
    own->vfb = given(own->VTH0) ? own->TYPE * own->VTH0 - own->phi - own->k1 * own->sqrtPhi : -1.0;
  else
    own->vfb = own->VFB;
  own->vth0 =
      given(own->VTH0) ? own->VTH0 : own->TYPE * (own->vfb + own->phi + own->k1 * own->sqrtPhi);

  own->k1ox = own->k1 * own->toxe / w.TOXM;
  own->k2ox = w.K2 * own->toxe / w.TOXM;
  thresholdTerms();
  const double s1 = std::sqrt(1.03594e-10 / (8.85418e-12 * w.EPSROX) * own->toxe * own->Xdep0);
  own->theta0vb0 = theta(own->DSUB * own->leff / s1);
  own->thetaRout = own->PDIBL1 * theta(own->DROUT * own->leff / s1) + own->PDIBL2;
  const double tmp1 = own->vbi - own->phi, s2 = own->factor1 * std::sqrt(own->Xdep0);
  const double T6 = own->dvt0w * tmp1 * theta(own->DVT1W * own->weff * own->leff / s2);
  const double T7 = own->dvt0 * tmp1 * theta(own->DVT1 * own->leff / s2);
  const double T4 = own->toxe * own->phi / (own->weff + own->w0);
  const double T5 = own->k1ox * (std::sqrt(1 + own->lpe0 / own->leff) - 1) * own->sqrtPhi +
                    (own->kt1 + own->kt1l / own->leff) * (own->TRatio - 1);
  const double tmp3 = own->TYPE * own->vth0 - T6 - T7 + own->k3 * T4 + T5;
  own->vfbzb = tmp3 - own->phi - own->k1 * own->sqrtPhi;
}

// The threshold-minus-flat-band terms, never negative.
void bsim4v30::thresholdTerms() {
  const double T3 = own->TYPE * own->vth0 - own->vfb - own->phi;
  own->vtfbphi1 = own->TYPE == 1 ? 2 * T3 : 2.5 * T3;
  own->vtfbphi2 = 4 * T3;
  if (own->vtfbphi1 < 0) own->vtfbphi1 = 0;
  if (own->vtfbphi2 < 0) own->vtfbphi2 = 0;
}

// The layout stress effect on mobility, velocity, threshold, K2 and eta0.
void bsim4v30::layoutStress(working& w) {
  const double Lf = own->L, Wt = w.Wdrn + w.WLOD;
  double T0 = setupmath::pow(w.Ldrn, own->LLODKU0), T1 = setupmath::pow(Wt, own->WLODKU0);
  const double ku0 = 1 + own->LKU0 / T0 + own->WKU0 / T1 + own->PKU0 / (T0 * T1);
  T0 = setupmath::pow(w.Ldrn, own->LLODVTH);
  T1 = setupmath::pow(Wt, own->WLODVTH);
  double kvth0 = 1 + own->LKVTH0 / T0 + own->WKVTH0 / T1 + own->PKVTH0 / (T0 * T1);
  kvth0 = std::sqrt(kvth0 * kvth0 + 1e-9);
  const double ku0temp = ku0 * (1 + own->TKU0 * (own->TRatio - 1)) + 1e-9;
  const double Inv_saref = 1 / (own->SAREF + 0.5 * Lf), Inv_sbref = 1 / (own->SBREF + 0.5 * Lf);
  const double rho_ref = own->KU0 / ku0temp * (Inv_saref + Inv_sbref);
  if (!w.stress) return;

  // every finger, a real count summing over i < nf
  double Inv_sa = 0, Inv_sb = 0;
  for (double i = 0; i < own->nf; i++) {
    Inv_sa += 1 / own->nf / (own->SA + 0.5 * Lf + i * (own->SD + Lf));
    Inv_sb += 1 / own->nf / (own->SB + 0.5 * Lf + i * (own->SD + Lf));
  }
  const double Inv_odeff = Inv_sa + Inv_sb;
  const double rho = own->KU0 / ku0temp * Inv_odeff;
  own->u0temp = own->u0temp * (1 + rho) / (1 + rho_ref);
  own->vsattemp = own->vsattemp * (1 + w.KVSAT * rho) / (1 + w.KVSAT * rho_ref);
  const double OD_offset = Inv_odeff - (Inv_saref + Inv_sbref);
  const double dvth0_lod = own->KVTH0 / kvth0 * OD_offset;
  const double dk2_lod = own->STK2 / setupmath::pow(kvth0, own->LODK2) * OD_offset;
  const double deta0_lod = own->STETA0 / setupmath::pow(kvth0, own->LODETA0) * OD_offset;
  own->vth0 = own->vth0 + dvth0_lod;
  own->vfb = (own->VFB == -99.0 && own->VTH0 == -99.0) ? -1.0 : own->vfb + own->TYPE * dvth0_lod;
  own->vfbzb = own->vfbzb + own->TYPE * dvth0_lod;
  thresholdTerms();
  w.K2 = w.K2 + dk2_lod;
  bodyBiasLimit(w.K2, w.VBM);
  own->k2ox = w.K2 * own->toxe / w.TOXM;
  own->eta0 = own->eta0 + deta0_lod;
}

// Body network, gate electrode (check 136), diffusion perimeters and areas,
// diffusion conductances (checks 137, 138) and gate tunnelling prefactors.
void bsim4v30::resistancesAndLayout(working& w) {
  if (own->rbodyMod == 1) {
    auto g = [&](double R) { return R < 0.001 ? 1000 : own->GBMIN + 1 / R; };
    own->grbdb = g(own->RBDB), own->grbpb = g(own->RBPB), own->grbps = g(own->RBPS),
    own->grbsb = g(own->RBSB), own->grbpd = g(own->RBPD);
  }
  const double R = own->RSHG * (own->XGW + own->weffCJ / 3 / own->NGCON) /
                   (own->NGCON * own->nf * (w.Ldrn - own->XGL));
  own->noElectrode = !(R > 0);
  if (R > 0) {
    own->grgeltd = 1 / R;
  } else {
    own->grgeltd = 1000;
    if (own->rgateMod != 0) message("Warning: The gate conductance reset to 1.0e3 ohms.");
  }

  const double dmcg = own->DMCG - own->DMCGT, dmci = own->DMCI, dmdg = own->DMDG - own->DMCGT;
  own->Pseff = own->PS > 0
                   ? (w.PERMOD == 0 ? own->PS : own->PS - own->weffCJ * own->nf)
                   : functions.ps(own->nf, own->GEOMOD, own->MIN, own->weffCJ, dmcg, dmci, dmdg);
  own->Pdeff = own->PD > 0
                   ? (w.PERMOD == 0 ? own->PD : own->PD - own->weffCJ * own->nf)
                   : functions.pd(own->nf, own->GEOMOD, own->MIN, own->weffCJ, dmcg, dmci, dmdg);
  own->Aseff = own->AS > 0
                   ? own->AS
                   : functions.as(own->nf, own->GEOMOD, own->MIN, own->weffCJ, dmcg, dmci, dmdg);
  own->Adeff = own->AD > 0
                   ? own->AD
                   : functions.ad(own->nf, own->GEOMOD, own->MIN, own->weffCJ, dmcg, dmci, dmdg);

  auto resistance = [&](double NR, double sourceFlag) {
    if (given(NR)) return own->RSH * NR;
    if (own->RGEOMOD > 0)
      return functions.rtot(own->nf, own->GEOMOD, own->RGEOMOD, own->MIN, own->weffCJ, own->RSH,
                            dmcg, dmci, dmdg, sourceFlag);
    return 0.0;
  };
  const double Rs = resistance(own->NRS, 1);
  if (Rs > 0) {
    own->sourceConductance = 1 / Rs;
  } else {
    own->sourceConductance = 1000;
    message("Warning: source conductance reset to 1.0e3 mho.");
  }
  const double Rd = resistance(own->NRD, 0);
  if (Rd > 0) {
    own->drainConductance = 1 / Rd;
  } else {
    own->drainConductance = 1000;
    message("Warning: drain conductance reset to 1.0e3 mho.");
  }

  const double A = own->TYPE == 1 ? 4.97232e-07 : 3.42537e-07;
  const double B = own->TYPE == 1 ? 745669000000.0 : 1166450000000.0;
  own->AechvbEdge = A * own->weff * w.dlcig * w.ToxRatioEdge;
  own->BechvbEdge = -B * own->toxe * own->POXEDGE;
  own->Aechvb = A * own->weff * own->leff * own->ToxRatio;
  own->Bechvb = -B * own->toxe;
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
      {own->Nvtms,    own->Isbs,
       own->XExpBVS,  own->vjsmFwd,
       own->IVjsmFwd, own->SslpFwd,
       own->vjsmRev,  own->IVjsmRev,
       own->SslpRev,  own->njs,
       own->Aseff,    own->Pseff,
       own->jss_t,    own->jsws_t,
       own->jswgs_t,  own->bvs,
       own->xjbvs,    w.IJTHSFWD,
       w.IJTHSREV,    "Warning: ijthsrev too small and set to 10 times isbsat.\n"},
      {own->Nvtmd,    own->Isbd,
       own->XExpBVD,  own->vjdmFwd,
       own->IVjdmFwd, own->DslpFwd,
       own->vjdmRev,  own->IVjdmRev,
       own->DslpRev,  own->njd,
       own->Adeff,    own->Pdeff,
       own->jsd_t,    own->jswd_t,
       own->jswgd_t,  own->bvd,
       own->xjbvd,    w.IJTHDFWD,
       w.IJTHDREV,    "Warning: ijthdrev too small and set to 10 times idbsat.\n"}};
  for (const junction& j : sides) {
    j.Nvtm = own->Vtm * j.n;
    if (!(j.area > 0) && !(j.perimeter > 0))
      j.Isb = 1e-14;
    else
      j.Isb = j.area * j.js + j.perimeter * j.jsw + own->weffCJ * own->nf * j.jswg;
    if (!(j.Isb > 0)) continue;
    auto breakdown = [&] {
      j.XExpBV = j.bv / j.Nvtm > 34 ? j.xjbv * 1.713908431e-15
                                    : j.xjbv * setupmath::exp(-j.bv / j.Nvtm);
    };
    if (own->dioMod == 0) {
      breakdown();
    } else if (own->dioMod == 1) {
      j.vjmFwd = functions.vjm(j.Nvtm, j.ijthFwd, j.Isb, 0);
      j.IVjmFwd = j.Isb * setupmath::exp(j.vjmFwd / j.Nvtm);
    } else if (own->dioMod == 2) {
      breakdown();
      j.vjmFwd = functions.vjm(j.Nvtm, j.ijthFwd, j.Isb, j.XExpBV);
      const double E = setupmath::exp(j.vjmFwd / j.Nvtm);
      j.IVjmFwd = j.Isb * (E - j.XExpBV / E + j.XExpBV - 1);
      j.slpFwd = j.Isb * (E + j.XExpBV / E) / j.Nvtm;
      double R = j.ijthRev / j.Isb;
      if (R < 1) {
        R = 10;
        message(j.tooSmall);
      }
      j.vjmRev = -j.bv - j.Nvtm * setupmath::log((R - 1) / j.xjbv);
      const double T1 = j.xjbv * setupmath::exp(-(j.bv + j.vjmRev) / j.Nvtm);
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
  const double gateEdge = own->weffCJ * own->nf;
  const grading gradings[] = {{"MJS", own->MJS, own->cjs_t * own->Aseff},
                              {"MJD", own->MJD, own->cjd_t * own->Adeff},
                              {"MJSWS", own->MJSWS, own->cjsws_t * own->Pseff},
                              {"MJSWD", own->MJSWD, own->cjswd_t * own->Pdeff},
                              {"MJSWGS", own->MJSWGS, own->cjswgs_t * gateEdge},
                              {"MJSWGD", own->MJSWGD, own->cjswgd_t * gateEdge}};
  for (const grading& g : gradings)
    if (g.M == 1 && g.c > 0) {
      cannotWork("%s = 1 with a positive junction capacitance: the reverse-biased junction "
                 "charge has no value",
                 g.name);
      return false;
    }
  if (own->XPART >= 0 && own->NOFF == 0 && (own->capMod == 1 || own->capMod == 2)) {
    cannotWork("NOFF = 0 with CAPMOD %g: the intrinsic charges have no value", own->capMod);
    return false;
  }
  if (own->XPART >= 0 && own->MOIN == 0 && own->capMod == 2) {
    cannotWork("MOIN = 0 with CAPMOD 2: the intrinsic charges have no value");
    return false;
  }
  // XRCRG1 = 0 makes gcrg 0 at every bias: the intrinsic gate resistance is infinite, and
  // gatep, tied only by its charges, has no DC voltage. A transient's own steps hold it by
  // those charges.
  if (own->rgateMod != 0 && own->rgateMod != 1 && own->XRCRG1 == 0 && !transientSetup) {
    cannotWork(
        "XRCRG1 = 0 with RGATEMOD %g: the intrinsic gate resistance is infinite and "
        "leaves the inner gate without a DC path",
        own->rgateMod);
    return false;
  }
  return true;
}

} // namespace tevo
