// The frame of every generated device model: the per-instance arrays into which a model's
// calcVerilog adds its contributions, the rules that turn a contribution into array entries, and
// the stage operations through which the analyses read those arrays (DC, AC, S-parameters, noise,
// transient and harmonic balance). A model class (see model.h) adds only its node names, probes,
// parameter table and equations.
//
// Nodes are the terminals in netlist order, then the internal nodes in the order of the model's
// names; gnd (-1) is ground. V(x) is the real part of getV(x); a probe V(x, y) is V(x) - V(y), or
// V(x) with y = gnd. Contributions, each added to what the evaluation has gathered so far:
//   current I from a to b     nodeCurrent[a] -= I, [b] += I; per probe with dI/dp = d:
//                             staticJacobian [a][x] += d, [a][y] -= d, [b][x] -= d, [b][y] += d,
//                             and d * p into currentProduct in harmonic balance, nodeCurrent
//                             otherwise (so nodeCurrent is the Newton companion current);
//   charge Q from a to b      transient: branchCharge [a][b] ([a][a] for b ground) and its
//                             capacitances against the probes; harmonic balance: nodeCharge -Q at
//                             a, +Q at b, and c * p into chargeProduct; with acActive (set by
//                             initDC where the net has a small-signal analysis ahead, and in
//                             harmonic balance and the transient) outside the transient:
//                             dynamicJacobian like the static one (only the small-signal stages
//                             read it, after an evaluation at their operating point);
//   noise between a and b     whiteNoise [a][b] (density in A^2/Hz), flickerNoise and
//                             flickerExponent [a][b]; [a][a] for a source from a to ground;
//                             with acActive outside the transient only (noiseActive).
// Entries that fall on ground are left out; a partial derivative of exactly 0 adds nothing and is
// skipped. The flags hbActive, acActive and trActive say which arrays an evaluation fills.
//
// A current or charge comes in three forms that stamp the same numbers for the same quantity:
// a dual over all probes; a dual over a probeset, an ascending list of some of the probes (a
// model core that depends on 5 of 26 probes computes on 5 partials); or a value with explicit
// (probe, slope) pairs, for a quantity linear near the present voltages.
//
// Merged nodes: where a series resistance is absent, its two nodes are one node. A model says
// so in one of its set-up steps (merge); the frame then gives the internal node the net of the
// node it joins (a terminal's net, or the first internal node of a chain of merges that reaches
// none), so that the solver sees one unknown. The model stamps nothing between merged nodes, and
// a probe across them reads 0. A merge never joins two terminals, nor a node to ground. Set-up
// runs at every initDC, so the nodes are named afresh there and a sweep of the resistance
// across 0 merges and parts them again.
//
// Couplings: a model may declare groups of nodes among which its Jacobian entries can be
// non-zero (couple, in one of its set-up steps); the solver then leaves the other pairs out of
// the system. Every node is coupled with itself and the two nodes of a noise source with each
// other (unless they are merged). An evaluation that writes an entry outside the couplings fails
// the analysis with a code-6 report naming the two nodes. A model that declares no group couples
// every pair.
//
// An evaluation fails, with the code-6 report of an equation without a value, when a current, a
// charge or one of their derivatives is not finite, or when the model says a quantity has no
// value (noValue); the circuit's matrices and vectors then keep what they held before. The
// report carries the message "ERROR: <type> `<instance>': <cause>", logged only where the failure
// ends the analysis (exceptionstack.h): an analysis that starts again drops it.
//
// Newton limiting: a model lists the probes it may limit (limited). Where it limits one, the
// evaluation runs at the limited value and the frame hands every contribution over as its
// tangent at the true probe values (value + partial * (true - limited)), so that the stamp is a
// linearisation at the point the step reached. Not on the first evaluation after restartDC. In
// harmonic balance each time sample is limited against its own last evaluation (the first one
// after initHB not), where the model keeps its limiting's memory in the frame alone
// (limitsSamples); a model that keeps some of its own limits nothing there.
//
// The descriptions of this frame for the different model families differ in their member names
// and a few details; the choices made here:
//  - Member names are those of the behavioural models' description (nodeCurrent,
//    currentProduct, branchCapacitance, hbActive, ...); the others name the same arrays
//    staticCurrents, staticResidual or staticRhs, hbConductanceTerms, branchCapacitances, hbMode
//    or withHB, ...
//  - Noise normalisation: P / 1.380650524e-23 / 290 as two divisions in this order (one
//    description divides by the product kB T0).
//  - Imaginary part of the admittance: ((2 * C) * pi) * f (one description leaves the order
//    open).
//  - A noise source from a node to ground adds its normalised density to Cy(a, a) alone (one
//    description leaves such a source open, another has none).
//  - Noise entries are read per entry in the model's listed order; a flicker source adds nothing
//    at f = 0, where its density f^-e is infinite.
//  - branchCapacitance is not an n^4 block inside the object: it is owned storage for the
//    declared charge branches times the probes only ([slot][probe]), and calcTR walks its
//    entries in the order the six loops over the full tensor would visit them, so stamps and
//    results are those of the full tensor. Likewise branchCharge and the noise squares hold a
//    value per declared charge branch and per place of a declared noise source only, read as
//    the n x n arrays they stand for (0 elsewhere); the places are the class's, fixed with its
//    shape. The vectors are owned buffers of their full sizes, allocated once with the instance
//    and zeroed there.
//  - The two Jacobians, branchCharge and branchCapacitance are formed in a work area of the
//    thread and handed over from there, within the evaluation's stage operation: the Jacobians
//    dense n x n. branchCharge and branchCapacitance read the thread's last evaluation. The
//    instance keeps of each Jacobian only the entries within its couplings (all of them where
//    it declares none), which staticJacobian and dynamicJacobian read after the evaluation (0
//    elsewhere). A failed evaluation leaves them as the last one that succeeded.
//  - initVerilog also takes the node voltages of the evaluation, which calcVerilog reads.
//  - A parameter value inside its range that leaves an equation without a finite value is
//    reported with cannotWork (model and instance named) and fails the analysis.
#ifndef TEVO_MODELS_MODELFRAME_H
#define TEVO_MODELS_MODELFRAME_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "components/devices/device.h"
#include "data/matrix.h"
#include "math/tvector.h"
#include "models/frame/dual.h"

namespace tevo {

class modelframe : public circuit {
public:
  static constexpr int gnd = -1;
  static constexpr double pi = 3.141592653589793;
  // 4 kB (J/K) and 2 q (C) as the models write them, for thermal and shot noise densities
  static constexpr double fourKB = 5.5226012e-23, twoQ = 3.204352924e-19;

  struct probe {
    int x, y;  // V(x, y); V(x) with y = gnd
  };
  struct branch {
    int a, b;  // from a to b; to ground with b = gnd
  };
  enum noisekind { white, flicker };
  struct noisesource {
    noisekind kind;
    int a, b;  // between a and b; a to ground with b = gnd
  };
  // The slope of a linear contribution by one probe.
  struct probeslope {
    int probe;
    double slope;
  };
  // Some of a model's probes, ascending and each once: partial i of a dual<L> over the set is the
  // derivative by probe index[i]. Declared static constexpr, so that a wrong order fails to
  // compile.
  template <int L> struct probeset {
    static_assert(L >= 1, "a probe set has at least one probe");
    int index[L];
    template <class... K> constexpr probeset(K... k) : index{k...} {
      static_assert((int)sizeof...(K) == L, "one index per probe");
      for (int i = 0; i < L; i++)
        TEVO_PRECONDITION(index[i] >= 0 && (i == 0 || index[i - 1] < index[i]));
    }
  };

  // What a model class declares, and the lookups the frame derives from it (once per class).
  struct shape {
    shape(const char* type, int terminals, const char* const* internals, int ninternals,
          const probe* probes, int nprobes, const branch* charges, int ncharges,
          const noisesource* noise, int nnoise, const int* limited = nullptr, int nlimited = 0);

    const char* type;  // the netlist type, for messages
    int terminals, nodes;
    const char* const* internals;
    const probe* probes;
    int nprobes;
    const branch* charges;
    int ncharges;
    const noisesource* noise;
    int nnoise;
    // per noise source: its slot among the noise places, the distinct entries [a][b] of the
    // noise squares that the sources declare (in the order of their first source)
    std::vector<int> noiseAt;
    int nnoisePlaces = 0;
    // the noise slot of the entry [a][b] ([a][a] to ground) at a * nodes + b; -1 when no source
    // declares it (empty without noise)
    std::vector<int> noiseSlot;
    const int* limited;  // the probes a model may limit, ascending
    int nlimited;
    // per probe: its place in limited, -1 when it is not limited
    std::vector<int> limitSlot;

    // charge slot of the branch [a][b] ([a][a] to ground) at a * nodes + b; -1 when undeclared
    std::vector<int> slot;
    // the branchCharge entries [a][b] of the declared charges, in the order of calcTR's loops 1
    // (a != b, by rows) and 2 (the diagonal), with their slot in branchCharge (the charge's
    // index) and the first of their two integration states (charge and current)
    struct chargeEntry {
      int a, b, at, state;
    };
    std::vector<chargeEntry> chargeEntries;
    // one entry per (charge, probe): its branchCapacitance index and tensor indices [i][j][k][l],
    // in the order of calcTR's loops 3 to 6, with the places of the matrix entries it stamps
    // among the real parts of Y ([i][k], [j][l], [i][l], [j][k]) and of I ([i], [j])
    struct entry {
      int loop, i, j, k, l, index;
      int ik, jl, il, jk, ii, ij;
    };
    std::vector<entry> capacitances;
    // The entries of charge s on branch c, alone and by probe k (p), in a model of the given
    // nodes and probes; the orders of the two lists. Constant expressions, so that a class can
    // build its own lists at compile time (model.h).
    static constexpr int columnOf(int a, int b) { return b == gnd ? a : b; }
    static constexpr chargeEntry chargeOf(int s, branch c) {
      const int i = c.a, j = columnOf(c.a, c.b);
      return {i, j, s, 2 * s};
    }
    static constexpr entry capacitanceOf(int nodes, int nprobes, int s, branch c, int k,
                                         probe p) {
      const int i = c.a, j = columnOf(c.a, c.b), x = p.x, y = columnOf(p.x, p.y);
      // which of calcTR's loops 3 to 6 stamps it; the places are of real parts (two doubles a
      // complex entry)
      const int loop = i != j ? (x != y ? 3 : 4) : (x != y ? 5 : 6);
      return {loop, i, j, x, y, s * nprobes + k, 2 * (i * nodes + x), 2 * (j * nodes + y),
              2 * (i * nodes + y), 2 * (j * nodes + x), 2 * i, 2 * j};
    }
    static constexpr bool chargeBefore(const chargeEntry& p, const chargeEntry& q) {
      if ((p.a == p.b) != (q.a == q.b)) return p.a != p.b;
      return p.a != q.a ? p.a < q.a : p.b < q.b;
    }
    static constexpr bool capacitanceBefore(const entry& p, const entry& q) {
      if (p.loop != q.loop) return p.loop < q.loop;
      if (p.i != q.i) return p.i < q.i;
      if (p.j != q.j) return p.j < q.j;
      return p.k != q.k ? p.k < q.k : p.l < q.l;
    }

    // A set of couplings that instances of the class have declared, kept once for all of them
    // for the rest of the process (the sets that parameters select are few): per node a bit for
    // each node it is coupled with, and per place a * n + b of the Jacobians all ones where the
    // pair is not coupled (0 where it is).
    // The coupled places, ascending, and per place the index of its entry among them (-1 for
    // one outside), as an instance keeps its Jacobians and Y; the shape's capacitance list with
    // the places of their stamps among the real parts of that Y.
    struct couplingset {
      std::vector<std::uint32_t> rows;
      std::vector<std::uint64_t> outside;
      std::vector<int> places, slots;
      std::vector<entry> capacitances;
    };
    // The set equal to the rows of the nodes (one per node), made on its first use.
    const couplingset* couplings(const std::uint32_t* rows) const;

    // per place its own index, as a model that declares no couplings keeps its Jacobians
    std::vector<int> everyPlace;
    // per node the bits of the nodes that its noise sources couple it with (and its own): what
    // every set-up without merged nodes adds to its couplings
    std::vector<std::uint32_t> noiseRows;

  private:
    mutable std::vector<std::unique_ptr<const couplingset>> couplingSets;
  };

  // An n x n array in row-major order, indexed [i][j].
  class square {
  public:
    double* operator[](int i) const { return data + i * n; }
    double* data = nullptr;
    int n = 0;
  };
  // The declared entries of an n x n array, a value per slot: [i][j] reads the value of the
  // entry's slot, 0 for an entry without one. The frame writes the values by slot.
  class slotted {
  public:
    struct row {
      double operator[](int j) const { return array.at(i, j); }
      const slotted& array;
      int i;
    };
    row operator[](int i) const { return row{*this, i}; }
    double at(int i, int j) const {
      const int s = slots ? slots[i * n + j] : -1;
      return s < 0 ? 0.0 : values[s];
    }
    double* values = nullptr;
    const int* slots = nullptr;  // the class's, n * n of them
    int n = 0;
  };

  explicit modelframe(const shape& s);
  modelframe(const modelframe&) = delete;
  modelframe& operator=(const modelframe&) = delete;

  // ---- stage operations ----------------------------------------------------------------------
  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
  // Limiting starts afresh from the present voltages.
  void restartDC() override;
  void calcNoiseSP(double frequency) override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double time) override;
  void initHB(int) override;
  void calcHB(int) override;
  bool coupled(int i, int j) const override {
    return !coupling || (coupling->rows[(std::size_t)i] >> j & 1u);
  }
  void calcOperatingPoints() override {}
  void saveOperatingPoints() override {}
  using circuit::calcHB;
  using circuit::initHB;

  // ---- the model's steps ---------------------------------------------------------------------
  // loadVariables, initializeModel, initialStep, initializeInstance, then names the internal
  // nodes (the steps read no node name).
  void initModel();
  virtual void loadVariables() = 0;
  virtual void initializeModel() {}
  virtual void initialStep() {}
  virtual void initializeInstance() {}
  // Whether internal node i (not merged) is tied to a terminal by a conductance of the model's
  // own, as a gate network ties its inner gate: gMin stepping leaves such a node unloaded.
  virtual bool tiedToTerminal(int) const { return false; }
  // Clears the arrays the model fills and takes the node voltages of this evaluation.
  virtual void initVerilog();
  virtual void calcVerilog() = 0;
  void finalStep() {}
  void loadOperatingPoints() {}

  // The small-signal admittance and the noise current correlation matrix (normalised to
  // kB * 290 K) of the last evaluation at frequency f.
  matrix calcMatrixY(double f);
  matrix calcMatrixCy(double f);

  // branchCapacitance[a][b][x][y] as the full tensor would hold it (0 where no declared charge
  // meets a probe); a ground index repeats the first of its pair.
  double capacitance(int a, int b, int x, int y) const;
  const shape& modelShape() const { return layout; }
  // Bytes of the instance's own arrays.
  std::size_t storageSize() const {
    return (std::size_t)stored * sizeof(double) + (std::size_t)layout.ncharges * layout.nprobes +
           stampedCapacitances.capacity() * sizeof(stampedCapacitances[0]) +
           2 * (std::size_t)keptCount * sizeof(double) +
           sampleLast.capacity() * sizeof(double) + sampleSeen.capacity();
  }
  // Whether the last evaluation failed (and was reported).
  bool evaluationFailed() const { return failed; }

  // ---- the arrays, as the last evaluation left them -----------------------------------------
  // The fields that every evaluation reads or writes lie together at the start, the others at
  // the end of the class: a pass over a large net touches the fewest lines of each instance.
  int hbActive = 0, acActive = 0, trActive = 0;

private:
  int n;  // the nodes (beside the flags, where it fills their line's hole)

public:
  double* nodeCurrent = nullptr;
  // a value per declared charge; per charge and probe [slot * probes + probe]: of the thread's
  // last evaluation, in its work area (see above)
  slotted branchCharge;
  double* branchCapacitance = nullptr;

  // How many messages and refusals (cannotWork) the models have logged on this thread.
  static unsigned long messagesLogged();

protected:
  template <int P> using dual = autodiff::dual<P>;

  // This evaluation's Jacobians, in the thread's work area (valid until the thread's next
  // evaluation): what the contributions add to, and a hand-written evaluation with them.
  square workStatic, workDynamic;

  // V(x) of this evaluation; ground reads 0.
  double voltage(int x) const { return x == gnd ? 0.0 : V[x]; }
  // Probe k of this evaluation as a dual number: its value, and 1 as its derivative by itself.
  template <int P> dual<P> probeDual(int k) const {
    dual<P> p(probeV[k]);
    p.partial[k] = 1;
    return p;
  }

  // Probe index[i] of the set as a dual number over the set: its value, and 1 as partial i.
  template <int L> dual<L> probeVoltage(const probeset<L>& over, int i) const {
    dual<L> p(probeV[over.index[i]]);
    p.partial[i] = 1;
    return p;
  }
  // A dual over the set as one over all P probes, the others' partials 0.
  template <int P, int L> static dual<P> widenDual(const dual<L>& x, const probeset<L>& over) {
    dual<P> r(x.value);
    for (int i = 0; i < L; i++) r.partial[over.index[i]] = x.partial[i];
    return r;
  }
  // The dual over all P probes with the given value and (probe, slope) pairs; slopes of a probe
  // listed twice add up.
  template <int P>
  static dual<P> linearDual(double value, std::initializer_list<probeslope> slopes) {
    dual<P> r(value);
    for (const probeslope& s : slopes) r.partial[s.probe] += s.slope;
    return r;
  }

  // What a contribution reads of the model's declarations. The frame's own contributions read
  // the shape; a model class passes its constexpr lists instead (model.h), so that an inlined
  // stamp's probe nodes, node count and limited probes are constants.
  struct declarations {
    const probe* probes;
    int nprobes, nodes;
    const int* limited;
    int nlimited;
  };
  declarations declared() const {
    return {layout.probes, layout.nprobes, n, layout.limited, layout.nlimited};
  }
  // The node voltages of this evaluation, n of them.
  const double* nodeVoltages() const { return V; }
  // bit k: capacitance entry k (below 64) written by some evaluation
  std::uint64_t writtenCapacitances() const { return writtenBits; }
  // The sizes and lists of the shape that the stage operations walk: the shape's own, or a
  // class's constants (model.h), whose loops then have constant bounds and places.
  struct sizes {
    int nodes, nprobes, nlimited, ncharges, ncapacitances;
    const probe* probes;
    const shape::chargeEntry* charges;
  };
  sizes layoutSizes() const {
    return {n, layout.nprobes, layout.nlimited, (int)layout.chargeEntries.size(),
            layout.ncharges * layout.nprobes, layout.probes, layout.chargeEntries.data()};
  }
  // initVerilog, integrateCharges and calcDC's part after the evaluation on the given sizes,
  // which must be the shape's.
  inline void initVerilogOn(const sizes& z);
  inline void integrateChargesOn(const sizes& z, double* I);
  inline void finishDCOn(const sizes& z);
  // The stamps of the capacitance entry e (of the shape's list) of conductance g into Y and I,
  // at the node voltages V.
  inline void stampCapacitance(const shape::entry& e, double g, double* Y, double* I,
                               const double* V) const;
  // the same for an entry of the given loop (3 to 6)
  template <int loop>
  void stampCapacitanceOf(const shape::entry& e, double g, double* Y, double* I,
                          const double* V) const;
  // count values set to 0 by the library's clearing of memory, out of line: inlined with a
  // constant count it becomes a string instruction that is slow to start at these sizes
  static void clearValues(double* values, int count);
  // calcDC's part after the evaluation: the checks, then I and Y.
  virtual void finishDC();
  // The shape's capacitance list with each entry's places among those Y keeps: the square's, or
  // where it keeps its coupled places alone, theirs.
  const shape::entry* placedCapacitances() const {
    return keptDense ? layout.capacitances.data() : coupling->capacitances.data();
  }
  // Whether the shape's charge entries are the given ones.
  bool chargeEntriesAre(const shape::chargeEntry* list, std::size_t count) const;
  // The transient stamps of the evaluation's charges and capacitances into Y and I (after
  // calcDC's): the charges' companion currents (integrateCharges), then each capacitance that
  // some evaluation has written, in the order of the shape's list. A model class stamps them
  // from its constant declarations (model.h), with the same numbers in the same order.
  virtual void stampCharges();
  void integrateCharges(double* I);
  // Whether the shape's capacitance list is the given one (a class's own tables are checked
  // against it once).
  bool capacitancesAre(const shape::entry* list, std::size_t count) const;

  // The contributions on given declarations, which must be the shape's.
  template <int P> void stampCurrent(const declarations& d, int a, int b, const dual<P>& I);
  template <int L>
  void stampCurrent(const declarations& d, int a, int b, const dual<L>& I,
                    const probeset<L>& over);
  template <std::size_t L>
  void stampCurrent(const declarations& d, int a, int b, double I,
                    const probeslope (&slopes)[L]);
  template <int P> void stampCharge(const declarations& d, int a, int b, const dual<P>& Q);
  template <int L>
  void stampCharge(const declarations& d, int a, int b, const dual<L>& Q,
                   const probeset<L>& over);
  template <std::size_t L>
  void stampCharge(const declarations& d, int a, int b, double Q,
                   const probeslope (&slopes)[L]);

  // A constant current from a to b: no derivatives.
  void current(int a, int b, double I);
  template <int P> void current(int a, int b, const dual<P>& I);
  template <int L> void current(int a, int b, const dual<L>& I, const probeset<L>& over);
  template <std::size_t L> void current(int a, int b, double I, const probeslope (&slopes)[L]);
  template <int P> void charge(int a, int b, const dual<P>& Q);
  template <int L> void charge(int a, int b, const dual<L>& Q, const probeset<L>& over);
  template <std::size_t L> void charge(int a, int b, double Q, const probeslope (&slopes)[L]);
  // Whether this evaluation forms noise: only the small-signal stages read the noise arrays,
  // after an evaluation at their operating point. A transient evaluation, and a DC one where no
  // small-signal analysis follows (acActive 0), leaves them at 0, and its noise sources add
  // nothing.
  bool noiseActive() const { return acActive && !trActive; }
  void whiteNoiseSource(int a, int b, double density);
  void flickerNoiseSource(int a, int b, double coefficient, double exponent);

  // The Jacobian entries among the nodes of the group (ground left out) can be non-zero. Inline,
  // so that a model's groups of constant nodes are rows of bits made in compiling.
  void couple(std::initializer_list<int> group) {
    TEVO_PRECONDITION(n <= 32);  // a row of bits per node
    setUpState& d = setUpAtHand();
    if (!d.declared) {
      std::memset(d.rows, 0, sizeof d.rows);  // of a fixed size: a few stores, not a call
      d.declared = true;
    }
    std::uint32_t bits = 0;
    bool nodes = true;
    for (int x : group) {
      nodes &= x >= gnd && x < n;
      bits |= x == gnd ? 0u : 1u << (x & 31);
    }
    TEVO_PRECONDITION(nodes);
    for (std::uint32_t left = bits; left; left &= left - 1) d.rows[__builtin_ctz(left)] |= bits;
  }
  // Nodes a and b (not ground, not both terminals) are one node: the series resistance between
  // them is absent. In a set-up step; merges that chain join all their nodes. The root of a chain
  // is its terminal where it has one: two chains joined keep the lower root, and terminals come
  // first. Inline, as couple.
  void merge(int a, int b) {
    TEVO_PRECONDITION(a >= 0 && a < n && b >= 0 && b < n && a != b);
    TEVO_PRECONDITION(n <= 32);  // the chains of a set-up's state
    setUpState& d = setUpAtHand();
    int* mergedWith = d.mergedWith;
    if (!d.merges) {
      for (int i = 0; i < n; i++) {
        mergedWith[i] = i;
        d.chain[i] = 1u << i;
      }
      d.merges = true;
    }
    const int x = mergedWith[a], y = mergedWith[b];
    if (x == y) return;
    TEVO_PRECONDITION_AS(x >= layout.terminals || y >= layout.terminals,
                         "a merge never joins two terminals");
    // every node of the higher root's chain points at the lower root: a root is one look-up
    const int from = x > y ? x : y, to = x > y ? y : x;
    for (std::uint32_t left = d.chain[from]; left; left &= left - 1)
      mergedWith[__builtin_ctz(left)] = to;
    d.chain[to] |= d.chain[from];
  }
  // Whether the merges of this set-up have joined a and b (in a set-up step).
  bool merged(int a, int b) const {
    return anyMerged() && a != gnd && b != gnd && mergedRoot(a) == mergedRoot(b);
  }

  // Records each (name, value) as an operating point of the instance, in the order given.
  struct namedvalue {
    const char* name;
    double value;
  };
  void setOperatingPoints(std::initializer_list<namedvalue> points) {
    for (const namedvalue& p : points) setOperatingPoint(p.name, p.value);
  }

  // A parameter within its range that the model cannot work with: logs the cause (printf
  // format) with the model's type and the instance's name, and fails the analysis.
  void cannotWork(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // One message of a model's parameter checks on the error stream: its text (a format with one
  // number where it takes one), then the line end as a write of its own.
  static void message(const char* text);
  static void message(const char* format, double value);
  // The quantity (a name for the message) has no value at the present voltages: this evaluation
  // fails with the code-6 report naming model, instance and quantity. Only the first failure of
  // an evaluation is reported.
  void noValue(const char* quantity);
  // The device temperature "Temp" as it stands now, for models that read it at every evaluation.
  double presentTemperature() const;

  // ---- Newton limiting of the probes in the model's limited list --------------------------
  // Whether the model's own limiting memory applies to this evaluation: not the first one after
  // restartDC, not harmonic balance (one memory cannot serve all samples).
  bool limitingActive() const { return !hbActive && !limitFresh; }
  // Whether all memory of the model's limiting is the frame's (the last values of its limited
  // probes), so that harmonic balance can keep it per time sample.
  virtual bool limitsSamples() const { return true; }
  // Limits probe k (p is its dual, of any width): when limiting is active p takes the value
  // limiter(true value, value of the last step); either way p's value becomes the last step's
  // value for the next evaluation.
  template <class D, class F> void limitProbe(D& p, int k, F limiter) {
    int j = limitIndex(k);
    if (!limitFresh && (!hbActive || sampled))
      takeProbeAt(p, j, limiter(p.value, limitPrevious[j]));
    limitPrevious[j] = p.value;
  }
  // Probe k limited as the voltage of a pn junction of thermal voltage Vt, critical voltage
  // Vcrit; as a FET's gate voltage against the threshold Vth; as a FET's drain voltage.
  template <class D> void limitJunction(D& p, int k, double Vt, double Vcrit) {
    limitProbe(p, k, [Vt, Vcrit](double U, double Uold) {
      return junctionStep(U, Uold, Vt, Vcrit);
    });
  }
  template <class D> void limitGate(D& p, int k, double Vth) {
    limitProbe(p, k, [Vth](double U, double Uold) { return gateStep(U, Uold, Vth); });
  }
  template <class D> void limitDrain(D& p, int k) { limitProbe(p, k, drainStep); }
  // Probe k (p its dual) evaluated at u whether limiting is active or not, with the shift to its
  // true value kept as a limited step's; the next evaluation limits it against u.
  template <class D> void startProbe(D& p, int k, double u) {
    int j = limitIndex(k);
    takeProbeAt(p, j, u);
    limitPrevious[j] = p.value;
  }
  // The value the next evaluation limits probe k against, where it is not the one taken.
  void rememberProbe(int k, double value) { limitPrevious[limitIndex(k)] = value; }

private:
  // The column of the entry [a][b] of a charge, probe or noise source from a to b: b, or a for
  // one to ground, whose entry is on the diagonal.
  static constexpr int column(int a, int b) { return shape::columnOf(a, b); }
  // gnd <= x < n as one unsigned comparison
  void checkNodes(int a, int b) const { checkNodes(declared(), a, b); }
  static void checkNodes(const declarations& d, int a, int b) {
    TEVO_PRECONDITION_AS((unsigned)a + 1 < (unsigned)d.nodes + 1 &&
                             (unsigned)b + 1 < (unsigned)d.nodes + 1 && a != b,
                         "a >= gnd && a < n && b >= gnd && b < n && a != b");
  }
  // The slot among the noise places of a source from a to b, which the class must declare.
  int noisePlace(int a, int b) const;
  // A term added at a and subtracted at b.
  static void addProduct(double* product, int a, int b, double term);
  // A capacitance (its branchCapacitance index) written for the first time: the transient
  // stamps take it from now on, where it lies within the couplings.
  void firstCapacitance(int index);
  // The node that stands for x's merged nodes: a terminal among them, else the first of them.
  int mergedRoot(int x) const { return setUpAtHand().mergedWith[x]; }
  bool anyMerged() const { return setUpAtHand().merges; }
  // After the set-up steps: each internal node's own name, or where it is merged the net of the
  // nodes it joins.
  void nameInternalNodes();
  // After the set-up steps: the declared groups with the pairs every model couples, as the
  // class's set of them (none where nothing was declared).
  void finishCouplings();
  // Whether the Jacobians of this evaluation (their first count entries, n * n) are 0 outside
  // the couplings; the evaluation fails where they are not.
  inline bool withinCouplings(int count);
  void outsideCouplings(int a, int b);
  // Each partial of a contribution (kind, from a to b) that is not 0, as each(i, k, d) yields
  // them: one without a finite value is reported, then use(k, d) takes it.
  template <class Each, class Use>
  void eachPartial(const char* kind, int a, int b, int count, Each each, Use use);
  // Stamps a current or a charge given as its value and count partials: each(i, k, d) yields
  // partial i as the derivative d by probe k, ascending in k; by(k) is the derivative by probe k
  // (0 for one not given).
  template <class Each, class By>
  void addCurrent(const declarations& d, int a, int b, double I, int count, Each each, By by);
  template <class Each, class By>
  void addCharge(const declarations& d, int a, int b, double Q, int count, Each each, By by);
  // The slopes in ascending probe order, those of one probe summed in the order given; the
  // count of distinct probes.
  template <std::size_t L>
  static int sortedSlopes(const probeslope (&slopes)[L], probeslope (&sorted)[L]);
  template <std::size_t L>
  static double slopeOf(const probeslope (&sorted)[L], int count, int k);
  // A contribution's value at the true probe values: its value at the limited ones plus its
  // derivative times each shift, in probe order.
  template <class By> double atTrueProbes(const declarations& d, double value, By by) const {
    if (!limitShifted) return value;
    for (int j = 0; j < d.nlimited; j++) {
      double s = limitPrevious[d.nlimited + j];
      if (s != 0) value += by(d.limited[j]) * s;
    }
    return value;
  }
  double* limitShift() const { return limitPrevious + layout.nlimited; }
  int limitIndex(int k) const {
    TEVO_PRECONDITION(k >= 0 && k < layout.nprobes && layout.limitSlot[k] >= 0);
    return layout.limitSlot[k];
  }
  template <class D> void takeProbeAt(D& p, int j, double u) {
    double s = p.value - u;
    limitShift()[j] = s;
    p.value = u;
    if (s != 0) limitShifted = true;
  }
  // inline: each evaluation limits its probes, and a call would make it keep its values in
  // memory across it
  static double junctionStep(double U, double Uold, double Vt, double Vcrit) {
    return device::pnVoltage(U, Uold, Vt, Vcrit);
  }
  static double gateStep(double U, double Uold, double Vth) {
    return device::fetVoltage(U, Uold, Vth);
  }
  static double drainStep(double U, double Uold) { return device::fetVoltageDS(U, Uold); }
  // The first failure of an evaluation: the code-6 report with the cause as its message.
  void fail(const char* quantity, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // structural: the cause lies in the model's make (exception::structural), not at the point.
  void report(const std::string& cause, const std::string& text, bool structural = false);
  void nonFinite(const char* kind, int a, int b, int k, double x);
  // Whether the count values (n unless a class's constant says so) are all finite; the first
  // that is not fails the evaluation. x - x is 0 for a finite x and NaN otherwise, so one sum
  // tells, and only a failure looks for the value.
  bool finalValues(const double* values, const char* kind, int count) {
    double sum = 0;
    for (int i = 0; i < count; i++) sum += values[i] - values[i];
    return sum == 0 || firstNonFinite(values, kind);
  }
  bool finalValues(const double* values, const char* kind) {
    return finalValues(values, kind, n);
  }
  bool firstNonFinite(const double* values, const char* kind);

  // The thread's room for the two Jacobians, the branch charges and the capacitances of one
  // evaluation, and what of it earlier evaluations may have left other than 0: the first
  // staticHeld values, dynamicHeld from dynamicAt on and transientHeld from transientAt on
  // (modelframe.cpp). The rooms it outgrew stay until the thread ends: instances that have not
  // evaluated since still point into them.
  struct workarea {
    std::unique_ptr<double[]> values;
    int size = 0, staticHeld = 0, dynamicAt = 0, dynamicHeld = 0, transientAt = 0,
        transientHeld = 0;
    std::vector<std::unique_ptr<double[]>> outgrown;
  };
  static workarea& work();
  // The work area, zeroed, with room for at least count values.
  static void growWork(workarea& w, int count);
  // The kept Jacobians for the instance's present couplings (after the set-up steps).
  void keepJacobians();
  // This evaluation's static Jacobian (count entries, n * n) into Y, and the entries of both
  // that the instance keeps.
  inline void takeJacobians(int count);

  const shape& layout;
  // the number of kept entries of each Jacobian (kept below); whether the dynamic ones may hold
  // values other than 0
  int keptCount = 0;
  bool keptDynamic = false;
  bool keptDense = true;  // every place kept, in row-major order
  bool formedDynamic = false;  // this evaluation forms dynamicJacobian
  bool stampedStale = false;  // capacitances written for the first time since the list was made
  // whether the arrays that only some states write may hold values of an evaluation since they
  // were last cleared: nodeCharge, currentProduct and chargeProduct; the noise squares
  bool heldHB = false, heldNoise = false;
  bool limitFresh = true;    // no evaluation since restartDC: nothing to limit against
  bool limitShifted = false;  // some shift of this evaluation is not 0
  bool failed = false;        // this evaluation failed and was reported
  bool sampled = false;  // this evaluation is of a harmonic-balance sample (sampleLast)
  double* V = nullptr;       // node voltages of the evaluation
  double* probeV = nullptr;  // probe values of the evaluation
  // per limited probe: its value at the last step, then (limitShift) true minus limited value
  double* limitPrevious = nullptr;
  // per branchCapacitance entry: whether any evaluation has written it; and the places in the
  // class's capacitance list of the entries written so far, in the list's order (the others are 0
  // at every evaluation and stamp nothing)
  std::unique_ptr<unsigned char[]> capacitanceWritten;
  std::uint64_t writtenBits = 0;  // the same for the entries below 64, a bit each
  std::vector<unsigned short> stampedCapacitances;
  // the couplings of the instance, shared with the class's other instances of the same
  // (nullptr where every pair is coupled)
  const shape::couplingset* coupling = nullptr;
  // the kept entries of both Jacobians, keptCount each
  util::slab_array<double> kept;  // on a cache line
  // What the steps of the set-up at hand keep between them, one instance at a time on a thread
  // (initModel starts it afresh and lets it go): the merged chains, per node the root of its
  // chain (itself where none; none while merges is false, the first merge makes them) and per
  // root the bits of its chain's nodes, and the couplings declared, a row of bits per node (none
  // while declared is false; the first couple clears them).
  struct setUpState {
    // every member initialised, so that the thread's state needs no guard of its first use
    int mergedWith[32] = {};
    std::uint32_t chain[32] = {};
    std::uint32_t rows[32] = {};
    bool merges = false, declared = false;
  };
  // the state of the set-up at hand, which its thread keeps (null outside initModel: a step run
  // on its own works on the thread's)
  static setUpState& setUpOfThread();
  setUpState& setUpAtHand() const { return setUp ? *setUp : setUpOfThread(); }
  setUpState* setUp = nullptr;
  // harmonic balance: the limited probes' last values per time sample (nlimited each), and per
  // sample whether it has been evaluated since initHB; whether this evaluation is of such a sample
  std::vector<double> sampleLast;
  std::vector<unsigned char> sampleSeen;
  mutable object::kept temperatureSlot;  // of "Temp" among the instance's properties
  int stored = 0;
  util::slab_array<double> storage;  // on a cache line

public:
  // (the arrays, continued: those that only some stages read)
  double evalFrequency = 0;
  double* nodeCharge = nullptr;
  double* currentProduct = nullptr;
  double* chargeProduct = nullptr;
  slotted staticJacobian, dynamicJacobian;  // the kept entries (see above)
  slotted whiteNoise, flickerNoise, flickerExponent;  // a value per noise place
};

} // namespace tevo

// the contribution templates and the steps of every evaluation
#include "models/frame/contributions.h"
#include "models/frame/stages.h"

#endif
