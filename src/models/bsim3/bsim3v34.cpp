// The BSIM3v3.4 records, parameter table, loading and report (conventions in bsim3v34.h); the
// initial step is in bsim3v34_setup.cpp, the evaluation in bsim3v34_eval.cpp.
#include "models/bsim3/bsim3v34.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace tevo {

namespace {

using card = bsim3v34::card;
using given = bsim3v34::parameterSet;

// Builds one row of the table below. The range is unbounded and the unit empty, so a row refuses
// no value by range, and a default such as -99 is an ordinary number to the table; its meaning has
// to be settled by the code that reads the parameter.
constexpr parameter<given> p(const char* name, double given::*member, double value) {
  return realParameter(name, member, value, unbounded, "");
}

} // namespace

// The order of the rows matters as well as their names. loadVariables measures how far LCDSC lies
// from the member of the first row, L, and takes LCDSC to PVOFFCV as one run of adjacent doubles,
// so the coefficient rows and the members of parameterSet have to stay in step. A new parameter
// needs a member, a row and a larger parameterCount; the assertion on sizeof(parameterSet) further
// down catches a member without the count.
const parameter<bsim3v34::parameterSet> bsim3v34::parameters[parameterCount] = {
    // the base parameters
    p("L", &given::L, 3.5e-06), p("W", &given::W, 5e-06), p("PS", &given::PS, 8e-06),
    p("PD", &given::PD, 8e-06), p("AS", &given::AS, 1.2e-11), p("AD", &given::AD, 1.2e-11),
    p("NRS", &given::NRS, 10), p("NRD", &given::NRD, 10), p("NQSMOD", &given::NQSMOD, 0),
    p("GMIN", &given::GMIN, 1e-12), p("VERSION", &given::VERSION, 3.24),
    p("PARAMCHK", &given::PARAMCHK, 0), p("MOBMOD", &given::MOBMOD, 1),
    p("CAPMOD", &given::CAPMOD, 3), p("NOIMOD", &given::NOIMOD, 4),
    p("BINUNIT", &given::BINUNIT, 1), p("TOX", &given::TOX, 1.5e-08),
    p("TOXM", &given::TOXM, 1.5e-08), p("CDSC", &given::CDSC, 0.00024),
    p("CDSCB", &given::CDSCB, 0), p("CDSCD", &given::CDSCD, 0), p("CIT", &given::CIT, 0),
    p("NFACTOR", &given::NFACTOR, 1), p("XJ", &given::XJ, 1.5e-07), p("VSAT", &given::VSAT, 80000),
    p("AT", &given::AT, 33000), p("A0", &given::A0, 1), p("AGS", &given::AGS, 0),
    p("A1", &given::A1, 0), p("A2", &given::A2, 1), p("KETA", &given::KETA, -0.047),
    p("NSUB", &given::NSUB, -99), p("NCH", &given::NCH, -99), p("NGATE", &given::NGATE, 0),
    p("GAMMA1", &given::GAMMA1, -99), p("GAMMA2", &given::GAMMA2, -99), p("VBX", &given::VBX, -99),
    p("VBM", &given::VBM, -3), p("XT", &given::XT, -99), p("K1", &given::K1, -99),
    p("KT1", &given::KT1, -0.11), p("KT1L", &given::KT1L, 0), p("KT2", &given::KT2, 0.022),
    p("K2", &given::K2, -99), p("K3", &given::K3, 80), p("K3B", &given::K3B, 0),
    p("W0", &given::W0, 2.5e-06), p("NLX", &given::NLX, 1.74e-07), p("DVT0", &given::DVT0, 2.2),
    p("DVT1", &given::DVT1, 0.53), p("DVT2", &given::DVT2, -0.032), p("DVT0W", &given::DVT0W, 0),
    p("DVT1W", &given::DVT1W, 5.3e+06), p("DVT2W", &given::DVT2W, -0.032),
    p("DROUT", &given::DROUT, 0.56), p("DSUB", &given::DSUB, 0.56), p("VTHO", &given::VTHO, 0.7),
    p("VTH0", &given::VTH0, 0.7), p("UA", &given::UA, 2.25e-09), p("UA1", &given::UA1, 4.31e-09),
    p("UB", &given::UB, 5.87e-19), p("UB1", &given::UB1, -7.61e-18), p("UC", &given::UC, -99),
    p("UC1", &given::UC1, -99), p("U0", &given::U0, -99), p("UTE", &given::UTE, -1.5),
    p("VOFF", &given::VOFF, -0.08), p("TNOM", &given::TNOM, 26.85), p("CGSO", &given::CGSO, -99),
    p("CGDO", &given::CGDO, -99), p("CGBO", &given::CGBO, -99), p("XPART", &given::XPART, 0.4),
    p("ELM", &given::ELM, 5), p("DELTA", &given::DELTA, 0.01), p("RSH", &given::RSH, 0),
    p("RDSW", &given::RDSW, 0), p("PRWG", &given::PRWG, 0), p("PRWB", &given::PRWB, 0),
    p("PRT", &given::PRT, 0), p("ETA0", &given::ETA0, 0.08), p("ETAB", &given::ETAB, -0.07),
    p("PCLM", &given::PCLM, 1.3), p("PDIBLC1", &given::PDIBLC1, 0.39),
    p("PDIBLC2", &given::PDIBLC2, 0.0086), p("PDIBLCB", &given::PDIBLCB, 0),
    p("PSCBE1", &given::PSCBE1, 4.24e+08), p("PSCBE2", &given::PSCBE2, 1e-05),
    p("PVAG", &given::PVAG, 0), p("JS", &given::JS, 0.0001), p("JSW", &given::JSW, 0),
    p("PB", &given::PB, 1), p("NJ", &given::NJ, 1), p("XTI", &given::XTI, 3),
    p("MJ", &given::MJ, 0.5), p("PBSW", &given::PBSW, 1), p("MJSW", &given::MJSW, 0.33),
    p("PBSWG", &given::PBSWG, 1), p("MJSWG", &given::MJSWG, 0.33), p("CJ", &given::CJ, 0.0005),
    p("VFBCV", &given::VFBCV, -1), p("VFB", &given::VFB, -99), p("CJSW", &given::CJSW, 5e-10),
    p("CJSWG", &given::CJSWG, 5e-10), p("TPB", &given::TPB, 0), p("TCJ", &given::TCJ, 0),
    p("TPBSW", &given::TPBSW, 0), p("TCJSW", &given::TCJSW, 0), p("TPBSWG", &given::TPBSWG, 0),
    p("TCJSWG", &given::TCJSWG, 0), p("ACDE", &given::ACDE, 1), p("MOIN", &given::MOIN, 15),
    p("NOFF", &given::NOFF, 1), p("VOFFCV", &given::VOFFCV, 0), p("LINT", &given::LINT, 0),
    p("LL", &given::LL, 0), p("LLC", &given::LLC, 0), p("LLN", &given::LLN, 1),
    p("LW", &given::LW, 0), p("LWC", &given::LWC, 0), p("LWN", &given::LWN, 1),
    p("LWL", &given::LWL, 0), p("LWLC", &given::LWLC, 0), p("LMIN", &given::LMIN, 0),
    p("LMAX", &given::LMAX, 1), p("WR", &given::WR, 1), p("WINT", &given::WINT, 0),
    p("DWG", &given::DWG, 0), p("DWB", &given::DWB, 0), p("WL", &given::WL, 0),
    p("WLC", &given::WLC, 0), p("WLN", &given::WLN, 1), p("WW", &given::WW, 0),
    p("WWC", &given::WWC, 0), p("WWN", &given::WWN, 1), p("WWL", &given::WWL, 0),
    p("WWLC", &given::WWLC, 0), p("WMIN", &given::WMIN, 0), p("WMAX", &given::WMAX, 1),
    p("B0", &given::B0, 0), p("B1", &given::B1, 0), p("CGSL", &given::CGSL, 0),
    p("CGDL", &given::CGDL, 0), p("CKAPPA", &given::CKAPPA, 0.6), p("CF", &given::CF, -99),
    p("CLC", &given::CLC, 1e-07), p("CLE", &given::CLE, 0.6), p("DWC", &given::DWC, 0),
    p("DLC", &given::DLC, -99), p("ALPHA0", &given::ALPHA0, 0), p("ALPHA1", &given::ALPHA1, 0),
    p("BETA0", &given::BETA0, 30), p("IJTH", &given::IJTH, 0.1),
    // coefficients of 1 / leff
    p("LCDSC", &given::LCDSC, 0), p("LCDSCB", &given::LCDSCB, 0), p("LCDSCD", &given::LCDSCD, 0),
    p("LCIT", &given::LCIT, 0), p("LNFACTOR", &given::LNFACTOR, 0), p("LXJ", &given::LXJ, 0),
    p("LVSAT", &given::LVSAT, 0), p("LAT", &given::LAT, 0), p("LA0", &given::LA0, 0),
    p("LAGS", &given::LAGS, 0), p("LA1", &given::LA1, 0), p("LA2", &given::LA2, 0),
    p("LKETA", &given::LKETA, 0), p("LNSUB", &given::LNSUB, 0), p("LNCH", &given::LNCH, 0),
    p("LNGATE", &given::LNGATE, 0), p("LGAMMA1", &given::LGAMMA1, -99),
    p("LGAMMA2", &given::LGAMMA2, -99), p("LVBX", &given::LVBX, -99), p("LVBM", &given::LVBM, 0),
    p("LXT", &given::LXT, 0), p("LK1", &given::LK1, -99), p("LKT1", &given::LKT1, 0),
    p("LKT1L", &given::LKT1L, 0), p("LKT2", &given::LKT2, 0), p("LK2", &given::LK2, -99),
    p("LK3", &given::LK3, 0), p("LK3B", &given::LK3B, 0), p("LW0", &given::LW0, 0),
    p("LNLX", &given::LNLX, 0), p("LDVT0", &given::LDVT0, 0), p("LDVT1", &given::LDVT1, 0),
    p("LDVT2", &given::LDVT2, 0), p("LDVT0W", &given::LDVT0W, 0), p("LDVT1W", &given::LDVT1W, 0),
    p("LDVT2W", &given::LDVT2W, 0), p("LDROUT", &given::LDROUT, 0), p("LDSUB", &given::LDSUB, 0),
    p("LVTH0", &given::LVTH0, 0), p("LVTHO", &given::LVTHO, 0), p("LUA", &given::LUA, 0),
    p("LUA1", &given::LUA1, 0), p("LUB", &given::LUB, 0), p("LUB1", &given::LUB1, 0),
    p("LUC", &given::LUC, 0), p("LUC1", &given::LUC1, 0), p("LU0", &given::LU0, 0),
    p("LUTE", &given::LUTE, 0), p("LVOFF", &given::LVOFF, 0), p("LELM", &given::LELM, 0),
    p("LDELTA", &given::LDELTA, 0), p("LRDSW", &given::LRDSW, 0), p("LPRWG", &given::LPRWG, 0),
    p("LPRWB", &given::LPRWB, 0), p("LPRT", &given::LPRT, 0), p("LETA0", &given::LETA0, 0),
    p("LETAB", &given::LETAB, 0), p("LPCLM", &given::LPCLM, 0), p("LPDIBLC1", &given::LPDIBLC1, 0),
    p("LPDIBLC2", &given::LPDIBLC2, 0), p("LPDIBLCB", &given::LPDIBLCB, 0),
    p("LPSCBE1", &given::LPSCBE1, 0), p("LPSCBE2", &given::LPSCBE2, 0),
    p("LPVAG", &given::LPVAG, 0), p("LWR", &given::LWR, 0), p("LDWG", &given::LDWG, 0),
    p("LDWB", &given::LDWB, 0), p("LB0", &given::LB0, 0), p("LB1", &given::LB1, 0),
    p("LCGSL", &given::LCGSL, 0), p("LCGDL", &given::LCGDL, 0), p("LCKAPPA", &given::LCKAPPA, 0),
    p("LCF", &given::LCF, 0), p("LCLC", &given::LCLC, 0), p("LCLE", &given::LCLE, 0),
    p("LALPHA0", &given::LALPHA0, 0), p("LALPHA1", &given::LALPHA1, 0),
    p("LBETA0", &given::LBETA0, 0), p("LVFBCV", &given::LVFBCV, 0), p("LVFB", &given::LVFB, 0),
    p("LACDE", &given::LACDE, 0), p("LMOIN", &given::LMOIN, 0), p("LNOFF", &given::LNOFF, 0),
    p("LVOFFCV", &given::LVOFFCV, 0),
    // coefficients of 1 / weff
    p("WCDSC", &given::WCDSC, 0), p("WCDSCB", &given::WCDSCB, 0), p("WCDSCD", &given::WCDSCD, 0),
    p("WCIT", &given::WCIT, 0), p("WNFACTOR", &given::WNFACTOR, 0), p("WXJ", &given::WXJ, 0),
    p("WVSAT", &given::WVSAT, 0), p("WAT", &given::WAT, 0), p("WA0", &given::WA0, 0),
    p("WAGS", &given::WAGS, 0), p("WA1", &given::WA1, 0), p("WA2", &given::WA2, 0),
    p("WKETA", &given::WKETA, 0), p("WNSUB", &given::WNSUB, 0), p("WNCH", &given::WNCH, 0),
    p("WNGATE", &given::WNGATE, 0), p("WGAMMA1", &given::WGAMMA1, -99),
    p("WGAMMA2", &given::WGAMMA2, -99), p("WVBX", &given::WVBX, -99), p("WVBM", &given::WVBM, 0),
    p("WXT", &given::WXT, 0), p("WK1", &given::WK1, -99), p("WKT1", &given::WKT1, 0),
    p("WKT1L", &given::WKT1L, 0), p("WKT2", &given::WKT2, 0), p("WK2", &given::WK2, -99),
    p("WK3", &given::WK3, 0), p("WK3B", &given::WK3B, 0), p("WW0", &given::WW0, 0),
    p("WNLX", &given::WNLX, 0), p("WDVT0", &given::WDVT0, 0), p("WDVT1", &given::WDVT1, 0),
    p("WDVT2", &given::WDVT2, 0), p("WDVT0W", &given::WDVT0W, 0), p("WDVT1W", &given::WDVT1W, 0),
    p("WDVT2W", &given::WDVT2W, 0), p("WDROUT", &given::WDROUT, 0), p("WDSUB", &given::WDSUB, 0),
    p("WVTH0", &given::WVTH0, 0), p("WVTHO", &given::WVTHO, 0), p("WUA", &given::WUA, 0),
    p("WUA1", &given::WUA1, 0), p("WUB", &given::WUB, 0), p("WUB1", &given::WUB1, 0),
    p("WUC", &given::WUC, 0), p("WUC1", &given::WUC1, 0), p("WU0", &given::WU0, 0),
    p("WUTE", &given::WUTE, 0), p("WVOFF", &given::WVOFF, 0), p("WELM", &given::WELM, 0),
    p("WDELTA", &given::WDELTA, 0), p("WRDSW", &given::WRDSW, 0), p("WPRWG", &given::WPRWG, 0),
    p("WPRWB", &given::WPRWB, 0), p("WPRT", &given::WPRT, 0), p("WETA0", &given::WETA0, 0),
    p("WETAB", &given::WETAB, 0), p("WPCLM", &given::WPCLM, 0), p("WPDIBLC1", &given::WPDIBLC1, 0),
    p("WPDIBLC2", &given::WPDIBLC2, 0), p("WPDIBLCB", &given::WPDIBLCB, 0),
    p("WPSCBE1", &given::WPSCBE1, 0), p("WPSCBE2", &given::WPSCBE2, 0),
    p("WPVAG", &given::WPVAG, 0), p("WWR", &given::WWR, 0), p("WDWG", &given::WDWG, 0),
    p("WDWB", &given::WDWB, 0), p("WB0", &given::WB0, 0), p("WB1", &given::WB1, 0),
    p("WCGSL", &given::WCGSL, 0), p("WCGDL", &given::WCGDL, 0), p("WCKAPPA", &given::WCKAPPA, 0),
    p("WCF", &given::WCF, 0), p("WCLC", &given::WCLC, 0), p("WCLE", &given::WCLE, 0),
    p("WALPHA0", &given::WALPHA0, 0), p("WALPHA1", &given::WALPHA1, 0),
    p("WBETA0", &given::WBETA0, 0), p("WVFBCV", &given::WVFBCV, 0), p("WVFB", &given::WVFB, 0),
    p("WACDE", &given::WACDE, 0), p("WMOIN", &given::WMOIN, 0), p("WNOFF", &given::WNOFF, 0),
    p("WVOFFCV", &given::WVOFFCV, 0),
    // coefficients of 1 / (leff weff)
    p("PCDSC", &given::PCDSC, 0), p("PCDSCB", &given::PCDSCB, 0), p("PCDSCD", &given::PCDSCD, 0),
    p("PCIT", &given::PCIT, 0), p("PNFACTOR", &given::PNFACTOR, 0), p("PXJ", &given::PXJ, 0),
    p("PVSAT", &given::PVSAT, 0), p("PAT", &given::PAT, 0), p("PA0", &given::PA0, 0),
    p("PAGS", &given::PAGS, 0), p("PA1", &given::PA1, 0), p("PA2", &given::PA2, 0),
    p("PKETA", &given::PKETA, 0), p("PNSUB", &given::PNSUB, 0), p("PNCH", &given::PNCH, 0),
    p("PNGATE", &given::PNGATE, 0), p("PGAMMA1", &given::PGAMMA1, -99),
    p("PGAMMA2", &given::PGAMMA2, -99), p("PVBX", &given::PVBX, -99), p("PVBM", &given::PVBM, 0),
    p("PXT", &given::PXT, 0), p("PK1", &given::PK1, -99), p("PKT1", &given::PKT1, 0),
    p("PKT1L", &given::PKT1L, 0), p("PKT2", &given::PKT2, 0), p("PK2", &given::PK2, -99),
    p("PK3", &given::PK3, 0), p("PK3B", &given::PK3B, 0), p("PW0", &given::PW0, 0),
    p("PNLX", &given::PNLX, 0), p("PDVT0", &given::PDVT0, 0), p("PDVT1", &given::PDVT1, 0),
    p("PDVT2", &given::PDVT2, 0), p("PDVT0W", &given::PDVT0W, 0), p("PDVT1W", &given::PDVT1W, 0),
    p("PDVT2W", &given::PDVT2W, 0), p("PDROUT", &given::PDROUT, 0), p("PDSUB", &given::PDSUB, 0),
    p("PVTH0", &given::PVTH0, 0), p("PVTHO", &given::PVTHO, 0), p("PUA", &given::PUA, 0),
    p("PUA1", &given::PUA1, 0), p("PUB", &given::PUB, 0), p("PUB1", &given::PUB1, 0),
    p("PUC", &given::PUC, 0), p("PUC1", &given::PUC1, 0), p("PU0", &given::PU0, 0),
    p("PUTE", &given::PUTE, 0), p("PVOFF", &given::PVOFF, 0), p("PELM", &given::PELM, 0),
    p("PDELTA", &given::PDELTA, 0), p("PRDSW", &given::PRDSW, 0), p("PPRWG", &given::PPRWG, 0),
    p("PPRWB", &given::PPRWB, 0), p("PPRT", &given::PPRT, 0), p("PETA0", &given::PETA0, 0),
    p("PETAB", &given::PETAB, 0), p("PPCLM", &given::PPCLM, 0), p("PPDIBLC1", &given::PPDIBLC1, 0),
    p("PPDIBLC2", &given::PPDIBLC2, 0), p("PPDIBLCB", &given::PPDIBLCB, 0),
    p("PPSCBE1", &given::PPSCBE1, 0), p("PPSCBE2", &given::PPSCBE2, 0),
    p("PPVAG", &given::PPVAG, 0), p("PWR", &given::PWR, 0), p("PDWG", &given::PDWG, 0),
    p("PDWB", &given::PDWB, 0), p("PB0", &given::PB0, 0), p("PB1", &given::PB1, 0),
    p("PCGSL", &given::PCGSL, 0), p("PCGDL", &given::PCGDL, 0), p("PCKAPPA", &given::PCKAPPA, 0),
    p("PCF", &given::PCF, 0), p("PCLC", &given::PCLC, 0), p("PCLE", &given::PCLE, 0),
    p("PALPHA0", &given::PALPHA0, 0), p("PALPHA1", &given::PALPHA1, 0),
    p("PBETA0", &given::PBETA0, 0), p("PVFBCV", &given::PVFBCV, 0), p("PVFB", &given::PVFB, 0),
    p("PACDE", &given::PACDE, 0), p("PMOIN", &given::PMOIN, 0), p("PNOFF", &given::PNOFF, 0),
    p("PVOFFCV", &given::PVOFFCV, 0),
    // noise
    p("KF", &given::KF, 0), p("AF", &given::AF, 1), p("EF", &given::EF, 1),
};

// A row points either into the card or, for T_0 to T5 and tmp to tmp3, at a scratch member of the
// device itself; the type of the member pointer decides whether value or scratch is set. The index
// of a row is also the slot publishOperatingPoints writes, so T_0 belongs in slot 20 and tmp in
// slot 29. Moving a row therefore moves its place in the report, and the relative order of the ten
// scratch rows fixes their places in reportScratch.
const bsim3v34::field bsim3v34::fields[fieldCount] = {
    {"TYPE", &card::TYPE}, {"tox", &card::tox}, {"cox", &card::cox}, {"vth0", &card::vth0},
    {"ngate", &card::ngate}, {"uc", &card::uc}, {"tnom", &card::tnom}, {"pdiblb", &card::pdiblb},
    {"bulkJctBotGradingCoeff", &card::bulkJctBotGradingCoeff},
    {"bulkJctSideGradingCoeff", &card::bulkJctSideGradingCoeff},
    {"bulkJctGateSideGradingCoeff", &card::bulkJctGateSideGradingCoeff},
    {"unitAreaJctCap", &card::unitAreaJctCap}, {"unitAreaTempJctCap", &card::unitAreaTempJctCap},
    {"unitLengthSidewallJctCap", &card::unitLengthSidewallJctCap},
    {"unitLengthSidewallTempJctCap", &card::unitLengthSidewallTempJctCap},
    {"unitLengthGateSidewallJctCap", &card::unitLengthGateSidewallJctCap},
    {"unitLengthGateSidewallTempJctCap", &card::unitLengthGateSidewallTempJctCap},
    {"Temp", &card::Temp}, {"factor1", &card::factor1}, {"vtm", &card::vtm},
    {"T_0", &bsim3v34::T_0}, {"T1", &bsim3v34::T1},
    {"T2", &bsim3v34::T2}, {"T3", &bsim3v34::T3}, {"T4", &bsim3v34::T4},
    {"T5", &bsim3v34::T5}, {"PhiB", &card::PhiB}, {"PhiBSW", &card::PhiBSW},
    {"PhiBSWG", &card::PhiBSWG}, {"tmp", &bsim3v34::tmp},
    {"tmp1", &bsim3v34::tmp1}, {"tmp2", &bsim3v34::tmp2},
    {"tmp3", &bsim3v34::tmp3}, {"leff", &card::leff}, {"weff", &card::weff},
    {"leffCV", &card::leffCV}, {"weffCV", &card::weffCV}, {"cdsc", &card::cdsc},
    {"cdscb", &card::cdscb}, {"cdscd", &card::cdscd}, {"cit", &card::cit},
    {"nfactor", &card::nfactor}, {"xj", &card::xj}, {"a0", &card::a0}, {"ags", &card::ags},
    {"a1", &card::a1}, {"a2", &card::a2}, {"keta", &card::keta}, {"vfb", &card::vfb},
    {"k1", &card::k1}, {"kt1", &card::kt1}, {"kt1l", &card::kt1l}, {"kt2", &card::kt2},
    {"k3", &card::k3}, {"k3b", &card::k3b}, {"w0", &card::w0}, {"nlx", &card::nlx},
    {"dvt0", &card::dvt0}, {"dvt1", &card::dvt1}, {"dvt2", &card::dvt2}, {"dvt0w", &card::dvt0w},
    {"dvt1w", &card::dvt1w}, {"dvt2w", &card::dvt2w}, {"ua", &card::ua}, {"ub", &card::ub},
    {"voff", &card::voff}, {"delta", &card::delta}, {"prwg", &card::prwg}, {"prwb", &card::prwb},
    {"eta0", &card::eta0}, {"etab", &card::etab}, {"pclm", &card::pclm}, {"pscbe1", &card::pscbe1},
    {"pscbe2", &card::pscbe2}, {"pvag", &card::pvag}, {"dwg", &card::dwg}, {"dwb", &card::dwb},
    {"b0", &card::b0}, {"b1", &card::b1}, {"alpha0", &card::alpha0}, {"alpha1", &card::alpha1},
    {"beta0", &card::beta0}, {"cgsl", &card::cgsl}, {"cgdl", &card::cgdl},
    {"ckappa", &card::ckappa}, {"vfbcv", &card::vfbcv}, {"acde", &card::acde},
    {"moin", &card::moin}, {"noff_param", &card::noff_param}, {"voffcv_param", &card::voffcv_param},
    {"abulkCVfactor", &card::abulkCVfactor}, {"u0temp", &card::u0temp},
    {"vsattemp", &card::vsattemp}, {"rds0", &card::rds0}, {"phi", &card::phi},
    {"sqrtPhi", &card::sqrtPhi}, {"phis3", &card::phis3}, {"Xdep0", &card::Xdep0},
    {"litl", &card::litl}, {"vbi", &card::vbi}, {"cdep0", &card::cdep0}, {"ldeb", &card::ldeb},
    {"vbsc", &card::vbsc}, {"k1ox", &card::k1ox}, {"k2ox", &card::k2ox},
    {"theta0vb0", &card::theta0vb0}, {"thetaRout", &card::thetaRout}, {"vfbzb", &card::vfbzb},
    {"sourceArea", &card::sourceArea}, {"drainArea", &card::drainArea},
    {"sourcePerimeter", &card::sourcePerimeter}, {"drainPerimeter", &card::drainPerimeter},
    {"SourceSatCurrent", &card::SourceSatCurrent}, {"DrainSatCurrent", &card::DrainSatCurrent},
    {"sourceConductance", &card::sourceConductance}, {"drainConductance", &card::drainConductance},
    {"Nvtm", &card::Nvtm}, {"vjsm", &card::vjsm}, {"vjdm", &card::vjdm},
    {"IsEvjsm", &card::IsEvjsm}, {"IsEvjdm", &card::IsEvjdm}, {"cgso_param", &card::cgso_param},
    {"cgdo_param", &card::cgdo_param}, {"cgbo_param", &card::cgbo_param},
};

namespace {

// Has to stay above pRequired: that list is made by copying this one during static initialisation,
// which runs from top to bottom within a source file. The definition records keep pointers into
// these arrays, so the arrays must live as long as the records do.
std::array nRequired = requiredProperties(bsim3v34::parameters);
std::array optional = temperatureProperty();

// The p-channel record: the n-channel one with the threshold defaults of a p-channel device.
std::array<property_t, bsim3v34::parameterCount + 1> pChannelProperties() {
  // A copy by value, so the changes below leave the n-channel list as it is.
  std::array<property_t, bsim3v34::parameterCount + 1> list = nRequired;
  // Both spellings of the threshold get the new default, so a p-channel instance that names
  // neither starts from -0.7 instead of 0.7. The shared parameters table still says 0.7; the
  // difference lives in this list alone. The list has one entry more than there are parameters,
  // and the test of q.key keeps strcmp from being handed a null key.
  for (property_t& q : list)
    if (q.key && (!std::strcmp(q.key, "VTHO") || !std::strcmp(q.key, "VTH0")))
      q.defaultNumber = -0.7;
  return list;
}
std::array pRequired = pChannelProperties();

// Each of the two device types gets its own static shape, built when the first instance of that
// type is constructed and kept until the program ends, so instances can refer to it without owning
// it. The two differ in the type name alone: terminals, internal nodes, probes, charges, noise
// sources and limited voltages all come from the common class.
template <class M> const modelframe::shape& shapeOf() {
  static const modelframe::shape s(
      M::cirdef.type, bsim3v34::terminals, bsim3v34::internals.data(),
      (int)bsim3v34::internals.size(), bsim3v34::probes.data(), (int)bsim3v34::probes.size(),
      bsim3v34::charges.data(), (int)bsim3v34::charges.size(), bsim3v34::noise.data(),
      (int)bsim3v34::noise.size(), bsim3v34::limited.data(), (int)bsim3v34::limited.size());
  return s;
}

} // namespace

// The two records differ in the type name and the list of required properties; the optional list
// is shared.
define_t bsim3v34nMOS::cirdef = {"bsim3v34nMOS", bsim3v34::terminals, 0, 0, 1, nRequired.data(),
                                 optional.data()};
define_t bsim3v34pMOS::cirdef = {"bsim3v34pMOS", bsim3v34::terminals, 0, 0, 1, pRequired.data(),
                                 optional.data()};

// The two public types add just a shape and a sign to the common class: +1 for the n-channel
// device and -1 for the p-channel one.
bsim3v34nMOS::bsim3v34nMOS() : bsim3v34(shapeOf<bsim3v34nMOS>(), +1) {}
bsim3v34pMOS::bsim3v34pMOS() : bsim3v34(shapeOf<bsim3v34pMOS>(), -1) {}

// In channel(channel) the outer name is the member and the inner one the argument.
bsim3v34::bsim3v34(const shape& s, double channel) : declaredModel(s), channel(channel) {}

bsim3v34::~bsim3v34() = default;

// Every parameter is written (an absent one 0) and initialStep clears the derived values, so the
// card's earlier bytes need no clearing.
void bsim3v34::loadVariables() {
  settleOperatingPoints();  // a deferred report reads the card that this set-up replaces
  // When takesMemo() returns true nothing is read and unbinned keeps its value. The deferred
  // report has been settled before this test, so that step happens on both ways out.
  if (takesMemo()) return;
  // the slots of the instances' names (object::slotsOf)
  static thread_local slotPlan plan;
  // the block holds the last instance's reading, which the next one of its model builds on; it
  // watches the binning coefficients, side by side from LCDSC to PVOFFCV, for the values that
  // bin nothing: +0, and -99 (not given) for the fifteen that count as 0 then
  static thread_local blockReading last = [] {
    blockReading r;
    parameterSet unset;
    using p = parameterSet;
    // These are the five coefficients GAMMA1, GAMMA2, VBX, K1 and K2 in each of the L, W and P
    // groups, the same fifteen whose default in the parameter table is -99. The two lists have to
    // agree: if a coefficient's default became -99 in the table and not here, a device given no
    // coefficients at all would no longer match the run and would not count as unbinned.
    for (double p::*m : {&p::LGAMMA1, &p::WGAMMA1, &p::PGAMMA1, &p::LGAMMA2, &p::WGAMMA2,
                         &p::PGAMMA2, &p::LVBX, &p::WVBX, &p::PVBX, &p::LK1, &p::WK1, &p::PK1,
                         &p::LK2, &p::WK2, &p::PK2})
      unset.*m = -99;
    // Row 0 is L, so the difference below counts the doubles between L and LCDSC. Counting in
    // whole doubles is valid because parameterSet holds nothing else, which the assertion on its
    // size checks.
    const double* first = &(unset.*std::begin(parameters)->real);
    r.runFrom = (int)(&unset.LCDSC - first);
    // The end pointer lies one past PVOFFCV, so that last coefficient is part of the run. The
    // values are copied, since unset is gone once this initialiser returns.
    r.runValues.assign(&unset.LCDSC, &unset.PVOFFCV + 1);
    return r;
  }();
  // The plan and the last reading persist between calls, one of each per thread, so this call
  // starts from what the previous instance on the same thread left behind and leaves its own
  // result for the next one.
  loadInto(parameters, plan, setUpParameters(), &last);
  // Kept in the device at once, because last will describe another instance after the next load on
  // this thread.
  unbinned = last.runMatches;
}

// One block per thread serves all instances in turn: loadVariables fills it, and the next load on
// the same thread overwrites it. A value that has to outlast the set-up must be copied out, as
// ownCard does for the parameters it takes over. Code that holds on to this reference would later
// read the parameters of some other device.
bsim3v34::parameterSet& bsim3v34::setUpParameters() {
  static thread_local parameterSet block;
  return block;
}

namespace {

// The slots of the report's fields, those of the card and the scratch ones apart.
struct reportOrder {
  // Built on the first call and constant from then on, so all devices of both channel types use
  // the same order.
  static const reportOrder& get() {
    static const reportOrder order;
    return order;
  }
  // Each pair is a slot of the report and the member that fills it, so the first entry is slot 0
  // with TYPE.
  std::vector<std::pair<int, double bsim3v34::card::*>> onCard;
  // The position in this list, unlike the slot, is the index into reportScratch: entry 0 is slot
  // 20 (T_0) and entry 6 is slot 29 (tmp).
  std::vector<std::pair<int, double bsim3v34::*>> scratch;
  reportOrder() {
    for (int i = 0; i < bsim3v34::fieldCount; i++) {
      const bsim3v34::field& f = bsim3v34::fields[i];
      // A null value marks a scratch row. The fields are walked in table order, so both lists come
      // out sorted by slot.
      if (f.value)
        onCard.emplace_back(i, f.value);
      else
        scratch.emplace_back(i, f.scratch);
    }
  }
};

} // namespace

// The report keeps what the card does not hold, the scratch fields; the table waits for its first
// reader.
void bsim3v34::saveOperatingPoints() {
  // calcDC raises the flag, so saving again without an evaluation in between returns here and
  // leaves the earlier copy alone.
  if (!reportStale) return;
  reportStale = false;
  const reportOrder& order = reportOrder::get();
  // The loop below writes one element per scratch field with no check of its own. A scratch row
  // added to fields without raising reportScratchCount would run past the end of reportScratch;
  // this stops it first.
  TEVO_PRECONDITION(order.scratch.size() == reportScratchCount);
  std::size_t k = 0;
  // These members are working variables that a later evaluation may overwrite, so they are copied
  // now. The card's fields are not copied: publishOperatingPoints reads them from the card when
  // the report is wanted, which is why loadVariables settles a pending report before the card
  // changes.
  for (const auto& f : order.scratch) reportScratch[k++] = this->*f.second;
  deferOperatingPoints();
}

// The first publication adds the 124 entries by name in field order; later ones write the
// values into their slots while the table holds the same set of names as then (something else
// added to it makes the report find its entries anew).
void bsim3v34::publishOperatingPoints() {
  const reportOrder& order = reportOrder::get();
  valuetable& table = getOperatingPoints();
  const card& c = values();
  // A reportedNames of 0 means that no slot order is known, either because nothing has been
  // published yet or because the last check found a field away from its index. Otherwise the
  // serial must equal the one remembered, since the fast path writes by index and checks no name.
  if (reportedNames != 0 && table.namesSerial() == reportedNames) {
    // the card's fields, then the scratch ones: two loops without a branch on the kind
    double* slot = table.slotValues();
    for (const auto& f : order.onCard) slot[f.first] = c.*f.second;
    std::size_t k = 0;
    // The copies are taken in the order saveOperatingPoints stored them, as both loops walk
    // order.scratch.
    for (const auto& f : order.scratch) slot[f.first] = reportScratch[k++];
    return;
  }
  // Names added to an empty table take the slots in the order they came: only a table that
  // held others before needs its slots looked up.
  const bool fresh = table.size() == 0;
  std::size_t k = 0;
  // The conditional evaluates just the chosen operand, so k advances on scratch fields alone and
  // follows the order used when saving: field 20 takes reportScratch[0], field 25 takes
  // reportScratch[5], and field 29, after three fields of the card, takes reportScratch[6].
  for (const field& f : fields)
    setOperatingPoint(f.name, f.value ? c.*f.value : reportScratch[k++]);
  // Taken after the loop, so that the names just added are part of the remembered serial.
  reportedNames = table.namesSerial();
  // The size test also covers repeated names: two fields sharing a name would leave fewer than 124
  // entries, and the order would then be checked below.
  if (fresh && table.size() == (std::size_t)fieldCount) return;
  // A single field away from its index resets reportedNames to 0, which ends the loop and sends
  // the next publication through the names again. For instance, if a table already held one other
  // name and TYPE therefore got slot 1, the first comparison would fail, and the values would go
  // on being set by name: slower, but each in its own entry.
  for (int i = 0; i < fieldCount && reportedNames != 0; i++)
    if (table.slot(fields[i].name) != i) reportedNames = 0;
}

// The evaluation itself is the base class's; this adds the mark that makes the next
// saveOperatingPoints take new copies. Nothing is copied or published here, so evaluations whose
// results nobody saves pay for no report.
void bsim3v34::calcDC() {
  modelframe::calcDC();
  reportStale = true;
}

// ---- the cards ------------------------------------------------------------------------------

// The card of no instance yet: every value 0.
const bsim3v34::card bsim3v34::blank{};

// Equal bytes are equal values only without padding, which the members' sizes rule out.
static_assert(sizeof(bsim3v34::parameterSet) == bsim3v34::parameterCount * sizeof(double),
              "the parameters are doubles alone");
// With 8-byte doubles and 4-byte ints this is 16 + 16 + 3 * 40 = 152 bytes: the four ints fill the
// space of two doubles exactly. A fifth int would force padding before or after the parts and fail
// the assertion.
static_assert(sizeof(bsim3v34::junctionPart) == 5 * sizeof(double) &&
                  sizeof(bsim3v34::junctionCaps) ==
                      2 * sizeof(double) + 4 * sizeof(int) + 3 * sizeof(bsim3v34::junctionPart),
              "a junction's capacitances have no padding");
// The eleven doubles are the eleven assignments in ownCard. A parameter added to evaluatedSet
// fails here first, a reminder to copy it there too; without that copy it would stay 0 in the
// card.
static_assert(sizeof(bsim3v34::evaluatedSet) == 11 * sizeof(double),
              "the evaluated parameters are doubles alone");
// ownCard relies on this layout as well, as it clears the whole card as one array of doubles.
static_assert(sizeof(bsim3v34::card) ==
                  sizeof(bsim3v34::evaluatedSet) + sizeof(bsim3v34::derivedSet),
              "the card has no padding between its parts");

void bsim3v34::shareCard() { held.shareFor(*this); }

// Begins a new card for this device: all of it is zeroed, then the parameters that the evaluation
// reads as given are copied from p. The derived values are still 0 on return and are left for the
// caller to fill in through the returned reference.
bsim3v34::card& bsim3v34::ownCard(const parameterSet& p) {
  // The storage may still hold the values of an earlier set-up, hence the clearing before anything
  // is written.
  card& c = held.overwrite();
  // every value 0, as a fresh card (one pass, without a blank copy to take it from)
  clearValues(reinterpret_cast<double*>(&c), (int)(sizeof c / sizeof(double)));
  // Viewing the card as its evaluatedSet part limits the assignments below to the members of that
  // part.
  evaluatedSet& e = c;
  // Copied by value because p may be the thread's shared block, which the next instance's load
  // overwrites. These lines must follow the clearing, which would otherwise wipe them out.
  e.NQSMOD = p.NQSMOD, e.GMIN = p.GMIN, e.VERSION = p.VERSION, e.MOBMOD = p.MOBMOD;
  e.CAPMOD = p.CAPMOD, e.NOIMOD = p.NOIMOD, e.XPART = p.XPART, e.IJTH = p.IJTH;
  e.KF = p.KF, e.AF = p.AF, e.EF = p.EF;
  return c;
}

} // namespace tevo
