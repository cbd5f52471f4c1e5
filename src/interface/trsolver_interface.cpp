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

bool trsolver_interface::hasETR() const { return current() != nullptr; }

e_trsolver* trsolver_interface::getAnalysis() const { return current(); }

// A preparation of the simulation after the look-up freed the net and the analysis with it.
e_trsolver* trsolver_interface::current() const {
  return lookedUp == simulation.getPreparations() ? etr : nullptr;
}

int trsolver_interface::getN() {
  e_trsolver* a = current();
  return a ? a->getN() : -2;
}

int trsolver_interface::getM() {
  e_trsolver* a = current();
  return a ? a->getM() : -2;
}

int trsolver_interface::init(double start, double firstStep, int mode) {
  e_trsolver* a = current();
  return a ? a->init(start, firstStep, mode) : -2;
}

int trsolver_interface::stepsolve_sync(double t) {
  e_trsolver* a = current();
  return a ? a->stepsolve_sync(t) : -2;
}

void trsolver_interface::acceptstep_sync() {
  if (e_trsolver* a = current()) a->acceptstep_sync();
}

int trsolver_interface::stepsolve_async(double t) {
  e_trsolver* a = current();
  return a ? a->stepsolve_async(t) : -2;
}

void trsolver_interface::acceptstep_async() {
  if (e_trsolver* a = current()) a->acceptstep_async();
}

void trsolver_interface::rejectstep_async() {
  if (e_trsolver* a = current()) a->rejectstep_async();
}

int trsolver_interface::getsolution(double* out, int size) {
  e_trsolver* a = current();
  return a ? a->getsolution(out, size) : -2;
}

int trsolver_interface::setECVSVoltage(const char* name, double u) {
  e_trsolver* a = current();
  return a ? a->setECVSVoltage(name, u) : -2;
}

int trsolver_interface::getJacRows() {
  e_trsolver* a = current();
  return a ? a->getJacRows() : -2;
}

int trsolver_interface::getJacCols() {
  e_trsolver* a = current();
  return a ? a->getJacCols() : -2;
}

// The reading operations hand a local copy to the analysis, so that one that finds nothing
// leaves the caller's value as it was.
namespace {

template <class Get>
int readValue(const e_trsolver* a, double& v, Get get) {
  if (!a) return -2;
  double value = v;
  int result = get(value);
  v = value;
  return result;
}

} // namespace

int trsolver_interface::getJacData(int r, int c, double& v) {
  e_trsolver* a = current();
  return readValue(a, v, [&](double& x) { return a->getJacData(r, c, x); });
}

int trsolver_interface::getNodeV(const char* name, double& v) {
  e_trsolver* a = current();
  return readValue(a, v, [&](double& x) { return a->getNodeV(name, x); });
}

int trsolver_interface::getVProbeV(const char* name, double& v) {
  e_trsolver* a = current();
  return readValue(a, v, [&](double& x) { return a->getVProbeV(name, x); });
}

int trsolver_interface::getIProbeI(const char* name, double& v) {
  e_trsolver* a = current();
  return readValue(a, v, [&](double& x) { return a->getIProbeI(name, x); });
}

void trsolver_interface::printSolution() {
  if (e_trsolver* a = current()) a->printx();
}

void trsolver_interface::setMessageFcn(void (*f)(int, const char*, ...)) {
  if (e_trsolver* a = current()) a->setMessageFcn(f);
}

} // namespace tevo
