// The definition record and the evaluation of "jkff_SR".
#include "models/digital/jkff_SR.h"

namespace tevo {

namespace {
std::array required = requiredProperties(jkff_SR::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t jkff_SR::cirdef = {"jkff_SR", terminals, 0, 0, 1, required.data(), optional.data()};

void jkff_SR::calcVerilog() {
  auto in = inputs<4>({J, K, QB, Q});
  drive(Dsig, step(TR_H, in[0] * in[2] + (1 - in[1]) * in[3]), in);
  core({S, CLK, R, QB, Q, Dsig, n1, n1A, n2, n3, n3A, n4, QA});
}

} // namespace tevo
