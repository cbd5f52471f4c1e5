// The exponential current source's definition record and stage operations (conventions in
// iexp.h).
#include "components/sources/iexp.h"

#include "components/sources/vexp.h"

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

define_t iexp::cirdef = {"Iexp", 2, 0, 0, 0, required, optional};

iexp::iexp() { type = kind::iexp; }

// The level comes straight from the property and not from wave[], so DC does not depend on the
// transient parameters having been read.
double iexp::dcValue() {
  return getPropertyDouble("I1");
}

const char* const* iexp::waveNames() const {
  // The order of the names is the index order of wave[]: value() takes I1 as wave[0] and Tf as
  // wave[5], and nextCorner() takes T1 and T2 as wave[2] and wave[3]. A reordered list would feed
  // levels in as times without any error.
  static const char* const names[] = {"I1", "I2", "T1", "T2", "Tr", "Tf"};
  return names;
}

double iexp::value(double t) {
  return expWave(wave[0], wave[1], wave[2], wave[3], wave[4], wave[5], t);
}

// Each exponential starts with a corner.
double iexp::nextCorner(double t) const { return firstAfter(t, {wave[2], wave[3]}); }

} // namespace tevo
