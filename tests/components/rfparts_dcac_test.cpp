// The RF biasing parts, noise sources, switch, relay and ideal short in DC and AC analyses of
// nets built in code, and their registry entries.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analyses/acsolver.h"
#include "components/internal/ashort.h"
#include "components/lumped/biastee.h"
#include "components/lumped/dcblock.h"
#include "components/lumped/dcfeed.h"
#include "components/sources/iinoise.h"
#include "components/sources/inoise.h"
#include "components/sources/ivnoise.h"
#include "components/lumped/relais.h"
#include "components/lumped/resistor.h"
#include "components/internal/tee.h"
#include "components/lumped/tswitch.h"
#include "components/sources/vac.h"
#include "components/sources/vdc.h"
#include "components/sources/vnoise.h"
#include "components/sources/vvnoise.h"
#include "analyses/dcsolver.h"
#include "rfparts_support.h"

namespace rfparts_test {
namespace {

using dcac_test::expectNear;
using lumped_test::make;
using dcbench = dcac_test::bench<tevo::dcsolver>;
using acbench = dcac_test::bench<tevo::acsolver>;

// Reduces the sweep to the single frequency f, so each result read after the run belongs to that
// one point. Call it before run.
void singleFrequency(acbench& b, double f) {
  b.analysis->setProperty("Type", "const");
  b.analysis->setProperty("Values", f);
}

// A 10 V source feeding "a" through 1 kOhm; the part under test from "a" to "b"; 1 kOhm from
// "b" to ground.
template <class B, class Source> void divider(B& b, tevo::circuit* part, Source* src) {
  // The source must sit between "in" and ground, because R1 starts at "in". With a part of
  // resistance R between "a" and "b", b settles at 10 * 1k / (2k + R): 5 V for a short, 0 V for an
  // open part, and 2 V for R = 3k.
  b.add(src);
  b.add(make<tevo::resistor>("R1", "in", "a", {{"R", 1e3}}));
  b.add(part);
  b.add(make<tevo::resistor>("R2", "b", "gnd", {{"R", 1e3}}));
}

// One part with its expected behaviour in each analysis. The part comes from a function rather
// than a pointer because the DC and the AC bench each need a fresh instance.
struct twoTerminalCase {
  const char* what;
  tevo::circuit* (*build)();
  bool shortDC, shortAC;
};

TEST(RfpartsDCAC, TwoTerminalPartsShortOrOpen) {
  const twoTerminalCase cases[] = {
      {"DCBlock", []() -> tevo::circuit* { return make<tevo::dcblock>("X1", "a", "b"); }, false,
       true},
      {"DCFeed", []() -> tevo::circuit* { return make<tevo::dcfeed>("X1", "a", "b"); }, true,
       false},
      {"Vnoise", []() -> tevo::circuit* { return make<tevo::vnoise>("X1", "a", "b"); }, true, true},
      {"Inoise", []() -> tevo::circuit* { return make<tevo::inoise>("X1", "a", "b"); }, false,
       false},
      {"ashort",
       []() -> tevo::circuit* {
         // Built by hand, but with the same name and nodes as the other cases, so the shared
         // checks below, including the one on X1.I, apply to it unchanged.
         tevo::circuit* c = new tevo::ashort();
         c->setName("X1");
         c->setNode(0, "a");
         c->setNode(1, "b");
         return c;
       },
       true, true},
  };
  for (const twoTerminalCase& c : cases) {
    // A failed ASSERT leaves the whole test, so the rows after it do not run; the trace tells
    // which row it was.
    SCOPED_TRACE(c.what);
    dcbench d;
    divider(d, c.build(), make<tevo::vdc>("V1", "in", "gnd", {{"U", 10}}));
    ASSERT_EQ(0, d.run());
    // A short leaves 1k over 1k, so both nodes sit at 10 / 2 = 5 V. An open part carries no
    // current: R1 drops nothing and a stays at 10 V, while R2 pulls b to 0 V.
    expectNear(c.shortDC ? 5 : 10, d.value("a.V").real(), "a.V");
    expectNear(c.shortDC ? 5 : 0, d.value("b.V").real(), "b.V");
    // Parts that act as a short in DC must not publish a branch current either, so this holds for
    // every row.
    EXPECT_FALSE(d.has("X1.I"));
    acbench a;
    singleFrequency(a, 1e6);
    divider(a, c.build(), make<tevo::vac>("V1", "in", "gnd", {{"U", 10}}));
    ASSERT_EQ(0, a.run());
    expectNear(c.shortAC ? 5 : 10, std::abs(a.value("a.v")), "a.v");
    expectNear(c.shortAC ? 5 : 0, std::abs(a.value("b.v")), "b.v");
  }
}

// DC: terminals 1 and 2 joined, 0 open; AC: terminals 0 and 1 joined, 2 open.
TEST(RfpartsDCAC, BiasTee) {
  // The bench is a generic parameter because the DC and AC benches are different types; both
  // analyses therefore see the same net and differ only in the source.
  auto build = [](auto& b, tevo::circuit* src) {
    b.add(src);
    b.add(make<tevo::resistor>("R1", "in", "dc", {{"R", 1e3}}));
    // Terminal 0 is "rf", 1 is "both" and 2 is "dc"; nodes() supplies the terminals that follow
    // the two given to make.
    b.add(nodes(make<tevo::biastee>("X1", "rf", "both"), {"dc"}));
    b.add(make<tevo::resistor>("R2", "both", "gnd", {{"R", 1e3}}));
    b.add(make<tevo::resistor>("R3", "rf", "gnd", {{"R", 1e3}}));
  };
  dcbench d;
  build(d, make<tevo::vdc>("V1", "in", "gnd", {{"U", 10}}));
  ASSERT_EQ(0, d.run());
  // The joined pair puts R1 and R2 in series across 10 V, hence 5 V on both nodes; rf is cut off,
  // and R3 holds it at 0 V.
  expectNear(5, d.value("dc.V").real(), "dc.V");
  expectNear(5, d.value("both.V").real(), "both.V");
  expectNear(0, d.value("rf.V").real(), "rf.V");
  acbench a;
  singleFrequency(a, 1e6);
  build(a, make<tevo::vac>("V1", "in", "gnd", {{"U", 10}}));
  ASSERT_EQ(0, a.run());
  expectNear(10, std::abs(a.value("dc.v")), "dc.v");  // no current through R1
  // The source reaches only the dc terminal, which is open in AC, so the joined pair "both" and
  // "rf" is undriven and R2 and R3 keep it at zero.
  expectNear(0, std::abs(a.value("both.v")), "both.v");
  expectNear(0, std::abs(a.value("rf.v")), "rf.v");
}

// Each correlated source's voltage sources join (0, 3) and (1, 2); current sources are open.
TEST(RfpartsDCAC, CorrelatedSourcesInDC) {
  struct row {
    const char* what;
    tevo::circuit* (*build)();
    bool short03, short12;
  } rows[] = {
      {"IInoise", []() -> tevo::circuit* { return make<tevo::iinoise>("X", "p", "q"); }, false,
       false},
      {"VVnoise", []() -> tevo::circuit* { return make<tevo::vvnoise>("X", "p", "q"); }, true,
       true},
      {"IVnoise", []() -> tevo::circuit* { return make<tevo::ivnoise>("X", "p", "q"); }, false,
       true},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    dcbench d;
    d.add(make<tevo::vdc>("V1", "in", "gnd", {{"U", 8}}));
    d.add(make<tevo::resistor>("R1", "in", "p", {{"R", 1e3}}));
    // R2 differs from R1 so that the two joins give different voltages, 4 V and 2 V, and a source
    // connected to the wrong terminal shows up.
    d.add(make<tevo::resistor>("R2", "in", "q", {{"R", 3e3}}));
    // Terminals 0 to 3 become p, q, r and s, so the pair (0, 3) is p with s and the pair (1, 2) is
    // q with r.
    d.add(nodes(c.build(), {"r", "s"}));
    d.add(make<tevo::resistor>("R3", "r", "gnd", {{"R", 1e3}}));
    d.add(make<tevo::resistor>("R4", "s", "gnd", {{"R", 1e3}}));
    ASSERT_EQ(0, d.run());
    // Joining p and s divides 8 V by 1k over 1k, giving 4 V; joining q and r divides it by 3k over
    // 1k, giving 2 V. Left open, p and q stay at 8 V and r and s at 0 V.
    expectNear(c.short03 ? 4 : 8, d.value("p.V").real(), "p.V");
    expectNear(c.short03 ? 4 : 0, d.value("s.V").real(), "s.V");
    expectNear(c.short12 ? 2 : 8, d.value("q.V").real(), "q.V");
    expectNear(c.short12 ? 2 : 0, d.value("r.V").real(), "r.V");
  }
}

// Noise voltages saved by the AC analysis, scaled back from the kB * T0 normalisation.
TEST(RfpartsDCAC, NoiseSourcesInACNoise) {
  const double R = 1e3, kT0 = kB * T0;
  struct row {
    const char* what;
    bool voltage;
    // The sources are made without properties, so these figures rest on the defaults of their
    // records: a density of 1e-6 gives sqrt(1e-6) = 1e-3 for the voltage source, and 1e3 * 1e-3 =
    // 1 for the current source, whose thermal term is tiny beside it.
    double expected;  // n.vn
  } rows[] = {
      // the source holds the node: its own noise only
      {"Vnoise", true, 1e-3},
      // the current noise and the resistor's thermal noise into R
      {"Inoise", false, R * std::sqrt(1e-6 + 4 * kT0 / R)},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    acbench a;
    singleFrequency(a, 1e3);
    a.analysis->setProperty("Noise", "yes");
    // 16.85 degrees Celsius is 290 K, the T0 in kT0, so the resistor's thermal current density is
    // exactly the 4 * kT0 / R used above.
    a.add(make<tevo::resistor>("R1", "n", "gnd", {{"R", R}, {"Temp", 16.85}}));
    if (c.voltage)
      a.add(make<tevo::vnoise>("N1", "n", "gnd"));
    else
      a.add(make<tevo::inoise>("N1", "n", "gnd"));
    ASSERT_EQ(0, a.run());
    expectNear(c.expected, a.value("n.vn").real(), "n.vn", 1e-20);
  }
}

// The initial state decides DC and AC whatever the time list says.
TEST(RfpartsDCAC, SwitchInitialState) {
  for (const char* init : {"on", "off"}) {
    SCOPED_TRACE(init);
    dcbench d;
    tevo::tswitch* s = make<tevo::tswitch>("S1", "a", "b", {{"Ron", 3e3}, {"Roff", 1e12}});
    s->setProperty("init", init);
    divider(d, s, make<tevo::vdc>("V1", "in", "gnd", {{"U", 10}}));
    ASSERT_EQ(0, d.run());
    // Closed, the divider is 1k over 1k + 3k + 1k, so b is 2 V. Open, the leakage through Roff
    // still leaves about 1e-8 V, which is compared as such and not as zero.
    double expected = std::string(init) == "on" ? 2 : 10 * 1e3 / (1e12 + 2e3);
    expectNear(expected, d.value("b.V").real(), "b.V", 1e-18);
  }
}

// The relay closes once its control voltage reaches Vt + Vh; a following AC analysis sees the
// closed contact.
TEST(RfpartsDCAC, RelaisDCThenAC) {
  // One control voltage above the 0.6 V threshold, one just below it and one well below it.
  for (double control : {0.7, 0.55, 0.3}) {
    SCOPED_TRACE(control);
    // Terminals 0 and 3 (c and gnd) take the control voltage; terminals 1 and 2 (a and b) are the
    // contact in the divider.
    tevo::relais* k = nodes(make<tevo::relais>("K1", "c", "a", {{"Ron", 3e3}}), {"b", "gnd"});
    // The type's registry record carries the nonlinear flag, but this relay is made directly, so
    // the flag is set by hand before the run.
    k->setNonLinear(true);
    dcbench d;
    d.add(make<tevo::vdc>("V2", "c", "gnd", {{"U", control}}));
    divider(d, k, make<tevo::vdc>("V1", "in", "gnd", {{"U", 10}}));
    ASSERT_EQ(0, d.run());
    bool on = control >= 0.6;
    expectNear(on ? 2 : 10 * 1e3 / (1e12 + 2e3), d.value("b.V").real(), "b.V", 1e-18);
    // The contact resistance can be read as "R" only after this call, which must follow the run
    // that decided the contact's state.
    k->saveOperatingPoints();
    expectNear(on ? 3e3 : 1e12, k->getOperatingPoint("R"), "R");
    // The same relay, now in an AC analysis.
    k->initAC();
    // Gives the relay's source index 0, the row and column read next. D holds minus the contact
    // resistance, from V1 - V2 - R * I = 0.
    k->setVoltageSource(0);
    expectNear(on ? -3e3 : -1e12, k->getD(0, 0).real(), "AC D");
    k->initSP();
    // A series resistance R between two 50 ohm ports reflects r / (r + 2) with r = R / 50: 3e3
    // gives 60 / 62, and 1e12 gives 2e10 / (2e10 + 2). The control terminal draws no current and
    // reflects fully.
    expectNear(on ? 60.0 / 62 : 2e10 / (2e10 + 2), k->getS(1, 1).real(), "S(1,1)");
    expectNear(1, k->getS(0, 0).real(), "S(0,0)");
  }
}

// A tee reports its two voltage sources only once its initDC has run.
TEST(RfpartsDCAC, TeeSourcesFromInitDC) {
  tevo::tee t;
  EXPECT_EQ(0, t.getVoltageSources());
  t.initDC();
  EXPECT_EQ(2, t.getVoltageSources());
  t.setVoltageSource(0);
  // The second source's row reads V0 - V2 = 0, tying terminals 0 and 2 together; terminal 1 has no
  // part in it.
  EXPECT_EQ(std::complex<double>(1), t.getC(1, 0));
  EXPECT_EQ(std::complex<double>(-1), t.getC(1, 2));
  EXPECT_EQ(std::complex<double>(0), t.getC(1, 1));
}

// Registers the modules before each test and removes them afterwards, even when an ASSERT ends the
// test early.
class RfpartsRegistry : public ::testing::Test {
protected:
  void SetUp() override { tevo::module::registerModules(); }
  void TearDown() override { tevo::module::unregisterModules(); }
};

TEST_F(RfpartsRegistry, RecordsAndCreatedCircuits) {
  struct row {
    const char* type;
    // sources is the count of a newly created circuit, before any init call. DCFeed thus has 0
    // here although it is a short in DC.
    int kind, nodes, sources, nonlinear;
  } rows[] = {
      {"DCBlock", tevo::kind::dcblock, 2, 0, 0}, {"DCFeed", tevo::kind::dcfeed, 2, 0, 0},
      {"BiasT", tevo::kind::biastee, 3, 0, 0},   {"Vnoise", tevo::kind::vnoise, 2, 1, 0},
      {"Inoise", tevo::kind::inoise, 2, 0, 0},   {"IInoise", tevo::kind::iinoise, 4, 0, 0},
      {"IVnoise", tevo::kind::ivnoise, 4, 1, 0}, {"VVnoise", tevo::kind::vvnoise, 4, 2, 0},
      {"Switch", tevo::kind::tswitch, 2, 1, 0},  {"Relais", tevo::kind::relais, 4, 1, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    tevo::module* m = tevo::module::find(r.type);
    ASSERT_NE(nullptr, m);
    ASSERT_NE(nullptr, m->makeCircuit);
    EXPECT_STREQ(r.type, m->definition->type);
    EXPECT_EQ(r.nodes, m->definition->nodes);
    EXPECT_EQ(r.nonlinear, m->definition->nonlinear);
    // makeCircuit hands over a raw pointer that the caller has to delete.
    std::unique_ptr<tevo::circuit> c(m->makeCircuit());
    EXPECT_EQ(r.kind, c->getType());
    EXPECT_EQ(r.nodes, c->getSize());
    EXPECT_EQ(r.sources, c->getVoltageSources());
    EXPECT_FALSE(c->isVSource());
  }
  // These types are created by code alone, so looking them up by name must find nothing.
  for (const char* internal : {"GND", "ground", "open", "ashort", "tee", "cross", "itrafo"})
    EXPECT_EQ(nullptr, tevo::module::find(internal)) << internal;
}

} // namespace
} // namespace rfparts_test
