// The MOSFET's capacitances and charges, small-signal and noise matrices, S-parameter and AC
// stages, and the transient's two gate-charge averages (conventions in mosfet.h; the transient
// stage is in mosfet.cpp, with the DC stage it shares).
#include <cmath>

#include "components/devices/mosfet.h"
#include "components/devices/transistor.h"

namespace tevo {

using namespace device;

// ---- capacitances and charges -----------------------------------------------------------------

// Bulk junctions (depletion, bottom and sidewall, plus diffusion Tt g), Meyer's gate
// capacitances with drain and source in their present roles, and the overlap parts.
void mosfet::calcCapacitances() {
  double C1, Q1, C2, Q2;
  depletion(Ubd, bulkDrain, C1, Q1);
  depletion(Ubd, sidewallDrain, C2, Q2);
  CbdOp = gbd * Tt + C1 + C2;
  Qbd = Ibd * Tt + Q1 + Q2;
  depletion(Ubs, bulkSource, C1, Q1);
  depletion(Ubs, sidewallSource, C2, Q2);
  CbsOp = gbs * Tt + C1 + C2;
  Qbs = Ibs * Tt + Q1 + Q2;

  // The threshold and saturation voltages in the normalised frame of the voltages themselves.
  if (direction > 0)
    fetCapacitanceMeyer(Ugs, Ugd, UonN, UdsatN, Phi, Cox, Cgs, Cgd, Cgb);
  else
    fetCapacitanceMeyer(Ugd, Ugs, UonN, UdsatN, Phi, Cox, Cgd, Cgs, Cgb);

  switch (chargeMode) {
  case 0:
    Cgs += Cgso * W;
    Cgd += Cgdo * W;
    Cgb += Cgbo * Leff;
    break;
  case 1:
  case 2:
    Qgs = transientCharge(4, Cgs, Ugs, Cgso * W);
    Qgd = transientCharge(0, Cgd, Ugd, Cgdo * W);
    Qgb = transientCharge(12, Cgb, Ugb, Cgbo * Leff);
    break;
  default:
    break;
  }
}

void mosfet::calcOperatingPoints() {
  calcCapacitances();
  setOperatingPoint("Id", Ids);
  setOperatingPoint("gm", gm);
  setOperatingPoint("gmb", gmb);
  setOperatingPoint("gds", gds);
  setOperatingPoint("Vth", Vto);
  setOperatingPoint("Vdsat", Udsat);
  setOperatingPoint("gbs", gbs);
  setOperatingPoint("gbd", gbd);
  setOperatingPoint("Cbd", CbdOp);
  setOperatingPoint("Cbs", CbsOp);
  setOperatingPoint("Cgs", Cgs);
  setOperatingPoint("Cgd", Cgd);
  setOperatingPoint("Cgb", Cgb);
}

// On the first step (integrator mode bit 0) the history of voltage and capacitance is taken as
// the present one, as the integrator does with the charge. chargeMode is the "capModel" of the
// average: 1 the trapezoidal rule, 2 Simpson's.
double mosfet::transientCharge(int qstate, double& cap, double voltage, double overlapCap) {
  if (getMode() & 1) {
    fillState(qstate + 3, cap);
    fillState(qstate + 2, voltage);
  }
  // the positions read once (the states of one position lie together)
  double* now = positionValues(0);
  const double* before = positionValues(1);
  now[qstate + 3] = cap;
  if (chargeMode == 1)
    cap = (cap + before[qstate + 3]) / 2 + overlapCap;
  else
    cap = (cap + 4 * before[qstate + 3] + positionValues(2)[qstate + 3]) / 6 + overlapCap;
  now[qstate + 2] = voltage;
  return cap * (voltage - before[qstate + 2]) + before[qstate];
}

// ---- small signal and noise -------------------------------------------------------------------

// The DC conductances (transconductances with the direction's sign) plus the capacitances.
matrix mosfet::calcMatrixY(double f) const {
  double w = two_pi * f;
  complex Ygd(0, w * Cgd), Ygs(0, w * Cgs), Ygb(0, w * Cgb);
  complex Ybd(gbd, w * CbdOp), Ybs(gbs, w * CbsOp), Yds(gds);
  double gmd = direction * gm, gmbd = direction * gmb;
  matrix y(4);
  y.set(0, 0, Ygd + Ygs + Ygb);
  y.set(0, 1, -Ygd);
  y.set(0, 2, -Ygs);
  y.set(0, 3, -Ygb);
  y.set(1, 0, gmd - Ygd);
  y.set(1, 1, Ygd + Yds + Ybd + gmReverse);
  y.set(1, 2, -Yds - gmForward);
  y.set(1, 3, gmbd - Ybd);
  y.set(2, 0, -Ygs - gmd);
  y.set(2, 1, -Yds - gmReverse);
  y.set(2, 2, Ygs + Yds + Ybs + gmForward);
  y.set(2, 3, -Ybs - gmbd);
  y.set(3, 0, -Ygb);
  y.set(3, 1, -Ybd);
  y.set(3, 2, -Ybs);
  y.set(3, 3, Ybd + Ybs + Ygb);
  return y;
}

void mosfet::calcSP(double f) { setMatrixS(ytos(calcMatrixY(f), complex(z0))); }

void mosfet::calcAC(double f) { setMatrixY(calcMatrixY(f)); }

matrix mosfet::calcMatrixCy(double f) const {
  return channelNoise(4, T, gm, usableFlicker(this, cirdef.type, Kf, Ids, Af, f, Ffe));
}

// The series resistors' own noise must be a number too.
void mosfet::initNoiseAC() {
  circuit::initNoiseAC();
  if (usableSeriesNoise(this, cirdef.type, "Rs", sourceResistor) &&
      usableSeriesNoise(this, cirdef.type, "Rg", gateResistor))
    usableSeriesNoise(this, cirdef.type, "Rd", drainResistor);
}

void mosfet::calcNoiseAC(double f) { setMatrixN(calcMatrixCy(f)); }

void mosfet::calcNoiseSP(double f) { setMatrixN(cytocs(calcMatrixCy(f) * z0, getMatrixS())); }

// ---- transient ------------------------------------------------------------------------------

void mosfet::initTR() {
  setStates(16);
  initDC();
}

} // namespace tevo
