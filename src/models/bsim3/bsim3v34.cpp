// The BSIM3v3.4 records, parameter table, loading and report (conventions in bsim3v34.h); the
// initial step is in bsim3v34_setup.cpp, the evaluation in bsim3v34_eval.cpp.
#include "models/bsim3/bsim3v34.h"

#include <algorithm>
#include <cstring>

namespace tevo {

namespace {

constexpr parameter<bsim3v34> p(const char* name, double bsim3v34::*member, double value) {
  return realParameter(name, member, value, unbounded, "");
}

} // namespace

const parameter<bsim3v34> bsim3v34::parameters[parameterCount] = {
    // the base parameters
    p("L", &bsim3v34::L, 3.5e-06), p("W", &bsim3v34::W, 5e-06), p("PS", &bsim3v34::PS, 8e-06),
    p("PD", &bsim3v34::PD, 8e-06), p("AS", &bsim3v34::AS, 1.2e-11),
    p("AD", &bsim3v34::AD, 1.2e-11), p("NRS", &bsim3v34::NRS, 10), p("NRD", &bsim3v34::NRD, 10),
    p("NQSMOD", &bsim3v34::NQSMOD, 0), p("GMIN", &bsim3v34::GMIN, 1e-12),
    p("VERSION", &bsim3v34::VERSION, 3.24), p("PARAMCHK", &bsim3v34::PARAMCHK, 0),
    p("MOBMOD", &bsim3v34::MOBMOD, 1), p("CAPMOD", &bsim3v34::CAPMOD, 3),
    p("NOIMOD", &bsim3v34::NOIMOD, 4), p("BINUNIT", &bsim3v34::BINUNIT, 1),
    p("TOX", &bsim3v34::TOX, 1.5e-08), p("TOXM", &bsim3v34::TOXM, 1.5e-08),
    p("CDSC", &bsim3v34::CDSC, 0.00024), p("CDSCB", &bsim3v34::CDSCB, 0),
    p("CDSCD", &bsim3v34::CDSCD, 0), p("CIT", &bsim3v34::CIT, 0),
    p("NFACTOR", &bsim3v34::NFACTOR, 1), p("XJ", &bsim3v34::XJ, 1.5e-07),
    p("VSAT", &bsim3v34::VSAT, 80000), p("AT", &bsim3v34::AT, 33000), p("A0", &bsim3v34::A0, 1),
    p("AGS", &bsim3v34::AGS, 0), p("A1", &bsim3v34::A1, 0), p("A2", &bsim3v34::A2, 1),
    p("KETA", &bsim3v34::KETA, -0.047), p("NSUB", &bsim3v34::NSUB, -99),
    p("NCH", &bsim3v34::NCH, -99), p("NGATE", &bsim3v34::NGATE, 0),
    p("GAMMA1", &bsim3v34::GAMMA1, -99), p("GAMMA2", &bsim3v34::GAMMA2, -99),
    p("VBX", &bsim3v34::VBX, -99), p("VBM", &bsim3v34::VBM, -3), p("XT", &bsim3v34::XT, -99),
    p("K1", &bsim3v34::K1, -99), p("KT1", &bsim3v34::KT1, -0.11), p("KT1L", &bsim3v34::KT1L, 0),
    p("KT2", &bsim3v34::KT2, 0.022), p("K2", &bsim3v34::K2, -99), p("K3", &bsim3v34::K3, 80),
    p("K3B", &bsim3v34::K3B, 0), p("W0", &bsim3v34::W0, 2.5e-06),
    p("NLX", &bsim3v34::NLX, 1.74e-07), p("DVT0", &bsim3v34::DVT0, 2.2),
    p("DVT1", &bsim3v34::DVT1, 0.53), p("DVT2", &bsim3v34::DVT2, -0.032),
    p("DVT0W", &bsim3v34::DVT0W, 0), p("DVT1W", &bsim3v34::DVT1W, 5.3e+06),
    p("DVT2W", &bsim3v34::DVT2W, -0.032), p("DROUT", &bsim3v34::DROUT, 0.56),
    p("DSUB", &bsim3v34::DSUB, 0.56), p("VTHO", &bsim3v34::VTHO, 0.7),
    p("VTH0", &bsim3v34::VTH0, 0.7), p("UA", &bsim3v34::UA, 2.25e-09),
    p("UA1", &bsim3v34::UA1, 4.31e-09), p("UB", &bsim3v34::UB, 5.87e-19),
    p("UB1", &bsim3v34::UB1, -7.61e-18), p("UC", &bsim3v34::UC, -99),
    p("UC1", &bsim3v34::UC1, -99), p("U0", &bsim3v34::U0, -99), p("UTE", &bsim3v34::UTE, -1.5),
    p("VOFF", &bsim3v34::VOFF, -0.08), p("TNOM", &bsim3v34::TNOM, 26.85),
    p("CGSO", &bsim3v34::CGSO, -99), p("CGDO", &bsim3v34::CGDO, -99),
    p("CGBO", &bsim3v34::CGBO, -99), p("XPART", &bsim3v34::XPART, 0.4),
    p("ELM", &bsim3v34::ELM, 5), p("DELTA", &bsim3v34::DELTA, 0.01), p("RSH", &bsim3v34::RSH, 0),
    p("RDSW", &bsim3v34::RDSW, 0), p("PRWG", &bsim3v34::PRWG, 0), p("PRWB", &bsim3v34::PRWB, 0),
    p("PRT", &bsim3v34::PRT, 0), p("ETA0", &bsim3v34::ETA0, 0.08),
    p("ETAB", &bsim3v34::ETAB, -0.07), p("PCLM", &bsim3v34::PCLM, 1.3),
    p("PDIBLC1", &bsim3v34::PDIBLC1, 0.39), p("PDIBLC2", &bsim3v34::PDIBLC2, 0.0086),
    p("PDIBLCB", &bsim3v34::PDIBLCB, 0), p("PSCBE1", &bsim3v34::PSCBE1, 4.24e+08),
    p("PSCBE2", &bsim3v34::PSCBE2, 1e-05), p("PVAG", &bsim3v34::PVAG, 0),
    p("JS", &bsim3v34::JS, 0.0001), p("JSW", &bsim3v34::JSW, 0), p("PB", &bsim3v34::PB, 1),
    p("NJ", &bsim3v34::NJ, 1), p("XTI", &bsim3v34::XTI, 3), p("MJ", &bsim3v34::MJ, 0.5),
    p("PBSW", &bsim3v34::PBSW, 1), p("MJSW", &bsim3v34::MJSW, 0.33),
    p("PBSWG", &bsim3v34::PBSWG, 1), p("MJSWG", &bsim3v34::MJSWG, 0.33),
    p("CJ", &bsim3v34::CJ, 0.0005), p("VFBCV", &bsim3v34::VFBCV, -1),
    p("VFB", &bsim3v34::VFB, -99), p("CJSW", &bsim3v34::CJSW, 5e-10),
    p("CJSWG", &bsim3v34::CJSWG, 5e-10), p("TPB", &bsim3v34::TPB, 0), p("TCJ", &bsim3v34::TCJ, 0),
    p("TPBSW", &bsim3v34::TPBSW, 0), p("TCJSW", &bsim3v34::TCJSW, 0),
    p("TPBSWG", &bsim3v34::TPBSWG, 0), p("TCJSWG", &bsim3v34::TCJSWG, 0),
    p("ACDE", &bsim3v34::ACDE, 1), p("MOIN", &bsim3v34::MOIN, 15), p("NOFF", &bsim3v34::NOFF, 1),
    p("VOFFCV", &bsim3v34::VOFFCV, 0), p("LINT", &bsim3v34::LINT, 0), p("LL", &bsim3v34::LL, 0),
    p("LLC", &bsim3v34::LLC, 0), p("LLN", &bsim3v34::LLN, 1), p("LW", &bsim3v34::LW, 0),
    p("LWC", &bsim3v34::LWC, 0), p("LWN", &bsim3v34::LWN, 1), p("LWL", &bsim3v34::LWL, 0),
    p("LWLC", &bsim3v34::LWLC, 0), p("LMIN", &bsim3v34::LMIN, 0), p("LMAX", &bsim3v34::LMAX, 1),
    p("WR", &bsim3v34::WR, 1), p("WINT", &bsim3v34::WINT, 0), p("DWG", &bsim3v34::DWG, 0),
    p("DWB", &bsim3v34::DWB, 0), p("WL", &bsim3v34::WL, 0), p("WLC", &bsim3v34::WLC, 0),
    p("WLN", &bsim3v34::WLN, 1), p("WW", &bsim3v34::WW, 0), p("WWC", &bsim3v34::WWC, 0),
    p("WWN", &bsim3v34::WWN, 1), p("WWL", &bsim3v34::WWL, 0), p("WWLC", &bsim3v34::WWLC, 0),
    p("WMIN", &bsim3v34::WMIN, 0), p("WMAX", &bsim3v34::WMAX, 1), p("B0", &bsim3v34::B0, 0),
    p("B1", &bsim3v34::B1, 0), p("CGSL", &bsim3v34::CGSL, 0), p("CGDL", &bsim3v34::CGDL, 0),
    p("CKAPPA", &bsim3v34::CKAPPA, 0.6), p("CF", &bsim3v34::CF, -99),
    p("CLC", &bsim3v34::CLC, 1e-07), p("CLE", &bsim3v34::CLE, 0.6), p("DWC", &bsim3v34::DWC, 0),
    p("DLC", &bsim3v34::DLC, -99), p("ALPHA0", &bsim3v34::ALPHA0, 0),
    p("ALPHA1", &bsim3v34::ALPHA1, 0), p("BETA0", &bsim3v34::BETA0, 30),
    p("IJTH", &bsim3v34::IJTH, 0.1),
    // coefficients of 1 / leff
    p("LCDSC", &bsim3v34::LCDSC, 0), p("LCDSCB", &bsim3v34::LCDSCB, 0),
    p("LCDSCD", &bsim3v34::LCDSCD, 0), p("LCIT", &bsim3v34::LCIT, 0),
    p("LNFACTOR", &bsim3v34::LNFACTOR, 0), p("LXJ", &bsim3v34::LXJ, 0),
    p("LVSAT", &bsim3v34::LVSAT, 0), p("LAT", &bsim3v34::LAT, 0), p("LA0", &bsim3v34::LA0, 0),
    p("LAGS", &bsim3v34::LAGS, 0), p("LA1", &bsim3v34::LA1, 0), p("LA2", &bsim3v34::LA2, 0),
    p("LKETA", &bsim3v34::LKETA, 0), p("LNSUB", &bsim3v34::LNSUB, 0),
    p("LNCH", &bsim3v34::LNCH, 0), p("LNGATE", &bsim3v34::LNGATE, 0),
    p("LGAMMA1", &bsim3v34::LGAMMA1, -99), p("LGAMMA2", &bsim3v34::LGAMMA2, -99),
    p("LVBX", &bsim3v34::LVBX, -99), p("LVBM", &bsim3v34::LVBM, 0), p("LXT", &bsim3v34::LXT, 0),
    p("LK1", &bsim3v34::LK1, -99), p("LKT1", &bsim3v34::LKT1, 0), p("LKT1L", &bsim3v34::LKT1L, 0),
    p("LKT2", &bsim3v34::LKT2, 0), p("LK2", &bsim3v34::LK2, -99), p("LK3", &bsim3v34::LK3, 0),
    p("LK3B", &bsim3v34::LK3B, 0), p("LW0", &bsim3v34::LW0, 0), p("LNLX", &bsim3v34::LNLX, 0),
    p("LDVT0", &bsim3v34::LDVT0, 0), p("LDVT1", &bsim3v34::LDVT1, 0),
    p("LDVT2", &bsim3v34::LDVT2, 0), p("LDVT0W", &bsim3v34::LDVT0W, 0),
    p("LDVT1W", &bsim3v34::LDVT1W, 0), p("LDVT2W", &bsim3v34::LDVT2W, 0),
    p("LDROUT", &bsim3v34::LDROUT, 0), p("LDSUB", &bsim3v34::LDSUB, 0),
    p("LVTH0", &bsim3v34::LVTH0, 0), p("LVTHO", &bsim3v34::LVTHO, 0), p("LUA", &bsim3v34::LUA, 0),
    p("LUA1", &bsim3v34::LUA1, 0), p("LUB", &bsim3v34::LUB, 0), p("LUB1", &bsim3v34::LUB1, 0),
    p("LUC", &bsim3v34::LUC, 0), p("LUC1", &bsim3v34::LUC1, 0), p("LU0", &bsim3v34::LU0, 0),
    p("LUTE", &bsim3v34::LUTE, 0), p("LVOFF", &bsim3v34::LVOFF, 0), p("LELM", &bsim3v34::LELM, 0),
    p("LDELTA", &bsim3v34::LDELTA, 0), p("LRDSW", &bsim3v34::LRDSW, 0),
    p("LPRWG", &bsim3v34::LPRWG, 0), p("LPRWB", &bsim3v34::LPRWB, 0),
    p("LPRT", &bsim3v34::LPRT, 0), p("LETA0", &bsim3v34::LETA0, 0),
    p("LETAB", &bsim3v34::LETAB, 0), p("LPCLM", &bsim3v34::LPCLM, 0),
    p("LPDIBLC1", &bsim3v34::LPDIBLC1, 0), p("LPDIBLC2", &bsim3v34::LPDIBLC2, 0),
    p("LPDIBLCB", &bsim3v34::LPDIBLCB, 0), p("LPSCBE1", &bsim3v34::LPSCBE1, 0),
    p("LPSCBE2", &bsim3v34::LPSCBE2, 0), p("LPVAG", &bsim3v34::LPVAG, 0),
    p("LWR", &bsim3v34::LWR, 0), p("LDWG", &bsim3v34::LDWG, 0), p("LDWB", &bsim3v34::LDWB, 0),
    p("LB0", &bsim3v34::LB0, 0), p("LB1", &bsim3v34::LB1, 0), p("LCGSL", &bsim3v34::LCGSL, 0),
    p("LCGDL", &bsim3v34::LCGDL, 0), p("LCKAPPA", &bsim3v34::LCKAPPA, 0),
    p("LCF", &bsim3v34::LCF, 0), p("LCLC", &bsim3v34::LCLC, 0), p("LCLE", &bsim3v34::LCLE, 0),
    p("LALPHA0", &bsim3v34::LALPHA0, 0), p("LALPHA1", &bsim3v34::LALPHA1, 0),
    p("LBETA0", &bsim3v34::LBETA0, 0), p("LVFBCV", &bsim3v34::LVFBCV, 0),
    p("LVFB", &bsim3v34::LVFB, 0), p("LACDE", &bsim3v34::LACDE, 0),
    p("LMOIN", &bsim3v34::LMOIN, 0), p("LNOFF", &bsim3v34::LNOFF, 0),
    p("LVOFFCV", &bsim3v34::LVOFFCV, 0),
    // coefficients of 1 / weff
    p("WCDSC", &bsim3v34::WCDSC, 0), p("WCDSCB", &bsim3v34::WCDSCB, 0),
    p("WCDSCD", &bsim3v34::WCDSCD, 0), p("WCIT", &bsim3v34::WCIT, 0),
    p("WNFACTOR", &bsim3v34::WNFACTOR, 0), p("WXJ", &bsim3v34::WXJ, 0),
    p("WVSAT", &bsim3v34::WVSAT, 0), p("WAT", &bsim3v34::WAT, 0), p("WA0", &bsim3v34::WA0, 0),
    p("WAGS", &bsim3v34::WAGS, 0), p("WA1", &bsim3v34::WA1, 0), p("WA2", &bsim3v34::WA2, 0),
    p("WKETA", &bsim3v34::WKETA, 0), p("WNSUB", &bsim3v34::WNSUB, 0),
    p("WNCH", &bsim3v34::WNCH, 0), p("WNGATE", &bsim3v34::WNGATE, 0),
    p("WGAMMA1", &bsim3v34::WGAMMA1, -99), p("WGAMMA2", &bsim3v34::WGAMMA2, -99),
    p("WVBX", &bsim3v34::WVBX, -99), p("WVBM", &bsim3v34::WVBM, 0), p("WXT", &bsim3v34::WXT, 0),
    p("WK1", &bsim3v34::WK1, -99), p("WKT1", &bsim3v34::WKT1, 0), p("WKT1L", &bsim3v34::WKT1L, 0),
    p("WKT2", &bsim3v34::WKT2, 0), p("WK2", &bsim3v34::WK2, -99), p("WK3", &bsim3v34::WK3, 0),
    p("WK3B", &bsim3v34::WK3B, 0), p("WW0", &bsim3v34::WW0, 0), p("WNLX", &bsim3v34::WNLX, 0),
    p("WDVT0", &bsim3v34::WDVT0, 0), p("WDVT1", &bsim3v34::WDVT1, 0),
    p("WDVT2", &bsim3v34::WDVT2, 0), p("WDVT0W", &bsim3v34::WDVT0W, 0),
    p("WDVT1W", &bsim3v34::WDVT1W, 0), p("WDVT2W", &bsim3v34::WDVT2W, 0),
    p("WDROUT", &bsim3v34::WDROUT, 0), p("WDSUB", &bsim3v34::WDSUB, 0),
    p("WVTH0", &bsim3v34::WVTH0, 0), p("WVTHO", &bsim3v34::WVTHO, 0), p("WUA", &bsim3v34::WUA, 0),
    p("WUA1", &bsim3v34::WUA1, 0), p("WUB", &bsim3v34::WUB, 0), p("WUB1", &bsim3v34::WUB1, 0),
    p("WUC", &bsim3v34::WUC, 0), p("WUC1", &bsim3v34::WUC1, 0), p("WU0", &bsim3v34::WU0, 0),
    p("WUTE", &bsim3v34::WUTE, 0), p("WVOFF", &bsim3v34::WVOFF, 0), p("WELM", &bsim3v34::WELM, 0),
    p("WDELTA", &bsim3v34::WDELTA, 0), p("WRDSW", &bsim3v34::WRDSW, 0),
    p("WPRWG", &bsim3v34::WPRWG, 0), p("WPRWB", &bsim3v34::WPRWB, 0),
    p("WPRT", &bsim3v34::WPRT, 0), p("WETA0", &bsim3v34::WETA0, 0),
    p("WETAB", &bsim3v34::WETAB, 0), p("WPCLM", &bsim3v34::WPCLM, 0),
    p("WPDIBLC1", &bsim3v34::WPDIBLC1, 0), p("WPDIBLC2", &bsim3v34::WPDIBLC2, 0),
    p("WPDIBLCB", &bsim3v34::WPDIBLCB, 0), p("WPSCBE1", &bsim3v34::WPSCBE1, 0),
    p("WPSCBE2", &bsim3v34::WPSCBE2, 0), p("WPVAG", &bsim3v34::WPVAG, 0),
    p("WWR", &bsim3v34::WWR, 0), p("WDWG", &bsim3v34::WDWG, 0), p("WDWB", &bsim3v34::WDWB, 0),
    p("WB0", &bsim3v34::WB0, 0), p("WB1", &bsim3v34::WB1, 0), p("WCGSL", &bsim3v34::WCGSL, 0),
    p("WCGDL", &bsim3v34::WCGDL, 0), p("WCKAPPA", &bsim3v34::WCKAPPA, 0),
    p("WCF", &bsim3v34::WCF, 0), p("WCLC", &bsim3v34::WCLC, 0), p("WCLE", &bsim3v34::WCLE, 0),
    p("WALPHA0", &bsim3v34::WALPHA0, 0), p("WALPHA1", &bsim3v34::WALPHA1, 0),
    p("WBETA0", &bsim3v34::WBETA0, 0), p("WVFBCV", &bsim3v34::WVFBCV, 0),
    p("WVFB", &bsim3v34::WVFB, 0), p("WACDE", &bsim3v34::WACDE, 0),
    p("WMOIN", &bsim3v34::WMOIN, 0), p("WNOFF", &bsim3v34::WNOFF, 0),
    p("WVOFFCV", &bsim3v34::WVOFFCV, 0),
    // coefficients of 1 / (leff weff)
    p("PCDSC", &bsim3v34::PCDSC, 0), p("PCDSCB", &bsim3v34::PCDSCB, 0),
    p("PCDSCD", &bsim3v34::PCDSCD, 0), p("PCIT", &bsim3v34::PCIT, 0),
    p("PNFACTOR", &bsim3v34::PNFACTOR, 0), p("PXJ", &bsim3v34::PXJ, 0),
    p("PVSAT", &bsim3v34::PVSAT, 0), p("PAT", &bsim3v34::PAT, 0), p("PA0", &bsim3v34::PA0, 0),
    p("PAGS", &bsim3v34::PAGS, 0), p("PA1", &bsim3v34::PA1, 0), p("PA2", &bsim3v34::PA2, 0),
    p("PKETA", &bsim3v34::PKETA, 0), p("PNSUB", &bsim3v34::PNSUB, 0),
    p("PNCH", &bsim3v34::PNCH, 0), p("PNGATE", &bsim3v34::PNGATE, 0),
    p("PGAMMA1", &bsim3v34::PGAMMA1, -99), p("PGAMMA2", &bsim3v34::PGAMMA2, -99),
    p("PVBX", &bsim3v34::PVBX, -99), p("PVBM", &bsim3v34::PVBM, 0), p("PXT", &bsim3v34::PXT, 0),
    p("PK1", &bsim3v34::PK1, -99), p("PKT1", &bsim3v34::PKT1, 0), p("PKT1L", &bsim3v34::PKT1L, 0),
    p("PKT2", &bsim3v34::PKT2, 0), p("PK2", &bsim3v34::PK2, -99), p("PK3", &bsim3v34::PK3, 0),
    p("PK3B", &bsim3v34::PK3B, 0), p("PW0", &bsim3v34::PW0, 0), p("PNLX", &bsim3v34::PNLX, 0),
    p("PDVT0", &bsim3v34::PDVT0, 0), p("PDVT1", &bsim3v34::PDVT1, 0),
    p("PDVT2", &bsim3v34::PDVT2, 0), p("PDVT0W", &bsim3v34::PDVT0W, 0),
    p("PDVT1W", &bsim3v34::PDVT1W, 0), p("PDVT2W", &bsim3v34::PDVT2W, 0),
    p("PDROUT", &bsim3v34::PDROUT, 0), p("PDSUB", &bsim3v34::PDSUB, 0),
    p("PVTH0", &bsim3v34::PVTH0, 0), p("PVTHO", &bsim3v34::PVTHO, 0), p("PUA", &bsim3v34::PUA, 0),
    p("PUA1", &bsim3v34::PUA1, 0), p("PUB", &bsim3v34::PUB, 0), p("PUB1", &bsim3v34::PUB1, 0),
    p("PUC", &bsim3v34::PUC, 0), p("PUC1", &bsim3v34::PUC1, 0), p("PU0", &bsim3v34::PU0, 0),
    p("PUTE", &bsim3v34::PUTE, 0), p("PVOFF", &bsim3v34::PVOFF, 0), p("PELM", &bsim3v34::PELM, 0),
    p("PDELTA", &bsim3v34::PDELTA, 0), p("PRDSW", &bsim3v34::PRDSW, 0),
    p("PPRWG", &bsim3v34::PPRWG, 0), p("PPRWB", &bsim3v34::PPRWB, 0),
    p("PPRT", &bsim3v34::PPRT, 0), p("PETA0", &bsim3v34::PETA0, 0),
    p("PETAB", &bsim3v34::PETAB, 0), p("PPCLM", &bsim3v34::PPCLM, 0),
    p("PPDIBLC1", &bsim3v34::PPDIBLC1, 0), p("PPDIBLC2", &bsim3v34::PPDIBLC2, 0),
    p("PPDIBLCB", &bsim3v34::PPDIBLCB, 0), p("PPSCBE1", &bsim3v34::PPSCBE1, 0),
    p("PPSCBE2", &bsim3v34::PPSCBE2, 0), p("PPVAG", &bsim3v34::PPVAG, 0),
    p("PWR", &bsim3v34::PWR, 0), p("PDWG", &bsim3v34::PDWG, 0), p("PDWB", &bsim3v34::PDWB, 0),
    p("PB0", &bsim3v34::PB0, 0), p("PB1", &bsim3v34::PB1, 0), p("PCGSL", &bsim3v34::PCGSL, 0),
    p("PCGDL", &bsim3v34::PCGDL, 0), p("PCKAPPA", &bsim3v34::PCKAPPA, 0),
    p("PCF", &bsim3v34::PCF, 0), p("PCLC", &bsim3v34::PCLC, 0), p("PCLE", &bsim3v34::PCLE, 0),
    p("PALPHA0", &bsim3v34::PALPHA0, 0), p("PALPHA1", &bsim3v34::PALPHA1, 0),
    p("PBETA0", &bsim3v34::PBETA0, 0), p("PVFBCV", &bsim3v34::PVFBCV, 0),
    p("PVFB", &bsim3v34::PVFB, 0), p("PACDE", &bsim3v34::PACDE, 0),
    p("PMOIN", &bsim3v34::PMOIN, 0), p("PNOFF", &bsim3v34::PNOFF, 0),
    p("PVOFFCV", &bsim3v34::PVOFFCV, 0),
    // noise
    p("KF", &bsim3v34::KF, 0), p("AF", &bsim3v34::AF, 1), p("EF", &bsim3v34::EF, 1),
};

const bsim3v34::field bsim3v34::fields[fieldCount] = {
    {"TYPE", &bsim3v34::TYPE}, {"tox", &bsim3v34::tox}, {"cox", &bsim3v34::cox},
    {"vth0", &bsim3v34::vth0}, {"ngate", &bsim3v34::ngate}, {"uc", &bsim3v34::uc},
    {"tnom", &bsim3v34::tnom}, {"pdiblb", &bsim3v34::pdiblb},
    {"bulkJctBotGradingCoeff", &bsim3v34::bulkJctBotGradingCoeff},
    {"bulkJctSideGradingCoeff", &bsim3v34::bulkJctSideGradingCoeff},
    {"bulkJctGateSideGradingCoeff", &bsim3v34::bulkJctGateSideGradingCoeff},
    {"unitAreaJctCap", &bsim3v34::unitAreaJctCap},
    {"unitAreaTempJctCap", &bsim3v34::unitAreaTempJctCap},
    {"unitLengthSidewallJctCap", &bsim3v34::unitLengthSidewallJctCap},
    {"unitLengthSidewallTempJctCap", &bsim3v34::unitLengthSidewallTempJctCap},
    {"unitLengthGateSidewallJctCap", &bsim3v34::unitLengthGateSidewallJctCap},
    {"unitLengthGateSidewallTempJctCap", &bsim3v34::unitLengthGateSidewallTempJctCap},
    {"Temp", &bsim3v34::Temp}, {"factor1", &bsim3v34::factor1}, {"vtm", &bsim3v34::vtm},
    {"T_0", &bsim3v34::T_0}, {"T1", &bsim3v34::T1}, {"T2", &bsim3v34::T2}, {"T3", &bsim3v34::T3},
    {"T4", &bsim3v34::T4}, {"T5", &bsim3v34::T5}, {"PhiB", &bsim3v34::PhiB},
    {"PhiBSW", &bsim3v34::PhiBSW}, {"PhiBSWG", &bsim3v34::PhiBSWG}, {"tmp", &bsim3v34::tmp},
    {"tmp1", &bsim3v34::tmp1}, {"tmp2", &bsim3v34::tmp2}, {"tmp3", &bsim3v34::tmp3},
    {"leff", &bsim3v34::leff}, {"weff", &bsim3v34::weff}, {"leffCV", &bsim3v34::leffCV},
    {"weffCV", &bsim3v34::weffCV}, {"cdsc", &bsim3v34::cdsc}, {"cdscb", &bsim3v34::cdscb},
    {"cdscd", &bsim3v34::cdscd}, {"cit", &bsim3v34::cit}, {"nfactor", &bsim3v34::nfactor},
    {"xj", &bsim3v34::xj}, {"a0", &bsim3v34::a0}, {"ags", &bsim3v34::ags}, {"a1", &bsim3v34::a1},
    {"a2", &bsim3v34::a2}, {"keta", &bsim3v34::keta}, {"vfb", &bsim3v34::vfb},
    {"k1", &bsim3v34::k1}, {"kt1", &bsim3v34::kt1}, {"kt1l", &bsim3v34::kt1l},
    {"kt2", &bsim3v34::kt2}, {"k3", &bsim3v34::k3}, {"k3b", &bsim3v34::k3b},
    {"w0", &bsim3v34::w0}, {"nlx", &bsim3v34::nlx}, {"dvt0", &bsim3v34::dvt0},
    {"dvt1", &bsim3v34::dvt1}, {"dvt2", &bsim3v34::dvt2}, {"dvt0w", &bsim3v34::dvt0w},
    {"dvt1w", &bsim3v34::dvt1w}, {"dvt2w", &bsim3v34::dvt2w}, {"ua", &bsim3v34::ua},
    {"ub", &bsim3v34::ub}, {"voff", &bsim3v34::voff}, {"delta", &bsim3v34::delta},
    {"prwg", &bsim3v34::prwg}, {"prwb", &bsim3v34::prwb}, {"eta0", &bsim3v34::eta0},
    {"etab", &bsim3v34::etab}, {"pclm", &bsim3v34::pclm}, {"pscbe1", &bsim3v34::pscbe1},
    {"pscbe2", &bsim3v34::pscbe2}, {"pvag", &bsim3v34::pvag}, {"dwg", &bsim3v34::dwg},
    {"dwb", &bsim3v34::dwb}, {"b0", &bsim3v34::b0}, {"b1", &bsim3v34::b1},
    {"alpha0", &bsim3v34::alpha0}, {"alpha1", &bsim3v34::alpha1}, {"beta0", &bsim3v34::beta0},
    {"cgsl", &bsim3v34::cgsl}, {"cgdl", &bsim3v34::cgdl}, {"ckappa", &bsim3v34::ckappa},
    {"vfbcv", &bsim3v34::vfbcv}, {"acde", &bsim3v34::acde}, {"moin", &bsim3v34::moin},
    {"noff_param", &bsim3v34::noff_param}, {"voffcv_param", &bsim3v34::voffcv_param},
    {"abulkCVfactor", &bsim3v34::abulkCVfactor}, {"u0temp", &bsim3v34::u0temp},
    {"vsattemp", &bsim3v34::vsattemp}, {"rds0", &bsim3v34::rds0}, {"phi", &bsim3v34::phi},
    {"sqrtPhi", &bsim3v34::sqrtPhi}, {"phis3", &bsim3v34::phis3}, {"Xdep0", &bsim3v34::Xdep0},
    {"litl", &bsim3v34::litl}, {"vbi", &bsim3v34::vbi}, {"cdep0", &bsim3v34::cdep0},
    {"ldeb", &bsim3v34::ldeb}, {"vbsc", &bsim3v34::vbsc}, {"k1ox", &bsim3v34::k1ox},
    {"k2ox", &bsim3v34::k2ox}, {"theta0vb0", &bsim3v34::theta0vb0},
    {"thetaRout", &bsim3v34::thetaRout}, {"vfbzb", &bsim3v34::vfbzb},
    {"sourceArea", &bsim3v34::sourceArea}, {"drainArea", &bsim3v34::drainArea},
    {"sourcePerimeter", &bsim3v34::sourcePerimeter},
    {"drainPerimeter", &bsim3v34::drainPerimeter},
    {"SourceSatCurrent", &bsim3v34::SourceSatCurrent},
    {"DrainSatCurrent", &bsim3v34::DrainSatCurrent},
    {"sourceConductance", &bsim3v34::sourceConductance},
    {"drainConductance", &bsim3v34::drainConductance}, {"Nvtm", &bsim3v34::Nvtm},
    {"vjsm", &bsim3v34::vjsm}, {"vjdm", &bsim3v34::vjdm}, {"IsEvjsm", &bsim3v34::IsEvjsm},
    {"IsEvjdm", &bsim3v34::IsEvjdm}, {"cgso_param", &bsim3v34::cgso_param},
    {"cgdo_param", &bsim3v34::cgdo_param}, {"cgbo_param", &bsim3v34::cgbo_param},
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

void bsim3v34::loadVariables() {
  int next = 0;  // the line gives them in table order: each is found where the last ended
  for (const parameter<bsim3v34>& q : parameters) {
    const property* v = findInOrder(q.name, next);
    this->*q.real = v ? v->getDouble() : 0.0;
  }
}

// The first call creates the 124 entries in field order and keeps them; later calls write
// through the kept entries, unless something else has changed the table since (its size tells:
// a table that grew may have moved its values, which keep their names and values all the same).
void bsim3v34::saveOperatingPoints() {
  if (!reportStale) return;
  reportStale = false;
  valuetable& table = getOperatingPoints();
  if (reported.size() == (std::size_t)fieldCount && table.size() == reported.size()) {
    for (int i = 0; i < fieldCount; i++) reported[i].setValue(this->*fields[i].value);
    return;
  }
  reported.clear();
  for (const field& f : fields) setOperatingPoint(f.name, this->*f.value);
  if (table.size() != (std::size_t)fieldCount) return;
  reported.reserve(fieldCount);
  for (const field& f : fields) reported.push_back(table.at(f.name));
}

void bsim3v34::calcDC() {
  modelframe::calcDC();
  reportStale = true;
}

} // namespace tevo
