// What the files of the nodal solver (nasolver.cpp, nasolver_*.cpp) share beside nasolver.h: the
// test for a device's failed evaluation, the rounding share of a row's terms and the replacement
// of an owned object. Private to those files.
#ifndef TEVO_NASOLVER_INTERNAL_H
#define TEVO_NASOLVER_INTERNAL_H

#include <cfloat>

#include "data/exception.h"
#include "data/exceptionstack.h"

namespace tevo {

// A device whose equations have no value at the present voltages has reported it (code 6): the
// Newton run ends with that report instead of its own; an aid may get past it (attemptFailed).
inline bool evaluationFailed() {
  exception* e = estack.top();
  return e && e->getCode() == 6;
}

// What the rounding of a row's terms may leave of their sum, as a share of their magnitudes: a
// few rounding errors of each term. Needed where the terms of a row cancel far below its
// currents (a tiny resistor or a steep junction at a high potential).
constexpr double roundingShare = 16 * DBL_EPSILON;

template <class T>
void replace(T*& p, T* with) {
  delete p;
  p = with;
}

} // namespace tevo

#endif
