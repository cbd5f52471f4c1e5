// The transient analysis, netlist type "TR": an optional initial DC operating point, then a loop
// of predictor, Newton corrector, local truncation-error check and step adjustment with a variable
// order, saving node voltages ("<node>.Vt") and source currents ("<source>.It") at every requested
// output time against the dependency "time". The externally stepped transient derives from it and
// reuses its set-up, step passes, per-step operations and histories.
//
// Rings: the own state store has two states of 8 slots. State 0 holds the step sizes (slot 0 the
// step being taken, slot j the step j accepted steps back); state 1 the indices of the solution
// vectors (slot 0 receives the prediction and, on acceptance, the solution; slot 1 names the last
// accepted solution). Both rotate by index; nothing is copied per step except x into X0.
//
// Sharing: every circuit's integrator points at the corrector coefficients and every circuit at
// the step history array of this analysis; they stay valid as long as the analysis lives.
//
// Units: times and steps in seconds; solution entries in volts (nodes) and amperes (branches).
#ifndef TEVO_TRSOLVER_H
#define TEVO_TRSOLVER_H

#include <cmath>
#include <string>
#include <vector>

#include "circuit/module.h"
#include "solvers/nasolver.h"
#include "circuit/states.h"
#include "math/tvector.h"

namespace tevo {

class circuit;
class history;
class sweep;

class trsolver : public nasolver<double>, public states<double> {
public:
  // The form of logprint: a level (1 status, anything else error), a format and its arguments.
  using message_fn = void (*)(int level, const char* format, ...);

  trsolver();
  explicit trsolver(const std::string& name);
  // Copies the solver base, the state store, the flags and (as private copies) the time sweep
  // and the time history; the solution ring starts empty.
  trsolver(const trsolver& o);
  trsolver& operator=(const trsolver&) = delete;
  ~trsolver() override;

  // The whole analysis: 0 on success, -1 on failure (a message names the reason).
  int solve() override;

  // Driver parts.
  int dcAnalysis();
  void initDC();
  static void calcDC(trsolver* self);
  void initTR();
  static void calcTR(trsolver* self);
  void deinitTR();
  void restart();
  // restart for a step solved again: only the nonlinear circuits, and nothing (no pass over the
  // circuits) in a net without any.
  void restartSteps();
  void initSteps();
  void setMode(int mode);
  void fillSolution(tvector<double>* s);
  void saveAllResults(double t);

  // Per-step operations, histories.
  void updateCoefficients(double delta);
  int predictor();
  void predictGear();
  void predictBashford();
  void predictEuler();
  int corrector();
  void evaluateAtSolution() override;
  void handedOut(circuit* c) override;
  void useCalculation(bool steps);
  void adjustOrder(int reduce = 0);
  // The largest next step whose estimated truncation error stays within the tolerance (the
  // largest double when nothing limits it).
  double errorLimit();
  double errorRatio(const double* floor, double share) const;
  double predictorGain() const;
  double checkDelta();
  void fillStates();
  void nextStates();
  void setDelta();
  void initCircuitTR(circuit* c);
  void initHistory(double t);
  void updateHistory(double t);
  void saveHistory(circuit* c);

  // Set-up parts shared with the externally stepped analysis.
  // Solver, relaxTSR and initialDC: the two flags and the equation algorithm.
  void readSettings();
  // IntegrationMethod and Order: methods and maximum orders; the current orders at the maximum.
  void initMethods();
  // The own state store with every slot of the step ring at the present step, the step history
  // array, every circuit's pointer to it and both coefficient sets.
  void initStepRing();
  // Eight empty solution vectors, the index ring at 0..7.
  void initSolutions();
  // initCircuitTR along the chain, then backwards from the formerly first circuit, which reaches
  // the circuits the first pass inserted at the front.
  void initCircuits();

  // Read access for the derived analysis and tests.
  double getStep() const { return delta; }
  double getMinStep() const { return deltaMin; }
  double getMaxStep() const { return deltaMax; }
  double getCurrentTime() const { return current; }
  int getCorrectorOrder() const { return corrOrder; }
  int getCurrentCorrector() const { return corrType; }
  int getCurrentPredictor() const { return predType; }
  int getAcceptedSteps() const { return statSteps; }
  int getRejections() const { return statRejected; }
  int getNonConvergences() const { return statConvergence; }
  history* getTimeHistory() const { return tHistory; }
  tvector<double>* getSolution(int age) const { return solution[(int)getState(1, age)]; }
  const double* getDeltas() const { return deltas; }
  const double* getCorrectorCoefficients() const { return corrCoeff; }
  const double* getPredictorCoefficients() const { return predCoeff; }

  static define_t* definition() { return &anadef; }
  static analysis* create() { return new trsolver(); }

  static define_t anadef;
  // The optional properties, also those of the externally stepped analysis.
  static property_t optionalProperties[];

protected:
  // The driver's counters of one run of solve().
  struct run_counters {
    int error = 0;              // failures reported by the predictor and corrector
    int helperCountdown = 0;    // accepted steps left with the convergence aid of a retry
    int accepted = 0;           // accepted steps of this run
    int failuresAtMinimum = 0;  // non-convergences in a row at the minimum step
    int acceptedAtMinimum = 0;  // accepted steps in a row at the minimum step
    int acceptedSmall = 0;      // accepted steps in a row near the minimum step
    double smallSpan = 0;       // the time they covered
    double saveCurrent = 0;     // time of the last accepted solution
    int attempts = 0;           // steps tried (accepted, rejected, not converged) in the window
    double windowStart = 0;     // the last accepted time where the window began
    int slowWindows = 0;        // slow windows in a row, up to this one
    double slowStart = 0;       // where the first of them began
    int corners = 0;            // corners landed on in the window
    double corner = -INFINITY;  // the first corner after the last accepted time, once known
    bool toCorner = false;      // the step being solved ends on it
    int afterCorner = 0;        // steps after a corner left to accept without the error check
  };
  // One pass of the step control towards t. retried is the flag that a non-convergence sets and
  // the next pass clears after restarting the nonlinear circuits (here rejected, which the error
  // check sets too).
  int step(double t, run_counters& r, int& retried);
  // account: the report of a device without a value that failed the step, logged if the run
  // ends here
  bool retryStep(run_counters& r, int& retried, const std::string& account);
  int acceptStep(double t, run_counters& r);
  // Counts one step tried and, at the end of each window of them, whether the run advances.
  bool stalls(run_counters& r);

  // Where the externally stepped analysis differs in these passes. The messages of the passes
  // go through messageHook, logprint here.
  virtual message_fn messageHook() const;
  // Whether a retry moves the solve time back by the abandoned step: here once it left 0.
  virtual bool leftStart(const run_counters& r) const;
  // Records the solution accepted at t; here the first one starts the time history.
  virtual void keepAccepted(double t, const run_counters& r);

  // Accepts or rejects the step just solved by its truncation error and chooses the next step
  // (planSteps).
  void adjustDelta(double t, run_counters& r);
  // Shortens the next step from the current time to end on the next corner of a circuit's
  // waveform, or on the output time t unless the relax flag is set or the run did not converge
  // in the last 64 steps.
  void planStep(double t, run_counters& r);
  // The first corner of the circuits' waveforms after time from (corners a rounding after it
  // reached).
  double cornerAfter(double from, run_counters& r) const;
  double limitGrowth(double n) const;
  double clipStep(double h) const;
  void landOn(double t);
  // The solution at output time t: the last accepted one when it was solved there, otherwise
  // the polynomial of the integration order through the last accepted solutions.
  void saveOutput(double t, const run_counters& r);
  void interpolate(double t, const run_counters& r, tvector<double>& out) const;

  // The ring entry j steps back: the solution vector of slot j of state 1.
  tvector<double>& X(int j) const { return *solution[(int)getState(1, j)]; }

  sweep* tswp = nullptr;         // requested output times, owned
  double predCoeff[8] = {};      // p0 .. p7
  double corrCoeff[8] = {};      // c0 .. c7, shared with every integrator
  double deltas[8] = {};         // copy of state 0: h0 the current step, h1 the previous, ...
  double delta = 0;              // the step being taken
  double deltaMax = 0;           // upper limit of the step
  double deltaMin = 0;           // lower limit of the step
  double lteReltol = 0, lteAbstol = 0, lteFactor = 0;  // read with the methods, for every step
  double deltaOld = 0;           // the step before the last adjustment
  double resolvedStep = 0;       // the step of the solution the last resolution was of, or 0
  double stepDelta = -1;         // step to resume after landing on an output time; -1 none
  double landing = -1;           // the output time the next step ends on exactly; -1 none
  int CMethod = 0;               // corrector method of IntegrationMethod
  int PMethod = 0;               // its predictor
  int CMethodOrderMax = 0;       // corrector maximum order, adjusted by the method
  int PMethodOrderMax = 0;       // predictor maximum order
  int corrType = 0;              // corrector method at the current order
  int predType = 0;              // predictor method at the current order
  int corrOrder = 0;             // current order, 1 up to the maximum
  int predOrder = 0;             // equal to the corrector order
  int rejected = 0;              // nonzero after a rejected step until the next pass clears it
  // The step after a rejected trapezoidal step that the rejection cut to less than 0.7 of it is
  // solved by the second-order backward-difference formula (adjustOrder); set by adjustDelta,
  // which the externally stepped analysis, whose steps the outside program sets, does not call.
  bool dampNext = false;
  int modeSet = -1;              // the mode every circuit is in; -1 not known
  bool probes = false;           // the net has probes, which read the solution while saving
  // The evaluation at the solution of a step, deferred to the next pass over the circuits (the
  // next step's calculation): the time, corrector coefficients and step history of that step,
  // and the accepted steps since, whose rotations of the states follow it.
  bool deferEvaluation = false;  // set by solve() for its steps
  double evaluationTime = 0;
  double evaluationCoeff[8] = {};
  double evaluationDeltas[8] = {};
  int evaluationOrder = 0, evaluationType = 0;  // the order and corrector it was solved with
  int rotationsDeferred = 0;
  std::vector<circuit*> stateful;   // the circuits with integration states
  std::vector<circuit*> cornered;   // the circuits with corners after the start
  std::vector<circuit*> nonlinear;  // the nonlinear circuits
  std::vector<circuit*> historied;  // the circuits with histories
  tvector<double> solved;        // the solution while an interpolated one is saved
  int converged = 0;             // accepted steps since the last non-convergence
  tvector<double>* solution[8] = {};  // the solution ring, owned, reached through state 1
  double current = 0;            // time at which the next corrector solves
  int statSteps = 0;             // accepted steps
  int statRejected = 0;          // rejected steps
  int statIterations = 0;        // Newton iterations of accepted steps
  int statConvergence = 0;       // steps whose Newton iteration failed
  history* tHistory = nullptr;   // shared time axis of every circuit history, owned
  bool relaxTSR = false;         // relaxTSR "yes": output times are not landed on
  bool initialDC = true;         // initialDC "yes"
};

} // namespace tevo

#endif
