// The BSIM4v3.0 records, parameter table and loading (conventions in bsim4v30.h); the preparation
// is in bsim4v30_setup.cpp, the layout functions in bsim4v30_layout.cpp, the evaluation in
// bsim4v30_eval.cpp and the files it names.
#include "models/bsim4/bsim4v30.h"

#include <cstring>

#include "models/bsim4/bsim4v30_layout.h"

namespace tevo {

namespace {

using card = bsim4v30::card;

constexpr parameter<card> p(const char* name, double card::*member, double value) {
  return realParameter(name, member, value, unbounded, "");
}

} // namespace

const parameter<bsim4v30::card> bsim4v30::parameters[parameterCount] = {
    p("GMIN", &card::GMIN, 1e-12),
    p("PS", &card::PS, 1.2e-5),
    p("PD", &card::PD, 1.2e-5),
    p("AS", &card::AS, 1.2e-11),
    p("AD", &card::AD, 1.2e-11),
    p("CGBO", &card::CGBO, -99.0),
    p("CGDO", &card::CGDO, -99.0),
    p("CGSO", &card::CGSO, -99.0),
    p("L", &card::L, 3e-6),
    p("W", &card::W, 6e-6),
    p("MOBMOD", &card::MOBMOD, -99.0),
    p("RDSMOD", &card::RDSMOD, -99.0),
    p("IGCMOD", &card::IGCMOD, 0),
    p("IGBMOD", &card::IGBMOD, 0),
    p("CAPMOD", &card::CAPMOD, 2),
    p("RGATEMOD", &card::RGATEMOD, 2),
    p("RBODYMOD", &card::RBODYMOD, 0),
    p("DIOMOD", &card::DIOMOD, 1),
    p("TEMPMOD", &card::TEMPMOD, -99.0),
    p("GEOMOD", &card::GEOMOD, 0),
    p("RGEOMOD", &card::RGEOMOD, 0),
    p("PERMOD", &card::PERMOD, 1),
    p("TNOIMOD", &card::TNOIMOD, 0),
    p("FNOIMOD", &card::FNOIMOD, 0),
    p("EPSROX", &card::EPSROX, 3.9),
    p("TOXE", &card::TOXE, -99.0),
    p("TOXP", &card::TOXP, -99.0),
    p("TOXM", &card::TOXM, -99.0),
    p("DTOX", &card::DTOX, 0),
    p("XJ", &card::XJ, 1.5e-7),
    p("GAMMA1", &card::GAMMA1, -99.0),
    p("GAMMA2", &card::GAMMA2, -99.0),
    p("NDEP", &card::NDEP, -99.0),
    p("NSUB", &card::NSUB, 6e16),
    p("NGATE", &card::NGATE, 0),
    p("NSD", &card::NSD, 1e20),
    p("VBX", &card::VBX, -99.0),
    p("XT", &card::XT, 1.55e-7),
    p("RSH", &card::RSH, 0),
    p("RSHG", &card::RSHG, 0),
    p("VTH0", &card::VTH0, 0.6),
    p("VFB", &card::VFB, -99.0),
    p("PHIN", &card::PHIN, 0),
    p("K1", &card::K1, -99.0),
    p("K2", &card::K2, -99.0),
    p("K3", &card::K3, 80),
    p("K3B", &card::K3B, 0),
    p("W0", &card::W0, 2.5e-6),
    p("LPE0", &card::LPE0, 1.74e-7),
    p("LPEB", &card::LPEB, 0),
    p("VBM", &card::VBM, -3),
    p("DVT0", &card::DVT0, 2.2),
    p("DVT1", &card::DVT1, 0.53),
    p("DVT2", &card::DVT2, -0.032),
    p("DVTP0", &card::DVTP0, 0),
    p("DVTP1", &card::DVTP1, 0),
    p("DVT0W", &card::DVT0W, 0),
    p("DVT1W", &card::DVT1W, 5.3e6),
    p("DVT2W", &card::DVT2W, -0.032),
    p("U0", &card::U0, -99.0),
    p("UA", &card::UA, -99.0),
    p("UB", &card::UB, 1e-19),
    p("UC", &card::UC, -99.0),
    p("EU", &card::EU, -99.0),
    p("VSAT", &card::VSAT, 80000),
    p("A0", &card::A0, 1),
    p("AGS", &card::AGS, 0),
    p("B0", &card::B0, 0),
    p("B1", &card::B1, 0),
    p("KETA", &card::KETA, -0.047),
    p("A1", &card::A1, 0),
    p("A2", &card::A2, 1),
    p("WINT", &card::WINT, 0),
    p("LINT", &card::LINT, 0),
    p("DWG", &card::DWG, 0),
    p("DWB", &card::DWB, 0),
    p("VOFF", &card::VOFF, -0.08),
    p("VOFFL", &card::VOFFL, 0),
    p("MINV", &card::MINV, 0),
    p("NFACTOR", &card::NFACTOR, 1),
    p("ETA0", &card::ETA0, 0.08),
    p("ETAB", &card::ETAB, -0.07),
    p("DROUT", &card::DROUT, 0.56),
    p("DSUB", &card::DSUB, 0.56),
    p("CIT", &card::CIT, 0),
    p("CDSC", &card::CDSC, 2.4e-4),
    p("CDSCB", &card::CDSCB, 0),
    p("CDSCD", &card::CDSCD, 0),
    p("PCLM", &card::PCLM, 1.3),
    p("PDIBL1", &card::PDIBL1, 0.39),
    p("PDIBL2", &card::PDIBL2, 0.0086),
    p("PDIBLB", &card::PDIBLB, 0),
    p("PSCBE1", &card::PSCBE1, 4.24e8),
    p("PSCBE2", &card::PSCBE2, 1e-5),
    p("PVAG", &card::PVAG, 0),
    p("DELTA", &card::DELTA, 0.01),
    p("FPROUT", &card::FPROUT, 0),
    p("PDITS", &card::PDITS, 0),
    p("PDITSD", &card::PDITSD, 0),
    p("PDITSL", &card::PDITSL, 0),
    p("LAMBDA", &card::LAMBDA, -99.0),
    p("VTL", &card::VTL, -99.0),
    p("LC", &card::LC, 5e-9),
    p("XN", &card::XN, 3),
    p("RDSW", &card::RDSW, 200),
    p("RDSWMIN", &card::RDSWMIN, 0),
    p("RDW", &card::RDW, 100),
    p("RDWMIN", &card::RDWMIN, 0),
    p("RSW", &card::RSW, 100),
    p("RSWMIN", &card::RSWMIN, 0),
    p("PRWG", &card::PRWG, 1),
    p("PRWB", &card::PRWB, 0),
    p("WR", &card::WR, 1),
    p("NRS", &card::NRS, -99.0),
    p("NRD", &card::NRD, -99.0),
    p("ALPHA0", &card::ALPHA0, 0),
    p("ALPHA1", &card::ALPHA1, 0),
    p("BETA0", &card::BETA0, 30),
    p("AGIDL", &card::AGIDL, 0),
    p("BGIDL", &card::BGIDL, 2.3e9),
    p("CGIDL", &card::CGIDL, 0.5),
    p("EGIDL", &card::EGIDL, 0.8),
    p("AIGBACC", &card::AIGBACC, 0.43),
    p("BIGBACC", &card::BIGBACC, 0.054),
    p("CIGBACC", &card::CIGBACC, 0.075),
    p("NIGBACC", &card::NIGBACC, 1),
    p("AIGBINV", &card::AIGBINV, 0.35),
    p("BIGBINV", &card::BIGBINV, 0.03),
    p("CIGBINV", &card::CIGBINV, 0.006),
    p("EIGBINV", &card::EIGBINV, 1.1),
    p("NIGBINV", &card::NIGBINV, 3),
    p("AIGC", &card::AIGC, -99.0),
    p("BIGC", &card::BIGC, -99.0),
    p("CIGC", &card::CIGC, -99.0),
    p("AIGSD", &card::AIGSD, -99.0),
    p("BIGSD", &card::BIGSD, -99.0),
    p("CIGSD", &card::CIGSD, -99.0),
    p("DLCIG", &card::DLCIG, 0),
    p("NIGC", &card::NIGC, 1),
    p("POXEDGE", &card::POXEDGE, 1),
    p("PIGCD", &card::PIGCD, 1),
    p("NTOX", &card::NTOX, 1),
    p("TOXREF", &card::TOXREF, 3e-9),
    p("XPART", &card::XPART, 0.4),
    p("CGS0", &card::CGS0, 0),
    p("CGD0", &card::CGD0, 0),
    p("CGB0", &card::CGB0, 0),
    p("CGSL", &card::CGSL, 0),
    p("CGDL", &card::CGDL, 0),
    p("CKAPPAS", &card::CKAPPAS, 0.6),
    p("CKAPPAD", &card::CKAPPAD, 0.6),
    p("CF", &card::CF, -99.0),
    p("CLC", &card::CLC, 1e-7),
    p("CLE", &card::CLE, 0.6),
    p("DLC", &card::DLC, 0),
    p("DWC", &card::DWC, 0),
    p("VFBCV", &card::VFBCV, -1),
    p("NOFF", &card::NOFF, 1),
    p("VOFFCV", &card::VOFFCV, 0),
    p("ACDE", &card::ACDE, 1),
    p("MOIN", &card::MOIN, 15),
    p("XRCRG1", &card::XRCRG1, 12),
    p("XRCRG2", &card::XRCRG2, 1),
    p("RBPB", &card::RBPB, 50),
    p("RBPD", &card::RBPD, 50),
    p("RBPS", &card::RBPS, 50),
    p("RBDB", &card::RBDB, 50),
    p("RBSB", &card::RBSB, 50),
    p("GBMIN", &card::GBMIN, 1e-12),
    p("DMCG", &card::DMCG, 0),
    p("DMCI", &card::DMCI, 0),
    p("DMDG", &card::DMDG, 0),
    p("DMCGT", &card::DMCGT, 0),
    p("NF", &card::NF, 1),
    p("DWJ", &card::DWJ, 0),
    p("MIN", &card::MIN, 0),
    p("XGW", &card::XGW, 0),
    p("XGL", &card::XGL, 0),
    p("XL", &card::XL, 0),
    p("XW", &card::XW, 0),
    p("NGCON", &card::NGCON, 1),
    p("IJTHSREV", &card::IJTHSREV, 0.1),
    p("IJTHDREV", &card::IJTHDREV, 0.1),
    p("IJTHSFWD", &card::IJTHSFWD, 0.1),
    p("IJTHDFWD", &card::IJTHDFWD, 0.1),
    p("XJBVS", &card::XJBVS, 1),
    p("XJBVD", &card::XJBVD, 1),
    p("BVS", &card::BVS, 10),
    p("BVD", &card::BVD, 10),
    p("JSS", &card::JSS, 1e-4),
    p("JSD", &card::JSD, 1e-4),
    p("JSWS", &card::JSWS, 0),
    p("JSWD", &card::JSWD, 0),
    p("JSWGS", &card::JSWGS, 0),
    p("JSWGD", &card::JSWGD, 0),
    p("CJS", &card::CJS, 5e-4),
    p("CJD", &card::CJD, 5e-4),
    p("MJS", &card::MJS, 0.5),
    p("MJD", &card::MJD, 0.5),
    p("MJSWS", &card::MJSWS, 0.33),
    p("MJSWD", &card::MJSWD, 0.33),
    p("CJSWS", &card::CJSWS, 5e-10),
    p("CJSWD", &card::CJSWD, 5e-10),
    p("CJSWGS", &card::CJSWGS, 5e-10),
    p("CJSWGD", &card::CJSWGD, 5e-10),
    p("MJSWGS", &card::MJSWGS, 0.33),
    p("MJSWGD", &card::MJSWGD, 0.33),
    p("PBS", &card::PBS, 1),
    p("PBD", &card::PBD, 1),
    p("PBSWS", &card::PBSWS, 1),
    p("PBSWD", &card::PBSWD, 1),
    p("PBSWGS", &card::PBSWGS, 1),
    p("PBSWGD", &card::PBSWGD, 1),
    p("TNOM", &card::TNOM, 27),
    p("UTE", &card::UTE, -1.5),
    p("KT1", &card::KT1, -0.11),
    p("KT1L", &card::KT1L, 0),
    p("KT2", &card::KT2, 0.022),
    p("UA1", &card::UA1, 1e-9),
    p("UB1", &card::UB1, -1e-18),
    p("UC1", &card::UC1, -99.0),
    p("AT", &card::AT, 33000),
    p("PRT", &card::PRT, 0),
    p("NJS", &card::NJS, 1),
    p("NJD", &card::NJD, 1),
    p("XTIS", &card::XTIS, 3),
    p("XTID", &card::XTID, 3),
    p("TPB", &card::TPB, 0),
    p("TPBSW", &card::TPBSW, 0),
    p("TPBSWG", &card::TPBSWG, 0),
    p("TCJ", &card::TCJ, 0),
    p("TCJSW", &card::TCJSW, 0),
    p("TCJSWG", &card::TCJSWG, 0),
    p("SA", &card::SA, 0),
    p("SB", &card::SB, 0),
    p("SD", &card::SD, 0),
    p("SAREF", &card::SAREF, 1e-6),
    p("SBREF", &card::SBREF, 1e-6),
    p("WLOD", &card::WLOD, 0),
    p("KU0", &card::KU0, 0),
    p("KVSAT", &card::KVSAT, 0),
    p("TKU0", &card::TKU0, 0),
    p("LKU0", &card::LKU0, 0),
    p("WKU0", &card::WKU0, 0),
    p("PKU0", &card::PKU0, 0),
    p("LLODKU0", &card::LLODKU0, 0),
    p("WLODKU0", &card::WLODKU0, 0),
    p("KVTH0", &card::KVTH0, 0),
    p("LKVTH0", &card::LKVTH0, 0),
    p("WKVTH0", &card::WKVTH0, 0),
    p("PKVTH0", &card::PKVTH0, 0),
    p("LLODVTH", &card::LLODVTH, 0),
    p("WLODVTH", &card::WLODVTH, 0),
    p("STK2", &card::STK2, 0),
    p("LODK2", &card::LODK2, 1),
    p("STETA0", &card::STETA0, 0),
    p("LODETA0", &card::LODETA0, 1),
    p("WL", &card::WL, 0),
    p("WLN", &card::WLN, 1),
    p("WW", &card::WW, 0),
    p("WWN", &card::WWN, 1),
    p("WWL", &card::WWL, 0),
    p("LL", &card::LL, 0),
    p("LLN", &card::LLN, 1),
    p("LW", &card::LW, 0),
    p("LWN", &card::LWN, 1),
    p("LWL", &card::LWL, 0),
    p("LLC", &card::LLC, 0),
    p("LWC", &card::LWC, 0),
    p("LWLC", &card::LWLC, 0),
    p("WLC", &card::WLC, 0),
    p("WWC", &card::WWC, 0),
    p("WWLC", &card::WWLC, 0),
    p("NTNOI", &card::NTNOI, 1),
    p("KF", &card::KF, 0),
    p("AF", &card::AF, 1),
    p("EF", &card::EF, 1),
    p("TEMP", &card::TEMP, 27),
};

namespace {

std::array nRequired = requiredProperties(bsim4v30::parameters);
std::array optional = noProperties();

// The p-channel record: the n-channel one with the threshold default of a p-channel device.
std::array<property_t, bsim4v30::parameterCount + 1> pChannelProperties() {
  std::array<property_t, bsim4v30::parameterCount + 1> list = nRequired;
  for (property_t& q : list)
    if (q.key && !std::strcmp(q.key, "VTH0")) q.defaultNumber = -0.6;
  return list;
}
std::array pRequired = pChannelProperties();

template <class M> const modelframe::shape& shapeOf() {
  static const modelframe::shape s(M::cirdef.type, bsim4v30::terminals,
                                   bsim4v30::internals.data(), (int)bsim4v30::internals.size(),
                                   bsim4v30::probes.data(), (int)bsim4v30::probes.size(),
                                   bsim4v30::charges.data(), (int)bsim4v30::charges.size(),
                                   bsim4v30::noise.data(), (int)bsim4v30::noise.size(),
                                   bsim4v30::limited.data(), (int)bsim4v30::limited.size());
  return s;
}

const bsim4v30::layoutfunctions nLayout = {bsim4v30nMOS_get_ps, bsim4v30nMOS_get_pd,
                                           bsim4v30nMOS_get_as, bsim4v30nMOS_get_ad,
                                           bsim4v30nMOS_get_rtot, bsim4v30nMOS_get_vjm};
const bsim4v30::layoutfunctions pLayout = {bsim4v30pMOS_get_ps, bsim4v30pMOS_get_pd,
                                           bsim4v30pMOS_get_as, bsim4v30pMOS_get_ad,
                                           bsim4v30pMOS_get_rtot, bsim4v30pMOS_get_vjm};

} // namespace

define_t bsim4v30nMOS::cirdef = {"bsim4v30nMOS", bsim4v30::terminals, 0, 0, 1, nRequired.data(),
                                 optional.data()};
define_t bsim4v30pMOS::cirdef = {"bsim4v30pMOS", bsim4v30::terminals, 0, 0, 1, pRequired.data(),
                                 optional.data()};

bsim4v30nMOS::bsim4v30nMOS() : bsim4v30(shapeOf<bsim4v30nMOS>(), +1, nLayout) {}
bsim4v30pMOS::bsim4v30pMOS() : bsim4v30(shapeOf<bsim4v30pMOS>(), -1, pLayout) {}

bsim4v30::bsim4v30(const shape& s, double channel, const layoutfunctions& functions)
    : declaredModel(s), channel(channel), functions(functions) {}

bsim4v30::~bsim4v30() { releaseCard(); }

void bsim4v30::loadVariables() {
  const setUpMemo<card>::entry* taken = memo(channel).take(*this, transientSetup);
  reused = taken != nullptr;
  if (reused) {
    held.take(taken->card);
    own = nullptr;
    cd = &held->values;
    return;
  }
  // every parameter is written (an absent one 0) and initializeModel clears the prepared
  // values, so the card's earlier bytes need no clearing
  own = &held.overwrite();
  cd = own;
  // the slots of the instances' names (object::slotsOf)
  static thread_local slotPlan plan;
  loadInto(parameters, plan, *own);
}

void bsim4v30::initTR() {
  transientSetup = true;
  declaredModel::initTR();
  transientSetup = false;
}

// ---- the cards ------------------------------------------------------------------------------

namespace {

// TYPE reads -1 for both devices until the first preparation.
bsim4v30::card blankCard() {
  bsim4v30::card c{};
  c.TYPE = -1.0;
  return c;
}

}  // namespace

const bsim4v30::card bsim4v30::blank = blankCard();

// Equal bytes are equal values only without padding, which the members' sizes rule out.
static_assert(sizeof(bsim4v30::parameterSet) == bsim4v30::parameterCount * sizeof(double),
              "the parameters are doubles alone");
static_assert(sizeof(bsim4v30values::junction) == 11 * sizeof(double) &&
                  sizeof(bsim4v30values::depletion) == 9 * sizeof(double),
              "a junction's values have no padding");
static_assert(sizeof(bsim4v30values) % sizeof(double) == 0 &&
                  alignof(bsim4v30values) == alignof(double),
              "the prepared values are doubles alone");
static_assert(sizeof(bsim4v30::card) == sizeof(bsim4v30::parameterSet) + sizeof(bsim4v30values),
              "the card has no padding between its parts");

bsim4v30::card& bsim4v30::ownCard() {
  card& c = changeValues();
  static_cast<bsim4v30values&>(c) = bsim4v30values{};
  return c;
}

bsim4v30::card& bsim4v30::changeValues() {
  cd = own = &held.own();
  return *own;
}

// What the preparation derives is a function of the parameters (the temperature among them)
// and the channel type alone: these are hashed for the card (cardList::share).
void bsim4v30::shareCard() {
  own = nullptr;
  using list = cardList<card>;
  const card& c = held->values;
  held.share(list::mixed(list::partHash(static_cast<const parameterSet&>(c)), c.TYPE));
  cd = &held->values;
  memo(channel).keep(*this, transientSetup, held.get());
}

setUpMemo<bsim4v30::card>& bsim4v30::memo(double channel) {
  static thread_local setUpMemo<card> memos[2];
  return memos[channel > 0 ? 0 : 1];
}

void bsim4v30::releaseCard() {
  cd = &blank;
  own = nullptr;
  held.release();
}
} // namespace tevo
