// The refactorisation and solve of the real sparse system (sparsesys.h) in KLU's own storage of
// the factors: each steps through the factors as KLU's refactorisation and solve do, operation
// for operation, so that factors and solutions are the same to the last bit. They divide by the
// row scales as they read the values, and the refactorisation forms the reciprocal pivot growth
// as it goes, which KLU would take three more passes over the matrix and the factors for.
#ifndef TEVO_KLUPACKED_H
#define TEVO_KLUPACKED_H

#include <klu.h>

namespace tevo {

// Whether the functions below can work on the factors f: this build of KLU packs its factors as
// read here (checked once, on a small matrix with blocks of one and of several columns, against
// KLU's own extraction of them), and f's workspace, which they take as KLU does within its calls,
// holds at least n values.
bool packedUsable(const klu_numeric* f);

// The values a (compressed columns Ap, Ai) over the rows' scales rs factorised with the pivots
// of f, in f. Returns the reciprocal pivot growth as KLU gives it: over the columns of blocks of
// more than one, the smallest of the largest scaled entry of the column within its block over
// the largest of its column of U, at most 1.
double refactorPacked(const int* Ap, const int* Ai, const double* a, const double* rs,
                      const klu_symbolic* s, klu_numeric* f);

// b over the rows' scales rs solved with the factors f, in place.
void solvePacked(const klu_symbolic* s, const klu_numeric* f, const double* rs, double* b);

} // namespace tevo

#endif
