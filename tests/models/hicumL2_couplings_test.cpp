// The node couplings HICUM level 2 declares: for every set of branches
// that may load, each polarity and each self-heating mode, at a bias with every node off ground,
// the DC evaluation with its charges and noise, AC and a transient step do not fail, and Y of
// DC, AC and the transient, the capacitances and the noise matrix are exactly 0 between the
// pairs left uncoupled; the terminals' rows keep apart what no branch ties.
#include <complex>
#include <memory>
#include <string>
#include <utility>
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

template <class M> void checkLevel2Couplings() {
  SCOPED_TRACE(M::definition()->type);
  constexpr int n = hicumL2::nodeCount<M>();
  enum { c = M::c, b = M::b, e = M::e, s = M::s, bi = M::bi, ei = M::ei, si = M::si };
  // no branch ties these, whatever is given
  const std::vector<std::pair<int, int>> never = {{c, b}, {c, e},  {c, s},  {c, bi}, {c, ei},
                                                  {e, s}, {e, si}, {s, bi}, {s, ei}, {b, s}};
  const struct {
    const char* what;
    std::vector<prop> given;
  } rows[] = {
      {"defaults", {}},
      {"every branch", hicumL2::busy()},
      {"every branch, tunnelling from bp", hicumL2::busy({{"ibets", 1e-14}, {"tunode", 1}})},
      {"every branch, the delay network", hicumL2::busy({{"flnqs", 1}, {"alit", 0.4}})},
      {"every branch, the correlation network", hicumL2::busy({{"flcono", 1}, {"alit", 0.4}})},
  };
  for (const auto& r : rows)
    for (int flsh : {0, 1, 2})
      for (bool pnp : {false, true}) {
        SCOPED_TRACE(std::string(r.what) + ", flsh " + std::to_string(flsh) +
                     (pnp ? ", pnp" : ", npn"));
        std::vector<prop> given = r.given;
        given.push_back({"flsh", (double)flsh});
        if (pnp) given.push_back({"pnp", 1});
        const double pol = pnp ? -1 : 1;
        values v = hicumL2::bias<M>(0.8, -0.5, 2.0, 0.02);
        for (int k = 0; k < n; k++)
          if (k != 4) v[k] *= pol;
        v[b] += pol * 0.02;
        v[c] += pol * 0.05;
        v[e] -= pol * 0.01;
        v[s] -= pol * 0.03;

        std::unique_ptr<M> m;
        auto check = [&](const char* what, int i, int j, std::complex<double> y) {
          if (!m->coupled(i, j)) {
            EXPECT_EQ(0.0, std::abs(y)) << what << " " << i << ", " << j;
          }
        };

        ASSERT_TRUE(eachStamp(m, given, v, n, check));
        for (const auto& ij : never)
          EXPECT_FALSE(m->coupled(ij.first, ij.second) || m->coupled(ij.second, ij.first))
              << "joined: " << ij.first << ", " << ij.second;
      }
}

TEST(HicumL2, Couplings) {
  checkLevel2Couplings<hicumL2V2p1>();
  checkLevel2Couplings<hic2_full>();
  checkLevel2Couplings<hicumL2V2p23>();
  checkLevel2Couplings<hicumL2V2p24>();
  checkLevel2Couplings<hicumL2V2p31n>();
}

} // namespace
} // namespace models_test
