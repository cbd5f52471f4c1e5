// The lumped components and DC sources in DC analyses of nets built in code: dividers, a current
// source into a resistor, the resistor's temperature model, the zero-ohm short, inductors as
// shorts and capacitors as opens, the source factor, the AC sources switched off, and probes.
#include <memory>
#include <string>

#include <gtest/gtest.h>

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
#include "analyses/dcsolver.h"
#include "lumped_support.h"

namespace lumped_test {
namespace {

using dcac_test::expectNear;
using bench = dcac_test::bench<tevo::dcsolver>;

TEST(LumpedDC, VoltageDivider) {
  bench b;
  b.add(make<tevo::vdc>("V1", "in", "gnd", {{"U", 10}}));
  b.add(make<tevo::resistor>("R1", "in", "out", {{"R", 3e3}}));
  b.add(make<tevo::resistor>("R2", "out", "gnd", {{"R", 1e3}}));
  ASSERT_EQ(0, b.run());
  expectNear(10, b.value("in.V").real(), "in.V");
  expectNear(2.5, b.value("out.V").real(), "out.V");
  // J enters the first terminal and flows through the source: -10 V / 4 kOhm.
  expectNear(-2.5e-3, b.value("V1.I").real(), "V1.I");
}

// +I into the first node; the second terminal on ground.
TEST(LumpedDC, CurrentSourceIntoResistor) {
  bench b;
  b.add(make<tevo::idc>("I1", "a", "gnd", {{"I", 2e-3}}));
  b.add(make<tevo::resistor>("R1", "a", "gnd", {{"R", 1.5e3}}));
  ASSERT_EQ(0, b.run());
  expectNear(3, b.value("a.V").real(), "a.V");
  EXPECT_FALSE(b.has("I1.I"));
}

struct tempCase {
  double R, Temp, Tnom, Tc1, Tc2;
  bool controlled;
  double expected;
};

// The effective resistance shows in the branch current of a 1 V source across the resistor.
TEST(LumpedDC, ResistorTemperatureModel) {
  const tempCase cases[] = {
      {100, 126.85, 26.85, 0.001, 0, false, 110},
      {100, 126.85, 26.85, 0.001, 1e-5, false, 120},
      {100, -73.15, 26.85, 0.001, 1e-5, false, 100},  // dT = -100: 1 - 0.1 + 0.1
      {100, 26.85, 26.85, 0.5, 0.5, false, 100},
      {100, 126.85, 26.85, 0.001, 1e-5, true, 100},
  };
  for (const tempCase& c : cases) {
    SCOPED_TRACE(c.expected);
    bench b;
    b.add(make<tevo::vdc>("V1", "a", "gnd", {{"U", 1}}));
    tevo::resistor* r = b.add(make<tevo::resistor>(
        "R1", "a", "gnd",
        {{"R", c.R}, {"Temp", c.Temp}, {"Tnom", c.Tnom}, {"Tc1", c.Tc1}, {"Tc2", c.Tc2}}));
    if (c.controlled) r->setProperty("Controlled", "D1");
    for (int run = 0; run < 2; run++) {  // a second run must not compound the scaling
      ASSERT_EQ(0, b.run());
      expectNear(-1 / c.expected, b.value("V1.I").real(), "V1.I");
    }
    expectNear(c.expected, r->getScaledProperty("R"), "scaled R");
    EXPECT_EQ(c.R, r->getPropertyDouble("R"));
  }
}

// R = 0 is an internal zero-volt source: both ends at one voltage and no branch-current result.
TEST(LumpedDC, ZeroResistanceIsAnInternalShort) {
  bench b;
  b.add(make<tevo::vdc>("V1", "in", "gnd", {{"U", 4}}));
  b.add(make<tevo::resistor>("R1", "in", "mid", {{"R", 1e3}}));
  tevo::resistor* r0 = b.add(make<tevo::resistor>("R0", "mid", "out", {{"R", 0}}));
  b.add(make<tevo::resistor>("R2", "out", "gnd", {{"R", 1e3}}));
  ASSERT_EQ(0, b.run());
  expectNear(2, b.value("mid.V").real(), "mid.V");
  expectNear(2, b.value("out.V").real(), "out.V");
  EXPECT_EQ(1, r0->getVoltageSources());
  EXPECT_TRUE(r0->isInternalVoltageSource());
  EXPECT_FALSE(b.has("R0.I"));
}

// The inductor shorts, the capacitor opens, and the Vac, Iac and Pac add nothing but Z.
TEST(LumpedDC, ReactiveElementsAndACSources) {
  bench b;
  b.add(make<tevo::vdc>("V1", "in", "gnd", {{"U", 5}}));
  b.add(make<tevo::resistor>("R1", "in", "a", {{"R", 1e3}}));
  b.add(make<tevo::inductor>("L1", "a", "b", {{"L", 1e-3}}));
  b.add(make<tevo::vac>("V2", "b", "c", {{"U", 3}}));
  b.add(make<tevo::pac>("P1", "c", "gnd", {{"Z", 1e3}, {"P", 1}}));
  b.add(make<tevo::capacitor>("C1", "c", "gnd", {{"C", 1e-6}}));
  b.add(make<tevo::iac>("I2", "c", "gnd", {{"I", 1}}));
  ASSERT_EQ(0, b.run());
  expectNear(2.5, b.value("a.V").real(), "a.V");
  expectNear(2.5, b.value("b.V").real(), "b.V");
  expectNear(2.5, b.value("c.V").real(), "c.V");
  // Saved as a flagged voltage source: the load current enters its first terminal.
  expectNear(2.5e-3, b.value("V2.I").real(), "V2.I");
}

// The source factor scales the DC sources in calcDC only; initDC and initTR stamp full values.
TEST(LumpedDC, SourceFactor) {
  tevo::net n;
  tevo::vdc* v = make<tevo::vdc>("V1", "a", "gnd", {{"U", 4}});
  tevo::idc* i = make<tevo::idc>("I1", "a", "gnd", {{"I", 2}});
  n.insertCircuit(v);
  n.insertCircuit(i);
  v->setVoltageSource(0);
  n.setSrcFactor(0.25);
  v->initDC();
  i->initDC();
  EXPECT_EQ(complex(4), v->getE(0));
  EXPECT_EQ(complex(2), i->getI(0));
  v->calcDC();
  i->calcDC();
  EXPECT_EQ(complex(1), v->getE(0));
  EXPECT_EQ(complex(0.5), i->getI(0));
  EXPECT_EQ(complex(-0.5), i->getI(1));
  v->initTR();
  i->initTR();
  v->calcTR(1e-3);
  i->calcTR(1e-3);
  EXPECT_EQ(complex(4), v->getE(0));
  EXPECT_EQ(complex(-2), i->getI(1));
}

// A VProbe reads the difference without loading; an IProbe carries the series current.
TEST(LumpedDC, Probes) {
  bench b;
  b.add(make<tevo::vdc>("V1", "in", "gnd", {{"U", 6}}));
  b.add(make<tevo::iprobe>("Pr1", "in", "x"));
  b.add(make<tevo::resistor>("R1", "x", "out", {{"R", 2e3}}));
  b.add(make<tevo::resistor>("R2", "out", "gnd", {{"R", 1e3}}));
  b.add(make<tevo::vprobe>("Pv1", "x", "out"));
  b.add(make<tevo::vprobe>("Pv2", "out", "gnd"));
  ASSERT_EQ(0, b.run());
  expectNear(2, b.value("out.V").real(), "out.V");
  expectNear(6, b.value("x.V").real(), "x.V");
  expectNear(4, b.value("Pv1.V").real(), "Pv1.V");
  expectNear(2, b.value("Pv2.V").real(), "Pv2.V");
  expectNear(2e-3, b.value("Pr1.I").real(), "Pr1.I");
  expectNear(-2e-3, b.value("V1.I").real(), "V1.I");
}

} // namespace
} // namespace lumped_test
