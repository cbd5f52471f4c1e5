// The pulse voltage source's definition record and stage operations (conventions in vpulse.h).
#include "components/sources/vpulse.h"


namespace tevo {

namespace {

// Supplies the pulse-specific part of a voltage source whose stages run in vwavesource. Its initTR
// copies the six properties into wave and takes the start value from dcValue; its calcTR then
// scales what value returns. value and nextCorner only unpack wave, so they need initTR to have
// run first.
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

define_t vpulse::cirdef = {"Vpulse", 2, 0, 0, 0, required, optional};

double pulseWave(double a1, double a2, double t1, double t2, double tr, double tf, double t) {
  if (t < t1) return a1;
  if (t < t1 + tr) return a1 + (a2 - a1) / tr * (t - t1);
  if (t < t2 - tf) return a2;
  // The fall is timed back from t2: with a1 = 0, a2 = 1, t2 = 5 and tf = 2, t = 4 gives 1 - 0.5 *
  // (4 - 3) = 0.5.
  if (t < t2) return a2 + (a1 - a2) / tf * (t - (t2 - tf));
  return a1;
}

double pulseCorner(double t1, double t2, double tr, double tf, double t) {
  const double rise = tr > 0 ? t1 : circuit::cornerBefore(t1);
  // A jump has one corner, so risen repeats rise; firstAfter takes a minimum, which a duplicate
  // cannot change.
  const double risen = tr > 0 ? t1 + tr : rise;
  const double fall = tf > 0 ? t2 - tf : circuit::cornerBefore(t2);
  const double fallen = tf > 0 ? t2 : fall;
  return firstAfter(t, {rise, risen, fall, fallen});
}

vpulse::vpulse() { type = kind::vpulse; }

double vpulse::dcValue() {
  return getPropertyDouble("U1");
}

// The order fixes the indices that value and nextCorner use in wave, and readWave expects exactly
// six names.
const char* const* vpulse::waveNames() const {
  static const char* const names[] = {"U1", "U2", "T1", "T2", "Tr", "Tf"};
  return names;
}

double vpulse::value(double t) {
  return pulseWave(wave[0], wave[1], wave[2], wave[3], wave[4], wave[5], t);
}

double vpulse::nextCorner(double t) const {
  return pulseCorner(wave[2], wave[3], wave[4], wave[5], t);
}

} // namespace tevo
