// The nodal solver's linear solve (nasolver.h): the solve on the sparse or the dense path with the
// damping aids after it, the matrix as either path holds it, one solve of the assembled system,
// and the reports of its failures (floating nodes, voltage sources in conflict, a singular matrix).
#include "solvers/nasolver.h"

#include <complex>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "data/logging.h"
#include "circuit/nodelist.h"
#include "solvers/nasolver_internal.h"

namespace tevo {

// ---- linear solve ----------------------------------------------------------------------------

template <class T>
void nasolver<T>::runMNA() {
  // Factors can be reused only once a matrix of this run has been handed over.
  bool rebuilt = rebuildMatrix || !factored;
  if (sparseBound) {
    solveSparse(rebuilt);
  } else {
    equationSystem->setAlgo(solverCode);
    equationSystem->passEquationSys(rebuilt ? A : nullptr, x, z);
    if (rebuilt) assembled = false;  // A now holds the factors
    equationSystem->solve();
  }
  factored = true;
  resolvedValid = false;
  stepFraction = 1.0;
  if (convHelper < CONV_Attenuation || convHelper > CONV_SteepestDescent) return;
  if (!previousUsable() || estack.top()) return;
  undamped = *x;
  switch (convHelper) {
  case CONV_Attenuation: applyAttenuation(); break;
  case CONV_LineSearch: lineSearch(); break;
  case CONV_SteepestDescent: steepestDescent(); break;
  default: break;
  }
}

// The default LU's three codes: factorise a matrix handed over (code 8 only factorises), then
// substitute (code 32 only substitutes, with the factors of the last matrix).
template <class T>
void nasolver<T>::solveSparse(bool rebuilt) {
  if (rebuilt) sparse->factorize();
  if (solverCode != ALGO_LU_FACTORIZATION_CROUT)
    sparse->solve(z->getData(), x->getData(), transposed);
}

template <class T>
int nasolver<T>::matrixOrder() const {
  if (sparseBound) return sparse->order();
  return A ? A->getRows() : 0;
}

template <class T>
T nasolver<T>::matrixEntry(int r, int c) const {
  return sparseBound ? sparse->get(r, c) : (*A)(r, c);
}

template <class T>
bool nasolver<T>::matrixFinite() const {
  if (sparseBound) return sparse->isFinite();
  return !A || A->isFinite();
}

template <class T>
void nasolver<T>::transposeMatrix() {
  if (sparseBound) transposed = !transposed;
  else if (A) A->transpose();
}

// The aids step from the previous iterate, which must belong to a system of this size and be a
// number throughout: from the last iterate of a diverged attempt (a retry of a time step starts
// after one) every trial point would be none either.
template <class T>
bool nasolver<T>::previousUsable() const {
  return previousX && previousZ && x && previousX->size() == x->size() &&
         previousZ->size() == z->size() && previousX->isFinite() && previousZ->isFinite();
}

template <class T>
int nasolver<T>::solve_linear() {
  rebuildMatrix = 1;
  return solve_once();
}

template <class T>
int nasolver<T>::solve_once() {
  TEVO_PRECONDITION (nodeList != nullptr && x != nullptr);
  int result = 0;
  beginAssemblyByCircuit();
  calculate();
  fusing = false;  // a step that did not go through eachCircuit leaves it to createMatrix
  // Nothing to solve: what the failed device left in its matrices is no linearisation, and a
  // factorisation of it would bury the report under pivot warnings.
  if (evaluationFailed()) return 1;
  // the aids that change the step evaluate the circuits elsewhere before the test
  startResidualPending = residualTest && (convHelper == CONV_None ||
                                          convHelper == CONV_GMinStepping ||
                                          convHelper == CONV_SourceStepping);
  startResidual = residualTest && !startResidualPending ? residualShare() : 0;
  createMatrix();
  runMNA();
  if (exception* e = estack.top()) {
    switch (e->getCode()) {
    case 5: result = zeroPivotReports(); break;
    case 0:
    case 4: result = singularReport(); break;
    case 6: result = 1; break;  // left for the analysis to report
    default: estack.print(); break;
    }
  }
  if (result == 0 && solutionToCircuits && !deferSolution) {
    if (iterateDeferral && byCircuitValid && !handOutPending)
      deferIterate();
    else
      saveSolution();
  }
  return result;
}

// The solver went on with a tiny pivot. At a node row that is a floating node, worth a warning.
// At a voltage-source row the sources fix some voltage twice (a loop of voltage sources, sources
// in parallel, a zero resistor across a source): no solution, and the analysis fails, naming the
// first source that the factorisation found in conflict (the reports come newest first).
template <class T>
int nasolver<T>::zeroPivotReports() {
  int N = countNodes(), conflict = -1;
  for (exception* e = estack.top(); e && e->getCode() == 5; e = estack.top()) {
    int r = e->getData();
    estack.pop();
    if (r >= 0 && r < N)
      logprint(0, "WARNING: %s: inserted virtual resistance at node `%s' connected to [%s]\n",
               getName(), nodeList->get(r).c_str(), nodeList->getNodeString(r).c_str());
    else if (r >= N)
      conflict = r - N;
  }
  if (conflict < 0) return 0;
  pushSourceConflict(conflict);
  return 1;
}

// The code-1 report of voltage source k, naming the other sources of its loop when it has one.
template <class T>
void nasolver<T>::pushSourceConflict(int k) {
  circuit* s = findVoltageSource(k);
  exception* e = new exception(1);
  std::string loop = sourceLoop(k);
  if (loop.empty())
    e->setText("voltage source `%s' conflicts with some other voltage source",
               s ? s->getName() : "");
  else
    e->setText("voltage source `%s' conflicts with %s: voltage sources in a loop or in parallel",
               s ? s->getName() : "", loop.c_str());
  estack.push(e);
}

// The rows (N for ground) between which voltage source k fixes the voltage, when it is a plain
// voltage constraint: its row reads the voltages of just those nodes and no source current.
template <class T>
bool nasolver<T>::sourceBranch(int k, int& a, int& b) const {
  circuit* s = findVoltageSource(k);
  terminalRange own;
  if (!terminalsOf(s, own)) return false;
  for (int l = s->getVoltageSource(); l < s->getVoltageSource() + s->getVoltageSources(); l++)
    if (s->getD(k, l) != 0.0) return false;
  std::map<int, std::complex<double>> byB, byC;
  for (const terminal& t : own) {
    byB[t.row] += s->getB(t.port, k);
    byC[t.row] += s->getC(k, t.port);
  }
  std::vector<int> rows;
  for (auto& entry : byB) {
    if (entry.second == 0.0) continue;
    if (byC[entry.first] == 0.0) return false;
    rows.push_back(entry.first);
  }
  for (auto& entry : byC)
    if (entry.second != 0.0 && byB[entry.first] == 0.0) return false;
  if (rows.empty() || rows.size() > 2) return false;
  a = rows[0];
  b = rows.size() == 2 ? rows[1] : countNodes();
  return true;
}

// The owners of the other plain voltage sources that close a loop with source k, as "`V1', `V2'";
// empty when there is none.
template <class T>
std::string nasolver<T>::sourceLoop(int k) const {
  int N = countNodes(), M = countVoltageSources(), from = 0, to = 0;
  if (!sourceBranch(k, from, to)) return "";
  std::vector<std::vector<std::pair<int, int>>> branches(N + 1);  // neighbour row, source
  for (int l = 0; l < M; l++) {
    int a = 0, b = 0;
    if (l == k || !sourceBranch(l, a, b)) continue;
    branches[a].push_back({b, l});
    branches[b].push_back({a, l});
  }
  std::vector<std::pair<int, int>> via(N + 1, {-1, -1});  // previous row, source
  std::vector<char> seen(N + 1, 0);
  std::vector<int> queue{from};
  seen[from] = 1;
  for (size_t i = 0; i < queue.size() && !seen[to]; i++)
    for (auto& next : branches[queue[i]]) {
      if (seen[next.first]) continue;
      seen[next.first] = 1;
      via[next.first] = {queue[i], next.second};
      queue.push_back(next.first);
    }
  if (!seen[to]) return "";
  std::string names;
  std::set<const circuit*> named;
  for (int r = to; r != from; r = via[r].first) {
    circuit* s = findVoltageSource(via[r].second);
    if (!s || !named.insert(s).second) continue;
    names += std::string(names.empty() ? "" : ", ") + "`" + s->getName() + "'";
  }
  return names;
}

template <class T>
int nasolver<T>::setupFailed() {
  if (!estack.top()) return 0;
  estack.print();
  logprint(0, "ERROR: %s: %s analysis failed\n", getName(), description.c_str());
  return 1;
}

template <class T>
int nasolver<T>::singularReport() {
  int N = countNodes();
  int r = estack.top()->getData();
  estack.pop();
  if (r >= N) {
    pushSourceConflict(r - N);
    return 1;
  }
  exception* e = new exception(1);
  e->setText("circuit admittance matrix in %s solver is singular at node `%s' connected to [%s]",
             description.c_str(), nodeList->get(r).c_str(), nodeList->getNodeString(r).c_str());
  estack.push(e);
  return 1;
}

// The forms of the members defined here.
#define TEVO_LINEAR(T) \
  template void nasolver<T>::runMNA(); \
  template void nasolver<T>::solveSparse(bool); \
  template int nasolver<T>::matrixOrder() const; \
  template T nasolver<T>::matrixEntry(int, int) const; \
  template bool nasolver<T>::matrixFinite() const; \
  template void nasolver<T>::transposeMatrix(); \
  template bool nasolver<T>::previousUsable() const; \
  template int nasolver<T>::solve_linear(); \
  template int nasolver<T>::solve_once(); \
  template int nasolver<T>::zeroPivotReports(); \
  template void nasolver<T>::pushSourceConflict(int); \
  template bool nasolver<T>::sourceBranch(int, int&, int&) const; \
  template std::string nasolver<T>::sourceLoop(int) const; \
  template int nasolver<T>::setupFailed(); \
  template int nasolver<T>::singularReport();
TEVO_LINEAR(double)
TEVO_LINEAR(std::complex<double>)
#undef TEVO_LINEAR

} // namespace tevo
