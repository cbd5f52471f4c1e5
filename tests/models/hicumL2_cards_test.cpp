// The cards of the HICUM level 2 versions: instances with equal parameters (and, from v2.23 on,
// equal "Temp") hold one card and evaluate exactly as an instance alone; a sweep of c10 gives the
// swept instance a card of its own and leaves its twin as it was (models_support.h,
// expectCardsShared).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "circuit/node.h"
#include "models/hicum/hic2_full.h"
#include "models/hicum/hicumL2V2p1.h"
#include "models/hicum/hicumL2V2p23.h"
#include "models/hicum/hicumL2V2p24.h"
#include "models/hicum/hicumL2V2p31n.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::hic2_full;
using tevo::hicumL2V2p1;
using tevo::hicumL2V2p23;
using tevo::hicumL2V2p24;
using tevo::hicumL2V2p31n;

// What an evaluation at v writes (without limiting): the currents drawn from every node and the
// charges held there.
template <class M> values drawnAndHeld(M& m, const values& v) {
  evaluateAsHB(m, v);
  values r;
  for (int i = 0; i < hicumL2::nodeCount<M>(); i++) r.push_back(drawn(m, i));
  for (int i = 0; i < hicumL2::nodeCount<M>(); i++) r.push_back(held(m, i));
  return r;
}

// Twins of M with the given parameters at V(bi, ei) = 0.7 V (the transfer current into ci about
// proportional to c10), and a third instance whose parameters differ by other.
template <class M> void expectLevel2Cards(const std::vector<prop>& given, const prop& other) {
  SCOPED_TRACE(std::string(M::definition()->type) + " with " + other.first);
  const values v = hicumL2::bias<M>(0.7, -0.5);
  auto set = [](const std::vector<prop>& g) {
    auto m = make<M>(g);
    m->initDC();
    return m;
  };
  expectCardsShared<M>(
      given, set, [&](const std::vector<prop>& g) { return set(merged(g, {other})); },
      [&v](M& m) { return drawnAndHeld(m, v); }, M::ci, "c10");
}

TEST(HicumL2Cards, EqualParametersShareOneCard) {
  // the series resistances present, so that ci is a node of its own
  const std::vector<prop> given = {{"rbi0", 20},       {"rbx", 5},        {"rcx", 8},
                                   {"re", 1.5},        {"cjei0", 2e-14},  {"cjci0", 5e-15},
                                   {"fdqr0", 0.3}};
  // v2.1 and v2.22 read "Temp" at every evaluation: their cards hold the parameters alone
  expectLevel2Cards<hicumL2V2p1>(given, {"tnom", 30});
  expectLevel2Cards<hic2_full>(given, {"tnom", 30});
  // from v2.23 on "Temp" and the mapping at it are the card's
  expectLevel2Cards<hicumL2V2p23>(given, {"Temp", 50});
  expectLevel2Cards<hicumL2V2p24>(given, {"Temp", 50});
  expectLevel2Cards<hicumL2V2p31n>(given, {"Temp", 50});
  // with self-heating the mapping follows V(t) in each evaluation
  expectLevel2Cards<hicumL2V2p31n>(hicumL2::busy({{"flcono", 1}}), {"Temp", 50});
}

// Instances on the block of their first line, each with values of its own, set up one after the
// other (each reading builds on the one before): each card is, byte for byte, that of an
// instance given the same values alone.
TEST(HicumL2Cards, InstancesOnOneBlockReadAsAlone) {
  using M = hicumL2V2p31n;
  const std::vector<prop> lines[] = {{{"rbi0", 20}},
                                     {{"rbi0", 20}, {"c10", 3e-30}},
                                     {{"rbi0", 25}, {"c10", 4e-30}},
                                     {{"rbi0", 20}, {"cjei0", 2e-14}},
                                     {{"rbi0", 20}}};
  expectOnOneBlockAsAlone<M>(lines);
}

// An instance on the very block of properties of an earlier one, whose set-up logged nothing,
// takes that set-up's card: its merged nodes and evaluations are those of an instance with a
// block of its own. A changed property (other) gives it a set-up of its own again.
template <class M> void expectSetUpTaken(const std::vector<prop>& given, const prop& other) {
  SCOPED_TRACE(std::string(M::definition()->type) + " with " + other.first);
  const values v = hicumL2::bias<M>(0.7, -0.5);
  auto [first, own, taken, logged] =
      setUpAlike([&](const char* name) { return make<M>(given, name); }, "Q1", "Q2", "Q3");
  EXPECT_EQ("", logged);
  EXPECT_EQ(&first->values(), &taken->values());
  EXPECT_EQ(mergedPairs(*own), mergedPairs(*taken));
  EXPECT_TRUE(mergedPairs(*taken)[M::b][M::bp]);
  EXPECT_EQ(drawnAndHeld(*own, v), drawnAndHeld(*taken, v));
  const int n = hicumL2::nodeCount<M>();
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      EXPECT_EQ(own->staticJacobian[i][j], taken->staticJacobian[i][j]) << i << j;

  taken->setProperty(other.first.c_str(), other.second);
  taken->initDC();
  auto apart = make<M>(merged(given, {other}), "Q4");
  apart->initDC();
  EXPECT_NE(&first->values(), &taken->values());
  EXPECT_EQ(drawnAndHeld(*apart, v), drawnAndHeld(*taken, v));
}

TEST(HicumL2SetUp, AnInstanceOnAnEarlierOnesPropertiesTakesItsCard) {
  // no rbx: b and bp one node
  const std::vector<prop> given = {{"rbi0", 20}, {"rbx", 0},        {"rcx", 8},
                                   {"re", 1.5},  {"cjei0", 2e-14}, {"cjci0", 5e-15}};
  expectSetUpTaken<hicumL2V2p1>(given, {"tnom", 30});
  expectSetUpTaken<hic2_full>(given, {"tnom", 30});
  expectSetUpTaken<hicumL2V2p23>(given, {"Temp", 50});
  expectSetUpTaken<hicumL2V2p24>(given, {"Temp", 50});
  expectSetUpTaken<hicumL2V2p31n>(given, {"Temp", 50});
  expectSetUpTaken<hicumL2V2p31n>(merged(given, {{"flcono", 1}, {"flnqs", 1}, {"t0", 1e-12}}),
                                  {"Temp", 50});

  // a refused set-up is refused for every instance: here a thermal resistance that is not
  // positive at 127 Celsius, which only a set-up worked out finds
  tevo_test::log_capture log;
  const std::vector<prop> hot = {{"flsh", 1}, {"rth", 300}, {"alrth", -0.02}, {"Temp", 127}};
  auto refused = make<hicumL2V2p31n>(hot, "Q5"), alike = make<hicumL2V2p31n>(hot, "Q6");
  refused->initDC();
  alike->shareProperties(*refused);
  alike->initDC();
  const std::string text = log.error();
  EXPECT_NE(std::string::npos, text.find("`Q5': alrth = -0.02")) << text;
  EXPECT_NE(std::string::npos, text.find("`Q6': alrth = -0.02")) << text;
}

} // namespace
} // namespace models_test
