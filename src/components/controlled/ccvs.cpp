// The current-controlled voltage source's definition record and stages (conventions in ccvs.h).
#include "components/controlled/ccvs.h"

#include "math/complex.h"

namespace tevo {

namespace {

property_t required[] = {
    {"G", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"T", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

const double pi = 3.141592653589793;
const double two_pi = 6.283185307179586;

// Row k of the C matrix over the four terminals.
void rowC(circuit& c, int k, double c0, double c1, double c2, double c3) {
  c.setC(k, 0, c0);
  c.setC(k, 1, c1);
  c.setC(k, 2, c2);
  c.setC(k, 3, c3);
}

} // namespace

define_t ccvs::cirdef = {"CCVS", 4, 0, 0, 0, required, optional};

ccvs::ccvs() : circuit(4) {
  type = kind::ccvs;
  // Source 0 shorts terminals 0 and 3, so J(0) is the controlling current; source 1 drives
  // terminals 1 and 2.
  setVoltageSources(2);
}

void ccvs::readProperties() {
  G = getPropertyDouble("G");
  T = getPropertyDouble("T");
}

void ccvs::initSP() {
  readProperties();
  allocMatrixS();
}

void ccvs::calcSP(double frequency) {
  double r = G / z0;
  double wT = two_pi * frequency * T;
  // The output voltage splits evenly with opposite signs over terminals 1 and 2, hence r / 2 and
  // the extra pi: G = 100 and z0 = 50 give both magnitude 1.
  complex a = polar(r / 2, pi - wT), b = polar(r / 2, -wT);
  setS(0, 3, 1);
  setS(3, 0, 1);
  setS(1, 2, 1);
  setS(2, 1, 1);
  for (int i = 0; i < 4; i++) setS(i, i, 0);
  setS(1, 0, b);
  setS(1, 3, a);
  setS(2, 0, a);
  setS(2, 3, b);
}

void ccvs::initDC() {
  readProperties();
  allocMatrixMNA();
  setB(0, 0, 1);
  setB(1, 0, 0);
  setB(2, 0, 0);
  setB(3, 0, -1);
  setB(0, 1, 0);
  setB(1, 1, -1);
  setB(2, 1, 1);
  setB(3, 1, 0);
  // Row 0 is the output equation V1 - V2 - G * J(0) = 0, row 1 the short V0 = V3.
  rowC(*this, 0, 0, 1, -1, 0);
  rowC(*this, 1, 1, 0, 0, -1);
  setD(0, 0, -G);
  setD(1, 1, 0);
  setD(0, 1, 0);
  setD(1, 0, 0);
  setE(0, 0);
  setE(1, 0);
}

void ccvs::initAC() { initDC(); }

void ccvs::calcAC(double frequency) {
  setD(0, 0, -polar(G, -two_pi * frequency * T));
}

void ccvs::initTR() {
  initDC();
  deleteHistory();
  if (T > 0) {
    setHistory(true);
    initHistory(T);
    // The rows trade places: the delayed output voltage enters through E(1), and row 0, its D
    // entry cleared, is the short.
    rowC(*this, 1, 0, 1, -1, 0);
    rowC(*this, 0, 1, 0, 0, -1);
    setD(0, 0, 0);
  }
}

void ccvs::calcTR(double t) {
  // Without a delay, initDC's -G in D already ties the output to the present current.
  if (!(T > 0)) return;
  setE(1, G * getJ(0, t - T));
}

} // namespace tevo
