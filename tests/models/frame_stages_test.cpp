// The frame's stages read directly on the test model "FrameTest": set-up (internal node, type,
// flags, parameters read afresh), where each form of charge lands in the capacitance tensor, the
// admittance matrix at 0 Hz and at 1/(2 pi) Hz, and the noise correlation matrix of each kind of
// source.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_testmodel.h"
#include "models_support.h"

namespace models_test {
namespace {

const double kB = 1.380650524e-23, pi = 3.141592653589793;

// Voltages of a, b and the internal node i, all off ground.
void bias(tevo::modelframe& m) {
  m.setV(0, 1.3);
  m.setV(1, 0.4);
  m.setV(2, 0.9);
}

TEST(FrameStages, SetUpAndFlags) {
  auto m = make<frametest>({{"G", 2e-3}});
  EXPECT_EQ(-1, m->getType());
  EXPECT_EQ(3, m->getSize());
  m->initDC();
  EXPECT_EQ(std::string("_X1#i"), m->getNode(2)->getName());
  EXPECT_EQ(1, m->getNode(2)->getInternal());
  EXPECT_EQ(2e-3, m->G);
  EXPECT_EQ(0, m->Form);
  EXPECT_EQ(1, m->Gs);  // the defaults of the record
  EXPECT_EQ(std::vector<int>({0, 1, 0}), std::vector<int>({m->hbActive, m->acActive, m->trActive}));
  m->setProperty("G", 5e-3);  // a sweep between two analyses
  m->initTR();
  EXPECT_EQ(5e-3, m->G);
  m->initStates();
  bias(*m);
  m->calcTR(0);
  EXPECT_EQ(std::vector<int>({0, 1, 1}), std::vector<int>({m->hbActive, m->acActive, m->trActive}));
  m->initHB(0);
  bias(*m);
  m->calcHB(0);
  EXPECT_EQ(std::vector<int>({1, 1, 0}), std::vector<int>({m->hbActive, m->acActive, m->trActive}));
}

// Each form's charge q(u) = C u + C3 u^3, u = V(i, b) or V(i): its branch and its tensor entries,
// and nothing anywhere else.
TEST(FrameStages, ChargeFormsInTheTensor) {
  const double C = 2e-9, C3 = 1e-10, u = 0.9 - 0.4, ui = 0.9;
  struct entry {
    int a, b, x, y;
    double c;
  };
  struct row {
    int form;
    int a, b;  // the branchCharge entry
    double q;
    std::vector<entry> entries;
  } rows[] = {
      {0, 2, 1, C * u + C3 * u * u * u, {{2, 1, 2, 1, C + 3 * C3 * u * u}}},
      {1, 2, 1, C * u + C3 * u * u * u,
       {{2, 1, 2, 2, C + 3 * C3 * u * u}, {2, 1, 1, 1, -(C + 3 * C3 * u * u)}}},
      {2, 2, 2, C * ui + C3 * ui * ui * ui, {{2, 2, 2, 2, C + 3 * C3 * ui * ui}}},
      {3, 2, 2, C * u + C3 * u * u * u, {{2, 2, 2, 1, C + 3 * C3 * u * u}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("Form " + std::to_string(r.form));
    auto m = make<frametest>({{"C", C}, {"C3", C3}, {"Form", r.form}});
    m->initDC();
    bias(*m);
    m->trActive = 1;
    m->calcDC();
    for (int a = 0; a < 3; a++)
      for (int b = 0; b < 3; b++) {
        EXPECT_NEAR(a == r.a && b == r.b ? r.q : 0.0, m->branchCharge[a][b], 1e-24) << a << b;
        for (int x = 0; x < 3; x++)
          for (int y = 0; y < 3; y++) {
            double expected = 0;
            for (const entry& e : r.entries)
              if (e.a == a && e.b == b && e.x == x && e.y == y) expected = e.c;
            EXPECT_NEAR(expected, m->capacitance(a, b, x, y), 1e-24) << a << b << x << y;
          }
      }
  }
}

// Y(0) is the conductance matrix with zero imaginary parts; at 1/(2 pi) Hz the imaginary parts
// are the capacitances. At u = V(i, b) = 0.5 V: Gs from a to i, g = G + 3 G3 u^2 and
// c = C + 3 C3 u^2 from i to b (rows and columns a, b, i).
TEST(FrameStages, AdmittanceAtZeroAndUnitAngularFrequency) {
  auto m = make<frametest>({{"G3", 4e-3}, {"C3", 1e-10}, {"Form", 1}});
  m->initDC();
  bias(*m);
  m->calcDC();
  tevo::matrix y0 = m->calcMatrixY(0), y1 = m->calcMatrixY(1 / (2 * pi));
  EXPECT_EQ(1 / (2 * pi), m->evalFrequency);
  const double Gs = 1, g = 1e-3 + 3 * 4e-3 * 0.25, c = 1e-9 + 3 * 1e-10 * 0.25;
  const double G[3][3] = {{Gs, 0, -Gs}, {0, g, -g}, {-Gs, -g, Gs + g}};
  const double C[3][3] = {{0, 0, 0}, {0, c, -c}, {0, -c, c}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      SCOPED_TRACE(std::to_string(i) + std::to_string(j));
      EXPECT_NEAR(G[i][j], y0(i, j).real(), 1e-12 * std::fabs(G[i][j]));
      EXPECT_EQ(0.0, y0(i, j).imag());
      EXPECT_NEAR(G[i][j], y1(i, j).real(), 1e-12 * std::fabs(G[i][j]));
      EXPECT_NEAR(C[i][j], y1(i, j).imag(), 1e-12 * std::fabs(C[i][j]));
    }
}

// Normalised to kB 290 K: a white source between i (2) and b (1) on the four entries, one from i
// to ground on Cy(i, i) alone, a flicker source of exponent 1 a tenth of its coefficient at 10 Hz
// and nothing at 0 Hz.
TEST(FrameStages, NoiseCorrelationOfEachKindOfSource) {
  const double P = 4e-21, w = P / kB / 290;
  struct row {
    const char* what;
    std::vector<prop> given;
    double f;
    double ii, bb, ib;  // Cy(i, i), Cy(b, b), Cy(i, b) = Cy(b, i)
  } rows[] = {
      {"white between i and b", {{"Pw", P}}, 1e6, w, w, -w},
      {"white from i to ground", {{"Pg", P}}, 1e6, w, 0, 0},
      {"flicker at 10 Hz", {{"Kf", P}, {"Af", 1}}, 10, w / 10, w / 10, -w / 10},
      {"flicker of exponent 2 at 10 Hz", {{"Kf", P}, {"Af", 2}}, 10, w / 100, w / 100, -w / 100},
      {"flicker at 0 Hz", {{"Kf", P}, {"Af", 1}}, 0, 0, 0, 0},
      {"all at 10 Hz",
       {{"Pw", P}, {"Pg", 2 * P}, {"Kf", P}, {"Af", 1}},
       10,
       w + 2 * w + w / 10,
       w + w / 10,
       -w - w / 10},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto m = make<frametest>(r.given);
    m->initDC();
    bias(*m);
    m->calcDC();
    tevo::matrix cy = m->calcMatrixCy(r.f);
    EXPECT_EQ(r.f, m->evalFrequency);
    const double expected[3][3] = {{0, 0, 0}, {0, r.bb, r.ib}, {0, r.ib, r.ii}};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) {
        EXPECT_NEAR(expected[i][j], cy(i, j).real(), 1e-12 * w) << i << j;
        EXPECT_EQ(0.0, cy(i, j).imag());
      }
  }
}

// The frame test model with one noise source more, at an entry that no source of the class
// declares: from i to a, or from b to ground.
class strayNoise : public frametest {
public:
  int kind = 0;
  void calcVerilog() override {
    frametest::calcVerilog();
    if (kind == white)
      whiteNoiseSource(2, 0, 1e-21);
    else
      flickerNoiseSource(1, gnd, 1e-21, 1);
  }
};

// The noise values are kept for the declared places alone: a source elsewhere stops the
// program rather than write outside them.
TEST(FrameStagesDeathTest, NoiseSourceAtAnUndeclaredPlace) {
  for (int kind : {strayNoise::white, strayNoise::flicker}) {
    SCOPED_TRACE(kind);
    auto m = make<strayNoise>({{"Pw", 1e-21}});
    m->kind = kind;
    m->initDC();
    bias(*m);
    EXPECT_DEATH(m->calcDC(), "at >= 0");
    m->trActive = 1;  // no noise is formed in a transient
    m->calcDC();
    EXPECT_FALSE(m->evaluationFailed());
  }
}

} // namespace
} // namespace models_test
