// S-parameter, noise and stage matrices of the lumped components and sources, each against
// hand-computed values, with the stages called directly on a lone circuit.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "capture.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "components/lumped/capacitor.h"
#include "components/sources/iac.h"
#include "components/sources/idc.h"
#include "components/lumped/inductor.h"
#include "components/lumped/iprobe.h"
#include "components/sources/pac.h"
#include "components/lumped/resistor.h"
#include "components/sources/vac.h"
#include "components/sources/vdc.h"
#include "components/lumped/vprobe.h"
#include "lumped_support.h"

namespace lumped_test {
namespace {

using tevo::circuit;

// One scattering case: build returns a fresh circuit that the caller owns, f is the frequency in
// Hz handed to calcSP, and s00 and s01 are the diagonal and the off-diagonal entry. Two numbers
// describe the whole matrix because of the symmetry stated below.
struct sCase {
  const char* what;
  std::function<circuit*()> build;
  double f;
  complex s00, s01;
};

// Every two-terminal S matrix is symmetric with equal diagonal entries.
TEST(LumpedSP, ScatteringMatrices) {
  // With z0 = 50 Ohm, a series impedance Z gives S00 = Z / (Z + 2 z0) and S01 = 2 z0 / (Z + 2 z0).
  // At these two frequencies the reactance of 1 pF and of 1 nH is 50 Ohm in size, so the capacitor
  // has Z = -j50 and S00 = -j50 / (100 - j50) = 0.2 - 0.4j, and the inductor has the conjugate.
  const double fC = 1 / (two_pi * 1e-12 * 50), fL = 50 / (two_pi * 1e-9);
  // The limits are Z = 0, a short with entries 0 and 1, and an open with entries 1 and 0. Voltage
  // sources and the current probe must behave as the short, current sources and the voltage probe
  // as the open. The capacitor at 0 Hz has no finite impedance to put into the formula, yet must
  // give the open.
  const sCase cases[] = {
      {"R 50", [] { return make<tevo::resistor>("R1", "a", "b"); }, 1e9, 1.0 / 3, 2.0 / 3},
      {"R 0", [] { return make<tevo::resistor>("R1", "a", "b", {{"R", 0}}); }, 1e9, 0, 1},
      {"R 150", [] { return make<tevo::resistor>("R1", "a", "b", {{"R", 150}}); }, 0, 0.6, 0.4},
      {"C 1p", [] { return make<tevo::capacitor>("C1", "a", "b"); }, fC, {0.2, -0.4}, {0.8, 0.4}},
      {"C 0", [] { return make<tevo::capacitor>("C1", "a", "b", {{"C", 0}}); }, 1e9, 1, 0},
      {"C f=0", [] { return make<tevo::capacitor>("C1", "a", "b"); }, 0, 1, 0},
      {"L 1n", [] { return make<tevo::inductor>("L1", "a", "b"); }, fL, {0.2, 0.4}, {0.8, -0.4}},
      {"L f=0", [] { return make<tevo::inductor>("L1", "a", "b"); }, 0, 0, 1},
      {"Pac 50", [] { return make<tevo::pac>("P1", "a", "b"); }, 1e9, 1.0 / 3, 2.0 / 3},
      {"Vdc", [] { return make<tevo::vdc>("V1", "a", "b"); }, 1e9, 0, 1},
      {"Idc", [] { return make<tevo::idc>("I1", "a", "b"); }, 1e9, 1, 0},
      {"Vac", [] { return make<tevo::vac>("V1", "a", "b"); }, 1e9, 0, 1},
      {"Iac", [] { return make<tevo::iac>("I1", "a", "b"); }, 1e9, 1, 0},
      {"VProbe", [] { return make<tevo::vprobe>("P1", "a", "b"); }, 1e9, 1, 0},
      {"IProbe", [] { return make<tevo::iprobe>("P1", "a", "b"); }, 1e9, 0, 1},
  };
  for (const sCase& c : cases) {
    // No net takes the circuit over here, so the case frees it itself, and no matrix entry carries
    // over to the next case.
    std::unique_ptr<circuit> x(c.build());
    x->initSP();
    x->calcSP(c.f);
    expectPattern([&](int r, int k) { return x->getS(r, k); }, c.s00, c.s01, c.what);
  }
}

struct nCase {
  const char* what;
  std::function<circuit*()> build;
  // True runs the AC noise stages, where n is a current correlation, 4 / R times T / 290 K. False
  // runs the S-parameter stages, where n is a wave correlation, 4 R z0 / (R + 2 z0)^2 times T /
  // 290 K.
  bool ac;
  double n;  // the diagonal entry; the off-diagonal one is -n
};

TEST(LumpedNoise, CorrelationMatrices) {
  // Temp is in degrees Celsius: 16.85 is 290 K and 306.85 is 580 K, which doubles the entry, as
  // for the Pac at 50 Ohm from 4 / 50 = 0.08 to 0.16. A negative R keeps its sign in the result.
  const nCase cases[] = {
      // 4 * 50 * 50 / 150^2 at 290 K
      {"R SP", [] { return make<tevo::resistor>("R1", "a", "b", {{"Temp", 16.85}}); }, false,
       4.0 / 9},
      {"R SP 580 K",
       [] { return make<tevo::resistor>("R1", "a", "b", {{"Temp", 306.85}, {"R", 100}}); },
       false, 2 * 4 * 100 * 50 / 200.0 / 200.0},
      {"R 0 SP", [] { return make<tevo::resistor>("R1", "a", "b", {{"R", 0}}); }, false, 0},
      {"Pac SP", [] { return make<tevo::pac>("P1", "a", "b", {{"Temp", 16.85}}); }, false,
       4.0 / 9},
      {"R AC", [] { return make<tevo::resistor>("R1", "a", "b", {{"Temp", 16.85}, {"R", 1e3}}); },
       true, 0.004},
      {"R<0 AC",
       [] { return make<tevo::resistor>("R1", "a", "b", {{"Temp", 16.85}, {"R", -1e3}}); }, true,
       -0.004},
      {"R 0 AC", [] { return make<tevo::resistor>("R1", "a", "b", {{"R", 0}}); }, true, 0},
      {"Pac AC", [] { return make<tevo::pac>("P1", "a", "b", {{"Temp", 16.85}}); }, true, 0.08},
      {"Pac AC 580 K", [] { return make<tevo::pac>("P1", "a", "b", {{"Temp", 306.85}}); }, true,
       0.16},
  };
  for (const nCase& c : cases) {
    std::unique_ptr<circuit> x(c.build());
    if (c.ac) {
      x->initAC();
      x->initNoiseAC();
      x->calcNoiseAC(1e6);
    } else {
      x->initSP();
      x->initNoiseSP();
      x->calcNoiseSP(1e6);
    }
    // The noise of one element between two terminals enters at one and leaves at the other, hence
    // the opposite sign off the diagonal.
    expectPattern([&](int r, int k) { return x->getN(r, k); }, c.n, -c.n, c.what);
  }
}

// The resistor at R = 0 keeps the noise matrix of its voltage source row at zero too.
TEST(LumpedNoise, ShortResistorNoiseMatrixIsZero) {
  std::unique_ptr<tevo::resistor> r(make<tevo::resistor>("R1", "a", "b", {{"R", 0}}));
  r->initAC();
  // The voltage source adds a third row and column to the matrix, which the loops below read at
  // index 2, so the test stops here if it is absent.
  ASSERT_EQ(1, r->getVoltageSources());
  r->initNoiseAC();
  r->calcNoiseAC(1e3);
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 3; k++) EXPECT_EQ(complex(0), r->getN(i, k)) << i << "," << k;
}

// The S matrix of R = -2 z0 would divide by zero: refused (the analysis fails with the record),
// with S and N left zero.
TEST(LumpedSP, NegativeResistanceAtMinusTwoZ0StaysFinite) {
  tevo_test::log_capture log;
  // -100 is -2 * 50, which makes the denominator R + 2 z0 zero in both the S and the noise
  // formula.
  std::unique_ptr<tevo::resistor> r(make<tevo::resistor>("R1", "a", "b", {{"R", -100}}));
  r->initSP();
  r->calcSP(1e9);
  r->initNoiseSP();
  r->calcNoiseSP(1e9);
  for (int i = 0; i < 2; i++)
    for (int k = 0; k < 2; k++) {
      EXPECT_EQ(complex(0), r->getS(i, k));
      EXPECT_EQ(complex(0), r->getN(i, k));
    }
  // The whole captured log is compared, so the four stage calls together may report the refusal
  // only once.
  EXPECT_EQ("ERROR: resistor `R1': R = -100 Ohm has no S-parameters at 50 Ohm\n", log.error());
  ASSERT_NE(nullptr, tevo::estack.top());
  EXPECT_STREQ("resistor `R1' cannot work with its parameters", tevo::estack.top()->getText());
  // The exception stack is global and outlives this test; a record left on it could be found by a
  // later one.
  tevo::estack.pop();
}

} // namespace
} // namespace lumped_test
