// The bias tee's definition record and stage operations (conventions in biastee.h).
#include "components/lumped/biastee.h"

#include "components/lumped/twoterminal.h"

namespace tevo {

namespace {

// Places one voltage source according to the analysis: DC and transient put it on the branch from
// terminal 1 to 2, AC on the one from 1 to 0. calcTR then gives that branch its inductor terms and
// stamps the capacitor beside it, using the values and four states that initTR prepared.
property_t required[] = {PROP_NO_PROP};
property_t optional[] = {
    {"C", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"L", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t biastee::cirdef = {"BiasT", 3, 0, 0, 0, required, optional};

biastee::biastee() : circuit(3) { type = kind::biastee; }

void biastee::initSP() {
  allocMatrixS();
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) setS(r, c, 0.0);
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
  setS(2, 2, 1.0);
}

void biastee::initDC() {
  setISource(false);
  setVoltageSources(1);
  allocMatrixMNA();
  clearB();
  clearC();
  voltageSource(0, 1, 2);
}

void biastee::initAC() {
  setISource(false);
  setVoltageSources(1);
  allocMatrixMNA();
  // Source 0 joins other terminals here than in DC, so its old incidence entries must not remain.
  clearB();
  clearC();
  voltageSource(0, 1, 0);
}

void biastee::initTR() {
  L = getPropertyDouble("L");
  C = getPropertyDouble("C");
  initDC();
  setStates(4);
  // Comes after initDC, which clears this flag.
  setISource(true);
}

void biastee::calcTR(double) {
  double i = getJ(0).real();
  setState(0, L * i);
  double req, veq;
  integrate(0, L, req, veq);
  // With D = -req the branch row reads V1 - V2 = req J + veq.
  setD(0, 0, -req);
  setE(0, veq);

  double v = (getV(0) - getV(1)).real();
  setState(2, C * v);
  double geq, ieq;
  integrate(2, C, geq, ieq);
  twoTerminal([this](int r, int c, double g) { setY(r, c, g); }, geq);
  setI(0, -ieq);
  setI(1, +ieq);
}

} // namespace tevo
