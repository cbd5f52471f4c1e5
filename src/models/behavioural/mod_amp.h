// The operational amplifier macro-model, netlist type "mod_amp": terminals 0 (non-inverting
// input), 1 (inverting input) and 2 (output), no supply terminals, everything referred to ground.
//
// Internal nodes, each held at its value through 1 ohm unless said otherwise:
//   n7, n9   the inputs shifted by +VOFF / 2 and -VOFF / 2, with the bias currents
//            IB +- IOFF / 2 leaving them, RD in two halves meeting at n8 and CD across them;
//   n6, n10  the common-mode path: n6 at 1e6 / 10^(CMRRDC / 20) V(n8), into n10 through 1 Mohm
//            with 1 / (2 pi 1e6 FCM) farads across (the common-mode zero);
//   n11      V(n7, n9) + V(n10);  n12  V(n11) limited to [-NSRT, PSRT] / (2 pi GBP);
//   n3       the dominant pole: V(n3) / A + Cg dV(n3)/dt = V(n12), A = 10^(AOLDC / 20),
//            Cg = 1 / (2 pi GBP);  n5  the second pole at FP2;
//   n4       V(n5), reduced by CSCALE per ampere where the output current V(n2, out) passes
//            +-ILMAX;  n2  behind RO - 1 ohm from n4, then 1 ohm of current sense to the output.
// Above VLIMP or below VLIMN the output sees 10 S to the exceeded limit. The limiters act when a
// bound is strictly exceeded, the current limiter already at equality. An RO below 1 ohm makes
// the series part negative and keeps the output resistance RO; RO = 1 ohm exactly leaves it
// without a value and fails the analysis. No temperature, no noise.
#ifndef TEVO_MODELS_MOD_AMP_H
#define TEVO_MODELS_MOD_AMP_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

class mod_amp : public model<mod_amp> {
public:
  static constexpr int terminals = 3;
  static constexpr std::array internals = {"n2", "n3", "n4", "n5",  "n6", "n7",
                                           "n8", "n9", "n10", "n11", "n12"};
  enum node { inp, inn, out, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12 };
  static constexpr std::array probes = {
      probe{inp, n7}, probe{inn, n9}, probe{n7, n8},  probe{n9, n8},  probe{n7, n9},
      probe{n8, gnd}, probe{n6, gnd}, probe{n6, n10}, probe{n10, gnd}, probe{n11, gnd},
      probe{n12, gnd}, probe{n3, gnd}, probe{n5, gnd}, probe{n2, out}, probe{n4, gnd},
      probe{n4, n2},  probe{out, gnd}};
  static constexpr std::array charges = {branch{n7, n9}, branch{n6, n10}, branch{n3, gnd},
                                         branch{n5, gnd}};
  using real = dual<probes.size()>;

  double GBP = 0, AOLDC = 0, FP2 = 0, RO = 0, CD = 0, RD = 0, IOFF = 0, IB = 0, VOFF = 0,
         CMRRDC = 0, FCM = 0, PSRT = 0, NSRT = 0, VLIMP = 0, VLIMN = 0, ILMAX = 0, CSCALE = 0;
  static constexpr parameter<mod_amp> parameters[] = {
      realParameter("GBP", &mod_amp::GBP, 1e6, atLeast(1), "Hz"),
      realParameter("AOLDC", &mod_amp::AOLDC, 106, atLeast(0.01), "dB"),
      realParameter("FP2", &mod_amp::FP2, 3e6, atLeast(0.01), "Hz"),
      realParameter("RO", &mod_amp::RO, 75, atLeast(0.01), "Ohm"),
      realParameter("CD", &mod_amp::CD, 1e-12, atLeast(1e-20), "F"),
      realParameter("RD", &mod_amp::RD, 2e6, atLeast(0.01), "Ohm"),
      realParameter("IOFF", &mod_amp::IOFF, 2e-8, atLeast(1e-20), "A"),
      realParameter("IB", &mod_amp::IB, 8e-8, atLeast(1e-20), "A"),
      realParameter("VOFF", &mod_amp::VOFF, 7e-4, atLeast(0), "V"),
      realParameter("CMRRDC", &mod_amp::CMRRDC, 90, atLeast(1), "dB"),
      realParameter("FCM", &mod_amp::FCM, 200, atLeast(0.01), "Hz"),
      realParameter("PSRT", &mod_amp::PSRT, 5e5, atLeast(1), "V/s"),
      realParameter("NSRT", &mod_amp::NSRT, 5e5, atLeast(1), "V/s"),
      realParameter("VLIMP", &mod_amp::VLIMP, 14, atLeast(0.01), "V"),
      realParameter("VLIMN", &mod_amp::VLIMN, -14, {'.', 0, 0, ']'}, "V"),  // at most 0
      realParameter("ILMAX", &mod_amp::ILMAX, 0.035, atLeast(1e-9), "A"),
      realParameter("CSCALE", &mod_amp::CSCALE, 50, atLeast(0), "1/A"),
  };
  static define_t cirdef;

  void initializeModel() override;
  void calcVerilog() override;
};

} // namespace tevo

#endif
