// Refactorisation and solve of real sparse systems in KLU's own storage (klupacked.h). KLU keeps
// each diagonal block's factors packed in one array: column k of L at Lip[k] and of U at Uip[k],
// each as its block-local row indices, padded to whole values, followed by its values; U's
// diagonal apart.
#include "solvers/klupacked.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "math/tvector.h"
#include "util/forms.h"

namespace tevo {

namespace {

// A division of four doubles (quad) or two takes the divider about as long as one of a single
// double, which the divisions of the scaling and of L's columns are bound by.
typedef double pair __attribute__((vector_size(16)));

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

// The products may take this many times the factors' entries (and a floor for small ones): a
// pattern whose factors fill in densely would take far more room, and leaves the work to KLU.
const std::size_t products_per_entry = 8, products_floor = 1 << 16;

// Each column's values and products, grouped by value (the products of each in the scatter's
// order: by entry of U, then down that entry's column of L), and the factors' rows.
bool packedPlan::build(const int* Ap, const int* Ai, const klu_symbolic* s, const klu_numeric* f) {
  *this = packedPlan();  // the lists of earlier factors go
  built = f;
  const int n = s->n;
  std::size_t products = 0, values = 0;
  for (int b = 0; b < s->nblocks; b++) {
    const int k1 = s->R[b], nk = s->R[b + 1] - k1;
    if (nk == 1) continue;
    for (int k = 0; k < nk; k++) {
      const packed u = packedColumn(f->LUbx[b], f->Uip + k1, f->Ulen + k1, k);
      for (int q = 0; q < u.length; q++) products += (std::size_t)f->Llen[k1 + u.index[q]];
      values += (std::size_t)u.length + 1 + (std::size_t)f->Llen[k1 + k];
    }
  }
  const std::size_t entries = (std::size_t)f->lnz + (std::size_t)f->unz;
  if (products > products_per_entry * entries + products_floor) return false;
  // the lists' exact lengths: a large net's plan keeps no room it grew into
  updates.reserve(products);
  targets.reserve(values);
  off.reserve((std::size_t)f->nzoff);
  columns.assign((std::size_t)n, column{0, 0, 0, 0});
  const int none = Ap[n];  // the 0 after the matrix's values
  single.assign((std::size_t)n, none);
  std::vector<int> lowerStart((std::size_t)n + 1, 0), upperStart((std::size_t)n + 1, 0);
  const int* Q = s->Q;
  const int* Pinv = f->Pinv;
  int poff = 0;
  // of the column at hand: each block row's value (-1: none), each value's count of products
  std::vector<int> position((std::size_t)s->maxblock, -1), count;
  std::vector<int> rowOf;
  for (int b = 0; b < s->nblocks; b++) {
    const int k1 = s->R[b], nk = s->R[b + 1] - k1;
    void* lu = f->LUbx[b];
    const double* base = static_cast<const double*>(lu);
    for (int k = 0; k < nk; k++) {
      const int col = Q[k + k1];
      if (nk == 1) {
        for (int p = Ap[col]; p < Ap[col + 1]; p++) {
          const int r = Pinv[Ai[p]] - k1;
          TEVO_PRECONDITION(r <= 0);
          if (r < 0) off.push_back({p, poff++});
          else single[(std::size_t)k1] = p;
        }
        continue;
      }
      const packed l = packedColumn(lu, f->Lip + k1, f->Llen + k1, k);
      const packed u = packedColumn(lu, f->Uip + k1, f->Ulen + k1, k);
      column& c = columns[(std::size_t)(k + k1)];
      const std::size_t firstTarget = targets.size();
      c.uCount = u.length;
      c.lCount = l.length;
      c.uOut = (int)(u.value - base);
      c.lOut = (int)(l.value - base);
      rowOf.assign(u.index, u.index + u.length);
      rowOf.push_back(k);
      rowOf.insert(rowOf.end(), l.index, l.index + l.length);
      const int values = (int)rowOf.size();
      for (int t = 0; t < values; t++) {
        position[(std::size_t)rowOf[(std::size_t)t]] = t;
        targets.push_back({none, 0});
      }
      target* T = targets.data() + firstTarget;
      for (int p = Ap[col]; p < Ap[col + 1]; p++) {
        const int r = Pinv[Ai[p]] - k1;
        TEVO_PRECONDITION(r < nk);
        if (r < 0) {
          TEVO_PRECONDITION(poff < f->nzoff);
          off.push_back({p, poff++});
        } else {
          TEVO_PRECONDITION(position[(std::size_t)r] >= 0);
          T[position[(std::size_t)r]].p = p;
        }
      }
      // each value's products in the order of the scatter: by entry of U, then down its column
      // of L; grouped by value, the order within each kept
      count.assign((std::size_t)values + 1, 0);
      for (int q = 0; q < u.length; q++) {
        const packed lj = packedColumn(lu, f->Lip + k1, f->Llen + k1, u.index[q]);
        for (int p = 0; p < lj.length; p++)
          count[(std::size_t)position[(std::size_t)lj.index[p]] + 1]++;
      }
      for (int t = 0; t < values; t++) {
        T[t].updates = count[(std::size_t)t + 1];
        count[(std::size_t)t + 1] += count[(std::size_t)t];
      }
      const std::size_t first = updates.size();
      updates.resize(first + (std::size_t)count[(std::size_t)values]);
      for (int q = 0; q < u.length; q++) {
        const packed lj = packedColumn(lu, f->Lip + k1, f->Llen + k1, u.index[q]);
        for (int p = 0; p < lj.length; p++) {
          int& at = count[(std::size_t)position[(std::size_t)lj.index[p]]];
          updates[first + (std::size_t)at++] = {q, (int)(lj.value + p - base)};
        }
      }
      for (int t = 0; t < values; t++) position[(std::size_t)rowOf[(std::size_t)t]] = -1;
    }
    if (nk == 1) continue;
    // the rows: by counts, then filled in the order of the columns the substitution takes
    for (int k = 0; k < nk; k++) {
      const packed l = packedColumn(lu, f->Lip + k1, f->Llen + k1, k);
      const packed u = packedColumn(lu, f->Uip + k1, f->Ulen + k1, k);
      for (int q = 0; q < l.length; q++) lowerStart[(std::size_t)(k1 + l.index[q]) + 1]++;
      for (int q = 0; q < u.length; q++) upperStart[(std::size_t)(k1 + u.index[q]) + 1]++;
    }
  }
  for (int k = 0; k < n; k++) {
    lowerStart[(std::size_t)k + 1] += lowerStart[(std::size_t)k];
    upperStart[(std::size_t)k + 1] += upperStart[(std::size_t)k];
  }
  lowerRows.resize((std::size_t)lowerStart[(std::size_t)n]);
  upperRows.resize((std::size_t)upperStart[(std::size_t)n]);
  std::vector<int> lowerAt(lowerStart.begin(), lowerStart.end() - 1);
  std::vector<int> upperAt(upperStart.begin(), upperStart.end() - 1);
  for (int b = 0; b < s->nblocks; b++) {
    const int k1 = s->R[b], nk = s->R[b + 1] - k1;
    if (nk == 1) continue;
    void* lu = f->LUbx[b];
    const double* base = static_cast<const double*>(lu);
    for (int k = 0; k < nk; k++) {
      const packed l = packedColumn(lu, f->Lip + k1, f->Llen + k1, k);
      for (int q = 0; q < l.length; q++) {
        int& at = lowerAt[(std::size_t)(k1 + l.index[q])];
        lowerRows[(std::size_t)at++] = {k, (int)(l.value + q - base)};
      }
    }
    for (int k = nk - 1; k >= 0; k--) {
      const packed u = packedColumn(lu, f->Uip + k1, f->Ulen + k1, k);
      for (int q = 0; q < u.length; q++) {
        int& at = upperAt[(std::size_t)(k1 + u.index[q])];
        upperRows[(std::size_t)at++] = {k, (int)(u.value + q - base)};
      }
    }
  }
  // the entry of the row formed just before: column k - 1 of L's row k, k + 1 of U's
  lower.resize((std::size_t)n);
  upper.resize((std::size_t)n);
  for (int b = 0; b < s->nblocks; b++) {
    const int k1 = s->R[b], k2 = s->R[b + 1];
    for (int k = k1; k < k2; k++)
      for (int step : {-1, +1}) {
        const std::vector<int>& start = step < 0 ? lowerStart : upperStart;
        const std::vector<rowEntry>& entries = step < 0 ? lowerRows : upperRows;
        solveRow row = {start[(std::size_t)k], start[(std::size_t)k + 1], -1};
        if (row.end > row.start && entries[(std::size_t)row.end - 1].column == k - k1 + step)
          row.previous = entries[(std::size_t)--row.end].at;
        (step < 0 ? lower : upper)[(std::size_t)k] = row;
      }
  }
  fits = true;
  return true;
}

// This build packs f's factors as read here, and f's workspace holds n values.
static bool packable(const klu_numeric* f) {
  return packingAsRead() && f->worksize >= (std::size_t)f->n * sizeof(double);
}

bool packedUsable(const int* Ap, const int* Ai, const klu_symbolic* s, const klu_numeric* f,
                  packedPlan& plan) {
  if (!packable(f)) return false;
  if (plan.built != f) plan.build(Ap, Ai, s, f);
  return plan.fits;
}

bool packedReady(const klu_numeric* f, const packedPlan& plan) {
  return plan.built == f && plan.fits && packable(f);
}

TEVO_FORMS void divideRows(const double* a, const int* Ai, const double* rs, double* out,
                           std::size_t count, double* copy) {
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    quad x;
    std::memcpy(&x, a + k, sizeof x);
    if (copy) std::memcpy(copy + k, &x, sizeof x);
    x /= quad{rs[Ai[k]], rs[Ai[k + 1]], rs[Ai[k + 2]], rs[Ai[k + 3]]};
    std::memcpy(out + k, &x, sizeof x);
  }
  for (; k < count; k++) {
    if (copy) copy[k] = a[k];
    out[k] = a[k] / rs[Ai[k]];
  }
}

// What the refactorisation saw of the pivots Udiag[0, n), in their order.
TEVO_FORMS static packedPivots pivotsOf(const double* Udiag, int n) {
  packedPivots seen;
  double smallest = HUGE_VAL, largest = 0.0;
  int k = 0;
  // four at a time while none of them is 0 or not a number
  quad low = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL}, high = {0, 0, 0, 0};
  for (; k + 4 <= n; k += 4) {
    quad u;
    std::memcpy(&u, Udiag + k, sizeof u);
    const quad m = (quad)((quadBits)u & magnitude_bits);
    const quadBits usable = m > 0.0;
    if (!(usable[0] & usable[1] & usable[2] & usable[3])) break;
    low = m < low ? m : low;
    high = m > high ? m : high;
  }
  for (int j = 0; j < 4; j++) {
    smallest = low[j] < smallest ? low[j] : smallest;
    largest = high[j] > largest ? high[j] : largest;
  }
  for (; k < n; k++) {
    const double u = Udiag[k], m = std::fabs(u);
    if (!(m > 0.0)) {
      seen.firstBad = k;
      seen.badIsZero = !std::isnan(u);
      break;
    }
    smallest = m < smallest ? m : smallest;
    largest = m > largest ? m : largest;
  }
  seen.smallest = smallest;
  seen.largest = largest;
  return seen;
}

// KLU's refactorisation with its growth check fused in (see klu_refactor and klu_rgrowth).
TEVO_FORMS double refactorPacked(const double* a, const klu_symbolic* s, klu_numeric* f,
                                 const packedPlan& plan, double enough, packedPivots& pivots) {
  TEVO_PRECONDITION(plan.built == f && plan.fits);
  double* Udiag = static_cast<double*>(f->Udiag);
  double* Offx = static_cast<double*>(f->Offx);
  for (const packedPlan::offEntry& e : plan.off) Offx[e.at] = a[e.p];
  // A column's ratio needs no quotient where the product shows it at least enough: with the
  // margin over the roundings, largestA >= largestU * margin (both normal numbers) puts
  // largestA / largestU above enough, and so its rounding. Any other enough takes the quotients.
  const double margin = enough >= 0x1p-1022 ? enough * (1 + 0x1p-50) : NAN;
  const packedPlan::target* t = plan.targets.data();
  const packedPlan::update* up = plan.updates.data();
  double growth = 1;
  for (int b = 0; b < s->nblocks; b++) {
    const int k1 = s->R[b], nk = s->R[b + 1] - k1;
    if (nk == 1) {
      Udiag[k1] = a[plan.single[(std::size_t)k1]];
      continue;
    }
    double* v = static_cast<double*>(f->LUbx[b]);
    double blockGrowth = 1;
    for (int k = k1; k < k1 + nk; k++) {
      const packedPlan::column& c = plan.columns[(std::size_t)k];
      double* u = v + c.uOut;
      double* l = v + c.lOut;
      double largestA = 0, largestU = 0;
      // the next value: its scaled entry of the matrix, less its products
      auto form = [&]() {
        double x = a[t->p];
        const double m = std::fabs(x);
        if (m > largestA) largestA = m;
        for (const packedPlan::update* end = up + t->updates; up < end; up++)
          x -= v[up->lower] * u[up->source];
        t++;
        return x;
      };
      for (int q = 0; q < c.uCount; q++) {
        const double x = form();
        u[q] = x;
        const double m = std::fabs(x);
        if (m > largestU) largestU = m;
      }
      const double ukk = form();
      Udiag[k] = ukk;
      if (std::fabs(ukk) > largestU) largestU = std::fabs(ukk);
      // L's values of the column lie side by side: four or two of them take one division
      int q = 0;
      for (; q + 4 <= c.lCount; q += 4) {
        const double x0 = form(), x1 = form(), x2 = form(), x3 = form();
        const quad x = quad{x0, x1, x2, x3} / ukk;
        std::memcpy(l + q, &x, sizeof x);
      }
      if (q + 2 <= c.lCount) {
        const double x0 = form(), x1 = form();
        const pair x = pair{x0, x1} / ukk;
        std::memcpy(l + q, &x, sizeof x);
        q += 2;
      }
      if (q < c.lCount) l[q] = form() / ukk;
      if (largestU != 0) {
        const double product = largestU * margin;
        if (!(largestA >= product && product >= 0x1p-1022)) {
          const double ratio = largestA / largestU;
          if (ratio < blockGrowth) blockGrowth = ratio;
        }
      }
    }
    if (blockGrowth < growth) growth = blockGrowth;
  }
  pivots = pivotsOf(Udiag, s->n);
  return growth;
}

// KLU's solve of one right-hand side (see klu_solve, klu_lsolve and klu_usolve). Each row of a
// block takes its products in the order KLU's column-wise substitution subtracts them; the
// value formed just before, most often one of them, comes from a register. Also built for AVX2
// (TEVO_FORMS): the substitution waits on its chain of products and divisions, and that form
// takes fewer instructions around it.
TEVO_FORMS void solvePacked(const klu_symbolic* s, const klu_numeric* f, const double* rs,
                            const double* b, double* out, const packedPlan& plan) {
  TEVO_PRECONDITION(plan.built == f && plan.fits);
  double* x = static_cast<double*>(f->Xwork);
  const int n = s->n;
  const int* P = f->Pnum;
  const int* Q = s->Q;
  const double* Udiag = static_cast<const double*>(f->Udiag);
  const double* Offx = static_cast<const double*>(f->Offx);
  const int last = s->nblocks - 1;
  // the last block takes nothing from the others: its rows are scaled as they are reached
  for (int k = 0; k < s->R[last]; k++) x[k] = b[P[k]] / rs[P[k]];
  const packedPlan::rowEntry* L = plan.lowerRows.data();
  const packedPlan::rowEntry* U = plan.upperRows.data();
  for (int blk = last; blk >= 0; blk--) {
    const int k1 = s->R[blk], k2 = s->R[blk + 1];
    if (k2 - k1 == 1) {
      const double xk = blk == last ? b[P[k1]] / rs[P[k1]] : x[k1];
      x[k1] = xk / Udiag[k1];
    } else {
      const double* xb = x + k1;
      const double* v = static_cast<const double*>(f->LUbx[blk]);
      double before = 0;  // the row formed just before
      // sum less the products of a row's entries in R, in their order
      auto lessProducts = [&](double sum, const packedPlan::solveRow& row,
                              const packedPlan::rowEntry* R) {
        for (int q = row.start; q < row.end; q++) sum -= v[R[q].at] * xb[R[q].column];
        if (row.previous >= 0) sum -= v[row.previous] * before;
        return sum;
      };
      for (int k = k1; k < k2; k++)
        x[k] = before = lessProducts(blk == last ? b[P[k]] / rs[P[k]] : x[k],
                                     plan.lower[(std::size_t)k], L);
      for (int k = k2 - 1; k >= k1; k--)
        x[k] = before = lessProducts(x[k], plan.upper[(std::size_t)k], U) / Udiag[k];
    }
    if (blk > 0)
      for (int k = k1; k < k2; k++) {
        const double xk = x[k];
        for (int p = f->Offp[k]; p < f->Offp[k + 1]; p++) x[f->Offi[p]] -= Offx[p] * xk;
      }
  }
  for (int k = 0; k < n; k++) out[Q[k]] = x[k];
}

} // namespace tevo
