// The joins of the S-parameter reduction: connecting two terminals, of one circuit or of two, and
// hiding them, with the noise-wave correlation of the joined network. The incident wave of each
// joined terminal becomes the outgoing wave of the other.
//
// Conventions: S and noise matrices are normalised to z0 and kB * 290 K; indices are terminal
// numbers from 0. The result keeps the remaining terminals in increasing index order (for two
// circuits: those of t1's circuit first), each on the node name of the terminal it stands for.
// The joined circuits are only read, through references, never copied.
//
// A denominator that is exactly zero (a lossless loop, two opens) is recomputed with every S
// entry in it scaled by a factor just below 1, so it becomes tiny instead of zero; the result
// may then have very large entries but never divides by zero.
#include "analyses/spsolver.h"

#include <complex>
#include <vector>

#include "circuit/circuit.h"
#include "math/complex.h"
#include "circuit/node.h"

namespace tevo {

namespace {

using complex = std::complex<double>;

const double perturbation = 0.999999999998765;

// The terminal numbers of c other than k and l, in increasing order.
std::vector<int> remaining(const circuit& c, int k, int l) {
  std::vector<int> idx;
  idx.reserve(c.getSize() > 0 ? (std::size_t)c.getSize() : 0);
  for (int i = 0; i < c.getSize(); i++)
    if (i != k && i != l) idx.push_back(i);
  return idx;
}

// A fresh result of n terminals with its S matrix, and an empty noise matrix with noise.
circuit* newResult(int n, bool noise) {
  circuit* r = new circuit(n);
  r->initSP();
  if (noise) r->initNoiseSP();
  return r;
}

// Loop closed inside one circuit S at terminals k and l.
struct loopJoin {
  const circuit& S;
  int k, l;
  double e;   // perturbation factor
  complex D;  // determinant of the two waves meeting at the join
  std::vector<int> idx;  // the terminals that stay, in order

  loopJoin(node* t1, node* t2)
      : S(*t1->getCircuit()), k(t1->getPort()), l(t2->getPort()), idx(remaining(S, k, l)) {
    complex D0 = (1.0 - S.getS(k, l)) * (1.0 - S.getS(l, k)) - S.getS(k, k) * S.getS(l, l);
    e = (D0 == complex(0.0)) ? perturbation : 1.0;
    D = (1.0 - e * S.getS(k, l)) * (1.0 - e * S.getS(l, k)) - e * e * S.getS(k, k) * S.getS(l, l);
  }
};

// Terminal k of A connected to terminal l of B.
struct pairJoin {
  const circuit& A;
  const circuit& B;
  int k, l;
  double t;  // perturbation factor
  complex D;
  std::vector<int> ia, ib;  // the terminals of A and of B that stay, in order

  pairJoin(node* t1, node* t2)
      : A(*t1->getCircuit()), B(*t2->getCircuit()), k(t1->getPort()), l(t2->getPort()),
        ia(remaining(A, k, k)), ib(remaining(B, l, l)) {
    complex D0 = 1.0 - A.getS(k, k) * B.getS(l, l);
    t = (D0 == complex(0.0)) ? perturbation : 1.0;
    D = 1.0 - t * t * A.getS(k, k) * B.getS(l, l);
  }
};

} // namespace

circuit* spsolver::interconnectJoin(node* t1, node* t2) {
  const loopJoin j(t1, t2);
  const circuit& s = j.S;
  const int k = j.k, l = j.l, n = (int)j.idx.size();
  const std::vector<int>& idx = j.idx;
  circuit* r = newResult(n, noise != 0);

  const complex Skk = s.getS(k, k), Sll = s.getS(l, l);
  const complex ok = 1.0 - s.getS(k, l), ol = 1.0 - s.getS(l, k);
  const double e3 = j.e * j.e * j.e;
  for (int c = 0; c < n; c++) {
    const int col = idx[c];
    r->setNode(c, s.getNode(col)->getName());
    const complex Skj = s.getS(k, col), Slj = s.getS(l, col);
    for (int m = 0; m < n; m++) {
      const int row = idx[m];
      const complex Sik = s.getS(row, k), Sil = s.getS(row, l);
      complex bracket = Skj * Sil * ol + Slj * Sik * ok + Skj * Sll * Sik + Slj * Skk * Sil;
      r->setS(m, c, s.getS(row, col) + e3 * bracket / j.D);
    }
  }
  return r;
}

circuit* spsolver::connectedJoin(node* t1, node* t2) {
  const pairJoin j(t1, t2);
  const circuit& A = j.A;
  const circuit& B = j.B;
  const int k = j.k, l = j.l, na = (int)j.ia.size(), nb = (int)j.ib.size();
  const std::vector<int>& ia = j.ia;
  const std::vector<int>& ib = j.ib;
  circuit* r = newResult(na + nb, noise != 0);

  const complex Akk = A.getS(k, k), Bll = B.getS(l, l);
  const double t2f = j.t * j.t, t3 = t2f * j.t;
  for (int c = 0; c < na; c++) {
    const int col = ia[c];
    r->setNode(c, A.getNode(col)->getName());
    const complex Akj = A.getS(k, col);
    for (int m = 0; m < na; m++)
      r->setS(m, c, A.getS(ia[m], col) + t3 * Akj * Bll * A.getS(ia[m], k) / j.D);
    for (int m = 0; m < nb; m++) r->setS(na + m, c, t2f * Akj * B.getS(ib[m], l) / j.D);
  }
  for (int c = 0; c < nb; c++) {
    const int col = ib[c];
    r->setNode(na + c, B.getNode(col)->getName());
    const complex Blj = B.getS(l, col);
    for (int m = 0; m < na; m++) r->setS(m, na + c, t2f * Blj * A.getS(ia[m], k) / j.D);
    for (int m = 0; m < nb; m++)
      r->setS(na + m, na + c, B.getS(ib[m], col) + t3 * Blj * Akk * B.getS(ib[m], l) / j.D);
  }
  return r;
}

// The joined noise wave at a remaining terminal i is c(i) + K(i,k) c(k) + K(i,l) c(l); the result
// is K C K^H, computed on and above the diagonal and mirrored, so it is exactly Hermitian.
void spsolver::noiseInterconnect(circuit* r, node* t1, node* t2) {
  const loopJoin j(t1, t2);
  const circuit& s = j.S;
  const int k = j.k, l = j.l, n = (int)j.idx.size();
  const std::vector<int>& idx = j.idx;

  const complex Skk = s.getS(k, k), Sll = s.getS(l, l);
  const complex ok = 1.0 - s.getS(k, l), ol = 1.0 - s.getS(l, k);
  const double e2 = j.e * j.e;
  const complex Ckk = s.getN(k, k), Ckl = s.getN(k, l), Clk = s.getN(l, k), Cll = s.getN(l, l);
  // Per remaining terminal: its two coefficients and its correlation with the joined waves.
  std::vector<complex> Kk(n), Kl(n), Pk(n), Pl(n);
  for (int m = 0; m < n; m++) {
    const int i = idx[m];
    const complex Sik = s.getS(i, k), Sil = s.getS(i, l);
    Kk[m] = e2 * (Sik * Sll + Sil * ol) / j.D;
    Kl[m] = e2 * (Sik * ok + Sil * Skk) / j.D;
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
void spsolver::noiseConnect(circuit* r, node* t1, node* t2) {
  const pairJoin j(t1, t2);
  const circuit& A = j.A;
  const circuit& B = j.B;
  const int k = j.k, l = j.l, na = (int)j.ia.size(), nb = (int)j.ib.size();
  const std::vector<int>& ia = j.ia;
  const std::vector<int>& ib = j.ib;

  const complex Akk = A.getS(k, k), Bll = B.getS(l, l);
  const complex CAkk = A.getN(k, k), CBll = B.getN(l, l);
  const double t = j.t, t2f = t * t, t3 = t2f * t, t4 = t2f * t2f;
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

} // namespace tevo
