// The pieces of HICUM level 2 from version 2.22 on, each on any number type (double, a dual or
// a second-order dual): the junction rule between the punch-through and the hyperbolic depletion
// charge, the zero-bias hole charge, the critical current, the forward minority charge with the
// v2.22 lateral spreading factors, the tunnelling current and the internal base resistance.
// Units: volts, farads, coulombs, amperes, seconds, ohms.
#ifndef TEVO_MODELS_HICUM_HICUML2V2P22_FUNCTIONS_H
#define TEVO_MODELS_HICUM_HICUML2V2P22_FUNCTIONS_H

#include <cmath>

#include "models/hicum/hicumL2_functions.h"
#include "models/hicum/hicum_functions.h"

namespace tevo::hicum::v2p22 {

// The depletion charge of a junction whose punch-through voltage vpt selects the form: the
// punch-through charge below 100, the hyperbolic one with the peak factor 2.4 from there on; 0
// without a positive zero-bias capacitance. Its capacitance is the charge's slope.
template <class R>
R depletionChargeByVpt(const R& c0, const R& vd, double z, double vpt, const R& V, const R& VT) {
  if (!(c0 > 0)) return R(0.0);
  if (vpt < 100) return depletionChargePt(c0, vd, z, vpt, V, VT).Q;
  return hyperbolicCharge(c0, vd, z, peak, R(1 - std::exp(-std::log(peak) / z)), V, VT);
}

// The hyperbolic charge with the peak factor aj (0 without a positive c0).
template <class R>
R depletionChargeAj(const R& c0, const R& vd, double z, const R& aj, const R& V, const R& VT) {
  if (!(c0 > 0)) return R(0.0);
  return hyperbolicCharge(c0, vd, z, aj, V, VT);
}

// max(x, 1) smoothed: 1 + (x - 1 + sqrt((x - 1)^2 + 1.921812)) / 2, in units of the floor.
template <class R> R smoothFloor(const R& r) {
  using std::sqrt;
  return 1 + (r + sqrt(r * r + smoothing)) / 2;
}

// The zero-bias hole charge, never below 0.05 qp0.
template <class R>
R zeroBiasHoleCharge(const R& qp0, double hjei, const R& qjei, double hjci, const R& qjci) {
  R raw = qp0 + hjei * qjei + hjci * qjci;
  R lim = 0.05 * qp0;
  return lim * smoothFloor(raw / lim - 1);
}

// The critical current at V(ci, ei) = Vciei (vces, vlim at the device temperature, grci0 =
// 1 / rci0_t, ovpt = 1 / vpt or 0): V(ci, ei) - vces kept above VT, the punch-through factor
// always applied (1.015811388300842 at ovpt = 0).
template <class R>
R criticalCurrent(const R& Vciei, const R& vces, const R& VT, const R& vlim, const R& grci0,
                  double ovpt) {
  using std::sqrt;
  R vceff = VT * smoothFloor((Vciei - vces) / VT - 1);
  R r = vceff / vlim;
  R ick = vceff * grci0 / sqrt(1 + r * r);
  R xpt = (vceff - vlim) * ovpt;
  return ick * (1 + (xpt + sqrt(xpt * xpt + 0.001)) / 2);
}

// The parameters of the forward minority charge.
struct minorityParameters {
  double gtfe, ahc, fthc, hfe, hfc, latb, latl, flcomp;
};

namespace detail {

// The spreading factor f_C of the collector charge and its slope df_Ci by itf; g_C and dg_Ci
// as the hole charge weighs them (equal to f_C, df_Ci outside the compatibility form).
template <class R> struct spreading {
  R f_C, df_Ci, g_C, dg_Ci;
};

// The integral of the spreading factor over one side (k, m its own and the other lateral
// factor, L its logarithm) and its slope by x_sp; a series below k x_sp = 1e-6.
template <class R> void spreadIntegral(double k, double m, const R& L, const R& x_sp, R& I,
                                       R& dI) {
  R z = k * x_sp;
  if (z > 1e-6) {
    double r = m / k;
    R z1 = z + 1;
    R A = (z1 * z1 * (2 * L - 1) + 1) * 0.25;
    R B = (z1 * z1 * z1 * (3 * L - 1) + 1) / 9;
    I = ((1 - r) * A + r * B) / k;
    dI = ((1 - r) * z1 + r * (z1 * z1)) * L;
    return;
  }
  R z2 = z * z, z3 = z2 * z, z4 = z3 * z;
  R A = z + 3 - z2 * 0.5 + z3;
  R B = -2 * z + 1.5 * z2 + 2 * z4 / 3;
  I = (k * A + m * B) * (x_sp * x_sp) / 6;
  dI = z + z2 * 0.5 - z3 / 3 + 5 * z4 / 6 + m * x_sp * (z2 - z + 2 * z4 / 3);
}

// Spreading wider at the base side (latb > latl).
template <class R>
spreading<R> spreadWider(double latb, double latl, bool compatible, const R& u_hc,
                         const R& du_hc) {
  using std::exp;
  using std::log;
  const double c_bl = 2 / (latb - latl);
  R x_sp, dx_sp, L_b, L_l, L_bl, dL_bl;
  if (latb > 0.01) {
    const double ln_bl = std::log((latb + 1) / (latl + 1));
    R e_bl = exp((u_hc - 1) * ln_bl);
    R d = latl - e_bl * latb;
    x_sp = (e_bl - 1) / d;
    dx_sp = -(latb - latl) * e_bl * ln_bl / (d * d);
    R ub = latb * x_sp + 1, ul = latl * x_sp + 1;
    L_b = log(ub);
    L_l = log(ul);
    L_bl = L_b - L_l;
    dL_bl = latb / ub - latl / ul;
  } else {
    R q = 1 / (1 - (1 - u_hc) * latb);
    x_sp = (1 - u_hc) * q;
    dx_sp = -q * q;
    L_b = latb * x_sp;
    L_l = latl * x_sp;
    L_bl = (latb - latl) * x_sp;
    dL_bl = R(latb - latl);
  }
  R x2 = x_sp * x_sp;
  R p_sp = latb * latl * (x2 * x_sp) / 3 + (latb + latl) * x2 * 0.5 + x_sp;
  R dp_sp = latb * latl * x2 + (latb + latl) * x_sp + 1;
  R I_b, dI_b, I_l, dI_l;
  spreadIntegral(latb, latl, L_b, x_sp, I_b, dI_b);
  spreadIntegral(latl, latb, L_l, x_sp, I_l, dI_l);
  spreading<R> s;
  s.f_C = c_bl * (L_bl * p_sp - I_b + I_l);
  R df_C = c_bl * (L_bl * dp_sp + dL_bl * p_sp - dI_b + dI_l);
  R dx_i = dx_sp * du_hc;
  s.df_Ci = df_C * dx_i;
  if (!compatible) {
    s.g_C = s.f_C;
    s.dg_Ci = s.df_Ci;
    return s;
  }
  auto J = [&x_sp](double k, const R& L, R& j, R& dj) {
    R z = k * x_sp;
    if (z > 1e-6) {
      j = (z - L) / k;
      dj = z / (z + 1);
    } else {
      j = z * 0.5 * x_sp;
      dj = z;
    }
  };
  R J_b, dJ_b, J_l, dJ_l;
  J(latb, L_b, J_b, dJ_b);
  J(latl, L_l, J_l, dJ_l);
  s.g_C = c_bl * (J_b - J_l);
  // the slope of this version: g_C, not c_bl, as its first factor
  R dg_C = s.g_C * (dJ_b - dJ_l);
  s.dg_Ci = dg_C * dx_i;
  return s;
}

// Spreading along the length (latb <= latl).
template <class R>
spreading<R> spreadLonger(double latb, bool compatible, const R& u_hc, const R& du_hc) {
  using std::log;
  R x_sp, dx_sp;
  if (latb > 0.01) {
    R d = u_hc * latb + 1;
    x_sp = (1 - u_hc) / d;
    dx_sp = -(latb + 1) / (d * d);
  } else {
    x_sp = 1 - u_hc - u_hc * latb;
    dx_sp = R(-(latb + 1));
  }
  R z = latb * x_sp, z1 = z + 1;
  spreading<R> s;
  s.f_C = x_sp * x_sp * (z / 3 + 1) / z1;
  R df_C = 2 * x_sp * (z1 + z * z / 3) / (z1 * z1);
  R dx_i = dx_sp * du_hc;
  s.df_Ci = df_C * dx_i;
  if (!compatible) {
    s.g_C = s.f_C;
    s.dg_Ci = s.df_Ci;
    return s;
  }
  R dg_C;
  if (z > 0.001) {
    s.g_C = (log(z1) * z1 - z) * 2 / (latb * latb * z1);
    dg_C = 2 * x_sp / (z1 * z1);
  } else {
    s.g_C = x_sp * x_sp * (1 - z / 3) / z1;
    dg_C = 2 * x_sp * (1 - z * z / 3) / (z1 * z1);
  }
  s.dg_Ci = dg_C * dx_i;
  return s;
}

} // namespace detail

// What one run of the forward minority charge leaves: Q_f and T_f (the unweighted totals), Q_fT
// and T_fT (the emitter and collector parts weighted by hfe and hfc, for the hole charge) and the
// base charge Q_bf, which a low-current run does not touch.
template <class R> struct forwardCharge {
  R Q_f, T_f, Q_fT, T_fT;
};

// The spreading factors of v2.22 at the injection width w (a_ck = ick / itf).
struct spreadingV2p22 {
  template <class R>
  detail::spreading<R> operator()(const injectionWidth<R>& w, const R& a_ck, const R& itf,
                                  const minorityParameters& p) const {
    (void)a_ck;
    const bool compatible = compatibilityForm(p.flcomp);
    const R u_hc = 1 - w.w_hc;
    const R du_hc = (u_hc - 1) * (1 - w.i_ex) / (w.s_hc * itf);
    return p.latb > p.latl ? detail::spreadWider(p.latb, p.latl, compatible, u_hc, du_hc)
                           : detail::spreadLonger(p.latb, compatible, u_hc, du_hc);
  }
};

// The forward minority charge at the forward transfer current itf from Q_f = T_f0 itf and
// T_f = T_f0 (ick the critical current, tef0 and thcs at the device temperature), with a
// version's spreading factors. Below itf = 1e-6 ick the low-current values stand and Q_bf keeps
// what it holds.
template <class R, class Spread>
forwardCharge<R> forwardMinorityChargeWith(const R& itf, const R& ick, const R& tef0,
                                           const R& thcs, const R& Q_f, const R& T_f, R& Q_bf,
                                           const minorityParameters& p, Spread spread) {
  if (itf < 1e-6 * ick) return {Q_f, T_f, Q_f, T_f};
  const R a_ck = ick / itf;
  const emitterCharge<R> e = emitterPart(itf, a_ck, tef0, p.gtfe);
  const R thcs_B = (1 - p.fthc) * thcs;
  const injectionWidth<R> w = injectionWidthAt(a_ck, p.ahc);
  const baseCharge<R> b = basePart(itf, a_ck, thcs_B, w);
  Q_bf = b.dQ_fB;
  const R thcs_C = p.fthc * thcs;
  R Q_fC, T_fC, Q_cT, T_cT;
  if (p.latb <= 0 && p.latl <= 0) {
    Q_fC = thcs_C * itf * (w.w_hc * w.w_hc);
    T_fC = thcs_C * b.g_w;
    Q_cT = Q_fC;
    T_cT = T_fC;
  } else {
    const detail::spreading<R> s = spread(w, a_ck, itf, p);
    Q_cT = thcs_C * itf * s.g_C;
    Q_fC = thcs_C * itf * s.f_C;
    T_fC = thcs_C * (s.f_C + itf * s.df_Ci);
    T_cT = thcs_C * (s.g_C + itf * s.dg_Ci);
  }
  const R Qf = Q_f + b.dQ_fB, Tf = T_f + b.dT_fB;
  return {Qf + e.dQ_fE + Q_fC, Tf + e.dT_fE + T_fC, Qf + p.hfe * e.dQ_fE + p.hfc * Q_cT,
          Tf + p.hfe * e.dT_fE + p.hfc * T_cT};
}

// The v2.22 forward minority charge.
template <class R>
forwardCharge<R> forwardMinorityCharge(const R& itf, const R& ick, const R& tef0, const R& thcs,
                                       const R& Q_f, const R& T_f, R& Q_bf,
                                       const minorityParameters& p) {
  return forwardMinorityChargeWith(itf, ick, tef0, thcs, Q_f, T_f, Q_bf, p, spreadingV2p22{});
}

// A version's forward minority charge as the transfer core takes it: with its spreading factors.
template <class Spread> struct forwardBy {
  template <class R>
  forwardCharge<R> operator()(const R& itf, const R& ick, const R& tef0, const R& thcs,
                              const R& Q_f, const R& T_f, R& Q_bf,
                              const minorityParameters& p) const {
    return forwardMinorityChargeWith(itf, ick, tef0, thcs, Q_f, T_f, Q_bf, p, Spread{});
  }
};
using forwardV2p22 = forwardBy<spreadingV2p22>;

// The tunnelling current across a reverse-biased base-emitter junction of capacitance C at the
// voltage V (cj0, vd at the device temperature, z its grading, ibets and abet mapped).
template <class R>
R tunnellingCurrent(const R& C, const R& cj0, double z, const R& V, const R& vd, const R& ibets,
                    const R& abet) {
  using std::exp;
  using std::log;
  R f_tun = exp((1 - 1 / z) * log(C / cj0));
  R i_tun = -(V / vd) * ibets * f_tun;
  return i_tun * exp(-abet / f_tun);
}

// The parameters of the internal base resistance.
struct baseResistanceParameters {
  double fdqr0, fgeo, fqi;
};

// The internal base resistance (rbi0 > 0 and qp0 at the device temperature), lowered by the
// stored charge qjei + qjci + Q_f, by emitter current crowding under ibei > 0 and by the
// peripheral share of the charge, (qjei + fqi Q_f) / (qjei + Q_f), bridged across its pole at
// qjei = -Q_f (peripheralFactor).
template <class R>
R internalBaseResistance(const R& rbi0, const R& qp0, const R& qjei, const R& qjci, const R& Q_f,
                         const R& ibei, const R& VT, const baseResistanceParameters& p) {
  using std::log;
  using std::sqrt;
  R q_z = 1 + (qjei + qjci + Q_f) / ((1 + p.fdqr0) * qp0);
  // Below 0 its equal 0.005 / (sqrt(q_z^2 + 0.01) - q_z): far below (a charge far under -qp0, as
  // a Newton step may reach) the sum cancels to 0, and rbi with it goes to infinity.
  const R root = sqrt(q_z * q_z + 0.01);
  R f_z = q_z >= 0 ? 0.5 * (q_z + root) : 0.005 / (root - q_z);
  R rbi = rbi0 / f_z;
  if (ibei > 0) {
    R eta = rbi * ibei * p.fgeo / VT;
    rbi = eta < 1e-6 ? rbi * (1 - 0.5 * eta) : rbi * log(1 + eta) / eta;
  }
  if (Q_f > 0) rbi = rbi * peripheralFactor(qjei, Q_f, p.fqi);
  return rbi;
}

} // namespace tevo::hicum::v2p22

#endif
