// The definition record and the evaluation of "mux2to1".
#include "models/digital/mux2to1.h"

namespace tevo {

namespace {
std::array required = requiredProperties(mux2to1::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t mux2to1::cirdef = {"mux2to1", terminals, 0, 0, 1, required.data(), optional.data()};

void mux2to1::calcVerilog() {
  auto in = inputs<4>({EN, SEL, D0, D1});
  auto m = (1 - in[0]) * (in[3] * in[1] + in[2] * (1 - in[1]));
  output(Y, n1, n2, step(TR, m), in);
}

} // namespace tevo
