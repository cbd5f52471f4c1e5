// The junction FET's definition record and stage operations (conventions in jfet.h).
#include "components/devices/jfet.h"

#include <cmath>
#include <string>

#include "components/devices/transistor.h"

namespace tevo {

using namespace device;

namespace {

// Turns the bias of a three-terminal junction FET into conductances, currents, charges and noise.
// An initialisation stage scales the parameters, copies them into members, resets the limiting
// references and splits off the series resistors. calcDC then limits the junction voltages,
// evaluates both gate junctions and the channel, and writes the result. The transient and
// harmonic-balance stages start from calcDC and add the gate charges. The small-signal and noise
// stages reuse the conductances left in the members, so a bias solution has to come first.
property_t required[] = {
    {"Is", PROP_REAL, {1e-14, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"N", PROP_REAL, {1, PROP_NO_STR}, {'[', 1, 100, ']', {nullptr}}},
    {"Vt0", PROP_REAL, {-2, PROP_NO_STR}, {'.', 0, 0, ']', {nullptr}}},
    {"Lambda", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Beta", PROP_REAL, {1e-4, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"M", PROP_REAL, {0.5, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    {"Pb", PROP_REAL, {1, PROP_NO_STR}, {']', 0, 10, ']', {nullptr}}},
    {"Fc", PROP_REAL, {0.5, PROP_NO_STR}, {'[', 0, 1, '[', {nullptr}}},
    {"Cgs", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Cgd", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
// A '[' on the left or a ']' on the right includes the limit, the opposite bracket excludes it,
// and '.' leaves that side open, so the 0 beside it is no limit: Temp starts at -273.15 and its
// default of 26.85 still fits. Area excludes 0 because initModel divides Rs and Rd by it. Entries
// go above PROP_NO_PROP, which ends the list.
property_t optional[] = {
    {"Rd", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Rs", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Isr", PROP_REAL, {1e-14, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Nr", PROP_REAL, {2, PROP_NO_STR}, {'[', 1, 100, ']', {nullptr}}},
    {"Kf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Af", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ffe", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Type", PROP_STR, {0, "nfet"}, {'.', 0, 0, '.', {"nfet", "pfet", nullptr}}},
    {"Xti", PROP_REAL, {3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Vt0tc", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Betatce", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Tnom", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Area", PROP_REAL, {1, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

// Null and unknown strings count as n-type. The null test has to stay first, since a std::string
// must not be built from null.
bool isP(const char* type) { return type && std::string(type) == "pfet"; }

} // namespace

define_t jfet::cirdef = {"JFET", 3, 0, 0, 1, required, optional};

jfet::jfet() : circuit(3) {
  type = kind::jfet;
  setNonLinear(true);
}

// ---- initialisation ---------------------------------------------------------------------------

void jfet::initModel() {
  double T1 = celsius2kelvin(getPropertyDouble("Tnom"));
  double T2 = celsius2kelvin(getPropertyDouble("Temp"));
  double A = getPropertyDouble("Area");
  double n = getPropertyDouble("N"), nr = getPropertyDouble("Nr");
  double xti = getPropertyDouble("Xti"), pb = getPropertyDouble("Pb");
  double Eg = Egap(300, 1.16);

  // The area acts like devices in parallel: currents, Beta and capacitances are multiplied by A,
  // resistances divided. With Area 2, an Rs of 10 becomes 5.
  setScaledProperty("Is", pnCurrent_T(T1, T2, getPropertyDouble("Is"), Eg, n, xti) * A);
  setScaledProperty("Isr", pnCurrent_T(T1, T2, getPropertyDouble("Isr"), Eg, nr, xti) * A);
  double PbT = pnPotential_T(T1, T2, pb, 1.16);
  setScaledProperty("Pb", PbT);
  // The factor depends on the ratio of scaled to given potential, so PbT must be known first; the
  // range of Pb keeps 0 out of the divisor.
  double F = A * pnCapacitance_F(T1, T2, getPropertyDouble("M"), PbT / pb);
  setScaledProperty("Cgs", getPropertyDouble("Cgs") * F);
  setScaledProperty("Cgd", getPropertyDouble("Cgd") * F);
  setScaledProperty("Vt0", getPropertyDouble("Vt0") + getPropertyDouble("Vt0tc") * (T2 - T1));
  // This is 1.01 to the power Betatce * (T2 - T1): with Betatce -0.5 and a rise of 20 degrees the
  // factor is 1.01^-10, about 0.905.
  double betaT = std::exp(getPropertyDouble("Betatce") * (T2 - T1) * std::log(1.01));
  setScaledProperty("Beta", getPropertyDouble("Beta") * betaT * A);
  setScaledProperty("Rs", getPropertyDouble("Rs") / A);
  setScaledProperty("Rd", getPropertyDouble("Rd") / A);

  if (usableTemperatures(this, cirdef.type, T1, T2))
    usablePotential(this, cirdef.type, "Pb", PbT, T2,
                    getScaledProperty("Cgs") + getScaledProperty("Cgd"));
}

// The values every later stage uses, in members: no stage after this looks a name up.
void jfet::readParameters() {
  // Values that initModel scales are read with getScaledProperty, the rest with getPropertyDouble.
  // A parameter that gains scaling there has to change its getter here too.
  Is = getScaledProperty("Is");
  Isr = getScaledProperty("Isr");
  Vt0 = getScaledProperty("Vt0");
  Beta = getScaledProperty("Beta");
  N = getPropertyDouble("N");
  Nr = getPropertyDouble("Nr");
  Lambda = getPropertyDouble("Lambda");
  T = celsius2kelvin(getPropertyDouble("Temp"));
  Ut = T * kBoverQ;
  Ute = Ut * N;
  UteR = Ut * Nr;
  // One critical voltage serves both gate junctions because they share Is and N.
  Ucrit = pnCriticalVoltage(Is, N * Ut);
  M = getPropertyDouble("M");
  Fc = getPropertyDouble("Fc");
  Pb = getScaledProperty("Pb");
  Cgs0 = getScaledProperty("Cgs");
  Cgd0 = getScaledProperty("Cgd");
  gateSource = depletionLaw(Cgs0, Pb, M, Fc);
  gateDrain = depletionLaw(Cgd0, Pb, M, Fc);
  Kf = getPropertyDouble("Kf");
  Af = getPropertyDouble("Af");
  Ffe = getPropertyDouble("Ffe");
}

// The caller sizes the device-state table first, since the loop here runs over it. Scaling comes
// before reading, and polarity before restartDC, which multiplies by it.
void jfet::prepareDC() {
  allocMatrixMNA();
  initModel();
  readParameters();
  polarity = isP(getPropertyString("Type")) ? -1 : 1;
  for (int s = 0; s < deviceStates(); s++) {
    deviceState(s);
    restartDC();
  }
  // The loop leaves the last state selected, while calcDC and calcTR work on whichever state is
  // current.
  if (deviceStates() > 0) deviceState(0);
  rs.seriesResistor(this, "Rs", "source", 2, getScaledProperty("Rs"));
  rd.seriesResistor(this, "Rd", "drain", 1, getScaledProperty("Rd"));
}

void jfet::initDC() {
  deviceStates(2, 1);
  // After an earlier harmonic-balance run the flag would still be set, and calcDC would write
  // plain currents instead of linearised ones.
  doHB = false;
  prepareDC();
}

// The limiting references in the normalised voltages that calcDC compares them with.
void jfet::restartDC() {
  deviceVar(0) = polarity * (getV(0) - getV(2)).real();
  deviceVar(1) = polarity * (getV(0) - getV(1)).real();
}

void jfet::initAC() {
  allocMatrixMNA();
  clearI();
}

void jfet::initTR() {
  setStates(4);
  initDC();
}

void jfet::initHB(int n) {
  deviceStates(2, n);
  doHB = true;
  prepareDC();
  allocMatrixHB();
}

// ---- DC -------------------------------------------------------------------------------------

// Square law with channel-length modulation, forward (Uds >= 0) and reversed.
void jfet::drainCurrent() {
  // The early returns below threshold rely on these zeros.
  Ids = gm = gds = 0;
  if (Uds >= 0) {
    double Ugst = Ugs - Vt0;
    if (Ugst <= 0) return;
    double b = Beta * (1 + Lambda * Uds);
    // Both branches meet at Uds = Ugst. With Beta 1e-4, Vt0 -2, Lambda 0 and Ugs 0, Ugst is 2: Uds
    // = 1 gives 1e-4 * 1 * (4 - 1) = 0.3 mA, and Uds = 5 gives 1e-4 * 4 = 0.4 mA.
    if (Ugst <= Uds) {
      Ids = b * Ugst * Ugst;
      gm = 2 * b * Ugst;
      gds = Lambda * Beta * Ugst * Ugst;
    } else {
      Ids = b * Uds * (2 * Ugst - Uds);
      gm = 2 * b * Uds;
      gds = 2 * b * (Ugst - Uds) + Lambda * Beta * Uds * (2 * Ugst - Uds);
    }
  } else {
    // Reversed, the drain acts as the source, so Ugd decides conduction. The derivatives are still
    // taken for Ugs and Uds, and Ugd = Ugs - Uds moves with both: gm turns negative and gds gains
    // a term 2 * b * Ugdt.
    double Ugdt = Ugd - Vt0;
    if (Ugdt <= 0) return;
    double b = Beta * (1 - Lambda * Uds);
    if (Ugdt <= -Uds) {
      Ids = -b * Ugdt * Ugdt;
      gm = -2 * b * Ugdt;
      gds = Lambda * Beta * Ugdt * Ugdt + 2 * b * Ugdt;
    } else {
      Ids = b * Uds * (2 * Ugdt + Uds);
      gm = 2 * b * Uds;
      gds = 2 * b * Ugdt - Lambda * Beta * Uds * (2 * Ugdt + Uds);
    }
  }
}

void jfet::calcDC() {
  const double ugd = polarity * (getV(0) - getV(1)).real();
  const double ugs = polarity * (getV(0) - getV(2)).real();
  Ugs = pnVoltage(ugs, deviceVar(0), Ute, Ucrit);
  deviceVar(0) = Ugs;
  Ugd = pnVoltage(ugd, deviceVar(1), Ute, Ucrit);
  deviceVar(1) = Ugd;
  setLimited(Ugs != ugs || Ugd != ugd);
  // Derived from the limited pair, so that the three voltages stay consistent.
  Uds = Ugs - Ugd;

  // Each gate junction: diffusion and recombination currents, and a tiny conductance deep in
  // reverse bias.
  auto junction = [this](double U, double& I, double& g) {
    // Deep in reverse bias the exponentials go flat, and gtiny adds a small slope. It enters both
    // g and I, so that g remains the derivative of I. For N = 1 at 300 K the threshold is about
    // -0.26 V.
    double gtiny = U < -10 * Ute ? Is + Isr : 0;
    double Id, gd, Ir, gr;
    pnJunction(U, Is, Ute, Id, gd);
    pnJunction(U, Isr, UteR, Ir, gr);
    g = gd + gr + gtiny;
    I = Id + Ir + gtiny * U;
  };
  junction(Ugs, Igs, ggs);
  junction(Ugd, Igd, ggd);
  drainCurrent();

  if (doHB) {
    setI(0, polarity * (-Igs - Igd));
    setI(1, polarity * (Igd - Ids));
    setI(2, polarity * (Igs + Ids));
  } else {
    // The matrix times the node voltages supplies g * U, so the right-hand side carries only the
    // remainder I - g * U of each tangent.
    double IeqGS = Igs - ggs * Ugs, IeqGD = Igd - ggd * Ugd;
    double IeqDS = Ids - gm * Ugs - gds * Uds;
    setI(0, polarity * (-IeqGS - IeqGD));
    setI(1, polarity * (IeqGD - IeqDS));
    setI(2, polarity * (IeqGS + IeqDS));
  }

  // Polarity cancels here, entering once through the voltage and once through the current. Every
  // row and column sums to zero, which keeps the terminal currents balanced; a new term must
  // preserve that.
  setY(0, 0, ggs + ggd);
  setY(0, 1, -ggd);
  setY(0, 2, -ggs);
  setY(1, 0, gm - ggd);
  setY(1, 1, gds + ggd);
  setY(1, 2, -gm - gds);
  setY(2, 0, -ggs - gm);
  setY(2, 1, -gds);
  setY(2, 2, ggs + gds + gm);
}

// ---- operating points -------------------------------------------------------------------------

void jfet::saveOperatingPoints() {
  presentVoltages();
  setOperatingPoint("Vgs", Vgs);
  setOperatingPoint("Vgd", Vgd);
  setOperatingPoint("Vds", Vgs - Vgd);
}

void jfet::loadOperatingPoints() {
  Ugs = Vgs;
  Ugd = Vgd;
  Uds = Vgs - Vgd;
}

void jfet::presentVoltages() {
  Vgs = polarity * (getV(0) - getV(2)).real();
  Vgd = polarity * (getV(0) - getV(1)).real();
}

void jfet::calcCharges() {
  depletion(Ugd, gateDrain, Cgd, Qgd);
  depletion(Ugs, gateSource, Cgs, Qgs);
}

void jfet::calcOperatingPoints() {
  calcCharges();
  setOperatingPoint("ggs", ggs);
  setOperatingPoint("ggd", ggd);
  setOperatingPoint("gds", gds);
  setOperatingPoint("gm", gm);
  setOperatingPoint("Id", Ids);
  setOperatingPoint("Cgd", Cgd);
  setOperatingPoint("Cgs", Cgs);
}

// ---- small signal and noise -------------------------------------------------------------------

matrix jfet::calcMatrixY(double f) const {
  // Conductance plus j times 2 pi f C: 10 pF at 1 MHz gives 6.28e-5 S.
  complex Ygd(ggd, two_pi * f * Cgd), Ygs(ggs, two_pi * f * Cgs);
  matrix y(3);
  y.set(0, 0, Ygd + Ygs);
  y.set(0, 1, -Ygd);
  y.set(0, 2, -Ygs);
  y.set(1, 0, gm - Ygd);
  y.set(1, 1, Ygd + gds);
  y.set(1, 2, -gds - gm);
  y.set(2, 0, -Ygs - gm);
  y.set(2, 1, -gds);
  y.set(2, 2, Ygs + gds + gm);
  return y;
}

void jfet::calcSP(double f) { setMatrixS(ytos(calcMatrixY(f), complex(z0))); }

void jfet::calcAC(double f) { setMatrixY(calcMatrixY(f)); }

matrix jfet::calcMatrixCy(double f) const {
  return channelNoise(3, T, gm, usableFlicker(this, cirdef.type, Kf, Ids, Af, f, Ffe));
}

// The series resistors' own noise must be a number too.
void jfet::initNoiseAC() {
  circuit::initNoiseAC();
  if (usableSeriesNoise(this, cirdef.type, "Rs", rs))
    usableSeriesNoise(this, cirdef.type, "Rd", rd);
}

void jfet::calcNoiseAC(double f) { setMatrixN(calcMatrixCy(f)); }

// Uses the stored scattering matrix, so calcSP must have run for this frequency.
void jfet::calcNoiseSP(double f) { setMatrixN(cytocs(calcMatrixCy(f) * z0, getMatrixS())); }

// ---- transient and harmonic balance -----------------------------------------------------------

// Currents from the limited voltages, charges from the present (unlimited) ones.
void jfet::calcTR(double) {
  // calcDC has to finish first, because loadOperatingPoints overwrites the limited Ugs and Ugd it
  // works with.
  calcDC();
  presentVoltages();
  loadOperatingPoints();
  calcCharges();
  transientCapacitance(2, 0, 2, Cgs, Ugs, Qgs);
  transientCapacitance(0, 0, 1, Cgd, Ugd, Qgd);
}

// Currents and charges at the limited voltages of the sample: one linearisation.
void jfet::calcHB(int k) {
  deviceState(k);
  calcDC();
  calcCharges();
  chargeStamps<3> q;
  q.branch(0, 2, Qgs, Cgs);
  q.branch(0, 1, Qgd, Cgd);
  q.write(*this, polarity);
  // Terminal voltages with the source as reference, in terminal order: gate, drain, source.
  const double u[3] = {Ugs, Uds, 0};
  harmonicOffsets(*this, u, polarity);
}

} // namespace tevo
