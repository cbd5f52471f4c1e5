// The named solution store and the terminal-to-row look-up of the nodal solver.
#include <gtest/gtest.h>

#include "nasolver_circuits.h"
#include "circuit/nodelist.h"

namespace tevo {
namespace {

using namespace natest;

// A circuit that owns two voltage sources, both from port 0 to ground.
class twin : public circuit {
public:
  twin(const std::string& name, const std::string& a) : circuit(2) {
    setName(name);
    setNode(0, a);
    setNode(1, "gnd");
    setVoltageSources(2);
    setVSource(true);
  }
  void initDC() override {
    allocMatrixMNA();
    voltageSource(0, 0, 1, 1.0);
    voltageSource(1, 0, 1, 1.0);
  }
};

// Distinct solution values per row, so that every stored entry can be told apart.
void fill(solver& s) {
  for (int i = 0; i < (int)s.x->size(); i++) (*s.x)(i) = 1.0 + i;
}

double row(solver& s, const char* node) { return s.v(s.getNodeNr(node) - 1); }

TEST(NasolverStore, StoreAndRecallByName) {
  net a;
  a.insertCircuit(new resistor("R1", "n1", "n2", 1.0));
  a.insertCircuit(new twin("T1", "n1"));
  a.insertCircuit(new vsource("V1", "n2", "gnd", 1.0));
  solver s(&a);
  s.prepare();
  fill(s);
  s.storeSolution();
  ASSERT_EQ(s.getSolutionStore().size(), 4u);  // n1, n2, V1 and T1 once
  const int N = s.countNodes();
  circuit* v1 = a.getRoot();
  circuit* t1 = v1->getNext();
  const double n1 = row(s, "n1"), n2 = row(s, "n2");
  const double v1i = s.v(N + v1->getVoltageSource()), t1i = s.v(N + t1->getVoltageSource());
  {
    const solver::solution_store& store = s.getSolutionStore();
    EXPECT_EQ(store.at("n1").current, 0);
    EXPECT_EQ(store.at("n1").value, n1);
    EXPECT_EQ(store.at("V1").current, 1);
    EXPECT_EQ(store.at("V1").value, v1i);
    EXPECT_EQ(store.at("T1").current, 1);  // its first source only
    EXPECT_EQ(store.at("T1").value, t1i);
  }
  // the store travels with a copy of the solver
  solver copy(s);
  EXPECT_EQ(copy.getSolutionStore().size(), 4u);
  s.solve_post();

  // the next run numbers otherwise and has a node and a circuit the store lacks
  net b;
  b.insertCircuit(new resistor("R2", "n3", "n2", 1.0));
  b.insertCircuit(new resistor("R1", "n1", "n3", 1.0));
  b.insertCircuit(new vsource("V2", "n3", "gnd", 1.0));
  b.insertCircuit(new twin("T1", "n1"));
  b.insertCircuit(new vsource("V1", "n2", "gnd", 1.0));
  s.setNet(&b);
  s.prepare();
  s.x->set(-1.0);
  s.recallSolution();
  const int M = s.countNodes();
  circuit* w1 = b.getRoot();
  circuit* u1 = w1->getNext();
  circuit* v2 = u1->getNext();
  EXPECT_EQ(row(s, "n1"), n1);
  EXPECT_EQ(row(s, "n2"), n2);
  EXPECT_EQ(row(s, "n3"), -1.0);
  EXPECT_EQ(s.v(M + w1->getVoltageSource()), v1i);
  EXPECT_EQ(s.v(M + u1->getVoltageSource()), t1i);
  EXPECT_EQ(s.v(M + u1->getVoltageSource() + 1), -1.0);  // the second source was not stored
  EXPECT_EQ(s.v(M + v2->getVoltageSource()), -1.0);
  s.solve_post();
}

TEST(NasolverStore, NodeAndCircuitOfOneName) {
  net a;
  a.insertCircuit(new resistor("R1", "X", "gnd", 1.0));
  a.insertCircuit(new vsource("X", "X", "gnd", 1.0));
  solver s(&a);
  s.prepare();
  fill(s);
  s.storeSolution();
  ASSERT_EQ(s.getSolutionStore().size(), 1u);
  EXPECT_EQ(s.getSolutionStore().at("X").current, 0);
  const double node = s.v(0);
  s.x->set(0.0);
  s.recallSolution();
  EXPECT_EQ(s.v(0), node);
  EXPECT_EQ(s.v(1), 0.0);  // the source's current is neither stored nor recalled
  s.solve_post();

  net empty;
  solver e(&empty);
  e.prepare();
  e.storeSolution();
  EXPECT_TRUE(e.getSolutionStore().empty());
  e.solve_post();
}

TEST(NasolverStore, AssignedNodeOfTerminals) {
  net a;
  a.insertCircuit(new resistor("R2", "n2", "gnd", 1.0));
  a.insertCircuit(new resistor("R1", "n1", "n2", 1.0));
  solver s(&a);
  s.prepare();
  circuit* r1 = a.getRoot();
  circuit* r2 = r1->getNext();
  struct row {
    circuit* c;
    int port;
    const char* node;  // none: -1 expected
  };
  const row rows[] = {
      {r1, 0, "n1"}, {r1, 1, "n2"}, {r2, 0, "n2"}, {r2, 1, nullptr}, {r2, 2, nullptr},
      {r1, -1, nullptr}, {nullptr, 0, nullptr},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.port);
    EXPECT_EQ(s.findAssignedNode(t.c, t.port), t.node ? s.getNodeNr(t.node) - 1 : -1);
  }
  s.solve_post();
  EXPECT_EQ(s.findAssignedNode(r1, 0), -1);  // no node list, no rows
}

} // namespace
} // namespace tevo
