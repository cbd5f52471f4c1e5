// Cubic splines (natural, given end slopes, periodic) with their worked values, the four loading
// forms and their precondition, the duplicate-point message, and the four tridiagonal solvers
// checked against the dense system they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "data/spline.h"
#include "math/tridiag.h"
#include "math/tvector.h"
#include "data/vector.h"

using tevo::poly;
using tevo::spline;
using dvec = std::vector<double>;

namespace {

// Compares computed splines and solved linear systems with values worked out by hand or by
// multiplying back. The spline tests load points, construct the coefficients and evaluate value,
// slope and curvature at one abscissa; loading without constructing gives zeros. The solver tests
// expand the compact arrays into a full matrix, solve in place and check each row of the product.
// Both halves share this comparison, whose tolerance is relative for expected values above 1 in
// magnitude and absolute below, so an expected 0 still allows 1e-12.
bool close(double a, double b, double tol = 1e-12) {
  return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b));
}

// The curvature is the full second derivative, not the quadratic coefficient: with c = 0 and d =
// -0.5 it is 6 * -0.5 * 0.5 = -1.5 at x = 0.5.
struct Expect {
  double x, value, slope, curvature;
};

void expect_poly(spline& s, const Expect& e, const std::string& what) {
  poly p = s.evaluate(e.x);
  EXPECT_TRUE(close(p.f0, e.value)) << what << " value at " << e.x << ": " << p.f0;
  EXPECT_TRUE(close(p.f1, e.slope)) << what << " slope at " << e.x << ": " << p.f1;
  EXPECT_TRUE(close(p.f2, e.curvature)) << what << " curvature at " << e.x << ": " << p.f2;
}

// The caller owns the result. Note the argument order: this helper takes x first, while the
// spline's own loaders and constructors take y first, and a mix-up would still compile.
spline* make(int boundary, const dvec& x, const dvec& y) {
  spline* s = new spline(boundary);
  // These arrays end with the function although the callers evaluate later, so the tests depend on
  // the spline not going back to them.
  dvec xs = x, ys = y;
  s->vectors(ys.data(), xs.data(), (int)x.size());
  s->construct();
  return s;
}

} // namespace

TEST(Spline, NaturalWorkedValues) {
  struct Case {
    const char* what;
    dvec x, y;
    std::vector<Expect> at;
  } cases[] = {
      {"straight line", {0, 1, 2, 3}, {0, 1, 2, 3},
       {{-5, -5, 1, 0}, {0, 0, 1, 0}, {0.5, 0.5, 1, 0}, {2.7, 2.7, 1, 0}, {3, 3, 1, 0},
        {10, 10, 1, 0}}},
      // b = 1.5, 0; c = 0, -1.5; d = -0.5, 0.5; beyond the last point the slope is -1.5
      {"(0,0),(1,1),(2,0)", {0, 1, 2}, {0, 1, 0},
       {{0, 0, 1.5, 0}, {0.5, 0.6875, 1.125, -1.5}, {1, 1, 0, -3}, {1.5, 0.6875, -1.125, -1.5},
        {2, 0, -1.5, 0}, {3, -1.5, -1.5, 0}, {-1, -1.5, 1.5, 0}}},
  };
  for (const Case& c : cases) {
    // For the second case at 0.5, the first piece gives 1.5 * 0.5 - 0.5 * 0.125 = 0.6875. At 3,
    // one unit past the end, the line continues from 0 with slope -1.5.
    std::unique_ptr<spline> s(make(tevo::SPLINE_BC_NATURAL, c.x, c.y));
    for (const Expect& e : c.at) expect_poly(*s, e, c.what);
  }
}

// Through samples of 3x^2 - 2x^3, whose slope is 0 at 0 and 1, the spline with given end slopes 0
// is that cubic; beyond the ends it goes on with slope 0.
TEST(Spline, GivenEndSlopes) {
  auto f = [](double x) { return 3 * x * x - 2 * x * x * x; };
  // The spacing is uneven on purpose of the check: equal steps would not show a mistake in how
  // interval widths enter the system. No slopes are passed, so the expected ones are the spline's
  // defaults of 0.
  dvec x = {0, 0.25, 0.5, 1}, y;
  for (double v : x) y.push_back(f(v));
  std::unique_ptr<spline> s(make(tevo::SPLINE_BC_SLOPE, x, y));
  for (double v : {0.0, 0.1, 0.3, 0.5, 0.7, 0.99})
    expect_poly(*s, {v, f(v), 6 * v - 6 * v * v, 6 - 12 * v}, "clamped cubic");
  expect_poly(*s, {2, 1, 0, 0}, "beyond the last point");
  expect_poly(*s, {-1, 0, 0, 0}, "below the first point");
}

TEST(Spline, Periodic) {
  std::unique_ptr<spline> s(make(tevo::SPLINE_BC_PERIODIC, {0, 1, 2, 3, 4}, {0, 1, 0, -1, 0}));
  expect_poly(*s, {0, 0, 1.5, 0}, "at the first point");
  expect_poly(*s, {4, 0, 1.5, 0}, "at the last point");
  // Pairs a whole number of periods apart. The period is 4, so 5 folds to 1 and -1 to 3, and 2.5 +
  // 4e6 lies a million periods away. The wider tolerance of 1e-9 leaves room for rounding in the
  // folding.
  struct Same {
    double x, y;
  } same[] = {{5, 1}, {-1, 3}, {0.3, 4.3}, {0.3, -3.7}, {2.5, 2.5 + 4e6}, {1.25, 1.25 - 4e3}};
  for (const Same& c : same) {
    poly a = s->evaluate(c.x), b = s->evaluate(c.y);
    EXPECT_TRUE(close(a.f0, b.f0, 1e-9)) << c.x << " vs " << c.y;
    EXPECT_TRUE(close(a.f1, b.f1, 1e-9)) << c.x << " vs " << c.y;
  }
  EXPECT_TRUE(close(s->evaluate(1).f0, 1.0));
  EXPECT_TRUE(close(s->evaluate(3).f0, -1.0));

  // three points take the closed form of the 2 x 2 cyclic system
  std::unique_ptr<spline> t(make(tevo::SPLINE_BC_PERIODIC, {0, 1, 3}, {2, 5, 2}));
  // The last point repeats the first, so only two unknowns remain. Value, slope and curvature must
  // all join at the seam, and 4 folds by the period 3 to the point at 1.
  poly a = t->evaluate(0), b = t->evaluate(3);
  EXPECT_TRUE(close(a.f0, b.f0));
  EXPECT_TRUE(close(a.f1, b.f1));
  EXPECT_TRUE(close(a.f2, b.f2));
  EXPECT_TRUE(close(t->evaluate(1).f0, 5.0));
  EXPECT_TRUE(close(t->evaluate(4).f0, 5.0));

  // a period that is not positive or an abscissa that is not finite still returns
  std::unique_ptr<spline> z(make(tevo::SPLINE_BC_PERIODIC, {0, 1, 0}, {0, 1, 0}));
  // Only the return matters here, so no result is checked. The period is 0 - 0 = 0, and folding by
  // repeated subtraction would never finish; nor would it for 1e300 below, since 1e300 - 4 rounds
  // back to 1e300.
  z->evaluate(5);
  s->evaluate(INFINITY);
  s->evaluate(NAN);
  s->evaluate(1e300);
}

TEST(Spline, LoadingForms) {
  const dvec x = {0, 1, 2}, y = {0, 1, 0};
  tevo::vector vx(3), vy(3);
  tevo::tvector<double> tx(3), ty(3);
  for (int i = 0; i < 3; i++) {
    vx.set(std::complex<double>(x[i], 5.0), i);  // only real parts count
    vy.set(y[i], i);
    tx(i) = x[i];
    ty(i) = y[i];
  }
  // No construct call follows, so the constructors must build the coefficients themselves, with
  // the natural boundary as the default.
  spline from_vector(vy, vx), from_std(y, x), from_tvector(ty, tx);
  spline* forms[] = {&from_vector, &from_std, &from_tvector};
  for (spline* s : forms) {
    expect_poly(*s, {0.5, 0.6875, 1.125, -1.5}, "loaded form");
    expect_poly(*s, {3, -1.5, -1.5, 0}, "loaded form");
  }

  // fewer than three points or unequal lengths: the spline keeps no points and evaluates to 0
  tevo::vector v2(2), v3(3);
  tevo::tvector<double> t2(2);
  dvec d2 = {0, 1}, d3 = {0, 1, 2};
  std::function<void(spline&)> bad[] = {
      [&](spline& s) { s.vectors(v2, v2); },
      [&](spline& s) { s.vectors(v2, v3); },
      [&](spline& s) { s.vectors(d2, d2); },
      [&](spline& s) { s.vectors(d3, d2); },
      [&](spline& s) { s.vectors(t2, t2); },
      [&](spline& s) { s.vectors(d2.data(), d2.data(), 2); },
      [&](spline& s) { s.vectors(d3.data(), d3.data(), -1); },
  };
  for (auto& load : bad) {
    // Starts from a good spline whose value at 0.5 is 0.6875, so the expected 0 proves that a
    // refused load also drops the earlier points. construct then has to cope with having none.
    spline s(y, x);
    load(s);
    s.construct();
    expect_poly(s, {0.5, 0, 0, 0}, "refused load");
  }
  spline fresh;
  expect_poly(fresh, {1, 0, 0, 0}, "never loaded");
  spline unbuilt;
  unbuilt.vectors(d3, d3);
  expect_poly(unbuilt, {1, 0, 0, 0}, "loaded, not constructed");
}

TEST(Spline, ReallocAndBoundaryChange) {
  // The end values 0 and 2 differ, which a periodic curve cannot join, so after the change of
  // boundary only the middle point is checked.
  spline s(dvec{0, 1, 2}, dvec{0, 1, 2});
  s.setBoundary(tevo::SPLINE_BC_PERIODIC);
  s.realloc(3);  // same count: the points stay, the coefficients go
  expect_poly(s, {1, 0, 0, 0}, "coefficients discarded");
  s.construct();
  EXPECT_TRUE(close(s.evaluate(1).f0, 1.0));
}

TEST(Spline, DuplicatePointsAreReported) {
  // Must exist before the spline, because the constructor is what reports the duplicate.
  tevo_test::log_capture log;
  spline s(dvec{1, 2, 3}, dvec{0, 0, 1});
  EXPECT_EQ(log.error(), "ERROR: Duplicate points in spline: 0, 0\n");
  // Unlike a refused load, which evaluates to 0, duplicate points are kept and built.
  EXPECT_FALSE(std::isfinite(s.evaluate(0.5).f0)) << "the coefficients are not finite";
}

TEST(Spline, UpperBound) {
  // The answer is the first element greater than the value: 1 skips both equal entries and gives
  // index 3, while 5 and 7 give 5, the end itself.
  double a[] = {0, 1, 1, 2, 5};
  struct Case {
    double value;
    int index;
  } cases[] = {{-1, 0}, {0, 1}, {0.5, 1}, {1, 3}, {4.9, 4}, {5, 5}, {7, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(spline::upper_bound(a, a + 5, c.value) - a, c.index) << c.value;
  EXPECT_EQ(spline::upper_bound(a, a, 1.0), a) << "empty range";
}

namespace {

// The dense matrix a tridiagonal solver stands for, from the diagonal and the one off-diagonal
// array it is given (see tridiag.h).
std::vector<dvec> dense(int type, const dvec& d, const dvec& o) {
  int n = (int)d.size();
  std::vector<dvec> a(n, dvec(n, 0.0));
  bool sym = type == tevo::TRIDIAG_SYM || type == tevo::TRIDIAG_SYM_CYCLIC;
  bool cyc = type == tevo::TRIDIAG_NONSYM_CYCLIC || type == tevo::TRIDIAG_SYM_CYCLIC;
  for (int j = 0; j < n; j++) a[j][j] = d[j];
  for (int j = 0; j < n; j++) {
    if (sym) {
      // In the symmetric forms o[j] couples rows j and j + 1, so the plain form uses only n - 1
      // entries.
      if (j + 1 < n) a[j][j + 1] = a[j + 1][j] = o[j];
    } else {
      // In the non-symmetric forms o[j] belongs to row j and stands on both sides of its diagonal.
      // For three rows with o = {p, q, r}, the middle row reads q, d[1], q.
      if (j > 0) a[j][j - 1] = o[j];
      if (j + 1 < n) a[j][j + 1] = o[j];
    }
  }
  if (cyc && sym) a[n - 1][0] = a[0][n - 1] = o[n - 1];
  if (cyc && !sym) {
    // Each corner takes the value of its own row, whereas the symmetric form puts the single o[n -
    // 1] in both.
    a[0][n - 1] = o[0];
    a[n - 1][0] = o[n - 1];
  }
  return a;
}

} // namespace

TEST(Tridiag, SolvesTheSystemsItStandsFor) {
  const char* names[] = {"non-symmetric", "symmetric", "non-symmetric cyclic", "symmetric cyclic"};
  // The labels, the cyclic test below and the solver's constants must agree on the numbering 0 to
  // 3.
  for (int type = 0; type < 4; type++) {
    bool cyclic = type >= 2;
    for (int n : {1, 2, 3, 4, 7, 12}) {
      // With two rows the corners would fall on the ordinary off-diagonal places.
      if (cyclic && n < 3) continue;
      dvec d, o, b;
      for (int j = 0; j < n; j++) {
        // The diagonal is at least 3 and the two neighbours add up to at most 1.6, so each matrix
        // is diagonally dominant and has exactly one solution.
        d.push_back(4.0 + std::sin(1.0 + j));
        o.push_back(0.5 + 0.3 * std::cos(2.0 * j));
        b.push_back(1.0 + j - 0.1 * j * j);
      }
      std::vector<dvec> a = dense(type, d, o);
      // The solver gets pointers and leaves the solution in the right-hand side, so it works on
      // copies and b stays available for the check.
      dvec dd = d, oo = o, x = b;
      tevo::tridiag<double> sys;
      sys.setDiagonal(&dd);
      sys.setOffDiagonal(&oo);
      sys.setRHS(&x);
      sys.setType(type);
      sys.solve();
      for (int r = 0; r < n; r++) {
        double sum = 0.0;
        for (int c = 0; c < n; c++) sum += a[r][c] * x[c];
        EXPECT_TRUE(close(sum, b[r])) << names[type] << ", n = " << n << ", row " << r;
      }
    }
  }
}

TEST(Tridiag, WorkedSymmetricCyclic) {
  // Each row reads 4 + 1 + 1 = 6 when all unknowns are 1.
  dvec d = {4, 4, 4}, o = {1, 1, 1}, b = {6, 6, 6};
  tevo::tridiag<double> sys;
  sys.setDiagonal(&d);
  sys.setOffDiagonal(&o);
  sys.setRHS(&b);
  sys.setType(tevo::TRIDIAG_SYM_CYCLIC);
  sys.solve();
  for (double x : b) EXPECT_TRUE(close(x, 1.0)) << x;
}

// Arrays too short for the system, too few rows for a cyclic form, no arrays, or an unknown
// type: nothing is touched.
TEST(Tridiag, RefusesWhatItCannotSolve) {
  // For three rows two off-diagonal entries are enough for TRIDIAG_SYM, but the other forms read
  // three; the "short" cases sit just below these limits.
  struct Case {
    const char* what;
    int type;
    dvec d, o, b;
    // Cleared only by the last case, which leaves the setters uncalled.
    bool bind = true;
  } cases[] = {
      {"unknown type", 7, {4, 4, 4}, {1, 1, 1}, {6, 6, 6}},
      {"no type", tevo::TRIDIAG_UNKNOWN, {4, 4, 4}, {1, 1, 1}, {6, 6, 6}},
      {"cyclic of two rows", tevo::TRIDIAG_SYM_CYCLIC, {4, 4}, {1, 1}, {6, 6}},
      {"non-symmetric cyclic of two rows", tevo::TRIDIAG_NONSYM_CYCLIC, {4, 4}, {1, 1}, {6, 6}},
      {"short right-hand side", tevo::TRIDIAG_SYM, {4, 4, 4}, {1, 1}, {6, 6}},
      {"short off-diagonal", tevo::TRIDIAG_SYM, {4, 4, 4}, {1}, {6, 6, 6}},
      {"short cyclic off-diagonal", tevo::TRIDIAG_SYM_CYCLIC, {4, 4, 4}, {1, 1}, {6, 6, 6}},
      {"short non-symmetric off-diagonal", tevo::TRIDIAG_NONSYM, {4, 4, 4}, {1, 1}, {6, 6, 6}},
      {"empty", tevo::TRIDIAG_NONSYM, {}, {}, {}},
      {"no arrays", tevo::TRIDIAG_SYM, {4}, {}, {6}, false},
  };
  for (const Case& c : cases) {
    dvec d = c.d, o = c.o, b = c.b;
    tevo::tridiag<double> sys;
    if (c.bind) {
      sys.setDiagonal(&d);
      sys.setOffDiagonal(&o);
      sys.setRHS(&b);
    }
    sys.setType(c.type);
    sys.solve();
    EXPECT_EQ(d, c.d) << c.what;
    EXPECT_EQ(o, c.o) << c.what;
    EXPECT_EQ(b, c.b) << c.what;
  }
}
