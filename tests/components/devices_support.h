// Helpers for the semiconductor device tests: a device with the defaults of its record, named
// nodes and given properties; the thermal voltage at 26.85 degrees Celsius as the devices write
// it; netlist text of a device line; values and circuits read from a netlist run.
#ifndef TEVO_TEST_DEVICES_SUPPORT_H
#define TEVO_TEST_DEVICES_SUPPORT_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "dcac_bench.h"
#include "netlist_run.h"

namespace devices_test {

using prop = std::pair<const char*, double>;

constexpr double kBoverQ = 8.617343326041431e-5;
constexpr double Ut300 = 300 * kBoverQ;  // at the default 26.85 degrees Celsius

// A fresh C with the given values and every other property of its record at its default, named
// name, its terminals named in order.
template <class C>
std::unique_ptr<C> make(const std::string& name, const std::vector<std::string>& nodes,
                        const std::vector<prop>& props = {}) {
  std::unique_ptr<C> c(new C());
  for (const prop& p : props) c->addProperty(p.first, p.second);
  dcac_test::applyDefaults(*c, C::definition());
  c->setName(name);
  for (std::size_t i = 0; i < nodes.size(); i++) c->setNode((int)i, nodes[i]);
  return c;
}

// The first value of a result vector of a run; NaN when it is missing.
inline double first(const tevo_test::netlist_run& n, const std::string& name, int i = 0) {
  std::vector<double> v = n.real(name);
  if ((int)v.size() <= i) {
    ADD_FAILURE() << "no value " << i << " of " << name;
    return NAN;
  }
  return v[i];
}

// The circuit of that name in the run's net; nullptr (and a failure) when there is none.
inline tevo::circuit* circuitNamed(const tevo_test::netlist_run& n, const std::string& name) {
  for (tevo::circuit* c = n.net()->getRoot(); c; c = c->getNext())
    if (name == c->getName()) return c;
  ADD_FAILURE() << "no circuit " << name;
  return nullptr;
}

} // namespace devices_test

#endif
