// The finite-difference harness on the four HICUM level 0 versions (1.3 with either hole
// charge, 1.2g also below its nominal temperature): every Jacobian they stamp (DC, harmonic
// balance, transient charges) against differences of their own currents and charges at
// random forward-active bias points with every node off ground and the thermal node risen, for
// both polarities and each self-heating mode. Bias points keep V(bi, ci) clear of 0, where the
// avalanche current starts, and the base current clear of the switch of the current-crowding
// factor at an argument of 1e-6.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hic0_full.h"
#include "models/hicum/hicumL0V1p2.h"
#include "models/hicum/hicumL0V1p2g.h"
#include "models/hicum/hicumL0V1p3.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::hic0_full;
using tevo::hicumL0V1p2;
using tevo::hicumL0V1p2g;
using tevo::hicumL0V1p3;

// every branch of the model carrying something
std::vector<prop> busy(int flsh, bool pnp) {
  std::vector<prop> p = {{"rbi0", 40},    {"rbx", 8},       {"re", 2},       {"rcx", 6},
                         {"rth", 300},    {"cth", 1e-11},   {"flsh", flsh},  {"t0", 2e-12},
                         {"tef0", 1e-12}, {"thcs", 3e-12},  {"tr", 1e-10},   {"kavl", 0.8},
                         {"eavl", 0.4},   {"cjcx0", 2e-15}, {"fbc", 0.6},    {"cje0", 1e-14},
                         {"cjci0", 5e-15}, {"cjs0", 3e-15}, {"itss", 1e-18}, {"iscs", 1e-17},
                         {"ibcs", 1e-18}, {"ires", 1e-17},  {"ibes", 1e-18}, {"is", 1e-16},
                         {"cbcpar", 1e-16}, {"cbepar", 2e-16}, {"vef", 30},  {"iqf", 0.02},
                         {"iqr", 0.01},   {"iqfh", 0.03},   {"zetarbi", 0.5}, {"zetare", 0.3},
                         {"zetarcx", 0.2}, {"zetarbx", 0.1}, {"vptcx", 20}, {"dt0h", 1e-13},
                         {"tbvl", 1e-13}, {"alt0", 1e-3},  {"Temp", 40}};
  if (pnp) p.push_back({"pnp", 1});
  return p;
}

template <class M> drawer hicumBias(const M& m) {
  return [&m](std::mt19937& gen) {
    double pol = m.polarity;
    values v(8);
    double Vbe, Vbc;
    do {
      Vbe = uniform(gen, 0.62, 0.95);
      Vbc = Vbe - uniform(gen, 0.3, 2.5);
    } while (std::fabs(Vbc) < 0.03);
    v[M::ei] = uniform(gen, -1, 1);
    v[M::bi] = v[M::ei] + pol * Vbe;
    v[M::ci] = v[M::bi] - pol * Vbc;
    v[M::e] = v[M::ei] - pol * uniform(gen, 0, 0.02);
    v[M::b] = v[M::bi] + pol * uniform(gen, 0, 0.05);
    v[M::c] = v[M::ci] + pol * uniform(gen, 0, 0.1);
    v[M::s] = v[M::ci] - pol * uniform(gen, 0.3, 2);
    v[M::t] = uniform(gen, 0.5, 20);
    return v;
  };
}

template <class M> void checkVersion(const std::vector<prop>& extra) {
  for (int flsh : {0, 1, 2})
    for (bool pnp : {false, true}) {
      std::vector<prop> given = busy(flsh, pnp);
      given.insert(given.end(), extra.begin(), extra.end());
      SCOPED_TRACE(std::string(M::definition()->type) + ", flsh " + std::to_string(flsh) +
                   (pnp ? ", pnp" : ", npn"));
      auto m = make<M>(given);
      m->initDC();
      checkDerivatives(*m, hicumBias(*m), 20);
    }
}

TEST(HicumJacobians, Version112) { checkVersion<hic0_full>({}); }

TEST(HicumJacobians, Version12) {
  checkVersion<hicumL0V1p2>({{"tfh", 2}, {"ahq", 0.3}, {"ver", 5}, {"fiqf", 1}, {"zetarth", 0.7},
                             {"zetaiqf", 0.4}, {"vdedc", 0.8}, {"zedc", 0.4}, {"ajedc", 2}});
}

TEST(HicumJacobians, Version12g) {
  const std::vector<prop> own = {{"iqfe", 0.02}, {"ibhrec", 0.4}, {"ahq", 0.3},  {"ver", 5},
                                 {"fiqf", 1},    {"zetarth", 0.7}, {"zetaiqf", 0.4},
                                 {"zetaver", 0.3}, {"zetavef", 0.2}, {"delte", 0.2},
                                 {"deltc", 0.1}, {"vdedc", 0.8},  {"zedc", 0.4}, {"ajedc", 2}};
  checkVersion<hicumL0V1p2g>(own);
  // below the nominal temperature, where the DC base-emitter voltage is floored
  std::vector<prop> cold = own;
  cold.push_back({"Temp", -30});
  checkVersion<hicumL0V1p2g>(cold);
}

TEST(HicumJacobians, Version13) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE("it_mod " + std::to_string(mode));
    checkVersion<hicumL0V1p3>({{"it_mod", mode}, {"tfh", 2},     {"ahq", 0.3},   {"ver", 5},
                               {"fiqf", 1},      {"zetarth", 0.7}, {"zetaiqf", 0.4},
                               {"aver", 0.6},    {"zetaver", -0.5}, {"dvgbe", 0.03},
                               {"zetavgbe", 1.2}, {"aliqfh", 2e-3}, {"kiqfh", 1e-5},
                               {"vdedc", 0.8},   {"zedc", 0.4},  {"ajedc", 2}});
  }
}

// Bias points far outside the working range, as the first Newton steps of a harmonic balance
// reach them: both junctions reversed so far that the smoothed charge factor of the base
// resistance, in its plain form, cancels to 0 (in one version or another), and a base-emitter
// junction so reversed that the forward current is all but 0 (version 1.2g's high-current
// weight). Each row gives V(bi), V(ei) and V(b), with ci at 0.3 V and c, e and s near their
// junctions' nodes; every version (npn) evaluates to finite stamps in every mode, and where the
// rounding of the huge junction voltages leaves the differences meaningful, they match.
TEST(HicumJacobians, FarFromTheWorkingRange) {
  const struct row {
    const char* what;
    std::vector<prop> given;
    double bi, ei, b;
    bool differences;
  } rows[] = {
      {"both junctions reversed by 6.31e13 V", {{"t0", 5e-12}, {"rbi0", 20}},
       -63095734448019.43, 0.29, -63095734448019.42, false},
      {"both junctions reversed by 6.24e13 V", {{"t0", 5e-12}, {"rbi0", 20}},
       -62373483548241.914, 0.29, -62373483548241.9, false},
      {"both junctions reversed, avalanche and resistors",
       {{"t0", 5e-12}, {"rbi0", 20}, {"kavl", 1}, {"eavl", 0.5}, {"re", 1}, {"rcx", 5},
        {"rbx", 5}},
       -63095734448019.43, 0.29, -63095734448019.4, false},
      {"emitter junction reversed by 17.8 V, collector junction forward",
       {{"itss", 1e-18}, {"rbi0", 20}}, 0.8, 18.569917123258466, 0.81, true},
  };
  auto check = [](const row& r, auto m) {
    using M = typename decltype(m)::element_type;
    SCOPED_TRACE(M::definition()->type);
    auto point = [&r](std::mt19937&) {
      values v(8);
      v[M::ci] = 0.3;
      v[M::c] = 0.32;
      v[M::s] = -0.7;
      v[M::bi] = r.bi;
      v[M::ei] = r.ei;
      v[M::e] = r.ei - 0.01;
      v[M::b] = r.b;
      v[M::t] = 0.5;
      return v;
    };
    std::mt19937 gen;
    m->initHB(0);
    evaluateAsHB(*m, point(gen));
    EXPECT_FALSE(m->evaluationFailed());
    EXPECT_TRUE(hicumL2::finiteStamps(*m));
    m->initDC();
    tevo_test::setVoltages(*m, point(gen));
    m->calcDC();
    EXPECT_FALSE(m->evaluationFailed());
    EXPECT_TRUE(hicumL2::finiteStamps(*m));
    if (r.differences) checkDerivatives(*m, point, 1);
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    check(r, make<hic0_full>(r.given));
    check(r, make<hicumL0V1p2>(r.given));
    check(r, make<hicumL0V1p2g>(r.given));
    check(r, make<hicumL0V1p3>(r.given));
  }
}

} // namespace
} // namespace models_test

