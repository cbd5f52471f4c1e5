// The harmonic balance analysis object: its definition record, construction, the frequency grid
// built from the excitations, the split of the net into excitations, nonlinear and linear
// circuits with the stages each takes part through, the node lists with the numbering of nodes
// and voltage sources, and the checks that refuse parts without a harmonic balance model and
// grids too large for the memory before anything of the run is made.
//
// Grid: every fundamental adds one axis of 2*H points (0, f, ..., H*f, -(H-1)*f, ..., -f); the
// first fundamental's index varies fastest in the frequency list. Transform entry m holds the
// axis positions as its digits in base 2*H, so twins and differences of entries work digit by
// digit.
#include "analyses/hbsolver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "circuit/circuit.h"
#include "data/dataset.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "data/vector.h"
#include "util/memory.h"

namespace tevo {

namespace {

property_t hb_required[] = {
    {"n", PROP_INT, {1, PROP_NO_STR}, {'[', 1, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

property_t hb_optional[] = {
    {"f", PROP_REAL, {1e9, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"iabstol", PROP_REAL, {1e-12, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"vabstol", PROP_REAL, {1e-6, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"reltol", PROP_REAL, {0.001, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"MaxIter", PROP_INT, {150, PROP_NO_STR}, {'[', 2, 10000, ']', {nullptr}}},
    PROP_NO_PROP,
};

const double two_pi = 6.283185307179586;
const double machine_eps = 2.220446049250313e-16;
const double complex_bytes = sizeof(std::complex<double>);
const double gib = 1024.0 * 1024.0 * 1024.0;

bool isGround(const char* name) { return name && std::strcmp(name, "gnd") == 0; }

// A strlist holding names in the given order (strlist::add prepends, so fill it back to front).
strlist* listOf(const std::vector<const char*>& names) {
  strlist* l = new strlist();
  for (auto n = names.rbegin(); n != names.rend(); ++n) l->add(*n);
  return l;
}

std::vector<const char*> namesOf(const strlist* l) {
  std::vector<const char*> names;
  for (strlist::cell* c = l ? l->head() : nullptr; c; c = c->next) names.push_back(c->str);
  return names;
}

// Whether any MNA entry the linear network reads (Y, B, C, D, I) is nonzero. The circuit's first
// voltage source number must be 0.
bool contributes(const circuit* c) {
  int t = c->getSize(), m = c->getVoltageSources();
  for (int i = 0; i < t; i++)
    for (int j = 0; j < t; j++)
      if (c->getY(i, j) != 0.0) return true;
  for (int i = 0; i < t; i++)
    if (c->getI(i) != 0.0) return true;
  for (int s = 0; s < m; s++) {
    for (int i = 0; i < t; i++)
      if (c->getB(i, s) != 0.0 || c->getC(s, i) != 0.0) return true;
    for (int u = 0; u < m; u++)
      if (c->getD(s, u) != 0.0) return true;
  }
  return false;
}

// A source whose signal is a waveform in time (pulses, steps, files, modulation, an outside
// program's values, a bit pattern) or a sinusoid the grid does not know: no stage of it says what
// it drives at the harmonics, its small-signal stages least of all.
bool isWaveform(const circuit* c) {
  switch (c->getType()) {
  case kind::iac: case kind::vexp: case kind::iexp: case kind::vfile: case kind::ifile:
  case kind::vam: case kind::vpm: case kind::vpulse: case kind::ipulse: case kind::vrect:
  case kind::irect: case kind::digisource: case kind::ecvs: case kind::tswitch:
    return true;
  default:
    return false;
  }
}

// Whether the source voltages (E) the linear network never reads are all zero.
bool drivesNothing(const circuit* c) {
  for (int s = 0; s < c->getVoltageSources(); s++)
    if (c->getE(s) != 0.0) return false;
  return true;
}

void reportLeftOut(const char* analysis, const circuit* c) {
  logprint(0, "WARNING: %s: %s has no harmonic balance stages, left out of the analysis\n",
           analysis, c->getName());
}

void reportMemory(const char* analysis, double bytes, double memory) {
  logprint(0, "ERROR: %s: harmonic balance needs %.3g GiB of memory, more than the %.3g GiB "
           "available\n", analysis, bytes / gib, memory / gib);
}

} // namespace

define_t hbsolver::anadef = {"HB", 0, 1, 0, 0, hb_required, hb_optional};

hbsolver::hbsolver() : analysis() { type = ANALYSIS_HBALANCE; }

hbsolver::hbsolver(const char* name) : analysis(name ? name : "") { type = ANALYSIS_HBALANCE; }

hbsolver::hbsolver(const hbsolver& o)
    : analysis(o), frequencies(o.frequencies), frequency(o.frequency) {
  if (o.nlnodes) nlnodes.reset(new strlist(*o.nlnodes));
  if (o.lnnodes) lnnodes.reset(new strlist(*o.lnnodes));
  if (o.banodes) banodes.reset(new strlist(*o.banodes));
  if (o.nodes) nodes.reset(new strlist(*o.nodes));
}

// The members free what the analysis owns; the circuits belong to the net.
hbsolver::~hbsolver() = default;

// ---------------------------------------------------------------- circuit split

// The voltage sources that drive the net. A power source is a linear circuit here, as in the AC
// analysis: its resistance and, at its frequency, its current (see hbsolver_linear.cpp).
bool hbsolver::isExcitation(const circuit* c) {
  int t = c->getType();
  return t == kind::vdc || t == kind::vac;
}

void hbsolver::splitCircuits() {
  nolcircuits.clear();
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext())
    if (c->isNonLinear()) nolcircuits.push_front(c);
  splitLinear();
}

void hbsolver::splitLinear() {
  excitations.clear();
  lincircuits.clear();
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext()) {
    if (c->isNonLinear())
      continue;
    else if (isExcitation(c))
      excitations.push_front(c);
    else if (c->getType() != kind::ground)
      lincircuits.push_front(c);
  }
}

std::vector<double> hbsolver::probeFrequencies() const {
  std::vector<double> f = {0.0};
  for (std::size_t a = 0; a < axisfreqs.size(); a++)
    for (int h = 1; h <= axisorders[a] + 1; h++) f.push_back(h * axisfreqs[a]);
  return f;
}

// Without harmonic balance stages a linear circuit stamps only zeros there (and a source row of
// zeros makes the system singular), and a nonlinear one leaves its charge and linearisation
// arrays unallocated. The nonlinear circuits come first: their initialisation may split resistors
// into the net or take them out, which changes the linear circuits. One sample is enough to see
// the stages; the iteration initialises them for all.
bool hbsolver::splitStages() {
  bool complete = true;
  auto refuse = [&](const circuit* c) {
    logprint(0, "ERROR: %s: %s has no harmonic balance model and cannot take part in the "
             "analysis\n", getName(), c->getName());
    complete = false;
  };
  for (circuit* c : nolcircuits) {
    c->initHB(1);
    if (c->getSize() != 0 && !c->hasMatrixHB()) refuse(c);
  }
  splitLinear();
  smallsignals.clear();
  const std::vector<double> probes = probeFrequencies();
  for (auto it = lincircuits.begin(); it != lincircuits.end();) {
    circuit* c = *it;
    bool used = c->getSize() == 0, open = false;
    if (!used) {
      c->initHB();
      c->setVoltageSource(0);
      for (double f : probes) {
        c->calcHB(f);
        if ((used = contributes(c))) break;
      }
    }
    smallsignal how;
    if (used) {
      ++it;
    } else if (!isWaveform(c) && takesSmallSignal(c, how, open)) {
      smallsignals[c] = how;
      ++it;
    } else if (open) {
      reportLeftOut(getName(), c);
      it = lincircuits.erase(it);
    } else {
      refuse(c);
      ++it;
    }
  }
  return complete;
}

// The small-signal model is the whole of a linear part that is no source: its DC stage is what
// it is at 0 Hz (a DC block open, a DC feed shorted), its AC stage what it is at a frequency. A
// part whose small-signal stages refuse their analyses has none, and is refused here by name.
bool hbsolver::takesSmallSignal(circuit* c, smallsignal& how, bool& open) {
  exception* before = estack.top();
  const bool model = smallSignalStages(c, how, open);
  if (estack.top() == before) return model;
  estack.popAbove(before);
  open = false;
  return false;
}

bool hbsolver::smallSignalStages(circuit* c, smallsignal& how, bool& open) {
  bool used = false, driving = false;
  c->initDC();
  c->setVoltageSource(0);
  c->calcDC();
  used = contributes(c);
  driving = !drivesNothing(c);
  how.sources = c->getVoltageSources();
  c->initAC();
  c->setVoltageSource(0);
  how.sources = std::max(how.sources, c->getVoltageSources());
  for (double f : probeFrequencies()) {
    if (f == 0.0) continue;
    c->calcAC(f);
    used = used || contributes(c);
    driving = driving || !drivesNothing(c);
  }
  open = !used && !driving;
  return used && !driving;
}

// ---------------------------------------------------------------- frequencies

int hbsolver::calcOrder(int n) {
  long long v = 1;
  while (v < 2 * (long long)n) v *= 2;
  return (int)(v / 2 - 1);
}

void hbsolver::expandFrequencies(double f, int order) {
  std::vector<double> previous;
  previous.swap(frequencies);
  std::vector<int> index;
  for (int i = 0; i <= order + 1; i++) index.push_back(i);
  for (int i = -order; i < 0; i++) index.push_back(i);
  if (previous.empty()) {
    for (int i : index) frequencies.push_back(i * f);
  } else {
    frequencies.reserve(index.size() * previous.size());
    for (int i : index)
      for (double x : previous) frequencies.push_back(i * f + x);
  }
}

// A frequency of the grid must be a number, finite and not negative (0 Hz is no tone): one that
// is not, through a variable, would make an axis of no frequencies or index outside it.
bool hbsolver::frequencyValid(double f, const char* source) const {
  if (std::isfinite(f) && f >= 0 && (source || f > 0)) return true;
  if (std::isnan(f)) f = std::fabs(f);  // printed as nan, whatever its sign bit
  if (source)
    logprint(0, "ERROR: %s: the frequency of source `%s' (%g Hz) is not a finite positive "
             "number\n", getName(), source, f);
  else
    logprint(0, "ERROR: %s: the frequency f (%g Hz) is not a finite positive number\n",
             getName(), f);
  return false;
}

bool hbsolver::sizeGrid() {
  tones.clear();
  // The checker keeps "n" at 1 or more; a net built without it gets the smallest grid. That
  // grid holds two harmonics: on two samples a period the fundamental would lie on the grid's
  // edge, where the samples see its cosine alone and a sine drive not at all.
  order = calcOrder(std::max(2, getPropertyInteger("n")));

  // The sources with a frequency, in the order of the excitation list (the reverse of the chain).
  circuit_list sourced;
  for (circuit* c = subnet ? subnet->getRoot() : nullptr; c; c = c->getNext())
    if (!c->isNonLinear() && (c->getType() == kind::vac || c->getType() == kind::pac))
      sourced.push_front(c);
  for (circuit* c : sourced) {
    double f = c->getPropertyDouble("f");
    if (!frequencyValid(f, c->getName())) return false;
    if (f == 0.0) continue;
    bool known = false;
    for (const tone& t : tones) known = known || std::fabs(t.f - f) < machine_eps;
    if (!known) tones.push_back({f, c->getName(), 0, 1});
  }
  if (tones.empty()) {
    const double f = getPropertyDouble("f");
    if (!frequencyValid(f, nullptr)) return false;
    tones.push_back({f, "", 0, 1});
  }
  if (!combineTones() || !gridFinite()) return false;

  // The grid holds prod_a 2 * H_a points; refuse one whose count cannot be had.
  double points = 1;
  for (int o : axisorders) points *= 2.0 * ((double)o + 1);
  if (points > (double)INT32_MAX) {
    logprint(0, "ERROR: %s: a harmonic balance grid of %.0f frequencies exceeds the limit of %d\n",
             getName(), points, INT32_MAX);
    return false;
  }
  nfreqs = (int)points;
  npos = (int)countPositive(0, 0.0);
  return true;
}

// Harmonic H_a of every axis at once is the highest entry of the grid; the balance takes its
// derivatives at j*2*pi*f.
bool hbsolver::gridFinite() const {
  double highest = 0;
  std::string terms;
  for (std::size_t a = 0; a < axisfreqs.size(); a++) {
    highest += (axisorders[a] + 1.0) * axisfreqs[a];
    char term[64];
    std::snprintf(term, sizeof term, "%s%lld x %g Hz", a == 0 ? "" : " + ",
                  (long long)axisorders[a] + 1, axisfreqs[a]);
    terms += term;
  }
  if (std::isfinite(two_pi * highest)) return true;
  logprint(0, "ERROR: %s: the harmonic balance grid up to %s overflows: its highest angular "
           "frequency is no finite number\n", getName(), terms.c_str());
  return false;
}

// Below a partial sum whose remaining axes cannot change its sign (beyond what rounding could
// move) every entry is settled at once; along the last axis the sum grows with the harmonic in
// the direction of its frequency (rounding keeps that order), so the first one that is not
// negative is searched for.
double hbsolver::countPositive(int axis, double partial) const {
  const int F = (int)axisfreqs.size(), o = axisorders[axis], H = o + 1;
  const double f = axisfreqs[axis];
  auto sum = [&](int i) { return axis == 0 ? i * f : i * f + partial; };
  if (axis + 1 == F) {
    int lo = -o, hi = H + 1;  // the first harmonic of the not-negative side lies in [lo, hi)
    if (f > 0) {
      while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (sum(mid) >= 0) hi = mid; else lo = mid + 1;
      }
      return H + 1 - lo;
    }
    while (lo < hi) {  // sums fall with the harmonic: the count is of those up to the last one
      int mid = lo + (hi - lo) / 2;
      if (sum(mid) < 0) hi = mid; else lo = mid + 1;
    }
    return lo + o;
  }
  double low = 0, high = 0, scale = std::fabs(partial), rest = 1;
  for (int a = axis; a < F; a++) {
    const double g = axisfreqs[a], top = axisorders[a] + 1.0;
    low += std::min(-(top - 1) * g, top * g);
    high += std::max(-(top - 1) * g, top * g);
    scale += std::fabs(top * g);
    rest *= 2 * top;
  }
  double slack = 1e-9 * scale;
  if (axis > 0 && partial + low > slack) return rest;
  if (axis > 0 && partial + high < -slack) return 0;
  double count = 0;
  for (int i = -o; i <= H; i++) count += countPositive(axis + 1, sum(i));
  return count;
}

void hbsolver::buildGrid() {
  frequencies.clear();
  posfreqs.clear();
  ndfreqs.clear();
  axisshifts.clear();
  int shift = 0;
  for (std::size_t a = 0; a < axisfreqs.size(); a++) {
    expandFrequencies(axisfreqs[a], axisorders[a]);
    const int length = axisLength(a);
    // The multi-dimensional transform takes the slowest axis first.
    ndfreqs.insert(ndfreqs.begin(), length);
    axisshifts.push_back(shift);
    for (int l = length; l > 1; l >>= 1) shift++;
  }
  // A tone's entry holds its source's frequency exactly (a harmonic of a common frequency may
  // round), which is where the source drives.
  for (const tone& t : tones) {
    const int s = axisshifts[t.axis], length = axisLength((std::size_t)t.axis);
    frequencies[(std::size_t)t.harmonic << s] = t.f;
    if (t.harmonic != length / 2) frequencies[(std::size_t)(length - t.harmonic) << s] = -t.f;
  }
  for (double f : frequencies)
    if (f >= 0) posfreqs.push_back(f);
  npos = (int)posfreqs.size();
  nfreqs = (int)frequencies.size();
  indexGrid();
  // An alias at the edge of the grid (harmonic H on some axis) is as much the one frequency as
  // the other: its derivative is their mean, which leaves the real alternation along such an
  // axis without one, as the samples see it.
  W.reset(new cvector((unsigned long)nfreqs));
  for (int i = 0; i < nfreqs; i++)
    (*W)(i) = twinned(i, [this](int p) { return complex(0.0, two_pi * posfreqs[p]); });
}

bool hbsolver::collectFrequencies() {
  if (!sizeGrid()) return false;
  buildGrid();
  return true;
}

void hbsolver::indexGrid() {
  const int N = nfreqs, F = (int)axisshifts.size();
  std::vector<char> driven((std::size_t)N, 0);
  driven[0] = 1;
  for (const tone& t : tones) driven[(std::size_t)t.harmonic << axisshifts[t.axis]] = 1;
  twins.assign((std::size_t)N, 0);
  posindex.assign((std::size_t)N, -1);
  fullindex.clear();
  sources.clear();
  for (int m = 0; m < N; m++) {
    int twin = 0;
    for (int a = 0; a < F; a++) {
      const int s = axisshifts[a], L = axisLength((std::size_t)a), digit = (m >> s) & (L - 1);
      twin |= ((L - digit) & (L - 1)) << s;
    }
    twins[m] = twin;
    if (frequencies[m] >= 0) {
      posindex[m] = (int)fullindex.size();
      fullindex.push_back(m);
      sources.push_back(driven[(std::size_t)m]);
    }
  }
}

// The grid and every matrix of one run at once (an upper bound of what is alive together)
// against the memory the process can claim, before any of them is made. Ax, its loaded copy and
// the blocks of the reduction count as their P blocks; Yb, Q of the entries that hold nodes and
// the Jacobians whole.
bool hbsolver::checkMemory() const {
  double p = npos, n = nfreqs, m = nnodes + nvsources, e = m + nexcitations;
  // Per grid point: the two frequency lists, j*2*pi*f and the index maps.
  double grid = n * (2 * sizeof(double) + complex_bytes + 4 * sizeof(int) + 2 * sizeof(char));
  double b = nbanodes, ext = e * p, port = b * p;
  double bal = nbanodes * n;
  double entries = 2 * e * e * p + 2 * b * b * p + b * b * n + 4 * bal * bal;
  entries += e * e + b * (b + 1);  // the block being factorised and the one being reduced
  entries += 2 * ext + 4 * port + 16 * bal;  // the vectors
  double bytes = entries * complex_bytes + grid, memory = util::allocatable_bytes();
  if (bytes <= memory && ext <= INT32_MAX && bal <= INT32_MAX) return true;
  reportMemory(getName(), bytes, memory);
  return false;
}

// ---------------------------------------------------------------- node lists

strlist* hbsolver::circuitNodes(const circuit_list& circuits) {
  std::vector<const char*> met;
  std::unordered_set<std::string> seen;
  for (const circuit* c : circuits)
    for (int i = 0; i < c->getSize(); i++) {
      const char* name = c->getNode(i)->getName();
      if (!isGround(name) && seen.insert(name).second) met.push_back(name);
    }
  // Each new name goes to the front: the list reads in the reverse of the order met.
  strlist* l = new strlist();
  for (const char* name : met) l->add(name);
  return l;
}

void hbsolver::getNodeLists() {
  nlnodes.reset(circuitNodes(nolcircuits));
  lnnodes.reset(circuitNodes(lincircuits));
  exnodes.reset(circuitNodes(excitations));
  findDrivenNodes();

  // Balanced nodes first, then the driven nonlinear nodes, then the rest.
  std::unordered_set<std::string> driven;
  for (const drive& d : drives) driven.insert(d.node);
  std::vector<const char*> balanced, fixed;
  for (const char* name : namesOf(nlnodes.get()))
    (driven.count(name) ? fixed : balanced).push_back(name);
  ndriven = (int)fixed.size();
  std::vector<const char*> all = balanced;
  all.insert(all.end(), fixed.begin(), fixed.end());
  std::unordered_set<std::string> seen(all.begin(), all.end());
  for (const strlist* l : {exnodes.get(), lnnodes.get()})
    for (const char* name : namesOf(l))
      if (seen.insert(name).second) all.push_back(name);
  nodes.reset(listOf(all));
  banodes.reset(listOf(balanced));
}

// Ground is fixed; an excitation with one terminal fixed fixes the other, until none is left.
void hbsolver::findDrivenNodes() {
  drives.clear();
  std::unordered_set<std::string> fixed = {"gnd"};
  for (bool more = true; more;) {
    more = false;
    for (circuit* c : excitations) {
      if (c->getSize() < 2) continue;
      std::string n0 = c->getNode(0)->getName(), n1 = c->getNode(1)->getName();
      bool f0 = fixed.count(n0) != 0, f1 = fixed.count(n1) != 0;
      if (f0 == f1) continue;
      // V(n0) - V(n1) is the excitation's voltage.
      if (f1) drives.push_back({n0, isGround(n1.c_str()) ? "" : n1, c, +1});
      else drives.push_back({n1, isGround(n0.c_str()) ? "" : n0, c, -1});
      fixed.insert(drives.back().node);
      more = true;
    }
  }
}

bool hbsolver::checkExcitations() const {
  std::unordered_set<std::string> balanced;
  for (const char* name : namesOf(banodes.get())) balanced.insert(name);
  for (const circuit* c : excitations) {
    if (c->getSize() < 2) continue;
    if (!balanced.count(c->getNode(0)->getName()) || !balanced.count(c->getNode(1)->getName()))
      continue;
    logprint(0, "ERROR: %s: source `%s' lies between nonlinear nodes only and fixes neither of "
             "them, which harmonic balance cannot balance\n", getName(), c->getName());
    return false;
  }
  return true;
}

int hbsolver::assignVoltageSources(const circuit_list& circuits) {
  int count = 0;
  for (circuit* c : circuits) {
    int m = c->getVoltageSources();
    if (m > 0) {
      c->setVoltageSource(count);
      count += m;
    }
  }
  return count;
}

int hbsolver::assignNodes(const circuit_list& circuits, const strlist* names, int offset) {
  std::vector<const char*> list = namesOf(names);
  std::unordered_map<std::string, int> number;
  for (int i = (int)list.size() - 1; i >= 0; i--) number[list[i]] = offset + i + 1;
  for (circuit* c : circuits)
    for (int i = 0; i < c->getSize(); i++) {
      auto n = number.find(c->getNode(i)->getName());
      if (n != number.end()) c->getNode(i)->setNode(n->second);
    }
  return (int)list.size();
}

// ---------------------------------------------------------------- results

// "hbfrequency" holds every frequency that a run of the analysis wrote, once, in the order met;
// a run writes each node's voltage under its own frequencies (entries of one frequency summed)
// and 0 under those that only other runs have. A sweep that changes the grid (its "n", a tone's
// frequency) thus gives every point the same layout, the one the dataset's reader expects: the
// values of the runs before one that brings new frequencies are laid out anew.
void hbsolver::saveResults() {
  if (!data) return;
  vector* f = data->findDependency("hbfrequency");
  if (!f) {
    f = new vector("hbfrequency");
    data->addDependency(f);
  }
  const int before = f->getSize();
  std::map<double, int> met;
  for (int i = 0; i < before; i++) met.emplace(f->get(i).real(), i);
  std::vector<int> column((std::size_t)npos);
  for (int j = 0; j < npos; j++) {
    const double x = posfreqs[j], tol = 1e-12 * std::fabs(x);
    auto near = met.lower_bound(x - tol);
    if (near != met.end() && near->first <= x + tol) {
      column[j] = near->second;
      continue;
    }
    column[j] = f->getSize();
    met.emplace(x, column[j]);
    f->add(complex(x, 0.0));
  }
  const int after = f->getSize();
  int q = 0;
  for (strlist::cell* c = nodes ? nodes->head() : nullptr; c; c = c->next, q++) {
    vector* v = resultVector(std::string(c->str ? c->str : "") + ".Vb", f);
    if (!v) continue;
    const int earlier = before > 0 ? v->getSize() / before : 0;
    vector laid(earlier * after + after, 0.0);
    for (int r = 0; r < earlier; r++)
      for (int i = 0; i < before; i++) laid(r * after + i) = v->get(r * before + i);
    for (int j = 0; j < npos; j++) laid(earlier * after + column[j]) += (*X)(q * npos + j);
    *v = laid;
  }
}

} // namespace tevo
