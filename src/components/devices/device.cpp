// The shared device functions (device.h): splitting, step limiting, junctions, capacitances,
// temperature laws and the failure report.
#include "components/devices/device.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "circuit/net.h"
#include "circuit/node.h"
#include "components/lumped/capacitor.h"
#include "components/lumped/resistor.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"

namespace tevo {
namespace device {

// ---- splitting --------------------------------------------------------------------------------

circuit* splitResistor(circuit* dev, circuit* res, const char* name, const char* node,
                       int terminal) {
  net* subnet = dev->getNet();
  if (!subnet) return res;  // a device outside a net has no net to split into
  if (!res) {
    res = new tevo::resistor();
    res->setName(circuit::createInternal(name, dev->getName()));
    // The outer node's name is copied before the last setNode below moves the terminal. Afterwards
    // the resistor's node 0 is what still records where the terminal came from, and
    // disableResistor reads it back from there.
    res->setNode(0, dev->getNode(terminal)->getName(), 0);
    res->setNode(1, circuit::createInternal(node, dev->getName()), 1);
    subnet->insertCircuit(res);
  } else if (!res->isEnabled()) {
    subnet->insertCircuit(res);
  }
  // Runs for a new, a re-inserted and an already inserted resistor alike, so the terminal ends on
  // the inner node in each case.
  dev->setNode(terminal, res->getNode(1)->getName(), 1);
  return res;
}

// A resistor already out of the net skips the removal, but the terminal still gets its outer node,
// so a repeated call changes nothing more.
void disableResistor(circuit* dev, circuit* res, int terminal) {
  if (!res) return;
  if (res->isEnabled() && res->getNet()) res->getNet()->removeCircuit(res, 0);
  dev->setNode(terminal, res->getNode(0)->getName(), 0);
}

// Unlike splitResistor this inserts without asking whether the capacitor is already in;
// splitoff::capacitor keeps that rule. The nodes first and second count only when the capacitor is
// made: a later insertion keeps the names from then.
circuit* splitCapacitor(circuit* dev, circuit* cap, const char* name, node* first, node* second) {
  net* subnet = dev->getNet();
  if (!subnet) return cap;
  if (!cap) {
    cap = new tevo::capacitor();
    cap->setName(circuit::createInternal(name, dev->getName()));
    cap->setNode(0, first->getName(), 0);
    cap->setNode(1, second->getName(), 0);
  }
  subnet->insertCircuit(cap);
  return cap;
}

// The capacitor lies between existing nodes and moved no terminal of the device, so there is
// nothing to give back.
void disableCapacitor(circuit*, circuit* cap) {
  if (cap && cap->isEnabled() && cap->getNet()) cap->getNet()->removeCircuit(cap, 0);
}

int deviceEnabled(circuit* c) { return c && c->isEnabled() ? 1 : 0; }

splitoff::~splitoff() {
  if (!inNet) delete part;
}

void splitoff::resistor(circuit* dev, const char* name, const char* node, int terminal) {
  if (part && inNet) {
    dev->setNode(terminal, part->getNode(1)->getName(), 1);
    return;
  }
  part = splitResistor(dev, part, name, node, terminal);
  // For a device outside a net the part stays null and inNet false.
  inNet = deviceEnabled(part) != 0;
}

void splitoff::seriesResistor(circuit* dev, const char* name, const char* node, int terminal,
                              double R) {
  if (R == 0) {
    disableResistor(dev, terminal);
    return;
  }
  // The split comes first because it may create the part; the part is still null when the device
  // has no net, hence the test before its properties are set.
  resistor(dev, name, node, terminal);
  if (part) {
    part->setProperty("Temp", dev->getPropertyDouble("Temp"));
    part->setProperty("R", R);
    part->setScaledProperty("R", R);
    part->setProperty("Controlled", dev->getName());
    part->initDC();
  }
}

void splitoff::disableResistor(circuit* dev, int terminal) {
  // The qualifier picks the free function; the bare name would find this member instead.
  device::disableResistor(dev, part, terminal);
  inNet = deviceEnabled(part) != 0;
}

void splitoff::capacitor(circuit* dev, const char* name, node* first, node* second) {
  if (part && inNet) return;
  part = splitCapacitor(dev, part, name, first, second);
  inNet = deviceEnabled(part) != 0;
}

void splitoff::disableCapacitor(circuit* dev) {
  device::disableCapacitor(dev, part);
  inNet = deviceEnabled(part) != 0;
}

// ---- convergence aids -------------------------------------------------------------------------

double pnCriticalVoltage(double Is, double Ute) { return Ute * std::log(Ute / (sqrt2 * Is)); }

// ---- junctions --------------------------------------------------------------------------------

double pnCurrent(double U, double Is, double Ute) { return Is * (junctionExp(U, Ute) - 1); }

// Above U = 709 Ute this stays at Is e^709 / Ute although pnCurrent no longer rises there, so the
// conductance does not drop to zero.
double pnConductance(double U, double Is, double Ute) { return Is * junctionExp(U, Ute) / Ute; }

// Value and slope meet at x = 80: both branches give (e^80 - 1) I0 there. For x = 82 the result is
// (3 e^80 - 1) I0, and the caller's x becomes 80. The current is worked out before x is
// overwritten.
double breakoverCurrent(double& x, double I0) {
  if (x < 80) return (std::exp(x) - 1) * I0;
  double I = (std::exp(80.0) * (1 + x - 80) - 1) * I0;
  x = 80;
  return I;
}

// ---- depletion capacitances -------------------------------------------------------------------

namespace {

// Beyond this the power law is so steep near Vj that no linear extension starting there is finite.
constexpr double maxFc = 1 - 1e-3;

} // namespace

// Needs x above 0. expm1 keeps the digits that x^a - 1 would lose for small a. For x = 0.5, a =
// 0.5 gives -0.586 and a = 0 gives ln 0.5 = -0.693.
double powerIntegral(double x, double a) {
  double l = std::log(x);
  return a == 0 ? l : std::expm1(a * l) / a;
}

// Below the extension point C = Cj (1 - U/Vj)^-M and Q = Cj Vj (1 - (1 - U/Vj)^(1-M)) / (1 - M);
// beyond it C grows linearly from its value there, d2 = d1^-M, and Q is its integral.
depletionLaw::depletionLaw(double cj, double vj, double m, double fc)
    : Cj(cj), Vj(vj), M(m), a(1 - m), CjVj(-cj * vj) {
  const double Fc = std::min(fc, maxFc);
  Xd = Fc * Vj;
  d1 = 1 - Fc;
  double d2 = std::exp(-M * std::log(d1));
  Cd2 = Cj * d2;
  // The line beyond Xd is C = d4 + d3 U, whose integral is U (d4 + U d3 / 2). With Cj = 1 pF, Vj =
  // 1 V and M = Fc = 0.5, d2 = 1.414, d3 = 1.414 pF/V and d4 = 0.707 pF, so at Xd = 0.5 V C is
  // 1.414 pF, equal to Cd2.
  d3 = Cj * M * d2 / d1 / Vj;
  d4 = Cj * (1 - Fc * (1 + M)) * d2 / d1;
  // The constant that makes the charge continuous at Xd: the power law's charge there less the
  // linear part's. In the same example it is 0.586 - 0.177 - 0.354 = 0.055 pC.
  Q0 = -Cj * Vj * powerIntegral(d1, 1 - M) - d3 / 2 * Xd * Xd - Xd * d4;
}

// Xd keeps its default 0, so at() takes the power law up to U = 0 and the fromZero form above.
// Both give C = Cj, Q = 0 and the slope Cj M / Vj at 0.
depletionLaw depletionLaw::linearForward(double cj, double vj, double m) {
  depletionLaw law;
  law.fromZero = true;
  law.Cj = cj;
  law.Vj = vj;
  law.M = m;
  law.a = 1 - m;
  law.CjVj = -cj * vj;
  return law;
}

// ---- temperature ------------------------------------------------------------------------------

double Egap(double T, double Eg0) { return Eg0 - 7.02e-4 * T * T / (T + 1108); }

// At T = 300 both temperature terms vanish and the result is 1.45e10 for any Eg0.
double intrinsicDensity(double T, double Eg0) {
  double gap = (Egap(300, Eg0) / 300 - Egap(T, Eg0) / T) / kBoverQ / 2;
  return 1.45e10 * std::exp(1.5 * std::log(T / 300) + gap);
}

double pnCurrent_T(double T1, double T2, double Is, double Eg, double N, double Xti) {
  return Is * std::exp(Xti / N * std::log(T2 / T1) - Eg / N / (kBoverQ * T2) * (1 - T2 / T1));
}

// T2 = T1 returns Vj. For Vj = 0.75 V and Eg0 = 1.16 eV, 300 K to 400 K gives 1.000 - 0.030 -
// 0.401 = 0.569 V.
double pnPotential_T(double T1, double T2, double Vj, double Eg0) {
  double r = T2 / T1;
  return r * Vj - 3 * kBoverQ * T2 * std::log(r) - (r * Egap(T1, Eg0) - Egap(T2, Eg0));
}

double pnCapacitance_F(double T1, double T2, double M, double VR) {
  return 1 + M * (4e-4 * (T2 - T1) - VR + 1);
}

double pnCapacitance_T(double T1, double T2, double M, double VR, double Cj) {
  return Cj * pnCapacitance_F(T1, T2, M, VR);
}

// ---- noise ------------------------------------------------------------------------------------

bool usableExcessNoise(const circuit* c, const char* type, const char* what, const char* name,
                       double K, double n, double f) {
  if (std::isfinite(n)) return true;
  cannotWork(c, type, "the %s noise of %s = %g has no finite value at %g Hz", what, name, K, f);
  return false;
}

bool usableSeriesNoise(const circuit* c, const char* type, const char* name, const splitoff& r) {
  const auto* part = static_cast<const tevo::resistor*>(r.get());
  // The order of the tests matters: the part is dereferenced only once it is known to exist. The
  // cast holds only for a holder filled by its resistor calls, not by capacitor.
  if (!deviceEnabled(r.get()) || std::isfinite(part->noiseDensityAC())) return true;
  cannotWork(c, type, "%s = %g Ohm is too small for its thermal noise to have a finite value", name,
             part->getScaledProperty("R"));
  return false;
}

// ---- failure ----------------------------------------------------------------------------------

void cannotWork(const circuit* c, const char* type, const char* format, ...) {
  // A longer cause is cut to fit, not overrun.
  char cause[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(cause, sizeof cause, format, args);
  va_end(args);
  logprint(0, "ERROR: %s `%s': %s\n", type, c->getName(), cause);
  exception* e = new exception(8);
  e->setText("%s `%s' cannot work with its parameters", type, c->getName());
  // Nothing is thrown: control returns to the caller, which carries on with its set-up.
  estack.push(e);
}

} // namespace device
} // namespace tevo
