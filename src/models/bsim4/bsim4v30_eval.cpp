// The BSIM4v3.0 evaluation (conventions in bsim4v30.h): the order of its stages, the entry with its
// probes, biases and Newton limiting, the junction diode currents, the loading of the currents,
// resistance networks and charges, and the noise sources. The channel stages are in
// bsim4v30_channel.cpp and bsim4v30_leakage.cpp, the charges in bsim4v30_charges.cpp.
#include <cmath>

#include "circuit/net.h"
#include "components/devices/device.h"
#include "models/bsim4/bsim4v30.h"

namespace tevo {

using bsim4::MIN_EXP;

const bsim4v30point::core bsim4::unit(1.0);

void bsim4v30::calcVerilog() { evaluate(); }

// Also built for AVX2 (TEVO_FORMS), as are the stages on core: that form spends fewer
// instructions on moving the duals' parts between registers.
namespace {
// The quantities of the evaluation at hand on this thread, and whose they are.
struct evaluationRecord {
  bsim4v30point point;
  const bsim4v30* owner = nullptr;
};
thread_local evaluationRecord record;
} // namespace

const bsim4v30point* bsim4v30::lastPoint() const {
  return record.owner == this ? &record.point : nullptr;
}

TEVO_FORMS void bsim4v30::evaluate() {
  record.owner = this;
  point = &record.point;
  static constexpr probeset<10> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  probevalue P[10];
  for (int k = 0; k < 10; k++) P[k].value = probeVoltage(all, k).value;
  limitSteps(P);
  entry(P);
  junctionCurrents();
  // the charges only where the analysis reads them or their derivatives: not in the iterations
  // of a DC analysis that no small-signal one follows
  const bool charges = acActive || trActive || hbActive;
  if (!channelStages() || !leakageStages() || (charges && !chargeStages())) return;
  loadCurrents();
  loadNetworks(P);
  if (charges) loadCharges();
  if (noiseActive()) noiseSources();
}

bool bsim4v30::failFirst(std::initializer_list<named> quantities) {
  for (const named& q : quantities)
    if (q.check != 0) {
      noValue(q.quantity);
      return false;
    }
  return true;
}

// ---- Newton limiting ----------------------------------------------------------------------------

// The values the first limited step starts from, once the preparation has its junctions; the
// couplings of the modes it took. The card is then complete: it gives way to a listed one with
// the same bytes, or is listed itself; a memo's card is listed already.
void bsim4v30::initialStep() {
  mergeTies();
  declareCouplings();
  lastVbd = lastVgs = lastVds = 0;
  if (reused) {
    lastVon = cd->TYPE * cd->vth0;
    return;
  }
  card& c = *own;
  c.vcritS = c.Isbs > 0 ? device::pnCriticalVoltage(c.Isbs, c.Nvtms) : 0.0;
  c.vcritD = c.Isbd > 0 ? device::pnCriticalVoltage(c.Isbd, c.Nvtmd) : 0.0;
  lastVon = c.TYPE * c.vth0;
  shareCard();
}

// The gate and drain biases as a FET's in the orientation of the last step (device.h), against
// the last threshold: V(gatep) with V(drainp), and V(gate), V(gatem) where a gate resistance
// separates them, each as V(gatep) would be (from a reversed step, against V(drainp)); the
// junctions as pn junctions: with rbodyMod 0 the forward one of the two through bulkp (the source
// junction where vds >= 0, the drain junction otherwise), with rbodyMod 1 the source junction
// through sourceb and the drain junction through drainb.
void bsim4v30::limitSteps(probevalue (&P)[10]) {
  const double t = cd->TYPE, von = lastVon, vdsOld = lastVds;
  const double vdsTrue = t * P[pDrainp].value;
  double vgs = t * P[pGatep].value, vds = vdsTrue;
  if (startsUnbiased(P)) {
    startAtJunctions(P);
    return;
  }
  if (limitingActive()) device::fetChannelStep(vgs, vds, lastVgs, vdsOld, von);
  // (times TYPE, +1 or -1, is exact both ways)
  limitProbe(P[pGatep], pGatep, [t, vgs](double, double) { return t * vgs; });
  limitProbe(P[pDrainp], pDrainp, [t, vds](double, double) { return t * vds; });
  // With rdsMod 1 the drain moves with drainp: a limited channel leaves the voltage across the
  // drain resistance as the step gave it, rather than putting the limited part across that
  // resistance (volts across a few ohms, and the next step farther off still).
  if (cd->rdsMod == 1) {
    const double shift = t * (vds - vdsTrue);
    limitProbe(P[pDrain], pDrain, [t, shift, vds, vdsOld](double U, double Uold) {
      // and the voltage across the resistance changes by at most 2 V more than it had, as a
      // step far beyond any current the resistance can carry would stamp its slopes by that
      const double before = t * Uold - vdsOld, taken = t * (U + shift) - vds;
      const double most = 2 + 2 * std::fabs(before);
      if (std::fabs(taken - before) <= most) return U + shift;
      return t * (vds + before + (taken > before ? most : -most));
    });
  }
  lastVgs = vgs;
  lastVds = vds;
  setTurned((vds >= 0) != (vdsOld >= 0));  // drain and source changed places
  auto gateStep = [t, von, vdsOld, vdsTrue, vds](double U, double Uold) {
    double u = t * U;
    if (vdsOld >= 0) return t * device::fetVoltage(u, t * Uold, von);
    double ud = u - vdsTrue, taken = device::fetVoltage(ud, t * Uold - vdsOld, von);
    return taken == ud && vds == vdsTrue ? U : t * (vds + taken);
  };
  if (cd->rgateMod != 0) limitProbe(P[pGate], pGate, gateStep);
  if (midGate()) limitProbe(P[pGatem], pGatem, gateStep);
  const double pd = P[pDrainp].value;
  // a junction voltage t U as a pn junction's (none without a saturation current)
  auto junctionStep = [t](double Nvt, double Vcrit, bool exponential) {
    return [t, Nvt, Vcrit, exponential](double U, double Uold) {
      return exponential ? t * device::pnVoltage(t * U, t * Uold, Nvt, Vcrit) : U;
    };
  };
  // the drain junction t (U - V(drainp)), from the last value it took; U itself where it stands
  auto drainStep = [t, pd, this](double U, double) {
    if (!(cd->Isbd > 0)) return U;
    double vbd = t * (U - pd), taken = device::pnVoltage(vbd, lastVbd, cd->Nvtmd, cd->vcritD);
    return taken == vbd ? U : pd + t * taken;
  };
  if (cd->rbodyMod == 0) {
    if (vds >= 0)
      limitProbe(P[pBulkp], pBulkp, junctionStep(cd->Nvtms, cd->vcritS, cd->Isbs > 0));
    else
      limitProbe(P[pBulkp], pBulkp, drainStep);
  } else {
    limitProbe(P[pSourceb], pSourceb, junctionStep(cd->Nvtms, cd->vcritS, cd->Isbs > 0));
    limitProbe(P[pDrainb], pDrainb, drainStep);
  }
}

// A DC start with no bias at all (the first evaluation after a restart, every probe 0, the
// sources at full value): the channels would carry no slope, so that a current fed into a
// diode-connected transistor threw the first step millions of volts off. The step starts from
// the channel 0.1 V above the last threshold with 0.1 V across it and the junctions at zero, the
// outer gate nodes and (rdsMod 1) the drain with their inner ones; the next step is limited
// against that start. Source stepping starts from zero bias on purpose and keeps it, and a
// transient keeps the start it is given.
bool bsim4v30::startsUnbiased(const probevalue (&P)[10]) const {
  if (limitingActive() || hbActive || trActive) return false;
  if (getNet() && getNet()->getSrcFactor() != 1.0) return false;
  for (const probevalue& p : P)
    if (p.value != 0) return false;
  return true;
}

void bsim4v30::startAtJunctions(probevalue (&P)[10]) {
  const double t = cd->TYPE, vgs = lastVon + 0.1, vds = 0.1;
  startProbe(P[pGatep], pGatep, t * vgs);
  startProbe(P[pDrainp], pDrainp, t * vds);
  if (cd->rgateMod != 0) startProbe(P[pGate], pGate, t * vgs);
  if (midGate()) startProbe(P[pGatem], pGatem, t * vgs);
  if (cd->rdsMod == 1) startProbe(P[pDrain], pDrain, t * vds);
  lastVgs = vgs;
  lastVds = vds;
}

// ---- entry --------------------------------------------------------------------------------------

inline __attribute__((always_inline)) void bsim4v30::entry(const probevalue (&P)[10]) {
  bsim4v30point& p = *point;
  auto channelProbe = [&P](int i) {
    core c(P[i].value);
    c.partial[i] = 1;
    return c;
  };
  auto innerProbe = [&P](int k, int i) {  // probe k, place i of the inner set
    inner c(P[k].value);
    c.partial[i] = 1;
    return c;
  };
  // the biases of the channel, the junction biases
  p.vds = cd->TYPE * channelProbe(pDrainp);
  p.vgs = cd->TYPE * channelProbe(pGatep);
  p.vbs = cd->TYPE * channelProbe(pBulkp);
  p.vgd = p.vgs - p.vds;
  p.vbd = p.vbs - p.vds;
  p.vgb = p.vgs - p.vbs;
  if (cd->rbodyMod == 0) {
    p.vbs_jct = bsim4::inward(p.vbs);
    p.vbd_jct = bsim4::inward(p.vbd);
  } else {
    p.vbs_jct = cd->TYPE * innerProbe(pSourceb, 4);
    p.vbd_jct = cd->TYPE * innerProbe(pDrainb, 5) - bsim4::inward(p.vds);  // vdbd = Vdbs - vds
  }
  lastVbd = p.vbd_jct.value;
  // the mid gate's biases, which only rgateMod 3 takes up
  if (cd->rgateMod == 3) {
    p.vgms = cd->TYPE * innerProbe(pGatem, 3);
    p.vgmb = p.vgms - bsim4::inward(p.vbs);
  } else {
    p.vgms = p.vgmb = 0.0;
  }

  // the mode, then the effective bulk bias
  p.mode = p.vds < 0 ? -1 : 1;
  p.Vds = p.mode > 0 ? p.vds : -p.vds;
  p.Vbs = p.mode > 0 ? p.vbs : p.vbd;
  // Vbseff and what depends on it alone are formed over Vbs
  body Vbs(p.Vbs.value);
  Vbs.partial[0] = p.Vbs.partial[pBulkp];
  body T0 = Vbs - cd->vbsc - 0.001;
  body T1 = sqrt(T0 * T0 - 0.004 * cd->vbsc);
  body Vbseff1;
  if (T0 >= 0) {
    Vbseff1 = cd->vbsc + 0.5 * (T0 + T1);
  } else {
    body T2 = -0.002 / (T1 - T0);
    Vbseff1 = cd->vbsc * (1 + T2);
  }
  const double T9 = 0.95 * cd->phi;
  T0 = T9 - Vbseff1 - 0.001;
  T1 = sqrt(T0 * T0 + 0.004 * T9);
  p.ofVbs.Vbseff = T9 - 0.5 * (T0 + T1);
  p.Vbseff = bsim4::byVbs(p.ofVbs.Vbseff, p.mode);
}

// ---- junction diode currents --------------------------------------------------------------------

namespace {

using single = autodiff::dual<1>;

} // namespace

// The current of one junction at its bias v, gmin's leakage included, by dioMod.
single bsim4v30::junctionCurrent(const single& v, double dioMod, double gmin, const junction& j) {
  if (!(j.Isb > 0)) return gmin * v;
  if (dioMod == 0)
    return j.Isb * (exp(v / j.Nvtm) + j.XExpBV - j.xjbv * exp(-(j.bv + v) / j.Nvtm) - 1) +
           gmin * v;
  if (dioMod == 1) {
    single T2 = v / j.Nvtm;
    if (T2 < -34) return j.Isb * (MIN_EXP - 1) + gmin * v;
    if (v <= j.vjmFwd) return j.Isb * (exp(T2) - 1) + gmin * v;
    return j.IVjmFwd - j.Isb + (j.IVjmFwd / j.Nvtm) * (v - j.vjmFwd) + gmin * v;
  }
  single ev = v / j.Nvtm < -34 ? single(MIN_EXP) : exp(v / j.Nvtm);
  if (v < j.vjmRev) return (ev - 1) * (j.IVjmRev + j.slpRev * (v - j.vjmRev)) + gmin * v;
  if (v <= j.vjmFwd) {
    single Tbv = (j.bv + v) / j.Nvtm;
    single Tb = Tbv > 34 ? single(MIN_EXP) : exp(-Tbv);
    return j.Isb * (ev + j.XExpBV - 1 - j.xjbv * Tb) + gmin * v;
  }
  return j.IVjmFwd + j.slpFwd * (v - j.vjmFwd) + gmin * v;
}

// Nvtms and Isbs (and their drain twins) are the preparation's: the evaluation would form the
// same values again. Each current is a function of its junction's bias alone.
void bsim4v30::junctionCurrents() {
  auto of = [this](const inner& v, const junction& j) {
    single u(v.value);
    u.partial[0] = 1;
    const single I = junctionCurrent(u, cd->dioMod, cd->gmin, j);
    return autodiff::chain(v, I.value, I.partial[0]);
  };
  point->Ibs = of(point->vbs_jct, cd->sourceJunction);
  point->Ibd = of(point->vbd_jct, cd->drainJunction);
}

// ---- loading ------------------------------------------------------------------------------------

namespace {

// the probe of each node, by node number; sourcep (-1) has none
constexpr int probeOf[11] = {bsim4v30::pDrain,   bsim4v30::pGate,    bsim4v30::pSource,
                             bsim4v30::pBulk,    bsim4v30::pDrainp,  -1,
                             bsim4v30::pGatep,   bsim4v30::pGatem,   bsim4v30::pDrainb,
                             bsim4v30::pSourceb, bsim4v30::pBulkp};

} // namespace

// The node groups the loading below ties, by the modes. A current or charge from a to b over
// probes V(x, sourcep) ties a and b with each x and with sourcep. A constant conductance between
// two nodes (grgeltd, a body resistance) writes nothing in sourcep's column, its two slopes
// cancelling exactly, so it ties its own two nodes only. Every terminal lies in a group of its
// own with the channel's nodes: no quantity ties two terminals, nor sourceb and drainb. Merged
// nodes (mergeTies) need no group between them.
void bsim4v30::declareCouplings() {
  // the channel and substrate currents, GIDL, GISL and the intrinsic charges
  couple({drainp, gatep, bulkp, sourcep});
  // the drain resistance's conductance is of vgd and vbd (its slopes by the three probes cancel
  // in sourcep's column only to rounding), the drain's tunnelling share of all three channel
  // biases; the source resistance's conductance is of vgs and vbs alone
  // (with rdsMod 0 and igcMod 0 neither: their nodes are merged, mergeTies)
  if (cd->rdsMod == 1 || cd->igcMod == 1) couple({drain, drainp, gatep, bulkp, sourcep});
  if (cd->igcMod == 1)
    couple({source, drainp, gatep, bulkp, sourcep});
  else if (cd->rdsMod == 1)
    couple({source, gatep, bulkp, sourcep});
  // the gate network: ties and grgeltd between two nodes; gcrg of the channel's biases, into
  // gatem with rgateMod 2, out of it (where the mid-gate charge is too) with 3 and the others
  // (with rgateMod 0 none: gate, gatem and gatep are one node)
  if (cd->rgateMod == 1) {
    couple({gate, gatem, gatep});
  } else if (cd->rgateMod == 2) {
    couple({gate, gatem, drainp, gatep, bulkp, sourcep});
  } else if (cd->rgateMod != 0) {
    couple({gate, gatem});
    couple({gatem, drainp, gatep, bulkp, sourcep});
  }
  // Igb flows from the bulk terminal into gatep
  if (cd->igbMod == 1) couple({bulk, drainp, gatep, bulkp, sourcep});
  if (cd->rbodyMod == 0) {
    // the junction currents of V(bulkp, sourcep) and V(bulkp, drainp), their nodes merged with
    // bulkp and bulk
    couple({sourceb, bulkp, sourcep});
    couple({drainb, bulkp, drainp});
  } else {
    // the five body resistances; the junctions' currents and charges, drainb's charge loaded
    // against sourcep and also taken off drainp's
    couple({bulk, bulkp, sourceb});
    couple({bulk, bulkp, drainb});
    couple({sourceb, sourcep});
    couple({drainb, drainp, sourcep});
  }
}

// The currents. Reverse mode loads the substrate current on the acting drain, with Igisl; Igidl
// stays on drainp, where it is formed. With rbodyMod 0 the junction currents depend on the
// channel's probes alone and are loaded over those (the frame skips the other partials, all 0).
inline __attribute__((always_inline)) void bsim4v30::loadCurrents() {
  const bsim4v30point& p = *point;
  if (cd->rbodyMod == 0) {
    current(sourceb, sourcep, cd->TYPE * bsim4::outward(p.Ibs), channelProbes);
    current(drainb, drainp, cd->TYPE * bsim4::outward(p.Ibd), channelProbes);
  } else {
    current(sourceb, sourcep, cd->TYPE * p.Ibs, innerProbes);
    current(drainb, drainp, cd->TYPE * p.Ibd, innerProbes);
  }
  if (cd->igbMod == 1) current(bulk, gatep, (-cd->TYPE * p.Igb).unpacked(), channelProbes);
  if (cd->igcMod == 1) {
    // Igcs and Igcd are the acting source's and drain's shares of Igc; Igs and Igd come from
    // the physical sides' gate biases
    const core &Igcs = p.mode > 0 ? p.Igcs : p.Igcd, &Igcd = p.mode > 0 ? p.Igcd : p.Igcs;
    current(source, gatep, (-cd->TYPE * (p.Igs + Igcs)).unpacked(), channelProbes);
    current(drain, gatep, (-cd->TYPE * (p.Igd + Igcd)).unpacked(), channelProbes);
  }
  // A leakage or substrate current that its parameters or biases switch off is 0 with every
  // derivative 0: it would add 0 to sums that start from +0, so it is not loaded.
  auto leakage = [this](int a, int b, const core& I) {
    if (allZero(I)) return;
    current(a, b, (cd->TYPE * I).unpacked(), channelProbes);
  };
  if (p.mode > 0) {
    current(drainp, sourcep, (cd->TYPE * p.Ids).unpacked(), channelProbes);
    leakage(drainp, bulkp, p.Isub + p.Igidl);
    leakage(sourcep, bulkp, p.Igisl);
  } else {
    current(drainp, sourcep, (-cd->TYPE * p.Ids).unpacked(), channelProbes);
    leakage(drainp, bulkp, p.Igidl);
    leakage(sourcep, bulkp, p.Isub + p.Igisl);
  }
}

// s TYPE g TYPE (V(x) - V(y)) is s g (V(x) - V(y)) for both channel types: a row of a constant
// conductance, as grgeltd, is the same for both. Inlined, so that its nodes and probes
// are constants and the choice of its form folds away; the probes go in ascending order, as
// sorted slopes would.
inline __attribute__((always_inline)) void bsim4v30::conductance(int a, int b, double s, double g,
                                                                 int x, int y,
                                                                 const probevalue (&P)[10]) {
  const int kx = probeOf[x], ky = probeOf[y];
  const double G = s * g;
  dual<1> I1;
  dual<2> I2;
  if (ky < 0) {
    I1.value = G * P[kx].value;
    I1.partial[0] = G;
    current(a, b, I1, probeset<1>{kx});
  } else if (kx < 0) {
    I1.value = -G * P[ky].value;
    I1.partial[0] = -G;
    current(a, b, I1, probeset<1>{ky});
  } else {
    I2.value = G * (P[kx].value - P[ky].value);
    const bool ascending = kx < ky;
    I2.partial[0] = ascending ? G : -G;
    I2.partial[1] = ascending ? -G : G;
    current(a, b, I2, ascending ? probeset<2>{kx, ky} : probeset<2>{ky, kx});
  }
}

namespace {

// The channel's probes and one more: a bias-dependent conductance times the bias of a branch to
// a terminal or to gatem.
using four = autodiff::dual<4>;
constexpr modelframe::probeset<4> withDrain{0, 1, 2, bsim4v30::pDrain},
    withSource{0, 1, 2, bsim4v30::pSource}, withGate{0, 1, 2, bsim4v30::pGate},
    withGatem{0, 1, 2, bsim4v30::pGatem};

four widened(const bsim4v30point::core& x) {
  four r(x.value);
  for (int k = 0; k < 3; k++) r.partial[k] = x.partial[k];
  return r;
}

} // namespace

// Where a mode leaves a network out its nodes are one (no internal node, no tie): the
// diffusion resistances with rdsMod 0, the gate's electrode and mid-gate with rgateMod 0, the
// mid-gate and gatep with 1 and 2, the substrate network with rbodyMod 0. So are the nodes of an
// absent resistance: the electrode's without a positive RSHG term (rgateMod 1 and 3), a body
// resistance below 1 mOhm (rbodyMod 1); a present one whose nodes merges have joined loads
// nothing either.
void bsim4v30::mergeTies() {
  if (cd->rdsMod == 0) {
    merge(source, sourcep);
    merge(drain, drainp);
  }
  const bool electrode = cd->rgateMod != 0 && cd->rgateMod != 2;
  if (cd->rgateMod == 0 || (electrode && cd->noElectrode)) merge(gate, gatem);
  if (!midGate()) merge(gatem, gatep);
  electrodeLoaded = electrode && !cd->noElectrode;
  if (cd->rbodyMod == 0) {
    merge(bulk, bulkp);
    merge(bulkp, sourceb);
    merge(bulkp, drainb);
    return;
  }
  const double R[5] = {cd->RBPS, cd->RBPD, cd->RBPB, cd->RBSB, cd->RBDB};
  for (int k = 0; k < 5; k++)
    if (R[k] < 0.001) merge(bodyNodes[k][0], bodyNodes[k][1]);
  for (int k = 0; k < 5; k++) bodyLoaded[k] = !merged(bodyNodes[k][0], bodyNodes[k][1]);
}

// The diffusion resistances by rdsMod, the gate network by rgateMod (0, 1, 2, and
// every other value as 3), the substrate network by rbodyMod; nothing where one is off and its
// nodes are merged (mergeTies).
void bsim4v30::loadNetworks(const probevalue (&P)[10]) {
  const bsim4v30point& p = *point;
  // TYPE V(x, sourcep) of the fourth probe k of a set
  auto bias = [&P, this](int k) {
    four u(cd->TYPE * P[k].value);
    u.partial[3] = cd->TYPE;
    return u;
  };
  if (cd->rdsMod != 0) {
    const four vded = bias(pDrain) - widened(p.vds), Vses = bias(pSource);
    current(drain, drainp, cd->TYPE * widened(p.gdtot) * vded, withDrain);
    current(source, sourcep, cd->TYPE * widened(p.gstot) * Vses, withSource);
  }
  if (cd->rgateMod == 1) {
    if (electrodeLoaded) conductance(gate, gatem, 1, cd->grgeltd, gate, gatep, P);
  } else if (cd->rgateMod == 2) {
    const four vgeg = bias(pGate) - widened(p.vgs);
    current(gate, gatem, cd->TYPE * widened(p.gcrg) * vgeg, withGate);
  } else if (cd->rgateMod != 0) {
    const four vgmg = bias(pGatem) - widened(p.vgs);
    current(gatem, gatep, cd->TYPE * widened(p.gcrg) * vgmg, withGatem);
    if (electrodeLoaded) conductance(gate, gatem, 1, cd->grgeltd, gate, gatem, P);
  }
  if (cd->rbodyMod != 0) {
    if (bodyLoaded[0]) conductance(sourceb, bulkp, -1, cd->grbps, bulkp, sourceb, P);
    if (bodyLoaded[1]) conductance(drainb, bulkp, -1, cd->grbpd, bulkp, drainb, P);
    if (bodyLoaded[2]) conductance(bulk, bulkp, 1, cd->grbpb, bulk, bulkp, P);
    if (bodyLoaded[3]) conductance(bulk, sourceb, 1, cd->grbsb, bulk, sourceb, P);
    if (bodyLoaded[4]) conductance(bulk, drainb, 1, cd->grbdb, bulk, drainb, P);
  }
}

// The node charges against sourcep, which carries minus their sum: the mid-gate charge on gatem
// with rgateMod 3, and with rbodyMod 1 the junction charges on drainb and sourceb, where the
// junction currents are. Without either, the charges depend on the channel's probes alone and
// are loaded over those.
void bsim4v30::loadCharges() {
  const bsim4v30point& p = *point;
  if (cd->rgateMod != 3 && cd->rbodyMod == 0) {
    charge(gatep, sourcep, cd->TYPE * bsim4::outward(p.Qgate), channelProbes);
    charge(drainp, sourcep, cd->TYPE * bsim4::outward(p.Qdrain), channelProbes);
    charge(bulkp, sourcep, cd->TYPE * bsim4::outward(p.Qbulk), channelProbes);
    return;
  }
  charge(gatep, sourcep, cd->TYPE * p.Qgate, innerProbes);
  charge(drainp, sourcep, cd->TYPE * p.Qdrain, innerProbes);
  charge(bulkp, sourcep, cd->TYPE * p.Qbulk, innerProbes);
  if (cd->rgateMod == 3) charge(gatem, sourcep, cd->TYPE * p.qgmid, innerProbes);
  if (cd->rbodyMod != 0) {
    charge(drainb, sourcep, cd->TYPE * p.Qbd, innerProbes);
    charge(sourceb, sourcep, cd->TYPE * p.Qbs, innerProbes);
  }
}

// ---- noise --------------------------------------------------------------------------------------

// The channel's thermal noise from the inversion charge of the intrinsic charge model.
void bsim4v30::noiseSources() {
  bsim4v30point& p = *point;
  p.fourkT = fourKB * cd->T;
  if (cd->TNOIMOD == 0)
    whiteNoiseSource(
        drainp, sourcep,
        p.fourkT * cd->NTNOI * p.ueff.value * std::fabs(p.Qinv) / (cd->leff * cd->leff));
  if (cd->FNOIMOD == 0) {
    // KF = 0 gives 0 wherever the power is finite (AF >= 0 on a current of at most 1 A) and the
    // denominator positive: the power is not formed there
    const double Id = std::fabs(p.Ids.value);
    const double Sfl = cd->KF == 0 && cd->AF >= 0 && Id <= 1 && cd->flickerDenominator > 0
                           ? 0.0
                           : cd->KF * std::pow(Id, cd->AF) / cd->flickerDenominator;
    flickerNoiseSource(drainp, sourcep, Sfl, cd->EF);
  }
  whiteNoiseSource(drain, drainp, std::fabs(p.fourkT * p.gdtot.value));
  whiteNoiseSource(sourcep, source, std::fabs(p.fourkT * p.gstot.value));
}

} // namespace tevo
