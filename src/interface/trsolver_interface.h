// The stepping interface: an outside simulator steps the netlist's externally stepped transient
// analysis ("ETR") in lockstep with its own time, for co-simulation. The netlist is prepared
// through an embedded simulation interface; every stepping, reading and setting operation is
// handed to the analysis. The net's other analyses are never run through it.
//
// Results: -2 when there is no external analysis (the netlist has none, its preparation failed,
// or the simulation was prepared again since getETR looked the analysis up) and for a mode that
// init refuses; the analysis's own codes otherwise (0 success, -1 failure). Operations without a
// result do nothing without an external analysis. Reading operations leave the caller's value as
// it was when they find nothing.
//
// Ownership: the embedded simulation interface owns the net, which owns the external analysis.
#ifndef TEVO_INTERFACE_TRSOLVER_INTERFACE_H
#define TEVO_INTERFACE_TRSOLVER_INTERFACE_H

#include "analyses/e_trsolver.h"
#include "interface/tevo_interface.h"

namespace tevo {

class trsolver_interface {
public:
  // Nothing prepared: every operation answers -2 or does nothing.
  trsolver_interface();
  // Prepares the netlist at path and looks up its external analysis.
  explicit trsolver_interface(const char* path);
  trsolver_interface(const trsolver_interface&) = delete;
  trsolver_interface& operator=(const trsolver_interface&) = delete;
  ~trsolver_interface() = default;

  // Looks the net's first external transient analysis up again: after a new preparation of the
  // simulation, the one of the new net.
  void getETR();
  bool hasETR() const;
  // The analysis looked up, while it is the one of the simulation's present net; null otherwise.
  e_trsolver* getAnalysis() const;
  tevoint& getSimulation() { return simulation; }

  // Nodes without ground and voltage sources of the solved system (N + M solution entries).
  int getN();
  int getM();
  // Start time, first step, mode (0 step limits from the netlist, 1 the first step with fixed
  // limits): 0 ready, -1 the initial DC failed, -2 the mode is refused ("Unknown ETR mode.").
  int init(double start, double firstStep, int mode);
  int stepsolve_sync(double t);
  void acceptstep_sync();
  int stepsolve_async(double t);
  void acceptstep_async();
  void rejectstep_async();
  // Fills out[0 .. getN() + getM() - 1]; -1 when size is smaller or nothing is solved yet.
  int getsolution(double* out, int size);
  int setECVSVoltage(const char* name, double u);
  int getJacRows();
  int getJacCols();
  // -1 for a row or column outside the matrix.
  int getJacData(int r, int c, double& v);
  int getNodeV(const char* name, double& v);
  int getVProbeV(const char* name, double& v);
  int getIProbeI(const char* name, double& v);
  void printSolution();
  // The hook has the form of logprint; it receives the step warnings and errors.
  void setMessageFcn(void (*f)(int level, const char* format, ...));

private:
  tevoint simulation;
  e_trsolver* etr = nullptr;  // owned by the net
  int lookedUp = 0;           // the simulation's preparations at the look-up
};

} // namespace tevo

#endif
