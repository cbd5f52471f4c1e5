// What the processor running the engine can do beyond the baseline it is built for, for the
// loops written with the wide steps' own instructions, which the compiler does not form from
// plain vector code (a masked gather); plain vector code takes both forms of util/forms.h.
#ifndef TEVO_UTIL_CPU_H
#define TEVO_UTIL_CPU_H

namespace tevo {
namespace util {

// Whether the processor has the 256-bit integer and floating-point vector steps (x86-64 AVX2),
// asked once.
bool wideVectors();

} // namespace util
} // namespace tevo

// Whether this build can compile a function for the wide steps (its callers ask wideVectors
// before they call it).
#if defined(__x86_64__) && defined(__GNUC__)
#define TEVO_WIDE_VECTORS 1
#define TEVO_WIDE __attribute__((target("avx2")))
#else
#define TEVO_WIDE_VECTORS 0
#endif

#endif
