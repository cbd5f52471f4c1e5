// The four controlled sources: S-parameters against hand values, DC and AC nets with and without
// delay, the zero-gain current-controlled current source, and the transient delay through the
// circuit's own history, with the stages called directly.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analyses/acsolver.h"
#include "components/controlled/cccs.h"
#include "components/controlled/ccvs.h"
#include "components/sources/idc.h"
#include "components/lumped/resistor.h"
#include "components/sources/vac.h"
#include "components/controlled/vccs.h"
#include "components/controlled/vcvs.h"
#include "components/sources/vdc.h"
#include "controlled_support.h"
#include "analyses/dcsolver.h"
#include "data/history.h"

namespace controlled_test {
namespace {

using dcac_test::expectNear;
using lumped_test::make;
using dcbench = dcac_test::bench<tevo::dcsolver>;
using acbench = dcac_test::bench<tevo::acsolver>;

const std::vector<complex> zeroRow(4, 0.0);

TEST(ControlledSP, HandValuesWithoutDelay) {
  std::unique_ptr<tevo::vccs> g(makeN<tevo::vccs>("G1", {"a", "b", "c", "d"}, {{"G", 0.02}}));
  std::unique_ptr<tevo::vcvs> e(makeN<tevo::vcvs>("E1", {"a", "b", "c", "d"}, {{"G", 1}}));
  std::unique_ptr<tevo::cccs> f(makeN<tevo::cccs>("F1", {"a", "b", "c", "d"}, {{"G", 2}}));
  std::unique_ptr<tevo::ccvs> h(makeN<tevo::ccvs>("H1", {"a", "b", "c", "d"}, {{"G", 100}}));
  for (double freq : {0.0, 1e3, 1e9}) {
    SCOPED_TRACE(freq);
    expectMatrix(fromRows({{1, 0, 0, 0}, {-2, 1, 0, 2}, {2, 0, 1, -2}, {0, 0, 0, 1}}),
                 sparams(*g, freq), "VCCS");
    expectMatrix(fromRows({{1, 0, 0, 0}, {1, 0, 1, -1}, {-1, 1, 0, 1}, {0, 0, 0, 1}}),
                 sparams(*e, freq), "VCVS");
    expectMatrix(fromRows({{0, 0, 0, 1}, {-2, 1, 0, 2}, {2, 0, 1, -2}, {1, 0, 0, 0}}),
                 sparams(*f, freq), "CCCS");
    expectMatrix(fromRows({{0, 0, 0, 1}, {1, 0, 1, -1}, {-1, 1, 0, 1}, {1, 0, 0, 0}}),
                 sparams(*h, freq), "CCVS");
  }
}

// The delay rotates every transfer entry by e^(-j w T): at f = 1/(2T) the sign flips.
TEST(ControlledSP, DelayRotatesTheTransfer) {
  const double T = 1e-6;
  std::unique_ptr<tevo::vcvs> e(
      makeN<tevo::vcvs>("E1", {"a", "b", "c", "d"}, {{"G", 3}, {"T", T}}));
  for (double freq : {1 / (2 * T), 1 / T, 1 / (4 * T)}) {
    complex rot = std::polar(1.0, -two_pi * freq * T);
    tevo::matrix s = sparams(*e, freq);
    expectNearC(3.0 * rot, s(1, 0), "S(1,0)", 1e-14);
    expectNearC(-3.0 * rot, s(1, 3), "S(1,3)", 1e-14);
    expectNearC(1.0, s(1, 2), "S(1,2)");
  }
}

struct dcCase {
  const char* what;
  double expectedOut;
};

// VCCS and VCVS sense 2 V across a resistor (no current drawn); CCCS and CCVS sense 1 mA.
TEST(ControlledDC, SourcesDriveTheirLoads) {
  for (double T : {0.0, 1e-3}) {  // DC ignores the delay
    SCOPED_TRACE(T);
    dcbench b;
    b.add(make<tevo::vdc>("V1", "c", "gnd", {{"U", 2}}));
    b.add(make<tevo::resistor>("Rc", "c", "gnd", {{"R", 1e3}}));
    b.add(makeN<tevo::vccs>("G1", {"c", "o1", "gnd", "gnd"}, {{"G", 0.01}, {"T", T}}));
    b.add(make<tevo::resistor>("R1", "o1", "gnd", {{"R", 100}}));
    b.add(makeN<tevo::vcvs>("E1", {"c", "o2", "gnd", "gnd"}, {{"G", 5}, {"T", T}}));
    b.add(make<tevo::resistor>("R2", "o2", "gnd", {{"R", 10}}));
    b.add(make<tevo::idc>("I1", "s", "gnd", {{"I", 1e-3}}));  // 1 mA into node s
    b.add(makeN<tevo::cccs>("F1", {"s", "o3", "gnd", "s2"}, {{"G", 3}, {"T", T}}));
    b.add(makeN<tevo::ccvs>("H1", {"s2", "o4", "gnd", "gnd"}, {{"G", 1000}, {"T", T}}));
    b.add(make<tevo::resistor>("R3", "o3", "gnd", {{"R", 1e3}}));
    b.add(make<tevo::resistor>("R4", "o4", "gnd", {{"R", 50}}));
    ASSERT_EQ(0, b.run());
    // 0.01 S * 2 V enters at terminal 1 and leaves at 2: it flows out of node o1 into the
    // element, so o1 sits at -2 V.
    expectNear(-2, b.value("o1.V").real(), "VCCS output");
    expectNear(-2e-3, b.value("V1.I").real(), "no current drawn at the controls");
    expectNear(10, b.value("o2.V").real(), "VCVS output");
    expectNear(-3, b.value("o3.V").real(), "CCCS output");
    expectNear(0, b.value("s.V").real() - b.value("s2.V").real(), "sensing short", 1e-12);
    expectNear(1, b.value("o4.V").real(), "CCVS output");
  }
}

// A CCCS with G = 0 keeps its sensing short and drives nothing, rather than dividing by zero.
TEST(ControlledDC, ZeroGainCurrentSourceIsTheLimit) {
  dcbench b;
  b.add(make<tevo::idc>("I1", "s", "gnd", {{"I", 1e-3}}));
  b.add(makeN<tevo::cccs>("F1", {"s", "o", "gnd", "gnd"}, {{"G", 0}}));
  b.add(make<tevo::resistor>("R1", "o", "gnd", {{"R", 1e3}}));
  ASSERT_EQ(0, b.run());
  expectNear(0, b.value("s.V").real(), "s.V");
  expectNear(0, b.value("o.V").real(), "o.V");
}

// With a delay the AC transfer lags by w T; for VCCS/CCCS the output current flows into the
// element at terminal 1, so a load there sees the negated transfer.
TEST(ControlledAC, DelayedTransfers) {
  const double T = 2.5e-7;
  acbench b;
  b.analysis->setProperty("Type", "lin");
  b.analysis->setProperty("Start", 1e5);
  b.analysis->setProperty("Stop", 2e6);
  b.analysis->setProperty("Points", 4);
  b.add(make<tevo::vac>("V1", "c", "gnd", {{"U", 1}}));
  b.add(makeN<tevo::vccs>("G1", {"c", "o1", "gnd", "gnd"}, {{"G", 0.01}, {"T", T}}));
  b.add(make<tevo::resistor>("R1", "o1", "gnd", {{"R", 100}}));
  b.add(makeN<tevo::vcvs>("E1", {"c", "o2", "gnd", "gnd"}, {{"G", 5}, {"T", T}}));
  b.add(make<tevo::resistor>("Rs", "c", "s", {{"R", 1e3}}));  // 1 mA through the sensing pairs
  b.add(makeN<tevo::cccs>("F1", {"s", "o3", "gnd", "s2"}, {{"G", 3}, {"T", T}}));
  b.add(makeN<tevo::ccvs>("H1", {"s2", "o4", "gnd", "gnd"}, {{"G", 1000}, {"T", T}}));
  b.add(make<tevo::resistor>("R3", "o3", "gnd", {{"R", 1e3}}));
  b.add(make<tevo::resistor>("R4", "o4", "gnd", {{"R", 50}}));
  ASSERT_EQ(0, b.run());
  const tevo::vector* f = b.data.findDependency("acfrequency");
  ASSERT_NE(nullptr, f);
  for (int i = 0; i < f->getSize(); i++) {
    complex rot = std::polar(1.0, -two_pi * f->get(i).real() * T);
    std::string at = " at " + std::to_string(f->get(i).real());
    expectNearC(-1.0 * rot, b.value("o1.v", i), "VCCS" + at);
    expectNearC(5.0 * rot, b.value("o2.v", i), "VCVS" + at);
    expectNearC(-3.0 * rot, b.value("o3.v", i), "CCCS" + at);
    expectNearC(1.0 * rot, b.value("o4.v", i), "CCVS" + at);
  }
}

// A shared time axis with the samples 0, 1, 2 us; the circuit's histories follow it, each
// sample's values appended by record(sample) after its time, as the transient analysis does.
struct recorded {
  tevo::history axis;
  template <class Record> recorded(tevo::circuit& c, Record record) {
    axis.self();
    c.applyHistory(&axis);
    int i = 0;
    for (double t : {0.0, 1e-6, 2e-6}) {
      axis.push_back(t);
      record(i++);
    }
  }
};

TEST(ControlledTransient, NoDelayKeepsTheDCStamps) {
  std::unique_ptr<tevo::vccs> g(makeN<tevo::vccs>("G1", {"a", "b", "c", "d"}, {{"G", 0.5}}));
  g->initTR();
  EXPECT_FALSE(g->isISource());
  EXPECT_FALSE(g->hasHistory());
  EXPECT_EQ(0, g->getHistorySize());
  g->calcTR(1e-6);
  expectNearC(0.5, g->getY(1, 0), "Y(1,0)");
  expectNearC(0.0, g->getI(1), "I(1)");
}

TEST(ControlledTransient, VoltageControlledDelay) {
  const double T = 1e-6;
  std::unique_ptr<tevo::vccs> g(
      makeN<tevo::vccs>("G1", {"a", "b", "c", "d"}, {{"G", 0.5}, {"T", T}}));
  std::unique_ptr<tevo::vcvs> e(
      makeN<tevo::vcvs>("E1", {"a", "b", "c", "d"}, {{"G", 4}, {"T", T}}));
  e->setVoltageSource(0);
  for (tevo::circuit* c : {(tevo::circuit*)g.get(), (tevo::circuit*)e.get()}) {
    c->initTR();
    EXPECT_TRUE(c->hasHistory());
    const double v0[3] = {1, 3, 7}, v3[3] = {0.5, 1, 2};
    recorded r(*c, [&](int i) {
      c->appendHistory(0, v0[i]);
      c->appendHistory(3, v3[i]);
    });
    c->calcTR(2e-6);  // reads the control of 1 us: 3 - 1 = 2 V
    c->calcTR(2e-6);
    if (c == g.get()) {
      EXPECT_TRUE(g->isISource());
      expectNearC(-1.0, g->getI(1), "VCCS I(1)");
      expectNearC(1.0, g->getI(2), "VCCS I(2)");
      expectNearC(0.0, g->getY(1, 0), "VCCS Y cleared");
    } else {
      expectNearC(-8.0, e->getE(0), "VCVS E");
      expectNearC(0.0, e->getC(0, 0), "VCVS C(0,0)");
      expectNearC(-1.0, e->getC(0, 1), "VCVS C(0,1)");
    }
    c->calcTR(0.5e-6);  // before the first sample: the first control, 0.5 V
    if (c == g.get())
      expectNearC(-0.25, g->getI(1), "VCCS early");
    else
      expectNearC(-2.0, e->getE(0), "VCVS early");
  }
}

TEST(ControlledTransient, CurrentControlledDelay) {
  const double T = 1e-6;
  std::unique_ptr<tevo::cccs> f(
      makeN<tevo::cccs>("F1", {"a", "b", "c", "d"}, {{"G", 3}, {"T", T}}));
  std::unique_ptr<tevo::ccvs> h(
      makeN<tevo::ccvs>("H1", {"a", "b", "c", "d"}, {{"G", 100}, {"T", T}}));
  f->setVoltageSource(0);
  h->setVoltageSource(0);
  f->initTR();
  h->initTR();
  EXPECT_TRUE(f->isISource());
  expectNearC(1.0, f->getB(0, 0), "CCCS B(0,0)");
  expectNearC(0.0, f->getB(1, 0), "CCCS B(1,0)");
  expectNearC(1.0, h->getC(0, 0), "CCVS row 0 shorts the sensing pair");
  expectNearC(1.0, h->getC(1, 1), "CCVS row 1 holds the output");
  expectNearC(0.0, h->getD(0, 0), "CCVS D(0,0)");
  const double j[3] = {1e-3, 2e-3, 4e-3};
  // history 4: the branch current of source 0
  recorded rf(*f, [&](int i) { f->appendHistory(4, j[i]); });
  recorded rh(*h, [&](int i) { h->appendHistory(4, j[i]); });
  f->calcTR(2e-6);
  h->calcTR(2e-6);
  expectNearC(-6e-3, f->getI(1), "CCCS I(1)");
  expectNearC(6e-3, f->getI(2), "CCCS I(2)");
  expectNearC(0.2, h->getE(1), "CCVS E(1)");
  f->initDC();
  EXPECT_FALSE(f->isISource());
}

} // namespace
} // namespace controlled_test
