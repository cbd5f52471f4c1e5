// The circuit base class: construction and copying, matrix storage, whole-matrix transfer, the
// voltage-source and transient companion stamps, the S-parameter printout, the refusal and the
// finiteness test of the nodal equations, and the operating points, characteristics and
// histories. Conventions as in circuit.h.
#include "circuit/circuit.h"

#include <cstdarg>
#include <cstring>

#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "math/tvector.h"
#include "util/cnumber.h"
#include "util/finite.h"

namespace tevo {

namespace {

using complex = std::complex<double>;
using array = util::slab_array<complex>;

// A zeroed array of n elements.
array fresh(std::size_t n) { return util::slab_make<complex>(n, util::cache_line); }

// An absent array stays absent in the copy, so the copy lacks the same matrices as its source. The
// loop reads n elements, so n must not exceed the length a was allocated with.
array duplicate(const array& a, std::size_t n) {
  if (!a) return nullptr;
  array b = fresh(n);
  for (std::size_t i = 0; i < n; i++) b[i] = a[i];
  return b;
}

// Does nothing without an array, so the clear operations may run before an allocation, or on the
// source blocks of a circuit without sources.
void zero(complex* a, std::size_t n) {
  if (!a) return;
  for (std::size_t i = 0; i < n; i++) a[i] = 0.0;
}

void zero(array& a, std::size_t n) { zero(a.get(), n); }

// Zeroes an existing array, or makes it.
void reuse(array& a, std::size_t n) {
  // The length of an existing array is not compared with n. This holds because the callers size
  // their arrays by the terminal count alone, and setSize() frees them before it changes that
  // count.
  if (a)
    zero(a, n);
  else
    a = fresh(n);
}

} // namespace

circuit::circuit() = default;

circuit::circuit(int s) {
  TEVO_PRECONDITION(s >= 0);
  size = s;
  makeNodes();
}

// Pointers to things the circuit does not own (list links, net, substrate, step history, places of
// Y) are shared with c. The list neighbours still point at c, not at the copy. The matrix pointers
// start null and are filled by copyMatrices().
circuit::circuit(const circuit& c)
    : object(c), integrator(c), polarity(c.polarity), size(c.size), vsource(c.vsource),
      flags(c.flags), deltas(c.deltas), ySlots(c.ySlots), vsources(c.vsources), yKept(c.yKept),
      type(c.type), next(c.next), prev(c.prev), port(c.port), nsources(c.nsources),
      inserted(c.inserted), nalloc(c.nalloc), mnasources(c.mnasources),
      subcircuit(c.subcircuit ? std::make_unique<const std::string>(*c.subcircuit) : nullptr),
      subst(c.subst), definition(c.definition), oper(c.oper), subnet(c.subnet) {
  if (size > 0) {
    nodes = c.nodes;
    // nodeSetAs() compares a node's circuit with this, so the nodes must name the copy as theirs.
    for (node& n : nodes) n.setCircuit(this);
    copyMatrices(c);
  } else {
    // Without terminals no array is copied, so the counts inherited from c must not claim any
    // elements.
    nalloc = mnasources = 0;
  }
}

circuit::~circuit() {
  freeMatrices();
  deleteHistory();
}

// Each array is copied with the dimensions it was allocated with, which a later change of the
// source counts does not alter.
void circuit::copyMatrices(const circuit& c) {
  const std::size_t n2 = square(size);
  MatrixS = duplicate(c.MatrixS, n2);
  // Takes nalloc rather than the present counts. With 2 terminals and 1 noise source N has 9
  // elements; after setNoiseSources(3) the counts would give 25, and the copy would read past the
  // end.
  MatrixN = duplicate(c.MatrixN, nalloc);
  // allocMatrixHB() makes the four arrays together, so one of them stands for the group.
  if (c.MatrixQV) {
    MatrixQV = duplicate(c.MatrixQV, n2);
    VectorGV = duplicate(c.VectorGV, size);
    VectorCV = duplicate(c.VectorCV, size);
    VectorQ = duplicate(c.VectorQ, size);
  }
  if (c.mna) {
    // mnasources was already taken from c, so mnaElements() gives the length of c's block. The
    // pointers are then placed anew, since they must lead into this circuit's own block.
    mna = duplicate(c.mna, mnaElements());
    placeMatrixMNA();
  }
}

void circuit::freeMatrices() {
  MatrixS.reset();
  MatrixN.reset();
  nalloc = 0;
  freeMatrixMNA();
  freeMatrixHB();
}

void circuit::makeNodes() {
  // Clearing first makes each node a new one; resize() alone would keep the names and flags of
  // those already there.
  nodes.clear();
  nodes.resize((std::size_t)size);
}

void circuit::setSize(int s) {
  if (s == size) return;
  TEVO_PRECONDITION(s >= 0);
  // placeY() counts places as int. 46340 squared is 2147395600, which still fits in 32 bits, while
  // 46341 squared is 2147488281 and does not.
  TEVO_PRECONDITION(s <= maxSize);
  // The harmonic-balance group goes too: arrays of the old size would be overrun.
  freeMatrices();
  nodes.clear();
  size = s;
  // Must precede allocMatrixMNA() below, which sizes the block by entriesOfY().
  ySlots = nullptr;  // places of the old size
  yKept = 0;
  if (size > 0) {
    makeNodes();
    allocMatrixS();
    // Passes the present count, as the default argument of 0 would drop the noise sources.
    allocMatrixN(nsources);
    allocMatrixMNA();
  }
}

void circuit::setNode(int p, const std::string& name, int intern) {
  node& n = nodes[p];
  n.setName(name);
  n.setCircuit(this);
  n.setPort(p);
  n.setInternal(intern);
}

void circuit::setInternalNode(int p, const char* suffix) {
  if (nodeSetAs(p, 1)) {
    // "_" circuit "#" suffix
    const char *at = nodes[p].getName(), *owner = getName();
    const std::size_t length = std::strlen(owner);
    // Tests the name in place. For circuit "X1" and suffix "cap" it expects '_' at 0, "X1" from 1,
    // '#' at 3 and "cap" from 4. The order matters: each test that succeeds shows that the name is
    // long enough for the next one.
    if (at[0] == '_' && std::strncmp(at + 1, owner, length) == 0 && at[1 + length] == '#' &&
        std::strcmp(at + 2 + length, suffix) == 0)
      return;
  }
  setNode(p, createInternal(getName(), suffix), 1);
}

std::string circuit::createInternal(const std::string& c, const std::string& n) {
  return "_" + c + "#" + n;
}

// ---------------------------------------------------------------- matrix storage

void circuit::allocMatrixS() { reuse(MatrixS, square(size)); }

void circuit::allocMatrixN(int sources) {
  nsources = sources;
  // nsources is set first because it is also part of the row length that getN() and setN() use.
  nalloc = square(size + nsources);
  MatrixN = fresh(nalloc);
}

void circuit::allocMatrixMNA() {
  // Frees even when the size is unchanged, because the number of voltage sources may differ from
  // that of the last block. The new block is zeroed, so the stored solution in V and J is lost as
  // well.
  freeMatrixMNA();
  if (size <= 0) return;
  mnasources = vsources > 0 ? vsources : 0;
  mna = fresh(mnaElements());
  placeMatrixMNA();
}

// The elements of the block for the present size and source count.
std::size_t circuit::mnaElements() const {
  const std::size_t n = (std::size_t)size, m = (std::size_t)mnasources;
  return entriesOfY() + 2 * n + 2 * m + 2 * m * n + m * m;
}

void circuit::keepY(const int* slots, int count) {
  // Taken before ySlots changes, to be compared afterwards. New places with the same count keep
  // the block and its old values, so Y has to be written again before it is read.
  const std::size_t before = entriesOfY();
  ySlots = slots;
  yKept = slots ? count : 0;
  if (mna && entriesOfY() != before) allocMatrixMNA();
}

// The pointers into the block for the present size and source count; the source blocks only
// with sources.
void circuit::placeMatrixMNA() {
  const std::size_t n = (std::size_t)size, m = (std::size_t)mnasources;
  complex* p = mna.get();
  MatrixY = p;
  MatrixI = MatrixY + entriesOfY();
  MatrixV = MatrixI + n;
  if (m == 0) {
    MatrixE = MatrixJ = MatrixB = MatrixC = MatrixD = nullptr;
    return;
  }
  MatrixE = MatrixV + n;
  MatrixJ = MatrixE + m;
  MatrixB = MatrixJ + m;
  MatrixC = MatrixB + m * n;
  MatrixD = MatrixC + m * n;
}

void circuit::refuse(const char* kind, const char* format, ...) const {
  va_list args;
  va_start(args, format);
  const std::string cause = util::vsformat(format, args);
  va_end(args);
  // The cause is logged on every call; only the record on the stack is kept from repeating, so a
  // refusal at each of many frequencies does not pile up.
  logprint(0, "ERROR: %s `%s': %s\n", kind, getName(), cause.c_str());
  exception* e = new exception(8);
  e->setText("%s `%s' cannot work with its parameters", kind, getName());
  const exception* top = estack.top();
  if (top && top->getCode() == 8 && top->getText() &&
      std::strcmp(top->getText(), e->getText()) == 0)
    delete e;
  else
    estack.push(e);
}

bool circuit::finiteMNA() const {
  if (!mna) return true;
  auto finite = [](const complex* p, std::size_t count) {
    // The standard lays out a complex<double> as two adjacent doubles, real part first, hence
    // twice the count.
    return allFinite(reinterpret_cast<const double*>(p), 2 * count);
  };
  const std::size_t n = (std::size_t)size, m = (std::size_t)mnasources;
  // V and J are left out: they hold the solution, not the equations.
  if (!finite(MatrixY, entriesOfY()) || !finite(MatrixI, n)) return false;
  // E, then past J the blocks B, C and D side by side
  return m == 0 || (finite(MatrixE, m) && finite(MatrixB, 2 * m * n + m * m));
}

void circuit::allocMatrixHB() {
  reuse(VectorQ, size);
  reuse(MatrixQV, square(size));
  reuse(VectorCV, size);
  reuse(VectorGV, size);
}

// The pointers lead into the block and must go with it. Once null, they turn the clear operations
// into no-ops.
void circuit::freeMatrixMNA() {
  mna.reset();
  MatrixY = MatrixB = MatrixC = MatrixD = MatrixE = MatrixI = MatrixV = MatrixJ = nullptr;
  mnasources = 0;
}

void circuit::freeMatrixHB() {
  for (array* a : {&VectorQ, &MatrixQV, &VectorCV, &VectorGV}) a->reset();
}

// Covers just the entries that Y keeps, which can be fewer than size * size.
void circuit::clearY() { zero(MatrixY, entriesOfY()); }
// The source blocks are cleared as allocated: a source count changed since then takes effect at
// the next allocMatrixMNA().
void circuit::clearB() { zero(MatrixB, (std::size_t)mnasources * size); }
void circuit::clearC() { zero(MatrixC, (std::size_t)mnasources * size); }
void circuit::clearD() { zero(MatrixD, square(mnasources)); }
void circuit::clearE() { zero(MatrixE, mnasources); }
void circuit::clearJ() { zero(MatrixJ, mnasources); }
void circuit::clearI() { zero(MatrixI, (std::size_t)size); }
void circuit::clearV() { zero(MatrixV, (std::size_t)size); }

// ---------------------------------------------------------------- whole-matrix transfer

namespace {

void fromMatrix(complex* a, const matrix& m, int size) {
  int r = m.getRows(), c = m.getCols();
  const std::size_t n = (std::size_t)r * (std::size_t)c;
  // Only the number of elements counts: for size 2 a 1 x 4 matrix is copied too.
  if (!a || r <= 0 || c <= 0 || n != (std::size_t)size * (std::size_t)size) return;
  const complex* d = m.getData();
  for (std::size_t i = 0; i < n; i++) a[i] = d[i];
}

matrix toMatrix(const complex* a, int size) {
  matrix m(size);
  if (!a) return m;
  for (int i = 0; i < size; i++)
    for (int j = 0; j < size; j++) m(i, j) = a[(std::size_t)i * size + j];
  return m;
}

} // namespace

void circuit::setMatrixS(matrix m) { fromMatrix(MatrixS.get(), m, size); }
void circuit::setMatrixN(matrix m) { fromMatrix(MatrixN.get(), m, size); }
void circuit::setMatrixY(matrix m) {
  if (!ySlots) return fromMatrix(MatrixY, m, size);
  // Here the shape must match exactly, as entries are addressed by row and column. A non-zero
  // value for an entry without a place violates the precondition in writableY().
  if (!MatrixY || m.getRows() != size || m.getCols() != size) return;
  for (int r = 0; r < size; r++)
    for (int c = 0; c < size; c++) setY(r, c, m(r, c));
}
matrix circuit::getMatrixS() const { return toMatrix(MatrixS.get(), size); }
matrix circuit::getMatrixN() const { return toMatrix(MatrixN.get(), size); }
matrix circuit::getMatrixY() const {
  if (!ySlots || !MatrixY) return toMatrix(MatrixY, size);
  matrix m(size);
  for (int r = 0; r < size; r++)
    for (int c = 0; c < size; c++) m(r, c) = getY(r, c);
  return m;
}

// ---------------------------------------------------------------- sources and stamps

void circuit::setVoltageSources(int s) {
  TEVO_PRECONDITION(s >= 0);
  // Changes the row length of getD() and setD() at once, while the block keeps its old layout.
  // allocMatrixMNA() has to follow before the source blocks are used.
  vsources = s;
}

void circuit::setNoiseSources(int s) {
  TEVO_PRECONDITION(s >= 0);
  // Likewise, getN() and setN() use the new row length at once, so N needs allocMatrixN() before
  // its next use.
  nsources = s;
}

// Row k of C states V(pos) - V(neg) = u, and column k of B carries the source current into the two
// node equations. The zero in D makes the voltage independent of that current.
void circuit::voltageSource(int k, int pos, int neg, double u) {
  setC(k, pos, +1.0);
  setC(k, neg, -1.0);
  setB(pos, k, +1.0);
  setB(neg, k, -1.0);
  setD(k, k, 0.0);
  setE(k, u);
}

void circuit::transientCapacitance(int q, int node, double cap, double voltage, double charge) {
  double g, i;
  setState(q, charge);
  integrate(q, cap, g, i);
  addY(node, node, +g);
  i = polarity * (getState(q + 1) - g * voltage);
  addI(node, -i);
}

// Stamps the charge's current only, from state q + 1. No Y entry is made, so its dependence on the
// node voltages has to be stamped separately.
void circuit::transientCapacitanceQ(int q, int pos, int neg, double charge) {
  double unused1, unused2;
  setState(q, charge);
  integrate(q, 0, unused1, unused2);
  double i = polarity * getState(q + 1);
  addI(pos, -i);
  addI(neg, +i);
}

void circuit::transientCapacitanceQ(int q, int node, double charge) {
  double unused1, unused2;
  setState(q, charge);
  integrate(q, 0, unused1, unused2);
  addI(node, -polarity * getState(q + 1));
}

void circuit::transientCapacitanceC2V(int a, int b, int c, double cap, double voltage) {
  double g;
  conductor(cap, g);
  addY(a, b, +g);
  addY(a, c, -g);
  addI(a, polarity * g * voltage);
}

// The reverse case: the charge lies between a and b, and the single node c controls it.
void circuit::transientCapacitanceC2Q(int a, int b, int c, double cap, double voltage) {
  double g;
  conductor(cap, g);
  addY(a, c, +g);
  addY(b, c, -g);
  double i = polarity * g * voltage;
  addI(a, +i);
  addI(b, -i);
}

void circuit::transientCapacitanceC(int a, int b, double cap, double voltage) {
  double g;
  conductor(cap, g);
  addY(a, b, +g);
  addI(a, polarity * g * voltage);
}

void circuit::print() const {
  if (!MatrixS) return;
  for (int i = 0; i < size; i++) {
    for (int j = 0; j < size; j++) {
      complex z = getS(i, j);
      logprint(1, "%s S%d%d(%+.3e,%+.3e) ", getName(), i, j, z.real(), z.imag());
    }
    logprint(1, "\n");
  }
}

// ---------------------------------------------------------------- named values

// The table is this circuit's state, read through a const circuit as well: publishing changes
// what it holds, not what it reads as.
void circuit::takeDeferred() const {
  if (!flag(DEFERRED)) return;
  circuit* self = const_cast<circuit*>(this);
  // Cleared before publishing: publishOperatingPoints() may write through setOperatingPoint(),
  // which comes back here and would otherwise recurse without end.
  self->setFlag(DEFERRED, false);
  self->publishOperatingPoints();
}

void circuit::addOperatingPoint(const std::string& n, double v) { published().add(n, v); }
double circuit::getOperatingPoint(const std::string& n) const { return published().get(n); }
void circuit::setOperatingPoint(const std::string& n, double v) { published().set(n, v); }
bool circuit::hasOperatingPoint(const std::string& n) const { return published().has(n); }
// Characteristics are never deferred, so these go straight to their table.
void circuit::addCharacteristic(const std::string& n, double v) { charac.add(n, v); }
double circuit::getCharacteristic(const std::string& n) const { return charac.get(n); }
void circuit::setCharacteristic(const std::string& n, double v) { charac.set(n, v); }
bool circuit::hasCharacteristic(const std::string& n) const { return charac.has(n); }

// ---------------------------------------------------------------- histories

void circuit::initHistory(double age) {
  // Node voltages come first, then source currents: with 2 terminals and 1 source, histories 0 and
  // 1 are voltages and 2 is the current. A source count changed later needs a new call. The
  // HISTORY flag is not raised here, though deleteHistory() lowers it.
  nHistories = size + vsources;
  histories.reset(nHistories > 0 ? new history[(std::size_t)nHistories] : nullptr);
  setHistoryAge(age);
}

void circuit::deleteHistory() {
  histories.reset();
  nHistories = 0;
  setHistory(false);
}

void circuit::setHistoryAge(double age) {
  for (int i = 0; i < nHistories; i++) histories[i].setAge(age);
}

history* circuit::historyAt(int i) const {
  // Only the total count bounds i, so an index past the last node reads a source current. The
  // getters turn a null result into 0.
  return (i >= 0 && i < nHistories) ? &histories[i] : nullptr;
}

double circuit::getHistoryAge() const {
  // History 0 stands for all of them, as setHistoryAge() gives each the same age.
  history* h = historyAt(0);
  return h ? h->getAge() : 0.0;
}

void circuit::applyHistory(history* h) {
  for (int i = 0; i < nHistories; i++) histories[i].apply(*h);
}

void circuit::appendHistory(int i, double value) {
  if (i >= 0 && i < nHistories) histories[i].push_back(value);
}

void circuit::truncateHistory(double t) {
  for (int i = 0; i < nHistories; i++) histories[i].truncate(t);
}

int circuit::getHistorySize() const {
  history* h = historyAt(0);
  return h ? (int)h->size() : 0;
}

double circuit::getHistoryTFromIndex(int i) const {
  history* h = historyAt(0);
  return h ? h->getTfromidx(i) : 0.0;
}

double circuit::getV(int p, double t) const {
  history* h = historyAt(p);
  return h ? h->nearest(t, true) : 0.0;
}

double circuit::getJ(int k, double t) const {
  history* h = historyAt(size + k);
  return h ? h->nearest(t, true) : 0.0;
}

// The type of the second argument picks the overload: getV(0, 1) reads the value at index 1,
// getV(0, 1.0) the one nearest to 1 second.
double circuit::getV(int p, int i) const {
  history* h = historyAt(p);
  return h ? h->getValfromidx(i) : 0.0;
}

} // namespace tevo
