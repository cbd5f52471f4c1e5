// The code converter "binarytogrey4bit": the Gray code G3 = B3, Gi = x(Bi, Bi+1) of a 4-bit
// binary word, with the exclusive-or x(a, b) = a (1 - b) + (1 - a) b of the input voltages,
// each output through step(TR, .) and an output stage of logiccell.h, in the order G0 ... G3.
// Terminals B0 ... B3, G3, G2, G1, G0; internal nodes "G0n1", "G0n2", ..., "G3n2".
#ifndef TEVO_MODELS_BINARYTOGREY4BIT_H
#define TEVO_MODELS_BINARYTOGREY4BIT_H

#include "models/digital/logiccell.h"

namespace tevo {

class binarytogrey4bit : public logiccell<binarytogrey4bit, 16> {
public:
  enum node : int {
    B0, B1, B2, B3, G3, G2, G1, G0,
    G0n1, G0n2, G1n1, G1n2, G2n1, G2n2, G3n1, G3n2
  };
  static constexpr int terminals = 8;
  static constexpr std::array internals = {"G0n1", "G0n2", "G1n1", "G1n2",
                                           "G2n1", "G2n2", "G3n1", "G3n2"};
  static constexpr std::array charges = {branch{G0n2, gnd}, branch{G1n2, gnd},
                                         branch{G2n2, gnd}, branch{G3n2, gnd}};

  double TR = 0;
  static constexpr parameter<binarytogrey4bit> parameters[] = {
      realParameter<binarytogrey4bit>("TR", &binarytogrey4bit::TR, 6, closed(1, 20), ""),
      realParameter<binarytogrey4bit>("Delay", &binarytogrey4bit::Delay, 1e-9, atLeast(0),
                                      "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
