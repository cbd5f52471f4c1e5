// Transformers, the gyrator and the coupled inductors: S matrices against hand values and
// against the S matrix of their own admittance stamps, ratios in DC and AC nets, coupled
// inductors against two inductors with a hand-computed mutual M, the reductions between MUT,
// MUT2 and MUTX, the singular and short-list cases, and the transient flux stamps.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyses/acsolver.h"
#include "components/lumped/capacitor.h"
#include "components/controlled/gyrator.h"
#include "components/controlled/mutual.h"
#include "components/controlled/mutual2.h"
#include "components/controlled/mutualx.h"
#include "netlist_run.h"
#include "components/lumped/resistor.h"
#include "components/controlled/strafo.h"
#include "components/controlled/trafo.h"
#include "components/sources/vac.h"
#include "components/sources/vdc.h"
#include "controlled_support.h"
#include "analyses/dcsolver.h"
#include "equations/equation.h"
#include "data/variable.h"
#include "data/vector.h"

namespace controlled_test {
namespace {

using dcac_test::expectNear;
using lumped_test::make;
using dcbench = dcac_test::bench<tevo::dcsolver>;
using acbench = dcac_test::bench<tevo::acsolver>;

void sweep(acbench& b, double start, double stop, int points) {
  b.analysis->setProperty("Type", "lin");
  b.analysis->setProperty("Start", start);
  b.analysis->setProperty("Stop", stop);
  b.analysis->setProperty("Points", points);
}

TEST(ControlledWindings, TransformerSParameters) {
  const double b = 2.0 / 5, a = 4.0 / 5, c = 1.0 / 5;  // T = 2
  std::unique_ptr<tevo::trafo> tr(makeN<tevo::trafo>("Tr1", {"a", "b", "c", "d"}, {{"T", 2}}));
  expectMatrix(fromRows({{a, b, -b, c}, {b, c, a, -b}, {-b, a, c, b}, {c, -b, b, a}}),
               sparams(*tr, 1e6), "T = 2");
  tr->setProperty("T", 0.0);
  expectMatrix(fromRows({{0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}}),
               sparams(*tr, 1e6), "T = 0");
  std::unique_ptr<tevo::strafo> st(
      makeN<tevo::strafo>("sTr1", {"a", "b", "c", "d", "e", "f"}, {{"T1", 1}, {"T2", 1}}));
  tevo::matrix s = sparams(*st, 0);
  const double t = 1.0 / 3;
  expectMatrix(fromRows({{t, t, -t, -t, t, 2 * t}, {t, t, 2 * t, -t, t, -t},
                         {-t, 2 * t, t, t, -t, t}, {-t, -t, t, t, 2 * t, t},
                         {t, t, -t, 2 * t, t, -t}, {2 * t, -t, t, t, -t, t}}),
               s, "T1 = T2 = 1");
  // With T2 = 0 the terminals 0, 1, 2, 5 are the two-winding transformer.
  st->setProperty("T2", 0.0);
  st->setProperty("T1", 2.0);
  s = sparams(*st, 0);
  const int map[4] = {0, 1, 2, 5};
  for (int r = 0; r < 4; r++)
    for (int k = 0; k < 4; k++) {
      tr->setProperty("T", 2.0);
      expectNearC(sparams(*tr, 0)(r, k), s(map[r], map[k]), "sTr vs Tr");
    }
  expectNearC(1.0, s(3, 4), "winding 2 shorted");
}

// A 10 V source on winding 1 (T = 2): winding 2 carries 5 V; its 50 Ohm load draws 0.1 A, so
// the source delivers 0.05 A. In DC the windings are independent shorts.
TEST(ControlledWindings, TransformerRatios) {
  acbench b;
  sweep(b, 1e3, 1e6, 3);
  b.add(make<tevo::vac>("V1", "p", "gnd", {{"U", 10}}));
  b.add(makeN<tevo::trafo>("Tr1", {"p", "s", "gnd", "gnd"}, {{"T", 2}}));
  b.add(make<tevo::resistor>("RL", "s", "gnd", {{"R", 50}}));
  b.add(make<tevo::vac>("V2", "q", "gnd", {{"U", 6}}));
  b.add(makeN<tevo::strafo>("sTr1", {"x", "q", "gnd", "gnd", "y", "gnd"},
                            {{"T1", 2}, {"T2", 0.5}}));
  b.add(make<tevo::resistor>("Rx", "x", "gnd", {{"R", 100}}));
  b.add(make<tevo::resistor>("Ry", "y", "gnd", {{"R", 100}}));
  ASSERT_EQ(0, b.run());
  for (int i = 0; i < 3; i++) {
    expectNearC(5.0, b.value("s.v", i), "Tr secondary");
    expectNearC(-0.05, b.value("V1.i", i), "Tr primary current");
    expectNearC(12.0, b.value("x.v", i), "sTr winding 1");
    expectNearC(3.0, b.value("y.v", i), "sTr winding 2");
    // Power balance: 144/100 + 9/100 W from 6 V.
    expectNearC(-1.53 / 6, b.value("V2.i", i), "sTr reference current");
  }
  dcbench d;
  d.add(make<tevo::vdc>("V1", "p", "gnd", {{"U", 10}}));
  d.add(make<tevo::resistor>("R1", "p", "m", {{"R", 10}}));
  d.add(makeN<tevo::trafo>("Tr1", {"m", "s", "gnd", "gnd"}, {{"T", 2}}));
  d.add(make<tevo::resistor>("RL", "s", "gnd", {{"R", 50}}));
  ASSERT_EQ(0, d.run());
  expectNear(0, d.value("m.V").real(), "primary shorted");
  expectNear(0, d.value("s.V").real(), "nothing on the secondary");
}

// The gyrator's S matrix is that of its own admittance stamp, and R = 2 Zref gives 0.5 entries.
TEST(ControlledWindings, GyratorRotationAgrees) {
  for (double R : {50.0, 100.0, 1000.0, -20.0}) {
    SCOPED_TRACE(R);
    std::unique_ptr<tevo::gyrator> g(
        makeN<tevo::gyrator>("G1", {"a", "b", "c", "d"}, {{"R", R}, {"Zref", 50}}));
    g->initDC();
    expectMatrix(tevo::ytos(g->getMatrixY(), 50.0), sparams(*g, 1e6), "S vs Y", 1e-12);
  }
  std::unique_ptr<tevo::gyrator> g(
      makeN<tevo::gyrator>("G1", {"a", "b", "c", "d"}, {{"R", 100}, {"Zref", 50}}));
  tevo::matrix s = sparams(*g, 0);
  expectNearC(0.5, s(0, 0), "s1");
  expectNearC(0.5, s(0, 3), "1 - s1");
  expectNearC(0.5, s(1, 0), "s2");
  expectNearC(-0.5, s(0, 1), "-s2");
  g->setProperty("Zref", 0.0);  // the limit of an infinite R / Zref: every terminal open
  expectMatrix(fromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
               sparams(*g, 0), "Zref = 0");
}

// 1 V across port 2 (R = 1 kOhm) pulls 1 mA into terminal 0; a capacitor on port 2 looks like
// the inductance R^2 C at port 1.
TEST(ControlledWindings, GyratorInNets) {
  dcbench d;
  d.add(make<tevo::vdc>("V1", "p2", "gnd", {{"U", 1}}));
  d.add(make<tevo::vdc>("V0", "p1", "gnd", {{"U", 0}}));
  d.add(makeN<tevo::gyrator>("G1", {"p1", "p2", "gnd", "gnd"}, {{"R", 1e3}}));
  ASSERT_EQ(0, d.run());
  // The gyrator draws 1 mA from node p1, which V0 supplies: J(V0) = -1 mA.
  expectNear(-1e-3, d.value("V0.I").real(), "current into terminal 0");
  const double R = 1e3, C = 1e-9, Rs = 10;
  acbench b;
  sweep(b, 1e3, 1e5, 3);
  b.add(make<tevo::vac>("V1", "in", "gnd", {{"U", 1}}));
  b.add(make<tevo::resistor>("Rs", "in", "p1", {{"R", Rs}}));
  b.add(makeN<tevo::gyrator>("G1", {"p1", "p2", "gnd", "gnd"}, {{"R", R}}));
  b.add(make<tevo::capacitor>("C1", "p2", "gnd", {{"C", C}}));
  ASSERT_EQ(0, b.run());
  const tevo::vector* f = b.data.findDependency("acfrequency");
  for (int i = 0; i < f->getSize(); i++) {
    complex zl(0, two_pi * f->get(i).real() * R * R * C);
    expectNearC(zl / (zl + Rs), b.value("p1.v", i), "inductive port");
  }
}

// Two coupled inductors driven from a source through R, the second loaded by R2: by hand,
// V1 = jw L1 I1 + jw M I2 and the loop of winding 2 gives I2 = -jw M I1 / (R2 + jw L2).
TEST(ControlledWindings, CoupledInductorsAgainstHand) {
  const double L1 = 1e-3, L2 = 4e-3, k = 0.6, R = 10, R2 = 20;
  const double M = k * std::sqrt(L1 * L2);
  for (bool mutx : {false, true}) {
    SCOPED_TRACE(mutx ? "MUTX" : "MUT");
    acbench b;
    sweep(b, 1e3, 1e5, 4);
    b.add(make<tevo::vac>("V1", "in", "gnd", {{"U", 1}}));
    b.add(make<tevo::resistor>("R1", "in", "a", {{"R", R}}));
    b.add(make<tevo::resistor>("R2", "s", "gnd", {{"R", R2}}));
    tevo::eqn::constant lc(tevo::eqn::TAG_VECTOR), kc(tevo::eqn::TAG_VECTOR);
    tevo::variable lv("Ls"), kv("ks");
    if (mutx) {
      lc.value.v = new tevo::vector(2);
      lc.value.v->set(L1, 0);
      lc.value.v->set(L2, 1);
      kc.value.v = new tevo::vector(4);
      for (int i = 0; i < 4; i++) kc.value.v->set(i == 0 || i == 3 ? 1 : k, i);
      lv.setConstant(&lc);
      kv.setConstant(&kc);
      tevo::mutualx* x = makeN<tevo::mutualx>("X1", {"a", "gnd", "s", "gnd"});
      x->addProperty("L", &lv);
      x->addProperty("k", &kv);
      b.add(x);
    } else {
      b.add(makeN<tevo::mutual>("K1", {"a", "s", "gnd", "gnd"}, {{"L1", L1}, {"L2", L2}, {"k", k}}));
    }
    ASSERT_EQ(0, b.run());
    const tevo::vector* f = b.data.findDependency("acfrequency");
    for (int i = 0; i < f->getSize(); i++) {
      double w = two_pi * f->get(i).real();
      complex zin = complex(0, w * L1) + w * w * M * M / complex(R2, w * L2);
      complex I1 = 1.0 / (R + zin);
      complex I2 = -complex(0, w * M) * I1 / complex(R2, w * L2);
      expectNearC(zin * I1, b.value("a.v", i), "primary");
      expectNearC(-I2 * R2, b.value("s.v", i), "secondary (I2 into the dot)");
    }
  }
}

TEST(ControlledWindings, CoupledSParameterForms) {
  const double L1 = 2e-6, L2 = 5e-6, k = 0.7;
  std::unique_ptr<tevo::mutual> m(makeN<tevo::mutual>(
      "K1", {"a", "b", "c", "d"}, {{"L1", L1}, {"L2", L2}, {"k", k}}));
  std::unique_ptr<tevo::mutual2> m2(makeN<tevo::mutual2>(
      "K2", {"a", "b", "c", "d", "e", "f"},
      {{"L1", L1}, {"L3", L2}, {"L2", 1e-6}, {"k13", k}, {"k12", 0}, {"k23", 0}}));
  for (double f : {1e5, 1e6, 1e7}) {
    SCOPED_TRACE(f);
    tevo::matrix s = sparams(*m, f);
    expectMatrix(tevo::ytos(m->calcMatrixY(f), 50.0), s, "closed form vs admittance", 1e-12);
    // MUT2 with inductor 3 coupled to inductor 1 only: terminals 0, 1, 2, 5 are MUT's 0, 1, 2, 3.
    tevo::matrix s2 = sparams(*m2, f);
    expectMatrix(tevo::ytos(m2->calcMatrixY(f), 50.0), s2, "MUT2 forms", 1e-12);
    const int map[4] = {0, 1, 2, 5};
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 4; c++) expectNearC(s(r, c), s2(map[r], map[c]), "MUT2 vs MUT");
  }
  // 0 Hz: through connections in both.
  expectMatrix(fromRows({{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}}),
               sparams(*m, 0), "MUT at 0 Hz");
  tevo::matrix s0 = sparams(*m2, 0);
  for (auto pr : {std::make_pair(0, 5), std::make_pair(4, 3), std::make_pair(1, 2)})
    expectNearC(1.0, s0(pr.first, pr.second), "MUT2 through at 0 Hz");
  // A singular inductance matrix (k12 = k13 = k23 = 1 would be refused literally; through a
  // variable it arrives): finite S-parameters, and no admittance stamp in AC.
  m2->setProperty("k12", 1.0);
  m2->setProperty("k13", 1.0);
  m2->setProperty("k23", 1.0);
  tevo::matrix ss = sparams(*m2, 1e6);
  EXPECT_TRUE(tevo::mutualx::isFinite(ss));
  m2->initAC();
  m2->calcAC(1e6);
  EXPECT_TRUE(tevo::mutualx::isFinite(m2->getMatrixY()));
  expectNearC(0.0, m2->getY(0, 0), "no stamp");
}

// MUTX terminals 0, 1, 2, 3 are MUT's 0, 3, 1, 2; an odd last terminal is an open end; the
// S matrix agrees with the admittance route where that exists and stays finite at 0 Hz.
TEST(ControlledWindings, ArrayAgreesWithThePair) {
  const double La = 2e-6, Lb = 5e-6, kap = -0.4;
  tevo::eqn::constant lc(tevo::eqn::TAG_VECTOR), kc(tevo::eqn::TAG_VECTOR);
  lc.value.v = new tevo::vector(2);
  lc.value.v->set(La, 0);
  lc.value.v->set(Lb, 1);
  kc.value.v = new tevo::vector(5);  // one value beyond N * N: ignored
  const double ks[5] = {1, kap, kap, 1, 0.3};
  for (int i = 0; i < 5; i++) kc.value.v->set(ks[i], i);
  tevo::variable lv("Ls"), kv("ks");
  lv.setConstant(&lc);
  kv.setConstant(&kc);
  std::unique_ptr<tevo::mutual> m(makeN<tevo::mutual>(
      "K1", {"a", "b", "c", "d"}, {{"L1", La}, {"L2", Lb}, {"k", kap}}));
  for (int terminals : {4, 5}) {
    std::unique_ptr<tevo::mutualx> x(terminals == 4
        ? makeN<tevo::mutualx>("X1", {"a", "b", "c", "d"})
        : makeN<tevo::mutualx>("X1", {"a", "b", "c", "d", "e"}));
    x->addProperty("L", &lv);
    x->addProperty("k", &kv);
    const int map[4] = {0, 3, 1, 2};
    for (double f : {0.0, 1e6, 3e7}) {
      SCOPED_TRACE(std::to_string(terminals) + " " + std::to_string(f));
      tevo::matrix sm = sparams(*m, f), sx = sparams(*x, f);
      for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
          expectNearC(sm(map[r], map[c]), sx(r, c), "MUTX vs MUT", 1e-14);
      if (terminals == 5) expectNearC(1.0, sx(4, 4), "open end");
      if (terminals == 4 && f > 0)
        expectMatrix(tevo::ytos(x->calcMatrixY(f), 50.0), sx, "admittance route", 1e-12);
    }
  }
}

// Transient: each winding's whole flux is one state, integrated under a stand-in formula
// g = 2 c, e = 3 * state; the mutual terms take the stand-in conductance 2 c.
void standIn(tevo::integrator* self, int q, double cap, double& geq, double& ieq) {
  geq = 2 * cap;
  ieq = 3 * self->getState(q);
  self->setState(q + 1, geq + ieq);
}
void standInConductance(tevo::integrator*, double cap, double& geq) { geq = 2 * cap; }

TEST(ControlledWindings, FluxStamps) {
  const double L1 = 1e-3, L2 = 4e-3, k = 0.5, M = k * std::sqrt(L1 * L2);
  std::unique_ptr<tevo::mutual> m(makeN<tevo::mutual>(
      "K1", {"a", "b", "c", "d"}, {{"L1", L1}, {"L2", L2}, {"k", k}}));
  m->setVoltageSource(0);
  m->initTR();
  ASSERT_EQ(8, m->getStates());
  m->initStates();
  m->setIntegration(standIn);
  m->setConductance(standInConductance);
  m->setJ(0, 0.5);
  m->setJ(1, 2.0);
  m->calcTR(0);
  EXPECT_NEAR(0.5 * L1 + 2.0 * M, m->getState(0), 1e-18) << "flux of winding 1";
  EXPECT_NEAR(2.0 * L2 + 0.5 * M, m->getState(2), 1e-18) << "flux of winding 2";
  expectNearC(-2 * L1, m->getD(0, 0), "D00");
  expectNearC(-2 * M, m->getD(0, 1), "D01");
  expectNearC(-2 * L2, m->getD(1, 1), "D11");
  expectNearC(3 * (0.5 * L1 + 2.0 * M), m->getE(0), "E0");
  expectNearC(3 * (2.0 * L2 + 0.5 * M), m->getE(1), "E1");
  expectNearC(1.0, m->getB(0, 0), "B");
  expectNearC(-1.0, m->getC(1, 2), "C");
}

// A MUTX with too short lists reports and stamps nothing instead of reading past them.
TEST(ControlledWindings, ShortListsAreRefused) {
  tevo::eqn::constant lc(tevo::eqn::TAG_VECTOR), kc(tevo::eqn::TAG_VECTOR);
  lc.value.v = new tevo::vector(1);
  lc.value.v->set(1e-6, 0);
  kc.value.v = new tevo::vector(2);
  tevo::variable lv("Ls"), kv("ks");
  lv.setConstant(&lc);
  kv.setConstant(&kc);
  std::unique_ptr<tevo::mutualx> x(makeN<tevo::mutualx>("X1", {"a", "b", "c", "d"}));
  x->addProperty("L", &lv);
  x->addProperty("k", &kv);
  x->setVoltageSource(0);
  tevo::matrix s = sparams(*x, 1e6);
  expectMatrix(tevo::matrix(4), s, "S untouched");
  x->initAC();
  x->calcAC(1e6);
  expectNearC(0.0, x->getD(0, 0), "no D");
  expectMatrix(tevo::matrix(2), x->calcMatrixZ(1e6), "Z left zero");
}

// Coupled windings follow every integration method to the same transient: the formulas that
// recur on past derivatives (Adams-Moulton of order 3 and up) keep each winding's voltage, which
// the circuit ties down, not derivatives of single flux terms, which nothing ties down and which
// used to grow until the run aborted.
TEST(ControlledWindings, EveryIntegrationMethodGivesTheSameTransient) {
  const std::string net =
      "Vpulse:V1 in gnd U1=\"0\" U2=\"1\" T1=\"0.2u\" T2=\"5u\" Tr=\"10n\" Tf=\"10n\"\n"
      "R:R1 in a R=\"100\"\nR:R2 a x R=\"50\"\nR:R3 b gnd R=\"10\"\n";
  const std::string windings[] = {
      "MUT:M1 a b x gnd L1=\"5u\" L2=\"5u\" k=\"0.9\"\n",
      "MUT2:M1 a b x gnd c gnd L1=\"5u\" L2=\"5u\" L3=\"2u\" k12=\"0.9\" k13=\"0.5\" "
      "k23=\"0.4\"\nR:R4 c gnd R=\"20\"\n",
  };
  const char* methods[] = {"IntegrationMethod=\"Gear\" Order=\"3\"",
                           "IntegrationMethod=\"Trapezoidal\"",
                           "IntegrationMethod=\"AdamsMoulton\" Order=\"3\"",
                           "IntegrationMethod=\"AdamsMoulton\" Order=\"4\""};
  for (const std::string& w : windings) {
    std::vector<double> reference;
    for (const char* method : methods) {
      SCOPED_TRACE(w + method);
      tevo_test::netlist_run n;
      ASSERT_TRUE(n.run(net + w + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"21\" " +
                        method + " MaxStep=\"1n\"\n"))
          << n.error();
      ASSERT_EQ(0, n.status()) << n.error();
      std::vector<double> v = n.real("a.Vt");
      ASSERT_EQ(21u, v.size());
      if (reference.empty()) reference = v;
      for (std::size_t i = 0; i < v.size(); i++) EXPECT_NEAR(reference[i], v[i], 2e-3) << i;
      EXPECT_GT(v[5], 0.05) << "the windings take the edge";
    }
  }
}

} // namespace
} // namespace controlled_test
