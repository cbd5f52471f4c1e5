// The S-parameter analysis: its definition record, the checks of its ports, the frequency loop
// and the stage calls and joins of the network reduction. The preparation of the net is in
// spsolver_insert.cpp, the joining formulas in spsolver_join.cpp, the results in
// spsolver_results.cpp.
//
// Reduction: every join replaces the circuits at the cheapest node of the sorted node table by
// one new circuit, until only the terminals facing the port sources are left. The replaced
// circuits wait on the net's chain of dropped circuits and come back after each frequency. The
// joins are recorded as they go; a frequency that starts from a state of the net recorded before
// only reruns their arithmetic.
#include "analyses/spsolver.h"

#include <cstring>
#include <map>

#include "circuit/circuit.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "circuit/nodelist.h"
#include "data/sweep.h"
#include "math/tvector.h"
#include "analyses/spsolver_plan.h"

namespace tevo {

namespace {

property_t sp_required[] = {
    {"Type", PROP_STR, {0, "lin"}, {'.', 0, 0, '.', {"lin", "log", "list", "const", nullptr}}},
    PROP_NO_PROP,
};

property_t sp_optional[] = {
    {"Noise", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    {"NoiseIP", PROP_INT, {1, PROP_NO_STR}, {'[', 1, 256, ']', {nullptr}}},
    {"NoiseOP", PROP_INT, {2, PROP_NO_STR}, {'[', 1, 256, ']', {nullptr}}},
    {"Start", PROP_REAL, {1e9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Stop", PROP_REAL, {1e10, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Points", PROP_INT, {10, PROP_NO_STR}, {'[', 2, 0, '.', {nullptr}}},
    {"Values", PROP_LIST, {10, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"saveCVs", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    {"saveAll", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    PROP_NO_PROP,
};

// The states of the net whose reductions are kept. The restore falls into a cycle of a state or
// two within a few frequencies; a net whose states do not repeat within this many is reduced
// afresh at every frequency.
const int keptStates = 8;

bool isYes(const char* s) { return s && std::strcmp(s, "yes") == 0; }

// Every port number may occur once: two sources of one number would both write the S entries of
// that number at every frequency. With noise, the two noise ports must be distinct ports of the
// net, or the two-port noise quantities have no meaning. Logs the first problem found.
bool checkPorts(net* subnet, const char* name, bool noise, int in, int out) {
  std::map<int, circuit*> ports;
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (!c->getPort()) continue;
    auto seen = ports.emplace(c->getPort(), c);
    if (!seen.second) {
      logprint(0, "ERROR: %s: ports `%s' and `%s' have the same number %d\n", name,
               seen.first->second->getName(), c->getName(), c->getPort());
      return false;
    }
  }
  if (!noise) return true;
  if (in == out) {
    logprint(0, "ERROR: %s: noise input and output port are both port %d\n", name, in);
    return false;
  }
  for (int p : {in, out}) {
    if (ports.count(p)) continue;
    logprint(0, "ERROR: %s: noise port %d is not a port of the circuit\n", name, p);
    return false;
  }
  return true;
}

// Which matrix of c holds an entry that is not a finite number, its S-parameters or (with noise)
// its noise correlations, or none: one pass over each.
const char* nonFinite(const circuit* c, bool noise) {
  const int n = c->getSize();
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (!telem::finite(c->getS(i, j))) return "S-parameters";
  if (!noise) return nullptr;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (!telem::finite(c->getN(i, j))) return "noise correlations";
  return nullptr;
}

} // namespace

define_t spsolver::anadef = {"SP", 0, 1, 0, 0, sp_required, sp_optional};

spsolver::spsolver() : analysis() { type = ANALYSIS_SPARAMETER; }

spsolver::spsolver(const char* name) : analysis(std::string(name ? name : "")) {
  type = ANALYSIS_SPARAMETER;
}

spsolver::spsolver(const spsolver& o)
    : analysis(o), tees(o.tees), crosses(o.crosses), grounds(o.grounds), opens(o.opens),
      reductions(o.reductions), noise(o.noise), saveCVs(o.saveCVs), replay(o.replay), gnd(o.gnd) {
  if (o.swp) swp = new sweep(*o.swp);
  if (o.nlist) nlist = new nodelist(*o.nlist);
}

spsolver::~spsolver() {
  delete swp;
  delete nlist;
}

int spsolver::solve() {
  runs++;
  reductions = 0;
  if (isYes(getPropertyString("saveCVs"))) saveCVs |= 4;
  if (isYes(getPropertyString("saveAll"))) saveCVs |= 2;
  noise = isYes(getPropertyString("Noise")) ? 1 : 0;
  if (!swp) swp = createSweep("frequency");

  if (!subnet || !data || !swp) {
    logprint(0, "ERROR: %s: S-parameter analysis without %s\n", getName(),
             !subnet ? "a net" : !data ? "a dataset" : "frequencies");
    return -1;
  }
  if (!checkPorts(subnet, getName(), noise != 0, getPropertyInteger("NoiseIP"),
                  getPropertyInteger("NoiseOP")))
    return -1;

  init();
  // A component whose set-up found its data unusable has said why: nothing to solve.
  if (estack.top()) {
    estack.print();
    logprint(0, "ERROR: %s: S-parameter analysis failed\n", getName());
    return -1;
  }
  insertConnections();

  logprint(1, "NOTIFY: %s: creating sorted nodelist for SP analysis\n", getName());
  nlist = new nodelist(subnet);
  nlist->sort();

  logprint(1, "NOTIFY: %s: solving SP netlist\n", getName());
  swp->reset();
  int points = swp->getSize(), problems = 0, i = 0;
  double f = 0;
  bool joined = true;
  // Recorded anew by every run: a sweep around the analysis may have changed the net.
  spstates states(replay ? keptStates : 0);
  for (; i < points && joined && !(problems & notFinite); i++) {
    f = swp->next();
    showProgress(i, points);
    // Not counted: the net was not reduced at f.
    if (!calc(f)) {
      problems |= notFinite;
      break;
    }
    spplan* p = states.find(subnet, nlist, i);
    if (!p) {
      p = states.record();
      joined = record(*p);
      reductions++;
    }
    if (!joined) continue;
    p->run(noise != 0);
    problems |= saveResults(*p, f);
    if (!(problems & notFinite) && (saveCVs & 4)) saveCharacteristics(f);
  }
  endProgress(joined && !(problems & notFinite));
  states.restoreChain(subnet, i);

  dropConnections();
  delete nlist;
  nlist = nullptr;

  if (!joined)
    logprint(0, "ERROR: %s: the network could not be reduced at f = %g Hz\n", getName(), f);
  if (problems & facesNoPort)
    logprint(0, "ERROR: %s: a terminal of the reduced network faces no port\n", getName());
  if (problems & noTransmission)
    logprint(0, "ERROR: %s: no transmission from noise port %d to port %d, noise quantities "
             "undefined\n",
             getName(), getPropertyInteger("NoiseIP"), getPropertyInteger("NoiseOP"));
  if (problems & notFinite) logprint(0, "ERROR: %s: S-parameter analysis failed\n", getName());
  return joined && !problems ? 0 : -1;
}

void spsolver::init() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (c->isNonLinear()) c->calcOperatingPoints();
    c->initSP();
    if (noise) c->initNoiseSP();
  }
}

// A circuit that found no value at this frequency has said why (on the exception stack); one
// whose matrices hold a value that is not finite is named here. Nothing joined with either
// could be a number.
bool spsolver::calc(double freq) {
  const exception* before = estack.top();
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    c->calcSP(freq);
    if (noise) c->calcNoiseSP(freq);
    if (estack.top() != before) {
      estack.print();
      return false;
    }
    if (const char* what = nonFinite(c, noise != 0)) {
      logprint(0, "ERROR: %s: the %s of `%s' have no finite value at %g Hz\n", getName(), what,
               c->getName(), freq);
      return false;
    }
  }
  return true;
}

bool spsolver::record(spplan& p) {
  int m = subnet->countNodes();
  subnet->setReduced(0);
  bool joined = true;
  while (m > subnet->getPorts() && joined) {
    joined = reduce(p) == 0;
    m -= 2;
  }
  if (joined) planResults(p);
  subnet->getDroppedCircuits(nlist);
  subnet->deleteUnusedCircuits(nlist);
  p.recorded();
  return joined;
}

int spsolver::reduce(spplan& p) {
  node *t1, *t2;
  nlist->sortedNodes(&t1, &t2);
  circuit* c1 = t1 ? t1->getCircuit() : nullptr;
  circuit* c2 = t2 ? t2->getCircuit() : nullptr;
  if (!c1 || !c2) return -1;

  circuit* r = p.join(t1, t2, noise != 0);
  subnet->reducedCircuit(r);
  nlist->remove(c1);
  if (c2 != c1) nlist->remove(c2);
  nlist->insert(r);
  subnet->removeCircuit(c1);
  if (c2 != c1) subnet->removeCircuit(c2);
  // Unmarked, so that the next join or the restore deletes it instead of parking it.
  subnet->insertCircuit(r);
  r->setOriginal(false);
  return 0;
}

} // namespace tevo
