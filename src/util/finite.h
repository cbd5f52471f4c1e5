// Whether arrays of doubles hold finite values alone, in one pass of vector comparisons.
#ifndef TEVO_UTIL_FINITE_H
#define TEVO_UTIL_FINITE_H

#include <cstddef>

namespace tevo {

// Whether the count doubles at v are all finite (no infinity, no NaN). The pass has no exit at
// the first that is not: nearly every array that is tested passes.
bool allFinite(const double* v, std::size_t count);

} // namespace tevo

#endif
