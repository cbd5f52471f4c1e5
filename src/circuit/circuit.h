// The base of every component model and of the auxiliary circuits that analyses insert: terminals,
// one set of matrices per analysis family (S-parameters, noise, modified nodal analysis, harmonic
// balance), voltage-source numbering, flags, named operating points and characteristics, transient
// histories and, through the integrator base, the integration states.
//
// Every matrix is a flat row-major array of complex elements, absent until its alloc operation.
// Port indices p run over 0 .. size-1, local source indices k over 0 .. voltage sources-1; a
// net-wide source number is the circuit's first number (setVoltageSource) plus k. The read
// accessors of B, C, D and E take net-wide numbers and their write accessors local ones; for J it
// is the other way round. No element accessor checks an index or the existence of an array.
//
// Units: S and N are normalised to z0 = 50 ohms; Y in siemens, I and J in amperes, V and E in
// volts; capacitances in farads, charges in coulombs. The real analyses use the real parts.
#ifndef TEVO_CIRCUIT_H
#define TEVO_CIRCUIT_H

#include <cmath>
#include <complex>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/history.h"
#include "circuit/integrator.h"
#include "data/matrix.h"
#include "math/tvector.h"
#include "circuit/node.h"
#include "data/object.h"
#include "util/slab.h"

struct define_t;

namespace tevo {

class net;
class environment;
class substrate;

// Component kind codes, as getType() reports them; generated device models keep -1.
namespace kind {
enum : int {
  ground = 0, open, ashort, tee, cross, itrafo, resistor, capacitor, inductor, mutual,
  mutual2 = 10, mutualx, vccs, cccs, ccvs, vcvs, dcblock, dcfeed, biastee, pac,
  attenuator = 20, circulator, isolator, trafo, strafo, vdc, idc, vac, iac, vexp,
  iexp = 30, vfile, ifile, vam, vpm, phaseshifter, gyrator, tswitch, relais, tline,
  ctline = 40, coaxline, rectline, twistedpair, tline4p, rlcg, iprobe, vprobe, spfile, vpulse,
  ipulse = 50, vrect, irect, amplifier, coupler, hybrid, rfedd, vnoise, inoise, iinoise,
  ivnoise = 60, vvnoise, msline, mscorner, msmbend, msstep, msopen, msgap, mscoupled, mslange,
  mstee = 70, mscross, msvia, msrstub, bondwire, cpwline, cpwopen, cpwshort, cpwgap, cpwstep,
  opamp = 80, diode, jfet, bjt, mosfet, eqndefined, diac, triac, thyristor, tunneldiode,
  inverter = 90, logicnor, logicor, logicnand, logicand, logicxnor, logicxor, digisource, buffer,
  ecvs = 145,
  unknown = -1
};
} // namespace kind

// Every circuit starts on a cache line, so that the fields which the passes over a net's circuits
// read lie on the same lines of each (the first three and the line of its own fields), whatever
// the sizes of the circuits made before it.
class alignas(util::cache_line) circuit : public object, public integrator {
public:
  using complex = std::complex<double>;
  static constexpr double z0 = 50.0;  // reference impedance, ohms

  circuit();
  explicit circuit(int s);  // s >= 0 terminals, no matrices yet
  // Copies nodes (owned by the copy), matrices, operating points and states; no characteristics,
  // no histories, no environment.
  circuit(const circuit& c);
  circuit& operator=(const circuit&) = delete;
  virtual ~circuit();
  // Circuits lie in memory in the order they are made, each on its line: the solver's passes
  // over a large net then walk forwards through them.
  static void* operator new(std::size_t n) {
    return util::slab_allocate_aligned(n, alignof(circuit));
  }
  static void operator delete(void* p) noexcept { util::slab_free_aligned(p); }
  static void* operator new(std::size_t n, std::align_val_t a) {
    return util::slab_allocate_aligned(n, static_cast<std::size_t>(a));
  }
  static void operator delete(void* p, std::align_val_t) noexcept { util::slab_free_aligned(p); }

  // Stage operations, overridden by the components.
  virtual void initSP() { allocMatrixS(); }
  virtual void calcSP(double) {}
  virtual void initDC() { allocMatrixMNA(); }
  virtual void calcDC() {}
  virtual void restartDC() {}
  virtual void initNoiseSP() { allocMatrixN(0); }
  virtual void calcNoiseSP(double) {}
  virtual void initNoiseAC() { allocMatrixN(vsources); }
  virtual void calcNoiseAC(double) {}
  virtual void initAC() { allocMatrixMNA(); }
  virtual void calcAC(double) {}
  virtual void initTR() { allocMatrixMNA(); }
  virtual void calcTR(double) {}
  virtual void initHB() { allocMatrixMNA(); }  // linear components
  virtual void calcHB(double) {}
  virtual void initHB(int) { allocMatrixMNA(); }  // nonlinear devices
  virtual void calcHB(int) {}
  // Whether the equations of a transient step depend on the solution they are evaluated at
  // (beyond rounding): a net without such circuits is solved once per step.
  virtual bool followsSolution() const { return isNonLinear(); }
  // Whether its equations (and noise) stay as its initialisation for an AC or transient
  // analysis left them, at every frequency and time: the solver may evaluate it once a run.
  virtual bool constantEquations() const { return false; }
  // Whether the entries Y(i, j) and N(i, j) of terminals i and j can be non-zero: the solver
  // leaves out the pairs that are not (a device model's block of nodes that no quantity ties).
  // Set once the circuit's initDC has run.
  virtual bool coupled(int, int) const { return true; }
  // Whether its numeric properties are numbers that it works with, which the analyses check
  // where netlist variables give them; not where they name equations it evaluates itself.
  virtual bool numericProperties() const { return true; }
  // The first instant after t (seconds) at which its transient equations change abruptly (a
  // corner or jump of a source's waveform, a switching instant), as its initTR left it; infinity
  // where none follows. A jump is given as the last time before it (cornerBefore), so that a
  // step that ends there solves the old value. The step control ends a step on each instant.
  virtual double nextCorner(double) const { return INFINITY; }
  static double cornerBefore(double jump) { return std::nextafter(jump, -INFINITY); }
  virtual void calcOperatingPoints() {}
  virtual void saveOperatingPoints() {}
  virtual void calcCharacteristics(double) {}
  virtual void saveCharacteristics(double) {}
  virtual void saveCharacteristics(complex) {}

  // Size and nodes. A component has at most maxSize terminals: the places of its n x n entries
  // are counted by int (the netlist check refuses more, naming the line).
  static constexpr int maxSize = 46340;
  int getSize() const { return size; }
  // A new size gives fresh nodes and fresh S, N and MNA arrays; the same size changes nothing.
  void setSize(int s);
  void setNode(int p, const std::string& name, int intern = 0);
  node* getNode(int p) { return &nodes[p]; }
  const node* getNode(int p) const { return &nodes[p]; }
  // Whether node p is set (setNode) as this circuit's port p with that internal flag.
  bool nodeSetAs(int p, int intern) const {
    const node& n = nodes[p];
    return n.getInternal() == (intern != 0) && n.getCircuit() == this && n.getPort() == p;
  }
  // Node p as the internal node of that suffix (createInternal); a node that is one already is
  // left alone, so that a set-up done again builds no name.
  void setInternalNode(int p, const char* suffix);
  // "_" + c + "#" + n: the name of a node between the auxiliary circuits of a component c.
  static std::string createInternal(const std::string& c, const std::string& n);

  // Matrix management.
  void allocMatrixS();
  void allocMatrixN(int sources = 0);
  void allocMatrixMNA();
  void allocMatrixHB();
  // True once the harmonic-balance group (Q, QV, GV, CV) is allocated.
  bool hasMatrixHB() const { return VectorQ && MatrixQV && VectorGV && VectorCV; }
  void freeMatrixMNA();
  void freeMatrixHB();
  void clearY();
  void clearB();
  void clearC();
  void clearD();
  void clearE();
  void clearJ();
  void clearI();
  void clearV();

  // Element accessors.
  complex getS(int r, int c) const { return MatrixS[at(r, size, c)]; }
  void setS(int r, int c, complex z) { MatrixS[at(r, size, c)] = z; }
  complex getN(int r, int c) const { return MatrixN[at(r, size + nsources, c)]; }
  void setN(int r, int c, complex z) { MatrixN[at(r, size + nsources, c)] = z; }
  // Y keeps its entries row-major, n x n; or, where the circuit has given it places (keepY), only
  // those: an entry without a place reads 0 and takes only 0.
  complex getY(int r, int c) const {
    const int p = placeY(r, c);
    return p < 0 ? complex(0.0) : MatrixY[p];
  }
  void setY(int r, int c, complex z) { *writableY(r, c, z != 0.0) = z; }
  void addY(int r, int c, complex z) { *writableY(r, c, z != 0.0) += z; }
  void addY(int r, int c, double x) { *writableY(r, c, x != 0.0) += x; }
  double getG(int r, int c) const { return getY(r, c).real(); }
  void setG(int r, int c, double x) { *writableY(r, c, x != 0.0) = x; }
  // The place of Y(r, c) among the entries Y keeps, -1 for one it does not keep.
  int placeY(int r, int c) const { return placeYAt(r * size + c); }
  // The same for the entry at k = r * size + c.
  int placeYAt(int k) const { return ySlots ? ySlots[k] : k; }
  // Y keeps only the entries with a place in slots (n * n of them, count places from 0, -1 for
  // none; they must outlive the circuit's use of them), or every entry with nullptr. A change
  // of the count gives a fresh MNA block where one was allocated.
  void keepY(const int* slots, int count);
  std::size_t entriesOfY() const { return ySlots ? (std::size_t)yKept : square(size); }
  complex getB(int p, int k) const { return MatrixB[at(k - vsource, size, p)]; }
  void setB(int p, int k, complex z) { MatrixB[at(k, size, p)] = z; }
  complex getC(int k, int p) const { return MatrixC[at(k - vsource, size, p)]; }
  void setC(int k, int p, complex z) { MatrixC[at(k, size, p)] = z; }
  complex getD(int k, int l) const { return MatrixD[(k - vsource) * vsources + l - vsource]; }
  void setD(int k, int l, complex z) { MatrixD[k * vsources + l] = z; }
  complex getE(int k) const { return MatrixE[k - vsource]; }
  void setE(int k, complex z) { MatrixE[k] = z; }
  void setJ(int k, complex z) { MatrixJ[k - vsource] = z; }
  complex getJ(int k) const { return MatrixJ[k]; }
  complex getI(int p) const { return MatrixI[p]; }
  // The stored entries, for a solver that reads many of them: Y(r, c) at placeY(r, c),
  // B(p, k) at (k - vsource) * size + p, C(k, p) at (k - vsource) * size + p and D(k, l) at
  // (k - vsource) * vsources + l - vsource, as the getters read them.
  const complex* entriesY() const { return MatrixY; }
  const complex* entriesB() const { return MatrixB; }
  const complex* entriesC() const { return MatrixC; }
  const complex* entriesD() const { return MatrixD; }
  // The block of the node voltages, for a prefetch ahead of the hand-out of a solution.
  const complex* entriesV() const { return MatrixV; }
  // Ahead of a pass over the circuits, the lines of the object that the pass and the stages
  // read: the first three (the object's start, the integration state, the sizes, flags and
  // pointers to the blocks) and the first three of the component's own fields, after the
  // circuit's (where a device model keeps what every evaluation reads).
  void prefetchFields() const {
    const char* at = reinterpret_cast<const char*>(this);
    for (std::size_t line = 0; line < 3; line++) __builtin_prefetch(at + line * util::cache_line);
    for (std::size_t line = 0; line < 3; line++)
      __builtin_prefetch(at + sizeof(circuit) + line * util::cache_line);
  }
  void setI(int p, complex z) { MatrixI[p] = z; }
  void addI(int p, complex z) { MatrixI[p] += z; }
  void addI(int p, double x) { MatrixI[p] += x; }
  complex getV(int p) const { return MatrixV[p]; }
  void setV(int p, complex z) { MatrixV[p] = z; }
  complex getQ(int p) const { return VectorQ[p]; }
  void setQ(int p, complex z) { VectorQ[p] = z; }
  complex getGV(int p) const { return VectorGV[p]; }
  void setGV(int p, complex z) { VectorGV[p] = z; }
  complex getCV(int p) const { return VectorCV[p]; }
  void setCV(int p, complex z) { VectorCV[p] = z; }
  complex getQV(int r, int c) const { return MatrixQV[r * size + c]; }
  void setQV(int r, int c, complex z) { MatrixQV[r * size + c] = z; }

  // Whole-matrix transfer: a matrix of size x size elements (any shape) is copied in row-major
  // order, any other is ignored. The N transfers cover the first size x size elements of N.
  void setMatrixS(matrix m);
  void setMatrixN(matrix m);
  void setMatrixY(matrix m);
  matrix getMatrixS() const;
  matrix getMatrixN() const;
  matrix getMatrixY() const;

  // Sources.
  void setVoltageSources(int s);
  int getVoltageSources() const { return vsources; }
  void setVoltageSource(int s) { vsource = s; }
  int getVoltageSource() const { return vsource; }
  void setNoiseSources(int s);
  int getNoiseSources() const { return nsources; }
  // Ideal source k (local) of u volts from port pos to port neg.
  void voltageSource(int k, int pos, int neg, double u = 0.0);

  // Transient companion stamps (q a charge state, its current in q + 1; the others ports).
  // Inline, the first and the cross-capacitance one: the devices take them for most of their
  // charges at every Newton iteration, with constant terminals.
  void transientCapacitance(int q, int pos, int neg, double cap, double voltage, double charge) {
    TEVO_PRECONDITION(!ySlots);
    transientCapacitanceOn<2>(realPartsY(), realPartsI(), q, pos, neg, cap, voltage, charge);
  }
  void transientCapacitanceC(int a, int b, int c, int d, double cap, double voltage) {
    TEVO_PRECONDITION(!ySlots);
    transientCapacitanceCOn<2>(realPartsY(), realPartsI(), a, b, c, d, cap, voltage);
  }
  // The same two added to the real parts y of Y (size x size, row-major) and i of I, stride
  // doubles apart: those of the circuit's own entries (2), or those a device forms apart before
  // it writes its entries once (1, with its size as a constant).
  template <int stride, int columns = 0>
  void transientCapacitanceOn(double* y, double* i, int q, int pos, int neg, double cap,
                              double voltage, double charge) {
    const int size = columns ? columns : this->size;
    double g, c, current;
    setState(q, charge);
    integrateCharge(q, charge, cap, g, c, current);
    y[stride * (pos * size + pos)] += +g;
    y[stride * (neg * size + neg)] += +g;
    y[stride * (pos * size + neg)] += -g;
    y[stride * (neg * size + pos)] += -g;
    c = polarity * (current - g * voltage);
    i[stride * pos] += -c;
    i[stride * neg] += +c;
  }
  template <int stride, int columns = 0>
  void transientCapacitanceCOn(double* y, double* i, int a, int b, int c, int d, double cap,
                               double voltage) {
    const int size = columns ? columns : this->size;
    double g;
    conductor(cap, g);
    y[stride * (a * size + c)] += +g;
    y[stride * (b * size + d)] += +g;
    y[stride * (a * size + d)] += -g;
    y[stride * (b * size + c)] += -g;
    const double flow = polarity * g * voltage;
    i[stride * a] += +flow;
    i[stride * b] += -flow;
  }
  // The real parts of an n-terminal device's Y (row-major) and I, which it forms apart and then
  // writes once, with zero imaginary parts.
  template <int n> struct stamps {
    double y[n * n], i[n];
  };
  // Y's rows and then I lie side by side in the block: each entry is two stores, its real part
  // and a zero imaginary one, at places known to the compiler. The pass over the circuits reads
  // the real parts right after: stores of whole entries would hold those reads up, so the
  // imaginary parts go through a volatile pointer, which keeps the stores apart. Without
  // imaginary, the real parts alone (the transient stages): the imaginary ones stay the zeros
  // that the analysis's allocation of the block left, as a real analysis writes none and reads
  // none.
  template <int n> void writeStamps(const stamps<n>& s, bool imaginary = true) {
    TEVO_PRECONDITION(size == n && !ySlots);
    double* to = reinterpret_cast<double*>(MatrixY);
    volatile double* im = to;
    for (int k = 0; k < n * n; k++) {
      to[2 * k] = s.y[k];
      if (imaginary) im[2 * k + 1] = 0.0;
    }
    to = reinterpret_cast<double*>(MatrixI);
    im = to;
    for (int p = 0; p < n; p++) {
      to[2 * p] = s.i[p];
      if (imaginary) im[2 * p + 1] = 0.0;
    }
  }
  template <int n> void writeRealStamps(const stamps<n>& s) { writeStamps(s, false); }
  void transientCapacitance(int q, int node, double cap, double voltage, double charge);
  void transientCapacitanceQ(int q, int pos, int neg, double charge);
  void transientCapacitanceQ(int q, int node, double charge);
  void transientCapacitanceC2V(int a, int b, int c, double cap, double voltage);
  void transientCapacitanceC2Q(int a, int b, int c, double cap, double voltage);
  void transientCapacitanceC(int a, int b, double cap, double voltage);

  // Logs S at the status level, one row per line.
  void print() const;
  // For a circuit that cannot take part in the analysis at hand with its parameters (or at the
  // frequency at hand): logs "ERROR: <kind> `<name>': <cause>" and pushes the record (code 8)
  // "<kind> `<name>' cannot work with its parameters", with which the analysis fails; a record
  // of that text on top of the stack is not pushed again.
  void refuse(const char* kind, const char* format, ...) const
      __attribute__((format(printf, 3, 4)));

  // Plain fields.
  int getType() const { return type; }
  int getPort() const { return port; }
  void setPort(int p) { port = p; }
  int getInserted() const { return inserted; }
  void setInserted(int i) { inserted = i; }
  circuit* getNext() const { return next; }
  void setNext(circuit* c) { next = c; }
  circuit* getPrev() const { return prev; }
  void setPrev(circuit* c) { prev = c; }
  net* getNet() const { return subnet; }
  void setNet(net* n) { subnet = n; }
  environment* getEnv() const { return env; }
  void setEnv(environment* e) { env = e; }
  double* getDelta() const { return deltas; }
  void setDelta(double* d) { deltas = d; }
  substrate* getSubstrate() const { return subst; }
  void setSubstrate(substrate* s) { subst = s; }
  std::string getSubcircuit() const { return subcircuit ? *subcircuit : std::string(); }
  void setSubcircuit(const std::string& s) {
    subcircuit = s.empty() ? nullptr : std::make_unique<const std::string>(s);
  }
  // The definition record of the netlist line it was made from; none for the circuits that the
  // analyses insert.
  const define_t* getDefinition() const { return definition; }
  void setDefinition(const define_t* d) { definition = d; }
  // Whether the entries of its nodal equations (Y, I and, with voltage sources, E, B, C and D)
  // are all numbers; a circuit without its nodal block holds none that is not.
  bool finiteMNA() const;

  // Flags.
  bool isEnabled() const { return flag(ENABLED); }
  void setEnabled(bool on) { setFlag(ENABLED, on); }
  bool isNonLinear() const { return !flag(LINEAR); }
  void setNonLinear(bool on) { setFlag(LINEAR, !on); }
  bool isOriginal() const { return flag(ORIGINAL); }
  void setOriginal(bool on) { setFlag(ORIGINAL, on); }
  bool isVSource() const { return flag(VSOURCE); }
  void setVSource(bool on) { setFlag(VSOURCE, on); }
  bool isISource() const { return flag(ISOURCE); }
  void setISource(bool on) { setFlag(ISOURCE, on); }
  bool isInternalVoltageSource() const { return flag(INTVSOURCE); }
  void setInternalVoltageSource(bool on) { setFlag(INTVSOURCE, on); }
  bool isVariableSized() const { return flag(VARSIZE); }
  void setVariableSized(bool on) { setFlag(VARSIZE, on); }
  bool isProbe() const { return flag(PROBE); }
  void setProbe(bool on) { setFlag(PROBE, on); }
  bool hasHistory() const { return flag(HISTORY); }
  void setHistory(bool on) { setFlag(HISTORY, on); }
  // Set by a device whose latest evaluation limited the step of a junction voltage: it was
  // stamped at another voltage than the solution shows, so a Newton iteration cannot end there.
  bool isLimited() const { return flag(LIMITED); }
  void setLimited(bool on) { setFlag(LIMITED, on); }
  // Set by a device whose latest evaluation took another branch of its equations than the one
  // before (a channel whose drain and source changed places): its equivalent currents moved
  // with the branch, not only with the solution.
  bool isTurned() const { return flag(TURNED); }
  void setTurned(bool on) { setFlag(TURNED, on); }

  // Operating points: add keeps an existing value, set overwrites or adds, a missing name reads 0.
  // The names are shared with every circuit that set the same ones in the same order; walking
  // yields (name, value) entries in hash-map order.
  void addOperatingPoint(const std::string& name, double value);
  double getOperatingPoint(const std::string& name) const;
  void setOperatingPoint(const std::string& name, double value);
  bool hasOperatingPoint(const std::string& name) const;
  valuetable& getOperatingPoints() { return published(); }
  // Characteristics: the same operations on their own table.
  void addCharacteristic(const std::string& name, double value);
  double getCharacteristic(const std::string& name) const;
  void setCharacteristic(const std::string& name, double value);
  bool hasCharacteristic(const std::string& name) const;
  valuetable& getCharacteristics() { return charac; }

  // Histories: p < size the voltage of node p, size + k the current of source k (local); all on
  // the transient analysis's shared time axis. Times in seconds.
  void initHistory(double age);
  void deleteHistory();
  void setHistoryAge(double age);
  double getHistoryAge() const;
  void applyHistory(history* h);
  void appendHistory(int i, double value);
  void truncateHistory(double t);
  int getHistorySize() const;
  double getHistoryTFromIndex(int i) const;
  double getV(int p, double t) const;
  double getJ(int k, double t) const;
  double getV(int p, int i) const;
  // The newest value of history i (0 without values), also after old values were dropped.
  double getHistoryNewest(int i) const {
    history* h = historyAt(i);
    if (!h) return 0.0;
    long n = (long)h->size() - (long)h->leftidx() + (long)h->unused();
    return h->getValfromidx((int)n - 1);
  }

protected:
  int polarity = 1;  // multiplies the companion currents of the charge stamps

  // A circuit whose operating points are many can keep them in a form of its own until they are
  // read (most runs never read them): it defers them, and the first read of the table after
  // that has publishOperatingPoints write them; it settles them where what that form stands on
  // is about to change.
  void deferOperatingPoints() { setFlag(DEFERRED, true); }
  void settleOperatingPoints() { takeDeferred(); }
  virtual void publishOperatingPoints() {}

  // The real parts of Y and I in place, Y(r, c) at [2 * (r * size + c)] and I(p) at [2 * p]: for
  // a device that adds many real stamps at a time, as addY and addI with a real value would.
  double* realPartsY() { return reinterpret_cast<double*>(MatrixY); }
  double* realPartsI() { return reinterpret_cast<double*>(MatrixI); }

private:
  enum : int {
    ENABLED = 0x1, LINEAR = 0x2, ORIGINAL = 0x4, VSOURCE = 0x8, ISOURCE = 0x10,
    INTVSOURCE = 0x20, VARSIZE = 0x40, PROBE = 0x80, HISTORY = 0x100, LIMITED = 0x200,
    TURNED = 0x400, DEFERRED = 0x800
  };
  // Beside the circuits, in the order they are made, like the circuits themselves.
  using array = util::slab_array<complex>;

  // The place of entry (r, c) of a row-major array of the given row length, and the entries of
  // an n x n one, in 64 bits: a row beyond the int range of places still has its place.
  static std::size_t at(int r, int row, int c) { return (std::size_t)r * row + c; }
  static std::size_t square(int n) { return (std::size_t)n * n; }
  bool flag(int bit) const { return (flags & bit) != 0; }
  void setFlag(int bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
  // The deferred operating points into the table, before anything reads it.
  void takeDeferred() const;
  // The table of operating points with the deferred ones in it.
  valuetable& published() {
    takeDeferred();
    return oper;
  }
  const valuetable& published() const {
    takeDeferred();
    return oper;
  }
  void makeNodes();
  void freeMatrices();
  void copyMatrices(const circuit& c);
  history* historyAt(int i) const;

  // What a stage and the solver's passes over every circuit of a large net read and write comes
  // first and lies together: after the integration state (the object's second line), on the
  // third line, the sizes, the flags, the pointers into the MNA group, the step history and the
  // places of Y; then the other blocks of the group (Y, I, V, E, J, B, C and D lie in this order
  // in one block).
  int size = 0;
  int vsource = -1;
  int flags = LINEAR | ORIGINAL;
  complex *MatrixY = nullptr, *MatrixI = nullptr, *MatrixV = nullptr;
  double* deltas = nullptr;
  const int* ySlots = nullptr;  // the places of Y's entries where it keeps some only
  complex *MatrixB = nullptr, *MatrixC = nullptr, *MatrixD = nullptr, *MatrixE = nullptr;
  complex* MatrixJ = nullptr;
  int vsources = 0;
  int yKept = 0;

protected:
  int type = kind::unknown;

private:
  circuit* next = nullptr;
  circuit* prev = nullptr;
  int port = 0;
  int nsources = 0;
  int inserted = -1;
  std::size_t nalloc = 0;  // elements of N as allocated
  int mnasources = 0;  // voltage sources the MNA group was allocated for
  std::size_t mnaElements() const;
  void placeMatrixMNA();
  // Y(r, c) for a write of the given value: an entry without a place takes only 0, written to
  // a spare that nothing reads.
  complex* writableY(int r, int c, bool nonZero) {
    const int p = placeY(r, c);
    if (p >= 0) return MatrixY + p;
    TEVO_PRECONDITION_AS(!nonZero, "Y(r, c) has a place or stays 0");
    static thread_local complex spare;
    spare = 0.0;
    return &spare;
  }

  array mna;
  array MatrixS, MatrixN;
  array VectorQ, MatrixQV, VectorGV, VectorCV;
  std::unique_ptr<const std::string> subcircuit;  // none at the top level
  std::vector<node> nodes;
  substrate* subst = nullptr;
  const define_t* definition = nullptr;
  valuetable oper;
  valuetable charac;
  net* subnet = nullptr;
  environment* env = nullptr;
  int nHistories = 0;
  std::unique_ptr<history[]> histories;
};

// Temperature in kelvin of t degrees Celsius.
inline double celsius2kelvin(double t) {
  constexpr double kelvin_zero = -273.15;
  return t - kelvin_zero;
}
inline double cubic(double x) { return x * x * x; }

} // namespace tevo

#endif
