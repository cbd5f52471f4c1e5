// The finite-difference harness on every model of the frame: each Jacobian it stamps against
// differences of its own currents and charges at random bias points, every node off ground. The
// voltage-controlled resistor on both sides of its switch (kept away from the switch itself,
// where the current jumps), the test model nonlinear in all four charge forms, the level and
// pattern sources, and every digital cell: the smooth ones anywhere around the logic levels, those
// that threshold their inputs with the inputs near the levels (away from the switching points,
// where the currents jump).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_testmodel.h"
#include "models/behavioural/vcresistor.h"
#include "models/digital/andor4x2.h"
#include "models/digital/andor4x3.h"
#include "models/digital/andor4x4.h"
#include "models/digital/binarytogrey4bit.h"
#include "models/digital/comp_1bit.h"
#include "models/digital/comp_2bit.h"
#include "models/digital/comp_4bit.h"
#include "models/digital/dff_SR.h"
#include "models/digital/DLS_1ton.h"
#include "models/digital/DLS_nto1.h"
#include "models/digital/dmux2to4.h"
#include "models/digital/dmux3to8.h"
#include "models/digital/dmux4to16.h"
#include "models/digital/fa1b.h"
#include "models/digital/fa2b.h"
#include "models/digital/gatedDlatch.h"
#include "models/digital/greytobinary4bit.h"
#include "models/digital/ha1b.h"
#include "models/digital/hpribin4bit.h"
#include "models/digital/jkff_SR.h"
#include "models/digital/logic_1.h"
#include "models/digital/mux2to1.h"
#include "models/digital/mux4to1.h"
#include "models/digital/mux8to1.h"
#include "models/digital/pad3bit.h"
#include "models/digital/tff_SR.h"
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

// Every node in [-0.3, 1.3]; the first `levels` nodes (the inputs of a cell that thresholds them)
// within 0.05 V of 0 or `high`.
drawer digitalBias(int n, int levels = 0, double high = 1) {
  return [=](std::mt19937& gen) {
    values v((std::size_t)n);
    for (double& x : v) x = uniform(gen, -0.3, 1.3);
    for (int i = 0; i < levels; i++)
      v[i] = (uniform(gen, 0, 1) < 0.5 ? 0 : high) + uniform(gen, -0.05, 0.05);
    return v;
  };
}

template <class M>
std::function<std::unique_ptr<tevo::modelframe>()> cellOf(const std::vector<prop>& given = {}) {
  return [given]() -> std::unique_ptr<tevo::modelframe> { return make<M>(given); };
}

TEST(ModelJacobians, DigitalCells) {
  struct row {
    const char* what;
    std::function<std::unique_ptr<tevo::modelframe>()> make;
    drawer bias;
  } rows[] = {
      {"dff_SR", cellOf<tevo::dff_SR>(), digitalBias(13)},
      {"tff_SR", cellOf<tevo::tff_SR>(), digitalBias(14)},
      {"jkff_SR at other steepness", cellOf<tevo::jkff_SR>({{"TR_H", 3}, {"TR_L", 9}}),
       digitalBias(15)},
      {"gatedDlatch", cellOf<tevo::gatedDlatch>(), digitalBias(5)},
      {"mux2to1", cellOf<tevo::mux2to1>(), digitalBias(7)},
      {"mux4to1 at TR 2", cellOf<tevo::mux4to1>({{"TR", 2}}), digitalBias(10)},
      {"mux8to1", cellOf<tevo::mux8to1>(), digitalBias(15)},
      {"DLS_nto1", cellOf<tevo::DLS_nto1>(), digitalBias(4, 1, 5)},
      {"DLS_1ton", cellOf<tevo::DLS_1ton>({{"LEVEL", 3}}), digitalBias(5, 1)},
      {"andor4x2", cellOf<tevo::andor4x2>(), digitalBias(11, 8)},
      {"andor4x3", cellOf<tevo::andor4x3>(), digitalBias(15, 12)},
      {"andor4x4", cellOf<tevo::andor4x4>(), digitalBias(19, 16)},
      {"dmux2to4", cellOf<tevo::dmux2to4>(), digitalBias(15)},
      {"dmux3to8", cellOf<tevo::dmux3to8>(), digitalBias(28)},
      {"dmux4to16 at TR 3", cellOf<tevo::dmux4to16>({{"TR", 3}}), digitalBias(53)},
      {"ha1b", cellOf<tevo::ha1b>(), digitalBias(8, 2)},
      {"fa1b", cellOf<tevo::fa1b>(), digitalBias(9, 3)},
      {"fa2b", cellOf<tevo::fa2b>(), digitalBias(14, 5)},
      {"binarytogrey4bit", cellOf<tevo::binarytogrey4bit>(), digitalBias(16)},
      {"greytobinary4bit", cellOf<tevo::greytobinary4bit>(), digitalBias(16)},
      {"hpribin4bit", cellOf<tevo::hpribin4bit>(), digitalBias(13)},
      {"comp_1bit", cellOf<tevo::comp_1bit>(), digitalBias(11)},
      {"comp_2bit", cellOf<tevo::comp_2bit>(), digitalBias(13)},
      {"comp_4bit", cellOf<tevo::comp_4bit>(), digitalBias(17)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<tevo::modelframe> m = r.make();
    checkDerivatives(*m, r.bias, 10);
  }
}

} // namespace
} // namespace models_test
