// The base of every analysis: its type code, the analyses it runs (children), the net it works
// on, its output dataset and environment, the sweep described by its own properties ("Type",
// "Start", "Stop", "Points", "Values"), the storing of one value of a named result vector, and
// the checks that a run works with numbers: of the values that netlist variables give the
// properties of the analysis and of its net's circuits, and of the equations of those circuits.
//
// The net owns every analysis; an analysis owns its list of children but never the children.
#ifndef TEVO_ANALYSIS_H
#define TEVO_ANALYSIS_H

#include <complex>
#include <list>
#include <string>
#include <unordered_map>

#include "data/object.h"

struct define_t;

namespace tevo {

class circuit;
class net;
class dataset;
class environment;
class sweep;
class vector;
class analysis;

using analysis_list = std::list<analysis*>;

// Analysis type codes, as getType() reports them.
enum analysis_type : int {
  ANALYSIS_UNKNOWN = -1,
  ANALYSIS_SWEEP = 0,
  ANALYSIS_DC = 1,
  ANALYSIS_AC = 2,
  ANALYSIS_HBALANCE = 3,
  ANALYSIS_TRANSIENT = 4,
  ANALYSIS_SPARAMETER = 5,
  ANALYSIS_E_TRANSIENT = 6
};

class analysis : public object {
public:
  analysis() = default;
  explicit analysis(const std::string& name) : object(name) {}
  // The copy runs the same children, from a list of its own.
  analysis(const analysis& a);
  analysis& operator=(const analysis&) = delete;
  virtual ~analysis();

  virtual int solve() { return 0; }
  virtual int initialize() { return 0; }
  virtual int cleanup() { return 0; }
  // True only for an analysis that a host program steps; the net leaves it alone.
  virtual bool isExternal() { return false; }

  int getType() const { return type; }
  void setNet(net* n) { subnet = n; }
  net* getNet() const { return subnet; }
  void setData(dataset* d) {
    data = d;
    results.clear();
    indexed = false;
    datasets++;
  }
  dataset* getData() const { return data; }
  void setEnv(environment* e) { env = e; }
  environment* getEnv() const { return env; }
  void setProgress(bool p) { progress = p; }
  // A new dataset holds no axes yet: its runs count from the first again.
  void resetRuns() { runs = 0; }
  bool getProgress() const { return progress; }
  // Run once for each point of a sweep: a run may start from what the run before found.
  void setSwept(bool s) { swept = s; }
  bool isSwept() const { return swept; }

  // The child list, or none before the first addAnalysis().
  analysis_list* getAnalysis() const { return actions; }
  // Takes the given list as its own; the previous one is not freed: it is the caller's again.
  void setAnalysis(analysis_list* l) { actions = l; }
  // The definition record of its netlist line; none for an analysis made otherwise.
  const define_t* getDefinition() const { return definition; }
  void setDefinition(const define_t* d) { definition = d; }

  // Whether the values that netlist variables give the properties of this analysis and of the
  // circuits of its net are finite numbers within their ranges, as the netlist check requires
  // of values written as numbers; otherwise false after an error line for each one that is not.
  // The values are those of the variables as they stand: a run checks them before it solves.
  // A sweep checks only its own: the analyses it runs check the circuits at each point.
  bool checkBoundValues() const;
  // The first circuit of the net whose nodal equations hold a value that is not a number; none
  // where all are numbers.
  circuit* nonFiniteCircuit() const;
  // The error line for an entry of a solution without a finite value (what names it, as "the
  // voltage at `out'"; at tells where, as " at 1000 Hz", or is empty). With blame it names the
  // circuit whose nodal equations hold a value that is not finite instead, where there is one,
  // as the cause: for a solution of equations that no earlier solution gave their values.
  void reportNonFinite(const std::string& what, const std::string& at, bool blame) const;

  // The progress bar of a sweep, where this analysis shows one: drawn before point i of n, and
  // at its end full where every point was done (complete), then cleared.
  void showProgress(int i, int n) const;
  void endProgress(bool complete) const;

  // Puts a at the front of the children.
  void addAnalysis(analysis* a);
  // Removes every occurrence of a from the children.
  void delAnalysis(analysis* a);

  // A new sweep (the caller's) of the points this analysis's properties describe, with this
  // analysis as its parent; none when "Type" is none of "lin", "log", "list", "const". None
  // either, after an error line, for a logarithmic sweep through 0, or when the points with the
  // results bytes the caller saves per point would not fit in memory: refused before either is
  // allocated; and none, after an error line naming it, where a point is not a finite number.
  sweep* createSweep(const std::string& name, double results = 0);
  // True when count items of bytes each fit in the memory the process can claim; otherwise
  // false after an error line naming what (as "a sweep of 1000 points").
  bool fitsInMemory(double count, double bytes, const std::string& what) const;
  // Appends z to the dataset's result vector called name, made on first use with dep's name as
  // its dependency (when dep is given) and this analysis as its origin. Needs a dataset.
  void saveVariable(const std::string& name, std::complex<double> z, vector* dep);
  // The vector that saveVariable appends to, made as it makes it; none without a dataset. An
  // analysis that saves many values per point resolves its vectors once and appends directly.
  vector* resultVector(const std::string& name, vector* dep);

protected:
  int runs = 0;  // runs so far; 1 during the first
  int type = ANALYSIS_UNKNOWN;
  net* subnet = nullptr;
  dataset* data = nullptr;
  environment* env = nullptr;
  analysis_list* actions = nullptr;
  const define_t* definition = nullptr;
  bool progress = true;
  bool swept = false;
  // Datasets given so far: vectors resolved for an earlier one (which may be gone, its address
  // taken by the next) are not used again.
  unsigned datasets = 0;

private:
  // The result vectors found or made so far in the present dataset, by name, so that saving a
  // value does not search the dataset's list; with indexed, every vector of the dataset as its
  // list stood when it began at indexedHead (a new head: vectors were added since).
  std::unordered_map<std::string, vector*> results;
  bool indexed = false;
  vector* indexedHead = nullptr;
};

} // namespace tevo

#endif
