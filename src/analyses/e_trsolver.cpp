// The externally stepped transient analysis: its definition record, the set-up by the outside
// program, the synchronous and asynchronous steps with the checkpoint that a rejection returns
// to, the history ages of delayed circuits and of the externally controlled sources, and the
// reading and setting operations (conventions in e_trsolver.h).
#include "analyses/e_trsolver.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "analyses/finitesolution.h"
#include "circuit/circuit.h"
#include "equations/environment.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/history.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "math/tmatrix.h"
#include "util/cnumber.h"

namespace tevo {

namespace {

property_t etr_required[] = {PROP_NO_PROP};

const int ring = 8;

} // namespace

define_t e_trsolver::anadef = {"ETR", 0, 1, 0, 0, etr_required, optionalProperties};

e_trsolver::message_fn e_trsolver::defaultMessage() { return &logprint; }

e_trsolver::e_trsolver() : trsolver(), messageFcn(defaultMessage()) {
  type = ANALYSIS_E_TRANSIENT;
}

e_trsolver::e_trsolver(const std::string& name) : trsolver(name), messageFcn(defaultMessage()) {
  type = ANALYSIS_E_TRANSIENT;
}

e_trsolver::e_trsolver(const e_trsolver& o) : trsolver(o), messageFcn(o.messageFcn) {
  type = ANALYSIS_E_TRANSIENT;
}

e_trsolver::~e_trsolver() {
  solve_post();
  endProgress(false);
  deinitTR();
  freeLastSolutions();
}

void e_trsolver::freeLastSolutions() {
  for (tvector<double>*& s : lastSolution) {
    delete s;
    s = nullptr;
  }
}

bool e_trsolver::refusesStep(const char* operation, double t) {
  if (!ready)
    messageFcn(0, "ERROR: %s: %s before a successful init\n", getName(), operation);
  else if (!std::isfinite(t))
    messageFcn(0, "ERROR: %s: %s to t = %g, which is no finite time\n", getName(), operation, t);
  return !ready || !std::isfinite(t);
}

int e_trsolver::init(double start, double firstStep, int mode) {
  ready = solved = false;
  if (!subnet) {
    messageFcn(0, "ERROR: %s: no net to simulate\n", getName());
    return -1;
  }
  if (env) env->runSolver();
  if (!checkBoundValues()) return -1;
  readSettings();

  runs++;
  current = run.saveCurrent = tSync = tTarget = start;
  stepDelta = -1;
  converged = 0;
  statSteps = statRejected = statIterations = statConvergence = 0;
  fixedPoint = 0;

  if (initialDC && dcAnalysis() != 0) return -1;

  setDescription("transient");
  deinitTR();  // a repeated init starts without the time axis of the former one
  initETR(start, firstStep, mode);
  if (setupFailed()) return -1;
  useCalculation(true);
  solve_pre();
  recallSolution();
  applyNodeset(false);
  fillSolution(x);
  fillLastSolution(x);
  modeSet = -1;
  setMode(1);
  run.accepted = 0;
  etrRejected = 0;
  rejected = 0;
  run.helperCountdown = 0;

  if (mode == 0) {
    delta /= 10;
  } else if (mode != 1) {
    exception* e = new exception(7);
    e->setText("Unknown ETR mode.");
    estack.push(e);
    return -2;
  }
  fillState(0, delta);
  adjustOrder(1);
  storeHistoryAges();
  if (solveStart(start) != 0) return -1;
  saveState(0, lastDeltas);
  lastDelta = delta;
  saveCheckpoint();
  ready = true;
  return 0;
}

// The first point of the run, at the start time and consistent with the initial solution: the
// histories record that solution at the start, so that the externally controlled sources hold
// their start values there, and the solve in the initialising mode seeds every integration state
// with it. The first step of the outside program then integrates from a settled start.
int e_trsolver::solveStart(double start) {
  initHistory(start);
  updateCoefficients(delta);
  int error = predictor();
  error += corrector();
  if (estack.top() || error || !matrixFinite()) {
    if (estack.top()) estack.print();
    finiteSolution(*this, util::sformat(" at t = %.3e", start), false);
    messageFcn(0, "ERROR: %s: no solution at the start time t = %.3e\n", getName(), start);
    return -1;
  }
  statIterations += iterations;
  fillStates();
  nextStates();
  rejected = 0;
  run.saveCurrent = start;
  current = start + delta;
  run.accepted = 1;
  converged = 1;
  setMode(0);
  return 0;
}

void e_trsolver::initETR(double start, double firstStep, int mode) {
  initMethods();
  if (mode == 0) {
    delta = getPropertyDouble("InitialStep");
    deltaMin = getPropertyDouble("MinStep");
    deltaMax = getPropertyDouble("MaxStep");
    if (deltaMax == 0.0) deltaMax = firstStep;
    if (deltaMin == 0.0) deltaMin = 1e-11 * deltaMax;
    if (delta == 0.0) delta = firstStep;
    if (delta < deltaMin) delta = deltaMin;
    if (delta > deltaMax) delta = deltaMax;
  } else if (mode == 1) {
    delta = firstStep;
    deltaMin = 1e-11;
    deltaMax = DBL_MAX / 10;
  }
  initStepRing();
  freeLastSolutions();
  for (tvector<double>*& s : lastSolution) s = new tvector<double>();
  initSolutions();
  lastTime = start;
  saveState(0, lastDeltas);
  lastDelta = delta;
  initCircuits();
}

// Synchronous stepping: one step from the synchronised time to t, with the circuits evaluated at
// t, so that sources (the externally controlled ones among them) give their values at the end of
// the interval they are integrated over.
int e_trsolver::stepsolve_sync(double t) {
  solved = false;
  if (refusesStep("stepsolve_sync", t)) return -1;
  run.helperCountdown = 0;
  tTarget = t;
  if (!(t > tSync)) {
    messageFcn(0, "ERROR: %s: a step to t = %.3e does not advance from t = %.3e\n", getName(), t,
               tSync);
    return -1;
  }
  updateExternalInterpTime(t);
  delta = t - tSync;
  current = t;
  updateCoefficients(delta);
  int error = predictor();
  restartSteps();
  error += corrector();

  bool failed = false;
  exception* e = estack.top();
  if (e && e->getCode() == 2) {
    while (estack.top()) estack.pop();  // the reports of the failed attempt go with it
    convHelper = CONV_SteepestDescent;
    run.helperCountdown = 2;
    messageFcn(0, "WARNING: delta rejected at t = %.3e, h = %.3e (no convergence)\n",
               run.saveCurrent, delta);
    // The second run answers the failure of the first: a step that converges there is solved.
    error = solve_nonlinear();
    e = estack.top();
    if (e && e->getCode() == 2) {
      estack.pop();
      statRejected++;
      statConvergence++;
      etrRejected++;
      converged = 0;
      error = 0;
      failed = true;
      finiteSolution(*this, util::sformat(" at t = %.3e", t), false);
      messageFcn(0, "ERROR: %s: no convergence at t = %.3e, h = %.3e\n", getName(), t, delta);
    } else if (e) {
      estack.print();
      error++;
    }
  } else if (e) {
    estack.print();
    error++;
  }
  if (error || failed) return -1;
  if (!matrixFinite()) {
    messageFcn(0, "ERROR: %s: Jacobian singular at t = %.3e, aborting %s analysis\n", getName(),
               current, getDescription().c_str());
    return -1;
  }
  solved = true;
  return 0;
}

void e_trsolver::acceptstep_sync() {
  if (!ready || !solved) return;
  solved = false;
  statIterations += iterations;
  if (--run.helperCountdown < 0) convHelper = CONV_None;
  if (run.accepted < 2) {
    fillStates();
    nextStates();
    rejected = 0;
  } else {
    adjustDelta_sync(current);
    adjustOrder(0);
  }
  run.saveCurrent = current;
  run.accepted++;
  converged++;
  setMode(0);
  updateHistory(run.saveCurrent);
  tSync = run.saveCurrent;
  current = run.saveCurrent + delta;  // the next solution's time, as after an asynchronous step
  syncAccepted = true;
}

// The outside program chooses every step: the step is only kept within its limits, and always
// accepted.
void e_trsolver::adjustDelta_sync(double) {
  deltaOld = delta;
  if (delta > deltaMax) delta = deltaMax;
  if (delta < deltaMin) delta = deltaMin;
  stepDelta = -1;
  nextStates();
  rejected = 0;
}

// Asynchronous stepping: the transient's own passes up to t.
int e_trsolver::stepsolve_async(double t) {
  solved = false;
  if (refusesStep("stepsolve_async", t)) return -1;
  // A rejection returns to the last acceptance: after a synchronous one, to the state this step
  // starts from. Kept here rather than at each synchronous acceptance, which need not pay for it.
  if (syncAccepted) keepCheckpoint(tSync);
  run.helperCountdown = 0;
  run.error = run.failuresAtMinimum = 0;  // each call counts its own failures
  tTarget = t;
  updateExternalInterpTime(t);
  updateHistoryAges(t - lastTime);
  // The step chosen at the end of the last call did not know this target: it ends there at the
  // latest, and the step after it may resume the one chosen.
  if (!relaxTSR && current > t && t > run.saveCurrent) {
    stepDelta = delta;
    delta = t - run.saveCurrent;
    current = t;
  }
  do {
    if (step(t, run, etrRejected) != 0) return -1;
  } while (run.saveCurrent < t);
  solved = true;
  return 0;
}

void e_trsolver::keepAccepted(double t, const run_counters&) {
  tSync = t;  // a synchronous step that follows starts from here
  updateHistory(t);
}

void e_trsolver::acceptstep_async() {
  if (!ready || !solved) return;
  solved = false;
  keepCheckpoint(tTarget);
}

void e_trsolver::keepCheckpoint(double t) {
  copySolution(solution, lastSolution);
  lastTime = t;
  saveState(0, lastDeltas);
  lastDelta = delta;
  saveCheckpoint();
}

void e_trsolver::rejectstep_async() {
  if (!ready) return;
  if (syncAccepted) {
    messageFcn(0, "ERROR: %s: rejectstep_async without an asynchronous step since the last "
               "acceptance\n", getName());
    return;
  }
  solved = false;
  copySolution(lastSolution, solution);
  truncateHistory(saved.run.saveCurrent);
  restoreCheckpoint();
  for (int i = 0; i < ring; i++) deltas[i] = lastDeltas[i];
  delta = lastDelta;
  setDelta();
}

void e_trsolver::saveCheckpoint() {
  syncAccepted = false;
  checkpoint& s = saved;
  s.rings = static_cast<const states<double>&>(*this);
  s.current = current;
  s.sync = tSync;
  s.delta = delta;
  s.deltaOld = deltaOld;
  s.stepDelta = stepDelta;
  for (int i = 0; i < ring; i++) {
    s.corrCoeff[i] = corrCoeff[i];
    s.predCoeff[i] = predCoeff[i];
  }
  s.corrOrder = corrOrder;
  s.predOrder = predOrder;
  s.corrType = corrType;
  s.predType = predType;
  s.rejected = rejected;
  s.converged = converged;
  s.etrRejected = etrRejected;
  s.convHelper = convHelper;
  s.run = run;
  s.x = *x;
  s.integrators.clear();
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    s.integrators.emplace_back(c, static_cast<const integrator&>(*c));
}

void e_trsolver::restoreCheckpoint() {
  const checkpoint& s = saved;
  static_cast<states<double>&>(*this) = s.rings;
  current = s.current;
  tSync = s.sync;
  delta = s.delta;
  deltaOld = s.deltaOld;
  stepDelta = s.stepDelta;
  for (int i = 0; i < ring; i++) {
    corrCoeff[i] = s.corrCoeff[i];
    predCoeff[i] = s.predCoeff[i];
  }
  corrOrder = s.corrOrder;
  predOrder = s.predOrder;
  corrType = s.corrType;
  predType = s.predType;
  rejected = s.rejected;
  converged = s.converged;
  etrRejected = s.etrRejected;
  convHelper = s.convHelper;
  run = s.run;
  for (const auto& entry : s.integrators) static_cast<integrator&>(*entry.first) = entry.second;
  modeSet = -1;  // the modes are those of the restored states
  *x = s.x;
  saveSolution();  // the circuits see the accepted solution again
}

void e_trsolver::copySolution(tvector<double>** src, tvector<double>** dest) {
  for (int i = 0; i < ring; i++) {
    TEVO_PRECONDITION_AS(src[i]->size() == dest[i]->size(),
                         "src[i]->size () == dest[i]->size ()");
    *dest[i] = *src[i];
  }
}

void e_trsolver::fillLastSolution(tvector<double>* v) {
  for (int i = 0; i < ring; i++) *lastSolution[(int)getState(1, i)] = *v;
}

void e_trsolver::storeHistoryAges() {
  initialHistoryAges.clear();
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    if (c->hasHistory()) initialHistoryAges.push_back(c->getHistoryAge());
}

void e_trsolver::updateHistoryAges(double d) {
  std::size_t k = 0;
  for (circuit* c = subnet->getRoot(); c && k < initialHistoryAges.size(); c = c->getNext())
    if (c->hasHistory()) c->setHistoryAge(std::fmax(initialHistoryAges[k++], d));
}

void e_trsolver::truncateHistory(double t) {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    if (c->hasHistory()) c->truncateHistory(t);
  if (tHistory) tHistory->truncate(t);  // also when no circuit shares the axis
}

// Each externally controlled source reaches its target at t and keeps just the past back to the
// newest recorded time, with a margin.
void e_trsolver::updateExternalInterpTime(double t) {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (c->getType() != kind::ecvs) continue;
    c->setProperty("Tnext", t);
    if (tHistory && tHistory->size() > 0) {
      double d = t - tHistory->last();
      c->setHistoryAge(d + 0.1 * d);
    }
  }
}

int e_trsolver::getsolution(double* out, int size) const {
  if (!ready || !x || !out) return -1;
  const int n = (int)x->size();
  if (size < n) return -1;
  for (int i = 0; i < n; i++) out[i] = (*x)(i);
  return 0;
}

int e_trsolver::getNodeV(const char* name, double& v) const {
  if (!ready || !name) return -1;
  const int nr = getNodeNr(name);
  if (nr < 0) return -1;
  v = nr == 0 ? 0.0 : (*x)(nr - 1);
  return 0;
}

circuit* e_trsolver::findCircuit(int kind, const char* name) const {
  if (!name || !subnet) return nullptr;
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (c->getType() != kind) continue;
    const std::string sub = c->getSubcircuit();
    const std::string full = sub.empty() ? std::string(name) : sub + "." + name;
    if (full == c->getName()) return c;
  }
  return nullptr;
}

int e_trsolver::getVProbeV(const char* name, double& v) const {
  if (!ready) return -1;
  circuit* c = findCircuit(kind::vprobe, name);
  if (!c) return -1;
  c->saveOperatingPoints();
  v = c->getOperatingPoint("Vr");
  return 0;
}

int e_trsolver::getIProbeI(const char* name, double& v) const {
  if (!ready) return -1;
  circuit* c = findCircuit(kind::iprobe, name);
  if (!c) return -1;
  const int row = getN() + c->getVoltageSource();
  if (row < 0 || row >= (int)x->size()) return -1;
  v = (*x)(row);
  return 0;
}

int e_trsolver::setECVSVoltage(const char* name, double u) {
  circuit* c = findCircuit(kind::ecvs, name);
  if (!c) return -1;
  // every later step would fail on it
  if (!std::isfinite(u)) {
    messageFcn(0, "ERROR: %s: voltage %g of `%s' is not a finite number\n", getName(), u, name);
    return -1;
  }
  c->setProperty("U", u);
  return 0;
}

// Read entry by entry, the matrix is dense whichever way it is held: an entry outside the sparse
// pattern is 0.
int e_trsolver::getJacRows() const { return ready ? matrixOrder() : 0; }

int e_trsolver::getJacCols() const { return ready ? matrixOrder() : 0; }

int e_trsolver::getJacData(int r, int c, double& v) const {
  const int n = ready ? matrixOrder() : 0;
  if (r < 0 || c < 0 || r >= n || c >= n) return -1;
  v = matrixEntry(r, c);
  return 0;
}

void e_trsolver::printx() {
  if (!ready || !x || x->size() <= 2) return;
  char line[1024];
  {
    util::c_locale_scope c_numbers;
    std::snprintf(line, sizeof line,
                  "%f\t%18.17f\t%6.5f %6.5f %6.5f %6.5f %6.5f %6.5f %6.5f %6.5f", current,
                  (*x)(2), (*solution[0])(2), (*solution[1])(2), (*solution[2])(2),
                  (*solution[3])(2), (*solution[4])(2), (*solution[5])(2), (*solution[6])(2),
                  (*solution[7])(2));
  }
  messageFcn(0, "%s", line);
}

void e_trsolver::debug() {
  if (!subnet) return;
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    messageFcn(0, "%s", c->getName());
    const std::string sub = c->getSubcircuit();
    if (!sub.empty()) std::printf("subcircuit Name %s\n", sub.c_str());
  }
}

} // namespace tevo
