// The time-driven, file-driven and externally controlled sources in the registry: each netlist
// type leads to its own record and creates a circuit of its kind code, node count and flags.
#include <memory>

#include <gtest/gtest.h>

#include "circuit/circuit.h"
#include "components/sources/ecvs.h"
#include "components/sources/iexp.h"
#include "components/sources/ifile.h"
#include "components/sources/ipulse.h"
#include "components/sources/irect.h"
#include "components/sources/vam.h"
#include "components/sources/vexp.h"
#include "components/sources/vfile.h"
#include "components/sources/vpm.h"
#include "components/sources/vpulse.h"
#include "components/sources/vrect.h"
#include "circuit/module.h"

namespace {

// One row per netlist type. The definition is kept as a function pointer so its result can be
// compared with the module's record, and a false vsource means the circuit has to report itself as
// a current source.
struct regCase {
  const char* type;
  define_t* (*definition)();
  int kind, nodes;
  bool vsource;
  const char* firstRequired;
};

class SourcesRegistry : public ::testing::Test {
protected:
  // Look-ups by type name run between these two calls, so each test starts with the types
  // registered and removes them again afterwards.
  void SetUp() override { tevo::module::registerModules(); }
  void TearDown() override { tevo::module::unregisterModules(); }
};

TEST_F(SourcesRegistry, RecordsAndCreatedCircuits) {
  const regCase cases[] = {
      {"Vexp", tevo::vexp::definition, 29, 2, true, "U1"},
      {"Iexp", tevo::iexp::definition, 30, 2, false, "I1"},
      {"Vfile", tevo::vfile::definition, 31, 2, true, "File"},
      {"Ifile", tevo::ifile::definition, 32, 2, false, "File"},
      {"AM_Mod", tevo::vam::definition, 33, 3, true, "U"},
      {"PM_Mod", tevo::vpm::definition, 34, 3, true, "U"},
      {"Vpulse", tevo::vpulse::definition, 49, 2, true, "U1"},
      {"Ipulse", tevo::ipulse::definition, 50, 2, false, "I1"},
      {"Vrect", tevo::vrect::definition, 51, 2, true, "U"},
      {"Irect", tevo::irect::definition, 52, 2, false, "I"},
      {"ECVS", tevo::ecvs::definition, 145, 2, true, "U"},
  };
  for (const regCase& c : cases) {
    SCOPED_TRACE(c.type);
    tevo::module* m = tevo::module::find(c.type);
    // The next lines dereference m, so a missing type ends the whole test here and the remaining
    // rows are not tried.
    ASSERT_NE(nullptr, m);
    // This compares addresses, not contents: the registry has to hold the same record that
    // definition() returns.
    EXPECT_EQ(c.definition(), m->definition);
    const define_t* d = m->definition;
    EXPECT_STREQ(c.type, d->type);
    EXPECT_EQ(c.nodes, d->nodes);
    // One sum covers three flags; with flags of 0 or 1 it is zero when none of them is set.
    EXPECT_EQ(0, d->action + d->substrate + d->nonlinear);
    // Only the first required entry is compared, so putting another property at the front of a
    // record breaks its row.
    EXPECT_STREQ(c.firstRequired, d->required[0].key);
    std::unique_ptr<tevo::circuit> x(m->makeCircuit());
    EXPECT_EQ(c.kind, x->getType());
    EXPECT_EQ(c.nodes, x->getSize());
    EXPECT_EQ(c.vsource, x->isVSource());
    EXPECT_EQ(!c.vsource, x->isISource());
    // A voltage source brings one branch row of its own into the equations, a current source none.
    EXPECT_EQ(c.vsource ? 1 : 0, x->getVoltageSources());
    EXPECT_FALSE(x->isNonLinear());
  }
}

} // namespace
