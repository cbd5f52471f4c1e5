// The definition record and the evaluation of "hpribin4bit".
#include "models/digital/hpribin4bit.h"

namespace tevo {

namespace {
// Forms the three outputs from one shared set of input duals.
std::array required = requiredProperties(hpribin4bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t hpribin4bit::cirdef = {"hpribin4bit", terminals, 0, 0, 1, required.data(),
                                optional.data()};

void hpribin4bit::calcVerilog() {
  auto in = inputs<4>({I0, I1, I2, I3});
  auto i0 = in[0], i1 = in[1], i2 = in[2], i3 = in[3];
  output(X, Xn1, Xn2, step(TR, i3 + i2), in);
  // The factor 1 - i2 masks I1 when I2 is also active: I2 = I1 = 1 gives Y = 0 and X = 1, number
  // 2.
  output(Y, Yn1, Yn2, step(TR, i3 + (1 - i2) * i1), in);
  // Tells I0 alone from no request, since X and Y are low in both cases.
  output(V, Vn1, Vn2, step(TR, i3 + i2 + i1 + i0), in);
}

} // namespace tevo
