// The logic gates' definition records and logic functions (conventions in gates.h).
#include "components/digital/gates.h"

namespace tevo {

namespace {

// Defines eight gates by an output expression and its derivative for each input. The digital base
// calls both and stamps what they leave in outputVoltage and derivatives. The two methods of a
// gate must change together, since the Newton step takes the derivatives as the slopes of that
// output. All eight records share the property tables below.
property_t required[] = {
    {"V", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"t", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"TR", PROP_REAL, {10, PROP_NO_STR}, {'[', 1, 100, ']', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t inverter::cirdef = {"Inv", 2, 0, 0, 1, required, optional};
define_t buffer::cirdef = {"Buf", 2, 0, 0, 1, required, optional};
// The -1 takes the place of a fixed terminal count and goes with setVariableSized(true) in the
// constructor.
define_t logicand::cirdef = {"AND", -1, 0, 0, 1, required, optional};
define_t logicnand::cirdef = {"NAND", -1, 0, 0, 1, required, optional};
define_t logicor::cirdef = {"OR", -1, 0, 0, 1, required, optional};
define_t logicnor::cirdef = {"NOR", -1, 0, 0, 1, required, optional};
define_t logicxor::cirdef = {"XOR", -1, 0, 0, 1, required, optional};
define_t logicxnor::cirdef = {"XNOR", -1, 0, 0, 1, required, optional};

inverter::inverter() : digital("Inv") {
  type = kind::inverter;
  setSize(2);
}

buffer::buffer() : digital("Buf") {
  type = kind::buffer;
  setSize(2);
}

logicand::logicand() : digital("AND") {
  type = kind::logicand;
  setVariableSized(true);
}

logicnand::logicnand() : digital("NAND") {
  type = kind::logicnand;
  setVariableSized(true);
}

logicor::logicor() : digital("OR") {
  type = kind::logicor;
  setVariableSized(true);
}

logicnor::logicnor() : digital("NOR") {
  type = kind::logicnor;
  setVariableSized(true);
}

logicxor::logicxor() : digital("XOR") {
  type = kind::logicxor;
  setVariableSized(true);
}

logicxnor::logicxnor() : digital("XNOR") {
  type = kind::logicxnor;
  setVariableSized(true);
}

// ---- inverter and buffer ----------------------------------------------------------------------

void inverter::calcOutput() { outputVoltage = V / 2 * (1 - calcTransferX(0)); }
// V cancels: the slope of V / 2 * (1 - X) is -V / 2 * D / V. At u = V / 2 with TR = 10 it is -5.
void inverter::calcDerivatives() { derivatives[0] = -0.5 * calcDerivativeX(0); }

void buffer::calcOutput() { outputVoltage = V / 2 * (1 + calcTransferX(0)); }
void buffer::calcDerivatives() { derivatives[0] = 0.5 * calcDerivativeX(0); }

// ---- AND and NAND: S+ ---------------------------------------------------------------------------

void logicand::calcOutput() { outputVoltage = V * inputs() / transferSum(+1); }

void logicand::calcDerivatives() { sumDerivatives(+1, 1); }

// One low input dominates S+. For inputs V and 0 with TR = 10 the terms are about 1 and 22027, so
// n / S+ is about 0.00009 and the output stays near V.
void logicnand::calcOutput() { outputVoltage = V * (1 - inputs() / transferSum(+1)); }

void logicnand::calcDerivatives() { sumDerivatives(+1, -1); }

// ---- OR and NOR: S- -----------------------------------------------------------------------------

void logicor::calcOutput() { outputVoltage = V * (1 - inputs() / transferSum(-1)); }

// n / S- falls as an input rises, and OR subtracts it, hence gain +1 here and -1 for NOR.
void logicor::calcDerivatives() { sumDerivatives(-1, 1); }

void logicnor::calcOutput() { outputVoltage = V * inputs() / transferSum(-1); }

void logicnor::calcDerivatives() { sumDerivatives(-1, -1); }

// ---- XOR and XNOR: the product of -X_j ----------------------------------------------------------

void logicxor::calcOutput() { outputVoltage = V / 2 * (1 - negatedProduct(-1)); }

// Product rule: each slope needs the product of the other inputs. Skipping the factor, rather than
// dividing the full product by X_i, also works at u_i = V / 2, where X_i is 0.
void logicxor::calcDerivatives() {
  for (int i = 0; i < inputs(); i++)
    derivatives[i] = 0.5 * calcDerivativeX(i) * negatedProduct(i);
}

// Inputs V and 0 give factors near -1 and +1, so P is about -1 and the output about 0; two high
// inputs give P near +1 and an output near V.
void logicxnor::calcOutput() { outputVoltage = V / 2 * (1 + negatedProduct(-1)); }

void logicxnor::calcDerivatives() {
  for (int i = 0; i < inputs(); i++)
    derivatives[i] = -0.5 * calcDerivativeX(i) * negatedProduct(i);
}

} // namespace tevo
