// The stepping interface: preparation of the netlist and the forwarding of every operation to
// its external transient analysis (conventions in trsolver_interface.h).
#include "interface/trsolver_interface.h"

#include <string>

#include "circuit/net.h"

namespace tevo {

trsolver_interface::trsolver_interface() = default;

trsolver_interface::trsolver_interface(const char* path) {
  if (!path) return;
  std::string copy(path);  // the preparation takes a modifiable path and only reads it
  if (simulation.prepare_netlist(&copy[0]) == 0) getETR();
}

void trsolver_interface::getETR() {
  net* n = simulation.getNet();
  etr = n ? dynamic_cast<e_trsolver*>(n->findAnalysis(ANALYSIS_E_TRANSIENT)) : nullptr;
  lookedUp = simulation.getPreparations();
}

bool trsolver_interface::hasETR() const { return getAnalysis() != nullptr; }

// A preparation of the simulation after the look-up freed the net and the analysis with it.
e_trsolver* trsolver_interface::getAnalysis() const {
  return lookedUp == simulation.getPreparations() ? etr : nullptr;
}

namespace {

// call(analysis) where there is one, else -2.
template <class Call>
int handOn(e_trsolver* a, Call call) {
  return a ? call(*a) : -2;
}

// The reading operations hand a local copy to the analysis, so that one that finds nothing
// leaves the caller's value as it was.
template <class Get>
int readValue(e_trsolver* a, double& v, Get get) {
  return handOn(a, [&](e_trsolver& etr) {
    double value = v;
    int result = get(etr, value);
    v = value;
    return result;
  });
}

} // namespace

int trsolver_interface::getN() {
  return handOn(getAnalysis(), [](e_trsolver& a) { return a.getN(); });
}

int trsolver_interface::getM() {
  return handOn(getAnalysis(), [](e_trsolver& a) { return a.getM(); });
}

int trsolver_interface::init(double start, double firstStep, int mode) {
  return handOn(getAnalysis(), [&](e_trsolver& a) { return a.init(start, firstStep, mode); });
}

int trsolver_interface::stepsolve_sync(double t) {
  return handOn(getAnalysis(), [t](e_trsolver& a) { return a.stepsolve_sync(t); });
}

void trsolver_interface::acceptstep_sync() {
  if (e_trsolver* a = getAnalysis()) a->acceptstep_sync();
}

int trsolver_interface::stepsolve_async(double t) {
  return handOn(getAnalysis(), [t](e_trsolver& a) { return a.stepsolve_async(t); });
}

void trsolver_interface::acceptstep_async() {
  if (e_trsolver* a = getAnalysis()) a->acceptstep_async();
}

void trsolver_interface::rejectstep_async() {
  if (e_trsolver* a = getAnalysis()) a->rejectstep_async();
}

int trsolver_interface::getsolution(double* out, int size) {
  return handOn(getAnalysis(), [&](e_trsolver& a) { return a.getsolution(out, size); });
}

int trsolver_interface::setECVSVoltage(const char* name, double u) {
  return handOn(getAnalysis(), [&](e_trsolver& a) { return a.setECVSVoltage(name, u); });
}

int trsolver_interface::getJacRows() {
  return handOn(getAnalysis(), [](e_trsolver& a) { return a.getJacRows(); });
}

int trsolver_interface::getJacCols() {
  return handOn(getAnalysis(), [](e_trsolver& a) { return a.getJacCols(); });
}

int trsolver_interface::getJacData(int r, int c, double& v) {
  return readValue(getAnalysis(), v,
                   [&](e_trsolver& a, double& x) { return a.getJacData(r, c, x); });
}

int trsolver_interface::getNodeV(const char* name, double& v) {
  return readValue(getAnalysis(), v, [&](e_trsolver& a, double& x) { return a.getNodeV(name, x); });
}

int trsolver_interface::getVProbeV(const char* name, double& v) {
  return readValue(getAnalysis(), v,
                   [&](e_trsolver& a, double& x) { return a.getVProbeV(name, x); });
}

int trsolver_interface::getIProbeI(const char* name, double& v) {
  return readValue(getAnalysis(), v,
                   [&](e_trsolver& a, double& x) { return a.getIProbeI(name, x); });
}

void trsolver_interface::printSolution() {
  if (e_trsolver* a = getAnalysis()) a->printx();
}

void trsolver_interface::setMessageFcn(void (*f)(int, const char*, ...)) {
  if (e_trsolver* a = getAnalysis()) a->setMessageFcn(f);
}

} // namespace tevo
