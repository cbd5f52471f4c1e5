// The nodal solver's convergence test (nasolver.h): a Newton step converges where every row of
// the solution, and at the node rows the right-hand side, moved by less than its tolerance, or
// else by no more than the rounding of its terms or the solve's resolution leaves it; where no
// device still limits its step; and, with the residual test, where the equations hold at the
// iterate the step started from (the residual, with gMin stepping's shunts).
#include "solvers/nasolver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/net.h"
#include "circuit/nodelist.h"
#include "solvers/nasolver_internal.h"
#include "util/forms.h"

namespace tevo {

namespace {

// The first row of [from, to), to the group of four it lies in, that may fail stepFails' test
// without its extra allowance (its values not both finite, or their difference at least
// fraction (tol + reltol |now|)), or else the first of the rows after the last whole group; to
// where none does. The rows before it all pass; those from it on are for stepFails itself.
TEVO_FORMS int firstStepFailing(const double* now, const double* before, int from, int to,
                                double tol, double fraction, double reltol) {
  int i = from;
  for (; i + 4 <= to; i += 4) {
    quad a, b;
    std::memcpy(&a, now + i, sizeof a);
    std::memcpy(&b, before + i, sizeof b);
    const quad na = (quad)((quadBits)a & magnitude_bits), nb = (quad)((quadBits)b & magnitude_bits);
    const quad step = (quad)((quadBits)(a - b) & magnitude_bits);
    const quadBits fails =
        ~(na <= DBL_MAX) | ~(nb <= DBL_MAX) | (step >= fraction * (tol + reltol * na));
    if ((fails[0] | fails[1] | fails[2] | fails[3]) != 0) return i;
  }
  return i;
}

} // namespace

template <class T>
double nasolver<T>::shunt(int i) const {
  return i < countNodes() && nodeList && nodeList->isTied(i) ? 0.0 : gMin;
}

template <class T>
int nasolver<T>::checkConvergence() {
  int N = countNodes(), M = countVoltageSources();
  bool rhs = convHelper == CONV_None;
  stepHeld = false;
  // Vectors that do not match fail the first row; where they match, each row takes the
  // arithmetic of its tests alone.
  const std::size_t rows = (std::size_t)(N + M);
  if (rows > 0) {
    if (!(previousX && previousX->size() == x->size() && x->size() >= rows &&
          (!rhs || (previousZ && previousZ->size() == z->size() && z->size() >= rows))))
      return 0;
    const T *xNow = x->getData(), *xBefore = previousX->getData();
    const T *zNow = rhs ? z->getData() : nullptr, *zBefore = rhs ? previousZ->getData() : nullptr;
    // whether a device turned its linearisation, looked up at the first row that asks
    int turned = -1;
    auto anyTurned = [&] {
      if (turned < 0) turned = anyDeviceTurned();
      return turned == 1;
    };
    // The node rows before the first that may fail its first tests pass them all, and need
    // nothing else; from there the rows run one by one (the few source rows always).
    int first = 0;
    if constexpr (std::is_same<T, double>::value) {
      first = firstStepFailing(xNow, xBefore, 0, N, vntol, stepFraction, reltol);
      if (rhs) first = firstStepFailing(zNow, zBefore, 0, first, abstol, stepFraction, reltol);
    }
    // What the solve resolves of a node is used only within reltol of the largest node voltage
    // (resolution): a node that moved by more fails without it.
    double largest = -1;
    auto beyondResolution = [&](int i) {
      if (i >= N) return false;
      if (largest < 0) {
        largest = 0;
        for (int k = 0; k < N; k++) largest = std::max(largest, (double)std::abs(xNow[k]));
      }
      return stepFails(xNow[i], xBefore[i], vntol, reltol * largest);
    };
    for (int i = first; i < N + M; i++) {
      // the solution's row, and only where it fails by its tolerance, by what rounding leaves
      const double tol = i < N ? vntol : abstol;
      if (stepFails(xNow[i], xBefore[i], tol, 0) &&
          stepFails(xNow[i], xBefore[i], tol, roundingFloor(i)) &&
          (beyondResolution(i) || stepFails(xNow[i], xBefore[i], tol, resolutionOf(i))))
        return 0;
      // a node's current sums the companion currents of every terminal on it, each the
      // rounded difference of a device's current and its linear part: a node that many
      // terminals feed may miss by what rounding leaves of those terms. Equivalent currents
      // also move where a device turned its linearisation to another branch at the same bias
      // (a channel bouncing about vds = 0 takes its drain and source in turn): then a node
      // whose equation held at the iterate has settled, whatever they did.
      if (rhs && stepFails(zNow[i], zBefore[i], i < N ? abstol : vntol, 0) &&
          (i >= N || (stepFails(zNow[i], zBefore[i], abstol, currentRoundingFloor(i)) &&
                      stepFails(zNow[i], zBefore[i], abstol, currentResolution(i)) &&
                      !(residualTest && anyTurned() && (startResidualNow(), balancedRow(i))))))
        return 0;
    }
  }
  // A device that limited its step stands for another point than the solution: the solution
  // may repeat while the device still walks towards it.
  // Only a circuit with terminals takes part in the system, and only a nonlinear one limits its
  // step; a vector of them is read without chasing the net's list from circuit to circuit.
  for (const circuit* c : nonlinearWithTerminals())
    if (c->isLimited()) return 0;
  stepHeld = true;
  // A step that stays within the tolerance proves nothing where the step is not the way to the
  // solution (an ill-conditioned or repaired system, a device that switches between two
  // models): the iterate that the step started from must satisfy the equations.
  if (residualTest && !(startResidualNow() < 1)) return 0;
  return 1;
}

// The circuits still hold their evaluation at the iterate that the solve started from, which
// the loop keeps in previousX until the test has run.
template <class T>
double nasolver<T>::startResidualNow() {
  if (startResidualPending) {
    startResidual = previousX ? residualShare(*previousX) : HUGE_VAL;
    startResidualPending = false;
  }
  return startResidual;
}

// A node row sums the currents that the circuits draw from the node (Y v + B j - I of each) and
// may miss by abstol plus reltol of the largest of them; a voltage-source row sums its terms
// (C v + D j - E) and may miss by vntol plus reltol of their magnitudes. Either may also miss by
// what rounding leaves of its terms. A residual that is not a number fails every allowance.
template <class T>
const std::vector<std::pair<const circuit*, typename nasolver<T>::terminalSpan>>&
nasolver<T>::circuitsWithTerminals() const {
  if (inNetOrder.empty()) {
    for (circuit* s = subnet ? subnet->getRoot() : nullptr; s; s = s->getNext()) {
      auto found = terminals.find(s);
      if (found == terminals.end()) continue;
      inNetOrder.push_back({s, found->second});
      if (s->isNonLinear()) limiting.push_back(s);
    }
  }
  if (inNetOrder.capacity() > inNetOrder.size()) inNetOrder.shrink_to_fit();
  if (limiting.capacity() > limiting.size()) limiting.shrink_to_fit();
  return inNetOrder;
}

template <class T>
const std::vector<const circuit*>& nasolver<T>::nonlinearWithTerminals() const {
  circuitsWithTerminals();  // finds them with the others
  return limiting;
}

template <class T>
bool nasolver<T>::anyDeviceTurned() const {
  for (const circuit* c : nonlinearWithTerminals())
    if (c->isTurned()) return true;
  return false;
}

template <class T>
double nasolver<T>::residualShare(const tvector<T>& at) const {
  const int N = countNodes(), M = countVoltageSources();
  rowBalanced.assign((std::size_t)(N + M), 0);
  if (at.size() != (std::size_t)(N + M)) return 0;
  // Every DC iteration takes this test: the rows are kept between calls, and each row's sums of
  // a circuit gathered in registers (the terms in their order).
  residualRows.assign((std::size_t)(N + M), residual_row{});
  residual_row* rows = residualRows.data();
  const T* v = at.getData();
  // Adds a term to a circuit's sum for a row and its magnitude to the row's.
  auto add = [](T term, T& sum, double& terms) {
    sum += term;
    terms += std::abs(term);
  };
  auto value = [](std::complex<double> a) { return MatValX(a, (T*)nullptr); };
  // see the allowance below
  const bool circling = convHelper == CONV_None && anyDeviceTurned();
  for (const auto& [s, terms] : circuitsWithTerminals()) {
    const terminalRange ts = range(terms);
    const int first = s->getVoltageSource(), last = std::min(first + s->getVoltageSources(), M);
    const bool injects = s->isISource() || s->isNonLinear();  // as createIVector reads I
    const std::complex<double>* Y = s->entriesY();  // at placeY, as getY reads it
    for (const terminal& t : ts) {
      residual_row& r = rows[(std::size_t)t.row];
      T i = T(0);
      double magnitudes = r.terms;
      for (const terminal& q : ts) {
        const int p = s->placeY(t.port, q.port);
        if (p < 0) continue;
        const T y = value(Y[p]);
        add(y * v[q.row], i, magnitudes);
        if (circling) r.moved += std::abs(y) * vntol;
      }
      for (int k = first; k < last; k++) add(value(s->getB(t.port, k)) * v[N + k], i, magnitudes);
      if (injects) add(value(-s->getI(t.port)), i, magnitudes);
      r.terms = magnitudes;
      r.miss += i;
      r.largest = std::max(r.largest, std::abs(i));
    }
    for (int k = first; k < last; k++) {
      residual_row& r = rows[(std::size_t)(N + k)];
      T e = T(0);
      double magnitudes = r.terms;
      for (const terminal& q : ts) add(value(s->getC(k, q.port)) * v[q.row], e, magnitudes);
      for (int l = first; l < last; l++) add(value(s->getD(k, l)) * v[N + l], e, magnitudes);
      add(value(-s->getE(k)), e, magnitudes);
      r.terms = magnitudes;
      r.miss += e;
      r.largest = r.terms;
    }
  }
  // A row whose miss changed its sign over a step within the tolerance has its balance between
  // the two iterates: a node that bounces about its balance, where a device's slope differs on
  // the two sides (a channel at vds = 0), misses by its slope times the bounce. An unbalanced
  // node that small steps do not move keeps the sign of its miss.
  const double source = subnet ? subnet->getSrcFactor() : 1.0;
  const double gMinNow = convHelper == CONV_GMinStepping ? gMin : 0.0;
  const bool bracketing = stepHeld && missBefore.size() == (std::size_t)(N + M) &&
                          missBeforeGMin == gMinNow && missBeforeSource == source;
  missBefore.resize((std::size_t)(N + M));
  double worst = 0;
  for (int k = 0; k < N + M; k++) {
    residual_row& r = rows[(std::size_t)k];
    if (convHelper == CONV_GMinStepping) r.miss += shunt(k) * v[k];  // the diagonal it adds
    double allowed = (k < N ? abstol : vntol) + reltol * r.largest + roundingShare * r.terms;
    // Where a device turned its linearisation to another branch at the same bias, the iterates
    // may circle within the solution's tolerance, each node's equation missing by its slopes
    // times a move within vntol: a node between two conducting channels that carry no current
    // misses by nanoamperes for a microvolt. Such a node holds as far as vntol can tell. Only
    // plain Newton allows it: in the continuation methods each step's solution starts the next,
    // and the stricter test keeps their path.
    if (circling && k < N) allowed = std::max(allowed, r.moved);
    double share = std::abs(r.miss) / allowed;
    if (std::isnan(share)) {
      missBefore.clear();
      return HUGE_VAL;
    }
    if constexpr (std::is_same<T, double>::value)
      if (share > 1 && bracketing && r.miss * missBefore[(std::size_t)k] < 0) share = 0;
    missBefore[(std::size_t)k] = r.miss;
    rowBalanced[(std::size_t)k] = share <= 1;
    worst = std::max(worst, share);
  }
  missBeforeGMin = gMinNow;
  missBeforeSource = source;
  return worst;
}

// The forms of the members defined here.
#define TEVO_CONVERGENCE(T) \
  template double nasolver<T>::shunt(int) const; \
  template int nasolver<T>::checkConvergence(); \
  template double nasolver<T>::startResidualNow(); \
  template const std::vector<std::pair<const circuit*, typename nasolver<T>::terminalSpan>>& nasolver<T>::circuitsWithTerminals() const; \
  template const std::vector<const circuit*>& nasolver<T>::nonlinearWithTerminals() const; \
  template bool nasolver<T>::anyDeviceTurned() const; \
  template double nasolver<T>::residualShare(const tvector<T>&) const;
TEVO_CONVERGENCE(double)
TEVO_CONVERGENCE(std::complex<double>)
#undef TEVO_CONVERGENCE

} // namespace tevo
