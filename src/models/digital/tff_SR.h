// The T flip-flop "tff_SR": inverts Q on the rising edge of CLK while T is high, holds it while
// T is low, with active-low set S and reset R. An input stage forms the next state T xor Q as
// Dsig = step(TR_H, T QB + (1 - T) Q) from the output terminals themselves, and the core of
// flipflop.h takes it. Terminals S, T, CLK, R, QB, Q; internal nodes "n1", "n1A", "n2", "n3",
// "n3A", "n4", "Dsig", "QA".
#ifndef TEVO_MODELS_TFF_SR_H
#define TEVO_MODELS_TFF_SR_H

#include "models/digital/flipflop.h"

namespace tevo {

class tff_SR : public flipflop<tff_SR, 14> {
public:
  enum node : int { S, T, CLK, R, QB, Q, n1, n1A, n2, n3, n3A, n4, Dsig, QA };
  static constexpr int terminals = 6;
  static constexpr std::array internals = {"n1", "n1A", "n2", "n3", "n3A", "n4", "Dsig", "QA"};
  static constexpr std::array charges = {branch{n1A, gnd}, branch{n3A, gnd}, branch{QA, gnd}};

  static constexpr parameter<tff_SR> parameters[] = {
      realParameter<tff_SR>("TR_H", &tff_SR::TR_H, 6, closed(1, 20), ""),
      realParameter<tff_SR>("TR_L", &tff_SR::TR_L, 5, closed(1, 20), ""),
      realParameter<tff_SR>("Delay", &tff_SR::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
