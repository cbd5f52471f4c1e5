// The D flip-flop "dff_SR": takes D on the rising edge of CLK, with active-low set S and reset
// R (the core of flipflop.h with D as its data). Terminals S, D, CLK, R, QB, Q; internal nodes
// "n1", "n1A", "n2", "n3", "n3A", "n4", "QA". A D that changed less than about one Delay before
// the edge is not yet taken.
#ifndef TEVO_MODELS_DFF_SR_H
#define TEVO_MODELS_DFF_SR_H

#include "models/digital/flipflop.h"

namespace tevo {

class dff_SR : public flipflop<dff_SR, 13> {
public:
  enum node : int { S, D, CLK, R, QB, Q, n1, n1A, n2, n3, n3A, n4, QA };
  static constexpr int terminals = 6;
  static constexpr std::array internals = {"n1", "n1A", "n2", "n3", "n3A", "n4", "QA"};
  static constexpr std::array charges = {branch{n1A, gnd}, branch{n3A, gnd}, branch{QA, gnd}};

  static constexpr parameter<dff_SR> parameters[] = {
      realParameter<dff_SR>("TR_H", &dff_SR::TR_H, 6, closed(1, 20), ""),
      realParameter<dff_SR>("TR_L", &dff_SR::TR_L, 5, closed(1, 20), ""),
      realParameter<dff_SR>("Delay", &dff_SR::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
