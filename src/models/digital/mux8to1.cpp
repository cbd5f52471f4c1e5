// The definition record and the evaluation of "mux8to1".
#include "models/digital/mux8to1.h"

namespace tevo {

namespace {
std::array required = requiredProperties(mux8to1::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t mux8to1::cirdef = {"mux8to1", terminals, 0, 0, 1, required.data(), optional.data()};

void mux8to1::calcVerilog() {
  // The indexing below relies on this order: in[0] must be EN, and D0 to D7 must follow one
  // another from in[4].
  auto in = inputs<12>({EN, SEL0, SEL1, SEL2, D0, D1, D2, D3, D4, D5, D6, D7});
  inputset<12>::value sum = 0;
  for (int k = 0; k < 8; k++)
    sum += in[4 + k] * selectFactor(in, k, 2) * selectFactor(in, k, 1) * selectFactor(in, k, 0);
  // With EN at 1 the argument is 0 whatever data input is selected.
  output(Y, n1, n2, step(TR, (1 - in[0]) * sum), in);
}

} // namespace tevo
