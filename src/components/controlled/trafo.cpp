// The ideal transformer's definition record and stages (conventions in trafo.h).
#include "components/controlled/trafo.h"

namespace tevo {

namespace {

// Describes the ideal transformer with stamps that stay constant within an analysis: an S matrix,
// two shorts for DC, or one ratio-enforcing source for AC and transient.
property_t required[] = {
    {"T", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    PROP_NO_PROP,
};

} // namespace

define_t trafo::cirdef = {"Tr", 4, 0, 0, 0, required, optional};

trafo::trafo() : circuit(4) { type = kind::trafo; }

void trafo::initSP() {
  allocMatrixS();
  double T = getPropertyDouble("T");
  // Here a + c = 1. T = 2 gives a = 0.8, b = 0.4, c = 0.2; T = 0 leaves winding 1 a short and
  // winding 2 open.
  double n = T * T + 1, a = T * T / n, b = T / n, c = 1 / n;
  const double S[4][4] = {{a, b, -b, c}, {b, c, a, -b}, {-b, a, c, b}, {c, -b, b, a}};
  for (int r = 0; r < 4; r++)
    for (int k = 0; k < 4; k++) setS(r, k, S[r][k]);
}

void trafo::initDC() {
  setVoltageSources(2);
  allocMatrixMNA();
  voltageSource(0, 0, 3, 0);
  voltageSource(1, 1, 2, 0);
}

void trafo::initAC() {
  // One source replaces the two of the DC stage, as a single current fixes both windings.
  setVoltageSources(1);
  allocMatrixMNA();
  double T = getPropertyDouble("T");
  const double column[4] = {-1, T, -T, 1};
  for (int p = 0; p < 4; p++) {
    setB(p, 0, column[p]);
    setC(0, p, -column[p]);
  }
  setD(0, 0, 0);
  setE(0, 0);
}

void trafo::initTR() { initAC(); }

} // namespace tevo
