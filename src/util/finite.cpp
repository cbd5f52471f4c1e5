// Finiteness of arrays of doubles by vector comparisons (finite.h).
#include "util/finite.h"

#include <cmath>
#include <cstring>

#include "util/forms.h"

namespace tevo {

// A double is not finite where its exponent bits are all ones.
TEVO_FORMS bool allFinite(const double* v, std::size_t count) {
  constexpr long long exponent = 0x7ff0000000000000ll;
  quadBits any = {0, 0, 0, 0};
  std::size_t k = 0;
  // unrolled: the loop's own steps were as many as those of its test
#pragma GCC unroll 4
  for (; k + 4 <= count; k += 4) {
    quadBits x;
    std::memcpy(&x, v + k, sizeof x);
    any |= (x & exponent) == exponent;
  }
  bool finite = (any[0] | any[1] | any[2] | any[3]) == 0;
  for (; k < count; k++) finite &= std::isfinite(v[k]);
  return finite;
}

} // namespace tevo
