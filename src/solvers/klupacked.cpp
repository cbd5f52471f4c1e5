// Refactorisation and solve of real sparse systems in KLU's own storage (klupacked.h). KLU keeps
// each diagonal block's factors packed in one array: column k of L at Lip[k] and of U at Uip[k],
// each as its block-local row indices, padded to whole values, followed by its values; U's
// diagonal apart.
#include "solvers/klupacked.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "math/tvector.h"

namespace tevo {

namespace {

struct packed {
  const int* index;
  double* value;
  int length;
};

packed packedColumn(void* block, const int* start, const int* length, int k) {
  double* at = static_cast<double*>(block) + start[k];
  const int len = length[k];
  const std::size_t indexUnits =
      ((std::size_t)len * sizeof(int) + sizeof(double) - 1) / sizeof(double);
  return {reinterpret_cast<const int*>(at), at + indexUnits, len};
}

// The factors of a small matrix read here and through KLU's extraction of them.
bool packingAsRead() {
  static const bool known = [] {
    // a 2 x 2 block coupled to the singletons 2 and 3
    const int n = 4;
    int Ap[] = {0, 2, 4, 6, 8};
    int Ai[] = {0, 1, 0, 1, 0, 2, 1, 3};
    double Ax[] = {1, 3, 2, 4, 5, 6, 7, 8};
    klu_common c;
    klu_defaults(&c);
    klu_symbolic* s = klu_analyze(n, Ap, Ai, &c);
    if (!s) return false;
    klu_numeric* f = klu_factor(Ap, Ai, Ax, s, &c);
    bool same = f != nullptr && s->nblocks > 1;
    if (same) {
      std::vector<int> Lp(n + 1), Li(f->lnz), Up(n + 1), Ui(f->unz);
      std::vector<double> Lx(f->lnz), Ux(f->unz);
      same = klu_extract(f, s, Lp.data(), Li.data(), Lx.data(), Up.data(), Ui.data(), Ux.data(),
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &c) != 0;
      const double* Udiag = static_cast<const double*>(f->Udiag);
      for (int b = 0; same && b < s->nblocks; b++) {
        const int k1 = s->R[b], k2 = s->R[b + 1];
        for (int k = k1; same && k < k2; k++) {
          if (k2 - k1 == 1) {
            same = Lp[k + 1] - Lp[k] == 1 && Up[k + 1] - Up[k] == 1 && Ux[Up[k]] == Udiag[k];
            continue;
          }
          const packed l = packedColumn(f->LUbx[b], f->Lip + k1, f->Llen + k1, k - k1);
          const packed u = packedColumn(f->LUbx[b], f->Uip + k1, f->Ulen + k1, k - k1);
          same = Lp[k + 1] - Lp[k] == l.length + 1 && Up[k + 1] - Up[k] == u.length + 1 &&
                 Ux[Up[k + 1] - 1] == Udiag[k];
          for (int p = 0; same && p < l.length; p++)
            same = Li[Lp[k] + 1 + p] == l.index[p] + k1 && Lx[Lp[k] + 1 + p] == l.value[p];
          for (int p = 0; same && p < u.length; p++)
            same = Ui[Up[k] + p] == u.index[p] + k1 && Ux[Up[k] + p] == u.value[p];
        }
      }
    }
    if (f) klu_free_numeric(&f, &c);
    klu_free_symbolic(&s, &c);
    return same;
  }();
  return known;
}

} // namespace

bool packedUsable(const klu_numeric* f) {
  return packingAsRead() && f->worksize >= (std::size_t)f->n * sizeof(double);
}

// The columns of the factors and the way of every value, as refactorPacked below took them
// before there was a plan: each value left of its block goes to the next place of Offx (KLU
// counts nzoff as exactly those), the others to their row's place in the block.
void packedPlan::build(const int* Ap, const int* Ai, const klu_symbolic* s,
                       const klu_numeric* f) {
  const int n = s->n;
  lower.assign((std::size_t)n, column{nullptr, nullptr, 0});
  upper.assign((std::size_t)n, column{nullptr, nullptr, 0});
  entries.clear();
  start.assign((std::size_t)n + 1, 0);
  const int* Q = s->Q;
  const int* Pinv = f->Pinv;
  int poff = 0;
  for (int b = 0; b < s->nblocks; b++) {
    const int k1 = s->R[b], nk = s->R[b + 1] - k1;
    for (int k = 0; k < nk; k++) {
      const int col = Q[k + k1];
      start[(std::size_t)(k + k1)] = (int)entries.size();
      for (int p = Ap[col]; p < Ap[col + 1]; p++) {
        const int i = Ai[p];
        const int r = Pinv[i] - k1;
        TEVO_PRECONDITION(r < nk);
        const bool off = r < 0;
        TEVO_PRECONDITION(!off || poff < f->nzoff);
        entries.push_back({p, i, off ? -1 - poff++ : nk == 1 ? 0 : r});
      }
      if (nk == 1) continue;
      void* lu = f->LUbx[b];
      const packed l = packedColumn(lu, f->Lip + k1, f->Llen + k1, k);
      const packed u = packedColumn(lu, f->Uip + k1, f->Ulen + k1, k);
      lower[(std::size_t)(k + k1)] = {l.index, l.value, l.length};
      upper[(std::size_t)(k + k1)] = {u.index, u.value, u.length};
    }
  }
  start[(std::size_t)n] = (int)entries.size();
  built = f;
}

// KLU's refactorisation with its growth check fused in (see klu_refactor and klu_rgrowth).
double refactorPacked(const int* Ap, const int* Ai, const double* a, const double* rs,
                      const klu_symbolic* s, klu_numeric* f, packedPlan& plan,
                      packedPivots& pivots) {
  if (plan.built != f) plan.build(Ap, Ai, s, f);
  pivots = packedPivots{};
  // each pivot as it is found, in its order
  auto took = [&pivots](int k, double u) {
    if (pivots.firstBad >= 0) return;
    const double m = std::fabs(u);
    if (!(m > 0.0)) {
      pivots.firstBad = k;
      pivots.badIsZero = !std::isnan(u);
      return;
    }
    pivots.smallest = m < pivots.smallest ? m : pivots.smallest;
    pivots.largest = m > pivots.largest ? m : pivots.largest;
  };
  double* x = static_cast<double*>(f->Xwork);
  std::fill(x, x + s->maxblock, 0.0);
  double* Udiag = static_cast<double*>(f->Udiag);
  double* Offx = static_cast<double*>(f->Offx);
  const packedPlan::entry* e = plan.entries.data();
  const int* start = plan.start.data();
  double growth = 1;
  for (int b = 0; b < s->nblocks; b++) {
    const int k1 = s->R[b], nk = s->R[b + 1] - k1;
    if (nk == 1) {
      double pivot = 0;
      for (int q = start[k1]; q < start[k1 + 1]; q++) {
        const double v = a[e[q].p] / rs[e[q].row];
        if (e[q].to < 0) Offx[-1 - e[q].to] = v;
        else pivot = v;
      }
      Udiag[k1] = pivot;
      took(k1, pivot);
      continue;
    }
    const packedPlan::column* L = plan.lower.data() + k1;
    const packedPlan::column* U = plan.upper.data() + k1;
    double blockGrowth = 1;
    for (int k = 0; k < nk; k++) {
      double largestA = 0, largestU = 0;
      for (int q = start[k + k1]; q < start[k + k1 + 1]; q++) {
        const double v = a[e[q].p] / rs[e[q].row];
        const int to = e[q].to;
        if (to < 0) {
          Offx[-1 - to] = v;
        } else {
          x[to] = v;
          const double m = std::fabs(v);
          if (m > largestA) largestA = m;
        }
      }
      const packedPlan::column& u = U[k];
      for (int up = 0; up < u.length; up++) {
        const int j = u.index[up];
        const double ujk = x[j];
        x[j] = 0;
        u.value[up] = ujk;
        const double m = std::fabs(ujk);
        if (m > largestU) largestU = m;
        const packedPlan::column& l = L[j];
        for (int p = 0; p < l.length; p++) x[l.index[p]] -= l.value[p] * ujk;
      }
      const double ukk = x[k];
      x[k] = 0;
      Udiag[k + k1] = ukk;
      took(k + k1, ukk);
      if (std::fabs(ukk) > largestU) largestU = std::fabs(ukk);
      const packedPlan::column& l = L[k];
      for (int p = 0; p < l.length; p++) {
        const int i = l.index[p];
        l.value[p] = x[i] / ukk;
        x[i] = 0;
      }
      if (largestU != 0) {
        const double ratio = largestA / largestU;
        if (ratio < blockGrowth) blockGrowth = ratio;
      }
    }
    if (blockGrowth < growth) growth = blockGrowth;
  }
  return growth;
}

// KLU's solve of one right-hand side (see klu_solve, klu_lsolve and klu_usolve).
void solvePacked(const int* Ap, const int* Ai, const klu_symbolic* s, const klu_numeric* f,
                 const double* rs, double* b, packedPlan& plan) {
  if (plan.built != f) plan.build(Ap, Ai, s, f);
  double* x = static_cast<double*>(f->Xwork);
  const int n = s->n;
  const int* P = f->Pnum;
  const int* Q = s->Q;
  const double* Udiag = static_cast<const double*>(f->Udiag);
  const double* Offx = static_cast<const double*>(f->Offx);
  for (int k = 0; k < n; k++) x[k] = b[P[k]] / rs[P[k]];
  for (int blk = s->nblocks - 1; blk >= 0; blk--) {
    const int k1 = s->R[blk], k2 = s->R[blk + 1], nk = k2 - k1;
    if (nk == 1) {
      x[k1] = x[k1] / Udiag[k1];
    } else {
      double* xb = x + k1;
      const packedPlan::column* L = plan.lower.data() + k1;
      const packedPlan::column* U = plan.upper.data() + k1;
      for (int k = 0; k < nk; k++) {
        const double xk = xb[k];
        for (int p = 0; p < L[k].length; p++) xb[L[k].index[p]] -= L[k].value[p] * xk;
      }
      for (int k = nk - 1; k >= 0; k--) {
        const double xk = xb[k] / Udiag[k1 + k];
        xb[k] = xk;
        for (int p = 0; p < U[k].length; p++) xb[U[k].index[p]] -= U[k].value[p] * xk;
      }
    }
    if (blk > 0)
      for (int k = k1; k < k2; k++) {
        const double xk = x[k];
        for (int p = f->Offp[k]; p < f->Offp[k + 1]; p++) x[f->Offi[p]] -= Offx[p] * xk;
      }
  }
  for (int k = 0; k < n; k++) b[Q[k]] = x[k];
}

} // namespace tevo
