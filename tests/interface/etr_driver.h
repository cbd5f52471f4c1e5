// A small co-simulation driver for the stepping tests: a netlist text in a temporary file behind
// a stepping interface. While the driver lives, what the engine logs is captured; the exception
// stack is emptied when it ends.
#ifndef TEVO_TEST_ETR_DRIVER_H
#define TEVO_TEST_ETR_DRIVER_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "circuit/circuit.h"
#include "data/exceptionstack.h"
#include "interface/trsolver_interface.h"
#include "circuit/net.h"

namespace etr_test {

class driver {
public:
  explicit driver(const std::string& netlist)
      : path(tevo_test::temp_file(netlist, ".net")), etr(path.c_str()) {
    // After the interface: its construction points the log streams at standard error.
    log.reset(new tevo_test::log_capture());
  }
  driver(const driver&) = delete;
  driver& operator=(const driver&) = delete;
  ~driver() {
    log.reset();
    std::remove(path.c_str());
    while (tevo::estack.top()) tevo::estack.pop();
  }

  tevo::trsolver_interface* operator->() { return &etr; }
  tevo::trsolver_interface& interface() { return etr; }
  std::string errors() { return log->error(); }

  double node(const char* name) {
    double v = NAN;
    EXPECT_EQ(0, etr.getNodeV(name, v)) << name;
    return v;
  }

  std::vector<double> solution() {
    std::vector<double> s((std::size_t)(etr.getN() + etr.getM()));
    EXPECT_EQ(0, etr.getsolution(s.data(), (int)s.size()));
    return s;
  }

  tevo::circuit* circuit(const std::string& name) {
    tevo::net* n = etr.getSimulation().getNet();
    for (tevo::circuit* c = n ? n->getRoot() : nullptr; c; c = c->getNext())
      if (name == c->getName()) return c;
    return nullptr;
  }

private:
  std::string path;
  tevo::trsolver_interface etr;
  std::unique_ptr<tevo_test::log_capture> log;
};

} // namespace etr_test

#endif
