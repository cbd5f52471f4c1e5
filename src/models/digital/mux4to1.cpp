// The definition record and the evaluation of "mux4to1".
#include "models/digital/mux4to1.h"

namespace tevo {

namespace {
std::array required = requiredProperties(mux4to1::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t mux4to1::cirdef = {"mux4to1", terminals, 0, 0, 1, required.data(), optional.data()};

void mux4to1::calcVerilog() {
  auto in = inputs<7>({EN, SEL0, SEL1, D0, D1, D2, D3});
  inputset<7>::value sum = 0;
  // Three inputs precede D0 in the list, so in[3 + k] is Dk; at k = 2 the weight SEL1 (1 - SEL0)
  // falls on in[5], which is D2.
  for (int k = 3; k >= 0; k--) sum += in[3 + k] * selectFactor(in, k, 1) * selectFactor(in, k, 0);
  output(Y, n1, n2, step(TR, (1 - in[0]) * sum), in);
}

} // namespace tevo
