// The positive-edge-triggered core of the flip-flops "dff_SR", "tff_SR" and "jkff_SR": six
// smooth three-input NAND gates, nand(k; a, b, c) = notStep(k, V(a) V(b) V(c)), each driving its
// node as in logiccell.h, and three delay networks. The gates, in contribution order:
//   n1 = nand(TR_H; n4, n2, S)      n2 = nand(TR_L; n1A, CLK, R)
//   n3 = nand(TR_H; n2, CLK, n4)    n4 = nand(TR_L; n3A, data, R)
//   Q  = nand(TR_H; n2, QB, S)      QB = nand(TR_L; QA, n3A, R)
// then the delays n1 -> n1A, n3 -> n3A and Q -> QA. "data" is what the rising clock edge takes:
// the D terminal, or the node "Dsig" of an input stage that forms the next state. S and R are
// active low: S low forces Q high, R low forces QB high and Q low, both low leave both high.
// Between rising edges the output latch holds; which of its two states a DC analysis with S and
// R high reaches depends on where the analysis starts.
#ifndef TEVO_MODELS_FLIPFLOP_H
#define TEVO_MODELS_FLIPFLOP_H

#include "models/digital/logiccell.h"

namespace tevo {

template <class M, int N> class flipflop : public logiccell<M, N> {
public:
  double TR_H = 0, TR_L = 0;

protected:
  struct corenodes {
    int S, CLK, R, QB, Q, data, n1, n1A, n2, n3, n3A, n4, QA;
  };

  void core(const corenodes& n) {
    nand(n.n1, TR_H, n.n4, n.n2, n.S);
    nand(n.n2, TR_L, n.n1A, n.CLK, n.R);
    nand(n.n3, TR_H, n.n2, n.CLK, n.n4);
    nand(n.n4, TR_L, n.n3A, n.data, n.R);
    nand(n.Q, TR_H, n.n2, n.QB, n.S);
    nand(n.QB, TR_L, n.QA, n.n3A, n.R);
    this->delay(n.n1, n.n1A);
    this->delay(n.n3, n.n3A);
    this->delay(n.Q, n.QA);
  }

  void nand(int g, double k, int a, int b, int c) {
    auto in = this->template inputs<3>({a, b, c});
    this->drive(g, notStep(k, in[0] * in[1] * in[2]), in);
  }
};

} // namespace tevo

#endif
