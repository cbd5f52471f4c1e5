// Behaviour of the HICUM level 2 v2.31n transistor "hicumL2V2p31n": its definition record and
// nodes, the checker's ranges, the parameters refused at set-up, the operating points, self-heating
// with the thermal resistance's coefficients, the delay network in DC and AC, the noise sources
// with and without the correlation network, the values chosen where the equations have none (one
// table), and runs of every analysis.
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p24.h"
#include "models/hicum/hicumL2V2p31n.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hicumL2V2p31n;
using cplx = std::complex<double>;

values bias(double Vbe, double Vbc, double Vt = 0, double dbp = 0) {
  return hicumL2::bias<M>(Vbe, Vbc, Vt, dbp);
}
std::unique_ptr<M> evaluated(const std::vector<prop>& given, const values& v) {
  return models_test::evaluated<M>(given, v);
}
using hicumL2::finiteStamps;

std::string device(const std::vector<std::string>& nodes, const std::vector<prop>& given = {}) {
  return line(M::definition(), "Q1", nodes, given);
}

TEST(HicumL2V2p31n, RecordAndNodes) {
  const define_t* def = M::definition();
  EXPECT_STREQ("hicumL2V2p31n", def->type);
  EXPECT_EQ(5, def->nodes);
  int count = 0;
  for (const property_t* p = def->required; p->key; p++) count++;
  EXPECT_EQ(128, count);
  // v2.24's names in v2.24's order, and the fifteen of its own
  const char* added[] = {"hf0",    "ahjei", "rhjei", "vcbar", "icbar",    "acbar",    "delck",
                         "flcono", "kfre",  "afre",  "dvgbe", "zetahjei", "zetavgbe", "zetarth",
                         "alrth"};
  std::vector<std::string> own;
  int k = 0;
  for (const property_t* p = def->required; p->key; p++) {
    if (k < 113 && std::string(tevo::hicumL2V2p24::definition()->required[k].key) == p->key)
      k++;
    else
      own.push_back(p->key);
  }
  EXPECT_EQ(113, k);
  EXPECT_EQ(std::vector<std::string>(std::begin(added), std::end(added)), own);
  for (const char* key : {"tunode", "flnqs", "cfbe", "flcono", "flsh"})
    EXPECT_EQ(PROP_INT, findProperty(def->required, key)->type) << key;
  EXPECT_EQ(0.167, findProperty(def->required, "alqf")->defaultNumber);
  EXPECT_EQ(0.333, findProperty(def->required, "alit")->defaultNumber);
  EXPECT_EQ(27.0, findProperty(def->optional, "Temp")->defaultNumber);
  EXPECT_EQ(nullptr, def->optional[1].key);

  auto m = make<M>({}, "T1");
  EXPECT_EQ(15, m->getSize());
  m->initDC();
  m->initDC();
  const char* names[] = {"ci", "ei", "bp", "bi", "si", "xf1", "xf2", "xf", "n1", "n2"};
  for (int i = 0; i < 10; i++)
    EXPECT_EQ(std::string("_T1#") + names[i], m->getNode(5 + i)->getName());
  EXPECT_EQ(1, m->acActive);
  EXPECT_EQ(0, m->trActive);
  EXPECT_EQ(0, m->hbActive);
}

TEST(HicumL2V2p31n, Checker) {
  struct row {
    prop given;
    bool accepted;
  } rows[] = {
      {{"c10", 1.5}, false},  {{"qp0", 0}, false},    {{"vpt", 0}, false},
      {{"alqf", 0}, false},   {{"fdqr0", -0.6}, false}, {{"fdqr0", -0.5}, true},
      {{"rci0", 1e30}, true}, {{"tbvl", -1}, true},   {{"alit", 1}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.given.first) + " = " + number(r.given.second));
    tevo_test::netlist_run n;
    std::string text = "Vdc:V1 c gnd U=\"1\"\nVdc:V2 b gnd U=\"0.7\"\n" +
                       device({"c", "b", "gnd", "gnd", "gnd"}, {r.given}) + ".DC:DC1\n";
    EXPECT_EQ(r.accepted, n.run(text)) << n.error();
  }
}

// The ten operating points, published under their names; betadc is it / ibei.
TEST(HicumL2V2p31n, OperatingPoints) {
  auto m = evaluated({{"rbi0", 10}, {"favl", 2}, {"qavl", 1e-14}, {"cjci0", 5e-15},
                      {"ibeps", 1e-19}, {"ibcxs", 1e-17}, {"iscs", 1e-16}, {"t0", 1e-12}},
                     bias(0.8, -1));
  m->calcMatrixY(1e6);
  const struct {
    const char* name;
    double value;
  } points[] = {{"it", m->it},     {"ibei", m->ibei},   {"ibci", m->ibci}, {"ibep", m->ibep},
                {"iavl", m->iavl}, {"ijbcx", m->ijbcx}, {"ijsc", m->ijsc}, {"rbi", m->rbi},
                {"Tf", m->Tf},     {"betadc", m->betadc}};
  for (const auto& p : points) {
    EXPECT_EQ(p.value, m->getOperatingPoint(p.name)) << p.name;
    EXPECT_NE(0.0, p.value) << p.name;
  }
  EXPECT_DOUBLE_EQ(m->it / m->ibei, m->betadc);
  EXPECT_EQ(m->itf - m->itr, m->it);
  EXPECT_EQ(0.0, evaluated({}, bias(-0.2, -1))->betadc);
}

// A common-emitter stage with an open thermal node, the charge of rbi, the barrier charge, the
// weight of qjei, the delay network and the correlation network in every analysis.
TEST(HicumL2V2p31n, EveryAnalysis) {
  for (double flnqs : {0.0, 1.0}) {
    for (double flcono : {0.0, 1.0}) {
      SCOPED_TRACE("flnqs " + number(flnqs) + ", flcono " + number(flcono));
      hicumL2::expectStageInEveryAnalysis(device(
          {"c", "b", "gnd", "gnd", "t"},
          {{"flsh", 1},     {"rth", 200},    {"kf", 1e-10},   {"rbi0", 20},    {"fcrbi", 0.3},
           {"t0", 2e-12},   {"ich", 2e-2},   {"cjei0", 2e-14}, {"cjci0", 5e-15}, {"c10", 3e-30},
           {"qp0", 2e-14},  {"rbx", 5},      {"re", 1},       {"rcx", 5},      {"cth", 1e-11},
           {"flnqs", flnqs}, {"flcono", flcono}, {"ahjei", 1.2}, {"icbar", 1e-2}, {"vcbar", 0.05},
           {"thcs", 3e-11}, {"fthc", 0.6},   {"hf0", 1.2},    {"kfre", 1e-12}, {"alrth", 1e-3}}));
    }
  }
}

} // namespace
} // namespace models_test
