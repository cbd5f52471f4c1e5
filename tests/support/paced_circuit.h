// A circuit that sets the pace of the Newton iteration for the tests of the convergence aids: a
// current of 0 or 1 A from port to port that changes at every iteration of a Newton run but the
// last of a run that settles. Run r settles after settle(r) iterations (its last two alike, so
// that the iteration converges there) or, where settle(r) is 0, never within the run's `limit`
// iterations. Each iteration evaluates it once; it tells the runs apart by counting its
// evaluations, so it keeps in step with the solver while the runs end where it says. restartDC
// starts the schedule afresh, as each attempt of the DC analysis does.
#ifndef TEVO_TEST_PACED_CIRCUIT_H
#define TEVO_TEST_PACED_CIRCUIT_H

#include <functional>
#include <string>
#include <utility>

#include "circuit/circuit.h"

namespace tevo_test {

class paced : public tevo::circuit {
public:
  using schedule = std::function<int(int run)>;
  paced(const std::string& name, const std::string& a, const std::string& b, int limit,
        schedule settle)
      : circuit(2), limit(limit), settle(std::move(settle)) {
    setName(name);
    setNode(0, a);
    setNode(1, b);
    setNonLinear(true);
  }
  void initDC() override { allocMatrixMNA(); }
  void restartDC() override { runs = left = calls = 0; }
  void calcDC() override {
    if (left == 0) {
      const int n = settle(runs++);
      settling = n > 0;
      left = settling ? n : limit;
    }
    left--;
    calls++;
    if (!settling || left > 0) level = 1 - level;
    setI(0, level);
    setI(1, -level);
  }
  int runs = 0;   // Newton runs begun since the last restart
  int calls = 0;  // iterations since the last restart

private:
  int limit;
  schedule settle;
  int left = 0;
  bool settling = false;
  double level = 0;
};

} // namespace tevo_test

#endif
