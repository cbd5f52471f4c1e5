// The contribution templates of the model frame (conventions in modelframe.h): how a current, a
// charge and their derivatives become entries of the frame's arrays, for duals over all probes,
// duals over a probe set and values with (probe, slope) pairs alike, with the finiteness checks
// and the move of a limited evaluation to the true probe values.
#ifndef TEVO_MODELS_CONTRIBUTIONS_H
#define TEVO_MODELS_CONTRIBUTIONS_H

#include <cmath>
#include <cstddef>

#include "models/frame/modelframe.h"

namespace tevo {

// ---- contributions (templates: P is the model's probe count) --------------------------------

// Inlined into the model's evaluation, where its probe set, and often its nodes, are constants
// that fold its loops and tests away; so are the probes' nodes where a model class passes its
// own declarations (model.h).
#define TEVO_CONTRIBUTION inline __attribute__((always_inline))

inline void modelframe::addProduct(double* product, int a, int b, double term) {
  if (a != gnd) product[a] += term;
  if (b != gnd) product[b] -= term;
}

template <class Each, class Use>
TEVO_CONTRIBUTION void modelframe::eachPartial(const char* kind, int a, int b, int count,
                                               Each each, Use use) {
  for (int i = 0; i < count; i++) {
    int k;
    double slope;
    each(i, k, slope);
    if (slope == 0.0) continue;
    if (!std::isfinite(slope)) nonFinite(kind, a, b, k, slope);
    use(k, slope);
  }
}

// The rows of a and b and the flags are taken once per contribution; every entry still takes
// its terms in the order of the partials, so the sums are those of one stamp after the other.
template <class Each, class By>
TEVO_CONTRIBUTION void modelframe::addCurrent(const declarations& d, int a, int b, double I,
                                              int count, Each each, By by) {
  checkNodes(d, a, b);
  I = atTrueProbes(d, I, by);
  if (!std::isfinite(I)) nonFinite("current", a, b, -1, I);
  if (a != gnd) nodeCurrent[a] -= I;
  if (b != gnd) nodeCurrent[b] += I;
  double* product = hbActive ? currentProduct : nodeCurrent;
  // a ground side has no row; its flag says so, and its row pointer (of node 0) goes unused
  const bool rowA = a != gnd, rowB = b != gnd;
  double* Ja = workStatic.data + (rowA ? a : 0) * d.nodes;
  double* Jb = workStatic.data + (rowB ? b : 0) * d.nodes;
  // the products' terms summed in registers, in the same order, and stored once
  double productA = rowA ? product[a] : 0.0, productB = rowB ? product[b] : 0.0;
  eachPartial("current", a, b, count, each, [&](int k, double slope) __attribute__((always_inline)) {
    const probe& p = d.probes[k];
    double term = slope * probeV[k];
    if (rowA) {
      Ja[p.x] += slope;
      if (p.y != gnd) Ja[p.y] -= slope;
      productA += term;
    }
    if (rowB) {
      Jb[p.x] -= slope;
      if (p.y != gnd) Jb[p.y] += slope;
      productB -= term;
    }
  });
  if (rowA) product[a] = productA;
  if (rowB) product[b] = productB;
}

template <class Each, class By>
TEVO_CONTRIBUTION void modelframe::addCharge(const declarations& d, int a, int b, double Q,
                                             int count, Each each, By by) {
  checkNodes(d, a, b);
  TEVO_PRECONDITION(a != gnd);
  int pair = a * d.nodes + column(a, b);
  int s = layout.slot[pair];
  TEVO_PRECONDITION(s >= 0);
  Q = atTrueProbes(d, Q, by);
  if (!std::isfinite(Q)) nonFinite("charge", a, b, -1, Q);
  double* capacitances = branchCapacitance + s * d.nprobes;
  const unsigned char* written = capacitanceWritten.get() + s * d.nprobes;
  // The small-signal stages read dynamicJacobian of the evaluation at their own operating point,
  // never of a transient one: a transient evaluation leaves it out, and takes the charge and its
  // capacitances alone (the evaluations of most runs, in a loop of their own).
  const bool tr = trActive, hb = hbActive, ac = acActive && !trActive;
  if (tr && !hb) {
    branchCharge.values[s] += Q;
    eachPartial("charge", a, b, count, each, [&](int k, double c) __attribute__((always_inline)) {
      capacitances[k] += c;
      if (!written[k]) firstCapacitance(s * d.nprobes + k);
    });
    return;
  }
  if (tr) branchCharge.values[s] += Q;
  if (hb) addProduct(nodeCharge, a, b, -Q);
  double* Ja = workDynamic.data + a * d.nodes;
  double* Jb = b != gnd ? workDynamic.data + b * d.nodes : nullptr;
  eachPartial("charge", a, b, count, each, [&](int k, double c) __attribute__((always_inline)) {
    if (ac) {
      const probe& p = d.probes[k];
      Ja[p.x] += c;
      if (p.y != gnd) Ja[p.y] -= c;
      if (Jb) {
        Jb[p.x] -= c;
        if (p.y != gnd) Jb[p.y] += c;
      }
    }
    if (tr) {
      capacitances[k] += c;
      if (!written[k]) firstCapacitance(s * d.nprobes + k);
    }
    if (hb) addProduct(chargeProduct, a, b, c * probeV[k]);
  });
}

template <int P>
TEVO_CONTRIBUTION void modelframe::stampCurrent(const declarations& d, int a, int b,
                                                const dual<P>& I) {
  TEVO_PRECONDITION(P == d.nprobes);
  addCurrent(
      d, a, b, I.value, P,
      [&I](int i, int& k, double& slope) {
        k = i;
        slope = I.partial[i];
      },
      [&I](int k) { return I.partial[k]; });
}

template <int P>
TEVO_CONTRIBUTION void modelframe::stampCharge(const declarations& d, int a, int b,
                                               const dual<P>& Q) {
  TEVO_PRECONDITION(P == d.nprobes);
  addCharge(
      d, a, b, Q.value, P,
      [&Q](int i, int& k, double& c) {
        k = i;
        c = Q.partial[i];
      },
      [&Q](int k) { return Q.partial[k]; });
}

// The derivative by probe k of a dual over the set: the partial of k's place, 0 outside the set.
template <int L> double partialBy(const autodiff::dual<L>& x, const modelframe::probeset<L>& over,
                                  int k) {
  for (int i = 0; i < L; i++)
    if (over.index[i] == k) return x.partial[i];
  return 0.0;
}

template <int L>
TEVO_CONTRIBUTION void modelframe::stampCurrent(const declarations& d, int a, int b,
                                                const dual<L>& I, const probeset<L>& over) {
  TEVO_PRECONDITION(over.index[L - 1] < d.nprobes);
  addCurrent(
      d, a, b, I.value, L,
      [&I, &over](int i, int& k, double& slope) {
        k = over.index[i];
        slope = I.partial[i];
      },
      [&I, &over](int k) { return partialBy(I, over, k); });
}

template <int L>
TEVO_CONTRIBUTION void modelframe::stampCharge(const declarations& d, int a, int b,
                                               const dual<L>& Q, const probeset<L>& over) {
  TEVO_PRECONDITION(over.index[L - 1] < d.nprobes);
  addCharge(
      d, a, b, Q.value, L,
      [&Q, &over](int i, int& k, double& c) {
        k = over.index[i];
        c = Q.partial[i];
      },
      [&Q, &over](int k) { return partialBy(Q, over, k); });
}

// The contributions on the shape's declarations.
template <int P> TEVO_CONTRIBUTION void modelframe::current(int a, int b, const dual<P>& I) {
  stampCurrent(declared(), a, b, I);
}
template <int L>
TEVO_CONTRIBUTION void modelframe::current(int a, int b, const dual<L>& I,
                                           const probeset<L>& over) {
  stampCurrent(declared(), a, b, I, over);
}
template <std::size_t L>
TEVO_CONTRIBUTION void modelframe::current(int a, int b, double I,
                                           const probeslope (&slopes)[L]) {
  stampCurrent(declared(), a, b, I, slopes);
}
template <int P> TEVO_CONTRIBUTION void modelframe::charge(int a, int b, const dual<P>& Q) {
  stampCharge(declared(), a, b, Q);
}
template <int L>
TEVO_CONTRIBUTION void modelframe::charge(int a, int b, const dual<L>& Q,
                                          const probeset<L>& over) {
  stampCharge(declared(), a, b, Q, over);
}
template <std::size_t L>
TEVO_CONTRIBUTION void modelframe::charge(int a, int b, double Q,
                                          const probeslope (&slopes)[L]) {
  stampCharge(declared(), a, b, Q, slopes);
}

TEVO_CONTRIBUTION int modelframe::noisePlace(int a, int b) const {
  TEVO_PRECONDITION(a != gnd && layout.nnoise > 0);
  const int at = layout.noiseSlot[(std::size_t)(a * n + column(a, b))];
  TEVO_PRECONDITION(at >= 0);
  return at;
}

TEVO_CONTRIBUTION void modelframe::whiteNoiseSource(int a, int b, double density) {
  checkNodes(a, b);
  if (!noiseActive()) return;
  whiteNoise.values[noisePlace(a, b)] += density;
}

TEVO_CONTRIBUTION void modelframe::flickerNoiseSource(int a, int b, double coefficient,
                                                      double exponent) {
  checkNodes(a, b);
  if (!noiseActive()) return;
  const int at = noisePlace(a, b);
  flickerNoise.values[at] += coefficient;
  flickerExponent.values[at] += exponent;
}

// Insertion sort, stable: the slopes of one probe keep their order and are summed from 0 as a
// dual would gather them.
template <std::size_t L>
int modelframe::sortedSlopes(const probeslope (&slopes)[L], probeslope (&sorted)[L]) {
  int m = 0;
  for (std::size_t i = 0; i < L; i++) {
    const probeslope& s = slopes[i];
    int at = m;
    while (at > 0 && sorted[at - 1].probe > s.probe) at--;
    if (at > 0 && sorted[at - 1].probe == s.probe) {
      sorted[at - 1].slope += s.slope;
      continue;
    }
    for (int j = m; j > at; j--) sorted[j] = sorted[j - 1];
    sorted[at] = {s.probe, 0.0 + s.slope};
    m++;
  }
  return m;
}

template <std::size_t L>
double modelframe::slopeOf(const probeslope (&sorted)[L], int count, int k) {
  for (int i = 0; i < count; i++)
    if (sorted[i].probe == k) return sorted[i].slope;
  return 0.0;
}

template <std::size_t L>
TEVO_CONTRIBUTION void modelframe::stampCurrent(const declarations& d, int a, int b, double I,
                                                const probeslope (&slopes)[L]) {
  probeslope sorted[L];
  int m = sortedSlopes(slopes, sorted);
  TEVO_PRECONDITION(sorted[0].probe >= 0 && sorted[m - 1].probe < d.nprobes);
  addCurrent(
      d, a, b, I, m,
      [&sorted](int i, int& k, double& slope) {
        k = sorted[i].probe;
        slope = sorted[i].slope;
      },
      [&sorted, m](int k) { return slopeOf(sorted, m, k); });
}

template <std::size_t L>
TEVO_CONTRIBUTION void modelframe::stampCharge(const declarations& d, int a, int b, double Q,
                                               const probeslope (&slopes)[L]) {
  probeslope sorted[L];
  int m = sortedSlopes(slopes, sorted);
  TEVO_PRECONDITION(sorted[0].probe >= 0 && sorted[m - 1].probe < d.nprobes);
  addCharge(
      d, a, b, Q, m,
      [&sorted](int i, int& k, double& c) {
        k = sorted[i].probe;
        c = sorted[i].slope;
      },
      [&sorted, m](int k) { return slopeOf(sorted, m, k); });
}

} // namespace tevo

#endif
