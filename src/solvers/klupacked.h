// The refactorisation and solve of the real sparse system (sparsesys.h) in KLU's own storage of
// the factors: each steps through the factors as KLU's refactorisation and solve do, operation
// for operation, so that factors and solutions are the same to the last bit. The refactorisation
// takes the values divided by their rows' scales (divideRows, a pass of vector divisions) and
// forms the reciprocal pivot growth as it goes, which KLU would take three more passes over the
// matrix and the factors for; the solve divides by the scales as it reads. Each value is formed
// in a register from the products it takes, in KLU's order, rather than in KLU's dense work
// vector, where each product waited on the store of the one before.
#ifndef TEVO_KLUPACKED_H
#define TEVO_KLUPACKED_H

#include <klu.h>

#include <cmath>
#include <cstddef>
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

// What the refactorisation and the solve read of one set of factors and their pattern, found
// where the factors are first used: for every value the refactorisation forms, where it starts
// and which products it takes in the order KLU's scatter would subtract them, and the factors'
// rows for the solve. Valid until the factors are released or set aside (reset).
class packedPlan {
public:
  void reset() { built = nullptr; }
  // reset, and the room of the lists given back
  void release() { *this = packedPlan(); }

private:
  friend bool packedUsable(const int*, const int*, const klu_symbolic*, const klu_numeric*,
                           packedPlan&);
  friend bool packedReady(const klu_numeric*, const packedPlan&);
  friend double refactorPacked(const double*, const klu_symbolic*, klu_numeric*,
                               const packedPlan&, double, packedPivots&);
  friend void solvePacked(const klu_symbolic*, const klu_numeric*, const double*,
                          const double*, double*, const packedPlan&);
  // false where the products would take far more room than the factors themselves
  bool build(const int* Ap, const int* Ai, const klu_symbolic* s, const klu_numeric* f);

  const klu_numeric* built = nullptr;
  bool fits = false;
  // The values of a column of a block of more than one, in the order they are formed: its
  // entries of U in their order, its pivot, its entries of L. Each starts from the matrix's
  // value a[p] over its row's scale (the 0 after the matrix's values where it has none),
  // subtracts its `updates` products (which follow those of the values before it) and goes to
  // its place among the column's U or L values, which lie side by side (the pivot to Udiag).
  struct target {
    int p, updates;
  };
  // a product: the L value at `lower` among the block's values times the column's U entry
  // `source` (its place among the column's entries of U)
  struct update {
    int source, lower;
  };
  // A column's values follow those of the columns before it, in their order.
  struct column {
    int uCount, lCount;  // its numbers of U and L entries
    int uOut, lOut;      // the places of its first U and L entries among the block's values
  };
  std::vector<target> targets;
  std::vector<update> updates;
  std::vector<column> columns;
  // the values left of their blocks, a[p] to Offx[at]
  struct offEntry {
    int p, at;
  };
  std::vector<offEntry> off;
  // the pivot of a block of one at its column: a[p], the 0 after the values where it has none
  std::vector<int> single;
  // The rows of each block's factors for the solve: of L by ascending columns, of U by
  // descending ones (the order in which KLU's column-wise substitution reaches each row), each
  // entry's column within its block and its value's place. Each row's entries are those from
  // `start` to `end` and, where its last entry is of the row formed just before it (which the
  // solve holds in a register), that entry's value at `previous` (else -1).
  struct rowEntry {
    int column, at;
  };
  struct solveRow {
    int start, end, previous;
  };
  std::vector<solveRow> lower, upper;
  std::vector<rowEntry> lowerRows, upperRows;
};

// Whether the functions below can work on the factors f of the pattern Ap, Ai: this build of
// KLU packs its factors as read here (checked once, on a small matrix with blocks of one and of
// several columns, against KLU's own extraction of them), f's workspace, which they take as KLU
// does within its calls, holds at least n values, and the plan, built for f here where it is not
// yet, takes no more than a few times the factors' room.
bool packedUsable(const int* Ap, const int* Ai, const klu_symbolic* s, const klu_numeric* f,
                  packedPlan& plan);
// The same where the plan is built for f already; builds nothing.
bool packedReady(const klu_numeric* f, const packedPlan& plan);

// The values a of a pattern with the row indices Ai, each over its row's scale rs, in out; with
// copy, a is copied there in the same pass.
void divideRows(const double* a, const int* Ai, const double* rs, double* out, std::size_t count,
                double* copy = nullptr);

// The values a of the pattern the plan was built on, already over their rows' scales (divideRows)
// and followed by a 0, factorised with the pivots of f, in f. Returns the reciprocal pivot growth
// as KLU gives it where it lies below enough (over the columns of blocks of more than one, the
// smallest of the largest scaled entry of the column within its block over the largest of its
// column of U, at most 1), else a value not below enough; and the pivots' summary in pivots.
double refactorPacked(const double* a, const klu_symbolic* s, klu_numeric* f,
                      const packedPlan& plan, double enough, packedPivots& pivots);

// b over the rows' scales rs solved with the factors f, in out (which may be b itself).
void solvePacked(const klu_symbolic* s, const klu_numeric* f, const double* rs, const double* b,
                 double* out, const packedPlan& plan);

} // namespace tevo

#endif
