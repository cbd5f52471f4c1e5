// The network forms of a uniform transmission line, shared by the line components: a line of
// real characteristic impedance zc (ohms, above 0) whose wave arrives at the far end multiplied
// by p = exp(-gamma l) (gamma the propagation constant, l the length).
//
// Two-terminal lines have their ends at terminals 0 and 1 against ground. Floating lines bring
// both conductors out: terminals 0 and 3 are the first end, 1 and 2 the second (0 and 1 on the
// first conductor); they carry the differential mode only. Every form is written on p instead of
// on hyperbolic functions of gamma l, so none overflows for a long lossy line; S-matrices are
// referred to z0 at every terminal.
#ifndef TEVO_COMPONENTS_UNIFORMLINE_H
#define TEVO_COMPONENTS_UNIFORMLINE_H

#include <complex>

#include "circuit/circuit.h"
#include "data/matrix.h"

namespace tevo {

namespace line {

using complex = std::complex<double>;

// p = exp(-(alpha + j beta) l) of a line of attenuation alpha (nepers per metre), phase constant
// beta (radians per metre) and length l (metres).
inline complex transmission(double alpha, double beta, double l) {
  return std::exp(-complex(alpha, beta) * l);
}

matrix scattering(double zc, complex p);
matrix floatingScattering(double zc, complex p);
// y11 = coth(gamma l) / zc and y21 = -cosech(gamma l) / zc; p^2 must differ from 1 (a line of
// loss, or of no length, has no admittance form otherwise).
matrix admittance(double zc, complex p);
matrix floatingAdmittance(double zc, complex p);
// The AC stamp: one voltage source per end (2 in all) stating V - zc J = p (V' + zc J') for the
// voltage V and the current J into one end and V', J' of the other; finite for every p, so a
// line of no electrical length is a through connection.
void stampWaves(circuit& c, double zc, complex p);
void stampFloatingWaves(circuit& c, double zc, complex p);

} // namespace line

} // namespace tevo

#endif
