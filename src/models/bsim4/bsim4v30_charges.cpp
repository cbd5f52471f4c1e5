// The BSIM4v3.0 finger scaling and intrinsic charges and the junction, overlap and node charges;
// conventions in bsim4v30.h. The intrinsic charges are
// in the frame of the mode; the assembly gives the inner source the intrinsic drain charge in
// reverse mode.
#include <cmath>
#include <tuple>
#include <type_traits>
#include <utility>

#include "models/bsim4/bsim4v30.h"

namespace tevo {

using bsim4::MIN_EXP;

// Charge model 0: accumulation, depletion, and inversion in saturation or in the linear
// region with its three partitions.
inline __attribute__((always_inline)) bool bsim4v30::chargeModel0() {
  bsim4v30point& p = *point;
  const core &Vds = p.Vds, &Vgs_eff = p.Vgs_eff;
  const core VbseffCV = p.Vbseff < 0 ? p.Vbs : cd->phi - p.Phis;
  const core VthCV = (cd->vfbcv + cd->phi) + cd->k1ox * p.sqrtPhis;
  const core VgstCV = Vgs_eff - VthCV;
  const double CoxWL = ((cd->coxe * cd->weffCV) * cd->leffCV) * cd->nf;
  const core Arg1 = (Vgs_eff - VbseffCV) - cd->vfbcv;
  core &Qg = p.Qg, &Qb = p.Qb, &Qd = p.Qd;
  if (Arg1 <= 0) {
    Qg = CoxWL * Arg1;
    Qb = -Qg;
    Qd = 0.0;
  } else if (VgstCV <= 0) {
    const double T1 = 0.5 * cd->k1ox;
    const core T2 = sqrt(T1 * T1 + Arg1);
    Qg = (CoxWL * cd->k1ox) * (T2 - T1);
    Qb = -Qg;
    Qd = 0.0;
  } else {
    const core AbulkCV = p.Abulk0 * cd->abulkCVfactor;
    const core VdsatCV = VgstCV / AbulkCV;
    if (Vds >= VdsatCV) {
      const core T1 = VdsatCV / 3;
      Qg = CoxWL * (((Vgs_eff - cd->vfbcv) - cd->phi) - T1);
      const core T2 = -((2 * CoxWL) / 3) * VgstCV;
      Qb = -(Qg + T2);
      Qd = cd->xpart > 0.5 ? core(0.0) : cd->xpart < 0.5 ? 0.4 * T2 : 0.5 * T2;
    } else {
      const core Alphaz = VgstCV / VdsatCV;
      const core T1 = 2 * VdsatCV - Vds;
      const core T2 = Vds / (3 * T1);
      const core T3 = T2 * Vds;
      const core T4 = (0.25 * CoxWL) * Alphaz;
      Qg = CoxWL * (((Vgs_eff - cd->vfbcv) - cd->phi) - 0.5 * (Vds - T3));
      if (cd->xpart > 0.5) {
        const core T7 = ((2 * Vds) - T1) - 3 * T3;
        const core T8 = (T3 - T1) - 2 * Vds;
        Qd = T4 * T7;
        Qb = -((Qg + Qd) + T4 * T8);
      } else if (cd->xpart < 0.5) {
        const core T6 = ((8 * VdsatCV) * VdsatCV - (6 * VdsatCV) * Vds) + (1.2 * Vds) * Vds;
        const core T8 = T2 / T1;
        const core T7 = (Vds - T1) - T8 * T6;
        Qd = T4 * T7;
        Qb = -(Qg - T4 * (2 * (T1 + T3)));
      } else {
        Qd = -T4 * (T1 + T3);
        Qb = -((Qg + Qd) + Qd);
      }
    }
  }
  p.Qs = -((Qg + Qb) + Qd);
  p.Qinv = -(Qg + Qb).value;
  return finite(check(Qg, "Qg"), check(Qb, "Qb"), check(Qd, "Qd"));
}

// Charge model 1 on the oxide capacitance, 2 with the charge centroids.
inline __attribute__((always_inline)) bool bsim4v30::chargeModels1And2() {
  bsim4v30point& p = *point;
  const core &Vds = p.Vds, &Vgs_eff = p.Vgs_eff;
  const bool centroid = cd->capMod == 2;

  // 1: the shared start
  const core VbseffCV = p.Vbseff < 0 ? p.Vbseff : cd->phi - p.Phis;
  const double CoxWL = ((cd->coxe * cd->weffCV) * cd->leffCV) * cd->nf;
  // a factor of 1 (NOFF, ACDE) leaves every number as it is: not multiplied in
  const core T0n = cd->noff == 1 ? cd->Vtm * p.n : (cd->Vtm * p.n) * cd->noff;
  const core VgstNVt = (p.Vgst - cd->voffcv) / T0n;
  core VgsteffCV;
  if (VgstNVt > 34)
    VgsteffCV = p.Vgst - cd->voffcv;
  else if (VgstNVt < -34)
    VgsteffCV = T0n * std::log(1 + MIN_EXP);
  else
    VgsteffCV = T0n * log(1 + exp(VgstNVt));

  // 2: the effective flat-band voltage
  const core V3 = ((cd->vfbzb - Vgs_eff) + VbseffCV) - 0.02;
  const core T0f =
      cd->vfbzb > 0 ? sqrt(V3 * V3 + 0.08 * cd->vfbzb) : sqrt(V3 * V3 - 0.08 * cd->vfbzb);
  const core Vfbeff = cd->vfbzb - 0.5 * (V3 + T0f);

  // 3: the centroid of the accumulation and depletion charge (capMod 2)
  core C = CoxWL;
  double Tox = 1.0e8 * cd->toxp;
  if (centroid) {
    const core T0 = ((Vgs_eff - VbseffCV) - cd->vfbzb) / Tox;
    const core tmp = cd->acde == 1 ? T0 : T0 * cd->acde;
    core Tcen;
    if (-34 < tmp && tmp < 34)
      Tcen = cd->ldeb * exp(tmp);
    else if (tmp <= -34)
      Tcen = 1.713908431e-15 * cd->ldeb;
    else
      Tcen = 583461742500000.0 * cd->ldeb;
    const double LINK = 0.001 * cd->toxp;
    const core V3c = (cd->ldeb - Tcen) - LINK;
    const core V4 = sqrt(V3c * V3c + (4 * LINK) * cd->ldeb);
    Tcen = cd->ldeb - 0.5 * (V3c + V4);
    const core Ccen = 1.03594e-10 / Tcen;
    const core Coxeff = (cd->coxp / (cd->coxp + Ccen)) * Ccen;
    C = (CoxWL * Coxeff) / cd->coxe;
  }

  // 4: the accumulation and depletion charges
  const core Qac0 = C * (Vfbeff - cd->vfbzb);
  const double T0k = 0.5 * cd->k1ox;
  const core T3 = ((Vgs_eff - Vfbeff) - VbseffCV) - VgsteffCV;
  core T1k;
  if (cd->k1ox == 0)
    T1k = 0.0;
  else if (T3 < 0)
    T1k = T0k + T3 / cd->k1ox;
  else
    T1k = sqrt(T0k * T0k + T3);
  const core Qsub0 = (C * cd->k1ox) * (T1k - T0k);

  // 5: the surface potential increase and the centroid of the inversion charge (capMod 2)
  core Vg = VgsteffCV;
  if (centroid) {
    double Denomi, T0d;
    if (cd->k1ox > 0) {
      Denomi = ((cd->moin * cd->Vtm) * cd->k1ox) * cd->k1ox;
      T0d = cd->k1ox * cd->sqrtPhi;
    } else {
      Denomi = (0.25 * cd->moin) * cd->Vtm;
      T0d = 0.5 * cd->sqrtPhi;
    }
    const core T1 = 2 * T0d + VgsteffCV;
    const core DeltaPhi = cd->Vtm * log(1 + (T1 * VgsteffCV) / Denomi);
    Tox = Tox + Tox;
    const core T0 = (VgsteffCV + cd->vtfbphi2) / Tox;
    const core tmp = exp(0.7 * log(T0));
    const core Tcen = 1.9e-9 / (1 + tmp);
    const core Ccen = 1.03594e-10 / Tcen;
    const core Coxeff = (cd->coxp / (cd->coxp + Ccen)) * Ccen;
    C = (CoxWL * Coxeff) / cd->coxe;
    Vg = VgsteffCV - DeltaPhi;
  }

  // 6: the effective drain bias
  const core AbulkCV = p.Abulk0 * cd->abulkCVfactor;
  const core VdsatCV = Vg / AbulkCV;
  core VdseffCV;
  {
    const core T0 = (VdsatCV - Vds) - 0.02;
    const core T1 = sqrt(T0 * T0 + 0.08 * VdsatCV);
    VdseffCV = T0 >= 0 ? VdsatCV - 0.5 * (T0 + T1) : VdsatCV * (1 - 0.04 / (T1 - T0));
    if (Vds == 0) VdseffCV = 0.0;
  }

  // 7: the channel charges, D the denominator of each model. Charge model 1's gate charge
  // holds the bulk's channel share too, -(Qinv + dQsub), since its assembly subtracts no Qb_ch:
  // its drain terms are those of VdseffCV, 0.5 VdseffCV and T0 VdseffCV / D, as in Qb_ch.
  const core T0 = AbulkCV * VdseffCV;
  core D, Qg_ch, Qb_ch;
  if (!centroid) {
    D = 12 * ((VgsteffCV - 0.5 * T0) + 1e-20);
    const core T3c = T0 * (VdseffCV / D);
    Qg_ch = CoxWL * ((VgsteffCV - 0.5 * VdseffCV) + T3c);
    Qb_ch = (CoxWL * (1 - AbulkCV)) * (0.5 * VdseffCV - T3c);
  } else {
    D = 12 * ((Vg - 0.5 * T0) + 1e-20);
    if (D == 0) {
      noValue("D of charge model 2");
      return false;
    }
    const core T3c = T0 / D;
    Qg_ch = C * (Vg - T0 * (0.5 - T3c));
    Qb_ch = (C * (1 - AbulkCV)) * (0.5 * VdseffCV - (T0 * VdseffCV) / D);
  }

  // 8: the partition's source charge
  core& Qs = p.Qs;
  if (cd->xpart > 0.5) {
    Qs = -C * ((0.5 * Vg + 0.25 * T0) - (T0 * T0) / (2 * D));
  } else if (cd->xpart < 0.5) {
    const core E = D / 12;
    Qs = -((0.5 * C) / (E * E)) *
         (Vg * ((2 * T0 * T0) / 3 + Vg * (Vg - (4 * T0) / 3)) - (2 * T0 * T0 * T0) / 15);
  } else {
    Qs = centroid ? -0.5 * Qg_ch : -0.5 * (Qg_ch + Qb_ch);
  }

  // 9: the assembly
  p.Qg = centroid ? ((Qg_ch + Qac0) + Qsub0) - Qb_ch : (Qg_ch + Qac0) + Qsub0;
  p.Qb = Qb_ch - (Qac0 + Qsub0);
  p.Qd = -((p.Qg + p.Qb) + Qs);
  p.Qinv = -(p.Qg + p.Qb).value;
  return finite(check(p.Qg, "Qg"), check(p.Qb, "Qb"), check(Qs, "Qs"), check(p.Qd, "Qd"));
}

namespace {

using single = autodiff::dual<1>;

// The depletion charge of one junction at its bias v, from the zero-bias capacitances,
// potentials and grading coefficients of its bottom, sidewall and gate-edge parts.
single junctionCharge(const single& v, const double (&c)[3], const double (&Phi)[3],
                      const double (&M)[3]) {
  if (v == 0) return (c[0] + c[1] + c[2]) * v;
  if (v < 0) {
    // a part with the potential and grading of the one before it has its arg and sarg too
    single q = 0.0, arg, sarg;
    int last = -1;
    for (int i = 0; i < 3; i++) {
      if (!(c[i] > 0)) continue;
      if (last < 0 || Phi[i] != Phi[last] || M[i] != M[last]) {
        arg = 1 - v / Phi[i];
        sarg = M[i] == 0.5 ? 1 / sqrt(arg) : exp(-M[i] * log(arg));
        last = i;
      }
      q += Phi[i] * c[i] * (1 - arg * sarg) / (1 - M[i]);
    }
    return q;
  }
  const double T0 = c[0] + c[1] + c[2];
  const single T1 = v * (c[0] * M[0] / Phi[0] + c[1] * M[1] / Phi[1] + c[2] * M[2] / Phi[2]);
  return v * (T0 + 0.5 * T1);
}

// f of the bias v, chained onto v's derivatives (a dual of any width)
template <class X, class F> X ofBias(const X& v, F f) {
  single u(v.value);
  u.partial[0] = 1;
  const single r = f(u);
  return chain(v, r.value, r.partial[0]);
}

} // namespace

// The charges over X (core or inner) from the junction biases.
template <class X>
inline __attribute__((always_inline)) void bsim4v30::nodeCharges(const X& vbs_jct,
                                                                 const X& vbd_jct) {
  bsim4v30point& p = *point;
  constexpr bool narrow = std::is_same_v<X, core>;
  auto wide = [](const core& x) {
    if constexpr (narrow)
      return x;
    else
      return bsim4::inward(x);
  };
  auto store = [](const X& x) {
    if constexpr (narrow)
      return bsim4::inward(x);
    else
      return x;
  };

  // 1 to 3: the junction charges
  auto of = [](const X& v, const depletion& j) {
    return ofBias(v, [&j](const single& u) { return junctionCharge(u, j.c, j.Phi, j.M); });
  };
  const X Qbs = of(vbs_jct, cd->sourceDepletion), Qbd = of(vbd_jct, cd->drainDepletion);

  // 4: the overlap charges; with rgateMod 3 those of the mid gate, of its own biases, so that
  // its capacitance lies between gatem and the source and drain
  const bool midGate = cd->rgateMod == 3;
  // the drain and source overlap charges at the gate biases vgd, vgs (core or inner)
  auto overlaps = [this](const auto& vgd, const auto& vgs) {
    using Y = std::decay_t<decltype(vgd)>;
    Y qgdo, qgso;
    if (cd->capMod == 0) {
      qgdo = cd->cgdo * vgd;
      qgso = cd->cgso * vgs;
    } else {
      auto overlap = [this](const Y& vg, double cgxo, double cgxl, double ckappa) {
        const double T3 = cd->weffCV * cgxl;
        // without CGSL or CGDL (T3 = 0) the bias-dependent part is 0 times a finite number
        // (CKAPPA at least 0.02, the bias within 1e150): only the linear part is formed
        if (T3 == 0 && ckappa >= 0.02 && std::fabs(vg.value) < 1e150) return (cgxo + T3) * vg;
        const Y T0 = vg + 0.02;
        const Y T1 = sqrt(T0 * T0 + 0.08);
        const Y T2 = 0.5 * (T0 - T1);
        const Y T4 = sqrt(1 - 4 * T2 / ckappa);
        return (cgxo + T3) * vg - T3 * (T2 + 0.5 * ckappa * (T4 - 1));
      };
      qgdo = overlap(vgd, cd->cgdo, cd->cgdl, cd->ckappad);
      qgso = overlap(vgs, cd->cgso, cd->cgsl, cd->ckappas);
    }
    if (cd->nf != 1) {
      qgdo = qgdo * cd->nf;
      qgso = qgso * cd->nf;
    }
    return std::pair<Y, Y>(qgdo, qgso);
  };
  X Qgdo, Qgso, qgmid = 0.0;
  if constexpr (!narrow) {
    if (midGate) {
      std::tie(Qgdo, Qgso) = overlaps(p.vgms - wide(p.vds), p.vgms);
    } else {
      const auto [qgdo, qgso] = overlaps(p.vgd, p.vgs);
      Qgdo = wide(qgdo);
      Qgso = wide(qgso);
    }
  } else {
    std::tie(Qgdo, Qgso) = overlaps(p.vgd, p.vgs);
  }

  // 5: the assembly; reverse mode gives the inner source the intrinsic drain charge
  X Qg = wide(p.Qg), Qb = wide(p.Qb), Qd, Qs;
  auto gateBulk = [&] {
    if constexpr (!narrow) {
      if (midGate) {
        const X qgmb = cd->cgbo * p.vgmb;
        qgmid = Qgdo + Qgso + qgmb;
        Qb = Qb - qgmb;
        return;
      }
    }
    // without a gate-bulk overlap capacitance (at a finite bias) qgb is 0 and adds nothing
    if (cd->cgbo == 0 && std::isfinite(p.vgb.value)) {
      Qg = Qg + Qgdo + Qgso;
      return;
    }
    const X qgb = cd->cgbo * wide(p.vgb);
    Qg = Qg + Qgdo + Qgso + qgb;
    Qb = Qb - qgb;
  };
  if (p.mode > 0) {
    Qd = wide(p.Qd) - Qgdo;
    gateBulk();
    Qs = midGate ? -(Qg + qgmid + Qb + Qd) : -(Qg + Qb + Qd);
  } else {
    Qs = wide(p.Qd) - Qgso;
    gateBulk();
    Qd = midGate ? -(Qg + qgmid + Qb + Qs) : -(Qg + Qb + Qs);
  }

  // 6: the node charges
  p.Qbs = store(Qbs);
  p.Qbd = store(Qbd);
  p.Qgdo = store(Qgdo);
  p.Qgso = store(Qgso);
  p.qgmid = store(qgmid);
  p.Qgate = store(Qg);
  p.Qdrain = store(Qd - Qbd);
  p.Qsource = store(Qs - Qbs);
  p.Qbulk = store(cd->rbodyMod == 0 ? Qb + Qbd + Qbs : Qb);
}

// The junction, overlap and node charges. Without the mid gate (rgateMod 3) and the substrate
// network (rbodyMod 1) every one of them depends on the channel's probes alone: they are formed
// over those three, the same numbers as the first three partials over the inner six.
inline __attribute__((always_inline)) void bsim4v30::junctionAndOverlapCharges() {
  if (cd->rgateMod != 3 && cd->rbodyMod == 0)
    nodeCharges<core>(point->vbs, point->vbd);
  else
    nodeCharges<inner>(point->vbs_jct, point->vbd_jct);
}

// Without the intrinsic charge model (XPART < 0) its charges are 0.
TEVO_FORMS bool bsim4v30::chargeStages() {
  bsim4v30point& p = *point;
  if (cd->xpart < 0) {
    p.Qg = p.Qb = p.Qd = p.Qs = 0.0;
    p.Qinv = 0;
  } else if (cd->capMod == 0 ? !chargeModel0() : !chargeModels1And2()) {
    return false;
  }
  junctionAndOverlapCharges();
  return finite(check(p.Qgate, "Qg"), check(p.Qdrain, "Qd - Qbd"),
                check(p.Qbulk, "the bulk node charge"));
}

} // namespace tevo
