// The resonant tunnelling diode's definition record and stage operations (conventions in
// tunneldiode.h).
#include "components/devices/tunneldiode.h"

#include <cmath>

#include "components/devices/device.h"

namespace tevo {

using namespace device;

namespace {

// Vj excludes 0 because calcCharge divides by it. Iv and Vv may be 0 here, but readParameters
// reports a zero Vv.
property_t required[] = {
    {"Ip", PROP_REAL, {0.004, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Iv", PROP_REAL, {0.0006, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Vv", PROP_REAL, {0.8, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Cj0", PROP_REAL, {8e-14, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"M", PROP_REAL, {0.5, PROP_NO_STR}, {'[', 0, 2, ']', {nullptr}}},
    {"Vj", PROP_REAL, {0.5, PROP_NO_STR}, {']', 0, 10, ']', {nullptr}}},
    PROP_NO_PROP,
};
// eta, dW, dv, de and nv pass the range check at 0 although the current divides by them;
// readParameters catches that case.
property_t optional[] = {
    {"Wr", PROP_REAL, {2.7e-20, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"eta", PROP_REAL, {1e-20, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"dW", PROP_REAL, {4.5e-21, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tmax", PROP_REAL, {0.95, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"de", PROP_REAL, {0.9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"dv", PROP_REAL, {2, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"nv", PROP_REAL, {16, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"te", PROP_REAL, {6e-13, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Area", PROP_REAL, {1, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

const double half_pi = 1.5707963267948966;

} // namespace

define_t tunneldiode::cirdef = {"RTD", 2, 0, 0, 1, required, optional};

tunneldiode::tunneldiode() : circuit(2) {
  type = kind::tunneldiode;
  setNonLinear(true);
}

void tunneldiode::readParameters() {
  Area = getPropertyDouble("Area");
  Cj0 = getPropertyDouble("Cj0");
  M = getScaledProperty("M");
  Vj = getScaledProperty("Vj");
  te = getScaledProperty("te");
  Wr = getPropertyDouble("Wr");
  eta = getPropertyDouble("eta");
  dv = getPropertyDouble("dv");
  dW = getPropertyDouble("dW");
  double de = getPropertyDouble("de"), nv = getPropertyDouble("nv");
  double Vv = getPropertyDouble("Vv");
  double T = celsius2kelvin(getPropertyDouble("Temp")), kT = kB * T;
  Eth = kT * de;
  // Dividing by half_pi offsets the arctangent factor of calcId, which equals half_pi when the
  // level E is 0.
  A = Area * getPropertyDouble("Ip") * getPropertyDouble("Tmax") * de * kT / eta / half_pi;
  Vn = kT / q * nv;
  B = Area * getPropertyDouble("Iv");
  // With the defaults at 300 K, Vn is about 0.02585 * 16 = 0.414 V and VvN about 1.93.
  VvN = Vv / Vn;

  const struct {
    const char* name;
    double value;
  } divisors[] = {{"eta", eta}, {"dW", dW}, {"dv", dv}, {"de", de}, {"nv", nv}, {"Vv", Vv}};
  // Stops at the first zero divisor, so one device gives one message even if several parameters
  // are 0.
  for (const auto& d : divisors)
    if (d.value == 0) {
      cannotWork(this, cirdef.type, "%s = 0 leaves a denominator of its current zero", d.name);
      return;
    }
  if (!(T > 0)) cannotWork(this, cirdef.type, "a temperature of 0 K leaves kT zero");
}

void tunneldiode::initDC() {
  allocMatrixMNA();
  readParameters();
}

void tunneldiode::calcId(double U, double& I, double& G) const {
  double E = Wr - q * U / dv;
  double a = half_pi + std::atan(E / dW);
  double e = (eta - E) / Eth;
  // Above 15 the logarithm equals e to within about 3e-7, and skipping exp(e) keeps it from
  // overflowing.
  double s = e < 15 ? std::log(1 + std::exp(e)) : e;
  I = s * a;
  // Product rule on s * a with dE/dU = -q / dv: the first term is the rising supply, the second
  // the falling resonance.
  G = q / dv / Eth / (1 + std::exp(-e)) * a - q * s / dv / dW / (1 + (E / dW) * (E / dW));
}

void tunneldiode::calcDC() {
  Ud = (getV(0) - getV(1)).real();
  double I1, G1, I2, G2;
  calcId(Ud, I1, G1);
  calcId(-Ud, I2, G2);
  Id = A * (I1 - I2);
  // The conductances add because the derivative of -I(-Ud) is +G(-Ud).
  gd = A * (G1 + G2);
  // Excess current B sinh(Ud / Vn) / sinh(Vv / Vn), as a ratio of exponentials that stays
  // finite wherever the current is.
  double u = std::fabs(Ud) / Vn, v = VvN;
  // At |Ud| = Vv, up is 1 and down is exp(-2v), so scale * (up - down) gives exactly B, the valley
  // current times Area. expm1 keeps the divisor accurate for small v.
  double up = std::exp(u - v), down = std::exp(-u - v), scale = B / -std::expm1(-2 * v);
  Id += (Ud < 0 ? -1 : 1) * scale * (up - down);
  gd += scale * (up + down) / Vn;

  // Companion current of the linearised device; gd may be negative here and is stamped as it is.
  double Ieq = Id - Ud * gd;
  setI(0, -Ieq);
  setI(1, +Ieq);
  setY(0, 0, gd);
  setY(1, 1, gd);
  setY(0, 1, -gd);
  setY(1, 0, -gd);
}

// ---- operating points -------------------------------------------------------------------------

void tunneldiode::saveOperatingPoints() {
  Vd = (getV(0) - getV(1)).real();
  setOperatingPoint("Vd", Vd);
}

void tunneldiode::loadOperatingPoints() { Ud = Vd; }

// The depletion charge is the integral of its capacitance, so it is odd in Ud like the current.
void tunneldiode::calcCharge() {
  // Relies on gd and Id from the last calcDC. Because te * gd and te * Id are subtracted alike, Cd
  // stays the derivative of Qd. At |Ud| = Vj, x is 2 and M = 0.5 leaves Area * Cj0 / 1.41 as the
  // depletion part.
  double x = 1 + std::fabs(Ud) / Vj;
  Cd = Area * Cj0 / std::pow(x, M) - te * gd;
  Qd = (Ud < 0 ? -1 : 1) * Area * Cj0 * Vj * powerIntegral(x, 1 - M) - te * Id;
}

// Ud comes back from the Vd that saveOperatingPoints stored, so that has to run first. The Cd
// computed here is what calcMatrixY uses.
void tunneldiode::calcOperatingPoints() {
  loadOperatingPoints();
  calcCharge();
  setOperatingPoint("gd", gd);
  setOperatingPoint("Id", Id);
  setOperatingPoint("Cd", Cd);
}

// ---- small signal -----------------------------------------------------------------------------

matrix tunneldiode::calcMatrixY(double frequency) const {
  complex y(gd, 2 * pi * frequency * Cd);
  matrix m(2);
  m.set(0, 0, y);
  m.set(1, 1, y);
  m.set(0, 1, -y);
  m.set(1, 0, -y);
  return m;
}

// Rereads the parameters but leaves gd and Cd as the bias solution set them.
void tunneldiode::initAC() { initDC(); }

void tunneldiode::calcAC(double frequency) { setMatrixY(calcMatrixY(frequency)); }

void tunneldiode::calcSP(double frequency) {
  setMatrixS(ytos(calcMatrixY(frequency), complex(z0)));
}

// ---- transient --------------------------------------------------------------------------------

void tunneldiode::initTR() {
  setStates(2);
  initDC();
}

void tunneldiode::calcTR(double) {
  // calcDC comes first: it sets the matrix entries outright and supplies the Ud, gd and Id that
  // calcCharge needs.
  calcDC();
  Vd = Ud;
  calcCharge();
  transientCapacitance(0, 0, 1, Cd, Ud, Qd);
}

} // namespace tevo
