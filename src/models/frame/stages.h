// The steps of the frame's stage operations that every evaluation takes (conventions in
// modelframe.h), written once for the shape's sizes and lists and for a class's constants: the
// preparation of the arrays, the charges' companion currents of a transient step, and what
// calcDC hands over after the evaluation.
#ifndef TEVO_MODELS_STAGES_H
#define TEVO_MODELS_STAGES_H

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#include "models/frame/modelframe.h"

namespace tevo {

// Every array up to the noise squares reads 0 at the start of an evaluation. The
// harmonic-balance vectors and the noise values, which only some states write, are cleared where
// an earlier evaluation may have written them; so is what earlier evaluations of the thread
// left in the work area. A transient evaluation forms neither
// dynamicJacobian (see addCharge) nor noise: they hold 0 there.
TEVO_CONTRIBUTION void modelframe::initVerilogOn(const sizes& z) {
  const int nodes = z.nodes, square = nodes * nodes;
  std::fill(nodeCurrent, nodeCurrent + nodes, 0.0);
  if (heldHB) clearValues(nodeCharge, 3 * nodes);  // through chargeProduct
  workarea& w = work();
  const int transient = z.ncharges + z.ncapacitances;
  if (w.size < 2 * square + transient) growWork(w, 2 * square + transient);
  double* area = w.values.get();
  clearValues(area, w.staticHeld);
  if (w.dynamicHeld > 0) clearValues(area + w.dynamicAt, w.dynamicHeld);
  if (w.transientHeld > 0) clearValues(area + w.transientAt, w.transientHeld);
  formedDynamic = acActive && !trActive;
  workStatic = {area, nodes};
  workDynamic = {area + square, nodes};
  branchCharge.values = area + 2 * square;
  branchCapacitance = area + 2 * square + z.ncharges;
  w.staticHeld = square;
  w.dynamicAt = square;
  w.dynamicHeld = formedDynamic ? square : 0;
  w.transientAt = 2 * square;
  w.transientHeld = trActive ? transient : 0;
  heldHB = hbActive;
  // the white, flicker and exponent values lie one after the other
  if (heldNoise) clearValues(whiteNoise.values, 3 * layout.nnoisePlaces);
  heldNoise = noiseActive() && layout.nnoise > 0;
  for (int i = 0; i < nodes; i++) V[i] = getV(i).real();
  for (int k = 0; k < z.nprobes; k++)
    probeV[k] = voltage(z.probes[k].x) - voltage(z.probes[k].y);
  failed = false;
  if (z.nlimited > 0) {
    std::fill(limitShift(), limitShift() + z.nlimited, 0.0);
    limitShifted = false;
  }
}

// The companion current of every charge that is not 0, in the order of calcTR's loops 1 and 2.
// At a trapezoidal step each charge is integrated here as integrate() would, on the present and
// the previous positions of the states read once.
TEVO_CONTRIBUTION void modelframe::integrateChargesOn(const sizes& z, double* I) {
  if (z.ncharges == 0) return;  // nor states
  const double* Q = branchCharge.values;
  const bool trapezoidal = trapezoidalStep();
  const double* coefficient = getCoefficients();
  double* now = trapezoidal ? positionValues(0) : nullptr;
  const double* before = trapezoidal ? positionValues(1) : nullptr;
  for (int i = 0; i < z.ncharges; i++) {
    const shape::chargeEntry& c = z.charges[i];
    const double q = Q[c.at];
    if (q == 0.0) continue;
    const int state = c.state;
    double current;
    if (trapezoidal) {
      now[state] = q;
      const double ieq = coefficient[1] * before[state] - before[state + 1];
      current = now[state + 1] = coefficient[0] * now[state] + ieq;
    } else {
      double unused1, unused2;
      setState(state, q);
      integrate(state, 0, unused1, unused2);
      current = getState(state + 1);
    }
    if (c.a != c.b) {
      const double flow = polarity * current;
      I[2 * c.a] += -flow;
      I[2 * c.b] += +flow;
    } else {
      I[2 * c.a] += -polarity * current;
    }
  }
}

// Its loop's stamps of the conductance g of a capacitance: +g at [i][k] and [j][l], -g at [i][l]
// and [j][k], the companion current at i and j (the entries of ground left out).
template <int loop>
TEVO_CONTRIBUTION void modelframe::stampCapacitanceOf(const shape::entry& e, double g, double* Y,
                                                      double* I, const double* V) const {
  if constexpr (loop == 3) {
    double flow = polarity * g * (V[e.k] - V[e.l]);
    Y[e.ik] += +g;
    Y[e.jl] += +g;
    Y[e.il] += -g;
    Y[e.jk] += -g;
    I[e.ii] += +flow;
    I[e.ij] += -flow;
  } else if constexpr (loop == 4) {
    double flow = polarity * g * V[e.k];
    Y[e.ik] += +g;
    Y[e.jk] += -g;
    I[e.ii] += +flow;
    I[e.ij] += -flow;
  } else if constexpr (loop == 5) {
    Y[e.ik] += +g;
    Y[e.il] += -g;
    I[e.ii] += polarity * g * (V[e.k] - V[e.l]);
  } else {
    Y[e.ik] += +g;
    I[e.ii] += polarity * g * V[e.k];
  }
}

TEVO_CONTRIBUTION void modelframe::stampCapacitance(const shape::entry& e, double g, double* Y,
                                                    double* I, const double* V) const {
  switch (e.loop) {
  case 3: return stampCapacitanceOf<3>(e, g, Y, I, V);
  case 4: return stampCapacitanceOf<4>(e, g, Y, I, V);
  case 5: return stampCapacitanceOf<5>(e, g, Y, I, V);
  default: return stampCapacitanceOf<6>(e, g, Y, I, V);
  }
}

// One pass without branches over each Jacobian's count entries: the bits of those outside the
// couplings, of which only those of a signed zero may be set.
TEVO_CONTRIBUTION bool modelframe::withinCouplings(int count) {
  const std::uint64_t* outside = coupling->outside.data();
  auto bitsOutside = [outside, count](const double* J) {
    std::uint64_t any = 0;
    for (int k = 0; k < count; k++) {
      std::uint64_t bits;
      std::memcpy(&bits, J + k, sizeof bits);
      any |= bits & outside[k];
    }
    return any << 1;  // without the sign
  };
  const double* D = formedDynamic ? workDynamic.data : nullptr;
  if (!bitsOutside(workStatic.data) && !(D && bitsOutside(D))) return true;
  for (int k = 0; k < count; k++)
    if (outside[k] && (workStatic.data[k] != 0.0 || (D && D[k] != 0.0))) {
      outsideCouplings(k / n, k % n);
      break;
    }
  return false;
}

// What an evaluation hands over of its Jacobians: the static one into Y, and the entries that
// the instance keeps of both. A dynamic Jacobian that this evaluation does not form reads 0.
// Where the instance keeps its coupled places alone, Y keeps the same places (keepJacobians).
// Where it keeps every place, Y
// is n x n in the Jacobian's row-major order: one pass over the three, real parts and zero
// imaginary parts, two entries a step (the arrays are apart, which the compiler cannot see).
TEVO_CONTRIBUTION void modelframe::takeJacobians(int count) {
  double* Y = realPartsY();
  const double* J = workStatic.data;
  double* S = kept.get();
  double* D = S + keptCount;
  if (!keptDense) {
    const int* at = coupling->places.data();
    for (int k = 0; k < keptCount; k++) {
      const double j = J[at[k]];
      S[k] = j;
      Y[2 * k] = j;
      Y[2 * k + 1] = 0.0;
    }
    if (formedDynamic)
      for (int k = 0; k < keptCount; k++) D[k] = workDynamic.data[at[k]];
  } else {
    if (keptCount == 0) {  // before the first set-up
      for (int k = 0; k < count; k++) Y[2 * k] = J[k], Y[2 * k + 1] = 0.0;
      return;
    }
    const __m128d zero = _mm_setzero_pd();
    int k = 0;
    for (; k + 2 <= count; k += 2) {
      const __m128d j = _mm_loadu_pd(J + k);
      _mm_storeu_pd(S + k, j);
      _mm_storeu_pd(Y + 2 * k, _mm_unpacklo_pd(j, zero));
      _mm_storeu_pd(Y + 2 * k + 2, _mm_unpackhi_pd(j, zero));
    }
    for (; k < count; k++) {
      S[k] = J[k];
      Y[2 * k] = J[k];
      Y[2 * k + 1] = 0.0;
    }
    if (formedDynamic) std::memcpy(D, workDynamic.data, (std::size_t)count * sizeof(double));
  }
  if (!formedDynamic && keptDynamic) clearValues(D, keptCount);
  keptDynamic = formedDynamic;
}

// A failed evaluation stamps nothing: the matrices keep their last finite values and the
// analysis ends with the report.
TEVO_CONTRIBUTION void modelframe::finishDCOn(const sizes& z) {
  const int nodes = z.nodes;
  limitFresh = false;
  if (z.nlimited > 0) setLimited(limitShifted);
  if (failed || !finalValues(nodeCurrent, "current", nodes)) return;
  if (coupling && !withinCouplings(nodes * nodes)) return;
  for (int i = 0; i < nodes; i++) setI(i, nodeCurrent[i]);
  takeJacobians(nodes * nodes);
}

} // namespace tevo

#endif
