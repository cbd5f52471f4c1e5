// Puts the nodal systems on the dense or on the sparse path for the lifetime of the guard, and
// gives back the threshold it found, so that the tests that compare the two paths leave the
// process-wide setting as it was.
#ifndef TEVO_TEST_SOLVER_PATH_H
#define TEVO_TEST_SOLVER_PATH_H

#include "solvers/nasolver.h"

namespace tevo_test {

class solver_path {
public:
  explicit solver_path(bool sparse) : kept(tevo::sparseThreshold()) {
    tevo::setSparseThreshold(sparse ? 0 : -1);
  }
  solver_path(const solver_path&) = delete;
  solver_path& operator=(const solver_path&) = delete;
  ~solver_path() { tevo::setSparseThreshold(kept); }

private:
  int kept;
};

} // namespace tevo_test

#endif
