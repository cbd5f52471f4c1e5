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

double iexp::dcValue() {
  return getPropertyDouble("I1");
}

double iexp::value(double t) {
  return expWave(getPropertyDouble("I1"), getPropertyDouble("I2"), getPropertyDouble("T1"),
                 getPropertyDouble("T2"), getPropertyDouble("Tr"), getPropertyDouble("Tf"), t);
}

} // namespace tevo
