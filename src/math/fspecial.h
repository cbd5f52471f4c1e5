// Special functions of a real argument that the C library lacks: inverse error functions, the
// inverse normal distribution, the modified Bessel function I0, the complete elliptic integrals,
// Carlson's R_F and the Jacobian elliptic functions. Arguments outside a domain give the IEEE
// values (NaN, +-infinity); nothing is reported.
#ifndef TEVO_MATH_FSPECIAL_H
#define TEVO_MATH_FSPECIAL_H

namespace tevo {
namespace fspecial {

// Forwarders to the C library.
double erf(double x);
double erfc(double x);

// x with erf(x) = y; NaN outside [-1, 1], -+infinity at -1 and 1.
double erfinv(double y);
// x with erfc(x) = y.
double erfcinv(double y);
// x with Phi(x) = p for the standard normal distribution Phi; -+infinity at 0 and 1, NaN outside.
double ltqnorm(double p);

// Modified Bessel function of the first kind, order 0.
double i0(double x);

// Complete elliptic integrals K(m) and E(m) of the parameter m = k^2. Both are 0 when the
// iteration does not settle (m > 1, NaN).
void ellip_ke(double m, double& K, double& E);
// Carlson's symmetric integral R_F(x, y, z).
double ellip_rf(double x, double y, double z);
// Jacobian elliptic functions of argument u and complementary parameter mc = 1 - m.
void ellip_sncndn(double u, double mc, double& sn, double& cn, double& dn);

} // namespace fspecial
} // namespace tevo

#endif
