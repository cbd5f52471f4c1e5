// The quantities of one BSIM4v3.0 evaluation that pass from one stage to the next, and the smooth
// limits its equations join at their switch points (conventions in bsim4v30.h).
//
// Voltages are oriented (TYPE times the probe voltages). The channel (threshold, overdrive,
// currents, gate and diffusion conductances, tunnelling currents, intrinsic charges) depends on
// V(drainp), V(gatep), V(bulkp) against sourcep alone and computes on core, a dual over those
// three probes with their partials in one vector (vdual.h: the numbers of dual<3>); the
// junctions, whose biases rbodyMod takes from bulkp or from sourceb and drainb, the overlap
// charges, of gatem's biases with rgateMod 3, and the node charges, which hold the mid-gate
// charge of rgateMod 3, are inner, duals over the probes of the inner nodes drainp, gatep, bulkp,
// gatem, sourceb, drainb (in this order; core's three come first); where none of gatem, sourceb
// and drainb enters (rgateMod other than 3, rbodyMod 0) the node charges are formed on core. What
// depends on the mode's bulk bias Vbs alone (Vbseff, the depletion, the short-channel terms,
// Abulk0) is formed as body, a dual over Vbs, and widened to core where it meets the other
// biases. Currents are those of the whole device after the finger scaling, in amperes; charges in
// coulombs.
#ifndef TEVO_MODELS_BSIM4V30_EVAL_H
#define TEVO_MODELS_BSIM4V30_EVAL_H

#include <cmath>

#include "models/frame/dual.h"
#include "models/frame/vdual.h"

namespace tevo {

struct bsim4v30point {
  using core = packed::vdual<3>;
  using inner = autodiff::dual<6>;
  // A quantity of the mode's bulk bias Vbs alone, over Vbs: its partial is the derivative by
  // V(bulkp) (see bsim4::byVbs).
  using body = autodiff::dual<1>;

  // entry: the oriented biases before the exchange, the mode and the biases after it
  core vds, vgs, vbs, vgd, vbd, vgb;
  inner vbs_jct, vbd_jct, vgms, vgmb;  // vgms, vgmb with rgateMod 3 only
  int mode = 1;
  core Vds, Vbs, Vbseff, vgs_eff, vgd_eff, Vgs_eff;
  // the quantities of Vbs alone that later stages take up, over Vbs
  struct {
    body Vbseff, sqrtPhis, Xdep;
  } ofVbs;
  // junction currents, threshold, overdrive, mobility
  inner Ibs, Ibd;
  core Phis, sqrtPhis, Xdep, Theta0, Vth, n, Vgst, Vgsteff, Weff, Rds, Abulk0, Abulk, ueff, WVCox,
      WVCoxRds, Esat, EsatL, Lambda, Vgst2Vtm;
  // channel and substrate current
  core Vdsat, Vdseff, diffVds, Vasat, CoxeffWovL, beta, Idl, FP, PvagTerm, Cclm, VACLM, VADIBL,
      VADITS, VASCBE, Idsa, Isub, IdovVds, Ids;
  // gate and diffusion conductances, leakage, oxide voltages, tunnelling
  core gcrg, gstot, gdtot, Igidl, Igisl, Vfbeff, Voxacc, Voxdepinv;
  core Igc, Igcs, Igcd, Igs, Igd, Igb;
  // intrinsic charges: Qs is the partition's source charge, which the assembly
  // does not read; Qinv the inversion charge -(Qg + Qb) of the channel noise
  core Qg, Qb, Qd, Qs;
  double Qinv = 0;
  // junction, overlap and node charges; qgmid with rgateMod 3 only
  inner Qbs, Qbd, Qgso, Qgdo, qgmid, Qgate, Qdrain, Qsource, Qbulk;
  // noise
  double fourkT = 0;
};

namespace bsim4 {

// The functions below are taken several times in one evaluation: inlined, as the arithmetic of
// their dual numbers is, so that no quantity passes through memory for a call.
#define TEVO_BSIM4_LIMIT inline __attribute__((always_inline))

// exp(34) and exp(-34) as the model writes them
constexpr double MAX_EXP = 5.834617425e14, MIN_EXP = 1.713908431e-15;

// 1 + x from -0.5 on, below it (1 + 3x) / (3 + 8x): lt1, ltw and the swing factor n
template <class X> TEVO_BSIM4_LIMIT X lowerLimited(const X& x) {
  if (x >= -0.5) return 1 + x;
  X T4 = 1 / (3 + 8 * x);
  return (1 + 3 * x) * T4;
}
// x from 1e-4 on, below it (2e-4 - x) / (3 - 2e4 x): the DIBL coefficient
template <class X> TEVO_BSIM4_LIMIT X diblLimited(const X& x) {
  if (!(x < 1e-4)) return x;
  X T9 = 1 / (3 - 2e4 * x);
  return (2e-4 - x) * T9;
}
// x from 2e-8 on, below it 2e-8 (4e-8 - x) / (6e-8 - 2x): Weff
template <class X> TEVO_BSIM4_LIMIT X widthLimited(const X& x) {
  if (!(x < 2e-8)) return x;
  X T0 = 1 / (6e-8 - 2 * x);
  return 2e-8 * (4e-8 - x) * T0;
}
// x from 0.1 on, below it (0.2 - x) / (3 - 20x): Abulk0 and Abulk
template <class X> TEVO_BSIM4_LIMIT X bulkLimited(const X& x) {
  if (!(x < 0.1)) return x;
  X T9 = 1 / (3 - 20 * x);
  return (0.2 - x) * T9;
}
// 1 / (1 + x) from -0.9 on, below it (17 + 20x) / (0.8 + x): the KETA factor of Abulk, and the
// PDIBLB factor of VADIBL
template <class X> TEVO_BSIM4_LIMIT X ketaFactor(const X& x) {
  if (x >= -0.9) return 1 / (1 + x);
  return (17 + 20 * x) * (1 / (0.8 + x));
}
// 1 + x from -0.8 on, below it (0.6 + x) / (7 + 10x): DenomMob
template <class X> TEVO_BSIM4_LIMIT X mobilityDenominator(const X& x) {
  if (x >= -0.8) return 1 + x;
  X T9 = 1 / (7 + 10 * x);
  return (0.6 + x) * T9;
}
// 1 + x above -0.9, from it down (0.8 + x) / (17 + 20x): PvagTerm (the join belongs to the
// second form here, to the first in ketaFactor)
template <class X> TEVO_BSIM4_LIMIT X pvagFactor(const X& x) {
  if (x > -0.9) return 1 + x;
  return (0.8 + x) * (1 / (17 + 20 * x));
}
// The short-channel exponential of Theta0 and its narrow-width twin, of an argument x.
template <class X> TEVO_BSIM4_LIMIT X theta(const X& x) {
  using std::exp;
  if (x < 34) {
    X E = exp(x);
    X D = (E - 1) * (E - 1) + 2 * E * MIN_EXP;
    return E / D;
  }
  return X(1.7139084316226671e-15);
}
// The smaller root of T0 x^2 - 2 T1 x + 2 T2 = 0 (T3 the square root of its discriminant),
// (T1 - T3) / T0, written as 2 T2 / (T1 + T3): the same value to rounding, without the
// cancellation where T0 is small, and T2 / T1 where T0 is 0.
template <class X> TEVO_BSIM4_LIMIT X saturationRoot(const X& T1, const X& T2, const X& T3) {
  return 2 * T2 / (T1 + T3);
}
// exp(x) limited to [-34, 34]: the constants outside, with zero derivatives.
template <class X> TEVO_BSIM4_LIMIT X limitedExp(const X& x) {
  using std::exp;
  if (x > 34) return X(MAX_EXP);
  if (x < -34) return X(MIN_EXP);
  return exp(x);
}
// T0 ln(1 + exp(T1 / T0)), limited: T1 from a ratio above 34 on, T0 ln(1 + MIN_EXP) below -34.
template <class X> TEVO_BSIM4_LIMIT X softplus(const X& T1, double T0) {
  using std::exp;
  using std::log;
  X VxNVt = T1 / T0;
  if (VxNVt > 34) return T1;
  if (VxNVt < -34) return T0 * std::log(1 + MIN_EXP);
  return T0 * log(1 + exp(VxNVt));
}

// A function of the mode's Vbs alone, over Vbs, as a core quantity: its derivative by V(drainp)
// is minus that by V(bulkp) in reverse mode, where Vbs = vbs - vds, and 0 in forward mode; by
// V(gatep) 0. Rounding is symmetric in sign, so these are the numbers that the equations on core
// would give.
TEVO_BSIM4_LIMIT bsim4v30point::core byVbs(const autodiff::dual<1>& x, int mode) {
  using core = bsim4v30point::core;
  return core(x.value, core::partials{mode > 0 ? 0.0 : -x.partial[0], 0.0, x.partial[0], 0.0});
}

// 1 as a constant core, read from memory: a compiler that holds 1 in a register may build the
// vector from it with a move that instruction-level profilers of this generation cannot run.
extern const bsim4v30point::core unit;

// A core quantity as an inner one: the channel's three probes are the inner set's first.
TEVO_BSIM4_LIMIT autodiff::dual<6> inward(const bsim4v30point::core& x) {
  autodiff::dual<6> r(x.value);
  for (int k = 0; k < 3; k++) r.partial[k] = x.partial[k];
  return r;
}

// An inner quantity that depends on the channel's probes alone, over those probes as the
// contributions take them.
inline autodiff::dual<3> outward(const autodiff::dual<6>& x) {
  autodiff::dual<3> r(x.value);
  for (int k = 0; k < 3; k++) r.partial[k] = x.partial[k];
  return r;
}

#undef TEVO_BSIM4_LIMIT

} // namespace bsim4
} // namespace tevo

#endif
