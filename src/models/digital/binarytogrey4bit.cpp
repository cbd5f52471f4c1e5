// The definition record and the evaluation of "binarytogrey4bit".
#include "models/digital/binarytogrey4bit.h"

namespace tevo {

namespace {
std::array required = requiredProperties(binarytogrey4bit::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t binarytogrey4bit::cirdef = {"binarytogrey4bit", terminals, 0, 0, 1, required.data(),
                                     optional.data()};

void binarytogrey4bit::calcVerilog() {
  auto in = inputs<4>({B0, B1, B2, B3});
  output(G0, G0n1, G0n2, step(TR, exclusiveOr(in[0], in[1])), in);
  output(G1, G1n1, G1n2, step(TR, exclusiveOr(in[1], in[2])), in);
  output(G2, G2n1, G2n2, step(TR, exclusiveOr(in[2], in[3])), in);
  output(G3, G3n1, G3n2, step(TR, in[3]), in);
}

} // namespace tevo
