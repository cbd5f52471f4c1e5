// The nodal solver (nasolver.h): construction, the set-up of a run with the numbering of its nodes
// and voltage sources and the index of every circuit's terminals, the codes by name and the named
// solution store. The class is instantiated here for double (DC, transient) and
// std::complex<double> (AC); the files nasolver_*.cpp hold its other parts, each instantiating
// the members it defines:
//   nasolver_assembly.cpp     the stamps, the sparse or dense storage, assembly of A and z
//   nasolver_linear.cpp       the linear solve and its failure reports
//   nasolver_noise.cpp        the noise correlation matrix
//   nasolver_solution.cpp     the solution handed to the circuits, the result vectors
//   nasolver_newton.cpp       the Newton iteration
//   nasolver_convergence.cpp  the convergence test and the residual test
//   nasolver_resolution.cpp   what rounding and the solve's resolution allow a row
//   nasolver_damping.cpp      RHS attenuation, line search, steepest descent
//   nasolver_stepping.cpp     gMin and source stepping, the fallback among the aids
//
// Circuit entries are complex; the real form takes their real parts. Node rows hold volts in x
// and amperes in z, voltage-source rows amperes in x and volts in z.
#include "solvers/nasolver.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "circuit/nodelist.h"
#include "solvers/nasolver_internal.h"

namespace tevo {

namespace {

template <class T>
T* copyOf(const T* p) {
  return p ? new T(*p) : nullptr;
}

struct named_code {
  const char* name;
  int code;
};

// Algorithm codes of the equation system by "Solver" value.
const named_code solver_codes[] = {
    {"CroutLU", ALGO_LU_DECOMPOSITION_CROUT},
    {"DoolittleLU", ALGO_LU_DECOMPOSITION_DOOLITTLE},
    {"HouseholderQR", ALGO_QR_DECOMPOSITION},
    {"HouseholderLQ", ALGO_QR_DECOMPOSITION_LS},
    {"GolubSVD", ALGO_SV_DECOMPOSITION},
};

// Aid codes by "convHelper" value.
const named_code helper_codes[] = {
    {"LineSearch", CONV_LineSearch},
    {"SteepestDescent", CONV_SteepestDescent},
    {"Attenuation", CONV_Attenuation},
    {"gMinStepping", CONV_GMinStepping},
    {"SourceStepping", CONV_SourceStepping},
};

// The code of text in the table, or fallback when the table has no such name.
template <std::size_t n>
int lookup(const named_code (&table)[n], const char* text, int fallback) {
  if (!text) return fallback;
  for (const named_code& e : table)
    if (std::strcmp(e.name, text) == 0) return e.code;
  return fallback;
}

} // namespace

// ---- construction ----------------------------------------------------------------------------

template <class T>
nasolver<T>::nasolver() : equationSystem(new eqnsys<T>()) {}

template <class T>
nasolver<T>::nasolver(const std::string& name) : analysis(name), equationSystem(new eqnsys<T>()) {}

template <class T>
nasolver<T>::nasolver(const nasolver& o)
    : analysis(o), z(copyOf(o.z)), x(copyOf(o.x)), A(copyOf(o.A)),
      noiseMatrix(copyOf(o.noiseMatrix)), convHelper(o.convHelper), fixedPoint(o.fixedPoint),
      solverCode(o.solverCode), rebuildMatrix(o.rebuildMatrix), gMin(o.gMin),
      sourceFactor(o.sourceFactor), description(o.description), nodeList(copyOf(o.nodeList)),
      equationSystem(new eqnsys<T>(*o.equationSystem)), reltol(o.reltol), abstol(o.abstol),
      vntol(o.vntol), solutionStore(o.solutionStore), calculation(o.calculation),
      calcTarget(o.calcTarget), sourceOwners(o.sourceOwners) {
  if (nodeList) {
    indexNodeList();
    indexStamps();
  }
}

template <class T>
nasolver<T>::~nasolver() {
  delete nodeList;
  delete noiseMatrix;
  delete A;
  delete z;
  delete x;
  delete previousX;
  delete previousZ;
  delete equationSystem;
  delete sparse;
}

// ---- set-up and numbering --------------------------------------------------------------------

template <class T>
void nasolver<T>::solve_pre() {
  logprint(1, "NOTIFY: %s: creating node list for %s analysis\n", getName(), description.c_str());
  handOutPending = false;  // what a broken-off run left waiting belongs to it
  iterateDeferral = iteratePending = iterateBehind = lazyIterate = false;
  replace(nodeList, new nodelist(subnet));
  nodeList->assignNodes();
  indexNodeList();
  assignVoltageSources();
  int M = countVoltageSources(), N = countNodes();
  replace(z, new tvector<T>((unsigned long)(N + M)));
  replace(x, new tvector<T>((unsigned long)(N + M)));
  indexStamps();
  handOnAllGathered();
  slots.clear();
  factored = false;
  logprint(1, "NOTIFY: %s: solving %s netlist\n", getName(), description.c_str());
}

template <class T>
void nasolver<T>::solve_post() {
  replace(nodeList, (nodelist*)nullptr);
  clearIndex();
  if (sparse) sparse->releaseWork();
}

// Every numbered entry but ground is solved for; the count is that of the numbering, so that a
// net without a "gnd" node loses none of its nodes.
template <class T>
void nasolver<T>::indexNodeList() {
  terminals.clear();
  inNetOrder.clear();
  limiting.clear();
  nodeCount = 0;
  // They stay for the whole run: counted first, so that each takes no more room than it holds,
  // and every circuit's terminals lie side by side in one list.
  std::size_t count = 0, currentCount = 0, groundCount = 0;
  for (int r = 0; nodelist_t* e = nodeList->getNode(r); r++) {
    nodeCount = r + 1;
    for (node* t : *e) {
      circuit* c = t->getCircuit();
      if (!c) continue;
      terminals[c].count++;
      count++;
      currentCount += c->isISource() || c->isNonLinear();
    }
  }
  for (nodelist_t* e : *nodeList)
    if (e->number == 0)
      for (node* t : *e) groundCount += t->getCircuit() != nullptr;
  TEVO_PRECONDITION(count <= UINT32_MAX);
  std::uint32_t at = 0;
  for (auto& [c, span] : terminals) {
    span.at = at;
    at += span.count;
    span.count = 0;
  }
  terminalRows = std::vector<terminal>(count);
  attached = std::vector<std::pair<circuit*, int>>(count);
  attachedTerminals = std::vector<terminalSpan>(count);
  currents = std::vector<std::pair<circuit*, int>>(currentCount);
  ground = std::vector<std::pair<circuit*, int>>(groundCount);
  attachedStart = std::vector<std::uint32_t>((std::size_t)nodeCount + 1, 0);
  currentStart = std::vector<std::uint32_t>((std::size_t)nodeCount + 1, 0);
  std::size_t a = 0, i = 0, g = 0;
  for (int r = 0; r < nodeCount; r++) {
    for (node* t : *nodeList->getNode(r)) {
      circuit* c = t->getCircuit();
      if (!c) continue;
      terminalSpan& own = terminals[c];
      terminalRows[own.at + own.count++] = {r, t->getPort()};
      attached[a++] = {c, t->getPort()};
      if (c->isISource() || c->isNonLinear()) currents[i++] = {c, t->getPort()};
    }
    attachedStart[(std::size_t)r + 1] = (std::uint32_t)a;
    currentStart[(std::size_t)r + 1] = (std::uint32_t)i;
  }
  for (std::size_t k = 0; k < count; k++) attachedTerminals[k] = terminals.at(attached[k].first);
  for (nodelist_t* e : *nodeList)
    if (e->number == 0)
      for (node* t : *e)
        if (t->getCircuit()) ground[g++] = {t->getCircuit(), t->getPort()};
}

template <class T>
bool nasolver<T>::terminalsOf(const circuit* c, terminalRange& r) const {
  auto found = c ? terminals.find(c) : terminals.end();
  if (found == terminals.end()) return false;
  r = range(found->second);
  return true;
}

namespace {
// Empties a container and gives back its room.
template <class C>
void release(C& c) {
  C().swap(c);
}
} // namespace

// After a run: the index and the entries by circuit are built afresh by the next, and a large
// net's would otherwise hold their room through whatever follows the run (its output, other
// analyses). The sparse system stays: a net solved again keeps its analysis and pivots.
template <class T>
void nasolver<T>::clearIndex() {
  handOutNow();  // the entries by circuit are about to go
  release(terminals);
  release(terminalRows);
  release(inNetOrder);
  release(limiting);
  release(attachedTerminals);
  release(ground);
  release(attached);
  release(attachedStart);
  release(currents);
  release(currentStart);
  release(sourceOwners);
  nodeCount = 0;
  release(gStamps);
  release(bStamps);
  release(cStamps);
  release(dStamps);
  release(pieces);
  release(byCircuit);
  release(followers);
  release(varying);
  release(keptValues);
  release(keptRhs);
  release(residualRows);
  byCircuitValid = byCircuitTried = keptValid = false;
  bound = false;
  handOnAllGathered();
  slots.clear();
}

template <class T>
int nasolver<T>::countNodes() const {
  return nodeCount;
}

template <class T>
int nasolver<T>::countVoltageSources() const {
  return subnet ? subnet->getVoltageSources() : 0;
}

template <class T>
void nasolver<T>::assignVoltageSources() {
  sourceOwners.clear();
  int counter = 0;
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext()) {
    int count = c->getVoltageSources();
    if (count <= 0) continue;
    c->setVoltageSource(counter);
    sourceOwners.insert(sourceOwners.end(), (std::size_t)count, c);
    counter += count;
  }
  if (subnet) subnet->setVoltageSources(counter);
}

// The owner table of the present run answers at once; outside a run, or when a circuit's numbers
// no longer match it, the circuits are searched in the net's order.
template <class T>
circuit* nasolver<T>::findVoltageSource(int k) const {
  if (k >= 0 && k < (int)sourceOwners.size()) {
    circuit* c = sourceOwners[k];
    int first = c->getVoltageSource();
    if (k >= first && k < first + c->getVoltageSources()) return c;
  }
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext()) {
    int first = c->getVoltageSource(), count = c->getVoltageSources();
    if (count > 0 && k >= first && k < first + count) return c;
  }
  return nullptr;
}

template <class T>
int nasolver<T>::solverCodeOf(const char* name, int fallback) {
  return lookup(solver_codes, name, fallback);
}

template <class T>
int nasolver<T>::helperCodeOf(const char* name) {
  return lookup(helper_codes, name, CONV_None);
}

// ---- named solution store --------------------------------------------------------------------

template <class T>
void nasolver<T>::storeSolution() {
  solutionStore.clear();
  if (!x || !nodeList) return;
  int N = countNodes(), M = countVoltageSources();
  for (int r = 0; r < N; r++) solutionStore.emplace(nodeList->get(r), naentry<T>((*x)(r), 0));
  for (int k = 0; k < M; k++) {
    circuit* s = findVoltageSource(k);
    if (!s) continue;
    int c = k - s->getVoltageSource() + 1;
    solutionStore.emplace(std::string(s->getName()), naentry<T>((*x)(N + k), c));
  }
}

template <class T>
void nasolver<T>::recallSolution() {
  if (!x || !nodeList) return;
  int N = countNodes(), M = countVoltageSources();
  for (int r = 0; r < N; r++) {
    auto it = solutionStore.find(nodeList->get(r));
    if (it != solutionStore.end() && it->second.current == 0) (*x)(r) = it->second.value;
  }
  for (int k = 0; k < M; k++) {
    circuit* s = findVoltageSource(k);
    if (!s) continue;
    auto it = solutionStore.find(std::string(s->getName()));
    int c = k - s->getVoltageSource() + 1;
    if (it != solutionStore.end() && it->second.current == c) (*x)(N + k) = it->second.value;
  }
}

// The circuit's terminals are indexed in node-list order, so the first match is the one a scan
// of every node would find.
template <class T>
int nasolver<T>::findAssignedNode(circuit* c, int port) {
  terminalRange own;
  if (!terminalsOf(c, own)) return -1;
  for (const terminal& t : own)
    if (t.port == port) return t.row;
  return -1;
}

// The class, with the members defined here and in nasolver.h.
template class nasolver<double>;
template class nasolver<std::complex<double>>;

} // namespace tevo
