// The logic gate base: transfer functions and the stages of every gate (conventions in
// digital.h).
#include "components/digital/digital.h"

#include <algorithm>
#include <cmath>

#include "components/devices/device.h"
#include "math/complex.h"

namespace tevo {

namespace {

// Turns a gate's input voltages into the voltage of one output source and its linearisation. The
// set-up stages load the parameters, then the calc stages obtain outputVoltage and derivatives
// from the derived gate. calcSP and calcAC only scale stored derivatives, so calcDC or
// calcOperatingPoints has to fill them first. An undelayed transient step is a DC Newton step; a
// delayed one writes just the right-hand side.
const double two_pi = 6.283185307179586;
const double scale = 0.999999999999;  // keeps 1 +- T_i above 1e-12

} // namespace

digital::digital(const char* netlistType) : circuit(), typeName(netlistType) {
  setVoltageSources(1);
  setNonLinear(true);
}

// ---- transfer functions -----------------------------------------------------------------------

double digital::getVin(int i) const {
  return delayed ? getV(i + 1, lookupTime) : getV(i + 1).real();
}

double digital::calcTransferX(int i) const { return std::tanh(TR * (getVin(i) / V - 0.5)); }

double digital::calcTransfer(int i) const { return scale * calcTransferX(i); }

double digital::calcDerivativeX(int i) const {
  double x = calcTransferX(i);
  // With TR = 10 this is 10 at u = V / 2, where x = 0, and about 0.0018 at u = V, where x =
  // tanh(5).
  return TR * (1 - x * x);
}

double digital::calcDerivative(int i) const { return scale * calcDerivativeX(i); }

double digital::transferSum(int sign) const {
  double s = 0;
  for (int j = 0; j < inputs(); j++) s += 2 / (1 + sign * calcTransfer(j));
  return s;
}

void digital::sumDerivatives(int sign, double gain) {
  const double n = inputs(), S = transferSum(sign);
  for (int i = 0; i < inputs(); i++) {
    // Differentiating n / S puts this term squared in the denominator. Two inputs at V / 2 with TR
    // = 10 give S = 4 and d = 4, so g is about 2 * 2 * 10 / 16 = 2.5.
    double d = (1 + sign * calcTransfer(i)) * S;
    derivatives[i] = gain * 2 * n * calcDerivative(i) / d / d;
  }
}

double digital::negatedProduct(int skip) const {
  // An empty product stays 1, which is what a one-input gate gets when its input is skipped.
  double p = 1;
  for (int j = 0; j < inputs(); j++)
    if (j != skip) p *= -calcTransferX(j);
  return p;
}

// ---- set-up -----------------------------------------------------------------------------------

void digital::readParameters() {
  V = getPropertyDouble("V");
  TR = getPropertyDouble("TR");
  delay = getPropertyDouble("t");
  // resize keeps existing entries, so initAC does not wipe the derivatives calcAC needs. The max
  // stops a size of -1 from turning into a huge unsigned one.
  derivatives.resize((size_t)std::max(inputs(), 0), 0.0);
  workable = inputs() >= 1 && V != 0;
}

void digital::checkParameters() {
  if (inputs() < 1)
    device::cannotWork(this, typeName, "a gate needs at least one input terminal");
  else if (V == 0)
    device::cannotWork(this, typeName, "a high level V = 0 V leaves the input transfer undefined");
}

// ---- S-parameters and AC ----------------------------------------------------------------------

// An ideal source at the output, open inputs.
void digital::initSP() {
  readParameters();
  checkParameters();
  allocMatrixS();
  setS(0, 0, -1);
  for (int i = 0; i < inputs(); i++) setS(i + 1, i + 1, 1);
}

void digital::calcSP(double frequency) {
  complex phase = std::polar(1.0, -two_pi * frequency * delay);
  for (int i = 0; i < inputs(); i++) setS(0, i + 1, 2 * derivatives[i] * phase);
}

void digital::initAC() { initDC(); }

void digital::calcAC(double frequency) {
  complex phase = std::polar(1.0, -two_pi * frequency * delay);
  for (int i = 0; i < inputs(); i++) setC(0, i + 1, derivatives[i] * phase);
}

void digital::calcOperatingPoints() {
  readParameters();
  if (workable) calcDerivatives();
}

// ---- DC and transient -------------------------------------------------------------------------

void digital::initDC() {
  readParameters();
  checkParameters();
  allocMatrixMNA();
  // Cleared because an earlier delayed transient leaves it true, and getVin would then read
  // histories during DC.
  delayed = false;
  setB(0, 0, 1);
  setC(0, 0, -1);
  setE(0, 0);
}

// The Newton linearisation of V(0) = Vout(u) about the latest input voltages u.
void digital::calcDC() {
  if (!workable) return;
  calcOutput();
  calcDerivatives();
  double equivalentVoltage = 0;
  for (int i = 0; i < inputs(); i++) {
    setC(0, i + 1, derivatives[i]);
    equivalentVoltage += derivatives[i] * getVin(i);
  }
  // The row reads -V(0) + sum g_i u_i = sum g_i u_i* - Vout(u*), with u* the latest inputs, so at
  // convergence V(0) equals Vout.
  setE(0, equivalentVoltage - outputVoltage);
}

void digital::initTR() {
  initDC();
  deleteHistory();
  if (delay > 0) {
    delayed = true;
    setHistory(true);
    initHistory(delay);
    // Replaces the -1 of initDC: the delayed row is V(0) = E, and calcTR writes E with a positive
    // sign.
    setC(0, 0, 1);
  }
}

// Delayed, the output is Vout of the inputs at time - t: no input entries, no derivatives.
void digital::calcTR(double time) {
  if (!delayed) {
    calcDC();
    return;
  }
  if (!workable) return;
  lookupTime = time - delay;
  calcOutput();
  setE(0, outputVoltage);
}

} // namespace tevo
