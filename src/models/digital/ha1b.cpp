// The definition record and the evaluation of "ha1b".
#include "models/digital/ha1b.h"

namespace tevo {

namespace {
std::array required = requiredProperties(ha1b::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t ha1b::cirdef = {"ha1b", terminals, 0, 0, 1, required.data(), optional.data()};

void ha1b::calcVerilog() {
  double a = voltage(A), b = voltage(B);
  double carry = levelOf(a * b), sum = levelOf(exclusiveOr(a, b));
  output(S, Sn1, Sn2, step(TR, sum));
  output(CO, COn1, COn2, step(TR, carry));
}

} // namespace tevo
