// What the nodal solver's convergence test allows a row beyond its tolerance (nasolver.h): the
// rounding of the terms of the equation that fixes it, and the resolution of the latest solve,
// a few rounding errors of every term carried through the system's factors.
#include "solvers/nasolver.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "circuit/circuit.h"
#include "solvers/nasolver_internal.h"

namespace tevo {

// The magnitudes of the terms that the circuits at node row r write into that row's equation at
// the present solution (entry times unknown, currents), and the entry of unknown `own` there (a
// node's diagonal, a source's current).
template <class T>
typename nasolver<T>::row_terms nasolver<T>::rowTerms(int r, int own) const {
  const int N = countNodes(), M = countVoltageSources();
  const T* now = x->getData();
  row_terms sum;
  std::complex<double> diagonal = 0.0;
  for (std::size_t a = attachedStart[(std::size_t)r]; a < attachedStart[(std::size_t)r + 1]; a++) {
    const circuit* c = attached[a].first;
    const int port = attached[a].second;
    terminalRange ts;
    if (!terminalsOf(c, ts)) continue;
    auto add = [&](std::complex<double> entry, int column) {
      sum.terms += std::abs(entry * toComplex(now[column]));
      if (column == own) diagonal += entry;
    };
    for (const terminal& q : ts) add(c->getY(port, q.port), q.row);
    const int first = c->getVoltageSource(), last = std::min(first + c->getVoltageSources(), M);
    for (int l = first; l < last; l++) add(c->getB(port, l), N + l);
    if (c->isISource() || c->isNonLinear()) sum.terms += std::abs(c->getI(port));
  }
  sum.own = std::abs(diagonal);
  return sum;
}

// What the rounding of the equation that fixes a row of the solution leaves of its value, where
// the terms of that equation are far larger than the value (a derivative held on a node at a tiny
// time step, a source current set through a capacitor's companion): a few rounding errors of
// every term. A source current is fixed by the node equation at either terminal; the one that
// fixes it best counts.
template <class T>
double nasolver<T>::roundingFloor(int i) const {
  const int N = countNodes();
  if (i < N) {
    const row_terms t = rowTerms(i, i);
    return t.own > 0 ? roundingShare * t.terms / t.own : 0;
  }
  const circuit* s = findVoltageSource(i - N);
  terminalRange own;
  if (!terminalsOf(s, own)) return 0;
  double best = HUGE_VAL;
  for (const terminal& t : own) {
    const row_terms r = rowTerms(t.row, i);
    if (r.own > 0) best = std::min(best, roundingShare * r.terms / r.own);
  }
  return std::isfinite(best) ? best : 0;
}

// What rounding leaves of a node's current: a few rounding errors of each of its terms, the
// currents its terminals inject and the linear parts they take off (Y v).
template <class T>
double nasolver<T>::currentRoundingFloor(int i) const {
  return roundingShare * rowTerms(i, i).terms;
}

// The factors of the latest solve can solve again: the sparse path's, and the dense LU's.
template <class T>
bool nasolver<T>::factorsAtHand() const {
  if (!factored || !x || !z) return false;
  if (sparseBound) return solverCode != ALGO_LU_FACTORIZATION_CROUT;
  return equationSystem && (solverCode == ALGO_LU_DECOMPOSITION_CROUT ||
                            solverCode == ALGO_LU_DECOMPOSITION_DOOLITTLE ||
                            solverCode == ALGO_LU_SUBSTITUTION_CROUT ||
                            solverCode == ALGO_LU_SUBSTITUTION_DOOLITTLE);
}

// out = |A| m, by row, for the system the latest solve solved.
template <class T>
void nasolver<T>::magnitudeProduct(const std::vector<double>& m, std::vector<double>& out) const {
  const int n = (int)m.size();
  out.assign(m.size(), 0.0);
  if (sparseBound) {
    sparse->magnitudeProduct(m.data(), out.data(), transposed);
    return;
  }
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) out[(std::size_t)r] += std::abs((*A)(r, c)) * m[(std::size_t)c];
}

// The solve of A x = z gives the exact solution of equations that miss by the rounding of their
// terms: by a rounding error or so of |A| |x| + |z| in each row (what the assembly of A and z and
// the elimination leave). A miss d moves the solution by A^-1 d. The rule: a few rounding errors
// of every term (roundingShare, as each row's own floor takes them), the rows' misses taken
// together with one sign and carried through the factors at hand, e = |A^-1 (roundingShare
// (|A| |x| + |z|))|. Where a conductance G ties two nodes that far smaller ones h hold, the
// pair's common value moves by the rounding of the tie's terms (G |v| each) over h, which this
// carries on to every node the pair reaches; the pair's difference, held by G, moves by that
// over G.
template <class T>
const std::vector<double>& nasolver<T>::resolution() {
  if (resolvedValid) return resolved;
  resolvedValid = true;
  resolved.clear();
  if (!factorsAtHand()) return resolved;
  const std::size_t n = (std::size_t)matrixOrder();
  if (n == 0 || x->size() < n || z->size() < n) return resolved;
  const T *v = x->getData(), *rhs = z->getData();
  resolveTerms.resize(n);
  for (std::size_t i = 0; i < n; i++) resolveTerms[i] = std::abs(v[i]);
  magnitudeProduct(resolveTerms, resolved);
  if (resolveRhs.size() != n) resolveRhs = tvector<T>((unsigned long)n);
  if (resolveOut.size() != n) resolveOut = tvector<T>((unsigned long)n);
  T* miss = resolveRhs.getData();
  for (std::size_t i = 0; i < n; i++) miss[i] = T(roundingShare * (resolved[i] + std::abs(rhs[i])));
  if (sparseBound) {
    sparse->solve(miss, resolveOut.getData(), transposed);
  } else {
    equationSystem->setAlgo(ALGO_LU_SUBSTITUTION_CROUT);
    equationSystem->passEquationSys(nullptr, &resolveOut, &resolveRhs);
    equationSystem->solve();
    equationSystem->setAlgo(solverCode);
  }
  const T* e = resolveOut.getData();
  for (std::size_t i = 0; i < n; i++) resolved[i] = std::abs(e[i]);
  // Far from the solution the linearised system may resolve nothing at all (a device's currents
  // of 1e10 A at an overshoot), while the next step still moves it by volts: a solve that does
  // not resolve the node voltages within reltol of the largest of them tells nothing of where
  // the iteration stands, and its resolution is not used.
  const std::size_t nodes = std::min(n, (std::size_t)countNodes());
  double most = 0, largest = 0;
  for (std::size_t i = 0; i < n; i++)
    if (!std::isfinite(resolved[i])) most = HUGE_VAL;
  for (std::size_t i = 0; i < nodes; i++) {
    most = std::max(most, resolved[i]);
    largest = std::max(largest, std::abs(v[i]));
  }
  if (!(most <= reltol * largest)) resolved.clear();
  return resolved;
}

template <class T>
double nasolver<T>::resolutionOf(int i) {
  const std::vector<double>& e = resolution();
  return (std::size_t)i < e.size() ? e[(std::size_t)i] : 0.0;
}

// What a node's current may move by where the solve cannot resolve the voltages it follows: the
// equivalent currents of the nonlinear circuits at the node follow their terminal voltages, by
// their conductances times what the solve resolves of those voltages. The other circuits' parts
// of the current stay as they are within one solve.
template <class T>
double nasolver<T>::currentResolution(int r) {
  const std::vector<double>& e = resolution();
  if (e.empty()) return 0.0;
  const int M = countVoltageSources(), N = countNodes();
  double sum = 0.0;
  for (std::size_t a = attachedStart[(std::size_t)r]; a < attachedStart[(std::size_t)r + 1]; a++) {
    const circuit* c = attached[a].first;
    if (!c->isNonLinear()) continue;
    const int port = attached[a].second;
    terminalRange ts;
    if (!terminalsOf(c, ts)) continue;
    for (const terminal& q : ts) sum += std::abs(c->getY(port, q.port)) * e[(std::size_t)q.row];
    const int first = c->getVoltageSource(), last = std::min(first + c->getVoltageSources(), M);
    for (int l = first; l < last; l++)
      sum += std::abs(c->getB(port, l)) * e[(std::size_t)(N + l)];
  }
  return sum;
}

// The forms of the members defined here.
#define TEVO_RESOLUTION(T) \
  template typename nasolver<T>::row_terms nasolver<T>::rowTerms(int, int) const; \
  template double nasolver<T>::roundingFloor(int) const; \
  template double nasolver<T>::currentRoundingFloor(int) const; \
  template bool nasolver<T>::factorsAtHand() const; \
  template void nasolver<T>::magnitudeProduct(const std::vector<double>&, std::vector<double>&) const; \
  template const std::vector<double>& nasolver<T>::resolution(); \
  template double nasolver<T>::resolutionOf(int); \
  template double nasolver<T>::currentResolution(int);
TEVO_RESOLUTION(double)
TEVO_RESOLUTION(std::complex<double>)
#undef TEVO_RESOLUTION

} // namespace tevo
