// What the digital cells with logic inputs share. Logic levels are node voltages, 0 V for false
// and 1 V for true; a cell combines its input voltages arithmetically (NOT a is 1 - a, AND a
// product, OR a plain sum, exclusiveOr a (1 - b) + (1 - a) b, none clipped) and shapes the result
// with a smooth threshold of steepness k, on doubles or dual numbers:
//   step(k, u)    = 0.5 (1 + tanh(k (u - 0.5)))
//   notStep(k, u) = 0.5 (1 - tanh(k (u - 0.5)))
// or first makes it a level 0 or 1 (levelOf), a plain double without derivatives. The pieces of
// an output:
//   drive(g, y)    node g as the Norton source of the value y behind 1 ohm: the current
//                  V(g) - y from g to ground (y into g, 1 S to ground), so an unloaded g stands
//                  at y;
//   delay(a, b)    the delay network: delayResistance from a to b, delayCapacitance from b to
//                  ground; b behind a driven node follows it with the time constant
//                  (1 + delayResistance) delayCapacitance = 1.43143 Delay, and crosses the half
//                  of a step about 0.992 Delay after it;
//   follow(out, b) the terminal out as a copy of V(b) behind 1 ohm;
//   output(out, n1, n2, y)  drive(n1, y), delay(n1, n2), follow(out, n2).
// Inputs draw no current. Every node voltage of a cell is one of its probes, probe k being V(k),
// so the cell's number type is as wide as its node count. A logic value is computed on the few
// nodes it reads instead (inputs: their voltages as dual numbers over those nodes alone) and
// carried over to the probes where it is contributed, and the linear pieces are contributed with
// their few (probe, slope) pairs: an operation costs the number of inputs, not of nodes. The
// derivatives stay exact. "Temp" is accepted and never read; no noise.
#ifndef TEVO_MODELS_LOGICCELL_H
#define TEVO_MODELS_LOGICCELL_H

#include <array>
#include <cmath>

#include "models/frame/model.h"

namespace tevo {

template <class T> T step(double k, const T& u) {
  using std::tanh;
  return 0.5 * (1 + tanh(k * (u - 0.5)));
}
template <class T> T notStep(double k, const T& u) {
  using std::tanh;
  return 0.5 * (1 - tanh(k * (u - 0.5)));
}

// a (1 - b) + (1 - a) b: a xor b at logic levels, 0.5 where either is 0.5.
template <class T> T exclusiveOr(const T& a, const T& b) {
  return a * (1 - b) + (1 - a) * b;
}

// A logic level from a raw value: 1 at or above the threshold 0.5, 0 below it and for NaN.
inline double levelOf(double raw) { return raw >= 0.5 ? 1.0 : 0.0; }

// The probes V(0) ... V(N - 1).
template <int N> constexpr std::array<modelframe::probe, N> everyNode() {
  std::array<modelframe::probe, N> p{};
  for (int k = 0; k < N; k++) p[k] = {k, modelframe::gnd};
  return p;
}

// The voltages of L nodes as dual numbers over those nodes: V[i] has the partial 1 at i.
template <int L> struct inputset {
  using value = autodiff::dual<L>;
  std::array<int, L> node;
  std::array<value, L> V;
  const value& operator[](int i) const { return V[i]; }
};

// A cell M of N nodes (terminals, then internal nodes) on the frame.
template <class M, int N> class logiccell : public model<M> {
public:
  static constexpr std::array<modelframe::probe, N> probes = everyNode<N>();
  using real = autodiff::dual<N>;

  double Delay = 0;  // seconds
  double delayResistance = 0, delayCapacitance = 0;

  void initializeModel() override {
    delayResistance = 1000;
    delayCapacitance = 1.43 * Delay / delayResistance;
  }

protected:
  static constexpr int gnd = modelframe::gnd;

  logiccell() { static_assert(M::terminals + (int)M::internals.size() == N, "node count"); }

  template <int L> inputset<L> inputs(const std::array<int, L>& nodes) const {
    inputset<L> in{nodes, {}};
    for (int i = 0; i < L; i++) {
      in.V[i] = this->voltage(nodes[i]);
      in.V[i].partial[i] = 1;
    }
    return in;
  }
  // The factor of select input j in the weight w_k of select code k: SELj where bit j of k is
  // 1, 1 - SELj where it is 0. The select inputs follow the enable: SELj is in[1 + j].
  template <int L>
  static typename inputset<L>::value selectFactor(const inputset<L>& in, int k, int j) {
    return (k >> j) & 1 ? in[1 + j] : 1 - in[1 + j];
  }
  // The linear pieces are contributed as a value with its (probe, slope) pairs (probe k is V(k)),
  // without numbers as wide as the node count.
  void drive(int g, double y) { this->current(g, gnd, this->voltage(g) - y, {{g, 1}}); }
  // The same for y computed on the inputs `from`.
  template <int L>
  void drive(int g, const autodiff::dual<L>& y, const inputset<L>& from) {
    real I = this->linear(this->voltage(g) - y.value, {{g, 1}});
    for (int i = 0; i < L; i++) I.partial[from.node[i]] -= y.partial[i];
    this->current(g, gnd, I);
  }
  void delay(int a, int b) {
    double G = 1 / delayResistance, C = delayCapacitance;
    double u = this->voltage(a) - this->voltage(b);
    this->current(a, b, u / delayResistance, {{a, G}, {b, -G}});
    this->charge(b, gnd, C * this->voltage(b), {{b, C}});
  }
  void follow(int out, int b) {
    this->current(out, gnd, this->voltage(out) - this->voltage(b), {{out, 1}, {b, -1}});
  }
  void output(int out, int n1, int n2, double y) {
    drive(n1, y);
    delay(n1, n2);
    follow(out, n2);
  }
  template <int L>
  void output(int out, int n1, int n2, const autodiff::dual<L>& y, const inputset<L>& from) {
    drive(n1, y, from);
    delay(n1, n2);
    follow(out, n2);
  }
};

} // namespace tevo

#endif
