// The linear network of the harmonic balance analysis: the modified nodal matrix A of the linear
// circuits at every non-negative frequency, the transimpedance Z seen from the balanced nodes and
// the excitation ports with its inverse Y, the balanced-node block Yb in the full layout, the
// current Is that the excitations and the source currents of the linear circuits drive into the
// balanced nodes, and the extension of A by the excitation sources for the final solution.
//
// Rows of A: node k at frequency index j is k*P + j; voltage source s follows the T nodes at
// (T + s)*P + j. Rows of Z and Y: balanced node a at a*P + j, then excitation port q at
// (B + q)*P + j. A is block diagonal in the frequency index, and so are Z, Y and the extended A;
// all but Y are stored as their blocks (blockmatrix) and solved one block at a time (solveBlocks).
#include <complex>
#include <vector>

#include "circuit/circuit.h"
#include "solvers/eqnsys.h"
#include "data/exceptionstack.h"
#include "analyses/hbsolver.h"
#include "data/logging.h"
#include "circuit/node.h"

namespace tevo {

namespace {

// Keeps A regular where the linear part leaves a balanced node or a port floating; taken out of Y
// again once it is inverted.
const double load = 0.01;

int number(const circuit* c, int terminal) { return c->getNode(terminal)->getNode(); }

} // namespace

// Floating nodes are warned of; any other zero pivot leaves a system without solution, and the
// run fails with it.
bool hbsolver::solved(pivots found, const char* during) const {
  if (found == pivots::found) return true;
  logprint(0, "WARNING: %s: during %s\n", getName(), during);
  estack.print();
  if (found == pivots::floating) return true;
  logprint(0, "ERROR: %s: harmonic balance analysis failed\n", getName());
  return false;
}

hbsolver::pivots hbsolver::pivotsSince(const exception* before, int from, int to) {
  pivots found = pivots::found;
  for (const exception* e = estack.top(); e && e != before; e = e->getNext()) {
    if (e->getCode() != 5 || e->getData() < from || e->getData() >= to) return pivots::missing;
    found = pivots::floating;
  }
  return found;
}

// A circuit that takes part with its small-signal model keeps the more of its two stages' source
// counts throughout; its stages are initialised frequency by frequency (linearStage).
void hbsolver::countLinear() {
  nvsources = 0;
  for (circuit* c : lincircuits) {
    auto small = smallsignals.find(c);
    if (small == smallsignals.end()) c->initHB();
    int m = small == smallsignals.end() ? c->getVoltageSources() : small->second.sources;
    if (m <= 0) continue;
    c->setVoltageSource(nvsources);
    if (small != smallsignals.end()) small->second.first = nvsources;
    nvsources += m;
  }
  nexcitations = (int)excitations.size();
  nnodes = nodes ? nodes->length() : 0;
  nbanodes = banodes ? banodes->length() : 0;
  assignNodes(lincircuits, nodes.get(), 0);
  assignNodes(excitations, nodes.get(), 0);
}

void hbsolver::linearStage(circuit* c, double f) {
  auto small = smallsignals.find(c);
  if (small == smallsignals.end()) {
    c->calcHB(f);
    return;
  }
  if (f == 0.0) {
    c->initDC();
    c->calcDC();
  } else {
    c->initAC();
    c->calcAC(f);
  }
  c->setVoltageSource(small->second.first);
}

bool hbsolver::prepareLinear() {
  createMatrixLinearA();
  if (!createMatrixLinearY()) return false;
  calcConstantCurrent();
  return true;
}

void hbsolver::createMatrixLinearA() {
  A.reset(new blockmatrix(npos, nnodes + nvsources));
  Isrc.reset(new cvector((unsigned long)(nnodes * npos)));
  for (int k = 0; k < npos; k++) {
    for (circuit* c : lincircuits) linearStage(c, posfreqs[k]);
    fillMatrixLinearA(*A, k);
    addSourceCurrents(*Isrc, k);
  }
  Ax.reset(new blockmatrix(*A));
}

void hbsolver::addSourceCurrents(cvector& i, int k) {
  const int P = npos;
  if (!sourced(k)) return;
  for (circuit* c : lincircuits)
    for (int t = 0; t < c->getSize(); t++) {
      int r = number(c, t) - 1;
      if (r >= 0) i(r * P + k) += c->getI(t);
    }
}

void hbsolver::fillMatrixLinearA(blockmatrix& a, int k) {
  const int P = npos, T = nnodes;
  for (circuit* c : lincircuits) {
    int t = c->getSize();
    std::vector<int> r((std::size_t)t);
    for (int i = 0; i < t; i++) r[i] = number(c, i) - 1;
    for (int i = 0; i < t; i++)
      for (int j = 0; j < t; j++)
        if (r[i] >= 0 && r[j] >= 0) a(r[i] * P + k, r[j] * P + k) += c->getY(i, j);
    int m = c->getVoltageSources(), v = c->getVoltageSource();
    for (int s = 0; s < m; s++) {
      int row = (v + s + T) * P + k;
      for (int i = 0; i < t; i++) {
        if (r[i] < 0) continue;
        a(r[i] * P + k, row) += c->getB(i, v + s);
        a(row, r[i] * P + k) += c->getC(v + s, i);
      }
      for (int u = 0; u < m; u++) a(row, (v + u + T) * P + k) += c->getD(v + s, v + u);
    }
    // The sources the present stage of a small-signal part does not use carry no current.
    auto small = smallsignals.find(c);
    int kept = small == smallsignals.end() ? m : small->second.sources;
    for (int s = std::max(m, 0); s < kept; s++) a((v + s + T) * P + k, (v + s + T) * P + k) += 1.0;
  }
}

hbsolver::complex hbsolver::excitationZ(const cvector& x, const circuit* c) const {
  int t0 = number(c, 0), t1 = number(c, 1);
  complex u = 0.0;
  if (t0 != 0) u += x(t0 - 1);
  if (t1 != 0) u -= x(t1 - 1);
  return u;
}

bool hbsolver::createMatrixLinearY() {
  const int P = npos, B = nbanodes, E = nexcitations, BP = B * P, size = (B + E) * P;
  const int M = nnodes + nvsources;
  Z.reset(new blockmatrix(P, B + E));

  for (int i = 0; i < BP; i++) (*A)(i, i) += load;
  for (circuit* c : excitations) {
    int t0 = number(c, 0), t1 = number(c, 1);
    for (int k = 0; k < P; k++) {
      int r1 = (t0 - 1) * P + k, r2 = (t1 - 1) * P + k;
      if (t0 != 0) (*A)(r1, r1) += load;
      if (t1 != 0) (*A)(r2, r2) += load;
      if (t0 != 0 && t1 != 0) {
        (*A)(r1, r2) -= load;
        (*A)(r2, r1) -= load;
      }
    }
  }

  Voc.reset(new cvector((unsigned long)size));
  bool driven = false;
  for (int i = 0; i < nnodes * P; i++) driven = driven || (*Isrc)(i) != 0.0;
  if (M * P > 0 && size > 0) {
    std::vector<const circuit*> ports(excitations.begin(), excitations.end());
    cvector b((unsigned long)M);
    // Column c of block j of Z: the balanced-node and port voltages for a unit current into
    // balanced node c, or through port c - B.
    // The balanced nodes and the ports are loaded: a zero pivot elsewhere is a floating node.
    pivots found = solveBlocks(*A, B, nnodes, [&](int j, const blocksolve& solve) {
      for (int c = 0; c < B + E; c++) {
        b.set(0.0);
        if (c < B) {
          b(c) = 1.0;
        } else {
          int t0 = number(ports[c - B], 0), t1 = number(ports[c - B], 1);
          if (t0 != 0) b(t0 - 1) = 1.0;
          if (t1 != 0) b(t1 - 1) = -1.0;
        }
        const cvector& x = solve(b);
        for (int a = 0; a < B; a++) (*Z)(a * P + j, c * P + j) = x(a);
        for (int q = 0; q < E; q++) (*Z)((B + q) * P + j, c * P + j) = excitationZ(x, ports[q]);
      }
      if (!driven) return;
      // The voltages the source currents of block j cause with everything else open.
      b.set(0.0);
      for (int k = 0; k < nnodes; k++) b(k) = (*Isrc)(k * P + j);
      const cvector& x = solve(b);
      for (int a = 0; a < B; a++) (*Voc)(a * P + j) = x(a);
      for (int q = 0; q < E; q++) (*Voc)((B + q) * P + j) = excitationZ(x, ports[q]);
    });
    if (!solved(found, "A factorization")) return false;
  }

  Y.reset(new cmatrix(size));
  if (!invertMatrix(*Z, *Y)) return false;
  for (int i = 0; i < size; i++) (*Y)(i, i) -= load;
  Yb.reset(expandMatrix(*Y, nbanodes));
  A.reset();
  Z.reset();
  return true;
}

bool hbsolver::invertMatrix(const blockmatrix& z, cmatrix& y) {
  const int P = npos, n = z.size();
  cvector b((unsigned long)n);
  // A balanced node or a port that the linear part shorts at some frequency has no admittance.
  pivots found = solveBlocks(z, 0, 0, [&](int j, const blocksolve& solve) {
    for (int c = 0; c < n; c++) {
      b.set(0.0);
      b(c) = 1.0;
      const cvector& x = solve(b);
      for (int r = 0; r < n; r++) y(r * P + j, c * P + j) = x(r);
    }
  });
  return solved(found, "TI inversion");
}

hbsolver::pivots hbsolver::solveBlocks(const blockmatrix& m, int from, int to,
                                       const std::function<void(int, const blocksolve&)>& use) {
  const int P = m.blocks(), M = m.size();
  if (M <= 0) return pivots::found;
  exception* before = estack.top();
  cmatrix a(M);
  cvector x((unsigned long)M);
  eqnsys<complex> eqns;
  const blocksolve solve = [&](cvector& b) -> const cvector& {
    eqns.passEquationSys(nullptr, &x, &b);
    eqns.solve();
    return x;
  };
  for (int j = 0; j < P; j++) {
    // The factorisation works in place: the block is copied.
    a = m.block(j);
    eqns.setAlgo(ALGO_LU_FACTORIZATION_CROUT);
    eqns.passEquationSys(&a, &x, &x);
    eqns.solve();
    eqns.setAlgo(ALGO_LU_SUBSTITUTION_CROUT);
    use(j, solve);
  }
  return pivotsSince(before, from, to);
}

void hbsolver::calcConstantCurrent() {
  const int P = npos, BP = nbanodes * npos, EP = nexcitations * npos;
  cvector s((unsigned long)EP);
  int q = 0;
  for (circuit* c : excitations) {
    c->initHB();
    c->setVoltageSource(0);
    for (int k = 0; k < P; k++) {
      c->calcHB(posfreqs[k]);
      s(q * P + k) = sourced(k) ? c->getE(0) : 0.0;
    }
    q++;
  }
  // The source currents drive into each balanced node what flows there with the balanced nodes
  // and the ports shorted: -Y Voc, with Y still loaded as Voc is (the loads carry nothing then).
  const int size = BP + EP;
  cvector is((unsigned long)BP);
  for (int r = 0; r < BP; r++) {
    complex sum = 0.0;
    for (int i = 0; i < EP; i++) sum += (*Y)(r, BP + i) * s(i);
    for (int c = r % P; c < size; c += P) sum -= ((*Y)(r, c) + (r == c ? load : 0.0)) * (*Voc)(c);
    is(r) = sum;
  }
  Is.reset(expandVector(is, nbanodes));
  Y.reset();
  Voc.reset();
}

hbsolver::cmatrix* hbsolver::expandMatrix(const cmatrix& m, int c) const {
  const int P = npos, N = nfreqs;
  cmatrix* r = new cmatrix(c * N);
  for (int i = 0; i < c; i++)
    for (int j = 0; j < c; j++)
      for (int k = 0; k < N; k++)
        (*r)(i * N + k, j * N + k) =
            twinned(k, [&](int p) { return m(i * P + p, j * P + p); });
  return r;
}

// A frequency whose twin is negative shares its amplitude with it; one whose twin is
// non-negative (0 Hz, an alias at the edge of the grid) is met by both amplitudes at once.
hbsolver::cvector* hbsolver::expandVector(const cvector& v, int c) const {
  const int P = npos, N = nfreqs;
  cvector* r = new cvector((unsigned long)(c * N));
  for (int i = 0; i < c; i++)
    for (int k = 0; k < N; k++) {
      int p = posindex[k], q = posindex[twins[k]];
      complex sum = 0.0;
      if (p >= 0) sum += v(i * P + p);
      if (q >= 0) sum += std::conj(v(i * P + q));
      (*r)(i * N + k) = 0.5 * sum;
    }
  return r;
}

hbsolver::blockmatrix* hbsolver::extendMatrixLinear(const blockmatrix& m, int e) const {
  const int n = m.size();
  blockmatrix* r = new blockmatrix(m.blocks(), n + e);
  for (int k = 0; k < m.blocks(); k++) {
    const cmatrix& from = m.block(k);
    cmatrix& to = r->block(k);
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) to(i, j) = from(i, j);
  }
  return r;
}

void hbsolver::fillMatrixLinearExtended(blockmatrix& ax, cvector& b) {
  const int P = npos;
  int row = (nvsources + nnodes) * P;
  for (circuit* c : excitations) {
    int t0 = number(c, 0), t1 = number(c, 1);
    for (int k = 0; k < P; k++) {
      c->calcHB(posfreqs[k]);
      b(row) = sourced(k) ? c->getE(0) : 0.0;
      if (t0 != 0) {
        ax((t0 - 1) * P + k, row) = 1.0;
        ax(row, (t0 - 1) * P + k) = 1.0;
      }
      if (t1 != 0) {
        ax((t1 - 1) * P + k, row) = -1.0;
        ax(row, (t1 - 1) * P + k) = -1.0;
      }
      row++;
    }
  }
}

// Row and column of every balanced node give way to its voltage: the column moves to the
// right-hand side, the row fixes the node. A node that only nonlinear circuits touch has no
// equation in the linear network, and one that the linear circuits do touch keeps exactly the
// voltage that was balanced.
void hbsolver::imposeBalanced(blockmatrix& ax, cvector& b, const cvector& v) const {
  const int P = npos, N = nfreqs, M = ax.size();
  for (int j = 0; j < P; j++) {
    cmatrix& a = ax.block(j);
    int m = fullindex[j];
    // Back to one-sided amplitudes: an entry whose twin is negative carries half of its own.
    double scale = posindex[twins[m]] < 0 ? 2.0 : 1.0;
    for (int k = 0; k < nbanodes; k++) {
      complex u = scale * v(k * N + m);
      for (int r = 0; r < M; r++) {
        b(r * P + j) -= a(r, k) * u;
        a(r, k) = 0.0;
        a(k, r) = 0.0;
      }
      a(k, k) = 1.0;
      b(k * P + j) = u;
    }
  }
}

} // namespace tevo
