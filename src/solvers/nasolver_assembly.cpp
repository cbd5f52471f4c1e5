// The nodal solver's system set-up (nasolver.h): the stamps of every entry the circuits write,
// their binding to the sparse or the dense storage that the system's order and the solver code
// choose, the entries regrouped by circuit for the assembly during the circuits' evaluation, and
// the assembly of A and z block by block.
//
// Circuit entries are complex; the real form takes their real parts. Node rows hold volts in x
// and amperes in z, voltage-source rows amperes in x and volts in z.
#include "solvers/nasolver.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/net.h"
#include "solvers/nasolver_internal.h"

namespace tevo {

namespace {

// From this order on the sparse path is the faster one (bench/bench_sparse.cpp): from about 8
// unknowns where a matrix is solved again and again (AC points, transient steps, Newton
// iterations); a single solve, which pays for the ordering, breaks even near 100 unknowns, a matter
// of microseconds either way.
int sparse_from = 16;

bool sparse_capable(int code) {
  return code == ALGO_LU_DECOMPOSITION_CROUT || code == ALGO_LU_FACTORIZATION_CROUT ||
         code == ALGO_LU_SUBSTITUTION_CROUT;
}

} // namespace

int sparseThreshold() { return sparse_from; }
void setSparseThreshold(int order) { sparse_from = order; }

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

// The forms of the members defined here.
#define TEVO_ASSEMBLY(T) \
  template void nasolver<T>::createMatrix(); \
  template bool nasolver<T>::buildByCircuit(); \
  template bool nasolver<T>::beginAssemblyByCircuit(); \
  template void nasolver<T>::bindMatrix(); \
  template std::pair<int, int> nasolver<T>::stampEntry(std::size_t) const; \
  template T* nasolver<T>::storage(); \
  template void nasolver<T>::clearMatrix(); \
  template void nasolver<T>::indexStamps(); \
  template void nasolver<T>::createGMatrix(); \
  template void nasolver<T>::createBMatrix(); \
  template void nasolver<T>::createCMatrix(); \
  template void nasolver<T>::createDMatrix(); \
  template void nasolver<T>::createZVector(); \
  template void nasolver<T>::createIVector(); \
  template void nasolver<T>::createEVector();
TEVO_ASSEMBLY(double)
TEVO_ASSEMBLY(std::complex<double>)
#undef TEVO_ASSEMBLY

} // namespace tevo
