// The refactorisation and solve of the real sparse system (sparsesys.h) in KLU's own storage of
// the factors: each steps through the factors as KLU's refactorisation and solve do, operation
// for operation, so that factors and solutions are the same to the last bit. They divide by the
// row scales as they read the values, and the refactorisation forms the reciprocal pivot growth
// as it goes, which KLU would take three more passes over the matrix and the factors for.
#ifndef TEVO_KLUPACKED_H
#define TEVO_KLUPACKED_H

#include <klu.h>

#include <cmath>
#include <vector>

namespace tevo {

// What the refactorisation saw of its pivots, in their order: the first that is 0 or not a
// number (-1 for none) and which of the two it is, and the smallest and largest magnitude of
// those before it.
struct packedPivots {
  int firstBad = -1;
  bool badIsZero = false;
  double smallest = HUGE_VAL, largest = 0.0;
};

// What the refactorisation reads of one set of factors and their pattern, found at its first
// refactorisation with them: the places of the factors' columns, and for each value of the
// matrix, in the order the refactorisation takes them, where it goes. Valid until the factors
// are released or set aside (reset).
class packedPlan {
public:
  void reset() { built = nullptr; }

private:
  friend double refactorPacked(const int*, const int*, const double*, const double*,
                               const klu_symbolic*, klu_numeric*, packedPlan&, packedPivots&);
  friend void solvePacked(const int*, const int*, const klu_symbolic*, const klu_numeric*,
                          const double*, double*, packedPlan&);
  void build(const int* Ap, const int* Ai, const klu_symbolic* s, const klu_numeric* f);

  const klu_numeric* built = nullptr;
  // column k of L and of U (block-local row indices and values), for the pivots of blocks of more
  // than one
  struct column {
    const int* index;
    double* value;
    int length;
  };
  std::vector<column> lower, upper;
  // value a[p] of row `row` goes to x[to] of its block, or to Offx[-1 - to] where it lies left of
  // the block; in a block of one, to its pivot (to = 0); the entries of pivot k from start[k]
  struct entry {
    int p, row, to;
  };
  std::vector<entry> entries;
  std::vector<int> start;
};

// Whether the functions below can work on the factors f: this build of KLU packs its factors as
// read here (checked once, on a small matrix with blocks of one and of several columns, against
// KLU's own extraction of them), and f's workspace, which they take as KLU does within its calls,
// holds at least n values.
bool packedUsable(const klu_numeric* f);

// The values a (compressed columns Ap, Ai) over the rows' scales rs factorised with the pivots
// of f, in f. Returns the reciprocal pivot growth as KLU gives it: over the columns of blocks of
// more than one, the smallest of the largest scaled entry of the column within its block over
// the largest of its column of U, at most 1; and the pivots' summary in pivots.
// The plan is built for f where it is not yet.
double refactorPacked(const int* Ap, const int* Ai, const double* a, const double* rs,
                      const klu_symbolic* s, klu_numeric* f, packedPlan& plan,
                      packedPivots& pivots);

// b over the rows' scales rs solved with the factors f, in place.
// The plan is built for f (on the pattern Ap, Ai) where it is not yet.
void solvePacked(const int* Ap, const int* Ai, const klu_symbolic* s, const klu_numeric* f,
                 const double* rs, double* b, packedPlan& plan);

} // namespace tevo

#endif
