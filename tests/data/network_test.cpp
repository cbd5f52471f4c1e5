// Network-parameter conversions of N-ports, two-port conversions with the stability measures, and
// the noise-correlation conversions: worked values, hand-computable resistor networks, round trips
// over random complex ports, and the texts of broken size requirements.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

#include "capture.h"
#include "matrix_support.h"
#include "data/matrix.h"
#include "data/vector.h"

using tevo::matrix;
using tevo_test::log_capture;
using cplx = std::complex<double>;
using matrix_test::expectEqual;
using matrix_test::expectNear;
using matrix_test::failed;
using matrix_test::make;
using matrix_test::same;

namespace {

// The same seed gives the same matrix on every call within one build, but the two draws inside
// cplx have no fixed order and the distribution's algorithm is left to the library. Entries can
// therefore differ between toolchains, so tests using this should check identities, not stored
// numbers.
matrix random(int n, unsigned seed, double spread = 0.4) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-spread, spread);
  matrix m(n);
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) m.set(r, c, cplx(u(gen), u(gen)));
  return m;
}

// A random Hermitian, positive semi-definite matrix (B B^H).
matrix hermitian(int n, unsigned seed) {
  // B is not Hermitian itself; the product is, since (B B^H)^H = B B^H, and x^H B B^H x = |B^H
  // x|^2 can never be negative. That is the form a noise-correlation matrix must have.
  matrix b = random(n, seed, 1.0);
  return b * tevo::adjoint(b);
}

// Builds a reference-impedance vector with one entry per port, in the order written. Note that
// vector::set takes the value before the index, whereas matrix::set takes the indices first.
tevo::vector refs(std::initializer_list<cplx> zs) {
  tevo::vector v((int)zs.size());
  int i = 0;
  for (cplx z : zs) v.set(z, i++);
  return v;
}


// At namespace scope this can be used by the captureless lambdas in the tables below; a local
// would need a capture.
const cplx Z50(50.0, 0.0);

} // namespace

// The values follow from one-line arithmetic. Going from 50 to 75 ohm, rho = (75 - 50) / (75 + 50)
// = 0.2, so S = 0 becomes -0.2 and S = 0.2 becomes 0. For S = 1/3, Z = 50 * (4/3) / (2/3) = 100
// and Y = 0.01.
TEST(Network, OnePortWorkedValues) {
  using tevo::stos;
  // Each operation is stored as a callable so that it runs inside the loop, under the trace that
  // names its case.
  struct {
    const char* name;
    std::function<matrix()> op;
    cplx expected;
  } cases[] = {
      {"stos equal references", [] { return stos(make({{cplx(0.3, -0.1)}}), 50.0, 50.0); }, cplx(0.3, -0.1)},
      {"stos matched 50 to 75", [] { return stos(make({{0.0}}), 50.0, 75.0); }, -0.2},
      {"stos rho", [] { return stos(make({{0.2}}), 50.0, 75.0); }, 0.0},
      {"stoz matched", [] { return tevo::stoz(make({{0.0}}), Z50); }, 50.0},
      {"stoz third", [] { return tevo::stoz(make({{1.0 / 3}}), Z50); }, 100.0},
      {"ytos matched", [] { return tevo::ytos(make({{0.02}}), Z50); }, 0.0},
      {"ytos open", [] { return tevo::ytos(make({{0.0}}), Z50); }, 1.0},
      {"ztos short", [] { return tevo::ztos(make({{0.0}}), Z50); }, -1.0},
      {"stoy third", [] { return tevo::stoy(make({{1.0 / 3}}), Z50); }, 0.01},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    matrix m = k.op();
    // A wrong size ends the test here, before element (0, 0) is read.
    ASSERT_EQ(m.getRows(), 1);
    // The tolerance is absolute up to magnitude 1, so an expected 0 still works, and relative
    // above it: 1e-11 for the expected 100.
    EXPECT_LE(std::abs(m(0, 0) - k.expected), 1e-13 * std::max(1.0, std::abs(k.expected)));
  }
}

// Complex references pin down the convention: the reference enters as it is, with no conjugate, as
// in (z - r) / (z + r). Real references could not tell the two apart.
TEST(Network, OnePortFormulasWithComplexReferences) {
  const cplx r(35, -12), s(0.3, 0.45), z(20, 80), y(0.004, -0.01);
  const cplx zref(50, 5), z0(75, -20);
  const cplx rho = (z0 - zref) / (z0 + zref);
  struct {
    const char* name;
    matrix got;
    cplx expected;
  } cases[] = {
      {"stoz", tevo::stoz(make({{s}}), r), r * (1.0 + s) / (1.0 - s)},
      {"ztos", tevo::ztos(make({{z}}), r), (z - r) / (z + r)},
      {"stoy", tevo::stoy(make({{s}}), r), (1.0 - s) / (r * (1.0 + s))},
      {"ytos", tevo::ytos(make({{y}}), r), (1.0 - r * y) / (1.0 + r * y)},
      {"stos", tevo::stos(make({{s}}), zref, z0), (s - rho) / (1.0 - rho * s)},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    // This tolerance is purely relative, which works only because no expected value is zero. A new
    // case that expects 0 would need an absolute bound.
    EXPECT_LE(std::abs(k.got(0, 0) - k.expected), 1e-12 * std::abs(k.expected));
  }
}

TEST(Network, ResistorTwoPorts) {
  // Series 100 ohm between the ports: Y = [[g, -g], [-g, g]], S11 = R / (R + 100), S21 = 100 / (R + 100).
  const double g = 1.0 / 100;
  // This Y is singular (g * g - g * g = 0), so the series resistor has no Z matrix and must be
  // entered through ytos. The shunt resistor below is the opposite case: its Z is singular and it
  // has no Y matrix.
  const matrix series = tevo::ytos(make({{g, -g}, {-g, g}}), Z50);
  expectNear(series, make({{0.5, 0.5}, {0.5, 0.5}}));
  // Shunt 100 ohm to ground: Z = [[R, R], [R, R]], S11 = -50 / 250, S21 = 200 / 250.
  const matrix shunt = tevo::ztos(make({{100, 100}, {100, 100}}), Z50);
  expectNear(shunt, make({{-0.2, 0.8}, {0.8, -0.2}}));
  // Matched 6 dB tee attenuator: R1 = 50 / 3 in each arm, R2 = 200 / 3 to ground.
  const double r1 = 50.0 / 3, r2 = 200.0 / 3;
  // Here Z is regular, so the attenuator can also be converted back. With 250/3 on the diagonal
  // and 200/3 off it, S11 vanishes and S21 = 0.5, which is 20 log10(0.5) = -6.02 dB.
  const matrix pad = tevo::ztos(make({{r1 + r2, r2}, {r2, r1 + r2}}), Z50);
  expectNear(pad, make({{0, 0.5}, {0.5, 0}}));
  expectNear(tevo::stoz(pad, Z50), make({{r1 + r2, r2}, {r2, r1 + r2}}));

  // With D = S11 S22 - S12 S21, k is (1 - |S11|^2 - |S22|^2 + |D|^2) / (2 |S12 S21|) and b1 is 1 +
  // |S11|^2 - |S22|^2 - |D|^2. For the shunt, D = 0.04 - 0.64 = -0.6, giving k = (1 - 0.08 + 0.36)
  // / 1.28 = 1 and b1 = 1 - 0.36 = 0.64.
  struct {
    const char* name;
    matrix s;
    double k, b1;
  } cases[] = {
      {"series resistor", series, 1.0, 1.0},
      {"shunt resistor", shunt, 1.0, 0.64},
      {"matched attenuator", make({{0, 0.5}, {0.5, 0}}), 2.125, 0.9375},
      {"ideal through", make({{0, 1}, {1, 0}}), 1.0, 0.0},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_NEAR(tevo::rollet(k.s), k.k, 1e-12 * k.k);
    // The bound is absolute because the ideal through expects exactly 0, where a relative one
    // would allow no error.
    EXPECT_NEAR(tevo::b1(k.s), k.b1, 1e-12);
  }
  // S12 = 0 makes the denominator zero while the numerator, 1 - 0.25 - 0.01 + 0.0025 = 0.7425,
  // stays positive, hence plus infinity. EXPECT_NEAR could not check this, as infinity minus
  // infinity is NaN.
  EXPECT_EQ(tevo::rollet(make({{0.5, 0}, {2, 0.1}})), std::numeric_limits<double>::infinity());
}

TEST(Network, CoupledPortsWithDifferentComplexReferences) {
  // Z = Z0 + [[0, k], [k, 0]] with z0 = (50 + 50j, 25), so sqrt(Re(1 / z0)) = (0.1, 0.2) and, with
  // D = 4 z01 z02 - k^2: S11 = S22 = -k^2 / D, S12 = (0.1 / 0.2) 2 z01 k / D, S21 = (0.2 / 0.1) 2 z02 k / D.
  const tevo::vector z0 = refs({cplx(50, 50), 25});
  const matrix z = make({{cplx(50, 50), 100}, {100, 25}});
  // In numbers, D = 5000 + 5000j - 10000 = -5000 + 5000j, so S11 = -10000 / D = 1 + j, S12 = (5000
  // + 5000j) / D = -j and S21 = 10000 / D = -1 - j. S12 and S21 differ although Z is symmetric,
  // which would expose swapped port scalings.
  const matrix s = make({{cplx(1, 1), cplx(0, -1)}, {cplx(-1, -1), cplx(1, 1)}});
  expectNear(tevo::ztos(z, z0), s);
  expectNear(tevo::stoz(s, z0), z);
  expectNear(tevo::ytos(tevo::inverse(z), z0), s);
  expectNear(tevo::stoy(s, z0), tevo::inverse(z));
}

TEST(Network, RenormalisationAndRoundTrips) {
  // The sets go from equal real references to mixed complex ones. The last has a negative real
  // part at port 0, where Re(1 / z0) = -20 / 500 = -0.04, so the round trips also cover a negative
  // value under the square root.
  const tevo::vector z0s[] = {refs({50, 50, 50}), refs({cplx(50, 10), cplx(75, -30), 25}),
                              refs({cplx(-20, 10), 60, cplx(5, 100)})};
  for (unsigned seed : {11u, 12u, 13u}) {
    const matrix s = random(3, seed);
    for (const tevo::vector& z0 : z0s) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", z0[0] " << z0.get(0));
      expectNear(tevo::ztos(tevo::stoz(s, z0), z0), s);
      expectNear(tevo::ytos(tevo::stoy(s, z0), z0), s);
      expectNear(tevo::stoy(s, z0), tevo::ztoy(tevo::stoz(s, z0)));
      expectNear(tevo::ytoz(tevo::stoy(s, z0)), tevo::stoz(s, z0));
      // Renormalises from z0s[1] to z0 and back. When z0 is z0s[1] itself, both steps must leave S
      // unchanged.
      expectNear(tevo::stos(tevo::stos(s, z0s[1], z0), z0, z0s[1]), s);
    }
    // With real references, renormalising is the same as going through Z.
    const tevo::vector from = refs({50, 75, 25}), to = refs({60, 30, 100});
    expectNear(tevo::stos(s, from, to), tevo::ztos(tevo::stoz(s, from), to), 1e-11);
    expectNear(tevo::stos(s, 42.0, 42.0), s);
    expectNear(tevo::stos(s, z0s[1], z0s[1]), s);
    expectNear(tevo::stos(s, z0s[2], z0s[2]), s);
    // A scalar reference must act like a vector holding that value at every port, whichever side
    // it is given on.
    expectNear(tevo::stos(s, z0s[1], cplx(60, 0)), tevo::stos(s, z0s[1], refs({60, 60, 60})));
    expectNear(tevo::stos(s, cplx(60, 0), z0s[1]), tevo::stos(s, refs({60, 60, 60}), z0s[1]));
  }
}

TEST(Network, ConversionSizeTests) {
  const matrix s3 = random(3, 21), wide(2, 3);
  const tevo::vector two = refs({50, 50});
  log_capture log;
  // One text serves three calls because the scalar forms report the same condition as the vector
  // form. The first two calls break it through the reference lengths, the third through a matrix
  // that is not square.
  const char* stosText = "d == s.getCols () && d == z0.getSize () && d == zref.getSize ()";
  // A failed size requirement yields a zero matrix shaped like the input, so the 2x3 inputs below
  // expect 2x3 results.
  expectEqual(tevo::stos(s3, two, refs({1, 2, 3})), matrix(3));
  expectEqual(tevo::stos(s3, Z50, two), matrix(3));
  expectEqual(tevo::stos(wide, 50.0, 50.0), matrix(2, 3));
  expectEqual(tevo::stoz(s3, two), matrix(3));
  expectEqual(tevo::stoy(wide, Z50), matrix(2, 3));
  expectEqual(tevo::ztos(wide, Z50), matrix(2, 3));
  expectEqual(tevo::ytos(s3, two), matrix(3));
  expectEqual(tevo::ztoy(wide), matrix(2, 3));
  expectEqual(tevo::ytoz(wide), matrix(2, 3));
  // The captured log is one string in call order, so a call added above needs its text inserted at
  // the same position here.
  EXPECT_EQ(log.error(), failed("stos", stosText) + failed("stos", stosText) + failed("stos", stosText) +
                             failed("stoz", "d == s.getCols () && d == z0.getSize ()") +
                             failed("stoy", "d == s.getCols () && d == z0.getSize ()") +
                             failed("ztos", "d == z.getCols () && d == z0.getSize ()") +
                             failed("ytos", "d == y.getCols () && d == z0.getSize ()") +
                             failed("ztoy", "z.getRows () == z.getCols ()") +
                             failed("ytoz", "y.getRows () == y.getCols ()"));
}

// For S = 1 the formula 50 * (1 + S) / (1 - S) divides by zero. The singular case shows only as
// NaN in the result and logs nothing, so a caller cannot detect it from the error log.
TEST(Network, OpenCircuitHasNoImpedanceMatrix) {
  log_capture log;
  matrix z = tevo::stoz(make({{1.0}}), Z50);
  EXPECT_TRUE(std::isnan(z(0, 0).real()));
  EXPECT_EQ(log.error(), "");
}

TEST(Network, TwoPortIdealThrough) {
  // Both E - S and E + S are singular for this network, so it has neither Z nor Y. The A, H, G and
  // T forms do exist and follow from V1 = V2 and I1 = -I2.
  const matrix through = make({{0, 1}, {1, 0}});
  expectNear(tevo::stoa(through, Z50, Z50), tevo::eye(2));
  expectNear(tevo::stoh(through, Z50, Z50), make({{0, 1}, {-1, 0}}));
  expectNear(tevo::stog(through, Z50, Z50), make({{0, -1}, {1, 0}}));
  expectNear(tevo::atos(tevo::eye(2), Z50, Z50), through);
  expectNear(tevo::twoport(through, 'S', 'T'), tevo::eye(2));
}

TEST(Network, TwoPortFunctionPairsAreInverse) {
  // Different complex references at the two ports reveal a pair that mixes them up between
  // directions. An error made alike in both directions would cancel here; the ideal through and
  // the comparison with twoport check the values themselves.
  const cplx z1(50, 10), z2(30, -25);
  struct {
    const char* name;
    matrix (*to)(const matrix&, cplx, cplx);
    matrix (*back)(const matrix&, cplx, cplx);
  } pairs[] = {{"a", tevo::stoa, tevo::atos}, {"h", tevo::stoh, tevo::htos}, {"g", tevo::stog, tevo::gtos}};
  for (auto& p : pairs)
    for (unsigned seed : {31u, 32u}) {
      SCOPED_TRACE(testing::Message() << p.name << " seed " << seed);
      const matrix s = random(2, seed);
      expectNear(p.back(p.to(s, z1, z2), z1, z2), s);
      expectNear(p.back(p.to(s, Z50, Z50), Z50, Z50), s);
    }
}

TEST(Network, TwoportFormulaPairsAreInverse) {
  const char kinds[] = {'A', 'G', 'H', 'Y', 'Z'};
  for (char from : kinds)
    for (char to : kinds) {
      if (from == to) continue;
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      // The seed is symmetric in the two letters, so A to G and G to A start from the same matrix.
      // Adding the identity moves the real parts of the diagonal from around 0 to around 1.
      const matrix m = random(2, 40 + from + to, 1.0) + tevo::eye(2);
      matrix there = tevo::twoport(m, from, to);
      ASSERT_EQ(there.getRows(), 2);
      expectNear(tevo::twoport(there, to, from), m, 1e-11);
    }
  // T is tested apart from the loop because twoport gives a zero matrix for pairs such as Y to T;
  // only its conversions with S are round-tripped.
  const matrix s = random(2, 50);
  expectNear(tevo::twoport(tevo::twoport(s, 'S', 'T'), 'T', 'S'), s);
}

TEST(Network, TwoportFormulasAgreeWithTheSParameterConversions) {
  for (unsigned seed : {61u, 62u, 63u}) {
    const matrix s = random(2, seed);
    // All six representations come from the same s with 50 ohm references, so any path between
    // them must reach the same matrix. This also fixes 50 ohm as the reference that twoport
    // assumes for S.
    const matrix y = tevo::stoy(s, Z50), z = tevo::stoz(s, Z50);
    const matrix h = tevo::stoh(s, Z50, Z50), a = tevo::stoa(s, Z50, Z50), g = tevo::stog(s, Z50, Z50);
    struct {
      char from, to;
      // A reference member is enough since the matrices above outlive the table.
      const matrix& expected;
    } cases[] = {{'Y', 'Z', z}, {'Y', 'H', h}, {'Y', 'A', a}, {'Y', 'G', g}, {'Z', 'Y', y}, {'Z', 'H', h},
                 {'Z', 'A', a}, {'Z', 'G', g}, {'S', 'Y', y}, {'S', 'Z', z}, {'S', 'H', h}, {'S', 'A', a},
                 {'S', 'G', g}, {'H', 'S', s}, {'A', 'S', s}, {'G', 'S', s}, {'Y', 'S', s}, {'Z', 'S', s}};
    for (auto& k : cases) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << k.from << " -> " << k.to);
      const matrix& in = k.from == 'S' ? s : k.from == 'Y' ? y : k.from == 'Z' ? z : k.from == 'H' ? h
                                                                   : k.from == 'A' ? a : g;
      expectNear(tevo::twoport(in, k.from, k.to), k.expected, 1e-11);
    }
  }
}

TEST(Network, TwoportShapesAndZeroResults) {
  const matrix m = random(2, 70);
  const matrix big = random(3, 71);
  struct {
    // Unsupported pairs give a zero matrix without regard to the input, and letters are
    // case-sensitive. X to X shows that equal letters alone do not return the input; the letter
    // must also be a known one.
    char from, to;
  } zero[] = {{'Y', 'T'}, {'T', 'Z'}, {'T', 'A'}, {'G', 'T'}, {'s', 'z'}, {'X', 'X'}, {'S', 'x'}};
  for (auto& k : zero) {
    SCOPED_TRACE(testing::Message() << k.from << " -> " << k.to);
    expectEqual(tevo::twoport(m, k.from, k.to), matrix(2));
  }
  // Same-kind conversions keep the full 3x3 matrix, and so do Y to S and S to Z, which match the
  // N-port functions at 50 ohm.
  expectEqual(tevo::twoport(big, 'Z', 'Z'), big);
  expectEqual(tevo::twoport(big, 'T', 'T'), big);
  expectNear(tevo::twoport(big, 'Y', 'S'), tevo::ytos(big, Z50));
  expectNear(tevo::twoport(big, 'S', 'Z'), tevo::stoz(big, Z50));
  // The remaining two-port formulas read only the leading 2x2 block of a larger matrix, so
  // converting that block alone must give an identical result.
  matrix lead = make({{big(0, 0), big(0, 1)}, {big(1, 0), big(1, 1)}});
  expectEqual(tevo::twoport(big, 'Y', 'H'), tevo::twoport(lead, 'Y', 'H'));
  expectEqual(tevo::twoport(big, 'S', 'A'), tevo::stoa(lead, Z50, Z50));
}

TEST(Network, TwoPortSizeTests) {
  const matrix one = make({{0.5}}), wide = make({{0, 0.5, 0}, {0.5, 0, 0}});
  log_capture log;
  // The conversions run while this table is initialised, and a braced list is evaluated left to
  // right, so the log order equals the table order. S to S is included to show that the size check
  // comes before returning the input.
  struct {
    const char* name;
    matrix got;
  } cases[] = {
      {"stoa", tevo::stoa(one, Z50, Z50)}, {"atos", tevo::atos(one, Z50, Z50)}, {"stoh", tevo::stoh(one, Z50, Z50)},
      {"htos", tevo::htos(one, Z50, Z50)}, {"stog", tevo::stog(one, Z50, Z50)}, {"gtos", tevo::gtos(one, Z50, Z50)},
      {"twoport", tevo::twoport(one, 'S', 'S')},
  };
  for (auto& k : cases) expectEqual(k.got, matrix(2));
  EXPECT_EQ(tevo::rollet(one), 0.0);
  // b1 demands a square matrix, so a 2x3 input fails even though it would meet the at-least-2x2
  // condition of rollet.
  EXPECT_EQ(tevo::b1(wide), 0.0);
  EXPECT_EQ(log.error(), failed("stoa", "s.getRows () >= 2 && s.getCols () >= 2") +
                             failed("atos", "a.getRows () >= 2 && a.getCols () >= 2") +
                             failed("stoh", "s.getRows () >= 2 && s.getCols () >= 2") +
                             failed("htos", "h.getRows () >= 2 && h.getCols () >= 2") +
                             failed("stog", "s.getRows () >= 2 && s.getCols () >= 2") +
                             failed("gtos", "g.getRows () >= 2 && g.getCols () >= 2") +
                             failed("twoport", "m.getRows () >= 2 && m.getCols () >= 2") +
                             failed("rollet", "m.getRows () >= 2 && m.getCols () >= 2") +
                             failed("b1", "a.getRows () == a.getCols ()"));
}

// Trivial networks reduce each transform to a known factor. With S = 0, (E + S) Cy (E + S)^H / 4
// is just Cy / 4, and with Y = E, Y Cz Y^H is Cz itself.
TEST(Network, NoiseCorrelationSpecialCases) {
  const matrix c = hermitian(3, 80);
  const matrix zero(3), e = tevo::eye(3);
  expectNear(tevo::cytocs(c, zero), c / 4.0);
  expectNear(tevo::cztocs(c, zero), c / 4.0);
  expectNear(tevo::cztocy(c, e), c);
  expectNear(tevo::cytocz(c, e), c);
  expectNear(tevo::cstocy(c, zero), c);
  expectNear(tevo::cstocz(c, zero), c);
}

TEST(Network, NoiseCorrelationRoundTrips) {
  for (unsigned seed : {90u, 91u, 92u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const matrix s = random(3, seed);
    const matrix c = hermitian(3, seed + 100);
    // The noise formulas use Y and Z normalised to the reference, hence 1 ohm. Then (E + Y)(E + S)
    // = 2E, which cancels the factor 1/4 in the round trip. Since (E + S) Y = E - S, the passive
    // check below becomes ((E - S)(E + S)^H + (E + S)(E - S)^H) / 2 = E - S S^H.
    const matrix y = tevo::stoy(s, cplx(1, 0)), z = tevo::stoz(s, cplx(1, 0));
    expectNear(tevo::cstocy(tevo::cytocs(c, s), y), c, 1e-11);
    expectNear(tevo::cstocz(tevo::cztocs(c, s), z), c, 1e-11);
    expectNear(tevo::cytocz(tevo::cztocy(c, y), tevo::inverse(y)), c, 1e-11);
    // Every result is Hermitian.
    for (const matrix& r : {tevo::cytocs(c, s), tevo::cstocy(c, y), tevo::cztocs(c, s), tevo::cstocz(c, z),
                            tevo::cztocy(c, y), tevo::cytocz(c, z)})
      expectNear(r, tevo::adjoint(r), 1e-14);
    // A passive network at the reference temperature: Cy = 2 (Y + Y^H) gives Cs = E - S S^H.
    expectNear(tevo::cytocs(2.0 * (y + tevo::adjoint(y)), s), tevo::eye(3) - s * tevo::adjoint(s), 1e-12);
  }
}

TEST(Network, NoiseCorrelationSizeTests) {
  // The inputs break different parts of the condition: c1 with p2 are both square but differ in
  // size, while wide is not square, once as the correlation matrix and once as the network matrix.
  // The result takes the shape of the first argument.
  const matrix c1 = make({{1.0}}), p2(2), wide(2, 3);
  log_capture log;
  expectEqual(tevo::cytocs(c1, p2), matrix(1));
  expectEqual(tevo::cstocy(c1, p2), matrix(1));
  expectEqual(tevo::cztocs(wide, p2), matrix(2, 3));
  expectEqual(tevo::cstocz(c1, p2), matrix(1));
  expectEqual(tevo::cztocy(p2, wide), matrix(2));
  expectEqual(tevo::cytocz(c1, p2), matrix(1));
  EXPECT_EQ(log.error(),
            failed("cytocs", "cy.getRows () == cy.getCols () && s.getRows () == s.getCols () && cy.getRows () == s.getRows ()") +
                failed("cstocy", "cs.getRows () == cs.getCols () && y.getRows () == y.getCols () && cs.getRows () == y.getRows ()") +
                failed("cztocs", "cz.getRows () == cz.getCols () && s.getRows () == s.getCols () && cz.getRows () == s.getRows ()") +
                failed("cstocz", "cs.getRows () == cs.getCols () && z.getRows () == z.getCols () && cs.getRows () == z.getRows ()") +
                failed("cztocy", "cz.getRows () == cz.getCols () && y.getRows () == y.getCols () && cz.getRows () == y.getRows ()") +
                failed("cytocz", "cy.getRows () == cy.getCols () && z.getRows () == z.getCols () && cy.getRows () == z.getRows ()"));
}
