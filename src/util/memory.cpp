/*
 * Takes the minimum of physical memory and two soft resource limits, with HUGE_VAL standing for
 * unknown or unlimited so that fmin lets the other values through.
 */
#include "util/memory.h"

#include <cmath>
#include <sys/resource.h>
#include <unistd.h>

namespace tevo {
namespace util {

namespace {

double limit_of(int resource) {
  struct rlimit l;
  if (getrlimit(resource, &l) != 0 || l.rlim_cur == RLIM_INFINITY) return HUGE_VAL;
  return (double)l.rlim_cur;
}

} // namespace

double allocatable_bytes() {
  double bytes = HUGE_VAL;
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  // Multiplied as doubles, since the product can overflow a 32-bit long.
  if (pages > 0 && size > 0) bytes = (double)pages * (double)size;
  bytes = std::fmin(bytes, limit_of(RLIMIT_AS));
  bytes = std::fmin(bytes, limit_of(RLIMIT_DATA));
  return bytes;
}

} // namespace util
} // namespace tevo
