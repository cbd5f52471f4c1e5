// The time-driven and file-driven sources in the real DC and AC analyses of nets built in code,
// and their S-parameter matrices: constants in DC, shorts and opens in AC, the modulated sources'
// AC phasor, the square-wave current source's mean.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analyses/acsolver.h"
#include "components/sources/ecvs.h"
#include "components/sources/iexp.h"
#include "components/sources/ifile.h"
#include "components/sources/ipulse.h"
#include "components/sources/irect.h"
#include "components/lumped/resistor.h"
#include "components/sources/vam.h"
#include "components/sources/vexp.h"
#include "components/sources/vfile.h"
#include "components/sources/vpm.h"
#include "components/sources/vpulse.h"
#include "components/sources/vrect.h"
#include "analyses/dcsolver.h"
#include "data/logging.h"
#include "lumped_support.h"

namespace lumped_test {
namespace {

using dcac_test::expectNear;

// The circuit is created when the table is built and handed to a bench in the loop. The AC test
// reuses this type with expected meaning the AC voltage a.v instead.
struct dcCase {
  tevo::circuit* source;  // between "a" and ground, into 1 kOhm
  double expected;        // a.V
};

TEST(SourcesDC, Constants) {
  // Current rows are in volts over 1 kOhm: 2 mA gives 2 V. The irect contributes its mean over a
  // period, half of 1 mA with the default times, thus 0.5 V; with TH and TL both 0 that mean would
  // be 0/0, and 0 is expected. The pulse and exponential sources give their first level, and the
  // ecvs gives 0 whatever its U.
  const dcCase cases[] = {
      {make<tevo::vpulse>("S", "a", "gnd", {{"U1", 1.5}, {"U2", 9}}), 1.5},
      {make<tevo::vrect>("S", "a", "gnd", {{"U", 7}}), 0},
      {make<tevo::vexp>("S", "a", "gnd", {{"U1", -2}, {"U2", 9}}), -2},
      {make<tevo::ipulse>("S", "a", "gnd", {{"I1", 2e-3}, {"I2", 1}}), 2},
      {make<tevo::irect>("S", "a", "gnd", {{"I", 1e-3}}), 0.5},
      {make<tevo::irect>("S", "a", "gnd", {{"I", 1e-3}, {"TH", 0}, {"TL", 0}}), 0},  // no period
      {make<tevo::iexp>("S", "a", "gnd", {{"I1", 3e-3}}), 3},
      {make<tevo::ecvs>("S", "a", "gnd", {{"U", 5}}), 0},
  };
  for (const dcCase& c : cases) {
    std::string what = "type " + std::to_string(c.source->getType());
    dcac_test::bench<tevo::dcsolver> b;
    b.add(c.source);
    // The resistor turns a source's current into a readable voltage and gives the current sources
    // a path to ground.
    b.add(make<tevo::resistor>("R1", "a", "gnd", {{"R", 1e3}}));
    ASSERT_EQ(0, b.run()) << what;
    expectNear(c.expected, b.value("a.V").real(), what);
  }
}

// Source stepping does not touch them: the DC value is the same with a factor of one half.
TEST(SourcesDC, NoSourceFactor) {
  tevo::net n;
  // A stage that applied the factor would stamp 1.5 in place of 3 below. The circuits are called
  // without a solver, which is why the net and the branch number are set by hand.
  n.setSrcFactor(0.5);
  std::unique_ptr<tevo::vpulse> v(make<tevo::vpulse>("V1", "a", "gnd", {{"U1", 3}}));
  std::unique_ptr<tevo::iexp> i(make<tevo::iexp>("I1", "a", "gnd", {{"I1", 3}}));
  v->setNet(&n);
  i->setNet(&n);
  v->setVoltageSource(0);
  v->initDC();
  v->calcDC();
  i->initDC();
  i->calcDC();
  expectNearC(3, v->getE(0), "vpulse");
  expectNearC(3, i->getI(0), "iexp");
  // The net is taken away before the circuits are destroyed. As n was declared first it also
  // outlives both of them.
  v->setNet(nullptr);
  i->setNet(nullptr);
}

// Reduces the sweep to the single point 1 kHz, so that value() has one result to read. It has to
// be called before run().
void sweep(dcac_test::bench<tevo::acsolver>& b) {
  b.analysis->setProperty("Type", "lin");
  b.analysis->setProperty("Start", 1e3);
  b.analysis->setProperty("Stop", 1e3);
  b.analysis->setProperty("Points", 1);
}

// A 1 V AC drive through 1 kOhm into node a, where the source under test sits: a short gives
// 0 V, an open 1 V.
TEST(SourcesAC, ShortsAndOpens) {
  // An open draws no current, so nothing drops across R1 and the full 1 V appears at a. The ecvs
  // is given U = 3 to show that its level does not leak into the AC solution.
  const dcCase cases[] = {
      {make<tevo::vpulse>("S", "a", "gnd"), 0}, {make<tevo::vrect>("S", "a", "gnd"), 0},
      {make<tevo::vexp>("S", "a", "gnd"), 0},   {make<tevo::ecvs>("S", "a", "gnd", {{"U", 3}}), 0},
      {make<tevo::ipulse>("S", "a", "gnd"), 1}, {make<tevo::irect>("S", "a", "gnd"), 1},
      {make<tevo::iexp>("S", "a", "gnd"), 1},
  };
  for (const dcCase& c : cases) {
    std::string what = "type " + std::to_string(c.source->getType());
    dcac_test::bench<tevo::acsolver> b;
    sweep(b);
    b.add(make<tevo::vam>("V0", "in", "gnd", {{"U", 1}}));
    b.add(make<tevo::resistor>("R1", "in", "a", {{"R", 1e3}}));
    b.add(c.source);
    ASSERT_EQ(0, b.run()) << what;
    expectNearC(c.expected, b.value("a.v"), what);
  }
}

TEST(SourcesAC, ModulatedPhasor) {
  for (int pm = 0; pm < 2; pm++) {
    dcac_test::bench<tevo::acsolver> b;
    sweep(b);
    // The cast gives both arms of the conditional the common type circuit*; vam* then converts to
    // it.
    tevo::circuit* v = pm ? static_cast<tevo::circuit*>(make<tevo::vpm>("V1", "a", "gnd",
                                                                         {{"U", 2}, {"Phase", 90}}))
                          : make<tevo::vam>("V1", "a", "gnd", {{"U", 2}, {"Phase", 90}});
    // make names the first two terminals, so the third, modulating one is named here. R2 ties that
    // node to ground, and as no current flows into it, its voltage stays 0.
    v->setNode(2, "m");
    b.add(v);
    b.add(make<tevo::resistor>("R1", "a", "gnd", {{"R", 1e3}}));
    b.add(make<tevo::resistor>("R2", "m", "gnd", {{"R", 1e3}}));
    ASSERT_EQ(0, b.run());
    // 2 V at 90 degrees is 2 (cos 90 + j sin 90) = 2j. The cosine of a rounded pi/2 is not exactly
    // 0, so the real part needs a small tolerance.
    expectNearC(complex(0, 2), b.value("a.v"), "output", 1e-15);
    expectNearC(0, b.value("m.v"), "the modulating terminal draws nothing");
  }
}

TEST(SourcesSP, ThroughAndOpen) {
  // These circuits get no name, nodes, properties or file: initSP must manage without them. The
  // two values passed to expectPattern are the diagonal and the off-diagonal entry, 0 and 1 for a
  // through connection, 1 and 0 for an open.
  std::unique_ptr<tevo::circuit> through[] = {
      std::unique_ptr<tevo::circuit>(new tevo::vpulse()), std::unique_ptr<tevo::circuit>(new tevo::vrect()),
      std::unique_ptr<tevo::circuit>(new tevo::vexp()), std::unique_ptr<tevo::circuit>(new tevo::vfile()),
      std::unique_ptr<tevo::circuit>(new tevo::ecvs())};
  for (auto& c : through) {
    c->initSP();
    expectPattern([&](int r, int k) { return c->getS(r, k); }, 0, 1, "type " + std::to_string(c->getType()));
  }
  std::unique_ptr<tevo::circuit> open[] = {
      std::unique_ptr<tevo::circuit>(new tevo::ipulse()), std::unique_ptr<tevo::circuit>(new tevo::irect()),
      std::unique_ptr<tevo::circuit>(new tevo::iexp()), std::unique_ptr<tevo::circuit>(new tevo::ifile())};
  for (auto& c : open) {
    c->initSP();
    expectPattern([&](int r, int k) { return c->getS(r, k); }, 1, 0, "type " + std::to_string(c->getType()));
  }
  tevo::vam am;
  tevo::vpm pm;
  for (tevo::circuit* c : {static_cast<tevo::circuit*>(&am), static_cast<tevo::circuit*>(&pm)}) {
    c->initSP();
    for (int r = 0; r < 3; r++)
      for (int k = 0; k < 3; k++) {
        // The conditional covers the whole || expression. The result is a through connection
        // between terminals 0 and 1 and a full reflection at the modulating terminal 2, with no
        // coupling between them.
        double e = (r == 0 && k == 1) || (r == 1 && k == 0) || (r == 2 && k == 2) ? 1 : 0;
        expectNearC(e, c->getS(r, k), "modulated S(" + std::to_string(r) + "," + std::to_string(k) + ")");
      }
  }
}

} // namespace
} // namespace lumped_test
