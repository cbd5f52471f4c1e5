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
//                             a, +Q at b, and c * p into chargeProduct; with acActive (set from
//                             the first initDC on): dynamicJacobian like the static one;
//   noise between a and b     whiteNoise [a][b] (density in A^2/Hz), flickerNoise and
//                             flickerExponent [a][b]; [a][a] for a source from a to ground.
// Entries that fall on ground are left out; a partial derivative of exactly 0 adds nothing and is
// skipped. The flags hbActive, acActive and trActive say which arrays an evaluation fills.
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
//    results are those of the full tensor. All other arrays are owned buffers of their full
//    sizes, allocated once with the instance and zeroed there.
//  - initVerilog also takes the node voltages of the evaluation, which calcVerilog reads.
//  - A parameter value inside its range that leaves an equation without a finite value is
//    reported with cannotWork (model and instance named) and fails the analysis.
#ifndef TEVO_MODELS_MODELFRAME_H
#define TEVO_MODELS_MODELFRAME_H

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "circuit/circuit.h"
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

  // What a model class declares, and the lookups the frame derives from it (once per class).
  struct shape {
    shape(const char* type, int terminals, const char* const* internals, int ninternals,
          const probe* probes, int nprobes, const branch* charges, int ncharges,
          const noisesource* noise, int nnoise);

    const char* type;  // the netlist type, for messages
    int terminals, nodes;
    const char* const* internals;
    const probe* probes;
    int nprobes;
    const branch* charges;
    int ncharges;
    const noisesource* noise;
    int nnoise;

    // charge slot of the branch [a][b] ([a][a] to ground) at a * nodes + b; -1 when undeclared
    std::vector<int> slot;
    // the branchCharge entries [a][b] of the declared charges, in the order of calcTR's loops 1
    // (a != b, by rows) and 2 (the diagonal)
    std::vector<branch> chargeEntries;
    // one entry per (charge, probe): its branchCapacitance index and tensor indices [i][j][k][l],
    // in the order of calcTR's loops 3 to 6
    struct entry {
      int loop, i, j, k, l, index;
    };
    std::vector<entry> capacitances;
  };

  // An n x n array in row-major order, indexed [i][j].
  class square {
  public:
    double* operator[](int i) const { return data + i * n; }
    double* data = nullptr;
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
  void restartDC() override {}
  void calcNoiseSP(double frequency) override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double time) override;
  void initHB(int) override;
  void calcHB(int) override;
  void calcOperatingPoints() override {}
  void saveOperatingPoints() override {}
  using circuit::calcHB;
  using circuit::initHB;

  // ---- the model's steps ---------------------------------------------------------------------
  // Names the internal nodes, then loadVariables, initializeModel, initialStep,
  // initializeInstance.
  void initModel();
  virtual void loadVariables() = 0;
  virtual void initializeModel() {}
  virtual void initialStep() {}
  virtual void initializeInstance() {}
  // Clears the arrays the model fills and takes the node voltages of this evaluation.
  void initVerilog();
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
  std::size_t storageSize() const { return (std::size_t)stored * sizeof(double); }

  // ---- the arrays, as the last evaluation left them -----------------------------------------
  int hbActive = 0, acActive = 0, trActive = 0;
  double evalFrequency = 0;
  double* nodeCurrent = nullptr;
  double* nodeCharge = nullptr;
  double* currentProduct = nullptr;
  double* chargeProduct = nullptr;
  square staticJacobian, dynamicJacobian, branchCharge;
  double* branchCapacitance = nullptr;  // [slot * probes + probe]
  square whiteNoise, flickerNoise, flickerExponent;  // models with noise only

protected:
  template <int P> using dual = autodiff::dual<P>;

  // V(x) of this evaluation; ground reads 0.
  double voltage(int x) const { return x == gnd ? 0.0 : V[x]; }
  // Probe k of this evaluation as a dual number: its value, and 1 as its derivative by itself.
  template <int P> dual<P> probeDual(int k) const {
    dual<P> p(probeV[k]);
    p.partial[k] = 1;
    return p;
  }

  // A constant current from a to b: no derivatives.
  void current(int a, int b, double I);
  template <int P> void current(int a, int b, const dual<P>& I);
  template <int P> void charge(int a, int b, const dual<P>& Q);
  void whiteNoiseSource(int a, int b, double density);
  void flickerNoiseSource(int a, int b, double coefficient, double exponent);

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

private:
  // The column of the entry [a][b] of a charge, probe or noise source from a to b: b, or a for
  // one to ground, whose entry is on the diagonal.
  static int column(int a, int b) { return b == gnd ? a : b; }
  void checkNodes(int a, int b) const {
    TEVO_PRECONDITION(a >= gnd && a < n && b >= gnd && b < n && a != b);
  }
  // The Jacobian entries of the derivative d by probe k of a quantity that flows from a to b,
  // and a term added at a and subtracted at b.
  void stampProbe(square& J, int a, int b, int k, double d);
  static void addProduct(double* product, int a, int b, double term);
  void stampCharges();

  const shape& layout;
  int n;
  int stored = 0;
  std::unique_ptr<double[]> storage;
  double* V = nullptr;       // node voltages of the evaluation
  double* probeV = nullptr;  // probe values of the evaluation
};

// ---- contributions (templates: P is the model's probe count) --------------------------------

inline void modelframe::stampProbe(square& J, int a, int b, int k, double d) {
  const probe& p = layout.probes[k];
  if (a != gnd) {
    J[a][p.x] += d;
    if (p.y != gnd) J[a][p.y] -= d;
  }
  if (b != gnd) {
    J[b][p.x] -= d;
    if (p.y != gnd) J[b][p.y] += d;
  }
}

inline void modelframe::addProduct(double* product, int a, int b, double term) {
  if (a != gnd) product[a] += term;
  if (b != gnd) product[b] -= term;
}

template <int P> void modelframe::current(int a, int b, const dual<P>& I) {
  TEVO_PRECONDITION(P == layout.nprobes);
  current(a, b, I.value);
  double* product = hbActive ? currentProduct : nodeCurrent;
  for (int k = 0; k < P; k++) {
    double d = I.partial[k];
    if (d == 0.0) continue;
    stampProbe(staticJacobian, a, b, k, d);
    addProduct(product, a, b, d * probeV[k]);
  }
}

template <int P> void modelframe::charge(int a, int b, const dual<P>& Q) {
  TEVO_PRECONDITION(P == layout.nprobes);
  checkNodes(a, b);
  TEVO_PRECONDITION(a != gnd);
  int pair = a * n + column(a, b);
  int s = layout.slot[pair];
  TEVO_PRECONDITION(s >= 0);
  if (trActive) branchCharge.data[pair] += Q.value;
  if (hbActive) addProduct(nodeCharge, a, b, -Q.value);
  for (int k = 0; k < P; k++) {
    double c = Q.partial[k];
    if (c == 0.0) continue;
    if (acActive) stampProbe(dynamicJacobian, a, b, k, c);
    if (trActive) branchCapacitance[s * P + k] += c;
    if (hbActive) addProduct(chargeProduct, a, b, c * probeV[k]);
  }
}

} // namespace tevo

#endif
