// The "hicumL0V1p3" definition record, temperature scaling and transfer current (conventions in
// hicumL0.h and hicumL0V1p3.h).
#include "models/hicum/hicumL0V1p3.h"

#include <cmath>

#include "models/hicum/hicum_functions.h"

namespace tevo {

using namespace hicum;

// Makes a transistor model known to the netlist and computes its collector-emitter transfer
// current at a given temperature and bias. Member values come from the tables; scaleVersion turns
// the temperature-dependent ones into entries of the shared temperature record, and transfer
// combines that record with the bias. The hole charge that divides the ideal currents is the root
// of a quadratic, or of a cubic when it_mod is not 0, which is what the root helpers serve. All of
// it works on numbers that carry their derivatives, so each branch must give usable slopes as well
// as a value.
const parameter<hicumL0V1p3> hicumL0V1p3::parameters[100] = {
  realParameter<hicumL0V1p3>("is", &hicumL0V1p3::is, 1e-16, {'[', 0, 1, ']'}, ""),
  integerParameter<hicumL0V1p3>("it_mod", &hicumL0V1p3::it_mod, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("mcf", &hicumL0V1p3::mcf, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("mcr", &hicumL0V1p3::mcr, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("vef", &hicumL0V1p3::vef, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("ver", &hicumL0V1p3::ver, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("aver", &hicumL0V1p3::aver, 0, {'[', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p3>("iqf", &hicumL0V1p3::iqf, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("fiqf", &hicumL0V1p3::fiqf, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("iqr", &hicumL0V1p3::iqr, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("iqfh", &hicumL0V1p3::iqfh, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("tfh", &hicumL0V1p3::tfh, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("ahq", &hicumL0V1p3::ahq, 0, {'[', -0.9, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("ibes", &hicumL0V1p3::ibes, 1e-18, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("mbe", &hicumL0V1p3::mbe, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("ires", &hicumL0V1p3::ires, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("mre", &hicumL0V1p3::mre, 2, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("ibcs", &hicumL0V1p3::ibcs, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("mbc", &hicumL0V1p3::mbc, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("cje0", &hicumL0V1p3::cje0, 1e-20, {']', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("vde", &hicumL0V1p3::vde, 0.9, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("ze", &hicumL0V1p3::ze, 0.5, {']', 0, 1, '['}, ""),
  realParameter<hicumL0V1p3>("aje", &hicumL0V1p3::aje, 2.5, {'[', 1, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("vdedc", &hicumL0V1p3::vdedc, 0.9, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("zedc", &hicumL0V1p3::zedc, 0.5, {']', 0, 2, '['}, ""),
  realParameter<hicumL0V1p3>("ajedc", &hicumL0V1p3::ajedc, 2.5, {'[', 1, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("t0", &hicumL0V1p3::t0, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("dt0h", &hicumL0V1p3::dt0h, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("tbvl", &hicumL0V1p3::tbvl, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("tef0", &hicumL0V1p3::tef0, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("gte", &hicumL0V1p3::gte, 1, {']', 0, 20, ']'}, ""),
  realParameter<hicumL0V1p3>("thcs", &hicumL0V1p3::thcs, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("ahc", &hicumL0V1p3::ahc, 0.1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("tr", &hicumL0V1p3::tr, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("rci0", &hicumL0V1p3::rci0, 150, {']', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("vlim", &hicumL0V1p3::vlim, 0.5, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("vpt", &hicumL0V1p3::vpt, 100, {']', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p3>("vces", &hicumL0V1p3::vces, 0.1, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("cjci0", &hicumL0V1p3::cjci0, 1e-20, {']', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("vdci", &hicumL0V1p3::vdci, 0.7, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("zci", &hicumL0V1p3::zci, 0.333, {']', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("vptci", &hicumL0V1p3::vptci, 100, {']', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p3>("cjcx0", &hicumL0V1p3::cjcx0, 1e-20, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("vdcx", &hicumL0V1p3::vdcx, 0.7, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("zcx", &hicumL0V1p3::zcx, 0.333, {']', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("vptcx", &hicumL0V1p3::vptcx, 100, {']', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p3>("fbc", &hicumL0V1p3::fbc, 1, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("rbi0", &hicumL0V1p3::rbi0, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("vr0e", &hicumL0V1p3::vr0e, 2.5, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("vr0c", &hicumL0V1p3::vr0c, 1e6, {']', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("fgeo", &hicumL0V1p3::fgeo, 0.656, {'[', 0, 1e6, ']'}, ""),
  realParameter<hicumL0V1p3>("rbx", &hicumL0V1p3::rbx, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("rcx", &hicumL0V1p3::rcx, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("re", &hicumL0V1p3::re, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("itss", &hicumL0V1p3::itss, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("msf", &hicumL0V1p3::msf, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("iscs", &hicumL0V1p3::iscs, 0, {'[', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("msc", &hicumL0V1p3::msc, 1, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("cjs0", &hicumL0V1p3::cjs0, 1e-20, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("vds", &hicumL0V1p3::vds, 0.3, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("zs", &hicumL0V1p3::zs, 0.3, {']', 0, 1, ']'}, ""),
  realParameter<hicumL0V1p3>("vpts", &hicumL0V1p3::vpts, 100, {']', 0, 100, ']'}, ""),
  realParameter<hicumL0V1p3>("cbcpar", &hicumL0V1p3::cbcpar, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("cbepar", &hicumL0V1p3::cbepar, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("eavl", &hicumL0V1p3::eavl, 0, {'[', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("kavl", &hicumL0V1p3::kavl, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("kf", &hicumL0V1p3::kf, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("af", &hicumL0V1p3::af, 2, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("vgb", &hicumL0V1p3::vgb, 1.2, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("vge", &hicumL0V1p3::vge, 1.17, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("vgc", &hicumL0V1p3::vgc, 1.17, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("vgs", &hicumL0V1p3::vgs, 1.17, {']', 0, 10, ']'}, ""),
  realParameter<hicumL0V1p3>("f1vg", &hicumL0V1p3::f1vg, -0.000102377, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("f2vg", &hicumL0V1p3::f2vg, 0.00043215, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("alt0", &hicumL0V1p3::alt0, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("kt0", &hicumL0V1p3::kt0, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetact", &hicumL0V1p3::zetact, 3, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetabet", &hicumL0V1p3::zetabet, 3.5, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetaci", &hicumL0V1p3::zetaci, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("alvs", &hicumL0V1p3::alvs, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("alces", &hicumL0V1p3::alces, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetarbi", &hicumL0V1p3::zetarbi, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetarbx", &hicumL0V1p3::zetarbx, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetarcx", &hicumL0V1p3::zetarcx, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetare", &hicumL0V1p3::zetare, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetaiqf", &hicumL0V1p3::zetaiqf, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("alkav", &hicumL0V1p3::alkav, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("aleav", &hicumL0V1p3::aleav, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetarth", &hicumL0V1p3::zetarth, 0, {'.', 0, 0, '.'}, ""),
  integerParameter<hicumL0V1p3>("tef_temp", &hicumL0V1p3::tef_temp, 1, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetaver", &hicumL0V1p3::zetaver, -1, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("zetavgbe", &hicumL0V1p3::zetavgbe, 1, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("dvgbe", &hicumL0V1p3::dvgbe, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("aliqfh", &hicumL0V1p3::aliqfh, 0, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("kiqfh", &hicumL0V1p3::kiqfh, 0, {'.', 0, 0, '.'}, ""),
  integerParameter<hicumL0V1p3>("flsh", &hicumL0V1p3::flsh, 0, {'[', 0, 2, ']'}, ""),
  realParameter<hicumL0V1p3>("rth", &hicumL0V1p3::rth, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("cth", &hicumL0V1p3::cth, 0, {'[', 0, 1e6, '['}, ""),
  realParameter<hicumL0V1p3>("tnom", &hicumL0V1p3::tnom, 27, {'.', 0, 0, '.'}, ""),
  realParameter<hicumL0V1p3>("dt", &hicumL0V1p3::dt, 0, {'.', 0, 0, '.'}, ""),};

// Temp has no member bound to it, unlike the two polarity switches, and its range starts at
// absolute zero in Celsius with no upper bound.
const parameter<hicumL0V1p3> hicumL0V1p3::options[3] = {
  integerParameter<hicumL0V1p3>("pnp", &hicumL0V1p3::pnp, 0, {'[', 0, 1, ']'}, ""),
  integerParameter<hicumL0V1p3>("npn", &hicumL0V1p3::npn, 1, {'[', 0, 1, ']'}, ""),
  readAtUse<hicumL0V1p3>("Temp", 27, {'[', -273.15, 0, '.'}, "Celsius"),
};

namespace {
// Has to follow the tables: initialisation within a source file runs from top to bottom, and this
// array is built from their entries.
std::array required = requiredProperties(hicumL0V1p3::parameters);
std::array optional = optionalProperties(hicumL0V1p3::options);

using namespace hicumL0Core;

// y^(1/3) for either sign, as exp(ln(y) / 3).
C4 cubeRoot(const C4& y) {
  const double third = 0.3333333333333333;
  // The logarithm needs a positive argument, so the sign is taken out first and put back
  // afterwards: -8 becomes -exp(ln(8) / 3) = -2.
  return y > 0 ? exp(third * log(y)) : -exp(third * log(-y));
}

// The largest real root of z^3 + A z^2 + B z + C in closed form: the double root where the
// discriminant vanishes, Cardano's where it is positive, the trigonometric form otherwise.
C4 largestRoot(const C4& A, const C4& B, const C4& C) {
  const double third = 0.3333333333333333;
  // Substituting z = t - A / 3 removes the square term and leaves t^3 + p t + q = 0. That is why
  // each return below subtracts A / 3.
  C4 p = B - (A * A) * third;
  C4 q = ((2 * A) * (A * A)) / 27 - (A * B) * third + C;
  C4 D = (q * q) * 0.25 + ((p * p) * p) / 27;
  // Near D = 0 the slope of sqrt(D) would blow up, so this case needs no square root. transfer
  // passes A, B and C that are not positive, which makes p and q negative and 3q / p the largest
  // root. For z^3 - 3z - 2, p = -3 and q = -2 give D = 0 and the root 2; the other root is -1.
  if (std::fabs(D.value) < 1e-10) return (3 * q) / p - A * third;
  if (D > 0) {
    C4 s = sqrt(D);
    // With D positive there is one real root. For A = -1, B = 0 and C = -4 the two cube roots are
    // about 1.597 and 0.070, and adding 1/3 gives z = 2.
    return (cubeRoot(-q * 0.5 + s) + cubeRoot(-q * 0.5 - s)) - A * third;
  }
  // D is negative here, which forces p below 0 and r strictly between -1 and 1. The square roots
  // here and below therefore have positive arguments.
  C4 r = (-q * 0.5) * sqrt(-27 / ((p * p) * p));
  // phi = acos(r) through the arc tangent, its slope that of the arc cosine
  double t = std::sqrt((r.value * r.value) / (1 - r.value * r.value));
  // t has lost the sign of r, so the two cases restore it around a quarter turn. For r = 0.5, t is
  // 0.577 and phi 1.047; for r = -0.5, phi is 2.094.
  double phi = r.value >= 0 ? 1.5707963267948966 - std::atan(t) : 1.5707963267948966 + std::atan(t);
  // chain attaches a value computed in plain doubles to the slopes of its first argument, scaled
  // by the given derivative.
  C4 angle = third * chain(r, phi, -1 / std::sqrt(1 - r.value * r.value));
  C4 cosine = chain(angle, std::cos(angle.value), -std::sin(angle.value));
  // phi / 3 lies between 0 and 60 degrees, so its cosine is at least one half. The other two roots
  // use angles 120 degrees away and are smaller. For p = -3 and q = 0 this gives 2 * cos(30
  // degrees), about 1.732.
  return sqrt((-4 * p) * third) * cosine - A * third;
}

} // namespace

// The arrays are handed over as raw pointers, so they must live as long as the record does.
define_t hicumL0V1p3::cirdef = {"hicumL0V1p3", terminals, 0, 0, 1, required.data(),
                                 optional.data()};

// Overwrites or adds entries in a record that already holds the shared scaling. s supplies the
// thermal voltage and the temperature quantities common to these formulas.
void hicumL0V1p3::scaleVersion(hicumL0Temperature& x, const hicumL0Scaling& s) const {
  // dvgbe acts on iqf here and on ver below. At its default of 0 the iqf scaling is left to
  // zetaiqf alone and ver does not change with temperature.
  x.Iqf = iqf * exp(zetaiqf * s.L + (-dvgbe / s.VT) * (s.r - 1));
  // With tef_temp = 1 the value already in x stands. Any other setting replaces it with the
  // nominal tef0, a constant without a temperature slope.
  if (tef_temp != 1) x.Tef0 = T1(tef0);
  // the weight that uses aver_t is formed only where aver is not 0
  if (aver != 0) x.Aver = aver * exp(zetaver * s.L);
  x.Ver = ver / exp((dvgbe / s.VT) * (exp(zetavgbe * s.L) - 1));
  // A quadratic in the distance from the nominal temperature, 1 at dT = 0. With aliqfh = 1e-3,
  // kiqfh = 1e-5 and dT = 100 it is 1 + 0.1 + 0.1 = 1.2.
  T1 knee = (1 + aliqfh * s.dT) + (kiqfh * s.dT) * s.dT;
  x.Iqfh = iqfh * knee;
  // tfh takes the same factor as iqfh, so it cancels in the ratio Tfh / Iqfh that transfer uses.
  // What remains there is the exponential in vgb - vge.
  x.Tfh = tfh * knee * exp(((vgb - vge) / s.VT) * (s.r - 1));
}

// Also built for AVX2 (TEVO_FORMS), as the evaluation that calls it is.
TEVO_FORMS hicumL0Transfer hicumL0V1p3::transfer(const hicumL0Bias& in,
                                                 const hicumL0Temperature& x) const {
  const J2 &VT = in.VT, &Vbiei = in.Vbiei;
  // ick gets its slopes placed under the collector-emitter branch, so it can be combined with
  // currents that depend on the other junctions.
  const C4 ick = spread(in.ick, hicumL0Bias::ciei);
  hicumL0Transfer r;

  // capacitance ratio and normalised internal charge; without an internal share 1 and 0
  J2 cjciBias = in.cjciShare > 0 ? in.ci->capacitance(in.cjciShare) : J2(0.0);
  // Both divisors are tested before use. In the other case a ratio of 1 cancels the dt0h and tbvl
  // corrections, and a charge of 0 removes the collector part of the Early factor.
  if (cjciBias > 0 && in.cjciShare > 0) {
    r.cjciRatio = in.cjciShare / cjciBias;
    r.qjciNorm = in.qjci / in.cjciShare;
  } else {
    r.cjciRatio = J2(1.0);
    r.qjciNorm = J2(0.0);
  }

  // the DC base-emitter charge and its bias-dependent weight
  const J2 Vdedc = atJunction(x.Vdedc);
  // Stays 0 without a DC zero-bias capacitance; the emitter part of the Early factor is then 0 as
  // well.
  J2 qjeiDC(0.0);
  if (x.Cje0Dc.value > 0)
    qjeiDC = x.beDc.charge(zedc, Vbiei, VT, 1);
  // without aver the weight is 1, which leaves the charge as it is
  J2 weighted = qjeiDC;
  if (aver != 0) {
    // Softly limits Vbiei from above to Vdedc; the next line limits the result from below to VT.
    // So vy runs between VT and Vdedc, and base below between 0 and just under 1.
    J2 vz = Vdedc - 2 * VT * smoothMax((Vdedc - Vbiei) / (2 * VT), smoothing);
    J2 vy = VT * (1 + smoothMax((vz - VT) / VT, smoothing));
    J2 base = 1 - vy / Vdedc;
    // Where rounding or smoothing brings base to 0 or less, its power counts as 0 and a is Aver
    // itself, which avoids the logarithm. With zedc = 0.5, Vdedc = 0.9 and vy = 0.5, base is 0.444
    // and a is one third of Aver.
    J2 a = base > 0 ? atJunction(x.Aver) * (1 - exp(zedc * log(base))) : atJunction(x.Aver);
    // Tends to 1 for small a and grows with it: a = 1 gives 1.718. The lower limit VT on vy keeps
    // a away from 0, where this would be 0 / 0.
    J2 weight = (exp(a) - 1) / a;
    weighted = weight * qjeiDC;
  }
  J2 qjeiNormDC = weighted / atJunction(x.Cje0);
  // Hands back the charge before weighting, while the Early factor uses the weighted one.
  r.qjeiDc = qjeiDC;

  // Early factor, transit time at low current, knee current, ideal transfer currents
  C4 qe = spread(1 + r.qjciNorm / vef, hicumL0Bias::bici) +
          spread(qjeiNormDC / atJunction(x.Ver), hicumL0Bias::biei);
  // Half the Early factor, softly limited to no less than 0.025. A qe of 0.8 gives 0.025 * (1 +
  // 15) = 0.4. Besides keeping qp positive, the limit keeps p in largestRoot away from 0.
  C4 q1h = 0.025 * (1 + smoothMax(20 * qe - 1, smoothing));
  // terms of factor dt0h = 0 and tbvl = 0 would add exact zeros
  r.tf0 = atJunction(x.T0);
  if (dt0h != 0 || tbvl != 0)
    r.tf0 = r.tf0 + dt0h * (r.cjciRatio - 1) + tbvl * (1 / r.cjciRatio - 1);
  r.iqf = atJunction(x.Iqf);
  // fiqf is a real number but acts as a switch: values below 1 leave the knee current as it is.
  // The reference is the nominal t0, not T0, so the temperature change of the transit time also
  // moves iqf.
  if (fiqf == 1.0) r.iqf = atJunction(x.Iqf) / (1 + fiqf * (r.tf0 / t0 - 1));
  const J2 Is = atJunction(x.Is);
  J2 iF = Is * in.expF;
  J2 iR = Is * in.expR;
  const C4 iFC = spread(iF, hicumL0Bias::biei);
  const C4 iFh = spread(iF / atJunction(x.Iqfh), hicumL0Bias::biei);
  const C4 Iqfh = atCore(x.Iqfh), Tfh = atCore(x.Tfh);

  // hole charge; without the tfh term q2p is an exact 0, which adds nothing
  const bool tfhTerm = tfh != 0 && iF.value != 0;
  C4 q2p(0.0);
  if (tfhTerm) q2p = exp(0.6666 * log((iFC * (iFC / ick)) * (Tfh / Iqfh)));
  // iqr is used unscaled, since this version gives it no temperature value of its own.
  C4 low = iFC / spread(r.iqf, hicumL0Bias::bici) + spread(iR / iqr, hicumL0Bias::bici);
  // The two charges differ by iFh, the full high-current part, and so bound the weighted charge
  // from below and above.
  C4 q2lo = tfhTerm ? low + q2p : low, q2hi = tfhTerm ? (low + iFh) + q2p : low + iFh;
  const C4 q1h2 = q1h * q1h;
  C4 qp0 = q1h + sqrt(q1h2 + q2lo), qp1 = q1h + sqrt(q1h2 + q2hi);
  C4 whq(0.0);
  // Below this difference the weight stays 0, which also avoids dividing by a vanishing iFC. With
  // Iqfh at 1e6 A, iF has to exceed 10 mA before the high-current part counts.
  if (std::fabs(q2hi.value - q2lo.value) > 1e-8) {
    C4 g = (ick / (1 + ahq)) / iFC;
    // The argument is positive once iFC / qp0 exceeds ick / (1 + ahq). With ahq = 1, ick = 2 mA
    // and iFC = 4 mA, g is 0.25; qp0 = 1 and qp1 = 1.4 then give 0.75 / 1.1, about 0.68.
    whq = highCurrentWeight((1 - g * qp0) / (1 + g * (qp1 - qp0)));
  }
  C4 q2fh = (iFh * whq) * whq;
  C4 qp;
  if (it_mod == 0) {
    // The positive root of the quadratic in qp, where q2p stands in for the tfh charge as a power
    // of about 2/3 that does not depend on qp.
    qp = q1h + sqrt(q1h2 + (tfhTerm ? (low + q2fh) + q2p : low + q2fh));
  } else {
    // Tests the nominal parameters, not the scaled ones: with both knee currents at their default
    // of 1e6 the linear term is dropped outright.
    C4 B = iqf == 1000000.0 && iqfh == 1000000.0 ? C4(0.0) : -(low + q2fh);
    // Here the tfh charge is divided by qp itself, and multiplying the quadratic by qp gives this
    // cubic. When that charge dominates, qp^3 equals it, which is where the 2/3 power of q2p comes
    // from.
    qp = largestRoot(-2 * q1h, B, -(((iFC * iFC) / ick) * Tfh) / Iqfh);
  }
  // Applies to both branches and protects the two divisions that follow.
  qp = floorAt(qp, 1e-20);

  r.itf = floorAt(iFC / qp, 1e-20);
  r.itr = spread(iR, hicumL0Bias::bici) / qp;
  // Taken from the floored forward current, so the sum of the parts always matches the total
  // handed back.
  r.it = r.itf - r.itr;
  return r;
}

} // namespace tevo
