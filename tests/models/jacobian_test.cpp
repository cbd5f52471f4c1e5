// The finite-difference harness on every model of the frame: each Jacobian it stamps against
// differences of its own currents and charges at random bias points, every node off ground. The
// voltage-controlled resistor on both sides of its switch (kept away from the switch itself,
// where the current jumps), the test model nonlinear in all four charge forms, the level and
// pattern sources.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_testmodel.h"
#include "models/behavioural/vcresistor.h"
#include "models/digital/logic_1.h"
#include "models/digital/pad3bit.h"
#include "models_support.h"

namespace models_test {
namespace {

// Node voltages drawn one by one, each either free in [-3, 3] or offset from an earlier node.
values around(std::mt19937& gen, int n) {
  values v((std::size_t)n);
  for (double& x : v) x = uniform(gen, -3, 3);
  return v;
}

// c, m, a, b: the control voltage of either sign, at least 0.2 V from the switch at 0.
values vcresistorBias(std::mt19937& gen) {
  values v = around(gen, 4);
  double u = uniform(gen, 0.2, 3);
  v[0] = v[1] + (uniform(gen, 0, 1) < 0.7 ? u : -u);
  v[2] = v[3] + uniform(gen, -2, 2);
  return v;
}

TEST(ModelJacobians, Vcresistor) {
  for (double gain : {1.0, 0.3, 25.0}) {
    SCOPED_TRACE("gain " + std::to_string(gain));
    auto m = make<tevo::vcresistor>({{"gain", gain}});
    checkDerivatives(*m, vcresistorBias, 40);
    // nothing is lost inside, and only voltage differences count
    std::mt19937 gen(7);
    m->initDC();
    tevo_test::fd_model dc = tevo_test::dcCurrents(*m);
    for (int p = 0; p < 5; p++)
      tevo_test::expectConservation("vcresistor", dc, vcresistorBias(gen));
  }
}

TEST(ModelJacobians, FrameTestInEveryChargeForm) {
  for (int form = 0; form < 4; form++) {
    SCOPED_TRACE("Form " + std::to_string(form));
    auto m = make<frametest>({{"Gs", 0.02}, {"G", 1e-3}, {"G3", 4e-3}, {"C", 2e-12},
                              {"C3", 5e-13}, {"Form", form}});
    checkDerivatives(*m, [](std::mt19937& gen) { return around(gen, 3); });
  }
}

TEST(ModelJacobians, LevelAndPatternSources) {
  auto level = make<tevo::logic_1>({{"LEVEL", 0.8}});
  checkDerivatives(*level, [](std::mt19937& gen) { return around(gen, 1); }, 5);
  auto pattern = make<tevo::pad3bit>({{"Number", 5}});
  checkDerivatives(*pattern, [](std::mt19937& gen) { return around(gen, 3); }, 5);
}

} // namespace
} // namespace models_test
