// The frame's storage, its derived lookups and its stage operations (conventions in
// modelframe.h).
#include "models/frame/modelframe.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <tuple>

#include "circuit/net.h"
#include "components/devices/device.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "circuit/node.h"
#include "data/logging.h"
#include "util/cnumber.h"

namespace tevo {

namespace {

// noise densities are normalised to kB T0 with the constants of the semiconductor devices
using device::kB;
using device::T0;

} // namespace

modelframe::setUpState& modelframe::setUpOfThread() {
  static thread_local setUpState s;
  return s;
}

modelframe::shape::shape(const char* type, int terminals, const char* const* internals,
                         int ninternals, const probe* probes, int nprobes, const branch* charges,
                         int ncharges, const noisesource* noise, int nnoise, const int* limited,
                         int nlimited)
    : type(type), terminals(terminals), nodes(terminals + ninternals), internals(internals),
      probes(probes), nprobes(nprobes), charges(charges), ncharges(ncharges), noise(noise),
      nnoise(nnoise), limited(limited), nlimited(nlimited), limitSlot((std::size_t)nprobes, -1),
      slot((std::size_t)nodes * nodes, -1) {
  auto node = [this](int x, bool groundAllowed) {
    return (x >= 0 && x < nodes) || (groundAllowed && x == gnd);
  };
  for (int k = 0; k < nprobes; k++) {
    TEVO_PRECONDITION(node(probes[k].x, false) && node(probes[k].y, true));
    TEVO_PRECONDITION(probes[k].x != probes[k].y);
    for (int m = 0; m < k; m++)
      TEVO_PRECONDITION(probes[m].x != probes[k].x || probes[m].y != probes[k].y);
  }
  for (int s = 0; s < ncharges; s++) {
    const branch& c = charges[s];
    TEVO_PRECONDITION(node(c.a, false) && node(c.b, true) && c.a != c.b);
    const chargeEntry e = chargeOf(s, c);
    const int pair = e.a * nodes + e.b;
    TEVO_PRECONDITION(slot[pair] < 0);
    slot[pair] = s;
    chargeEntries.push_back(e);
    for (int k = 0; k < nprobes; k++)
      capacitances.push_back(capacitanceOf(nodes, nprobes, s, c, k, probes[k]));
  }
  std::sort(chargeEntries.begin(), chargeEntries.end(), chargeBefore);
  std::sort(capacitances.begin(), capacitances.end(), capacitanceBefore);
  TEVO_PRECONDITION(capacitances.size() <= 65536);  // an instance lists its places as shorts

  if (nnoise > 0) noiseSlot.assign((std::size_t)nodes * nodes, -1);
  for (int e = 0; e < nnoise; e++) {
    TEVO_PRECONDITION(node(noise[e].a, false) && node(noise[e].b, true) &&
                      noise[e].a != noise[e].b);
    int& place = noiseSlot[(std::size_t)(noise[e].a * nodes + column(noise[e].a, noise[e].b))];
    if (place < 0) place = nnoisePlaces++;
    noiseAt.push_back(place);
  }
  if (nodes <= 32) {
    noiseRows.resize((std::size_t)nodes);
    for (int i = 0; i < nodes; i++) noiseRows[(std::size_t)i] = 1u << i;
    for (int e = 0; e < nnoise; e++) {
      const int a = noise[e].a, b = noise[e].b;
      if (b == gnd) continue;
      noiseRows[(std::size_t)a] |= 1u << b;
      noiseRows[(std::size_t)b] |= 1u << a;
    }
  }
  everyPlace.resize((std::size_t)nodes * nodes);
  for (int k = 0; k < nodes * nodes; k++) everyPlace[(std::size_t)k] = k;
  // ascending, so that a contribution's shifts are applied in probe order
  for (int j = 0; j < nlimited; j++) {
    TEVO_PRECONDITION(limited[j] >= 0 && limited[j] < nprobes);
    TEVO_PRECONDITION(j == 0 || limited[j - 1] < limited[j]);
    limitSlot[limited[j]] = j;
  }
}

// One zeroed block for every array, on a cache line of its own: first what every evaluation
// writes (the currents, the voltages and probe values, two values per limited probe), then three
// vectors and the three noise values of each noise place. The kept Jacobians come with the
// couplings of the set-up; the charges and capacitances point into the work area from the start.
modelframe::modelframe(const shape& s) : circuit(s.nodes), n(s.nodes), layout(s) {
  type = kind::unknown;
  stored = 2 * n + layout.nprobes + 2 * layout.nlimited + 3 * n + 3 * layout.nnoisePlaces;
  storage = util::slab_make<double>((std::size_t)stored, util::cache_line);
  double* p = storage.get();
  auto take = [&p](int count) {
    double* q = p;
    p += count;
    return q;
  };
  nodeCurrent = take(n);
  V = take(n);
  probeV = take(layout.nprobes);
  limitPrevious = take(2 * layout.nlimited);
  nodeCharge = take(n);
  currentProduct = take(n);
  chargeProduct = take(n);
  workarea& w = work();
  const int transient = layout.ncharges + layout.ncharges * layout.nprobes;
  if (w.size < 2 * n * n + transient) growWork(w, 2 * n * n + transient);
  branchCharge = {w.values.get() + 2 * n * n, layout.slot.data(), n};
  branchCapacitance = branchCharge.values + layout.ncharges;
  // the noise places' values one after the other, so that one clearing takes them all
  const int* noiseSlots = layout.nnoise > 0 ? layout.noiseSlot.data() : nullptr;
  for (slotted* q : {&whiteNoise, &flickerNoise, &flickerExponent})
    *q = {take(layout.nnoisePlaces), noiseSlots, n};
  capacitanceWritten.reset(new unsigned char[(std::size_t)layout.ncharges * layout.nprobes]());
}

// ---- the model's steps --------------------------------------------------------------------

void modelframe::initModel() {
  // the thread's state, let go however the steps end
  struct scope {
    explicit scope(modelframe& m) : m(m) {
      m.setUp = &setUpOfThread();
      m.setUp->merges = m.setUp->declared = false;
    }
    ~scope() {
      m.setUp->merges = false;
      m.setUp = nullptr;
    }
    modelframe& m;
  } held(*this);
  loadVariables();
  initializeModel();
  initialStep();
  initializeInstance();
  nameInternalNodes();
  finishCouplings();
}

// ---- merged nodes -------------------------------------------------------------------------

// Every internal node takes its own name, or where it is merged its root's: a terminal's net,
// or the root's internal name. The steps of a set-up read no node name; one done again with the
// same merges writes none.
void modelframe::nameInternalNodes() {
  for (int i = layout.terminals; i < n; i++) {
    const int r = anyMerged() ? mergedRoot(i) : i;
    if (r == i) {
      setInternalNode(i, layout.internals[i - layout.terminals]);
      getNode(i)->setTied(tiedToTerminal(i));
      continue;
    }
    const node* root = getNode(r);  // named before i: a root is the lower index
    const bool tied = root->getTied();
    if (!(nodeSetAs(i, root->getInternal()) &&
          std::strcmp(getNode(i)->getName(), root->getName()) == 0))
      setNode(i, root->getName(), root->getInternal());
    getNode(i)->setTied(tied);
  }
}

void modelframe::clearValues(double* values, int count) {
  if (count > 0) std::memset(values, 0, (std::size_t)count * sizeof(double));
}

// (stages.h)
void modelframe::initVerilog() { initVerilogOn(layoutSizes()); }

void modelframe::current(int a, int b, double I) {
  checkNodes(a, b);
  if (!std::isfinite(I)) nonFinite("current", a, b, -1, I);
  if (a != gnd) nodeCurrent[a] -= I;
  if (b != gnd) nodeCurrent[b] += I;
}

namespace {
thread_local unsigned long logged = 0;  // messagesLogged
} // namespace

unsigned long modelframe::messagesLogged() { return logged; }

void modelframe::message(const char* text) {
  logged++;
  logprint(0, "%s", text);
  logprint(0, "\n");
}

void modelframe::message(const char* format, double value) {
  logged++;
  logprint(0, format, value);
  logprint(0, "\n");
}

void modelframe::cannotWork(const char* format, ...) {
  logged++;
  char cause[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(cause, sizeof cause, format, args);
  va_end(args);
  device::cannotWork(this, layout.type, "%s", cause);
}

void modelframe::noValue(const char* quantity) {
  fail(quantity, "%s has no value", quantity);
}

double modelframe::presentTemperature() const {
  static const object::key name{"Temp"};
  return getPropertyDouble(name, temperatureSlot);
}

// The text of a node for messages: its net name, or ground.
namespace {
std::string nodeName(const circuit* c, int x) {
  return x == modelframe::gnd ? std::string("gnd") : c->getNode(x)->getName();
}
// A value without a number as the message shows it: nan whatever its sign, inf or -inf.
std::string valueText(double x) { return std::isnan(x) ? "nan" : util::sformat("%g", x); }
} // namespace

void modelframe::nonFinite(const char* kind, int a, int b, int k, double x) {
  if (failed) return;
  std::string what = util::sformat("the %s from `%s' to `%s'", kind, nodeName(this, a).c_str(),
                                   nodeName(this, b).c_str());
  if (k < 0) {
    fail(what.c_str(), "%s evaluates to %s", what.c_str(), valueText(x).c_str());
    return;
  }
  const probe& p = layout.probes[k];
  std::string by = p.y == gnd ? util::sformat("V(%s)", nodeName(this, p.x).c_str())
                              : util::sformat("V(%s, %s)", nodeName(this, p.x).c_str(),
                                              nodeName(this, p.y).c_str());
  fail(what.c_str(), "%s has a derivative of %s by %s", what.c_str(), valueText(x).c_str(),
       by.c_str());
}

void modelframe::fail(const char* quantity, const char* format, ...) {
  if (failed) return;
  char cause[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(cause, sizeof cause, format, args);
  va_end(args);
  report(cause, util::sformat("%s of %s `%s' has no finite value", quantity, layout.type,
                              getName()));
}

// The message goes with the record: an analysis that recovers from the failure (a harmonic
// balance that starts again) drops both, one that ends with it logs the message there.
void modelframe::report(const std::string& cause, const std::string& text, bool structural) {
  failed = true;
  exception* e = new exception(6);
  e->setText("%s", text.c_str());
  if (structural) e->setData(exception::structural);
  estack.push(e, util::sformat("ERROR: %s `%s': %s", layout.type, getName(), cause.c_str()));
}

// What the evaluation hands over beside the contributions' own values: sums of finite terms
// that overflowed.
bool modelframe::firstNonFinite(const double* values, const char* kind) {
  for (int i = 0; i < n; i++)
    if (!std::isfinite(values[i])) {
      std::string what = util::sformat("the %s at `%s'", kind, nodeName(this, i).c_str());
      fail(what.c_str(), "%s evaluates to %s", what.c_str(), valueText(values[i]).c_str());
      return false;
    }
  return true;
}

double modelframe::capacitance(int a, int b, int x, int y) const {
  if (a < 0 || a >= n || b < 0 || b >= n) return 0.0;
  int s = layout.slot[a * n + b];
  if (s < 0) return 0.0;
  for (int k = 0; k < layout.nprobes; k++) {
    const probe& p = layout.probes[k];
    if (p.x == x && column(p.x, p.y) == y) return branchCapacitance[s * layout.nprobes + k];
  }
  return 0.0;
}

// ---- couplings ----------------------------------------------------------------------------

void modelframe::finishCouplings() {
  const shape::couplingset* before = coupling;
  coupling = nullptr;
  setUpState& d = setUpAtHand();
  if (!d.declared) {
    if (before || !kept) keepJacobians();
    return;
  }
  std::uint32_t* rows = d.rows;
  if (!anyMerged()) {
    for (int i = 0; i < n; i++) rows[i] |= layout.noiseRows[(std::size_t)i];
  } else {
    for (int i = 0; i < n; i++) rows[i] |= 1u << i;
    // a noise source between merged nodes lies on one net's diagonal, one to ground on its
    // node's
    for (int e = 0; e < layout.nnoise; e++) {
      const int a = layout.noise[e].a, b = layout.noise[e].b;
      if (b == gnd || merged(a, b)) continue;
      rows[a] |= 1u << b;
      rows[b] |= 1u << a;
    }
  }
  d.declared = false;
  // a set-up done again mostly declares what it declared before; a set, once made, never changes
  if (before && std::equal(rows, rows + n, before->rows.begin()))
    coupling = before;
  else
    coupling = layout.couplings(rows);
  if (coupling != before || !kept) keepJacobians();
}

// Fresh entries, all 0, where the couplings change: the kept values of other places mean
// nothing for these. Couplings that leave out fewer than a quarter of the places keep them all:
// the copy of a whole square takes fewer steps than one by places. Above that the places alone
// are kept, and Y keeps the same: an evaluation in a large net then writes fewer lines of memory
// (the BSIM3 transistor's 22 of 36 places), which is what it waits for there.
void modelframe::keepJacobians() {
  keptDense = !coupling || 4 * coupling->places.size() > 3 * (std::size_t)n * n;
  const std::vector<int>& places = keptDense ? layout.everyPlace : coupling->places;
  const std::vector<int>& slots = keptDense ? layout.everyPlace : coupling->slots;
  keptCount = (int)places.size();
  kept = util::slab_make<double>(2 * (std::size_t)keptCount, util::cache_line);
  keptDynamic = false;
  staticJacobian = {kept.get(), slots.data(), n};
  dynamicJacobian = {kept.get() + keptCount, slots.data(), n};
  // Y keeps the same places: the solver reads no other pair
  keepY(keptDense ? nullptr : slots.data(), keptCount);
}

// One per thread, as the evaluations on a thread take turns with it.
modelframe::workarea& modelframe::work() {
  static thread_local workarea w;
  return w;
}

void modelframe::growWork(workarea& w, int count) {
  if (w.values) w.outgrown.push_back(std::move(w.values));
  w.values.reset(new double[(std::size_t)count]());
  w.size = count;
  w.staticHeld = w.dynamicAt = w.dynamicHeld = 0;
}

namespace {
std::mutex couplingSetsMutex;  // the classes' sets of couplings grow as instances are set up
} // namespace

const modelframe::shape::couplingset* modelframe::shape::couplings(
    const std::uint32_t* rows) const {
  std::lock_guard<std::mutex> lock(couplingSetsMutex);
  for (const auto& c : couplingSets)
    if (std::equal(c->rows.begin(), c->rows.end(), rows)) return c.get();
  std::unique_ptr<couplingset> c(
      new couplingset{std::vector<std::uint32_t>(rows, rows + nodes), {}, {}, {}, capacitances});
  const int count = nodes;
  for (int i = 0; i < count; i++)
    for (int j = 0; j < count; j++) {
      const bool in = rows[(std::size_t)i] >> j & 1u;
      c->outside.push_back(in ? 0 : ~std::uint64_t(0));
      c->slots.push_back(in ? (int)c->places.size() : -1);
      if (in) c->places.push_back(i * count + j);
    }
  // the places a capacitance's loop stamps lie within the couplings (its first write checks
  // that); the others it leaves alone may be outside (-2)
  auto place = [&c, count](int a, int b) { return 2 * c->slots[(std::size_t)(a * count + b)]; };
  for (entry& e : c->capacitances) {
    e.ik = place(e.i, e.k);
    e.jl = place(e.j, e.l);
    e.il = place(e.i, e.l);
    e.jk = place(e.j, e.k);
  }
  couplingSets.push_back(std::move(c));
  return couplingSets.back().get();
}

void modelframe::outsideCouplings(int a, int b) {
  if (failed) return;
  std::string what = util::sformat("the Jacobian entry of `%s' by `%s'", nodeName(this, a).c_str(),
                                   nodeName(this, b).c_str());
  report(what + " lies outside the couplings of its model",
         util::sformat("%s of %s `%s' lies outside the couplings of its model", what.c_str(),
                       layout.type, getName()),
         true);
}

// ---- DC -----------------------------------------------------------------------------------

// The MNA block after the set-up steps: its Y keeps the places of their couplings.
void modelframe::initDC() {
  initModel();
  allocMatrixMNA();
  polarity = 1;
  restartDC();
  // Only an AC, S-parameter or harmonic-balance analysis reads what a DC evaluation forms for
  // the small signal: where the net has none, its DC iterations spare it.
  acActive = getNet() && !getNet()->smallSignalAhead() ? 0 : 1;
  trActive = 0;
  hbActive = 0;
}

void modelframe::restartDC() {
  for (int j = 0; j < layout.nlimited; j++) {
    const probe& p = layout.probes[layout.limited[j]];
    limitPrevious[j] = p.y == gnd ? getV(p.x).real() : (getV(p.x) - getV(p.y)).real();
  }
  limitFresh = true;
}

void modelframe::calcDC() {
  initVerilog();
  calcVerilog();
  finishDC();
}

void modelframe::finishDC() { finishDCOn(layoutSizes()); }

// ---- AC and S-parameters --------------------------------------------------------------------

void modelframe::initAC() { allocMatrixMNA(); }

matrix modelframe::calcMatrixY(double f) {
  evalFrequency = f;
  saveOperatingPoints();
  matrix y(n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      y(i, j) = complex(staticJacobian.at(i, j),
                        ((2 * dynamicJacobian.at(i, j)) * pi) * evalFrequency);
  return y;
}

void modelframe::calcAC(double frequency) { setMatrixY(calcMatrixY(frequency)); }

void modelframe::initSP() { allocMatrixS(); }

void modelframe::calcSP(double frequency) {
  setMatrixS(ytos(calcMatrixY(frequency), complex(z0, 0.0)));
}

// ---- noise ----------------------------------------------------------------------------------

matrix modelframe::calcMatrixCy(double f) {
  evalFrequency = f;
  matrix cy(n);
  for (int e = 0; e < layout.nnoise; e++) {
    const noisesource& s = layout.noise[e];
    int a = s.a, b = column(s.a, s.b), at = layout.noiseAt[(std::size_t)e];
    double w;
    if (s.kind == white)
      w = whiteNoise.values[at] / kB / T0;
    else if (f != 0.0)
      w = flickerNoise.values[at] * std::pow(evalFrequency, -flickerExponent.values[at]) / kB /
          T0;
    else
      continue;
    cy(a, a) += w;
    if (a == b) continue;
    cy(a, b) -= w;
    cy(b, a) -= w;
    cy(b, b) += w;
  }
  return cy;
}

void modelframe::calcNoiseAC(double frequency) { setMatrixN(calcMatrixCy(frequency)); }

void modelframe::calcNoiseSP(double frequency) {
  setMatrixN(cytocs(calcMatrixCy(frequency) * z0, getMatrixS()));
}

// ---- transient ------------------------------------------------------------------------------

void modelframe::initTR() {
  // a charge and its current for every declared charge branch, in the order of declaration
  setStates(2 * layout.ncharges);
  initDC();
}

void modelframe::calcTR(double) {
  hbActive = 0;
  acActive = 1;
  trActive = 1;
  calcDC();
  if (!failed) stampCharges();
}

// The six loops over branchCharge and the capacitance tensor, outer index first; an entry that
// compares equal to 0 is skipped (a NaN is stamped). Each loop walks only the declared entries
// that some evaluation has written, the others being 0, in the order the full arrays would. The
// stamps are the circuit's transientCapacitance* ones, added in place: the conductance of a
// capacitance is linear in it, so that of 1 F is taken once.
void modelframe::stampCharges() {
  double* Y = realPartsY();
  double* I = realPartsI();
  integrateCharges(I);
  if (stampedStale) {
    stampedCapacitances.clear();
    for (std::size_t i = 0; i < layout.capacitances.size(); i++)
      if (capacitanceWritten[(std::size_t)layout.capacitances[i].index])
        stampedCapacitances.push_back((unsigned short)i);
    stampedStale = false;
  }
  double unit;
  conductor(1.0, unit);
  const shape::entry* entries = placedCapacitances();
  for (unsigned short i : stampedCapacitances) {
    const shape::entry& e = entries[i];
    double c = branchCapacitance[e.index];
    if (c == 0.0) continue;
    stampCapacitance(e, c * unit, Y, I, V);
  }
}

void modelframe::integrateCharges(double* I) { integrateChargesOn(layoutSizes(), I); }

bool modelframe::chargeEntriesAre(const shape::chargeEntry* list, std::size_t count) const {
  if (count != layout.chargeEntries.size()) return false;
  for (std::size_t i = 0; i < count; i++) {
    const shape::chargeEntry &a = list[i], &b = layout.chargeEntries[i];
    if (std::tie(a.a, a.b, a.at, a.state) != std::tie(b.a, b.b, b.at, b.state)) return false;
  }
  return true;
}

bool modelframe::capacitancesAre(const shape::entry* list, std::size_t count) const {
  if (count != layout.capacitances.size()) return false;
  for (std::size_t i = 0; i < count; i++) {
    const shape::entry &a = list[i], &b = layout.capacitances[i];
    if (std::tie(a.loop, a.i, a.j, a.k, a.l, a.index, a.ik, a.jl, a.il, a.jk, a.ii, a.ij) !=
        std::tie(b.loop, b.i, b.j, b.k, b.l, b.index, b.ik, b.jl, b.il, b.jk, b.ii, b.ij))
      return false;
  }
  return true;
}

void modelframe::firstCapacitance(int index) {
  capacitanceWritten[(std::size_t)index] = 1;
  if (index < 64) writtenBits |= std::uint64_t(1) << index;
  stampedStale = true;
  if (!coupling) return;
  const branch& q = layout.charges[index / layout.nprobes];
  const probe& p = layout.probes[index % layout.nprobes];
  for (int a : {q.a, q.b})
    for (int x : {p.x, p.y})
      if (a != gnd && x != gnd && !coupled(a, x)) return outsideCouplings(a, x);
}

// ---- harmonic balance -----------------------------------------------------------------------

void modelframe::initHB(int samples) {
  initDC();
  allocMatrixHB();
  const bool kept = layout.nlimited > 0 && limitsSamples() && samples > 0;
  sampleLast.assign(kept ? (std::size_t)samples * layout.nlimited : 0, 0.0);
  sampleSeen.assign(kept ? (std::size_t)samples : 0, 0);
}

// Sample k is limited against its own last evaluation: a Newton step of the balance that throws
// one sample far off (a junction thousands of volts forward) is then taken as the DC and
// transient iterations take it, where the exponentials would overflow.
void modelframe::calcHB(int k) {
  hbActive = 1;
  acActive = 1;
  trActive = 0;
  const int L = layout.nlimited;
  const bool own = k >= 0 && (std::size_t)k < sampleSeen.size();
  double* last = own ? sampleLast.data() + (std::size_t)k * L : nullptr;
  sampled = own;
  if (own) {
    std::copy(last, last + L, limitPrevious);
    limitFresh = !sampleSeen[(std::size_t)k];
  }
  calcDC();
  if (own) {
    std::copy(limitPrevious, limitPrevious + L, last);
    sampleSeen[(std::size_t)k] = 1;
  }
  if (failed || !finalValues(nodeCharge, "charge") || !finalValues(chargeProduct, "charge") ||
      !finalValues(currentProduct, "current"))
    return;
  saveOperatingPoints();
  for (int i = 0; i < n; i++) {
    setQ(i, nodeCharge[i]);
    setCV(i, chargeProduct[i]);
    setGV(i, currentProduct[i]);
    for (int j = 0; j < n; j++) setQV(i, j, workDynamic[i][j]);
  }
}

} // namespace tevo
