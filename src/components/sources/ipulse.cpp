// The pulse current source's definition record and stage operations (conventions in ipulse.h).
#include "components/sources/ipulse.h"

#include "components/sources/vpulse.h"

namespace tevo {

namespace {

property_t required[] = {
    {"I1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"I2", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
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

define_t ipulse::cirdef = {"Ipulse", 2, 0, 0, 0, required, optional};

ipulse::ipulse() { type = kind::ipulse; }

// The pulse rests at I1 outside its active time, so the operating point needs neither the second
// level nor the times.
double ipulse::dcValue() {
  return getPropertyDouble("I1");
}

const char* const* ipulse::waveNames() const {
  // value() and nextCorner() pick their arguments by position in this list: levels at 0 and 1,
  // start and end times at 2 and 3, Tr and Tf at 4 and 5. Any change here must be matched in both.
  static const char* const names[] = {"I1", "I2", "T1", "T2", "Tr", "Tf"};
  return names;
}

double ipulse::value(double t) {
  return pulseWave(wave[0], wave[1], wave[2], wave[3], wave[4], wave[5], t);
}

// The levels are left out because they do not move the corners. The four times must be the same
// entries value() uses, or the reported corners would miss the real edges.
double ipulse::nextCorner(double t) const {
  return pulseCorner(wave[2], wave[3], wave[4], wave[5], t);
}

} // namespace tevo
