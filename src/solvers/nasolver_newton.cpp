// The nodal solver's Newton iteration (nasolver.h): the iteration of a nonlinear solve with its
// limit and failure report, or the continuation method it hands over to, the start from the node
// sets and the previous iterate the convergence test and the aids compare with.
#include "solvers/nasolver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "circuit/net.h"
#include "circuit/nodelist.h"
#include "data/logging.h"
#include "data/nodeset.h"
#include "solvers/nasolver_internal.h"

namespace tevo {

// ---- Newton iteration ------------------------------------------------------------------------

template <class T>
int nasolver<T>::readIterationLimit() {
  int limit = getPropertyInteger("MaxIter");
  if (iterationCap > 0) limit = std::min(limit, iterationCap);
  reltol = getPropertyDouble("reltol");
  abstol = getPropertyDouble("abstol");
  vntol = getPropertyDouble("vntol");
  return limit;
}

template <class T>
void nasolver<T>::pushNoConvergence(const char* format, int count) {
  exception* e = new exception(2);
  e->setText(format, description.c_str(), count);
  estack.push(e);
}

template <class T>
int nasolver<T>::solve_nonlinear() {
  int limit = readIterationLimit();
  rebuildMatrix = 1;
  if (convHelper == CONV_GMinStepping) {
    iterations = 0;
    return solve_nonlinear_continuation_gMin();
  }
  if (convHelper == CONV_SourceStepping) {
    iterations = 0;
    return solve_nonlinear_continuation_Source();
  }
  int run = 0, result = 0, converged = 0;
  bool diverged = false;
  stepHeld = false;
  // Between the iterations only the circuits' evaluation reads the iterate: it is handed to each
  // circuit in the pass that evaluates it, and to all of them once the run ends.
  iterateDeferral = true;
  do {
    const bool settling = run == 0 && settlesAtOnce && convHelper == CONV_None;
    deferSolution = settling;
    result = solve_once();
    deferSolution = false;
    if (result) break;
    converged = run > 0 ? checkConvergence() : 0;
    // A damped step within its tolerance ends on the whole Newton step: the damped point stops
    // short of what the solve met exactly (the voltage of a source).
    if (converged && stepFraction < 1 && undamped.size() == x->size()) {
      *x = undamped;
      if (solutionToCircuits) saveSolution();
    }
    if (settling) {
      // The circuits keep what they evaluate (charges, fluxes) for the steps to come: they are
      // evaluated once more at the solution, as a second iteration would have done.
      if (x->isFinite()) {
        evaluateAtSolution();
        converged = 1;
      } else {
        saveSolution();
      }
    }
    savePreviousIteration();
    run++;
    // An iterate that is not a number stays one: the attempt has diverged.
    if (!x->isFinite()) {
      diverged = true;
      break;
    }
    if (fixedPoint) {
      // A solution found with a reused matrix is confirmed with a freshly built one.
      if (converged && !rebuildMatrix) {
        rebuildMatrix = 1;
        converged = 0;
      } else {
        rebuildMatrix = 0;
      }
    }
  } while (!converged && run < limit);
  iterateDeferral = false;
  if (!lazyIterate) catchUpIterate();
  if ((run >= limit || result || diverged) && !evaluationFailed()) {
    pushNoConvergence("no convergence in %s analysis after %d iterations", run);
    result++;
  }
  iterations = run;
  // the rows of the residual test serve the iterations alone: not kept through the results
  std::vector<residual_row>().swap(residualRows);
  std::vector<T>().swap(missBefore);
  return result;
}

template <class T>
void nasolver<T>::applyNodeset(bool clear) {
  if (!x || !nodeList) return;
  if (clear) x->set(T(0));
  for (nodeset* n = subnet ? subnet->getNodeset() : nullptr; n; n = n->getNext()) {
    const char* name = n->getName() ? n->getName() : "";
    nodelist_t* e = nodeList->getNode(std::string(name));
    if (!e) {
      logprint(0, "WARNING: %s: no such node `%s' found, cannot initialize node\n", getName(),
               name);
      continue;
    }
    if (e->number > 0 && e->number <= countNodes()) (*x)(e->number - 1) = n->getValue();
  }
  if (previousX) *previousX = *x;
  saveSolution();
}

template <class T>
void nasolver<T>::savePreviousIteration() {
  if (previousX) *previousX = *x;
  else previousX = new tvector<T>(*x);
  if (previousZ) *previousZ = *z;
  else previousZ = new tvector<T>(*z);
}

// A copy of another run's system size would not fit this one; it is left alone.
template <class T>
void nasolver<T>::restorePreviousIteration() {
  if (previousX && previousX->size() == x->size()) *x = *previousX;
  if (previousZ && previousZ->size() == z->size()) *z = *previousZ;
}

// The forms of the members defined here.
#define TEVO_NEWTON(T) \
  template int nasolver<T>::readIterationLimit(); \
  template void nasolver<T>::pushNoConvergence(const char*, int); \
  template int nasolver<T>::solve_nonlinear(); \
  template void nasolver<T>::applyNodeset(bool); \
  template void nasolver<T>::savePreviousIteration(); \
  template void nasolver<T>::restorePreviousIteration();
TEVO_NEWTON(double)
TEVO_NEWTON(std::complex<double>)
#undef TEVO_NEWTON

} // namespace tevo
