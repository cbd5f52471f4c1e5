// The modified-nodal-analysis core shared by the DC, AC and transient analyses: numbering of the
// nodes and voltage sources of a net, assembly of A x = z from the circuits' matrices, the linear
// solve through eqnsys with its failure reports, the Newton iteration with its convergence check
// and aids (RHS attenuation, line search, steepest descent, gMin and source stepping), writing the
// solution back into the circuits, the named result vectors and the named solution store.
//
// System layout: A = [G B; C D] of order N+M, x = [v; j], z = [i; e]. Row r < N is the node
// numbered r + 1 in the node list ("gnd" is node 0 and has no row); row N+k is voltage source k
// (net-wide numbering). Units: volts for v and e, amperes for j and i, siemens for G.
//
// Storage: a system of at least sparseThreshold() rows solved by the default LU is held sparsely
// (sparsesys: the pattern of the circuits' stamps, compressed by column, assembled in place and
// factorised by KLU); any other is the dense matrix A, solved by eqnsys with the algorithm that
// solverCode names. The path is chosen at the first assembly of a run, when solverCode is known.
//
// Ownership: the solver owns its node list (between solve_pre and solve_post), A or the sparse
// system, z, x, the previous iterates, the noise matrix and the equation system, which borrows A
// and x.
#ifndef TEVO_NASOLVER_H
#define TEVO_NASOLVER_H

#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "circuit/analysis.h"
#include "circuit/circuit.h"
#include "circuit/net.h"
#include "data/exception.h"
#include "solvers/eqnsys.h"
#include "solvers/sparsesys.h"
#include "math/tmatrix.h"
#include "math/tvector.h"
#include "util/copy.h"

namespace tevo {

class circuit;
class nodelist;
class vector;

// Convergence aid codes of nasolver::convHelper; -1 ends a fallback list.
enum conv_helper : int {
  CONV_None = 0,
  CONV_Attenuation = 1,
  CONV_LineSearch = 2,
  CONV_SteepestDescent = 3,
  CONV_GMinStepping = 4,
  CONV_SourceStepping = 5
};

// Flags of nasolver::saveResults.
enum save_flags : int {
  SAVE_OPS = 1,  // operating points, and currents of every circuit owning voltage-source rows
  SAVE_ALL = 2   // also names inside subcircuits
};

// One value of the named solution store: a node voltage (current 0) or the current of the
// circuit's voltage source number `current` (1-based, within the circuit).
template <class T>
struct naentry {
  naentry(T& value, int current) : current(current), value(value) {}
  int current;
  T value;
};

// The order from which the nodal systems are solved sparsely (by default the break-even of the two
// paths); 0 makes every system sparse, a negative order none. For benchmarks and tests.
int sparseThreshold();
void setSparseThreshold(int order);

template <class T>
class nasolver : public analysis {
public:
  using calculate_func_t = void (*)(nasolver<T>*);
  using solution_store = std::unordered_map<std::string, naentry<T>>;

  nasolver();
  explicit nasolver(const std::string& name);
  nasolver(const nasolver& o);
  nasolver& operator=(const nasolver&) = delete;
  ~nasolver() override;

  void setDescription(const std::string& d) { description = d; }
  std::string getDescription() const { return description; }

  // The analysis's calculation step, run by calculate(). A step of a derived solver class
  // (void (*)(dcsolver*)) is accepted as it is and called with this solver cast back to it.
  void setCalculation(calculate_func_t f) {
    calculation = f;
    calcTarget = nullptr;
  }
  template <class S>
  void setCalculation(void (*f)(S*)) {
    static_assert(std::is_base_of<nasolver<T>, S>::value, "step of another solver class");
    calcTarget = reinterpret_cast<void (*)()>(f);
    calculation = &callDerived<S>;
  }
  void calculate() {
    if (calculation) calculation(this);
  }
  // Evaluates the circuits at a solution that settled at once, for what they keep of it; by
  // default the whole calculation step again.
  virtual void evaluateAtSolution() {
    saveSolution();
    calculate();
  }
  // The calculation step of an analysis that evaluates its circuits one by one: f(c) for every
  // circuit in the net's order. On the sparse path each circuit's entries then go into the
  // system while they are at hand, rather than in a pass of their own; circuits whose equations
  // stay as they are (constantEquations) are evaluated once a run and their entries kept.
  template <class F>
  void eachCircuit(F f);
  // Keeps the solution for the circuits until the next pass over them (the next eachCircuit),
  // where each takes its share, followed by handedOut(c), while it is at hand; the source
  // currents are handed out at once (a circuit may read its own). False, with nothing done, where
  // no solve has set up the entries by circuit. The circuits whose equations stay fixed
  // (constantEquations) read no solution and are passed over: they hold the one of the latest
  // saveSolution().
  bool deferHandOut();
  // The deferred hand-out, where one is waiting, as a pass of its own: for whatever needs the
  // circuits to hold the solution before the next pass over them.
  void handOutNow();
  bool handOutDeferred() const { return handOutPending; }
  // While lazyIterate is set, a Newton run leaves its last iterate waiting like the others (for
  // the next pass over the circuits, or the next handOutNow), and offerSolution gives the present
  // solution to the circuits the same way; for an analysis that calls handOutNow before anything
  // but the circuits' evaluation reads them. endLazyIterate clears it and catches up.
  bool lazyIterate = false;
  void offerSolution();
  void endLazyIterate();
  // The analysis's part of a deferred hand-out, for circuit c once it holds its share.
  virtual void handedOut(circuit*) {}

  // Run operations.
  void solve_pre();
  void solve_post();
  int solve_linear();
  int solve_once();
  // After the set-up stages, or after a failed solve: when a circuit reported that it cannot
  // work or the system could not be solved (an exception on the stack), prints the stack, logs
  // the analysis failure and returns 1; otherwise 0.
  int setupFailed();
  int countNodes() const;
  int countVoltageSources() const;
  int getN() const { return countNodes(); }
  int getM() const { return countVoltageSources(); }
  void assignVoltageSources();
  circuit* findVoltageSource(int k) const;

  // Assembly and linear solve. Only the entries that the circuits write are visited.
  void createMatrix();
  void clearMatrix();
  void createGMatrix();
  void createBMatrix();
  void createCMatrix();
  void createDMatrix();
  void createZVector();
  void createIVector();
  void createEVector();
  void runMNA();

  // Solution and result vectors.
  void saveSolution();
  void saveNodeVoltages();
  void saveBranchCurrents();
  void saveResults(const std::string& volts, const std::string& amps, int flags, vector* f);
  // Whether saveResults may gather the node voltages and source currents of several points
  // before they go into their result vectors, each vector then taking them at once: for a run
  // that reads none of its results while it goes on. Turning it off hands on what was gathered.
  void gatherResults(bool on);
  std::string createV(int r, const std::string& volts, int flags);
  std::string createI(int k, const std::string& amps, int flags);
  std::string createOP(const std::string& circuitName, const std::string& pointName);
  int getNodeNr(const std::string& name) const;

  // Newton iteration.
  int solve_nonlinear();
  int checkConvergence();
  // How far the equations miss at the solution the circuits were last evaluated at, as the
  // largest share of its allowance that a row's residual takes (below 1: every row holds).
  double residualShare() const { return x ? residualShare(*x) : 0.0; }
  // The same with the circuits evaluated at the solution at.
  double residualShare(const tvector<T>& at) const;
  void applyNodeset(bool clear = true);
  // By row, what the latest linear solve resolves of the solution (volts, amperes): how far a
  // few rounding errors of every term of every equation move it, through the system's factors,
  // as the convergence test allows a row's value to move by the rounding of its terms. A node
  // that a large conductance (a coupling capacitor's C / h, a device's internal short) ties to
  // another, both held by far smaller ones, moves by the rounding of the tie's currents over
  // what holds the pair, far beyond that rounding over its own diagonal. Worked out once per
  // solve, where asked; empty where no LU factors stand behind the solution.
  const std::vector<double>& resolution();
  // The latest resolution worked out, of whichever solve (empty where none was usable).
  const std::vector<double>& lastResolution() const { return resolved; }
  void savePreviousIteration();
  void restorePreviousIteration();

  // Convergence aids.
  // After an attempt that failed to converge (its code-2 report on the stack): each aid of the
  // fallback list but `tried` and `alsoTried` in turn, from the node sets with the nonlinear
  // circuits restarted, until one converges. Each attempt is announced; notify also logs the
  // iterations of the one that converged. Returns 1 when every one failed (the last report
  // printed), otherwise 0.
  int fallBack(int tried, int alsoTried, bool notify);
  // Whether the report on top ends an attempt that another aid may get past: no convergence
  // (code 2), or a device without a value at an iterate of it (code 6), which a step that
  // overshot reaches as well as a device that has none anywhere.
  static bool attemptFailed(const exception* e) {
    return e && (e->getCode() == 2 || e->getCode() == 6);
  }
  void applyAttenuation();
  void lineSearch();
  void steepestDescent();
  int solve_nonlinear_continuation_gMin();
  int solve_nonlinear_continuation_Source();
  const char* getHelperDescription() const;

  // Named solution store.
  void storeSolution();
  void recallSolution();
  int findAssignedNode(circuit* c, int port);
  const solution_store& getSolutionStore() const { return solutionStore; }

  // The matrix of the present run, on either path: its order (0 before the first assembly),
  // entry (r, c) within that order, whether every entry is a number; the transposition of the
  // system that the next solves use (the dense matrix is transposed in place).
  int matrixOrder() const;
  T matrixEntry(int r, int c) const;
  bool matrixFinite() const;
  void transposeMatrix();
  bool isSparse() const { return sparseBound; }
  // The noise correlation matrix C of the circuits, held like A; t C conj(t) for a solution t.
  void createNoiseMatrix();
  T noisePower(const tvector<T>& t) const;

  // Read access for the analyses and tests.
  tvector<T>* getX() const { return x; }
  tvector<T>* getZ() const { return z; }
  tmatrix<T>* getA() const { return A; }
  const sparsesys<T>* getSparse() const { return sparse; }
  nodelist* getNodeList() const { return nodeList; }
  int getIterations() const { return iterations; }
  int getConvHelper() const { return convHelper; }
  void setConvHelper(int h) { convHelper = h; }
  int getSolverCode() const { return solverCode; }
  void setSolverCode(int c) { solverCode = c; }
  // The equation-system algorithm named by a "Solver" value; fallback for any other text.
  static int solverCodeOf(const char* name, int fallback);
  // The convergence aid named by a "convHelper" value; CONV_None for any other text.
  static int helperCodeOf(const char* name);
  int getFixedPoint() const { return fixedPoint; }
  void setFixedPoint(int f) { fixedPoint = f; }
  double getGMin() const { return gMin; }

protected:
  tvector<T>* z = nullptr;
  tvector<T>* x = nullptr;
  tvector<T>* previousX = nullptr;
  tvector<T>* previousZ = nullptr;
  tmatrix<T>* A = nullptr;
  tmatrix<T>* noiseMatrix = nullptr;
  int iterations = 0;
  // Above 0: the most iterations of one Newton run, below MaxIter where that is larger (a
  // transient's steps).
  int iterationCap = 0;
  int convHelper = CONV_None;
  int fixedPoint = 0;
  int solverCode = ALGO_LU_DECOMPOSITION_CROUT;
  int rebuildMatrix = 1;
  double gMin = 0;
  double sourceFactor = 0;
  std::string description;
  nodelist* nodeList = nullptr;
  eqnsys<T>* equationSystem = nullptr;
  double reltol = 0, abstol = 0, vntol = 0;
  // The part of the latest Newton step that a convergence aid took: the convergence test holds
  // the damped change to as much of its tolerance, so that a stalled aid converges nothing.
  double stepFraction = 1.0;
  tvector<T> undamped;  // the Newton step's own solution, where an aid damped it
  // Set by the analyses whose equations are fixed functions of the solution (the DC operating
  // point, not a transient step whose evaluations move the histories): an iterate converges
  // only where its equations hold, a small step alone does not make a solution.
  bool residualTest = false;
  // Set where no circuit's equations follow the solution they are evaluated at: the first solve
  // is the solution, and a second one would only repeat it to rounding.
  bool settlesAtOnce = false;
  // The values each result vector takes in the present run, where the analysis knows (0: not).
  int resultPoints = 0;
  // Whether a solve hands its solution to the circuits (their terminal voltages and source
  // currents); an analysis whose circuits never read it may leave it out.
  bool solutionToCircuits = true;
  // Set by an analysis whose calculation step goes through eachCircuit().
  bool reportsCircuits = false;
  // Whether the net has a circuit for which pred holds.
  template <class P>
  bool anyCircuit(P pred) const {
    for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext())
      if (pred(c)) return true;
    return false;
  }
  // residualShare() at the iterate that the latest solve_once started from (0 without the test).
  // Where no aid changes the step after the solve, it is worked out only when the convergence
  // test reaches it (startResidualNow), at previousX: most iterations fail the test before.
  double startResidual = 0;
  bool startResidualPending = false;
  double startResidualNow();
  solution_store solutionStore;
  calculate_func_t calculation = nullptr;

private:
  // A terminal of a circuit at a solved node: its row and its port.
  struct terminal {
    int row;
    int port;
  };
  // An entry of A that a circuit writes: its offset in the storage of the present path (until
  // the stamps are bound, in A stored by rows), the circuit and the two indices of the circuit's
  // accessor (ports, or voltage-source numbers as the block takes them). Its row and column
  // follow from the offset (stampEntry).
  struct stamp {
    std::size_t at;
    circuit* c;
    int i, j;
  };
  // A stamp of G, of which a large net has the most: the circuit is that of its column's
  // terminal attached[a], the entry where the circuit's Y block holds it (as getY reads it).
  struct gStamp {
    std::size_t at;
    std::uint32_t a, entry;
  };
  // What one circuit writes, for the assembly during the calculation step: matrix entries (offset
  // in the storage and the accessor's indices), currents into node rows and source values (row
  // of z and index), and its solved terminals (row, or none for ground, and port).
  // A system entry or row (at) and what the circuit holds for it: a matrix entry's place in its
  // block (i), a current's or source value's index (i), a terminal's port (i) for a node row.
  // Eight bytes: each pass reads every varying circuit's pieces.
  struct piece {
    std::uint32_t at;
    int i;
  };
  static constexpr std::size_t no_row = (std::size_t)-1;
  // The pieces of one circuit: Y from y, then B, C, D, the currents, the sources' values, the
  // solved terminals and those at ground (from gnd), up to end.
  // Places in 32 bits, as the pieces' own: each pass reads every varying circuit's record, and
  // the record is 56 bytes.
  struct circuit_pieces {
    circuit* c;
    std::uint32_t y, b, cm, d, cur, e, v, gnd, end;
    bool constant;  // its entries are kept from its first evaluation of the run
    bool controlled;  // its entries go in after its controller's
    // the controlled circuits after this one's entries
    std::uint32_t followers, followersEnd;
  };
  // The result vectors of one kind of saveResults call: a row of x or a probe for each vector
  // (none without a dataset), in saving order.
  struct result_slots {
    std::string volts, amps;
    int flags;
    vector* f;
    unsigned dataset;  // the analysis's datasets count when resolved
    std::vector<std::pair<int, vector*>> rows;
    std::vector<std::pair<circuit*, vector*>> probes;
    std::vector<T> gathered;  // by point, then by row
    int gatheredPoints = 0;
  };
  static constexpr int gatherBlock = 32;  // points gathered before they go into the vectors

  template <class S>
  static void callDerived(nasolver<T>* s) {
    reinterpret_cast<void (*)(S*)>(s->calcTarget)(static_cast<S*>(s));
  }
  static T MatValX(std::complex<double> z, T*) {
    if constexpr (std::is_same<T, double>::value)
      return z.real();
    else
      return z;
  }
  static std::complex<double> toComplex(T v) { return std::complex<double>(v); }

  void indexNodeList();
  void indexStamps();
  template <class F>
  void eachTerminalPair(F take) const;
  void bindMatrix();
  std::pair<int, int> stampEntry(std::size_t at) const;  // a stamp's row and column
  bool buildByCircuit();
  bool beginAssemblyByCircuit();
  void assembleGroup(const circuit_pieces& g, T* a, T* rhs) const;
  void handOut(const circuit_pieces& g);
  void handOutVoltages(const circuit_pieces& g, const T* x);
  void writeVoltages(const T* x);
  void deferIterate();
  void catchUpIterate();
  void solveSparse(bool rebuilt);
  T* storage();
  void clearIndex();
  result_slots& resultSlots(const std::string& volts, const std::string& amps, int flags,
                            vector* f);
  // Whether a row's value moved by its tolerance or more from the previous iterate's. A value
  // that is not finite never passes, whatever its difference says. The tolerance holds a damped
  // step to the damped share of it; extra widens it by a change the row may take as it is.
  bool stepFails(T now, T before, double tol, double extra) const {
    if (!telem::finite(now) || !telem::finite(before)) return true;
    return std::abs(now - before) >= stepFraction * (tol + reltol * std::abs(now)) + extra;
  }
  struct row_terms {
    double terms = 0, own = 0;
  };
  row_terms rowTerms(int r, int own) const;
  double roundingFloor(int i) const;
  double currentRoundingFloor(int i) const;
  double resolutionOf(int i);
  double currentResolution(int i);
  bool factorsAtHand() const;
  void magnitudeProduct(const std::vector<double>& m, std::vector<double>& out) const;
  std::vector<double> resolved;  // resolution(), of the latest solve where resolvedValid
  bool resolvedValid = false;
  // its work: the magnitudes of the solution, the right-hand side and solution of its solve
  std::vector<double> resolveTerms;
  tvector<T> resolveRhs, resolveOut;
  int singularReport();
  int zeroPivotReports();
  void pushSourceConflict(int k);
  bool sourceBranch(int k, int& a, int& b) const;
  std::string sourceLoop(int k) const;
  bool innerNewton(int limit, int most, bool stepSource, int& run, int& result);
  void settlingRows(int& failing, int& settled);
  std::vector<char> failedBefore;  // by row, within the present inner run of a continuation
  // The failed passes after which source stepping hands over to gMin stepping (none: 0), and
  // where it stopped then, for it to go on from there where gMin stepping fails too.
  int sourceBudget = 0;
  struct heldSourceStepping {
    bool held = false;
    tvector<T> good;
    double last = 0, step = 0;
  } sourceHeld;
  void resumeFrom(const tvector<T>& good, int result);
  void restartNonlinear();
  void trialPoint(double alpha, const tvector<T>& dx);
  bool previousUsable() const;
  void pushNoConvergence(const char* format, int count);
  int readIterationLimit();
  void handOnGathered(result_slots& s);
  void handOnAllGathered();

  void (*calcTarget)() = nullptr;  // the derived class's step behind callDerived
  // Built from the node list by solve_pre: the solved terminals of every circuit in node-list
  // order, side by side in one list (`count` of them from `at`; a source's owner has its place
  // even without any), the owner of every voltage source and the count of solved nodes.
  struct terminalSpan {
    std::uint32_t at, count;
  };
  struct terminalRange {
    const terminal *first, *last;
    const terminal* begin() const { return first; }
    const terminal* end() const { return last; }
  };
  terminalRange range(terminalSpan s) const {
    const terminal* first = terminalRows.data() + s.at;
    return {first, first + s.count};
  }
  // False for a circuit without a place.
  bool terminalsOf(const circuit* c, terminalRange& r) const;
  std::vector<terminal> terminalRows;
  std::unordered_map<const circuit*, terminalSpan> terminals;
  // The circuits with terminals in the net's order, with their terminals: found once per index,
  // at the first call.
  mutable std::vector<std::pair<const circuit*, terminalSpan>> inNetOrder;
  // Of those, the nonlinear ones (only they limit their steps), found with them.
  mutable std::vector<const circuit*> limiting;
  // residualShare's sums per row: the miss, the largest circuit's share of it, the terms
  struct residual_row {
    T miss = T(0);
    double largest = 0, terms = 0;
    double moved = 0;  // what its conductances carry over vntol
  };
  mutable std::vector<residual_row> residualRows;
  // By row, whether its equation held at the iterate of the last residualShare.
  mutable std::vector<char> rowBalanced;
  bool balancedRow(int i) const {
    return (std::size_t)i < rowBalanced.size() && rowBalanced[(std::size_t)i];
  }
  // The misses of the iterate before, with the gMin and source factor of its equations, and
  // whether the step from it to the present iterate held its tolerance (set by
  // checkConvergence, cleared where a run starts).
  mutable std::vector<T> missBefore;
  mutable double missBeforeGMin = 0, missBeforeSource = 0;
  bool stepHeld = false;
  // What gMin stepping adds to row i's diagonal: gMin, but at an internal node that its device
  // ties to a terminal by a conductance of its own (a gate network's), which has its path to
  // ground through the device. Pulled there off its terminal, behind a gate conductance that
  // grows with the gate bias, such a node would turn the method's path back.
  double shunt(int i) const;
  const std::vector<std::pair<const circuit*, terminalSpan>>& circuitsWithTerminals() const;
  const std::vector<const circuit*>& nonlinearWithTerminals() const;
  // Whether a device turned its linearisation in its latest evaluation (circuit::isTurned).
  bool anyDeviceTurned() const;
  std::vector<terminalSpan> attachedTerminals;  // per attached entry, its circuit's
  std::vector<circuit*> sourceOwners;
  std::vector<std::pair<circuit*, int>> ground;  // terminals at "gnd": circuit and port
  // The terminals at every solved node in node-list order (circuit and port), those of current
  // sources and nonlinear circuits apart; row r has the entries from start[r] to start[r + 1].
  std::vector<std::pair<circuit*, int>> attached, currents;
  std::vector<std::uint32_t> attachedStart, currentStart;
  int nodeCount = 0;
  std::vector<gStamp> gStamps;  // by block, in assembly order
  std::vector<stamp> bStamps, cStamps, dStamps;
  int stampRows = 0;  // the order of A that the offsets of stamps not bound to the sparse path take
  bool assembled = false;  // A holds the last assembly and zeros, not factors
  std::vector<result_slots> slots;  // of the present run
  bool gathering = false;
  bool factored = false;  // the equation system holds the factors of the present A
  sparsesys<T>* sparse = nullptr;  // kept across runs: a net solved again keeps its analysis
  bool bound = false;        // the stamps point into the storage of the present path
  bool sparseBound = false;  // that path is the sparse one
  bool transposed = false;   // the sparse solves use the transposed matrix
  std::vector<T> noiseValues;  // the noise correlation matrix over the sparse pattern
  // The entries by circuit in the net's order, built from the stamps once they are bound.
  std::vector<piece> pieces;
  std::vector<circuit_pieces> byCircuit;
  std::vector<std::size_t> followers;  // by controller, the groups of the circuits it controls
  bool byCircuitValid = false;
  bool byCircuitTried = false;  // since the stamps were last indexed or bound
  bool deferSolution = false;  // the solve leaves the solution for evaluateAtSolution
  // The records of the circuits evaluated at every point, copied side by side in the net's order:
  // each pass reads them in turn, and finds the next circuits there to prefetch.
  std::vector<circuit_pieces> varying;
  std::vector<T> keptValues, keptRhs;  // the sums of the constant circuits' entries
  bool keptValid = false;
  // The solution that waits for the circuits: a deferred hand-out with its evaluation
  // (handOutPending, deferHandOut) or a Newton iterate (iteratePending); never both, since a
  // deferred hand-out first catches up with a waiting iterate and an iterate waits only where
  // no hand-out does.
  std::vector<T> waitingX;
  bool handOutPending = false;
  bool iterateDeferral = false;  // solve_nonlinear's iterations leave their iterate waiting
  bool iteratePending = false;   // the iterate waits for the next pass over the circuits
  bool iterateBehind = false;    // and some circuits (all but the evaluated ones) hold an older one
  bool fusing = false;        // the calculation step running assembles circuit by circuit
  bool fusedAssembly = false; // the latest calculation step left A and z assembled
};

// Inline: every pass over the circuits takes them for each circuit.
template <class T>
inline void nasolver<T>::handOutVoltages(const circuit_pieces& g, const T* v) {
  for (std::size_t p = g.v; p < g.gnd; p++) {
    const piece& q = pieces[p];
    g.c->setV(q.i, toComplex(v[q.at]));
  }
  // A terminal at ground keeps the zeros of its first hand-out: a load to see them, where a
  // store would wait in the queue of the evaluation's stores (the bits, so that a -0 goes too).
  for (std::size_t p = g.gnd; p < g.end; p++) {
    const int i = pieces[p].i;
    std::uint64_t bits[2];
    std::memcpy(bits, g.c->entriesV() + i, sizeof bits);
    if ((bits[0] | bits[1]) != 0) g.c->setV(i, 0.0);
  }
}

template <class T>
inline void nasolver<T>::handOut(const circuit_pieces& g) {
  handOutVoltages(g, waitingX.data());
  handedOut(g.c);
}

// Each entry sums the constant circuits' contributions, then those of the others, each part in
// the order of the net's circuits.
template <class T>
inline void nasolver<T>::assembleGroup(const circuit_pieces& g, T* a, T* rhs) const {
  const circuit* c = g.c;
  const piece* p = pieces.data();
  auto value = [](std::complex<double> z) { return MatValX(z, (T*)nullptr); };
  const std::complex<double>* Y = c->entriesY();
  for (std::size_t k = g.y; k < g.b; k++) a[p[k].at] += value(Y[p[k].i]);
  if (g.b != g.cur) {  // a circuit with voltage sources (their blocks' pointers on a line apart)
    const std::complex<double>*B = c->entriesB(), *C = c->entriesC(), *D = c->entriesD();
    for (std::size_t k = g.b; k < g.cm; k++) a[p[k].at] += value(B[p[k].i]);
    for (std::size_t k = g.cm; k < g.d; k++) a[p[k].at] += value(C[p[k].i]);
    for (std::size_t k = g.d; k < g.cur; k++) a[p[k].at] = value(D[p[k].i]);
  }
  for (std::size_t k = g.cur; k < g.e; k++) rhs[p[k].at] += value(c->getI(p[k].i));
  for (std::size_t k = g.e; k < g.v; k++) rhs[p[k].at] = value(c->getE(p[k].i));
}

template <class T>
template <class F>
void nasolver<T>::eachCircuit(F f) {
  if (!fusing) {
    handOutNow();
    for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext()) f(c);
    return;
  }
  fusing = false;
  T* a = sparse->values();
  T* rhs = z->getData();
  const std::size_t entries = sparse->entries(), rows = z->size();
  bool evaluated = false;  // every circuit, in the first pass of the run
  if (!keptValid) {
    handOutNow();
    keptValues.assign(entries, T(0));
    keptRhs.assign(rows, T(0));
    for (const circuit_pieces& g : byCircuit) {
      f(g.c);
      if (g.constant) assembleGroup(g, keptValues.data(), keptRhs.data());
    }
    keptValid = true;
    evaluated = true;
  }
  copyValues(a, keptValues.data(), entries);
  copyValues(rhs, keptRhs.data(), rows);
  // The circuits lie apart in memory: each pass first touches the next ones' objects (the lines
  // of their fields that it reads) and voltages, which the hand-out and the evaluation would
  // otherwise wait for.
  const std::size_t count = varying.size();
  for (std::size_t v = 0; v < count; v++) {
    if (v + 2 < count) varying[v + 2].c->prefetchFields();
    if (v + 1 < count) __builtin_prefetch(varying[v + 1].c->entriesV(), 1);
    const circuit_pieces& g = varying[v];
    if (handOutPending)
      handOut(g);
    else if (iteratePending)
      handOutVoltages(g, waitingX.data());
    if (!evaluated) f(g.c);
    if (g.controlled) continue;
    assembleGroup(g, a, rhs);
    for (std::size_t j = g.followers; j < g.followersEnd; j++)
      assembleGroup(byCircuit[followers[j]], a, rhs);
  }
  handOutPending = iteratePending = false;
  fusedAssembly = true;
}

extern template class nasolver<double>;
extern template class nasolver<std::complex<double>>;

} // namespace tevo

#endif
