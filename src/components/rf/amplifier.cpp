// The amplifier's definition record and stage operations (conventions in amplifier.h).
#include "components/rf/amplifier.h"

#include <cmath>

#include "components/rf/rfstages.h"

namespace tevo {

namespace {

property_t required[] = {
    {"G", PROP_REAL, {10.0, PROP_NO_STR}, {'[', 1, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
// Zero is inside the ranges of "Z1" and "Z2", so the nodal stages have to test for it; "NF" starts
// at 1, which keeps NF - 1 from turning negative.
property_t optional[] = {
    {"Z1", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Z2", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"NF", PROP_REAL, {1.0, PROP_NO_STR}, {'[', 1, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t amplifier::cirdef = {"Amp", 2, 0, 0, 0, required, optional};

amplifier::amplifier() : circuit(2) { type = kind::amplifier; }

void amplifier::readProperties() {
  G = getPropertyDouble("G");
  z1 = getPropertyDouble("Z1");
  z2 = getPropertyDouble("Z2");
  NF = getPropertyDouble("NF");
}

void amplifier::initSP() {
  readProperties();
  allocMatrixS();
  setS(0, 0, (z1 - z0) / (z1 + z0));
  setS(0, 1, 0.0);
  setS(1, 1, (z2 - z0) / (z2 + z0));
  // With Z1 = Z2 = z0 this reduces to G itself; a mismatch at either port lowers it.
  setS(1, 0, 4 * z0 * std::sqrt(z1 * z2) * G / ((z1 + z0) * (z2 + z0)));
}

void amplifier::calcNoiseSP(double) {
  // Uses the values initSP read. With Z2 = z0 the entry is G * G * (NF - 1), for example 100 for G
  // = 10 and NF = 2.
  setN(1, 1, 4 * z0 * z2 * G * G * (NF - 1) / ((z2 + z0) * (z2 + z0)));
  setN(0, 0, 0.0);
  setN(0, 1, 0.0);
  setN(1, 0, 0.0);
}

void amplifier::initMNA(const char* analysis) {
  readProperties();
  setVoltageSources(0);
  allocMatrixMNA();
  // Tested before the divisions below; when both are zero the message names Z1.
  if (z1 == 0 || z2 == 0)
    return refuseAnalysis(*this, cirdef.type, analysis, "Z%d = 0 Ohm", z1 == 0 ? 1 : 2);
  setY(0, 0, 1 / z1);
  setY(0, 1, 0.0);
  // G = 10 between 50 ohm ports gives -0.4 S; a 50 ohm load brings the output node to 0.04 S, so
  // V2 = 10 V1.
  setY(1, 0, -2 * G / std::sqrt(z1 * z2));
  setY(1, 1, 1 / z2);
}

void amplifier::calcNoiseAC(double) {
  if (z2 == 0) return;
  setN(1, 1, 4 * G * G * (NF - 1) / z2);
  setN(0, 0, 0.0);
  setN(0, 1, 0.0);
  setN(1, 0, 0.0);
}

void amplifier::initDC() { initMNA("DC"); }
void amplifier::initAC() { initMNA("AC"); }
void amplifier::initTR() { initMNA("transient"); }

} // namespace tevo
