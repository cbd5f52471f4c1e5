// The HICUM level 2 bipolar transistor, version 2.22, netlist type "hic2_full": 113 required
// parameters and the optional "Temp" (degrees Celsius, default 27, read at every evaluation).
//
// Terminals: 0 c, 1 b, 2 e, 3 s, 4 tnode (thermal: its voltage is the temperature rise in kelvin,
// a current into it a power in watts). Internal nodes: 5 ci, 6 ei, 7 bp, 8 bi, 9 si. An npn
// transistor: the branch voltages enter with their own sign. After each evaluation the result
// members hold its main currents, charges and the base resistance, for tests and
// reports; the device publishes no operating points.
//
// Choices where the equations leave a value open:
//  - qavl = 0 with favl > 0: the ratio of the avalanche voltages qavl / Cjci over qavl / cjci0_t
//    is taken as cjci0_t / Cjci, its value for every qavl > 0;
//  - the peripheral factor of the base resistance has a pole at Qjei = -Q_f: an odd cubic
//    that meets the ratio's value and slope bridges it within 1e-3 Q_f, 1 at the pole;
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
//
// The parameters are a card that the instances with equal ones hold between them
// (hicumL2_card.h); an instance keeps what its evaluations write, the last mapping among it.
#ifndef TEVO_MODELS_HIC2_FULL_H
#define TEVO_MODELS_HIC2_FULL_H

#include <array>

#include "models/frame/model.h"
#include "models/hicum/hicumL2_limiting.h"
#include "models/hicum/hicumL2_members.h"
#include "models/hicum/hicumL2_functions.h"

namespace tevo {

// The temperature-mapped values of one evaluation, each with its slope by V(tnode) (0 without
// self-heating).
using hic2_fullTemperature = hicum::mappedTemperature<autodiff::dual<1>>;

// The card of hic2_full: the record's parameters alone (hicumL2_card.h).
class hic2_full : public hicum::limitedLevel2<hic2_full, hicum::level2Parameters> {
  friend struct hicum::level2<hic2_full>;  // the shared code paths

public:
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"ci", "ei", "bp", "bi", "si"};
  enum node { c, b, e, s, tnode, ci, ei, bp, bi, si };
  using probe = modelframe::probe;
  using branch = modelframe::branch;
  using noisesource = modelframe::noisesource;
  // The probe indices: the shared ones alone.
  using P = hicum::level2Probes;
  static constexpr std::array probes = hicum::level2Layout::probes;
  // the probes Newton steps may limit (hicumL2_limiting.h)
  static constexpr std::array<int, 6> limited = {P::biei, P::bici, P::t,
                                                 P::bpei, P::bpci, P::sici};
  static constexpr std::array charges = hicum::level2Layout::charges;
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

  static const std::array<parameter<card>, 113> parameters;
  static const parameter<hic2_full> options[1];
  static define_t cirdef;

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
  bool selfHeating() const { return values().flsh != 0 && values().rth >= 1e-3; }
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
