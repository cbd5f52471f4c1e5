// The HICUM level 2 bipolar transistor, version 2.24, netlist type "hicumL2V2p24": 113 required
// parameters (v2.23's names and order) and the optional "Temp" (degrees Celsius, default 27, read
// at set-up).
//
// Terminals: 0 c, 1 b, 2 e, 3 s, 4 t (thermal: its voltage is the temperature rise in kelvin, a
// current into it a power in watts). Internal nodes: 5 ci, 6 ei, 7 bp, 8 bi, 9 si; 10 xf1 and
// 11 xf2, the second-order delay of the transfer current, and 12 xf, the first-order delay of the
// forward minority charge, in use only with flnqs on and a non-zero transit time (otherwise each
// tied to ground by 1 S); 13 n1 and 14 n2, the network that carries the shot noise of ibei and it
// and correlates base and collector noise through alit (both at 0 V outside noise analyses). An
// npn transistor: branch voltages enter with their own sign. After each evaluation the result
// members hold its operating points (published under their names) and, for tests
// and reports, its main charges and capacitances.
//
// A first-order model: the charge across the internal base resistance is fcrbi times the sum of
// the internal junction and minority charges, and the capacitances that the equations use (of the
// internal and peripheral base-emitter junctions for tunnelling, of the internal base-collector
// junction for the transit time and the avalanche current) are closed forms. The punch-through
// charge's closed capacitance is close to, not equal to, the slope of its charge: the matrices
// always take the charge's slope.
//
// Choices where the equations leave a value open (those of v2.23):
//  - qavl = 0 with favl > 0: the ratio of the avalanche voltages is cjci0_t / cjci, its value
//    for every qavl > 0;
//  - the conductivity factor of the base resistance has a pole at qjei = -qdf: an odd cubic
//    that meets the ratio's value and slope bridges it within 1e-3 qdf, 1 at the pole;
//  - a negative argument of the root of the first hole charge or of the start of the hole-charge
//    iteration takes 0 for the root, with no slope;
//  - a grading exponent of exactly 1 takes the limit c0 vd (-ln(1 - v / vd)) of the charge;
//  - the shot noise of iavl, ibep, ibei and it and the flicker power of ibei + ibep are formed of
//    magnitudes, so a reversed current is not a negative noise source;
//  - an rth that is not a number is no self-heating, at set-up and in the evaluation alike.
// Refused at set-up (cannotWork): tnom at or below -273.15 Celsius; a punch-through junction
// (vpt below 100, with a zero-bias capacitance) whose vpt is not above its built-in voltage;
// flsh outside 0 to 2 (a value from a variable), for which no dissipated power is defined;
// flnqs on without a positive t0, which scales every row of the delay network. Anything else
// without a finite value fails the evaluation through the frame.
//
// Newton steps limit V(bi, ei), V(bi, ci), V(bp, ei), V(bp, ci) and V(si, ci) as pn junctions at
// the device temperature, and the thermal node's rise to 10 K a step (hicumL2_limiting.h).
//
// Evaluation cost: the temperature mapping is a double at set-up, and only with self-heating a
// dual over V(t) in each evaluation; the internal junctions on duals over their voltage and V(t);
// the transistor core, the hole-charge iteration included, on duals over V(bi, ei), V(bi, ci),
// V(ci, ei) and V(t); the other junctions over V(t) and their own voltages; linear elements with
// their slopes.
//
// The parameters, "Temp" and the mapping that set-up forms at it are a card that the instances
// with equal ones hold between them (hicumL2_card.h); an instance keeps what its evaluations
// write.
#ifndef TEVO_MODELS_HICUML2V2P24_H
#define TEVO_MODELS_HICUML2V2P24_H

#include <array>

#include "models/frame/model.h"
#include "models/hicum/hicumL2_limiting.h"
#include "models/hicum/hicumL2_members.h"
#include "models/hicum/hicumL2_functions.h"

namespace tevo {

class hicumL2V2p24 : public hicum::limitedLevel2<hicumL2V2p24, hicum::recordCard>,
                     public hicum::level2Results,
                     public hicum::setUpMapping<hicumL2V2p24, hicum::recordMapping>,
                     public hicum::v2p24Layout {
  friend struct hicum::level2<hicumL2V2p24>;  // the shared code paths

public:
  // the layout's lists, not the frame's defaults for a model without them
  using v2p24Layout::internals;
  using v2p24Layout::limited;
  using v2p24Layout::charges;
  static constexpr std::array noise = hicum::correlatedNoise<n1, n2>();
  using real = dual<probes.size()>;

  // The card: the parameters, "Temp" and the mapping at it (hicumL2_card.h).
  static const std::array<parameter<card>, 113> parameters;
  static const parameter<hicumL2V2p24> options[1];
  static define_t cirdef;

  // beside the shared results, the last evaluation's charge across rbi (coulombs), the
  // capacitances of the internal junctions (farads) and whether the delay network was in use
  double qrbi = 0, cjei = 0, cjci = 0, cjep = 0;
  bool delayed = false;

  void initializeModel() override;
  void calcVerilog() override;
  void saveOperatingPoints() override;
};

} // namespace tevo

#endif
