// Every device's derivatives against finite differences of its own currents and charges, at
// random bias points with every terminal off ground: the DC Jacobian (Y against Y v - I), the
// transient charge against its capacitance, and the diode's harmonic-balance current and charge
// stamps. Points cover forward, reverse and breakdown, on and off, peak and valley.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/devices/diac.h"
#include "components/devices/diode.h"
#include "components/devices/thyristor.h"
#include "components/devices/triac.h"
#include "components/devices/tunneldiode.h"
#include "devices_support.h"
#include "fdcheck.h"

namespace devices_test {
namespace {

using tevo_test::values;

// Terminal voltages: a common offset off ground, then each branch voltage drawn from its range.
struct bias {
  // The fixed seed makes each new bias start the same sequence, so a failing point returns on the
  // next run. Draws are consumed in order: a row or a draw added in the middle shifts the points
  // of every row after it.
  std::mt19937 gen{20240611};
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(gen);
  }
  // The voltages of nodes built by adding a drawn difference to an earlier node.
  values draw(int size, const std::vector<std::function<void(values&)>>& steps) {
    // All nodes start at one common offset, and a node that no step touches keeps it. The steps
    // then run in list order, so a step may build only on nodes already placed.
    values v((std::size_t)size, uniform(-3, 3));
    for (const auto& s : steps) s(v);
    return v;
  }
};

// One device under test. The device and its points come from functions, so each test builds its
// own circuit and draws from its own generator.
struct device_row {
  const char* what;
  std::function<std::unique_ptr<tevo::circuit>()> make;
  // Draws a bias point into v.
  std::function<values(bias&)> point;
  // Indices into the drawn vector; the charge is differentiated by v[pos] - v[neg]. The diodes use
  // 1, 0 because their anode is the second node.
  int pos, neg;     // the charge branch
  const char* cap;  // its capacitance
};

std::unique_ptr<tevo::circuit> diode(const std::vector<prop>& p) {
  return std::unique_ptr<tevo::circuit>(make<tevo::diode>("D1", {"k", "a"}, p).release());
}

template <class C>
std::unique_ptr<tevo::circuit> switcher(const std::vector<prop>& p) {
  return std::unique_ptr<tevo::circuit>(make<C>("T1", {"a", "k", "g"}, p).release());
}

const std::vector<prop> full = {{"Is", 1e-14}, {"N", 1.3},      {"Isr", 1e-12}, {"Nr", 2.2},
                                {"Ikf", 2e-3}, {"Cj0", 1e-12},  {"M", 0.4},     {"Fc", 0.6},
                                {"Tt", 1e-9},  {"Cp", 0.5e-12}, {"Vj", 0.8},    {"Temp", 60}};

// The order counts: the harmonic-balance test takes the first three rows, which have to stay the
// diodes.
const device_row rows[] = {
    {"diode, forward and reverse", [] { return diode(full); },
     [](bias& b) { return b.draw(2, {[&](values& v) { v[1] = v[0] + b.uniform(-4, 0.85); }}); }, 1,
     0, "Cd"},
    {"diode with breakdown",
     [] {
       // Works on a copy, so the other row keeps its values. Ikf then stands in the list twice,
       // 2e-3 first and 0 last, and the order in which entries are applied decides which one
       // counts.
       std::vector<prop> p = full;
       // Points reach down to -6 V, up to 1 V beyond this breakdown voltage.
       p.push_back({"Bv", 5});
       p.push_back({"Ikf", 0});
       return diode(p);
     },
     [](bias& b) { return b.draw(2, {[&](values& v) { v[1] = v[0] + b.uniform(-6, 0.8); }}); }, 1,
     0, "Cd"},
    {"diode, M = 1",
     [] {
       // At M = 1 the power law for the charge turns into a logarithm, a separate case worth its
       // own row. Draws up to 0.75 V also pass Vj.
       return diode({{"Is", 1e-15}, {"M", 1}, {"Cj0", 1e-12}, {"Vj", 0.7}});
     },
     [](bias& b) { return b.draw(2, {[&](values& v) { v[1] = v[0] + b.uniform(-3, 0.75); }}); }, 1,
     0, "Cd"},
    {"diac",
     [] {
       return std::unique_ptr<tevo::circuit>(make<tevo::diac>("D1", {"a", "b"}).release());
     },
     [](bias& b) {
       // Node 2 is the internal one and is placed first. With an offset of 1 V and a draw of 20 V
       // it sits at 21 V, and node 0 then lands within 1 mV of that.
       return b.draw(3, {[&](values& v) { v[2] = v[1] + b.uniform(-35, 35); },
                         [&](values& v) { v[0] = v[2] + b.uniform(-1e-3, 1e-3); }});
     },
     2, 1, "Ci"},
    {"thyristor", [] { return switcher<tevo::thyristor>({}); },
     [](bias& b) {
       // The internal node 3 is set from node 1, then nodes 0 and 2 from node 3. The wide swing of
       // 35 V therefore lies across 0 and 3, the charge branch.
       return b.draw(4, {[&](values& v) { v[3] = v[1] + b.uniform(-1.5, 5); },
                         [&](values& v) { v[0] = v[3] + b.uniform(-35, 35); },
                         [&](values& v) { v[2] = v[3] + b.uniform(-1, 1); }});
     },
     0, 3, "Ci"},
    {"triac", [] { return switcher<tevo::triac>({}); },
     [](bias& b) {
       return b.draw(4, {[&](values& v) { v[3] = v[1] + b.uniform(-1.5, 5); },
                         [&](values& v) { v[0] = v[3] + b.uniform(-35, 35); },
                         [&](values& v) { v[2] = v[3] + b.uniform(-1, 1); }});
     },
     0, 3, "Ci"},
    {"resonant tunnelling diode",
     [] {
       return std::unique_ptr<tevo::circuit>(make<tevo::tunneldiode>("X1", {"a", "b"}).release());
     },
     [](bias& b) { return b.draw(2, {[&](values& v) { v[0] = v[1] + b.uniform(-1.3, 1.3); }}); }, 0,
     1, "Cd"},
};

TEST(DeviceJacobians, DcCurrentsAndTransientCharges) {
  bias b;
  for (const device_row& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<tevo::circuit> c = r.make();
    c->initTR();
    c->initStates();
    tevo_test::fd_model dc = tevo_test::dcCurrents(*c);
    for (int k = 0; k < 40; k++) {
      values v = r.point(b);
      std::string at =
          "point " + std::to_string(k) + " (" + std::to_string(v[r.pos] - v[r.neg]) + " V)";
      tevo_test::expectJacobian(at, dc, v);
      tevo_test::expectConservation(at, dc, v);
      // The charge depends on a single branch voltage here, so the model is rebuilt around each
      // point and its Jacobian has one entry.
      tevo_test::fd_model q = tevo_test::trCharge(*c, v, r.pos, r.neg, r.cap);
      tevo_test::expectJacobian(at + " charge", q, {v[r.pos] - v[r.neg]});
    }
  }
}

TEST(DeviceJacobians, DiodeHarmonicBalanceStamps) {
  bias b;
  for (int which = 0; which < 3; which++) {
    const device_row& r = rows[which];
    SCOPED_TRACE(r.what);
    std::unique_ptr<tevo::circuit> c = r.make();
    c->initHB(1);
    tevo_test::fd_model current = tevo_test::hbStamps(*c, 'I'),
                        charge = tevo_test::hbStamps(*c, 'Q');
    for (int k = 0; k < 40; k++) {
      values v = r.point(b);
      std::string at = "point " + std::to_string(k);
      tevo_test::expectJacobian(at + " current", current, v);
      tevo_test::expectJacobian(at + " charge", charge, v);
      tevo_test::expectConservation(at + " current", current, v);
      tevo_test::expectConservation(at + " charge", charge, v);
      // The result is dropped: the call is there to evaluate the device at v again, after the
      // checks above moved its voltages for their differences.
      current.jac(v);
      tevo_test::expectHBOffsets(at, *c, v, 1e-30, 1e-40);
    }
  }
}

} // namespace
} // namespace devices_test
