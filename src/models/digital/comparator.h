// What the magnitude comparators "comp_1bit", "comp_2bit" and "comp_4bit" share: two unsigned
// numbers A and B of W bits, and the outputs L (A < B), G (A > B) and E (A = B). With
// eq_i = 1 - x(Ai, Bi) (x the exclusive-or of logiccell.h) and e_i the product of eq_j over the
// bits j above i (1 for the top bit), the logic values of the input voltages are
//   G = sum_i e_i Ai (1 - Bi),  L = sum_i e_i (1 - Ai) Bi,  E = product_i eq_i,
// summed from the top bit down: the highest differing bit decides. Each goes through
// step(TR, .) and an output stage of logiccell.h, in the order E, G, L. Terminals A0 ...
// A(W-1), B0 ... B(W-1), L, G, E; internal nodes "Ln1", "Ln2", "Gn1", "Gn2", "En1", "En2".
#ifndef TEVO_MODELS_COMPARATOR_H
#define TEVO_MODELS_COMPARATOR_H

#include "models/digital/logiccell.h"

namespace tevo {

template <class M, int W> class comparator : public logiccell<M, 2 * W + 9> {
public:
  static constexpr int L = 2 * W, G = L + 1, E = L + 2;
  static constexpr int Ln1 = E + 1, Ln2 = E + 2, Gn1 = E + 3, Gn2 = E + 4, En1 = E + 5,
                       En2 = E + 6;
  static constexpr int terminals = 2 * W + 3;
  static constexpr std::array internals = {"Ln1", "Ln2", "Gn1", "Gn2", "En1", "En2"};
  static constexpr std::array charges = {modelframe::branch{Ln2, modelframe::gnd},
                                         modelframe::branch{Gn2, modelframe::gnd},
                                         modelframe::branch{En2, modelframe::gnd}};

  double TR = 0;

  void calcVerilog() override {
    std::array<int, 2 * W> nodes{};
    for (int i = 0; i < 2 * W; i++) nodes[i] = i;  // A0 ... A(W-1), B0 ... B(W-1)
    auto in = this->template inputs<2 * W>(nodes);
    typename inputset<2 * W>::value above = 1, greater = 0, less = 0;
    for (int i = W - 1; i >= 0; i--) {
      const auto &a = in[i], &b = in[W + i];
      greater += above * a * (1 - b);
      less += above * (1 - a) * b;
      above *= 1 - exclusiveOr(a, b);
    }
    this->output(E, En1, En2, step(TR, above), in);
    this->output(G, Gn1, Gn2, step(TR, greater), in);
    this->output(L, Ln1, Ln2, step(TR, less), in);
  }
};

} // namespace tevo

#endif
