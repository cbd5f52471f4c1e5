// The BSIM3v3.4 records, parameter table, loading and report (conventions in bsim3v34.h); the
// initial step is in bsim3v34_setup.cpp, the evaluation in bsim3v34_eval.cpp.
#include "models/bsim3/bsim3v34.h"

#include <cstring>
#include <utility>
#include <vector>

namespace tevo {

namespace {

using card = bsim3v34::card;

constexpr parameter<card> p(const char* name, double card::*member, double value) {
  return realParameter(name, member, value, unbounded, "");
}

} // namespace

const parameter<bsim3v34::card> bsim3v34::parameters[parameterCount] = {
    // the base parameters
    p("L", &card::L, 3.5e-06), p("W", &card::W, 5e-06), p("PS", &card::PS, 8e-06),
    p("PD", &card::PD, 8e-06), p("AS", &card::AS, 1.2e-11), p("AD", &card::AD, 1.2e-11),
    p("NRS", &card::NRS, 10), p("NRD", &card::NRD, 10), p("NQSMOD", &card::NQSMOD, 0),
    p("GMIN", &card::GMIN, 1e-12), p("VERSION", &card::VERSION, 3.24),
    p("PARAMCHK", &card::PARAMCHK, 0), p("MOBMOD", &card::MOBMOD, 1), p("CAPMOD", &card::CAPMOD, 3),
    p("NOIMOD", &card::NOIMOD, 4), p("BINUNIT", &card::BINUNIT, 1), p("TOX", &card::TOX, 1.5e-08),
    p("TOXM", &card::TOXM, 1.5e-08), p("CDSC", &card::CDSC, 0.00024), p("CDSCB", &card::CDSCB, 0),
    p("CDSCD", &card::CDSCD, 0), p("CIT", &card::CIT, 0), p("NFACTOR", &card::NFACTOR, 1),
    p("XJ", &card::XJ, 1.5e-07), p("VSAT", &card::VSAT, 80000), p("AT", &card::AT, 33000),
    p("A0", &card::A0, 1), p("AGS", &card::AGS, 0), p("A1", &card::A1, 0), p("A2", &card::A2, 1),
    p("KETA", &card::KETA, -0.047), p("NSUB", &card::NSUB, -99), p("NCH", &card::NCH, -99),
    p("NGATE", &card::NGATE, 0), p("GAMMA1", &card::GAMMA1, -99), p("GAMMA2", &card::GAMMA2, -99),
    p("VBX", &card::VBX, -99), p("VBM", &card::VBM, -3), p("XT", &card::XT, -99),
    p("K1", &card::K1, -99), p("KT1", &card::KT1, -0.11), p("KT1L", &card::KT1L, 0),
    p("KT2", &card::KT2, 0.022), p("K2", &card::K2, -99), p("K3", &card::K3, 80),
    p("K3B", &card::K3B, 0), p("W0", &card::W0, 2.5e-06), p("NLX", &card::NLX, 1.74e-07),
    p("DVT0", &card::DVT0, 2.2), p("DVT1", &card::DVT1, 0.53), p("DVT2", &card::DVT2, -0.032),
    p("DVT0W", &card::DVT0W, 0), p("DVT1W", &card::DVT1W, 5.3e+06),
    p("DVT2W", &card::DVT2W, -0.032), p("DROUT", &card::DROUT, 0.56), p("DSUB", &card::DSUB, 0.56),
    p("VTHO", &card::VTHO, 0.7), p("VTH0", &card::VTH0, 0.7), p("UA", &card::UA, 2.25e-09),
    p("UA1", &card::UA1, 4.31e-09), p("UB", &card::UB, 5.87e-19), p("UB1", &card::UB1, -7.61e-18),
    p("UC", &card::UC, -99), p("UC1", &card::UC1, -99), p("U0", &card::U0, -99),
    p("UTE", &card::UTE, -1.5), p("VOFF", &card::VOFF, -0.08), p("TNOM", &card::TNOM, 26.85),
    p("CGSO", &card::CGSO, -99), p("CGDO", &card::CGDO, -99), p("CGBO", &card::CGBO, -99),
    p("XPART", &card::XPART, 0.4), p("ELM", &card::ELM, 5), p("DELTA", &card::DELTA, 0.01),
    p("RSH", &card::RSH, 0), p("RDSW", &card::RDSW, 0), p("PRWG", &card::PRWG, 0),
    p("PRWB", &card::PRWB, 0), p("PRT", &card::PRT, 0), p("ETA0", &card::ETA0, 0.08),
    p("ETAB", &card::ETAB, -0.07), p("PCLM", &card::PCLM, 1.3), p("PDIBLC1", &card::PDIBLC1, 0.39),
    p("PDIBLC2", &card::PDIBLC2, 0.0086), p("PDIBLCB", &card::PDIBLCB, 0),
    p("PSCBE1", &card::PSCBE1, 4.24e+08), p("PSCBE2", &card::PSCBE2, 1e-05),
    p("PVAG", &card::PVAG, 0), p("JS", &card::JS, 0.0001), p("JSW", &card::JSW, 0),
    p("PB", &card::PB, 1), p("NJ", &card::NJ, 1), p("XTI", &card::XTI, 3), p("MJ", &card::MJ, 0.5),
    p("PBSW", &card::PBSW, 1), p("MJSW", &card::MJSW, 0.33), p("PBSWG", &card::PBSWG, 1),
    p("MJSWG", &card::MJSWG, 0.33), p("CJ", &card::CJ, 0.0005), p("VFBCV", &card::VFBCV, -1),
    p("VFB", &card::VFB, -99), p("CJSW", &card::CJSW, 5e-10), p("CJSWG", &card::CJSWG, 5e-10),
    p("TPB", &card::TPB, 0), p("TCJ", &card::TCJ, 0), p("TPBSW", &card::TPBSW, 0),
    p("TCJSW", &card::TCJSW, 0), p("TPBSWG", &card::TPBSWG, 0), p("TCJSWG", &card::TCJSWG, 0),
    p("ACDE", &card::ACDE, 1), p("MOIN", &card::MOIN, 15), p("NOFF", &card::NOFF, 1),
    p("VOFFCV", &card::VOFFCV, 0), p("LINT", &card::LINT, 0), p("LL", &card::LL, 0),
    p("LLC", &card::LLC, 0), p("LLN", &card::LLN, 1), p("LW", &card::LW, 0),
    p("LWC", &card::LWC, 0), p("LWN", &card::LWN, 1), p("LWL", &card::LWL, 0),
    p("LWLC", &card::LWLC, 0), p("LMIN", &card::LMIN, 0), p("LMAX", &card::LMAX, 1),
    p("WR", &card::WR, 1), p("WINT", &card::WINT, 0), p("DWG", &card::DWG, 0),
    p("DWB", &card::DWB, 0), p("WL", &card::WL, 0), p("WLC", &card::WLC, 0),
    p("WLN", &card::WLN, 1), p("WW", &card::WW, 0), p("WWC", &card::WWC, 0),
    p("WWN", &card::WWN, 1), p("WWL", &card::WWL, 0), p("WWLC", &card::WWLC, 0),
    p("WMIN", &card::WMIN, 0), p("WMAX", &card::WMAX, 1), p("B0", &card::B0, 0),
    p("B1", &card::B1, 0), p("CGSL", &card::CGSL, 0), p("CGDL", &card::CGDL, 0),
    p("CKAPPA", &card::CKAPPA, 0.6), p("CF", &card::CF, -99), p("CLC", &card::CLC, 1e-07),
    p("CLE", &card::CLE, 0.6), p("DWC", &card::DWC, 0), p("DLC", &card::DLC, -99),
    p("ALPHA0", &card::ALPHA0, 0), p("ALPHA1", &card::ALPHA1, 0), p("BETA0", &card::BETA0, 30),
    p("IJTH", &card::IJTH, 0.1),
    // coefficients of 1 / leff
    p("LCDSC", &card::LCDSC, 0), p("LCDSCB", &card::LCDSCB, 0), p("LCDSCD", &card::LCDSCD, 0),
    p("LCIT", &card::LCIT, 0), p("LNFACTOR", &card::LNFACTOR, 0), p("LXJ", &card::LXJ, 0),
    p("LVSAT", &card::LVSAT, 0), p("LAT", &card::LAT, 0), p("LA0", &card::LA0, 0),
    p("LAGS", &card::LAGS, 0), p("LA1", &card::LA1, 0), p("LA2", &card::LA2, 0),
    p("LKETA", &card::LKETA, 0), p("LNSUB", &card::LNSUB, 0), p("LNCH", &card::LNCH, 0),
    p("LNGATE", &card::LNGATE, 0), p("LGAMMA1", &card::LGAMMA1, -99),
    p("LGAMMA2", &card::LGAMMA2, -99), p("LVBX", &card::LVBX, -99), p("LVBM", &card::LVBM, 0),
    p("LXT", &card::LXT, 0), p("LK1", &card::LK1, -99), p("LKT1", &card::LKT1, 0),
    p("LKT1L", &card::LKT1L, 0), p("LKT2", &card::LKT2, 0), p("LK2", &card::LK2, -99),
    p("LK3", &card::LK3, 0), p("LK3B", &card::LK3B, 0), p("LW0", &card::LW0, 0),
    p("LNLX", &card::LNLX, 0), p("LDVT0", &card::LDVT0, 0), p("LDVT1", &card::LDVT1, 0),
    p("LDVT2", &card::LDVT2, 0), p("LDVT0W", &card::LDVT0W, 0), p("LDVT1W", &card::LDVT1W, 0),
    p("LDVT2W", &card::LDVT2W, 0), p("LDROUT", &card::LDROUT, 0), p("LDSUB", &card::LDSUB, 0),
    p("LVTH0", &card::LVTH0, 0), p("LVTHO", &card::LVTHO, 0), p("LUA", &card::LUA, 0),
    p("LUA1", &card::LUA1, 0), p("LUB", &card::LUB, 0), p("LUB1", &card::LUB1, 0),
    p("LUC", &card::LUC, 0), p("LUC1", &card::LUC1, 0), p("LU0", &card::LU0, 0),
    p("LUTE", &card::LUTE, 0), p("LVOFF", &card::LVOFF, 0), p("LELM", &card::LELM, 0),
    p("LDELTA", &card::LDELTA, 0), p("LRDSW", &card::LRDSW, 0), p("LPRWG", &card::LPRWG, 0),
    p("LPRWB", &card::LPRWB, 0), p("LPRT", &card::LPRT, 0), p("LETA0", &card::LETA0, 0),
    p("LETAB", &card::LETAB, 0), p("LPCLM", &card::LPCLM, 0), p("LPDIBLC1", &card::LPDIBLC1, 0),
    p("LPDIBLC2", &card::LPDIBLC2, 0), p("LPDIBLCB", &card::LPDIBLCB, 0),
    p("LPSCBE1", &card::LPSCBE1, 0), p("LPSCBE2", &card::LPSCBE2, 0), p("LPVAG", &card::LPVAG, 0),
    p("LWR", &card::LWR, 0), p("LDWG", &card::LDWG, 0), p("LDWB", &card::LDWB, 0),
    p("LB0", &card::LB0, 0), p("LB1", &card::LB1, 0), p("LCGSL", &card::LCGSL, 0),
    p("LCGDL", &card::LCGDL, 0), p("LCKAPPA", &card::LCKAPPA, 0), p("LCF", &card::LCF, 0),
    p("LCLC", &card::LCLC, 0), p("LCLE", &card::LCLE, 0), p("LALPHA0", &card::LALPHA0, 0),
    p("LALPHA1", &card::LALPHA1, 0), p("LBETA0", &card::LBETA0, 0), p("LVFBCV", &card::LVFBCV, 0),
    p("LVFB", &card::LVFB, 0), p("LACDE", &card::LACDE, 0), p("LMOIN", &card::LMOIN, 0),
    p("LNOFF", &card::LNOFF, 0), p("LVOFFCV", &card::LVOFFCV, 0),
    // coefficients of 1 / weff
    p("WCDSC", &card::WCDSC, 0), p("WCDSCB", &card::WCDSCB, 0), p("WCDSCD", &card::WCDSCD, 0),
    p("WCIT", &card::WCIT, 0), p("WNFACTOR", &card::WNFACTOR, 0), p("WXJ", &card::WXJ, 0),
    p("WVSAT", &card::WVSAT, 0), p("WAT", &card::WAT, 0), p("WA0", &card::WA0, 0),
    p("WAGS", &card::WAGS, 0), p("WA1", &card::WA1, 0), p("WA2", &card::WA2, 0),
    p("WKETA", &card::WKETA, 0), p("WNSUB", &card::WNSUB, 0), p("WNCH", &card::WNCH, 0),
    p("WNGATE", &card::WNGATE, 0), p("WGAMMA1", &card::WGAMMA1, -99),
    p("WGAMMA2", &card::WGAMMA2, -99), p("WVBX", &card::WVBX, -99), p("WVBM", &card::WVBM, 0),
    p("WXT", &card::WXT, 0), p("WK1", &card::WK1, -99), p("WKT1", &card::WKT1, 0),
    p("WKT1L", &card::WKT1L, 0), p("WKT2", &card::WKT2, 0), p("WK2", &card::WK2, -99),
    p("WK3", &card::WK3, 0), p("WK3B", &card::WK3B, 0), p("WW0", &card::WW0, 0),
    p("WNLX", &card::WNLX, 0), p("WDVT0", &card::WDVT0, 0), p("WDVT1", &card::WDVT1, 0),
    p("WDVT2", &card::WDVT2, 0), p("WDVT0W", &card::WDVT0W, 0), p("WDVT1W", &card::WDVT1W, 0),
    p("WDVT2W", &card::WDVT2W, 0), p("WDROUT", &card::WDROUT, 0), p("WDSUB", &card::WDSUB, 0),
    p("WVTH0", &card::WVTH0, 0), p("WVTHO", &card::WVTHO, 0), p("WUA", &card::WUA, 0),
    p("WUA1", &card::WUA1, 0), p("WUB", &card::WUB, 0), p("WUB1", &card::WUB1, 0),
    p("WUC", &card::WUC, 0), p("WUC1", &card::WUC1, 0), p("WU0", &card::WU0, 0),
    p("WUTE", &card::WUTE, 0), p("WVOFF", &card::WVOFF, 0), p("WELM", &card::WELM, 0),
    p("WDELTA", &card::WDELTA, 0), p("WRDSW", &card::WRDSW, 0), p("WPRWG", &card::WPRWG, 0),
    p("WPRWB", &card::WPRWB, 0), p("WPRT", &card::WPRT, 0), p("WETA0", &card::WETA0, 0),
    p("WETAB", &card::WETAB, 0), p("WPCLM", &card::WPCLM, 0), p("WPDIBLC1", &card::WPDIBLC1, 0),
    p("WPDIBLC2", &card::WPDIBLC2, 0), p("WPDIBLCB", &card::WPDIBLCB, 0),
    p("WPSCBE1", &card::WPSCBE1, 0), p("WPSCBE2", &card::WPSCBE2, 0), p("WPVAG", &card::WPVAG, 0),
    p("WWR", &card::WWR, 0), p("WDWG", &card::WDWG, 0), p("WDWB", &card::WDWB, 0),
    p("WB0", &card::WB0, 0), p("WB1", &card::WB1, 0), p("WCGSL", &card::WCGSL, 0),
    p("WCGDL", &card::WCGDL, 0), p("WCKAPPA", &card::WCKAPPA, 0), p("WCF", &card::WCF, 0),
    p("WCLC", &card::WCLC, 0), p("WCLE", &card::WCLE, 0), p("WALPHA0", &card::WALPHA0, 0),
    p("WALPHA1", &card::WALPHA1, 0), p("WBETA0", &card::WBETA0, 0), p("WVFBCV", &card::WVFBCV, 0),
    p("WVFB", &card::WVFB, 0), p("WACDE", &card::WACDE, 0), p("WMOIN", &card::WMOIN, 0),
    p("WNOFF", &card::WNOFF, 0), p("WVOFFCV", &card::WVOFFCV, 0),
    // coefficients of 1 / (leff weff)
    p("PCDSC", &card::PCDSC, 0), p("PCDSCB", &card::PCDSCB, 0), p("PCDSCD", &card::PCDSCD, 0),
    p("PCIT", &card::PCIT, 0), p("PNFACTOR", &card::PNFACTOR, 0), p("PXJ", &card::PXJ, 0),
    p("PVSAT", &card::PVSAT, 0), p("PAT", &card::PAT, 0), p("PA0", &card::PA0, 0),
    p("PAGS", &card::PAGS, 0), p("PA1", &card::PA1, 0), p("PA2", &card::PA2, 0),
    p("PKETA", &card::PKETA, 0), p("PNSUB", &card::PNSUB, 0), p("PNCH", &card::PNCH, 0),
    p("PNGATE", &card::PNGATE, 0), p("PGAMMA1", &card::PGAMMA1, -99),
    p("PGAMMA2", &card::PGAMMA2, -99), p("PVBX", &card::PVBX, -99), p("PVBM", &card::PVBM, 0),
    p("PXT", &card::PXT, 0), p("PK1", &card::PK1, -99), p("PKT1", &card::PKT1, 0),
    p("PKT1L", &card::PKT1L, 0), p("PKT2", &card::PKT2, 0), p("PK2", &card::PK2, -99),
    p("PK3", &card::PK3, 0), p("PK3B", &card::PK3B, 0), p("PW0", &card::PW0, 0),
    p("PNLX", &card::PNLX, 0), p("PDVT0", &card::PDVT0, 0), p("PDVT1", &card::PDVT1, 0),
    p("PDVT2", &card::PDVT2, 0), p("PDVT0W", &card::PDVT0W, 0), p("PDVT1W", &card::PDVT1W, 0),
    p("PDVT2W", &card::PDVT2W, 0), p("PDROUT", &card::PDROUT, 0), p("PDSUB", &card::PDSUB, 0),
    p("PVTH0", &card::PVTH0, 0), p("PVTHO", &card::PVTHO, 0), p("PUA", &card::PUA, 0),
    p("PUA1", &card::PUA1, 0), p("PUB", &card::PUB, 0), p("PUB1", &card::PUB1, 0),
    p("PUC", &card::PUC, 0), p("PUC1", &card::PUC1, 0), p("PU0", &card::PU0, 0),
    p("PUTE", &card::PUTE, 0), p("PVOFF", &card::PVOFF, 0), p("PELM", &card::PELM, 0),
    p("PDELTA", &card::PDELTA, 0), p("PRDSW", &card::PRDSW, 0), p("PPRWG", &card::PPRWG, 0),
    p("PPRWB", &card::PPRWB, 0), p("PPRT", &card::PPRT, 0), p("PETA0", &card::PETA0, 0),
    p("PETAB", &card::PETAB, 0), p("PPCLM", &card::PPCLM, 0), p("PPDIBLC1", &card::PPDIBLC1, 0),
    p("PPDIBLC2", &card::PPDIBLC2, 0), p("PPDIBLCB", &card::PPDIBLCB, 0),
    p("PPSCBE1", &card::PPSCBE1, 0), p("PPSCBE2", &card::PPSCBE2, 0), p("PPVAG", &card::PPVAG, 0),
    p("PWR", &card::PWR, 0), p("PDWG", &card::PDWG, 0), p("PDWB", &card::PDWB, 0),
    p("PB0", &card::PB0, 0), p("PB1", &card::PB1, 0), p("PCGSL", &card::PCGSL, 0),
    p("PCGDL", &card::PCGDL, 0), p("PCKAPPA", &card::PCKAPPA, 0), p("PCF", &card::PCF, 0),
    p("PCLC", &card::PCLC, 0), p("PCLE", &card::PCLE, 0), p("PALPHA0", &card::PALPHA0, 0),
    p("PALPHA1", &card::PALPHA1, 0), p("PBETA0", &card::PBETA0, 0), p("PVFBCV", &card::PVFBCV, 0),
    p("PVFB", &card::PVFB, 0), p("PACDE", &card::PACDE, 0), p("PMOIN", &card::PMOIN, 0),
    p("PNOFF", &card::PNOFF, 0), p("PVOFFCV", &card::PVOFFCV, 0),
    // noise
    p("KF", &card::KF, 0), p("AF", &card::AF, 1), p("EF", &card::EF, 1),
};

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

std::array nRequired = requiredProperties(bsim3v34::parameters);
std::array optional = temperatureProperty();

// The p-channel record: the n-channel one with the threshold defaults of a p-channel device.
std::array<property_t, bsim3v34::parameterCount + 1> pChannelProperties() {
  std::array<property_t, bsim3v34::parameterCount + 1> list = nRequired;
  for (property_t& q : list)
    if (q.key && (!std::strcmp(q.key, "VTHO") || !std::strcmp(q.key, "VTH0")))
      q.defaultNumber = -0.7;
  return list;
}
std::array pRequired = pChannelProperties();

template <class M> const modelframe::shape& shapeOf() {
  static const modelframe::shape s(
      M::cirdef.type, bsim3v34::terminals, bsim3v34::internals.data(),
      (int)bsim3v34::internals.size(), bsim3v34::probes.data(), (int)bsim3v34::probes.size(),
      bsim3v34::charges.data(), (int)bsim3v34::charges.size(), bsim3v34::noise.data(),
      (int)bsim3v34::noise.size(), bsim3v34::limited.data(), (int)bsim3v34::limited.size());
  return s;
}

} // namespace

define_t bsim3v34nMOS::cirdef = {"bsim3v34nMOS", bsim3v34::terminals, 0, 0, 1, nRequired.data(),
                                 optional.data()};
define_t bsim3v34pMOS::cirdef = {"bsim3v34pMOS", bsim3v34::terminals, 0, 0, 1, pRequired.data(),
                                 optional.data()};

bsim3v34nMOS::bsim3v34nMOS() : bsim3v34(shapeOf<bsim3v34nMOS>(), +1) {}
bsim3v34pMOS::bsim3v34pMOS() : bsim3v34(shapeOf<bsim3v34pMOS>(), -1) {}

bsim3v34::bsim3v34(const shape& s, double channel) : declaredModel(s), channel(channel) {}

bsim3v34::~bsim3v34() = default;

// Every parameter is written (an absent one 0) and initialStep clears the derived values, so the
// card's earlier bytes need no clearing.
void bsim3v34::loadVariables() {
  if (takesMemo()) return;
  // the slots of the instances' names (object::slotsOf)
  static thread_local slotPlan plan;
  loadInto(parameters, plan, held.overwrite());
}

namespace {

// The slots of the report's fields, those of the card and the scratch ones apart.
struct reportOrder {
  std::vector<std::pair<int, double bsim3v34::card::*>> onCard;
  std::vector<std::pair<int, double bsim3v34::*>> scratch;
  reportOrder() {
    for (int i = 0; i < bsim3v34::fieldCount; i++) {
      const bsim3v34::field& f = bsim3v34::fields[i];
      if (f.value)
        onCard.emplace_back(i, f.value);
      else
        scratch.emplace_back(i, f.scratch);
    }
  }
};

} // namespace

// The first call adds the 124 entries by name in field order; later calls write the values into
// their slots while the table holds the same set of names as then (something else added to it
// makes the report find its entries anew).
void bsim3v34::saveOperatingPoints() {
  if (!reportStale) return;
  reportStale = false;
  valuetable& table = getOperatingPoints();
  if (reportedNames != 0 && table.namesSerial() == reportedNames) {
    // the card's fields, then the scratch ones: two loops without a branch on the kind
    static const reportOrder order;
    const card& c = values();
    double* slot = table.slotValues();
    for (const auto& f : order.onCard) slot[f.first] = c.*f.second;
    for (const auto& f : order.scratch) slot[f.first] = this->*f.second;
    return;
  }
  for (const field& f : fields) setOperatingPoint(f.name, f.of(*this));
  reportedNames = table.namesSerial();
  for (int i = 0; i < fieldCount && reportedNames != 0; i++)
    if (table.slot(fields[i].name) != i) reportedNames = 0;
}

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
static_assert(sizeof(bsim3v34::junctionPart) == 5 * sizeof(double) &&
                  sizeof(bsim3v34::junctionCaps) ==
                      2 * sizeof(double) + 4 * sizeof(int) + 3 * sizeof(bsim3v34::junctionPart),
              "a junction's capacitances have no padding");
static_assert(sizeof(bsim3v34::card) ==
                  sizeof(bsim3v34::parameterSet) + sizeof(bsim3v34::derivedSet),
              "the card has no padding between its parts");

// What the initial step derives is a function of the parameters, the temperature and the
// channel type alone: these are hashed for the card (cardList::share).
void bsim3v34::shareCard() {
  const card& c = held->values;
  using list = cardList<card>;
  const std::size_t h = list::partHash(static_cast<const parameterSet&>(c));
  held.share(list::mixed(list::mixed(h, c.Temp), c.TYPE));
}

bsim3v34::card& bsim3v34::ownCard() {
  card& c = held.own();
  static_cast<derivedSet&>(c) = derivedSet();
  return c;
}

} // namespace tevo
