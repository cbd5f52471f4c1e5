// The finite-difference harness on every model of the frame: each Jacobian it stamps against
// differences of its own currents and charges at random bias points, every node off ground. The
// voltage-controlled resistor on both sides of its switch (kept away from the switch itself,
// where the current jumps), the test model nonlinear in all four charge forms, the level and
// pattern sources, every digital cell (the smooth ones anywhere around the logic levels, those
// that threshold their inputs with the inputs near the levels, away from the switching points,
// where the currents jump), and the behavioural, optoelectronic and IGBT models in every region
// of their equations, their bias points kept off the region boundaries.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_testmodel.h"
#include "models/behavioural/log_amp.h"
#include "models/behavioural/mod_amp.h"
#include "models/behavioural/potentiometer.h"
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
#include "models/opto/photodiode.h"
#include "models/opto/phototransistor.h"
#include "models/power/nigbt.h"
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

// A value drawn in [lo, hi] and then moved at least margin away from each boundary in cuts.
double awayFrom(std::mt19937& gen, double lo, double hi, std::vector<double> cuts,
                double margin) {
  double x = uniform(gen, lo, hi);
  for (double c : cuts)
    if (std::fabs(x - c) < margin) x = c + (x < c ? -margin : margin);
  return x;
}

// in, ref, out, n3, n4: the signal input mostly above the reference (both currents above their
// bias currents), sometimes below it, where the output is 0.
TEST(ModelJacobians, LogAmp) {
  for (double temp : {26.85, 80.0}) {
    auto m = make<tevo::log_amp>({{"Temp", temp}, {"Ro", 2.5}});
    checkDerivatives(*m, [](std::mt19937& gen) {
      values v = around(gen, 5);
      v[1] = uniform(gen, 0.05, 2);
      v[0] = v[1] * (uniform(gen, 0, 1) < 0.8 ? uniform(gen, 1.2, 500) : uniform(gen, 0.1, 0.8));
      return v;
    });
  }
}

// The fourteen nodes free, then the limiters placed clear of their bounds: V(n11) against the
// slew bounds +-0.0796, the output current V(n2, out) against +-ILMAX, the output against
// VLIMP and VLIMN.
TEST(ModelJacobians, ModAmp) {
  auto m = make<tevo::mod_amp>({{"RO", 20}});
  checkDerivatives(*m, [](std::mt19937& gen) {
    values v = around(gen, 14);
    double Sp = 5e5 / (2 * 3.141592653589793 * 1e6);
    v[tevo::mod_amp::n11] = awayFrom(gen, -0.3, 0.3, {-Sp, Sp}, 2e-3);
    v[tevo::mod_amp::out] = awayFrom(gen, -18, 18, {-14, 14}, 0.05);
    v[tevo::mod_amp::n2] = v[tevo::mod_amp::out] + awayFrom(gen, -0.1, 0.1, {-0.035, 0.035}, 1e-3);
    return v;
  }, 40);
}

TEST(ModelJacobians, Potentiometer) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    auto m = make<tevo::potentiometer>({{"LEVEL", level}, {"Taper_Coeff", 0.1}, {"Rotation", 40}});
    checkDerivatives(*m, [](std::mt19937& gen) { return around(gen, 4); }, 10);
  }
}

// anode, cathode, light, n1: the junction voltage V(n1, cathode) in breakdown, reverse, forward
// and beyond the exponential's limit, clear of -Bv, con1, Fc Vj and the limit at 80 N Vt.
TEST(ModelJacobians, Photodiode) {
  for (double temp : {26.85, 60.0}) {
    auto m = make<tevo::photodiode>({{"Temp", temp}, {"Rseries", 2}, {"Af", 1.3}});
    double limit = 80 * 1.35 * (temp + 273.15) * 1.3806503e-23 / 1.602176462e-19;
    checkDerivatives(*m, [limit](std::mt19937& gen) {
      values v = around(gen, 4);
      double V = awayFrom(gen, -70, limit + 0.5, {-60, -0.1745, 0.35, limit}, 0.02);
      v[3] = v[1] + V;
      v[0] = v[3] + uniform(gen, -1e-3, 1e-3);
      v[2] = uniform(gen, 0, 2);
      return v;
    }, 40);
  }
}

// C, B, E, L, W, CI, BI, BI2, EI: both junctions in reverse and forward bias, clear of the
// depletion split at 0.375 V, the wavelength over the spectral polynomial's range.
TEST(ModelJacobians, Phototransistor) {
  auto m = make<tevo::phototransistor>({{"Af", 1.5}, {"Vaf", 20}, {"Ikf", 0.05}});
  checkDerivatives(*m, [](std::mt19937& gen) {
    values v = around(gen, 9);
    using p = tevo::phototransistor;
    v[p::BI] = uniform(gen, -2, 2);
    v[p::EI] = v[p::BI] - awayFrom(gen, -2, 0.85, {0.375}, 0.01);
    v[p::CI] = v[p::BI] - awayFrom(gen, -2, 0.85, {0.375}, 0.01);
    v[p::L] = uniform(gen, 0, 0.01);
    v[p::W] = uniform(gen, 400, 1100);
    return v;
  }, 40);
}

// C, G, E, e, b, then the model nodes in their units: the MOSFET off, in triode and in
// saturation, the inner junction reverse, in depletion and injected, with an undepleted base
// (Nb = 2e20) and with the base depleted through (the defaults); bias points clear of Vt,
// V(b, E) = V(G, E) - Vt, 0 and -0.6 V, V(e, b) = 0 and 0.6 V and V(b, G) = -Vtd.
values igbtBias(std::mt19937& gen) {
  values v((std::size_t)9);
  double E = uniform(gen, -3, 3), Vgs = awayFrom(gen, 0, 15, {4.7}, 0.05);
  double Vds = awayFrom(gen, -0.5, 30, {0, Vgs - 4.7}, 0.05);
  if (std::fabs(Vds - Vgs) < 0.01) Vds += 0.05;  // V(b, G) away from -Vtd
  double Veb = awayFrom(gen, -1, 1.6, {0, 0.6}, 0.02);
  v[0] = E + Vds + Veb + uniform(gen, 0.01, 0.5);
  v[1] = E + Vgs;
  v[2] = E;
  v[4] = E + Vds;
  v[3] = v[4] + Veb;
  v[5] = uniform(gen, 1, 500);
  v[6] = uniform(gen, 0, 5);
  v[7] = uniform(gen, -1e-3, 5e-3);
  v[8] = uniform(gen, -2, 2);
  return v;
}

TEST(ModelJacobians, Igbt) {
  const std::vector<prop> undepleted = {{"Nb", 2e20}, {"BVf", 3.1e4}, {"Jsne", 6.5e-25},
                                        {"Mun", 0.15}};
  for (const std::vector<prop>& given : {undepleted, std::vector<prop>{}}) {
    SCOPED_TRACE(given.empty() ? "defaults" : "undepleted base");
    auto m = make<tevo::nigbt>(given);
    checkDerivatives(*m, igbtBias, 40);
  }
}

} // namespace
} // namespace models_test
