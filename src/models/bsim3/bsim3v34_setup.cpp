// The BSIM3v3.4 initial step: defaults of the parameters not given, temperature, junctions,
// effective geometry, binning, the parameter checks, doping, body effect, threshold and the
// source and drain set-up (conventions in bsim3v34.h). Every message is written as two calls,
// its text and then the line feed.
#include <cmath>
#include <iterator>
#include <type_traits>
#include <vector>

#include "data/logging.h"
#include "models/bsim3/bsim3v34.h"
#include "models/frame/setupmath.h"
#include "util/finite.h"
#include "util/terminate.h"

namespace tevo {

namespace {

// -99 marks a parameter as not given; anything else, -99.0000001 included, is given.
bool given(double x) { return x != -99; }

// The scratch fields of the report in its order, and its fields of the card.
constexpr double bsim3v34::*scratchFields[] = {
    &bsim3v34::T_0, &bsim3v34::T1,  &bsim3v34::T2,   &bsim3v34::T3,   &bsim3v34::T4,
    &bsim3v34::T5,  &bsim3v34::tmp, &bsim3v34::tmp1, &bsim3v34::tmp2, &bsim3v34::tmp3};

// Lists the card members behind the report's fields, in report order, so that fieldsFinite can go
// over them without the field table. The constructor also checks that the table's scratch entries
// are exactly scratchFields in the same order; a scratch field added to one list and not to the
// other trips the preconditions.
struct cardFields {
  std::vector<double bsim3v34::card::*> list;
  // the offset of the first in the card, where they lie side by side in report order (-1 else)
  std::ptrdiff_t block = -1;
  cardFields() {
    std::size_t scratch = 0;
    for (const bsim3v34::field& f : bsim3v34::fields) {
      if (f.value) {
        list.push_back(f.value);
        continue;
      }
      // the scratch fields are the report's in their order
      TEVO_PRECONDITION(scratch < std::size(scratchFields) && f.scratch == scratchFields[scratch]);
      scratch++;
    }
    TEVO_PRECONDITION(scratch == std::size(scratchFields));
    // A dummy card serves to compare addresses. Only when member i lies exactly i doubles after
    // the first for the whole list is block set; the first mismatch returns early and leaves -1,
    // which sends fieldsFinite to its member-by-member loop.
    const bsim3v34::card c{};
    const double* first = &(c.*list.front());
    for (std::size_t i = 0; i < list.size(); i++)
      if (&(c.*list[i]) != first + i) return;
    block = reinterpret_cast<const char*>(first) - reinterpret_cast<const char*>(&c);
  }
};

} // namespace

// Logs and records the failure without ending the process, so that checkParameters can report each
// failed check in one run. The flag is acted on only at the end of that method.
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
  // This path does not go through fatal: the lengths are divisors in what follows, so the set-up
  // cannot carry on to collect further messages.
  logprint(0, "BSIM3: device %s: %s", getName(), what);
  logprint(0, "\n");
  terminate(1);
}

// One memo per thread and channel sign: index 0 for a positive channel, 1 otherwise. Being
// thread_local, the memos need no lock, and an entry kept by one thread is not found by another.
setUpMemo<bsim3v34::card>& bsim3v34::memo(double channel) {
  static thread_local setUpMemo<card> memos[2];
  return memos[channel > 0 ? 0 : 1];
}

// A memo's card in place of a fresh one, where this instance's properties are its block.
bool bsim3v34::takesMemo() {
  // The entry stays in reused, where initialStep tests it: a hit makes that method skip the whole
  // computation and call takeSetUp. On a miss reused is null and held is left alone, so the full
  // set-up runs.
  reused = memo(channel).take(*this, 0);
  if (!reused) return false;
  held.take(reused->card);
  return true;
}

// What the initial step leaves in the instance beside its card, as it left it for the memo.
void bsim3v34::takeSetUp() {
  // The values in extra lie in the order of scratchFields, as keepSetUp wrote them. Both loops
  // must go over the same list, or the scratch values land in the wrong fields.
  std::size_t k = 0;
  for (double bsim3v34::*f : scratchFields) this->*f = reused->extra[k++];
  const card& c = values();
  // Node merges belong to the instance and not to the card, so they are repeated here under the
  // same conditions as in the full set-up. The reset of the last voltages below likewise stands in
  // for the one in junctionCapacitances, which this path does not reach.
  if (!(c.drainConductance > 0)) merge(drain, drainp);
  if (!(c.sourceConductance > 0)) merge(source, sourcep);
  reportStale = true;
  fatalSeen = false;
  lastVon = c.TYPE * c.vth0;
  lastVbd = lastVgs = lastVds = 0;
}

// A set-up that logged nothing and ended on a listed card goes into the memo of its channel type.
void bsim3v34::keepSetUp() {
  // A null entry means that nothing was kept. Otherwise the scratch values are stored next to the
  // card, since they are fields of the instance and a later hit could not recover them from the
  // card.
  setUpMemo<card>::entry* e = memo(channel).keep(*this, 0, held.get());
  if (!e) return;
  e->extra.resize(std::size(scratchFields));
  double* x = e->extra.data();
  for (double bsim3v34::*f : scratchFields) *x++ = this->*f;
}

void bsim3v34::initialStep() {
  // the channel ties its four nodes; each series resistance only its own two
  couple({gate, bulk, drainp, sourcep});
  // The coupling is declared before the test of reused, so both the memo path and the full path
  // have it.
  couple({drain, drainp});
  couple({source, sourcep});
  if (reused) return takeSetUp();

  // nothing of an earlier step survives in a field that a branch below leaves unwritten: the
  // card's are all 0 in an own card, the scratch fields are cleared here
  const parameterSet& gp = setUpParameters();
  card& c = ownCard(gp);
  const setupmath::local sm;
  for (double bsim3v34::*f : scratchFields) this->*f = 0;

  // oxide
  c.tox = gp.TOX;
  c.cox = 3.453133e-11 / c.tox;
  c.TYPE = channel;

  // defaults of the parameters not given
  const bool nsubGiven = given(gp.NSUB), xtGiven = given(gp.XT), npeakGiven = given(gp.NCH);
  const bool gamma1Given = given(gp.GAMMA1), gamma2Given = given(gp.GAMMA2),
             vbxGiven = given(gp.VBX);
  double nsub = nsubGiven ? gp.NSUB : 6e16;
  double xt = xtGiven ? gp.XT : 1.55e-7;
  double npeak = npeakGiven ? gp.NCH : 1.7e17;
  double gamma1 = gamma1Given ? gp.GAMMA1 : 0;
  double gamma2 = gamma2Given ? gp.GAMMA2 : 0;
  double vbx = vbxGiven ? gp.VBX : 0;
  const bool vfbGiven = given(gp.VFB), k1Given = given(gp.K1), k2Given = given(gp.K2);
  c.vfb = vfbGiven ? gp.VFB : 0;
  c.k1 = k1Given ? gp.K1 : 0;
  double k2 = k2Given ? gp.K2 : 0;
  // A doping above 1e20 is taken as per cubic metre and converted to per cubic centimetre: 1.7e23
  // becomes 1.7e17, while 1.7e17 stays. A parameter not given is -99 and fails the test, so the
  // default is kept. NGATE below follows the same idea with 1e23 as its limit.
  if (gp.NCH > 1e20) npeak = 1e-6 * npeak;
  c.ngate = gp.NGATE > 1e23 ? 1e-6 * gp.NGATE : gp.NGATE;
  // VTH0 counts when it is given, else VTHO when that is given: the pair names one parameter
  const bool vth0Given = given(gp.VTHO) || given(gp.VTH0);
  if (given(gp.VTH0))
    c.vth0 = gp.VTH0;
  else if (given(gp.VTHO))
    c.vth0 = gp.VTHO;
  else
    c.vth0 = c.TYPE > 0 ? 0.7 : -0.7;
  // The defaults of UC and UC1 depend on MOBMOD, because the coefficient enters the mobility
  // equation of MOBMOD 3 in another unit. The two choices have to change together, since uc1 is
  // later added to uc as its temperature term.
  c.uc = given(gp.UC) ? gp.UC : gp.MOBMOD == 3 ? -0.0465 : -4.65e-11;
  double uc1 = given(gp.UC1) ? gp.UC1 : gp.MOBMOD == 3 ? -0.056 : -5.6e-11;
  double u0 = given(gp.U0) ? gp.U0 : c.TYPE == 1 ? 0.067 : 0.025;
  // TNOM is given in degrees Celsius and held in kelvin: 27 becomes 300.15, which is also the
  // default.
  c.tnom = given(gp.TNOM) ? gp.TNOM + 273.15 : 300.15;
  const bool dlcGiven = given(gp.DLC);
  double dlc = dlcGiven ? gp.DLC : gp.LINT;
  // The default overlap has two forms. With DLC given and positive it is dlc * cox less CGSL; for
  // tox = 1e-8, cox is 3.453e-3, and dlc = 1e-8 gives 3.453e-11 before the subtraction. Otherwise
  // it is taken from XJ. The dlc used here is the one before the length and width terms are added,
  // and CGSL is the unbinned one.
  c.cgso_param =
      given(gp.CGSO) ? gp.CGSO : dlcGiven && dlc > 0 ? dlc * c.cox - gp.CGSL : 0.6 * gp.XJ * c.cox;
  c.cgdo_param =
      given(gp.CGDO) ? gp.CGDO : dlcGiven && dlc > 0 ? dlc * c.cox - gp.CGDL : 0.6 * gp.XJ * c.cox;
  c.cgbo_param = given(gp.CGBO) ? gp.CGBO : 2 * gp.DWC * c.cox;
  double pdibl1 = gp.PDIBLC1, pdibl2 = gp.PDIBLC2;
  c.pdiblb = gp.PDIBLCB;
  double js = gp.JS, jsw = gp.JSW, pb = gp.PB, nj = gp.NJ, xti = gp.XTI, pbsw = gp.PBSW,
         pbswg = gp.PBSWG, rsh = gp.RSH, nrd = gp.NRD, nrs = gp.NRS;
  c.bulkJctBotGradingCoeff = gp.MJ;
  c.bulkJctSideGradingCoeff = gp.MJSW;
  c.bulkJctGateSideGradingCoeff = gp.MJSWG;
  c.unitAreaJctCap = gp.CJ;
  c.unitLengthSidewallJctCap = gp.CJSW;
  c.unitLengthGateSidewallJctCap = gp.CJSWG;
  c.drainArea = gp.AD;
  c.sourceArea = gp.AS;
  c.drainPerimeter = gp.PD;
  c.sourcePerimeter = gp.PS;
  // The default fringe capacitance follows from the oxide thickness: tox = 1e-8 gives log(1 + 40)
  // = 3.714 and so about 8.16e-11. It is binned later like a given one and then added to both
  // overlap capacitances.
  double cf = given(gp.CF) ? gp.CF : 2.1983327441279408e-11 * sm.log(1 + 4e-7 / c.tox);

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
  c.Temp = tempCelsius() + 273.15;
  const double Tnom = c.tnom, TRatio = c.Temp / Tnom;
  c.factor1 = std::sqrt(3.000000289592089 * c.tox);
  const double Vtm0 = 8.617087e-5 * Tnom;
  const double Eg0 = 1.16 - 7.02e-4 * Tnom * Tnom / (Tnom + 1108);
  // The intrinsic density at the nominal temperature. At Tnom = 300.15 the ratio is 1 and the
  // exponent practically 0, leaving 1.45e10. Everything derived from the doping below uses this ni
  // and Vtm0, thus the nominal temperature, while c.vtm belongs to the device temperature.
  const double ni = 1.45e10 * (Tnom / 300.15) * std::sqrt(Tnom / 300.15) *
                    sm.exp(21.5565981 - Eg0 / (2 * Vtm0));
  c.vtm = 8.617087e-5 * c.Temp;
  const double Eg = 1.16 - 7.02e-4 * c.Temp * c.Temp / (c.Temp + 1108);

  // junction saturation current densities
  double JStemp = js, JSWtemp = jsw;
  // At the nominal temperature the exponent would be 0 and the factor 1, so the densities stay as
  // given. Otherwise the same factor T1 scales the bottom and the sidewall density.
  if (c.Temp != Tnom) {
    T_0 = Eg0 / Vtm0 - Eg / c.vtm + xti * sm.log(c.Temp / Tnom);
    T1 = sm.exp(T_0 / nj);
    JStemp = js * T1;
    JSWtemp = jsw * T1;
  }
  if (JStemp < 0) JStemp = 0;
  if (JSWtemp < 0) JSWtemp = 0;

  const double delTemp = c.Temp - c.tnom;

  // junction capacitances at temperature: VERSION 3.24 keeps the base value beside the
  // temperature one, the others scale the base value in place
  struct capacitance {
    double TC;
    double& base;
    double& atTemp;
    const char* clamped;
  } caps[] = {
      {gp.TCJ, c.unitAreaJctCap, c.unitAreaTempJctCap,
       "Temperature effect has caused cj to be negative. Cj is clamped to zero."},
      {gp.TCJSW, c.unitLengthSidewallJctCap, c.unitLengthSidewallTempJctCap,
       "Temperature effect has caused cjsw to be negative. Cjsw is clamped to zero."},
      {gp.TCJSWG, c.unitLengthGateSidewallJctCap, c.unitLengthGateSidewallTempJctCap,
       "Temperature effect has caused cjswg to be negative. Cjswg is clamped to zero."},
  };
  // The references in the table let one loop write three pairs of card fields. With TC = 1e-3 and
  // 100 degrees above nominal the factor is 1.1. With TC = -0.02 and 60 degrees T_0 is -1.2, the
  // factor would be negative, and a positive capacitance becomes 0 with a message; one that is 0
  // already gives no message.
  for (capacitance& j : caps) {
    T_0 = j.TC * delTemp;
    if (T_0 >= -1) {
      if (gp.VERSION == 3.24)
        j.atTemp = j.base * (1 + T_0);
      else
        j.base *= 1 + T_0;
    } else if (j.base > 0) {
      (gp.VERSION == 3.24 ? j.atTemp : j.base) = 0;
      message(j.clamped);
    }
  }

  // built-in potentials at temperature
  c.PhiB = pb - gp.TPB * delTemp;
  // The potentials are divisors in junctionParts, so each is kept at 0.01 or above. For pb = 1,
  // TPB = 0.005 and 100 degrees above nominal PhiB is 0.5 and no limit applies.
  if (c.PhiB < 0.01) {
    c.PhiB = 0.01;
    message("Temperature effect has caused pb to be less than 0.01. Pb is clamped to 0.01.");
  }
  c.PhiBSW = pbsw - gp.TPBSW * delTemp;
  if (c.PhiBSW <= 0.01) {
    c.PhiBSW = 0.01;
    message("Temperature effect has caused pbsw to be less than 0.01. Pbsw is clamped to 0.01.");
  }
  c.PhiBSWG = pbswg - gp.TPBSWG * delTemp;
  if (c.PhiBSWG <= 0.01) {
    c.PhiBSWG = 0.01;
    message(
        "Temperature effect has caused pbswg to be less than 0.01. Pbswg is clamped to 0.01.");
  }

  // effective geometry; a length that is not positive (a NaN neither) ends the process
  T_0 = sm.pow(gp.L, gp.LLN);
  T1 = sm.pow(gp.W, gp.LWN);
  tmp1 = gp.LL / T_0 + gp.LW / T1 + gp.LWL / (T_0 * T1);
  const double dl = gp.LINT + tmp1;
  tmp2 = gp.LLC / T_0 + gp.LWC / T1 + gp.LWLC / (T_0 * T1);
  // dlc starts from DLC, or from LINT where DLC is not given, so without C-V length coefficients
  // of its own the second case has only LINT as its correction.
  dlc = dlc + tmp2;
  T2 = sm.pow(gp.L, gp.WLN);
  T3 = sm.pow(gp.W, gp.WWN);
  tmp1 = gp.WL / T2 + gp.WW / T3 + gp.WWL / (T2 * T3);
  const double dw = gp.WINT + tmp1;
  tmp2 = gp.WLC / T2 + gp.WWC / T3 + gp.WWLC / (T2 * T3);
  const double dwc = gp.DWC + tmp2;
  // The reduction counts at both ends: L = 1e-6 with dl = 5e-8 gives leff = 9e-7. The later
  // divisions by leff, weff and leffCV rely on the tests that follow each length.
  c.leff = gp.L - 2 * dl;
  if (!(c.leff > 0)) geometryFailure("Effective channel length <= 0");
  c.weff = gp.W - 2 * dw;
  if (!(c.weff > 0)) geometryFailure("Effective channel width <= 0");
  c.leffCV = gp.L - 2 * dlc;
  if (!(c.leffCV > 0)) geometryFailure("Effective channel length for C-V <= 0");
  c.weffCV = gp.W - 2 * dwc;
  if (!(c.weffCV > 0)) geometryFailure("Effective channel width for C-V <= 0");

  // binning: base value plus its coefficients over leff, weff and their product
  double Inv_L, Inv_W, Inv_LW;
  // BINUNIT 1 means coefficients per micrometre, any other value per metre. For leff = 5e-7 Inv_L
  // is 2 in the first case and 2e6 in the second, so the same coefficient weighs a million times
  // more; the product term differs by 1e12.
  if (gp.BINUNIT == 1) {
    Inv_L = 1e-6 / c.leff;
    Inv_W = 1e-6 / c.weff;
    Inv_LW = 1e-12 / (c.leff * c.weff);
  } else {
    Inv_L = 1 / c.leff;
    Inv_W = 1 / c.weff;
    Inv_LW = 1 / (c.leff * c.weff);
  }
  double vsat, at, vbm, drout, dsub, ua1, ub1, ute, rdsw, prt, wr, clc, cle;
  // Where no coefficient bins (unbinned: each is +0, or not given where that counts as 0) and
  // the three inverses are finite, each product is +0 and a binned value its base value plus
  // +0, written without them.
  const bool flat = unbinned && std::isfinite(Inv_L) && std::isfinite(Inv_W) &&
                    std::isfinite(Inv_LW);
  // The argument is std::true_type or std::false_type, so the choice in bin is a constant in each
  // of the two instantiations and the flat one carries no products. The inverses must be finite
  // for it, because 0 times infinity is NaN and the sum would differ from the base value.
  auto binAll = [&](auto plusZero) __attribute__((always_inline)) {
    // The flat case adds 0.0 and does not return x itself: a base value of -0 becomes +0 in the
    // full sum, and both cases must agree to the bit. As a number, x = 2 with lx = 0.1 and Inv_L =
    // 2 gives 2.2 in the full sum.
    auto bin = [=](double x, double lx, double wx, double px) {
      return plusZero ? x + 0.0 : x + lx * Inv_L + wx * Inv_W + px * Inv_LW;
    };
    // Here a coefficient of -99 means not given and counts as 0. Used as a number it would shift
    // the binned value by -99 times the inverse length or width.
    auto coefficient = [](double x) { return given(x) ? x : 0.0; };
    const double lgamma1 = coefficient(gp.LGAMMA1), wgamma1 = coefficient(gp.WGAMMA1),
                 pgamma1 = coefficient(gp.PGAMMA1), lgamma2 = coefficient(gp.LGAMMA2),
                 wgamma2 = coefficient(gp.WGAMMA2), pgamma2 = coefficient(gp.PGAMMA2),
                 lvbx = coefficient(gp.LVBX), wvbx = coefficient(gp.WVBX),
                 pvbx = coefficient(gp.PVBX),
                 lk1 = coefficient(gp.LK1), wk1 = coefficient(gp.WK1), pk1 = coefficient(gp.PK1),
                 lk2 = coefficient(gp.LK2), wk2 = coefficient(gp.WK2), pk2 = coefficient(gp.PK2);
    auto perCm3 = [](double x, double limit) { return x > limit ? 1e-6 * x : x; };
    const double lnpeak = perCm3(gp.LNCH, 1e20), wnpeak = perCm3(gp.WNCH, 1e20),
                 pnpeak = perCm3(gp.PNCH, 1e20);
    const double lngate = perCm3(gp.LNGATE, 1e23), wngate = perCm3(gp.WNGATE, 1e23),
                 pngate = perCm3(gp.PNGATE, 1e20);
    // For the coefficients a VTHO spelling that is not 0 comes first and the VTH0 spelling is the
    // fallback. The base value above is chosen the other way round, with VTH0 first.
    const double lvth0 = gp.LVTHO != 0 ? gp.LVTHO : gp.LVTH0,
                 wvth0 = gp.WVTHO != 0 ? gp.WVTHO : gp.WVTH0,
                 pvth0 = gp.PVTHO != 0 ? gp.PVTHO : gp.PVTH0;
    const double lpdibl1 = gp.LPDIBLC1, lpdibl2 = gp.LPDIBLC2, lpdiblb = gp.LPDIBLCB,
                 wpdibl1 = gp.WPDIBLC1, wpdibl2 = gp.WPDIBLC2, wpdiblb = gp.WPDIBLCB,
                 ppdibl1 = gp.PPDIBLC1, ppdibl2 = gp.PPDIBLC2, ppdiblb = gp.PPDIBLCB;
    c.cdsc = bin(gp.CDSC, gp.LCDSC, gp.WCDSC, gp.PCDSC);
    c.cdscb = bin(gp.CDSCB, gp.LCDSCB, gp.WCDSCB, gp.PCDSCB);
    c.cdscd = bin(gp.CDSCD, gp.LCDSCD, gp.WCDSCD, gp.PCDSCD);
    c.cit = bin(gp.CIT, gp.LCIT, gp.WCIT, gp.PCIT);
    c.nfactor = bin(gp.NFACTOR, gp.LNFACTOR, gp.WNFACTOR, gp.PNFACTOR);
    c.xj = bin(gp.XJ, gp.LXJ, gp.WXJ, gp.PXJ);
    vsat = bin(gp.VSAT, gp.LVSAT, gp.WVSAT, gp.PVSAT);
    at = bin(gp.AT, gp.LAT, gp.WAT, gp.PAT);
    c.a0 = bin(gp.A0, gp.LA0, gp.WA0, gp.PA0);
    c.ags = bin(gp.AGS, gp.LAGS, gp.WAGS, gp.PAGS);
    c.a1 = bin(gp.A1, gp.LA1, gp.WA1, gp.PA1);
    c.a2 = bin(gp.A2, gp.LA2, gp.WA2, gp.PA2);
    c.keta = bin(gp.KETA, gp.LKETA, gp.WKETA, gp.PKETA);
    // nsub, npeak, the gammas, vbx and xt are binned from their locals, which already hold the
    // defaults and converted units. Binning them from the parameter set would bring back the -99
    // of a parameter not given.
    nsub = bin(nsub, gp.LNSUB, gp.WNSUB, gp.PNSUB);
    npeak = bin(npeak, lnpeak, wnpeak, pnpeak);
    c.ngate = bin(c.ngate, lngate, wngate, pngate);
    gamma1 = bin(gamma1, lgamma1, wgamma1, pgamma1);
    gamma2 = bin(gamma2, lgamma2, wgamma2, pgamma2);
    vbx = bin(vbx, lvbx, wvbx, pvbx);
    vbm = bin(gp.VBM, gp.LVBM, gp.WVBM, gp.PVBM);
    xt = bin(xt, gp.LXT, gp.WXT, gp.PXT);
    c.vfb = bin(c.vfb, gp.LVFB, gp.WVFB, gp.PVFB);
    c.k1 = bin(c.k1, lk1, wk1, pk1);
    c.kt1 = bin(gp.KT1, gp.LKT1, gp.WKT1, gp.PKT1);
    c.kt1l = bin(gp.KT1L, gp.LKT1L, gp.WKT1L, gp.PKT1L);
    k2 = bin(k2, lk2, wk2, pk2);
    c.kt2 = bin(gp.KT2, gp.LKT2, gp.WKT2, gp.PKT2);
    c.k3 = bin(gp.K3, gp.LK3, gp.WK3, gp.PK3);
    c.k3b = bin(gp.K3B, gp.LK3B, gp.WK3B, gp.PK3B);
    c.w0 = bin(gp.W0, gp.LW0, gp.WW0, gp.PW0);
    c.nlx = bin(gp.NLX, gp.LNLX, gp.WNLX, gp.PNLX);
    c.dvt0 = bin(gp.DVT0, gp.LDVT0, gp.WDVT0, gp.PDVT0);
    c.dvt1 = bin(gp.DVT1, gp.LDVT1, gp.WDVT1, gp.PDVT1);
    c.dvt2 = bin(gp.DVT2, gp.LDVT2, gp.WDVT2, gp.PDVT2);
    c.dvt0w = bin(gp.DVT0W, gp.LDVT0W, gp.WDVT0W, gp.PDVT0W);
    c.dvt1w = bin(gp.DVT1W, gp.LDVT1W, gp.WDVT1W, gp.PDVT1W);
    c.dvt2w = bin(gp.DVT2W, gp.LDVT2W, gp.WDVT2W, gp.PDVT2W);
    drout = bin(gp.DROUT, gp.LDROUT, gp.WDROUT, gp.PDROUT);
    dsub = bin(gp.DSUB, gp.LDSUB, gp.WDSUB, gp.PDSUB);
    c.vth0 = bin(c.vth0, lvth0, wvth0, pvth0);
    c.ua = bin(gp.UA, gp.LUA, gp.WUA, gp.PUA);
    ua1 = bin(gp.UA1, gp.LUA1, gp.WUA1, gp.PUA1);
    c.ub = bin(gp.UB, gp.LUB, gp.WUB, gp.PUB);
    ub1 = bin(gp.UB1, gp.LUB1, gp.WUB1, gp.PUB1);
    c.uc = bin(c.uc, gp.LUC, gp.WUC, gp.PUC);
    uc1 = bin(uc1, gp.LUC1, gp.WUC1, gp.PUC1);
    u0 = bin(u0, gp.LU0, gp.WU0, gp.PU0);
    ute = bin(gp.UTE, gp.LUTE, gp.WUTE, gp.PUTE);
    c.voff = bin(gp.VOFF, gp.LVOFF, gp.WVOFF, gp.PVOFF);
    c.delta = bin(gp.DELTA, gp.LDELTA, gp.WDELTA, gp.PDELTA);
    rdsw = bin(gp.RDSW, gp.LRDSW, gp.WRDSW, gp.PRDSW);
    c.prwg = bin(gp.PRWG, gp.LPRWG, gp.WPRWG, gp.PPRWG);
    c.prwb = bin(gp.PRWB, gp.LPRWB, gp.WPRWB, gp.PPRWB);
    prt = bin(gp.PRT, gp.LPRT, gp.WPRT, gp.PPRT);
    c.eta0 = bin(gp.ETA0, gp.LETA0, gp.WETA0, gp.PETA0);
    c.etab = bin(gp.ETAB, gp.LETAB, gp.WETAB, gp.PETAB);
    c.pclm = bin(gp.PCLM, gp.LPCLM, gp.WPCLM, gp.PPCLM);
    pdibl1 = bin(pdibl1, lpdibl1, wpdibl1, ppdibl1);
    pdibl2 = bin(pdibl2, lpdibl2, wpdibl2, ppdibl2);
    c.pdiblb = bin(c.pdiblb, lpdiblb, wpdiblb, ppdiblb);
    c.pscbe1 = bin(gp.PSCBE1, gp.LPSCBE1, gp.WPSCBE1, gp.PPSCBE1);
    c.pscbe2 = bin(gp.PSCBE2, gp.LPSCBE2, gp.WPSCBE2, gp.PPSCBE2);
    c.pvag = bin(gp.PVAG, gp.LPVAG, gp.WPVAG, gp.PPVAG);
    wr = bin(gp.WR, gp.LWR, gp.WWR, gp.PWR);
    c.dwg = bin(gp.DWG, gp.LDWG, gp.WDWG, gp.PDWG);
    c.dwb = bin(gp.DWB, gp.LDWB, gp.WDWB, gp.PDWB);
    c.b0 = bin(gp.B0, gp.LB0, gp.WB0, gp.PB0);
    c.b1 = bin(gp.B1, gp.LB1, gp.WB1, gp.PB1);
    c.alpha0 = bin(gp.ALPHA0, gp.LALPHA0, gp.WALPHA0, gp.PALPHA0);
    c.alpha1 = bin(gp.ALPHA1, gp.LALPHA1, gp.WALPHA1, gp.PALPHA1);
    c.beta0 = bin(gp.BETA0, gp.LBETA0, gp.WBETA0, gp.PBETA0);
    c.cgsl = bin(gp.CGSL, gp.LCGSL, gp.WCGSL, gp.PCGSL);
    c.cgdl = bin(gp.CGDL, gp.LCGDL, gp.WCGDL, gp.PCGDL);
    c.ckappa = bin(gp.CKAPPA, gp.LCKAPPA, gp.WCKAPPA, gp.PCKAPPA);
    cf = bin(cf, gp.LCF, gp.WCF, gp.PCF);
    clc = bin(gp.CLC, gp.LCLC, gp.WCLC, gp.PCLC);
    cle = bin(gp.CLE, gp.LCLE, gp.WCLE, gp.PCLE);
    c.vfbcv = bin(gp.VFBCV, gp.LVFBCV, gp.WVFBCV, gp.PVFBCV);
    c.acde = bin(gp.ACDE, gp.LACDE, gp.WACDE, gp.PACDE);
    c.moin = bin(gp.MOIN, gp.LMOIN, gp.WMOIN, gp.PMOIN);
    c.noff_param = bin(gp.NOFF, gp.LNOFF, gp.WNOFF, gp.PNOFF);
    c.voffcv_param = bin(gp.VOFFCV, gp.LVOFFCV, gp.WVOFFCV, gp.PVOFFCV);
  };
  if (flat)
    binAll(std::true_type{});
  else
    binAll(std::false_type{});

  // The power needs the positive leffCV established above. With clc = 1e-7, leffCV = 1e-6 and cle
  // = 0.6 it is 0.251, and the factor 1.251.
  c.abulkCVfactor = 1 + sm.pow(clc / c.leffCV, cle);

  // temperature dependence of mobility, saturation velocity and series resistance
  T_0 = TRatio - 1;
  c.ua = c.ua + ua1 * T_0;
  c.ub = c.ub + ub1 * T_0;
  c.uc = c.uc + uc1 * T_0;
  // The test looks at the binned mobility: 670 becomes 0.067, and a value of 1 or less is taken to
  // be in m^2/Vs already. It must come before the temperature power, which can move the value
  // across 1.
  if (u0 > 1) u0 = u0 / 10000;  // given in cm^2/Vs
  c.u0temp = u0 * sm.pow(TRatio, ute);
  c.vsattemp = vsat - at * T_0;
  // The width enters in micrometres: rdsw = 1000, weff = 1e-5 and wr = 1 give 1000 / 10 = 100 ohm
  // at the nominal temperature.
  c.rds0 = (rdsw + prt * T_0) / sm.pow(1000000 * c.weff, wr);

  // The checks stand between the temperature scaling and the derived quantities for a reason. They
  // see acde before its doping factor and the overlap capacitances before cf and the width are
  // applied, and their clamps of a1, a2, rds0 and the overlaps reach all that follows. Values such
  // as npeak and TOXM are checked before anything divides by them.
  checkParameters(gp, npeak, nsub, dsub, drout, clc, rdsw, pdibl1, pdibl2);

  // overlap capacitances of the device
  c.cgdo_param = (c.cgdo_param + cf) * c.weffCV;
  c.cgso_param = (c.cgso_param + cf) * c.weffCV;
  c.cgbo_param = c.cgbo_param * c.leffCV;

  // channel doping from gamma1
  if (!npeakGiven && gamma1Given) {
    T_0 = gamma1 * c.cox;
    npeak = 3.021e22 * T_0 * T_0;
  }

  // doping-derived quantities
  c.phi = 2 * Vtm0 * sm.log(npeak / ni);
  c.sqrtPhi = std::sqrt(c.phi);
  c.phis3 = c.sqrtPhi * c.phi;
  c.Xdep0 = std::sqrt(2.07188e-10 / (1.60219e-19 * npeak * 1000000)) * c.sqrtPhi;
  c.litl = std::sqrt(3 * c.xj * c.tox);
  c.vbi = Vtm0 * sm.log(1e20 * npeak / (ni * ni));
  c.cdep0 = std::sqrt(1.6597727085999998e-29 * npeak * 1000000 / 2 / c.phi);
  c.ldeb = std::sqrt(1.03594e-10 * Vtm0 / (1.60219e-19 * npeak * 1000000)) / 3;
  // The factor is 1 at a doping of 2e16 and falls with the fourth root above it: 1.7e17 gives 8.5
  // to the power -0.25, about 0.586.
  c.acde = c.acde * sm.pow(npeak / 2e16, -0.25);

  // body-effect coefficients: given ones, or derived from the doping profile
  if (k1Given || k2Given) {
    if (!k1Given) {
      message("Warning: k1 should be specified with k2.");
      c.k1 = 0.53;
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
    // The bias at which the depletion region reaches the depth xt. With phi = 0.842, npeak =
    // 1.7e17 and xt = 1.55e-7 it is 0.842 - 3.159 = -2.317 V.
    if (!vbxGiven) vbx = c.phi - 7.7348e-4 * npeak * xt * xt;
    // Both biases are brought to zero or below, whatever sign they were given with, so that phi -
    // vbx and phi - vbm are at least phi and the roots below are real for a positive phi.
    if (vbx > 0) vbx = -vbx;
    if (vbm > 0) vbm = -vbm;
    if (!gamma1Given) gamma1 = 5.753e-12 * std::sqrt(npeak) / c.cox;
    if (!gamma2Given) gamma2 = 5.753e-12 * std::sqrt(nsub) / c.cox;
    T_0 = gamma1 - gamma2;
    T1 = std::sqrt(c.phi - vbx) - c.sqrtPhi;
    T2 = std::sqrt(c.phi * (c.phi - vbm)) - c.phi;
    // k2 is found first because k1 is built from it: k1 is chosen so that the body-effect slope at
    // vbm equals gamma2.
    k2 = T_0 * T1 / (2 * T2 + vbm);
    c.k1 = gamma2 - 2 * k2 * std::sqrt(c.phi - vbm);
  }

  // A negative k2 gives the square-root and linear body terms an extremum, and vbsc is held to 0.9
  // of that bias, within -30 to -3. For k1 = 0.53, k2 = -0.0186 and phi = 0.842 the expression is
  // about -182, so vbsc is -30.
  if (k2 < 0) {
    T_0 = 0.5 * c.k1 / k2;
    c.vbsc = 0.9 * (c.phi - T_0 * T_0);
    if (c.vbsc > -3)
      c.vbsc = -3;
    else if (c.vbsc < -30)
      c.vbsc = -30;
  } else {
    c.vbsc = -30;
  }
  // This comes after the limits, so a vbm below them still wins: with vbsc = -3 and vbm = -5 the
  // result is -5.
  if (c.vbsc > vbm) c.vbsc = vbm;

  // flat-band and threshold voltage
  if (!vfbGiven) c.vfb = vth0Given ? c.TYPE * c.vth0 - c.phi - c.k1 * c.sqrtPhi : -1;
  if (!vth0Given) c.vth0 = c.TYPE * (c.vfb + c.phi + c.k1 * c.sqrtPhi);

  c.k1ox = c.k1 * c.tox / gp.TOXM;
  c.k2ox = k2 * c.tox / gp.TOXM;

  // short-channel constants
  T1 = std::sqrt(3.000000289592089 * c.tox * c.Xdep0);
  // T1 is the characteristic length of the short-channel effect at zero bias. Both terms have the
  // form x + 2x^2 with x an exponential of leff over it, so they fade quickly in a long channel.
  T_0 = sm.exp(-0.5 * dsub * c.leff / T1);
  c.theta0vb0 = T_0 + 2 * T_0 * T_0;
  T_0 = sm.exp(-0.5 * drout * c.leff / T1);
  T2 = T_0 + 2 * T_0 * T_0;
  c.thetaRout = pdibl1 * T2 + pdibl2;

  // zero-bias flat band; the exponentials are cut at exp(-34)
  tmp = std::sqrt(c.Xdep0);
  tmp1 = c.vbi - c.phi;
  tmp2 = c.factor1 * tmp;
  // The narrow-width and the short-channel shifts follow the same steps and reuse T_0 and T1, so
  // each shift must be finished before the next starts: T2 ends as the first and T3 as the second.
  // The constant is exp(-34) itself, so there is no jump at the cut.
  T_0 = -0.5 * c.dvt1w * c.weff * c.leff / tmp2;
  T1 = T_0 > -34 ? sm.exp(T_0) : 1.713908431e-15;
  T2 = T1 * (1 + 2 * T1);
  T_0 = c.dvt0w * T2;
  T2 = T_0 * tmp1;
  T_0 = -0.5 * c.dvt1 * c.leff / tmp2;
  T1 = T_0 > -34 ? sm.exp(T_0) : 1.713908431e-15;
  T3 = T1 * (1 + 2 * T1);
  T3 = c.dvt0 * T3 * tmp1;
  T4 = c.tox * c.phi / (c.weff + c.w0);
  T_0 = std::sqrt(1 + c.nlx / c.leff);
  T5 = c.k1ox * (T_0 - 1) * c.sqrtPhi + (c.kt1 + c.kt1l / c.leff) * (TRatio - 1);
  // The threshold at zero bias collects the shifts: both short-channel terms lower it, while the
  // narrow-width and the lateral doping and temperature terms are added. Taking off phi and k1 *
  // sqrtPhi leaves the flat band.
  tmp3 = c.TYPE * c.vth0 - T2 - T3 + c.k3 * T4 + T5;
  c.vfbzb = tmp3 - c.phi - c.k1 * c.sqrtPhi;

  // series conductances
  c.drainConductance = rsh * nrd;
  c.drainConductance = c.drainConductance > 0 ? 1 / c.drainConductance : 0;
  c.sourceConductance = rsh * nrs;
  c.sourceConductance = c.sourceConductance > 0 ? 1 / c.sourceConductance : 0;
  // without a positive RSH * NRD (NRS) the series resistance is absent: its two nodes are one,
  // and the evaluation stamps nothing across them
  if (!(c.drainConductance > 0)) merge(drain, drainp);
  if (!(c.sourceConductance > 0)) merge(source, sourcep);

  // source and drain junctions
  c.Nvtm = c.vtm * nj;
  // A junction with neither area nor perimeter still gets a small saturation current. Otherwise
  // the bottom and sidewall densities at device temperature are summed.
  if (c.sourceArea <= 0 && c.sourcePerimeter <= 0)
    c.SourceSatCurrent = 1e-14;
  else
    c.SourceSatCurrent = c.sourceArea * JStemp + c.sourcePerimeter * JSWtemp;
  // vjsm is the voltage at which the diode current reaches IJTH. For IJTH = 0.1, a saturation
  // current of 1e-14 and Nvtm = 0.02586 it is about 0.774 V, and IsEvjsm is then IJTH plus the
  // saturation current. Where the condition fails both stay at the 0 of the fresh card.
  if (c.SourceSatCurrent > 0 && gp.IJTH > 0) {
    c.vjsm = c.Nvtm * sm.log(gp.IJTH / c.SourceSatCurrent + 1);
    if (gp.VERSION == 3.24) c.IsEvjsm = c.SourceSatCurrent * sm.exp(c.vjsm / c.Nvtm);
  }
  if (c.drainArea <= 0 && c.drainPerimeter <= 0)
    c.DrainSatCurrent = 1e-14;
  else
    c.DrainSatCurrent = c.drainArea * JStemp + c.drainPerimeter * JSWtemp;
  if (c.DrainSatCurrent > 0 && gp.IJTH > 0) {
    c.vjdm = c.Nvtm * sm.log(gp.IJTH / c.DrainSatCurrent + 1);
    if (gp.VERSION == 3.24) c.IsEvjdm = c.DrainSatCurrent * sm.exp(c.vjdm / c.Nvtm);
  }

  reportStale = true;
  // The evaluation cannot work from a field without a finite value. The one named is the first
  // model quantity that has none; the scratch values (T_0 to T5, tmp to tmp3) only carry it.
  if (!fieldsFinite()) {
    // A scratch field found first is replaced once, by the first card field without a finite
    // value; after that the choice stands.
    const field* none = nullptr;
    for (const field& f : fields)
      if (!std::isfinite(f.of(*this)) && (!none || (none->scratch && !f.scratch))) none = &f;
    if (none)
      cannotWork("the initial step leaves %s = %g without a finite value", none->name,
                 none->of(*this));
  }
  // The order matters: refuseUnworkable reads the capacitances that junctionCapacitances writes,
  // and evaluationConstants still writes to the card, so all three come before shareCard.
  // keepSetUp is last because it hands on the card that held refers to after sharing.
  junctionCapacitances(gp);
  refuseUnworkable(gp);
  evaluationConstants();
  shareCard();
  keepSetUp();
}

// One pass over the report's fields tells whether all are finite; only where one is not are
// they looked at by name.
bool bsim3v34::fieldsFinite() const {
  // Built once, at the first call, and used by each later one.
  static const cardFields onCard;
  const card& c = values();
  double scratch[std::size(scratchFields)];
  std::size_t k = 0;
  for (double bsim3v34::*f : scratchFields) scratch[k++] = this->*f;
  if (!allFinite(scratch, k)) return false;
  // With the fields side by side the card is read as one array of doubles, with no step through
  // member pointers. The loop below gives the same answer for a card laid out otherwise.
  if (onCard.block >= 0)
    return allFinite(
        reinterpret_cast<const double*>(reinterpret_cast<const char*>(&c) + onCard.block),
        onCard.list.size());
  for (double card::*f : onCard.list)
    if (!std::isfinite(c.*f)) return false;
  return true;
}

// Each product as the evaluation writes it, so that its value is the one the evaluation would
// form itself.
void bsim3v34::evaluationConstants() {
  // Runs after all clamps and after the final vth0, k1ox and vfbzb, because the products copy
  // their values. A later change to one of these card fields would leave its products behind.
  card& c = held->values;
  products& k = c.k;
  k.tempRatio = c.Temp / c.tnom - 1;
  k.sqrtNlx = std::sqrt(1 + c.nlx / c.leff);
  k.lateralShift = c.k1ox * (k.sqrtNlx - 1) * c.sqrtPhi;
  k.kt1Leff = c.kt1 + c.kt1l / c.leff;
  k.narrowFactor = c.tox * c.phi / (c.weff + c.w0);
  k.dvt1Leff = -0.5 * c.dvt1 * c.leff;
  k.dvt1wWeffLeff = -0.5 * c.dvt1w * c.weff * c.leff;
  k.V0 = c.vbi - c.phi;
  k.vth0Shift = c.TYPE * c.vth0 - c.k1 * c.sqrtPhi;
  k.nfactorEps = c.nfactor * 1.03594e-10;
  k.subthresholdScale = c.vtm * c.cdep0 / c.cox;
  k.overdriveScale = -c.cox / (c.vtm * c.cdep0);
  k.depletion = 1.6597727086e-23 * c.ngate / (c.cox * c.cox);
  k.bWidth = c.weff + c.b1;
  k.b0Width = c.b0 / k.bWidth;
  k.agsA0 = c.ags * c.a0;
  k.pscbeLitl = c.pscbe1 * c.litl;
  // Dividing by 34 gives the voltage at which an exponent of the form constant over voltage
  // reaches 34; below it the exponent is larger. beta0 = 30, for example, gives isubOnset = 0.882.
  k.pscbeOnset = c.pscbe1 * c.litl / 34;
  k.isubFactor = c.alpha0 + c.alpha1 * c.leff;
  k.isubLeff = k.isubFactor / c.leff;
  k.isubOnset = c.beta0 / 34;
  k.CoxWL = c.cox * c.weffCV * c.leffCV;
  k.flickerScale = c.cox * c.leff * c.leff;
  k.thermalScale = c.leff * c.leff;
  k.twoVoff = 2 * c.voff;
  k.halfK1ox = 0.5 * c.k1ox;
  k.twoVsat = 2 * c.vsattemp;
  k.fourDelta = 4 * c.delta;
  // the charge centroid of CAPMOD 3
  k.vfbzbTerm = 0.08 * c.vfbzb;
  k.Tox = 100000000 * c.tox;
  k.Tox2 = k.Tox + k.Tox;
  k.milliTox = 0.001 * c.tox;
  k.centroidTerm = 4 * k.milliTox * c.ldeb;
  // For a k1ox that is not positive both this and deltaPhiShift take the value they would have at
  // k1ox = 0.5: 0.5 squared is the 0.25 here. This keeps the denominator from becoming 0.
  k.DenomiCV = c.k1ox <= 0 ? 0.25 * c.moin * c.vtm : c.moin * c.vtm * c.k1ox * c.k1ox;
  k.deltaPhiShift = c.k1ox <= 0 ? 0.5 * c.sqrtPhi : c.k1ox * c.sqrtPhi;
  // the thermal noise densities
  k.fourKBT = fourKB * c.Temp;
  k.sourceNoise = std::fabs(k.fourKBT * c.sourceConductance);
  k.drainNoise = std::fabs(k.fourKBT * c.drainConductance);
}

// Zero-bias capacitances of the bottom, sidewall and gate-edge parts of both junctions (the
// temperature-scaled ones for VERSION 3.24), and the critical voltages of their Newton limiting.
void bsim3v34::junctionCapacitances(const parameterSet& gp) {
  card& c = held->values;
  const bool v324 = gp.VERSION == 3.24;
  const double CA = v324 ? c.unitAreaTempJctCap : c.unitAreaJctCap;
  const double CS = v324 ? c.unitLengthSidewallTempJctCap : c.unitLengthSidewallJctCap;
  const double CG = v324 ? c.unitLengthGateSidewallTempJctCap : c.unitLengthGateSidewallJctCap;
  c.czbd = CA * c.drainArea;
  c.czbs = CA * c.sourceArea;
  // The edge of the junction along the gate is weff long and has its own capacitance per length.
  // With a perimeter of 5e-6 and weff = 2e-6 the sidewall gets 3e-6 and the gate edge 2e-6. A
  // perimeter shorter than weff counts wholly as gate edge, so that the sidewall does not become
  // negative.
  if (c.drainPerimeter < c.weff) {
    c.czbdswg = CG * c.drainPerimeter;
    c.czbdsw = 0;
  } else {
    c.czbdsw = CS * (c.drainPerimeter - c.weff);
    c.czbdswg = CG * c.weff;
  }
  if (c.sourcePerimeter < c.weff) {
    c.czbsswg = CG * c.sourcePerimeter;
    c.czbssw = 0;
  } else {
    c.czbssw = CS * (c.sourcePerimeter - c.weff);
    c.czbsswg = CG * c.weff;
  }
  // The voltage above which Newton steps of the diode are limited. Is = 1e-14 and Nvtm = 0.02586
  // give about 0.73 V. Without a positive saturation current the logarithm has no use and 0 is
  // returned.
  auto critical = [&c](double Is) {
    return Is > 0 ? c.Nvtm * setupmath::log(c.Nvtm / (std::sqrt(2.0) * Is)) : 0.0;
  };
  junctionParts(c.sourceCaps, c.czbs, c.czbssw, c.czbsswg);
  junctionParts(c.drainCaps, c.czbd, c.czbdsw, c.czbdswg);
  c.vcritS = critical(c.SourceSatCurrent);
  c.vcritD = critical(c.DrainSatCurrent);
  lastVon = c.TYPE * c.vth0;
  lastVbd = lastVgs = lastVds = 0;
}

void bsim3v34::junctionParts(junctionCaps& j, double cz, double czsw, double czswg) {
  const card& c = held->values;
  // sum and slope give the charge around zero bias: the capacitance there and its linear change
  // with voltage. They cover all three parts, whereas the list below holds only those with a
  // positive capacitance.
  j.sum = cz + czsw + czswg;
  j.slope = cz * c.bulkJctBotGradingCoeff / c.PhiB + czsw * c.bulkJctSideGradingCoeff / c.PhiBSW +
            czswg * c.bulkJctGateSideGradingCoeff / c.PhiBSWG;
  // the parts side by side (no array of whole parts to clear first)
  const double czs[] = {cz, czsw, czswg}, Phis[] = {c.PhiB, c.PhiBSW, c.PhiBSWG},
               Ms[] = {c.bulkJctBotGradingCoeff, c.bulkJctSideGradingCoeff,
                       c.bulkJctGateSideGradingCoeff};
  j.parts = 0;
  int last = -1;
  for (int k = 0; k < 3; k++) {
    if (!(czs[k] > 0)) continue;
    junctionPart& q = j.part[j.parts++];
    q.cz = czs[k];
    q.Phi = Phis[k];
    q.M = Ms[k];
    q.PhiCz = Phis[k] * czs[k];
    q.oneMinusM = 1 - Ms[k];
    // A part is shared when its potential and grading coefficient equal those of the last part
    // that was not, so that they need the same power of the voltage. If the bottom part is 0 and
    // the other two agree, parts is 2 and shared is false, then true.
    const bool shared = last >= 0 && Phis[k] == Phis[last] && Ms[k] == Ms[last];
    j.shared[j.parts - 1] = shared;
    if (!shared) last = k;
  }
}

// Parameters with which an equation of the evaluation has no value at any bias: the overlap
// charges divide by CKAPPA, a reverse-biased junction part by 1 - its grading coefficient, the
// gate overdrive of the charges by NOFF.
void bsim3v34::refuseUnworkable(const parameterSet& gp) {
  const card& c = held->values;
  if (gp.CAPMOD != 0 && c.ckappa <= 0)
    cannotWork("CKAPPA = %g is not positive: the gate overlap charges of CAPMOD %g have no value",
               c.ckappa, gp.CAPMOD);
  struct part {
    const char* name;
    double M, cs, cd;
  };
  const part parts[] = {{"MJ", c.bulkJctBotGradingCoeff, c.czbs, c.czbd},
                        {"MJSW", c.bulkJctSideGradingCoeff, c.czbssw, c.czbdsw},
                        {"MJSWG", c.bulkJctGateSideGradingCoeff, c.czbsswg, c.czbdswg}};
  // A grading coefficient of 1 matters only where source or drain has that part, since
  // junctionParts leaves out parts without a positive capacitance. The capacitances must therefore
  // be set before this method runs.
  for (const part& j : parts)
    if (j.M == 1 && (j.cs > 0 || j.cd > 0))
      cannotWork("%s = 1 with a positive junction capacitance: the reverse-biased junction "
                 "charge has no value",
                 j.name);
  if (c.noff_param == 0 && gp.XPART >= 0 && (gp.CAPMOD == 1 || gp.CAPMOD == 2 || gp.CAPMOD == 3))
    cannotWork("NOFF = 0: the gate overdrive of the charges of CAPMOD %g has no value", gp.CAPMOD);
}

// The checks after binning and the temperature dependence, and with PARAMCHK = 1 the warnings
// that follow them; some clamp. A failed fatal check ends the process after all of them.
void bsim3v34::checkParameters(const parameterSet& gp, double npeak, double nsub, double dsub,
                               double drout, double clc, double rdsw, double pdibl1,
                               double pdibl2) {
  card& c = held->values;
  fatalSeen = false;
  // Below -Leff the root of 1 + Nlx / Leff, formed in the set-up and again in evaluationConstants,
  // has no real value.
  if (c.nlx < -c.leff) fatal("Fatal: Nlx = %g is less than -Leff.", c.nlx);
  if (c.tox <= 0) fatal("Fatal: Tox = %g is not positive.", c.tox);
  if (gp.TOXM <= 0) fatal("Fatal: Toxm = %g is not positive.", gp.TOXM);
  if (npeak <= 0) fatal("Fatal: Nch = %g is not positive.", npeak);
  if (nsub <= 0) fatal("Fatal: Nsub = %g is not positive.", nsub);
  if (c.ngate < 0) fatal("Fatal: Ngate = %g Ngate is not positive.", c.ngate);
  if (c.ngate > 1e25) fatal("Fatal: Ngate = %g Ngate is too high", c.ngate);
  if (c.xj <= 0) fatal("Fatal: Xj = %g is not positive.", c.xj);
  if (c.dvt1 < 0) fatal("Fatal: Dvt1 = %g is negative.", c.dvt1);
  if (c.dvt1w < 0) fatal("Fatal: Dvt1w = %g is negative.", c.dvt1w);
  if (c.w0 == -c.weff) fatal("Fatal: (W0 + Weff) = 0 causing divided-by-zero.");
  if (dsub < 0) fatal("Fatal: Dsub = %g is negative.", dsub);
  if (c.b1 == -c.weff) fatal("Fatal: (B1 + Weff) = 0 causing divided-by-zero.");
  if (c.u0temp <= 0) fatal("Fatal: u0 at current temperature = %g is not positive.", c.u0temp);
  if (c.delta < 0) fatal("Fatal: Delta = %g is less than zero.", c.delta);
  if (c.vsattemp <= 0)
    fatal("Fatal: Vsat at current temperature = %g is not positive.", c.vsattemp);
  if (c.pclm <= 0) fatal("Fatal: Pclm = %g is not positive.", c.pclm);
  if (drout < 0) fatal("Fatal: Drout = %g is negative.", drout);
  if (c.pscbe2 <= 0) message("Warning: Pscbe2 = %g is not positive.", c.pscbe2);
  if (c.unitLengthSidewallJctCap > 0 || c.unitLengthGateSidewallJctCap > 0) {
    if (c.drainPerimeter < c.weff) message("Warning: Pd = %g is less than W.", c.drainPerimeter);
    if (c.sourcePerimeter < c.weff) message("Warning: Ps = %g is less than W.", c.sourcePerimeter);
  }
  if (c.noff_param < 0.1) message("Warning: Noff = %g is too small.", c.noff_param);
  if (c.noff_param > 4) message("Warning: Noff = %g is too large.", c.noff_param);
  if (c.voffcv_param < -0.5) message("Warning: Voffcv = %g is too small.", c.voffcv_param);
  if (c.voffcv_param > 0.5) message("Warning: Voffcv = %g is too large.", c.voffcv_param);
  if (gp.IJTH < 0) fatal("Fatal: Ijth = %g cannot be negative.", gp.IJTH);
  if (clc < 0) fatal("Fatal: Clc = %g is negative.", clc);
  if (c.moin < 5) message("Warning: Moin = %g is too small.", c.moin);
  if (c.moin > 25) message("Warning: Moin = %g is too large.", c.moin);
  // Acde is checked for VERSION 3.24 only with CAPMOD 3, for other versions with any CAPMOD. The
  // limits refer to the value before its doping factor.
  if (gp.VERSION != 3.24 || gp.CAPMOD == 3) {
    if (c.acde < 0.4) message("Warning: Acde = %g is too small.", c.acde);
    if (c.acde > 1.6) message("Warning: Acde = %g is too large.", c.acde);
  }

  if (gp.PARAMCHK == 1) {
    if (c.leff <= 5e-8) message("Warning: Leff = %g may be too small.", c.leff);
    if (c.leffCV <= 5e-8) message("Warning: Leff for CV = %g may be too small.", c.leffCV);
    if (c.weff <= 1e-7) message("Warning: Weff = %g may be too small.", c.weff);
    if (c.weffCV <= 1e-7) message("Warning: Weff for CV = %g may be too small.", c.weffCV);
    if (c.nlx < 0) message("Warning: Nlx = %g is negative.", c.nlx);
    if (c.tox < 1e-9) message("Warning: Tox = %g is less than 10A.", c.tox);
    if (npeak <= 1e15)
      message("Warning: Nch = %g may be too small.", npeak);
    else if (npeak >= 1e21)
      message("Warning: Nch = %g may be too large.", npeak);
    if (nsub <= 1e14)
      message("Warning: Nsub = %g may be too small.", nsub);
    else if (nsub >= 1e21)
      message("Warning: Nsub = %g may be too large.", nsub);
    if (c.ngate > 0 && c.ngate <= 1e18)
      message("Warning: Ngate = %g is less than 1.E18cm^-3.", c.ngate);
    if (c.dvt0 < 0) message("Warning: Dvt0 = %g is negative.", c.dvt0);
    // The quotient exceeds 10 when the sum is smaller than 1e-7 in magnitude, whichever its sign.
    // The sum is a divisor of the narrow-width term; exactly zero has already been recorded as
    // fatal above.
    if (std::fabs(1e-6 / (c.w0 + c.weff)) > 10) message("Warning: (W0 + Weff) may be too small.");
    if (c.nfactor < 0) message("Warning: Nfactor = %g is negative.", c.nfactor);
    if (c.cdsc < 0) message("Warning: Cdsc = %g is negative.", c.cdsc);
    if (c.cdscd < 0) message("Warning: Cdscd = %g is negative.", c.cdscd);
    if (c.eta0 < 0) message("Warning: Eta0 = %g is negative.", c.eta0);
    if (std::fabs(1e-6 / (c.b1 + c.weff)) > 10) message("Warning: (B1 + Weff) may be too small.");
    // A2 is brought into 0.01 to 1. Above 1, A1 is cleared as well, so both fields change
    // together. These corrections are made only with PARAMCHK = 1; otherwise the values go on as
    // they are.
    if (c.a2 < 0.01) {
      message("Warning: A2 = %g is too small. Set to 0.01.", c.a2);
      c.a2 = 0.01;
    } else if (c.a2 > 1) {
      message("Warning: A2 = %g is larger than 1. A2 is set to 1 and A1 is set to 0.", c.a2);
      c.a2 = 1;
      c.a1 = 0;
    }
    if (rdsw < 0) {
      message("Warning: Rdsw = %g is negative. Set to zero.", rdsw);
      rdsw = 0;
      c.rds0 = 0;
    } else if (c.rds0 > 0 && c.rds0 < 0.001) {
      // A resistance between 0 and 0.001 ohm is dropped altogether and not raised to the limit.
      message("Warning: Rds at current temperature = %g is less than 0.001 ohm. Set to zero.",
              c.rds0);
      c.rds0 = 0;
    }
    if (c.vsattemp < 1000)
      message("Warning: Vsat at current temperature = %g may be too small.", c.vsattemp);
    if (pdibl1 < 0) message("Warning: Pdibl1 = %g is negative.", pdibl1);
    if (pdibl2 < 0) message("Warning: Pdibl2 = %g is negative.", pdibl2);
    // The overlaps are still per unit length here. The caller adds cf to the source and drain ones
    // afterwards, so a value set to zero still leaves the fringe part.
    if (c.cgdo_param < 0) {
      message("Warning: cgdo = %g is negative. Set to zero.", c.cgdo_param);
      c.cgdo_param = 0;
    }
    if (c.cgso_param < 0) {
      message("Warning: cgso = %g is negative. Set to zero.", c.cgso_param);
      c.cgso_param = 0;
    }
    if (c.cgbo_param < 0) {
      message("Warning: cgbo = %g is negative. Set to zero.", c.cgbo_param);
      c.cgbo_param = 0;
    }
  }
  // Ending only here lets one run show all failed checks and warnings together.
  if (fatalSeen) terminate(1);
}

} // namespace tevo
