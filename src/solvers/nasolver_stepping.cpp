// The nodal solver's continuation methods (nasolver.h): gMin stepping and source stepping, each
// a sequence of inner Newton runs that resumes at the last converged one after a failed pass, and
// the fallback through the convergence aids after an attempt that failed.
#include "solvers/nasolver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/net.h"
#include "data/logging.h"
#include "solvers/nasolver_internal.h"

namespace tevo {

namespace {

// Outer passes of a continuation method before it gives up, whatever the iteration limit and
// whatever its inner runs did: each pass is a whole inner Newton run, and neither a step that
// keeps shrinking and growing again nor converged runs that never count as progress (slow ones
// at full source value) would otherwise end.
constexpr int maxContinuationSteps = 1000;

// The smallest step of source stepping, a share of the full sources. A factor that no larger
// step gets past is a fold of the solution's path, where the solution turns back as the sources
// grow: smaller steps only creep along it, each a whole inner run, until the passes run out
// (a ring of a thousand inverters with a kick spends 15,000 iterations there).
constexpr double smallestSourceStep = 1e-7;

// gMin stepping starts at the first conductance. After its first failure it lowers the
// conductance by decades down to the smallest, and then to none: lowered by halved differences,
// a retreat stays near the value that converged and every later pass tries none again, so that
// each decade down to where the devices' currents take over cost three failed runs (thousands of
// iterations for a thousand transistors), where a pass a decade takes a few iterations.
constexpr double firstGMin = 0.01, smallestGMin = 1e-12;
// The step in decades shrinks to this before the method gives up (a factor of 1.0023).
constexpr double smallestGMinStep = 1e-3;

// Whether a continuation method has run out of passes or of step.
bool continuationExhausted(int pass, double step, double smallest = DBL_EPSILON) {
  return pass >= maxContinuationSteps || step < smallest;
}

} // namespace

// One Newton run of the continuation methods; run counts its iterations. The run has limit
// iterations, and goes on up to `most` while it gains ground: in a long chain of gain stages the
// change of the parameter travels down the chain some stages an iteration, and the stages settle
// behind it, so that a run still on its way converges, where a smaller step of the parameter
// would only come closer to where the chain is hardest to solve. A run gains ground while rows
// settle: the count of rows that pass the step test after they failed it earlier in the run, or
// the count of those that fail it, reached a new highest or lowest within the last limit / 4
// iterations. A run that wanders among counts it has had ends at its limit. True when the run
// converged (at its limit itself it counts as not converged).
template <class T>
bool nasolver<T>::innerNewton(int limit, int most, bool stepSource, int& run, int& result) {
  int converged = 0, fewest = -1, settledMost = 0, gainedAt = 0;
  const int window = std::max(limit / 4, 1);
  failedBefore.assign(x->size(), 0);
  result = 0;
  run = 0;
  stepHeld = false;
  for (;;) {
    if (stepSource && subnet) subnet->setSrcFactor(sourceFactor);
    result = solve_once();
    if (result) break;
    converged = run > 0 ? checkConvergence() : 0;
    if (!converged && run > 0) {
      int failing = 0, settled = 0;
      settlingRows(failing, settled);
      if (fewest < 0 || failing < fewest || settled > settledMost) gainedAt = run;
      if (fewest < 0 || failing < fewest) fewest = failing;
      settledMost = std::max(settledMost, settled);
    }
    savePreviousIteration();
    run++;
    if (converged) break;
    // Pivots chosen afresh that fill the factors far beyond the sparsest: the values lie far
    // apart, as a diverging run drives them, and each further step would cost some tens of
    // sparse ones (a ring of thousands of inverters filled its factors to half the square). The
    // pass fails; the method retreats as from any other.
    if (sparseBound && sparse->overfilled()) break;
    if (run >= limit && !(run < most && fewest >= 0 && run - gainedAt <= window)) break;
  }
  return result == 0 && converged && run != limit;
}

// Of the solution's rows, those whose step fails its tolerance now, and those that pass it after
// they failed it earlier in the present inner run (which failedBefore keeps).
template <class T>
void nasolver<T>::settlingRows(int& failing, int& settled) {
  const int N = countNodes(), M = countVoltageSources();
  failing = settled = 0;
  if (!previousX || previousX->size() != x->size() || failedBefore.size() != x->size()) return;
  for (int i = 0; i < N + M; i++) {
    if (stepFails((*x)(i), (*previousX)(i), i < N ? vntol : abstol, 0)) {
      failing++;
      failedBefore[(std::size_t)i] = 1;
    } else if (failedBefore[(std::size_t)i]) {
      settled++;
    }
  }
}

// After a failed pass of a continuation method the next starts where the last converged one
// ended, not at the failed pass's last iterate: from there (a singular system, voltages far off
// down a chain) every smaller step of the parameter would fail as well. The circuits' step
// limiting starts afresh there too: measured against the failed pass's last iterate, it would
// limit the first steps towards there (voltages far off across a block of transmission gates),
// and the pass would wander as the failed one did however small the step. What ended a pass
// fails that pass, not the method, and its report goes with the pass: a device without a value
// at an iterate (a step that overshot far, 1e100 V down a chain of gain stages), a singular
// system at one (the supply of a ring of a thousand inverters found in conflict at an iterate
// far off). A method that converges reports none of them; one that fails says so itself.
template <class T>
void nasolver<T>::resumeFrom(const tvector<T>& good, int result) {
  if (result)
    while (estack.top()) estack.pop();
  *x = good;
  savePreviousIteration();
  saveSolution();
  restartNonlinear();
}

// The nonlinear circuits' step limiting starts afresh from the voltages they hold.
template <class T>
void nasolver<T>::restartNonlinear() {
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext())
    if (c->isNonLinear()) c->restartDC();
}

template <class T>
int nasolver<T>::solve_nonlinear_continuation_gMin() {
  const int most = readIterationLimit();
  const int limit = most / 4 + 1;
  rebuildMatrix = 1;
  fixedPoint = 0;
  gMin = firstGMin;
  // Until the first failure the conductance falls by differences that double, and soon tries
  // none; from then on by decades, the step in decades halved by each failure.
  double last = gMin, step = gMin / 100, decades = 1;
  gMin -= step;
  bool byDecades = false;
  int result = 0;
  tvector<T> good = *x;
  for (int pass = 0;; pass++) {
    if (continuationExhausted(pass, decades, smallestGMinStep)) break;
    int run = 0;
    const bool converged = innerNewton(limit, most, false, run, result);
    iterations += run;
    if (converged) {
      if (gMin == 0) return 0;
      good = *x;
      last = gMin;
      if (!byDecades) {
        gMin = std::max(gMin - step, 0.0);
        step *= 2;
        continue;
      }
      if (run < limit / 4) decades = std::min(1.5 * decades, 1.0);
    } else {
      resumeFrom(good, result);
      if (byDecades) {
        // the last step, to none from the last converged point, would fail again
        if (gMin == 0) break;
        decades /= 2;
      } else {
        // half the failed step, in decades; a decade after a failure at none
        byDecades = true;
        decades = gMin > 0 ? std::log10(last / gMin) / 2 : 1.0;
      }
    }
    gMin = last < 2 * smallestGMin ? 0.0 : last * std::pow(10.0, -decades);
  }
  gMin = last;
  pushNoConvergence("no convergence in %s analysis after %d gMinStepping iterations", iterations);
  return 1;
}

// Every converged inner run is a point to go on from, a slow one too, but only a quick one lets
// the step grow. A failed pass resumes at the last converged run, and so does the devices' step
// limiting, as in gMin stepping: measured against the failed pass's last iterate, it turned even
// passes a hair (1e-7) above a converged factor the way the failed one went, and the method
// ended there as at a fold of the source path. Retreating behind a slow run (to the last quick
// one) threw away its work: in a circuit of 8,000 transistors half the iterations were spent
// again on factors that had converged.
template <class T>
int nasolver<T>::solve_nonlinear_continuation_Source() {
  const int most = readIterationLimit();
  const int limit = most / 4 + 1;
  rebuildMatrix = 1;
  fixedPoint = 0;
  double last = 0, step = 0.01;
  tvector<T> good = *x;
  if (sourceHeld.held) {
    good = sourceHeld.good;
    last = sourceHeld.last;
    step = sourceHeld.step;
    resumeFrom(good, 0);
  }
  sourceHeld.held = false;
  sourceFactor = std::min(last + step, 1.0);
  int result = 0, failures = 0;
  for (int pass = 0; last < 1; pass++) {
    if (continuationExhausted(pass, step, smallestSourceStep)) {
      result = 1;
      pushNoConvergence("no convergence in %s analysis after %d sourceStepping iterations",
                        iterations);
      break;
    }
    int run = 0;
    const bool converged = innerNewton(limit, most, true, run, result);
    iterations += run;
    if (!converged) {
      step *= result ? 0.1 : 0.5;
      resumeFrom(good, result);
      sourceFactor = std::min(last + step, 1.0);
      if (sourceBudget > 0 && ++failures >= sourceBudget) {
        sourceHeld.held = true;
        sourceHeld.good = good;
        sourceHeld.last = last;
        sourceHeld.step = step;
        result = 1;
        pushNoConvergence("no convergence in %s analysis after %d sourceStepping iterations",
                          iterations);
        break;
      }
    } else {
      good = *x;
      last = sourceFactor;
      sourceFactor = std::min(sourceFactor + step, 1.0);
      if (run < limit / 4) step *= 1.5;
    }
  }
  if (subnet) subnet->setSrcFactor(1.0);
  return result;
}

// The aids to fall back on, in the order they are tried, ended by -1.
constexpr int fallbacks[] = {CONV_SourceStepping, CONV_GMinStepping, CONV_SteepestDescent,
                             CONV_LineSearch, CONV_Attenuation, -1};

// Source stepping ahead of gMin stepping hands over after this many failed passes. Each aid
// converges where the other crawls: source stepping in a few passes on a chain of a thousand
// inverters or a stack of cascodes, where gMin stepping takes ten times the iterations or fails;
// gMin stepping in a few hundred iterations on circuits of thousands of transistors of every
// kind, where source stepping crosses hard stretches of the factor by thousands of failed runs.
// Where gMin stepping fails too, source stepping goes on from where it stopped.
constexpr int sourceFailuresBeforeGMin = 3;

template <class T>
int nasolver<T>::fallBack(int tried, int alsoTried, bool notify) {
  auto ahead = [&](int p, int aid) {
    for (; fallbacks[p] != -1; p++)
      if (fallbacks[p] == aid && aid != tried && aid != alsoTried) return true;
    return false;
  };
  for (int p = 0;;) {
    // source stepping going on where it handed over, after gMin stepping failed: it has had its
    // warning
    const bool goingOn = convHelper == CONV_GMinStepping && sourceHeld.held;
    if (goingOn) {
      convHelper = CONV_SourceStepping;
    } else {
      while (fallbacks[p] != -1 && (fallbacks[p] == tried || fallbacks[p] == alsoTried)) p++;
      convHelper = fallbacks[p++];
      if (convHelper == -1) {
        estack.print();  // every aid failed: the last attempt's report says so
        return 1;
      }
    }
    sourceBudget = !goingOn && convHelper == CONV_SourceStepping && ahead(p, CONV_GMinStepping)
                       ? sourceFailuresBeforeGMin
                       : 0;
    while (estack.top()) estack.pop();  // the reports of the failed attempt go with it
    if (!goingOn)
      logprint(0, "WARNING: %s: %s analysis failed, using fallback #%d (%s)\n", getName(),
               description.c_str(), p, getHelperDescription());
    // The circuits restart from the voltages the attempt starts from, not from where the failed
    // one ended: their step limiting would measure the first steps against those.
    applyNodeset(true);
    restartNonlinear();
    const int result = solve_nonlinear();
    sourceBudget = 0;  // a source stepping of its own, chosen, runs in full
    exception* e = estack.top();
    if (attemptFailed(e)) continue;
    sourceHeld.held = false;  // where gMin stepping converged after a hand-over
    if (result == 0 && notify)
      logprint(1, "NOTIFY: %s: convergence reached after %d iterations\n", getName(), iterations);
    if (e) estack.print();
    return result == 0 ? 0 : 1;
  }
}

template <class T>
const char* nasolver<T>::getHelperDescription() const {
  switch (convHelper) {
  case CONV_Attenuation: return "RHS attenuation";
  case CONV_LineSearch: return "line search";
  case CONV_SteepestDescent: return "steepest descent";
  case CONV_GMinStepping: return "gMin stepping";
  case CONV_SourceStepping: return "source stepping";
  default: return "none";
  }
}

// The forms of the members defined here.
#define TEVO_STEPPING(T) \
  template bool nasolver<T>::innerNewton(int, int, bool, int&, int&); \
  template void nasolver<T>::settlingRows(int&, int&); \
  template void nasolver<T>::resumeFrom(const tvector<T>&, int); \
  template void nasolver<T>::restartNonlinear(); \
  template int nasolver<T>::solve_nonlinear_continuation_gMin(); \
  template int nasolver<T>::solve_nonlinear_continuation_Source(); \
  template int nasolver<T>::fallBack(int, int, bool); \
  template const char* nasolver<T>::getHelperDescription() const;
TEVO_STEPPING(double)
TEVO_STEPPING(std::complex<double>)
#undef TEVO_STEPPING

} // namespace tevo
