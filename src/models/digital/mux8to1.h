// The 8-to-1 multiplexer "mux8to1" with an active-low enable: the data input Dk of the select
// code k = SEL0 + 2 SEL1 + 4 SEL2, as the logic value (1 - EN) sum_k Dk w_k(SEL2, SEL1, SEL0)
// of the input voltages, w_k the product of SELj where bit j of k is 1 and 1 - SELj where it is
// 0, through step(TR, .) and the output stage of logiccell.h. Terminals EN, SEL0, SEL1, SEL2,
// D0 ... D7, Y; internal nodes "n1", "n2".
#ifndef TEVO_MODELS_MUX8TO1_H
#define TEVO_MODELS_MUX8TO1_H

#include "models/digital/logiccell.h"

namespace tevo {

class mux8to1 : public logiccell<mux8to1, 15> {
public:
  enum node : int { EN, SEL0, SEL1, SEL2, D0, D1, D2, D3, D4, D5, D6, D7, Y, n1, n2 };
  static constexpr int terminals = 13;
  static constexpr std::array internals = {"n1", "n2"};
  static constexpr std::array charges = {branch{n2, gnd}};

  double TR = 0;
  static constexpr parameter<mux8to1> parameters[] = {
      realParameter<mux8to1>("TR", &mux8to1::TR, 6, closed(1, 20), ""),
      realParameter<mux8to1>("Delay", &mux8to1::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
