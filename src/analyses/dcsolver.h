// The DC operating-point analysis, netlist type "DC": every circuit's DC stages, one linear solve
// for a net of linear circuits, otherwise the Newton iteration with the chosen convergence aid and,
// when it fails, the remaining aids one after another. Saves node voltages ("<node>.V"), source
// currents ("<source>.I") and, on request, the operating points of the nonlinear circuits.
//
// Units: volts and amperes; the record's "Temp" is in degrees Celsius.
#ifndef TEVO_DCSOLVER_H
#define TEVO_DCSOLVER_H

#include <string>

#include "circuit/module.h"
#include "solvers/nasolver.h"

namespace tevo {

class dcsolver : public nasolver<double> {
public:
  dcsolver();
  explicit dcsolver(const std::string& name);
  dcsolver(const dcsolver& o);
  dcsolver& operator=(const dcsolver&) = delete;
  ~dcsolver() override = default;

  // 0 after a solved operating point; -1 when the system stayed singular, no aid converged or
  // the solution holds an entry that is not a finite number (the last iterate is saved all the
  // same).
  int solve() override;

  void init();
  static void calc(dcsolver* self);
  void restart();
  void saveOperatingPoints();

  static define_t* definition() { return &anadef; }
  static analysis* create() { return new dcsolver(); }

  int getSaveFlags() const { return saveFlags; }

  static define_t anadef;

private:
  int solveNonlinearWithFallbacks();
  int resumeLastSolution(int chosen);
  int reportAttempt(int result);
  // The line of a failed run, after the one naming the last iterate's entry without a finite
  // value where there is one and iterate is set.
  void reportFailure(bool iterate = false);

  int saveFlags = 0;  // 1 operating points, 2 names inside subcircuits; only ever added
  // The last run of a sweep converged and stored its solution (storeSolution).
  bool resumable = false;
  // The last attempt from zero failed.
  bool zeroStartFails = false;
};

} // namespace tevo

#endif
