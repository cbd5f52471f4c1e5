// Functions built for AVX2 as well as for every x86-64, the loader taking the first the processor
// has: their operations on vectors of four doubles then take one instruction rather than two.
// Without fused multiply-adds (AVX2 does not bring them) every operation rounds as in the other
// form. A build with coverage instrumentation (the fuzz targets) keeps the plain form alone: the
// loader runs the choice before that instrumentation can run.
#ifndef TEVO_UTIL_FORMS_H
#define TEVO_UTIL_FORMS_H

#ifdef TEVO_ONE_FORM
#define TEVO_FORMS
#else
#define TEVO_FORMS __attribute__((target_clones("avx2", "default")))
#endif

namespace tevo {

// Four doubles, and their bits, as such functions take them (never in a signature: the passing of
// a vector depends on the instruction set).
typedef double quad __attribute__((vector_size(32)));
typedef long long quadBits __attribute__((vector_size(32)));
// the bits of a double but its sign
constexpr long long magnitude_bits = ~(1ll << 63);

} // namespace tevo

#endif
