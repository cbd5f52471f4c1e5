// Stage helpers shared by the ideal RF parts, the transmission lines and the S-parameter file
// device: the refusal that makes an analysis fail, the noise of a passive network at a
// temperature, and the stamp that puts a scattering matrix into the modified nodal system.
//
// Conventions: noise matrices are normalised to kB * T0 with T0 = 290 K (S form dimensionless,
// admittance form in siemens); temperatures in kelvin; impedances in ohms.
#ifndef TEVO_COMPONENTS_RFSTAGES_H
#define TEVO_COMPONENTS_RFSTAGES_H

#include "circuit/circuit.h"
#include "data/matrix.h"

namespace tevo {

namespace rf {
constexpr double T0 = 290.0;                   // K, noise reference temperature
constexpr double c0 = 299792458.0;             // m/s
constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
constexpr double mu0 = 1.2566370614e-06;       // H/m
constexpr double Z0 = 376.73031346958504;      // ohms, free-space wave impedance
} // namespace rf

// Pushes the record (code 8) "TYPE `NAME' cannot take part in the ANALYSIS analysis: WHY" on the
// exception stack; the analysis that is setting the circuit up then fails with it.
void refuseAnalysis(const circuit& c, const char* type, const char* analysis, const char* why, ...)
    __attribute__((format(printf, 4, 5)));

// T / T0 (E - S S^H): the noise-wave correlation of a passive network at T kelvin (Bosma).
matrix passiveNoiseS(const matrix& s, double T);
// 2 T / T0 (Y + Y^H): the noise-current correlation of a passive network of admittance Y at T
// kelvin (Twiss); for a reciprocal network 4 T / T0 Re(Y).
matrix passiveNoiseY(const matrix& y, double T);
// Writes m into the terminal block of the noise matrix, whatever voltage-source rows follow it.
void setNodeNoise(circuit& c, const matrix& m);

// Ports as voltage sources stating b = S a for the waves a = (V + z J) / (2 sqrt z) and
// b = (V - z J) / (2 sqrt z) of port voltage V and current J into the port: source k belongs to
// port k, between terminal pos[k] and terminal neg[k] (ground where neg is null or neg[k] < 0):
// C = S - E and D = z (S + E) over the port voltages and currents, E = 0. Every entry is bounded
// by the entries of S, so ideal connections (a through, a short) stay finite. The circuit must
// have as many voltage sources, allocated, as S has ports.
void stampScattering(circuit& c, const matrix& s, double z, const int* pos = nullptr,
                     const int* neg = nullptr);

} // namespace tevo

#endif
