// What the bit-pattern sources "pad2bit", "pad3bit" and "pad4bit" share: B terminals carrying
// the bits of the integer "Number" as logic levels, the most significant bit on terminal 0 and
// bit 0 on the last one. Each terminal is an ideal level of 0 or 1 V behind 1 ohm to ground: a
// constant current -L and a current V(T) leave it, for the terminals from the last to the
// first. A Number without a pattern of B bits (the record admits 0 to 15 for every width) fails
// the analysis. "Temp" is accepted and never read. No charges, no noise.
#ifndef TEVO_MODELS_BITPATTERN_H
#define TEVO_MODELS_BITPATTERN_H

#include <array>

#include "models/digital/logiccell.h"
#include "models/frame/model.h"

namespace tevo {

template <class M, int B> class bitpattern : public model<M> {
public:
  static constexpr int terminals = B;
  // V(T) of every terminal T
  static constexpr std::array<modelframe::probe, B> probes = everyNode<B>();
  using real = autodiff::dual<B>;

  int Number = 0;

  void initializeModel() override {
    if (!hasPattern()) this->cannotWork("Number = %d selects no pattern of %d bits", Number, B);
  }

  void calcVerilog() override {
    for (int T = B - 1; T >= 0; T--) {
      int bit = B - 1 - T;
      double L = hasPattern() && ((Number >> bit) & 1) ? 1.0 : 0.0;
      this->current(T, modelframe::gnd, -L);
      this->current(T, modelframe::gnd, this->probeVoltage(T));
    }
  }

private:
  bool hasPattern() const { return Number >= 0 && Number < (1 << B); }
};

} // namespace tevo

#endif
