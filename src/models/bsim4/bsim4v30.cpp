// The BSIM4v3.0 records, parameter table and loading (conventions in bsim4v30.h); the preparation
// is in bsim4v30_setup.cpp, the layout functions in bsim4v30_layout.cpp, the evaluation in
// bsim4v30_eval.cpp and the files it names.
#include "models/bsim4/bsim4v30.h"

#include <cstring>

#include "models/bsim4/bsim4v30_layout.h"

namespace tevo {

namespace {

using card = bsim4v30::card;
using given = bsim4v30::parameterSet;

// Builds one table row, tying the name to the member of the parameter block that receives its
// value. Each row made here is a real number without bounds, so even the mode selectors such as
// CAPMOD or GEOMOD are stored as doubles and nothing at this level rejects an odd value.
constexpr parameter<given> p(const char* name, double given::*member, double value) {
  return realParameter(name, member, value, unbounded, "");
}

} // namespace

// One row for each double of parameterSet. The size check further down ties parameterCount to that
// struct, so a new parameter needs a new member, a higher count and a row here together. The same
// table serves twice: the property lists below are derived from it, and loadVariables walks it to
// fill the block, so a name and its member are paired in one place.
const parameter<bsim4v30::parameterSet> bsim4v30::parameters[parameterCount] = {
    p("GMIN", &given::GMIN, 1e-12),
    p("PS", &given::PS, 1.2e-5),
    p("PD", &given::PD, 1.2e-5),
    p("AS", &given::AS, 1.2e-11),
    p("AD", &given::AD, 1.2e-11),
    p("CGBO", &given::CGBO, -99.0),
    p("CGDO", &given::CGDO, -99.0),
    p("CGSO", &given::CGSO, -99.0),
    p("L", &given::L, 3e-6),
    p("W", &given::W, 6e-6),
    p("MOBMOD", &given::MOBMOD, -99.0),
    p("RDSMOD", &given::RDSMOD, -99.0),
    p("IGCMOD", &given::IGCMOD, 0),
    p("IGBMOD", &given::IGBMOD, 0),
    p("CAPMOD", &given::CAPMOD, 2),
    p("RGATEMOD", &given::RGATEMOD, 2),
    p("RBODYMOD", &given::RBODYMOD, 0),
    p("DIOMOD", &given::DIOMOD, 1),
    p("TEMPMOD", &given::TEMPMOD, -99.0),
    p("GEOMOD", &given::GEOMOD, 0),
    p("RGEOMOD", &given::RGEOMOD, 0),
    p("PERMOD", &given::PERMOD, 1),
    p("TNOIMOD", &given::TNOIMOD, 0),
    p("FNOIMOD", &given::FNOIMOD, 0),
    p("EPSROX", &given::EPSROX, 3.9),
    p("TOXE", &given::TOXE, -99.0),
    p("TOXP", &given::TOXP, -99.0),
    p("TOXM", &given::TOXM, -99.0),
    p("DTOX", &given::DTOX, 0),
    p("XJ", &given::XJ, 1.5e-7),
    p("GAMMA1", &given::GAMMA1, -99.0),
    p("GAMMA2", &given::GAMMA2, -99.0),
    p("NDEP", &given::NDEP, -99.0),
    p("NSUB", &given::NSUB, 6e16),
    p("NGATE", &given::NGATE, 0),
    p("NSD", &given::NSD, 1e20),
    p("VBX", &given::VBX, -99.0),
    p("XT", &given::XT, 1.55e-7),
    p("RSH", &given::RSH, 0),
    p("RSHG", &given::RSHG, 0),
    p("VTH0", &given::VTH0, 0.6),
    p("VFB", &given::VFB, -99.0),
    p("PHIN", &given::PHIN, 0),
    p("K1", &given::K1, -99.0),
    p("K2", &given::K2, -99.0),
    p("K3", &given::K3, 80),
    p("K3B", &given::K3B, 0),
    p("W0", &given::W0, 2.5e-6),
    p("LPE0", &given::LPE0, 1.74e-7),
    p("LPEB", &given::LPEB, 0),
    p("VBM", &given::VBM, -3),
    p("DVT0", &given::DVT0, 2.2),
    p("DVT1", &given::DVT1, 0.53),
    p("DVT2", &given::DVT2, -0.032),
    p("DVTP0", &given::DVTP0, 0),
    p("DVTP1", &given::DVTP1, 0),
    p("DVT0W", &given::DVT0W, 0),
    p("DVT1W", &given::DVT1W, 5.3e6),
    p("DVT2W", &given::DVT2W, -0.032),
    p("U0", &given::U0, -99.0),
    p("UA", &given::UA, -99.0),
    p("UB", &given::UB, 1e-19),
    p("UC", &given::UC, -99.0),
    p("EU", &given::EU, -99.0),
    p("VSAT", &given::VSAT, 80000),
    p("A0", &given::A0, 1),
    p("AGS", &given::AGS, 0),
    p("B0", &given::B0, 0),
    p("B1", &given::B1, 0),
    p("KETA", &given::KETA, -0.047),
    p("A1", &given::A1, 0),
    p("A2", &given::A2, 1),
    p("WINT", &given::WINT, 0),
    p("LINT", &given::LINT, 0),
    p("DWG", &given::DWG, 0),
    p("DWB", &given::DWB, 0),
    p("VOFF", &given::VOFF, -0.08),
    p("VOFFL", &given::VOFFL, 0),
    p("MINV", &given::MINV, 0),
    p("NFACTOR", &given::NFACTOR, 1),
    p("ETA0", &given::ETA0, 0.08),
    p("ETAB", &given::ETAB, -0.07),
    p("DROUT", &given::DROUT, 0.56),
    p("DSUB", &given::DSUB, 0.56),
    p("CIT", &given::CIT, 0),
    p("CDSC", &given::CDSC, 2.4e-4),
    p("CDSCB", &given::CDSCB, 0),
    p("CDSCD", &given::CDSCD, 0),
    p("PCLM", &given::PCLM, 1.3),
    p("PDIBL1", &given::PDIBL1, 0.39),
    p("PDIBL2", &given::PDIBL2, 0.0086),
    p("PDIBLB", &given::PDIBLB, 0),
    p("PSCBE1", &given::PSCBE1, 4.24e8),
    p("PSCBE2", &given::PSCBE2, 1e-5),
    p("PVAG", &given::PVAG, 0),
    p("DELTA", &given::DELTA, 0.01),
    p("FPROUT", &given::FPROUT, 0),
    p("PDITS", &given::PDITS, 0),
    p("PDITSD", &given::PDITSD, 0),
    p("PDITSL", &given::PDITSL, 0),
    p("LAMBDA", &given::LAMBDA, -99.0),
    p("VTL", &given::VTL, -99.0),
    p("LC", &given::LC, 5e-9),
    p("XN", &given::XN, 3),
    p("RDSW", &given::RDSW, 200),
    p("RDSWMIN", &given::RDSWMIN, 0),
    p("RDW", &given::RDW, 100),
    p("RDWMIN", &given::RDWMIN, 0),
    p("RSW", &given::RSW, 100),
    p("RSWMIN", &given::RSWMIN, 0),
    p("PRWG", &given::PRWG, 1),
    p("PRWB", &given::PRWB, 0),
    p("WR", &given::WR, 1),
    p("NRS", &given::NRS, -99.0),
    p("NRD", &given::NRD, -99.0),
    p("ALPHA0", &given::ALPHA0, 0),
    p("ALPHA1", &given::ALPHA1, 0),
    p("BETA0", &given::BETA0, 30),
    p("AGIDL", &given::AGIDL, 0),
    p("BGIDL", &given::BGIDL, 2.3e9),
    p("CGIDL", &given::CGIDL, 0.5),
    p("EGIDL", &given::EGIDL, 0.8),
    p("AIGBACC", &given::AIGBACC, 0.43),
    p("BIGBACC", &given::BIGBACC, 0.054),
    p("CIGBACC", &given::CIGBACC, 0.075),
    p("NIGBACC", &given::NIGBACC, 1),
    p("AIGBINV", &given::AIGBINV, 0.35),
    p("BIGBINV", &given::BIGBINV, 0.03),
    p("CIGBINV", &given::CIGBINV, 0.006),
    p("EIGBINV", &given::EIGBINV, 1.1),
    p("NIGBINV", &given::NIGBINV, 3),
    p("AIGC", &given::AIGC, -99.0),
    p("BIGC", &given::BIGC, -99.0),
    p("CIGC", &given::CIGC, -99.0),
    p("AIGSD", &given::AIGSD, -99.0),
    p("BIGSD", &given::BIGSD, -99.0),
    p("CIGSD", &given::CIGSD, -99.0),
    p("DLCIG", &given::DLCIG, 0),
    p("NIGC", &given::NIGC, 1),
    p("POXEDGE", &given::POXEDGE, 1),
    p("PIGCD", &given::PIGCD, 1),
    p("NTOX", &given::NTOX, 1),
    p("TOXREF", &given::TOXREF, 3e-9),
    p("XPART", &given::XPART, 0.4),
    p("CGS0", &given::CGS0, 0),
    p("CGD0", &given::CGD0, 0),
    p("CGB0", &given::CGB0, 0),
    p("CGSL", &given::CGSL, 0),
    p("CGDL", &given::CGDL, 0),
    p("CKAPPAS", &given::CKAPPAS, 0.6),
    p("CKAPPAD", &given::CKAPPAD, 0.6),
    p("CF", &given::CF, -99.0),
    p("CLC", &given::CLC, 1e-7),
    p("CLE", &given::CLE, 0.6),
    p("DLC", &given::DLC, 0),
    p("DWC", &given::DWC, 0),
    p("VFBCV", &given::VFBCV, -1),
    p("NOFF", &given::NOFF, 1),
    p("VOFFCV", &given::VOFFCV, 0),
    p("ACDE", &given::ACDE, 1),
    p("MOIN", &given::MOIN, 15),
    p("XRCRG1", &given::XRCRG1, 12),
    p("XRCRG2", &given::XRCRG2, 1),
    p("RBPB", &given::RBPB, 50),
    p("RBPD", &given::RBPD, 50),
    p("RBPS", &given::RBPS, 50),
    p("RBDB", &given::RBDB, 50),
    p("RBSB", &given::RBSB, 50),
    p("GBMIN", &given::GBMIN, 1e-12),
    p("DMCG", &given::DMCG, 0),
    p("DMCI", &given::DMCI, 0),
    p("DMDG", &given::DMDG, 0),
    p("DMCGT", &given::DMCGT, 0),
    p("NF", &given::NF, 1),
    p("DWJ", &given::DWJ, 0),
    p("MIN", &given::MIN, 0),
    p("XGW", &given::XGW, 0),
    p("XGL", &given::XGL, 0),
    p("XL", &given::XL, 0),
    p("XW", &given::XW, 0),
    p("NGCON", &given::NGCON, 1),
    p("IJTHSREV", &given::IJTHSREV, 0.1),
    p("IJTHDREV", &given::IJTHDREV, 0.1),
    p("IJTHSFWD", &given::IJTHSFWD, 0.1),
    p("IJTHDFWD", &given::IJTHDFWD, 0.1),
    p("XJBVS", &given::XJBVS, 1),
    p("XJBVD", &given::XJBVD, 1),
    p("BVS", &given::BVS, 10),
    p("BVD", &given::BVD, 10),
    p("JSS", &given::JSS, 1e-4),
    p("JSD", &given::JSD, 1e-4),
    p("JSWS", &given::JSWS, 0),
    p("JSWD", &given::JSWD, 0),
    p("JSWGS", &given::JSWGS, 0),
    p("JSWGD", &given::JSWGD, 0),
    p("CJS", &given::CJS, 5e-4),
    p("CJD", &given::CJD, 5e-4),
    p("MJS", &given::MJS, 0.5),
    p("MJD", &given::MJD, 0.5),
    p("MJSWS", &given::MJSWS, 0.33),
    p("MJSWD", &given::MJSWD, 0.33),
    p("CJSWS", &given::CJSWS, 5e-10),
    p("CJSWD", &given::CJSWD, 5e-10),
    p("CJSWGS", &given::CJSWGS, 5e-10),
    p("CJSWGD", &given::CJSWGD, 5e-10),
    p("MJSWGS", &given::MJSWGS, 0.33),
    p("MJSWGD", &given::MJSWGD, 0.33),
    p("PBS", &given::PBS, 1),
    p("PBD", &given::PBD, 1),
    p("PBSWS", &given::PBSWS, 1),
    p("PBSWD", &given::PBSWD, 1),
    p("PBSWGS", &given::PBSWGS, 1),
    p("PBSWGD", &given::PBSWGD, 1),
    p("TNOM", &given::TNOM, 27),
    p("UTE", &given::UTE, -1.5),
    p("KT1", &given::KT1, -0.11),
    p("KT1L", &given::KT1L, 0),
    p("KT2", &given::KT2, 0.022),
    p("UA1", &given::UA1, 1e-9),
    p("UB1", &given::UB1, -1e-18),
    p("UC1", &given::UC1, -99.0),
    p("AT", &given::AT, 33000),
    p("PRT", &given::PRT, 0),
    p("NJS", &given::NJS, 1),
    p("NJD", &given::NJD, 1),
    p("XTIS", &given::XTIS, 3),
    p("XTID", &given::XTID, 3),
    p("TPB", &given::TPB, 0),
    p("TPBSW", &given::TPBSW, 0),
    p("TPBSWG", &given::TPBSWG, 0),
    p("TCJ", &given::TCJ, 0),
    p("TCJSW", &given::TCJSW, 0),
    p("TCJSWG", &given::TCJSWG, 0),
    p("SA", &given::SA, 0),
    p("SB", &given::SB, 0),
    p("SD", &given::SD, 0),
    p("SAREF", &given::SAREF, 1e-6),
    p("SBREF", &given::SBREF, 1e-6),
    p("WLOD", &given::WLOD, 0),
    p("KU0", &given::KU0, 0),
    p("KVSAT", &given::KVSAT, 0),
    p("TKU0", &given::TKU0, 0),
    p("LKU0", &given::LKU0, 0),
    p("WKU0", &given::WKU0, 0),
    p("PKU0", &given::PKU0, 0),
    p("LLODKU0", &given::LLODKU0, 0),
    p("WLODKU0", &given::WLODKU0, 0),
    p("KVTH0", &given::KVTH0, 0),
    p("LKVTH0", &given::LKVTH0, 0),
    p("WKVTH0", &given::WKVTH0, 0),
    p("PKVTH0", &given::PKVTH0, 0),
    p("LLODVTH", &given::LLODVTH, 0),
    p("WLODVTH", &given::WLODVTH, 0),
    p("STK2", &given::STK2, 0),
    p("LODK2", &given::LODK2, 1),
    p("STETA0", &given::STETA0, 0),
    p("LODETA0", &given::LODETA0, 1),
    p("WL", &given::WL, 0),
    p("WLN", &given::WLN, 1),
    p("WW", &given::WW, 0),
    p("WWN", &given::WWN, 1),
    p("WWL", &given::WWL, 0),
    p("LL", &given::LL, 0),
    p("LLN", &given::LLN, 1),
    p("LW", &given::LW, 0),
    p("LWN", &given::LWN, 1),
    p("LWL", &given::LWL, 0),
    p("LLC", &given::LLC, 0),
    p("LWC", &given::LWC, 0),
    p("LWLC", &given::LWLC, 0),
    p("WLC", &given::WLC, 0),
    p("WWC", &given::WWC, 0),
    p("WWLC", &given::WWLC, 0),
    p("NTNOI", &given::NTNOI, 1),
    p("KF", &given::KF, 0),
    p("AF", &given::AF, 1),
    p("EF", &given::EF, 1),
    p("TEMP", &given::TEMP, 27),
};

namespace {

// Derived from the table, so a default changed there reaches the n-channel record without an edit
// here. The array must live as long as the program, because cirdef keeps a bare pointer to its
// data.
std::array nRequired = requiredProperties(bsim4v30::parameters);
// Every parameter goes into the required list with a default, which leaves nothing for the
// optional one. Both records point at this same list.
std::array optional = noProperties();

// The p-channel record: the n-channel one with the threshold default of a p-channel device.
std::array<property_t, bsim4v30::parameterCount + 1> pChannelProperties() {
  // Works on a copy, so the n-channel list keeps its own threshold of 0.6.
  std::array<property_t, bsim4v30::parameterCount + 1> list = nRequired;
  // The list has one entry more than there are parameters, and strcmp cannot take a null key,
  // hence the test before the comparison. The match is on the whole name: VTH0 goes from 0.6 to
  // -0.6, while KVTH0 or LKVTH0 keep their defaults.
  for (property_t& q : list)
    if (q.key && !std::strcmp(q.key, "VTH0")) q.defaultNumber = -0.6;
  return list;
}
// Has to stay below nRequired: objects of one file are initialized in the order they are written,
// and copying the n-channel list before it was filled would give an empty record.
std::array pRequired = pChannelProperties();

// Gives each device type one shape, shared by all its instances. The two instantiations differ
// only in the type name taken from M::cirdef; terminals, internal nodes, probes, charges, noise
// sources and limited quantities come from the common base, so a change to one of those lists
// reaches both devices.
template <class M> const modelframe::shape& shapeOf() {
  // Built on the first call, when the first instance of that type is constructed, and kept until
  // the program ends, so the reference handed to the constructors stays valid for every instance.
  static const modelframe::shape s(M::cirdef.type, bsim4v30::terminals,
                                   bsim4v30::internals.data(), (int)bsim4v30::internals.size(),
                                   bsim4v30::probes.data(), (int)bsim4v30::probes.size(),
                                   bsim4v30::charges.data(), (int)bsim4v30::charges.size(),
                                   bsim4v30::noise.data(), (int)bsim4v30::noise.size(),
                                   bsim4v30::limited.data(), (int)bsim4v30::limited.size());
  return s;
}

// Filled by position, so the order must follow the members of layoutfunctions: ps, pd, as, ad,
// rtot, vjm. Two entries of the same function type could be exchanged without the compiler
// noticing.
const bsim4v30::layoutfunctions nLayout = {bsim4v30nMOS_get_ps, bsim4v30nMOS_get_pd,
                                           bsim4v30nMOS_get_as, bsim4v30nMOS_get_ad,
                                           bsim4v30nMOS_get_rtot, bsim4v30nMOS_get_vjm};
// The p-channel counterpart, in the same order. Since the set is chosen in the constructor, the
// shared base can call the layout functions without asking which device it is.
const bsim4v30::layoutfunctions pLayout = {bsim4v30pMOS_get_ps, bsim4v30pMOS_get_pd,
                                           bsim4v30pMOS_get_as, bsim4v30pMOS_get_ad,
                                           bsim4v30pMOS_get_rtot, bsim4v30pMOS_get_vjm};

} // namespace

// The record points into nRequired and the optional list rather than copying them, so those arrays
// must not be replaced by temporaries.
define_t bsim4v30nMOS::cirdef = {"bsim4v30nMOS", bsim4v30::terminals, 0, 0, 1, nRequired.data(),
                                 optional.data()};
// Differs from the n-channel record in its name and in the required list, whose VTH0 default is
// negative.
define_t bsim4v30pMOS::cirdef = {"bsim4v30pMOS", bsim4v30::terminals, 0, 0, 1, pRequired.data(),
                                 optional.data()};

// The sign is more than a polarity: memo() also uses it to pick the store of prepared cards, so +1
// and -1 keep the two device types apart there.
bsim4v30nMOS::bsim4v30nMOS() : bsim4v30(shapeOf<bsim4v30nMOS>(), +1, nLayout) {}
bsim4v30pMOS::bsim4v30pMOS() : bsim4v30(shapeOf<bsim4v30pMOS>(), -1, pLayout) {}

// In the initializer list the name inside the parentheses is the argument and the one outside is
// the member, so channel(channel) stores the sign passed in.
bsim4v30::bsim4v30(const shape& s, double channel, const layoutfunctions& functions)
    : declaredModel(s), channel(channel), functions(functions) {}

bsim4v30::~bsim4v30() { releaseCard(); }

// Looks first for a card already prepared for the same kind of device and the same transient flag.
// On a hit the instance shares that card and returns without reading its parameters, so the
// thread's parameter block still holds some earlier reading and must not be used for this
// instance. On a miss it gets a card of its own to write and the block is filled from its
// properties.
void bsim4v30::loadVariables() {
  const setUpMemo<card>::entry* taken = memo(channel).take(*this, transientSetup);
  // Records which path was taken, and is set on both of them so that no answer from an earlier
  // load remains.
  reused = taken != nullptr;
  if (reused) {
    // A shared card is read through cd alone. Clearing own leaves no writable pointer through
    // which this instance could change values that others also read.
    held.take(taken->card);
    own = nullptr;
    cd = &held->values;
    return;
  }
  // every parameter is written (an absent one 0), and initializeModel clears the card
  own = &held.overwrite();
  cd = own;
  // the slots of the instances' names (object::slotsOf)
  static thread_local slotPlan plan;
  // the block holds the last instance's reading, which the next one of its model builds on
  static thread_local blockReading last;
  // The block and the record of what was last read into it are both kept per thread, so they
  // always describe the same load. Making only one of them shared between threads would let a load
  // build on values that another thread had replaced.
  loadInto(parameters, plan, setUpParameters(), &last);
}

// One block per thread, used by all instances of both device types. Its content belongs to the
// latest load only, so ownCard has to copy what it needs before another instance on the same
// thread loads its parameters.
bsim4v30::parameterSet& bsim4v30::setUpParameters() {
  static thread_local parameterSet block;
  return block;
}

// The flag is part of the key in the memo, so cards taken or kept while the base call runs are
// held apart from those of an ordinary preparation. It is lowered again afterwards, otherwise
// later loads would look among the transient cards.
void bsim4v30::initTR() {
  transientSetup = true;
  declaredModel::initTR();
  transientSetup = false;
}

// ---- the cards ------------------------------------------------------------------------------

namespace {

// TYPE reads -1 for both devices until the first preparation.
bsim4v30::card blankCard() {
  // The empty braces matter: they zero the values, so that TYPE is the only one that differs from
  // 0.
  bsim4v30::card c{};
  c.TYPE = -1.0;
  return c;
}

}  // namespace

// A single constant card for all instances without one of their own. It lets cd point at something
// readable at any time, so readers need no null test.
const bsim4v30::card bsim4v30::blank = blankCard();

// Equal bytes are equal values only without padding, which the members' sizes rule out.
static_assert(sizeof(bsim4v30::parameterSet) == bsim4v30::parameterCount * sizeof(double),
              "the parameters are doubles alone");
// With 8-byte doubles these are 88 and 72 bytes. Adding even one int to junction would round it up
// to 96 and stop the build here; adding a double needs the count raised.
static_assert(sizeof(bsim4v30values::junction) == 11 * sizeof(double) &&
                  sizeof(bsim4v30values::depletion) == 9 * sizeof(double),
              "a junction's values have no padding");
// No member count is given here, so another double can be added to the prepared values without
// touching this check.
static_assert(sizeof(bsim4v30values) % sizeof(double) == 0 &&
                  alignof(bsim4v30values) == alignof(double),
              "the prepared values are doubles alone");
// The eleven are the members that ownCard copies one by one. A twelfth breaks the build here,
// which is the reminder to extend that copy as well; left out there, it would stay 0.
static_assert(sizeof(bsim4v30::evaluatedSet) == 11 * sizeof(double),
              "the evaluated parameters are doubles alone");
// The card is exactly its two parts, so it can be cleared as one run of doubles. A member declared
// in the card itself would fail this check.
static_assert(sizeof(bsim4v30::card) == sizeof(bsim4v30::evaluatedSet) + sizeof(bsim4v30values),
              "the card has no padding between its parts");

// Starts a preparation from a clean card: takes a writable one, zeroes it and copies in the
// parameters that the card carries unchanged. It relies on the thread's block holding this
// instance's reading, which is so only after a loadVariables that found no card to reuse.
bsim4v30::card& bsim4v30::ownCard() {
  card& c = changeValues();
  const parameterSet& p = setUpParameters();
  // every value 0, as a fresh card (one pass, without a blank copy to take it from)
  clearValues(reinterpret_cast<double*>(&c), (int)(sizeof c / sizeof(double)));
  // The copy must follow the clearing, which would otherwise wipe it. TYPE is zeroed too and reads
  // 0 from here, not the -1 of the blank card, until the preparation sets it.
  evaluatedSet& e = c;
  e.TNOIMOD = p.TNOIMOD, e.FNOIMOD = p.FNOIMOD, e.RBPB = p.RBPB, e.RBPD = p.RBPD;
  e.RBPS = p.RBPS, e.RBDB = p.RBDB, e.RBSB = p.RBSB, e.NTNOI = p.NTNOI;
  e.KF = p.KF, e.AF = p.AF, e.EF = p.EF;
  return c;
}

// Gives write access without clearing anything, unlike ownCard. Both pointers are set to the same
// card, so what is written through own is seen at once by code reading through cd. A reference
// obtained earlier should not be used after this call, since held decides which card is handed
// out.
bsim4v30::card& bsim4v30::changeValues() {
  cd = own = &held.own();
  return *own;
}

// Ends the writing phase: the values must be complete before this call, because the card is then
// offered to other instances through the memo.
void bsim4v30::shareCard() {
  own = nullptr;
  // cd is taken from held only after the sharing, so that it follows whichever card held refers to
  // then; the pointer set by changeValues is not relied on.
  held.shareFor(*this);
  cd = &held->values;
  // Filed under the same channel and transient flag that loadVariables looks up. If the flag
  // changed between the load and this call, the card would land under the other key.
  memo(channel).keep(*this, transientSetup, held.get());
}

// One store per device type and per thread, so no locking is needed and a card prepared on one
// thread is not found from another. A channel of +1 gives index 0 and -1 gives index 1.
setUpMemo<bsim4v30::card>& bsim4v30::memo(double channel) {
  static thread_local setUpMemo<card> memos[2];
  return memos[channel > 0 ? 0 : 1];
}

// Points cd at the blank card before giving up the held one, so it is never left on a card that
// may be gone. The instance can still be read afterwards, with TYPE at -1, and the destructor uses
// the same path.
void bsim4v30::releaseCard() {
  cd = &blank;
  own = nullptr;
  held.release();
}
} // namespace tevo
