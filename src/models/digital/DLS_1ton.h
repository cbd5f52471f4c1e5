// The level shifter "DLS_1ton" from 1-volt logic to LEVEL-volt logic: its driver is the bare
// level LEVEL where V(IN) >= 0.5 (whatever LEVEL is; 0.5 itself counts as high) and 0 below it,
// into a driven node and a delay network as in logiccell.h. The output is an ideal source
// instead of a follower: the internal node "Vout" carries its current, the current that leaves
// OUT into the cell, and its row holds V(OUT) = V(n2) (no diagonal entry, as the row of a voltage
// source). Terminals IN, OUT; internal nodes "n1", "n2", "Vout".
#ifndef TEVO_MODELS_DLS_1TON_H
#define TEVO_MODELS_DLS_1TON_H

#include "models/digital/logiccell.h"

namespace tevo {

class DLS_1ton : public logiccell<DLS_1ton, 5> {
public:
  enum node : int { IN, OUT, n1, n2, Vout };
  static constexpr int terminals = 2;
  static constexpr std::array internals = {"n1", "n2", "Vout"};
  static constexpr std::array charges = {branch{n2, gnd}};

  double LEVEL = 0;  // volts
  static constexpr parameter<DLS_1ton> parameters[] = {
      realParameter<DLS_1ton>("LEVEL", &DLS_1ton::LEVEL, 5, atLeast(1), "V"),
      realParameter<DLS_1ton>("Delay", &DLS_1ton::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
