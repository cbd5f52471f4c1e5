// The 2-to-1 multiplexer "mux2to1" with an active-low enable: the logic value
// (1 - EN) (D1 SEL + D0 (1 - SEL)) of the input voltages through step(TR, .) and the output
// stage of logiccell.h. Terminals EN, SEL, D0, D1, Y; internal nodes "n1", "n2".
#ifndef TEVO_MODELS_MUX2TO1_H
#define TEVO_MODELS_MUX2TO1_H

#include "models/digital/logiccell.h"

namespace tevo {

class mux2to1 : public logiccell<mux2to1, 7> {
public:
  enum node : int { EN, SEL, D0, D1, Y, n1, n2 };
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"n1", "n2"};
  static constexpr std::array charges = {branch{n2, gnd}};

  double TR = 0;
  static constexpr parameter<mux2to1> parameters[] = {
      realParameter<mux2to1>("TR", &mux2to1::TR, 6, closed(1, 20), ""),
      realParameter<mux2to1>("Delay", &mux2to1::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
