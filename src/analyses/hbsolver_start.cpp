// Where the harmonic balance starts and what it does when Newton's steps do not settle: the DC
// operating point of the net (the small-signal limit of the balance, found with the DC
// analysis's aids and the node sets), a start once more with limited steps, and the excitations
// stepped up from zero to their full amplitudes (the counterpart of the DC analysis's source
// stepping), each stage from the balance of the last.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "analyses/dcsolver.h"
#include "analyses/hbsolver.h"
#include "circuit/circuit.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"

namespace tevo {

namespace {

// The stepping: its first step, the smallest a failed stage may shrink it to, and the most
// stages it takes (the first with the whole iteration limit, every other with a quarter of it,
// but no fewer than shortestStage where the limit allows: a junction's swing takes a few
// iterations at every share of the drive).
constexpr double firstStep = 0.1, smallestStep = 1e-3;
constexpr int maxStages = 64, shortestStage = 12;
// The iterations of all attempts of a start together, in units of MaxIter.
constexpr int budgetShare = 8;
// The most evaluations of a device at one sample that settle its limiting at a start.
constexpr int settleLimit = 20;

} // namespace

// The DC analysis at its defaults on this net, before the circuits are set up for the balance,
// its reports held back (its aids are no concern of the balance, and a part that cannot work
// with its parameters says so again as the balance sets it up). Empty where it fails.
bool hbsolver::operatingPoint() {
  dcStart.clear();
  dcsolver dc(getName() ? getName() : "");
  dc.setNet(subnet);
  dc.setEnv(env);
  for (const property_t* p = dcsolver::definition()->optional; p->key; p++) {
    if (p->type == PROP_STR)
      dc.addProperty(p->key, p->defaultString == PROP_NO_STR ? nullptr : p->defaultString, true);
    else
      dc.addProperty(p->key, p->defaultNumber, true);
  }
  exception* before = estack.top();
  FILE* status = file_status;
  FILE* error = file_error;
  file_status = file_error = nullptr;
  const int failed = dc.solve();
  file_status = status;
  file_error = error;
  estack.popAbove(before);
  if (failed) return false;
  // Every circuit holds the voltages of its terminals at the operating point.
  for (circuit* c = subnet->getRoot(); c; c = c->getNext())
    for (int i = 0; i < c->getSize(); i++) dcStart[c->getNode(i)->getName()] = c->getV(i).real();
  return true;
}

// The operating point as the 0 Hz entries of the balanced nodes; none where there is none.
const hbsolver::cvector* hbsolver::operatingStart(cvector& v) const {
  if (dcStart.empty()) return nullptr;
  v = cvector((unsigned long)bn());
  int a = 0;
  for (strlist::cell* c = banodes ? banodes->head() : nullptr; c; c = c->next, a++) {
    auto found = dcStart.find(c->str ? c->str : "");
    if (found != dcStart.end()) v(a * nfreqs) = found->second;
  }
  return &v;
}

// A device limits the step of each junction against its last evaluation at that sample, which
// at a new start is of another iterate: it is evaluated at the start until no step is limited (a
// few times at most), so that the first Newton step is taken from the start itself.
void hbsolver::startFrom(const cvector* v) {
  if (v) *V = *v;
  else V->set(0.0);
  *Vp = *V;
  *Vt = *V;
  VectorIFFT(*Vt, 1);
  exception* before = estack.top();
  for (int t = 0; t < nfreqs; t++)
    for (circuit* c : nolcircuits)
      for (int k = 0; k < settleLimit; k++) {
        saveNodeVoltages(c, t);
        c->calcHB(t);
        if (!c->isLimited()) break;
      }
  estack.popAbove(before);
}

// The excitations at alpha times their amplitudes at every frequency but 0 Hz: the constant term
// of the linear network's equations (linear in the excitations) and the driven nodes' samples.
void hbsolver::scaleExcitations(double alpha) {
  const int N = nfreqs;
  for (int i = 0; i < bn(); i++) (*Is)(i) = i % N == 0 ? (*IsFull)(i) : alpha * (*IsFull)(i);
  drivenSamples(alpha);
}

// The start: the last run's balance where there is one (the next point of a sweep lies near
// it), else the operating point. Where Newton's steps from there overshoot a junction's
// exponential and wander without settling, or reach voltages where a device has no value or the
// system is singular: from the operating point, then once more with every step limited, then
// with the excitations stepped up. Where the start itself has no value or a singular system (a
// strong drive whose first samples put a junction so far forward that its conductance swamps the
// rest of the circuit by rounding) a limited step would begin from the same system: the
// excitations are stepped up at once, where the first stage starts from the bias alone, unless
// the bias alone has such a fault too (no stepping can help there, and none is announced: the
// run reports the fault at the bias). All attempts together take at most budgetShare times
// MaxIter iterations; an attempt that comes to rest at its rounding (tolerances below what the
// arithmetic resolves) ends the start, as no other start would meet them either. Returns the
// iterations of all attempts.
int hbsolver::balanceFromStart(int MaxIter, bool resumed, bool& converged, bool& valueless,
                               bool& singular) {
  exception* start = estack.top();
  auto drop = [&] {
    estack.popAbove(start);
    valueless = singular = false;
  };
  cvector op;
  const cvector* at = operatingStart(op);
  bool warned = false;
  auto startAtOperatingPoint = [&] {
    if (!at && !warned)
      logprint(0, "WARNING: %s: no DC operating point to start from, balancing from zero\n",
               getName());
    warned = true;
    startFrom(at);
  };
  int left = budgetShare * MaxIter, total = 0, iterations = 0;
  auto attempt = [&](bool limited) {
    iterations = balance(std::min(MaxIter, left), limited, converged, valueless, singular);
    left -= iterations;
    total += iterations;
    return converged || stalled || left < 2;
  };
  const char* from = at ? "the operating point" : "zero";
  if (!resumed) startAtOperatingPoint();
  if (attempt(false)) return total;
  if (resumed && at) {
    drop();
    startAtOperatingPoint();
    if (attempt(false)) return total;
  }
  const bool atStart = (valueless || singular) && iterations == 1;
  if (atStart) {
    const char* fault = valueless ? "a device without a value" : "a singular Jacobian";
    drop();
    const bool lasting = faultsWithoutDrive(at, valueless, singular);
    left--, total++;
    if (lasting) return total;
    logprint(0, "WARNING: %s: %s at the start, stepping the excitations up from zero\n",
             getName(), fault);
  } else {
    if (valueless)
      logprint(0, "WARNING: %s: a device without a value after %d iterations, balancing again "
                  "from %s with limited steps\n", getName(), iterations, from);
    else if (singular)
      logprint(0, "WARNING: %s: a singular Jacobian after %d iterations, balancing again from %s "
                  "with limited steps\n", getName(), iterations, from);
    else
      logprint(0, "WARNING: %s: no convergence after %d iterations, balancing again from %s with "
                  "limited steps\n", getName(), iterations, from);
    drop();
    startAtOperatingPoint();
    if (attempt(true)) return total;
    logprint(0, "WARNING: %s: no convergence with limited steps, stepping the excitations up "
                "from zero\n", getName());
  }
  drop();
  return total + stepExcitations(MaxIter, left, at, converged, valueless, singular);
}

// Whether the start has no value or a singular Jacobian with the excitations off too (the
// flags then say which, the stack holds its records). The stepping's first stage is a limited
// balance from there, and where its first iteration fails (a device without a value at the bias,
// a node held by nothing) no share of the drive helps. One iteration tells.
bool hbsolver::faultsWithoutDrive(const cvector* op, bool& valueless, bool& singular) {
  bool converged = false;
  scaleExcitations(0.0);
  startFrom(op);
  balance(1, true, converged, valueless, singular);
  scaleExcitations(1.0);
  return valueless || singular;
}

// From the balance without the excitations (the bias alone), each stage from the last one's
// with a quarter of the iteration limit (see shortestStage), as the DC analysis steps its
// sources: the step grows by half after a stage that converged and halves after one that did
// not, down to smallestStep; at most maxStages stages and `left` iterations. Returns the
// iterations of all stages.
int hbsolver::stepExcitations(int MaxIter, int left, const cvector* op, bool& converged,
                              bool& valueless, bool& singular) {
  exception* start = estack.top();
  const int limit = std::min(MaxIter, std::max(shortestStage, MaxIter / 4 + 1));
  startFrom(op);
  cvector last;
  double alpha = 0, step = firstStep;
  int iterations = 0;
  converged = false;
  for (int pass = 0; pass < maxStages && left - iterations >= 2; pass++) {
    const double next = pass == 0 ? 0.0 : std::min(1.0, alpha + step);
    scaleExcitations(next);
    iterations += balance(std::min(pass == 0 ? MaxIter : limit, left - iterations), true,
                          converged, valueless, singular);
    if (converged) {
      if (next == 1.0) break;
      alpha = next;
      last = *V;
      if (pass > 0) step *= 1.5;
      converged = false;  // a balance at part of the excitations is none
      continue;
    }
    if (pass == 0 || stalled || step <= smallestStep) break;
    logprint(1, "NOTIFY: %s: no balance at %.4g of the excitations, stepping from %.4g by %.4g\n",
             getName(), next, alpha, step / 2);
    estack.popAbove(start);
    valueless = singular = false;
    step /= 2;
    startFrom(&last);
  }
  scaleExcitations(1.0);
  return iterations;
}

} // namespace tevo
