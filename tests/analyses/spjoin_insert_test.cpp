// The preparation of a net for the S-parameter joins and its undo: junctions by node degree,
// terminations, port transformers, the ground of the simulation interface, and the net after the
// undo compared with the net before.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "circuit/circuit.h"
#include "components/internal/ground.h"
#include "components/sources/pac.h"
#include "circuit/net.h"
#include "analyses/spsolver.h"

namespace {

using tevo::circuit;

struct bench {
  tevo::net subnet;
  tevo::spsolver sp{"SP1"};
  bench() { sp.setNet(&subnet); }

  circuit* add(const std::string& name, const std::vector<std::string>& nodes) {
    return insert(new circuit((int)nodes.size()), name, nodes);
  }
  circuit* port(const std::string& name, int num, double z, const std::string& a,
                const std::string& b) {
    circuit* p = new tevo::pac();
    p->addProperty("Num", (double)num);
    p->addProperty("Z", z);
    return insert(p, name, {a, b});
  }
  // The ground that the simulation interface puts on "gnd".
  circuit* interfaceGround() { return insert(new tevo::ground(), "gnd", {"gnd"}); }
  circuit* insert(circuit* c, const std::string& name, const std::vector<std::string>& nodes) {
    c->setName(name);
    for (int i = 0; i < (int)nodes.size(); i++) c->setNode(i, nodes[i]);
    subnet.insertCircuit(c);
    return c;
  }

  // Terminal count per node name.
  std::map<std::string, int> degrees() const {
    std::map<std::string, int> d;
    for (circuit* c = subnet.getRoot(); c; c = c->getNext())
      for (int i = 0; i < c->getSize(); i++) d[c->getNode(i)->getName()]++;
    return d;
  }
  std::map<int, int> typeCounts() const {
    std::map<int, int> t;
    for (circuit* c = subnet.getRoot(); c; c = c->getNext()) t[c->getType()]++;
    return t;
  }
  circuit* find(const std::string& name) const {
    for (circuit* c = subnet.getRoot(); c; c = c->getNext())
      if (name == c->getName()) return c;
    return nullptr;
  }
};

// What the undo must restore: every circuit with its terminals' names, owners and indices, and
// the counts of the net.
struct snapshot {
  std::map<std::string, std::vector<std::string>> terminals;
  int circuits, ports, sources;

  explicit snapshot(const tevo::net& n)
      : circuits(n.getCircuits()), ports(n.getPorts()), sources(n.getVoltageSources()) {
    for (circuit* c = n.getRoot(); c; c = c->getNext()) {
      std::vector<std::string>& t = terminals[c->getName()];
      for (int i = 0; i < c->getSize(); i++) {
        const tevo::node* x = c->getNode(i);
        bool own = x->getCircuit() == c && x->getPort() == i;
        t.push_back(std::string(x->getName()) + (own ? "" : " (foreign)"));
      }
    }
  }
  bool operator==(const snapshot& o) const {
    return terminals == o.terminals && circuits == o.circuits && ports == o.ports &&
           sources == o.sources;
  }
};

std::ostream& operator<<(std::ostream& os, const snapshot& s) {
  os << s.circuits << " circuits, " << s.ports << " ports, " << s.sources << " sources:";
  for (const auto& c : s.terminals) {
    os << " " << c.first << "(";
    for (const std::string& t : c.second) os << " " << t;
    os << " )";
  }
  return os;
}

// Every node name joins exactly two terminals, except the common node of the ports' negative
// sides; nothing is left on "gnd".
void expectPairs(const bench& b, const std::string& what) {
  for (const auto& d : b.degrees()) {
    if (d.first == "PacGround") continue;
    EXPECT_NE("gnd", d.first) << what;
    EXPECT_EQ(2, d.second) << what << ": node " << d.first;
  }
}

std::string countLine(int tees, int crosses, int opens, int grounds) {
  return "NOTIFY: SP1: inserted " + std::to_string(tees) + " tees, " + std::to_string(crosses) +
         " crosses, " + std::to_string(opens) + " opens and " + std::to_string(grounds) +
         " grounds\n";
}

// A star of n two-terminal circuits on node "hub", each with its far terminal alone.
TEST(SpInsert, JunctionsFollowTheNodeDegree) {
  const struct {
    int n, tees, crosses;
  } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 1}, {5, 1, 1}, {6, 0, 2}, {7, 1, 2}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.n) + " terminals";
    bench b;
    for (int i = 0; i < c.n; i++) b.add("R" + std::to_string(i), {"hub", "x" + std::to_string(i)});
    const snapshot before(b.subnet);
    const int opens = c.n + (c.n == 1 ? 1 : 0);

    tevo_test::log_capture log;
    b.sp.insertConnections();
    EXPECT_EQ("NOTIFY: SP1: preparing circuit for analysis\n" +
                  countLine(c.tees, c.crosses, opens, 0),
              log.status())
        << what;
    EXPECT_EQ(c.tees, b.sp.getTees()) << what;
    EXPECT_EQ(c.crosses, b.sp.getCrosses()) << what;
    EXPECT_EQ(opens, b.sp.getOpens()) << what;
    EXPECT_EQ(0, b.sp.getGrounds()) << what;
    std::map<int, int> types = b.typeCounts();
    EXPECT_EQ(c.tees, types[tevo::kind::tee]) << what;
    EXPECT_EQ(c.crosses, types[tevo::kind::cross]) << what;
    EXPECT_EQ(opens, types[tevo::kind::open]) << what;
    expectPairs(b, what);

    // Inserted circuits: named by their index, marked, owning their terminals, S in place.
    for (circuit* x = b.subnet.getRoot(); x; x = x->getNext()) {
      if (x->getInserted() < 0) continue;
      EXPECT_EQ("inserted" + std::to_string(x->getInserted()), x->getName()) << what;
      EXPECT_TRUE(x->isOriginal()) << what;
      for (int i = 0; i < x->getSize(); i++) {
        EXPECT_EQ(x, x->getNode(i)->getCircuit()) << what << " " << x->getName();
        EXPECT_EQ(i, x->getNode(i)->getPort()) << what << " " << x->getName();
      }
      const double diagonal = x->getType() == tevo::kind::tee     ? -1.0 / 3
                              : x->getType() == tevo::kind::cross ? -0.5
                                                                  : 1.0;
      EXPECT_EQ(diagonal, x->getS(0, 0).real()) << what << " " << x->getName();
    }

    b.sp.dropConnections();
    EXPECT_EQ(before, snapshot(b.subnet)) << what;
  }
}

// Ports between a node and ground, an ordinary two-terminal circuit on ground, and the ground
// of the simulation interface, prepared and restored twice.
TEST(SpInsert, PortsAndGroundsAreTerminatedAndRestored) {
  bench b;
  b.add("R1", {"a", "gnd"});
  b.add("R2", {"a", "b"});
  circuit* p1 = b.port("P1", 1, 50, "a", "gnd");
  circuit* p2 = b.port("P2", 2, 100, "b", "c");
  b.add("R3", {"c", "gnd"});
  circuit* g = b.interfaceGround();
  const snapshot before(b.subnet);
  ASSERT_EQ(2, b.subnet.getPorts());

  int firstNew = 0;
  for (int run = 0; run < 2; run++) {
    const std::string what = "run " + std::to_string(run + 1);
    tevo_test::log_capture log;
    b.sp.insertConnections();
    // Node a: R1, R2 and P1 (a tee, before the port transformers come); grounds on R1, R3 and
    // the transformer of P1; node c: R3 and the transformer of P2.
    EXPECT_EQ("NOTIFY: SP1: preparing circuit for analysis\n" + countLine(1, 0, 0, 3),
              log.status())
        << what;
    EXPECT_FALSE(b.subnet.containsCircuit(g)) << what;
    EXPECT_EQ(2, b.typeCounts()[tevo::kind::itrafo]) << what;
    expectPairs(b, what);
    EXPECT_EQ(2, b.degrees()["PacGround"]) << what;

    // Each port faces only the single-ended side of its own transformer.
    const struct {
      circuit* p;
      double z, s00;
    } ports[] = {{p1, 50, 1.0 / 3}, {p2, 100, 0.0}};
    for (const auto& pc : ports) {
      EXPECT_STREQ("PacGround", pc.p->getNode(1)->getName()) << what;
      tevo::node* t = b.subnet.findConnectedNode(pc.p->getNode(0));
      ASSERT_NE(nullptr, t) << what;
      circuit* x = t->getCircuit();
      EXPECT_EQ(tevo::kind::itrafo, x->getType()) << what;
      EXPECT_EQ(0, t->getPort()) << what;
      EXPECT_EQ(pc.z, x->getPropertyDouble("Z")) << what;
      EXPECT_NEAR(pc.s00, x->getS(0, 0).real(), 1e-15) << what;
    }
    // The names continue over the runs: nothing inserted now is older than the last run.
    int oldest = -1;
    for (circuit* x = b.subnet.getRoot(); x; x = x->getNext())
      if (x->getInserted() >= 0 && (oldest < 0 || x->getInserted() < oldest))
        oldest = x->getInserted();
    EXPECT_EQ(firstNew, oldest) << what;
    firstNew = oldest + b.sp.getTees() + b.sp.getCrosses() + b.sp.getOpens() +
               b.sp.getGrounds() + 2;

    b.sp.dropConnections();
    EXPECT_EQ(before, snapshot(b.subnet)) << what;
    EXPECT_EQ(g, b.subnet.getRoot()) << what;
    for (const auto& d : b.degrees()) {
      EXPECT_NE("PacGround", d.first) << what;
      EXPECT_NE(0u, d.first.rfind("inode", 0)) << what << ": " << d.first;
    }
  }
}

// A terminal alone on "gnd" gets a ground, not an open.
TEST(SpInsert, LoneTerminalOnGroundGetsAGround) {
  bench b;
  b.add("R1", {"a", "gnd"});
  const snapshot before(b.subnet);
  tevo_test::log_capture log;
  b.sp.insertConnections();
  EXPECT_EQ("NOTIFY: SP1: preparing circuit for analysis\n" + countLine(0, 0, 1, 1), log.status());
  std::map<int, int> types = b.typeCounts();
  EXPECT_EQ(1, types[tevo::kind::ground]);
  EXPECT_EQ(1, types[tevo::kind::open]);
  expectPairs(b, "lone terminals");
  b.sp.dropConnections();
  EXPECT_EQ(before, snapshot(b.subnet));
}

// A power source inside a subcircuit is no port: no transformer, ground like any circuit.
TEST(SpInsert, SourceInsideASubcircuitIsAnOrdinaryCircuit) {
  bench b;
  b.add("R1", {"a", "b"});
  circuit* p = new tevo::pac();
  p->addProperty("Num", 1.0);
  p->addProperty("Z", 50.0);
  p->setSubcircuit("sub1");
  b.insert(p, "P1", {"a", "gnd"});
  b.add("R2", {"gnd", "gnd"});
  const snapshot before(b.subnet);
  EXPECT_EQ(0, p->getPort());

  tevo_test::log_capture log;
  b.sp.insertConnections();
  EXPECT_EQ("NOTIFY: SP1: preparing circuit for analysis\n" + countLine(0, 0, 1, 3), log.status());
  EXPECT_EQ(0, b.typeCounts()[tevo::kind::itrafo]);
  EXPECT_EQ(0, b.degrees()["PacGround"]);
  expectPairs(b, "subcircuit source");
  b.sp.dropConnections();
  EXPECT_EQ(before, snapshot(b.subnet));
}

} // namespace
