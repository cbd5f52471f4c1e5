// The joins of the S-parameter reduction: connecting two terminals, of one circuit or of two, and
// hiding them, with the noise-wave correlation of the joined network. The incident wave of each
// joined terminal becomes the outgoing wave of the other.
//
// Conventions: S and noise matrices are normalised to z0 and kB * 290 K; indices are terminal
// numbers from 0. The result keeps the remaining terminals in increasing index order (for two
// circuits: those of t1's circuit first), each on the node name of the terminal it stands for.
// The operands are only read, through references, never copied. The same formulas serve the
// joins of circuits and those a recorded reduction replays on the results of earlier joins
// (spsolver_plan.h), which is what keeps a replayed frequency equal to a fresh one to the bit.
//
// A loop whose denominator is zero carries a wave that circulates without touching the
// other terminals (two lossless paths in parallel, a junction joined to itself): the waves at the
// join are then not determined, while the result is. It takes the waves of least norm, which
// leave that circulating wave out. Two circuits whose denominator is exactly zero (two opens)
// are joined with every S entry in it scaled by a factor just below 1, so it becomes tiny
// instead of zero; the result may then have very large entries but never divides by zero.
#include "analyses/spsolver.h"
#include "analyses/spsolver_plan.h"

#include <complex>
#include <vector>

#include "circuit/circuit.h"
#include "math/complex.h"
#include "circuit/node.h"

namespace tevo {

namespace {

using complex = std::complex<double>;

const double perturbation = 0.999999999998765;
// A loop's determinant below this share of its products is their rounding.
const double cancelled = 1e-13;

// A fresh result of j with its S matrix, and an empty noise matrix with noise.
circuit* newResult(const spjoin& j, bool noise) {
  circuit* r = new circuit(joinSize(j));
  r->initSP();
  if (noise) r->initNoiseSP();
  return r;
}

// The formulas below read operands and write results of either kind, a circuit or a join's
// result, through the same getS, getN, setS and setN.

// Loop closed inside one circuit S at terminals k and l: the determinant of the two waves
// meeting at the join.
// The waves a_l, a_k entering k and l solve M (a_l, a_k) = (b_k, b_l) with M = [[1 - S(k,l),
// -S(k,k)], [-S(l,l), 1 - S(l,k)]]. Where M is singular (of rank 1 or 0) its pseudo-inverse
// M^H / |M|^2 gives the solution of least norm. A determinant that is the rounding of its two
// products cancelling (lossless paths in parallel, computed through a few joins) counts as 0:
// divided by, it would blow the rounding up into the result.
template <class Op>
void prepareLoop(spjoin& j, const Op& S) {
  const int k = j.k, l = j.l;
  const complex m[4] = {1.0 - S.getS(k, l), -S.getS(k, k), -S.getS(l, l), 1.0 - S.getS(l, k)};
  j.D = (1.0 - S.getS(k, l)) * (1.0 - S.getS(l, k)) - S.getS(k, k) * S.getS(l, l);
  const double terms = std::abs(m[0]) * std::abs(m[3]) + std::abs(m[1]) * std::abs(m[2]);
  j.undetermined = !(std::abs(j.D) > cancelled * terms);
  if (!j.undetermined) return;
  double size = 0.0;
  for (const complex& x : m) size += std::norm(x);
  j.w[0] = std::conj(m[0]);
  j.w[1] = std::conj(m[2]);
  j.w[2] = std::conj(m[1]);
  j.w[3] = std::conj(m[3]);
  j.D = size > 0.0 ? size : 1.0;
}

// Terminal k of A connected to terminal l of B.
template <class OpA, class OpB>
void preparePair(spjoin& j, const OpA& A, const OpB& B) {
  const int k = j.k, l = j.l;
  complex D0 = 1.0 - A.getS(k, k) * B.getS(l, l);
  const double t = (D0 == complex(0.0)) ? perturbation : 1.0;
  j.e = t;
  j.D = 1.0 - t * t * A.getS(k, k) * B.getS(l, l);
}

template <class Op, class Res>
void loopS(const spjoin& j, const Op& s, Res* r) {
  const int k = j.k, l = j.l, n = (int)j.ia.size();
  const std::vector<int>& idx = j.ia;

  if (j.undetermined) {
    for (int c = 0; c < n; c++) {
      const int col = idx[c];
      const complex Skj = s.getS(k, col), Slj = s.getS(l, col);
      const complex al = (j.w[0] * Skj + j.w[1] * Slj) / j.D;
      const complex ak = (j.w[2] * Skj + j.w[3] * Slj) / j.D;
      for (int m = 0; m < n; m++) {
        const int row = idx[m];
        r->setS(m, c, s.getS(row, col) + s.getS(row, k) * ak + s.getS(row, l) * al);
      }
    }
    return;
  }
  const complex Skk = s.getS(k, k), Sll = s.getS(l, l);
  const complex ok = 1.0 - s.getS(k, l), ol = 1.0 - s.getS(l, k);
  for (int c = 0; c < n; c++) {
    const int col = idx[c];
    const complex Skj = s.getS(k, col), Slj = s.getS(l, col);
    for (int m = 0; m < n; m++) {
      const int row = idx[m];
      const complex Sik = s.getS(row, k), Sil = s.getS(row, l);
      complex bracket = Skj * Sil * ol + Slj * Sik * ok + Skj * Sll * Sik + Slj * Skk * Sil;
      r->setS(m, c, s.getS(row, col) + bracket / j.D);
    }
  }
}

template <class OpA, class OpB, class Res>
void pairS(const spjoin& j, const OpA& A, const OpB& B, Res* r) {
  const int k = j.k, l = j.l, na = (int)j.ia.size(), nb = (int)j.ib.size();
  const std::vector<int>& ia = j.ia;
  const std::vector<int>& ib = j.ib;

  const complex Akk = A.getS(k, k), Bll = B.getS(l, l);
  const double t2f = j.e * j.e, t3 = t2f * j.e;
  for (int c = 0; c < na; c++) {
    const int col = ia[c];
    const complex Akj = A.getS(k, col);
    for (int m = 0; m < na; m++)
      r->setS(m, c, A.getS(ia[m], col) + t3 * Akj * Bll * A.getS(ia[m], k) / j.D);
    for (int m = 0; m < nb; m++) r->setS(na + m, c, t2f * Akj * B.getS(ib[m], l) / j.D);
  }
  for (int c = 0; c < nb; c++) {
    const int col = ib[c];
    const complex Blj = B.getS(l, col);
    for (int m = 0; m < na; m++) r->setS(m, na + c, t2f * Blj * A.getS(ia[m], k) / j.D);
    for (int m = 0; m < nb; m++)
      r->setS(na + m, na + c, B.getS(ib[m], col) + t3 * Blj * Akk * B.getS(ib[m], l) / j.D);
  }
}

// The joined noise wave at a remaining terminal i is c(i) + K(i,k) c(k) + K(i,l) c(l); the result
// is K C K^H, computed on and above the diagonal and mirrored, so it is exactly Hermitian.
template <class Op, class Res>
void loopNoise(spjoin& j, const Op& s, Res* r) {
  const int k = j.k, l = j.l, n = (int)j.ia.size();
  const std::vector<int>& idx = j.ia;

  const complex Skk = s.getS(k, k), Sll = s.getS(l, l);
  const complex ok = 1.0 - s.getS(k, l), ol = 1.0 - s.getS(l, k);
  const complex Ckk = s.getN(k, k), Ckl = s.getN(k, l), Clk = s.getN(l, k), Cll = s.getN(l, l);
  // Per remaining terminal: its two coefficients and its correlation with the joined waves.
  // Sized at the first frequency, kept for the others.
  for (std::vector<complex>* v : {&j.Kk, &j.Kl, &j.Pk, &j.Pl}) v->resize((std::size_t)n);
  std::vector<complex>&Kk = j.Kk, &Kl = j.Kl, &Pk = j.Pk, &Pl = j.Pl;
  for (int m = 0; m < n; m++) {
    const int i = idx[m];
    const complex Sik = s.getS(i, k), Sil = s.getS(i, l);
    if (j.undetermined) {
      Kk[m] = (Sil * j.w[0] + Sik * j.w[2]) / j.D;
      Kl[m] = (Sil * j.w[1] + Sik * j.w[3]) / j.D;
    } else {
      Kk[m] = (Sik * Sll + Sil * ol) / j.D;
      Kl[m] = (Sik * ok + Sil * Skk) / j.D;
    }
    Pk[m] = s.getN(i, k) + Kk[m] * Ckk + Kl[m] * Clk;
    Pl[m] = s.getN(i, l) + Kk[m] * Ckl + Kl[m] * Cll;
  }
  for (int c = 0; c < n; c++) {
    const int col = idx[c];
    const complex Ckj = s.getN(k, col), Clj = s.getN(l, col);
    const complex cKk = std::conj(Kk[c]), cKl = std::conj(Kl[c]);
    for (int m = 0; m <= c; m++) {
      const complex v =
          s.getN(idx[m], col) + Kk[m] * Ckj + Kl[m] * Clj + cKk * Pk[m] + cKl * Pl[m];
      r->setN(m, c, v);
      if (m != c) r->setN(c, m, std::conj(v));
    }
  }
}

// Joined noise waves, with the noise of A and B uncorrelated:
//   at i of A: cA(i) + A(i,k) B(l,l)/D cA(k) + A(i,k)/D cB(l),
//   at i of B: cB(i) + B(i,l) A(k,k)/D cB(l) + B(i,l)/D cA(k).
template <class OpA, class OpB, class Res>
void pairNoise(const spjoin& j, const OpA& A, const OpB& B, Res* r) {
  const int k = j.k, l = j.l, na = (int)j.ia.size(), nb = (int)j.ib.size();
  const std::vector<int>& ia = j.ia;
  const std::vector<int>& ib = j.ib;

  const complex Akk = A.getS(k, k), Bll = B.getS(l, l);
  const complex CAkk = A.getN(k, k), CBll = B.getN(l, l);
  const double t = j.e, t2f = t * t, t3 = t2f * t, t4 = t2f * t2f;
  const double D2 = norm(j.D);
  const double nA = norm(Akk), nB = norm(Bll);
  auto put = [r](int m, int c, complex v) {
    r->setN(m, c, v);
    if (m != c) r->setN(c, m, std::conj(v));
  };

  for (int c = 0; c < na; c++) {  // A-A block
    const int jj = ia[c];
    const complex Ajk = A.getS(jj, k);
    for (int m = 0; m <= c; m++) {
      const int i = ia[m];
      const complex Aik = A.getS(i, k);
      put(m, c,
          A.getN(i, jj) + t2f * Aik * Bll * A.getN(k, jj) / j.D +
              t2f * std::conj(Ajk * Bll / j.D) * A.getN(i, k) +
              t4 * Aik * std::conj(Ajk) * nB * CAkk / D2 + t4 * Aik * std::conj(Ajk) * CBll / D2);
    }
  }
  for (int c = 0; c < nb; c++) {
    const int jj = ib[c];
    const complex Bjl = B.getS(jj, l);
    for (int m = 0; m < na; m++) {  // A-B block, above the diagonal
      const int i = ia[m];
      const complex Aik = A.getS(i, k);
      put(m, na + c,
          t3 * Aik * std::conj(Bjl) * (Bll * CAkk + std::conj(Akk) * CBll) / D2 +
              t * Aik * B.getN(l, jj) / j.D + t * A.getN(i, k) * std::conj(Bjl / j.D));
    }
    for (int m = 0; m <= c; m++) {  // B-B block
      const int i = ib[m];
      const complex Bil = B.getS(i, l);
      put(na + m, na + c,
          B.getN(i, jj) + t2f * Bil * Akk * B.getN(l, jj) / j.D +
              t2f * std::conj(Bjl * Akk / j.D) * B.getN(i, l) +
              t4 * Bil * std::conj(Bjl) * nA * CBll / D2 + t4 * Bil * std::conj(Bjl) * CAkk / D2);
    }
  }
}

// Calls f with the operands of j as what they are, a circuit or a join's result.
template <class F>
void withOperand(const spoperand& o, F f) {
  if (o.c)
    f(*o.c);
  else
    f(*o.r);
}
template <class F>
void withOperands(const spjoin& j, F f) {
  withOperand(j.a, [&](const auto& a) {
    if (j.loop)
      f(a, a);
    else
      withOperand(j.b, [&](const auto& b) { f(a, b); });
  });
}

} // namespace

spjoin::spjoin(spoperand a, int k, spoperand b, int l, bool loop)
    : a(a), b(b), k(k), l(l), loop(loop) {
  const int size = a.getSize();
  for (int i = 0; i < size; i++)
    if (i != k && (!loop || i != l)) ia.push_back(i);
  if (loop) return;
  for (int i = 0; i < b.getSize(); i++)
    if (i != l) ib.push_back(i);
}

int joinSize(const spjoin& j) { return (int)(j.ia.size() + j.ib.size()); }

void nameJoin(const spjoin& j, circuit* r, const circuit* a, const circuit* b) {
  const int na = (int)j.ia.size();
  for (int c = 0; c < na; c++) r->setNode(c, a->getNode(j.ia[c])->getName());
  for (int c = 0; c < (int)j.ib.size(); c++) r->setNode(na + c, b->getNode(j.ib[c])->getName());
}

void prepareJoin(spjoin& j) {
  withOperands(j, [&](const auto& a, const auto& b) {
    if (j.loop)
      prepareLoop(j, a);
    else
      preparePair(j, a, b);
  });
}

void joinS(spjoin& j) {
  withOperands(j, [&](const auto& a, const auto& b) {
    if (j.loop)
      loopS(j, a, j.r);
    else
      pairS(j, a, b, j.r);
  });
}

void joinNoise(spjoin& j) {
  withOperands(j, [&](const auto& a, const auto& b) {
    if (j.loop)
      loopNoise(j, a, j.r);
    else
      pairNoise(j, a, b, j.r);
  });
}

circuit* spsolver::interconnectJoin(node* t1, node* t2) {
  const circuit& c = *t1->getCircuit();
  spjoin j({&c, nullptr}, t1->getPort(), {&c, nullptr}, t2->getPort(), true);
  circuit* r = newResult(j, noise != 0);
  nameJoin(j, r, &c, &c);
  prepareLoop(j, c);
  loopS(j, c, r);
  return r;
}

circuit* spsolver::connectedJoin(node* t1, node* t2) {
  const circuit &a = *t1->getCircuit(), &b = *t2->getCircuit();
  spjoin j({&a, nullptr}, t1->getPort(), {&b, nullptr}, t2->getPort(), false);
  circuit* r = newResult(j, noise != 0);
  nameJoin(j, r, &a, &b);
  preparePair(j, a, b);
  pairS(j, a, b, r);
  return r;
}

void spsolver::noiseInterconnect(circuit* r, node* t1, node* t2) {
  const circuit& c = *t1->getCircuit();
  spjoin j({&c, nullptr}, t1->getPort(), {&c, nullptr}, t2->getPort(), true);
  prepareLoop(j, c);
  loopNoise(j, c, r);
}

void spsolver::noiseConnect(circuit* r, node* t1, node* t2) {
  const circuit &a = *t1->getCircuit(), &b = *t2->getCircuit();
  spjoin j({&a, nullptr}, t1->getPort(), {&b, nullptr}, t2->getPort(), false);
  preparePair(j, a, b);
  pairNoise(j, a, b, r);
}

} // namespace tevo
