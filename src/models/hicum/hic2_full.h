// The HICUM level 2 bipolar transistor, version 2.22, netlist type "hic2_full": 113 required
// parameters and the optional "Temp" (degrees Celsius, default 27, read at every evaluation).
//
// Terminals: 0 c, 1 b, 2 e, 3 s, 4 tnode (thermal: its voltage is the temperature rise in kelvin,
// a current into it a power in watts). Internal nodes: 5 ci, 6 ei, 7 bp, 8 bi, 9 si. An npn
// transistor: the branch voltages enter with their own sign. After each evaluation the members
// below the parameters hold its main currents, charges and the base resistance, for tests and
// reports; the device publishes no operating points.
//
// Choices where the equations leave a value open:
//  - qavl = 0 with favl > 0: the ratio of the avalanche voltages qavl / Cjci over qavl / cjci0_t
//    is taken as cjci0_t / Cjci, its value for every qavl > 0;
//  - the peripheral factor of the base resistance has a pole at Qjei = -Q_f: below Qjei = 0 it
//    takes fqi, its value at Qjei = 0;
//  - a negative argument of the root of the first hole charge (T_f0 < 0) and a start of the
//    hole-charge iteration whose T_f0 itf Q_fT is not positive take 0 for the root, with no
//    slope;
//  - a grading exponent of exactly 1 takes the limit c0 vd (-ln(1 - v / vd)) of the charge;
//  - shot and flicker noise are formed of the magnitudes of the currents, |ibei + ibep| under
//    the flicker power, so a reverse-biased junction is not a negative noise source.
// Refused at set-up (cannotWork): tnom at or below -273.15 Celsius; a punch-through junction
// (vpt below 100, with a zero-bias capacitance) whose vpt is not above its built-in voltage;
// flsh outside 0 to 2 (a value from a variable, which the checker does not see), for which no
// dissipated power is defined. Anything else without a finite value fails the evaluation
// through the frame.
//
// Newton steps limit V(bi, ei), V(bi, ci), V(bp, ei), V(bp, ci) and V(si, ci) as pn junctions at
// the device temperature, and the thermal node's rise to 10 K a step (hicumL2_limiting.h).
//
// Evaluation cost: the temperature mapping computes on duals over V(tnode); the internal
// junction charges on second-order duals over their voltage and V(tnode); the transistor core,
// the hole-charge iteration included, on duals over V(bi, ei), V(bi, ci), V(ci, ei) and
// V(tnode), second-order ones only where the charge of the internal base resistance is loaded
// (fcrbi > 0 with rbi0 present), since its capacitance is a sum of slopes of charges; the
// peripheral, external and substrate junctions over V(tnode) and their own voltages; the linear
// elements are stamped with slopes.
#ifndef TEVO_MODELS_HIC2_FULL_H
#define TEVO_MODELS_HIC2_FULL_H

#include <array>

#include "models/frame/model.h"
#include "models/hicum/hicumL2_limiting.h"
#include "models/hicum/hicumL2_functions.h"

namespace tevo {

// The temperature-mapped values of one evaluation, each with its slope by V(tnode) (0 without
// self-heating).
using hic2_fullTemperature = hicum::mappedTemperature<autodiff::dual<1>>;

class hic2_full : public hicum::limitedLevel2<hic2_full> {
  friend struct hicum::level2<hic2_full>;  // the shared code paths

public:
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"ci", "ei", "bp", "bi", "si"};
  enum node { c, b, e, s, tnode, ci, ei, bp, bi, si };
  using probe = modelframe::probe;
  using branch = modelframe::branch;
  using noisesource = modelframe::noisesource;
  // The probe indices: the core's four first.
  struct P {
    enum { biei, bici, ciei, t, bpei, bpci, sici, bci, bpe, bbp, bpbi, cic, eie, sis, be };
  };
  static constexpr std::array probes = {
      probe{bi, ei}, probe{bi, ci},  probe{ci, ei}, probe{tnode, gnd}, probe{bp, ei},
      probe{bp, ci}, probe{si, ci},  probe{b, ci},  probe{bp, e},      probe{b, bp},
      probe{bp, bi}, probe{ci, c},   probe{ei, e},  probe{si, s},      probe{b, e}};
  // the probes Newton steps may limit (hicumL2_limiting.h)
  static constexpr std::array<int, 6> limited = {P::biei, P::bici, P::t,
                                                 P::bpei, P::bpci, P::sici};
  static constexpr std::array charges = {
      branch{b, ci},  branch{bp, ci}, branch{b, e},  branch{bp, e},  branch{bp, bi},
      branch{bp, ei}, branch{bi, ei}, branch{bi, ci}, branch{si, ci}, branch{si, s},
      branch{tnode, gnd}};
  // in the order the noise matrix adds them: both flicker branches first
  static constexpr std::array noise = {
      noisesource{modelframe::flicker, bp, ei}, noisesource{modelframe::flicker, bi, ei},
      noisesource{modelframe::white, ci, bi},   noisesource{modelframe::white, si, s},
      noisesource{modelframe::white, ei, e},    noisesource{modelframe::white, ci, c},
      noisesource{modelframe::white, ci, ei},   noisesource{modelframe::white, si, ci},
      noisesource{modelframe::white, bp, ei},   noisesource{modelframe::white, bp, bi},
      noisesource{modelframe::white, b, bp},    noisesource{modelframe::white, bp, ci},
      noisesource{modelframe::white, bi, ci},   noisesource{modelframe::white, bi, ei}};
  using real = dual<probes.size()>;

  static const std::array<parameter<hic2_full>, 113> parameters;
  static const parameter<hic2_full> options[1];
  static define_t cirdef;

  double c10 = 0, qp0 = 0, ich = 0, hfe = 0, hfc = 0, hjei = 0, hjci = 0, ibeis = 0, mbei = 0,
         ireis = 0, mrei = 0, ibeps = 0, mbep = 0, ireps = 0, mrep = 0, mcf = 0, tbhrec = 0,
         ibcis = 0, mbci = 0, ibcxs = 0, mbcx = 0, ibets = 0, abet = 0;
  int tunode = 0;
  double favl = 0, qavl = 0, alfav = 0, alqav = 0, rbi0 = 0, rbx = 0, fgeo = 0, fdqr0 = 0,
         fcrbi = 0, fqi = 0, re = 0, rcx = 0, itss = 0, msf = 0, iscs = 0, msc = 0, tsf = 0,
         rsu = 0, csu = 0, cjei0 = 0, vdei = 0, zei = 0, ajei = 0, cjep0 = 0, vdep = 0, zep = 0,
         ajep = 0, cjci0 = 0, vdci = 0, zci = 0, vptci = 0, cjcx0 = 0, vdcx = 0, zcx = 0,
         vptcx = 0, fbcpar = 0, fbepar = 0, cjs0 = 0, vds = 0, zs = 0, vpts = 0, t0 = 0,
         dt0h = 0, tbvl = 0, tef0 = 0, gtfe = 0, thcs = 0, ahc = 0, fthc = 0, rci0 = 0, vlim = 0,
         vces = 0, vpt = 0, tr = 0, cbepar = 0, cbcpar = 0, alqf = 0, alit = 0;
  int flnqs = 0;
  double kf = 0, af = 0;
  int cfbe = 0;
  double latb = 0, latl = 0, vgb = 0, alt0 = 0, kt0 = 0, zetaci = 0, alvs = 0, alces = 0,
         zetarbi = 0, zetarbx = 0, zetarcx = 0, zetare = 0, zetacx = 0, vge = 0, vgc = 0,
         vgs = 0, f1vg = 0, f2vg = 0, zetact = 0, zetabet = 0, alb = 0;
  int flsh = 0;
  double rth = 0, cth = 0, flcomp = 0, tnom = 0, dt = 0;

  // the last evaluation's values (amperes, coulombs, farads, ohms, watts; 0 where none is
  // formed)
  double it = 0, itf = 0, itr = 0, Qf = 0, Qr = 0, Qbf = 0, ibei = 0, ibci = 0, iavl = 0,
         ibep = 0, ibet = 0, ibcx = 0, ijsc = 0, itsu = 0, Qjei = 0, Qjci = 0, rbi = 0, Crbi = 0,
         pterm = 0;
  // whether it solved the hole charge by iteration, and in how many passes
  bool iterated = false;
  int passes = 0;

  void initializeModel() override;
  void calcVerilog() override;

  // Self-heating: flsh set and rth at least 1e-3.
  bool selfHeating() const { return flsh != 0 && rth >= 1e-3; }
  // The temperature mapping at the ambient temperature Temp (Celsius) and the thermal node's
  // rise Vt (read only with self-heating); the tunnelling factors only where wanted.
  hic2_fullTemperature temperature(double Temp, double Vt, bool tunnelling) const;

private:
  // the last evaluation's temperature mapping and what it was formed for (a function of these
  // alone); invalid until the parameters are read
  struct {
    bool valid = false;
    double Temp = 0, Vt = 0;
    bool tunnelling = false;
    hic2_fullTemperature x;
  } mapped;
};

} // namespace tevo

#endif
