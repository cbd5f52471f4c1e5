// The HICUM level 0 bipolar transistor, shared by its four versions: 1.12 (netlist type
// "hic0_full", hic0_full.h), 1.2 ("hicumL0V1p2", hicumL0V1p2.h), 1.2g ("hicumL0V1p2g",
// hicumL0V1p2g.h) and 1.3 ("hicumL0V1p3", hicumL0V1p3.h). One set-up, temperature scaling,
// evaluation and loading serve all; M::version selects a version's steps. Versions 1.12 and 1.2
// form their transfer current here; 1.2g and 1.3 in their own files (transfer and scaleVersion),
// on the junction voltages, charges and critical current formed here, and the steps after the
// transfer current (transit times, base currents, avalanche, base resistance, substrate, power,
// loading, noise) are shared again.
//
// Terminals: 0 c, 1 b, 2 e, 3 s, 4 t (thermal: its voltage is the temperature rise in kelvin, a
// current into it a power in watts). Internal nodes: 5 ci, 6 bi, 7 ei.
//
// Polarity: +1 when "npn" is given (whatever its value), -1 when only "pnp" is, +1 when neither
// is. The junction branch voltages carry the polarity; ei-e, ci-c and b-bi do not. After the
// evaluation the members `it`, `ijbe`, `ijsc` and `Ibici` are node-referred, while `ijbc`,
// `iavl`, `qjci` (a voltage: the charge over its zero-bias capacitance) and `qjei` keep the
// model's own sign. "Temp" (degrees Celsius, default 27) is read at every evaluation.
//
// Choices where the equations leave a value open:
//  - a grading exponent of exactly 1 takes the limit c0 vd (-ln(1 - vj / vd)) of the charge;
//  - cjcx0 = 0 with fbc = 0 leaves no internal base-collector capacitance: in versions 1.12 and
//    1.2 the ratio of capacitances and the normalised charge are their limits, from a unit
//    capacitance (version 1.3 takes the ratio 1 and the charge 0 as its equations say, version
//    1.2g always forms the ratio of a unit capacitance);
//  - version 1.2 floors its ideal forward current at 1e-20 (no derivatives) in the hole charge,
//    as version 1.12 floors its forward current, so the knee terms stay finite; version 1.2g
//    takes its high-current weight as 0, the weight's limit, where the forward current is so
//    small that the weight's formula or its slopes overflow;
//  - version 1.12's tfh term of the high-current charge, which grows as the square of the
//    current and would make the transfer current fall again beyond lowF = sqrt(ick qpT iqfh /
//    tfh), continues from 1/sqrt(2) of that current on as knee (2 - knee / lowF) in place of
//    lowF, matched in value and slope, so the transfer current keeps rising;
//  - version 1.2 forms the dissipated power whenever the thermal branch uses it (flsh not 0 and
//    rth at least 0.001), also where the scaled rth falls below 0.001;
//  - shot and flicker noise are formed of the magnitudes of the model's own currents, so a pnp
//    transistor and its npn mirror are equally noisy;
//  - `Ieei`, `Icci` and `Ibbi` (and `cjei` but in version 1.12) are computed by no step: they
//    report 0.
// Versions 1.2g and 1.3 form the dissipated power only where the scaled rth is at least 0.001,
// and only for flsh 1 or 2; the thermal branch is on by rth itself.
// Refused at set-up (cannotWork): tnom at or below -273.15 Celsius; versions from 1.2 on with
// fiqf = 1 and t0 = 0; a punch-through junction (vpt below 100) whose vpt is not above its
// built-in voltage.
//
// Newton steps limit V(bi, ei), V(bi, ci) and V(s, ci) as pn junctions at the device
// temperature.
//
// Couplings, declared at set-up from the parameters: the core ci, bi, ei, t; the base resistance
// b, bi (with the core's nodes where rbi0 modulates it); ci, c and ei, e; the substrate
// transistor b, s, ci, t and the substrate diode and charge s, ci, t; b, ci, t for the external
// base-collector charge and b, ci or b, e for the parasitic capacitances. t joins a resistor's
// pair where its value scales with the temperature, and with flsh 2 and the thermal branch on,
// where its power heats t. So c meets only ci and t, e only ei, t and b, s only ci, b and t:
// c-b, c-e, c-s, e-s, c-bi, e-ci, s-ei and the like stay out of the system.
//
// Evaluation cost: the transistor core depends on V(bi, ci), V(bi, ei), V(ci, ei) and V(t) and
// computes on duals over these four where the junctions meet, on duals over one junction voltage
// and V(t) where a quantity depends on that junction alone (charges, capacitances, diode and
// ideal transfer currents, the critical current); the temperature scaling on duals over V(t)
// alone; the substrate junction over V(t) and V(b, ci) or V(s, ci), or all three for the
// substrate transistor; everything linear is stamped with slopes. A junction's current or charge
// without terms of the other voltages (no avalanche current, tr = 0, no ibhrec), the series
// resistors and a base resistance of rbx alone are stamped on the probes they depend on.
// The temperature scaling, a function of "Temp" and V(t) alone, is formed again only when one of
// them changes (and after the parameters are read), with the junctions' critical voltages and the
// parts of the hyperbolic charges that depend on the temperature alone; within it a value whose
// parameters equal those of one formed before is taken over, and a diode or substrate saturation
// current of a zero parameter, which no step uses, stays 0;
// transit-time and avalanche terms whose factor is exactly 0 are left out, as they would add
// exact zeros, and so are contributions that are 0 with all their slopes. A term that two
// quantities share is formed once where their arguments are the same to the bit: the
// exponentials of the ideal transfer currents and the junction diodes of the same ideality
// factor, the internal base-collector junction's smoothed voltage for its charges, its
// capacitance and the inner share of the external junction of the same vd and z, and the DC
// base-emitter charge and the charge where their sets are the same.
#ifndef TEVO_MODELS_HICUML0_H
#define TEVO_MODELS_HICUML0_H

#include <array>
#include <cstring>

#include "models/frame/vdual.h"
#include "models/frame/model.h"
#include "models/hicum/hicum_functions.h"

namespace tevo {

enum class hicumL0Version { v1p12, v1p2, v1p2g, v1p3 };

// The parameters of all versions (each reads those of its own table).
struct hicumL0Parameters {
  double is = 0, mcf = 0, mcr = 0, vef = 0, ver = 0, iqf = 0, fiqf = 0, iqr = 0, iqfh = 0,
         tfh = 0, ahq = 0, ibes = 0, mbe = 0, ires = 0, mre = 0, ibcs = 0, mbc = 0, cje0 = 0,
         vde = 0, ze = 0, aje = 0, vdedc = 0, zedc = 0, ajedc = 0, t0 = 0, dt0h = 0, tbvl = 0,
         tef0 = 0, gte = 0, thcs = 0, ahc = 0, tr = 0, rci0 = 0, vlim = 0, vpt = 0, vces = 0,
         cjci0 = 0, vdci = 0, zci = 0, vptci = 0, cjcx0 = 0, vdcx = 0, zcx = 0, vptcx = 0,
         fbc = 0, rbi0 = 0, vr0e = 0, vr0c = 0, fgeo = 0, rbx = 0, rcx = 0, re = 0, itss = 0,
         msf = 0, iscs = 0, msc = 0, cjs0 = 0, vds = 0, zs = 0, vpts = 0, cbcpar = 0, cbepar = 0,
         eavl = 0, kavl = 0, kf = 0, af = 0, vgb = 0, vge = 0, vgc = 0, vgs = 0, f1vg = 0,
         f2vg = 0, alt0 = 0, kt0 = 0, zetact = 0, zetabet = 0, zetaci = 0, alvs = 0, alces = 0,
         zetarbi = 0, zetarbx = 0, zetarcx = 0, zetare = 0, zetaiqf = 0, alkav = 0, aleav = 0,
         zetarth = 0, rth = 0, cth = 0, tnom = 0, dt = 0;
  // versions 1.2g and 1.3
  double aver = 0, zetaver = 0, zetavgbe = 0, dvgbe = 0, aliqfh = 0, kiqfh = 0, iqfe = 0,
         delte = 0, deltc = 0, zetavef = 0, ibhrec = 0;
  int flsh = 0, npn = 0, pnp = 0, it_mod = 0, tef_temp = 0;
};

// A temperature value (a dual by V(t)) on a dual over two probes whose slope by V(t) sits at
// place `at`, of the type of the first argument: the substrate's plain dual, the junctions'
// packed one.
inline autodiff::dual<2> onTwo(const autodiff::dual<2>&, const autodiff::dual<1>& y, int at) {
  return hicum::lift<2>(y, at);
}
inline __attribute__((always_inline)) packed::vdual<2> onTwo(const packed::vdual<2>&,
                                                             const autodiff::dual<1>& y, int at) {
  using lanes = packed::vdual<2>::mask;
  const double t = y.partial[0];
  return packed::masked<2>(y.value, packed::vdual<2>::partials{t, t},
                           at == 0 ? lanes{-1, 0} : lanes{0, -1});
}

// The parts of a hyperbolic depletion charge (hicum::hyperbolicCharge) that depend on the
// temperature alone, formed with the scaling: the built-in voltage vd, vf = vd (1 - aj^(-1/z)),
// c0 vd and aj c0, each with its slope by V(t).
struct hicumL0ChargeParts {
  using T1 = autodiff::dual<1>;
  T1 vd, vf, c0vd, ajc0;
  // the charge at the junction voltage v (grading exponent z) on a dual over two probes whose
  // slope by V(t) sits at place `at`
  template <class R> R charge(double z, const R& v, const R& VT, int at) const {
    auto on = [at, &v](const T1& y) { return onTwo(v, y, at); };
    return hicum::hyperbolicChargeOf(on(vd), z, on(vf), on(c0vd), on(ajc0), v, VT);
  }
};

// The temperature-scaled values of one evaluation, each with its slope by V(t).
struct hicumL0Temperature {
  using T1 = autodiff::dual<1>;
  T1 T, VT, Is, Ibes, Ires, Ibcs, Itss, Iscs, Vde, Cje0, Aje, Vdedc, Cje0Dc, Ajedc, Vdci, Cjci0,
      Vdcx, Cjcx0, Vds, Cjs0, Iqf, Rci0, Vlim, Vces, T0, Thcs, Tef0, Rbx, Rcx, Rbi0, Re, Eavl,
      Kavl, Rth;
  // 1 - aj^(-1/z) of the base-emitter charges (of aje_t and ze, of ajedc_t and zedc): the share
  // of vd below which a charge keeps its graded form
  T1 AjeShare, AjedcShare;
  // versions 1.2g and 1.3 only
  T1 Aver, Ver, Vef, Iqr, Iqfh, Iqfe, Tfh;
  // the hyperbolic charges' parts: the base-emitter charge, its DC set (not version 1.12) and the
  // substrate charge
  hicumL0ChargeParts be, beDc, sub;
};

// What a version's own temperature scaling starts from: the device temperature, the thermal
// voltage, T / Tnom, its logarithm and T - Tnom (each with its slope by V(t)), Tnom and the
// nominal thermal voltage.
struct hicumL0Scaling {
  using T1 = autodiff::dual<1>;
  T1 T, VT, r, L, dT;
  double Tnom, VT0;
};

// The inner transistor's quantities: what the shared steps hand to a version's transfer current,
// and what it hands back. A quantity of one junction voltage is a J2, a dual over that voltage
// (partial 0) and V(t) (partial 1); where the junctions meet, a C4 over V(bi, ci), V(bi, ei),
// V(ci, ei), V(t); both with their partials in one vector (vdual.h: bit-equal to dual<2> and
// dual<4>). spread() places a J2 on the C4's probes, atCore() and atJunction() a temperature
// value; each forms the partials as one vector, never lane by lane in memory.
struct hicumL0Bias {
  using J2 = packed::vdual<2>;
  using C4 = packed::vdual<4>;
  enum slot { bici, biei, ciei };
  static inline __attribute__((always_inline)) C4 spread(const J2& x, slot at) {
    using lanes = C4::mask;
    const double p = x.partial[0], t = x.partial[1];
    return packed::masked<4>(x.value, C4::partials{p, p, p, t},
                             at == bici   ? lanes{-1, 0, 0, -1}
                             : at == biei ? lanes{0, -1, 0, -1}
                                          : lanes{0, 0, -1, -1});
  }
  static inline __attribute__((always_inline)) C4 atCore(const autodiff::dual<1>& y) {
    const double t = y.partial[0];
    return packed::masked<4>(y.value, C4::partials{t, t, t, t}, C4::mask{0, 0, 0, -1});
  }
  static inline __attribute__((always_inline)) J2 atJunction(const autodiff::dual<1>& y) {
    return onTwo(J2(), y, 1);
  }
  // the junction voltages in the model's own sign, each over itself; the thermal voltage and the
  // scaled vdci (V(t) alone)
  J2 Vbici, Vbiei, Vciei, VT, Vdci;
  // the internal base-collector zero-bias capacitance after the split by fbc (V(t) alone), its
  // charge (over V(bi, ci)), the critical current (over V(ci, ei))
  J2 cjciShare, qjci, ick;
  // limexp(V(bi, ei) / (mcf VT)) and limexp(V(bi, ci) / (mcr VT)) of the ideal transfer
  // currents, formed once for them and the junction diodes of the same ideality factor
  J2 expF, expR;
  // the internal base-collector junction's charges and capacitance (vdci_t, zci)
  const struct hicumL0Junction* ci = nullptr;
};
// The inner transistor's types and placements, for the shared steps and the versions' transfer
// currents alike.
namespace hicumL0Core {
using J2 = hicumL0Bias::J2;
using C4 = hicumL0Bias::C4;
inline C4 spread(const J2& x, hicumL0Bias::slot at) { return hicumL0Bias::spread(x, at); }
inline C4 atCore(const autodiff::dual<1>& y) { return hicumL0Bias::atCore(y); }
inline J2 atJunction(const autodiff::dual<1>& y) { return hicumL0Bias::atJunction(y); }
} // namespace hicumL0Core
// The collector-type depletion charges and the capacitance of peak factor 2.4 at one junction
// voltage v (built-in voltage vd, grading exponent z, share peakFactor(2.4, z)), for any
// zero-bias capacitance: the smoothed junction voltage and ln(1 - vj / vd) of the hyperbolic form
// are formed once for all of them. charge(c0, vpt) is collectorJunctionCharge(c0, vd, z, vpt, v,
// VT, share), capacitance(c0) is peakCapacitance(c0, vd, z, v, VT, share).
struct hicumL0Junction {
  using J2 = hicumL0Bias::J2;
  hicumL0Junction(const J2& vd, double z, double share, const J2& v, const J2& VT)
      : vd(vd), v(v), VT(VT), z(z), share(share) {
    using std::sqrt;
    J2 vf = vd * J2(share);
    x = (vf - v) / VT;
    sq = sqrt(x * x + hicum::smoothing);
    vj = vf - VT * (x + sq) * 0.5;
    l = log(1 - vj / vd);
  }
  J2 charge(const J2& c0, double vpt) const {
    if (c0 <= 0) return J2(0.0);
    if (vpt < 100) return hicum::depletionChargePT(c0, vd, z, vpt, v, VT, share);
    J2 c0vd = c0 * vd;
    J2 graded;
    if (z == 1) {
      graded = c0vd * -l;
    } else {
      if (!gradedKnown) {
        gradedPower = exp((1 - z) * l);
        gradedKnown = true;
      }
      graded = c0vd * (1 - gradedPower) / (1 - z);
    }
    return graded + hicum::peak * c0 * (v - vj);
  }
  J2 capacitance(const J2& c0) const {
    J2 g = 0.5 * (x + sq) / sq;
    return c0 * exp(-z * l) * g + hicum::peak * c0 * (1 - g);
  }
  // the same junction: equal built-in voltages to the bit, equal exponents
  bool is(const J2& vdOther, double zOther) const {
    return zOther == z && std::memcmp(&vdOther, &vd, sizeof vd) == 0;
  }

private:
  J2 vd, v, VT, x, sq, vj, l;
  double z, share;
  mutable bool gradedKnown = false;
  mutable J2 gradedPower;  // (1 - vj / vd)^(1 - z)
};

struct hicumL0Transfer {
  using J2 = hicumL0Bias::J2;
  using C4 = hicumL0Bias::C4;
  // over V(bi, ci)
  J2 cjciRatio, qjciNorm, tf0, iqf;
  C4 itf, itr, it;
  // the current terms of the base resistance's conductivity modulation (version 1.2g), the
  // high-current recombination current of the base-emitter junction (version 1.2g), the
  // normalised base-emitter charge of the DC set (version 1.2's base resistance, over V(bi, ei))
  C4 knee, ibhrec;
  J2 qjeiDcNorm;
  // the DC base-emitter depletion charge (versions 1.2 and 1.3, over V(bi, ei))
  J2 qjeiDc;
};

template <class M> class hicumL0 : public model<M>, public hicumL0Parameters {
public:
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"ci", "bi", "ei"};
  enum node { c, b, e, s, t, ci, bi, ei };
  static constexpr int gnd = modelframe::gnd;
  using probe = modelframe::probe;
  using branch = modelframe::branch;
  using noisesource = modelframe::noisesource;
  // The probe indices: the core's four first.
  struct P {
    enum { bici, biei, ciei, t, bci, sci, be, bbi, eie, cic };
  };
  static constexpr std::array probes = {
      probe{bi, ci}, probe{bi, ei}, probe{ci, ei}, probe{t, gnd}, probe{b, ci},
      probe{s, ci},  probe{b, e},   probe{b, bi},  probe{ei, e},  probe{ci, c}};
  static constexpr std::array charges = {branch{s, ci}, branch{b, ci},  branch{b, e},
                                         branch{bi, ci}, branch{bi, ei}, branch{t, gnd}};
  // in the order the noise matrix adds them
  static constexpr std::array noise = {
      noisesource{modelframe::flicker, bi, ei}, noisesource{modelframe::white, ci, ei},
      noisesource{modelframe::white, b, bi},    noisesource{modelframe::white, ci, c},
      noisesource{modelframe::white, ei, e},    noisesource{modelframe::white, bi, ei}};
  static constexpr std::array<int, 3> limited = {P::bici, P::biei, P::sci};

  static constexpr bool laterVersion =
      M::version == hicumL0Version::v1p2g || M::version == hicumL0Version::v1p3;

  double polarity = 1;
  double qjci = 0, qjei = 0, cjei = 0, it = 0, ijbc = 0, iavl = 0, ijsc = 0, Ieei = 0, Icci = 0,
         Ibbi = 0, Ibici = 0, ijbe = 0;
  // the last evaluation's dissipated power (0 where none is formed), for tests and reports
  double dissipatedPower = 0;

  void initializeModel() override;
  void calcVerilog() override { evaluate(); }
  void saveOperatingPoints() override;

  // The temperature scaling at the device temperature (ambient + dt) + the rise Vt, after
  // initializeModel.
  hicumL0Temperature temperature(double Temp, double Vt) const;

protected:
  hicumL0() = default;

  // the nominal junction potentials of vde, vdedc, vdci, vdcx and vds, from the set-up
  double u0[5] = {};
  // peakFactor(2.4, z) of the junctions of peak factor 2.4 (zci, zcx, zs), from the set-up
  double shareCi = 0, shareCx = 0, shareS = 0;

private:
  // The node groups of the contributions that these parameters load, at every set-up.
  void mergeAbsentResistances();
  void declareCouplings();
  // calcVerilog's body (a virtual function cannot be built in two forms, nor a member of a
  // template: each version's evaluate is a specialisation that inlines the shared equations)
  void evaluate();
  inline __attribute__((always_inline)) void equations();
  // the last evaluation's temperature scaling and what it was formed for; invalid until the
  // parameters are read
  struct {
    bool valid = false;
    double Temp = 0, Vt = 0;
    hicumL0Temperature x;
    // the critical voltages of the limited junctions bi-ci, bi-ei and s-ci at this temperature
    double vcritBiCi = 0, vcritBiEi = 0, vcritSCi = 0;
    // the DC base-emitter charge set is the charge's own (same exponent, same scaled values to
    // the bit), so that the DC charge is the charge (versions 1.2 and 1.3)
    bool dcChargeIsCharge = false;
  } scaled;
  // the transfer current of versions 1.12 and 1.2 (the later ones have their own)
  hicumL0Transfer transfer(const hicumL0Bias& in, const hicumL0Temperature& x) const;
};

} // namespace tevo

#endif
