// Stage operations shared by the current sources driven by a time function (see wavesource.h).
#include "components/sources/wavesource.h"

#include "circuit/net.h"

namespace tevo {

namespace {
void readWave(const circuit& c, const char* const* names, double* wave) {
  for (int i = 0; i < 6; i++) wave[i] = c.getPropertyDouble(names[i]);
}
} // namespace

wavesource::wavesource() : circuit(2) { setISource(true); }

void wavesource::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
}

void wavesource::initDC() {
  allocMatrixMNA();
  double i = dcValue();
  setI(0, +i);
  setI(1, -i);
}

void wavesource::initAC() {
  allocMatrixMNA();
  clearI();
}

void wavesource::initTR() {
  readWave(*this, waveNames(), wave);
  initDC();
}

// A circuit outside a net (no source stepping) sees the factor 1.
void wavesource::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  double w = value(t);
  setI(0, w * sf);
  setI(1, -w * sf);
}

vwavesource::vwavesource() : circuit(2) {
  setVSource(true);
  setVoltageSources(1);
}

void vwavesource::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void vwavesource::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
  setE(0, dcValue());
}

void vwavesource::initAC() {
  initDC();
  setE(0, 0.0);
}

void vwavesource::initTR() {
  readWave(*this, waveNames(), wave);
  initDC();
}

// A circuit outside a net (no source stepping) sees the factor 1.
void vwavesource::calcTR(double t) {
  double sf = getNet() ? getNet()->getSrcFactor() : 1.0;
  setE(0, value(t) * sf);
}

} // namespace tevo
