// The harness of the generated-model tests, for every model on the frame: instances and netlist
// lines written from a model's definition record (every required parameter at its default unless
// given), and the finite-difference check of every Jacobian the model stamps, at random bias
// points with every node off ground:
//   - the DC stamp: Y against the currents Y v - I drawn from the nodes (the companion current
//     and the conductances together);
//   - harmonic balance: the bare currents and charges -I, -Q against Y and QV (the static and
//     dynamic Jacobians), and the products GV and CV against Y v and QV v;
//   - transient: each declared branch charge against its capacitances (branchCapacitance read
//     per probe), the charges recorded by an evaluation with trActive set.
// Units: volts in; amperes and coulombs out.
#ifndef TEVO_TEST_MODELS_SUPPORT_H
#define TEVO_TEST_MODELS_SUPPORT_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "circuit/module.h"
#include "circuit/node.h"
#include "data/dataset.h"
#include "data/vector.h"
#include "dcac_bench.h"
#include "fdcheck.h"
#include "netlist_run.h"
#include "models/frame/modelframe.h"

namespace models_test {

using prop = std::pair<std::string, double>;
using tevo_test::values;

// value within rel of ref (and 1e-300 for a ref of 0).
inline void expectClose(double ref, double value, double rel, const std::string& what) {
  EXPECT_NEAR(ref, value, rel * std::fabs(ref) + 1e-300) << what;
}

// The thermal voltage k T / q at T kelvin, with the models' constants.
inline double thermalVoltage(double T) { return 1.3806503e-23 * T / 1.602176462e-19; }

// given with the values of changes, which replace those of the same name or are added.
inline std::vector<prop> merged(std::vector<prop> given, const std::vector<prop>& changes) {
  for (const prop& c : changes) {
    bool found = false;
    for (prop& g : given)
      if (g.first == c.first) {
        g.second = c.second;
        found = true;
      }
    if (!found) given.push_back(c);
  }
  return given;
}

// Whether every value of every vector of a run's results is a number.
inline bool allFinite(const tevo_test::netlist_run& n) {
  if (!n.data()) return true;
  for (tevo::vector* chain : {n.data()->getDependencies(), n.data()->getVariables()})
    for (tevo::vector* v = chain; v; v = v->getNext())
      for (int i = 0; i < v->getSize(); i++)
        if (!std::isfinite(v->get(i).real()) || !std::isfinite(v->get(i).imag())) return false;
  return true;
}

inline std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

inline const property_t* findProperty(const property_t* list, const std::string& key) {
  for (const property_t* p = list; p->key; p++)
    if (key == p->key) return p;
  return nullptr;
}

// "type:name n1 n2 ..." with every required property of the record, at its default unless
// given, then the given optional ones.
inline std::string line(const define_t* def, const std::string& name,
                        const std::vector<std::string>& nodes,
                        const std::vector<prop>& given = {}) {
  auto valueOf = [&given](const property_t* p) {
    for (const prop& g : given)
      if (g.first == p->key) return g.second;
    return p->defaultNumber;
  };
  std::string text = std::string(def->type) + ":" + name;
  for (const std::string& n : nodes) text += " " + n;
  for (const property_t* p = def->required; p->key; p++)
    text += std::string(" ") + p->key + "=\"" + number(valueOf(p)) + "\"";
  for (const prop& g : given) {
    if (findProperty(def->required, g.first)) continue;
    EXPECT_NE(nullptr, findProperty(def->optional, g.first)) << g.first << " of " << def->type;
    text += " " + g.first + "=\"" + number(g.second) + "\"";
  }
  return text + "\n";
}

// A fresh M named name, its terminals n0, n1, ..., every property of its record at its default
// unless given.
template <class M>
std::unique_ptr<M> make(const std::vector<prop>& given = {}, const std::string& name = "X1") {
  std::unique_ptr<M> m(new M());
  const define_t* def = M::definition();
  for (const prop& g : given) m->addProperty(g.first.c_str(), g.second);
  dcac_test::applyDefaults(*m, def);
  m->setName(name.c_str());
  for (int i = 0; i < def->nodes; i++) m->setNode(i, "n" + std::to_string(i));
  return m;
}

// A fresh instance of N (type > 0) or of P (type < 0) as make makes it, held as their base B.
template <class B, class N, class P>
std::unique_ptr<B> makeOfType(int type, const std::vector<prop>& given, const std::string& name) {
  if (type > 0) return make<N>(given, name);
  return make<P>(given, name);
}
// makeOfType of one type, as a function of the properties and the name.
template <class B, class N, class P> auto ofType(int type) {
  return [type](const std::vector<prop>& given, const std::string& name) {
    return makeOfType<B, N, P>(type, given, name);
  };
}

// An instance of M with the given properties, evaluated once in DC at node voltages v.
template <class M> std::unique_ptr<M> evaluated(const std::vector<prop>& given, const values& v) {
  auto m = make<M>(given);
  m->initDC();
  tevo_test::setVoltages(*m, v);
  m->calcDC();
  return m;
}

// An instance M1 of M prepared by initDC, with what its preparation logged.
template <class M> struct setup {
  explicit setup(const std::vector<prop>& given = {}) : m(make<M>(given, "M1")) {
    tevo_test::log_capture log;
    m->initDC();
    messages = log.error();
  }
  std::unique_ptr<M> m;
  std::string messages;
};

// One evaluation of a MOS model at node voltages v in the harmonic-balance state, without
// limiting: nodeCurrent holds minus the currents the device draws, nodeCharge minus its node
// charges, the static Jacobian the conductances.
template <class M> void evaluateAsHB(M& m, const values& v) {
  tevo_test::setVoltages(m, v);
  m.restartDC();
  m.hbActive = 1;
  m.acActive = 1;
  m.trActive = 0;
  m.calcDC();
}

// The current such an evaluation draws from node i and the charge it holds there.
template <class M> double drawn(const M& m, int i) { return -m.nodeCurrent[i]; }
template <class M> double held(const M& m, int i) { return -m.nodeCharge[i]; }

// The declared branch charges of an evaluation with trActive set, and their derivatives by the
// node voltages from the capacitances against the model's probes.
inline tevo_test::fd_model branchCharges(tevo::modelframe& m) {
  const tevo::modelframe::shape& s = m.modelShape();
  auto eval = [&m](const values& v) {
    tevo_test::setVoltages(m, v);
    m.restartDC();
    m.hbActive = 0;
    m.acActive = 1;
    m.trActive = 1;
    m.calcDC();
  };
  auto pair = [&s](int c) {
    int a = s.charges[c].a, b = s.charges[c].b;
    return std::make_pair(a, b == tevo::modelframe::gnd ? a : b);
  };
  tevo_test::fd_model f;
  f.f = [&m, &s, eval, pair](const values& v) {
    eval(v);
    values q;
    for (int c = 0; c < s.ncharges; c++) q.push_back(m.branchCharge[pair(c).first][pair(c).second]);
    return q;
  };
  f.jac = [&m, &s, eval, pair](const values& v) {
    eval(v);
    tevo_test::jacobian J((std::size_t)s.ncharges, values(v.size(), 0.0));
    for (int c = 0; c < s.ncharges; c++)
      for (int k = 0; k < s.nprobes; k++) {
        int x = s.probes[k].x, y = s.probes[k].y;
        int l = y == tevo::modelframe::gnd ? x : y;
        double cap = m.capacitance(pair(c).first, pair(c).second, x, l);
        J[c][x] += cap;
        if (y != tevo::modelframe::gnd) J[c][y] -= cap;
      }
    return J;
  };
  return f;
}

// The harmonic-balance products at v: GV = Y v and CV = QV v, up to the rounding of the sums.
inline void expectProducts(const std::string& what, tevo::modelframe& m, const values& v) {
  tevo_test::setVoltages(m, v);
  m.calcHB(0);
  for (int i = 0; i < m.getSize(); i++) {
    double gv = 0, cv = 0, gsize = 0, csize = 0;
    for (int j = 0; j < m.getSize(); j++) {
      gv += m.getY(i, j).real() * v[j];
      cv += m.getQV(i, j).real() * v[j];
      gsize += std::fabs(m.getY(i, j).real() * v[j]);
      csize += std::fabs(m.getQV(i, j).real() * v[j]);
    }
    EXPECT_NEAR(gv, m.getGV(i).real(), 1e-12 * gsize + 1e-300) << what << ": GV at " << i;
    EXPECT_NEAR(cv, m.getCV(i).real(), 1e-12 * csize + 1e-300) << what << ": CV at " << i;
  }
}

// One bias point: the voltage of every node of the model.
using drawer = std::function<values(std::mt19937&)>;

inline double uniform(std::mt19937& gen, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(gen);
}

// Every Jacobian of m against finite differences at `points` bias points drawn by draw, with
// steps of step * max(1, |v|).
inline void checkDerivatives(tevo::modelframe& m, const drawer& draw, int points = 25,
                             double rel = 1e-6, double step = 1e-7) {
  std::mt19937 gen(20240717);
  m.initHB(0);
  tevo_test::fd_model hbI = tevo_test::hbStamps(m, 'I'), hbQ = tevo_test::hbStamps(m, 'Q');
  tevo_test::fd_model dc = tevo_test::dcCurrents(m), tr = branchCharges(m);
  for (int p = 0; p < points; p++) {
    values v = draw(gen);
    ASSERT_EQ((int)v.size(), m.getSize());
    std::string at = "at point " + std::to_string(p);
    tevo_test::expectJacobian("HB currents " + at, hbI, v, rel, step);
    tevo_test::expectJacobian("HB charges " + at, hbQ, v, rel, step);
    expectProducts("HB " + at, m, v);
    m.initDC();  // the DC flags again: companion currents in I
    tevo_test::expectJacobian("DC currents " + at, dc, v, rel, step);
    if (m.modelShape().ncharges > 0)
      tevo_test::expectJacobian("TR charges " + at, tr, v, rel, step);
    m.initHB(0);
  }
}

// Runs a netlist that must read, check and simulate. A failed run has no results to read: the
// caller asserts the outcome (ASSERT_TRUE), so that its test stops there.
[[nodiscard]] inline ::testing::AssertionResult expectRun(tevo_test::netlist_run& n,
                                                          const std::string& text) {
  if (!n.run(text)) return ::testing::AssertionFailure() << "not read or checked: " << n.error();
  if (n.status() != 0)
    return ::testing::AssertionFailure() << "status " << n.status() << ": " << n.error();
  return ::testing::AssertionSuccess();
}

// Runs a netlist that must read and check, but whose analyses fail, with every one of messages
// among the errors; asserted by the caller as expectRun is.
[[nodiscard]] inline ::testing::AssertionResult expectFailure(
    tevo_test::netlist_run& n, const std::string& text, const std::vector<std::string>& messages) {
  if (!n.run(text)) return ::testing::AssertionFailure() << "not read or checked: " << n.error();
  if (n.status() == 0) return ::testing::AssertionFailure() << "the analyses ran: " << n.error();
  for (const std::string& m : messages)
    if (n.error().find(m) == std::string::npos)
      return ::testing::AssertionFailure() << "no `" << m << "' among: " << n.error();
  return ::testing::AssertionSuccess();
}

// Vdc sources on i0, i1, ... at the given voltages and the instance X1 of def: its first
// terminals on those inputs, the others on o<terminal>.
inline std::string withInputs(const define_t* def, const std::vector<double>& inputs,
                              const std::vector<prop>& given = {}) {
  std::string text;
  std::vector<std::string> nodes;
  for (int t = 0; t < def->nodes; t++) {
    bool in = t < (int)inputs.size();
    nodes.push_back((in ? "i" : "o") + std::to_string(t));
    if (in)
      text += "Vdc:V" + std::to_string(t) + " i" + std::to_string(t) + " gnd U=\"" +
              number(inputs[t]) + "\"\n";
  }
  return text + line(def, "X1", nodes, given);
}

// The first value of a result vector; NaN, and a failure, when there is none.
inline double first(const tevo_test::netlist_run& n, const std::string& name) {
  std::vector<double> v = n.real(name);
  EXPECT_FALSE(v.empty()) << name;
  return v.empty() ? NAN : v[0];
}

// The value of m's card that M's parameter table names name; where the table fills another
// block than the card (a card without the parameters), the value of m's property.
template <class M> double cardValue(const M& m, const std::string& name) {
  using member = std::decay_t<decltype(M::parameters[0].real)>;
  for (const auto& p : M::parameters) {
    if (name != p.name) continue;
    if constexpr (std::is_same_v<member, double M::card::*>)
      return p.real ? m.values().*p.real : m.values().*p.integer;
    else
      return m.getPropertyDouble(name);
  }
  ADD_FAILURE() << name << " is not a parameter";
  return NAN;
}

// Cards of a model class M (its n- and p-channel records N and P, or another pair of instances
// whose cards differ): instances with equal parameters hold one card and evaluate exactly as an
// instance alone; a second initDC with a wider W (or the parameter named widened) gives the
// instance a card of its own (which draws current more than twice the twin's) and leaves its
// twin as it was; the twin's value again takes the twin's card and frees the wide one; the list
// holds the cards of living instances. makeN(given) and makeP(given) make an instance,
// stamps(m) is what its evaluation writes. The twins are handed back.
template <class M, class MakeN, class MakeP, class Stamps>
auto expectCardsShared(const std::vector<prop>& given, MakeN makeN, MakeP makeP, Stamps stamps,
                       int current, const std::string& widened = "W") {
  const std::size_t before = M::cardsListed();
  std::vector<double> alone;
  {
    auto lone = makeN(given);
    EXPECT_EQ(before + 1, M::cardsListed());
    alone = stamps(*lone);
    EXPECT_GT(alone[(std::size_t)current], 1e-6);
  }
  EXPECT_EQ(before, M::cardsListed());
  auto a = makeN(given), b = makeN(given);
  auto p = makeP(given);
  EXPECT_EQ(&a->values(), &b->values());
  EXPECT_NE(&a->values(), &p->values());
  EXPECT_EQ(before + 2, M::cardsListed());
  EXPECT_EQ(alone, stamps(*a));
  EXPECT_EQ(alone, stamps(*b));

  const double W = cardValue<M>(*b, widened);
  a->setProperty(widened.c_str(), 2.5 * W);
  a->initDC();
  EXPECT_NE(&a->values(), &b->values());
  EXPECT_EQ(before + 3, M::cardsListed());
  EXPECT_EQ(W, cardValue<M>(*b, widened));
  EXPECT_EQ(alone, stamps(*b));
  EXPECT_GT(stamps(*a)[(std::size_t)current], 2 * alone[(std::size_t)current]);

  a->setProperty(widened.c_str(), W);
  a->initDC();
  EXPECT_EQ(&a->values(), &b->values());
  EXPECT_EQ(before + 2, M::cardsListed());
  EXPECT_EQ(alone, stamps(*a));
  return std::make_pair(std::move(a), std::move(b));
}

// Instances of M as make makes them, each with the values of its line set, on the block of the
// first one (object::shareProperties: the lines of one model card), then set up one after the
// other, so that each reading builds on the one before: each card is, byte for byte, that of an
// instance given the same values alone. The instances are handed back.
template <class M, class Lines>
std::vector<std::unique_ptr<M>> expectOnOneBlockAsAlone(const Lines& lines) {
  tevo::object::endPropertySharing();
  std::vector<std::unique_ptr<M>> onBlock;
  for (const std::vector<prop>& given : lines) {
    onBlock.push_back(make<M>());
    for (const prop& g : given) onBlock.back()->setProperty(g.first.c_str(), g.second);
    onBlock.back()->shareProperties();
  }
  tevo::object::endPropertySharing();
  for (auto& m : onBlock) m->initDC();
  std::size_t k = 0;
  for (const std::vector<prop>& given : lines) {
    SCOPED_TRACE(k);
    auto alone = make<M>(given);
    alone->initDC();
    EXPECT_EQ(0, std::memcmp(&alone->values(), &onBlock[k++]->values(), sizeof(typename M::card)));
  }
  return onBlock;
}

// Which nodes of m are one net.
inline std::vector<std::vector<bool>> mergedPairs(const tevo::circuit& m) {
  const int n = m.getSize();
  std::vector<std::vector<bool>> same(n, std::vector<bool>(n));
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      same[i][j] = std::string(m.getNode(i)->getName()) == m.getNode(j)->getName();
  return same;
}

// Three instances made alike (make(name)) and set up by initDC: first, then taken on the very
// block of first's properties, then own on a block of its own; and what the set-ups logged.
template <class P> struct alikeSetUps {
  P first, own, taken;
  std::string logged;
};
template <class Make> auto setUpAlike(Make make, const char* first = "M1",
                                      const char* own = "M2", const char* taken = "M3") {
  alikeSetUps<decltype(make(first))> s{make(first), make(own), make(taken), ""};
  tevo_test::log_capture log;
  s.first->initDC();
  s.taken->shareProperties(*s.first);
  s.taken->initDC();
  s.own->initDC();
  s.logged = log.error() + log.status();
  return s;
}

} // namespace models_test

#endif
