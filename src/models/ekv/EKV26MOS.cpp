// The EKV26MOS definition record, set-up and equations (conventions in EKV26MOS.h). One
// evaluation runs: the type-signed voltages and the interchange, the pinch-off voltage and the
// normalised currents, at LEVEL 2 the saturation and channel-length quantities, the charges, the
// drain and substrate currents, the noise densities, the two diodes, then the loads.
#include "models/ekv/EKV26MOS.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include "components/devices/device.h"
#include "models/frame/setupmath.h"

namespace tevo {

const parameter<EKV26MOS> EKV26MOS::parameters[53] = {
  realParameter("LEVEL", &EKV26MOS::LEVEL, 1.0, closed(1.0, 2.0), ""),
  realParameter("L", &EKV26MOS::L, 5e-07, atLeast(0.0), "m"),
  realParameter("W", &EKV26MOS::W, 1e-05, atLeast(0.0), "m"),
  realParameter("Np", &EKV26MOS::Np, 1.0, atLeast(1.0), ""),
  realParameter("Ns", &EKV26MOS::Ns, 1.0, atLeast(1.0), ""),
  realParameter("Cox", &EKV26MOS::Cox, 0.00345, atLeast(0.0), "F/m^2"),
  realParameter("Xj", &EKV26MOS::Xj, 1.5e-07, closed(1e-08, 1e-06), "m"),
  realParameter("Dw", &EKV26MOS::Dw, -2e-08, atMost(0.0), "m"),
  realParameter("Dl", &EKV26MOS::Dl, -5e-08, atMost(0.0), "m"),
  realParameter("Vto", &EKV26MOS::Vto, 0.6, unbounded, "V"),
  realParameter("Gamma", &EKV26MOS::Gamma, 0.71, closed(0.0, 2.0), ""),
  realParameter("Phi", &EKV26MOS::Phi, 0.97, closed(0.3, 2.0), "V"),
  realParameter("Kp", &EKV26MOS::Kp, 0.00015, atLeast(1e-05), "A/V^2"),
  realParameter("Theta", &EKV26MOS::Theta, 0.05, atLeast(0.0), ""),
  realParameter("EO", &EKV26MOS::EO, 88000000.0, atLeast(1000000.0), "V/m"),
  realParameter("Ucrit", &EKV26MOS::Ucrit, 4500000.0, closed(2000000.0, 25000000.0), "V/m"),
  realParameter("Lambda", &EKV26MOS::Lambda, 0.23, atLeast(0.1), ""),
  realParameter("Weta", &EKV26MOS::Weta, 0.05, atLeast(0.0), ""),
  realParameter("Leta", &EKV26MOS::Leta, 0.28, atLeast(0.0), ""),
  realParameter("Q0", &EKV26MOS::Q0, 0.00028, atLeast(0.0), "C/m^2"),
  realParameter("Lk", &EKV26MOS::Lk, 5e-07, atLeast(0.0), "m"),
  realParameter("Tcv", &EKV26MOS::Tcv, 0.0015, unbounded, "V/K"),
  realParameter("Bex", &EKV26MOS::Bex, -1.5, unbounded, ""),
  realParameter("Ucex", &EKV26MOS::Ucex, 1.7, unbounded, ""),
  realParameter("Ibbt", &EKV26MOS::Ibbt, 0.0, unbounded, "1/K"),
  realParameter("Hdif", &EKV26MOS::Hdif, 9e-07, atLeast(0.0), "m"),
  realParameter("Rsh", &EKV26MOS::Rsh, 510.0, atLeast(0.0), "Ohm/sq"),
  realParameter("Rsc", &EKV26MOS::Rsc, 0.0, atLeast(0.0), "Ohm"),
  realParameter("Rdc", &EKV26MOS::Rdc, 0.0, atLeast(0.0), "Ohm"),
  realParameter("Cgso", &EKV26MOS::Cgso, 1.5e-10, atLeast(0.0), "F/m"),
  realParameter("Cgdo", &EKV26MOS::Cgdo, 1.5e-10, atLeast(0.0), "F/m"),
  realParameter("Cgbo", &EKV26MOS::Cgbo, 4e-10, atLeast(0.0), "F/m"),
  realParameter("Iba", &EKV26MOS::Iba, 200000000.0, atLeast(0.0), "1/m"),
  realParameter("Ibb", &EKV26MOS::Ibb, 350000000.0, atLeast(100000000.0), "V/m"),
  realParameter("Ibn", &EKV26MOS::Ibn, 1.0, atLeast(0.1), ""),
  realParameter("Kf", &EKV26MOS::Kf, 1e-27, atLeast(0.0), ""),
  realParameter("Af", &EKV26MOS::Af, 1.0, atLeast(0.0), ""),
  realParameter("Avto", &EKV26MOS::Avto, 0.0, atLeast(0.0), ""),
  realParameter("Akp", &EKV26MOS::Akp, 0.0, atLeast(0.0), ""),
  realParameter("Agamma", &EKV26MOS::Agamma, 0.0, atLeast(0.0), ""),
  realParameter("N", &EKV26MOS::N, 1.0, atLeast(1e-06), ""),
  realParameter("Is", &EKV26MOS::Is, 1e-14, atLeast(1e-20), "A"),
  realParameter("Bv", &EKV26MOS::Bv, 100.0, atLeast(1e-06), "V"),
  realParameter("Ibv", &EKV26MOS::Ibv, 0.001, atLeast(1e-06), "A"),
  realParameter("Vj", &EKV26MOS::Vj, 1.0, atLeast(1e-06), "V"),
  realParameter("Cj0", &EKV26MOS::Cj0, 3e-13, atLeast(0.0), "F"),
  realParameter("M", &EKV26MOS::M, 0.5, atLeast(1e-06), ""),
  realParameter("Area", &EKV26MOS::Area, 1.0, atLeast(0.001), ""),
  realParameter("Fc", &EKV26MOS::Fc, 0.5, atLeast(1e-06), ""),
  realParameter("Tt", &EKV26MOS::Tt, 1e-10, atLeast(1e-20), "s"),
  realParameter("Xti", &EKV26MOS::Xti, 3.0, atLeast(1e-06), ""),
  realParameter("Xpart", &EKV26MOS::Xpart, 0.4, closed(0.0, 1.0), ""),
  realParameter("Tnom", &EKV26MOS::Tnom, 26.85, unbounded, "Celsius"),
};

const parameter<EKV26MOS> EKV26MOS::options[3] = {
  integerParameter("nmos", &EKV26MOS::nmos, 1, closed(0, 1), ""),
  integerParameter("pmos", &EKV26MOS::pmos, 0, closed(0, 1), ""),
  temperatureParameter<EKV26MOS>(),
};

namespace {
std::array required = requiredProperties(EKV26MOS::parameters);
std::array optional = optionalProperties(EKV26MOS::options);

using channelReal = EKV26MOS::channelReal;
using core = EKV26MOS::core;

// A quantity of one other quantity alone (of VG, VS, VD, VP, one normalised current, ...): its
// value and its slope by that quantity, taken onto the channel probes once, by the chain rule,
// where it meets the others. The values are those of the same arithmetic on channelReal.
using one = autodiff::dual<1>;
using packed::along;
using packed::seed;

// sqrt(IF) of a normalised current, ln(1 + limexp(y)) with y = x / 2. log1p keeps it above 0
// far into cut-off, where 1 + e^y rounds to 1.
template <class X> X rootCurrent(const X& y) {
  double u = autodiff::limexp(y.value);
  double slope = y.value < 80 ? u : std::exp(80.0);
  return autodiff::chain(y, std::log1p(u), slope / (1 + u));
}
// ln sqrt(IF) for the root r of y: far below 0, ln(ln(1 + e^y)) is y to double precision (the
// next term, -e^y / 2, is below its rounding), which stays finite where r underflows.
template <class X> X logRoot(const X& r, const X& y) { return y.value < -40 ? y : log(r); }
// 1 / b: one division for the value and its slopes, where the channel divides by a dual
// (a / b as a * reciprocal(b)); the chain rule of b's own number type.
template <class X> X reciprocal(const X& b) {
  using autodiff::chain;
  using packed::chain;
  double r = 1 / b.value;
  return chain(b, r, -r * r);
}

// 0.5 (s + sqrt(s^2 + 16 Vt^2)) of the smoothed source and drain potentials; for s below 0 as
// 8 Vt^2 / (sqrt(s^2 + 16 Vt^2) - s), the same number without the cancellation that makes it 0
// (and its square root's slope infinite) far below.
one smoothPotential(const one& s, double sixteenVt2) {
  one r = sqrt(s * s + sixteenVt2);
  return s < 0 ? (0.5 * sixteenVt2) * reciprocal(r - s) : 0.5 * (s + r);
}

// A normalised current of its argument y = (VP - V) / (2 Vt): its root, itself, and
// sqrt(0.25 + I) of the charges.
struct normalised {
  one root, I, x;
  explicit normalised(const one& y)
      : root(rootCurrent(y)), I(root * root), x(sqrt(0.25 + I)) {}
};

// type times an overlap charge, C (VG - V) of the type-signed VG and V (C VG for side -1), over
// the channel probes, side the place of V's probe among them. The type (+1 or -1) enters twice,
// in the voltages and as the factor: the slopes by the gate and by V's probe are C and -C
// themselves, the same numbers as the product of the duals; by the third probe 0 (where the
// product has 0 of either sign, which stamps nothing alike).
channelReal overlap(double type, double C, double VGV, int side) {
  channelReal Q(type * (C * VGV));
  Q.partial[2] = C;
  if (side >= 0) Q.partial[side] = -C;
  return Q;
}
} // namespace

define_t EKV26MOS::cirdef = {"EKV26MOS", terminals, 0, 0, 1, required.data(), optional.data()};

// ---- set-up ---------------------------------------------------------------------------------

// Values inside their ranges that a constant divides by or takes a root of.
bool EKV26MOS::usable(double Temp) {
  if (M == 1) {
    cannotWork("M = 1 leaves the junction depletion charge without a value");
    return false;
  }
  if (Cox == 0) {
    cannotWork("Cox = 0 leaves the charges and the body effect without a value");
    return false;
  }
  if (!(W + Dw > 0)) {
    cannotWork("W = %g m with Dw = %g m gives an effective width of %g m: it must be positive", W,
               Dw, W + Dw);
    return false;
  }
  if (!(L + Dl > 0)) {
    cannotWork("L = %g m with Dl = %g m gives an effective length of %g m: it must be positive",
               L, Dl, L + Dl);
    return false;
  }
  if (!(Fc < 1)) {
    cannotWork("Fc = %g leaves the junction depletion charge without a value: it must lie "
               "below 1", Fc);
    return false;
  }
  if (!(Tnom > -273.15)) {
    cannotWork("Tnom = %g Celsius (%g K) leaves the temperature scaling without a value", Tnom,
               Tnom + 273.15);
    return false;
  }
  if (!(Temp > -273.15)) {
    cannotWork("Temp = %g Celsius is 0 K, where the thermal voltage is zero", Temp);
    return false;
  }
  return true;
}

void EKV26MOS::initializeModel() {
  // the channel and the diodes tie the four inner nodes; each series resistance its own two
  couple({gate, bulk, Drain_int, Source_int});
  couple({drain, Drain_int});
  couple({source, Source_int});
  const double sheet = Hdif * Rsh / (W + Dw) / Np;
  seriesAbsent = sheet + Rdc == 0 && sheet + Rsc == 0;
  if (seriesAbsent) {
    merge(drain, Drain_int);
    merge(source, Source_int);
  }
  // the thermal quotients take Vc of this set-up: formed again at the next evaluation
  lastThermal = thermal{NAN, NAN, NAN, NAN};
  double Temp = tempCelsius();
  type = polarityOf("nmos", "pmos");
  if (!usable(Temp)) return;
  double T = Temp + 273.15, Tnomk = Tnom + 273.15, Tratio = T / Tnomk;
  double Vt = (Temp + 273.15) * 8.617343326041431e-05;
  double VTO_T = type * (Vto - Tcv * (T - Tnomk));
  double Egnom = 1.16 - 0.000702 * Tnomk * Tnomk / (Tnomk + 1108);
  double Eg = 1.16 - 0.000702 * T * T / (T + 1108);
  PHI_T = Phi * Tratio - 3 * Vt * setupmath::log(Tratio) - Egnom * Tratio + Eg;
  IBB_T = Ibb * (1 + Ibbt * (T - Tnomk));
  Weff = W + Dw;
  double Leff = L + Dl;
  RDs = Hdif * Rsh / Weff / Np + Rdc + 1e-9;
  RSs = Hdif * Rsh / Weff / Np + Rsc + 1e-9;
  double sqrtA = std::sqrt(Np * Weff * Ns * Leff);
  double Vtkq = 1.3806503e-23 * T / 1.602176462e-19;
  double EgJnom = Eg - 0.000702 * Tnomk * Tnomk / (1108 + Tnomk);
  double EgJ = Eg - 0.000702 * T * T / (1108 + T);
  VJ_T = Tratio * Vj - 2 * Vtkq * setupmath::log(setupmath::pow(Tratio, 1.5)) -
         (Tratio * EgJnom - EgJ);
  CJ0_T = Cj0 * (1 + M * (0.0004 * (T - Tnomk) - (VJ_T - Vj) / Vj));
  double F1 = Vj / (1 - M) * (1 - setupmath::pow(1 - Fc, 1 - M));
  double F2 = setupmath::pow(1 - Fc, 1 + M);
  F3 = 1 - Fc * (1 + M);
  IS_T = Is * setupmath::pow(Tratio, Xti / N) * setupmath::limexp(-EgJnom / Vtkq * (1 - Tratio));
  GMIN12 = 1e-12;
  double CoxArea = Cox * Ns * Np * Weff * Leff;
  FOURKT = T * 5.5226012e-23;
  AreaCj0VjT_1mM = Area * CJ0_T * VJ_T / (1 - M);
  AreaIsT = Area * IS_T;
  AreaCj0T = Area * CJ0_T;
  FcVjT_sq = Fc * Fc * VJ_T * VJ_T;
  M_2VjT = M / (2 * VJ_T);
  FcVjT = Fc * VJ_T;
  F2x = F1 + 1 / F2;
  PHImVTO = PHI_T - VTO_T;
  Gamma_2 = Gamma / 2;
  Gamma_2sq = Gamma_2 * Gamma_2;
  SIXTEEN_VT2 = 16 * Vt * Vt;
  EPSSI_COX = 1.0359e-10 / Cox;
  VT01 = 0.1 * Vt;
  VT4 = 4 * Vt;
  BETA0 = Kp * (Weff / Leff);
  KF_AREA = Kf / CoxArea;
  COXAREA_VT = CoxArea * Vt;
  ONEmXPART = 1 - Xpart;
  FOURKT_RD = FOURKT / RDs;
  FOURKT_RS = FOURKT / RSs;
  CGSO_W = Cgso * Weff * Np;
  CGDO_W = Cgdo * Weff * Np;
  CGBO_L = Cgbo * Leff * Np;
  FOUR3 = 1.3333333333333333;
  INV_NVT = 1 / (N * Vtkq);
  FIVE_NVT = N * 5 * Vt;
  FC_VJ = Fc * Vj;
  // Newton steps limit the junctions with the thermal voltage of their exponent
  junctionNVt = N * Vtkq;
  junctionVcrit = junctionNVt * setupmath::log(junctionNVt / (std::sqrt(2.0) * AreaIsT));
  GammaRootPhi = Gamma * std::sqrt(PHI_T);
  CUTOFF_VP = channelReal(-PHI_T);
  G_DS = 1 / RDs;
  G_SS = 1 / RSs;
  if (LEVEL == 2.0) levelTwoConstants(Tratio, sqrtA, VTO_T, Vt);
}

void EKV26MOS::levelTwoConstants(double Tratio, double sqrtA, double VTO_T, double Vt) {
  double Leff = L + Dl;
  UCRIT_T = Ucrit * setupmath::pow(Tratio, Ucex);
  KP_T = Kp * (1 + Akp / sqrtA) * setupmath::pow(Tratio, Bex);
  GAMMAa = Gamma + Agamma / sqrtA;
  // the reverse short-channel shift (0 for Lk = 0, where x and y are infinite)
  double x = (10 * Leff / Lk - 1) * 0.028;
  double y = 0.5 * (x + std::sqrt(x * x + 4 * (0.022 * 0.022))) + 1;
  double dVRSCE = 2 * Q0 / Cox * 1 / (y * y);
  PHImVTOmRSCE = PHI_T - VTO_T - dVRSCE;
  GAMMAa_2 = GAMMAa / 2;
  GAMMAa_2sq = GAMMAa_2 * GAMMAa_2;
  LETA_LEFF = Leta / Leff;
  WETA3_WEFF = Weta * 3 / Weff;
  Vc = UCRIT_T * Ns * Leff;
  VT_LOGVC = Vt * (setupmath::log(Vc / (2 * Vt)) - 0.6);
  ONE_64 = 0.015625;
  Lc = std::sqrt(1.0359e-10 / Cox * Xj);
  NsLeff_10 = Ns * Leff / 10;
  ETA = type == 1 ? 0.5 : 0;
  ETA_MOB = 1 + Cox / (EO * 1.0359e-10) * GAMMAa * std::sqrt(PHI_T);
  LAMBDA_LC = Lambda * Lc;
  INV_LC_UCRIT = 1 / (Lc * UCRIT_T);
  NsLeff = Ns * Leff;
  COX_EOEPS_VT = Cox / (EO * 1.0359e-10) * Vt;
  GAMMAaRootPhi = GAMMAa * std::sqrt(PHI_T);
  KpNpWeff = KP_T * Np * Weff;
  NsLeff_10sq = NsLeff_10 * NsLeff_10;
  INV_UCRIT = 1 / UCRIT_T;
  TWO_IBN = 2 * Ibn;
  IBA_IBB = Iba / IBB_T;
  IBB_LC = -IBB_T * Lc;
}

// ---- the channel ----------------------------------------------------------------------------

EKV26MOS::thermal EKV26MOS::thermalAt(double Vt) const {
  return {Vt, 1 / Vt, 0.5 / Vt, Vt / Vc};
}

EKV26MOS::channel EKV26MOS::evaluateChannel(const channelReal& VS, const channelReal& VD,
                                            const channelReal& VG, double Vt) const {
  return evaluateChannel(VS, VD, VG, thermalAt(Vt));
}

EKV26MOS::channel EKV26MOS::evaluateChannel(const channelReal& VS, const channelReal& VD,
                                            const channelReal& VG, const thermal& th) const {
  return level2() ? channelAt<true, channel>(VS, VD, VG, th)
                  : channelAt<false, channel>(VS, VD, VG, th);
}

// Every quantity is a local until the record is built from them at the end: it is written once,
// without being cleared first.
template <bool two, class Out>
inline Out EKV26MOS::channelAt(const channelReal& vs, const channelReal& vd,
                               const channelReal& vg, const thermal& th) const {
  using C = core;
  const C VS(vs), VD(vd), VG(vg);
  const double gamma = two ? GAMMAa : Gamma;
  const double Vt = th.Vt, invVt = th.invVt, halfInvVt = th.halfInvVt;
  // effective gate and pinch-off voltages
  const one g = seed(VG.value);
  C VGp, VP;
  if constexpr (!two) {
    const one VGp1 = g + PHImVTO + GammaRootPhi;
    VGp = along(VGp1, VG);
    if (VGp1 > 0)
      VP = along(VGp1 - PHI_T - Gamma * (sqrt(VGp1 + Gamma_2sq) - Gamma_2), VG);
    else
      VP = C(CUTOFF_VP);
  } else {
    const one VGp1 = g + PHImVTOmRSCE + GAMMAaRootPhi;
    VGp = along(VGp1, VG);
    // sqrt(VP0 + PHI_T) is 0 with no slope where VP0 is -PHI_T
    one rootVP0(0.0);
    if (VGp1 > 0) {
      one VP0 = VGp1 - PHI_T - GAMMAa * (sqrt(VGp1 + GAMMAa_2sq) - GAMMAa_2);
      rootVP0 = sqrt(VP0 + PHI_T);
    }
    const C rootVSp = along(sqrt(smoothPotential(seed(VS.value) + PHI_T, SIXTEEN_VT2)), VS),
            rootVDp = along(sqrt(smoothPotential(seed(VD.value) + PHI_T, SIXTEEN_VT2)), VD);
    C gamma0 = GAMMAa - EPSSI_COX * (LETA_LEFF * (rootVSp + rootVDp) -
                                     WETA3_WEFF * along(rootVP0, VG));
    const one g0 = seed(gamma0.value);
    C gammap = along(0.5 * (g0 + sqrt(g0 * g0 + VT01)), gamma0);
    if (VGp > 0)
      VP = VGp - PHI_T - gammap * (sqrt(VGp + 0.25 * (gammap * gammap)) - 0.5 * gammap);
    else
      VP = C(CUTOFF_VP);
  }
  // the quantities of VP alone
  const one vp = seed(VP.value);
  const one n1 = 1 + (0.5 * gamma) * reciprocal(sqrt(vp + PHI_T + VT4));
  const C n = along(n1, VP);
  const one root = sqrt(vp + PHI_T + 1e-06);
  const one invRoot = reciprocal(root);
  const one nq = 1 + (0.5 * gamma) * invRoot;
  // normalised currents, through their roots
  C yF = (VP - VS) * halfInvVt, yR = (VP - VD) * halfInvVt;
  const one yf = seed(yF.value);
  const normalised F(yf), R(seed(yR.value));
  const C IF = along(F.I, yF), IR = along(R.I, yR);
  C VDSS(0.0), dVc(0.0), IRp(0.0), beta;
  if constexpr (two) {
    // the saturation voltages and the smoothing of yF alone
    const one rootIF = F.root;
    const one VDSSf = Vc * (sqrt(0.25 + th.VtVc * rootIF) - 0.5);
    VDSS = along(VDSSf, yF);
    const one lnIF = 2 * logRoot(rootIF, yf);
    const one VDSSp = Vc * (sqrt(0.25 + th.VtVc * (rootIF - 0.75 * lnIF)) - 0.5) + VT_LOGVC;
    double smoothing = Lambda * (rootIF > VDSSf.value * invVt ? 1.0 : 0.0);
    one dV;
    if (!(smoothing == 0))
      dV = VT4 * sqrt(Lambda * (rootIF - VDSSf * invVt) + ONE_64);
    else
      dV = one(ONE_64);
    dVc = along(dV, yF);
    const one dV2f = dV * dV;
    const C dV2 = along(dV2f, yF);
    C Vds = (VD - VS) * 0.5;
    C Vip = along(sqrt(VDSSf * VDSSf + dV2f), yF) - sqrt((Vds - VDSS) * (Vds - VDSS) + dV2);
    C dL = LAMBDA_LC * log(1 + (Vds - Vip) * INV_LC_UCRIT);
    C Lp = NsLeff - dL + (Vds + Vip) * INV_UCRIT;
    C VDSSpc = along(VDSSp, yF);
    C halfZ = (VP - Vds - VS - along(sqrt(VDSSp * VDSSp + dV2f), yF) +
               sqrt((Vds - VDSSpc) * (Vds - VDSSpc) + dV2)) *
              halfInvVt;
    const one z = seed(halfZ.value);
    const one rootIRp = rootCurrent(z);
    IRp = along(rootIRp * rootIRp, halfZ);
    // the length and the mobility's first factor of Lp alone
    const one lp = seed(Lp.value);
    const one Leq = 0.5 * (lp + sqrt(lp * lp + NsLeff_10sq));
    const one beta0 = KpNpWeff * reciprocal(Leq);
    beta = along(beta0 * ETA_MOB, Lp);  // beta0' until the mobility factor below
  }
  // normalised charges
  const C xf = along(F.x, yF), xr = along(R.x, yR);
  const C nqc = along(nq, VP);
  const C qI = -nqc * (FOUR3 * (xf * xf + xf * xr + xr * xr) * reciprocal(xf + xr) - 1);
  C qB;
  if (VGp > 0)
    qB = along((-gamma * invVt) * root, VP) - along((nq - 1) * reciprocal(nq), VP) * qI;
  else
    qB = -VGp * invVt;
  // mobility, specific current, drain and substrate currents
  C Is;
  if constexpr (two) {
    beta = beta * reciprocal(1 + COX_EOEPS_VT * fabs(qB + ETA * qI));
    Is = 2 * n * beta * Vt * Vt;
  } else {
    const one beta1 = BETA0 * reciprocal(1 + Theta * vp);
    beta = along(beta1, VP);
    Is = along(2 * n1 * beta1 * Vt * Vt, VP);
  }
  const C Ids = Is * (IF - (two ? IRp : IR));
  C Iib(0.0);
  bool substrate = false;
  if constexpr (two) {
    C Vib = VD - VS - TWO_IBN * VDSS;
    substrate = Vib > 0;
    if (substrate) Iib = Ids * IBA_IBB * Vib * exp(IBB_LC * reciprocal(Vib));
  }
  // charges in coulombs
  const C QB = COXAREA_VT * qB, QG = COXAREA_VT * (-qI - qB);
  if constexpr (std::is_same<Out, loads>::value)
    return {Ids.unpacked(), Iib.unpacked(), QG.unpacked(), QB.unpacked(), VG.value - VS.value,
            VG.value - VD.value, VG.value, beta.value, qI.value, Is.value, IF.value, IR.value,
            substrate};
  else
    return {VGp.unpacked(), VP.unpacked(), n.unpacked(), IF.unpacked(), IR.unpacked(),
            VDSS.unpacked(), dVc.unpacked(), IRp.unpacked(), qI.unpacked(), qB.unpacked(),
            beta.unpacked(), Is.unpacked(), Ids.unpacked(), Iib.unpacked(), QG.unpacked(),
            QB.unpacked(), (CGSO_W * (VG - VS)).unpacked(), (CGDO_W * (VG - VD)).unpacked(),
            (CGBO_L * VG).unpacked()};
}

// ---- the junctions --------------------------------------------------------------------------

// Where VJ_T lies below Fc Vj the depletion form is reached with 1 - U / VJ_T of 0 or below,
// where its power has no real value: the linear continuation takes over there.
namespace {
// b^y of a positive base with one call of pow: its slope y b^y / b. At y = 0.5 (the default
// grading) a square root, the same to rounding and several times cheaper.
EKV26MOS::junctionReal power(const EKV26MOS::junctionReal& b, double y) {
  double p = y == 0.5 ? std::sqrt(b.value) : std::pow(b.value, y);
  return autodiff::chain(b, p, y * p / b.value);
}
// limexp with one exp for its value and its slope
EKV26MOS::junctionReal limitedExp(const EKV26MOS::junctionReal& x) {
  const bool below = x.value < 80;
  const double e = below ? std::exp(x.value) : std::exp(80.0);
  return autodiff::chain(x, below ? e : e * (x.value - 79), e);
}
} // namespace

void EKV26MOS::diode(const junctionReal& U, junctionReal& I, junctionReal& Q) const {
  junction(U, I, Q);
}

inline void EKV26MOS::junction(const junctionReal& U, junctionReal& I, junctionReal& Q) const {
  using D = junctionReal;
  // the exponential only where the forward piece takes it
  D i1 = U > -FIVE_NVT ? AreaIsT * (limitedExp(U * INV_NVT) - 1) + GMIN12 * U : D(0.0);
  D i2 = U <= -FIVE_NVT ? -AreaIsT + GMIN12 * U : D(0.0);
  I = i1 + i2;
  D base = 1 - U / VJ_T;
  if (U < FC_VJ && base > 0)
    Q = Tt * i1 + AreaCj0VjT_1mM * (1 - power(base, 1 - M));
  else
    Q = Tt * i1 + AreaCj0T * F2x * (F3 * (U - FcVjT) + M_2VjT * (U * U - FcVjT_sq));
}

// ---- evaluation -----------------------------------------------------------------------------

// Also built for AVX2 (TEVO_FORMS): that form moves the channel duals' lanes in whole
// vectors.
TEVO_FORMS void EKV26MOS::evaluate() {
  // read at every evaluation: a changed Temp takes effect without a new set-up
  double Vt = 8.617343326041431e-05 * (presentTemperature() + 273.15);
  if (!(Vt == lastThermal.Vt)) lastThermal = thermalAt(Vt);
  static constexpr probeset<3> core = channelProbes;
  channelReal VS = type * probeVoltage(core, 0), VD = type * probeVoltage(core, 1),
              VG = type * probeVoltage(core, 2);
  const bool normal = VD - VS >= 0;
  if (!normal) std::swap(VS, VD);
  const loads c = level2() ? channelAt<true, loads>(VS, VD, VG, lastThermal)
                           : channelAt<false, loads>(VS, VD, VG, lastThermal);

  // noise densities, where the evaluation forms noise
  double Sth = 0, Sfl = 0;
  if (noiseActive()) {
    Sth = FOURKT * c.beta * std::fabs(c.qI);
    double Is = c.Is;
    double gm = c.beta * Vt * (std::sqrt(4 * c.IF / Is + 1) - std::sqrt(4 * c.IR / Is + 1));
    Sfl = KF_AREA * gm * gm;
  }

  // the diodes, their junction voltages limited as pn junctions (mirrored for type -1)
  static constexpr probeset<1> atDrain{P::bd}, atSource{P::bs};
  dual<1> Vbd = probeVoltage(atDrain, 0), Vbs = probeVoltage(atSource, 0);
  const double t = type, nVt = junctionNVt, Vcrit = junctionVcrit;
  if (t > 0) {
    limitJunction(Vbd, P::bd, nVt, Vcrit);
    limitJunction(Vbs, P::bs, nVt, Vcrit);
  } else {
    auto mirrored = [t, nVt, Vcrit](double U, double Uold) {
      return t * device::pnVoltage(t * U, t * Uold, nVt, Vcrit);
    };
    limitProbe(Vbd, P::bd, mirrored);
    limitProbe(Vbs, P::bs, mirrored);
  }
  diodes j;
  junction(type * Vbd, j.Idrain, j.Qdrain);
  junction(type * Vbs, j.Isource, j.Qsource);

  if (normal)
    load<true>(c, Sth, Sfl, j);
  else
    load<false>(c, Sth, Sfl, j);
}

void EKV26MOS::calcVerilog() { evaluate(); }

// The loads, on the effective sides: normal has D the internal drain, S the internal source.
template <bool normal>
void EKV26MOS::load(const loads& c, double Sth, double Sfl, const diodes& j) {
  static constexpr probeset<3> core = channelProbes;
  static constexpr probeset<1> atDrain{P::bd}, atSource{P::bs};
  constexpr int D = normal ? Drain_int : Source_int, S = normal ? Source_int : Drain_int;
  const double Rd = normal ? RDs : RSs, Rs = normal ? RSs : RDs;
  const double Gd = normal ? G_DS : G_SS, Gs = normal ? G_SS : G_DS;
  // absent, they have merged their nodes (initializeModel)
  if (!seriesAbsent) {
    current(drain, Drain_int, (voltage(drain) - voltage(Drain_int)) / Rd, {{P::dd, Gd}});
    current(source, Source_int, (voltage(source) - voltage(Source_int)) / Rs, {{P::ss, Gs}});
  }
  current(D, S, type * c.Ids, core);
  // without one its stamp, 0 with no slopes, would take 0 from the drain side's current and add
  // 0 to the bulk's, which holds nothing yet: it is left out
  if (c.substrate) current(D, bulk, type * c.Iib, core);
  const double typeXpart = type * Xpart, typeOther = type * ONEmXPART;
  // the gate's share of the channel charge and its overlap charge on each side, as one charge
  charge(gate, D, typeXpart * c.QG + overlap(type, CGDO_W, c.VGD, normal ? 1 : 0), core);
  charge(gate, S, typeOther * c.QG + overlap(type, CGSO_W, c.VGS, normal ? 0 : 1), core);
  charge(D, bulk, typeXpart * c.QB, core);
  charge(S, bulk, typeOther * c.QB, core);
  charge(gate, bulk, overlap(type, CGBO_L, c.VG, -1), core);
  // the diodes stay on their nodes, loaded the effective drain's first
  const probeset<1>& firstSet = normal ? atDrain : atSource;
  const probeset<1>& secondSet = normal ? atSource : atDrain;
  const dual<1>& I1 = normal ? j.Idrain : j.Isource;
  const dual<1>& Q1 = normal ? j.Qdrain : j.Qsource;
  const dual<1>& I2 = normal ? j.Isource : j.Idrain;
  const dual<1>& Q2 = normal ? j.Qsource : j.Qdrain;
  current(bulk, D, type * I1, firstSet);
  charge(bulk, D, type * Q1, firstSet);
  current(bulk, S, type * I2, secondSet);
  charge(bulk, S, type * Q2, secondSet);
  whiteNoiseSource(D, S, Sth);
  flickerNoiseSource(D, S, Sfl, Af);
  if (seriesAbsent) return;
  if (normal) {
    whiteNoiseSource(drain, Drain_int, FOURKT_RD);
    whiteNoiseSource(source, Source_int, FOURKT_RS);
  } else {
    whiteNoiseSource(Source_int, source, FOURKT_RD);
    whiteNoiseSource(Drain_int, drain, FOURKT_RS);
  }
}

} // namespace tevo
