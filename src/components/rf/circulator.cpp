// The circulator's definition record and stage operations (conventions in circulator.h).
#include "components/rf/circulator.h"

#include <cmath>

#include "components/rf/rfstages.h"

namespace tevo {

namespace {

property_t required[] = {
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Z1", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Z2", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Z3", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

const double z0 = circuit::z0;

// The transmission from port `from' to port `to': in the circulating direction k is 1, against
// it k is the reflection of the third port.
double transmission(const double* Z, const double* r, int to, int from, double k, double d) {
  return std::sqrt(Z[from] / Z[to]) * (Z[to] + z0) / (Z[from] + z0) * k * (1 - r[to] * r[to]) / d;
}

} // namespace

define_t circulator::cirdef = {"Circulator", 3, 0, 0, 0, required, optional};

circulator::circulator() : circuit(3) {
  type = kind::circulator;
  setVoltageSources(3);
}

bool circulator::prepare(const char* analysis) {
  const double Z[3] = {getPropertyDouble("Z1"), getPropertyDouble("Z2"), getPropertyDouble("Z3")};
  for (int i = 0; i < 3; i++)
    if (Z[i] == 0) {
      refuseAnalysis(*this, cirdef.type, analysis, "Z%d = 0 Ohm", i + 1);
      s = matrix(3);
      return false;
    }
  double r[3];
  for (int i = 0; i < 3; i++) r[i] = (z0 - Z[i]) / (z0 + Z[i]);
  const double d = 1 - r[0] * r[1] * r[2];
  for (int i = 0; i < 3; i++) {
    int next = (i + 1) % 3, third = (i + 2) % 3;
    s(i, i) = (r[next] * r[third] - r[i]) / d;
    s(next, i) = transmission(Z, r, next, i, 1, d);         // forward, i to next
    s(i, next) = transmission(Z, r, i, next, r[third], d);  // backward, next to i
  }
  return true;
}

void circulator::initSP() {
  prepare("S-parameter");
  allocMatrixS();
}

void circulator::calcSP(double) { setMatrixS(s); }

void circulator::initMNA(const char* analysis) {
  allocMatrixMNA();
  if (prepare(analysis)) stampScattering(*this, s, z0);
}

void circulator::initDC() { initMNA("DC"); }
void circulator::initAC() { initMNA("AC"); }
void circulator::initTR() { initMNA("transient"); }

} // namespace tevo
