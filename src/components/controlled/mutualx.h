// Any number N of coupled inductors, netlist type "MUTX".
//
// Conventions: the terminal count is given by the netlist line; inductor i lies between terminal
// 2i (dot) and 2i + 1 and is voltage source i, its current J_i flowing from 2i through the
// inductor to 2i + 1. "L" lists the N inductances in henries, "k" the N x N coupling matrix row
// by row (used as written); M_rs = k_rs * sqrt(L_r * L_s). A list shorter than N or N * N values
// fails every analysis but DC, which needs no inductance (circuit::refuse), and the stages stamp
// nothing; an odd last terminal is an open end. The S matrix is formed from the impedances
// without inverting them, so it stays finite at f = 0, for zero inductances and for singular
// couplings; where it overflows the S-parameter analysis fails. No noise, nothing under
// harmonic balance.
#ifndef TEVO_COMPONENTS_MUTUALX_H
#define TEVO_COMPONENTS_MUTUALX_H

#include <vector>

#include "circuit/circuit.h"
#include "data/matrix.h"
#include "circuit/module.h"

namespace tevo {

class mutualx : public circuit {
public:
  mutualx();
  static circuit* create() { return new mutualx(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;

  matrix calcMatrixZ(double frequency);
  matrix calcMatrixY(double frequency);

  // The terminal S matrix (every terminal a port of z0 to ground) of inductors with the
  // impedance matrix z, inductor i between dotted[i] and other[i]:
  // S = 1 - 2 z0 P^T (z + 2 z0)^-1 P, P the terminal incidence of the inductors.
  static matrix coupledS(const matrix& z, const int* dotted, const int* other, int terminals);
  // True when no element of m is NaN or infinite.
  static bool isFinite(const matrix& m);
  // The transient stamps of n coupled inductors of the circuit c (voltage sources 0 .. n-1):
  // inductance matrix m (n x n, row by row), branch currents i of the last solution, and the
  // state that holds the flux of each inductor. Every inductor's whole flux sum_c m_rc i_c is
  // integrated as one state, so that the derivative the integration formula keeps is that
  // inductor's voltage; the mutual terms take the conductances of the same formula. Integrating
  // each term of the sum on its own would keep derivatives that no branch voltage ties down, and
  // the formulas that recur on their derivatives (Adams-Moulton of order 3 and up) let them grow.
  static void coupledTransient(circuit& c, int n, const double* m, const double* i,
                               const int* flux);

private:
  // The values of the lists "L" and "k", read by the init stages.
  void readLists();
  // Refuses lists too short for the N inductors (circuit::refuse): for the stages that need the
  // inductances (all but DC).
  void refuseShortLists() const;
  // False when the lists are too short for the N inductors: the stages stamp nothing.
  bool listsFit() const;
  double inductance(int r, int s);

  static define_t cirdef;
  std::vector<double> Ls, ks;
};

} // namespace tevo

#endif
