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
double theta(const setupmath::local& sm, double T0) {
  // The value is T1 / ((T1 - 1)^2 + tiny) with T1 = exp(T0). The small addend keeps the divisor
  // above zero at T0 = 0, where T1 - 1 vanishes. T0 = 2 gives 7.389 / 40.82, about 0.181.
  if (T0 < 34) {
    const double T1 = sm.exp(T0), T2 = T1 - 1;
    const double T4 = T2 * T2 + 2 * T1 * 1.713908431e-15;
    return T1 / T4;
  }
  // This is exp(-34), which the formula above tends to as T0 nears 34, so the two branches join
  // without a visible step and exp is not called with a large exponent.
  return 1.7139084316226671e-15;
}

} // namespace

// Scratch values of one preparation, handed by reference from stage to stage. A parameter stands
// here when a default, clamp or stress shift may replace it and only the preparation needs the
// result; what the evaluation reads goes to own instead.
struct bsim4v30::working {
  double TEMPMOD, PERMOD, EPSROX, TOXM, XN, WLOD, KVSAT;
  double PBS, PBSWS, PBSWGS, PBD, PBSWD, PBSWGD;
  double IJTHDFWD, IJTHSFWD, IJTHDREV, IJTHSREV;
  // Several of these change along the way: U0 is rescaled, NDEP and GAMMA1 can be derived from
  // each other, and K2 is moved by the layout stress. Read them only after the stage that settles
  // them.
  double U0, UC1, NDEP, GAMMA1, GAMMA2, K2, VBX, VBM, CF, LC;
  // Vtm0, Eg0 and ni belong to Tnom, Eg to T, and delTemp is T - Tnom. junctionsAtTemperature
  // forms them, and temperatureDependence and dopingAndThreshold rely on them afterwards.
  double Vtm0, Eg0, ni, Eg, delTemp;
  // The drawn sizes are per finger and are formed with the corrections in
  // temperaturesAndGeometryChecks. ToxRatioEdge comes later, from dopingAndThreshold, and is read
  // by resistancesAndLayout.
  double Ldrn, Wdrn, dl, dw, dlc, dlcig, dwj, ToxRatioEdge;
  bool stress;  // the layout-stress inputs are active
  setupmath::local sm;
  const parameterSet* gp;  // the set-up's parameters, found once
};

// Callers put no return after a call, so the lines that follow count on control not coming back:
// they go on to divide by, or take the logarithm of, the value just refused.
void bsim4v30::fatal(const char* text) {
  message(text);
  terminate(1);
}

void bsim4v30::fatal(const char* format, double value) {
  message(format, value);
  terminate(1);
}

// The stages run in a fixed order because each reads what earlier ones left in own and w. A stage
// that returns false has already called cannotWork, and the rest is skipped since its inputs would
// be unusable.
void bsim4v30::initializeModel() {
  if (reused) return;
  ownCard();
  working w{};
  // This must be set before the first stage, as the stages take their parameters through this
  // pointer.
  w.gp = &setUpParameters();
  if (!modesAndOxide(w)) return;
  if (!temperaturesAndGeometryChecks(w)) return;
  channelChecks(w);
  junctionChecks(w);
  if (!junctionsAtTemperature(w)) return;
  if (!effectiveDimensions(w)) return;
  temperatureDependence(w);
  dopingAndThreshold(w);
  // The stress shifts vth0, vfb, vfbzb, K2 and eta0 from their unstressed values, so those must be
  // complete by now. Running it earlier would let dopingAndThreshold overwrite the shifts.
  layoutStress(w);
  resistancesAndLayout(w);
  // The saturation currents need Aseff and Pseff, which resistancesAndLayout has just formed.
  junctionLimits(w);
  refuseUnworkable(w);
  // This comes last because it condenses results of nearly every stage; a value changed after it
  // would not reach the factors.
  evaluationFactors();
}

// The factors of the evaluation that no bias changes.
void bsim4v30::evaluationFactors() {
  // With lpe0 = 0 the root is 1 and the term vanishes. The check of LPE0 against -leff keeps the
  // argument of the root from going below zero, and the one of LPEB does the same for lpe_vb.
  own->lpeVth = own->k1ox * (std::sqrt(1 + own->lpe0 / own->leff) - 1) * own->sqrtPhi;
  own->kt1Leff = own->kt1 + own->kt1l / own->leff;
  // The relative temperature rise, 0 at T = Tnom. For Tnom = 300.15 and T = 330.165 it is 0.1.
  own->TempRatio = own->T / own->Tnom - 1;
  // The divisor weff + w0 cannot be zero here: that sum was refused in
  // temperaturesAndGeometryChecks. The sum weff + b1 used for b0Weff has the same guard in
  // temperatureDependence.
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
  // The list is positional, so its order must stay that of the aggregate's members, and source and
  // drain must list matching entries. Entries that the chosen dioMod does not use keep whatever
  // junctionLimits left in them.
  own->sourceJunction = {own->Nvtms,   own->Isbs,     own->XExpBVS,  own->xjbvs,
                         own->bvs,     own->vjsmFwd,  own->IVjsmFwd, own->SslpFwd,
                         own->vjsmRev, own->IVjsmRev, own->SslpRev};
  own->drainJunction = {own->Nvtmd,   own->Isbd,     own->XExpBVD,  own->xjbvd,
                        own->bvd,     own->vjdmFwd,  own->IVjdmFwd, own->DslpFwd,
                        own->vjdmRev, own->IVjdmRev, own->DslpRev};
  // The gate-side junction edge of all fingers together, because Aseff and Pseff below also cover
  // the whole device.
  const double gateEdge = own->weffCJ * own->nf;
  // The three rows are zero-bias capacitances, potentials and grading exponents, each in the order
  // bottom, sidewall, gate-side sidewall. The capacitances are already at temperature and are
  // turned into totals here by area or edge length.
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
  // The parameter set is read-only, so it keeps the values as given. Later stages test those, for
  // instance against -99, even after the copy in own or w has been replaced.
  const parameterSet& gp = *w.gp;
  w.EPSROX = gp.EPSROX, w.TOXM = gp.TOXM, w.XN = gp.XN, w.WLOD = gp.WLOD,
  w.KVSAT = gp.KVSAT;
  w.PBS = gp.PBS, w.PBSWS = gp.PBSWS, w.PBSWGS = gp.PBSWGS, w.PBD = gp.PBD,
  w.PBSWD = gp.PBSWD;
  w.PBSWGD = gp.PBSWGD;
  w.IJTHDFWD = gp.IJTHDFWD, w.IJTHSFWD = gp.IJTHSFWD, w.IJTHDREV = gp.IJTHDREV,
  w.IJTHSREV = gp.IJTHSREV;
  w.U0 = gp.U0, w.UC1 = gp.UC1, w.NDEP = gp.NDEP, w.GAMMA1 = gp.GAMMA1,
  w.GAMMA2 = gp.GAMMA2, w.K2 = gp.K2;
  w.VBX = gp.VBX, w.VBM = gp.VBM, w.CF = gp.CF, w.LC = gp.LC;
  // These go to own because the evaluation or the later stages use them there. Some are
  // provisional: prwg, a1, a2, ckappas and ckappad may still be clamped, ub and eta0 shifted, and
  // nothing but the copy changes.
  own->gmin = gp.GMIN, own->k3 = gp.K3, own->k3b = gp.K3B, own->w0 = gp.W0,
  own->xj = gp.XJ, own->ngate = gp.NGATE, own->dvt0 = gp.DVT0, own->dvt0w = gp.DVT0W;
  own->dvt1 = gp.DVT1, own->dvt1w = gp.DVT1W, own->dvt2 = gp.DVT2, own->dvt2w = gp.DVT2W,
  own->dvtp0 = gp.DVTP0, own->dvtp1 = gp.DVTP1;
  own->lpe0 = gp.LPE0, own->lpeb = gp.LPEB, own->kt1 = gp.KT1, own->kt1l = gp.KT1L,
  own->kt2 = gp.KT2, own->etab = gp.ETAB, own->cit = gp.CIT;
  own->nfactor = gp.NFACTOR, own->cdsc = gp.CDSC, own->cdscb = gp.CDSCB,
  own->cdscd = gp.CDSCD, own->dwg = gp.DWG, own->dwb = gp.DWB;
  own->prwb = gp.PRWB, own->a0 = gp.A0, own->ags = gp.AGS, own->b0 = gp.B0,
  own->b1 = gp.B1, own->keta = gp.KETA, own->delta = gp.DELTA;
  own->lambda = gp.LAMBDA, own->fprout = gp.FPROUT, own->pvag = gp.PVAG,
  own->pclm = gp.PCLM, own->pdiblb = gp.PDIBLB, own->pdits = gp.PDITS;
  own->pditsl = gp.PDITSL, own->pditsd = gp.PDITSD, own->pscbe1 = gp.PSCBE1,
  own->pscbe2 = gp.PSCBE2, own->alpha0 = gp.ALPHA0;
  own->alpha1 = gp.ALPHA1, own->beta0 = gp.BETA0, own->vtl = gp.VTL,
  own->xrcrg1 = gp.XRCRG1, own->xrcrg2 = gp.XRCRG2, own->agidl = gp.AGIDL;
  own->bgidl = gp.BGIDL, own->cgidl = gp.CGIDL, own->egidl = gp.EGIDL,
  own->aigbacc = gp.AIGBACC, own->bigbacc = gp.BIGBACC;
  own->cigbacc = gp.CIGBACC, own->nigbacc = gp.NIGBACC, own->aigbinv = gp.AIGBINV,
  own->bigbinv = gp.BIGBINV;
  own->cigbinv = gp.CIGBINV, own->nigbinv = gp.NIGBINV, own->eigbinv = gp.EIGBINV,
  own->nigc = gp.NIGC, own->pigcd = gp.PIGCD;
  own->njs = gp.NJS, own->njd = gp.NJD, own->cgdl = gp.CGDL, own->cgsl = gp.CGSL,
  own->xpart = gp.XPART, own->vfbcv = gp.VFBCV, own->noff = gp.NOFF;
  own->voffcv = gp.VOFFCV, own->moin = gp.MOIN, own->mjs = gp.MJS, own->mjd = gp.MJD,
  own->mjsws = gp.MJSWS, own->mjswd = gp.MJSWD;
  own->mjswgs = gp.MJSWGS, own->mjswgd = gp.MJSWGD;
  own->a1 = gp.A1, own->a2 = gp.A2, own->prwg = gp.PRWG, own->ub = gp.UB,
  own->eta0 = gp.ETA0, own->ckappas = gp.CKAPPAS, own->ckappad = gp.CKAPPAD;
  own->TYPE = channel;
  // Celsius to kelvin: TEMP = 27 gives 300.15.
  own->T = gp.TEMP + 273.15;
  // Written as a negated comparison so that a NaN is refused together with temperatures at or
  // below absolute zero, before T is used as a divisor or in a logarithm.
  if (!(gp.TEMP > -273.15)) {
    cannotWork("TEMP = %g is not above -273.15: the device has no temperature", gp.TEMP);
    return false;
  }

  // only these three take -99 as "not given"; the others test their legal values alone
  own->mobMod = gp.MOBMOD == -99.0 ? 0 : gp.MOBMOD;
  // MOBMOD = 3 ends as 0 with a warning, while -99 ends as 0 silently. The mode must be settled
  // here since channelChecks picks the defaults of ua, uc and UC1 by it.
  if (gp.MOBMOD != -99.0 && gp.MOBMOD != 0 && gp.MOBMOD != 1 && gp.MOBMOD != 2) {
    own->mobMod = 0;
    message("Warning: MOBMOD has been set to its default value: 0.");
  }
  own->rdsMod = gp.RDSMOD == -99.0 ? 0 : gp.RDSMOD;
  if (gp.RDSMOD != -99.0 && gp.RDSMOD != 0 && gp.RDSMOD != 1) {
    own->rdsMod = 0;
    message("Warning: RDSMOD has been set to its default value: 0.");
  }
  w.TEMPMOD = gp.TEMPMOD == -99.0 ? 0 : gp.TEMPMOD;
  if (gp.TEMPMOD != -99.0 && gp.TEMPMOD != 0 && gp.TEMPMOD != 1) {
    w.TEMPMOD = 0;
    message("Warning: TEMPMOD has been set to its default value: 0.");
  }
  own->dioMod = gp.DIOMOD;
  if (gp.DIOMOD != 0 && gp.DIOMOD != 1 && gp.DIOMOD != 2) {
    own->dioMod = 1;
    message("Warning: DIOMOD has been set to its default value: 1.");
  }
  own->capMod = gp.CAPMOD;
  if (gp.CAPMOD != 0 && gp.CAPMOD != 1 && gp.CAPMOD != 2) {
    own->capMod = 2;
    message("Warning: CAPMOD has been set to its default value: 2.");
  }
  w.PERMOD = gp.PERMOD;
  if (gp.PERMOD != 0 && gp.PERMOD != 1) {
    w.PERMOD = 1;
    message("Warning: PERMOD has been set to its default value: 1.");
  }
  own->igcMod = gp.IGCMOD;
  if (gp.IGCMOD != 0 && gp.IGCMOD != 1) {
    own->igcMod = 0;
    message("Warning: IGCMOD has been set to its default value: 0.");
  }
  own->igbMod = gp.IGBMOD;
  if (gp.IGBMOD != 0 && gp.IGBMOD != 1) {
    own->igbMod = 0;
    message("Warning: IGBMOD has been set to its default value: 0.");
  }
  own->rbodyMod = gp.RBODYMOD;
  if (gp.RBODYMOD != 0 && gp.RBODYMOD != 1) {
    own->rbodyMod = 0;
    message("Warning: RBODYMOD has been set to its default value: 0.");
  }
  // Taken over without a range test: the evaluation sends every value other than 0 and 1 into the
  // gate network, and only 2 adds the electrode in series.
  own->rgateMod = gp.RGATEMOD;

  // TOXREF enters dopingAndThreshold inside a logarithm, so it has to be positive.
  if (gp.TOXREF <= 0) fatal("Fatal: TOXREF = %e is not positive.", gp.TOXREF);

  // With TOXE = 3e-9 alone and DTOX = 5e-10, toxp becomes 2.5e-9; with TOXP = 2.5e-9 alone, toxe
  // becomes 3e-9. If both are given both are kept, and if neither is, both are 3e-9 and DTOX plays
  // no part.
  const bool toxeGiven = given(gp.TOXE), toxpGiven = given(gp.TOXP);
  own->toxe = gp.TOXE, own->toxp = gp.TOXP;
  if (toxeGiven && toxpGiven && gp.DTOX != 0 && gp.TOXE != gp.TOXP + gp.DTOX)
    message("Warning: TOXE, TOXP and DTOX all given and TOXE != TOXP + DTOX. DTOX ignored.");
  else if (toxeGiven && !toxpGiven)
    own->toxp = gp.TOXE - gp.DTOX;
  else if (!toxeGiven && toxpGiven)
    own->toxe = gp.TOXP + gp.DTOX;
  else if (!toxeGiven && !toxpGiven)
    own->toxe = 3e-9, own->toxp = own->toxe;

  // This capacitance uses a fixed permittivity, unlike coxe and coxp, which follow EPSROX. At toxe
  // = 3e-9 it is about 0.01151.
  own->cox = 3.45311e-11 / own->toxe;
  if (own->toxe < 1e-10)
    message("Warning: TOXE = %e is less than 1A. Recommended TOXE >= 5A", own->toxe);
  if (own->toxp < 1e-10)
    message("Warning: TOXP = %e is less than 1A. Recommended TOXP >= 5A", own->toxp);
  // The default must wait until toxe is settled. It makes toxe / TOXM equal to 1, so that k1ox and
  // k2ox later equal k1 and K2.
  if (!given(gp.TOXM)) w.TOXM = own->toxe;
  if (w.TOXM <= 0) fatal("Fatal: TOXM = %e is not positive.", w.TOXM);
  if (w.TOXM < 1e-10)
    message("Warning: TOXM = %e is less than 1A. Recommended TOXM >= 5A", w.TOXM);

  if (gp.EPSROX <= 0) {
    message("Warning: EPSROX is not positive. Default value taken.");
    w.EPSROX = 3.9;
  }
  return true;
}

// Tnom (check 17) and checks 18 to 44; the effective dimensions are formed before
// check 37, which needs them.
bool bsim4v30::temperaturesAndGeometryChecks(working& w) {
  const parameterSet& gp = *w.gp;
  if (gp.TNOM < -273.15) {
    own->Tnom = 300.15;
    message("Warning: TNOM is not physically possible. Default value taken.");
  } else {
    own->Tnom = gp.TNOM + 273.15;
  }
  // TNOM = -273.15 exactly passes the test above and lands here as 0 K, which TRatio and Vtm0
  // could not take as a divisor.
  if (own->Tnom == 0) {
    cannotWork(
        "TNOM = %g: the nominal temperature is 0 K, which the temperature scaling "
        "divides by",
        gp.TNOM);
    return false;
  }
  if (gp.L <= 0) fatal("FATAL : L is not positive.");
  if (gp.W <= 0) fatal("FATAL : W is not positive.");
  own->nf = gp.NF;
  // This has to precede the width per finger, which divides by nf. The count stays a real number,
  // so it need not be whole.
  if (gp.NF < 1) {
    message("Warning : NF must be at least equal to 1.Default value taken");
    own->nf = 1;
  }
  if (gp.PHIN < -0.4) fatal("Fatal: phin = %e is less than -0.4.", gp.PHIN);
  if (gp.NSUB <= 0) fatal("Fatal: NSUB = %e is not positive.", gp.NSUB);
  if (gp.NSUB <= 1e14)
    message("Warning: NSUB = %e may be too small.", gp.NSUB);
  else if (gp.NSUB >= 1e21)
    message("Warning: NSUB = %e may be too large.", gp.NSUB);
  if (gp.XJ <= 0) fatal("Fatal: XJ = %e is not positive.", gp.XJ);
  // NGATE = 0 is accepted here; dopingAndThreshold then sets vfbsd to 0 rather than taking the
  // logarithm of 0.
  if (gp.NGATE < 0) fatal("Fatal: NGATE = %e is not positive.", gp.NGATE);
  if (gp.NGATE > 1e25) fatal("Fatal: NGATE = %e is too high.", gp.NGATE);
  if (gp.NGATE > 0 && gp.NGATE <= 1e18)
    message("Warning: NGATE = %e is less than 1.E18cm^-3.", gp.NGATE);
  if (gp.POXEDGE <= 0) fatal("Fatal: POXEDGE = %e is non-positive.", gp.POXEDGE);
  if (gp.DSUB < 0) fatal("Fatal: DSUB = %e is negative.", gp.DSUB);
  if (gp.DROUT < 0) fatal("Fatal: DROUT = %e is negative.", gp.DROUT);
  if (gp.PDIBL1 < 0) message("Warning: PDIBL1 = %e is negative.", gp.PDIBL1);
  if (gp.PDIBL2 < 0) message("Warning: PDIBL2 = %e is negative.", gp.PDIBL2);
  if (gp.DVT1W < 0) fatal("Fatal: DVT1W = %e is negative.", gp.DVT1W);
  if (gp.DVT1 < 0) fatal("Fatal: DVT1 = %e is negative.", gp.DVT1);
  if (gp.DVT0 < 0) message("Warning: DVT0 = %e is negative.", gp.DVT0);

  // the effective dimensions (their checks run in their own step)
  w.Ldrn = gp.L + gp.XL;
  // Width of a single finger: W = 1e-5 with NF = 4 and XW = 0 gives 2.5e-6. The effective widths
  // follow from it and are per finger too.
  w.Wdrn = gp.W / own->nf + gp.XW;
  double T0 = w.sm.pow(w.Ldrn, gp.LLN), T1 = w.sm.pow(w.Wdrn, gp.LWN);
  // The correction is a constant plus terms that vary with the drawn length, the drawn width and
  // their product. The powers T0 and T1 are shared with Tc, which shifts both dlc and dlcig by the
  // same amount.
  w.dl = gp.LINT + gp.LL / T0 + gp.LW / T1 + gp.LWL / (T0 * T1);
  const double Tc = gp.LLC / T0 + gp.LWC / T1 + gp.LWLC / (T0 * T1);
  w.dlc = gp.DLC + Tc;
  w.dlcig = gp.DLCIG + Tc;
  const double T2 = w.sm.pow(w.Ldrn, gp.WLN), T3 = w.sm.pow(w.Wdrn, gp.WWN);
  w.dw = gp.WINT + gp.WL / T2 + gp.WW / T3 + gp.WWL / (T2 * T3);
  w.dwj = gp.DWJ + gp.WLC / T2 + gp.WWC / T3 + gp.WWLC / (T2 * T3);
  // The correction applies at both ends, hence the factor 2: Ldrn = 1e-7 and dl = 5e-9 leave leff
  // = 9e-8. The sign is not tested until effectiveDimensions, so the next checks may see a value
  // at or below zero.
  own->leff = w.Ldrn - 2 * w.dl;
  own->weff = w.Wdrn - 2 * w.dw;

  if (gp.LPE0 < -own->leff) fatal("Fatal: LPE0 = %e is less than -leff.", gp.LPE0);
  if (gp.W0 == -own->weff) fatal("Fatal: (W0 + Weff) = 0 causing divided-by-zero.");
  // The quotient exceeds 10 when W0 + Weff is below 1e-7 in magnitude. The exact zero was refused
  // one line earlier, so the division is defined.
  if (std::fabs(1e-6 / (gp.W0 + own->weff)) > 10)
    message("Warning: (W0 + Weff) may be too small.");
  if (gp.ETA0 < 0) message("Warning: ETA0 = %e is negative.", gp.ETA0);
  if (gp.LPEB < -own->leff) fatal("Fatal: LPEB = %e is less than -leff.", gp.LPEB);
  if (gp.NFACTOR < 0) message("Warning: NFACTOR = %e is negative.", gp.NFACTOR);
  if (gp.CDSC < 0) message("Warning: CDSC = %e is negative.", gp.CDSC);
  if (gp.CDSCD < 0) message("Warning: CDSCD = %e is negative.", gp.CDSCD);
  return true;
}

// Mobility defaults and checks 45 to 70.
void bsim4v30::channelChecks(working& w) {
  const parameterSet& gp = *w.gp;
  // Mobility defaults depend on polarity, so TYPE must be set; 0.067 and 0.025 are in square
  // metres per volt-second.
  if (!given(gp.U0)) w.U0 = own->TYPE == 1 ? 0.067 : 0.025;
  own->ua = given(gp.UA) ? gp.UA : own->mobMod == 2 ? 1e-15 : 1e-9;
  // For mobMod 1 the default is about 1e9 times larger than for the other modes, and UC1 below
  // changes likewise. Both must be chosen by the same mode because temperatureDependence combines
  // them.
  own->uc = given(gp.UC) ? gp.UC : own->mobMod == 1 ? -0.0465 : -4.65e-11;
  if (!given(gp.UC1)) w.UC1 = own->mobMod == 1 ? -0.056 : -5.6e-11;
  own->eu = given(gp.EU) ? gp.EU : own->TYPE == 1 ? 1.67 : 1.0;

  // A value of 0 or more keeps 1 + prwg * vgEff at 1 or above in the bias-dependent diffusion
  // resistance, which divides by it.
  if (gp.PRWG < 0) {
    message("Warning: PRWG = %e is negative. Set to zero.", gp.PRWG);
    own->prwg = 0;
  }
  // a2 ends between 0.01 and 1. Hitting the upper bound also clears a1: A2 = 1.2 with any A1 gives
  // a2 = 1 and a1 = 0.
  if (gp.A2 < 0.01) {
    message("Warning: A2 = %e is too small. Set to 0.01.", gp.A2);
    own->a2 = 0.01;
  } else if (gp.A2 > 1) {
    message("Warning: A2 = %e is larger than 1. A2 is set to 1 and A1 is set to 0.", gp.A2);
    own->a2 = 1;
    own->a1 = 0;
  }
  if (gp.DELTA < 0) fatal("Fatal: DELTA = %e is less than zero.", gp.DELTA);
  if (given(gp.LAMBDA) && gp.LAMBDA > 1e-9)
    message("Warning: LAMBDA = %e may be too large.", gp.LAMBDA);
  if (gp.FPROUT < 0) fatal("Fatal: FPROUT = %e is negative.", gp.FPROUT);
  if (gp.PCLM <= 0) fatal("Fatal: PCLM = %e is not positive.", gp.PCLM);
  if (gp.PDITS < 0) fatal("Fatal: PDITS = %e is negative.", gp.PDITS);
  if (gp.PDITSL < 0) fatal("Fatal: PDITSL = %e is negative.", gp.PDITSL);
  if (gp.PSCBE2 <= 0) message("Warning: PSCBE2 = %e is not positive.", gp.PSCBE2);
  if (given(gp.VTL) && gp.VTL > 0 && gp.VTL < 6e4)
    message("Warning: Thermal velocity VTL = %e may be too small.", gp.VTL);
  // With XN at least 3 and LC not negative, the ratio t in temperatureDependence is at most 1/3,
  // so tconst is at least 0.5.
  if (gp.XN < 3) {
    message("Warning: back scattering coeff XN = %e is too small. Reset to 3.0", gp.XN);
    w.XN = 3;
  }
  if (gp.RGATEMOD == 1 && gp.RSHG <= 0)
    message("Warning: RSHG should be positive for RGATEMOD = 1.");
  if (gp.RGATEMOD == 2 && gp.RSHG <= 0) message("Warning: RSHG <= 0.0 for rgateMod = 2.");
  if (gp.RGATEMOD == 2 && gp.RSHG > 0 && gp.XRCRG1 <= 0)
    message("Warning: XRCRG1 <= 0.0 for rgateMod = 2.");
  if (gp.RGATEMOD == 3 && gp.RSHG <= 0)
    message("Warning: RSHG should be positive for RGATEMOD = 3.");
  if (gp.RGATEMOD == 3 && gp.RSHG > 0 && gp.XRCRG1 <= 0)
    message("Warning: XRCRG1 should be positive for RGATEMOD = 3.");
  // NGCON divides the gate electrode resistance, and the next check keeps the drawn length minus
  // XGL, another of its divisors, above zero.
  if (gp.NGCON < 1) fatal("Fatal: The parameter NGCON cannot be smaller than one.");
  if (gp.XGL >= gp.L + gp.XL)
    fatal("Fatal: The parameter XGL must be smaller than Ldrawn+XL.");

  // SD matters only between fingers, so one finger needs just SA and SB. With SA = SB = 1e-6, NF =
  // 2 and SD = 0 the stress stays off, the checks below are skipped and layoutStress changes
  // nothing.
  w.stress = gp.SA > 0 && gp.SB > 0 && (own->nf == 1 || (own->nf > 1 && gp.SD > 0));
  if (w.stress) {
    if (gp.SAREF <= 0) fatal("Fatal: SAREF = %e is not positive.", gp.SAREF);
    if (gp.SBREF <= 0) fatal("Fatal: SBREF = %e is not positive.", gp.SBREF);
    if (gp.WLOD < 0) {
      message("Warning: WLOD = %e is less than 0.", gp.WLOD);
      w.WLOD = 0;
    }
    // KVSAT is the share of the mobility stress passed on to the saturation velocity: 0 leaves the
    // velocity alone, 1 scales it exactly as the mobility.
    if (gp.KVSAT < -1) {
      message("Warning: KVSAT = %e is is too small; Reset to -1.0.", gp.KVSAT);
      w.KVSAT = -1;
    }
    if (gp.KVSAT > 1) {
      message("Warning: KVSAT = %e is too big; Reset to 1.0.", gp.KVSAT);
      w.KVSAT = 1;
    }
    if (gp.LODK2 <= 0) message("Warning: LODK2 = %e is not positive.", gp.LODK2);
    if (gp.LODETA0 <= 0) message("Warning: LODETA0 = %e ih not positive.", gp.LODETA0);
  }
}

// Tunnelling defaults and checks 71 to 96.
void bsim4v30::junctionChecks(working& w) {
  const parameterSet& gp = *w.gp;
  const bool n = own->TYPE == 1;
  own->aigc = given(gp.AIGC) ? gp.AIGC : n ? 0.43 : 0.31;
  own->bigc = given(gp.BIGC) ? gp.BIGC : n ? 0.054 : 0.024;
  own->cigc = given(gp.CIGC) ? gp.CIGC : n ? 0.075 : 0.03;
  own->aigsd = given(gp.AIGSD) ? gp.AIGSD : n ? 0.43 : 0.31;
  own->bigsd = given(gp.BIGSD) ? gp.BIGSD : n ? 0.054 : 0.024;
  own->cigsd = given(gp.CIGSD) ? gp.CIGSD : n ? 0.075 : 0.03;

  // These three scale the thermal voltage into the width of the smoothed gate voltages in
  // tunnelling(), which must stay positive.
  if (gp.NIGBINV <= 0) fatal("Fatal: NIGBINV = %e is non-positive.", gp.NIGBINV);
  if (gp.NIGBACC <= 0) fatal("Fatal: NIGBACC = %e is non-positive.", gp.NIGBACC);
  if (gp.NIGC <= 0) fatal("Fatal: NIGC = %e is non-positive.", gp.NIGC);
  if (gp.PIGCD <= 0) fatal("Fatal: PIGCD = %e is non-positive.", gp.PIGCD);
  // The value as given is tested while the reference writes through to w. Inside this struct,
  // given is the member and hides the function of that name.
  struct potential {
    double given;
    double& working;
    const char* text;
  };
  const potential potentials[] = {
      {gp.PBS, w.PBS, "Given PBS is less than 0.1. PBS is set to 0.1."},
      {gp.PBSWS, w.PBSWS, "Given PBSWS is less than 0.1. PBSWS is set to 0.1."},
      {gp.PBSWGS, w.PBSWGS, "Given PBSWGS is less than 0.1. PBSWGS is set to 0.1."},
      {gp.PBD, w.PBD, "Given PBD is less than 0.1. PBD is set to 0.1."},
      {gp.PBSWD, w.PBSWD, "Given PBSWD is less than 0.1. PBSWD is set to 0.1."},
      {gp.PBSWGD, w.PBSWGD, "Given PBSWGD is less than 0.1. PBSWGD is set to 0.1."}};
  // A given 0.05 becomes 0.1 before any temperature shift. junctionsAtTemperature then moves the
  // result and applies its own, lower floor of 0.01.
  for (const potential& p : potentials)
    if (p.given < 0.1) {
      message(p.text);
      p.working = 0.1;
    }
  // The limit currents feed the diode limits in junctionLimits, where a value at or below zero has
  // no limiting voltage. The forward ones are replaced silently, the reverse ones with a message.
  if (gp.IJTHDFWD <= 0) w.IJTHDFWD = 0.1;
  if (gp.IJTHSFWD <= 0) w.IJTHSFWD = 0.1;
  if (gp.IJTHDREV <= 0) {
    w.IJTHDREV = 0.1;
    message("IJTHDREV reset to %e.", w.IJTHDREV);
  }
  if (gp.IJTHSREV <= 0) {
    w.IJTHSREV = 0.1;
    message("IJTHSREV reset to %e.", w.IJTHSREV);
  }
  own->xjbvd = gp.XJBVD, own->bvd = gp.BVD, own->xjbvs = gp.XJBVS, own->bvs = gp.BVS;
  // dioMod 2 divides by xjbv in a logarithm and needs it above zero. dioMod 0 only multiplies by
  // it, so 0 is legal there and switches breakdown off. dioMod 1 does not use it, so it is not
  // tested.
  if ((gp.XJBVD <= 0 && own->dioMod == 2) || (gp.XJBVD < 0 && own->dioMod == 0)) {
    own->xjbvd = 1;
    message("XJBVD reset to %e.", own->xjbvd);
  }
  if (gp.BVD <= 0) {
    own->bvd = 10;
    message("BVD reset to %e.\n", own->bvd);
  }
  if ((gp.XJBVS <= 0 && own->dioMod == 2) || (gp.XJBVS < 0 && own->dioMod == 0)) {
    own->xjbvs = 1;
    message("XJBVS reset to %e.\n", own->xjbvs);
  }
  if (gp.BVS <= 0) {
    own->bvs = 10;
    message("BVS reset to %g.\n", own->bvs);
  }
  if (gp.GBMIN < 1e-20) message("Warning: GBMIN = %e is too small.", gp.GBMIN);
  if (gp.CLC < 0) fatal("Fatal: CLC = %e is negative.", gp.CLC);
  if (gp.NOFF < 0.1) message("Warning: NOFF = %e is too small.", gp.NOFF);
  if (gp.VOFFCV < -0.5) message("Warning: VOFFCV = %e is too small.", gp.VOFFCV);
  if (gp.MOIN < 5) message("Warning: MOIN = %e is too small.", gp.MOIN);
  if (gp.MOIN > 25) message("Warning: MOIN = %e is too large.", gp.MOIN);
  if (gp.CKAPPAS < 0.02) {
    message("Warning: CKAPPAS = %e is too small.", gp.CKAPPAS);
    own->ckappas = 0.02;
  }
  if (gp.CKAPPAD < 0.02) {
    message("Warning: CKAPPAD = %e is too small.", gp.CKAPPAD);
    own->ckappad = 0.02;
  }
}

// Oxide capacitances and overlap defaults, temperatures and silicon values,
// saturation current densities, junction capacitances and potentials (checks 97 to 108).
bool bsim4v30::junctionsAtTemperature(working& w) {
  const parameterSet& gp = *w.gp;
  // This needs EPSROX and toxe after their defaults, both settled in modesAndOxide. At 3.9 and
  // 3e-9 it is about 0.01151.
  own->coxe = 8.85418e-12 * w.EPSROX / own->toxe;
  own->coxp = 8.85418e-12 * w.EPSROX / own->toxp;
  // A given value wins; otherwise a positive DLC yields the oxide overlap less the bias-dependent
  // part cgdl, and failing that the overlap is taken as 0.6 of the junction depth. The result is
  // per unit width until temperatureDependence multiplies it.
  own->cgdo = given(gp.CGDO) ? gp.CGDO
              : gp.DLC > 0   ? gp.DLC * own->coxe - own->cgdl
                               : 0.6 * gp.XJ * own->coxe;
  own->cgso = given(gp.CGSO) ? gp.CGSO
              : gp.DLC > 0   ? gp.DLC * own->coxe - own->cgsl
                               : 0.6 * gp.XJ * own->coxe;
  own->cgbo = given(gp.CGBO) ? gp.CGBO : 2 * gp.DWC * own->coxe;

  own->TRatio = own->T / own->Tnom;
  // The square root of the silicon to oxide permittivity ratio times toxe. Multiplied by the root
  // of a depletion depth, it gives the length scale of the short-channel terms.
  own->factor1 = std::sqrt(1.03594e-10 / (w.EPSROX * 8.85418e-12) * own->toxe);
  // Boltzmann's constant over the electron charge times the temperature: 300.15 K gives about
  // 0.025864 V.
  w.Vtm0 = own->Tnom * 8.617087e-05;
  w.Eg0 = 1.16 - 0.000702 * own->Tnom * own->Tnom / (own->Tnom + 1108);
  // The constant in the exponent cancels Eg0 / (2 * Vtm0) at 300.15 K, so ni is about 1.45e10
  // there; other nominal temperatures scale it by the 3/2 power and the band gap.
  w.ni = 1.45e10 * (own->Tnom / 300.15) * std::sqrt(own->Tnom / 300.15) *
         w.sm.exp(21.5565981 - w.Eg0 / (2 * w.Vtm0));
  own->Vtm = own->T * 8.617087e-05;
  w.Eg = 1.16 - 0.000702 * own->T * own->T / (own->T + 1108);

  // Both coefficients are divisors in the exponents just below, so the refusal has to come first.
  if (gp.NJS == 0 || gp.NJD == 0) {
    cannotWork("%s = 0: the junction emission coefficient divides the junction voltages",
               gp.NJS == 0 ? "NJS" : "NJD");
    return false;
  }
  if (own->T != own->Tnom) {
    // T0 compares band gap over thermal voltage at the two temperatures. At T = Tnom both T0 and
    // T1 would be 0 and the factor 1, which the other branch gives without computing it.
    const double T0 = w.Eg0 / w.Vtm0 - w.Eg / own->Vtm, T1 = w.sm.log(own->T / own->Tnom);
    double T3 = w.sm.exp((T0 + gp.XTIS * T1) / own->njs);
    own->jss_t = gp.JSS * T3, own->jsws_t = gp.JSWS * T3, own->jswgs_t = gp.JSWGS * T3;
    // T3 is formed anew because the drain has its own exponent XTID and emission coefficient;
    // reusing the source's factor would tie the two sides together.
    T3 = w.sm.exp((T0 + gp.XTID * T1) / own->njd);
    own->jsd_t = gp.JSD * T3, own->jswd_t = gp.JSWD * T3, own->jswgd_t = gp.JSWGD * T3;
  } else {
    own->jss_t = gp.JSS, own->jsws_t = gp.JSWS, own->jswgs_t = gp.JSWGS;
    own->jsd_t = gp.JSD, own->jswd_t = gp.JSWD, own->jswgd_t = gp.JSWGD;
  }
  // The temperature factor is an exponential and cannot change the sign, so a negative density
  // here was negative as given.
  for (double* j :
       {&own->jss_t, &own->jsws_t, &own->jswgs_t, &own->jsd_t, &own->jswd_t, &own->jswgd_t})
    if (*j < 0) *j = 0;

  // a coefficient that takes a capacitance below zero clamps it; one that is not positive at
  // all keeps the cleared 0
  w.delTemp = own->T - own->Tnom;
  const double delTemp = w.delTemp;
  // atT refers straight into own, so the loop below writes the final capacitance there.
  struct capacitance {
    double tc, c;
    double& atT;
    const char* text;
  };
  const capacitance capacitances[] = {
      {gp.TCJ, gp.CJS, own->cjs_t,
       "Temperature effect has caused CJS to be negative. CJS is clamped to zero."},
      {gp.TCJ, gp.CJD, own->cjd_t,
       "Temperature effect has caused CJD to be negative. CJD is clamped to zero.\n"},
      {gp.TCJSW, gp.CJSWS, own->cjsws_t,
       "Temperature effect has caused CJSWS to be negative. CJSWS is clamped to zero."},
      {gp.TCJSW, gp.CJSWD, own->cjswd_t,
       "Temperature effect has caused CJSWD to be negative. CJSWD is clamped to zero."},
      {gp.TCJSWG, gp.CJSWGS, own->cjswgs_t,
       "Temperature effect has caused CJSWGS to be negative. CJSWGS is clamped to zero."},
      {gp.TCJSWG, gp.CJSWGD, own->cjswgd_t,
       "Temperature effect has caused CJSWGD to be negative. CJSWGD is clamped to zero."}};
  for (const capacitance& c : capacitances) {
    const double T0 = c.tc * delTemp;
    // TCJ = 0.001 over a rise of 100 gives T0 = 0.1 and 1.1 times the given capacitance. TCJ =
    // -0.01 over 150 gives T0 = -1.5, which would turn the sign, so the result is 0.
    if (T0 >= -1) {
      c.atT = c.c * (1 + T0);
    } else if (c.c > 0) {
      c.atT = 0;
      message(c.text);
    }
  }
  // The potential falls linearly with temperature: 1.0 with TPB = 0.005 and a rise of 100 gives
  // 0.5. The floor of 0.01 here and for the five below keeps them usable as divisors.
  own->PhiBS = w.PBS - gp.TPB * delTemp;
  if (own->PhiBS < 0.01) {
    own->PhiBS = 0.01;
    message("Temperature effect has caused PBS to be less than 0.01. PBS is clamped to 0.01.");
  }
  own->PhiBD = w.PBD - gp.TPB * delTemp;
  if (own->PhiBD < 0.01) {
    own->PhiBD = 0.01;
    message("Temperature effect has caused PBD to be less than 0.01. PBD is clamped to 0.01.");
  }
  own->PhiBSWS = w.PBSWS - gp.TPBSW * delTemp;
  if (own->PhiBSWS <= 0.01) {
    own->PhiBSWS = 0.01;
    message("Temperature effect has caused PBSWS to be less than 0.01. PBSWS is clamped to "
            "0.01.");
  }
  own->PhiBSWD = w.PBSWD - gp.TPBSW * delTemp;
  if (own->PhiBSWD <= 0.01) {
    own->PhiBSWD = 0.01;
    message("Temperature effect has caused PBSWD to be less than 0.01. PBSWD is clamped to "
            "0.01.");
  }
  own->PhiBSWGS = w.PBSWGS - gp.TPBSWG * delTemp;
  if (own->PhiBSWGS <= 0.01) {
    own->PhiBSWGS = 0.01;
    message("Temperature effect has caused PBSWGS to be less than 0.01. PBSWGS is clamped to "
            "0.01.");
  }
  own->PhiBSWGD = w.PBSWGD - gp.TPBSWG * delTemp;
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
  const parameterSet& gp = *w.gp;
  // The C-V length uses its own correction dlc, so it can fail while leff is fine, and the
  // reverse. The negated comparisons here also catch a NaN.
  own->leffCV = w.Ldrn - 2 * w.dlc;
  if (!(own->leffCV > 0)) fatal("Fatal: Effective channel length for C-V <= 0");
  own->weffCV = w.Wdrn - 2 * gp.DWC;
  if (!(own->weffCV > 0)) fatal("Fatal: Effective channel width for C-V <= 0");
  if (own->leff <= 1e-9)
    message("Warning: leff = %e <= 1.0e-9. Recommended leff >= 1e-8.", own->leff);
  if (own->weff <= 1e-9)
    message("Warning: weff = %e <= 1.0e-9. Recommended weff >= 1e-7.", own->weff);
  if (own->leffCV <= 1e-9)
    message("warning: leff for CV = %e <= 1.0e-9. recommended leffcv >=1e-8 ", own->leffCV);
  if (own->weffCV <= 1e-9)
    message("warning: weff for CV = %e <= 1.0e-9. recommended weffcv >= 1e-7 ", own->weffCV);
  // This width takes part in a real power and a division in temperatureDependence, and in the
  // diffusion geometry, so it must be positive before those run.
  own->weffCJ = w.Wdrn - 2 * w.dwj;
  if (!(own->weffCJ > 0)) fatal("Fatal: Effective channel width for S/D junctions <= 0.");
  if (!(own->leff > 0) || !(own->weff > 0)) {
    cannotWork(
        "the effective channel %s = %g is not positive (L, XL, LINT, LL, LW, LWL; W, NF, "
        "XW, WINT, WL, WW, WWL)",
        !(own->leff > 0) ? "length leff" : "width weff", !(own->leff > 0) ? own->leff : own->weff);
    return false;
  }
  // The quotient is defined because leffCV was just found positive, and CLC was refused below
  // zero, so the base of the power is not negative.
  own->abulkCVfactor = 1 + w.sm.pow(gp.CLC / own->leffCV, gp.CLE);
  return true;
}

// Temperature dependence of mobility, velocity and resistances (checks 116 to
// 126), B1 (checks 127, 128), the thermal-velocity factor and the overlap capacitances.
void bsim4v30::temperatureDependence(working& w) {
  const parameterSet& gp = *w.gp;
  const double T0 = own->TRatio - 1, delTemp = w.delTemp;
  // The factor nf is included here and cancelled again in rds0 and rdswmin, but not in rdw and
  // rsw. With weffCJ = 1e-6, WR = 1 and nf = 4 it is 4: RDSW = 200 stays 200 at Tnom, while RDW =
  // 100 becomes 25.
  const double PowWeffWr = w.sm.pow(1e6 * own->weffCJ, gp.WR) * own->nf;
  // With rdsMod 0 these stay 0, so the four separate resistances are 0 and none of their warnings
  // appears.
  double T1 = 0, T2 = 0, T3 = 0, T4 = 0;
  // Mode 0 adds each coefficient times the relative rise T0; the other mode multiplies by 1 plus
  // the coefficient times the rise in kelvin. From 300.15 to 330.165 T0 is 0.1, so VSAT = 80000
  // and AT = 33000 give 76700 in mode 0.
  if (w.TEMPMOD == 0) {
    // ua, ub and uc are updated in place, so this stage must run once per preparation, after
    // channelChecks has filled in their defaults.
    own->ua = own->ua + gp.UA1 * T0;
    own->ub = own->ub + gp.UB1 * T0;
    own->uc = own->uc + w.UC1 * T0;
    own->vsattemp = gp.VSAT - gp.AT * T0;
    const double T8 = gp.PRT * T0;
    if (own->rdsMod == 1)
      T1 = gp.RDW + T8, T2 = gp.RDWMIN + T8, T3 = gp.RSW + T8, T4 = gp.RSWMIN + T8;
    own->rds0 = (gp.RDSW + T8) * own->nf / PowWeffWr;
    own->rdswmin = (gp.RDSWMIN + T8) * own->nf / PowWeffWr;
  } else {
    own->ua = own->ua * (1 + gp.UA1 * delTemp);
    own->ub = own->ub * (1 + gp.UB1 * delTemp);
    own->uc = own->uc * (1 + w.UC1 * delTemp);
    own->vsattemp = gp.VSAT * (1 - gp.AT * delTemp);
    const double T8 = 1 + gp.PRT * delTemp;
    if (own->rdsMod == 1)
      T1 = gp.RDW * T8, T2 = gp.RDWMIN * T8, T3 = gp.RSW * T8, T4 = gp.RSWMIN * T8;
    own->rds0 = gp.RDSW * T8 * own->nf / PowWeffWr;
    own->rdswmin = gp.RDSWMIN * T8 * own->nf / PowWeffWr;
  }
  // Clamped before the division, so that the warning speaks of the temperature-adjusted parameter
  // and the stored resistance is never negative.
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

  // A value above 1 is taken to be in square centimetres: 670 becomes 0.067.
  if (w.U0 > 1) w.U0 = w.U0 / 10000;
  // layoutStress later scales u0temp in place, so it starts from this unstressed value.
  own->u0temp = w.U0 * w.sm.pow(own->TRatio, gp.UTE);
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
  // Tested apart from the result, because a negative RDSW can still give a positive rds0: in the
  // multiplying mode, -100 times a temperature factor of -0.5 is 50. It is forced to 0 as well.
  if (gp.RDSW < 0) {
    message("Warning: rdsw = %e is negative. Set to zero.", gp.RDSW);
    own->rds0 = 0;
  }
  if (own->rdswmin < 0) {
    message("Warning: rdswmin at current temperature = %e is negative. Set to zero.", own->rdswmin);
    own->rdswmin = 0;
  }

  if (gp.B1 == -own->weff) fatal("Fatal: (B1 + weff) = 0 causing divided-by-zero.");
  if (std::fabs(1e-6 / (gp.B1 + own->weff)) > 10)
    message("Warning: (B1 + weff) may be too small.");

  // Without a positive VTL tconst is not formed at all, so LC and XN have no effect here.
  if (given(gp.VTL) && gp.VTL > 0) {
    if (w.LC < 0) w.LC = 0;
    // With LC = 0 and XN = 3, t is 1/3 and tconst is 0.5; a larger LC lowers t and brings tconst
    // closer to 1.
    const double t = own->leff / (w.XN * own->leff + w.LC);
    own->tconst = (1 - t) / (1 + t);
  }

  // The default fringing capacitance per unit width, about 1.08e-10 for toxe = 3e-9 and EPSROX =
  // 3.9.
  if (!given(gp.CF))
    w.CF = 2 * w.EPSROX * 8.85418e-12 / 3.141592654 * w.sm.log(1 + 4e-07 / own->toxe);
  // Here the overlaps change from per-length values to totals, in place: drain and source for one
  // finger, the body overlap for all nf. Running this twice would scale them twice.
  own->cgdo = (own->cgdo + w.CF) * own->weffCV;
  own->cgso = (own->cgso + w.CF) * own->weffCV;
  own->cgbo = own->cgbo * own->leffCV * own->nf;
}

// The lower limit of the body bias, from k1 and K2 (never above VBM).
void bsim4v30::bodyBiasLimit(double K2, double VBM) {
  // For negative K2 the body-effect terms k1 * sqrt(phi - Vbs) and K2 * Vbs turn over where
  // sqrt(phi - Vbs) is 0.5 * k1 / -K2; the limit is 0.9 of that bias. k1 = 0.53, K2 = -0.1 and phi
  // = 0.9 give about -5.5.
  if (K2 < 0) {
    const double T0 = 0.5 * own->k1 / K2;
    own->vbsc = 0.9 * (own->phi - T0 * T0);
    // The limit is held between -30 and -3. k1 = 0.53 with K2 = -0.0186 would give about -182 and
    // ends at -30.
    if (own->vbsc > -3)
      own->vbsc = -3;
    else if (own->vbsc < -30)
      own->vbsc = -30;
  } else {
    // Without a negative K2 there is no turning point, so the widest range applies.
    own->vbsc = -30;
  }
  if (own->vbsc > VBM) own->vbsc = VBM;
}

// Doping (checks 129 to 133), body effect (checks 134, 135), flat band,
// threshold and its precomputed short-channel terms.
void bsim4v30::dopingAndThreshold(working& w) {
  const parameterSet& gp = *w.gp;
  const bool ndepGiven = given(gp.NDEP), gamma1Given = given(gp.GAMMA1);
  // Doping and body coefficient determine each other through coxe. With coxe = 0.01151, NDEP =
  // 1e17 gives GAMMA1 of about 0.158, and that GAMMA1 leads back to about 1e17. If both are given,
  // both stand as they are.
  if (!ndepGiven && gamma1Given) {
    const double T0 = w.GAMMA1 * own->coxe;
    w.NDEP = 3.01248e22 * T0 * T0;
  } else if (ndepGiven && !gamma1Given) {
    w.GAMMA1 = 5.753e-12 * std::sqrt(w.NDEP) / own->coxe;
  } else if (!ndepGiven && !gamma1Given) {
    w.NDEP = 1e17;
    w.GAMMA1 = 5.753e-12 * std::sqrt(w.NDEP) / own->coxe;
  }
  // From here on NDEP goes into logarithms, roots and divisors, so the test follows the derivation
  // rather than the given value.
  if (w.NDEP <= 0) fatal("Fatal: NDEP = %e is not positive.", w.NDEP);
  if (w.NDEP <= 1e12)
    message("Warning: NDEP = %e may be too small.", w.NDEP);
  else if (w.NDEP >= 1e21)
    message("Warning: NDEP = %e may be too large.", w.NDEP);
  if (!given(gp.GAMMA2)) w.GAMMA2 = 5.753e-12 * std::sqrt(gp.NSUB) / own->coxe;

  const double Vtm0 = w.Vtm0, ni = w.ni, NDEPw = w.NDEP;
  // NDEP = 1e17 at Tnom = 300.15 and PHIN = 0 gives about 0.407 + 0.4 = 0.807. Much of what
  // follows depends on phi, so it comes first.
  own->phi = Vtm0 * w.sm.log(NDEPw / ni) + gp.PHIN + 0.4;
  own->sqrtPhi = std::sqrt(own->phi);
  // The factor 1e6 turns the doping from per cubic centimetre into per cubic metre; cdep0 and ldeb
  // use the same conversion.
  own->Xdep0 = std::sqrt(2.07188e-10 / (1.60219e-19 * NDEPw * 1e6)) * own->sqrtPhi;
  own->litl = std::sqrt(3 * gp.XJ * own->toxe);
  own->vbi = Vtm0 * w.sm.log(gp.NSD * NDEPw / (ni * ni));
  own->vfbsd = gp.NGATE > 0 ? Vtm0 * w.sm.log(gp.NGATE / gp.NSD) : 0;
  own->cdep0 = std::sqrt(1.6597727085999998e-29 * NDEPw * 1e6 / 2 / own->phi);
  // The power (TOXREF / toxe)^NTOX is written as exp of a logarithm, then divided by toxe twice.
  // For toxe = TOXREF = 3e-9 the power is 1 and the ratio about 1.11e17.
  own->ToxRatio =
      w.sm.exp(gp.NTOX * w.sm.log(gp.TOXREF / own->toxe)) / own->toxe / own->toxe;
  // The same ratio for the overlap edges, with the oxide thickness multiplied by POXEDGE
  // throughout.
  w.ToxRatioEdge =
      w.sm.exp(gp.NTOX * w.sm.log(gp.TOXREF / (own->toxe * gp.POXEDGE))) /
      own->toxe / own->toxe / gp.POXEDGE / gp.POXEDGE;
  // The arctangent maps any MINV into the range 0 to 1; MINV = 0 gives 0.5.
  own->mstar = 0.5 + std::atan(gp.MINV) / 3.141592654;
  own->voffcbn = gp.VOFF + gp.VOFFL / own->leff;
  own->ldeb = std::sqrt(1.03594e-10 * Vtm0 / (1.60219e-19 * NDEPw * 1e6)) / 3;
  // The scaling is neutral at a doping of 2e16. Sixteen times that, 3.2e17, halves ACDE.
  own->acde = gp.ACDE * w.sm.pow(NDEPw / 2e16, -0.25);
  if (own->capMod == 2) {
    if (own->acde < 0.1) message("Warning: ACDE = %e is too small.", own->acde);
    if (own->acde > 1.6) message("Warning: ACDE = %e is too large.", own->acde);
  }

  const bool k1Given = given(gp.K1), k2Given = given(gp.K2);
  // One of the pair is enough to take this branch, and the other then gets a fixed default with a
  // warning. Only when both are left out are they derived from the body coefficients below.
  if (k1Given || k2Given) {
    own->k1 = gp.K1;
    if (!k1Given) {
      message("Warning: K1 should be specified with K2.");
      own->k1 = 0.53;
    }
    if (!k2Given) {
      message("Warning: K2 should be specified with K1.");
      w.K2 = -0.0186;
    }
  } else {
    if (!given(gp.VBX)) w.VBX = own->phi - 0.00077348 * NDEPw * gp.XT * gp.XT;
    // A positive VBX or VBM is read as a magnitude. The flipped VBM stays in w, so both calls of
    // bodyBiasLimit use it, the one after the stress included.
    if (w.VBX > 0) w.VBX = -w.VBX;
    if (w.VBM > 0) w.VBM = -w.VBM;
    const double T0 = w.GAMMA1 - w.GAMMA2;
    const double T1 = std::sqrt(own->phi - w.VBX) - own->sqrtPhi;
    const double T2 = std::sqrt(own->phi * (own->phi - w.VBM)) - own->phi;
    // K2 must come before k1, which uses it. With GAMMA1 equal to GAMMA2, T0 is 0, so K2 is 0 and
    // k1 equals GAMMA2.
    w.K2 = T0 * T1 / (2 * T2 + w.VBM);
    own->k1 = w.GAMMA2 - 2 * w.K2 * std::sqrt(own->phi - w.VBM);
  }
  // This needs the final k1 and phi; layoutStress repeats the call after it has moved K2.
  bodyBiasLimit(w.K2, w.VBM);
  // A given VFB wins, then one derived from VTH0, then -1. For an n-channel device with VTH0 =
  // 0.4, phi = 0.8 and k1 = 0.5, vfb is 0.4 - 0.8 - 0.447 = -0.847.
  if (!given(gp.VFB))
    own->vfb = given(gp.VTH0) ? own->TYPE * gp.VTH0 - own->phi - own->k1 * own->sqrtPhi : -1.0;
  else
    own->vfb = gp.VFB;
  // This relies on vfb from the lines above. TYPE turns the polarity-free sum into the signed
  // threshold of the device.
  own->vth0 =
      given(gp.VTH0) ? gp.VTH0 : own->TYPE * (own->vfb + own->phi + own->k1 * own->sqrtPhi);

  own->k1ox = own->k1 * own->toxe / w.TOXM;
  own->k2ox = w.K2 * own->toxe / w.TOXM;
  thresholdTerms();
  // s1 and the later s2 are the same length apart from rounding, since factor1 already contains
  // the root of the permittivity ratio times toxe.
  const double s1 = std::sqrt(1.03594e-10 / (8.85418e-12 * w.EPSROX) * own->toxe * own->Xdep0);
  own->theta0vb0 = theta(w.sm, gp.DSUB * own->leff / s1);
  own->thetaRout = gp.PDIBL1 * theta(w.sm, gp.DROUT * own->leff / s1) + gp.PDIBL2;
  const double tmp1 = own->vbi - own->phi, s2 = own->factor1 * std::sqrt(own->Xdep0);
  const double T6 = own->dvt0w * tmp1 * theta(w.sm, gp.DVT1W * own->weff * own->leff / s2);
  const double T7 = own->dvt0 * tmp1 * theta(w.sm, gp.DVT1 * own->leff / s2);
  const double T4 = own->toxe * own->phi / (own->weff + own->w0);
  const double T5 = own->k1ox * (std::sqrt(1 + own->lpe0 / own->leff) - 1) * own->sqrtPhi +
                    (own->kt1 + own->kt1l / own->leff) * (own->TRatio - 1);
  // The zero-bias threshold with its short-channel, narrow-width and temperature parts, polarity
  // removed. If all of those parts are 0 and VTH0 or VFB sets the other, vfbzb comes out equal to
  // vfb.
  const double tmp3 = own->TYPE * own->vth0 - T6 - T7 + own->k3 * T4 + T5;
  own->vfbzb = tmp3 - own->phi - own->k1 * own->sqrtPhi;
}

// The threshold-minus-flat-band terms, never negative.
void bsim4v30::thresholdTerms() {
  // The excess of the threshold over flat band plus phi. An excess of 0.4 gives vtfbphi1 = 0.8 for
  // TYPE 1 and 1.0 otherwise, and vtfbphi2 = 1.6. It reads vth0 and vfb, so it must be called
  // again whenever they move.
  const double T3 = own->TYPE * own->vth0 - own->vfb - own->phi;
  own->vtfbphi1 = own->TYPE == 1 ? 2 * T3 : 2.5 * T3;
  own->vtfbphi2 = 4 * T3;
  if (own->vtfbphi1 < 0) own->vtfbphi1 = 0;
  if (own->vtfbphi2 < 0) own->vtfbphi2 = 0;
}

// The layout stress effect on mobility, velocity, threshold, K2 and eta0.
void bsim4v30::layoutStress(working& w) {
  const parameterSet& gp = *w.gp;
  // Lf is the drawn length without XL, whereas the powers below use Ldrn, which includes it.
  const double Lf = gp.L, Wt = w.Wdrn + w.WLOD;
  double T0 = w.sm.pow(w.Ldrn, gp.LLODKU0), T1 = w.sm.pow(Wt, gp.WLODKU0);
  const double ku0 = 1 + gp.LKU0 / T0 + gp.WKU0 / T1 + gp.PKU0 / (T0 * T1);
  T0 = w.sm.pow(w.Ldrn, gp.LLODVTH);
  T1 = w.sm.pow(Wt, gp.WLODVTH);
  double kvth0 = 1 + gp.LKVTH0 / T0 + gp.WKVTH0 / T1 + gp.PKVTH0 / (T0 * T1);
  // Smoothing that leaves ordinary values nearly unchanged but keeps kvth0 above about 3.2e-5,
  // because it is used as a divisor and as the base of real powers.
  kvth0 = std::sqrt(kvth0 * kvth0 + 1e-9);
  const double ku0temp = ku0 * (1 + gp.TKU0 * (own->TRatio - 1)) + 1e-9;
  // The inverse distances from mid-channel to the reference diffusion edges. The stress acts as a
  // difference or ratio against these.
  const double Inv_saref = 1 / (gp.SAREF + 0.5 * Lf), Inv_sbref = 1 / (gp.SBREF + 0.5 * Lf);
  const double rho_ref = gp.KU0 / ku0temp * (Inv_saref + Inv_sbref);
  // So far only locals were formed; without stress inputs, own and w stay as they were.
  if (!w.stress) return;

  // every finger, a real count summing over i < nf
  double Inv_sa = 0, Inv_sb = 0;
  // Each finger adds its inverse distance weighted by 1 / nf. With nf = 2, SA = SD = 1e-6 and Lf =
  // 1e-7, the two terms are 0.5 / 1.05e-6 and 0.5 / 2.15e-6, together about 708750.
  for (double i = 0; i < own->nf; i++) {
    Inv_sa += 1 / own->nf / (gp.SA + 0.5 * Lf + i * (gp.SD + Lf));
    Inv_sb += 1 / own->nf / (gp.SB + 0.5 * Lf + i * (gp.SD + Lf));
  }
  const double Inv_odeff = Inv_sa + Inv_sb;
  const double rho = gp.KU0 / ku0temp * Inv_odeff;
  // The parameters describe a device at the reference distances, so its stress is divided out. One
  // finger with SA = SAREF and SB = SBREF gives a factor of 1, and OD_offset below is 0.
  own->u0temp = own->u0temp * (1 + rho) / (1 + rho_ref);
  own->vsattemp = own->vsattemp * (1 + w.KVSAT * rho) / (1 + w.KVSAT * rho_ref);
  const double OD_offset = Inv_odeff - (Inv_saref + Inv_sbref);
  const double dvth0_lod = gp.KVTH0 / kvth0 * OD_offset;
  const double dk2_lod = gp.STK2 / w.sm.pow(kvth0, gp.LODK2) * OD_offset;
  const double deta0_lod = gp.STETA0 / w.sm.pow(kvth0, gp.LODETA0) * OD_offset;
  own->vth0 = own->vth0 + dvth0_lod;
  // With neither VFB nor VTH0 given the flat band stays at its fixed -1; otherwise it follows the
  // threshold shift, so that vth0 and vfb stay consistent.
  own->vfb = (gp.VFB == -99.0 && gp.VTH0 == -99.0) ? -1.0 : own->vfb + own->TYPE * dvth0_lod;
  own->vfbzb = own->vfbzb + own->TYPE * dvth0_lod;
  // vth0, vfb and then K2 have moved, so the values derived from them, the threshold terms, the
  // body-bias limit and k2ox, have to be formed again.
  thresholdTerms();
  w.K2 = w.K2 + dk2_lod;
  bodyBiasLimit(w.K2, w.VBM);
  own->k2ox = w.K2 * own->toxe / w.TOXM;
  own->eta0 = own->eta0 + deta0_lod;
}

// Body network, gate electrode (check 136), diffusion perimeters and areas,
// diffusion conductances (checks 137, 138) and gate tunnelling prefactors.
void bsim4v30::resistancesAndLayout(working& w) {
  const parameterSet& gp = *w.gp;
  if (own->rbodyMod == 1) {
    // A resistance below 0.001 is treated as a short of conductance 1000, which also covers 0 and
    // negative values; 50 gives 0.02 plus GBMIN.
    auto g = [&](double R) { return R < 0.001 ? 1000 : gp.GBMIN + 1 / R; };
    own->grbdb = g(gp.RBDB), own->grbpb = g(gp.RBPB), own->grbps = g(gp.RBPS),
    own->grbsb = g(gp.RBSB), own->grbpd = g(gp.RBPD);
  }
  // Sheet resistance times length over width, with a third of the finger width standing for the
  // distributed gate and the contacts and fingers in parallel. RSHG = 0.1, weffCJ = 3e-6, XGW = 0,
  // one contact, one finger and Ldrn - XGL = 1e-7 give 1 ohm.
  const double R = gp.RSHG * (gp.XGW + own->weffCJ / 3 / gp.NGCON) /
                   (gp.NGCON * own->nf * (w.Ldrn - gp.XGL));
  // noElectrode records that the conductance set below is a stand-alone 1000 and not derived from
  // a resistance; the negated test also catches a NaN.
  own->noElectrode = !(R > 0);
  if (R > 0) {
    own->grgeltd = 1 / R;
  } else {
    own->grgeltd = 1000;
    if (own->rgateMod != 0) message("Warning: The gate conductance reset to 1.0e3 ohms.");
  }

  const double dmcg = gp.DMCG - gp.DMCGT, dmci = gp.DMCI, dmdg = gp.DMDG - gp.DMCGT;
  // A given perimeter under PERMOD 1 includes the gate edge, which is charged separately and so is
  // taken off: 1e-5 less 4 fingers of 1e-6 leaves 6e-6. Without a positive PS the layout functions
  // compute it.
  own->Pseff = gp.PS > 0
                   ? (w.PERMOD == 0 ? gp.PS : gp.PS - own->weffCJ * own->nf)
                   : functions.ps(own->nf, gp.GEOMOD, gp.MIN, own->weffCJ, dmcg, dmci, dmdg);
  own->Pdeff = gp.PD > 0
                   ? (w.PERMOD == 0 ? gp.PD : gp.PD - own->weffCJ * own->nf)
                   : functions.pd(own->nf, gp.GEOMOD, gp.MIN, own->weffCJ, dmcg, dmci, dmdg);
  own->Aseff = gp.AS > 0
                   ? gp.AS
                   : functions.as(own->nf, gp.GEOMOD, gp.MIN, own->weffCJ, dmcg, dmci, dmdg);
  own->Adeff = gp.AD > 0
                   ? gp.AD
                   : functions.ad(own->nf, gp.GEOMOD, gp.MIN, own->weffCJ, dmcg, dmci, dmdg);

  auto resistance = [&](double NR, double sourceFlag) {
    // A given number of squares wins even when it is 0. The resistance is then 0, and the
    // conductance falls back to 1000 below instead of dividing by it.
    if (given(NR)) return gp.RSH * NR;
    if (gp.RGEOMOD > 0)
      return functions.rtot(own->nf, gp.GEOMOD, gp.RGEOMOD, gp.MIN, own->weffCJ, gp.RSH,
                            dmcg, dmci, dmdg, sourceFlag);
    return 0.0;
  };
  const double Rs = resistance(gp.NRS, 1);
  if (Rs > 0) {
    own->sourceConductance = 1 / Rs;
  } else {
    own->sourceConductance = 1000;
    message("Warning: source conductance reset to 1.0e3 mho.");
  }
  const double Rd = resistance(gp.NRD, 0);
  if (Rd > 0) {
    own->drainConductance = 1 / Rd;
  } else {
    own->drainConductance = 1000;
    message("Warning: drain conductance reset to 1.0e3 mho.");
  }

  const double A = own->TYPE == 1 ? 4.97232e-07 : 3.42537e-07;
  // B enters with a minus sign, so the exponents in tunnelling() fall as the oxide gets thicker:
  // toxe = 3e-9 gives Bechvb of about -2237 for TYPE 1.
  const double B = own->TYPE == 1 ? 745669000000.0 : 1166450000000.0;
  // The edge prefactor uses the overlap length dlcig in place of leff and the edge oxide ratio,
  // matching the POXEDGE factor in the exponent below it.
  own->AechvbEdge = A * own->weff * w.dlcig * w.ToxRatioEdge;
  own->BechvbEdge = -B * own->toxe * gp.POXEDGE;
  own->Aechvb = A * own->weff * own->leff * own->ToxRatio;
  own->Bechvb = -B * own->toxe;
}

// Saturation currents and the limits of the junction diode model, source then drain
// (checks 139, 140).
void bsim4v30::junctionLimits(working& w) {
  // The first nine members are references, so writing them in the loop fills own directly. The
  // others are copied when the table is built, and the order of the entries must match the members
  // on both sides.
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
    // A junction without area and perimeter gets a fixed 1e-14. Otherwise the three parts add up:
    // an area of 1e-12 with a density of 1e-4 and no sidewall densities gives 1e-16.
    if (!(j.area > 0) && !(j.perimeter > 0))
      j.Isb = 1e-14;
    else
      j.Isb = j.area * j.js + j.perimeter * j.jsw + own->weffCJ * own->nf * j.jswg;
    // With no saturation current there is no limit to compute, and the divisions by Isb below
    // would fail; the remaining fields are left untouched.
    if (!(j.Isb > 0)) continue;
    auto breakdown = [&] {
      // Past 34 the exponential is replaced by the constant exp(-34), so it does not shrink
      // further: bv = 10 over 0.025864 is about 387 and takes the constant.
      j.XExpBV = j.bv / j.Nvtm > 34 ? j.xjbv * 1.713908431e-15
                                    : j.xjbv * w.sm.exp(-j.bv / j.Nvtm);
    };
    if (own->dioMod == 0) {
      breakdown();
    } else if (own->dioMod == 1) {
      // dioMod 1 limits only the forward side and has no breakdown term, hence the 0 passed to
      // vjm.
      j.vjmFwd = functions.vjm(j.Nvtm, j.ijthFwd, j.Isb, 0);
      j.IVjmFwd = j.Isb * w.sm.exp(j.vjmFwd / j.Nvtm);
    } else if (own->dioMod == 2) {
      // This must precede vjm, which takes XExpBV into account.
      breakdown();
      j.vjmFwd = functions.vjm(j.Nvtm, j.ijthFwd, j.Isb, j.XExpBV);
      const double E = w.sm.exp(j.vjmFwd / j.Nvtm);
      // The diode current at the limiting voltage, including breakdown. slpFwd is the exact
      // derivative of this expression, so a linear continuation from here keeps both value and
      // slope.
      j.IVjmFwd = j.Isb * (E - j.XExpBV / E + j.XExpBV - 1);
      j.slpFwd = j.Isb * (E + j.XExpBV / E) / j.Nvtm;
      double R = j.ijthRev / j.Isb;
      if (R < 1) {
        R = 10;
        message(j.tooSmall);
      }
      // Chosen so that T1 below comes out as R - 1, which makes the current at this voltage -- Isb
      // * (1 + T1) in size -- equal to R times Isb. With R = 10, bv = 10, xjbv = 1 and Nvtm =
      // 0.025864, the voltage is about -10.057.
      j.vjmRev = -j.bv - j.Nvtm * w.sm.log((R - 1) / j.xjbv);
      const double T1 = j.xjbv * w.sm.exp(-(j.bv + j.vjmRev) / j.Nvtm);
      j.IVjmRev = j.Isb * (1 + T1);
      j.slpRev = -j.Isb * T1 / j.Nvtm;
    }
  }
}

// The parameters that leave a junction or intrinsic charge without a value at every bias, or
// the inner gate without a DC path.
bool bsim4v30::refuseUnworkable(const working& w) {
  const parameterSet& gp = *w.gp;
  struct grading {
    const char* name;
    double M, c;
  };
  const double gateEdge = own->weffCJ * own->nf;
  const grading gradings[] = {{"MJS", gp.MJS, own->cjs_t * own->Aseff},
                              {"MJD", gp.MJD, own->cjd_t * own->Adeff},
                              {"MJSWS", gp.MJSWS, own->cjsws_t * own->Pseff},
                              {"MJSWD", gp.MJSWD, own->cjswd_t * own->Pdeff},
                              {"MJSWGS", gp.MJSWGS, own->cjswgs_t * gateEdge},
                              {"MJSWGD", gp.MJSWGD, own->cjswgd_t * gateEdge}};
  // Integrating the capacitance of a junction divides by 1 - M, so exactly 1 is refused. A
  // junction with zero capacitance carries no charge and may keep M = 1.
  for (const grading& g : gradings)
    if (g.M == 1 && g.c > 0) {
      cannotWork("%s = 1 with a positive junction capacitance: the reverse-biased junction "
                 "charge has no value",
                 g.name);
      return false;
    }
  // A negative XPART skips this test and the next. NOFF matters for CAPMOD 1 and 2, MOIN only for
  // CAPMOD 2, so the other modes accept 0.
  if (gp.XPART >= 0 && gp.NOFF == 0 && (own->capMod == 1 || own->capMod == 2)) {
    cannotWork("NOFF = 0 with CAPMOD %g: the intrinsic charges have no value", own->capMod);
    return false;
  }
  if (gp.XPART >= 0 && gp.MOIN == 0 && own->capMod == 2) {
    cannotWork("MOIN = 0 with CAPMOD 2: the intrinsic charges have no value");
    return false;
  }
  // XRCRG1 = 0 makes gcrg 0 at every bias: the intrinsic gate resistance is infinite, and
  // gatep, tied only by its charges, has no DC voltage. A transient's own steps hold it by
  // those charges.
  if (own->rgateMod != 0 && own->rgateMod != 1 && gp.XRCRG1 == 0 && !transientSetup) {
    cannotWork(
        "XRCRG1 = 0 with RGATEMOD %g: the intrinsic gate resistance is infinite and "
        "leaves the inner gate without a DC path",
        own->rgateMod);
    return false;
  }
  return true;
}

} // namespace tevo
