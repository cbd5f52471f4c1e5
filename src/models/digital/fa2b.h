// The two-bit full adder "fa2b": A1 A0 + B1 B0 + CI on S1 S0 with the carry CO. Exclusive-or is
// p (1 - q) + (1 - p) q and OR a plain sum of the input voltages; with the half sums
// h0 = x(B0, A0) and h1 = x(B1, A1), the raw values
//   s0 = x(CI, h0),  k1 = B0 A0 + CI B0 + CI A0,  s1 = x(k1, h1),  c = B1 A1 + (B1 + A1) k1
// (the carry k1 into bit 1 unthresholded: 0, 1 or 3 at logic inputs) are each made a level 1 at
// or above 0.5 and 0 below it (NaN gives 0), with no derivatives, through step(TR, .) and an
// output stage of logiccell.h each, in the order S0, S1, CO. Terminals A0, A1, B0, B1, CI, CO,
// S1, S0; internal nodes "S0n1", "S0n2", "S1n1", "S1n2", "COn1", "COn2".
#ifndef TEVO_MODELS_FA2B_H
#define TEVO_MODELS_FA2B_H

#include "models/digital/logiccell.h"

namespace tevo {

class fa2b : public logiccell<fa2b, 14> {
public:
  enum node : int { A0, A1, B0, B1, CI, CO, S1, S0, S0n1, S0n2, S1n1, S1n2, COn1, COn2 };
  static constexpr int terminals = 8;
  static constexpr std::array internals = {"S0n1", "S0n2", "S1n1", "S1n2", "COn1", "COn2"};
  static constexpr std::array charges = {branch{S0n2, gnd}, branch{S1n2, gnd},
                                         branch{COn2, gnd}};

  double TR = 0;
  static constexpr parameter<fa2b> parameters[] = {
      realParameter<fa2b>("TR", &fa2b::TR, 6, closed(1, 20), ""),
      realParameter<fa2b>("Delay", &fa2b::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
