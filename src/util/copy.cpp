// Copies of arrays of doubles by vector moves (copy.h).
#include "util/copy.h"

#include <cstring>

#include "util/forms.h"

namespace tevo {

TEVO_FORMS void copyDoubles(double* to, const double* from, std::size_t count) {
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    quad x;
    std::memcpy(&x, from + k, sizeof x);
    std::memcpy(to + k, &x, sizeof x);
  }
  for (; k < count; k++) to[k] = from[k];
}

} // namespace tevo
