// The capacitor's definition record and stage operations (conventions in capacitor.h).
#include "components/lumped/capacitor.h"

#include "components/lumped/twoterminal.h"

namespace tevo {

namespace {

// Each init stage reads the properties into members, and the calculation stages work from those
// alone, so a changed "C" takes effect at the next init. S-parameters and AC use the admittance j
// 2 pi f C, and harmonic balance reuses the AC stages. The transient stage turns the charge into a
// conductance and a history current.
property_t required[] = {
    {"C", PROP_REAL, {1e-12, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"V", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

const double two_pi = 6.283185307179586;

} // namespace

define_t capacitor::cirdef = {"C", 2, 0, 0, 0, required, optional};

// The I vector carries the transient companion current, and only that: the capacitor injects
// a current in the transient analysis alone.
capacitor::capacitor() : circuit(2) {
  type = kind::capacitor;
  setISource(true);
}

void capacitor::readProperties() {
  // The presence of the property decides, not its value.
  controlled = hasProperty("Controlled");
  C = getPropertyDouble("C");
  vGiven = isPropertyGiven("V");
  V = getPropertyDouble("V");
}

void capacitor::initSP() {
  readProperties();
  allocMatrixS();
}

void capacitor::calcSP(double frequency) {
  complex y(0, two_pi * frequency * C * z0);
  // At 0 Hz y = 0, which gives S11 = 1 and S21 = 0, an open.
  setS(0, 0, 1.0 / (1.0 + 2.0 * y));
  setS(1, 1, 1.0 / (1.0 + 2.0 * y));
  setS(0, 1, 2.0 * y / (1.0 + 2.0 * y));
  setS(1, 0, 2.0 * y / (1.0 + 2.0 * y));
}

void capacitor::initDC() {
  readProperties();
  setISource(false);
  allocMatrixMNA();
}

void capacitor::initAC() {
  readProperties();
  setISource(false);
  allocMatrixMNA();
}

void capacitor::calcAC(double frequency) {
  complex y(0, two_pi * frequency * C);
  twoTerminal([this](int r, int c, complex v) { setY(r, c, v); }, y);
}

void capacitor::initTR() {
  setStates(2);
  initDC();
  // Must follow initDC, which switches the flag off.
  setISource(true);
}

void capacitor::calcTR(double) {
  if (controlled) return;
  double v = (getV(0) - getV(1)).real();
  // While bit 0 of the mode is set, a given V replaces the node voltage: 5 V on 1e-12 F stores
  // 5e-12 C.
  if ((getMode() & 1) && vGiven) v = V;
  const double charge = C * v;
  setState(0, charge);
  double geq, ieq, current;
  integrateCharge(0, charge, C, geq, ieq, current);
  writeRealStamps(stamps<2>{{geq, -geq, -geq, geq}, {-ieq, +ieq}});
}

void capacitor::initHB() { initAC(); }
void capacitor::calcHB(double frequency) { calcAC(frequency); }

} // namespace tevo
