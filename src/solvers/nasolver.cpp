// The nodal solver (nasolver.h): set-up and numbering, assembly of A and z, the linear solve and
// its failure reports, the solution written back into the circuits, the result vectors, the
// Newton iteration with its convergence aids and the named solution store. Instantiated for
// double (DC, transient) and std::complex<double> (AC).
//
// Circuit entries are complex; the real form takes their real parts. Node rows hold volts in x
// and amperes in z, voltage-source rows amperes in x and volts in z.
#include "solvers/nasolver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "circuit/nodelist.h"
#include "data/nodeset.h"
#include "data/vector.h"
#include "util/copy.h"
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

// A device whose equations have no value at the present voltages has reported it (code 6): the
// Newton run ends with that report instead of its own; an aid may get past it (attemptFailed).
bool evaluationFailed() {
  exception* e = estack.top();
  return e && e->getCode() == 6;
}

// What the rounding of a row's terms may leave of their sum, as a share of their magnitudes: a
// few rounding errors of each term. Needed where the terms of a row cancel far below its
// currents (a tiny resistor or a steep junction at a high potential).
constexpr double roundingShare = 16 * DBL_EPSILON;

template <class T>
void replace(T*& p, T* with) {
  delete p;
  p = with;
}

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

// From this order on the sparse path is the faster one (bench/bench_sparse.cpp): from about 8
// unknowns where a matrix is solved again and again (AC points, transient steps, Newton
// iterations); a single solve, which pays for the ordering, breaks even near 100 unknowns, a matter
// of microseconds either way.
int sparse_from = 16;

bool sparse_capable(int code) {
  return code == ALGO_LU_DECOMPOSITION_CROUT || code == ALGO_LU_FACTORIZATION_CROUT ||
         code == ALGO_LU_SUBSTITUTION_CROUT;
}

// The code of text in the table, or fallback when the table has no such name.
template <std::size_t n>
int lookup(const named_code (&table)[n], const char* text, int fallback) {
  if (!text) return fallback;
  for (const named_code& e : table)
    if (std::strcmp(e.name, text) == 0) return e.code;
  return fallback;
}

} // namespace

int sparseThreshold() { return sparse_from; }
void setSparseThreshold(int order) { sparse_from = order; }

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

// ---- assembly --------------------------------------------------------------------------------

template <class T>
void nasolver<T>::createMatrix() {
  bindMatrix();
  if (fusedAssembly) {
    assembled = true;
    transposed = false;
  } else if (rebuildMatrix || !factored) {
    clearMatrix();
    createGMatrix();
    createBMatrix();
    createCMatrix();
    createDMatrix();
    assembled = true;
    transposed = false;
  }
  if (convHelper == CONV_GMinStepping) {
    int n = countNodes() + countVoltageSources();
    if (sparseBound)
      for (int i = 0; i < n; i++) sparse->values()[sparse->diagonal(i)] += shunt(i);
    else
      for (int i = 0; i < n; i++) (*A)(i, i) += shunt(i);
  }
  if (!fusedAssembly) createZVector();
  fusedAssembly = false;
}

// The stamps, the currents, the sources' values and the terminals regrouped by circuit in the
// net's order. False where a stamp belongs to a circuit outside the net, or where a circuit is
// written by one that does not follow it.
template <class T>
bool nasolver<T>::buildByCircuit() {
  byCircuit.clear();
  pieces.clear();
  varying.clear();
  byCircuitValid = false;
  byCircuitTried = true;
  keptValid = false;
  std::unordered_map<const circuit*, std::size_t> index;
  std::unordered_map<std::string, std::size_t> named;
  std::vector<circuit*> order;
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext()) {
    index.emplace(c, order.size());
    if (c->getName()) named.emplace(c->getName(), order.size());
    order.push_back(c);
  }
  // A circuit that another one writes as it is evaluated (a device's split-off resistor or
  // capacitor) is complete only after its controller, which follows it in the net: its entries
  // go in right after the controller's. A controller elsewhere leaves the system to its own pass.
  std::vector<std::size_t> controller(order.size(), no_row);
  for (std::size_t k = 0; k < order.size(); k++) {
    if (!order[k]->hasProperty("Controlled")) continue;
    const char* by = order[k]->getPropertyString("Controlled");
    auto found = by ? named.find(by) : named.end();
    if (found == named.end() || found->second <= k) return false;
    controller[k] = found->second;
  }
  // Every piece under its key, circuit by circuit and kind by kind, then placed by counting: the
  // circuits evaluated at every point first, in the net's order, so that each pass reads their
  // pieces in turn, and the constant ones after them.
  // Y, B, C, D, currents, source values, solved terminals, terminals at ground
  constexpr std::size_t kinds = 8;
  std::vector<char> constant(order.size());
  std::vector<std::size_t> rank(order.size());
  std::size_t ranked = 0;
  for (std::size_t k = 0; k < order.size(); k++)
    if (!(constant[k] = order[k]->constantEquations())) rank[k] = ranked++;
  for (std::size_t k = 0; k < order.size(); k++)
    if (constant[k]) rank[k] = ranked++;
  std::vector<std::pair<std::size_t, piece>> keyed;
  keyed.reserve(gStamps.size() + bStamps.size() + cStamps.size() + dStamps.size() +
                currents.size() + attached.size() + ground.size() + sourceOwners.size());
  bool ok = true;
  // a system of more entries than the pieces can name keeps its own assembly pass
  auto put = [&](const circuit* c, std::size_t kind, std::size_t at, int i) {
    auto found = index.find(c);
    if (found == index.end() || at > UINT32_MAX) ok = false;
    else keyed.push_back({rank[found->second] * kinds + kind, piece{(std::uint32_t)at, i}});
  };
  // A matrix piece keeps where its entry is stored in the circuit's block (in i), as the
  // circuit's getter finds it.
  for (const gStamp& s : gStamps) {
    const circuit* c = attached[s.a].first;
    put(c, 0, s.at, c->placeYAt((int)s.entry));
  }
  for (const stamp& s : bStamps)
    put(s.c, 1, s.at, (s.j - s.c->getVoltageSource()) * s.c->getSize() + s.i);
  for (const stamp& s : cStamps)
    put(s.c, 2, s.at, (s.i - s.c->getVoltageSource()) * s.c->getSize() + s.j);
  for (const stamp& s : dStamps)
    put(s.c, 3, s.at,
        (s.i - s.c->getVoltageSource()) * s.c->getVoltageSources() + s.j - s.c->getVoltageSource());
  const int N = countNodes(), M = countVoltageSources();
  for (int r = 0; r < N; r++)
    for (std::size_t i = currentStart[(std::size_t)r]; i < currentStart[(std::size_t)r + 1]; i++)
      put(currents[i].first, 4, (std::size_t)r, currents[i].second);
  for (int k = 0; k < M; k++)
    if (circuit* s = findVoltageSource(k)) put(s, 5, (std::size_t)(N + k), k);
  for (int r = 0; r < N; r++)
    for (std::size_t i = attachedStart[(std::size_t)r]; i < attachedStart[(std::size_t)r + 1]; i++)
      put(attached[i].first, 6, (std::size_t)r, attached[i].second);
  for (const auto& g : ground) put(g.first, 7, 0, g.second);  // no row: at unread
  if (!ok || keyed.size() > UINT32_MAX) return false;
  std::vector<std::size_t> start(order.size() * kinds + 1, 0);
  for (const auto& k : keyed) start[k.first + 1]++;
  for (std::size_t k = 1; k < start.size(); k++) start[k] += start[k - 1];
  pieces.resize(keyed.size());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (const auto& k : keyed) pieces[next[k.first]++] = k.second;
  byCircuit.reserve(order.size());
  for (std::size_t k = 0; k < order.size(); k++) {
    const std::size_t* at = &start[rank[k] * kinds];
    // the entries of a constant circuit are the same before and after its controller's
    if (constant[k]) controller[k] = no_row;
    auto place = [at](int kind) { return (std::uint32_t)at[kind]; };
    byCircuit.push_back({order[k], place(0), place(1), place(2), place(3), place(4), place(5),
                         place(6), place(7), place(8), constant[k] != 0,
                         controller[k] != no_row, 0, 0});
  }
  // the circuits each controller completes, in the net's order
  std::vector<std::size_t> first(order.size() + 1, 0);
  for (std::size_t m : controller)
    if (m != no_row) first[m + 1]++;
  for (std::size_t m = 1; m < first.size(); m++) first[m] += first[m - 1];
  followers.assign(first.back(), 0);
  for (std::size_t m = 0; m < order.size(); m++) {
    byCircuit[m].followers = byCircuit[m].followersEnd = (std::uint32_t)first[m];
  }
  for (std::size_t k = 0; k < order.size(); k++)
    if (controller[k] != no_row) followers[byCircuit[controller[k]].followersEnd++] = k;
  for (const circuit_pieces& g : byCircuit)
    if (!g.constant) varying.push_back(g);
  byCircuitValid = true;
  return true;
}

template <class T>
bool nasolver<T>::deferHandOut() {
  if (!byCircuitValid || !x) return false;
  handOutNow();  // one waiting still (no pass over the circuits since) goes first
  saveBranchCurrents();
  assignValues(waitingX, x->getData(), x->size());
  handOutPending = true;
  return true;
}

// The iterate of a Newton run waits for the next pass over the circuits, where each circuit that
// is evaluated takes its share while it is at hand; the source currents go out at once.
template <class T>
void nasolver<T>::deferIterate() {
  saveBranchCurrents();
  assignValues(waitingX, x->getData(), x->size());
  iteratePending = iterateBehind = true;
}

template <class T>
void nasolver<T>::offerSolution() {
  if (byCircuitValid && x && !handOutPending)
    deferIterate();
  else
    saveSolution();
}

template <class T>
void nasolver<T>::endLazyIterate() {
  lazyIterate = false;
  catchUpIterate();
}

// Every circuit takes the latest iterate, as saveNodeVoltages would have given it.
template <class T>
void nasolver<T>::catchUpIterate() {
  if (!iterateBehind) return;
  iteratePending = iterateBehind = false;
  writeVoltages(waitingX.data());
}

template <class T>
void nasolver<T>::handOutNow() {
  catchUpIterate();
  if (!handOutPending) return;
  handOutPending = false;
  for (const circuit_pieces& g : varying) handOut(g);
}

// Where the calculation step goes through eachCircuit and A is assembled afresh on the sparse
// path, eachCircuit assembles A and z as it goes.
template <class T>
bool nasolver<T>::beginAssemblyByCircuit() {
  fusedAssembly = false;
  if (!reportsCircuits || !(rebuildMatrix || !factored) || !z) return false;
  bindMatrix();
  if (!sparseBound || (!byCircuitValid && (byCircuitTried || !buildByCircuit()))) return false;
  fusing = true;
  return true;
}

// The storage of the path that the present solver code and size take, with the stamps pointing
// into it. The sparse pattern is that of the stamps and the diagonal (for gMin stepping and the
// virtual entries of zero pivots).
template <class T>
void nasolver<T>::bindMatrix() {
  const int n = countNodes() + countVoltageSources();
  const bool wanted = sparse_from >= 0 && n >= sparse_from && sparse_capable(solverCode);
  if (bound && wanted == sparseBound) return;
  handOutNow();  // the entries by circuit are about to go
  std::vector<stamp>* blocks[] = {&bStamps, &cStamps, &dStamps};
  if (wanted) {
    replace(A, (tmatrix<T>*)nullptr);
    std::vector<std::pair<int, int>> entries, uncoupled;
    std::size_t count = gStamps.size(), uncoupledCount = 0;
    for (std::vector<stamp>* block : blocks) count += block->size();
    entries.reserve(count);
    for (const gStamp& s : gStamps) entries.emplace_back(stampEntry(s.at));
    for (std::vector<stamp>* block : blocks)
      for (const stamp& s : *block) entries.emplace_back(stampEntry(s.at));
    // the pairs a circuit leaves uncoupled (no stamp: always 0) still order the pivots as its
    // full block would; found here, where they are needed, rather than kept
    eachTerminalPair([&](int, std::size_t, const terminal&, bool coupled) {
      uncoupledCount += !coupled;
    });
    uncoupled.reserve(uncoupledCount);
    eachTerminalPair([&](int c, std::size_t, const terminal& tr, bool coupled) {
      if (!coupled) uncoupled.emplace_back(tr.row, c);
    });
    if (!sparse) sparse = new sparsesys<T>();
    sparse->setPattern(n, entries, uncoupled);
    // A zero pivot in a voltage source's row is a conflict of sources (zeroPivotReports).
    sparse->mendRowsBelow(countNodes());
    std::size_t k = 0;
    for (gStamp& s : gStamps) {
      s.at = (std::size_t)sparse->find(entries[k].first, entries[k].second);
      k++;
    }
    for (std::vector<stamp>* block : blocks)
      for (stamp& s : *block) {
        s.at = (std::size_t)sparse->find(entries[k].first, entries[k].second);
        k++;
      }
  } else {
    replace(A, new tmatrix<T>(n));
    auto dense = [&](std::size_t at) {
      const std::pair<int, int> e = stampEntry(at);
      return (std::size_t)e.first * (std::size_t)n + (std::size_t)e.second;
    };
    for (gStamp& s : gStamps) s.at = dense(s.at);
    for (std::vector<stamp>* block : blocks)
      for (stamp& s : *block) s.at = dense(s.at);
    stampRows = n;
  }
  bound = true;
  sparseBound = wanted;
  byCircuitValid = byCircuitTried = false;
  assembled = false;
  factored = false;
  transposed = false;
}

template <class T>
std::pair<int, int> nasolver<T>::stampEntry(std::size_t at) const {
  if (bound && sparseBound) return sparse->entryAt(at);
  const std::size_t rows = (std::size_t)stampRows;
  return {(int)(at / rows), (int)(at % rows)};
}

template <class T>
T* nasolver<T>::storage() {
  return sparseBound ? sparse->values() : A->getData();
}

// Every entry outside the stamps is zero already unless the equation system has overwritten A
// with its factors since the last assembly; the diagonal is cleared too, for gMin stepping.
template <class T>
void nasolver<T>::clearMatrix() {
  if (sparseBound) {
    std::fill(sparse->values(), sparse->values() + sparse->entries(), T(0));
    return;
  }
  if (!assembled) {
    A->set(T(0));
    return;
  }
  T* a = A->getData();
  for (const gStamp& s : gStamps) a[s.at] = T(0);
  for (const std::vector<stamp>* block : {&bStamps, &cStamps, &dStamps})
    for (const stamp& s : *block) a[s.at] = T(0);
  int n = A->getRows();
  for (int i = 0; i < n; i++) a[(std::size_t)i * (std::size_t)n + (std::size_t)i] = T(0);
}

// Each terminal of a circuit against each of its terminals, by column (the node row c) and the
// terminals at c in node-list order as indexNodeList met them (attached[a]), each against its
// circuit's terminals in the same order: take(c, a, terminal of the row, coupled).
template <class T>
template <class F>
void nasolver<T>::eachTerminalPair(F take) const {
  for (int c = 0; c < nodeCount; c++)
    for (std::size_t a = attachedStart[(std::size_t)c], end = attachedStart[(std::size_t)c + 1];
         a < end; a++) {
      circuit* s = attached[a].first;
      const int port = attached[a].second;
      for (const terminal& tr : range(attachedTerminals[a]))
        take(c, a, tr, s->coupled(tr.port, port));
    }
}

// The places and sources of every entry that the circuits write, in the order of a full scan of
// the blocks, so that every entry sums its contributions in that order: G by column c and the
// terminals tc at node c, then the terminals of tc's circuit in node-list order; B and C by
// voltage source and the owner's terminals; D by pairs of sources of one owner. Pairs of
// terminals that their circuit does not couple have no stamp. Where they lie in the storage is
// set by bindMatrix.
template <class T>
void nasolver<T>::indexStamps() {
  handOutNow();  // the entries by circuit are about to go
  gStamps.clear();
  bStamps.clear();
  cStamps.clear();
  dStamps.clear();
  assembled = false;
  bound = false;
  byCircuitValid = byCircuitTried = false;
  int N = countNodes(), M = countVoltageSources();
  stampRows = N + M;
  auto place = [&](int r, int c) {
    return (std::size_t)r * (std::size_t)stampRows + (std::size_t)c;
  };
  // counted first, so that the list takes no more room than it holds (models that couple few of
  // their pairs leave most of the square out)
  std::size_t coupledCount = 0;
  eachTerminalPair([&](int, std::size_t, const terminal&, bool coupled) {
    coupledCount += coupled;
  });
  gStamps.reserve(coupledCount);
  eachTerminalPair([&](int c, std::size_t a, const terminal& tr, bool coupled) {
    if (!coupled) return;
    const std::size_t size = (std::size_t)attached[a].first->getSize();
    const std::size_t entry = (std::size_t)tr.port * size + (std::size_t)attached[a].second;
    TEVO_PRECONDITION(entry <= UINT32_MAX);
    gStamps.push_back({place(tr.row, c), (std::uint32_t)a, (std::uint32_t)entry});
  });
  for (int k = 0; k < M; k++) {
    circuit* s = findVoltageSource(k);
    if (!s) continue;
    // the owner has its place among the circuits with terminals, even without any
    for (const terminal& t : range(terminals.emplace(s, terminalSpan{0, 0}).first->second)) {
      bStamps.push_back({place(t.row, N + k), s, t.port, k});
      cStamps.push_back({place(N + k, t.row), s, k, t.port});
    }
    // An owner's sources are numbered in one run: D couples only those.
    int first = std::max(s->getVoltageSource(), 0);
    int last = std::min(s->getVoltageSource() + s->getVoltageSources(), M);
    for (int k2 = first; k2 < last; k2++)
      if (findVoltageSource(k2) == s) dStamps.push_back({place(N + k, N + k2), s, k, k2});
  }
}

// The blocks add into entries that clearMatrix has zeroed.
template <class T>
void nasolver<T>::createGMatrix() {
  T* a = storage();
  for (const gStamp& s : gStamps) {
    const circuit* c = attached[s.a].first;
    a[s.at] += MatValX(c->entriesY()[c->placeYAt((int)s.entry)], (T*)nullptr);
  }
}

template <class T>
void nasolver<T>::createBMatrix() {
  T* a = storage();
  for (const stamp& s : bStamps) a[s.at] += MatValX(s.c->getB(s.i, s.j), (T*)nullptr);
}

template <class T>
void nasolver<T>::createCMatrix() {
  T* a = storage();
  for (const stamp& s : cStamps) a[s.at] += MatValX(s.c->getC(s.i, s.j), (T*)nullptr);
}

template <class T>
void nasolver<T>::createDMatrix() {
  T* a = storage();
  for (const stamp& s : dStamps) a[s.at] = MatValX(s.c->getD(s.i, s.j), (T*)nullptr);
}

template <class T>
void nasolver<T>::createZVector() {
  createIVector();
  createEVector();
}

template <class T>
void nasolver<T>::createIVector() {
  int N = countNodes();
  for (int r = 0; r < N; r++) {
    T sum = T(0);
    for (std::size_t i = currentStart[(std::size_t)r]; i < currentStart[(std::size_t)r + 1]; i++)
      sum += MatValX(currents[i].first->getI(currents[i].second), (T*)nullptr);
    (*z)(r) = sum;
  }
}

template <class T>
void nasolver<T>::createEVector() {
  int N = countNodes(), M = countVoltageSources();
  for (int k = 0; k < M; k++) {
    circuit* s = findVoltageSource(k);
    (*z)(N + k) = s ? MatValX(s->getE(k), (T*)nullptr) : T(0);
  }
}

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

// ---- noise correlation matrix ----------------------------------------------------------------

namespace {

// The row of the circuit's own noise matrix that belongs to net-wide voltage source k.
int localSource(const circuit* s, int k) { return s->getSize() + k - s->getVoltageSource(); }

// Sum over the terminals of MNA node r that belong to s of entry(port).
template <class F>
std::complex<double> sumAtNode(nodelist* nl, int r, const circuit* s, F entry) {
  std::complex<double> sum = 0.0;
  nodelist_t* n = nl->getNode(r);
  if (!n) return sum;
  for (auto t = n->begin(); t != n->end(); ++t)
    if ((*t)->getCircuit() == s) sum += entry((*t)->getPort());
  return sum;
}

} // namespace

// The circuits' noise matrices assembled as A is: a circuit addresses its own matrix by the ports
// of its terminals and, for its voltage sources, by the rows that follow its nodes. On the sparse
// path every entry lies in A's pattern, and the stamps say where.
template <class T>
void nasolver<T>::createNoiseMatrix() {
  if (sparseBound) {
    noiseValues.assign(sparse->entries(), T(0));
    T* c = noiseValues.data();
    for (const gStamp& s : gStamps) {
      const circuit* owner = attached[s.a].first;
      const int size = owner->getSize();
      c[s.at] += MatValX(owner->getN((int)s.entry / size, (int)s.entry % size), (T*)nullptr);
    }
    for (const stamp& s : bStamps)
      c[s.at] += MatValX(s.c->getN(s.i, localSource(s.c, s.j)), (T*)nullptr);
    for (const stamp& s : cStamps)
      c[s.at] += MatValX(s.c->getN(localSource(s.c, s.i), s.j), (T*)nullptr);
    for (const stamp& s : dStamps)
      c[s.at] = MatValX(s.c->getN(localSource(s.c, s.i), localSource(s.c, s.j)), (T*)nullptr);
    return;
  }
  int N = countNodes(), M = countVoltageSources();
  replace(noiseMatrix, new tmatrix<T>(N + M));
  tmatrix<T>& C = *noiseMatrix;
  for (int r = 0; r < N; r++) {
    nodelist_t* nr = nodeList->getNode(r);
    for (int c = 0; c < N; c++) {
      std::complex<double> sum = 0.0;
      for (auto tr = nr->begin(); tr != nr->end(); ++tr) {
        circuit* s = (*tr)->getCircuit();
        int pr = (*tr)->getPort();
        sum += sumAtNode(nodeList, c, s, [&](int pc) { return s->getN(pc, pr); });
      }
      C(c, r) = MatValX(sum, (T*)nullptr);
    }
  }
  for (int k1 = 0; k1 < M; k1++) {
    circuit* s = findVoltageSource(k1);
    for (int k2 = 0; k2 < M; k2++)
      C(N + k1, N + k2) = s && findVoltageSource(k2) == s
                              ? MatValX(s->getN(localSource(s, k1), localSource(s, k2)), (T*)nullptr)
                              : T(0);
    for (int r = 0; r < N && s; r++) {
      int l = localSource(s, k1);
      C(N + k1, r) = MatValX(sumAtNode(nodeList, r, s, [&](int p) { return s->getN(l, p); }),
                             (T*)nullptr);
      C(r, N + k1) = MatValX(sumAtNode(nodeList, r, s, [&](int p) { return s->getN(p, l); }),
                             (T*)nullptr);
    }
  }
}

template <class T>
T nasolver<T>::noisePower(const tvector<T>& t) const {
  if (sparseBound) return sparse->form(noiseValues.data(), t.getData(), conj(t).getData());
  return scalar(t * *noiseMatrix, conj(t));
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

// ---- solution and result vectors -------------------------------------------------------------

template <class T>
void nasolver<T>::saveSolution() {
  iteratePending = iterateBehind = false;  // the present solution replaces the waiting iterate
  handOutNow();  // with what it does besides, before the circuits take the present solution
  saveNodeVoltages();
  saveBranchCurrents();
}

template <class T>
void nasolver<T>::saveNodeVoltages() {
  writeVoltages(x->getData());
}

template <class T>
void nasolver<T>::writeVoltages(const T* x) {
  if (byCircuitValid) {
    // Circuit by circuit each one's terminals are written side by side, in the order the
    // circuits lie in memory.
    for (const circuit_pieces& g : byCircuit) handOutVoltages(g, x);
    return;
  }
  int N = countNodes();
  for (int r = 0; r < N; r++) {
    const std::complex<double> v = toComplex(x[r]);
    for (std::size_t i = attachedStart[(std::size_t)r]; i < attachedStart[(std::size_t)r + 1]; i++)
      attached[i].first->setV(attached[i].second, v);
  }
  for (auto& g : ground) g.first->setV(g.second, 0.0);
}

template <class T>
void nasolver<T>::saveBranchCurrents() {
  int N = countNodes(), M = countVoltageSources();
  for (int k = 0; k < M; k++)
    if (circuit* s = findVoltageSource(k)) s->setJ(k, toComplex((*x)(N + k)));
}

template <class T>
std::string nasolver<T>::createV(int r, const std::string& volts, int flags) {
  if (nodeList->isInternal(r)) return std::string();
  std::string n = nodeList->get(r);
  if (n.find('.') == std::string::npos || (flags & SAVE_ALL)) return n + "." + volts;
  return std::string();
}

template <class T>
std::string nasolver<T>::createI(int k, const std::string& amps, int flags) {
  circuit* s = findVoltageSource(k);
  if (!s || s->isInternalVoltageSource()) return std::string();
  if (!s->isVSource() && !(flags & SAVE_OPS)) return std::string();
  if (!s->getSubcircuit().empty() && !(flags & SAVE_ALL)) return std::string();
  std::string n = std::string(s->getName()) + "." + amps;
  if (s->getVoltageSources() < 2) return n;
  return n + std::to_string(k - s->getVoltageSource() + 1);
}

template <class T>
std::string nasolver<T>::createOP(const std::string& circuitName, const std::string& pointName) {
  return circuitName + "." + pointName;
}

template <class T>
int nasolver<T>::getNodeNr(const std::string& name) const {
  return nodeList ? nodeList->getNodeNr(name) : -1;
}

// The vectors of one kind of call, resolved at its first call of the run in the order in which
// the values are saved, so the vectors enter the dataset as they would value by value.
template <class T>
typename nasolver<T>::result_slots& nasolver<T>::resultSlots(const std::string& volts,
                                                             const std::string& amps, int flags,
                                                             vector* f) {
  for (result_slots& s : slots)
    if (s.volts == volts && s.amps == amps && s.flags == flags && s.f == f &&
        s.dataset == datasets)
      return s;
  slots.push_back({volts, amps, flags, f, datasets, {}, {}, {}, 0});
  result_slots& s = slots.back();
  int N = countNodes(), M = countVoltageSources();
  if (!volts.empty())
    for (int r = 0; r < N; r++) {
      std::string n = createV(r, volts, flags);
      if (!n.empty()) s.rows.push_back({r, resultVector(n, f)});
    }
  if (!amps.empty())
    for (int k = 0; k < M; k++) {
      std::string n = createI(k, amps, flags);
      if (!n.empty()) s.rows.push_back({N + k, resultVector(n, f)});
    }
  if (!volts.empty())
    for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext())
      if (c->isProbe() && (c->getSubcircuit().empty() || (flags & SAVE_ALL)))
        s.probes.push_back({c, resultVector(createOP(c->getName(), volts), f)});
  s.rows.shrink_to_fit();  // kept for the run
  for (const auto& row : s.rows)
    if (row.second) row.second->expect(resultPoints);
  return s;
}

template <class T>
void nasolver<T>::saveResults(const std::string& volts, const std::string& amps, int flags,
                              vector* f) {
  result_slots& s = resultSlots(volts, amps, flags, f);
  if (gathering && !s.rows.empty()) {
    // Appending to every vector in turn touches a line of each; gathered, each vector takes
    // a block of values at once.
    const std::size_t n = s.rows.size();
    if (s.gathered.empty()) s.gathered.resize(n * gatherBlock);
    T* at = s.gathered.data() + (std::size_t)s.gatheredPoints * n;
    const T* v = x->getData();
    for (std::size_t k = 0; k < n; k++) at[k] = v[s.rows[k].first];
    if (++s.gatheredPoints == gatherBlock) handOnGathered(s);
  } else {
    for (const auto& row : s.rows)
      if (row.second) row.second->add(toComplex((*x)(row.first)));
  }
  // Probes and operating points read the circuits' terminals.
  if (!s.probes.empty() || (flags & SAVE_OPS)) handOutNow();
  for (const auto& probe : s.probes) {
    circuit* c = probe.first;
    if (volts != "vn") c->saveOperatingPoints();
    std::complex<double> v(c->getOperatingPoint("Vr"), c->getOperatingPoint("Vi"));
    if (probe.second) probe.second->add(v);
  }
  if (flags & SAVE_OPS)
    for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext()) {
      if (!c->isNonLinear() || (!c->getSubcircuit().empty() && !(flags & SAVE_ALL))) continue;
      c->calcOperatingPoints();
      for (auto& p : c->getOperatingPoints())
        saveVariable(createOP(c->getName(), p.second.getName()), p.second.getValue(), f);
    }
}

template <class T>
void nasolver<T>::handOnGathered(result_slots& s) {
  const std::size_t n = s.rows.size(), points = (std::size_t)s.gatheredPoints;
  for (std::size_t k = 0; k < n; k++)
    if (vector* v = s.rows[k].second)
      for (std::size_t p = 0; p < points; p++) v->add(toComplex(s.gathered[p * n + k]));
  s.gatheredPoints = 0;
}

template <class T>
void nasolver<T>::handOnAllGathered() {
  for (result_slots& s : slots)
    if (s.gatheredPoints > 0) handOnGathered(s);
}

template <class T>
void nasolver<T>::gatherResults(bool on) {
  if (!on) handOnAllGathered();
  gathering = on;
}

// ---- Newton iteration ------------------------------------------------------------------------

template <class T>
int nasolver<T>::readIterationLimit() {
  int limit = getPropertyInteger("MaxIter");
  if (iterationCap > 0) limit = std::min(limit, iterationCap);
  reltol = getPropertyDouble("reltol");
  abstol = getPropertyDouble("abstol");
  vntol = getPropertyDouble("vntol");
  return limit;
}

template <class T>
void nasolver<T>::pushNoConvergence(const char* format, int count) {
  exception* e = new exception(2);
  e->setText(format, description.c_str(), count);
  estack.push(e);
}

template <class T>
int nasolver<T>::solve_nonlinear() {
  int limit = readIterationLimit();
  rebuildMatrix = 1;
  if (convHelper == CONV_GMinStepping) {
    iterations = 0;
    return solve_nonlinear_continuation_gMin();
  }
  if (convHelper == CONV_SourceStepping) {
    iterations = 0;
    return solve_nonlinear_continuation_Source();
  }
  int run = 0, result = 0, converged = 0;
  bool diverged = false;
  stepHeld = false;
  // Between the iterations only the circuits' evaluation reads the iterate: it is handed to each
  // circuit in the pass that evaluates it, and to all of them once the run ends.
  iterateDeferral = true;
  do {
    const bool settling = run == 0 && settlesAtOnce && convHelper == CONV_None;
    deferSolution = settling;
    result = solve_once();
    deferSolution = false;
    if (result) break;
    converged = run > 0 ? checkConvergence() : 0;
    // A damped step within its tolerance ends on the whole Newton step: the damped point stops
    // short of what the solve met exactly (the voltage of a source).
    if (converged && stepFraction < 1 && undamped.size() == x->size()) {
      *x = undamped;
      if (solutionToCircuits) saveSolution();
    }
    if (settling) {
      // The circuits keep what they evaluate (charges, fluxes) for the steps to come: they are
      // evaluated once more at the solution, as a second iteration would have done.
      if (x->isFinite()) {
        evaluateAtSolution();
        converged = 1;
      } else {
        saveSolution();
      }
    }
    savePreviousIteration();
    run++;
    // An iterate that is not a number stays one: the attempt has diverged.
    if (!x->isFinite()) {
      diverged = true;
      break;
    }
    if (fixedPoint) {
      // A solution found with a reused matrix is confirmed with a freshly built one.
      if (converged && !rebuildMatrix) {
        rebuildMatrix = 1;
        converged = 0;
      } else {
        rebuildMatrix = 0;
      }
    }
  } while (!converged && run < limit);
  iterateDeferral = false;
  if (!lazyIterate) catchUpIterate();
  if ((run >= limit || result || diverged) && !evaluationFailed()) {
    pushNoConvergence("no convergence in %s analysis after %d iterations", run);
    result++;
  }
  iterations = run;
  // the rows of the residual test serve the iterations alone: not kept through the results
  std::vector<residual_row>().swap(residualRows);
  std::vector<T>().swap(missBefore);
  return result;
}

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

template <class T>
void nasolver<T>::applyNodeset(bool clear) {
  if (!x || !nodeList) return;
  if (clear) x->set(T(0));
  for (nodeset* n = subnet ? subnet->getNodeset() : nullptr; n; n = n->getNext()) {
    const char* name = n->getName() ? n->getName() : "";
    nodelist_t* e = nodeList->getNode(std::string(name));
    if (!e) {
      logprint(0, "WARNING: %s: no such node `%s' found, cannot initialize node\n", getName(),
               name);
      continue;
    }
    if (e->number > 0 && e->number <= countNodes()) (*x)(e->number - 1) = n->getValue();
  }
  if (previousX) *previousX = *x;
  saveSolution();
}

template <class T>
void nasolver<T>::savePreviousIteration() {
  if (previousX) *previousX = *x;
  else previousX = new tvector<T>(*x);
  if (previousZ) *previousZ = *z;
  else previousZ = new tvector<T>(*z);
}

// A copy of another run's system size would not fit this one; it is left alone.
template <class T>
void nasolver<T>::restorePreviousIteration() {
  if (previousX && previousX->size() == x->size()) *x = *previousX;
  if (previousZ && previousZ->size() == z->size()) *z = *previousZ;
}

// ---- convergence aids ------------------------------------------------------------------------

template <class T>
void nasolver<T>::applyAttenuation() {
  tvector<T> dx = *x - *previousX;
  double m = maxnorm(dx);
  double alpha = 1.0;
  if (m > 0.0) alpha = std::max(std::min(0.9, 1.0 / m), 0.1);
  *x = *previousX + alpha * dx;
  stepFraction = alpha;
}

// Sets x to previousX + alpha dx and evaluates every circuit there, rebuilding z only.
template <class T>
void nasolver<T>::trialPoint(double alpha, const tvector<T>& dx) {
  *x = *previousX + alpha * dx;
  saveSolution();
  calculate();
  createZVector();
}

template <class T>
void nasolver<T>::lineSearch() {
  double alpha = 0.5, previous = 1.0, step = 0.5, best = DBL_MAX, delta;
  int d = -1;
  tvector<T> dx = *x - *previousX;
  do {
    trialPoint(alpha, dx);
    double r = norm(*z);
    step /= 2;
    delta = std::fabs(alpha - previous);
    if (delta > 0.005) {
      previous = alpha;
      if (r < best) {
        best = r;
        if (alpha == 1.0) d = -d;
        alpha += step * d;
      } else {
        d = -d;
        alpha += 1.5 * step * d;
      }
    }
  } while (delta > 0.005);
  TEVO_PRECONDITION (alpha > 0 && alpha <= 1);
  *x = *previousX + alpha * dx;
  stepFraction = alpha;
}

template <class T>
void nasolver<T>::steepestDescent() {
  double alpha = 1.0;
  tvector<T> dx = *x - *previousX;
  double r0 = norm(*previousZ);
  for (;;) {
    trialPoint(alpha, dx);
    tvector<T> dz = *z - *previousZ;
    double slope = std::real(sum(dz * -dz));
    // A step that leaves the norm as it was (a right-hand side the step does not change) is
    // taken whole: rejecting it would stall at the smallest step.
    if (r0 + alpha * slope >= norm(*z)) break;
    alpha *= 0.7;
    // No trial lowered the norm: it says nothing of the way to the solution here, and a sliver
    // of the step would only crawl; the Newton step is taken whole.
    if (alpha <= 0.001) {
      alpha = 1.0;
      break;
    }
  }
  *x = *previousX + alpha * dx;
  stepFraction = alpha;
}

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

template class nasolver<double>;
template class nasolver<std::complex<double>>;

} // namespace tevo
