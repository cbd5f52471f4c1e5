// The exponential voltage source's definition record and stage operations (conventions in
// vexp.h).
#include "components/sources/vexp.h"

#include <cmath>


namespace tevo {

namespace {

property_t required[] = {
    {"U1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"U2", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    {"T1", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"T2", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Tr", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tf", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t vexp::cirdef = {"Vexp", 2, 0, 0, 0, required, optional};

// A zero time constant turns its exponential into a step: the exponent is -inf for every t past
// its start, which the first two tests guarantee.
double expWave(double a1, double a2, double t1, double t2, double tr, double tf, double t) {
  if (t <= t1) return a1;
  double w = a1 + (a2 - a1) * (1 - std::exp(-(t - t1) / tr));
  if (t <= t2) return w;
  return w - (a2 - a1) * (1 - std::exp(-(t - t2) / tf));
}

vexp::vexp() { type = kind::vexp; }

double vexp::dcValue() {
  return getPropertyDouble("U1");
}

const char* const* vexp::waveNames() const {
  static const char* const names[] = {"U1", "U2", "T1", "T2", "Tr", "Tf"};
  return names;
}

double vexp::value(double t) {
  return expWave(wave[0], wave[1], wave[2], wave[3], wave[4], wave[5], t);
}

// Each exponential starts with a corner.
double vexp::nextCorner(double t) const { return firstAfter(t, {wave[2], wave[3]}); }

} // namespace tevo
