// The S-parameter analysis replaying recorded reductions. Every frequency must equal, to the bit,
// the same frequency reduced with the node table (the analysis with replay off): on nets whose
// join order changes from one frequency to the next, with loops closed inside one circuit, zero
// denominators, noise and several ports. The net must be left in the chain order the fresh
// reductions leave, since the next run starts from it; a sweep around the analysis and a net
// changed between two runs are recorded anew; a net that cannot be reduced still fails.
// Units: ohms, henries, farads, metres, hertz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyses/spsolver.h"
#include "capture.h"
#include "spjoin_support.h"
#include "circuit/circuit.h"
#include "circuit/net.h"
#include "components/internal/ground.h"
#include "components/sources/pac.h"
#include "data/dataset.h"
#include "data/vector.h"
#include "interface/tevo_interface.h"

namespace {

using cplx = std::complex<double>;

// What a run leaves: every vector of the dataset in list order, the chain, the reduction count.
struct outcome {
  int status = 0;
  std::string errors;
  std::vector<std::string> names;
  std::vector<std::vector<cplx>> values;
  std::vector<std::string> chain;
  int reductions = -1;
};

void collect(tevo::vector* first, outcome& o) {
  for (tevo::vector* v = first; v; v = v->getNext()) {
    o.names.push_back(v->getName() ? v->getName() : "");
    o.values.emplace_back();
    for (int k = 0; k < v->getSize(); k++) o.values.back().push_back(v->get(k));
  }
}

std::vector<std::string> chainOf(tevo::net* n) {
  std::vector<std::string> out;
  for (tevo::circuit* c = n->getRoot(); c; c = c->getNext()) out.push_back(c->getName());
  return out;
}

bool sameBits(cplx a, cplx b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSame(const outcome& replayed, const outcome& fresh) {
  EXPECT_EQ(replayed.status, fresh.status);
  EXPECT_EQ(replayed.errors, fresh.errors);
  ASSERT_EQ(replayed.names, fresh.names);
  for (size_t v = 0; v < fresh.values.size(); v++) {
    ASSERT_EQ(replayed.values[v].size(), fresh.values[v].size()) << fresh.names[v];
    for (size_t k = 0; k < fresh.values[v].size(); k++)
      ASSERT_TRUE(sameBits(replayed.values[v][k], fresh.values[v][k]))
          << fresh.names[v] << " value " << k << ": " << replayed.values[v][k] << " replayed, "
          << fresh.values[v][k] << " reduced";
  }
  EXPECT_EQ(replayed.chain, fresh.chain);
}

// A netlist through the simulation interface, with replay on or off for its analysis "SP1".
outcome runNetlist(const std::string& text, bool replay) {
  outcome o;
  std::string path = tevo_test::temp_file(text, ".net");
  tevo::tevoint sim;
  tevo_test::log_capture log;
  EXPECT_EQ(sim.prepare_netlist(&path[0]), 0) << log.error();
  std::remove(path.c_str());
  auto* sp = dynamic_cast<tevo::spsolver*>(sim.getNet()->findAnalysis("SP1"));
  if (!sp) {
    ADD_FAILURE() << "no analysis SP1";
    return o;
  }
  sp->setReplay(replay);
  o.status = sim.evaluate();
  o.errors = log.error();
  collect(sim.getDataset()->getDependencies(), o);
  collect(sim.getDataset()->getVariables(), o);
  o.chain = chainOf(sim.getNet());
  o.reductions = sp->getReductions();
  return o;
}

std::string ladder(int sections) {
  std::string t = "Pac:P1 n0 gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n";
  for (int i = 0; i < sections; i++) {
    std::string a = "n" + std::to_string(i), b = "n" + std::to_string(i + 1), k = std::to_string(i);
    t += "R:R" + k + " " + a + " m" + k + " R=\"Rs\"\nL:L" + k + " m" + k + " " + b +
         " L=\"1n\"\nC:C" + k + " " + b + " gnd C=\"0.4p\"\n";
  }
  return t + "Pac:P2 n" + std::to_string(sections) + " gnd Num=\"2\" Z=\"50\" f=\"1e9\"\n";
}

struct replay_row {
  const char* what;
  std::string netlist;
  int points;
  bool orderChanges;  // the node table joins in another order at some frequencies
};

TEST(SpReplay, ReplayedFrequenciesEqualFreshReductionsToTheBit) {
  const replay_row rows[] = {
      // A bridge and a ring of lines: loops closed inside one circuit, and a node table that
      // comes back from its restore with nodes of equal cost in another order.
      {"bridge and ring", "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
       "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\nR:R1 a c R=\"20\"\nR:R2 a d R=\"30\"\n"
       "R:R3 c b R=\"40\"\nR:R4 d b R=\"25\"\nR:R5 c d R=\"100\"\n"
       "TLIN:T1 a p Z=\"50\" L=\"0.1\"\nTLIN:T2 p q Z=\"60\" L=\"0.2\"\n"
       "TLIN:T3 q a Z=\"70\" L=\"0.15\"\nL:L1 p q L=\"2n\"\nC:C9 u v C=\"1p\"\n"
       "L:L9 v w L=\"1n\"\nR:R9 b b R=\"10\"\n"
       ".SP:SP1 Type=\"lin\" Start=\"0\" Stop=\"3e9\" Points=\"41\" Noise=\"yes\"\n",
       41, true},
      // Three ports, lossless loops, parts shorted on themselves and a floating lossless pair:
      // zero denominators at 0 Hz and wherever the terms of a loop cancel exactly.
      {"lossless loops", "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
       "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\nPac:P3 c gnd Num=\"3\" Z=\"50\" f=\"1e9\"\n"
       "L:L1 a b L=\"1n\"\nL:L2 b a L=\"2n\"\nC:C1 b c C=\"1p\"\nL:L3 c c L=\"1n\"\n"
       "C:C2 x y C=\"1p\"\nL:L4 y x L=\"1n\"\nTLIN:T1 a s Z=\"50\" L=\"0.25\"\n"
       "TLIN:T2 s a Z=\"50\" L=\"0.25\"\nC:C3 k k C=\"2p\"\n"
       ".SP:SP1 Type=\"lin\" Start=\"0\" Stop=\"2e9\" Points=\"21\"\n",
       21, false},
      // Two inductors in parallel are a loop of two through connections at 0 Hz: a zero
      // denominator there, and at no other frequency, so each frequency decides it anew.
      {"inductors in parallel", "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
       "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\nL:L1 a b L=\"1n\"\nL:L2 b a L=\"3n\"\n"
       "C:C1 b gnd C=\"1p\"\n"
       ".SP:SP1 Type=\"list\" Values=\"[0; 0; 0; 0; 1e9; 2e9; 3e9; 4e9; 0; 0; 0; 0; 1e9; 2e9; "
       "3e9; 4e9]\" Noise=\"yes\"\n",
       16, false},
      // Four ports, one floating, a coupler and a circulator, noise between ports 1 and 3, and
      // the characteristics of a coaxial line.
      {"four ports", "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
       "Pac:P2 b gnd Num=\"2\" Z=\"75\" f=\"1e9\"\nPac:P3 c d Num=\"3\" Z=\"50\" f=\"1e9\"\n"
       "Pac:P4 e gnd Num=\"4\" Z=\"60\" f=\"1e9\"\n"
       "Coupler:X1 a x y z k=\"0.3\" phi=\"-60\" Z=\"50\"\n"
       "Circulator:U1 x b w Z1=\"30\" Z2=\"90\" Z3=\"60\"\nR:R1 w gnd R=\"120\"\n"
       "TLIN:T1 y c Z=\"75\" L=\"0.3\" Alpha=\"2\"\nR:R2 d gnd R=\"10\"\nL:L1 z e L=\"3n\"\n"
       "C:C1 e gnd C=\"1p\"\nR:R3 e gnd R=\"200\"\nR:R4 z gnd R=\"500\"\n"
       "COAX:K1 z e D=\"0.00295\" d=\"0.0009\" L=\"0.5\" er=\"2.29\" mur=\"1\" tand=\"0.0004\" "
       "rho=\"2.2e-08\"\n"
       ".SP:SP1 Type=\"log\" Start=\"1e7\" Stop=\"5e9\" Points=\"30\" Noise=\"yes\" NoiseIP=\"1\" "
       "NoiseOP=\"3\" saveCVs=\"yes\"\n",
       30, false},
      // Parts in parallel, and a port and a part each alone on a node: the restore leaves the
      // net's own circuits in another order in the two states it alternates between.
      {"parallel parts", "Pac:P1 n0 gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n"
       "Pac:P2 n1 gnd Num=\"2\" Z=\"50\" f=\"1e9\"\nR:R0 n4 n1 R=\"28\"\n"
       "C:C1 n1 n2 C=\"1p\"\nL:L2 n2 n1 L=\"1n\"\nR:R3 gnd n4 R=\"10\"\nL:L4 n5 gnd L=\"1n\"\n"
       ".SP:SP1 Type=\"lin\" Start=\"1e8\" Stop=\"1e9\" Points=\"24\"\n",
       24, false},
      // The same net at every run of a sweep: each run records its own reductions.
      {"ladder under a sweep", ladder(6) +
       ".SP:SP1 Type=\"lin\" Start=\"1e6\" Stop=\"1e10\" Points=\"25\" Noise=\"yes\"\n"
       ".SW:SW1 Sim=\"SP1\" Param=\"Rs\" Type=\"list\" Values=\"[1; 3; 10]\"\n",
       25, false},
  };
  for (const replay_row& r : rows) {
    SCOPED_TRACE(r.what);
    outcome replayed = runNetlist(r.netlist, true), fresh = runNetlist(r.netlist, false);
    EXPECT_EQ(fresh.status, 0) << fresh.errors;
    ASSERT_FALSE(fresh.names.empty());
    expectSame(replayed, fresh);
    EXPECT_EQ(fresh.reductions, r.points);
    EXPECT_GE(replayed.reductions, 1);
    EXPECT_LT(replayed.reductions, r.points / 4);
    if (r.orderChanges) {
      EXPECT_GT(replayed.reductions, 1);
    }
  }
}

// A two-port of fixed reflection r and a transmission t delayed by d seconds.
class delayLine : public tevo::circuit {
public:
  delayLine(const char* name, const char* a, const char* b, double r, double t, double d)
      : circuit(2), r(r), t(t), d(d) {
    setName(name);
    setNode(0, a);
    setNode(1, b);
  }
  void calcSP(double f) override {
    const cplx s21 = std::polar(t, -2 * M_PI * f * d);
    setS(0, 0, r);
    setS(1, 1, r);
    setS(0, 1, s21);
    setS(1, 0, s21);
  }

private:
  double r, t, d;
};

using spjoin_test::port;

// Two runs on a net built in code, with a line, then a port and a loop of lines added between
// them: the second run must not replay anything of the first.
outcome twoRuns(bool replay) {
  tevo::net n;
  n.insertCircuit(port("P1", 1, "a"));
  n.insertCircuit(port("P2", 2, "b"));
  n.insertCircuit(new delayLine("T1", "a", "m", 0.1, 0.9, 1e-10));
  n.insertCircuit(new delayLine("T2", "m", "b", -0.2, 0.8, 3e-10));
  tevo::dataset d;
  tevo::spsolver sp("SP1");
  sp.addProperty("Type", "lin");
  sp.addProperty("Start", 1e8);
  sp.addProperty("Stop", 3e9);
  sp.addProperty("Points", 20.0);
  sp.setNet(&n);
  sp.setData(&d);
  sp.setProgress(false);
  sp.setReplay(replay);
  outcome o;
  tevo_test::log_capture log;
  o.status = sp.solve();
  const int first = sp.getReductions();
  n.insertCircuit(port("P3", 3, "c"));
  n.insertCircuit(new delayLine("T3", "m", "c", 0.3, 0.7, 2e-10));
  n.insertCircuit(new delayLine("T4", "c", "a", 0.05, 0.95, 5e-10));
  n.insertCircuit(new delayLine("T5", "c", "c", 0.0, 1.0, 1e-10));
  o.status |= sp.solve();
  o.errors = log.error();
  collect(d.getDependencies(), o);
  collect(d.getVariables(), o);
  o.chain = chainOf(&n);
  o.reductions = std::max(first, sp.getReductions());
  return o;
}

TEST(SpReplay, ANetChangedBetweenRunsIsRecordedAnew) {
  outcome replayed = twoRuns(true), fresh = twoRuns(false);
  EXPECT_EQ(fresh.status, 0) << fresh.errors;
  expectSame(replayed, fresh);
  EXPECT_LT(replayed.reductions, 20 / 4);
  // Both runs saved all their frequencies: 9 entries of the second run are new.
  for (size_t v = 0; v < fresh.names.size(); v++) {
    if (fresh.names[v] == "frequency") continue;
    bool old = fresh.names[v].find('3') == std::string::npos;
    EXPECT_EQ(replayed.values[v].size(), old ? 40u : 20u) << fresh.names[v];
  }
}

// A second ground circuit keeps its terminal on "gnd" alone: the node table runs out of pairs.
TEST(SpReplay, ANetThatCannotBeReducedStillFails) {
  tevo::net n;
  n.insertCircuit(new delayLine("T1", "a", "gnd", 0.1, 0.9, 1e-10));
  for (const char* name : {"G1", "G2"}) {
    tevo::circuit* g = new tevo::ground();
    g->setName(name);
    g->setNode(0, "gnd");
    n.insertCircuit(g);
  }
  tevo::dataset d;
  tevo::spsolver sp("SP1");
  sp.addProperty("Type", "const");
  sp.addProperty("Values", 1e9);
  sp.setNet(&n);
  sp.setData(&d);
  sp.setProgress(false);
  tevo_test::log_capture log;
  EXPECT_NE(sp.solve(), 0);
  EXPECT_EQ(log.error(), "ERROR: nodelist: the first node has not exactly two terminals\n"
                         "ERROR: SP1: the network could not be reduced at f = 1e+09 Hz\n");
  EXPECT_EQ(d.getVariables(), nullptr);
  EXPECT_EQ(chainOf(&n).size(), 3u);
}

} // namespace
