// The externally stepped transient analysis, netlist type "ETR": an outside simulator advances
// the transient analysis of the net step by step in lockstep with its own time. It sets the
// voltages of the externally controlled sources ("ECVS"), asks for a step to a time it chooses,
// reads node voltages, probe values, the solution vector and the matrix, and accepts the step;
// in the asynchronous mode it may reject it instead. The net never runs it (isExternal); only the
// stepping interface drives it.
//
// init solves the start point itself, consistent with the initial DC solution: the histories hold
// that solution at the start time and every integration state is seeded with it, so that the
// first step of the outside program integrates from a settled start.
//
// Synchronous steps solve the whole interval from the last accepted time to the target in one
// step, with the circuits evaluated at the target. Asynchronous steps run the transient's own step
// control up to the target; each acceptance keeps a checkpoint of the complete stepping state
// (times, rings, solutions, integration states, orders), a synchronous one when the next
// asynchronous step starts, and a rejection returns to it exactly. A rejection with no
// asynchronous step since the last acceptance is refused (a message names it).
//
// Results: 0 success, -1 failure (a message names it), -2 a refused mode.
// Units: times and steps in seconds; solution entries in volts (nodes) and amperes (branches).
#ifndef TEVO_E_TRSOLVER_H
#define TEVO_E_TRSOLVER_H

#include <string>
#include <utility>
#include <vector>

#include "circuit/integrator.h"
#include "circuit/module.h"
#include "circuit/states.h"
#include "analyses/trsolver.h"
#include "math/tvector.h"

namespace tevo {

class circuit;

class e_trsolver : public trsolver {
public:
  e_trsolver();
  explicit e_trsolver(const std::string& name);
  // The same settings and hook; nothing of a run (no checkpoint, not ready).
  e_trsolver(const e_trsolver& o);
  e_trsolver& operator=(const e_trsolver&) = delete;
  ~e_trsolver() override;

  bool isExternal() override { return true; }

  // 0 ready, -1 the initial DC or a circuit's set-up failed, -2 the mode is neither 0 (step
  // limits from InitialStep, MinStep, MaxStep) nor 1 (the first step with fixed limits).
  int init(double start, double firstStep, int mode);
  void initETR(double start, double firstStep, int mode);

  // 0, or -1 when the step could not be solved (nothing is then accepted).
  int stepsolve_sync(double t);
  void acceptstep_sync();
  void adjustDelta_sync(double t);
  int stepsolve_async(double t);
  void acceptstep_async();
  void rejectstep_async();

  // Reading and setting: 0, or -1 when there is no such name, no solution yet, or the buffer
  // or index does not fit; a value is written only on success.
  int getsolution(double* out, int size) const;
  int getNodeV(const char* name, double& v) const;
  int getVProbeV(const char* name, double& v) const;
  int getIProbeI(const char* name, double& v) const;
  int setECVSVoltage(const char* name, double u);
  // Rows and columns of the matrix; 0 before init.
  int getJacRows() const;
  int getJacCols() const;
  // The matrix entry as the last linear solve left it: the LU methods keep the assembled matrix,
  // the other methods leave what they made of it.
  int getJacData(int r, int c, double& v) const;

  // Debugging output through the hook.
  void printx();
  void debug();

  void setMessageFcn(message_fn f) { messageFcn = f ? f : defaultMessage(); }
  message_fn getMessageFcn() const { return messageFcn; }
  bool isReady() const { return ready; }
  double getTargetTime() const { return tTarget; }
  double getAcceptedTime() const { return run.saveCurrent; }
  double getSyncTime() const { return tSync; }
  int getOwnRejected() const { return etrRejected; }

  void fillLastSolution(tvector<double>* v);
  static void copySolution(tvector<double>** src, tvector<double>** dest);
  void storeHistoryAges();
  void updateHistoryAges(double d);
  void truncateHistory(double t);
  void updateExternalInterpTime(double t);

  static define_t* definition() { return &anadef; }
  static analysis* create() { return new e_trsolver(); }

  static define_t anadef;

protected:
  message_fn messageHook() const override { return messageFcn; }
  bool leftStart(const run_counters& r) const override { return r.accepted > 0; }
  // Updates the history and moves the start of a following synchronous step here.
  void keepAccepted(double t, const run_counters& r) override;

private:
  // What rejectstep_async returns to beyond the last-step fields below.
  struct checkpoint {
    states<double> rings;  // step ring and solution-index ring
    double current = 0, sync = 0;
    double delta = 0, deltaOld = 0, stepDelta = -1;
    double corrCoeff[8] = {}, predCoeff[8] = {};
    int corrOrder = 0, predOrder = 0, corrType = 0, predType = 0;
    int rejected = 0, converged = 0, etrRejected = 0, convHelper = 0;
    run_counters run;
    tvector<double> x;
    std::vector<std::pair<circuit*, integrator>> integrators;
  };

  static message_fn defaultMessage();
  void saveCheckpoint();
  // The last-step fields and the checkpoint, for an acceptance at t.
  void keepCheckpoint(double t);
  void restoreCheckpoint();
  void freeLastSolutions();
  int solveStart(double start);
  // Logs that a step was asked for before a successful init, or to a time that is no finite
  // number (one of infinity would never end); true then.
  bool refusesStep(const char* operation, double t);
  // The circuit of the given kind whose name, with its subcircuit's prefix, is name.
  circuit* findCircuit(int kind, const char* name) const;

  message_fn messageFcn;
  double tTarget = 0;         // the time the current step is to reach
  double tSync = 0;           // where a synchronous step starts
  int etrRejected = 0;        // nonzero after a non-converging step
  // Since init: accepted steps, the time of the last accepted internal solution and the accepted
  // steps left before the convergence helper returns to none. The failures count per step call.
  run_counters run;
  std::vector<double> initialHistoryAges;  // per circuit with a history, chain order
  tvector<double>* lastSolution[8] = {};   // the solution ring at the last acceptance, owned
  double lastTime = 0;        // target time of the last asynchronous acceptance
  double lastDeltas[8] = {};  // the step ring at that acceptance
  double lastDelta = 0;       // the step at that acceptance
  checkpoint saved;
  bool ready = false;         // init succeeded
  bool solved = false;        // the last stepsolve succeeded and awaits its accept
  bool syncAccepted = false;  // a synchronous acceptance came after the checkpoint
};

} // namespace tevo

#endif
