// Range ordering, membership and text form.
#include "data/range.h"

#include "util/cnumber.h"

namespace tevo {

range::range(char ilo, double lo, double hi, char ihi)
    : lkind(ilo), lower(lo), upper(hi), ukind(ihi) {
  if (lo > hi) {
    lower = hi;
    upper = lo;
  }
}

// Written as violations so that a NaN passes a closed end and fails an open one.
bool range::inside(double value) const {
  if (lkind == '[' && value < lower) return false;
  if (lkind == ']' && !(value > lower)) return false;
  if (ukind == '[' && !(value < upper)) return false;
  if (ukind == ']' && value > upper) return false;
  return true;
}

char* range::toString() {
  text = util::sformat("%c%g,%g%c", lkind, lower, upper, ukind);
  return &text[0];
}

} // namespace tevo
