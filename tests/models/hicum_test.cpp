// Behaviour of the HICUM level 0 versions: polarity and refused parameters at set-up, the
// temperature scaling and its clamp, the edges of the junction currents, the loading of the
// series resistances, the thermal branch and the noise sources, version 1.12's transfer current
// through the high-current region, worked values of the base resistance and the base-emitter
// charge, the pnp mirror of an npn transistor, the cases where a value is chosen included, and
// the node couplings each parameter set declares.
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyses/transient.h"
#include "circuit/node.h"
#include "models/hicum/hic0_full.h"
#include "models/hicum/hicumL0V1p2.h"
#include "models/hicum/hicumL0V1p2g.h"
#include "models/hicum/hicumL0V1p3.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::hic0_full;
using tevo::hicumL0V1p2;
using tevo::hicumL0V1p2g;
using tevo::hicumL0V1p3;

using hicumL0::bias;

// An evaluation that must not fail.
template <class M> std::unique_ptr<M> evaluated(const std::vector<prop>& given, const values& v) {
  auto m = models_test::evaluated<M>(given, v);
  EXPECT_FALSE(m->evaluationFailed());
  return m;
}

TEST(Hicum, Polarity) {
  struct row {
    std::vector<prop> given;
    double polarity;
  } rows[] = {{{}, 1}, {{{"pnp", 0}}, -1}, {{{"pnp", 1}}, -1}, {{{"npn", 0}}, 1},
              {{{"npn", 0}, {"pnp", 1}}, 1}};
  for (const row& r : rows) {
    auto a = make<hic0_full>(r.given);
    auto b = make<hicumL0V1p2>(r.given);
    auto c = make<hicumL0V1p2g>(r.given);
    auto d = make<hicumL0V1p3>(r.given);
    for (tevo::modelframe* m : {(tevo::modelframe*)a.get(), (tevo::modelframe*)b.get(),
                                (tevo::modelframe*)c.get(), (tevo::modelframe*)d.get()})
      m->initDC();
    EXPECT_EQ(r.polarity, a->polarity) << r.given.size();
    EXPECT_EQ(r.polarity, b->polarity) << r.given.size();
    EXPECT_EQ(r.polarity, c->polarity) << r.given.size();
    EXPECT_EQ(r.polarity, d->polarity) << r.given.size();
  }
  // "Temp" left out reads 27 Celsius
  auto m = make<hic0_full>();
  EXPECT_EQ(27.0, m->getPropertyDouble("Temp"));
  EXPECT_EQ(27.0, findProperty(hicumL0V1p2::definition()->optional, "Temp")->defaultNumber);
  EXPECT_EQ(84, (int)(sizeof hic0_full::parameters / sizeof hic0_full::parameters[0]));
  EXPECT_EQ(92, (int)(sizeof hicumL0V1p2::parameters / sizeof hicumL0V1p2::parameters[0]));
}

// The ranges of version 1.2 where they differ from version 1.12, held by the checker.
TEST(Hicum, VersionRanges) {
  struct row {
    const define_t* def;
    std::vector<prop> given;
    bool accepted;
  } rows[] = {
      {hicumL0V1p2::definition(), {{"tfh", 0}}, true},
      {hicumL0V1p2::definition(), {{"dt0h", -1e-13}}, true},
      {hicumL0V1p2::definition(), {{"ze", 1}}, false},
      {hicumL0V1p2::definition(), {{"ahq", -0.91}}, false},
      {hicumL0V1p2::definition(), {{"ahq", -0.9}}, true},
      {hic0_full::definition(), {{"tfh", 0}}, false},
      {hic0_full::definition(), {{"ze", 1}}, true},
      {hic0_full::definition(), {{"dt0h", -1e-13}}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.def->type) + " " + r.given[0].first);
    tevo_test::netlist_run n;
    std::string text = "Vdc:V1 c gnd U=\"1\"\nVdc:V2 b gnd U=\"0.7\"\n" +
                       line(r.def, "Q1", {"c", "b", "gnd", "gnd", "gnd"}, r.given) + ".DC:DC1\n";
    EXPECT_EQ(r.accepted, n.run(text));
    if (!r.accepted) {
      EXPECT_NE(std::string::npos, n.error().find("out of range")) << n.error();
    }
  }
}

TEST(Hicum, RefusedParameters) {
  struct row {
    const define_t* def;
    std::vector<prop> given;
    const char* message;
  } rows[] = {
      {hic0_full::definition(), {{"tnom", -273.15}},
       "tnom = -273.15 Celsius (0 K) leaves the temperature scaling without a value"},
      {hicumL0V1p2::definition(), {{"tnom", -300}},
       "tnom = -300 Celsius (-26.85 K) leaves the temperature scaling without a value"},
      {hicumL0V1p2::definition(), {{"fiqf", 1}, {"t0", 0}},
       "fiqf = 1 with t0 = 0 leaves the knee current iqf without a value"},
      {hic0_full::definition(), {{"vptci", 0.7}},
       "vptci = 0.7 is not above vdci = 0.7: the punch-through depletion charge has no value"},
      {hicumL0V1p2::definition(), {{"vpts", 0.2}},
       "vpts = 0.2 is not above vds = 0.3: the punch-through depletion charge has no value"},
      {hicumL0V1p2g::definition(), {{"fiqf", 1}, {"t0", 0}},
       "fiqf = 1 with t0 = 0 leaves the knee current iqf without a value"},
      {hicumL0V1p3::definition(), {{"fiqf", 1}, {"t0", 0}},
       "fiqf = 1 with t0 = 0 leaves the knee current iqf without a value"},
      {hicumL0V1p3::definition(), {{"tnom", -274}},
       "tnom = -274 Celsius (-0.85 K) leaves the temperature scaling without a value"},
      {hicumL0V1p2g::definition(), {{"vptcx", 0.5}, {"cjcx0", 1e-15}},
       "vptcx = 0.5 is not above vdcx = 0.7: the punch-through depletion charge has no value"},
      {hicumL0V1p3::definition(), {{"vptci", 0.6}},
       "vptci = 0.6 is not above vdci = 0.7: the punch-through depletion charge has no value"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    tevo_test::netlist_run n;
    std::string text = "Vdc:V1 c gnd U=\"1\"\nVdc:V2 b gnd U=\"0.7\"\n" +
                       line(r.def, "Q1", {"c", "b", "gnd", "gnd", "gnd"}, r.given) + ".DC:DC1\n";
    ASSERT_TRUE(expectFailure(n, text,
                              {std::string("ERROR: ") + r.def->type + " `Q1': " + r.message,
                               "ERROR: DC1: DC analysis failed"}));
  }
}

template <class M> void checkTemperature() {
  SCOPED_TRACE(M::definition()->type);
  auto m = make<M>({{"tnom", 35}, {"dt", 0}, {"rbx", 3}, {"rcx", 4}, {"re", 5}, {"rbi0", 6},
                    {"eavl", 2}, {"kavl", 1.5}, {"t0", 1e-12}, {"thcs", 2e-12}, {"tef0", 3e-12},
                    {"ires", 1e-17}, {"ibcs", 1e-18}, {"itss", 1e-19}, {"iscs", 1e-17},
                    {"zetaci", 0.4}, {"zetarbx", 0.2}, {"alces", 1e-3}, {"alt0", 1e-3},
                    {"kt0", 1e-5}, {"rth", 200}, {"zetarth", 0.5}, {"zetaiqf", 0.3}});
  m->initDC();
  tevo::hicumL0Temperature x = m->temperature(35, 0);
  struct pair {
    const tevo::hicumL0Temperature::T1& scaled;
    double parameter;
  } same[] = {{x.Is, m->is},     {x.Ibes, m->ibes}, {x.Ires, m->ires}, {x.Ibcs, m->ibcs},
              {x.Itss, m->itss}, {x.Iscs, m->iscs}, {x.Rbx, m->rbx},   {x.Rcx, m->rcx},
              {x.Re, m->re},     {x.Rbi0, m->rbi0}, {x.Eavl, m->eavl}, {x.Kavl, m->kavl},
              {x.Rci0, m->rci0}, {x.Vlim, m->vlim}, {x.Thcs, m->thcs}, {x.Tef0, m->tef0},
              {x.Vces, m->vces}, {x.T0, m->t0},     {x.Rth, m->rth}};
  for (const pair& p : same) EXPECT_EQ(p.parameter, p.scaled.value);
  EXPECT_NEAR(m->vde, x.Vde.value, 1e-12);
  EXPECT_NEAR(m->cje0, x.Cje0.value, 1e-12 * m->cje0);
  EXPECT_NEAR(m->vdci, x.Vdci.value, 1e-12);
  EXPECT_EQ(1.0, x.T.partial[0]);

  // the clamp: strict at both ends, no slopes beyond
  tevo::hicumL0Temperature cold = m->temperature(-150, 0);
  EXPECT_EQ(173.14999999999998, cold.T.value);
  for (const auto* q : {&cold.T, &cold.VT, &cold.Is, &cold.Vde, &cold.Cjci0, &cold.Rbi0, &cold.Rth})
    EXPECT_EQ(0.0, q->partial[0]);
  double rise = 600 - (35 + 273.15);
  while ((35 + 273.15) + rise < 600) rise = std::nextafter(rise, 1e3);
  while ((35 + 273.15) + rise > 600) rise = std::nextafter(rise, 0.0);
  tevo::hicumL0Temperature hot = m->temperature(35, rise);
  EXPECT_EQ(600.0, hot.T.value);
  EXPECT_EQ(1.0, hot.T.partial[0]);
  EXPECT_EQ(0.0, m->temperature(35, rise + 1e-9).T.partial[0]);
}

TEST(Hicum, Temperature) {
  checkTemperature<hic0_full>();
  checkTemperature<hicumL0V1p2>();
  checkTemperature<hicumL0V1p3>();
  // the DC base-emitter scaling with the parameters of the charge is that charge's scaling
  auto m = make<hicumL0V1p2>({{"vdedc", 0.9}, {"zedc", 0.5}, {"ajedc", 2.5}});
  m->initDC();
  tevo::hicumL0Temperature x = m->temperature(110, 3);
  EXPECT_EQ(x.Vde.value, x.Vdedc.value);
  EXPECT_EQ(x.Vde.partial[0], x.Vdedc.partial[0]);
  EXPECT_EQ(x.Cje0.value, x.Cje0Dc.value);
  EXPECT_EQ(x.Cje0.partial[0], x.Cje0Dc.partial[0]);
  EXPECT_EQ(x.Aje.value, x.Ajedc.value);
}

template <class M> void checkEdges() {
  SCOPED_TRACE(M::definition()->type);
  // zero branch voltages: no transfer current
  values flat(8, 0.4);
  flat[M::t] = 0;
  EXPECT_EQ(0.0, evaluated<M>({}, flat)->it);

  // the diode's step: -ibes at x = -14 without a voltage slope, the exponential above
  auto m = make<M>({{"Temp", 27}, {"tnom", 27}});
  m->initDC();
  double VT = m->temperature(27, 0).VT.value, Ibes = m->ibes;
  auto at = [&](double x) {
    values v = bias<M>(1, x * VT, 1.0);
    auto d = evaluated<M>({{"Temp", 27}, {"tnom", 27}}, v);
    return d->ijbe;
  };
  EXPECT_EQ(-Ibes, at(-14));
  EXPECT_NEAR(Ibes * (std::exp(-13.9) - 1), at(-13.9), 1e-12 * Ibes);

  // avalanche only under reverse bias of the internal base-collector junction
  std::vector<prop> avl = {{"kavl", 1}, {"eavl", 0.5}};
  EXPECT_EQ(0.0, evaluated<M>(avl, bias<M>(1, 0.8, 0.8))->iavl);
  EXPECT_GT(evaluated<M>(avl, bias<M>(1, 0.8, 0.81))->iavl, 0.0);

  // the punch-through form of the internal base-collector charge
  double hyperbolic = evaluated<M>({}, bias<M>(1, 0.7, 2))->qjci;
  double punch = evaluated<M>({{"vptci", 99.9}}, bias<M>(1, 0.7, 2))->qjci;
  EXPECT_TRUE(std::isfinite(punch));
  EXPECT_NE(hyperbolic, punch);
}

TEST(Hicum, JunctionEdges) {
  checkEdges<hic0_full>();
  checkEdges<hicumL0V1p2>();
  checkEdges<hicumL0V1p2g>();
  checkEdges<hicumL0V1p3>();
}

template <class M> void checkLoading() {
  SCOPED_TRACE(M::definition()->type);
  values v = bias<M>(1, 0.75, 1.5, 2.0);
  v[M::e] = 0.29;
  v[M::c] = 1.82;
  v[M::b] = 1.06;
  auto d = evaluated<M>({}, v);
  // defaults: e-ei, c-ci and b-bi merged (one net each, nothing between them), 1000 W/K at t
  // (driven at 2 K), no resistor noise
  for (auto ab : {std::make_pair(M::e, M::ei), std::make_pair(M::c, M::ci),
                  std::make_pair(M::b, M::bi)}) {
    EXPECT_EQ(0.0, d->staticJacobian[ab.first][ab.second]) << ab.second;
    EXPECT_STREQ(d->getNode(ab.first)->getName(), d->getNode(ab.second)->getName());
  }
  EXPECT_EQ(1 / 0.001, d->staticJacobian[M::t][M::t]);
  EXPECT_EQ(0.0, d->whiteNoise[M::b][M::bi]);
  EXPECT_EQ(0.0, d->whiteNoise[M::ci][M::c]);
  EXPECT_EQ(0.0, d->whiteNoise[M::ei][M::e]);
  EXPECT_EQ(0.0, d->flickerNoise[M::bi][M::ei]);
  EXPECT_EQ(1.0, d->flickerExponent[M::bi][M::ei]);

  // re at the threshold is a resistor with noise, below it absent (merged, without noise)
  auto r = evaluated<M>({{"re", 0.001}, {"Temp", 27}, {"tnom", 27}}, v);
  EXPECT_NEAR(-1000, r->staticJacobian[M::e][M::ei], 1e-9);
  double T = (27 + 273.15) + 2.0;
  EXPECT_NEAR(5.5226012e-23 * T / 0.001, r->whiteNoise[M::ei][M::e], 1e-12 * 1.7e-18);
  auto tie = evaluated<M>({{"re", 0.0009}}, v);
  EXPECT_EQ(0.0, tie->staticJacobian[M::e][M::ei]);
  EXPECT_STREQ(tie->getNode(M::e)->getName(), tie->getNode(M::ei)->getName());
  EXPECT_STRNE(r->getNode(M::e)->getName(), r->getNode(M::ei)->getName());
  EXPECT_EQ(0.0, tie->whiteNoise[M::ei][M::e]);

  // without flicker noise and with small resistances, only the shot noise of the inner
  // transistor reaches the noise matrix
  tevo::matrix cy = d->calcMatrixCy(1e3);
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 8; j++) {
      bool inner = (i == M::ci || i == M::bi || i == M::ei) && (j == M::ci || j == M::bi ||
                                                                j == M::ei) &&
                   !((i == M::ci && j == M::bi) || (i == M::bi && j == M::ci));
      EXPECT_EQ(inner, cy(i, j).real() != 0.0) << i << " " << j;
    }
  // flicker noise falls as 1/f
  auto f = evaluated<M>({{"kf", 1e-9}, {"af", 1}}, v);
  double white = f->calcMatrixCy(1e12)(M::bi, M::bi).real();
  double at100 = f->calcMatrixCy(100)(M::bi, M::bi).real() - white;
  double at1k = f->calcMatrixCy(1000)(M::bi, M::bi).real() - white;
  EXPECT_NEAR(0.1, at1k / at100, 1e-9);
}

TEST(Hicum, Loading) {
  checkLoading<hic0_full>();
  checkLoading<hicumL0V1p2>();
  checkLoading<hicumL0V1p2g>();
  checkLoading<hicumL0V1p3>();
  // version 1.3 alone ties ci to ei by 1e-12 S (here without a transfer current)
  values v = bias<hicumL0V1p3>(1, 0.75, 1.5);
  const int ci = hicumL0V1p3::ci, ei = hicumL0V1p3::ei;
  EXPECT_EQ(-1e-12, evaluated<hicumL0V1p3>({{"is", 0}}, v)->staticJacobian[ci][ei]);
  EXPECT_EQ(0.0, evaluated<hicumL0V1p2g>({{"is", 0}}, v)->staticJacobian[ci][ei]);
}

// Version 1.12's transfer current rises with the base-emitter voltage through the high-current
// region, also where the tfh term of the high-current charge, growing as the square of the
// current, would bring it down again (at the defaults tfh = iqfh from some 30 mA on); below that
// term's knee it is the formula's own value (2.7020016370284806 mA at V(bi, ei) = 0.8 V,
// V(ci, ei) = 1.5 V, 27 Celsius). A common-emitter stage driven through 1 uF from a port of 1 mW
// into 50 Ohm, which the fall of the current left without a transient step, runs.
TEST(Hicum, TransferCurrentRisesThroughTheHighCurrentRegion) {
  const struct row {
    const char* what;
    std::vector<prop> given;
  } rows[] = {
      {"defaults", {}},
      {"high injection", {{"iqf", 1e-3}}},
      {"a larger tfh", {{"tfh", 30}, {"iqfh", 5}}},
      {"a knee current that shifts", {{"rci0", 30}, {"vlim", 0.3}, {"vef", 20}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    double previous = 0;
    for (int k = 0; k <= 160; k++) {
      const double Vbe = 0.6 + 0.005 * k;
      const double it = evaluated<hic0_full>(r.given, bias<hic0_full>(1, Vbe, 1.5))->it;
      EXPECT_GT(it, previous) << Vbe;
      previous = it;
    }
  }
  EXPECT_NEAR(2.7020016370284806e-3, evaluated<hic0_full>({}, bias<hic0_full>(1, 0.8, 1.5))->it,
              1e-12);

  tevo_test::netlist_run n;
  ASSERT_TRUE(expectRun(
      n,
      "Vdc:V1 vcc gnd U=\"3\"\nVdc:V2 bb gnd U=\"0.95\"\nR:RC vcc c R=\"100\"\n"
      "R:RB bb b R=\"2k\"\n" +
          line(hic0_full::definition(), "Q1", {"c", "b", "gnd", "gnd", "t"}, {{"t0", 5e-12}}) +
          "Pac:P1 in gnd Num=\"1\" Z=\"50\" f=\"1 MHz\" P=\"1m\"\nC:C1 in b C=\"1u\"\n"
          "Pac:P2 out gnd Num=\"2\" Z=\"50\" f=\"1 MHz\"\nC:C2 c out C=\"1u\"\n"
          ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2 us\" Points=\"41\"\n"));
  EXPECT_TRUE(allFinite(n));
}

// Values worked from the equations at 27 Celsius (V(ci, ei) = 1.5 V, every other parameter at
// its default): the base resistance (1 / the conductance between b and bi) with current crowding
// in its logarithmic and its linear form, and the base-emitter charge with the emitter transit
// time of tef0 and gte beside t0.
TEST(Hicum, WorkedBaseResistanceAndCharge) {
  const std::vector<prop> crowding = {{"rbi0", 50}, {"fgeo", 0.7}, {"vr0e", 2}, {"ibes", 1e-16}};
  const std::vector<prop> transit = {{"tef0", 2e-12}, {"gte", 1.7}, {"t0", 1e-12}};
  auto with = [](std::vector<prop> a, const std::vector<prop>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct row {
    const char* what;
    bool v112;
    std::vector<prop> given;
    double Vbe, rb, qbe;
  } rows[] = {
      {"1.12, crowding", true, with(crowding, {{"ires", 1e-15}}), 0.8, 16.26985707729033, NAN},
      {"1.2, crowding", false, with(crowding, {{"ires", 1e-15}, {"iqf", 0.01}}), 0.8,
       15.060074056535885, NAN},
      {"1.12, crowding of an argument just below 1e-6", true, crowding, 0.41, 40.37237860493282,
       NAN},
      {"1.12, emitter transit time", true, transit, 0.8, NAN, 4.1993672309004066e-15},
      {"1.2, emitter transit time", false, with(transit, {{"tfh", 2}, {"iqfh", 0.05}}), 0.85, NAN,
       3.947877601080278e-14},
  };
  auto check = [](const row& r, auto m) {
    using M = typename decltype(m)::element_type;
    values v = bias<M>(1, r.Vbe, 1.5);
    v[M::b] += 0.01;
    m->initHB(0);
    evaluateAsHB(*m, v);
    ASSERT_FALSE(m->evaluationFailed());
    if (!std::isnan(r.rb)) {
      EXPECT_NEAR(r.rb, 1 / m->getY(M::b, M::b).real(), 1e-9 * r.rb);
    }
    if (!std::isnan(r.qbe)) {
      EXPECT_NEAR(-r.qbe, held(*m, M::ei), 1e-9 * r.qbe);
    }
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.v112)
      check(r, make<hic0_full>(r.given));
    else
      check(r, make<hicumL0V1p2>(r.given));
  }
}

// Self-heating with t open: in DC the thermal node settles at rth times the power of the
// transfer current.
TEST(Hicum, SelfHeatingInDc) {
  for (const define_t* def : {hic0_full::definition(), hicumL0V1p2::definition(),
                              hicumL0V1p2g::definition(), hicumL0V1p3::definition()}) {
    SCOPED_TRACE(def->type);
    tevo_test::netlist_run n;
    std::string text = "Vdc:V1 c gnd U=\"1.5\"\nVdc:V2 b gnd U=\"0.75\"\n" +
                       line(def, "Q1", {"c", "b", "gnd", "gnd", "t"},
                            {{"flsh", 1}, {"rth", 100}, {"iqf", 0.01}}) +
                       ".DC:DC1\n";
    ASSERT_TRUE(expectRun(n, text));
    double Ic = -first(n, "V1.I"), Vt = first(n, "t.V");
    EXPECT_GT(Vt, 0.01);
    EXPECT_NEAR(100 * Ic * 1.5, Vt, 1e-6 * Vt);
  }
}

// A pnp transistor at the negated node voltages of an npn one (t kept) carries the negated
// currents and charges and the same noise, also where the equations take a chosen value.
template <class M> void checkMirror(const std::vector<prop>& given, double Vce = 1.2) {
  auto n = make<M>(given);
  std::vector<prop> p = given;
  p.push_back({"pnp", 1});
  auto q = make<M>(p);
  values v = bias<M>(1, 0.78, Vce, 4.0);
  v[M::b] += 0.01;
  v[M::c] += 0.02;
  v[M::e] -= 0.001;
  values w = v;
  for (int i = 0; i < 8; i++)
    if (i != M::t) w[i] = -v[i];
  for (auto* d : {n.get(), q.get()}) d->initHB(0);
  tevo_test::setVoltages(*n, v);
  tevo_test::setVoltages(*q, w);
  n->calcHB(0);
  q->calcHB(0);
  ASSERT_FALSE(n->evaluationFailed());
  ASSERT_FALSE(q->evaluationFailed());
  for (int i = 0; i < 8; i++) {
    double s = i == M::t ? 1 : -1;
    EXPECT_NEAR(s * n->nodeCurrent[i], q->nodeCurrent[i], 1e-12 * std::fabs(n->nodeCurrent[i]))
        << "current at " << i;
    EXPECT_NEAR(s * n->nodeCharge[i], q->nodeCharge[i], 1e-12 * std::fabs(n->nodeCharge[i]))
        << "charge at " << i;
    EXPECT_TRUE(std::isfinite(n->nodeCurrent[i]) && std::isfinite(n->nodeCharge[i]));
  }
  for (int a : {M::b, M::ci, M::ei, M::bi})
    for (int b : {M::bi, M::c, M::e, M::ei}) {
      EXPECT_NEAR(n->whiteNoise[a][b], q->whiteNoise[a][b], 1e-12 * n->whiteNoise[a][b]);
      EXPECT_NEAR(n->flickerNoise[a][b], q->flickerNoise[a][b], 1e-12 * n->flickerNoise[a][b]);
    }
  EXPECT_GT(n->whiteNoise[M::bi][M::ei], 0.0);
  EXPECT_EQ(-n->it, q->it);
  EXPECT_EQ(-n->ijbe, q->ijbe);
  EXPECT_EQ(n->ijbc, q->ijbc);
  EXPECT_EQ(n->qjci, q->qjci);
  for (double op : {q->Ieei, q->Icci, q->Ibbi}) EXPECT_EQ(0.0, op);
  if (!M::version112) {
    EXPECT_EQ(0.0, q->cjei);
  }
}

TEST(Hicum, PnpMirrorsNpn) {
  const std::vector<prop> both = {{"rbi0", 30}, {"re", 1}, {"rcx", 3}, {"kf", 1e-10},
                                  {"af", 1.7},  {"kavl", 1}, {"cjcx0", 1e-15}, {"cjs0", 1e-15},
                                  {"itss", 0}, {"iscs", 1e-17}, {"flsh", 2}, {"rth", 50},
                                  {"t0", 1e-12}};
  struct row {
    const char* what;
    std::vector<prop> given;
  } rows[] = {
      {"as given", {}},
      {"zci = 1", {{"zci", 1}}},
      {"zcx = 1", {{"zcx", 1}}},
      {"zs = 1", {{"zs", 1}}},
      {"cjcx0 = 0 with fbc = 0", {{"cjcx0", 0}, {"fbc", 0}}},
      {"punch-through", {{"vptci", 10}, {"vptcx", 5}, {"vpts", 8}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<prop> given = both;
    given.insert(given.end(), r.given.begin(), r.given.end());
    checkMirror<hic0_full>(given);
    checkMirror<hicumL0V1p2>(given);
    checkMirror<hicumL0V1p2g>(given);
    checkMirror<hicumL0V1p3>(given);
  }
  // the substrate transfer current, large with the base-collector junction forward
  for (double itss : {1e-15, 1e-18}) {
    SCOPED_TRACE("itss " + number(itss) + " in saturation");
    std::vector<prop> given = both;
    for (prop& g : given)
      if (g.first == "itss") g.second = itss;
    checkMirror<hic0_full>(given, 0.2);
    checkMirror<hicumL0V1p2>(given, 0.2);
    checkMirror<hicumL0V1p2g>(given, 0.2);
    checkMirror<hicumL0V1p3>(given, 0.2);
  }
  // what the later versions add, and where they take a value of their own
  struct later {
    const char* what;
    std::vector<prop> given;
  } laterRows[] = {
      {"1.3 it_mod 1 with tfh", {{"it_mod", 1}, {"tfh", 3}, {"iqfh", 0.02}}},
      {"1.3 aver, dvgbe, aliqfh", {{"aver", 0.7}, {"dvgbe", 0.02}, {"aliqfh", 1e-3}, {"tfh", 1}}},
      {"1.3 zedc = 1", {{"zedc", 1}, {"ver", 3}}},
      {"1.3 rth scaled below 0.001", {{"rth", 0.001}, {"zetarth", -3}, {"Temp", 150}}},
  };
  for (const later& r : laterRows) {
    SCOPED_TRACE(r.what);
    std::vector<prop> given = both;
    given.insert(given.end(), r.given.begin(), r.given.end());
    checkMirror<hicumL0V1p3>(given);
  }
  const std::vector<prop> g = {{"iqfe", 0.02}, {"ibhrec", 0.3}, {"delte", 0.2}, {"deltc", 0.1},
                               {"iqfh", 0.01}, {"zetavef", 0.4}, {"Temp", -20}};
  std::vector<prop> given = both;
  given.insert(given.end(), g.begin(), g.end());
  checkMirror<hicumL0V1p2g>(given);
  checkMirror<hic0_full>([&] { auto g = both; g.push_back({"ze", 1}); return g; }());
  // version 1.2 without forward current, and with rth scaled below 0.001
  checkMirror<hicumL0V1p2>([&] { auto g = both; g.push_back({"is", 0}); return g; }());
  checkMirror<hicumL0V1p2>([&] {
    auto g = both;
    g.insert(g.end(), {{"rth", 0.001}, {"zetarth", -3}, {"Temp", 150}, {"flsh", 1}});
    return g;
  }());
}

// The chosen values are the limits of their neighbours.
TEST(Hicum, ChosenValuesAreLimits) {
  values v = bias<hic0_full>(1, 0.7, 1.5);
  auto near = [&](std::vector<prop> at, std::vector<prop> by) {
    auto a = evaluated<hic0_full>(at, v), b = evaluated<hic0_full>(by, v);
    EXPECT_NEAR(b->qjci, a->qjci, 1e-6 * std::fabs(b->qjci));
    EXPECT_NEAR(b->it, a->it, 1e-6 * std::fabs(b->it));
  };
  near({{"zci", 1}}, {{"zci", 1 - 1e-9}});
  near({{"cjcx0", 0}, {"fbc", 0}}, {{"cjcx0", 0}, {"fbc", 1e-12}});
  auto off = evaluated<hicumL0V1p2>({{"is", 0}}, bias<hicumL0V1p2>(1, 0.7, 1.5));
  EXPECT_EQ(1e-20, off->it);
}

// The couplings of each parameter set, for each polarity and self-heating mode (flsh 0, 1, 2,
// the thermal branch on by rth or off), at a bias with every node off ground and a voltage
// across each series resistor: the DC evaluation with charges and noise and a transient step do
// not fail; Y of DC, AC and the transient, the capacitances and the noise matrix are exactly 0
// between the pairs left uncoupled; every coupled pair carries an entry of one of them (no group
// is wider than what is loaded); and the row's pairs are apart or joined as it says, with those
// that no branch ever ties apart.
template <class M> void checkCouplings() {
  SCOPED_TRACE(M::definition()->type);
  enum { c = M::c, b = M::b, e = M::e, s = M::s, t = M::t, ci = M::ci, bi = M::bi, ei = M::ei };
  using pairs = std::vector<std::pair<int, int>>;
  const pairs never = {{c, b}, {c, e}, {c, s}, {c, bi}, {c, ei}, {e, s},
                       {e, ci}, {e, bi}, {s, bi}, {s, ei}};
  const struct {
    const char* what;
    std::vector<prop> given;
    pairs apart, joined;
    // the pairs that only the power heats (flsh 2 with the thermal branch on): joined there,
    // apart otherwise
    pairs heated;
  } rows[] = {
      {"defaults: ties for the resistors, the default cjs0",
       {},
       {{b, ci}, {b, ei}, {b, t}, {b, s}, {b, e}, {t, c}, {t, e}},
       {{s, ci}, {s, t}},
       {}},
      {"resistors alone, not scaled with the temperature",
       {{"rbx", 8}, {"re", 2}, {"rcx", 6}, {"cjs0", 0}},
       {{b, ci}, {b, ei}, {b, s}, {b, e}, {s, ci}, {s, t}},
       {},
       {{t, b}, {t, c}, {t, e}}},
      {"rbx alone, resistors scaled with the temperature",
       {{"rbx", 8}, {"re", 2}, {"rcx", 6}, {"zetarbx", 0.3}, {"zetare", 0.4}, {"zetarcx", 0.2},
        {"iscs", 1e-17}},
       {{b, ci}, {b, ei}, {b, s}, {b, e}},
       {{t, c}, {t, e}, {b, t}, {s, ci}},
       {}},
      {"the substrate transistor alone",
       {{"itss", 1e-18}, {"cjs0", 0}, {"iscs", 0}},
       {{b, ei}, {b, e}, {t, c}, {t, e}},
       {{b, s}, {b, ci}, {s, ci}, {s, t}, {b, t}},
       {}},
      {"the external base-collector charge alone",
       {{"fbc", 0.6}, {"cjcx0", 2e-15}, {"cjs0", 0}},
       {{b, ei}, {b, s}, {b, e}, {s, ci}, {s, t}, {t, c}, {t, e}},
       {{b, ci}, {b, t}},
       {}},
      {"the parasitic capacitances alone",
       {{"cbcpar", 1e-16}, {"cbepar", 2e-16}, {"cjs0", 0}},
       {{b, ei}, {b, s}, {b, t}, {s, ci}, {t, c}, {t, e}},
       {{b, ci}, {b, e}},
       {}},
      {"no substrate",
       {{"rbi0", 40}, {"rbx", 8}, {"re", 2}, {"rcx", 6}, {"cjs0", 0}, {"itss", 0}, {"iscs", 0},
        {"kavl", 0.8}, {"eavl", 0.4}, {"tr", 1e-10}, {"t0", 2e-12}},
       {{s, ci}, {s, b}, {s, t}, {b, e}},
       {{b, ci}, {b, ei}, {b, t}},
       {{t, c}, {t, e}}},
      {"every branch",
       {{"rbi0", 40},    {"rbx", 8},       {"re", 2},        {"rcx", 6},       {"cth", 1e-11},
        {"t0", 2e-12},   {"tef0", 1e-12},  {"thcs", 3e-12},  {"tr", 1e-10},    {"kavl", 0.8},
        {"eavl", 0.4},   {"cjcx0", 2e-15}, {"fbc", 0.6},     {"cje0", 1e-14},  {"cjci0", 5e-15},
        {"cjs0", 3e-15}, {"itss", 1e-18},  {"iscs", 1e-17},  {"ibcs", 1e-18},  {"ires", 1e-17},
        {"cbcpar", 1e-16}, {"cbepar", 2e-16}, {"kf", 1e-10}, {"zetarbi", 0.5}, {"Temp", 40}},
       {},
       {{b, s}, {b, e}, {b, ci}, {b, ei}, {s, ci}, {s, t}},
       {{t, c}, {t, e}}},
  };
  for (const auto& r : rows)
    for (int flsh : {0, 1, 2})
      for (double rth : {0.0, 300.0})
        for (bool pnp : {false, true}) {
          SCOPED_TRACE(std::string(r.what) + ", flsh " + std::to_string(flsh) + ", rth " +
                       number(rth) + (pnp ? ", pnp" : ", npn"));
          std::vector<prop> given = r.given;
          given.insert(given.end(), {{"flsh", (double)flsh}, {"rth", rth}});
          if (pnp) given.push_back({"pnp", 1});
          const double pol = pnp ? -1 : 1;
          values v = bias<M>(pol, 0.8, 1.5, 2.0);
          v[b] += pol * 0.02;
          v[c] += pol * 0.05;
          v[e] -= pol * 0.01;

          // the magnitudes of every entry between i and j, either way round
          double carried[8][8] = {};
          std::unique_ptr<M> m;
          auto check = [&](const char* what, int i, int j, std::complex<double> y) {
            if (!m->coupled(i, j)) {
              EXPECT_EQ(0.0, std::abs(y)) << what << " " << i << ", " << j;
            }
            carried[i][j] += std::abs(y);
            carried[j][i] += std::abs(y);
          };

          // DC with AC and noise at its point, a transient step with its capacitances
          ASSERT_TRUE(eachStamp(m, given, v, 8, check));

          for (int i = 0; i < 8; i++)
            for (int j = 0; j < 8; j++)
              if (i != j && m->coupled(i, j)) {
                EXPECT_GT(carried[i][j], 0.0) << "nothing between " << i << " and " << j;
              }
          pairs apart = never, joined = r.joined;
          apart.insert(apart.end(), r.apart.begin(), r.apart.end());
          pairs& heated = flsh == 2 && rth > 0 ? joined : apart;
          heated.insert(heated.end(), r.heated.begin(), r.heated.end());
          for (const auto& ij : apart)
            EXPECT_FALSE(m->coupled(ij.first, ij.second) || m->coupled(ij.second, ij.first))
                << "joined: " << ij.first << ", " << ij.second;
          for (const auto& ij : joined)
            EXPECT_TRUE(m->coupled(ij.first, ij.second) && m->coupled(ij.second, ij.first))
                << "apart: " << ij.first << ", " << ij.second;
        }
}

TEST(Hicum, Couplings) {
  checkCouplings<hic0_full>();
  checkCouplings<hicumL0V1p2>();
  checkCouplings<hicumL0V1p2g>();
  checkCouplings<hicumL0V1p3>();
}

} // namespace
} // namespace models_test
