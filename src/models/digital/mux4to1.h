// The 4-to-1 multiplexer "mux4to1" with an active-low enable: the data input Dk of the select
// code k = SEL0 + 2 SEL1, as the logic value (1 - EN) sum_k Dk w_k(SEL1, SEL0) of the input
// voltages, w_k the product of SELj where bit j of k is 1 and 1 - SELj where it is 0, through
// step(TR, .) and the output stage of logiccell.h. Terminals EN, SEL0, SEL1, D0 ... D3, Y;
// internal nodes "n1", "n2".
#ifndef TEVO_MODELS_MUX4TO1_H
#define TEVO_MODELS_MUX4TO1_H

#include "models/digital/logiccell.h"

namespace tevo {

class mux4to1 : public logiccell<mux4to1, 10> {
public:
  enum node : int { EN, SEL0, SEL1, D0, D1, D2, D3, Y, n1, n2 };
  static constexpr int terminals = 8;
  static constexpr std::array internals = {"n1", "n2"};
  static constexpr std::array charges = {branch{n2, gnd}};

  double TR = 0;
  static constexpr parameter<mux4to1> parameters[] = {
      realParameter<mux4to1>("TR", &mux4to1::TR, 6, closed(1, 20), ""),
      realParameter<mux4to1>("Delay", &mux4to1::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
