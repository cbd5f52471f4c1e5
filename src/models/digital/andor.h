// What the AND-OR cells "andor4x2", "andor4x3" and "andor4x4" share: four AND groups of K
// inputs drive one output Y. The group products of the input voltages, each formed in terminal
// order, are summed; the logic value is the level 1 where the sum exceeds 0.5 (0.5 itself and
// NaN give 0) and 0 otherwise, with no derivatives, through step(TR, .) and the output stage of
// logiccell.h. Terminals: input i of group g (both from 1) at (g - 1) K + (i - 1), then Y at
// 4 K; internal nodes "n1", "n2".
#ifndef TEVO_MODELS_ANDOR_H
#define TEVO_MODELS_ANDOR_H

#include "models/digital/logiccell.h"

namespace tevo {

template <class M, int K> class andor : public logiccell<M, 4 * K + 3> {
public:
  static constexpr int Y = 4 * K, n1 = Y + 1, n2 = Y + 2;
  static constexpr int terminals = 4 * K + 1;
  static constexpr std::array internals = {"n1", "n2"};
  static constexpr std::array charges = {modelframe::branch{n2, modelframe::gnd}};

  double TR = 0;

  void calcVerilog() override {
    double sum = 0;
    for (int g = 0; g < 4; g++) {
      double product = this->voltage(g * K);
      for (int i = 1; i < K; i++) product *= this->voltage(g * K + i);
      sum += product;
    }
    this->output(Y, n1, n2, step(TR, sum > 0.5 ? 1.0 : 0.0));
  }
};

} // namespace tevo

#endif
