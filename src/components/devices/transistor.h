// What the three transistors (JFET, BJT, MOSFET) share beyond tevo::device: the harmonic-balance
// charge stamps built from branch charges, the linearisation offsets GV and CV of harmonic
// balance, the flicker term of their noise, the channel noise of the FETs, and the check of their
// temperatures.
//
// Conventions: a branch runs from terminal p to terminal n and carries the polarity-normalised
// charge Q at the normalised branch voltage U with capacitance C = dQ/dU. As everywhere in the
// devices, the charge delivered into p is -polarity * Q and into n +polarity * Q; the Jacobians
// (QV, Y) are written without the polarity. Units: coulombs, farads, volts, siemens.
#ifndef TEVO_COMPONENTS_TRANSISTOR_H
#define TEVO_COMPONENTS_TRANSISTOR_H

#include <cmath>

#include "circuit/circuit.h"
#include "components/devices/device.h"
#include "data/matrix.h"

namespace tevo {
namespace device {

// The charges of an N-terminal device at one harmonic-balance sample, summed branch by branch
// and written whole, so that no entry of an earlier sample remains.
template <int N> struct chargeStamps {
  double q[N] = {};
  double qv[N][N] = {};

  void branch(int p, int n, double Q, double C) {
    q[p] -= Q;
    q[n] += Q;
    cross(p, n, p, n, C);
  }
  // The part dQ/dU2 = C2 of the branch charge from p to n that follows the voltage from a to b.
  void cross(int p, int n, int a, int b, double C2) {
    qv[p][a] += C2;
    qv[p][b] -= C2;
    qv[n][a] -= C2;
    qv[n][b] += C2;
  }
  void write(circuit& c, int polarity) const {
    for (int i = 0; i < N; i++) {
      c.setQ(i, polarity * q[i]);
      for (int j = 0; j < N; j++) c.setQV(i, j, qv[i][j]);
    }
  }
};

// GV = Y u and CV = QV u, times the polarity: the Jacobians times normalised terminal voltages u
// that give the branch voltages the currents and charges were taken at. Every row of Y and QV
// sums to zero, so any common offset of u cancels.
inline void harmonicOffsets(circuit& c, const double* u, int polarity) {
  for (int i = 0; i < c.getSize(); i++) {
    double gv = 0, cv = 0;
    for (int j = 0; j < c.getSize(); j++) {
      gv += c.getY(i, j).real() * u[j];
      cv += c.getQV(i, j).real() * u[j];
    }
    c.setGV(i, polarity * gv);
    c.setCV(i, polarity * cv);
  }
}

// Kf |I|^Af / f^Ffe: no finite value at f = 0, where it is left out.
inline double flicker(double Kf, double I, double Af, double f, double Ffe) {
  if (!(f > 0) || Kf == 0) return 0;
  return Kf * std::pow(std::fabs(I), Af) / std::pow(f, Ffe);
}

// The flicker term of a device's noise stage: 0 where it would be no number in kB T0 (reported).
inline double usableFlicker(const circuit* c, const char* type, double Kf, double I, double Af,
                            double f, double Ffe) {
  double x = flicker(Kf, I, Af, f, Ffe);
  return usableExcessNoise(c, type, "flicker", "Kf", Kf, x / kB / T0, f) ? x : 0;
}

// The noise-current correlation (in kB T0) of an N-terminal FET: thermal channel noise
// (8/3) (T / T0) |gm| plus the flicker term flickerI (in A^2/Hz), between drain (terminal 1) and
// source (terminal 2).
inline matrix channelNoise(int N, double T, double gm, double flickerI) {
  double i = 8 * T / T0 * std::fabs(gm) / 3 + flickerI / kB / T0;
  matrix cy(N);
  cy.set(1, 1, i);
  cy.set(2, 2, i);
  cy.set(1, 2, -i);
  cy.set(2, 1, -i);
  return cy;
}

// A nominal or device temperature of 0 K leaves the thermal voltage zero: reported as a device
// that cannot work. True when both temperatures (kelvin) are usable.
inline bool usableTemperatures(const circuit* c, const char* type, double T1, double T2) {
  if (T1 > 0 && T2 > 0) return true;
  cannotWork(c, type, "a temperature of 0 K leaves the thermal voltage zero");
  return false;
}

// A junction potential that temperature scaling left at or below 0 gives its depletion law no
// value; it is reported when the junction has a capacitance to give (C0 not 0).
inline bool usablePotential(const circuit* c, const char* type, const char* name, double V,
                            double T, double C0) {
  if (V > 0 || C0 == 0) return true;
  cannotWork(c, type, "the junction potential %s = %g V at %g K is not positive", name, V, T);
  return false;
}

// The depletion capacitance and charge of a junction, 0 for one without capacitance (whatever
// its potential).
inline void depletion(double U, const depletionLaw& law, double& C, double& Q) {
  if (law.none()) {
    C = Q = 0;
    return;
  }
  law.at(U, C, Q);
}

} // namespace device
} // namespace tevo

#endif
