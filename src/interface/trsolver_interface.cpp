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
  hasExternal = etr != nullptr;
}

int trsolver_interface::getN() { return etr ? etr->getN() : -2; }

int trsolver_interface::getM() { return etr ? etr->getM() : -2; }

int trsolver_interface::init(double start, double firstStep, int mode) {
  return etr ? etr->init(start, firstStep, mode) : -2;
}

int trsolver_interface::stepsolve_sync(double t) { return etr ? etr->stepsolve_sync(t) : -2; }

void trsolver_interface::acceptstep_sync() {
  if (etr) etr->acceptstep_sync();
}

int trsolver_interface::stepsolve_async(double t) { return etr ? etr->stepsolve_async(t) : -2; }

void trsolver_interface::acceptstep_async() {
  if (etr) etr->acceptstep_async();
}

void trsolver_interface::rejectstep_async() {
  if (etr) etr->rejectstep_async();
}

int trsolver_interface::getsolution(double* out, int size) {
  return etr ? etr->getsolution(out, size) : -2;
}

int trsolver_interface::setECVSVoltage(const char* name, double u) {
  return etr ? etr->setECVSVoltage(name, u) : -2;
}

int trsolver_interface::getJacRows() { return etr ? etr->getJacRows() : -2; }

int trsolver_interface::getJacCols() { return etr ? etr->getJacCols() : -2; }

// The reading operations hand a local copy to the analysis, so that one that finds nothing
// leaves the caller's value as it was.
namespace {

template <class Get>
int readValue(const e_trsolver* etr, double& v, Get get) {
  if (!etr) return -2;
  double value = v;
  int result = get(value);
  v = value;
  return result;
}

} // namespace

int trsolver_interface::getJacData(int r, int c, double& v) {
  return readValue(etr, v, [&](double& x) { return etr->getJacData(r, c, x); });
}

int trsolver_interface::getNodeV(const char* name, double& v) {
  return readValue(etr, v, [&](double& x) { return etr->getNodeV(name, x); });
}

int trsolver_interface::getVProbeV(const char* name, double& v) {
  return readValue(etr, v, [&](double& x) { return etr->getVProbeV(name, x); });
}

int trsolver_interface::getIProbeI(const char* name, double& v) {
  return readValue(etr, v, [&](double& x) { return etr->getIProbeI(name, x); });
}

void trsolver_interface::printSolution() {
  if (etr) etr->printx();
}

void trsolver_interface::setMessageFcn(void (*f)(int, const char*, ...)) {
  if (etr) etr->setMessageFcn(f);
}

} // namespace tevo
