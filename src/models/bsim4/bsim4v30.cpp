// The BSIM4v3.0 records, parameter table and loading (conventions in bsim4v30.h); the preparation
// is in bsim4v30_setup.cpp, the layout functions in bsim4v30_layout.cpp, the evaluation in
// bsim4v30_eval.cpp and the files it names.
#include "models/bsim4/bsim4v30.h"

#include <cstring>

#include "models/bsim4/bsim4v30_layout.h"

namespace tevo {

namespace {

constexpr parameter<bsim4v30> p(const char* name, double bsim4v30::*member, double value) {
  return realParameter(name, member, value, unbounded, "");
}

} // namespace

const parameter<bsim4v30> bsim4v30::parameters[parameterCount] = {
    p("GMIN", &bsim4v30::GMIN, 1e-12), p("PS", &bsim4v30::PS, 1.2e-5),
    p("PD", &bsim4v30::PD, 1.2e-5), p("AS", &bsim4v30::AS, 1.2e-11),
    p("AD", &bsim4v30::AD, 1.2e-11), p("CGBO", &bsim4v30::CGBO, -99.0),
    p("CGDO", &bsim4v30::CGDO, -99.0), p("CGSO", &bsim4v30::CGSO, -99.0),
    p("L", &bsim4v30::L, 3e-6), p("W", &bsim4v30::W, 6e-6), p("MOBMOD", &bsim4v30::MOBMOD, -99.0),
    p("RDSMOD", &bsim4v30::RDSMOD, -99.0), p("IGCMOD", &bsim4v30::IGCMOD, 0),
    p("IGBMOD", &bsim4v30::IGBMOD, 0), p("CAPMOD", &bsim4v30::CAPMOD, 2),
    p("RGATEMOD", &bsim4v30::RGATEMOD, 2), p("RBODYMOD", &bsim4v30::RBODYMOD, 0),
    p("DIOMOD", &bsim4v30::DIOMOD, 1), p("TEMPMOD", &bsim4v30::TEMPMOD, -99.0),
    p("GEOMOD", &bsim4v30::GEOMOD, 0), p("RGEOMOD", &bsim4v30::RGEOMOD, 0),
    p("PERMOD", &bsim4v30::PERMOD, 1), p("TNOIMOD", &bsim4v30::TNOIMOD, 0),
    p("FNOIMOD", &bsim4v30::FNOIMOD, 0), p("EPSROX", &bsim4v30::EPSROX, 3.9),
    p("TOXE", &bsim4v30::TOXE, -99.0), p("TOXP", &bsim4v30::TOXP, -99.0),
    p("TOXM", &bsim4v30::TOXM, -99.0), p("DTOX", &bsim4v30::DTOX, 0),
    p("XJ", &bsim4v30::XJ, 1.5e-7), p("GAMMA1", &bsim4v30::GAMMA1, -99.0),
    p("GAMMA2", &bsim4v30::GAMMA2, -99.0), p("NDEP", &bsim4v30::NDEP, -99.0),
    p("NSUB", &bsim4v30::NSUB, 6e16), p("NGATE", &bsim4v30::NGATE, 0),
    p("NSD", &bsim4v30::NSD, 1e20), p("VBX", &bsim4v30::VBX, -99.0),
    p("XT", &bsim4v30::XT, 1.55e-7), p("RSH", &bsim4v30::RSH, 0), p("RSHG", &bsim4v30::RSHG, 0),
    p("VTH0", &bsim4v30::VTH0, 0.6), p("VFB", &bsim4v30::VFB, -99.0),
    p("PHIN", &bsim4v30::PHIN, 0), p("K1", &bsim4v30::K1, -99.0), p("K2", &bsim4v30::K2, -99.0),
    p("K3", &bsim4v30::K3, 80), p("K3B", &bsim4v30::K3B, 0), p("W0", &bsim4v30::W0, 2.5e-6),
    p("LPE0", &bsim4v30::LPE0, 1.74e-7), p("LPEB", &bsim4v30::LPEB, 0),
    p("VBM", &bsim4v30::VBM, -3), p("DVT0", &bsim4v30::DVT0, 2.2),
    p("DVT1", &bsim4v30::DVT1, 0.53), p("DVT2", &bsim4v30::DVT2, -0.032),
    p("DVTP0", &bsim4v30::DVTP0, 0), p("DVTP1", &bsim4v30::DVTP1, 0),
    p("DVT0W", &bsim4v30::DVT0W, 0), p("DVT1W", &bsim4v30::DVT1W, 5.3e6),
    p("DVT2W", &bsim4v30::DVT2W, -0.032), p("U0", &bsim4v30::U0, -99.0),
    p("UA", &bsim4v30::UA, -99.0), p("UB", &bsim4v30::UB, 1e-19), p("UC", &bsim4v30::UC, -99.0),
    p("EU", &bsim4v30::EU, -99.0), p("VSAT", &bsim4v30::VSAT, 80000), p("A0", &bsim4v30::A0, 1),
    p("AGS", &bsim4v30::AGS, 0), p("B0", &bsim4v30::B0, 0), p("B1", &bsim4v30::B1, 0),
    p("KETA", &bsim4v30::KETA, -0.047), p("A1", &bsim4v30::A1, 0), p("A2", &bsim4v30::A2, 1),
    p("WINT", &bsim4v30::WINT, 0), p("LINT", &bsim4v30::LINT, 0), p("DWG", &bsim4v30::DWG, 0),
    p("DWB", &bsim4v30::DWB, 0), p("VOFF", &bsim4v30::VOFF, -0.08),
    p("VOFFL", &bsim4v30::VOFFL, 0), p("MINV", &bsim4v30::MINV, 0),
    p("NFACTOR", &bsim4v30::NFACTOR, 1), p("ETA0", &bsim4v30::ETA0, 0.08),
    p("ETAB", &bsim4v30::ETAB, -0.07), p("DROUT", &bsim4v30::DROUT, 0.56),
    p("DSUB", &bsim4v30::DSUB, 0.56), p("CIT", &bsim4v30::CIT, 0),
    p("CDSC", &bsim4v30::CDSC, 2.4e-4), p("CDSCB", &bsim4v30::CDSCB, 0),
    p("CDSCD", &bsim4v30::CDSCD, 0), p("PCLM", &bsim4v30::PCLM, 1.3),
    p("PDIBL1", &bsim4v30::PDIBL1, 0.39), p("PDIBL2", &bsim4v30::PDIBL2, 0.0086),
    p("PDIBLB", &bsim4v30::PDIBLB, 0), p("PSCBE1", &bsim4v30::PSCBE1, 4.24e8),
    p("PSCBE2", &bsim4v30::PSCBE2, 1e-5), p("PVAG", &bsim4v30::PVAG, 0),
    p("DELTA", &bsim4v30::DELTA, 0.01), p("FPROUT", &bsim4v30::FPROUT, 0),
    p("PDITS", &bsim4v30::PDITS, 0), p("PDITSD", &bsim4v30::PDITSD, 0),
    p("PDITSL", &bsim4v30::PDITSL, 0), p("LAMBDA", &bsim4v30::LAMBDA, -99.0),
    p("VTL", &bsim4v30::VTL, -99.0), p("LC", &bsim4v30::LC, 5e-9), p("XN", &bsim4v30::XN, 3),
    p("RDSW", &bsim4v30::RDSW, 200), p("RDSWMIN", &bsim4v30::RDSWMIN, 0),
    p("RDW", &bsim4v30::RDW, 100), p("RDWMIN", &bsim4v30::RDWMIN, 0),
    p("RSW", &bsim4v30::RSW, 100), p("RSWMIN", &bsim4v30::RSWMIN, 0),
    p("PRWG", &bsim4v30::PRWG, 1), p("PRWB", &bsim4v30::PRWB, 0), p("WR", &bsim4v30::WR, 1),
    p("NRS", &bsim4v30::NRS, -99.0), p("NRD", &bsim4v30::NRD, -99.0),
    p("ALPHA0", &bsim4v30::ALPHA0, 0), p("ALPHA1", &bsim4v30::ALPHA1, 0),
    p("BETA0", &bsim4v30::BETA0, 30), p("AGIDL", &bsim4v30::AGIDL, 0),
    p("BGIDL", &bsim4v30::BGIDL, 2.3e9), p("CGIDL", &bsim4v30::CGIDL, 0.5),
    p("EGIDL", &bsim4v30::EGIDL, 0.8), p("AIGBACC", &bsim4v30::AIGBACC, 0.43),
    p("BIGBACC", &bsim4v30::BIGBACC, 0.054), p("CIGBACC", &bsim4v30::CIGBACC, 0.075),
    p("NIGBACC", &bsim4v30::NIGBACC, 1), p("AIGBINV", &bsim4v30::AIGBINV, 0.35),
    p("BIGBINV", &bsim4v30::BIGBINV, 0.03), p("CIGBINV", &bsim4v30::CIGBINV, 0.006),
    p("EIGBINV", &bsim4v30::EIGBINV, 1.1), p("NIGBINV", &bsim4v30::NIGBINV, 3),
    p("AIGC", &bsim4v30::AIGC, -99.0), p("BIGC", &bsim4v30::BIGC, -99.0),
    p("CIGC", &bsim4v30::CIGC, -99.0), p("AIGSD", &bsim4v30::AIGSD, -99.0),
    p("BIGSD", &bsim4v30::BIGSD, -99.0), p("CIGSD", &bsim4v30::CIGSD, -99.0),
    p("DLCIG", &bsim4v30::DLCIG, 0), p("NIGC", &bsim4v30::NIGC, 1),
    p("POXEDGE", &bsim4v30::POXEDGE, 1), p("PIGCD", &bsim4v30::PIGCD, 1),
    p("NTOX", &bsim4v30::NTOX, 1), p("TOXREF", &bsim4v30::TOXREF, 3e-9),
    p("XPART", &bsim4v30::XPART, 0.4), p("CGS0", &bsim4v30::CGS0, 0),
    p("CGD0", &bsim4v30::CGD0, 0), p("CGB0", &bsim4v30::CGB0, 0), p("CGSL", &bsim4v30::CGSL, 0),
    p("CGDL", &bsim4v30::CGDL, 0), p("CKAPPAS", &bsim4v30::CKAPPAS, 0.6),
    p("CKAPPAD", &bsim4v30::CKAPPAD, 0.6), p("CF", &bsim4v30::CF, -99.0),
    p("CLC", &bsim4v30::CLC, 1e-7), p("CLE", &bsim4v30::CLE, 0.6), p("DLC", &bsim4v30::DLC, 0),
    p("DWC", &bsim4v30::DWC, 0), p("VFBCV", &bsim4v30::VFBCV, -1), p("NOFF", &bsim4v30::NOFF, 1),
    p("VOFFCV", &bsim4v30::VOFFCV, 0), p("ACDE", &bsim4v30::ACDE, 1),
    p("MOIN", &bsim4v30::MOIN, 15), p("XRCRG1", &bsim4v30::XRCRG1, 12),
    p("XRCRG2", &bsim4v30::XRCRG2, 1), p("RBPB", &bsim4v30::RBPB, 50),
    p("RBPD", &bsim4v30::RBPD, 50), p("RBPS", &bsim4v30::RBPS, 50), p("RBDB", &bsim4v30::RBDB, 50),
    p("RBSB", &bsim4v30::RBSB, 50), p("GBMIN", &bsim4v30::GBMIN, 1e-12),
    p("DMCG", &bsim4v30::DMCG, 0), p("DMCI", &bsim4v30::DMCI, 0), p("DMDG", &bsim4v30::DMDG, 0),
    p("DMCGT", &bsim4v30::DMCGT, 0), p("NF", &bsim4v30::NF, 1), p("DWJ", &bsim4v30::DWJ, 0),
    p("MIN", &bsim4v30::MIN, 0), p("XGW", &bsim4v30::XGW, 0), p("XGL", &bsim4v30::XGL, 0),
    p("XL", &bsim4v30::XL, 0), p("XW", &bsim4v30::XW, 0), p("NGCON", &bsim4v30::NGCON, 1),
    p("IJTHSREV", &bsim4v30::IJTHSREV, 0.1), p("IJTHDREV", &bsim4v30::IJTHDREV, 0.1),
    p("IJTHSFWD", &bsim4v30::IJTHSFWD, 0.1), p("IJTHDFWD", &bsim4v30::IJTHDFWD, 0.1),
    p("XJBVS", &bsim4v30::XJBVS, 1), p("XJBVD", &bsim4v30::XJBVD, 1), p("BVS", &bsim4v30::BVS, 10),
    p("BVD", &bsim4v30::BVD, 10), p("JSS", &bsim4v30::JSS, 1e-4), p("JSD", &bsim4v30::JSD, 1e-4),
    p("JSWS", &bsim4v30::JSWS, 0), p("JSWD", &bsim4v30::JSWD, 0), p("JSWGS", &bsim4v30::JSWGS, 0),
    p("JSWGD", &bsim4v30::JSWGD, 0), p("CJS", &bsim4v30::CJS, 5e-4),
    p("CJD", &bsim4v30::CJD, 5e-4), p("MJS", &bsim4v30::MJS, 0.5), p("MJD", &bsim4v30::MJD, 0.5),
    p("MJSWS", &bsim4v30::MJSWS, 0.33), p("MJSWD", &bsim4v30::MJSWD, 0.33),
    p("CJSWS", &bsim4v30::CJSWS, 5e-10), p("CJSWD", &bsim4v30::CJSWD, 5e-10),
    p("CJSWGS", &bsim4v30::CJSWGS, 5e-10), p("CJSWGD", &bsim4v30::CJSWGD, 5e-10),
    p("MJSWGS", &bsim4v30::MJSWGS, 0.33), p("MJSWGD", &bsim4v30::MJSWGD, 0.33),
    p("PBS", &bsim4v30::PBS, 1), p("PBD", &bsim4v30::PBD, 1), p("PBSWS", &bsim4v30::PBSWS, 1),
    p("PBSWD", &bsim4v30::PBSWD, 1), p("PBSWGS", &bsim4v30::PBSWGS, 1),
    p("PBSWGD", &bsim4v30::PBSWGD, 1), p("TNOM", &bsim4v30::TNOM, 27),
    p("UTE", &bsim4v30::UTE, -1.5), p("KT1", &bsim4v30::KT1, -0.11), p("KT1L", &bsim4v30::KT1L, 0),
    p("KT2", &bsim4v30::KT2, 0.022), p("UA1", &bsim4v30::UA1, 1e-9),
    p("UB1", &bsim4v30::UB1, -1e-18), p("UC1", &bsim4v30::UC1, -99.0),
    p("AT", &bsim4v30::AT, 33000), p("PRT", &bsim4v30::PRT, 0), p("NJS", &bsim4v30::NJS, 1),
    p("NJD", &bsim4v30::NJD, 1), p("XTIS", &bsim4v30::XTIS, 3), p("XTID", &bsim4v30::XTID, 3),
    p("TPB", &bsim4v30::TPB, 0), p("TPBSW", &bsim4v30::TPBSW, 0),
    p("TPBSWG", &bsim4v30::TPBSWG, 0), p("TCJ", &bsim4v30::TCJ, 0),
    p("TCJSW", &bsim4v30::TCJSW, 0), p("TCJSWG", &bsim4v30::TCJSWG, 0), p("SA", &bsim4v30::SA, 0),
    p("SB", &bsim4v30::SB, 0), p("SD", &bsim4v30::SD, 0), p("SAREF", &bsim4v30::SAREF, 1e-6),
    p("SBREF", &bsim4v30::SBREF, 1e-6), p("WLOD", &bsim4v30::WLOD, 0), p("KU0", &bsim4v30::KU0, 0),
    p("KVSAT", &bsim4v30::KVSAT, 0), p("TKU0", &bsim4v30::TKU0, 0), p("LKU0", &bsim4v30::LKU0, 0),
    p("WKU0", &bsim4v30::WKU0, 0), p("PKU0", &bsim4v30::PKU0, 0),
    p("LLODKU0", &bsim4v30::LLODKU0, 0), p("WLODKU0", &bsim4v30::WLODKU0, 0),
    p("KVTH0", &bsim4v30::KVTH0, 0), p("LKVTH0", &bsim4v30::LKVTH0, 0),
    p("WKVTH0", &bsim4v30::WKVTH0, 0), p("PKVTH0", &bsim4v30::PKVTH0, 0),
    p("LLODVTH", &bsim4v30::LLODVTH, 0), p("WLODVTH", &bsim4v30::WLODVTH, 0),
    p("STK2", &bsim4v30::STK2, 0), p("LODK2", &bsim4v30::LODK2, 1),
    p("STETA0", &bsim4v30::STETA0, 0), p("LODETA0", &bsim4v30::LODETA0, 1),
    p("WL", &bsim4v30::WL, 0), p("WLN", &bsim4v30::WLN, 1), p("WW", &bsim4v30::WW, 0),
    p("WWN", &bsim4v30::WWN, 1), p("WWL", &bsim4v30::WWL, 0), p("LL", &bsim4v30::LL, 0),
    p("LLN", &bsim4v30::LLN, 1), p("LW", &bsim4v30::LW, 0), p("LWN", &bsim4v30::LWN, 1),
    p("LWL", &bsim4v30::LWL, 0), p("LLC", &bsim4v30::LLC, 0), p("LWC", &bsim4v30::LWC, 0),
    p("LWLC", &bsim4v30::LWLC, 0), p("WLC", &bsim4v30::WLC, 0), p("WWC", &bsim4v30::WWC, 0),
    p("WWLC", &bsim4v30::WWLC, 0), p("NTNOI", &bsim4v30::NTNOI, 1), p("KF", &bsim4v30::KF, 0),
    p("AF", &bsim4v30::AF, 1), p("EF", &bsim4v30::EF, 1), p("TEMP", &bsim4v30::TEMP, 27),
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

// TYPE reads -1 for both devices until the first preparation.
bsim4v30::bsim4v30(const shape& s, double channel, const layoutfunctions& functions)
    : declaredModel(s), channel(channel), functions(functions) {
  TYPE = -1.0;
}

void bsim4v30::loadVariables() {
  static slotPlan plan;  // the slots of the instances' names (object::slotsOf)
  const std::vector<int>& at = slotsOf(parameters, plan);
  for (std::size_t i = 0; i < at.size(); i++)
    this->*parameters[i].real = at[i] >= 0 ? propertyAt(at[i]).getDouble() : 0.0;
}

void bsim4v30::initTR() {
  transientSetup = true;
  declaredModel::initTR();
  transientSetup = false;
}

} // namespace tevo
