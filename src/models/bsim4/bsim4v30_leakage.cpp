// The BSIM4v3.0 gate and diffusion conductances, gate-induced drain and source leakage, oxide
// voltages and gate tunnelling currents, of one finger (gcrg for the
// whole device); conventions in bsim4v30.h. The diffusion resistances and the leakage take the
// biases before the exchange, the oxide voltages and the tunnelling currents those of the mode.
#include <cmath>

#include "models/bsim4/bsim4v30.h"

namespace tevo {

using bsim4::limitedExp;
using bsim4::softplus;

inline __attribute__((always_inline)) bool bsim4v30::conductancesAndLeakage() {
  bsim4v30point& p = *point;

  // 1: the intrinsic gate resistance, for every rgateMod that takes the gate network of 2 or 3
  // (all but 0 and 1: below 1 as 3)
  p.gcrg = 0.0;
  if (cd->rgateMod != 0 && cd->rgateMod != 1) {
    const core T0 = (cd->xrcrg2 * cd->Vtm) * p.beta;
    p.gcrg = cd->xrcrg1 * (T0 + p.IdovVds);
    if (cd->nf != 1) p.gcrg = p.gcrg * cd->nf;
    if (cd->rgateMod == 2) p.gcrg = cd->grgeltd * p.gcrg / (cd->grgeltd + p.gcrg);
  }

  // 2: the bias-dependent diffusion resistances; their smoothed gate biases replace the
  // depleted ones for the leakage
  core vgsG = p.vgs_eff, vgdG = p.vgd_eff;
  if (cd->rdsMod == 1) {
    auto side = [this](const core& vg, const core& vb, double rmin, double r, double G,
                       core& vgEff) {
      const core T0 = vg - cd->vfbsd;
      vgEff = 0.5 * (T0 + sqrt(T0 * T0 + 1.0e-4));
      const core T0r = 1 + cd->prwg * vgEff;
      const core T1 = -cd->prwb * vb;
      const core T2 = 1 / T0r + T1;
      const core T3 = T2 + sqrt(T2 * T2 + 0.01);
      const core R = rmin + T3 * (0.5 * r);
      return G / (1 + G * R);
    };
    p.gstot = side(p.vgs, p.vbs, cd->rswmin, cd->rsw, cd->sourceConductance, vgsG);
    p.gdtot = side(p.vgd, p.vbd, cd->rdwmin, cd->rdw, cd->drainConductance, vgdG);
  } else {
    p.gstot = 0.0;
    p.gdtot = 0.0;
  }

  // 3, 4: GIDL from the drain bias, GISL its mirror from the source bias; both 0 where the
  // parameters switch them off, without their biases formed
  const double T0 = 3 * cd->toxe;
  const bool gidl = !(cd->agidl <= 0 || cd->bgidl <= 0 || cd->cgidl <= 0);
  auto leakage = [&](const core& T1, const core& vb) -> core {
    if (T1 <= 0 || vb > 0) return 0.0;
    const core T2 = cd->bgidl / T1;
    core I = T2 < 100 ? cd->agidl * cd->weffCJ * T1 * exp(-T2)
                      : (cd->agidl * cd->weffCJ * 3.720075976e-44) * T1;
    const core T4 = vb * vb;
    const core T5 = -vb * T4;
    const core T6 = cd->cgidl + T5;
    return I * (T5 / T6);
  };
  if (gidl) {
    p.Igidl = leakage((p.vds - vgsG - cd->egidl) / T0, p.vbd);
    p.Igisl = leakage((-p.vds - vgdG - cd->egidl) / T0, p.vbs);
  } else {
    p.Igidl = p.Igisl = 0.0;
  }

  // 5: flat-band and oxide voltages of the tunnelling currents
  if (cd->igcMod != 0 || cd->igbMod != 0) {
    const core V3 = cd->vfbzb - p.Vgs_eff + p.Vbseff - 0.02;
    const core T0v =
        cd->vfbzb <= 0 ? sqrt(V3 * V3 - 0.08 * cd->vfbzb) : sqrt(V3 * V3 + 0.08 * cd->vfbzb);
    p.Vfbeff = cd->vfbzb - 0.5 * (V3 + T0v);
    p.Voxacc = cd->vfbzb - p.Vfbeff;
    if (p.Voxacc < 0) p.Voxacc = 0.0;
    const core T3 = p.Vgs_eff - p.Vfbeff - p.Vbseff - p.Vgsteff;
    if (cd->k1ox == 0) {
      p.Voxdepinv = 0.0;
    } else if (T3 < 0) {
      p.Voxdepinv = -T3;
    } else {
      const double T0k = 0.5 * cd->k1ox;
      const core T1 = sqrt(T0k * T0k + T3);
      p.Voxdepinv = cd->k1ox * (T1 - T0k);
    }
    p.Voxdepinv = p.Voxdepinv + p.Vgsteff;
  } else {
    p.Vfbeff = p.Voxacc = p.Voxdepinv = 0.0;
  }

  // the quantities the modes or parameters leave at 0 are finite
  const bool gate = cd->rgateMod != 0 && cd->rgateMod != 1, drains = cd->rdsMod == 1,
             oxide = cd->igcMod != 0 || cd->igbMod != 0;
  return finite(check(gate, p.gcrg, "gcrg"), check(drains, p.gstot, "gstot"),
                 check(drains, p.gdtot, "gdtot"), check(gidl, p.Igidl, "Igidl"),
                 check(gidl, p.Igisl, "Igisl"), check(oxide, p.Voxacc, "Voxacc"),
                 check(oxide, p.Voxdepinv, "Voxdepinv"));
}

// The gate tunnelling currents.
inline __attribute__((always_inline)) bool bsim4v30::tunnelling() {
  bsim4v30point& p = *point;
  const core &Vgs_eff = p.Vgs_eff, &Vbseff = p.Vbseff, &Voxdepinv = p.Voxdepinv;
  p.Igc = p.Igcs = p.Igcd = p.Igs = p.Igd = p.Igb = 0.0;
  if (cd->igcMod != 1 && cd->igbMod != 1) return true;  // all 0
  if (cd->igcMod == 1) {
    // the channel current and its partition
    const core Vaux = softplus(Vgs_eff - cd->TYPE * cd->vth0, cd->Vtm * cd->nigc);
    const core T2 = Vgs_eff * Vaux;
    const core T5 = cd->Bechvb * (cd->aigc + (cd->aigc * cd->cigc - cd->bigc) * Voxdepinv -
                                  cd->bigc * cd->cigc * Voxdepinv * Voxdepinv);
    p.Igc = cd->Aechvb * T2 * limitedExp(T5);
    core Pigcd;
    if (cd->pigcd != -99.0) {
      Pigcd = cd->pigcd;
    } else {
      const core T12 = p.Vgsteff + 1e-20;
      const core T13 = cd->Bechvb * cd->toxe / T12 / T12;
      Pigcd = T13 * (1 - 0.5 * p.Vdseff / T12);
    }
    const core T7 = -Pigcd * p.Vdseff;
    const core T8 = T7 * T7 + 2e-4;
    const core T9 = limitedExp(T7);
    p.Igcs = p.Igc * (T9 - 1 + 1e-4 - T7) / T8;
    p.Igcd = p.Igc * (T7 * T9 - T9 + 1 + 1e-4) / T8;

    // the edge currents of the source and drain overlaps
    auto edge = [this](const core& vg) {
      const core v_edge = sqrt((vg - cd->vfbsd) * (vg - cd->vfbsd) + 1e-4);
      const core T5e = cd->BechvbEdge * (cd->aigsd + (cd->aigsd * cd->cigsd - cd->bigsd) * v_edge -
                                         cd->bigsd * cd->cigsd * v_edge * v_edge);
      return cd->AechvbEdge * vg * v_edge * limitedExp(T5e);
    };
    p.Igs = edge(p.vgs);
    p.Igd = edge(p.vgd);
  }
  if (cd->igbMod == 1) {
    // accumulation
    core Vaux = softplus(-Vgs_eff + Vbseff + cd->vfbzb, cd->Vtm * cd->nigbacc);
    core T2 = (Vgs_eff - Vbseff) * Vaux;
    double T11 = 4.97232e-07 * cd->weff * cd->leff * cd->ToxRatio;
    double T12 = -7.45669e11 * cd->toxe;
    core T5 = T12 * (cd->aigbacc + (cd->aigbacc * cd->cigbacc - cd->bigbacc) * p.Voxacc -
                     cd->bigbacc * cd->cigbacc * p.Voxacc * p.Voxacc);
    const core Igbacc = T11 * T2 * limitedExp(T5);
    // depletion and inversion
    Vaux = softplus(Voxdepinv - cd->eigbinv, cd->Vtm * cd->nigbinv);
    T2 = (Vgs_eff - Vbseff) * Vaux;
    T11 = T11 * 0.7561;
    T12 = T12 * 1.31724;
    T5 = T12 * (cd->aigbinv + (cd->aigbinv * cd->cigbinv - cd->bigbinv) * Voxdepinv -
                cd->bigbinv * cd->cigbinv * Voxdepinv * Voxdepinv);
    const core Igbinv = T11 * T2 * limitedExp(T5);
    p.Igb = Igbinv + Igbacc;
  }
  return finite(check(p.Igc, "Igc"), check(p.Igcs, "Igcs"), check(p.Igcd, "Igcd"),
                 check(p.Igs, "Igs"), check(p.Igd, "Igd"), check(p.Igb, "Igb"));
}

// The nine currents of one finger times nf.
inline __attribute__((always_inline)) void bsim4v30::fingerScaling() {
  if (cd->nf == 1.0) return;
  bsim4v30point& p = *point;
  for (core* I : {&p.Ids, &p.Isub, &p.Igidl, &p.Igisl, &p.Igcs, &p.Igcd, &p.Igs, &p.Igd, &p.Igb})
    *I = *I * cd->nf;
}

TEVO_FORMS bool bsim4v30::leakageStages() {
  if (!conductancesAndLeakage() || !tunnelling()) return false;
  fingerScaling();
  return true;
}

} // namespace tevo
