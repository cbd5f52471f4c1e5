// The BSIM3v3.4 MOSFET, netlist types "bsim3v34nMOS" and "bsim3v34pMOS": one implementation,
// bsim3v34, for both channel types; the two record classes differ only in TYPE (+1 n-channel, -1
// p-channel) and in the default threshold VTHO = VTH0 (0.7 V, -0.7 V).
//
// Terminals: 0 drain, 1 gate, 2 source, 3 bulk; internal nodes 4 drainp and 5 sourcep, behind
// the drain and source series resistances. Probes V(gate, sourcep), V(drainp, sourcep),
// V(bulk, sourcep) for the channel, V(drain, drainp) and V(source, sourcep) for the resistances.
//
// Every one of the 407 parameters is required and real, without a range; the value -99 marks a
// parameter as not given (it is compared exactly, so -99.0000001 is given), and the initial step
// puts a value of its own in its place; TNOM, VTH0 and VTHO are tested the same way. Selectors
// (MOBMOD, CAPMOD, VERSION, BINUNIT, PARAMCHK, ...) are reals compared exactly. The optional
// "Temp" is the device temperature in degrees Celsius; temperatures inside are in kelvin, lengths
// in metres.
//
// The initial step (at every initDC) derives the 124 fields from TYPE to cgbo_param, checking
// the parameters on its way: notices and warnings go to the error stream, a fatal check ends the
// process with status 1 (the geometry checks at once, the others after all their messages). A
// field that its arithmetic leaves infinite or not a number fails the analysis, naming it.
// saveOperatingPoints reports the 124 fields, in field order, as the operating points. They
// change only in the initial step and in an evaluation (calcDC), so a report after neither, as
// at every frequency of an AC sweep, finds its values in place and writes nothing. The report
// keeps the scratch fields and defers the table until something reads it: 1 KB an instance
// that most runs never read.
//
// What the evaluation reads of the parameters and what the initial step derives from them and
// the temperature alone form a card; each instance keeps only the scratch fields, what its last
// evaluation took and the frame. loadVariables reads the parameters into a block of the
// set-up's, and the initial step works from it into a card of the instance's own (the one it
// held, where no other instance holds it), with every message and check of its own; then an
// equal card (byte for byte) of another instance takes its place, or it is listed for the next
// ones (not for an instance of a size of its own, whose card no other is likely to equal). A
// listed card is never written again while another instance holds it: a
// later initDC (a sweep of a parameter) starts from a card of its own, and the last instance to
// let a card go frees it.
//
// The evaluation (bsim3v34_eval.cpp) computes on duals over the three channel probes
// V(gate, sourcep), V(drainp, sourcep), V(bulk, sourcep) (the partials in one vector, vdual.h,
// with the results of dual<3>), the stages of one voltage or quantity alone (the effective bulk
// voltage and what follows from it, the junctions, the overlaps, the charge centroids) on duals
// with one slope, and loads the two series resistances as linear currents (where RSH * NRD or
// RSH * NRS is not positive none: its two nodes are merged, without noise). The
// channel current flows from the acting drain to the acting source (drainp and sourcep, exchanged
// where vds < 0), the substrate current from the acting drain into the bulk; the junctions stay on
// their physical sides. Charges are one-node charges on gate, drainp and bulk, with sourcep
// carrying minus their sum. Noise (NOIMOD = 4 only), in the order of the noise list: flicker
// KF |Ids|^AF / (cox leff^2) over f^EF on (drainp, sourcep), then the white noise of the source
// and drain resistances and the channel thermal noise from |Qinv|. Without an intrinsic charge
// model (XPART < 0, or CAPMOD not 0 to 3) Qinv is 0 and the channel has no thermal noise.
// Newton steps limit V(gate, sourcep) and V(drainp, sourcep) as a FET's in the orientation of the
// last step (gate-drain and drain-source reversed where its vds < 0) against the last threshold,
// and the forward one of the two junctions as a pn junction. The scratch fields T_0 to T5 and
// tmp to tmp3 keep the last values the evaluation gave them.
//
// Refused by the initial step (cannotWork, naming the parameter), where an equation would have no
// value at any bias: CKAPPA <= 0 with CAPMOD not 0; MJ, MJSW or MJSWG equal to 1 with a positive
// zero-bias capacitance of its part; NOFF = 0 with CAPMOD 1 to 3 and XPART >= 0. Any other
// current or charge without a finite value fails the evaluation, naming it.
#ifndef TEVO_MODELS_BSIM3V34_H
#define TEVO_MODELS_BSIM3V34_H

#include <array>
#include <cstddef>

#include "models/frame/cards.h"
#include "models/frame/vdual.h"
#include "models/frame/model.h"
#include "models/frame/modelframe.h"
#include "models/frame/parameters.h"

namespace tevo {

class bsim3v34 : public declaredModel<bsim3v34> {
public:
  static constexpr int terminals = 4;
  static constexpr std::array internals = {"drainp", "sourcep"};
  enum node { drain, gate, source, bulk, drainp, sourcep };
  // The probes and the limited ones are the library's own (hidden), so that the inlined
  // contributions read them in place rather than through the symbol table at every partial.
  [[gnu::visibility("hidden")]] static constexpr std::array probes = {
      probe{gate, sourcep}, probe{drainp, sourcep}, probe{bulk, sourcep}, probe{drain, drainp},
      probe{source, sourcep}};
  static constexpr std::array charges = {branch{gate, gnd}, branch{drainp, gnd},
                                         branch{bulk, gnd}, branch{sourcep, gnd}};
  static constexpr std::array noise = {
      noisesource{flicker, drainp, sourcep}, noisesource{white, sourcep, source},
      noisesource{white, drain, drainp}, noisesource{white, drainp, sourcep}};
  // probes 0 to 2 may be limited in a Newton step
  [[gnu::visibility("hidden")]] static constexpr std::array limited = {0, 1, 2};
  using real = dual<probes.size()>;
  // The threshold (oriented) against which the next Newton step limits the gate: the last
  // evaluation's, VTH0's before the first.
  double limitThreshold() const { return lastVon; }

  // One junction's depletion charge as the initial step leaves it: the sum of its zero-bias
  // capacitances, the slope of its forward-bias form, and per part (bottom, sidewall, gate-edge
  // sidewall) what the reverse-biased form takes; a part without capacitance is left out, and a
  // part that takes the power of the one before it (the same built-in potential and grading) is
  // marked shared. Four ints beside the doubles leave no padding in a card.
  struct junctionPart {
    double cz, Phi, M, PhiCz, oneMinusM;
  };
  struct junctionCaps {
    double sum = 0, slope = 0;
    int parts = 0;
    int shared[3] = {};
    junctionPart part[3] = {};
  };
  // The products of initial-step fields that the evaluation takes, formed once there in the
  // evaluation's own order of operations (evaluationConstants).
  struct products {
    double tempRatio = 0, sqrtNlx = 0, lateralShift = 0, kt1Leff = 0, narrowFactor = 0,
           dvt1Leff = 0, dvt1wWeffLeff = 0, V0 = 0, vth0Shift = 0, nfactorEps = 0,
           subthresholdScale = 0, overdriveScale = 0, depletion = 0, bWidth = 0, b0Width = 0,
           agsA0 = 0, pscbeLitl = 0, pscbeOnset = 0, isubFactor = 0,
           isubLeff = 0, isubOnset = 0, CoxWL = 0, flickerScale = 0, thermalScale = 0,
           twoVoff = 0, halfK1ox = 0, twoVsat = 0, fourDelta = 0, vfbzbTerm = 0, Tox = 0,
           Tox2 = 0, milliTox = 0, centroidTerm = 0, DenomiCV = 0, deltaPhiShift = 0,
           fourKBT = 0, sourceNoise = 0, drainNoise = 0;
  };

  // The parameters, in definition order; loadVariables fills them (setUpParameters), nothing
  // else writes them.
  struct parameterSet {
    // the base parameters
    double L = 0, W = 0, PS = 0, PD = 0, AS = 0, AD = 0, NRS = 0, NRD = 0, NQSMOD = 0, GMIN = 0,
           VERSION = 0, PARAMCHK = 0, MOBMOD = 0, CAPMOD = 0, NOIMOD = 0, BINUNIT = 0, TOX = 0,
           TOXM = 0, CDSC = 0, CDSCB = 0, CDSCD = 0, CIT = 0, NFACTOR = 0, XJ = 0, VSAT = 0, AT = 0,
           A0 = 0, AGS = 0, A1 = 0, A2 = 0, KETA = 0, NSUB = 0, NCH = 0, NGATE = 0, GAMMA1 = 0,
           GAMMA2 = 0, VBX = 0, VBM = 0, XT = 0, K1 = 0, KT1 = 0, KT1L = 0, KT2 = 0, K2 = 0, K3 = 0,
           K3B = 0, W0 = 0, NLX = 0, DVT0 = 0, DVT1 = 0, DVT2 = 0, DVT0W = 0, DVT1W = 0, DVT2W = 0,
           DROUT = 0, DSUB = 0, VTHO = 0, VTH0 = 0, UA = 0, UA1 = 0, UB = 0, UB1 = 0, UC = 0,
           UC1 = 0, U0 = 0, UTE = 0, VOFF = 0, TNOM = 0, CGSO = 0, CGDO = 0, CGBO = 0, XPART = 0,
           ELM = 0, DELTA = 0, RSH = 0, RDSW = 0, PRWG = 0, PRWB = 0, PRT = 0, ETA0 = 0, ETAB = 0,
           PCLM = 0, PDIBLC1 = 0, PDIBLC2 = 0, PDIBLCB = 0, PSCBE1 = 0, PSCBE2 = 0, PVAG = 0,
           JS = 0, JSW = 0, PB = 0, NJ = 0, XTI = 0, MJ = 0, PBSW = 0, MJSW = 0, PBSWG = 0,
           MJSWG = 0, CJ = 0, VFBCV = 0, VFB = 0, CJSW = 0, CJSWG = 0, TPB = 0, TCJ = 0, TPBSW = 0,
           TCJSW = 0, TPBSWG = 0, TCJSWG = 0, ACDE = 0, MOIN = 0, NOFF = 0, VOFFCV = 0, LINT = 0,
           LL = 0, LLC = 0, LLN = 0, LW = 0, LWC = 0, LWN = 0, LWL = 0, LWLC = 0, LMIN = 0,
           LMAX = 0, WR = 0, WINT = 0, DWG = 0, DWB = 0, WL = 0, WLC = 0, WLN = 0, WW = 0, WWC = 0,
           WWN = 0, WWL = 0, WWLC = 0, WMIN = 0, WMAX = 0, B0 = 0, B1 = 0, CGSL = 0, CGDL = 0,
           CKAPPA = 0, CF = 0, CLC = 0, CLE = 0, DWC = 0, DLC = 0, ALPHA0 = 0, ALPHA1 = 0,
           BETA0 = 0, IJTH = 0;
    // coefficients of 1 / leff
    double LCDSC = 0, LCDSCB = 0, LCDSCD = 0, LCIT = 0, LNFACTOR = 0, LXJ = 0, LVSAT = 0, LAT = 0,
           LA0 = 0, LAGS = 0, LA1 = 0, LA2 = 0, LKETA = 0, LNSUB = 0, LNCH = 0, LNGATE = 0,
           LGAMMA1 = 0, LGAMMA2 = 0, LVBX = 0, LVBM = 0, LXT = 0, LK1 = 0, LKT1 = 0, LKT1L = 0,
           LKT2 = 0, LK2 = 0, LK3 = 0, LK3B = 0, LW0 = 0, LNLX = 0, LDVT0 = 0, LDVT1 = 0, LDVT2 = 0,
           LDVT0W = 0, LDVT1W = 0, LDVT2W = 0, LDROUT = 0, LDSUB = 0, LVTH0 = 0, LVTHO = 0, LUA = 0,
           LUA1 = 0, LUB = 0, LUB1 = 0, LUC = 0, LUC1 = 0, LU0 = 0, LUTE = 0, LVOFF = 0, LELM = 0,
           LDELTA = 0, LRDSW = 0, LPRWG = 0, LPRWB = 0, LPRT = 0, LETA0 = 0, LETAB = 0, LPCLM = 0,
           LPDIBLC1 = 0, LPDIBLC2 = 0, LPDIBLCB = 0, LPSCBE1 = 0, LPSCBE2 = 0, LPVAG = 0, LWR = 0,
           LDWG = 0, LDWB = 0, LB0 = 0, LB1 = 0, LCGSL = 0, LCGDL = 0, LCKAPPA = 0, LCF = 0,
           LCLC = 0, LCLE = 0, LALPHA0 = 0, LALPHA1 = 0, LBETA0 = 0, LVFBCV = 0, LVFB = 0,
           LACDE = 0, LMOIN = 0, LNOFF = 0, LVOFFCV = 0;
    // coefficients of 1 / weff
    double WCDSC = 0, WCDSCB = 0, WCDSCD = 0, WCIT = 0, WNFACTOR = 0, WXJ = 0, WVSAT = 0, WAT = 0,
           WA0 = 0, WAGS = 0, WA1 = 0, WA2 = 0, WKETA = 0, WNSUB = 0, WNCH = 0, WNGATE = 0,
           WGAMMA1 = 0, WGAMMA2 = 0, WVBX = 0, WVBM = 0, WXT = 0, WK1 = 0, WKT1 = 0, WKT1L = 0,
           WKT2 = 0, WK2 = 0, WK3 = 0, WK3B = 0, WW0 = 0, WNLX = 0, WDVT0 = 0, WDVT1 = 0, WDVT2 = 0,
           WDVT0W = 0, WDVT1W = 0, WDVT2W = 0, WDROUT = 0, WDSUB = 0, WVTH0 = 0, WVTHO = 0, WUA = 0,
           WUA1 = 0, WUB = 0, WUB1 = 0, WUC = 0, WUC1 = 0, WU0 = 0, WUTE = 0, WVOFF = 0, WELM = 0,
           WDELTA = 0, WRDSW = 0, WPRWG = 0, WPRWB = 0, WPRT = 0, WETA0 = 0, WETAB = 0, WPCLM = 0,
           WPDIBLC1 = 0, WPDIBLC2 = 0, WPDIBLCB = 0, WPSCBE1 = 0, WPSCBE2 = 0, WPVAG = 0, WWR = 0,
           WDWG = 0, WDWB = 0, WB0 = 0, WB1 = 0, WCGSL = 0, WCGDL = 0, WCKAPPA = 0, WCF = 0,
           WCLC = 0, WCLE = 0, WALPHA0 = 0, WALPHA1 = 0, WBETA0 = 0, WVFBCV = 0, WVFB = 0,
           WACDE = 0, WMOIN = 0, WNOFF = 0, WVOFFCV = 0;
    // coefficients of 1 / (leff weff)
    double PCDSC = 0, PCDSCB = 0, PCDSCD = 0, PCIT = 0, PNFACTOR = 0, PXJ = 0, PVSAT = 0, PAT = 0,
           PA0 = 0, PAGS = 0, PA1 = 0, PA2 = 0, PKETA = 0, PNSUB = 0, PNCH = 0, PNGATE = 0,
           PGAMMA1 = 0, PGAMMA2 = 0, PVBX = 0, PVBM = 0, PXT = 0, PK1 = 0, PKT1 = 0, PKT1L = 0,
           PKT2 = 0, PK2 = 0, PK3 = 0, PK3B = 0, PW0 = 0, PNLX = 0, PDVT0 = 0, PDVT1 = 0, PDVT2 = 0,
           PDVT0W = 0, PDVT1W = 0, PDVT2W = 0, PDROUT = 0, PDSUB = 0, PVTH0 = 0, PVTHO = 0, PUA = 0,
           PUA1 = 0, PUB = 0, PUB1 = 0, PUC = 0, PUC1 = 0, PU0 = 0, PUTE = 0, PVOFF = 0, PELM = 0,
           PDELTA = 0, PRDSW = 0, PPRWG = 0, PPRWB = 0, PPRT = 0, PETA0 = 0, PETAB = 0, PPCLM = 0,
           PPDIBLC1 = 0, PPDIBLC2 = 0, PPDIBLCB = 0, PPSCBE1 = 0, PPSCBE2 = 0, PPVAG = 0, PWR = 0,
           PDWG = 0, PDWB = 0, PB0 = 0, PB1 = 0, PCGSL = 0, PCGDL = 0, PCKAPPA = 0, PCF = 0,
           PCLC = 0, PCLE = 0, PALPHA0 = 0, PALPHA1 = 0, PBETA0 = 0, PVFBCV = 0, PVFB = 0,
           PACDE = 0, PMOIN = 0, PNOFF = 0, PVOFFCV = 0;
    // noise
    double KF = 0, AF = 0, EF = 0;
  };

  // The initial-step fields that depend on the parameters and the temperature alone, in report
  // order, then what the initial step derives from them for the evaluation.
  struct derivedSet {
    double TYPE = 0, tox = 0, cox = 0, vth0 = 0, ngate = 0, uc = 0, tnom = 0, pdiblb = 0,
           bulkJctBotGradingCoeff = 0, bulkJctSideGradingCoeff = 0,
           bulkJctGateSideGradingCoeff = 0, unitAreaJctCap = 0, unitAreaTempJctCap = 0,
           unitLengthSidewallJctCap = 0, unitLengthSidewallTempJctCap = 0,
           unitLengthGateSidewallJctCap = 0, unitLengthGateSidewallTempJctCap = 0, Temp = 0,
           factor1 = 0, vtm = 0, PhiB = 0, PhiBSW = 0, PhiBSWG = 0, leff = 0, weff = 0,
           leffCV = 0, weffCV = 0, cdsc = 0, cdscb = 0, cdscd = 0, cit = 0, nfactor = 0, xj = 0,
           a0 = 0, ags = 0, a1 = 0, a2 = 0, keta = 0, vfb = 0, k1 = 0, kt1 = 0, kt1l = 0,
           kt2 = 0, k3 = 0, k3b = 0, w0 = 0, nlx = 0, dvt0 = 0, dvt1 = 0, dvt2 = 0, dvt0w = 0,
           dvt1w = 0, dvt2w = 0, ua = 0, ub = 0, voff = 0, delta = 0, prwg = 0, prwb = 0,
           eta0 = 0, etab = 0, pclm = 0, pscbe1 = 0, pscbe2 = 0, pvag = 0, dwg = 0, dwb = 0,
           b0 = 0, b1 = 0, alpha0 = 0, alpha1 = 0, beta0 = 0, cgsl = 0, cgdl = 0, ckappa = 0,
           vfbcv = 0, acde = 0, moin = 0, noff_param = 0, voffcv_param = 0, abulkCVfactor = 0,
           u0temp = 0, vsattemp = 0, rds0 = 0, phi = 0, sqrtPhi = 0, phis3 = 0, Xdep0 = 0,
           litl = 0, vbi = 0, cdep0 = 0, ldeb = 0, vbsc = 0, k1ox = 0, k2ox = 0, theta0vb0 = 0,
           thetaRout = 0, vfbzb = 0, sourceArea = 0, drainArea = 0, sourcePerimeter = 0,
           drainPerimeter = 0, SourceSatCurrent = 0, DrainSatCurrent = 0,
           sourceConductance = 0, drainConductance = 0, Nvtm = 0, vjsm = 0, vjdm = 0,
           IsEvjsm = 0, IsEvjdm = 0, cgso_param = 0, cgdo_param = 0, cgbo_param = 0;
    // zero-bias junction capacitances (bottom, sidewall, gate-edge sidewall)
    double czbd = 0, czbs = 0, czbdsw = 0, czbdswg = 0, czbssw = 0, czbsswg = 0;
    // critical voltages of the junction limiting
    double vcritS = 0, vcritD = 0;
    junctionCaps sourceCaps, drainCaps;
    products k;
  };

  // The parameters that the evaluation reads as they were given.
  struct evaluatedSet {
    double NQSMOD = 0, GMIN = 0, VERSION = 0, MOBMOD = 0, CAPMOD = 0, NOIMOD = 0, XPART = 0,
           IJTH = 0, KF = 0, AF = 0, EF = 0;
  };

  // A card: what the evaluation reads of the parameters, and what the initial step derives from
  // them and the temperature alone. Instances with equal cards hold one between them
  // (bsim3v34.cpp); its bytes are its values, without padding, so that equal bytes mean equal
  // cards. The parameters themselves are read into a block of the set-up's (setUpParameters),
  // which the initial step works from.
  struct card : evaluatedSet, derivedSet {};

  static constexpr int parameterCount = 407;
  static const parameter<parameterSet> parameters[parameterCount];

  // The scratch fields of the report, shared by the initial step and the evaluation: each
  // instance has its own.
  double T_0 = 0, T1 = 0, T2 = 0, T3 = 0, T4 = 0, T5 = 0, tmp = 0, tmp1 = 0, tmp2 = 0,
         tmp3 = 0;

  // The 124 fields of the report in their order: a field of the card, or a scratch field.
  static constexpr int fieldCount = 124;
  struct field {
    constexpr field(const char* name, double card::*value) : name(name), value(value) {}
    constexpr field(const char* name, double bsim3v34::*scratch) : name(name), scratch(scratch) {}
    const char* name;
    double card::*value = nullptr;
    double bsim3v34::*scratch = nullptr;
    double of(const bsim3v34& m) const { return value ? m.values().*value : m.*scratch; }
  };
  static const field fields[fieldCount];

  // The card in use (a blank one before the first loadVariables), and how many cards the
  // registry lists (those of the living instances that finished an initial step).
  const card& values() const { return held ? held->values : blank; }
  static std::size_t cardsListed() { return cardList<card>::listed(); }

  void loadVariables() override;
  void initialStep() override;
  void calcVerilog() override;
  void calcDC() override;
  void saveOperatingPoints() override;
  void publishOperatingPoints() override;

  // The value of a number of the evaluation.
  static double valueOf(double x) { return x; }
  template <int L> static double valueOf(const dual<L>& x) { return x.value; }
  static double valueOf(const packed::vdual<3>& x) { return x.value; }

  // The smooth lower limits of the evaluation, each joining its first form in value and slope;
  // the scratch argument takes the intermediate the clamped form computes (left alone else).
  // 1 + x from -0.5 on, below it (1 + 3x) / (3 + 8x), falling toward 0.375
  template <class X> static X lowerLimited(const X& x, double& scratch) {
    if (x >= -0.5) return 1 + x;
    X r = 1 / (3 + 8 * x);
    scratch = valueOf(r);
    return (1 + 3 * x) * r;
  }
  // x from 1e-4 on, below it (2e-4 - x) / (3 - 2e4 x), falling toward 5e-5
  template <class X> static X diblLimited(const X& x, double& scratch) {
    if (!(x < 1e-4)) return x;
    X r = 1 / (3 - 2e4 * x);
    scratch = valueOf(r);
    return (2e-4 - x) * r;
  }
  // x from 2e-8 on, below it 2e-8 (4e-8 - x) / (6e-8 - 2x), falling toward 1e-8
  template <class X> static X widthLimited(const X& x, double& scratch) {
    if (!(x < 2e-8)) return x;
    X r = 1 / (6e-8 - 2 * x);
    scratch = valueOf(r);
    return 2e-8 * (4e-8 - x) * r;
  }
  // 1 + x from -0.9 on, below it (0.8 + x) / (17 + 20x), falling toward 0.05
  template <class X> static X resistanceFactor(const X& x, double& scratch) {
    if (x >= -0.9) return 1 + x;
    X r = 1 / (17 + 20 * x);
    scratch = valueOf(r);
    return (0.8 + x) * r;
  }
  // x from 0.1 on, below it (0.2 - x) / (3 - 20x), falling toward 0.05
  template <class X> static X bulkLimited(const X& x) {
    if (!(x < 0.1)) return x;
    return (0.2 - x) * (1 / (3 - 20 * x));
  }
  // 1 / (1 + x) from -0.9 on, below it (17 + 20x) / (0.8 + x), between 10 and 20
  template <class X> static X ketaFactor(const X& x, double& scratch) {
    if (x >= -0.9) return 1 / (1 + x);
    X r = 1 / (0.8 + x);
    scratch = valueOf(r);
    return (17 + 20 * x) * r;
  }
  // 1 + x from -0.8 on, below it (0.6 + x) / (7 + 10x), between 0.1 and 0.2
  template <class X> static X mobilityDenominator(const X& x) {
    if (x >= -0.8) return 1 + x;
    return (0.6 + x) * (1 / (7 + 10 * x));
  }

  // The smaller root of T_0 x^2 - 2 T1 x + 2 T2 = 0 (T3 the square root of its discriminant),
  // (T1 - T3) / T_0, written as 2 T2 / (T1 + T3): the same value without the cancellation where
  // T_0 is small, and T2 / T1 where T_0 is 0.
  template <class X> static X saturationRoot(const X& t1, const X& t2, const X& t3) {
    return 2 * t2 / (t1 + t3);
  }

  ~bsim3v34() override;

protected:
  bsim3v34(const shape& s, double channel);

private:
  const double channel;  // TYPE: +1 n-channel, -1 p-channel
  // Read at every evaluation, so beside the channel and the scratch fields: what the last
  // evaluation took (oriented), and the card (bsim3v34.cpp; its keeping in cards.h).
  double lastVon = 0, lastVbd = 0, lastVgs = 0, lastVds = 0;
  cardHolder<card> held;
  bool reportStale = true;  // the fields may differ from the last report (every evaluation)
  // The serial of the operating points' set of names when it holds the fields in slots 0 to
  // 123 in field order (valuetable::namesSerial), else 0.
  unsigned long long reportedNames = 0;
  // The scratch fields of the report in field order as the last report found them: the report
  // is deferred until its table is read (circuit::deferOperatingPoints), by when evaluations may
  // have written them again; its card fields stand on the card, which a set-up settles first.
  static constexpr int reportScratchCount = 10;
  double reportScratch[reportScratchCount] = {};
  bool fatalSeen = false;  // a fatal check failed in this step
  // No binning coefficient read bins (each is +0, or not given where that counts as 0), as in
  // most cards: a binned value is its base value plus +0, which the initial step writes without
  // the coefficients' products.
  bool unbinned = false;

  // The results of the last set-ups of the channel type on the thread that logged nothing: an
  // instance whose properties are still one of those set-ups' very block of values takes its
  // card and scratch fields instead of working them out again (bsim3v34_setup.cpp).
  static setUpMemo<card>& memo(double channel);
  const setUpMemo<card>::entry* reused = nullptr;  // the set-up this one takes, in initModel
  bool takesMemo();
  void takeSetUp();
  void keepSetUp();

  // A fatal check's message (the frame's message), remembered for the end of the step.
  void fatal(const char* text);
  void fatal(const char* format, double value);
  [[noreturn]] void geometryFailure(const char* what);
  // Each step of the set-up is given the set-up's parameters, found once (setUpParameters).
  void checkParameters(const parameterSet& gp, double npeak, double nsub, double dsub,
                       double drout, double clc, double rdsw, double pdibl1, double pdibl2);
  // The zero-bias junction capacitances and the refusals of parameters without a value.
  void junctionCapacitances(const parameterSet& gp);
  void refuseUnworkable(const parameterSet& gp);
  // Whether every field of the report is finite.
  bool fieldsFinite() const;

  // ---- the evaluation (bsim3v34_eval.cpp) ----
  // its numbers: duals over V(gate, sourcep), V(drainp, sourcep), V(bulk, sourcep), their
  // partials in one vector (the results those of dual<3>), taken from the probes and handed to the
  // contributions as dual<3>
  using core = packed::vdual<3>;
  static constexpr probeset<3> channelProbes{0, 1, 2};
  // A quantity of one voltage alone (the effective bulk voltage and what follows from it, a
  // junction, an overlap): its slope by that voltage, taken onto the channel probes once where it
  // meets the other voltages. The voltages' slopes by the probes are 0 or +-1, so the slopes
  // come out as those of the same arithmetic on core.
  using one = dual<1>;
  static one seed(double v) { return packed::seed(v); }
  static core along(const one& f, const core& v) { return packed::along(f, v); }
  // x stored into the scratch field m, handed on
  template <int L> static const dual<L>& put(double& m, const dual<L>& x) {
    m = x.value;
    return x;
  }
  static const core& put(double& m, const core& x) {
    m = x.value;
    return x;
  }
  static double put(double& m, double x) { return m = x; }
  // calcVerilog's body (a virtual function cannot be built in two forms)
  void evaluate();
  void limitSteps(core& Pg, core& Pd, core& Pb);
  one junctionCurrent(const one& v, double Is, double vjm, double IsEvjm);
  one junctionCharge(const one& v, const junctionCaps& j);
  bool finite(const core& x, const char* quantity);

  void junctionParts(junctionCaps& j, double cz, double czsw, double czswg);
  void evaluationConstants();
  // one memory of the instance, not one per harmonic-balance sample
  bool limitsSamples() const override { return false; }

  // ---- the card (bsim3v34.cpp; its keeping in cards.h) ----
  static const card blank;
  // The held card to write in: its own, cleared, where no other instance holds it, else a fresh
  // one; with the evaluated parameters of the set-up's block in place.
  card& ownCard(const parameterSet& gp);
  // The parameters of the set-up at hand, as loadVariables read them: one block per thread.
  static parameterSet& setUpParameters();
  // The own card given up for a listed one with the same bytes, or listed itself
  // (cardHolder::shareFor).
  void shareCard();
};

class bsim3v34nMOS : public bsim3v34 {
public:
  bsim3v34nMOS();
  static circuit* create() { return new bsim3v34nMOS(); }
  static define_t* definition() { return &cirdef; }
  static define_t cirdef;
};

class bsim3v34pMOS : public bsim3v34 {
public:
  bsim3v34pMOS();
  static circuit* create() { return new bsim3v34pMOS(); }
  static define_t* definition() { return &cirdef; }
  static define_t cirdef;
};

} // namespace tevo

#endif
