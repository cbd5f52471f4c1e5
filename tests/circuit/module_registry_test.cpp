// The component registry: the built-in registrations, the four registration forms, look-ups and
// the pairing of registerModules with unregisterModules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "circuit/analysis.h"
#include "capture.h"
#include "circuit/circuit.h"
#include "circuit/module.h"

namespace {

using tevo::module;

// The closing slot alone, which makes an empty property list.
property_t noProps[] = {PROP_NO_PROP};
// The numbers after the type are nodes, action, substrate and nonlinear; the action flag is what
// sets this record apart as an analysis.
define_t probeAnalysisDef = {"ProbeAna", 0, 1, 0, 0, noProps, noProps};
define_t probeCircuitDef = {"ProbeCir", 2, 0, 0, 0, noProps, noProps};

class probeanalysis : public tevo::analysis {};
class probecircuit : public tevo::circuit {
public:
  probecircuit() : circuit(2) {}
};

// Registration takes a function that returns the record. It returns the same address each time, so
// the tests can compare records by pointer.
define_t* probeAnalysisDefinition() { return &probeAnalysisDef; }
define_t* probeCircuitDefinition() { return &probeCircuitDef; }
// Both analysis factories build the same class, so the function pointer alone tells which
// registration is in force. The circuit pair below works alike.
tevo::analysis* createProbeAnalysis() { return new probeanalysis; }
tevo::analysis* createOtherAnalysis() { return new probeanalysis; }
tevo::circuit* createProbeCircuit() { return new probecircuit; }
tevo::circuit* createOtherCircuit() { return new probecircuit; }

// Copies the keys in walk order. The iterator yields null at the end, and the string copies stay
// valid when the registry is emptied later.
std::vector<std::string> walkRegistry() {
  std::vector<std::string> keys;
  for (tevo::hashiterator it(module::modules); *it; ++it) keys.push_back(*it);
  return keys;
}

// The registry is static and shared by the tests, so each one starts and ends with an empty one.
class ModuleRegistry : public ::testing::Test {
protected:
  void SetUp() override { module::resetModules(); }
  void TearDown() override { module::resetModules(); }
};

TEST_F(ModuleRegistry, BuiltinRecordsOfTheRegistryItself) {
  module::registerModules();
  struct {
    const char* type;
    int nodes, action, substrate, nonlinear, required, optional;
  } cases[] = {
      {"Def", -1, 1, 0, 0, 0, 0},
      {"Sub", -1, 0, 0, 0, 0, 1},
      {"NodeSet", 1, 0, 0, 0, 1, 0},
      {"SUBST", 0, 0, 1, 0, 6, 0},
  };
  // Property lists carry no length. They end at the slot with the null key, which is not counted.
  auto count = [](const property_t* p) {
    int n = 0;
    while (p[n].key) n++;
    return n;
  };
  for (const auto& c : cases) {
    define_t* d = module::getModule(c.type);
    ASSERT_NE(d, nullptr) << c.type;
    EXPECT_STREQ(d->type, c.type);
    EXPECT_EQ(d->nodes, c.nodes) << c.type;
    EXPECT_EQ(d->action, c.action) << c.type;
    EXPECT_EQ(d->substrate, c.substrate) << c.type;
    EXPECT_EQ(d->nonlinear, c.nonlinear) << c.type;
    EXPECT_EQ(count(d->required), c.required) << c.type;
    EXPECT_EQ(count(d->optional), c.optional) << c.type;
    module* m = module::find(c.type);
    // These four are plain records: they can be looked up, but there is nothing to create from
    // them.
    EXPECT_EQ(m->makeCircuit, nullptr);
    EXPECT_EQ(m->makeAnalysis, nullptr);
  }
  const property_t& type = module::getModule("Sub")->optional[0];
  EXPECT_STREQ(type.key, "Type");
  EXPECT_EQ(type.type, PROP_STR);
  EXPECT_STREQ(type.defaultString, "DEF1");
  EXPECT_EQ(type.allowed[0], nullptr);
  const property_t& er = module::getModule("SUBST")->required[0];
  EXPECT_STREQ(er.key, "er");
  EXPECT_EQ(er.defaultNumber, 9.8);
  EXPECT_EQ(er.defaultString, PROP_NO_STR);
  EXPECT_EQ(er.lowerKind, '[');
  EXPECT_EQ(er.lowerBound, 1);
  EXPECT_EQ(er.upperBound, 100);
  EXPECT_EQ(er.upperKind, ']');
  // SUBST has six required properties at 0 to 5, so index 6 is the closing slot, with no default
  // text and open range marks.
  const property_t& end = module::getModule("SUBST")->required[6];
  EXPECT_EQ(end.type, PROP_REAL);
  EXPECT_EQ(end.defaultString, PROP_NO_STR);
  EXPECT_EQ(end.lowerKind, '.');
  EXPECT_EQ(end.upperKind, '.');
}

TEST_F(ModuleRegistry, LookupsAreCaseSensitive) {
  module::registerModules();
  EXPECT_STREQ(module::getModule("Sub")->type, "Sub");
  EXPECT_EQ(module::getModule("sub"), nullptr);
  EXPECT_EQ(module::getModule("X"), nullptr);
  // A null name counts as not found, like an unknown one.
  EXPECT_EQ(module::getModule(nullptr), nullptr);
}

TEST_F(ModuleRegistry, SecondRegistrationReportsEveryNonAnalysisEntry) {
  module::registerModules();
  int entries = module::modules.count();
  // Analyses are replaced without a message, so they have to be left out of the number of lines
  // expected below.
  int analyses = 0;
  for (tevo::hashiterator it(module::modules); *it; ++it)
    if (it.currentVal()->makeAnalysis) analyses++;
  std::vector<std::string> before = walkRegistry();
  tevo_test::log_capture log;
  module::registerModules();
  std::string text = log.error();
  // The messages come in the order of registration, and these four records are registered first.
  EXPECT_EQ(text.rfind("module already registered: Def\nmodule already registered: Sub\n"
                       "module already registered: NodeSet\nmodule already registered: SUBST\n",
                       0),
            0u)
      << text;
  // One line per message, so the newlines count the messages.
  EXPECT_EQ((int)std::count(text.begin(), text.end(), '\n'), entries - analyses);
  EXPECT_EQ(module::modules.count(), entries);
  // Neither the refused nor the replaced entries may change the walk order.
  EXPECT_EQ(walkRegistry(), before);
}

TEST_F(ModuleRegistry, ComponentFormKeepsTheFirstAnalysisFormReplacesSilently) {
  tevo_test::log_capture log;
  module::registerModule(probeCircuitDefinition, createProbeCircuit);
  module::registerModule(probeCircuitDefinition, createOtherCircuit);
  EXPECT_EQ(log.error(), "module already registered: ProbeCir\n");
  // The first factory is still in place, so the second registration was refused and not just
  // reported.
  EXPECT_EQ(module::find("ProbeCir")->makeCircuit, &createProbeCircuit);

  module::registerModule(probeAnalysisDefinition, createProbeAnalysis);
  module::registerModule(probeAnalysisDefinition, createOtherAnalysis);
  // The same text as before: replacing the analysis added no line.
  EXPECT_EQ(log.error(), "module already registered: ProbeCir\n");
  // The later factory has won, while the record and the number of entries stay as they were.
  EXPECT_EQ(module::find("ProbeAna")->makeAnalysis, &createOtherAnalysis);
  EXPECT_EQ(module::getModule("ProbeAna"), &probeAnalysisDef);
  EXPECT_EQ(module::modules.count(), 2);

  tevo::circuit* c = module::find("ProbeCir")->makeCircuit();
  EXPECT_EQ(c->getSize(), 2);
  // What a factory creates belongs to the caller.
  delete c;
}

TEST_F(ModuleRegistry, NameAndRecordForms) {
  tevo_test::log_capture log;
  module* entry = new module;
  entry->definition = &probeCircuitDef;
  // This form takes the key from the caller, so it may differ from the type in the record: Alias
  // leads to the record of ProbeCir.
  module::registerModule("Alias", entry);
  EXPECT_EQ(module::getModule("Alias"), &probeCircuitDef);
  module::registerModule("Alias", new module);
  module::registerModule(&probeCircuitDef);
  // This form and the one above both use the record's own type as key, so the second of them is
  // the duplicate.
  module::registerModule(probeCircuitDefinition);
  EXPECT_EQ(log.error(), "module already registered: Alias\nmodule already registered: ProbeCir\n");
  EXPECT_EQ(module::find("Alias"), entry);
  // Two entries, Alias and ProbeCir, although both lead to the same record.
  EXPECT_EQ(module::modules.count(), 2);
}

// Registrations are counted: after two calls of registerModules the first unregisterModules leaves
// the entries in place, and the second one empties the table.
TEST_F(ModuleRegistry, UnregisterEmptiesWhenTheLastUserLeaves) {
  module::registerModules();
  std::vector<std::string> first = walkRegistry();
  module::registerModules();  // a second engine instance
  module::unregisterModules();
  ASSERT_NE(module::getModule("Sub"), nullptr);  // still in use by the other one
  EXPECT_STREQ(module::getModule("Sub")->type, "Sub");
  module::unregisterModules();
  EXPECT_EQ(module::modules.count(), 0);
  // The emptied table is back at four buckets with none in use, so registering again grows it in
  // the same way and gives the same walk order.
  EXPECT_EQ(module::modules.getBucketCount(), 4);
  EXPECT_EQ(module::modules.getUsedBuckets(), 0);
  EXPECT_EQ(module::getModule("Sub"), nullptr);
  module::registerModules();
  EXPECT_EQ(walkRegistry(), first);
  module::unregisterModules();
  module::unregisterModules();  // unmatched: nothing left to free
  EXPECT_EQ(module::modules.count(), 0);
}

} // namespace
