// What the demultiplexers "dmux2to4", "dmux3to8" and "dmux4to16" share: a decoder of B select
// inputs with an active-low enable. The output Yk of the select code k = SEL0 + 2 SEL1 + ...
// takes the decode product S_k = (1 - EN) w_k, w_k the product, from the most significant select
// input down, of SELj where bit j of k is 1 and 1 - SELj where it is 0, through step(TR, .) and
// the output stage of logiccell.h; the outputs are handled from Y0 up. Terminals EN, SEL0 ...
// SEL(B-1), then the outputs from the highest code down to Y0 (Yk at the terminal E - 1 - k of
// E terminals); internal nodes "Ykn1" and "Ykn2" of each output, from Y0 up.
#ifndef TEVO_MODELS_DEMULTIPLEXER_H
#define TEVO_MODELS_DEMULTIPLEXER_H

#include "models/digital/logiccell.h"

namespace tevo {

template <class M, int B>
class demultiplexer : public logiccell<M, 1 + B + (1 << B) + 2 * (1 << B)> {
public:
  static constexpr int outputs = 1 << B;
  static constexpr int terminals = 1 + B + outputs;
  static constexpr int EN = 0;

  static constexpr int Y(int k) { return terminals - 1 - k; }
  static constexpr int n1(int k) { return terminals + 2 * k; }
  static constexpr int n2(int k) { return terminals + 2 * k + 1; }

  static constexpr std::array<modelframe::branch, outputs> charges = [] {
    std::array<modelframe::branch, outputs> c{};
    for (int k = 0; k < outputs; k++) c[k] = {n2(k), modelframe::gnd};
    return c;
  }();

  double TR = 0;

  void calcVerilog() override {
    std::array<int, B + 1> nodes{};
    for (int i = 0; i <= B; i++) nodes[i] = i;  // EN, then SEL0 ... SEL(B-1)
    auto in = this->template inputs<B + 1>(nodes);
    for (int k = 0; k < outputs; k++) {
      auto S = 1 - in[EN];
      for (int j = B - 1; j >= 0; j--) S = S * this->selectFactor(in, k, j);
      this->output(Y(k), n1(k), n2(k), step(TR, S), in);
    }
  }
};

} // namespace tevo

#endif
