// What the logic level sources "logic_0" and "logic_1" share: one terminal held at "LEVEL" volts
// through 1 ohm to ground, as the Norton source of a current V(out) - LEVEL from the output to
// ground. The two classes differ only in their type name and the default of "LEVEL".
// "Temp" is accepted and never read. No charges, no noise.
#ifndef TEVO_MODELS_LOGICLEVEL_H
#define TEVO_MODELS_LOGICLEVEL_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

template <class M> class logiclevel : public model<M> {
public:
  static constexpr int terminals = 1;
  static constexpr std::array probes = {modelframe::probe{0, modelframe::gnd}};
  using real = autodiff::dual<probes.size()>;

  double LEVEL = 0;  // volts

  void calcVerilog() override {
    this->current(0, modelframe::gnd, this->probeVoltage(0) - LEVEL);
  }
};

} // namespace tevo

#endif
