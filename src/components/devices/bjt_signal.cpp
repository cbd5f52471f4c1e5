// The bipolar transistor's split-off base-collector capacitor, small-signal and noise matrices,
// S-parameter and AC stages, excess-phase filter, transient set-up and harmonic-balance stages
// (conventions in bjt.h; the transient stage is in bjt.cpp, with the DC stage it shares).
#include <cmath>

#include "components/devices/bjt.h"
#include "components/devices/transistor.h"
#include "math/real.h"

namespace tevo {

using namespace device;

// ---- the split-off capacitor ------------------------------------------------------------------

void bjt::processCbcx() {
  if (par->Rbm != 0 && par->Cjc != 0 && par->Xcjc != 1 && rb.get()) {
    if (!deviceEnabled(cbcx.get())) cbcx.capacitor(this, "Cbcx", rb.get()->getNode(0), getNode(1));
    if (circuit* c = cbcx.get()) c->setProperty("C", Cbcx);
  } else if (deviceEnabled(cbcx.get())) {
    cbcx.disableCapacitor(this);
  }
}

// ---- small signal and noise -------------------------------------------------------------------

void bjt::initSP() {
  allocMatrixS();
  processCbcx();
  if (circuit* c = cbcx.get(); c && c->isEnabled()) {
    c->initSP();
    c->initNoiseSP();
  }
}

void bjt::initAC() {
  allocMatrixMNA();
  processCbcx();
  if (circuit* c = cbcx.get(); c && c->isEnabled()) {
    c->initAC();
    c->initNoiseAC();
  }
}

// The excess phase turns the transconductance by -2 pi f td around gm + go.
matrix bjt::calcMatrixY(double f) const {
  double w = two_pi * f;
  complex Ybe(gbei + gben, w * Cbe), Ybc(gbci + gbcn, w * Cbci), Ycs(0, w * Ccs);
  complex Ybebc(0, w * dQbedUbc);
  complex gmf = std::polar(gm + go, -2 * par->td * pi * f) - go;
  matrix y(4);
  y.set(0, 0, Ybc + Ybe + Ybebc);
  y.set(0, 1, -Ybc - Ybebc);
  y.set(0, 2, -Ybe);
  y.set(1, 0, -Ybc + gmf);
  y.set(1, 1, Ybc + Ycs + go);
  y.set(1, 2, -gmf - go);
  y.set(1, 3, -Ycs);
  y.set(2, 0, -Ybe - gmf - Ybebc);
  y.set(2, 1, -go + Ybebc);
  y.set(2, 2, Ybe + gmf + go);
  y.set(3, 1, -Ycs);
  y.set(3, 3, Ycs);
  return y;
}

// Shot noise of the base-emitter and transfer currents, flicker and burst noise of the first.
matrix bjt::calcMatrixCy(double f) const {
  double ib = std::fabs(Ibe), ic = std::fabs(It);
  // The burst corner: a zero corner leaves no burst band above 0 Hz.
  double corner = f == 0 ? 0 : f / par->Fb;
  double burst = par->Kb == 0 ? 0 : par->Kb * std::pow(ib, par->Ab) / (1 + corner * corner);
  if (!usableExcessNoise(this, cirdef.type, "burst", "Kb", par->Kb, burst / kB / T0, f)) burst = 0;
  double flickerI = usableFlicker(this, cirdef.type, par->Kf, ib, par->Af, f, par->Ffe);
  double ibe = 2 * ib * QoverkB / T0 + (flickerI + burst) / kB / T0;
  double ice = 2 * ic * QoverkB / T0;
  matrix cy(4);
  cy.set(0, 0, ibe);
  cy.set(0, 2, -ibe);
  cy.set(2, 0, -ibe);
  cy.set(1, 1, ice);
  cy.set(1, 2, -ice);
  cy.set(2, 1, -ice);
  cy.set(2, 2, ibe + ice);
  return cy;
}

void bjt::calcSP(double f) { setMatrixS(ytos(calcMatrixY(f), complex(z0))); }

void bjt::calcNoiseSP(double f) { setMatrixN(cytocs(calcMatrixCy(f) * z0, getMatrixS())); }

void bjt::calcAC(double f) { setMatrixY(calcMatrixY(f)); }

// The series resistors' own noise must be a number too.
void bjt::initNoiseAC() {
  circuit::initNoiseAC();
  if (usableSeriesNoise(this, cirdef.type, "Re", re) &&
      usableSeriesNoise(this, cirdef.type, "Rc", rc))
    usableSeriesNoise(this, cirdef.type, "Rb", rb);
}

void bjt::calcNoiseAC(double f) { setMatrixN(calcMatrixCy(f)); }

// ---- transient ------------------------------------------------------------------------------

// A second-order filter of delay td over the present and the previous step.
void bjt::excessPhase(int state, double& current, double& conductance) {
  const double* d = getDelta();
  if (par->td == 0 || !d) return;
  if (getMode() & 1) fillState(state, current);
  double dt = d[0], dt1 = d[1];
  double a = dt / par->td, b = 3 * a, c = b * a;
  double n = 1 + c + b;
  double c1 = c / n, c2 = (1 + dt / dt1 + b) / n, c3 = (dt / dt1) / n;
  current = current * c1 + getState(state, 1) * c2 - getState(state, 2) * c3;
  setState(state, current, 0);
  conductance = conductance * c1;
}

void bjt::initTR() {
  setStates(7);
  initDC();
  doTR = true;
  processCbcx();
  if (circuit* c = cbcx.get(); c && c->isEnabled()) {
    c->initTR();
    c->setProperty("Controlled", getName());
  }
}

// ---- harmonic balance -------------------------------------------------------------------------

// The base resistor and the split-off capacitor are linear circuits of the balance: they keep
// the base resistance and the capacitance of the last operating point (Rb and the zero-bias
// value before any). The excess phase is a time-domain delay and takes no part.
void bjt::initHB(int n) {
  doTR = false;
  double rbb = Rbb;
  deviceStates(2, n);
  prepareDC();
  doHB = true;
  if (circuit* r = rb.get(); r && par->Rbm != 0 && rbb > 0) {
    Rbb = rbb;
    r->setScaledProperty("R", rbb);
  }
  double Q;
  depletion(Ubx, laws->outerBaseCollector, Cbcx, Q);
  processCbcx();
  allocMatrixHB();
}

// Currents and charges at the limited voltages of the sample: one linearisation.
void bjt::calcHB(int k) {
  deviceState(k);
  calcDC();
  Ucs = polarity * (getV(3) - getV(1)).real();
  calcCharges();
  chargeStamps<4> q;
  q.branch(0, 2, Qbe, Cbe);
  q.cross(0, 2, 0, 1, dQbedUbc);
  q.branch(0, 1, Qbci, Cbci);
  q.branch(3, 1, Qcs, Ccs);
  q.write(*this, polarity);
  const double u[4] = {Ube, Uce, 0, Ucs + Uce};
  harmonicOffsets(*this, u, polarity);
}

} // namespace tevo
