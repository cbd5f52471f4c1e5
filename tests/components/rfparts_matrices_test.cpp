// S-parameter and noise matrices of the RF biasing parts, the noise sources, the switch, the
// relay and the internal connection circuits, with the stages called directly on lone circuits.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "components/internal/ashort.h"
#include "components/lumped/biastee.h"
#include "components/internal/cross.h"
#include "components/lumped/dcblock.h"
#include "components/lumped/dcfeed.h"
#include "components/internal/ground.h"
#include "components/sources/iinoise.h"
#include "components/sources/inoise.h"
#include "components/internal/itrafo.h"
#include "components/sources/ivnoise.h"
#include "components/internal/open.h"
#include "components/lumped/relais.h"
#include "components/internal/tee.h"
#include "components/lumped/tswitch.h"
#include "components/sources/vnoise.h"
#include "components/sources/vvnoise.h"
#include "rfparts_support.h"

namespace rfparts_test {
namespace {

using lumped_test::make;
using matrix = std::vector<std::vector<double>>;
using tevo::circuit;

// Names terminals 0 to n-1 "n0", "n1" and so on, then hands back the same pointer, so a circuit
// can be built, named and returned in one expression. The caller passes n to match the part, 3 for
// the tee and 4 for the cross, and still owns the object.
circuit* internal(circuit* c, int n) {
  for (int p = 0; p < n; p++) c->setNode(p, "n" + std::to_string(p));
  return c;
}

// Holds a factory instead of a circuit: building the table allocates no circuit, and the loop
// wraps what build returns in a unique_ptr that deletes it after its case. The size of s decides
// which entries are compared, because expectMatrix walks the table and not the circuit's own size.
struct sCase {
  const char* what;
  std::function<circuit*()> build;
  matrix s;
};

TEST(RfpartsSP, ScatteringMatrices) {
  // The junction entries are those of n equal lines meeting in one point: reflection 2/n - 1 and
  // transmission 2/n. That gives -1/3 and 2/3 for the tee, -1/2 and 1/2 for the cross. q is
  // 1/sqrt(2).
  const double t = 1.0 / 3, u = 2.0 / 3, h = 0.5, q = 0.7071067811865476;
  // Z is captured by value because the returned closure runs after trafo has returned. The itrafo
  // rows fit a 50 ohm reference: S(0,0) = (100 - Z) / (100 + Z) gives 1/3, 0 and -1/3 for Z = 50,
  // 100 and 200, and S(0,1) = 2 sqrt(50 Z) / (100 + Z) gives 2/3, 0.7071 and 2/3.
  auto trafo = [](double Z) {
    return [Z] {
      circuit* c = internal(new tevo::itrafo(), 3);
      c->addProperty("Z", Z);
      return c;
    };
  };
  const sCase cases[] = {
      {"DCBlock", [] { return make<tevo::dcblock>("C1", "a", "b"); }, {{0, 1}, {1, 0}}},
      {"DCFeed", [] { return make<tevo::dcfeed>("L1", "a", "b"); }, {{1, 0}, {0, 1}}},
      {"BiasT", [] { return nodes(make<tevo::biastee>("X1", "a", "b"), {"c"}); },
       {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {"Vnoise", [] { return make<tevo::vnoise>("V1", "a", "b"); }, {{0, 1}, {1, 0}}},
      {"Inoise", [] { return make<tevo::inoise>("I1", "a", "b"); }, {{1, 0}, {0, 1}}},
      {"IInoise", [] { return nodes(make<tevo::iinoise>("X1", "a", "b"), {"c", "d"}); },
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"VVnoise", [] { return nodes(make<tevo::vvnoise>("X1", "a", "b"), {"c", "d"}); },
       {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}}},
      {"IVnoise", [] { return nodes(make<tevo::ivnoise>("X1", "a", "b"), {"c", "d"}); },
       {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}},
      // initial state off: 1e12 ohm; on: Ron = 100 ohm, r = 2
      {"Switch off", [] { return make<tevo::tswitch>("S1", "a", "b"); },
       {{2e10 / (2e10 + 2), 2 / (2e10 + 2)}, {2 / (2e10 + 2), 2e10 / (2e10 + 2)}}},
      {"Switch on",
       [] {
         // The text property init is set after make, whose list carries numbers. With r = 2 the
         // reflection r / (r + 2) and the transmission 2 / (r + 2) are both 1/2; the off row uses
         // the same formulas with r = 1e12 / 50 = 2e10.
         tevo::tswitch* s = make<tevo::tswitch>("S1", "a", "b", {{"Ron", 100}});
         s->setProperty("init", "on");
         return s;
       },
       {{h, h}, {h, h}}},
      // a new relay has r = 0: its contact is a through connection, the control input open
      {"Relais", [] { return nodes(make<tevo::relais>("K1", "a", "b"), {"c", "d"}); },
       {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}},
      {"ground", [] { return internal(new tevo::ground(), 1); }, {{-1}}},
      {"open", [] { return internal(new tevo::open(), 1); }, {{1}}},
      {"ashort", [] { return internal(new tevo::ashort(), 2); }, {{0, 1}, {1, 0}}},
      {"tee", [] { return internal(new tevo::tee(), 3); }, {{-t, u, u}, {u, -t, u}, {u, u, -t}}},
      {"cross", [] { return internal(new tevo::cross(), 4); },
       {{-h, h, h, h}, {h, -h, h, h}, {h, h, -h, h}, {h, h, h, -h}}},
      {"itrafo 50", trafo(50), {{t, u, -u}, {u, t, u}, {-u, u, t}}},
      {"itrafo 100", trafo(100), {{0, q, -q}, {q, h, h}, {-q, h, h}}},
      {"itrafo 200", trafo(200), {{-t, u, -u}, {u, u, t}, {-u, t, u}}},
  };
  for (const sCase& c : cases) {
    std::unique_ptr<circuit> x(c.build());
    for (int pass = 0; pass < 2; pass++) {  // a second initSP rewrites the same values
      x->initSP();
      x->calcSP(1e9);  // no frequency dependence
      // The comparison sits inside the pass loop, so a stamp that added to the old entry instead
      // of overwriting it would fail on the second pass.
      expectMatrix([&](int r, int k) { return x->getS(r, k); }, c.s, c.what);
    }
  }
}

// The junctions' S matrices are unitary: S S^H = E.
TEST(RfpartsSP, JunctionsAreLossless) {
  for (circuit* raw : {internal(new tevo::tee(), 3), internal(new tevo::cross(), 4)}) {
    std::unique_ptr<circuit> x(raw);
    x->initSP();
    int n = x->getSize();
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) {
        // Row i times the conjugate of row j. For the tee a diagonal sum is 1/9 + 4/9 + 4/9 = 1
        // and an off-diagonal one is -2/9 - 2/9 + 4/9 = 0.
        complex sum = 0;
        for (int k = 0; k < n; k++) sum += x->getS(i, k) * std::conj(x->getS(j, k));
        lumped_test::expectNearC(i == j ? 1.0 : 0.0, sum, "S S^H", 1e-15);
      }
  }
}

// The flag ac picks the stages and with them the shape of n. In the AC form a vnoise has a third
// row and column for its source branch, after the two terminals, and its density sits there alone.
// In the SP form the matrix covers just the two ports.
struct nCase {
  const char* what;
  std::function<circuit*()> build;
  bool ac;
  double f;
  matrix n;
};

// Normalised densities: d = 1e-6 / (kB T0) for the defaults.
TEST(RfpartsNoise, SingleSources) {
  const double d = 1e-6 / kB / T0, z0 = 50;
  // With a = 2, c = 3 and e = 0.5 the divisor a + c*f^e at 1 kHz is 2 + 3 * 31.62 = 96.87. The
  // frequency is fixed in this constant, so the two law rows must keep f = 1e3.
  const double law = 1e-6 / (2 + 3 * std::pow(1e3, 0.5)) / kB / T0;
  // the properties are copied into the closure: an initializer list would not outlive the case
  auto v = [](std::initializer_list<lumped_test::prop> p) {
    return [props = std::vector<lumped_test::prop>(p)] { return make<tevo::vnoise>("V1", "a", "b", props); };
  };
  auto i = [](std::initializer_list<lumped_test::prop> p) {
    return [props = std::vector<lumped_test::prop>(p)] { return make<tevo::inoise>("I1", "a", "b", props); };
  };
  // Between two 50 ohm ports a series voltage source gives d / (4 z0) = d / 200 and a shunt-free
  // current source gives d * z0 = 50 d. One source acts on both terminals with opposite signs,
  // which makes the off-diagonal entries the negated diagonal.
  const double nv = d / 4 / z0, ni = d * z0;
  // The rows rest on the defaults a = 0, c = 1 and e = 0. At f = 0 the term 0^0 counts as 1, so
  // the default source still has density d, and a = 1 makes the divisor 2. With a = 2 and e = 1
  // the frequency term vanishes at f = 0 and leaves d / 2.
  const nCase cases[] = {
      {"Vnoise AC", v({}), true, 1e3, {{0, 0, 0}, {0, 0, 0}, {0, 0, d}}},
      {"Vnoise AC f=0", v({}), true, 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, d}}},
      {"Vnoise SP", v({}), false, 1e9, {{nv, -nv}, {-nv, nv}}},
      {"Vnoise law", v({{"a", 2}, {"c", 3}, {"e", 0.5}}), true, 1e3,
       {{0, 0, 0}, {0, 0, 0}, {0, 0, law}}},
      {"Vnoise a at f=0", v({{"a", 2}, {"e", 1}}), true, 0,
       {{0, 0, 0}, {0, 0, 0}, {0, 0, d / 2}}},
      {"Vnoise 1/f", v({{"e", 1}}), true, 1e3, {{0, 0, 0}, {0, 0, 0}, {0, 0, d / 1e3}}},
      {"Vnoise u=0", v({{"u", 0}}), true, 1e3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"Inoise AC", i({}), true, 1e3, {{d, -d}, {-d, d}}},
      {"Inoise SP", i({}), false, 1e9, {{ni, -ni}, {-ni, ni}}},
      {"Inoise law", i({{"a", 2}, {"c", 3}, {"e", 0.5}}), true, 1e3,
       {{law, -law}, {-law, law}}},
      {"Inoise e=0 at f=0", i({{"a", 1}}), false, 0,
       {{ni / 2, -ni / 2}, {-ni / 2, ni / 2}}},
  };
  for (const nCase& c : cases) {
    std::unique_ptr<circuit> x(c.build());
    if (c.ac) {
      x->initAC();
      x->initNoiseAC();
      x->calcNoiseAC(c.f);
    } else {
      x->initSP();
      x->initNoiseSP();
      x->calcNoiseSP(c.f);
    }
    expectMatrix([&](int r, int k) { return x->getN(r, k); }, c.n, c.what, 1e-30);
  }
}

// A density law of divisor 0 at f gives a density without a finite value: the source refuses
// (the analysis fails with its record), once however often it is asked, and stamps no NaN. A
// source of no noise has none whatever its law.
TEST(RfpartsNoise, ZeroDivisorRefuses) {
  // V1 has divisor 0 + 1 * f, which is 0 at f = 0 alone; I1 with c = 0 has divisor 0 at every
  // frequency. I2 shares I1's law but has zero density, so it must stay silent.
  std::unique_ptr<circuit> v(make<tevo::vnoise>("V1", "a", "b", {{"e", 1}}));
  std::unique_ptr<circuit> i(make<tevo::inoise>("I1", "a", "b", {{"c", 0}}));
  std::unique_ptr<circuit> quiet(make<tevo::inoise>("I2", "a", "b", {{"c", 0}, {"i", 0}}));
  tevo_test::log_capture log;
  v->initAC();
  v->initNoiseAC();
  v->calcNoiseAC(0);
  EXPECT_EQ(complex(0), v->getN(2, 2));
  i->initSP();
  i->initNoiseSP();
  i->calcNoiseSP(1e9);
  // The repeated call separates the two kinds of report: the error line is logged again, while the
  // exception record must not be pushed a second time.
  i->calcNoiseSP(1e9);
  EXPECT_EQ(complex(0), i->getN(0, 0));
  EXPECT_EQ(complex(0), i->getN(0, 1));
  const std::string refusal = "ERROR: noise source `%s': density law a + c*f^e is 0 at %s Hz, "
                              "the noise has no finite value\n";
  // Fills the two %s marks from left to right. Each replace removes the first remaining mark, so
  // the name has to go in before the frequency.
  auto line = [&refusal](const char* name, const char* f) {
    std::string s = refusal;
    s.replace(s.find("%s"), 2, name);
    s.replace(s.find("%s"), 2, f);
    return s;
  };
  EXPECT_EQ(line("V1", "0") + line("I1", "1e+09") + line("I1", "1e+09"), log.error());
  // The stack gives back the latest record first, so I1 comes before V1. Finding it empty after
  // two pops proves that I1's second refusal added nothing, and it leaves the shared stack clear
  // for the check on I2 and for later tests.
  ASSERT_NE(nullptr, tevo::estack.top());
  EXPECT_STREQ("noise source `I1' cannot work with its parameters", tevo::estack.top()->getText());
  tevo::estack.pop();
  ASSERT_NE(nullptr, tevo::estack.top());
  EXPECT_STREQ("noise source `V1' cannot work with its parameters", tevo::estack.top()->getText());
  tevo::estack.pop();
  EXPECT_EQ(nullptr, tevo::estack.top());
  quiet->initSP();
  quiet->initNoiseSP();
  quiet->calcNoiseSP(1e9);
  EXPECT_EQ(complex(0), quiet->getN(0, 0));
  EXPECT_EQ(nullptr, tevo::estack.top());
}

// The correlation pattern over terminals (0, 3) and (1, 2).
matrix pattern(double q1, double q2, double qc) {
  // Source 1 drives terminals 0 and 3 with opposite signs, source 2 does so with 1 and 2. The
  // cross term qc is positive where the signs agree, as for (0,1), and negative where they differ,
  // as for (0,2). For example pattern(4, 9, 6) has the first row 4, 6, -6, -4, and each row sums
  // to 0.
  return {{q1, qc, -qc, -q1}, {qc, q2, -q2, -qc}, {-qc, -q2, q2, qc}, {-q1, -qc, qc, q1}};
}

TEST(RfpartsNoise, CorrelatedSources) {
  // The cross term is C times the root of the product of both densities. With C = -1 and 4e-6
  // against 1e-6 it is -sqrt(d * 4d) = -2d. In the SP row of IVnoise the scales z0 and 1 / (4 z0)
  // multiply to 1/4, whose root adds a factor 1/2: 0.5 * 2d / 2.
  const double d = 1e-6 / kB / T0, z0 = 50;
  const double d2 = 4e-6 / kB / T0;  // the second source at 4e-6
  auto four = [](circuit* c) { return nodes(c, {"c", "d"}); };
  // The build closures capture four by reference, so they must run before this test returns. The
  // AC tables grow by one row per voltage source after the four terminals: 6 x 6 for VVnoise, 5 x
  // 5 for IVnoise, where row 4 also carries the correlation with terminals 0 and 3.
  struct row {
    const char* what;
    std::function<circuit*()> build;
    bool ac;
    matrix n;
  } rows[] = {
      {"IInoise AC defaults", [&] { return four(make<tevo::iinoise>("X", "a", "b")); }, true,
       pattern(d, d, d / 2)},
      {"IInoise AC C=-1 i2=4e-6",
       [&] { return four(make<tevo::iinoise>("X", "a", "b", {{"C", -1}, {"i2", 4e-6}})); },
       true, pattern(d, d2, -2 * d)},
      {"IInoise SP C=1",
       [&] { return four(make<tevo::iinoise>("X", "a", "b", {{"C", 1}})); }, false,
       pattern(d * z0, d * z0, d * z0)},
      {"IInoise AC i1=0",
       [&] { return four(make<tevo::iinoise>("X", "a", "b", {{"i1", 0}})); }, true,
       pattern(0, d, 0)},
      {"VVnoise SP C=0 v2=4e-6",
       [&] { return four(make<tevo::vvnoise>("X", "a", "b", {{"C", 0}, {"v2", 4e-6}})); },
       false, pattern(d / 4 / z0, d2 / 4 / z0, 0)},
      {"VVnoise SP defaults", [&] { return four(make<tevo::vvnoise>("X", "a", "b")); }, false,
       pattern(d / 4 / z0, d / 4 / z0, d / 8 / z0)},
      {"VVnoise AC v2=4e-6",
       [&] { return four(make<tevo::vvnoise>("X", "a", "b", {{"v2", 4e-6}})); }, true,
       {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, d, d}, {0, 0, 0, 0, d, d2}}},
      {"IVnoise SP v2=4e-6",
       [&] { return four(make<tevo::ivnoise>("X", "a", "b", {{"v2", 4e-6}})); }, false,
       pattern(d * z0, d2 / 4 / z0, 0.5 * 2 * d / 2)},
      {"IVnoise AC C=1 v2=4e-6",
       [&] { return four(make<tevo::ivnoise>("X", "a", "b", {{"C", 1}, {"v2", 4e-6}})); },
       true,
       {{d, 0, 0, -d, 2 * d}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {-d, 0, 0, d, -2 * d},
        {2 * d, 0, 0, -2 * d, d2}}},
  };
  for (const row& c : rows) {
    std::unique_ptr<circuit> x(c.build());
    if (c.ac) {
      x->initAC();
      x->initNoiseAC();
      x->calcNoiseAC(1e3);
    } else {
      x->initSP();
      x->initNoiseSP();
      x->calcNoiseSP(1e9);
    }
    expectMatrix([&](int r, int k) { return x->getN(r, k); }, c.n, c.what, 1e-30);
  }
}

TEST(RfpartsNoise, CyOfTheCurrentSources) {
  std::unique_ptr<tevo::iinoise> x(
      nodes(make<tevo::iinoise>("X", "a", "b", {{"C", 0.25}, {"e", 1}}), {"c", "d"}));
  // With e = 1 the law divides by f = 1e3, so this d is a thousandth of the one in the other
  // tests. Both densities are equal, which makes the cross term C * d = d / 4.
  const double d = 1e-6 / 1e3 / kB / T0;
  x->initNoiseAC();
  tevo::matrix cy = x->calcMatrixCy(1e3);
  // A fatal check, because the reads that follow go up to index 3 in both directions.
  ASSERT_EQ(4, cy.getRows());
  expectMatrix([&](int r, int k) { return cy.get(r, k); }, pattern(d, d, d / 4), "Cy", 1e-30);
}

// Thermal noise of the switch's initial state and of the relay's present contact.
TEST(RfpartsNoise, ContactResistances) {
  const double z0 = 50;
  // Temp is in degrees Celsius. 16.85 gives 290 K and so a factor T / T0 of 1, which leaves the
  // bare 4 / r in the expected AC values.
  const double T = 16.85 + 273.15;  // = T0
  struct row {
    const char* what;
    std::function<circuit*()> build;
    bool ac;
    int a, b;  // contact terminals
    double n;
  } rows[] = {
      {"Switch off AC", [] { return make<tevo::tswitch>("S", "a", "b", {{"Temp", 16.85}}); },
       true, 0, 1, 4 / 1e12},
      {"Switch on AC Ron=200",
       [] {
         // 306.85 degrees are 580 K, twice T0, so the expected density is 2 * 4 / 200 = 0.04. The
         // next row has Ron = 0, where 4 / r has no finite value, and expects no noise at all.
         tevo::tswitch* s = make<tevo::tswitch>("S", "a", "b", {{"Ron", 200}, {"Temp", 306.85}});
         s->setProperty("init", "on");
         return s;
       },
       true, 0, 1, 2 * 4 / 200.0},
      {"Switch on AC Ron=0",
       [] {
         tevo::tswitch* s = make<tevo::tswitch>("S", "a", "b");
         s->setProperty("init", "on");
         return s;
       },
       true, 0, 1, 0},
      {"Switch SP Roff=100",
       [] { return make<tevo::tswitch>("S", "a", "b", {{"Roff", 100}, {"Temp", 16.85}}); },
       false, 0, 1, 4 * T * 100 * z0 / (200.0 * 200.0) / T0},
      {"Relais new AC", [] { return nodes(make<tevo::relais>("K", "a", "b"), {"c", "d"}); },
       true, 1, 2, 0},
      {"Relais new SP", [] { return nodes(make<tevo::relais>("K", "a", "b"), {"c", "d"}); },
       false, 1, 2, 0},
  };
  for (const row& c : rows) {
    std::unique_ptr<circuit> x(c.build());
    if (c.ac) {
      x->initAC();
      x->initNoiseAC();
      x->calcNoiseAC(1e3);
    } else {
      x->initSP();
      x->initNoiseSP();
      x->calcNoiseSP(1e9);
    }
    lumped_test::expectNearC(c.n, x->getN(c.a, c.a), std::string(c.what) + " diag", 1e-30);
    lumped_test::expectNearC(c.n, x->getN(c.b, c.b), std::string(c.what) + " diag", 1e-30);
    lumped_test::expectNearC(-c.n, x->getN(c.a, c.b), std::string(c.what) + " off", 1e-30);
    // The matrix is read past the terminals, through the rows of the noise sources. The four
    // contact entries have magnitude |n| each, so a sum of 4 |n| over everything means that no
    // other entry holds noise. For the SP switch n is 4 * 100 * 50 / 200^2 = 0.5.
    int n = x->getSize() + x->getNoiseSources();
    double total = 0;
    for (int r = 0; r < n; r++)
      for (int k = 0; k < n; k++) total += std::abs(x->getN(r, k));
    lumped_test::expectNearC(4 * std::abs(c.n), total, std::string(c.what) + " nothing else",
                             1e-30);
  }
}

} // namespace
} // namespace rfparts_test
