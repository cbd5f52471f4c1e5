// The half adder "ha1b": the raw sum A (1 - B) + (1 - A) B and the raw carry A B of the input
// voltages, each made a level 1 at or above 0.5 and 0 below it (NaN gives 0), with no
// derivatives, through step(TR, .) and an output stage of logiccell.h each, the sum first.
// Terminals A, B, CO, S; internal nodes "Sn1", "Sn2", "COn1", "COn2".
#ifndef TEVO_MODELS_HA1B_H
#define TEVO_MODELS_HA1B_H

#include "models/digital/logiccell.h"

namespace tevo {

class ha1b : public logiccell<ha1b, 8> {
public:
  enum node : int { A, B, CO, S, Sn1, Sn2, COn1, COn2 };
  static constexpr int terminals = 4;
  static constexpr std::array internals = {"Sn1", "Sn2", "COn1", "COn2"};
  static constexpr std::array charges = {branch{Sn2, gnd}, branch{COn2, gnd}};

  double TR = 0;
  static constexpr parameter<ha1b> parameters[] = {
      realParameter<ha1b>("TR", &ha1b::TR, 6, closed(1, 20), ""),
      realParameter<ha1b>("Delay", &ha1b::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
