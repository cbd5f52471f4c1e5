// The gated D latch "gatedDlatch": transparent while E is high (Q follows D), holding while E is
// low. Two smooth gates drive the outputs as in logiccell.h:
//   Q  = notStep(TR_H, (1 - D E) QB)          QB = notStep(TR_L, (1 - E (1 - D)) QA)
// and a delay network carries Q to "QA", which the QB gate reads, so the value held is the one Q
// has had for about one Delay before E fell. Terminals D, E, QB, Q; internal node "QA". With E
// low, which of the two states a DC analysis reaches depends on where it starts.
#ifndef TEVO_MODELS_GATEDDLATCH_H
#define TEVO_MODELS_GATEDDLATCH_H

#include "models/digital/logiccell.h"

namespace tevo {

class gatedDlatch : public logiccell<gatedDlatch, 5> {
public:
  enum node : int { D, E, QB, Q, QA };
  static constexpr int terminals = 4;
  static constexpr std::array internals = {"QA"};
  static constexpr std::array charges = {branch{QA, gnd}};

  double TR_H = 0, TR_L = 0;
  static constexpr parameter<gatedDlatch> parameters[] = {
      realParameter<gatedDlatch>("TR_H", &gatedDlatch::TR_H, 6, closed(1, 20), ""),
      realParameter<gatedDlatch>("TR_L", &gatedDlatch::TR_L, 5, closed(1, 20), ""),
      realParameter<gatedDlatch>("Delay", &gatedDlatch::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
