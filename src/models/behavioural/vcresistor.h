// The voltage-controlled resistor, netlist type "vcresistor": a four-terminal resistance of "gain"
// ohms per volt of its control voltage.
//
// Terminals: 0 and 1 sense the control voltage V(0, 1) and draw no current; the resistor lies
// between 2 and 3, its current flowing from 2 to 3. R = gain V(0, 1); where R is not positive
// (or not a number) the resistor is a fixed 1 micro-ohm whatever the control voltage. Units:
// "gain" in ohms per volt; "Temp" is accepted and never read. No charges, no noise.
#ifndef TEVO_MODELS_VCRESISTOR_H
#define TEVO_MODELS_VCRESISTOR_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

class vcresistor : public model<vcresistor> {
public:
  static constexpr int terminals = 4;
  static constexpr std::array probes = {probe{0, 1}, probe{2, 3}};
  using real = dual<probes.size()>;

  double gain = 0;
  static constexpr parameter<vcresistor> parameters[] = {
      realParameter("gain", &vcresistor::gain, 1, atLeast(1e-06), "Ohm/V"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
