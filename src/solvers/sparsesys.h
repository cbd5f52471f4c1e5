// The sparse linear equation system of the nodal solver's large systems: a square matrix whose
// pattern (the entries that can be non-zero, every diagonal entry among them) is stored compressed
// by column, its values in pattern order, and their LU factorisation by the KLU solver of
// SuiteSparse, real (double) or complex (std::complex<double>).
//
// The pattern is fixed while the circuit's net is: its symbolic analysis (block triangular form
// and fill-reducing ordering) is done once per pattern, and kept when the same pattern is set
// again. Each factorisation reuses the pivot order of the previous one where it can, and pivots
// afresh when a reused pivot is zero or has become small against the others, or when the factors
// have grown far beyond those of the last fresh choice; values that did not change since the last
// factorisation are not factorised again.
//
// A zero pivot is met as on the dense path: a virtual 1e-12 is added to the column's entry in the
// row the pivot search stopped at (the row of a floating node), the matrix is factorised again, and
// a code-5 exception whose data is that row is pushed on tevo::estack, on every factorisation of
// that matrix. Rows or columns without any entry (nodes only capacitors touch, in DC; a gate's
// input that nothing else reaches) take theirs on the diagonal all at once, before the first
// factorisation. A zero pivot that such an entry does not remove is reported as a
// singular system, a code-4 exception with the pivot's row.
//
// Entries for the pivot order alone (setPattern's orderOnly) are not part of the matrix: the
// ordering is chosen for the pattern with them, which is then factorised in that order as one
// block (the pattern is a part of the ordered one, so its blocks stay triangular). A circuit's
// entries that are always 0 can so be left out without changing the order the factors take.
#ifndef TEVO_SPARSESYS_H
#define TEVO_SPARSESYS_H

#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tevo {

template <class T>
class sparsesys {
public:
  sparsesys();
  sparsesys(const sparsesys&) = delete;
  sparsesys& operator=(const sparsesys&) = delete;
  ~sparsesys();

  // A matrix of order n with the entries (row, column) of the list (repeats allowed) and the
  // diagonal; every value 0. The pivot order is chosen as if the entries of orderOnly were there
  // too.
  void setPattern(int n, const std::vector<std::pair<int, int>>& entries,
                  const std::vector<std::pair<int, int>>& orderOnly = {});
  int order() const { return n; }
  std::size_t entries() const { return rowIndex.size(); }
  // The place of entry (r, c) in values(), or -1 when the pattern has no such entry.
  std::ptrdiff_t find(int r, int c) const;
  // The (row, column) of the entry at place p of values().
  std::pair<int, int> entryAt(std::size_t p) const;
  std::size_t diagonal(int i) const { return (std::size_t)diag[(std::size_t)i]; }
  T* values() { return value.data(); }
  const T* values() const { return value.data(); }
  // Entry (r, c) of the matrix: 0 outside the pattern.
  T get(int r, int c) const;
  bool isFinite() const;
  // u M v, neither conjugated, for the matrix M whose values over this pattern are m.
  T form(const T* m, const T* u, const T* v) const;
  // out = |A| m for magnitudes m (|A^T| m where transposed): by row, the sum of the magnitudes
  // of its entries times those of m.
  void magnitudeProduct(const double* m, double* out, bool transposed) const;

  // Zero pivots in rows from `rows` on take no virtual entry: the first of them is reported as
  // the others and ends the mending (rows of constraints, where a zero pivot leaves the system
  // without a solution). Every row is mendable by default.
  void mendRowsBelow(int rows) { mendable = rows; }
  // Factorises the present values; returns whether the factors are usable (false after a
  // singular-system report).
  bool factorize();
  // x = A^-1 b, or (A^T)^-1 b without conjugation, with the factors of the last factorize.
  void solve(const T* b, T* x, bool transposed);

  // Gives back the room of what only a factorisation or a solve works in, built again where one
  // needs it, to the same effect: for the time between the runs of an analysis.
  void releaseWork();

  // How often the values were factorised with a new pivot order and with the previous one.
  long freshFactorizations() const { return fresh; }
  long refactorizations() const { return refactored; }
  // The entries of the present factors L and U (0 before any factorisation).
  double factorEntries() const;
  // Whether the last factorize chose its pivots afresh for values that refused the order in use,
  // and its factors fill far beyond the sparsest of this pattern: pivots that values far apart
  // chose, as the iterates of a diverging Newton run give them (a ring of a thousand inverters
  // filled to half the square).
  bool overfilled() const { return freshOverfilled; }

private:
  struct klu;  // the solver's objects

  void analyze();
  int* columns();
  int* rows();
  T* factorValues(const T* a, bool patched);
  void takeValues();
  T* divideByScales(const T* v, T* copy = nullptr);
  void orderRows();
  void findRowScales(const T* v);
  T* scaleRows(T* v);
  void substitute(const T* b, T* x, bool transposed);
  bool sameValues() const;
  bool runFresh(const T* a);
  // One choice of pivots at the library's present threshold, with the virtual entries it needs.
  bool choosePivots(const T* a);
  // How runRefactor left the factors: taken, grown beyond a fresh choice's, or unusable.
  enum { refactor_done, refactor_grown, refactor_refused };
  int runRefactor(const T* a);
  void retrySparser(const T* a);
  void holdFactors();
  void takeBackFactors();
  void forgetFreshChoice(double range, double growth);
  void dropHeldFactors();
  bool freshUsable() const;
  void refine(const T* b, T* x, bool transposed);
  double growth(const T* a, bool patched);
  int firstZeroPivot(int from) const;
  // How patchZeroPivot left the factorisation: its pivot given a value, the pattern analysed
  // again for an entry it lacked (the pivot order changes), or a pivot that no entry mends.
  enum { patch_in_place, patch_reordered, patch_failed };
  int patchZeroPivot(int k);
  bool failSingular(int k);
  void patchEmptyNodes(const T* a);
  void orderPatches();
  void pushReports() const;

  int n = 0;
  std::vector<int> colStart;  // n + 1 offsets into rowIndex
  std::vector<int> rowIndex;  // ascending within a column
  std::vector<int> diag;  // places as the column starts hold them
  std::vector<T> value;
  // The values of the last factorisation, and the virtual entries (row, column) of its zero
  // pivots.
  std::vector<T> factoredValue;
  std::vector<std::pair<int, int>> patches;
  // The pattern that is factorised when zero pivots have needed entries the matrix does not have
  // (virtualEntries, kept with the pattern): compressed by column, with the place of each of the
  // matrix's entries in it. Empty while the matrix's own pattern is factorised.
  std::vector<std::pair<int, int>> virtualEntries;
  std::vector<int> factorStart, factorRow;
  std::vector<std::size_t> toFactor;
  // The entries for the pivot order alone, none of the matrix's own, by column, packed into
  // bytes (none where there are none): a large net has more of them than of its own entries,
  // and they are read only where the pattern is analysed.
  std::vector<std::uint8_t> orderCode;
  std::vector<T> work;  // values in the factorised pattern
  // Real rows are scaled before the library sees them: the factors of the present factorisation
  // and the values it was given.
  static constexpr bool ownScaling = std::is_same<T, double>::value;
  std::vector<double> rowScale;
  // The factorised pattern's entries by rows (orderRows), for the scales: runs of rows with the
  // same count of entries (from `at` in scaleIndex); none before the first scaling.
  struct rowRun {
    int length, rows, at;
  };
  std::vector<rowRun> scaleRuns;
  std::vector<int> scaleIndex;
  std::vector<double> heldScale;  // of the factors set aside (holdFactors)
  std::vector<T> scaled;
  bool factorsValid = false;
  bool singular = false;
  int singularRow = -1;
  int mendable = std::numeric_limits<int>::max();  // rows from here on take no virtual entry
  int unmended = -1;  // the row of the zero pivot that ended the mending, or -1
  double freshRange = 0;  // smallest over largest pivot of the last fresh factorisation
  double freshGrowth = 0;  // its reciprocal pivot growth
  double sparsestFill = 0;  // the fewest entries of the factors of a fresh choice so far
  bool refining = false;    // the factors grew: each solve is refined
  std::vector<T> residual;  // of the latest refined solve
  long fresh = 0, refactored = 0;
  long sinceFresh = 0;   // refactorisations since the last fresh choice of pivots
  bool freshOverfilled = false;  // overfilled
  long retryAfter = 50;  // of them before reused factors that fill too much try a fresh choice
  std::unique_ptr<klu> solver;
};

extern template class sparsesys<double>;
extern template class sparsesys<std::complex<double>>;

} // namespace tevo

#endif
