// Behaviour of the HICUM level 0 versions 1.2g and 1.3 where they differ from the earlier ones:
// their definition records as the checker holds them, the depletion charges at worked values,
// the temperature identities, the knee current and hole charge of version 1.3, the diode's
// linear continuation, the jump between the two avalanche forms, and the cases where a value is
// chosen (none of them leaves the evaluation without a value).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL0V1p2g.h"
#include "models/hicum/hicumL0V1p3.h"
#include "models/hicum/hicum_functions.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::hicumL0V1p2g;
using tevo::hicumL0V1p3;
using C4 = tevo::hicumL0Bias::C4;
using J2 = tevo::hicumL0Bias::J2;

// Node voltages of an npn for V(bi, ei) = Vbe and V(ci, ei) = Vce, every node off ground.
values bias(double Vbe, double Vce, double Vt = 0) {
  return hicumL0::bias<hicumL0V1p3>(1, Vbe, Vce, Vt);
}

TEST(HicumLater, Checker) {
  const define_t *g = hicumL0V1p2g::definition(), *t = hicumL0V1p3::definition();
  struct row {
    const define_t* def;
    int nodes;
    std::vector<prop> given;
    const char* omitted;
    bool accepted;
  } rows[] = {
      {t, 4, {}, nullptr, false},           {t, 6, {}, nullptr, false},
      {g, 4, {}, nullptr, false},           {t, 5, {}, "tnom", false},
      {g, 5, {}, "tnom", false},            {t, 5, {{"ze", 1}}, nullptr, false},
      {t, 5, {{"aje", 1}}, nullptr, true},  {t, 5, {{"cje0", 0}}, nullptr, false},
      {t, 5, {{"cjcx0", 0}}, nullptr, true}, {t, 5, {{"flsh", 2}}, nullptr, true},
      {t, 5, {{"flsh", 3}}, nullptr, false}, {t, 5, {{"flsh", 1.5}}, nullptr, false},
      {t, 5, {{"Temp", -273.15}}, nullptr, true}, {t, 5, {{"Temp", -274}}, nullptr, false},
      {g, 5, {{"Temp", 1e4}}, nullptr, true}, {t, 5, {{"eavl", 1e9}}, nullptr, true},
      {t, 5, {{"zedc", 1.5}}, nullptr, true}, {g, 5, {{"zedc", 1.5}}, nullptr, false},
      {t, 5, {{"fiqf", 0.5}}, nullptr, true}, {g, 5, {{"fiqf", 0.5}}, nullptr, false},
      {t, 5, {{"npn", 2}}, nullptr, false}, {g, 5, {{"npn", 2}}, nullptr, false},
      {t, 5, {{"f1vg", -3}, {"zetact", -2}}, nullptr, true},
      {g, 5, {{"ibhrec", 1.1}}, nullptr, false}, {g, 5, {{"gte", 15}}, nullptr, false},
      {t, 5, {{"gte", 15}}, nullptr, true},
  };
  for (const row& r : rows) {
    std::string what = std::string(r.def->type) + ", " + std::to_string(r.nodes) + " nodes" +
                       (r.given.empty() ? "" : ", " + r.given[0].first + " " +
                                                   number(r.given[0].second)) +
                       (r.omitted ? std::string(", no ") + r.omitted : "");
    SCOPED_TRACE(what);
    std::vector<std::string> nodes = {"c", "b", "gnd", "gnd", "t", "x"};
    nodes.resize((std::size_t)r.nodes);
    std::string device = line(r.def, "Q1", nodes, r.given);
    if (r.omitted) {
      std::string key = std::string(" ") + r.omitted + "=\"";
      std::size_t at = device.find(key), end = device.find('"', at + key.size());
      device.erase(at, end + 1 - at);
    }
    tevo_test::netlist_run n;
    std::string text = "Vdc:V1 c gnd U=\"1\"\nVdc:V2 b gnd U=\"0.7\"\n" + device + ".DC:DC1\n";
    EXPECT_EQ(r.accepted, n.run(text)) << n.error();
  }
  // the lists and their order
  EXPECT_EQ(std::string("pnp"), t->optional[0].key);
  EXPECT_EQ(std::string("npn"), g->optional[0].key);
  EXPECT_EQ(std::string("it_mod"), t->required[1].key);
  EXPECT_EQ(PROP_INT, findProperty(g->required, "fiqf")->type);
  EXPECT_EQ(PROP_REAL, findProperty(t->required, "fiqf")->type);
  EXPECT_EQ(-1.0, findProperty(t->required, "zetaver")->defaultNumber);
  EXPECT_EQ(0.0, findProperty(g->required, "zetaver")->defaultNumber);
  EXPECT_EQ(27.0, findProperty(t->optional, "Temp")->defaultNumber);
}

// The depletion charges and capacitance at c0 = 1e-15, vd = 0.7, z = 0.333 and the thermal
// voltage of 300.15 K.
TEST(HicumLater, DepletionCharges) {
  using namespace tevo::hicum;
  const double c0 = 1e-15, vd = 0.7, z = 0.333, VT = 0.0258649529;
  struct row {
    double V, smooth, capacitance, punch;
  } rows[] = {{0, 6.92359e-19, 1.00083e-15, 6.53496e-20},
              {0.5, 5.96281e-16, 1.52458e-15, 5.94530e-16},
              {-2, -1.53264e-15, NAN, -1.53220e-15}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.V);
    EXPECT_NEAR(r.smooth, hyperbolicCharge(c0, vd, z, 2.4, r.V, VT), 6e-6 * std::fabs(r.smooth));
    EXPECT_NEAR(r.smooth, collectorJunctionCharge(c0, vd, z, 100.0, r.V, VT),
                6e-6 * std::fabs(r.smooth));
    EXPECT_NEAR(r.punch, collectorJunctionCharge(c0, vd, z, 5.0, r.V, VT),
                6e-6 * std::fabs(r.punch));
    if (!std::isnan(r.capacitance)) {
      EXPECT_NEAR(r.capacitance, hyperbolicCapacitance(c0, vd, z, r.V, VT),
                  6e-6 * r.capacitance);
    }
  }
  // the diode continued linearly: x = 90 gives is (11 exp(80) - 1), the slope exp(80) is / mVT
  C4 v(90 * VT), vt(VT);
  v.partial[1] = 1;
  C4 I = diodeCurrent(1.0, C4(1e-18), 1.0, v, vt);
  EXPECT_NEAR(1e-18 * (11 * std::exp(80.0) - 1), I.value, 1e-12 * I.value);
  EXPECT_NEAR(1e-18 * std::exp(80.0) / VT, I.partial[1], 1e-12 * I.partial[1]);
}

TEST(HicumLater, NominalTemperature) {
  const std::vector<prop> given = {{"tnom", 35},   {"Temp", 35},     {"zetaiqf", 0.3},
                                   {"zetaver", 0.4}, {"zetavef", 0.2}, {"dvgbe", 0.05},
                                   {"aliqfh", 1e-3}, {"kiqfh", 1e-5},  {"tfh", 2},
                                   {"aver", 0.5},    {"iqfe", 0.01},   {"kavl", 1.5},
                                   {"eavl", 2},      {"tef0", 1e-12},  {"rth", 30}};
  auto v13 = make<hicumL0V1p3>(given);
  v13->initDC();
  tevo::hicumL0Temperature x = v13->temperature(35, 0);
  for (auto p : {std::make_pair(&x.Is, v13->is), {&x.Iqf, v13->iqf}, {&x.Ver, v13->ver},
                 {&x.Iqfh, v13->iqfh}, {&x.Tfh, v13->tfh}, {&x.Aver, v13->aver},
                 {&x.Tef0, v13->tef0}, {&x.Kavl, v13->kavl}, {&x.Eavl, v13->eavl}})
    EXPECT_EQ(p.second, p.first->value);
  EXPECT_NEAR(v13->cje0, x.Cje0Dc.value, 1e-12 * v13->cje0);

  auto v12g = make<hicumL0V1p2g>(given);
  v12g->initDC();
  x = v12g->temperature(35, 0);
  for (auto p : {std::make_pair(&x.Is, v12g->is), {&x.Iqf, v12g->iqf}, {&x.Iqr, v12g->iqr},
                 {&x.Iqfh, v12g->iqfh}, {&x.Iqfe, v12g->iqfe}, {&x.Ver, v12g->ver},
                 {&x.Vef, v12g->vef}})
    EXPECT_EQ(p.second, p.first->value);
  EXPECT_NEAR(1.0, x.Cje0Dc.value, 1e-12);
  EXPECT_NEAR(v12g->kavl, x.Kavl.value, 1e-12 * v12g->kavl);
  EXPECT_NEAR(v12g->eavl, x.Eavl.value, 1e-12 * v12g->eavl);
  EXPECT_NE(0.0, x.Is.partial[0]);

  // tef_temp other than 1 leaves tef0 unscaled, without a slope; a clamped temperature has none
  auto fixed = make<hicumL0V1p3>({{"tef_temp", 0}, {"tef0", 1e-12}});
  fixed->initDC();
  tevo::hicumL0Temperature hot = fixed->temperature(80, 2);
  EXPECT_EQ(1e-12, hot.Tef0.value);
  EXPECT_EQ(0.0, hot.Tef0.partial[0]);
  tevo::hicumL0Temperature cold = v12g->temperature(-150, 1);
  EXPECT_EQ(173.14999999999998, cold.T.value);
  for (const auto* q : {&cold.Is, &cold.Iqf, &cold.Ver, &cold.Kavl, &cold.Eavl, &cold.Cje0Dc})
    EXPECT_EQ(0.0, q->partial[0]);
}

// The transfer current of version 1.3 on hand-made inner voltages: V(bi, ei) = Vbe,
// V(bi, ci) = -1 V, the critical current 10 mA.
tevo::hicumL0Transfer transferOf(const hicumL0V1p3& m, double Vbe) {
  tevo::hicumL0Temperature x = m.temperature(27, 0);
  auto at = [](const tevo::hicumL0Temperature::T1& y) { return tevo::hicum::lift<2>(y, 1); };
  J2 VT = at(x.VT), Vbici(-1.0), Vbiei(Vbe);
  using tevo::hicum::peak, tevo::hicum::peakFactor;
  tevo::hicumL0Junction ci(at(x.Vdci), m.zci, peakFactor(peak, m.zci), Vbici, VT);
  tevo::hicumL0Bias in{Vbici,       Vbiei,   J2(1 + Vbe), VT,
                       at(x.Vdci),  at(x.Cjci0), J2(0.0), J2(0.01),
                       limexp(Vbiei / (m.mcf * VT)), limexp(Vbici / (m.mcr * VT)), &ci};
  return m.transfer(in, x);
}

TEST(HicumLater, KneeCurrentAndHoleCharge) {
  // fiqf exactly 1 scales iqf by t0 / tf0; any other value leaves it
  auto knee = make<hicumL0V1p3>({{"fiqf", 1}, {"t0", 1e-12}, {"dt0h", 2e-12}, {"cjci0", 1e-14},
                                 {"iqf", 0.01}});
  knee->initDC();
  tevo::hicumL0Transfer k = transferOf(*knee, 0.8);
  EXPECT_NE(1e-12, k.tf0.value);
  EXPECT_NEAR(0.01 * 1e-12 / k.tf0.value, k.iqf.value, 1e-12 * k.iqf.value);
  auto half = make<hicumL0V1p3>({{"fiqf", 0.5}, {"t0", 1e-12}, {"iqf", 0.01}});
  half->initDC();
  EXPECT_EQ(0.01, transferOf(*half, 0.8).iqf.value);

  // it_mod 1 at the defaults: the double root 2 q1h, which the square root also gives
  auto cubic = make<hicumL0V1p3>({{"it_mod", 1}}), root = make<hicumL0V1p3>();
  cubic->initDC();
  root->initDC();
  double a = transferOf(*cubic, 0.75).it.value, b = transferOf(*root, 0.75).it.value;
  EXPECT_NEAR(b, a, 1e-8 * b);
  // with the tfh term the cubic's largest root lies above the square root's hole charge
  auto heavy = make<hicumL0V1p3>({{"it_mod", 1}, {"tfh", 5}, {"iqfh", 1e-3}, {"iqf", 1e-2}});
  auto light = make<hicumL0V1p3>({{"tfh", 0}, {"iqfh", 1e-3}, {"iqf", 1e-2}});
  heavy->initDC();
  light->initDC();
  EXPECT_LT(transferOf(*heavy, 0.9).itf.value, transferOf(*light, 0.9).itf.value);
}

// The linear avalanche form applies above vdci_t - V(bi, ci) = v_bord, the exponential one at
// and below it; the two do not meet there.
TEST(HicumLater, AvalancheForms) {
  const std::vector<prop> given = {{"kavl", 0.5}, {"eavl", 3}, {"Temp", 27}, {"tnom", 27}};
  for (bool v13 : {true, false}) {
    SCOPED_TRACE(v13 ? "1.3" : "1.2g");
    double vdci = 0.7, Vbici = vdci * (1 - 3);  // vdci_t (1 - eavl_t), at T = Tnom
    auto at = [&](double dv) {
      values v = bias(0.8, 0.8 - (Vbici + dv));
      double iavl = v13 ? evaluated<hicumL0V1p3>(given, v)->iavl
                        : evaluated<hicumL0V1p2g>(given, v)->iavl;
      return iavl;
    };
    double below = at(1e-7), above = at(-1e-7), further = at(-2e-7);
    EXPECT_GT(below, 0.0);
    EXPECT_GT(std::fabs(above - below), 1e-3 * below);
    EXPECT_LT(std::fabs(further - above), 1e-5 * above);
  }
}

// The base-emitter diodes share the transfer current's exponential only where their ideality
// factor is mcf, and version 1.3 takes its DC base-emitter charge for the charge only where both
// sets are the same: each value follows its own parameters whichever way it is formed.
template <class M> void expectOwnParameters() {
  using namespace tevo::hicum;
  const double Vbe = 0.75;
  const std::vector<std::vector<prop>> rows = {
      {},
      {{"mbe", 1.3}},
      {{"ires", 1e-15}, {"mre", 1}},
      {{"ires", 1e-15}, {"mre", 1.7}, {"mcf", 1.1}},
      {{"zedc", 0.4}},
      {{"ajedc", 3}},
      {{"vdedc", 0.8}}};
  for (const std::vector<prop>& given : rows) {
    SCOPED_TRACE(given.empty() ? "defaults" : given[0].first);
    std::vector<prop> all = given;
    all.push_back({"Temp", 27});
    auto m = evaluated<M>(all, hicumL0::bias<M>(1, Vbe, 1.5));
    const tevo::hicumL0Temperature x = m->temperature(27, 0);
    const double VT = x.VT.value;
    auto diode = [&](double i0, double is, double n) {
      double u = Vbe / (n * VT);
      return i0 <= 0 ? 0.0 : u <= -14 ? -is : is * (tevo::autodiff::limexp(u) - 1);
    };
    double ijbe = diode(m->ibes, x.Ibes.value, m->mbe) + diode(m->ires, x.Ires.value, m->mre);
    EXPECT_NEAR(ijbe, m->ijbe, 1e-13 * ijbe);
    double qjei = hyperbolicCharge(x.Cje0.value, x.Vde.value, m->ze, x.Aje.value, Vbe, VT);
    EXPECT_NEAR(qjei, m->qjei, 1e-13 * std::fabs(qjei));
  }
}

TEST(HicumLater, SharedTermsFollowTheirOwnParameters) {
  expectOwnParameters<hicumL0V1p3>();
  expectOwnParameters<hicumL0V1p2g>();
}

// Where an equation is left without a value the model takes one: each case evaluates to finite
// currents and charges, and the grading exponent 1 is the limit of its neighbours.
TEST(HicumLater, ChosenValues) {
  struct row {
    const char* what;
    bool v13;
    std::vector<prop> given;
    double Vbe;
  } rows[] = {
      {"1.2g weight at 9 V reverse", false, {}, -9},
      {"1.2g weight at 30 V reverse", false, {{"iqfh", 1e-6}}, -30},
      {"1.2g iqfe term without forward current", false, {{"iqfe", 0.01}}, -20},
      {"1.3 tfh term without forward current", true, {{"tfh", 2}}, -20},
      {"1.3 weight of qjeiDC far above vdedc", true, {{"aver", 2}, {"zedc", 0.7}}, 4.5},
      {"1.3 zedc = 1", true, {{"zedc", 1}}, 0.8},
      {"1.2g zci = 1", false, {{"zci", 1}, {"deltc", 0.3}}, 0.8},
      {"1.2g below tnom", false, {{"Temp", -40}, {"delte", 0.2}, {"ver", 2}}, 0.8},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    values v = bias(r.Vbe, 1.5);
    std::unique_ptr<tevo::modelframe> m;
    if (r.v13)
      m = evaluated<hicumL0V1p3>(r.given, v);
    else
      m = evaluated<hicumL0V1p2g>(r.given, v);
    EXPECT_FALSE(m->evaluationFailed());
    for (int i = 0; i < 8; i++) EXPECT_TRUE(std::isfinite(m->nodeCurrent[i])) << i;
  }
  values v = bias(0.8, 1.5);
  auto one = evaluated<hicumL0V1p3>({{"zedc", 1}, {"ver", 2}}, v);
  auto near = evaluated<hicumL0V1p3>({{"zedc", 1 - 1e-9}, {"ver", 2}}, v);
  EXPECT_NEAR(near->it, one->it, 1e-6 * std::fabs(near->it));
  auto g1 = evaluated<hicumL0V1p2g>({{"zci", 1}, {"deltc", 0.3}, {"Temp", 80}}, v);
  auto gn = evaluated<hicumL0V1p2g>({{"zci", 1 - 1e-9}, {"deltc", 0.3}, {"Temp", 80}}, v);
  EXPECT_NEAR(gn->it, g1->it, 1e-6 * std::fabs(gn->it));
  EXPECT_NE(evaluated<hicumL0V1p2g>({{"Temp", 80}}, v)->it, g1->it);
}

// A common-emitter stage of each class in every analysis, npn and its pnp mirror (supplies
// negated): finite results, the same gain and the same output noise for both polarities.
TEST(HicumLater, EveryAnalysis) {
  const std::vector<prop> device = {{"cje0", 1e-14}, {"cjci0", 5e-15}, {"cjcx0", 5e-15},
                                    {"cjs0", 5e-15}, {"t0", 5e-12},    {"rbx", 10},
                                    {"re", 1},       {"rcx", 5},       {"kf", 1e-12},
                                    {"af", 1.3},     {"flsh", 1},      {"rth", 200},
                                    {"cth", 1e-12}};
  for (const define_t* def : {hicumL0V1p2g::definition(), hicumL0V1p3::definition()}) {
    double gain[2] = {}, noise[2] = {};
    for (int pnp = 0; pnp < 2; pnp++) {
      SCOPED_TRACE(std::string(def->type) + (pnp ? " pnp" : " npn"));
      double s = pnp ? -1 : 1;
      std::vector<prop> given = device;
      if (pnp) given.push_back({"pnp", 1});
      std::string q = line(def, "Q1", {"c", "b", "gnd", "gnd", "t"}, given);
      std::string supplies = "Vdc:VCC vcc gnd U=\"" + number(3 * s) + "\"\nVdc:VB bb gnd U=\"" +
                             number(0.78 * s) + "\"\nR:RC vcc c R=\"1k\"\nR:RT t gnd R=\"1e9\"\n";
      tevo_test::netlist_run ac;
      ASSERT_TRUE(expectRun(
          ac, supplies + "Vac:VIN b bb U=\"1m\" f=\"1k\"\n" + q +
                  ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1e3; 1e8]\" Noise=\"yes\"\n"));
      EXPECT_TRUE(allFinite(ac));
      gain[pnp] = std::abs(ac.values("c.v")[0]);
      noise[pnp] = ac.real("c.vn")[1];
      EXPECT_GT(gain[pnp], 1e-2);
      EXPECT_GT(noise[pnp], 0.0);

      tevo_test::netlist_run sp;
      ASSERT_TRUE(expectRun(
          sp, supplies +
                  "R:RB bb b R=\"10k\"\nPac:P1 b gnd Num=\"1\" Z=\"50\" f=\"1G\"\n"
                  "Pac:P2 c gnd Num=\"2\" Z=\"50\" f=\"1G\"\n" +
                  q + ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e6; 1e9]\" Noise=\"yes\"\n"));
      EXPECT_TRUE(allFinite(sp));

      tevo_test::netlist_run tr;
      ASSERT_TRUE(
          expectRun(tr, supplies + "Vac:VIN b bb U=\"" + number(0.02 * s) + "\" f=\"10M\"\n" + q +
                            ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"200n\" Points=\"21\"\n"));
      EXPECT_TRUE(allFinite(tr));
      EXPECT_EQ(21u, tr.real("c.Vt").size());

      tevo_test::netlist_run hb;
      ASSERT_TRUE(expectRun(hb, supplies + "Vac:VIN b bb U=\"" + number(0.01 * s) +
                                    "\" f=\"1M\"\n" + q + ".HB:HB1 n=\"3\" f=\"1M\"\n"));
      EXPECT_TRUE(allFinite(hb));
    }
    EXPECT_NEAR(gain[0], gain[1], 1e-9 * gain[0]) << def->type;
    EXPECT_NEAR(noise[0], noise[1], 1e-9 * noise[0]) << def->type;
  }
}

// At their defaults the series resistances are absent, their nodes merged: harmonic balance of a
// 0.1 mV stage balances the merged nets, and its fundamental is the small-signal gain of AC.
TEST(HicumLater, HarmonicBalanceAtTheDefaultsMatchesAc) {
  for (const define_t* def : {hicumL0V1p2g::definition(), hicumL0V1p3::definition()}) {
    SCOPED_TRACE(def->type);
    std::string netlist = "Vdc:VCC vcc gnd U=\"3\"\nVdc:VB bb gnd U=\"0.75\"\nR:RC vcc c R=\"1k\"\n"
                          "R:RT t gnd R=\"1e9\"\nVac:VIN b bb U=\"0.1m\" f=\"1M\"\n" +
                          line(def, "Q1", {"c", "b", "gnd", "gnd", "t"}, {});
    tevo_test::netlist_run ac, hb;
    ASSERT_TRUE(expectRun(ac, netlist + ".DC:DC1\n.AC:AC1 Type=\"const\" Values=\"1M\"\n"));
    ASSERT_TRUE(expectRun(hb, netlist + ".HB:HB1 n=\"4\" f=\"1M\"\n"));
    const double out = std::abs(ac.values("c.v")[0]);
    ASSERT_GT(out, 10 * 1e-4);  // a gain above 10
    EXPECT_NEAR(out, std::abs(hb.values("c.Vb")[1]), 1e-4 * out);
  }
}

} // namespace
} // namespace models_test
