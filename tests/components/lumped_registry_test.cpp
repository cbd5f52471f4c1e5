// The lumped components in the registry: each netlist type name leads to its own record and
// creates a circuit of its kind code with its flags, node count and voltage sources.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "circuit/circuit.h"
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
#include "circuit/module.h"

namespace lumped_test {
namespace {

struct regCase {
  const char* type;
  // Its result is compared by address, so the registry has to hold the component's own record and
  // not an equal copy.
  define_t* (*definition)();
  int kind;
  bool vsource, isource, probe;
  // Counted on a circuit fresh from makeCircuit, before any init stage. The resistor and the
  // inductor therefore show 0, although a zero-ohm resistor in DC or an inductor in a transient
  // has one voltage source after its init stage.
  int sources;
  const char* firstRequired;  // null: none
  // Compared only when firstRequired is not null, so the 0 in the probe rows is never read.
  double firstDefault;
};

// Brackets each test with registration and its undoing, so the lookup by type name finds the
// modules and no test depends on what another one left registered.
class LumpedRegistry : public ::testing::Test {
protected:
  void SetUp() override { tevo::module::registerModules(); }
  void TearDown() override { tevo::module::unregisterModules(); }
};

TEST_F(LumpedRegistry, RecordsAndCreatedCircuits) {
  const regCase cases[] = {
      {"R", tevo::resistor::definition, 6, false, false, false, 0, "R", 50},
      {"C", tevo::capacitor::definition, 7, false, true, false, 0, "C", 1e-12},
      {"L", tevo::inductor::definition, 8, false, true, false, 0, "L", 1e-9},
      {"Pac", tevo::pac::definition, 19, false, true, false, 0, "f", 1e9},
      {"Vdc", tevo::vdc::definition, 25, true, false, false, 1, "U", 1},
      {"Idc", tevo::idc::definition, 26, false, true, false, 0, "I", 0.001},
      {"Vac", tevo::vac::definition, 27, true, false, false, 1, "U", 1},
      {"Iac", tevo::iac::definition, 28, false, true, false, 0, "I", 0.001},
      {"IProbe", tevo::iprobe::definition, 46, true, false, false, 1, nullptr, 0},
      {"VProbe", tevo::vprobe::definition, 47, false, false, true, 0, nullptr, 0},
  };
  for (const regCase& c : cases) {
    SCOPED_TRACE(c.type);
    tevo::module* m = tevo::module::find(c.type);
    // Fatal, because the lines below dereference m.
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(c.definition(), m->definition);
    const define_t* d = m->definition;
    EXPECT_STREQ(c.type, d->type);
    EXPECT_EQ(2, d->nodes);
    // One sum stands for three checks: as long as no flag is negative, it is 0 only if each of
    // them is 0.
    EXPECT_EQ(0, d->action + d->substrate + d->nonlinear);
    if (c.firstRequired) {
      EXPECT_STREQ(c.firstRequired, d->required[0].key);
      EXPECT_EQ(c.firstDefault, d->required[0].defaultNumber);
    } else {
      // The probes have no properties, yet both of their lists have an entry 0, whose key is null.
      EXPECT_EQ(nullptr, d->required[0].key);
      EXPECT_EQ(nullptr, d->optional[0].key);
    }
    ASSERT_NE(nullptr, m->makeCircuit);
    // makeCircuit hands over a new circuit, which the test has to free.
    std::unique_ptr<tevo::circuit> x(m->makeCircuit());
    EXPECT_EQ(c.kind, x->getType());
    EXPECT_EQ(2, x->getSize());
    EXPECT_EQ(c.vsource, x->isVSource());
    EXPECT_EQ(c.isource, x->isISource());
    EXPECT_EQ(c.probe, x->isProbe());
    EXPECT_EQ(c.sources, x->getVoltageSources());
    EXPECT_FALSE(x->isNonLinear());
  }
}

// The ranges the checker applies: "Phase" closed at +-360, "Z" open at 0, "Num" 1 to 256.
TEST_F(LumpedRegistry, Ranges) {
  const define_t* vac = tevo::vac::definition();
  EXPECT_STREQ("Phase", vac->optional[0].key);
  // The kinds read like interval brackets, so the same character differs by side: ']' as an upper
  // kind includes the bound, while ']' as a lower kind, as for "Z" below, excludes it.
  EXPECT_EQ('[', vac->optional[0].lowerKind);
  EXPECT_EQ(-360, vac->optional[0].lowerBound);
  EXPECT_EQ(360, vac->optional[0].upperBound);
  EXPECT_EQ(']', vac->optional[0].upperKind);
  const define_t* pac = tevo::pac::definition();
  // Properties are looked up by position, so the key is checked along with the range; a property
  // inserted ahead of it shows up here as a wrong key.
  EXPECT_STREQ("Z", pac->required[1].key);
  EXPECT_EQ(']', pac->required[1].lowerKind);
  EXPECT_EQ('.', pac->required[1].upperKind);
  EXPECT_STREQ("Num", pac->required[2].key);
  EXPECT_EQ(PROP_INT, pac->required[2].type);
  EXPECT_EQ(256, pac->required[2].upperBound);
  const define_t* r = tevo::resistor::definition();
  EXPECT_STREQ("Tnom", r->optional[3].key);
  // In degrees Celsius: the bound is absolute zero and the default of 26.85 is 300 K.
  EXPECT_EQ(-273.15, r->optional[3].lowerBound);
  EXPECT_EQ(26.85, r->optional[3].defaultNumber);
}

} // namespace
} // namespace lumped_test
