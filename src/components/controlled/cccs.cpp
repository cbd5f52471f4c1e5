// The current-controlled current source's definition record and stages (conventions in cccs.h).
#include "components/controlled/cccs.h"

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

} // namespace

define_t cccs::cirdef = {"CCCS", 4, 0, 0, 0, required, optional};

cccs::cccs() : circuit(4) {
  type = kind::cccs;
  setVoltageSources(1);
}

void cccs::readProperties() {
  G = getPropertyDouble("G");
  T = getPropertyDouble("T");
}

void cccs::initSP() {
  readProperties();
  allocMatrixS();
}

void cccs::calcSP(double frequency) {
  double wT = two_pi * frequency * T;
  complex a = polar(G, pi - wT), b = polar(G, -wT);
  setS(0, 3, 1);
  setS(3, 0, 1);
  setS(1, 1, 1);
  setS(2, 2, 1);
  setS(0, 0, 0);
  setS(3, 3, 0);
  setS(1, 0, a);
  setS(1, 3, b);
  setS(2, 0, b);
  setS(2, 3, a);
}

// The sensing entries carry 1/G so that J(0) is the output current. A zero gain has no such
// scaling: then J(0) is the sensing current itself and the output entries stay zero, the limit
// of a vanishing output.
void cccs::initDC() {
  readProperties();
  setISource(false);
  allocMatrixMNA();
  setC(0, 0, 1);
  setC(0, 1, 0);
  setC(0, 2, 0);
  setC(0, 3, -1);
  bool zero = G == 0;
  setB(0, 0, zero ? 1 : 1 / G);
  setB(1, 0, zero ? 0 : 1);
  setB(2, 0, zero ? 0 : -1);
  setB(3, 0, zero ? -1 : -1 / G);
  setD(0, 0, 0);
  setE(0, 0);
}

void cccs::initAC() { initDC(); }

void cccs::calcAC(double frequency) {
  if (G == 0) return;  // initDC's limit stamps hold at every frequency
  complex b = polar(1 / G, two_pi * frequency * T);
  setB(0, 0, b);
  setB(3, 0, -b);
}

void cccs::initTR() {
  initDC();
  deleteHistory();
  if (T > 0) {
    setISource(true);
    setHistory(true);
    initHistory(T);
    setB(0, 0, 1);
    setB(1, 0, 0);
    setB(2, 0, 0);
    setB(3, 0, -1);
  }
}

void cccs::calcTR(double t) {
  if (!(T > 0)) return;
  double Jd = getJ(0, t - T);
  setI(1, -G * Jd);
  setI(2, +G * Jd);
}

} // namespace tevo
