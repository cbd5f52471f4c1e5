// The per-step operations of the transient analysis, shared with the externally stepped one:
// coefficient update, predictor and corrector, the local truncation-error check with the step
// adjustment and the landing on output times, the order ramp, the rotation of the rings and
// integration states, the preparation of each circuit and the histories of delayed circuits.
//
// Every loop over the solution runs once over its N + M entries; the rings rotate by index.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "circuit/circuit.h"
#include "data/history.h"
#include "circuit/net.h"
#include "analyses/transient.h"
#include "analyses/trsolver.h"
#include "util/forms.h"

namespace tevo {

namespace {
const double ringing_cut = 0.7;
const double corner_restart = 0.01;
} // namespace

void trsolver::updateCoefficients(double h) {
  setState(0, h);
  saveState(0, deltas);
  transient::calcCorrectorCoeff(corrType, corrOrder, corrCoeff, deltas);
  transient::calcPredictorCoeff(predType, predOrder, predCoeff, deltas);
}

int trsolver::predictor() {
  switch (predType) {
  case transient::INTEGRATOR_EULER: predictEuler(); break;
  case transient::INTEGRATOR_GEAR: predictGear(); break;
  case transient::INTEGRATOR_ADAMSBASHFORD: predictBashford(); break;
  default: *x = X(1); break;
  }
  // Equations that do not follow the solution come out the same (to rounding) at any point:
  // a net that settles at once is evaluated where the circuits stand.
  if (!settlesAtOnce) {
    if (lazyIterate)
      offerSolution();
    else
      saveSolution();
  }
  X(0) = *x;
  return 0;
}

// x = p0 X1 + p1 X2 + ... + pk X(k+1).
void trsolver::predictGear() {
  const int n = countNodes() + countVoltageSources();
  double* out = x->getData();
  for (int i = 0; i < n; i++) out[i] = 0.0;
  for (int j = 0; j <= predOrder; j++) {
    const double* past = X(j + 1).getData();
    const double p = predCoeff[j];
    for (int i = 0; i < n; i++) out[i] += p * past[i];
  }
}

// x = p0 X1 + sum over j = 1..k of pj (Xj - X(j+1)) / hj: past derivatives times the weights.
void trsolver::predictBashford() {
  const int n = countNodes() + countVoltageSources();
  double* out = x->getData();
  const double* last = X(1).getData();
  for (int i = 0; i < n; i++) out[i] = predCoeff[0] * last[i];
  for (int j = 1; j <= predOrder; j++) {
    const double* newer = X(j).getData();
    const double* older = X(j + 1).getData();
    const double w = predCoeff[j] / deltas[j];
    for (int i = 0; i < n; i++) out[i] += w * (newer[i] - older[i]);
  }
}

// x = p0 X1 + p1 (X1 - X2) / h1: linear extrapolation.
void trsolver::predictEuler() {
  const int n = countNodes() + countVoltageSources();
  double* out = x->getData();
  const double* x1 = X(1).getData();
  const double* x2 = X(2).getData();
  const double w = predCoeff[1] / deltas[1];
  for (int i = 0; i < n; i++) out[i] = predCoeff[0] * x1[i] + w * (x1[i] - x2[i]);
}

int trsolver::corrector() { return solve_nonlinear(); }

// The trapezoidal rule takes a component whose time constant tau lies far below the step from
// one step to the next by -(1 - 2 tau / h) / (1 + 2 tau / h), next to -1: its error does not die
// away but flips its sign at every step, and where the step changes, what the rule carries from
// the last step (each charge's current) no longer fits the new one, which starts such a ringing
// of the size of the error the change made. A circuit with gain carries it on. Taken for a
// truncation error, the ringing holds the step down or rejects it again, and a shorter step only
// damps it where it comes near tau: a chain of amplifiers with picosecond internal nodes crawls
// through every edge. So the step that follows a rejected trapezoidal step is solved by the
// backward-difference formula of the same order (Gear, 2), which takes such a component to its
// value within tau / h and leaves each charge a current that fits it; the step after returns to
// the trapezoidal rule. Judged as any step, by that formula's own error constants. Only where the
// rejection cuts the step to less than ringing_cut of it (adjustDelta): a ringing of the size of
// the change makes the estimate far exceed its tolerance, while a step rejected by less holds a
// truncation error that the trapezoidal rule resolves at the shorter step, and the damping would
// cost accuracy there (an edge running round a ring of inverters is timed 7 times worse; cut to
// half, the high-gain chains above take 15 % longer).
void trsolver::adjustOrder(int reduce) {
  const bool damp = dampNext && !reduce;
  dampNext = false;
  // the step just solved was a damping one: the next returns to the method
  const bool damped = corrType != transient::correctorType(CMethod, corrOrder);
  if (!reduce && !damp && !damped && (corrOrder >= CMethodOrderMax || rejected)) return;
  if (reduce) corrOrder = 1;
  else if (!rejected && corrOrder < CMethodOrderMax) corrOrder++;

  corrType = transient::correctorType(CMethod, corrOrder);
  if (damp && corrType == transient::INTEGRATOR_TRAPEZOIDAL)
    corrType = transient::INTEGRATOR_GEAR;  // of the same order, 2
  predType = transient::predictorType(corrType, corrOrder, predOrder);
  // (a deferred evaluation keeps the order and method it was solved with: handedOut)
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    c->setOrder(corrOrder);
    transient::setIntegrationMethod(c, corrType);
  }
}

namespace {

// The smallest |tol / err| over the node rows of the whole groups of four among [0, n) whose
// difference between the corrected and the predicted value is finite and above its floor (0, or
// share times floor by row), at most ratio: four rows to a division. The smallest of numbers is
// the same whatever their order.
TEVO_FORMS double smallestRatio(const double* corrected, const double* predicted,
                                const double* floor, double share, int n, double reltol,
                                double abstol, double weight, double ratio) {
  quad low = {ratio, ratio, ratio, ratio};
  for (int i = 0; i + 4 <= n; i += 4) {
    quad c, p, f = {0, 0, 0, 0};
    std::memcpy(&c, corrected + i, sizeof c);
    std::memcpy(&p, predicted + i, sizeof p);
    if (floor) {
      std::memcpy(&f, floor + i, sizeof f);
      f *= share;
    }
    const quad dif = c - p;
    const quad size = (quad)((quadBits)dif & magnitude_bits);
    const quadBits counted = (size <= DBL_MAX) & (size > f);
    const quad now = (quad)((quadBits)c & magnitude_bits),
               before = (quad)((quadBits)p & magnitude_bits);
    const quad tol = reltol * (now > before ? now : before) + abstol;
    const quad q = (quad)((quadBits)(tol / (weight * dif)) & magnitude_bits);
    const quad taken = counted ? q : low;
    low = taken < low ? taken : low;
  }
  for (int j = 0; j < 4; j++) ratio = std::fmin(ratio, low[j]);
  return ratio;
}

} // namespace

// The sum of the magnitudes of the weights with which the predictor takes the accepted
// solutions: how much of their rounding the prediction carries.
double trsolver::predictorGain() const {
  double w[9] = {};
  switch (predType) {
  case transient::INTEGRATOR_GEAR:
    for (int j = 0; j <= predOrder && j < 8; j++) w[j] = predCoeff[j];
    break;
  case transient::INTEGRATOR_EULER:
  case transient::INTEGRATOR_ADAMSBASHFORD: {
    // p0 X1 + sum over j of pj (Xj - X(j+1)) / hj
    const int k = predType == transient::INTEGRATOR_EULER ? 1 : std::min(predOrder, 7);
    w[0] = predCoeff[0];
    for (int j = 1; j <= k; j++) {
      w[j - 1] += predCoeff[j] / deltas[j];
      w[j] -= predCoeff[j] / deltas[j];
    }
    break;
  }
  default: w[0] = 1; break;
  }
  double gain = 0;
  for (double v : w) gain += std::fabs(v);
  return gain;
}

// The smallest |tol / err| over the rows, those whose difference lies within share times their
// floor (where floor is given) passed over.
double trsolver::errorRatio(const double* floor, double share) const {
  const double reltol = lteReltol, abstol = lteAbstol;
  const double ec = transient::getCorrectorError(corrType, corrOrder);
  const double ep = transient::getPredictorError(predType, predOrder);
  const double weight = lteFactor * (ec / (ep - ec));
  const int N = countNodes(), M = countVoltageSources();
  const double* corrected = x->getData();
  const double* predicted = X(0).getData();
  // The step each unknown allows grows with |tol / err|: the smallest ratio sets the step, and
  // only that one needs the root. The node rows after the last whole group of four and the
  // sources' rows go one by one.
  double ratio = smallestRatio(corrected, predicted, floor, share, N, reltol, abstol, weight,
                               INFINITY);
  for (int i = N - N % 4; i < N + M; i++) {
    // Independent voltage sources force their branch currents; these say nothing of the error.
    if (i >= N) {
      circuit* c = findVoltageSource(i - N);
      if (c && c->isVSource()) continue;
    }
    const double dif = corrected[i] - predicted[i];
    if (!std::isfinite(dif) || dif == 0.0 || (floor && std::fabs(dif) <= share * floor[i]))
      continue;
    // both are numbers where their difference is finite
    const double now = std::fabs(corrected[i]), before = std::fabs(predicted[i]);
    const double tol = reltol * (now > before ? now : before) + abstol;
    const double err = weight * dif;
    // Where |tol| is at least ratio |err| with a margin over the product's roundings (a normal
    // number), the quotient rounds to more than ratio, which it would leave as it is.
    const double bound = ratio * std::fabs(err) * (1 + 0x1p-50);
    if (bound >= 0x1p-1022 && std::fabs(tol) >= bound) continue;
    ratio = std::fmin(ratio, std::fabs(tol / err));
  }
  return ratio;
}

double trsolver::errorLimit() {
  const double root = 1.0 / (corrOrder + 1);
  const std::size_t rows = (std::size_t)(countNodes() + countVoltageSources());
  // A difference that the rounding of the solutions can make is no truncation error: the Newton
  // iteration takes a value as settled within what its solve resolves of it (resolution), so the
  // corrected value may be off by that, and the prediction by as much of each solution it is
  // made of times the predictor's weights. Taken for an error, the rounding of a node that large
  // conductances tie would hold the step down, where it grows as the step shrinks.
  const double share = 1 + predictorGain();
  double ratio = errorRatio(nullptr, 0);
  // Only a row within its floor that sets the ratio needs the resolution of this solution, which
  // costs a solve: the last one worked out tells where that may be, sixteen times over, and more
  // where the step shrank since (the ties' conductances C / h grow as it does).
  const std::vector<double>& before = lastResolution();
  const bool judged = before.size() >= rows && resolvedStep > 0;
  const double grown = judged ? 16 * share * std::fmax(1, resolvedStep / delta) : 0;
  if (!judged || errorRatio(before.data(), grown) != ratio) {
    const std::vector<double>& resolved = resolution();
    if (resolved.size() >= rows) {
      ratio = errorRatio(resolved.data(), share);
      resolvedStep = delta;
    }
  }
  return std::fmin(DBL_MAX, delta * std::exp(std::log(ratio) * root));
}

// The step at most doubles, and only when the error allows well more than the step.
double trsolver::limitGrowth(double n) const {
  const double limit = n > 1.9 * delta ? 2 * delta : delta;
  return std::fmin(n, limit);
}

double trsolver::checkDelta() {
  delta = limitGrowth(errorLimit());
  return delta;
}

double trsolver::clipStep(double h) const {
  if (h > deltaMax) h = deltaMax;
  if (h < deltaMin) h = deltaMin;
  return h;
}

// Every step solved is judged by its own truncation error, a step shortened to end on an output
// time or a corner as well as any other. A step that ended on a corner starts the steps after it
// again as at the start: at the first order (acceptStep), and corner_restart of the step wanted
// before the corner or of the way to the next one, whichever is shorter; the first two of them
// are not judged, for the predictions that would judge them run across the corner (the second's
// from the time just before a jump). The third, judged from the first two, may double: a
// hundredth leaves it within its error where the corner bends the solution sharply (an edge of a
// microsecond into 0.1 ms), and costs a few steps more where not.
void trsolver::adjustDelta(double t, run_counters& r) {
  deltaOld = delta;
  const double limit = errorLimit();
  delta = clipStep(limitGrowth(limit));

  if (delta > 0.9 * deltaOld || !(delta < deltaOld)) {
    nextStates();
    rejected = 0;
    // After a step shortened for an output time, the step wanted before it, where the error of
    // the short step allows that step.
    const double wanted = stepDelta > 0.0 && limit >= stepDelta ? std::fmax(delta, stepDelta)
                                                               : delta;
    delta = clipStep(wanted);
    if (r.toCorner) {
      r.corners++;
      delta = clipStep(corner_restart * std::fmin(wanted, cornerAfter(current, r) - current));
      r.afterCorner = 2;
    }
  } else {
    rejected++;
    statRejected++;
    current = r.saveCurrent;  // the step after starts where the rejected one did, exactly
  }
  // by the error's own cut, before a landing shortens the step
  dampNext = rejected != 0 && delta < ringing_cut * deltaOld;
  planStep(t, r);
}

void trsolver::planStep(double t, run_counters& r) {
  stepDelta = -1.0;
  landing = -1.0;
  r.toCorner = false;
  const double corner = cornerAfter(current, r);
  // (an output time reached, which the driver still steps towards, does not hold the step)
  const bool outputs = !relaxTSR && (statConvergence == 0 || converged > 64) && t > current;
  // An output time up to a sliver before the corner gives way to it: the step after would be
  // that sliver, which is never stepped.
  if (!outputs || corner <= t + 1e-9 * delta) {
    landOn(corner);
    r.toCorner = landing == corner;
  } else {
    landOn(t);
  }
}

double trsolver::cornerAfter(double from, run_counters& r) const {
  const double reached = from + std::fmax(deltaMin, 8 * DBL_EPSILON * std::fabs(from));
  if (!(r.corner > reached)) {
    r.corner = INFINITY;
    for (const circuit* c : cornered) r.corner = std::fmin(r.corner, c->nextCorner(reached));
  }
  return r.corner;
}

// Shortens the next step (from the current time) so that it ends on time t. Slivers of a rounding
// are never stepped: their error estimate throws the step control back to tiny steps. So a time a
// rounding short of t counts as t (the output there is interpolated), and a step that would end a
// rounding short of t or past it ends on it. A step that would leave less than the minimum step
// before t is halved.
void trsolver::landOn(double t) {
  const double wanted = delta;
  if (!(t < INFINITY) || t - current <= 1e-9 * delta) return;
  const double left = t - (current + delta);
  if (std::fabs(left) <= 1e-9 * delta) {
    delta = t - current;
    landing = t;
  } else if (deltaMin > left && left > 0) {
    delta = clipStep(delta / 2.0);
  } else if (delta > t - current && t > current) {
    delta = clipStep(t - current);
    stepDelta = wanted;
    if (delta == t - current) landing = t;
  }
}

void trsolver::fillStates() {
  handOutNow();
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (!c->hasStateValues()) continue;
    for (int s = 0; s < c->getStates(); s++) c->fillState(s, c->getState(s));
  }
}

void trsolver::nextStates() {
  if (handOutDeferred())
    rotationsDeferred++;  // each circuit turns its states after its deferred evaluation
  else
    for (circuit* c : stateful) c->nextState();
  X(0) = *x;
  nextState();
  statSteps++;
}

void trsolver::setDelta() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) c->setDelta(deltas);
}

void trsolver::initCircuitTR(circuit* c) {
  c->initTR();
  c->initStates();
  c->setCoefficients(corrCoeff);
  c->setOrder(corrOrder);
  transient::setIntegrationMethod(c, corrType);
}

void trsolver::initHistory(double t) {
  delete tHistory;
  tHistory = new history();
  tHistory->push_back(t);
  tHistory->self();
  double age = 0.0;
  for (circuit* c : historied) {
    c->applyHistory(tHistory);
    saveHistory(c);
    age = std::fmax(age, c->getHistoryAge());
  }
  tHistory->setAge(age);
}

void trsolver::updateHistory(double t) {
  if (!tHistory) {
    initHistory(t);
    return;
  }
  if (!(t > tHistory->last())) return;
  tHistory->push_back(t);
  for (circuit* c : historied) saveHistory(c);
  tHistory->drop();
}

void trsolver::saveHistory(circuit* c) {
  const int N = countNodes();
  for (int i = 0; i < c->getSize(); i++) {
    const int r = findAssignedNode(c, i);
    c->appendHistory(i, r < 0 ? 0.0 : (*x)(r));
  }
  for (int j = 0; j < c->getVoltageSources(); j++)
    c->appendHistory(c->getSize() + j, (*x)(N + c->getVoltageSource() + j));
}

} // namespace tevo
