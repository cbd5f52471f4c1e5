// The definition record and the evaluation of "dff_SR".
#include "models/digital/dff_SR.h"

namespace tevo {

namespace {
std::array required = requiredProperties(dff_SR::parameters);
std::array optional = temperatureProperty();
} // namespace

define_t dff_SR::cirdef = {"dff_SR", terminals, 0, 0, 1, required.data(), optional.data()};

void dff_SR::calcVerilog() { core({S, CLK, R, QB, Q, D, n1, n1A, n2, n3, n3A, n4, QA}); }

} // namespace tevo
