// The sparse linear equation system (sparsesys.h): the compressed-column pattern, the
// factorisation through KLU with reuse of the pivot order, the virtual entries of zero pivots and
// their reports, and the solves. Instantiated for double and std::complex<double>, which KLU
// takes as interleaved pairs of doubles.
#include "solvers/sparsesys.h"

#include <klu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/exception.h"
#include "data/exceptionstack.h"
#include "math/tvector.h"
#include "solvers/denselu.h"
#include "solvers/klupacked.h"
#include "util/copy.h"
#include "util/finite.h"

namespace tevo {

namespace {

// A reused pivot order is given up when the smallest pivot, relative to the largest, falls below
// this part of what it was in the last factorisation that chose its pivots.
const double pivot_drop = 1e-3;

// A fresh choice of pivots that fills its factors beyond this many times the sparsest of the
// pattern is not taken in place of factors that grew.
const double fill_limit = 4;

// A fresh choice of pivots that fills beyond this many times the sparsest of the pattern is
// overfilled (sparsesys::overfilled).
const double overfill_limit = 16;

// Reused factors that fill beyond this many times the sparsest of the pattern try a fresh choice
// after this many refactorisations, twice as many after each try that finds none sparser.
const double retry_fill = 1.5;
const long retry_interval = 50;

// A fresh choice of pivots whose factors grew beyond the inverse of this (its reciprocal pivot
// growth below it) is made again by the largest entry of each column.
const double grown_fresh = 1e-8;

double* raw(std::complex<double>* a) { return reinterpret_cast<double*>(a); }

// KLU's entry points by element type. Its inputs are not changed, though not declared const.
klu_numeric* klu_factorize(int* p, int* i, double* a, klu_symbolic* s, klu_common* c) {
  return klu_factor(p, i, a, s, c);
}
klu_numeric* klu_factorize(int* p, int* i, std::complex<double>* a, klu_symbolic* s,
                           klu_common* c) {
  return klu_z_factor(p, i, raw(a), s, c);
}
int klu_refactorize(int* p, int* i, double* a, klu_symbolic* s, klu_numeric* f, klu_common* c) {
  return klu_refactor(p, i, a, s, f, c);
}
int klu_refactorize(int* p, int* i, std::complex<double>* a, klu_symbolic* s, klu_numeric* f,
                    klu_common* c) {
  return klu_z_refactor(p, i, raw(a), s, f, c);
}
// The range of real pivots of magnitudes lo to hi, none of them 0: the library's estimate where
// there are none or the largest is not finite.
double pivotRange(double lo, double hi, klu_symbolic* s, klu_numeric* f, klu_common* c) {
  if (s->n == 0 || !(hi < HUGE_VAL)) return klu_rcond(s, f, c) ? c->rcond : 0.0;
  return lo / hi;
}
// The smallest pivot magnitude over the largest, 0 with a zero or a pivot that is not a number.
// Complex magnitudes are compared squared, which saves a root per pivot; where squaring would
// leave the range of doubles the library computes it.
double klu_pivots(klu_symbolic* s, klu_numeric* f, klu_common* c, double*) {
  const double* d = static_cast<const double*>(f->Udiag);
  const int n = s->n;
  double lo = HUGE_VAL, hi = 0.0;
  for (int k = 0; k < n; k++) {
    const double m = std::fabs(d[k]);
    if (!(m > 0.0)) return 0.0;
    // m is a number here, so plain comparisons take the library's minimum and maximum
    lo = m < lo ? m : lo;
    hi = m > hi ? m : hi;
  }
  return pivotRange(lo, hi, s, f, c);
}
double klu_pivots(klu_symbolic* s, klu_numeric* f, klu_common* c, std::complex<double>*) {
  const double* d = static_cast<const double*>(f->Udiag);
  const int n = s->n;
  double lo = HUGE_VAL, hi = 0.0;
  for (int k = 0; k < n; k++) {
    const double m2 = d[2 * k] * d[2 * k] + d[2 * k + 1] * d[2 * k + 1];
    if (std::isnan(m2) || (d[2 * k] == 0.0 && d[2 * k + 1] == 0.0)) return 0.0;
    lo = std::fmin(lo, m2);
    hi = std::fmax(hi, m2);
  }
  if (n == 0 || !(lo >= 1e-290 && hi <= 1e290)) return klu_z_rcond(s, f, c) ? c->rcond : 0.0;
  return std::sqrt(lo) / std::sqrt(hi);
}
// The reciprocal pivot growth of the factors of a (the largest entry of each column of the
// matrix over the largest of its factor U, the smallest over the columns); 0 where KLU cannot
// tell.
double klu_growth(int* p, int* i, double* a, klu_symbolic* s, klu_numeric* f, klu_common* c) {
  return klu_rgrowth(p, i, a, s, f, c) ? c->rgrowth : 0.0;
}
double klu_growth(int* p, int* i, std::complex<double>* a, klu_symbolic* s, klu_numeric* f,
                  klu_common* c) {
  return klu_z_rgrowth(p, i, raw(a), s, f, c) ? c->rgrowth : 0.0;
}
// The entries of the factors L and U.
double fill(const klu_numeric* f) { return (double)f->lnz + (double)f->unz; }

void klu_substitute(klu_symbolic* s, klu_numeric* f, int n, double* b, bool t, klu_common* c) {
  if (t) klu_tsolve(s, f, n, 1, b, c);
  else klu_solve(s, f, n, 1, b, c);
}
void klu_substitute(klu_symbolic* s, klu_numeric* f, int n, std::complex<double>* b, bool t,
                    klu_common* c) {
  if (t) klu_z_tsolve(s, f, n, 1, raw(b), 0, c);
  else klu_z_solve(s, f, n, 1, raw(b), c);
}
void klu_release(klu_numeric** f, klu_common* c, double*) { klu_free_numeric(f, c); }
void klu_release(klu_numeric** f, klu_common* c, std::complex<double>*) {
  klu_z_free_numeric(f, c);
}

} // namespace

template <class T>
struct sparsesys<T>::klu {
  klu_common common;
  klu_symbolic* symbolic = nullptr;
  klu_numeric* numeric = nullptr;
  klu_numeric* held = nullptr;  // factors set aside while a fresh choice is tried
  packedPlan plan;              // of numeric, for the real refactorisation and solve
  klu() {
    klu_defaults(&common);
    // Zero pivots are met here, not inside the factorisation.
    common.halt_if_singular = 0;
    // Real rows are scaled here (see scaleRows), with the same factors the library would use.
    if (ownScaling) common.scale = -1;
  }
  void releaseNumeric() {
    plan.reset();
    if (numeric) klu_release(&numeric, &common, (T*)nullptr);
    numeric = nullptr;
  }
  void release() {
    releaseNumeric();
    if (symbolic) klu_free_symbolic(&symbolic, &common);
    symbolic = nullptr;
  }
};

template <class T>
sparsesys<T>::sparsesys() : solver(new klu) {}

template <class T>
sparsesys<T>::~sparsesys() {
  solver->release();
}

namespace {

// Compressed columns packed into bytes: the count of entries, then for each column its count and
// each row's distance from the one before it (from -1), every number in groups of seven bits,
// the lowest first, each group but the last with its high bit set. The rows of a circuit's nodes
// lie close together, so that most take a byte. reserve(bytes) is called once the size is known.
template <class Reserve, class Put>
void packColumns(int n, const std::pair<int, int>* entries, std::size_t count, Reserve reserve,
                 Put put) {
  std::size_t bytes = 0;
  auto number = [&](std::uint64_t v, bool write) {
    do {
      const std::uint8_t low = (std::uint8_t)(v & 0x7f);
      v >>= 7;
      if (write) put((std::uint8_t)(low | (v ? 0x80 : 0)));
      else bytes++;
    } while (v);
  };
  for (bool write : {false, true}) {
    if (write) reserve(bytes);
    number(count, write);
    std::size_t k = 0;
    for (int c = 0; c < n; c++) {
      std::size_t end = k;
      while (end < count && entries[end].first == c) end++;
      number(end - k, write);
      for (int row = -1; k < end; k++) {
        number((std::uint64_t)(entries[k].second - row - 1), write);
        row = entries[k].second;
      }
    }
  }
}

void unpackColumns(int n, const std::uint8_t* p, std::vector<int>& start, std::vector<int>& row) {
  auto number = [&p]() {
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t b = *p++;
      v |= (std::uint64_t)(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
  };
  const std::size_t count = (std::size_t)number();
  start.assign((std::size_t)n + 1, 0);
  row.clear();
  row.reserve(count);
  for (int c = 0; c < n; c++) {
    const std::size_t k = (std::size_t)number();
    start[(std::size_t)c + 1] = start[(std::size_t)c] + (int)k;
    for (int r = -1, i = 0; i < (int)k; i++) {
      r += (int)number() + 1;
      row.push_back(r);
    }
  }
}

} // namespace

template <class T>
void sparsesys<T>::setPattern(int order, const std::vector<std::pair<int, int>>& list,
                              const std::vector<std::pair<int, int>>& orderOnly) {
  // Counted into place by column with the diagonal, then each column sorted and rid of repeats.
  std::vector<int> starts((std::size_t)order + 1, 0), indices(list.size() + (std::size_t)order);
  for (const auto& e : list) {
    TEVO_PRECONDITION (e.first >= 0 && e.first < order && e.second >= 0 && e.second < order);
    starts[(std::size_t)e.second + 1]++;
  }
  for (int c = 0; c < order; c++)
    starts[(std::size_t)c + 1] += starts[(std::size_t)c] + 1;
  {
    std::vector<int> next(starts.begin(), starts.end() - 1);
    for (const auto& e : list) indices[(std::size_t)next[(std::size_t)e.second]++] = e.first;
    for (int c = 0; c < order; c++) indices[(std::size_t)next[(std::size_t)c]++] = c;
  }
  int kept = 0;
  for (int c = 0; c < order; c++) {
    int* first = indices.data() + starts[(std::size_t)c];
    int* last = indices.data() + starts[(std::size_t)c + 1];
    std::sort(first, last);
    last = std::unique(first, last);
    starts[(std::size_t)c] = kept;
    kept = (int)(std::copy(first, last, indices.data() + kept) - indices.data());
  }
  starts[(std::size_t)order] = kept;
  indices.resize((std::size_t)kept);
  indices.shrink_to_fit();

  // The entries for the order alone, sorted and without repeats, less those of the matrix (a walk
  // along both), packed by column: the list of pairs goes once they are.
  std::vector<std::pair<int, int>> ordering;  // (column, row)
  ordering.reserve(orderOnly.size());
  for (const auto& e : orderOnly) {
    TEVO_PRECONDITION (e.first >= 0 && e.first < order && e.second >= 0 && e.second < order);
    ordering.emplace_back(e.second, e.first);
  }
  std::sort(ordering.begin(), ordering.end());
  ordering.erase(std::unique(ordering.begin(), ordering.end()), ordering.end());
  std::size_t extra = 0;
  for (std::size_t k = 0, own = 0; k < ordering.size(); k++) {
    const int c = ordering[k].first, r = ordering[k].second;
    const std::size_t end = (std::size_t)starts[(std::size_t)c + 1];
    own = std::max(own, (std::size_t)starts[(std::size_t)c]);
    while (own < end && indices[own] < r) own++;
    if (own == end || indices[own] != r) ordering[extra++] = ordering[k];
  }
  std::vector<std::uint8_t> code;
  if (extra > 0) {
    packColumns(order, ordering.data(), extra, [&](std::size_t bytes) { code.reserve(bytes); },
                [&](std::uint8_t b) { code.push_back(b); });
  }
  ordering = std::vector<std::pair<int, int>>();

  const bool same = solver->symbolic && order == n && starts == colStart && indices == rowIndex &&
                    code == orderCode;
  n = order;
  colStart.swap(starts);
  rowIndex.swap(indices);
  orderCode.swap(code);
  value.assign(rowIndex.size(), T(0));
  diag.assign((std::size_t)n, 0);
  for (int i = 0; i < n; i++) diag[(std::size_t)i] = (int)find(i, i);
  factorsValid = false;
  if (same) return;
  virtualEntries.clear();
  analyze();
}

namespace {

// The compressed columns (start, row) of order n with the compressed columns (extraStart,
// extraRow) added, those already there left out: the merged columns' starts and rows, and where
// each of the entries of (start, row) went (when places is given). Each list is sized for all it
// can take before it is filled.
void mergeColumns(int n, const int* start, const int* row, const int* extraStart,
                  const int* extraRow, std::vector<int>& mergedStart, std::vector<int>& mergedRow,
                  std::vector<std::size_t>* places) {
  mergedStart.assign((std::size_t)n + 1, 0);
  mergedRow.clear();
  mergedRow.reserve((std::size_t)start[n] + (std::size_t)extraStart[n]);
  if (places) {
    places->clear();
    places->reserve((std::size_t)start[n]);
  }
  for (int c = 0; c < n; c++) {
    int i = start[c], x = extraStart[c];
    for (;;) {
      const bool more = i < start[c + 1];
      const bool extraHere = x < extraStart[c + 1];
      if (!more && !extraHere) break;
      if (extraHere && more && extraRow[x] == row[i]) {
        x++;
      } else if (extraHere && (!more || extraRow[x] < row[i])) {
        mergedRow.push_back(extraRow[x++]);
      } else {
        if (places) places->push_back(mergedRow.size());
        mergedRow.push_back(row[i++]);
      }
    }
    mergedStart[(std::size_t)c + 1] = (int)mergedRow.size();
  }
}

} // namespace

// The symbolic analysis of the matrix's pattern, with the virtual entries that zero pivots have
// needed where it has none; the pivot order is that of the pattern with the entries for the
// order alone as well. Factors made before are released.
template <class T>
void sparsesys<T>::analyze() {
  solver->release();
  sparsestFill = 0;
  retryAfter = retry_interval;
  refining = false;
  factorStart.clear();
  factorRow.clear();
  toFactor.clear();
  scaleRuns.clear();
  if (!virtualEntries.empty()) {
    std::vector<std::pair<int, int>> extra;  // (column, row)
    for (const auto& e : virtualEntries) extra.emplace_back(e.second, e.first);
    std::sort(extra.begin(), extra.end());
    std::vector<int> extraStart((std::size_t)n + 1, 0), extraRow;
    for (const auto& e : extra) {
      extraStart[(std::size_t)e.first + 1]++;
      extraRow.push_back(e.second);
    }
    for (int c = 0; c < n; c++) extraStart[(std::size_t)c + 1] += extraStart[(std::size_t)c];
    mergeColumns(n, colStart.data(), rowIndex.data(), extraStart.data(), extraRow.data(),
                 factorStart, factorRow, &toFactor);
  }
  if (n == 0) return;
  klu_common& common = solver->common;
  if (orderCode.empty()) {
    solver->symbolic = klu_analyze(n, columns(), rows(), &common);
    return;
  }
  std::vector<int> mergedStart, mergedRow;
  {
    std::vector<int> orderStart, orderRow;
    unpackColumns(n, orderCode.data(), orderStart, orderRow);
    mergeColumns(n, columns(), rows(), orderStart.data(), orderRow.data(), mergedStart, mergedRow,
                 nullptr);
  }
  klu_symbolic* ordered = klu_analyze(n, mergedStart.data(), mergedRow.data(), &common);
  mergedStart = std::vector<int>();
  mergedRow = std::vector<int>();
  if (!ordered) return;
  const int btf = common.btf;
  common.btf = 0;  // one block: the ordered pattern's blocks, taken as they are
  solver->symbolic = klu_analyze_given(n, columns(), rows(), ordered->P, ordered->Q, &common);
  common.btf = btf;
  klu_free_symbolic(&ordered, &common);
}

template <class T>
int* sparsesys<T>::columns() {
  return factorStart.empty() ? colStart.data() : factorStart.data();
}

template <class T>
int* sparsesys<T>::rows() {
  return factorStart.empty() ? rowIndex.data() : factorRow.data();
}

// The values a in the pattern that is factorised, with the virtual entries of zero pivots added
// when patched.
template <class T>
T* sparsesys<T>::factorValues(const T* a, bool patched) {
  if (factorStart.empty() && (!patched || patches.empty())) return const_cast<T*>(a);
  work.assign(factorStart.empty() ? value.size() : factorRow.size(), T(0));
  for (std::size_t i = 0; i < value.size(); i++) work[toFactor.empty() ? i : toFactor[i]] = a[i];
  if (patched)
    for (const auto& patch : patches) {
      const int* start = columns();
      const int* row = rows();
      const int* at = std::lower_bound(row + start[patch.second], row + start[patch.second + 1],
                                       patch.first);
      work[(std::size_t)(at - row)] += T(zero_pivot);
    }
  return work.data();
}

// Each row of the values v to be factorised over its largest magnitude (1 for a row of zeros),
// as the library scales them: the factors and the solutions come out the same to the last bit.
// Done here for real systems, in one pass that the library's own scaling (with its checks of
// the pattern) would take three times as long for; the factors of complex ones stay the
// library's.
template <class T>
T* sparsesys<T>::scaleRows(T* v) {
  if (!ownScaling) return v;
  findRowScales(v);
  return divideByScales(v);
}

// The values v over their rows' scales as found for them, in scaled, followed by a 0 (which the
// packed refactorisation takes for the entries that the pattern lacks); with copy, v is copied
// there in the same pass.
template <class T>
T* sparsesys<T>::divideByScales(const T* v, T* copy) {
  const std::size_t count = (std::size_t)columns()[n];
  scaled.resize(count + 1);
  scaled[count] = T(0);
  if constexpr (ownScaling) divideRows(v, rows(), rowScale.data(), scaled.data(), count, copy);
  return scaled.data();
}

// The values to factorise, kept apart from the matrix; for real rows, where the matrix's own
// pattern is factorised, their scales and the values over them too, the copy made in the same
// pass (runRefactor takes them from there).
template <class T>
void sparsesys<T>::takeValues() {
  if (!ownScaling || !factorStart.empty()) {
    factoredValue = value;
    return;
  }
  findRowScales(value.data());
  factoredValue.resize(value.size());
  divideByScales(value.data(), factoredValue.data());
}

// The entries of the factorised pattern by rows: the rows of each count of entries side by side,
// each its row and then its entries' places, in the order of their columns.
template <class T>
void sparsesys<T>::orderRows() {
  const int* start = columns();
  const int* row = rows();
  std::vector<int> count((std::size_t)n, 0), at((std::size_t)n);
  for (int k = 0; k < start[n]; k++) count[(std::size_t)row[k]]++;
  std::vector<int> rowsOf((std::size_t)n);  // by count of entries, then by row
  for (int r = 0; r < n; r++) rowsOf[(std::size_t)r] = r;
  std::stable_sort(rowsOf.begin(), rowsOf.end(), [&](int x, int y) {
    return count[(std::size_t)x] < count[(std::size_t)y];
  });
  scaleRuns.clear();
  // each row and its entries, at their exact size: the list stays as long as the pattern
  scaleIndex.assign((std::size_t)n + (std::size_t)start[n], 0);
  std::size_t placed = 0;
  for (int r : rowsOf) {
    const int length = count[(std::size_t)r];
    if (scaleRuns.empty() || scaleRuns.back().length != length)
      scaleRuns.push_back({length, 0, (int)placed});
    scaleRuns.back().rows++;
    scaleIndex[placed++] = r;
    at[(std::size_t)r] = (int)placed;
    placed += (std::size_t)length;
  }
  scaleRuns.shrink_to_fit();
  for (int c = 0; c < n; c++)
    for (int k = start[c]; k < start[c + 1]; k++)
      scaleIndex[(std::size_t)at[(std::size_t)row[k]]++] = k;
}

namespace {

// The scales of the rows of a run with `length` entries each (L, where L > 0): the largest
// magnitude of each (a row with a NaN keeps the NaN unless a later entry is larger), 1 for a row
// of zeros. A run of known length takes its entries without a loop to leave.
template <int L, class T>
void scaleRun(const int* q, int rows, int length, const T* v, double* rs) {
  if (L > 0) length = L;
  for (int i = 0; i < rows; i++, q += length + 1) {
    double r = 0;
    for (int j = 1; j <= length; j++) {
      const double m = std::fabs(std::real(v[q[j]]));
      r = r > m ? r : m;
    }
    rs[q[0]] = r == 0.0 ? 1.0 : r;
  }
}

} // namespace

// Each row's largest magnitude among the values v to be factorised (1 for a row of zeros).
template <class T>
void sparsesys<T>::findRowScales(const T* v) {
  if (scaleRuns.empty()) orderRows();
  rowScale.resize((std::size_t)n);
  double* rs = rowScale.data();
  for (const rowRun& run : scaleRuns) {
    const int* q = scaleIndex.data() + run.at;
    switch (run.length) {
    case 1: scaleRun<1>(q, run.rows, 1, v, rs); break;
    case 2: scaleRun<2>(q, run.rows, 2, v, rs); break;
    case 3: scaleRun<3>(q, run.rows, 3, v, rs); break;
    case 4: scaleRun<4>(q, run.rows, 4, v, rs); break;
    case 5: scaleRun<5>(q, run.rows, 5, v, rs); break;
    case 6: scaleRun<6>(q, run.rows, 6, v, rs); break;
    default: scaleRun<0>(q, run.rows, run.length, v, rs);
    }
  }
}

// x = A^-1 b or (A^T)^-1 b with the present factors, undoing the row scaling made here; x may
// be b itself. The packed solve needs the plan of the factors, which their first refactorisation
// builds: factors of a fresh choice of pivots that no refactorisation keeps (a Newton run whose
// pivots change at every step) are solved as they are, without a plan built for one use.
template <class T>
void sparsesys<T>::substitute(const T* b, T* x, bool transposed) {
  if constexpr (ownScaling) {
    if (!transposed && packedReady(solver->numeric, solver->plan)) {
      solvePacked(solver->symbolic, solver->numeric, rowScale.data(), b, x, solver->plan);
      return;
    }
  }
  if (x != b) copyValues(x, b, (std::size_t)n);
  if (ownScaling && !transposed)
    for (int i = 0; i < n; i++) x[i] = x[i] / rowScale[(std::size_t)i];
  klu_substitute(solver->symbolic, solver->numeric, n, x, transposed, &solver->common);
  if (ownScaling && transposed)
    for (int i = 0; i < n; i++) x[i] = x[i] / rowScale[(std::size_t)i];
}

template <class T>
void sparsesys<T>::releaseWork() {
  solver->plan.release();
  std::vector<T>().swap(work);
  std::vector<T>().swap(scaled);
  std::vector<T>().swap(residual);
  std::vector<double>().swap(heldScale);
}

template <class T>
double sparsesys<T>::factorEntries() const {
  return solver->numeric ? fill(solver->numeric) : 0.0;
}

template <class T>
std::ptrdiff_t sparsesys<T>::find(int r, int c) const {
  if (c < 0 || c >= n) return -1;
  auto first = rowIndex.begin() + colStart[(std::size_t)c];
  auto last = rowIndex.begin() + colStart[(std::size_t)c + 1];
  auto at = std::lower_bound(first, last, r);
  return at != last && *at == r ? at - rowIndex.begin() : -1;
}

template <class T>
std::pair<int, int> sparsesys<T>::entryAt(std::size_t p) const {
  // the last column that starts at or before p
  auto at = std::upper_bound(colStart.begin(), colStart.end(), (int)p);
  return {rowIndex[p], (int)(at - colStart.begin()) - 1};
}

template <class T>
T sparsesys<T>::get(int r, int c) const {
  std::ptrdiff_t at = find(r, c);
  return at < 0 ? T(0) : value[(std::size_t)at];
}

template <class T>
bool sparsesys<T>::isFinite() const {
  // a complex value is finite where both its parts are
  return allFinite(reinterpret_cast<const double*>(value.data()),
                   value.size() * (sizeof(T) / sizeof(double)));
}

template <class T>
T sparsesys<T>::form(const T* m, const T* u, const T* v) const {
  T sum = T(0);
  for (int c = 0; c < n; c++) {
    T column = T(0);
    for (int i = colStart[(std::size_t)c]; i < colStart[(std::size_t)c + 1]; i++)
      column += u[rowIndex[(std::size_t)i]] * m[i];
    sum += column * v[c];
  }
  return sum;
}

template <class T>
void sparsesys<T>::magnitudeProduct(const double* m, double* out, bool transposed) const {
  for (int i = 0; i < n; i++) out[i] = 0.0;
  for (int c = 0; c < n; c++)
    for (int i = colStart[(std::size_t)c]; i < colStart[(std::size_t)c + 1]; i++) {
      const int r = rowIndex[(std::size_t)i];
      const double a = std::abs(value[(std::size_t)i]);
      if (transposed) out[c] += a * m[r];
      else out[r] += a * m[c];
    }
}

template <class T>
bool sparsesys<T>::sameValues() const {
  return factoredValue.size() == value.size() &&
         (value.empty() ||
          std::memcmp(factoredValue.data(), value.data(), value.size() * sizeof(T)) == 0);
}

// Unchanged values keep their factors (and report their zero pivots again). Changed values are
// factorised with the previous pivot order when the new pivots are all usable and the factors do
// not grow much beyond those of a fresh choice; otherwise the pivots are chosen afresh. Pivots
// of a usable size can still have grown the factors, and the solution would then carry errors
// far above the rounding of a fresh choice, which no Newton iteration gets below: a fresh choice
// replaces them, unless it fills the factors far beyond the sparsest of this pattern (the
// pivots that the values ask for may leave no sparsity), where the grown factors stay and each
// solve with them is refined.
template <class T>
bool sparsesys<T>::factorize() {
  if (n == 0) return true;
  if (!(factorsValid && sameValues())) {
    takeValues();
    refining = false;
    const int reused = solver->numeric ? runRefactor(factoredValue.data()) : refactor_refused;
    if (reused == refactor_grown) {
      holdFactors();
      runFresh(factoredValue.data());
      if (freshUsable() && fill(solver->numeric) > fill_limit * sparsestFill) {
        takeBackFactors();
        refining = true;
        refactored++;
      } else {
        dropHeldFactors();
      }
    } else if (reused == refactor_refused) {
      runFresh(factoredValue.data());
    } else {
      retrySparser(factoredValue.data());
    }
    factorsValid = true;
    // pivots chosen afresh for values that refused the order in use (a reused order's retry of
    // a sparser choice is not: its values passed)
    freshOverfilled = reused != refactor_done && solver->numeric &&
                      fill(solver->numeric) > overfill_limit * sparsestFill;
  }
  pushReports();
  return !singular;
}

template <class T>
int sparsesys<T>::runRefactor(const T* a) {
  if (!patches.empty() || singular || unmended >= 0) return refactor_refused;
  bool packedDone = false;
  double grown = 0;
  const double enough = pivot_drop * freshGrowth;  // the reciprocal growth a reused order keeps
  packedPivots pivots;
  // the first refactorisation of a fresh choice of pivots is KLU's own; the plan of the packed
  // one is built once the pivots have been kept (below)
  if constexpr (ownScaling) {
    if (packedReady(solver->numeric, solver->plan)) {
      // takeValues scaled the values where the matrix's own pattern is factorised
      if (!factorStart.empty()) scaleRows(factorValues(a, false));
      grown = refactorPacked(scaled.data(), solver->symbolic, solver->numeric, solver->plan,
                             enough, pivots);
      packedDone = true;
    }
  }
  if (!packedDone && !klu_refactorize(columns(), rows(), scaleRows(factorValues(a, false)),
                                      solver->symbolic, solver->numeric, &solver->common))
    return refactor_refused;
  double range;
  if (packedDone) {
    // firstZeroPivot and klu_pivots, from what the refactorisation saw of its pivots
    if (pivots.firstBad >= 0 && pivots.badIsZero) return refactor_refused;
    range = pivots.firstBad >= 0 ? 0.0
                                 : pivotRange(pivots.smallest, pivots.largest, solver->symbolic,
                                              solver->numeric, &solver->common);
  } else {
    if (firstZeroPivot(0) >= 0) return refactor_refused;
    range = klu_pivots(solver->symbolic, solver->numeric, &solver->common, (T*)nullptr);
  }
  if (!(range >= pivot_drop * freshRange)) return refactor_refused;
  if (!packedDone) grown = growth(a, false);
  if (!(grown >= enough)) return refactor_grown;
  refactored++;
  if constexpr (ownScaling)
    if (!packedDone)
      packedUsable(columns(), rows(), solver->symbolic, solver->numeric, solver->plan);
  return refactor_done;
}



// Pivots chosen where the values of the moment made the sparse ones unusable (the conductances
// of an operating point, before the capacitances of the time steps join the diagonal) can fill
// the factors far beyond what later values need; the pivot order is kept as long as it stays
// usable. Such factors try a fresh choice of pivots now and then, for the same values: the
// sparser factors stay, the others are dropped with what their choice set.
template <class T>
void sparsesys<T>::retrySparser(const T* a) {
  if (++sinceFresh < retryAfter || !(fill(solver->numeric) > retry_fill * sparsestFill)) return;
  const double keptFill = fill(solver->numeric);
  const double keptRange = freshRange, keptGrowth = freshGrowth;
  holdFactors();
  fresh++;
  choosePivots(a);
  if (freshUsable() && fill(solver->numeric) < keptFill) {
    dropHeldFactors();
    retryAfter = retry_interval;
    return;
  }
  takeBackFactors();
  forgetFreshChoice(keptRange, keptGrowth);
  retryAfter *= 2;
}

// What a fresh choice of pivots that is not kept leaves behind: the figures of the choice kept,
// and none of the fresh one's failures.
template <class T>
void sparsesys<T>::forgetFreshChoice(double range, double growth) {
  freshRange = range;
  freshGrowth = growth;
  patches.clear();
  unmended = -1;
  singular = false;
  singularRow = -1;
}

// The present factors and their row scaling, set aside while a fresh choice of pivots is tried;
// taken back, they replace the fresh ones.
template <class T>
void sparsesys<T>::holdFactors() {
  solver->held = solver->numeric;
  solver->numeric = nullptr;
  solver->plan.reset();
  heldScale = rowScale;
}
template <class T>
void sparsesys<T>::takeBackFactors() {
  solver->releaseNumeric();
  solver->numeric = solver->held;
  solver->held = nullptr;
  rowScale.swap(heldScale);
}
template <class T>
void sparsesys<T>::dropHeldFactors() {
  if (solver->held) klu_release(&solver->held, &solver->common, (T*)nullptr);
  solver->held = nullptr;
}

// A fresh choice of pivots that needed no virtual entry and left factors to solve with.
template <class T>
bool sparsesys<T>::freshUsable() const {
  return patches.empty() && !singular && unmended < 0 && solver->numeric;
}

// Right after the factorisation of a: where the rows are scaled here, the library reads the
// scaled values it factorised.
template <class T>
double sparsesys<T>::growth(const T* a, bool patched) {
  T* values = ownScaling ? scaled.data() : factorValues(a, patched);
  return klu_growth(columns(), rows(), values, solver->symbolic, solver->numeric,
                    &solver->common);
}

// The library's threshold takes the diagonal (the sparse pivot) down to a thousandth of its
// column's largest entry. Down a ring of gain stages each such pivot multiplies what the
// elimination carries to the row that closes the ring by the stage's gain: the factors grew by
// 1e160 for a ring of 101 inverters, whose Newton steps were then rounding noise of 1e26 V and
// no aid converged. Factors that grew are chosen again by the largest entry of each column,
// which bounds the growth; the choice whose factors grew less stays.
template <class T>
bool sparsesys<T>::runFresh(const T* a) {
  fresh++;
  const bool done = choosePivots(a);
  if (!done || !freshUsable() || !(freshGrowth < grown_fresh)) return done;
  const double keptRange = freshRange, keptGrowth = freshGrowth, keptSparsest = sparsestFill;
  // set aside here, not by holdFactors: factorize may hold the refactored factors there already
  klu_numeric* kept = solver->numeric;
  std::vector<double> keptScale = rowScale;
  solver->numeric = nullptr;
  solver->plan.reset();
  const double threshold = solver->common.tol;
  solver->common.tol = 1.0;
  choosePivots(a);
  solver->common.tol = threshold;
  if (freshUsable() && freshGrowth > keptGrowth) {
    klu_release(&kept, &solver->common, (T*)nullptr);
    return true;
  }
  solver->releaseNumeric();
  solver->numeric = kept;
  rowScale.swap(keptScale);
  forgetFreshChoice(keptRange, keptGrowth);
  sparsestFill = keptSparsest;
  return true;
}

// A node without any equation in this matrix (its row and column all zero: one that only
// capacitors touch, in DC) has a zero pivot wherever the factorisation meets it: all of them take
// their virtual entries on their diagonals at once, in the order the factorisation pivots them.
// Then each pass gives the first zero pivot its virtual entry and factorises again. A pivot that
// stays zero with its entry makes the system singular; so does running out of passes, which
// cannot happen before every row has had its entry.
template <class T>
bool sparsesys<T>::choosePivots(const T* a) {
  patches.clear();
  unmended = -1;
  singular = false;
  singularRow = -1;
  solver->releaseNumeric();
  sinceFresh = 0;
  patchEmptyNodes(a);
  for (int pass = 0;; pass++) {
    if (solver->symbolic)
      solver->numeric = klu_factorize(columns(), rows(), scaleRows(factorValues(a, true)),
                                      solver->symbolic, &solver->common);
    if (!solver->numeric) {  // out of memory: nothing to solve with
      singular = true;
      return false;
    }
    if (pass == 0) orderPatches();
    int k = firstZeroPivot(0);
    if (k < 0) break;
    // A zero pivot in a row that no entry may mend is reported as it is, and ends the mending:
    // the system has no solution.
    if (solver->numeric->Pnum[k] >= mendable) {
      unmended = solver->numeric->Pnum[k];
      break;
    }
    if (pass > 2 * n || patchZeroPivot(k) == patch_failed) return failSingular(k);
    solver->releaseNumeric();
  }
  freshRange = klu_pivots(solver->symbolic, solver->numeric, &solver->common, (T*)nullptr);
  freshGrowth = growth(a, true);
  if (!(sparsestFill > 0) || fill(solver->numeric) < sparsestFill)
    sparsestFill = fill(solver->numeric);
  return true;
}

// A node whose row has no entry has no equation (nothing draws current from it: a gate's input
// that only reads its voltage), and one whose column has none a voltage that no equation reads:
// either takes its virtual entry on the diagonal, which holds it at ground. Met as zero pivots
// one by one instead, each would take its entry where the elimination stopped, off the diagonal
// and outside the pattern, with the pattern analysed and the matrix factorised again for every
// one of them at every factorisation.
template <class T>
void sparsesys<T>::patchEmptyNodes(const T* a) {
  std::vector<char> inRow((std::size_t)n, 0), inColumn((std::size_t)n, 0);
  for (int c = 0; c < n; c++)
    for (int i = colStart[(std::size_t)c]; i < colStart[(std::size_t)c + 1]; i++)
      if (a[i] != T(0)) inColumn[(std::size_t)c] = inRow[(std::size_t)rowIndex[(std::size_t)i]] = 1;
  for (int i = 0; i < n; i++)
    if (!inRow[(std::size_t)i] || !inColumn[(std::size_t)i]) patches.emplace_back(i, i);
}

// The virtual entries given before the factorisation, in the order of their pivots in it.
template <class T>
void sparsesys<T>::orderPatches() {
  if (patches.empty()) return;
  std::vector<int> position((std::size_t)n, 0);
  for (int k = 0; k < n; k++) position[(std::size_t)solver->symbolic->Q[k]] = k;
  std::stable_sort(patches.begin(), patches.end(), [&](const auto& x, const auto& y) {
    return position[(std::size_t)x.second] < position[(std::size_t)y.second];
  });
}

template <class T>
bool sparsesys<T>::failSingular(int k) {
  singular = true;
  singularRow = solver->numeric ? solver->numeric->Pnum[k] : -1;
  patches.clear();
  return false;
}

// The first zero pivot from `from` on, or -1. A pivot that is not a number ends the search: the
// factors after it are not to be trusted, and a matrix with values that are not numbers has no
// zero pivot to mend.
template <class T>
int sparsesys<T>::firstZeroPivot(int from) const {
  // the pivots as elements: KLU keeps complex ones as interleaved pairs of doubles
  const T* pivot = static_cast<const T*>(solver->numeric->Udiag);
  for (int k = from; k < n; k++) {
    if (std::isnan(std::real(pivot[k])) || std::isnan(std::imag(pivot[k]))) return -1;
    if (pivot[k] == T(0)) return k;
  }
  return -1;
}

// Pivot k of column q found nothing but zeros in the rows not yet pivoted, and stopped at row p.
// A value at (p, q) gives the pivot that value without touching the factors before it, as a
// pivot replaced in place would. Where the pattern has no entry (p, q) (the pivot's value came
// from fill-in), the entry is added to the pattern that is factorised, which is analysed again.
template <class T>
int sparsesys<T>::patchZeroPivot(int k) {
  const int q = solver->symbolic->Q[k];
  const int p = solver->numeric->Pnum[k];
  for (const auto& patch : patches)
    if (patch.first == p && patch.second == q) return patch_failed;
  const int* start = columns();
  const int* row = rows();
  int done = patch_in_place;
  if (!std::binary_search(row + start[q], row + start[q + 1], p)) {
    virtualEntries.emplace_back(p, q);
    analyze();
    if (!solver->symbolic) return patch_failed;
    done = patch_reordered;
  }
  patches.emplace_back(p, q);
  return done;
}

template <class T>
void sparsesys<T>::pushReports() const {
  if (singular) {
    exception* e = new exception(4);
    e->setText("singular matrix in sparse LU decomposition");
    e->setData(singularRow);
    estack.push(e);
    return;
  }
  auto report = [](int row) {
    exception* e = new exception(5);
    e->setText("no pivot != 0 found during sparse LU decomposition");
    e->setData(row);
    estack.push(e);
  };
  for (const auto& patch : patches) report(patch.first);
  if (unmended >= 0) report(unmended);
}

template <class T>
void sparsesys<T>::solve(const T* b, T* x, bool transposed) {
  if (n == 0) return;
  if (!solver->numeric) {
    if (x != b) copyValues(x, b, (std::size_t)n);
    return;
  }
  substitute(b, x, transposed);
  if (refining) refine(b, x, transposed);
  // The signs of the factors can make a zero component -0, which would be printed as "-0".
  for (int i = 0; i < n; i++) x[i] += T(0.0);
}

// One step of refinement with the same factors: the residual of the equations that were
// factorised, solved for the correction.
template <class T>
void sparsesys<T>::refine(const T* b, T* x, bool transposed) {
  const T* a = factorValues(factoredValue.data(), true);
  const int* start = columns();
  const int* row = rows();
  residual.assign(b, b + n);
  for (int c = 0; c < n; c++)
    for (int k = start[c]; k < start[c + 1]; k++) {
      const int r = row[k];
      if (transposed) residual[(std::size_t)c] -= a[k] * x[r];
      else residual[(std::size_t)r] -= a[k] * x[c];
    }
  substitute(residual.data(), residual.data(), transposed);
  for (int i = 0; i < n; i++) x[i] += residual[(std::size_t)i];
}

template class sparsesys<double>;
template class sparsesys<std::complex<double>>;

} // namespace tevo
