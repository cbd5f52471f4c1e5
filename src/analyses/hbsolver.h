// The harmonic balance analysis, netlist type "HB": the periodic steady state of a net driven by
// sinusoidal and DC voltage sources and by power sources, as one spectrum per node over the
// fundamentals, their harmonics and their mixing products. The linear circuits, driven by the
// excitations (the voltage sources; a power source is a linear circuit that injects a current),
// are reduced to one equation per node of the nonlinear circuits and frequency: a current
// balance through its admittance, or a voltage equation where the linear part holds the node
// there (a choke from a source at 0 Hz); the nonlinear circuits are evaluated at the time samples
// of one period (of every tone) and balanced against it by a Newton iteration; a last linear
// solve gives every node, the balanced ones held at their balanced voltages (a node that only
// nonlinear circuits touch has no equation of its own there).
// Results: "hbfrequency" (the non-negative entries of the grid, in its order) and one
// "<node>.Vb" vector per node. Tones whose mixing products would meet inside the grid are
// harmonics of one frequency and share its axis, so that every frequency is one entry; a run
// under a sweep writes its own frequencies (saveResults).
// A node of a nonlinear circuit whose voltage the excitations fix (a source to ground, or a chain
// of them) is not balanced: the source takes the device current there, and the device sees the
// source's waveform.
// A linear circuit without harmonic balance stages takes part with its small-signal model: its DC
// stage at 0 Hz, its AC stage at every other frequency. A nonlinear circuit without them, and a
// source whose waveform no stage describes, fails the run: a result without it would be that of
// another circuit.
//
// Layouts: with P non-negative and N transform frequencies, node k at positive frequency j sits at
// index k*P + j (positive layout), at transform entry j at index k*N + j (full layout). Spectra use
// the time dependence exp(+j*2*pi*f*t); a node voltage vector holds one-sided amplitudes, the
// iteration works on the two-sided spectrum. Units: hertz, volts, amperes, siemens.
//
// Grid: F axes span an F-dimensional grid of 2*H_a points along axis a, harmonic 0 to H_a and
// -(H_a-1) to -1 of the axis's frequency; the first axis's index varies fastest. An axis is a
// tone, or the common frequency of tones in a ratio of whole numbers (hbsolver_tones.cpp). The time samples are the
// matching grid of F phases, and the spectra are its multi-dimensional transform: entry m of the
// spectrum multiplies exp(+j*sum_d h_d*theta_d). The negative twin of an entry (every harmonic
// negated, H being its own alias) carries the conjugate value in the spectrum of a real signal.
//
// The file pair is split: hbsolver.cpp (record, frequencies, circuit split, node lists, size and
// stage checks, the results), hbsolver_tones.cpp (which tones share an axis),
// hbsolver_linear.cpp (the linear network), hbsolver_solve.cpp (the iteration),
// hbsolver_start.cpp (where it starts, and what follows where it does not converge).
// Every size is known, and checked against the memory, before the grid is made.
#ifndef TEVO_HBSOLVER_H
#define TEVO_HBSOLVER_H

#include <cassert>
#include <complex>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "circuit/analysis.h"
#include "circuit/module.h"
#include "data/exception.h"
#include "data/strlist.h"
#include "math/tmatrix.h"
#include "math/tvector.h"

namespace tevo {

class circuit;

class hbsolver : public analysis {
public:
  using complex = std::complex<double>;
  using cmatrix = tmatrix<complex>;
  using cvector = tvector<complex>;
  using circuit_list = std::list<circuit*>;

  // A matrix that is block diagonal in the frequency index, kept as its P blocks of n x n. In the
  // positive layout entry (k*P + j, l*P + j) is entry (k, l) of block j; entries coupling two
  // frequency indices are zero and not stored.
  class blockmatrix {
  public:
    blockmatrix(int blocks, int size) : n(size), store((std::size_t)blocks, cmatrix(size)) {}
    int blocks() const { return (int)store.size(); }
    int size() const { return n; }
    // Rows (and columns) in the positive layout: n * P.
    int rows() const { return n * blocks(); }
    cmatrix& block(int j) { return store[j]; }
    const cmatrix& block(int j) const { return store[j]; }
    // Entry (r, c) of the positive layout; r and c must share their frequency index.
    complex& operator()(int r, int c) {
      const int P = blocks();
      assert(r % P == c % P);
      return store[r % P](r / P, c / P);
    }

  private:
    int n;
    std::vector<cmatrix> store;
  };

  hbsolver();
  explicit hbsolver(const char* name);
  // Copies the analysis base, the analysis frequency, the frequency list, the run count and the
  // nonlinear, linear, balanced and all-node lists; everything else starts empty.
  hbsolver(const hbsolver& o);
  hbsolver& operator=(const hbsolver&) = delete;
  ~hbsolver() override;

  // 0 after a converged (or purely linear) run; -1 when the iteration did not converge (the last
  // iterate is saved all the same), when the grid or the matrices would not fit in memory or when
  // a system has no solution (nothing is saved then: see pivots).
  int solve() override;

  // Frequencies and circuit split.
  void splitCircuits();
  // The excitations and linear circuits of the net as it is now (after the nonlinear circuits'
  // initialisation, which may split parts into the net or take them out).
  void splitLinear();
  static bool isExcitation(const circuit* c);
  // The fundamentals and the size of the grid (N, and P counted without making it). False (with
  // the error logged) when its count exceeds the 32-bit limit.
  bool sizeGrid();
  // False (with the error logged, naming the source, none for the analysis's own "f") when f is
  // no frequency of the grid.
  bool frequencyValid(double f, const char* source) const;
  // The grid of the sizes sizeGrid found: frequency lists, index maps and W.
  void buildGrid();
  // sizeGrid, then buildGrid when the size allows.
  bool collectFrequencies();
  // Puts tones whose mixing products meet inside the grid on one axis of their common
  // frequency; false (with the error logged, naming the tones) where they have none the grid can
  // hold (hbsolver_tones.cpp).
  bool combineTones();
  // False (with the error logged) when the highest frequency of the grid is no finite number.
  bool gridFinite() const;
  static int calcOrder(int n);
  void expandFrequencies(double f, int order);
  void getNodeLists();
  // Marks the nodes whose voltages the excitations fix (through sources to ground): such a node
  // is no balanced node, its voltage being known.
  void findDrivenNodes();
  // False (with the error logged) when an excitation lies between balanced nodes only: its
  // voltage would fix a difference of unknowns, which the balance cannot express.
  bool checkExcitations() const;
  static strlist* circuitNodes(const circuit_list& circuits);
  static int assignVoltageSources(const circuit_list& circuits);
  static int assignNodes(const circuit_list& circuits, const strlist* names, int offset = 0);
  // How every circuit takes part (see the file comment). False (with each part that cannot
  // logged) when some cannot; one that is an open in every stage is left out with a warning.
  bool splitStages();
  // False (with the error logged) when the grid and the matrices would need more memory than the
  // machine has.
  bool checkMemory() const;

  // The linear network: its stages initialised, voltage sources and nodes numbered, the counts of
  // the notation set; then, once the grid stands, its matrices and its equations over the
  // balanced nodes (see hbsolver_linear.cpp). False (with the error logged) when the network is
  // singular.
  void countLinear();
  bool prepareLinear();
  // The contributions of linear circuit c at frequency f, through whichever stages it takes part.
  void linearStage(circuit* c, double f);
  // Ax and Bx: the linear circuits and the excitations. False (with the error logged) where the
  // equations of one of them hold a value that is not finite or it pushed a record above before,
  // which says it cannot work there (finiteStage).
  bool createMatrixLinearA();
  bool finiteStage(const circuit* c, double f, const exception* before) const;
  void fillMatrixLinearA(blockmatrix& a, int k);
  // Adds the currents the linear circuits inject at frequency index k to i (node rows, positive
  // layout).
  void addSourceCurrents(cvector& i, int k);
  // The equations of the linear network over the balanced nodes, block by block, in Yb, Qk and Is.
  bool createMatrixLinearY();
  // The blocks P, Q and r (positive layout) in the full layout of the iteration: P into Yb, r
  // into Is, Q (where it is not the unit matrix) into Qk.
  void expandLinear(const blockmatrix& p, const blockmatrix& q, const cvector& r);
  // Whether positive blocks p and q hold the same balanced nodes.
  bool heldAlike(int p, int q) const;
  // One-sided amplitudes (positive layout) into the two-sided spectrum of c blocks: half of an
  // entry's amplitude plus half the conjugate of its twin's.
  cvector* expandVector(const cvector& v, int c) const;
  // m with e more rows and columns per block, the new ones zero.
  blockmatrix* extendMatrixLinear(const blockmatrix& m, int e) const;
  // The excitations' rows and columns in ax, their voltages in b; false as createMatrixLinearA.
  bool fillMatrixLinearExtended(blockmatrix& ax, cvector& b, const exception* before);
  // Fixes every free balanced node of ax (positive layout, b its right-hand side) at its voltage
  // in v and drives every held one with the current in inon that the nonlinear circuits draw
  // (both full layout, two-sided).
  void imposeBalanced(blockmatrix& ax, cvector& b, const cvector& v, const cvector& inon) const;
  // The spectra of the driven nonlinear nodes, and their time samples with every frequency but
  // 0 Hz at alpha times its amplitude.
  void calcDrivenVoltages();
  void drivenSamples(double alpha);

  // The iteration and the results.
  void prepareNonLinear();
  // Whether a device limited its step at some sample: the balance at such an iterate is
  // judged at a point the step has not reached.
  bool loadMatrices();
  void saveNodeVoltages(circuit* c, int t);
  void fillMatrixNonLinear(cmatrix& jg, cmatrix& jc, cvector& id, cvector& qd, cvector& io,
                           cvector& qo, int t);
  void VectorFFT(cvector& v, int sign);
  void VectorIFFT(cvector& v, int sign);
  void MatrixFFT(cmatrix& m);
  void calcJacobian();
  void solveHB();
  bool checkBalance();
  // False when the Jacobian is singular, with the error logged unless quiet (where the
  // iteration starts once more).
  bool solveVoltages(bool quiet = false);
  // The Newton iteration from V (hbsolver_solve.cpp); `stalled` after it where its last steps
  // moved V by no more than rounding (atRounding: the last one did).
  int balance(int MaxIter, bool limited, bool& converged, bool& valueless, bool& singular);
  bool atRounding() const;
  // Turns the zero pivots of J above `before` into records naming their nodes.
  void nameSingularNodes(const exception* before);
  // Where the balance starts and what follows where it does not converge (hbsolver_start.cpp):
  // the DC operating point by node name (false, with a warning, where the DC analysis fails), as
  // the balanced nodes' 0 Hz entries in v (none where there is none), a start from it (none:
  // zero), the excitations at alpha times their amplitudes, the sequence of starts, whether a
  // fault of the start stays without the excitations, and the excitations stepped up from zero.
  bool operatingPoint();
  const cvector* operatingStart(cvector& v) const;
  void startFrom(const cvector* v);
  void scaleExcitations(double alpha);
  int balanceFromStart(int MaxIter, bool resumed, bool& converged, bool& valueless,
                       bool& singular);
  bool faultsWithoutDrive(const cvector* op, bool& valueless, bool& singular);
  int stepExcitations(int MaxIter, int left, const cvector* op, bool& converged,
                      bool& valueless, bool& singular);
  void limitStep(const cvector& before);
  // volts: the largest move of a time sample in one limited Newton step
  static constexpr double stepLimit = 0.5;
  // Every node from the linear network with the balanced nodes at their voltages in balanced
  // (none when null). False (with the error logged) when the network is singular.
  bool finalSolution(const cvector* balanced);
  // False (with the error logged) where a node has no finite voltage at some frequency.
  bool finiteSolution() const;
  void saveResults();
  static void calc(hbsolver* self);
  void initHB();
  void initDC();

  static define_t* definition() { return &anadef; }
  static analysis* create() { return new hbsolver(); }

  static define_t anadef;

private:
  // What a factorisation met: a pivot in every column; zero pivots only at rows of linear nodes
  // that the linear circuits leave floating at some frequency (the tiny pivot in their place
  // holds such a node at 0 V there, as the DC and AC analyses do); or a zero pivot elsewhere,
  // where the system has no solution.
  enum class pivots { found, floating, missing };
  // The solution of one frequency block for a right-hand side of one entry per block row.
  using blocksolve = std::function<const cvector&(cvector&)>;
  // For every frequency index j: factorises a copy of block j of m by Crout LU and calls
  // use(j, solve). The factors of the blocks are those of the whole block diagonal matrix at a
  // fraction of the cost. Zero pivots stay on the exception stack; those at rows from `from` to
  // `to` (excluded) are floating nodes.
  pivots solveBlocks(const blockmatrix& m, int from, int to,
                     const std::function<void(int, const blocksolve&)>& use);
  // The zero pivots recorded above `before`, at rows from `from` to `to` (excluded) floating
  // nodes.
  static pivots pivotsSince(const exception* before, int from, int to);
  // False when the factorisation failed. Its records are reported under the stage during which
  // it met them.
  bool solved(pivots found, const char* during) const;
  // A linear circuit that takes part with its DC and AC stages: the voltage sources it keeps
  // (the more of the two stages' counts; the rows one stage leaves unused carry a zero current)
  // and the number of its first one.
  struct smallsignal {
    int sources = 0, first = 0;
  };
  // Whether c, a linear circuit without harmonic balance stages, takes part with its
  // small-signal model (filling how) or is an open in every stage (false, with open set).
  bool takesSmallSignal(circuit* c, smallsignal& how, bool& open);
  bool smallSignalStages(circuit* c, smallsignal& how, bool& open);
  // 0 Hz and the harmonics of every fundamental: where a stage is probed for contributions.
  std::vector<double> probeFrequencies() const;
  // The non-negative entries of the grid below axis `axis` at partial sum `partial`, summed as
  // expandFrequencies sums them.
  double countPositive(int axis, double partial) const;
  // Entries of a full-layout vector over the balanced nodes: B * N.
  int bn() const { return nbanodes * nfreqs; }
  // The index maps of the grid: twins, positive entries, the entries sources drive.
  void indexGrid();
  // Transform entry k of an operator given at the non-negative entries by at(p): its own value,
  // the conjugate of its twin's, or the mean of both when both are non-negative.
  template <class F> complex twinned(int k, F at) const;
  // The transform index of the difference of the grid points i and k, axis by axis: the offset
  // of an entry of the convolution that multiplies two spectra.
  int difference(int i, int k) const {
    int d = 0;
    for (std::size_t a = 0; a < axisshifts.size(); a++) {
      const int s = axisshifts[a], mask = axisLength(a) - 1;
      d |= (((i >> s) - (k >> s)) & mask) << s;
    }
    return d;
  }
  // Whether the sources drive positive entry k: 0 Hz and the entry of each tone.
  bool sourced(int k) const { return sources[k] != 0; }
  // Two axes' products that coincide: a vector of harmonic differences, one per axis (not all
  // zero), whose frequencies sum to zero; false when there is none (hbsolver_tones.cpp).
  bool findRelation(std::vector<long long>& d) const;
  bool mergeAxes(const std::vector<long long>& d);
  void refuseTones(const std::vector<long long>& d) const;
  void transformBlock(complex* block, int sign);

  std::vector<double> frequencies;   // the transform grid, in transform order (N)
  std::vector<double> posfreqs;      // its non-negative entries (P)
  std::vector<int> ndfreqs;          // transform length along every axis, the last axis first
  // A distinct excitation frequency, on axis `axis` of the grid at harmonic `harmonic` of the
  // axis's frequency; source names it (empty for the analysis's own "f").
  struct tone {
    double f;
    std::string source;
    int axis, harmonic;
  };
  std::vector<tone> tones;
  // Per axis: its frequency, H_a - 1, and the shift of its digit in a transform index.
  std::vector<double> axisfreqs;
  std::vector<int> axisorders, axisshifts;
  // The transform length 2 H_a along axis a, of a grid that sizeGrid has let be made.
  int axisLength(std::size_t a) const { return 2 * (axisorders[a] + 1); }
  std::vector<int> twins;            // the negative twin of every transform entry (N)
  std::vector<int> posindex;         // the positive entry of every transform entry, -1 if none
  std::vector<int> fullindex;        // the transform entry of every positive entry (P)
  std::vector<char> sources;         // whether the sources drive a positive entry (P)
  bool stalled = false;              // the last balance came to rest at its rounding
  double frequency = 0;              // what calc hands to every circuit

  std::unique_ptr<strlist> nlnodes;  // nodes of the nonlinear circuits
  std::unique_ptr<strlist> lnnodes;  // nodes of the linear circuits
  std::unique_ptr<strlist> banodes;  // balanced nodes: those of nlnodes no excitation fixes
  std::unique_ptr<strlist> nodes;    // every node, in numbering order
  std::unique_ptr<strlist> exnodes;  // nodes of the excitations

  // A node fixed by an excitation: the voltage of `from` (empty: ground) plus sign times the
  // excitation's voltage.
  struct drive {
    std::string node, from;
    circuit* source;
    int sign;
  };
  std::vector<drive> drives;  // in the order the voltages follow from each other
  int ndriven = 0;            // nonlinear nodes among them, numbered after the balanced ones

  circuit_list excitations;  // not owned
  circuit_list nolcircuits;  // not owned
  circuit_list lincircuits;  // not owned
  std::unordered_map<const circuit*, smallsignal> smallsignals;  // of lincircuits
  int order = 0;             // H - 1 for the "n" asked for

  // The linear network, built anew by every solve: Ax (the linear circuits and the excitations)
  // as its blocks with its right-hand side Bx (positive layout); Yb (P in the full layout),
  // block diagonal in the transform index, for the Jacobian; Qk, Q of every transform entry
  // whose block holds nodes (qindex: its place in Qk, -1 for the unit matrix); which balanced
  // node is held at each positive block (held, node a at a*P + j; heldBlock: any there) and at
  // each transform entry (heldRow, full layout).
  std::unique_ptr<blockmatrix> Ax;
  std::unique_ptr<cvector> Bx;
  std::unique_ptr<cmatrix> Yb;
  std::vector<cmatrix> Qk;
  std::vector<int> qindex;
  std::vector<char> held, heldBlock, heldRow;
  // The iteration: Jacobians, device currents and charges with their linearisation offsets,
  // voltages, balance terms, the Newton right-hand side, j*2*pi*f and the linear network's
  // constant term (r: a current at free rows, a voltage at held ones).
  std::unique_ptr<cmatrix> Jc, Jg, J;
  std::unique_ptr<cvector> Id, Qd, V, Vp, Eb, Ilin, Inon, Io, Qo, R, W, Is, X, Vt;
  // The currents the linear circuits inject (a power source at its frequency) at every node,
  // positive layout.
  std::unique_ptr<cvector> Isrc;
  std::unique_ptr<cvector> Vx;  // time samples of the driven nonlinear nodes, node by node
  std::unique_ptr<cvector> Vxs;     // their one-sided spectra, positive layout
  std::unique_ptr<cvector> IsFull;  // Is at the excitations' full amplitudes
  std::unordered_map<std::string, double> dcStart;  // the operating point, volts by node name
  // Per balanced node, the largest sum over the period of the magnitudes that the devices'
  // currents (conductance times voltage, and the currents themselves) and charges are formed
  // from there: what rounding leaves of a balance that is met (see checkBalance).
  std::vector<double> currentScale, chargeScale;
  // Per index, the magnitudes of the linear network's terms in Ilin.
  std::vector<double> linearScale;

  int nfreqs = 0;       // N
  int npos = 0;         // P
  int nexcitations = 0; // E
  int nvsources = 0;    // M
  int nnodes = 0;       // T
  int nbanodes = 0;     // B
};

template <class F> hbsolver::complex hbsolver::twinned(int k, F at) const {
  int p = posindex[k], q = posindex[twins[k]];
  if (p >= 0 && q >= 0) return 0.5 * (at(p) + std::conj(at(q)));
  return p >= 0 ? at(p) : std::conj(at(q));
}

} // namespace tevo

#endif
