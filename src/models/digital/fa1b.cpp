// The definition record and the evaluation of "fa1b".
#include "models/digital/fa1b.h"

namespace tevo {

namespace {
// Evaluates the adder on plain doubles, thresholding both raw values before they are shaped and
// contributed.
std::array required = requiredProperties(fa1b::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t fa1b::cirdef = {"fa1b", terminals, 0, 0, 1, required.data(), optional.data()};

void fa1b::calcVerilog() {
  double a = voltage(A), b = voltage(B), ci = voltage(CI);
  double h = exclusiveOr(a, b);
  // All inputs at 1 give h = 0, so carry = 1 and sum = 1, binary 3.
  double carry = levelOf(a * b + ci * h), sum = levelOf(exclusiveOr(ci, h));
  output(S, Sn1, Sn2, step(TR, sum));
  output(CO, COn1, COn2, step(TR, carry));
}

} // namespace tevo
