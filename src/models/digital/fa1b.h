// The one-bit full adder "fa1b": with the half sum h = A (1 - B) + (1 - A) B of the input
// voltages, the raw sum CI (1 - h) + (1 - CI) h and the raw carry A B + CI h, each made a level
// 1 at or above 0.5 and 0 below it (NaN gives 0), with no derivatives, through step(TR, .) and
// an output stage of logiccell.h each, the sum first. Terminals A, B, CI, CO, S; internal nodes
// "Sn1", "Sn2", "COn1", "COn2".
#ifndef TEVO_MODELS_FA1B_H
#define TEVO_MODELS_FA1B_H

#include "models/digital/logiccell.h"

namespace tevo {

class fa1b : public logiccell<fa1b, 9> {
public:
  enum node : int { A, B, CI, CO, S, Sn1, Sn2, COn1, COn2 };
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"Sn1", "Sn2", "COn1", "COn2"};
  static constexpr std::array charges = {branch{Sn2, gnd}, branch{COn2, gnd}};

  double TR = 0;
  static constexpr parameter<fa1b> parameters[] = {
      realParameter<fa1b>("TR", &fa1b::TR, 6, closed(1, 20), ""),
      realParameter<fa1b>("Delay", &fa1b::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
