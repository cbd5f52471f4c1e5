// The test that a solution of the nodal analyses holds numbers only, shared by the DC, AC and
// transient analyses: a solve of finite equations can still overflow, and equations that hold a
// value that is not finite have no solution, though their solve may give finite values.
#ifndef TEVO_FINITESOLUTION_H
#define TEVO_FINITESOLUTION_H

#include <string>

#include "circuit/circuit.h"
#include "circuit/nodelist.h"
#include "solvers/nasolver.h"

namespace tevo {

// Whether the solver's present solution and system matrix hold finite numbers only; otherwise
// false after the error line naming the first entry of the solution that is not finite (the
// voltage at a node, the current of a voltage source), or the matrix where the solution is
// finite, or, with blame, the circuit whose equations hold a value that is not finite
// (reportNonFinite). Blame belongs to a solution of equations that a finite iterate gave their
// values: those of a failed iteration may have taken theirs from one without numbers. at says
// where (" at 1000 Hz", or empty). Needs the node list of the run (before solve_post).
template <class T>
bool finiteSolution(const nasolver<T>& s, const std::string& at, bool blame) {
  const tvector<T>* x = s.getX();
  const bool solved = !x || x->isFinite();
  if (solved && s.matrixFinite()) return true;
  std::string what = "the system matrix";
  if (!solved) {
    const int N = s.countNodes(), n = (int)x->size();
    int i = 0;
    while (i < n && telem::finite((*x)(i))) i++;
    what = "the solution";
    if (i < N && s.getNodeList()) {
      what = "the voltage at `" + s.getNodeList()->get(i) + "'";
    } else if (const circuit* c = i >= N ? s.findVoltageSource(i - N) : nullptr) {
      what = std::string("the current of `") + c->getName() + "'";
    }
  }
  s.reportNonFinite(what, at, blame);
  return false;
}

} // namespace tevo

#endif
