// The cards of the HICUM level 2 versions: instances with equal parameters (and, from v2.23 on,
// equal "Temp") hold one card and evaluate exactly as an instance alone; a sweep of c10 gives the
// swept instance a card of its own and leaves its twin as it was (models_support.h,
// expectCardsShared).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

} // namespace
} // namespace models_test
