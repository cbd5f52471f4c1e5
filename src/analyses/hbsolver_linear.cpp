// The linear network of the harmonic balance analysis: the modified nodal matrix of the linear
// circuits extended by the excitation sources (Ax) at every non-negative frequency with its
// right-hand side (the excitations' voltages and the linear circuits' source currents), its
// reduction to B equations over the balanced nodes at each frequency, those equations in the
// full layout for the iteration, and the final solution of every node.
//
// Rows of Ax: node k at frequency index j is k*P + j; the voltage sources of the linear circuits
// follow the T nodes at (T + s)*P + j, the excitations after them. Ax is block diagonal in the
// frequency index and kept as its P blocks (blockmatrix), solved one block at a time
// (solveBlocks).
//
// The reduction. With a load G to ground at every balanced node the network is regular, and its
// transimpedance Zl and open-circuit voltages Voc at the balanced nodes give
//   v = Zl (i + G v) + Voc
// for the current i that the balanced nodes drive into the linear part. Where the linear part
// holds a node at a frequency (a choke from a source at 0 Hz, a short to another balanced node,
// an ideal transformer) Zl is singular there and has no admittance: the node's equation is a
// voltage equation instead. Gauss-Jordan steps on the diagonal of Zl, largest first, exchange
// the voltage and the current of every node whose pivot is not of rounding size (the free nodes
// F); the others (held, K) keep their voltage on the left:
//   u_F = H_FF v_F + H_FK u_K + h_F,   v_K = H_KF v_F + H_KK u_K + h_K,   u = i + G v,
// with i = -Inon (Inon the current the nonlinear circuits draw). Written as
//   sum_b P(a, b) v_b + sum_b Q(a, b) Inon_b + r_a = 0
// a free node's row is a current balance (Q = 1 at the node, -H_FK at the held nodes whose
// currents flow through it) and a held node's row a voltage equation. Without held nodes
// P = Zl^-1 - G is the admittance, Q the unit matrix and r the current the excitations drive
// into the nodes shorted to ground.
#include <algorithm>
#include <cmath>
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

// Keeps the network regular where the linear part leaves a balanced node floating; taken out
// of the equations again (P = Zl^-1 - G).
const double load = 0.01;

// A pivot of the transimpedance below this share of 1/load (the largest a loaded node can have,
// passive) or of the largest diagonal entry is rounding of a node the linear part holds: a short
// of 1e-7 Ohm and less.
const double heldShare = 1e-9;

int number(const circuit* c, int terminal) { return c->getNode(terminal)->getNode(); }

using complex = hbsolver::complex;

// Gauss-Jordan exchange on the diagonal of the n x (n + 1) row-major matrix h (the last column a
// constant input), largest pivot first, until the largest left is below floor. Marks the
// exchanged rows in swept.
void exchangeFree(std::vector<complex>& h, int n, double floor, std::vector<char>& swept) {
  const int w = n + 1;
  swept.assign((std::size_t)n, 0);
  for (int step = 0; step < n; step++) {
    int p = -1;
    double best = 0;
    for (int i = 0; i < n; i++)
      if (!swept[i] && std::abs(h[i * w + i]) > best) best = std::abs(h[i * w + i]), p = i;
    if (p < 0 || !(best > floor)) return;
    const complex d = h[p * w + p];
    for (int j = 0; j < n; j++) {
      if (j == p) continue;
      const complex f = h[j * w + p] / d;
      if (f == 0.0) continue;
      for (int l = 0; l < w; l++)
        if (l != p) h[j * w + l] -= f * h[p * w + l];
      h[j * w + p] = f;
    }
    for (int l = 0; l < w; l++)
      if (l != p) h[p * w + l] = -h[p * w + l] / d;
    h[p * w + p] = 1.0 / d;
    swept[p] = 1;
  }
}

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
  return createMatrixLinearA() && createMatrixLinearY();
}

// A circuit that cannot work at frequency f said so in its stage (its record on the stack), and
// one whose equations there hold a value that is not finite has no solution: either fails the
// run, the latter named.
bool hbsolver::finiteStage(const circuit* c, double f, const exception* before) const {
  if (estack.top() != before) {
    estack.print();
  } else if (!c->finiteMNA()) {
    logprint(0, "ERROR: %s: the equations of `%s' have no finite value at %g Hz\n", getName(),
             c->getName(), f);
  } else {
    return true;
  }
  logprint(0, "ERROR: %s: harmonic balance analysis failed\n", getName());
  return false;
}

// The linear circuits' matrix and source currents, extended by the excitations (rows after the
// linear circuits' sources) with their voltages on the right-hand side.
bool hbsolver::createMatrixLinearA() {
  const int M = nnodes + nvsources, E = nexcitations;
  const exception* before = estack.top();
  blockmatrix a(npos, M);
  Isrc.reset(new cvector((unsigned long)(nnodes * npos)));
  for (int k = 0; k < npos; k++) {
    for (circuit* c : lincircuits) {
      linearStage(c, posfreqs[k]);
      if (!finiteStage(c, posfreqs[k], before)) return false;
    }
    fillMatrixLinearA(a, k);
    addSourceCurrents(*Isrc, k);
  }
  Ax.reset(extendMatrixLinear(a, E));
  Bx.reset(new cvector((unsigned long)((M + E) * npos)));
  for (circuit* c : excitations) {
    c->initHB();
    c->setVoltageSource(0);
  }
  if (!fillMatrixLinearExtended(*Ax, *Bx, before)) return false;
  for (int r = 0; r < nnodes * npos; r++) (*Bx)(r) += (*Isrc)(r);
  return true;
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

// Per frequency block: Zl and Voc from the loaded network, then the exchange that gives P, Q and
// r (see the file comment), which go to the full layout for the iteration.
bool hbsolver::createMatrixLinearY() {
  const int P = npos, B = nbanodes, M = Ax->size();
  blockmatrix p(P, B), q(P, B);
  cvector r((unsigned long)(B * P));
  held.assign((std::size_t)(B * P), 0);
  heldBlock.assign((std::size_t)P, 0);
  if (B > 0) {
    blockmatrix loaded(*Ax);
    for (int j = 0; j < P; j++)
      for (int a = 0; a < B; a++) loaded.block(j)(a, a) += load;
    cvector b((unsigned long)M);
    std::vector<complex> h((std::size_t)(B * (B + 1)));
    std::vector<char> swept;
    // The balanced nodes are loaded: a zero pivot at another node is a floating one.
    pivots found = solveBlocks(loaded, B, nnodes, [&](int j, const blocksolve& solve) {
      for (int c = 0; c <= B; c++) {
        if (c < B) {
          b.set(0.0);
          b(c) = 1.0;
        } else {
          for (int k = 0; k < M; k++) b(k) = (*Bx)(k * P + j);
        }
        const cvector& x = solve(b);
        for (int a = 0; a < B; a++) h[a * (B + 1) + c] = x(a);
      }
      double largest = 1.0 / load;
      for (int a = 0; a < B; a++) largest = std::fmax(largest, std::abs(h[a * (B + 1) + a]));
      exchangeFree(h, B, heldShare * largest, swept);
      cmatrix& pj = p.block(j);
      cmatrix& qj = q.block(j);
      for (int a = 0; a < B; a++) {
        const complex* row = &h[(std::size_t)a * (B + 1)];
        const bool free = swept[a] != 0;
        held[a * P + j] = !free;
        if (!free) heldBlock[j] = 1;
        for (int c = 0; c < B; c++) {
          const bool freeColumn = swept[c] != 0;
          if (free) {
            pj(a, c) = freeColumn ? row[c] - (a == c ? load : 0.0) : load * row[c];
            qj(a, c) = freeColumn ? (a == c ? 1.0 : 0.0) : -row[c];
          } else {
            pj(a, c) = freeColumn ? -row[c] : (a == c ? 1.0 : 0.0) - load * row[c];
            qj(a, c) = freeColumn ? 0.0 : row[c];
          }
        }
        r(a * P + j) = free ? row[B] : -row[B];
      }
    });
    if (!solved(found, "A factorization")) return false;
  }
  expandLinear(p, q, r);
  return true;
}

// An entry whose twin is non-negative as well (an alias at the edge of the grid) takes the mean
// of both blocks where both hold the same nodes; where they differ the entry is its own block's.
bool hbsolver::heldAlike(int p, int q) const {
  if (p == q || (!heldBlock[p] && !heldBlock[q])) return true;
  const int P = npos;
  for (int a = 0; a < nbanodes; a++)
    if (held[a * P + p] != held[a * P + q]) return false;
  return true;
}

void hbsolver::expandLinear(const blockmatrix& p, const blockmatrix& q, const cvector& r) {
  const int P = npos, N = nfreqs, B = nbanodes;
  Yb.reset(new cmatrix(B * N));
  heldRow.assign((std::size_t)(B * N), 0);
  Qk.clear();
  qindex.assign((std::size_t)N, -1);
  cvector two((unsigned long)(B * P));
  for (int k = 0; k < N; k++) {
    int pk = posindex[k], qk = posindex[twins[k]];
    bool mean = pk >= 0 && qk >= 0 && heldAlike(pk, qk);
    // The block the entry is (conjugated where it is its twin's), where it is not the mean of two
    // that hold the same nodes.
    int own = pk >= 0 ? pk : qk;
    bool alone = pk >= 0 && qk >= 0 && !mean;
    auto at = [&](const blockmatrix& m, int i, int j) {
      auto entry = [&](int b) { return m.block(b)(i, j); };
      return alone ? entry(pk) : twinned(k, entry);
    };
    for (int i = 0; i < B; i++)
      for (int j = 0; j < B; j++) (*Yb)(i * N + k, j * N + k) = at(p, i, j);
    for (int i = 0; i < B; i++) heldRow[i * N + k] = held[i * P + own];
    bool hybrid = heldBlock[own] || (mean && heldBlock[qk]);
    if (!hybrid) continue;
    qindex[k] = (int)Qk.size();
    Qk.emplace_back(B);
    for (int i = 0; i < B; i++)
      for (int j = 0; j < B; j++) Qk.back()(i, j) = at(q, i, j);
  }
  Is.reset(expandVector(r, B));
  IsFull.reset(new cvector(*Is));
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

bool hbsolver::fillMatrixLinearExtended(blockmatrix& ax, cvector& b, const exception* before) {
  const int P = npos;
  int row = (nvsources + nnodes) * P;
  for (circuit* c : excitations) {
    int t0 = number(c, 0), t1 = number(c, 1);
    for (int k = 0; k < P; k++) {
      c->calcHB(posfreqs[k]);
      if (!finiteStage(c, posfreqs[k], before)) return false;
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
  return true;
}

// Row and column of every free balanced node give way to its voltage: the column moves to the
// right-hand side, the row fixes the node. A node that only nonlinear circuits touch has no
// equation in the linear network, and one that the linear circuits do touch keeps exactly the
// voltage that was balanced. A held node keeps its row, with the current the nonlinear circuits
// drive into it (the linear part fixes its voltage).
void hbsolver::imposeBalanced(blockmatrix& ax, cvector& b, const cvector& v,
                              const cvector& inon) const {
  const int P = npos, N = nfreqs, M = ax.size();
  for (int j = 0; j < P; j++) {
    cmatrix& a = ax.block(j);
    int m = fullindex[j];
    // Back to one-sided amplitudes: an entry whose twin is negative carries half of its own.
    double scale = posindex[twins[m]] < 0 ? 2.0 : 1.0;
    for (int k = 0; k < nbanodes; k++) {
      if (held[k * P + j]) {
        b(k * P + j) -= scale * inon(k * N + m);
        continue;
      }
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
