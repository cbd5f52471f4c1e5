// The level shifter "DLS_nto1" from LEVEL-volt logic to 1-volt logic: its driver is the bare
// level 1 where V(IN) >= LEVEL / 2 (the threshold itself counts as high) and 0 below it, with no
// slope and no hysteresis, into the output stage of logiccell.h; the output levels are exact.
// Terminals IN, OUT; internal nodes "n1", "n2".
#ifndef TEVO_MODELS_DLS_NTO1_H
#define TEVO_MODELS_DLS_NTO1_H

#include "models/digital/logiccell.h"

namespace tevo {

class DLS_nto1 : public logiccell<DLS_nto1, 4> {
public:
  enum node : int { IN, OUT, n1, n2 };
  static constexpr int terminals = 2;
  static constexpr std::array internals = {"n1", "n2"};
  static constexpr std::array charges = {branch{n2, gnd}};

  double LEVEL = 0;  // volts
  static constexpr parameter<DLS_nto1> parameters[] = {
      realParameter<DLS_nto1>("LEVEL", &DLS_nto1::LEVEL, 5, atLeast(1), "V"),
      realParameter<DLS_nto1>("Delay", &DLS_nto1::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
