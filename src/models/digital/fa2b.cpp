// The definition record and the evaluation of "fa2b".
#include "models/digital/fa2b.h"

namespace tevo {

namespace {
// Evaluates the adder bit by bit on plain doubles, thresholding only the three finished outputs.
std::array required = requiredProperties(fa2b::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t fa2b::cirdef = {"fa2b", terminals, 0, 0, 1, required.data(), optional.data()};

void fa2b::calcVerilog() {
  double a0 = voltage(A0), a1 = voltage(A1), b0 = voltage(B0), b1 = voltage(B1);
  double ci = voltage(CI);
  double s0 = exclusiveOr(ci, exclusiveOr(b0, a0));
  double k1 = b0 * a0 + ci * b0 + ci * a0;
  // With k1 = 3 the threshold still decides correctly: a half sum of 0 gives s1 = 3, level 1, and
  // a half sum of 1 gives -2, level 0.
  double s1 = exclusiveOr(k1, exclusiveOr(b1, a1));
  double c = b1 * a1 + (b1 + a1) * k1;
  output(S0, S0n1, S0n2, step(TR, levelOf(s0)));
  output(S1, S1n1, S1n2, step(TR, levelOf(s1)));
  output(CO, COn1, COn2, step(TR, levelOf(c)));
}

} // namespace tevo
