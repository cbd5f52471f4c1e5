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

#endif
