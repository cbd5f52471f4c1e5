// What the semiconductor device models share (namespace tevo::device): the physical constants
// as the models write them, the splitting of series resistors and extra capacitors into the net
// and out again, Newton step limiting of junction and FET voltages, the diode equation, depletion
// charges and capacitances, Meyer's gate capacitances, the temperature laws, the checks that a
// device's noise is a number, and the report of a device that cannot work with its parameters.
//
// Units: volts, amperes, farads, coulombs, kelvin, electronvolts. Apart from splitting and the
// failure report (which the noise checks make too) every function is pure.
#ifndef TEVO_COMPONENTS_DEVICE_H
#define TEVO_COMPONENTS_DEVICE_H

#include <algorithm>
#include <cmath>

#include "circuit/circuit.h"

namespace tevo {

class node;

namespace device {

constexpr double kB = 1.380650524e-23;            // Boltzmann constant, J/K
constexpr double q = 1.6021765314e-19;            // elementary charge, C
constexpr double kBoverQ = 8.617343326041431e-5;  // V/K, as written (not the computed quotient)
constexpr double QoverkB = 11604.504569036038;    // K/V
constexpr double T0 = 290.0;                      // noise reference temperature, K
constexpr double euler = 2.718281828459045;
constexpr double sqrt2 = 1.4142135623730951;
constexpr double pi = 3.141592653589793;
constexpr double two_pi = 2 * pi;
constexpr double maxExponent = 709.0;  // largest argument of the junction exponentials

// ---- splitting: series resistors and extra capacitors as circuits of the net ----------------

// Names the split-off resistor "_" name "#" device and the node between it and the device
// "_" node "#" device; inserts the resistor (made on first use) when it is out of the net and
// moves the device's terminal onto the inner node. Returns the resistor.
circuit* splitResistor(circuit* device, circuit* resistor, const char* name, const char* node,
                       int terminal);
// Takes the resistor (if any) out of the net, alive, and gives the device's terminal back its
// outer node.
void disableResistor(circuit* device, circuit* resistor, int terminal);
// Inserts the capacitor (made on first use) between the two nodes; call only when it is out.
circuit* splitCapacitor(circuit* device, circuit* capacitor, const char* name, node* first,
                        node* second);
void disableCapacitor(circuit* device, circuit* capacitor);
// 1 when c exists and is part of a net.
int deviceEnabled(circuit* c);

// A device's split-off circuit. It is owned by the net while inserted and by this holder while
// out of the net, so that it is freed exactly once: by the net that is torn down with it inside,
// or by the holder (with its device) when it was taken out. The holder tracks which of the two
// owns it from its own calls, never by asking a circuit the net may already have freed.
class splitoff {
public:
  splitoff() = default;
  splitoff(const splitoff&) = delete;
  splitoff& operator=(const splitoff&) = delete;
  ~splitoff();

  circuit* get() const { return part; }
  void resistor(circuit* device, const char* name, const char* node, int terminal);
  void disableResistor(circuit* device, int terminal);
  // The device's series resistor R at terminal, split off into the net and controlled by the
  // device (its value, the device's temperature), or taken out again for R = 0.
  void seriesResistor(circuit* device, const char* name, const char* node, int terminal, double R);
  void capacitor(circuit* device, const char* name, node* first, node* second);
  void disableCapacitor(circuit* device);

private:
  circuit* part = nullptr;
  bool inNet = false;
};

// ---- convergence aids -----------------------------------------------------------------------

// The junction voltage U of a Newton step limited against the previous one Uold (Ut the
// effective thermal voltage, Ucrit the critical voltage). Inline, as the junction functions and
// the depletion law below: the devices take them at every Newton iteration.
inline double pnVoltage(double U, double Uold, double Ut, double Ucrit) {
  if (U > Ucrit && std::fabs(U - Uold) > 2 * Ut) {
    if (Uold > 0) {
      double a = (U - Uold) / Ut;
      return a > 0 ? Uold + Ut * (2 + std::log(a - 2)) : Uold - Ut * (2 + std::log(2 - a));
    }
    // A critical voltage below 0 (a huge Is) lets U be no voltage the logarithm takes.
    if (Uold < 0) return U > 0 ? Ut * std::log(U / Ut) : U;
    return Ucrit;
  }
  if (U < 0) {
    double b = Uold > 0 ? -1 - Uold : 2 * Uold - 1;
    return U < b ? b : U;
  }
  return U;
}
// Ute ln(Ute / (sqrt(2) Is)); +infinity for Is = 0.
double pnCriticalVoltage(double Is, double Ute);
// The step limits of a FET's gate-source voltage (Vth its threshold) and drain-source voltage.
inline double fetVoltage(double U, double Uold, double Vth) {
  double Hi = std::fabs(2 * (Uold - Vth)) + 2, Lo = Hi / 2, Vox = Vth + 3.5, D = U - Uold;
  if (Uold >= Vth) {
    if (Uold >= Vox) {
      if (D <= 0) {
        if (U >= Vox) return -D > Lo ? Uold - Lo : U;
        return std::max(U, Vth + 2);
      }
      return D >= Hi ? Uold + Hi : U;
    }
    return D <= 0 ? std::max(U, Vth - 0.5) : std::min(U, Vth + 4);
  }
  if (D <= 0) return -D > Hi ? Uold - Hi : U;
  if (U > Vth + 0.5) return Vth + 0.5;
  return D > Lo ? Uold + Lo : U;
}
inline double fetVoltageDS(double U, double Uold) {
  if (Uold >= 3.5) {
    if (U > Uold) return std::min(U, 3 * Uold + 2);
    if (U < 3.5) return std::max(U, 2.0);
    return U;
  }
  return U > Uold ? std::min(U, 4.0) : std::max(U, -0.5);
}
// A FET's step from (UgsOld, UdsOld) to (Ugs, Uds), limited in the orientation the device had at
// UdsOld: from UdsOld >= 0, Ugs against the threshold Vth and Uds, each from its own step; from
// below 0 (drain and source exchanged), Ugd against Vth and -Uds, with Ugs = Ugd + Uds. The drain
// does not follow a limited gate (Ugd held): in chains of inverters that costs more iterations
// and more failures. Where no rule moves the step, Ugs and Uds keep their bits.
inline void fetChannelStep(double& Ugs, double& Uds, double UgsOld, double UdsOld, double Vth) {
  if (UdsOld >= 0) {
    Ugs = fetVoltage(Ugs, UgsOld, Vth);
    Uds = fetVoltageDS(Uds, UdsOld);
    return;
  }
  double gd = Ugs - Uds, taken = fetVoltage(gd, UgsOld - UdsOld, Vth);
  double ds = -fetVoltageDS(-Uds, -UdsOld);
  if (taken != gd || ds != Uds) {
    Uds = ds;
    Ugs = taken + ds;
  }
}

// ---- junctions and capacitances -------------------------------------------------------------

// Is (exp(U / Ute) - 1) and its derivative; the exponent is clamped at maxExponent. pnJunction
// gives both from one exponential.
double pnCurrent(double U, double Is, double Ute);
double pnConductance(double U, double Is, double Ute);
// e^(U / Ute), the exponent clamped at maxExponent
inline double junctionExp(double U, double Ute) {
  return std::exp(std::min(U / Ute, maxExponent));
}
inline void pnJunction(double U, double Is, double Ute, double& I, double& g) {
  double x = junctionExp(U, Ute);
  I = Is * (x - 1);
  g = Is * x / Ute;
}
// A linear reverse region (MOS) or the cubic reverse tail below -3 Ute (bipolar).
inline void pnJunctionMOS(double U, double Is, double Ute, double& I, double& g) {
  if (U <= 0) {
    g = Is / Ute;
    I = g * U;
  } else {
    pnJunction(U, Is, Ute, I, g);
  }
}
inline void pnJunctionBIP(double U, double Is, double Ute, double& I, double& g) {
  if (U < -3 * Ute) {
    double a = 3 * Ute / (U * euler);
    a = a * a * a;
    I = -Is * (1 + a);
    g = 3 * Is * a / U;
  } else {
    pnJunction(U, Is, Ute, I, g);
  }
}
// The junction current (e^x - 1) I0 of the breakover devices (diac, thyristor, triac), continued
// linearly in x above x = 80; x comes back limited to 80, the argument of their conductance.
double breakoverCurrent(double& x, double I0);

// Depletion capacitance and charge of a junction of zero-bias capacitance Cj, potential Vj and
// grading M, extended linearly beyond Fc Vj. M = 1 gives the logarithmic charge (the limit of the
// power law); the extension point stays below Vj (Fc above 1 - 1e-3 counts as 1 - 1e-3), where
// the power law itself would have no finite value. A device sets its junctions' laws up once per
// initialisation: what does not depend on U is worked out there, and each evaluation takes the
// capacitance and the charge together from one logarithm of 1 - U / Vj.
class depletionLaw {
public:
  depletionLaw() = default;  // no capacitance
  depletionLaw(double cj, double vj, double m, double fc);
  // The same with the linear forward form above U = 0.
  static depletionLaw linearForward(double cj, double vj, double m);

  bool none() const { return Cj == 0; }
  void at(double U, double& C, double& Q) const;

private:
  bool fromZero = false;  // the linear forward form
  double Cj = 0, Vj = 1, M = 0, Xd = 0;
  double a = 1, CjVj = 0;                      // 1 - M and -Cj Vj, below the extension point
  double d1 = 1, Cd2 = 0, d3 = 0, d4 = 0, Q0 = 0;  // beyond it
};

inline void depletionLaw::at(double U, double& C, double& Q) const {
  if (U <= Xd) {
    double l = std::log(1 - U / Vj);
    C = Cj * std::exp(-M * l);
    Q = CjVj * (a == 0 ? l : std::expm1(a * l) / a);
  } else if (fromZero) {
    C = Cj * (1 + M * U / Vj);
    Q = Cj * U * (1 + M * U / (2 * Vj));
  } else {
    C = Cd2 * (1 + M * (U - Xd) / Vj / d1);
    Q = Q0 + U * (d4 + U * d3 / 2);
  }
}

// (x^a - 1) / a, and its limit ln x at a = 0: the integral of the depletion power law.
double powerIntegral(double x, double a);

inline void fetCapacitanceMeyer(double Ugs, double Ugd, double Uth, double Udsat, double Phi,
                               double Cox, double& Cgs, double& Cgd, double& Cgb) {
  double Ux = Ugs - Uth;
  Cgs = Cgd = Cgb = 0;
  if (Ux <= -Phi) {
    Cgb = Cox;
  } else if (Ux <= -Phi / 2) {
    Cgb = -Ux * Cox / Phi;
  } else if (Ux <= 0) {
    Cgb = -Ux * Cox / Phi;
    Cgs = 4.0 / 3.0 * Ux * Cox / Phi + 2.0 / 3.0 * Cox;
  } else {
    double Uds = Ugs - Ugd;
    if (Uds >= Udsat) {
      Cgs = 2.0 / 3.0 * Cox;
    } else {
      double A = (Udsat - Uds) * (Udsat - Uds), B = (2 * Udsat - Uds) * (2 * Udsat - Uds);
      Cgs = 2.0 / 3.0 * Cox * (1 - A / B);
      Cgd = 2.0 / 3.0 * Cox * (1 - Udsat * Udsat / B);
    }
  }
}

// ---- temperature dependence (T1 nominal, T2 device temperature) -----------------------------

double Egap(double T, double Eg0);
double intrinsicDensity(double T, double Eg0);
double pnCurrent_T(double T1, double T2, double Is, double Eg, double N, double Xti);
double pnPotential_T(double T1, double T2, double Vj, double Eg0);
double pnCapacitance_T(double T1, double T2, double M, double VR, double Cj);
double pnCapacitance_F(double T1, double T2, double M, double VR);

// ---- noise ------------------------------------------------------------------------------------

// Whether an excess-noise term n (flicker, burst) in kB T0, the unit of the noise matrices, is a
// number. One that is not (its coefficient K, called name, leaves it no room at this current and
// frequency f) is reported as a device that cannot work; the caller counts it as 0.
bool usableExcessNoise(const circuit* c, const char* type, const char* what, const char* name,
                       double K, double n, double f);
// Whether the thermal noise of the device's split-off series resistor (none: always) is a number;
// a resistance too small for it is reported as a device that cannot work, naming it.
bool usableSeriesNoise(const circuit* c, const char* type, const char* name, const splitoff& r);

// ---- failure ----------------------------------------------------------------------------------

// A device whose parameters leave its equations without finite values: logs "ERROR: " and the
// formatted cause, and pushes the record that fails the analysis after its set-up (code 8).
void cannotWork(const circuit* c, const char* type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace device
} // namespace tevo

#endif
