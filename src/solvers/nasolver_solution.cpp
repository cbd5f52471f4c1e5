// The nodal solver's solution in the circuits and the results (nasolver.h): the solution handed
// to the circuits at once or deferred to the next pass over them, the node voltages and source
// currents written into the circuits, and the named result vectors, gathered in blocks where
// the run reads none of them while it goes on.
//
// Circuit entries are complex; the real form takes their real parts. Node rows hold volts in x
// and amperes in z, voltage-source rows amperes in x and volts in z.
#include "solvers/nasolver.h"

#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/net.h"
#include "circuit/nodelist.h"
#include "data/vector.h"
#include "util/copy.h"

namespace tevo {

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

// The forms of the members defined here.
#define TEVO_SOLUTION(T) \
  template bool nasolver<T>::deferHandOut(); \
  template void nasolver<T>::deferIterate(); \
  template void nasolver<T>::offerSolution(); \
  template void nasolver<T>::endLazyIterate(); \
  template void nasolver<T>::catchUpIterate(); \
  template void nasolver<T>::handOutNow(); \
  template void nasolver<T>::saveSolution(); \
  template void nasolver<T>::saveNodeVoltages(); \
  template void nasolver<T>::writeVoltages(const T*); \
  template void nasolver<T>::saveBranchCurrents(); \
  template std::string nasolver<T>::createV(int, const std::string&, int); \
  template std::string nasolver<T>::createI(int, const std::string&, int); \
  template std::string nasolver<T>::createOP(const std::string&, const std::string&); \
  template int nasolver<T>::getNodeNr(const std::string&) const; \
  template typename nasolver<T>::result_slots& nasolver<T>::resultSlots(const std::string&, const std::string&, int, vector*); \
  template void nasolver<T>::saveResults(const std::string&, const std::string&, int, vector*); \
  template void nasolver<T>::handOnGathered(typename nasolver<T>::result_slots&); \
  template void nasolver<T>::handOnAllGathered(); \
  template void nasolver<T>::gatherResults(bool);
TEVO_SOLUTION(double)
TEVO_SOLUTION(std::complex<double>)
#undef TEVO_SOLUTION

} // namespace tevo
