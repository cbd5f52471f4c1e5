// The HICUM level 2 bipolar transistor, version 2.23, netlist type "hicumL2V2p23": 113 required
// parameters and the optional "Temp" (degrees Celsius, default 27, read at set-up).
//
// Terminals: 0 c, 1 b, 2 e, 3 s, 4 t (thermal: its voltage is the temperature rise in kelvin, a
// current into it a power in watts). Internal nodes: 5 ci, 6 ei, 7 bp, 8 bi, 9 si; 10 to 13 xf1
// to xf4, the two delay pairs of the transfer current and of the forward minority charge
// (flnqs = 1; otherwise each tied to ground by 1 S); 14 n1 and 15 n2, the network that carries
// the shot noise of ibei and it and correlates base and collector noise through alit (both at 0 V
// outside noise analyses). An npn transistor: branch voltages enter with their own sign. After
// each evaluation the result members hold its operating points (published under
// their names) and, for tests and reports, its main charges.
//
// Choices where the equations leave a value open:
//  - qavl = 0 with favl > 0: the ratio vq / u0 of the avalanche voltages is cjci0_t / cjci, its
//    value for every qavl > 0;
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
// flnqs on without a positive t0, which scales every row of the delay networks. Anything else
// without a finite value (Tf = 0 with flnqs on, for one) fails the evaluation through the frame.
//
// Newton steps limit V(bi, ei), V(bi, ci), V(bp, ei), V(bp, ci) and V(si, ci) as pn junctions at
// the device temperature, and the thermal node's rise to 10 K a step (hicumL2_limiting.h).
//
// Evaluation cost: the temperature mapping is a double at set-up, and only with self-heating a
// dual over V(t) in each evaluation; the internal junction charges on second-order duals over
// their voltage and V(t); the transistor core, the hole-charge iteration included, on duals over
// V(bi, ei), V(bi, ci), V(ci, ei) and V(t), second-order ones only where the charge of the
// internal base resistance is loaded (fcrbi > 0 with rbi0 present); the other junctions over V(t)
// and their own voltages; linear elements with their slopes.
//
// The parameters, "Temp" and the mapping that set-up forms at it are a card that the instances
// with equal ones hold between them (hicumL2_card.h); an instance keeps what its evaluations
// write.
#ifndef TEVO_MODELS_HICUML2V2P23_H
#define TEVO_MODELS_HICUML2V2P23_H

#include <array>

#include "models/frame/model.h"
#include "models/hicum/hicumL2_limiting.h"
#include "models/hicum/hicumL2_functions.h"
#include "models/hicum/hicumL2_members.h"

namespace tevo {

class hicumL2V2p23 : public hicum::limitedLevel2<hicumL2V2p23, hicum::recordCard>,
                     public hicum::level2Results,
                     public hicum::setUpMapping<hicumL2V2p23, hicum::recordMapping> {
  friend struct hicum::level2<hicumL2V2p23>;  // the shared code paths

public:
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"ci", "ei", "bp",  "bi",  "si", "xf1",
                                           "xf2", "xf3", "xf4", "n1", "n2"};
  enum node { c, b, e, s, t, ci, ei, bp, bi, si, xf1, xf2, xf3, xf4, n1, n2 };
  using probe = modelframe::probe;
  using branch = modelframe::branch;
  // The probe indices: the shared ones, then the delay and noise nodes'.
  struct P : hicum::level2Probes {
    enum { vxf1 = next, vxf2, vxf3, vxf4, vn1, vn2 };
  };
  static constexpr std::array probes = hicum::joined(
      hicum::level2Layout::probes,
      std::array{probe{xf1, gnd}, probe{xf2, gnd}, probe{xf3, gnd}, probe{xf4, gnd},
                 probe{n1, gnd}, probe{n2, gnd}});
  // the probes Newton steps may limit (hicumL2_limiting.h)
  static constexpr std::array<int, 6> limited = {P::biei, P::bici, P::t,
                                                 P::bpei, P::bpci, P::sici};
  static constexpr std::array charges = hicum::joined(
      hicum::level2Layout::charges,
      std::array{branch{xf1, gnd}, branch{xf2, gnd}, branch{xf3, gnd}, branch{xf4, gnd},
                 branch{ci, ei}});
  static constexpr std::array noise = hicum::correlatedNoise<n1, n2>();
  using real = dual<probes.size()>;

  // The card: the parameters, "Temp" and the mapping at it (hicumL2_card.h).
  static const std::array<parameter<card>, 113> parameters;
  static const parameter<hicumL2V2p23> options[1];
  static define_t cirdef;

  // beside the shared results, the last evaluation's capacitance across rbi (farads)
  double crbi = 0;

  void initializeModel() override;
  void calcVerilog() override;
  void saveOperatingPoints() override;
};

} // namespace tevo

#endif
