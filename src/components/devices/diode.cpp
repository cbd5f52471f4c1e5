// The diode's definition record and stage operations (conventions in diode.h).
#include "components/devices/diode.h"

#include <algorithm>
#include <cmath>

#include "components/devices/transistor.h"
#include "components/lumped/twoterminal.h"
#include "data/logging.h"

namespace tevo {

using namespace device;

namespace {

property_t required[] = {
    {"Is", PROP_REAL, {1e-15, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"N", PROP_REAL, {1, PROP_NO_STR}, {'[', 1e-06, 100, ']', {nullptr}}},
    {"M", PROP_REAL, {0.5, PROP_NO_STR}, {'[', 0, 2, ']', {nullptr}}},
    {"Cj0", PROP_REAL, {1e-14, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Vj", PROP_REAL, {0.7, PROP_NO_STR}, {']', 0, 10, ']', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Rs", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Isr", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Nr", PROP_REAL, {2, PROP_NO_STR}, {'[', 0.1, 100, ']', {nullptr}}},
    {"Bv", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ibv", PROP_REAL, {0.001, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ikf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tt", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Fc", PROP_REAL, {0.5, PROP_NO_STR}, {'[', 0, 1, '[', {nullptr}}},
    {"Cp", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Kf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Af", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ffe", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Xti", PROP_REAL, {3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Eg", PROP_REAL, {1.11, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tbv", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Trs", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Ttt1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Ttt2", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Tm1", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Tm2", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Tnom", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Area", PROP_REAL, {1, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t diode::cirdef = {"Diode", 2, 0, 0, 1, required, optional};

diode::diode() : circuit(2) {
  type = kind::diode;
  setNonLinear(true);
}

// ---- initialisation ---------------------------------------------------------------------------

void diode::initModel() {
  double T1 = celsius2kelvin(getPropertyDouble("Tnom"));
  double T2 = celsius2kelvin(getPropertyDouble("Temp"));
  double dT = T2 - T1;
  double is = getPropertyDouble("Is"), n = getPropertyDouble("N");
  double isr = getPropertyDouble("Isr"), nr = getPropertyDouble("Nr");
  double eg = getPropertyDouble("Eg"), xti = getPropertyDouble("Xti");
  double m = getPropertyDouble("M"), vj = getPropertyDouble("Vj");
  double area = getPropertyDouble("Area");

  setScaledProperty("Is", pnCurrent_T(T1, T2, is, eg, n, xti) * area);
  setScaledProperty("Isr", pnCurrent_T(T1, T2, isr, eg, nr, xti) * area);
  if (nr < 1)
    logprint(0, "WARNING: Unphysical model parameter Nr = %g in diode `%s'\n", nr, getName());
  if (n < 1)
    logprint(0, "WARNING: Unphysical model parameter N = %g in diode `%s'\n", n, getName());
  double vjT = pnPotential_T(T1, T2, vj, 1.16);
  setScaledProperty("Vj", vjT);
  setScaledProperty("Cj0", pnCapacitance_T(T1, T2, m, vjT / vj, getPropertyDouble("Cj0")) * area);
  if (m > 1)
    logprint(0, "WARNING: Unphysical model parameter M = %g in Diode `%s'\n", m, getName());
  setScaledProperty("Bv", getPropertyDouble("Bv") - getPropertyDouble("Tbv") * dT);
  double tt1 = getPropertyDouble("Ttt1"), tt2 = getPropertyDouble("Ttt2");
  setScaledProperty("Tt", getPropertyDouble("Tt") * (1 + tt1 * dT + tt2 * dT * dT));
  double tm1 = getPropertyDouble("Tm1"), tm2 = getPropertyDouble("Tm2");
  setScaledProperty("M", m * (1 + tm1 * dT + tm2 * dT * dT));
  setScaledProperty("Rs", getPropertyDouble("Rs") * (1 + getPropertyDouble("Trs") * dT) / area);

  if (!(T1 > 0) || !(T2 > 0))
    cannotWork(this, cirdef.type, "a temperature of 0 K leaves the thermal voltage zero");
  else if (!(vjT > 0))
    cannotWork(this, cirdef.type, "the junction potential Vj = %g V at %g K is not positive", vjT,
               T2);
}

// The values every later stage uses, in members: no stage after this looks a name up.
void diode::readParameters() {
  Is = getScaledProperty("Is");
  Isr = getScaledProperty("Isr");
  N = getPropertyDouble("N");
  Nr = getPropertyDouble("Nr");
  Ikf = getPropertyDouble("Ikf");
  Ut = celsius2kelvin(getPropertyDouble("Temp")) * kBoverQ;
  Ute = N * Ut;
  UteR = Nr * Ut;
  Ucrit = pnCriticalVoltage(Is, Ute);
  M = getScaledProperty("M");
  Cj0 = getScaledProperty("Cj0");
  Vj = getScaledProperty("Vj");
  Tt = getScaledProperty("Tt");
  Fc = getPropertyDouble("Fc");
  junction = depletionLaw(Cj0, Vj, M, Fc);
  Cp = getPropertyDouble("Cp");
  Iss = getPropertyDouble("Is") + getPropertyDouble("Isr");
  Kf = getPropertyDouble("Kf");
  Af = getPropertyDouble("Af");
  Ffe = getPropertyDouble("Ffe");
}

void diode::prepareDC() {
  allocMatrixMNA();
  initModel();
  readParameters();

  Ud = (getV(1) - getV(0)).real();
  for (int s = 0; s < deviceStates(); s++) {
    deviceState(s);
    deviceVar(0) = Ud;
  }
  if (deviceStates() > 0) deviceState(0);

  rs.seriesResistor(this, "Rs", "anode", 1, getScaledProperty("Rs"));

  Bv = getScaledProperty("Bv");
  if (Bv != 0) fitBreakdown(getPropertyDouble("Ibv"));
}

// Moves the breakdown voltage so that the breakdown branch carries Ibv at the given Bv and meets
// the reverse branch smoothly.
void diode::fitBreakdown(double Ibv) {
  if (Is * Bv / Ut > Ibv) {
    logprint(0, "WARNING: Increased breakdown current to %g to match the saturation current %g\n",
             Is * Bv / Ut, Is);
    return;
  }
  double tol = 1e-3 * Ibv;
  double X = Bv - Ut * std::log(1 + Ibv / Is);
  for (int i = 0; i < 25; i++) {
    X = Bv - Ut * std::log(Ibv / Is + 1 - X / Ut);
    double Ix = Is * (std::exp((Bv - X) / Ut) - 1 + X / Ut);
    if (std::fabs(Ix - Ibv) < tol) {
      Bv = X;
      return;
    }
  }
  logprint(0, "WARNING: Unable to fit reverse and forward diode regions using Bv=%g and Ibv=%g\n",
           Bv, Ibv);
}

void diode::initDC() {
  deviceStates(1, 1);
  doHB = false;
  prepareDC();
}

void diode::restartDC() { deviceVar(0) = (getV(1) - getV(0)).real(); }

void diode::initAC() { allocMatrixMNA(); }

void diode::initTR() {
  setStates(2);
  initDC();
}

void diode::initHB(int n) {
  deviceStates(1, n);
  doHB = true;
  prepareDC();
  allocMatrixHB();
}

// ---- DC -------------------------------------------------------------------------------------

// Inline in calcDC and calcTR, which hold the stamps until they write them.
inline __attribute__((always_inline)) void diode::formDC(stamps<2>& s) {
  const double U = (getV(1) - getV(0)).real(), Uold = deviceVar(0);
  if (Bv != 0 && U < std::min(0.0, 10 * Ute - Bv))
    Ud = -(pnVoltage(-(U + Bv), -(Uold + Bv), Ute, Ucrit) + Bv);  // mirrored breakdown side
  else
    Ud = pnVoltage(U, Uold, Ute, Ucrit);
  deviceVar(0) = Ud;
  setLimited(Ud != U);

  double gtiny = (Ud < -10 * Ute && Bv != 0) ? Is + Isr : 0;
  if (Ud >= -3 * Ute) {
    double I, g;
    pnJunction(Ud, Is, Ute, I, g);
    gd = g;
    Id = I;
    // without a recombination current its junction adds exact zeros
    if (Isr != 0) {
      double Ir, gr;
      pnJunction(Ud, Isr, UteR, Ir, gr);
      gd = g + gr;
      Id = I + Ir;
    }
  } else if (Bv == 0 || Ud >= -Bv) {
    double a = 3 * Ute / (Ud * euler);
    a = a * a * a;
    Id = -Is * (1 + a);
    gd = 3 * Is * a / Ud;
  } else {
    double x = std::exp(std::min(-(Bv + Ud) / Ute, maxExponent));
    Id = -Is * x;
    gd = Is * x / Ute;
  }
  // High injection rolls off the forward current only: a reverse current at or beyond -Ikf
  // would leave the root without a real value.
  if (Ikf != 0 && Id > 0) {
    double k = Ikf / (Ikf + Id), r = std::sqrt(k);
    gd = gd * r * (1 - 0.5 * Id * k / Ikf);
    Id = Id * r;
  }
  Id += gtiny * Ud;
  gd += gtiny;

  twoTerminal([&s](int r, int c, double v) { s.y[2 * r + c] = v; }, gd);
  double Ieq = doHB ? Id : Id - gd * Ud;
  if (doHB) {
    setGV(0, -gd * Ud);
    setGV(1, +gd * Ud);
  }
  s.i[0] = +Ieq;
  s.i[1] = -Ieq;
}

void diode::calcDC() {
  stamps<2> s;
  formDC(s);
  writeStamps(s);
}

// The charge is taken at the limited junction voltage, where the current was: both belong to one
// linearisation, and a charge that grows with the square of an unlimited step would carry the
// iteration away. The DC stamps and the charge's companion stamps are formed together and
// written once.
void diode::calcTR(double) {
  stamps<2> s;
  formDC(s);
  Vd = (getV(1) - getV(0)).real();
  calcCharge();
  transientCapacitanceOn<1, 2>(s.y, s.i, 0, 1, 0, Cd, Ud, Qd);
  writeRealStamps(s);
}

// ---- operating points -------------------------------------------------------------------------

void diode::saveOperatingPoints() {
  Vd = (getV(1) - getV(0)).real();
  setOperatingPoint("Vd", Vd);
}

void diode::loadOperatingPoints() { Ud = Vd; }

void diode::calcCharge() {
  double Cj, Qj;
  junction.at(Ud, Cj, Qj);
  Cd = Cj + Tt * gd + Cp;
  Qd = Qj + Tt * Id + Cp * Ud;
}

void diode::calcOperatingPoints() {
  loadOperatingPoints();
  calcCharge();
  setOperatingPoint("Vd", Vd);
  setOperatingPoint("gd", gd);
  setOperatingPoint("Id", Id);
  setOperatingPoint("Cd", Cd);
}

// ---- small signal and noise -------------------------------------------------------------------

void diode::calcAC(double frequency) {
  complex y(gd, two_pi * frequency * Cd);
  twoTerminal([this](int r, int c, complex v) { setY(r, c, v); }, y);
}

void diode::calcSP(double frequency) {
  complex y = 2 * z0 * complex(gd, two_pi * frequency * Cd);
  setS(0, 0, 1.0 / (1.0 + y));
  setS(1, 1, 1.0 / (1.0 + y));
  setS(0, 1, y / (1.0 + y));
  setS(1, 0, y / (1.0 + y));
}

// Shot noise 2 q (I + 2 Iss) and flicker noise Kf |I|^Af / f^Ffe over kB T0; the current never
// counts below -Iss. The flicker term is that of the transistors: none at f = 0 or with Kf = 0.
double diode::noiseDensity(double f) const {
  double I = std::max(Id, -Iss);
  double shot = 2 * (I + 2 * Iss) * QoverkB;
  return (shot + usableFlicker(this, cirdef.type, Kf, I, Af, f, Ffe) / kB) / T0;
}

matrix diode::calcMatrixCy(double f) const {
  matrix cy(2);
  twoTerminal([&cy](int r, int c, double v) { cy.set(r, c, v); }, noiseDensity(f));
  return cy;
}

// The series resistor's own noise must be a number too.
void diode::initNoiseAC() {
  circuit::initNoiseAC();
  usableSeriesNoise(this, cirdef.type, "Rs", rs);
}

void diode::calcNoiseAC(double frequency) {
  twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, noiseDensity(frequency));
}

void diode::calcNoiseSP(double frequency) {
  setMatrixN(cytocs(calcMatrixCy(frequency) * z0, getMatrixS()));
}

// ---- transient and harmonic balance -----------------------------------------------------------

void diode::calcHB(int k) {
  deviceState(k);
  calcDC();
  Vd = (getV(1) - getV(0)).real();
  calcCharge();
  setQ(0, +Qd);
  setQ(1, -Qd);
  setCV(0, -Cd * Ud);
  setCV(1, +Cd * Ud);
  twoTerminal([this](int r, int c, double v) { setQV(r, c, v); }, Cd);
}

} // namespace tevo
