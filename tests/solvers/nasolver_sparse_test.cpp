// The sparse path of the nodal systems: the sparse system on its own (pattern, solves, reuse of
// the factors and of the pivot order, zero pivots), and netlists solved once on the dense and
// once on the sparse path: the same results in the DC, AC (with noise) and transient analyses,
// the same messages for singular systems, and a pattern that follows a net changed by a sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "analyses/dcsolver.h"
#include "circuit/net.h"
#include "data/dataset.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/vector.h"
#include "netlist_run.h"
#include "solver_path.h"
#include "solvers/nasolver.h"
#include "solvers/sparsesys.h"

namespace {

using complex = std::complex<double>;
using tevo::sparsesys;

// The code-5 and code-4 reports on the stack, top first, as (code, row); the stack is emptied.
std::vector<std::pair<int, int>> takeReports() {
  std::vector<std::pair<int, int>> out;
  while (tevo::exception* e = tevo::estack.top()) {
    out.emplace_back(e->getCode(), e->getData());
    tevo::estack.pop();
  }
  return out;
}

// A dense matrix (rows) into a sparse system whose pattern is its non-zero entries plus extra.
template <class T>
void load(sparsesys<T>& s, const std::vector<std::vector<T>>& a,
          std::vector<std::pair<int, int>> extra = {}) {
  const int n = (int)a.size();
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++)
      if (a[r][c] != T(0)) extra.emplace_back(r, c);
  s.setPattern(n, extra);
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++)
      if (a[r][c] != T(0)) s.values()[s.find(r, c)] = a[r][c];
}

template <class T>
std::vector<T> product(const std::vector<std::vector<T>>& a, const std::vector<T>& x, bool t) {
  std::vector<T> b(x.size(), T(0));
  for (std::size_t r = 0; r < x.size(); r++)
    for (std::size_t c = 0; c < x.size(); c++) b[r] += (t ? a[c][r] : a[r][c]) * x[c];
  return b;
}

// Solves a x = b and a^T x = b for a right-hand side made from a known x, real and complex.
template <class T>
void expectSolves(const std::vector<std::vector<T>>& a, const std::vector<T>& want) {
  sparsesys<T> s;
  load(s, a);
  ASSERT_TRUE(s.factorize());
  EXPECT_EQ(nullptr, tevo::estack.top());
  for (bool t : {false, true}) {
    std::vector<T> b = product(a, want, t), x(want.size());
    s.solve(b.data(), x.data(), t);
    for (std::size_t i = 0; i < want.size(); i++)
      EXPECT_NEAR(0.0, std::abs(x[i] - want[i]), 1e-13 * std::abs(want[i]) + 1e-15)
          << (t ? "transposed, " : "") << "x" << i;
  }
}

TEST(SparseSystem, PatternAndEntries) {
  sparsesys<double> s;
  s.setPattern(3, {{2, 0}, {0, 1}, {2, 0}, {1, 2}});
  EXPECT_EQ(3, s.order());
  EXPECT_EQ(6u, s.entries()) << "three off the diagonal, repeats counted once, the diagonal";
  EXPECT_EQ(-1, s.find(0, 2));
  EXPECT_EQ(-1, s.find(0, 3));
  EXPECT_EQ((std::ptrdiff_t)s.diagonal(1), s.find(1, 1));
  s.values()[s.find(2, 0)] = 4;
  EXPECT_EQ(4, s.get(2, 0));
  EXPECT_EQ(0, s.get(0, 2)) << "outside the pattern";
  EXPECT_TRUE(s.isFinite());
  s.values()[s.find(0, 1)] = NAN;
  EXPECT_FALSE(s.isFinite());
}

// Every entry of a tridiagonal pattern (19 of them, of the real and the imaginary parts) in turn
// holds a value that is not finite; finite extremes anywhere leave the matrix finite.
template <class T>
void expectFiniteness(T bad, T extreme) {
  sparsesys<T> s;
  std::vector<std::pair<int, int>> places;
  for (int i = 0; i < 7; i++)
    for (int j = std::max(0, i - 1); j <= std::min(6, i + 1); j++) places.push_back({i, j});
  s.setPattern(7, places);
  ASSERT_EQ(19u, s.entries());
  for (std::size_t k = 0; k < s.entries(); k++) {
    for (std::size_t m = 0; m < s.entries(); m++) s.values()[m] = extreme;
    EXPECT_TRUE(s.isFinite());
    s.values()[k] = bad;
    EXPECT_FALSE(s.isFinite()) << "entry " << k;
  }
}

TEST(SparseSystem, AnyEntryThatIsNotFiniteIsFound) {
  for (double bad : {INFINITY, -INFINITY, NAN, -NAN}) {
    expectFiniteness<double>(bad, -DBL_MAX);
    expectFiniteness<double>(bad, 4.9e-324);
    expectFiniteness<complex>({1.0, bad}, {DBL_MAX, -0.0});
    expectFiniteness<complex>({bad, 1.0}, {-0.0, -DBL_MAX});
  }
}

TEST(SparseSystem, SolvesPlainAndTransposed) {
  // A node row pair and a voltage source (zero diagonal), unsymmetric.
  expectSolves<double>({{3, -1, 1}, {-2, 4, 0}, {1, 0, 0}}, {1.5, -2, 0.25});
  expectSolves<double>({{0, 1}, {1, 0}}, {3, -7});
  expectSolves<complex>({{{2, 1}, {0, -1}, 1}, {{0, -1}, {3, 2}, 0}, {1, 0, 0}},
                        {{1, -1}, {0.5, 2}, {-3, 0}});
}

// Changed values reuse the pivot order; a reused pivot that becomes zero chooses new pivots;
// unchanged values keep their factors.
TEST(SparseSystem, FactorsAndPivotOrderAreReused) {
  sparsesys<double> s;
  load<double>(s, {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}}, {{0, 2}, {2, 0}});
  ASSERT_TRUE(s.factorize());
  EXPECT_EQ(1, s.freshFactorizations());
  ASSERT_TRUE(s.factorize());
  EXPECT_EQ(1, s.freshFactorizations());
  EXPECT_EQ(0, s.refactorizations()) << "the same values are not factorised again";

  s.values()[s.diagonal(1)] = 5;
  ASSERT_TRUE(s.factorize());
  EXPECT_EQ(1, s.freshFactorizations());
  EXPECT_EQ(1, s.refactorizations());

  // The first pivot vanishes: the old order cannot be kept.
  s.values()[s.diagonal(0)] = 0;
  ASSERT_TRUE(s.factorize());
  EXPECT_EQ(2, s.freshFactorizations());
  EXPECT_EQ(nullptr, tevo::estack.top()) << "the matrix is regular";
  std::vector<std::vector<double>> a = {{0, 1, 0}, {1, 5, 1}, {0, 1, 2}};
  std::vector<double> want = {1, 2, 3}, b = product(a, want, false), x(3);
  s.solve(b.data(), x.data(), false);
  for (int i = 0; i < 3; i++) EXPECT_NEAR(want[i], x[i], 1e-14) << i;
}

// Pivots of a usable size can grow the factors: a first pivot of 2e-4 above an entry of 1 puts
// -5e3 into U, where a fresh choice keeps every entry within the matrix's (the second pivot of 0.1
// keeps the range of the pivots within what a reused order may lose). The reused order is given
// up.
TEST(SparseSystem, FactorsThatGrowChooseNewPivots) {
  auto matrix = [](double first) {
    return std::vector<std::vector<double>>{{first, 0, 1}, {1, 0.1, 0}, {0, 0, 1}};
  };
  sparsesys<double> s;
  std::vector<std::pair<int, int>> full;
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) full.emplace_back(r, c);
  load<double>(s, matrix(1), full);
  ASSERT_TRUE(s.factorize());
  EXPECT_EQ(1, s.freshFactorizations());
  s.values()[s.diagonal(0)] = 2e-4;
  ASSERT_TRUE(s.factorize());
  EXPECT_EQ(2, s.freshFactorizations());
  EXPECT_EQ(0, s.refactorizations());
  std::vector<double> want = {1, -2, 3}, b = product(matrix(2e-4), want, false), x(3);
  s.solve(b.data(), x.data(), false);
  for (int i = 0; i < 3; i++) EXPECT_NEAR(want[i], x[i], 1e-10) << i;
}

// A 6 x 6 grid closed on itself, each node coupled to its neighbours by 0.1 and driving the next
// one along its row by g, with d on the diagonal. Where d is tiny beside g (an operating point
// without the capacitances) the pivots follow the drive and fill the factors; where d is large
// again (a time step) that order stays usable. The factors try a fresh choice within 50
// refactorisations and keep the sparser one; the solutions stay exact throughout.
TEST(SparseSystem, FactorsThatFillTryAFreshChoice) {
  const int side = 6, n = side * side;
  auto grid = [=](double d, double g) {
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (int k = 0; k < n; k++) {
      const int r = k / side, c = k % side;
      a[k][k] = d;
      a[r * side + (c + 1) % side][k] += g;
      a[k][r * side + (c + 1) % side] += 0.1;
      a[((r + 1) % side) * side + c][k] += 0.1;
      a[k][((r + 1) % side) * side + c] += 0.1;
    }
    return a;
  };
  sparsesys<double> s;
  auto set = [&](const std::vector<std::vector<double>>& a) {
    for (int r = 0; r < n; r++)
      for (int c = 0; c < n; c++)
        if (a[r][c] != 0) s.values()[s.find(r, c)] = a[r][c];
  };
  auto expectSolves = [&](const std::vector<std::vector<double>>& a) {
    std::vector<double> want(n), x(n);
    for (int k = 0; k < n; k++) want[k] = 1 + k;
    std::vector<double> b = product(a, want, false);
    s.solve(b.data(), x.data(), false);
    for (int k = 0; k < n; k++) EXPECT_NEAR(want[k], x[k], 1e-9 * n) << k;
  };
  load<double>(s, grid(5, 1));
  ASSERT_TRUE(s.factorize());
  const double sparse = s.factorEntries();
  set(grid(1e-9, 1));
  ASSERT_TRUE(s.factorize());
  expectSolves(grid(1e-9, 1));
  const double filled = s.factorEntries();
  ASSERT_GT(filled, 1.5 * sparse);
  const long fresh = s.freshFactorizations();
  int refactored = 0;
  for (; refactored < 60 && s.factorEntries() == filled; refactored++) {
    auto a = grid(5 + 1e-3 * refactored, 1);
    set(a);
    ASSERT_TRUE(s.factorize());
    expectSolves(a);
  }
  EXPECT_LE(refactored, 50);
  EXPECT_EQ(fresh + 1, s.freshFactorizations());
  EXPECT_EQ(sparse, s.factorEntries());
}

// A zero pivot gets a virtual 1e-12 and one code-5 report naming its row, at every factorisation
// of that matrix, as on the dense path; the solution stays finite.
TEST(SparseSystem, ZeroPivotsAreReportedWithTheirRows) {
  struct row {
    const char* what;
    std::vector<std::vector<double>> a;
    std::vector<std::pair<int, int>> reports;  // top first
  } rows[] = {
      {"two equal rows", {{1, 1}, {1, 1}}, {{5, 1}}},
      {"a floating node", {{2, -1, 0}, {-1, 2, 0}, {0, 0, 0}}, {{5, 2}}},
      {"two sources in parallel", {{1e-3, 1, 1}, {1, 0, 0}, {1, 0, 0}}, {{5, 2}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    sparsesys<double> s;
    load(s, r.a, {{0, (int)r.a.size() - 1}, {(int)r.a.size() - 1, 0}});
    for (int pass = 0; pass < 2; pass++) {
      EXPECT_TRUE(s.factorize());
      EXPECT_EQ(r.reports, takeReports()) << "pass " << pass;
    }
    std::vector<double> b(r.a.size(), 1.0), x(r.a.size());
    s.solve(b.data(), x.data(), false);
    for (double v : x) EXPECT_TRUE(std::isfinite(v));
  }
}

// A pivot that vanishes where the matrix has no entry (its value came from fill-in) gets its
// virtual entry all the same: only zero-pivot reports, no singular system.
TEST(SparseSystem, ZeroPivotOnFillInIsMended) {
  sparsesys<double> s;
  load<double>(s,
               {{0, -1, 0, 1, 0}, {-1, 0, 1, 0, 0}, {0, 0, 0, 0, -1}, {0, 1, 0, -1, 0},
                {1, -1, 0, 0, 0}},
               {{2, 0}, {4, 1}, {1, 4}, {4, 3}});
  for (int pass = 0; pass < 2; pass++) {
    EXPECT_TRUE(s.factorize());
    std::vector<std::pair<int, int>> reports = takeReports();
    EXPECT_FALSE(reports.empty());
    for (const auto& report : reports) EXPECT_EQ(5, report.first);
  }
  std::vector<double> b(5, 1.0), x(5);
  s.solve(b.data(), x.data(), false);
  for (double v : x) EXPECT_TRUE(std::isfinite(v));
}

// ---- netlists on both paths ------------------------------------------------------------------

// Every vector of a run by name, and what the analyses logged.
struct outcome {
  std::map<std::string, std::vector<complex>> vectors;
  std::string error;
  int status = 0;
  bool sparse = false;  // the analysis named DC1 ended on the sparse path
};

outcome runOn(bool sparse, const std::string& netlist) {
  tevo_test::solver_path p(sparse);
  tevo_test::netlist_run n;
  outcome o;
  EXPECT_TRUE(n.run(netlist)) << n.error();
  o.error = n.error();
  o.status = n.status();
  if (!n.data()) return o;
  for (tevo::vector* chain : {n.data()->getDependencies(), n.data()->getVariables()})
    for (tevo::vector* v = chain; v; v = v->getNext())
      for (int i = 0; i < v->getSize(); i++) o.vectors[v->getName()].push_back(v->get(i));
  tevo::analysis* a = n.net()->findAnalysis("DC1");
  if (tevo::analysis* sweep = n.net()->findAnalysis("SW1"))
    for (tevo::analysis* child : *sweep->getAnalysis()) a = child;
  if (auto* dc = dynamic_cast<tevo::dcsolver*>(a)) o.sparse = dc->isSparse();
  return o;
}

// The netlist on both paths, both runs succeeding.
void runBoth(const std::string& netlist, outcome& dense, outcome& sparse) {
  dense = runOn(false, netlist);
  sparse = runOn(true, netlist);
  ASSERT_EQ(0, dense.status) << dense.error;
  ASSERT_EQ(0, sparse.status) << sparse.error;
}

// The solution of every point agrees to 1e-12 relative in the largest magnitude: for each kind of
// result (the suffix after the last ".", e.g. "V" and "I" of the DC analysis, "vn" and "in" of the
// noise analysis) the largest difference at a point against the largest value there. Small
// entries, like a source current of microamperes beside voltages, differ by the rounding of the
// whole solution, not of themselves. Noise is compared as the power that is computed, not as its
// root, which magnifies the rounding of a power near zero.
std::string kindOf(const std::string& name) {
  std::string suffix = name.substr(name.rfind('.') + 1);
  static const std::map<std::string, std::string> kinds = {
      {"V", "DC"}, {"I", "DC"}, {"v", "AC"}, {"i", "AC"}, {"vn", "noise"}, {"in", "noise"},
      {"Vt", "transient"}, {"It", "transient"}};
  auto k = kinds.find(suffix);
  return k == kinds.end() ? name : k->second;
}

void expectSame(const outcome& dense, const outcome& sparse, double tolerance = 1e-12) {
  ASSERT_EQ(dense.vectors.size(), sparse.vectors.size());
  std::map<std::string, std::vector<double>> largest, difference;  // by kind and point
  for (const auto& entry : dense.vectors) {
    auto other = sparse.vectors.find(entry.first);
    ASSERT_NE(other, sparse.vectors.end()) << entry.first;
    std::vector<complex> a = entry.second, b = other->second;
    ASSERT_EQ(a.size(), b.size()) << entry.first;
    if (kindOf(entry.first) == "noise")
      for (std::size_t i = 0; i < a.size(); i++) {
        a[i] = std::norm(a[i]);
        b[i] = std::norm(b[i]);
      }
    std::vector<double>& top = largest[kindOf(entry.first)];
    std::vector<double>& off = difference[kindOf(entry.first)];
    top.resize(std::max(top.size(), a.size()), 0.0);
    off.resize(top.size(), 0.0);
    for (std::size_t i = 0; i < a.size(); i++) {
      top[i] = std::max(top[i], std::abs(a[i]));
      off[i] = std::max(off[i], std::abs(a[i] - b[i]));
    }
  }
  for (const auto& kind : largest)
    for (std::size_t i = 0; i < kind.second.size(); i++)
      EXPECT_LE(difference[kind.first][i], tolerance * kind.second[i])
          << kind.first << " at point " << i;
}

// The transient steps are held at 1 us: the step control rejects a step that would shrink by
// more than a tenth, a decision that the rounding of either path can tip, and a run that takes
// other steps has other truncation errors (1e-3 relative, whatever the linear solver).
const std::string analyses =
    ".DC:DC1\n"
    ".AC:AC1 Type=\"log\" Start=\"100\" Stop=\"1 MHz\" Points=\"9\" Noise=\"yes\"\n"
    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2 ms\" Points=\"41\" InitialStep=\"1 us\" "
    "MaxStep=\"1 us\"\n";

TEST(SparsePath, SameResultsAsTheDensePath) {
  struct row {
    const char* what;
    std::string netlist;
    double tolerance = 1e-12;  // relative to the largest value of a kind at a point
  } rows[] = {
      {"RLC network with a current source",
       "Vac:V1 in gnd U=\"1\" f=\"2 kHz\"\nR:R1 in a R=\"100\"\nL:L1 a b L=\"1m\"\n"
       "C:C1 b gnd C=\"100n\"\nR:R2 b c R=\"1k\"\nIdc:I1 gnd c I=\"1m\"\nC:C2 c d C=\"10n\"\n"
       "R:R3 d gnd R=\"470\"\nL:L2 d gnd L=\"2m\"\n"},
      // Probes read their terminals as the results are saved, the voltage probe off ground.
      {"RC network with probes",
       "Vac:V1 in gnd U=\"1\" f=\"2 kHz\"\nIProbe:P1 in a\nR:R1 a b R=\"100\"\n"
       "C:C1 b gnd C=\"1u\"\nR:R2 b c R=\"1k\"\nC:C2 c gnd C=\"100n\"\nVProbe:P2 b c\n"
       "R:R3 c out R=\"470\"\nC:C3 out gnd C=\"10n\"\nR:R4 out gnd R=\"2k\"\n"},
      {"diode rectifier on a bias",
       "Vdc:V0 s gnd U=\"0.6\"\nVac:V1 in s U=\"2\" f=\"1 kHz\"\nR:R1 in a R=\"100\"\n"
       "Diode:D1 out a Is=\"1e-14\" N=\"1\" Cj0=\"1p\" Vj=\"0.7\" M=\"0.5\" Rs=\"2\"\n"
       "C:C1 out gnd C=\"1u\"\nR:RL out gnd R=\"1k\"\n"},
      {"controlled sources and coupled coils off ground",
       "Vdc:V0 s gnd U=\"1\"\nVac:V1 in s U=\"0.5\" f=\"1 kHz\"\nR:R1 in c R=\"1k\"\n"
       "R:R2 c f R=\"2k\"\nR:R3 f gnd R=\"500\"\nVCVS:E1 c d e f G=\"3\"\nR:R4 d e R=\"1k\"\n"
       "R:R5 e gnd R=\"300\"\nR:R4b d x R=\"1k\"\nCCCS:F1 x g h e G=\"2\"\nR:R6 g h R=\"1k\"\n"
       "R:R7 h gnd R=\"2k\"\n"
       "CCVS:H1 g m n e G=\"100\"\nR:R8 m n R=\"1k\"\nR:R9 n gnd R=\"1k\"\nC:C1 m gnd C=\"1u\"\n"
       "MUT:M1 m p n q L1=\"2m\" L2=\"8m\" k=\"0.5\"\nR:R10 p q R=\"50\"\nR:R11 q gnd R=\"20\"\n"},
      // A device that rewrites the circuits it split off (the transistor's base resistor,
      // following the base current, and its split-off capacitor) as it is evaluated: both paths
      // see the rewritten stamps. The Newton iterations of the exponential junctions end within
      // their tolerances, so the paths agree to 1e-10, far below what a stale stamp of the base
      // resistor would change.
      {"transistor stage with a current-dependent base resistance",
       "Vdc:V0 vcc gnd U=\"5\"\nVac:V1 in gnd U=\"0.05\" f=\"1 kHz\"\nC:C1 in b C=\"1u\"\n"
       "R:R1 vcc b R=\"47k\"\nR:R2 b gnd R=\"10k\"\nR:R3 vcc c R=\"2k\"\nR:R4 e gnd R=\"500\"\n"
       "BJT:Q1 b c e gnd Type=\"npn\" Rb=\"200\" "
       "Is=\"1e-15\" Nf=\"1\" Nr=\"1\" Ikf=\"0\" Ikr=\"0\" Vaf=\"0\" Var=\"0\" "
       "Ise=\"0\" Ne=\"1.5\" Isc=\"0\" Nc=\"2\" Bf=\"100\" Br=\"1\" Rbm=\"20\" "
       "Irb=\"1m\" Cje=\"5p\" Vje=\"0.75\" Mje=\"0.33\" Cjc=\"2p\" Vjc=\"0.75\" "
       "Mjc=\"0.33\" Xcjc=\"0.5\" Cjs=\"0\" Vjs=\"0.75\" Mjs=\"0\" Fc=\"0.5\" Vtf=\"0\" "
       "Tf=\"1n\" Xtf=\"0\" Itf=\"0\" Tr=\"0\"\n"
       "C:C2 c out C=\"1u\"\nR:R5 out gnd R=\"10k\"\n",
       1e-10},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    outcome dense, sparse;
    ASSERT_NO_FATAL_FAILURE(runBoth(r.netlist + analyses, dense, sparse));
    EXPECT_FALSE(dense.sparse);
    EXPECT_TRUE(sparse.sparse);
    EXPECT_EQ(dense.error, sparse.error);
    ASSERT_TRUE(dense.vectors.count("out.Vt") || dense.vectors.count("d.Vt"));
    ASSERT_TRUE(dense.vectors.count("c.vn") || dense.vectors.count("out.vn"));
    expectSame(dense, sparse, r.tolerance);
  }
}

// A floating node is warned about and solved with a virtual resistance; sources in parallel
// fail the analysis naming both. The same lines on either path.
TEST(SparsePath, SingularSystemsGiveTheDenseMessages) {
  struct row {
    const char* what;
    std::string netlist;
    int status;
    const char* message;
  } rows[] = {
      {"floating node",
       "Vdc:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nR:R2 out gnd R=\"1k\"\n"
       "C:C1 out x C=\"1n\"\n.DC:DC1\n",
       0, "WARNING: DC1: inserted virtual resistance at node `x' connected to [C1]\n"},
      {"sources in parallel",
       "Vdc:V1 in gnd U=\"1\"\nVdc:V2 in gnd U=\"2\"\nR:R1 in gnd R=\"1k\"\n.DC:DC1\n",
       -1, "voltage source `V1' conflicts with `V2': voltage sources in a loop or in parallel"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    outcome dense = runOn(false, r.netlist);
    outcome sparse = runOn(true, r.netlist);
    EXPECT_TRUE(sparse.sparse);
    EXPECT_NE(std::string::npos, dense.error.find(r.message)) << dense.error;
    EXPECT_EQ(dense.error, sparse.error);
    EXPECT_EQ(r.status, dense.status);
    EXPECT_EQ(r.status, sparse.status);
    if (r.status == 0) expectSame(dense, sparse);
  }
}

// Thousands of nodes that only capacitors touch, in DC, each warned about and solved at 0 V; a
// thousand sources in parallel fail at the first conflict. Both in one factorisation's time, not
// one factorisation per zero pivot.
TEST(SparsePath, ZeroPivotsAtScale) {
  const int floating = 20000, sources = 1000;
  std::string caps = "Vdc:V1 in gnd U=\"1\"\nR:R1 in gnd R=\"1k\"\n";
  for (int i = 0; i < floating; i++)
    caps += "C:C" + std::to_string(i) + " n" + std::to_string(i) + " n" +
            std::to_string(i + 1) + " C=\"1p\"\n";
  outcome sparse = runOn(true, caps + ".DC:DC1\n");
  ASSERT_TRUE(sparse.sparse);
  EXPECT_EQ(0, sparse.status) << sparse.error.substr(0, 2000);
  std::size_t warnings = 0;
  for (std::size_t at = sparse.error.find("inserted virtual resistance at node `n");
       at != std::string::npos; at = sparse.error.find("inserted virtual resistance", at + 1))
    warnings++;
  EXPECT_EQ((std::size_t)floating + 1, warnings);
  for (int i : {0, floating / 2, floating}) {
    const std::vector<complex>& v = sparse.vectors["n" + std::to_string(i) + ".V"];
    ASSERT_EQ(1u, v.size());
    EXPECT_EQ(complex(0), v[0]);
  }

  std::string parallel = "R:R1 in gnd R=\"1k\"\n";
  for (int i = 0; i < sources; i++) parallel += "Vdc:V" + std::to_string(i) + " in gnd U=\"1\"\n";
  outcome failed = runOn(true, parallel + ".DC:DC1\n");
  ASSERT_TRUE(failed.sparse);
  EXPECT_EQ(-1, failed.status);
  EXPECT_NE(std::string::npos,
            failed.error.find("': voltage sources in a loop or in parallel\nERROR: DC1: DC "
                              "analysis failed\n"))
      << failed.error.substr(0, 2000);
}

// The diode's series resistance splits a node off its anode when it is above 0 and takes it back
// at 0: every point of the sweep has its own net, and the sparse pattern follows it. The split-off
// resistor keeps its entries through a run like a fixed one and takes each point's value: the
// diode's current I and V(b) satisfy V(b) = I Rs + N Vt ln(1 + I / Is) with that point's Rs.
TEST(SparsePath, PatternFollowsTheNetOfEverySweepPoint) {
  const std::string netlist =
      "Vdc:V1 a gnd U=\"1\"\nR:R1 a b R=\"10\"\n"
      "Diode:D1 gnd b Is=\"1e-14\" N=\"1\" M=\"0.5\" Cj0=\"1p\" Vj=\"0.7\" Rs=\"rs\"\n.DC:DC1\n"
      ".SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"rs\" Values=\"[0; 10; 47; 0; 5]\"\n";
  outcome dense, sparse;
  ASSERT_NO_FATAL_FAILURE(runBoth(netlist, dense, sparse));
  EXPECT_TRUE(sparse.sparse);
  ASSERT_EQ(5u, sparse.vectors["V1.I"].size());
  EXPECT_GT(std::abs(sparse.vectors["V1.I"][0] - sparse.vectors["V1.I"][1]), 1e-6)
      << "the series resistance changes the current";
  const std::vector<complex>& b = sparse.vectors["b.V"];
  ASSERT_EQ(5u, b.size());
  const double rs[] = {0, 10, 47, 0, 5}, Vt = 0.025852030, Is = 1e-14;
  for (int i = 0; i < 5; i++) {
    const double Vb = b[(std::size_t)i].real(), I = (1 - Vb) / 10;
    EXPECT_NEAR(Vb, I * rs[i] + Vt * std::log1p(I / Is), 1e-6) << "Rs = " << rs[i];
  }
  expectSame(dense, sparse);
}

// A resistor's entries are kept from its first evaluation of a run: every point of a sweep of its
// value is a run of its own, whose values the sparse path takes.
TEST(SparsePath, FixedCircuitsFollowEverySweepPoint) {
  const std::string netlist =
      "Vac:V1 in gnd U=\"1\" f=\"1 kHz\"\nR:R1 in out R=\"r\"\nC:C1 out gnd C=\"1u\"\n"
      ".AC:AC1 Type=\"lin\" Start=\"1 kHz\" Stop=\"2 kHz\" Points=\"2\"\n"
      ".SW:SW1 Sim=\"AC1\" Type=\"list\" Param=\"r\" Values=\"[100; 1000; 10000]\"\n";
  outcome dense, sparse;
  ASSERT_NO_FATAL_FAILURE(runBoth(netlist, dense, sparse));
  const std::vector<complex>& v = sparse.vectors["out.v"];
  ASSERT_EQ(6u, v.size());
  const double r[] = {100, 1000, 10000}, f[] = {1e3, 2e3};
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 2; k++) {
      complex h = 1.0 / complex(1.0, 2 * 3.141592653589793 * f[k] * r[i] * 1e-6);
      EXPECT_NEAR(0.0, std::abs(v[(std::size_t)(2 * i + k)] - h), 1e-12)
          << "R = " << r[i] << ", f = " << f[k];
    }
  expectSame(dense, sparse);
}

} // namespace
