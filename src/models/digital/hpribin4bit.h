// The priority encoder "hpribin4bit": of the requests I0 ... I3 (I3 first), the number of the
// highest active one on X (high bit) and Y (low bit), and V while any is active, as the logic
// values X = I3 + I2, Y = I3 + (1 - I2) I1 and V = I3 + I2 + I1 + I0 of the input voltages,
// each through step(TR, .) and an output stage of logiccell.h, in the order X, Y, V.
// Terminals I0 ... I3, V, Y, X; internal nodes "Xn1", "Xn2", "Yn1", "Yn2", "Vn1", "Vn2".
#ifndef TEVO_MODELS_HPRIBIN4BIT_H
#define TEVO_MODELS_HPRIBIN4BIT_H

#include "models/digital/logiccell.h"

namespace tevo {

class hpribin4bit : public logiccell<hpribin4bit, 13> {
public:
  enum node : int { I0, I1, I2, I3, V, Y, X, Xn1, Xn2, Yn1, Yn2, Vn1, Vn2 };
  static constexpr int terminals = 7;
  static constexpr std::array internals = {"Xn1", "Xn2", "Yn1", "Yn2", "Vn1", "Vn2"};
  static constexpr std::array charges = {branch{Xn2, gnd}, branch{Yn2, gnd},
                                         branch{Vn2, gnd}};

  double TR = 0;
  static constexpr parameter<hpribin4bit> parameters[] = {
      realParameter<hpribin4bit>("TR", &hpribin4bit::TR, 6, closed(1, 20), ""),
      realParameter<hpribin4bit>("Delay", &hpribin4bit::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
