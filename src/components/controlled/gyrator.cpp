// The gyrator's definition record and stages (conventions in gyrator.h).
#include "components/controlled/gyrator.h"

namespace tevo {

namespace {

property_t required[] = {
    {"R", PROP_REAL, {50, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Zref", PROP_REAL, {50, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t gyrator::cirdef = {"Gyrator", 4, 0, 0, 0, required, optional};

gyrator::gyrator() : circuit(4) { type = kind::gyrator; }

// The S matrix of the admittance stamp below with every terminal a port of Zref to ground. The
// symmetric part (s1, 1 - s1) is that of two shunt-free through pairs; the sign of s2 carries the
// sense of rotation.
void gyrator::initSP() {
  allocMatrixS();
  double R = getPropertyDouble("R"), Zref = getPropertyDouble("Zref");
  double s1, s2;
  if (Zref == 0) {
    if (R == 0) {
      refuse("gyrator", "R = 0 Ohm and Zref = 0 Ohm give no S-parameters");
      return;
    }
    s1 = 1, s2 = 0;  // the limit of an infinite R / Zref
  } else {
    double r = R / Zref;
    s1 = r * r / (r * r + 4);
    s2 = 2 * r / (r * r + 4);
  }
  for (int i = 0; i < 4; i++) setS(i, i, s1);
  setS(0, 3, 1 - s1);
  setS(1, 2, 1 - s1);
  setS(2, 1, 1 - s1);
  setS(3, 0, 1 - s1);
  setS(1, 0, s2);
  setS(3, 1, s2);
  setS(0, 2, s2);
  setS(2, 3, s2);
  setS(0, 1, -s2);
  setS(1, 3, -s2);
  setS(2, 0, -s2);
  setS(3, 2, -s2);
}

void gyrator::initDC() {
  allocMatrixMNA();
  double R = getPropertyDouble("R");
  // it would short both ports, which the admittance form cannot: an open would be another circuit
  if (R == 0) {
    refuse("gyrator", "R = 0 Ohm has no admittance form");
    return;
  }
  double g = 1 / R;
  setY(0, 1, g);
  setY(0, 2, -g);
  setY(1, 0, -g);
  setY(1, 3, g);
  setY(2, 0, g);
  setY(2, 3, -g);
  setY(3, 1, -g);
  setY(3, 2, g);
}

void gyrator::initAC() { initDC(); }

void gyrator::initTR() { initDC(); }

} // namespace tevo
