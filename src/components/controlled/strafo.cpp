// The symmetric transformer's definition record and stages (conventions in strafo.h).
#include "components/controlled/strafo.h"

namespace tevo {

namespace {

// Represents the ideal transformer by a constant S matrix, or by voltage sources whose number
// depends on the analysis. DC shorts all three windings with a source each, while AC and transient
// use one source per turns ratio. No calc stage is needed because nothing depends on frequency,
// time or the solution.
property_t required[] = {
    {"T1", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"T2", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    PROP_NO_PROP,
};

} // namespace

define_t strafo::cirdef = {"sTr", 6, 0, 0, 0, required, optional};

strafo::strafo() : circuit(6) { type = kind::strafo; }

void strafo::initSP() {
  allocMatrixS();
  double T1 = getPropertyDouble("T1"), T2 = getPropertyDouble("T2");
  // At least 1, so zero ratios are harmless to the divisions. For T1 = T2 = 1, n is 3: S(0, 0) =
  // 1/3 and S(0, 5) = 2/3.
  double n = T1 * T1 + T2 * T2 + 1;
  double p1 = T1 * T1 / n, p2 = T2 * T2 / n, p0 = 1 / n;
  double q1 = T1 / n, q2 = T2 / n, q12 = T1 * T2 / n;
  const double S[6][6] = {
      {p1, q1, -q1, -q12, q12, 1 - p1},  {q1, p0, 1 - p0, -q2, q2, -q1},
      {-q1, 1 - p0, p0, q2, -q2, q1},    {-q12, -q2, q2, p2, 1 - p2, q12},
      {q12, q2, -q2, 1 - p2, p2, -q12},  {1 - p1, -q1, q1, q12, -q12, p1},
  };
  for (int r = 0; r < 6; r++)
    for (int k = 0; k < 6; k++) setS(r, k, S[r][k]);
}

void strafo::initDC() {
  setVoltageSources(3);
  allocMatrixMNA();
  voltageSource(0, 0, 5, 0);
  voltageSource(1, 4, 3, 0);
  voltageSource(2, 1, 2, 0);
}

// The C rows are the negated B columns: V0 - V5 = T1 * (V1 - V2), V4 - V3 = T2 * (V1 - V2).
void strafo::initAC() {
  setVoltageSources(2);
  allocMatrixMNA();
  double T1 = getPropertyDouble("T1"), T2 = getPropertyDouble("T2");
  // Each column spreads one winding's current over the terminals; the reference terminals 1 and 2
  // take part in both. Using the same numbers, negated, for the voltage rows makes the element
  // lossless, so change them together.
  const double column[2][6] = {{-1, T1, -T1, 0, 0, 1}, {0, T2, -T2, 1, -1, 0}};
  for (int k = 0; k < 2; k++) {
    for (int p = 0; p < 6; p++) {
      setB(p, k, column[k][p]);
      setC(k, p, -column[k][p]);
    }
    setE(k, 0);
  }
}

void strafo::initTR() { initAC(); }

} // namespace tevo
