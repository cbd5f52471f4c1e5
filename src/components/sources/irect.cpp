// The square-wave current source's definition record and stage operations (conventions in
// irect.h).
#include "components/sources/irect.h"

#include "components/sources/vrect.h"

namespace tevo {

namespace {

property_t required[] = {
    {"I", PROP_REAL, {1e-3, PROP_NO_STR}, PROP_NO_RANGE},
    {"TH", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"TL", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
// Td is the one time here without a range, so a negative delay is not excluded by this table.
property_t optional[] = {
    {"Tr", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tf", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Td", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

} // namespace

define_t irect::cirdef = {"Irect", 2, 0, 0, 0, required, optional};

irect::irect() { type = kind::irect; }

// DC uses the mean of the wave, not a base level. Td is not passed, since shifting a periodic wave
// leaves its mean unchanged.
double irect::dcValue() {
  return rectMean(getPropertyDouble("I"), getPropertyDouble("TH"), getPropertyDouble("TL"),
                  getPropertyDouble("Tr"), getPropertyDouble("Tf"));
}

const char* const* irect::waveNames() const {
  // Td comes last, at wave[5], after the four durations at 1 to 4; value() and nextCorner() rely
  // on these positions.
  static const char* const names[] = {"I", "TH", "TL", "Tr", "Tf", "Td"};
  return names;
}

double irect::value(double t) {
  return rectWave(wave[0], wave[1], wave[2], wave[3], wave[4], wave[5], t);
}

// The amplitude wave[0] is skipped because it does not affect when edges occur, but Td is needed
// because it shifts them all.
double irect::nextCorner(double t) const {
  return rectCorner(wave[1], wave[2], wave[3], wave[4], wave[5], t);
}

} // namespace tevo
