// The S-parameter analysis around its results: the net it leaves behind (with the simulation
// interface's ground circuit), its messages, a net without ports, the refusals of bad port setups
// and of a run without frequencies, and the two-port noise quantities of given matrices, also
// where their formulas meet 0/0.
// Units: ohms, hertz; S and correlations normalised to 50 ohms and kB * 290 K.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "capture.h"
#include "circuit/circuit.h"
#include "components/sources/pac.h"
#include "data/dataset.h"
#include "interface/tevo_interface.h"
#include "circuit/net.h"
#include "netlist_run.h"
#include "analyses/spsolver.h"
#include "data/vector.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::netlist_run;

// Every circuit of the chain as "name:node,node,...", sorted: the chain order may change.
std::vector<std::string> circuits(tevo::net* n) {
  std::vector<std::string> out;
  for (tevo::circuit* c = n->getRoot(); c; c = c->getNext()) {
    std::string s = std::string(c->getName()) + ":";
    for (int i = 0; i < c->getSize(); i++)
      s += std::string(i ? "," : "") + c->getNode(i)->getName();
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Port 1 floating between a and b, port 2 on c; node a has three terminals (a tee), c four (a
// cross), b is on ground through a resistor only.
const char* mixed = "Pac:P1 a b Num=\"1\" Z=\"50\" f=\"1e9\"\n"
                    "Pac:P2 c gnd Num=\"2\" Z=\"75\" f=\"1e9\"\n"
                    "R:R1 a c R=\"10\"\nR:R2 a gnd R=\"100\"\nR:R3 b gnd R=\"20\"\n"
                    "C:C1 c gnd C=\"1p\"\nL:L1 c gnd L=\"1n\"\nR:R4 d gnd R=\"5\"\n"
                    ".SP:SP1 Type=\"lin\" Start=\"1e8\" Stop=\"1e9\" Points=\"3\" Noise=\"yes\"\n";

TEST(SpLifecycle, TheNetIsRestoredWithTheInterfaceGroundAfterEveryRun) {
  std::string path = tevo_test::temp_file(mixed, ".net");
  tevo::tevoint sim;
  tevo_test::log_capture log;
  ASSERT_EQ(sim.prepare_netlist(&path[0]), 0) << log.error();
  tevo::net* n = sim.getNet();
  std::vector<std::string> before = circuits(n);
  int ports = n->getPorts(), sources = n->getVoltageSources(), count = n->getCircuits();

  std::vector<double> first;
  for (int run = 0; run < 2; run++) {
    SCOPED_TRACE(run);
    EXPECT_EQ(sim.evaluate(), 0) << log.error();
    EXPECT_EQ(circuits(n), before);
    EXPECT_EQ(n->getPorts(), ports);
    EXPECT_EQ(n->getVoltageSources(), sources);
    EXPECT_EQ(n->getCircuits(), count);
    EXPECT_EQ(n->getDropped(), nullptr);
    EXPECT_EQ(n->getRoot(), (tevo::circuit*)sim.getGround());
    tevo::vector* s21 = sim.getDataset()->findVariable("S[2,1]");
    ASSERT_NE(s21, nullptr);
    ASSERT_EQ(s21->getSize(), 3);
    if (run == 0)
      for (int k = 0; k < 3; k++) first.push_back(std::abs(s21->get(k)));
    else
      for (int k = 0; k < 3; k++) EXPECT_NEAR(std::abs(s21->get(k)), first[k], 1e-12 * first[k]);
  }
  std::remove(path.c_str());
}

TEST(SpLifecycle, MessagesCountTheInsertedCircuits) {
  netlist_run n;
  ASSERT_TRUE(n.run(mixed)) << n.error();
  EXPECT_EQ(n.status(), 0);
  EXPECT_EQ(n.error(), "");
  // One tee (a), one cross (c), an open (d), and grounds for R2, R3, C1, L1, R4 and the port
  // transformer of P2.
  EXPECT_EQ(n.output(), "NOTIFY: SP1: preparing circuit for analysis\n"
                        "NOTIFY: SP1: inserted 1 tees, 1 crosses, 1 opens and 6 grounds\n"
                        "NOTIFY: SP1: creating sorted nodelist for SP analysis\n"
                        "NOTIFY: SP1: solving SP netlist\n");
}

// A two-terminal circuit of fixed S, a series resistance of r ohms.
class seriesR : public tevo::circuit {
public:
  seriesR(const char* name, const char* a, const char* b, double r) : circuit(2), r(r / z0) {
    setName(name);
    setNode(0, a);
    setNode(1, b);
  }
  void calcSP(double) override {
    setS(0, 0, r / (r + 2));
    setS(1, 1, r / (r + 2));
    setS(0, 1, 2 / (r + 2));
    setS(1, 0, 2 / (r + 2));
  }

private:
  double r;
};

// An analysis of net n at 1 GHz into d.
void atOneGigahertz(tevo::spsolver& sp, tevo::net& n, tevo::dataset& d) {
  sp.addProperty("Type", "const");
  sp.addProperty("Values", 1e9);
  sp.setNet(&n);
  sp.setData(&d);
}

// Netlists cannot lack ports (the checker wants a "Pac"), so this net is built in code.
TEST(SpLifecycle, ANetWithoutPortsIsReducedToNothing) {
  tevo::net n;
  n.insertCircuit(new seriesR("R1", "a", "b", 50));
  n.insertCircuit(new seriesR("R2", "b", "gnd", 50));
  n.insertCircuit(new seriesR("R3", "b", "b", 10));  // shorted on itself
  tevo::dataset d;
  tevo::spsolver sp("SP1");
  atOneGigahertz(sp, n, d);
  sp.setProgress(false);
  tevo_test::log_capture log;
  EXPECT_EQ(sp.solve(), 0);
  EXPECT_EQ(log.error(), "");
  EXPECT_EQ(d.getVariables(), nullptr);
  ASSERT_NE(d.findDependency("frequency"), nullptr);
  EXPECT_EQ(d.findDependency("frequency")->getSize(), 1);
  EXPECT_EQ(circuits(&n), (std::vector<std::string>{"R1:a,b", "R2:b,gnd", "R3:b,b"}));
}

TEST(SpLifecycle, WithoutFrequenciesOrDatasetTheAnalysisFails) {
  tevo::net n;
  n.insertCircuit(new seriesR("R1", "a", "gnd", 50));
  tevo::dataset d;
  struct row_t {
    const char* type;  // the "Type" property, or none
    bool data;
    const char* message;
  } rows[] = {
      {nullptr, true, "ERROR: SP1: S-parameter analysis without frequencies\n"},
      {"const", false, "ERROR: SP1: S-parameter analysis without a dataset\n"},
  };
  for (const row_t& r : rows) {
    tevo::spsolver sp("SP1");
    if (r.type) sp.addProperty("Type", r.type);
    sp.setNet(&n);
    if (r.data) sp.setData(&d);
    tevo_test::log_capture log;
    EXPECT_NE(sp.solve(), 0);
    EXPECT_EQ(log.error(), r.message);
  }
  EXPECT_EQ(circuits(&n), std::vector<std::string>{"R1:a,gnd"});
}

struct refusal_row {
  const char* what;
  std::string netlist;
  const char* message;
};

TEST(SpLifecycle, BadPortSetupsAreRefusedWithAMessage) {
  const std::string p1 = "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\n";
  const std::string p2 = "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\n";
  const std::string sp = ".SP:SP1 Type=\"const\" Values=\"[1e9]\"";
  const refusal_row rows[] = {
      {"noise port missing",
       p1 + p2 + "R:R1 a b R=\"50\"\n" + sp + " Noise=\"yes\" NoiseOP=\"3\"\n",
       "ERROR: SP1: noise port 3 is not a port of the circuit\n"},
      {"one noise port twice", p1 + p2 + "R:R1 a b R=\"50\"\n" + sp +
       " Noise=\"yes\" NoiseIP=\"2\" NoiseOP=\"2\"\n",
       "ERROR: SP1: noise input and output port are both port 2\n"},
  };
  for (const refusal_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist)) << n.error();
    EXPECT_NE(n.status(), 0);
    EXPECT_EQ(n.error(), r.message);
    EXPECT_EQ(n.find("S[1,1]"), nullptr);
    EXPECT_TRUE(n.real("frequency").empty());
  }
}

// The netlist checker refuses two "Pac" lines of one "Num"; a net built in code can still have
// them, and the analysis must not write every entry twice per frequency.
TEST(SpLifecycle, TwoPortsOfOneNumberAreRefused) {
  tevo::net n;
  for (const char* name : {"P1", "P2"}) {
    tevo::circuit* p = new tevo::pac();
    p->setName(name);
    p->addProperty("Num", 1.0);
    p->addProperty("Z", 50.0);
    p->setNode(0, name[1] == '1' ? "a" : "b");
    p->setNode(1, "gnd");
    n.insertCircuit(p);
  }
  n.insertCircuit(new seriesR("R1", "a", "b", 50));
  tevo::dataset d;
  tevo::spsolver sp("SP1");
  atOneGigahertz(sp, n, d);
  tevo_test::log_capture log;
  EXPECT_NE(sp.solve(), 0);
  EXPECT_EQ(log.error(), "ERROR: SP1: ports `P2' and `P1' have the same number 1\n");
  EXPECT_EQ(d.getVariables(), nullptr);
  EXPECT_EQ(circuits(&n), (std::vector<std::string>{"P1:a,gnd", "P2:b,gnd", "R1:a,b"}));
}

TEST(SpLifecycle, NoiseBetweenUnconnectedPortsIsSavedButReportedAsFailure) {
  netlist_run n;
  ASSERT_TRUE(n.run("Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1e9\"\nR:R1 a gnd R=\"50\"\n"
                    "Pac:P2 b gnd Num=\"2\" Z=\"50\" f=\"1e9\"\nR:R2 b gnd R=\"75\"\n"
                    ".SP:SP1 Type=\"list\" Values=\"[1e6; 1e9]\" Noise=\"yes\"\n"))
      << n.error();
  EXPECT_NE(n.status(), 0);
  EXPECT_EQ(n.error(), "ERROR: SP1: no transmission from noise port 1 to port 2, noise quantities "
                       "undefined\n");
  ASSERT_EQ(n.real("F").size(), 2u);
  EXPECT_FALSE(std::isfinite(n.real("F")[0]));
  EXPECT_EQ(n.real("S[2,2]").size(), 2u);
}

struct noise_row {
  const char* what;
  cplx s[4], c[4];  // (in,in), (in,out), (out,in), (out,out)
  double F, Fmin;
  cplx Sopt;
};

// Values worked by hand; s[1] and c[2] do not enter.
TEST(SpLifecycle, NoiseQuantitiesOfGivenMatrices) {
  const double r7 = std::sqrt(7.0);
  const noise_row rows[] = {
      // Matched, uncorrelated (d2 = 0 / x): F = 1 + 0.75 / 0.25; the optimum is the match.
      {"matched attenuator", {0, 0, 0.5, 0}, {0.75, 0, 0, 0.75}, 4, 4, 0.0},
      // No noise at all (d2 = 0 / 0): every source is optimal, F = Fmin = 1, Sopt = 0.
      {"noiseless", {0.2, 0, 0.9, 0}, {0, 0, 0, 0}, 1, 1, 0.0},
      // d1 = 0.05, d2 = 0.1 / 0.15 = 2/3 <= 1: Sopt = (1 - sqrt(5)/3) / (2/3).
      {"|d2| below 1", {0.5, 0, 0.5, 0}, {0.1, 0, 0, 0.1}, 1.4, NAN,
       1.5 - std::sqrt(5.0) / 2},
      // c12 = -0.3: d1 = 0.2, d2 = 0.4 / 0.3 = 4/3 > 1, q = -7/9: Sopt = (1 + j sqrt(7)/3) * 3/4.
      {"|d2| above 1", {0.5, 0, 0.5, 0}, {0.1, -0.3, 0, 0.1}, 1.4, NAN, cplx(0.75, r7 / 4)},
  };
  for (const noise_row& r : rows) {
    SCOPED_TRACE(r.what);
    tevo::dataset d;
    tevo::vector* f = new tevo::vector("frequency");
    d.addDependency(f);
    tevo::spsolver sp("SP1");
    sp.setData(&d);
    cplx s[4], c[4];
    std::copy(r.s, r.s + 4, s);
    std::copy(r.c, r.c + 4, c);
    EXPECT_EQ(sp.saveNoiseResults(s, c, 50, f), 0);
    auto value = [&](const char* name) { return d.findVariable(name)->get(0); };
    EXPECT_NEAR(value("F").real(), r.F, 1e-12 * r.F);
    EXPECT_NEAR(std::abs(value("Sopt") - r.Sopt), 0, 1e-12);
    if (!std::isnan(r.Fmin)) {
      EXPECT_NEAR(value("Fmin").real(), r.Fmin, 1e-12 * r.Fmin);
    }
    EXPECT_TRUE(std::isfinite(value("Fmin").real()));
    EXPECT_TRUE(std::isfinite(value("Rn").real()));
  }
}

TEST(SpLifecycle, RnScalesWithTheInputPortImpedance) {
  cplx s[4] = {0.2, 0, 0.7, 0.1}, c[4] = {0.3, cplx(0.05, 0.02), 0, 0.4};
  double rn[2];
  for (int k = 0; k < 2; k++) {
    tevo::dataset d;
    tevo::vector* f = new tevo::vector("frequency");
    d.addDependency(f);
    tevo::spsolver sp("SP1");
    sp.setData(&d);
    sp.saveNoiseResults(s, c, 50.0 * (k + 1), f);
    rn[k] = d.findVariable("Rn")->get(0).real();
  }
  EXPECT_GT(rn[0], 0);
  EXPECT_NEAR(rn[1], 2 * rn[0], 1e-12 * rn[1]);
}

} // namespace
