// The code converter "greytobinary4bit": the binary word B3 = G3, B2 = x(G2, G3),
// B1 = x(G1, B2), B0 = x(G0, B1) of a 4-bit Gray code, with the exclusive-or
// x(a, b) = a (1 - b) + (1 - a) b, each output through step(TR, .) and an output stage of
// logiccell.h, in the order B0 ... B3. B1 and B0 read the output terminals B2 and B1 themselves,
// so a change ripples down the outputs, one delay per stage. Terminals G0 ... G3, B3, B2, B1,
// B0; internal nodes "B0n1", "B0n2", ..., "B3n2".
#ifndef TEVO_MODELS_GREYTOBINARY4BIT_H
#define TEVO_MODELS_GREYTOBINARY4BIT_H

#include "models/digital/logiccell.h"

namespace tevo {

class greytobinary4bit : public logiccell<greytobinary4bit, 16> {
public:
  enum node : int {
    G0, G1, G2, G3, B3, B2, B1, B0,
    B0n1, B0n2, B1n1, B1n2, B2n1, B2n2, B3n1, B3n2
  };
  static constexpr int terminals = 8;
  static constexpr std::array internals = {"B0n1", "B0n2", "B1n1", "B1n2",
                                           "B2n1", "B2n2", "B3n1", "B3n2"};
  static constexpr std::array charges = {branch{B0n2, gnd}, branch{B1n2, gnd},
                                         branch{B2n2, gnd}, branch{B3n2, gnd}};

  double TR = 0;
  static constexpr parameter<greytobinary4bit> parameters[] = {
      realParameter<greytobinary4bit>("TR", &greytobinary4bit::TR, 6, closed(1, 20), ""),
      realParameter<greytobinary4bit>("Delay", &greytobinary4bit::Delay, 1e-9, atLeast(0),
                                      "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
