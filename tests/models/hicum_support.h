// The HICUM transistors at a chosen bias, for their tests: every node off ground, the checks on
// the level-2 versions' stamps, and the drivers and tables of cases that the level-2 versions'
// tests share (records, checker, refusals, chosen and kept values, finite differences).
#ifndef TEVO_TEST_HICUM_SUPPORT_H
#define TEVO_TEST_HICUM_SUPPORT_H

#include <cmath>
#include <complex>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "analyses/transient.h"
#include "circuit/node.h"
#include "data/matrix.h"
#include "models_support.h"

namespace models_test {

// A fresh instance of M with the given parameters after one trapezoidal step to the node
// voltages v from states at 0, the integrator's coefficients c0 and c1.
template <class M>
std::unique_ptr<M> trapezoidalStep(const std::vector<prop>& given, const values& v, double c0,
                                   double c1) {
  auto m = make<M>(given);
  m->initTR();
  m->initStates();
  tevo::transient::setIntegrationMethod(m.get(), tevo::transient::INTEGRATOR_TRAPEZOIDAL);
  double coefficients[] = {c0, c1, 0.0, 0.0};
  m->setCoefficients(coefficients);
  for (int k = 0; k < m->getStates(); k++) m->fillState(k, 0.0);
  tevo_test::setVoltages(*m, v);
  m->calcTR(0);
  return m;
}

// Every entry an instance of M with the given parameters writes at the node voltages v (n
// nodes), handed to check(what, i, j, value) with the instance in m: Y of DC with the charges of
// the small-signal stages, then Y of AC at 1 GHz and the noise matrix at 1 kHz at that point;
// then, from a fresh instance, Y of a transient step from rest and each capacitance of a
// declared charge by a probe (m keeps that instance). False, after a failure, where an
// evaluation fails.
template <class M, class Check>
bool eachStamp(std::unique_ptr<M>& m, const std::vector<prop>& given, const values& v, int n,
               Check check) {
  constexpr int gnd = tevo::modelframe::gnd;
  m = make<M>(given);
  m->initDC();
  tevo_test::setVoltages(*m, v);
  m->calcDC();
  if (m->evaluationFailed()) {
    ADD_FAILURE() << "the DC evaluation failed";
    return false;
  }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) check("DC", i, j, m->getY(i, j));
  m->calcAC(1e9);
  const tevo::matrix cy = m->calcMatrixCy(1e3);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      check("AC", i, j, m->getY(i, j));
      check("noise", i, j, cy(i, j));
    }

  m = trapezoidalStep<M>(given, v, 2.0e9, -1.0);
  if (m->evaluationFailed()) {
    ADD_FAILURE() << "the transient evaluation failed";
    return false;
  }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) check("transient", i, j, m->getY(i, j));
  const tevo::modelframe::shape& layout = m->modelShape();
  for (int k = 0; k < layout.ncharges; k++) {
    const int qa = layout.charges[k].a, qb = layout.charges[k].b;
    for (int p = 0; p < layout.nprobes; p++) {
      const int x = layout.probes[p].x, y = layout.probes[p].y;
      const double cap = m->capacitance(qa, qb == gnd ? qa : qb, x, y == gnd ? x : y);
      for (int a : {qa, qb})
        for (int z : {x, y})
          if (a != gnd && z != gnd) check("capacitance", a, z, cap);
    }
  }
  return true;
}

} // namespace models_test

namespace models_test::hicumL0 {

// Node voltages of a level-0 transistor for V(bi, ei) = Vbe and V(ci, ei) = Vce in the model's
// own sign pol, every node off ground (t at the rise Vt), the series resistors' nodes at the inner
// ones.
template <class M> values bias(double pol, double Vbe, double Vce, double Vt = 0) {
  values v(8);
  v[M::ei] = v[M::e] = 0.3;
  v[M::bi] = v[M::b] = 0.3 + pol * Vbe;
  v[M::ci] = v[M::c] = 0.3 + pol * Vce;
  v[M::s] = 0.3 - pol * 1.0;
  v[M::t] = Vt;
  return v;
}

} // namespace models_test::hicumL0

namespace models_test::hicumL2 {

// The node count of a level-2 transistor class.
template <class M> constexpr int nodeCount() { return M::terminals + (int)M::internals.size(); }

// Node voltages for V(bi, ei) = Vbe and V(bi, ci) = Vbc, V(bp, ei) = Vbe + dbp, every node off
// ground, the series resistors' outer nodes at their inner ones, the substrate reverse, the
// thermal node (terminal 4) at Vt; nodes beyond si (delay and noise networks) at 0.
template <class M> values bias(double Vbe, double Vbc, double Vt = 0, double dbp = 0) {
  values v(nodeCount<M>());
  v[M::ei] = v[M::e] = 0.3;
  v[M::bi] = 0.3 + Vbe;
  v[M::bp] = v[M::b] = v[M::bi] + dbp;
  v[M::ci] = v[M::c] = v[M::bi] - Vbc;
  v[M::si] = v[M::s] = v[M::ci] - 1.0;
  v[4] = Vt;
  return v;
}

template <class M> bool finiteStamps(const M& m) {
  for (int i = 0; i < nodeCount<M>(); i++) {
    if (!std::isfinite(m.nodeCurrent[i])) return false;
    for (int j = 0; j < nodeCount<M>(); j++)
      if (!std::isfinite(m.staticJacobian[i][j]) || !std::isfinite(m.dynamicJacobian[i][j]))
        return false;
  }
  return true;
}

// Every stamp of two evaluations the same, bit for bit.
template <class M> void expectSameStamps(const M& a, const M& b) {
  for (int i = 0; i < nodeCount<M>(); i++) {
    EXPECT_EQ(a.nodeCurrent[i], b.nodeCurrent[i]) << i;
    for (int j = 0; j < nodeCount<M>(); j++) {
      EXPECT_EQ(a.staticJacobian[i][j], b.staticJacobian[i][j]) << i << " " << j;
      EXPECT_EQ(a.dynamicJacobian[i][j], b.dynamicJacobian[i][j]) << i << " " << j;
    }
  }
}

// Random forward-active bias points: V(bi, ei) in [lo, hi], V(bi, ci) reverse or slightly
// forward, away from 0 and the floor, every node off ground, the thermal node up to tmax; the
// nodes beyond si (delay and noise networks) anywhere within 1 V.
template <class M> drawer transistorBias(double lo, double hi, double tmax) {
  return [=](std::mt19937& gen) {
    values v(nodeCount<M>());
    double Vbe = uniform(gen, lo, hi), Vbc;
    do {
      Vbc = Vbe - uniform(gen, 0.3, 2.5);
    } while (std::fabs(Vbc) < 0.03 || (Vbc > -0.46 && Vbc < -0.32));
    v[M::ei] = uniform(gen, -1, 1);
    v[M::bi] = v[M::ei] + Vbe;
    v[M::ci] = v[M::bi] - Vbc;
    v[M::bp] = v[M::bi] + uniform(gen, 0, 0.02);
    v[M::b] = v[M::bp] + uniform(gen, 0, 0.05);
    v[M::e] = v[M::ei] - uniform(gen, 0, 0.02);
    v[M::c] = v[M::ci] + uniform(gen, 0, 0.1);
    v[M::si] = v[M::ci] - uniform(gen, 0.6, 2);
    v[M::s] = v[M::si] - uniform(gen, 0, 0.05);
    v[4] = uniform(gen, 0.5, tmax);
    for (int k = M::si + 1; k < nodeCount<M>(); k++) v[k] = uniform(gen, -1, 1);
    return v;
  };
}

// The bias points of draw where the hole-charge iteration runs as wanted.
template <class M> drawer regime(M& m, drawer draw, bool iterating) {
  return [&m, draw, iterating](std::mt19937& gen) {
    values v;
    for (int tries = 0; tries < 1000; tries++) {
      v = draw(gen);
      tevo_test::setVoltages(m, v);
      m.calcDC();
      if (m.iterated == iterating) return v;
    }
    ADD_FAILURE() << "no bias point " << (iterating ? "with" : "without") << " the iteration";
    return v;
  };
}

// The ten operating points of v2.23, v2.24 and v2.31n, published under their names; betadc is
// it / ibei.
template <class M> void expectOperatingPoints() {
  auto m = models_test::evaluated<M>({{"rbi0", 10}, {"favl", 2}, {"qavl", 1e-14},
                                      {"cjci0", 5e-15}, {"ibeps", 1e-19}, {"ibcxs", 1e-17},
                                      {"iscs", 1e-16}, {"t0", 1e-12}},
                                     bias<M>(0.8, -1));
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
  EXPECT_EQ(0.0, models_test::evaluated<M>({}, bias<M>(-0.2, -1))->betadc);
}

// A behaviour kept as the equations give it, checked by its own evaluations.
struct keptRow {
  const char* what;
  std::function<void()> check;
};

// Those that v2.22, v2.23 and v2.24 keep alike.
template <class M> std::vector<keptRow> sharedKept() {
  return {
      {"tunode 1 without cjep0: no tunnelling, no fall-back to the internal junction",
       [] {
         const values rev = bias<M>(-0.4, -1, 0, -0.2);
         auto ibet = [&rev](const std::vector<prop>& given) {
           return models_test::evaluated<M>(given, rev)->ibet;
         };
         EXPECT_EQ(0.0, ibet({{"ibets", 1e-12}, {"cjep0", 0}, {"cjei0", 1e-14}}));
         EXPECT_GT(ibet({{"ibets", 1e-12}, {"cjep0", 1e-14}}), 0.0);
         EXPECT_GT(ibet({{"ibets", 1e-12}, {"tunode", 0}, {"cjei0", 1e-14}}), 0.0);
       }},
      {"a resistance is present from its parameter 1e-3 on",
       [] {
         values v = bias<M>(0.8, -1);
         v[M::b] += 1e-4;
         auto at = models_test::evaluated<M>({{"rbx", 1e-3}}, v);
         auto below = models_test::evaluated<M>({{"rbx", 0.999e-3}}, v);
         EXPECT_NEAR(-1e3, at->staticJacobian[M::b][M::bp], 1e-9);
         // below it the resistance is absent: b and bp are one node, nothing between them
         EXPECT_EQ(0.0, below->staticJacobian[M::b][M::bp]);
         EXPECT_STREQ(below->getNode(M::b)->getName(), below->getNode(M::bp)->getName());
         EXPECT_STRNE(at->getNode(M::b)->getName(), at->getNode(M::bp)->getName());
         EXPECT_GT(at->whiteNoise[M::b][M::bp], 0.0);
         EXPECT_EQ(0.0, below->whiteNoise[M::b][M::bp]);
       }},
      {"cfbe -1 puts flicker noise on bi-ei, -2 on bp-ei",
       [] {
         auto one = models_test::evaluated<M>({{"kf", 1e-9}}, bias<M>(0.8, -1));
         auto two = models_test::evaluated<M>({{"kf", 1e-9}, {"cfbe", -2}}, bias<M>(0.8, -1));
         EXPECT_GT(one->flickerNoise[M::bi][M::ei], 0.0);
         EXPECT_EQ(0.0, one->flickerNoise[M::bp][M::ei]);
         EXPECT_EQ(1.0, one->flickerExponent[M::bi][M::ei]);
         EXPECT_EQ(one->flickerNoise[M::bi][M::ei], two->flickerNoise[M::bp][M::ei]);
         EXPECT_EQ(0.0, two->flickerNoise[M::bi][M::ei]);
         EXPECT_EQ(0.0, two->flickerExponent[M::bi][M::ei]);
       }},
      {"the power tests the scaled resistance, the branch its parameter",
       [] {
         values v = bias<M>(0.8, -1, 1);
         v[M::e] -= 1e-4;
         // re_t = 1.2e-3 (374.15 / 300.15)^-5, about 4e-4 Ohm
         auto m = models_test::evaluated<M>(
             {{"re", 1.2e-3}, {"zetare", -5}, {"Temp", 100}, {"flsh", 2}, {"rth", 100}}, v);
         EXPECT_GT(m->staticJacobian[M::ei][M::ei], 1e3);
         EXPECT_EQ(0.0, m->staticJacobian[4][M::e]);  // the thermal node's row
       }},
  };
}

// Those that v2.23 and v2.24 keep alike.
template <class M> std::vector<keptRow> delayKept() {
  return {
      {"flcomp 2.1 is flcomp 0",
       [] {
         const std::vector<prop> p = {{"latb", 3.5}, {"latl", 1.2}, {"thcs", 3e-11},
                                      {"fthc", 0.6}, {"t0", 1e-12}, {"hfc", 0.5}, {"ich", 1e-2}};
         std::vector<prop> a = p, b = p, c = p;
         a.push_back({"flcomp", 0});
         b.push_back({"flcomp", 2.1});
         c.push_back({"flcomp", 2.1000000001});
         auto ma = models_test::evaluated<M>(a, bias<M>(1.0, -1));
         expectSameStamps(*ma, *models_test::evaluated<M>(b, bias<M>(1.0, -1)));
         EXPECT_NE(ma->it, models_test::evaluated<M>(c, bias<M>(1.0, -1))->it);
       }},
  };
}

// Where the charge of rbi is loaded, v2.22 and v2.23 form the core on second-order duals for its
// capacitance (crbi the member that keeps it): the currents and their slopes stay those of the
// first-order path.
template <class M> keptRow secondOrderKept(double M::*crbi) {
  return {"the second-order path changes no current", [crbi] {
            const std::vector<prop> p = {{"rbi0", 20}, {"ich", 1e-2}, {"t0", 1e-12}};
            std::vector<prop> q = p;
            q.push_back({"fcrbi", 0.5});
            auto first = models_test::evaluated<M>(p, bias<M>(1.0, -1));
            auto second = models_test::evaluated<M>(q, bias<M>(1.0, -1));
            EXPECT_TRUE(second->iterated);
            EXPECT_GT((*second).*crbi, 0.0);
            for (int i = 0; i < nodeCount<M>(); i++) {
              EXPECT_EQ(first->nodeCurrent[i], second->nodeCurrent[i]) << i;
              for (int j = 0; j < nodeCount<M>(); j++)
                EXPECT_EQ(first->staticJacobian[i][j], second->staticJacobian[i][j]) << i << j;
            }
          }};
}

// Each row checked.
inline void checkKept(const std::vector<keptRow>& rows) {
  for (const keptRow& r : rows) {
    SCOPED_TRACE(r.what);
    r.check();
  }
}

// A value chosen where the equations have none: the parameters, the bias and the check of the
// evaluation there.
template <class M> struct mendRow {
  const char* what;
  std::vector<prop> given;
  values v;
  std::function<void(const M&)> check;
};

// The values that v2.23, v2.24 and v2.31n choose alike.
template <class M> std::vector<mendRow<M>> sharedMends() {
  return {
      {"qavl = 0 with favl > 0", {{"favl", 2}, {"cjci0", 5e-15}}, bias<M>(0.85, -2),
       [](const M& m) {
         auto near = models_test::evaluated<M>({{"favl", 2}, {"cjci0", 5e-15}, {"qavl", 1e-40}},
                                               bias<M>(0.85, -2));
         EXPECT_GT(m.iavl, 0.0);
         EXPECT_NEAR(near->iavl, m.iavl, 1e-12 * near->iavl);
       }},
      // the reverse junction charge outweighs qdf = t0 itf: the factor is 1 to 1e-20, not fqi
      {"conductivity factor at V(bi, ei) = -0.5 V",
       {{"fqi", 0.5}, {"rbi0", 10}, {"t0", 1e-12}, {"cjei0", 1e-14}}, bias<M>(-0.5, -1),
       [](const M& m) {
         auto one = models_test::evaluated<M>(
             {{"fqi", 1}, {"rbi0", 10}, {"t0", 1e-12}, {"cjei0", 1e-14}}, bias<M>(-0.5, -1));
         EXPECT_GT(m.qdf, 0.0);
         EXPECT_LT(m.qjei, -1e20 * m.qdf);
         EXPECT_NEAR(1.0, m.rbi / one->rbi, 1e-14);
         EXPECT_NEAR(12.81, m.rbi, 0.005);
       }},
      // q_z = 1 + (qjei + qjci + qf) / qp0 near -2.5e8: q_z + sqrt(q_z^2 + 0.01) cancels to 0
      {"rbi with the internal base-emitter charge far below -qp0",
       {{"rbi0", 20}, {"qp0", 1e-22}, {"cjei0", 1e-14}}, bias<M>(-5, -5),
       [](const M& m) {
         const double q = 1 + (m.qjei + m.qjci + m.qdf) / 1e-22;
         ASSERT_LT(q, -1e8);
         EXPECT_NEAR(20 * 400 * -q, m.rbi, 1e-12 * m.rbi);
       }},
      {"negative tf0 under the first root", {{"t0", 1e-13}, {"tbvl", 5e-12}, {"cjci0", 1e-14}},
       bias<M>(1.0, -5), [](const M& m) { EXPECT_GT(m.it, 0.0); }},
      {"negative tf0 from dt0h, iterating",
       {{"t0", 1e-13}, {"dt0h", -1e-11}, {"cjci0", 1e-14}, {"ich", 1e-3}}, bias<M>(0.95, -5),
       [](const M& m) {
         EXPECT_TRUE(m.iterated);
         EXPECT_GT(m.it, 0.0);
       }},
  };
}

// Grading exponents of exactly 1 (with the parameters given) against 1 - 1e-9: the junction
// charges their limit; more checks the pair further.
template <class M>
mendRow<M> gradingOne(const std::vector<prop>& given,
                      std::function<void(const M&, const M&)> more = {}) {
  std::vector<prop> one = {{"zei", 1}, {"zci", 1}, {"zcx", 1}, {"zs", 1}, {"zep", 1},
                           {"cjs0", 1e-15}};
  one.insert(one.end(), given.begin(), given.end());
  return {"grading exponent 1", one, bias<M>(0.8, -1.5), [given, more](const M& m) {
            const double z = 1 - 1e-9;
            std::vector<prop> near = {{"zei", z}, {"zci", z}, {"zcx", z}, {"zs", z}, {"zep", z},
                                      {"cjs0", 1e-15}};
            near.insert(near.end(), given.begin(), given.end());
            auto n = models_test::evaluated<M>(near, bias<M>(0.8, -1.5));
            EXPECT_NEAR(n->qjei, m.qjei, 1e-7 * std::fabs(n->qjei));
            EXPECT_NEAR(n->qjci, m.qjci, 1e-7 * std::fabs(n->qjci));
            if (more) more(m, *n);
          }};
}

// The values that v2.23 and v2.24 choose alike.
template <class M> std::vector<mendRow<M>> delayMends() {
  return {
      {"noise of reversed currents", {{"kf", 1e-9}, {"af", 1.5}, {"ibeps", 1e-18}},
       bias<M>(-0.5, -0.3, 0, -0.1),
       [](const M& m) {
         EXPECT_LT(m.ibei + m.ibep, 0.0);
         EXPECT_LT(m.it, 0.0);
         EXPECT_LT(m.ibep, 0.0);
         EXPECT_GT(m.flickerNoise[M::bi][M::ei], 0.0);
         EXPECT_EQ(3.204352924e-19 * -m.ibep, m.whiteNoise[M::bp][M::ei]);
         EXPECT_EQ(3.204352924e-19 * -m.ibei, m.whiteNoise[M::n1][M::n1]);
         EXPECT_EQ(3.204352924e-19 * -m.it, m.whiteNoise[M::n2][M::n2]);
       }},
      {"rth not a number: no self-heating", {{"flsh", 1}, {"rth", NAN}}, bias<M>(0.8, -1, 5),
       [](const M& m) {
         EXPECT_FALSE(m.selfHeating());
         EXPECT_EQ(1e3, m.staticJacobian[M::t][M::t]);
         EXPECT_EQ(0.0, m.staticJacobian[M::ci][M::t]);
         EXPECT_EQ(300.15, m.fixedTemperature().Tdev);
       }},
  };
}

// Each row evaluated without a failure, its stamps finite, then its own check.
template <class M> void checkMends(const std::vector<mendRow<M>>& rows) {
  for (const mendRow<M>& r : rows) {
    SCOPED_TRACE(r.what);
    auto m = models_test::evaluated<M>(r.given, r.v);
    ASSERT_FALSE(m->evaluationFailed());
    EXPECT_TRUE(finiteStamps(*m));
    r.check(*m);
  }
}

// The record of a level-2 version: its type, five nodes, count required parameters (integers
// those of integer value) and "Temp" alone among the optional ones, by default 27 Celsius.
inline void expectRecord(const define_t* def, const char* type, int count,
                         std::initializer_list<const char*> integers) {
  EXPECT_STREQ(type, def->type);
  EXPECT_EQ(5, def->nodes);
  int n = 0;
  for (const property_t* p = def->required; p->key; p++) n++;
  EXPECT_EQ(count, n);
  for (const char* key : integers)
    EXPECT_EQ(PROP_INT, findProperty(def->required, key)->type) << key;
  EXPECT_EQ(27.0, findProperty(def->optional, "Temp")->defaultNumber);
  EXPECT_EQ(nullptr, def->optional[1].key);
}

// A device of class M named name: its size and its internal nodes in order after the five
// terminals; set up twice, it is set for AC, not for transient or harmonic balance.
template <class M>
void expectInternalNodes(const char* name, const std::vector<std::string>& internals) {
  // every series resistance present: at 0 its nodes are merged, on their terminals' nets
  auto m = make<M>({{"rbx", 10}, {"rbi0", 20}, {"rcx", 5}, {"re", 2}, {"rsu", 100}}, name);
  EXPECT_EQ(M::terminals + (int)internals.size(), m->getSize());
  m->initDC();
  m->initDC();
  for (std::size_t i = 0; i < internals.size(); i++)
    EXPECT_EQ(std::string("_") + name + "#" + internals[i], m->getNode(5 + i)->getName());
  EXPECT_EQ(1, m->acActive);
  EXPECT_EQ(0, m->trActive);
  EXPECT_EQ(0, m->hbActive);
}

// The line of a transistor of class M named Q1 on nodes c, b, gnd, gnd, gnd.
template <class M> std::string transistorLine(const std::vector<prop>& given) {
  return line(M::definition(), "Q1", {"c", "b", "gnd", "gnd", "gnd"}, given);
}

// A transistor line with parameter variable given as the netlist variable nn instead.
inline std::string throughVariable(std::string text, const std::string& variable) {
  const std::string key = " " + variable + "=\"";
  const std::size_t at = text.find(key) + key.size();
  return text.replace(at, text.find('"', at) - at, "nn");
}

// The transistor line of a test's device on nodes c, b, gnd, gnd, gnd with the given parameters.
using deviceLine = std::function<std::string(const std::vector<prop>&)>;

// A parameter the checker accepts or refuses.
struct checkedRow {
  prop given;
  bool accepted;
};

// Each row's parameter in a DC run that the checker lets through or stops.
inline void expectChecked(const deviceLine& device, const std::vector<checkedRow>& rows) {
  for (const checkedRow& r : rows) {
    SCOPED_TRACE(r.given.first + " = " + number(r.given.second));
    tevo_test::netlist_run n;
    std::string text =
        "Vdc:V1 c gnd U=\"1\"\nVdc:V2 b gnd U=\"0.7\"\n" + device({r.given}) + ".DC:DC1\n";
    EXPECT_EQ(r.accepted, n.run(text)) << n.error();
  }
}

// A parameter set refused at set-up and the message; variable, where not "", the parameter
// given through the netlist variable nn (of value nn).
struct refusedRow {
  std::vector<prop> given;
  const char* variable;
  double nn;
  const char* message;
};

// The refusals of every level-2 version with their default vdci: tnom at 0 K, vptci at vdci.
inline std::vector<refusedRow> refusedAlike(std::initializer_list<refusedRow> more) {
  std::vector<refusedRow> rows = {
      {{{"tnom", -273.15}}, "", 0,
       "tnom = -273.15 Celsius (0 K) leaves the temperature mapping without a value"},
      {{{"vptci", 0.7}}, "", 0,
       "vptci = 0.7 is not above vdci = 0.7: the punch-through depletion charge has no value"}};
  rows.insert(rows.end(), more);
  return rows;
}

// Each row in a DC run that fails with "ERROR: <type> `Q1': " and the row's message, or with
// the message alone where it is a line of its own ("ERROR: ...": a value that the range check of
// the run refuses before the model sees it).
inline void expectRefused(const char* type, const deviceLine& device,
                          const std::vector<refusedRow>& rows) {
  for (const refusedRow& r : rows) {
    SCOPED_TRACE(r.message);
    std::string text = device(r.given);
    std::string nn;
    if (*r.variable) {
      text = throughVariable(text, r.variable);
      nn = "Eqn:E1 nn=\"" + number(r.nn) + "\" Export=\"no\"\n";
    }
    tevo_test::netlist_run n;
    const std::string own = r.message;
    const std::vector<std::string> messages =
        own.rfind("ERROR: ", 0) == 0
            ? std::vector<std::string>{own}
            : std::vector<std::string>{std::string("ERROR: ") + type + " `Q1': " + own,
                                       "ERROR: DC1: DC analysis failed"};
    ASSERT_TRUE(expectFailure(
        n, "Vdc:V1 c gnd U=\"1\"\nVdc:V2 b gnd U=\"0.7\"\n" + nn + text + ".DC:DC1\n", messages));
  }
}

// Each parameter set in a DC run that simulates.
inline void expectAccepted(const deviceLine& device, const std::vector<std::vector<prop>>& sets) {
  for (const std::vector<prop>& given : sets) {
    tevo_test::netlist_run n;
    ASSERT_TRUE(expectRun(
        n, "Vdc:V1 c gnd U=\"1\"\nVdc:V2 b gnd U=\"0.7\"\n" + device(given) + ".DC:DC1\n"));
  }
}

// The harness's parameters: every branch carrying something, the charge of rbi loaded (v2.22's
// set), and the later versions' more.
inline std::vector<prop> busy(std::initializer_list<prop> more = {}) {
  std::vector<prop> given = {
      {"rbi0", 20},     {"fcrbi", 0.4},   {"fdqr0", 0.3},   {"rbx", 5},        {"re", 1.5},
      {"rcx", 8},       {"rsu", 50},      {"csu", 1e-15},   {"flsh", 1},       {"rth", 300},
      {"cth", 1e-11},   {"t0", 2e-12},    {"tef0", 2e-13},  {"thcs", 3e-11},   {"fthc", 0.6},
      {"tr", 1e-10},    {"ich", 5e-2},    {"favl", 2},      {"qavl", 2e-14},   {"tbhrec", 1e-9},
      {"cjei0", 2e-14}, {"cjci0", 5e-15}, {"cjep0", 4e-15}, {"cjcx0", 6e-15},  {"cjs0", 3e-15},
      {"ibeps", 1e-19}, {"ireis", 1e-15}, {"ireps", 1e-15}, {"ibcxs", 1e-17},  {"itss", 1e-17},
      {"tsf", 1e-9},    {"iscs", 1e-16},  {"fbcpar", 0.3},  {"cbcpar", 2e-15}, {"cbepar", 3e-15},
      {"fbepar", 0.6},  {"zetarbi", 0.3}, {"zetarcx", 0.5}, {"zetare", 0.4},   {"dt0h", 1e-13},
      {"tbvl", 1e-13},  {"c10", 3e-30},   {"qp0", 2e-14},   {"Temp", 40}};
  given.insert(given.end(), more);
  return given;
}

// A case of the harness: parameters given on top of the busy set, and the tolerance.
struct jacobianRow {
  const char* what;
  std::vector<prop> given;
  double rel = 1e-6;
};
// The random points of each regime: high and low injection, reverse base-emitter bias.
struct jacobianPoints {
  int high = 8, low = 5, reverse = 6;
};

// The finite-difference harness on each row at high injection (the hole-charge iteration
// running) and at low injection (not), then at reverse base-emitter bias with tunnelling across
// either junction; bias(lo, hi, tmax) draws forward-active points with V(bi, ei) in [lo, hi].
template <class M>
void checkJacobians(const std::vector<prop>& busy, const std::vector<jacobianRow>& rows,
                    const std::function<drawer(double, double, double)>& bias,
                    jacobianPoints n = {}) {
  for (const jacobianRow& r : rows) {
    std::vector<prop> given = busy;
    given.insert(given.end(), r.given.begin(), r.given.end());
    auto m = make<M>(given);
    m->initDC();
    {
      SCOPED_TRACE(std::string(r.what) + ", high injection");
      checkDerivatives(*m, regime(*m, bias(0.85, 1.05, 20), true), n.high, r.rel);
    }
    {
      SCOPED_TRACE(std::string(r.what) + ", low injection");
      checkDerivatives(*m, regime(*m, bias(0.35, 0.5, 3), false), n.low, r.rel);
    }
  }
  for (int tunode : {1, 0}) {
    std::vector<prop> given = busy;
    given.insert(given.end(), {{"ibets", 1e-14}, {"tunode", (double)tunode}});
    auto m = make<M>(given);
    m->initDC();
    SCOPED_TRACE("reverse base-emitter bias, tunode " + std::to_string(tunode));
    checkDerivatives(*m, bias(-1.0, -0.6, 10), n.reverse);
  }
}

// The harness's rows that every version from v2.22 on takes: the lateral cases and forms,
// punch-through with avalanche without qavl, the second power form.
inline std::vector<jacobianRow> level2JacobianRows() {
  return {
      {"one-dimensional", {}},
      {"spreading wider, logarithmic", {{"latb", 3.5}, {"latl", 1.2}, {"flcomp", 2.3}}},
      {"spreading wider, compatibility form", {{"latb", 3.5}, {"latl", 1.2}}},
      {"spreading along, compatibility form", {{"latb", 1.2}, {"latl", 3.5}, {"flcomp", 2.1}}},
      {"spreading along, latb <= 0.01", {{"latb", 0.005}, {"latl", 2}, {"flcomp", 2.3}}},
      {"punch-through and avalanche without qavl",
       {{"vptci", 8}, {"vptcx", 6}, {"vpts", 10}, {"qavl", 0}}},
      {"second power form, zetabet temperature set", {{"flsh", 2}, {"flcomp", 2.3}}},
  };
}

// Those and the rows of v2.23 on: without the delay networks (the row named withoutDelay), the
// wider spreading at latb <= 0.01 in the compatibility form, no self-heating; then more.
inline std::vector<jacobianRow> delayJacobianRows(const char* withoutDelay,
                                                  std::initializer_list<jacobianRow> more = {}) {
  std::vector<jacobianRow> rows = level2JacobianRows();
  rows.insert(rows.end(), {{withoutDelay, {{"flnqs", 0}}},
                           {"spreading wider, latb <= 0.01", {{"latb", 0.008}, {"latl", 0.002}},
                            2e-5},
                           {"no self-heating", {{"flsh", 0}}}});
  rows.insert(rows.end(), more);
  return rows;
}

// Forward-active points of transistorBias with the delay nodes at the scale of what they follow:
// amperes of itf at xf1 and xf2, amperes of qdf over t0 at those after xf2 (v2.23's pair, v2.24's
// single xf). Their rows divide by Tf, which steps a little where the minority charge
// leaves its low-current form. n1 and n2 carry noise currents, microamperes at the most: at a
// volt the correlation network's charges would be most of the collector's row.
template <class M> drawer delayScaledBias(double lo, double hi, double tmax) {
  drawer draw = transistorBias<M>(lo, hi, tmax);
  return [draw](std::mt19937& gen) {
    values v = draw(gen);
    for (int k = M::xf1; k < M::n1; k++) v[k] *= 1e-2;
    v[M::n1] *= 1e-6;
    v[M::n2] *= 1e-6;
    return v;
  };
}

// A common-emitter stage of the transistor (device, with the given parameters and flnqs 0 or 1)
// in DC: the delay network changes no DC point.
inline void expectDelayAtRest(const deviceLine& device, const std::vector<prop>& given) {
  auto run = [&](double flnqs) {
    std::vector<prop> p = given;
    p.push_back({"flnqs", flnqs});
    tevo_test::netlist_run n;
    EXPECT_TRUE(expectRun(n,
                          "Vdc:V1 vcc gnd U=\"3\"\nVdc:V2 bb gnd U=\"0.9\"\nR:RC vcc c R=\"500\"\n"
                          "R:RB bb b R=\"2k\"\n" +
                              device(p) + ".DC:DC1\n"));
    return std::make_pair(first(n, "c.V"), first(n, "b.V"));
  };
  const auto on = run(1), off = run(0);
  EXPECT_NEAR(off.first, on.first, 1e-9);
  EXPECT_NEAR(off.second, on.second, 1e-9);
}

// Whether the class reports that its delay network is on.
template <class M, class = void> struct reportsDelay : std::false_type {};
template <class M> struct reportsDelay<M, std::void_t<decltype(&M::delayed)>> : std::true_type {};

// The voltage at the last of the delay nodes first to last (one or two, each tied only to its
// neighbour and to what it follows) at a unit change of V(bi), everything else fixed, from the
// AC matrix Y.
template <class M>
std::complex<double> delayedByUnitVbi(const tevo::matrix& Y, int first, int last) {
  using cplx = std::complex<double>;
  if (first == last) return -Y(first, M::bi) / Y(first, first);
  const int a = first, b = last;
  cplx A[2][2] = {{Y(a, a), Y(a, b)}, {Y(b, a), Y(b, b)}};
  cplx r[2] = {-Y(a, M::bi), -Y(b, M::bi)};
  cplx det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
  return (A[0][0] * r[1] - A[1][0] * r[0]) / det;
}

// The delay networks of v2.23 and v2.24: a DC point with flnqs 1 is that of flnqs 0; in AC the
// transfer current follows 1 / (1 + j w tau1 + (j w tau1)^2 / 3), tau1 = alit Tf, at the pair
// xf1, xf2, and the minority charge, at the nodes after xf2, the same low-pass of tau2 = alqf Tf
// at v2.23's pair xf3, xf4, 1 / (1 + j w tau2) at v2.24's single node xf; those nodes carry the
// charge over t0.
template <class M> void expectExcessPhase() {
  using cplx = std::complex<double>;
  const double t0 = 2e-12;
  const std::vector<prop> common = {{"t0", t0},       {"ich", 2e-2},    {"rbi0", 20},
                                    {"rbx", 5},       {"re", 1},        {"rcx", 5},
                                    {"cjei0", 2e-14}, {"cjci0", 5e-15}, {"c10", 3e-30},
                                    {"alit", 0.4},    {"alqf", 0.3},    {"fcrbi", 0.3}};
  expectDelayAtRest(transistorLine<M>, common);

  std::vector<prop> given = common;
  given.push_back({"flnqs", 1});
  // where the networks rest: V(xf1) = V(xf2) = itf, the charge's nodes at qdf over t0
  const bool chargePair = M::n1 - M::xf2 == 3;
  const double perCharge = 1 / t0;
  values v = bias<M>(0.85, -1);
  {
    auto at = models_test::evaluated<M>(given, v);
    v[M::xf1] = v[M::xf2] = at->itf;
    for (int k = M::xf2 + 1; k < M::n1; k++) v[k] = at->qdf * perCharge;
  }
  auto m = models_test::evaluated<M>(given, v);
  auto plain = models_test::evaluated<M>(common, v);
  if constexpr (reportsDelay<M>::value) {
    ASSERT_TRUE(m->delayed);
  }
  // the changes of itf and qdf by V(bi), from the rows of ci and bi without the networks
  const double ditf = plain->staticJacobian[M::ci][M::bi] - m->staticJacobian[M::ci][M::bi];
  const double dqdf = plain->dynamicJacobian[M::bi][M::bi] - m->dynamicJacobian[M::bi][M::bi];
  ASSERT_GT(ditf, 0.0);
  ASSERT_GT(dqdf, 0.0);
  const double tau1 = 0.4 * m->Tf, tau2 = 0.3 * m->Tf;
  for (double f : {1e8, 1e10, 1e11}) {
    SCOPED_TRACE(f);
    tevo::matrix Y = m->calcMatrixY(f);
    cplx jwt1(0, 2 * M_PI * f * tau1), jwt2(0, 2 * M_PI * f * tau2);
    const cplx vxf2 = delayedByUnitVbi<M>(Y, M::xf1, M::xf2);
    const cplx current = ditf / (1.0 + jwt1 + jwt1 * jwt1 / 3.0);
    EXPECT_NEAR(current.real(), vxf2.real(), 1e-9 * std::abs(current));
    EXPECT_NEAR(current.imag(), vxf2.imag(), 1e-9 * std::abs(current));
    const cplx vq = delayedByUnitVbi<M>(Y, M::xf2 + 1, M::n1 - 1) / perCharge;
    const cplx charge = dqdf / (chargePair ? 1.0 + jwt2 + jwt2 * jwt2 / 3.0 : 1.0 + jwt2);
    EXPECT_NEAR(charge.real(), vq.real(), 1e-9 * std::abs(charge));
    EXPECT_NEAR(charge.imag(), vq.imag(), 1e-9 * std::abs(charge));
  }
}

// The shot noise of a common-emitter stage of the transistor (terminals c b gnd gnd gnd, its
// collector through a noiseless 500 Ohm from 3 V) in an AC noise analysis: with the base at a
// source the collector carries 2q Ic, flat from 1 kHz to 100 MHz; fed through a noiseless 10k the
// base carries its own shot noise, flat too. Neither grows with the frequency.
template <class M> void expectFlatShotNoise(const std::vector<prop>& given, double Vbe) {
  const std::string common =
      "Vdc:VC vcc gnd U=\"3\"\nR:RC vcc c R=\"500\" Temp=\"-273.15\"\n" +
      transistorLine<M>(given) +
      ".DC:DC1\n.AC:AC1 Type=\"log\" Start=\"1 kHz\" Stop=\"100 MHz\" Points=\"6\" "
      "Noise=\"yes\"\n";
  {
    tevo_test::netlist_run n;
    ASSERT_TRUE(expectRun(n, common + "Vdc:VB b gnd U=\"" + number(Vbe) + "\"\n"));
    const double Ic = (3 - first(n, "c.V")) / 500;
    ASSERT_GT(Ic, 1e-3);
    ASSERT_LT(Ic, 5e-3);
    std::vector<double> vn = n.real("c.vn");
    ASSERT_EQ(6u, vn.size());
    const double shot = std::sqrt(3.204352924e-19 * Ic) * 500;
    EXPECT_NEAR(shot, vn[3], 0.2 * shot);
    for (double v : vn) EXPECT_NEAR(vn[3], v, 0.5 * vn[3]);
  }
  tevo_test::netlist_run n;
  ASSERT_TRUE(expectRun(n, common + "Vdc:VB bb gnd U=\"" + number(Vbe + 0.05) +
                               "\"\nR:RB bb b R=\"10k\" Temp=\"-273.15\"\n"));
  std::vector<double> vn = n.real("b.vn");
  ASSERT_EQ(6u, vn.size());
  EXPECT_GT(vn[0], 0.0);
  for (double v : vn) EXPECT_NEAR(vn[0], v, 0.5 * vn[0]);
}

// A common-emitter stage of the transistor line (nodes c, b, gnd, gnd, t, rth 200 among its
// values) in DC, AC and S-parameters with noise, transient and harmonic balance: every result a
// number, and the thermal node at rth times the power of the transfer current, within the drops
// on the resistors.
inline void expectStageInEveryAnalysis(const std::string& transistor) {
  const std::string circuit =
      "Vdc:V1 vcc gnd U=\"3\"\nVdc:V2 bb gnd U=\"0.95\"\n"
      "R:RC vcc c R=\"500\"\nR:RB bb b R=\"2k\"\n"
      "Vac:V3 in gnd U=\"10m\" f=\"1 MHz\"\nC:C1 in b C=\"1n\"\n" +
      transistor +
      "Pac:P1 out gnd Num=\"1\" Z=\"50\" f=\"1 MHz\"\nC:C2 c out C=\"1n\"\n"
      "Pac:P2 in2 gnd Num=\"2\" Z=\"50\" f=\"1 MHz\"\nC:C3 in2 b C=\"1n\"\n";
  const char* analyses[] = {
      ".DC:DC1\n",
      ".DC:DC1\n.AC:AC1 Type=\"log\" Start=\"1 kHz\" Stop=\"1 GHz\" Points=\"7\" Noise=\"yes\"\n",
      ".DC:DC1\n.SP:SP1 Type=\"log\" Start=\"1 MHz\" Stop=\"1 GHz\" Points=\"4\" Noise=\"yes\"\n",
      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2 us\" Points=\"41\"\n",
      ".HB:HB1 f=\"1 MHz\" n=\"3\"\n",
  };
  for (const char* a : analyses) {
    SCOPED_TRACE(a);
    tevo_test::netlist_run n;
    ASSERT_TRUE(expectRun(n, circuit + a));
    EXPECT_TRUE(allFinite(n));
  }
  tevo_test::netlist_run n;
  ASSERT_TRUE(expectRun(n, circuit + ".DC:DC1\n"));
  double Vc = first(n, "c.V"), Vt = first(n, "t.V");
  double Ic = (3 - Vc) / 500;
  EXPECT_GT(Vt, 0.01);
  EXPECT_NEAR(200 * Ic * Vc, Vt, 0.1 * Vt);
}

// A trapezoidal step of 1 fs, as a transient takes at an input's edge, with the delay network at
// rest: the network's nodes enter each row of the transistor's own nodes within a hundredfold of
// those nodes. A node carrying the minority charge in coulombs (1e-15) would enter the rows of bi
// and ei by 2 / h, 1e15 S, against the core's 1e2 S, and the solve of such a matrix left the
// nodes around bi a microvolt of noise, far above the tolerance of the substrate node near 0 V.
template <class M> void expectDelayBalancedAtFemtoseconds() {
  const double t0 = 1.28e-12;
  const std::vector<prop> p = {{"flnqs", 1},       {"t0", t0},         {"alit", 1},
                               {"alqf", 0.13},     {"c10", 1.5e-31},  {"qp0", 6e-15},
                               {"cjei0", 5.2e-14}, {"cjci0", 4.5e-15}, {"cjcx0", 1.6e-14},
                               {"cjs0", 1.8e-14},  {"rbi0", 7.9},     {"rbx", 13},
                               {"re", 9.8},        {"rcx", 10},       {"rsu", 800},
                               {"csu", 1.8e-14},   {"rci0", 50},      {"ibeis", 3.5e-20}};
  const int own[] = {M::c, M::b, M::e, M::s, M::ci, M::ei, M::bp, M::bi, M::si};
  values v = bias<M>(0.84, -0.5);
  {
    // where the network rests: the transfer current at xf1 and xf2, the charge over t0 after them
    auto at = models_test::evaluated<M>(p, v);
    v[M::xf1] = v[M::xf2] = at->itf;
    for (int k = M::xf2 + 1; k < M::n1; k++) v[k] = at->qdf / t0;
  }
  auto m = trapezoidalStep<M>(p, v, 2e15, -2e15);
  ASSERT_FALSE(m->evaluationFailed());
  for (int r : own) {
    double ownLargest = 0, networkLargest = 0;
    for (int j : own) ownLargest = std::fmax(ownLargest, std::abs(m->getY(r, j)));
    for (int j = M::xf1; j < M::n1; j++)
      networkLargest = std::fmax(networkLargest, std::abs(m->getY(r, j)));
    EXPECT_LE(networkLargest, 100 * ownLargest) << "row " << r;
    if (r == M::bi) {
      EXPECT_GT(networkLargest, 0.0);  // the network in use: the charge enters bi
    }
  }
}

} // namespace models_test::hicumL2

#endif
