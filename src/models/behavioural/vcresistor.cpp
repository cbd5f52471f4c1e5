// The voltage-controlled resistor's definition record and equations (conventions in
// vcresistor.h).
#include "models/behavioural/vcresistor.h"

namespace tevo {

namespace {
std::array required = requiredProperties(vcresistor::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t vcresistor::cirdef = {"vcresistor", terminals, 0, 0, 1, required.data(),
                               optional.data()};

void vcresistor::calcVerilog() {
  real control = probeVoltage(0), across = probeVoltage(1);
  real R = gain * control;
  if (R > 0)
    current(2, 3, across / R);
  else
    current(2, 3, 1e6 * across);
}

} // namespace tevo
