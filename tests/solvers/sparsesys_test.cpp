// The sparse system's own bookkeeping, apart from the nodal solver: a pattern replaced by another
// of the same size and column counts is analysed again, a reused pivot order is given up when a
// pivot falls far below its size at the last fresh choice, and zero components of a solution are
// handed out as +0, and rows of very different sizes solve in both directions; its factors and
// solutions are those of the library with its own row scaling, to the last bit; a fresh choice of
// pivots that fills far beyond the sparsest is told apart.
#include <gtest/gtest.h>
#include <klu.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <utility>
#include <vector>

#include "data/exceptionstack.h"
#include "solvers/sparsesys.h"

namespace {

using complex = std::complex<double>;
using tevo::sparsesys;

// Row r, column c and the value there.
struct entry {
  int r, c;
  double v;
};

void setValues(sparsesys<double>& s, const std::vector<entry>& values) {
  for (const entry& e : values) {
    std::ptrdiff_t at = s.find(e.r, e.c);
    ASSERT_GE(at, 0) << e.r << "," << e.c;
    s.values()[at] = e.v;
  }
}

// Both patterns have one entry off the diagonal in the last column, in row 0 and then in row 1:
// the same size and the same column offsets, only the row differs. Factors built on the first
// pattern's analysis would lose the coupling of row 1 to x2 and give x1 = 5 / 2.
TEST(SparseSystem, PatternWithTheSameShapeButOtherRowsIsAnalysedAgain) {
  sparsesys<double> s;
  s.setPattern(3, {{0, 2}});
  setValues(s, {{0, 0, 4}, {1, 1, 2}, {2, 2, 2}, {0, 2, 1}});
  ASSERT_TRUE(s.factorize());

  s.setPattern(3, {{1, 2}});
  EXPECT_EQ(4u, s.entries());
  EXPECT_EQ(-1, s.find(0, 2));
  setValues(s, {{0, 0, 4}, {1, 1, 2}, {2, 2, 2}, {1, 2, 1}});
  ASSERT_TRUE(s.factorize());
  EXPECT_EQ(nullptr, tevo::estack.top());
  // A (1, 1, 3) = (4, 2 + 3, 6), and A^T (1, 1, 3) = (4, 2, 1 + 6).
  const std::vector<double> want = {1, 1, 3};
  const std::vector<double> b[2] = {{4, 5, 6}, {4, 2, 7}};
  for (bool transposed : {false, true}) {
    std::vector<double> x(3);
    s.solve(b[transposed].data(), x.data(), transposed);
    for (int i = 0; i < 3; i++)
      EXPECT_NEAR(want[i], x[i], 1e-15) << (transposed ? "transposed, " : "") << "x" << i;
  }
}

// Lower triangular, so that the pivots are the diagonal entries whatever order is chosen: the
// smallest over the largest is 2 / 4 after the fresh factorisation. The last pivot falls to 2^-7
// of its value (the ratio stays above a thousandth of what it was): the order is kept. It falls
// to 2^-30, about 1e-9: new pivots are chosen. Powers of two keep the right-hand sides exact.
TEST(SparseSystem, PivotFarBelowItsFreshSizeChoosesNewPivots) {
  struct row {
    const char* what;
    double last;  // the new value of the last diagonal entry, 4 before
    long fresh, refactored;
  } rows[] = {
      {"a pivot 2^-7 of its fresh size", 4 * std::ldexp(1.0, -7), 1, 1},
      {"a pivot 2^-30 of its fresh size", 4 * std::ldexp(1.0, -30), 2, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    sparsesys<double> s;
    s.setPattern(3, {{1, 0}, {2, 1}});
    setValues(s, {{0, 0, 2}, {1, 0, 1}, {1, 1, 3}, {2, 1, 1}, {2, 2, 4}});
    ASSERT_TRUE(s.factorize());
    ASSERT_EQ(1, s.freshFactorizations());
    ASSERT_EQ(0, s.refactorizations());

    s.values()[s.diagonal(2)] = r.last;
    ASSERT_TRUE(s.factorize());
    EXPECT_EQ(nullptr, tevo::estack.top());
    EXPECT_EQ(r.fresh, s.freshFactorizations());
    EXPECT_EQ(r.refactored, s.refactorizations());
    // (2, 1 + 3, 1 + last) solves to (1, 1, 1) either way.
    std::vector<double> b = {2, 4, 1 + r.last}, x(3);
    s.solve(b.data(), x.data(), false);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(1.0, x[i], 1e-15) << "x" << i;
  }
}

// The pivots of a reused order are summed up four at a time while none of them is 0: one that
// falls far below its fresh size, or to 0, is seen wherever it stands among them, and new
// pivots are chosen (the zero one taking its virtual entry and its report). Upper bidiagonal,
// so that the pivots are the diagonal entries; the last row holds its diagonal alone, which its
// scale then takes to 1 whatever its size: it can only fall to 0.
TEST(SparseSystem, ReusedPivotThatFallsIsSeenWhereverItStands) {
  const int n = 11;  // two groups of four and three after them
  std::vector<std::pair<int, int>> pattern;
  for (int i = 0; i + 1 < n; i++) pattern.emplace_back(i, i + 1);
  for (double fallen : {0x1p-40, 0.0})
    for (int j = 0; j < (fallen == 0 ? n : n - 1); j++) {
      SCOPED_TRACE(testing::Message() << "pivot of row " << j << " falls to " << fallen);
      sparsesys<double> s;
      s.setPattern(n, pattern);
      for (int i = 0; i < n; i++) {
        s.values()[s.diagonal(i)] = 2;
        if (i + 1 < n) s.values()[s.find(i, i + 1)] = 1;
      }
      ASSERT_TRUE(s.factorize());
      s.values()[s.diagonal(j)] = fallen;
      EXPECT_TRUE(s.factorize());
      EXPECT_EQ(2, s.freshFactorizations());
      EXPECT_EQ(0, s.refactorizations());
      if (fallen == 0) {
        tevo::exception* e = tevo::estack.top();
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(5, e->getCode());
        EXPECT_EQ(j, e->getData());
        tevo::estack.pop();
      }
      EXPECT_EQ(nullptr, tevo::estack.top());
    }
}

// A negative pivot under a zero right-hand side divides 0 by a negative number: -0 unless the
// solve clears the sign. A printed "-0" would differ from the dense path's "0".
TEST(SparseSystem, ZeroComponentsOfASolutionArePositiveZero) {
  sparsesys<double> real;
  real.setPattern(2, {});
  real.values()[real.diagonal(0)] = -2;
  real.values()[real.diagonal(1)] = 1;
  ASSERT_TRUE(real.factorize());
  for (bool transposed : {false, true}) {
    const double b[2] = {0.0, 1.0};
    double x[2] = {1, 1};
    real.solve(b, x, transposed);
    EXPECT_EQ(0.0, x[0]);
    EXPECT_FALSE(std::signbit(x[0])) << (transposed ? "transposed" : "plain");
    EXPECT_EQ(1.0, x[1]);
  }

  sparsesys<complex> cplx;
  cplx.setPattern(2, {});
  cplx.values()[cplx.diagonal(0)] = complex(-2, 0);
  cplx.values()[cplx.diagonal(1)] = complex(0, -1);
  ASSERT_TRUE(cplx.factorize());
  for (bool transposed : {false, true}) {
    const complex b[2] = {0.0, 0.0};
    complex x[2] = {1, 1};
    cplx.solve(b, x, transposed);
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(complex(0, 0), x[i]) << i;
      EXPECT_FALSE(std::signbit(x[i].real())) << "real part of x" << i;
      EXPECT_FALSE(std::signbit(x[i].imag())) << "imaginary part of x" << i;
    }
  }
}

// Rows scaled by 2^40, 1 and 2^-40, with a pivot order that has to leave the diagonal: a solve
// that forgot to undo the scaling of the rows would miss by those factors, in the plain and in
// the transposed direction, after the fresh factorisation and after one with the same pivots.
// The plain right-hand sides are exact; the transposed ones lose only their small terms.
TEST(SparseSystem, RowsOfVeryDifferentSizesSolveInBothDirections) {
  const double big = std::ldexp(1.0, 40), small = std::ldexp(1.0, -40);
  sparsesys<double> s;
  s.setPattern(3, {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 0}});
  // A = [big 2big 0; 4 1 2; small 2small 4small] times the factor f of the last row's diagonal.
  for (double f : {1.0, 2.0}) {
    SCOPED_TRACE(f);
    setValues(s, {{0, 0, big}, {0, 1, 2 * big}, {1, 0, 4}, {1, 1, 1}, {1, 2, 2},
                  {2, 0, small}, {2, 1, 2 * small}, {2, 2, 4 * f * small}});
    ASSERT_TRUE(s.factorize());
    // x = (1, 2, 3): A x = (5 big, 12, (5 + 12 f) small); A^T x = (big + 8 + 3 small,
    // 2 big + 2 + 6 small, 4 + 12 f small).
    const std::vector<double> want = {1, 2, 3};
    const std::vector<double> b[2] = {{5 * big, 12, (5 + 12 * f) * small},
                                      {big + 8 + 3 * small, 2 * big + 2 + 6 * small,
                                       4 + 12 * f * small}};
    for (bool transposed : {false, true}) {
      std::vector<double> x(3);
      s.solve(b[transposed].data(), x.data(), transposed);
      for (int i = 0; i < 3; i++)
        EXPECT_NEAR(want[i], x[i], 1e-9) << (transposed ? "transposed, " : "") << "x" << i;
    }
  }
  EXPECT_EQ(1, s.freshFactorizations());
  EXPECT_EQ(1, s.refactorizations());
}

// Random matrices whose block triangular form has blocks of one and of several columns (a
// permuted block upper triangular matrix with dense-ish blocks), a single irreducible one, and
// one so large that its factors fill in to a dense matrix (whose refactorisation the sparse
// system leaves to the library); the sparse system against the library with its own row
// scaling by the largest entry, given
// the same values: after the fresh factorisation and after each of a series of refactorisations
// with the same pivots, every solution in both directions agrees to the last bit.
TEST(SparseSystem, FactorsAndSolutionsAreTheLibrarysToTheBit) {
  struct shape {
    const char* what;
    int n, block;  // order, and the size of the diagonal blocks (1: singletons between them)
  } shapes[] = {{"blocks of 1 to 5 columns", 40, 5},
                {"one irreducible block", 30, 30},
                {"one block that fills in densely", 100, 100}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0), factor(0.9, 1.1);
  for (const shape& sh : shapes) {
    SCOPED_TRACE(sh.what);
    const int n = sh.n;
    std::vector<int> perm(n);
    for (int i = 0; i < n; i++) perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), random);
    // block k holds the rows and columns with k * block <= i < (k + 1) * block, every other
    // block of size 1; entries above the blocks couple them one way
    auto blockOf = [&](int i) {
      return (i / sh.block) % 2 == 0 || sh.block == n ? i / sh.block : -1 - i;
    };
    std::vector<std::pair<int, int>> entries;  // (row, column) before the permutation
    for (int r = 0; r < n; r++)
      for (int c = 0; c < n; c++) {
        const bool inBlock = blockOf(r) == blockOf(c);
        const double chance = inBlock ? 0.5 : r < c ? 0.08 : 0.0;
        if (r == c || std::uniform_real_distribution<double>(0, 1)(random) < chance)
          entries.emplace_back(r, c);
      }
    std::vector<std::pair<int, int>> pattern;
    for (const auto& e : entries) pattern.emplace_back(perm[e.first], perm[e.second]);
    sparsesys<double> s;
    s.setPattern(n, pattern);
    std::vector<double> a(s.entries());
    for (const auto& e : entries)
      a[s.find(perm[e.first], perm[e.second])] = (e.first == e.second ? 4.0 : 1.0) *
                                                  value(random) *
                                                  std::ldexp(1.0, (e.first % 7) * 9 - 27);
    // the library's own compressed columns are the sparse system's pattern
    std::vector<int> start(n + 1, 0), row;
    for (int c = 0; c < n; c++) {
      for (int r = 0; r < n; r++)
        if (s.find(r, c) >= 0) row.push_back(r);
      start[c + 1] = (int)row.size();
    }
    klu_common common;
    klu_defaults(&common);
    ASSERT_EQ(2, common.scale);
    klu_symbolic* symbolic = klu_analyze(n, start.data(), row.data(), &common);
    ASSERT_NE(nullptr, symbolic);
    if (sh.block < n) {
      EXPECT_GT(symbolic->nblocks, n / sh.block) << "the form has no blocks";
    }
    klu_numeric* numeric = nullptr;
    for (int round = 0; round < 12; round++) {
      SCOPED_TRACE(round);
      if (round > 0)
        for (double& v : a) v *= factor(random);
      std::copy(a.begin(), a.end(), s.values());
      ASSERT_TRUE(s.factorize());
      if (round == 0) {
        numeric = klu_factor(start.data(), row.data(), a.data(), symbolic, &common);
      } else {
        ASSERT_TRUE(klu_refactor(start.data(), row.data(), a.data(), symbolic, numeric, &common));
      }
      ASSERT_NE(nullptr, numeric);
      EXPECT_EQ(1, s.freshFactorizations());
      EXPECT_EQ(round, s.refactorizations());
      for (bool transposed : {false, true}) {
        std::vector<double> b(n), x(n);
        for (double& v : b) v = value(random);
        s.solve(b.data(), x.data(), transposed);
        if (transposed) klu_tsolve(symbolic, numeric, n, 1, b.data(), &common);
        else klu_solve(symbolic, numeric, n, 1, b.data(), &common);
        for (int i = 0; i < n; i++)
          ASSERT_EQ(b[i], x[i]) << (transposed ? "transposed, " : "") << "x" << i;
      }
    }
    klu_free_numeric(&numeric, &common);
    klu_free_symbolic(&symbolic, &common);
  }
}

// Entries for the pivot order alone are not in the matrix: random block triangular matrices
// with part of their entries left out that way solve as the same matrices holding those entries
// as zeros, in both directions and over refactorisations with other values; also with their
// rows and columns spread far apart among rows of a diagonal alone.
TEST(SparseSystem, EntriesForThePivotOrderAloneSolveAsHeldZerosWould) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-1.0, 1.0), chance(0.0, 1.0);
  struct shape {
    int block, spread;
  };
  for (const shape& sh : {shape{4, 1}, shape{24, 1}, shape{4, 1500}}) {
    const int block = sh.block, spread = sh.spread;
    SCOPED_TRACE("blocks of " + std::to_string(block) + ", spread " + std::to_string(spread));
    const int n = 24 * spread;
    std::vector<std::pair<int, int>> own, orderOnly, all;
    for (int r = 0; r < n; r += spread)
      for (int c = 0; c < n; c += spread) {
        const bool inBlock = r / spread / block == c / spread / block;
        if (r != c && chance(random) >= (inBlock ? 0.5 : r < c ? 0.1 : 0.0)) continue;
        all.emplace_back(r, c);
        (r != c && chance(random) < 0.4 ? orderOnly : own).emplace_back(r, c);
      }
    for (int r = 0; r < n; r++)
      if (r % spread) own.emplace_back(r, r), all.emplace_back(r, r);
    sparsesys<double> held, left;
    held.setPattern(n, all);
    left.setPattern(n, own, orderOnly);
    ASSERT_EQ(held.entries() - orderOnly.size(), left.entries());
    for (const auto& e : orderOnly) EXPECT_EQ(-1, left.find(e.first, e.second));
    for (int round = 0; round < 4; round++) {
      SCOPED_TRACE(round);
      std::fill(held.values(), held.values() + held.entries(), 0.0);
      std::fill(left.values(), left.values() + left.entries(), 0.0);
      for (const auto& e : own) {
        const double v = (e.first == e.second ? 4.0 : 1.0) * value(random);
        held.values()[held.find(e.first, e.second)] = v;
        left.values()[left.find(e.first, e.second)] = v;
      }
      ASSERT_TRUE(held.factorize());
      ASSERT_TRUE(left.factorize());
      EXPECT_EQ(nullptr, tevo::estack.top());
      if (round == 0) {
        // the pivot order is the one of the pattern with every entry: the factors hold as many
        // entries as the library's of the matrix's own pattern factorised in that order
        auto columns = [n](const std::vector<std::pair<int, int>>& list, std::vector<int>& start,
                           std::vector<int>& row) {
          std::vector<std::pair<int, int>> byColumn;
          for (const auto& e : list) byColumn.emplace_back(e.second, e.first);
          std::sort(byColumn.begin(), byColumn.end());
          byColumn.erase(std::unique(byColumn.begin(), byColumn.end()), byColumn.end());
          start.assign(n + 1, 0);
          row.clear();
          for (const auto& e : byColumn) {
            start[e.first + 1]++;
            row.push_back(e.second);
          }
          for (int c = 0; c < n; c++) start[c + 1] += start[c];
        };
        std::vector<int> allStart, allRow, ownStart, ownRow;
        columns(all, allStart, allRow);
        columns(own, ownStart, ownRow);
        std::vector<double> a(ownRow.size());
        for (int c = 0; c < n; c++)
          for (int k = ownStart[c]; k < ownStart[c + 1]; k++)
            a[k] = left.values()[left.find(ownRow[k], c)];
        klu_common common;
        klu_defaults(&common);
        klu_symbolic* ordered = klu_analyze(n, allStart.data(), allRow.data(), &common);
        ASSERT_NE(nullptr, ordered);
        common.btf = 0;
        klu_symbolic* symbolic =
            klu_analyze_given(n, ownStart.data(), ownRow.data(), ordered->P, ordered->Q, &common);
        klu_numeric* numeric =
            klu_factor(ownStart.data(), ownRow.data(), a.data(), symbolic, &common);
        ASSERT_NE(nullptr, numeric);
        EXPECT_EQ(left.factorEntries(), (double)numeric->lnz + (double)numeric->unz);
        klu_free_numeric(&numeric, &common);
        klu_free_symbolic(&symbolic, &common);
        klu_free_symbolic(&ordered, &common);
      }
      for (bool transposed : {false, true}) {
        std::vector<double> b(n), x(n), y(n);
        for (double& v : b) v = value(random);
        held.solve(b.data(), x.data(), transposed);
        left.solve(b.data(), y.data(), transposed);
        double size = 0;
        for (double v : x) size = std::max(size, std::fabs(v));
        for (int i = 0; i < n; i++)
          EXPECT_NEAR(x[i], y[i], 1e-12 * size) << (transposed ? "transposed, " : "") << "x" << i;
      }
    }
  }
}

// A ring of 200 nodes, each also tied to a hub (the supply of a ring of inverters), factorised
// first with a strong diagonal: the hub last, the factors about six entries a node. Where the
// ring's diagonal falls far below the hub's entries (values of an iterate far off), the fresh
// choice of pivots takes the hub's row early and fills the factors to half the square:
// overfilled. A choice as sparse as the first is not, nor are the dense factors reused.
TEST(SparseSystem, FreshPivotsThatFillFarBeyondTheSparsestAreOverfilled) {
  const int m = 200, n = m + 1;
  std::vector<std::pair<int, int>> off;
  for (int i = 0; i < m; i++) {
    off.push_back({(i + 1) % m, i});
    off.push_back({m, i});
    off.push_back({i, m});
  }
  sparsesys<double> s;
  s.setPattern(n, off);
  std::vector<entry> v;
  for (int i = 0; i < m; i++) {
    v.push_back({i, i, 10});
    v.push_back({(i + 1) % m, i, -1});
    v.push_back({m, i, 30});
    v.push_back({i, m, 30});
  }
  v.push_back({m, m, 100});
  setValues(s, v);
  ASSERT_TRUE(s.factorize());
  const double sparsest = s.factorEntries();
  EXPECT_LT(sparsest, 7 * n);
  EXPECT_FALSE(s.overfilled());

  auto diagonal = [&](double d) {
    for (int i = 0; i < m; i++) s.values()[s.diagonal(i)] = d;
    ASSERT_TRUE(s.factorize());
  };
  diagonal(1e-4);
  EXPECT_EQ(2, s.freshFactorizations());
  EXPECT_GT(s.factorEntries(), 16 * sparsest);
  EXPECT_TRUE(s.overfilled());
  // a diagonal a little larger: the dense order serves, reused
  diagonal(2e-4);
  EXPECT_EQ(2, s.freshFactorizations());
  EXPECT_FALSE(s.overfilled());
  EXPECT_EQ(nullptr, tevo::estack.top());
}

} // namespace
