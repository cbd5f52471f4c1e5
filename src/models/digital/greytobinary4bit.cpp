// The definition record and the evaluation of "greytobinary4bit".
#include "models/digital/greytobinary4bit.h"

namespace tevo {

namespace {
// Converts the code by reading two of its own output terminals back as inputs.
std::array required = requiredProperties(greytobinary4bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t greytobinary4bit::cirdef = {"greytobinary4bit", terminals, 0, 0, 1, required.data(),
                                     optional.data()};

void greytobinary4bit::calcVerilog() {
  // B2 and B1 enter as dual inputs, so the derivatives include the ripple path. Gray 1101 (G3
  // first) settles at B3 = 1, B2 = 0, B1 = 0, B0 = 1.
  auto in = inputs<6>({G0, G1, G2, G3, B2, B1});
  auto g0 = in[0], g1 = in[1], g2 = in[2], g3 = in[3], b2 = in[4], b1 = in[5];
  output(B0, B0n1, B0n2, step(TR, exclusiveOr(g0, b1)), in);
  output(B1, B1n1, B1n2, step(TR, exclusiveOr(g1, b2)), in);
  output(B2, B2n1, B2n2, step(TR, exclusiveOr(g2, g3)), in);
  output(B3, B3n1, B3n2, step(TR, g3), in);
}

} // namespace tevo
