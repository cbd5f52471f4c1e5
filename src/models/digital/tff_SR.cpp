// The definition record and the evaluation of "tff_SR".
#include "models/digital/tff_SR.h"

namespace tevo {

namespace {
std::array required = requiredProperties(tff_SR::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t tff_SR::cirdef = {"tff_SR", terminals, 0, 0, 1, required.data(), optional.data()};

void tff_SR::calcVerilog() {
  auto in = inputs<3>({T, QB, Q});
  drive(Dsig, step(TR_H, in[0] * in[1] + (1 - in[0]) * in[2]), in);
  core({S, CLK, R, QB, Q, Dsig, n1, n1A, n2, n3, n3A, n4, QA});
}

} // namespace tevo
