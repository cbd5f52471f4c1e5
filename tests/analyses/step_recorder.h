// A circuit for transient tests that stamps nothing and records every solve of a new time or
// step: the time, the step, the integration order and mode, and the first corrector coefficient
// times the step (1 backward Euler, 2 trapezoidal).
#ifndef TEVO_TESTS_STEP_RECORDER_H
#define TEVO_TESTS_STEP_RECORDER_H

#include <string>
#include <vector>

#include "circuit/circuit.h"

namespace tevo_test {

struct solve_t {
  double t, h;
  int order, mode;
  double c0h;
};

class recorder : public tevo::circuit {
public:
  explicit recorder(const std::string& node) : circuit(1) {
    setName("REC");
    setNode(0, node);
  }
  void initTR() override { allocMatrixMNA(); }
  void calcTR(double t) override {
    const double h = getDelta()[0];
    if (!calls.empty() && calls.back().t == t && calls.back().h == h) return;
    calls.push_back({t, h, getOrder(), getMode(), getCoefficients()[0] * h});
  }
  std::vector<solve_t> calls;
};

} // namespace tevo_test

#endif
