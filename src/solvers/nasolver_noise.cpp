// The nodal solver's noise correlation matrix (nasolver.h): the circuits' noise matrices
// assembled as A is, on either path, and the noise power of a solution.
#include "solvers/nasolver.h"

#include <complex>

#include "circuit/circuit.h"
#include "circuit/node.h"
#include "circuit/nodelist.h"
#include "solvers/nasolver_internal.h"

namespace tevo {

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

// The forms of the members defined here.
#define TEVO_NOISE(T) \
  template void nasolver<T>::createNoiseMatrix(); \
  template T nasolver<T>::noisePower(const tvector<T>&) const;
TEVO_NOISE(double)
TEVO_NOISE(std::complex<double>)
#undef TEVO_NOISE

} // namespace tevo
