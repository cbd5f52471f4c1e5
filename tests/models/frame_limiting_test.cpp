// The frame's Newton limiting on the test model's junction (Is, u = V(i, b) limited when
// Limit = 1): the limited model converges where the unlimited one overflows, to the same
// solution where both converge; a limited step stamps the tangent at the limited point, moved
// to the true voltages, for currents and charges alike; no limiting on the first evaluation
// after a restart nor in harmonic balance; and the derivative check still sees exact Jacobians.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/device.h"
#include "frame_testmodel.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

const double Is = 1e-12, Vt = 0.025;

// U volts through Gs = 1 S into the junction from a to ground.
TEST(FrameLimiting, LimitedJunctionConvergesWhereTheUnlimitedOverflows) {
  struct row {
    double U;
    int limit;
    bool plain;  // converges by plain Newton steps
  } rows[] = {{2, 0, true}, {2, 1, true}, {100, 1, true}, {100, 0, false}};
  double at2 = 0;
  for (const row& r : rows) {
    SCOPED_TRACE("U = " + number(r.U) + ", Limit = " + std::to_string(r.limit));
    netlist_run n(registerWithFrameTest);
    std::string text = "Vdc:V1 a gnd U=\"" + number(r.U) + "\"\n" +
                       line(frametest::definition(), "X1", {"a", "gnd"},
                            {{"Is", Is}, {"Limit", r.limit}}) +
                       ".DC:DC1\n";
    ASSERT_TRUE(expectRun(n, text));
    // without limiting the first step overflows the junction, and only an aid gets past it
    EXPECT_EQ(!r.plain, n.error().find("fallback #1 (source stepping)") != std::string::npos)
        << n.error();
    // the current through Gs = 1 S is the junction's and G's
    double I = -first(n, "V1.I"), u = r.U - I;
    EXPECT_NEAR(I, Is * (std::exp(u / Vt) - 1) + 1e-3 * u, 1e-9 * I);
    if (r.U == 2 && r.limit == 0) at2 = u;
    if (r.U == 2 && r.limit == 1) {
      EXPECT_NEAR(at2, u, 1e-12);
    }
  }
}

values drawn(tevo::modelframe& m, const values& v) {
  values d(v.size(), 0.0);
  for (int i = 0; i < m.getSize(); i++) {
    for (int j = 0; j < m.getSize(); j++) d[i] += m.getY(i, j).real() * v[j];
    d[i] -= m.getI(i).real();
  }
  return d;
}

// From a step at `from` to v the junction's 0.9 V are limited; the stamp at v is then the
// linearisation of the model at the limited point v' (u at its limited value).
TEST(FrameLimiting, ALimitedStepStampsTheTangentAtTheLimitedPoint) {
  const values from = {0.1, 0.0, 0.05}, v = {1.3, -0.2, 0.7};
  struct row {
    const char* what;
    bool step;  // an evaluation at `from` before the one at v
    int hb;
    bool limited;
  } rows[] = {
      {"a Newton step", true, 0, true},
      {"the first evaluation after a restart", false, 0, false},
      {"harmonic balance", true, 1, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto m = make<frametest>({{"Is", Is}, {"Limit", 1}, {"G3", 2e-4}, {"C3", 3e-10}});
    m->initDC();
    tevo_test::setVoltages(*m, from);
    m->restartDC();
    if (r.step) m->calcDC();
    m->hbActive = r.hb;
    m->trActive = 1;
    tevo_test::setVoltages(*m, v);
    m->calcDC();
    EXPECT_EQ(r.limited, m->isLimited());
    values d = drawn(*m, v);
    double q = m->branchCharge[2][1];
    std::vector<double> Y;
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) Y.push_back(m->getY(i, j).real());

    // the unlimited model at v': u limited as a junction against the step at `from`
    double u = v[2] - v[1], ulimited = r.limited ? tevo::device::pnVoltage(u, from[2] - from[1],
                                                                             Vt, 0.6)
                                                 : u;
    if (r.limited) {
      EXPECT_LT(ulimited, u - 0.1);
    }
    values at = v;
    at[2] = v[1] + ulimited;
    m->hbActive = r.hb;
    tevo_test::setVoltages(*m, at);
    m->restartDC();
    m->calcDC();
    values d0 = drawn(*m, at);
    double q0 = m->branchCharge[2][1], c0 = m->capacitance(2, 1, 2, 1);
    for (int i = 0; i < 3; i++) {
      double size = 0, want = d0[i];
      for (int j = 0; j < 3; j++) {
        double y0 = m->getY(i, j).real();
        EXPECT_NEAR(y0, Y[i * 3 + j], 1e-12 * std::fabs(y0)) << i << j;
        want += y0 * (v[j] - at[j]);
        size += std::fabs(y0 * v[j]);
      }
      if (r.hb) continue;  // the bare currents in harmonic balance: no companion terms
      EXPECT_NEAR(want, d[i], 1e-12 * size) << "drawn at " << i;
    }
    EXPECT_NEAR(q0 + c0 * (u - ulimited), q, 1e-12 * std::fabs(q)) << "charge";
  }
}

TEST(FrameLimiting, DerivativeCheckOfTheLimitedModel) {
  auto m = make<frametest>({{"Is", Is}, {"Limit", 1}, {"G3", 2e-4}, {"C3", 3e-10}});
  checkDerivatives(*m, [](std::mt19937& gen) {
    return values{uniform(gen, -1, 1), uniform(gen, -1, 1), uniform(gen, -1, 1)};
  });
}

} // namespace
} // namespace models_test
