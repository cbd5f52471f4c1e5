// Merged nodes of the model frame: where a series resistance is absent its two nodes are one net
// (no internal unknown, no tie), in the solver's results as in the model's own currents. HICUM
// level 2 at its defaults (rbx = rbi0 = rcx = re = rsu = 0) joins bp and bi to b, ci to c, ei
// to e and si to s, level 0 bi to b, ci to c and ei to e; with a tie of 1e6 S in their place
// the junction conductance of a Gummel sweep below 0.6 V is lost in the rounding of the tie's
// diagonal.
#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "circuit/node.h"
#include "models/bsim3/bsim3v34.h"
#include "models/ekv/EKV26MOS.h"
#include "models/hicum/hic0_full.h"
#include "models/hicum/hic2_full.h"
#include "models/hicum/hicumL0V1p3.h"
#include "models/hicum/hicumL2V2p31n.h"
#include "models_support.h"

namespace models_test {
namespace {

// The terminal voltages of the Gummel runs: e and s off ground, c at b (V(b, c) = 0).
constexpr double Ve = 0.2, Vs = -0.3;

// A Gummel sweep of V(b, e) over the given values, every terminal but the thermal one driven
// (t, the temperature rise, stays at 0); the base current is VB's less VC's.
template <class M>
std::string gummel(const std::vector<prop>& given, const std::string& values) {
  return "Vdc:VE e gnd U=\"" + number(Ve) + "\"\n" +
         "Vdc:VS s gnd U=\"" + number(Vs) + "\"\n" +
         "Vdc:VB b e U=\"Vbe\"\n"
         "Vdc:VC c b U=\"0\"\n" +
         line(M::definition(), "Q1", {"c", "b", "e", "s", "gnd"}, given) +
         ".DC:DC1\n"
         ".SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"Vbe\" Values=\"" + values + "\"\n";
}

// The nodes of a transistor on each of the nets b, c, e and s where its series resistances are
// absent, the terminal first.
struct netNodes {
  std::vector<int> base, collector, emitter, substrate;
};
template <class M> netNodes level2Nets() {
  return {{M::b, M::bp, M::bi}, {M::c, M::ci}, {M::e, M::ei}, {M::s, M::si}};
}
template <class M> netNodes level0Nets() {
  return {{M::b, M::bi}, {M::c, M::ci}, {M::e, M::ei}, {M::s}};
}

// What the model itself draws from the nets of b and c at V(b, e) = Vbe (V(b, c) = 0), each net
// the sum over the nodes on it: the currents the solver's sources must deliver.
struct drawnCurrents {
  double base, collector;
};
template <class M>
drawnCurrents ownCurrents(const std::vector<prop>& given, double Vbe, const netNodes& nets) {
  auto m = make<M>(given);
  m->initDC();
  values v((std::size_t)m->getSize(), 0.0);
  for (int x : nets.emitter) v[x] = Ve;
  for (const std::vector<int>* net : {&nets.base, &nets.collector})
    for (int x : *net) v[x] = Ve + Vbe;
  for (int x : nets.substrate) v[x] = Vs;
  evaluateAsHB(*m, v);
  drawnCurrents d = {0, 0};
  for (int x : nets.base) d.base += drawn(*m, x);
  for (int x : nets.collector) d.collector += drawn(*m, x);
  return d;
}
template <class M> drawnCurrents ownCurrents(const std::vector<prop>& given, double Vbe) {
  return ownCurrents<M>(given, Vbe, level2Nets<M>());
}

tevo::circuit* instance(const tevo_test::netlist_run& run, const std::string& name) {
  for (tevo::circuit* c = run.net()->getRoot(); c; c = c->getNext())
    if (name == c->getName()) return c;
  return nullptr;
}

std::string nodeName(tevo::circuit* c, int i) { return c->getNode(i)->getName(); }

// Base and collector currents of a run's points.
struct gummelCurrents {
  std::vector<double> base, collector;
};
gummelCurrents currents(const tevo_test::netlist_run& run) {
  std::vector<double> b = run.real("VB.I"), c = run.real("VC.I");
  gummelCurrents r;
  for (std::size_t i = 0; i < b.size() && i < c.size(); i++) {
    r.base.push_back(c[i] - b[i]);
    r.collector.push_back(-c[i]);
  }
  return r;
}

// The solver's currents are the model's own to rounding, the base current rises with V(b, e),
// and the merged nodes are on their terminals' nets.
template <class M> void expectGummel(const netNodes& nets) {
  SCOPED_TRACE(M::definition()->type);
  const double points[] = {0.35, 0.4, 0.45, 0.5};
  tevo_test::netlist_run run;
  ASSERT_TRUE(run.run(gummel<M>({}, "[0.35; 0.4; 0.45; 0.5]"))) << run.error();
  ASSERT_EQ(0, run.status()) << run.error();
  const gummelCurrents got = currents(run);
  ASSERT_EQ(4u, got.base.size());
  for (int i = 0; i < 4; i++) {
    const drawnCurrents own = ownCurrents<M>({}, points[i], nets);
    EXPECT_NEAR(own.base, got.base[i], 1e-9 * std::fabs(own.base)) << "Ib at " << points[i];
    EXPECT_NEAR(own.collector, got.collector[i], 1e-9 * std::fabs(own.collector))
        << "Ic at " << points[i];
    if (i > 0) {
      EXPECT_GT(got.base[i], got.base[i - 1]) << "Ib at " << points[i];
    }
  }
  tevo::circuit* q = instance(run, "Q1");
  ASSERT_NE(nullptr, q);
  for (const std::vector<int>* net : {&nets.base, &nets.collector, &nets.emitter, &nets.substrate})
    for (int x : *net) EXPECT_EQ(nodeName(q, net->front()), nodeName(q, x)) << x;
}

TEST(MergedNodes, HicumGummelAtDefaults) {
  expectGummel<tevo::hicumL2V2p31n>(level2Nets<tevo::hicumL2V2p31n>());
  expectGummel<tevo::hic2_full>(level2Nets<tevo::hic2_full>());
  expectGummel<tevo::hic0_full>(level0Nets<tevo::hic0_full>());
  expectGummel<tevo::hicumL0V1p3>(level0Nets<tevo::hicumL0V1p3>());
}

// Chains of merges: with rbx and rbi0 both absent bp and bi join b; with rbx present alone bi
// joins bp, whose net is its own; with rbi0 present alone bp joins b and bi keeps its own.
TEST(MergedNodes, ChainsOfTheBaseResistances) {
  using M = tevo::hicumL2V2p31n;
  const struct {
    double rbx, rbi0;
    const char *bp, *bi;
  } cases[] = {{0, 0, "b", "b"},
               {10, 0, "_Q1#bp", "_Q1#bp"},
               {0, 20, "b", "_Q1#bi"},
               {10, 20, "_Q1#bp", "_Q1#bi"}};
  for (const auto& k : cases) {
    const std::vector<prop> given = {{"rbx", k.rbx}, {"rbi0", k.rbi0}};
    tevo_test::netlist_run run;
    ASSERT_TRUE(run.run(gummel<M>(given, "[0.4; 0.7]"))) << run.error();
    ASSERT_EQ(0, run.status()) << run.error();
    tevo::circuit* q = instance(run, "Q1");
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(k.bp, nodeName(q, M::bp)) << k.rbx << " " << k.rbi0;
    EXPECT_EQ(k.bi, nodeName(q, M::bi)) << k.rbx << " " << k.rbi0;
    // the internal node of a chain that reaches no terminal is internal, and so is its net
    EXPECT_EQ(k.bi[0] == '_', q->getNode(M::bi)->getInternal() != 0) << k.rbx << " " << k.rbi0;
    // where both are absent, the currents are the model's own at the low point too
    if (k.rbx == 0 && k.rbi0 == 0) {
      const drawnCurrents own = ownCurrents<M>(given, 0.4);
      EXPECT_NEAR(own.base, currents(run).base[0], 1e-9 * std::fabs(own.base));
    }
  }
}

// A sweep of rbx across 0 and back: each initDC names the nodes afresh, so a point with rbx
// present has its own bp (the same currents as a run at that rbx alone) and a point without
// merges it again (the model's own currents).
TEST(MergedNodes, SweepOfTheResistanceAcrossZero) {
  using M = tevo::hicumL2V2p31n;
  const double Vbe = 0.4;
  auto run = [](const std::string& rbx, const std::string& sweep) {
    auto r = std::make_unique<tevo_test::netlist_run>();
    std::string text = "Vdc:VE e gnd U=\"" + number(Ve) + "\"\n" +
                       "Vdc:VS s gnd U=\"" + number(Vs) + "\"\n" +
                       "Vdc:VB b e U=\"0.4\"\n"
                       "Vdc:VC c b U=\"0\"\n" +
                       line(M::definition(), "Q1", {"c", "b", "e", "s", "gnd"}, {});
    // rbx written through the sweep's variable
    const std::string fixed = "rbx=\"0\"";
    text.replace(text.find(fixed), fixed.size(), "rbx=\"" + rbx + "\"");
    text += ".DC:DC1\n" + sweep;
    EXPECT_TRUE(r->run(text)) << r->error();
    EXPECT_EQ(0, r->status()) << r->error();
    return r;
  };
  auto swept = run("R", ".SW:SW1 Sim=\"DC1\" Type=\"list\" Param=\"R\" Values=\"[0; 5; 0; 5]\"\n");
  auto present = run("5", "");
  const gummelCurrents s = currents(*swept), p = currents(*present);
  ASSERT_EQ(4u, s.base.size());
  ASSERT_EQ(1u, p.base.size());
  const drawnCurrents own = ownCurrents<M>({}, Vbe);
  for (int i : {0, 2}) {
    EXPECT_NEAR(own.base, s.base[i], 1e-9 * std::fabs(own.base)) << "point " << i;
    EXPECT_NEAR(own.collector, s.collector[i], 1e-9 * std::fabs(own.collector)) << "point " << i;
  }
  for (int i : {1, 3}) {
    EXPECT_EQ(p.base[0], s.base[i]) << "point " << i;
    EXPECT_EQ(p.collector[0], s.collector[i]) << "point " << i;
  }
}

// Every analysis with merged nodes, two ports of the transistor on each of the nets b, c, e and
// s: an amplifier at the defaults gives what it gives with resistances of 1 mOhm in their
// places, within 1e-4 of each result's largest value (1 mOhm moves them by some 1e-5).
TEST(MergedNodes, EveryAnalysisMatchesMilliohmResistances) {
  using M = tevo::hicumL2V2p31n;
  auto circuit = [](double R) {
    const std::vector<prop> given = {{"cjei0", 2e-14}, {"cjci0", 5e-15}, {"t0", 2e-12},
                                     {"rbx", R},       {"rbi0", R},      {"rcx", R},
                                     {"re", R},        {"rsu", R},       {"kf", 1e-12}};
    return "Vdc:V1 vcc gnd U=\"3\"\nVdc:V2 bb gnd U=\"1.05\"\nVdc:V4 s gnd U=\"-1\"\n"
           "R:RC vcc c R=\"500\"\nR:RB bb b R=\"2k\"\nR:RE e gnd R=\"50\"\n"
           "Vac:V3 in gnd U=\"10m\" f=\"1 MHz\"\nC:C1 in b C=\"1n\"\n"
           "Pac:P1 out gnd Num=\"1\" Z=\"50\" f=\"1 MHz\"\nC:C2 c out C=\"1n\"\n"
           "Pac:P2 in2 gnd Num=\"2\" Z=\"50\" f=\"1 MHz\"\nC:C3 in2 b C=\"1n\"\n" +
           line(M::definition(), "Q1", {"c", "b", "e", "s", "gnd"}, given);
  };
  const struct {
    const char* analysis;
    std::vector<std::string> results;
  } cases[] = {
      {".DC:DC1\n", {"b.V", "c.V", "e.V", "V1.I"}},
      {".DC:DC1\n.AC:AC1 Type=\"log\" Start=\"1 kHz\" Stop=\"1 GHz\" Points=\"4\" Noise=\"yes\"\n",
       {"out.v", "b.v", "out.vn", "e.vn"}},
      {".DC:DC1\n.SP:SP1 Type=\"log\" Start=\"1 MHz\" Stop=\"1 GHz\" Points=\"4\" Noise=\"yes\"\n",
       {"S[1,1]", "S[1,2]", "S[2,1]", "F", "Rn"}},
      {".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2 us\" Points=\"41\"\n", {"c.Vt", "e.Vt"}},
      {".HB:HB1 f=\"1 MHz\" n=\"3\"\n", {"c.Vb", "e.Vb"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.analysis);
    tevo_test::netlist_run merged, resistors;
    ASSERT_TRUE(expectRun(merged, circuit(0) + k.analysis));
    ASSERT_TRUE(expectRun(resistors, circuit(1e-3) + k.analysis));
    tevo::circuit* q = instance(merged, "Q1");
    ASSERT_NE(nullptr, q);
    const std::pair<int, int> merges[] = {
        {M::b, M::bp}, {M::b, M::bi}, {M::c, M::ci}, {M::e, M::ei}, {M::s, M::si}};
    for (const auto& m : merges)
      EXPECT_STREQ(q->getNode(m.first)->getName(), q->getNode(m.second)->getName()) << m.second;
    for (const std::string& name : k.results) {
      const auto a = merged.values(name), b = resistors.values(name);
      ASSERT_FALSE(a.empty()) << name;
      ASSERT_EQ(a.size(), b.size()) << name;
      double size = 0;
      for (const auto& x : b) size = std::max(size, std::abs(x));
      for (std::size_t i = 0; i < a.size(); i++)
        EXPECT_NEAR(0, std::abs(a[i] - b[i]), 1e-4 * size) << name << " at " << i;
    }
  }
}

// MOSFETs whose series resistances are absent (BSIM3 without RSH, EKV without a sheet part and
// contact resistances): each inner node on its terminal's net, and the drain current below the
// threshold the model's own, every terminal off ground. A tie of 1000 S (BSIM3) or 1e9 S (EKV)
// in their place carries rounding of 1e-13 A (1e-7 A) into it.
template <class M> void expectMosfetDrainCurrent(const std::vector<prop>& given) {
  SCOPED_TRACE(M::definition()->type);
  const double Vd = 1.3, Vg = 0.55, Vs = 0.3, Vb = 0.2;
  tevo_test::netlist_run run;
  const std::string text = "Vdc:VD d gnd U=\"" + number(Vd) + "\"\nVdc:VG g gnd U=\"" +
                           number(Vg) + "\"\nVdc:VS s gnd U=\"" + number(Vs) +
                           "\"\nVdc:VB b gnd U=\"" + number(Vb) + "\"\n" +
                           line(M::definition(), "M1", {"d", "g", "s", "b"}, given) + ".DC:DC1\n";
  ASSERT_TRUE(expectRun(run, text));
  const double got = -first(run, "VD.I");
  auto m = make<M>(given);
  m->initDC();
  values v((std::size_t)m->getSize(), 0.0);
  v[0] = v[4] = Vd;
  v[1] = Vg;
  v[2] = v[5] = Vs;
  v[3] = Vb;
  evaluateAsHB(*m, v);
  const double own = drawn(*m, 0) + drawn(*m, 4);
  EXPECT_GT(own, 1e-12);
  EXPECT_NEAR(own, got, 1e-9 * own);
  tevo::circuit* q = instance(run, "M1");
  ASSERT_NE(nullptr, q);
  EXPECT_EQ("d", nodeName(q, 4));
  EXPECT_EQ("s", nodeName(q, 5));
}

TEST(MergedNodes, MosfetDrainCurrentBelowThreshold) {
  expectMosfetDrainCurrent<tevo::bsim3v34nMOS>({});
  expectMosfetDrainCurrent<tevo::EKV26MOS>({{"Hdif", 0}});
}

} // namespace
} // namespace models_test
