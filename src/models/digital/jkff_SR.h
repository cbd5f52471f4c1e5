// The JK flip-flop "jkff_SR": on the rising edge of CLK, J and K low hold Q, J high sets it, K
// high clears it, both high invert it; active-low set S and reset R. An input stage forms the
// next state as Dsig = step(TR_H, J QB + (1 - K) Q) from the output terminals themselves, and
// the core of flipflop.h takes it. Terminals S, J, CLK, K, R, QB, Q; internal nodes "n1",
// "n1A", "n2", "n3", "n3A", "n4", "Dsig", "QA".
#ifndef TEVO_MODELS_JKFF_SR_H
#define TEVO_MODELS_JKFF_SR_H

#include "models/digital/flipflop.h"

namespace tevo {

class jkff_SR : public flipflop<jkff_SR, 15> {
public:
  enum node : int { S, J, CLK, K, R, QB, Q, n1, n1A, n2, n3, n3A, n4, Dsig, QA };
  static constexpr int terminals = 7;
  static constexpr std::array internals = {"n1", "n1A", "n2", "n3", "n3A", "n4", "Dsig", "QA"};
  static constexpr std::array charges = {branch{n1A, gnd}, branch{n3A, gnd}, branch{QA, gnd}};

  static constexpr parameter<jkff_SR> parameters[] = {
      realParameter<jkff_SR>("TR_H", &jkff_SR::TR_H, 6, closed(1, 20), ""),
      realParameter<jkff_SR>("TR_L", &jkff_SR::TR_L, 5, closed(1, 20), ""),
      realParameter<jkff_SR>("Delay", &jkff_SR::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
