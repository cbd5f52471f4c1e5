// The BSIM4v3.0 MOSFET, netlist types "bsim4v30nMOS" and "bsim4v30pMOS": one implementation,
// bsim4v30, for both channel types; the two record classes differ only in TYPE (+1 n-channel, -1
// p-channel), in the default of VTH0 (0.6 V, -0.6 V) and in the copies of the layout functions
// that their preparation calls (bsim4v30_layout.h).
//
// Terminals: 0 drain, 1 gate, 2 source, 3 bulk; internal nodes 4 drainp, 5 sourcep, 6 gatep,
// 7 gatem, 8 drainb, 9 sourceb, 10 bulkp. Probes: the voltage of every other node over sourcep,
// in the order of the evaluation: drainp, gatep, bulkp, gate, gatem, sourceb, drainb, source,
// drain, bulk.
//
// Every one of the 278 parameters is required and real, without a range, and the record has no
// optional property: the device temperature is TEMP, in degrees Celsius. The value -99 marks a
// parameter as not given (compared exactly); the preparation then derives or fixes a value of its
// own. Selectors are reals compared exactly.
//
// The preparation (initializeModel, at every initDC) clears every model value, then derives them
// from the parameters in 33 steps, checking the parameters on its way; it never writes a parameter,
// so every check and message repeats at every preparation. Each message goes to the error stream as
// two calls, its text and then the line end; a fatal check ends the process with status 1 after its
// message. What the evaluation reads of the parameters and the values the preparation and the
// initial step derive from them form a card, which instances with equal bytes share
// (bsim4v30.cpp): each initDC reads the parameters into a block of the set-up's and fills a card
// of the instance's own from it (the one it held, where no other instance holds it), and a listed
// card is never written while another instance holds it. Refused (cannotWork, naming the
// parameter), where an equation would have no value at any bias: TEMP at or below -273.15, TNOM
// exactly -273.15, NJS or NJD 0, effective length or width not positive (a NaN included), a grading
// coefficient MJS ... MJSWGD of 1 with a positive capacitance of its part, NOFF = 0 with XPART >= 0
// and CAPMOD 1 or 2, MOIN = 0 with XPART >= 0 and CAPMOD 2. Refused too, in every set-up but a
// transient's own: XRCRG1 = 0 with a gate network that carries gcrg (RGATEMOD other than 0 and 1),
// which is then 0 at every bias and leaves gatep tied by its charges alone, without a DC voltage; a
// transient without an initial DC runs, the charges holding gatep. A refusal ends the preparation
// there.
//
// The evaluation (calcVerilog: bsim4v30_eval.cpp, bsim4v30_channel.cpp, bsim4v30_leakage.cpp,
// bsim4v30_charges.cpp) runs its stages in this order: entry and
// biases, junction currents and threshold, channel current, conductances and leakage, tunnelling,
// finger scaling and intrinsic charges, junction and overlap charges, then the loading and the
// noise; its quantities stay readable in point (bsim4v30_eval.h). The channel computes on duals
// over V(drainp), V(gatep), V(bulkp), the junctions and node charges on duals over the inner
// nodes' six probes, the resistive branches to a terminal on the channel's and the terminal's.
// The charges are loaded against sourcep, which takes minus their sum: those of gatep, drainp and
// bulkp, the mid-gate overlap charge on gatem with rgateMod 3, and the junction charges on drainb
// and sourceb with rbodyMod 1. Each set-up declares the couplings of its modes
// (declareCouplings): the channel's inner nodes, each terminal and network node with the nodes
// its currents and charges depend on, so that no entry ties two terminals, or sourceb and
// drainb. Where the evaluation departs from the model's equations as written:
//  - reverse mode loads the substrate current on the acting drain, sourcep -> bulkp, with Igisl,
//    and Igidl on drainp -> bulkp, the sides on which both are formed, so that exchanging drain
//    and source mirrors the device;
//  - reverse mode loads the channel tunnelling share Igcs of the acting source on the drain
//    terminal and Igcd on the source terminal (Igs and Igd stay on the sides whose biases form
//    them), so that the gate current's split mirrors too;
//  - with rgateMod 3 the mid-gate charge qgmid is loaded on gatem, which would otherwise lose its
//    overlap capacitance, and its overlap charges Qgso, Qgdo are those of the mid gate's biases
//    V(gatem, sourcep) and V(gatem, drainp), so that the capacitance is gatem's own;
//  - with rbodyMod 1 the junction charges Qbd and Qbs are loaded on drainb and sourceb, where
//    their currents are, not left to neutrality on sourcep;
//  - the channel thermal noise takes the inversion charge -(Qg + Qb) of the intrinsic charge
//    model (0 without one, XPART < 0), not the node charges that hold the overlap and junction
//    charges;
//  - the saturation voltage of the general branch is 2 T2 / (T1 + T3), the root (T1 - T3) / T0
//    without its cancellation, finite where T0 is 0;
//  - rgateMod values other than 0, 1 and 2 (those below 1 included) all take the gate network of
//    rgateMod 3, with its gcrg;
//  - a quantity of the channel, leakage, tunnelling or charge stages without a finite value (D = 0
//    of charge model 2 included) fails the analysis, naming model, instance and quantity.
// Newton steps limit V(gatep) (and V(gate), V(gatem) where a gate resistance separates them) as a
// FET's gate against the last threshold, V(drainp) as its drain, both in the orientation of the
// last step (against V(drainp) and reversed where its vds < 0), and the forward one of the two
// junctions through bulkp (rbodyMod 0) or both through sourceb and drainb (rbodyMod 1) as pn
// junctions. With rdsMod 1 V(drain) moves by as much as V(drainp) was limited, so that the drain
// resistance keeps the voltage the step gave it, and that voltage changes by at most 2 V plus
// twice its last value. A DC iteration that starts at zero bias with the sources at full value
// takes its first step from the channel 0.1 V above the threshold with 0.1 V across it.
#ifndef TEVO_MODELS_BSIM4V30_H
#define TEVO_MODELS_BSIM4V30_H

#include <array>
#include <cstddef>
#include <initializer_list>

#include "models/bsim4/bsim4v30_eval.h"
#include "models/frame/cards.h"
#include "models/frame/model.h"
#include "models/frame/modelframe.h"
#include "models/frame/parameters.h"

namespace tevo {

// The prepared model values: named as the evaluation reads them; all cleared at the start of
// every preparation, so that a value a step leaves unassigned is 0, never a left-over. They are
// doubles alone, so that a card (bsim4v30::card) has no padding.
struct bsim4v30values {
  // 1 where the gate electrode's resistance is not positive (grgeltd then 1000 S, its nodes
  // merged), else 0
  double noElectrode = 0;
  // polarity, temperatures, modes, oxide and junction values at temperature
  double TYPE = 0, T = 0, Tnom = 0, TRatio = 0, Vtm = 0, mobMod = 0, rdsMod = 0, rgateMod = 0,
         igcMod = 0, igbMod = 0, dioMod = 0, capMod = 0, rbodyMod = 0, toxe = 0, toxp = 0, cox = 0,
         coxe = 0, coxp = 0, factor1 = 0, nf = 0, ua = 0, ub = 0, uc = 0, eu = 0, a1 = 0, a2 = 0,
         prwg = 0, aigc = 0, bigc = 0, cigc = 0, aigsd = 0, bigsd = 0, cigsd = 0, xjbvd = 0,
         bvd = 0, xjbvs = 0, bvs = 0, ckappas = 0, ckappad = 0, cgdo = 0, cgso = 0, cgbo = 0,
         jss_t = 0, jsws_t = 0, jswgs_t = 0, jsd_t = 0, jswd_t = 0, jswgd_t = 0, cjs_t = 0,
         cjsws_t = 0, cjswgs_t = 0, cjd_t = 0, cjswd_t = 0, cjswgd_t = 0, PhiBS = 0, PhiBSWS = 0,
         PhiBSWGS = 0, PhiBD = 0, PhiBSWD = 0, PhiBSWGD = 0;
  // effective dimensions and the values that depend on them
  double leff = 0, weff = 0, leffCV = 0, weffCV = 0, weffCJ = 0, abulkCVfactor = 0, vsattemp = 0,
         u0temp = 0, rds0 = 0, rdw = 0, rdwmin = 0, rsw = 0, rswmin = 0, rdswmin = 0, tconst = 0,
         phi = 0, sqrtPhi = 0, Xdep0 = 0, litl = 0, vbi = 0, vfbsd = 0, cdep0 = 0, ToxRatio = 0,
         mstar = 0, voffcbn = 0, ldeb = 0, acde = 0, k1 = 0, vbsc = 0, vfb = 0, vth0 = 0, k1ox = 0,
         k2ox = 0, vtfbphi1 = 0, vtfbphi2 = 0, theta0vb0 = 0, thetaRout = 0, vfbzb = 0, eta0 = 0,
         grbdb = 0, grbpb = 0, grbps = 0, grbsb = 0, grbpd = 0, grgeltd = 0, Pseff = 0, Pdeff = 0,
         Aseff = 0, Adeff = 0, sourceConductance = 0, drainConductance = 0, Aechvb = 0, Bechvb = 0,
         AechvbEdge = 0, BechvbEdge = 0, Nvtms = 0, Nvtmd = 0, Isbs = 0, Isbd = 0, XExpBVS = 0,
         XExpBVD = 0, vjsmFwd = 0, vjdmFwd = 0, IVjsmFwd = 0, IVjdmFwd = 0, SslpFwd = 0,
         DslpFwd = 0, vjsmRev = 0, vjdmRev = 0, IVjsmRev = 0, IVjdmRev = 0, SslpRev = 0,
         DslpRev = 0;
  // unchanged copies of parameters of the same name
  double gmin = 0, k3 = 0, k3b = 0, w0 = 0, xj = 0, ngate = 0, dvt0 = 0, dvt0w = 0, dvt1 = 0,
         dvt1w = 0, dvt2 = 0, dvt2w = 0, dvtp0 = 0, dvtp1 = 0, lpe0 = 0, lpeb = 0, kt1 = 0,
         kt1l = 0, kt2 = 0, etab = 0, cit = 0, nfactor = 0, cdsc = 0, cdscb = 0, cdscd = 0,
         dwg = 0, dwb = 0, prwb = 0, a0 = 0, ags = 0, b0 = 0, b1 = 0, keta = 0, delta = 0,
         lambda = 0, fprout = 0, pvag = 0, pclm = 0, pdiblb = 0, pdits = 0, pditsl = 0, pditsd = 0,
         pscbe1 = 0, pscbe2 = 0, alpha0 = 0, alpha1 = 0, beta0 = 0, vtl = 0, xrcrg1 = 0,
         xrcrg2 = 0, agidl = 0, bgidl = 0, cgidl = 0, egidl = 0, aigbacc = 0, bigbacc = 0,
         cigbacc = 0, nigbacc = 0, aigbinv = 0, bigbinv = 0, cigbinv = 0, nigbinv = 0, eigbinv = 0,
         nigc = 0, pigcd = 0, njs = 0, njd = 0, cgdl = 0, cgsl = 0, xpart = 0, vfbcv = 0, noff = 0,
         voffcv = 0, moin = 0, mjs = 0, mjd = 0, mjsws = 0, mjswd = 0, mjswgs = 0, mjswgd = 0;
  // bias-free factors of the evaluation's equations, formed once as the evaluation wrote them
  double lpeVth = 0, kt1Leff = 0, TempRatio = 0, toxPhiW = 0, lpe_vb = 0, dvt1Leff = 0,
         dvt1wWeffLeff = 0, vbiPhi = 0, k1SqrtPhi = 0, k1oxLpe = 0, k3bToxPhiW = 0, b0Weff = 0,
         coxeCdep0 = 0, fproutSqrtLeff = 0, centroidScale = 0, pscbe1Litl = 0, pditslLeff = 0,
         isubScale = 0, flickerDenominator = 0;
  // the junctions as the evaluation takes them: the diode (its current) and the depletion
  // charge's bottom, sidewall and gate-edge parts (zero-bias capacitance, potential, grading)
  struct junction {
    double Nvtm, Isb, XExpBV, xjbv, bv, vjmFwd, IVjmFwd, slpFwd, vjmRev, IVjmRev, slpRev;
  };
  struct depletion {
    double c[3], Phi[3], M[3];
  };
  junction sourceJunction{}, drainJunction{};
  depletion sourceDepletion{}, drainDepletion{};
  // the critical voltages of the junction limiting (the initial step's)
  double vcritS = 0, vcritD = 0;
};

class bsim4v30 : public declaredModel<bsim4v30> {
public:
  static constexpr int terminals = 4;
  static constexpr std::array internals = {"drainp", "sourcep", "gatep", "gatem",
                                           "drainb", "sourceb", "bulkp"};
  enum node { drain, gate, source, bulk, drainp, sourcep, gatep, gatem, drainb, sourceb, bulkp };
  static constexpr std::array probes = {
      probe{drainp, sourcep}, probe{gatep, sourcep},   probe{bulkp, sourcep},
      probe{gate, sourcep},   probe{gatem, sourcep},   probe{sourceb, sourcep},
      probe{drainb, sourcep}, probe{source, sourcep},  probe{drain, sourcep},
      probe{bulk, sourcep}};
  // the probe of each node (sourcep has none)
  enum probeindex { pDrainp, pGatep, pBulkp, pGate, pGatem, pSourceb, pDrainb, pSource, pDrain,
                    pBulk };
  static constexpr std::array charges = {branch{gatep, sourcep},  branch{drainp, sourcep},
                                         branch{bulkp, sourcep},  branch{gatem, sourcep},
                                         branch{drainb, sourcep}, branch{sourceb, sourcep}};
  static constexpr std::array noise = {
      noisesource{flicker, drainp, sourcep}, noisesource{white, sourcep, source},
      noisesource{white, drain, drainp}, noisesource{white, drainp, sourcep}};
  // the probes a Newton step may limit: drainp, gatep, bulkp, gate, gatem, sourceb, drainb, drain
  static constexpr std::array limited = {0, 1, 2, 3, 4, 5, 6, 8};
  using real = dual<probes.size()>;
  // The threshold (oriented) against which the next Newton step limits the gates: the last
  // evaluation's, VTH0's before the first.
  double limitThreshold() const { return lastVon; }
  using core = bsim4v30point::core;  // over the channel's probes (vdual.h)
  using junction = bsim4v30values::junction;
  using depletion = bsim4v30values::depletion;
  using body = dual<1>;  // over the mode's Vbs (bsim4v30point::body)

  // The parameters, in definition order; loadVariables fills them (setUpParameters), nothing
  // else writes them.
  struct parameterSet {
    double GMIN = 0, PS = 0, PD = 0, AS = 0, AD = 0, CGBO = 0, CGDO = 0, CGSO = 0, L = 0, W = 0,
           MOBMOD = 0, RDSMOD = 0, IGCMOD = 0, IGBMOD = 0, CAPMOD = 0, RGATEMOD = 0, RBODYMOD = 0,
           DIOMOD = 0, TEMPMOD = 0, GEOMOD = 0, RGEOMOD = 0, PERMOD = 0, TNOIMOD = 0, FNOIMOD = 0,
           EPSROX = 0, TOXE = 0, TOXP = 0, TOXM = 0, DTOX = 0, XJ = 0, GAMMA1 = 0, GAMMA2 = 0,
           NDEP = 0, NSUB = 0, NGATE = 0, NSD = 0, VBX = 0, XT = 0, RSH = 0, RSHG = 0, VTH0 = 0,
           VFB = 0, PHIN = 0, K1 = 0, K2 = 0, K3 = 0, K3B = 0, W0 = 0, LPE0 = 0, LPEB = 0, VBM = 0,
           DVT0 = 0, DVT1 = 0, DVT2 = 0, DVTP0 = 0, DVTP1 = 0, DVT0W = 0, DVT1W = 0, DVT2W = 0,
           U0 = 0, UA = 0, UB = 0, UC = 0, EU = 0, VSAT = 0, A0 = 0, AGS = 0, B0 = 0, B1 = 0,
           KETA = 0, A1 = 0, A2 = 0, WINT = 0, LINT = 0, DWG = 0, DWB = 0, VOFF = 0, VOFFL = 0,
           MINV = 0, NFACTOR = 0, ETA0 = 0, ETAB = 0, DROUT = 0, DSUB = 0, CIT = 0, CDSC = 0,
           CDSCB = 0, CDSCD = 0, PCLM = 0, PDIBL1 = 0, PDIBL2 = 0, PDIBLB = 0, PSCBE1 = 0,
           PSCBE2 = 0, PVAG = 0, DELTA = 0, FPROUT = 0, PDITS = 0, PDITSD = 0, PDITSL = 0,
           LAMBDA = 0, VTL = 0, LC = 0, XN = 0, RDSW = 0, RDSWMIN = 0, RDW = 0, RDWMIN = 0, RSW = 0,
           RSWMIN = 0, PRWG = 0, PRWB = 0, WR = 0, NRS = 0, NRD = 0, ALPHA0 = 0, ALPHA1 = 0,
           BETA0 = 0, AGIDL = 0, BGIDL = 0, CGIDL = 0, EGIDL = 0, AIGBACC = 0, BIGBACC = 0,
           CIGBACC = 0, NIGBACC = 0, AIGBINV = 0, BIGBINV = 0, CIGBINV = 0, EIGBINV = 0,
           NIGBINV = 0, AIGC = 0, BIGC = 0, CIGC = 0, AIGSD = 0, BIGSD = 0, CIGSD = 0, DLCIG = 0,
           NIGC = 0, POXEDGE = 0, PIGCD = 0, NTOX = 0, TOXREF = 0, XPART = 0, CGS0 = 0, CGD0 = 0,
           CGB0 = 0, CGSL = 0, CGDL = 0, CKAPPAS = 0, CKAPPAD = 0, CF = 0, CLC = 0, CLE = 0,
           DLC = 0, DWC = 0, VFBCV = 0, NOFF = 0, VOFFCV = 0, ACDE = 0, MOIN = 0, XRCRG1 = 0,
           XRCRG2 = 0, RBPB = 0, RBPD = 0, RBPS = 0, RBDB = 0, RBSB = 0, GBMIN = 0, DMCG = 0,
           DMCI = 0, DMDG = 0, DMCGT = 0, NF = 0, DWJ = 0, MIN = 0, XGW = 0, XGL = 0, XL = 0,
           XW = 0, NGCON = 0, IJTHSREV = 0, IJTHDREV = 0, IJTHSFWD = 0, IJTHDFWD = 0, XJBVS = 0,
           XJBVD = 0, BVS = 0, BVD = 0, JSS = 0, JSD = 0, JSWS = 0, JSWD = 0, JSWGS = 0, JSWGD = 0,
           CJS = 0, CJD = 0, MJS = 0, MJD = 0, MJSWS = 0, MJSWD = 0, CJSWS = 0, CJSWD = 0,
           CJSWGS = 0, CJSWGD = 0, MJSWGS = 0, MJSWGD = 0, PBS = 0, PBD = 0, PBSWS = 0, PBSWD = 0,
           PBSWGS = 0, PBSWGD = 0, TNOM = 0, UTE = 0, KT1 = 0, KT1L = 0, KT2 = 0, UA1 = 0, UB1 = 0,
           UC1 = 0, AT = 0, PRT = 0, NJS = 0, NJD = 0, XTIS = 0, XTID = 0, TPB = 0, TPBSW = 0,
           TPBSWG = 0, TCJ = 0, TCJSW = 0, TCJSWG = 0, SA = 0, SB = 0, SD = 0, SAREF = 0, SBREF = 0,
           WLOD = 0, KU0 = 0, KVSAT = 0, TKU0 = 0, LKU0 = 0, WKU0 = 0, PKU0 = 0, LLODKU0 = 0,
           WLODKU0 = 0, KVTH0 = 0, LKVTH0 = 0, WKVTH0 = 0, PKVTH0 = 0, LLODVTH = 0, WLODVTH = 0,
           STK2 = 0, LODK2 = 0, STETA0 = 0, LODETA0 = 0, WL = 0, WLN = 0, WW = 0, WWN = 0, WWL = 0,
           LL = 0, LLN = 0, LW = 0, LWN = 0, LWL = 0, LLC = 0, LWC = 0, LWLC = 0, WLC = 0, WWC = 0,
           WWLC = 0, NTNOI = 0, KF = 0, AF = 0, EF = 0, TEMP = 0;
  };

  // The parameters that the evaluation reads as they were given.
  struct evaluatedSet {
    double TNOIMOD = 0, FNOIMOD = 0, RBPB = 0, RBPD = 0, RBPS = 0, RBDB = 0, RBSB = 0, NTNOI = 0,
           KF = 0, AF = 0, EF = 0;
  };

  // A card: what the evaluation reads of the parameters, with the values the preparation and
  // the initial step derive from them and the temperature alone. Instances with equal cards
  // hold one between them (bsim4v30.cpp); its bytes are its values, without padding, so that
  // equal bytes mean equal cards. The parameters themselves are read into a block of the
  // set-up's (setUpParameters), which the preparation works from.
  struct card : evaluatedSet, bsim4v30values {};

  static constexpr int parameterCount = 278;
  static const parameter<parameterSet> parameters[parameterCount];

  // The card in use (a blank one, TYPE -1, before the first loadVariables), and how many cards
  // the registry lists (those of the living instances that finished an initial step).
  const card& values() const { return *cd; }
  static std::size_t cardsListed() { return cardList<card>::listed(); }
  // The card to change by hand: the instance's own copy, listed nowhere, until its next initDC.
  card& changeValues();

  // The layout functions of one device's prefix.
  struct layoutfunctions {
    double (*ps)(double, double, double, double, double, double, double);
    double (*pd)(double, double, double, double, double, double, double);
    double (*as)(double, double, double, double, double, double, double);
    double (*ad)(double, double, double, double, double, double, double);
    double (*rtot)(double, double, double, double, double, double, double, double, double,
                   double);
    double (*vjm)(double, double, double, double);
  };

  void loadVariables() override;
  // A transient's own set-up (after its initial DC, or without one): the inner gate's charges
  // then hold it where the gate network leaves it without a conductance.
  void initTR() override;
  void initializeModel() override;
  void initialStep() override;
  void calcVerilog() override;

  // The quantities of this instance's last evaluation, while it is the last instance its thread
  // evaluated; null after another's.
  const bsim4v30point* lastPoint() const;

  ~bsim4v30() override;

protected:
  bsim4v30(const shape& s, double channel, const layoutfunctions& functions);

private:
  // The quantities of the evaluation at hand, which evaluate sets: the evaluating thread keeps one
  // record of them for every instance, as each evaluation writes a quantity before it reads it.
  bsim4v30point* point = nullptr;
  const double channel;  // TYPE: +1 n-channel, -1 p-channel
  const layoutfunctions& functions;
  bool transientSetup = false;  // within initTR

  // A fatal check's message (the frame's message), then the end of the process.
  [[noreturn]] static void fatal(const char* text);
  [[noreturn]] static void fatal(const char* format, double value);

  // Working values of one preparation: parameters after their replacements (named as the
  // parameters), and intermediates that later steps take up.
  struct working;
  // The steps, in their order; each returns false when it refused the parameters.
  bool modesAndOxide(working& w);
  bool temperaturesAndGeometryChecks(working& w);
  void channelChecks(working& w);
  void junctionChecks(working& w);
  bool junctionsAtTemperature(working& w);
  bool effectiveDimensions(working& w);
  void temperatureDependence(working& w);
  void dopingAndThreshold(working& w);
  void layoutStress(working& w);
  void resistancesAndLayout(working& w);
  void junctionLimits(working& w);
  bool refuseUnworkable(const working& w);
  void bodyBiasLimit(double K2, double VBM);
  void thresholdTerms();
  void evaluationFactors();

  // ---- the evaluation, its stages in their order ----
  // the channel's probes V(drainp), V(gatep), V(bulkp); the inner nodes' probes (all but the
  // terminals'), on which the junctions and node charges depend
  static constexpr probeset<3> channelProbes{0, 1, 2};
  static constexpr probeset<6> innerProbes{0, 1, 2, 4, 5, 6};
  using inner = dual<6>;
  // a probe's value, as the Newton limiting leaves it
  struct probevalue {
    double value;
  };
  static dual<1> junctionCurrent(const dual<1>& v, double dioMod, double gmin, const junction& j);
  // A quantity and its derivatives as one number: 0 where all are finite, NaN where one is not.
  struct named {
    double check;
    const char* quantity;
  };
  template <int P> static named check(const dual<P>& x, const char* quantity) {
    double s = x.value - x.value;
    for (double d : x.partial) s += d - d;
    return {s, quantity};
  }
  static named check(const core& x, const char* quantity) {
    const core::partials d = x.d - x.d;
    return {((x.value - x.value + d[0]) + d[1]) + d[2], quantity};
  }
  // The same where the quantity may have been formed from the biases, finite where not.
  template <class X> static named check(bool formed, const X& x, const char* quantity) {
    return formed ? check(x, quantity) : named{0, quantity};
  }
  // Whether every quantity given is finite; if not, the evaluation fails naming the first that
  // is not. The checks are summed first, 0 only where every one is 0: the names are looked at
  // only where one fails.
  template <class... Q> bool finite(const Q&... quantities) {
    if ((0.0 + ... + quantities.check) == 0) return true;
    return failFirst({quantities...});
  }
  bool failFirst(std::initializer_list<named> quantities);

  // calcVerilog's body (a virtual function cannot be built in two forms)
  void evaluate();
  // The stages that compute on core, by their files, each group one function built in two forms
  // (the stages inlined into it): threshold to channel current; the conductances, leakage,
  // tunnelling and the finger scaling of the currents; the charges. Each returns false where the
  // evaluation fails.
  bool channelStages();
  bool leakageStages();
  bool chargeStages();

  // The groups of nodes among which the loading of these modes writes Jacobian entries.
  void mergeTies();
  // the gate network's inner nodes: tied to the gate by grgeltd or gcrg
  bool tiedToTerminal(int i) const override { return i == gatep || i == gatem; }
  // whether gatem is a node of its own: the gate network of rgateMod 3, which every value but
  // 0, 1 and 2 takes
  bool midGate() const { return cd->rgateMod != 0 && cd->rgateMod != 1 && cd->rgateMod != 2; }
  // the body resistances RBPS, RBPD, RBPB, RBSB and RBDB between their nodes, and whether each
  // loads (not absent, its nodes not merged); whether the gate electrode's grgeltd loads
  static constexpr int bodyNodes[5][2] = {
      {sourceb, bulkp}, {drainb, bulkp}, {bulk, bulkp}, {bulk, sourceb}, {bulk, drainb}};
  bool bodyLoaded[5] = {true, true, true, true, true};
  bool electrodeLoaded = true;
  void declareCouplings();
  void limitSteps(probevalue (&P)[10]);
  bool startsUnbiased(const probevalue (&P)[10]) const;
  void startAtJunctions(probevalue (&P)[10]);
  void entry(const probevalue (&P)[10]);
  void polyDepletion();
  void junctionCurrents();
  void threshold();
  void overdrive();
  bool channelCurrent();
  template <class Number> bool channelCurrent(const Number& Lambda);
  bool conductancesAndLeakage();
  bool tunnelling();
  void fingerScaling();
  bool chargeModel0();
  bool chargeModels1And2();
  void junctionAndOverlapCharges();
  template <class X> void nodeCharges(const X& vbs_jct, const X& vbd_jct);
  void loadCurrents();
  void loadNetworks(const probevalue (&P)[10]);
  void loadCharges();
  void noiseSources();
  // A current from a to b of s g (V(x) - V(y)) over the probes of x and y: grgeltd and the body
  // resistances.
  void conductance(int a, int b, double s, double g, int x, int y, const probevalue (&P)[10]);

  // the Newton limiting: what the last evaluation took
  double lastVon = 0, lastVbd = 0, lastVgs = 0, lastVds = 0;
  // one memory of the instance, not one per harmonic-balance sample
  bool limitsSamples() const override { return false; }

  // ---- the card (bsim4v30.cpp; its keeping in cards.h) ----
  static const card blank;
  cardHolder<card> held;
  // the held card (blank without one) as the evaluation reads it, and the one the preparation
  // writes: the held card while it is this instance's own, unlisted, else none
  const card* cd = &blank;
  card* own = nullptr;
  // The held card to write in, cleared, with the evaluated parameters of the set-up's block in
  // place: a fresh one where it is listed.
  card& ownCard();
  // The parameters of the set-up at hand, as loadVariables read them: one block per thread.
  static parameterSet& setUpParameters();
  // The own card given up for a listed one with the same bytes, or listed itself
  // (cardHolder::shareFor).
  void shareCard();
  void releaseCard();

  // The results of the last set-ups of the channel type on the thread that logged nothing, in
  // or out of a transient's set-up: an instance whose properties are still one of those
  // set-ups' very block of values takes its card instead of working it out again; all else the
  // preparation derives is on the card.
  static setUpMemo<card>& memo(double channel);
  bool reused = false;  // this set-up takes a memo's card
};

class bsim4v30nMOS : public bsim4v30 {
public:
  bsim4v30nMOS();
  static circuit* create() { return new bsim4v30nMOS(); }
  static define_t* definition() { return &cirdef; }
  static define_t cirdef;
};

class bsim4v30pMOS : public bsim4v30 {
public:
  bsim4v30pMOS();
  static circuit* create() { return new bsim4v30pMOS(); }
  static define_t* definition() { return &cirdef; }
  static define_t cirdef;
};

} // namespace tevo

#endif
