// The DC analysis: its definition record, its circuit stage walks and the attempts with the
// fallback list of convergence aids.
#include "analyses/dcsolver.h"

#include <cstring>
#include <string>

#include "analyses/finitesolution.h"
#include "circuit/circuit.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "circuit/net.h"

namespace tevo {

namespace {

property_t dc_required[] = {PROP_NO_PROP};

property_t dc_optional[] = {
    {"MaxIter", PROP_INT, {150, PROP_NO_STR}, {'[', 2, 10000, ']', {nullptr}}},
    {"abstol", PROP_REAL, {1e-12, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"vntol", PROP_REAL, {1e-6, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"reltol", PROP_REAL, {0.001, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"saveOPs", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"saveAll", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    {"convHelper", PROP_STR, {0, "none"},
     {'.', 0, 0, '.',
      {"none", "SourceStepping", "gMinStepping", "LineSearch", "Attenuation", "SteepestDescent",
       nullptr}}},
    {"Solver", PROP_STR, {0, "CroutLU"},
     {'.', 0, 0, '.',
      {"CroutLU", "DoolittleLU", "HouseholderQR", "HouseholderLQ", "GolubSVD", nullptr}}},
    PROP_NO_PROP,
};

bool equals(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

} // namespace

define_t dcsolver::anadef = {"DC", 0, 1, 0, 0, dc_required, dc_optional};

dcsolver::dcsolver() : nasolver<double>() {
  type = ANALYSIS_DC;
  setDescription("DC");
}

dcsolver::dcsolver(const std::string& name) : nasolver<double>(name) {
  type = ANALYSIS_DC;
  setDescription("DC");
}

dcsolver::dcsolver(const dcsolver& o) : nasolver<double>(o), saveFlags(o.saveFlags) {}

void dcsolver::init() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) c->initDC();
}

void dcsolver::calc(dcsolver* self) {
  for (circuit* c = self->subnet->getRoot(); c; c = c->getNext()) c->calcDC();
}

void dcsolver::restart() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    if (c->isNonLinear()) c->restartDC();
}

void dcsolver::saveOperatingPoints() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    if (c->isNonLinear()) c->saveOperatingPoints();
}

int dcsolver::solve() {
  if (equals(getPropertyString("saveOPs"), "yes")) saveFlags |= SAVE_OPS;
  if (equals(getPropertyString("saveAll"), "yes")) saveFlags |= SAVE_ALL;
  const char* text = getPropertyString("Solver");
  const std::string solver = text ? text : "";

  init();
  if (setupFailed()) return -1;
  setCalculation(calc);
  solve_pre();
  resultPoints = 1;  // a run saves one point (a sweep adds one a run)

  solverCode = solverCodeOf(solver.c_str(), solverCode);
  convHelper = helperCodeOf(getPropertyString("convHelper"));

  int failed;
  if (subnet->isNonLinear() == 0) {
    convHelper = CONV_None;
    failed = solve_linear() != 0;
    if (failed) setupFailed();
  } else {
    residualTest = true;
    failed = solveNonlinearWithFallbacks();
  }
  // A linear solve can overflow, or solve equations that hold no numbers: no operating point.
  if (!failed && !finiteSolution(*this, "", true)) {
    failed = 1;
    reportFailure();
  }

  saveOperatingPoints();
  saveResults("V", "I", saveFlags, nullptr);
  solve_post();
  return failed ? -1 : 0;
}

// Tries the chosen aid, then each aid of the fallback list that was not chosen, until one
// converges. Returns 1 when the last attempt failed. Under a sweep a converged run keeps its
// solution: where the next point's first attempt fails, a start from there comes before the
// aids, and from then on before the start from zero, which is tried again where it fails.
int dcsolver::solveNonlinearWithFallbacks() {
  const int chosen = convHelper;
  const bool resumeFirst = resumable && zeroStartFails;
  int failed = resumeFirst ? resumeLastSolution(chosen) : 1;
  if (failed) {
    convHelper = chosen;
    applyNodeset(true);
    const int result = solve_nonlinear();
    zeroStartFails = attemptFailed(estack.top());
    if (!zeroStartFails) {
      failed = reportAttempt(result);
    } else if (resumable && !resumeFirst && resumeLastSolution(chosen) == 0) {
      failed = 0;
    } else {
      failed = fallBack(chosen, CONV_None, true);
      if (failed) reportFailure(true);
    }
  }
  resumable = !failed && isSwept();
  if (resumable) storeSolution();
  return failed;
}

// The end of an attempt that no aid follows: its notice, what it left on the stack, and its
// failure. 1 when it failed.
int dcsolver::reportAttempt(int result) {
  if (result == 0)
    logprint(1, "NOTIFY: %s: convergence reached after %d iterations\n", getName(), iterations);
  if (estack.top()) estack.print();
  // A failure without its no-convergence report leaves nothing to go on: a device that found no
  // value at the voltages of the iteration said why.
  if (result != 0) reportFailure(true);
  return result == 0 ? 0 : 1;
}

// An iterate without numbers is named where it ends the run: no aid got past it.
void dcsolver::reportFailure(bool iterate) {
  if (iterate) finiteSolution(*this, "", false);
  logprint(0, "ERROR: %s: %s analysis failed\n", getName(), getDescription().c_str());
}

// The next point of a sweep lies near the last one: from the last solution, with the devices'
// limiting afresh there, the run converges where a start from zero needs the aids, which would
// take them again at every point (a hundred times the iterations). Where it fails, the start
// from zero follows as for the first point, and the reports of the attempt go. 0 when it
// converged.
int dcsolver::resumeLastSolution(int chosen) {
  while (estack.top()) estack.pop();
  convHelper = chosen;
  applyNodeset(true);
  recallSolution();
  savePreviousIteration();
  saveSolution();
  restart();
  const int result = solve_nonlinear();
  if (result == 0 && !attemptFailed(estack.top())) return reportAttempt(result);
  while (estack.top()) estack.pop();
  restart();
  return 1;
}

} // namespace tevo
