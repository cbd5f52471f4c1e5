// The HICUM level 2 bipolar transistor, version 2.31n, netlist type "hicumL2V2p31n": 128 required
// parameters (v2.24's with the weights hf0, ahjei and rhjei, the barrier vcbar, icbar and acbar,
// delck, flcono, the emitter-resistance flicker noise kfre and afre, the temperature coefficients
// dvgbe, zetahjei, zetavgbe, zetarth and alrth) and the optional "Temp" (degrees Celsius, default
// 27, read at set-up).
//
// Terminals: 0 c, 1 b, 2 e, 3 s, 4 t (thermal: its voltage is the temperature rise in kelvin, a
// current into it a power in watts). Internal nodes: 5 ci, 6 ei, 7 bp, 8 bi, 9 si; 10 xf1 and
// 11 xf2, the second-order delay of the transfer current, and 12 xf, the first-order delay of the
// forward minority charge, in use only with flnqs on and a non-zero transit time (otherwise each
// tied to ground by 1 S); 13 n1 and 14 n2, with flcono 1 the network that carries the shot noise
// of ibei and it and correlates base and collector noise (both at 0 V outside noise analyses;
// with flcono 0 tied to ground by 1 S). An npn transistor: branch voltages enter with their own
// sign. After each evaluation the result members hold its operating points
// (published under their names) and, for tests and reports, its main charges and capacitances.
//
// A first-order model throughout: the charge across the internal base resistance is V(bp, bi)
// times fcrbi (cjei + cjci + tf0 itf / VT + tr itr / VT), and the capacitances that the equations
// name (of the internal and peripheral base-emitter junctions for tunnelling and the base
// resistance, of the internal base-collector junction for the transit time, the avalanche current
// and the base resistance) are closed forms. The punch-through charge's closed capacitance is
// close to, not equal to, the slope of its charge: the matrices always take the charge's slope.
//
// Choices where the equations leave a value open (those of v2.24, and):
//  - far in forward bias the smoothed voltage of the weight of qjei passes vdei_t: its graded
//    term has no value there and takes 0 (the weight is then hjei_t (exp(ahjei_t) - 1) / ahjei_t);
//  - with self-heating, a thermal resistance that is not positive (1 + alrth (T - tnom) <= 0)
//    has no heat flow: refused at set-up at Temp + dt, a failed evaluation where the thermal
//    node's rise reaches it.
// Refused at set-up (cannotWork): tnom at or below -273.15 Celsius; a punch-through junction
// (vpt below 100, with a zero-bias capacitance) whose vpt is not above its built-in voltage;
// flsh outside 0 to 2 (a value from a variable); flnqs on without a positive t0, which scales
// every row of the delay network; the thermal resistance above. Anything else without a finite
// value fails the evaluation through the frame.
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
#ifndef TEVO_MODELS_HICUML2V2P31N_H
#define TEVO_MODELS_HICUML2V2P31N_H

#include <array>

#include "models/frame/model.h"
#include "models/hicum/hicumL2_limiting.h"
#include "models/hicum/hicumL2_members.h"
#include "models/hicum/hicumL2V2p31n_functions.h"

namespace tevo {

namespace hicum {
// The parameters of v2.31n beyond the shared record's: fourteen reals and flcono, with an int
// that is always 0 beside it, so that the card has no padding.
struct v2p31nParameters {
  double hf0 = 0, ahjei = 0, rhjei = 0, vcbar = 0, icbar = 0, acbar = 0, delck = 0;
  double kfre = 0, afre = 0, dvgbe = 0, zetahjei = 0, zetavgbe = 0, zetarth = 0, alrth = 0;
  int flcono = 0, unused = 0;
};
using v2p31nCard = level2Card<v2p31nParameters, v2p31n::mapping>;
static_assert(sizeof(v2p31nParameters) == 14 * sizeof(double) + 2 * sizeof(int) &&
                  unpaddedCard<v2p31nParameters, v2p31n::mapping>(),
              "a card has no padding");
} // namespace hicum

class hicumL2V2p31n : public hicum::limitedLevel2<hicumL2V2p31n, hicum::v2p31nCard>,
                      public hicum::level2Results,
                      public hicum::setUpMapping<hicumL2V2p31n, hicum::v2p31n::mapping>,
                      public hicum::v2p24Layout {
  friend struct hicum::level2<hicumL2V2p31n>;  // the shared code paths

public:
  // the layout's lists, not the frame's defaults for a model without them
  using v2p24Layout::internals;
  using v2p24Layout::limited;
  using v2p24Layout::charges;
  using noisesource = modelframe::noisesource;
  // in the order the noise matrix reads them: the three flicker pairs first
  static constexpr std::array noise = {
      noisesource{modelframe::flicker, ei, e},  noisesource{modelframe::flicker, bp, ei},
      noisesource{modelframe::flicker, bi, ei}, noisesource{modelframe::white, n2, gnd},
      noisesource{modelframe::white, n1, gnd},  noisesource{modelframe::white, ci, bi},
      noisesource{modelframe::white, si, s},    noisesource{modelframe::white, ei, e},
      noisesource{modelframe::white, ci, c},    noisesource{modelframe::white, si, ci},
      noisesource{modelframe::white, bp, ei},   noisesource{modelframe::white, bp, bi},
      noisesource{modelframe::white, b, bp},    noisesource{modelframe::white, bp, ci},
      noisesource{modelframe::white, ci, ei},   noisesource{modelframe::white, bi, ci},
      noisesource{modelframe::white, bi, ei}};
  using real = dual<probes.size()>;

  // The card: the parameters, "Temp" and the mapping at it (hicumL2_card.h).
  static const std::array<parameter<card>, 128> parameters;
  static const parameter<hicumL2V2p31n> options[1];
  static define_t cirdef;

  // beside the shared results, the last evaluation's charge across rbi (coulombs), the
  // capacitances of the internal junctions and across rbi (farads), the weight of qjei, the
  // critical current, the bias-dependent qp0 and whether the delay network was in use
  double qrbi = 0, cjei = 0, cjci = 0, cjep = 0, crbi = 0, hjeiBias = 0, ick = 0, qp0Bias = 0;
  bool delayed = false;

  void initializeModel() override;
  void calcVerilog() override;
  void saveOperatingPoints() override;
};

} // namespace tevo

#endif
