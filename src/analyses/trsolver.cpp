// The transient analysis: its definition record, construction, the driver loop over the output
// times, the initial DC operating point, the set-up of steps, methods, rings and circuits, and
// the saving of one output time. The per-step operations are in trsolver_steps.cpp.
#include "analyses/trsolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "analyses/finitesolution.h"
#include "circuit/circuit.h"
#include "data/dataset.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/history.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "data/sweep.h"
#include "analyses/transient.h"
#include "data/vector.h"
#include "util/cnumber.h"

namespace tevo {

namespace {

property_t tr_required[] = {
    {"Type", PROP_STR, {0, "lin"}, {'.', 0, 0, '.', {"lin", "log", nullptr}}},
    {"Start", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Stop", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Points", PROP_INT, {10, PROP_NO_STR}, {'[', 2, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

bool equals(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The most Newton iterations of one step (fewer where MaxIter is lower): see solve().
const int step_iterations = 40;

// Non-convergences in a row at the minimum step after which a run gives up: the step cannot
// shrink any further, so more retries only repeat the same failing solve.
const int max_failures_at_minimum = 8;

// Accepted steps in a row at the minimum step after which a run that would need more than
// crawl_steps more of them to reach its last output time gives up: it does not advance. A step
// up to near_minimum times the minimum counts as one at it: a run whose step grows past the
// minimum only to be rejected there each time advances no faster.
const int max_accepted_at_minimum = 1000;
const double crawl_steps = 1e6;
const double near_minimum = 4;
// The same for steps that stay within small_step times the minimum without settling at it: after
// max_accepted_at_minimum of them in a row, a run that would need more than crawl_small_steps
// more at their mean to reach its last output time gives up.
const double small_step = 100;
const double crawl_small_steps = 1e8;

// Whatever its steps do, a run either advances or ends. Every window_steps steps tried (accepted,
// rejected by the error check and not converged alike) the time the window covered is set
// against the time left to the last output time and against what window_steps steps of the
// maximum step would cover. A window that covers less than window_share of both is slow: at that
// pace the run would need more than window_steps / window_share further steps, with a mean step
// below window_share of the maximum step. slow_windows slow windows in a row end the run: a run
// that advances has bursts of small steps too (an edge running down a long chain of stages takes
// a few windows), and gets past them. A run whose steps are small because its maximum step asks
// for them is never stopped by this rule, however long it is; nor is a window that lands on
// window_corners corners of the sources' waveforms or more: its steps are what their edges ask
// for, and it advances at their pace (a fast clock over a long run).
const int window_steps = 10000;
const double window_share = 1e-3;
const int slow_windows = 10;
const int window_corners = 10;

bool followsSolution(const circuit* c) { return c->followsSolution(); }

// The circuits whose integration states (charges, fluxes) depend on the solution of a step.
bool keepsStates(const circuit* c) { return c->getStates() > 0 && c->hasStateValues(); }

} // namespace

define_t trsolver::anadef = {"TR", 0, 1, 0, 0, tr_required, optionalProperties};

property_t trsolver::optionalProperties[] = {
    {"IntegrationMethod", PROP_STR, {0, "Trapezoidal"},
     {'.', 0, 0, '.', {"Euler", "Trapezoidal", "Gear", "AdamsMoulton", nullptr}}},
    {"Order", PROP_INT, {2, PROP_NO_STR}, {'[', 1, 6, ']', {nullptr}}},
    {"InitialStep", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"MinStep", PROP_REAL, {1e-16, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"MaxStep", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"MaxIter", PROP_INT, {150, PROP_NO_STR}, {'[', 2, 10000, ']', {nullptr}}},
    {"abstol", PROP_REAL, {1e-12, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"vntol", PROP_REAL, {1e-6, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"reltol", PROP_REAL, {1e-3, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"LTEabstol", PROP_REAL, {1e-6, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"LTEreltol", PROP_REAL, {1e-3, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"LTEfactor", PROP_REAL, {1, PROP_NO_STR}, {'[', 1, 16, ']', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Solver", PROP_STR, {0, "CroutLU"},
     {'.', 0, 0, '.',
      {"CroutLU", "DoolittleLU", "HouseholderQR", "HouseholderLQ", "GolubSVD", nullptr}}},
    {"relaxTSR", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    {"initialDC", PROP_STR, {0, "yes"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    PROP_NO_PROP,
};

trsolver::trsolver() : nasolver<double>() {
  type = ANALYSIS_TRANSIENT;
  setDescription("transient");
}

trsolver::trsolver(const std::string& name) : nasolver<double>(name) {
  type = ANALYSIS_TRANSIENT;
  setDescription("transient");
}

trsolver::trsolver(const trsolver& o)
    : nasolver<double>(o), states<double>(o), relaxTSR(o.relaxTSR), initialDC(o.initialDC) {
  if (o.tswp) tswp = new sweep(*o.tswp);
  if (o.tHistory) tHistory = new history(*o.tHistory);
}

trsolver::~trsolver() {
  delete tswp;
  for (tvector<double>*& s : solution) {
    delete s;
    s = nullptr;
  }
  delete tHistory;
}

void trsolver::readSettings() {
  relaxTSR = equals(getPropertyString("relaxTSR"), "yes");
  initialDC = equals(getPropertyString("initialDC"), "yes");
  solverCode = solverCodeOf(getPropertyString("Solver"), solverCode);
}

// The output times must lie on a forward time axis that starts at 0: a span that ends at 0 or
// runs backwards leaves the step control nothing to advance towards.
static const char* refusedTimes(const char* type, double start, double stop) {
  if (!(stop > 0)) return "its Stop time must be above 0";
  if (!(start <= stop)) return "its Start time lies after its Stop time";
  if (equals(type, "log") && !(start > 0)) return "a logarithmic time sweep cannot start at 0";
  return nullptr;
}

int trsolver::solve() {
  if (const char* why = refusedTimes(getPropertyString("Type"), getPropertyDouble("Start"),
                                     getPropertyDouble("Stop"))) {
    logprint(0, "ERROR: %s: cannot run transient analysis: %s\n", getName(), why);
    return -1;
  }
  readSettings();

  runs++;
  current = 0;
  stepDelta = -1;
  landing = -1;
  converged = 0;
  statSteps = statRejected = statIterations = statConvergence = 0;
  fixedPoint = 0;
  dampNext = false;
  run_counters r;

  iterationCap = 0;
  if (initialDC && dcAnalysis() != 0) return -1;

  setDescription("transient");
  // A step starts from a prediction near its solution: an iteration that has not converged
  // within step_iterations wanders (a high-gain chain whose first Newton step overshoots by
  // volts), and half the step, which starts it nearer, costs less than the rest of MaxIter.
  iterationCap = step_iterations;
  initTR();
  if (setupFailed()) return -1;
  const double stop = getPropertyDouble("Stop");
  if (!(stop + deltaMax > stop)) {
    logprint(0, "ERROR: %s: cannot run transient analysis: its maximum step h = %.3e is lost in "
             "the rounding of its Stop time %.3e\n", getName(), deltaMax, stop);
    return -1;
  }
  useCalculation(true);
  solve_pre();
  initSteps();
  if (!tswp) {  // refused with its reason
    solve_post();
    return -1;
  }
  tswp->reset();

  recallSolution();
  applyNodeset(false);
  fillSolution(x);

  probes = anyCircuit([](const circuit* c) { return c->isProbe(); });
  deferEvaluation = settlesAtOnce;
  modeSet = -1;
  setMode(1);
  rejected = 0;
  delta /= 10;
  fillState(0, delta);
  adjustOrder(1);

  const int points = tswp ? tswp->getSize() : 0;
  resultPoints = points;
  // Nothing reads the results before the run ends, however it ends.
  struct gathered {
    trsolver* self;
    ~gathered() {
      self->endLazyIterate();
      self->gatherResults(false);
    }
  } results{this};
  gatherResults(true);
  // Between the steps the circuits are read only through handOutNow (probes, operating points,
  // restarts, order and mode changes): the solutions wait for the next pass over them.
  lazyIterate = true;
  for (int i = 0; i < points; i++) {
    const double t = tswp->next();
    showProgress(i, points);
    // Two output times within one step share it: no step is taken for the second.
    while (r.accepted == 0 || r.saveCurrent < t)
      if (step(t, r, rejected) != 0 || stalls(r)) return -1;
    saveOutput(t, r);
  }

  endLazyIterate();
  saveSolution();  // every circuit holds the last solution, those passed over by the steps too
  deferEvaluation = false;
  solve_post();
  endProgress(true);
  // Averages over no steps (no output times) are reported as 0, not as a quotient of zeros.
  const double steps = statSteps > 0 ? statSteps : 1;
  logprint(1, "NOTIFY: %s: average time-step %g, %d rejections\n", getName(),
           r.saveCurrent / steps, statRejected);
  logprint(1, "NOTIFY: %s: average NR-iterations %g, %d non-convergences\n", getName(),
           statIterations / steps, statConvergence);
  deinitTR();
  return 0;
}

// One pass of the driver towards output time t: predict, correct, then either retry a
// non-converged step with half the step or accept (or, by the error check, reject) the step.
int trsolver::step(double t, run_counters& r, int& retried) {
  updateCoefficients(delta);
  r.error += predictor();
  if (retried) {
    restartSteps();
    retried = 0;
  }
  r.error += corrector();

  exception* e = estack.top();
  // A device without a value at an iterate (code 6) of a step that starts where every device had
  // one (the operating point, an accepted step) is met where the iteration overshot, as a step
  // that does not converge is: both are tried again with half the step, which starts the
  // iteration nearer. The device's account stands before the end should even the minimum step
  // meet it. Without such a start (no initial DC) the device may have no value anywhere, and a
  // cause in the model's make holds at every point: the analysis ends with its account.
  const bool overshot = e && e->getCode() == 6 && e->getData() != exception::structural &&
                        (initialDC || r.accepted > 0);
  if ((e && e->getCode() == 2) || overshot) {
    // What the failed attempt reported beneath (a singular system where it diverged) belongs to
    // it, not to the retry.
    std::string account;
    if (overshot) account = e->getMessage();
    while (estack.top()) estack.pop();
    if (!retryStep(r, retried, account)) return -1;
  } else if (e) {
    estack.print();
    logprint(0, "ERROR: %s: %s analysis failed\n", getName(), getDescription().c_str());
    r.error++;
  }
  if (r.error) return -1;
  return retried ? 0 : acceptStep(t, r);
}

// Halves the step after a non-convergence; false when even the minimum step keeps failing.
bool trsolver::retryStep(run_counters& r, int& retried, const std::string& account) {
  const message_fn say = messageHook();
  const bool atMinimum = !(delta > deltaMin);
  // Asked once: moved back to the last accepted time, the solve time may be 0 again, and the
  // retry must still solve half a step after it, not the start once more.
  const bool back = leftStart(r);
  delta /= 2;
  if (delta <= deltaMin) {
    delta = deltaMin;
    adjustOrder(1);
  }
  if (back) current = r.saveCurrent + delta;
  r.toCorner = false;  // the shorter step ends before it
  statRejected++;
  statConvergence++;
  retried++;
  converged = 0;
  r.error = 0;
  convHelper = CONV_SteepestDescent;
  r.helperCountdown = 2;
  say(0, "WARNING: delta rejected at t = %.3e, h = %.3e (no convergence)\n", r.saveCurrent,
      delta);
  if (atMinimum && ++r.failuresAtMinimum >= max_failures_at_minimum) {
    if (!account.empty()) say(0, "%s\n", account.c_str());
    finiteSolution(*this, util::sformat(" at t = %.3e", r.saveCurrent), false);
    say(0, "ERROR: %s: no convergence at the minimum step h = %.3e at t = %.3e, aborting "
        "%s analysis\n", getName(), delta, r.saveCurrent, getDescription().c_str());
    return false;
  }
  return true;
}

// A converged step: the step control decides on the next step, the time moves on and the
// histories record the solution.
int trsolver::acceptStep(double t, run_counters& r) {
  const message_fn say = messageHook();
  r.failuresAtMinimum = 0;
  r.acceptedAtMinimum = delta > near_minimum * deltaMin ? 0 : r.acceptedAtMinimum + 1;
  const double left = tswp ? tswp->get(tswp->getSize() - 1) - current : 0.0;
  if (r.acceptedAtMinimum > max_accepted_at_minimum && left / deltaMin > crawl_steps) {
    say(0, "ERROR: %s: the time step stays at the minimum h = %.3e at t = %.3e, aborting %s "
        "analysis\n", getName(), delta, current, getDescription().c_str());
    return -1;
  }
  if (delta > small_step * deltaMin) {
    r.acceptedSmall = 0;
    r.smallSpan = 0;
  } else {
    r.acceptedSmall++;
    r.smallSpan += delta;
  }
  // (a step at the minimum is the test above's)
  const double mean = r.acceptedSmall > 0 ? r.smallSpan / r.acceptedSmall : 0.0;
  if (r.acceptedSmall > max_accepted_at_minimum && r.acceptedAtMinimum == 0 &&
      left / mean > crawl_small_steps) {
    say(0, "ERROR: %s: the time step stays near the minimum, at h = %.3e on average over the "
        "last %d steps, at t = %.3e, aborting %s analysis\n", getName(), mean, r.acceptedSmall,
        current, getDescription().c_str());
    return -1;
  }
  if (!matrixFinite()) {
    say(0, "ERROR: %s: Jacobian singular at t = %.3e, aborting %s analysis\n", getName(),
        current, getDescription().c_str());
    return -1;
  }
  statIterations += iterations;
  if (--r.helperCountdown < 0) convHelper = CONV_None;

  landing = -1;
  if (r.accepted < 2) {
    fillStates();
    nextStates();
    rejected = 0;
  } else if (r.afterCorner > 0) {
    // the first steps after a corner, at the first order: the next one is judged at it too
    nextStates();
    rejected = 0;
    r.afterCorner--;
    planStep(t, r);
  } else {
    adjustDelta(t, r);
    adjustOrder(r.afterCorner ? 1 : 0);
  }

  r.saveCurrent = current;
  // A step lost in the rounding of the time would repeat the same solve for ever.
  if (!(current + delta > current)) {
    say(0, "ERROR: %s: time step h = %.3e vanishes at t = %.3e, aborting %s analysis\n",
        getName(), delta, current, getDescription().c_str());
    return -1;
  }
  // A step shortened to end on an output time ends there exactly, not a rounding off it.
  current = landing >= 0 ? landing : current + delta;
  r.accepted++;
  converged++;
  setMode(0);
  keepAccepted(r.saveCurrent, r);
  return 0;
}

bool trsolver::stalls(run_counters& r) {
  if (++r.attempts < window_steps) return false;
  const double covered = r.accepted > 0 ? r.saveCurrent - r.windowStart : 0.0;
  const double first = tswp->get(0), last = tswp->get(tswp->getSize() - 1);
  const double left = last - r.windowStart;
  if (!(covered < window_share * std::fmin(left, window_steps * deltaMax)) ||
      r.corners >= window_corners)
    r.slowWindows = 0;
  else if (++r.slowWindows == 1) r.slowStart = r.windowStart;
  if (r.slowWindows >= slow_windows) {
    // A run that has not reached its first output time yet has no result to show for its steps.
    const bool before = r.accepted == 0 || r.saveCurrent < first;
    logprint(0, "ERROR: %s: %s analysis does not advance: %d steps from t = %.3e covered %.3e s "
             "with the step at h = %.3e, %.3e s before %s, aborting %s analysis\n", getName(),
             getDescription().c_str(), slow_windows * window_steps, r.slowStart,
             r.accepted > 0 ? r.saveCurrent - r.slowStart : 0.0, delta,
             (before ? first : last) - r.saveCurrent,
             before ? "its first output time" : "its last output time", getDescription().c_str());
    return true;
  }
  r.attempts = 0;
  r.corners = 0;
  r.windowStart = r.saveCurrent;
  return false;
}

trsolver::message_fn trsolver::messageHook() const { return &logprint; }

bool trsolver::leftStart(const run_counters&) const { return current > 0; }

void trsolver::keepAccepted(double t, const run_counters& r) {
  if (r.accepted == 1) initHistory(t);
  else updateHistory(t);
}

void trsolver::saveOutput(double t, const run_counters& r) {
  if (t == r.saveCurrent || r.accepted < 2) {
    saveAllResults(t);
    return;
  }
  // Probes read their terminals: only then do the circuits see the interpolated solution.
  solved = *x;
  interpolate(t, r, *x);
  if (probes) saveSolution();
  saveAllResults(t);
  *x = solved;
  if (probes) saveSolution();
}

// Lagrange form through the last min(order + 1, accepted) solutions, at their times counted back
// from the last accepted one by the step ring.
void trsolver::interpolate(double t, const run_counters& r, tvector<double>& out) const {
  const int points = std::min(std::min(corrOrder + 1, r.accepted), 7);
  double times[7];
  times[0] = r.saveCurrent;
  for (int j = 1; j < points; j++) times[j] = times[j - 1] - getState(0, j);
  const int n = countNodes() + countVoltageSources();
  double* o = out.getData();
  for (int i = 0; i < n; i++) o[i] = 0.0;
  for (int j = 0; j < points; j++) {
    double w = 1.0;
    for (int k = 0; k < points; k++)
      if (k != j) w *= (t - times[k]) / (times[j] - times[k]);
    const double* s = X(j + 1).getData();
    for (int i = 0; i < n; i++) o[i] += w * s[i];
  }
}

int trsolver::dcAnalysis() {
  int error = 0;
  setDescription("initial DC");
  initDC();
  if (setupFailed()) return -1;
  useCalculation(false);
  solve_pre();
  applyNodeset(true);
  // The operating point of a net whose equations do not follow the solution is its first solve;
  // any other is confirmed by its residual.
  settlesAtOnce = !anyCircuit(followsSolution);
  residualTest = !settlesAtOnce;
  const int helper = convHelper;
  error = solve_nonlinear();
  settlesAtOnce = false;

  if (exception* e = estack.top()) {
    if (attemptFailed(e)) {
      while (estack.top()) estack.pop();  // the reports of the failed attempt go with it
      convHelper = CONV_LineSearch;
      logprint(0, "WARNING: %s: %s analysis failed, using line search fallback\n", getName(),
               getDescription().c_str());
      applyNodeset(true);
      restart();
      residualTest = true;
      error = solve_nonlinear();
      // Where the line search fails too, the DC analysis's aids: the operating point is the one
      // the DC analysis finds.
      exception* again = estack.top();
      if (attemptFailed(again)) {
        error = fallBack(CONV_LineSearch, helper, false);
        convHelper = CONV_LineSearch;  // a continuation belongs to the operating point alone
      }
      // Whatever the retry left behind is shown here rather than read by a later analysis.
      if (estack.top()) {
        estack.print();
        if (!error) error++;
      }
    } else {
      estack.print();
      error++;
    }
  }

  residualTest = false;  // the time steps' evaluations move the histories
  if (error) finiteSolution(*this, "", false);  // names an iterate that ended without numbers
  storeSolution();
  solve_post();
  if (error) logprint(0, "ERROR: %s: %s analysis failed\n", getName(), getDescription().c_str());
  return error;
}

// The time-dependent independent sources: their DC value (the average, or 0 for a sine) need
// not be their value at the start of a transient.
static bool timedSource(const circuit* c) {
  switch (c->getType()) {
  case kind::vac: case kind::iac: case kind::vam: case kind::vpm: case kind::vpulse:
  case kind::ipulse: case kind::vrect: case kind::irect: case kind::vexp: case kind::iexp:
  case kind::vfile: case kind::ifile: case kind::pac:
    return true;
  default:
    return false;
  }
}

// The time-dependent sources are set up for the transient already: the operating point takes
// their values at the start time (calcTR), which need what their initTR reads.
void trsolver::initDC() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (timedSource(c))
      c->initTR();
    else
      c->initDC();
  }
}

// The operating point the transient starts from: every source at its value at the start time,
// so that the first step starts from a state consistent with the circuit at that time.
void trsolver::calcDC(trsolver* self) {
  for (circuit* c = self->subnet->getRoot(); c; c = c->getNext()) {
    c->calcDC();
    if (timedSource(c)) c->calcTR(self->current);
  }
}

void trsolver::restartSteps() {
  if (nonlinear.empty()) return;
  handOutNow();
  for (circuit* c : nonlinear) c->restartDC();
}

void trsolver::restart() {
  handOutNow();  // the devices start again from the voltages they hold
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    if (c->isNonLinear()) c->restartDC();
}

// The time steps' calculation goes circuit by circuit (eachCircuit); that of the initial
// operating point does not.
void trsolver::useCalculation(bool steps) {
  if (steps)
    setCalculation(calcTR);
  else
    setCalculation(calcDC);
  reportsCircuits = steps;
}

// From an operating point the first step refines that point: the histories follow the iterate,
// so the capacitances stay open. Without one the run starts from the state it holds: the histories
// are taken from the first evaluation alone, and the iterations that follow solve a step from
// that state, their equations agreeing with their Jacobian. Histories taken anew at every
// iteration would move the start with each one, so a nonlinear circuit would drift towards its
// operating point by as many small steps as the iteration takes, and mostly fail to converge.
void trsolver::calcTR(trsolver* self) {
  const double t = self->current;
  self->eachCircuit([t](circuit* c) { c->calcTR(t); });
  if (self->modeSet == 1 && !self->initialDC) self->setMode(0);
}

void trsolver::initMethods() {
  lteReltol = getPropertyDouble("LTEreltol");
  lteAbstol = getPropertyDouble("LTEabstol");
  lteFactor = getPropertyDouble("LTEfactor");
  const char* method = getPropertyString("IntegrationMethod");
  CMethodOrderMax = getPropertyInteger("Order");
  CMethod = transient::correctorType(method, CMethodOrderMax);
  corrType = CMethod;
  PMethod = transient::predictorType(CMethod, CMethodOrderMax, PMethodOrderMax);
  predType = PMethod;
  corrOrder = CMethodOrderMax;
  predOrder = PMethodOrderMax;
}

void trsolver::initStepRing() {
  setStates(2);
  initStates();
  fillState(0, delta);
  saveState(0, deltas);
  setDelta();
  transient::calcCorrectorCoeff(corrType, corrOrder, corrCoeff, deltas);
  transient::calcPredictorCoeff(predType, predOrder, predCoeff, deltas);
}

void trsolver::initSolutions() {
  for (int i = 0; i < 8; i++) {
    delete solution[i];
    solution[i] = new tvector<double>();
    setState(1, (double)i, i);
  }
}

void trsolver::initCircuits() {
  circuit* root = subnet->getRoot();
  for (circuit* c = root; c; c = c->getNext()) initCircuitTR(c);
  for (circuit* c = root; c; c = c->getPrev()) initCircuitTR(c);
  settlesAtOnce = !anyCircuit(followsSolution);
  stateful.clear();
  historied.clear();
  cornered.clear();
  nonlinear.clear();
  // from the net's present head: initialising a device may have put circuits of its own in front
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (keepsStates(c)) stateful.push_back(c);
    if (c->hasHistory()) historied.push_back(c);
    if (c->nextCorner(current) < INFINITY) cornered.push_back(c);
    if (c->isNonLinear()) nonlinear.push_back(c);
  }
}

// Only the states (charges, fluxes) depend on the solution in a net that settles at once: the
// circuits that have none give the same equations again.
void trsolver::evaluateAtSolution() {
  if (!reportsCircuits) {  // the operating point keeps nothing of its evaluation
    saveSolution();
    return;
  }
  if (deferHandOut()) {
    evaluationTime = current;
    std::copy(corrCoeff, corrCoeff + 8, evaluationCoeff);
    std::copy(deltas, deltas + 8, evaluationDeltas);
    evaluationOrder = corrOrder;
    evaluationType = corrType;
    rotationsDeferred = 0;
    // The next step's calculation passes over the circuits anyway: the states are brought up to
    // date there, each circuit once, rather than in a pass of their own.
    if (!deferEvaluation) handOutNow();
    return;
  }
  saveSolution();
  for (circuit* c : stateful) c->calcTR(current);
}

// The deferred evaluation of a circuit with states, as of the step it belongs to, then the
// rotations of the steps accepted since.
void trsolver::handedOut(circuit* c) {
  if (!keepsStates(c)) return;
  // the order and method changed since (adjustOrder): the evaluation is of the old ones
  const bool changed = evaluationOrder != corrOrder || evaluationType != corrType;
  if (changed) {
    c->setOrder(evaluationOrder);
    transient::setIntegrationMethod(c, evaluationType);
  }
  c->setCoefficients(evaluationCoeff);
  c->setDelta(evaluationDeltas);
  c->calcTR(evaluationTime);
  c->setCoefficients(corrCoeff);
  c->setDelta(deltas);
  if (changed) {
    c->setOrder(corrOrder);
    transient::setIntegrationMethod(c, corrType);
  }
  for (int r = 0; r < rotationsDeferred; r++) c->nextState();
}

void trsolver::initTR() {
  initMethods();

  const double start = getPropertyDouble("Start");
  const double stop = getPropertyDouble("Stop");
  const double points = getPropertyDouble("Points");
  delta = getPropertyDouble("InitialStep");
  deltaMin = getPropertyDouble("MinStep");
  deltaMax = getPropertyDouble("MaxStep");

  if (deltaMax == 0.0) deltaMax = std::fmin((stop - start) / (points - 1), stop / 200);
  // A span of no length (or too few points through a variable) gives no usable spacing.
  if (!(deltaMax > 0)) deltaMax = stop / 200;
  if (deltaMin == 0.0) deltaMin = 1e-11 * deltaMax;
  if (delta == 0.0) delta = std::fmin(stop / 200, deltaMax) / 10;
  if (delta < deltaMin) delta = deltaMin;
  if (delta > deltaMax) delta = deltaMax;

  initStepRing();
  initSolutions();
  initCircuits();
}

// Every output time saves a value of each node and source, and the step control takes at least
// one step per output time, each kept in the histories.
void trsolver::initSteps() {
  delete tswp;
  double values = countNodes() + countVoltageSources();
  tswp = createSweep("time", values * (sizeof(std::complex<double>) + sizeof(double)));
}

// Every step sets the mode it solves in; it changes at the first step only.
void trsolver::setMode(int mode) {
  if (mode == modeSet) return;
  handOutNow();  // a deferred evaluation belongs to the mode it was solved in
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) c->setMode(mode);
  modeSet = mode;
}

void trsolver::fillSolution(tvector<double>* s) {
  for (tvector<double>* v : solution) *v = *s;
}

// The dependency of this analysis's results: "time", unless another analysis of the dataset
// already made that one; the later analysis then keeps a time axis of its own under its name
// (and its result vectors carry the same suffix), so that no vector mixes two time axes.
void trsolver::saveAllResults(double t) {
  if (!data) return;
  std::string timeName = "time", suffix;
  vector* tv = data->findDependency("time");
  if (tv && !equals(tv->getOrigin(), getName())) {
    suffix = std::string(".") + getName();
    timeName += suffix;
    tv = data->findDependency(timeName.c_str());
  }
  if (!tv) {
    tv = new vector(timeName);
    tv->setOrigin(getName());
    data->addDependency(tv);
  }
  if (runs == 1) tv->add(t);
  saveResults("Vt" + suffix, "It" + suffix, 0, tv);
}

void trsolver::deinitTR() {
  for (tvector<double>*& s : solution) {
    delete s;
    s = nullptr;
  }
  delete tHistory;
  tHistory = nullptr;
}

} // namespace tevo
