// The HICUM level 2 bipolar transistor, version 2.1, netlist type "hicumL2V2p1": 100 required
// parameters and the optional "Temp" (degrees Celsius, default 27, read at every evaluation).
//
// Terminals: 0 c, 1 b, 2 e, 3 s, 4 t (thermal: its voltage is the temperature rise in kelvin, a
// current into it a power in watts). Internal nodes: 5 ci, 6 ei, 7 bp, 8 bi, 9 si. An npn
// transistor: the branch voltages enter with their own sign. The parameters form a card, which
// the instances with equal ones hold between them (hicumL2_card.h). After each evaluation the
// result members hold its main currents, charges and the base resistance, for tests and
// reports.
//
// Choices where the equations leave a value open:
//  - no tunnelling current where ibets or the peripheral zero-bias capacitance is not positive
//    (cjep / cjep0_t would be 0/0 at cjep0 = 0, its default);
//  - qavl = 0: the ratio of the avalanche voltages qavl / cjci over qavl / cjci0_t is taken as
//    cjci0_t / cjci, its value for every qavl > 0;
//  - the peripheral factor of the base resistance has a pole at qjei = -qmf: an odd cubic
//    that meets the ratio's value and slope bridges it within 1e-3 qmf, 1 at the pole;
//  - a negative argument of the root of the first hole charge (tauf0 < 0) and a start of the
//    hole-charge iteration whose tauf0 itf qmfh is not positive take 0 for the root, with no
//    slope;
//  - a grading exponent of exactly 1 takes the limit c0 vd (-ln(1 - v / vd)) of the charge;
//  - shot and flicker noise are formed of the magnitudes of the currents, |ijbei + ijbep| under
//    the flicker power, so a reverse-biased junction is not a negative noise source.
// The conductivity modulation of the internal base resistance, (1 + fdqr0) qp0 over itself plus
// qjei + qmf, keeps its pole: with fdqr0 below 1 it lies at a small reverse V(bi, ei), where a
// hard-driven circuit can find a solution with bi cut off behind an unbounded rbi.
// Refused at set-up (cannotWork): tnom at or below -273.15 Celsius; a punch-through junction
// (vpt below 100, with a zero-bias capacitance) whose vpt is not above its built-in voltage;
// tunnelling (ibets and cjep0 above 0) with vgb not above 0.000255 max(Tnom, 600 K). Anything
// else without a finite value fails the evaluation through the frame.
//
// Newton steps limit V(bi, ei), V(bi, ci), V(bp, ei), V(bp, ci) and V(si, ci) as pn junctions at
// the device temperature, and the thermal node's rise to 10 K a step (hicumL2_limiting.h).
//
// Evaluation cost: the temperature mapping computes on duals over V(t); the transistor core,
// the hole-charge iteration included, on duals over V(bi, ei), V(bi, ci), V(ci, ei) and V(t);
// the peripheral, external and substrate junctions over V(t) and their own voltages; the linear
// elements are stamped with slopes.
#ifndef TEVO_MODELS_HICUML2V2P1_H
#define TEVO_MODELS_HICUML2V2P1_H

#include <array>

#include "models/frame/model.h"
#include "models/hicum/hicumL2_limiting.h"

namespace tevo {

// The temperature-mapped values of one evaluation, each with its slope by V(t).
struct hicumL2V2p1Temperature {
  using T1 = autodiff::dual<1>;
  double Tnom = 0;
  T1 Tdev, VT, ibeis, ireis, vdei, cjei0, aljei, c10, qp0, grci0, vlim, vces, ibcis, vdci, cjci0,
      t0, kalb, tef0, thcs, favl, qavl, rbi0, ibeps, ireps, vdep, cjep0, aljep, vdcx, fcjcx,
      ibcxs, rcx, rbx, re, tsf, itss, iscs, vds, cjs0;
};

// The parameters of v2.1, in record order: its card (hicumL2_card.h).
struct hicumL2V2p1Parameters {
  double c10 = 0, qp0 = 0, ich = 0, hfe = 0, hfc = 0, hjei = 0, hjci = 0, ibeis = 0, mbei = 0,
         ireis = 0, mrei = 0, ibeps = 0, mbep = 0, ireps = 0, mrep = 0, mcf = 0, ibcis = 0,
         mbci = 0, ibcxs = 0, mbcx = 0, ibets = 0, abet = 0, favl = 0, qavl = 0, alfav = 0,
         alqav = 0, rbi0 = 0, rbx = 0, fgeo = 0, fdqr0 = 0, fcrbi = 0, fqi = 0, re = 0, rcx = 0,
         itss = 0, msf = 0, iscs = 0, msc = 0, tsf = 0, rsu = 0, csu = 0, cjei0 = 0, vdei = 0,
         zei = 0, aljei = 0, cjep0 = 0, vdep = 0, zep = 0, aljep = 0, cjci0 = 0, vdci = 0,
         zci = 0, vptci = 0, cjcx0 = 0, vdcx = 0, zcx = 0, vptcx = 0, fbc = 0, cjs0 = 0, vds = 0,
         zs = 0, vpts = 0, t0 = 0, dt0h = 0, tbvl = 0, tef0 = 0, gtfe = 0, thcs = 0, alhc = 0,
         fthc = 0, rci0 = 0, vlim = 0, vces = 0, vpt = 0, tr = 0, ceox = 0, ccox = 0, alqf = 0,
         alit = 0, kf = 0, af = 0, krbi = 0, latb = 0, latl = 0, vgb = 0, alt0 = 0, kt0 = 0,
         zetaci = 0, zetacx = 0, alvs = 0, alces = 0, zetarbi = 0, zetarbx = 0, zetarcx = 0,
         zetare = 0, alb = 0, rth = 0, cth = 0, tnom = 0, dt = 0;
};
static_assert(sizeof(hicumL2V2p1Parameters) == 100 * sizeof(double),
              "the card is doubles alone, without padding");

class hicumL2V2p1 : public hicum::limitedLevel2<hicumL2V2p1, hicumL2V2p1Parameters> {
public:
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"ci", "ei", "bp", "bi", "si"};
  enum node { c, b, e, s, t, ci, ei, bp, bi, si };
  using probe = modelframe::probe;
  using branch = modelframe::branch;
  using noisesource = modelframe::noisesource;
  // The probe indices: the core's four first.
  struct P {
    enum { biei, bici, ciei, t, bpei, bpci, sici, bci, bpe, bbp, bpbi, cic, eie, sis };
  };
  static constexpr std::array probes = {
      probe{bi, ei}, probe{bi, ci}, probe{ci, ei}, probe{t, gnd}, probe{bp, ei},
      probe{bp, ci}, probe{si, ci}, probe{b, ci},  probe{bp, e},  probe{b, bp},
      probe{bp, bi}, probe{ci, c},  probe{ei, e},  probe{si, s}};
  // the probes Newton steps may limit (hicumL2_limiting.h)
  static constexpr std::array<int, 6> limited = {P::biei, P::bici, P::t,
                                                 P::bpei, P::bpci, P::sici};
  static constexpr std::array charges = {branch{b, ci},  branch{bp, ci}, branch{bp, e},
                                         branch{si, ci}, branch{bp, ei}, branch{bi, ei},
                                         branch{bi, ci}, branch{bp, bi}, branch{si, s},
                                         branch{t, gnd}};
  // in the order the noise matrix adds them
  static constexpr std::array noise = {
      noisesource{modelframe::flicker, bi, ei}, noisesource{modelframe::white, ci, bi},
      noisesource{modelframe::white, si, s},    noisesource{modelframe::white, ei, e},
      noisesource{modelframe::white, ci, c},    noisesource{modelframe::white, bp, bi},
      noisesource{modelframe::white, b, bp},    noisesource{modelframe::white, ci, ei},
      noisesource{modelframe::white, si, ci},   noisesource{modelframe::white, bi, ci},
      noisesource{modelframe::white, bp, ci},   noisesource{modelframe::white, bi, ei},
      noisesource{modelframe::white, bp, ei}};
  using real = dual<probes.size()>;

  static const parameter<card> parameters[100];
  static const parameter<hicumL2V2p1> options[1];
  static define_t cirdef;

  // the last evaluation's values (amperes, coulombs, ohms, watts; 0 where none is formed)
  double it = 0, itf = 0, itr = 0, qmf = 0, qmr = 0, ijbei = 0, ijbci = 0, iavl = 0, ijbep = 0,
         ibet = 0, ijbcx = 0, ijsc = 0, itsub = 0, qjei = 0, qjci = 0, rbi = 0,
         dissipatedPower = 0;
  // whether it solved the hole charge by iteration, and in how many passes
  bool iterated = false;
  int passes = 0;

  void initializeModel() override;
  void calcVerilog() override;

  // The temperature mapping at the ambient temperature Temp (Celsius) and the rise Vt.
  hicumL2V2p1Temperature temperature(double Temp, double Vt) const;

  // The split of cjcx0 + ccox by fbc: the oxide and depletion parts on b-ci and on bp-ci.
  struct externalSplit {
    double ccoxB, ccoxBp, cjcx0B, cjcx0Bp;
  };
  externalSplit splitExternal() const;

private:
  // the last evaluation's temperature mapping and what it was formed for (a function of these
  // alone); invalid until the parameters are read
  struct {
    bool valid = false;
    double Temp = 0, Vt = 0;
    hicumL2V2p1Temperature x;
  } mapped;
};

} // namespace tevo

#endif
