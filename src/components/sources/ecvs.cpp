// The externally controlled voltage source's definition record and stage operations
// (conventions in ecvs.h).
#include "components/sources/ecvs.h"

#include <cstdio>

#include "util/cnumber.h"

namespace tevo {

namespace {

property_t required[] = {
    {"U", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Interpolator", PROP_STR, {0, "linear"}, {'.', 0, 0, '.', {"hold", "linear", "cubic", nullptr}}},
    {"Tnext", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

} // namespace

define_t ecvs::cirdef = {"ECVS", 2, 0, 0, 0, required, optional};

ecvs::ecvs() : circuit(2) {
  type = kind::ecvs;
  setVSource(true);
  setVoltageSources(1);
}

void ecvs::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void ecvs::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
  setE(0, 0.0);
}

void ecvs::initAC() {
  initDC();
  setE(0, 0.0);
}

// Each transient run starts from a fresh history of both terminal voltages and the current.
void ecvs::initTR() {
  initDC();
  deleteHistory();
  setHistory(true);
  initHistory(0);
}

double ecvs::ramp(double t, double t_last, double v_last, double u, double tnext) {
  double dt = t - t_last;
  if (dt <= 0) return v_last;
  if (tnext == t_last) return u;
  return v_last + (u - v_last) * (dt / (tnext - t_last));
}

void ecvs::calcTR(double t) {
  int n = getHistorySize();
  double u = getPropertyDouble("U");
  double t_last = t, v_last = u;
  if (n >= 1) {
    // The newest entries by their own ends: the histories may have dropped old values that
    // the shared time axis still holds, so a common index would miss them.
    t_last = getHistoryTFromIndex(n - 1);
    v_last = getHistoryNewest(0) - getHistoryNewest(1);
  }
  double v = ramp(t, t_last, v_last, u, getPropertyDouble("Tnext"));
  {
    util::c_locale_scope c_numbers;
    std::printf("ECVS -- t: %e, V: %e\n", t, v);
  }
  setE(0, v);
}

} // namespace tevo
