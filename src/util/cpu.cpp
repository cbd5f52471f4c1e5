/*
 * Caches the processor's answer in a local static, which concurrent first callers initialise just
 * once.
 */
#include "util/cpu.h"

namespace tevo {
namespace util {

bool wideVectors() {
#if TEVO_WIDE_VECTORS
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

} // namespace util
} // namespace tevo
